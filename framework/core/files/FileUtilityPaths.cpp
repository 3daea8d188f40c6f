/*
 * Turns a path relative to a TargetDirectory into an absolute one, and edits path strings without
 * touching the disk. ResolveFilePath is the gate: it takes the base folder from Application's
 * cached values, refuses ".." segments and leaves the joining to Engine::ResolveInside.
 * GetGlobalPathToFile and the write methods go through it. Global skips these steps and keeps the
 * path as given.
 */
#include "framework/core/files/FileUtilityPaths.h"

#include <stdexcept>
#include <string>

#include "engine/files/PathSafety.h"
#include "framework/core/files/FileUtility.h"
#include "framework/core/hostix/Application.h"
#include "framework/core/logging/Log.h"

namespace Halvorn::Utility {

namespace {

using Hostix::Application;

// Gives a copy of the cached folder, which is empty until Application::CacheRuntimeValues has run.
// Global has no base and ends in the same exception as a value outside the enum, so
// ResolveFilePath must deal with it first.
std::string BaseFolder(TargetDirectory targetDirectory) {
  switch (targetDirectory) {
    case TargetDirectory::DataPath:
      return Application::DataPath();
    case TargetDirectory::PersistentDataPath:
      return Application::PersistentDataPath();
    case TargetDirectory::Cache:
      return Application::TemporaryCachePath();
    case TargetDirectory::StreamingAssets:
      return Application::StreamingAssetsPath();
    case TargetDirectory::Global:
      break;
  }
  throw std::out_of_range("targetDirectory");
}

// Compares whole segments between slashes: "a/../b" matches on its second segment, while "a..b"
// does not match.
bool HasParentSegment(std::string_view path) {
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    if (path.substr(start, end - start) == "..") return true;
    start = end + 1;
  }
  return false;
}

bool IsPathCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
}

// Where the longest name of letters, digits, "_" and "." from `start` that is followed by ".apk"
// ends; npos when there is none.
std::size_t PackageNameEnd(std::string_view path, std::size_t start) {
  static constexpr std::string_view kPackageExtension = ".apk";
  std::size_t runEnd = start;
  while (runEnd < path.size() && IsPathCharacter(path[runEnd])) ++runEnd;
  // The run takes in the extension too, because "." is a path character, so the search backs up
  // from its end and the longest name wins. For "split_config.apk" the run is 16 characters long
  // and the match comes at 12.
  for (std::size_t end = runEnd;; --end) {
    if (path.substr(end).starts_with(kPackageExtension)) return end;
    if (end == start) return std::string_view::npos;
  }
}

}  // namespace

std::optional<std::filesystem::path> ResolveFilePath(std::string_view relativePath, TargetDirectory targetDirectory) {
  if (targetDirectory == TargetDirectory::Global) return std::filesystem::path(relativePath);
  const std::string base = BaseFolder(targetDirectory);
  if (base.empty()) {
    Log::Error(
        "The application's folders are not cached yet (Application::CacheRuntimeValues); "
        "refused file path \"" +
        std::string(relativePath) + "\".");
    return std::nullopt;
  }
  std::optional<std::filesystem::path> resolved;
  // This refuses even "a/../b", which would end up inside the folder again.
  if (!HasParentSegment(relativePath)) resolved = Engine::ResolveInside(base, relativePath);
  if (!resolved) {
    Log::Error("Refused file path \"" + std::string(relativePath) +
               "\": it must be a relative path that stays inside its target directory.");
  }
  return resolved;
}

std::optional<std::string> FileUtility::GetGlobalPathToFile(std::string_view relativeFilePath,
                                                            TargetDirectory targetDirectory) {
  auto path = ResolveFilePath(relativeFilePath, targetDirectory);
  if (!path) return std::nullopt;
  return path->string();
}

std::string FileUtility::CombinePathParts(std::span<const std::string_view> parts) {
  std::string combined;
  bool needsSeparator = false;
  for (std::string_view part : parts) {
    if (part.empty()) continue;
    if (needsSeparator) combined += DirectorySeparatorString;
    combined += part;
    // An empty part leaves the flag as it was, so "a", "" and "b" give "a/b", with a single
    // separator.
    needsSeparator = !part.ends_with(DirectorySeparatorString);
  }
  return combined;
}

std::string FileUtility::FixPathFileProtocol(std::string_view filePath) {
  if (filePath.find("://") != std::string_view::npos) return std::string(filePath);
  return CombinePath(FileProtocol, filePath);
}

std::string FileUtility::GetFilePathInBaseApk(std::string_view path) {
  std::string result;
  std::size_t i = 0;
  while (i < path.size()) {
    // A name is tried only right after a slash; a package name at the very start of the path is
    // copied unchanged.
    const std::size_t nameEnd = i > 0 && path[i - 1] == '/' ? PackageNameEnd(path, i) : std::string_view::npos;
    if (nameEnd == std::string_view::npos) {
      result += path[i++];
      continue;
    }
    // The extension's "." follows; copying it here keeps an empty name from matching again.
    result += "base.";
    i = nameEnd + 1;
  }
  return result;
}

}  // namespace Halvorn::Utility
