/*
 * Checks which messages a logger passes on to its outputs: the config's mask is tested first, then
 * the most specific rule that matches the call site, with that rule's filter and minimum priority.
 * Call sites are built from fixed signature strings, so their categories do not depend on how a
 * compiler spells a function name. A table drives the rules with a new logger for each row. The
 * fixture tests then cover registration: sorting, duplicates, the built-in output stepping aside
 * and returning, shared outputs, message builders, remembered decisions and outputs that throw.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/core/logging/Logger.h"
#include "tests/support/CaseNames.h"
#include "tests/support/LoggerFakes.h"

namespace Halvorn::Testing {
namespace {

using FilteredLogger::CallSite;
using FilteredLogger::Logger;

// Yields categories from the namespace down to the method: the cases below match this site with
// "Halvorn", "Halvorn.Assets" and "Halvorn.Assets.Cache.LoadFileMeta".
constexpr CallSite kAssetsCache = CallSite::FromSignature("void Halvorn::Assets::Cache::LoadFileMeta(int)");
constexpr CallSite kDataService = CallSite::FromSignature("void Halvorn::Data::DataService::Initialize()");
// Without a namespace the class name alone is a category: a rule for "Cache" matches, a rule for
// "Cache.LoadFileMeta" does not.
constexpr CallSite kGlobalClass = CallSite::FromSignature("void Cache::LoadFileMeta()");
// A free function outside any namespace has no categories, so even a rule named "main" does not
// apply to it.
constexpr CallSite kGlobalFunction = CallSite::FromSignature("int main()");
// Template parameters and the bracketed argument list are dropped, so the site matches
// "Halvorn.Collections.List".
constexpr CallSite kGenericClass =
    CallSite::FromSignature("void Halvorn::Collections::List<T>::Add(const T&) [with T = int]");

// A rule admits a message when the severity shares a bit with the filter and the priority reaches
// the minimum.
struct Rule {
  const char* category;
  Severity filter;
  // Inclusive: with a minimum of 5, priority 5 is written and priority 4 is not.
  std::uint32_t minimumPriority;
};

// The rules are added in the order listed. The written field is the expected answer for the first
// call and for the repeated one alike.
struct RuleCase {
  const char* name;
  Severity mask;
  std::vector<Rule> rules;
  CallSite site;
  Severity severity;
  std::uint32_t priority;
  bool written;
};

std::string CaseName(const RuleCase& c) { return c.name; }
void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

class LoggerRules : public testing::TestWithParam<RuleCase> {};

TEST_P(LoggerRules, DecideWhetherTheOutputWrites) {
  const RuleCase& c = GetParam();
  Logger logger(NoLoaders());
  auto config = std::make_shared<TestOutputConfig>();
  // With the built-in output off, messages that pass do not also land on the console.
  config->Mask(c.mask).DisablingBuiltIn();
  // Mask and rules are set before AddConfig because registration takes up the values the config
  // has at that moment.
  for (const Rule& rule : c.rules) config->Rule(rule.category, rule.filter, rule.minimumPriority);
  logger.AddConfig(config);
  // Twice: the second call is answered from what the call site remembers.
  for (int round = 0; round < 2; ++round) logger.Log("message", c.priority, c.severity, c.site);
  // Both calls must agree, so the count is 2 or 0; a count of 1 would mean that the remembered
  // answer differs from the computed one.
  EXPECT_EQ(OutputOf(logger, *config)->Messages().size(), c.written ? 2u : 0u);
  // The query must give the same verdict as the logging calls did for the same arguments.
  EXPECT_EQ(logger.CanDisplayLog(c.priority, c.severity, c.site), c.written);
}

// Lets the severities used in the table through, so in a row with this mask or filter the outcome
// depends on the other parts.
constexpr Severity kAll = FilteredLogger::DefaultTypeFilter;
// The same two rules in both orders. For the Assets site both match and the deeper
// "Halvorn.Assets" wins, so a warning passes; for the Data site only "Halvorn" matches, and its
// Error filter rejects the warning.
const std::vector<Rule> kCoreErrorsAssetsAll{{"Halvorn", Severity::Error, 0}, {"Halvorn.Assets", kAll, 0}};
const std::vector<Rule> kAssetsAllCoreErrors{{"Halvorn.Assets", kAll, 0}, {"Halvorn", Severity::Error, 0}};

// In the first row the mask Error shares no bit with Warning, so a rule that admits everything
// cannot rescue the message. With no matching rule the mask alone decides, which is why a blocking
// rule for "Halvorn.Data" leaves the Assets site untouched. In the last row Warning | Error passes
// a Warning filter because one common bit is enough; a test for equality would reject it.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoggerRules,
    testing::Values(
        RuleCase{"MaskIsTestedBeforeRules",
                 Severity::Error,
                 {{"Halvorn", kAll, 0}},
                 kAssetsCache,
                 Severity::Warning,
                 0,
                 false},
        RuleCase{"MaskPasses", Severity::Error, {{"Halvorn", kAll, 0}}, kAssetsCache, Severity::Error, 0, true},
        RuleCase{"MoreSpecificRuleAdmits", kAll, kCoreErrorsAssetsAll, kAssetsCache, Severity::Warning, 0, true},
        RuleCase{"BroaderRuleRejects", kAll, kCoreErrorsAssetsAll, kDataService, Severity::Warning, 0, false},
        RuleCase{"RuleOrderDoesNotMatterAdmit", kAll, kAssetsAllCoreErrors, kAssetsCache, Severity::Warning, 0, true},
        RuleCase{"RuleOrderDoesNotMatterReject", kAll, kAssetsAllCoreErrors, kDataService, Severity::Warning, 0, false},
        RuleCase{"MethodRuleIsMostSpecific",
                 kAll,
                 {{"Halvorn.Assets", kAll, 0}, {"Halvorn.Assets.Cache.LoadFileMeta", Severity::Error, 0}},
                 kAssetsCache,
                 Severity::Info,
                 0,
                 false},
        RuleCase{"BelowMinimumPriority", kAll, {{"Halvorn.Assets", kAll, 5}}, kAssetsCache, Severity::Info, 4, false},
        RuleCase{"AtMinimumPriority", kAll, {{"Halvorn.Assets", kAll, 5}}, kAssetsCache, Severity::Info, 5, true},
        RuleCase{"NoMatchingRule", kAll, {{"Halvorn.Data", Severity::None, 0}}, kAssetsCache, Severity::Info, 0, true},
        RuleCase{
            "ClassWithoutNamespace", kAll, {{"Cache", Severity::Error, 0}}, kGlobalClass, Severity::Info, 0, false},
        RuleCase{"ClassWithoutNamespaceHasNoMethodCategory",
                 kAll,
                 {{"Cache.LoadFileMeta", Severity::Error, 0}},
                 kGlobalClass,
                 Severity::Info,
                 0,
                 true},
        RuleCase{"NoCategoriesOnlyTheMaskApplies",
                 Severity::Info,
                 {{"main", Severity::None, 0}},
                 kGlobalFunction,
                 Severity::Info,
                 0,
                 true},
        RuleCase{"GenericClassWithoutArguments",
                 kAll,
                 {{"Halvorn.Collections.List", Severity::Error, 0}},
                 kGenericClass,
                 Severity::Warning,
                 0,
                 false},
        RuleCase{"CombinedSeverityTestedByBits",
                 kAll,
                 {{"Halvorn", Severity::Warning, 0}},
                 kAssetsCache,
                 Severity::Warning | Severity::Error,
                 0,
                 true}),
    Testing::NameOfCase{});

class LoggerConfigurations : public FreshLog {};

TEST_F(LoggerConfigurations, RulesAreSortedByDepthStablyAndDeduplicatedWithAWarning) {
  Log::Create();
  // Uses a second output class, so the logger's own warning is recorded apart from the output of
  // the config under test.
  auto capture = std::make_shared<TestOutputConfig>(RegisteredOutput<RecordingOutputB>());
  capture->DisablingBuiltIn();
  // Has to be registered before the other config: the warning about duplicates is logged while
  // that config is being added.
  Log::AddConfig(capture);
  auto config = std::make_shared<TestOutputConfig>();
  // Five rules with one duplicate leave four. Names with two parts come before names with one, and
  // equal depth keeps the order of adding, so "Halvorn.Assets" stays ahead of "Game.Shell" and
  // "Halvorn" ahead of "Game".
  config->Rule("Halvorn", Severity::Error)
      .Rule("Halvorn.Assets", Severity::Info)
      .Rule("Game")
      .Rule("Halvorn.Assets", Severity::Error)
      .Rule("Game.Shell");
  Log::AddConfig(config);
  const auto registered = Log::Logger()->OutputConfigurations().back();
  std::vector<std::string> order;
  for (const auto& rule : registered->sortedCategories) order.push_back(rule.category);
  EXPECT_EQ(order, (std::vector<std::string>{"Halvorn.Assets", "Game.Shell", "Halvorn", "Game"}));
  EXPECT_EQ(registered->sortedCategories[0].logTypeFilter, Severity::Info);  // the first one is kept
  EXPECT_EQ(OutputOf(*Log::Logger(), *capture)->Messages(),
            (std::vector<std::string>{
                "Output config 'Halvorn.Testing.TestOutputConfig' contains duplicate categories:\nHalvorn.Assets\n"
                "First found category will be used and duplicates will be removed. Remove duplicates from config "
                "to get rid of this warning."}));
}

TEST_F(LoggerConfigurations, ConfigsThatDisableTheBuiltInOutputReplaceItWhileRegistered) {
  Logger logger(NoLoaders());
  // Held on to so that later checks can tell that the same registration object comes back, not a
  // new one like it.
  const auto builtIn = logger.BuiltInOutputConfiguration();
  // No default is set until the first config is added. From then on, in these steps, it is the
  // earliest registered config that disables the built-in output, or the built-in one when there
  // is none.
  EXPECT_EQ(logger.DefaultOutputConfiguration(), nullptr);
  auto plain = std::make_shared<TestOutputConfig>();
  auto first = std::make_shared<TestOutputConfig>(RegisteredOutput<RecordingOutputB>());
  first->DisablingBuiltIn();
  auto second = std::make_shared<TestOutputConfig>(RegisteredOutput<RecordingOutputB>());
  second->DisablingBuiltIn();
  auto configsOf = [&] {
    std::vector<const void*> out;
    for (const auto& registered : logger.OutputConfigurations()) out.push_back(registered->config.get());
    return out;
  };

  logger.AddConfig(plain);
  EXPECT_EQ(logger.DefaultOutputConfiguration(), builtIn);
  logger.AddConfig(first);
  logger.AddConfig(second);
  EXPECT_EQ(configsOf(), (std::vector<const void*>{plain.get(), first.get(), second.get()}));
  EXPECT_EQ(logger.DefaultOutputConfiguration()->config, first);
  // The second config still disables the built-in output, so removing the first does not bring it
  // back.
  logger.RemoveConfig(first);
  EXPECT_EQ(configsOf(), (std::vector<const void*>{plain.get(), second.get()}));
  // With the last disabling config gone, the built-in registration returns at the end of the list,
  // behind the plain one.
  logger.RemoveConfig(second);
  EXPECT_EQ(configsOf(), (std::vector<const void*>{plain.get(), builtIn->config.get()}));
  EXPECT_EQ(logger.DefaultOutputConfiguration(), builtIn);
  logger.RemoveConfig(second);  // not registered: nothing happens
  EXPECT_EQ(configsOf().size(), 2u);
}

TEST_F(LoggerConfigurations, ConfigsOfTheSameOutputClassShareOneOutput) {
  Logger logger(NoLoaders());
  auto a = std::make_shared<TestOutputConfig>();
  auto b = std::make_shared<TestOutputConfig>();
  auto c = std::make_shared<TestOutputConfig>(RegisteredOutput<RecordingOutputB>());
  logger.AddConfig(a);
  logger.AddConfig(b);
  logger.AddConfig(c);
  // Outputs are shared by class, so configs of one class also share the recorded messages. Tests
  // that need separate counts therefore give one config RecordingOutputB.
  EXPECT_EQ(OutputOf(logger, *a), OutputOf(logger, *b));
  EXPECT_NE(OutputOf(logger, *a), OutputOf(logger, *c));
}

TEST_F(LoggerConfigurations, ConfigNamingNoOutputIsRefusedWithAnError) {
  Log::Create();
  // Starts after Create, so what is recorded comes from the refused config.
  ConsoleRecording console;
  auto config = std::make_shared<TestOutputConfig>(nullptr);
  // A refused config must have no effect at all, so its wish to switch off the built-in output is
  // ignored too.
  config->DisablingBuiltIn();
  Log::AddConfig(config);
  EXPECT_EQ(Log::Logger()->OutputConfigurations().size(), 1u);  // the built-in output stays
  EXPECT_EQ(console.Err(),
            "Output config 'Halvorn.Testing.TestOutputConfig' names no output class that can be created; the config "
            "is not registered.\n");
}

TEST_F(LoggerConfigurations, BuilderRunsOncePerWritingOutputAndNotAtAllWithout) {
  Logger logger(NoLoaders());
  auto a = std::make_shared<TestOutputConfig>();
  auto b = std::make_shared<TestOutputConfig>(RegisteredOutput<RecordingOutputB>());
  // Accepts errors only, and takes the built-in output away so that it cannot add to the number of
  // builder calls.
  b->Mask(Severity::Error).DisablingBuiltIn();
  logger.AddConfig(a);
  logger.AddConfig(b);
  int calls = 0;
  auto builder = [&] {
    ++calls;
    return std::string("built");
  };
  // An error passes both configs, so the builder runs twice; the info message after it passes only
  // the first, giving 3. Once that config is removed nobody accepts info, and the count stays at
  // 3.
  logger.Log(builder, 0, Severity::Error);
  EXPECT_EQ(calls, 2);
  logger.Log(builder, 0, Severity::Info);
  EXPECT_EQ(calls, 3);
  logger.RemoveConfig(a);
  logger.Log(builder, 0, Severity::Info);
  EXPECT_EQ(calls, 3);
}

TEST_F(LoggerConfigurations, ChangedConfigurationIsSeenByACallSiteThatRememberedARejection) {
  Logger logger(NoLoaders());
  auto config = std::make_shared<TestOutputConfig>();
  config->Rule("Halvorn.Assets", Severity::Error).DisablingBuiltIn();
  logger.AddConfig(config);
  auto logOnce = [&] { logger.Log("from assets", 0, Severity::Info, kAssetsCache); };
  // The first call works out the rejection, as the rule wants errors and this is info; the second
  // is answered from what the call site remembers.
  logOnce();
  logOnce();
  auto relaxed = std::make_shared<TestOutputConfig>(RegisteredOutput<RecordingOutputB>());
  // A new config must make the remembered rejection void, or the message would never reach this
  // output, which has no rules against it.
  logger.AddConfig(relaxed);
  logOnce();
  EXPECT_EQ(OutputOf(logger, *relaxed)->Messages().size(), 1u);
  logger.SetAutogenerateCategories(false);  // rules no longer apply
  logOnce();
  // Exactly one message: the three earlier calls were rejected by the rule, and the fourth passed
  // once rules stopped applying.
  EXPECT_EQ(OutputOf(logger, *config)->Messages().size(), 1u);
}

struct ThrowingOutput : RecordingOutput {
  static constexpr std::string_view FullName = "Halvorn.Testing.ThrowingOutput";
  // The message, priority and severity form is the one reached by a log call without a context
  // object.
  void Log(std::string_view, std::uint32_t, Severity) override { throw std::runtime_error("disk full"); }
};

TEST_F(LoggerConfigurations, OutputThatThrowsDoesNotStopTheOthers) {
  Logger logger(NoLoaders());
  ConsoleRecording console;
  auto throwing = std::make_shared<TestOutputConfig>(RegisteredOutput<ThrowingOutput>());
  throwing->DisablingBuiltIn();
  auto recording = std::make_shared<TestOutputConfig>();
  // Added ahead of the recording config so that the exception comes first; if it escaped, the
  // second output would get nothing.
  logger.AddConfig(throwing);
  logger.AddConfig(recording);
  logger.Log("still written", 0, Severity::Info);
  EXPECT_EQ(OutputOf(logger, *recording)->Messages(), (std::vector<std::string>{"still written"}));
  // The built-in output is off here, so this report reaches standard error without passing through
  // it.
  EXPECT_EQ(console.Err(), "Exception while writing a log message: disk full\n");
}

TEST(SeverityFilter, IsBuiltFromSwitches) {
  using FilteredLogger::Config::CategoryConfig;
  // The switches stand for info, warning and error, in that order.
  EXPECT_EQ(CategoryConfig::EvaluateSeverityFilter(true, false, true), Severity::Info | Severity::Error);
  EXPECT_EQ(CategoryConfig::EvaluateSeverityFilter(false, false, false), Severity::None);
  // The array form reads the same order, and the fourth entry leaves the result unchanged.
  const bool states[] = {false, true, true, true};
  EXPECT_EQ(CategoryConfig::EvaluateSeverityFilter(states), Severity::Warning | Severity::Error);
  // Fewer than three entries are refused with an exception instead of counting as false.
  const bool tooFew[] = {true, true};
  EXPECT_THROW(CategoryConfig::EvaluateSeverityFilter(tooFew), std::out_of_range);
  EXPECT_EQ(static_cast<std::int32_t>(CategoryConfig{}.logTypeFilter), 0x7FFFFFFF);
}

}  // namespace
}  // namespace Halvorn::Testing
