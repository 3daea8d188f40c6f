/*
 * Gives each object its instance id and the anchor through which handles see it, and forwards the
 * static scene operations to the current SceneManager.
 */
#include "engine/scene/Object.h"

#include <atomic>

#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"

namespace Engine {

namespace {
// Atomic, so objects constructed on different threads still get different ids; the first is 1.
std::atomic<int> nextInstanceId{1};
}

Object::Object(std::string name)
    : name_(std::move(name)), instanceId_(nextInstanceId++), anchor_(std::make_shared<detail::ObjectAnchor>()) {
  anchor_->object = this;
}

// Handles share ownership of the anchor and can outlive the object; clearing the pointer makes
// them read null.
Object::~Object() { anchor_->object = nullptr; }

void Object::Destroy(Object* object) {
  if (object) SceneManager::Current().Destroy(*object);
}

void Object::DontDestroyOnLoad(GameObject& object) { SceneManager::Current().DontDestroyOnLoad(object); }

GameObject& Object::Instantiate(const GameObject& original, Transform* parent, bool worldPositionStays) {
  return SceneManager::Current().Instantiate(original, parent, worldPositionStays);
}

std::vector<Component*> Object::FindComponents(Match match, bool includeInactive, bool firstOnly) {
  return SceneManager::Current().FindComponents(match, includeInactive, firstOnly);
}

}  // namespace Engine
