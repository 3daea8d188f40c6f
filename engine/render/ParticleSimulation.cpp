/*
 * Connects Step to the particle slot of the frame, where it moves the listed systems and trails on
 * by the frame's delta time.
 */
#include "engine/render/ParticleSimulation.h"

#include "engine/loop/FrameSlots.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"

namespace Engine {

ParticleSimulation::ParticleSimulation(SceneManager& scenes, const std::int64_t& renderedFrames)
    : renderedFrames_(&renderedFrames), systems_(scenes), trails_(scenes) {
  slot_ = scenes.Slots().At(FrameSlot::Particles).Connect([this] { Step(Time::DeltaTime()); });
}

void ParticleSimulation::Step(float seconds) {
  const std::int64_t last = *renderedFrames_ - 1;
  systems_.ForEach([&](ParticleSystem& system) {
    const auto* renderer = system.GetComponent<ParticleSystemRenderer>();
    // Set before Simulate, which reads the flag to decide whether to pause; a system without a
    // renderer counts as on screen.
    system.SetOffscreen(renderer && renderer->WasLeftOutIn(last));
    system.Simulate(seconds);
  });
  trails_.ForEach([&](TrailRenderer& trail) { trail.Advance(seconds); });
}

}  // namespace Engine
