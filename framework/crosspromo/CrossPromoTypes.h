#pragma once
// Registers the cross-promotion types with the type registry: the service, its configuration and
// the waterfall source interface, the target interfaces and the targets the service discovers
// through them, and the backend connector's section and bodies. Called once at start-up, after
// the framework core's types.

#include <string_view>

namespace Halvorn::CrossPromo {

// The module of the backend connector's types.
inline constexpr std::string_view BackendConnectorModule = "Halvorn.CrossPromo.Brisel";

void RegisterCrossPromoTypes();

}  // namespace Halvorn::CrossPromo
