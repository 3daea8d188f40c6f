// Emitting never touches the heap once a system's arrays are made: a coin burst per pickup, a
// huge request cut to the room there is, and the steps that age them.

#include <gtest/gtest.h>

#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "tests/allocation/CountedAllocations.h"

namespace {

TEST(ParticleEmit, AHugeEmitFillsTheRoomAndAllocatesNothingAfterWarmUp) {
  Engine::SceneManager scenes;
  Engine::ParticleSystem& system = Engine::GameObject::Create("coins").AddComponent<Engine::ParticleSystem>();
  system.Main().maxParticles = 500;
  system.Main().startLifetime = 0.5f;
  system.Emission().rateOverTime = 0;
  system.Emit(1);  // the arrays are made
  system.Clear(false);

  Halvorn::Testing::CountedAllocations counted;
  system.Emit(10'000'000);
  const int alive = system.ParticleCount();
  for (int i = 0; i < 60; ++i) {
    system.Simulate(1.0f / 60);
    system.Emit(1);
  }
  const long allocations = counted.Stop();
  EXPECT_EQ(alive, 500);
  EXPECT_EQ(allocations, 0);
}

}  // namespace
