#pragma once
// The filtered logger: offers each message to its registered outputs in registration order; an
// output writes it when its configuration's severity mask passes and then the most specific
// category rule that matches the message's categories admits its severity and priority.
//
// Reached from any thread. Registered configurations are published as immutable snapshots; a
// message is offered to the outputs of the snapshot current when it was logged. Changes are
// serialised by a lock that logging never takes. A call site remembers, per configuration
// version, whether anything would be written, so a message that no output takes costs a few
// loads and is never formatted.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/logging/CallSite.h"
#include "framework/core/logging/CallSiteCache.h"
#include "framework/core/logging/LogContext.h"
#include "framework/core/logging/LoggerOutputConfig.h"
#include "framework/core/logging/LoggerOutputConfigLoader.h"
#include "framework/core/logging/MessageArgs.h"
#include "framework/core/logging/MessageBuilder.h"
#include "framework/core/logging/Severity.h"

namespace Halvorn::FilteredLogger {

class LoggerOutputInitializer;

class Logger {
 public:
  static constexpr std::uint32_t DefaultPriority = 0;
  static constexpr std::string_view logClassName = "Halvorn.Log";
  static constexpr std::string_view loggerClassName = "Halvorn.FilteredLogger.Logger";

  // One registered output. Immutable once registered; the mask and the built-in switch are taken
  // from the configuration when it is added (re-adding it takes up later values).
  struct OutputConfiguration {
    std::shared_ptr<ILoggerOutputConfig> config;  // compared by identity
    std::shared_ptr<Output::ILoggerOutput> output;
    std::vector<Config::CategoryConfig> sortedCategories;  // most parts first, no duplicate texts
    const Engine::TypeInfo* outputType = nullptr;
    Severity typeFilter = DefaultTypeFilter;
    bool disableBuiltInOutput = false;
  };
  using OutputConfigurationPtr = std::shared_ptr<const OutputConfiguration>;

  // Registers the built-in console output, then asks the registered loaders for configurations.
  Logger();
  // The same with the given loaders in place of the registered ones.
  explicit Logger(std::vector<std::shared_ptr<ILoggerOutputConfigLoader>> loaders);
  ~Logger();
  Logger(const Logger&) = delete;
  Logger& operator=(const Logger&) = delete;

  // Registering an already registered configuration object warns and changes nothing. One that
  // names no output class that can be made is refused with an error. Warnings about the
  // configuration are logged as if from `site`, the code that asked.
  void AddConfig(std::shared_ptr<ILoggerOutputConfig> config, const CallSite& site = {});
  // Unregisters; brings the built-in output back when no remaining configuration disables it.
  void RemoveConfig(const std::shared_ptr<ILoggerOutputConfig>& config);

  // Would the default configuration (or the one given) write such a message from `site`? True
  // without a configuration, and for a configuration object that is not registered.
  bool CanDisplayLog(std::uint32_t priority, Severity severity, const CallSite& site = {}) const;
  bool CanDisplayLog(const OutputConfiguration* outputConfiguration, std::uint32_t priority, Severity severity,
                     const CallSite& site = {}) const;
  bool CanDisplayLog(const ILoggerOutputConfig& outputConfig, std::uint32_t priority, Severity severity,
                     const CallSite& site = {}) const;

  void Log(std::string_view message, std::uint32_t priority, Severity severity, LogContext context,
           const CallSite& site = {}) {
    if (!SurelyRejected(site, priority, severity)) Dispatch(Message{message}, priority, severity, &context, site);
  }
  void Log(std::string_view message, std::uint32_t priority, Severity severity, const CallSite& site = {}) {
    if (!SurelyRejected(site, priority, severity)) Dispatch(Message{message}, priority, severity, nullptr, site);
  }
  // The builder runs once for each output that writes the message, and not at all when none does.
  void Log(MessageBuilder builder, std::uint32_t priority, Severity severity, LogContext context,
           const CallSite& site = {}) {
    if (!SurelyRejected(site, priority, severity)) Dispatch(Message{{}, &builder}, priority, severity, &context, site);
  }
  void Log(MessageBuilder builder, std::uint32_t priority, Severity severity, const CallSite& site = {}) {
    if (!SurelyRejected(site, priority, severity)) Dispatch(Message{{}, &builder}, priority, severity, nullptr, site);
  }
  // Formats only when an output writes the message. A malformed format is written as it is and
  // reported with an error message from the same site.
  void LogFormat(const MessageArgs& messageArgs, std::uint32_t priority, Severity severity, LogContext context,
                 const CallSite& site = {}) {
    if (!SurelyRejected(site, priority, severity))
      Dispatch(Message{{}, nullptr, &messageArgs}, priority, severity, &context, site);
  }
  void LogFormat(const MessageArgs& messageArgs, std::uint32_t priority, Severity severity, const CallSite& site = {}) {
    if (!SurelyRejected(site, priority, severity))
      Dispatch(Message{{}, nullptr, &messageArgs}, priority, severity, nullptr, site);
  }

