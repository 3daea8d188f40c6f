// The impression tracker against a local impression service: records queue in the store while
// the service is down and arrive oldest first once it is up, with their path, fields and header;
// answers that settle a record and answers that keep it; a queue that survives a restart; the
// lifetime revenue and its one-time events; and stored values that do not read.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/prefs/Preferences.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "framework/core/json/Json.h"
#include "publisher/attribution/ConversionReporter.h"
#include "publisher/impressions/AdImpressionTracker.h"
#include "publisher/native/AttributionNative.h"
#include "tests/publisher/PublisherFixture.h"
#include "tests/publisher/impressions/ImpressionServer.h"
#include "tests/support/CaseNames.h"
#include "tests/support/ScriptedPublisherNatives.h"
#include "tests/support/TempFolder.h"

namespace Tarnwick::HyperCasual {
namespace {

using Halvorn::PropertyTreePtr;
using JsonText = Halvorn::Serialization::Json::Json;

// The fixture sets up one tracker with a temp-folder preference store, a local server whose
// answers can be scripted, and a scripted native attribution class. A test records impressions
// with Track, steps frames with RunUntil, and checks both ends: what the server received and what
// the store still holds. The tracker loads its queue when it is created, so a test must seed the
// store before it calls NewTracker. Game time moves by frames while the server answers in real
// time, so waiting needs both.
class ImpressionTracking : public Testing::PublisherTest {
 protected:
  ImpressionTracking() : analytics_(posts_) {
    OpenStore();
    UseService(server_.Base());
    attribution_.Answer("getDeviceId", Engine::NativeResult("af-device-1"));
  }
  // The body runs before the members are destroyed, so the preferences are reset while folder_
  // still exists.
  ~ImpressionTracking() override { Engine::Preferences::Reset(); }

  // Every call opens the same folder, so a second call finds what the first store wrote there. The
  // restart test depends on this.
  void OpenStore() { Engine::Preferences::SetStore(Engine::Preferences::OpenInFolder(folder_.Path())); }
  static void UseService(const std::string& base) {
    DEVID::SetConfiguration(PropertyListValues{{"appId", "com.tarnwick.game"}, {"ImpressionServiceUrl", base}});
  }

  AdImpressionTracker& NewTracker() {
    return AdImpressionTracker::CreateUnder(Engine::GameObject::Create("IronSourceProvider"));
  }
  static void Track(AdImpressionTracker& tracker, const std::string& mark, std::optional<double> revenue = 0.01,
                    const std::string& mediation = "IronSource") {
    // The mark identifies a record later, in the queue and at the server. The string and the
    // integer beside it let a test check that both kinds reach the body unchanged.
    tracker.TrackImpression({{"mark", mark}, {"adNetwork", std::string("house")}, {"lifetime", std::int64_t{3}}},
                            mediation, revenue);
  }

  // Runs frames (each a quarter second of game time) until `done` holds; the bound only keeps a
  // broken build from hanging.
  bool RunUntil(const std::function<bool()>& done) {
    // The bound is 4000 frames, or 1000 seconds of game time, which leaves room for the first few
    // retry waits but not for a long run of failures.
    for (int i = 0; i < 4000; ++i) {
      if (done()) return true;
      RunFrames();
      // The server answers in real time, so without this pause the frames could run out before a
      // reply arrives.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }
  // Counts requests, not records: a record that is sent again counts twice.
  std::size_t Received() const { return server_.ReceivedSoFar().size(); }
  std::vector<std::string> ConversionValues() const {
    std::vector<std::string> values;
    // The scripted class also logs other calls, such as getDeviceId, so only the conversion
    // updates are picked out.
    for (const auto& call : attribution_.Calls())
      if (call.method == "updateConversionValue") values.push_back(call.arguments.at(0));
    return values;
  }

  static std::vector<PropertyTreePtr> StoredQueue() {
    std::vector<PropertyTreePtr> records;
    if (!Engine::Preferences::Store().HasKey(AdImpressionTracker::QueueKey)) return records;
    // The key is spelled out here, unlike in the check above, so the helper finds the queue only
    // while QueueKey keeps this value.
    const auto tree = JsonText::GetPropertyTreeFromJson(Engine::Preferences::Store().GetString("MP_IMP_LIST"));
    // This is an EXPECT because an ASSERT cannot be used in a function that returns a value. The
    // records are then read under their index as name: "0", "1" and so on.
    EXPECT_TRUE(tree->HasSequentialLayout());
    for (std::size_t i = 0; i < tree->PropertyTrees().size(); ++i)
      records.push_back(tree->GetPropertyTree(std::to_string(i)));
    return records;
  }
  static std::string Field(const std::string& json, const std::string& key) {
    const auto property = JsonText::GetPropertyTreeFromJson(json)->GetProperty(key);
    // The marker tells an absent field from one with an empty value. Value() gives text whatever
    // the JSON kind, so checks on kinds must look at the raw body.
    return property ? property->Value() : "<none>";
  }

  Halvorn::Testing::TempFolder folder_;
  Testing::ImpressionServer server_;
  Halvorn::Testing::LaterPosts posts_;
  Halvorn::Testing::ScriptedAnalytics analytics_;
  Halvorn::Testing::ScriptedNativeClass attribution_{Bridge::AttributionNative::ClassName};
};

TEST_F(ImpressionTracking, RecordsKeptWhileTheServiceIsDownArriveOldestFirst) {
  server_.SetDown(true);
  AdImpressionTracker& tracker = NewTracker();
  Track(tracker, "first", 0.01, "MoPub");
  Track(tracker, "second");
  // Eight frames are two seconds of game time in which sending can be tried and fail; both records
  // must still be stored afterwards.
  RunFrames(8);
  const auto stored = StoredQueue();
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0]->GetProperty("mark")->Value(), "first");
  EXPECT_EQ(stored[1]->GetProperty("mark")->Value(), "second");

