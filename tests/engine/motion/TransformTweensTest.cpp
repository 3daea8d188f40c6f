// Typed tweens of a transform's pose, punches and shakes.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/math/Random.h"
#include "engine/motion/Motion.h"
#include "engine/motion/Punch.h"
#include "engine/motion/Shake.h"
#include "engine/motion/TransformTweens.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "tests/engine/motion/MotionFixture.h"

namespace {

using Engine::Ease;
using Engine::Motion;
using Engine::Quaternion;
using Engine::RotateMode;
using Engine::Vector3;

// Tweens the pose of an item under a parent transform and compares it with poses worked out by
// hand. A test poses the parent or the item, starts a tween, advances time and reads the pose back
// in world or local space. The ease is linear wherever a half-way pose is checked, so half the
// time means half the way. Punches and shakes have no simple half-way value, so they are sampled
// in small steps and checked by their extremes and their exact return to the start.
class TransformTweensTest : public Halvorn::Testing::MotionTest {
 protected:
  Engine::Transform& parent = Engine::GameObject::Create("rig").GetTransform();
  // The initialiser uses `parent`, and members are initialised in the order they are declared, so
  // `parent` has to stay above this one.
  Engine::Transform& item = [this]() -> Engine::Transform& {
    Engine::Transform& t = Engine::GameObject::Create("item").GetTransform();
    t.SetParent(&parent, false);
    return t;
  }();
};

TEST_F(TransformTweensTest, MoveInWorldOrLocalSpace) {
  parent.SetPosition({10, 0, 0});
  Engine::Tweens::Move(item, {20, 0, 0}, 1).SetEase(Ease::Linear);
  Advance(0.5f);
  EXPECT_EQ(item.Position(), Vector3(15, 0, 0));
  EXPECT_EQ(item.LocalPosition(), Vector3(5, 0, 0));
  Advance(0.5f);
  Engine::Tweens::ScaleLocal(parent, 2, 1).SetEase(Ease::Linear);
  Advance(1);
  // The item is 10 from its parent in local space. Doubling the parent's scale doubles that
  // distance in the world: 10 + 2 x 10.
  EXPECT_EQ(item.Position(), Vector3(30, 0, 0));
  EXPECT_EQ(parent.LocalScale(), Vector3(2, 2, 2));
  // Relative in local space: (10, 0, 0) + (1, 2, 3), with no effect from the parent's scale.
  Engine::Tweens::MoveLocal(item, {1, 2, 3}, 0.5f).SetRelative();
  Advance(0.5f);
  EXPECT_EQ(item.LocalPosition(), Vector3(11, 2, 3));
}

TEST_F(TransformTweensTest, RotateTheShortestWayBeyond360OrAboutLocalAxes) {
  item.SetLocalEulerAngles({0, 350, 0});
  Engine::Tweens::RotateLocal(item, {0, 10, 0}, 1, RotateMode::Fast).SetEase(Ease::Linear);
  Advance(0.5f);
  EXPECT_EQ(item.LocalRotation(), Quaternion::Euler(0, 0, 0));  // through 360, not back across 180
  Advance(0.5f);
  EXPECT_EQ(item.LocalRotation(), Quaternion::Euler(0, 10, 0));

  item.SetLocalEulerAngles({0, 0, 0});
  Engine::Tweens::RotateLocal(item, {0, 0, -270}, 1, RotateMode::FastBeyond360).SetRelative().SetEase(Ease::Linear);
  Advance(0.5f);
  EXPECT_EQ(item.LocalRotation(), Quaternion::Euler(0, 0, -135));
  Advance(0.5f);
  // -270 and 90 degrees are the same rotation, but the half-way pose of -135 shows that the long
  // way was taken.
  EXPECT_EQ(item.LocalRotation(), Quaternion::Euler(0, 0, 90));

  item.SetLocalRotation(Quaternion::Euler(0, 90, 0));
  Engine::Tweens::RotateLocal(item, {90, 0, 0}, 1, RotateMode::LocalAxisAdd).SetEase(Ease::Linear);
  Advance(1);
  // Multiplying on the right turns about the item's own x axis, after its turn of 90 about y.
  EXPECT_EQ(item.LocalRotation(), Quaternion::Euler(0, 90, 0) * Quaternion::Euler(90, 0, 0));
}

TEST_F(TransformTweensTest, RotateInWorldSpace) {
  parent.SetRotation(Quaternion::Euler(0, 90, 0));
  Engine::Tweens::Rotate(item, Quaternion::Euler(0, 180, 0), 1).SetEase(Ease::Linear);
  Advance(0.5f);
  // The item starts at 90 in the world through its parent, so half way to 180 is 135.
  EXPECT_EQ(item.Rotation(), Quaternion::Euler(0, 135, 0));
}

TEST_F(TransformTweensTest, APunchPeaksAtItsStrengthAndEndsAtTheStart) {
  item.SetLocalScale({1, 1, 1});
  Engine::Tween punch = Engine::Tweens::PunchScale(item, {0.1f, 0.1f, 0.1f}, 0.2f, 1, 1);
  float peak = 0, low = 2;
  // 200 steps of 1 ms span the 0.2 s, fine enough to catch the peak between frames.
  for (int i = 0; i < 200 && punch.IsActive(); ++i) {
    Advance(0.001f);
    peak = std::max(peak, item.LocalScale().x);
    low = std::min(low, item.LocalScale().x);
  }
  EXPECT_LE(peak, 1.1f + 1e-6f);
  EXPECT_GT(peak, 1.09f);
  EXPECT_LT(low, 1.0f);  // it swings back through the start
  // An exact comparison: the end has to put back the start itself, not a rounded sum.
  EXPECT_EQ(item.LocalScale().x, 1.0f);
  EXPECT_FALSE(punch.IsActive());
}

TEST_F(TransformTweensTest, AShakeStaysWithinItsStrengthEndsAtTheStartAndRepeatsUnderOneSeed) {
  auto shake = [this] {
    item.SetLocalRotation(Quaternion::Euler(10, 20, 30));
    // The shake draws from the shared generator, so the same seed just before each run has to give
    // the same poses.
    Engine::Random::InitState(42);
    Engine::Tweens::ShakeRotation(item, 1, 4, 10, 90);
    std::vector<Quaternion> poses;
    float widest = 0;
    for (int i = 0; i < 60; ++i) {
      Advance(1.0f / 60);
      poses.push_back(item.LocalRotation());
      widest = std::max(widest, Quaternion::Angle(item.LocalRotation(), Quaternion::Euler(10, 20, 30)));
    }
    // A little extra time, so that rounding in 60 steps of 1/60 s cannot leave the shake
    // unfinished.
    Advance(0.1f);
    EXPECT_LE(widest, 4.0f + 1e-3f);
    // A lower bound as well, since a shake that hardly moved would also stay within its strength.
    EXPECT_GT(widest, 1.0f);
    EXPECT_EQ(item.LocalRotation(), Quaternion::Euler(10, 20, 30));
    return poses;
  };
  const std::vector<Quaternion> first = shake();
  const std::vector<Quaternion> second = shake();
  ASSERT_EQ(first.size(), second.size());
  for (std::size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(first[i].x, second[i].x);
    EXPECT_EQ(first[i].w, second[i].w);
  }
}

TEST_F(TransformTweensTest, DieWithTheTransformsObject) {
  Engine::Tween t = Engine::Tweens::MoveLocal(item, {5, 0, 0}, 1);
  Engine::Object::Destroy(item.GetGameObject());
  Advance(0.5f);
  EXPECT_FALSE(t.IsActive());
}

}  // namespace
