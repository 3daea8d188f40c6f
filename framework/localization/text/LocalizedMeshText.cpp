/*
 * Pushes a changed text to its renderer; without a live renderer, Value() is not called and the
 * update is skipped.
 */
#include "framework/localization/text/LocalizedMeshText.h"

namespace Halvorn::Localization {

void LocalizedMeshText::TextUpdated() {
  if (auto* renderer = renderer_.Get(*this)) renderer->SetText(localizedText.Value());
}

void LocalizedMeshTextGUI::TextUpdated() {
  if (auto* renderer = renderer_.Get(*this)) renderer->SetText(localizedText.Value());
}

}  // namespace Halvorn::Localization
