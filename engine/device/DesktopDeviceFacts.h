#pragma once
// Reads the device facts of a desktop Linux machine. The parsing pieces are separate so that
// tests can feed them text instead of the real system.

#include <string>
#include <string_view>
#include <vector>

#include "engine/device/Environment.h"
#include "engine/device/IDeviceInfo.h"

namespace Engine {

// The environment variable that lists the applications a desktop run treats as installed.
inline constexpr const char* kInstalledApplicationsVariable = "HALVORN_INSTALLED_APPS";

DeviceFacts ReadDesktopDeviceFacts();

// The locale that decides the language of messages: LC_ALL, then LC_MESSAGES, then LANG; the
// first that is set and not empty.
std::string MessagesLocale(const EnvironmentLookup& variable);

// PRETTY_NAME of an os-release file, else NAME, else empty. Values may be quoted.
std::string OsReleaseName(std::string_view osRelease);

// Package identifiers separated by commas or white space; empty entries left out.
std::vector<std::string> PackageList(std::string_view text);

// "vendor product" from the firmware's names, leaving out placeholder texts; empty when unknown.
std::string DeviceModelName(std::string_view vendor, std::string_view product);

}  // namespace Engine
