#pragma once
// Where resource files come from. Resources asks its sources in order for a resource path with
// the extensions of the kind being loaded; the content folder is the first source, and the
// assets service adds one for downloaded content. A source never reads a file larger than the
// limit it is given.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/files/ContentFolder.h"

namespace Engine {

// One file found for a resource path.
struct ResourceFile {
  std::string path;      // the resource path asked for, "Cars/Red"
  std::string fileName;  // the file as found, "Cars/Red.png", for messages
  std::vector<std::uint8_t> bytes;
};

class IResourceSource {
 public:
  virtual ~IResourceSource() = default;
  // The file of `path` with the first of `extensions` that exists ("Cars/Red" + ".png"); nullopt
  // when there is none, with `error` set when one exists but cannot be read or is over `maxBytes`.
  virtual std::optional<ResourceFile> Find(std::string_view path, std::span<const std::string> extensions,
                                           std::size_t maxBytes, std::string& error) = 0;
};

// The application's content folder; names are checked so that none reaches outside it.
class ContentResourceSource final : public IResourceSource {
 public:
  explicit ContentResourceSource(ContentFolder content) : content_(std::move(content)) {}
  std::optional<ResourceFile> Find(std::string_view path, std::span<const std::string> extensions, std::size_t maxBytes,
                                   std::string& error) override;

 private:
  ContentFolder content_;
};

}  // namespace Engine
