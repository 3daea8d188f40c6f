// The window forms of the web-view ad classes, on the null device: the content creative drawn on
// the ad overlay reports shown, clicks and hidden through the ad side's receivers and listener;
// a rewarded ad earns its reward only when its video was watched to the end; creatives that
// cannot be drawn are reported failed.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/launch/DesktopWebViews.h"
#include "engine/render/PngFile.h"
#include "engine/resources/ImageData.h"
#include "engine/resources/Resources.h"
#include "tests/app/WebViewReportLog.h"
#include "tests/engine/ui/UiScene.h"
#include "tests/engine/video/VideoScene.h"
#include "tests/support/CaseNames.h"
#include "tests/support/TempFolder.h"

namespace {

using Halvorn::Testing::VideoScene;
using Halvorn::Testing::WebViewReportLog;
using Lines = std::vector<std::string>;

// Ties a UI scene, the video clip's scene, the web views under test and the report log together on
// one frame loop. Reports are only posted by the ad side, so a test sees them in log_.lines after
// a Deliver.
class DesktopWebViews : public testing::Test {
 protected:
  DesktopWebViews() { Engine::RegisterImageDataKind(); }
  ~DesktopWebViews() override { Engine::Resources::Reset(); }

  // Runs frames until `done` holds, delivering what was posted after each, as the message pump does.
  bool RunUntil(const std::function<bool()>& done) {
    // Delivery comes before the question, so `done` sees what the latest frame posted.
    return video_.RunUntil([&] {
      log_.Deliver();
      return done();
    });
  }
  // Compares whole lines, so "hidden false" does not end a wait for "hidden true". Lines stay in
  // the log, so a line heard earlier satisfies the wait at once.
  bool RunUntilHeard(const std::string& line) {
    return RunUntil([&] { return std::find(log_.lines.begin(), log_.lines.end(), line) != log_.lines.end(); });
  }
  std::string Picture() const {
    const std::string path = (folder_ / "banner.png").string();
    std::string error;
    // 64 bytes are 4 x 4 pixels of four channels, each channel 180.
    EXPECT_TRUE(Engine::WritePng(path, 4, 4, std::vector<std::uint8_t>(64, 180), error)) << error;
    return path;
  }
  void TapCreative() {
    // The ad's own rectangle carries the button that counts taps. It is pressed directly, without
    // going through input. A failed ASSERT leaves this helper only, not the test that called it.
    Engine::RectTransform* creative = views_.Overlay().FullScreenRect();
    ASSERT_NE(creative, nullptr);
    creative->GetGameObject().GetComponent<Engine::Button>()->Press();
  }
  void Close() {
    Engine::Button* close = views_.Overlay().CloseButton();
    ASSERT_NE(close, nullptr);
    close->Press();
  }

