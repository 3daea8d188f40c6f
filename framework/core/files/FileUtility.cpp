/*
 * Checks, reads and changes files named by a path relative to a target directory. ResolveFilePath
 * turns that into a full path, and a method gives up with false or nullopt when it yields none.
 * Streaming Assets follow their own rules: changes are refused before the path is resolved, an
 * empty file counts as missing, and text gets uniform line ends. File system calls use the
 * error_code overloads, so their failures become return values, logged when a create, delete or
 * move fails.
 */
#include "framework/core/files/FileUtility.h"

#include <fstream>
#include <system_error>

#include "engine/files/ContentFolder.h"
#include "engine/files/FileRead.h"
#include "framework/core/files/FileUtilityPaths.h"
#include "framework/core/logging/Log.h"

namespace Halvorn::Utility {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kModifyStreamingAssets = "You can't modify Streaming Assets in runtime!";

// Shipped files count only when they hold something and can be opened.
bool ShippedFileExists(const fs::path& path) {
  std::error_code error;
  if (!fs::is_regular_file(path, error)) return false;
  const auto size = fs::file_size(path, error);
  // On failure file_size returns the largest possible value, which would pass the size test alone,
  // so the error is tested first.
  return !error && size > 0 && std::ifstream(path, std::ios::binary).good();
}

// Shipped text is read line by line: every line, also the last, ends with "\n" and "\r\n" or a
// lone "\r" become "\n".
std::string WithLineFeeds(std::string_view text) {
  std::string lines;
  // One more than the input, for the line feed that may be added at the end; the other steps never
  // lengthen the text.
  lines.reserve(text.size() + 1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      // Skips the "\n" of a pair so that it gives one line end: "a\r\nb" becomes "a\nb\n", and
      // "a\r\rb" keeps its blank line as "a\n\nb\n".
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      lines += '\n';
    } else {
      lines += text[i];
    }
  }
  if (!lines.empty() && lines.back() != '\n') lines += '\n';
  return lines;
}

// True means refused: the caller must stop and report failure.
bool RefuseShippedChange(TargetDirectory targetDirectory) {
  if (targetDirectory != TargetDirectory::StreamingAssets) return false;
  Log::Error(kModifyStreamingAssets);
  return true;
}

// Runs `remove` on the resolved path; nothing there to remove is no error.
template <typename Remove>
bool RemoveIfPresent(std::string_view relativePath, TargetDirectory targetDirectory, std::string_view kind,
                     Remove remove) {
  if (RefuseShippedChange(targetDirectory)) return false;
  const auto path = ResolveFilePath(relativePath, targetDirectory);
  if (!path) return false;
  std::error_code error;
  // The error starts out clear, so a callback that finds nothing to remove leaves it clear and the
  // result is true.
  remove(*path, error);
  if (error) {
    Log::Error("Cannot delete " + std::string(kind) + " " + std::string(relativePath) + ".\n" + error.message());
    return false;
  }
  return true;
}

}  // namespace

bool FileUtility::FileExists(std::string_view relativePath, TargetDirectory targetDirectory) {
  const auto path = ResolveFilePath(relativePath, targetDirectory);
  if (!path) return false;
  if (targetDirectory == TargetDirectory::StreamingAssets) return ShippedFileExists(*path);
  std::error_code error;
  return fs::is_regular_file(*path, error);
}

bool FileUtility::DirectoryExists(std::string_view relativeDirectory, TargetDirectory targetDirectory) {
  // Unlike a shipped file, a shipped directory may be empty and still count.
  const auto path = ResolveFilePath(relativeDirectory, targetDirectory);
  std::error_code error;
  return path && fs::is_directory(*path, error);
}

