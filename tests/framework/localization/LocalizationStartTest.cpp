// The language the service starts with: the stored choice, else the device language or the
// configured default, with the fallbacks for a language that is not offered; and what is stored.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/framework/localization/LocalizationFixture.h"
#include "tests/support/CaseNames.h"

namespace Halvorn {
namespace {

using Severity = FilteredLogger::Severity;

using Engine::SystemLanguage;
using Testing::LocalizationTest;

// Starts the service under a table of configurations, device languages and stored choices, and
// checks the active language, the start-up log and what is stored afterwards. The configuration
// and the device language are set first, an earlier choice is stored through a restart, and then
// the start under test runs. The logged lines show the stages of the choice: the initial
// identifier, the one after the stored choice is considered, a fallback if that one is not
// offered, and the final one. Two further tests cover a changed choice in a second process and
// configuration members of the wrong type.
struct StartCase {
  const char* name;
  std::optional<std::string> stored;
  SystemLanguage device;
  std::string members;  // further members of the section
  std::string languages;
  std::string active;
  std::string storedAfter;
  std::vector<std::string> infoLines;
};

std::string CaseName(const StartCase& c) { return c.name; }
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

// The raw string needs the delimiter j because "English (UK)" contains a closing parenthesis
// followed by a quote, which would end a plain raw string. It is defined above the table because
// the table copies it during static initialization, which follows the order of definition.
const std::string kPolskiAndUk =
    R"j([{"name": "Polski", "translatedName": "Polski"}, {"name": "English (UK)", "translatedName": "English"}])j";

// The fallback tries the configured default, then the first offered English, then the first
// offered language. With German stored, a French device and English as default, the identifier
// goes from French to German to English, and English replaces German in the store. The fallback
// line is expected only where the identifier was not offered. A stored "french" is logged as
// written, but the active and stored names become "French".
const StartCase kStartCases[] = {
    {"DeviceLanguageWhenNothingStored",
     std::nullopt,
     SystemLanguage::French,
     "",
     Testing::kLanguages,
     "French",
     "French",
     {"Resolved initial language identifier: 'French'.", "Language identifier after save: 'French'.",
      "Starting localization with language identifier 'French'."}},
    {"StoredChoiceWinsOverTheDevice",
     "Hebrew",
     SystemLanguage::French,
     "",
     Testing::kLanguages,
     "Hebrew",
     "Hebrew",
     {"Resolved initial language identifier: 'French'.", "Language identifier after save: 'Hebrew'.",
      "Starting localization with language identifier 'Hebrew'."}},
    {"StoredChoiceIgnoresCase",
     "french",
     SystemLanguage::English,
     "",
     Testing::kLanguages,
     "French",
     "French",
     {"Resolved initial language identifier: 'English'.", "Language identifier after save: 'french'.",
      "Starting localization with language identifier 'french'."}},
    {"UnsupportedStoredFallsBackToDefault",
     "German",
     SystemLanguage::French,
     R"("defaultLanguage": "English")",
     Testing::kLanguages,
     "English",
     "English",
     {"Resolved initial language identifier: 'French'.", "Language identifier after save: 'German'.",
      "Language identifier after fallback: 'English'.", "Starting localization with language identifier 'English'."}},
    {"UnconfiguredDeviceLanguageFallsBackToDefault",
     std::nullopt,
     SystemLanguage::Japanese,
     R"("defaultLanguage": "Hebrew")",
     Testing::kLanguages,
     "Hebrew",
     "Hebrew",
     {"Resolved initial language identifier: 'Japanese'.", "Language identifier after save: 'Japanese'.",
      "Language identifier after fallback: 'Hebrew'.", "Starting localization with language identifier 'Hebrew'."}},
    {"ForcedDefaultIgnoresTheDevice",
     std::nullopt,
     SystemLanguage::French,
     R"("forceDefaultLanguage": true, "defaultLanguage": "Hebrew")",
     Testing::kLanguages,
     "Hebrew",
     "Hebrew",
     {"Resolved initial language identifier: 'Hebrew'.", "Language identifier after save: 'Hebrew'.",
      "Starting localization with language identifier 'Hebrew'."}},
    {"FirstOfferedEnglishWhenDefaultIsNotOffered",
     "Klingon",
     SystemLanguage::French,
     R"("defaultLanguage": "Klingon")",
     kPolskiAndUk,
     "English (UK)",
     "English (UK)",
     {"Resolved initial language identifier: 'French'.", "Language identifier after save: 'Klingon'.",
      "Language identifier after fallback: 'English (UK)'.",
      "Starting localization with language identifier 'English (UK)'."}},
    {"FirstOfferedWhenNoneIsEnglish",
     std::nullopt,
     SystemLanguage::French,
     R"("defaultLanguage": "Klingon")",
     R"([{"name": "Polski"}])",
     "Polski",
     "Polski",
     {"Resolved initial language identifier: 'French'.", "Language identifier after save: 'French'.",
      "Language identifier after fallback: 'Polski'.", "Starting localization with language identifier 'Polski'."}},
    {"EmptyLanguageListSetsNothing", std::nullopt, SystemLanguage::French, "", "[]", "<none>", "", {}},
};

class StartTable : public Testing::LocalizationTest, public testing::WithParamInterface<StartCase> {};

// Keeps the info lines about the choice of language, in logged order, so that other info lines at
// start-up do not break the exact comparison.
std::vector<std::string> StartLines(const Testing::LogCapture& log) {
  std::vector<std::string> lines;
  for (const std::string& line : log.Messages(Severity::Info))
    if (line.starts_with("Resolved initial") || line.starts_with("Language identifier after") ||
        line.starts_with("Starting localization"))
      lines.push_back(line);
  return lines;
}

TEST_P(StartTable, ChoosesStoresAndLogs) {
  const StartCase& c = GetParam();
  SetSection(c.members, c.languages);
  SetDeviceLanguage(c.device);
  if (c.stored) StoreLanguageThenRestart(*c.stored);
  // Drops what storing the earlier choice logged, so that the lines compared come from the start
  // below.
  log_.Clear();
  ASSERT_TRUE(Start());
  EXPECT_EQ(ActiveName(), c.active);
  EXPECT_EQ(StartLines(log_), c.infoLines);
  // With an empty language list the start still succeeds but no language becomes active, so there
  // is no stored name to compare and storedAfter is not used.
  if (c.active != "<none>") {
    EXPECT_EQ(StoredLanguage(), c.storedAfter);
  }
}

INSTANTIATE_TEST_SUITE_P(Localization, StartTable, testing::ValuesIn(kStartCases), Testing::NameOfCase{});

// The device language is French and the changed choice Hebrew, so a second start in Hebrew shows
// that the stored choice was read and not the device language.
TEST_F(LocalizationTest, AChangedChoiceSurvivesASecondProcess) {
  SetSection("");
  SetDeviceLanguage(SystemLanguage::French);
  ASSERT_TRUE(Start());
  ASSERT_EQ(ActiveName(), "French");
  Service()->SetActiveLanguage("Hebrew");
  // Saving reports its end through a callback, and the choice must be written before the process
  // is replaced, or the second start would not find it.
  ASSERT_TRUE(Answer([](auto done) { Core::Data()->SaveAllImmediately(done); }));
  NewProcess();
  ASSERT_TRUE(Start());
  EXPECT_EQ(ActiveName(), "Hebrew");
  EXPECT_EQ(StoredLanguage(), "Hebrew");
}

// Both members have a type that does not fit: a string where a boolean belongs, and an object
// where a language name belongs. The start must still succeed and keep the stored French.
TEST_F(LocalizationTest, AMemberOfTheWrongTypeIsNamedAndTheServiceStartsWithWhatItHas) {
  SetSection(R"("forceDefaultLanguage": "sometimes", "defaultLanguage": {"name": "Hebrew"})");
  StoreLanguageThenRestart("French");
  log_.Clear();
  ASSERT_TRUE(Start());
  const auto errors = log_.Messages(Severity::Error);
  // Looks for the member's name in any error line, so the wording and the number of errors may
  // change without breaking the test.
  const bool named = std::any_of(errors.begin(), errors.end(), [](const std::string& line) {
    return line.find("forceDefaultLanguage") != std::string::npos;
  });
  EXPECT_TRUE(named) << testing::PrintToString(errors);
  EXPECT_TRUE(Core::IsInitialized());
  EXPECT_EQ(ActiveName(), "French");
  // Nothing stored is lost: the earlier choice is still there for a later, readable configuration.
  EXPECT_EQ(StoredLanguage(), "French");
}

}  // namespace
}  // namespace Halvorn
