#pragma once
// Steps every enabled particle system and trail in the particle slot of the frame, on scaled
// time, whatever the device (the null device too, so headless runs have live particles). A
// system whose renderer every camera that could show it left out in the last frame is told it is
// off screen, for its culling mode. Made by the render system.

#include <cstdint>

#include "engine/core/Event.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/SystemList.h"

namespace Engine {

class SceneManager;

class ParticleSimulation {
 public:
  // `renderedFrames` counts the frames drawn so far.
  ParticleSimulation(SceneManager& scenes, const std::int64_t& renderedFrames);

  void Step(float seconds);

 private:
  const std::int64_t* renderedFrames_;
  SystemList<ParticleSystem> systems_;
  SystemList<TrailRenderer> trails_;
  ScopedConnection slot_;
};

}  // namespace Engine
