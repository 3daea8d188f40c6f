#pragma once
// Takes configuration patches from the plugins service's remote values and applies them as
// permanent patches: once the framework has started and the plugins service is ready, and again
// after every new download. It never delays the start. Without a plugins service it does
// nothing; with an empty coreDiffKey it does not even listen. Main thread only.

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "framework/core/config/ConfigNode.h"
#include "framework/core/services/IRemoteConfigHandler.h"

namespace Halvorn::Initialization {

// The "PluginsRemoteHandlerConfig" section: the remote value that carries the configuration patch.
class PluginsRemoteHandlerConfig : public Config::ConfigNode {
 public:
  static constexpr std::string_view ConfigKey = "PluginsRemoteHandlerConfig";
  static constexpr std::string_view DefaultAssetName = "Plugins Remote Handler Config Node";

  std::string coreDiffKey = "CORE_CONFIG_DIFF";

  std::string Key() const override { return std::string(ConfigKey); }
};

class PluginsRemoteConfigHandler : public IRemoteConfigHandler {
 public:
  static constexpr const char* FullName = "Halvorn.Initialization.PluginsRemoteConfigHandler";

  void Initialize(std::function<void()> configDownloadedCallback) override;
  void Deinitialize(std::function<void()> callback) override;

 private:
  void OnCoreInitializationSucceeded();
  void OnPluginsInitialized();
  void TryPatch() const;

  std::string coreDiffKey_;
  Engine::ScopedConnection coreInitialized_;
  Engine::ScopedConnection pluginsInitialized_;
  Engine::ScopedConnection newConfigDownloaded_;
};

}  // namespace Halvorn::Initialization
