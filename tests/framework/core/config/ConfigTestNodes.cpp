/*
 * Makes the test nodes known to the type registry, so that configuration sections can be mapped
 * onto them and patches written into their fields. Each registration ties a type name, which also
 * shows up in log messages, to a C++ class, its base and its field names. The field names must
 * match the keys in the JSON, because the mapping looks values up by them.
 */
#include "tests/framework/core/config/ConfigTestNodes.h"

#include "engine/core/TypeRegistry.h"
#include "framework/core/config/ConfigTypes.h"

namespace ConfigTest {

using Engine::Types;
using Halvorn::Config::ConfigNode;

// Runs before every ConfigFixture test, so it has to bear repeated calls in one process. The
// framework's types go first, since the nodes below name ConfigNode as their base.
void RegisterConfigTestTypes() {
  Halvorn::Config::RegisterConfigTypes();
  Engine::TypeModule module("Test.Config");
  // Lets a patch give a level by name, as in "severity":"Info".
  Types::RegisterEnum<Level>("Test.Config.Level")
      .Value("Info", Level::Info)
      .Value("Warning", Level::Warning)
      .Value("Error", Level::Error);
  Types::Register<ServicesFacadeNode>("Test.Config.ServicesFacadeNode")
      .Base<ConfigNode>()
      .Field("initializeCoreAutomatically", &ServicesFacadeNode::initializeCoreAutomatically)
      .Field("fatalServices", &ServicesFacadeNode::fatalServices)
      .Field("ignoredServices", &ServicesFacadeNode::ignoredServices)
      .Field("services", &ServicesFacadeNode::services);
  Types::Register<DiagnosticsNode>("Test.Config.DiagnosticsNode")
      .Base<ConfigNode>()
      .Field("throwExceptions", &DiagnosticsNode::throwExceptions);
  // Adds no field: throwExceptions comes from the registration of its base.
  Types::Register<FrozenDiagnosticsNode>("Test.Config.FrozenDiagnosticsNode").Base<DiagnosticsNode>();
  Types::Register<LoggerRule>("Test.Config.LoggerRule")
      .Field("category", &LoggerRule::category)
      .Field("severity", &LoggerRule::severity)
      .Field("priority", &LoggerRule::priority);
  // contentUpdates is left out, being a counter for the tests and not configuration.
  Types::Register<LoggerNode>("Test.Config.LoggerNode")
      .Base<ConfigNode>()
      .Field("priority", &LoggerNode::priority)
      .Field("showTimestamps", &LoggerNode::showTimestamps)
      .Field("rules", &LoggerNode::rules);
  Types::Register<AssetsNode>("Test.Config.AssetsNode")
      .Base<ConfigNode>()
      .Field("baseUrl", &AssetsNode::baseUrl)
      .Field("cacheSizeMb", &AssetsNode::cacheSizeMb)
      .Field("timeoutSeconds", &AssetsNode::timeoutSeconds)
      .Field("retryDelays", &AssetsNode::retryDelays)
      .Field("mirrorPorts", &AssetsNode::mirrorPorts);
  Types::Register<RootNode>("Test.Config.RootNode")
      .Base<ConfigNode>()
      .Implements<Halvorn::Config::IPropertyTreeUpdateWatcher>();
  Types::Register<LocalizationNode>("Test.Config.LocalizationNode")
      .Base<ConfigNode>()
      .Field("defaultLanguage", &LocalizationNode::defaultLanguage)
      .Field("languages", &LocalizationNode::languages);
}

}  // namespace ConfigTest
