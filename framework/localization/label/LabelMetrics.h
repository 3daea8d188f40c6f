#pragma once
// The glyph metrics a label's layout needs of its font: the advance of a code point at a size and
// style, the font's own size and its line height there, whether it is drawn at any size (dynamic)
// and the request to rasterize characters ahead of drawing. FaceLabelMetrics answers from an
// engine font face; tests give fixed values of their own. Main thread only.

#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "engine/text/FontFace.h"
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

// Advances are kept per (size, style, code point): a face answers each through its shaping font,
// and a label measures the same characters on every pass. The face draws at any size through the
// renderer's distance-field atlas, which fills itself as it draws, so a request has nothing to do.
class FaceLabelMetrics : public ILabelMetrics {
 public:
  explicit FaceLabelMetrics(std::shared_ptr<Engine::FontFace> face) : face_(std::move(face)) {}

  float Advance(char32_t codePoint, int size, Engine::FontStyle style) override;
  int OwnSize() const override { return face_->OwnSize(); }
  float LineHeight() const override { return face_->LineHeight(); }
  bool Dynamic() const override { return true; }
  void RequestCharacters(std::string_view, int, Engine::FontStyle) override {}

 private:
  std::shared_ptr<Engine::FontFace> face_;
  std::unordered_map<std::uint64_t, float> advances_;
};

}  // namespace Halvorn::Localization
