#pragma once
// Which per-frame and contact callbacks a component type overrides, found at compile time, so that
// the frame passes and the physics system only visit the components that have work in them.

#include <cstdint>
#include <type_traits>

namespace Engine {

class Collider;
class Component;
struct Collision;

enum class FramePhase : std::uint8_t { FixedUpdate = 0, Update = 1, LateUpdate = 2 };
inline constexpr int kFramePhaseCount = 3;

using PhaseMask = std::uint8_t;
// Set beside the phase bits for a type that overrides a contact callback (see Component.h).
inline constexpr PhaseMask kHandlesContactsBit = 1u << 7;
constexpr PhaseMask PhaseBit(FramePhase phase) { return static_cast<PhaseMask>(1u << static_cast<int>(phase)); }

// A type that declares its own FixedUpdate/Update/LateUpdate (or inherits one from a class
// between it and Component) names that override in &T::X; otherwise &T::X names Component's.
template <typename T>
constexpr PhaseMask PhasesOf() {
  PhaseMask mask = 0;
  if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>)
    mask |= PhaseBit(FramePhase::FixedUpdate);
  if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) mask |= PhaseBit(FramePhase::Update);
  if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>)
    mask |= PhaseBit(FramePhase::LateUpdate);
  return mask;
}

// Whether T overrides any of the contact callbacks, so physics calls only the components that do.
template <typename T>
constexpr bool HandlesContacts() {
  using CollisionCallback = void (Component::*)(const Collision&);
  using TriggerCallback = void (Component::*)(Collider&);
  return !std::is_same_v<decltype(&T::OnCollisionEnter), CollisionCallback> ||
         !std::is_same_v<decltype(&T::OnCollisionStay), CollisionCallback> ||
         !std::is_same_v<decltype(&T::OnCollisionExit), CollisionCallback> ||
         !std::is_same_v<decltype(&T::OnTriggerEnter), TriggerCallback> ||
         !std::is_same_v<decltype(&T::OnTriggerStay), TriggerCallback> ||
         !std::is_same_v<decltype(&T::OnTriggerExit), TriggerCallback>;
}

template <typename T>
constexpr PhaseMask TraitsOf() {
  return PhasesOf<T>() | (HandlesContacts<T>() ? kHandlesContactsBit : PhaseMask{0});
}

}  // namespace Engine
