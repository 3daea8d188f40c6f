/*
 * Keeps one generator behind the Random class: SplitMix spreads a 64-bit seed over four state
 * words, Next advances them, and the public functions shape the bits into floats, integers and
 * points. Each draw changes the shared state, so adding or removing one shifts the later results
 * of a seeded run. Functions that reject candidates use a varying number of draws.
 */
#include "engine/math/Random.h"

#include <array>
#include <cmath>
#include <random>

namespace Engine {
namespace {

std::uint64_t SplitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

struct Generator {
  std::array<std::uint64_t, 4> s{};

  void Seed(std::uint64_t seed) {
    for (auto& word : s) word = SplitMix(seed);
  }
  std::uint64_t Next() {
    const std::uint64_t result = Rotl(s[1] * 5, 7) * 9;
    // Taken before the xors below overwrite s[1]; moving this line or reordering them changes the
    // sequence for a given seed.
    const std::uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 45);
    return result;
  }
};

Generator& State() {
  static Generator generator = [] {
    Generator g;
    std::random_device device;
    g.Seed((static_cast<std::uint64_t>(device()) << 32) ^ device());
    return g;
  }();
  return generator;
}

// 0 to 1, both included: 24 bits over 2^24 - 1 steps.
float UnitInclusive() { return static_cast<float>(State().Next() >> 40) / 16777215.0f; }
// -1 to 1.
float Signed() { return UnitInclusive() * 2.0f - 1.0f; }

}  // namespace

void Random::InitState(std::uint64_t seed) { State().Seed(seed); }

std::uint64_t Random::NextBits() { return State().Next(); }

float Random::Value() { return UnitInclusive(); }

float Random::Range(float min, float max) { return min + (max - min) * UnitInclusive(); }

int Random::Range(int min, int max) {
  if (max <= min) return min;
  // Widened before subtracting, since -2000000000 to 2000000000 spans 4000000000, which an int
  // cannot hold.
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
  // Rejection keeps every value equally likely.
  const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  std::uint64_t bits;
  // limit is a multiple of span, so the remainder is unbiased. With span 10 the top six 64-bit
  // values are redrawn.
  do bits = State().Next();
  while (bits >= limit);
  return static_cast<int>(min + static_cast<std::int64_t>(bits % span));
}

Vector3 Random::InsideUnitSphere() {
  for (;;) {
    // Braces evaluate the draws left to right, which fixes which number becomes x, y and z.
    const Vector3 p{Signed(), Signed(), Signed()};
    if (p.SqrMagnitude() <= 1.0f) return p;
  }
}

Vector3 Random::OnUnitSphere() {
  for (;;) {
    const Vector3 p = InsideUnitSphere();
    const float squared = p.SqrMagnitude();
    // Points almost at the centre are redrawn, as dividing by a length near zero would fail or
    // magnify the coarse steps of Signed.
    if (squared > 1e-6f) return p / std::sqrt(squared);
  }
}

Vector2 Random::InsideUnitCircle() {
  for (;;) {
    const Vector2 p{Signed(), Signed()};
    if (p.SqrMagnitude() <= 1.0f) return p;
  }
}

}  // namespace Engine
