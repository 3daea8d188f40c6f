#pragma once
// Faces and fonts from the shipped content, loaded once per test binary.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/text/FontAsset.h"

namespace Engine::Testing {

inline std::shared_ptr<FontFace> ShippedFace(const std::string& file) {
  std::string error;
  auto face = FontFace::FromFile(HALVORN_ASSETS_DIR "/fonts/" + file, error);
  EXPECT_NE(face, nullptr) << error;
  return face;
}

inline std::shared_ptr<FontFace> LatinFace() {
  static auto face = ShippedFace("DejaVuSans.ttf");
  return face;
}

inline std::shared_ptr<FontFace> CjkFace() {
  static auto face = ShippedFace("DroidSansFallback.ttf");
  return face;
}

// DejaVu Sans with the CJK face as its fallback.
inline std::shared_ptr<FontAsset> MakeFont(FontAssetSettings settings = {}) {
  return std::make_shared<FontAsset>(LatinFace(), std::vector<std::shared_ptr<FontFace>>{CjkFace()},
                                     std::move(settings));
}

}  // namespace Engine::Testing
