#pragma once
// World-wide physics settings: gravity, which layers collide, whether casts report triggers and
// whether bodies are drawn between fixed steps. Changes count from the next step.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/math/Vector3.h"
#include "engine/scene/LayerMask.h"

namespace Engine {

class ContentFolder;

struct PhysicsSettings {
  // Reads the settings file (format in PhysicsSettingsFile.cpp) into `out`; on any error `out`
  // stays as it was and `error` says what and where.
  static bool FromText(std::string_view text, PhysicsSettings& out, std::string& error);
  // Reads "Settings/Physics" from the content folder: no file keeps `out` (true), a broken one is
  // reported (false).
  static bool Load(const ContentFolder& content, PhysicsSettings& out);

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
