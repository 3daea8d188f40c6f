#pragma once
// Calendar time of day, for dates that are stored or shown (session gaps, cool-downs, schedules).
// Separate from the frame clock: it may jump when the user changes the system time.

#include <memory>

#include "engine/time/DateTime.h"

namespace Engine {

class IWallClock {
 public:
  virtual ~IWallClock() = default;
  virtual DateTime UtcNow() const = 0;
  // Local time minus UTC at the given instant (daylight saving makes it depend on the instant).
  virtual Ticks LocalOffset(DateTime utc) const = 0;
};

// The operating system's clock and time zone.
class SystemWallClock final : public IWallClock {
 public:
  DateTime UtcNow() const override;
  Ticks LocalOffset(DateTime utc) const override;
};

// A clock that reads what a test set, with a fixed local offset.
class FixedWallClock final : public IWallClock {
 public:
  explicit FixedWallClock(DateTime utcNow, Ticks localOffset = Ticks::zero())
      : now_(utcNow.WithKind(DateTimeKind::Utc)), offset_(localOffset) {}

  DateTime UtcNow() const override { return now_; }
  Ticks LocalOffset(DateTime) const override { return offset_; }

  void Set(DateTime utcNow) { now_ = utcNow.WithKind(DateTimeKind::Utc); }
  void Advance(Ticks span) { now_ = now_ + span; }
  void SetLocalOffset(Ticks offset) { offset_ = offset; }

 private:
  DateTime now_;
  Ticks offset_;
};

}  // namespace Engine
