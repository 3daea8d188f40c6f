/*
 * Turns a logging call into a call on the current logger, or into a direct console write when
 * there is none. The message overloads fill in severity, priority and an optional context pointer,
 * then go to Write for messages, Build for builders, and Format or FormatArray for composite
 * formats, which meet in Dispatch. Write, Build and Dispatch each load `logger_` once and use the
 * pointer they tested, so a concurrent Reset can't make it null midway. The call site travels down
 * as a parameter, because capturing it further in would name a function of Log.
 */
#pragma once
// The static facade through which the framework and the game log: Info, Warning and Error with a
// message or a message builder, InfoFormat, WarningFormat and ErrorFormat with a composite format
// and arguments, each with an optional priority (0 when omitted) and an optional context. The
// calling function, whose name gives the message's categories, is captured where the call is
// written.
//
// Start-up creates the logger explicitly on the main thread (`Create`), before anything else
// logs. Until then (and while it is being constructed) every message is written straight to the
// engine console at its level, unfiltered, so nothing is lost; configuration calls are refused
// with an error there.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "framework/core/logging/CallSite.h"
#include "framework/core/logging/LogContext.h"
#include "framework/core/logging/LogMessage.h"
#include "framework/core/logging/Logger.h"
#include "framework/core/logging/MessageArgs.h"
#include "framework/core/logging/MessageBuilder.h"
#include "framework/core/logging/Severity.h"
#include "framework/core/text/CompositeFormat.h"

namespace Halvorn {

// Has no per-object state: the current logger and the construction flag are static atomics. The
// loggers are owned by a list in Log.cpp, so callers must not delete the pointer that Logger()
// returns.
class Log {
 public:
  using Severity = FilteredLogger::Severity;
  using CallSite = FilteredLogger::CallSite;
  using LogMessage = FilteredLogger::LogMessage;
  using MessageBuilder = FilteredLogger::MessageBuilder;
  using FormatText = FilteredLogger::FormatText;
  using ConfigPtr = std::shared_ptr<FilteredLogger::ILoggerOutputConfig>;

  // Creates the logger once; it takes its configurations from the registered loaders and becomes
  // the sink of the engine's diagnostics. Later calls, and calls made while it is being built, do
  // nothing.
  static void Create();
  // True once the logger exists; false before `Create` and while it is being constructed.
  static bool IsCreated() { return logger_.load(std::memory_order_acquire) != nullptr; }
  // Visible to every thread, unlike the thread id that Create uses to spot re-entry. It drops back
  // to false once building ends, also when the logger's constructor fails with a std::exception.
  static bool IsConstructing() { return isConstructing_.load(std::memory_order_acquire); }
  // Null until created.
  static FilteredLogger::Logger* Logger() { return logger_.load(std::memory_order_acquire); }
  // Forgets the logger and restores the engine's own diagnostics output, so a test can start
  // again. The old logger stays alive for threads that may still be writing through it.
  static void Reset();

  // False while there is no logger, so false alone doesn't tell whether the option is off or the
  // logger is absent.
  static bool AutogenerateCategories();
  static void SetAutogenerateCategories(bool value);
  // Must come after Create: a configuration added earlier is refused, not queued, and has to be
  // added again.
  static void AddConfig(ConfigPtr config, CallSite site = {});
  static void RemoveConfig(const ConfigPtr& config);
  // Would the default configuration (or the registered one made from `outputConfig`) write such a
  // message from the calling function? True when there is none.
  static bool CanDisplayLog(Severity severity, CallSite site = {});
  // The shorter form above calls this one with the logger's default priority.
  static bool CanDisplayLog(std::uint32_t priority, Severity severity, CallSite site = {});
  static bool CanDisplayLog(const FilteredLogger::ILoggerOutputConfig& outputConfig, Severity severity,
                            CallSite site = {});
  // `outputConfig` is taken by reference and handed to the logger for the duration of the query;
  // this class keeps no hold on it.
  static bool CanDisplayLog(const FilteredLogger::ILoggerOutputConfig& outputConfig, std::uint32_t priority,
                            Severity severity, CallSite site = {});

