#pragma once
// Fonts as resources: Resources::Load<FontFace>("fonts/DejaVuSans") reads "fonts/DejaVuSans.ttf"
// (or ".otf"); Resources::Load<FontAsset>("fonts/Title") reads the font-asset file
// "fonts/Title.font.json", whose faces and fallbacks load as FontFace resources. The double
// extension keeps font assets apart from the other kinds read from JSON files.

namespace Engine {

void RegisterFontKinds();

}  // namespace Engine
