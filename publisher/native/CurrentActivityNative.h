#pragma once
// The application's current activity, as the native side offers it through static methods:
// getDisplayMetrics() gives an object whose fields are "xdpi" and "ydpi" (dots per inch) and
// "widthPixels" and "heightPixels"; getLaunchIntentForPackage(name) gives an object when that
// application can be launched, else none; getIntentExtras() gives the extras of the intent that
// opened the application, an object with size(), keyAt(i) and getString(key), or none;
// startActivity(action) opens the system screen of an intent action.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Tarnwick::HyperCasual::Bridge {

struct DisplayMetrics {
  double xdpi = 0;
  double ydpi = 0;
  std::int64_t widthPixels = 0;
  std::int64_t heightPixels = 0;
};

class CurrentActivityNative {
 public:
  static constexpr const char* ClassName = "com.tarnwick.sdk.utilities.CurrentActivity";

  using Extras = std::vector<std::pair<std::string, std::string>>;

  // None when the metrics cannot be read.
  static std::optional<DisplayMetrics> GetDisplayMetrics();
  static bool HasLaunchIntentForPackage(const std::string& packageName);
  // None when the intent has no extras (or they cannot be read, which is reported).
  static std::optional<Extras> GetIntentExtras();
  static void StartActivity(const std::string& intentAction);
};

}  // namespace Tarnwick::HyperCasual::Bridge
