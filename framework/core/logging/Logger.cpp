/*
 * Registers output configurations, publishes them as versioned snapshots and walks one snapshot to
 * write each message. Writers edit the registration list under `writeMutex_`, then call `Publish`;
 * readers copy the snapshot pointer and need no further lock. `Dispatch` also stores, per call
 * site and severity, the lowest priority that some output would write, tagged with the snapshot's
 * version. The inline check in the header compares that tag with the current version, so a new
 * snapshot makes the older decisions expire without touching the cache.
 */
#include "framework/core/logging/Logger.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <typeinfo>

#include "engine/core/Diagnostics.h"
#include "engine/core/StackTrace.h"
#include "engine/core/TypeRegistry.h"
#include "framework/core/logging/EngineConsole.h"
#include "framework/core/logging/HostixOutput.h"
#include "framework/core/logging/Log.h"
#include "framework/core/logging/LoggerOutputInitializer.h"
#include "framework/core/logging/LoggingTypes.h"

namespace Halvorn::FilteredLogger {

// What registering a configuration found worth telling; told after the lock is released, so an
// output that reacts to the message cannot deadlock the logger.
struct Logger::Notes {
  bool alreadyLoaded = false;
  // Set both when the configuration names no class and when creating the output throws or yields
  // null.
  bool noOutput = false;
  std::string configTypeName;
  std::vector<std::string> duplicates;
};

namespace {

// One counter serves all loggers because the call-site cache is not keyed by logger: with a
// counter each, one logger could take a decision made for another as its own. Relaxed order is
// enough, as only distinct values matter.
std::uint64_t NextVersion() {
  static std::atomic<std::uint64_t> counter{0};
  for (;;) {
    const std::uint64_t v = (counter.fetch_add(1, std::memory_order_relaxed) + 1) & CallSiteCache::kVersionMask;
    if (v != 0) return v;  // 0 is the tag of a decision never made
  }
}

// The dotted full name of an object's class, as configuration files name classes.
std::string FullTypeName(const std::type_info& type) {
  const std::string name = Engine::DemangledTypeName(type);
  std::string dotted;
  for (std::size_t i = 0; i < name.size(); ++i) {
    // Only a pair of colons becomes a dot: `A::B` gives `A.B`, while a single colon is copied.
    if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
      dotted += '.';
      ++i;
    } else {
      dotted += name[i];
    }
  }
  return dotted;
}

// Dots plus one, so `A.B` counts 2 and an empty category still counts 1.
std::size_t PartCount(std::string_view category) {
  return 1 + static_cast<std::size_t>(std::count(category.begin(), category.end(), '.'));
}

// The lowest priority at which `oc` writes a message of `severity` with these categories.
std::uint64_t Threshold(const Logger::OutputConfiguration& oc, Severity severity, const LogCategories* categories,
                        bool autogenerateCategories) {
  if (!Any(severity & oc.typeFilter)) return CallSiteCache::kNever;
  // Threshold 0 admits any priority, since priorities are unsigned.
  if (oc.sortedCategories.empty() || !autogenerateCategories || categories == nullptr) return 0;
  // Rules are ordered most parts first, so the first match is the most specific one.
  for (const Config::CategoryConfig& rule : oc.sortedCategories) {
    if (categories->Contains(rule.category)) {
      // The first match decides alone, even when it refuses. With rules `A.B` (warnings only) and
      // `A` (all severities), an info message in both categories gets `kNever`; `A` is not
      // consulted.
      return Any(severity & rule.logTypeFilter) ? rule.minimumPriority : CallSiteCache::kNever;
    }
  }
  return 0;
}

// The categories of `site`, from the cache, or built into `local` when the cache is full.
const LogCategories* SiteCategories(const CallSite& site, CallSiteCache::Entry* entry,
                                    std::unique_ptr<const LogCategories>& local) {
  // The result points into the cache entry or into `local`, so the caller has to keep `local`
  // alive while using it.
  if (entry != nullptr) return CallSiteCache::Categories(*entry, site.QualifiedName());
  local = LogCategories::FromQualifiedName(site.QualifiedName());
  return local.get();
}

}  // namespace

Logger::Logger() : Logger(LoggerOutputInitializer::GetOutputLoaders()) {}

