/*
 * Fits a label's text into its area: cuts it into words and lines, measures them in whole units,
 * searches for a wrapping that allows a larger scale and joins the chosen words into one string.
 * Layout drives the pass: glyph request, space width, structure, fit, then bounds and text from
 * whichever paragraph won. Lines are broken in logical order, and a right-to-left text is
 * reordered for display at the very end. Words are views into the text given to Layout, and the
 * winning paragraph may be a scratch member that the next wrap overwrites.
 */
#include "framework/localization/label/LabelLayout.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Utf8.h"
#include "framework/core/text/TextUtility.h"
#include "framework/localization/label/MarkupTags.h"
#include "framework/localization/text/BidiText.h"

namespace Halvorn::Localization {
namespace {

// How far the wrap search narrows the line at each try, in measured width units; it also sets how
// many worse tries are tolerated.
constexpr int kWrapStep = 6;

// These end a word and stay part of it, so a line can break right after them.
bool IsInclusiveSplit(char32_t c) { return c == U'\uFF0C' || c == U'\u3002' || c == U'\u3001'; }
// These end a word and are dropped from it.
bool IsExclusiveSplit(char32_t c) { return c == U' ' || c == U'\n' || c == U'\r' || c == U'\f'; }

LabelWord NewLineWord() {
  LabelWord word;
  word.isNewLine = true;
  return word;
}

// Logical lines: carriage return + line feed, line feed and carriage return each end one; no
// empty line is dropped.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] != '\n' && text[at] != '\r') continue;
    lines.push_back(text.substr(start, at - start));
    // Step over the line feed of a pair, or it would end a second, empty line.
    if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ++at;
    start = at + 1;
  }
  // The rest is pushed even when empty, so there is at least one line: "a\r\nb\n" gives a, b and
  // an empty line.
  lines.push_back(text.substr(start));
  return lines;
}

// Calls f with each code point, decoding in place (a pass measures every word); ASCII needs no
// decoder call.
template <class F>
void ForEachCodePoint(std::string_view text, F&& f) {
  for (std::size_t at = 0; at < text.size();) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x80) {
      f(static_cast<char32_t>(byte));
      ++at;
      continue;
    }
    // Two-byte sequences (Latin, Greek, Cyrillic, Hebrew, Arabic) are always well formed from C2 on.
    if (byte >= 0xC2 && byte <= 0xDF && at + 1 < text.size() &&
        (static_cast<unsigned char>(text[at + 1]) & 0xC0) == 0x80) {
      // Five bits of the first byte and six of the second: C3 A9 gives 0xC0 | 0x29 = 0xE9.
      f(static_cast<char32_t>(((byte & 0x1F) << 6) | (static_cast<unsigned char>(text[at + 1]) & 0x3F)));
      at += 2;
      continue;
    }
    const Engine::Utf8Character c = Engine::DecodeUtf8At(text, at);
    at += c.length;
    f(c.codePoint);
  }
}

bool IsWhiteSpace(char32_t c) {
  if (c < 0x80) return c == U' ' || (c >= U'\t' && c <= U'\r');
  return u_isUWhiteSpace(static_cast<UChar32>(c));
}

bool HasNonWhitespace(std::string_view text) {
  bool found = false;
  ForEachCodePoint(text, [&](char32_t c) { found = found || !IsWhiteSpace(c); });
  return found;
}

// Widths stay below this bound, so that adding two of them never overflows: an absurd font size
// or a huge text saturates instead of wrapping around.
constexpr int kMaxWidth = 1 << 28;

// Rounds to the nearest whole unit. The clamp comes before the cast, so lround gets only values
// that an int can hold.
int ToWidth(double units) {
  if (!(units > 0.0)) return 0;  // negative, zero or not a number
  return units >= kMaxWidth ? kMaxWidth : static_cast<int>(std::lround(units));
}

// With both widths at most 2^28 the sum is at most 2^29, which an int holds until it is clamped.
int AddWidths(int a, int b) { return std::min(a + b, kMaxWidth); }

// A ratio of the space there is to the space needed; an axis that needs none fits.
float AxisFit(float available, float needed) { return needed > 0.0f ? available / needed : 1.0f; }

}  // namespace

// A dynamic font is measured at the label's size, a fixed one at its own size; CalculateBounds
// makes up for the difference.
int LabelLayout::MeasureSize() const { return metrics_.Dynamic() ? settings_.fontSize : metrics_.OwnSize(); }

