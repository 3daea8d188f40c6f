/*
 * Gathers the facts of a Linux machine from sysconf, uname, the os-release files, the firmware
 * names under /sys and environment variables. ReadDesktopDeviceFacts calls the readers in turn to
 * fill one DeviceFacts. A source that fails gives zero, an empty string or a general text, so the
 * caller gets a result without an error to handle. The parsers work on text or a lookup passed to
 * them and do not touch the system themselves.
 */
#include "engine/device/DesktopDeviceFacts.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <thread>

#include "engine/device/Environment.h"
#include "engine/files/FileRead.h"

namespace Engine {
namespace {

// The result is a view into the argument and must not outlive that text; nothing but white space
// gives an empty view.
std::string_view Trim(std::string_view text) {
  const auto begin = text.find_first_not_of(" \t\r\n");
  if (begin == std::string_view::npos) return {};
  return text.substr(begin, text.find_last_not_of(" \t\r\n") - begin + 1);
}

std::string Unquote(std::string_view value) {
  value = Trim(value);
  // Two characters at least, or a lone quote would count as both the opening and the closing one.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  std::string text;
  for (std::size_t i = 0; i < value.size(); ++i) {
    // The backslash is dropped and the character after it kept as it is, so \" becomes a bare
    // quote. A backslash at the very end has nothing to escape and stays.
    if (value[i] == '\\' && i + 1 < value.size()) ++i;
    text += value[i];
  }
  return text;
}

// Firmware that was never filled in says so in a few stock phrases.
bool IsPlaceholder(std::string_view text) {
  for (std::string_view stock : {"To Be Filled By O.E.M.", "System Product Name", "System manufacturer",
                                 "Default string", "Not Applicable", "None"}) {
    if (text == stock) return true;
  }
  // Empty text counts as a placeholder too, which is how a firmware file that could not be read
  // drops out of the model name.
  return text.empty();
}

std::string ReadTrimmed(const char* file) {
  auto text = ReadFileText(file);
  return text ? std::string(Trim(*text)) : std::string();
}

int MemoryMegabytes() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return 0;
  // Widened before multiplying, so the product does not overflow where long has 32 bits. 4194304
  // pages of 4096 bytes give 16384.
  const long long megabytes = static_cast<long long>(pages) * pageSize / (1024 * 1024);
  return megabytes > INT_MAX ? INT_MAX : static_cast<int>(megabytes);
}

std::string OperatingSystemText() {
  std::string text = "Linux";
  utsname names{};
  if (uname(&names) == 0) text = std::string(names.sysname) + " " + names.release;
  std::string release;
  // The second file is read only when the first cannot be, not when the first holds no name.
  if (auto file = ReadFileText("/etc/os-release"))
    release = OsReleaseName(*file);
  else if (auto fallback = ReadFileText("/usr/lib/os-release"))
    release = OsReleaseName(*fallback);
  if (!release.empty()) text += " (" + release + ")";
  return text;
}

std::string HostName() {
  char name[256] = {};
  // The call is offered one byte less than the buffer, so the zeroed last byte ends the string
  // even if the name is cut short.
  if (gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

}  // namespace

std::string MessagesLocale(const EnvironmentLookup& variable) {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (auto value = variable(name); value && !value->empty()) return *value;
  }
  return {};
}

std::string OsReleaseName(std::string_view osRelease) {
  std::string name;
  std::string prettyName;
  std::size_t start = 0;
  while (start < osRelease.size()) {
    auto end = osRelease.find('\n', start);
    if (end == std::string_view::npos) end = osRelease.size();
    const std::string_view line = Trim(osRelease.substr(start, end - start));
    // Moved on before the continue below, or a comment line would be read again forever. After a
    // last line without a newline this passes the end and stops the loop.
    start = end + 1;
    const auto equals = line.find('=');
    if (line.starts_with('#') || equals == std::string_view::npos) continue;
    const std::string_view key = line.substr(0, equals);
    // A key that appears twice keeps its last value.
    if (key == "PRETTY_NAME") prettyName = Unquote(line.substr(equals + 1));
    if (key == "NAME") name = Unquote(line.substr(equals + 1));
  }
  return prettyName.empty() ? name : prettyName;
}

std::string DeviceModelName(std::string_view vendor, std::string_view product) {
  vendor = Trim(vendor);
  product = Trim(product);
  const bool hasVendor = !IsPlaceholder(vendor);
  const bool hasProduct = !IsPlaceholder(product);
  if (hasVendor && hasProduct) return std::string(vendor) + " " + std::string(product);
  // One usable name stands alone: "System manufacturer" with "Model 5" gives "Model 5".
  return std::string(hasProduct ? product : hasVendor ? vendor : std::string_view{});
}

std::vector<std::string> PackageList(std::string_view text) {
  std::vector<std::string> packages;
  std::size_t start = 0;
  while (start < text.size()) {
    const auto end = std::min(text.find_first_of(", \t\r\n", start), text.size());
    // Neighbouring separators give end == start: in "a, b" the space after the comma makes an
    // empty entry, which is skipped.
    if (end > start) packages.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return packages;
}

DeviceFacts ReadDesktopDeviceFacts() {
  DeviceFacts facts;
  facts.systemMemoryMegabytes = MemoryMegabytes();
  // hardware_concurrency may return 0 when the count cannot be told; at least one processor is
  // reported.
  facts.processorCount = std::max(1u, std::thread::hardware_concurrency());
  facts.operatingSystem = OperatingSystemText();
  facts.deviceName = HostName();
  facts.deviceModel =
      DeviceModelName(ReadTrimmed("/sys/class/dmi/id/sys_vendor"), ReadTrimmed("/sys/class/dmi/id/product_name"));
  if (facts.deviceModel.empty()) facts.deviceModel = "Desktop";
  facts.systemLanguage = SystemLanguageFromLocale(MessagesLocale(EnvironmentVariable));
  facts.applicationVersion = HALVORN_APP_VERSION;
  facts.applicationIdentifier = HALVORN_APP_IDENTIFIER;
  if (auto installed = EnvironmentVariable(kInstalledApplicationsVariable))
    facts.installedApplications = PackageList(*installed);
  return facts;
}

}  // namespace Engine
