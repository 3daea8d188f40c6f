// The consent service over scripted views: which views an ask shows and in what order, how their
// answers are applied, the failures an ask reports, and a service without its section.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/framework/privacy/ConsentFixture.h"
#include "tests/support/StandInServices.h"

namespace Halvorn::Testing {
namespace {

using Privacy::ConsentStatuses;
using Privacy::ConsentViewResult;
using Privacy::IConsentService;
using Severity = FilteredLogger::Severity;

// What the scripted views do and saw, shared by every view object of a test.
struct ViewScript {
  // Per view type name: the status it answers for every type it is shown ("" answers what it was given).
  std::map<std::string, ConsentStatus> answers;
  // Per view type name: a non-empty text is what Show answers instead of statuses. A name a test
  // never set reads as empty through operator[] and so means no error.
  std::map<std::string, std::string> errors;
  // Per view type name: true makes Show throw right after it has recorded the showing, so a broken
  // view still appears in `shown`.
  std::map<std::string, bool> throws;
  // A view named here waits until the test finishes the source.
  std::map<std::string, std::shared_ptr<TaskCompletionSource<bool>>> waits;
  // "Name(types with statuses)" for each showing, in order.
  std::vector<std::string> shown;
  // Raised before a view waits and lowered after it, so two overlapping showings would bring it to
  // 2.
  int showingNow = 0;
  // The highest value `showingNow` ever reached. It stays after the views have ended, which lets a
  // test check for overlap afterwards.
  int mostAtOnce = 0;
};
// The service builds the views itself from the type names in the configuration, so a test cannot
// hand them its script and they reach it through this pointer. It is valid only while a
// ConsentServiceTest lives.
ViewScript* script = nullptr;

// Joins the statuses as "Type=Status" with commas and no spaces, for example
// "PrivacyPolicy=Unknown,Analytics=Granted". The order is that in which the list is iterated, and
// the expected texts of the tests rely on it.
std::string Describe(const ConsentStatuses& statuses) {
  std::string text;
  for (const auto& [type, status] : statuses)
    text += (text.empty() ? "" : ",") + Privacy::ConsentTypeText(type) + "=" + Privacy::ConsentStatusText(status);
  return text;
}

// Named as the services' stand-ins are.
template <ServiceName Name, ConsentType Supported>
class ScriptedView final : public Privacy::IConsentView {
 public:
  // The service holds this mask against the types its section assigns to the view. A view that
  // lacks even one assigned type makes the ask fail, as ViewLacksAnAssignedType shows.
  ConsentType SupportedConsentTypes() const override { return Supported; }
  // Plays the script in a fixed order: record, throw, wait, error, answer. A showing is therefore
  // listed even when it fails, and an error is only reported after the wait has ended. The
  // statuses are taken by value, so they live in the coroutine and survive the suspension.
  Task<ConsentViewResult> Show(ConsentStatuses given) override {
    const std::string name = Name.Text();
    script->shown.push_back(name + "(" + Describe(given) + ")");
    // Thrown before the counter is raised. Any later and `showingNow` would stay one too high for
    // the rest of the test.
    if (script->throws[name]) throw std::runtime_error(name + " is broken");
    ++script->showingNow;
    script->mostAtOnce = std::max(script->mostAtOnce, script->showingNow);
    // The local pointer keeps the source alive while the view is suspended, so a test may empty
    // the map entry in the meantime. A missing or null entry means no wait at all.
    if (auto wait = script->waits[name]) co_await wait->GetTask();
    --script->showingNow;
    if (!script->errors[name].empty()) co_return ConsentViewResult(script->errors[name]);
    // Starts from what was given, so the answer holds exactly the types that were shown and a
    // scripted status overwrites each of them alike.
    ConsentStatuses answered = given;
    // Looked up with find because operator[] would insert a default status and the view would
    // answer that instead of echoing what it was given.
    if (const auto answer = script->answers.find(name); answer != script->answers.end())
      for (auto& [type, status] : answered) status = answer->second;
    co_return ConsentViewResult(std::move(answered));
  }
};

using PolicyView = ScriptedView<"Policy", ConsentType::PrivacyPolicy | ConsentType::Analytics | ConsentType::Profiling |
                                              ConsentType::Over16YearsOld>;
using IdentifierView = ScriptedView<"Identifier", ConsentType::AdvertisingIdentifier>;
using NarrowView = ScriptedView<"Narrow", ConsentType::PrivacyPolicy>;
using ManagementView = ScriptedView<"Management", ConsentType::All>;
// Registered under a name but without IConsentView, so the service finds the type and then cannot
// use it as a view.
struct NotAView {};

// The same four types PolicyView supports, so an entry that assigns this mask to it passes the
// service's check. AdvertisingIdentifier is left out and needs an entry of its own.
constexpr ConsentType kPolicyTypes =
    ConsentType::PrivacyPolicy | ConsentType::Analytics | ConsentType::Profiling | ConsentType::Over16YearsOld;

// One entry of the section's view list.
struct Entry {
  // May be a mask. Configure writes it into the section as its integer value.
  ConsentType types;
  // The registered name, such as "Tests.Policy". The maps of ViewScript use the short template
  // name, "Policy".
  const char* view;
  bool automatic = false;
};

class ConsentServiceTest : public ConsentTest {
 protected:
  // The base constructor has already installed a refusing advertising identifier, which is why
  // AdvertisingIdentifier reads Denied rather than Unknown throughout these tests.
  ConsentServiceTest() {
    script = &script_;
    Engine::Types::Register<PolicyView>("Tests.Policy").Implements<Privacy::IConsentView>();
    Engine::Types::Register<IdentifierView>("Tests.Identifier").Implements<Privacy::IConsentView>();
    Engine::Types::Register<NarrowView>("Tests.Narrow").Implements<Privacy::IConsentView>();
    Engine::Types::Register<ManagementView>("Tests.Management").Implements<Privacy::IConsentView>();
    Engine::Types::Register<NotAView>("Tests.NotAView");
  }
  // Core is reset here although the base destructor does so too: `script_` is destroyed before the
  // base destructor runs, and a view still suspended at that point would reach a dead script. The
  // pointer is cleared only once the framework is gone.
  ~ConsentServiceTest() override {
    Core::ResetForTests();
    script = nullptr;
  }