  // True when this site's remembered decision for the current configuration writes nothing; a
  // false answer only means the full test must run.
  bool SurelyRejected(const CallSite& site, std::uint32_t priority, Severity severity) const noexcept {
    const int slot = SeveritySlot(severity);
    if (slot < 0) return false;
    const CallSiteCache::Entry* entry = CallSiteCache::Find(site.FunctionName());
    if (entry == nullptr) return false;
    const std::uint64_t word = entry->decisions[slot].load(std::memory_order_relaxed);
    if (!CallSiteCache::Matches(word, version_.load(std::memory_order_acquire))) return false;
    return priority < (word & CallSiteCache::kThresholdMask);
  }

  // Builds the registration of `config` against the already registered `outputConfigs`: null when
  // it is registered already or names no output that can be made (both logged).
  static std::shared_ptr<OutputConfiguration> ProcessConfig(const std::shared_ptr<ILoggerOutputConfig>& config,
                                                            const std::vector<OutputConfigurationPtr>& outputConfigs,
                                                            const CallSite& site = {});

  // The registered configurations in the order messages are offered to them.
  std::vector<OutputConfigurationPtr> OutputConfigurations() const;
  OutputConfigurationPtr BuiltInOutputConfiguration() const { return builtInOutputConfiguration_; }
  // The configuration the facade's checks use when they name none; null until one is added.
  OutputConfigurationPtr DefaultOutputConfiguration() const;
  void SetDefaultOutputConfiguration(OutputConfigurationPtr configuration);
  bool AutogenerateCategories() const;
  void SetAutogenerateCategories(bool value);

  const LoggerOutputInitializer& Initializer() const { return *initializer_; }
  LoggerOutputInitializer& Initializer() { return *initializer_; }

 private:
  struct Snapshot {
    std::vector<OutputConfigurationPtr> outputs;
    OutputConfigurationPtr defaultConfiguration;
    bool autogenerateCategories = false;
    std::uint64_t version = 0;
  };
  struct Message {
    std::string_view text;
    const MessageBuilder* builder = nullptr;
    const MessageArgs* args = nullptr;
  };
  struct Notes;

  static int SeveritySlot(Severity severity) {
    switch (severity) {
      case Severity::Info:
        return 0;
      case Severity::Warning:
        return 1;
      case Severity::Error:
        return 2;
      default:
        return -1;
    }
  }

  void Dispatch(const Message& message, std::uint32_t priority, Severity severity, const LogContext* context,
                const CallSite& site);
  std::shared_ptr<const Snapshot> CurrentSnapshot() const {
    std::lock_guard lock(snapshotMutex_);
    return snapshot_;
  }

  // Writer side; callers hold writeMutex_.
  void Publish();
  void UpdateDefaultOutputConfiguration();
  static std::shared_ptr<OutputConfiguration> Prepare(const std::shared_ptr<ILoggerOutputConfig>& config,
                                                      const std::vector<OutputConfigurationPtr>& outputConfigs,
                                                      Notes& notes);
  static void Report(const Notes& notes, const CallSite& site);

  mutable std::mutex writeMutex_;
  std::vector<OutputConfigurationPtr> outputConfigurations_;
  OutputConfigurationPtr builtInOutputConfiguration_;
  OutputConfigurationPtr defaultOutputConfiguration_;
  bool autogenerateCategories_ = false;

  // Only guards the swap of the pointer: readers copy it and then work on the immutable snapshot.
  mutable std::mutex snapshotMutex_;
  std::shared_ptr<const Snapshot> snapshot_;
  std::atomic<std::uint64_t> version_{0};
  std::unique_ptr<LoggerOutputInitializer> initializer_;
};

}  // namespace Halvorn::FilteredLogger
