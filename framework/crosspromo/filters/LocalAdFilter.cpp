/*
 * Decides whether an ad may be shown by asking the device if the promoted app is installed, after
 * checking that the identifier has the form of a package name.
 */
#include "framework/crosspromo/filters/LocalAdFilter.h"

#include <exception>

#include "engine/device/Device.h"

namespace Halvorn::CrossPromo {

bool IsPackageIdentifier(std::string_view text) {
  if (text.empty() || text.size() > 255) return false;
  bool segmentEmpty = true;
  for (const char c : text) {
    if (c == '.') {
      // An empty segment is refused here for ".a" and "a..b"; the final return refuses "a.", whose
      // last segment never gets a character.
      if (segmentEmpty) return false;
      segmentEmpty = true;
      continue;
    }
    const bool allowed =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!allowed) return false;
    segmentEmpty = false;
  }
  return !segmentEmpty;
}

bool LocalAdFilter::CanShowAd(const AdFilterArgs& args) {
  // Tested first, so the device is never asked about malformed text.
  if (!IsPackageIdentifier(args.bundleId)) return true;
  try {
    return !Engine::Device::Info().IsApplicationInstalled(args.bundleId);
  } catch (const std::exception&) {
    return true;
  }
}

}  // namespace Halvorn::CrossPromo