  // A "consent" section with these view entries and the preference storage.
  void Configure(std::vector<Entry> entries, const std::string& more = "") {
    // An entry {kPolicyTypes, "Tests.Policy"} becomes {"consentType": 23, "consentViewTypeName":
    // "Tests.Policy", "askForConsentAutomatically": false}. No entries give an empty list, which
    // is not the same as a section without the list.
    std::string list;
    for (const Entry& e : entries) {
      list += std::string(list.empty() ? "" : ",") + R"({"consentType": )" + std::to_string(static_cast<int>(e.types)) +
              R"(, "consentViewTypeName": ")" + e.view + R"(", "askForConsentAutomatically": )" +
              (e.automatic ? "true" : "false") + "}";
    }
    // `more` is pasted in before the closing brace, so it must start with a comma and hold
    // complete members. Call this before the framework starts, since the section is read from the
    // configuration it starts with.
    SetSection("consent", R"({"consentTypeViewConfigurations": [)" + list +
                              R"(], "consentStatusDataTypeName": "Halvorn.Privacy.Data.PreferencesConsentStatusData")" +
                              more + "}");
  }

  // Gives the tests AutomaticAsk through the concrete class. The framework must have been started,
  // and the cast throws std::bad_cast if another implementation is registered.
  Privacy::ConsentService& Service() { return dynamic_cast<Privacy::ConsentService&>(*Consent()); }

  // Runs frames until the ask has ended. An ask that never ends, or that ends in an exception,
  // comes back as the error "<never ended>", so the caller's own checks fail with a readable text
  // and Result is not read from a failed task.
  ConsentViewResult Ask(ConsentType types) {
    auto ask = Consent()->AskForConsentAsync(types);
    EXPECT_TRUE(Settle(ask)) << "the ask never ended";
    return ask.IsCompletedSuccessfully() ? ask.Result() : ConsentViewResult(std::string("<never ended>"));
  }
  // A running total since the store was wrapped. Starting the framework may save as well, so the
  // tests compare with a count taken after the start.
  int Saves() const { return counting_->saves; }
  // True when a single message of exactly this severity contains the text. A text spread over two
  // messages does not match.
  bool Logged(Severity severity, const std::string& text) const {
    const auto lines = log_.Messages(severity);
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
  }

