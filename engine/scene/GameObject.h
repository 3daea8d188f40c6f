#pragma once
// An object in a scene: a name, an active flag, a layer, a tag, a Transform (always its first
// component) and the components it owns. Created with GameObject::Create or Object::Instantiate;
// owned by the scene system, freed at the end of the frame it was destroyed in.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"

namespace Engine {

struct SceneRecord;

class GameObject final : public Object {
 public:
  // A new active object at the origin of the active scene (of the scene being built while a scene
  // source fills one).
  static GameObject& Create(std::string name = "GameObject");
  // The same, with `transform` (a Transform subclass, such as a UI rect transform) as its transform.
  static GameObject& Create(std::string name, std::unique_ptr<Transform> transform);
  // The first active object with this name in the loaded scenes; a path "a/b/c" names a root
  // object and then children.
  static GameObject* Find(std::string_view nameOrPath);
  static GameObject* FindWithTag(std::string_view tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

  ~GameObject() override;

  Transform& GetTransform() const { return *transform_; }
  Scene GetScene() const;

  bool ActiveSelf() const { return activeSelf_; }
  // Active itself and all its parents.
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  // One of the 32 layers (see LayerMask.h).
  int Layer() const { return layer_; }
  // False, reported, and the layer unchanged for a number outside 0-31.
  bool SetLayer(int layer);
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }

  template <typename T>
  T& AddComponent() {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent<T>: T must derive from Engine::Component");
    static_assert(!std::is_base_of_v<Transform, T>, "every GameObject already has its Transform");
    auto component = std::make_unique<T>();
    T& ref = *component;
    Component::Cloner cloner = nullptr;
    if constexpr (std::is_copy_constructible_v<T>) {
      cloner = [](const Component& c) -> std::unique_ptr<Component> {
        return std::make_unique<T>(static_cast<const T&>(c));
      };
    }
    Attach(std::move(component), TraitsOf<T>(), cloner);
    return ref;
  }

  template <typename T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <typename T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> result;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) result.push_back(t);
    return result;
  }
  // This object first, then its descendants depth first; inactive objects are skipped unless asked.
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    T* found = nullptr;
    VisitHierarchy(includeInactive, [&](const GameObject& o) { return (found = o.GetComponent<T>()) != nullptr; });
    return found;
  }
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> result;
    VisitHierarchy(includeInactive, [&](const GameObject& o) {
      for (T* t : o.GetComponents<T>()) result.push_back(t);
      return false;
    });
    return result;
  }
  // This object first, then its parents up to the root.
  template <typename T>
  T* GetComponentInParent(bool includeInactive = false) const {
    for (const GameObject* o = this; o; o = o->ParentObject())
      if (includeInactive || o->activeInHierarchy_)
        if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
  }

  std::size_t ComponentCount() const { return components_.size(); }
  Component& ComponentAt(std::size_t index) const { return *components_[index]; }

 private:
  friend class Component;
  friend class SceneManager;
  friend class Lifecycle;
  friend class Transform;
  friend class Object;
  friend struct SceneRecord;

  GameObject(SceneManager& manager, std::string name);
  void Attach(std::unique_ptr<Component> component, PhaseMask phases, Component::Cloner cloner);
  const GameObject* ParentObject() const;
  // Calls visit(object) depth first, pre-order, until it returns true.
  template <typename Visit>
  bool VisitHierarchy(bool includeInactive, Visit&& visit) const;
  // Recomputes the cached hierarchy flag of this object and its descendants.
  void RefreshActiveInHierarchy();

  SceneManager* manager_;
  SceneRecord* scene_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  Transform* transform_ = nullptr;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  int layer_ = 0;
  std::string tag_ = "Untagged";
  std::size_t storageIndex_ = 0;
  bool buried_ = false;  // final callbacks delivered; freed at the end of the frame
};

}  // namespace Engine

namespace Engine {

template <typename T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template <typename T>
std::vector<T*> Component::GetComponents() const {
  return gameObject_->GetComponents<T>();
}
template <typename T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <typename T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
  return gameObject_->GetComponentsInChildren<T>(includeInactive);
}
template <typename T>
T* Component::GetComponentInParent(bool includeInactive) const {
  return gameObject_->GetComponentInParent<T>(includeInactive);
}

template <typename T>
T& Object::Instantiate(const T& original, Transform* parent, bool worldPositionStays) {
  static_assert(std::is_base_of_v<Component, T>, "Instantiate<T>: T must be a component type");
  const GameObject& source = original.GetGameObject();
  std::size_t index = 0;
  while (&source.ComponentAt(index) != &original) ++index;
  GameObject& clone = Instantiate(source, parent, worldPositionStays);
  if (index < clone.ComponentCount())
    if (auto* same = dynamic_cast<T*>(&clone.ComponentAt(index))) return *same;
  return *clone.GetComponent<T>();
}

}  // namespace Engine

#include "engine/scene/Transform.h"  // completes GameObject's hierarchy templates
