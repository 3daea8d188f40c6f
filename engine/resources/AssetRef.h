#pragma once
// A reference to a resource by path, for component and data-asset fields that scene and data
// files fill: the file gives the path, and the reference is resolved through Resources once the
// whole file is built.
//
//   "fields": {"body": "Cars/Red"}                                  required: a missing or broken
//                                                                   resource fails the load
//   "fields": {"decal": {"path": "Cars/Stripes", "optional": true}}  optional: reported, left empty
//   "fields": {"decal": null}                                       no reference
//
// A field type AssetRef<T> must be registered once (RegisterAssetRef<T>()), with T's resource
// kind registered with Resources.

#include <memory>
#include <string>
#include <utility>

#include "engine/core/TypeRegistry.h"
#include "engine/resources/Resources.h"

namespace Engine {

template <typename T>
class AssetRef {
 public:
  AssetRef() = default;
  explicit AssetRef(std::string path) : path_(std::move(path)) {}

  const std::string& Path() const { return path_; }
  // A new path; the resource is loaded at the next Resolve.
  void SetPath(std::string path) {
    path_ = std::move(path);
    resource_.reset();
  }
  // Loads the resource of the path (none for an empty path); false with the reason.
  bool Resolve(std::string& error) {
    resource_.reset();
    if (path_.empty()) return true;
    resource_ = Resources::Load<T>(path_, error);
    return resource_ != nullptr;
  }

  T* Get() const { return resource_.get(); }
  const std::shared_ptr<T>& Shared() const { return resource_; }
  T* operator->() const { return resource_.get(); }
  explicit operator bool() const { return resource_ != nullptr; }

 private:
  std::string path_;
  std::shared_ptr<T> resource_;
};

// Attribute of a registered AssetRef<T> type: how the file reader fills and resolves it.
struct AssetRefType {
  void (*setPath)(void* ref, const std::string& path);
  bool (*resolve)(void* ref, std::string& error);
};

template <typename T>
void RegisterAssetRef() {
  Types::Register<AssetRef<T>>("Engine.AssetRef`1")
      .template GenericArguments<T>()
      .Attribute(
          AssetRefType{[](void* ref, const std::string& path) { static_cast<AssetRef<T>*>(ref)->SetPath(path); },
                       [](void* ref, std::string& error) { return static_cast<AssetRef<T>*>(ref)->Resolve(error); }});
}

}  // namespace Engine
