// Banner, interstitial and rewarded ads through the started service, over scripted web-view
// classes: what each show sends the native side, how its reports (posted, as native code sends
// them) reach the ads and their events, one impression per ad, the disposed ads' refusals, and
// what the controllers' tables keep.

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "framework/crosspromo/ads/Banner.h"
#include "framework/crosspromo/ads/Interstitial.h"
#include "framework/crosspromo/ads/Rewarded.h"
#include "framework/crosspromo/controllers/BannerController.h"
#include "framework/crosspromo/controllers/InterstitialController.h"
#include "framework/crosspromo/controllers/RewardedController.h"
#include "framework/crosspromo/webview/WebViewContent.h"
#include "tests/framework/crosspromo/CrossPromoFixture.h"
#include "tests/support/CaseNames.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/ScriptedWebViews.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ThrowingExceptions.h"

namespace Halvorn::Testing {
namespace {

namespace W = CrossPromo::WebView;
using CrossPromo::Banner;
using CrossPromo::IAd;
using CrossPromo::Interstitial;
using CrossPromo::Rewarded;
using Severity = FilteredLogger::Severity;
using Lines = std::vector<std::string>;

// The scripted views play the native side in both directions: they record the calls an ad makes,
// and their report functions send events back. Tests therefore check an ad from its outgoing
// calls, its events and the impression requests that reach the server.
class WebViewAdsTest : public CrossPromoTest {
 protected:
  // The format's one entry, both creatives served and downloaded.
  void MakeReady(AdUnit format) {
    // The creatives and the impression answer are in place before the service starts, so that no
    // download or tracking request can come too early for them.
    ServeCreative("a.mp4");
    ServeCreative("host.html");
    server_.Serve("impression-a", "ok", "text/plain");
    ASSERT_TRUE(Start());
    Feed(format, {Entry("a", "a.mp4", "host.html")});
    // Feeding an entry does not make an ad available at once; its files must be downloaded first,
    // so frames are run until the service reports one.
    ASSERT_TRUE(RunUntil([&] { return Service()->IsAdAvailable(format); }));
  }
  template <class T>
  std::shared_ptr<T> Get(AdUnit format) {
    // GetAd() returns the general ad type. The cast gives null both when there is no ad and when
    // the ad has another format, and the expectation catches either.
    auto ad = std::dynamic_pointer_cast<T>(Service()->GetAd(format));
    EXPECT_NE(ad, nullptr);
    return ad;
  }
  void Record(IAd& ad) {
    // The events share one recorder, so Seen() shows their order relative to each other and not
    // just how often each was raised.
    events_.Record(ad.Shown, "Shown");
    events_.Record(ad.Hidden, "Hidden");
    events_.Record(ad.ShowFailed, "ShowFailed");
    events_.Record(ad.Clicked, "Clicked");
  }
  template <class TController>
  std::shared_ptr<TController> ControllerOf(AdUnit format) {
    return std::dynamic_pointer_cast<TController>(Controller(format));
  }
  int Impressions() const { return Requests("impression-a"); }

  ScriptedWebViews views_;
  EventRecorder events_;
};

TEST_F(WebViewAdsTest, ABannerShowSendsItsIdentifierHostPageAndContent) {
  MakeReady(AdUnit::Banner);
  auto banner = Get<Banner>(AdUnit::Banner);
  banner->Show();
  const auto calls = views_.Banner().Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].method, "ShowBanner");
  ASSERT_EQ(calls[0].values.size(), 3u);
  const std::string id = *calls[0].values[0].If<std::string>();
  // The identifier has the form of a random version 4 UUID: the third group starts with 4 and the
  // fourth with 8, 9, a or b.
  EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
      << id;
  EXPECT_EQ(*calls[0].values[1].If<std::string>(), banner->LocalHostAssetUrl());
  EXPECT_EQ(*calls[0].values[2].If<std::string>(), W::ContentJson(banner->LocalContentAssetUrl()));
  EXPECT_FALSE(banner->LocalHostAssetUrl().empty());
  EXPECT_TRUE(Logged(Severity::Info, "[CP] Show banner with id " + id + ".\nHost asset " + banner->LocalHostAssetUrl() +
                                         "\nContents:" + W::ContentJson(banner->LocalContentAssetUrl())));
  EXPECT_NE(Get<Banner>(AdUnit::Banner)->Identifier(), id) << "every ad gets a new identifier";
}

