/*
 * Reads and prepares the backend connector's settings. Read gets the node from the configuration
 * or falls back to defaults, Endpoint builds request addresses from serviceUrl, and RegisterTypes
 * ties the field names to the members.
 */
#include "framework/crosspromo/brisel/BriselConfigNode.h"

#include "engine/core/TypeRegistry.h"
#include "framework/core/Core.h"
#include "framework/crosspromo/targets/WebAddress.h"

namespace Halvorn::CrossPromo::Brisel {

std::shared_ptr<BriselConfigNode> BriselConfigNode::Read() {
  return Config::NodeOrDefaults<BriselConfigNode>(Core::Config(), ConfigKey);
}

bool BriselConfigNode::UpgradeVersion() {
  // Only an exact match is replaced, so a custom address stays as configured. The result is true
  // just when serviceUrl was rewritten.
  if (serviceUrl != KnownPlainHttpServiceUrl) return false;
  serviceUrl = KnownServiceUrl;
  return true;
}

std::string BriselConfigNode::Endpoint(std::string_view path) const {
  const auto address = ParseWebAddress(serviceUrl);
  // Only the origin of serviceUrl is used, so a path in it is dropped. The slash is added here, so
  // path comes without one; an address that does not parse gives an empty string.
  return address ? address->origin + "/" + std::string(path) : std::string();
}

void BriselConfigNode::RegisterTypes() {
  Engine::Types::Register<BriselConfigNode>("Halvorn.CrossPromo.Brisel.BriselConfigNode")
      .Base<Config::ConfigNode>()
      .Implements<Config::IVersionedConfigNode>()
      .Field("serviceUrl", &BriselConfigNode::serviceUrl)
      .Field("bannerHtmlContainer", &BriselConfigNode::bannerHtmlContainer)
      .Field("queryForBanners", &BriselConfigNode::queryForBanners)
      .Field("queryForEmbeddedSquare", &BriselConfigNode::queryForEmbeddedSquare)
      .Field("queryForInterstitials", &BriselConfigNode::queryForInterstitials)
      .Field("queryForRewarded", &BriselConfigNode::queryForRewarded)
      .Field("appStoreId", &BriselConfigNode::appStoreId)
      .Field("useDifferentAppIdInEditor", &BriselConfigNode::useDifferentAppIdInEditor)
      .Field("applicationIdentifier", &BriselConfigNode::applicationIdentifier)
      .Field("editorIdfa", &BriselConfigNode::editorIdfa);
}

}  // namespace Halvorn::CrossPromo::Brisel
