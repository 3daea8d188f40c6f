/*
 * Loads the settings of the privacy-policy popup and registers the names under which their fields
 * appear in the configuration.
 */
#include "framework/privacy/config/PrivacyPolicyViewConfigNode.h"

#include "engine/core/TypeRegistry.h"

namespace Halvorn::Privacy::Configuration {

// Differs from ConsentConfigNode::Read in that a missing section still yields a node: popupTitle
// is then "Important Notice" and both addresses are empty.
std::shared_ptr<PrivacyPolicyViewConfigNode> PrivacyPolicyViewConfigNode::Read(
    const std::shared_ptr<Config::Config>& config) {
  return Config::NodeOrDefaults<PrivacyPolicyViewConfigNode>(config, ConfigKey);
}

// The registry knows only the fields listed here, so a new member needs its own entry to be
// mapped. LocalizedPrivacyPolicyUrls has no ConfigNode base because it is an element of
// localizedUrls, not a section with a key of its own.
void PrivacyPolicyViewConfigNode::RegisterTypes() {
  using Engine::Types;
  Types::Register<LocalizedPrivacyPolicyUrls>("Halvorn.Privacy.Configuration.LocalizedPrivacyPolicyUrls")
      .Field("isoLanguageCode", &LocalizedPrivacyPolicyUrls::isoLanguageCode)
      .Field("privacyPolicyUrl", &LocalizedPrivacyPolicyUrls::privacyPolicyUrl)
      .Field("termsOfServiceUrl", &LocalizedPrivacyPolicyUrls::termsOfServiceUrl);
  Types::Register<PrivacyPolicyViewConfigNode>("Halvorn.Privacy.Configuration.PrivacyPolicyViewConfigNode")
      .Base<Config::ConfigNode>()
      .Field("termsOfServiceUrl", &PrivacyPolicyViewConfigNode::termsOfServiceUrl)
      .Field("privacyPolicyUrl", &PrivacyPolicyViewConfigNode::privacyPolicyUrl)
      .Field("localizedUrls", &PrivacyPolicyViewConfigNode::localizedUrls)
      .Field("pauseHostixWhenDisplayingPopup", &PrivacyPolicyViewConfigNode::pauseHostixWhenDisplayingPopup)
      .Field("popupTitle", &PrivacyPolicyViewConfigNode::popupTitle)
      .Field("popupContent", &PrivacyPolicyViewConfigNode::popupContent)
      .Field("privacyPolicyButtonLabel", &PrivacyPolicyViewConfigNode::privacyPolicyButtonLabel)
      .Field("termsOfServiceButtonLabel", &PrivacyPolicyViewConfigNode::termsOfServiceButtonLabel)
      .Field("acknowledgeButtonLabel", &PrivacyPolicyViewConfigNode::acknowledgeButtonLabel);
}

}  // namespace Halvorn::Privacy::Configuration
