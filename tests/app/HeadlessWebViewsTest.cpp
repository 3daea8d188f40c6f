// The headless forms of the web-view ad classes: shows are answered at the next frame, never
// inside the call; full-screen ads hide, rewarded, after their time of unscaled time; banners
// replaced under a new identifier are reported replaced and unloaded; shows that cannot be used
// are reported failed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/launch/HeadlessWebViews.h"
#include "tests/app/WebViewReportLog.h"
#include "tests/support/CaseNames.h"
#include "tests/support/HeadlessFrames.h"
#include "tests/support/TempFolder.h"

namespace {

using Halvorn::Testing::WebViewReportLog;
using Lines = std::vector<std::string>;

class HeadlessWebViews : public testing::Test {
 protected:
  // Runs frames, delivering what was posted after each, as the message pump does.
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) {
      frames_.Run();
      log_.Deliver();
    }
  }

  Halvorn::Testing::HeadlessFrames frames_{0.25};
  Halvorn::Testing::TempFolder folder_;
  const std::string creative_ = folder_.Write("creative.bin", "bytes").string();
  App::HeadlessWebViews views_{frames_.Scenes()};
  WebViewReportLog log_;
};

TEST_F(HeadlessWebViews, ABannerIsShownAtTheNextFrameAndReplacedBannersAreUnloaded) {
  WebViewReportLog::ShowBanner("b1", creative_);
  log_.Deliver();
  EXPECT_TRUE(log_.lines.empty()) << "answered inside the call";
  Run(2);
  EXPECT_EQ(log_.lines, Lines{"OnBannerShown b1"});
  Run(20);
  EXPECT_EQ(log_.lines.size(), 1u) << "a banner stays until it is unloaded";

  // Hidden and shown again under its identifier, it is the same banner.
  WebViewReportLog::CallBanner("HideBanner");
  WebViewReportLog::ShowBanner("b1", creative_);
  Run(2);
  WebViewReportLog::ShowBanner("b2", creative_);
  Run(2);
  WebViewReportLog::CallBanner("UnloadBanner");
  Run(1);
  EXPECT_EQ(log_.lines, (Lines{"OnBannerShown b1", "OnBannerShown b1", "OnBannerOverriden b1", "OnBannerUnloaded b1",
                               "OnBannerShown b2", "OnBannerUnloaded b2"}));
}

TEST_F(HeadlessWebViews, FullScreenAdsHideRewardedAfterTwoSecondsOfUnscaledTime) {
  Engine::Time::SetTimeScale(0);  // a paused game does not stop the ad's time
  WebViewReportLog::ShowInterstitial("i1", creative_);
  log_.ShowRewarded("r1", creative_);  // takes the interstitial's place
  Run(2);
  EXPECT_EQ(log_.lines, (Lines{"OnAdHidden i1", "rewarded r1 shown true"}));
  Run(6);
  EXPECT_EQ(log_.lines.size(), 2u) << "hidden before its time";
  Run(3);
  EXPECT_EQ(log_.lines, (Lines{"OnAdHidden i1", "rewarded r1 shown true", "rewarded r1 hidden true"}));
  Engine::Time::SetTimeScale(1);
}

struct BadShow {
  std::string name;
  std::string content;  // the content description
  std::string expected;
};
std::string CaseName(const BadShow& c) { return c.name; }
void PrintTo(const BadShow& c, std::ostream* os) { *os << c.name; }

class HeadlessBadShows : public HeadlessWebViews, public testing::WithParamInterface<BadShow> {};

TEST_P(HeadlessBadShows, AreReportedFailed) {
  namespace W = Halvorn::CrossPromo::WebView;
  Engine::NativeClasses::CallStatic(W::InterstitialClass, W::ShowInterstitialMethod,
                                    {std::string("i1"), std::string("/cache/host.html"), GetParam().content});
  Run(2);
  EXPECT_EQ(log_.lines, Lines{GetParam().expected});
  Run(12);
  EXPECT_EQ(log_.lines.size(), 1u) << "a failed show hides nothing";
}

INSTANTIATE_TEST_SUITE_P(Shows, HeadlessBadShows,
                         testing::Values(BadShow{"NotJson", "not json", "OnAdFailedToShow i1"},
                                         BadShow{"NoContentKey", R"({"other":"x"})", "OnAdFailedToShow i1"},
                                         BadShow{"NoSuchFile", R"({"$asset_path_0$":"/no/such/creative.mp4"})",
                                                 "OnAdFailedToShow i1"}),
                         Halvorn::Testing::NameOfCase{});

}  // namespace
