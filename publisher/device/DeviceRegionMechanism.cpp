/*
 * Upper-cases the native country code before the table lookup, because the table is keyed by
 * upper-case codes: "deu" becomes "DEU" and gives "DE".
 */
#include "publisher/device/DeviceRegionMechanism.h"

#include "publisher/device/CountryCodes.h"
#include "publisher/native/DeviceUtilitiesNative.h"

namespace Tarnwick::HyperCasual {

std::string DeviceRegionMechanism::GetDeviceLocalization() {
  std::string code = Bridge::DeviceUtilitiesNative::GetIsoCountry().value_or("");
  for (char& c : code)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return std::string(Alpha2FromAlpha3(code).value_or("US"));
}

}  // namespace Tarnwick::HyperCasual
