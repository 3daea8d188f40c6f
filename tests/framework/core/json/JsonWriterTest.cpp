/*
 * Checks the text that the JSON writer produces from property trees, and what the reader makes of
 * that text. Most tests parse a literal into a tree, write it out again and compare the bytes;
 * others build a tree by hand or call the escaping, pretty-printing and number-checking helpers
 * directly. The tests share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "framework/core/json/Json.h"
#include "framework/core/json/JsonProperty.h"
#include "framework/core/json/JsonUtility.h"

using namespace Halvorn::Serialization::Json;
using Halvorn::PropertyTree;

namespace {

// Dereferences the parsed tree at once, so pass it only text that parses.
std::string RoundTrip(std::string_view text) {
  return Json::GetJsonFromPropertyTree(*Json::GetPropertyTreeFromJson(text));
}

// Binary mode stops the platform from translating line endings, which a byte-for-byte comparison
// would notice. A file that can't be opened gives an empty string, so the caller has to check for
// that.
std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

}  // namespace

TEST(JsonWriter, CompactTextRoundTrips) {
  struct Case {
    const char* text;
    const char* written;  // null when the text itself comes back
  } cases[] = {
      {R"({"a":1,"b":"x","c":[true,null],"d":{}})", nullptr},
      {"[]", nullptr},
      {"{}", nullptr},
      {R"([[],[[1]],{"a":[]}])", nullptr},
      {R"({"n":-0.0e+10,"s":"\u00e9/\\\/"})", "{\"n\":-0.0e+10,\"s\":\"\xC3\xA9/\\\\/\"}"},
  };
  for (const Case& c : cases) EXPECT_EQ(RoundTrip(c.text), c.written ? c.written : c.text) << c.text;
}

// In an object, `p` moves ahead of `t` because plain values are written before subtrees. In an
// array that would change the meaning, so mixed elements must stay in place.
TEST(JsonWriter, PropertiesComeBeforeChildTreesButArraysKeepIndexOrder) {
  EXPECT_EQ(RoundTrip(R"({"t":{},"p":1})"), R"({"p":1,"t":{}})");
  EXPECT_EQ(RoundTrip(R"([{"a":1},2,[3],"four"])"), R"([{"a":1},2,[3],"four"])");
}

// The recorded type decides, not the look of the text: "1" is written bare just where it is marked
// as a Number.
TEST(JsonWriter, QuotesEverythingButJsonNumbersBooleansAndNull) {
  PropertyTree tree;
  tree.AddProperty("plain", "1");
  tree.AddProperty("number", std::make_shared<JsonProperty>("1", JsonObjectType::Number));
  tree.AddProperty("text", std::make_shared<JsonProperty>("1"));
  tree.AddProperty("null", std::make_shared<JsonProperty>("null", JsonObjectType::Null));
  EXPECT_EQ(Json::GetJsonFromPropertyTree(tree), R"({"plain":"1","number":1,"text":"1","null":null})");
}

TEST(JsonWriter, EscapesTheEscapableSet) {
  struct Case {
    // A std::string, because one case contains a NUL byte that would end a C string; that literal
    // passes its length of 4 explicitly.
    std::string text;
    std::string escaped;
  } cases[] = {
      {"plain / text", "plain / text"},
      {"\"\\", "\\\"\\\\"},
      {"\b\t\n\f\r", "\\b\\t\\n\\f\\r"},
      {std::string("\x00\x01\x0B\x1F", 4), "\\u0000\\u0001\\u000b\\u001f"},
      {"\x7F\xC2\x80\xC2\x9F\xC2\xA0\xC2\xAD", "\\u007f\\u0080\\u009f\xC2\xA0\\u00ad"},
      {"\xD8\x80\xD8\x84\xD8\x85\xDC\x8F", "\\u0600\\u0604\xD8\x85\\u070f"},
      {"\xE1\x9E\xB4\xE1\x9E\xB5\xE2\x80\x8B\xE2\x80\x8C\xE2\x80\x8F", "\\u17b4\\u17b5\xE2\x80\x8B\\u200c\\u200f"},
      {"\xE2\x80\xA8\xE2\x80\xAF\xE2\x81\xA0\xE2\x81\xAF\xE2\x81\xB0", "\\u2028\\u202f\\u2060\\u206f\xE2\x81\xB0"},
      {"\xEF\xBB\xBF\xEF\xBF\xB0\xEF\xBF\xBF\xEF\xBF\xAF", "\\ufeff\\ufff0\\uffff\xEF\xBF\xAF"},
      {"\xF0\x9F\x98\x80 \xC3\xA9", "\xF0\x9F\x98\x80 \xC3\xA9"},
      {"", ""},
  };
  // Several cases pair the edge of an escaped range with its unescaped neighbour: U+0604 is
  // escaped and U+0605 is not, U+200C is and U+200B is not, U+FFF0 is and U+FFEF is not.
  for (const Case& c : cases) {
    EXPECT_EQ(Json::Escape(c.text), c.escaped) << c.escaped;
    if (c.text.empty()) continue;  // an empty key is not readable
    // Enquote adds just the quotes, so the key is the expected escaped text, and finding the
    // original key proves that the reader undoes the escapes.
    auto read = Json::GetPropertyTreeFromJson("{" + Json::Enquote(c.escaped) + ":1}");
    EXPECT_TRUE(read->ContainsPropertyKey(c.text)) << c.escaped;
  }
  EXPECT_EQ(Json::Enquote("a"), "\"a\"");
}

TEST(JsonWriter, PrettyPrintsWithTabs) {
  EXPECT_EQ(JsonUtility::PrettyPrintJson(R"({"a":[1,2]})"), "{\n\t\"a\": [\n\t\t1,\n\t\t2\n\t]\n}");
  EXPECT_EQ(JsonUtility::PrettyPrintJson("{}"), "{\n\t\n}");  // the blank line keeps its indentation
  // The comma and brace inside the string must not cause line breaks. The escaped quote doesn't
  // end the string, but the quote after the escaped backslash does.
  EXPECT_EQ(JsonUtility::PrettyPrintJson(R"({"k":"a,{\"b\\"})"), "{\n\t\"k\": \"a,{\\\"b\\\\\"\n}");
}

TEST(JsonWriter, FixtureFileRoundTripsByteForByte) {
  const std::string text = ReadFile(HALVORN_SOURCE_DIR "/tests/framework/core/json/fixtures/config.json");
  // Stops here if the file is missing or empty, before an empty text reaches the parser.
  ASSERT_FALSE(text.empty());
  auto tree = Json::GetPropertyTreeFromJson(text);
  EXPECT_EQ(Json::GetJsonFromPropertyTree(*tree, true), text);
}

TEST(JsonNumberGrammar, AcceptsExactlyJsonNumbers) {
  for (const char* number : {"0", "-0", "-0.5", "1E10", "2e-3", "12.50", "1e+5", "-9007199254740993"}) {
    EXPECT_TRUE(JsonUtility::IsValidJsonNumber(number)) << number;
  }
  // The whole text has to match, so a valid start is not enough: "1 " and "1e5.0" fail on what
  // follows the number.
  for (const char* text : {"", "-", "01", "1.", ".5", "1e+", "1e", "+1", "1.e5", "0x10", "1 ", "--1", "1e5.0", "NaN"}) {
    EXPECT_FALSE(JsonUtility::IsValidJsonNumber(text)) << text;
  }
}

// Bytes that form no UTF-8 sequence are written as they are, so distinct keys stay distinct and the
// written text reads back to the same text.
TEST(JsonWriterStrayBytes, DistinctStrayByteKeysStayDistinct) {
  using Halvorn::Serialization::Json::Json;
  // 0x9D is a continuation byte with no lead byte, and 0xE1 opens a three-byte sequence that the
  // quote cuts short. Replacing both with one substitute character would merge the two keys.
  const std::string input = "{\"\x9d\":1,\"\xe1\":2}";
  const std::string written = Json::GetJsonFromPropertyTree(*Json::GetPropertyTreeFromJson(input));
  EXPECT_EQ(written, input);
  EXPECT_EQ(Json::GetJsonFromPropertyTree(*Json::GetPropertyTreeFromJson(written)), written);
}
