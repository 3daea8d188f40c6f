// Where the physics step and its contacts fall among a body's callbacks, frame by frame, at frame
// deltas shorter than, equal to and longer than the fixed step.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/Collision.h"
#include "engine/physics/SpringJoint.h"
#include "engine/scene/Routine.h"
#include "engine/time/Time.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace {

using Engine::GameObject;
using Halvorn::Testing::PhysicsScene;

// A resting body that logs its callbacks; a routine logs after every fixed step.
struct RecordingBody : Engine::Component {
  std::vector<std::string>* log = nullptr;
  float lastY = 0;
  void Start() override { StartRoutine(AfterSteps()); }
  void FixedUpdate() override { log->push_back("fixed"); }
  void OnCollisionEnter(const Engine::Collision&) override { Contact(); }
  void OnCollisionStay(const Engine::Collision&) override { Contact(); }
  void Update() override { log->push_back("update"); }
  void LateUpdate() override { log->push_back("late"); }
  void Contact() {
    // The body has already been stepped when its contacts are handed out.
    log->push_back(Engine::Time::InFixedStep() ? "contact" : "contact-outside-step");
  }
  Engine::Routine AfterSteps() {
    while (true) {
      co_yield Engine::NextFixedStep{};
      log->push_back("routine");
    }
  }
};

struct DeltaCase {
  const char* name;
  double frameSeconds;
};

class PhysicsCallbackOrder : public testing::TestWithParam<DeltaCase> {};

TEST_P(PhysicsCallbackOrder, StepsAndContactsComeBetweenFixedUpdateAndTheFixedStepRoutines) {
  PhysicsScene scene(GetParam().frameSeconds);
  PhysicsScene::Box("ground", {0, -0.5f, 0}, {10, 1, 10});
  Engine::RigidBody& body = PhysicsScene::BodyBox("body", {0, 0.5f, 0});
  std::vector<std::string> log;
  RecordingBody& recorder = body.GetGameObject().AddComponent<RecordingBody>();
  recorder.log = &log;
  scene.Run(20);  // resting, its routine running
  log.clear();
  const int frames = 10;
  scene.Run(frames);
  // Each frame: any number of [fixed, contact, routine] steps, then update, late.
  std::size_t i = 0;
  int steps = 0;
  for (int frame = 0; frame < frames; ++frame) {
    while (i < log.size() && log[i] == "fixed") {
      ASSERT_LT(i + 2, log.size());
      EXPECT_EQ(log[i + 1], "contact") << "at " << i << ": " << testing::PrintToString(log);
      EXPECT_EQ(log[i + 2], "routine") << "at " << i << ": " << testing::PrintToString(log);
      i += 3;
      ++steps;
    }
    ASSERT_LT(i + 1, log.size());
    EXPECT_EQ(log[i], "update") << testing::PrintToString(log);
    EXPECT_EQ(log[i + 1], "late") << testing::PrintToString(log);
    i += 2;
  }
  EXPECT_EQ(i, log.size());
  EXPECT_EQ(steps, static_cast<int>(frames * GetParam().frameSeconds / 0.02 + 0.5));
}

INSTANTIATE_TEST_SUITE_P(Physics, PhysicsCallbackOrder,
                         testing::Values(DeltaCase{"ShortFrames", 0.01}, DeltaCase{"OneStepFrames", 0.02},
                                         DeltaCase{"LongFrames", 0.05}),
                         [](const auto& info) { return std::string(info.param.name); });

// Tightens a spring from its fixed-step callback.
struct SpringSetter : Engine::Component {
  Engine::SpringJoint* joint = nullptr;
  int steps = 0;
  void FixedUpdate() override {
    joint->SetSpring(100);
    ++steps;
  }
};

TEST(PhysicsStepOrder, ASpringSetInFixedUpdatePullsInThatStepAndDragActsAfterItsForce) {
  PhysicsScene scene;
  GameObject& ball = GameObject::Create("ball");
  Engine::RigidBody& body = ball.AddComponent<Engine::RigidBody>();
  body.SetMass(2);
  body.SetUseGravity(false);
  body.SetDrag(5);  // keeps 0.9 of the velocity per step
  Engine::SpringJoint& joint = ball.AddComponent<Engine::SpringJoint>();
  joint.SetConnectedAnchor({1, 0, 0});
  joint.SetSpring(0);
  joint.SetDamper(0);
  SpringSetter& setter = ball.AddComponent<SpringSetter>();
  setter.joint = &joint;
  while (setter.steps == 0) scene.Run();
  ASSERT_EQ(setter.steps, 1);
  // (100 N/m × 1 m ÷ 2 kg × 0.02 s) × 0.9: the force of this step, then the drag.
  EXPECT_NEAR(body.Velocity().x, 0.9f, 1e-5f);
}

}  // namespace
