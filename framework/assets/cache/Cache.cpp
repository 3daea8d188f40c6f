/*
 * Keeps cached files and their .meta records on disk, where an entry counts as present once both
 * exist. Relative paths become full ones through Absolute, and records are read through
 * LoadMetaAt, which limits their size and hands the text to ParseMeta. A new entry needs its data
 * file in place before CreateFileMeta writes the record. Nothing is remembered in memory, so
 * answers come from the disk at the time of the call. Lookups can also change the disk:
 * ReadEntryMeta and GetEntriesInDirectory remove records they cannot read.
 */
#include "framework/assets/cache/Cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "framework/assets/cache/AssetsUtility.h"
#include "framework/core/files/FileUtility.h"
#include "framework/core/files/TemporaryPath.h"
#include "framework/core/json/Json.h"
#include "framework/core/logging/Log.h"

namespace Halvorn::Assets {
namespace {

namespace fs = std::filesystem;
using Utility::FileUtility;

// A record is a few dozen bytes; anything much larger is not one.
constexpr std::uintmax_t kMaxMetaBytes = 4096;

std::optional<fs::path> Absolute(std::string_view relativePath, Cache::TargetDirectory directory) {
  auto path = FileUtility::GetGlobalPathToFile(relativePath, directory);
  if (!path) return std::nullopt;
  return fs::path(*path);
}

// Follows links, and any error, a missing file included, counts as no.
bool IsRegularFile(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

// True means no error occurred, which includes a path that was already gone. An empty directory
// would be removed too, so callers that want files only must test first.
bool RemovePath(const fs::path& path) {
  std::error_code ec;
  fs::remove(path, ec);
  return !ec;
}

std::string MetaPathOf(std::string_view base) { return std::string(base) + std::string(Cache::MetaExtension); }

// The file's directory joined with its name without extension: "Temp/x_1.png" -> "Temp/x_1".
std::string StemOf(std::string_view path) {
  // The whole path is kept when there is no dot, when the last dot belongs to a folder ("a.b/c"),
  // or when it starts the file name ("Temp/.png").
  const std::size_t slash = path.rfind('/');
  const std::size_t dot = path.rfind('.');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash) ||
      dot == (slash == std::string_view::npos ? 0 : slash + 1))
    return std::string(path);
  return std::string(path.substr(0, dot));
}

// The result is a view into the argument, not into the local stem, so it lives as long as the
// caller's text. "Temp/x_1.png" gives ".png".
std::string_view ExtensionOf(std::string_view path) {
  const std::string stem = StemOf(path);
  return path.substr(stem.size());
}

std::optional<AssetMetadata> ParseMeta(std::string_view text, std::string& error) {
  if (text.empty()) {
    error = "it is empty";
    return std::nullopt;
  }
  // Text whose first character after white space is not "{" is turned away before the JSON reader
  // sees it, since a record is an object.
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  const auto parsed = first != std::string_view::npos && text[first] == '{'
                          ? Serialization::Json::Json::DeserializeFromString<AssetMetadata>(text)
                          : nullptr;
  if (!parsed) {
    error = "it is no metadata record";
    return std::nullopt;
  }
  // The extension is appended to a base path to find the data file, so it has to come from the
  // content-type table.
  if (!IsKnownFileExtension(parsed->fileExtension)) {
    error = "it names the file extension " + Serialization::Json::Json::Enquote(parsed->fileExtension) +
            ", which no content type gives";
    return std::nullopt;
  }
  return *parsed;
}

std::optional<AssetMetadata> LoadMetaAt(const fs::path& path, std::string& error) {
  // O_NOFOLLOW makes a record that is a symbolic link fail to open. Type and size are then taken
  // from the open descriptor, so they describe the very file that is read even if the path is
  // replaced meanwhile.
  const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  struct stat status {};
  if (file < 0 || ::fstat(file, &status) != 0 || !S_ISREG(status.st_mode)) {
    if (file >= 0) ::close(file);
    error = "it does not exist";
    return std::nullopt;
  }
  if (static_cast<std::uintmax_t>(status.st_size) > kMaxMetaBytes) {
    ::close(file);
    error = "it is too large";
    return std::nullopt;
  }
  std::string text(static_cast<std::size_t>(status.st_size), '\0');
  std::size_t got = 0;
  while (got < text.size()) {
    const ssize_t n = ::read(file, text.data() + got, text.size() - got);
    // A read interrupted by a signal is tried again; an end of file or another error leaves got
    // short, which is reported below.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(file);
  if (got != text.size()) {
    error = "it cannot be read";
    return std::nullopt;
  }
  return ParseMeta(text, error);
}

// Gives nothing when the file cannot be examined. Seconds and nanoseconds are added first and then
// cut to the precision of the system clock.
std::optional<std::chrono::system_clock::time_point> AccessTimeOf(const fs::path& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return std::nullopt;
  const auto since = std::chrono::seconds(status.st_atim.tv_sec) + std::chrono::nanoseconds(status.st_atim.tv_nsec);
  return std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(since));
}

// Visits every regular file (not following links) under `root` with its path.
template <typename Visit>
void WalkFiles(const fs::path& root, Visit&& visit) {
  std::error_code ec;
  // Uses the error-code forms, so nothing is thrown; an error ends the walk with what has been
  // visited so far.
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    std::error_code statusError;
    if (it->symlink_status(statusError).type() == fs::file_type::regular) visit(it->path());
  }
}

