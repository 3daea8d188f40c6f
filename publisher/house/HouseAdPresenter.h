#pragma once
// What puts a house creative in front of the player: a window's overlay, the headless run's
// stand-in, or a test's script. Reports come on the main thread from a frame callback, never
// inside a call of the presenter; a presenter hides nothing it is not told to, except that a
// closed full-screen creative is gone.

#include <functional>
#include <string>

#include "publisher/house/HouseAdManifest.h"

namespace Tarnwick::HyperCasual::House {

struct HouseAdHandlers {
  // On show.
  std::function<void()> shown;
  // Could not be shown; nothing is on show.
  std::function<void(const std::string& error)> failed;
  std::function<void()> clicked;
  // A full-screen creative closed; `rewarded`: a rewarded one was watched to its end.
  std::function<void(bool rewarded)> closed;
};

class IHouseAdPresenter {
 public:
  virtual ~IHouseAdPresenter() = default;
  // An interstitial, or with `rewarded` a rewarded video: the creative with a close button; a
  // rewarded one counts down first, and closing it before the end gives no reward.
  virtual void ShowFullScreen(const HouseCreative& creative, bool rewarded, HouseAdHandlers handlers) = 0;
  virtual void ShowBanner(const HouseCreative& creative, HouseAdHandlers handlers) = 0;
  // Without a report.
  virtual void HideBanner() = 0;
};

}  // namespace Tarnwick::HyperCasual::House
