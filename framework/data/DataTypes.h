#pragma once
// Registers the user-data types with the type registry: configuration records, formatters,
// providers and the storable property value types. Safe to call more than once.

namespace Halvorn::Data {

void RegisterDataTypes();

}  // namespace Halvorn::Data
