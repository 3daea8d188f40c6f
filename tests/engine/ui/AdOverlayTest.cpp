// The ad overlay headless, on the null device: where the banner strip and the full-screen creative
// stand, what a tap, the close button and a video's end report, and that creatives which cannot be
// shown fail a frame later, never inside the call that showed them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/InputScript.h"
#include "engine/render/PngFile.h"
#include "engine/resources/ImageData.h"
#include "engine/resources/Resources.h"
#include "engine/ui/AdOverlay.h"
#include "tests/engine/ui/UiScene.h"
#include "tests/engine/video/VideoScene.h"
#include "tests/support/CaseNames.h"
#include "tests/support/TempFolder.h"

namespace {

using Engine::AdCreativeKind;
using Engine::AdOverlay;
using Halvorn::Testing::TempFolder;
using Halvorn::Testing::UiScene;
using Halvorn::Testing::VideoScene;

// What the overlay reported, in order.
struct Heard {
  std::vector<std::string> reports;
  std::string error;

  // The lambdas keep a pointer to this object, so it must stay in place while the overlay can
  // still report. They are matched to the handler struct by position: shown, failed, clicked,
  // closed, ended.
  Engine::AdSurfaceHandlers Handlers() {
    return {[this] { reports.push_back("shown"); },
            [this](const std::string& e) {
              reports.push_back("failed");
              error = e;
            },
            [this] { reports.push_back("clicked"); }, [this] { reports.push_back("closed"); },
            [this] { reports.push_back("ended"); }};
  }
};

class AdOverlayHeadless : public testing::Test {
 protected:
  // video_ receives a callback that runs the scene, so waiting on a video also moves the overlay's
  // frames along. The image kind is registered here, before a test can show a picture.
  AdOverlayHeadless() : video_(scene_.Frames().Scenes(), scene_.Device(), [this] { scene_.Run(); }) {
    Engine::RegisterImageDataKind();
  }
  // Resources is global, so what one test loaded is dropped before the next begins.
  ~AdOverlayHeadless() override { Engine::Resources::Reset(); }

  // A PNG of one colour.
  std::string Picture(int width = 32, int height = 5) {
    // The name is fixed, so a second call in the same test overwrites the first picture. The
    // default 32 by 5 has the same proportions as the 320 by 50 strip.
    const std::string path = (folder_ / "banner.png").string();
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width * height * 4), 200);
    std::string error;
    EXPECT_TRUE(Engine::WritePng(path, width, height, rgba, error)) << error;
    return path;
  }
  // A script line gives a frame, an action, a 0 and then x and y, with y counted from the bottom.
  // Frames are absolute and not relative to this call, so later scripts in a test need higher
  // numbers. A failed parse leaves only this helper, not the calling test.
  void Play(const std::string& lines, int frames) {
    std::string error;
    auto script = Engine::InputScript::Parse(lines, error);
    ASSERT_TRUE(script) << error;
    scene_.Frames().Loop().SetInputScript(*script);
    scene_.Run(frames);
  }
  bool RunUntil(const std::function<bool()>& done) { return video_.RunUntil(done); }

  static constexpr int kWidth = 360, kHeight = 640;
  // Must be declared before video_, whose constructor uses this scene's frames and device.
  UiScene scene_{kWidth, kHeight};
  VideoScene video_;
  TempFolder folder_;
};

TEST_F(AdOverlayHeadless, TheBannerIsAStripAtTheBottomCentreScaledByDensity) {
  // A dpi of 0 is treated as a factor of 1, the same as 160. At 320 the strip is 640 wide on a
  // screen of 360, so its left edge lies off the screen at (360 - 640) / 2 = -140.
  for (const float dpi : {0.0f, 160.0f, 320.0f}) {
    SCOPED_TRACE(dpi);
    Engine::Screen::SetDpi(dpi);
    const float density = dpi > 0 ? dpi / 160 : 1;
    AdOverlay overlay;
    Heard heard;
    overlay.ShowBanner(Picture(), heard.Handlers());
    EXPECT_TRUE(heard.reports.empty()) << "reported inside the call";
    // The report waits for a frame to run, so a caller never gets its handler called back while
    // still inside ShowBanner.
    scene_.Run();
    EXPECT_EQ(heard.reports, std::vector<std::string>{"shown"});
    ASSERT_TRUE(overlay.IsBannerShown());
    const auto corners = overlay.BannerRect()->WorldCorners();
    // Corner 0 is the lower left and corner 2 the upper right.
    EXPECT_FLOAT_EQ(corners[0].x, (kWidth - 320 * density) / 2);
    EXPECT_FLOAT_EQ(corners[0].y, 0);
    EXPECT_FLOAT_EQ(corners[2].x, (kWidth + 320 * density) / 2);
    EXPECT_FLOAT_EQ(corners[2].y, 50 * density);
  }
  // The dpi is global and would otherwise stay at 320 for the tests that follow.
  Engine::Screen::SetDpi(0);
}