  ViewScript script_;
};

TEST_F(ConsentServiceTest, StatusOfAMaskIsUnknownWithAWarning) {
  Configure({{kPolicyTypes, "Tests.Policy"}});
  ASSERT_TRUE(StartRecording());
  // Both types really are Granted, so the Unknown expected below for their mask comes from the
  // mask itself and not from missing values.
  Consent()->SetConsentStatus(ConsentType::PrivacyPolicy | ConsentType::Analytics, ConsentStatus::Granted);
  for (const ConsentType mask :
       {ConsentType::None, ConsentType::All, ConsentType::PrivacyPolicy | ConsentType::Analytics}) {
    // Cleared in each round, so the comparison below demands exactly one warning per call.
    log_.Clear();
    EXPECT_EQ(Consent()->GetConsentStatus(mask), ConsentStatus::Unknown) << Privacy::ConsentTypeText(mask);
    EXPECT_EQ(log_.Messages(Severity::Warning),
              std::vector<std::string>{"ConsentService GetConsentStatus invalid 'consentType'. GetConsentStatus method "
                                       "does not support 'consentType' parameter in form of bitmask."});
  }
}

// Setting a status directly writes the value and nothing more. Events and the save belong to the
// path that applies the answers of an ask.
TEST_F(ConsentServiceTest, SettingAMaskStoresEachTypeWithoutEventOrSave) {
  Configure({{kPolicyTypes, "Tests.Policy"}});
  ASSERT_TRUE(StartRecording());
  const int saves = Saves();
  Consent()->SetConsentStatus(ConsentType::PrivacyPolicy | ConsentType::Analytics, ConsentStatus::Granted);
  EXPECT_EQ(Consent()->GetConsentStatus(ConsentType::PrivacyPolicy), ConsentStatus::Granted);
  EXPECT_EQ(Consent()->GetConsentStatus(ConsentType::Analytics), ConsentStatus::Granted);
  EXPECT_EQ(Consent()->GetConsentStatus(ConsentType::Profiling), ConsentStatus::Unknown);
  // 1 is the stored form of Granted. The value is readable from the store at once, although
  // nothing has been saved yet.
  EXPECT_EQ(Engine::Preferences::Store().GetInt(Key(ConsentType::Analytics)), 1);
  EXPECT_TRUE(events_.empty());
  EXPECT_EQ(Saves(), saves);
}

TEST_F(ConsentServiceTest, AskingShowsTheViewWithAllItsTypesAndAppliesEveryAnswerWithOneSave) {
  Configure({{kPolicyTypes, "Tests.Policy"}});
  script_.answers["Policy"] = ConsentStatus::Granted;
  ASSERT_TRUE(StartRecording());
  // Set directly, so it raises no event, and the ask later meets one type whose answer changes
  // nothing.
  Consent()->SetConsentStatus(ConsentType::Profiling, ConsentStatus::Granted);
  const int saves = Saves();

  // Only Analytics is asked for, yet the view receives all four types of its entry with their
  // current statuses, and all four answers are applied.
  const ConsentViewResult result = Ask(ConsentType::Analytics);
  EXPECT_EQ(script_.shown, std::vector<std::string>{"Policy(PrivacyPolicy=Unknown,Analytics=Unknown,Profiling=Granted,"
                                                    "Over16YearsOld=Unknown)"});
  EXPECT_FALSE(result.HasError());
  EXPECT_EQ(result.ConsentsStatuses().size(), 4u);
  // Profiling was Granted already: no event for it.
  EXPECT_EQ(events_, (std::vector<StatusEvent>{{ConsentType::PrivacyPolicy, ConsentStatus::Granted, {}},
                                               {ConsentType::Analytics, ConsentStatus::Granted, {}},
                                               {ConsentType::Over16YearsOld, ConsentStatus::Granted, {}}}));
  EXPECT_EQ(Saves() - saves, 1);

  events_.clear();
  // By now all four types are Granted and the view answers Granted again, so there is no
  // difference to announce or to save.
  EXPECT_FALSE(Ask(ConsentType::PrivacyPolicy).HasError());
  EXPECT_TRUE(events_.empty()) << "answers equal to the stored statuses change nothing";
  EXPECT_EQ(Saves() - saves, 1) << "and save nothing";
}

TEST_F(ConsentServiceTest, ViewsAreShownInPriorityOrder) {
  // The identifier's entry comes first in the list and its view is still shown second, so the
  // order of the entries does not decide.
  Configure({{ConsentType::AdvertisingIdentifier, "Tests.Identifier"}, {kPolicyTypes, "Tests.Policy"}});
  ASSERT_TRUE(StartRecording());
  EXPECT_FALSE(Ask(ConsentType::PrivacyPolicy | ConsentType::AdvertisingIdentifier).HasError());
  ASSERT_EQ(script_.shown.size(), 2u);
  EXPECT_EQ(script_.shown[0].substr(0, 7), "Policy(");
  // Denied and not Unknown because the scripted identifier refuses. The view is shown even so,
  // since this ask names the type.
  EXPECT_EQ(script_.shown[1], "Identifier(AdvertisingIdentifier=Denied)");
}

struct FailureCase {
  const char* name;
  std::vector<Entry> entries;
  ConsentType asked;
  // Only a part of the error has to match. TypeThatIsNoView, for instance, merely demands that the
  // error names the type.
  std::string expectedError;
  std::string logged;  // part of the error logged
};

class ConsentAskFailureTest : public ConsentServiceTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ConsentAskFailureTest, FailedAskReportsItsErrorAndChangesNothing) {
  const FailureCase& c = GetParam();
  Configure(c.entries);
  // In LaterViewAnswersWithAnError this view grants four types before the second view fails. That
  // nothing is stored, raised or saved shows that answers are applied only after every view of the
  // ask has succeeded.
  script_.answers["Policy"] = ConsentStatus::Granted;
  script_.errors["Identifier"] = "The player looked away.";
  // Narrow serves two cases. It throws only where its exception is expected; in
  // ViewLacksAnAssignedType the ask must fail over the missing types instead.
  script_.throws["Narrow"] = c.expectedError.find("Narrow is broken") != std::string::npos;
  ASSERT_TRUE(StartRecording());
  const int saves = Saves();

