#pragma once
// A GL render scene on a real window, drawn without anti-aliasing (so edges are crisp to count)
// at the top quality level otherwise (SDL's off-screen driver when there is no display), with
// the frame read back and saved as a PNG under the tests' output folder. Skips, saying why, only
// when no GL context starts. What happens while the window exists is left out of the leak check:
// the GL drivers keep allocations they never free.

#include <SDL.h>
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/SdlWindow.h"
#include "engine/render/GlRenderDevice.h"
#include "engine/render/PngFile.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Texture2D.h"
#include "tests/engine/render/RenderScene.h"

namespace Halvorn::Testing {

struct Pixel {
  int r, g, b, a;
};

class GlSceneTest : public ::testing::Test {
 protected:
  static constexpr int kSize = 64;

  explicit GlSceneTest(int width = kSize, int height = kSize) : width_(width), height_(height) {}

  void SetUp() override {
    Engine::QualitySettings::Reset();
    Engine::QualitySettings::Set(0, true);   // its anti-aliasing (none) applied,
    Engine::QualitySettings::Set(2, false);  // the rest of the top level
#if defined(__SANITIZE_ADDRESS__)
    __lsan_disable();
#endif
    if (!std::getenv("DISPLAY")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    Engine::WindowSettings settings;
    settings.width = width_;
    settings.height = height_;
    settings.vsync = false;
    std::string error;
    window_ = Engine::SdlWindow::Create(settings, error);
    if (!window_) GTEST_SKIP() << "no GL context here: " << error;
    device_ = Engine::GlRenderDevice::Create(error);
    ASSERT_NE(device_, nullptr) << error;
    scene_ = std::make_unique<RenderScene>(*device_);
  }

  void TearDown() override {
    scene_.reset();
    device_.reset();
    window_.reset();
    Engine::QualitySettings::Reset();
#if defined(__SANITIZE_ADDRESS__)
    __lsan_enable();
#endif
  }

  RenderScene& Scene() { return *scene_; }
  Engine::GlRenderDevice& Device() { return *device_; }

  // Runs frames and reads the last one back, saving it as <suite>.<test>.png (then -2, -3, ...).
  void Draw(int frames = 1) {
    Scene().Run(frames);
    ASSERT_TRUE(window_->ReadPixels(pixels_));
    ++draws_;
    Save(pixels_, window_->DrawableWidth(), window_->DrawableHeight(), draws_ > 1 ? "-" + std::to_string(draws_) : "");
  }

  void Save(const std::vector<std::uint8_t>& rgba, int width, int height, const std::string& suffix) const {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    std::filesystem::create_directories("render-output");
    std::string name = std::string(info->test_suite_name()) + "." + info->name() + suffix + ".png";
    for (char& c : name)
      if (c == '/') c = '_';
    std::string error;
    EXPECT_TRUE(Engine::WritePng("render-output/" + name, width, height, rgba, error)) << error;
  }

  // A pixel of the last frame; y counts from the bottom, as screen points do.
  Pixel At(int x, int y) const { return At(pixels_, window_->DrawableWidth(), window_->DrawableHeight(), x, y); }
  static Pixel At(const std::vector<std::uint8_t>& rgba, int width, int height, int x, int y) {
    const std::size_t i =
        (static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
  }

 private:
  int width_, height_;
  std::unique_ptr<Engine::SdlWindow> window_;
  std::unique_ptr<Engine::GlRenderDevice> device_;
  std::unique_ptr<RenderScene> scene_;
  std::vector<std::uint8_t> pixels_;
  int draws_ = 0;
};

// Stripes four texels wide, black then white, across sixteen texels, sampled without blending.
inline std::shared_ptr<Engine::Texture2D> Stripes() {
  auto stripes = std::make_shared<Engine::Texture2D>(16, 1, false, "stripes");
  stripes->SetFilterMode(Engine::FilterMode::Point);
  for (int x = 0; x < 16; ++x) {
    const float v = (x / 4) % 2 == 0 ? 0.0f : 1.0f;
    stripes->SetPixel(x, 0, {v, v, v, 1});
  }
  stripes->Apply();
  return stripes;
}

inline bool Near(const Pixel& p, int r, int g, int b, int tolerance = 8) {
  return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance;
}

inline std::ostream& operator<<(std::ostream& os, const Pixel& p) {
  return os << "(" << p.r << "," << p.g << "," << p.b << "," << p.a << ")";
}

}  // namespace Halvorn::Testing
