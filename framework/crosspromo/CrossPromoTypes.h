#pragma once
// Registers the cross-promotion types with the type registry: the target interfaces and the
// targets the service discovers through them. Called once at start-up, after the framework
// core's types.

namespace Halvorn::CrossPromo {

void RegisterCrossPromoTypes();

}  // namespace Halvorn::CrossPromo
