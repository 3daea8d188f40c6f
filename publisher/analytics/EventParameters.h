#pragma once
// Parameters of an analytics event: a map from text to a value of one of the types the native
// bundle carries, or a null, or a value of another type (an enumeration, a short, ...), which the
// bridge drops.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <variant>

namespace Tarnwick::HyperCasual {

// A value of a type the native bundle does not carry; the name says which, for messages.
struct OtherValue {
  std::string typeName;
};

using EventValue =
    std::variant<std::nullptr_t, std::string, bool, std::int32_t, std::int64_t, float, double, OtherValue>;
using EventParameters = std::map<std::string, EventValue, std::less<>>;

}  // namespace Tarnwick::HyperCasual
