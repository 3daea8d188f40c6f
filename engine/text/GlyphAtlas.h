#pragma once
// A dynamic atlas of distance-field glyphs in one 8-bit texture. Glyphs are rendered once at the
// atlas's sampling size and drawn at any size. When a glyph does not fit, the texture doubles and
// every glyph is packed again; at the largest texture size the glyphs used longest ago make room.
// Any change of the texture or of a glyph's place raises Version(): whoever holds texture
// coordinates from an older version asks again (Find), so nothing is drawn from a stale place.

#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/text/FontFace.h"

namespace Engine {

struct GlyphKey {
  const FontFace* face;
  std::uint32_t glyph;
  FontStyle style;
  bool operator==(const GlyphKey&) const = default;
};

struct GlyphKeyHash {
  std::size_t operator()(const GlyphKey& key) const {
    return std::hash<const void*>()(key.face) ^ (std::hash<std::uint32_t>()(key.glyph) * 31u) ^
           (static_cast<std::size_t>(key.style) << 29);
  }
};

// A glyph's place: pixel rectangle in the texture (x, y from the top-left) and its bearing at the
// sampling size. An empty glyph (a space) has a 0x0 rectangle.
struct AtlasGlyph {
  int x = 0, y = 0, width = 0, height = 0;
  float left = 0, top = 0;
};

struct GlyphAtlasSettings {
  int initialSize = 256;   // pixels, square
  int maximumSize = 4096;  // the graphics device's largest texture
  int samplingSize = 32;   // pixels per em the distance fields are rendered at
  int spread = 4;          // pixels of distance beyond the outline
  int padding = 1;         // pixels between glyphs
};

class GlyphAtlas {
 public:
  explicit GlyphAtlas(GlyphAtlasSettings settings = {});
  ~GlyphAtlas();
  GlyphAtlas(const GlyphAtlas&) = delete;
  GlyphAtlas& operator=(const GlyphAtlas&) = delete;

  // Makes every key present, rendering the new ones. False when some could not be placed even
  // after evicting everything not asked for now (they are reported and left out).
  bool Request(std::span<const GlyphKey> keys);
  // The glyph's current place, marked as used now; null when it is not in the atlas.
  const AtlasGlyph* Find(const GlyphKey& key);

  std::uint64_t Version() const { return version_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  const std::vector<std::uint8_t>& Pixels() const { return pixels_; }
  const GlyphAtlasSettings& Settings() const { return settings_; }
  std::size_t GlyphCount() const { return glyphs_.size(); }
  int GrowCount() const { return growCount_; }

 private:
  struct Entry {
    AtlasGlyph place;
    GlyphBitmap bitmap;
    std::uint64_t lastUse = 0;
  };
  struct Packer;

  bool PackAll(int width, int height);
  void Blit(const Entry& entry);
  void EvictOldest(std::uint64_t keepFrom);

  GlyphAtlasSettings settings_;
  int width_, height_;
  std::vector<std::uint8_t> pixels_;
  std::unordered_map<GlyphKey, Entry, GlyphKeyHash> glyphs_;
  std::unique_ptr<Packer> packer_;
  std::uint64_t version_ = 0;
  std::uint64_t useClock_ = 0;
  int growCount_ = 0;
};

}  // namespace Engine
