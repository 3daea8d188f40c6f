// What a label makes of what it is given: its content as numbers on any machine, scene files
// (good and malformed), and bad input that must log and leave a usable label.

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "engine/scene/SceneFile.h"
#include "engine/scene/SceneSource.h"
#include "engine/ui/WorldText.h"
#include "framework/core/text/CultureInfo.h"
#include "framework/localization/text/LocalizedTextComponent.h"
#include "tests/framework/localization/LabelSceneFixture.h"
#include "tests/support/CapturedDiagnostics.h"
#include "tests/support/CaseNames.h"

namespace Halvorn {
namespace {

using Severity = FilteredLogger::Severity;
using Testing::LabelSceneTest;
using UI::Label;

// One text and what it reads as through each content view. The two expectations are independent:
// "1.5" is no int and gives 0, yet as a float it is 1.5.
struct NumberCase {
  const char* name;
  const char* shown;
  int asInt;
  float asFloat;
};

std::string CaseName(const NumberCase& c) { return c.name; }
void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.name; }

// LabelSceneTest is already a gtest fixture, so only the parameter interface is mixed in;
// TestWithParam would bring in a second testing::Test base.
class LabelNumbers : public LabelSceneTest, public testing::WithParamInterface<NumberCase> {};

// The machine's C locale and the current culture both use a decimal comma; neither changes how
// the label reads its content.
TEST_P(LabelNumbers, ContentReadsTheSameInEveryLocale) {
  StartScene();
  // A null locale only queries. The returned pointer may be overwritten by the next setlocale
  // call, so the name is copied into a string before the switch.
  const std::string previousLocale = std::setlocale(LC_ALL, nullptr);
  std::setlocale(LC_ALL, "de_DE.UTF-8");  // where installed
  const auto previousCulture = Utility::CultureInfo::CurrentCulture();
  Utility::CultureInfo::SetCurrentCulture(*Utility::CultureInfo::FromName("de-DE"));
  Label& label = Add("Amount", {300, 80});
  label.SetTextDirectly(GetParam().shown);
  // The checks are EXPECT, not ASSERT, so a mismatch still reaches the two restoring lines; the
  // locale is shared by the whole process and would leak into later tests.
  EXPECT_EQ(label.IntContent().Content(), GetParam().asInt);
  EXPECT_FLOAT_EQ(label.FloatContent().Content(), GetParam().asFloat);
  Utility::CultureInfo::SetCurrentCulture(previousCulture);
  std::setlocale(LC_ALL, previousLocale.c_str());
}

// An int is read from a sign and digits alone: "1,234.5" and "2.5e3" give 0 instead of a truncated
// value, and so does 99999999999, which is past the int limit of 2147483647. A float takes the
// comma as a group separator, giving 1234.5. "NaN" reads as 0 in both.
INSTANTIATE_TEST_SUITE_P(
    Label, LabelNumbers,
    testing::Values(NumberCase{"DecimalPoint", "1.5", 0, 1.5f}, NumberCase{"Whole", "42", 42, 42.0f},
                    NumberCase{"PlusSign", "+7", 7, 7.0f}, NumberCase{"Negative", "-12", -12, -12.0f},
                    NumberCase{"GroupSeparator", "1,234.5", 0, 1234.5f}, NumberCase{"Exponent", "2.5e3", 0, 2500.0f},
                    NumberCase{"NotANumber", "NaN", 0, 0.0f}, NumberCase{"Words", "twelve", 0, 0.0f},
                    NumberCase{"Empty", "", 0, 0.0f}, NumberCase{"TooLargeForAnInt", "99999999999", 0, 99999999999.0f}),
    Testing::NameOfCase{});

// The opposite direction to LabelNumbers: content set as a number becomes the label's text, and
// the German culture must not turn 0.25 into "0,25" or -3000 into "-3.000".
TEST_F(LabelSceneTest, NumbersAreShownInTheInvariantForm) {
  StartScene();
  const auto previousCulture = Utility::CultureInfo::CurrentCulture();
  Utility::CultureInfo::SetCurrentCulture(*Utility::CultureInfo::FromName("de-DE"));
  Label& label = Add("Amount", {300, 80});
  label.FloatContent().SetContent(0.25f);
  EXPECT_EQ(label.GetText(), "0.25");
  EXPECT_TRUE(label.UseNonLocalizedTextInput());
  label.IntContent().SetContent(-3000);
  EXPECT_EQ(label.GetText(), "-3000");
  label.StringContent().SetContent("{0}");
  EXPECT_EQ(label.GetText(), "{0}");
  Utility::CultureInfo::SetCurrentCulture(previousCulture);
}

// Bad input logs one line (or none where nothing is wrong) and the label still shows text and
// takes the next one.
TEST_F(LabelSceneTest, BadInputLogsAndLeavesAReadableLabel) {
  StartScene();
  Label& label = Add("Title", {300, 80});
  log_.Clear();
  label.SetText("no_such_key");
  EXPECT_EQ(label.GetText(), "no_such_key");
  EXPECT_EQ(log_.Count(Severity::Error), 0);

  // Filling in a parameter fails for this text, whose lone brace opens a placeholder that never
  // closes: one error is logged and the label shows the text unfilled.
  label.SetText("open", "1");
  EXPECT_EQ(label.GetText(), "{");
  EXPECT_EQ(log_.Count(Severity::Error), 1);
  log_.Clear();

  // The text uses two parameters. The third is left out of "1 of 2" without an error, but it stays
  // stored, which is why Parameters() has three entries below.
  label.SetText("count", "1", "2", "3");
  EXPECT_EQ(label.GetText(), "1 of 2");
  EXPECT_EQ(log_.Count(Severity::Error), 0);

  // A negative index is ignored: it neither throws nor changes the three parameters left from the
  // call above.
  EXPECT_NO_THROW(label.SetParameter(-1, "x"));
  EXPECT_EQ(label.Parameters().size(), 3u);

  label.SetText("hello");
  EXPECT_EQ(label.GetText(), "Hello");
}

// With no area there is no size at which the text fits, so the font size drops to 0, yet the text
// is kept. The second text shows that the warning is not repeated.
TEST_F(LabelSceneTest, AnEmptyRectangleWarnsOnceAndRecoversWhenSized) {
  StartScene();
  Label& label = Add("Empty", {0, 0});
  log_.Clear();
  label.SetText("hello");
  label.SetText("colour");
  EXPECT_EQ(label.GetText(), "red");
  EXPECT_EQ(log_.Messages(Severity::Warning),
            std::vector<std::string>{"Label \"Empty\" has no area to fit its text into."});
  EXPECT_EQ(label.FontSize(), 0);
  // The new size takes effect without another SetText. The log is not cleared, so the final count
  // of 1 is still the first warning.
  RectOf(label).SetSizeDelta({300, 80});
  frames_.Run();
  EXPECT_EQ(label.FontSize(), label.DefaultFontSize());
  EXPECT_EQ(log_.Count(Severity::Warning), 1);
}

// An empty text has nothing to shrink, so even a rectangle of 0 by 0 leaves the default size,
// unlike "hello" in the test above. LabelLayoutTest checks the same rule as
// ZeroRectEmptyTextKeepsScaleOne.
TEST_F(LabelSceneTest, AnEmptyTextInAnEmptyRectangleKeepsItsSize) {
  StartScene();
  Label& label = Add("Empty", {0, 0});
  label.SetTextDirectly("");
  EXPECT_EQ(label.FontSize(), label.DefaultFontSize());
}

TEST_F(LabelSceneTest, ALabelWithoutFontLogsOnceAndWaitsForOne) {
  StartScene();
  log_.Clear();
  // The false leaves the label without a font; until one is set its text stays empty, though the
  // key it was given is remembered.
  Label& label = Add("Bare", {300, 80}, false);
  label.SetText("hello");
  label.SetText("colour");
  EXPECT_EQ(label.GetText(), "");
  EXPECT_EQ(log_.Messages(Severity::Error),
            std::vector<std::string>{"Font is missing on label \"Bare\"! Please set default font in the inspector."});
  // Setting the font shows the last key given, "colour", without another SetText; the earlier
  // "hello" is superseded.
  label.SetFont(Font());
  EXPECT_EQ(label.GetText(), "red");
}

// Both ends of the range: a huge rectangle with the largest int as font size, where products of
// size and advance can pass what an int holds, and a rectangle with sides just above zero.
TEST_F(LabelSceneTest, AbsurdSizesNeitherCrashNorOverflow) {
  StartScene();
  Label& huge = Add("Huge", {1e30f, 1e30f});
  huge.SetDefaultFontSize(std::numeric_limits<int>::max());
  huge.SetText("hello");
  EXPECT_EQ(huge.GetText(), "Hello");
  EXPECT_GE(huge.FontSize(), 0);
  // Widths saturate rather than wrap around to negative.
  EXPECT_TRUE(std::isfinite(huge.LabelController().PreferredWidth));
  // Finite and above zero together rule out infinity, NaN and a wrapped negative width.
  EXPECT_GT(huge.LabelController().PreferredWidth, 0.0f);
  Label& tiny = Add("Tiny", {1e-30f, 1e-30f});
  tiny.SetDefaultFontSize(40);
  tiny.SetText("long");
  EXPECT_EQ(tiny.FontSize(), 0);
  EXPECT_FALSE(tiny.GetText().empty());
  frames_.Run(2);
}

// Scene files name the label's authoring settings; a malformed one fails the load naming the
// file, the object and the field, and leaves nothing behind.
class LabelFiles : public LabelSceneTest {
 protected:
  // A label on an element of a canvas, with the given fields.
  bool Load(const std::string& fields) {
    // The fields are spliced in as they stand, so they have to be a complete JSON object; the
    // literal after them closes everything opened before.
    return LoadText(
        R"({"format": "scene", "version": 1, "objects": [{"name": "Menu", "transform": {"type": "Engine.RectTransform"},
      "components": [{"type": "Engine.Canvas"}], "children": [{"name": "Title",
      "transform": {"type": "Engine.RectTransform", "fields": {"sizeDelta": [300, 80]}},
      "components": [{"type": "Halvorn.UI.Label", "fields": )" +
        fields + "}]}]}]}");
  }
  // The scene "Labels" read from `text`.
  bool LoadText(std::string text) {
    // The source stays set after this call and reads the text through the fixture, so the text
    // lives in a member and not in the parameter.
    text_ = std::move(text);
    auto source = std::make_shared<Engine::FunctionSceneSource>();
    source->Add("Labels", [this](Engine::Scene, std::string& error) {
      return reader_.BuildScene("Scenes/Labels", text_, error);
    });
    frames_.Scenes().SetSceneSource(source);
    return frames_.Scenes().LoadScene("Labels", Engine::LoadSceneMode::Additive);
  }

  Engine::SceneFileReader reader_{[](std::string_view) -> std::optional<std::string> { return std::nullopt; }};
  std::string text_;
};

TEST_F(LabelFiles, ReadTheAuthoringSettings) {
  StartScene();
  ASSERT_TRUE(Load(R"({"defaultFontSize": 30, "fitToTransform": false, "labelController": {
      "wrapMode": "Allowed", "localizedStringKey": "count", "parameters": ["3", "4"], "maxWrapLines": 2,
      "caseFormat": "UpperCase"}})"));
  frames_.Run();
  auto* label = Engine::GameObject::Find("Menu/Title")->GetComponent<Label>();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->DefaultFontSize(), 30);
  EXPECT_FALSE(label->FitToTransform());
  EXPECT_EQ(label->Wrapping(), Localization::WrapMode::Allowed);
  EXPECT_EQ(label->LabelController().maxWrapLines, 2);
  EXPECT_FALSE(label->SupportRichText());
  EXPECT_FALSE(label->RaycastTarget());
  // The file names no font, so the text appears only once one is set. The upper case covers the
  // entry's own words too: "3 of 4" becomes "3 OF 4".
  label->SetFont(Font());
  EXPECT_EQ(label->GetText(), "3 OF 4");
}

// The text components read their localized text from scene files: the main entry, parameters
// that are keys or literals, and the legacy key of older setters.
TEST_F(LabelFiles, TextComponentsReadTheirLocalizedText) {
  StartScene();
  Testing::CapturedDiagnostics diagnostics;
  // Sign writes its key as localizedStringKey in the entry, Score as localeKey, and Legacy on the
  // component itself. Score's first parameter is marked as no key, so "3" is taken raw; the second
  // has no such mark and is looked up.
  ASSERT_TRUE(LoadText(R"({"format": "scene", "version": 1, "objects": [
    {"name": "Sign", "components": [{"type": "Engine.WorldText"}, {"type": "Halvorn.Localization.LocalizedMeshText",
      "fields": {"localizedText": {"localizedEntry": {"localizedStringKey": "colour"}}}}]},
    {"name": "Score", "components": [{"type": "Halvorn.Localization.Internal.LocalizedTextSetter",
      "fields": {"localizedText": {"localizedEntry": {"localeKey": "count"}, "localizedTextParams": [
        {"isValueLocalizedStringKey": false, "rawString": "3"}, {"localizedStringKey": "colour"}]}}}]},
    {"name": "Legacy", "components": [{"type": "Halvorn.Localization.Internal.LocaleTextSetter",
      "fields": {"localizedStringKey": "hello"}}]},
    {"name": "Menu", "transform": {"type": "Engine.RectTransform"}, "components": [{"type": "Engine.Canvas"}],
     "children": [{"name": "Caption", "transform": {"type": "Engine.RectTransform"},
       "components": [{"type": "Engine.UI.Text"}, {"type": "Halvorn.Localization.LocalizedMeshTextGUI",
         "fields": {"localizedText": {"localizedEntry": {"localizedStringKey": "hello"}}}}]}]}]})"))
      << testing::PrintToString(diagnostics.Messages(Engine::Severity::Error));
  frames_.Run();
  // Prefers the text of a display component, which shows that the localized value was passed on to
  // it; Score and Legacy have none, so their own value is read. A missing object gives a marker
  // string with its path instead of a null dereference.
  auto textOf = [](const char* path) -> std::string {
    Engine::GameObject* object = Engine::GameObject::Find(path);
    if (!object) return "<no " + std::string(path) + ">";
    if (auto* world = object->GetComponent<Engine::WorldText>()) return world->GetText();
    if (auto* ui = object->GetComponent<Engine::Text>()) return ui->GetText();
    return object->GetComponent<Localization::LocalizedTextComponent>()->Text().Value();
  };
  EXPECT_EQ(textOf("Sign"), "red");
  EXPECT_EQ(textOf("Score"), "3 of red");
  EXPECT_EQ(textOf("Legacy"), "Hello");
  EXPECT_EQ(textOf("Menu/Caption"), "Hello");
  // No frame runs after the switch, so the texts have to be up to date at once, key parameters
  // included: "3 of red" becomes "3 sur rouge".
  Service()->SetActiveLanguage("French");
  EXPECT_EQ(textOf("Sign"), "rouge");
  EXPECT_EQ(textOf("Score"), "3 sur rouge");
  EXPECT_EQ(textOf("Legacy"), "Bonjour");
  EXPECT_EQ(textOf("Menu/Caption"), "Bonjour");
}

// A malformed localized text fails the load naming the file, the object and the field.
struct BadTextFile {
  const char* name;
  // Raw JSON for the value of the field, spliced in without quotes so that it can have the wrong
  // type; a string brings its own quotes, as in TextAsKey.
  const char* localizedText;
  const char* named;  // in the failure
};

std::string CaseName(const BadTextFile& c) { return c.name; }
void PrintTo(const BadTextFile& c, std::ostream* os) { *os << c.name; }

class MalformedTextFiles : public LabelFiles, public testing::WithParamInterface<BadTextFile> {};

TEST_P(MalformedTextFiles, FailTheLoadNamingFileObjectAndField) {
  StartScene();
  Testing::CapturedDiagnostics diagnostics;
  EXPECT_FALSE(LoadText(std::string(R"({"format": "scene", "version": 1, "objects": [{"name": "Sign",
    "components": [{"type": "Engine.WorldText"}, {"type": "Halvorn.Localization.LocalizedMeshText",
    "fields": {"localizedText": )") +
                        GetParam().localizedText + "}}]}]}"));
  EXPECT_EQ(Engine::GameObject::Find("Sign"), nullptr);
  // Exactly one error, so the file, the object and the field looked for below all stand in the
  // same message.
  ASSERT_EQ(diagnostics.Errors(), 1);
  const std::string errors = testing::PrintToString(diagnostics.Messages(Engine::Severity::Error));
  EXPECT_TRUE(diagnostics.Contains("Scenes/Labels: object 'Sign'")) << errors;
  EXPECT_TRUE(diagnostics.Contains(GetParam().named)) << errors;
}

// A nested field is named with its path: an error inside the entry cites
// 'localizedText.localizedEntry', and an element of the array cites its index, as in
// 'localizedTextParams[0]'.
INSTANTIATE_TEST_SUITE_P(
    LocalizedText, MalformedTextFiles,
    testing::Values(
        BadTextFile{"EntryAsText", R"({"localizedEntry": "colour"})",
                    "field 'localizedEntry' in 'localizedText' takes an object of the fields of "
                    "'Halvorn.Localization.LocalizedEntry', not a string"},
        BadTextFile{"UnknownEntryField", R"({"localizedEntry": {"key": "colour"}})",
                    "unknown field 'key' of 'Halvorn.Localization.LocalizedEntry' in "
                    "'localizedText.localizedEntry'"},
        BadTextFile{"KeyAsNumber", R"({"localizedEntry": {"localizedStringKey": 7}})",
                    "field 'localizedStringKey' in 'localizedText.localizedEntry' takes a string, not a number"},
        BadTextFile{"KindAsText", R"({"localizedEntry": {"isValueLocalizedStringKey": "yes"}})",
                    "field 'isValueLocalizedStringKey' in 'localizedText.localizedEntry' takes true or false"},
        BadTextFile{"ParametersAsEntry", R"({"localizedTextParams": {"localizedStringKey": "colour"}})",
                    "field 'localizedTextParams' in 'localizedText' takes an array"},
        BadTextFile{"ParameterAsText", R"({"localizedTextParams": ["colour"]})",
                    "field 'localizedTextParams[0]' in 'localizedText' takes an object of the fields"},
        BadTextFile{"TextAsKey", R"("colour")", "is written as an object of its fields in 'localizedText'"}),
    Testing::NameOfCase{});

struct BadLabelFile {
  const char* name;
  const char* fields;
  const char* named;  // in the failure
};

std::string CaseName(const BadLabelFile& c) { return c.name; }
void PrintTo(const BadLabelFile& c, std::ostream* os) { *os << c.name; }

class MalformedLabelFiles : public LabelFiles, public testing::WithParamInterface<BadLabelFile> {};

TEST_P(MalformedLabelFiles, FailTheLoadNamingFileObjectAndField) {
  StartScene();
  Testing::CapturedDiagnostics diagnostics;
  EXPECT_FALSE(Load(GetParam().fields));
  // The bad field is on the child Title, yet its root Menu must be gone as well.
  EXPECT_EQ(Engine::GameObject::Find("Menu"), nullptr);
  const std::string errors = testing::PrintToString(diagnostics.Messages(Engine::Severity::Error));
  EXPECT_TRUE(diagnostics.Contains("Scenes/Labels")) << errors;
  EXPECT_TRUE(diagnostics.Contains("Title")) << errors;
  EXPECT_TRUE(diagnostics.Contains(GetParam().named)) << errors;
}

// An unknown field fails the load and is not skipped, also inside labelController, as isDirty
// shows. A number can fail by its range: -4 is below zero, and 1e40 is beyond both int and float.
INSTANTIATE_TEST_SUITE_P(
    Label, MalformedLabelFiles,
    testing::Values(BadLabelFile{"UnknownWrapMode", R"({"labelController": {"wrapMode": "Sometimes"}})", "wrapMode"},
                    BadLabelFile{"KeyNotText", R"({"labelController": {"localizedStringKey": 7}})",
                                 "localizedStringKey"},
                    BadLabelFile{"ParametersNotAList", R"({"labelController": {"parameters": "a"}})", "parameters"},
                    BadLabelFile{"UnknownSetting", R"({"labelController": {"isDirty": false}})", "isDirty"},
                    BadLabelFile{"NegativeFontSize", R"({"defaultFontSize": -4})", "defaultFontSize"},
                    BadLabelFile{"FontSizeOutOfRange", R"({"defaultFontSize": 1e40})", "defaultFontSize"},
                    BadLabelFile{"FitNotABool", R"({"fitToTransform": "yes"})", "fitToTransform"}),
    Testing::NameOfCase{});

}  // namespace
}  // namespace Halvorn
