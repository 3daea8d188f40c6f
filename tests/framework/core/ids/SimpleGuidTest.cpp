/*
 * Covers two sources of identifiers: a counter that steps a string through digits, upper-case and
 * lower-case letters, and a generator of random ones. The counter carries from right to left.
 */
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

#include "framework/core/ids/SimpleGuid.h"

namespace {

using Halvorn::Utility::SimpleGuid;

// In "Az" the z wraps to 0 and A becomes B. When all places wrap, the result grows by one zero:
// "zz" gives "000", not "100". A character outside the alphabet becomes 0 and ends the carry, so
// "a-z" gives "a00".
TEST(SimpleGuid, NextGuidCountsInBaseSixtyTwo) {
  struct Case {
    const char* previous;
    const char* next;
  };
  const Case cases[] = {
      {"", "0"},     {"0", "1"},  {"9", "A"},     {"Z", "a"},     {"Az", "B0"},
      {"zz", "000"}, {"z", "00"}, {"0zz", "100"}, {"a-z", "a00"}, {"-", "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(SimpleGuid::NextGuid(c.previous), c.next) << c.previous;
}

// The bound applies to the length of the result; 0 means no bound.
TEST(SimpleGuid, BoundedCountingFailsOnlyPastTheBound) {
  EXPECT_THROW(SimpleGuid::NextGuid("zz", 2), std::length_error);
  EXPECT_THROW(SimpleGuid::NextGuid("zzz", 2), std::length_error);
  EXPECT_EQ(SimpleGuid::NextGuid("zz", 3), "000");
  EXPECT_EQ(SimpleGuid::NextGuid("zz", 0), "000");
  EXPECT_EQ(SimpleGuid::NextGuid("Az", 2), "B0");
}

TEST(SimpleGuid, NextGuidOfLengthStartsOverWhenTooShort) {
  EXPECT_EQ(SimpleGuid::NextGuidOfLength("abc", 5), "00000");
  EXPECT_EQ(SimpleGuid::NextGuidOfLength("", 3), "000");
  EXPECT_EQ(SimpleGuid::NextGuidOfLength("00009", 5), "0000A");
  EXPECT_THROW(SimpleGuid::NextGuidOfLength("zzzzz", 5), std::length_error);
  EXPECT_EQ(SimpleGuid::FirstGuid(4), "0000");
}

TEST(SimpleGuid, NewGuidsUseTheAlphabetAndDoNotRepeat) {
  // Made back to back, as a generator re-seeded from the clock on each call would repeat them.
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    const std::string id = SimpleGuid::NewGuid(12);
    ASSERT_EQ(id.size(), 12u);
    EXPECT_EQ(id.find_first_not_of(SimpleGuid::Chars), std::string::npos) << id;
    seen.insert(id);
  }
  EXPECT_EQ(seen.size(), 200u);
  EXPECT_EQ(SimpleGuid::NewGuid(0), "");
}

}  // namespace
