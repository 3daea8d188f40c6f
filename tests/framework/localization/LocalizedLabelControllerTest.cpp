// The label controller over a label of its own and fixed glyph metrics: what it shows for keys,
// literals and parameters, when it waits, and how it reports bad input.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/core/Core.h"
#include "framework/core/text/Font.h"
#include "framework/localization/label/LocalizedLabelController.h"
#include "tests/framework/localization/LocalizationFixture.h"

namespace Halvorn {
namespace {

using Severity = FilteredLogger::Severity;
using Localization::LocalizedLabelController;

// Every character 10 units, a space 4, line height 12 at an own size of 10.
class FixedMetrics : public Localization::ILabelMetrics {
 public:
  // Size and style are ignored, so widths can be added up by hand: "Hello" is 5 × 10 = 50 units
  // and "a b" is 10 + 4 + 10 = 24.
  float Advance(char32_t codePoint, int, Engine::FontStyle) override { return codePoint == U' ' ? 4.0f : 10.0f; }
  // Equal to the fake label's font size, so the expected widths and heights need no conversion
  // between sizes.
  int OwnSize() const override { return 10; }
  float LineHeight() const override { return 12.0f; }
  bool Dynamic() const override { return true; }
  void RequestCharacters(std::string_view, int, Engine::FontStyle) override {}
};

// Answers the controller's questions with fixed values and records what it writes back: the text,
// the font, the scale and the number of updates. Tests change width and active directly, and the
// controller is not told of such a change.
class FakeLabel : public Localization::ILocalizedLabel {
 public:
  // The handler is dropped, so these tests cannot report a changed font; the returned number has
  // no meaning to RemoveFontChanged, which does nothing.
  int AddFontChanged(FontChangedHandler) override { return 0; }
  void RemoveFontChanged(int) override {}
  float MaximumWidth() const override { return width; }
  float MaximumHeight() const override { return 100; }
  float LineSpacing() const override { return 1; }
  int FontSize() const override { return 10; }
  bool Resize() const override { return true; }
  bool IsActive() const override { return active; }
  bool SupportRichText() const override { return false; }
  bool AlwaysApplyBiDi() const override { return false; }
  void SetAlwaysApplyBiDi(bool) override {}
  Localization::FontPtr Font() const override { return font; }
  void SetFont(Localization::FontPtr value) override { font = std::move(value); }
  Engine::FontStyle FontStyle() const override { return Engine::FontStyle::Normal; }
  LogContext Context() const override { return LogContext(this); }
  float FontPixelScale() const override { return 1; }
  void ApplyScale(float value) override { scale = value; }
  void SetText(const std::string& value) override { text = value; }
  void Updated() override { ++updates; }

  // Wide enough that the short texts here fit at full size; the shrinking test lowers it.
  float width = 1000;
  bool active = true;
  Localization::FontPtr font;
  float scale = 1;
  std::string text;
  int updates = 0;
};

class LabelControllerTest : public Testing::LocalizationTest {
 protected:
  LabelControllerTest() {
    SetSection("");
    // Replaces the metrics before Initialize, so that the controller measures with the fixed
    // numbers and not with the font loaded below.
    controller_.SetMetricsSource([](const auto&) { return std::make_shared<FixedMetrics>(); });
    label_.font = Utility::Font::FromFile(HALVORN_ASSETS_DIR "/fonts/DejaVuSans.ttf");
  }
  // Starts the framework first so that the controller can register with the service as it is
  // initialized, then clears the log so that tests see just their own lines.
  void StartWithLabel() {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(label_.font);
    controller_.Initialize(&label_);
    log_.Clear();
  }

