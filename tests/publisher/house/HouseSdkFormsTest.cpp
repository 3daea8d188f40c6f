// The desktop forms of the MoPub and IronSource SDKs and of the native Huawei Ads class, over the
// house network with a scripted presenter: what they share (loads with the network's fill, shows
// to their close or reward, a placement's cap, answers never inside a call, the house impression
// record), then what each adds, and the MoPub provider taking its desktop form from the platform
// and tracking a house impression for real, and the Huawei ads service over the desktop class.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/native/NativeMessageRouter.h"
#include "engine/native/NativeReceiver.h"
#include "publisher/ads/MediationSdks.h"
#include "publisher/ads/huawei/HuaweiAdsService.h"
#include "publisher/ads/mopub/MoPubProvider.h"
#include "publisher/desktop/DesktopHuaweiAds.h"
#include "publisher/desktop/DesktopIronSourceSdk.h"
#include "publisher/desktop/DesktopMoPubSdk.h"
#include "publisher/devid/DEVID.h"
#include "publisher/house/HeadlessHouseAdPresenter.h"
#include "publisher/native/AttributionNative.h"
#include "publisher/native/HuaweiAdsNative.h"
#include "tests/publisher/ads/AdsFixture.h"
#include "tests/support/ScriptedHouseAdPresenter.h"
#include "tests/support/ScriptedPublisherNatives.h"

namespace Tarnwick::HyperCasual::Testing {
namespace {

using Desktop::DesktopHuaweiAds;
using Desktop::DesktopIronSourceSdk;
using Desktop::DesktopMoPubSdk;
using House::HouseAdFormat;
using House::HouseAdManifest;
using House::HouseAdNetwork;
using House::HouseAdSettings;
using Lines = std::vector<std::string>;

// Runs the same ad scenarios through three desktop SDK forms, each backed by a house network built
// in memory. A Form subclass hides one SDK: it turns common calls into that SDK's own and writes
// the SDK's events into seen as common words, so one expected list serves all three. The test
// plays the screen through the scripted presenter. Answers arrive only as frames run, and Huawei's
// also need the native messages delivered, which is why the tests advance with Frames or
// RunUntilSeen. The last tests put the provider and the service on top.
House::HouseCreative Creative(const char* name, HouseAdFormat format, double revenue) {
  House::HouseCreative creative;
  creative.name = name;
  creative.format = format;
  creative.revenue = revenue;
  return creative;
}

// One creative for each format makes the expected names certain: an interstitial is Garage however
// often one loads. Only the placement "capped" has a limit, of one show; "level_end" has none.
HouseAdManifest Manifest() {
  HouseAdManifest manifest;
  manifest.creatives = {Creative("Garage", HouseAdFormat::Interstitial, 0.004),
                        Creative("Coins", HouseAdFormat::Rewarded, 0.012),
                        Creative("Roads", HouseAdFormat::Banner, 0.0003)};
  manifest.placementCaps = {{"capped", 1}};
  return manifest;
}

std::string Impression(const std::string& network, const std::string& format, const std::string& creative,
                       double revenue) {
  // A stream prints 0.004 as "0.004", without the trailing zeros of std::to_string. The
  // impressions seen and those expected both pass through here, so they are formatted alike.
  std::ostringstream out;
  out << "impression " << network << ' ' << format << ' ' << creative << ' ' << revenue;
  return out.str();
}

// One SDK form as the tests drive it, its answers in common words: "loaded", "load failed",
// "shown", "clicked", "reward", "closed", "show failed", each with the format, and the
// impressions it reports. The placement is the game's placement where the SDK takes one, the ad
// unit otherwise.
class Form {
 public:
  // Forms are owned and destroyed through pointers to this base.
  virtual ~Form() = default;
  virtual const char* Name() const = 0;
  // False for a form without impression events, so that the shared tests leave the impression line
  // out of what they expect.
  virtual bool ReportsImpressions() const { return true; }
  virtual void Start() {}
  virtual void Load(HouseAdFormat format) = 0;
  virtual bool Ready(HouseAdFormat format) = 0;
  virtual void Show(HouseAdFormat format) = 0;

