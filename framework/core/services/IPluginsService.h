#pragma once
// The plugins service as the framework sees it: no class of this system implements it; a program
// that has one (with its remote configuration values) plugs it in through the configuration.

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "framework/core/services/CoreServiceInterfaces.h"

namespace Halvorn::Plugins {

// The remote configuration values the plugins service downloads.
class IConfig : public Engine::EventSource<IConfig> {
 public:
  virtual ~IConfig() = default;
  // The remote value of `key` as text, or `defaultValue` when there is none.
  virtual std::string GetParameter(std::string_view key, std::string_view defaultValue) const = 0;
  // Raised after each new download of the values.
  Engine::Event<IConfig> NewConfigDownloaded;
};

class IPluginsService : public virtual ICoreService, public Engine::EventSource<IPluginsService> {
 public:
  // Raised once the service has started.
  Engine::Event<IPluginsService> Initialized;
  // Null while the service has no values.
  virtual std::shared_ptr<IConfig> Config() const = 0;
};

}  // namespace Halvorn::Plugins
