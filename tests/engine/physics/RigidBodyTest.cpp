// Bodies under gravity, drag, forces, sleep and moves, stepped by the real world.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/Physics.h"
#include "engine/time/Time.h"
#include "tests/engine/physics/PhysicsFixture.h"
#include "tests/support/CapturedDiagnostics.h"

namespace {

using Engine::ForceMode;
using Engine::GameObject;
using Engine::RigidBody;
using Engine::Vector3;
using Halvorn::Testing::PhysicsScene;

// Runs single bodies through the real physics world and compares their motion with values worked
// out by hand. Each test makes a PhysicsScene first, adds boxes to it, changes them through their
// setters and then calls Run, where one run is one fixed step of 0.02 s. A change made between
// runs shows in the body's state after the next one. Most tests turn gravity off so that the
// effect under test is the one thing moving the body.
TEST(RigidBodies, FallTenMetresOntoTheGroundInTheTimeGravityGives) {
  PhysicsScene scene;
  PhysicsScene::Box("ground", {0, -0.5f, 0}, {20, 1, 20});
  RigidBody& body = PhysicsScene::BodyBox("box", {0, 10.5f, 0});
  // The box rests with its centre at 0.5, so from 10.5 it falls 10 m: sqrt(20 / 9.81) is about
  // 1.43 s, or between 71 and 72 steps.
  const double expected = std::sqrt(2 * 10 / 9.81);
  int landedStep = -1;
  for (int step = 1; step <= 150 && landedStep < 0; ++step) {
    scene.Run();
    // 0.1 above the resting height, so a small bounce or overlap at contact does not hide the
    // landing.
    if (body.Position().y < 0.6f) landedStep = step;
  }
  ASSERT_GT(landedStep, 0);
  // Landing is seen at whole steps, hence a tolerance of one step; the 1e-9 absorbs rounding.
  EXPECT_NEAR(landedStep * 0.02, expected, 0.02 + 1e-9);
  scene.Run(50);
  EXPECT_NEAR(body.Position().y, 0.5f, 0.05f);
}

TEST(RigidBodies, DragSlowsByItsFactorEachStep) {
  PhysicsScene scene;
  RigidBody& body = PhysicsScene::BodyBox("box", {0, 0, 0});
  body.SetUseGravity(false);
  body.SetDrag(1);
  body.SetVelocity({10, 0, 0});
  scene.Run(50);
  // Each step multiplies the speed by 1 - 1 * 0.02 = 0.98, giving about 3.64 after 50 steps. A
  // continuous decay would give 3.68, outside the tolerance.
  EXPECT_NEAR(body.Velocity().x, 10 * std::pow(0.98, 50), 0.01);
}

TEST(RigidBodies, ForceModesAddedBetweenStepsApplyOnceAtTheNextStep) {
  struct Case {
    ForceMode mode;
    float expected;  // m/s after one step of 0.02 s for 10 units on 2 kg
  };
  // Force is 10 / 2 * 0.02 = 0.1 and Acceleration 10 * 0.02 = 0.2; Impulse is 10 / 2 = 5 and
  // VelocityChange takes the 10 as it is.
  for (const Case& c : {Case{ForceMode::Force, 0.1f}, Case{ForceMode::Acceleration, 0.2f},
                        Case{ForceMode::Impulse, 5.0f}, Case{ForceMode::VelocityChange, 10.0f}}) {
    PhysicsScene scene;
    RigidBody& body = PhysicsScene::BodyBox("box", {0, 0, 0});
    body.SetUseGravity(false);
    body.SetMass(2);
    body.AddForce({10, 0, 0}, c.mode);
    scene.Run();
    EXPECT_NEAR(body.Velocity().x, c.expected, 1e-4) << static_cast<int>(c.mode);
    // A second step with no new force shows that the first one was used up.
    scene.Run();
    EXPECT_NEAR(body.Velocity().x, c.expected, 1e-4) << static_cast<int>(c.mode);
  }
}

TEST(RigidBodies, SleepHoldsMidAirUntilAVelocityIsWritten) {
  PhysicsScene scene;
  RigidBody& body = PhysicsScene::BodyBox("car", {0, 5, 0});
  body.SetVelocity({0, 0, 20});
  scene.Run();
  body.Sleep();
  const Vector3 held = body.Position();
  // Gravity is still on here, so four seconds without any movement can come from sleep alone.
  scene.Run(200);
  EXPECT_EQ(body.Position(), held);
  EXPECT_EQ(body.Velocity(), Vector3::Zero());
  body.SetUseGravity(false);
  body.SetVelocity({0, 0, 20});
  scene.Run();
  EXPECT_FALSE(body.IsSleeping());
  EXPECT_FLOAT_EQ(body.Velocity().z, 20);
  EXPECT_NEAR(body.Position().z - held.z, 0.4f, 1e-4);
}

TEST(RigidBodies, KinematicMovesCarryTheImpliedVelocityAndDynamicMovesKeepTheirs) {
  PhysicsScene scene;
  RigidBody& kinematic = PhysicsScene::BodyBox("k", {0, 0, 0});
  kinematic.SetKinematic(true);
  scene.Run();
  kinematic.MovePosition({0.2f, 0, 0});
  scene.Run();
  EXPECT_NEAR(kinematic.Position().x, 0.2f, 1e-5);
  // 0.2 m in one step of 0.02 s is 10 m/s.
  EXPECT_NEAR(kinematic.Velocity().x, 10, 1e-3);

  RigidBody& dynamic = PhysicsScene::BodyBox("d", {10, 0, 0});
  dynamic.SetUseGravity(false);
  dynamic.SetVelocity({0, 1, 0});
  // The move supplies z and the velocity supplies y, 1 * 0.02 = 0.02, in the same step. The 5 m
  // jump must not turn into speed.
  dynamic.MovePosition({10, 0, 5});
  scene.Run();
  EXPECT_NEAR(dynamic.Position().z, 5, 1e-5);
  EXPECT_NEAR(dynamic.Position().y, 0.02f, 1e-5);
  EXPECT_NEAR(dynamic.Velocity().y, 1, 1e-5);
}

TEST(RigidBodies, ACodeWrittenTransformTeleportsTheBody) {
  PhysicsScene scene;
  RigidBody& body = PhysicsScene::BodyBox("box", {0, 0, 0});
  body.SetUseGravity(false);
  scene.Run();
  body.GetTransform().SetPosition({3, 4, 5});
  scene.Run();
  EXPECT_EQ(body.Position(), Vector3(3, 4, 5));
}

TEST(RigidBodies, AngularSpeedIsCappedAtSevenRadiansPerSecond) {
  PhysicsScene scene;
  RigidBody& body = PhysicsScene::BodyBox("box", {0, 0, 0});
  body.SetUseGravity(false);
  body.SetAngularDrag(0);
  // Far above the cap, and with no angular drag, so the cap alone can bring it down to 7.
  body.AddTorque({0, 100, 0}, ForceMode::VelocityChange);
  scene.Run();
  EXPECT_NEAR(body.AngularVelocity().Magnitude(), 7, 1e-3);
}

TEST(RigidBodies, NonFiniteInputIsRefusedNamingTheObject) {
  PhysicsScene scene;
  Halvorn::Testing::CapturedDiagnostics diagnostics;
  RigidBody& body = PhysicsScene::BodyBox("wobbly", {0, 0, 0});
  EXPECT_FALSE(body.SetVelocity({NAN, 0, 0}));
  EXPECT_FALSE(body.AddForce({0, INFINITY, 0}));
  EXPECT_FALSE(body.SetMass(0));
  EXPECT_FALSE(body.SetMass(NAN));
  EXPECT_FLOAT_EQ(body.Mass(), 1);
  EXPECT_EQ(body.Velocity(), Vector3::Zero());
  // One error for each of the four refused calls.
  EXPECT_EQ(diagnostics.Errors(), 4);
  EXPECT_TRUE(diagnostics.Contains("'wobbly'"));
}

}  // namespace
