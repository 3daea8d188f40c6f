// The reading half of JsonParser: a character scanner, one call per nesting level.

#include <charconv>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Utf8.h"
#include "framework/core/json/JsonException.h"
#include "framework/core/json/JsonParser.h"
#include "framework/core/json/JsonProperty.h"
#include "framework/core/json/JsonUtility.h"
#include "framework/core/logging/Log.h"

namespace Halvorn::Serialization::Json {

namespace {

// Marks an offset that is not set. Zero would not do, since it is a valid position in the text.
constexpr std::size_t kNone = static_cast<std::size_t>(-1);
using Engine::kReplacementCharacter;

bool IsAsciiWhiteSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The white space of the Unicode character database beyond ASCII.
bool IsWideWhiteSpace(char32_t c) {
  return c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 ||
         c == 0x202F || c == 0x205F || c == 0x3000;
}

// Byte offset of the first character at or after `units` UTF-16 units into the text.
std::size_t ByteOffsetOfUnits(std::string_view text, std::size_t units) {
  // Characters are not split: if the count ends between the two units of a surrogate pair, the
  // offset after the whole character is returned.
  std::size_t i = 0;
  for (std::size_t counted = 0; i < text.size() && counted < units;) {
    const Engine::Utf8Character character = Engine::DecodeUtf8At(text, i, Engine::Utf8Rule::PassThrough);
    counted += Engine::Utf16Units(character);
    i += character.length;
  }
  return i;
}

// "JSON error at '<position>' '<context>': <what>": the position in UTF-16 units and up to 30
// units of the input starting 10 units before it.
InvalidJsonFormatException ErrorAt(std::string_view json, std::size_t i, const std::string& what) {
  // The context is cut at character boundaries, so the message stays readable. An error at unit 25
  // shows units 15 to 45; one at unit 4 starts at 0.
  const std::size_t position = Engine::Utf16Length(json.substr(0, i));
  const std::size_t contextStart = ByteOffsetOfUnits(json, position > 10 ? position - 10 : 0);
  const std::size_t contextEnd = contextStart + ByteOffsetOfUnits(json.substr(contextStart), 30);
  return InvalidJsonFormatException("JSON error at '" + std::to_string(position) + "' '" +
                                    std::string(json.substr(contextStart, contextEnd - contextStart)) + "': " + what);
}

// Reads the four characters of a \u escape (surrounding blanks allowed) as one UTF-16 unit.
bool ParseHexUnit(std::string_view digits, char32_t& unit) {
  while (!digits.empty() && IsAsciiWhiteSpace(static_cast<unsigned char>(digits.front()))) digits.remove_prefix(1);
  while (!digits.empty() && IsAsciiWhiteSpace(static_cast<unsigned char>(digits.back()))) digits.remove_suffix(1);
  if (digits.empty()) return false;
  unsigned value = 0;
  // from_chars takes neither a sign nor a 0x prefix for an unsigned value, and the end pointer
  // check rejects trailing characters: 12G4 stops at G and fails. The callers pass four units, so
  // the value fits in 16 bits.
  const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
  if (result.ec != std::errc() || result.ptr != digits.data() + digits.size()) return false;
  unit = value;
  return true;
}

// Reads one document by recursion: ReadLevel handles the inside of one bracket pair and calls
// itself for each nested one. Token state lives in a Level on the stack, finished entries in the
// Entries of that depth.
class Scanner {
 public:
  explicit Scanner(std::string_view json) : json_(json) {}

  // Outside the top level, start is the index just after the opening bracket, and end receives the
  // index of the closing one.
  PropertyTreePtr ReadLevel(std::size_t start, std::size_t& end, int depth);

 private:
  struct Entries;
  struct Level;

  // Stores the finished scalar under the level's key; i is at the delimiter that ended it.
  void Commit(Level& level, std::size_t i);
  void AddTree(Level& level, std::size_t i, PropertyTreePtr child);
  std::size_t ReadEscape(Level& level, std::size_t i);
  std::size_t ReadUnicodeEscape(Level& level, std::size_t i);
  bool IsKeyUsed(const Level& level) const;
  Entries& EntriesAt(int depth);

  // A view only: the text must outlive the scanner.
  std::string_view json_;
  // One per depth, reused by every node read at that depth; a deque keeps them in place.
  std::deque<Entries> entries_;
};

// The entries of the node being read, gathered before the node is made so that its storage is
// allocated once at its final size.
struct Scanner::Entries {
  // Scalars and child nodes are kept apart but share one set of keys, which is why IsKeyUsed looks
  // in both maps.
  PropertyTree::PropertyMap properties;
  PropertyTree::PropertyTreeMapType trees;

