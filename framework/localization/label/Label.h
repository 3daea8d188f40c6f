#pragma once
// The framework's localized text for user-interface screens: a Text whose content is decided by a
// LocalizedLabelController. Game code sets a translation key or a literal text with parameters;
// the label shows the translated, case-converted, right-to-left-ordered text, wrapped and shrunk
// to fit its rectangle when fitToTransform is set, and follows the active language. Main thread
// only.
//
// On a label the base text's SetText takes a translation key, as the label's own SetText does; a
// literal goes through SetTextDirectly (or the string content). GetText() answers what is shown.
// The controller sees the label through LocalizedLabel(); the font it compares is the framework
// font of the text's font asset (see LabelFonts.h).

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/ui/Text.h"
#include "framework/localization/label/IContentContainer.h"
#include "framework/localization/label/ILabel.h"
#include "framework/localization/label/LocalizedLabelController.h"

namespace Halvorn::UI {

class Label : public Engine::Text, public Internal::ILabel {
 public:
  // Rich text and pointer hits start switched off.
  Label();
  // Clones the authoring settings; the clone lays itself out when enabled.
  Label(const Label& other);
  ~Label() override;
  Label& operator=(const Label&) = delete;

  void SetText(std::string localizedStringKey) override;
  void SetText(const std::string& localizedStringKey, const std::vector<std::string>& parameters) override;
  void SetText(const std::string& localizedStringKey, const std::string& param1) override;
  void SetText(const std::string& localizedStringKey, const std::string& param1, const std::string& param2) override;
  void SetText(const std::string& localizedStringKey, const std::string& param1, const std::string& param2,
               const std::string& param3) override;
  void SetTextDirectly(const std::string& text) override;
  void SetTextDirectly(const std::string& text, const std::vector<std::string>& parameters) override;
  void SetTextDirectly(const std::string& text, const std::string& param1) override;
  void SetTextDirectly(const std::string& text, const std::string& param1, const std::string& param2) override;
  void SetTextDirectly(const std::string& text, const std::string& param1, const std::string& param2,
                       const std::string& param3) override;
  void SetParameter(int index, const std::string& val) override;
  void SetParameters(const std::vector<std::string>& newParameters) override;
  void SetParameters(const std::string& param1) override;
  void SetParameters(const std::string& param1, const std::string& param2) override;
  void SetParameters(const std::string& param1, const std::string& param2, const std::string& param3) override;

  // Each setter below does nothing for the value already held and lays out again otherwise.
  const std::string& LocalizedStringKey() const { return labelController_.localizedStringKey; }
  // Keeps the kind of input (key or literal).
  void SetLocalizedStringKey(const std::string& key);
  [[deprecated("Use LocalizedStringKey")]] const std::string& LocaleKey() const { return LocalizedStringKey(); }
  [[deprecated("Use SetLocalizedStringKey")]] void SetLocaleKey(const std::string& key) { SetLocalizedStringKey(key); }
  const std::vector<std::string>& Parameters() const { return labelController_.parameters; }
  // Replaces the whole list (SetParameters overwrites and appends).
  void ReplaceParameters(std::vector<std::string> parameters);
  bool UseNonLocalizedTextInput() const { return labelController_.useNonLocalizedTextInput; }
  void SetUseNonLocalizedTextInput(bool value);
  Localization::WrapMode Wrapping() const { return labelController_.wrapMode; }
  void SetWrapping(Localization::WrapMode mode);
  Utility::TextCaseFormat CaseFormat() const { return labelController_.caseFormat; }
  void SetCaseFormat(Utility::TextCaseFormat format);
  bool AlwaysApplyBiDi() const { return labelController_.AlwaysApplyBiDi(); }
  void SetAlwaysApplyBiDi(bool value);
  // The unscaled size; the drawn size is this times the fit factor, rounded down.
  int DefaultFontSize() const { return defaultFontSize_; }
  void SetDefaultFontSize(int size);
  // Whether the controller fits the text into the rectangle (the base text then neither wraps,
  // clips nor best-fits by itself).
  bool FitToTransform() const { return fitToTransform_; }
  void SetFitToTransform(bool fit);
  // Becomes the font the controller starts from.
  void SetFont(std::shared_ptr<Engine::FontAsset> font) override;

