/*
 * Evaluates a tyre's grip curve and checks its members; Evaluate divides by `extremumSlip`, so it
 * counts on the limits that Valid enforces.
 */
#include "engine/physics/WheelFrictionCurve.h"

#include <cmath>

namespace Engine {

float WheelFrictionCurve::Evaluate(float slip) const {
  // Grip is the same for either sign of slip; callers add the direction.
  const float s = std::fabs(slip);
  float value;
  if (s <= extremumSlip) {
    value = extremumValue * s / extremumSlip;
  } else if (s >= asymptoteSlip || asymptoteSlip <= extremumSlip) {
    // Also taken when the slips are equal or reversed, which Valid allows; this keeps the divisor
    // below above 0.
    value = asymptoteValue;
  } else {
    const float t = (s - extremumSlip) / (asymptoteSlip - extremumSlip);
    // With the default members, slip 0.6 gives t = 0.5 and a value of 0.75.
    value = extremumValue + (asymptoteValue - extremumValue) * t;
  }
  return value * stiffness;
}

bool WheelFrictionCurve::Valid(const char* field, std::string& problem) const {
  const auto fail = [&](const char* member, const char* rule) {
    problem = std::string("field '") + field + "." + member + "' must be " + rule;
    return false;
  };
  const auto above0 = [](float v) { return std::isfinite(v) && v > 0; };
  const auto atLeast0 = [](float v) { return std::isfinite(v) && v >= 0; };
  if (!above0(extremumSlip)) return fail("extremumSlip", "a finite number above 0");
  if (!atLeast0(extremumValue)) return fail("extremumValue", "a finite number of at least 0");
  if (!above0(asymptoteSlip)) return fail("asymptoteSlip", "a finite number above 0");
  if (!atLeast0(asymptoteValue)) return fail("asymptoteValue", "a finite number of at least 0");
  if (!atLeast0(stiffness)) return fail("stiffness", "a finite number of at least 0");
  return true;
}

}  // namespace Engine
