#pragma once
// Crash reporting through the native crash-reporting class: every call goes to its static method
// of the same role. Starts and stops at once.

#include "framework/core/services/IFirebaseCrashlyticsService.h"
#include "publisher/firebase/FirebaseAdapterService.h"

namespace TWSDK::FirebaseCrashlytics::Android {

class AndroidFirebaseCrashlyticsService final : public Tarnwick::HyperCasual::FirebaseAdapterService,
                                                public Halvorn::Native::IFirebaseCrashlyticsService {
 public:
  using IFirebaseCrashlyticsService::SetCustomKey;
  void SetCustomKey(const std::string& key, const std::string& value) override;
  void SetCustomKey(const std::string& key, std::int32_t value) override;
  void SetCustomKey(const std::string& key, float value) override;
  void SetCustomKey(const std::string& key, bool value) override;
  void LogMessage(const std::string& message) override;
  void SetUserId(const std::string& identifier) override;
  void LogException(const std::exception& exception) override;
  void SetCrashlyticsCollectionEnabled(bool enabled) override;
  void CrashlyticsCrash() override;

 private:
  void StartNative(Done done) override { done(true); }
};

}  // namespace TWSDK::FirebaseCrashlytics::Android
