/*
 * Works as a chain of event connections, each made by the step before it: Initialize waits for the
 * core, the core's success leads to the plugins service, and that leads to the first patch and the
 * wait for downloads. The key is read once, in Initialize, so a patch that changes it has no
 * effect until the next Initialize.
 */
#include "framework/core/config/PluginsRemoteConfigHandler.h"

#include "framework/core/Core.h"
#include "framework/core/config/Config.h"
#include "framework/core/config/ConfigTools.h"

namespace Halvorn::Initialization {

void PluginsRemoteConfigHandler::Initialize(std::function<void()> configDownloadedCallback) {
  // Without a section the key stays empty and nothing is connected; the class's default key counts
  // only when a node is returned.
  coreDiffKey_.clear();
  if (const auto& config = Core::Config()) {
    if (auto node =
            config->GetDeserializedPropertyTree<PluginsRemoteHandlerConfig>(PluginsRemoteHandlerConfig::ConfigKey))
      coreDiffKey_ = node->coreDiffKey;
  }
  if (!coreDiffKey_.empty()) {
    coreInitialized_ = Core::InitializationSucceeded.Connect([this] { OnCoreInitializationSucceeded(); });
  }
  // Called at once, before a remote value has been read, so the caller goes on with the
  // configuration as it is.
  if (configDownloadedCallback) configDownloadedCallback();
}

void PluginsRemoteConfigHandler::OnCoreInitializationSucceeded() {
  const auto plugins = Core::Plugins();
  if (!plugins) return;
  // A service that is already initialized may have raised its event before this point, so waiting
  // for it could last forever.
  if (plugins->IsInitialized()) {
    OnPluginsInitialized();
    return;
  }
  pluginsInitialized_ = plugins->Initialized.Connect([this] { OnPluginsInitialized(); });
}

void PluginsRemoteConfigHandler::OnPluginsInitialized() {
  pluginsInitialized_.Disconnect();
  // Values the service already holds are tried now, since the connection below reports only later
  // downloads.
  TryPatch();
  const auto plugins = Core::Plugins();
  if (const auto remote = plugins ? plugins->Config() : nullptr) {
    newConfigDownloaded_ = remote->NewConfigDownloaded.Connect([this] { TryPatch(); });
  }
}

void PluginsRemoteConfigHandler::TryPatch() const {
  const auto plugins = Core::Plugins();
  const auto remote = plugins ? plugins->Config() : nullptr;
  if (!remote) return;
  const std::string text = remote->GetParameter(coreDiffKey_, "");
  // Empty text is also what GetParameter is given as the default, so it counts as "no patch".
  if (!text.empty()) Config::ConfigTools::ApplyPatch(text, true);
}

void PluginsRemoteConfigHandler::Deinitialize(std::function<void()> callback) {
  coreInitialized_.Disconnect();
  pluginsInitialized_.Disconnect();
  newConfigDownloaded_.Disconnect();
  if (callback) callback();
}

}  // namespace Halvorn::Initialization
