// Localized texts: values from keys and literals with parameters, batch edits, fallbacks, and the
// component that follows the language across a framework restart.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/SceneTypes.h"
#include "framework/localization/text/LocalizedText.h"
#include "framework/localization/text/LocalizedTextComponent.h"
#include "tests/framework/localization/LocalizationFixture.h"
#include "tests/support/CaseNames.h"

namespace Halvorn {
namespace {

using Severity = FilteredLogger::Severity;

using Testing::LocalizationTest;

using Localization::LocalizedEntry;
using Localization::LocalizedText;

// Checks how a localized text builds its value from a key or literal and its parameters, and how a
// scene component passes that value on. A text is computed when it is read: a change marks it
// dirty, and reading Value clears the mark. Parameters are resolved first, then put into the
// translated or literal format, and a format that fails leaves that format as the value. The
// component tests record each announced text and change the language, also across a restart.
struct TextCase {
  const char* name;
  // Builds the text inside the test, after the service has started, since the table itself is
  // filled before any test runs.
  std::function<LocalizedText()> make;
  const char* value;
  int errors;
};

std::string CaseName(const TextCase& c) { return c.name; }
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

// The flag of a pair says how its text is read: true for a key to translate, false for a literal
// to insert as it is.
std::vector<Localization::LocalizedEntryPtr> Params(std::initializer_list<std::pair<const char*, bool>> entries) {
  std::vector<Localization::LocalizedEntryPtr> list;
  for (const auto& [text, isKey] : entries) list.push_back(std::make_shared<LocalizedEntry>(text, isKey));
  return list;
}

const TextCase kTextCases[] = {
    {"KeyIsTranslated", [] { return LocalizedText("hello"); }, "Bonjour", 0},
    {"LiteralStaysAsItIs", [] { return LocalizedText("hello", false); }, "hello", 0},
    {"MissingKeyShowsTheKey", [] { return LocalizedText("nope"); }, "nope", 0},
    {"KeyParametersAreTranslatedBeforeFormatting",
     [] {
       // "colour" becomes "rouge" before it goes into "{0} sur {1}", and "7" is inserted
       // unchanged.
       return LocalizedText("count", Params({{"colour", true}, {"7", false}}));
     },
     "rouge sur 7", 0},
    {"LiteralIsAFormatToo",
     [] {
       // The literal is not looked up but still serves as a format, and its parameter is a key.
       return LocalizedText("{0}!", false, Params({{"hello", true}}));
     },
     "Bonjour!", 0},
    {"PlaceholderBeyondTheParametersFallsBackToTheTranslation",
     [] {
       // Index 1 has no value, so the whole translation is shown unformatted; the value given for
       // index 0 is not filled in either.
       return LocalizedText("count", Params({{"1", false}}));
     },
     "{0} sur {1}", 1},
    {"MalformedLiteralFallsBackToTheLiteral",
     [] {
       return LocalizedText("{oops", false, Params({{"1", false}}));
     },
     "{oops", 1},
};

class TextTable : public Testing::LocalizationTest, public testing::WithParamInterface<TextCase> {};

TEST_P(TextTable, ValueAndErrors) {
  SetSection("");
  // French makes a translated text differ from its key in the expected values, as "Bonjour" does
  // from "hello".
  SetDeviceLanguage(Engine::SystemLanguage::French);
  ASSERT_TRUE(Start());
  log_.Clear();
  LocalizedText text = GetParam().make();
  // The text starts dirty, and reading Value is what computes it and clears the mark.
  EXPECT_TRUE(text.IsDirty());
  EXPECT_EQ(text.Value(), GetParam().value);
  EXPECT_FALSE(text.IsDirty());
  const auto errors = log_.Messages(Severity::Error);
  ASSERT_EQ(static_cast<int>(errors.size()), GetParam().errors) << testing::PrintToString(errors);
  if (!errors.empty()) {
    EXPECT_TRUE(errors[0].starts_with("Incorrect parameters count (")) << errors[0];
  }
}

INSTANTIATE_TEST_SUITE_P(Localization, TextTable, testing::ValuesIn(kTextCases), Testing::NameOfCase{});

// The service is not started here, so the key and the key parameter both stand for themselves
// instead of failing.
TEST_F(LocalizationTest, WithoutTheServiceKeysShowThemselves) {
  LocalizedText text("hello", Params({{"colour", true}}));
  EXPECT_EQ(text.Value(), "hello");
  EXPECT_EQ(text.Parameters(), std::vector<std::string>{"colour"});
}

TEST_F(LocalizationTest, ABatchEditBecomesDirtyOnEachChangeAndUpdatesOnce) {
  SetSection("");
  ASSERT_TRUE(Start());
  LocalizedText text("count");
  int dirty = 0, updated = 0;
  Engine::ConnectionGroup connections;
  connections += text.BecameDirty.Connect([&] { ++dirty; });
  connections += text.ValueUpdated.Connect([&] { ++updated; });
  text.BeginBatchEdit();
  text.SetRawStringParameter(0, "3");
  text.SetRawStringParameter(1, "7");
  // Sets the same key the text was built with, and this still counts as a change, which makes it
  // the third of the three dirty signals. The update waits for EndBatchEdit.
  text.SetLocalizedStringKey(std::string("count"));
  EXPECT_EQ(updated, 0);
  text.EndBatchEdit();
  EXPECT_EQ(dirty, 3);
  EXPECT_EQ(updated, 1);
  EXPECT_EQ(text.ToString(), "3 of 7");
}

TEST_F(LocalizationTest, ParametersBeyondTheListAreFilledWithEmptyKeys) {
  SetSection("");
  ASSERT_TRUE(Start());
  LocalizedText text("{0}|{1}|{2}", false);
  // Writing to index 2 creates entries 0 and 1 as well. They show nothing, so the value is
  // "||red".
  text.SetLocalizedStringParameter(2, "colour");
  ASSERT_EQ(text.localizedTextParams.size(), 3u);
  EXPECT_EQ(text.Value(), "||red");
  log_.Clear();
  // A negative index is ignored without a warning, unlike the null text below, which is reported.
  text.SetRawStringParameter(-1, "x");
  EXPECT_EQ(text.localizedTextParams.size(), 3u);
  EXPECT_EQ(log_.Count(Severity::Warning), 0);
  text.SetRawString(nullptr);
  EXPECT_EQ(log_.Messages(Severity::Warning),
            std::vector<std::string>{"Setting null reference as a text. Make sure this was intended!"});
}

// A setter on a scene object, as content places it; its TextChanged records what it showed.
class SetterTest : public Testing::LocalizationTest {
 protected:
  SetterTest() { Engine::RegisterSceneTypes(); }
  // Fills the component's fields as loaded content would, connects the recorder, and then runs
  // frames. The connection comes before the frames so that the first announced text is recorded
  // too.
  Localization::Internal::LocalizedTextSetter& AddSetter(const std::string& legacyKey, const std::string& key = "") {
    object_ = &Engine::GameObject::Create("Label");
    auto& setter = object_->AddComponent<Localization::Internal::LocalizedTextSetter>();
    setter.localizedStringKey = legacyKey;
    if (!key.empty()) setter.localizedText = LocalizedText(key);
    connections_ += setter.TextChanged.Connect([this](const std::string& text) { shown_.push_back(text); });
    frames_.Run();
    return setter;
  }
  Engine::GameObject* object_ = nullptr;
  std::vector<std::string> shown_;
  Engine::ConnectionGroup connections_;
};

TEST_F(SetterTest, FollowsTheLanguageAcrossARestartInOneProcess) {
  SetSection("");
  ASSERT_TRUE(Start());
  AddSetter("hello");
  ASSERT_FALSE(shown_.empty());
  EXPECT_EQ(shown_.back(), "Hello");
  Service()->SetActiveLanguage("French");
  EXPECT_EQ(shown_.back(), "Bonjour");

  // The setter lives through the stop and is not added again. After the restart it shows French,
  // the language chosen before, and the change to Hebrew shows that it follows the newly started
  // service.
  Stop();
  ASSERT_TRUE(Start());
  EXPECT_EQ(shown_.back(), "Bonjour");
  Service()->SetActiveLanguage("Hebrew");
  EXPECT_EQ(shown_.back(), "\u05e9\u05dc\u05d5\u05dd");
}

TEST_F(SetterTest, ALegacyKeyCannotReplaceAFilledText) {
  SetSection("");
  ASSERT_TRUE(Start());
  log_.Clear();
  // Both the legacy key and a filled text are given. The filled text wins and shows "red", while
  // the legacy key stays in its field and is reported in one error.
  auto& setter = AddSetter("hello", "colour");
  EXPECT_EQ(setter.localizedStringKey, "hello");
  EXPECT_EQ(shown_.back(), "red");
  EXPECT_EQ(log_.Messages(Severity::Error),
            std::vector<std::string>{"LocalizedTextSetter contains legacy localization key (hello), but it cannot be "
                                     "restored to already filled localizedText (colour)."});
}

}  // namespace
}  // namespace Halvorn
