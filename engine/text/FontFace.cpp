/*
 * Turns font bytes into a face that answers metric questions and renders distance-field glyphs.
 * FromFile reads a file and hands over to FromBytes, which opens the same buffer twice: FreeType
 * for character lookup, vertical metrics and outlines, HarfBuzz for advances and shaping. Metrics
 * stay in font units and are scaled by size / units per em on each call. RenderDistanceField
 * writes into the face's glyph slot and a library-wide spread setting, so renders share state and
 * must not overlap.
 */
#include "engine/text/FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H
#include FT_OUTLINE_H
#include <hb-ot.h>
#include <hb.h>

#include <cstring>
#include <fstream>

namespace Engine {

// One FreeType instance for every face of the process; faces keep it alive.
class FreeTypeLibrary {
 public:
  // The weak pointer lets the library close with its last face; the next call then starts a new
  // one. A failed start is not remembered, so a later call tries again.
  static std::shared_ptr<FreeTypeLibrary> Shared() {
    static std::weak_ptr<FreeTypeLibrary> shared;
    auto library = shared.lock();
    if (!library) {
      library = std::shared_ptr<FreeTypeLibrary>(new FreeTypeLibrary());
      if (!library->handle) return nullptr;
      shared = library;
    }
    return library;
  }
  ~FreeTypeLibrary() {
    if (handle) FT_Done_FreeType(handle);
  }
  // The spread is a property of the whole library, so the last accepted value is cached and set
  // again only when it changes. A refused value leaves the cache as it was.
  void SetSpread(int spread) {
    if (spread == spread_) return;
    FT_Int value = spread;
    if (FT_Property_Set(handle, "sdf", "spread", &value) == 0) spread_ = spread;
  }

  FT_Library handle = nullptr;