TEST_F(AdOverlayHeadless, ATapOnTheBannerReportsAClickAndHidingEndsItsReports) {
  AdOverlay overlay;
  Heard heard;
  overlay.ShowBanner(Picture(), heard.Handlers());
  // The strip spans x from 20 to 340 and y from 0 to 50, so this tap is inside it and the later
  // one at x = 10 is not.
  Play("3 down 0 180 20\n4 up 0 180 20\n", 5);
  EXPECT_EQ(heard.reports, (std::vector<std::string>{"shown", "clicked"}));
  // A tap beside the strip is not the banner's.
  Play("7 down 0 10 20\n8 up 0 10 20\n", 4);
  EXPECT_EQ(heard.reports.size(), 2u);
  overlay.HideBanner();
  scene_.Run();
  EXPECT_FALSE(overlay.IsBannerShown());
  // The same spot as the first tap, so only the hiding can explain the silence.
  Play("12 down 0 180 20\n13 up 0 180 20\n", 4);
  EXPECT_EQ(heard.reports.size(), 2u) << "a hidden banner reports nothing";
}

TEST_F(AdOverlayHeadless, AReplacedCreativeReportsNothingMore) {
  AdOverlay overlay;
  Heard first, second;
  overlay.ShowBanner(Picture(), first.Handlers());
  // No frame has run yet, so the first banner's report is still pending and must be dropped, not
  // merely delivered late.
  overlay.ShowBanner(Picture(), second.Handlers());
  scene_.Run(2);
  EXPECT_TRUE(first.reports.empty());
  EXPECT_EQ(second.reports, std::vector<std::string>{"shown"});
}

struct BadCreative {
  std::string name;
  std::string bytes;  // empty: no file at all
  AdCreativeKind kind;
  bool banner;
};
std::string CaseName(const BadCreative& c) { return c.name; }
void PrintTo(const BadCreative& c, std::ostream* os) { *os << c.name; }

class AdOverlayBadCreative : public AdOverlayHeadless, public testing::WithParamInterface<BadCreative> {};

TEST_P(AdOverlayBadCreative, FailsAFrameLaterAndLeavesNothingOnShow) {
  const BadCreative& c = GetParam();
  // The missing file gets a path that is never written. The others share a neutral extension, so
  // the name gives no hint of the content.
  const std::string path =
      c.bytes.empty() ? (folder_ / "missing.png").string() : folder_.Write("creative.bin", c.bytes).string();
  AdOverlay overlay;
  Heard heard;
  if (c.banner)
    overlay.ShowBanner(path, heard.Handlers());
  else
    overlay.ShowFullScreen(path, c.kind, heard.Handlers());
  EXPECT_TRUE(heard.reports.empty()) << "reported inside the call";
  // Waits for the report instead of counting frames, because pictures and videos need not fail
  // after the same number.
  ASSERT_TRUE(RunUntil([&] { return !heard.reports.empty(); }));
  EXPECT_EQ(heard.reports, std::vector<std::string>{"failed"});
  // The message has to name the file, so a failure can be traced to its creative.
  EXPECT_NE(heard.error.find(path), std::string::npos) << heard.error;
  EXPECT_FALSE(overlay.IsBannerShown());
  EXPECT_FALSE(overlay.IsFullScreenShown());
  // A full-screen creative that fails must take its close button with it, or the player would be
  // left with a button over nothing.
  EXPECT_EQ(overlay.CloseButton(), nullptr);
}

// The broken full-screen image starts with a real PNG signature, so looking at the first bytes
// alone would accept it.
INSTANTIATE_TEST_SUITE_P(
    Creatives, AdOverlayBadCreative,
    testing::Values(BadCreative{"MissingBannerFile", "", AdCreativeKind::Image, true},
                    BadCreative{"GarbageBanner", "not a picture at all", AdCreativeKind::Image, true},
                    BadCreative{"GarbageFullScreenImage", "\x89PNG\r\n\x1a\n broken", AdCreativeKind::Image, false},
                    BadCreative{"GarbageVideo", "<html>not a video</html>", AdCreativeKind::Video, false},
                    BadCreative{"MissingVideo", "", AdCreativeKind::Video, false}),
    Halvorn::Testing::NameOfCase{});

