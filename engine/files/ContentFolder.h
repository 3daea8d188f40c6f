#pragma once
// The read-only content shipped with the application (scenes, configs, data assets). Resources
// are named by path without extension ("Core/config" is "Core/config.json"); packaged files by
// their exact relative path. No name given by content reaches a file outside the folder.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class ContentFolder {
 public:
  explicit ContentFolder(std::filesystem::path root) : root_(std::move(root)) {}
  // The application's content folder, as the process-wide paths give it.
  static ContentFolder Application();

  const std::filesystem::path& Root() const { return root_; }

  // The file of a resource: the file in the named folder whose name without its extension is the
  // last part of the path. Several such files: the first by name, with a warning.
  std::optional<std::filesystem::path> LocateResource(std::string_view resourcePath) const;
  // The text without a leading UTF-8 byte-order mark.
  std::optional<std::string> ReadResourceText(std::string_view resourcePath) const;
  std::optional<std::vector<std::uint8_t>> ReadResourceBytes(std::string_view resourcePath) const;

  // A packaged file by its exact relative path ("Core/config.json"); nullopt when it would lie
  // outside the folder (reported) or does not exist.
  std::optional<std::filesystem::path> LocateFile(std::string_view relativePath) const;

 private:
  std::optional<std::filesystem::path> Inside(std::string_view relativePath) const;

  std::filesystem::path root_;
};

}  // namespace Engine
