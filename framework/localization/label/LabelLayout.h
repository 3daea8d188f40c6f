#pragma once
// How a label's text is laid out to fit its area: the text is cut into words and logical lines,
// measured with the font's metrics, shrunk when it does not fit (after trying narrower line
// lengths when re-wrapping is allowed) and built again into the text to display. Headless: the
// label's geometry comes in as settings, the font as metrics. Main thread only.
//
// Widths are measured per code point. Every character that splits words lies in the basic
// multilingual plane, so counting code points splits exactly where counting 16-bit units would;
// only characters beyond that plane differ, each counting once.

#include <string>
#include <string_view>
#include <vector>

#include "engine/text/FontStyle.h"
#include "framework/localization/label/LabelMetrics.h"

namespace Halvorn::Localization {

enum class WrapMode : int { NotAllowed = 0, Allowed = 1 };

// What the label reports of itself.
struct LabelLayoutSettings {
  float maximumWidth = 0.0f;
  float maximumHeight = 0.0f;
  float lineSpacing = 1.0f;
  int fontSize = 0;
  bool resize = false;
  bool supportRichText = false;
  Engine::FontStyle fontStyle = Engine::FontStyle::Normal;
  float fontPixelScale = 1.0f;
  WrapMode wrapMode = WrapMode::NotAllowed;
  int maxWrapLines = 0;  // 0: no limit
  // The font's line height with the configured offset.
  float realFontLineHeight = 0.0f;
};

// Words view the text they were cut from, which outlives every paragraph made of them: re-wrapping
// moves words between paragraphs many times a pass, and copying views costs nothing.
struct LabelWord {
  std::string_view rawLogicalString;
  bool isNonWhitespace = false;
  int advance = 0;
  bool isNewLine = false;
  // Ended by a dropped separator or by the end of its line.
  bool appendSpace = false;
};

struct LabelParagraph {
  std::vector<LabelWord> words;  // line breaks included
  int lines = 0;
  int longestLineLength = 0;
  int longestWordLength = 0;
};

struct LabelLayoutResult {
  std::string text;
  float scale = 1.0f;
  float preferredWidth = 0.0f;
  float preferredHeight = 0.0f;
};

class LabelLayout {
 public:
  LabelLayout(ILabelMetrics& metrics, const LabelLayoutSettings& settings) : metrics_(metrics), settings_(settings) {}

  // The whole layout of a logical (translated, case-converted) text.
  LabelLayoutResult Layout(std::string_view logicalText);
  // The same, given the text's display order (the logical text itself unless rightToLeft) as the
  // caller has it already.
  LabelLayoutResult Layout(std::string_view logicalText, std::string_view visualText, bool rightToLeft);

  int SpaceWidth();
  LabelWord MakeWord(std::string_view rawLogicalString, bool appendSpace);
  // The paragraph's words view `text`.
  LabelParagraph GetLogicalTextStructure(std::string_view text, int spaceWidth);
  static void GetWrappedText(const LabelParagraph& textToWrap, int targetLineLength, LabelParagraph& wrappedText,
                             int spaceWidth);
  // The scale to display at; `wrappedText` points at the chosen paragraph (the original or one of
  // this layout's scratch paragraphs).
  float WrapText(const LabelParagraph& originalText, float initScale, const LabelParagraph*& wrappedText,
                 int spaceWidth);
  void CalculateBounds(const LabelParagraph& text, float characterSize, int spaceWidth, float& calculatedWidth,
                       float& calculatedHeight) const;
  // The fit factor in [0, 1]; an axis measured as 0 fits (1).
  float GetResizeScale(const LabelParagraph& paragraph, int spaceWidth) const;
  static std::string BuildText(const LabelParagraph& paragraph);

 private:
  int MeasureSize() const;

  ILabelMetrics& metrics_;
  LabelLayoutSettings settings_;
  LabelParagraph scratchA_;
  LabelParagraph scratchB_;
};

}  // namespace Halvorn::Localization