std::optional<FileUtility::Bytes> FileUtility::ReadBinaryFile(std::string_view relativePath,
                                                              TargetDirectory targetDirectory) {
  const auto path = ResolveFilePath(relativePath, targetDirectory);
  if (!path) return std::nullopt;
  auto bytes = Engine::ReadFileBytes(*path);
  // Agrees with FileExists, which also reports an empty shipped file as missing. In the other
  // directories an empty file is a valid result with no bytes.
  if (targetDirectory == TargetDirectory::StreamingAssets && bytes && bytes->empty()) return std::nullopt;
  return bytes;
}

std::optional<std::string> FileUtility::ReadTextFile(std::string_view relativePath, TargetDirectory targetDirectory) {
  const auto path = ResolveFilePath(relativePath, targetDirectory);
  if (!path) return std::nullopt;
  auto text = Engine::ReadFileText(*path);
  if (!text) return std::nullopt;
  if (targetDirectory == TargetDirectory::StreamingAssets) {
    if (text->empty()) return std::nullopt;
    return WithLineFeeds(Engine::WithoutByteOrderMark(std::move(*text)));
  }
  // Text from the other directories keeps its line ends as stored.
  return Engine::WithoutByteOrderMark(std::move(*text));
}

bool FileUtility::CreateDirectory(std::string_view relativePath, TargetDirectory targetDirectory) {
  if (RefuseShippedChange(targetDirectory)) return false;
  const auto path = ResolveFilePath(relativePath, targetDirectory);
  if (!path) return false;
  std::error_code error;
  // A directory that already exists sets no error, so asking for it again succeeds; the call's own
  // return value would be false then.
  fs::create_directories(*path, error);
  if (error) {
    Log::Error("Cannot create directory " + std::string(relativePath) + ".\n" + error.message());
    return false;
  }
  return true;
}

bool FileUtility::DeleteFile(std::string_view relativePath, TargetDirectory targetDirectory) {
  // The type check has its own error code, so a missing file is not reported as a failed delete. A
  // directory at this path is left alone, and the result is still true: it does not prove that
  // something was deleted.
  return RemoveIfPresent(relativePath, targetDirectory, "file", [](const fs::path& path, std::error_code& error) {
    std::error_code missing;
    if (fs::is_regular_file(path, missing)) fs::remove(path, error);
  });
}

bool FileUtility::DeleteDirectory(std::string_view relativePath, TargetDirectory targetDirectory) {
  return RemoveIfPresent(relativePath, targetDirectory, "directory", [](const fs::path& path, std::error_code& error) {
    std::error_code missing;
    // Removes the directory with all its contents.
    if (fs::is_directory(path, missing)) fs::remove_all(path, error);
  });
}

bool FileUtility::MoveFile(std::string_view oldRelativePath, std::string_view newRelativePath,
                           TargetDirectory targetDirectory) {
  if (RefuseShippedChange(targetDirectory)) return false;
  const auto from = ResolveFilePath(oldRelativePath, targetDirectory);
  const auto to = ResolveFilePath(newRelativePath, targetDirectory);
  if (!from || !to) return false;
  std::error_code probe;
  // A missing source fails without a log entry, unlike an occupied target.
  if (!fs::is_regular_file(*from, probe)) return false;
  // Needed because rename can silently replace an existing file. symlink_status does not follow
  // links, so even a link to nothing counts as occupied, and so does moving a file onto itself.
  if (fs::exists(fs::symlink_status(*to, probe))) {
    Log::Error("Cannot move file to the occupied path.");
    return false;
  }
  std::error_code error;
  if (to->has_parent_path()) fs::create_directories(to->parent_path(), error);
  // Rename does not create missing folders, so they come first. If that failed, rename is skipped:
  // it would overwrite the error, and the log would lose the first cause.
  if (!error) fs::rename(*from, *to, error);
  if (error) {
    Log::Error("Cannot move file " + std::string(oldRelativePath) + " to " + std::string(newRelativePath) + ".\n" +
               error.message());
    return false;
  }
  return true;
}

}  // namespace Halvorn::Utility
