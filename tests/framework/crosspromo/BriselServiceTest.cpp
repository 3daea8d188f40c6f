// The backend connector in the started framework: the cross-promotion service fed by the backend's
// queue, its creatives downloaded from a local server, and impressions reported to the backend.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/device/Device.h"
#include "engine/device/IDeviceInfo.h"
#include "engine/prefs/Preferences.h"
#include "framework/core/json/Json.h"
#include "framework/privacy/data/ConsentStatusDataUtility.h"
#include "tests/framework/crosspromo/BriselBackend.h"
#include "tests/framework/crosspromo/CrossPromoFixture.h"

namespace Halvorn::Testing {
namespace {

using Severity = FilteredLogger::Severity;

// Two local servers take part: the one from CrossPromoTest serves the creatives and the impression
// addresses, while backend_ answers the queue and records the events. The constructor writes the
// sections before any test calls Start.
class BriselServiceTest : public CrossPromoTest {
 protected:
  BriselServiceTest() {
    Engine::DeviceFacts facts;
    facts.applicationIdentifier = "com.halvorn.velmora";
    Engine::Device::SetInfo(std::make_shared<Engine::StaticDeviceInfo>(facts));
    // The section names the waterfall source by its type name, which is how the service comes to
    // be fed by the backend.
    SetSection("CrossPromo", R"({"waterfallsSource":"Halvorn.CrossPromo.Brisel.BriselWaterfallSource"})");
    // The backend's port is chosen at run time, so the section has to be put together here. The
    // member backend_ is already listening when the constructor's body runs.
    SetSection("CrossPromo.Brisel", R"({"serviceUrl":")" + backend_.Url("/") + R"(","bannerHtmlContainer":")" +
                                        Creative("banner.html") + R"("})");
    // The impression address is served like a creative so that its requests can be counted.
    for (const char* name : {"banner.html", "b1.png", "b2.png", "impression-b1"}) ServeCreative(name);
  }
  // Two banners sharing the host page; the first one's impression address is `impression`.
  void AnswerBanners(const std::string& impression) {
    // Belongs before Start, since a queue that is not scripted answers 204 without a body. The
    // second banner has no impression address.
    backend_.AnswerQueue({200,
                          R"({"app":"com.halvorn.velmora","ad_units":{"banner":[
        {"app_id":"com.example.b1","app_name":"B1","impression_url":")" +
                              impression + R"(","assets":{"standard":")" + Creative("b1.png") +
                              R"("}},
        {"app_id":"com.example.b2","app_name":"B2","assets":{"standard":")" +
                              Creative("b2.png") + R"("}}]}})",
                          false});
  }
  // Writes the status into the store that the consent service reads, so it is called before Start.
  static void Deny(Privacy::ConsentType type) {
    Engine::Preferences::Store().SetInt(Privacy::Data::ConsentStatusDataUtility::GetConsentStatusPrefKey(type),
                                        static_cast<std::int32_t>(Privacy::ConsentStatus::Denied));
    Engine::Preferences::Store().Save();
  }
  // The impression of the first banner, as its ad reports it when shown.
  void ReportFirstBannerShown(const std::string& impression) {
    CrossPromo::DisplayedAdInfo info;
    info.placementIdentifier = "default";
    info.creationId = Creative("b1.png");
    info.promotedAppId = "com.example.b1";
    info.promotedAppName = "B1";
    info.impressionTrackingUrl = impression;
    // The outcome is not looked at here; the tests find it in the backend's events, the server's
    // request counts and the log.
    Service()->ExecuteImpression(AdUnit::Banner, info);
  }

  BriselBackend backend_;
};

