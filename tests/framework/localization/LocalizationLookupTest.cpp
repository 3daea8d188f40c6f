// Translations by key: languages by identifier, the fallbacks and their diagnostic texts, and
// translations used as formats, which never throw.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/Exceptions.h"
#include "framework/core/text/CultureInfo.h"
#include "tests/framework/localization/LocalizationFixture.h"
#include "tests/support/CaseNames.h"

namespace Halvorn {
namespace {

using Severity = FilteredLogger::Severity;

using Testing::LocalizationTest;

// Runs plain and formatted lookups from tables against a freshly started service and compares the
// returned text, the result and the logged lines. A case writes its configuration section, starts
// the service and then clears the log, so that start-up lines do not mix with the lines under
// test. A failed lookup still hands back a text to show, which is why text and result are checked
// separately. The current culture and the throw switch are global state, and the tests that change
// them put them back at their end.
struct LookupCase {
  const char* name;
  const char* language;
  const char* key;
  bool debugInfo;
  const char* text;
  bool found;
  std::vector<std::string> warnings;
  std::vector<std::string> errors;
};

std::string CaseName(const LookupCase& c) { return c.name; }
// GoogleTest finds this overload by argument-dependent lookup and prints the case name in a
// failure instead of the bytes of the struct.
void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.name; }

// A miss returns false but still fills the text: with the key itself, or with diagnostics on with
// the reason followed by the key, as in "language is null / hello". A language that is not
// configured logs an error, one that is configured but unsupported logs a warning, and both also
// log the warning about a null language.
const LookupCase kLookupCases[] = {
    {"ByIdentifier", "English", "hello", false, "Hello", true, {}, {}},
    {"IdentifierIgnoresCase", "english", "hello", false, "Hello", true, {}, {}},
    {"OtherLanguage", "French", "hello", false, "Bonjour", true, {}, {}},
    {"EmptyKey", "English", "", false, "", false, {}, {}},
    {"EmptyKeyWithDiagnostics", "English", "", true, "key is empty", false, {}, {}},
    {"MissingKey",
     "English",
     "nope",
     false,
     "nope",
     false,
     {"Key 'nope' not found in localization data for 'English'"},
     {}},
    {"MissingKeyWithDiagnostics",
     "English",
     "nope",
     true,
     "key not found in lang English / nope",
     false,
     {"Key 'nope' not found in localization data for 'English'"},
     {}},
    {"NoCrossLanguageFallback",
     "French",
     "only_english",
     false,
     "only_english",
     false,
     {"Key 'only_english' not found in localization data for 'French'"},
     {}},
    {"UnsupportedLanguage",
     "German",
     "hello",
     false,
     "hello",
     false,
     {"Language `German` is in config, but is unsupported.", "Language passed to 'TryGetString' is null."},
     {}},
    {"UnsupportedLanguageWithDiagnostics",
     "German",
     "hello",
     true,
     "language is null / hello",
     false,
     {"Language `German` is in config, but is unsupported.", "Language passed to 'TryGetString' is null."},
     {}},
    {"UnknownLanguage",
     "Klingon",
     "hello",
     false,
     "hello",
     false,
     {"Language passed to 'TryGetString' is null."},
     {"There's no language with identifier: 'Klingon' in the Localization Config."}},
};

class LookupTable : public Testing::LocalizationTest, public testing::WithParamInterface<LookupCase> {};

TEST_P(LookupTable, AnswersTextResultAndLines) {
  const LookupCase& c = GetParam();
  // The diagnostic switch is a member of the configuration section, so it has to be written before
  // the service starts.
  SetSection(c.debugInfo ? R"("returnDebugInfoInLocalizedStrings": true)" : "");
  ASSERT_TRUE(Start());
  log_.Clear();
  std::string text;
  EXPECT_EQ(Service()->TryGetString(c.key, std::string_view(c.language), text), c.found);
  EXPECT_EQ(text, c.text);
  // The log is compared before GetString runs below, because lines from that second lookup would
  // otherwise be counted here.
  EXPECT_EQ(log_.Messages(Severity::Warning), c.warnings);
  EXPECT_EQ(log_.Messages(Severity::Error), c.errors);
  EXPECT_EQ(Service()->GetString(c.key, std::string_view(c.language)), c.text);
}

INSTANTIATE_TEST_SUITE_P(Localization, LookupTable, testing::ValuesIn(kLookupCases), Testing::NameOfCase{});

// Turkish casing turns "I" into a dotless "ı", so a culture-sensitive lower-casing of "Italian"
// would not give "italian" and the tree would be missed. The culture is set before the start so
// that loading runs under it as well.
TEST_F(LocalizationTest, TranslationTreesAreFoundUnderATurkishCurrentCulture) {
  const Utility::CultureInfo previous = Utility::CultureInfo::CurrentCulture();
  Utility::CultureInfo::SetCurrentCulture(*Utility::CultureInfo::FromName("tr-TR"));
  SetSection("");
  ASSERT_TRUE(Start());
  std::string text;
  EXPECT_TRUE(Service()->TryGetString("hello", std::string_view("Italian"), text));
  EXPECT_EQ(text, "Ciao");
  EXPECT_EQ(Service()->GetLanguage("ITALIAN"), Service()->GetLanguage("Italian"));
  Utility::CultureInfo::SetCurrentCulture(previous);
}

TEST_F(LocalizationTest, OfferedLanguagesLeaveOutTheUnsupportedInConfigurationOrder) {
  SetSection("");
  ASSERT_TRUE(Start());
  EXPECT_EQ(Service()->GetAllLanguageNames(), (std::vector<std::string>{"English", "French", "Hebrew", "Italian"}));
  EXPECT_EQ(Service()->GetLanguage("Japanese"), nullptr);
  EXPECT_EQ(Service()->GetAllStrings(Service()->GetLanguage("Hebrew")),
            (std::vector<std::string>{"\u05e9\u05dc\u05d5\u05dd"}));
  // A null language, which is what GetLanguage returns for Japanese above, yields an empty list.
  EXPECT_TRUE(Service()->GetAllStrings(nullptr).empty());
}

// A configured culture name such as en-GB is used as it is. A name that is no culture ends in the
// invariant culture, and so does an entry without a name whose identifier has no mapping, here
// Klingon.
TEST_F(LocalizationTest, CulturesComeFromTheNameOrTheIdentifierMap) {
  SetSection("", R"([{"name": "Japanese", "cultureInfoName": ""}, {"name": "Klingon"},
                     {"name": "French", "cultureInfoName": "not a culture!"}, {"name": "English", "cultureInfoName": "en-GB"}])");
  ASSERT_TRUE(Start());
  EXPECT_EQ(Service()->GetLanguage("Japanese")->CultureInfo().Name(), "ja-JP");
  EXPECT_TRUE(Service()->GetLanguage("Klingon")->CultureInfo().IsInvariant());
  EXPECT_TRUE(Service()->GetLanguage("French")->CultureInfo().IsInvariant());
  EXPECT_EQ(Service()->GetLanguage("English")->CultureInfo().Name(), "en-GB");
}