int LabelLayout::SpaceWidth() { return ToWidth(metrics_.Advance(U' ', MeasureSize(), settings_.fontStyle)); }

LabelWord LabelLayout::MakeWord(std::string_view rawLogicalString, bool appendSpace) {
  LabelWord word;
  word.rawLogicalString = rawLogicalString;
  word.appendSpace = appendSpace;
  word.isNonWhitespace = HasNonWhitespace(rawLogicalString);
  if (!word.isNonWhitespace) return word;
  std::string changed;
  std::string_view measured = rawLogicalString;
  // Tags take no width, so they are stripped for measuring, while the word keeps them for
  // BuildText. The string `changed` owns what `measured` views and has to live until the loop
  // ends.
  if (settings_.supportRichText) measured = changed = StripMarkupTags(rawLogicalString);
  if (Utility::TextUtility::IsAnyCharacterRightToLeft(measured)) measured = changed = ApplyBidiToText(measured);
  const int size = MeasureSize();
  ForEachCodePoint(measured, [&](char32_t c) {
    // Each character is rounded before it is added: three advances of 7.4 make 21, not 22.
    word.advance = AddWidths(word.advance, ToWidth(metrics_.Advance(c, size, settings_.fontStyle)));
  });
  return word;
}

// Fills the paragraph line by line, with a break marker between lines but none after the last, and
// keeps the longest word and line as the bounds of WrapText's search.
LabelParagraph LabelLayout::GetLogicalTextStructure(std::string_view text, int spaceWidth) {
  LabelParagraph paragraph;
  const auto lines = SplitLines(text);
  paragraph.lines = static_cast<int>(lines.size());
  for (std::size_t index = 0; index < lines.size(); ++index) {
    if (index > 0) paragraph.words.push_back(NewLineWord());
    const std::string_view line = lines[index];
    const auto characters = Engine::DecodeUtf8WithOffsets(line);
    int lineLength = 0;
    int lineWords = 0;
    const auto add = [&](std::size_t from, std::size_t to, bool appendSpace) {
      paragraph.words.push_back(MakeWord(line.substr(from, to - from), appendSpace));
      lineLength = AddWidths(lineLength, paragraph.words.back().advance);
      paragraph.longestWordLength = std::max(paragraph.longestWordLength, paragraph.words.back().advance);
      ++lineWords;
    };
    std::size_t wordStart = 0;
    for (std::size_t i = 0; i < characters.size(); ++i) {
      const char32_t c = characters[i].codePoint;
      const std::size_t offset = characters[i].byteOffset;
      // The byte offset just past this character, which is where a following word starts.
      const std::size_t next = i + 1 < characters.size() ? characters[i + 1].byteOffset : line.size();
      if (IsInclusiveSplit(c)) {
        add(wordStart, next, false);
        wordStart = next;
      } else if (IsExclusiveSplit(c)) {
        // The check skips the empty words that leading or doubled separators would make.
        if (offset > wordStart) add(wordStart, offset, true);
        wordStart = next;
      } else if (i + 1 == characters.size()) {
        add(wordStart, line.size(), true);
      }
    }
    // A line of n words has n - 1 spaces: widths 10, 20 and 30 with a space of 5 give 60 + 10 =
    // 70. A line without words cannot raise the maximum, which starts at 0.
    lineLength = lineWords > 0 ? AddWidths(lineLength, ToWidth(static_cast<double>(spaceWidth) * (lineWords - 1)))
                               : lineLength - spaceWidth;
    paragraph.longestLineLength = std::max(paragraph.longestLineLength, lineLength);
  }
  return paragraph;
}

