#pragma once
// A component adds behaviour to the GameObject that owns it. Override the callbacks you need; the
// scene system calls them in this order:
//
//   Awake        once, when the object is first active in a loaded scene (creation waits for that)
//   OnEnable     each time the component becomes enabled on an active object
//   Start        once, before the component's first FixedUpdate or Update
//   FixedUpdate  once per fixed step (zero or more per frame)
//   Update       once per frame
//   LateUpdate   once per frame, after every Update
//   OnDisable    each time it stops being enabled and active, and before OnDestroy
//   OnDestroy    once, at the end of the frame it was destroyed in (only if Awake ran)
//   OnApplicationPause / OnApplicationFocus / OnApplicationQuit, to enabled components of active
//   objects when the platform reports them.
//   OnCollision* / OnTrigger*  contacts of the object's colliders, from the physics system after
//   a simulation step, to the components that override one of them.
//
// Only the per-frame callbacks a type overrides cost anything per frame (see ComponentTraits.h).
// Engine systems keep their own lists of enabled components (see SystemList.h).
// Components are created through GameObject::AddComponent<T>(); a type with a copy constructor
// clones itself for Instantiate, other types override Clone().

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/ComponentTraits.h"
#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"
#include "engine/scene/SystemListRegistry.h"

namespace Engine {

class Component : public Object {
 public:
  ~Component() override;

  GameObject& GetGameObject() const { return *gameObject_; }
  Transform& GetTransform() const;
  // The owning object's name.
  const std::string& Name() const override;
  void SetName(std::string name) override;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const;

  template <typename T>
  T* GetComponent() const;
  template <typename T>
  std::vector<T*> GetComponents() const;
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <typename T>
  T* GetComponentInParent(bool includeInactive = false) const;

  // Routines run on this component (see Routine.h); they stop with its object's activity.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(const RoutineHandle& routine);
  void StopAllRoutines();

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationQuit() {}
  // Hierarchy notices, to the awoken components of an active object: its transform got another
  // parent (sent to its descendants too), its children were added, removed or reordered, or its
  // own place among its siblings changed.
  virtual void OnTransformParentChanged() {}
  virtual void OnTransformChildrenChanged() {}
  virtual void OnTransformSiblingOrderChanged() {}
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}
  virtual void OnCollisionStay(const Collision& /*collision*/) {}
  virtual void OnCollisionExit(const Collision& /*collision*/) {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerStay(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}

  // Whether the component's type overrides a contact callback.
  bool HandlesContacts() const { return (phases_ & kHandlesContactsBit) != 0; }

  // Called by the scene file reader once a file's fields and references are in place, before any
  // callback: false, with the problem naming the field ("field 'mass' must be above 0"), fails the
  // whole load. Types whose fields have rules (no NaN, positive masses, known shaders) override it.
  virtual bool Validate(std::string& /*problem*/) const { return true; }

  // A copy for Instantiate, not yet attached; null when the type cannot be copied.
  virtual std::unique_ptr<Component> Clone() const;

 protected:
  Component();
  // Copies what the component's author set (the enabled flag); identity and lifecycle are fresh.
  Component(const Component& other);

 private:
  friend class ComponentList;
  friend class GameObject;
  friend class Lifecycle;
  friend class SceneManager;
  friend class SystemListRegistry;
  using Cloner = std::unique_ptr<Component> (*)(const Component&);

  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool enableDelivered_ = false;  // OnEnable ran and OnDisable has not yet followed
  bool started_ = false;
  bool destroyDelivered_ = false;
  PhaseMask phases_ = 0;
  Cloner cloner_ = nullptr;
  // Positions in the lifecycle's lists (one per frame phase, then the start list); -1 when not listed.
  std::array<int, kFramePhaseCount + 1> listSlot_{-1, -1, -1, -1};
  detail::SystemListsOfKind* systemLists_ = nullptr;  // set when it first joins or leaves a system list
};

}  // namespace Engine

#include "engine/scene/GameObject.h"  // the member templates above are defined there
