// Triggers and collisions as components see them: one enter and one exit per pair, impact speeds
// from before the solver, and exits for colliders that leave while inside.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace {

using Engine::BoxCollider;
using Engine::Collider;
using Engine::GameObject;
using Engine::RigidBody;
using Engine::Vector3;
using Halvorn::Testing::PhysicsScene;

// Records every contact callback as "<kind> <other object>".
struct ContactLog : Engine::Component {
  std::vector<std::string> events;
  std::vector<float> impactSpeeds;
  // Filled by Note, thus for trigger callbacks alone: the name of the body the other collider
  // belongs to, or an empty string if it has none.
  std::vector<std::string> bodies;
  void OnTriggerEnter(Collider& other) override { Note("trigger-enter", other); }
  void OnTriggerExit(Collider& other) override { Note("trigger-exit", other); }
  void OnCollisionEnter(const Engine::Collision& c) override {
    events.push_back("collision-enter " + c.gameObject->Name());
    impactSpeeds.push_back(c.relativeVelocity.Magnitude());
  }
  void OnCollisionExit(const Engine::Collision& c) override {
    events.push_back("collision-exit " + c.gameObject->Name());
  }
  void Note(const char* kind, Collider& other) {
    events.push_back(std::string(kind) + " " + other.Name());
    bodies.push_back(other.AttachedRigidbody() ? other.AttachedRigidbody()->Name() : "");
  }
  int Count(const std::string& prefix) const {
    int n = 0;
    // rfind with start 0 can match at the very front only, so "trigger-enter" counts
    // "trigger-enter wheel2" but not a name that contains the text.
    for (const auto& e : events) n += e.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
  }
};

struct ImpactCase {
  const char* name;
  float speed;
  Vector3 size;  // of the body that is hit
};

class Impacts : public testing::TestWithParam<ImpactCase> {};

TEST_P(Impacts, GiveOneEnterWithTheSpeedBeforeTheSolver) {
  const ImpactCase& c = GetParam();
  PhysicsScene scene;
  GameObject& wall = PhysicsScene::Box("wall", {0, 0, 5}, c.size);
  ContactLog& log = wall.AddComponent<ContactLog>();
  RigidBody& car = PhysicsScene::BodyBox("car", {0, 0, -20}, {0.5f, 0.5f, 0.5f});
  car.SetUseGravity(false);
  // At 313 m/s the car covers 6.26 m in a step of 0.02 s, while car and box are 0.5 m deep each,
  // so checking end positions alone could miss the hit.
  car.SetCollisionDetection(Engine::CollisionDetectionMode::Continuous);
  car.SetVelocity({0, 0, c.speed});
  // 150 steps are 3 s. The slow car needs about 2 s for the 24.25 m from its front face to the
  // wall's.
  scene.Run(150);
  ASSERT_EQ(log.Count("collision-enter"), 1) << testing::PrintToString(log.events);
  EXPECT_NEAR(log.impactSpeeds.front(), c.speed, c.speed * 0.01f);
  EXPECT_LT(car.Position().z, 5);  // never through
}

