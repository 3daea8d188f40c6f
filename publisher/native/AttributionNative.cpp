/*
 * Turns each C++ call into a static call on the native attribution class, all of them through one
 * local helper that supplies the class name. Nothing is stored here, and GetDeviceId is the one
 * method that uses the native result.
 */
#include "publisher/native/AttributionNative.h"

#include "engine/native/NativeClasses.h"

namespace Tarnwick::HyperCasual::Bridge {
namespace {

// Returns the raw result so that GetDeviceId can read it; the default empty arguments serve
// methods that take none.
Engine::NativeResult Call(const char* method, Engine::NativeArguments arguments = {}) {
  return Engine::NativeClasses::CallStatic(AttributionNative::ClassName, method, arguments);
}

}  // namespace

// The callback object goes by name, so it must match the object that handles the callbacks listed
// in the header.
void AttributionNative::InitSdk(const std::string& devKey, const std::string& appId,
                                const std::string& callbackObject) {
  Call("initSDK", {devKey, appId, callbackObject});
}
void AttributionNative::SetCustomerUserId(const std::string& identifier) { Call("setCustomerUserId", {identifier}); }
void AttributionNative::StartSdk() { Call("startSDK"); }
void AttributionNative::StartAdRevenueReporting() { Call("startAdRevenueReporting"); }
void AttributionNative::SetAdditionalData(Engine::NativeBundle data) { Call("setAdditionalData", {std::move(data)}); }
void AttributionNative::AttributeAndOpenStore(const std::string& appId, const std::string& campaign,
                                              Engine::NativeBundle parameters) {
  Call("attributeAndOpenStore", {appId, campaign, std::move(parameters)});
}
void AttributionNative::UpdateServerUninstallToken(const std::string& token) {
  Call("updateServerUninstallToken", {token});
}
void AttributionNative::UpdateConversionValue(std::int32_t value) { Call("updateConversionValue", {value}); }
std::string AttributionNative::GetDeviceId() { return Call("getDeviceId").AsText(); }

}  // namespace Tarnwick::HyperCasual::Bridge
