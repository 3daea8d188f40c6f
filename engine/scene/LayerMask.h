#pragma once
// The engine's 32 object layers and masks of them. Layer names come from one table, read from the
// content resource "Settings/Layers" at start-up:
//
//   {"format": "layers", "version": 1, "layers": {"0": "Default", "5": "UI", "17": "ShopPreview"}}
//
// Layers the file leaves out have no name. Without a file only layer 0 is named ("Default").
// Main thread only.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace Engine {

class ContentFolder;

inline constexpr int kLayerCount = 32;

constexpr bool IsValidLayer(int layer) { return layer >= 0 && layer < kLayerCount; }

struct LayerMask {
  std::uint32_t value = 0;

  constexpr LayerMask() = default;
  constexpr explicit LayerMask(std::uint32_t bits) : value(bits) {}
  // The mask of one layer; empty for a number outside 0-31.
  static constexpr LayerMask Of(int layer) {
    return IsValidLayer(layer) ? LayerMask(1u << static_cast<unsigned>(layer)) : LayerMask();
  }
  static constexpr LayerMask Everything() { return LayerMask(0xffffffffu); }

  // The mask of the named layers; a name no layer has is reported and left out.
  static LayerMask GetMask(std::initializer_list<std::string_view> names);
  // The layer of that name, or -1.
  static int NameToLayer(std::string_view name);
  // The name of a layer; empty for an unnamed layer or a number outside 0-31.
  static const std::string& LayerToName(int layer);

  constexpr bool Contains(int layer) const { return IsValidLayer(layer) && (value >> layer) & 1u; }
  friend constexpr LayerMask operator|(LayerMask a, LayerMask b) { return LayerMask(a.value | b.value); }
  friend constexpr LayerMask operator&(LayerMask a, LayerMask b) { return LayerMask(a.value & b.value); }
  friend constexpr LayerMask operator~(LayerMask a) { return LayerMask(~a.value); }
  friend constexpr bool operator==(LayerMask, LayerMask) = default;
};

// The table of layer names behind LayerMask.
class Layers {
 public:
  // Replaces the table with the file's names. On any error (malformed JSON, a number outside
  // 0-31, an empty or repeated name) the table stays as it was and `error` says what was wrong.
  static bool LoadFromText(std::string_view text, std::string& error);
  // Reads "Settings/Layers" from the content folder; no file keeps the built-in table (true), a
  // broken one is reported (false).
  static bool Load(const ContentFolder& content);
  // Names a layer; false (reported) for a number outside 0-31 or a name another layer has.
  static bool SetName(int layer, std::string name);
  // Back to the built-in table.
  static void Reset();
};

}  // namespace Engine
