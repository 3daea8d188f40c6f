/*
 * Registers the assets module's types in one call, keeping a TypeModule object named for the
 * module alive in scope while the RegisterTypes functions run.
 */
#include "framework/assets/AssetsTypes.h"

#include "engine/core/TypeRegistry.h"
#include "framework/assets/bundles/ZipAssetBundle.h"
#include "framework/assets/cache/AssetMetadata.h"
#include "framework/assets/config/AssetsConfigNode.h"
#include "framework/assets/service/AssetsService.h"

namespace Halvorn::Assets {

void RegisterAssetsTypes() {
  Engine::TypeModule module("Halvorn.Assets");
  AssetMetadata::RegisterTypes();
  BundleManifest::RegisterTypes();
  Config::AssetsConfigNode::RegisterTypes();
  AssetsService::RegisterTypes();
}

}  // namespace Halvorn::Assets