INSTANTIATE_TEST_SUITE_P(Physics, Impacts,
                         testing::Values(ImpactCase{"IntoAWall", 12, {10, 10, 1}},
                                         ImpactCase{"FastIntoASmallBox", 313, {0.5f, 0.5f, 0.5f}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A body with four trigger children, driven through a trigger volume.
struct FourTriggers {
  RigidBody* body;
  std::vector<GameObject*> children;
  ContactLog* volume;
};

// Builds a volume at the origin and, 10 m before it, a car whose body has no collider of its own.
// The four wheels carry the colliders, so each contact names a wheel while its attached body is
// the car.
FourTriggers Build(bool kinematic) {
  GameObject& volumeObject = PhysicsScene::Box("volume", {0, 0, 0}, {2, 2, 2});
  volumeObject.GetComponent<BoxCollider>()->SetTrigger(true);
  FourTriggers rig{nullptr, {}, &volumeObject.AddComponent<ContactLog>()};
  GameObject& car = GameObject::Create("car");
  car.GetTransform().SetPosition({-10, 0, 0});
  rig.body = &car.AddComponent<RigidBody>();
  rig.body->SetKinematic(kinematic);
  rig.body->SetUseGravity(false);
  const Vector3 offsets[4] = {{0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {-0.5f, 0, -0.5f}};
  for (int i = 0; i < 4; ++i) {
    GameObject& wheel = GameObject::Create("wheel" + std::to_string(i));
    // Parented before it is placed, so the offset counts from the car and not from the world
    // origin.
    wheel.GetTransform().SetParent(&car.GetTransform(), false);
    wheel.GetTransform().SetLocalPosition(offsets[i]);
    BoxCollider& box = wheel.AddComponent<BoxCollider>();
    box.SetSize({0.2f, 0.2f, 0.2f});
    box.SetTrigger(true);
    rig.children.push_back(&wheel);
  }
  return rig;
}

TEST(Triggers, FourChildTriggersCrossingAVolumeGiveFourEntersAndFourExitsNamingChildAndBody) {
  for (bool kinematic : {true, false}) {
    PhysicsScene scene;
    FourTriggers rig = Build(kinematic);
    // Both ways of moving give 0.2 m a step, 20 m in all, from x = -10 to 10. The leading wheels
    // reach the volume's face at -1 when the car is at -1.6, and the trailing ones leave the far
    // side when it is at 1.6.
    for (int step = 0; step < 100; ++step) {
      if (kinematic)
        rig.body->MovePosition(rig.body->Position() + Vector3{0.2f, 0, 0});
      else
        rig.body->SetVelocity({10, 0, 0});
      scene.Run();
    }
    EXPECT_EQ(rig.volume->Count("trigger-enter"), 4) << kinematic << testing::PrintToString(rig.volume->events);
    EXPECT_EQ(rig.volume->Count("trigger-exit"), 4) << kinematic;
    for (const std::string& body : rig.volume->bodies) EXPECT_EQ(body, "car");
    EXPECT_EQ(rig.volume->events.front().rfind("trigger-enter wheel", 0), 0u);
  }
}

struct LeaveCase {
  const char* name;
  // Gets both objects, because the overlap can end by a change to either one. The volume must
  // survive, since the log lives on it.
  void (*leave)(GameObject& inside, GameObject& volume);
};

class LeavingInsideATrigger : public testing::TestWithParam<LeaveCase> {};

TEST_P(LeavingInsideATrigger, GivesOneExit) {
  PhysicsScene scene;
  Engine::Layers::SetName(9, "Ghost");
  // Layers 9 and 0 are set not to collide, which matters just to the case that moves the body to
  // layer 9.
  scene.World().SetSettings([] {
    Engine::PhysicsSettings s;
    s.SetLayersCollide(9, 0, false);
    return s;
  }());
  GameObject& volume = PhysicsScene::Box("volume", {0, 0, 0}, {4, 4, 4});
  volume.GetComponent<BoxCollider>()->SetTrigger(true);
  ContactLog& log = volume.AddComponent<ContactLog>();
  RigidBody& body = PhysicsScene::BodyBox("inside", {0, 0, 0});
  // Without gravity the body stays at the centre, so the exit can come from nothing but the case's
  // own change.
  body.SetUseGravity(false);
  scene.Run(3);
  // An exit means something only after an enter, so the test stops here if the body was not seen
  // inside.
  ASSERT_EQ(log.Count("trigger-enter"), 1);
  // Some cases destroy the collider or the whole object, so body must not be used after this call.
  GetParam().leave(body.GetGameObject(), volume);
  scene.Run(3);
  EXPECT_EQ(log.Count("trigger-exit"), 1) << testing::PrintToString(log.events);
  EXPECT_EQ(log.Count("trigger-enter"), 1);
  // Layer names are shared by the whole process, so they are put back for the tests that follow.
  Engine::Layers::Reset();
}

INSTANTIATE_TEST_SUITE_P(
    Physics, LeavingInsideATrigger,
    testing::Values(LeaveCase{"Disabled",
                              [](GameObject& o, GameObject&) { o.GetComponent<BoxCollider>()->SetEnabled(false); }},
                    LeaveCase{"Destroyed", [](GameObject& o,
                                              GameObject&) { Engine::Object::Destroy(o.GetComponent<BoxCollider>()); }},
                    LeaveCase{"ObjectDestroyed", [](GameObject& o, GameObject&) { Engine::Object::Destroy(o); }},
                    LeaveCase{"Deactivated", [](GameObject& o, GameObject&) { o.SetActive(false); }},
                    LeaveCase{"VolumeNoLongerATrigger",
                              [](GameObject&, GameObject& v) { v.GetComponent<BoxCollider>()->SetTrigger(false); }},
                    LeaveCase{"MovedToAMaskedLayer", [](GameObject& o, GameObject&) { o.SetLayer(9); }}),
    [](const auto& info) { return std::string(info.param.name); });

struct RayCase {
  const char* name;
  Engine::QueryTriggerInteraction triggers;
  bool maskOut;
  bool hit;
};

class RaysAtATrigger : public testing::TestWithParam<RayCase> {};

TEST_P(RaysAtATrigger, HitUnlessTriggersAreOffOrItsLayerIsMaskedOut) {
  const RayCase& c = GetParam();
  PhysicsScene scene;
  GameObject& gate = PhysicsScene::Box("gate", {0, 0, 3});
  gate.GetComponent<BoxCollider>()->SetTrigger(true);
  gate.SetLayer(4);
  scene.Run();
  Engine::RaycastHit hit;
  // The complement turns the mask for layer 4 into all layers but that one.
  const Engine::LayerMask mask = c.maskOut ? ~Engine::LayerMask::Of(4) : Engine::LayerMask::Everything();
  EXPECT_EQ(Engine::Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 5, mask, c.triggers), c.hit);
  if (c.hit) {
    EXPECT_EQ(hit.collider, gate.GetComponent<BoxCollider>());
    // The gate is a unit cube centred at z = 3, so its near face is at 2.5.
    EXPECT_NEAR(hit.distance, 2.5f, 1e-3);
    EXPECT_EQ(hit.normal, Vector3(0, 0, -1));
  }
}

// The first case leaves triggers to the global setting, so it also relies on that setting letting
// rays hit them.
INSTANTIATE_TEST_SUITE_P(
    Physics, RaysAtATrigger,
    testing::Values(RayCase{"Hits", Engine::QueryTriggerInteraction::UseGlobal, false, true},
                    RayCase{"MissesWithTriggersOff", Engine::QueryTriggerInteraction::Ignore, false, false},
                    RayCase{"MissesMaskedOut", Engine::QueryTriggerInteraction::Collide, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Casts, ASphereCastFindsWhatTheRayPassesBy) {
  PhysicsScene scene;
  // The post spans x from 0.3 to 0.5. A ray along x = 0 passes it by, while a sphere of radius 0.5
  // on the same line reaches it.
  GameObject& post = PhysicsScene::Box("post", {0.4f, 0, 5}, {0.2f, 0.2f, 0.2f});
  scene.Run();
  Engine::RaycastHit hit;
  EXPECT_FALSE(Engine::Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 10));
  ASSERT_TRUE(Engine::Physics::SphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, hit, 10));
  EXPECT_EQ(hit.collider->Name(), "post");
  Collider* found[4] = {};
  EXPECT_EQ(Engine::Physics::OverlapSphere({0, 0, 5}, 1, found), 1);
  EXPECT_EQ(found[0], post.GetComponent<BoxCollider>());
}

// Wheels stand on these hits: a ray onto a wide box finds its face where it is, wherever it lands.
TEST(Casts, RaysOntoAWideBoxHitItsFaceExactly) {
  PhysicsScene scene;
  // The centre is half the height below the origin, so the top face lies at y = 0 and a ray
  // straight down travels exactly its starting height.
  PhysicsScene::Box("ground", {0, -0.5f, 0}, {400, 1, 400});
  scene.Run();
  Engine::RaycastHit hit;
  for (const Vector3& origin : {Vector3{-0.85f, 0.43f, 1.3f}, Vector3{0.85f, 0.43f, -1.3f}, Vector3{120, 2, -75}}) {
    ASSERT_TRUE(Engine::Physics::Raycast(origin, Vector3::Down(), hit, 5));
    EXPECT_NEAR(hit.point.y, 0, 1e-4f) << origin.x << ", " << origin.z;
    EXPECT_NEAR(hit.distance, origin.y, 1e-4f);
  }
}

}  // namespace
