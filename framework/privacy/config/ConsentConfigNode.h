#pragma once
// The "consent" configuration section: which view type serves which consent types, which of
// them are asked at start, the management view and the status storage, all by type name.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/config/Config.h"
#include "framework/core/config/ConfigNode.h"
#include "framework/core/services/ConsentTypes.h"

namespace Halvorn::Privacy::Configuration {

struct ConsentTypeViewConfiguration {
  ConsentType consentType = ConsentType::None;  // one type or a mask
  std::string consentViewTypeName;              // e.g. "Halvorn.Privacy.PrivacyPolicyView"
  bool askForConsentAutomatically = false;      // asked at start while Unknown
};

class ConsentConfigNode : public Config::ConfigNode {
 public:
  static constexpr std::string_view ConfigKey = "consent";
  static constexpr std::string_view ViewListKey = "consentTypeViewConfigurations";

  // The node of the section; null when the configuration has no "consent" section or it does not
  // map. `hasViewList` tells whether the section names a view list at all.
  static std::shared_ptr<ConsentConfigNode> Read(const std::shared_ptr<Config::Config>& config, bool& hasViewList);
  static void RegisterTypes();

  std::string Key() const override { return std::string(ConfigKey); }

  std::vector<ConsentTypeViewConfiguration> consentTypeViewConfigurations;
  std::string consentManagementViewTypeName;
  std::string consentStatusDataTypeName;
  // Carried for configurations that set it; nothing reads it.
  bool maskAdvertisingIdentifierValueWhenNotRequired = true;
};

}  // namespace Halvorn::Privacy::Configuration
