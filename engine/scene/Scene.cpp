/*
 * Looks the handle up in the manager on each call rather than caching anything, so a scene with no
 * manager or no record reads as invalid, not loaded, nameless and without roots.
 */
#include "engine/scene/Scene.h"

#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneRecord.h"

namespace Engine {

namespace {
// Name and Path return references, so their fallback must outlive the call; a temporary string
// would leave the caller's reference dangling.
const std::string kEmpty;
}

bool Scene::IsValid() const {
  const SceneRecord* record = manager_ ? manager_->Record(handle_) : nullptr;
  return record && !record->unloaded;
}

bool Scene::IsLoaded() const {
  const SceneRecord* record = manager_ ? manager_->Record(handle_) : nullptr;
  return record && record->Live();
}

const std::string& Scene::Name() const {
  const SceneRecord* record = manager_ ? manager_->Record(handle_) : nullptr;
  return record ? record->name : kEmpty;
}

const std::string& Scene::Path() const {
  const SceneRecord* record = manager_ ? manager_->Record(handle_) : nullptr;
  return record ? record->path : kEmpty;
}

int Scene::RootCount() const {
  const SceneRecord* record = manager_ ? manager_->Record(handle_) : nullptr;
  return record ? static_cast<int>(record->roots.size()) : 0;
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
  const SceneRecord* record = manager_ ? manager_->Record(handle_) : nullptr;
  return record ? record->roots : std::vector<GameObject*>();
}

}  // namespace Engine
