// The physics world's step and ray casts against bare Bullet with the same shapes and step: 48
// awake boxes on a ground slab, and 1000 downward rays over the scene.

#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"

namespace {

// Ours and Bare build the same scene from Spot and let it run for 100 steps, or 2 seconds, before
// timing starts. The step benchmarks then time one further step per iteration, and the ray
// benchmarks cast the whole RayOrigin grid into the scene without stepping it. Each benchmark
// builds its own scene, so none inherits state from another.
constexpr int kBodies = 48;
constexpr float kStep = 0.02f;
constexpr int kRays = 1000;

// Eight columns 1.5 apart and six layers 1.2 apart; the integer division picks the layer. Box 47
// lands at (4.5, 7, 0). Unit cubes start with gaps of 0.2 between layers, so they drop onto each
// other during the warm-up.
Engine::Vector3 Spot(int i) { return {static_cast<float>(i % 8) * 1.5f - 6, 1 + static_cast<float>(i / 8) * 1.2f, 0}; }
// A grid of 40 by 25 rays, 0.3 apart in x and 0.1 in z, from (-6, 20, -1.25) to (5.7, 20, 1.15).
// It is wider in z than the boxes, so some rays pass them and reach the ground.
Engine::Vector3 RayOrigin(int i) {
  return {static_cast<float>(i % 40) * 0.3f - 6, 20, static_cast<float>(i / 40) * 0.1f - 1.25f};
}

struct Ours {
  Engine::SceneManager scenes;
  Engine::PhysicsWorld world{scenes};
  Ours() {
    Engine::GameObject& ground = Engine::GameObject::Create("ground");
    ground.GetTransform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<Engine::BoxCollider>().SetSize({100, 1, 100});
    for (int i = 0; i < kBodies; ++i) {
      Engine::GameObject& box = Engine::GameObject::Create("box");
      box.GetTransform().SetPosition(Spot(i));
      box.AddComponent<Engine::BoxCollider>();
      box.AddComponent<Engine::RigidBody>();
    }
    for (int i = 0; i < 100; ++i) world.Step(kStep);
  }
};

struct Bare {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  btBoxShape groundShape{btVector3(50, 0.5f, 50)};
  btBoxShape boxShape{btVector3(0.5f, 0.5f, 0.5f)};
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  Bare() {
    world.setGravity(btVector3(0, -9.81f, 0));
    auto add = [&](btCollisionShape& shape, float mass, const Engine::Vector3& at) {
      btVector3 inertia(0, 0, 0);
      if (mass > 0) shape.calculateLocalInertia(mass, inertia);
      btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &shape, inertia);
      info.m_startWorldTransform.setOrigin(btVector3(at.x, at.y, at.z));
      info.m_friction = 0.6f;
      bodies.push_back(std::make_unique<btRigidBody>(info));
      // Stops settled boxes from going to sleep, so each timed step still simulates all 48.
      bodies.back()->setActivationState(DISABLE_DEACTIVATION);
      world.addRigidBody(bodies.back().get());
    };
    add(groundShape, 0, {0, -0.5f, 0});
    for (int i = 0; i < kBodies; ++i) add(boxShape, 1, Spot(i));
    // Zero substeps means one step of exactly kStep per call.
    for (int i = 0; i < 100; ++i) world.stepSimulation(kStep, 0, kStep);
  }
  // Bodies are destroyed before the world, being declared after it, so they must leave it first.
  ~Bare() {
    for (auto& body : bodies) world.removeRigidBody(body.get());
  }
};

void BM_Step48_ours(benchmark::State& state) {
  Ours scene;
  for (auto _ : state) scene.world.Step(kStep);
}
BENCHMARK(BM_Step48_ours);

void BM_Step48_bullet(benchmark::State& state) {
  Bare scene;
  for (auto _ : state) scene.world.stepSimulation(kStep, 0, kStep);
}
BENCHMARK(BM_Step48_bullet);

void BM_Raycast1000_ours(benchmark::State& state) {
  Ours scene;
  Engine::RaycastHit hit;
  for (auto _ : state) {
    int hits = 0;
    // The call names no world, so the scene has to stay alive around the loop. The hit count is
    // used afterwards to keep the casts from being optimised away.
    for (int i = 0; i < kRays; ++i)
      hits += Engine::Physics::Raycast(RayOrigin(i), Engine::Vector3::Down(), hit, 40) ? 1 : 0;
    benchmark::DoNotOptimize(hits);
  }
}
BENCHMARK(BM_Raycast1000_ours);

void BM_Raycast1000_bullet(benchmark::State& state) {
  Bare scene;
  for (auto _ : state) {
    int hits = 0;
    for (int i = 0; i < kRays; ++i) {
      const Engine::Vector3 o = RayOrigin(i);
      // The end point is 40 below the origin, at y = -20, giving the same reach as the distance of
      // 40 in the other ray benchmark.
      const btVector3 from(o.x, o.y, o.z), to(o.x, o.y - 40, o.z);
      // A new callback for each ray, because it keeps the closest hit found so far and would carry
      // it into the next cast.
      btCollisionWorld::ClosestRayResultCallback callback(from, to);
      scene.world.rayTest(from, to, callback);
      hits += callback.hasHit() ? 1 : 0;
    }
    benchmark::DoNotOptimize(hits);
  }
}
BENCHMARK(BM_Raycast1000_bullet);

}  // namespace
