/*
 * Copies a text without its tags. StripMarkupTags asks TagLengthAt at each byte whether a complete
 * tag begins there, jumps over it if so and keeps the byte otherwise.
 */
#include "framework/localization/label/MarkupTags.h"

#include <unicode/uchar.h>

#include "engine/core/Utf8.h"

namespace Halvorn::Localization {
namespace {

bool IsTagCharacter(char32_t c) {
  if (c == U'=' || c == U'#') return true;
  // The category becomes a single bit, so one AND tests all the accepted groups.
  const auto mask = U_GET_GC_MASK(static_cast<UChar32>(c));
  return (mask & (U_GC_L_MASK | U_GC_M_MASK | U_GC_ND_MASK | U_GC_PC_MASK)) != 0;
}

// The byte length of the tag starting at `start`, or 0 when none starts there.
std::size_t TagLengthAt(std::string_view text, std::size_t start) {
  if (text[start] != '<') return 0;
  std::size_t at = start + 1;
  if (at < text.size() && text[at] == '/') ++at;
  const std::size_t nameStart = at;
  while (at < text.size()) {
    const auto character = Engine::DecodeUtf8At(text, at);
    if (!character.valid || !IsTagCharacter(character.codePoint)) break;
    at += character.length;
  }
  // A tag needs a name and a closing bracket: "</b>" gives 4, while "<>", "<b" and "< b>" give 0
  // and stay in the text.
  if (at == nameStart || at >= text.size() || text[at] != '>') return 0;
  return at + 1 - start;
}

}  // namespace

std::string StripMarkupTags(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    if (const std::size_t tag = TagLengthAt(text, at)) {
      at += tag;
      continue;
    }
    // Copying single bytes keeps longer UTF-8 characters whole, because '<' never occurs inside
    // one.
    result += text[at];
    ++at;
  }
  return result;
}

}  // namespace Halvorn::Localization
