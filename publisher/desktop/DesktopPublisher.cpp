#include "publisher/desktop/DesktopPublisher.h"

#include "engine/native/NativeClasses.h"
#include "publisher/native/AnalyticsNative.h"
#include "publisher/native/AttributionNative.h"
#include "publisher/native/CrashlyticsNative.h"
#include "publisher/native/CurrentActivityNative.h"
#include "publisher/native/DeviceUtilitiesNative.h"
#include "publisher/native/InAppMessagingNative.h"
#include "publisher/native/MessagingNative.h"
#include "publisher/native/RemoteConfigNative.h"

namespace Tarnwick::HyperCasual::Desktop {
namespace {

std::filesystem::path RecordFolder(const DesktopPublisherOptions& options) { return options.dataDir / "publisher"; }

}  // namespace

DesktopPublisher::DesktopPublisher(const DesktopPublisherOptions& options)
    : analytics_(RecordFolder(options)),
      remoteConfig_(RecordFolder(options), options.content),
      crashReports_(RecordFolder(options)),
      messaging_(RecordFolder(options)),
      attribution_(RecordFolder(options)),
      device_(options.intentExtrasFile),
      facebook_(std::make_shared<DesktopFacebook>(RecordFolder(options))) {
  analytics_.Register();
  remoteConfig_.Register();
  crashReports_.Register();
  messaging_.Register();
  attribution_.Register();
  device_.Register();
  FacebookSdk::Set(facebook_);
}

DesktopPublisher::~DesktopPublisher() {
  FacebookSdk::Withdraw(facebook_.get());
  for (const char* name : {Bridge::AnalyticsNative::ClassName, Bridge::RemoteConfigNative::ClassName,
                           Bridge::CrashlyticsNative::ClassName, Bridge::MessagingNative::ClassName,
                           Bridge::InAppMessagingNative::ClassName, Bridge::AttributionNative::ClassName,
                           Bridge::DeviceUtilitiesNative::ClassName, Bridge::CurrentActivityNative::ClassName})
    Engine::NativeClasses::Unregister(name);
}

}  // namespace Tarnwick::HyperCasual::Desktop
