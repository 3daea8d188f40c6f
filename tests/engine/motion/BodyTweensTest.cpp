// Tweens of physics bodies advance in the fixed step, before the simulation, so each step moves
// the body by what they set; a zero-length velocity tween wakes a held body at its old speed, and
// a tween dies with its body without callbacks.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "engine/motion/BodyTweens.h"
#include "engine/motion/Motion.h"
#include "engine/motion/MotionSystem.h"
#include "engine/motion/Tweens.h"
#include "engine/physics/RigidBody.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace {

using Engine::RigidBody;
using Engine::Tween;
using Engine::Vector3;
using Halvorn::Testing::PhysicsScene;

class BodyTweenTest : public testing::Test {
 protected:
  explicit BodyTweenTest(double frameSeconds = 0.02) : scene(frameSeconds) {
    Engine::Motion::Reset();
    scene.Run();  // bodies made by the tests start in a running world
  }
  ~BodyTweenTest() override { Engine::Motion::Reset(); }

  static RigidBody& Floating(const std::string& name, bool kinematic) {
    RigidBody& body = PhysicsScene::BodyBox(name, {0, 10, 0});
    body.SetUseGravity(false);
    body.SetKinematic(kinematic);
    return body;
  }

  PhysicsScene scene;
  Engine::MotionSystem motion{scene.Frames().Scenes()};
};

// One body tween form: the tween over a second, and the one number it moves, from 0 to 10.
struct FormCase {
  std::string name;
  bool kinematic;
  std::function<Tween(RigidBody&)> tween;
  std::function<float(const RigidBody&)> read;
};
std::string CaseName(const FormCase& c) { return c.name; }
void PrintTo(const FormCase& c, std::ostream* os) { *os << CaseName(c); }

// Frames of 0.05 s against fixed steps of 0.02 s: the fixture's first frame leaves 0.01 s towards
// the next step, so the next frame holds three steps. A tween in the fixed step has run 0.06 s
// after that frame, where one in the frame would have run 0.05 s.
class BodyTweenForms : public BodyTweenTest, public testing::WithParamInterface<FormCase> {
 protected:
  BodyTweenForms() : BodyTweenTest(0.05) {}
};

TEST_P(BodyTweenForms, MoveTheBodyByFixedStepsFromItsStartToTheEnd) {
  RigidBody& body = Floating("body", GetParam().kinematic);
  GetParam().tween(body).SetEase(Engine::Ease::Linear);
  EXPECT_NEAR(GetParam().read(body), 0, 1e-4);
  scene.Run();
  EXPECT_NEAR(GetParam().read(body), 0.6f, 5e-3);
  scene.Run(20);  // 1.05 s in all
  EXPECT_NEAR(GetParam().read(body), 10, 5e-3);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, BodyTweenForms,
    testing::Values(FormCase{"Move", true,
                             [](RigidBody& b) {
                               return Engine::Tweens::Move(b, {10, 10, 0}, 1);
                             },
                             [](const RigidBody& b) { return b.Position().x; }},
                    FormCase{"Rotate", true,
                             [](RigidBody& b) {
                               return Engine::Tweens::Rotate(b, Engine::Quaternion::Euler({0, 10, 0}), 1);
                             },
                             [](const RigidBody& b) { return b.Rotation().EulerAngles().y; }},
                    FormCase{"Velocity", false,
                             [](RigidBody& b) {
                               return Engine::Tweens::Velocity(b, {0, 0, 10}, 1);
                             },
                             [](const RigidBody& b) { return b.Velocity().z; }}),
    [](const testing::TestParamInfo<FormCase>& info) { return CaseName(info.param); });

TEST_F(BodyTweenTest, AZeroLengthVelocityTweenGivesAHeldBodyBackItsSpeedInThatStep) {
  RigidBody& body = Floating("projectile", false);
  body.SetVelocity({0, 0, 20});
  scene.Run();
  const Vector3 saved = body.Velocity();
  body.Sleep();
  scene.Run(5);
  const Vector3 held = body.Position();

  Engine::Tweens::Velocity(body, saved, 0);
  scene.Run();
  EXPECT_FALSE(body.IsSleeping());
  EXPECT_FLOAT_EQ(body.Velocity().z, 20);
  // Set before the simulation: the same step carries the body 20 m/s × 0.02 s.
  EXPECT_NEAR(body.Position().z - held.z, 0.4f, 1e-4);
}

TEST_F(BodyTweenTest, InsideASequenceABodyTweenMovesWithTheSequence) {
  RigidBody& body = Floating("projectile", false);
  body.Sleep();
  bool done = false;
  Engine::Tweens::CreateSequence()
      .AppendInterval(0.05f)
      .Append(Engine::Tweens::Velocity(body, {0, 0, 20}, 0))
      .OnComplete([&done] { done = true; });
  scene.Run(2);
  EXPECT_TRUE(body.IsSleeping());
  scene.Run();
  EXPECT_TRUE(done);
  EXPECT_FALSE(body.IsSleeping());
  EXPECT_FLOAT_EQ(body.Velocity().z, 20);
}

TEST_F(BodyTweenTest, ATweenDiesWithItsBodyWithoutCallbacks) {
  for (bool wholeObject : {true, false}) {
    RigidBody& body = Floating("door", true);
    int calls = 0;
    Tween tween =
        Engine::Tweens::Move(body, {0, 0, 0}, 1).OnUpdate([&calls] { ++calls; }).OnComplete([&calls] { ++calls; });
    scene.Run();
    ASSERT_EQ(calls, 1) << wholeObject;
    if (wholeObject)
      Engine::Object::Destroy(body.GetGameObject());
    else
      Engine::Object::Destroy(body);
    scene.Run(60);
    EXPECT_FALSE(tween.IsActive()) << wholeObject;
    EXPECT_EQ(calls, 1) << wholeObject;
  }
}

}  // namespace
