// The same scripted scene gives the same final state, bit for bit, in fresh worlds, in a child
// process and at any frame rate: forces come from a fixed-step component and the record is taken
// after exactly 500 steps.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/physics/Collision.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/SpringJoint.h"
#include "tests/engine/physics/PhysicsFixture.h"
#include "tests/engine/physics/TestCar.h"

namespace {

using Engine::GameObject;
using Engine::RigidBody;
using Engine::Vector3;
using Halvorn::Testing::PhysicsScene;

constexpr int kSteps = 500;

struct Fnv {
  std::uint64_t value = 1469598103934665603ull;
  void Add(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    // Each byte is mixed in before the next, so order counts, and values are compared by their
    // bits: 0.0 and -0.0 are equal as numbers but hash differently.
    for (std::size_t i = 0; i < size; ++i) value = (value ^ bytes[i]) * 1099511628211ull;
  }
  void Add(const Vector3& v) { Add(&v, sizeof v); }
  void Add(const std::string& s) { Add(s.data(), s.size()); }
};

// Pushes every body by a pattern of its step count; after the 500th step it hashes the bodies and
// the contact events seen so far, once.
struct Script : Engine::Component {
  // Order matters: the index shifts a body's push pattern and sets its place in the hash.
  std::vector<RigidBody*> bodies;
  Fnv events;
  int steps = 0;
  std::uint64_t result = 0;
  bool done = false;
  void FixedUpdate() override {
    // A frame longer than the step can run another step before RunScene looks at done, so later
    // calls must leave the result alone.
    if (done) return;
    // Tested before pushing, so this is the 501st call and the bodies have been through exactly
    // 500 steps.
    if (steps == kSteps) {
      // Starts from the contact history, so two runs that end in the same pose by different
      // contacts still differ.
      Fnv state = events;
      for (RigidBody* body : bodies) {
        state.Add(body->Position());
        const Engine::Quaternion q = body->Rotation();
        state.Add(&q, sizeof q);
        state.Add(body->Velocity());
        state.Add(body->AngularVelocity());
      }
      result = state.value;
      done = true;
      return;
    }
    for (std::size_t i = 0; i < bodies.size(); ++i) {
      // Spreads the pushes over a cycle of 50 steps, 7 steps apart from body to body. At step 10
      // body 3 gets 31 / 50 = 0.62, hence 0.48 along x and -0.48 along z.
      const float phase = static_cast<float>((steps + static_cast<int>(i) * 7) % 50) / 50.0f;
      bodies[i]->AddForce({phase * 4 - 2, steps % 100 == 0 ? 80.0f : 0.0f, 2 - phase * 4});
      if (steps % 60 == 0) bodies[i]->AddTorque({0, 1, phase}, Engine::ForceMode::Impulse);
    }
    ++steps;
  }
};

struct EventTap : Engine::Component {
  Script* script = nullptr;
  void OnCollisionEnter(const Engine::Collision& c) override { Note("enter", c.gameObject->Name()); }
  void OnCollisionExit(const Engine::Collision& c) override { Note("exit", c.gameObject->Name()); }
  void OnTriggerEnter(Engine::Collider& other) override { Note("trigger", other.Name()); }
  void Note(const char* kind, const std::string& other) {
    if (script->done) return;
    // The step number goes in too, so a contact that comes one step early or late changes the
    // hash.
    script->events.Add(std::to_string(script->steps) + kind + Name() + other);
  }
};

std::uint64_t RunScene(double frameSeconds) {
  PhysicsScene scene(frameSeconds);
  PhysicsScene::Box("ground", {0, -0.5f, 0}, {30, 1, 30});
  GameObject& pad = PhysicsScene::Box("pad", {0, 0.5f, 0}, {4, 1, 4});
  pad.GetComponent<Engine::BoxCollider>()->SetTrigger(true);
  Script& script = GameObject::Create("script").AddComponent<Script>();
  for (int i = 0; i < 12; ++i) {
    GameObject& object = GameObject::Create("body" + std::to_string(i));
    // Three rows of four: body 5 is in column 1 of row 1, at x = -0.5 and y = 2.3.
    object.GetTransform().SetPosition(
        {static_cast<float>(i % 4) * 1.1f - 1.6f, 1 + static_cast<float>(i / 4) * 1.3f, 0});
    if (i % 3 == 0)
      object.AddComponent<Engine::SphereCollider>();
    else
      object.AddComponent<Engine::BoxCollider>();
    script.bodies.push_back(&object.AddComponent<RigidBody>());
    object.AddComponent<EventTap>().script = &script;
  }
  while (!script.done) scene.Run();
  return script.result;
}

// The test car pulled back, launched by three springs toward world anchors ahead, then driven
// with a steer that swings every second; hashed after exactly 500 steps with its wheels.
struct CarScript : Engine::Component {
  Halvorn::Testing::TestCar car;
  std::vector<Engine::SpringJoint*> joints;
  bool released = false;
  int steps = 0;
  std::uint64_t result = 0;
  bool done = false;
  void FixedUpdate() override {
    if (done) return;
    if (steps == kSteps) {
      Fnv state;
      state.Add(car.body->Position());
      const Engine::Quaternion q = car.body->Rotation();
      state.Add(&q, sizeof q);
      state.Add(car.body->Velocity());
      state.Add(car.body->AngularVelocity());
      for (const Engine::WheelCollider* wheel : car.wheels) {
        Engine::WheelHit hit;
        const bool grounded = wheel->GetGroundHit(hit);
        state.Add(&grounded, sizeof grounded);
        state.Add(hit.point);
        // Copied into an array so that these three numbers are hashed and no other bytes of the
        // hit.
        const float numbers[3] = {hit.force, hit.forwardSlip, hit.sidewaysSlip};
        state.Add(numbers, sizeof numbers);
      }
      result = state.value;
      done = true;
      return;
    }
    // The springs pull the car forward from z = -5. On passing z = 0 they are switched off and the
    // motor takes over, once, as released stays set.
    if (!released && car.body->Position().z > 0) {
      for (Engine::SpringJoint* joint : joints) joint->SetEnabled(false);
      car.SetMotor(250);
      released = true;
    }
    if (released) car.SetSteer(steps % 100 < 50 ? 12.0f : -12.0f);
    ++steps;
  }
};

std::uint64_t RunCar(double frameSeconds) {
  PhysicsScene scene(frameSeconds);
  PhysicsScene::Box("ground", {0, -0.5f, 0}, {400, 1, 400});
  using Halvorn::Testing::TestCar;
  CarScript& script = GameObject::Create("script").AddComponent<CarScript>();
  script.car = TestCar::Spawn({0, TestCar::kRestHeight, -5});
  // 0 stands for a failed run, which ExpectTheSameStateEverywhere rejects before it compares
  // anything.
  if (!script.car.object) return 0;
  const Vector3 anchors[3] = {
      {-1.5f, TestCar::kRestHeight, 1}, {1.5f, TestCar::kRestHeight, 1}, {0, TestCar::kRestHeight + 0.3f, 1.5f}};
  for (const Vector3& anchor : anchors) {
    auto& joint = script.car.object->AddComponent<Engine::SpringJoint>();
    joint.SetConnectedAnchor(anchor);
    joint.SetSpring(3000);
    joint.SetDamper(10);
    script.joints.push_back(&joint);
  }
  while (!script.done) scene.Run();
  return script.result;
}

// Runs the scene at 60 fps in a forked process and hands the hash back through a pipe; a failure
// gives 0, which cannot equal the nonzero hash it is compared with.
std::uint64_t RunInChild(std::uint64_t (*run)(double)) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return 0;
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    const std::uint64_t hash = run(1.0 / 60);
    const ssize_t written = write(pipeEnds[1], &hash, sizeof hash);
    // _exit skips the exit handlers and the flushing of buffers copied from the parent, so the
    // test program's own shutdown and output do not happen twice.
    _exit(written == sizeof hash ? 0 : 1);
  }
  // The parent must drop its write end, or read would wait forever if the child ended without
  // writing.
  close(pipeEnds[1]);
  std::uint64_t hash = 0;
  const ssize_t got = read(pipeEnds[0], &hash, sizeof hash);
  close(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return got == sizeof hash && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? hash : 0;
}

void ExpectTheSameStateEverywhere(std::uint64_t (*run)(double)) {
  const std::uint64_t first = run(1.0 / 60);
  ASSERT_NE(first, 0u);
  EXPECT_EQ(run(1.0 / 60), first) << "a second fresh world";
  EXPECT_EQ(RunInChild(run), first) << "a child process";
  // A frame here holds one or two steps of 0.02 s, and at 144 fps most frames hold none, yet the
  // steps themselves must come out alike.
  EXPECT_EQ(run(1.0 / 30), first) << "30 fps";
  EXPECT_EQ(run(1.0 / 144), first) << "144 fps";
}

TEST(Determinism, FiveHundredScriptedStepsEndInTheSameStateEverywhere) { ExpectTheSameStateEverywhere(&RunScene); }

TEST(Determinism, TheTestCarLaunchedBySpringsAndDrivenEndsInTheSameStateEverywhere) {
  ExpectTheSameStateEverywhere(&RunCar);
}

}  // namespace
