// The desktop's house ads: the packaged manifest, a damaged one, and the network's loads and
// shows through a scripted presenter and the headless one.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/PngFile.h"
#include "publisher/house/HeadlessHouseAdPresenter.h"
#include "publisher/house/HouseAdNetwork.h"
#include "tests/publisher/ads/AdsFixture.h"
#include "tests/support/ScriptedHouseAdPresenter.h"
#include "tests/support/TempFolder.h"

namespace Tarnwick::HyperCasual::Testing {
namespace {

using House::HouseAdFormat;
using House::HouseAdManifest;
using House::HouseAdNetwork;
using House::HouseAdReport;
using House::HouseAdSettings;
using Strings = std::vector<std::string>;

// Checks how house ads are read from a manifest and how the network answers loads and shows, frame
// by frame. Describe turns a report into one line of text, and Network() records the network's
// events as such lines with the frame number added, so one comparison covers content, order and
// timing. Frames last a quarter of a second. With the scripted presenter a test itself decides
// when an ad is shown, clicked, closed or failed, while the headless presenter does this on its
// own. Content() writes small manifests for the error cases; the other tests use the packaged one.
std::string Describe(const HouseAdReport& r) {
  std::string text = std::string(House::FormatName(r.format));
  if (!r.placement.empty()) text += ' ' + r.placement;
  if (!r.creative.empty()) text += ' ' + r.creative;
  // std::to_string writes six decimals and the cut keeps three: 0.004 becomes "0.004". A positive
  // revenue below a thousandth still prints, as "$0.000".
  if (r.revenue > 0) text += " $" + std::to_string(r.revenue).substr(0, 5);
  if (r.rewarded) text += " rewarded";
  if (!r.error.empty()) text += ": " + r.error;
  return text;
}

// Latency is in seconds, so 0 means an answer in the next frame. The fill rate defaults to 1, at
// which the loads in these tests are filled.
HouseAdSettings Settings(double latency, double fillRate = 1) {
  HouseAdSettings settings;
  settings.loadLatencySeconds = latency;
  settings.fillRate = fillRate;
  return settings;
}

class HouseAdNetworkTest : public AdsTest {
 protected:
  // A content folder with a 4 x 2 image "good" and a manifest of the given creatives and caps.
  Engine::ContentFolder Content(const std::string& creatives, const std::string& caps = "") {
    std::string error;
    std::filesystem::create_directories(folder_ / "ads");
    // 4 x 2 pixels of four channels need 32 bytes, here all 200. The folder has to exist before
    // the image is written into it.
    EXPECT_TRUE(Engine::WritePng((folder_ / "ads/good.png").string(), 4, 2, std::vector<std::uint8_t>(32, 200), error));
    folder_.Write("ads/broken.png", "not an image");
    // The creatives are pasted in as raw JSON, so a test can pass entries that are not even
    // objects. The caps key is left out altogether when no caps are given.
    folder_.Write(HouseAdManifest::DefaultPath, R"({"format": "house-ads", "version": 1, "creatives": [)" + creatives +
                                                    "]" + (caps.empty() ? "" : R"(, "placementCaps": )" + caps) + "}");
    return Engine::ContentFolder(folder_.Path());
  }
  // Replaces the fixture's network, so a reference from an earlier call no longer holds after the
  // next one.
  HouseAdNetwork& Network(HouseAdManifest manifest, HouseAdSettings settings = {}) {
    network_ = std::make_unique<HouseAdNetwork>(std::move(manifest), settings, presenter_, HostSource());
    // The pairs hold pointers, so that the recorder connects to the network's own events and not
    // to copies of them.
    for (auto [event, name] : {std::pair{&network_->Loaded, "loaded"}, std::pair{&network_->LoadFailed, "load failed"},
                               std::pair{&network_->Shown, "shown"}, std::pair{&network_->Clicked, "clicked"},
                               std::pair{&network_->Closed, "closed"}, std::pair{&network_->ShowFailed, "show failed"}})
      events_.Record(*event, name, [](const HouseAdReport& r) { return Describe(r) + " @" + std::to_string(Frame()); });
    return *network_;
  }
  static HouseAdManifest Packaged() { return HouseAdManifest::Read(Engine::ContentFolder(HALVORN_ASSETS_DIR)); }

