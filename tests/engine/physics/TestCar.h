#pragma once
// The test car prefab from the content folder, placed in the active scene, with its wheels by
// position (front left, front right, back left, back right).

#include <gtest/gtest.h>

#include <array>

#include "engine/files/ContentFolder.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/ContentScenes.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneTypes.h"

namespace Halvorn::Testing {

struct TestCar {
  Engine::GameObject* object = nullptr;
  Engine::RigidBody* body = nullptr;
  std::array<Engine::WheelCollider*, 4> wheels{};

  // Where the body rests on flat ground at height 0, its wheels on their loaded suspension.
  static constexpr float kRestHeight = 0.53f;

  int Grounded() const {
    int count = 0;
    for (const Engine::WheelCollider* wheel : wheels) count += wheel->IsGrounded() ? 1 : 0;
    return count;
  }
  void SetMotor(float torque) const {
    for (Engine::WheelCollider* wheel : wheels) wheel->SetMotorTorque(torque);
  }
  void SetSteer(float degrees) const {
    wheels[0]->SetSteerAngle(degrees);
    wheels[1]->SetSteerAngle(degrees);
  }
  void SetSidewaysStiffness(float stiffness) const {
    for (Engine::WheelCollider* wheel : wheels) {
      Engine::WheelFrictionCurve curve = wheel->SidewaysFriction();
      curve.stiffness = stiffness;
      wheel->SetSidewaysFriction(curve);
    }
  }

  static TestCar Spawn(const Engine::Vector3& position) {
    Engine::RegisterSceneTypes();
    Engine::RegisterPhysicsTypes();
    TestCar car;
    car.object = Engine::InstantiatePrefab(Engine::ContentFolder(HALVORN_ASSETS_DIR), "Prefabs/TestCar");
    EXPECT_NE(car.object, nullptr) << "the test car prefab did not build";
    if (!car.object) return car;
    car.object->GetTransform().SetPosition(position);
    car.body = car.object->GetComponent<Engine::RigidBody>();
    const char* names[4] = {"WheelFrontLeft", "WheelFrontRight", "WheelBackLeft", "WheelBackRight"};
    for (int i = 0; i < 4; ++i) {
      Engine::Transform* child = car.object->GetTransform().Find(names[i]);
      EXPECT_NE(child, nullptr) << names[i];
      if (child) car.wheels[i] = child->GetGameObject().GetComponent<Engine::WheelCollider>();
    }
    return car;
  }
};

}  // namespace Halvorn::Testing