// The text says "Removed", so a caller must go on to delete the record; GetEntriesInDirectory does
// so once its walk is over.
void WarnDamaged(std::string_view metaPath, std::string_view reason) {
  Log::WarningFormat("Removed unreadable cache metadata {0}: {1}.", metaPath, reason);
}

}  // namespace

// Reports the reason and leaves the disk alone; logging and removal are up to the caller, as in
// ReadEntryMeta.
std::optional<AssetMetadata> Cache::LoadFileMeta(std::string_view fileMetaPath, std::string& error,
                                                 TargetDirectory directory) {
  const auto path = Absolute(fileMetaPath, directory);
  if (!path) {
    error = "it does not exist";
    return std::nullopt;
  }
  return LoadMetaAt(*path, error);
}

// Writes to a temporary file in the same folder and renames it over the record, so a reader meets
// either the old record or the new one, not half of one.
bool Cache::SaveFileMeta(const AssetMetadata& metadata, std::string_view fileMetaPath, TargetDirectory directory) {
  const auto path = Absolute(fileMetaPath, directory);
  if (!path) return false;
  const std::string temporary = Utility::TemporaryPathBeside(path->string());
  const std::string text = Serialization::Json::Json::SerializeToString(metadata);
  // The temporary path is already absolute, hence Global here whatever directory was passed in.
  if (!FileUtility::WriteTextFile(temporary, text, TargetDirectory::Global)) return false;
  std::error_code ec;
  fs::rename(temporary, *path, ec);
  if (ec) {
    RemovePath(temporary);
    Log::ErrorFormat("Error while writing file {0}.\n{1}", fileMetaPath, ec.message());
    return false;
  }
  return true;
}

// A missing record is the normal case of an uncached entry and gives nothing without a warning.
// One that is there but unreadable is logged and deleted, along with the file stored under the
// bare base, so the entry reads as uncached from then on.
std::optional<AssetMetadata> Cache::ReadEntryMeta(std::string_view base, TargetDirectory directory) {
  const std::string metaPath = MetaPathOf(base);
  const auto absolute = Absolute(metaPath, directory);
  if (!absolute || !IsRegularFile(*absolute)) return std::nullopt;
  std::string error;
  auto metadata = LoadFileMeta(metaPath, error, directory);
  if (!metadata) {
    WarnDamaged(metaPath, error);
    RemovePath(*absolute);
    if (const auto file = Absolute(base, directory)) RemovePath(*file);
  }
  return metadata;
}

// Returns the relative path of the data file, base plus extension, and only when record and file
// are both there. The other methods build on this: ContainsFile tests it, and MoveFile takes the
// extension from it.
std::optional<std::string> Cache::GetEntryFilePath(std::string_view base, TargetDirectory directory) {
  const auto metadata = ReadEntryMeta(base, directory);
  if (!metadata) return std::nullopt;
  std::string file = std::string(base) + metadata->fileExtension;
  const auto absolute = Absolute(file, directory);
  if (!absolute || !IsRegularFile(*absolute)) return std::nullopt;
  return file;
}

