#pragma once
// The desktop's surfaces for ads that a phone draws in native views: a banner strip and a
// full-screen creative with a close button, on an overlay canvas above everything else. The
// publisher's house ads and the desktop forms of the cross-promotion web views both present
// through it, so every ad on a desktop screen looks and behaves alike.
//
//   banner       an image in a 320 x 50 strip at the bottom centre, in density-independent units
//                (the screen's dots per inch over 160; 1 when the platform does not say);
//   full screen  an image or a video (played into a render texture) stretched over the screen,
//                a close button in its top right corner.
//
// A tap on a creative reports a click. Every report comes on the main thread from a frame
// callback (a deferred outcome, the video player, the pointer), never inside a call of this
// class, so a caller may show, hide or destroy anything from its handlers. Showing a surface
// replaces the one on show; the replaced one reports nothing more. Images are decoded by the
// image resource kind (RegisterImageDataKind), so it must be registered; videos play with the
// video player's reader. The objects live in the scene that survives loads and exist only while
// something is on show. Main thread only.

#include <functional>
#include <memory>
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

struct AdOverlayState;

enum class AdCreativeKind { Image, Video };

struct AdSurfaceHandlers {
  // The creative is on show (an image decoded, a video's first frames on their way).
  std::function<void()> shown;
  // The creative cannot be shown (not a decodable image, not a playable video); the surface is gone.
  std::function<void(const std::string& error)> failed;
  // A tap on the creative.
  std::function<void()> clicked;
  // The close button was pressed; the surface is gone.
  std::function<void()> closed;
  // A video creative played to its end; its last frame stays on show.
  std::function<void()> ended;
};

class AdOverlay {
 public:
  static constexpr float kBannerWidth = 320;  // density-independent units
  static constexpr float kBannerHeight = 50;
  static constexpr float kCloseButtonSize = 48;
  static constexpr float kCloseButtonMargin = 8;
  // Drawn above every canvas of the game.
  static constexpr int kSortingOrder = 30000;

  // Screen pixels per density-independent unit.
  static float Density();

  AdOverlay();
  ~AdOverlay();
  AdOverlay(const AdOverlay&) = delete;
  AdOverlay& operator=(const AdOverlay&) = delete;

  void ShowBanner(const std::string& imagePath, AdSurfaceHandlers handlers);
  // Takes the banner off the screen without a report.
  void HideBanner();
  bool IsBannerShown() const;

  void ShowFullScreen(const std::string& path, AdCreativeKind kind, AdSurfaceHandlers handlers);
  // Takes the full-screen creative off the screen without a report.
  void HideFullScreen();
  bool IsFullScreenShown() const;

  // What is on show, for presenters that add elements of their own (a countdown) and for checks;
  // null when the surface is not on show.
  RectTransform* BannerRect() const;
  RectTransform* FullScreenRect() const;
  Button* CloseButton() const;

 private:
  std::shared_ptr<AdOverlayState> state_;
};

}  // namespace Engine
