#pragma once
// Hands a pointer event to the handlers of one kind. The components are taken first and each is
// checked again before its call, so a handler that destroys its object, its parent panel or the
// event system leaves the rest of the pass safe: what was destroyed gets nothing more.

#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/PointerEventData.h"

namespace Engine {

namespace ExecuteEvents {

// Whether `object` is alive and has an enabled handler of kind H.
template <class H>
bool HasHandler(const GameObject* object) {
  if (!object || object->IsDestroyRequested() || !object->ActiveInHierarchy()) return false;
  for (std::size_t i = 0; i < object->ComponentCount(); ++i) {
    Component& c = object->ComponentAt(i);
    if (dynamic_cast<H*>(&c) && c.IsActiveAndEnabled() && !c.IsDestroyRequested()) return true;
  }
  return false;
}

// The nearest object from `object` upwards with a handler of kind H; null when there is none.
template <class H>
GameObject* GetEventHandler(GameObject* object) {
  for (Transform* t = object ? &object->GetTransform() : nullptr; t; t = t->Parent())
    if (HasHandler<H>(&t->GetGameObject())) return &t->GetGameObject();
  return nullptr;
}

// Calls every handler of kind H on `object`; false when it has none.
template <class H, class Call>
bool Execute(GameObject* object, Call&& call) {
  if (!HasHandler<H>(object)) return false;
  std::vector<Handle<Component>> handlers;
  for (std::size_t i = 0; i < object->ComponentCount(); ++i)
    if (dynamic_cast<H*>(&object->ComponentAt(i))) handlers.emplace_back(&object->ComponentAt(i));
  for (const Handle<Component>& handle : handlers) {
    Component* c = handle.Get();
    if (!c || c->IsDestroyRequested() || !c->IsActiveAndEnabled()) continue;
    call(*dynamic_cast<H*>(c));
  }
  return true;
}

// Execute on the nearest object upwards that has a handler; that object, or null.
template <class H, class Call>
GameObject* ExecuteHierarchy(GameObject* object, Call&& call) {
  GameObject* target = GetEventHandler<H>(object);
  if (target) Execute<H>(target, call);
  return target;
}

}  // namespace ExecuteEvents

}  // namespace Engine
