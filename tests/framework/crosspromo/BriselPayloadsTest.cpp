/*
 * Pins down the JSON exchanged with the backend: the queue request and the display event as they
 * are written, and the queue answer as it is read. The request is compared as a whole text, the
 * event key by key through a property tree, and the answer field by field after deserializing.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/core/json/Json.h"
#include "framework/crosspromo/brisel/BriselPayloads.h"
#include "tests/framework/crosspromo/RegisteredTypesTest.h"

namespace Halvorn::CrossPromo::Brisel {
namespace {

using Serialization::Json::Json;

using BriselPayloadsTest = Testing::RegisteredTypesTest;

// The whole text is compared, so the order of the keys counts too. The vendor identifier must be
// written as null, not left out.
TEST_F(BriselPayloadsTest, QueueRequestCarriesANullVendorIdentifier) {
  QueuePayload payload{"00000000-0000-0000-0000-000000000000", nullptr, "com.example.app", {"banner", "rewarded"}};
  EXPECT_EQ(Json::SerializeToString(payload),
            R"({"idfa":"00000000-0000-0000-0000-000000000000","idfv":null,"app_id":"com.example.app",)"
            R"("ad_units":["banner","rewarded"]})");
}

TEST_F(BriselPayloadsTest, DisplayEventCarriesItsOwnAndItsBasesKeys) {
  // The event type is not set here; the value display expected below comes from the payload
  // itself.
  EventPayload payload;
  payload.idfa = "id";
  payload.appId = "com.example.app";
  payload.adUnitType = "banner";
  payload.promotedAppName = "Game";
  payload.promotedAppId = "com.example.game";
  payload.promotedAppType = "game";
  payload.clickTrackingUrl = "https://click.example/c";
  payload.assetUrl = "https://cdn.example/b.png";
  // Reading the text back into a tree makes the check independent of the order in which the base's
  // keys and its own are written.
  const auto tree = Json::GetPropertyTreeFromJson(Json::SerializeToString(payload));
  ASSERT_TRUE(tree);
  const std::pair<const char*, const char*> expected[] = {
      {"tracking_idfa", "id"},       {"app_id", "com.example.app"},      {"event_type", "display"},
      {"placement_name", "banner"},  {"promoted_app_name", "Game"},      {"promoted_app_id", "com.example.game"},
      {"promoted_app_type", "game"}, {"url", "https://click.example/c"}, {"asset", "https://cdn.example/b.png"}};
  for (const auto& [key, value] : expected) {
    const auto property = tree->GetProperty(key);
    ASSERT_TRUE(property) << key;
    EXPECT_EQ(property->Value(), value) << key;
  }
  EXPECT_NE(Json::SerializeToString(payload).find(R"("tracking_idfv":null)"), std::string::npos);
}

TEST_F(BriselPayloadsTest, QueueAnswerReadsEveryKindOfElement) {
  // The keys of the answer differ from the field names: the list called video fills
  // embeddedSquares, and app_type fills mediaType.
  const auto response = Json::DeserializeFromString<QueueResponse>(R"({"app":"com.example.app","ad_units":{
      "banner":[{"app_id":"b","app_name":"B","click_url":"c","impression_url":null,"app_type":"t",
                 "assets":{"standard":"s.png","ipad":"i.png"}}],
      "video":[{"app_id":"v","assets":{"video":"v.mp4"}}],
      "interstitial":[{"app_id":"i","assets":{"html":"i.html","video":"i.mp4"}}]}})");
  ASSERT_TRUE(response);
  EXPECT_EQ(response->appId, "com.example.app");
  ASSERT_TRUE(response->queueAdUnits);
  const QueueAdUnits& units = *response->queueAdUnits;
  ASSERT_EQ(units.banners.size(), 1u);
  EXPECT_EQ(units.banners[0].appName, "B");
  EXPECT_EQ(units.banners[0].mediaType, "t");
  // A null in the answer is read as an empty string.
  EXPECT_EQ(units.banners[0].impressionUrl, "");
  EXPECT_EQ(units.banners[0].assets.ipadBannerUrl, "i.png");
  ASSERT_EQ(units.embeddedSquares.size(), 1u);
  EXPECT_EQ(units.embeddedSquares[0].assets.videoUrl, "v.mp4");
  ASSERT_EQ(units.interstitials.size(), 1u);
  EXPECT_EQ(units.interstitials[0].assets.htmlUrl, "i.html");
  // The answer has no rewarded list, which reads as an empty one.
  EXPECT_TRUE(units.rewarded.empty());
}

TEST_F(BriselPayloadsTest, AnAnswerWithoutAdUnitsHasNone) {
  const auto response = Json::DeserializeFromString<QueueResponse>(R"({"app":"com.example.app"})");
  ASSERT_TRUE(response);
  // Without the ad_units key the pointer stays null, unlike an answer whose lists are merely
  // empty, so it must be checked before it is dereferenced.
  EXPECT_FALSE(response->queueAdUnits);
}

}  // namespace
}  // namespace Halvorn::CrossPromo::Brisel
