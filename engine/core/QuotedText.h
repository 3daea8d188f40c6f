#pragma once
// Outside input shown in a message: quoted, at most `limit` characters of it (then "..."), with
// control characters escaped, so that a hostile line can neither flood nor rewrite the output.

#include <cstddef>
#include <string>
#include <string_view>

namespace Engine {

std::string QuotedInput(std::string_view text, std::size_t limit = 80);

}  // namespace Engine