bool Cache::ContainsFile(std::string_view base, TargetDirectory directory) {
  return GetEntryFilePath(base, directory).has_value();
}

// The data file must exist first, so that a record does not announce a file that has yet to
// arrive. The extension must be empty or one from the content-type table, since ParseMeta refuses
// a record with another one and the next lookup would delete it.
bool Cache::CreateFileMeta(std::string_view base, std::uint32_t version, std::string_view mimeType,
                           std::string_view fileExtension, std::string& error, TargetDirectory directory) {
  const std::string file = std::string(base) + std::string(fileExtension);
  const auto absolute = Absolute(file, directory);
  if (!absolute || !IsRegularFile(*absolute)) {
    error = "Meta file cannot be created for non existing file: \"" + file + "\".";
    return false;
  }
  const AssetMetadata metadata{version, std::string(mimeType), std::string(fileExtension)};
  if (!SaveFileMeta(metadata, MetaPathOf(base), directory)) {
    error = "Meta file for \"" + file + "\" could not be written.";
    return false;
  }
  return true;
}

// Asking for an entry that is not cached is logged as an error, so callers that merely want to
// know should use ContainsFile or IsCachedVersionUpToDate.
std::optional<std::uint32_t> Cache::GetFileVersion(std::string_view base, TargetDirectory directory) {
  if (!ContainsFile(base, directory)) {
    Log::Error("File \"" + std::string(base) + "\" could not be found in cache.");
    return std::nullopt;
  }
  return ReadEntryMeta(base, directory)->fileVersion;
}

// A newer version than required still counts as up to date, with a warning: for required version
// 2, a stored 1 gives false, 2 gives true, and 3 gives true and the warning. A record without its
// data file gives false.
bool Cache::IsCachedVersionUpToDate(std::string_view base, std::uint32_t requiredVersion, TargetDirectory directory) {
  const auto metadata = ReadEntryMeta(base, directory);
  if (!metadata || !ContainsFile(base, directory)) return false;
  if (metadata->fileVersion > requiredVersion)
    Log::WarningFormat(
        "Cached resource '{0}' version is higher than required. It can cause unexpected error in future updates.",
        base);
  return metadata->fileVersion >= requiredVersion;
}

// Three outcomes: no path when record or file is missing, a path with isUpToDate false for an
// older version, and a path with isUpToDate true for the same or a newer one. A caller may thus
// fall back on the old file, but has to look at the flag to know that it is old.
std::optional<std::string> Cache::GetCachedFilePathForUrl(std::string_view remoteUrl, std::uint32_t version,
                                                          bool& isUpToDate, TargetDirectory directory) {
  isUpToDate = false;
  const std::string base = AssetsUtility::GetTemporaryBasePath(remoteUrl);
  const auto metadata = ReadEntryMeta(base, directory);
  if (!metadata) return std::nullopt;
  std::string path = base + metadata->fileExtension;
  const auto absolute = Absolute(path, directory);
  if (!absolute || !IsRegularFile(*absolute)) return std::nullopt;
  if (metadata->fileVersion < version) return path;
  isUpToDate = true;
  if (metadata->fileVersion != version)
    Log::WarningFormat(
        "Cached resource for URL '{0}' version is higher than required. It can cause unexpected error in future "
        "updates.",
        remoteUrl);
  return path;
}

