/*
 * Turns a data asset file into a live object: the scene file reader builds it, it gets its name
 * and path, and its loaded hook runs before the handle goes out.
 */
#include "engine/resources/DataAsset.h"

#include "engine/core/Diagnostics.h"
#include "engine/scene/SceneFile.h"

namespace Engine {

void RegisterDataAssetTypes() {
  TypeModule module("Engine");
  Types::Register<DataAsset>("Engine.DataAsset").Abstract();
}

std::shared_ptr<DataAsset> ReadDataAsset(const ResourceFile& file, const TypeInfo& expected, std::string& error) {
  // Data assets name no prefabs.
  SceneFileReader reader([](std::string_view) { return std::nullopt; });
  const TypeInfo* made = nullptr;
  const std::string text(file.bytes.begin(), file.bytes.end());
  std::shared_ptr<void> object = reader.ReadAsset(file.fileName, text, expected, made, error);
  if (!object) return nullptr;
  // Upcast gives the address of the DataAsset part, which need not equal the object's own address.
  auto* asset = static_cast<DataAsset*>(made->Upcast(object.get(), Types::Of<DataAsset>()));
  if (!asset) {
    error = "'" + made->DisplayName() + "' is not a data asset type";
    return nullptr;
  }
  const std::size_t slash = file.path.rfind('/');
  // "Cars/Red" has its slash at 4, giving "Red"; a path without a slash is the name itself.
  asset->name_ = slash == std::string::npos ? file.path : file.path.substr(slash + 1);
  asset->path_ = file.path;
  asset->OnLoaded();
  // The object lives as long as the handle; its unloaded hook runs as the last holder lets go.
  return std::shared_ptr<DataAsset>(asset, [holder = std::move(object)](DataAsset* a) mutable {
    try {
      a->OnUnloaded();
    } catch (...) {
      Diagnostics::ReportCurrentException("OnUnloaded of data asset '" + a->Path() + "'");
    }
    // Freed only after the hook, which still needs the object.
    holder.reset();
  });
}

}  // namespace Engine
