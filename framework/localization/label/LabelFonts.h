#pragma once
// A font seen from both sides: the framework's font (what the label layout and the localization
// checks compare) and the engine's font asset (what a text draws with). Each side maps to one
// object of the other for as long as someone holds it, so a font keeps its identity whichever side
// hands it out; the built-in font maps to the framework's default font. Main thread only.

#include <memory>

#include "engine/text/FontAsset.h"
#include "framework/core/text/Font.h"

namespace Halvorn::Localization {

// Null for null.
std::shared_ptr<Utility::Font> FrameworkFontOf(const std::shared_ptr<Engine::FontAsset>& asset);
// Null for null; a font that came from no asset gets one of its face alone.
std::shared_ptr<Engine::FontAsset> FontAssetOf(const std::shared_ptr<Utility::Font>& font);

}  // namespace Halvorn::Localization
