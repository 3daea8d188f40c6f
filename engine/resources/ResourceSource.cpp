/*
 * Finds a resource file in the content folder by trying the path with each extension in turn. The
 * first file located decides the outcome: if it is unreadable or too large, the search ends with
 * an error and later extensions are not tried.
 */
#include "engine/resources/ResourceSource.h"

#include <filesystem>
#include <system_error>

#include "engine/files/FileRead.h"

namespace Engine {

std::optional<ResourceFile> ContentResourceSource::Find(std::string_view path, std::span<const std::string> extensions,
                                                        std::size_t maxBytes, std::string& error) {
  for (const std::string& extension : extensions) {
    const std::string name = std::string(path) + extension;
    const std::optional<std::filesystem::path> file = content_.LocateFile(name);
    if (!file) continue;
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(*file, ec);
    if (ec) {
      error = "'" + name + "' cannot be read: " + ec.message();
      return std::nullopt;
    }
    // Checked before reading, so an oversized file never fills memory; a file of exactly
    // `maxBytes` passes.
    if (size > maxBytes) {
      error =
          "'" + name + "' is " + std::to_string(size) + " bytes, more than the limit of " + std::to_string(maxBytes);
      return std::nullopt;
    }
    std::optional<std::vector<std::uint8_t>> bytes = ReadFileBytes(*file);
    if (!bytes) {
      error = "'" + name + "' cannot be read";
      return std::nullopt;
    }
    return ResourceFile{std::string(path), name, std::move(*bytes)};
  }
  return std::nullopt;
}

}  // namespace Engine
