#pragma once
// The calling thread's stack as text, for reports of caught exceptions.

#include <string>
#include <string_view>
#include <typeinfo>

namespace Engine {

// One frame a line, innermost first, leaving out this function and `skipFrames` callers above it.
// A frame is named by its demangled function where the executable exports its symbols, else by
// its module and offset (which addr2line turns into a source line).
std::string CurrentStackTrace(int skipFrames = 0);

// The demangled name of a type ("std::runtime_error"); the raw name when it does not demangle.
std::string DemangledTypeName(const std::type_info& type);

// One line of backtrace_symbols output made readable: "module(mangled+0x1f) [0x...]" becomes
// "demangled +0x1f (module)"; a line without a symbol is kept as it is.
std::string ReadableFrame(std::string_view symbolLine);

}  // namespace Engine