  // To be changed before Start: the Huawei form hands it over there as its ad ids, while the
  // others pass it with later calls.
  std::string placement = "level_end";
  Lines seen;
  // The handlers capture the form, so their connections are kept in it and end with it.
  Engine::ConnectionGroup connections;
};

// Word("loaded", HouseAdFormat::Banner) gives "loaded banner". FormatName needs no qualifier, as
// it is found through the argument's namespace.
std::string Word(const char* word, HouseAdFormat format) {
  return std::string(word) + " " + std::string(FormatName(format));
}

class MoPubForm final : public Form {
 public:
  explicit MoPubForm(House::HouseAdClient::NetworkFactory factory) : sdk(std::make_shared<DesktopMoPubSdk>(factory)) {
    // Takes events of differing signatures: the handler accepts whatever arguments they carry and
    // drops them, keeping just the word and the format.
    const auto on = [this](auto& event, const char* word, HouseAdFormat format) {
      connections += event.Connect([this, word, format](auto&&...) { seen.push_back(Word(word, format)); });
    };
    on(sdk->InterstitialLoaded, "loaded", HouseAdFormat::Interstitial);
    // One event for both failures: a show's while one is on its way.
    connections += sdk->InterstitialFailed.Connect([this](const std::string&, const std::string&) {
      // Show raises the flag before it calls the SDK. After a load without fill this writes "load
      // failed interstitial", and after the show that follows it, "show failed interstitial".
      seen.push_back(Word(showing ? "show failed" : "load failed", HouseAdFormat::Interstitial));
      showing = false;
    });
    on(sdk->InterstitialShown, "shown", HouseAdFormat::Interstitial);
    on(sdk->InterstitialClicked, "clicked", HouseAdFormat::Interstitial);
    on(sdk->InterstitialDismissed, "closed", HouseAdFormat::Interstitial);
    on(sdk->RewardedVideoLoaded, "loaded", HouseAdFormat::Rewarded);
    on(sdk->RewardedVideoFailed, "load failed", HouseAdFormat::Rewarded);
    on(sdk->RewardedVideoShown, "shown", HouseAdFormat::Rewarded);
    on(sdk->RewardedVideoReceivedReward, "reward", HouseAdFormat::Rewarded);
    on(sdk->RewardedVideoClosed, "closed", HouseAdFormat::Rewarded);
    on(sdk->RewardedVideoFailedToPlay, "show failed", HouseAdFormat::Rewarded);
    on(sdk->AdLoaded, "loaded", HouseAdFormat::Banner);
    on(sdk->AdFailed, "load failed", HouseAdFormat::Banner);
    on(sdk->AdClicked, "clicked", HouseAdFormat::Banner);
    connections += sdk->ImpressionTracked.Connect([this](const std::string& unit, const MoPub::Impression& i) {
      // This SDK knows ads by their unit, and the form uses the placement as the unit, so both ids
      // have to come back as the placement.
      EXPECT_EQ(unit, placement);
      EXPECT_EQ(i.adUnitId, placement);
      EXPECT_EQ(i.currency, "USD");
      // An absent revenue turns into -1, which matches none of the expected lines.
      seen.push_back(Impression(i.networkName, i.adUnitFormat, i.adUnitName, i.publisherRevenue.value_or(-1)));
    });
  }
  const char* Name() const override { return "MoPub"; }
  void Start() override {
    sdk->InitializeSdk({});
    EXPECT_FALSE(sdk->IsSdkInitialized()) << "initialized in a later frame";
  }
  void Load(HouseAdFormat format) override {
    if (format == HouseAdFormat::Interstitial) sdk->RequestInterstitialAd(placement, "");
    if (format == HouseAdFormat::Rewarded) sdk->RequestRewardedVideo(placement, "", "", 99999, 99999, "");
    if (format == HouseAdFormat::Banner) sdk->RequestBanner(placement, MoPub::AdPosition::BottomCenter, {}, "");
  }
  // Meant for the full-screen formats; any format but the interstitial is answered for the
  // rewarded video.
  bool Ready(HouseAdFormat format) override {
    return format == HouseAdFormat::Interstitial ? sdk->IsInterstitialReady(placement)
                                                 : sdk->HasRewardedVideo(placement);
  }
  void Show(HouseAdFormat format) override {
    // Set before the call, so that it already holds whenever the failure arrives. A banner has no
    // show call here, as it goes up by itself once loaded.
    showing = format == HouseAdFormat::Interstitial;
    if (format == HouseAdFormat::Interstitial) sdk->ShowInterstitialAd(placement);
    if (format == HouseAdFormat::Rewarded) sdk->ShowRewardedVideo(placement);
  }

