#pragma once
// A headless scene system with a physics world, stepped frame by frame at a chosen frame rate,
// and helpers that build bodies and colliders in one line.

#include <cstdint>
#include <string>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/GameObject.h"
#include "tests/support/HeadlessFrames.h"

namespace Halvorn::Testing {

class PhysicsScene {
 public:
  explicit PhysicsScene(double frameSeconds = 0.02) : frames_(frameSeconds), world_(frames_.Scenes()) {}

  void Run(std::int64_t frames = 1) { frames_.Run(frames); }
  Engine::PhysicsWorld& World() { return world_; }
  HeadlessFrames& Frames() { return frames_; }

  static Engine::GameObject& Box(const std::string& name, const Engine::Vector3& position,
                                 const Engine::Vector3& size = Engine::Vector3::One()) {
    Engine::GameObject& object = Engine::GameObject::Create(name);
    object.GetTransform().SetPosition(position);
    object.AddComponent<Engine::BoxCollider>().SetSize(size);
    return object;
  }
  static Engine::RigidBody& BodyBox(const std::string& name, const Engine::Vector3& position,
                                    const Engine::Vector3& size = Engine::Vector3::One()) {
    return Box(name, position, size).AddComponent<Engine::RigidBody>();
  }

 private:
  HeadlessFrames frames_;
  Engine::PhysicsWorld world_;
};

}  // namespace Halvorn::Testing
