/*
 * Wraps engine font faces in shared Font objects. The two loaders log the engine's error text when
 * they get no face, then go through FromFace, whose null check turns the failure into a null Font.
 */
#include "framework/core/text/Font.h"

#include "framework/core/logging/Log.h"

namespace Halvorn::Utility {

std::shared_ptr<Font> Font::FromFace(std::shared_ptr<Engine::FontFace> face) {
  if (!face) return nullptr;
  // std::make_shared could not reach the private constructor.
  return std::shared_ptr<Font>(new Font(std::move(face)));
}

std::shared_ptr<Font> Font::FromBytes(std::vector<unsigned char> bytes, std::string name) {
  std::string error;
  auto face = Engine::FontFace::FromBytes(std::move(bytes), std::move(name), error);
  if (!face) Log::Error(error);
  return FromFace(std::move(face));
}

std::shared_ptr<Font> Font::FromFile(const std::string& path) {
  std::string error;
  auto face = Engine::FontFace::FromFile(path, error);
  if (!face) Log::Error(error);
  return FromFace(std::move(face));
}

}  // namespace Halvorn::Utility
