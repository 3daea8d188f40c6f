// Clip events: they reach the object's registered methods in time order with their text, once per
// pass, and a handler that destroys the object or disables the animator ends the step.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/TypeRegistry.h"
#include "tests/engine/motion/animation/AnimatorFixture.h"
#include "tests/support/CapturedDiagnostics.h"

namespace {

using Engine::AnimatorController;
using Halvorn::Testing::AnimatorTest;

std::vector<std::string> heard;

struct Receiver : Engine::Component {
  void AnimStartEvent(const std::string& name) { heard.push_back("start " + name); }
  void AnimEndEvent(const std::string& name) { heard.push_back("end " + name); }
  void Ping() { heard.push_back("ping"); }
  void Vanish() {
    heard.push_back("vanish");
    Engine::Object::Destroy(GetGameObject());
  }
  void Stop() {
    heard.push_back("stop");
    GetComponent<Engine::Animator>()->SetEnabled(false);
  }
};

class AnimatorEvents : public AnimatorTest {
 protected:
  AnimatorEvents() {
    heard.clear();
    Engine::RegisterComponent<Receiver>("Test.AnimationReceiver")
        .Base<Engine::Component>()
        .Method("AnimStartEvent", &Receiver::AnimStartEvent)
        .Method("AnimEndEvent", &Receiver::AnimEndEvent)
        .Method("Ping", &Receiver::Ping)
        .Method("Vanish", &Receiver::Vanish)
        .Method("Stop", &Receiver::Stop);
    buy = Ramp("Buy", 1, 0, 1);
    buy->events = {{0, "AnimStartEvent", "Buy"}, {1, "AnimEndEvent", "Buy"}};
    controller->states = {State("Idle", Hold("Idle", 0)), State("Buy", buy)};
    object.AddComponent<Receiver>();
  }
  std::shared_ptr<Engine::AnimationClip> buy;
  std::shared_ptr<AnimatorController> controller = std::make_shared<AnimatorController>();
  Engine::GameObject& object = Engine::GameObject::Create("Slot");
};

TEST_F(AnimatorEvents, TheBuyStatesStartAndEndEventsReachTheReceiverInOrder) {
  Engine::Animator& animator = AddAnimator(object, controller);
  animator.Advance(0.1f);
  animator.Play("Buy");
  animator.Advance(0.5f);
  EXPECT_EQ(heard, (std::vector<std::string>{"start Buy"}));
  animator.Advance(0.6f);
  animator.Advance(0.6f);  // a clip that has ended raises nothing more
  EXPECT_EQ(heard, (std::vector<std::string>{"start Buy", "end Buy"}));
}

// The step that passes the clip's end may also leave its state, at once or as a cross-fade out of
// it ends: the events of the part it played still run.
TEST_F(AnimatorEvents, AStateLeftInAStepStillRunsTheEventsItPassed) {
  struct Exit {
    const char* name;
    float exitTime, fade;
    std::vector<float> steps;  // after the first half second of "Buy"
  };
  for (const Exit& exit : {Exit{"AtOnce", 1, 0, {0.6f}}, Exit{"AsAFadeEnds", 0.7f, 0.3f, {0.25f, 0.3f}}}) {
    heard.clear();
    Engine::GameObject& slot = Engine::GameObject::Create(exit.name);
    slot.AddComponent<Receiver>();
    auto leaving = std::make_shared<AnimatorController>(*controller);
    leaving->transitions = {AtEnd("Buy", "Idle", exit.exitTime)};
    leaving->transitions[0].duration = exit.fade;
    Engine::Animator& animator = AddAnimator(slot, leaving);
    animator.Play("Buy");
    animator.Advance(0.5f);
    for (float step : exit.steps) animator.Advance(step);
    EXPECT_EQ(animator.CurrentStateName(), "Idle") << exit.name;
    EXPECT_EQ(heard, (std::vector<std::string>{"start Buy", "end Buy"})) << exit.name;
  }
}

TEST_F(AnimatorEvents, RestartingAStateRaisesItsStartAgain) {
  Engine::Animator& animator = AddAnimator(object, controller);
  animator.Play("Buy");
  animator.Advance(0.3f);
  animator.Play("Buy");
  animator.Advance(0.3f);
  EXPECT_EQ(heard, (std::vector<std::string>{"start Buy", "start Buy"}));
}

TEST_F(AnimatorEvents, ALoopingClipRaisesItsEventOncePerLap) {
  auto pulse = Hold("Pulse", 0, 1);
  pulse->loop = true;
  pulse->events = {{0.5f, "Ping", ""}};
  Engine::Animator& animator = object.AddComponent<Engine::Animator>();
  animator.Play(pulse);
  for (int i = 0; i < 10; ++i) animator.Advance(0.25f);  // two and a half laps
  EXPECT_EQ(heard.size(), 3u);
}

// A handler that destroys the object or disables the animator ends the step.
class AnimatorEventsEndingTheStep : public AnimatorEvents, public testing::WithParamInterface<std::string> {};

TEST_P(AnimatorEventsEndingTheStep, NoLaterEventRuns) {
  auto clip = Hold("Last", 0, 1);
  clip->events = {{0.2f, GetParam(), ""}, {0.3f, "Ping", ""}};
  Engine::Animator& animator = object.AddComponent<Engine::Animator>();
  animator.Play(clip);
  animator.Advance(0.5f);
  animator.Advance(0.1f);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0], GetParam() == "Vanish" ? "vanish" : "stop");
}

INSTANTIATE_TEST_SUITE_P(Handlers, AnimatorEventsEndingTheStep, testing::Values("Vanish", "Stop"),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

TEST_F(AnimatorEvents, AnEventNoComponentRegistersIsReported) {
  auto clip = Hold("Odd", 0, 1);
  clip->events = {{0.1f, "Explode", ""}};
  Engine::Animator& animator = object.AddComponent<Engine::Animator>();
  Halvorn::Testing::CapturedDiagnostics log;
  animator.Play(clip);
  animator.Advance(0.5f);
  EXPECT_TRUE(log.Contains("clip \"Odd\" event \"Explode\""));
}

}  // namespace
