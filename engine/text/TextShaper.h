#pragma once
// HarfBuzz shaping of short runs in the order given (left to right; bidirectional reordering is
// done before, by Bidi). Results are kept per face and text in font units, so the same word at any
// size or style is shaped once; a text whose words are unchanged needs no shaping at all.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/text/FontFace.h"

namespace Engine {

struct ShapedGlyph {
  std::uint32_t glyph;
  std::uint32_t cluster;  // index of the first character of the run this glyph draws
  std::int32_t advance;   // font units
  std::int32_t xOffset;
  std::int32_t yOffset;
};

class TextShaper {
 public:
  // At most this many runs are kept; past it the cache starts again.
  static constexpr std::size_t kCacheLimit = 8192;

  // The shaped glyphs of `run` (code points) in `face`.
  const std::vector<ShapedGlyph>& Shape(const FontFace& face, std::u32string_view run);

  std::uint64_t ShapeCount() const { return shapeCount_; }
  void Clear() { cache_.clear(); }

 private:
  std::unordered_map<std::u32string, std::vector<ShapedGlyph>> cache_;
  std::u32string key_;
  std::uint64_t shapeCount_ = 0;
};

}  // namespace Engine
