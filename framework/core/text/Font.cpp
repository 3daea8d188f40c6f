#include "framework/core/text/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <fstream>
#include <iterator>

#include "framework/core/logging/Log.h"

namespace Halvorn::Utility {

std::shared_ptr<Font> Font::FromBytes(std::vector<unsigned char> bytes, std::string name) {
  std::shared_ptr<Font> font(new Font());
  font->name_ = std::move(name);
  font->bytes_ = std::move(bytes);
  if (FT_Init_FreeType(&font->library_) != 0) {
    font->library_ = nullptr;
    Log::Error("Font library could not be initialized for " + font->name_);
    return nullptr;
  }
  if (font->bytes_.empty() || FT_New_Memory_Face(font->library_, font->bytes_.data(),
                                                 static_cast<FT_Long>(font->bytes_.size()), 0, &font->face_) != 0) {
    font->face_ = nullptr;
    Log::Error("Not a readable font: " + font->name_);
    return nullptr;
  }
  return font;
}

std::shared_ptr<Font> Font::FromFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    Log::Error("Font file not found: " + path);
    return nullptr;
  }
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  return FromBytes(std::move(bytes), path);
}

Font::~Font() {
  if (face_) FT_Done_Face(face_);
  if (library_) FT_Done_FreeType(library_);
}

bool Font::HasGlyph(char32_t codePoint) const { return FT_Get_Char_Index(face_, codePoint) != 0; }

}  // namespace Halvorn::Utility
