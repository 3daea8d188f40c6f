#pragma once
// The desktop form of the native analytics class. Events, user properties and consent changes
// are appended as JSON lines with typed values to <data-dir>/publisher/analytics.jsonl. With the
// packaged setting "Desktop_AnalyticsCollectorUrl" set and consent on (off until setConsent(true))
// each line is also POSTed there: one request at a time, at most kQueueLimit lines waiting (the
// oldest dropped, with a warning), failures logged. The app-instance identifier is made once,
// kept in the preference store, and sent back by message as native code does.

#include <cstddef>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "publisher/desktop/JsonLines.h"

namespace Halvorn::Web {
class WebRequest;
}

namespace Tarnwick::HyperCasual::Desktop {

class DesktopAnalytics {
 public:
  static constexpr std::size_t kQueueLimit = 100;
  static constexpr const char* CollectorUrlSetting = "Desktop_AnalyticsCollectorUrl";
  static constexpr const char* AppInstanceIdKey = "Desktop_AppInstanceId";

  explicit DesktopAnalytics(const std::filesystem::path& folder);
  ~DesktopAnalytics();
  DesktopAnalytics(const DesktopAnalytics&) = delete;
  DesktopAnalytics& operator=(const DesktopAnalytics&) = delete;

  // Registers the class under its native name; its methods call this object.
  void Register();
  // Whether a line is being sent or waits to be (tests wait for it to drain).
  bool Sending() const;

 private:
  void Record(const JsonObjectText& line);
  void SendNext();

  JsonLineFile file_;
  std::string collectorUrl_;
  bool consent_ = false;
  mutable std::mutex mutex_;
  std::deque<std::string> queue_;
  std::unique_ptr<Halvorn::Web::WebRequest> inFlight_;
};

}  // namespace Tarnwick::HyperCasual::Desktop
