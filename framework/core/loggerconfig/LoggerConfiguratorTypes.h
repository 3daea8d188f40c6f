#pragma once
// Registers the logger configuration's types (its node and parts, the loader and the service) and
// makes the loader known to the logger. Start-up calls it before it creates the logger; calling it
// again changes nothing.

namespace Halvorn::FilteredLoggerConfigurator {

void RegisterLoggerConfiguratorTypes();

}  // namespace Halvorn::FilteredLoggerConfigurator
