// The advertising-identifier status follows the platform's answer: stored in the preference
// store, announced on the main thread after it is stored, and settled before any ask goes on.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/framework/privacy/ConsentFixture.h"

namespace Halvorn::Testing {
namespace {

// Accepts the request and keeps the handler, for the test to answer when it chooses.
class LateIdentifier final : public Engine::IAdvertisingIdentifierSource {
 public:
  bool RequestAdvertisingIdentifierAsync(Engine::AdvertisingIdentifierHandler answer) override {
    handler = std::move(answer);
    return true;
  }
  Engine::AdvertisingIdentifierHandler handler;
};

// Only the identifier's own view, so that no popup takes part.
constexpr const char* kIdentifierOnly = R"({"consentTypeViewConfigurations": [
    {"consentType": 8, "consentViewTypeName": "Halvorn.Privacy.AdvertisingIdentifierConsentView"}],
  "consentStatusDataTypeName": "Halvorn.Privacy.Data.PreferencesConsentStatusData"})";

struct IdentifierCase {
  const char* name;
  Identifier platform;
  std::optional<int> stored;  // what an earlier run left; none: never asked
  ConsentStatus expected;
  bool announced;
  int frames = 8;  // how long the platform is given
};

const IdentifierCase kIdentifierCases[] = {
    {"Refused", Identifier::Refuse, std::nullopt, ConsentStatus::Denied, false},
    {"TrackingEnabled", Identifier::AnswerEnabled, std::nullopt, ConsentStatus::Granted, true},
    {"TrackingDisabled", Identifier::AnswerDisabled, std::nullopt, ConsentStatus::Denied, true},
    {"AnswerAsStored", Identifier::AnswerEnabled, 1, ConsentStatus::Granted, false},
    {"ChangedSinceTheLastRun", Identifier::AnswerDisabled, 1, ConsentStatus::Denied, true},
    {"AnsweredTwice", Identifier::AnswerTwice, std::nullopt, ConsentStatus::Granted, true},
    {"StoredValueThatIsNoStatus", Identifier::AnswerEnabled, 7, ConsentStatus::Granted, true},
    // 10 s of frames of 1/64 s, and a few more.
    {"NeverAnswered", Identifier::Never, std::nullopt, ConsentStatus::Denied, true, 660},
    {"NeverAnsweredAfterAnEarlierAnswer", Identifier::Never, 1, ConsentStatus::Granted, false, 660},
};

class AdvertisingIdentifierStatusTest : public ConsentTest, public ::testing::WithParamInterface<IdentifierCase> {};

TEST_P(AdvertisingIdentifierStatusTest, StatusIsStoredThenAnnouncedOnTheMainThreadThenTheAskGoesOn) {
  const IdentifierCase& c = GetParam();
  SetSection("consent", kIdentifierOnly);
  if (c.stored) {
    Engine::Preferences::Store().SetInt(Key(ConsentType::AdvertisingIdentifier), *c.stored);
    ASSERT_TRUE(Engine::Preferences::Store().Save());
  }
  SetIdentifier(c.platform);
  ASSERT_TRUE(StartRecording());
  identifier_->WaitForAnswers();  // the platform has answered on its thread; the main thread has yet to see it
  // The ask waits for the platform; what it sees is what was announced before it went on.
  std::vector<StatusEvent> seenByTheAsk;
  const auto ask = Consent()->AskForConsentAsync(ConsentType::AdvertisingIdentifier);
  ask.ContinueWith([&](const auto&) { seenByTheAsk = events_; });
  ASSERT_TRUE(Settle(ask, c.frames)) << "the ask never went on";
  frames_.Run(3);

  EXPECT_EQ(Consent()->GetConsentStatus(ConsentType::AdvertisingIdentifier), c.expected);
  EXPECT_EQ(Engine::Preferences::Store().GetInt(Key(ConsentType::AdvertisingIdentifier), -1),
            static_cast<int>(c.expected));
  const std::vector<StatusEvent> expected =
      c.announced ? std::vector<StatusEvent>{{ConsentType::AdvertisingIdentifier, c.expected, {}}}
                  : std::vector<StatusEvent>{};
  EXPECT_EQ(events_, expected);
  EXPECT_EQ(seenByTheAsk, expected) << "the announcement comes before the ask goes on";
  for (const StatusEvent& event : events_) EXPECT_EQ(event.thread, std::this_thread::get_id());
  ASSERT_TRUE(ask.IsCompletedSuccessfully());
  EXPECT_EQ(ask.Result().ConsentsStatuses(),
            (Privacy::ConsentStatuses{{ConsentType::AdvertisingIdentifier, c.expected}}))
      << "the identifier's view answers what the platform set";
}

INSTANTIATE_TEST_SUITE_P(Platforms, AdvertisingIdentifierStatusTest, ::testing::ValuesIn(kIdentifierCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdvertisingIdentifierStatusTest, ALateAnswerAfterTheTimeOutIsStillHandledOnce) {
  SetSection("consent", kIdentifierOnly);
  auto late = std::make_shared<LateIdentifier>();
  Engine::Device::SetAdvertisingIdentifierSource(late);
  ASSERT_TRUE(StartRecording());
  frames_.Run(660);
  EXPECT_EQ(events_, (std::vector<StatusEvent>{{ConsentType::AdvertisingIdentifier, ConsentStatus::Denied, {}}}));
  ASSERT_TRUE(late->handler);

  std::thread platform([&] {
    late->handler(ScriptedAdvertisingIdentifier::kIdentifier, true, "");
    late->handler(ScriptedAdvertisingIdentifier::kIdentifier, false, "");
  });
  platform.join();
  frames_.Run(3);
  EXPECT_EQ(events_, (std::vector<StatusEvent>{{ConsentType::AdvertisingIdentifier, ConsentStatus::Denied, {}},
                                               {ConsentType::AdvertisingIdentifier, ConsentStatus::Granted, {}}}));
  EXPECT_EQ(Consent()->GetConsentStatus(ConsentType::AdvertisingIdentifier), ConsentStatus::Granted);
}

TEST_F(AdvertisingIdentifierStatusTest, SettingTheStatusIsRefusedWithAWarning) {
  SetSection("consent", kIdentifierOnly);
  ASSERT_TRUE(StartRecording());
  Consent()->SetConsentStatus(ConsentType::AdvertisingIdentifier, ConsentStatus::Granted);
  EXPECT_EQ(Consent()->GetConsentStatus(ConsentType::AdvertisingIdentifier), ConsentStatus::Denied);
  const auto warnings = log_.Messages(FilteredLogger::Severity::Warning);
  EXPECT_EQ(std::count(warnings.begin(), warnings.end(),
                       "You can't set advertising identifier consent status. This action will have no effect!"),
            1);
}

}  // namespace
}  // namespace Halvorn::Testing
