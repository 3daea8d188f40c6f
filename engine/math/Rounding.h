#pragma once
// Rounding of a real number to an integer as the game's numbers expect it: to the nearest
// integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -0.5 -> -0), whatever the floating-point
// environment's rounding mode says.

#include <cmath>

namespace Engine {

inline double RoundHalfToEven(double x) {
  const double lower = std::floor(x);
  const double fraction = x - lower;
  if (fraction > 0.5) return lower + 1;
  if (fraction < 0.5) return lower;
  return std::fmod(lower, 2.0) == 0 ? lower : lower + 1;
}

}  // namespace Engine