TEST_F(AdOverlayHeadless, AFullScreenVideoIsShownThenEndsAndTheCloseButtonClosesIt) {
  AdOverlay overlay;
  Heard heard;
  overlay.ShowFullScreen(VideoScene::Clip().string(), AdCreativeKind::Video, heard.Handlers());
  EXPECT_TRUE(heard.reports.empty());
  // The clip's length decides when the second report comes, so the test waits for both.
  ASSERT_TRUE(RunUntil([&] { return heard.reports.size() >= 2; }));
  EXPECT_EQ(heard.reports, (std::vector<std::string>{"shown", "ended"}));
  ASSERT_TRUE(overlay.IsFullScreenShown()) << "the last frame stays until closed";
  const auto corners = overlay.FullScreenRect()->WorldCorners();
  EXPECT_FLOAT_EQ(corners[0].x, 0);
  EXPECT_FLOAT_EQ(corners[0].y, 0);
  EXPECT_FLOAT_EQ(corners[2].x, kWidth);
  EXPECT_FLOAT_EQ(corners[2].y, kHeight);

  // The close button, in the top right corner, above the creative: a tap on it closes, not clicks.
  Engine::Button* close = overlay.CloseButton();
  ASSERT_NE(close, nullptr);
  const auto button = static_cast<Engine::RectTransform&>(close->GetGameObject().GetTransform()).WorldCorners();
  EXPECT_FLOAT_EQ(button[2].x, kWidth - AdOverlay::kCloseButtonMargin);
  EXPECT_FLOAT_EQ(button[2].y, kHeight - AdOverlay::kCloseButtonMargin);
  // The centre of the button, cut to whole pixels for the script.
  const int x = static_cast<int>((button[0].x + button[2].x) / 2),
            y = static_cast<int>((button[0].y + button[2].y) / 2);
  // The wait for the video took an unknown number of frames, so the tap is placed relative to the
  // current one: down on the next frame, up on the one after, within the three that run.
  const std::int64_t frame = Engine::Time::FrameCount();
  Play(std::to_string(frame + 1) + " down 0 " + std::to_string(x) + " " + std::to_string(y) + "\n" +
           std::to_string(frame + 2) + " up 0 " + std::to_string(x) + " " + std::to_string(y) + "\n",
       3);
  // The tap adds closed and no clicked, so it did not also reach the creative under the button.
  EXPECT_EQ(heard.reports, (std::vector<std::string>{"shown", "ended", "closed"}));
  EXPECT_FALSE(overlay.IsFullScreenShown());
}

TEST_F(AdOverlayHeadless, ATapOnTheFullScreenCreativeClicksAndAHandlerMayShowAgain) {
  AdOverlay overlay;
  Heard heard;
  Engine::AdSurfaceHandlers handlers = heard.Handlers();
  int shows = 0;
  // A handler that shows the next creative at once, as a presenter moving on does.
  handlers.clicked = [&] {
    // The overlay is entered again while it is still delivering the click, so it must cope with
    // its banner changing during the callback.
    heard.reports.push_back("clicked");
    overlay.ShowBanner(Picture(), heard.Handlers());
  };
  // The full-screen creative's own shown goes to a counter, so the shown among the reports can
  // only come from the banner.
  handlers.shown = [&] { ++shows; };
  overlay.ShowFullScreen(Picture(), AdCreativeKind::Image, handlers);
  const std::int64_t frame = Engine::Time::FrameCount();
  // Pressing two frames on leaves one frame for the creative to appear first. The point lies above
  // the banner strip and well away from the close button.
  Play(std::to_string(frame + 2) + " down 0 100 300\n" + std::to_string(frame + 3) + " up 0 100 300\n", 5);
  EXPECT_EQ(shows, 1);
  EXPECT_EQ(heard.reports, (std::vector<std::string>{"clicked", "shown"}));
  EXPECT_TRUE(overlay.IsBannerShown());
  // A click does not close the creative, so both surfaces are on show at the end.
  EXPECT_TRUE(overlay.IsFullScreenShown());
}

}  // namespace
