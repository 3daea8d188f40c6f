#pragma once
// Keeps a copy of stored data that could not be read, so that nothing unreadable is lost: the
// text goes to "DataContainerDump/<ContainerClass>_<local time>_<milliseconds>.txt" in the
// persistent-data folder, the time read from the engine's wall clock. The name holds no ':' and a
// name already used gets a counter, so dumps made at the same moment never overwrite each other.

#include <string>
#include <string_view>

namespace Halvorn::Data {

inline constexpr std::string_view DataContainerDumpFolder = "DataContainerDump/";

// Logs `error`, writes the dump and logs where it went (or why it could not be written).
// Returns the dump's path relative to the persistent-data folder; empty when nothing was written.
std::string DumpUnreadableData(std::string_view containerClassName, std::string_view error, std::string_view text);

}  // namespace Halvorn::Data