  std::shared_ptr<DesktopMoPubSdk> sdk;
  bool showing = false;
};

class IronSourceForm final : public Form {
 public:
  explicit IronSourceForm(House::HouseAdClient::NetworkFactory factory)
      : sdk(std::make_shared<DesktopIronSourceSdk>(factory)) {
    const auto on = [this](auto& event, const char* word, HouseAdFormat format) {
      connections += event.Connect([this, word, format](auto&&...) { seen.push_back(Word(word, format)); });
    };
    on(sdk->InterstitialAdReady, "loaded", HouseAdFormat::Interstitial);
    on(sdk->InterstitialAdLoadFailed, "load failed", HouseAdFormat::Interstitial);
    on(sdk->InterstitialAdOpened, "shown", HouseAdFormat::Interstitial);
    on(sdk->InterstitialAdClicked, "clicked", HouseAdFormat::Interstitial);
    on(sdk->InterstitialAdClosed, "closed", HouseAdFormat::Interstitial);
    on(sdk->InterstitialAdShowFailed, "show failed", HouseAdFormat::Interstitial);
    on(sdk->RewardedVideoAdOpened, "shown", HouseAdFormat::Rewarded);
    on(sdk->RewardedVideoAdClosed, "closed", HouseAdFormat::Rewarded);
    on(sdk->RewardedVideoAdShowFailed, "show failed", HouseAdFormat::Rewarded);
    on(sdk->BannerAdLoaded, "loaded", HouseAdFormat::Banner);
    on(sdk->BannerAdLoadFailed, "load failed", HouseAdFormat::Banner);
    on(sdk->BannerAdClicked, "clicked", HouseAdFormat::Banner);
    connections += sdk->RewardedVideoAvailabilityChanged.Connect([this](bool available) {
      // Availability also changes to false, which is no answer in the common words and is left
      // out. No event for a failed rewarded load is recorded in this form.
      if (available) seen.push_back(Word("loaded", HouseAdFormat::Rewarded));
    });
    connections += sdk->RewardedVideoAdRewarded.Connect([this](const IronSource::Placement& p) {
      // The placement given to the show has to come back with the reward.
      EXPECT_EQ(p.placementName, placement);
      seen.push_back(Word("reward", HouseAdFormat::Rewarded));
    });
    connections += sdk->ImpressionSucceeded.Connect([this](const IronSource::ImpressionData& i) {
      seen.push_back(Impression(i.adNetwork, i.adUnit, i.instanceName, i.revenue.value_or(-1)));
    });
  }
  const char* Name() const override { return "IronSource"; }
  // Rewarded videos load by themselves from the start on.
  void Start() override { sdk->Init("app-key"); }
  // Does nothing for a rewarded video, which the SDK loads by itself after Init. The placement
  // plays no part in loading; it is given with the show.
  void Load(HouseAdFormat format) override {
    if (format == HouseAdFormat::Interstitial) sdk->LoadInterstitial();
    if (format == HouseAdFormat::Banner) sdk->LoadBanner({}, {});
  }
  // Takes no placement, so it tells whether an ad is loaded and not whether a cap would let it
  // show.
  bool Ready(HouseAdFormat format) override {
    return format == HouseAdFormat::Interstitial ? sdk->IsInterstitialReady() : sdk->IsRewardedVideoAvailable();
  }
  void Show(HouseAdFormat format) override {
    if (format == HouseAdFormat::Interstitial) sdk->ShowInterstitial(placement);
    if (format == HouseAdFormat::Rewarded) sdk->ShowRewardedVideo(placement);
  }

