// The IronSource provider over the desktop form of its SDK, headless: the house ads of the
// packaged manifest, the desktop analytics class writing its lines, and a local impression
// service on 127.0.0.1. An interstitial is shown to its close; its "ad_impression" event is in the
// analytics lines and its record reaches the service.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/files/ContentFolder.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/GameObject.h"
#include "publisher/ads/MediationSdks.h"
#include "publisher/ads/ironsource/IronSourceProvider.h"
#include "publisher/desktop/DesktopAnalytics.h"
#include "publisher/desktop/DesktopIronSourceSdk.h"
#include "publisher/house/HeadlessHouseAdPresenter.h"
#include "publisher/house/HouseAdManifest.h"
#include "publisher/house/HouseAdNetwork.h"
#include "publisher/native/AttributionNative.h"
#include "tests/publisher/ads/AdsFixture.h"
#include "tests/publisher/impressions/ImpressionServer.h"
#include "tests/support/ScriptedNativeClass.h"
#include "tests/support/TempFolder.h"

namespace Tarnwick::HyperCasual {
namespace {

class IronSourceDesktopTest : public Testing::AdsTest {
 protected:
  IronSourceDesktopTest() {
    // The store lives in the temporary folder, so the impression queue written during the test can
    // be checked at its end and starts out empty on each run.
    Engine::Preferences::SetStore(Engine::Preferences::OpenInFolder(data_.Path()));
    DEVID::SetConfiguration(PropertyListValues{{"appId", "com.tarnwick.game"},
                                               {"ImpressionServiceUrl", server_.Base()},
                                               {House::HouseAdSettings::LoadLatencySetting, "0"}});
    attribution_.Answer("getDeviceId", Engine::NativeResult("af-1"));
    analytics_.Register();
    // The SDK is given a function that builds the ad network, not a finished network. The function
    // captures the fixture for its host source, so it must not be called once the fixture is gone.
    MediationSdks::SetIronSource(std::make_shared<Desktop::DesktopIronSourceSdk>([this] {
      return std::make_unique<House::HouseAdNetwork>(
          House::HouseAdManifest::Read(Engine::ContentFolder(HALVORN_ASSETS_DIR)),
          House::HouseAdSettings::FromPublisherConfiguration(),
          std::make_shared<House::HeadlessHouseAdPresenter>(HostSource(), 3), HostSource());
    }));
  }
  ~IronSourceDesktopTest() override {
    // A destructor's body runs before the members are destroyed, so the SDK is reset and the store
    // closed while the folder, the server and the analytics object still exist.
    MediationSdks::ResetForTests();
    Engine::Preferences::Reset();
  }

  // Frames, each a quarter second of simulated time, until `done` holds; the bound only keeps a
  // broken build from hanging. Answers of the service come back between frames.
  bool RunUntil(const std::function<bool()>& done) {
    // 2000 frames are 500 simulated seconds. The millisecond of real sleep lets the service's
    // answers arrive, which simulated time alone would not. The condition is asked once more after
    // the loop, so success on the last frame still counts.
    for (int i = 0; i < 2000 && !done(); ++i) {
      RunFrames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }
  std::vector<std::string> AnalyticsLines() const {
    std::vector<std::string> lines;
    // The file is read afresh on each call. If it does not exist yet, the result is an empty list
    // and not an error.
    std::ifstream file(data_.Path() / "publisher" / "analytics.jsonl");
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
  }

  // Declared first because the analytics member below takes its path from it. Members are built in
  // this order and destroyed in reverse, so the folder outlasts those that use it.
  Halvorn::Testing::TempFolder data_;
  Testing::ImpressionServer server_;
  Halvorn::Testing::ScriptedNativeClass attribution_{Bridge::AttributionNative::ClassName};
  Desktop::DesktopAnalytics analytics_{data_.Path() / "publisher"};
};

TEST_F(IronSourceDesktopTest, AnInterstitialShownToItsCloseReachesAnalyticsAndTheImpressionService) {
  IronSourceProvider& provider =
      Engine::GameObject::Create(IronSourceProvider::ObjectName).AddComponent<IronSourceProvider>();
  Stamp(provider.InterstitialDisplayEvent, "display");
  Stamp(provider.EndOfAdEvent, "end of ad");
  Stamp(provider.AdFailEvent, "ad fail");
  // The second argument turns on automatic caching, so the test waits for readiness without asking
  // for a load itself.
  provider.Initialize({"desktop-key"}, true);
  ASSERT_TRUE(RunUntil([&] { return provider.IsInterstitialReady("level_end"); }));

  provider.ShowAdWithLocation("level_end");
  ASSERT_TRUE(RunUntil([&] { return Seen().size() >= 2; }));
  // The wait ends at two or more events; this demands exactly two, so an additional ending would
  // be noticed. The checks below compare prefixes because the frame numbers that follow are not
  // fixed in this test.
  ASSERT_EQ(Seen().size(), 2u);
  EXPECT_TRUE(Seen()[0].starts_with("display level_end"));
  EXPECT_TRUE(Seen()[1].starts_with("end of ad"));
  EXPECT_FALSE(provider.IsAdShowed());

  bool impressionLogged = false;
  // Each matching line must carry the platform, the source and the currency. The flag is needed
  // because a file without such a line would otherwise pass the loop unchecked.
  for (const std::string& line : AnalyticsLines())
    if (line.find("\"ad_impression\"") != std::string::npos) {
      impressionLogged = true;
      EXPECT_NE(line.find("\"ironSource\""), std::string::npos) << line;
      EXPECT_NE(line.find("\"house\""), std::string::npos) << line;
      EXPECT_NE(line.find("\"USD\""), std::string::npos) << line;
    }
  EXPECT_TRUE(impressionLogged);

  // Both conditions are needed: the service can have received the record before its answer has
  // come back to the tracker, and until then the record is still queued.
  ASSERT_TRUE(
      RunUntil([&] { return !server_.ReceivedSoFar().empty() && provider.ImpressionTracker()->QueuedCount() == 0; }));
  const auto received = server_.ReceivedSoFar();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].path, "/send-data/ironsource/v1");
  EXPECT_EQ(received[0].contentType, "application/json");
  EXPECT_NE(received[0].body.find("\"house\""), std::string::npos) << received[0].body;
  // An emptied queue leaves no key behind in the store, so a later start finds nothing to send
  // again.
  EXPECT_FALSE(Engine::Preferences::Store().HasKey(AdImpressionTracker::QueueKey));
}

}  // namespace
}  // namespace Tarnwick::HyperCasual
