#include <gtest/gtest.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Utf8.h"
#include "engine/text/Bidi.h"
#include "tests/support/CaseNames.h"

namespace {

using Engine::Bidi;

const std::string kFixtures = HALVORN_SOURCE_DIR "/tests/engine/text/fixtures/";

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream buffer;
  buffer << file.rdbuf();
  return buffer.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// The fixture holds what the fribidi program printed for the logical lines (--nopad --nobreak):
// an Arabic word, Arabic with digits and Latin, Hebrew with brackets, mixed-direction lines, and
// two lines of which the second starts with a right-to-left mark.
TEST(BidiTest, LogicalToVisualMatchesTheFribidiProgramLineByLine) {
  const std::string logical = ReadFile(kFixtures + "bidi-logical.txt");
  const auto expected = Lines(ReadFile(kFixtures + "bidi-visual-fribidi.txt"));
  const auto logicalLines = Lines(logical);
  const auto visual = Lines(Bidi::LogicalToVisual(logical));
  ASSERT_EQ(expected.size(), logicalLines.size());
  ASSERT_EQ(visual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(visual[i], expected[i]) << "line " << i + 1 << ": " << logicalLines[i];
  }
}

// Keeps the fixture honest where the program is installed; the test above runs without it.
TEST(BidiTest, FixtureIsWhatTheFribidiProgramPrints) {
  if (!std::filesystem::exists("/usr/bin/fribidi")) GTEST_SKIP() << "the fribidi program is not installed";
  const std::string command = "/usr/bin/fribidi --nopad --nobreak '" + kFixtures + "bidi-logical.txt'";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[4096];
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  ASSERT_EQ(pclose(pipe), 0);
  EXPECT_EQ(output, ReadFile(kFixtures + "bidi-visual-fribidi.txt"));
}

struct LineCase {
  const char* name;
  std::string logical;
  std::string visual;
};

std::string CaseName(const LineCase& c) { return c.name; }
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class BidiLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(BidiLineTest, ConvertsToVisualOrder) { EXPECT_EQ(Bidi::LogicalToVisual(GetParam().logical), GetParam().visual); }

INSTANTIATE_TEST_SUITE_P(
    Cases, BidiLineTest,
    ::testing::Values(LineCase{"Empty", "", ""}, LineCase{"LatinUnchanged", "Hello, world", "Hello, world"},
                      LineCase{"TrailingLineFeedKept", "abc\n", "abc\n"},
                      LineCase{"CarriageReturnStaysAtItsLineEnd", "\xD7\x90\xD7\x91\r\nx", "\xD7\x91\xD7\x90\r\nx"},
                      // Hebrew alef bet reversed; the bracket mirrors as the run turns round.
                      LineCase{"HebrewWithBracketMirrored", "\xD7\x90(\xD7\x91", "\xD7\x91)\xD7\x90"},
                      // Invalid bytes come out as U+FFFD, a neutral, so the line stays as it was.
                      LineCase{"InvalidUtf8Replaced",
                               "a\xFF"
                               "b",
                               "a\xEF\xBF\xBD"
                               "b"}),
    Halvorn::Testing::NameOfCase{});

// The conformance table of the Unicode character database: each line gives code points, the
// paragraph direction, the resolved levels and the visual order of the characters that remain.
TEST(BidiTest, UnicodeConformanceTableVisualOrder) {
  const std::string path = "/usr/share/unicode/BidiCharacterTest.txt";
  std::ifstream file(path);
  ASSERT_TRUE(file) << path << " is missing: install the Debian package unicode-data";
  int total = 0, matched = 0, plainTotal = 0, plainMatched = 0;
  std::vector<std::string> plainFailures;
  for (std::string line; std::getline(file, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    std::stringstream stream(line);
    for (std::string field; std::getline(stream, field, ';');) fields.push_back(field);
    if (fields.size() < 5) continue;
    std::u32string paragraph;
    bool explicitControls = false;
    std::stringstream codes(fields[0]);
    for (std::string code; codes >> code;) {
      unsigned value = 0;
      std::from_chars(code.data(), code.data() + code.size(), value, 16);
      paragraph.push_back(static_cast<char32_t>(value));
      if ((value >= 0x202A && value <= 0x202E) || (value >= 0x2066 && value <= 0x2069)) explicitControls = true;
    }
    const int directionField = std::stoi(fields[1]);
    const auto direction = directionField == 0   ? Bidi::ParagraphDirection::LeftToRight
                           : directionField == 1 ? Bidi::ParagraphDirection::RightToLeft
                                                 : Bidi::ParagraphDirection::Auto;
    std::vector<int> expected;
    std::stringstream order(fields[4]);
    for (int index; order >> index;) expected.push_back(index);
    const bool ok = Bidi::VisualOrder(paragraph, direction) == expected;
    ++total;
    matched += ok;
    if (!explicitControls) {
      ++plainTotal;
      plainMatched += ok;
      if (!ok && plainFailures.size() < 5) plainFailures.push_back(line);
    }
  }
  ASSERT_GT(total, 0);
  const double share = 100.0 * matched / total;
  std::cout << "BidiCharacterTest: " << matched << " of " << total << " lines in the expected order (" << share
            << "%); without explicit embedding controls " << plainMatched << " of " << plainTotal << "\n";
  ::testing::Test::RecordProperty("BidiCharacterTestMatchedPercent", std::to_string(share));
  EXPECT_EQ(plainMatched, plainTotal) << "first failures:\n" << (plainFailures.empty() ? "" : plainFailures[0]);
}

}  // namespace