TEST_F(BriselServiceTest, TheBackendsQueueFeedsTheBannersAndTheirImpressionsAreReportedToIt) {
  AnswerBanners(Creative("impression-b1"));
  ASSERT_TRUE(Start());
  ASSERT_TRUE(RunUntil([] { return Service()->IsAdAvailable(AdUnit::Banner); }));
  // Both banners use the same host page, which is requested once.
  EXPECT_EQ(Requests("banner.html"), 1);

  ReportFirstBannerShown(Creative("impression-b1"));
  // One impression leads to two reports: the event to the backend and a request to the ad's own
  // address. The order is not checked here.
  ASSERT_TRUE(RunUntil([&] { return backend_.EventBodies().size() == 1 && Requests("impression-b1") == 1; }));
  const auto event = Serialization::Json::Json::GetPropertyTreeFromJson(backend_.EventBodies()[0]);
  EXPECT_EQ(event->GetProperty("placement_name")->Value(), "banner");
  EXPECT_EQ(event->GetProperty("promoted_app_id")->Value(), "com.example.b1");
  EXPECT_EQ(event->GetProperty("tracking_idfa")->Value(), "00000000-0000-0000-0000-000000000000");
  // Gives a late warning time to appear; its absence shows that a target accepted the impression.
  RunFrames(20);
  EXPECT_FALSE(Logged(Severity::Warning, "[cp] Could not find suitable target for impression!"));
}

TEST_F(BriselServiceTest, OnlyTheFirstSquaresCreativeIsFetchedAhead) {
  ServeCreative("v1.mp4");
  ServeCreative("v2.mp4");
  // The video list feeds the embedded squares.
  backend_.AnswerQueue({200,
                        R"({"app":"com.halvorn.velmora","ad_units":{"video":[
      {"app_id":"com.example.v1","assets":{"video":")" +
                            Creative("v1.mp4") + R"("}},
      {"app_id":"com.example.v2","assets":{"video":")" +
                            Creative("v2.mp4") + R"("}}]}})",
                        false});
  ASSERT_TRUE(Start());
  ASSERT_TRUE(RunUntil([] { return Service()->IsAdAvailable(AdUnit::EmbeddedSquare); }));
  // The first square is ready by now, and these frames would let a request for the second one
  // reach the server.
  RunFrames(20);
  EXPECT_EQ(Requests("v1.mp4"), 1);
  EXPECT_EQ(Requests("v2.mp4"), 0) << "two ahead, but the second step stops at the first, still downloading";
}

TEST_F(BriselServiceTest, UnderDeniedAnalyticsNoTargetReportsTheImpression) {
  // The denial must be in the store before Start. The banners still load, because analytics
  // consent bears on the reporting and not on the ads.
  Deny(Privacy::ConsentType::Analytics);
  AnswerBanners(Creative("impression-b1"));
  ASSERT_TRUE(Start());
  ASSERT_TRUE(RunUntil([] { return Service()->IsAdAvailable(AdUnit::Banner); }));
  ReportFirstBannerShown(Creative("impression-b1"));
  RunFrames(50);
  EXPECT_TRUE(backend_.EventBodies().empty());
  EXPECT_EQ(Requests("impression-b1"), 0);
  // Silence on all three counts is the point: the backend's target takes the impression as
  // handled, so the ad's own address is not requested and no missing target is reported.
  EXPECT_FALSE(Logged(Severity::Warning, "[cp] Could not find suitable target for impression!"));
}

// The backend accepts the event, but the ad's own address answers with an error each time. After
// the third attempt no target is left, which is what the final warning says.
TEST_F(BriselServiceTest, AFailingImpressionAddressIsTriedThreeTimesAfterTheEvent) {
  AnswerBanners(server_.Url("/err500"));
  ASSERT_TRUE(Start());
  ASSERT_TRUE(RunUntil([] { return Service()->IsAdAvailable(AdUnit::Banner); }));
  ReportFirstBannerShown(server_.Url("/err500"));
  // This warning comes after the last attempt, so the counts below are final once it is logged.
  ASSERT_TRUE(
      RunUntil([this] { return Logged(Severity::Warning, "[cp] Could not find suitable target for impression!"); }));
  EXPECT_EQ(backend_.EventBodies().size(), 1u);
  for (const char* attempt : {"1", "2", "3"})
    EXPECT_TRUE(Logged(Severity::Warning,
                       std::string("[cp] Can't execute impression request on attempt ") + attempt + " of 3."));
  // Three requests match the three logged attempts, while the event above was sent once and is not
  // repeated with them.
  EXPECT_EQ(server_.Requests("/err500"), 3);
}

}  // namespace
}  // namespace Halvorn::Testing
