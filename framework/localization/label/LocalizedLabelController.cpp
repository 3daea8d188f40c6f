/*
 * Turns a translation key or a literal text, with its parameters, into the string, font and scale
 * that a label shows. SetText, SetNonLocalizedText and SetParameters store their values and end in
 * MarkDirty, which tries an update at once; if the label or the core is not ready, the dirty flag
 * stays set for a later call. An update translates, changes case, picks a font, lays the text out
 * and writes the result to the label. Initialize has to come first, as it supplies the label and
 * its initial font. The controller also observes the localization service for language changes.
 */
#include "framework/localization/label/LocalizedLabelController.h"

#include <exception>
#include <stdexcept>

#include "framework/core/Core.h"
#include "framework/core/Exceptions.h"
#include "framework/core/hostix/Application.h"
#include "framework/core/logging/Log.h"
#include "framework/core/text/FontUtility.h"
#include "framework/localization/label/LabelFonts.h"
#include "framework/localization/service/LocalizationService.h"
#include "framework/localization/text/BidiText.h"
#include "framework/localization/text/TranslationFormat.h"

namespace Halvorn::Localization {
namespace {

// A compile-time constant: when false, the controller does not register, choose fonts or translate
// keys.
constexpr bool kPlaying = Hostix::Application::ApplicationIsPlaying;

std::shared_ptr<ILabelMetrics> FontAssetMetricsOf(const FontPtr& font) {
  return std::make_shared<FontAssetLabelMetrics>(FontAssetOf(font));
}

}  // namespace

// Can be called before Initialize, when there is no label to name in the log.
LogContext LocalizedLabelController::Context() const { return label_ ? label_->Context() : LogContext(); }

LocalizedLabelController::LocalizedLabelController() : metricsSource_(FontAssetMetricsOf) {}

// The service was given a raw pointer to this object, so it has to be withdrawn before the object
// goes.
LocalizedLabelController::~LocalizedLabelController() { Unregister(); }

// Copies settings alone: label, initial font and registration stay this controller's own. Nothing
// is marked dirty, so the label shows the change only after a later MarkDirty.
void LocalizedLabelController::CopySettingsFrom(const LocalizedLabelController& other) {
  wrapMode = other.wrapMode;
  useNonLocalizedTextInput = other.useNonLocalizedTextInput;
  nonLocalizedText = other.nonLocalizedText;
  useLanguageFontForNonLocalized = other.useLanguageFontForNonLocalized;
  localizedStringKey = other.localizedStringKey;
  parameters = other.parameters;
  maxWrapLines = other.maxWrapLines;
  caseFormat = other.caseFormat;
  alwaysApplyBiDi_ = other.alwaysApplyBiDi_;
}

void LocalizedLabelController::Initialize(ILocalizedLabel* label) {
  label_ = label;
  // Taken now, before an update can put a replacement on the label, because ChooseFont starts from
  // this font each time.
  initialFont_ = label ? label->Font() : nullptr;
  UsingReplacementFont = false;
  Register();
}

void LocalizedLabelController::Deinitialize() { Unregister(); }

void LocalizedLabelController::Register() {
  const auto& service = Core::Localization();
  if (!kPlaying || !service || RegisteredInLocalizationService) return;
  service->RegisterILanguageChangeObserver(this);
  // The flag is read back after the call rather than set here, so a registration that did not take
  // is tried again at the next update. The service is remembered weakly, so that Unregister
  // reaches this same one even if the core has another by then.
  if (RegisteredInLocalizationService) registeredService_ = service;
}

// Does nothing unless registered, so Deinitialize followed by the destructor is fine. A service
// that has already gone is skipped, but the flag is still cleared.
void LocalizedLabelController::Unregister() {
  if (!kPlaying || !RegisteredInLocalizationService) return;
  if (const auto service = registeredService_.lock()) service->UnregisterILanguageChangeObserver(this);
  RegisteredInLocalizationService = false;
  registeredService_.reset();
}

void LocalizedLabelController::SetInitialFont(FontPtr font) {
  initialFont_ = std::move(font);
  MarkDirty();
}

void LocalizedLabelController::SetUseLanguageFontForNonLocalized(bool value) {
  if (useLanguageFontForNonLocalized == value) return;
  useLanguageFontForNonLocalized = value;
  MarkDirty();
}

// Stores the key without updating; the caller has to end in MarkDirty. A null key is logged and
// becomes an empty one.
void LocalizedLabelController::SetKey(const std::string* key) {
  useNonLocalizedTextInput = false;
  if (!key) Log::Warning("Setting null reference as a key. Make sure this was intended!", Context());
  localizedStringKey = key ? *key : std::string();
}

void LocalizedLabelController::SetLiteral(const std::string* text) {
  useNonLocalizedTextInput = true;
  if (!text) Log::Warning("Setting null reference as a text. Make sure this was intended!", Context());
  nonLocalizedText = text ? *text : std::string();
}

// Parameters set earlier stay and are applied to the new key.
void LocalizedLabelController::SetText(const std::string* key) {
  SetKey(key);
  MarkDirty();
}
// Key and parameters are both stored before the single update at the end of SetParameters;
// updating in between would format the new key with the old parameters.
void LocalizedLabelController::SetText(const std::string& key, const std::vector<std::string>* newParameters) {
  SetKey(&key);
  SetParameters(newParameters);
}
void LocalizedLabelController::SetText(const std::string& key, const std::string& param1) {
  SetKey(&key);
  SetParameters(param1);
}
void LocalizedLabelController::SetText(const std::string& key, const std::string& param1, const std::string& param2) {
  SetKey(&key);
  SetParameters(param1, param2);
}
void LocalizedLabelController::SetText(const std::string& key, const std::string& param1, const std::string& param2,
                                       const std::string& param3) {
  SetKey(&key);
  SetParameters(param1, param2, param3);
}

void LocalizedLabelController::SetNonLocalizedText(const std::string* text) {
  SetLiteral(text);
  MarkDirty();
}
void LocalizedLabelController::SetNonLocalizedText(const std::string& text,
                                                   const std::vector<std::string>* newParameters) {
  SetLiteral(&text);
  SetParameters(newParameters);
}
void LocalizedLabelController::SetNonLocalizedText(const std::string& text, const std::string& param1) {
  SetLiteral(&text);
  SetParameters(param1);
}
void LocalizedLabelController::SetNonLocalizedText(const std::string& text, const std::string& param1,
                                                   const std::string& param2) {
  SetLiteral(&text);
  SetParameters(param1, param2);
}
void LocalizedLabelController::SetNonLocalizedText(const std::string& text, const std::string& param1,
                                                   const std::string& param2, const std::string& param3) {
  SetLiteral(&text);
  SetParameters(param1, param2, param3);
}

// An index past the end appends, whatever its value: index 2 with one parameter stored lands at 1.
// Callers therefore go up from 0.
void LocalizedLabelController::SetParameterAt(std::size_t index, const std::string& value) {
  if (index < parameters.size())
    parameters[index] = value;
  else
    parameters.push_back(value);
}

// Overwrites from the front and never shrinks the list: two new values over three old ones leave
// the third in place. Null keeps the parameters but still updates.
void LocalizedLabelController::SetParameters(const std::vector<std::string>* newParameters) {
  if (newParameters)
    for (std::size_t index = 0; index < newParameters->size(); ++index) SetParameterAt(index, (*newParameters)[index]);
  MarkDirty();
}
void LocalizedLabelController::SetParameters(const std::string& param1) {
  SetParameterAt(0, param1);
  MarkDirty();
}
void LocalizedLabelController::SetParameters(const std::string& param1, const std::string& param2) {
  SetParameterAt(0, param1);
  SetParameterAt(1, param2);
  MarkDirty();
}
void LocalizedLabelController::SetParameters(const std::string& param1, const std::string& param2,
                                             const std::string& param3) {
  SetParameterAt(0, param1);
  SetParameterAt(1, param2);
  SetParameterAt(2, param3);
  MarkDirty();
}

void LocalizedLabelController::SetParameterValue(int idx, const std::string& parameterValue) {
  if (idx < 0) {
    Exceptions::Throw(std::invalid_argument("Index has to be greater than 0"));
    return;
  }
  const auto index = static_cast<std::size_t>(idx);
  // Unlike SetParameterAt, this keeps the exact index and fills the gap with empty strings: index
  // 3 with one parameter stored makes four, of which 1 and 2 are empty.
  if (index >= parameters.size()) parameters.resize(index + 1);
  parameters[index] = parameterValue;
  MarkDirty();
}

void LocalizedLabelController::MarkDirty() {
  isDirty_ = true;
  UpdateIfDirty();
}

std::string LocalizedLabelController::GetTranslatedString() {
  const auto& service = Core::Localization();
  // Without a service the key itself is shown. Past this line the service can be null only for
  // literal text, which is why the calls to GetString below are guarded by that flag.
  if (!useNonLocalizedTextInput && (!kPlaying || !service)) return localizedStringKey;
  if (parameters.empty()) return useNonLocalizedTextInput ? nonLocalizedText : service->GetString(localizedStringKey);
  const std::string& source = useNonLocalizedTextInput ? nonLocalizedText : localizedStringKey;
  FormattedTranslation formatted = FormatTranslation(service.get(), source, !useNonLocalizedTextInput, parameters);
  if (formatted.error.empty()) return std::move(formatted.text);
  Log::ErrorFormat(Context(),
                   "Incorrect parameters count ({0}) in label using translated string key \"{1}\". FormatException "
                   "message: {2}",
                   parameters.size(), localizedStringKey, formatted.error);
  // Wrong parameters must not blank the label, so it falls back to the text with its placeholders
  // unfilled.
  return useNonLocalizedTextInput ? nonLocalizedText : service->GetString(localizedStringKey);
}

// Literal text that does not ask for the language's font, or any text while no language is known,
// has the initial font checked against its actual characters. Otherwise the font is judged by
// language support, and the default font steps in when support is lacking.
FontPtr LocalizedLabelController::ChooseFont(const std::string& visualText, const LanguagePtr& language) const {
  const auto& service = Core::Localization();
  if ((useNonLocalizedTextInput && !useLanguageFontForNonLocalized) || !language || !service)
    return Utility::FontUtility::ValidateText(initialFont_, visualText);
  return service->FontSupportsLanguage(initialFont_, language) ? initialFont_ : Utility::FontUtility::DefaultFont();
}

// Keeps the metrics, and the advances cached in them, until the label's font changes. The font is
// held weakly: once it has died, lock gives null, which differs from the new font and forces a
// rebuild.
std::shared_ptr<ILabelMetrics> LocalizedLabelController::MetricsFor(const FontPtr& font) {
  if (!metrics_ || metricsFont_.lock() != font) {
    metrics_ = metricsSource_(font);
    metricsFont_ = font;
  }
  return metrics_;
}

// The first configuration entry with the font's name gives the offset; without one it is 1. A line
// height of 30 becomes 28 with an offset of -2, and 31 with no entry.
float LocalizedLabelController::GetRealLineHeight(const FontPtr& font, const ILabelMetrics& metrics) const {
  if (!font) return 0.0f;
  const auto service = std::dynamic_pointer_cast<LocalizationService>(Core::Localization());
  const auto node = service ? service->ConfigNode() : nullptr;
  if (node)
    for (const auto& entry : node->fontsConfiguration)
      if (entry.fontName == font->Name()) return metrics.LineHeight() + entry.lineHeightOffset;
  return metrics.LineHeight() + 1.0f;
}

void LocalizedLabelController::UpdateIfDirty() {
  // Returning here, or at the core check below, leaves the flag set, so the work is put off and
  // not lost.
  if (!isDirty_ || !label_ || !label_->IsActive() || !initialFont_) return;
  // The service may not have existed when Initialize ran, so each update tries again.
  Register();
  if (!Core::IsInitialized()) return;
  try {
    const auto& service = Core::Localization();
    const LanguagePtr language = service ? service->ActiveLanguage() : nullptr;
    const Utility::CultureInfo culture = language ? language->CultureInfo() : Utility::CultureInfo::CurrentCulture();
    // Case changes come after translation and before reordering, since they follow the culture's
    // rules and need the letters in reading order.
    const std::string logical = Utility::TextUtility::ToCase(GetTranslatedString(), caseFormat, culture);
    const bool rightToLeft = Utility::TextUtility::IsAnyCharacterRightToLeft(logical);
    const std::string visual = rightToLeft ? ApplyBidiToText(logical) : logical;
    // An empty text gives nothing to judge a font by, so the current one stays.
    if (!visual.empty() && kPlaying) {
      const FontPtr chosen = ChooseFont(visual, language);
      if (chosen && chosen != label_->Font()) {
        UsingReplacementFont = chosen != initialFont_;
        label_->SetFont(chosen);
      }
    }
    // Read again, as the label may have just been given another font.
    const FontPtr font = label_->Font();
    LabelLayoutResult result;
    if (font) {
      const auto metrics = MetricsFor(font);
      // Values go in by position, so their order has to match the fields of LabelLayoutSettings;
      // swapping two of the same type would still compile.
      LabelLayoutSettings settings{label_->MaximumWidth(),
                                   label_->MaximumHeight(),
                                   label_->LineSpacing(),
                                   label_->FontSize(),
                                   label_->Resize(),
                                   label_->SupportRichText(),
                                   label_->FontStyle(),
                                   label_->FontPixelScale(),
                                   wrapMode,
                                   maxWrapLines,
                                   GetRealLineHeight(font, *metrics)};
      LabelLayout layout(*metrics, settings);
      result = layout.Layout(logical, visual, rightToLeft);
    } else {
      Log::Error("The label has no font to lay its text out with.", Context());
      // With no font to measure, the text is shown unwrapped in display order, at scale 1 and with
      // preferred sizes of 0.
      result.text = visual;
    }
    PreferredWidth = result.preferredWidth;
    PreferredHeight = result.preferredHeight;
    label_->ApplyScale(result.scale);
    label_->SetText(result.text);
  } catch (const std::exception& error) {
    Log::Error(std::string("The label's text could not be laid out: ") + error.what(), Context());
  }
  // Cleared after a failure too, so a text that cannot be laid out is not retried and logged again
  // until something marks it dirty.
  isDirty_ = false;
  label_->Updated();
}

}  // namespace Halvorn::Localization
