#pragma once
// Resolves the click address's tracking redirect without following it and opens the promoted app's
// page in the store app when the redirect leads to the store's web pages (the store's web page
// when the device has no store app); otherwise opens where the redirect leads. A failed
// connection opens the click address itself. Declines an empty or non-web click address and a 302
// without a usable Location; a Location that is not a web address is dropped: the click counts as
// handled and nothing opens.

#include "framework/crosspromo/targets/ITargets.h"

namespace Halvorn::CrossPromo {

class RedirectAndOpenStoreClickTarget final : public IClickTarget {
 public:
  std::int32_t Priority() const override { return 80; }
  void Initialize() override {}
  void Deinitialize() override {}
  Task<bool> ExecuteClick(AdUnit adUnit, DisplayedAdInfo adInfo) override;
};

}  // namespace Halvorn::CrossPromo