  IContentContainer<std::string>& StringContent() { return stringContent_; }
  // The shown text as a whole number (0 when it is none); setting shows its decimal form.
  IContentContainer<int>& IntContent() { return intContent_; }
  // The shown text as a number read the same on every machine (0 when it is none).
  IContentContainer<float>& FloatContent() { return floatContent_; }

  Localization::ILocalizedLabel& LocalizedLabel() { return view_; }
  Localization::LocalizedLabelController& LabelController() { return labelController_; }
  const Localization::LocalizedLabelController& LabelController() const { return labelController_; }
  bool IsInitialized() const { return isInitialized_; }
  // The rectangle size the text is fitted into, as last captured.
  Engine::Vector2 Size() const { return size_; }

  // Raised before the controller switches the label to another font.
  Engine::Event<Label, Label&> FontChanged;

  // Once; logs the missing font. Later calls answer true at once.
  bool Initialize();
  void DisableHostixResize();

  float PreferredWidth() override;
  float PreferredHeight() override;
  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void OnEnable() override;
  void OnDestroy() override;
  void OnRectTransformDimensionsChange() override;
  bool Validate(std::string& problem) const override;

 protected:
  // After every completed layout; nothing here.
  virtual void UpdatedInternal() {}

 private:
  friend void RegisterLabelTypes();
  void Deinitialize();
  void CaptureSize();
  void MarkDirty() { labelController_.MarkDirty(); }

  Localization::LocalizedLabelController labelController_;
  bool fitToTransform_ = true;
  bool isInitialized_ = false;
  int defaultFontSize_ = 14;
  Engine::Vector2 size_;
  // Told once each time the rectangle becomes empty under a text.
  bool warnedEmptyArea_ = false;
  Engine::ScopedConnection restarted_;

  class View final : public Localization::ILocalizedLabel {
   public:
    explicit View(Label& label) : label_(label) {}
    int AddFontChanged(FontChangedHandler handler) override;
    void RemoveFontChanged(int handlerId) override;
    float MaximumWidth() const override { return label_.size_.x; }
    float MaximumHeight() const override { return label_.size_.y; }
    float LineSpacing() const override { return label_.LineSpacing(); }
    int FontSize() const override { return label_.defaultFontSize_; }
    bool Resize() const override { return label_.fitToTransform_; }
    bool IsActive() const override;
    bool SupportRichText() const override { return label_.SupportRichText(); }
    bool AlwaysApplyBiDi() const override { return label_.AlwaysApplyBiDi(); }
    void SetAlwaysApplyBiDi(bool value) override { label_.SetAlwaysApplyBiDi(value); }
    Localization::FontPtr Font() const override;
    void SetFont(Localization::FontPtr font) override;
    Engine::FontStyle FontStyle() const override { return label_.GetFontStyle(); }
    LogContext Context() const override { return LogContext(&label_.GetGameObject()); }
    float FontPixelScale() const override { return 1.0f; }
    void ApplyScale(float scale) override;
    void SetText(const std::string& text) override { label_.Text::SetText(text); }
    void Updated() override;

   private:
    Label& label_;
    int nextHandlerId_ = 1;
    std::vector<std::pair<int, Engine::Connection>> fontChangedHandlers_;
  };

  class StringContentView final : public IContentContainer<std::string> {
   public:
    explicit StringContentView(Label& label) : label_(label) {}
    std::string Content() const override;
    void SetContent(const std::string& value) override;

   private:
    Label& label_;
  };
  class IntContentView final : public IContentContainer<int> {
   public:
    explicit IntContentView(Label& label) : label_(label) {}
    int Content() const override;
    void SetContent(const int& value) override;

   private:
    Label& label_;
  };
  class FloatContentView final : public IContentContainer<float> {
   public:
    explicit FloatContentView(Label& label) : label_(label) {}
    float Content() const override;
    void SetContent(const float& value) override;

   private:
    Label& label_;
  };

  View view_{*this};
  StringContentView stringContent_{*this};
  IntContentView intContent_{*this};
  FloatContentView floatContent_{*this};
};

void RegisterLabelTypes();

}  // namespace Halvorn::UI
