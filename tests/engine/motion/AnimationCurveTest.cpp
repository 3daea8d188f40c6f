// Keyframe curves: Hermite between keys, steps, wrapping beyond the keys, degenerate curves, key
// access. Gradients: blend and fixed.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/motion/AnimationCurve.h"
#include "engine/motion/Gradient.h"

namespace {

using Engine::AnimationCurve;
using Engine::Keyframe;
using Engine::WrapMode;

// Checks curve and gradient results against figures worked out by hand, so a change in the maths
// shows up as a wrong number. Each test builds its own curves or gradients, and this constant is
// all they share. The keys in braces read time, value, in-tangent, out-tangent. Most curves are
// sampled directly through Evaluate; the piece test instead compares two routes to the same value,
// a piece from PieceAt and Evaluate itself. Key edits are checked by their returned index and by
// what the curve holds afterwards.
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(AnimationCurves, InterpolateByHermiteWithTangentsScaledByTheInterval) {
  // Flat ends: the smooth step 3s^2 - 2s^3.
  AnimationCurve flat({{0, 0, 0, 0}, {1, 1, 0, 0}});
  // 3 * 0.0625 - 2 * 0.015625 = 0.1875 - 0.03125 = 0.15625.
  EXPECT_NEAR(flat.Evaluate(0.25f), 0.15625f, 1e-6f);
  EXPECT_NEAR(flat.Evaluate(0.5f), 0.5f, 1e-6f);
  // Over an interval of 2 s the leaving slope 2 weighs as 4: at the middle 0.125 * 4 + 0.5 * 1.
  AnimationCurve sloped({{0, 0, 0, 2}, {2, 1, 0, 0}});
  EXPECT_NEAR(sloped.Evaluate(1), 1.0f, 1e-6f);
  // Matching slopes give a straight line.
  AnimationCurve line = AnimationCurve::Linear(1, 10, 3, 20);
  // The slope is (20 - 10) / (3 - 1) = 5, so half a second after the first key the line has risen
  // from 10 to 12.5.
  EXPECT_NEAR(line.Evaluate(1.5f), 12.5f, 1e-5f);
  EXPECT_NEAR(line.Evaluate(3), 20.0f, 1e-6f);
}

TEST(AnimationCurves, StepWhereATangentIsInfinite) {
  // An infinite slope cannot go through the Hermite sum, so it marks a step: the earlier key's
  // value holds until the next key's time, and exactly at that time the next key takes over.
  AnimationCurve leaving({{0, 1, 0, kInf}, {1, 5, 0, 0}});
  EXPECT_EQ(leaving.Evaluate(0.99f), 1);
  EXPECT_EQ(leaving.Evaluate(1), 5);
  // The arriving side alone is enough to make the interval a step, and the sign of the infinity
  // does not matter.
  AnimationCurve arriving({{0, 1, 0, 0}, {1, 5, -kInf, 0}});
  EXPECT_EQ(arriving.Evaluate(0.5f), 1);
}

TEST(AnimationCurves, ClampBeyondTheKeysByDefault) {
  AnimationCurve curve({{1, 2, 0, 0}, {3, 8, 0, 0}});
  EXPECT_EQ(curve.Evaluate(-100), 2);
  EXPECT_EQ(curve.Evaluate(1e6f), 8);
}

// A piece handed out for one time stands for the curve over its whole interval: an animator keeps
// it across frames.
TEST(AnimationCurves, APieceAgreesWithTheCurveWhereverItHolds) {
  AnimationCurve smooth({{0, 1, 0, 3}, {1, 2, -1, 0.5f}, {2.5f, -1, 0, 0}, {3, 4, 2, 2}});
  AnimationCurve stepped({{0, 1, 0, kInf}, {1, 5, 0, 0}, {2, 0, 0, 0}});
  // The keys span 0 to 2, and both ends wrap. Outside that span a piece may decline to hold, and
  // the caller then has to use Evaluate.
  AnimationCurve looped = AnimationCurve::Linear(0, 0, 2, 1);
  looped.SetPreWrapMode(WrapMode::PingPong);
  looped.SetPostWrapMode(WrapMode::Loop);
  const AnimationCurve one({{1, 7, 0, 0}});
  const AnimationCurve none;
  struct Case {
    const char* name;
    const AnimationCurve& curve;
    bool holdsEverywhere;  // clamped at both ends: no time falls back to Evaluate
  };
  const Case cases[] = {{"Smooth", smooth, true},
                        {"Stepped", stepped, true},
                        {"Wrapped", looped, false},
                        {"OneKey", one, true},
                        {"NoKeys", none, true}};
  for (const Case& c : cases) {
    // Times run from -3 to 6, well past the keys on both sides of every curve here, so the clamped
    // and wrapped stretches are covered as well as the intervals.
    for (int i = -60; i <= 120; ++i) {
      const float time = 0.05f * static_cast<float>(i);
      const AnimationCurve::Piece piece = c.curve.PieceAt(time);
      // A piece that does not hold even at the time it was asked for is allowed only for the
      // wrapped curve, and only outside its keys: before 0, or from 2 on.
      if (!piece.Holds(time)) {
        EXPECT_FALSE(c.holdsEverywhere) << c.name << " at " << time;
        EXPECT_TRUE(time < 0 || time >= 2) << c.name << " at " << time;
        continue;
      }
      // Here and a little further on, while the piece still holds.
      for (const float at : {time, time + 0.02f}) {
        // The later time may lie beyond the piece's interval, where its answer means nothing, so
        // Holds is asked again before At.
        if (!piece.Holds(at)) continue;
        EXPECT_NEAR(piece.At(at), c.curve.Evaluate(at), 1e-5f) << c.name << " at " << at;
      }
    }
  }
  // A piece asked for with a time that is not a number must not claim an ordinary time; otherwise
  // an animator that kept it would go on using it once its clock was a number again.
  EXPECT_FALSE(smooth.PieceAt(std::nanf("")).Holds(0));
}

TEST(AnimationCurves, LoopAndPingPongBeyondTheKeys) {
  AnimationCurve curve = AnimationCurve::Linear(0, 0, 2, 1);
  curve.SetPostWrapMode(WrapMode::Loop);
  curve.SetPreWrapMode(WrapMode::Loop);
  // The span is 2 and the slope 0.5. Looping takes 2.5 back to 0.5, which gives 0.25, and takes
  // -0.5 up to 1.5, which gives 0.75.
  EXPECT_NEAR(curve.Evaluate(2.5f), 0.25f, 1e-6f);
  EXPECT_NEAR(curve.Evaluate(-0.5f), 0.75f, 1e-6f);
  curve.SetPostWrapMode(WrapMode::PingPong);
  curve.SetPreWrapMode(WrapMode::PingPong);
  // Every second pass runs backwards: 2.5 is mirrored to 1.5, giving 0.75, while 4.5 lies in a
  // forward pass again at 0.5, giving 0.25. Before the keys, -0.5 is mirrored to 0.5.
  EXPECT_NEAR(curve.Evaluate(2.5f), 0.75f, 1e-6f);
  EXPECT_NEAR(curve.Evaluate(4.5f), 0.25f, 1e-6f);
  EXPECT_NEAR(curve.Evaluate(-0.5f), 0.25f, 1e-6f);
}

TEST(AnimationCurves, WithoutKeysGiveZeroAndWithOneKeyItsValue) {
  EXPECT_EQ(AnimationCurve().Evaluate(3), 0);
  AnimationCurve one({{2, 7, 1, 1}});
  // One key spans no time, so there is no length to loop over; the key's value must come back
  // whatever the wrap mode.
  one.SetPostWrapMode(WrapMode::Loop);
  EXPECT_EQ(one.Evaluate(-5), 7);
  EXPECT_EQ(one.Evaluate(50), 7);
  EXPECT_EQ(AnimationCurve::Linear(0, 0, 1, 1).Evaluate(std::nanf("")), 0);
}

TEST(AnimationCurves, KeepKeysSortedThroughEdits) {
  AnimationCurve curve({{2, 20, 0, 0}, {0, 0, 0, 0}, {2, 99, 0, 0}});
  ASSERT_EQ(curve.Length(), 2u);
  EXPECT_EQ(curve[1].value, 20);  // the first of two keys at one time stays
  // AddKey returns the index at which the key landed, or -1 when another key already has that
  // time.
  EXPECT_EQ(curve.AddKey({1, 10, 0, 0}), 1);
  EXPECT_EQ(curve.AddKey({1, 11, 0, 0}), -1);
  // Moving a key can change its index: times 0, 1, 2 become 1, 2, 3, and the moved key is now the
  // last.
  EXPECT_EQ(curve.MoveKey(0, {3, 30, 0, 0}), 2);
  EXPECT_EQ(curve[0].time, 1);
  // Time 2 is taken, so the move is refused and the key is kept: the removal below still goes from
  // three keys to two.
  EXPECT_EQ(curve.MoveKey(0, {2, 0, 0, 0}), -1);
  curve.RemoveKey(0);
  EXPECT_EQ(curve.Length(), 2u);
  EXPECT_EQ(curve.Keys().back().value, 30);
}

TEST(AnimationCurves, SmoothTangentsFollowTheNeighbours) {
  AnimationCurve curve({{0, 0, 0, 0}, {1, 5, 0, 0}, {2, 2, 0, 0}});
  curve.SmoothTangents(1);
  EXPECT_FLOAT_EQ(curve[1].inTangent, 1);  // (2 - 0) / (2 - 0)
  EXPECT_FLOAT_EQ(curve[1].outTangent, 1);
  // An end key has one neighbour, so its slope is that of the only interval: (5 - 0) / (1 - 0) =
  // 5.
  curve.SmoothTangents(0);
  EXPECT_FLOAT_EQ(curve[0].outTangent, 5);
}

TEST(Gradients, BlendBetweenKeysAndHoldBeyondThem) {
  // Colour and alpha have separate keys. The alpha inside the colour keys is 1 throughout, yet the
  // result's alpha follows the second list, 0.75 at a quarter of the way and 0 past the end.
  Engine::Gradient gradient({{{1, 0, 0, 1}, 0}, {{0, 0, 1, 1}, 1}}, {{1, 0}, {0, 1}});
  const Engine::Color mid = gradient.Evaluate(0.25f);
  EXPECT_NEAR(mid.r, 0.75f, 1e-6f);
  EXPECT_NEAR(mid.b, 0.25f, 1e-6f);
  EXPECT_NEAR(mid.a, 0.75f, 1e-6f);
  EXPECT_EQ(gradient.Evaluate(-1), (Engine::Color{1, 0, 0, 1}));
  EXPECT_EQ(gradient.Evaluate(2), (Engine::Color{0, 0, 1, 0}));
}

TEST(Gradients, FixedTakesTheFirstKeyAtOrAfterTheTime) {
  // The keys are given in reverse order, so this also needs them sorted: unsorted, the key at 1
  // would be found first for every time below. Without alpha keys the alpha is 1.
  Engine::Gradient gradient({{{0, 1, 1, 1}, 1}, {{1, 0, 0, 1}, 0.5f}}, {}, Engine::GradientMode::Fixed);
  EXPECT_EQ(gradient.Evaluate(0.2f), (Engine::Color{1, 0, 0, 1}));
  EXPECT_EQ(gradient.Evaluate(0.5f), (Engine::Color{1, 0, 0, 1}));
  EXPECT_EQ(gradient.Evaluate(0.51f), (Engine::Color{0, 1, 1, 1}));
  EXPECT_EQ(Engine::Gradient().Evaluate(0.3f), (Engine::Color{1, 1, 1, 1}));
}

}  // namespace