  // Declaration order matters: video_ is built from scene_'s scene list and device and runs frames
  // through it, so scene_ must be built first and destroyed last.
  Halvorn::Testing::UiScene scene_{360, 640};
  VideoScene video_{scene_.Frames().Scenes(), scene_.Device(), [this] { scene_.Run(); }};
  Halvorn::Testing::TempFolder folder_;
  App::DesktopWebViews views_;
  WebViewReportLog log_;
};

TEST_F(DesktopWebViews, ARewardedVideoWatchedToItsEndEarnsTheReward) {
  log_.ShowRewarded("r1", VideoScene::Clip().string());
  ASSERT_TRUE(RunUntilHeard("rewarded r1 shown true"));
  auto* player = Engine::Object::FindFirstObjectOfType<Engine::VideoPlayer>();
  ASSERT_NE(player, nullptr);
  // The player stops by itself at the end of the clip; nothing has closed the ad yet.
  ASSERT_TRUE(RunUntil([&] { return !player->IsPlaying(); }));
  // Two more frames and a delivery would bring out a hidden report sent at the clip's end. The ad
  // has to wait for the close button, and only then report the reward.
  scene_.Run(2);
  log_.Deliver();
  EXPECT_EQ(log_.lines, Lines{"rewarded r1 shown true"}) << "the last frame stays until closed";
  Close();
  ASSERT_TRUE(RunUntilHeard("rewarded r1 hidden true"));
  EXPECT_EQ(log_.lines, (Lines{"rewarded r1 shown true", "rewarded r1 hidden true"}));
  EXPECT_FALSE(views_.Overlay().IsFullScreenShown());
}

TEST_F(DesktopWebViews, ARewardedVideoClosedBeforeItsEndEarnsNothingAndTapsAreClicks) {
  log_.ShowRewarded("r1", VideoScene::Clip().string());
  ASSERT_TRUE(RunUntilHeard("rewarded r1 shown true"));
  // Tapped and closed while the clip is still playing. No frame is waited for in between, so the
  // final comparison also checks that the click is reported ahead of the hidden line.
  TapCreative();
  Close();
  ASSERT_TRUE(RunUntilHeard("rewarded r1 hidden false"));
  EXPECT_EQ(log_.lines, (Lines{"rewarded r1 shown true", "rewarded r1 click", "rewarded r1 hidden false"}));
}

TEST_F(DesktopWebViews, AnInterstitialReportsShownClickedAndHidden) {
  WebViewReportLog::ShowInterstitial("i1", VideoScene::Clip().string());
  // Delivers without running a frame: anything posted during the show call itself would appear in
  // the log here.
  log_.Deliver();
  EXPECT_TRUE(log_.lines.empty()) << "answered inside the call";
  ASSERT_TRUE(RunUntilHeard("OnAdShown i1"));
  TapCreative();
  Close();
  ASSERT_TRUE(RunUntilHeard("OnAdHidden i1"));
  EXPECT_EQ(log_.lines, (Lines{"OnAdShown i1", "OnAdClicked i1", "OnAdHidden i1"}));
}

TEST_F(DesktopWebViews, ABannerImageIsShownAndTapsAreClicks) {
  WebViewReportLog::ShowBanner("b1", Picture());
  ASSERT_TRUE(RunUntilHeard("OnBannerShown b1"));
  views_.Overlay().BannerRect()->GetGameObject().GetComponent<Engine::Button>()->Press();
  ASSERT_TRUE(RunUntilHeard("OnBannerClicked b1"));
  // Unloading both reports the banner and takes it off the overlay, which the last check reads.
  WebViewReportLog::CallBanner("UnloadBanner");
  ASSERT_TRUE(RunUntilHeard("OnBannerUnloaded b1"));
  EXPECT_FALSE(views_.Overlay().IsBannerShown());
}

// One creative that cannot be shown, with the single report line expected for it. `bytes` is the
// file's content, except that "clip" selects the test video itself, a playable file that is still
// no banner image.
struct BadCreative {
  std::string name;
  std::string format;  // "banner", "interstitial", "rewarded"
  std::string bytes;
  std::string expected;
};
std::string CaseName(const BadCreative& c) { return c.name; }
// GoogleTest finds this by its name and prints the case with it, in place of a dump of the
// struct's bytes.
void PrintTo(const BadCreative& c, std::ostream* os) { *os << c.name; }

class DesktopBadCreatives : public DesktopWebViews, public testing::WithParamInterface<BadCreative> {};

TEST_P(DesktopBadCreatives, AreReportedAsFailedShows) {
  const BadCreative& c = GetParam();
  const std::string path = c.bytes == "clip" ? VideoScene::Clip().string() : folder_.Write("bad", c.bytes).string();
  if (c.format == "banner") WebViewReportLog::ShowBanner("a1", path);
  if (c.format == "interstitial") WebViewReportLog::ShowInterstitial("a1", path);
  if (c.format == "rewarded") log_.ShowRewarded("a1", path);
  // Stops at the first report, whatever it says, so a wrong one fails in the comparison below and
  // not by running out of frames.
  ASSERT_TRUE(RunUntil([&] { return !log_.lines.empty(); }));
  // Three further frames give a second report, such as a hidden line after the failure, the time
  // to arrive; the log must still hold exactly one line.
  scene_.Run(3);
  log_.Deliver();
  EXPECT_EQ(log_.lines, Lines{c.expected});
  EXPECT_FALSE(views_.Overlay().IsBannerShown());
  EXPECT_FALSE(views_.Overlay().IsFullScreenShown());
}

// In the rewarded case the space before "cut" ends the last hex escape; without it the c would be
// read as one more hex digit.
INSTANTIATE_TEST_SUITE_P(
    Creatives, DesktopBadCreatives,
    testing::Values(BadCreative{"GarbageBanner", "banner", "<html></html>", "OnBannerFailedToShow a1"},
                    BadCreative{"VideoAsBanner", "banner", "clip", "OnBannerFailedToShow a1"},
                    BadCreative{"GarbageInterstitial", "interstitial", "GIF89a garbage", "OnAdFailedToShow a1"},
                    BadCreative{"GarbageRewarded", "rewarded", "\x1a\x45\xdf\xa3 cut", "rewarded a1 shown false"}),
    Halvorn::Testing::NameOfCase{});

}  // namespace
