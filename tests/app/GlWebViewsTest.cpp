// The window forms of the web-view ads drawn by the GL device, read back and saved as PNGs: what
// a person sees of a full-screen video ad and its close button, of the banner strip, and what a
// click on the close button reports.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/launch/DesktopWebViews.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/render/PngFile.h"
#include "engine/resources/ImageData.h"
#include "engine/resources/Resources.h"
#include "engine/ui/UiSystem.h"
#include "tests/app/WebViewReportLog.h"
#include "tests/engine/render/GlScene.h"
#include "tests/engine/video/VideoScene.h"
#include "tests/support/TempFolder.h"

namespace {

using Halvorn::Testing::GlSceneTest;
using Halvorn::Testing::Near;
using Halvorn::Testing::Pixel;
using Halvorn::Testing::VideoScene;
using Halvorn::Testing::WebViewReportLog;
using Lines = std::vector<std::string>;

constexpr int kWidth = 360, kHeight = 640;

// The scene's helpers are held by pointer because they need the GL scene, which is ready only
// after the base SetUp.
class GlWebViews : public GlSceneTest {
 protected:
  GlWebViews() : GlSceneTest(kWidth, kHeight) {}
  void SetUp() override {
    GlSceneTest::SetUp();
    // A skip in the base SetUp returns from that function only, so it has to be asked for here.
    // The pointers then stay null, and resetting them in TearDown does nothing.
    if (IsSkipped()) return;
    Engine::RegisterImageDataKind();
    ui_ = std::make_unique<Engine::UiSystem>(Scene().Frames().Scenes(), &Scene().Render());
    video_ = std::make_unique<VideoScene>(Scene().Frames().Scenes(), Device(), [this] { Scene().Run(); });
    // The camera clears to black, the colour the tests expect wherever no ad is drawn.
    Scene().AddCamera("Eye", {0, 0, -10}, 0, {0, 0, 0, 1});
    views_ = std::make_unique<App::DesktopWebViews>();
  }
  void TearDown() override {
    // Taken down in the reverse of the order they were built, and before the base class ends the
    // scene they use.
    views_.reset();
    video_.reset();
    ui_.reset();
    Engine::Input::Reset();
    Engine::Resources::Reset();
    GlSceneTest::TearDown();
  }

  bool RunUntilHeard(const std::string& line) {
    return video_->RunUntil([&] {
      log_.Deliver();
      return std::find(log_.lines.begin(), log_.lines.end(), line) != log_.lines.end();
    });
  }
  // Dereferences without a check, so call it only once a video ad has been reported shown.
  Engine::VideoPlayer& Player() { return *Engine::Object::FindFirstObjectOfType<Engine::VideoPlayer>(); }
  // A tap at the close button's centre, in the next two frames.
  void TapClose() {
    // Corners 0 and 2 lie diagonally opposite, so their mean is the centre. A button spanning
    // 304..352 by 584..632 gives 328, 608.
    const auto corners =
        static_cast<Engine::RectTransform&>(views_->Overlay().CloseButton()->GetGameObject().GetTransform())
            .WorldCorners();
    const int x = static_cast<int>((corners[0].x + corners[2].x) / 2);
    const int y = static_cast<int>((corners[0].y + corners[2].y) / 2);
    const std::string at = " 0 " + std::to_string(x) + " " + std::to_string(y) + "\n";
    const std::int64_t frame = Engine::Time::FrameCount();
    std::string error;
    // Script frames are absolute, hence the offset from the current count: at frame 40 the text is
    // "41 down 0 328 608" and "42 up 0 328 608". A frame already past would not serve.
    auto script = Engine::InputScript::Parse(
        std::to_string(frame + 1) + " down" + at + std::to_string(frame + 2) + " up" + at, error);
    ASSERT_TRUE(script) << error;
    Scene().Frames().Loop().SetInputScript(*script);
  }
  // The tolerance of 14 leaves room for the colour shifts of video coding.
  static bool IsClipRed(const Pixel& p) { return Near(p, 200, 40, 40, 14); }

