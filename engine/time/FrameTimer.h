#pragma once
// Turns the frame clock into the frame's times and the number of fixed steps due. The main loop
// owns one and publishes its values through Time. All arithmetic is in whole nanoseconds, so a
// fixed step of 0.02 s accumulates exactly and a thousand frames give the same steps on every run.
//
// Per frame: the clock delta is clamped to `maximumDeltaTime`, scaled by Time::TimeScale(), and
// added to game time. Fixed steps then run while the next step's time is not past game time: none
// in a short frame, several in a long one. Steps beyond `maximumFixedStepsPerFrame` are dropped,
// so a machine that cannot keep up slows the game down instead of falling ever further behind.

#include <cstdint>

#include "engine/time/Clock.h"

namespace Engine {

struct FrameTimerSettings {
  Duration maximumDeltaTime = SecondsToDuration(1.0 / 3.0);  // longest frame the game sees; 0.333 s
  Duration fixedDeltaTime = std::chrono::milliseconds(20);   // game time per fixed step; 0.02 s
  int maximumFixedStepsPerFrame = 0;                         // 0: ceil(maximumDeltaTime / fixedDeltaTime)
};

class FrameTimer {
 public:
  // Starts counting at the clock's present time. Takes over Time's real-time source.
  explicit FrameTimer(IClock& clock, FrameTimerSettings settings = {});
  ~FrameTimer();
  FrameTimer(const FrameTimer&) = delete;
  FrameTimer& operator=(const FrameTimer&) = delete;

  // Reads the clock for a new frame and publishes its times; returns the fixed steps due.
  int BeginFrame();
  // Around each fixed step: moves fixed time on by one step and marks Time as inside it.
  void BeginFixedStep();
  void EndFixedStep();

  const FrameTimerSettings& Settings() const { return settings_; }

 private:
  IClock& clock_;
  FrameTimerSettings settings_;
  Duration lastFrame_;
  Duration unscaledTotal_{};
  Duration scaledTotal_{};
  Duration fixedTotal_{};
  std::int64_t frames_ = 0;
};

}  // namespace Engine
