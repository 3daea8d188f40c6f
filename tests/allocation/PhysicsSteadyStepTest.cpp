// Steady scenes step and cast without touching the heap: 50 resting bodies and 10 triggers; the
// test car driving on a mesh road, towed by springs.

#include <gtest/gtest.h>

#include <string>

#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SpringJoint.h"
#include "engine/render/MeshPrimitives.h"
#include "tests/allocation/CountedAllocations.h"
#include "tests/engine/physics/PhysicsFixture.h"
#include "tests/engine/physics/TestCar.h"

namespace {

using Engine::Vector3;
using Halvorn::Testing::PhysicsScene;

// Counts the stay callbacks, so that the measured steps include delivering them to components and
// the test can tell that they came.
struct Listener : Engine::Component {
  int touches = 0;
  void OnTriggerStay(Engine::Collider&) override { ++touches; }
  void OnCollisionStay(const Engine::Collision&) override { ++touches; }
};

TEST(SteadyStep, FiftyBodiesAndTenTriggersStepAndCastWithoutAllocating) {
  PhysicsScene scene;
  PhysicsScene::Box("ground", {0, -0.5f, 0}, {60, 1, 60});
  Listener* listener = nullptr;
  for (int i = 0; i < 10; ++i) {
    // The centres run from x = -22 to x = 23 in steps of 5, the same columns the bodies use below,
    // so bodies stand inside the triggers.
    Engine::GameObject& trigger =
        PhysicsScene::Box("trigger" + std::to_string(i), {static_cast<float>(i) * 5 - 22, 0.5f, 0}, {3, 1, 3});
    trigger.GetComponent<Engine::BoxCollider>()->SetTrigger(true);
    // After the loop this points to the listener of the last trigger, at x = 23; that is the one
    // checked at the end.
    listener = &trigger.AddComponent<Listener>();
  }
  // Ten columns by i % 10 and five rows by the whole-number division i / 10: body 37 stands at x =
  // 13, z = 2.2. Rows are 0.9 apart and the boxes 0.8 deep, which leaves a gap of 0.1.
  for (int i = 0; i < 50; ++i)
    PhysicsScene::BodyBox("body" + std::to_string(i),
                          {static_cast<float>(i % 10) * 5 - 22, 0.5f, static_cast<float>(i / 10) * 0.9f - 0.5f},
                          {0.8f, 0.8f, 0.8f})
        .GetGameObject()
        .AddComponent<Listener>();
  for (int i = 0; i < 100; ++i) scene.World().Step(0.02f);  // settled; storage grown

  Engine::RaycastHit hit;
  Halvorn::Testing::CountedAllocations counted;
  for (int i = 0; i < 200; ++i) {
    scene.World().Step(0.02f);
    // The start sweeps x from -25 to 24, four times in 200 rounds, so the casts pass over boxes as
    // well as gaps.
    Engine::Physics::Raycast({static_cast<float>(i % 50) - 25, 10, 0}, Vector3::Down(), hit, 20);
    Engine::Physics::SphereCast({static_cast<float>(i % 50) - 25, 10, 0}, 0.3f, Vector3::Down(), hit, 20);
  }
  // Stop runs while the arguments are evaluated, before the assertion could allocate for a
  // message.
  EXPECT_EQ(counted.Stop(), 0);
  // Guards against an empty success: without contacts, zero allocations would say nothing about
  // the callbacks.
  EXPECT_GT(listener->touches, 0);
}

TEST(SteadyStep, TheTestCarDrivesOnAMeshRoadTowedBySpringsWithoutAllocating) {
  PhysicsScene scene;
  Engine::GameObject& road = Engine::GameObject::Create("road");
  road.GetTransform().SetLocalScale({20, 1, 20});
  road.AddComponent<Engine::MeshCollider>().SetSharedMesh(Engine::CreatePrimitiveMesh(Engine::PrimitiveType::Plane));
  using Halvorn::Testing::TestCar;
  TestCar car = TestCar::Spawn({0, TestCar::kRestHeight, -60});
  // Ends the test here on a failed spawn, since the lines below use the car's body and object.
  ASSERT_NE(car.object, nullptr);
  car.body->SetDrag(0.5f);
  car.SetMotor(150);
  // The anchors lie evenly around x = 0, where the car starts, so their sideways pulls balance.
  for (float x : {-2.0f, 0.0f, 2.0f}) {  // three springs tow it gently toward a point far ahead
    auto& joint = car.object->AddComponent<Engine::SpringJoint>();
    joint.SetConnectedAnchor({x, TestCar::kRestHeight, 80});
    joint.SetSpring(20);
  }
  for (int i = 0; i < 100; ++i) scene.World().Step(0.02f);  // settled and rolling; storage grown

  Halvorn::Testing::CountedAllocations counted;
  for (int i = 0; i < 200; ++i) scene.World().Step(0.02f);
  EXPECT_EQ(counted.Stop(), 0);
  // The zero above only counts if the car was really at work, so it must end on the road and still
  // be moving forward.
  EXPECT_EQ(car.Grounded(), 4);
  EXPECT_GT(car.body->Velocity().z, 1.0f) << "it drove";
}

}  // namespace
