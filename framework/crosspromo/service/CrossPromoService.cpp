/*
 * Ties the ad controllers, the waterfall source, the app filter and the download manager into one
 * service. Initialize reads the configuration, creates the source by its configured type name and
 * starts the parts; the source reaches the controllers through a lookup function. Ad requests are
 * routed by AdUnit to a controller, with the configured default placement when the caller names
 * none. An impression moves the placement's queue on and is then offered to targets_ on the main
 * thread, while a click goes to targets_ directly.
 */
#include "framework/crosspromo/service/CrossPromoService.h"

#include <array>
#include <stdexcept>
#include <utility>

#include "engine/core/TypeRegistry.h"
#include "framework/core/Core.h"
#include "framework/core/Exceptions.h"
#include "framework/core/logging/Log.h"
#include "framework/core/reflection/ReflectionUtility.h"
#include "framework/core/services/IAssetsService.h"
#include "framework/core/services/IConsentService.h"
#include "framework/core/services/ServiceAttributes.h"
#include "framework/core/threads/ThreadUtility.h"
#include "framework/crosspromo/ads/AdUnitText.h"
#include "framework/crosspromo/controllers/BannerController.h"
#include "framework/crosspromo/controllers/EmbeddedSquareController.h"
#include "framework/crosspromo/controllers/InterstitialController.h"
#include "framework/crosspromo/controllers/RewardedController.h"
#include "framework/crosspromo/filters/LocalAdFilter.h"

