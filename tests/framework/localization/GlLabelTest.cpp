// Labels drawn by the GL device on SDL's off-screen driver, read back and saved as PNGs: a label
// narrowed frame by frame keeps its ink inside its rectangle and shrinks, and right-to-left
// labels draw their script.

#include <SDL.h>
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/SdlWindow.h"
#include "engine/render/GlRenderDevice.h"
#include "engine/render/PngFile.h"
#include "engine/render/QualitySettings.h"
#include "tests/framework/localization/LabelSceneFixture.h"

namespace Halvorn {
namespace {

using UI::Label;

// The bounding box of the bright pixels, in screen points (y up).
struct Ink {
  int count = 0;
  int left = 1 << 30, right = -1, bottom = 1 << 30, top = -1;
  int Height() const { return count ? top - bottom + 1 : 0; }
};

class GlLabel : public Testing::LabelSceneTest {
 protected:
  void SetUp() override {
    Engine::QualitySettings::Reset();
    Engine::QualitySettings::Set(0, true);  // no anti-aliasing, so edges are crisp to count
#if defined(__SANITIZE_ADDRESS__)
    __lsan_disable();  // the GL drivers keep allocations they never free
#endif
    if (!std::getenv("DISPLAY")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    Engine::WindowSettings settings;
    settings.width = kScreenWidth;
    settings.height = kScreenHeight;
    settings.vsync = false;
    std::string error;
    window_ = Engine::SdlWindow::Create(settings, error);
    if (!window_) GTEST_SKIP() << "no GL context here: " << error;
    device_ = Engine::GlRenderDevice::Create(error);
    ASSERT_NE(device_, nullptr) << error;
    StartScene(device_.get());
  }
  void TearDown() override {
    ui_.reset();
    render_.reset();
    device_.reset();
    window_.reset();
    Engine::QualitySettings::Reset();
#if defined(__SANITIZE_ADDRESS__)
    __lsan_enable();
#endif
  }

  // Runs a frame, reads it back and saves it as GlLabel.<test>-<suffix>.png.
  void DrawAndSave(const std::string& suffix) {
    frames_.Run();
    ASSERT_TRUE(window_->ReadPixels(pixels_));
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    std::filesystem::create_directories("render-output");
    const std::string path =
        "render-output/" + std::string(info->test_suite_name()) + "." + info->name() + "-" + suffix + ".png";
    std::string error;
    EXPECT_TRUE(Engine::WritePng(path, window_->DrawableWidth(), window_->DrawableHeight(), pixels_, error)) << error;
  }

  Ink InkOnScreen() const {
    Ink ink;
    const int width = window_->DrawableWidth(), height = window_->DrawableHeight();
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const std::size_t i = (static_cast<std::size_t>(height - 1 - y) * width + x) * 4;
        if (pixels_[i] < 128 && pixels_[i + 1] < 128 && pixels_[i + 2] < 128) continue;
        ++ink.count;
        ink.left = std::min(ink.left, x);
        ink.right = std::max(ink.right, x);
        ink.bottom = std::min(ink.bottom, y);
        ink.top = std::max(ink.top, y);
      }
    return ink;
  }

  std::unique_ptr<Engine::SdlWindow> window_;
  std::unique_ptr<Engine::GlRenderDevice> device_;
  std::vector<std::uint8_t> pixels_;
};

// The label is centred on the 360 x 640 screen, so its rectangle spans 180 -/+ width / 2 by
// 320 -/+ 40.
void ExpectInside(const Ink& ink, float width) {
  constexpr int kEdge = 1;  // a distance-field edge may reach one pixel beyond the glyph box
  EXPECT_GE(ink.left, static_cast<int>(180 - width / 2) - kEdge);
  EXPECT_LE(ink.right, static_cast<int>(180 + width / 2) + kEdge);
  EXPECT_GE(ink.bottom, 280 - kEdge);
  EXPECT_LE(ink.top, 360 + kEdge);
}

TEST_F(GlLabel, ANarrowedLabelKeepsItsInkInsideAndShrinks) {
  Label& label = Add("Title", {300, 80});
  label.SetDefaultFontSize(40);
  label.SetText("long");
  Ink first, last;
  for (int frame = 0; frame <= 60; ++frame) {
    const float width = 300.0f - 180.0f * static_cast<float>(frame) / 60.0f;
    RectOf(label).SetSizeDelta({width, 80});
    if (frame % 10 != 0) {
      frames_.Run();
      continue;
    }
    DrawAndSave(std::to_string(frame));
    const Ink ink = InkOnScreen();
    SCOPED_TRACE("frame " + std::to_string(frame) + ", width " + std::to_string(width));
    ASSERT_GT(ink.count, 50);
    ExpectInside(ink, width);
    (frame == 0 ? first : last) = ink;
  }
  EXPECT_LT(last.Height(), first.Height());
  EXPECT_LT(label.FontSize(), 40);
}

TEST_F(GlLabel, RightToLeftLabelsDrawTheirScript) {
  struct Case {
    const char* script;
    const char* language;
    const char* key;
  };
  for (const Case& c : {Case{"Hebrew", "Hebrew", "long"}, Case{"Arabic", "English", "arabic"}}) {
    SCOPED_TRACE(c.script);
    Service()->SetActiveLanguage(c.language);
    Label& label = Add(c.script, {300, 80});
    label.SetDefaultFontSize(40);
    label.SetWrapping(Localization::WrapMode::Allowed);
    label.SetText(c.key);
    DrawAndSave(c.script);
    const Ink ink = InkOnScreen();
    EXPECT_GT(ink.count, 100);
    ExpectInside(ink, 300);
    Engine::Object::Destroy(label.GetGameObject());
    frames_.Run();
  }
}

}  // namespace
}  // namespace Halvorn
