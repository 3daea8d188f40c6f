#pragma once
// Turns a request's custom headers into header lines. Fourteen names are client settings rather
// than free headers; their values are checked and applied with that meaning.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Halvorn::Web {

bool HeaderNamesEqual(std::string_view a, std::string_view b);

struct PreparedHeaders {
  std::string contentType;         // the request's, unless a custom Content-Type replaced it
  std::vector<std::string> lines;  // "Name: value", ready to send
};

// Throws std::invalid_argument naming the header when a name or value holds a line break, a name
// holds ':', Content-Length is not a non-negative
// integer, Date or If-Modified-Since is not a date, or Keep-Alive is not "true" or "false".
// Content-Length only has to parse: the body's real size is what is sent. Authorization, when
// not empty, is added last so that it wins over a custom one.
PreparedHeaders PrepareHeaders(const std::vector<std::pair<std::string, std::string>>& custom, std::string contentType,
                               const std::optional<std::string>& authorization);

}  // namespace Halvorn::Web
