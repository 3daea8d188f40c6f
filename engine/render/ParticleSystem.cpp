/*
 * Runs the life of a system's particles, from birth through motion to removal. Simulate drives a
 * step: Fit sizes the arrays, Age moves and removes particles, then RunEmission works out how many
 * are owed and hands them to Emit. The living particles fill the first count_ entries of the
 * arrays in live_, in no fixed order, and entries beyond that are stale. Play, Stop and Pause only
 * change flags and timers that the next step reads, so particles of a stopped system still age.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Random.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Engine {

namespace {

constexpr float kGravity = 9.81f;  // m/s², the world's downwards pull that gravityModifier scales

// Whole particles owed by `carry` plus `amount`; the fraction stays in `carry`.
int Owed(float& carry, float amount) {
  // With 0.4 carried and 0.8 added, one particle is owed and 0.2 stays, so slow rates still emit
  // over several steps. The limit of 1e9 keeps the conversion within the range of int.
  carry += amount;
  const float whole = std::floor(carry);
  carry -= whole;
  return static_cast<int>(std::min(whole, 1e9f));
}

}  // namespace

// Only the modules are copied; the arrays, flags and timers start at their defaults, and the
// clone's first Fit makes its own arrays.
ParticleSystem::ParticleSystem(const ParticleSystem& other)
    : Component(other),
      main_(other.main_),
      emission_(other.emission_),
      shape_(other.shape_),
      sizeOverLifetime_(other.sizeOverLifetime_),
      colorOverLifetime_(other.colorOverLifetime_),
      velocityOverLifetime_(other.velocityOverLifetime_) {}

void ParticleSystem::Awake() {
  if (!GetComponent<ParticleSystemRenderer>()) GetGameObject().AddComponent<ParticleSystemRenderer>();
  // Starts this system alone, so a child with playOnAwake off is not started by its parent.
  if (main_.playOnAwake) PlayOne();
}

void ParticleSystem::OnDestroy() {
  // Nothing is left alive, and the arrays go at once.
  count_ = 0;
  live_ = Arrays{};
}

void ParticleSystem::Each(bool withChildren, void (ParticleSystem::*action)()) {
  if (!withChildren) {
    (this->*action)();
    return;
  }
  for (ParticleSystem* system : GetComponentsInChildren<ParticleSystem>(true)) (system->*action)();
}

void ParticleSystem::Play(bool withChildren) { Each(withChildren, &ParticleSystem::PlayOne); }

void ParticleSystem::PlayOne() {
  // Tested before playing_, because PauseOne leaves playing_ set and the check below would return
  // without resuming.
  if (paused_) {  // a paused system goes on where it was
    paused_ = false;
    return;
  }
  if (playing_) return;
  playing_ = emitting_ = true;
  time_ = 0;
  delayLeft_ = std::max(main_.startDelay, 0.0f);
  // Clears what an earlier run left behind: fractions of particles, and the last position, so that
  // moving while stopped does not count as distance to emit over. Particles still alive are kept.
  rateCarry_ = distanceCarry_ = 0;
  hasLastPosition_ = false;
  firstStep_ = true;
  Fit();
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
  Each(withChildren, &ParticleSystem::StopOne);
  if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) Clear(withChildren);
}

void ParticleSystem::Clear(bool withChildren) { Each(withChildren, &ParticleSystem::ClearOne); }

void ParticleSystem::Pause(bool withChildren) { Each(withChildren, &ParticleSystem::PauseOne); }

int ParticleSystem::Capacity() const {
  // The budget only ever lowers the maximum: 1000 particles at a budget of 0.5 give room for 500.
  const float budget = std::clamp(QualitySettings::ParticleBudget(), 0.0f, 1.0f);
  return static_cast<int>(std::lround(static_cast<float>(std::max(main_.maxParticles, 0)) * budget));
}

void ParticleSystem::Fit() {
  const auto capacity = static_cast<std::size_t>(Capacity());
  // The arrays all share one size, so life stands for the rest. A changed maximum or budget is
  // picked up here, and shrinking drops the particles beyond the new end.
  if (live_.life.size() == capacity) return;
  for (auto* v : {&live_.position, &live_.velocity}) v->resize(capacity);
  for (auto* v : {&live_.life, &live_.startLife, &live_.startSize, &live_.rotation, &live_.random}) v->resize(capacity);
  live_.startColor.resize(capacity);
  count_ = std::min(count_, capacity);
}

Vector3 ParticleSystem::EmitterPosition() const { return GetTransform().Position(); }

void ParticleSystem::Emit(int count) {
  Fit();
  for (int i = 0; i < count && count_ < live_.life.size(); ++i) EmitOne(nullptr);
}

void ParticleSystem::Emit(const EmitParams& params, int count) {
  Fit();
  for (int i = 0; i < count && count_ < live_.life.size(); ++i) EmitOne(&params);
}

// Needs a free entry, which both Emit loops check beforehand. One random number serves all start
// values and is stored with the particle, so its curves over life are evaluated with the same
// number at every step.
void ParticleSystem::EmitOne(const EmitParams* params) {
  const float cycle = main_.duration > 0 ? std::clamp(time_ / main_.duration, 0.0f, 1.0f) : 0;
  const float random = Random::Value();
  const ParticleSpawn spawn = shape_.Sample();
  Vector3 position = spawn.position;
  Vector3 velocity = spawn.direction * main_.startSpeed.Evaluate(cycle, random);
  // World particles are placed through the transform once, at birth, and do not follow the object
  // afterwards. Values from params replace the result as they are, so they must already be in the
  // simulation space.
  if (main_.simulationSpace == ParticleSystemSimulationSpace::World) {
    const Transform& t = GetTransform();
    position = t.TransformPoint(position);
    velocity = t.TransformDirection(velocity);
  }
  const std::size_t i = count_++;
  live_.position[i] = params && params->position ? *params->position : position;
  live_.velocity[i] = params && params->velocity ? *params->velocity : velocity;
  const float life =
      params && params->startLifetime ? *params->startLifetime : main_.startLifetime.Evaluate(cycle, random);
  // The floor keeps startLife above 0, as Age and the renderer divide by it.
  live_.life[i] = live_.startLife[i] = std::max(life, 1e-4f);
  live_.startSize[i] = params && params->startSize ? *params->startSize : main_.startSize.Evaluate(cycle, random);
  live_.rotation[i] = main_.startRotation.Evaluate(cycle, random);
  live_.startColor[i] = params && params->startColor ? *params->startColor : main_.startColor.Evaluate(cycle, random);
  live_.random[i] = random;
}

// Fills the gap with the last particle, so removal costs the same at any index but changes the
// order. With 5 alive, killing 1 moves entry 4 there and leaves 4.
void ParticleSystem::Kill(std::size_t index) {
  const std::size_t last = --count_;
  if (index == last) return;
  live_.position[index] = live_.position[last];
  live_.velocity[index] = live_.velocity[last];
  live_.life[index] = live_.life[last];
  live_.startLife[index] = live_.startLife[last];
  live_.startSize[index] = live_.startSize[last];
  live_.rotation[index] = live_.rotation[last];
  live_.random[index] = live_.random[last];
  live_.startColor[index] = live_.startColor[last];
}

void ParticleSystem::Age(float seconds) {
  Vector3 gravity(0, -kGravity * main_.gravityModifier * seconds, 0);
  // Local particles keep their velocity in the object's space, so the world's pull is turned into
  // it; otherwise a tilted object would have its particles fall sideways.
  if (main_.simulationSpace == ParticleSystemSimulationSpace::Local)
    gravity = GetTransform().InverseTransformDirection(gravity);
  const bool overLife = velocityOverLifetime_.enabled;
  for (std::size_t i = 0; i < count_;) {
    live_.life[i] -= seconds;
    if (live_.life[i] <= 0) {
      // The index stays put, because Kill has just moved an unaged particle into it.
      Kill(i);
      continue;
    }
    live_.velocity[i] += gravity;
    // A copy, so that the velocity over life shifts this step only and does not build up in the
    // stored velocity.
    Vector3 step = live_.velocity[i];
    if (overLife) {
      // The share of life used up: 1.5 seconds left of 5 gives 0.7.
      const float t = 1 - live_.life[i] / live_.startLife[i];
      const float r = live_.random[i];
      step += Vector3(velocityOverLifetime_.x.Evaluate(t, r), velocityOverLifetime_.y.Evaluate(t, r),
                      velocityOverLifetime_.z.Evaluate(t, r));
    }
    live_.position[i] += step * seconds;
    ++i;
  }
}

void ParticleSystem::RunEmission(float seconds) {
  if (delayLeft_ > 0) {
    delayLeft_ -= seconds;
    if (delayLeft_ > 0) return;
    // The part of the step after the delay still emits: 0.01 left of the delay and a step of 0.016
    // leave 0.006 seconds.
    seconds = -delayLeft_;
    delayLeft_ = 0;
  }
  // Must stay above 0, as it is a divisor below and the stride of the burst loop, which would
  // otherwise not end.
  const float duration = std::max(main_.duration, 1e-3f);
  const float budget = std::clamp(QualitySettings::ParticleBudget(), 0.0f, 1.0f);
  const Vector3 here = EmitterPosition();
  // The first step after the delay has no earlier position, so movement during the delay emits
  // nothing.
  const float moved = hasLastPosition_ ? (here - lastPosition_).Magnitude() : 0;
  lastPosition_ = here;
  hasLastPosition_ = true;
  const float from = time_;
  float to = time_ + seconds;
  // Without looping, time past the end pays nothing: from 4.99 with a step of 0.02 and a duration
  // of 5, only 0.01 seconds count.
  if (!main_.loop && to >= duration) to = duration;
  int owed = 0;
  if (emission_.enabled) {
    const float cycle = std::clamp(from / duration, 0.0f, 1.0f);
    owed += Owed(rateCarry_, emission_.rateOverTime.Evaluate(cycle, Random::Value()) * budget * (to - from));
    owed += Owed(distanceCarry_, emission_.rateOverDistance.Evaluate(cycle, Random::Value()) * budget * moved);
    // Bursts whose time falls in (from, to], and at `from` itself on the first step after Play.
    for (const ParticleBurst& burst : emission_.bursts)
      for (int c = 0; c < std::max(burst.cycles, 1); ++c) {
        const float at = burst.time + static_cast<float>(c) * burst.interval;
        // A looping step may cross into later cycles. With a duration of 5, a step from 4.9 to 5.1
        // fires a burst at time 0 through the cycle starting at 5.
        for (float cycleStart = 0; cycleStart <= to; cycleStart += duration) {
          const float when = cycleStart + at;
          if ((when > from || (firstStep_ && when == from)) && when <= to)
            owed += static_cast<int>(std::lround(burst.count * budget));
          if (!main_.loop) break;
        }
      }
  }
  firstStep_ = false;
  // Called before time_ moves on, so the start curves are read at the step's beginning. Particles
  // that find no room are dropped, not owed to a later step.
  Emit(owed);
  if (main_.loop) {
    time_ = std::fmod(to, duration);
  } else {
    time_ = to;
    if (time_ >= duration) emitting_ = false;
  }
}

void ParticleSystem::Simulate(float seconds) {
  // Written as a negation so that NaN is turned away along with 0 and negative steps.
  if (paused_ || !(seconds > 0)) return;
  const bool pauses = main_.cullingMode != ParticleSystemCullingMode::AlwaysSimulate;
  // An empty system is stepped even off screen, so its delay and emission go on until it has
  // particles.
  if (pauses && offscreen_ && count_ > 0) {
    if (main_.cullingMode == ParticleSystemCullingMode::PauseAndCatchup) catchUp_ += seconds;
    return;
  }
  // The time saved up off screen is run as one long step.
  seconds += catchUp_;
  catchUp_ = 0;
  Fit();
  // Ageing comes first, so particles born in this step are not moved or aged until the next.
  Age(seconds);
  if (playing_ && emitting_) RunEmission(seconds);
  // A finished system stops playing once its last particle is gone.
  if (playing_ && !emitting_ && count_ == 0) playing_ = false;
}

int ParticleSystem::GetParticles(std::span<Particle> out) const {
  const std::size_t n = std::min(out.size(), count_);
  for (std::size_t i = 0; i < n; ++i)
    out[i] = {live_.position[i],  live_.velocity[i], live_.life[i],       live_.startLife[i],
              live_.startSize[i], live_.rotation[i], live_.startColor[i], live_.random[i]};
  return static_cast<int>(n);
}

void ParticleSystem::SetParticles(std::span<const Particle> particles) {
  Fit();
  count_ = 0;
  for (const Particle& p : particles) {
    if (count_ >= live_.life.size()) break;
    if (!(p.remainingLifetime > 0)) continue;
    const std::size_t i = count_++;
    live_.position[i] = p.position;
    live_.velocity[i] = p.velocity;
    live_.life[i] = p.remainingLifetime;
    // Keeps the used share of life from going below 0: a start of 2 with 3 remaining is stored as
    // 3.
    live_.startLife[i] = std::max(p.startLifetime, p.remainingLifetime);
    live_.startSize[i] = p.startSize;
    live_.rotation[i] = p.rotation;
    live_.startColor[i] = p.startColor;
    live_.random[i] = p.random;
  }
}

// Stops at the first problem and names its field. A maximum of 0 passes and simply leaves no room
// for particles.
bool ParticleSystem::Validate(std::string& problem) const {
  if (!shape_.Check(problem)) {
    problem = "field 'shape': " + problem;
    return false;
  }
  for (const auto& [name, curve] : {std::pair<const char*, const MinMaxCurve*>{"rateOverTime", &emission_.rateOverTime},
                                    {"rateOverDistance", &emission_.rateOverDistance}})
    if (!curve->FiniteAndNotNegative()) {
      problem = std::string("field '") + name + "' must be finite and not negative";
      return false;
    }
  if (main_.maxParticles < 0) {
    problem = "field 'maxParticles' must not be negative";
    return false;
  }
  if (!std::isfinite(main_.duration) || main_.duration <= 0) {
    problem = "field 'duration' must be a finite number above 0";
    return false;
  }
  return true;
}

}  // namespace Engine
