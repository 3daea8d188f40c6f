#pragma once
// The device's country as a two-letter code, from the native utilities' alpha-3 code.

#include <string>

#include "engine/scene/Component.h"

namespace Tarnwick::HyperCasual {

class DeviceRegionMechanism final : public Engine::Component {
 public:
  // The alpha-2 code of the device's country, by the full ISO 3166-1 table (see CountryCodes.h);
  // "US" for a code outside it or when the native side gives none.
  static std::string GetDeviceLocalization();
};

}  // namespace Tarnwick::HyperCasual