struct FormatCase {
  const char* name;
  const char* key;
  std::vector<std::string> values;
  const char* text;
  bool ok;
};

std::string CaseName(const FormatCase& c) { return c.name; }
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

// When formatting fails, the expected text is the translation with its placeholders untouched.
// "Width" pads "ab" on the left to five characters, and "EscapedBraces" prints its braces
// literally, so the value "3" does not appear. "IndexBeyondTheValues" asks for index 2 with one
// value given.
const FormatCase kFormatCases[] = {
    {"TwoPlaceholders", "count", {"3", "7"}, "3 of 7", true},
    {"EscapedBraces", "escaped", {"3"}, "{0}", true},
    {"Width", "padded", {"ab"}, "   ab", true},
    {"IndexBeyondTheValues", "third", {"a"}, "{2}", false},
    {"LoneOpeningBrace", "open", {}, "{", false},
    {"LoneClosingBrace", "close", {}, "}x", false},
};

class FormatTable : public Testing::LocalizationTest,
                    public testing::WithParamInterface<std::tuple<FormatCase, bool>> {};

TEST_P(FormatTable, FormatsOrLogsOneErrorNamingTheKeyAndNeverThrows) {
  const auto& [c, throwing] = GetParam();
  SetSection("");
  ASSERT_TRUE(Start());
  // Switched on after the start, so that only the format calls run with it; the last line resets
  // it for the tests that follow.
  Exceptions::SetThrowExceptions(throwing);
  log_.Clear();
  std::string text;
  bool ok = false;
  EXPECT_NO_THROW(ok = Service()->TryGetStringFormat(c.key, text, c.values));
  EXPECT_EQ(ok, c.ok);
  EXPECT_EQ(text, c.text);
  std::string plain;
  EXPECT_NO_THROW(plain = Service()->GetStringFormat(c.key, c.values));
  EXPECT_EQ(plain, c.text);
  const auto errors = log_.Messages(Severity::Error);
  // A failing case logs two errors because TryGetStringFormat and GetStringFormat each format once
  // and report once.
  ASSERT_EQ(errors.size(), c.ok ? 0u : 2u) << testing::PrintToString(errors);
  for (const auto& error : errors) EXPECT_NE(error.find("'" + std::string(c.key) + "'"), std::string::npos) << error;
  Exceptions::SetThrowExceptions(false);
}

INSTANTIATE_TEST_SUITE_P(Localization, FormatTable, testing::Combine(testing::ValuesIn(kFormatCases), testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<FormatCase, bool>>& info) {
                           // The suffix keeps test names unique, since Combine runs each case
                           // twice: "Width" becomes "WidthThrowing" and "WidthReporting".
                           return CaseName(std::get<0>(info.param)) +
                                  (std::get<1>(info.param) ? "Throwing" : "Reporting");
                         });

}  // namespace
}  // namespace Halvorn
