/*
 * Answers device questions from the native utilities, the packaged switches and the application
 * identifier, and converts event parameters to a native bundle. Only the Huawei answer is kept
 * between calls.
 */
#include "publisher/device/AndroidUtils.h"

#include <optional>
#include <string>

#include "engine/device/Device.h"
#include "framework/core/logging/Log.h"
#include "publisher/config/Switches.h"
#include "publisher/native/DeviceUtilitiesNative.h"

namespace Tarnwick::HyperCasual {
namespace {

// Empty until the first call of IsHmsOnly. An answer taken after a native failure is kept too, so
// the native side is not asked again.
std::optional<bool> hmsOnly;

struct BundlePut {
  Engine::NativeBundle& bundle;
  const std::string& key;
  void operator()(std::nullptr_t) const {}
  // A plain overload wins over the template on an equal match, so nulls and other types add
  // nothing.
  void operator()(const OtherValue&) const {}
  template <class T>
  void operator()(const T& value) const {
    bundle.insert_or_assign(key, value);
  }
};

}  // namespace

bool AndroidUtils::IsHmsOnly() {
  if (hmsOnly) return *hmsOnly;
  const std::optional<bool> answer = Bridge::DeviceUtilitiesNative::IsHmsOnly();
  if (!answer)
    Halvorn::Log::Error(
        "The native device utilities could not tell whether the device has only Huawei's services; "
        "taken as not");
  // Read after the native call, so a failure is logged even when the switch decides.
  const bool forced = SwitchIsOn(Switches::ForceHms);
  hmsOnly = answer.value_or(false) || forced;
  return *hmsOnly;
}

AndroidUtils::Storefront AndroidUtils::GetCurrentStorefront() {
  return Engine::Device::Info().ApplicationIdentifier().ends_with(".huawei") ? Storefront::HuaweiAppGallery
                                                                             : Storefront::GooglePlayStore;
}

Engine::NativeBundle AndroidUtils::CreateAndroidBundleFromDictionary(const EventParameters& dictionary) {
  Engine::NativeBundle bundle;
  for (const auto& [key, value] : dictionary) std::visit(BundlePut{bundle, key}, value);
  return bundle;
}

void AndroidUtils::ResetForTests() { hmsOnly.reset(); }

}  // namespace Tarnwick::HyperCasual
