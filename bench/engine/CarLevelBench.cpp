// One fixed step of a small level: the test car driving in circles on flat ground among 30 resting
// props and through 10 trigger volumes, with our wheels against Bullet's raycast vehicle and ghost
// objects in the same scene. Each reports its 99th-percentile step time (p99_us).

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/files/ContentFolder.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/ContentScenes.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneTypes.h"

namespace {

// Both benchmarks build their level in a constructor that also steps it 200 times, so setup and
// the first 4 simulated seconds stay outside the timed loop. PropSpot and TriggerSpot place
// objects for both levels, and the shared constants give both cars the same drive and steer. Each
// iteration hands one step to StepTimes, which keeps its duration, and Report turns the kept
// durations into a counter after the loop. The levels are built by separate code, so a size, mass
// or position changed in one must be changed in the other too.
constexpr float kStep = 0.02f;
constexpr int kProps = 30;
constexpr int kTriggers = 10;
constexpr float kMotor = 200;        // N·m per wheel
constexpr float kSteer = 20;         // degrees, front wheels
constexpr float kTurnRadius = 7.1f;  // about the car's circle at that steer
constexpr float kRestHeight = 0.53f;

// Props stand every 12 degrees on a circle of radius 25 around the origin. The car's circle
// reaches only to about x = 14.2, so it stays clear of them. Height 0.5 puts the underside of a
// unit cube on the ground's top at y = 0.
Engine::Vector3 PropSpot(int i) {
  const float angle = static_cast<float>(i) * 6.2831853f / kProps;
  return {std::cos(angle) * 25, 0.5f, std::sin(angle) * 25};
}
// The circle is centred at x = kTurnRadius so that it passes through the origin, where the car
// starts: i = 5 gives half a turn, so that zone sits at about (0, 1, 0).
Engine::Vector3 TriggerSpot(int i) {
  const float angle = static_cast<float>(i) * 6.2831853f / kTriggers;
  return {kTurnRadius + std::cos(angle) * kTurnRadius, 1, std::sin(angle) * kTurnRadius};
}

class StepTimes {
 public:
  // Space for 1,048,576 samples is reserved up front, so recording never reallocates during a run.
  StepTimes() { samples_.reserve(1 << 20); }
  template <class F>
  void Time(F&& step) {
    const auto start = std::chrono::steady_clock::now();
    step();
    const auto end = std::chrono::steady_clock::now();
    // Once the reserve is full, further steps still run but are not recorded. The push happens
    // after the end time is taken, so it never counts towards a sample.
    if (samples_.size() < samples_.capacity())
      samples_.push_back(std::chrono::duration<double, std::micro>(end - start).count());
  }
  void Report(benchmark::State& state) {
    if (samples_.empty()) return;
    // The index stays below the size for any non-empty set: 1 sample gives 0, 200 samples give
    // 198. nth_element puts the right value there without a full sort, but leaves samples_
    // reordered.
    const auto at = samples_.begin() + static_cast<std::ptrdiff_t>(samples_.size() * 99 / 100);
    std::nth_element(samples_.begin(), at, samples_.end());
    state.counters["p99_us"] = *at;
  }