Logger::Logger(std::vector<std::shared_ptr<ILoggerOutputConfigLoader>> loaders) {
  // The built-in output must be creatable by its class; registering again changes nothing.
  RegisterLoggingTypes();
  Notes notes;
  // Prepared against an empty list, so nothing can count as already loaded and the output object
  // is newly created. These notes are not reported.
  builtInOutputConfiguration_ = Prepare(std::make_shared<DefaultOutputConfig>(), {}, notes);
  {
    std::lock_guard lock(writeMutex_);
    if (builtInOutputConfiguration_) outputConfigurations_.push_back(builtInOutputConfiguration_);
    // `CurrentSnapshot` is dereferenced without a null test, so a first snapshot must exist before
    // loaders run and possibly log.
    Publish();
  }
  initializer_ = std::make_unique<LoggerOutputInitializer>(*this, std::move(loaders));
  // Runs after the lock is released, because it calls `AddConfig`, which takes the same
  // non-recursive mutex.
  initializer_->LoadOutputsConfigs();
}

// Defined here, where `LoggerOutputInitializer` is a complete type. `initializer_` is declared
// last and so destroyed first, while the state it works on still exists.
Logger::~Logger() = default;

// Builds a registration but does not add it to the list; a null result leaves the reason in
// `notes`. `config` must not be null.
std::shared_ptr<Logger::OutputConfiguration> Logger::Prepare(const std::shared_ptr<ILoggerOutputConfig>& config,
                                                             const std::vector<OutputConfigurationPtr>& outputConfigs,
                                                             Notes& notes) {
  for (const auto& registered : outputConfigs) {
    if (registered->config == config) {
      notes.alreadyLoaded = true;
      return nullptr;
    }
  }
  notes.configTypeName = FullTypeName(typeid(*config));
  auto result = std::make_shared<OutputConfiguration>();
  result->config = config;
  result->outputType = config->OutputProviderType();
  result->typeFilter = config->TypeFilter();
  result->disableBuiltInOutput = config->DisableBuiltInOutput();
  if (result->outputType == nullptr) {
    notes.noOutput = true;
    return nullptr;
  }
  // Outputs of the same class are one shared object.
  for (const auto& registered : outputConfigs) {
    if (registered->outputType == result->outputType && registered->output) {
      result->output = registered->output;
      break;
    }
  }
  if (!result->output) {
    try {
      result->output = Engine::Types::Create<Output::ILoggerOutput>(*result->outputType);
    } catch (...) {
      result->output = nullptr;
    }
    if (!result->output) {
      notes.noOutput = true;
      return nullptr;
    }
  }
  if (const auto* categories = config->Categories()) {
    std::vector<Config::CategoryConfig> sorted = *categories;
    // A stable sort keeps the configured order among rules with equally many parts, and duplicates
    // have equally many. `A`, `A.B` (priority 1), `A.B` (priority 2) becomes `A.B` (1), `A.B` (2),
    // `A`, so the loop below keeps priority 1.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return PartCount(a.category) > PartCount(b.category); });
    for (auto& rule : sorted) {
      const bool seen = std::any_of(result->sortedCategories.begin(), result->sortedCategories.end(),
                                    [&](const auto& kept) { return kept.category == rule.category; });
      if (!seen) {
        result->sortedCategories.push_back(std::move(rule));
      } else if (std::find(notes.duplicates.begin(), notes.duplicates.end(), rule.category) == notes.duplicates.end()) {
        notes.duplicates.push_back(rule.category);
      }
    }
  }
  return result;
}

// At most one of the three branches runs: `Prepare` returns as soon as it finds a loaded
// configuration or a missing output, before it looks for duplicates.
void Logger::Report(const Notes& notes, const CallSite& site) {
  if (notes.alreadyLoaded) Halvorn::Log::Warning("You are trying to load already loaded config.", site);
  if (notes.noOutput) {
    Halvorn::Log::Error("Output config '" + notes.configTypeName +
                            "' names no output class that can be created; the config is not registered.",
                        site);
  }
  if (!notes.duplicates.empty()) {
    Halvorn::Log::Warning(
        [&] {
          std::string text = "Output config '" + notes.configTypeName + "' contains duplicate categories:\n";
          for (const auto& category : notes.duplicates) text += category + "\n";
          text +=
              "First found category will be used and duplicates will be removed. Remove duplicates from config to "
              "get rid of this warning.";
          return text;
        },
        site);
  }
}

// Takes the same steps as `AddConfig` but changes no logger's list; a null `config` gives null
// without a message.
std::shared_ptr<Logger::OutputConfiguration> Logger::ProcessConfig(
    const std::shared_ptr<ILoggerOutputConfig>& config, const std::vector<OutputConfigurationPtr>& outputConfigs,
    const CallSite& site) {
  if (!config) return nullptr;
  Notes notes;
  auto result = Prepare(config, outputConfigs, notes);
  Report(notes, site);
  return result;
}

