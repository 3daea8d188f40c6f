// Each ease against its formula at the quarter points; Flash legs; a curve as an ease.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "engine/motion/AnimationCurve.h"
#include "engine/motion/Ease.h"
#include "tests/support/CaseNames.h"

namespace {

using Engine::Ease;

// Compares the ease functions with tabulated values, one parameterised test per row, and checks
// separately what a table of quarter points cannot show: clamping, the number of flash legs, the
// back overshoot and curves used as eases. A row carries its name, the ease and five expected
// results, and the test walks its sample times and the row's results by the same index, so the two
// must stay in the same order.
struct EaseCase {
  std::string name;
  Ease ease;
  std::array<float, 5> at;  // t = 0, 0.25, 0.5, 0.75, 1
};

std::string CaseName(const EaseCase& c) { return c.name; }
// GoogleTest finds this overload through the argument's type and prints the name in failure
// messages instead of the raw bytes of the struct.
void PrintTo(const EaseCase& c, std::ostream* os) { *os << c.name; }

class EaseFormulas : public testing::TestWithParam<EaseCase> {};

// For example, OutQuad at 0.25 is 1 - 0.75 * 0.75 = 0.4375. The Unset row holds the same figures
// as OutQuad, so an ease left unset must behave like it. The ends are checked too: the bare power
// 2^(10(t - 1)) gives about 0.00098 at 0, far outside the tolerance, so InExpo has to return 0
// there.
TEST_P(EaseFormulas, MatchTheFormulaAtTheQuarterPoints) {
  const EaseCase& c = GetParam();
  // Quarters are exact in binary floating point, so the inputs add no rounding error of their own.
  const float ts[] = {0, 0.25f, 0.5f, 0.75f, 1};
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(Engine::Evaluate(c.ease, ts[i]), c.at[static_cast<std::size_t>(i)], 2e-6f) << "t = " << ts[i];
  }
}

// Figures worked out apart from the library, from the textbook forms (elastic with amplitude 1,
// period 0.3, or 0.45 in-out; back with overshoot 1.70158).
INSTANTIATE_TEST_SUITE_P(
    Eases, EaseFormulas,
    testing::Values(EaseCase{"Unset", Ease::Unset, {0, 0.4375f, 0.75f, 0.9375f, 1}},
                    EaseCase{"Linear", Ease::Linear, {0, 0.25f, 0.5f, 0.75f, 1}},
                    EaseCase{"InSine", Ease::InSine, {0, 0.07612047f, 0.2928932f, 0.6173166f, 1}},
                    EaseCase{"OutSine", Ease::OutSine, {0, 0.3826834f, 0.7071068f, 0.9238795f, 1}},
                    EaseCase{"InOutSine", Ease::InOutSine, {0, 0.1464466f, 0.5f, 0.8535534f, 1}},
                    EaseCase{"InQuad", Ease::InQuad, {0, 0.0625f, 0.25f, 0.5625f, 1}},
                    EaseCase{"OutQuad", Ease::OutQuad, {0, 0.4375f, 0.75f, 0.9375f, 1}},
                    EaseCase{"InOutQuad", Ease::InOutQuad, {0, 0.125f, 0.5f, 0.875f, 1}},
                    EaseCase{"InCubic", Ease::InCubic, {0, 0.015625f, 0.125f, 0.421875f, 1}},
                    EaseCase{"OutCubic", Ease::OutCubic, {0, 0.578125f, 0.875f, 0.984375f, 1}},
                    EaseCase{"InOutCubic", Ease::InOutCubic, {0, 0.0625f, 0.5f, 0.9375f, 1}},
                    EaseCase{"InQuart", Ease::InQuart, {0, 0.00390625f, 0.0625f, 0.3164062f, 1}},
                    EaseCase{"OutQuart", Ease::OutQuart, {0, 0.6835938f, 0.9375f, 0.9960938f, 1}},
                    EaseCase{"InOutQuart", Ease::InOutQuart, {0, 0.03125f, 0.5f, 0.96875f, 1}},
                    EaseCase{"InQuint", Ease::InQuint, {0, 0.0009765625f, 0.03125f, 0.2373047f, 1}},
                    EaseCase{"OutQuint", Ease::OutQuint, {0, 0.7626953f, 0.96875f, 0.9990234f, 1}},
                    EaseCase{"InOutQuint", Ease::InOutQuint, {0, 0.015625f, 0.5f, 0.984375f, 1}},
                    EaseCase{"InExpo", Ease::InExpo, {0, 0.005524272f, 0.03125f, 0.1767767f, 1}},
                    EaseCase{"OutExpo", Ease::OutExpo, {0, 0.8232233f, 0.96875f, 0.9944757f, 1}},
                    EaseCase{"InOutExpo", Ease::InOutExpo, {0, 0.015625f, 0.5f, 0.984375f, 1}},
                    EaseCase{"InCirc", Ease::InCirc, {0, 0.03175416f, 0.1339746f, 0.3385622f, 1}},
                    EaseCase{"OutCirc", Ease::OutCirc, {0, 0.6614378f, 0.8660254f, 0.9682458f, 1}},
                    EaseCase{"InOutCirc", Ease::InOutCirc, {0, 0.0669873f, 0.5f, 0.9330127f, 1}},
                    EaseCase{"InBack", Ease::InBack, {0, -0.06413656f, -0.0876975f, 0.1825903f, 1}},
                    EaseCase{"OutBack", Ease::OutBack, {0, 0.8174097f, 1.087697f, 1.064137f, 1}},
                    EaseCase{"InOutBack", Ease::InOutBack, {0, -0.09968184f, 0.5f, 1.099682f, 1}},
                    EaseCase{"InElastic", Ease::InElastic, {0, -0.005524272f, -0.015625f, 0.08838835f, 1}},
                    EaseCase{"OutElastic", Ease::OutElastic, {0, 0.9116117f, 1.015625f, 1.005524f, 1}},
                    EaseCase{"InOutElastic", Ease::InOutElastic, {0, 0.01196944f, 0.5f, 0.9880306f, 1}},
                    EaseCase{"InBounce", Ease::InBounce, {0, 0.02734375f, 0.234375f, 0.5273438f, 1}},
                    EaseCase{"OutBounce", Ease::OutBounce, {0, 0.4726562f, 0.765625f, 0.9726562f, 1}},
                    EaseCase{"InOutBounce", Ease::InOutBounce, {0, 0.1171875f, 0.5f, 0.8828125f, 1}}),
    Halvorn::Testing::NameOfCase{});