  server_.SetDown(false);
  // Both conditions matter: the queue count alone does not say that no request is still under way.
  ASSERT_TRUE(RunUntil([&] { return tracker.QueuedCount() == 0 && !tracker.IsSending(); }));
  const auto received = server_.ReceivedSoFar();
  ASSERT_EQ(received.size(), 2u);
  // The path depends on the mediation name: the MoPub record goes to the general path, the
  // IronSource one to its own.
  EXPECT_EQ(received[0].path, "/send-data/v1");
  EXPECT_EQ(received[1].path, "/send-data/ironsource/v1");
  EXPECT_EQ(received[0].contentType, "application/json");
  EXPECT_EQ(Field(received[0].body, "mark"), "first");
  EXPECT_EQ(Field(received[1].body, "mark"), "second");
  const std::string& body = received[1].body;
  EXPECT_EQ(Field(body, "ad_mediation"), "IronSource");
  EXPECT_EQ(Field(body, "app_id"), "com.tarnwick.game");
  EXPECT_EQ(Field(body, "appsflyer_id"), "af-device-1");
  EXPECT_EQ(Field(body, "server_version"), "v1");
  EXPECT_NE(Field(body, "event_timestamp"), "<none>");
  EXPECT_NE(Field(body, "request_timestamp"), "<none>");
  // The SDK's values keep their kinds.
  EXPECT_NE(body.find(R"("lifetime":3)"), std::string::npos) << body;
  EXPECT_NE(body.find(R"("adNetwork":"house")"), std::string::npos) << body;
  // Once the queue drains, its key is removed rather than left holding an empty list.
  EXPECT_FALSE(Engine::Preferences::Store().HasKey(AdImpressionTracker::QueueKey));
}

using Testing::ImpressionServer;

struct AnswerCase {
  const char* name;
  ImpressionServer::Answer first;
  bool kept;           // the record is sent again
  const char* logged;  // part of an error line, or "" for none
};
std::string CaseName(const AnswerCase& c) { return c.name; }
void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }
// A 200 settles the record even when its body reports an error or cannot be read, and so do 400
// and 413. After 404 and 500 the record stays queued.
const AnswerCase kAnswerCases[] = {
    {"StatusOk", {200, R"({"status":"ok"})"}, false, ""},
    {"StatusError", {200, R"({"status":"error","message":"unknown app"})"}, false, "Server Error :: unknown app"},
    {"NotJson", {200, "<html>oops</html>"}, false, "Can't Deserialize server response"},
    {"NoStatus", {200, R"({"result":1})"}, false, "Can't Deserialize server response"},
    {"BadRequest", {400, ""}, false, "refused the record (400)"},
    {"TooLarge", {413, ""}, false, "refused the record (413)"},
    {"NotFound", {404, ""}, true, ""},
    {"ServerError", {500, ""}, true, ""},
};

class ImpressionAnswer : public ImpressionTracking, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(ImpressionAnswer, SettlesTheRecordOrKeepsIt) {
  // Only the first request gets the scripted answer, so a kept record is settled on its second
  // try.
  server_.Script({GetParam().first});
  AdImpressionTracker& tracker = NewTracker();
  Track(tracker, "a");
  Track(tracker, "b");
  ASSERT_TRUE(RunUntil([&] { return tracker.QueuedCount() == 0 && !tracker.IsSending(); }));
  std::vector<std::string> marks;
  for (const auto& r : server_.ReceivedSoFar()) marks.push_back(Field(r.body, "mark"));
  // A kept record holds its place at the front: "a" goes out twice before "b" is sent at all.
  const std::vector<std::string> expected =
      GetParam().kept ? std::vector<std::string>{"a", "a", "b"} : std::vector<std::string>{"a", "b"};
  EXPECT_EQ(marks, expected);
  // Cases without a log text skip this check; they do not prove that nothing was logged.
  if (*GetParam().logged) {
    EXPECT_TRUE(Logged(GetParam().logged));
  }
  EXPECT_FALSE(Engine::Preferences::Store().HasKey(AdImpressionTracker::QueueKey));
}

INSTANTIATE_TEST_SUITE_P(Answers, ImpressionAnswer, ::testing::ValuesIn(kAnswerCases), Halvorn::Testing::NameOfCase{});

TEST_F(ImpressionTracking, RetryWaitsGrowAsTheCubeUpTo600Seconds) {
  AdImpressionTracker& tracker = NewTracker();
  std::vector<float> waits;
  // Each call advances the retry count, so ten calls walk the whole sequence. The ninth would be
  // 729 and the tenth 1000, and both are cut to 600.
  for (int i = 0; i < 10; ++i) waits.push_back(tracker.TimeForNextRetry());
  EXPECT_EQ(waits, (std::vector<float>{1, 8, 27, 64, 125, 216, 343, 512, 600, 600}));
}

TEST_F(ImpressionTracking, AFailedSendIsTriedAgainOnlyAfterItsWait) {
  server_.Script({{500, ""}, {500, ""}});
  AdImpressionTracker& tracker = NewTracker();
  Track(tracker, "a");
  ASSERT_TRUE(RunUntil([&] { return Received() == 1; }));
  // The second try waits a second of game time, the third eight more.
  ASSERT_TRUE(RunUntil([&] { return Received() == 2; }));
  // Game time is read once the second request has been seen. The eight seconds take 32 frames, and
  // the real time slept in the loop does not count.
  const double afterSecond = Engine::Time::ScaledTime();
  ASSERT_TRUE(RunUntil([&] { return Received() == 3; }));
  EXPECT_GE(Engine::Time::ScaledTime() - afterSecond, 8.0);
  ASSERT_TRUE(RunUntil([&] { return tracker.QueuedCount() == 0; }));
}

TEST_F(ImpressionTracking, ANewTrackerOverTheReopenedStoreSendsWhatWasQueued) {
  server_.SetDown(true);
  {
    Engine::GameObject& provider = Engine::GameObject::Create("IronSourceProvider");
    AdImpressionTracker& tracker = AdImpressionTracker::CreateUnder(provider);
    Track(tracker, "before restart");
    RunFrames(4);
    Engine::Object::Destroy(provider);
    // A frame runs after the destroy call so the old tracker is gone before its store is replaced.
    RunFrames();
  }
  Engine::Preferences::Reset();
  OpenStore();
  server_.SetDown(false);
  AdImpressionTracker& tracker = NewTracker();
  // Checked before any frame runs, so the record must have been written by the old tracker and
  // loaded during creation.
  EXPECT_EQ(tracker.QueuedCount(), 1u);
  ASSERT_TRUE(RunUntil([&] { return tracker.QueuedCount() == 0 && !tracker.IsSending(); }));
  ASSERT_EQ(Received(), 1u);
  EXPECT_EQ(Field(server_.ReceivedSoFar()[0].body, "mark"), "before restart");
}

TEST_F(ImpressionTracking, LifetimeRevenueSendsEachFloorEventOnce) {
  Engine::IPreferenceStore& store = Engine::Preferences::Store();
  store.SetString(AdImpressionTracker::LifetimeRevenueKey, "0.35");
  // These flags mark the three lower floors as already reported, so only 0.4 and 0.5 are left to
  // send.
  for (const char* passed : {"0_1", "0_2", "0_3"})
    store.SetInt(std::string("event_ad_revenue_over_") + passed + "_tracked", 1);
  AdImpressionTracker& tracker = NewTracker();
  attribution_.Answer("updateConversionValue");
  // The clock is fixed before the reporter is created, so its use of wall time cannot vary between
  // runs.
  Engine::Time::SetWallClock(std::make_shared<Engine::FixedWallClock>(
      *Engine::DateTime::FromCalendar(2024, 3, 5, 12, 0, 0, 0, Engine::DateTimeKind::Utc)));
  ConversionReporter::Create();
  Track(tracker, "a", 0.27);
  Track(tracker, "b", std::nullopt);
  // 0.35 stored plus 0.27 gives 0.62; the impression without revenue adds nothing.
  EXPECT_DOUBLE_EQ(tracker.LifetimeRevenue(), 0.62);
  // The conversion reporter hears the lifetime revenue after each impression, with or without a
  // revenue of its own.
  EXPECT_EQ(ConversionValues(), (std::vector<std::string>{"36", "36"}));
  // The second impression leaves the total above both floors, yet each event appears once.
  EXPECT_EQ(analytics_.Events(), (std::vector<std::string>{"ad_revenue_over_0_4", "ad_revenue_over_0_5"}));
  EXPECT_EQ(store.GetString(AdImpressionTracker::LifetimeRevenueKey), "0.62");

  // Revenue that is no amount changes nothing stored; its record still goes out.
  Track(tracker, "c", std::numeric_limits<double>::quiet_NaN());
  Track(tracker, "d", -1.0);
  EXPECT_EQ(store.GetString(AdImpressionTracker::LifetimeRevenueKey), "0.62");
  ASSERT_TRUE(RunUntil([&] { return tracker.QueuedCount() == 0 && !tracker.IsSending(); }));
  EXPECT_EQ(Received(), 4u);
  EXPECT_TRUE(Logged("the revenue NaN is ignored"));
}

TEST_F(ImpressionTracking, AStoredQueueThatDoesNotReadIsKeptAside) {
  Engine::IPreferenceStore& store = Engine::Preferences::Store();
  // The first entry is complete but the list breaks after it. The text is set aside whole and no
  // record is salvaged, hence the count of 0.
  store.SetString(AdImpressionTracker::QueueKey, R"([{"mark": "a"}, {garbage)");
  // Stored text that names no usable amount must start the total at 0, or every later sum would be
  // NaN too.
  store.SetString(AdImpressionTracker::LifetimeRevenueKey, "NaN");
  AdImpressionTracker& tracker = NewTracker();
  EXPECT_EQ(tracker.QueuedCount(), 0u);
  EXPECT_DOUBLE_EQ(tracker.LifetimeRevenue(), 0);
  EXPECT_TRUE(Logged("AdImpressionTracker :: DeserializeImpressions :: Can't Deserialize impression list :: "));
  EXPECT_EQ(store.GetString(AdImpressionTracker::UnreadableQueueKey), R"([{"mark": "a"}, {garbage)");
  // With the original key gone, the next start does not stumble over the same text again.
  EXPECT_FALSE(store.HasKey(AdImpressionTracker::QueueKey));
}

TEST_F(ImpressionTracking, WithoutAServiceAddressRecordsAreKeptUpToTheLimit) {
  UseService("");
  // A thousand flushed writes of a growing queue: kept in memory, so the test stays quick.
  Engine::Preferences::SetStore(
      std::make_shared<Engine::PreferenceStore>(std::make_unique<Engine::MemoryPreferenceStorage>()));
  AdImpressionTracker& tracker = NewTracker();
  // The <= records one more than the limit, with marks from "0" up, so exactly one record, "0",
  // has to give way and "1" becomes the front.
  for (std::size_t i = 0; i <= AdImpressionTracker::MaxQueuedRecords; ++i) Track(tracker, std::to_string(i));
  RunFrames(4);
  EXPECT_EQ(Received(), 0u);
  EXPECT_EQ(tracker.QueuedCount(), AdImpressionTracker::MaxQueuedRecords);
  const auto stored = StoredQueue();
  ASSERT_EQ(stored.size(), AdImpressionTracker::MaxQueuedRecords);
  EXPECT_EQ(stored.front()->GetProperty("mark")->Value(), "1");  // the oldest went
  EXPECT_TRUE(Logged("the oldest was dropped"));
  int warnings = 0;
  for (const auto& line : log_.Messages())
    warnings += line.find("no impression service address") != std::string::npos ? 1 : 0;
  // The warning comes once in total, not once per record or per frame.
  EXPECT_EQ(warnings, 1);
}

}  // namespace
}  // namespace Tarnwick::HyperCasual
