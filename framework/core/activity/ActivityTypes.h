#pragma once
// Registers the activity service with its start-up facts and its configuration; called once by
// the program's start-up, after RegisterServiceTypes.

namespace Halvorn {

void RegisterActivityTypes();

}  // namespace Halvorn
