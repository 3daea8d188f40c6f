/*
 * Reads scene and prefab texts from a content folder and hands them to a SceneFileReader, which
 * builds the objects. Scene files and the prefabs they use go through the same size check,
 * ReadBounded, before their text is loaded. FileSceneSource keeps one reader for its scenes, while
 * InstantiatePrefab makes a reader for a single call.
 */
#include "engine/scene/ContentScenes.h"

#include "engine/core/Diagnostics.h"

namespace Engine {

namespace {

// The text of a resource, unless it is larger than a scene file may be (checked before reading).
std::optional<std::string> ReadBounded(const ContentFolder& content, std::string_view resource, std::size_t maxBytes) {
  const std::optional<std::filesystem::path> file = content.LocateResource(resource);
  if (!file) return std::nullopt;
  std::error_code error;
  const auto size = std::filesystem::file_size(*file, error);
  // A file of exactly maxBytes still passes. The error code overload reports a file that cannot be
  // measured here instead of throwing.
  if (error || size > maxBytes) {
    Diagnostics::Error("Resource '" + std::string(resource) + "' is too large or unreadable");
    return std::nullopt;
  }
  return content.ReadResourceText(resource);
}

}  // namespace

PrefabTextSource ContentPrefabs(ContentFolder content, std::size_t maxBytes) {
  // The function owns its copy of the folder, so it can outlive the caller's.
  return [content = std::move(content), maxBytes](std::string_view resourcePath) {
    return ReadBounded(content, resourcePath, maxBytes);
  };
}

// The content parameter is copied into content_, not moved, because the reader's prefab source is
// built from it afterwards.
FileSceneSource::FileSceneSource(ContentFolder content, std::string sceneFolder, SceneFileLimits limits)
    : content_(content),
      sceneFolder_(std::move(sceneFolder)),
      maxBytes_(limits.json.maxBytes),
      reader_(ContentPrefabs(content, limits.json.maxBytes), limits) {}

bool FileSceneSource::HasScene(std::string_view name) const {
  // Only locates the file, so a scene found here can still fail in BuildScene, for example by
  // being over the size limit.
  return content_.LocateResource(sceneFolder_ + "/" + std::string(name)).has_value();
}

bool FileSceneSource::BuildScene(std::string_view name, Scene, std::string& error) {
  const std::string resource = sceneFolder_ + "/" + std::string(name);
  const std::optional<std::string> text = ReadBounded(content_, resource, maxBytes_);
  if (!text) {
    error = "no scene file '" + resource + "' in the content folder";
    return false;
  }
  return reader_.BuildScene(resource, *text, error);
}

GameObject* InstantiatePrefab(const ContentFolder& content, std::string_view resourcePath, Transform* parent) {
  // Uses the default limits, not those given to any FileSceneSource.
  SceneFileReader reader(ContentPrefabs(content, SceneFileLimits().json.maxBytes));
  std::string error;
  GameObject* instance = reader.InstantiatePrefab(resourcePath, parent, error);
  if (!instance) Diagnostics::Error("Prefab could not be instantiated: " + error);
  return instance;
}

}  // namespace Engine