  std::shared_ptr<DesktopIronSourceSdk> sdk;
};

class HuaweiForm final : public Form {
 public:
  explicit HuaweiForm(House::HouseAdClient::NetworkFactory factory) : ads(std::move(factory)) {
    // Registered first, so that Start can reach this class through HuaweiAdsNative::GetInstance as
    // the game's code would.
    ads.Register();
    // Callbacks without a common word, such as OnVideoCancelled and OnBannerClosed, are absent
    // here and turn up in callbacks alone.
    const std::pair<const char*, std::string> words[] = {
        {"OnInterstitialLoadSucceeded", Word("loaded", HouseAdFormat::Interstitial)},
        {"OnInterstitialLoadFailed", Word("load failed", HouseAdFormat::Interstitial)},
        {"OnInterstitialOpened", Word("shown", HouseAdFormat::Interstitial)},
        {"OnInterstitialClicked", Word("clicked", HouseAdFormat::Interstitial)},
        {"OnInterstitialClosed", Word("closed", HouseAdFormat::Interstitial)},
        {"OnInterstitialFailed", Word("show failed", HouseAdFormat::Interstitial)},
        {"OnVideoLoadSucceeded", Word("loaded", HouseAdFormat::Rewarded)},
        {"OnVideoLoadFailed", Word("load failed", HouseAdFormat::Rewarded)},
        {"OnVideoOpened", Word("shown", HouseAdFormat::Rewarded)},
        {"OnVideoRewarded", Word("reward", HouseAdFormat::Rewarded)},
        {"OnVideoClosed", Word("closed", HouseAdFormat::Rewarded)},
        {"OnVideoFailed", Word("show failed", HouseAdFormat::Rewarded)},
        {"OnBannerLoadSucceeded", Word("loaded", HouseAdFormat::Banner)},
        {"OnBannerLoadFailed", Word("load failed", HouseAdFormat::Banner)},
        {"OnBannerClicked", Word("clicked", HouseAdFormat::Banner)},
    };
    // A plain recorder for all the callbacks comes first. The loop after it replaces the ones that
    // have a word, so the order of the two loops matters: reversed, the words would be lost.
    for (const char* callback : Bridge::HuaweiAdsNative::Callbacks)
      receiver->SetMethod(callback, [this, callback](const std::string&) { callbacks.push_back(callback); });
    // The word is copied into the handler because the array ends with the constructor. The
    // callback's name is a string literal and can be kept as a pointer.
    for (const auto& entry : words)
      receiver->SetMethod(entry.first, [this, callback = entry.first, word = entry.second](const std::string&) {
        callbacks.push_back(callback);
        seen.push_back(word);
      });
    // The SDK's answers are native messages addressed to this object name, and they reach the
    // receiver when the router delivers what has been posted.
    Engine::NativeMessageRouter::Main().Register(Bridge::HuaweiAdsNative::CallbackObjectName(), receiver);
  }
  const char* Name() const override { return "Huawei"; }
  bool ReportsImpressions() const override { return false; }
  void Start() override {
    native = Bridge::HuaweiAdsNative::GetInstance();
    ASSERT_TRUE(native);
    // The three ids are all the placement. Shows in this SDK take no placement, so the id given
    // here is what a cap is counted against.
    native->Initialize(placement, placement, placement);
  }
  void Load(HouseAdFormat format) override {
    if (format == HouseAdFormat::Interstitial) native->LoadInterstitial();
    if (format == HouseAdFormat::Rewarded) native->LoadRewardedVideo();
    if (format == HouseAdFormat::Banner) native->LoadBanner();
  }
  bool Ready(HouseAdFormat format) override {
    return format == HouseAdFormat::Interstitial ? native->IsInterstitialLoaded() : native->IsRewardedVideoLoaded();
  }
  // Leaves a banner alone: in this SDK a loaded banner waits for a call of its own, which the form
  // does not make.
  void Show(HouseAdFormat format) override {
    if (format == HouseAdFormat::Interstitial) native->ShowInterstitial();
    if (format == HouseAdFormat::Rewarded) native->ShowRewardedVideo();
  }

