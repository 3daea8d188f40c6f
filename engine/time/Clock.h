#pragma once
// Monotonic time sources for the main loop. The loop calls AdvanceFrame() and then Now() once at
// the start of every frame; a simulated clock moves on in AdvanceFrame(), so a headless run or a
// test gets exact, repeatable frame deltas without waiting.

#include <chrono>

namespace Engine {

using Duration = std::chrono::nanoseconds;

class IClock {
 public:
  virtual ~IClock() = default;
  // Time since an arbitrary fixed origin; never goes backwards.
  virtual Duration Now() const = 0;
  // The loop is about to read the time for a new frame.
  virtual void AdvanceFrame() {}
};

// The machine's steady clock.
class SteadyClock final : public IClock {
 public:
  Duration Now() const override;
};

// Moves only when told: by `frameStep` at every frame the loop starts, and by Advance() calls.
class ManualClock final : public IClock {
 public:
  explicit ManualClock(Duration frameStep = Duration::zero()) : frameStep_(frameStep) {}

  Duration Now() const override { return now_; }
  void AdvanceFrame() override { now_ += frameStep_; }

  // A negative step is ignored: the clock is monotonic.
  void Advance(Duration step) {
    if (step > Duration::zero()) now_ += step;
  }
  Duration FrameStep() const { return frameStep_; }
  void SetFrameStep(Duration step) { frameStep_ = step < Duration::zero() ? Duration::zero() : step; }

 private:
  Duration now_{};
  Duration frameStep_;
};

// Seconds as a duration, rounded to the nearest nanosecond.
constexpr Duration SecondsToDuration(double seconds) {
  return std::chrono::round<Duration>(std::chrono::duration<double>(seconds));
}
constexpr double DurationToSeconds(Duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace Engine
