#pragma once
// The application's folders: read-only content, persistent data (lasts across runs) and a cache
// the system may clear. Start-up resolves them once from its options and installs them; file code
// on any thread reads them afterwards.

#include <filesystem>
#include <optional>
#include <string>

#include "engine/device/Environment.h"

namespace Engine {

// Choices from the command line; an empty path means "use the default".
struct PathOverrides {
  std::filesystem::path dataDir;     // persistent data (--data-dir)
  std::filesystem::path contentDir;  // read-only content
  std::filesystem::path cacheDir;    // temporary cache
};

struct ApplicationPaths {
  // Read-only content; on the desktop it is both the data path and the packaged-assets path.
  std::filesystem::path contentPath;
  std::filesystem::path persistentDataPath;
  std::filesystem::path temporaryCachePath;
};

// What the defaults are drawn from, injectable for tests.
struct PathEnvironment {
  EnvironmentLookup variable;
  std::filesystem::path executable;
  std::filesystem::path builtInContent;  // the source tree's content folder, fixed at build time

  static PathEnvironment Current();
};

inline constexpr const char* kApplicationFolderName = "velmora";

// Persistent data: the override, else $XDG_DATA_HOME/velmora, else ~/.local/share/velmora, else
// (no usable home) empty, which start-up refuses. Cache:
// the override, else a "Cache" folder inside an overridden data folder (a run given its own data
// folder touches nothing of the user's), else $XDG_CACHE_HOME/velmora or ~/.cache/velmora.
// Content: the override, else an "assets" folder beside the executable or above it, else the
// built-in one.
ApplicationPaths ResolveApplicationPaths(const PathOverrides& overrides, const PathEnvironment& environment);

// Creates the writable folders; false (reported) when one cannot be made.
bool CreateWritableFolders(const ApplicationPaths& paths);

// The process-wide paths. Until start-up installs them, the defaults for this environment. Set them
// before other threads read them.
class Paths {
 public:
  static const ApplicationPaths& Current();
  static void Set(ApplicationPaths paths);
  static void Reset();
};

}  // namespace Engine