  // An omitted context travels as a null pointer, which later selects the logger overload without
  // a context parameter.
  static void Info(LogMessage message, CallSite site = {}) { Write(Severity::Info, message, 0, nullptr, site); }
  static void Info(LogMessage message, std::uint32_t priority, CallSite site = {}) {
    Write(Severity::Info, message, priority, nullptr, site);
  }
  // The address of the by-value parameter is valid until this function returns, so nothing below
  // may keep it. A context whose object is null still counts as given, because the pointer to it
  // isn't null.
  static void Info(LogMessage message, LogContext context, CallSite site = {}) {
    Write(Severity::Info, message, 0, &context, site);
  }
  static void Info(LogMessage message, std::uint32_t priority, LogContext context, CallSite site = {}) {
    Write(Severity::Info, message, priority, &context, site);
  }
  // Builder forms pass the builder on without calling it, so with a logger in place the logger
  // decides whether the text is made at all.
  static void Info(MessageBuilder builder, CallSite site = {}) { Build(Severity::Info, builder, 0, nullptr, site); }
  static void Info(MessageBuilder builder, std::uint32_t priority, CallSite site = {}) {
    Build(Severity::Info, builder, priority, nullptr, site);
  }
  static void Info(MessageBuilder builder, LogContext context, CallSite site = {}) {
    Build(Severity::Info, builder, 0, &context, site);
  }
  static void Info(MessageBuilder builder, std::uint32_t priority, LogContext context, CallSite site = {}) {
    Build(Severity::Info, builder, priority, &context, site);
  }

  // Takes the same argument forms as Info. Until the logger exists a Warning goes to standard
  // error, whereas Info goes to standard output.
  static void Warning(LogMessage message, CallSite site = {}) { Write(Severity::Warning, message, 0, nullptr, site); }
  static void Warning(LogMessage message, std::uint32_t priority, CallSite site = {}) {
    Write(Severity::Warning, message, priority, nullptr, site);
  }
  static void Warning(LogMessage message, LogContext context, CallSite site = {}) {
    Write(Severity::Warning, message, 0, &context, site);
  }
  static void Warning(LogMessage message, std::uint32_t priority, LogContext context, CallSite site = {}) {
    Write(Severity::Warning, message, priority, &context, site);
  }
  // The builder must stay callable until this returns; Build receives it by reference and doesn't
  // store it.
  static void Warning(MessageBuilder builder, CallSite site = {}) {
    Build(Severity::Warning, builder, 0, nullptr, site);
  }
  static void Warning(MessageBuilder builder, std::uint32_t priority, CallSite site = {}) {
    Build(Severity::Warning, builder, priority, nullptr, site);
  }
  static void Warning(MessageBuilder builder, LogContext context, CallSite site = {}) {
    Build(Severity::Warning, builder, 0, &context, site);
  }
  static void Warning(MessageBuilder builder, std::uint32_t priority, LogContext context, CallSite site = {}) {
    Build(Severity::Warning, builder, priority, &context, site);
  }

  // Takes the same argument forms as Info and Warning; before creation it shares standard error
  // with Warning.
  static void Error(LogMessage message, CallSite site = {}) { Write(Severity::Error, message, 0, nullptr, site); }
  static void Error(LogMessage message, std::uint32_t priority, CallSite site = {}) {
    Write(Severity::Error, message, priority, nullptr, site);
  }
  static void Error(LogMessage message, LogContext context, CallSite site = {}) {
    Write(Severity::Error, message, 0, &context, site);
  }
  static void Error(LogMessage message, std::uint32_t priority, LogContext context, CallSite site = {}) {
    Write(Severity::Error, message, priority, &context, site);
  }
  static void Error(MessageBuilder builder, CallSite site = {}) { Build(Severity::Error, builder, 0, nullptr, site); }
  static void Error(MessageBuilder builder, std::uint32_t priority, CallSite site = {}) {
    Build(Severity::Error, builder, priority, nullptr, site);
  }
  static void Error(MessageBuilder builder, LogContext context, CallSite site = {}) {
    Build(Severity::Error, builder, 0, &context, site);
  }
  static void Error(MessageBuilder builder, std::uint32_t priority, LogContext context, CallSite site = {}) {
    Build(Severity::Error, builder, priority, &context, site);
  }

