#pragma once
// Desktop forms of the native classes whose calls are only recorded: crash reporting (keys,
// messages, user id and exceptions as lines of <data-dir>/publisher/crash.jsonl while collection
// is on, off until switched on; crashTest writes its line, then aborts the process), in-app and
// cloud messaging (calls as lines of messaging.jsonl; fetchToken answers at the next frame with a
// push token made once and kept in the preference store) and attribution (calls as lines of
// attribution.jsonl, keys and identifiers masked; a device identifier made once; the packaged
// "Desktop_ConversionData", by default {"af_status":"Organic"}, sent to the callback object a
// frame after startSDK, nothing for "none").

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include "publisher/desktop/JsonLines.h"

namespace Tarnwick::HyperCasual::Desktop {

class DesktopCrashReports {
 public:
  explicit DesktopCrashReports(const std::filesystem::path& folder) : file_(folder / "crash.jsonl") {}
  void Register();

 private:
  void Record(const JsonObjectText& line);
  JsonLineFile file_;
  std::atomic<bool> collecting_{false};
};

class DesktopMessaging {
 public:
  static constexpr const char* PushTokenKey = "Desktop_PushToken";
  explicit DesktopMessaging(const std::filesystem::path& folder) : file_(folder / "messaging.jsonl") {}
  void Register();

 private:
  JsonLineFile file_;
  std::shared_ptr<std::string> callbackObject_ = std::make_shared<std::string>();
  std::shared_ptr<std::string> inAppCallbackObject_ = std::make_shared<std::string>();
};

class DesktopAttribution {
 public:
  static constexpr const char* ConversionDataSetting = "Desktop_ConversionData";
  static constexpr const char* DefaultConversionData = R"({"af_status":"Organic"})";
  static constexpr const char* DeviceIdKey = "Desktop_AttributionDeviceId";
  explicit DesktopAttribution(const std::filesystem::path& folder) : file_(folder / "attribution.jsonl") {}
  void Register();

 private:
  JsonLineFile file_;
  std::shared_ptr<std::string> callbackObject_ = std::make_shared<std::string>();
};

// How a key or identifier shows in a record: whether it was given, never its text.
std::string Masked(const std::string& secret);

}  // namespace Tarnwick::HyperCasual::Desktop
