#pragma once
// A calendar date and time: a count of 100-nanosecond ticks since 0001-01-01 00:00:00 in the
// proleptic Gregorian calendar, tagged as UTC, local or unspecified. Years 1 to 9999; arithmetic
// that would leave that range saturates at its ends. Comparison looks at the ticks only.

#include <chrono>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

enum class DateTimeKind { Unspecified = 0, Utc = 1, Local = 2 };

// A span of time in the same 100-nanosecond ticks.
using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;

class DateTime {
 public:
  static constexpr std::int64_t kTicksPerSecond = 10'000'000;
  static constexpr std::int64_t kTicksPerDay = kTicksPerSecond * 86'400;
  static constexpr std::int64_t kMaxTicks = 3'652'059 * kTicksPerDay - 1;  // 9999-12-31 23:59:59.9999999
  static constexpr std::int64_t kUnixEpochTicks = 719'162 * kTicksPerDay;  // 1970-01-01

  constexpr DateTime() = default;
  // Ticks outside the supported range are clamped to it.
  constexpr explicit DateTime(std::int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified)
      : ticks_(ticks < 0           ? 0
               : ticks > kMaxTicks ? kMaxTicks
                                   : ticks),
        kind_(kind) {}

  // Empty when a field is out of range (month 13, 30 February, hour 24, ...).
  static std::optional<DateTime> FromCalendar(int year, int month, int day, int hour = 0, int minute = 0,
                                              int second = 0, int millisecond = 0,
                                              DateTimeKind kind = DateTimeKind::Unspecified);
  static DateTime FromUnixMilliseconds(std::int64_t milliseconds, DateTimeKind kind = DateTimeKind::Utc);
  // The 64-bit code with the kind in the top two bits (bit 62: UTC, bit 63: local), as stored by
  // callers that keep a date as one integer. Unknown kind bits read as unspecified.
  static DateTime FromBinary(std::int64_t code);
  // "yyyy-MM-dd", optionally followed by "T" or a space and "HH:mm:ss", an optional fraction of
  // up to seven digits and an optional "Z" (which makes the result UTC). Empty when malformed.
  static std::optional<DateTime> ParseSortable(std::string_view text);

  constexpr std::int64_t TicksCount() const { return ticks_; }
  constexpr DateTimeKind Kind() const { return kind_; }
  std::int64_t UnixMilliseconds() const;
  std::int64_t ToBinary() const;

  int Year() const;
  int Month() const;  // 1-12
  int Day() const;    // 1-31
  int Hour() const;
  int Minute() const;
  int Second() const;
  int Millisecond() const;
  int DayOfYear() const;  // 1-366
  int DayOfWeek() const;  // 0 Sunday .. 6 Saturday
  DateTime Date() const;  // midnight of the same day, same kind

  DateTime WithKind(DateTimeKind kind) const { return DateTime(ticks_, kind); }
  DateTime AddTicks(Ticks span) const;
  DateTime AddSeconds(double seconds) const;

  // "yyyy-MM-ddTHH:mm:ss", the sortable form, without fraction or zone.
  std::string ToSortableString() const;

  friend DateTime operator+(DateTime t, Ticks span) { return t.AddTicks(span); }
  friend DateTime operator-(DateTime t, Ticks span) { return t.AddTicks(-span); }
  friend constexpr Ticks operator-(DateTime a, DateTime b) { return Ticks(a.ticks_ - b.ticks_); }
  friend constexpr bool operator==(DateTime a, DateTime b) { return a.ticks_ == b.ticks_; }
  friend constexpr std::strong_ordering operator<=>(DateTime a, DateTime b) { return a.ticks_ <=> b.ticks_; }

 private:
  struct Civil {
    int year, month, day;
  };
  Civil CivilDate() const;

  std::int64_t ticks_ = 0;
  DateTimeKind kind_ = DateTimeKind::Unspecified;
};

// Span lengths as fractional units, for rules such as "more than one minute has passed".
constexpr double TotalSeconds(Ticks span) { return std::chrono::duration<double>(span).count(); }
constexpr double TotalMinutes(Ticks span) { return std::chrono::duration<double, std::ratio<60>>(span).count(); }

}  // namespace Engine