  // Format forms: ([priority, ][context, ]format, args...) or an argument array. With no
  // arguments the format is written as it is.
  template <FormatArgumentType... A>
  static void InfoFormat(FormatText format, const A&... args) {
    // The call site comes inside `format`, not as a last parameter, because a parameter pack that
    // isn't last can't be deduced from the call.
    Format(Severity::Info, 0, nullptr, format, args...);
  }
  template <FormatArgumentType... A>
  static void InfoFormat(std::uint32_t priority, FormatText format, const A&... args) {
    Format(Severity::Info, priority, nullptr, format, args...);
  }
  template <FormatArgumentType... A>
  static void InfoFormat(LogContext context, FormatText format, const A&... args) {
    Format(Severity::Info, 0, &context, format, args...);
  }
  template <FormatArgumentType... A>
  static void InfoFormat(std::uint32_t priority, LogContext context, FormatText format, const A&... args) {
    Format(Severity::Info, priority, &context, format, args...);
  }
  // This form isn't a template, so an argument that is exactly a span of FormatArgument picks it
  // over the variadic form, which would treat the span as one single argument.
  static void InfoFormat(FormatText format, std::span<const FormatArgument> args) {
    FormatArray(Severity::Info, 0, nullptr, format, args);
  }
  static void InfoFormat(std::uint32_t priority, FormatText format, std::span<const FormatArgument> args) {
    FormatArray(Severity::Info, priority, nullptr, format, args);
  }
  static void InfoFormat(LogContext context, FormatText format, std::span<const FormatArgument> args) {
    FormatArray(Severity::Info, 0, &context, format, args);
  }
  static void InfoFormat(std::uint32_t priority, LogContext context, FormatText format,
                         std::span<const FormatArgument> args) {
    FormatArray(Severity::Info, priority, &context, format, args);
  }

  // The arguments are taken by reference and wrapped in Format, so a rejected message costs no
  // wrapping.
  template <FormatArgumentType... A>
  static void WarningFormat(FormatText format, const A&... args) {
    Format(Severity::Warning, 0, nullptr, format, args...);
  }
  template <FormatArgumentType... A>
  static void WarningFormat(std::uint32_t priority, FormatText format, const A&... args) {
    Format(Severity::Warning, priority, nullptr, format, args...);
  }
  template <FormatArgumentType... A>
  static void WarningFormat(LogContext context, FormatText format, const A&... args) {
    Format(Severity::Warning, 0, &context, format, args...);
  }
  template <FormatArgumentType... A>
  static void WarningFormat(std::uint32_t priority, LogContext context, FormatText format, const A&... args) {
    Format(Severity::Warning, priority, &context, format, args...);
  }
  // Here the caller has wrapped the arguments already, so FormatArray has no wrapping to save and
  // goes straight to Dispatch.
  static void WarningFormat(FormatText format, std::span<const FormatArgument> args) {
    FormatArray(Severity::Warning, 0, nullptr, format, args);
  }
  static void WarningFormat(std::uint32_t priority, FormatText format, std::span<const FormatArgument> args) {
    FormatArray(Severity::Warning, priority, nullptr, format, args);
  }
  static void WarningFormat(LogContext context, FormatText format, std::span<const FormatArgument> args) {
    FormatArray(Severity::Warning, 0, &context, format, args);
  }
  static void WarningFormat(std::uint32_t priority, LogContext context, FormatText format,
                            std::span<const FormatArgument> args) {
    FormatArray(Severity::Warning, priority, &context, format, args);
  }

  // Severity is the one difference from the Info and Warning families; a change to one family's
  // parameters has to be repeated in the others.
  template <FormatArgumentType... A>
  static void ErrorFormat(FormatText format, const A&... args) {
    Format(Severity::Error, 0, nullptr, format, args...);
  }
  template <FormatArgumentType... A>
  static void ErrorFormat(std::uint32_t priority, FormatText format, const A&... args) {
    Format(Severity::Error, priority, nullptr, format, args...);
  }
  template <FormatArgumentType... A>
  static void ErrorFormat(LogContext context, FormatText format, const A&... args) {
    Format(Severity::Error, 0, &context, format, args...);
  }
  template <FormatArgumentType... A>
  static void ErrorFormat(std::uint32_t priority, LogContext context, FormatText format, const A&... args) {
    Format(Severity::Error, priority, &context, format, args...);
  }
  static void ErrorFormat(FormatText format, std::span<const FormatArgument> args) {
    FormatArray(Severity::Error, 0, nullptr, format, args);
  }
  static void ErrorFormat(std::uint32_t priority, FormatText format, std::span<const FormatArgument> args) {
    FormatArray(Severity::Error, priority, nullptr, format, args);
  }
  static void ErrorFormat(LogContext context, FormatText format, std::span<const FormatArgument> args) {
    FormatArray(Severity::Error, 0, &context, format, args);
  }
  static void ErrorFormat(std::uint32_t priority, LogContext context, FormatText format,
                          std::span<const FormatArgument> args) {
    FormatArray(Severity::Error, priority, &context, format, args);
  }

