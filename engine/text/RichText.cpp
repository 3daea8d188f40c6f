/*
 * Turns marked-up text into a flat list of characters, each with its resolved style. FindTags
 * first collects the well-formed tags and marks those that pair up; ParseRichText then walks the
 * text once, letting marked tags change the current style and copying everything else, unmarked
 * tags included, as characters. Since pairs come out properly nested, the walk needs only counters
 * and stacks and has no error path.
 */
#include "engine/text/RichText.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string>

namespace Engine {

namespace {

enum class TagKind { Bold, Italic, Color, Size, Sprite };

struct Tag {
  std::size_t begin = 0, end = 0;  // [begin, end) in the text, brackets included
  TagKind kind = TagKind::Bold;
  bool closing = false;
  Color color;
  float size = 0;
  int sprite = -1;
  bool applied = false;  // paired (or a sprite): consumed rather than shown
};

std::optional<int> HexDigit(char32_t c) {
  if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
  return std::nullopt;
}

// Alpha stays 1 when its pair is left out. The step of two reads one digit pair per channel:
// #FF8000 gives 1, 128 / 255 = 0.502, 0 and 1.
std::optional<Color> ParseColor(std::u32string_view value) {
  if (value.size() != 7 && value.size() != 9) return std::nullopt;
  if (value[0] != '#') return std::nullopt;
  float channels[4] = {1, 1, 1, 1};
  for (std::size_t i = 0; i + 1 < value.size(); i += 2) {
    const auto high = HexDigit(value[i + 1]), low = HexDigit(value[i + 2]);
    if (!high || !low) return std::nullopt;
    channels[i / 2] = static_cast<float>(*high * 16 + *low) / 255.0f;
  }
  return Color{channels[0], channels[1], channels[2], channels[3]};
}

// Refuses anything above 0x7F before narrowing, because the cast could fold other characters onto
// digits: U+0131 would become 0x31, which is '1'.
std::optional<std::string> Ascii(std::u32string_view value) {
  std::string out;
  for (char32_t c : value) {
    if (c > 0x7F) return std::nullopt;
    out.push_back(static_cast<char>(c));
  }
  return out;
}

// The whole value must be a number, so 12px is refused. from_chars accepts inf and nan, hence the
// finite test; zero passes.
std::optional<float> ParseSize(std::u32string_view value) {
  const auto text = Ascii(value);
  if (!text || text->empty()) return std::nullopt;
  float size = 0;
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), size);
  if (error != std::errc() || end != text->data() + text->size() || !std::isfinite(size) || size < 0) {
    return std::nullopt;
  }
  return size;
}

// Overflow comes back as an error from from_chars. There is no upper limit here, as the sprite set
// is not known; TextLayout checks the index against it.
std::optional<int> ParseIndex(std::u32string_view value) {
  const auto text = Ascii(value);
  if (!text || text->empty()) return std::nullopt;
  int index = 0;
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), index);
  if (error != std::errc() || end != text->data() + text->size() || index < 0) return std::nullopt;
  return index;
}

// The tag of `body` (what lies between the brackets), or nullopt when it is no tag we know.
std::optional<Tag> ParseTag(std::u32string_view body) {
  Tag tag;
  if (!body.empty() && body[0] == '/') {
    tag.closing = true;
    body.remove_prefix(1);
    if (body == U"b")
      tag.kind = TagKind::Bold;
    else if (body == U"i")
      tag.kind = TagKind::Italic;
    else if (body == U"color")
      tag.kind = TagKind::Color;
    else if (body == U"size")
      tag.kind = TagKind::Size;
    else
      return std::nullopt;
    return tag;
  }
  if (body == U"b") {
    tag.kind = TagKind::Bold;
    return tag;
  }
  if (body == U"i") {
    tag.kind = TagKind::Italic;
    return tag;
  }
  const auto equals = body.find('=');
  if (equals == std::u32string_view::npos) return std::nullopt;
  const auto name = body.substr(0, equals), value = body.substr(equals + 1);
  if (name == U"color") {
    const auto color = ParseColor(value);
    if (!color) return std::nullopt;
    tag.kind = TagKind::Color;
    tag.color = *color;
  } else if (name == U"size") {
    const auto size = ParseSize(value);
    if (!size) return std::nullopt;
    tag.kind = TagKind::Size;
    tag.size = *size;
  } else if (name == U"sprite") {
    const auto index = ParseIndex(value);
    if (!index) return std::nullopt;
    tag.kind = TagKind::Sprite;
    tag.sprite = *index;
    // A sprite has no closing tag to pair with, so it counts as applied at once.
    tag.applied = true;
  } else {
    return std::nullopt;
  }
  return tag;
}

