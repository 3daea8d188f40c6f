// The scene system's object side: creation, cloning, destruction and lookup.

#include <algorithm>
#include <string>

#include "engine/core/Diagnostics.h"
#include "engine/scene/CloneReferences.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneRecord.h"

namespace Engine {

// Makes, clones, destroys and finds game objects. CreateGameObject, Instantiate and CopyInto make
// objects through NewObject, which stores the object, puts a transform in its first component slot
// and links it under a parent or into a scene's roots. Destruction runs in stages: Destroy marks
// and queues, ProcessDestroyQueues delivers the final callbacks and unlinks, and FreeBuried
// releases the memory. Until that last stage the buried objects stay in objects_, which owns them,
// and each object's storageIndex_ must match its slot there.
GameObject& SceneManager::NewObject(std::string name, SceneRecord& scene, Transform* parent,
                                    std::unique_ptr<Transform> transform) {
  objects_.push_back(std::unique_ptr<GameObject>(new GameObject(*this, std::move(name))));
  GameObject& object = *objects_.back();
  object.storageIndex_ = objects_.size() - 1;
  if (!transform) transform = std::make_unique<Transform>();
  transform->gameObject_ = &object;
  object.transform_ = transform.get();
  object.components_.push_back(std::move(transform));
  if (parent) {
    object.transform_->parent_ = parent;
    parent->children_.push_back(object.transform_);
    // A parented object takes its parent's scene; the scene argument counts only for roots.
    object.scene_ = parent->GetGameObject().scene_;
    parent->NotifyChildrenChanged();
  } else {
    object.scene_ = &scene;
    scene.roots.push_back(&object);
  }
  object.RefreshActiveInHierarchy();
  return object;
}

GameObject& SceneManager::CreateGameObject(std::string name, std::unique_ptr<Transform> transform) {
  // A build target wins over the active scene, so objects made during a build land in it.
  SceneRecord* target = buildTarget_ ? buildTarget_ : active_;
  if (!target) target = loaded_.empty() ? &PersistentRecord() : loaded_.front();
  return NewObject(std::move(name), *target, nullptr, std::move(transform));
}

// The template record is made on first use and shared afterwards. The previous target is put back
// on the normal and the throwing path, so builds can nest and a failed one does not send later
// objects into the templates.
GameObject* SceneManager::BuildTemplate(const std::function<GameObject*()>& build) {
  if (!templates_) templates_ = &NewRecord("Templates", "", false);
  SceneRecord* outerTarget = buildTarget_;
  buildTarget_ = templates_;
  GameObject* made = nullptr;
  try {
    made = build();
  } catch (...) {
    buildTarget_ = outerTarget;
    throw;
  }
  buildTarget_ = outerTarget;
  return made;
}

// Copies components and children recursively and notes each source and its copy in clones.
// References are left alone here, because they may point at parts not copied yet.
void SceneManager::CopyInto(const GameObject& source, GameObject& target, CloneMap& clones) {
  clones[&source] = &target;
  clones[source.transform_] = target.transform_;
  target.layer_ = source.layer_;
  target.tag_ = source.tag_;
  // Slot 0 is the transform, which NewObject has already put in place.
  for (std::size_t i = 1; i < source.components_.size(); ++i) {
    const Component& original = *source.components_[i];
    std::unique_ptr<Component> copy = original.Clone();
    if (!copy) {
      Diagnostics::Error("Instantiate: a component of '" + source.Name() + "' cannot be cloned and is left out");
      continue;
    }
    clones[&original] = copy.get();
    target.Attach(std::move(copy), original.phases_, original.cloner_);
  }
  for (const Transform* child : source.transform_->children_) {
    const GameObject& childSource = child->GetGameObject();
    auto transform = std::unique_ptr<Transform>(static_cast<Transform*>(child->Clone().release()));
    GameObject& childCopy = NewObject(childSource.Name(), *target.scene_, target.transform_, std::move(transform));
    // The flag alone is set, without a refresh: the clone's root is still inactive, and
    // Instantiate refreshes it when the tree is complete.
    childCopy.activeSelf_ = childSource.activeSelf_;
    CopyInto(childSource, childCopy, clones);
  }
}

GameObject& SceneManager::Instantiate(const GameObject& original, Transform* parent, bool worldPositionStays) {
  if (parent && parent->GetGameObject().destroyRequested_) parent = nullptr;
  SceneRecord* target = buildTarget_ ? buildTarget_ : active_;
  if (!target) target = &PersistentRecord();
  const Transform& from = *original.transform_;
  auto transform = std::unique_ptr<Transform>(static_cast<Transform*>(from.Clone().release()));
  GameObject& clone = NewObject(original.Name() + "(Clone)", *target, parent, std::move(transform));
  // Held inactive while it is assembled, so its creation callbacks see the finished hierarchy.
  clone.activeSelf_ = false;
  clone.RefreshActiveInHierarchy();
  CloneMap clones;
  CopyInto(original, clone, clones);
  // Runs after the whole tree is copied, so a reference to a later sibling or child finds its
  // entry. The map holds game objects too, hence the cast.
  for (const auto& entry : clones)
    if (auto* component = dynamic_cast<Component*>(entry.second)) RemapClonedReferences(*component, clones);
  Transform& t = *clone.transform_;
  // Otherwise the copied local values count under the new parent. Unrotated and unscaled, an
  // original at world x 6 with local x 1 lands at 11 under a parent at 10; with worldPositionStays
  // it stays at 6.
  if (!parent || worldPositionStays) {
    t.SetPositionAndRotation(from.Position(), from.Rotation());
    t.SetLossyScale(from.LossyScale());
  }
  clone.activeSelf_ = original.activeSelf_;
  clone.RefreshActiveInHierarchy();
  lifecycle_.Refresh(clone);
  return clone;
}

void SceneManager::Destroy(Object& object) {
  if (auto* gameObject = dynamic_cast<GameObject*>(&object)) {
    if (gameObject->destroyRequested_) return;
    MarkForDestroy(*gameObject);
    destroyQueue_.push_back(gameObject);
    return;
  }
  // Must be tested before Component, since a Transform is one too and would otherwise be queued.
  if (dynamic_cast<Transform*>(&object)) {
    Diagnostics::Warning("Destroy: a Transform cannot be destroyed; destroy its GameObject ('" + object.Name() + "')");
    return;
  }
  if (auto* component = dynamic_cast<Component*>(&object)) {
    if (component->destroyRequested_) return;
    component->destroyRequested_ = true;
    lifecycle_.Withdraw(*component);
    componentDestroyQueue_.emplace_back(component);
  }
}

// Marks the whole subtree, so a later Destroy of a child returns early and the child goes with its
// root.
void SceneManager::MarkForDestroy(GameObject& root) {
  for (GameObject* object : CollectHierarchy(root)) {
    object->destroyRequested_ = true;
    for (auto& c : object->components_) lifecycle_.Withdraw(*c);
  }
}

void SceneManager::Detach(GameObject& object) {
  Transform& t = *object.transform_;
  if (t.parent_) {
    Transform& parent = *t.parent_;
    std::erase(parent.children_, &t);
    t.parent_ = nullptr;
    t.Changed();
    parent.NotifyChildrenChanged();
  } else if (object.scene_) {
    std::erase(object.scene_->roots, &object);
  }
}

void SceneManager::DestroyHierarchyNow(GameObject& root) {
  // Keeps an object from entering buried_ twice, where FreeBuried would read it after freeing it.
  if (root.buried_) return;
  lifecycle_.DeliverDestroy(root);
  if (root.buried_) return;  // an OnDestroy destroyed it again through its scene
  Detach(root);
  for (GameObject* object : CollectHierarchy(root)) {
    object->buried_ = true;
    buried_.push_back(object);
  }
}

void SceneManager::DestroyComponentNow(Component& component) {
  GameObject& owner = *component.gameObject_;
  // The components of a buried object are released together with it.
  if (owner.buried_) return;
  lifecycle_.DeliverDestroy(component);
  // Searched after the callbacks, because a change to the vector during them would invalidate an
  // earlier iterator.
  auto it = std::find_if(owner.components_.begin(), owner.components_.end(),
                         [&](const std::unique_ptr<Component>& c) { return c.get() == &component; });
  if (it == owner.components_.end()) return;
  buriedComponents_.push_back(std::move(*it));
  owner.components_.erase(it);
}

void SceneManager::ProcessDestroyQueues() {
  // Final callbacks may destroy more; keep going until nothing is left.
  while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
    // Moved out first, so a Destroy from a callback appends to the member queue and not to the one
    // being walked.
    auto components = std::move(componentDestroyQueue_);
    componentDestroyQueue_.clear();
    for (auto& handle : components)
      if (Component* c = handle.Get()) DestroyComponentNow(*c);
    auto objects = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (GameObject* object : objects) DestroyHierarchyNow(*object);
  }
}

