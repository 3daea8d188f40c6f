#pragma once
// Decides what a label shows: the translation of a key (or a literal text), formatted with the
// parameters, in the letter case asked for, in a font that draws it, laid out to fit the label's
// area and ordered for display when right to left. Every change runs the layout at once; a layout
// that cannot run yet (label hidden, no font, framework not started) stays pending for the next
// change. Follows the active language while registered with the localization service. Main
// thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/services/ILocalizationService.h"
#include "framework/core/text/TextUtility.h"
#include "framework/localization/label/ILocalizedLabel.h"
#include "framework/localization/label/LabelLayout.h"
#include "framework/localization/label/LabelMetrics.h"

namespace Halvorn::Localization {

class LocalizedLabelController : public ILanguageChangeObserver {
 public:
  using MetricsSource = std::function<std::shared_ptr<ILabelMetrics>(const FontPtr&)>;

  LocalizedLabelController();
  ~LocalizedLabelController() override;
  LocalizedLabelController(const LocalizedLabelController&) = delete;
  LocalizedLabelController& operator=(const LocalizedLabelController&) = delete;

  // Authoring settings.
  WrapMode wrapMode = WrapMode::NotAllowed;
  bool useNonLocalizedTextInput = false;
  std::string nonLocalizedText;
  bool useLanguageFontForNonLocalized = false;
  std::string localizedStringKey;
  std::vector<std::string> parameters;
  int maxWrapLines = 0;
  Utility::TextCaseFormat caseFormat = Utility::TextCaseFormat::Raw;

  bool UsingReplacementFont = false;
  bool RegisteredInLocalizationService = false;
  float PreferredWidth = 0.0f;
  float PreferredHeight = 0.0f;

  // The authoring settings of another controller (a cloned label's).
  void CopySettingsFrom(const LocalizedLabelController& other);

  void Initialize(ILocalizedLabel* label);
  // Unregisters; the label is no longer laid out.
  void Deinitialize();

  const FontPtr& InitialFont() const { return initialFont_; }
  void SetInitialFont(FontPtr font);
  void SetUseLanguageFontForNonLocalized(bool value);
  bool AlwaysApplyBiDi() const { return alwaysApplyBiDi_; }
  void SetAlwaysApplyBiDi(bool value) { alwaysApplyBiDi_ = value; }
  bool IsDirty() const { return isDirty_; }

  // A null key or text logs a warning and counts as empty.
  void SetText(const std::string* key);
  void SetText(const std::string& key) { SetText(&key); }
  void SetText(const std::string& key, const std::vector<std::string>* newParameters);
  void SetText(const std::string& key, const std::string& param1);
  void SetText(const std::string& key, const std::string& param1, const std::string& param2);
  void SetText(const std::string& key, const std::string& param1, const std::string& param2, const std::string& param3);
  void SetNonLocalizedText(const std::string* text);
  void SetNonLocalizedText(const std::string& text) { SetNonLocalizedText(&text); }
  void SetNonLocalizedText(const std::string& text, const std::vector<std::string>* newParameters);
  void SetNonLocalizedText(const std::string& text, const std::string& param1);
  void SetNonLocalizedText(const std::string& text, const std::string& param1, const std::string& param2);
  void SetNonLocalizedText(const std::string& text, const std::string& param1, const std::string& param2,
                           const std::string& param3);

  // Overwrites the parameters at the given indices or appends them; later ones stay. Null does
  // not change them.
  void SetParameters(const std::vector<std::string>* newParameters);
  void SetParameters(const std::string& param1);
  void SetParameters(const std::string& param1, const std::string& param2);
  void SetParameters(const std::string& param1, const std::string& param2, const std::string& param3);
  // A larger index first pads with empty texts; a negative one is refused.
  void SetParameterValue(int idx, const std::string& parameterValue);

  void MarkDirty();
  void UpdateIfDirty();

  // Where glyph metrics of a font come from; by default from the engine font asset it draws with.
  void SetMetricsSource(MetricsSource source) { metricsSource_ = std::move(source); }
  // The font's line height with the configured offset for it; 0 without a font.
  float GetRealLineHeight(const FontPtr& font, const ILabelMetrics& metrics) const;

  void OnRegisteredToLanguageChanges() override { RegisteredInLocalizationService = true; }
  void OnUnregisteredFromLanguageChanges() override { RegisteredInLocalizationService = false; }
  void OnLanguageChanged(const LanguagePtr&) override { MarkDirty(); }
  void OnLanguageChanged(const std::string&) override { MarkDirty(); }

 private:
  LogContext Context() const;
  void Register();
  void Unregister();
  void SetKey(const std::string* key);
  void SetLiteral(const std::string* text);
  void SetParameterAt(std::size_t index, const std::string& value);
  std::string GetTranslatedString();
  FontPtr ChooseFont(const std::string& visualText, const LanguagePtr& language) const;
  std::shared_ptr<ILabelMetrics> MetricsFor(const FontPtr& font);

  ILocalizedLabel* label_ = nullptr;
  FontPtr initialFont_;
  bool isDirty_ = true;
  bool alwaysApplyBiDi_ = false;
  MetricsSource metricsSource_;
  std::weak_ptr<Utility::Font> metricsFont_;
  std::shared_ptr<ILabelMetrics> metrics_;
  // The service registered with, so that unregistering reaches the same one.
  std::weak_ptr<ILocalizationService> registeredService_;
};

}  // namespace Halvorn::Localization
