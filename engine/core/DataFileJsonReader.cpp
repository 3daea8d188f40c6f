/*
 * Turns JSON text into a tree of JsonValue by recursive descent over one cursor. ParseJson checks
 * the size and runs DataFileJsonReader, whose ParseValue picks a parser by the first character and
 * is called back by ParseObject and ParseArray for nested values. Advance moves the cursor and
 * keeps line and column in step with it. A syntax error throws ParseError, which ParseJson turns
 * into the result's error text. CheckFileHeader and JsonValue's lookups work on the finished tree.
 */
#include <charconv>
#include <cmath>
#include <string>
#include <unordered_set>

#include "engine/core/DataFileJson.h"
#include "engine/core/Utf8.h"

namespace Engine {

namespace {

struct ParseError {
  int line;
  int column;
  std::string message;
};

}  // namespace

// Stays outside the unnamed namespace: JsonValue befriends Engine::DataFileJsonReader, and a class
// of that name in there would be a different one, without access to the fields.
class DataFileJsonReader {
 public:
  DataFileJsonReader(std::string_view text, const JsonLimits& limits) : text_(text), limits_(limits) {}

  JsonValue ParseDocument() {
    SkipSpace();
    JsonValue value = ParseValue(0);
    SkipSpace();
    if (pos_ < text_.size()) Fail("unexpected text after the value");
    return value;
  }

 private:
  [[noreturn]] void Fail(const std::string& message) const { throw ParseError{line_, column_, message}; }

