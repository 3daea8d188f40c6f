/*
 * Declares plain data holders whose member initializers act as the defaults for keys a section
 * lacks. Each node names its section through Key(), and some add hooks that count notices or
 * decline patches. A new field also needs an entry in RegisterConfigTestTypes, or a value for it
 * in the JSON is reported as an unknown field.
 */
#pragma once
// Config node classes shaped like the framework's own sections, for the configuration tests.

#include <map>
#include <string>
#include <vector>

#include "engine/core/MultiArray.h"
#include "framework/core/config/ConfigNode.h"

namespace ConfigTest {

enum class Level { Info = 1, Warning = 2, Error = 4 };

class ServicesFacadeNode : public Halvorn::Config::ConfigNode {
 public:
  std::string Key() const override { return "servicesFacade"; }
  bool initializeCoreAutomatically = true;
  std::vector<std::string> fatalServices;
  // Not empty, so that a test can tell a kept default from a list that was read.
  std::vector<std::string> ignoredServices{"Halvorn.None"};
  std::map<std::string, std::string> services;
};

class DiagnosticsNode : public Halvorn::Config::ConfigNode {
 public:
  std::string Key() const override { return "diagnostics"; }
  bool throwExceptions = true;
};

// An element of the logger's list and not a node: it has no key or signal of its own, and changes
// to it are announced by the LoggerNode.
struct LoggerRule {
  std::string category;
  Level severity = Level::Info;
  int priority = 0;
};

class LoggerNode : public Halvorn::Config::ConfigNode {
 public:
  std::string Key() const override { return "logger"; }
  int priority = 0;
  bool showTimestamps = true;
  std::vector<LoggerRule> rules;

  // Raised by the hook below, independently of listeners on UpdatedExternally.
  int contentUpdates = 0;

 protected:
  void OnContentExternallyUpdated() override { ++contentUpdates; }
};

class AssetsNode : public Halvorn::Config::ConfigNode {
 public:
  std::string Key() const override { return "CoreAssets"; }
  std::string baseUrl;
  // Differs from the 256 in the fixture, so a refused patch value that fell back to the default
  // would be noticed.
  int cacheSizeMb = 64;
  float timeoutSeconds = 10;
  std::vector<float> retryDelays;
  // Keeps its length under a patch, whereas retryDelays above can grow.
  Engine::MultiArray<int> mirrorPorts;
};

class LocalizationNode : public Halvorn::Config::ConfigNode {
 public:
  std::string Key() const override { return "localization"; }
  std::string defaultLanguage = "fr";
  std::map<std::string, std::string> languages;
};

// Reads the diagnostics section but takes no patches.
class FrozenDiagnosticsNode : public DiagnosticsNode {
 public:
  bool WantsExternalUpdates() const override { return false; }
};

// Read from the whole configuration; counts the changes of the root tree.
class RootNode : public Halvorn::Config::ConfigNode, public Halvorn::Config::IPropertyTreeUpdateWatcher {
 public:
  std::string Key() const override { return ""; }
  void OwnerPropertyTreeUpdated() override { ++rootUpdates; }
  int rootUpdates = 0;
};

void RegisterConfigTestTypes();

}  // namespace ConfigTest
