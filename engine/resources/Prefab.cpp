/*
 * Builds prefab templates from files and finds components on them. The reader instantiates the
 * file inside the scene system's template building, fetching nested prefabs through the resource
 * sources, and the returned handle destroys the template when its last holder goes.
 */
#include "engine/resources/Prefab.h"

#include <optional>
#include <string_view>

#include "engine/core/Diagnostics.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/SceneManager.h"

namespace Engine {

namespace {

const std::vector<std::string> kPrefabExtensions{".json"};

}  // namespace

std::shared_ptr<GameObject> ReadPrefabTemplate(const ResourceFile& file, std::string& error) {
  SceneManager* scenes = SceneManager::CurrentOrNull();
  if (!scenes) {
    error = "no scene system exists to hold its template";
    return nullptr;
  }
  const std::string text(file.bytes.begin(), file.bytes.end());
  SceneFileReader reader([&](std::string_view path) -> std::optional<std::string> {
    // The file's own path is answered with the text already read, so the sources are not searched
    // for it again.
    if (path == file.path) return text;
    std::string findError;
    std::optional<ResourceFile> nested = Resources::FindFile(path, kPrefabExtensions, findError);
    // The reader only learns that nothing was found, so the reason is reported here.
    if (!findError.empty()) Diagnostics::Error("Resources: " + findError);
    if (!nested) return std::nullopt;
    return std::string(nested->bytes.begin(), nested->bytes.end());
  });
  GameObject* root = scenes->BuildTemplate([&] { return reader.InstantiatePrefab(file.path, nullptr, error); });
  if (!root) return nullptr;
  // The deleter ignores the raw pointer and asks the handle, because the template may already have
  // been destroyed by then.
  return std::shared_ptr<GameObject>(root, [handle = Handle<GameObject>(root)](GameObject*) {
    if (GameObject* alive = handle.Get()) Object::Destroy(alive);
  });
}

void RegisterPrefabKind() { Resources::RegisterKind<GameObject>({"prefab", kPrefabExtensions, &ReadPrefabTemplate}); }

std::shared_ptr<void> Resources::LoadPrefabComponent(std::string_view path, void* (*pick)(Component&),
                                                     std::type_index type, std::string* errorOut) {
  std::string error;
  std::shared_ptr<GameObject> prefab = Load<GameObject>(path, error);
  // The result points at the component but shares ownership of the prefab, so holding a component
  // keeps the whole template alive. The first match in component order wins.
  if (prefab)
    for (std::size_t i = 0; i < prefab->ComponentCount(); ++i)
      if (void* found = pick(prefab->ComponentAt(i))) return std::shared_ptr<void>(prefab, found);
  // Without a prefab, `error` keeps the reason Load gave.
  if (prefab) {
    const TypeInfo* info = Types::Find(type);
    error = "prefab '" + std::string(path) + "' has no " + (info ? info->DisplayName() : std::string(type.name())) +
            " on its root";
  }
  if (errorOut)
    *errorOut = std::move(error);
  else
    ReportFailure(error);
  return nullptr;
}

}  // namespace Engine
