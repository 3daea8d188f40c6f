#pragma once
// UTF-8 to code points and back: the one decoder and encoder of the engine and of everything built
// on it. A valid sequence is the shortest form of a code point up to U+10FFFF that is not a
// surrogate. Every other byte (a stray continuation byte, a byte that starts no sequence, the start
// of an overlong form, of a surrogate, of a value above U+10FFFF or of a sequence cut short) is a
// bad byte and is taken on its own, so the byte after it is read afresh.
//
// What a bad byte reads as is the caller's rule: text that must always lay out replaces it, readers
// that must hand back the bytes they were given pass it through, and readers that refuse such text
// stop at the first character that is not `valid`.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

enum class Utf8Rule {
  Replace,      // a bad byte reads as U+FFFD
  PassThrough,  // a bad byte reads as the code point of its own value (U+0080..U+00FF)
};

struct Utf8Character {
  char32_t codePoint;
  std::uint32_t length;  // bytes taken: those of the sequence, or 1 for a bad byte
  bool valid;            // false for a bad byte
};

// One code point and where its bytes start in the source text.
struct DecodedCharacter {
  char32_t codePoint;
  std::uint32_t byteOffset;
};

// The character whose bytes start at `offset` (below text.size()).
Utf8Character DecodeUtf8At(std::string_view text, std::size_t offset, Utf8Rule rule = Utf8Rule::Replace);
std::u32string DecodeUtf8(std::string_view text, Utf8Rule rule = Utf8Rule::Replace);
std::vector<DecodedCharacter> DecodeUtf8WithOffsets(std::string_view text, Utf8Rule rule = Utf8Rule::Replace);

// UTF-16 code units the character takes: two above U+FFFF, else one (a bad byte passed through
// counts as one).
constexpr std::size_t Utf16Units(const Utf8Character& character) { return character.codePoint > 0xFFFF ? 2 : 1; }
// UTF-16 code units of the whole text, bad bytes counting one each.
std::size_t Utf16Length(std::string_view text);

// A surrogate or a value above U+10FFFF, which UTF-8 cannot hold, is written as U+FFFD.
void AppendUtf8(std::string& out, char32_t codePoint);
std::string EncodeUtf8(std::u32string_view text);

}  // namespace Engine
