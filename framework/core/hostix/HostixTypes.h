#pragma once
// Registers the scene host service with its start-up facts; called once by the program's start-up,
// after RegisterServiceTypes.

namespace Halvorn::Hostix {

void RegisterHostixTypes();

}  // namespace Halvorn::Hostix
