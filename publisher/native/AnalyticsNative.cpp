/*
 * Passes events, consent, user properties and the identifier request straight to static methods of
 * the native class, keeping no state here.
 */
#include "publisher/native/AnalyticsNative.h"

#include "engine/native/NativeClasses.h"

namespace Tarnwick::HyperCasual::Bridge {

void AnalyticsNative::LogEvent(const std::string& name) {
  Engine::NativeClasses::CallStatic(ClassName, "logEvent", {name});
}

// Takes the bundle by value, so a caller done with it can move it in.
void AnalyticsNative::LogEvent(const std::string& name, Engine::NativeBundle bundle) {
  Engine::NativeClasses::CallStatic(ClassName, "logEvent", {name, std::move(bundle)});
}

void AnalyticsNative::SetConsent(bool hasConsent) {
  Engine::NativeClasses::CallStatic(ClassName, "setConsent", {hasConsent});
}

void AnalyticsNative::SetUserProperty(const std::string& name, const std::string& value) {
  Engine::NativeClasses::CallStatic(ClassName, "setUserProperty", {name, value});
}

// Any direct result is ignored; the identifier arrives later at AppInstanceIdReceived.
void AnalyticsNative::GetAppInstanceId() { Engine::NativeClasses::CallStatic(ClassName, "getAppInstanceId"); }

}  // namespace Tarnwick::HyperCasual::Bridge
