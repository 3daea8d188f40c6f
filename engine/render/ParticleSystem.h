#pragma once
// A particle effect simulated on the CPU: particles born by the emission (a rate over time, a
// rate over distance moved, bursts, or Emit calls) from the shape, living their start lifetime,
// moved by their velocity, gravity and the velocity over life, drawn by the object's
// ParticleSystemRenderer (added with the system when the object has none).
//
// Particle state lives in flat arrays sized to the maximum particle count (times the quality
// level's particle budget), so emitting allocates nothing once they are made. The particle slot
// of the frame steps every enabled system on scaled time (ParticleSimulation), headless too.
//
// Play, Stop, Clear and Pause act on the systems of the children too unless told not to. A
// stopped system emits no more and its particles finish their lives unless cleared; a finished
// system (stopped, or past the duration without looping) stops playing once its last particle
// is gone. Positions are in the object's space with local simulation, in the world otherwise.

#include <span>
#include <string>
#include <vector>

#include "engine/render/ParticleShape.h"
#include "engine/render/ParticleTypes.h"
#include "engine/scene/Component.h"

namespace Engine {

enum class ParticleSystemSimulationSpace { Local, World };
enum class ParticleSystemStopBehavior { StopEmittingAndClear, StopEmitting };
// Automatic and Pause pause the simulation while the system is off every camera that could
// show it; PauseAndCatchup runs the paused time once it is seen again; AlwaysSimulate never pauses.
enum class ParticleSystemCullingMode { Automatic, PauseAndCatchup, Pause, AlwaysSimulate };

class ParticleSystemRenderer;

class ParticleSystem final : public Component {
  friend void RegisterEffectTypes();  // scene files read the modules

 public:
  struct MainModule {
    float duration = 5;  // seconds of one cycle
    bool loop = true;
    float startDelay = 0;  // seconds before the first emission
    MinMaxCurve startLifetime{5};
    MinMaxCurve startSpeed{5};
    MinMaxCurve startSize{1};
    MinMaxCurve startRotation{0};  // degrees
    MinMaxGradient startColor;
    float gravityModifier = 0;  // times 9.81 m/s² downwards
    ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
    int maxParticles = 1000;
    bool playOnAwake = true;
    ParticleSystemCullingMode cullingMode = ParticleSystemCullingMode::Automatic;
  };
  struct EmissionModule {
    bool enabled = true;
    MinMaxCurve rateOverTime{10};     // particles a second, over the cycle
    MinMaxCurve rateOverDistance{0};  // particles a metre the emitter moves
    std::vector<ParticleBurst> bursts;
  };
  struct SizeOverLifetimeModule {
    bool enabled = false;
    MinMaxCurve size{1};  // times the start size, over the life 0..1
  };
  struct ColorOverLifetimeModule {
    bool enabled = false;
    MinMaxGradient color;  // times the start colour
  };
  struct VelocityOverLifetimeModule {
    bool enabled = false;
    MinMaxCurve x{0}, y{0}, z{0};  // metres a second added, in the simulation space
  };

  ParticleSystem() = default;
  // A clone has the settings and no particles.
  ParticleSystem(const ParticleSystem& other);

  MainModule& Main() { return main_; }
  const MainModule& Main() const { return main_; }
  EmissionModule& Emission() { return emission_; }
  const EmissionModule& Emission() const { return emission_; }
  ParticleShape& Shape() { return shape_; }
  const ParticleShape& Shape() const { return shape_; }
  SizeOverLifetimeModule& SizeOverLifetime() { return sizeOverLifetime_; }
  ColorOverLifetimeModule& ColorOverLifetime() { return colorOverLifetime_; }
  VelocityOverLifetimeModule& VelocityOverLifetime() { return velocityOverLifetime_; }
  const SizeOverLifetimeModule& SizeOverLifetime() const { return sizeOverLifetime_; }
  const ColorOverLifetimeModule& ColorOverLifetime() const { return colorOverLifetime_; }

  void Play(bool withChildren = true);
  void Stop(bool withChildren = true, ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
  void Clear(bool withChildren = true);
  void Pause(bool withChildren = true);
  bool IsPlaying() const { return playing_ && !paused_; }
  bool IsEmitting() const { return emitting_ && !paused_; }
  bool IsPaused() const { return paused_; }
  bool IsStopped() const { return !playing_ && !paused_; }
  // Seconds into the current cycle.
  float Time() const { return time_; }

  // Emits up to `count` particles now, as the free room allows (none for count <= 0), with the
  // start values or those `params` set.
  void Emit(int count);
  void Emit(const EmitParams& params, int count);

  int ParticleCount() const { return static_cast<int>(count_); }
  // The particles there are, as many as fit; returns how many were written.
  int GetParticles(std::span<Particle> out) const;
  // Replaces the particles with these, as many as the system holds; a particle whose remaining
  // lifetime is not above 0 is left out.
  void SetParticles(std::span<const Particle> particles);

  // The particles the system can hold now: the maximum times the quality level's budget.
  int Capacity() const;

  // One step of `seconds`; the particle slot calls it for every enabled system.
  void Simulate(float seconds);
  // Whether the renderer was left out by every camera that could show it in the last frame.
  void SetOffscreen(bool offscreen) { offscreen_ = offscreen; }

  // Refuses a mesh shape without triangles and rates or counts that are negative or not finite.
  bool Validate(std::string& problem) const override;

  // Flat arrays, read by the renderer.
  struct Arrays {
    std::vector<Vector3> position, velocity;
    std::vector<float> life, startLife, startSize, rotation, random;
    std::vector<Color> startColor;
  };
  const Arrays& Live() const { return live_; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void Each(bool withChildren, void (ParticleSystem::*action)());
  void PlayOne();
  void StopOne() { playing_ = false, emitting_ = false; }
  void ClearOne() { count_ = 0; }
  void PauseOne() { paused_ = playing_; }
  void Fit();
  void EmitOne(const EmitParams* params);
  void Kill(std::size_t index);
  void Age(float seconds);
  void RunEmission(float seconds);
  Vector3 EmitterPosition() const;

  MainModule main_;
  EmissionModule emission_;
  ParticleShape shape_;
  SizeOverLifetimeModule sizeOverLifetime_;
  ColorOverLifetimeModule colorOverLifetime_;
  VelocityOverLifetimeModule velocityOverLifetime_;

  Arrays live_;
  std::size_t count_ = 0;
  bool playing_ = false;
  bool emitting_ = false;
  bool paused_ = false;
  bool offscreen_ = false;
  float time_ = 0;       // into the current cycle
  float delayLeft_ = 0;  // of the start delay
  float catchUp_ = 0;    // paused while off screen, to run once seen
  float rateCarry_ = 0;  // fractions of a particle owed by the rates
  float distanceCarry_ = 0;
  Vector3 lastPosition_;
  bool hasLastPosition_ = false;
  bool firstStep_ = false;
};

}  // namespace Engine
