#pragma once
// The maker's native device-utilities class: its static field "instance" gives the object that
// answers IsHmsOnly() (a bool: the device has Huawei's mobile services and not Google's) and
// getISOCountry() (the device's country as an ISO 3166-1 alpha-3 code).

#include <optional>
#include <string>

namespace Tarnwick::HyperCasual::Bridge {

class DeviceUtilitiesNative {
 public:
  static constexpr const char* ClassName = "com.tarnwick.sdk.utilities.DeviceUtilities";

  // None when the class, its instance or the answer is missing, each reported.
  static std::optional<bool> IsHmsOnly();
  static std::optional<std::string> GetIsoCountry();
};

}  // namespace Tarnwick::HyperCasual::Bridge
