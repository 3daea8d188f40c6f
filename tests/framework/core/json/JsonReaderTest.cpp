/*
 * Feeds JSON text to the reader and checks the property tree that comes out, or the exact error
 * message. Simple values become properties that keep their source text and a type; objects and
 * arrays become nested trees, with array items keyed by their index. Several tests write the tree
 * back to JSON and compare that text, so they depend on the writer as well. The reader is lenient
 * in places, such as empty input, trailing text and unquoted words, and strict about structure.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/json/Json.h"
#include "framework/core/json/JsonException.h"
#include "framework/core/json/JsonParser.h"
#include "framework/core/json/JsonProperty.h"
#include "tests/support/LogCapture.h"

using namespace Halvorn::Serialization::Json;
using Halvorn::PropertyTree;
using Halvorn::PropertyTreePtr;

namespace {

PropertyTreePtr Parse(std::string_view text) { return Json::GetPropertyTreeFromJson(text); }

// A missing key fails the test but still returns a placeholder, so the checks after it can run; it
// is static because a reference to it is returned. A found property is owned by the tree, which
// must outlive the reference.
const JsonProperty& Value(const PropertyTree& tree, std::string_view key) {
  auto property = tree.GetProperty(key);
  EXPECT_NE(property, nullptr) << key;
  static const JsonProperty missing("<missing>");
  auto* json = dynamic_cast<const JsonProperty*>(property.get());
  return json ? *json : missing;
}

// Other exception types get a prefix and success gets a marker, so neither can pass for an
// expected format error.
std::string ErrorOf(std::string_view text) {
  try {
    Parse(text);
  } catch (const InvalidJsonFormatException& error) {
    return error.what();
  } catch (const std::exception& error) {
    return std::string("other exception: ") + error.what();
  }
  return "<parsed>";
}

}  // namespace

TEST(JsonReader, KeepsValuesAsTypedText) {
  auto tree = Parse(R"({"a":1.50,"b":"x","c":[true,null,-2e3],"d":{},"e":false,"f":"12"})");
  // The number stays as written: "1.50" keeps its last zero, as no conversion takes place.
  EXPECT_EQ(Value(*tree, "a").Value(), "1.50");
  EXPECT_EQ(Value(*tree, "a").ObjectType(), JsonObjectType::Number);
  EXPECT_EQ(Value(*tree, "b").ObjectType(), JsonObjectType::String);
  EXPECT_EQ(Value(*tree, "e").ObjectType(), JsonObjectType::Boolean);
  EXPECT_EQ(Value(*tree, "f").ObjectType(), JsonObjectType::String);
  // The quoted "12" stays a string and is marked for quoting, so it does not turn into a number
  // when written.
  EXPECT_TRUE(Value(*tree, "f").EnquoteValue());
  auto c = tree->GetPropertyTree("c");
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->HasSequentialLayout());
  EXPECT_EQ(Value(*c, "0").ObjectType(), JsonObjectType::Boolean);
  EXPECT_EQ(Value(*c, "1").ObjectType(), JsonObjectType::Null);
  EXPECT_EQ(Value(*c, "2").Value(), "-2e3");
  EXPECT_EQ(Value(*c, "2").ObjectType(), JsonObjectType::Number);
  auto d = tree->GetPropertyTree("d");
  ASSERT_NE(d, nullptr);
  EXPECT_FALSE(d->HasSequentialLayout());
  EXPECT_TRUE(d->Properties().empty() && d->PropertyTrees().empty());
}

TEST(JsonReader, WhiteSpaceAndTrailingTextDoNotMatter) {
  // The writer puts a tree's properties before its nested trees, so "c" comes before "b" whatever
  // the order in the input. The third text shows that a no-break space and a Unicode line
  // separator also count as white space.
  const std::string compact = R"({"a":1,"c":"x y","b":[1,2]})";  // properties first
  for (const char* text :
       {"{\"a\":1,\"b\":[1,2],\"c\":\"x y\"}", " \t\n{ \"a\" : 1 , \"b\" : [ 1 , 2 ] ,\r\n \"c\" : \"x y\" } ",
        "\xC2\xA0{\"a\":1\xE2\x80\xA8,\"b\":[1,2],\"c\":\"x y\"}",
        "{\"a\":1,\"b\":[1,2],\"c\":\"x y\"} trailing text, ignored"}) {
    EXPECT_EQ(Json::GetJsonFromPropertyTree(*Parse(text)), compact) << text;
  }
}

TEST(JsonReader, EmptyInputsGiveEmptyTrees) {
  // Empty or blank text gives an empty tree, neither null nor an error.
  for (const char* text : {"", "  \n ", "{}", "[]", "[ ]"}) {
    auto tree = Parse(text);
    EXPECT_TRUE(tree->Properties().empty() && tree->PropertyTrees().empty()) << text;
  }
  EXPECT_TRUE(Parse("[]")->HasSequentialLayout());
}

TEST(JsonReader, DecodesEscapes) {
  auto tree =
      Parse(R"({"k\"ey":"a\"b\\c\/d\b\f\n\r\t","u":"\u00e9\u20AC\ud83d\ude00","lone":"\ud800x","sp":"\u 41 "})");
  EXPECT_EQ(Value(*tree, "k\"ey").Value(), "a\"b\\c/d\b\f\n\r\t");
  EXPECT_EQ(Value(*tree, "u").Value(), "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
  EXPECT_EQ(Value(*tree, "lone").Value(), "\xEF\xBF\xBDx");
  EXPECT_EQ(Value(*tree, "sp").Value(), "A");
}

TEST(JsonReader, UnquotedWordIsLoggedAndKeptAsText) {
  Halvorn::Testing::LogCapture log;
  auto tree = Parse(R"({"a":abc,"b":1})");
  EXPECT_EQ(Value(*tree, "a").Value(), "abc");
  EXPECT_EQ(Value(*tree, "a").ObjectType(), JsonObjectType::String);
  EXPECT_EQ(
      log.Messages(Halvorn::Testing::Severity::Error),
      (std::vector<std::string>{"The value abc is not a proper unescaped value in JSON. This will throw exceptions "
                                "in future updates"}));
  // As the word was stored as a string, it is written back in quotes: the output is valid JSON
  // although the input was not.
  EXPECT_EQ(Json::GetJsonFromPropertyTree(*tree), R"({"a":"abc","b":1})");
}

// Positions count characters, not bytes: in the row with a two-byte é as key, the offending quote
// is at 7, where a byte count would give 8. The excerpt starts at most ten characters before the
// position. A document that ends too early reports its length, one past the last character. A
// repeated key is noticed at the character that ends a simple value, but at the opening bracket of
// a nested one.
TEST(JsonReader, MalformedTextGivesItsFormatError) {
  // One bracket more than the limit; the error position 256 is that of the last bracket, counted
  // from 0.
  const std::string deep(257, '[');
  struct Case {
    std::string input;
    std::string message;
  } cases[] = {
      {"123",
       "JSON error at '0' '123': Read a '1' character, but because currently not parsing neither key, nor value, "
       "this is not allowed."},
      {": 1", "JSON error at '0' ': 1': Read a ':' character, but there is no key before it."},
      {R"({"key":"value","other":1 "x":2})",
       R"(JSON error at '25' '"other":1 "x":2}': Read a '"' character, but currently parsing unenquoted value, this is not allowed!)"},
      {"{\"\xC3\xA9\":1 \"b\"}",
       "JSON error at '7' '{\"\xC3\xA9\":1 \"b\"}': Read a '\"' character, but currently parsing unenquoted value, "
       "this "
       "is not allowed!"},
      {R"({"a":"\q"})", "The incoming character 'q' (113) is not a valid escaped character!"},
      {"{\"a\":\"\\\xC3\xA9\"}", "The incoming character '\xC3\xA9' (233) is not a valid escaped character!"},
      {R"({"a":"\u12G4"})", "The incoming unicode sequence '0x12G4' can not be parsed to an integer!"},
      {R"({"a":"\u12)", "The incoming unicode sequence '0x12' can not be parsed to an integer!"},
      {"[1,]", "JSON error at '3' '[1,]': Read a ']' character, but there is no value before it."},
      {R"({"a":})", R"(JSON error at '5' '{"a":}': Read a '}' character, but there is no value before it.)"},
      {R"({"a":,"b":1})",
       R"(JSON error at '5' '{"a":,"b":1}': Read a ',' character, but there is no value before it.)"},
      {R"({\})",
       R"(JSON error at '1' '{\}': Read a '\' character, but because currently not parsing neither key, nor value, this is not allowed.)"},
      {R"({"a" x})",
       R"(JSON error at '5' '{"a" x}': Read a 'x' character, but because currently not parsing neither key, nor value, this is not allowed.)"},
      {R"({"a":1,"a":2})", R"(JSON error at '12' 'a":1,"a":2}': The key 'a' is used twice in the same object.)"},
      {R"({"a":{},"a":[]})", R"(JSON error at '12' 'a":{},"a":[]}': The key 'a' is used twice in the same object.)"},
      {R"({"a":1)", R"(JSON error at '6' '{"a":1': The document ends before its closing bracket.)"},
      {R"({"a":[1,2)", R"(JSON error at '9' '{"a":[1,2': The document ends before its closing bracket.)"},
      {R"("abc")", R"(JSON error at '5' '"abc"': The document ends before its closing bracket.)"},
      {deep, "JSON error at '256' '" + std::string(11, '[') + "': The document nests deeper than 256 levels."},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.input), c.message) << c.input;
}

TEST(JsonReader, NestingUpToTheLimitIsRead) {
  const int depth = JsonParser::kMaxNestingDepth;
  const std::string text = std::string(depth, '[') + std::string(depth, ']');
  auto tree = Parse(text);
  int levels = 1;
  // The root counts as level 1 and each step into the first child adds one, so 256 bracket pairs
  // give 256 levels.
  for (auto node = tree; !node->PropertyTrees().empty(); node = node->PropertyTrees().begin()->value) ++levels;
  EXPECT_EQ(levels, depth);
}

TEST(JsonReader, ReadsFromAStartOffsetAndReportsTheClosingBracket) {
  const std::string text = R"(x:[1,"two"] rest)";
  std::size_t end = 0;
  auto tree = JsonParser::ParseJsonToPropertyTree(text, 3, end);
  // The end is an index into the whole text, not relative to the start: the closing bracket is at
  // 10. Below, the two leading spaces count too, which puts the brace at 8.
  EXPECT_EQ(end, 10u);
  EXPECT_TRUE(tree->HasSequentialLayout());
  EXPECT_EQ(Json::GetJsonFromPropertyTree(*tree), R"([1,"two"])");

  JsonParser::ParseJsonToPropertyTree(R"(  {"a":1} )", 0, end);
  EXPECT_EQ(end, 8u);
}

TEST(JsonReader, EachNodeHoldsOnlyItsOwnEntries) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // Sibling nodes at one depth are read one after the other; none may show entries of another,
  // also when a node hands back a nested object in its place and leaves its own entries unused.
  for (const Case& c : {Case{R"([{"a":1,"b":[2]},{"c":3},{}])", R"([{"a":1,"b":[2]},{"c":3},{}])"},
                        Case{R"([{"a":1,{"b":2} ,{"c":3}}])", R"({"0":{"b":2},"1":{"c":3}})"},
                        Case{R"({"x":{"a":1},"y":{"a":2,"b":{"a":3}}})", R"({"x":{"a":1},"y":{"a":2,"b":{"a":3}}})"}}) {
    EXPECT_EQ(Json::GetJsonFromPropertyTree(*Parse(c.text)), c.expected) << c.text;
  }

  std::string text = "[{";
  // Builds "k0":0 to "k19":19, with a comma before each entry but the first.
  for (int i = 0; i < 20; ++i) text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
  text += R"(},{"k0":"other"}])";
  auto tree = Parse(text);
  auto large = tree->GetPropertyTree("0");
  auto small = tree->GetPropertyTree("1");
  ASSERT_NE(large, nullptr);
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(large->Properties().size(), 20u);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(Value(*large, "k" + std::to_string(i)).Value(), std::to_string(i));
  // The second object reuses the key "k0" after a much larger sibling at the same depth, so
  // entries left over from that one would show up as a wrong count or a wrong value.
  EXPECT_EQ(small->Properties().size(), 1u);
  EXPECT_EQ(Value(*small, "k0").Value(), "other");
}