  const ConsentViewResult result = Ask(c.asked);
  EXPECT_NE(result.Error().find(c.expectedError), std::string::npos) << result.Error();
  EXPECT_TRUE(result.ConsentsStatuses().empty());
  EXPECT_TRUE(events_.empty());
  EXPECT_EQ(Saves(), saves);
  EXPECT_EQ(Consent()->GetConsentStatus(ConsentType::PrivacyPolicy), ConsentStatus::Unknown);
  // Either severity will do, because an error answered by a view is part of the result line of
  // that view, and such lines are logged as Info.
  EXPECT_TRUE(Logged(Severity::Error, c.logged) || Logged(Severity::Info, c.logged)) << c.logged;
}

// The first three cases fail over the configuration, before any scripted view answers. An unknown
// view name gives the same error as having no entry for the type. Narrow fails although it
// supports the type asked for, because the other three types of its entry count too.
const FailureCase kFailureCases[] = {
    {"NoViewServesTheType",
     {{kPolicyTypes, "Tests.Policy"}},
     ConsentType::AdvertisingIdentifier,
     IConsentService::UnsupportedConsentTypeError,
     "ConsentService AskForConsentAsync unable to ask for consent of type 'AdvertisingIdentifier'. Supported consent "
     "types are 'PrivacyPolicy, Analytics, Profiling, Over16YearsOld'."},
    {"UnknownViewType",
     {{kPolicyTypes, "Tests.Missing"}},
     ConsentType::PrivacyPolicy,
     IConsentService::UnsupportedConsentTypeError,
     "ConsentService consent view type 'Tests.Missing' not found. Check 'ConsentConfigNode'."},
    {"ViewLacksAnAssignedType",
     {{kPolicyTypes, "Tests.Narrow"}},
     ConsentType::PrivacyPolicy,
     Privacy::ConsentService::InvalidViewTypeError,
     "'Narrow' does not support consent types 'Analytics, Profiling, Over16YearsOld'"},
    {"LaterViewAnswersWithAnError",
     {{kPolicyTypes, "Tests.Policy"}, {ConsentType::AdvertisingIdentifier, "Tests.Identifier"}},
     ConsentType::PrivacyPolicy | ConsentType::AdvertisingIdentifier,
     "The player looked away.",
     "Identifier. Result is an error: 'The player looked away.'"},
    {"TypeThatIsNoView",
     {{kPolicyTypes, "Tests.NotAView"}},
     ConsentType::PrivacyPolicy,
     "NotAView",
     "ConsentService AskForConsentAsync failed"},
    {"ViewThatThrows",
     {{ConsentType::PrivacyPolicy, "Tests.Narrow"}},
     ConsentType::PrivacyPolicy,
     "Narrow is broken",
     "ConsentService AskForConsentAsync failed: Narrow is broken"},
};

// The case name becomes the end of the test name, so it may hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(Failures, ConsentAskFailureTest, ::testing::ValuesIn(kFailureCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConsentServiceTest, TheInfoLogOfAnAskIsOnlyBuiltWhenInfoMessagesAreShown) {
  Configure({{kPolicyTypes, "Tests.Policy"}});
  script_.answers["Policy"] = ConsentStatus::Denied;
  ASSERT_TRUE(StartRecording());
  Ask(ConsentType::PrivacyPolicy);
  // The line lists the four types of the entry although only PrivacyPolicy was asked for, followed
  // by one "Type : Status" line for each answer.
  EXPECT_TRUE(Logged(Severity::Info,
                     "ConsentService AskForConsentAsync for type PrivacyPolicy, Analytics, Profiling, Over16YearsOld "
                     "using view Policy. Result is \nPrivacyPolicy : Denied\nAnalytics : Denied"));
  EXPECT_TRUE(
      Logged(Severity::Info,
             "ConsentService ApplyConsentStatusChange consent type 'PrivacyPolicy' status changed from 'Unknown' "
             "to 'Denied'."));
}

