#pragma once
// A font as the framework's text utilities see it: the engine's font face, so a font has one
// identity whatever reads it (the label layout, the localization checks, the renderer). Main
// thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/text/FontFace.h"

namespace Halvorn::Utility {

class Font {
 public:
  // Null, with an error logged, when the bytes or the file are not a font.
  static std::shared_ptr<Font> FromBytes(std::vector<unsigned char> bytes, std::string name);
  static std::shared_ptr<Font> FromFile(const std::string& path);
  // Null for a null face.
  static std::shared_ptr<Font> FromFace(std::shared_ptr<Engine::FontFace> face);

  const std::string& Name() const { return face_->Name(); }
  bool HasGlyph(char32_t codePoint) const { return face_->HasCharacter(codePoint); }
  const std::shared_ptr<Engine::FontFace>& Face() const { return face_; }

 private:
  explicit Font(std::shared_ptr<Engine::FontFace> face) : face_(std::move(face)) {}

  std::shared_ptr<Engine::FontFace> face_;
};

}  // namespace Halvorn::Utility
