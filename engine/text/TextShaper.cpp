/*
 * Turns a run of code points into glyphs with HarfBuzz, working in font units so that size and
 * style stay out of the cache key. A repeated run is answered from the cache; otherwise a shared
 * buffer is refilled, shaped and copied into a new entry.
 */
#include "engine/text/TextShaper.h"

#include <hb.h>

namespace Engine {

namespace {

struct BufferDeleter {
  void operator()(hb_buffer_t* buffer) const { hb_buffer_destroy(buffer); }
};

hb_buffer_t* SharedBuffer() {
  static std::unique_ptr<hb_buffer_t, BufferDeleter> buffer(hb_buffer_create());
  return buffer.get();
}

}  // namespace

// The returned reference points into the cache: later insertions leave it valid, but Clear() or a
// miss on a full cache ends it.
const std::vector<ShapedGlyph>& TextShaper::Shape(const FontFace& face, std::u32string_view run) {
  // The key starts with the face's address, held as two code units, then the run itself.
  const auto address = reinterpret_cast<std::uintptr_t>(&face);
  key_.clear();
  key_.push_back(static_cast<char32_t>(address & 0xFFFFFFFFu));
  key_.push_back(static_cast<char32_t>(static_cast<std::uint64_t>(address) >> 32));
  key_.append(run);
  if (auto found = cache_.find(key_); found != cache_.end()) return found->second;
  if (cache_.size() >= kCacheLimit) cache_.clear();

  ++shapeCount_;
  hb_buffer_t* buffer = SharedBuffer();
  hb_buffer_clear_contents(buffer);
  hb_buffer_add_utf32(buffer, reinterpret_cast<const std::uint32_t*>(run.data()), static_cast<int>(run.size()), 0,
                      static_cast<int>(run.size()));
  // Script and language come from the text. The guess also sets a direction, right to left for
  // Hebrew, so the override has to follow it.
  hb_buffer_guess_segment_properties(buffer);
  // The run is already in display order.
  hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
  hb_shape(face.ShapingFont(), buffer, nullptr, 0);

  unsigned count = 0;
  const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
  const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
  std::vector<ShapedGlyph> glyphs;
  glyphs.reserve(count);
  for (unsigned i = 0; i < count; ++i) {
    glyphs.push_back(
        {infos[i].codepoint, infos[i].cluster, positions[i].x_advance, positions[i].x_offset, positions[i].y_offset});
  }
  return cache_.emplace(key_, std::move(glyphs)).first->second;
}

}  // namespace Engine
