/*
 * Implements the parts of GameObject that reach beyond the object itself: creation and searches go
 * through the current SceneManager, and activity and component changes are passed to its
 * lifecycle. Searches cover the manager's roots in order and skip inactive objects. Each object
 * caches whether it is active in its hierarchy, and that cache is recomputed downwards whenever
 * its own flag changes, before the lifecycle is told.
 */
#include "engine/scene/GameObject.h"

#include "engine/core/Diagnostics.h"
#include "engine/scene/LayerMask.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneRecord.h"

namespace Engine {

// Leaves transform_ and scene_ null, so GetTransform must not be called until the transform is in
// place.
GameObject::GameObject(SceneManager& manager, std::string name) : Object(std::move(name)), manager_(&manager) {}

// Children are separate objects of the scene system, freed on their own.
GameObject::~GameObject() = default;

GameObject& GameObject::Create(std::string name) { return SceneManager::Current().CreateGameObject(std::move(name)); }

GameObject& GameObject::Create(std::string name, std::unique_ptr<Transform> transform) {
  return SceneManager::Current().CreateGameObject(std::move(name), std::move(transform));
}

namespace {

GameObject* FindInHierarchy(GameObject& root, std::string_view name) {
  for (GameObject* object : CollectHierarchy(root))
    if (object->ActiveInHierarchy() && !object->IsDestroyRequested() && object->Name() == name) return object;
  return nullptr;
}

}  // namespace

GameObject* GameObject::Find(std::string_view nameOrPath) {
  SceneManager& manager = SceneManager::Current();
  // For "Car/Wheel/Hub" the root must be named "Car" and its transform is asked for "Wheel/Hub".
  // When that fails, the next root of the same name is tried.
  const std::size_t slash = nameOrPath.find('/');
  if (slash != std::string_view::npos) {
    const std::string_view rootName = nameOrPath.substr(0, slash);
    for (GameObject* root : manager.AllRoots()) {
      if (root->Name() != rootName || !root->ActiveInHierarchy()) continue;
      Transform* t = root->GetTransform().Find(nameOrPath.substr(slash + 1));
      if (t && t->GetGameObject().ActiveInHierarchy()) return &t->GetGameObject();
    }
    return nullptr;
  }
  for (GameObject* root : manager.AllRoots())
    if (GameObject* found = FindInHierarchy(*root, nameOrPath)) return found;
  return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> found;
  for (GameObject* root : SceneManager::Current().AllRoots())
    for (GameObject* object : CollectHierarchy(*root))
      if (object->ActiveInHierarchy() && !object->IsDestroyRequested() && object->CompareTag(tag))
        found.push_back(object);
  return found;
}

// Gathers every match before taking the first, so it costs as much as FindGameObjectsWithTag.
GameObject* GameObject::FindWithTag(std::string_view tag) {
  std::vector<GameObject*> found = FindGameObjectsWithTag(tag);
  return found.empty() ? nullptr : found.front();
}

Scene GameObject::GetScene() const {
  // Gives an empty Scene when the object has no scene record or its scene is already unloaded.
  return scene_ && !scene_->unloaded ? manager_->GetSceneByHandle(scene_->handle) : Scene();
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  // The cached flags of the whole subtree must be current before the lifecycle refreshes from this
  // object. Under an inactive parent they stay false, whatever activeSelf_ says.
  RefreshActiveInHierarchy();
  manager_->GetLifecycle().Refresh(*this);
}

bool GameObject::SetLayer(int layer) {
  if (!IsValidLayer(layer)) {
    Diagnostics::Error("SetLayer: " + std::to_string(layer) + " is not a layer number from 0 to 31 ('" + Name() + "')");
    return false;
  }
  layer_ = layer;
  return true;
}

void GameObject::Attach(std::unique_ptr<Component> component, PhaseMask phases, Component::Cloner cloner) {
  // The reference stays valid after the move below, since only the owning pointer changes hands.
  // The owner, phases and cloner are set before the lifecycle hears of the component.
  Component& c = *component;
  c.gameObject_ = this;
  c.phases_ = phases;
  c.cloner_ = cloner;
  components_.push_back(std::move(component));
  manager_->GetLifecycle().Attached(c);
}

const GameObject* GameObject::ParentObject() const {
  const Transform* parent = transform_->Parent();
  return parent ? &parent->GetGameObject() : nullptr;
}

void GameObject::RefreshActiveInHierarchy() {
  const GameObject* parent = ParentObject();
  // Reads the parent's cached flag instead of climbing to the root, so parents must be refreshed
  // before children. With an inactive parent, a child whose own flag is true gets true && false,
  // hence false, and passes that on to its descendants.
  activeInHierarchy_ = activeSelf_ && (!parent || parent->activeInHierarchy_);
  for (Transform* child : transform_->children_) child->GetGameObject().RefreshActiveInHierarchy();
}

}  // namespace Engine
