#pragma once
// Right-to-left text in display order: a text whose first character is right-to-left gets a
// leading right-to-left mark (itself a strong right-to-left character, so the text takes a
// right-to-left base direction), then the whole goes from logical to visual order with Arabic
// contextual shaping.

#include <string>
#include <string_view>

namespace Halvorn::Localization {

std::string ApplyBidiToText(std::string_view text);

}  // namespace Halvorn::Localization
