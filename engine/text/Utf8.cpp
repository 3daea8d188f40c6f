/*
 * Converts between UTF-8 and code points. Both whole-text decoders step through the bytes with
 * DecodeUtf8At, moving on by the length it reports, and the encoder appends one code point at a
 * time.
 */
#include "engine/text/Utf8.h"

namespace Engine {

// `offset` must lie inside the text, since the lead byte is read unchecked. `length` stays 1 until
// a whole sequence has passed, so after a failure the caller resumes at the very next byte and a
// valid character there is kept.
char32_t DecodeUtf8At(std::string_view text, std::size_t offset, std::size_t& length) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[offset + k]); };
  const unsigned char lead = byte(0);
  length = 1;
  if (lead < 0x80) return lead;
  std::size_t size = 0;
  char32_t value = 0;
  unsigned char low = 0x80, high = 0xBF;  // the allowed range of the second byte
  // C0 and C1 are left out because they could only begin overlong forms of ASCII.
  if (lead >= 0xC2 && lead <= 0xDF) {
    size = 2;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    size = 3;
    value = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;   // overlong
    if (lead == 0xED) high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    size = 4;
    value = lead & 0x07;
    if (lead == 0xF0) low = 0x90;   // overlong
    if (lead == 0xF4) high = 0x8F;  // above U+10FFFF
  } else {
    return kReplacementCharacter;
  }
  if (offset + size > text.size()) return kReplacementCharacter;
  for (std::size_t k = 1; k < size; ++k) {
    const unsigned char next = byte(k);
    const unsigned char min = k == 1 ? low : 0x80, max = k == 1 ? high : 0xBF;
    if (next < min || next > max) return kReplacementCharacter;
    // Each continuation byte adds six bits: E2 82 AC starts as 2, becomes 0x82, then 0x20AC, the
    // euro sign.
    value = (value << 6) | (next & 0x3F);
  }
  length = size;
  return value;
}

std::vector<DecodedCharacter> DecodeUtf8WithOffsets(std::string_view text) {
  std::vector<DecodedCharacter> out;
  // A code point takes at least one byte, so the byte count is always enough room.
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    std::size_t length = 1;
    const char32_t c = DecodeUtf8At(text, i, length);
    out.push_back({c, static_cast<std::uint32_t>(i)});
    i += length;
  }
  return out;
}

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    std::size_t length = 1;
    out.push_back(DecodeUtf8At(text, i, length));
    i += length;
  }
  return out;
}

void AppendUtf8(std::string& out, char32_t c) {
  // Surrogates and values past the Unicode range are replaced first, so the output is always valid
  // UTF-8.
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacementCharacter;
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string EncodeUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) AppendUtf8(out, c);
  return out;
}

}  // namespace Engine
