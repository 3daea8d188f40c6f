#pragma once
// Frame time, as game code reads it: scaled and unscaled frame deltas, the time scale, time since
// start, the fixed step, the frame count, and the wall clock. The main loop's FrameTimer writes the
// frame values once per frame (and per fixed step); everything else only reads. Main thread only,
// except the wall-clock reads, which any thread may make.
//
// Scaled time is game time: it stands still at time scale 0. Unscaled time follows the frame clock
// (after the per-frame clamp), so interface motion keeps running while the game is paused.

#include <cstdint>
#include <memory>

#include "engine/time/Clock.h"
#include "engine/time/DateTime.h"
#include "engine/time/WallClock.h"

namespace Engine {

class FrameTimer;

class Time {
 public:
  // Seconds of game time this frame (the fixed step inside a fixed step).
  static float DeltaTime();
  static float UnscaledDeltaTime();
  // DeltaTime of frames (not fixed steps) smoothed over recent frames: each frame moves it a fifth
  // of the way to the new delta, starting from the first frame's. For readouts and gentle
  // motion that should not twitch with one slow frame.
  static float SmoothDeltaTime();
  // Factor from unscaled to game time, 0 to 100; 1 by default.
  static float TimeScale();
  // Values outside 0..100 (or not a number) are reported and ignored.
  static void SetTimeScale(float scale);
  // Game time since start, at the beginning of this frame (the fixed time inside a fixed step).
  static double ScaledTime();
  static double UnscaledTime();
  // Real seconds since start, read from the frame clock at the moment of the call.
  static double RealtimeSinceStartup();
  static float FixedDeltaTime();
  // Game time of the current (or last) fixed step.
  static double FixedTime();
  // Frames begun since start: 1 during the first frame.
  static std::int64_t FrameCount();
  static bool InFixedStep();

  static DateTime UtcNow();
  // Local time of day, kind Local.
  static DateTime Now();
  static Ticks LocalOffset();
  static DateTime ToLocal(DateTime utc);
  static DateTime ToUniversal(DateTime local);
  // Null restores the system clock.
  static void SetWallClock(std::shared_ptr<const IWallClock> clock);

  // Back to the start state (no frames, scale 1, real clocks); for tests.
  static void Reset();

 private:
  friend class FrameTimer;
  struct State;
  static State& Current();
  static State FreshState();
};

}  // namespace Engine
