/*
 * Answers glyph advances from two caches and skips repeated glyph requests. Low code points use a
 * flat table that is emptied when size or style changes, while the rest use a map that keeps the
 * sizes and styles it has seen.
 */
#include "framework/localization/label/LabelMetrics.h"

namespace Halvorn::Localization {

float FontAssetLabelMetrics::Advance(char32_t codePoint, int size, Engine::FontStyle style) {
  if (codePoint < kTableSize) {
    if (size != tableSize_ || style != tableStyle_) {
      table_.assign(kTableSize, -1.0f);
      tableSize_ = size;
      tableStyle_ = style;
    }
    float& entry = table_[codePoint];
    if (entry < 0.0f) entry = font_->Advance(codePoint, static_cast<float>(size), style);
    return entry;
  }
  // Size fills the top 32 bits and style starts at bit 24; code points end at 0x10FFFF, so they
  // stay below it.
  const std::uint64_t key = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(size)) << 32) |
                            (static_cast<std::uint64_t>(style) << 24) | static_cast<std::uint64_t>(codePoint);
  const auto found = advances_.find(key);
  if (found != advances_.end()) return found->second;
  const float advance = font_->Advance(codePoint, static_cast<float>(size), style);
  advances_.emplace(key, advance);
  return advance;
}

void FontAssetLabelMetrics::RequestCharacters(std::string_view text, int size, Engine::FontStyle style) {
  if (size <= 0 || text.empty()) return;
  if (size == requestedSize_ && style == requestedStyle_ && font_->Atlas().Version() == requestedVersion_ &&
      text == requestedText_)
    return;
  font_->RequestCharacters(text, static_cast<float>(size), style);
  requestedText_ = text;
  requestedSize_ = size;
  requestedStyle_ = style;
  // Read after the request, which may itself change the version.
  requestedVersion_ = font_->Atlas().Version();
}

}  // namespace Halvorn::Localization
