/*
 * Keeps the identifier and the receiving component in file-level variables, so the static getter
 * needs no component and the answer outlives the one that took it. A request calls EnsureReceiver
 * first; the native message that follows fills in the identifier.
 */
#include "publisher/analytics/FirebaseManager.h"

#include "engine/core/TypeRegistry.h"
#include "engine/scene/Handle.h"
#include "framework/core/native/NativeProxyUtility.h"
#include "publisher/native/AnalyticsNative.h"

namespace Tarnwick::HyperCasual {
namespace {

std::optional<std::string> appInstanceId;
Engine::Handle<FirebaseManager> receiver;

}  // namespace

std::optional<std::string> FirebaseManager::AppInstanceId() { return appInstanceId; }

// Awake sets the handle, not this method; the handle only saves the proxy lookup on later calls.
FirebaseManager& FirebaseManager::EnsureReceiver() {
  if (FirebaseManager* existing = receiver.Get()) return *existing;
  return Halvorn::Native::NativeProxyUtility::GetOrAddNativeProxy<FirebaseManager>(
      Bridge::AnalyticsNative::ReceiverObject);
}

void FirebaseManager::Awake() { receiver = this; }

void FirebaseManager::AppInstanceIdReceived(const std::string& value) { appInstanceId = value; }

void FirebaseManager::RegisterTypes() {
  Engine::Types::Register<FirebaseManager>("Tarnwick.HyperCasual.FirebaseManager")
      .Base<Engine::Component>()
      .Method("AppInstanceIdReceived", &FirebaseManager::AppInstanceIdReceived);
}

void FirebaseManager::ResetForTests() {
  appInstanceId.reset();
  receiver = nullptr;
}

}  // namespace Tarnwick::HyperCasual
