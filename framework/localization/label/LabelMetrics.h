#pragma once
// The glyph metrics a label's layout needs of its font: the advance of a code point at a size and
// style, the font's own size and its line height there, whether it is drawn at any size (dynamic)
// and the request to rasterize characters ahead of drawing. FontAssetLabelMetrics answers from an
// engine font asset, as the label's text draws it; tests give fixed values of their own. Main
// thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/text/FontAsset.h"
#include "engine/text/FontStyle.h"

namespace Halvorn::Localization {

class ILabelMetrics {
 public:
  virtual ~ILabelMetrics() = default;
  virtual float Advance(char32_t codePoint, int size, Engine::FontStyle style) = 0;
  virtual int OwnSize() const = 0;
  // At the font's own size.
  virtual float LineHeight() const = 0;
  virtual bool Dynamic() const = 0;
  virtual void RequestCharacters(std::string_view text, int size, Engine::FontStyle style) = 0;
};

// Advances are kept per (size, style, code point): the asset answers each through the face (or
// fallback face) that draws the character, and a label measures the same characters on every pass.
// The first code points (Latin, Greek, Cyrillic, Hebrew, Arabic) of the size and style measured
// last are kept in a flat table. A request to rasterize the text asked for last, at the same size
// and style and with the atlas unchanged since, has nothing left to do.
class FontAssetLabelMetrics : public ILabelMetrics {
 public:
  explicit FontAssetLabelMetrics(std::shared_ptr<Engine::FontAsset> font) : font_(std::move(font)) {}

  float Advance(char32_t codePoint, int size, Engine::FontStyle style) override;
  int OwnSize() const override { return font_->OwnSize(); }
  float LineHeight() const override { return font_->LineHeight(); }
  bool Dynamic() const override { return font_->Dynamic(); }
  // Sizes the atlas cannot draw at (not positive) ask for nothing.
  void RequestCharacters(std::string_view text, int size, Engine::FontStyle style) override;

 private:
  static constexpr char32_t kTableSize = 0x800;

  std::shared_ptr<Engine::FontAsset> font_;
  std::unordered_map<std::uint64_t, float> advances_;
  std::vector<float> table_;  // negative: not measured yet
  int tableSize_ = -1;
  Engine::FontStyle tableStyle_ = Engine::FontStyle::Normal;
  std::string requestedText_;
  int requestedSize_ = -1;
  Engine::FontStyle requestedStyle_ = Engine::FontStyle::Normal;
  std::uint64_t requestedVersion_ = 0;
};

}  // namespace Halvorn::Localization
