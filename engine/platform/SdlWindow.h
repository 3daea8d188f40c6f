#pragma once
// The desktop window: SDL2 with an OpenGL 3.3 core context, high-DPI aware, resizable, presented
// each frame and then cleared to its colour for the next, so what the render phase draws is shown
// and a frame without cameras shows the clear colour. It turns SDL's events into the loop's input
// events and application notices. Positions are reported in drawable pixels, origin bottom-left.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/loop/PlatformHost.h"

struct SDL_Window;
union SDL_Event;

namespace Engine {

struct WindowSettings {
  std::string title = "Velmora";
  int width = 540;  // window points; the drawable may have more pixels on a high-DPI screen
  int height = 960;
  bool vsync = true;  // without it, Present paces to Application::TargetFrameRate() (60 by default)
  float clearColor[3] = {0.08f, 0.09f, 0.12f};  // until cameras draw, the whole frame is this colour
};

class SdlWindow final : public IPlatformHost {
 public:
  // Null, with `error` saying why, when SDL, the window or the GL context cannot be had.
  static std::unique_ptr<SdlWindow> Create(const WindowSettings& settings, std::string& error);
  ~SdlWindow() override;
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  void PollEvents(PlatformEvents& events) override;
  // Present, then DrawFrame for the next frame.
  void Render() override;
  void DrawFrame();
  void Present();

  // SDL's name for the video driver in use ("x11", "wayland", "offscreen", ...).
  static std::string VideoDriver();
  // Video driver, drawable size and GL version, for the start-up line.
  std::string Description() const;
  int DrawableWidth() const { return drawableWidth_; }
  int DrawableHeight() const { return drawableHeight_; }
  // Reads the frame being drawn (after DrawFrame, before Present) as tightly packed RGBA rows,
  // top row first.
  bool ReadPixels(std::vector<std::uint8_t>& rgba) const;

 private:
  SdlWindow(SDL_Window* window, void* context, const WindowSettings& settings);
  void UpdateSizes();
  void Translate(const SDL_Event& event, PlatformEvents& events);
  void SetPaused(bool paused, PlatformEvents& events);
  void SetFocused(bool focused, PlatformEvents& events);
  int FingerPointer(std::int64_t fingerId, bool create);

  SDL_Window* window_;
  void* context_;
  WindowSettings settings_;
  int windowWidth_ = 1, windowHeight_ = 1;
  int drawableWidth_ = 1, drawableHeight_ = 1;
  bool vsyncActive_ = false;
  std::uint64_t lastPresent_ = 0;  // performance-counter reading
  bool paused_ = false;
  bool focused_ = false;
  bool mouseHeld_ = false;
  std::unordered_map<std::int64_t, int> fingers_;  // SDL finger id -> pointer id
};

}  // namespace Engine
