/*
 * Builds one shared font asset from the content folder on first request and hands out the same one
 * until it is reset. A failed load is not held, so the next call tries again and reports the error
 * again.
 */
#include "engine/text/DefaultFont.h"

#include "engine/core/Diagnostics.h"
#include "engine/files/ContentFolder.h"

namespace Engine {

namespace {

constexpr const char* kBuiltInFace = "fonts/DejaVuSans";
constexpr const char* kBuiltInFallbacks[] = {"fonts/NotoSansDevanagari", "fonts/NotoSansThai",
                                             "fonts/DroidSansFallback"};

std::shared_ptr<FontAsset>& Held() {
  static std::shared_ptr<FontAsset> font;
  return font;
}

std::shared_ptr<FontFace> LoadFace(const ContentFolder& content, const char* resource) {
  auto bytes = content.ReadResourceBytes(resource);
  if (!bytes) {
    Diagnostics::Error(std::string("The built-in font resource ") + resource + " is missing");
    return nullptr;
  }
  std::string error;
  auto face = FontFace::FromBytes(std::move(*bytes), resource, error);
  if (!face) Diagnostics::Error(error);
  return face;
}

}  // namespace

std::shared_ptr<FontAsset> DefaultFontAsset() {
  auto& held = Held();
  if (held) return held;
  const ContentFolder content = ContentFolder::Application();
  auto face = LoadFace(content, kBuiltInFace);
  if (!face) return nullptr;
  std::vector<std::shared_ptr<FontFace>> fallbacks;
  // A face that failed to load goes in as null; the FontAsset constructor erases it, and the
  // others keep their order.
  for (const char* resource : kBuiltInFallbacks) fallbacks.push_back(LoadFace(content, resource));
  held = std::make_shared<FontAsset>(std::move(face), std::move(fallbacks));
  return held;
}

// Only the held reference goes; an asset that callers still share stays alive.
void ResetDefaultFontAsset() { Held().reset(); }

}  // namespace Engine
