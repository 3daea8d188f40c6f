/*
 * Checks a request's custom headers and turns them into header lines. PrepareHeaders walks the
 * list in order and picks a rule by name: Content-Type goes into its own field, Content-Length is
 * checked but not copied, dates are parsed and rewritten, Keep-Alive becomes a Connection line or
 * nothing, and the rest pass through. A value that breaks its rule ends the call with an
 * exception, so the caller gets no partial result.
 */
#include "framework/core/web/RequestHeaders.h"

#include <curl/curl.h>

#include <array>
#include <charconv>
#include <cstdint>
#include <ctime>
#include <stdexcept>

namespace Halvorn::Web {
namespace {

// ASCII only, so the machine's locale cannot change how names compare.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::invalid_argument BadValue(const std::string& name, const std::string& value) {
  return std::invalid_argument("Invalid value for the request header " + name + ": \"" + value + "\"");
}

// HTTP dates are written in English whatever the machine's locale.
std::string FormatHttpDate(std::time_t time) {
  static constexpr std::array<const char*, 7> kDays{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr std::array<const char*, 12> kMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::tm utc{};
  gmtime_r(&time, &utc);
  char text[40];
  // The tm fields index the tables directly and count years from 1900: time 0 has tm_wday 4,
  // tm_mon 0 and tm_year 70, giving "Thu, 01 Jan 1970 00:00:00 GMT".
  std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", kDays[utc.tm_wday], utc.tm_mday,
                kMonths[utc.tm_mon], utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
  return text;
}

std::string ParseDate(const std::string& name, const std::string& value) {
  const std::time_t time = curl_getdate(value.c_str(), nullptr);
  if (time == -1) throw BadValue(name, value);
  return FormatHttpDate(time);
}

void CheckContentLength(const std::string& name, const std::string& value) {
  std::int64_t length = 0;
  const char* end = value.data() + value.size();
  const auto [ptr, ec] = std::from_chars(value.data(), end, length);
  // The whole text must be one number: "12" passes, "12a" stops before end, an empty value fails
  // to parse and "-1" is negative.
  if (ec != std::errc{} || ptr != end || length < 0) throw BadValue(name, value);
}

bool ParseBool(const std::string& name, const std::string& value) {
  if (HeaderNamesEqual(value, "true")) return true;
  if (HeaderNamesEqual(value, "false")) return false;
  throw BadValue(name, value);
}

}  // namespace

bool HeaderNamesEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

PreparedHeaders PrepareHeaders(const std::vector<std::pair<std::string, std::string>>& custom, std::string contentType,
                               const std::optional<std::string>& authorization) {
  PreparedHeaders out;
  out.contentType = std::move(contentType);
  // An empty authorization counts as none, so a custom Authorization header is then kept.
  const bool hasAuthorization = authorization && !authorization->empty();
  for (const auto& [name, value] : custom) {
    if (name.find_first_of("\r\n:") != std::string::npos || value.find_first_of("\r\n") != std::string::npos)
      throw BadValue(name, value);  // a line break would smuggle in further headers
    // Line breaks are checked first, so even a custom Authorization that is about to be dropped
    // can fail the call.
    if (hasAuthorization && HeaderNamesEqual(name, "Authorization")) continue;
    if (HeaderNamesEqual(name, "Content-Type")) {
      out.contentType = value;
    } else if (HeaderNamesEqual(name, "Content-Length")) {
      CheckContentLength(name, value);
    } else if (HeaderNamesEqual(name, "Date") || HeaderNamesEqual(name, "If-Modified-Since")) {
      out.lines.push_back(name + ": " + ParseDate(name, value));
    } else if (HeaderNamesEqual(name, "Keep-Alive")) {
      // Only false needs a line; true leaves the client's own connection handling as it is.
      if (!ParseBool(name, value)) out.lines.push_back("Connection: close");
    } else {
      // Accept, Connection, Expect, Host, Proxy-Connection, Range, Referer, Transfer-Encoding and
      // User-Agent replace the client's own line of the same name; the rest are free headers.
      out.lines.push_back(name + ": " + value);
    }
  }
  if (hasAuthorization && authorization->find_first_of("\r\n") != std::string::npos)
    throw BadValue("Authorization", *authorization);
  if (hasAuthorization) out.lines.push_back("Authorization: " + *authorization);
  return out;
}

}  // namespace Halvorn::Web
