#pragma once
// Registers the input service with its start-up facts and its configuration; called once by the
// program's start-up, after RegisterServiceTypes.

namespace Halvorn::Input {

void RegisterInputTypes();

}  // namespace Halvorn::Input
