#pragma once
// The value forms particle systems are set with, and one particle as callers read and write it.
// A MinMaxCurve or MinMaxGradient is a constant, a random pick between two constants, a curve
// over 0..1, or a random pick between two curves; each particle keeps one random number for the
// two-value forms, so its pick holds over its life.

#include <cstdint>
#include <optional>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/motion/AnimationCurve.h"
#include "engine/motion/Gradient.h"

namespace Engine {

enum class ParticleSystemCurveMode { Constant, TwoConstants, Curve, TwoCurves };

struct MinMaxCurve {
  ParticleSystemCurveMode mode = ParticleSystemCurveMode::Constant;
  float constantMin = 0;
  float constantMax = 0;  // the constant of the constant form
  AnimationCurve curveMin;
  AnimationCurve curveMax;  // the curve of the one-curve form
  float curveMultiplier = 1;

  MinMaxCurve() = default;
  MinMaxCurve(float constant) : constantMax(constant) {}  // NOLINT: a number is the constant form
  static MinMaxCurve Between(float min, float max);
  static MinMaxCurve OfCurve(AnimationCurve curve, float multiplier = 1);
  static MinMaxCurve BetweenCurves(AnimationCurve min, AnimationCurve max, float multiplier = 1);

  // At `t` (0..1 of a life or a duration) with the particle's random pick `random` (0..1).
  float Evaluate(float t, float random) const;
  // The constant form's value (the larger of two constants); what quality rows set and read.
  float Constant() const { return constantMax; }
  // Whether every value it can give is finite and not negative.
  bool FiniteAndNotNegative() const;
};

enum class ParticleSystemGradientMode { Color, TwoColors, Gradient, TwoGradients };

struct MinMaxGradient {
  ParticleSystemGradientMode mode = ParticleSystemGradientMode::Color;
  Engine::Color colorMin{1, 1, 1, 1};
  Engine::Color colorMax{1, 1, 1, 1};  // the colour of the one-colour form
  Engine::Gradient gradientMin;
  Engine::Gradient gradientMax;  // the gradient of the one-gradient form

  MinMaxGradient() = default;
  MinMaxGradient(const Engine::Color& color) : colorMax(color) {}  // NOLINT: a colour is the constant form
  static MinMaxGradient Between(const Engine::Color& min, const Engine::Color& max);
  static MinMaxGradient OfGradient(Engine::Gradient gradient);
  static MinMaxGradient BetweenGradients(Engine::Gradient min, Engine::Gradient max);

  Engine::Color Evaluate(float t, float random) const;
};

// `count` particles at `time` seconds of each cycle of the system's duration; `cycles` times,
// `interval` seconds apart.
struct ParticleBurst {
  float time = 0;
  int count = 30;
  int cycles = 1;
  float interval = 0.01f;
};

struct Particle {
  Vector3 position;             // in the system's simulation space
  Vector3 velocity;             // metres a second
  float remainingLifetime = 0;  // seconds; 0 or less and the particle is gone
  float startLifetime = 0;
  float startSize = 1;
  float rotation = 0;  // degrees about the view axis
  Engine::Color startColor{1, 1, 1, 1};
  float random = 0;  // the particle's pick for two-value forms, 0..1
};

// What Emit may set in place of the system's start values.
struct EmitParams {
  std::optional<Vector3> position;
  std::optional<Vector3> velocity;
  std::optional<float> startSize;
  std::optional<float> startLifetime;
  std::optional<Engine::Color> startColor;
};

}  // namespace Engine
