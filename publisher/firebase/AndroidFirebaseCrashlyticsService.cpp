/*
 * Forwards crash-reporting calls to the static methods of CrashlyticsNative and keeps no state of
 * its own. Only exceptions need work first: they are split into a readable type name and their
 * message, since the native side takes two strings.
 */
#include "publisher/firebase/AndroidFirebaseCrashlyticsService.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "publisher/native/CrashlyticsNative.h"

namespace TWSDK::FirebaseCrashlytics::Android {
namespace {

using Tarnwick::HyperCasual::Bridge::CrashlyticsNative;

// typeid on a reference to a polymorphic class gives the type of the actual object, so a
// std::runtime_error passed as std::exception is still reported as std::runtime_error.
std::string TypeNameOf(const std::exception& exception) {
  int status = 0;
  // __cxa_demangle allocates its result with malloc, so it has to be released with free, not
  // delete. If it fails, the raw type name is reported.
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(typeid(exception).name(), nullptr, nullptr, &status), std::free);
  return status == 0 && demangled ? std::string(demangled.get()) : std::string(typeid(exception).name());
}

}  // namespace

void AndroidFirebaseCrashlyticsService::SetCustomKey(const std::string& key, const std::string& value) {
  CrashlyticsNative::SetCustomKey(key, value);
}
void AndroidFirebaseCrashlyticsService::SetCustomKey(const std::string& key, std::int32_t value) {
  CrashlyticsNative::SetCustomKey(key, value);
}
void AndroidFirebaseCrashlyticsService::SetCustomKey(const std::string& key, float value) {
  CrashlyticsNative::SetCustomKey(key, value);
}
void AndroidFirebaseCrashlyticsService::SetCustomKey(const std::string& key, bool value) {
  CrashlyticsNative::SetCustomKey(key, value);
}
void AndroidFirebaseCrashlyticsService::LogMessage(const std::string& message) {
  CrashlyticsNative::LogMessage(message);
}
void AndroidFirebaseCrashlyticsService::SetUserId(const std::string& identifier) {
  CrashlyticsNative::SetUserId(identifier);
}
void AndroidFirebaseCrashlyticsService::LogException(const std::exception& exception) {
  CrashlyticsNative::LogException(TypeNameOf(exception), exception.what());
}
void AndroidFirebaseCrashlyticsService::SetCrashlyticsCollectionEnabled(bool enabled) {
  CrashlyticsNative::SetCrashlyticsCollectionEnabled(enabled);
}
void AndroidFirebaseCrashlyticsService::CrashlyticsCrash() { CrashlyticsNative::CrashTest(); }

}  // namespace TWSDK::FirebaseCrashlytics::Android
