// Values read from JSON and changed afterwards are written so that the text stays valid JSON and
// reads back to the same value; a strict parser checks each output as an independent oracle.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "framework/core/json/Json.h"
#include "framework/core/json/JsonProperty.h"

namespace Halvorn::Serialization::Json {
namespace {

// The writer's output must be JSON by the standard's rules, not only by our lenient reader.
void ExpectStrictJson(const std::string& text) { EXPECT_TRUE(nlohmann::json::accept(text)) << text; }

TEST(JsonWriterChangedValues, EveryChangedValueIsWrittenAsValidJsonAndReadsBack) {
  struct Read {
    const char* title;
    const char* json;
  };
  const Read reads[] = {
      {"number", R"({"v":1})"},  {"fraction", R"({"v":2.0})"}, {"boolean", R"({"v":true})"},
      {"null", R"({"v":null})"}, {"string", R"({"v":"s"})"},
  };
  struct Change {
    const char* title;
    const char* text;
    JsonObjectType readBackAs;  // for a value read bare; a string stays a string
  };
  const Change changes[] = {
      {"a number", "2.5", JsonObjectType::Number},
      {"a negative exponent", "-1e-3", JsonObjectType::Number},
      {"false", "false", JsonObjectType::Boolean},
      {"null", "null", JsonObjectType::Null},
      {"a word", "abc", JsonObjectType::String},
      {"text after a number", "2.0 beta", JsonObjectType::String},
      {"quotes and commas", R"(a, "b")", JsonObjectType::String},
      {"a closing brace", "1}", JsonObjectType::String},
      {"a number with a leading zero", "01", JsonObjectType::String},
      {"an empty text", "", JsonObjectType::String},
      {"NaN", "NaN", JsonObjectType::String},
  };
  for (const Read& read : reads) {
    for (const Change& change : changes) {
      SCOPED_TRACE(std::string(read.title) + " changed to " + change.title);
      const PropertyTreePtr tree = Json::GetPropertyTreeFromJson(read.json);
      tree->GetProperty("v")->SetValue(change.text);
      const std::string written = Json::GetJsonFromPropertyTree(*tree);
      ExpectStrictJson(written);

      const PropertyTreePtr back = Json::GetPropertyTreeFromJson(written);
      const auto value = std::dynamic_pointer_cast<JsonProperty>(back->GetProperty("v"));
      ASSERT_NE(value, nullptr) << written;
      EXPECT_EQ(value->Value(), change.text) << written;
      const bool readAsString = std::string_view(read.title) == "string";
      EXPECT_EQ(value->ObjectType(), readAsString ? JsonObjectType::String : change.readBackAs) << written;
      EXPECT_EQ(nlohmann::json::parse(written)["v"].is_string(), value->ObjectType() == JsonObjectType::String);
    }
  }
}

TEST(JsonWriterChangedValues, AddOrUpdatePropertyOnANumberWritesTextQuoted) {
  const PropertyTreePtr tree = Json::GetPropertyTreeFromJson(R"({"version":2.0})");
  tree->AddOrUpdateProperty("version", "2.0 beta");
  const std::string written = Json::GetJsonFromPropertyTree(*tree);
  EXPECT_EQ(written, R"({"version":"2.0 beta"})");
  EXPECT_EQ(Json::GetPropertyTreeFromJson(written)->GetProperty("version")->Value(), "2.0 beta");
}

}  // namespace
}  // namespace Halvorn::Serialization::Json