// Fills each gap with the last object, so no other slot shifts. With five objects and slot 1
// buried, the object from slot 4 moves to slot 1, its index is updated and the tail is popped. The
// index is read anew for each object because an earlier swap may have moved it.
void SceneManager::FreeBuried() {
  buriedComponents_.clear();
  for (GameObject* object : buried_) {
    const std::size_t index = object->storageIndex_;
    if (index != objects_.size() - 1) {
      std::swap(objects_[index], objects_.back());
      objects_[index]->storageIndex_ = index;
    }
    objects_.pop_back();
  }
  buried_.clear();
}

std::vector<Component*> SceneManager::FindComponents(bool (*match)(const Component*), bool includeInactive,
                                                     bool firstOnly) const {
  std::vector<Component*> found;
  for (GameObject* root : AllRoots()) {
    // The visitor returns true to end the walk, which happens only when firstOnly is set and a
    // match was found.
    const bool stop = root->VisitHierarchy(includeInactive, [&](const GameObject& object) {
      if (object.destroyRequested_) return false;
      for (const auto& c : object.components_) {
        if (c->destroyRequested_ || !match(c.get())) continue;
        found.push_back(c.get());
        if (firstOnly) return true;
      }
      return false;
    });
    if (stop) break;
  }
  return found;
}

}  // namespace Engine
