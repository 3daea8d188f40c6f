#pragma once
// The web-view ad classes of a headless run: nothing is drawn. A show whose content creative is a
// file is reported shown at the next frame; an interstitial or rewarded ad is then reported
// hidden, rewarded, once the set time of unscaled time has passed. Banners stay until unloaded.

#include <cstdint>

#include "app/launch/WebViewForm.h"
#include "engine/core/Event.h"

namespace Engine {
class SceneManager;
}

namespace App {

class HeadlessWebViews final : public WebViewForm {
 public:
  static constexpr double kDefaultHideSeconds = 2;

  explicit HeadlessWebViews(Engine::SceneManager& scenes, double hideAfterSeconds = kDefaultHideSeconds);
  ~HeadlessWebViews() override;

 private:
  // What waits for a later frame.
  struct Pending {
    bool active = false;
    bool shownReported = false;
    std::int64_t frame = 0;  // the frame of the show
    double seconds = 0;      // unscaled time on show
    std::string contentPath;
  };

  void PresentBanner(const WebViewShow& show) override;
  void WithdrawBanner() override { banner_ = {}; }
  void PresentFullScreen(const WebViewShow& show) override;
  void WithdrawFullScreen() override { fullScreen_ = {}; }
  void Step();
  // Reports the show due this frame; false when the creative is no file (reported failed).
  bool ReportShown(Pending& pending, bool banner);

  double hideAfterSeconds_;
  Pending banner_;
  Pending fullScreen_;
  Engine::ScopedConnection step_;
};

}  // namespace App
