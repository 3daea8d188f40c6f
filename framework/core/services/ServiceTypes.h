#pragma once
// Registers the service contracts, base classes and the facade's service interfaces with their
// type keys; called once by the program's start-up before the framework starts.

namespace Halvorn {

void RegisterServiceTypes();

}  // namespace Halvorn
