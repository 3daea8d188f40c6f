/*
 * Checks that seeded sequences repeat and that random values respect their limits. The generator
 * is shared static state, so each test seeds it first.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/math/Random.h"

namespace {

using Engine::Random;

// Mixes floats, an integer and a sphere point, so the comparison covers several kinds of draw.
std::vector<float> Draw(std::uint64_t seed) {
  Random::InitState(seed);
  std::vector<float> values;
  for (int i = 0; i < 50; ++i) values.push_back(Random::Value());
  values.push_back(static_cast<float>(Random::Range(0, 1000)));
  values.push_back(Random::InsideUnitSphere().x);
  return values;
}

TEST(RandomNumbers, ASeedRepeatsItsSequenceAndAnotherSeedDoesNot) {
  EXPECT_EQ(Draw(7), Draw(7));
  EXPECT_NE(Draw(7), Draw(8));
}

TEST(RandomNumbers, RangesKeepTheirBounds) {
  Random::InitState(1);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    const int n = Random::Range(-2, 3);
    EXPECT_GE(n, -2);
    EXPECT_LT(n, 3);
    seen.insert(n);
    // Bounds given in reverse order are accepted for floats; the integer version returns its first
    // argument instead, as checked below.
    const float f = Random::Range(5.0f, 2.0f);
    EXPECT_GE(f, 2.0f);
    EXPECT_LE(f, 5.0f);
    EXPECT_LE(Random::InsideUnitSphere().SqrMagnitude(), 1.0f);
    EXPECT_NEAR(Random::OnUnitSphere().Magnitude(), 1.0f, 1e-5f);
    EXPECT_LE(Random::InsideUnitCircle().SqrMagnitude(), 1.0f);
  }
  EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2}));
  EXPECT_EQ(Random::Range(4, 4), 4);
  EXPECT_EQ(Random::Range(4, -4), 4);
  // The width of this range, 4294967295, does not fit in an int.
  const int wide = Random::Range(INT32_MIN, INT32_MAX);
  EXPECT_LT(wide, INT32_MAX);
}

}  // namespace
