/*
 * Opens a window with an OpenGL 3.3 core context, turns SDL events into the game's input, notices
 * and quit requests, and presents finished frames. Create does the steps that can fail and hands
 * the results to the constructor, which reports sizes and density to Screen. PollEvents sends each
 * event through Translate, which relies on the sizes kept by UpdateSizes to place pointers. The
 * game draws between calls to Render, which shows the back buffer, waits if needed and clears for
 * the next frame.
 */
#include "engine/platform/SdlWindow.h"

#include <GL/gl.h>
#include <SDL.h>

#include <string>

#include "engine/core/Diagnostics.h"
#include "engine/loop/Application.h"
#include "engine/platform/Screen.h"
#include "engine/platform/SdlKeys.h"

namespace Engine {

// Returns null with the reason in error when a needed step fails, after undoing the steps before
// it. Missing vsync is only logged.
std::unique_ptr<SdlWindow> SdlWindow::Create(const WindowSettings& settings, std::string& error) {
  // Touches are handled as touches; the mouse must not also pretend to be one, nor the reverse.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("video could not start: ") + SDL_GetError();
    return nullptr;
  }
  // These attributes must be set before the window is created, as SDL picks its pixel format from
  // them.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

  const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN;
  SDL_Window* window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        settings.width, settings.height, flags);
  if (!window) {
    error = std::string("the window could not be created: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) {
    error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  if (SDL_GL_SetSwapInterval(settings.vsync ? 1 : 0) != 0 && settings.vsync) {
    Diagnostics::Info(std::string("vsync is not available (") + SDL_GetError() + "); frames are paced by the clock");
  }
  return std::unique_ptr<SdlWindow>(new SdlWindow(window, context, settings));
}

SdlWindow::SdlWindow(SDL_Window* window, void* context, const WindowSettings& settings)
    : window_(window), context_(context), settings_(settings) {
  UpdateSizes();
  float dpi = 0;
  if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window_), &dpi, nullptr, nullptr) == 0) Screen::SetDpi(dpi);
  SDL_DisplayMode mode;
  if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window_), &mode) == 0) Screen::SetDisplaySize(mode.w, mode.h);
  focused_ = (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) != 0;
  // Asks for the interval in force, not the setting: the driver may have refused it, and Present
  // must then do the waiting.
  vsyncActive_ = SDL_GL_GetSwapInterval() != 0;
  lastPresent_ = SDL_GetPerformanceCounter();
  DrawFrame();  // the first frame starts cleared, as the later ones do after each present
}

SdlWindow::~SdlWindow() {
  // Taken down in reverse order of creation: the context needs its window, and the window needs
  // the video subsystem.
  SDL_GL_DeleteContext(context_);
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  Screen::Reset();
}

std::string SdlWindow::VideoDriver() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver ? driver : "";
}

std::string SdlWindow::Description() const {
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return VideoDriver() + ", " + std::to_string(drawableWidth_) + "x" + std::to_string(drawableHeight_) +
         " pixels, OpenGL " + (version ? version : "of unknown version");
}

// Window size and drawable size differ on high-density displays, so both are kept. None may be 0,
// because Translate divides by the window's size.
void SdlWindow::UpdateSizes() {
  SDL_GetWindowSize(window_, &windowWidth_, &windowHeight_);
  SDL_GL_GetDrawableSize(window_, &drawableWidth_, &drawableHeight_);
  if (windowWidth_ < 1) windowWidth_ = 1;
  if (windowHeight_ < 1) windowHeight_ = 1;
  if (drawableWidth_ < 1) drawableWidth_ = windowWidth_;
  if (drawableHeight_ < 1) drawableHeight_ = windowHeight_;
  Screen::SetSize(drawableWidth_, drawableHeight_);
}

void SdlWindow::PollEvents(PlatformEvents& events) {
  SDL_Event event;
  while (SDL_PollEvent(&event)) Translate(event, events);
}

void SdlWindow::SetPaused(bool paused, PlatformEvents& events) {
  // Only a change gives a notice, so a window that is minimized and then sent to the background
  // reports one pause.
  if (paused == paused_) return;
  paused_ = paused;
  events.notices.push_back({ApplicationNoticeKind::Pause, paused});
}

