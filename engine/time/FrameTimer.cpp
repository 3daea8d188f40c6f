/*
 * Converts clock readings into frame deltas, running totals and a count of fixed steps, and writes
 * them to the state that Time reads. Construction resets that state and points real time at the
 * given clock. BeginFrame then works out the frame and returns how many steps are due; the caller
 * wraps that many steps in BeginFixedStep and EndFixedStep. Fixed time moves on in BeginFixedStep,
 * so due steps that are not run are counted again next frame.
 */
#include "engine/time/FrameTimer.h"

#include <algorithm>
#include <cmath>

#include "engine/time/TimeState.h"

namespace Engine {
namespace {

float Seconds(Duration d) { return static_cast<float>(DurationToSeconds(d)); }

}  // namespace

FrameTimer::FrameTimer(IClock& clock, FrameTimerSettings settings)
    : clock_(clock), settings_(settings), lastFrame_(clock.Now()) {
  // At least one nanosecond, because the step is a divisor below and in BeginFrame.
  settings_.fixedDeltaTime = std::max(settings_.fixedDeltaTime, Duration(1));
  settings_.maximumDeltaTime = std::max(settings_.maximumDeltaTime, Duration::zero());
  if (settings_.maximumFixedStepsPerFrame <= 0) {
    // Division rounded up: 333,333,333 ns over 20,000,000 ns gives 17 steps.
    const auto steps = (settings_.maximumDeltaTime + settings_.fixedDeltaTime - Duration(1)) / settings_.fixedDeltaTime;
    settings_.maximumFixedStepsPerFrame = static_cast<int>(std::max<Duration::rep>(steps, 1));
  }
  // A new timer starts a new run: frame values from an earlier one must not show through.
  Time::State& s = Time::Current();
  // The time scale is a setting rather than a frame value, so one chosen before the timer existed
  // survives the reset.
  const float scale = s.timeScale;
  s = Time::State{};
  s.timeScale = scale;
  s.fixedDeltaTime = Seconds(settings_.fixedDeltaTime);
  s.realtimeClock = &clock_;
  s.realtimeStart = lastFrame_;
}

FrameTimer::~FrameTimer() {
  // Time must not read a clock that may die with us; it falls back to the machine's clock.
  Time::State& s = Time::Current();
  // Another timer or Time::Reset may have replaced the source; then there is nothing to hand back.
  if (s.realtimeClock == &clock_) {
    const Duration elapsed = clock_.Now() - s.realtimeStart;
    static const SteadyClock fallback;
    s.realtimeClock = &fallback;
    // Backdating the start by the elapsed time lets RealtimeSinceStartup carry on without a jump.
    s.realtimeStart = fallback.Now() - elapsed;
  }
}

int FrameTimer::BeginFrame() {
  clock_.AdvanceFrame();
  const Duration now = clock_.Now();
  // A clock that steps backwards gives a frame of zero length, not negative time.
  const Duration raw = std::max(now - lastFrame_, Duration::zero());
  lastFrame_ = now;

  Time::State& s = Time::Current();
  const Duration unscaled = std::min(raw, settings_.maximumDeltaTime);
  const Duration scaled = std::chrono::round<Duration>(std::chrono::duration<double, std::nano>(
      static_cast<double>(unscaled.count()) * static_cast<double>(s.timeScale)));
  unscaledTotal_ += unscaled;
  scaledTotal_ += scaled;
  ++frames_;

  auto due = (scaledTotal_ - fixedTotal_) / settings_.fixedDeltaTime;
  if (due > settings_.maximumFixedStepsPerFrame) {
    // Moves fixed time past the dropped steps so they do not come due again. At time scale 2 a
    // 0.333 s frame makes 33 steps due; with a limit of 17, fixed time skips 16 steps, or 0.32 s.
    fixedTotal_ += (due - settings_.maximumFixedStepsPerFrame) * settings_.fixedDeltaTime;
    due = settings_.maximumFixedStepsPerFrame;
  }

  s.unscaledDeltaTime = Seconds(unscaled);
  s.deltaTime = Seconds(scaled);
  constexpr float kSmoothing = 0.2f;
  s.smoothDeltaTime = frames_ == 1 ? s.deltaTime : s.smoothDeltaTime + (s.deltaTime - s.smoothDeltaTime) * kSmoothing;
  s.unscaledTime = DurationToSeconds(unscaledTotal_);
  s.scaledTime = DurationToSeconds(scaledTotal_);
  s.fixedTime = DurationToSeconds(fixedTotal_);
  s.frameCount = frames_;
  s.inFixedStep = false;
  return static_cast<int>(due);
}

void FrameTimer::BeginFixedStep() {
  fixedTotal_ += settings_.fixedDeltaTime;
  Time::State& s = Time::Current();
  s.fixedTime = DurationToSeconds(fixedTotal_);
  s.inFixedStep = true;
}

void FrameTimer::EndFixedStep() { Time::Current().inFixedStep = false; }

}  // namespace Engine
