#pragma once
// UTF-8 to code points and back for the text pipeline. Text that is not valid UTF-8 (a stray
// byte, an overlong form, a surrogate, a truncated sequence) decodes to U+FFFD, one per bad byte,
// so untrusted text always lays out.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// One code point and where its bytes start in the source text.
struct DecodedCharacter {
  char32_t codePoint;
  std::uint32_t byteOffset;
};

// Decodes the sequence starting at `offset`; `length` receives the bytes it took (at least 1).
char32_t DecodeUtf8At(std::string_view text, std::size_t offset, std::size_t& length);
std::u32string DecodeUtf8(std::string_view text);
std::vector<DecodedCharacter> DecodeUtf8WithOffsets(std::string_view text);

void AppendUtf8(std::string& out, char32_t codePoint);
std::string EncodeUtf8(std::u32string_view text);

}  // namespace Engine
