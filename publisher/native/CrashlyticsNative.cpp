/*
 * Forwards keys, messages, exceptions and the collection switch to the native crash-reporting
 * class through one helper, without keeping state or returning anything to the caller.
 */
#include "publisher/native/CrashlyticsNative.h"

#include "engine/native/NativeClasses.h"

namespace Tarnwick::HyperCasual::Bridge {
namespace {

void Call(const char* method, Engine::NativeArguments arguments = {}) {
  Engine::NativeClasses::CallStatic(CrashlyticsNative::ClassName, method, arguments);
}

}  // namespace

// All four overloads call the same native method; the C++ type of the value picks the overload and
// so the kind of argument sent. A double must be cast first, because it converts equally well to
// the integer, float and bool versions.
void CrashlyticsNative::SetCustomKey(const std::string& key, const std::string& value) {
  Call("setCustomKey", {key, value});
}
void CrashlyticsNative::SetCustomKey(const std::string& key, std::int32_t value) { Call("setCustomKey", {key, value}); }
void CrashlyticsNative::SetCustomKey(const std::string& key, float value) { Call("setCustomKey", {key, value}); }
void CrashlyticsNative::SetCustomKey(const std::string& key, bool value) { Call("setCustomKey", {key, value}); }
void CrashlyticsNative::LogMessage(const std::string& message) { Call("logMessage", {message}); }
void CrashlyticsNative::SetUserId(const std::string& identifier) { Call("setUserId", {identifier}); }
void CrashlyticsNative::LogException(const std::string& type, const std::string& message) {
  Call("logException", {type, message});
}
void CrashlyticsNative::SetCrashlyticsCollectionEnabled(bool enabled) {
  Call("setCrashlyticsCollectionEnabled", {enabled});
}
void CrashlyticsNative::CrashTest() { Call("crashTest"); }

}  // namespace Tarnwick::HyperCasual::Bridge
