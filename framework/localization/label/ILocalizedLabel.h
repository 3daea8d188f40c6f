#pragma once
// What a label controller needs of the label it lays out: the area to fit, the font and how the
// text is drawn, and where the result goes. Main thread only.

#include <functional>
#include <string>

#include "engine/text/FontStyle.h"
#include "framework/core/logging/LogContext.h"
#include "framework/core/services/ILocalizationService.h"

namespace Halvorn::Localization {

class ILocalizedLabel {
 public:
  using FontChangedHandler = std::function<void(ILocalizedLabel&)>;
  virtual ~ILocalizedLabel() = default;

  // Handlers are told before the label switches to another font; the id removes one.
  virtual int AddFontChanged(FontChangedHandler handler) = 0;
  virtual void RemoveFontChanged(int handlerId) = 0;
  virtual float MaximumWidth() const = 0;
  virtual float MaximumHeight() const = 0;
  virtual float LineSpacing() const = 0;
  // The unscaled size the text is laid out at.
  virtual int FontSize() const = 0;
  // Whether the text shrinks to fit the area.
  virtual bool Resize() const = 0;
  // Layout waits while the label is not shown.
  virtual bool IsActive() const = 0;
  virtual bool SupportRichText() const = 0;
  virtual bool AlwaysApplyBiDi() const = 0;
  virtual void SetAlwaysApplyBiDi(bool value) = 0;
  virtual FontPtr Font() const = 0;
  virtual void SetFont(FontPtr font) = 0;
  virtual Engine::FontStyle FontStyle() const = 0;
  // The scene object log lines name.
  virtual LogContext Context() const = 0;
  // From glyph units to the label's units.
  virtual float FontPixelScale() const = 0;
  // Display at this fraction of FontSize.
  virtual void ApplyScale(float scale) = 0;
  virtual void SetText(const std::string& text) = 0;
  // After every completed layout.
  virtual void Updated() = 0;
};

}  // namespace Halvorn::Localization
