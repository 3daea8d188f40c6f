// The consent service as the publisher layer's start and the boot use it: the stored status of
// each type, the change event both by interface and by class, the privacy-policy ask the service
// makes by itself, asks made by a caller, and statuses kept for the next run.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "framework/core/Core.h"
#include "framework/core/services/IConsentService.h"
#include "framework/privacy/service/ConsentService.h"
#include "tests/publisher/contracts/FrameworkContractFixture.h"

namespace Tarnwick::HyperCasual::Testing {
namespace {

using Halvorn::Privacy::ConsentStatus;
using Halvorn::Privacy::ConsentType;
using Halvorn::Privacy::ConsentViewResult;
using Halvorn::Privacy::IConsentService;
using Identifier = Halvorn::Testing::ScriptedAdvertisingIdentifier::Behaviour;
using Strings = std::vector<std::string>;

// The types checked one by one after the privacy popup. The advertising identifier is left out,
// because its status comes from the platform and not from this popup.
constexpr ConsentType kPolicyTypes[] = {ConsentType::PrivacyPolicy, ConsentType::Analytics, ConsentType::Profiling};

// The packaged views, none of them asked for at start.
constexpr const char* kNoAutomaticAsk = R"({"consentTypeViewConfigurations":[
    {"consentType":23,"consentViewTypeName":"Halvorn.Privacy.PrivacyPolicyView","askForConsentAutomatically":false},
    {"consentType":8,"consentViewTypeName":"Halvorn.Privacy.AdvertisingIdentifierConsentView",
     "askForConsentAutomatically":false}],
  "consentManagementViewTypeName":"",
  "consentStatusDataTypeName":"Halvorn.Privacy.Data.PreferencesConsentStatusData",
  "maskAdvertisingIdentifierValueWhenNotRequired":true})";

// A row starts the framework, lets frames run so that popups and events can come, answers the
// popup and then compares statuses and recorded changes. The members are public for the row
// lambdas.
class ConsentServiceContract : public FrameworkContractTest,
                               public ::testing::WithParamInterface<ContractRow<ConsentServiceContract>> {
 public:
  // Looked up at each use, so a row that goes through NewProcess gets the service of the new start
  // and not the old one.
  static std::shared_ptr<IConsentService> Consent() { return Core::GetService<IConsentService>(); }
  void StartNow() { ASSERT_TRUE(Start()) << "the framework did not start"; }

  // Each ConsentStatusChanged as "<type> <status>", checked to come on this (the main) thread.
  Engine::ScopedConnection RecordChanges(IConsentService& service) {
    return service.ConsentStatusChanged.Connect([this](ConsentType type, ConsentStatus status) {
      EXPECT_EQ(std::this_thread::get_id(), mainThread_) << "announced off the main thread";
      changes_.push_back(Halvorn::Privacy::ConsentTypeText(type) + " " + Halvorn::Privacy::ConsentStatusText(status));
    });
  }
  // Runs frames until the ask ends; its result, read once it has.
  std::optional<ConsentViewResult> Settle(const Halvorn::Task<ConsentViewResult>& ask) {
    if (!RunUntil([&] { return ask.IsCompleted(); }) || !ask.IsCompletedSuccessfully()) return std::nullopt;
    return ask.Result();
  }

  Strings changes_;
  // Taken while the fixture is built, on the thread that runs the test and its frames.
  std::thread::id mainThread_ = std::this_thread::get_id();
};

