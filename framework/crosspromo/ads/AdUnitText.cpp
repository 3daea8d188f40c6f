/*
 * The switch has no default, so a value that matches no case drops past it to the decimal text of
 * its underlying integer.
 */
#include "framework/crosspromo/ads/AdUnitText.h"

namespace Halvorn::CrossPromo {

std::string AdUnitText(AdUnit adUnit) {
  switch (adUnit) {
    case AdUnit::EmbeddedSquare:
      return "EmbeddedSquare";
    case AdUnit::Banner:
      return "Banner";
    case AdUnit::Interstitial:
      return "Interstitial";
    case AdUnit::Rewarded:
      return "Rewarded";
  }
  return std::to_string(static_cast<int>(adUnit));
}

}  // namespace Halvorn::CrossPromo
