#pragma once
// Application-wide requests from game code to the platform layer: the frame rate to aim for,
// quitting and opening addresses. Main thread only.

#include <string_view>

namespace Engine {

class Application {
 public:
  static constexpr int kPlatformDefaultFrameRate = -1;

  // Frames per second the window paces itself to when it cannot wait for the display's refresh;
  // -1 (the default) leaves the choice to the platform. Ignored headless and under vsync.
  static int TargetFrameRate();
  static void SetTargetFrameRate(int framesPerSecond);

  // Asks the main loop to end after the frame in progress, as closing the window does.
  static void Quit();
  static bool QuitRequested();

  // True in a run without a window.
  static bool IsHeadless();
  static void SetHeadless(bool headless);

  // Opens the address in the platform's browser, or a store page in its store app; false when
  // refused or when nothing could open it (see engine/device/UrlOpener.h).
  static bool OpenUrl(std::string_view url);

  static void Reset();
};

}  // namespace Engine
