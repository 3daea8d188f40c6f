#pragma once
// Size and density of the surface the game draws on, in pixels. The window sets its drawable
// size when it opens and on every resize; a headless run keeps the defaults, a portrait
// phone-sized screen. The render size (Width, Height) is the window's drawable size unless
// SetResolution chose another: cameras then draw at that size, the device scales the picture to
// the window, and pointer positions come in render pixels. Main thread only.

#include "engine/math/Vector2.h"

namespace Engine {

class Screen {
 public:
  static constexpr int kDefaultWidth = 540;
  static constexpr int kDefaultHeight = 960;
  static constexpr int kMaxResolution = 16384;

  // The render size.
  static int Width();
  static int Height();
  // Dots per inch; 0 when the platform does not say.
  static float Dpi();
  // The window's drawable size.
  static int WindowWidth();
  static int WindowHeight();
  // The display's size; the window's where the platform does not say.
  static int DisplayWidth();
  static int DisplayHeight();
  static bool FullScreen();

  // Renders at width x height, each rounded to the nearest whole pixel. A size that is not
  // finite, below 1 or above kMaxResolution pixels is refused with an error, and the render size
  // stays. Full screen is kept as asked; a desktop window keeps its size.
  static bool SetResolution(double width, double height, bool fullScreen);
  // A point in the window's drawable pixels (from the lower-left corner) in render pixels.
  static Vector2 WindowToRenderPoint(const Vector2& windowPoint);

  // Called by the platform layer.
  static void SetSize(int width, int height);
  static void SetDpi(float dpi);
  static void SetDisplaySize(int width, int height);
  static void Reset();
};

}  // namespace Engine