TEST_F(ConsentServiceTest, AskingForNoTypeShowsNothingAndAnswersAnEmptyList) {
  Configure({{kPolicyTypes, "Tests.Policy"}});
  ASSERT_TRUE(StartRecording());
  // No type means no view is needed, which is a success with an empty list. A type that no view
  // serves is an error instead.
  const ConsentViewResult result = Ask(ConsentType::None);
  EXPECT_FALSE(result.HasError());
  EXPECT_TRUE(result.ConsentsStatuses().empty());
  EXPECT_TRUE(script_.shown.empty());
}

TEST_F(ConsentServiceTest, SimultaneousAsksShowOnePopupAtATimeAndTheSecondSeesTheFirstsAnswers) {
  Configure({{kPolicyTypes, "Tests.Policy"}});
  script_.answers["Policy"] = ConsentStatus::Granted;
  // Holds the first showing open until the test finishes this source, so the second ask is made
  // while a view is on screen.
  script_.waits["Policy"] = std::make_shared<TaskCompletionSource<bool>>();
  ASSERT_TRUE(StartRecording());
  auto first = Consent()->AskForConsentAsync(ConsentType::PrivacyPolicy);
  auto second = Consent()->AskForConsentAsync(ConsentType::Analytics);
  // Gives the second ask a few frames in which it would show its view if it did not wait.
  frames_.Run(3);
  EXPECT_EQ(script_.shown.size(), 1u) << "the second waits for the first";

  // The source is taken out and the entry emptied before it is finished, because finishing it may
  // let the second showing begin at once, and that one should find nothing to wait for.
  auto firstWait = script_.waits["Policy"];
  script_.waits["Policy"] = nullptr;
  firstWait->TrySetResult(true);
  ASSERT_TRUE(Settle(first));
  ASSERT_TRUE(Settle(second));
  EXPECT_EQ(script_.mostAtOnce, 1);
  ASSERT_EQ(script_.shown.size(), 2u);
  // The second view is given Granted for all four types, so its statuses are read when its turn
  // comes and not when the ask was made.
  EXPECT_EQ(script_.shown[1],
            "Policy(PrivacyPolicy=Granted,Analytics=Granted,Profiling=Granted,Over16YearsOld=Granted)");
  // Four events and not eight.
  EXPECT_EQ(events_.size(), 4u) << "the second ask's answers equal what the first stored";
}

