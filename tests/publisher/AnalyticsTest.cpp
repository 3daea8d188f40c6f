// Analytics through the scripted native analytics class: the events of ad displays, fills and
// failures, the displayed-ads milestones over a reopened store, the one-time "no_tablet" event,
// event bundles, and the silence on a device with only Huawei's services.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/prefs/Preferences.h"
#include "publisher/analytics/AnalyticsTracker.h"
#include "publisher/analytics/FirebaseBinding.h"
#include "publisher/analytics/FirebaseManager.h"
#include "tests/publisher/PublisherFixture.h"
#include "tests/support/CaseNames.h"
#include "tests/support/ScriptedPublisherNatives.h"
#include "tests/support/TempFolder.h"

namespace Tarnwick::HyperCasual {
namespace {

using Events = std::vector<std::string>;
using Halvorn::Testing::ScriptedAnalytics;
using Halvorn::Testing::ScriptedCurrentActivity;
using Halvorn::Testing::ScriptedDeviceUtilities;

// The member order matters: posts_ is handed to analytics_ by reference, so it must be built
// before it and destroyed after it.
class AnalyticsTest : public Testing::PublisherTest {
 protected:
  Halvorn::Testing::LaterPosts posts_;
  // The first argument says whether the device has only Huawei's services. False lets events
  // through to the native class; the last test of the file passes true.
  ScriptedDeviceUtilities utilities_{false, "DEU"};
  ScriptedAnalytics analytics_{posts_};
  AnalyticsTracker tracker_;
};

// Expected events of one ad type for each of the three calls. Each list holds only what its own
// call adds, not the running total.
struct AdCase {
  const char* name;
  AdType type;
  Events display;
  Events fill;
  Events fail;
};
std::string CaseName(const AdCase& c) { return c.name; }
// Found by GoogleTest through the argument's namespace, so a failing row prints its name instead
// of a dump of its bytes.
void PrintTo(const AdCase& c, std::ostream* os) { *os << c.name; }

class AdEventsTest : public AnalyticsTest, public ::testing::WithParamInterface<AdCase> {};

TEST_P(AdEventsTest, DisplayFillAndFailEvents) {
  tracker_.TrackDisplay(GetParam().type, "menu");
  EXPECT_EQ(analytics_.Events(), GetParam().display);
  // Banners are left out of the displayed-ads count, so their stored value stays at the default of
  // 0 while the other types reach 1.
  EXPECT_EQ(Engine::Preferences::Store().GetInt(AnalyticsTracker::DisplayedAdsCountKey, 0),
            GetParam().type == AdType::banner ? 0 : 1);
  // The event log only grows, so its size noted before a call marks where that call's events
  // begin.
  const auto eventsSince = [this](std::size_t first) {
    const Events all = analytics_.Events();
    return Events(all.begin() + static_cast<std::ptrdiff_t>(first), all.end());
  };
  const std::size_t afterDisplay = analytics_.Events().size();
  tracker_.TrackFill(GetParam().type);
  EXPECT_EQ(eventsSince(afterDisplay), GetParam().fill);
  const std::size_t afterFill = analytics_.Events().size();
  // The location differs from the "menu" used for the display, so the event must carry the place
  // given to this call and not one remembered from earlier.
  tracker_.TrackAdFail(GetParam().type, "shop");
  EXPECT_EQ(eventsSince(afterFill), GetParam().fail);
}

// A rewarded display sends a second event, "ad_video", besides "ad". The empty banner lists are
// checks as well: any event at all would fail that row.
INSTANTIATE_TEST_SUITE_P(AdTypes, AdEventsTest,
                         ::testing::Values(AdCase{"Interstitial",
                                                  AdType::interstitial,
                                                  {"ad{ad_location=\"menu\",ad_type=\"interstitial\"}"},
                                                  {"ad_fill{ad_type=\"interstitial\"}"},
                                                  {"ad_fail{ad_location=\"shop\",ad_type=\"interstitial\"}"}},
                                           AdCase{"Rewarded",
                                                  AdType::rewarded,
                                                  {"ad{ad_location=\"menu\",ad_type=\"rewarded\"}",
                                                   "ad_video{ad_location=\"menu\"}"},
                                                  {"ad_fill{ad_type=\"rewarded\"}"},
                                                  {"ad_fail{ad_location=\"shop\",ad_type=\"rewarded\"}"}},
                                           AdCase{"BannerSendsNothing", AdType::banner, {}, {}, {}}),
                         Halvorn::Testing::NameOfCase{});

// The prefix separates milestones from the per-ad events: "ad", "ad_fill", "ad_video" and
// "ad_fail" do not begin with "ads_".
Events Milestones(const Events& events) {
  Events milestones;
  for (const auto& event : events)
    if (event.starts_with("ads_")) milestones.push_back(event);
  return milestones;
}

TEST_F(AnalyticsTest, MilestonesAtFixedCountsKeptOverAReopenedStore) {
  Halvorn::Testing::TempFolder folder;
  Engine::Preferences::SetStore(Engine::Preferences::OpenInFolder(folder.Path()));
  // Four counted displays, taking turns between interstitial and rewarded, which shows that both
  // types feed one shared count.
  for (int i = 0; i < 4; ++i) tracker_.TrackDisplay(i % 2 ? AdType::rewarded : AdType::interstitial, "p");
  // If the banner counted, it would be the fifth display and "ads_5" would already appear in the
  // check below.
  tracker_.TrackDisplay(AdType::banner, "p");
  // Reopening reads the file, so without this save the count of 4 would be lost and the next
  // display would not be the fifth.
  ASSERT_TRUE(Engine::Preferences::Store().Save());
  EXPECT_TRUE(Milestones(analytics_.Events()).empty());

  // A new process: the count comes back from the file.
  Engine::Preferences::SetStore(Engine::Preferences::OpenInFolder(folder.Path()));
  tracker_.TrackDisplay(AdType::interstitial, "p");
  EXPECT_EQ(Milestones(analytics_.Events()), Events{"ads_5"});
  tracker_.TrackDisplay(AdType::interstitial, "p");  // the 6th
  EXPECT_EQ(Milestones(analytics_.Events()), Events{"ads_5"});
  // Counts 7 to 201 are 195 further displays, which end one past the milestone at 200. The loop
  // passes 150 as well, and the expected list shows that nothing is sent there.
  for (int count = 7; count <= 201; ++count) tracker_.TrackDisplay(AdType::rewarded, "p");
  EXPECT_EQ(Milestones(analytics_.Events()),
            (Events{"ads_5", "ads_10", "ads_25", "ads_50", "ads_75", "ads_100", "ads_200"}));
  EXPECT_EQ(Engine::Preferences::Store().GetInt(AnalyticsTracker::DisplayedAdsCountKey, 0), 201);
}

TEST_F(AnalyticsTest, NoTabletOncePerInstallation) {
  Halvorn::Testing::TempFolder folder;
  Engine::Preferences::SetStore(Engine::Preferences::OpenInFolder(folder.Path()));
  // A phone screen: 1080/400 is 2.7 inches and 1920/400 is 4.8 inches, a diagonal of about 5.5
  // inches and so below the limit of seven.
  ScriptedCurrentActivity activity({Bridge::DisplayMetrics{400, 400, 1080, 1920}, {}, {}});
  tracker_.TrackNoTablet();
  tracker_.TrackNoTablet();
  ASSERT_TRUE(Engine::Preferences::Store().Save());
  // The third call runs against the store read back from the file, so the single event proves a
  // saved mark and not just one held in memory.
  Engine::Preferences::SetStore(Engine::Preferences::OpenInFolder(folder.Path()));
  tracker_.TrackNoTablet();
  EXPECT_EQ(analytics_.Events(), Events{"no_tablet"});
}

TEST_F(AnalyticsTest, TabletSendsNoNoTablet) {
  // 1200/160 is 7.5 inches and 1920/160 is 12 inches, a diagonal of about 14.2 inches, so the
  // device counts as a tablet.
  ScriptedCurrentActivity activity({Bridge::DisplayMetrics{160, 160, 1200, 1920}, {}, {}});
  tracker_.TrackNoTablet();
  EXPECT_TRUE(analytics_.Events().empty());
}

// Metrics without a value stand for a screen that could not be read, which must count as no
// tablet.
struct TabletCase {
  const char* name;
  std::optional<Bridge::DisplayMetrics> metrics;
  bool tablet;
};
std::string CaseName(const TabletCase& c) { return c.name; }
void PrintTo(const TabletCase& c, std::ostream* os) { *os << c.name; }

// Built on the plain publisher fixture, because IsTablet is static and these cases look at no
// analytics events.
class TabletTest : public Testing::PublisherTest, public ::testing::WithParamInterface<TabletCase> {};

TEST_P(TabletTest, DiagonalOfSevenInchesOrMore) {
  ScriptedCurrentActivity activity({GetParam().metrics, {}, {}});
  EXPECT_EQ(AnalyticsTracker::IsTablet(), GetParam().tablet);
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The values are the two densities, then width and height in pixels. 1400/200 is exactly 7 inches
// and passes, while 1398/200 is 6.99 and does not. The phone row gives about 6.1 inches. Zero and
// negative densities need care: plain division would make the first diagonal infinite and the
// second, once squared, about 1101 inches, so both would pass as tablets.
INSTANTIATE_TEST_SUITE_P(
    Screens, TabletTest,
    ::testing::Values(TabletCase{"ExactlySevenInches", Bridge::DisplayMetrics{200, 200, 0, 1400}, true},
                      TabletCase{"SevenInchTablet", Bridge::DisplayMetrics{216, 216, 1200, 1920}, true},
                      TabletCase{"JustUnderSevenInches", Bridge::DisplayMetrics{200, 200, 0, 1398}, false},
                      TabletCase{"Phone", Bridge::DisplayMetrics{420, 420, 1080, 2340}, false},
                      TabletCase{"DensityZero", Bridge::DisplayMetrics{0, 0, 540, 960}, false},
                      TabletCase{"NegativeDensity", Bridge::DisplayMetrics{-1, -1, 540, 960}, false},
                      TabletCase{"DensityNotANumber", Bridge::DisplayMetrics{kNaN, 160, 540, 960}, false},
                      TabletCase{"InfiniteDensity", Bridge::DisplayMetrics{kInfinity, kInfinity, 540, 960}, false},
                      TabletCase{"MetricsUnreadable", std::nullopt, false}),
    Halvorn::Testing::NameOfCase{});

// Eight parameters go in and six come out. 5000000000 does not fit in 32 bits and must keep its
// 64-bit type, while the "i" and "f" suffixes mark 32-bit integers and floats. The OtherValue and
// the null are left out without losing the event, and the names come out sorted.
TEST_F(AnalyticsTest, BundleCarriesTypedValuesAndDropsTheRest) {
  FirebaseBinding::LogEvent("level_end", {{"level", std::int32_t{3}},
                                          {"coins", std::int64_t{5000000000}},
                                          {"ratio", 0.5f},
                                          {"time", 12.25},
                                          {"won", true},
                                          {"world", std::string("desert")},
                                          {"state", OtherValue{"GameState"}},
                                          {"missing", nullptr}});
  EXPECT_EQ(analytics_.Events(),
            Events{"level_end{coins=5000000000,level=3i,ratio=0.500000f,time=12.250000,won=true,world=\"desert\"}"});
}

TEST_F(AnalyticsTest, AppInstanceIdArrivesAsAMessageAfterTheCall) {
  FirebaseBinding::RequestAppInstanceId();
  // The request returns before the answer exists, so callers must be ready for an empty id until
  // frames have run.
  EXPECT_EQ(FirebaseBinding::GetAppInstanceId(), std::nullopt);
  RunFrames(3);
  EXPECT_EQ(FirebaseBinding::GetAppInstanceId(), "instance-1");
}

TEST_F(AnalyticsTest, EventsStoredOnceAndConsentAndPropertiesForwarded) {
  FirebaseBinding::LogEventOnce("first_open");
  FirebaseBinding::LogEventOnce("first_open");
  FirebaseBinding::SetConsent(false);
  FirebaseBinding::SetProperty("ad_network", "organic");
  EXPECT_EQ(analytics_.Events(), Events{"first_open"});
  // The mark is stored under a key built from the event's name, so each event name has its own
  // mark.
  EXPECT_EQ(Engine::Preferences::Store().GetInt("event_first_open_tracked", 0), 1);
  std::vector<std::string> calls;
  // Events were checked above, so only the other calls are kept, each with its first argument. The
  // property's value is therefore not covered here.
  for (const auto& call : analytics_.Calls())
    if (call.method != "logEvent")
      calls.push_back(call.method + (call.arguments.empty() ? "" : " " + call.arguments[0]));
  EXPECT_EQ(calls, (std::vector<std::string>{"setConsent false", "setUserProperty \"ad_network\""}));
}

using Testing::PublisherTest;

// Uses the plain fixture and builds its own scripted classes, because the members of AnalyticsTest
// are fixed to a device that is not limited to Huawei's services.
TEST_F(PublisherTest, OnHuaweiOnlyDevicesOnlyTheAppInstanceRequestReachesNativeCode) {
  Halvorn::Testing::LaterPosts posts;
  ScriptedDeviceUtilities utilities(true, "CHN");
  ScriptedAnalytics analytics(posts);
  AnalyticsTracker tracker;
  tracker.TrackDisplay(AdType::rewarded, "menu");
  tracker.TrackFill(AdType::rewarded);
  tracker.TrackAdFail(AdType::interstitial, "menu");
  FirebaseBinding::LogEventOnce("first_open");
  FirebaseBinding::SetConsent(true);
  FirebaseBinding::SetProperty("campaign", "spring");
  FirebaseBinding::RequestAppInstanceId();
  std::vector<std::string> methods;
  for (const auto& call : analytics.Calls()) methods.push_back(call.method);
  EXPECT_EQ(methods, std::vector<std::string>{"getAppInstanceId"});
  // The display still counts, and the stored flag is still set.
  EXPECT_EQ(Engine::Preferences::Store().GetInt(AnalyticsTracker::DisplayedAdsCountKey, 0), 1);
  // The event is marked as tracked although no logEvent call reached the native class.
  EXPECT_EQ(Engine::Preferences::Store().GetInt("event_first_open_tracked", 0), 1);
}

}  // namespace
}  // namespace Tarnwick::HyperCasual