  DesktopHuaweiAds ads;
  // Empty until Start, so Load, Ready and Show must not be called before it.
  std::optional<Bridge::HuaweiAdsNative> native;
  std::shared_ptr<Engine::NativeReceiver> receiver = std::make_shared<Engine::NativeReceiver>();
  // The raw callback names in the order they arrived, including those that have no common word.
  Lines callbacks;
};

class HouseSdkFormsTest : public AdsTest {
 protected:
  // The settings are read when the factory runs, not when it is made, so a test may still change
  // them before the form first needs its network. The lambda captures the fixture and must not
  // outlive it.
  House::HouseAdClient::NetworkFactory Factory() {
    return [this] {
      ++networksMade_;
      return std::make_unique<HouseAdNetwork>(Manifest(), settings_, presenter_, HostSource());
    };
  }
  // Any name other than the first two gives the Huawei form.
  std::unique_ptr<Form> MakeForm(const std::string& name) {
    if (name == "MoPub") return std::make_unique<MoPubForm>(Factory());
    if (name == "IronSource") return std::make_unique<IronSourceForm>(Factory());
    return std::make_unique<HuaweiForm>(Factory());
  }
  // Runs frames, each followed by the delivery of the native messages posted in it, as the
  // framework's message pump delivers them.
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      RunFrames(1);
      // Delivered after the frame, so that answers posted during it count as seen in it.
      Engine::NativeMessageRouter::Main().DeliverPosted();
    }
  }
  // Runs frames until the form has seen `count` answers in all; the bound keeps a broken form
  // from hanging.
  void RunUntilSeen(Form& form, std::size_t count) {
    // Forty quarter-second frames make ten seconds. Reaching the bound is not a failure in itself,
    // so callers compare seen afterwards.
    for (int i = 0; i < 40 && form.seen.size() < count; ++i) Frames(1);
  }
  // Starts the form and loads the format, the load answered.
  void StartAndLoad(Form& form, HouseAdFormat format) {
    form.Start();
    // Four frames are a second, twice the load latency, so the video IronSource loads on its own
    // is certain to have arrived.
    Frames(4);
    // Only IronSource has answered by now: the rewarded video it loads by itself.
    if (format != HouseAdFormat::Rewarded) form.seen.clear();
    // 1 for an IronSource rewarded video, which is already there, and 0 otherwise.
    const std::size_t before = form.seen.size();
    form.Load(format);
    EXPECT_EQ(form.seen.size(), before) << "nothing answers inside the call";
    // Returns at once for that IronSource video. In the other cases it waits for the answer to the
    // load just made.
    RunUntilSeen(form, 1);
  }

  // Half a second is two frames. Tests that need no fill or no latency change this before the
  // first network is made.
  HouseAdSettings settings_{.loadLatencySeconds = 0.5, .fillRate = 1};
  std::shared_ptr<ScriptedHouseAdPresenter> presenter_ = std::make_shared<ScriptedHouseAdPresenter>();
  int networksMade_ = 0;
};

class SharedBehaviour : public HouseSdkFormsTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SharedBehaviour, AnInterstitialLoadsShowsAndCloses) {
  const auto form = MakeForm(GetParam());
  EXPECT_EQ(networksMade_, 0) << "the network is made at the first use";
  StartAndLoad(*form, HouseAdFormat::Interstitial);
  EXPECT_EQ(networksMade_, 1);
  EXPECT_EQ(form->seen, Lines{"loaded interstitial"});
  EXPECT_TRUE(form->Ready(HouseAdFormat::Interstitial));

  form->Show(HouseAdFormat::Interstitial);
  // The presenter is called within Show; only the answers to the game come later.
  EXPECT_EQ(presenter_->Calls(), Lines{"interstitial Garage"});
  EXPECT_FALSE(form->Ready(HouseAdFormat::Interstitial)) << "a full-screen creative is used once";
  presenter_->FullScreen().shown();
  presenter_->FullScreen().clicked();
  presenter_->FullScreen().closed(false);
  // Five lines are expected with the impression and four without. The Huawei form therefore runs
  // up to the bound, which would also bring a stray extra answer to light.
  RunUntilSeen(*form, 5);
  Lines expected{"loaded interstitial", "shown interstitial"};
  // The impression follows the display at once, ahead of the click and the close.
  if (form->ReportsImpressions()) expected.push_back(Impression("house", "interstitial", "Garage", 0.004));
  expected.insert(expected.end(), {"clicked interstitial", "closed interstitial"});
  EXPECT_EQ(form->seen, expected);
}

