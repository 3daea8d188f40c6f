/*
 * Creates and forgets the current logger, and handles calls on `Log` while there is none. Create
 * builds a logger under a mutex, publishes it through `logger_` and then makes it the sink of the
 * engine's diagnostics; Reset undoes both under the same mutex. Without a logger, configuration
 * changes print an error, display queries answer true, and messages go to EngineConsole inside
 * WriteGuarded.
 */
#include "framework/core/logging/Log.h"

#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/Diagnostics.h"
#include "framework/core/logging/EngineConsole.h"

namespace Halvorn {
namespace {

using FilteredLogger::Severity;

// Engine reports carry the engine's own categories ("Engine", "Engine.Diagnostics").
constexpr FilteredLogger::CallSite kEngineSite =
    FilteredLogger::CallSite::FromSignature("void Engine::Diagnostics::Report()");

std::mutex& CreateMutex() {
  static std::mutex m;
  return m;
}
// Names the thread that is inside Create; a default id matches no running thread and so means
// nobody is.
std::atomic<std::thread::id>& ConstructingThread() {
  static std::atomic<std::thread::id> id{};
  return id;
}
// Every logger ever made, never destroyed: a thread may still be writing through one that `Reset`
// replaced, or log while the process exits.
std::vector<std::unique_ptr<FilteredLogger::Logger>>& Loggers() {
  // Create is the one user of this list and holds CreateMutex while it appends, so the list needs
  // no lock of its own.
  static auto* loggers = new std::vector<std::unique_ptr<FilteredLogger::Logger>>();
  return *loggers;
}

// Before the logger exists messages are made and written here; a value whose text form throws
// must not take the caller down.
template <typename F>
void WriteGuarded(F&& write) {
  // The text is made before the console call, so when that throws, the error line appears in place
  // of the message.
  try {
    write();
  } catch (...) {
    EngineConsole::Error("Exception while building a log message: " + Engine::Diagnostics::CurrentExceptionText());
  }
}

Severity FromEngine(Engine::Severity severity) {
  switch (severity) {
    case Engine::Severity::Info:
      return Severity::Info;
    case Engine::Severity::Warning:
      return Severity::Warning;
    case Engine::Severity::Error:
      return Severity::Error;
  }
  // Reached by a value outside the enumerators; Error keeps such a report visible, where None
  // would write nothing.
  return Severity::Error;
}

void RefuseBeforeCreation(std::string_view what) {
  EngineConsole::Error(std::string(what) + " was called before the logger was created; it has no effect.");
}

}  // namespace

void Log::Create() {
  if (IsCreated()) return;
  // A loader that logs or creates again while the logger is being built must not wait for itself.
  if (ConstructingThread().load() == std::this_thread::get_id()) return;
  // Another thread calling Create waits here until the first has finished, then leaves at the
  // second IsCreated test. The constructing thread must not get this far, because a std::mutex
  // can't be locked twice by one thread.
  std::lock_guard lock(CreateMutex());
  if (IsCreated()) return;
  isConstructing_.store(true, std::memory_order_release);
  ConstructingThread().store(std::this_thread::get_id());
  FilteredLogger::Logger* created = nullptr;
  try {
    Loggers().push_back(std::make_unique<FilteredLogger::Logger>());
    created = Loggers().back().get();
  } catch (const std::exception& e) {
    EngineConsole::Error(std::string("The logger could not be created: ") + e.what());
  }
  // Published after the constructor has finished, so no thread can reach a half-built logger.
  // After a failure this stores null and a later Create may try again.
  logger_.store(created, std::memory_order_release);
  ConstructingThread().store(std::thread::id{});
  isConstructing_.store(false, std::memory_order_release);
  if (created == nullptr) return;
  // The sink holds the logger's pointer rather than reading `logger_`, so a report that overlaps
  // Reset still reaches a live object, as Loggers() never frees one.
  Engine::Diagnostics::SetSink([created](Engine::Severity severity, std::string_view message) {
    created->Log(message, FilteredLogger::Logger::DefaultPriority, FromEngine(severity), kEngineSite);
  });
}

void Log::Reset() {
  std::lock_guard lock(CreateMutex());
  Engine::Diagnostics::SetSink({});
  logger_.store(nullptr, std::memory_order_release);
}

bool Log::AutogenerateCategories() {
  auto* logger = Logger();
  // With no logger the answer is false, and unlike the setter this prints no error.
  return logger != nullptr && logger->AutogenerateCategories();
}

void Log::SetAutogenerateCategories(bool value) {
  if (auto* logger = Logger()) {
    logger->SetAutogenerateCategories(value);
  } else {
    RefuseBeforeCreation("Log::SetAutogenerateCategories");
  }
}

void Log::AddConfig(ConfigPtr config, CallSite site) {
  if (auto* logger = Logger()) {
    logger->AddConfig(std::move(config), site);
  } else {
    RefuseBeforeCreation("Log::AddConfig");
  }
}

void Log::RemoveConfig(const ConfigPtr& config) {
  if (auto* logger = Logger()) {
    logger->RemoveConfig(config);
  } else {
    RefuseBeforeCreation("Log::RemoveConfig");
  }
}

bool Log::CanDisplayLog(Severity severity, CallSite site) {
  // `site` is passed on by hand; left out, the default argument would be evaluated here and name
  // this function as the caller.
  return CanDisplayLog(FilteredLogger::Logger::DefaultPriority, severity, site);
}

bool Log::CanDisplayLog(std::uint32_t priority, Severity severity, CallSite site) {
  auto* logger = Logger();
  // True without a logger, in line with messages being written unfiltered at that stage.
  return logger == nullptr || logger->CanDisplayLog(priority, severity, site);
}

bool Log::CanDisplayLog(const FilteredLogger::ILoggerOutputConfig& outputConfig, Severity severity, CallSite site) {
  return CanDisplayLog(outputConfig, FilteredLogger::Logger::DefaultPriority, severity, site);
}

bool Log::CanDisplayLog(const FilteredLogger::ILoggerOutputConfig& outputConfig, std::uint32_t priority,
                        Severity severity, CallSite site) {
  auto* logger = Logger();
  return logger == nullptr || logger->CanDisplayLog(outputConfig, priority, severity, site);
}

void Log::WriteBeforeCreation(Severity severity, const LogMessage& message) {
  WriteGuarded([&] { EngineConsole::Write(severity, message.IsText() ? message.Text() : message.ToText()); });
}

void Log::BuildBeforeCreation(Severity severity, const MessageBuilder& builder) {
  // The builder runs whatever the severity, since nothing filters messages here.
  WriteGuarded([&] { EngineConsole::Write(severity, builder()); });
}

void Log::FormatBeforeCreation(Severity severity, const FilteredLogger::MessageArgs& args) {
  WriteGuarded([&] {
    FormatResult result = args.TryGetMessage();
    if (result.Ok()) {
      EngineConsole::Write(severity, result.text);
      return;
    }
    // A malformed format still gets out: for an Info message the raw format goes to standard
    // output at its own level, and the reason follows as an error line on standard error.
    EngineConsole::Write(severity, args.format);
    EngineConsole::Error("Malformed log format \"" + std::string(args.format) + "\": " + result.error);
  });
}

}  // namespace Halvorn