 private:
  std::vector<double> samples_;
};

struct Ours {
  Engine::SceneManager scenes;
  // Takes scenes in its initialiser, so it must stay declared after it; destruction then runs in
  // reverse and ends the world first.
  Engine::PhysicsWorld world{scenes};
  Ours() {
    Engine::RegisterSceneTypes();
    Engine::RegisterPhysicsTypes();
    Engine::GameObject& ground = Engine::GameObject::Create("ground");
    ground.GetTransform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<Engine::BoxCollider>().SetSize({400, 1, 400});
    for (int i = 0; i < kProps; ++i) {
      Engine::GameObject& prop = Engine::GameObject::Create("prop");
      prop.GetTransform().SetPosition(PropSpot(i));
      prop.AddComponent<Engine::BoxCollider>();
      prop.AddComponent<Engine::RigidBody>().SetMass(50);
    }
    for (int i = 0; i < kTriggers; ++i) {
      Engine::GameObject& zone = Engine::GameObject::Create("zone");
      zone.GetTransform().SetPosition(TriggerSpot(i));
      auto& box = zone.AddComponent<Engine::BoxCollider>();
      box.SetSize({2, 2, 2});
      box.SetTrigger(true);
    }
    Engine::GameObject* car = Engine::InstantiatePrefab(Engine::ContentFolder(HALVORN_ASSETS_DIR), "Prefabs/TestCar");
    if (!car) throw std::runtime_error("the test car prefab did not build");
    car->GetTransform().SetPosition({0, kRestHeight, 0});
    car->GetComponent<Engine::RigidBody>()->SetDrag(0.5f);
    int index = 0;
    for (Engine::WheelCollider* wheel : car->GetComponentsInChildren<Engine::WheelCollider>()) {
      wheel->SetMotorTorque(kMotor);
      // Steering goes to the first two wheels returned, so this relies on the front wheels coming
      // first in that order.
      if (index++ < 2) wheel->SetSteerAngle(kSteer);
    }
    for (int i = 0; i < 200; ++i) world.Step(kStep);
  }
};

// The same level in plain Bullet. World, bodies and vehicle keep raw pointers to other members, so
// the declaration order matters for both construction and destruction.
struct Bare {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btGhostPairCallback ghostPairs;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  // Bullet boxes take half extents, so 200, 0.5, 200 matches the 400 by 1 by 400 ground in Ours.
  btBoxShape groundShape{btVector3(200, 0.5f, 200)};
  btBoxShape propShape{btVector3(0.5f, 0.5f, 0.5f)};
  btBoxShape zoneShape{btVector3(1, 1, 1)};
  btBoxShape chassisShape{btVector3(0.9f, 0.25f, 2)};
  btSphereShape wheelTriggerShape{0.35f};
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<std::unique_ptr<btPairCachingGhostObject>> ghosts;
  btRigidBody* chassis = nullptr;
  btVehicleRaycaster* raycaster = nullptr;
  std::unique_ptr<btDefaultVehicleRaycaster> raycasterStorage;
  std::unique_ptr<btRaycastVehicle> vehicle;
  btRaycastVehicle::btVehicleTuning tuning;
  const btVector3 wheelSpots[4] = {
      {-0.85f, -0.1f, 1.3f}, {0.85f, -0.1f, 1.3f}, {-0.85f, -0.1f, -1.3f}, {0.85f, -0.1f, -1.3f}};

