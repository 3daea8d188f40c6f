#pragma once
// An ad impression as a mediation SDK reports it: its raw key-value data, in the SDK's order,
// with values of the kinds the SDKs deliver. The tracker forwards it unchanged.

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace Tarnwick::HyperCasual {

using ImpressionValue = std::variant<std::nullptr_t, bool, std::int64_t, double, std::string>;
using ImpressionData = std::vector<std::pair<std::string, ImpressionValue>>;

}  // namespace Tarnwick::HyperCasual
