/*
 * Converts bytes to padded Base64 text and back, moving three bytes or four characters at a time
 * through a 24-bit number. The decode table is built from the encoding alphabet at compile time,
 * so the two directions cannot disagree.
 */
#include "framework/data/serialization/Base64.h"

#include <array>

namespace Halvorn::Serialization {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<std::int8_t, 256> MakeDecodeTable() {
  std::array<std::int8_t, 256> table{};
  // Marks characters outside the alphabet. The padding sign is one of them, so the decoder has to
  // allow for it separately.
  for (auto& entry : table) entry = -1;
  for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
  return table;
}
constexpr auto kDecode = MakeDecodeTable();

}  // namespace

std::string EncodeBase64(std::string_view bytes) {
  // Filling with '=' puts the padding in place beforehand. Four bytes give (4 + 2) / 3 * 4 = 8
  // characters; the one left over writes two of the last four, and "==" remains.
  std::string out((bytes.size() + 2) / 3 * 4, '=');
  const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t whole = bytes.size() / 3 * 3;
  char* o = out.data();
  for (std::size_t i = 0; i < whole; i += 3, o += 4) {
    const std::uint32_t n = (std::uint32_t{in[i]} << 16) | (std::uint32_t{in[i + 1]} << 8) | in[i + 2];
    o[0] = kAlphabet[n >> 18];
    o[1] = kAlphabet[(n >> 12) & 63];
    o[2] = kAlphabet[(n >> 6) & 63];
    o[3] = kAlphabet[n & 63];
  }
  const std::size_t rest = bytes.size() - whole;
  if (rest > 0) {
    std::uint32_t n = std::uint32_t{in[whole]} << 16;
    if (rest == 2) n |= std::uint32_t{in[whole + 1]} << 8;
    o[0] = kAlphabet[n >> 18];
    o[1] = kAlphabet[(n >> 12) & 63];
    if (rest == 2) o[2] = kAlphabet[(n >> 6) & 63];
  }
  return out;
}

std::optional<std::string> DecodeBase64(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::size_t padding = 0;
  // The length is a multiple of four here, so a text that is not empty has a second-last
  // character. "Zg==" has padding 2 and decodes to 4 / 4 * 3 - 2 = 1 byte.
  if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
  std::string out;
  out.resize(text.size() / 4 * 3 - padding);
  std::size_t o = 0;
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    std::uint32_t n = 0;
    for (std::size_t j = 0; j < 4; ++j) {
      const char c = text[i + j];
      std::int8_t value;
      // Padding counts only in the final places of the last group. In "Z===" the padding is 2, so
      // the '=' at position 1 goes to the table and is refused.
      if (c == '=' && last && j >= 4 - padding)
        value = 0;
      else
        value = kDecode[static_cast<unsigned char>(c)];
      if (value < 0) return std::nullopt;
      n = (n << 6) | static_cast<std::uint32_t>(value);
    }
    out[o++] = static_cast<char>(n >> 16);
    // The size already excludes the padding, so these checks drop the filler bytes of the last
    // group.
    if (o < out.size()) out[o++] = static_cast<char>((n >> 8) & 0xFF);
    if (o < out.size()) out[o++] = static_cast<char>(n & 0xFF);
  }
  return out;
}

}  // namespace Halvorn::Serialization
