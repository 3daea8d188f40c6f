#include "framework/core/loggerconfig/LoggerConfiguratorOutputLoader.h"

#include "framework/core/config/Config.h"
#include "framework/core/config/ConfigTools.h"

namespace Halvorn::FilteredLoggerConfigurator {
namespace {

struct LoadedNode {
  std::shared_ptr<LoggerConfiguratorConfigNode> node;
  Engine::ScopedConnection updated;
};

LoadedNode& Loaded() {
  static LoadedNode loaded;
  return loaded;
}

}  // namespace

bool LoggerConfiguratorOutputLoader::AutogenerateCategories() const {
  const auto& node = Loaded().node;
  return node && node->CurrentBuildFilterSettings().autogenerateCategories;
}

FilteredLogger::ILoggerOutputConfigLoader::ConfigPtr LoggerConfiguratorOutputLoader::Load() {
  LoadedNode& loaded = Loaded();
  loaded.updated.Disconnect();
  loaded.node.reset();
  const auto config = Config::ConfigTools::LoadConfig();
  // Asked for a missing section, the configuration would log that it makes a default node; a
  // configuration without the section simply keeps the built-in output.
  if (!config || !config->ContainsPropertyTreeKey(LoggerConfiguratorConfigNode::ConfigKey)) return nullptr;
  loaded.node =
      config->GetDeserializedPropertyTree<LoggerConfiguratorConfigNode>(LoggerConfiguratorConfigNode::ConfigKey);
  if (!loaded.node) return nullptr;
  loaded.updated = loaded.node->UpdatedExternally.Connect([weak = weak_from_this()] {
    if (auto loader = weak.lock()) loader->OnConfigNodeUpdatedExternally();
  });
  return loaded.node;
}

std::shared_ptr<LoggerConfiguratorConfigNode> LoggerConfiguratorOutputLoader::LoggerOutputConfig() {
  return Loaded().node;
}

void LoggerConfiguratorOutputLoader::ResetForTests() {
  Loaded().updated.Disconnect();
  Loaded().node.reset();
}

void LoggerConfiguratorOutputLoader::OnConfigNodeUpdatedExternally() {
  // The same node as new and old: the logger removes it and adds it again.
  const ConfigPtr node = Loaded().node;
  Raise(loggerOutputConfigChangedFrom_, node, node);
}

}  // namespace Halvorn::FilteredLoggerConfigurator