void Logger::AddConfig(std::shared_ptr<ILoggerOutputConfig> config, const CallSite& site) {
  if (!config) return;
  Notes notes;
  {
    std::lock_guard lock(writeMutex_);
    auto configuration = Prepare(config, outputConfigurations_, notes);
    // A refused configuration publishes nothing, so the version and the decisions remembered for
    // it stay valid.
    if (configuration) {
      // Only the list entry goes; `builtInOutputConfiguration_` keeps the object so that
      // `RemoveConfig` can put it back.
      if (configuration->disableBuiltInOutput) std::erase(outputConfigurations_, builtInOutputConfiguration_);
      outputConfigurations_.push_back(std::move(configuration));
      // Must come before `Publish`, which copies the default into the snapshot.
      UpdateDefaultOutputConfiguration();
      Publish();
    }
  }
  Report(notes, site);
}

void Logger::RemoveConfig(const std::shared_ptr<ILoggerOutputConfig>& config) {
  std::lock_guard lock(writeMutex_);
  auto found = std::find_if(outputConfigurations_.begin(), outputConfigurations_.end(),
                            [&](const auto& registered) { return registered->config == config; });
  if (found == outputConfigurations_.end()) return;
  // Read before the erase, which invalidates `found`.
  const bool disabledBuiltIn = (*found)->disableBuiltInOutput;
  outputConfigurations_.erase(found);
  const bool stillDisabled = std::any_of(outputConfigurations_.begin(), outputConfigurations_.end(),
                                         [](const auto& registered) { return registered->disableBuiltInOutput; });
  const bool builtInPresent = std::find(outputConfigurations_.begin(), outputConfigurations_.end(),
                                        builtInOutputConfiguration_) != outputConfigurations_.end();
  // The built-in output returns at the end of the list. If A disables it and B does not, adding
  // both gives [A, B], and removing A gives [B, built-in].
  if (disabledBuiltIn && !stillDisabled && !builtInPresent && builtInOutputConfiguration_) {
    outputConfigurations_.push_back(builtInOutputConfiguration_);
  }
  UpdateDefaultOutputConfiguration();
  Publish();
}

// The first registered configuration that disables the built-in output becomes the default. This
// replaces any choice made through `SetDefaultOutputConfiguration`.
void Logger::UpdateDefaultOutputConfiguration() {
  auto disabling = std::find_if(outputConfigurations_.begin(), outputConfigurations_.end(),
                                [](const auto& registered) { return registered->disableBuiltInOutput; });
  defaultOutputConfiguration_ = disabling != outputConfigurations_.end() ? *disabling : builtInOutputConfiguration_;
}

void Logger::Publish() {
  auto snapshot = std::make_shared<Snapshot>();
  snapshot->outputs = outputConfigurations_;
  snapshot->defaultConfiguration = defaultOutputConfiguration_;
  snapshot->autogenerateCategories = autogenerateCategories_;
  snapshot->version = NextVersion();
  const std::uint64_t version = snapshot->version;
  std::shared_ptr<const Snapshot> published = std::move(snapshot);
  {
    std::lock_guard lock(snapshotMutex_);
    snapshot_.swap(published);
  }  // the previous snapshot is released outside the lock
  // Stored after the swap with release order, so a thread that reads the new version also finds
  // the new snapshot. Until then a call site may still be judged by its decision for the previous
  // version.
  version_.store(version, std::memory_order_release);
}

std::vector<Logger::OutputConfigurationPtr> Logger::OutputConfigurations() const { return CurrentSnapshot()->outputs; }

Logger::OutputConfigurationPtr Logger::DefaultOutputConfiguration() const {
  return CurrentSnapshot()->defaultConfiguration;
}

// Affects `CanDisplayLog` only, as `Dispatch` goes through the registered outputs. The choice
// lasts until a configuration is next added or removed.
void Logger::SetDefaultOutputConfiguration(OutputConfigurationPtr configuration) {
  std::lock_guard lock(writeMutex_);
  defaultOutputConfiguration_ = std::move(configuration);
  Publish();
}

bool Logger::AutogenerateCategories() const { return CurrentSnapshot()->autogenerateCategories; }

