#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/platform/SdlWindow.h"
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/platform/Screen.h"

namespace Engine {
namespace {

// The GL drivers that SDL loads keep allocations they never free and unload themselves before the
// leak check runs, so it cannot tell them by name: what happens while a test window exists is left
// out of the leak check.
void PauseLeakCheck() {
#if defined(__SANITIZE_ADDRESS__)
  __lsan_disable();
#endif
}
void ResumeLeakCheck() {
#if defined(__SANITIZE_ADDRESS__)
  __lsan_enable();
#endif
}

// A real window under a display (Xvfb in CI when present), else SDL's off-screen driver.
class SdlWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PauseLeakCheck();
    if (!std::getenv("DISPLAY")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    WindowSettings settings;
    settings.width = 64;
    settings.height = 48;
    settings.vsync = false;
    settings.clearColor[0] = 0.2f;
    settings.clearColor[1] = 0.4f;
    settings.clearColor[2] = 0.8f;
    std::string error;
    window_ = SdlWindow::Create(settings, error);
    if (!window_) GTEST_SKIP() << "no window here: " << error;
  }

  void TearDown() override {
    window_.reset();
    ResumeLeakCheck();
  }

  static void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

  std::unique_ptr<SdlWindow> window_;
};

TEST_F(SdlWindowTest, ClearsTheFrameToItsColourAndSetsTheScreenSize) {
  EXPECT_EQ(Screen::Width(), window_->DrawableWidth());
  EXPECT_EQ(Screen::Height(), window_->DrawableHeight());
  window_->DrawFrame();
  std::vector<std::uint8_t> rgba;
  ASSERT_TRUE(window_->ReadPixels(rgba));
  window_->Present();
  const int w = window_->DrawableWidth(), h = window_->DrawableHeight();
  ASSERT_EQ(rgba.size(), static_cast<std::size_t>(w * h * 4));
  const std::string picture = ::testing::TempDir() + "window_clear.png";  // to look at
  stbi_write_png(picture.c_str(), w, h, 4, rgba.data(), w * 4);
  for (std::size_t at : {std::size_t{0}, rgba.size() / 2 / 4 * 4, rgba.size() - 4}) {
    EXPECT_NEAR(rgba[at + 0], 51, 1);
    EXPECT_NEAR(rgba[at + 1], 102, 1);
    EXPECT_NEAR(rgba[at + 2], 204, 1);
  }
}

TEST_F(SdlWindowTest, TranslatesPlatformEventsForTheLoop) {
  PlatformEvents events;
  window_->PollEvents(events);  // whatever the window manager said at creation
  events.Clear();

  const float sx = static_cast<float>(window_->DrawableWidth()) / 64.0f;
  const float sy = static_cast<float>(window_->DrawableHeight()) / 48.0f;
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 10;
  e.button.y = 8;
  Push(e);
  e.type = SDL_MOUSEBUTTONUP;
  e.button.button = SDL_BUTTON_RIGHT;  // only the left button is a pointer
  Push(e);
  e = {};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_AC_BACK;
  Push(e);
  e.key.repeat = 1;  // a held key's repeats are no new presses
  Push(e);
  e = {};
  e.type = SDL_FINGERDOWN;
  e.tfinger.fingerId = 77;
  e.tfinger.x = 0.5f;
  e.tfinger.y = 0.25f;
  Push(e);
  e = {};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_MINIMIZED;
  Push(e);
  Push(e);  // told twice, noticed once
  e.window.event = SDL_WINDOWEVENT_RESTORED;
  Push(e);
  e.window.event = SDL_WINDOWEVENT_CLOSE;
  Push(e);

  window_->PollEvents(events);
  const std::vector<InputEvent> expectedInput = {
      InputEvent::Pointer(InputEventType::PointerDown, 0, {10 * sx, (48 - 8) * sy}),
      InputEvent::Key(InputEventType::KeyDown, KeyCode::Escape),
      // The mouse holds pointer 0, so the finger takes the next id.
      InputEvent::Pointer(InputEventType::PointerDown, 1, {0.5f * 64 * sx, 0.75f * 48 * sy}),
  };
  EXPECT_EQ(events.input, expectedInput);
  const std::vector<ApplicationNotice> expectedNotices = {{ApplicationNoticeKind::Pause, true},
                                                          {ApplicationNoticeKind::Pause, false}};
  EXPECT_EQ(events.notices, expectedNotices);
  EXPECT_TRUE(events.quitRequested);
}

TEST_F(SdlWindowTest, ResizeUpdatesTheScreenAndTheViewport) {
  if (SdlWindow::VideoDriver() == "offscreen") GTEST_SKIP() << "off-screen surfaces keep their first size";
  SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 80, 100);
  PlatformEvents events;
  // The size-changed event may take a few round trips to the display server.
  for (int i = 0; i < 100 && window_->DrawableWidth() == 64; ++i) {
    window_->PollEvents(events);
    if (window_->DrawableWidth() == 64) SDL_Delay(5);
  }
  if (window_->DrawableWidth() == 64) GTEST_SKIP() << "this video driver does not resize windows";
  EXPECT_EQ(Screen::Width(), window_->DrawableWidth());
  EXPECT_EQ(Screen::Height(), window_->DrawableHeight());
  EXPECT_GT(window_->DrawableHeight(), window_->DrawableWidth());
  window_->Render();  // GL drivers may take the new buffer size at the next swap
  window_->DrawFrame();
  std::vector<std::uint8_t> rgba;
  ASSERT_TRUE(window_->ReadPixels(rgba));
  EXPECT_EQ(rgba.size(), static_cast<std::size_t>(window_->DrawableWidth() * window_->DrawableHeight() * 4));
  EXPECT_NEAR(rgba[rgba.size() - 4], 51, 1);  // the whole new area is cleared
}

}  // namespace
}  // namespace Engine
