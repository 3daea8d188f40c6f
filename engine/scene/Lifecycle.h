#pragma once
// Delivers component callbacks in engine order and keeps the per-phase lists the frame passes
// visit. Owned by the SceneManager; GameObject, Transform and the scene operations report state
// changes to it.
//
// An object is live when it is active in its hierarchy, not marked for destruction, and its scene
// is loaded. Live objects' components have had Awake and (when enabled) OnEnable; a component
// enters the frame lists after its Start, and leaves them on OnDisable or a destroy request. A
// component's routines stop when its object stops being live. Engine systems' lists (SystemList.h)
// gain a component once its OnEnable ran and lose it on disable or a destroy request, before any
// callback of game code.

#include <functional>
#include <vector>

#include "engine/scene/ComponentList.h"
#include "engine/scene/ComponentTraits.h"
#include "engine/scene/RoutineScheduler.h"
#include "engine/scene/SystemListRegistry.h"

namespace Engine {

class Component;
class GameObject;

class Lifecycle {
 public:
  static bool Live(const GameObject& object);

  // Brings `root` and its descendants up to date: live objects' components get Awake and
  // OnEnable as needed, components of objects no longer live get OnDisable. Depth first,
  // parents before children, components in order.
  void Refresh(GameObject& root);
  void Attached(Component& component);
  void EnabledChanged(Component& component);
  // Takes a component out of every list on a destroy request: no callbacks but the final ones.
  void Withdraw(Component& component);

  void RunStarts();
  void RunPhase(FramePhase phase);
  // Calls `call` on each enabled component of the live objects under `roots` (snapshot taken first).
  void Broadcast(const std::vector<GameObject*>& roots, const char* what, const std::function<void(Component&)>& call);

  // Calls `callback` on the awoken components of `object` when it is active and not being destroyed.
  void Notify(GameObject& object, void (Component::*callback)(), const char* what);

  // Final callbacks of a destroyed hierarchy: OnDisable for all of it, then OnDestroy.
  void DeliverDestroy(GameObject& root);
  void DeliverDestroy(Component& component);

  std::size_t ListedCount(FramePhase phase) const { return phases_[static_cast<int>(phase)].Size(); }
  RoutineScheduler& Routines() { return routines_; }
  SystemListRegistry& SystemLists() { return systemLists_; }

 private:
  void Awaken(Component& c);
  void Enable(Component& c);
  void Disable(Component& c);
  void List(Component& c);
  void Unlist(Component& c);

  ComponentList phases_[kFramePhaseCount] = {ComponentList(0), ComponentList(1), ComponentList(2)};
  ComponentList starts_{kFramePhaseCount};
  RoutineScheduler routines_;
  SystemListRegistry systemLists_;
};

// Depth-first, pre-order list of `root` and its descendants.
std::vector<GameObject*> CollectHierarchy(GameObject& root);

}  // namespace Engine
