#pragma once
// Font assets as JSON files, which may come with downloaded content:
//   {"face": "fonts/NotoSansThai", "ownSize": 32, "lineHeightOffset": 0, "dynamic": true,
//    "fallbacks": ["fonts/DroidSansFallback"],
//    "sprites": {"texture": "ui/icons", "textureWidth": 64, "textureHeight": 32,
//                "sprites": [{"name": "coin", "x": 0, "y": 0, "width": 32, "height": 32}]}}
// Only "face" is required. Bold and italic are synthesized from the face.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/text/FontAsset.h"

namespace Engine {

// Loads a face by resource path; null (having reported why) when it cannot.
using FontFaceLoader = std::function<std::shared_ptr<FontFace>(const std::string& resource)>;

// The font the file describes. A malformed file or a face that fails to load is an error naming
// the file, and the default font serves instead (null only when that too is missing); a fallback
// that fails to load is reported and left out.
std::shared_ptr<FontAsset> ReadFontAsset(std::string_view json, const std::string& fileName,
                                         const FontFaceLoader& load);

}  // namespace Engine
