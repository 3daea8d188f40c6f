#pragma once
// The stored key of a consent type: "consent_status_" followed by the type's name.

#include <string>

#include "framework/core/services/ConsentTypes.h"

namespace Halvorn::Privacy::Data {

class ConsentStatusDataUtility {
 public:
  static constexpr const char* ConsentStatusPrefKeyPrefix = "consent_status_";
  static std::string GetConsentStatusPrefKey(ConsentType consentType) {
    return ConsentStatusPrefKeyPrefix + ConsentTypeText(consentType);
  }
};

}  // namespace Halvorn::Privacy::Data
