#include "framework/core/logging/LoggerOutputConfig.h"

#include "framework/core/logging/HostixOutput.h"

namespace Halvorn::FilteredLogger {

DefaultOutputConfig::DefaultOutputConfig() : outputProviderType_(OutputType::Of<Output::HostixOutput>()) {}

}  // namespace Halvorn::FilteredLogger
