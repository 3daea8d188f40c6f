/*
 * Looks a status code up by binary search in a constant table and falls back to the number's
 * decimal text, so every int gives a non-empty result. Nothing writes to the table after
 * compilation, so concurrent calls need no lock.
 */
#include "framework/core/web/HttpStatusName.h"

#include <algorithm>
#include <iterator>

namespace Halvorn::Web {

namespace {

struct NamedStatus {
  // The search key: a new row must go at its place in ascending order, or the search can miss it
  // and others.
  int code;
  // Points to a string literal, which lives as long as the program; callers get a std::string
  // copy.
  const char* name;
};

// Sorted by code.
constexpr NamedStatus kNames[] = {
    {100, "Continue"},
    {101, "SwitchingProtocols"},
    {102, "Processing"},
    {103, "EarlyHints"},
    {200, "OK"},
    {201, "Created"},
    {202, "Accepted"},
    {203, "NonAuthoritativeInformation"},
    {204, "NoContent"},
    {205, "ResetContent"},
    {206, "PartialContent"},
    {207, "MultiStatus"},
    {208, "AlreadyReported"},
    {226, "IMUsed"},
    {300, "Ambiguous"},
    {301, "Moved"},
    {302, "Redirect"},
    {303, "RedirectMethod"},
    {304, "NotModified"},
    {305, "UseProxy"},
    {306, "Unused"},
    {307, "TemporaryRedirect"},
    {308, "PermanentRedirect"},
    {400, "BadRequest"},
    {401, "Unauthorized"},
    {402, "PaymentRequired"},
    {403, "Forbidden"},
    {404, "NotFound"},
    {405, "MethodNotAllowed"},
    {406, "NotAcceptable"},
    {407, "ProxyAuthenticationRequired"},
    {408, "RequestTimeout"},
    {409, "Conflict"},
    {410, "Gone"},
    {411, "LengthRequired"},
    {412, "PreconditionFailed"},
    {413, "RequestEntityTooLarge"},
    {414, "RequestUriTooLong"},
    {415, "UnsupportedMediaType"},
    {416, "RequestedRangeNotSatisfiable"},
    {417, "ExpectationFailed"},
    {421, "MisdirectedRequest"},
    {422, "UnprocessableEntity"},
    {423, "Locked"},
    {424, "FailedDependency"},
    {426, "UpgradeRequired"},
    {428, "PreconditionRequired"},
    {429, "TooManyRequests"},
    {431, "RequestHeaderFieldsTooLarge"},
    {451, "UnavailableForLegalReasons"},
    {500, "InternalServerError"},
    {501, "NotImplemented"},
    {502, "BadGateway"},
    {503, "ServiceUnavailable"},
    {504, "GatewayTimeout"},
    {505, "HttpVersionNotSupported"},
    {506, "VariantAlsoNegotiates"},
    {507, "InsufficientStorage"},
    {508, "LoopDetected"},
    {510, "NotExtended"},
    {511, "NetworkAuthenticationRequired"},
};

}  // namespace

std::string HttpStatusName(int code) {
  // Finds the first row whose code is not below the one asked for: 404 lands on its own row, 418
  // on the row of 421, 600 on the end.
  const auto found = std::lower_bound(std::begin(kNames), std::end(kNames), code,
                                      [](const NamedStatus& named, int c) { return named.code < c; });
  // The end test comes first because the end iterator must not be dereferenced; the equality test
  // then turns down a neighbour, such as 421 for 418.
  if (found != std::end(kNames) && found->code == code) return found->name;
  // Gaps and values outside the table arrive here, negative ones too: 418 gives "418", -1 gives
  // "-1".
  return std::to_string(code);
}

}  // namespace Halvorn::Web
