#pragma once
// The view for the advertising identifier, which the platform decides: it answers with the
// statuses it is given, so that asking changes nothing once the platform has answered.

#include "framework/privacy/service/IConsentView.h"

namespace Halvorn::Privacy {

class AdvertisingIdentifierConsentView final : public IConsentView {
 public:
  ConsentType SupportedConsentTypes() const override { return ConsentType::AdvertisingIdentifier; }
  Task<ConsentViewResult> Show(ConsentStatuses consentsStatuses) override {
    return Task<ConsentViewResult>::FromResult(ConsentViewResult(std::move(consentsStatuses)));
  }
};

}  // namespace Halvorn::Privacy
