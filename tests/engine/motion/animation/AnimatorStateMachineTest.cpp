// The animator's state machine: blends by a parameter, trigger transitions with their cross-fade,
// exit times, restarts, time modes, and the steps that must not spin or divide by zero.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "engine/time/Time.h"
#include "tests/engine/motion/animation/AnimatorFixture.h"
#include "tests/support/CapturedDiagnostics.h"
#include "tests/support/CaseNames.h"

namespace {

using Engine::AnimatorController;
using Engine::AnimatorParameterType;
using Halvorn::Testing::AnimatorTest;

// `blend` is the parameter's value and `x` the position expected from it: ten times the parameter,
// held between 0 and 10.
struct BlendCase {
  std::string name;
  float blend;
  float x;
};
std::string CaseName(const BlendCase& c) { return c.name; }
void PrintTo(const BlendCase& c, std::ostream* os) { *os << CaseName(c); }

class AnimatorBlend : public AnimatorTest, public testing::WithParamInterface<BlendCase> {};

TEST_P(AnimatorBlend, ABlendStateMixesItsTwoClipsByTheParameter) {
  auto controller = std::make_shared<AnimatorController>();
  controller->parameters.push_back({"Blend", AnimatorParameterType::Float});
  Engine::AnimatorState blend;
  blend.name = "Blend";
  blend.blendParameter = "Blend";
  // Each entry pairs a clip with the parameter value at which it plays alone. At 0.5, midway
  // between the two, each clip weighs one half: 0 * 0.5 + 10 * 0.5 = 5. Taking the entries in the
  // order given would break the search for the two neighbours.
  blend.blend = {{Hold("Far", 10), 1}, {Hold("Near", 0), 0}};  // out of order on purpose
  controller->states.push_back(blend);
  Engine::GameObject& button = Engine::GameObject::Create("Button");
  Engine::Animator& animator = AddAnimator(button, controller);

  animator.SetFloat("Blend", GetParam().blend);
  // The size of the step does not matter, as both clips are constant; it only makes the animator
  // apply the mix.
  animator.Advance(0.1f);
  EXPECT_FLOAT_EQ(X(button), GetParam().x);
}

// The last two cases lie outside the entries' range. They must hold the nearest clip, at 0 and 10;
// carrying the line on would give -10 and 30.
INSTANTIATE_TEST_SUITE_P(Weights, AnimatorBlend,
                         testing::Values(BlendCase{"AtZero", 0, 0}, BlendCase{"Halfway", 0.5f, 5},
                                         BlendCase{"AtOne", 1, 10}, BlendCase{"BelowTheFirst", -1, 0},
                                         BlendCase{"AboveTheLast", 3, 10}),
                         Halvorn::Testing::NameOfCase{});

// Three constant poses at 0, -10 and 20, far enough apart that the position shows both which state
// plays and how far a fade has come.
class SwipeHint : public AnimatorTest {
 protected:
  SwipeHint() {
    controller->parameters = {{"SwipeLeft", AnimatorParameterType::Trigger},
                              {"SwipeDown", AnimatorParameterType::Trigger}};
    controller->states = {State("Idle", Hold("Idle", 0)), State("SwipeLeft", Hold("Left", -10)),
                          State("SwipeDown", Hold("Down", 20))};
    // With no source state, these also apply while another swipe is showing, which the cross-fade
    // test uses to go from SwipeLeft straight to SwipeDown.
    controller->transitions = {On("", "SwipeLeft", "SwipeLeft", 0.2f), On("", "SwipeDown", "SwipeDown", 0.2f)};
  }
  std::shared_ptr<AnimatorController> controller = std::make_shared<AnimatorController>();
  // Created after the base fixture is complete, so the scene system and the registered types are
  // there. The scene owns the object; this is only a reference to it.
  Engine::GameObject& hand = Engine::GameObject::Create("Hand");
};

TEST_F(SwipeHint, ATriggerCrossFadesIntoItsStateAndIsUsedUp) {
  Engine::Animator& animator = AddAnimator(hand, controller);
  animator.Advance(0.1f);
  EXPECT_EQ(animator.CurrentStateName(), "Idle");

  animator.SetTrigger("SwipeLeft");
  animator.Advance(0.1f);  // the fade starts
  EXPECT_TRUE(animator.IsInTransition());
  animator.Advance(0.1f);  // halfway
  // The step that took the trigger left the fade at 0, so this one brings it to 0.1 of 0.2 s, a
  // weight of one half: 0 * 0.5 + -10 * 0.5 = -5.
  EXPECT_NEAR(X(hand), -5, 1e-4);
  // The state being left stays the current one until the fade is over; code that waits for a state
  // by name sees the new one only then.
  EXPECT_EQ(animator.CurrentStateName(), "Idle");
  animator.Advance(0.1f);
  EXPECT_FALSE(animator.IsInTransition());
  EXPECT_EQ(animator.CurrentStateName(), "SwipeLeft");
  EXPECT_FLOAT_EQ(X(hand), -10);

  animator.Advance(0.5f);  // the trigger was used: no fade into the same state again
  EXPECT_FALSE(animator.IsInTransition());

  // The source is now SwipeLeft. One step starts the fade and the next covers its whole 0.2 s at
  // once.
  animator.SetTrigger("SwipeDown");
  animator.Advance(0.1f);
  animator.Advance(0.2f);
  EXPECT_EQ(animator.CurrentStateName(), "SwipeDown");
  EXPECT_FLOAT_EQ(X(hand), 20);
}

TEST_F(SwipeHint, AResetTriggerFiresNothing) {
  Engine::Animator& animator = AddAnimator(hand, controller);
  animator.SetTrigger("SwipeDown");
  animator.ResetTrigger("SwipeDown");
  animator.Advance(0.1f);
  animator.Advance(0.1f);
  // This is the check that counts: had the trigger fired, the fade would be only halfway after two
  // steps and the state's name would still read Idle.
  EXPECT_FALSE(animator.IsInTransition());
  EXPECT_EQ(animator.CurrentStateName(), "Idle");
}

TEST_F(SwipeHint, UnknownParametersAreReportedAndChangeNothing) {
  Engine::Animator& animator = AddAnimator(hand, controller);
  Halvorn::Testing::CapturedDiagnostics log;
  animator.SetTrigger("SwipeUp");
  animator.SetFloat("SwipeLeft", 1);  // a trigger, not a float
  // One error for a name that does not exist and one for a value of the wrong type.
  EXPECT_EQ(log.Errors(), 2);
  EXPECT_TRUE(log.Contains("SwipeUp"));
  // A float of 1 written to a trigger must not set it, or this step would start the fade to
  // SwipeLeft.
  animator.Advance(0.1f);
  EXPECT_FALSE(animator.IsInTransition());
}

TEST_F(AnimatorTest, PlayRestartsARunningState) {
  auto controller = std::make_shared<AnimatorController>();
  controller->states = {State("Idle", Hold("Idle", 0)), State("Spin", Ramp("Spin", 1, 0, 10))};
  Engine::GameObject& stand = Engine::GameObject::Create("Stand");
  Engine::Animator& animator = AddAnimator(stand, controller);
  // Moves to Spin directly, although the controller has no transitions at all.
  animator.Play("Spin");
  animator.Advance(0.6f);
  EXPECT_NEAR(X(stand), 6, 1e-4);
  animator.Play("Spin");
  animator.Advance(0.1f);
  // If playing the running state were ignored, the time would be 0.7 and the position 7;
  // restarting gives 0.1 and 1.
  EXPECT_NEAR(animator.NormalizedTime(), 0.1f, 1e-5);
  EXPECT_NEAR(X(stand), 1, 1e-4);
}

TEST_F(AnimatorTest, ExitTimeMovesOnWhenTheClipEnds) {
  auto controller = std::make_shared<AnimatorController>();
  controller->states = {State("Intro", Ramp("Intro", 1, 0, 1)), State("Loop", Hold("Loop", 7))};
  controller->transitions = {AtEnd("Intro", "Loop")};
  Engine::GameObject& panel = Engine::GameObject::Create("Panel");
  Engine::Animator& animator = AddAnimator(panel, controller);
  animator.Advance(0.9f);
  EXPECT_EQ(animator.CurrentStateName(), "Intro");
  // The two steps add up to 1.1 s and pass the end of the one-second clip without landing on it,
  // so the exit must test for reaching the time, not for equality.
  animator.Advance(0.2f);
  EXPECT_EQ(animator.CurrentStateName(), "Loop");
}

TEST_F(AnimatorTest, AClipOfNoLengthOrAnExitTimePastTheEndCompletesInOneStep) {
  auto controller = std::make_shared<AnimatorController>();
  // Flash has a length of 0, so its progress cannot be found by dividing by the length; it counts
  // as finished in the first step, however small.
  controller->states = {State("Flash", Hold("Flash", 3, 0)), State("Rest", Hold("Rest", 0)),
                        State("Late", Hold("Late", 5))};
  // Rest lasts 1 s, so an exit time of 7 lies past anything a clip that does not loop can reach.
  // Without the limit the animator would stay in Rest for good.
  controller->transitions = {AtEnd("Flash", "Rest"), AtEnd("Rest", "Late", 7)};
  Engine::GameObject& flash = Engine::GameObject::Create("Flash");
  Engine::Animator& animator = AddAnimator(flash, controller);
  animator.Advance(0.01f);
  EXPECT_EQ(animator.CurrentStateName(), "Rest");
  animator.Advance(1.0f);  // the exit time is held to the clip's end
  EXPECT_EQ(animator.CurrentStateName(), "Late");
}

TEST_F(AnimatorTest, ACycleOfTransitionsThatHoldMovesOneStepPerUpdate) {
  auto controller = std::make_shared<AnimatorController>();
  controller->parameters = {{"Go", AnimatorParameterType::Bool}};
  controller->states = {State("A", Hold("A", 1)), State("B", Hold("B", 2))};
  // A bool is not used up as a trigger is, so both conditions hold in every update. Following
  // transitions until none applies would go round without end; one per update gives B after the
  // first and A after the second.
  controller->transitions = {On("A", "B", "Go"), On("B", "A", "Go")};
  Engine::GameObject& object = Engine::GameObject::Create("Pendulum");
  Engine::Animator& animator = AddAnimator(object, controller);
  animator.SetBool("Go", true);
  animator.Advance(0.1f);
  EXPECT_EQ(animator.CurrentStateName(), "B");
  animator.Advance(0.1f);
  EXPECT_EQ(animator.CurrentStateName(), "A");
}

TEST_F(AnimatorTest, AnUnscaledAnimatorRunsWhileTimeIsStopped) {
  auto controller = std::make_shared<AnimatorController>();
  controller->states = {State("Slide", Ramp("Slide", 1, 0, 1))};
  Engine::GameObject& scaled = Engine::GameObject::Create("Scaled");
  Engine::GameObject& unscaled = Engine::GameObject::Create("Unscaled");
  // Both animators share one controller yet reach different times, so the playing position belongs
  // to the animator and the controller can be shared.
  AddAnimator(scaled, controller);
  AddAnimator(unscaled, controller).SetUpdateMode(Engine::Animator::UpdateMode::UnscaledTime);
  Engine::Time::SetTimeScale(0);
  frames.Run(2);
  // The time scale is static and would carry over into later tests, so it is put back before the
  // checks.
  Engine::Time::SetTimeScale(1);
  EXPECT_FLOAT_EQ(X(scaled), 0);
  // Two frames of 0.25 s are half of the one-second ramp.
  EXPECT_FLOAT_EQ(X(unscaled), 0.5f);
}

TEST_F(AnimatorTest, ADisabledAnimatorIsNotAdvancedByTheFrame) {
  auto controller = std::make_shared<AnimatorController>();
  controller->states = {State("Slide", Ramp("Slide", 1, 0, 1))};
  Engine::GameObject& object = Engine::GameObject::Create("Object");
  Engine::Animator& animator = AddAnimator(object, controller);
  frames.Run(1);
  animator.SetEnabled(false);
  frames.Run(2);
  // Only the first frame counted; the two frames after disabling would have brought it to 0.75.
  EXPECT_FLOAT_EQ(X(object), 0.25f);
  animator.Advance(0.25f);  // by hand it still moves
  // Moving on from 0.25 to 0.5 also shows that disabling kept the position in the clip and did not
  // rewind it.
  EXPECT_FLOAT_EQ(X(object), 0.5f);
}

// `spoil` puts one fault into a controller that is otherwise valid, and `error` is a part of the
// message expected for it.
struct BadController {
  std::string name;
  std::function<void(AnimatorController&)> spoil;
  std::string error;
};
std::string CaseName(const BadController& c) { return c.name; }
void PrintTo(const BadController& c, std::ostream* os) { *os << CaseName(c); }

class AnimatorRefuses : public AnimatorTest, public testing::WithParamInterface<BadController> {};

TEST_P(AnimatorRefuses, AControllerThatDoesNotResolve) {
  auto controller = std::make_shared<AnimatorController>();
  controller->parameters = {{"Speed", AnimatorParameterType::Float}, {"Go", AnimatorParameterType::Trigger}};
  controller->states = {State("A", Hold("A", 1)), State("B", Hold("B", 2))};
  // The fault has to be in before the controller is handed over, because that is when it is
  // checked.
  GetParam().spoil(*controller);
  Engine::GameObject& object = Engine::GameObject::Create("Object");
  Halvorn::Testing::CapturedDiagnostics log;
  Engine::Animator& animator = AddAnimator(object, controller);
  // A refused controller is not kept, so the component exists but has nothing to play.
  EXPECT_EQ(animator.Controller(), nullptr);
  EXPECT_TRUE(log.Contains(GetParam().error)) << (log.Entries().empty() ? "" : log.Entries()[0].message);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, AnimatorRefuses,
    testing::Values(BadController{"UnknownTarget", [](auto& c) { c.transitions = {AnimatorTest::AtEnd("A", "C")}; },
                                  "\"C\" is not a state"},
                    BadController{"UnknownEntry", [](auto& c) { c.entryState = "Start"; }, "entry state \"Start\""},
                    BadController{"UnknownParameter",
                                  [](auto& c) { c.transitions = {AnimatorTest::On("A", "B", "Jump")}; },
                                  "\"Jump\" is not a parameter"},
                    BadController{"FloatTestedAsBool",
                                  [](auto& c) { c.transitions = {AnimatorTest::On("A", "B", "Speed")}; }, "is a float"},
                    BadController{"CycleWithoutConditions",
                                  [](auto& c) {
                                    // Neither transition has a condition or an exit time, so both
                                    // would fire at once, endlessly. That is known from the
                                    // controller alone and is refused, while the A and B cycle on
                                    // a bool is accepted because its conditions depend on values
                                    // set later.
                                    Engine::AnimatorTransition ab, ba;
                                    ab.from = "A", ab.to = "B", ba.from = "B", ba.to = "A";
                                    c.transitions = {ab, ba};
                                  },
                                  "fire in a cycle: A -> B -> A"},
                    BadController{"BlendByATrigger",
                                  [](auto& c) {
                                    // Go exists but is a trigger, which gives no number to mix by,
                                    // so finding the parameter's name is not enough.
                                    c.states[0].blendParameter = "Go";
                                    c.states[0].blend = {{AnimatorTest::Hold("X", 0), 0}};
                                  },
                                  "not a float parameter"}),
    Halvorn::Testing::NameOfCase{});

}  // namespace
