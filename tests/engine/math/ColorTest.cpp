/*
 * Checks colour conversion between RGB and HSV against a table in both directions, then blending
 * with and without clamping.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Color.h"

namespace {

using Engine::Color;

// Hue is measured in whole turns from 0 to 1, so green, a third of the way round, is 1/3.
struct HsvCase {
  const char* name;
  Color rgb;
  float h, s, v;
};

TEST(Colors, HsvConversionBothWays) {
  const HsvCase cases[] = {
      {"red", {1, 0, 0, 1}, 0, 1, 1},
      {"green", {0, 1, 0, 1}, 1.0f / 3, 1, 1},
      {"blue", {0, 0, 1, 1}, 2.0f / 3, 1, 1},
      {"magenta", {1, 0, 1, 1}, 5.0f / 6, 1, 1},
      {"grey", {0.5f, 0.5f, 0.5f, 1}, 0, 0, 0.5f},
      {"black", {0, 0, 0, 1}, 0, 0, 0},
      {"paleOrange", {1, 0.75f, 0.5f, 1}, 1.0f / 12, 0.5f, 1},
  };
  for (const HsvCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Start outside the valid range, so an output left unwritten fails the check.
    float h = -1, s = -1, v = -1;
    Color::RGBToHSV(c.rgb, h, s, v);
    EXPECT_NEAR(h, c.h, 1e-5f);
    EXPECT_NEAR(s, c.s, 1e-5f);
    EXPECT_NEAR(v, c.v, 1e-5f);
    // Converts the table's values instead of the results above, so an error in one direction
    // cannot hide one in the other.
    const Color back = Color::HSVToRGB(c.h, c.s, c.v);
    EXPECT_NEAR(back.r, c.rgb.r, 1e-5f);
    EXPECT_NEAR(back.g, c.rgb.g, 1e-5f);
    EXPECT_NEAR(back.b, c.rgb.b, 1e-5f);
  }
  // Hue wraps; out-of-range saturation and value clamp; a non-finite hue reads as red.
  const Color wrapped = Color::HSVToRGB(1.0f + 1.0f / 3, 1, 1);
  EXPECT_NEAR(wrapped.r, 0, 1e-5f);
  EXPECT_NEAR(wrapped.g, 1, 1e-5f);
  EXPECT_NEAR(wrapped.b, 0, 1e-5f);
  EXPECT_EQ(Color::HSVToRGB(0, 2, 5), (Color{1, 0, 0, 1}));
  EXPECT_EQ(Color::HSVToRGB(NAN, 1, 1), (Color{1, 0, 0, 1}));
}

TEST(Colors, LerpClampsUnlessAskedNotTo) {
  const Color a{0, 0, 0, 0}, b{1, 0.5f, 0.25f, 1};
  EXPECT_EQ(Color::Lerp(a, b, 0.5f), (Color{0.5f, 0.25f, 0.125f, 0.5f}));
  EXPECT_EQ(Color::Lerp(a, b, 3), b);
  // At 2 the result runs past b, to twice its values.
  EXPECT_EQ(Color::LerpUnclamped(a, b, 2), (Color{2, 1, 0.5f, 2}));
}

}  // namespace