// Takes either an entry's base or the name of a data file. If a record lies beside the given path,
// the path is a base, and the record and the file it names both go. Otherwise the path may be a
// data file such as "Temp/x_1.png", whose record is looked for at "Temp/x_1.meta".
void Cache::DeleteFile(std::string_view relativePath, bool deleteEmptyParentDirectories, TargetDirectory directory) {
  const auto file = Absolute(relativePath, directory);
  if (!file) return;
  const std::string ownMeta = MetaPathOf(relativePath);
  if (const auto meta = Absolute(ownMeta, directory); meta && IsRegularFile(*meta)) {
    std::string error;
    const auto metadata = LoadFileMeta(ownMeta, error, directory);
    // Goes even when it could not be read; without metadata the extension is unknown, and just the
    // file at the given path follows.
    RemovePath(*meta);
    if (metadata && !metadata->fileExtension.empty())
      if (const auto named = Absolute(std::string(relativePath) + metadata->fileExtension, directory))
        RemovePath(*named);
  } else {
    const std::string stem = StemOf(relativePath);
    const std::string_view extension = ExtensionOf(relativePath);
    // Equal sizes mean the path has no extension, and the record it would lead to is the one
    // already found missing above.
    if (stem.size() != relativePath.size()) {
      std::string error;
      const auto stemMeta = Absolute(MetaPathOf(stem), directory);
      const auto metadata =
          stemMeta && IsRegularFile(*stemMeta) ? LoadFileMeta(MetaPathOf(stem), error, directory) : std::nullopt;
      // The extension must match: deleting "Temp/x_1.gif" leaves the record alone if it names
      // ".png", as it belongs to another file.
      if (metadata && metadata->fileExtension == extension) RemovePath(*stemMeta);
    }
  }
  if (IsRegularFile(*file)) RemovePath(*file);
  if (deleteEmptyParentDirectories) RemoveEmptyParentDirectories(relativePath, directory);
}

// Starts at the path itself, which after DeleteFile is normally gone, and climbs one segment at a
// time: "AssetBundles/a/b", "AssetBundles/a", "AssetBundles". The topmost folder is removed as
// well if it is empty.
void Cache::RemoveEmptyParentDirectories(std::string_view relativePath, TargetDirectory directory) {
  std::string path(relativePath);
  while (!path.empty()) {
    const auto absolute = Absolute(path, directory);
    if (!absolute) return;
    std::error_code ec;
    if (fs::is_directory(*absolute, ec) && fs::is_empty(*absolute, ec)) {
      fs::remove(*absolute, ec);
      if (ec) return;
    }
    // Other errors, such as a path that no longer exists, do not stop the climb, because a parent
    // may still be empty.
    if (ec == std::errc::permission_denied) return;
    const std::size_t slash = path.rfind('/');
    path = slash == std::string::npos ? std::string() : path.substr(0, slash);
  }
}

bool Cache::MoveFile(std::string_view oldBase, std::string_view newBase, TargetDirectory directory) {
  const auto oldFile = GetEntryFilePath(oldBase, directory);
  if (!oldFile) return false;
  // GetEntryFilePath returns the base with the extension appended, so what follows the base is the
  // extension, possibly empty.
  const std::string extension = oldFile->substr(oldBase.size());
  const auto from = Absolute(*oldFile, directory);
  const auto fromMeta = Absolute(MetaPathOf(oldBase), directory);
  const auto to = Absolute(std::string(newBase) + extension, directory);
  const auto toMeta = Absolute(MetaPathOf(newBase), directory);
  if (!from || !fromMeta || !to || !toMeta) return false;
  std::error_code ec;
  // A rename would silently replace an existing file, so both the data file's and the record's new
  // places have to be free.
  if (fs::exists(*to, ec) || fs::exists(*toMeta, ec)) {
    Log::ErrorFormat("Cannot move {0} to {1}: the destination is occupied.", *oldFile,
                     std::string(newBase) + extension);
    return false;
  }
  // Sets ec anew, so a value left by the tests above does not count; from here on each step runs
  // only if the one before succeeded.
  fs::create_directories(to->parent_path(), ec);
  if (!ec) fs::rename(*from, *to, ec);
  if (!ec) fs::rename(*fromMeta, *toMeta, ec);
  if (ec) {
    Log::ErrorFormat("Cannot move {0} to {1}.\n{2}", *oldFile, std::string(newBase) + extension, ec.message());
    return false;
  }
  return true;
}

// Unlike MoveFile, this replaces a file already at the target and moves that one file alone.
// Records are not touched, so the caller has to write a matching one with CreateFileMeta.
bool Cache::ReplaceFile(std::string_view from, std::string_view to, std::string& error, TargetDirectory directory) {
  const auto source = Absolute(from, directory);
  const auto target = Absolute(to, directory);
  if (!source || !target) {
    error = "The path " + std::string(to) + " is outside the cache.";
    return false;
  }
  std::error_code ec;
  fs::create_directories(target->parent_path(), ec);
  if (!ec) fs::rename(*source, *target, ec);
  if (ec) {
    error = "Cannot move " + std::string(from) + " to " + std::string(to) + ": " + ec.message();
    return false;
  }
  return true;
}

