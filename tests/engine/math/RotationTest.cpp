/*
 * Fixes the rotation conventions that other code can rely on: angles in degrees, left-handed axes,
 * and Euler turns applied about Z, then X, then Y. Rotations are mostly checked by turning a known
 * axis or by comparing two ways of building the same rotation. The vector helpers are then tested
 * at zero length, opposite directions and overshooting steps.
 */
#include <gtest/gtest.h>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace {

using Engine::Quaternion;
using Engine::Vector3;

TEST(Rotation, EulerAnglesTurnTheLeftHandedAxesAsTheGameExpects) {
  struct Case {
    Vector3 euler;
    Vector3 input;
    Vector3 expected;
  };
  // In the last case the roll turns right into up, and the yaw about Y then leaves up unchanged.
  // With the two turns swapped, the result would be back.
  const Case cases[] = {
      {{0, 90, 0}, Vector3::Forward(), Vector3::Right()},  // yaw right
      {{90, 0, 0}, Vector3::Forward(), Vector3::Down()},   // pitch nose down
      {{0, 0, 90}, Vector3::Right(), Vector3::Up()},       // roll
      // Z, then X, then Y: right stays right under X, then Y turns it to back.
      {{90, 90, 0}, Vector3::Right(), Vector3::Back()},
      {{0, 90, 90}, Vector3::Right(), Vector3::Up()},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Quaternion::Euler(c.euler) * c.input, c.expected) << c.euler.x << "," << c.euler.y << "," << c.euler.z;
}

TEST(Rotation, EulerAnglesRoundTrip) {
  // Pitches of 90 and 270 are included because yaw and roll then turn about the same line, so the
  // angles cannot be recovered uniquely.
  const Vector3 cases[] = {{10, 20, 30}, {350, 45, 5}, {0, 270, 180}, {89, 10, 0}, {90, 30, 0}, {270, 0, 0}};
  for (const Vector3& angles : cases) {
    const Quaternion q = Quaternion::Euler(angles);
    // Compares rotations, not angles, since different angle triples can describe the same turn.
    EXPECT_EQ(Quaternion::Euler(q.EulerAngles()), q) << angles.x << "," << angles.y << "," << angles.z;
    const Vector3 back = q.EulerAngles();
    for (float v : {back.x, back.y, back.z}) {
      EXPECT_GE(v, 0.0f);
      EXPECT_LT(v, 360.0f);
    }
  }
  // Away from those pitches, the original angles themselves come back.
  EXPECT_EQ(Quaternion::Euler(10, 20, 30).EulerAngles(), (Vector3{10, 20, 30}));
}

TEST(Rotation, ConstructionsAgree) {
  EXPECT_EQ(Quaternion::AngleAxis(90, Vector3::Up()), Quaternion::Euler(0, 90, 0));
  EXPECT_EQ(Quaternion::LookRotation(Vector3::Right()), Quaternion::Euler(0, 90, 0));
  // The view direction is parallel to the up hint, so their cross product is zero and another up
  // axis has to be found.
  EXPECT_EQ(Quaternion::LookRotation(Vector3::Up(), Vector3::Up()) * Vector3::Forward(), Vector3::Up());
  EXPECT_EQ(Quaternion::LookRotation(Vector3::Zero()), Quaternion::Identity());
  // Opposite directions have no single turning axis; whichever is chosen must still lead to the
  // target.
  EXPECT_EQ(Quaternion::FromToRotation(Vector3::Forward(), Vector3::Back()) * Vector3::Forward(), Vector3::Back());
  // The inputs have lengths other than 1, which must not affect the rotation.
  EXPECT_EQ(Quaternion::FromToRotation({1, 1, 0}, {0, 0, 3}) * Vector3(1, 1, 0).Normalized(), Vector3::Forward());
  const Quaternion q = Quaternion::Euler(30, 60, 10);
  EXPECT_EQ(Quaternion::Inverse(q) * q, Quaternion::Identity());
  EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), Quaternion::Euler(0, 90, 0)), 90.0f, 1e-3f);
  EXPECT_EQ(Quaternion::Slerp(Quaternion::Identity(), Quaternion::Euler(0, 90, 0), 0.5f), Quaternion::Euler(0, 45, 0));
  // The last argument is a limit in degrees: 30 of the 90 are turned.
  EXPECT_EQ(Quaternion::RotateTowards(Quaternion::Identity(), Quaternion::Euler(0, 90, 0), 30),
            Quaternion::Euler(0, 30, 0));
}

TEST(VectorMaths, EdgeCasesStayFinite) {
  EXPECT_EQ(Vector3::Zero().Normalized(), Vector3::Zero());
  // A zero vector has no direction, so the angle is defined as 0 instead of becoming NaN.
  EXPECT_EQ(Vector3::Angle(Vector3::Zero(), Vector3::Up()), 0.0f);
  EXPECT_NEAR(Vector3::Angle(Vector3::Forward(), Vector3::Back()), 180.0f, 1e-4f);
  EXPECT_NEAR(Vector3::SignedAngle(Vector3::Forward(), Vector3::Right(), Vector3::Up()), 90.0f, 1e-4f);
  EXPECT_EQ(Vector3::Cross(Vector3::Right(), Vector3::Up()), Vector3::Forward());
  EXPECT_EQ(Vector3::MoveTowards({0, 0, 0}, {0, 0, 10}, 3), (Vector3{0, 0, 3}));
  // The step of 3 is longer than the distance of 1, so it stops at the target.
  EXPECT_EQ(Vector3::MoveTowards({0, 0, 0}, {0, 0, 1}, 3), (Vector3{0, 0, 1}));
  // The length is 10, so scaling to 5 halves each component.
  EXPECT_EQ(Vector3::ClampMagnitude({0, 6, 8}, 5), (Vector3{0, 3, 4}));
  EXPECT_EQ(Vector3::Lerp({0, 0, 0}, {10, 0, 0}, 2), (Vector3{10, 0, 0}));
  EXPECT_EQ(Vector3::ProjectOnPlane({1, 1, 0}, Vector3::Up()), Vector3::Right());
}

}  // namespace
