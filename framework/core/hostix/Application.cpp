/*
 * Holds one process-wide copy of the engine's folders and run mode behind a mutex.
 * CacheRuntimeValues fills it, and the getters go through Read, which hands out copies, so no
 * caller keeps a reference into the guarded data.
 */
#include "framework/core/hostix/Application.h"

#include <mutex>
#include <optional>

#include "engine/files/ApplicationPaths.h"

namespace Halvorn::Hostix {

namespace {

struct RuntimeValues {
  std::string dataPath;
  std::string persistentDataPath;
  std::string temporaryCachePath;
  std::string streamingAssetsPath;
  bool isBatchMode = false;
};

std::mutex valuesMutex;
std::optional<RuntimeValues> cachedValues;

// Before caching this gives an empty string or false. ResolveFilePath relies on the empty string
// to refuse paths; for IsBatchMode only IsCached tells "not cached" from a real false.
template <typename Member>
Member Read(Member RuntimeValues::*member) {
  std::lock_guard lock(valuesMutex);
  return cachedValues ? (*cachedValues).*member : Member{};
}

}  // namespace

void Application::CacheRuntimeValues(bool isBatchMode) {
  std::lock_guard lock(valuesMutex);
  // A repeated call changes nothing, not even isBatchMode, so paths already handed out stay in
  // step with later reads.
  if (cachedValues) return;
  const Engine::ApplicationPaths& paths = Engine::Paths::Current();
  // On the desktop the content folder is both the data location and the shipped files' folder.
  cachedValues = RuntimeValues{paths.contentPath.string(), paths.persistentDataPath.string(),
                               paths.temporaryCachePath.string(), paths.contentPath.string(), isBatchMode};
}

bool Application::IsCached() {
  std::lock_guard lock(valuesMutex);
  return cachedValues.has_value();
}

std::string Application::DataPath() { return Read(&RuntimeValues::dataPath); }
std::string Application::PersistentDataPath() { return Read(&RuntimeValues::persistentDataPath); }
std::string Application::TemporaryCachePath() { return Read(&RuntimeValues::temporaryCachePath); }
std::string Application::StreamingAssetsPath() { return Read(&RuntimeValues::streamingAssetsPath); }
bool Application::IsBatchMode() { return Read(&RuntimeValues::isBatchMode); }

void Application::ResetForTests() {
  std::lock_guard lock(valuesMutex);
  cachedValues.reset();
}

}  // namespace Halvorn::Hostix
