/*
 * Turns names used by content into files below one root folder and reads them. Every lookup first
 * goes through Inside, which applies ResolveInside and reports a name that leads out; the readers
 * build on LocateResource and so get the same checks. Names that match nothing give nullopt
 * without a report from here.
 */
#include "engine/files/ContentFolder.h"

#include <system_error>

#include "engine/core/Diagnostics.h"
#include "engine/files/ApplicationPaths.h"
#include "engine/files/FileRead.h"
#include "engine/files/PathSafety.h"

namespace Engine {

// Takes a copy of the root, so a later Paths::Set does not affect a ContentFolder already made.
ContentFolder ContentFolder::Application() { return ContentFolder(Paths::Current().contentPath); }

std::optional<std::filesystem::path> ContentFolder::Inside(std::string_view relativePath) const {
  auto path = ResolveInside(root_, relativePath);
  if (!path) Diagnostics::Error("Content path '" + std::string(relativePath) + "' leads outside the content folder");
  return path;
}

std::optional<std::filesystem::path> ContentFolder::LocateFile(std::string_view relativePath) const {
  auto path = Inside(relativePath);
  std::error_code error;
  if (!path || !std::filesystem::is_regular_file(*path, error)) return std::nullopt;
  return path;
}

std::optional<std::filesystem::path> ContentFolder::LocateResource(std::string_view resourcePath) const {
  const auto named = Inside(resourcePath);
  // A name ending in a slash, such as "Core/", has no last part to match against.
  if (!named || !named->has_filename()) return std::nullopt;
  const auto folder = named->parent_path();
  const auto name = named->filename();

  std::optional<std::filesystem::path> found;
  int matches = 0;
  std::error_code error;
  // A missing folder sets the error, so the loop never runs and nothing is found.
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const auto& candidate = it->path();
    // stem() drops only the last extension: "a.b.json" answers to "a.b", not to "a".
    if (candidate.stem() != name || !it->is_regular_file(error)) continue;
    ++matches;
    // Directory order is unspecified; taking the smallest name makes the choice repeatable, so
    // "config.json" wins over "config.xml".
    if (!found || candidate.filename() < found->filename()) found = candidate;
  }
  if (matches > 1) {
    Diagnostics::Warning("Resource '" + std::string(resourcePath) + "' matches " + std::to_string(matches) +
                         " files; using " + found->filename().string());
  }
  // A resource reached through a link inside the folder must still end inside it.
  if (found && !ResolveInside(root_, found->lexically_relative(root_).string())) {
    Diagnostics::Error("Resource '" + std::string(resourcePath) + "' leads outside the content folder");
    return std::nullopt;
  }
  return found;
}

std::optional<std::string> ContentFolder::ReadResourceText(std::string_view resourcePath) const {
  const auto file = LocateResource(resourcePath);
  if (!file) return std::nullopt;
  auto text = ReadFileText(*file);
  if (!text) return std::nullopt;
  return WithoutByteOrderMark(std::move(*text));
}

std::optional<std::vector<std::uint8_t>> ContentFolder::ReadResourceBytes(std::string_view resourcePath) const {
  const auto file = LocateResource(resourcePath);
  return file ? ReadFileBytes(*file) : std::nullopt;
}

}  // namespace Engine
