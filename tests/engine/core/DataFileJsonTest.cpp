/*
 * Checks the JSON parser through ParseJson alone: a document that uses the main value kinds, a
 * table of malformed texts with a part of the message each must give, and the size limit. A result
 * without a value stands for failure, and its error text carries the position.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/DataFileJson.h"

namespace {

using Engine::JsonType;
using Engine::ParseJson;

TEST(DataFileJson, ReadsNestedDocumentWithPositions) {
  const auto result = ParseJson("{\n  \"a\": [1, -2.5e1, true, null],\n  \"s\": \"x\\u00e9\\ud83d\\ude00\\n\"\n}");
  ASSERT_TRUE(result.value) << result.error;
  const Engine::JsonValue& doc = *result.value;
  ASSERT_TRUE(doc.IsObject());
  const Engine::JsonValue* a = doc.Find("a");
  ASSERT_TRUE(a && a->IsArray());
  ASSERT_EQ(a->Items().size(), 4u);
  EXPECT_TRUE(a->Items()[0].IsInteger());
  EXPECT_EQ(a->Items()[1].AsNumber(), -25.0);
  EXPECT_FALSE(a->Items()[1].IsInteger());
  EXPECT_EQ(a->Items()[1].NumberText(), "-2.5e1");
  EXPECT_TRUE(a->Items()[2].AsBool());
  EXPECT_TRUE(a->Items()[3].IsNull());
  // The position is that of the value's opening bracket, not of the member name at column 3.
  EXPECT_EQ(a->Line(), 2);
  EXPECT_EQ(a->Column(), 8);
  // The escaped surrogate pair joins into one character of four UTF-8 bytes.
  EXPECT_EQ(doc.Find("s")->AsString(), "x\xc3\xa9\xf0\x9f\x98\x80\n");
  EXPECT_EQ(doc.Find("missing"), nullptr);
}

TEST(DataFileJson, RejectsMalformedInputWithItsPosition) {
  struct Case {
    std::string text;
    const char* error;
  };
  // Some cases fail later than they look: "01" parses as 0 and leaves a stray 1. The bytes C0 AF
  // are an overlong form of '/', and ED A0 80 encodes a surrogate.
  const Case cases[] = {
      {"", "line 1, column 1: unexpected end"},
      {"{\"a\":1,}", "line 1, column 8: expected a member name"},
      {"[1,]", "unexpected character ']'"},
      {"{\"a\":1,\n \"a\":2}", "line 2, column 2: duplicate member \"a\""},
      {"[1] 2", "unexpected text after the value"},
      {"\"abc", "unterminated string"},
      {"\"a\tb\"", "control character"},
      {"\"\\x\"", "unknown escape"},
      {"\"\\ud800\"", "lone high surrogate"},
      {"\"\xc0\xaf\"", "invalid UTF-8"},
      {"\"\xed\xa0\x80\"", "invalid UTF-8"},
      {"01", "unexpected text after the value"},
      {"1.", "digits expected after '.'"},
      {"-", "bad number"},
      {"1e999", "out of range"},
      {"nul", "expected null"},
      {"// comment\n{}", "unexpected character '/'"},
      {std::string(65, '[') + std::string(65, ']'), "nested deeper than 64 levels"},
  };
  for (const Case& c : cases) {
    const auto result = ParseJson(c.text);
    EXPECT_FALSE(result.value) << c.text;
    EXPECT_NE(result.error.find(c.error), std::string::npos) << c.text << " gave: " << result.error;
  }
}

TEST(DataFileJson, EnforcesSizeLimit) {
  Engine::JsonLimits limits;
  limits.maxBytes = 4;
  // Five bytes exceed the limit of four; the next text has exactly four and passes.
  EXPECT_FALSE(ParseJson("[1,2]", limits).value);
  EXPECT_TRUE(ParseJson("[12]", limits).value);
}

}  // namespace
