#pragma once
// A font as labels use it: a face at its own size with a line-height offset, fallback faces tried
// in order for characters the face lacks, an inline sprite set, and (for a dynamic font) its glyph
// atlas and the shaping cache. Main thread only.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text/FontFace.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/text/TextShaper.h"

namespace Engine {

// A sprite drawn inline by <sprite=N>: its rectangle in the sprite texture, in pixels from the
// top-left corner.
struct InlineSprite {
  std::string name;
  float x = 0, y = 0, width = 0, height = 0;
};

struct InlineSpriteSet {
  std::string texture;  // resource path of the texture
  float textureWidth = 0, textureHeight = 0;
  std::vector<InlineSprite> sprites;
};

struct FontAssetSettings {
  int ownSize = FontFace::kDefaultOwnSize;
  float lineHeightOffset = 0;  // pixels at the own size, added to the face's line height
  bool dynamic = true;         // callers measure a dynamic font at the drawn size, a static one at its own size
  InlineSpriteSet sprites;
  GlyphAtlasSettings atlas;
};

class FontAsset {
 public:
  FontAsset(std::shared_ptr<FontFace> face, std::vector<std::shared_ptr<FontFace>> fallbacks,
            FontAssetSettings settings = {});

  const std::string& Name() const { return face_->Name(); }
  const std::shared_ptr<FontFace>& Face() const { return face_; }
  const std::vector<std::shared_ptr<FontFace>>& Fallbacks() const { return fallbacks_; }
  int OwnSize() const { return settings_.ownSize; }
  bool Dynamic() const { return settings_.dynamic; }
  const InlineSpriteSet& Sprites() const { return settings_.sprites; }

  // Line height at a size (the offset scales with it); at the own size when none is given.
  float LineHeight(float size) const;
  float LineHeight() const { return LineHeight(static_cast<float>(settings_.ownSize)); }
  float Ascender(float size) const { return face_->Ascender(size); }
  float Descender(float size) const { return face_->Descender(size); }

  // Whether the face or a fallback draws the character.
  bool HasCharacter(char32_t c) const { return FaceFor(c).HasCharacter(c); }
  // The first face of face and fallbacks that has the character; the face when none has it.
  const FontFace& FaceFor(char32_t c) const;
  float Advance(char32_t c, float size, FontStyle style) const { return FaceFor(c).Advance(c, size, style); }

  // Shapes the text as the layout will and places its glyphs in the atlas ahead of drawing.
  // Distance fields serve every size, so `size` only needs to be drawable (finite and positive).
  void RequestCharacters(std::string_view text, float size, FontStyle style);

  GlyphAtlas& Atlas() { return atlas_; }
  TextShaper& Shaper() { return shaper_; }

 private:
  std::shared_ptr<FontFace> face_;
  std::vector<std::shared_ptr<FontFace>> fallbacks_;
  FontAssetSettings settings_;
  GlyphAtlas atlas_;
  TextShaper shaper_;
};

}  // namespace Engine
