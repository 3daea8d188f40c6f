#include "framework/data/DataTypes.h"

#include "engine/core/TypeRegistry.h"
#include "framework/data/property/PropertyValueKind.h"

namespace Halvorn::Data {

void RegisterDataTypes() {
  Engine::TypeModule module("Halvorn.Data");
  PropertyValueKinds::RegisterBuiltins();
}

}  // namespace Halvorn::Data
