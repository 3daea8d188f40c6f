// Spring joints: the pull's strength, a three-spring launch, switching the connected body, and
// joints that lose their direction or their body.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/Collision.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/SpringJoint.h"
#include "tests/engine/physics/PhysicsFixture.h"
#include "tests/support/CapturedDiagnostics.h"

namespace {

using Engine::GameObject;
using Engine::RigidBody;
using Engine::SpringJoint;
using Engine::Vector3;
using Halvorn::Testing::PhysicsScene;

// Checks spring joints by the motion they cause, against energy and ballistic formulas, and then
// by what happens when a joint is refused, switched or loses its direction. Ball makes the bodies,
// without gravity or angular drag, so the springs are what moves them unless a test turns gravity
// back on. Joints are added and set up first, and scene.Run then advances the world in steps of
// 0.02 s. For the launch, a component on the ball itself releases the springs and records the
// flight while the world is stepping.
bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A 100 kg ball without gravity, tied to the world at the origin.
RigidBody& Ball(const std::string& name, const Vector3& at, float mass = 100) {
  GameObject& object = GameObject::Create(name);
  object.GetTransform().SetPosition(at);
  object.AddComponent<Engine::SphereCollider>();
  RigidBody& body = object.AddComponent<RigidBody>();
  body.SetMass(mass);
  body.SetUseGravity(false);
  body.SetAngularDrag(0);
  return body;
}

// Each call has its own scene, so the strengths do not affect one another. With no damper the
// spring's energy all becomes motion, and the speed peaks where the ball passes the origin.
float PeakSpeedFromFiveMetres(float spring) {
  PhysicsScene scene;
  RigidBody& ball = Ball("ball", {5, 0, 0});
  SpringJoint& joint = ball.GetGameObject().AddComponent<SpringJoint>();
  joint.SetSpring(spring);
  joint.SetDamper(0);
  float peak = 0;
  // The weakest spring, 100 on 100 kg, has a quarter period of pi / 2 s, about 79 steps; stronger
  // ones are quicker.
  for (int i = 0; i < 150; ++i) {  // past a quarter period for each strength below
    scene.Run();
    peak = std::max(peak, ball.Velocity().Magnitude());
  }
  return peak;
}

TEST(SpringJoints, PullAHundredKilogramsFromFiveMetresToTheSpeedOfTheirStrength) {
  const float k = 100, mass = 100;
  const float peaks[3] = {PeakSpeedFromFiveMetres(k), PeakSpeedFromFiveMetres(2 * k), PeakSpeedFromFiveMetres(4 * k)};
  const float strengths[3] = {k, 2 * k, 4 * k};
  for (int i = 0; i < 3; ++i) {
    // From k * x * x / 2 = m * v * v / 2, the peak is sqrt(k / m) * x: 5, about 7.07 and 10 m/s
    // for the three strengths.
    const float expected = std::sqrt(strengths[i] / mass) * 5;
    EXPECT_NEAR(peaks[i], expected, expected * 0.03f) << "spring " << strengths[i];
  }
  // The ratios hold even if all three peaks were off by a common factor, so they test the
  // square-root law on its own.
  EXPECT_NEAR(peaks[1] / peaks[0], std::sqrt(2.0f), 0.03f);
  EXPECT_NEAR(peaks[2] / peaks[0], 2.0f, 0.03f);
}

// Lets the three springs go as the ball passes the arms, and notes where it first lands.
struct Launch : Engine::Component {
  // Not owned; the joints belong to the ball's object.
  std::vector<SpringJoint*> joints;
  RigidBody* ball = nullptr;
  bool released = false;
  Vector3 releasePosition, releaseVelocity;
  bool landed = false;
  Vector3 landing;
  void FixedUpdate() override {
    // The ball starts at z = -4, so the springs pull until it reaches z = 0. The flag makes the
    // release happen once.
    if (released || ball->Position().z < 0) return;
    for (SpringJoint* joint : joints) joint->SetEnabled(false);
    released = true;
    // Position and velocity are taken in the same call, so the flight is computed from one single
    // moment.
    releasePosition = ball->Position();
    releaseVelocity = ball->Velocity();
  }
  void OnCollisionEnter(const Engine::Collision& collision) override {
    // Touching the ground before the release does not count, nor does a second bounce.
    if (!released || landed || collision.gameObject->Name() != "ground") return;
    landed = true;
    landing = ball->Position();
  }
};

TEST(SpringJoints, AThreeSpringLaunchFliesTheBallisticRangeOfItsReleaseVelocity) {
  PhysicsScene scene;
  PhysicsScene::Box("ground", {0, -0.5f, 60}, {40, 1, 200});
  RigidBody& ball = Ball("ball", {0, 1.0f, -4}, 20);
  // Ball turns gravity off, and a ballistic flight needs it.
  ball.SetUseGravity(true);
  Launch& launch = ball.GetGameObject().AddComponent<Launch>();
  // Set before the first Run, because FixedUpdate reads through this pointer.
  launch.ball = &ball;
  // The first two arms mirror each other in x and the third is on the centre line, so the sideways
  // pulls cancel and the ball flies along z.
  const Vector3 arms[3] = {{-1.5f, 1.2f, 0}, {1.5f, 1.2f, 0}, {0, 1.8f, 0.5f}};
  for (const Vector3& arm : arms) {
    SpringJoint& joint = ball.GetGameObject().AddComponent<SpringJoint>();
    joint.SetConnectedAnchor(arm);
    joint.SetSpring(600);
    joint.SetDamper(0);
    launch.joints.push_back(&joint);
  }
  for (int i = 0; i < 400 && !launch.landed; ++i) scene.Run();
  ASSERT_TRUE(launch.released);
  ASSERT_TRUE(launch.landed);
  const Vector3 v = launch.releaseVelocity;
  const float g = 9.81f, drop = launch.releasePosition.y - 0.5f;  // to where the ball's bottom touches
  // The later root of drop + v.y * t - g * t * t / 2 = 0. With v.y = 0 and a drop of 1 m it gives
  // about 0.45 s.
  const float flight = (v.y + std::sqrt(v.y * v.y + 2 * g * drop)) / g;
  const float ballistic = std::sqrt(v.x * v.x + v.z * v.z) * flight;
  const Vector3 travelled = launch.landing - launch.releasePosition;
  const float range = std::sqrt(travelled.x * travelled.x + travelled.z * travelled.z);
  // A ball that barely moved would also match its own tiny range, so a short flight is ruled out
  // first.
  ASSERT_GT(ballistic, 5.0f) << "a real launch";
  EXPECT_NEAR(range, ballistic, ballistic * 0.05f);
}

TEST(SpringJoints, AChangedConnectedBodyTakesTheForceFromTheNextStep) {
  PhysicsScene scene;
  GameObject& anchor = PhysicsScene::Box("anchor", {0, 0, 0});
  anchor.AddComponent<RigidBody>().SetKinematic(true);
  RigidBody& first = Ball("first", {3, 0, 0});
  RigidBody& second = Ball("second", {-3, 0, 0});
  SpringJoint& joint = anchor.AddComponent<SpringJoint>();
  joint.SetSpring(200);
  joint.SetDamper(0);
  // The joint sits on the kinematic anchor, so the connected body is the one that can move. At 3 m
  // the pull is 200 * 3 = 600 N, about 6 m/s² on 100 kg.
  joint.SetConnectedBody(&first);
  scene.Run(10);
  EXPECT_LT(first.Velocity().x, -0.1f) << "pulled toward the anchor";
  EXPECT_EQ(second.Velocity(), Vector3::Zero());
  joint.SetConnectedBody(&second);
  // A copy taken before the step; with no force left on the first ball, its velocity must stay
  // exactly equal.
  const Vector3 firstBefore = first.Velocity();
  scene.Run();
  EXPECT_EQ(first.Velocity(), firstBefore) << "the old body is let go";
  EXPECT_GT(second.Velocity().x, 0.01f) << "the new body is pulled";
  EXPECT_EQ(anchor.GetComponent<RigidBody>()->Velocity(), Vector3::Zero()) << "a kinematic anchor is not pushed";
}

TEST(SpringJoints, AJointCannotBeConnectedToItsOwnBody) {
  Halvorn::Testing::CapturedDiagnostics diagnostics;
  PhysicsScene scene;
  RigidBody& ball = Ball("ball", {0, 0, 0});
  SpringJoint& joint = ball.GetGameObject().AddComponent<SpringJoint>();
  // Refused with a single error, and the joint stays unconnected.
  EXPECT_FALSE(joint.SetConnectedBody(&ball));
  EXPECT_EQ(joint.ConnectedBody(), nullptr);
  EXPECT_EQ(diagnostics.Count(Engine::Severity::Error), 1);
}

struct LostCase {
  const char* name;
  bool destroyConnected;  // else the anchors coincide
};

class SpringJointWithoutDirection : public testing::TestWithParam<LostCase> {};

TEST_P(SpringJointWithoutDirection, StopsItsForceWithOneWarningAndNeverGoesNonFinite) {
  Halvorn::Testing::CapturedDiagnostics diagnostics;
  PhysicsScene scene;
  RigidBody& ball = Ball("ball", {2, 0, 0});
  RigidBody& other = Ball("other", {-2, 0, 0});
  SpringJoint& joint = ball.GetGameObject().AddComponent<SpringJoint>();
  joint.SetSpring(500);
  // Set before the minimum, so that 0.5 is already within the range when it is given.
  joint.SetMaxDistance(1);
  joint.SetMinDistance(0.5f);
  if (GetParam().destroyConnected) {
    joint.SetConnectedBody(&other);
    // Lets the spring work for a while first, so the ball is moving when the other body goes.
    scene.Run(5);
    Engine::Object::Destroy(other.GetGameObject());
  } else {
    // A distance of zero is under the minimum of 0.5 and calls for a push, but there is no
    // direction to push in.
    joint.SetConnectedAnchor({2, 0, 0});  // exactly where the ball's anchor is
  }
  const Vector3 before = ball.Velocity();
  scene.Run(50);
  EXPECT_TRUE(Finite(ball.Position()));
  EXPECT_EQ(ball.Velocity(), before) << "no force after the loss";
  // The condition lasts for 50 steps, so this also shows that the warning is not repeated each
  // step.
  EXPECT_EQ(diagnostics.Count(Engine::Severity::Warning), 1);
}

INSTANTIATE_TEST_SUITE_P(SpringJoints, SpringJointWithoutDirection,
                         testing::Values(LostCase{"ConnectedBodyDestroyed", true}, LostCase{"AnchorsCoincide", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