  std::unique_ptr<Engine::UiSystem> ui_;
  std::unique_ptr<VideoScene> video_;
  std::unique_ptr<App::DesktopWebViews> views_;
  WebViewReportLog log_;
  Halvorn::Testing::TempFolder folder_;
};

TEST_F(GlWebViews, ARewardedVideoCoversTheWindowAndItsCloseButtonClosesItUnrewarded) {
  log_.ShowRewarded("r1", VideoScene::Clip().string());
  ASSERT_TRUE(RunUntilHeard("rewarded r1 shown true"));
  // Pixels are read only after the player has reached frame 1, so that a decoded picture is on
  // show.
  ASSERT_TRUE(video_->RunUntil([&] { return Player().Frame() >= 1; }));
  Draw();
  // The clip's first colour from corner to corner, but under the close button.
  for (const auto& [x, y] : {std::pair{3, 3}, {kWidth - 4, 3}, {3, kHeight - 4}, {kWidth / 2, kHeight / 2}, {60, 580}})
    EXPECT_TRUE(IsClipRed(At(x, y))) << x << "," << y << " " << At(x, y);
  // The close button: a light square 48 wide, 8 in from the top right corner, crossed in dark ink.
  const int left = kWidth - 8 - 48, bottom = kHeight - 8 - 48;
  // The button covers 48 x 48 = 2304 pixels. More than 1152 must be light, and more than 96 dark,
  // an average of over two for each row. Pixels between the two limits, such as blended edges,
  // count as neither.
  int light = 0, dark = 0;
  for (int y = bottom; y < bottom + 48; ++y)
    for (int x = left; x < left + 48; ++x) {
      const Pixel p = At(x, y);
      if (p.r > 200 && p.g > 200 && p.b > 200) ++light;
      if (p.r < 60 && p.g < 60 && p.b < 60) ++dark;
    }
  EXPECT_GT(light, 48 * 48 / 2) << "no light button face";
  EXPECT_GT(dark, 48 * 2) << "no cross on the button";
  EXPECT_TRUE(Near(At(left + 24, bottom + 24), 31, 31, 31, 12))
      << "the cross meets in the middle " << At(left + 24, bottom + 24);
  // Four pixels left of the button, at 300, 608, the video must show again, so the button is no
  // wider than stated.
  EXPECT_TRUE(IsClipRed(At(left - 4, bottom + 24))) << At(left - 4, bottom + 24);

  // Goes through scripted input, unlike a direct press, so it also checks that the button can be
  // hit where it is drawn.
  TapClose();
  ASSERT_TRUE(RunUntilHeard("rewarded r1 hidden false"));
  EXPECT_EQ(log_.lines, (Lines{"rewarded r1 shown true", "rewarded r1 hidden false"}));
  Draw();
  EXPECT_TRUE(Near(At(kWidth / 2, kHeight / 2), 0, 0, 0)) << "the ad is gone " << At(kWidth / 2, kHeight / 2);
}

TEST_F(GlWebViews, ARewardedVideoWatchedToItsEndIsClosedRewarded) {
  log_.ShowRewarded("r1", VideoScene::Clip().string());
  ASSERT_TRUE(RunUntilHeard("rewarded r1 shown true"));
  // Waiting for the clip to finish is what turns the later report from "hidden false" into "hidden
  // true".
  ASSERT_TRUE(video_->RunUntil([&] { return !Player().IsPlaying(); }));
  Draw();
  // The clip ends on its second colour, which stays on show.
  EXPECT_TRUE(Near(At(kWidth / 2, kHeight / 2), 40, 60, 220, 14)) << At(kWidth / 2, kHeight / 2);
  TapClose();
  ASSERT_TRUE(RunUntilHeard("rewarded r1 hidden true"));
  EXPECT_EQ(log_.lines, (Lines{"rewarded r1 shown true", "rewarded r1 hidden true"}));
}

TEST_F(GlWebViews, ABannerIsA320By50StripAtTheBottomCentre) {
  const std::string path = (folder_ / "banner.png").string();
  // 64 x 10 has the same proportions as the 320 x 50 strip, five times larger each way, so the
  // image can fill it undistorted.
  std::vector<std::uint8_t> green(64 * 10 * 4);
  // Sets green and alpha in each four-byte pixel and leaves red and blue at 0, which makes opaque
  // green.
  for (std::size_t i = 0; i < green.size(); i += 4) green[i + 1] = green[i + 3] = 255;
  std::string error;
  ASSERT_TRUE(Engine::WritePng(path, 64, 10, green, error)) << error;
  WebViewReportLog::ShowBanner("b1", path);
  ASSERT_TRUE(RunUntilHeard("OnBannerShown b1"));
  Draw();
  // The strip spans 20..340 by 0..50.
  for (const auto& [x, y] : {std::pair{22, 2}, {337, 2}, {22, 47}, {337, 47}, {180, 25}})
    EXPECT_TRUE(Near(At(x, y), 0, 255, 0)) << x << "," << y << " " << At(x, y);
  // The strip starts at (360 - 320) / 2 = 20. These points lie three pixels beyond its left, right
  // and top edges, and at the window's centre.
  for (const auto& [x, y] : {std::pair{17, 25}, {343, 25}, {180, 53}, {180, 320}})
    EXPECT_TRUE(Near(At(x, y), 0, 0, 0)) << x << "," << y << " " << At(x, y);
}

}  // namespace
