#pragma once
// What an output configuration tells the logger: its category rules, its severity mask, the output
// class that writes for it and whether it replaces the built-in console output while registered.

#include <vector>

#include "engine/core/TypeInfo.h"
#include "framework/core/logging/CategoryConfig.h"
#include "framework/core/logging/LoggerOutput.h"
#include "framework/core/logging/Severity.h"

namespace Halvorn::FilteredLogger {

class ILoggerOutputConfig {
 public:
  virtual ~ILoggerOutputConfig() = default;
  // Null for none. The logger copies the rules when the configuration is added.
  virtual const std::vector<Config::CategoryConfig>* Categories() const = 0;
  virtual Severity TypeFilter() const = 0;
  // The registered output class; configurations naming the same class share one output object.
  // Null when the configured class is unknown: the configuration is then refused.
  virtual const Engine::TypeInfo* OutputProviderType() const = 0;
  virtual bool DisableBuiltInOutput() const = 0;
};

// The configuration of the built-in output: no rules, every severity, the engine console.
class DefaultOutputConfig : public ILoggerOutputConfig {
 public:
  DefaultOutputConfig();

  const std::vector<Config::CategoryConfig>* Categories() const override { return nullptr; }
  Severity TypeFilter() const override { return DefaultTypeFilter; }
  const Engine::TypeInfo* OutputProviderType() const override { return outputProviderType_; }
  void SetOutputProviderType(const Engine::TypeInfo* type) { outputProviderType_ = type; }
  bool DisableBuiltInOutput() const override { return false; }

 private:
  const Engine::TypeInfo* outputProviderType_;
};

}  // namespace Halvorn::FilteredLogger
