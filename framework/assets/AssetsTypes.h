#pragma once
// Registers the assets module's types (metadata record, configuration, service) with the type
// registry; called once at start-up after the framework core's types.

namespace Halvorn::Assets {

void RegisterAssetsTypes();

}  // namespace Halvorn::Assets
