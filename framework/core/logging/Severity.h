#pragma once
// Severity of a log message and the severity masks that outputs and category rules test it against.

#include <cstdint>

namespace Halvorn::FilteredLogger {

// A message has exactly one of Info, Warning, Error; masks are any combination of bits.
enum class Severity : std::int32_t {
  None = 0,
  Info = 1,
  Warning = 2,
  Error = 4,
  All = 7,
};

constexpr Severity operator|(Severity a, Severity b) {
  return static_cast<Severity>(static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b));
}
constexpr Severity operator&(Severity a, Severity b) {
  return static_cast<Severity>(static_cast<std::int32_t>(a) & static_cast<std::int32_t>(b));
}
constexpr Severity& operator|=(Severity& a, Severity b) { return a = a | b; }
constexpr bool Any(Severity mask) { return mask != Severity::None; }

// The mask of every configuration made in code: every bit but the sign bit. It passes every
// severity but is deliberately not `All`, so configuration written back keeps its value.
inline constexpr Severity DefaultTypeFilter = static_cast<Severity>(0x7FFFFFFF);

}  // namespace Halvorn::FilteredLogger