const std::vector<ContractRow<ConsentServiceContract>> kConsentRows = {
    {"GetConsentStatusIsUnknownUntilThePlayerAnswers",
     [](ConsentServiceContract& t) {
       t.StartNow();
       // (The advertising identifier's status is the platform's answer, which it gives at start.)
       for (const ConsentType type : kPolicyTypes)
         EXPECT_EQ(t.Consent()->GetConsentStatus(type), ConsentStatus::Unknown) << ConsentTypeText(type);
     }},
    {"GetConsentStatusOfAMaskWarnsAndIsUnknown",
     [](ConsentServiceContract& t) {
       t.StartNow();
       t.log_.Clear();
       // Two types joined form a mask, which has no single status. The call answers Unknown and
       // logs one warning; comparing the whole list also rules out a second one.
       EXPECT_EQ(t.Consent()->GetConsentStatus(ConsentType::PrivacyPolicy | ConsentType::Analytics),
                 ConsentStatus::Unknown);
       EXPECT_EQ(t.log_.Messages(Severity::Warning),
                 Strings{"ConsentService GetConsentStatus invalid 'consentType'. GetConsentStatus method does not "
                         "support 'consentType' parameter in form of bitmask."});
     }},
    {"TheServiceAsksForThePrivacyPolicyByItselfAndAnnouncesEachAnswer",
     [](ConsentServiceContract& t) {
       t.StartNow();
       // The class offers the interface's event and statuses.
       const auto byClass = Core::GetService<Halvorn::Privacy::ConsentService>();
       ASSERT_NE(byClass, nullptr);
       // Connected before any frame runs, so a change announced ahead of the player's answer would
       // be recorded and fail the check below.
       const Engine::ScopedConnection recording = t.RecordChanges(*byClass);
       t.frames_.Run(3);
       EXPECT_EQ(t.PopupShows(), 1u) << "asked without a caller";
       EXPECT_TRUE(t.changes_.empty()) << "nothing changes before the player answers";
       t.ClosePrivacyPopup();
       // One answer announces four changes in this order: the three policy types and the age.
       EXPECT_EQ(t.changes_, (Strings{"PrivacyPolicy Granted", "Analytics Granted", "Profiling Granted",
                                      "Over16YearsOld Granted"}));
       // Asked through the class and through the interface, which must agree on each status.
       for (const ConsentType type : kPolicyTypes) {
         EXPECT_EQ(byClass->GetConsentStatus(type), ConsentStatus::Granted) << ConsentTypeText(type);
         EXPECT_EQ(t.Consent()->GetConsentStatus(type), ConsentStatus::Granted) << ConsentTypeText(type);
       }
     }},
    {"StatusesAreKeptForTheNextRunWhichAsksNothing",
     [](ConsentServiceContract& t) {
       t.StartNow();
       t.frames_.Run(3);
       t.ClosePrivacyPopup();
       // Ends the first run; what the second one knows has to come from the stored statuses.
       t.NewProcess();
       t.StartNow();
       t.frames_.Run(3);
       for (const ConsentType type : kPolicyTypes)
         EXPECT_EQ(t.Consent()->GetConsentStatus(type), ConsentStatus::Granted) << ConsentTypeText(type);
       // The count covers both runs, so the one popup is that of the first run and the second
       // showed none.
       EXPECT_EQ(t.PopupShows(), 1u);
     }},
    {"AskForConsentAsyncEndsOnTheMainThreadAfterTheAnswersAreStoredAndAnnounced",
     [](ConsentServiceContract& t) {
       // Set before the start, so the service does not ask by itself and the popup counted later
       // belongs to the caller's ask.
       t.SetSection("consent", kNoAutomaticAsk);
       t.StartNow();
       t.frames_.Run(3);
       EXPECT_EQ(t.PopupShows(), 0u);
       const Engine::ScopedConnection recording = t.RecordChanges(*t.Consent());
       auto ask = t.Consent()->AskForConsentAsync(ConsentType::PrivacyPolicy | ConsentType::Analytics);
       std::optional<std::string> seenAtTheEnd;
       // Attached before the player answers, it notes what can be seen at the moment the ask ends.
       // Were the task completed before the statuses were stored and announced, the text would
       // show fewer than 4 changes or another status.
       ask.ContinueWith([&](const auto&) {
         EXPECT_EQ(std::this_thread::get_id(), t.mainThread_);
         seenAtTheEnd = std::to_string(t.changes_.size()) + " changes, analytics " +
                        ConsentStatusText(t.Consent()->GetConsentStatus(ConsentType::Analytics));
       });
       t.frames_.Run(3);
       EXPECT_EQ(t.PopupShows(), 1u);
       EXPECT_FALSE(ask.IsCompleted()) << "it waits for the player";
       t.ClosePrivacyPopup();
       // Frames may still be needed after the popup closes before the task completes.
       const auto result = t.Settle(ask);
       ASSERT_TRUE(result.has_value()) << "the ask never ended";
       EXPECT_FALSE(result->HasError()) << result->Error();
       EXPECT_EQ(seenAtTheEnd, "4 changes, analytics Granted");
     }},
    {"AskForConsentAsyncForTheAdvertisingIdentifierTakesThePlatformsAnswer",
     [](ConsentServiceContract& t) {
       t.SetSection("consent", kNoAutomaticAsk);
       // Installed before the start, because the platform's answer is already read there.
       t.identifier_ = std::make_shared<Halvorn::Testing::ScriptedAdvertisingIdentifier>(Identifier::AnswerEnabled);
       Engine::Device::SetAdvertisingIdentifierSource(t.identifier_);
       t.StartNow();
       auto ask = t.Consent()->AskForConsentAsync(ConsentType::AdvertisingIdentifier);
       const auto result = t.Settle(ask);
       ASSERT_TRUE(result.has_value()) << "the ask never ended";
       EXPECT_FALSE(result->HasError()) << result->Error();
       // The ask's end and the stored status are waited for separately, so the row does not depend
       // on both coming in the same frame.
       EXPECT_TRUE(t.RunUntil([&] {
         return t.Consent()->GetConsentStatus(ConsentType::AdvertisingIdentifier) == ConsentStatus::Granted;
       }));
       EXPECT_EQ(t.PopupShows(), 0u) << "the privacy popup is not the identifier's view";
     }},
};

TEST_P(ConsentServiceContract, Operation) { GetParam().walk(*this); }

INSTANTIATE_TEST_SUITE_P(Operations, ConsentServiceContract, ::testing::ValuesIn(kConsentRows),
                         Halvorn::Testing::NameOfCase{});

}  // namespace
}  // namespace Tarnwick::HyperCasual::Testing
