/*
 * Passes a component's calls on to its GameObject and, through that object's manager, to the
 * lifecycle and its routines. Before Attach sets gameObject_, SetEnabled only stores the flag and
 * SetName does nothing, while the transform and routine calls need an owner.
 */
#include "engine/scene/Component.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"

namespace Engine {

Component::Component() : Object(std::string()) {}

// phases_ and cloner_ are not copied either; GameObject::Attach sets them when the copy gets its
// owner.
Component::Component(const Component& other) : Object(std::string()), enabled_(other.enabled_) {}

Component::~Component() = default;

Transform& Component::GetTransform() const { return gameObject_->GetTransform(); }

const std::string& Component::Name() const { return gameObject_ ? gameObject_->Name() : Object::Name(); }

void Component::SetName(std::string name) {
  if (gameObject_) gameObject_->SetName(std::move(name));
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (gameObject_) gameObject_->manager_->GetLifecycle().EnabledChanged(*this);
}

// Stays false after SetEnabled(true) until OnEnable is delivered, but turns false as soon as
// enabled_ is cleared.
bool Component::IsActiveAndEnabled() const { return enabled_ && enableDelivered_; }

RoutineHandle Component::StartRoutine(Routine routine) {
  return gameObject_->manager_->GetLifecycle().Routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(const RoutineHandle& routine) {
  gameObject_->manager_->GetLifecycle().Routines().Stop(routine);
}

void Component::StopAllRoutines() { gameObject_->manager_->GetLifecycle().Routines().StopAll(*this); }

std::unique_ptr<Component> Component::Clone() const { return cloner_ ? cloner_(*this) : nullptr; }

}  // namespace Engine
