#pragma once
// Size and density of the surface the game draws on, in pixels. The window sets them when it
// opens and on every resize; a headless run keeps the defaults, a portrait phone-sized screen.
// Main thread only.

namespace Engine {

class Screen {
 public:
  static constexpr int kDefaultWidth = 540;
  static constexpr int kDefaultHeight = 960;

  static int Width();
  static int Height();
  // Dots per inch; 0 when the platform does not say.
  static float Dpi();

  // Called by the platform layer.
  static void SetSize(int width, int height);
  static void SetDpi(float dpi);
  static void Reset();
};

}  // namespace Engine