void SdlWindow::SetFocused(bool focused, PlatformEvents& events) {
  if (focused == focused_) return;
  focused_ = focused;
  events.notices.push_back({ApplicationNoticeKind::Focus, focused});
}

// Finds the pointer id of a finger. Only a finger going down passes create; moves and lifts of an
// unknown finger get -1 and are dropped.
int SdlWindow::FingerPointer(std::int64_t fingerId, bool create) {
  if (auto it = fingers_.find(fingerId); it != fingers_.end()) return it->second;
  if (!create) return -1;
  // The lowest id nobody holds, so the first finger down is the primary pointer, as on a phone.
  for (int id = 0;; ++id) {
    // The mouse always reports as pointer 0, so a finger that lands while the button is held
    // starts at 1. With fingers on 0 and 1, lifting the first frees 0 for the next one down.
    bool taken = id == 0 && mouseHeld_;
    for (const auto& [finger, pointer] : fingers_) taken = taken || pointer == id;
    if (!taken) return fingers_[fingerId] = id;
  }
}

void SdlWindow::Translate(const SDL_Event& event, PlatformEvents& events) {
  const float scaleX = static_cast<float>(drawableWidth_) / static_cast<float>(windowWidth_);
  const float scaleY = static_cast<float>(drawableHeight_) / static_cast<float>(windowHeight_);
  // Drawable pixels from the lower-left corner, then render pixels where the render size differs.
  auto renderPoint = [](float x, float y) {
    const Vector2 p = Screen::WindowToRenderPoint({x, y});
    return ScreenPoint{p.x, p.y};
  };
  auto mousePoint = [&](int x, int y) {
    // The mouse comes in window units from the top left. In a 540 x 960 window with a 1080 x 1920
    // drawable, (100, 60) becomes (200, 1920 - 120) = (200, 1800) before the render scaling.
    return renderPoint(static_cast<float>(x) * scaleX,
                       static_cast<float>(drawableHeight_) - static_cast<float>(y) * scaleY);
  };
  auto fingerPoint = [&](float x, float y) {
    // SDL gives finger positions as fractions from 0 to 1 of the window, measured from the top,
    // hence 1 - y.
    return renderPoint(x * static_cast<float>(drawableWidth_), (1.0f - y) * static_cast<float>(drawableHeight_));
  };

  switch (event.type) {
    case SDL_QUIT:
      events.quitRequested = true;
      return;
    case SDL_APP_WILLENTERBACKGROUND:
      SetPaused(true, events);
      return;
    case SDL_APP_DIDENTERFOREGROUND:
      SetPaused(false, events);
      return;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          events.quitRequested = true;
          return;
        case SDL_WINDOWEVENT_MINIMIZED:
          SetPaused(true, events);
          return;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
          SetPaused(false, events);
          return;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          SetFocused(true, events);
          return;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          SetFocused(false, events);
          return;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          UpdateSizes();
          return;
        default:
          return;
      }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Auto-repeat would look like further presses of a key that is already held.
      if (event.key.repeat) return;
      const KeyCode key = KeyFromSdl(event.key.keysym.sym);
      if (key == KeyCode::None) return;
      events.input.push_back(
          InputEvent::Key(event.type == SDL_KEYDOWN ? InputEventType::KeyDown : InputEventType::KeyUp, key));
      return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // Mouse events that SDL makes up from touches are skipped, since the finger cases already
      // report them; buttons other than the left give no pointer.
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return;
      const bool down = event.type == SDL_MOUSEBUTTONDOWN;
      mouseHeld_ = down;
      events.input.push_back(InputEvent::Pointer(down ? InputEventType::PointerDown : InputEventType::PointerUp, 0,
                                                 mousePoint(event.button.x, event.button.y)));
      return;
    }
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID) return;
      events.input.push_back(
          InputEvent::Pointer(InputEventType::PointerMove, 0, mousePoint(event.motion.x, event.motion.y)));
      return;
    case SDL_FINGERDOWN: {
      const int id = FingerPointer(event.tfinger.fingerId, true);
      events.input.push_back(
          InputEvent::Pointer(InputEventType::PointerDown, id, fingerPoint(event.tfinger.x, event.tfinger.y)));
      return;
    }
    case SDL_FINGERMOTION: {
      const int id = FingerPointer(event.tfinger.fingerId, false);
      if (id < 0) return;
      events.input.push_back(
          InputEvent::Pointer(InputEventType::PointerMove, id, fingerPoint(event.tfinger.x, event.tfinger.y)));
      return;
    }
    case SDL_FINGERUP: {
      const int id = FingerPointer(event.tfinger.fingerId, false);
      if (id < 0) return;
      // The id is looked up before this and freed here, so the lift still carries it and the next
      // finger can take it.
      fingers_.erase(event.tfinger.fingerId);
      events.input.push_back(
          InputEvent::Pointer(InputEventType::PointerUp, id, fingerPoint(event.tfinger.x, event.tfinger.y)));
      return;
    }
    default:
      return;
  }
}