TEST_F(WebViewAdsTest, TwoShownReportsGiveOneImpressionAndTwoShownEvents) {
  MakeReady(AdUnit::Banner);
  auto banner = Get<Banner>(AdUnit::Banner);
  Record(*banner);
  banner->Show();
  ScriptedWebViews::BannerReport(W::OnBannerShown, banner->Identifier());
  ScriptedWebViews::BannerReport(W::OnBannerShown, banner->Identifier());
  EXPECT_TRUE(events_.Seen().empty()) << "reports arrive at the next delivery";
  // Waiting for at least one impression, not exactly one, leaves the strict count to the check
  // after the extra frames.
  ASSERT_TRUE(RunUntil([&] { return events_.Count("Shown") == 2 && Impressions() >= 1; }));
  // A second impression request would arrive late and unnoticed, so twenty more frames give it the
  // chance to show up before the count is compared with 1.
  RunFrames(20);
  EXPECT_EQ(Impressions(), 1);
  EXPECT_TRUE(Logged(Severity::Info, "[CP] Managed - OnBannerShown `" + banner->Identifier() + "`"));
  // A failed show reports no impression.
  ScriptedWebViews::BannerReport(W::OnBannerFailedToShow, banner->Identifier());
  ASSERT_TRUE(RunUntil([&] { return events_.Saw("ShowFailed"); }));
  EXPECT_EQ(events_.Seen(), (Lines{"Shown", "Shown", "ShowFailed"}));
}

TEST_F(WebViewAdsTest, AHiddenBannerShowsAgainAndADestroyedOneRefuses) {
  MakeReady(AdUnit::Banner);
  auto banner = Get<Banner>(AdUnit::Banner);
  Record(*banner);
  banner->Show();
  banner->Hide();
  // The caller's Hide() raises Hidden at once; no frame has run and no native report was sent.
  EXPECT_EQ(events_.Seen(), Lines{"Hidden"});
  banner->Show();
  // Hide() keeps a banner usable, so the second Show() reaches the view. Destroy() is final and
  // sends the unload call.
  banner->Destroy();
  Lines methods;
  for (const auto& call : views_.Banner().Calls()) methods.push_back(call.method);
  EXPECT_EQ(methods, (Lines{"ShowBanner", "HideBanner", "ShowBanner", "UnloadBanner"}));
  {
    ThrowingExceptions throwing;
    EXPECT_THROW(banner->Show(), std::logic_error);
  }
  EXPECT_EQ(views_.Banner().Calls().size(), 4u) << "a refused show calls nothing";
  // Forgotten once the native side reports it unloaded.
  const auto controller = ControllerOf<CrossPromo::BannerController>(AdUnit::Banner);
  // Destroying the banner does not remove it from the controller's table, because the unloaded
  // report still has to find it by its identifier.
  EXPECT_EQ(controller->FindAd(banner->Identifier()), banner);
  ScriptedWebViews::BannerReport(W::OnBannerUnloaded, banner->Identifier());
  ASSERT_TRUE(RunUntil([&] { return controller->FindAd(banner->Identifier()) == nullptr; }));
}

TEST_F(WebViewAdsTest, AReplacedBannerIsDisposedAndForgottenAtItsUnloadedReport) {
  MakeReady(AdUnit::Banner);
  const auto controller = ControllerOf<CrossPromo::BannerController>(AdUnit::Banner);
  auto first = Get<Banner>(AdUnit::Banner);
  first->Show();
  ScriptedWebViews::BannerReport(W::OnBannerOverriden, first->Identifier());
  // The report that another banner took its place is enough to dispose of this one; the caller
  // never called Destroy().
  ASSERT_TRUE(RunUntil([&] { return first->IsDestroyed(); }));
  EXPECT_TRUE(Logged(Severity::Warning, "[CP] You've shown another banner w/o properly destroying previous banner."));
  EXPECT_EQ(controller->FindAd(first->Identifier()), first) << "kept until unloaded";
  ScriptedWebViews::BannerReport(W::OnBannerUnloaded, first->Identifier());
  ASSERT_TRUE(RunUntil([&] { return controller->FindAd(first->Identifier()) == nullptr; }));
  // Reports for banners never handed out are ignored, without a word.
  const std::size_t warnings = log_.Messages(Severity::Warning).size();
  ScriptedWebViews::BannerReport(W::OnBannerShown, "no-such-banner");
  ScriptedWebViews::BannerReport(W::OnBannerClicked, "no-such-banner");
  // Nothing observable is expected from these reports, so there is no condition to wait for; a few
  // frames are run to have them delivered.
  RunFrames(4);
  // The replaced banner has already logged a warning, so the number before and after is compared
  // instead of expecting none.
  EXPECT_EQ(log_.Messages(Severity::Warning).size(), warnings);
  EXPECT_EQ(Impressions(), 0);
}

