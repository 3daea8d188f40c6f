/*
 * Works out the content, data and cache folders from three sources in turn: explicit overrides,
 * the environment, and for content a search around the executable. ResolveApplicationPaths takes
 * all its inputs as arguments, so only PathEnvironment::Current touches the real process. The
 * result sits in one process-wide optional, which Paths fills with defaults on first use if
 * nothing was set. Resolving creates nothing on disk; CreateWritableFolders is a separate step.
 */
#include "engine/files/ApplicationPaths.h"

#include <system_error>

#include "engine/core/Diagnostics.h"

namespace Engine {
namespace {

// Steps upward from the executable's own folder, so a depth of 4 looks in up to five folders.
constexpr int kContentSearchDepth = 4;

// XDG base folders count only when absolute.
std::optional<std::filesystem::path> AbsoluteVariable(const PathEnvironment& environment, const char* name) {
  auto value = environment.variable ? environment.variable(name) : std::nullopt;
  if (!value || value->empty()) return std::nullopt;
  std::filesystem::path path(*value);
  if (!path.is_absolute()) return std::nullopt;
  return path;
}

// Empty without a usable home: a folder everyone shares (as under /tmp) would let another user
// read or replace the player's data.
std::filesystem::path UserFolder(const PathEnvironment& environment, const char* xdgVariable,
                                 const std::filesystem::path& underHome) {
  // With HOME=/home/u and no usable XDG_DATA_HOME, the data folder becomes
  // /home/u/.local/share/velmora.
  if (auto base = AbsoluteVariable(environment, xdgVariable)) return *base / kApplicationFolderName;
  if (auto home = AbsoluteVariable(environment, "HOME")) return *home / underHome / kApplicationFolderName;
  Diagnostics::Error(
      "No home folder is known (HOME is not set to an absolute path); there is no folder for "
      "application data");
  return {};
}

// For /opt/a/bin/run this tries /opt/a/bin/assets, /opt/a/assets, /opt/assets and /assets, and
// takes the first that is a folder. An empty executable path skips the search and gives the
// built-in folder.
std::filesystem::path FindContent(const PathEnvironment& environment) {
  std::error_code error;
  auto folder = environment.executable.parent_path();
  for (int depth = 0; depth <= kContentSearchDepth && !folder.empty(); ++depth) {
    const auto candidate = folder / "assets";
    if (std::filesystem::is_directory(candidate, error)) return candidate;
    // The root is its own parent; without this stop the same candidate would be tried again until
    // the depth runs out.
    if (folder == folder.parent_path()) break;
    folder = folder.parent_path();
  }
  return environment.builtInContent;
}

#ifndef HALVORN_CONTENT_DIR
#define HALVORN_CONTENT_DIR ""
#endif

}  // namespace

PathEnvironment PathEnvironment::Current() {
  PathEnvironment environment;
  environment.variable = EnvironmentVariable;
  std::error_code error;
  // On failure this is an empty path, which FindContent accepts.
  environment.executable = std::filesystem::read_symlink("/proc/self/exe", error);
  environment.builtInContent = HALVORN_CONTENT_DIR;
  return environment;
}

ApplicationPaths ResolveApplicationPaths(const PathOverrides& overrides, const PathEnvironment& environment) {
  ApplicationPaths paths;
  // A relative override is tied to the working directory of this moment, so a later change of
  // directory does not move the folders.
  paths.persistentDataPath = !overrides.dataDir.empty()
                                 ? std::filesystem::absolute(overrides.dataDir)
                                 : UserFolder(environment, "XDG_DATA_HOME", std::filesystem::path(".local/share"));
  if (!overrides.cacheDir.empty()) {
    paths.temporaryCachePath = std::filesystem::absolute(overrides.cacheDir);
  } else if (!overrides.dataDir.empty()) {
    // Needs persistentDataPath resolved above: a data override of /tmp/run puts the cache in
    // /tmp/run/Cache.
    paths.temporaryCachePath = paths.persistentDataPath / "Cache";
  } else {
    paths.temporaryCachePath = UserFolder(environment, "XDG_CACHE_HOME", ".cache");
  }
  paths.contentPath =
      !overrides.contentDir.empty() ? std::filesystem::absolute(overrides.contentDir) : FindContent(environment);
  return paths;
}

bool CreateWritableFolders(const ApplicationPaths& paths) {
  bool ok = true;
  // Goes on after a failure, so one run reports both folders. A folder that already exists is no
  // error.
  for (const auto* folder : {&paths.persistentDataPath, &paths.temporaryCachePath}) {
    std::error_code error;
    std::filesystem::create_directories(*folder, error);
    if (error) {
      Diagnostics::Error("Cannot create the folder '" + folder->string() + "': " + error.message());
      ok = false;
    }
  }
  return ok;
}

namespace {
std::optional<ApplicationPaths>& Installed() {
  static std::optional<ApplicationPaths> paths;
  return paths;
}
}  // namespace

const ApplicationPaths& Paths::Current() {
  auto& paths = Installed();
  // Filling in the defaults takes no lock, so the first call belongs before other threads start
  // reading.
  if (!paths) paths = ResolveApplicationPaths({}, PathEnvironment::Current());
  return *paths;
}

void Paths::Set(ApplicationPaths paths) { Installed() = std::move(paths); }

// Destroys the stored paths, so a reference obtained from Current must not be used after this.
void Paths::Reset() { Installed().reset(); }

}  // namespace Engine
