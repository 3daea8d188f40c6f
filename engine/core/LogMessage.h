#pragma once
// One message of the engine's log-message notification (see Diagnostics::AddListener).

#include <string_view>

namespace Engine {

enum class LogMessageKind { Info, Warning, Error, Exception };

// The texts are valid only while the listener runs; a listener that keeps them copies them.
struct LogMessage {
  LogMessageKind kind = LogMessageKind::Info;
  std::string_view text;
  std::string_view stackTrace;  // where an exception was caught, one frame a line; empty for the other kinds
};

}  // namespace Engine
