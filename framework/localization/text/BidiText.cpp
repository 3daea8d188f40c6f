/*
 * Adds the mark to the logical text before the conversion, because the base direction is decided
 * during that pass, not afterwards.
 */
#include "framework/localization/text/BidiText.h"

#include "engine/text/Bidi.h"
#include "framework/core/text/TextUtility.h"

namespace Halvorn::Localization {

std::string ApplyBidiToText(std::string_view text) {
  if (Utility::TextUtility::IsCharacterRAndAlCat(text, 0))
    return Engine::Bidi::LogicalToVisual("\u200F" + std::string(text));
  return Engine::Bidi::LogicalToVisual(text);
}

}  // namespace Halvorn::Localization