void SdlWindow::Render() {
  if (paused_) {
    // Nothing is visible while minimized; a swap would not wait for vsync and the loop would spin.
    SDL_Delay(16);
    return;
  }
  // The frame was drawn in the render phase, over the clear that followed the previous present.
  Present();
  // Clearing right after the swap means the next render phase can draw straight away; the viewport
  // also picks up a resize here.
  DrawFrame();
}

void SdlWindow::DrawFrame() {
  glViewport(0, 0, drawableWidth_, drawableHeight_);
  glClearColor(settings_.clearColor[0], settings_.clearColor[1], settings_.clearColor[2], 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void SdlWindow::Present() {
  SDL_GL_SwapWindow(window_);
  // With vsync the swap sets the pace, and the target frame rate is not consulted.
  if (vsyncActive_) return;
  // Without vsync the swap returns at once; waiting here keeps the loop from running flat out.
  constexpr int kFallbackFrameRate = 60;
  const int rate = Application::TargetFrameRate() > 0 ? Application::TargetFrameRate() : kFallbackFrameRate;
  const std::uint64_t frequency = SDL_GetPerformanceFrequency();
  const std::uint64_t frameTicks = frequency / static_cast<std::uint64_t>(rate);
  const std::uint64_t elapsed = SDL_GetPerformanceCounter() - lastPresent_;
  // At 10,000,000 ticks a second and 60 frames, a frame is 166,666 ticks; after 66,666 of them the
  // wait is 100,000 * 1000 / 10,000,000 = 10 ms. The test before it keeps the unsigned subtraction
  // from wrapping on a late frame.
  if (elapsed < frameTicks) SDL_Delay(static_cast<Uint32>((frameTicks - elapsed) * 1000 / frequency));
  // Read after the wait, so a slow frame is not made up for by shorter ones later.
  lastPresent_ = SDL_GetPerformanceCounter();
}

// Reads the back buffer, so it must run after the frame is drawn and before Render, which swaps
// and clears it. On failure rgba is left as it was.
bool SdlWindow::ReadPixels(std::vector<std::uint8_t>& rgba) const {
  const auto width = static_cast<std::size_t>(drawableWidth_);
  const auto height = static_cast<std::size_t>(drawableHeight_);
  std::vector<std::uint8_t> bottomUp(width * height * 4);
  // Drops errors left by earlier calls, so that the check after the read speaks for the read
  // alone. The limit ends the loop even if errors keep coming.
  for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
  }
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, drawableWidth_, drawableHeight_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  if (glGetError() != GL_NO_ERROR) return false;
  rgba.resize(bottomUp.size());
  const std::size_t row = width * 4;
  for (std::size_t y = 0; y < height; ++y) {
    // OpenGL returns the bottom row first and the result starts at the top: with a height of 3,
    // output row 0 is taken from row 2.
    std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>((height - 1 - y) * row), row,
                rgba.begin() + static_cast<std::ptrdiff_t>(y * row));
  }
  return true;
}

}  // namespace Engine