TEST_P(SharedBehaviour, ARewardedVideoRewardsOnlyWhenWatchedToItsEnd) {
  // Each round has its own form, and so its own network, while the presenter is shared by both.
  for (const bool watched : {true, false}) {
    SCOPED_TRACE(watched ? "watched" : "closed early");
    const auto form = MakeForm(GetParam());
    StartAndLoad(*form, HouseAdFormat::Rewarded);
    ASSERT_EQ(form->seen, Lines{"loaded rewarded"});
    ASSERT_TRUE(form->Ready(HouseAdFormat::Rewarded));
    form->Show(HouseAdFormat::Rewarded);
    presenter_->FullScreen().shown();
    presenter_->FullScreen().closed(watched);
    Frames(3);
    Lines expected{"loaded rewarded", "shown rewarded"};
    if (form->ReportsImpressions()) expected.push_back(Impression("house", "rewarded", "Coins", 0.012));
    // The reward comes before the close, so a game that settles its accounts on closing already
    // knows of it.
    if (watched) expected.push_back("reward rewarded");
    expected.push_back("closed rewarded");
    // IronSource loads the next video by itself.
    if (std::string(GetParam()) == "IronSource") expected.push_back("loaded rewarded");
    // Waits for IronSource's next video, which needs its latency again after the close.
    RunUntilSeen(*form, expected.size());
    EXPECT_EQ(form->seen, expected);
  }
}

TEST_P(SharedBehaviour, ALoadWithoutFillFails) {
  // Set before the form makes its network, which takes its settings at that moment.
  settings_.fillRate = 0;
  const auto form = MakeForm(GetParam());
  StartAndLoad(*form, HouseAdFormat::Interstitial);
  EXPECT_EQ(form->seen, Lines{"load failed interstitial"});
  EXPECT_FALSE(form->Ready(HouseAdFormat::Interstitial));
  // Showing without a loaded ad has to answer as well, or a game waiting for the ad to end would
  // wait for ever.
  form->Show(HouseAdFormat::Interstitial);
  RunUntilSeen(*form, 2);
  EXPECT_EQ(form->seen, (Lines{"load failed interstitial", "show failed interstitial"}));
  EXPECT_TRUE(presenter_->Calls().empty());
}

TEST_P(SharedBehaviour, ACappedPlacementShowsNoMore) {
  const auto form = MakeForm(GetParam());
  // Set before StartAndLoad, as the Huawei form passes it on when it starts.
  form->placement = "capped";
  StartAndLoad(*form, HouseAdFormat::Interstitial);
  form->Show(HouseAdFormat::Interstitial);
  presenter_->FullScreen().shown();
  presenter_->FullScreen().closed(false);
  Frames(3);
  // Drops the first show's lines, so that the counts below start from the second load.
  form->seen.clear();
  form->Load(HouseAdFormat::Interstitial);
  RunUntilSeen(*form, 1);
  // The cap does not stop the load; it takes effect at the show.
  ASSERT_EQ(form->seen, Lines{"loaded interstitial"});
  form->Show(HouseAdFormat::Interstitial);
  RunUntilSeen(*form, 2);
  EXPECT_EQ(form->seen, (Lines{"loaded interstitial", "show failed interstitial"}));
  EXPECT_EQ(presenter_->Calls().size(), 1u) << "the capped show reached no screen";
}

