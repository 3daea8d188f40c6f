#include "publisher/desktop/DesktopPublisher.h"

#include "engine/native/NativeClasses.h"
#include "publisher/ads/MediationSdks.h"
#include "publisher/desktop/OverlayHouseAdPresenter.h"
#include "publisher/house/HeadlessHouseAdPresenter.h"
#include "publisher/native/AnalyticsNative.h"
#include "publisher/native/AttributionNative.h"
#include "publisher/native/CrashlyticsNative.h"
#include "publisher/native/CurrentActivityNative.h"
#include "publisher/native/DeviceUtilitiesNative.h"
#include "publisher/native/HuaweiAdsNative.h"
#include "publisher/native/InAppMessagingNative.h"
#include "publisher/native/MessagingNative.h"
#include "publisher/native/RemoteConfigNative.h"

namespace Tarnwick::HyperCasual::Desktop {
namespace {

// The recorders share this one folder under the data directory.
std::filesystem::path RecordFolder(const DesktopPublisherOptions& options) { return options.dataDir / "publisher"; }

// A house network over the content's manifest and the packaged settings, as they are when it is
// made.
House::HouseAdClient::NetworkFactory HouseNetworks(const DesktopPublisherOptions& options) {
  // The factory can run long after the options are gone, so it keeps its own copies of the content
  // folder and the flag.
  return [content = options.content, windowed = options.windowedAds] {
    std::shared_ptr<House::IHouseAdPresenter> presenter;
    if (windowed)
      presenter = std::make_shared<OverlayHouseAdPresenter>();
    else
      presenter = std::make_shared<House::HeadlessHouseAdPresenter>();
    // Manifest and settings are read on each call of the factory, not when the factory is made.
    return std::make_unique<House::HouseAdNetwork>(House::HouseAdManifest::Read(content),
                                                   House::HouseAdSettings::FromPublisherConfiguration(),
                                                   std::move(presenter));
  };
}

}  // namespace

DesktopPublisher::DesktopPublisher(const DesktopPublisherOptions& options)
    : analytics_(RecordFolder(options)),
      remoteConfig_(RecordFolder(options), options.content),
      crashReports_(RecordFolder(options)),
      messaging_(RecordFolder(options)),
      attribution_(RecordFolder(options)),
      device_(options.intentExtrasFile),
      facebook_(std::make_shared<DesktopFacebook>(RecordFolder(options))),
      moPub_(std::make_shared<DesktopMoPubSdk>(HouseNetworks(options))),
      ironSource_(std::make_shared<DesktopIronSourceSdk>(HouseNetworks(options))),
      huaweiAds_(HouseNetworks(options)) {
  // Registration waits until every member is built, since a registered method can be called from
  // then on.
  analytics_.Register();
  remoteConfig_.Register();
  crashReports_.Register();
  messaging_.Register();
  attribution_.Register();
  device_.Register();
  huaweiAds_.Register();
  FacebookSdk::Set(facebook_);
  MediationSdks::SetMoPub(moPub_);
  MediationSdks::SetIronSource(ironSource_);
}

DesktopPublisher::~DesktopPublisher() {
  FacebookSdk::Withdraw(facebook_.get());
  // Registered methods can point into the members, so they go before the members are destroyed. A
  // class newly registered by a member needs its name here too; messaging_, for one, registers
  // two.
  for (const char* name :
       {Bridge::AnalyticsNative::ClassName, Bridge::RemoteConfigNative::ClassName, Bridge::CrashlyticsNative::ClassName,
        Bridge::MessagingNative::ClassName, Bridge::InAppMessagingNative::ClassName,
        Bridge::AttributionNative::ClassName, Bridge::DeviceUtilitiesNative::ClassName,
        Bridge::CurrentActivityNative::ClassName, Bridge::HuaweiAdsNative::ClassName})
    Engine::NativeClasses::Unregister(name);
  // Cleared only if the slot still holds this object's SDK, so one installed later by someone else
  // stays.
  if (MediationSdks::MoPubSdk() == moPub_) MediationSdks::SetMoPub(nullptr);
  if (MediationSdks::IronSourceSdk() == ironSource_) MediationSdks::SetIronSource(nullptr);
}

}  // namespace Tarnwick::HyperCasual::Desktop
