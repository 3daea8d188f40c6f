#pragma once
// Opening an address in the platform's browser or store app. OpenUrl opens only web addresses
// (http, https) and store pages (market:); anything else (javascript:, file:, ...) and addresses
// holding control characters are refused with a warning. The address is handed on unchanged, as
// one piece of data: never through a shell.

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class UrlScheme { Web, Store, Refused };

UrlScheme ClassifyUrl(std::string_view url);

class IUrlOpener {
 public:
  virtual ~IUrlOpener() = default;
  // True when the address was handed to something that opens it. Called only with web and store
  // addresses.
  virtual bool Open(const std::string& url, UrlScheme scheme) = 0;
};

// The desktop: starts `xdg-open <url>` (found on PATH) without waiting for it; a failure it
// reports later is logged. A desktop has no store app: store addresses give false, so callers fall
// back to the store's web page.
class XdgUrlOpener final : public IUrlOpener {
 public:
  bool Open(const std::string& url, UrlScheme scheme) override;
};

// Keeps every address it is given and logs it: headless runs, and tests. A store app exists only
// when asked for.
class RecordingUrlOpener final : public IUrlOpener {
 public:
  explicit RecordingUrlOpener(bool hasStoreApp = false) : hasStoreApp_(hasStoreApp) {}
  bool Open(const std::string& url, UrlScheme scheme) override;
  std::vector<std::string> Opened() const;

 private:
  bool hasStoreApp_;
  mutable std::mutex mutex_;
  std::vector<std::string> opened_;
};

// Checks the address and hands it to the installed opener (Device::SetUrlOpener).
bool OpenUrl(std::string_view url);

}  // namespace Engine
