/*
 * Picks a resource's variant and describes the section's types to the engine's type registry. A
 * resource without variants answers with its default variant; once it has any, the default is no
 * longer offered by these lookups. GetVariant by list and by identifier both report an argument
 * error when nothing matches and then return null. RegisterTypes names the fields by string, and
 * Read gets the node for a config under ConfigKey.
 */
#include "framework/assets/config/AssetsConfigNode.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/TypeRegistry.h"
#include "framework/core/Exceptions.h"

namespace Halvorn::Assets::Config {

std::vector<std::shared_ptr<AssetsResourceVariant>> AssetsResource::GetVariants() const {
  if (variants.empty()) return {defaultVariant};
  return variants;
}

std::shared_ptr<AssetsResourceVariant> AssetsResource::GetVariant(
    const std::vector<std::string>& defaultVariants) const {
  // The list is not consulted here, so an empty `defaultVariants` is fine for a resource without
  // variants.
  if (variants.empty()) return defaultVariant;
  // The order of `variants` decides, not that of `defaultVariants`: with variants hd, sd and
  // defaults sd, hd the result is hd. Null entries are skipped.
  for (const auto& variant : variants)
    if (variant &&
        std::find(defaultVariants.begin(), defaultVariants.end(), variant->identifier) != defaultVariants.end())
      return variant;
  Exceptions::Throw(std::invalid_argument(
      "Resource with identifier \"" + identifier +
      "\" contains at least one variant. None from default variants were found. Use GetVariant with variantName "
      "instead."));
  return nullptr;
}

std::shared_ptr<AssetsResourceVariant> AssetsResource::GetVariant(std::string_view variantIdentifier) const {
  // Goes through GetVariants, so the default variant can be found only while `variants` is empty;
  // its identifier is normally empty, so it answers to "".
  for (const auto& variant : GetVariants())
    if (variant && variant->identifier == variantIdentifier) return variant;
  Exceptions::Throw(std::invalid_argument("Variant with identifier \"" + std::string(variantIdentifier) +
                                          "\" does not exist in \"" + identifier + "\" resource."));
  return nullptr;
}

std::shared_ptr<AssetsConfigNode> AssetsConfigNode::Read(const std::shared_ptr<Halvorn::Config::Config>& config) {
  return Halvorn::Config::NodeOrDefaults<AssetsConfigNode>(config, ConfigKey);
}

void AssetsConfigNode::RegisterTypes() {
  using Engine::Types;
  Types::Register<AssetsServerConfig>("Halvorn.Assets.Config.AssetsServerConfig")
      .Field("url", &AssetsServerConfig::url);
  // DownloadRequest is left out on purpose of this list, being run-time state. Renaming a member
  // does not change its registered name, which is a separate string.
  Types::Register<AssetsResourceVariant>("Halvorn.Assets.Config.AssetsResourceVariant")
      .Field("identifier", &AssetsResourceVariant::identifier)
      .Field("resourceName", &AssetsResourceVariant::resourceName)
      .Field("requiredVersion", &AssetsResourceVariant::requiredVersion)
      .Field("serverRelativePath", &AssetsResourceVariant::serverRelativePath)
      .Field("customServerConfig", &AssetsResourceVariant::customServerConfig)
      .Field("streamingAssetsPath", &AssetsResourceVariant::streamingAssetsPath)
      .Field("versionInStreamingAssets", &AssetsResourceVariant::versionInStreamingAssets);
  Types::Register<AssetsResource>("Halvorn.Assets.Config.AssetsResource")
      .Field("identifier", &AssetsResource::identifier)
      .Field("defaultVariant", &AssetsResource::defaultVariant)
      .Field("variants", &AssetsResource::variants);
  Types::Register<AssetsConfigNode>("Halvorn.Assets.Config.AssetsConfigNode")
      .Base<Halvorn::Config::ConfigNode>()
      .Field("timeout", &AssetsConfigNode::timeout)
      .Field("temporaryResourcesRetention", &AssetsConfigNode::temporaryResourcesRetention)
      .Field("serverConfig", &AssetsConfigNode::serverConfig)
      .Field("resources", &AssetsConfigNode::resources);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  Types::Register<AssetsConfig>("Halvorn.Assets.Config.AssetsConfig").Base<AssetsConfigNode>();
#pragma GCC diagnostic pop
}

}  // namespace Halvorn::Assets::Config
