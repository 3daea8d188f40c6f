/*
 * Reads the consent section into a typed node and registers the field names that this mapping
 * relies on.
 */
#include "framework/privacy/config/ConsentConfigNode.h"

#include "engine/core/TypeRegistry.h"

namespace Halvorn::Privacy::Configuration {

// `hasViewList` is reset first, so it is defined on each return. It separates a missing list from
// an empty one, which look alike in the node, and it can be true even when the result is null
// because the section did not map.
std::shared_ptr<ConsentConfigNode> ConsentConfigNode::Read(const std::shared_ptr<Config::Config>& config,
                                                           bool& hasViewList) {
  hasViewList = false;
  const auto section = config ? config->GetPropertyTree(ConfigKey) : nullptr;
  if (!section) return nullptr;
  hasViewList = section->ContainsPropertyTreeKey(ViewListKey);
  return config->GetDeserializedPropertyTree<ConsentConfigNode>(ConfigKey);
}

// The name "consentTypeViewConfigurations" has to stay equal to ViewListKey, or Read would test
// for a different key than the one mapped.
void ConsentConfigNode::RegisterTypes() {
  using Engine::Types;
  Types::Register<ConsentTypeViewConfiguration>("Halvorn.Privacy.Configuration.ConsentTypeViewConfiguration")
      .Field("consentType", &ConsentTypeViewConfiguration::consentType)
      .Field("consentViewTypeName", &ConsentTypeViewConfiguration::consentViewTypeName)
      .Field("askForConsentAutomatically", &ConsentTypeViewConfiguration::askForConsentAutomatically);
  Types::Register<ConsentConfigNode>("Halvorn.Privacy.Configuration.ConsentConfigNode")
      .Base<Config::ConfigNode>()
      .Field("consentTypeViewConfigurations", &ConsentConfigNode::consentTypeViewConfigurations)
      .Field("consentManagementViewTypeName", &ConsentConfigNode::consentManagementViewTypeName)
      .Field("consentStatusDataTypeName", &ConsentConfigNode::consentStatusDataTypeName)
      .Field("maskAdvertisingIdentifierValueWhenNotRequired",
             &ConsentConfigNode::maskAdvertisingIdentifierValueWhenNotRequired);
}

}  // namespace Halvorn::Privacy::Configuration
