#pragma once
// Appends text escaped for a JSON string: \b \t \n \f \r, \" and \\, and \u followed by four
// lower-case hexadecimal digits for the other control characters and the characters that some
// readers treat as line ends or drop (U+007F-U+009F, U+00AD, U+0600-U+0604, U+070F, U+17B4,
// U+17B5, U+200C-U+200F, U+2028-U+202F, U+2060-U+206F, U+FEFF, U+FFF0-U+FFFF). "/" is kept.

#include <string>
#include <string_view>

namespace Halvorn::Serialization::Json::detail {

void AppendEscaped(std::string& out, std::string_view text);

}  // namespace Halvorn::Serialization::Json::detail
