#pragma once
// Logical to visual order for display: the Unicode bidirectional algorithm over FriBidi, with
// Arabic letters replaced by their joined presentation forms and mirrored brackets. The text
// layout draws runs in the order it is given, so right-to-left text goes through here first.

#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class Bidi {
 public:
  // Each line (split at line feeds; a carriage return before one stays with it) is its own
  // paragraph whose base direction comes from its first strong character, left to right when it
  // has none. Invalid UTF-8 comes out as U+FFFD.
  static std::string LogicalToVisual(std::string_view text);

  enum class ParagraphDirection { LeftToRight, RightToLeft, Auto };
  // The bare reordering of one paragraph laid out as a single line: the logical indices of the
  // characters in visual order, without the characters the algorithm removes (embedding controls
  // and boundary neutrals). No shaping, no mirroring, marks kept where the levels put them.
  static std::vector<int> VisualOrder(std::u32string_view paragraph, ParagraphDirection direction);
};

}  // namespace Engine
