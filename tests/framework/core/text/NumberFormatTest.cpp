/*
 * Checks that FormatNumber writes the fewest digits that still identify a double or float, and
 * that std::from_chars recovers exactly the same value from that text.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "framework/core/text/NumberFormat.h"

using Halvorn::FormatNumber;

// The rows sit on both sides of each switch to exponent form: 0.0001 stays plain but 1e-5 becomes
// 1E-05, and 1e14 stays plain but 1e15 becomes 1E+15. Exponents carry a sign and at least two
// digits.
TEST(NumberFormat, WritesShortestDigitsInGeneralForm) {
  struct Case {
    double value;
    const char* text;
  } doubles[] = {
      {0.0, "0"},
      {-0.0, "-0"},
      {1.0, "1"},
      {0.1, "0.1"},
      {1e-7, "1E-07"},
      {0.0001, "0.0001"},
      {1e-5, "1E-05"},
      {123.456, "123.456"},
      {1e14, "100000000000000"},
      {1e15, "1E+15"},
      {1.5e300, "1.5E+300"},
      {0.30000000000000004, "0.30000000000000004"},
      {-2.5, "-2.5"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
      {std::numeric_limits<double>::infinity(), "Infinity"},
      {-std::numeric_limits<double>::infinity(), "-Infinity"},
  };
  for (const Case& c : doubles) EXPECT_EQ(FormatNumber(c.value), c.text) << c.text;

  // Floats switch earlier than doubles: 1234567 is still plain, 1e7 is not.
  struct FloatCase {
    float value;
    const char* text;
  } floats[] = {
      {0.1f, "0.1"}, {1e-7f, "1E-07"}, {1234567.0f, "1234567"}, {1e7f, "1E+07"}, {3.4028235e38f, "3.4028235E+38"}};
  for (const FloatCase& c : floats) EXPECT_EQ(FormatNumber(c.value), c.text) << c.text;
}

TEST(NumberFormat, TextReadsBackToTheSameValue) {
  // Exact equality is intended; the list includes the smallest and largest positive doubles.
  for (double value : {0.1, 1.0 / 3.0, 2.0 / 3.0 * 1e-9, 6.02214076e23, 5e-324, 1.7976931348623157e308}) {
    const std::string text = FormatNumber(value);
    double back = 0;
    std::from_chars(text.data(), text.data() + text.size(), back);
    EXPECT_EQ(back, value) << text;
  }
  for (float value : {0.1f, 1.0f / 3.0f, 1e-45f, 16777217.0f}) {
    const std::string text = FormatNumber(value);
    float back = 0;
    std::from_chars(text.data(), text.data() + text.size(), back);
    EXPECT_EQ(back, value) << text;
  }
}
