/*
 * Checks how a logger takes output configs from its loaders: while it is built, when a loader
 * raises its change event, and through loader types registered for the static Log facade. A fake
 * loader hands out a prepared config and a category switch, and the tests compare the config
 * addresses the logger holds, in order, with the expected ones. The later tests drive the two
 * console outputs directly and check which stream gets the text. The facade and the registered
 * loader types are process-wide, so tests that use them reset the facade at both ends and clear
 * any types they registered.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "framework/core/logging/ConsoleOutput.h"
#include "framework/core/logging/HostixOutput.h"
#include "framework/core/logging/Logger.h"
#include "framework/core/logging/LoggerOutputInitializer.h"
#include "tests/support/CaseNames.h"
#include "tests/support/LoggerFakes.h"
#include "tests/support/RaiseEvent.h"

namespace Halvorn::Testing {
namespace {

using FilteredLogger::ILoggerOutputConfigLoader;
using FilteredLogger::Logger;

// A null config plays a loader with nothing to give, while the fails flag makes Load throw before
// the config is looked at. The tests raise the change event through the reference the loader
// itself returns.
class FakeLoader : public ILoggerOutputConfigLoader {
 public:
  FakeLoader(ConfigPtr config, bool autogenerate, bool fails = false)
      : config_(std::move(config)), autogenerate_(autogenerate), fails_(fails) {}
  ChangedEvent& LoggerOutputConfigChangedFrom() override { return changed_; }
  bool AutogenerateCategories() const override { return autogenerate_; }
  ConfigPtr Load() override {
    if (fails_) throw std::runtime_error("no config file");
    return config_;
  }
  // Stores the new answer without raising the event, so a test has to raise it for the logger to
  // ask again.
  void SetAutogenerate(bool value) { autogenerate_ = value; }

 private:
  ChangedEvent changed_;
  ConfigPtr config_;
  bool autogenerate_;
  bool fails_;
};

// Compares by identity: two configs with equal contents still differ here, and the order of
// registration counts. Untyped pointers let configs of different static types stand in one list.
std::vector<const void*> ConfigsOf(const Logger& logger) {
  std::vector<const void*> out;
  for (const auto& registered : logger.OutputConfigurations()) out.push_back(registered->config.get());
  return out;
}

TEST(LoggerLoaders, WithoutLoadersCategoriesAreGeneratedAndTheBuiltInOutputWrites) {
  Logger logger(NoLoaders());
  EXPECT_TRUE(logger.AutogenerateCategories());
  EXPECT_EQ(ConfigsOf(logger), (std::vector<const void*>{logger.BuiltInOutputConfiguration()->config.get()}));
}

TEST(LoggerLoaders, LoadedConfigsAreRegisteredAndSetTheCategorySwitch) {
  auto config = std::make_shared<TestOutputConfig>();
  // Keeps the built-in output out of the list, so this config is expected alone.
  config->DisablingBuiltIn();
  auto empty = std::make_shared<FakeLoader>(nullptr, true);  // gives nothing: its switch is not counted
  auto loading = std::make_shared<FakeLoader>(config, false);
  // The two switches differ on purpose. If the empty loader's true were joined in by a logical or,
  // the result would be true instead of false.
  Logger logger({empty, loading});
  EXPECT_EQ(ConfigsOf(logger), (std::vector<const void*>{config.get()}));
  EXPECT_FALSE(logger.AutogenerateCategories());
  EXPECT_EQ(logger.Initializer().Loaders().size(), 2u);
}

TEST(LoggerLoaders, AFailingLoaderIsReportedAndTheLoggerIsStillMade) {
  ConsoleRecording console;
  auto config = std::make_shared<TestOutputConfig>();
  // The first loader throws and the second gives a config that leaves the built-in output on,
  // hence two registrations: the built-in one and this one.
  Logger logger({std::make_shared<FakeLoader>(nullptr, true, true), std::make_shared<FakeLoader>(config, true)});
  EXPECT_EQ(ConfigsOf(logger).size(), 2u);
  EXPECT_TRUE(logger.AutogenerateCategories());
  EXPECT_EQ(console.Err(), "A logger output loader failed to load its config: no config file\n");
}

TEST(LoggerLoaders, AChangedConfigReplacesTheOldOneAndRecomputesTheSwitch) {
  auto first = std::make_shared<TestOutputConfig>();
  // With the built-in output switched off by the first config, the list after the swap shows
  // whether removing that config brought it back.
  first->DisablingBuiltIn();
  auto loader = std::make_shared<FakeLoader>(first, true);
  Logger logger({loader});
  ASSERT_TRUE(logger.AutogenerateCategories());

  auto second = std::make_shared<TestOutputConfig>();
  // Must come before the event, because the switch is read again while the event is handled.
  loader->SetAutogenerate(false);
  // The new config is passed first, then the one it replaces.
  Testing::RaiseEvent(loader->LoggerOutputConfigChangedFrom(), second, first);
  // The old one goes first, so the built-in output is back before the new one is added.
  EXPECT_EQ(ConfigsOf(logger),
            (std::vector<const void*>{logger.BuiltInOutputConfiguration()->config.get(), second.get()}));
  EXPECT_FALSE(logger.AutogenerateCategories());

  // The same object as new and old re-registers it, taking up its current values.
  second->Mask(Severity::Error);
  Testing::RaiseEvent(loader->LoggerOutputConfigChangedFrom(), second, second);
  // Re-registering puts the entry at the end of the list, so back() is the one to look at.
  EXPECT_EQ(logger.OutputConfigurations().back()->typeFilter, Severity::Error);
}

TEST(LoggerLoaders, RegisteredLoaderTypesAreUsedByTheFacade) {
  Log::Reset();
  auto config = std::make_shared<TestOutputConfig>();
  config->DisablingBuiltIn();
  // The factory holds a share of the config, so the loader it makes hands out the very object the
  // test compares with.
  FilteredLogger::LoggerOutputInitializer::RegisterLoaderType(
      [config] { return std::make_shared<FakeLoader>(config, true); });
  // The explicit return type is needed: the body only throws, so the lambda would otherwise be
  // deduced to return void.
  FilteredLogger::LoggerOutputInitializer::RegisterLoaderType(
      []() -> FilteredLogger::LoggerOutputInitializer::LoaderPtr { throw std::runtime_error("broken module"); });
  // Recording starts before Create because the registered factories run, and report their
  // failures, during creation.
  ConsoleRecording console;
  Log::Create();
  EXPECT_EQ(ConfigsOf(*Log::Logger()), (std::vector<const void*>{config.get()}));
  EXPECT_EQ(console.Err(), "A logger output loader could not be created: broken module\n");
  Log::Reset();
  // The registrations are static; left in place, they could feed this config into loggers made by
  // later tests.
  FilteredLogger::LoggerOutputInitializer::ClearLoaderTypes();
}

TEST(LoggerLoaders, OutputsAreNamedByTheirRegisteredClassNames) {
  FilteredLogger::RegisterLoggingTypes();
  const Engine::TypeInfo* console =
      Engine::Types::FindIncludingFormerNames("Halvorn.FilteredLogger.Output.ConsoleOutput");
  ASSERT_NE(console, nullptr);
  Logger logger(NoLoaders());
  auto config = std::make_shared<TestOutputConfig>(console);
  // The empty error stream checked at the end shows that the plain console output alone wrote the
  // error line, with the built-in output off.
  config->Mask(Severity::Error).DisablingBuiltIn();
  logger.AddConfig(config);
  ConsoleRecording recording;
  logger.Log("to standard output", 0, Severity::Error);
  logger.Log("masked", 0, Severity::Info);
  EXPECT_EQ(recording.Out(), "to standard output\n");
  EXPECT_EQ(recording.Err(), "");
}

// Logs and asks for the logger again while the logger is being built.
class ReentrantLoader : public FakeLoader {
 public:
  ReentrantLoader() : FakeLoader(nullptr, false) {}
  ConfigPtr Load() override {
    sawCreated = Log::IsCreated();
    sawConstructing = Log::IsConstructing();
    // A nested Create during construction has to return without building a second logger or
    // waiting for the first.
    Log::Create();
    // No finished logger exists yet, so the text goes straight to standard error.
    Log::Warning("loading the logger config");
    return nullptr;
  }
  // Both flags start as the opposite of what the test expects, so the test fails if Load never
  // runs.
  static inline bool sawCreated = true;
  static inline bool sawConstructing = false;
};

TEST(LoggerLoaders, ALoaderThatLogsDuringConstructionWritesToTheConsole) {
  Log::Reset();
  FilteredLogger::LoggerOutputInitializer::RegisterLoaderType([] { return std::make_shared<ReentrantLoader>(); });
  ConsoleRecording console;
  Log::Create();
  EXPECT_FALSE(ReentrantLoader::sawCreated);
  EXPECT_TRUE(ReentrantLoader::sawConstructing);
  EXPECT_TRUE(Log::IsCreated());
  EXPECT_FALSE(Log::IsConstructing());
  EXPECT_EQ(console.Err(), "loading the logger config\n");
  Log::Reset();
  FilteredLogger::LoggerOutputInitializer::ClearLoaderTypes();
}

TEST(LoggerLoaders, ConcurrentCreationMakesOneLogger) {
  Log::Reset();
  std::vector<std::thread> threads;
  // Sized up front so that the threads write to separate slots of storage that does not move; the
  // joins below make the slots readable without a lock.
  std::vector<FilteredLogger::Logger*> seen(4, nullptr);
  for (std::size_t i = 0; i < seen.size(); ++i) {
    // The index is captured by value since the loop goes on changing it while the thread runs.
    threads.emplace_back([&seen, i] {
      Log::Create();
      seen[i] = Log::Logger();
    });
  }
  for (auto& thread : threads) thread.join();
  for (auto* logger : seen) EXPECT_EQ(logger, seen[0]);
  // Four null pointers would also be equal to each other, so this check is needed as well.
  EXPECT_NE(seen[0], nullptr);
  Log::Reset();
}

// One row of the output table, where out and err hold the whole expected text of each stream. With
// withContext set, two lines are logged: one with an object and one with a null context.
struct OutputCase {
  const char* name;
  bool builtIn;  // the engine console output, else the plain standard-output one
  Severity severity;
  bool withContext;
  const char* out;
  const char* err;
};

std::string CaseName(const OutputCase& c) { return c.name; }
// GoogleTest calls this to show a failing parameter; without it the struct would be printed as raw
// bytes.
void PrintTo(const OutputCase& c, std::ostream* os) { *os << c.name; }

class ConsoleOutputs : public testing::TestWithParam<OutputCase> {};

TEST_P(ConsoleOutputs, WriteTheMessageUnchangedOnceAtItsLevel) {
  const OutputCase& c = GetParam();
  std::unique_ptr<FilteredLogger::Output::ILoggerOutput> output;
  if (c.builtIn) {
    output = std::make_unique<FilteredLogger::Output::HostixOutput>();
  } else {
    output = std::make_unique<FilteredLogger::Output::ConsoleOutput>();
  }
  ConsoleRecording console;
  // Only the address serves as context. Neither it nor the priority 9 may show up in the text,
  // which must stay exactly as passed in.
  const int object = 0;
  if (c.withContext) {
    output->Log("line", 9, c.severity, &object);
    output->Log("null context", 9, c.severity, nullptr);
  } else {
    output->Log("line", 9, c.severity);
  }
  EXPECT_EQ(console.Out(), c.out);
  EXPECT_EQ(console.Err(), c.err);
}

// The engine console splits by level, with info on standard output and warnings and errors on
// standard error, while the plain console sends even errors to standard output. Values that are
// not one single severity, such as None, All or Warning | Error, are dropped by the output itself.
INSTANTIATE_TEST_SUITE_P(
    Outputs, ConsoleOutputs,
    testing::Values(
        OutputCase{"EngineConsoleInfoToStandardOutput", true, Severity::Info, false, "line\n", ""},
        OutputCase{"EngineConsoleWarningToStandardError", true, Severity::Warning, false, "", "line\n"},
        OutputCase{"EngineConsoleErrorWithAndWithoutContext", true, Severity::Error, true, "", "line\nnull context\n"},
        OutputCase{"EngineConsoleInfoWithAndWithoutContext", true, Severity::Info, true, "line\nnull context\n", ""},
        OutputCase{"EngineConsoleNoSeverityWritesNothing", true, Severity::None, false, "", ""},
        OutputCase{"EngineConsoleCombinedSeverityWritesNothing", true, Severity::Warning | Severity::Error, false, "",
                   ""},
        OutputCase{"PlainConsoleErrorToStandardOutput", false, Severity::Error, false, "line\n", ""},
        OutputCase{"PlainConsoleWarningWithAndWithoutContext", false, Severity::Warning, true, "line\nnull context\n",
                   ""},
        OutputCase{"PlainConsoleAllSeveritiesWritesNothing", false, Severity::All, false, "", ""}),
    NameOfCase{});

}  // namespace
}  // namespace Halvorn::Testing
