/*
 * Drives the impression target against the started framework and reads back the event bodies
 * recorded by the local backend. A test presets consent, the identifier source and the sections,
 * starts the framework and the target, then runs frames until the task of ExecuteImpression
 * completes. The task's answer tells whether the impression is settled (true) or should go on to
 * another target (false). It depends on the analytics consent, the backend address and whether the
 * ad has an impression address of its own.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/core/json/Json.h"
#include "framework/crosspromo/brisel/AdvertisingIdentifiers.h"
#include "framework/crosspromo/brisel/BriselImpressionTarget.h"
#include "tests/framework/crosspromo/BriselFixture.h"

namespace Halvorn::Testing {
namespace {

using CrossPromo::DisplayedAdInfo;
using CrossPromo::Brisel::BriselImpressionTarget;
using CrossPromo::Brisel::ZeroIdentifier;
using Identifier = ScriptedAdvertisingIdentifier::Behaviour;
using Serialization::Json::Json;

class ImpressionTest : public BriselTest {
 protected:
  // The flag must reach the base constructor, because that is where the privacy types are
  // registered or left out, before the framework starts.
  explicit ImpressionTest(bool withConsentService = true) : BriselTest(withConsentService) {}
  // Runs before the destructor of BriselTest, so the target is shut down while the framework is
  // still up.
  ~ImpressionTest() override { target_.Deinitialize(); }

  void StartTarget() {
    ASSERT_TRUE(Start());
    target_.Initialize();
  }
  // Without an impression address the backend's event is all there is to report, so Report is
  // expected to return true by default.
  static DisplayedAdInfo Info(std::string impressionUrl = {}) {
    DisplayedAdInfo info;
    info.placementIdentifier = "menu";
    info.creationId = "https://cdn.example/b1.png";
    info.promotedAppId = "com.example.b1";
    info.promotedAppName = "B1";
    info.clickTrackingUrl = "https://click.example/b1";
    info.impressionTrackingUrl = std::move(impressionUrl);
    info.promotedMediaType = "game";
    return info;
  }
  // The target's answer once its task has finished.
  bool Report(AdUnit adUnit, DisplayedAdInfo info = Info()) {
    const Task<bool> reported = target_.ExecuteImpression(adUnit, std::move(info));
    if (!RunUntil([&] { return reported.IsCompleted(); })) {
      // False is also a valid answer of the target, so a task that never finishes is recorded as a
      // failure of its own. Its result is not read.
      ADD_FAILURE() << "the impression was never reported";
      return false;
    }
    return reported.Result();
  }
  std::string SentIdentifier() {
    const auto events = backend_.EventBodies();
    // This text can match no identifier, so a comparison fails readably instead of reading the
    // last element of an empty list.
    if (events.empty()) return "none sent";
    return Json::GetPropertyTreeFromJson(events.back())->GetProperty("tracking_idfa")->Value();
  }

  BriselImpressionTarget target_;
};

struct UnitCase {
  const char* name;
  AdUnit adUnit;
  const char* placementName;
};

class DisplayEventTest : public ImpressionTest, public ::testing::WithParamInterface<UnitCase> {};

TEST_P(DisplayEventTest, PostsOneDisplayEventNamingTheUnit) {
  StartTarget();
  EXPECT_TRUE(Report(GetParam().adUnit));
  const auto events = backend_.EventBodies();
  ASSERT_EQ(events.size(), 1u);
  const auto event = Json::GetPropertyTreeFromJson(events[0]);
  // The zero identifier is expected because the fixture's source refuses unless a test replaces
  // it. The application id comes from the device facts set there.
  const std::pair<const char*, std::string> expected[] = {{"tracking_idfa", std::string(ZeroIdentifier)},
                                                          {"app_id", kAppId},
                                                          {"event_type", "display"},
                                                          {"placement_name", GetParam().placementName},
                                                          {"promoted_app_name", "B1"},
                                                          {"promoted_app_id", "com.example.b1"},
                                                          {"promoted_app_type", "game"},
                                                          {"url", "https://click.example/b1"},
                                                          {"asset", "https://cdn.example/b1.png"}};
  for (const auto& [key, value] : expected) {
    ASSERT_TRUE(event->GetProperty(key)) << key;
    EXPECT_EQ(event->GetProperty(key)->Value(), value) << key;
  }
  // Looked up in the raw body to tell a JSON null from a missing key or a quoted string.
  EXPECT_NE(events[0].find(R"("tracking_idfv":null)"), std::string::npos);
}

// The embedded square goes by the name default; the other units are sent under their own names.
INSTANTIATE_TEST_SUITE_P(Units, DisplayEventTest,
                         ::testing::Values(UnitCase{"EmbeddedSquare", AdUnit::EmbeddedSquare, "default"},
                                           UnitCase{"Banner", AdUnit::Banner, "banner"},
                                           UnitCase{"Interstitial", AdUnit::Interstitial, "interstitial"},
                                           UnitCase{"Rewarded", AdUnit::Rewarded, "rewarded"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The ad has its own impression address, yet the answer is true: a denial ends the impression
// here, so no later target reports it either. The half second of frames gives an unwanted event
// time to show up.
TEST_F(ImpressionTest, AnalyticsDeniedSendsNothingAndCountsAsHandled) {
  PresetConsent(ConsentType::Analytics, ConsentStatus::Denied);
  StartTarget();
  EXPECT_TRUE(Report(AdUnit::Banner, Info("https://imp.example/b1")));
  RunSeconds(0.5);
  EXPECT_TRUE(backend_.EventBodies().empty());
}

TEST_F(ImpressionTest, SendsThePlatformsIdentifierOnlyWhileGranted) {
  SetIdentifier(Identifier::AnswerEnabled);
  StartTarget();
  // The first 16 frames let the request go out, the wait lets the source answer, and the next 16
  // frames deliver that answer to the main thread before an impression is reported.
  RunSeconds(0.25);
  identifier_->WaitForAnswers();
  RunSeconds(0.25);
  EXPECT_TRUE(Report(AdUnit::Banner));
  EXPECT_EQ(SentIdentifier(), ScriptedAdvertisingIdentifier::kIdentifier);
}

TEST_F(ImpressionTest, SendsZeroWhenTheAdvertisingIdentifierIsDenied) {
  SetIdentifier(Identifier::Refuse);
  StartTarget();
  EXPECT_TRUE(Report(AdUnit::Banner));
  EXPECT_EQ(SentIdentifier(), ZeroIdentifier);
}

TEST_F(ImpressionTest, AFailedSendIsLoggedOnceAndStillCounts) {
  // A server error is logged with the status and the reply's body, but the impression still counts
  // as handled. The extra frames show that the event is not sent a second time.
  backend_.AnswerEvents({500, R"({"error":"broken"})", false});
  StartTarget();
  EXPECT_TRUE(Report(AdUnit::Interstitial));
  RunSeconds(0.5);
  EXPECT_EQ(backend_.EventBodies().size(), 1u);
  EXPECT_TRUE(Logged(FilteredLogger::Severity::Error,
                     "[brisel] Impression event failed server-side.\nHttp code:InternalServerError\nMessage:\n"
                     R"({"error":"broken"})"));
}

// The event is sent first, and false then leaves the ad's own address to another target, so both
// get their report.
TEST_F(ImpressionTest, AnAdWithItsOwnImpressionAddressIsPassedOnAfterTheEvent) {
  StartTarget();
  EXPECT_FALSE(Report(AdUnit::Banner, Info("https://imp.example/b1")));
  EXPECT_EQ(backend_.EventBodies().size(), 1u);
}

TEST_F(ImpressionTest, WithoutABackendAddressImpressionsGoOnWithOneWarning) {
  // An empty text removes the section, which leaves no service address. Both impressions are
  // passed on, but the warning is logged once, not once per impression.
  SetSection("CrossPromo.Brisel", "");
  StartTarget();
  EXPECT_FALSE(Report(AdUnit::Banner));
  EXPECT_FALSE(Report(AdUnit::Rewarded));
  EXPECT_TRUE(backend_.EventBodies().empty());
  EXPECT_EQ(Warnings().size(), 1u);
}

// Starts the framework without the privacy types, and so without a consent service.
class NoConsentImpressionTest : public ImpressionTest {
 protected:
  NoConsentImpressionTest() : ImpressionTest(false) {}
};

TEST_F(NoConsentImpressionTest, WarnsAndSendsTheZeroIdentifierWithoutAskingThePlatform) {
  SetIdentifier(Identifier::AnswerEnabled);
  StartTarget();
  // The warning is already there after the start, before any impression is reported.
  EXPECT_TRUE(Logged(FilteredLogger::Severity::Warning, CrossPromo::Brisel::NoConsentServiceWarning));
  EXPECT_TRUE(Report(AdUnit::Rewarded));
  EXPECT_EQ(SentIdentifier(), ZeroIdentifier);
  // The source would have given a real identifier, so the count proves that it was not asked at
  // all, rather than asked and ignored.
  EXPECT_EQ(identifier_->Requests(), 0);
}

}  // namespace
}  // namespace Halvorn::Testing
