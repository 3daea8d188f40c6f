#pragma once
// World-wide physics settings: gravity, which layers collide, whether casts report triggers and
// whether bodies are drawn between fixed steps. Changes count from the next step.

#include <array>
#include <cstdint>

#include "engine/math/Vector3.h"
#include "engine/scene/LayerMask.h"

namespace Engine {

struct PhysicsSettings {
  Vector3 gravity{0, -9.81f, 0};  // m/s²
  bool queriesHitTriggers = true;
  bool interpolation = true;
  // Row i: the layers that layer i collides with. Kept symmetric; every pair collides by default.
  std::array<std::uint32_t, kLayerCount> collisionMatrix = AllLayers();

  bool LayersCollide(int a, int b) const {
    return IsValidLayer(a) && IsValidLayer(b) && ((collisionMatrix[a] >> b) & 1u) != 0;
  }
  void SetLayersCollide(int a, int b, bool collide) {
    if (!IsValidLayer(a) || !IsValidLayer(b)) return;
    if (collide) {
      collisionMatrix[a] |= 1u << b;
      collisionMatrix[b] |= 1u << a;
    } else {
      collisionMatrix[a] &= ~(1u << b);
      collisionMatrix[b] &= ~(1u << a);
    }
  }

 private:
  static constexpr std::array<std::uint32_t, kLayerCount> AllLayers() {
    std::array<std::uint32_t, kLayerCount> rows{};
    for (auto& row : rows) row = 0xffffffffu;
    return rows;
  }
};

}  // namespace Engine
