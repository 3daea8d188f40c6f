#pragma once
// Identifiers the desktop forms make once and keep in the preference store (the app-instance
// identifier, the push token, the attribution device identifier). Main thread.

#include <string>
#include <string_view>

namespace Tarnwick::HyperCasual::Desktop {

// The stored identifier under `key`; a new random one (32 hexadecimal digits), stored, when the
// key holds none.
std::string StoredIdentifier(std::string_view key);

}  // namespace Tarnwick::HyperCasual::Desktop
