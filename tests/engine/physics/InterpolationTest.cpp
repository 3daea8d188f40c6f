// Bodies drawn between fixed steps: the draw-only pose moves smoothly while the true pose moves
// a step at a time.

#include <gtest/gtest.h>

#include <vector>

#include "tests/engine/physics/PhysicsFixture.h"

namespace {

using Engine::RigidBody;
using Halvorn::Testing::PhysicsScene;

// Reads the x translation out of the matrix used for drawing, which can differ from the body's
// true position.
float DrawnX(const RigidBody& body) { return body.GetTransform().DrawMatrix()[3][0]; }

TEST(Interpolation, ABodyAtTenMetresPerSecondIsDrawnInEqualStepsAt144Fps) {
  PhysicsScene scene(1.0 / 144);
  RigidBody& body = PhysicsScene::BodyBox("car", {0, 0, 0});
  body.SetUseGravity(false);
  body.SetVelocity({10, 0, 0});
  scene.Run(20);  // past the first steps
  std::vector<float> drawn, truth;
  for (int frame = 0; frame < 60; ++frame) {
    scene.Run();
    drawn.push_back(DrawnX(body));
    truth.push_back(body.Position().x);
  }
  const float expected = 10.0f / 144;
  for (std::size_t i = 1; i < drawn.size(); ++i) {
    EXPECT_NEAR(drawn[i] - drawn[i - 1], expected, expected * 0.01f) << "frame " << i;
    // A frame lasts 1/144 s, about 0.007 s, so it holds at most one step of 0.02 s: the true
    // position either stays put or jumps by 10 * 0.02 = 0.2 m.
    const float trueStep = truth[i] - truth[i - 1];
    EXPECT_TRUE(std::abs(trueStep) < 1e-5f || std::abs(trueStep - 0.2f) < 1e-4f) << trueStep;
  }
}

TEST(Interpolation, SwitchedOffTheBodyIsDrawnAtItsTruePose) {
  PhysicsScene scene(1.0 / 144);
  RigidBody& body = PhysicsScene::BodyBox("car", {0, 0, 0});
  body.SetUseGravity(false);
  body.SetVelocity({10, 0, 0});
  body.SetInterpolate(false);
  scene.Run(30);
  // With no draw pose set, the draw matrix falls back to the true pose.
  EXPECT_FALSE(body.GetTransform().HasDrawPose());
  EXPECT_FLOAT_EQ(DrawnX(body), body.Position().x);
}

}  // namespace