void Logger::SetAutogenerateCategories(bool value) {
  std::lock_guard lock(writeMutex_);
  autogenerateCategories_ = value;
  // `Threshold` depends on this flag, so remembered decisions must expire through a new version.
  Publish();
}

bool Logger::CanDisplayLog(const OutputConfiguration* outputConfiguration, std::uint32_t priority, Severity severity,
                           const CallSite& site) const {
  if (outputConfiguration == nullptr) return true;
  std::unique_ptr<const LogCategories> local;
  const LogCategories* categories = SiteCategories(site, CallSiteCache::FindOrAdd(site.FunctionName()), local);
  return priority >= Threshold(*outputConfiguration, severity, categories, AutogenerateCategories());
}

bool Logger::CanDisplayLog(std::uint32_t priority, Severity severity, const CallSite& site) const {
  // Holding the snapshot keeps the raw configuration pointer valid during the call.
  const auto snapshot = CurrentSnapshot();
  return CanDisplayLog(snapshot->defaultConfiguration.get(), priority, severity, site);
}

bool Logger::CanDisplayLog(const ILoggerOutputConfig& outputConfig, std::uint32_t priority, Severity severity,
                           const CallSite& site) const {
  const auto snapshot = CurrentSnapshot();
  for (const auto& registered : snapshot->outputs) {
    if (registered->config.get() == &outputConfig) return CanDisplayLog(registered.get(), priority, severity, site);
  }
  return true;
}

void Logger::Dispatch(const Message& message, std::uint32_t priority, Severity severity, const LogContext* context,
                      const CallSite& site) {
  const auto snapshot = CurrentSnapshot();
  CallSiteCache::Entry* entry = CallSiteCache::FindOrAdd(site.FunctionName());
  std::unique_ptr<const LogCategories> local;
  const LogCategories* categories = SiteCategories(site, entry, local);
  const bool autogenerate = snapshot->autogenerateCategories;

  if (entry != nullptr) {
    // The order must match `SeveritySlot`, which picks the slot that is read back.
    constexpr Severity kSlots[] = {Severity::Info, Severity::Warning, Severity::Error};
    for (int slot = 0; slot < 3; ++slot) {
      if (CallSiteCache::Matches(entry->decisions[slot].load(std::memory_order_relaxed), snapshot->version)) continue;
      // The minimum over all outputs: thresholds 5 and 2 store 2, so priority 1 is dropped early,
      // while priority 3 gets through and the loop below skips the first output. Without outputs
      // it stays `kNever`.
      std::uint64_t lowest = CallSiteCache::kNever;
      for (const auto& oc : snapshot->outputs)
        lowest = std::min(lowest, Threshold(*oc, kSlots[slot], categories, autogenerate));
      // Version and threshold share one word, so relaxed order cannot mix them. A thread still on
      // an older snapshot may overwrite a newer decision; the version then fails to match and the
      // next dispatch recomputes it.
      entry->decisions[slot].store(CallSiteCache::Pack(snapshot->version, lowest), std::memory_order_relaxed);
    }
  }

  std::string text;
  bool formatted = false;
  std::string formatError;
  for (const auto& oc : snapshot->outputs) {
    if (priority < Threshold(*oc, severity, categories, autogenerate)) continue;
    // Caught per output, so a failing builder or output does not keep the message from the
    // remaining outputs.
    try {
      std::string_view written = message.text;
      if (message.builder != nullptr) {
        text = (*message.builder)();
        written = text;
      } else if (message.args != nullptr) {
        // Formatted once and shared by the outputs. The flag is needed because an empty text is
        // also a valid result.
        if (!formatted) {
          FormatResult result = message.args->TryGetMessage();
          text = result.Ok() ? std::move(result.text) : std::string(message.args->format);
          formatError = std::move(result.error);
          formatted = true;
        }
        written = text;
      }
      if (context != nullptr) {
        oc->output->Log(written, priority, severity, *context);
      } else {
        oc->output->Log(written, priority, severity);
      }
    } catch (...) {
      // Not through Diagnostics: its sink is this logger.
      EngineConsole::Error("Exception while writing a log message: " + Engine::Diagnostics::CurrentExceptionText());
    }
  }
  // After the loop, so a bad format is reported once however many outputs wrote it. The report
  // goes out as plain text and is not formatted again, which rules out endless recursion.
  if (!formatError.empty()) {
    Log("Malformed log format \"" + std::string(message.args->format) + "\": " + formatError, priority, Severity::Error,
        site);
  }
}

}  // namespace Halvorn::FilteredLogger
