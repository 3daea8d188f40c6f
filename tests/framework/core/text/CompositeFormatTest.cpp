/*
 * Runs CompositeFormat::Format over two tables, one of format strings that must produce a given
 * text and one of malformed strings that must produce a given error. Each row becomes a test of
 * its own: gtest passes it to the test body through GetParam, and its name labels the test. Format
 * returns text and error in one result, so a bad format string is reported by value and not by an
 * exception. New behaviour is covered by adding a row, while the test bodies stay as they are.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "framework/core/text/CompositeFormat.h"
#include "tests/support/CaseNames.h"

namespace Halvorn {
namespace {

// Has nothing but a ToString method, which is enough for it to be passed as an argument.
struct Named {
  std::string ToString() const { return "named"; }
};

// The name becomes part of the gtest name, so it must be unique within its table and consist of
// letters, digits or underscores.
struct FormatCase {
  const char* name;
  const char* format;
  std::vector<FormatArgument> args;
  const char* expected;
};

std::string CaseName(const FormatCase& c) { return c.name; }
// Found by gtest when it prints a parameter; without it a failing case would be shown as raw
// bytes.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

class CompositeFormatCases : public testing::TestWithParam<FormatCase> {};

TEST_P(CompositeFormatCases, FormatsAsExpected) {
  const FormatCase& c = GetParam();
  const FormatResult result = CompositeFormat::Format(c.format, c.args);
  // Streams the error so that a case which unexpectedly fails says why.
  EXPECT_TRUE(result.Ok()) << result.error;
  EXPECT_EQ(result.text, c.expected);
}

const Named kNamed;

// In "{{{0}}} }}" the outer pairs each give one literal brace around the 7. A positive alignment
// pads on the left and a negative one on the right: "ab" in 5 becomes three spaces and "ab". D3
// counts digits without the sign, so -5 gives "-005". Hex follows the argument's type: -1 has
// eight digits as an int and two as an 8-bit value. In "{0 , 4 :D2}" the 5 first becomes "05" and
// is then padded to four characters.
INSTANTIATE_TEST_SUITE_P(
    Placeholders, CompositeFormatCases,
    testing::Values(
        FormatCase{"NumberedPlaceholders",
                   "{0} {1} for type {2}",
                   {"Service", "Start", "Store"},
                   "Service Start for type Store"},
        FormatCase{"PlaceholderRepeatedOutOfOrder", "{1}{0}{1}", {1, "-"}, "-1-"},
        FormatCase{"DoubledBracesAreLiteral", "{{{0}}} }}", {7}, "{7} }"},
        FormatCase{"AlignedRightAndLeft", "[{0,5}|{1,-5}]", {"ab", "cd"}, "[   ab|cd   ]"},
        FormatCase{"AlignmentNarrowerThanTheTextKeepsIt", "[{0,3}]", {"long"}, "[long]"},
        FormatCase{"DecimalFormat", "{0:D}%", {42}, "42%"},
        FormatCase{"TextThenDecimal", "{0} {1:D}", {"level", 3}, "level 3"},
        FormatCase{"DecimalPadsANegativeNumberToItsWidth", "{0:D3}", {-5}, "-005"},
        FormatCase{"HexPaddedToFourDigits", "\\u{0:x4}", {31}, "\\u001f"},
        FormatCase{"UpperCaseHex", "{0:X}", {255}, "FF"},
        FormatCase{"HexOfANegativeIntIsItsTwosComplement", "{0:x}", {-1}, "ffffffff"},
        FormatCase{"HexOfANegativeByteKeepsItsWidth", "{0:x}", {std::int8_t{-1}}, "ff"},
        FormatCase{"LargestUnsigned64", "{0}", {std::numeric_limits<std::uint64_t>::max()}, "18446744073709551615"},
        FormatCase{"SmallestSigned64", "{0}", {std::numeric_limits<std::int64_t>::min()}, "-9223372036854775808"},
        FormatCase{"GroupedThousands", "{0:N0}", {1234567}, "1,234,567"},
        FormatCase{"GroupedThousandsRoundedToOneDecimal", "{0:N1}", {-1234.56}, "-1,234.6"},
        FormatCase{"FixedPointTwoDecimals", "{0:F2}", {2.5}, "2.50"},
        FormatCase{"FixedPointOnAnInteger", "{0:F}", {3}, "3.00"},
        FormatCase{"ShortestDoubleAndFloat", "{0} {1}", {0.1, 0.1f}, "0.1 0.1"},
        FormatCase{"LargeDoubleInExponentForm", "{0}", {1e21}, "1E+21"},
        FormatCase{"Booleans", "{0} {1}", {true, false}, "True False"},
        FormatCase{"NullIsEmpty", "[{0}]", {nullptr}, "[]"},
        FormatCase{"CharAndNullText", "{0}{1}", {'c', static_cast<const char*>(nullptr)}, "c"},
        FormatCase{"TextIgnoresTheFormatSpecifier", "{0:x}", {"text ignores formats"}, "text ignores formats"},
        FormatCase{"ObjectWithToString", "{0}", {kNamed}, "named"}, FormatCase{"NoPlaceholders", "plain", {}, "plain"},
        FormatCase{"SpacesAroundAlignmentAndFormat", "{0 , 4 :D2}", {5}, "  05"}),
    Testing::NameOfCase{});

struct MalformedCase {
  const char* name;
  const char* format;
  std::vector<FormatArgument> args;
  const char* error;
};

std::string CaseName(const MalformedCase& c) { return c.name; }
void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.name; }

class CompositeFormatErrors : public testing::TestWithParam<MalformedCase> {};

// Compares only the error; what the text holds after a failure is not fixed here.
TEST_P(CompositeFormatErrors, ReportsTheFaultInsteadOfThrowing) {
  const MalformedCase& c = GetParam();
  const FormatResult result = CompositeFormat::Format(c.format, c.args);
  EXPECT_EQ(result.error, c.error);
}

// Three kinds of fault are told apart: a string that cannot be parsed, an index with no argument
// behind it, and a specifier that does not fit the value.
constexpr const char* kBadFormat = "Input string was not in a correct format.";
constexpr const char* kBadIndex =
    "Index (zero based) must be greater than or equal to zero and less than the size of the argument list.";
constexpr const char* kBadSpecifier = "Format specifier was invalid.";

// "{1}" with one argument is well formed but only index 0 exists, so it gets the index error.
// "{-1}" fails earlier, as a minus sign cannot begin an index, and gets the format error. D is for
// whole numbers, so 1.5 is refused, and a precision of 999 counts as a bad specifier even for an
// integer.
INSTANTIATE_TEST_SUITE_P(Malformed, CompositeFormatErrors,
                         testing::Values(MalformedCase{"UnclosedBrace", "{0", {1}, kBadFormat},
                                         MalformedCase{"LoneClosingBrace", "a } b", {}, kBadFormat},
                                         MalformedCase{"IndexNotANumber", "{x}", {1}, kBadFormat},
                                         MalformedCase{"EmptyPlaceholder", "{}", {1}, kBadFormat},
                                         MalformedCase{"NegativeIndex", "{-1}", {1}, kBadFormat},
                                         MalformedCase{"IndexPastTheArguments", "{1}", {1}, kBadIndex},
                                         MalformedCase{"IndexWithoutArguments", "{0}", {}, kBadIndex},
                                         MalformedCase{"AlignmentTooWide", "{0,99999999}", {1}, kBadFormat},
                                         MalformedCase{"UnknownSpecifier", "{0:Q}", {1}, kBadSpecifier},
                                         MalformedCase{"DecimalSpecifierOnADouble", "{0:D}", {1.5}, kBadSpecifier},
                                         MalformedCase{"PrecisionTooLarge", "{0:D999}", {1}, kBadSpecifier}),
                         Testing::NameOfCase{});

}  // namespace
}  // namespace Halvorn
