/*
 * Checks an address first and only then gives it to an opener. OpenUrl sorts it by its characters
 * and scheme, logs and drops a refused one, and passes the rest on together with the scheme found,
 * so an opener only decides which schemes it can serve. The desktop opener starts a child process,
 * and a detached thread collects its result later; true from Open therefore means the program
 * started, not that a page appeared.
 */
#include "engine/device/UrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <thread>

#include "engine/core/Diagnostics.h"
#include "engine/device/Device.h"

extern char** environ;

namespace Engine {
namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsSchemeChar(char c, bool first) {
  const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  if (first) return letter;
  return letter || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// The scheme in lower case; empty when the address has none.
std::string SchemeOf(std::string_view url) {
  const auto colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return {};
  std::string scheme;
  for (std::size_t i = 0; i < colon; ++i) {
    // Any character a scheme cannot hold before the first colon means there is no scheme: "a/b:c"
    // gives empty because of the slash, "1a:b" because of the leading digit.
    if (!IsSchemeChar(url[i], i == 0)) return {};
    scheme += Lower(url[i]);
  }
  return scheme;
}

bool HasControlCharacter(std::string_view url) {
  for (const char c : url) {
    // Where char is signed, bytes of UTF-8 text from 0x80 up are negative and would count as below
    // 0x20 without this cast.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) return true;
  }
  return false;
}

// Waits for the opener to end, so it leaves no zombie, and says when it could not open the address.
void ReapLater(pid_t child, std::string url) {
  // The thread outlives the call that started it, so it owns its copy of the address.
  std::thread([child, url = std::move(url)] {
    int status = 0;
    if (waitpid(child, &status, 0) != child) return;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return;
    Diagnostics::Warning("xdg-open could not open '" + url + "' (exit status " +
                         std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ")");
  }).detach();
}

}  // namespace

UrlScheme ClassifyUrl(std::string_view url) {
  if (HasControlCharacter(url)) return UrlScheme::Refused;
  const std::string scheme = SchemeOf(url);
  if ((scheme == "http" || scheme == "https") && url.substr(scheme.size() + 1).starts_with("//")) return UrlScheme::Web;
  if (scheme == "market") return UrlScheme::Store;
  return UrlScheme::Refused;
}

bool XdgUrlOpener::Open(const std::string& url, UrlScheme scheme) {
  if (scheme != UrlScheme::Web) return false;
  std::string program = "xdg-open";
  // argv takes writable char pointers, so the program and the address are copied into local
  // strings, which last until the spawn call returns.
  std::string argument = url;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t child = 0;
  // posix_spawnp returns the error number instead of setting errno, hence strerror(failed) below.
  const int failed = posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ);
  if (failed != 0) {
    Diagnostics::Warning("Could not start xdg-open to open '" + url + "': " + std::strerror(failed));
    return false;
  }
  ReapLater(child, url);
  return true;
}

bool RecordingUrlOpener::Open(const std::string& url, UrlScheme scheme) {
  if (scheme == UrlScheme::Store && !hasStoreApp_) return false;
  {
    // Guards only the list; the lock is released before logging.
    std::lock_guard lock(mutex_);
    opened_.push_back(url);
  }
  Diagnostics::Info("Opened '" + url + "' (recorded, nothing shown)");
  return true;
}

std::vector<std::string> RecordingUrlOpener::Opened() const {
  // The copy is made while the lock is held, so callers can read it while other threads go on
  // opening addresses.
  std::lock_guard lock(mutex_);
  return opened_;
}

bool OpenUrl(std::string_view url) {
  const UrlScheme scheme = ClassifyUrl(url);
  if (scheme == UrlScheme::Refused) {
    Diagnostics::Warning("Not opening '" + std::string(url) + "': only http, https and market addresses are opened");
    return false;
  }
  return Device::UrlOpener()->Open(std::string(url), scheme);
}

}  // namespace Engine
