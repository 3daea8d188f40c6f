#pragma once
// Crash reporting behind the framework: keys, messages, the user id and caught exceptions go with
// the next crash report, while collection is on. The publisher layer implements it; the bodies
// here do nothing, so a configuration without crash reporting needs no implementation.

#include <cstdint>
#include <exception>
#include <string>

#include "framework/core/services/CoreServiceInterfaces.h"

namespace Halvorn::Native {

class IFirebaseCrashlyticsService : public virtual ICoreService {
 public:
  virtual void SetCustomKey(const std::string& /*key*/, const std::string& /*value*/) {}
  virtual void SetCustomKey(const std::string& /*key*/, std::int32_t /*value*/) {}
  virtual void SetCustomKey(const std::string& /*key*/, float /*value*/) {}
  virtual void SetCustomKey(const std::string& /*key*/, bool /*value*/) {}
  // Without this overload a string literal would pick the bool form.
  void SetCustomKey(const std::string& key, const char* value) { SetCustomKey(key, std::string(value)); }
  virtual void LogMessage(const std::string& /*message*/) {}
  virtual void SetUserId(const std::string& /*identifier*/) {}
  virtual void LogException(const std::exception& /*exception*/) {}
  virtual void SetCrashlyticsCollectionEnabled(bool /*enabled*/) {}
  // Ends the process with a crash report, to check that reports arrive.
  virtual void CrashlyticsCrash() {}
};

}  // namespace Halvorn::Native
