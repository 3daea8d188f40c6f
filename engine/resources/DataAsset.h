#pragma once
// Data assets: one typed object per JSON file, its settings read through the type registry, its
// file name its identity. Most of the game's tunable settings are data assets.
//
//   struct CarConfig : Engine::DataAsset { float topSpeed = 30; Engine::AssetRef<Engine::ImageData> icon; };
//   Engine::Types::Register<CarConfig>("Game.CarConfig").Base<Engine::DataAsset>()
//       .Field("topSpeed", &CarConfig::topSpeed).Field("icon", &CarConfig::icon);
//   Engine::RegisterDataAsset<CarConfig>();
//   auto red = Engine::Resources::Load<CarConfig>("Cars/Red");   // Cars/Red.json
//
// The file:  {"format": "asset", "version": 1, "type": "Game.CarConfig", "fields": {"topSpeed": 42,
//             "icon": "Cars/RedIcon"}}
// Its "type" must be the type asked for or one derived from it: loading a LevelConfig file as a
// CarConfig gives none, with an error. Fields are read as in scene files (see SceneFile.h); other
// assets, images and curves are referred to through AssetRef fields.

#include <memory>
#include <string>

#include "engine/core/TypeRegistry.h"
#include "engine/resources/AssetRef.h"
#include "engine/resources/Resources.h"

namespace Engine {

class DataAsset {
 public:
  virtual ~DataAsset() = default;
  // The file name without folder or extension ("Red" for "Cars/Red").
  const std::string& Name() const { return name_; }
  // The resource path it was loaded from.
  const std::string& Path() const { return path_; }

 protected:
  // Once its fields and references are in place, before Load returns it.
  virtual void OnLoaded() {}
  // When the last holder lets it go, just before it is freed.
  virtual void OnUnloaded() {}

 private:
  friend std::shared_ptr<DataAsset> ReadDataAsset(const ResourceFile& file, const TypeInfo& expected,
                                                  std::string& error);
  std::string name_;
  std::string path_;
};

// Reads a data asset file as `expected` (a registered DataAsset type); null with the reason.
std::shared_ptr<DataAsset> ReadDataAsset(const ResourceFile& file, const TypeInfo& expected, std::string& error);

// Registers T (already registered with the type registry, deriving from DataAsset) as a resource
// kind (".json") and AssetRef<T> as a field type.
template <typename T>
void RegisterDataAsset() {
  static_assert(std::is_base_of_v<DataAsset, T>, "RegisterDataAsset<T>: T must derive from Engine::DataAsset");
  Resources::RegisterKind<T>({"data asset", {".json"}, [](const ResourceFile& file, std::string& error) {
                                return std::dynamic_pointer_cast<T>(ReadDataAsset(file, Types::Of<T>(), error));
                              }});
  RegisterAssetRef<T>();
}

// Registers the DataAsset base type; before any data asset type.
void RegisterDataAssetTypes();

}  // namespace Engine
