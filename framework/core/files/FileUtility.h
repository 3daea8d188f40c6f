#pragma once
// Files addressed by a path relative to one of the application's folders (TargetDirectory). Under
// every folder but Global a path stays inside it: absolute paths and ".." segments are refused
// with an error and change nothing. Shipped files (StreamingAssets) are read-only. Failures are
// logged and reported by the result, never thrown. Usable from any thread once
// Application::CacheRuntimeValues has run.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/files/TargetDirectory.h"

namespace Halvorn::Utility {

class FileUtility {
 public:
  using Bytes = std::vector<std::uint8_t>;
  // Called on the main thread with whether the write succeeded.
  using WriteCallback = std::function<void(bool)>;

  static constexpr std::string_view FileProtocol = "file://";
  static constexpr std::string_view DirectorySeparatorString = "/";

  // The absolute path; nullopt (logged) when the path would leave its folder or the folders are
  // not cached yet. Throws std::out_of_range for a value outside TargetDirectory.
  static std::optional<std::string> GetGlobalPathToFile(std::string_view relativeFilePath,
                                                        TargetDirectory targetDirectory);

  // A shipped file that is empty or unreadable counts as missing.
  static bool FileExists(std::string_view relativePath, TargetDirectory targetDirectory);
  static bool DirectoryExists(std::string_view relativeDirectory, TargetDirectory targetDirectory);

  // nullopt when the file does not exist. Text drops a leading byte-order mark; shipped text comes
  // with "\n" line ends and a "\n" after its last line.
  static std::optional<Bytes> ReadBinaryFile(std::string_view relativePath, TargetDirectory targetDirectory);
  static std::optional<std::string> ReadTextFile(std::string_view relativePath, TargetDirectory targetDirectory);

  // Replace the file's content, creating missing parent folders. Text is written as UTF-8 without
  // a byte-order mark.
  static bool WriteBinaryFile(std::string_view relativePath, std::span<const std::uint8_t> data,
                              TargetDirectory targetDirectory);
  static bool WriteTextFile(std::string_view relativePath, std::string_view data, TargetDirectory targetDirectory);
  // The same on a worker thread. The callback always comes, also after a refusal or a failure.
  static void WriteBinaryFileAsync(std::string_view relativePath, Bytes data, TargetDirectory targetDirectory,
                                   WriteCallback callback = {});
  static void WriteTextFileAsync(std::string_view relativePath, std::string data, TargetDirectory targetDirectory,
                                 WriteCallback callback = {});

  // True when the folder exists afterwards.
  static bool CreateDirectory(std::string_view relativePath, TargetDirectory targetDirectory);
  // True when the file or folder (with everything in it) is gone afterwards; a missing one is no
  // error.
  static bool DeleteFile(std::string_view relativePath, TargetDirectory targetDirectory);
  static bool DeleteDirectory(std::string_view relativePath, TargetDirectory targetDirectory);
  // Both paths relative to the same folder. A missing source does nothing, quietly; an occupied
  // destination is refused with an error. True when the file moved.
  static bool MoveFile(std::string_view oldRelativePath, std::string_view newRelativePath,
                       TargetDirectory targetDirectory);

  // The non-empty parts joined, with "/" after every part but the last unless it ends with one.
  template <typename... Parts>
  static std::string CombinePath(const Parts&... paths) {
    const std::string_view parts[] = {std::string_view(paths)...};
    return CombinePathParts(parts);
  }
  static std::string CombinePathParts(std::span<const std::string_view> parts);
  // A path without "://" gets "file://" in front.
  static std::string FixPathFileProtocol(std::string_view filePath);
  // Points a path inside a split package file ("/x/split_config.apk") at the base package file
  // ("/x/base.apk").
  static std::string GetFilePathInBaseApk(std::string_view streamingAssetsFilePath);
};

}  // namespace Halvorn::Utility
