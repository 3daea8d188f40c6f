/*
 * Computes each ease as a closed formula over progress clamped to 0..1, with small helpers for the
 * power, bounce, elastic and flash shapes. In and out forms mirror each other, and the in-out
 * forms join two half-size copies at 0.5. The EaseSpec overload goes to its curve if it has one
 * and otherwise to the formulas. Nothing is stored between calls, so equal input gives equal
 * output as long as the curve is unchanged.
 */
#include "engine/motion/Ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/motion/AnimationCurve.h"

namespace Engine {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kDefaultOvershoot = 1.70158f;

float InPower(float t, int n) { return std::pow(t, static_cast<float>(n)); }
float OutPower(float t, int n) { return 1 - std::pow(1 - t, static_cast<float>(n)); }
// The factor makes both halves meet at 0.5. With n = 2, t = 0.25 gives 2 * 0.0625 = 0.125, and t =
// 0.75 gives 1 - 0.25 / 2 = 0.875.
float InOutPower(float t, int n) {
  const float p = static_cast<float>(n);
  return t < 0.5f ? std::pow(2.0f, p - 1) * std::pow(t, p) : 1 - std::pow(-2 * t + 2, p) / 2;
}

// Four parabolas of equal steepness. The first climbs from 0 to 1 at t = 1 / 2.75; the others dip
// to 0.75, 0.9375 and 0.984375 and each return to 1, so the pieces join without a jump.
float OutBounce(float t) {
  constexpr float n = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// Penner's elastic wave: amplitude a (at least 1), period p, shifted so that it starts at 0.
float ElasticShift(float a, float p) { return p / (2 * kPi) * std::asin(1 / a); }
float ElasticIn(float u, float a, float p) {  // u = t - 1, up to 0
  return -(a * std::pow(2.0f, 10 * u) * std::sin((u - ElasticShift(a, p)) * 2 * kPi / p));
}
float ElasticOut(float t, float a, float p) {
  return a * std::pow(2.0f, -10 * t) * std::sin((t - ElasticShift(a, p)) * 2 * kPi / p) + 1;
}

// The amplitude is rounded to a whole number of legs, at least 1. With 2 legs, t = 0.25 is halfway
// out and t = 0.75 halfway back, both 0.5.
float Flash(float t, float amplitude) {
  const int legs = std::max(1, static_cast<int>(std::lround(amplitude == 0 ? 1 : amplitude)));
  const float scaled = t * static_cast<float>(legs);
  int leg = static_cast<int>(std::floor(scaled));
  // At t = 1 the floor gives one leg too many; staying on the last leg makes it end at 1 for an
  // odd count and 0 for an even one.
  if (leg >= legs) leg = legs - 1;
  const float within = scaled - static_cast<float>(leg);
  return leg % 2 == 0 ? within : 1 - within;
}

}  // namespace

float Evaluate(Ease ease, float t, float amplitude, float period) {
  t = std::clamp(t, 0.0f, 1.0f);
  // 0 stands for unset, so a Back ease without any overshoot cannot be asked for through the
  // amplitude.
  const float overshoot = amplitude == 0 ? kDefaultOvershoot : amplitude;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine:
      return std::sin(t * kPi / 2);
    case Ease::InOutSine:
      return (1 - std::cos(kPi * t)) / 2;
    case Ease::InQuad:
      return InPower(t, 2);
    case Ease::Unset:
    case Ease::OutQuad:
      return OutPower(t, 2);
    case Ease::InOutQuad:
      return InOutPower(t, 2);
    case Ease::InCubic:
      return InPower(t, 3);
    case Ease::OutCubic:
      return OutPower(t, 3);
    case Ease::InOutCubic:
      return InOutPower(t, 3);
    case Ease::InQuart:
      return InPower(t, 4);
    case Ease::OutQuart:
      return OutPower(t, 4);
    case Ease::InOutQuart:
      return InOutPower(t, 4);
    case Ease::InQuint:
      return InPower(t, 5);
    case Ease::OutQuint:
      return OutPower(t, 5);
    case Ease::InOutQuint:
      return InOutPower(t, 5);
    case Ease::InExpo:
      // The power is still 2^-10 at t = 0, so the start is returned as an exact 0; OutExpo does
      // the same at its end.
      return t == 0 ? 0 : std::pow(2.0f, 10 * t - 10);
    case Ease::OutExpo:
      return t == 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
    case Ease::InOutExpo:
      if (t == 0 || t == 1) return t;
      return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
    case Ease::InCirc:
      return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc:
      return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc:
      return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (std::sqrt(1 - (-2 * t + 2) * (-2 * t + 2)) + 1) / 2;
    case Ease::InBack:
      // Goes below 0 before it rises: with the default overshoot, t = 0.5 gives about -0.088.
      // Callers must accept results outside 0..1.
      return (overshoot + 1) * t * t * t - overshoot * t * t;
    case Ease::OutBack: {
      const float u = t - 1;
      return 1 + (overshoot + 1) * u * u * u + overshoot * u * u;
    }
    case Ease::InOutBack: {
      const float s = overshoot * 1.525f;
      const float u = 2 * t;
      if (u < 1) return u * u * ((s + 1) * u - s) / 2;
      const float v = u - 2;
      return (v * v * ((s + 1) * v + s) + 2) / 2;
    }
    case Ease::InElastic:
    case Ease::OutElastic:
    case Ease::InOutElastic: {
      // The wave has only shrunk to about a thousandth at its far end, so both ends are returned
      // exactly.
      if (t == 0 || t == 1) return t;
      // ElasticShift takes the arcsine of 1 / a, which has no value for an a between 0 and 1.
      const float a = std::max(amplitude, 1.0f);
      if (ease == Ease::InElastic) return ElasticIn(t - 1, a, period == 0 ? 0.3f : period);
      if (ease == Ease::OutElastic) return ElasticOut(t, a, period == 0 ? 0.3f : period);
      const float p = period == 0 ? 0.45f : period;
      const float u = 2 * t;
      return u < 1 ? ElasticIn(u - 1, a, p) / 2 : (ElasticOut(u - 1, a, p) + 1) / 2;
    }
    case Ease::InBounce:
      return 1 - OutBounce(1 - t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
    case Ease::Flash:
      return Flash(t, amplitude);
  }
  // Reached only by a value that is not one of the enumerators; it moves linearly.
  return t;
}

float Evaluate(const EaseSpec& spec, float t) {
  // A curve overrides the ease, amplitude and period alike, and its result is passed on unclamped.
  if (spec.curve) return spec.curve->Evaluate(std::clamp(t, 0.0f, 1.0f));
  return Evaluate(spec.ease, t, spec.amplitude, spec.period);
}

}  // namespace Engine
