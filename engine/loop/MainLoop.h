#pragma once
// The one frame loop, for a window and for headless runs. Tests drive it frame by frame with
// Step() or RunFrames(n) on a ManualClock; the application calls Run().
//
// One frame, in order:
//   1. Platform events since the last frame are polled (window host only). Pause and focus
//      changes go to the frame system at once, in the order reported: between frames. A close
//      request ends the run here, without starting the frame.
//   2. The frame clock is read: FrameCount grows by one, the clamped and scaled deltas and the
//      times are published through Time.
//   3. Input begins the frame: last frame's went-down/up flags clear, then the window's events
//      and the input script's events for this frame number apply, in that order.
//   4. Each fixed step due (none, one or several), with Time::InFixedStep() set:
//        a. Start of components enabled since the last pass,
//        b. FixedUpdate,
//        c. the FixedMotion slot: tweens of physics bodies (set to run in the fixed step),
//        d. the Simulation slot: physics adds the wheel forces, then the spring joint forces, then
//           applies forces and drag to the velocities, steps Bullet once, and hands out the
//           contacts of that step (the event pass; see PhysicsWorld.h),
//        e. routines waiting for the fixed step.
//   5. Update: scene loads and unloads asked for in an earlier frame, Start of new components,
//      Update, then routines waiting for the next frame, for time or for a condition.
//   6. The Motion slot (tweens, delayed calls).
//   7. LateUpdate.
//   8. Deferred destruction: objects and components destroyed so far in this frame get OnDisable
//      and OnDestroy and are freed, so nothing destroyed is drawn. (They left the engine systems'
//      lists when they were destroyed or deactivated.)
//   9. The pre-render slots, in this order: Interpolation (draw-only poses), Particles (particles
//      and trails), LayoutGroups, RectTransforms, CanvasBatching, TextureUploads, Audio.
//  10. The Render slot, headless too: the renderer draws to whatever device it has.
//  11. End of frame: routines waiting for it, then what was destroyed since step 8 (by render
//      hooks or those routines) goes.
//  12. The window presents the frame (window host only).
//  13. The run ends if Quit() or Application::Quit() was called, the frame limit is reached or
//      the end condition holds; the frame system then gets ApplicationQuit, once, and no further
//      frame runs.
// Steps 4 to 11 are the frame system's (the scene system runs the slots, see FrameSlots.h). An
// exception escaping a phase is reported through Diagnostics; the frame goes on.

#include <cstdint>
#include <functional>

#include "engine/input/InputScript.h"
#include "engine/loop/FrameSystem.h"
#include "engine/loop/PlatformHost.h"
#include "engine/time/Clock.h"
#include "engine/time/FrameTimer.h"

namespace Engine {

struct LoopSettings {
  FrameTimerSettings time;
  std::int64_t frameLimit = 0;         // end after this many frames; 0: no limit
  std::function<bool()> endCondition;  // checked after every frame; true ends the run
};

enum class LoopEnd { NotEnded, QuitRequested, PlatformQuit, FrameLimit, EndCondition };

class MainLoop {
 public:
  // Without a host the loop runs headless: nothing is polled or presented (the render phase runs).
  MainLoop(IFrameSystem& frameSystem, IClock& clock, LoopSettings settings = {}, IPlatformHost* host = nullptr);
  MainLoop(const MainLoop&) = delete;
  MainLoop& operator=(const MainLoop&) = delete;

  void SetInputScript(InputScript script) { script_ = std::move(script); }

  // Runs one frame; false when the run has ended (before or after this frame).
  bool Step();
  // Runs up to `count` frames; returns how many ran.
  std::int64_t RunFrames(std::int64_t count);
  // Runs until the run ends; returns the frames run.
  std::int64_t Run();
  // Ends the run after the frame in progress, or before the next one (as Application::Quit()).
  void Quit() { quitRequested_ = true; }

  bool Ended() const { return end_ != LoopEnd::NotEnded; }
  LoopEnd EndReason() const { return end_; }
  std::int64_t FramesRun() const { return framesRun_; }

 private:
  void RunFrame(const PlatformEvents& events);
  void Finish(LoopEnd reason);
  template <typename F>
  void Guarded(const char* phase, F&& call);

  IFrameSystem& frameSystem_;
  LoopSettings settings_;
  IPlatformHost* host_;
  FrameTimer timer_;
  InputScript script_;
  PlatformEvents events_;
  std::int64_t framesRun_ = 0;
  bool quitRequested_ = false;
  LoopEnd end_ = LoopEnd::NotEnded;
};

}  // namespace Engine