// Wraps greedily, putting each word on the current line while it fits and keeping the text's own
// breaks. For a target of 50, a space of 5 and three words of 20, the first line takes two words
// (45) and the third word (50 + 20 = 70) starts a second line.
void LabelLayout::GetWrappedText(const LabelParagraph& textToWrap, int targetLineLength, LabelParagraph& wrappedText,
                                 int spaceWidth) {
  wrappedText.words.clear();
  wrappedText.longestLineLength = 0;
  wrappedText.longestWordLength = textToWrap.longestWordLength;
  wrappedText.lines = textToWrap.words.empty() ? 0 : 1;
  int lineWidth = 0;
  int pendingSpace = 0;
  for (const LabelWord& word : textToWrap.words) {
    if (word.isNewLine) {
      wrappedText.words.push_back(word);
      wrappedText.longestLineLength = std::max(wrappedText.longestLineLength, lineWidth);
      ++wrappedText.lines;
      lineWidth = 0;
      pendingSpace = 0;
      continue;
    }
    // Words of whitespace alone are left out, so they neither take width nor cause a break.
    if (!word.isNonWhitespace) continue;
    int start = AddWidths(lineWidth, pendingSpace);
    // WrapText keeps the target above the longest word; with a smaller one, even the first word of
    // a line would get a break before it.
    if (AddWidths(start, word.advance) > targetLineLength) {
      wrappedText.words.push_back(NewLineWord());
      ++wrappedText.lines;
      wrappedText.longestLineLength = std::max(wrappedText.longestLineLength, lineWidth);
      // The space due before this word is dropped at the break, and the finished line was recorded
      // without it.
      start = 0;
    }
    wrappedText.words.push_back(word);
    lineWidth = AddWidths(start, word.advance);
    pendingSpace = word.appendSpace ? spaceWidth : 0;
  }
  wrappedText.longestLineLength = std::max(wrappedText.longestLineLength, lineWidth);
}

// Tries ever narrower lines: more lines cost height but save width, so the scale can rise until
// height becomes the tighter limit. The original paragraph stays the choice unless a candidate
// gives a strictly larger scale.
float LabelLayout::WrapText(const LabelParagraph& originalText, float initScale, const LabelParagraph*& wrappedText,
                            int spaceWidth) {
  wrappedText = &originalText;
  if (settings_.wrapMode == WrapMode::NotAllowed) return initScale;
  float bestScale = GetResizeScale(originalText, spaceWidth);
  if (bestScale >= 1.0f) return bestScale;

  // Two scratch paragraphs take turns, so the best candidate is never overwritten or copied.
  const std::size_t capacity = originalText.words.size() + 10;
  scratchA_.words.reserve(capacity);
  scratchB_.words.reserve(capacity);
  LabelParagraph* current = &scratchA_;
  int targetLength = originalText.longestLineLength - kWrapStep;
  // Worse tries allowed since the last improvement: a longest word of 60 gives 60 / 6 + 1 = 11, so
  // the twelfth ends the search. The scale can dip before a word moves up a line, so one miss is
  // not enough to stop.
  const int missLimit = originalText.longestWordLength / kWrapStep + 1;
  int misses = 0;
  while (targetLength > originalText.longestWordLength + kWrapStep) {
    GetWrappedText(originalText, targetLength, *current, spaceWidth);
    // A narrower line cannot need fewer lines, so no later try could meet the limit again.
    if (settings_.maxWrapLines > 0 && current->lines > settings_.maxWrapLines) break;
    const float candidate = GetResizeScale(*current, spaceWidth);
    // Go straight to the width really used: if a target of 94 gave lines of at most 80, targets
    // from 80 to 94 wrap the same, and the next try is 74.
    targetLength = std::min(targetLength, current->longestLineLength);
    if (candidate < bestScale) {
      if (++misses > missLimit) break;
    } else if (std::abs(candidate - bestScale) < std::numeric_limits<float>::denorm_min()) {
      // The same fit: keep the earlier, wider candidate.
    } else {
      wrappedText = current;
      if (candidate >= 1.0f) {
        bestScale = 1.0f;
        break;
      }
      bestScale = candidate;
      misses = 0;
      current = current == &scratchA_ ? &scratchB_ : &scratchA_;
    }
    targetLength -= kWrapStep;
  }
  return bestScale;
}

