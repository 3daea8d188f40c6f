#pragma once
// Which per-frame callbacks a component type overrides, found at compile time, so that the frame
// passes only visit the components that have work in them.

#include <cstdint>
#include <type_traits>

namespace Engine {

class Component;

enum class FramePhase : std::uint8_t { FixedUpdate = 0, Update = 1, LateUpdate = 2 };
inline constexpr int kFramePhaseCount = 3;

using PhaseMask = std::uint8_t;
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

}  // namespace Engine
