/*
 * Adds the build checksum, the remote patch handler and the handler's section to the type
 * registry; RegisterConfigTypes has to run first, because the section names ConfigNode as its
 * base.
 */
#include "framework/core/config/ConfigToolsTypes.h"

#include "engine/core/TypeRegistry.h"
#include "framework/core/config/ConfigHash.h"
#include "framework/core/config/PluginsRemoteConfigHandler.h"

namespace Halvorn::Config {

void RegisterConfigToolsTypes() {
  using Engine::Types;
  Engine::TypeModule module("Halvorn.Core");
  Data::Config::RegisterConfigHashType();
  Types::Register<Initialization::PluginsRemoteHandlerConfig>("Halvorn.Initialization.PluginsRemoteHandlerConfig")
      .Base<ConfigNode>()
      .Field("coreDiffKey", &Initialization::PluginsRemoteHandlerConfig::coreDiffKey);
  // The name comes from the handler's own constant, so class and registry cannot disagree.
  Types::Register<Initialization::PluginsRemoteConfigHandler>(Initialization::PluginsRemoteConfigHandler::FullName)
      .Implements<Initialization::IRemoteConfigHandler>();
}

}  // namespace Halvorn::Config
