#pragma once
// A font face loaded with FreeType, asked which characters it has glyphs for. Main thread only.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace Halvorn::Utility {

class Font {
 public:
  // Null, with an error logged, when the bytes or the file are not a font.
  static std::shared_ptr<Font> FromBytes(std::vector<unsigned char> bytes, std::string name);
  static std::shared_ptr<Font> FromFile(const std::string& path);

  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const std::string& Name() const { return name_; }
  bool HasGlyph(char32_t codePoint) const;

 private:
  Font() = default;

  std::string name_;
  std::vector<unsigned char> bytes_;  // FreeType reads the face from here for its whole life
  FT_LibraryRec_* library_ = nullptr;
  FT_FaceRec_* face_ = nullptr;
};

}  // namespace Halvorn::Utility