TEST_F(ConsentServiceTest, AStoredValueThatIsNoStatusReadsUnknown) {
  Configure({{kPolicyTypes, "Tests.Policy"}});
  // Written before the start, as if an earlier run had left it. 7 matches none of the statuses, so
  // it reads as if nothing had been answered.
  Engine::Preferences::Store().SetInt(Key(ConsentType::Analytics), 7);
  ASSERT_TRUE(StartRecording());
  EXPECT_EQ(Consent()->GetConsentStatus(ConsentType::Analytics), ConsentStatus::Unknown);
}

TEST_F(ConsentServiceTest, AFailedSaveIsAWarningAndTheStatusesHoldForTheRun) {
  Configure({{kPolicyTypes, "Tests.Policy"}});
  script_.answers["Policy"] = ConsentStatus::Granted;
  ASSERT_TRUE(StartRecording());
  // Set after the start, so it is the ask's own save that fails. The values have already reached
  // the store by then, which is why the status still reads Granted below and the ask reports no
  // error.
  counting_->failSaves = true;
  EXPECT_FALSE(Ask(ConsentType::PrivacyPolicy).HasError());
  EXPECT_TRUE(Logged(Severity::Warning, "ConsentService ApplyConsentStatusChange could not save the consent statuses"));
  EXPECT_EQ(Consent()->GetConsentStatus(ConsentType::PrivacyPolicy), ConsentStatus::Granted);
}

struct AutomaticCase {
  const char* name;
  std::vector<Entry> entries;
  // Uses a section that lacks the view list altogether; `entries` is then ignored.
  bool noViewList;
  // A mask of the types stored as Granted before the start; None stores nothing.
  ConsentType storedGranted;
  std::vector<std::string> shown;
  // Empty when the case makes no demand on the log.
  std::string loggedError;
};

class ConsentAutomaticAskTest : public ConsentServiceTest, public ::testing::WithParamInterface<AutomaticCase> {};

TEST_P(ConsentAutomaticAskTest, TheStartAsksOnlyWhatIsMarkedAndStillUnknown) {
  const AutomaticCase& c = GetParam();
  if (c.noViewList)
    SetSection("consent", R"({"consentStatusDataTypeName": "Halvorn.Privacy.Data.PreferencesConsentStatusData"})");
  else
    Configure(c.entries);
  // Each type has its own key, so the mask is split into single types. The values must be in the
  // store before the start, when the automatic ask looks for Unknown types.
  for (const ConsentType type : Privacy::SingleTypesOf(c.storedGranted))
    Engine::Preferences::Store().SetInt(Key(type), 1);
  ASSERT_TRUE(StartRecording());
  // The ask made at the start may still be running when StartRecording returns, so its task is
  // settled before the showings are compared.
  ASSERT_TRUE(Settle(Service().AutomaticAsk()));
  EXPECT_EQ(script_.shown, c.shown);
  if (!c.loggedError.empty()) {
    EXPECT_TRUE(Logged(Severity::Error, c.loggedError)) << c.loggedError;
  }
}

