// The cross-promotion service as the ad mechanisms and the game's square view use it: whether an
// ad of a unit is ready, a new ad object per request, and each ad's operations and events, over
// scripted native web views, creatives from a local server and the real video player.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/render/NullRenderDevice.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/GameObject.h"
#include "engine/video/FfmpegVideoReader.h"
#include "engine/video/VideoPlayer.h"
#include "engine/video/VideoSystem.h"
#include "framework/core/Core.h"
#include "framework/crosspromo/ads/AdUnitText.h"
#include "framework/crosspromo/ads/Banner.h"
#include "framework/crosspromo/ads/EmbeddedSquare.h"
#include "framework/crosspromo/ads/Interstitial.h"
#include "framework/crosspromo/ads/Rewarded.h"
#include "framework/crosspromo/service/CrossPromoService.h"
#include "framework/crosspromo/waterfall/WaterfallEntry.h"
#include "framework/crosspromo/webview/WebViewNames.h"
#include "tests/engine/video/TestVideos.h"
#include "tests/framework/assets/AssetsServer.h"
#include "tests/publisher/contracts/FrameworkContractFixture.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/ScriptedWebViews.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ThrowingExceptions.h"

namespace Tarnwick::HyperCasual::Testing {
namespace {

namespace W = Halvorn::CrossPromo::WebView;
using Halvorn::CrossPromo::AdUnit;
using Halvorn::CrossPromo::CrossPromoService;
using Halvorn::CrossPromo::EmbeddedSquare;
using Halvorn::CrossPromo::IAd;
using Halvorn::CrossPromo::WaterfallEntry;
using Halvorn::Testing::ScriptedWebViews;
using Strings = std::vector<std::string>;

// Rows that check every unit loop over this list, so a new unit is covered only once it is added
// here.
constexpr AdUnit kUnits[] = {AdUnit::EmbeddedSquare, AdUnit::Banner, AdUnit::Interstitial, AdUnit::Rewarded};

// A short clip the video player can play.
const std::string& Clip() {
  // The video is written once per process and then kept in memory, so later tests pay nothing for
  // it and do not depend on the folder, which lives only as long as this lambda.
  static const std::string clip = [] {
    Halvorn::Testing::TempFolder folder;
    Halvorn::Testing::WriteTestVideo(folder / "clip.mkv", Halvorn::Testing::TestVideo{32, 32, 10, 0.5});
    // Opened in binary mode so that the bytes are read unchanged. The stream is declared after the
    // folder and is therefore closed before the folder goes.
    std::ifstream in(folder / "clip.mkv", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  return clip;
}

// An ad travels from an entry on the scripted source, through the service's queue, to an object
// the row holds. The constructor puts the files on the local server, Entry points at them,
// MakeReady hands the entry over and waits, and ReadyAd fetches the ad and records its events.
// From there a row plays the native side itself by sending reports, and checks events, native
// calls and server requests.
class CrossPromoServiceContract : public FrameworkContractTest,
                                  public ::testing::WithParamInterface<ContractRow<CrossPromoServiceContract>> {
 public:
  CrossPromoServiceContract() {
    // The reader factory is static state of the player, so the destructor clears it again and the
    // next test starts without one.
    Engine::RegisterFfmpegVideoReader();
    server_.Serve("a.mkv", Clip(), "video/x-matroska");
    server_.Serve("host.html", "<html>host</html>", "text/html");
    // The two tracking addresses are served like files, so a report from an ad gets a proper
    // answer and can be counted.
    server_.Serve("impression-a", "ok", "text/plain");
    server_.Serve("click-a", "ok", "text/plain");
  }
  ~CrossPromoServiceContract() override { Engine::VideoPlayer::SetReaderFactory({}); }

  // Looked up anew on each call, so it is empty before the start and after a stop, and does not
  // keep the service alive between calls.
  static std::shared_ptr<CrossPromoService> Service() { return Core::GetService<CrossPromoService>(); }
  // A failed ASSERT leaves only this function. The calling row goes on, so the message here is the
  // first place to look when later lines fail too.
  void StartNow() { ASSERT_TRUE(Start()) << "the framework did not start"; }

  // The backend's one entry for the unit's default placement, with its creatives on the server.
  WaterfallEntry Entry(AdUnit unit) const {
    WaterfallEntry entry;
    entry.internalId = "a";
    entry.displayName = "App a";
    entry.targetPlacement = "default";
    entry.creationId = "creation-a";
    entry.impressionUrl = server_.FileUrl("impression-a");
    entry.clickUrl = server_.FileUrl("click-a");
    entry.mediaType = "video";
    entry.contentAssetsUrl[WaterfallEntry::ContentKey] = server_.FileUrl("a.mkv");
    // The square plays on a game object and gets no host page; the other three units show their
    // creative in a native web view and get one.
    if (unit != AdUnit::EmbeddedSquare) entry.hostAssetUrl = server_.FileUrl("host.html");
    return entry;
  }
  // Hands the unit its entry as the backend would and waits until the ad is ready.
  void MakeReady(AdUnit unit) {
    // The framework must be started first, since the wait below uses the service without checking
    // for null. Only this unit's controller gets the entry, so the other units stay as they were.
    ScriptedWaterfallsSource::controllers(unit)->SetWaterfallsData({Entry(unit)});
    ASSERT_TRUE(RunUntil([&] { return Service()->IsAdAvailable(unit); }))
        << Halvorn::CrossPromo::AdUnitText(unit) << " never got ready";
  }
  template <class T>
  std::shared_ptr<T> ReadyAd(AdUnit unit) {
    MakeReady(unit);
    // The cast gives null if the service made an ad of another kind. That is reported here without
    // ending the row, so each caller checks the result before using it.
    auto ad = std::dynamic_pointer_cast<T>(Service()->GetAd(unit));
    EXPECT_NE(ad, nullptr) << Halvorn::CrossPromo::AdUnitText(unit);
    // Connected before the row can call Show, so no event is missed.
    if (ad) Record(*ad);
    return ad;
  }
  // All ads of a test write into one recorder without naming themselves. A row with two ads tells
  // them apart only by the order of the events.
  void Record(IAd& ad) {
    events_.Record(ad.Shown, "Shown");
    events_.Record(ad.ShowFailed, "ShowFailed");
    events_.Record(ad.Hidden, "Hidden");
    events_.Record(ad.Clicked, "Clicked");
  }
  // Counted at the server, so it shows the requests that were really sent and not what the ad
  // believes it sent.
  int Impressions() const { return server_.FileRequests("impression-a"); }
  static Strings Methods(Halvorn::Testing::ScriptedNativeClass& views) {
    Strings methods;
    // The arguments are dropped: rows compare which native methods were called and in what order.
    for (const auto& call : views.Calls()) methods.push_back(call.method);
    return methods;
  }

  // Members are destroyed in reverse order: first the recorder, then the scripted views, and the
  // server last.
  Halvorn::Testing::AssetsServer server_;
  ScriptedWebViews views_;
  Halvorn::Testing::EventRecorder events_;
};

// The rows go from the service's own answers to banner, interstitial and rewarded ads, and end
// with the square, which needs a render device and a video system as well.
const std::vector<ContractRow<CrossPromoServiceContract>> kCrossPromoRows = {
    {"IsAdAvailableIsTrueOnceTheUnitsCreativeIsOnTheDevice",
     [](CrossPromoServiceContract& t) {
       t.StartNow();
       // Nothing has handed over an entry yet, so a start alone makes no unit ready.
       for (const AdUnit unit : kUnits)
         EXPECT_FALSE(t.Service()->IsAdAvailable(unit)) << Halvorn::CrossPromo::AdUnitText(unit);
       t.MakeReady(AdUnit::Interstitial);
       EXPECT_TRUE(t.Service()->IsAdAvailable(AdUnit::Interstitial));
       EXPECT_FALSE(t.Service()->IsAdAvailable(AdUnit::Rewarded)) << "each unit has its own queue";
     }},
    {"GetAdGivesNothingWhileNothingIsReady",
     [](CrossPromoServiceContract& t) {
       t.StartNow();
       // An empty pointer is the ordinary answer here and not an error, so callers must check for
       // it.
       for (const AdUnit unit : kUnits)
         EXPECT_EQ(t.Service()->GetAd(unit), nullptr) << Halvorn::CrossPromo::AdUnitText(unit);
     }},
    {"GetAdGivesANewAdObjectOfTheUnitsKindOnEachRequest",
     [](CrossPromoServiceContract& t) {
       t.StartNow();
       for (const AdUnit unit : kUnits) t.MakeReady(unit);
       const auto square = t.Service()->GetAd(AdUnit::EmbeddedSquare);
       const auto rewarded = t.Service()->GetAd(AdUnit::Rewarded);
       EXPECT_NE(std::dynamic_pointer_cast<EmbeddedSquare>(square), nullptr);
       EXPECT_NE(std::dynamic_pointer_cast<Halvorn::CrossPromo::Rewarded>(rewarded), nullptr);
       EXPECT_NE(std::dynamic_pointer_cast<Halvorn::CrossPromo::Banner>(t.Service()->GetAd(AdUnit::Banner)), nullptr);
       EXPECT_NE(std::dynamic_pointer_cast<Halvorn::CrossPromo::Interstitial>(t.Service()->GetAd(AdUnit::Interstitial)),
                 nullptr);
       // The first rewarded ad is still held, so its address cannot be reused and a different
       // pointer means a new object. The unit got only one entry, so fetching an ad does not use
       // the entry up.
       EXPECT_NE(t.Service()->GetAd(AdUnit::Rewarded), rewarded) << "a new object for every request";
     }},
    {"AStoppedServiceHasNoAdAvailable",
     [](CrossPromoServiceContract& t) {
       t.StartNow();
       t.MakeReady(AdUnit::Interstitial);
       // Holding the service keeps the object alive past the stop, as a caller with a stored
       // pointer would. It must then answer false and null instead of offering its old ad.
       const auto kept = t.Service();
       t.Stop();
       EXPECT_EQ(CrossPromoServiceContract::Service(), nullptr);
       EXPECT_FALSE(kept->IsAdAvailable(AdUnit::Interstitial));
       EXPECT_EQ(kept->GetAd(AdUnit::Interstitial), nullptr);
     }},
    {"BannerShowsHidesAndIsDestroyedWithItsNativeView",
     [](CrossPromoServiceContract& t) {
       t.StartNow();
       const auto banner = t.ReadyAd<Halvorn::CrossPromo::Banner>(AdUnit::Banner);
       ASSERT_NE(banner, nullptr);
       banner->Show();
       // The scripted view reports nothing by itself, so the row sends the report, addressed by
       // the ad's identifier. Sending it twice stands for a banner that is shown again.
       ScriptedWebViews::BannerReport(W::OnBannerShown, banner->Identifier());
       ScriptedWebViews::BannerReport(W::OnBannerShown, banner->Identifier());
       ASSERT_TRUE(t.RunUntil([&] { return t.events_.Count("Shown") == 2 && t.Impressions() == 1; }));
       // A second impression would arrive late, as a request to the server. These extra frames
       // give it time before the count is checked.
       t.frames_.Run(10);
       EXPECT_EQ(t.Impressions(), 1) << "one impression, however often it is shown";
       banner->Hide();
       // No frame runs between Hide and this check, so Hidden is raised within the call.
       EXPECT_EQ(t.events_.Seen(), (Strings{"Shown", "Shown", "Hidden"}));
       banner->Destroy();
       // Two shown reports came back, yet the native view was asked to show only once. Destroy
       // adds the unload.
       EXPECT_EQ(CrossPromoServiceContract::Methods(t.views_.Banner()),
                 (Strings{"ShowBanner", "HideBanner", "UnloadBanner"}));
       // A destroyed ad is refused through the exception switch and shows nothing.
       Halvorn::Testing::ThrowingExceptions throwing;
       EXPECT_THROW(banner->Show(), std::logic_error);
       // The count is still three, so the refusal happens before anything reaches the native view.
       EXPECT_EQ(t.views_.Banner().Calls().size(), 3u);
     }},
    {"InterstitialHideRaisesHiddenAndSpendsTheAd",
     [](CrossPromoServiceContract& t) {
       t.StartNow();
       const auto ad = t.ReadyAd<Halvorn::CrossPromo::Interstitial>(AdUnit::Interstitial);
       ASSERT_NE(ad, nullptr);
       ad->Show();
       ScriptedWebViews::InterstitialReport(W::OnAdShown, ad->Identifier());
       ASSERT_TRUE(t.RunUntil([&] { return t.events_.Saw("Shown"); }));
       ad->Hide();
       EXPECT_EQ(t.events_.Seen(), (Strings{"Shown", "Hidden"}));
       // Taken after Hide, so that calls made by hiding are included and only the refused Show
       // could raise the number.
       const std::size_t calls = t.views_.Interstitial().Calls().size();
       Halvorn::Testing::ThrowingExceptions throwing;
       try {
         ad->Show();
         ADD_FAILURE() << "a spent ad was shown";
       } catch (const std::exception& error) {
         EXPECT_STREQ(error.what(), IAd::DisposedError);
       }
       EXPECT_EQ(t.views_.Interstitial().Calls().size(), calls) << "and nothing is shown";
     }},
    {"ShowFailedAndClickedFollowTheNativeReports",
     [](CrossPromoServiceContract& t) {
       t.StartNow();
       const auto ad = t.ReadyAd<Halvorn::CrossPromo::Interstitial>(AdUnit::Interstitial);
       ASSERT_NE(ad, nullptr);
       ad->Show();
       ScriptedWebViews::InterstitialReport(W::OnAdShown, ad->Identifier());
       ScriptedWebViews::InterstitialReport(W::OnAdClicked, ad->Identifier());
       // Both reports were sent before a frame ran. Waiting for the later event is enough, and the
       // final list confirms that Shown came first.
       ASSERT_TRUE(t.RunUntil([&] { return t.events_.Saw("Clicked"); }));
       // The second ad records into the same list, so the expected events hold Shown and Clicked
       // from the first ad and ShowFailed from this one.
       const auto failing = t.ReadyAd<Halvorn::CrossPromo::Interstitial>(AdUnit::Interstitial);
       ASSERT_NE(failing, nullptr);
       failing->Show();
       ScriptedWebViews::InterstitialReport(W::OnAdFailedToShow, failing->Identifier());
       ASSERT_TRUE(t.RunUntil([&] { return t.events_.Saw("ShowFailed"); }));
       EXPECT_EQ(t.events_.Seen(), (Strings{"Shown", "Clicked", "ShowFailed"}));
     }},
    {"RewardedGrantRewardIsSetBeforeHidden",
     [](CrossPromoServiceContract& t) {
       t.StartNow();
       const auto ad = t.ReadyAd<Halvorn::CrossPromo::Rewarded>(AdUnit::Rewarded);
       ASSERT_NE(ad, nullptr);
       // An optional tells "Hidden never came" apart from "Hidden came without a reward", which a
       // plain bool would mix up.
       std::optional<bool> grantedAtHidden;
       // The reward is read inside the handler, because that is where a game decides whether to
       // pay it out. A value set only after the event would be read as false.
       const Engine::ScopedConnection hidden = ad->Hidden.Connect([&] { grantedAtHidden = ad->GrantReward(); });
       ad->Show();
       ASSERT_TRUE(t.views_.RewardedReport(ad->Identifier(), W::ShownEvent, "true"));
       ASSERT_TRUE(t.views_.RewardedReport(ad->Identifier(), W::HiddenEvent, "true"));
       ASSERT_TRUE(t.RunUntil([&] { return grantedAtHidden.has_value(); }));
       EXPECT_EQ(grantedAtHidden, true);
       EXPECT_EQ(t.events_.Seen(), (Strings{"Shown", "Hidden"}));
     }},
    {"EmbeddedSquarePlaysOnItsHostReportsOneImpressionAndCleansUpWhenHidden",
     [](CrossPromoServiceContract& t) {
       // The video system takes the device, so the device is declared first and outlives it.
       Engine::NullRenderDevice device(64, 64);
       Engine::VideoSystem video(t.frames_.Scenes(), device);
       Engine::GameObject& host = Engine::GameObject::Create("Square Host");
       const auto texture = std::make_shared<Engine::RenderTexture>(32, 32, 0);
       t.StartNow();
       const auto square = t.ReadyAd<EmbeddedSquare>(AdUnit::EmbeddedSquare);
       ASSERT_NE(square, nullptr);
       {
         // A missing argument is a programming error.
         Halvorn::Testing::ThrowingExceptions throwing;
         // The guard ends with this block, so only these two calls can throw. The same square is
         // shown successfully further down, so a refused call does not spend it.
         EXPECT_ANY_THROW(square->Show(nullptr, &host, [](EmbeddedSquare&) {}));
         EXPECT_ANY_THROW(square->Show(texture, nullptr, [](EmbeddedSquare&) {}));
         EXPECT_TRUE(t.events_.Seen().empty());
       }
       // Once a creative ends the square hides, so the test sees one show and one impression.
       square->SetAutoDisplayNextCreation(false);
       square->SetLoopCreationInManualMode(false);
       Strings handed;
       t.log_.Clear();
       // The callback notes which square it was given and whether Hidden had been raised by then,
       // which fixes the order of the two notices.
       square->Show(texture, &host, [&](EmbeddedSquare& hiding) {
         handed.push_back(&hiding == square.get() ? "this square" : "another square");
         handed.push_back(t.events_.Saw("Hidden") ? "after Hidden" : "before Hidden");
       });
       ASSERT_TRUE(t.RunUntil([&] { return t.events_.Saw("Shown"); }));
       EXPECT_NE(host.GetComponent<Engine::VideoPlayer>(), nullptr) << "the player is on the host";
       EXPECT_TRUE(t.Logged(Severity::Info, "[CP] Show embedded square with promoted app id a."));
       // The impression is a request to the server and may come some frames after Shown, so it is
       // waited for separately.
       ASSERT_TRUE(t.RunUntil([&] { return t.Impressions() == 1; }));
       t.frames_.Run(5);
       EXPECT_EQ(t.Impressions(), 1) << "one impression for the show";
       // A click moves on to the unit's next creative, as configured by default.
       square->Click();
       EXPECT_TRUE(t.events_.Saw("Clicked"));
       t.frames_.Run(3);
       // The click and the frames after it may already have ended the square. It is hidden by hand
       // only if it still lives, and both ways must lead to Hidden.
       if (!square->IsDestroyed()) square->Hide();
       ASSERT_TRUE(t.RunUntil([&] { return t.events_.Saw("Hidden"); }));
       // Two entries mean that the callback ran exactly once. It ran before Hidden, so the host's
       // owner is told first.
       EXPECT_EQ(handed, (Strings{"this square", "before Hidden"}));
       EXPECT_TRUE(square->IsDestroyed());
       // The player is checked only after further frames, because its removal from the host need
       // not be complete when Hidden is raised.
       t.frames_.Run(2);
       EXPECT_EQ(host.GetComponent<Engine::VideoPlayer>(), nullptr) << "the player is removed";
       // A hidden square shows no more.
       t.events_.Clear();
       // No throwing guard is active here, so the refusal reaches the caller as a ShowFailed
       // event. The list was cleared just before and holds nothing else.
       square->Show(texture, &host, [](EmbeddedSquare&) {});
       EXPECT_EQ(t.events_.Seen(), Strings{"ShowFailed"});
       Engine::Object::Destroy(&host);
     }},
    {"EmbeddedSquareShownFromAnotherThreadShowsOnTheMainThread",
     [](CrossPromoServiceContract& t) {
       Engine::NullRenderDevice device(64, 64);
       Engine::VideoSystem video(t.frames_.Scenes(), device);
       Engine::GameObject& host = Engine::GameObject::Create("Square Host");
       const auto texture = std::make_shared<Engine::RenderTexture>(32, 32, 0);
       t.StartNow();
       const auto square = t.ReadyAd<EmbeddedSquare>(AdUnit::EmbeddedSquare);
       ASSERT_NE(square, nullptr);
       // Taken outside the handler, where the thread is known to be the one that runs the frames.
       const std::thread::id mainThread = std::this_thread::get_id();
       std::optional<bool> shownOnMain;
       const Engine::ScopedConnection shown =
           square->Shown.Connect([&] { shownOnMain = std::this_thread::get_id() == mainThread; });
       // The join blocks the main thread, so Show must return without waiting for it; a Show that
       // waited would hang here. The work it leaves behind is done by the frames that run
       // afterwards.
       std::thread([&] { square->Show(texture, &host, [](EmbeddedSquare&) {}); }).join();
       ASSERT_TRUE(t.RunUntil([&] { return shownOnMain.has_value(); }));
       EXPECT_EQ(shownOnMain, true);
       EXPECT_NE(host.GetComponent<Engine::VideoPlayer>(), nullptr);
       // The square is hidden before its host is destroyed, while the player is still a component
       // of that host.
       square->Hide();
       Engine::Object::Destroy(&host);
     }},
};

TEST_P(CrossPromoServiceContract, Operation) { GetParam().walk(*this); }

// Each row starts its own framework, server and views, so a single one can be run alone.
INSTANTIATE_TEST_SUITE_P(Operations, CrossPromoServiceContract, ::testing::ValuesIn(kCrossPromoRows),
                         Halvorn::Testing::NameOfCase{});

}  // namespace
}  // namespace Tarnwick::HyperCasual::Testing