TEST_F(WebViewAdsTest, AdsNeverShownLeaveTheirTableWhenDisposed) {
  MakeReady(AdUnit::Interstitial);
  const auto controller = ControllerOf<CrossPromo::InterstitialController>(AdUnit::Interstitial);
  // Each pass takes a new interstitial and drops it unshown. No native report will ever come for
  // such an ad, so disposing of it must clear its table entry directly, or the table would grow
  // with every unused ad. Hide() on an unshown one has the same effect.
  for (int i = 0; i < 5; ++i) Get<Interstitial>(AdUnit::Interstitial)->Destroy();
  Get<Interstitial>(AdUnit::Interstitial)->Hide();
  EXPECT_EQ(controller->LiveAdCount(), 0u);
  // A shown one stays until its hidden report, however the caller disposed of it.
  auto shown = Get<Interstitial>(AdUnit::Interstitial);
  shown->Show();
  shown->Destroy();
  // This entry has to survive Destroy(), since the native side still owes a hidden report for an
  // ad it was asked to show.
  EXPECT_EQ(controller->LiveAdCount(), 1u);
  ScriptedWebViews::InterstitialReport(W::OnAdHidden, shown->Identifier());
  ASSERT_TRUE(RunUntil([&] { return controller->LiveAdCount() == 0; }));
}

TEST_F(WebViewAdsTest, AnInterstitialHiddenByTheNativeSideLeavesAndLaterReportsAreWarnedAbout) {
  MakeReady(AdUnit::Interstitial);
  auto ad = Get<Interstitial>(AdUnit::Interstitial);
  Record(*ad);
  ad->Show();
  ASSERT_EQ(views_.LastInterstitialId(), ad->Identifier());
  ScriptedWebViews::InterstitialReport(W::OnAdShown, ad->Identifier());
  ScriptedWebViews::InterstitialReport(W::OnAdHidden, ad->Identifier());
  ASSERT_TRUE(RunUntil([&] { return events_.Saw("Hidden"); }));
  EXPECT_EQ(events_.Seen(), (Lines{"Shown", "Hidden"}));
  // For an interstitial, being hidden is the end: the native report disposes of the ad without any
  // call from the test.
  EXPECT_TRUE(ad->IsDestroyed());
  ScriptedWebViews::InterstitialReport(W::OnAdHidden, ad->Identifier());
  ScriptedWebViews::InterstitialReport(W::OnAdShown, ad->Identifier());
  // The late shown report was sent last and is the one logged as 'executed'. Once its warning is
  // there, the one for the earlier hidden report can be checked without another wait.
  ASSERT_TRUE(RunUntil([&] {
    return Logged(Severity::Warning, "Received an 'executed' event for interstitial which is no longer available.");
  }));
  EXPECT_TRUE(Logged(Severity::Warning, "Received a 'hidden' event for interstitial which is no longer available."));
}

struct ShownData {
  std::string name;
  std::string data;
  bool success;
};
std::string CaseName(const ShownData& c) { return c.name; }
// GoogleTest finds this overload by the argument's namespace and prints the case's name in failure
// messages instead of the bytes of the struct.
void PrintTo(const ShownData& c, std::ostream* os) { *os << c.name; }

// The parameter comes in through WithParamInterface because the fixture is already a test class;
// TestWithParam would bring in ::testing::Test a second time.
class ShownDataTest : public WebViewAdsTest, public ::testing::WithParamInterface<ShownData> {};

TEST_P(ShownDataTest, CountsAsSuccessOnlyForTrueInAnyCase) {
  MakeReady(AdUnit::Rewarded);
  auto ad = Get<Rewarded>(AdUnit::Rewarded);
  Record(*ad);
  ad->Show();
  ASSERT_TRUE(views_.RewardedReport(ad->Identifier(), "shown", GetParam().data));
  // Waiting for any event, not for the expected one, makes a wrong outcome fail in the comparison
  // below instead of running into the wait's limit.
  ASSERT_TRUE(RunUntil([&] { return !events_.Seen().empty(); }));
  EXPECT_EQ(events_.Seen(), Lines{GetParam().success ? "Shown" : "ShowFailed"});
}

// The data is trimmed and compared without regard to case, so " true\t" is a success. Anything
// else, such as "yes" or an empty string, turns the shown report into ShowFailed.
INSTANTIATE_TEST_SUITE_P(Data, ShownDataTest,
                         ::testing::Values(ShownData{"UpperCaseTrue", "TRUE", true},
                                           ShownData{"PaddedTrue", " true\t", true},
                                           ShownData{"PaddedFalse", " false ", false}, ShownData{"Yes", "yes", false},
                                           ShownData{"Empty", "", false}),
                         NameOfCase{});

