#pragma once
// The Facebook SDK as the publisher layer uses it: a start with the application identifier, the
// locale and a completion callback; whether the start is complete; the data-processing options
// (the layer sends none: an empty list); the advertiser-tracking flag. Main thread.
//
// How the layer gets its SDK: FacebookSdk::Current(), read on every use. The program's desktop
// forms install a recording form while they live (Desktop::DesktopFacebook), tests install a
// scripted one with FacebookSdk::Set. With none installed, Current() is a missing form that logs
// an error on each start, never completes it and ignores the settings, so a caller needs no null
// check.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Tarnwick::HyperCasual {

class IFacebookSdk {
 public:
  virtual ~IFacebookSdk() = default;

  // Starts the SDK. `onInitComplete` runs once the start is complete, never within this call, on
  // the main thread; IsInitialized() is true from then on.
  virtual void Init(const std::string& appId, const std::string& locale, std::function<void()> onInitComplete) = 0;
  virtual bool IsInitialized() const = 0;
  virtual void SetDataProcessingOptions(const std::vector<std::string>& options) = 0;
  virtual void SetAdvertiserTrackingEnabled(bool enabled) = 0;
};

class FacebookSdk {
 public:
  // The locale of the layer's start; every other option is the SDK's default.
  static constexpr const char* DefaultLocale = "en_US";

  // The installed SDK, else the missing form; never null.
  static std::shared_ptr<IFacebookSdk> Current();
  // Installs `sdk`; null goes back to the missing form.
  static void Set(std::shared_ptr<IFacebookSdk> sdk);
  // Goes back to the missing form only while `sdk` is the installed one, so whoever installed an
  // SDK can withdraw it without undoing a later installation.
  static void Withdraw(const IFacebookSdk* sdk);

  static void ResetForTests() { Set(nullptr); }
};

}  // namespace Tarnwick::HyperCasual
