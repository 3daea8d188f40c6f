#pragma once
// The on-disk asset cache: one entry per base path (see AssetsUtility.h), its metadata at
// base + ".meta" and its file at base + the metadata's fileExtension. Every lookup, version check,
// load, delete and listing resolves an entry this one way. An entry is whole or absent: metadata
// is written only once its file is complete, through a temporary file renamed into place, and a
// lookup that finds metadata checks that the file exists. Metadata that cannot be read (damaged,
// or naming an extension the content-type table cannot give) counts as "not cached": it is
// deleted with a warning. Paths are relative to the target directory and cannot leave it. Main
// thread only.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/assets/cache/AssetMetadata.h"
#include "framework/core/files/TargetDirectory.h"

namespace Halvorn::Assets {

class Cache {
 public:
  using TargetDirectory = Utility::TargetDirectory;
  static constexpr std::string_view MetaExtension = ".meta";
  static constexpr TargetDirectory CacheTargetDirectory = TargetDirectory::PersistentDataPath;

  // The entry's metadata when base + ".meta" exists and reads; damaged metadata is deleted (with
  // the entry's file) and warned about.
  static std::optional<AssetMetadata> ReadEntryMeta(std::string_view base,
                                                    TargetDirectory directory = CacheTargetDirectory);
  // base + the metadata's extension when the entry is whole; nullopt otherwise.
  static std::optional<std::string> GetEntryFilePath(std::string_view base,
                                                     TargetDirectory directory = CacheTargetDirectory);
  static bool ContainsFile(std::string_view base, TargetDirectory directory = CacheTargetDirectory);

  // Writes base + ".meta" for the file base + fileExtension. False with `error` when that file
  // does not exist ("Meta file cannot be created for non existing file: \"<path>\".") or the
  // write fails.
  static bool CreateFileMeta(std::string_view base, std::uint32_t version, std::string_view mimeType,
                             std::string_view fileExtension, std::string& error,
                             TargetDirectory directory = CacheTargetDirectory);
  // nullopt when missing, empty or unreadable (the reason in `error`).
  static std::optional<AssetMetadata> LoadFileMeta(std::string_view fileMetaPath, std::string& error,
                                                   TargetDirectory directory = CacheTargetDirectory);
  // Replaces the file atomically: readers see the old record or the new one, never part of one.
  static bool SaveFileMeta(const AssetMetadata& metadata, std::string_view fileMetaPath,
                           TargetDirectory directory = CacheTargetDirectory);

  // nullopt, logged ("File \"<base>\" could not be found in cache."), when the entry is not whole.
  static std::optional<std::uint32_t> GetFileVersion(std::string_view base,
                                                     TargetDirectory directory = CacheTargetDirectory);
  // False when not cached; warns when the cached version is higher than required.
  static bool IsCachedVersionUpToDate(std::string_view base, std::uint32_t requiredVersion,
                                      TargetDirectory directory = CacheTargetDirectory);
  // The URL's cached file: nullopt when not cached; the path, not up to date, when its version is
  // lower; else up to date (warning when higher).
  static std::optional<std::string> GetCachedFilePathForUrl(std::string_view remoteUrl, std::uint32_t version,
                                                            bool& isUpToDate,
                                                            TargetDirectory directory = CacheTargetDirectory);

  // Deletes the metadata first (so an interruption leaves "not cached"), then the file: for a
  // base, base + ".meta" and the file it names; for a file with an extension whose own
  // path + ".meta" is missing, the stem's ".meta" only when it names this extension. Then, when
  // asked, the empty parent directories.
  static void DeleteFile(std::string_view relativePath, bool deleteEmptyParentDirectories,
                         TargetDirectory directory = CacheTargetDirectory);
  // From the path itself up to the target directory: empty directories are removed.
  static void RemoveEmptyParentDirectories(std::string_view relativePath,
                                           TargetDirectory directory = CacheTargetDirectory);
  // Moves a whole entry to another base (file, then metadata); nothing when it is not whole or the
  // target is occupied (an error is logged). True when it moved.
  static bool MoveFile(std::string_view oldBase, std::string_view newBase,
                       TargetDirectory directory = CacheTargetDirectory);
  // Moves a finished download onto `to`, replacing a file there. False with `error` on failure.
  static bool ReplaceFile(std::string_view from, std::string_view to, std::string& error,
                          TargetDirectory directory = CacheTargetDirectory);

  struct ListedEntry {
    std::string base;                                                 // the metadata's path without ".meta"
    std::string file;                                                 // base + the metadata's extension
    std::optional<std::chrono::system_clock::time_point> lastAccess;  // of the file; none when it is missing
  };
  // One entry per readable, non-empty metadata file under the directory and its subdirectories,
  // sorted by base; nothing when it does not exist. Damaged metadata is deleted on the way, and
  // with removeLeftovers the remainders of unfinished writes too, in the same walk.
  static std::vector<ListedEntry> GetEntriesInDirectory(std::string_view relativePathToSearch,
                                                        TargetDirectory directory = CacheTargetDirectory,
                                                        bool removeLeftovers = false);
  // One path (base + extension) per readable, non-empty metadata file under the directory and its
  // subdirectories, sorted; nothing when it does not exist. Damaged metadata is deleted on the way.
  static std::vector<std::string> GetFilesInDirectory(std::string_view relativePathToSearch,
                                                      TargetDirectory directory = CacheTargetDirectory);
  // Deletes the remainders of writes that never finished under the directory; their count.
  static int RemoveLeftoverTemporaries(std::string_view relativePathToSearch,
                                       TargetDirectory directory = CacheTargetDirectory);

  // nullopt when the file does not exist.
  static std::optional<std::chrono::system_clock::time_point> GetLastAccessTimeToFile(
      std::string_view relativePath, TargetDirectory directory = CacheTargetDirectory);
  // Sets the file's access time to now, so that retention holds on file systems that do not keep
  // access times up to date themselves.
  static void MarkAccessed(std::string_view relativePath, TargetDirectory directory = CacheTargetDirectory);
};

}  // namespace Halvorn::Assets