  bool AtEnd() const { return pos_ >= text_.size(); }
  // The end reads as '\0', which no grammar test matches, so callers may peek without checking for
  // the end first. ParseString still has to tell the end from a real NUL byte.
  char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }
  // The one place that moves pos_, which keeps line and column true. It stops at the end of the
  // text even when n asks for more.
  void Advance(std::size_t n = 1) {
    for (std::size_t i = 0; i < n && pos_ < text_.size(); ++i, ++pos_) {
      if (text_[pos_] == '\n') {
        ++line_;
        column_ = 1;
      } else if ((static_cast<unsigned char>(text_[pos_]) & 0xC0) != 0x80) {
        ++column_;  // columns count characters, not continuation bytes
      }
    }
  }
  void SkipSpace() {
    while (!AtEnd() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\n' || Peek() == '\r')) Advance();
  }
  void Expect(char c, const char* what) {
    if (Peek() != c) Fail(std::string("expected ") + what);
    Advance();
  }

  void Mark(JsonValue& value) const {
    value.line_ = line_;
    value.column_ = column_;
  }

  JsonValue ParseValue(int depth) {
    JsonValue value;
    Mark(value);
    if (AtEnd()) Fail("unexpected end of the document");
    switch (Peek()) {
      case '{':
        ParseObject(value, depth + 1);
        break;
      case '[':
        ParseArray(value, depth + 1);
        break;
      case '"':
        value.type_ = JsonType::String;
        value.text_ = ParseString();
        break;
      case 't':
        ParseWord("true", value);
        value.type_ = JsonType::Bool;
        value.bool_ = true;
        break;
      case 'f':
        ParseWord("false", value);
        value.type_ = JsonType::Bool;
        break;
      case 'n':
        ParseWord("null", value);
        break;
      default:
        if (Peek() == '-' || (Peek() >= '0' && Peek() <= '9'))
          ParseNumber(value);
        else
          Fail(std::string("unexpected character '") + Peek() + "'");
    }
    return value;
  }

  void ParseWord(std::string_view word, JsonValue&) {
    // Only the prefix is compared. In [truex] the x stays behind, and ParseArray fails on it for
    // want of ',' or ']'.
    if (text_.substr(pos_, word.size()) != word) Fail("unexpected word; expected " + std::string(word));
    Advance(word.size());
  }

  // Bounds the recursion through ParseValue, so that deep nesting becomes an error and not a stack
  // overflow. The outermost container has depth 1; with the default limit of 64, the 65th level
  // fails.
  void CheckDepth(int depth) const {
    if (depth > limits_.maxDepth) Fail("nested deeper than " + std::to_string(limits_.maxDepth) + " levels");
  }

  void ParseObject(JsonValue& value, int depth) {
    CheckDepth(depth);
    value.type_ = JsonType::Object;
    Advance();
    SkipSpace();
    if (Peek() == '}') {
      Advance();
      return;
    }
    std::unordered_set<std::string> keys;
    while (true) {
      SkipSpace();
      if (Peek() != '"') Fail("expected a member name in quotes");
      // Saved because ParseString moves the cursor past the key, and the duplicate error must
      // point at where the key starts.
      const int keyLine = line_;
      const int keyColumn = column_;
      std::string key = ParseString();
      if (!keys.insert(key).second) throw ParseError{keyLine, keyColumn, "duplicate member \"" + key + "\""};
      SkipSpace();
      Expect(':', "':' after the member name");
      SkipSpace();
      value.members_.emplace_back(std::move(key), ParseValue(depth));
      SkipSpace();
      if (Peek() == ',') {
        Advance();
        // A comma demands another member: a '}' after it meets the quote test above and fails,
        // which is how trailing commas are refused.
        continue;
      }
      Expect('}', "',' or '}' in the object");
      return;
    }
  }

  void ParseArray(JsonValue& value, int depth) {
    CheckDepth(depth);
    value.type_ = JsonType::Array;
    Advance();
    SkipSpace();
    if (Peek() == ']') {
      Advance();
      return;
    }
    while (true) {
      SkipSpace();
      // The depth is passed on unchanged, as ParseValue adds one for a nested container. A ']'
      // after a comma gets here too and fails as an unexpected character.
      value.items_.push_back(ParseValue(depth));
      SkipSpace();
      if (Peek() == ',') {
        Advance();
        continue;
      }
      Expect(']', "',' or ']' in the array");
      return;
    }
  }

  std::uint32_t ParseHex4() {
    if (pos_ + 4 > text_.size()) Fail("incomplete \\u escape");
    std::uint32_t code = 0;
    const auto [end, ec] = std::from_chars(text_.data() + pos_, text_.data() + pos_ + 4, code, 16);
    if (ec != std::errc() || end != text_.data() + pos_ + 4) Fail("bad \\u escape");
    Advance(4);
    return code;
  }

  std::string ParseString() {
    Advance();  // opening quote
    std::string out;
    while (true) {
      if (AtEnd()) Fail("unterminated string");
      const char c = Peek();
      if (c == '"') {
        Advance();
        return out;
      }
      if (static_cast<unsigned char>(c) < 0x20) Fail("control character in a string");
      if (c == '\\') {
        Advance();
        const char e = Peek();
        Advance();
        switch (e) {
          case '"':
            out += '"';
            break;
          case '\\':
            out += '\\';
            break;
          case '/':
            out += '/';
            break;
          case 'b':
            out += '\b';
            break;
          case 'f':
            out += '\f';
            break;
          case 'n':
            out += '\n';
            break;
          case 'r':
            out += '\r';
            break;
          case 't':
            out += '\t';
            break;
          case 'u': {
            std::uint32_t code = ParseHex4();
            if (code >= 0xD800 && code <= 0xDBFF) {
              if (text_.substr(pos_, 2) != "\\u") Fail("lone high surrogate in \\u escape");
              Advance(2);
              const std::uint32_t low = ParseHex4();
              if (low < 0xDC00 || low > 0xDFFF) Fail("bad low surrogate in \\u escape");
              // Each half carries 10 bits, and the pair counts from 0x10000: D83D and DE00 give
              // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
              code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
            } else if (code >= 0xDC00 && code <= 0xDFFF) {
              Fail("lone low surrogate in \\u escape");
            }
            AppendUtf8(out, code);
            break;
          }
          default:
            Fail("unknown escape in a string");
        }
        continue;
      }
      const Utf8Character character = DecodeUtf8At(text_, pos_);
      if (!character.valid) Fail("invalid UTF-8 in a string");
      out.append(text_.substr(pos_, character.length));
      Advance(character.length);
    }
  }

  void ParseNumber(JsonValue& value) {
    const std::size_t start = pos_;
    bool integer = true;
    if (Peek() == '-') Advance();
    // A leading 0 stands alone: 012 ends after the 0, and the caller then fails on the 12.
    if (Peek() == '0') {
      Advance();
    } else if (Peek() >= '1' && Peek() <= '9') {
      while (Peek() >= '0' && Peek() <= '9') Advance();
    } else {
      Fail("bad number");
    }
    if (Peek() == '.') {
      integer = false;
      Advance();
      if (!(Peek() >= '0' && Peek() <= '9')) Fail("bad number: digits expected after '.'");
      while (Peek() >= '0' && Peek() <= '9') Advance();
    }
    if (Peek() == 'e' || Peek() == 'E') {
      integer = false;
      Advance();
      if (Peek() == '+' || Peek() == '-') Advance();
      if (!(Peek() >= '0' && Peek() <= '9')) Fail("bad number: digits expected in the exponent");
      while (Peek() >= '0' && Peek() <= '9') Advance();
    }
    const std::string_view text = text_.substr(start, pos_ - start);
    double number = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    // A literal such as 1e400 has no finite double and is refused instead of becoming infinity.
    if (ec == std::errc::result_out_of_range || !std::isfinite(number)) Fail("number out of range");
    if (ec != std::errc() || end != text.data() + text.size()) Fail("bad number");
    value.type_ = JsonType::Number;
    value.number_ = number;
    value.integer_ = integer;
    // The double may round: 9007199254740993 becomes 9007199254740992, while the text keeps the
    // last digit.
    value.text_ = std::string(text);
  }

  std::string_view text_;
  JsonLimits limits_;
  std::size_t pos_ = 0;
  int line_ = 1;
  int column_ = 1;
};

bool CheckFileHeader(const JsonValue& root, std::string_view format, int version, std::string& error) {
  // Find gives null when root is not an object, so that case ends in the "format" error.
  const JsonValue* formatValue = root.Find("format");
  if (!formatValue || !formatValue->IsString() || formatValue->AsString() != format) {
    error = "\"format\" must be \"" + std::string(format) + "\"";
    return false;
  }
  const JsonValue* versionValue = root.Find("version");
  // A version of 1.0 is refused even for 1, since IsInteger goes by how the number is written.
  if (!versionValue || !versionValue->IsInteger() || versionValue->AsNumber() != version) {
    error = "\"version\" must be " + std::to_string(version);
    return false;
  }
  return true;
}

JsonParseResult ParseJson(std::string_view text, const JsonLimits& limits) {
  JsonParseResult result;
  if (text.size() > limits.maxBytes) {
    result.error =
        "document of " + std::to_string(text.size()) + " bytes exceeds the limit of " + std::to_string(limits.maxBytes);
    return result;
  }
  try {
    // value is assigned only if ParseDocument returns, so after a throw it stays empty and error
    // says why.
    result.value = DataFileJsonReader(text, limits).ParseDocument();
  } catch (const ParseError& e) {
    result.error = "line " + std::to_string(e.line) + ", column " + std::to_string(e.column) + ": " + e.message;
  } catch (const std::bad_alloc&) {
    result.error = "out of memory while reading the document";
  }
  return result;
}

// Searches in document order and returns a pointer into members_, which holds only as long as this
// value lives and is not assigned to.
const JsonValue* JsonValue::Find(std::string_view key) const {
  for (const auto& [name, value] : members_)
    if (name == key) return &value;
  return nullptr;
}

std::string JsonValue::Where() const { return "line " + std::to_string(line_) + ", column " + std::to_string(column_); }

std::string_view JsonValue::TypeName(JsonType type) {
  switch (type) {
    case JsonType::Null:
      return "null";
    case JsonType::Bool:
      return "a boolean";
    case JsonType::Number:
      return "a number";
    case JsonType::String:
      return "a string";
    case JsonType::Array:
      return "an array";
    case JsonType::Object:
      return "an object";
  }
  return "a value";
}

}  // namespace Engine
