/*
 * Tests the static Log facade from the call to the recorded line: categories taken from the
 * calling function, the rules and masks of output configurations, formatting, error reports and
 * use from several threads. A test typically creates the logger, adds a configuration, logs, and
 * reads back what the output of that configuration received. Order matters, because before
 * Log::Create messages go straight to the console and configurations are refused. Tests that look
 * only at their own output disable the built-in one, which would otherwise write to the console as
 * well.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Diagnostics.h"
#include "framework/core/logging/Log.h"
#include "framework/core/logging/LogEvents.h"
#include "tests/support/LoggerFakes.h"

// Functions that log from two categories, as framework code would.
namespace Halvorn {
// Its functions sit directly in Halvorn, so its lines carry that category but not Halvorn.Assets.
struct LoggingProbe {
  static void Initialize() {
    Log::Info("core info");
    Log::Warning("core warning");
    Log::Error("core error");
  }
};
namespace Assets {
// Shares its name with the probe above but lives one namespace deeper, so its lines match rules
// for Halvorn and for Halvorn.Assets. It also uses three ways to pass a message: plain text, a
// format and a callable.
struct LoggingProbe {
  static void LoadFileMeta() {
    Log::Info("assets info");
    Log::WarningFormat("assets warning {0}", 7);
    Log::Error([] { return std::string("assets error"); });
  }
};
}  // namespace Assets
}  // namespace Halvorn

namespace Halvorn::Testing {
namespace {

using Lines = std::vector<std::string>;

class LogFacade : public FreshLog {};

TEST_F(LogFacade, RulesDecideWhichLinesReachWhichOutput) {
  Log::Create();
  ConsoleRecording console;
  auto filtered = std::make_shared<TestOutputConfig>();
  // Where both rules match, the one for the longer category decides: the info line from Assets
  // passes although Halvorn alone lets only errors through.
  filtered->Rule("Halvorn", Severity::Error).Rule("Halvorn.Assets", Severity::All);
  auto replacing = std::make_shared<TestOutputConfig>(RegisteredOutput<RecordingOutputB>());
  // The mask looks at severity alone, so the info lines of both probes are dropped. Disabling the
  // built-in output here is enough to keep the console empty, even though the other configuration
  // does not ask for it.
  replacing->Mask(Severity::Warning | Severity::Error).DisablingBuiltIn();
  Log::AddConfig(filtered);
  Log::AddConfig(replacing);

  LoggingProbe::Initialize();
  Assets::LoggingProbe::LoadFileMeta();

  EXPECT_EQ(OutputOf(*Log::Logger(), *filtered)->Messages(),
            (Lines{"core error", "assets info", "assets warning 7", "assets error"}));
  EXPECT_EQ(OutputOf(*Log::Logger(), *replacing)->Messages(),
            (Lines{"core warning", "core error", "assets warning 7", "assets error"}));
  EXPECT_EQ(console.Out(), "");
  EXPECT_EQ(console.Err(), "");
}

TEST_F(LogFacade, BuiltInOutputWritesEverySeverityUnchangedToTheConsole) {
  Log::Create();
  ConsoleRecording console;
  LoggingProbe::Initialize();
  Log::InfoFormat("{0} + {1} = {2}", 1, 2, 3);
  // Info goes to standard output, warnings and errors to standard error.
  EXPECT_EQ(console.Out(), "core info\n1 + 2 = 3\n");
  EXPECT_EQ(console.Err(), "core warning\ncore error\n");
}

TEST_F(LogFacade, BeforeCreationMessagesGoStraightToTheConsoleAndConfigIsRefused) {
  ConsoleRecording console;
  EXPECT_FALSE(Log::IsCreated());
  EXPECT_TRUE(Log::CanDisplayLog(Severity::Info));
  Log::Info("early info");
  // The format x4 pads the hexadecimal form to four digits, so 255 becomes 00ff.
  Log::WarningFormat("early {0:x4}", 255);
  Log::Error([] { return std::string("early error"); });
  // Refused with a notice on standard error. The configuration is not kept for later either, as
  // the single entry after Create shows.
  Log::AddConfig(std::make_shared<TestOutputConfig>());
  EXPECT_EQ(console.Out(), "early info\n");
  EXPECT_EQ(console.Err(),
            "early 00ff\nearly error\nLog::AddConfig was called before the logger was created; it has no effect.\n");
  Log::Create();
  EXPECT_TRUE(Log::IsCreated());
  EXPECT_EQ(Log::Logger()->OutputConfigurations().size(), 1u);  // only the built-in output
}

TEST_F(LogFacade, ContextFormsReachTheOutputsContextFormEvenWithNullContext) {
  Log::Create();
  auto config = std::make_shared<TestOutputConfig>();
  config->DisablingBuiltIn();
  Log::AddConfig(config);
  const int object = 0;
  Log::Warning("plain");
  // Passing a context selects the context form even when it is null, so an output can tell a null
  // context from none at all.
  Log::Warning("null context", nullptr);
  Log::Warning("with context", 3u, &object);
  // In the format variant, priority and context come before the format, as everything after it is
  // an argument.
  Log::ErrorFormat(5u, &object, "{0}", "formatted");
  const auto lines = OutputOf(*Log::Logger(), *config)->Lines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_FALSE(lines[0].withContext);
  EXPECT_EQ(lines[0].priority, 0u);
  EXPECT_EQ(lines[0].severity, Severity::Warning);
  EXPECT_TRUE(lines[1].withContext);
  EXPECT_EQ(lines[1].context, nullptr);
  EXPECT_EQ(lines[2].priority, 3u);
  EXPECT_EQ(lines[2].context, &object);
  EXPECT_EQ(lines[3].message, "formatted");
  EXPECT_EQ(lines[3].priority, 5u);
  EXPECT_EQ(lines[3].severity, Severity::Error);
}

// An argument that counts how often it is turned into text.
struct CountedArgument {
  // Points at the test's own counter, so calls are counted there even if the argument is copied.
  mutable int* calls;
  std::string ToString() const {
    ++*calls;
    return "counted";
  }
};

TEST_F(LogFacade, FormatsOnlyWhenAnOutputTakesTheMessage) {
  Log::Create();
  auto config = std::make_shared<TestOutputConfig>();
  config->Mask(Severity::Error).DisablingBuiltIn();
  Log::AddConfig(config);
  int calls = 0;
  const CountedArgument argument{&calls};
  // With the built-in output disabled and a mask of errors only, no output takes this warning, so
  // the argument is never turned into text.
  Log::WarningFormat("{0} {1}", argument, 2);
  EXPECT_EQ(calls, 0);
  Log::ErrorFormat("{0} {1}", argument, 2);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(OutputOf(*Log::Logger(), *config)->Messages(), (Lines{"counted 2"}));
}

struct ThrowingArgument {
  std::string ToString() const { throw std::runtime_error("no text"); }
};

TEST_F(LogFacade, MessagesThatAreNotTextAreWrittenInTheirTextForm) {
  Log::Create();
  auto config = std::make_shared<TestOutputConfig>();
  config->DisablingBuiltIn();
  Log::AddConfig(config);
  Log::Info(42);
  Log::Warning(2.5, 1u);
  // A null C string is accepted and arrives as an empty message.
  Log::Error(static_cast<const char*>(nullptr));
  EXPECT_EQ(OutputOf(*Log::Logger(), *config)->Messages(), (Lines{"42", "2.5", ""}));
}

TEST_F(LogFacade, AValueWhoseTextFormThrowsIsReportedAndTheCallerGoesOn) {
  const ThrowingArgument argument;
  {
    // Ends with this block, so the first recording is over before the second begins.
    ConsoleRecording console;
    Log::InfoFormat("{0}", argument);  // before the logger exists
    EXPECT_EQ(console.Err(), "Exception while building a log message: no text\n");
  }
  Log::Create();
  ConsoleRecording console;
  // Once the logger exists the report speaks of writing rather than building, and each failing
  // call gets a line of its own.
  Log::Warning(argument);
  Log::ErrorFormat("{0}", argument);
  EXPECT_EQ(console.Err(),
            "Exception while writing a log message: no text\nException while writing a log message: no text\n");
}

TEST_F(LogFacade, MalformedFormatIsWrittenAsItIsAndReportedAsAnError) {
  Log::Create();
  auto config = std::make_shared<TestOutputConfig>();
  config->DisablingBuiltIn();
  Log::AddConfig(config);
  // Index 1 asks for a second argument and there is only one. The format is written as it stands,
  // followed by a separate message that names the problem.
  Log::InfoFormat("value {1}", 1);
  Log::InfoFormat("no arguments {0}");  // the format alone is written as it is
  EXPECT_EQ(OutputOf(*Log::Logger(), *config)->Messages(),
            (Lines{"value {1}",
                   "Malformed log format \"value {1}\": Index (zero based) must be greater than or equal to zero and "
                   "less than the size of the argument list.",
                   "no arguments {0}"}));
}

TEST_F(LogFacade, CanDisplayLogUsesTheCallersCategories) {
  Log::Create();
  EXPECT_TRUE(Log::CanDisplayLog(Severity::Info));  // no configuration added yet
  auto config = std::make_shared<TestOutputConfig>();
  // This test's body is itself in Halvorn::Testing, so the rule applies to the calls below. It
  // asks for errors of priority 2 or more: info fails on severity, an error of priority 1 on
  // priority, and an error of priority 2 passes.
  config->Rule("Halvorn.Testing", Severity::Error, 2).DisablingBuiltIn();
  Log::AddConfig(config);
  EXPECT_FALSE(Log::CanDisplayLog(Severity::Info));
  EXPECT_FALSE(Log::CanDisplayLog(1, Severity::Error));
  EXPECT_TRUE(Log::CanDisplayLog(2, Severity::Error));
  EXPECT_TRUE(Log::CanDisplayLog(*config, 2, Severity::Error));
  const TestOutputConfig unregistered;
  EXPECT_TRUE(Log::CanDisplayLog(unregistered, Severity::Info));
}

TEST_F(LogFacade, EngineDiagnosticsReachTheLogUnderTheEngineCategory) {
  Log::Create();
  auto config = std::make_shared<TestOutputConfig>();
  // Errors only for this category, so the engine's warning is dropped and its error is the one
  // line that arrives.
  config->Rule("Engine", Severity::Error).DisablingBuiltIn();
  Log::AddConfig(config);
  Engine::Diagnostics::Warning("engine warning");
  Engine::Diagnostics::Error("engine error");
  const auto lines = OutputOf(*Log::Logger(), *config)->Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].message, "engine error");
  EXPECT_EQ(lines[0].severity, Severity::Error);
}

TEST_F(LogFacade, AlreadyLoadedConfigWarnsAndChangesNothing) {
  Log::Create();
  auto config = std::make_shared<TestOutputConfig>();
  config->DisablingBuiltIn();
  Log::AddConfig(config);
  Log::AddConfig(config);
  // The one entry is config itself, because it disabled the built-in output; a second would mean
  // the repeat had been accepted.
  EXPECT_EQ(Log::Logger()->OutputConfigurations().size(), 1u);
  EXPECT_EQ(OutputOf(*Log::Logger(), *config)->Messages(), (Lines{"You are trying to load already loaded config."}));
}

TEST_F(LogFacade, MessagesFromManyThreadsArriveAsWholeLines) {
  Log::Create();
  auto config = std::make_shared<TestOutputConfig>();
  config->DisablingBuiltIn();
  Log::AddConfig(config);
  constexpr int kThreads = 8;
  constexpr int kPerThread = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The number is captured by value, since the loop changes t while earlier threads are still
    // running.
    threads.emplace_back([t] {
      for (int i = 0; i < kPerThread; ++i) Log::InfoFormat("thread {0} message {1} end", t, i);
    });
  }
  // Configuration changes while the threads write must neither tear nor lose their lines.
  auto other = std::make_shared<TestOutputConfig>(RegisteredOutput<RecordingOutputB>());
  // The first configuration stays in place while the other comes and goes, so its output must
  // still receive all 8 * 200 = 1600 lines.
  for (int i = 0; i < 50; ++i) {
    Log::AddConfig(other);
    Log::RemoveConfig(other);
  }
  for (auto& thread : threads) thread.join();
  // Holds the next message number expected from each thread. Lines of different threads may mix
  // freely, but those of one thread must run from 0 to 199 without a gap.
  std::vector<int> next(kThreads, 0);
  const auto messages = OutputOf(*Log::Logger(), *config)->Messages();
  ASSERT_EQ(messages.size(), static_cast<std::size_t>(kThreads * kPerThread));
  for (const auto& message : messages) {
    int t = -1;
    int i = -1;
    ASSERT_EQ(std::sscanf(message.c_str(), "thread %d message %d end", &t, &i), 2) << message;
    ASSERT_TRUE(t >= 0 && t < kThreads);
    EXPECT_EQ(i, next[static_cast<std::size_t>(t)]++) << "lines of one thread arrive in order";
  }
}

TEST_F(LogFacade, ConsoleLinesStayWholeUnderConcurrentWriters) {
  Log::Create();
  ConsoleRecording console;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < 100; ++i) Log::InfoFormat("writer {0} line {1} done", t, i);
    });
  }
  for (auto& thread : threads) thread.join();
  const std::string& out = console.Out();
  std::size_t start = 0;
  int count = 0;
  while (start < out.size()) {
    const std::size_t end = out.find('\n', start);
    // Finding no line end would mean that the text stops in the middle of a line.
    ASSERT_NE(end, std::string::npos);
    int t = -1;
    int i = -1;
    const std::string line = out.substr(start, end - start);
    ASSERT_EQ(std::sscanf(line.c_str(), "writer %d line %d done", &t, &i), 2) << line;
    // sscanf returns 2 as soon as both numbers are read and tells nothing about the text after
    // them, so the end of the line is checked separately.
    ASSERT_TRUE(line.ends_with("done")) << line;
    ++count;
    start = end + 1;
  }
  // Four writers with 100 lines each; fewer would mean lost lines.
  EXPECT_EQ(count, 400);
}

TEST_F(LogFacade, LogEventsWriteThroughTheFacade) {
  Log::Create();
  auto config = std::make_shared<TestOutputConfig>();
  config->DisablingBuiltIn();
  Log::AddConfig(config);
  FilteredLogger::LogEvents::Info("i");
  FilteredLogger::LogEvents::Warning("w");
  FilteredLogger::LogEvents::Error("e");
  const auto lines = OutputOf(*Log::Logger(), *config)->Lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].severity, Severity::Info);
  EXPECT_EQ(lines[1].severity, Severity::Warning);
  EXPECT_EQ(lines[2].severity, Severity::Error);
  // These calls pass no context, so the line arrives in the plain form.
  EXPECT_FALSE(lines[2].withContext);
}

}  // namespace
}  // namespace Halvorn::Testing
