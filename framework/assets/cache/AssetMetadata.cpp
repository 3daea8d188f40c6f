/*
 * Pairs content types with file extensions in one table that serves both the lookup by type and
 * the check of stored records, so an extension dropped from it makes existing records that name it
 * unreadable.
 */
#include "framework/assets/cache/AssetMetadata.h"

#include <array>
#include <utility>

#include "engine/core/TypeRegistry.h"

namespace Halvorn::Assets {
namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kContentTypes{{
    {"video/mp4", ".mp4"},
    {"text/html", ".html"},
    {"image/png", ".png"},
    {"image/gif", ".gif"},
    {"image/jpg", ".jpg"},
    {"image/jpeg", ".jpg"},
}};

}  // namespace

void AssetMetadata::RegisterTypes() {
  // These strings are the keys in the stored JSON; a renamed one no longer matches .meta files
  // already on disk.
  Engine::Types::Register<AssetMetadata>("Halvorn.Assets.AssetMetadata")
      .Field("fileVersion", &AssetMetadata::fileVersion)
      .Field("mimeType", &AssetMetadata::mimeType)
      .Field("fileExtension", &AssetMetadata::fileExtension);
}

std::string_view ExtensionForContentType(std::optional<std::string_view> contentType) {
  if (!contentType) return {};
  for (const auto& [type, extension] : kContentTypes)
    if (type == *contentType) return extension;
  return {};
}

bool IsKnownFileExtension(std::string_view extension) {
  if (extension.empty()) return true;
  for (const auto& entry : kContentTypes)
    if (entry.second == extension) return true;
  return false;
}

}  // namespace Halvorn::Assets