// One Unknown type is enough to show a marked view, and it is then given all its types, the
// answered ones included. Without a view list every Unknown type is asked for;
// AdvertisingIdentifier is missing from that error because the refusing platform has made it
// Denied.
const AutomaticCase kAutomaticCases[] = {
    {"NothingMarked", {{kPolicyTypes, "Tests.Policy"}}, false, ConsentType::None, {}, ""},
    {"MarkedAndUnknown",
     {{kPolicyTypes, "Tests.Policy", true}},
     false,
     ConsentType::Analytics,
     {"Policy(PrivacyPolicy=Unknown,Analytics=Granted,Profiling=Unknown,Over16YearsOld=Unknown)"},
     ""},
    {"MarkedButAnswered", {{kPolicyTypes, "Tests.Policy", true}}, false, kPolicyTypes, {}, ""},
    {"NoViewListAsksEveryUnknownTypeAndFails",
     {},
     true,
     ConsentType::None,
     {},
     "unable to ask for consent of type 'PrivacyPolicy, Analytics, Profiling, Over16YearsOld'"},
};

INSTANTIATE_TEST_SUITE_P(Starts, ConsentAutomaticAskTest, ::testing::ValuesIn(kAutomaticCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConsentServiceTest, ManagementViewShowsEveryTypeAndAppliesItsAnswers) {
  // The extra member begins with the comma that separates it from the storage type name.
  Configure({{kPolicyTypes, "Tests.Policy"}}, R"(, "consentManagementViewTypeName": "Tests.Management")");
  script_.answers["Management"] = ConsentStatus::Denied;
  ASSERT_TRUE(StartRecording());
  auto open = Consent()->OpenConsentManagementAsync();
  ASSERT_TRUE(Settle(open));
  // The management view gets all five types, even AdvertisingIdentifier, which has no entry in the
  // list.
  EXPECT_EQ(script_.shown,
            std::vector<std::string>{"Management(PrivacyPolicy=Unknown,Analytics=Unknown,Profiling=Unknown,"
                                     "AdvertisingIdentifier=Denied,Over16YearsOld=Unknown)"});
  EXPECT_EQ(events_.size(), 4u) << "the identifier was Denied already";
  EXPECT_EQ(Consent()->GetConsentStatus(ConsentType::Over16YearsOld), ConsentStatus::Denied);
}

TEST_F(ConsentServiceTest, WithoutAManagementViewOpeningItFails) {
  Configure({{kPolicyTypes, "Tests.Policy"}});
  ASSERT_TRUE(StartRecording());
  auto open = Consent()->OpenConsentManagementAsync();
  // Completed without a single frame, so the result can be read directly.
  ASSERT_TRUE(open.IsCompleted());
  EXPECT_EQ(open.Result().Error(), IConsentService::ManagementViewMissingError);
}

TEST_F(ConsentServiceTest, WithoutItsSectionTheServiceReadsUnknownAndAsksNothing) {
  // An empty text removes the packaged section, so the service starts without its configuration.
  SetSection("consent", "");
  ASSERT_TRUE(StartRecording());
  EXPECT_TRUE(
      Logged(Severity::Error, "'ConsentConfigNode' is not set up. This is required for ConsentService to work."));
  EXPECT_EQ(Consent()->GetConsentStatus(ConsentType::PrivacyPolicy), ConsentStatus::Unknown);
  // There is no storage to write to, so the value is dropped with a warning and the next read is
  // still Unknown.
  Consent()->SetConsentStatus(ConsentType::PrivacyPolicy, ConsentStatus::Granted);
  EXPECT_TRUE(Logged(Severity::Warning, "is not set up, so the status of 'PrivacyPolicy' is not stored"));
  EXPECT_EQ(Consent()->GetConsentStatus(ConsentType::PrivacyPolicy), ConsentStatus::Unknown);
  EXPECT_EQ(Ask(ConsentType::PrivacyPolicy).Error(), IConsentService::UnsupportedConsentTypeError);
  // Asking for nothing succeeds even here, since no view has to be found.
  const ConsentViewResult none = Ask(ConsentType::None);
  EXPECT_FALSE(none.HasError());
  EXPECT_TRUE(none.ConsentsStatuses().empty());
  auto open = Consent()->OpenConsentManagementAsync();
  EXPECT_EQ(open.Result().Error(), IConsentService::ManagementViewMissingError);
  // The packaged section would have shown the popup at the start; without it the popup is not even
  // configured.
  EXPECT_TRUE(popup_->Calls().empty());
}

}  // namespace
}  // namespace Halvorn::Testing
