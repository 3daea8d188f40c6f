#pragma once
// Fixed points of the frame where engine systems (physics, motion, UI, rendering, audio) do their
// work. A system connects a handler to a slot once, at start-up; the scene system raises each slot
// at its place in the frame (the full order is on MainLoop). Handlers at one slot run in the order
// they were connected; a slot nobody listens to costs nothing.
//
//   scenes.Slots().At(Engine::FrameSlot::Simulation).Connect([this] { world_.Step(); });

#include <array>
#include <cstddef>

#include "engine/core/Event.h"

namespace Engine {

enum class FrameSlot {
  // Each fixed step, after FixedUpdate: tweens of physics bodies, so the step simulates the pose
  // and velocity they set.
  FixedMotion,
  // Each fixed step, after FixedMotion and before the routines waiting for the step: physics
  // steps here and hands out the contacts it gathered.
  Simulation,
  // Each frame, after Update and before LateUpdate: tweens and delayed calls.
  Motion,
  // Each frame, after deferred destruction, in this order:
  Interpolation,   // draw-only poses between fixed steps
  Particles,       // particle and trail simulation
  LayoutGroups,    // UI layout groups
  RectTransforms,  // UI rect transforms
  CanvasBatching,  // UI canvas batching
  TextureUploads,  // textures filled on the CPU (video frames)
  Audio,           // listener and pause to the mixer; the null output mixes the frame's time
  // Each frame, headless too: the renderer draws to whatever device it has.
  Render,
};
inline constexpr std::size_t kFrameSlotCount = static_cast<std::size_t>(FrameSlot::Render) + 1;

class FrameSlots {
 public:
  Event<FrameSlots>& At(FrameSlot slot) { return slots_[static_cast<std::size_t>(slot)]; }
  // Raises one slot; a handler that throws is reported and the others still run.
  void Run(FrameSlot slot) const { slots_[static_cast<std::size_t>(slot)].Raise(); }
  // Raises every slot from `first` to `last`, in order.
  void RunRange(FrameSlot first, FrameSlot last) const {
    for (auto s = static_cast<std::size_t>(first); s <= static_cast<std::size_t>(last); ++s) slots_[s].Raise();
  }

 private:
  std::array<Event<FrameSlots>, kFrameSlotCount> slots_;
};

}  // namespace Engine
