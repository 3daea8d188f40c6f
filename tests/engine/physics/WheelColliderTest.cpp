// Wheels on the test car: which wheels touch what, rest, steering grip, the motor, and wheels that
// lose their body or are switched off.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/physics/WheelCollider.h"
#include "tests/engine/physics/PhysicsFixture.h"
#include "tests/engine/physics/TestCar.h"
#include "tests/support/CapturedDiagnostics.h"

namespace {

using Engine::GameObject;
using Engine::Vector3;
using Halvorn::Testing::PhysicsScene;
using Halvorn::Testing::TestCar;

// Puts the prefab test car on simple boxes and checks what its wheels report and how they move it.
// A test lays the ground, spawns the car, lets it settle for some steps of 0.02 s and then steers,
// drives or breaks something. Results are read from the wheels (ground contact, hit force and
// slip, turning speed) and from the body's motion. Ground contact is worked out while the world
// steps, so a test has to run at least one step before it asks. The last tests need no car: they
// give a lone wheel bad values and check that its defaults survive.
void FlatGround() { PhysicsScene::Box("ground", {0, -0.5f, 0}, {400, 1, 400}); }

float Horizontal(const Vector3& v) { return std::sqrt(v.x * v.x + v.z * v.z); }

struct GroundCase {
  const char* name;
  // Called once the scene exists, since it places its box there.
  std::function<void()> ground;
  Vector3 carAt;
  int grounded;
};

class WheelGround : public testing::TestWithParam<GroundCase> {};

TEST_P(WheelGround, CountsTheWheelsOnNonTriggerColliders) {
  PhysicsScene scene;
  GetParam().ground();
  TestCar car = TestCar::Spawn(GetParam().carAt);
  ASSERT_NE(car.object, nullptr);
  // Enough for the wheels to find the ground, yet too short for the car at 10 m to fall more than
  // about a centimetre.
  scene.Run(2);
  EXPECT_EQ(car.Grounded(), GetParam().grounded);
}

INSTANTIATE_TEST_SUITE_P(
    TestCar, WheelGround,
    testing::Values(GroundCase{"FlatGround", FlatGround, {0, TestCar::kRestHeight, 0}, 4},
                    // The ledge ends under the car's middle: the right wheels on it, the left over the drop.
                    GroundCase{"Ledge",
                               [] {
                                 // Centred at x = 10 and 20 wide, it covers x from 0 to 20, while
                                 // the car stands at x = 0 with its right wheels on the positive
                                 // side.
                                 PhysicsScene::Box("ledge", {10, -0.5f, 0}, {20, 1, 40});
                               },
                               {0, TestCar::kRestHeight, 0},
                               2},
                    GroundCase{"InTheAir", FlatGround, {0, 10, 0}, 0},
                    GroundCase{"OnATriggerOnly",
                               [] {
                                 // A slab at the same height as the flat ground, so being a
                                 // trigger is what keeps the count at 0.
                                 PhysicsScene::Box("zone", {0, -0.5f, 0}, {40, 1, 40})
                                     .GetComponent<Engine::BoxCollider>()
                                     ->SetTrigger(true);
                               },
                               {0, TestCar::kRestHeight, 0},
                               0}),
    [](const auto& info) { return std::string(info.param.name); });

// The test car dropped from a little above its rest height onto flat ground, settled for a second.
class TestCarOnFlatGround : public testing::Test {
 protected:
  void SetUp() override {
    FlatGround();
    car = TestCar::Spawn({0, TestCar::kRestHeight + 0.05f, 0});
    // A fatal failure in SetUp skips the test body, so the tests can use the car without checking
    // it again.
    ASSERT_NE(car.object, nullptr);
    scene.Run(50);
  }
  // Declared before the car, so the scene is there when SetUp builds into it.
  PhysicsScene scene;
  TestCar car;
};

TEST_F(TestCarOnFlatGround, SettlesAtItsRestHeightAndDoesNotDriftInTenSeconds) {
  const Vector3 settled = car.body->Position();
  EXPECT_NEAR(settled.y, TestCar::kRestHeight, 0.02f);
  scene.Run(500);  // 10 s
  const Vector3 end = car.body->Position();
  EXPECT_LT(Horizontal(end - settled), 0.01f);
  EXPECT_EQ(car.Grounded(), 4);
  Engine::WheelHit hit;
  ASSERT_TRUE(car.wheels[0]->GetGroundHit(hit));
  // 1000 kg * 9.81 / 4 is about 2452 N for each wheel.
  EXPECT_NEAR(hit.force, 1000 * 9.81f / 4, 50) << "each wheel carries a quarter of the car";
  EXPECT_EQ(hit.collider->Name(), "ground");
  Vector3 position;
  Engine::Quaternion rotation;
  car.wheels[0]->GetWorldPose(position, rotation);
  EXPECT_NEAR(position.y, car.wheels[0]->Radius(), 0.01f) << "the wheel centre is a radius above the ground";
}

// A slippery steered tyre skids along its heading's side (its slip near the sine of the steer
// angle, the car going on straight); a grippy one bites and turns the car.
TEST(TestCarWheels, SteeringRightTurnsTowardPlusXAndStifferTyresSlipLess) {
  // 0 means there is no earlier run to compare with. The stiffnesses must stay in rising order,
  // because each run is compared with the one before.
  float previousSlip = 0;
  for (float stiffness : {0.1f, 0.5f, 1.0f}) {
    SCOPED_TRACE("sideways stiffness " + std::to_string(stiffness));
    PhysicsScene scene;
    FlatGround();
    TestCar car = TestCar::Spawn({0, TestCar::kRestHeight, 0});
    ASSERT_NE(car.object, nullptr);
    // Half a second to settle on the suspension before the car is pushed to 10 m/s along +z.
    scene.Run(25);
    car.body->SetVelocity({0, 0, 10});
    car.SetSteer(20);
    car.SetSidewaysStiffness(stiffness);
    float slip = 0;
    int samples = 0;
    for (int frame = 0; frame < 50; ++frame) {
      scene.Run();
      for (const Engine::WheelCollider* wheel : {car.wheels[0], car.wheels[1]}) {  // the steered ones
        Engine::WheelHit hit;
        // A wheel that is off the ground in a step adds no sample, so lifting does not pull the
        // average down.
        if (wheel->GetGroundHit(hit)) {
          slip += std::fabs(hit.sidewaysSlip);
          ++samples;
        }
      }
    }
    ASSERT_GT(samples, 0);
    // The average over both front wheels and 50 steps. A tyre skidding at 20 degrees would be near
    // sin(20°), about 0.34.
    slip /= static_cast<float>(samples);
    EXPECT_GT(car.body->Position().x, 0.1f);
    EXPECT_GT(car.object->GetTransform().Forward().x, 0.01f) << "the heading turned toward +x";
    EXPECT_GT(car.body->AngularVelocity().y, 0) << "yawing toward +x";
    if (previousSlip > 0) {
      EXPECT_LT(slip, previousSlip);
    }
    previousSlip = slip;
  }
}

TEST_F(TestCarOnFlatGround, MotorTorqueFromRestRaisesTheSpeedSteadilyToItsLimitWithEveryWheelDown) {
  const float drag = 0.5f, torque = 500;
  car.body->SetDrag(drag);
  car.SetMotor(torque);
  // At the limit the push, 4 * torque / radius, equals the drag, mass * drag * speed. With 1000 kg
  // this is 2000 / radius over 500, so 4 / radius m/s.
  const float limit = 4 * torque / car.wheels[0]->Radius() / (car.body->Mass() * drag);
  float previous = 0;
  for (int frame = 0; frame < 750; ++frame) {  // 15 s, seven times the drag's time constant
    scene.Run();
    const float speed = car.body->Velocity().z;
    // The speed may dip by a millimetre per second between steps, which leaves room for solver
    // noise but not for a loss of grip.
    ASSERT_GE(speed, previous - 1e-3f) << "frame " << frame;
    ASSERT_EQ(car.Grounded(), 4) << "frame " << frame;
    previous = speed;
  }
  EXPECT_NEAR(previous, limit, limit * 0.03f);
  EXPECT_LT(std::fabs(car.body->Position().x), 0.05f) << "it drives straight";
  // Driving, the wheel turns faster than it rolls, by its forward slip (within the curve's rise).
  const float rolling = previous / car.wheels[0]->Radius() * 60 / (2 * 3.14159265f);
  EXPECT_GT(car.wheels[0]->Rpm(), rolling);
  EXPECT_LT(car.wheels[0]->Rpm(), rolling * (1 + car.wheels[0]->ForwardFriction().extremumSlip));
  Engine::WheelHit hit;
  // A back wheel this time, so a driven wheel that is not steered is checked too.
  ASSERT_TRUE(car.wheels[2]->GetGroundHit(hit));
  EXPECT_GT(hit.forwardSlip, 0);
}

TEST_F(TestCarOnFlatGround, ADisabledWheelStopsPushingAtOnce) {
  car.wheels[0]->SetEnabled(false);
  // Asked before any step has run, so disabling must drop the contact itself and not wait for the
  // world.
  EXPECT_FALSE(car.wheels[0]->IsGrounded());
  Engine::WheelHit hit;
  EXPECT_FALSE(car.wheels[0]->GetGroundHit(hit));
  scene.Run(50);
  EXPECT_FALSE(car.wheels[0]->IsGrounded());
  const Engine::Transform& t = car.object->GetTransform();
  // The two points are the front corners in the car's own space, left at -0.85 and right at 0.85.
  // With three wheels pushing, the left one must end more than 5 cm lower.
  EXPECT_LT(t.TransformPoint({-0.85f, 0, 1.3f}).y, t.TransformPoint({0.85f, 0, 1.3f}).y - 0.05f)
      << "the front left corner sank";
}

TEST_F(TestCarOnFlatGround, WheelsWhoseBodyIsDestroyedReportNoGroundFromTheNextStep) {
  ASSERT_EQ(car.Grounded(), 4);
  // Destroys the body component alone. The object and its wheels remain, so the wheels can still
  // be asked, but car.body is not used again.
  Engine::Object::Destroy(car.body);
  scene.World().Step(0.02f);  // within the frame of the destruction
  EXPECT_EQ(car.Grounded(), 0);
  // Further whole frames, to show that the wheels do not find the ground again once the
  // destruction is complete.
  scene.Run(3);
  EXPECT_EQ(car.Grounded(), 0);
  Engine::WheelHit hit;
  EXPECT_FALSE(car.wheels[1]->GetGroundHit(hit));
}

struct RefusedSetting {
  const char* name;
  // Hands back the setter's own result, which must be false for every case.
  std::function<bool(Engine::WheelCollider&)> set;
};

class WheelSettings : public testing::TestWithParam<RefusedSetting> {};

TEST_P(WheelSettings, RefuseValuesAWheelCannotTakeAndKeepTheirOwn) {
  Halvorn::Testing::CapturedDiagnostics diagnostics;
  PhysicsScene scene;
  // The wheel has no RigidBody, so the settings are checked without one.
  Engine::WheelCollider& wheel = GameObject::Create("wheel").AddComponent<Engine::WheelCollider>();
  EXPECT_FALSE(GetParam().set(wheel));
  EXPECT_EQ(diagnostics.Count(Engine::Severity::Error), 1);
  EXPECT_TRUE(diagnostics.Contains("'wheel'"));
  // The same defaults are compared in each case, so a refused value may change neither its own
  // setting nor a neighbouring one.
  EXPECT_FLOAT_EQ(wheel.Radius(), 0.5f);
  EXPECT_FLOAT_EQ(wheel.Spring(), 35000);
  EXPECT_FLOAT_EQ(wheel.MotorTorque(), 0);
  EXPECT_FLOAT_EQ(wheel.TargetPosition(), 0.5f);
  EXPECT_EQ(wheel.ForwardFriction(), Engine::WheelFrictionCurve{});
  EXPECT_EQ(wheel.SidewaysFriction(), Engine::DefaultSidewaysFriction());
  std::string problem;
  // After the refusal the wheel as a whole must still count as valid.
  EXPECT_TRUE(wheel.Validate(problem)) << problem;
}

// NaN needs a case of its own, because every ordered comparison with it is false and a plain range
// test can let it through.
INSTANTIATE_TEST_SUITE_P(
    Wheels, WheelSettings,
    testing::Values(RefusedSetting{"ZeroRadius", [](Engine::WheelCollider& w) { return w.SetRadius(0); }},
                    RefusedSetting{"NegativeSpring", [](Engine::WheelCollider& w) { return w.SetSpring(-1); }},
                    RefusedSetting{"MotorNotANumber", [](Engine::WheelCollider& w) { return w.SetMotorTorque(NAN); }},
                    RefusedSetting{"TargetAboveOne",
                                   [](Engine::WheelCollider& w) { return w.SetTargetPosition(1.5f); }},
                    RefusedSetting{"CurveWithZeroSlip",
                                   [](Engine::WheelCollider& w) {
                                     // A default curve with one field spoiled, so the refusal can
                                     // come from that field alone; the setter must then reject the
                                     // whole curve.
                                     Engine::WheelFrictionCurve curve;
                                     curve.extremumSlip = 0;
                                     return w.SetForwardFriction(curve);
                                   }},
                    RefusedSetting{"CurveWithInfiniteValue",
                                   [](Engine::WheelCollider& w) {
                                     // Starts from the sideways defaults, which the wheel already
                                     // holds, so the infinite value is the one difference.
                                     Engine::WheelFrictionCurve curve = Engine::DefaultSidewaysFriction();
                                     curve.asymptoteValue = INFINITY;
                                     return w.SetSidewaysFriction(curve);
                                   }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
