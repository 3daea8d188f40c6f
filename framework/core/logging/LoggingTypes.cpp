/*
 * Describes three logger interfaces and three classes to the engine's type registry under dotted
 * text names, and links each class to the interface it can be used as.
 */
#include "framework/core/logging/LoggingTypes.h"

#include "engine/core/TypeRegistry.h"
#include "framework/core/logging/ConsoleOutput.h"
#include "framework/core/logging/HostixOutput.h"
#include "framework/core/logging/LoggerOutputConfig.h"
#include "framework/core/logging/LoggerOutputConfigLoader.h"

namespace Halvorn::FilteredLogger {

void RegisterLoggingTypes() {
  using Engine::Types;
  Types::RegisterInterface<Output::ILoggerOutput>("Halvorn.FilteredLogger.Output.ILoggerOutput");
  Types::RegisterInterface<ILoggerOutputConfig>("Halvorn.FilteredLogger.ILoggerOutputConfig");
  Types::RegisterInterface<ILoggerOutputConfigLoader>("Halvorn.FilteredLogger.ILoggerOutputConfigLoader");
  // Both output classes supply their own FullName as the key, so the registered name and the
  // class's constant cannot drift apart.
  Types::Register<Output::HostixOutput>(std::string(Output::HostixOutput::FullName))
      .Implements<Output::ILoggerOutput>();
  Types::Register<Output::ConsoleOutput>(std::string(Output::ConsoleOutput::FullName))
      .Implements<Output::ILoggerOutput>();
  Types::Register<DefaultOutputConfig>("Halvorn.FilteredLogger.Config.DefaultOutputConfig")
      .Implements<ILoggerOutputConfig>();
}

}  // namespace Halvorn::FilteredLogger
