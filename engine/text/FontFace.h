#pragma once
// One font face from a TrueType or OpenType file, the one identity every reader of a font shares:
// metrics through FreeType, shaping through HarfBuzz over the same bytes, distance-field glyphs.
// Sizes are in pixels per em. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/text/FontStyle.h"

struct FT_FaceRec_;
struct hb_font_t;

namespace Engine {

class FreeTypeLibrary;

// A rendered glyph: 8-bit distance field (128 on the outline, larger inside), placed by its
// bearing from the pen position on the baseline, y up, in pixels at the size it was rendered at.
struct GlyphBitmap {
  int width = 0;
  int height = 0;
  float left = 0;
  float top = 0;
  std::vector<std::uint8_t> pixels;  // rows top to bottom
};

class FontFace {
 public:
  // The size a face reports its own metrics at when no font asset gives another.
  static constexpr int kDefaultOwnSize = 16;

  // Null, with `error` set, when the bytes are not a font face.
  static std::shared_ptr<FontFace> FromBytes(std::vector<std::uint8_t> bytes, std::string name, std::string& error);
  static std::shared_ptr<FontFace> FromFile(const std::string& path, std::string& error);

  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  // The name it was loaded under (its resource path or file) and the family name inside it.
  const std::string& Name() const { return name_; }
  const std::string& FamilyName() const { return familyName_; }
  int OwnSize() const { return kDefaultOwnSize; }
  // Distance between baselines, and the extent above and below the baseline (descender negative).
  float LineHeight(float size) const;
  float LineHeight() const { return LineHeight(static_cast<float>(OwnSize())); }
  float Ascender(float size) const;
  float Descender(float size) const;

  bool HasCharacter(char32_t c) const { return GlyphIndex(c) != 0; }
  std::uint32_t GlyphIndex(char32_t c) const;
  // Unhinted advance of a character alone; kerning comes with shaping.
  float Advance(char32_t c, float size, FontStyle style) const;
  float GlyphAdvance(std::uint32_t glyph, float size, FontStyle style) const;

  // Shaping positions are in font units (the HarfBuzz font's scale is the face's units per em).
  hb_font_t* ShapingFont() const { return shapingFont_; }
  int UnitsPerEm() const { return unitsPerEm_; }

  // The glyph as a distance field at `size`, reaching `spread` pixels beyond the outline; nullopt
  // when FreeType cannot render it (an empty glyph renders as a 0x0 bitmap).
  std::optional<GlyphBitmap> RenderDistanceField(std::uint32_t glyph, int size, int spread, FontStyle style) const;

 private:
  FontFace() = default;

  std::string name_;
  std::string familyName_;
  std::vector<std::uint8_t> bytes_;  // both libraries read the face from here for its whole life
  std::shared_ptr<FreeTypeLibrary> library_;
  FT_FaceRec_* face_ = nullptr;
  hb_font_t* shapingFont_ = nullptr;
  int unitsPerEm_ = 1000;
};

}  // namespace Engine
