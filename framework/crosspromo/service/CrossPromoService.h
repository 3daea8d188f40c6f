#pragma once
// The cross-promotion service: one controller per ad format, fed by the waterfall source that the
// "CrossPromo" section names, the installed-app filter and the creative download manager. Callers
// reach it with Core::GetService<CrossPromoService>() and ask it whether an ad of a format (and
// placement, else the format's default placement) is ready and for a new ad object. Requires the
// assets service and starts after the consent service.
//
// A start without a usable waterfall source logs why and leaves the service not initialized; the
// formats work only while it is started. Main thread, except that the source may hand in data from
// any thread and impressions may be reported from any thread.
//
// The generic forms take an ad class registered as "Halvorn.CrossPromo.EmbeddedSquare",
// "Halvorn.CrossPromo.Banner", "Halvorn.CrossPromo.Interstitial" or "Halvorn.CrossPromo.Rewarded";
// any other class is an argument error (Exceptions::Throw) and gives false or null.

#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "framework/core/services/CoreServiceInterfaces.h"
#include "framework/crosspromo/ads/AdUnit.h"
#include "framework/crosspromo/ads/DisplayedAdInfo.h"
#include "framework/crosspromo/ads/IAd.h"
#include "framework/crosspromo/config/CrossPromoConfigNode.h"
#include "framework/crosspromo/controllers/AdUnitControllerBase.h"
#include "framework/crosspromo/downloads/AssetsDownloadManager.h"
#include "framework/crosspromo/filters/IAdFilter.h"
#include "framework/crosspromo/targets/TargetLists.h"
#include "framework/crosspromo/waterfall/IWaterfallsSource.h"

namespace Halvorn::CrossPromo {

class CrossPromoService final : public ICoreService {
 public:
  static constexpr const char* NoSourceError =
      "Could not initialize Cross Promo service. The waterfall source is not set!";
  static constexpr const char* SourceTypeError =
      "Could not initialize Cross Promo service. The waterfall source instance type is not assignable to "
      "IWaterfallsSource!";

  CrossPromoService();
  ~CrossPromoService() override;

  static void RegisterTypes();

  bool IsInitialized() const override { return isInitialized_; }
  void Initialize() override;
  void Deinitialize() override;

  // With the format's default placement; false when the service is not started.
  bool IsAdAvailable(AdUnit adUnit);
  // False for an empty placement.
  bool IsAdAvailable(AdUnit adUnit, const std::string& placement);
  template <class T>
  bool IsAdAvailable() {
    const auto adUnit = ConvertTypeToAdUnit(typeid(T));
    return adUnit && IsAdAvailable(*adUnit);
  }
  template <class T>
  bool IsAdAvailable(const std::string& placement) {
    const auto adUnit = ConvertTypeToAdUnit(typeid(T));
    return adUnit && IsAdAvailable(*adUnit, placement);
  }

  // A new ad object, or null when none is ready.
  std::shared_ptr<IAd> GetAd(AdUnit adUnit);
  std::shared_ptr<IAd> GetAd(AdUnit adUnit, const std::string& placement);
  template <class T>
  std::shared_ptr<T> GetAd() {
    const auto adUnit = ConvertTypeToAdUnit(typeid(T));
    return adUnit ? std::dynamic_pointer_cast<T>(GetAd(*adUnit)) : nullptr;
  }
  template <class T>
  std::shared_ptr<T> GetAd(const std::string& placement) {
    const auto adUnit = ConvertTypeToAdUnit(typeid(T));
    return adUnit ? std::dynamic_pointer_cast<T>(GetAd(*adUnit, placement)) : nullptr;
  }

  // For the formats' own parts.
  // The format's record of the started service's section; null when stopped or for another value.
  const AdUnitConfiguration* GetAdUnitConfiguration(AdUnit adUnit) const;
  // The filter's answer; false without a filter.
  bool CanShowAd(const AdFilterArgs& args);
  // Moves the ad's placement queue on, then offers the impression to the impression targets on the
  // main thread; the caller does not wait. From any thread.
  void ExecuteImpression(AdUnit adUnit, DisplayedAdInfo info);
  // Offers the click to the click targets; the task ends once one handled it or all declined, and
  // never fails. Main thread.
  Task<> ExecuteClickAsync(AdUnit adUnit, DisplayedAdInfo info);
  const TargetLists& Targets() const { return targets_; }
  const std::shared_ptr<IWaterfallsSource>& WaterfallsSource() const { return waterfallsSource_; }
  const std::shared_ptr<CrossPromo::AssetsDownloadManager>& AssetsDownloadManager() const { return downloadManager_; }

 private:
  static std::optional<AdUnit> ConvertTypeToAdUnit(std::type_index type);
  // Null for a value outside the four formats.
  std::shared_ptr<AdUnitControllerBase> FindController(AdUnit adUnit) const;
  // Handed to the source; throws std::out_of_range for a value outside the four formats.
  std::shared_ptr<IAdUnitController> GetAdUnitController(AdUnit adUnit) const;
  // FindController, reporting a bad value through Exceptions::Throw.
  std::shared_ptr<AdUnitControllerBase> ControllerOrReport(AdUnit adUnit) const;

  std::shared_ptr<CrossPromoConfigNode> configNode_;
  std::shared_ptr<AdUnitControllerBase> embeddedSquareController_;
  std::shared_ptr<AdUnitControllerBase> interstitialController_;
  std::shared_ptr<AdUnitControllerBase> bannerController_;
  std::shared_ptr<AdUnitControllerBase> rewardedController_;
  std::shared_ptr<IAdFilter> adFilter_;
  std::shared_ptr<IWaterfallsSource> waterfallsSource_;
  TargetLists targets_;
  // The impression offers still running; an offer runs to its end.
  std::vector<Task<>> impressions_;
  // Lets work posted to the main thread see whether the service still exists.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::shared_ptr<CrossPromo::AssetsDownloadManager> downloadManager_;
  bool isInitialized_ = false;
};

}  // namespace Halvorn::CrossPromo
