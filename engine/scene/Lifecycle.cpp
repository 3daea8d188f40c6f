/*
 * Turns state changes of objects and components into callbacks, using flags on each component to
 * record what it has already been given. A newly live component goes through Awaken and Enable,
 * waits in the start list, and joins its phase lists once RunStarts has run its Start. Flags are
 * set before the matching callback runs, because game code may re-enter this class from inside it;
 * state is therefore checked again after callbacks.
 */
#include "engine/scene/Lifecycle.h"

#include <string>

#include "engine/core/Diagnostics.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneRecord.h"

namespace Engine {

namespace {

// No exception leaves a callback: it is reported with the callback and object it came from.
template <typename Call>
void Guarded(Component& c, const char* what, Call&& call) {
  try {
    call();
  } catch (...) {
    Diagnostics::ReportCurrentException(std::string(what) + " of '" + c.Name() + "'");
  }
}

void CollectInto(GameObject& object, std::vector<GameObject*>& out) {
  out.push_back(&object);
  Transform& t = object.GetTransform();
  for (int i = 0; i < t.ChildCount(); ++i) CollectInto(t.GetChild(i)->GetGameObject(), out);
}

}  // namespace

std::vector<GameObject*> CollectHierarchy(GameObject& root) {
  std::vector<GameObject*> out;
  CollectInto(root, out);
  return out;
}

bool Lifecycle::Live(const GameObject& object) {
  return object.activeInHierarchy_ && !object.destroyRequested_ && object.scene_ && object.scene_->Live();
}

// The hierarchy is collected before the first callback, so reparenting inside a callback does not
// disturb the walk. Liveness is tested again for each object and component, since an earlier
// callback may have changed it.
void Lifecycle::Refresh(GameObject& root) {
  for (GameObject* object : CollectHierarchy(root)) {
    if (Live(*object)) {
      // By index: callbacks may add components, which Attached handles itself.
      for (std::size_t i = 0; i < object->components_.size() && Live(*object); ++i) {
        Component& c = *object->components_[i];
        if (c.destroyRequested_) continue;
        if (!c.awoken_) Awaken(c);
        // Awake may have deactivated the object, disabled or destroyed the component, or already
        // caused its Enable, so each condition is read afresh here.
        if (Live(*object) && c.enabled_ && !c.enableDelivered_ && !c.destroyRequested_) Enable(c);
      }
    } else {
      for (std::size_t i = 0; i < object->components_.size(); ++i) {
        Component& c = *object->components_[i];
        // Done even for a component that is disabled, because disabling alone leaves its routines
        // running.
        routines_.StopAll(c);
        if (c.enableDelivered_) Disable(c);
      }
    }
  }
}

// On an object that is not live nothing is delivered yet; Refresh catches up once it becomes live.
void Lifecycle::Attached(Component& c) {
  GameObject& object = c.GetGameObject();
  if (!Live(object)) return;
  Awaken(c);
  if (Live(object) && c.enabled_ && !c.enableDelivered_ && !c.destroyRequested_) Enable(c);
}

void Lifecycle::EnabledChanged(Component& c) {
  if (!Live(c.GetGameObject()) || !c.awoken_ || c.destroyRequested_) return;
  if (c.enabled_ && !c.enableDelivered_)
    Enable(c);
  else if (!c.enabled_ && c.enableDelivered_)
    Disable(c);
}

// Leaves enableDelivered_ set, so DeliverDestroy still knows that an OnDisable is owed.
void Lifecycle::Withdraw(Component& c) {
  Unlist(c);
  systemLists_.Left(c);
  routines_.StopAll(c);
}

void Lifecycle::RunStarts() {
  starts_.ForEachIncludingAdded([this](Component& c) {
    starts_.Remove(c);
    if (c.started_) return;
    c.started_ = true;
    Guarded(c, "Start", [&] { c.Start(); });
    // Start may have disabled or destroyed the component, in which case it must not enter the
    // phase lists.
    if (c.enableDelivered_ && !c.destroyRequested_) List(c);
  });
}

void Lifecycle::RunPhase(FramePhase phase) {
  ComponentList& list = phases_[static_cast<int>(phase)];
  switch (phase) {
    case FramePhase::FixedUpdate:
      list.ForEach([](Component& c) { Guarded(c, "FixedUpdate", [&] { c.FixedUpdate(); }); });
      break;
    case FramePhase::Update:
      list.ForEach([](Component& c) { Guarded(c, "Update", [&] { c.Update(); }); });
      break;
    case FramePhase::LateUpdate:
      list.ForEach([](Component& c) { Guarded(c, "LateUpdate", [&] { c.LateUpdate(); }); });
      break;
  }
}

// Handles are kept because a call may affect later targets: one that was freed, disabled or marked
// for destruction in the meantime is skipped.
void Lifecycle::Broadcast(const std::vector<GameObject*>& roots, const char* what,
                          const std::function<void(Component&)>& call) {
  std::vector<Handle<Component>> targets;
  for (GameObject* root : roots)
    for (GameObject* object : CollectHierarchy(*root))
      for (auto& c : object->components_)
        if (c->enableDelivered_) targets.emplace_back(c.get());
  for (auto& handle : targets) {
    Component* c = handle.Get();
    if (c && c->enableDelivered_ && !c->destroyRequested_ && Live(c->GetGameObject()))
      Guarded(*c, what, [&] { call(*c); });
  }
}

// Disabled components are notified too, as long as they are awoken. If a notice deactivates or
// destroys the object, the remaining components get nothing.
void Lifecycle::Notify(GameObject& object, void (Component::*callback)(), const char* what) {
  // By index: a notice may add components.
  for (std::size_t i = 0; i < object.components_.size(); ++i) {
    if (!object.activeInHierarchy_ || object.destroyRequested_) return;
    Component& c = *object.components_[i];
    if (c.awoken_ && !c.destroyRequested_) Guarded(c, what, [&] { (c.*callback)(); });
  }
}

// For a parent P with a child C the order is P.OnDisable, C.OnDisable, P.OnDestroy, C.OnDestroy,
// so no OnDestroy runs while part of the tree still awaits its OnDisable.
void Lifecycle::DeliverDestroy(GameObject& root) {
  const std::vector<GameObject*> objects = CollectHierarchy(root);
  for (GameObject* object : objects)
    for (std::size_t i = 0; i < object->components_.size(); ++i)
      if (object->components_[i]->enableDelivered_) Disable(*object->components_[i]);
  // Disables ran above, so this delivers OnDestroy only.
  for (GameObject* object : objects)
    for (std::size_t i = 0; i < object->components_.size(); ++i) DeliverDestroy(*object->components_[i]);
}

void Lifecycle::DeliverDestroy(Component& c) {
  if (c.enableDelivered_) Disable(c);
  Unlist(c);
  if (c.awoken_ && !c.destroyDelivered_) {
    // Set before the call, so a nested delivery cannot run OnDestroy twice.
    c.destroyDelivered_ = true;
    Guarded(c, "OnDestroy", [&] { c.OnDestroy(); });
  }
  c.destroyDelivered_ = true;  // also when Awake never ran: nothing is owed to it any more
}

void Lifecycle::Awaken(Component& c) {
  c.awoken_ = true;
  Guarded(c, "Awake", [&] { c.Awake(); });
}

void Lifecycle::Enable(Component& c) {
  c.enableDelivered_ = true;
  Guarded(c, "OnEnable", [&] { c.OnEnable(); });
  // OnEnable may have disabled the component again; listing it now would leave a disabled
  // component in the lists.
  if (!c.enableDelivered_ || c.destroyRequested_) return;
  systemLists_.Joined(c);
  if (c.started_)
    List(c);
  else
    starts_.Add(c);
}

// The component is out of every list before OnDisable runs. started_ stays set, so enabling it
// again goes straight to the phase lists without a second Start.
void Lifecycle::Disable(Component& c) {
  c.enableDelivered_ = false;
  Unlist(c);
  systemLists_.Left(c);
  Guarded(c, "OnDisable", [&] { c.OnDisable(); });
}

void Lifecycle::List(Component& c) {
  for (int p = 0; p < kFramePhaseCount; ++p)
    if (c.phases_ & PhaseBit(static_cast<FramePhase>(p))) phases_[p].Add(c);
}

void Lifecycle::Unlist(Component& c) {
  for (auto& list : phases_) list.Remove(c);
  // A component disabled before its Start loses its place here and is queued again by the next
  // Enable.
  starts_.Remove(c);
}

}  // namespace Engine
