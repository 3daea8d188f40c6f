#pragma once
// The engine's random numbers for game code: one generator for the process (xoshiro256**), seeded
// once at start-up (the program passes --seed), so a seeded headless run repeats exactly. The
// same seed gives the same numbers on every machine. Main thread only. Not for identifiers,
// tokens or anything secret: those use the operating system's randomness.

#include <cstdint>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace Engine {

class Random {
 public:
  // Restarts the sequence from `seed`. Until the first call the generator runs from a seed taken
  // from the operating system.
  static void InitState(std::uint64_t seed);

  // 0 to 1, both included.
  static float Value();
  // min to max, both included (the bounds may come in either order).
  static float Range(float min, float max);
  // min included, max excluded; min when max <= min.
  static int Range(int min, int max);
  // A uniformly spread point inside / on the sphere of radius 1.
  static Vector3 InsideUnitSphere();
  static Vector3 OnUnitSphere();
  static Vector2 InsideUnitCircle();
  // The next 64 raw bits.
  static std::uint64_t NextBits();
};

}  // namespace Engine