 private:
  FreeTypeLibrary() {
    if (FT_Init_FreeType(&handle) != 0) handle = nullptr;
  }
  int spread_ = -1;
};

std::shared_ptr<FontFace> FontFace::FromBytes(std::vector<std::uint8_t> bytes, std::string name, std::string& error) {
  std::shared_ptr<FontFace> face(new FontFace());
  face->name_ = std::move(name);
  face->bytes_ = std::move(bytes);
  face->library_ = FreeTypeLibrary::Shared();
  if (!face->library_) {
    error = "The font library could not start for " + face->name_;
    return nullptr;
  }
  if (face->bytes_.empty() || FT_New_Memory_Face(face->library_->handle, face->bytes_.data(),
                                                 static_cast<FT_Long>(face->bytes_.size()), 0, &face->face_) != 0) {
    face->face_ = nullptr;
    error = "Not a readable font: " + face->name_;
    return nullptr;
  }
  // The metrics divide by units per em, so zero is refused along with bitmap-only fonts. The
  // destructor frees the opened face on this return.
  if (!FT_IS_SCALABLE(face->face_) || face->face_->units_per_EM == 0) {
    error = "Not a scalable font: " + face->name_;
    return nullptr;
  }
  face->familyName_ = face->face_->family_name ? face->face_->family_name : "";
  face->unitsPerEm_ = face->face_->units_per_EM;

  // The blob points into bytes_ without copying or owning it, so the vector must stay unchanged
  // while the shaping font exists.
  hb_blob_t* blob =
      hb_blob_create(reinterpret_cast<const char*>(face->bytes_.data()), static_cast<unsigned>(face->bytes_.size()),
                     HB_MEMORY_MODE_READONLY, nullptr, nullptr);
  hb_face_t* shapingFace = hb_face_create(blob, 0);
  hb_blob_destroy(blob);
  face->shapingFont_ = hb_font_create(shapingFace);
  hb_face_destroy(shapingFace);
  // With this scale HarfBuzz answers in font units, which GlyphAdvance turns into pixels: 1024
  // units of 2048 at size 32 give 16.
  hb_font_set_scale(face->shapingFont_, face->unitsPerEm_, face->unitsPerEm_);
  return face;
}

std::shared_ptr<FontFace> FontFace::FromFile(const std::string& path, std::string& error) {
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (!file) {
    error = "Font file not found: " + path;
    return nullptr;
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(file.tellg()));
  file.seekg(0);
  if (!file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
    error = "Font file could not be read: " + path;
    return nullptr;
  }
  return FromBytes(std::move(bytes), path, error);
}

// The body runs before the members go, so bytes_ and library_ still exist while both handles are
// released.
FontFace::~FontFace() {
  if (shapingFont_) hb_font_destroy(shapingFont_);
  if (face_) FT_Done_Face(face_);
}

float FontFace::LineHeight(float size) const {
  return static_cast<float>(face_->height) * size / static_cast<float>(unitsPerEm_);
}

float FontFace::Ascender(float size) const {
  return static_cast<float>(face_->ascender) * size / static_cast<float>(unitsPerEm_);
}

float FontFace::Descender(float size) const {
  return static_cast<float>(face_->descender) * size / static_cast<float>(unitsPerEm_);
}

std::uint32_t FontFace::GlyphIndex(char32_t c) const { return FT_Get_Char_Index(face_, c); }

float FontFace::GlyphAdvance(std::uint32_t glyph, float size, FontStyle style) const {
  const float advance =
      static_cast<float>(hb_font_get_glyph_h_advance(shapingFont_, glyph)) * size / static_cast<float>(unitsPerEm_);
  return IsBold(style) ? advance + kBoldWidening * size : advance;
}

float FontFace::Advance(char32_t c, float size, FontStyle style) const {
  return GlyphAdvance(GlyphIndex(c), size, style);
}

std::optional<GlyphBitmap> FontFace::RenderDistanceField(std::uint32_t glyph, int size, int spread,
                                                         FontStyle style) const {
  if (size <= 0) return std::nullopt;
  if (FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(size)) != 0) return std::nullopt;
  if (FT_Load_Glyph(face_, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return std::nullopt;
  FT_GlyphSlot slot = face_->glyph;
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return std::nullopt;
  GlyphBitmap bitmap;
  if (slot->outline.n_points == 0) return bitmap;
  if (IsItalic(style)) {
    // The matrix is 16.16 fixed point: x gains 0.2 of y, so points on the baseline stay where they
    // are.
    FT_Matrix shear{0x10000, static_cast<FT_Fixed>(kItalicShear * 0x10000), 0, 0x10000};
    FT_Outline_Transform(&slot->outline, &shear);
  }
  if (IsBold(style)) {
    // Outline units are 1/64 pixel: at size 32 the strength is 32 / 24 * 64 = 85, about 1.33
    // pixels, matching what GlyphAdvance adds for bold.
    const auto strength = static_cast<FT_Pos>(kBoldWidening * static_cast<float>(size) * 64.0f);
    FT_Outline_EmboldenXY(&slot->outline, strength, strength);
  }
  library_->SetSpread(spread);
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_SDF) != 0) return std::nullopt;
  const FT_Bitmap& source = slot->bitmap;
  bitmap.width = static_cast<int>(source.width);
  bitmap.height = static_cast<int>(source.rows);
  bitmap.left = static_cast<float>(slot->bitmap_left);
  bitmap.top = static_cast<float>(slot->bitmap_top);
  bitmap.pixels.resize(static_cast<std::size_t>(bitmap.width) * bitmap.height);
  for (int row = 0; row < bitmap.height; ++row) {
    // A negative pitch means the bottom row comes first in memory; the copy restores top to bottom
    // and drops the bytes that pad each row.
    const unsigned char* from = source.pitch >= 0 ? source.buffer + row * source.pitch
                                                  : source.buffer + (bitmap.height - 1 - row) * -source.pitch;
    std::memcpy(bitmap.pixels.data() + static_cast<std::size_t>(row) * bitmap.width, from, bitmap.width);
  }
  return bitmap;
}

}  // namespace Engine