// The parameter itself becomes the end of the test's name, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Forms, SharedBehaviour, ::testing::Values("MoPub", "IronSource", "Huawei"),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(HouseSdkFormsTest, EachFormShowsItsBannerAsItLoads) {
  for (const char* name : {"MoPub", "IronSource", "Huawei"}) {
    SCOPED_TRACE(name);
    const auto form = MakeForm(name);
    StartAndLoad(*form, HouseAdFormat::Banner);
    // The banner going up adds no word of its own, so the three forms look alike here and differ
    // only in the presenter's calls.
    EXPECT_EQ(form->seen, Lines{"loaded banner"});
  }
  // MoPub and IronSource put a loaded banner up at once; Huawei waits to be told.
  EXPECT_EQ(presenter_->Calls(), (Lines{"banner Roads", "banner Roads"}));
}

TEST_F(HouseSdkFormsTest, IronSourceAnswersPlacementCapsFromTheImpressionsShown) {
  IronSourceForm form(Factory());
  form.placement = "capped";
  StartAndLoad(form, HouseAdFormat::Interstitial);
  EXPECT_FALSE(form.sdk->IsInterstitialPlacementCapped("capped"));
  form.Show(HouseAdFormat::Interstitial);
  presenter_->FullScreen().shown();
  presenter_->FullScreen().closed(false);
  Frames(2);
  // One show reaches the limit of 1. It is counted by placement and not by format: the
  // interstitial also caps rewarded videos there, while "level_end" stays open.
  EXPECT_TRUE(form.sdk->IsInterstitialPlacementCapped("capped"));
  EXPECT_TRUE(form.sdk->IsRewardedVideoPlacementCapped("capped"));
  EXPECT_FALSE(form.sdk->IsInterstitialPlacementCapped("level_end"));
}

TEST_F(HouseSdkFormsTest, HuaweiReportsACancelledVideoAndWhetherOneIsShown) {
  HuaweiForm form(Factory());
  StartAndLoad(form, HouseAdFormat::Rewarded);
  form.Show(HouseAdFormat::Rewarded);
  // True as soon as the show has been asked for, before the presenter reports the video on screen.
  EXPECT_TRUE(form.native->IsRewardedVideoShown());
  presenter_->FullScreen().shown();
  presenter_->FullScreen().closed(false);
  Frames(3);
  EXPECT_FALSE(form.native->IsRewardedVideoShown());
  // A video closed early is reported as cancelled and then as closed, with no reward. The
  // cancelled callback has no common word, so the raw names are compared.
  EXPECT_EQ(form.callbacks, (Lines{"OnVideoLoadSucceeded", "OnVideoOpened", "OnVideoCancelled", "OnVideoClosed"}));
  // No banner was ever loaded in this test, yet hiding it is still answered with OnBannerClosed.
  form.native->HideBanner();
  Frames(3);
  EXPECT_EQ(form.callbacks.back(), "OnBannerClosed");
}

TEST_F(HouseSdkFormsTest, TheMoPubProviderTakesThePlatformsFormAndTracksAHouseImpression) {
  Halvorn::Testing::LaterPosts posts;
  Halvorn::Testing::ScriptedAnalytics analytics(posts);
  Halvorn::Testing::ScriptedNativeClass attribution{Bridge::AttributionNative::ClassName};
  attribution.Answer("getDeviceId", Engine::NativeResult("af-1"));
  // Changed before the provider makes the SDK create its network.
  settings_.loadLatencySeconds = 0;
  // A factory of its own, because Factory() would use the scripted presenter. The headless one
  // shows the interstitial and closes it after 2 frames with no help from the test.
  auto sdk = std::make_shared<DesktopMoPubSdk>([this] {
    return std::make_unique<HouseAdNetwork>(
        Manifest(), settings_, std::make_shared<House::HeadlessHouseAdPresenter>(HostSource(), 2), HostSource());
  });
  // Set before the provider is created and initialized, so that it finds the desktop form as its
  // SDK.
  MediationSdks::SetMoPub(sdk);
  MoPubProvider& provider = Engine::GameObject::Create(MoPubProvider::ObjectName).AddComponent<MoPubProvider>();
  Stamp(provider.InterstitialDisplayEvent, "display");
  Stamp(provider.EndOfAdEvent, "end of ad");
  provider.Initialize({"rewarded", "interstitial", "banner"}, true);
  // The loops stop as soon as their condition holds and give up after 20 frames; the ASSERT after
  // each tells which of the two happened.
  for (int i = 0; i < 20 && !provider.IsInterstitialReady("level_end"); ++i) Frames(1);
  ASSERT_TRUE(provider.IsInterstitialReady("level_end"));
  provider.ShowAdWithLocation("level_end");
  for (int i = 0; i < 20 && Seen().size() < 2; ++i) Frames(1);
  ASSERT_EQ(Seen().size(), 2u);
  EXPECT_TRUE(Seen()[0].starts_with("display level_end"));
  EXPECT_TRUE(Seen()[1].starts_with("end of ad"));
  ASSERT_TRUE(provider.ImpressionTracker());
  // The one show gives one queued impression with Garage's revenue of 0.004, the same amount the
  // analytics event below carries as its value.
  EXPECT_EQ(provider.ImpressionTracker()->QueuedCount(), 1u);
  EXPECT_DOUBLE_EQ(provider.ImpressionTracker()->LifetimeRevenue(), 0.004);
  EXPECT_EQ(analytics.Events(),
            Lines{"ad_impression{ad_format=\"interstitial\",ad_platform=\"MoPub\",ad_source=\"house\","
                  "ad_unit_name=\"Garage\",currency=\"USD\",value=0.004000}"});
}

