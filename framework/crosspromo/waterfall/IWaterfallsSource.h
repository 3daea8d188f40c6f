#pragma once
// The plug-in that feeds the format controllers, created by the full type name that the
// "CrossPromo" section's waterfallsSource holds (register it as implementing IWaterfallsSource).
// Initialize hands it the service's controller lookup; it calls SetWaterfallsData on the
// controllers it obtains that way whenever, and on whatever thread, it has data. Deinitialize
// ends its work: nothing it started may reach a controller afterwards.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "framework/core/threads/Task.h"
#include "framework/crosspromo/ads/AdUnit.h"
#include "framework/crosspromo/controllers/IAdUnitController.h"

namespace Halvorn::CrossPromo {

// The ad-attribution signature of the iOS build; nothing on this platform asks for one.
struct IAdSignature {
  std::string Signature;
  std::string Nonce;
  std::int64_t Timestamp = 0;
  std::uint16_t CampaignId = 0;
  std::string PromotedAppId;
  std::string PromotingAppId;
};

// The controller of a format; throws std::out_of_range for a value outside the four formats.
using GetAdControllerFunction = std::function<std::shared_ptr<IAdUnitController>(AdUnit)>;

class IWaterfallsSource {
 public:
  virtual ~IWaterfallsSource() = default;
  virtual void Initialize(GetAdControllerFunction getAdController) = 0;
  virtual void Deinitialize() = 0;
  // Not called by the service; a source of this platform may answer null.
  virtual Task<std::shared_ptr<IAdSignature>> GetSkAdNetworkSignatureAsync(const std::string& /*promotedAppId*/,
                                                                           AdUnit /*adUnit*/,
                                                                           std::uint16_t /*fidelityType*/) {
    return Task<std::shared_ptr<IAdSignature>>::FromResult(nullptr);
  }
};

}  // namespace Halvorn::CrossPromo
