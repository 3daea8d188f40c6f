#pragma once
// Registers the logger's interfaces and output classes with the type registry, so configurations
// can name outputs by class name. Called by start-up; calling it again changes nothing.

namespace Halvorn::FilteredLogger {

void RegisterLoggingTypes();

}  // namespace Halvorn::FilteredLogger
