/*
 * Runs the source against a scripted backend and a scripted advertising identifier, and checks
 * what it sends, when it asks again and what it hands on. A test first scripts the identifier, the
 * configuration section and the backend's answer, then calls StartSource, because the source
 * begins its work as soon as it is initialized. From there the test runs frames until the backend
 * has seen a request or a controller has received entries. Four recording controllers stand in for
 * the real ones, one per AdUnit value, and the log capture shows which failures were reported and
 * how.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "framework/core/json/Json.h"
#include "framework/crosspromo/brisel/AdvertisingIdentifiers.h"
#include "framework/crosspromo/brisel/BriselWaterfallSource.h"
#include "framework/crosspromo/controllers/IAdUnitController.h"
#include "tests/framework/crosspromo/BriselFixture.h"

namespace Halvorn::Testing {
namespace {

using CrossPromo::WaterfallEntry;
using CrossPromo::Brisel::BriselWaterfallSource;
using CrossPromo::Brisel::ZeroIdentifier;
using Identifier = ScriptedAdvertisingIdentifier::Behaviour;
using Serialization::Json::Json;

// Keeps every list of entries it is given, with the thread it came on.
class RecordingController final : public CrossPromo::IAdUnitController {
 public:
  // True once a list has arrived, even an empty one. A false answer in the tests below therefore
  // means that SetWaterfallsData was not called at all, which is stronger than having no entries.
  bool IsAvailable() const override { return !received.empty(); }
  void Initialize() override {}
  void Deinitialize() override {}
  std::shared_ptr<CrossPromo::IAd> GetAdForPlacement(const std::string&) override { return nullptr; }
  void SetWaterfallsData(std::vector<WaterfallEntry> entries) override {
    received.push_back(std::move(entries));
    // Pushed together with the list, so threads[i] is the thread that delivered received[i].
    threads.push_back(std::this_thread::get_id());
  }
  bool IsAdAvailableForPlacement(const std::string&) override { return false; }
  void AdvanceQueue(const std::string&) override {}

  std::vector<std::vector<WaterfallEntry>> received;
  std::vector<std::thread::id> threads;
};

class SourceTest : public BriselTest {
 protected:
  explicit SourceTest(bool withConsentService = true) : BriselTest(withConsentService) {
    for (auto& controller : controllers_) controller = std::make_shared<RecordingController>();
  }
  ~SourceTest() override {
    // Null when the test never got as far as creating the source. A test may already have stopped
    // the source itself, so Deinitialize has to bear a second call. It runs here, in the
    // destructor body, while the controllers and the base fixture still exist.
    if (source_) source_->Deinitialize();
  }

  // Script the identifier, the section and the answer before this call. The ASSERT leaves this
  // helper but not the calling test, so after a failed start the test goes on with a null source_.
  void StartSource() {
    ASSERT_TRUE(Start());
    source_ = std::make_shared<BriselWaterfallSource>();
    source_->Initialize(Controllers());
  }
  // Returns as soon as the count is reached and does not notice requests beyond it. Tests that
  // need an exact number run on for a while and compare the size afterwards.
  bool QueueRequested(std::size_t count = 1) {
    return RunUntil([&] { return backend_.QueueBodies().size() >= count; });
  }
  // The one queue request's body.
  PropertyTreePtr QueueBody() {
    // The EXPECT reports a wrong count but does not stop, so the empty case still needs the null
    // return below instead of a call to front().
    const auto bodies = backend_.QueueBodies();
    EXPECT_EQ(bodies.size(), 1u);
    return bodies.empty() ? nullptr : Json::GetPropertyTreeFromJson(bodies.front());
  }
  // The parsed array is read as properties named "0", "1", "2" and so on, and the loop ends at the
  // first missing number. A body without "ad_units" gives an empty list, not a crash.
  static std::vector<std::string> AdUnits(const PropertyTree& body) {
    std::vector<std::string> units;
    const auto list = body.GetPropertyTree("ad_units");
    for (int i = 0; list && list->GetProperty(std::to_string(i)); ++i)
      units.push_back(list->GetProperty(std::to_string(i))->Value());
    return units;
  }

  // What the source is handed as the service's controller lookup.
  CrossPromo::GetAdControllerFunction Controllers() {
    // Captures the fixture, so the function must not be called after the fixture is gone. A value
    // outside 0 to 3 makes at() throw std::out_of_range.
    return [this](AdUnit adUnit) -> std::shared_ptr<CrossPromo::IAdUnitController> {
      return controllers_.at(static_cast<std::size_t>(adUnit));
    };
  }
  RecordingController& Controller(AdUnit adUnit) { return *controllers_.at(static_cast<std::size_t>(adUnit)); }

  std::shared_ptr<BriselWaterfallSource> source_;
  std::array<std::shared_ptr<RecordingController>, 4> controllers_;
};

// One configuration with the request it must lead to. The identifier's behaviour and the switches
// go in; idfa and adUnits are what the body must hold.
struct RequestCase {
  const char* name;
  Identifier identifier;
  std::string switches;  // extra members of the section
  std::string idfa;
  std::vector<std::string> adUnits;
};

// The order counts, since the lists are compared element by element. "video" is the request's name
// for the embedded square: switching queryForEmbeddedSquare off removes it.
const std::vector<std::string> kAllUnits = {"banner", "video", "interstitial", "rewarded"};

class QueueRequestTest : public SourceTest, public ::testing::WithParamInterface<RequestCase> {};

TEST_P(QueueRequestTest, SendsTheSettledIdentifierAndTheEnabledUnitsInOrder) {
  SetIdentifier(GetParam().identifier);
  SetBrisel(GetParam().switches);
  StartSource();
  ASSERT_TRUE(QueueRequested());
  const auto body = QueueBody();
  ASSERT_TRUE(body);
  EXPECT_EQ(body->GetProperty("idfa")->Value(), GetParam().idfa);
  EXPECT_EQ(body->GetProperty("app_id")->Value(), kAppId);
  // Searched in the raw text, so the member must be present as a literal null, written without a
  // space after the colon.
  EXPECT_NE(backend_.QueueBodies().front().find(R"("idfv":null)"), std::string::npos);
  EXPECT_EQ(AdUnits(*body), GetParam().adUnits);
  EXPECT_EQ(backend_.QueueContentType(), "application/json; charset=utf-8");
}

// With no switches given, the four units are asked for, so each is on by default. In AdIdDenied
// one switch takes "video" out of the four and three remain; in OnlyRewarded three switches leave
// one. The real identifier is expected only where the platform grants it with tracking enabled; a
// refusal and tracking switched off both lead to ZeroIdentifier.
INSTANTIATE_TEST_SUITE_P(
    Cases, QueueRequestTest,
    ::testing::Values(
        RequestCase{"AdIdDenied",
                    Identifier::Refuse,
                    R"("queryForEmbeddedSquare":false)",
                    std::string(ZeroIdentifier),
                    {"banner", "interstitial", "rewarded"}},
        RequestCase{"AdIdGranted", Identifier::AnswerEnabled, "", ScriptedAdvertisingIdentifier::kIdentifier,
                    kAllUnits},
        RequestCase{"TrackingOff", Identifier::AnswerDisabled, "", std::string(ZeroIdentifier), kAllUnits},
        RequestCase{"OnlyRewarded",
                    Identifier::Refuse,
                    R"("queryForBanners":false,"queryForEmbeddedSquare":false,"queryForInterstitials":false)",
                    std::string(ZeroIdentifier),
                    {"rewarded"}}),
    [](const auto& info) { return std::string(info.param.name); });

class NoConsentSourceTest : public SourceTest {
 protected:
  NoConsentSourceTest() : SourceTest(false) {}
};

// The platform is scripted to give a real identifier, so a zero in the body can only come from the
// absent consent service. The request count of 0 shows that the platform was not even asked.
TEST_F(NoConsentSourceTest, SendsTheZeroIdentifierWithoutAskingThePlatform) {
  SetIdentifier(Identifier::AnswerEnabled);
  StartSource();
  ASSERT_TRUE(QueueRequested());
  EXPECT_EQ(QueueBody()->GetProperty("idfa")->Value(), ZeroIdentifier);
  EXPECT_EQ(identifier_->Requests(), 0);
  EXPECT_TRUE(Logged(FilteredLogger::Severity::Warning, CrossPromo::Brisel::NoConsentServiceWarning));
}

TEST_F(SourceTest, WaitsWhileTheAdvertisingIdentifierConsentIsUnknown) {
  SetIdentifier(Identifier::Never);
  StartSource();
  // Must stay shorter than the consent service's time-out, or the request would rightly be out
  // already and the check below would fail.
  RunSeconds(2.0);
  EXPECT_TRUE(backend_.QueueBodies().empty()) << "nothing goes out before the consent is settled";
  // The platform never answers: the consent service settles on Denied after its time-out.
  ASSERT_TRUE(QueueRequested());
  EXPECT_EQ(QueueBody()->GetProperty("idfa")->Value(), ZeroIdentifier);
}

// A status with the total number of requests it must cause, the first one included, and the exact
// warnings in their order.
struct AnswerCase {
  const char* name;
  int status;
  std::size_t attempts;
  std::vector<std::string> warnings;
};

class QueueAnswerTest : public SourceTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(QueueAnswerTest, RetriesOnlyWhatMayHeal) {
  backend_.AnswerQueue({GetParam().status, "{}", false});
  StartSource();
  ASSERT_TRUE(QueueRequested(GetParam().attempts));
  // Runs on after the expected number is reached. Eight seconds are longer than two of the
  // three-second waits, so a surplus retry would show in the count below.
  RunSeconds(8.0);
  EXPECT_EQ(backend_.QueueBodies().size(), GetParam().attempts);
  EXPECT_EQ(Warnings(), GetParam().warnings);
  EXPECT_FALSE(Controller(AdUnit::Banner).IsAvailable());
}

// The text is the same for the three attempts apart from the number. The status is a name where
// the code has one, such as InternalServerError for 500, and otherwise the bare number, as for
// 599.
std::string AttemptWarning(int attempt, const std::string& status) {
  return "[brisel] Could not fetch data from server on attempt " + std::to_string(attempt) +
         " of 3. Http return code: " + status + ". Waiting 3 seconds to retry.";
}

// 400 and 204 end after one request and without a warning. 500 and 599 are asked three times with
// one warning per attempt; 599 shows that a status without a name is retried like any other server
// error.
INSTANTIATE_TEST_SUITE_P(
    Cases, QueueAnswerTest,
    ::testing::Values(
        AnswerCase{"BadRequest", 400, 1, {}}, AnswerCase{"NoContent", 204, 1, {}},
        AnswerCase{"ServerError",
                   500,
                   3,
                   {AttemptWarning(1, "InternalServerError"), AttemptWarning(2, "InternalServerError"),
                    AttemptWarning(3, "InternalServerError")}},
        AnswerCase{"Unnamed", 599, 3, {AttemptWarning(1, "599"), AttemptWarning(2, "599"), AttemptWarning(3, "599")}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SourceTest, ServerErrorsAreRetriedThreeSecondsApartOnTheUnscaledClock) {
  backend_.AnswerQueue({500, {}, false});
  StartSource();
  ASSERT_TRUE(QueueRequested(1));
  // Stops a quarter of a second short of the three-second wait, so a retry that comes too early is
  // caught. The next QueueRequested then covers the rest of the wait, and the same pair of steps
  // measures the second gap.
  RunSeconds(2.75);
  EXPECT_EQ(backend_.QueueBodies().size(), 1u);
  ASSERT_TRUE(QueueRequested(2));
  RunSeconds(2.75);
  EXPECT_EQ(backend_.QueueBodies().size(), 2u);
  ASSERT_TRUE(QueueRequested(3));
  // Longer than one more wait, so a fourth request would have arrived by now.
  RunSeconds(4.0);
  EXPECT_EQ(backend_.QueueBodies().size(), 3u);
  EXPECT_TRUE(Logged(FilteredLogger::Severity::Error, "[brisel] Could not fetch queue data after 3 failed attempts."));
}

// The identifier is granted here, so the real value is in the request, and the scripted answer
// echoes it. Both bodies go into the one error line, which makes it the place where the value
// could leak into the log.
TEST_F(SourceTest, ABadRequestIsLoggedWithItsIdentifiersMasked) {
  SetIdentifier(Identifier::AnswerEnabled);
  const std::string echo =
      std::string(R"({"error":"unknown idfa )") + ScriptedAdvertisingIdentifier::kIdentifier + "\"}";
  backend_.AnswerQueue({400, echo, false});
  StartSource();
  ASSERT_TRUE(QueueRequested());
  // QueueRequested only tells that the request reached the backend. The source still needs some
  // frames to read the answer and log it.
  RunSeconds(0.5);
  const auto errors = Errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(errors[0].starts_with("[brisel] Bad Request. No retry attempts will be made.\nRequest sent:{"));
  // The mask replaces the characters but keeps the hyphens, so the 8-4-4-4-12 shape stays
  // readable. The rest of the answer is left as it was.
  EXPECT_NE(errors[0].find("\nResponse received:{\"error\":\"unknown idfa ********-****-****-****-************\"}"),
            std::string::npos);
  // Goes through the messages of every severity, not just the errors, so the value may not appear
  // in an info line either.
  for (const auto& line : log_.Messages())
    EXPECT_EQ(line.find(ScriptedAdvertisingIdentifier::kIdentifier), std::string::npos) << line;
}

TEST_F(SourceTest, AnEmptyServiceAddressSaysSoAndGivesUpAfterItsAttempts) {
  SetBrisel("", "");
  SetSection("CrossPromo.Brisel", R"({"serviceUrl":""})");
  StartSource();
  // No request arrives that could be waited for, so time is the only measure. Three attempts with
  // three-second waits between them take about six seconds, and eight leave some room.
  RunSeconds(8.0);
  EXPECT_TRUE(backend_.QueueBodies().empty());
  EXPECT_TRUE(Logged(FilteredLogger::Severity::Error,
                     "[brisel] The backend address (serviceUrl of the CrossPromo.Brisel section) is empty: the queue "
                     "request cannot reach a server."));
  // An empty address counts as a failed attempt like a server error: three warnings, then the
  // final error.
  EXPECT_EQ(Warnings().size(), 3u);
  EXPECT_TRUE(Logged(FilteredLogger::Severity::Error, "[brisel] Could not fetch queue data after 3 failed attempts."));
}

TEST(BriselServiceUrlTest, WarnsOfPlainHttpToAnotherMachineOnly) {
  LogCapture log;
  BriselWaterfallSource::CheckServiceUrl("http://backend.example/");
  BriselWaterfallSource::CheckServiceUrl("http://127.0.0.1:8080/");
  BriselWaterfallSource::CheckServiceUrl("https://backend.example/");
  EXPECT_EQ(log.Messages(FilteredLogger::Severity::Warning),
            std::vector<std::string>{"[brisel] The backend address http://backend.example/ is plain http: what is "
                                     "sent to it, the advertising identifier included, travels unencrypted."});
  BriselWaterfallSource::CheckServiceUrl("javascript:alert(1)");
  // The count covers the whole test, so it also shows that the three web addresses before it
  // logged no error.
  EXPECT_EQ(log.Messages(FilteredLogger::Severity::Error).size(), 1u);
}

// One answer with a different situation for each unit: a banner with two picture sizes, two videos
// without a host page, an interstitial with both html and video but no app_name, and a rewarded
// list that is present but empty.
const char* kQueueAnswer = R"({"app":"com.halvorn.velmora","ad_units":{
  "banner":[{"app_id":"com.example.b1","app_name":"B1","click_url":"https://click.example/b1",
             "impression_url":"https://imp.example/b1","app_type":"game",
             "assets":{"standard":"https://cdn.example/b1.png","ipad":"https://cdn.example/b1-wide.png"}}],
  "video":[{"app_id":"com.example.v1","app_name":"V1","assets":{"video":"https://cdn.example/v1.mp4"}},
           {"app_id":"com.example.v2","app_name":"V2","assets":{"video":"https://cdn.example/v2.mp4"}}],
  "interstitial":[{"app_id":"com.example.i1","assets":{"html":"https://cdn.example/i1.html",
                                                       "video":"https://cdn.example/i1.mp4"}}],
  "rewarded":[]}})";

TEST_F(SourceTest, HandsEachUnitsEntriesToItsControllerOnTheMainThread) {
  backend_.AnswerQueue({200, kQueueAnswer, false});
  StartSource();
  // Waits for one controller only. The checks after it expect the banner and the square to have
  // their lists by then too, so a change in the order of delivery can break this test.
  ASSERT_TRUE(RunUntil([&] { return Controller(AdUnit::Interstitial).IsAvailable(); }));

  ASSERT_EQ(Controller(AdUnit::Banner).received.size(), 1u);
  const auto& banners = Controller(AdUnit::Banner).received[0];
  ASSERT_EQ(banners.size(), 1u);
  EXPECT_EQ(banners[0].internalId, "com.example.b1");
  // The answer names no placement, so the source fills in "default".
  EXPECT_EQ(banners[0].targetPlacement, "default");
  // This address does not occur in the answer: the source supplies the banner's host page itself.
  EXPECT_EQ(banners[0].hostAssetUrl, "https://cdn.example/banner.html");
  // The "standard" picture is chosen over the "ipad" one and stored under the key "video", the
  // same key that holds real videos in the other units.
  EXPECT_EQ(banners[0].contentAssetsUrl.at("video"), "https://cdn.example/b1.png") << "a 320 wide banner";
  EXPECT_EQ(banners[0].creationId, "https://cdn.example/b1.png");
  EXPECT_EQ(banners[0].impressionUrl, "https://imp.example/b1");
  EXPECT_EQ(banners[0].clickUrl, "https://click.example/b1");
  EXPECT_EQ(banners[0].displayName, "B1");
  EXPECT_EQ(banners[0].mediaType, "game");

  ASSERT_EQ(Controller(AdUnit::EmbeddedSquare).received.size(), 1u);
  const auto& squares = Controller(AdUnit::EmbeddedSquare).received[0];
  ASSERT_EQ(squares.size(), 2u);
  EXPECT_EQ(squares[1].internalId, "com.example.v2");
  // The element has no "html", and unlike for a banner nothing is put in its place.
  EXPECT_EQ(squares[0].hostAssetUrl, "");
  EXPECT_EQ(squares[0].contentAssetsUrl.at("video"), "https://cdn.example/v1.mp4");

  const auto& interstitials = Controller(AdUnit::Interstitial).received.at(0);
  ASSERT_EQ(interstitials.size(), 1u);
  EXPECT_EQ(interstitials[0].hostAssetUrl, "https://cdn.example/i1.html");
  EXPECT_EQ(interstitials[0].contentAssetsUrl.at("video"), "https://cdn.example/i1.mp4");

  // The recorder would report true even for an empty list, so this proves that the empty rewarded
  // queue was not handed over. The warning below is its only trace.
  EXPECT_FALSE(Controller(AdUnit::Rewarded).IsAvailable());
  EXPECT_EQ(Warnings(),
            std::vector<std::string>{"[brisel] Response for rewarded was successful, but the queue is empty!"});
  // The test's thread is the one that runs the frames, so an equal id means that the entries came
  // back through the main thread. at(0) throws when nothing was delivered.
  for (const auto unit : {AdUnit::Banner, AdUnit::EmbeddedSquare, AdUnit::Interstitial})
    EXPECT_EQ(Controller(unit).threads.at(0), std::this_thread::get_id());
}

struct BodyCase {
  const char* name;
  std::string body;
  FilteredLogger::Severity severity;
  std::string logged;  // the start of the line
};

class QueueBodyTest : public SourceTest, public ::testing::WithParamInterface<BodyCase> {};

// Each body arrives with status 200, so the failure lies in reading it and not in the transport.
// That is why it must not lead to a retry.
TEST_P(QueueBodyTest, AnUnusableBodyChangesNoQueue) {
  backend_.AnswerQueue({200, GetParam().body, false});
  StartSource();
  ASSERT_TRUE(QueueRequested());
  RunSeconds(0.5);
  for (auto& controller : controllers_) EXPECT_FALSE(controller->IsAvailable());
  bool found = false;
  // Compared by the start of the line, because the text of the exception follows the first line
  // and is not fixed by the test.
  for (const auto& line : log_.Messages(GetParam().severity)) found = found || line.starts_with(GetParam().logged);
  EXPECT_TRUE(found) << GetParam().logged;
  EXPECT_EQ(backend_.QueueBodies().size(), 1u) << "a processed answer is not asked again";
}

// A body cut off in the middle and a valid one without "ad_units" end in the same error. The text
// "null" parses well but yields no object, and is answered with a warning instead.
INSTANTIATE_TEST_SUITE_P(
    Cases, QueueBodyTest,
    ::testing::Values(BodyCase{"Malformed", R"({"app":"com.halvorn.velmora","ad_units":{"banner":[)",
                               FilteredLogger::Severity::Error,
                               "[brisel] Exception during communication with server.\n"},
                      BodyCase{"WithoutAdUnits", R"({"app":"com.halvorn.velmora"})", FilteredLogger::Severity::Error,
                               "[brisel] Exception during communication with server.\n"},
                      BodyCase{"Null", "null", FilteredLogger::Severity::Warning,
                               "[brisel] Queue response was successful, but the response body is null!"}),
    [](const auto& info) { return std::string(info.param.name); });

// A differing app id is reported but does not discard the answer: the rewarded entry still reaches
// its controller.
TEST_F(SourceTest, AnotherAppsQueueIsWarnedOfAndUsed) {
  backend_.AnswerQueue({200, R"({"app":"com.example.other","ad_units":{"rewarded":[{"app_id":"r",
      "assets":{"html":"https://cdn.example/r.html","video":"https://cdn.example/r.mp4"}}]}})",
                        false});
  StartSource();
  ASSERT_TRUE(RunUntil([&] { return Controller(AdUnit::Rewarded).IsAvailable(); }));
  EXPECT_TRUE(Logged(FilteredLogger::Severity::Warning,
                     "[brisel] Queue response has a different app id than queried!. Queried: `com.halvorn.velmora` "
                     "Got: `com.example.other`"));
}

// The file: address drops its own element and not the whole list, so one of the two entries is
// left.
TEST_F(SourceTest, AnElementWithANonWebCreativeIsLeftOut) {
  backend_.AnswerQueue({200, R"({"app":"com.halvorn.velmora","ad_units":{"video":[
      {"app_id":"bad","assets":{"video":"file:///etc/passwd"}},
      {"app_id":"good","assets":{"video":"https://cdn.example/good.mp4"}}]}})",
                        false});
  StartSource();
  ASSERT_TRUE(RunUntil([&] { return Controller(AdUnit::EmbeddedSquare).IsAvailable(); }));
  const auto& squares = Controller(AdUnit::EmbeddedSquare).received.at(0);
  ASSERT_EQ(squares.size(), 1u);
  EXPECT_EQ(squares[0].internalId, "good");
}

TEST_F(SourceTest, DeinitializeDuringAStalledRequestLeavesNoLateData) {
  // The last member holds this answer back until Release is called, which keeps the request open
  // while the source is stopped.
  backend_.AnswerQueue({200, kQueueAnswer, true});
  StartSource();
  ASSERT_TRUE(QueueRequested());
  source_->Deinitialize();
  // Set before the release, so that a wrongly sent retry would be answered at once and would show
  // up in the count or in a controller.
  backend_.AnswerQueue({200, kQueueAnswer, false});
  backend_.Release();
  RunSeconds(8.0);
  for (auto& controller : controllers_) EXPECT_FALSE(controller->IsAvailable());
  EXPECT_EQ(backend_.QueueBodies().size(), 1u) << "no retry after the stop";
  EXPECT_TRUE(Errors().empty());
}

TEST_F(SourceTest, ASignatureIsEmptyAndAsksNothing) {
  StartSource();
  const auto signature = source_->GetSkAdNetworkSignatureAsync("com.example.game", AdUnit::Banner, 1);
  // Completed without a frame being run in between, so a caller can read the result directly. The
  // result is an object with empty values, not null.
  ASSERT_TRUE(signature.IsCompleted());
  ASSERT_TRUE(signature.Result());
  EXPECT_EQ(signature.Result()->Signature, "");
  EXPECT_EQ(signature.Result()->Timestamp, 0);
}

}  // namespace
}  // namespace Halvorn::Testing
