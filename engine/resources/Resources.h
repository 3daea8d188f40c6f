#pragma once
// Typed resources by path: Resources::Load<T>("Cars/Red") gives the one shared T made from that
// path's file, or null (reported) when there is none or it cannot be made.
//
//   Engine::Resources::RegisterKind<ImageData>({"image", {".png", ".jpg", ".jpeg"}, &DecodeImageFile});
//   std::shared_ptr<ImageData> red = Engine::Resources::Load<ImageData>("Cars/Red");
//
// Each kind (a C++ type) declares its file extensions and its loader once, at start-up; a path is
// looked up only with the extensions of the kind asked for, so "Cars/Red.png" and "Cars/Red.json"
// are two resources of two kinds. While someone holds a resource, loading its path again gives the
// same object; the cache holds it weakly, so what nobody holds is freed and made anew next time.
// Files larger than 64 MiB are refused unread. Main thread only.
//
// Prefabs are a kind too (see Prefab.h): Load<GameObject>("Prefabs/Car") gives the prefab's
// template, kept out of the scenes, and Load<Wheel>("Prefabs/Car") for a component type gives the
// first Wheel of that template (none, with an error, when it has none); both share the one
// template of the path. LoadAsync gives a request that is done in a later frame (ResourceRequest.h).

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/resources/ResourceSource.h"

namespace Engine {

class Component;
template <typename T>
class ResourceRequest;

template <typename T>
struct ResourceKind {
  std::string name;                     // for messages: "image", "mesh", ...
  std::vector<std::string> extensions;  // tried in this order, with the dot: ".png"
  // Makes the resource; null with `error` saying what is wrong with the file.
  std::function<std::shared_ptr<T>(const ResourceFile& file, std::string& error)> load;
};

class Resources {
 public:
  static constexpr std::size_t kMaxFileBytes = std::size_t{64} << 20;

  // Registering a kind again replaces it (its cached resources stay with their holders).
  template <typename T>
  static void RegisterKind(ResourceKind<T> kind) {
    auto load = std::move(kind.load);
    RegisterErased(
        typeid(T), std::move(kind.name), std::move(kind.extensions),
        [load](const ResourceFile& file, std::string& error) -> std::shared_ptr<void> { return load(file, error); });
  }
  template <typename T>
  static bool IsRegistered() {
    return IsRegisteredErased(typeid(T));
  }

  // Null, reported through Diagnostics, when it cannot be loaded.
  template <typename T>
  static std::shared_ptr<T> Load(std::string_view path) {
    return LoadTyped<T>(path, nullptr);
  }
  // The same, with the reason in `error` instead of a report.
  template <typename T>
  static std::shared_ptr<T> Load(std::string_view path, std::string& error) {
    return LoadTyped<T>(path, &error);
  }
  // Loads in the first frame after this one (see ResourceRequest.h); needs the scene system.
  template <typename T>
  static std::shared_ptr<ResourceRequest<T>> LoadAsync(std::string_view path);

  // The file of `path` with the first of `extensions` found in the sources, in their order;
  // nullopt when there is none, with `error` set when one exists but cannot be read.
  static std::optional<ResourceFile> FindFile(std::string_view path, std::span<const std::string> extensions,
                                              std::string& error);

  // Sources after the content folder, asked in the order added.
  static void AddSource(std::shared_ptr<IResourceSource> source);
  static void RemoveSource(const std::shared_ptr<IResourceSource>& source);
  // The first source; the application's content folder until set.
  static void SetContentFolder(ContentFolder content);

  // Kinds, sources and cache back to nothing registered; for tests.
  static void Reset();

  // For kinds whose loader makes the resource from bytes found elsewhere (bundles).
  static std::shared_ptr<void> MakeErased(std::type_index type, const ResourceFile& file, std::string& error);
  static const std::vector<std::string>* ExtensionsOf(std::type_index type);

 private:
  using ErasedLoad = std::function<std::shared_ptr<void>(const ResourceFile&, std::string&)>;
  static void RegisterErased(std::type_index type, std::string name, std::vector<std::string> extensions,
                             ErasedLoad load);
  static bool IsRegisteredErased(std::type_index type);
  static std::shared_ptr<void> LoadErased(std::type_index type, std::string_view path, std::string* error);
  static void ReportFailure(const std::string& error);
  // A component of the prefab template at `path` for which `pick` gives an address (Prefab.cpp).
  static std::shared_ptr<void> LoadPrefabComponent(std::string_view path, void* (*pick)(Component&),
                                                   std::type_index type, std::string* error);
  template <typename T, typename C>
  static void* PickComponent(C& component) {
    return static_cast<void*>(dynamic_cast<T*>(&component));
  }
  template <typename T>
  static std::shared_ptr<T> LoadTyped(std::string_view path, std::string* error) {
    if constexpr (std::is_base_of_v<Component, T>)
      return std::static_pointer_cast<T>(LoadPrefabComponent(path, &PickComponent<T, Component>, typeid(T), error));
    else
      return std::static_pointer_cast<T>(LoadErased(typeid(T), path, error));
  }
};

}  // namespace Engine