TEST(Eases, ClampProgressOutsideZeroToOne) {
  // Without clamping, (1 - cos(pi * t)) / 2 would give 1 at -3, so this ease shows whether
  // progress is limited before the formula is applied.
  EXPECT_EQ(Engine::Evaluate(Ease::InOutSine, -3), 0);
  EXPECT_EQ(Engine::Evaluate(Ease::InOutSine, 7), 1);
}

// For Flash the third argument is the number of legs. Progress times legs tells the leg and the
// position in it: 0.15 * 10 = 1.5 is halfway through the second leg, which runs back, so the
// result is 0.5.
TEST(FlashEase, RunsLinearLegsOutAndBackAndAnEvenCountEndsAtTheStart) {
  // Ten legs: out in the first tenth, back in the second, ...
  EXPECT_NEAR(Engine::Evaluate(Ease::Flash, 0.05f, 10), 0.5f, 1e-5f);
  EXPECT_NEAR(Engine::Evaluate(Ease::Flash, 0.1f, 10), 1.0f, 1e-5f);
  EXPECT_NEAR(Engine::Evaluate(Ease::Flash, 0.15f, 10), 0.5f, 1e-5f);
  EXPECT_NEAR(Engine::Evaluate(Ease::Flash, 0.2f, 10), 0.0f, 1e-5f);
  // Compared exactly: a tween that flashes an even number of legs must leave its value where it
  // began, without a remainder from rounding.
  EXPECT_EQ(Engine::Evaluate(Ease::Flash, 1, 10), 0);
  // Three legs end at the end value; one leg (the default) is linear.
  EXPECT_EQ(Engine::Evaluate(Ease::Flash, 1, 3), 1);
  // 0.5 * 3 = 1.5, the middle of the returning leg.
  EXPECT_NEAR(Engine::Evaluate(Ease::Flash, 0.5f, 3), 0.5f, 1e-5f);
  EXPECT_NEAR(Engine::Evaluate(Ease::Flash, 0.3f), 0.3f, 1e-6f);
}

// The form is (s + 1)t^3 - s * t^2 with overshoot s. With s close to 0 the middle is 0.5^3 =
// 0.125, where the usual 1.70158 gives the -0.0877 of the table above, so an ignored argument
// would show.
TEST(BackEase, TakesItsOvershootFromTheAmplitude) {
  // With overshoot 0 the back ease is a plain cubic.
  EXPECT_NEAR(Engine::Evaluate(Ease::InBack, 0.5f, 1e-9f), 0.125f, 1e-6f);
}

TEST(CurveEase, TakesTheCurvesValueAtTheProgress) {
  Engine::EaseSpec spec;
  // The curve falls from 1 to 0, against the usual direction of an ease. Its values must be used
  // as they are: at 0.25 it gives 0.75, and nothing forces the start to 0 or the end to 1.
  spec.curve = std::make_shared<Engine::AnimationCurve>(Engine::AnimationCurve::Linear(0, 1, 1, 0));
  EXPECT_NEAR(Engine::Evaluate(spec, 0.25f), 0.75f, 1e-6f);
  // Progress beyond 1 stays at the value of the last key.
  EXPECT_NEAR(Engine::Evaluate(spec, 2), 0.0f, 1e-6f);
}

}  // namespace
