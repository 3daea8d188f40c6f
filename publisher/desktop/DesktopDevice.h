#pragma once
// Desktop forms of the device utilities and of the current activity. The device has Google's
// services (not only Huawei's); its country is the country of the process's locale (the
// platform's "java.util.Locale"), as an alpha-3 code ("fr_FR" gives "FRA"), empty when the locale
// names none. The display is the engine's screen (its density 0 when headless), installed
// applications are the device facts' installed-app query, and the intent extras are the members of
// a JSON object read from a file given at start, none without one. A system screen asked for by
// intent action is logged, as a desktop has none.

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Tarnwick::HyperCasual::Desktop {

class DesktopDevice {
 public:
  using Extras = std::vector<std::pair<std::string, std::string>>;

  // An unreadable extras file, or one that is no JSON object, is reported naming it; the run goes
  // on without extras.
  explicit DesktopDevice(const std::filesystem::path& intentExtrasFile);
  void Register();

 private:
  std::optional<Extras> extras_;
};

// The alpha-3 code of the locale country the platform's locale class gives; "" when none.
std::string LocaleCountryAlpha3();

}  // namespace Tarnwick::HyperCasual::Desktop
