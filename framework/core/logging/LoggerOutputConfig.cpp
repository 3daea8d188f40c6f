/*
 * Names the built-in output's class here, which keeps `HostixOutput` and the type registry out of
 * the header.
 */
#include "framework/core/logging/LoggerOutputConfig.h"

#include "engine/core/TypeRegistry.h"
#include "framework/core/logging/HostixOutput.h"

namespace Halvorn::FilteredLogger {

DefaultOutputConfig::DefaultOutputConfig() : outputProviderType_(&Engine::Types::Of<Output::HostixOutput>()) {}

}  // namespace Halvorn::FilteredLogger
