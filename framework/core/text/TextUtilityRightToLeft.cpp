/*
 * Tells whether UTF-8 text holds right-to-left characters. The whole-text scan decodes one code
 * point after another, looks each up in a sorted range table by binary search and stops at the
 * first hit; text that cannot match skips the decoder. Ill-formed sequences are stepped over, and
 * the first one met is logged with a hex dump of the text. The query for a single position uses
 * the same lookup but logs nothing.
 */
#include <algorithm>
#include <array>
#include <string>

#include "engine/core/Utf8.h"
#include "framework/core/logging/Log.h"
#include "framework/core/text/TextUtility.h"

// Right-to-left detection walks UTF-8 code points directly; a position is a byte offset.

namespace Halvorn::Utility {

namespace {

// Both ends belong to the range, so a single code point has first equal to last.
struct CodePointRange {
  char32_t first;
  char32_t last;
};

// The code points of bidirectional class R or AL. Fixed on purpose: later Unicode assignments do
// not change which texts count as right-to-left.
constexpr std::array<CodePointRange, 66> kRightToLeftRanges{{
    {0x05BE, 0x05BE},   {0x05C0, 0x05C0},   {0x05C3, 0x05C3},   {0x05C6, 0x05C6},   {0x05D0, 0x05EA},
    {0x05F0, 0x05F4},   {0x0608, 0x0608},   {0x060B, 0x060B},   {0x060D, 0x060D},   {0x061B, 0x061B},
    {0x061E, 0x064A},   {0x066D, 0x066F},   {0x0671, 0x06D5},   {0x06E5, 0x06E6},   {0x06EE, 0x06EF},
    {0x06FA, 0x070D},   {0x0710, 0x0710},   {0x0712, 0x072F},   {0x074D, 0x07A5},   {0x07B1, 0x07B1},
    {0x07C0, 0x07EA},   {0x07F4, 0x07F5},   {0x07FA, 0x07FA},   {0x0800, 0x0815},   {0x081A, 0x081A},
    {0x0824, 0x0824},   {0x0828, 0x0828},   {0x0830, 0x083E},   {0x0840, 0x0858},   {0x085E, 0x085E},
    {0x200F, 0x200F},   {0xFB1D, 0xFB1D},   {0xFB1F, 0xFB28},   {0xFB2A, 0xFB36},   {0xFB38, 0xFB3C},
    {0xFB3E, 0xFB3E},   {0xFB40, 0xFB41},   {0xFB43, 0xFB44},   {0xFB46, 0xFBC1},   {0xFBD3, 0xFD3D},
    {0xFD50, 0xFD8F},   {0xFD92, 0xFDC7},   {0xFDF0, 0xFDFC},   {0xFE70, 0xFE74},   {0xFE76, 0xFEFC},
    {0x10800, 0x10805}, {0x10808, 0x10808}, {0x1080A, 0x10835}, {0x10837, 0x10838}, {0x1083C, 0x1083C},
    {0x1083F, 0x10855}, {0x10857, 0x1085F}, {0x10900, 0x1091B}, {0x10920, 0x10939}, {0x1093F, 0x1093F},
    {0x10A00, 0x10A00}, {0x10A10, 0x10A13}, {0x10A15, 0x10A17}, {0x10A19, 0x10A33}, {0x10A40, 0x10A47},
    {0x10A50, 0x10A58}, {0x10A60, 0x10A7F}, {0x10B00, 0x10B35}, {0x10B40, 0x10B55}, {0x10B58, 0x10B72},
    {0x10B78, 0x10B7F},
}};

// The search finds the first range that starts beyond the code point, so only the range before it
// can contain it. For 0x05D5 that is 0x05D0 to 0x05EA, a hit; 0x05EB lands on the same range but
// lies past its last. This relies on the table being sorted and free of overlaps.
bool IsRightToLeft(char32_t codePoint) {
  auto after = std::upper_bound(kRightToLeftRanges.begin(), kRightToLeftRanges.end(), codePoint,
                                [](char32_t c, const CodePointRange& range) { return c < range.first; });
  // For a code point below the first range, such as 0x41, there is no range before, and std::prev
  // must not be reached.
  return after != kRightToLeftRanges.begin() && codePoint <= std::prev(after)->last;
}

// Bytes are parted by blanks, and one below 0x10 gets a single digit: the bytes D7 and 05 give "D7
// 5".
std::string HexDump(std::string_view text) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string dump;
  // Read as unsigned because a plain char may be negative from 0x80 on, and the shift would then
  // give a negative index into the digits.
  for (unsigned char byte : text) {
    if (!dump.empty()) dump += ' ';
    if (byte >= 0x10) dump += kDigits[byte >> 4];
    dump += kDigits[byte & 0xF];
  }
  return dump;
}

void WarnInvalidSequence(std::string_view text, std::size_t offset) {
  Log::Warning("Invalid UTF-8 sequence at byte " + std::to_string(offset) +
               " skipped in Right-To-Left text validation.\nOriginal string:\n" + std::string(text) +
               "\nHex string dump:\n" + HexDump(text));
}

}  // namespace

bool TextUtility::IsAnyCharacterRightToLeft(std::string_view text) {
  bool warned = false;
  for (std::size_t i = 0; i < text.size();) {
    // ASCII is never right to left, and never a bad sequence; nor is a well-formed two-byte
    // sequence below Hebrew.
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
      ++i;
      continue;
    }
    // Lead bytes 0xC2 to 0xD5 cover U+0080 to U+057F, all below the table's first entry, 0x05BE. A
    // table entry added below U+0580 would be missed unless this bound is lowered too. The leads
    // 0xC0 and 0xC1, a cut-off sequence and a wrong second byte are left to the decoder.
    if (byte >= 0xC2 && byte < 0xD6 && i + 1 < text.size() &&
        (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) {
      i += 2;
      continue;
    }
    const Engine::Utf8Character c = Engine::DecodeUtf8At(text, i);
    if (!c.valid) {
      // Each warning carries the whole text and its dump, so further bad sequences in the same
      // text stay silent.
      if (!warned) WarnInvalidSequence(text, i);
      warned = true;
    } else if (IsRightToLeft(c.codePoint)) {
      // The rest is not read, so a bad sequence after the first hit goes unreported.
      return true;
    }
    // Bad sequences advance by the decoder's length as well, so that length has to be at least 1
    // for the loop to end.
    i += c.length;
  }
  return false;
}

bool TextUtility::IsCharacterRAndAlCat(std::string_view text, std::size_t positionInText) {
  // An empty text has size 0, so this check covers it at any offset.
  if (positionInText >= text.size()) return false;
  const Engine::Utf8Character c = Engine::DecodeUtf8At(text, positionInText);
  return c.valid && IsRightToLeft(c.codePoint);
}

}  // namespace Halvorn::Utility
