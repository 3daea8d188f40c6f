#pragma once
// A parsed JSON document for the engine's own data files (scenes, prefabs). Strict: one value,
// no comments, no trailing commas, no duplicate keys, valid UTF-8. Every value remembers where it
// began, so that content errors can name a line and column.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine {

enum class JsonType { Null, Bool, Number, String, Array, Object };

class JsonValue {
 public:
  using Member = std::pair<std::string, JsonValue>;

  JsonValue() = default;

  JsonType Type() const { return type_; }
  bool IsNull() const { return type_ == JsonType::Null; }
  bool IsBool() const { return type_ == JsonType::Bool; }
  bool IsNumber() const { return type_ == JsonType::Number; }
  bool IsString() const { return type_ == JsonType::String; }
  bool IsArray() const { return type_ == JsonType::Array; }
  bool IsObject() const { return type_ == JsonType::Object; }
  // A number written without fraction or exponent.
  bool IsInteger() const { return type_ == JsonType::Number && integer_; }

  bool AsBool() const { return bool_; }
  double AsNumber() const { return number_; }
  // The number exactly as written, for readers that parse into a narrower type themselves.
  const std::string& NumberText() const { return text_; }
  const std::string& AsString() const { return text_; }
  const std::vector<JsonValue>& Items() const { return items_; }
  const std::vector<Member>& Members() const { return members_; }
  // The member of an object, or null when absent (or this is not an object).
  const JsonValue* Find(std::string_view key) const;

  int Line() const { return line_; }
  int Column() const { return column_; }
  // "line L, column C"
  std::string Where() const;

  static std::string_view TypeName(JsonType type);

 private:
  friend class DataFileJsonReader;

  JsonType type_ = JsonType::Null;
  bool bool_ = false;
  bool integer_ = false;
  double number_ = 0;
  std::string text_;
  std::vector<JsonValue> items_;
  std::vector<Member> members_;
  int line_ = 1;
  int column_ = 1;
};

struct JsonLimits {
  std::size_t maxBytes = 16u << 20;  // whole document
  int maxDepth = 64;                 // nested arrays and objects
};

struct JsonParseResult {
  std::optional<JsonValue> value;
  std::string error;  // "line L, column C: what is wrong" when value is empty
};

JsonParseResult ParseJson(std::string_view text, const JsonLimits& limits = {});

// Checks a settings file's header: "format" must be the given text and "version" the given
// number; otherwise false with the error naming the field.
bool CheckFileHeader(const JsonValue& root, std::string_view format, int version, std::string& error);

}  // namespace Engine