TEST_F(HouseSdkFormsTest, TheHuaweiServiceShowsHouseAdsThroughTheDesktopClass) {
  // The service takes its ad ids from the configuration, so they are in place before it is
  // initialized.
  DEVID::SetConfiguration(PropertyListValues{{HuaweiAdsService::InterstitialIdKey, "int-1"},
                                             {HuaweiAdsService::VideoIdKey, "vid-1"},
                                             {HuaweiAdsService::BannerIdKey, "ban-1"}});
  // Here the presenter closes an interstitial after 2 frames and ends a video after one second,
  // four frames, as watched.
  DesktopHuaweiAds ads([this] {
    return std::make_unique<HouseAdNetwork>(
        Manifest(), settings_, std::make_shared<House::HeadlessHouseAdPresenter>(HostSource(), 2, 1.0f), HostSource());
  });
  // The desktop class is registered before the service is created and initialized.
  ads.Register();
  HuaweiAdsService& service = Engine::GameObject::Create(HuaweiAdsService::ObjectName).AddComponent<HuaweiAdsService>();
  service.SetSceneHost(HostSource());
  Stamp(service.InterstitialDisplayEvent, "display");
  Stamp(service.EndOfAdEvent, "end of ad");
  Stamp(service.VideoDisplayEvent, "video display");
  Stamp(service.VideoSuccessEvent, "success");
  service.Initialize({}, true);
  // Gives up after 40 frames, and asks the condition once more so that the ASSERT around it
  // reports a timeout.
  const auto runUntil = [this](const std::function<bool()>& done) {
    for (int i = 0; i < 40 && !done(); ++i) RunFrames(1);
    return done();
  };
  // Both formats are awaited together, so the two shows below need no further loading.
  ASSERT_TRUE(runUntil([&] { return service.IsInterstitialReady("level_end") && service.IsVideoAvailable("x"); }));

  service.ShowAdWithLocation("level_end");
  // Waits for the interstitial's display and end before the video is shown, which keeps the four
  // lines in a fixed order.
  ASSERT_TRUE(runUntil([&] { return Seen().size() == 2; }));
  service.ShowVideo("double_coins");
  ASSERT_TRUE(runUntil([&] { return Seen().size() == 4; }));
  ASSERT_EQ(Seen().size(), 4u);
  // The display events carry the configured ad ids, not the placements given to the shows: "int-1"
  // here and "vid-1" for the video.
  EXPECT_TRUE(Seen()[0].starts_with("display int-1"));
  EXPECT_TRUE(Seen()[1].starts_with("end of ad"));
  EXPECT_TRUE(Seen()[2].starts_with("video display vid-1"));
  EXPECT_TRUE(Seen()[3].starts_with("success"));
}

}  // namespace
}  // namespace Tarnwick::HyperCasual::Testing
