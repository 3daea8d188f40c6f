/*
 * Puts text into display order through FriBidi, by two independent routes. LogicalToVisual decodes
 * UTF-8, cuts the text into lines, lets FriBidi reorder and shape each one, and encodes the result
 * again. VisualOrder runs the steps of the algorithm itself (types, brackets, levels, reordering)
 * and returns indices into the caller's paragraph instead of characters.
 */
#include "engine/text/Bidi.h"

#include <fribidi.h>

#include "engine/core/Utf8.h"

namespace Engine {

namespace {

// One paragraph in visual order, as FriBidi's one-call conversion gives it (mirroring, Arabic
// joining and presentation forms, marks after their base character).
void AppendVisualLine(std::string& out, std::u32string_view line) {
  if (line.empty()) return;
  std::vector<FriBidiChar> logical(line.begin(), line.end());
  std::vector<FriBidiChar> visual(logical.size() + 1);
  // FriBidi writes the direction it resolved back through this variable, so each line needs a
  // fresh neutral value.
  FriBidiParType base = FRIBIDI_PAR_ON;
  const auto length = static_cast<FriBidiStrIndex>(logical.size());
  if (fribidi_log2vis(logical.data(), length, &base, visual.data(), nullptr, nullptr, nullptr) == 0) {
    // FriBidi fails only when it cannot allocate; the logical order still shows the text.
    out += EncodeUtf8(line);
    return;
  }
  for (FriBidiStrIndex i = 0; i < length; ++i) AppendUtf8(out, static_cast<char32_t>(visual[i]));
}

}  // namespace

std::string Bidi::LogicalToVisual(std::string_view text) {
  const std::u32string characters = DecodeUtf8(text);
  std::string out;
  out.reserve(text.size());
  std::size_t start = 0;
  // After a final line feed, start equals the size: "a\n" ends with start 2, and that pass handles
  // an empty line and leaves through the break.
  while (start <= characters.size()) {
    std::size_t end = characters.find(U'\n', start);
    const bool last = end == std::u32string::npos;
    if (last) end = characters.size();
    std::size_t contentEnd = end;
    // The carriage return is kept out of the reordering, which could move it away from its line
    // feed in a right-to-left line. Comparing with start keeps an empty line from looking at the
    // character before it.
    if (contentEnd > start && characters[contentEnd - 1] == U'\r') --contentEnd;
    AppendVisualLine(out, std::u32string_view(characters).substr(start, contentEnd - start));
    out += EncodeUtf8(std::u32string_view(characters).substr(contentEnd, end - contentEnd));
    if (last) break;
    out.push_back('\n');
    start = end + 1;
  }
  return out;
}

std::vector<int> Bidi::VisualOrder(std::u32string_view paragraph, ParagraphDirection direction) {
  const auto length = static_cast<FriBidiStrIndex>(paragraph.size());
  std::vector<FriBidiChar> characters(paragraph.begin(), paragraph.end());
  std::vector<FriBidiCharType> types(paragraph.size());
  std::vector<FriBidiBracketType> brackets(paragraph.size());
  std::vector<FriBidiLevel> levels(paragraph.size());
  std::vector<FriBidiStrIndex> map(paragraph.size());
  fribidi_get_bidi_types(characters.data(), length, types.data());
  fribidi_get_bracket_types(characters.data(), length, types.data(), brackets.data());
  FriBidiParType base = direction == ParagraphDirection::LeftToRight   ? FRIBIDI_PAR_LTR
                        : direction == ParagraphDirection::RightToLeft ? FRIBIDI_PAR_RTL
                                                                       : FRIBIDI_PAR_ON;
  if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), length, &base, levels.data()) == 0) return {};
  // The reordering permutes whatever the map holds, so it must start as the identity: three
  // right-to-left letters turn 0, 1, 2 into 2, 1, 0.
  for (FriBidiStrIndex i = 0; i < length; ++i) map[i] = i;
  if (fribidi_reorder_line(0, types.data(), length, 0, base, levels.data(), nullptr, map.data()) == 0) return {};
  std::vector<int> order;
  order.reserve(paragraph.size());
  for (FriBidiStrIndex logicalIndex : map) {
    // Types are stored in logical order, hence the lookup by logical index and not by position in
    // the map.
    if (!FRIBIDI_IS_EXPLICIT_OR_BN(types[logicalIndex])) order.push_back(logicalIndex);
  }
  return order;
}

}  // namespace Engine
