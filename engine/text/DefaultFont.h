#pragma once
// The built-in font: DejaVu Sans from the content folder, with the shipped faces for Devanagari,
// Thai and Chinese, Japanese and Korean as fallbacks. Loaded on first use and kept.

#include <memory>

#include "engine/text/FontAsset.h"

namespace Engine {

// Null, with an error, when the built-in face is missing or unreadable; a missing fallback is
// reported and left out.
std::shared_ptr<FontAsset> DefaultFontAsset();
// Forgets the held font, so the next use loads it again (tests, a changed content folder).
void ResetDefaultFontAsset();

}  // namespace Engine
