#pragma once
// The desktop forms of the native classes the publisher layer calls, registered while this object
// lives, and of the Facebook SDK, installed as FacebookSdk::Current() meanwhile; their records go
// to <data-dir>/publisher/. Settings come from the packaged publisher configuration
// ("Desktop_..."). The mediation SDKs' desktop forms (MoPub, IronSource) are the platform's
// MediationSdks while it lives, and the Huawei Ads class is registered with the rest; all three
// serve the house ads, each over a house network of its own made at its first use, drawn on the
// window's ad overlay or, headless, by the headless presenter. Make it on the main thread after
// the preference store and the platform's locale class, and drop it before them.

#include <filesystem>
#include <memory>

#include "engine/files/ContentFolder.h"
#include "publisher/desktop/DesktopAnalytics.h"
#include "publisher/desktop/DesktopDevice.h"
#include "publisher/desktop/DesktopFacebook.h"
#include "publisher/desktop/DesktopHuaweiAds.h"
#include "publisher/desktop/DesktopIronSourceSdk.h"
#include "publisher/desktop/DesktopMoPubSdk.h"
#include "publisher/desktop/DesktopRecorders.h"
#include "publisher/desktop/DesktopRemoteConfig.h"

namespace Tarnwick::HyperCasual::Desktop {

struct DesktopPublisherOptions {
  std::filesystem::path dataDir;
  Engine::ContentFolder content{std::filesystem::path()};
  // A JSON object whose members stand for the extras of the intent that opened the application.
  std::filesystem::path intentExtrasFile;
  // House ads on the window's ad overlay; otherwise the headless presenter's.
  bool windowedAds = false;
};

class DesktopPublisher {
 public:
  explicit DesktopPublisher(const DesktopPublisherOptions& options);
  // Unregisters the classes and ends requests still on their way.
  ~DesktopPublisher();
  DesktopPublisher(const DesktopPublisher&) = delete;
  DesktopPublisher& operator=(const DesktopPublisher&) = delete;

  DesktopAnalytics& Analytics() { return analytics_; }
  DesktopRemoteConfig& RemoteConfig() { return remoteConfig_; }
  const std::shared_ptr<DesktopMoPubSdk>& MoPub() const { return moPub_; }
  const std::shared_ptr<DesktopIronSourceSdk>& IronSource() const { return ironSource_; }

 private:
  DesktopAnalytics analytics_;
  DesktopRemoteConfig remoteConfig_;
  DesktopCrashReports crashReports_;
  DesktopMessaging messaging_;
  DesktopAttribution attribution_;
  DesktopDevice device_;
  std::shared_ptr<DesktopFacebook> facebook_;
  std::shared_ptr<DesktopMoPubSdk> moPub_;
  std::shared_ptr<DesktopIronSourceSdk> ironSource_;
  DesktopHuaweiAds huaweiAds_;
};

}  // namespace Tarnwick::HyperCasual::Desktop