 private:
  static void Write(Severity severity, const LogMessage& message, std::uint32_t priority, const LogContext* context,
                    const CallSite& site) {
    // Loaded once: if Reset clears `logger_` after this, the call still finishes on the old
    // logger, which stays alive.
    FilteredLogger::Logger* logger = Logger();
    if (logger == nullptr) {
      WriteBeforeCreation(severity, message);
    } else if (message.IsText()) {
      // Ready text is passed directly, with no builder around it. The conditional picks the
      // overload, and `*context` is read just when a context was given.
      context ? logger->Log(message.Text(), priority, severity, *context, site)
              : logger->Log(message.Text(), priority, severity, site);
    } else {
      // A message that isn't text yet is wrapped as a builder, which leaves it to the logger when
      // to call ToText. The lambda refers to `message` and ends with this block, so the builder
      // must not be kept past the call.
      auto text = [&] { return message.ToText(); };
      context ? logger->Log(MessageBuilder(text), priority, severity, *context, site)
              : logger->Log(MessageBuilder(text), priority, severity, site);
    }
  }

  // Mirrors Write for text that is still to be built; without a logger the builder is run at once
  // and its text goes to the console.
  static void Build(Severity severity, const MessageBuilder& builder, std::uint32_t priority, const LogContext* context,
                    const CallSite& site) {
    FilteredLogger::Logger* logger = Logger();
    if (logger == nullptr) {
      BuildBeforeCreation(severity, builder);
    } else {
      context ? logger->Log(builder, priority, severity, *context, site)
              : logger->Log(builder, priority, severity, site);
    }
  }

  template <typename... A>
  static void Format(Severity severity, std::uint32_t priority, const LogContext* context, const FormatText& format,
                     const A&... args) {
    // Turned away before the arguments are even wrapped.
    FilteredLogger::Logger* logger = Logger();
    // Skipped without a logger, so early messages are never turned away. Passing this test doesn't
    // settle the matter: Dispatch still hands the message to LogFormat with the same priority and
    // severity.
    if (logger != nullptr && logger->SurelyRejected(format.Site(), priority, severity)) return;
    // The argument count is known at compile time, so each instantiation keeps one branch: "a"
    // alone takes the first, three arguments the second, four the last.
    if constexpr (sizeof...(A) == 0) {
      Dispatch(FilteredLogger::MessageArgs(format.Text()), severity, priority, context, format.Site());
    } else if constexpr (sizeof...(A) <= 3) {
      Dispatch(FilteredLogger::MessageArgs(format.Text(), FormatArgument(args)...), severity, priority, context,
               format.Site());
    } else {
      // A named local, so the wrapped arguments outlive the Dispatch call that reads them; four
      // arguments make an array of four.
      const std::array<FormatArgument, sizeof...(A)> parameters{FormatArgument(args)...};
      Dispatch(FilteredLogger::MessageArgs(format.Text(), parameters), severity, priority, context, format.Site());
    }
  }

  // Makes no early SurelyRejected test; any filtering is left to the logger's LogFormat.
  static void FormatArray(Severity severity, std::uint32_t priority, const LogContext* context,
                          const FormatText& format, std::span<const FormatArgument> args) {
    Dispatch(FilteredLogger::MessageArgs(format.Text(), args), severity, priority, context, format.Site());
  }

  // Loads the logger afresh instead of taking Format's pointer. If Reset comes in between, the
  // message goes to the console rather than being lost.
  static void Dispatch(const FilteredLogger::MessageArgs& args, Severity severity, std::uint32_t priority,
                       const LogContext* context, const CallSite& site) {
    FilteredLogger::Logger* logger = Logger();
    if (logger == nullptr) {
      FormatBeforeCreation(severity, args);
    } else {
      context ? logger->LogFormat(args, priority, severity, *context, site)
              : logger->LogFormat(args, priority, severity, site);
    }
  }

  // These three run with no logger and are defined in Log.cpp, where a throw while the text is
  // made becomes an error line instead of reaching the caller.
  static void WriteBeforeCreation(Severity severity, const LogMessage& message);
  static void BuildBeforeCreation(Severity severity, const MessageBuilder& builder);
  static void FormatBeforeCreation(Severity severity, const FilteredLogger::MessageArgs& args);

  // Create's release store pairs with the acquire loads above, so a thread that sees a non-null
  // pointer also sees the finished logger. The constant initialiser means code logging from
  // another static's constructor reads null and writes to the console.
  static inline std::atomic<FilteredLogger::Logger*> logger_{nullptr};
  // Informational: the message paths test `logger_` alone, which is still null while this is true.
  static inline std::atomic<bool> isConstructing_{false};
};

}  // namespace Halvorn