  Halvorn::Testing::TempFolder folder_;
  // Shared with the network. It notes the calls it gets and hands the test the callbacks that
  // report back, so no ad moves on until the test says so.
  std::shared_ptr<ScriptedHouseAdPresenter> presenter_ = std::make_shared<ScriptedHouseAdPresenter>();
  std::unique_ptr<HouseAdNetwork> network_;
};

TEST_F(HouseAdNetworkTest, ThePackagedManifestHasDecodedCreativesOfEveryFormat) {
  const HouseAdManifest manifest = Packaged();
  // The reader skips bad entries and logs them, so an empty error log shows that no packaged entry
  // was dropped.
  EXPECT_TRUE(log_.Messages(Halvorn::Testing::Severity::Error).empty());
  for (HouseAdFormat format : {HouseAdFormat::Banner, HouseAdFormat::Interstitial, HouseAdFormat::Rewarded}) {
    int count = 0;
    for (const auto& creative : manifest.creatives)
      if (creative.format == format) {
        ++count;
        // An ASSERT, because the banner check below reads through this pointer.
        ASSERT_TRUE(creative.pixels);
        EXPECT_TRUE(std::filesystem::is_regular_file(creative.file));
        EXPECT_GT(creative.revenue, 0);
        if (format == HouseAdFormat::Banner) {
          // Compares the shape with 320 x 50 by cross-multiplying, which needs no rounding: for
          // 640 x 100 both sides are 32000.
          EXPECT_EQ(creative.pixels->width * 50, creative.pixels->height * 320);
        }
      }
    // Two is the least with which creatives of one format can take turns.
    EXPECT_GE(count, 2) << House::FormatName(format);
  }
}

TEST_F(HouseAdNetworkTest, ABadEntryIsSkippedWithAnErrorNamingIt) {
  // Six of the seven entries are wrong, each in its own way: not an object, no name, an unknown
  // format, no such image, an image that cannot be decoded, a negative revenue. Images are named
  // without their extension, so "ads/good" finds ads/good.png.
  const HouseAdManifest manifest = HouseAdManifest::Read(Content(
      R"("loose",
         {"format": "banner", "image": "ads/good"},
         {"name": "Video", "format": "video", "image": "ads/good"},
         {"name": "Gone", "format": "banner", "image": "ads/gone"},
         {"name": "Broken", "format": "banner", "image": "ads/broken"},
         {"name": "Owing", "format": "banner", "image": "ads/good", "revenue": -1},
         {"name": "Good", "format": "rewarded", "image": "ads/good", "revenue": 0.5})",
      R"({"level_end": 2, "menu": -1, "shop": "3"})"));
  ASSERT_EQ(manifest.creatives.size(), 1u);
  EXPECT_EQ(manifest.creatives[0].name, "Good");
  EXPECT_EQ(manifest.creatives[0].pixels->width, 4);
  // Only a whole number that is not negative survives here: the -1 and the quoted "3" are dropped,
  // while the valid cap beside them is kept.
  EXPECT_EQ(manifest.placementCaps, (std::map<std::string, int, std::less<>>{{"level_end", 2}}));
  // Entries are counted from 1. The first two have no name to quote, so the space after the number
  // is what ends the match.
  for (const char* part : {"creative 1 ", "creative 2 ", "creative 3 'Video'", "creative 4 'Gone'",
                           "its image 'ads/gone' is missing", "creative 5 'Broken'", "cannot be decoded",
                           "creative 6 'Owing'", "\"revenue\"", "placement 'menu'", "placement 'shop'"})
    EXPECT_TRUE(Logged(part)) << part;
}

TEST_F(HouseAdNetworkTest, AMissingOrMalformedManifestMeansNoFill) {
  // The empty text has to come first: it stands for no file at all, and the folder keeps whatever
  // a later round writes.
  for (const char* text : {"", "{", R"({"format": "house-ads", "version": 2, "creatives": []})", "[]"}) {
    SCOPED_TRACE(text);
    log_.Clear();
    events_.Clear();
    if (*text) folder_.Write(HouseAdManifest::DefaultPath, text);
    HouseAdNetwork& network = Network(HouseAdManifest::Read(Engine::ContentFolder(folder_.Path())));
    EXPECT_TRUE(Logged("there are no house ads"));
    network.Load(HouseAdFormat::Interstitial);
    RunFrames(3);
    // Even without creatives the answer keeps its latency. A load asked for in frame f fails in f
    // + 2, and after three frames Frame() is f + 3, hence the 1 taken off.
    EXPECT_EQ(Seen(), Strings{"load failed interstitial: no fill @" + std::to_string(Frame() - 1)});
  }
}

TEST_F(HouseAdNetworkTest, ALoadAnswersAfterItsLatencyAndTheCreativesTakeTurns) {
  HouseAdNetwork& network = Network(Packaged());  // half a second: two frames
  const std::int64_t r = Frame();
  network.Load(HouseAdFormat::Interstitial);
  network.Load(HouseAdFormat::Interstitial);  // one is on its way
  EXPECT_TRUE(network.IsLoading(HouseAdFormat::Interstitial));
  // A quarter of the half second is not enough; the second frame completes it.
  RunFrames(1);
  EXPECT_FALSE(network.IsLoaded(HouseAdFormat::Interstitial));
  RunFrames(1);
  EXPECT_TRUE(network.IsLoaded(HouseAdFormat::Interstitial));
  network.Show(HouseAdFormat::Interstitial, "level_end");
  // The creative is used up by the call itself, before the presenter has reported anything, which
  // is why a new load is accepted right away.
  EXPECT_FALSE(network.IsLoaded(HouseAdFormat::Interstitial));
  network.Load(HouseAdFormat::Interstitial);
  RunFrames(2);
  // Three loads give two answers, as the second joined the one already under way. The next load
  // starts in frame r + 2 and is answered in r + 4 with the other creative. There is no "shown"
  // line because the test never lets the presenter report one.
  EXPECT_EQ(Seen(), (Strings{"loaded interstitial Slingshot $0.004 @" + std::to_string(r + 2),
                             "loaded interstitial Garage $0.004 @" + std::to_string(r + 4)}));
}

TEST_F(HouseAdNetworkTest, ShowsReportThroughThePresenter) {
  HouseAdNetwork& network = Network(Packaged(), Settings(0));
  network.Load(HouseAdFormat::Interstitial);
  network.Load(HouseAdFormat::Rewarded);
  network.Load(HouseAdFormat::Banner);
  RunFrames(1);
  // Drops the three "loaded" lines, so that only the shows remain to be compared.
  events_.Clear();
  // No frame runs from here on, so all the lines expected below carry this one frame: presenter
  // reports are passed on at once.
  const std::int64_t f = Frame();
  const std::string at = " @" + std::to_string(f);

  network.Show(HouseAdFormat::Interstitial, "level_end");
  network.Show(HouseAdFormat::Rewarded, "shop");  // a full-screen ad is up: ignored
  presenter_->FullScreen().shown();
  presenter_->FullScreen().clicked();
  presenter_->FullScreen().closed(true);  // no reward for an interstitial
  // The show ignored above did not use up the video, so it can go up now that the interstitial has
  // closed.
  network.Show(HouseAdFormat::Rewarded, "shop");
  presenter_->FullScreen().shown();
  presenter_->FullScreen().closed(true);
  network.Show(HouseAdFormat::Banner, "bottom");
  presenter_->Banner().shown();
  network.HideBanner();
  // Hiding only takes the banner off the screen; unlike a full-screen ad it stays loaded.
  EXPECT_TRUE(network.IsLoaded(HouseAdFormat::Banner));

  // The rewarded video appears once although it was asked for twice, because the ignored show
  // never reached the presenter.
  EXPECT_EQ(presenter_->Calls(), (Strings{"interstitial Slingshot", "rewarded Coins", "banner Roads", "hide banner"}));
  EXPECT_EQ(Seen(),
            (Strings{"shown interstitial level_end Slingshot $0.004" + at,
                     "clicked interstitial level_end Slingshot $0.004" + at,
                     "closed interstitial level_end Slingshot $0.004" + at, "shown rewarded shop Coins $0.012" + at,
                     "closed rewarded shop Coins $0.012 rewarded" + at, "shown banner bottom Roads $0.000" + at}));
}

TEST_F(HouseAdNetworkTest, FailuresComeAFrameLater) {
  HouseAdManifest manifest = Packaged();
  manifest.placementCaps["level_end"] = 1;
  HouseAdNetwork& network = Network(std::move(manifest), Settings(0));
  network.Show(HouseAdFormat::Rewarded, "shop");  // nothing loaded
  // The failure must not arrive inside Show, where a caller might not yet expect an answer.
  EXPECT_TRUE(Seen().empty());
  RunFrames(1);
  network.Load(HouseAdFormat::Interstitial);
  RunFrames(1);
  network.Show(HouseAdFormat::Interstitial, "level_end");
  presenter_->FullScreen().shown();
  presenter_->FullScreen().closed(false);
  network.Load(HouseAdFormat::Interstitial);
  RunFrames(1);
  // One show has filled the cap of 1. The load before it still succeeded, since a cap limits shows
  // and not loads.
  EXPECT_TRUE(network.IsCapped("level_end"));
  // Refused by the cap before a creative is taken, so Garage is still loaded for the show at
  // "menu".
  network.Show(HouseAdFormat::Interstitial, "level_end");
  RunFrames(1);
  network.Show(HouseAdFormat::Interstitial, "menu");  // another placement still shows
  // A failure reported by the presenter is passed on in the same frame, unlike the refusals the
  // network makes itself.
  presenter_->FullScreen().failed("the screen is gone");
  const std::int64_t f = Frame();
  const auto at = [](std::int64_t frame) { return " @" + std::to_string(frame); };
  // Four frames have run since the first show, and f is the last. The unloaded show fails after
  // one frame, at f - 3; Slingshot loads, shows and closes at f - 2; Garage loads at f - 1; the
  // capped show, asked for at f - 1, fails at f.
  EXPECT_EQ(Seen(), (Strings{"show failed rewarded shop: no rewarded is loaded" + at(f - 3),
                             "loaded interstitial Slingshot $0.004" + at(f - 2),
                             "shown interstitial level_end Slingshot $0.004" + at(f - 2),
                             "closed interstitial level_end Slingshot $0.004" + at(f - 2),
                             "loaded interstitial Garage $0.004" + at(f - 1),
                             "show failed interstitial level_end: placement 'level_end' has reached its cap" + at(f),
                             "show failed interstitial menu Garage $0.004: the screen is gone" + at(f)}));

  // No fill at a fill rate of 0.
  events_.Clear();
  HouseAdNetwork& dry = Network(Packaged(), Settings(0, 0));
  dry.Load(HouseAdFormat::Banner);
  RunFrames(1);
  EXPECT_EQ(Seen(), Strings{"load failed banner: no fill @" + std::to_string(Frame())});
}

TEST_F(HouseAdNetworkTest, HeadlessAnInterstitialClosesAfterItsFramesAndAVideoEndsRewarded) {
  // Built by hand because Network() would pass the scripted presenter. This one closes an
  // interstitial after 3 frames and ends a video after 2 seconds.
  network_ = std::make_unique<HouseAdNetwork>(
      Packaged(), Settings(0), std::make_shared<House::HeadlessHouseAdPresenter>(HostSource(), 3, 2.0f), HostSource());
  events_.Record(network_->Shown, "shown",
                 [](const HouseAdReport& r) { return Describe(r) + " @" + std::to_string(Frame()); });
  events_.Record(network_->Closed, "closed",
                 [](const HouseAdReport& r) { return Describe(r) + " @" + std::to_string(Frame()); });
  network_->Load(HouseAdFormat::Interstitial);
  network_->Load(HouseAdFormat::Rewarded);
  RunFrames(1);
  const std::int64_t f = Frame();
  network_->Show(HouseAdFormat::Interstitial, "menu");
  RunFrames(5);
  network_->Show(HouseAdFormat::Rewarded, "shop");
  RunFrames(12);  // two seconds of quarter-second frames, and a little more
  const auto at = [f](std::int64_t later) { return " @" + std::to_string(f + later); };
  // Shown comes one frame after Show. The interstitial goes from f + 1 to f + 4, its 3 frames. The
  // video is asked for at f + 5, shown at f + 6 and closed 8 quarter-second frames later, at f +
  // 14.
  EXPECT_EQ(
      Seen(),
      (Strings{"shown interstitial menu Slingshot $0.004" + at(1), "closed interstitial menu Slingshot $0.004" + at(4),
               "shown rewarded shop Coins $0.012" + at(6), "closed rewarded shop Coins $0.012 rewarded" + at(14)}));
}

TEST_F(HouseAdNetworkTest, SettingsComeFromThePackagedConfiguration) {
  struct Case {
    const char* latency;
    const char* fill;
    double expectedLatency;
    double expectedFill;
    bool warned;
  };
  // Empty settings mean the defaults, without a warning, and valid ones are taken over. Text that
  // is no number, a negative latency, or a fill rate outside 0 to 1 falls back to the default with
  // a warning: "1.5" gives 1, not a clamped value, as "-0.1" giving 1 shows.
  for (const Case& c : std::vector<Case>{{"", "", 0.5, 1, false},
                                         {"0", "0.25", 0, 0.25, false},
                                         {"abc", "1.5", 0.5, 1, true},
                                         {"-1", "-0.1", 0.5, 1, true}}) {
    SCOPED_TRACE(std::string(c.latency) + " / " + c.fill);
    // Cleared for each row, so that a warning from an earlier row is not counted again.
    log_.Clear();
    DEVID::SetConfiguration(PropertyListValues{{HouseAdSettings::LoadLatencySetting, c.latency},
                                               {HouseAdSettings::FillRateSetting, c.fill}});
    const HouseAdSettings settings = HouseAdSettings::FromPublisherConfiguration();
    EXPECT_DOUBLE_EQ(settings.loadLatencySeconds, c.expectedLatency);
    EXPECT_DOUBLE_EQ(settings.fillRate, c.expectedFill);
    EXPECT_EQ(Logged("House ads: the setting"), c.warned);
  }
}

}  // namespace
}  // namespace Tarnwick::HyperCasual::Testing
