#pragma once
// Markup tags left out when a rich text is measured: every "<", an optional "/", one or more word
// characters (Unicode letters, marks, decimal digits, connector punctuation), "=" or "#", then
// ">". Tags are found left to right without overlapping, as a pattern search would find them.

#include <string>
#include <string_view>

namespace Halvorn::Localization {

std::string StripMarkupTags(std::string_view text);

}  // namespace Halvorn::Localization