// Measures line widths anew from the words, as drawn at characterSize, and takes the height from
// the paragraph's line count, so `lines` has to agree with the break markers.
void LabelLayout::CalculateBounds(const LabelParagraph& text, float characterSize, int spaceWidth,
                                  float& calculatedWidth, float& calculatedHeight) const {
  int widest = 0;
  int lineWidth = 0;
  bool lineHasWord = false;
  for (const LabelWord& word : text.words) {
    if (word.isNewLine) {
      widest = std::max(widest, lineWidth);
      lineWidth = 0;
      lineHasWord = false;
    } else if (word.isNonWhitespace) {
      if (lineHasWord) lineWidth = AddWidths(lineWidth, spaceWidth);
      lineWidth = AddWidths(lineWidth, word.advance);
      lineHasWord = true;
    }
  }
  widest = std::max(widest, lineWidth);

  const float pixelScale = settings_.fontPixelScale * characterSize;
  // At least 1, as it is a divisor below.
  const float ownSize = static_cast<float>(std::max(metrics_.OwnSize(), 1));
  const float fontSize = static_cast<float>(settings_.fontSize);
  const float lines = static_cast<float>(text.lines);
  if (metrics_.Dynamic()) {
    calculatedWidth = pixelScale * static_cast<float>(widest);
    // Widths were measured at the label's size already, so only the height is converted from the
    // font's own size: line height 40 at own size 32, drawn at 16 on 2 lines, gives 40 / 32 * 16 *
    // 2 = 40 before spacing and pixel scale.
    calculatedHeight = pixelScale * (settings_.realFontLineHeight / ownSize * fontSize * lines * settings_.lineSpacing);
  } else {
    // Here widths and line height are both at the font's own size, so both take the ratio: own
    // size 32 drawn at 16 halves a width of 200 to 100.
    const float sizeRatio = fontSize / ownSize;
    calculatedWidth = pixelScale * (sizeRatio * static_cast<float>(widest));
    calculatedHeight = pixelScale * (sizeRatio * metrics_.LineHeight() * lines * settings_.lineSpacing);
  }
}

// The tighter axis decides, and text is never enlarged: 400 by 60 in an area of 200 by 50 gives
// min(0.83, 0.5, 1) = 0.5.
float LabelLayout::GetResizeScale(const LabelParagraph& paragraph, int spaceWidth) const {
  if (paragraph.lines == 0) return 0.0f;
  float width = 0.0f;
  float height = 0.0f;
  CalculateBounds(paragraph, 1.0f, spaceWidth, width, height);
  const float fit = std::min({AxisFit(settings_.maximumHeight, height), AxisFit(settings_.maximumWidth, width), 1.0f});
  // Negative or unmeasurable sizes (NaN) never make a scale outside [0, 1].
  return fit >= 0.0f ? fit : 0.0f;
}

std::string LabelLayout::BuildText(const LabelParagraph& paragraph) {
  // If the text starts with a right-to-left letter, each break is followed by a right-to-left
  // mark, so that a later line starting with a Latin word still begins right to left.
  const bool rightToLeftStart = !paragraph.words.empty() &&
                                Utility::TextUtility::IsCharacterRAndAlCat(paragraph.words.front().rawLogicalString, 0);
  std::string text;
  bool wordBefore = false;
  for (const LabelWord& word : paragraph.words) {
    if (word.isNewLine) {
      text += rightToLeftStart ? "\n\u200F" : "\n";
      wordBefore = false;
      continue;
    }
    if (wordBefore && word.appendSpace) text += ' ';
    text += word.rawLogicalString;
    wordBefore = true;
  }
  return text;
}

LabelLayoutResult LabelLayout::Layout(std::string_view logicalText) {
  // Text without right-to-left characters is its own display text, so no copy is made. Otherwise
  // the temporary string lives until the inner call returns, and the result holds a string of its
  // own.
  if (!Utility::TextUtility::IsAnyCharacterRightToLeft(logicalText)) return Layout(logicalText, logicalText, false);
  return Layout(logicalText, ApplyBidiToText(logicalText), true);
}

LabelLayoutResult LabelLayout::Layout(std::string_view logicalText, std::string_view visualText, bool rightToLeft) {
  LabelLayoutResult result;
  if (metrics_.Dynamic() && !visualText.empty())
    metrics_.RequestCharacters(visualText, settings_.fontSize, settings_.fontStyle);
  const int spaceWidth = SpaceWidth();
  const LabelParagraph structure = GetLogicalTextStructure(logicalText, spaceWidth);
  const LabelParagraph* laidOut = &structure;
  // Without resizing, the scale stays 1 and the text keeps its own lines, however large it is.
  if (settings_.resize && !logicalText.empty()) {
    const float fit = GetResizeScale(structure, spaceWidth);
    if (fit < 1.0f) result.scale = WrapText(structure, fit, laidOut, spaceWidth);
  }
  // Preferred sizes are those at scale 1, before result.scale shrinks the text.
  CalculateBounds(*laidOut, 1.0f, spaceWidth, result.preferredWidth, result.preferredHeight);
  result.text = BuildText(*laidOut);
  // Reordering has to follow wrapping: cutting text already in display order would put the wrong
  // words on each line.
  if (rightToLeft) result.text = ApplyBidiToText(result.text);
  return result;
}

}  // namespace Halvorn::Localization