namespace Halvorn::CrossPromo {

namespace {

std::out_of_range AdUnitOutOfRange(AdUnit adUnit) {
  // The text has the wording of .NET's ArgumentOutOfRangeException.
  return std::out_of_range(
      "Specified argument was out of the range of valid values. (Parameter 'adUnit')\nActual value was " +
      AdUnitText(adUnit) + ".");
}

}  // namespace

// The controllers receive a reference to a service still under construction, so their constructors
// must not use its members through it.
CrossPromoService::CrossPromoService()
    : embeddedSquareController_(std::make_shared<EmbeddedSquareController>(*this)),
      interstitialController_(std::make_shared<InterstitialController>(*this)),
      bannerController_(std::make_shared<BannerController>(*this)),
      rewardedController_(std::make_shared<RewardedController>(*this)),
      adFilter_(std::make_shared<LocalAdFilter>()),
      downloadManager_(std::make_shared<CrossPromo::AssetsDownloadManager>()) {}

CrossPromoService::~CrossPromoService() = default;

void CrossPromoService::RegisterTypes() {
  Engine::Types::Register<CrossPromoService>("Halvorn.CrossPromo.CrossPromoService")
      .Implements<ICoreService>()
      .Attribute(RequiredServicesAttribute::Of<Assets::IAssetsService>())
      .Attribute(InitializeAfterServicesAttribute::Of<Privacy::IConsentService>());
}

void CrossPromoService::Initialize() {
  if (isInitialized_) {
    Log::Warning("Cross Promo service is already initialized.");
    return;
  }
  configNode_ = Config::NodeOrDefaults<CrossPromoConfigNode>(Core::Config(), CrossPromoConfigNode::ConfigKey);
  downloadManager_->SetMaximumActiveDownloads(configNode_->maximumConcurrentDownloads);
  // Both error returns come before isInitialized_ is set, so a later Initialize call runs the
  // whole sequence again instead of stopping at the warning.
  if (configNode_->waterfallsSource.empty()) {
    Log::Error(NoSourceError);
    return;
  }
  waterfallsSource_ = Utility::ReflectionUtility::CreateInstance<IWaterfallsSource>(configNode_->waterfallsSource);
  if (!waterfallsSource_) {
    Log::Error(SourceTypeError);
    return;
  }
  isInitialized_ = true;
  targets_.Initialize();
  adFilter_->Initialize();
  for (const auto& controller :
       {embeddedSquareController_, bannerController_, interstitialController_, rewardedController_})
    controller->Initialize();
  // Started last, so the controllers it can look up are already initialized. The function captures
  // this, so the source must not call it after the service is gone.
  waterfallsSource_->Initialize([this](AdUnit adUnit) { return GetAdUnitController(adUnit); });
}

void CrossPromoService::Deinitialize() {
  // The source is shut down ahead of the controllers it can reach through its lookup function.
  if (waterfallsSource_) waterfallsSource_->Deinitialize();
  if (!isInitialized_) return;
  targets_.Deinitialize();
  for (const auto& controller :
       {embeddedSquareController_, bannerController_, interstitialController_, rewardedController_})
    controller->Deinitialize();
  adFilter_->Deinitialize();
  // Drops only the waiting requests; running downloads finish and still hand their paths to the
  // ads.
  downloadManager_->StopAllDownloads();
  // From here on GetAdUnitConfiguration returns null, so the calls without a placement answer
  // false or null.
  configNode_.reset();
  isInitialized_ = false;
}

bool CrossPromoService::IsAdAvailable(AdUnit adUnit) {
  const AdUnitConfiguration* configuration = GetAdUnitConfiguration(adUnit);
  return configuration && IsAdAvailable(adUnit, configuration->defaultPlacementIdentifier);
}

bool CrossPromoService::IsAdAvailable(AdUnit adUnit, const std::string& placement) {
  // An empty placement is answered before the controller lookup, so it reports no error even for
  // an unknown ad unit.
  if (placement.empty()) return false;
  const auto controller = ControllerOrReport(adUnit);
  return controller && controller->IsAdAvailableForPlacement(placement);
}

std::shared_ptr<IAd> CrossPromoService::GetAd(AdUnit adUnit) {
  const AdUnitConfiguration* configuration = GetAdUnitConfiguration(adUnit);
  return configuration ? GetAd(adUnit, configuration->defaultPlacementIdentifier) : nullptr;
}

std::shared_ptr<IAd> CrossPromoService::GetAd(AdUnit adUnit, const std::string& placement) {
  const auto controller = ControllerOrReport(adUnit);
  return controller ? controller->GetAdForPlacement(placement) : nullptr;
}

const AdUnitConfiguration* CrossPromoService::GetAdUnitConfiguration(AdUnit adUnit) const {
  return configNode_ ? configNode_->GetAdUnitConfiguration(adUnit) : nullptr;
}

bool CrossPromoService::CanShowAd(const AdFilterArgs& args) { return adFilter_ && adFilter_->CanShowAd(args); }

void CrossPromoService::ExecuteImpression(AdUnit adUnit, DisplayedAdInfo info) {
  try {
    const auto controller = ControllerOrReport(adUnit);
    if (!controller) return;
    // The queue moves on at once, on the calling thread, and before info is moved into the lambda
    // below. If this step throws, the error is logged and no impression is offered.
    controller->AdvanceQueue(info.placementIdentifier);
  } catch (const std::exception& error) {
    Log::ErrorFormat("[cp] Unexpected error while processing impression.\n {0}.", error.what());
    return;
  }
  // Expires with the service, so a lambda that runs after its destruction returns before it
  // touches this.
  std::weak_ptr<bool> alive = alive_;
  Utility::ThreadUtility::ExecuteOnMainThread([this, alive, adUnit, info = std::move(info)] {
    if (alive.expired()) return;
    // The tasks of running offers are kept in impressions_; finished ones are removed only when
    // the next impression arrives.
    std::erase_if(impressions_, [](const Task<>& offer) { return offer.IsCompleted(); });
    impressions_.push_back(targets_.OfferImpression(adUnit, info));
  });
}

Task<> CrossPromoService::ExecuteClickAsync(AdUnit adUnit, DisplayedAdInfo info) {
  // Leaves the queue position alone, and hands the task to the caller instead of keeping it.
  return targets_.OfferClick(adUnit, std::move(info));
}

std::optional<AdUnit> CrossPromoService::ConvertTypeToAdUnit(std::type_index type) {
  static const std::array<std::pair<const char*, AdUnit>, 4> names = {{
      {"Halvorn.CrossPromo.Banner", AdUnit::Banner},
      {"Halvorn.CrossPromo.EmbeddedSquare", AdUnit::EmbeddedSquare},
      {"Halvorn.CrossPromo.Interstitial", AdUnit::Interstitial},
      {"Halvorn.CrossPromo.Rewarded", AdUnit::Rewarded},
  }};
  const Engine::TypeInfo* info = Engine::Types::Find(type);
  // A registered type is matched by its registered name, so "Halvorn.CrossPromo.Banner" gives
  // AdUnit::Banner. An unregistered one falls back to type.name(), whose text depends on the
  // compiler, and normally ends in the error below.
  const std::string name = info ? info->FullName() : std::string(type.name());
  for (const auto& [fullName, adUnit] : names)
    if (name == fullName) return adUnit;
  Exceptions::Throw(std::invalid_argument("Unsupported ad type: " + name));
  return std::nullopt;
}

std::shared_ptr<AdUnitControllerBase> CrossPromoService::FindController(AdUnit adUnit) const {
  switch (adUnit) {
    case AdUnit::EmbeddedSquare:
      return embeddedSquareController_;
    case AdUnit::Banner:
      return bannerController_;
    case AdUnit::Interstitial:
      return interstitialController_;
    case AdUnit::Rewarded:
      return rewardedController_;
  }
  // Reached only by a value outside the four enumerators, such as a number cast to AdUnit. The two
  // callers below turn this null into an error in different ways.
  return nullptr;
}

std::shared_ptr<IAdUnitController> CrossPromoService::GetAdUnitController(AdUnit adUnit) const {
  auto controller = FindController(adUnit);
  // Throws directly, so a caller of this lookup never receives null.
  if (!controller) throw AdUnitOutOfRange(adUnit);
  return controller;
}

std::shared_ptr<AdUnitControllerBase> CrossPromoService::ControllerOrReport(AdUnit adUnit) const {
  auto controller = FindController(adUnit);
  // Goes through Exceptions::Throw instead of a plain throw. Callers still test the result for
  // null, which covers the case where that call returns.
  if (!controller) Exceptions::Throw(AdUnitOutOfRange(adUnit));
  return controller;
}

}  // namespace Halvorn::CrossPromo