std::vector<Tag> FindTags(std::u32string_view text) {
  std::vector<Tag> tags;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '<') continue;
    const auto close = text.find_first_of(U"<>", i + 1);
    // No further bracket of either sort means that no further tag can be complete.
    if (close == std::u32string_view::npos) break;
    if (text[close] == '<') continue;  // "a < b <b>": the later bracket may open a tag
    if (auto tag = ParseTag(text.substr(i + 1, close - i - 1))) {
      tag->begin = i;
      tag->end = close + 1;
      tags.push_back(*tag);
    }
    i = close;
  }
  // Pair each closing tag with the nearest open tag of its kind; tags opened inside a pair and
  // not closed there stay unpaired.
  std::vector<std::size_t> open;
  for (std::size_t t = 0; t < tags.size(); ++t) {
    if (tags[t].kind == TagKind::Sprite) continue;
    if (!tags[t].closing) {
      open.push_back(t);
      continue;
    }
    // Cutting the stack at the match drops tags opened after it, which keeps applied pairs nested.
    // With bold opened, italic opened, bold closed and italic closed, the bold pair applies and
    // both italic tags are shown as text.
    for (std::size_t k = open.size(); k-- > 0;) {
      if (tags[open[k]].kind != tags[t].kind) continue;
      tags[open[k]].applied = true;
      tags[t].applied = true;
      open.resize(k);
      break;
    }
  }
  return tags;
}

}  // namespace

std::vector<StyledCharacter> ParseRichText(std::u32string_view text, const TextStyle& base, bool richText) {
  std::vector<StyledCharacter> out;
  out.reserve(text.size());
  const std::vector<Tag> tags = richText ? FindTags(text) : std::vector<Tag>{};
  // Counters rather than flags, so that text after the inner of two nested bold pairs is still
  // bold. Style bits of the base stay on whatever the tags do.
  int bold = 0, italic = 0;
  // The base values sit at the bottom of the stacks. Only paired tags change them, so each pop has
  // an earlier push and back() stays valid.
  std::vector<Color> colors{base.color};
  std::vector<float> sizes{base.size};
  const auto current = [&](char32_t c, int sprite) {
    const FontStyle style = MakeFontStyle(IsBold(base.style) || bold > 0, IsItalic(base.style) || italic > 0);
    return StyledCharacter{c, style, sizes.back(), colors.back(), sprite};
  };
  std::size_t next = 0;
  for (std::size_t i = 0; i < text.size();) {
    while (next < tags.size() && !tags[next].applied) ++next;
    // Tags are in text order, so one index follows the walk. Unapplied ones were skipped above,
    // and their brackets come out as plain characters.
    if (next < tags.size() && tags[next].begin == i) {
      const Tag& tag = tags[next++];
      const int step = tag.closing ? -1 : 1;
      switch (tag.kind) {
        case TagKind::Bold:
          bold += step;
          break;
        case TagKind::Italic:
          italic += step;
          break;
        case TagKind::Color:
          if (tag.closing)
            colors.pop_back();
          else
            colors.push_back(tag.color);
          break;
        case TagKind::Size:
          if (tag.closing)
            sizes.pop_back();
          else
            sizes.push_back(tag.size);
          break;
        case TagKind::Sprite:
          out.push_back(current(0, tag.sprite));
          break;
      }
      i = tag.end;
      continue;
    }
    out.push_back(current(text[i], -1));
    ++i;
  }
  return out;
}

}  // namespace Engine
