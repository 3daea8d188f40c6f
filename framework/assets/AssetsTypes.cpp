#include "framework/assets/AssetsTypes.h"

#include "engine/core/TypeRegistry.h"
#include "framework/assets/cache/AssetMetadata.h"

namespace Halvorn::Assets {

void RegisterAssetsTypes() {
  Engine::TypeModule module("Halvorn.Assets");
  AssetMetadata::RegisterTypes();
}

}  // namespace Halvorn::Assets