std::vector<std::string> Cache::GetFilesInDirectory(std::string_view relativePathToSearch, TargetDirectory directory) {
  std::vector<std::string> files;
  for (ListedEntry& entry : GetEntriesInDirectory(relativePathToSearch, directory))
    files.push_back(std::move(entry.file));
  // Entries arrive sorted by base, which can differ from the order of file names: base "a" comes
  // before "a-b", yet "a-b.png" comes before "a.png".
  std::sort(files.begin(), files.end());
  return files;
}

// Finds entries by their records, so a data file without one is not listed. A record whose data
// file is missing is listed all the same, with no access time. Damaged records are removed whether
// or not removeLeftovers is set; that flag adds the temporary files.
std::vector<Cache::ListedEntry> Cache::GetEntriesInDirectory(std::string_view relativePathToSearch,
                                                             TargetDirectory directory, bool removeLeftovers) {
  std::vector<ListedEntry> files;
  const auto root = Absolute(relativePathToSearch, directory);
  std::error_code ec;
  if (!root || !fs::is_directory(*root, ec)) return files;
  std::string prefix(relativePathToSearch);
  // Gives paths relative to the target directory rather than to the searched folder, so they can
  // be passed straight back to the other methods.
  if (!prefix.empty() && !prefix.ends_with('/')) prefix += '/';
  std::vector<fs::path> doomed;  // removed after the walk, which must not see its folder change
  WalkFiles(*root, [&](const fs::path& path) {
    if (removeLeftovers && Utility::IsTemporaryPathName(path.filename().native())) {
      doomed.push_back(path);
      return;
    }
    if (path.extension() != MetaExtension) return;
    const std::string relative = prefix + path.lexically_relative(*root).generic_string();
    const std::string base = relative.substr(0, relative.size() - MetaExtension.size());
    std::string error;
    if (const auto metadata = LoadMetaAt(path, error)) {
      fs::path file = path;
      // Swaps just the final ".meta", so dots within the base survive: "a.b_1.meta" with ".png"
      // becomes "a.b_1.png".
      file.replace_extension(metadata->fileExtension);
      files.push_back({base, base + metadata->fileExtension, AccessTimeOf(file)});
    } else {
      WarnDamaged(relative, error);
      doomed.push_back(path);
      fs::path file = path;
      // Without an argument this strips ".meta" and leaves the bare base, the same file
      // ReadEntryMeta removes for a damaged record.
      doomed.push_back(file.replace_extension());
    }
  });
  for (const fs::path& path : doomed)
    if (IsRegularFile(path)) RemovePath(path);
  std::sort(files.begin(), files.end(), [](const ListedEntry& a, const ListedEntry& b) { return a.base < b.base; });
  return files;
}

// Collects first and deletes after the walk, so the iterator does not see its folder change.
// Returns how many removals ended without an error.
int Cache::RemoveLeftoverTemporaries(std::string_view relativePathToSearch, TargetDirectory directory) {
  const auto root = Absolute(relativePathToSearch, directory);
  std::error_code ec;
  if (!root || !fs::is_directory(*root, ec)) return 0;
  std::vector<fs::path> leftovers;
  WalkFiles(*root, [&](const fs::path& path) {
    if (Utility::IsTemporaryPathName(path.filename().native())) leftovers.push_back(path);
  });
  int removed = 0;
  for (const fs::path& path : leftovers) removed += RemovePath(path) ? 1 : 0;
  return removed;
}

std::optional<std::chrono::system_clock::time_point> Cache::GetLastAccessTimeToFile(std::string_view relativePath,
                                                                                    TargetDirectory directory) {
  const auto path = Absolute(relativePath, directory);
  return path ? AccessTimeOf(*path) : std::nullopt;
}

void Cache::MarkAccessed(std::string_view relativePath, TargetDirectory directory) {
  const auto path = Absolute(relativePath, directory);
  if (!path) return;
  // Sets the access time to now and leaves the modification time as it is. It is set by hand
  // because reading a file need not update it, for instance on a file system mounted with noatime.
  const struct timespec times[2] = {{0, UTIME_NOW}, {0, UTIME_OMIT}};
  ::utimensat(AT_FDCWD, path->c_str(), times, 0);
}

}  // namespace Halvorn::Assets
