/*
 * Keeps rendered glyphs packed in one square 8-bit texture. Request renders the missing keys and
 * tries the free space first, then a repack in larger textures, then a repack after dropping
 * glyphs the call did not ask for. Each entry keeps its own bitmap, so PackAll can rebuild the
 * pixels without rendering again. A counter stepped by each Request stamps the entries and decides
 * what is old; Find gives out places, which hold until the version changes.
 */
#include "engine/text/GlyphAtlas.h"

#include <stb_rect_pack.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/core/Diagnostics.h"

namespace Engine {

// stb_rect_pack keeps pointers into the node array and into the context itself, so a Packer must
// not move in memory; replacing one swaps the unique_ptr. One node per pixel of width lets it
// place at exact widths.
struct GlyphAtlas::Packer {
  Packer(int width, int height) : nodes(static_cast<std::size_t>(width)) {
    stbrp_init_target(&context, width, height, nodes.data(), static_cast<int>(nodes.size()));
  }
  stbrp_context context{};
  std::vector<stbrp_node> nodes;
};

GlyphAtlas::GlyphAtlas(GlyphAtlasSettings settings)
    : settings_(settings),
      width_(std::clamp(settings.initialSize, 1, std::max(1, settings.maximumSize))),
      height_(width_),
      pixels_(static_cast<std::size_t>(width_) * height_, 0),
      packer_(std::make_unique<Packer>(width_, height_)) {}

GlyphAtlas::~GlyphAtlas() = default;

void GlyphAtlas::Blit(const Entry& entry) {
  for (int row = 0; row < entry.place.height; ++row) {
    std::memcpy(pixels_.data() + static_cast<std::size_t>(entry.place.y + row) * width_ + entry.place.x,
                entry.bitmap.pixels.data() + static_cast<std::size_t>(row) * entry.bitmap.width, entry.bitmap.width);
  }
}

// Packs every non-empty glyph into a fresh packer and commits only on success: on false, the size,
// pixels, places and old packer are untouched. Padding widens the packed rectangle at the right
// and bottom, not the copied bitmap.
bool GlyphAtlas::PackAll(int width, int height) {
  auto packer = std::make_unique<Packer>(width, height);
  std::vector<stbrp_rect> rects;
  std::vector<Entry*> entries;
  for (auto& [key, entry] : glyphs_) {
    if (entry.bitmap.width == 0) continue;
    rects.push_back({static_cast<int>(rects.size()), entry.bitmap.width + settings_.padding,
                     entry.bitmap.height + settings_.padding, 0, 0, 0});
    entries.push_back(&entry);
  }
  if (!rects.empty() && stbrp_pack_rects(&packer->context, rects.data(), static_cast<int>(rects.size())) != 1) {
    return false;
  }
  width_ = width;
  height_ = height;
  pixels_.assign(static_cast<std::size_t>(width) * height, 0);
  for (const auto& rect : rects) {
    Entry& entry = *entries[rect.id];
    entry.place.x = rect.x;
    entry.place.y = rect.y;
    Blit(entry);
  }
  packer_ = std::move(packer);
  return true;
}

void GlyphAtlas::EvictOldest(std::uint64_t keepFrom) {
  std::vector<std::pair<std::uint64_t, GlyphKey>> evictable;
  for (const auto& [key, entry] : glyphs_) {
    if (entry.lastUse < keepFrom) evictable.push_back({entry.lastUse, key});
  }
  std::sort(evictable.begin(), evictable.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  // A quarter at a time keeps the number of repacks low, and at least one goes so that the
  // caller's loop advances: 10 evictable glyphs lose 2, and 3 lose 1.
  const std::size_t count = std::max<std::size_t>(1, evictable.size() / 4);
  for (std::size_t i = 0; i < count && i < evictable.size(); ++i) glyphs_.erase(evictable[i].second);
}

bool GlyphAtlas::Request(std::span<const GlyphKey> keys) {
  // Entries stamped with this value are exempt from eviction until the next Request.
  const std::uint64_t now = ++useClock_;
  std::vector<GlyphKey> added;
  for (const GlyphKey& key : keys) {
    if (auto found = glyphs_.find(key); found != glyphs_.end()) {
      found->second.lastUse = now;
      continue;
    }
    Entry entry;
    entry.lastUse = now;
    auto bitmap = key.face->RenderDistanceField(key.glyph, settings_.samplingSize, settings_.spread, key.style);
    if (!bitmap) {
      Diagnostics::Warning("Glyph " + std::to_string(key.glyph) + " of " + key.face->Name() +
                           " could not be rendered; it is drawn as empty");
    } else {
      entry.bitmap = std::move(*bitmap);
      entry.place = {0, 0, entry.bitmap.width, entry.bitmap.height, entry.bitmap.left, entry.bitmap.top};
    }
    // Failed renders are stored too, with a 0x0 place, so they are not tried or reported again
    // while the entry lives. A key repeated in the span finds the entry made here.
    glyphs_.emplace(key, std::move(entry));
    added.push_back(key);
  }
  if (added.empty()) return true;

  // First into the free space as it is.
  std::vector<stbrp_rect> rects;
  for (std::size_t i = 0; i < added.size(); ++i) {
    const Entry& entry = glyphs_.at(added[i]);
    if (entry.bitmap.width == 0) continue;
    // The id is the index into `added`, since skipped empty glyphs make the rectangle's own index
    // differ.
    rects.push_back({static_cast<int>(i), entry.bitmap.width + settings_.padding,
                     entry.bitmap.height + settings_.padding, 0, 0, 0});
  }
  if (rects.empty()) return true;
  if (stbrp_pack_rects(&packer_->context, rects.data(), static_cast<int>(rects.size())) == 1) {
    for (const auto& rect : rects) {
      Entry& entry = glyphs_.at(added[rect.id]);
      entry.place.x = rect.x;
      entry.place.y = rect.y;
      Blit(entry);
    }
    // Older places are still right, but the pixels changed, so anyone holding a copy of the
    // texture must see a new version.
    ++version_;
    return true;
  }

  // The free space is spent (and the packer holds rectangles it placed for nothing): grow and
  // pack everything again, up to the largest texture.
  ++version_;
  const int maximum = std::max(settings_.maximumSize, width_);
  // From 256 with a maximum of 3000 this tries 512, 1024, 2048 and 3000. The clamp would then hold
  // the size at the maximum forever, hence the break below.
  for (int size = std::min(width_ * 2, maximum); size <= maximum; size = std::min(size * 2, maximum)) {
    if (PackAll(size, size)) {
      ++growCount_;
      return true;
    }
    if (size == maximum) break;
  }
  // At the largest size: glyphs not asked for now make room, oldest first.
  for (;;) {
    const bool anyEvictable =
        std::any_of(glyphs_.begin(), glyphs_.end(), [&](const auto& item) { return item.second.lastUse < now; });
    if (!anyEvictable) break;
    EvictOldest(now);
    if (PackAll(width_, height_)) return true;
  }
  // Even alone the request does not fit: keep what packs, report the rest.
  std::size_t dropped = 0;
  while (!PackAll(width_, height_) && !added.empty()) {
    glyphs_.erase(added.back());
    added.pop_back();
    ++dropped;
  }
  Diagnostics::Error("The glyph atlas is full at " + std::to_string(width_) + "x" + std::to_string(height_) + "; " +
                     std::to_string(dropped) + " glyphs are not drawn");
  return false;
}

const AtlasGlyph* GlyphAtlas::Find(const GlyphKey& key) {
  auto found = glyphs_.find(key);
  if (found == glyphs_.end()) return nullptr;
  found->second.lastUse = useClock_;
  return &found->second.place;
}

}  // namespace Engine
