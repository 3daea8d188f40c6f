/*
 * Each decoding loop here steps through the text by calling DecodeUtf8At, which judges one
 * character at an offset and reports how many bytes it took. The whole-text functions differ only
 * in what they collect from it. A bad byte has length 1, so the loops keep moving forward and come
 * to an end. In the other direction AppendUtf8 chooses the byte count from the size of the value,
 * and EncodeUtf8 calls it for each code point.
 */
#include "engine/core/Utf8.h"

namespace Engine {

namespace {

Utf8Character Bad(unsigned char byte, Utf8Rule rule) {
  return {rule == Utf8Rule::PassThrough ? char32_t{byte} : kReplacementCharacter, 1, false};
}

}  // namespace

Utf8Character DecodeUtf8At(std::string_view text, std::size_t offset, Utf8Rule rule) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[offset + k]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return {lead, 1, true};
  std::uint32_t size = 0;
  char32_t value = 0;
  // The allowed range of the second byte; the narrower ones at the edges shut out overlong forms,
  // surrogates and values above U+10FFFF.
  unsigned char low = 0x80, high = 0xBF;
  // 0xC0 and 0xC1 are left out, as they could only start overlong forms of values below 0x80.
  if (lead >= 0xC2 && lead <= 0xDF) {
    size = 2;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    size = 3;
    value = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    size = 4;
    value = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return Bad(lead, rule);
  }
  // Tested before any continuation byte is read, so a sequence cut off by the end of the text
  // never reads past it.
  if (offset + size > text.size()) return Bad(lead, rule);
  for (std::size_t k = 1; k < size; ++k) {
    const unsigned char next = byte(k);
    if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) return Bad(lead, rule);
    // Each continuation byte adds six bits: for E2 82 AC the lead leaves 0x2, then 0x82, then
    // 0x20AC.
    value = (value << 6) | (next & 0x3F);
  }
  return {value, size, true};
}

std::vector<DecodedCharacter> DecodeUtf8WithOffsets(std::string_view text, Utf8Rule rule) {
  std::vector<DecodedCharacter> out;
  // A character takes at least one byte, so the byte count is an upper bound and the pushes never
  // reallocate.
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const Utf8Character c = DecodeUtf8At(text, i, rule);
    out.push_back({c.codePoint, static_cast<std::uint32_t>(i)});
    i += c.length;
  }
  return out;
}

std::u32string DecodeUtf8(std::string_view text, Utf8Rule rule) {
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const Utf8Character c = DecodeUtf8At(text, i, rule);
    out.push_back(c.codePoint);
    i += c.length;
  }
  return out;
}

std::size_t Utf16Length(std::string_view text) {
  std::size_t units = 0;
  for (std::size_t i = 0; i < text.size();) {
    const Utf8Character c = DecodeUtf8At(text, i);
    units += Utf16Units(c);
    i += c.length;
  }
  return units;
}

void AppendUtf8(std::string& out, char32_t c) {
  // Replaced before the size is chosen, so the replacement goes out through the three-byte branch.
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
  // Only a lower bound: characters from U+0080 up take two to four bytes and may make the string
  // grow.
  out.reserve(text.size());
  for (char32_t c : text) AppendUtf8(out, c);
  return out;
}

}  // namespace Engine
