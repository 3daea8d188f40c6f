#pragma once
// The desktop forms of the native classes the publisher layer calls, registered while this object
// lives, and of the Facebook SDK, installed as FacebookSdk::Current() meanwhile; their records go
// to <data-dir>/publisher/. Settings come from the packaged publisher configuration
// ("Desktop_..."). Make it on the main thread after the preference store and the platform's
// locale class, and drop it before them.

#include <filesystem>
#include <memory>

#include "engine/files/ContentFolder.h"
#include "publisher/desktop/DesktopAnalytics.h"
#include "publisher/desktop/DesktopDevice.h"
#include "publisher/desktop/DesktopFacebook.h"
#include "publisher/desktop/DesktopRecorders.h"
#include "publisher/desktop/DesktopRemoteConfig.h"

namespace Tarnwick::HyperCasual::Desktop {

struct DesktopPublisherOptions {
  std::filesystem::path dataDir;
  Engine::ContentFolder content{std::filesystem::path()};
  // A JSON object whose members stand for the extras of the intent that opened the application.
  std::filesystem::path intentExtrasFile;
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

 private:
  DesktopAnalytics analytics_;
  DesktopRemoteConfig remoteConfig_;
  DesktopCrashReports crashReports_;
  DesktopMessaging messaging_;
  DesktopAttribution attribution_;
  DesktopDevice device_;
  std::shared_ptr<DesktopFacebook> facebook_;
};

}  // namespace Tarnwick::HyperCasual::Desktop
