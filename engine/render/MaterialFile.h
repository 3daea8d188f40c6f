#pragma once
// Materials from JSON files (".mat.json", apart from other JSON kinds):
//   {"shader": "Unlit", "color": {"r": 1, "g": 0, "b": 0, "a": 1},
//    "mainTexture": "Textures/Stripes", "mainTextureOffset": {"x": 0, "y": 0},
//    "mainTextureScale": {"x": 1, "y": 1}, "blend": "Opaque", "renderQueue": 2000}
// Only "shader" is required. A shader outside the fixed set, an unknown key, a value of the wrong
// type or a texture that does not load is an error naming the file.

#include <memory>
#include <string>
#include <string_view>

#include "engine/render/Material.h"

namespace Engine {

std::shared_ptr<Material> ReadMaterial(std::string_view text, const std::string& name, std::string& error);

// The resource kind for Material; textures load through the texture kind.
void RegisterMaterialKind();

}  // namespace Engine
