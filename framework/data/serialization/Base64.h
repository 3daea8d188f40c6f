#pragma once
// Base64 with the standard alphabet and padding, no line breaks.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Halvorn::Serialization {

std::string EncodeBase64(std::string_view bytes);
// Nullopt for a text that is not valid padded Base64.
std::optional<std::string> DecodeBase64(std::string_view text);

}  // namespace Halvorn::Serialization
