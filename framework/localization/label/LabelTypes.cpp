/*
 * Describes the label's enums, controller, interface and component to the engine's type registry,
 * pairing each listed name with a value or member pointer. The order runs from what is named to
 * what names it: engine types, then the enums, then the controller that has fields of them, and
 * last the component that holds a controller. The registered names are plain strings, so renaming
 * a C++ member leaves them as they were.
 */
#include "engine/render/RenderTypes.h"
#include "engine/scene/SceneTypes.h"
#include "engine/ui/UiTypes.h"
#include "framework/localization/label/Label.h"

namespace Halvorn::UI {

void RegisterLabelTypes() {
  using Engine::Types;
  using Localization::LocalizedLabelController;
  using Localization::WrapMode;
  using Utility::TextCaseFormat;
  // The base text and what it names, first.
  Engine::RegisterSceneTypes();
  Engine::RegisterRenderTypes();
  Engine::RegisterUiTypes();
  Types::RegisterEnum<WrapMode>("Halvorn.Localization.Internal.WrapMode")
      .Value("NotAllowed", WrapMode::NotAllowed)
      .Value("Allowed", WrapMode::Allowed);
  // Values are listed one by one, so a new case format needs a line here to be known by name.
  Types::RegisterEnum<TextCaseFormat>("Halvorn.Utility.TextCaseFormat")
      .Value("Raw", TextCaseFormat::Raw)
      .Value("UpperCase", TextCaseFormat::UpperCase)
      .Value("LowerCase", TextCaseFormat::LowerCase)
      .Value("SentenceCase", TextCaseFormat::SentenceCase)
      .Value("TitleCase", TextCaseFormat::TitleCase);
  // The authoring settings only; the rest is the controller's working state.
  Types::Register<LocalizedLabelController>("Halvorn.Localization.Internal.LocalizedLabelController")
      .NoFactory()
      .Field("wrapMode", &LocalizedLabelController::wrapMode)
      .Field("useNonLocalizedTextInput", &LocalizedLabelController::useNonLocalizedTextInput)
      .Field("nonLocalizedText", &LocalizedLabelController::nonLocalizedText)
      .Field("useLanguageFontForNonLocalized", &LocalizedLabelController::useLanguageFontForNonLocalized)
      .Field("localizedStringKey", &LocalizedLabelController::localizedStringKey)
      .Field("parameters", &LocalizedLabelController::parameters)
      .Field("maxWrapLines", &LocalizedLabelController::maxWrapLines)
      .Field("caseFormat", &LocalizedLabelController::caseFormat);
  // Comes before Label, which names it in Implements.
  Types::RegisterInterface<Internal::ILabel>("Halvorn.UI.Internal.ILabel");
  // Text is given as the base, so just the fields Label adds are listed.
  Engine::RegisterComponent<Label>("Halvorn.UI.Label")
      .Base<Engine::Text>()
      .Implements<Internal::ILabel>()
      .Field("labelController", &Label::labelController_)
      .Field("fitToTransform", &Label::fitToTransform_)
      .Field("defaultFontSize", &Label::defaultFontSize_);
}

}  // namespace Halvorn::UI
