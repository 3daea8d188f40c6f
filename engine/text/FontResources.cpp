/*
 * Tells the resource system how to read the two font kinds, so that loading a font asset in turn
 * loads its faces through the same system.
 */
#include "engine/text/FontResources.h"

#include <string>

#include "engine/resources/Resources.h"
#include "engine/text/FontAsset.h"
#include "engine/text/FontAssetFile.h"
#include "engine/text/FontFace.h"

namespace Engine {

void RegisterFontKinds() {
  Resources::RegisterKind<FontFace>({"font face", {".ttf", ".otf"}, [](const ResourceFile& file, std::string& error) {
                                       return FontFace::FromBytes(file.bytes, file.path, error);
                                     }});
  // The error string is left unused: ReadFontAsset reports problems itself and falls back to the
  // default font.
  Resources::RegisterKind<FontAsset>({"font asset", {".font.json"}, [](const ResourceFile& file, std::string&) {
                                        const std::string json(file.bytes.begin(), file.bytes.end());
                                        return ReadFontAsset(json, file.fileName, [](const std::string& face) {
                                          return Resources::Load<FontFace>(face);
                                        });
                                      }});
}

}  // namespace Engine
