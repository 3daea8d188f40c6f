#pragma once
// The engine's folders and run mode, copied once on the main thread so that file code on any
// thread can read them. The first CacheRuntimeValues call is kept for the rest of the process;
// until then the paths are empty.

#include <string>

namespace Halvorn::Hostix {

class Application {
 public:
  // Copies the paths installed in the engine. isBatchMode says whether the run has no graphics.
  static void CacheRuntimeValues(bool isBatchMode = false);
  static bool IsCached();

  static std::string DataPath();
  static std::string PersistentDataPath();
  static std::string TemporaryCachePath();
  static std::string StreamingAssetsPath();
  static bool IsBatchMode();
  static constexpr bool ApplicationIsPlaying = true;
  static constexpr bool IsDevelopmentBuild = false;

  // Forgets the cached values, so the next CacheRuntimeValues call copies the engine's again.
  static void ResetForTests();
};

}  // namespace Halvorn::Hostix
