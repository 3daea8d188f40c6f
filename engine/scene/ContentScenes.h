#pragma once
// Scenes and prefabs from the application's content folder: scene "Name" is the resource
// "Scenes/Name" (Scenes/Name.json), prefabs are resources named by their path ("Prefabs/Car").

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "engine/files/ContentFolder.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/SceneSource.h"

namespace Engine {

// Prefab texts read from a content folder; files over `maxBytes` are refused unread.
PrefabTextSource ContentPrefabs(ContentFolder content, std::size_t maxBytes);

class FileSceneSource final : public ISceneSource {
 public:
  explicit FileSceneSource(ContentFolder content, std::string sceneFolder = "Scenes", SceneFileLimits limits = {});
  bool HasScene(std::string_view name) const override;
  bool BuildScene(std::string_view name, Scene scene, std::string& error) override;

 private:
  ContentFolder content_;
  std::string sceneFolder_;
  std::size_t maxBytes_;
  SceneFileReader reader_;
};

// A new instance of a content prefab (see SceneFileReader::InstantiatePrefab); null, reported
// through Diagnostics, when it cannot be built.
GameObject* InstantiatePrefab(const ContentFolder& content, std::string_view resourcePath, Transform* parent = nullptr);

}  // namespace Engine