TEST_F(WebViewAdsTest, EventNamesAreExactAndUnknownOnesAreLoggedAsErrors) {
  MakeReady(AdUnit::Rewarded);
  auto ad = Get<Rewarded>(AdUnit::Rewarded);
  Record(*ad);
  ad->Show();
  // Case matters in event names, unlike in the data of a shown report. The unknown name is logged
  // together with the identifier and data, and no event is raised.
  ASSERT_TRUE(views_.RewardedReport(ad->Identifier(), "Click", "x"));
  const std::string error =
      "[CP] Unrecognized ad event Click for rewarded with id " + ad->Identifier() + " and data: x";
  ASSERT_TRUE(RunUntil([&] { return Logged(Severity::Error, error); }));
  EXPECT_TRUE(events_.Seen().empty());
}

TEST_F(WebViewAdsTest, ARewardEarnedOnAWorkerThreadIsGrantedOnTheMainThreadAndKept) {
  MakeReady(AdUnit::Rewarded);
  auto ad = Get<Rewarded>(AdUnit::Rewarded);
  Record(*ad);
  events_.Record(ad->HiddenWithResult, "HiddenWithResult");
  ad->Show();
  // The last argument sends the report from a worker thread. The empty event list right after it
  // shows that the worker raised nothing itself; the events wait for the main thread's next
  // delivery.
  ASSERT_TRUE(views_.RewardedReport(ad->Identifier(), "hidden", "TRUE", true));
  EXPECT_TRUE(events_.Seen().empty()) << "handled on the worker";
  ASSERT_TRUE(RunUntil([&] { return events_.Saw("Hidden"); }));
  // HiddenWithResult comes before Hidden and carries the reward, so a listener knows the result by
  // the time the general event arrives.
  EXPECT_EQ(events_.Seen(), (Lines{"HiddenWithResult true", "Hidden"}));
  EXPECT_TRUE(ad->GrantReward());
  EXPECT_EQ(ControllerOf<CrossPromo::RewardedController>(AdUnit::Rewarded)->LiveAdCount(), 0u);
  // The ad has already been hidden by the report, so this call neither resets the reward nor
  // raises the two events again.
  ad->Hide();
  EXPECT_TRUE(ad->GrantReward()) << "a later hide takes nothing back";
  EXPECT_EQ(events_.Seen().size(), 2u);
}

TEST_F(WebViewAdsTest, TheCallersHideGrantsNothingAndTheNativeReportThenChangesNothing) {
  MakeReady(AdUnit::Rewarded);
  auto ad = Get<Rewarded>(AdUnit::Rewarded);
  Record(*ad);
  events_.Record(ad->HiddenWithResult, "HiddenWithResult");
  ad->Show();
  // Hiding from the caller's side counts as leaving early: both events are raised immediately,
  // with false as the result.
  ad->Hide();
  EXPECT_EQ(events_.Seen(), (Lines{"HiddenWithResult false", "Hidden"}));
  // The native report still matters for cleanup, as it takes the ad out of the table. Its "true"
  // comes after the result was announced as false and must not turn it into a reward.
  ASSERT_TRUE(views_.RewardedReport(ad->Identifier(), "hidden", "true"));
  ASSERT_TRUE(
      RunUntil([&] { return ControllerOf<CrossPromo::RewardedController>(AdUnit::Rewarded)->LiveAdCount() == 0; }));
  EXPECT_FALSE(ad->GrantReward());
  EXPECT_EQ(events_.Seen().size(), 2u);
}

TEST_F(WebViewAdsTest, ReportsBeforeTheControllersStartOrAfterTheyStopAreLoggedAndDropped) {
  // The handlers are static and look up the running controller themselves. Before a start there is
  // none, so the report ends in an error line instead of a call.
  CrossPromo::RewardedController::HandleAdEvent("r1", "shown", "true");
  EXPECT_TRUE(Logged(Severity::Error, "[CP] Rewarded event received, but the controller is not set!"));
  CrossPromo::BannerController::HandleAdEvent("b1", "shown", "true");
  EXPECT_TRUE(Logged(Severity::Error, "[CP] Banner event received, but the controller is not set!"));
  MakeReady(AdUnit::Interstitial);
  // Stopping the service withdraws the controllers again, so a report that native code sends late
  // meets the same refusal as one sent too early.
  Stop();
  CrossPromo::InterstitialController::HandleAdEvent("i1", "hidden", "");
  EXPECT_TRUE(Logged(Severity::Error, "[CP] Interstitial event received, but the controller is not set!"));
}

}  // namespace
}  // namespace Halvorn::Testing