  // Mass 0 makes a static body, which keeps zero inertia. The returned pointer stays valid when
  // the vector grows, because only the unique_ptrs move.
  btRigidBody* Add(btCollisionShape& shape, float mass, const btVector3& at) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape.calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &shape, inertia);
    info.m_startWorldTransform.setOrigin(at);
    info.m_friction = 0.6f;
    bodies.push_back(std::make_unique<btRigidBody>(info));
    // Keeps resting bodies from falling asleep, which would make later steps cheaper.
    bodies.back()->setActivationState(DISABLE_DEACTIVATION);
    world.addRigidBody(bodies.back().get());
    return bodies.back().get();
  }
  btPairCachingGhostObject& Ghost(btCollisionShape& shape, const btVector3& at) {
    ghosts.push_back(std::make_unique<btPairCachingGhostObject>());
    btPairCachingGhostObject& ghost = *ghosts.back();
    ghost.setCollisionShape(&shape);
    ghost.setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
    // No contact response lets bodies pass through the ghost while its overlaps are still tracked.
    ghost.setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_KINEMATIC_OBJECT);
    world.addCollisionObject(&ghost, btBroadphaseProxy::SensorTrigger, btBroadphaseProxy::AllFilter);
    return ghost;
  }

  Bare() {
    world.setGravity(btVector3(0, -9.81f, 0));
    // Without this callback the pair-caching ghosts would never be told of their overlaps and
    // would count zero.
    world.getPairCache()->setInternalGhostPairCallback(&ghostPairs);
    Add(groundShape, 0, btVector3(0, -0.5f, 0));
    for (int i = 0; i < kProps; ++i) {
      const Engine::Vector3 p = PropSpot(i);
      Add(propShape, 50, btVector3(p.x, p.y, p.z));
    }
    for (int i = 0; i < kTriggers; ++i) {
      const Engine::Vector3 p = TriggerSpot(i);
      Ghost(zoneShape, btVector3(p.x, p.y, p.z));
    }
    chassis = Add(chassisShape, 1000, btVector3(0, kRestHeight, 0));
    chassis->setDamping(0.5f, 0.05f);
    // These four must be added after the zones, since Step finds them at ghosts[kTriggers + i].
    // Their centres start at 0.53 - 0.08 - 0.1 = 0.35, the sphere's radius, so they just touch the
    // ground.
    for (const btVector3& spot : wheelSpots) Ghost(wheelTriggerShape, spot + btVector3(0, kRestHeight - 0.08f, 0));
    raycasterStorage = std::make_unique<btDefaultVehicleRaycaster>(&world);
    vehicle = std::make_unique<btRaycastVehicle>(tuning, chassis, raycasterStorage.get());
    // Axis indices for right, up and forward: x, y and z.
    vehicle->setCoordinateSystem(0, 1, 2);
    world.addAction(vehicle.get());
    for (int i = 0; i < 4; ++i) {
      vehicle->addWheel(wheelSpots[i], btVector3(0, -1, 0), btVector3(-1, 0, 0), 0.3f, 0.35f, tuning, i < 2);
      // Bullet wants a force at the tyre, not a torque: 200 / 0.35 is about 571 N per wheel.
      vehicle->applyEngineForce(kMotor / 0.35f, i);
      if (i < 2) vehicle->setSteeringValue(kSteer * 3.14159265f / 180, i);
    }
    for (int i = 0; i < 200; ++i) Step();
  }
  int Step() {
    // Zero substeps makes Bullet advance by exactly the time passed in, one step per call, with no
    // interpolation.
    world.stepSimulation(kStep, 0, kStep);
    // The wheel triggers ride the chassis; every ghost's overlaps are what trigger callbacks read.
    const btTransform& pose = chassis->getWorldTransform();
    int overlaps = 0;
    for (int i = 0; i < 4; ++i)
      ghosts[kTriggers + i]->setWorldTransform(
          pose * btTransform(btQuaternion::getIdentity(), wheelSpots[i] - btVector3(0, 0.08f, 0)));
    // The wheel ghosts were moved after the step, so the broadphase takes up their new poses in
    // the next one; this sum reflects the poses they had going into this step.
    for (auto& ghost : ghosts) overlaps += ghost->getNumOverlappingObjects();
    return overlaps;
  }
  // The vehicle, ghosts and bodies are declared after the world and so are destroyed before it.
  // They are taken out here first, or the world's destructor would walk over freed objects.
  ~Bare() {
    world.removeAction(vehicle.get());
    for (auto& ghost : ghosts) world.removeCollisionObject(ghost.get());
    for (auto& body : bodies) world.removeRigidBody(body.get());
  }
};

void BM_CarLevel_ours(benchmark::State& state) {
  Ours level;
  StepTimes times;
  for (auto _ : state) times.Time([&] { level.world.Step(kStep); });
  times.Report(state);
}
BENCHMARK(BM_CarLevel_ours);

void BM_CarLevel_bullet(benchmark::State& state) {
  Bare level;
  StepTimes times;
  // Using the returned overlap count keeps the compiler from dropping the ghost queries, which are
  // part of the timed work.
  for (auto _ : state) times.Time([&] { benchmark::DoNotOptimize(level.Step()); });
  times.Report(state);
}
BENCHMARK(BM_CarLevel_bullet);

}  // namespace
