/*
 * Connects a base text to its LocalizedLabelController. Input goes to the controller, either
 * through its methods or by writing its fields and marking it dirty. The controller reads the
 * area, size and font through the nested View, and the shown text, font and scale come back the
 * same way, ending in View::Updated. The first OnEnable attaches the controller and OnDestroy
 * detaches it. The view reports the captured size_, not the live rectangle, so a size change must
 * be captured before a new layout.
 */
#include "framework/localization/label/Label.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/ui/RectTransform.h"
#include "framework/core/Core.h"
#include "framework/core/logging/Log.h"
#include "framework/localization/label/LabelFonts.h"

namespace Halvorn::UI {

Label::Label() {
  SetSupportRichText(false);
  SetRaycastTarget(false);
}

// Copies settings only. The members not listed start from their defaults, so the clone is
// uninitialized, has no FontChanged handlers or captured size, and its views refer to the clone
// itself.
Label::Label(const Label& other)
    : Engine::Text(other), fitToTransform_(other.fitToTransform_), defaultFontSize_(other.defaultFontSize_) {
  labelController_.CopySettingsFrom(other.labelController_);
}

Label::~Label() = default;

// This and the other text and parameter calls forward to controller methods and set no dirty mark
// here, unlike the property setters further down.
void Label::SetText(std::string localizedStringKey) { labelController_.SetText(localizedStringKey); }
void Label::SetText(const std::string& localizedStringKey, const std::vector<std::string>& parameters) {
  labelController_.SetText(localizedStringKey, &parameters);
}
void Label::SetText(const std::string& localizedStringKey, const std::string& param1) {
  labelController_.SetText(localizedStringKey, param1);
}
void Label::SetText(const std::string& localizedStringKey, const std::string& param1, const std::string& param2) {
  labelController_.SetText(localizedStringKey, param1, param2);
}
void Label::SetText(const std::string& localizedStringKey, const std::string& param1, const std::string& param2,
                    const std::string& param3) {
  labelController_.SetText(localizedStringKey, param1, param2, param3);
}

void Label::SetTextDirectly(const std::string& text) { labelController_.SetNonLocalizedText(text); }
void Label::SetTextDirectly(const std::string& text, const std::vector<std::string>& parameters) {
  labelController_.SetNonLocalizedText(text, &parameters);
}
void Label::SetTextDirectly(const std::string& text, const std::string& param1) {
  labelController_.SetNonLocalizedText(text, param1);
}
void Label::SetTextDirectly(const std::string& text, const std::string& param1, const std::string& param2) {
  labelController_.SetNonLocalizedText(text, param1, param2);
}
void Label::SetTextDirectly(const std::string& text, const std::string& param1, const std::string& param2,
                            const std::string& param3) {
  labelController_.SetNonLocalizedText(text, param1, param2, param3);
}

void Label::SetParameter(int index, const std::string& val) { labelController_.SetParameterValue(index, val); }
void Label::SetParameters(const std::vector<std::string>& newParameters) {
  labelController_.SetParameters(&newParameters);
}
void Label::SetParameters(const std::string& param1) { labelController_.SetParameters(param1); }
void Label::SetParameters(const std::string& param1, const std::string& param2) {
  labelController_.SetParameters(param1, param2);
}
void Label::SetParameters(const std::string& param1, const std::string& param2, const std::string& param3) {
  labelController_.SetParameters(param1, param2, param3);
}

// Writes the controller's field directly, so the dirty mark has to be set by hand; the comparison
// spares a layout when nothing changes. The setters below follow the same pattern.
void Label::SetLocalizedStringKey(const std::string& key) {
  if (labelController_.localizedStringKey == key) return;
  labelController_.localizedStringKey = key;
  MarkDirty();
}

// The lists are not compared, so even an equal list marks the label dirty.
void Label::ReplaceParameters(std::vector<std::string> parameters) {
  labelController_.parameters = std::move(parameters);
  MarkDirty();
}

void Label::SetUseNonLocalizedTextInput(bool value) {
  if (labelController_.useNonLocalizedTextInput == value) return;
  labelController_.useNonLocalizedTextInput = value;
  MarkDirty();
}

void Label::SetWrapping(Localization::WrapMode mode) {
  if (labelController_.wrapMode == mode) return;
  labelController_.wrapMode = mode;
  MarkDirty();
}

void Label::SetCaseFormat(Utility::TextCaseFormat format) {
  if (labelController_.caseFormat == format) return;
  labelController_.caseFormat = format;
  MarkDirty();
}

void Label::SetAlwaysApplyBiDi(bool value) {
  if (labelController_.AlwaysApplyBiDi() == value) return;
  labelController_.SetAlwaysApplyBiDi(value);
  MarkDirty();
}

// The drawn size does not change here: View::ApplyScale derives it from this value when the
// controller applies a scale.
void Label::SetDefaultFontSize(int size) {
  if (defaultFontSize_ == size) return;
  defaultFontSize_ = size;
  MarkDirty();
}

void Label::SetFitToTransform(bool fit) {
  if (fitToTransform_ == fit) return;
  fitToTransform_ = fit;
  MarkDirty();
}

// Calls the base setter and not View::SetFont, so FontChanged is not raised; that event belongs to
// switches made through the view. The controller receives the matching framework font as its
// starting point.
void Label::SetFont(std::shared_ptr<Engine::FontAsset> font) {
  if (font == Font()) return;
  Text::SetFont(font);
  labelController_.SetInitialFont(Localization::FrameworkFontOf(font));
  MarkDirty();
}

// A missing font is logged but does not stop the setup, and the result is still true. The size is
// captured before the controller is attached, so the view has an area to report from the start.
bool Label::Initialize() {
  if (isInitialized_) return true;
  if (!Font())
    Log::ErrorFormat(LogContext(&GetGameObject()),
                     "Font is missing on label \"{0}\"! Please set default font in the inspector.", Name());
  CaptureSize();
  DisableHostixResize();
  labelController_.Initialize(&view_);
  // A framework restart replaces the localization service: follow the new one.
  restarted_ = Core::InitializationSucceeded.Connect([this] { MarkDirty(); });
  isInitialized_ = true;
  return true;
}

// Undoes Initialize. The restart connection goes first, so a framework restart can no longer mark
// a detached controller dirty. Clearing the flag lets Initialize run again.
void Label::Deinitialize() {
  if (!isInitialized_) return;
  restarted_.Disconnect();
  labelController_.Deinitialize();
  isInitialized_ = false;
}

// With fitting on, the controller wraps and scales the text, and a second wrap, clip or best fit
// by the base text would work against its result. With fitting off, the base settings stay as they
// are.
void Label::DisableHostixResize() {
  if (!fitToTransform_) return;
  SetHorizontalOverflow(Engine::HorizontalWrapMode::Overflow);
  SetVerticalOverflow(Engine::VerticalWrapMode::Overflow);
  SetResizeTextForBestFit(false);
}

// Without a rectangle the size becomes zero, which View::Updated treats as an empty area.
void Label::CaptureSize() {
  const Engine::RectTransform* rect = GetRectTransform();
  size_ = rect ? rect->Rect().Size() : Engine::Vector2{};
}

// The larger of the two widths wins when fitting: a controller width of 120 and a base width of 80
// give 120, but 80 with fitting off. PreferredHeight works the same way.
float Label::PreferredWidth() {
  const float base = Text::PreferredWidth();
  return fitToTransform_ ? std::max(labelController_.PreferredWidth, base) : base;
}

float Label::PreferredHeight() {
  const float base = Text::PreferredHeight();
  return fitToTransform_ ? std::max(labelController_.PreferredHeight, base) : base;
}

void Label::CalculateLayoutInputHorizontal() {
  Text::CalculateLayoutInputHorizontal();
  // Before Initialize the controller has no view to lay out, so the mark waits for that.
  if (fitToTransform_ && isInitialized_) MarkDirty();
}

void Label::CalculateLayoutInputVertical() {
  Text::CalculateLayoutInputVertical();
  if (fitToTransform_ && isInitialized_) MarkDirty();
}

// Initialize does its work only the first time. UpdateIfDirty then handles changes that were made
// while the label was not shown.
void Label::OnEnable() {
  Text::OnEnable();
  Initialize();
  labelController_.UpdateIfDirty();
}

void Label::OnDestroy() {
  Text::OnDestroy();
  Deinitialize();
}

// The new size is stored before the dirty mark, so a layout started by the mark reads the new
// area. Without a font, neither step runs.
void Label::OnRectTransformDimensionsChange() {
  Text::OnRectTransformDimensionsChange();
  if (!Font()) return;
  CaptureSize();
  MarkDirty();
}

// The label's own check comes first, and its message replaces whatever the base would report. Zero
// is accepted.
bool Label::Validate(std::string& problem) const {
  if (defaultFontSize_ >= 0) return Text::Validate(problem);
  problem = "defaultFontSize must not be negative, not " + std::to_string(defaultFontSize_);
  return false;
}

// Warns once per collapse: a fitted, non-empty text in a 0 by 40 area logs one warning however
// often it is laid out. Growing to 100 by 40 clears the flag, so a later collapse warns again. An
// empty text or fitting switched off clears it too.
void Label::View::Updated() {
  // Written as a negated comparison so that a NaN side also counts as empty.
  const bool empty = !(label_.size_.x > 0.0f && label_.size_.y > 0.0f);
  if (!empty || !label_.fitToTransform_ || label_.GetText().empty()) {
    label_.warnedEmptyArea_ = false;
  } else if (!label_.warnedEmptyArea_) {
    label_.warnedEmptyArea_ = true;
    Log::WarningFormat(Context(), "Label \"{0}\" has no area to fit its text into.", label_.Name());
  }
  label_.UpdatedInternal();
}

// Adapts the label's event to the interface: the handler receives this view in place of the Label.
// The connection is kept under its id so RemoveFontChanged can find it; ids count up from 1 and
// are not reused after removal.
int Label::View::AddFontChanged(FontChangedHandler handler) {
  const int id = nextHandlerId_++;
  fontChangedHandlers_.emplace_back(id, label_.FontChanged.Connect([this, handler](Label&) { handler(*this); }));
  return id;
}

// An unknown id does nothing. The loop must end after the erase, which invalidates the iterator.
void Label::View::RemoveFontChanged(int handlerId) {
  for (auto it = fontChangedHandlers_.begin(); it != fontChangedHandlers_.end(); ++it)
    if (it->first == handlerId) {
      it->second.Disconnect();
      fontChangedHandlers_.erase(it);
      return;
    }
}

// A label being destroyed is no longer shown, so nothing lays it out again.
bool Label::View::IsActive() const {
  return label_.IsActiveAndEnabled() && !label_.IsDestroyRequested() && !label_.GetGameObject().IsDestroyRequested();
}

Localization::FontPtr Label::View::Font() const { return Localization::FrameworkFontOf(label_.Font()); }

// The event is raised before the switch, so handlers still find the old font in Font(). The base
// setter is named explicitly because Label::SetFont would make this font the controller's initial
// one and mark the label dirty again.
void Label::View::SetFont(Localization::FontPtr font) {
  if (font == Font()) return;
  label_.FontChanged.Raise(label_);
  label_.Text::SetFont(Localization::FontAssetOf(font));
}

void Label::View::ApplyScale(float scale) {
  // The fit factor is finite and within [0, 1]; anything else shows the text unscaled.
  if (!std::isfinite(scale) || scale < 0.0f) scale = 1.0f;
  // Rounding down keeps the text from exceeding the fitted size: 14 at a scale of 0.8 is 11.2 and
  // gives 11.
  const double size = std::floor(static_cast<double>(label_.defaultFontSize_) * scale);
  // Clamped before the cast, since converting a double outside the range of int is undefined.
  label_.SetFontSize(static_cast<int>(std::clamp(size, 0.0, static_cast<double>(std::numeric_limits<int>::max()))));
}

}  // namespace Halvorn::UI
