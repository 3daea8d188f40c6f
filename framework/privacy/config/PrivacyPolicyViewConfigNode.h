#pragma once
// The "core.default_pp_screen" configuration section: the privacy-policy popup's addresses (with
// per-language replacements), whether the engine pauses while it shows, and its texts, each of
// which is tried as a localization key first.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/config/Config.h"
#include "framework/core/config/ConfigNode.h"

namespace Halvorn::Privacy::Configuration {

struct LocalizedPrivacyPolicyUrls {
  std::string isoLanguageCode;  // two lower-case letters, matched exactly
  std::string privacyPolicyUrl;
  std::string termsOfServiceUrl;
};

class PrivacyPolicyViewConfigNode : public Config::ConfigNode {
 public:
  static constexpr std::string_view ConfigKey = "core.default_pp_screen";

  // The section's node, or one of the defaults when there is none or it does not map.
  static std::shared_ptr<PrivacyPolicyViewConfigNode> Read(const std::shared_ptr<Config::Config>& config);
  static void RegisterTypes();

  std::string Key() const override { return std::string(ConfigKey); }

  std::string termsOfServiceUrl;
  std::string privacyPolicyUrl;
  std::vector<LocalizedPrivacyPolicyUrls> localizedUrls;
  bool pauseHostixWhenDisplayingPopup = true;
  std::string popupTitle = "Important Notice";
  std::string popupContent = "I confirm I have read and accept the Privacy Policy and Terms of Service.";
  std::string privacyPolicyButtonLabel = "Privacy Policy";
  std::string termsOfServiceButtonLabel = "Terms of Service";
  std::string acknowledgeButtonLabel = "Accept & Continue";
};

}  // namespace Halvorn::Privacy::Configuration