  // Declared before the controller and so destroyed after it, because the controller keeps working
  // with a pointer to this label.
  FakeLabel label_;
  LocalizedLabelController controller_;
};

TEST_F(LabelControllerTest, ShowsTheTranslationAndFollowsTheLanguage) {
  StartWithLabel();
  EXPECT_TRUE(controller_.RegisteredInLocalizationService);
  controller_.SetText(std::string("hello"));
  EXPECT_EQ(label_.text, "Hello");
  EXPECT_FLOAT_EQ(controller_.PreferredWidth, 50);
  EXPECT_FLOAT_EQ(controller_.PreferredHeight, 13);
  // The count is taken here because setting the text has already updated the label. The language
  // change must then add exactly one update, without a call to the controller.
  const int updates = label_.updates;
  Service()->SetActiveLanguage("French");
  EXPECT_EQ(label_.text, "Bonjour");
  EXPECT_EQ(label_.updates, updates + 1);
}

TEST_F(LabelControllerTest, KeyWithoutTranslationShowsTheKey) {
  StartWithLabel();
  controller_.SetText(std::string("no_such_key"));
  EXPECT_EQ(label_.text, "no_such_key");
}

TEST_F(LabelControllerTest, LiteralIsFormattedWithParametersAndCased) {
  StartWithLabel();
  controller_.caseFormat = Utility::TextCaseFormat::UpperCase;
  // The case format applies to the finished text, so the parameters "a" and "b" are upper-cased
  // together with the literal.
  controller_.SetNonLocalizedText("{0} of {1}", "a", "b");
  EXPECT_EQ(label_.text, "A OF B");
}

TEST_F(LabelControllerTest, MalformedFormatLogsOneLineAndShowsTheUnformattedText) {
  StartWithLabel();
  // The translation of "open" is a lone brace, which no parameter can make valid. The label shows
  // it unformatted and the error names the key and the number of parameters.
  controller_.SetText("open", "1");
  EXPECT_EQ(label_.text, "{");
  const auto errors = log_.Messages(Severity::Error);
  ASSERT_EQ(errors.size(), 1u) << testing::PrintToString(errors);
  EXPECT_TRUE(errors[0].starts_with("Incorrect parameters count (1) in label using translated string key \"open\""))
      << errors[0];
  log_.Clear();
  // A malformed literal is treated like a malformed translation: one error, and the text as it was
  // given.
  controller_.SetNonLocalizedText("{oops", "1");
  EXPECT_EQ(label_.text, "{oops");
  EXPECT_EQ(log_.Count(Severity::Error), 1);
}

TEST_F(LabelControllerTest, SurplusParametersAreIgnored) {
  StartWithLabel();
  // The format uses indexes 0 and 1, so the third value is left out without an error.
  controller_.SetText("count", "1", "2", "3");
  EXPECT_EQ(label_.text, "1 of 2");
  EXPECT_EQ(log_.Count(Severity::Error), 0);
}

TEST_F(LabelControllerTest, TooWideTextShrinks) {
  StartWithLabel();
  label_.width = 25;
  controller_.SetNonLocalizedText(std::string("abcde"));
  // Five characters of 10 units need 50, and the label offers 25, so the scale is 25 / 50 = 0.5.
  EXPECT_FLOAT_EQ(label_.scale, 0.5f);
}

TEST_F(LabelControllerTest, HiddenLabelWaitsUntilTheNextChange) {
  StartWithLabel();
  label_.active = false;
  controller_.SetText(std::string("hello"));
  EXPECT_TRUE(controller_.IsDirty());
  EXPECT_EQ(label_.updates, 0);
  // Setting the flag alone changes nothing on the label; the text set while it was hidden stays
  // pending until UpdateIfDirty runs.
  label_.active = true;
  controller_.UpdateIfDirty();
  EXPECT_EQ(label_.text, "Hello");
  EXPECT_FALSE(controller_.IsDirty());
}

// Here the controller gets its label and key before the framework runs. The key is kept, and
// MarkDirty after the start brings the translation onto the label.
TEST_F(LabelControllerTest, WaitsForTheFrameworkToStart) {
  controller_.Initialize(&label_);
  controller_.SetText(std::string("hello"));
  EXPECT_TRUE(controller_.IsDirty());
  EXPECT_EQ(label_.updates, 0);
  ASSERT_TRUE(Start());
  controller_.MarkDirty();
  EXPECT_EQ(label_.text, "Hello");
}

TEST_F(LabelControllerTest, ParametersAreOverwrittenOrAppended) {
  StartWithLabel();
  controller_.SetParameters("a", "b", "c");
  const std::vector<std::string> one{"x"};
  // A shorter list overwrites from the front and leaves the rest: "x" replaces "a", while "b" and
  // "c" stay. A null list changes nothing.
  controller_.SetParameters(&one);
  EXPECT_EQ(controller_.parameters, (std::vector<std::string>{"x", "b", "c"}));
  controller_.SetParameters(nullptr);
  EXPECT_EQ(controller_.parameters.size(), 3u);

  LocalizedLabelController padded;
  // Writing to index 3 of an empty list grows it to four entries, and a negative index is ignored.
  // Parameters can be set on a controller that has no label yet.
  padded.SetParameterValue(3, "x");
  EXPECT_EQ(padded.parameters, (std::vector<std::string>{"", "", "", "x"}));
  padded.SetParameterValue(-1, "y");
  EXPECT_EQ(padded.parameters.size(), 4u);
}

TEST_F(LabelControllerTest, NullKeyOrTextWarnsAndBecomesEmpty) {
  StartWithLabel();
  controller_.SetText(nullptr);
  controller_.SetNonLocalizedText(nullptr);
  EXPECT_EQ(log_.Messages(Severity::Warning),
            (std::vector<std::string>{"Setting null reference as a key. Make sure this was intended!",
                                      "Setting null reference as a text. Make sure this was intended!"}));
  EXPECT_EQ(label_.text, "");
}

TEST_F(LabelControllerTest, UnregistersWhenDestroyed) {
  StartWithLabel();
  {
    LocalizedLabelController other;
    FakeLabel otherLabel;
    other.Initialize(&otherLabel);
    EXPECT_TRUE(other.RegisteredInLocalizationService);
  }
  // The destroyed controller is no longer told of a change.
  Service()->SetActiveLanguage("French");
  // Reaching this line is the check: the language change ran after the other controller and its
  // label were gone.
  SUCCEED();
}

}  // namespace
}  // namespace Halvorn
