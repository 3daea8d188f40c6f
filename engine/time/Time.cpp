/*
 * Holds the one shared frame state and the replaceable wall clock behind the static Time calls.
 * FrameTimer writes the frame state without a lock, which is why it belongs to the main thread.
 * The wall clock sits behind a mutex, and readers copy its pointer out before calling it.
 */
#include "engine/time/Time.h"

#include <cmath>
#include <mutex>
#include <string>

#include "engine/core/Diagnostics.h"
#include "engine/time/TimeState.h"

namespace Engine {
namespace {

const SteadyClock& DefaultClock() {
  static const SteadyClock clock;
  return clock;
}

std::mutex& WallClockMutex() {
  static std::mutex m;
  return m;
}
// Hold WallClockMutex while using the returned reference.
std::shared_ptr<const IWallClock>& WallClockSlot() {
  static std::shared_ptr<const IWallClock> clock = std::make_shared<SystemWallClock>();
  return clock;
}
// The copied pointer keeps the clock alive for the caller even if SetWallClock replaces it
// meanwhile.
std::shared_ptr<const IWallClock> CurrentWallClock() {
  std::lock_guard lock(WallClockMutex());
  return WallClockSlot();
}

}  // namespace

Time::State Time::FreshState() {
  State state;
  state.realtimeClock = &DefaultClock();
  state.realtimeStart = DefaultClock().Now();
  return state;
}

Time::State& Time::Current() {
  static State state = FreshState();
  return state;
}

float Time::DeltaTime() { return Current().inFixedStep ? Current().fixedDeltaTime : Current().deltaTime; }
float Time::SmoothDeltaTime() { return Current().smoothDeltaTime; }
float Time::UnscaledDeltaTime() { return Current().unscaledDeltaTime; }
float Time::TimeScale() { return Current().timeScale; }

void Time::SetTimeScale(float scale) {
  // Written as a negated range test so that NaN, which fails both comparisons, is rejected too.
  if (!(scale >= 0.0f && scale <= 100.0f)) {
    Diagnostics::Error("Time scale must be between 0 and 100; got " + std::to_string(scale));
    return;
  }
  Current().timeScale = scale;
}

double Time::ScaledTime() { return Current().inFixedStep ? Current().fixedTime : Current().scaledTime; }
double Time::UnscaledTime() { return Current().unscaledTime; }

double Time::RealtimeSinceStartup() {
  const State& s = Current();
  return DurationToSeconds(s.realtimeClock->Now() - s.realtimeStart);
}

float Time::FixedDeltaTime() { return Current().fixedDeltaTime; }
double Time::FixedTime() { return Current().fixedTime; }
std::int64_t Time::FrameCount() { return Current().frameCount; }
bool Time::InFixedStep() { return Current().inFixedStep; }

DateTime Time::UtcNow() { return CurrentWallClock()->UtcNow(); }

DateTime Time::Now() { return ToLocal(UtcNow()); }

Ticks Time::LocalOffset() {
  // One clock serves both calls, so a replacement in between cannot mix two clocks.
  auto clock = CurrentWallClock();
  return clock->LocalOffset(clock->UtcNow());
}

DateTime Time::ToLocal(DateTime utc) {
  // An unspecified kind is taken as UTC here, but as local in ToUniversal.
  if (utc.Kind() == DateTimeKind::Local) return utc;
  return (utc + CurrentWallClock()->LocalOffset(utc)).WithKind(DateTimeKind::Local);
}

DateTime Time::ToUniversal(DateTime local) {
  if (local.Kind() == DateTimeKind::Utc) return local;
  auto clock = CurrentWallClock();
  // The offset belongs to the UTC instant; estimate it from the local reading, then correct once,
  // which settles everywhere except inside the hour a clock change skips or repeats.
  Ticks offset = clock->LocalOffset(local.WithKind(DateTimeKind::Utc));
  // With an offset of -5 h changing to -4 h at 07:00 UTC, local 03:30 is first looked up as 03:30
  // UTC and gets -5 h. That leads to 08:30 UTC, where the offset is -4 h, so the result is 07:30
  // UTC.
  offset = clock->LocalOffset((local - offset).WithKind(DateTimeKind::Utc));
  return (local - offset).WithKind(DateTimeKind::Utc);
}

void Time::SetWallClock(std::shared_ptr<const IWallClock> clock) {
  std::lock_guard lock(WallClockMutex());
  WallClockSlot() = clock ? std::move(clock) : std::make_shared<SystemWallClock>();
}

void Time::Reset() {
  // Real time restarts from now on the default clock, detached from any FrameTimer still alive.
  Current() = FreshState();
  SetWallClock(nullptr);
}

}  // namespace Engine