  PropertyTreePtr MakeTree(bool hasSequentialLayout) {
    return std::make_shared<PropertyTree>(properties.MoveOutExact(), trees.MoveOutExact(), hasSequentialLayout);
  }
};

// What the scanner keeps for one nesting level.
struct Scanner::Level {
  explicit Level(Entries& levelEntries) : entries(levelEntries) {}

  // Stays valid while deeper levels are read, because emplace_back on a deque does not move
  // existing elements.
  Entries& entries;
  std::string key;
  bool isArray = false;
  std::size_t arrayIndex = 0;
  bool inQuotes = false;
  bool readingKey = false;
  // A value is due or being read under key: set by a colon, and for arrays at the start and after
  // each comma.
  bool valueStarted = false;
  bool valueQuoted = false;
  // First byte of the current key or value, after the opening quote if it has one.
  std::size_t tokenStart = kNone;
  std::size_t valueEnd = kNone;  // first white space after an unquoted value, or its closing quote
  bool hasBuffer = false;        // the token's text is built here once it holds an escape
  std::string buffer;
  bool escapePending = false;
  // Characters read at this level other than white space outside quotes. It separates an empty
  // array from a missing value, and a blank document from an unfinished one.
  std::size_t readCount = 0;

  // Clears only what belongs to one value; isArray, arrayIndex and readCount last for the whole
  // level.
  void ResetValue() {
    key.clear();
    valueStarted = false;
    valueQuoted = false;
    tokenStart = kNone;
    valueEnd = kNone;
    hasBuffer = false;
    buffer.clear();
  }
};

bool Scanner::IsKeyUsed(const Level& level) const {
  return level.entries.properties.Contains(level.key) || level.entries.trees.Contains(level.key);
}

Scanner::Entries& Scanner::EntriesAt(int depth) {
  while (entries_.size() <= static_cast<std::size_t>(depth)) entries_.emplace_back();
  Entries& entries = entries_[static_cast<std::size_t>(depth)];
  // A level that handed back a nested node instead of itself left its entries behind.
  entries.properties.Clear();
  entries.trees.Clear();
  return entries;
}

void Scanner::Commit(Level& level, std::size_t i) {
  // Reached for [1,,2]: the first comma makes key 1 and expects a value, and the second finds no
  // token. A quoted empty string passes, because its tokenStart is set.
  if (level.tokenStart == kNone) {
    throw ErrorAt(json_, i, std::string("Read a '") + json_[i] + "' character, but there is no value before it.");
  }
  if (IsKeyUsed(level)) throw ErrorAt(json_, i, "The key '" + level.key + "' is used twice in the same object.");
  // Without escapes the text is cut straight from the input. In [12 ] the token starts at 1 and
  // valueEnd is 3, so the blank before the bracket is left out and the text is 12.
  std::string text = level.hasBuffer
                         ? std::move(level.buffer)
                         : std::string(json_.substr(level.tokenStart,
                                                    (level.valueEnd != kNone ? level.valueEnd : i) - level.tokenStart));
  JsonObjectType type = JsonObjectType::String;
  // Quoted text stays a String even if it reads true or 12; only bare text is classified.
  if (!level.valueQuoted) {
    if (const std::optional<JsonObjectType> literal = BareLiteralType(text)) {
      type = *literal;
    } else {
      Log::ErrorFormat(
          "The value {0} is not a proper unescaped value in JSON. This will throw exceptions in future updates", text);
    }
  }
  level.entries.properties.Add(std::move(level.key), std::make_shared<JsonProperty>(std::move(text), type));
  // Needed after the moves above: a moved-from string has an unspecified content, and an empty key
  // has a meaning in ReadLevel.
  level.ResetValue();
}

void Scanner::AddTree(Level& level, std::size_t i, PropertyTreePtr child) {
  if (IsKeyUsed(level)) throw ErrorAt(json_, i, "The key '" + level.key + "' is used twice in the same object.");
  level.entries.trees.Add(std::move(level.key), std::move(child));
  level.key.clear();
  // The node is complete, so the comma or bracket that follows must not make Commit look for a
  // scalar.
  level.valueStarted = false;
}

// Decodes the character after a backslash; returns the index after what it consumed.
std::size_t Scanner::ReadEscape(Level& level, std::size_t i) {
  level.escapePending = false;
  const char c = json_[i];
  switch (c) {
    case '"':
    case '\\':
    case '/':
      level.buffer += c;
      return i + 1;
    case 'b':
      level.buffer += '\b';
      return i + 1;
    case 'f':
      level.buffer += '\f';
      return i + 1;
    case 'n':
      level.buffer += '\n';
      return i + 1;
    case 'r':
      level.buffer += '\r';
      return i + 1;
    case 't':
      level.buffer += '\t';
      return i + 1;
    case 'u':
      return ReadUnicodeEscape(level, i);
    default:
      break;
  }
  // Decodes the whole character so that the message does not cut a multi-byte one apart.
  const Engine::Utf8Character character = Engine::DecodeUtf8At(json_, i, Engine::Utf8Rule::PassThrough);
  throw InvalidJsonFormatException("The incoming character '" + std::string(json_.substr(i, character.length)) + "' (" +
                                   std::to_string(static_cast<unsigned long>(character.codePoint)) +
                                   ") is not a valid escaped character!");
}

// `i` is at the "u". A high surrogate followed by an escaped low surrogate makes one character;
// a surrogate without its partner cannot be held in UTF-8 and becomes U+FFFD.
std::size_t Scanner::ReadUnicodeEscape(Level& level, std::size_t i) {
  const std::size_t digitsStart = i + 1;
  // Four units, not four bytes, so the slice handed to the error message ends at a character
  // boundary. At the end of the input it may be shorter, which the length check below rejects.
  const std::size_t digitsEnd = digitsStart + ByteOffsetOfUnits(json_.substr(digitsStart), 4);
  const std::string_view digits = json_.substr(digitsStart, digitsEnd - digitsStart);
  char32_t unit = 0;
  if (Engine::Utf16Length(digits) < 4 || !ParseHexUnit(digits, unit)) {
    throw InvalidJsonFormatException("The incoming unicode sequence '0x" + std::string(digits) +
                                     "' can not be parsed to an integer!");
  }
  if (unit >= 0xD800 && unit <= 0xDBFF) {
    char32_t low = 0;
    if (json_.substr(digitsEnd, 2) == "\\u" && digitsEnd + 6 <= json_.size() &&
        ParseHexUnit(json_.substr(digitsEnd + 2, 4), low) && low >= 0xDC00 && low <= 0xDFFF) {
      Engine::AppendUtf8(level.buffer, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
      return digitsEnd + 6;
    }
    // Only the first escape is consumed here; whatever follows it is read on its own afterwards.
    unit = kReplacementCharacter;
  } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
    unit = kReplacementCharacter;
  }
  Engine::AppendUtf8(level.buffer, unit);
  return digitsEnd;
}

PropertyTreePtr Scanner::ReadLevel(std::size_t start, std::size_t& end, int depth) {
  Level level(EntriesAt(depth));
  end = start;
  // The character before start tells arrays from objects. Array elements have no written key, so
  // the first one gets key 0 and a value is expected at once.
  level.isArray = start > 0 && start <= json_.size() && json_[start - 1] == '[';
  if (level.isArray) {
    level.key = "0";
    level.valueStarted = true;
  }

  std::size_t i = start;
  while (i < json_.size()) {
    const auto c = static_cast<unsigned char>(json_[i]);
    std::size_t length = 1;

    if (!level.inQuotes) {
      bool white = IsAsciiWhiteSpace(c);
      if (c >= 0x80) {
        const Engine::Utf8Character character = Engine::DecodeUtf8At(json_, i, Engine::Utf8Rule::PassThrough);
        length = character.length;
        white = character.valid && IsWideWhiteSpace(character.codePoint);
      }
      if (white) {
        // Only the first white space after a bare value counts as its end; later blanks must not
        // move it.
        if (level.tokenStart != kNone && level.valueEnd == kNone) level.valueEnd = i;
        i += length;
        continue;
      }
    }
    ++level.readCount;

    // Comes before the quote and backslash checks, so that an escaped quote does not close the
    // string and an escaped backslash does not start another escape.
    if (level.escapePending) {
      i = ReadEscape(level, i);
      continue;
    }
    if (c == '\\') {
      if (level.tokenStart == kNone) {
        throw ErrorAt(
            json_, i,
            "Read a '\\' character, but because currently not parsing neither key, nor value, this is not allowed.");
      }
      // The first escape of a token copies what was read so far into the buffer; from then on each
      // further piece is appended there. Tokens without escapes never need the buffer.
      if (!level.hasBuffer) {
        level.buffer.assign(json_.substr(level.tokenStart, i - level.tokenStart));
        level.hasBuffer = true;
      }
      level.escapePending = true;
      ++i;
      continue;
    }
    if (level.inQuotes && c != '"') {
      // The run of plain characters up to the next quote or backslash belongs to the token.
      std::size_t runEnd = i + 1;
      while (runEnd < json_.size() && json_[runEnd] != '"' && json_[runEnd] != '\\') ++runEnd;
      if (level.hasBuffer) level.buffer.append(json_.substr(i, runEnd - i));
      // The first character of the run was already counted above.
      level.readCount += runEnd - i - 1;
      i = runEnd;
      continue;
    }

    // Two is the least a value and its delimiter can count: in [1] the bracket is the second
    // character and commits, while in [] it is the first and leaves the array empty. Delimiters
    // inside quotes do not get here, as the run above consumes them.
    if (level.readCount >= 2 && level.valueStarted && (c == ',' || c == '}' || c == ']')) Commit(level, i);

    switch (c) {
      case '"':
        // This quote closes a key. The token state is reset so that the value after the colon
        // starts afresh.
        if (level.readingKey) {
          level.key = level.hasBuffer ? std::move(level.buffer)
                                      : std::string(json_.substr(level.tokenStart, i - level.tokenStart));
          level.readingKey = false;
          level.inQuotes = false;
          level.hasBuffer = false;
          level.buffer.clear();
          level.tokenStart = kNone;
        } else if (level.valueStarted) {
          if (level.inQuotes) {
            // The value is only marked as finished; Commit stores it when the next comma or
            // closing bracket arrives.
            level.valueEnd = i;
            level.valueQuoted = true;
            level.inQuotes = false;
          } else if (level.tokenStart != kNone && !level.valueQuoted) {
            throw ErrorAt(json_, i,
                          "Read a '\"' character, but currently parsing unenquoted value, this is not allowed!");
          } else {
            level.inQuotes = true;
            level.tokenStart = i + 1;
            level.valueEnd = kNone;
            level.valueQuoted = false;
            level.hasBuffer = false;
            level.buffer.clear();
          }
        } else {
          level.readingKey = true;
          level.inQuotes = true;
          level.tokenStart = i + 1;
        }
        ++i;
        break;
      case ',':
        if (level.isArray) {
          // The position becomes the key of the next element: after the first comma it is 1.
          ++level.arrayIndex;
          level.key = std::to_string(level.arrayIndex);
          level.valueStarted = true;
        }
        ++i;
        break;
      case ':':
        if (level.key.empty()) throw ErrorAt(json_, i, "Read a ':' character, but there is no key before it.");
        level.valueStarted = true;
        ++i;
        break;
      case '{':
      case '[': {
        // Bounds the recursion and so the stack use. A document starts at depth 0, so 256 nested
        // brackets are read and the 257th raises the error.
        if (depth >= JsonParser::kMaxNestingDepth) {
          throw ErrorAt(json_, i,
                        "The document nests deeper than " + std::to_string(JsonParser::kMaxNestingDepth) + " levels.");
        }
        std::size_t childEnd = i + 1;
        PropertyTreePtr child = ReadLevel(i + 1, childEnd, depth + 1);
        // At the top level no key has been read, so the child is the document itself. For {"a":1}
        // the nested call returns the node with end 6, and the text behind it is not looked at.
        if (level.key.empty()) {
          end = childEnd;
          return child;
        }
        AddTree(level, i, std::move(child));
        // childEnd is at the child's closing bracket; reading goes on after it.
        i = childEnd + 1;
        break;
      }
      case ']':
        end = i;
        return level.entries.MakeTree(true);
      case '}':
        end = i;
        return level.entries.MakeTree(false);
      default:
        if (!level.valueStarted && !level.readingKey) {
          throw ErrorAt(
              json_, i,
              "Read a '" + std::string(json_.substr(i, length)) +
                  "' character, but because currently not parsing neither key, nor value, this is not allowed.");
        }
        // First character of an unquoted value. The later ones only move i, until white space or a
        // delimiter ends the value.
        if (level.tokenStart == kNone) {
          level.tokenStart = i;
          level.valueQuoted = false;
        }
        if (level.hasBuffer) level.buffer.append(json_.substr(i, length));
        i += length;
    }
  }
  // Only a document with nothing but white space may end here; every bracket must be closed.
  if (depth > 0 || level.readCount > 0) {
    throw ErrorAt(json_, json_.size(), "The document ends before its closing bracket.");
  }
  return level.entries.MakeTree(false);
}

}  // namespace

PropertyTreePtr JsonParser::ParseJsonToPropertyTree(std::string_view json, std::size_t start, std::size_t& end) {
  end = start;
  if (json.empty() || start >= json.size()) return std::make_shared<PropertyTree>();
  // A start other than 0 already lies inside a bracket, so it counts as depth 1, and reaching the
  // end of the text without the closing bracket is an error there even if only white space
  // follows.
  return Scanner(json).ReadLevel(start, end, start == 0 ? 0 : 1);
}

}  // namespace Halvorn::Serialization::Json
