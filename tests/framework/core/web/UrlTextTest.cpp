/*
 * Covers the text side of requests: building an escaped query from parameters, joining it to a
 * request's address, and taking a file name from a URL. Nothing is sent here; the one request is
 * only constructed and read back.
 */
#include <gtest/gtest.h>

#include "framework/core/web/UrlText.h"
#include "framework/core/web/WebRequest.h"
#include "framework/core/web/WebRequestPayload.h"

namespace Halvorn::Web {
namespace {

TEST(UrlEncodedPayloadTest, BuildsTheQueryInOrderWithNamesAndValuesEscaped) {
  struct Case {
    UrlEncodedPayload::Parameters parameters;
    std::string expected;
  };
  // Insertion order is kept, so z stays before a. Escaping works byte by byte: the two bytes C3 A9
  // become %C3%A9, while ~ - . _ pass unchanged. No parameters give no question mark, but a single
  // empty pair still gives "?=".
  const std::vector<Case> cases = {
      {{}, ""},
      {{{"a", "1"}, {"b", "x y"}}, "?a=1&b=x%20y"},
      {{{"z", "1"}, {"a", "2"}}, "?z=1&a=2"},
      {{{"a&b=c", "d"}}, "?a%26b%3Dc=d"},
      {{{"name", "caf\xC3\xA9/~-._"}}, "?name=caf%C3%A9%2F~-._"},
      {{{"", ""}}, "?="},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(UrlEncodedPayload::CreateFromDictionary(c.parameters).Payload(), c.expected);
  }
}

TEST(UrlEncodedPayloadTest, GetRequestCarriesTheParametersAsItsQuery) {
  auto payload =
      std::make_shared<UrlEncodedPayload>(UrlEncodedPayload::CreateFromDictionary({{"a", "1"}, {"b", "x y"}}));
  WebRequest request("http://127.0.0.1/api", payload);
  EXPECT_EQ(request.FullUrl(), "http://127.0.0.1/api?a=1&b=x%20y");
  EXPECT_EQ(request.Method(), "GET");
  EXPECT_EQ(request.ContentType(), "application/x-www-form-urlencoded");
  EXPECT_FALSE(request.Sent());
  EXPECT_FALSE(request.HasResponse());
  EXPECT_FALSE(request.GetResponseHeader("X-Test").has_value());
}

TEST(FileNameFromUrlTest, TakesTheLastPathSegmentAndRefusesNamesThatLeaveTheFolder) {
  struct Case {
    const char* url;
    std::optional<std::string> expected;
  };
  // The query and fragment must go before the last slash is sought, or "file.png?v=2&x=/y" would
  // give "y". Percent escapes stay undecoded, and the slashes after the scheme do not count as a
  // path.
  const std::vector<Case> cases = {
      {"http://host/a/b/file.png", "file.png"},
      {"http://host/file.png?v=2&x=/y", "file.png"},
      {"http://host/file.png#part", "file.png"},
      {"http://host/my%20file.bin", "my%20file.bin"},
      {"http://host/a/", std::nullopt},
      {"http://host", std::nullopt},
      {"http://host?x=a/b", std::nullopt},
      {"http://host/a/..", std::nullopt},
      {"http://host/.", std::nullopt},
      {"http://host/..?x=1", std::nullopt},
      {"http://host/a\\..\\..\\etc", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(FileNameFromUrl(c.url), c.expected);
  }
}

}  // namespace
}  // namespace Halvorn::Web
