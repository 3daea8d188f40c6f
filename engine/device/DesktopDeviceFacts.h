#pragma once
// Reads the device facts of a desktop Linux machine. The parsing pieces are separate so that
// tests can feed them text instead of the real system.

#include <string>
#include <string_view>

#include "engine/device/Environment.h"
#include "engine/device/IDeviceInfo.h"

namespace Engine {

DeviceFacts ReadDesktopDeviceFacts();

// The locale that decides the language of messages: LC_ALL, then LC_MESSAGES, then LANG; the
// first that is set and not empty.
std::string MessagesLocale(const EnvironmentLookup& variable);

// PRETTY_NAME of an os-release file, else NAME, else empty. Values may be quoted.
std::string OsReleaseName(std::string_view osRelease);

// "vendor product" from the firmware's names, leaving out placeholder texts; empty when unknown.
std::string DeviceModelName(std::string_view vendor, std::string_view product);

}  // namespace Engine
