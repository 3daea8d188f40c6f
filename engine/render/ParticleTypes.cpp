/*
 * Builds the constant, ranged and curve-driven values of particle settings and evaluates them.
 * Each factory sets a mode and just the fields that mode reads, leaving the rest at their
 * defaults. The evaluators switch on the mode, so factory, evaluator and check must agree on the
 * fields: the one-value forms live in the max fields. Time picks the point on a curve, while the
 * random number blends between min and max.
 */
#include "engine/render/ParticleTypes.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

// Not clamped: t of 0 gives a and 1 gives b, so Mix(2, 6, 0.25) is 3, and a t outside 0..1 goes
// past the ends.
float Mix(float a, float b, float t) { return a + (b - a) * t; }

// Whether a curve stays finite and at least 0 at its keys (it is made of its keys' values).
bool CurveFiniteAndNotNegative(const AnimationCurve& curve, float multiplier) {
  // The product is tested, not the key alone, so a key of -2 with a multiplier of -1 passes as 2.
  // A curve without keys passes.
  for (const Keyframe& key : curve.Keys())
    if (!std::isfinite(key.value * multiplier) || key.value * multiplier < 0) return false;
  return true;
}

}  // namespace

MinMaxCurve MinMaxCurve::Between(float min, float max) {
  MinMaxCurve c;
  c.mode = ParticleSystemCurveMode::TwoConstants;
  c.constantMin = min;
  c.constantMax = max;
  return c;
}

MinMaxCurve MinMaxCurve::OfCurve(AnimationCurve curve, float multiplier) {
  MinMaxCurve c;
  c.mode = ParticleSystemCurveMode::Curve;
  c.curveMax = std::move(curve);
  c.curveMultiplier = multiplier;
  return c;
}

MinMaxCurve MinMaxCurve::BetweenCurves(AnimationCurve min, AnimationCurve max, float multiplier) {
  MinMaxCurve c;
  c.mode = ParticleSystemCurveMode::TwoCurves;
  c.curveMin = std::move(min);
  c.curveMax = std::move(max);
  c.curveMultiplier = multiplier;
  return c;
}

float MinMaxCurve::Evaluate(float t, float random) const {
  switch (mode) {
    case ParticleSystemCurveMode::Constant:
      return constantMax;
    case ParticleSystemCurveMode::TwoConstants:
      return Mix(constantMin, constantMax, random);
    case ParticleSystemCurveMode::Curve:
      return curveMax.Evaluate(t) * curveMultiplier;
    case ParticleSystemCurveMode::TwoCurves:
      // The multiplier scales the blend: curves giving 1 and 3 at t, with random 0.5 and
      // multiplier 2, give 4.
      return Mix(curveMin.Evaluate(t), curveMax.Evaluate(t), random) * curveMultiplier;
  }
  // Reached only when mode holds a number outside the enum.
  return constantMax;
}

// Checks just the fields the current mode reads, so a leftover negative constantMin does not fail
// the constant form.
bool MinMaxCurve::FiniteAndNotNegative() const {
  switch (mode) {
    case ParticleSystemCurveMode::Constant:
      return std::isfinite(constantMax) && constantMax >= 0;
    case ParticleSystemCurveMode::TwoConstants:
      return std::isfinite(constantMin) && std::isfinite(constantMax) && constantMin >= 0 && constantMax >= 0;
    case ParticleSystemCurveMode::Curve:
      return CurveFiniteAndNotNegative(curveMax, curveMultiplier);
    case ParticleSystemCurveMode::TwoCurves:
      return CurveFiniteAndNotNegative(curveMin, curveMultiplier) &&
             CurveFiniteAndNotNegative(curveMax, curveMultiplier);
  }
  return false;
}

MinMaxGradient MinMaxGradient::Between(const Engine::Color& min, const Engine::Color& max) {
  MinMaxGradient g;
  g.mode = ParticleSystemGradientMode::TwoColors;
  g.colorMin = min;
  g.colorMax = max;
  return g;
}

MinMaxGradient MinMaxGradient::OfGradient(Engine::Gradient gradient) {
  MinMaxGradient g;
  g.mode = ParticleSystemGradientMode::Gradient;
  g.gradientMax = std::move(gradient);
  return g;
}

MinMaxGradient MinMaxGradient::BetweenGradients(Engine::Gradient min, Engine::Gradient max) {
  MinMaxGradient g;
  g.mode = ParticleSystemGradientMode::TwoGradients;
  g.gradientMin = std::move(min);
  g.gradientMax = std::move(max);
  return g;
}

Color MinMaxGradient::Evaluate(float t, float random) const {
  switch (mode) {
    case ParticleSystemGradientMode::Color:
      return colorMax;
    case ParticleSystemGradientMode::TwoColors:
      return Color::LerpUnclamped(colorMin, colorMax, random);
    case ParticleSystemGradientMode::Gradient:
      return gradientMax.Evaluate(t);
    case ParticleSystemGradientMode::TwoGradients:
      return Color::LerpUnclamped(gradientMin.Evaluate(t), gradientMax.Evaluate(t), random);
  }
  return colorMax;
}

}  // namespace Engine
