/*
 * Converts between calendar fields, Unix milliseconds, a packed 64-bit code and sortable text, all
 * through one count of ticks from 0001-01-01, ten thousand to the millisecond. No calendar field
 * is stored: each getter works its own out of the count. Adding time goes through AddTicks, which
 * stops at either end of the range. The kind is carried along and does not shift the count.
 */
#include "engine/time/DateTime.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace Engine {
namespace {

using std::chrono::day;
using std::chrono::days;
using std::chrono::month;
using std::chrono::sys_days;
using std::chrono::year;
using std::chrono::year_month_day;

// Day 0 is 0001-01-01.
const sys_days kFirstDay = sys_days(year(1) / 1 / 1);

// The packed code keeps the kind in the top two bits and the ticks in the 62 below.
constexpr std::uint64_t kKindMask = 0xC000'0000'0000'0000ULL;
constexpr int kKindShift = 62;

// Reads exactly `width` decimal digits at `pos`.
bool ReadDigits(std::string_view text, std::size_t& pos, std::size_t width, int& out) {
  if (pos + width > text.size()) return false;
  int value = 0;
  for (std::size_t i = 0; i < width; ++i) {
    const char c = text[pos + i];
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  // Position and result change only after every digit has been accepted, so a failed read leaves
  // both as they were.
  pos += width;
  out = value;
  return true;
}

bool Expect(std::string_view text, std::size_t& pos, char c) {
  if (pos >= text.size() || text[pos] != c) return false;
  ++pos;
  return true;
}

}  // namespace

std::optional<DateTime> DateTime::FromCalendar(int yearValue, int monthValue, int dayValue, int hour, int minute,
                                               int second, int millisecond, DateTimeKind kind) {
  // Ranges are checked on the plain ints first, because the chrono month and day types hold only
  // small values and could turn a large number into a plausible one.
  if (yearValue < 1 || yearValue > 9999 || monthValue < 1 || monthValue > 12 || dayValue < 1 || dayValue > 31)
    return std::nullopt;
  const year_month_day date{year(yearValue), month(static_cast<unsigned>(monthValue)),
                            day(static_cast<unsigned>(dayValue))};
  // Catches days the month lacks, such as 30 February, or 29 February outside a leap year.
  if (!date.ok()) return std::nullopt;
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
      millisecond > 999)
    return std::nullopt;
  const std::int64_t dayNumber = (sys_days(date) - kFirstDay).count();
  // For 0001-01-02 01:00:00 this is 1 * 86,400 + 3,600 = 90,000 seconds.
  const std::int64_t seconds = dayNumber * 86'400 + hour * 3'600 + minute * 60 + second;
  return DateTime(seconds * kTicksPerSecond + millisecond * 10'000LL, kind);
}

DateTime DateTime::FromUnixMilliseconds(std::int64_t milliseconds, DateTimeKind kind) {
  constexpr std::int64_t kLimit = std::numeric_limits<std::int64_t>::max() / 10'000;
  if (milliseconds > kLimit) return DateTime(kMaxTicks, kind);
  if (milliseconds < -kLimit) return DateTime(0, kind);
  return DateTime(kUnixEpochTicks + milliseconds * 10'000, kind);
}

DateTime DateTime::FromBinary(std::int64_t code) {
  const auto bits = static_cast<std::uint64_t>(code);
  const auto kindBits = static_cast<int>((bits & kKindMask) >> kKindShift);
  const auto ticks = static_cast<std::int64_t>(bits & ~kKindMask);
  // The unused pattern 3 is read as Unspecified rather than refused.
  const DateTimeKind kind = kindBits == 1   ? DateTimeKind::Utc
                            : kindBits == 2 ? DateTimeKind::Local
                                            : DateTimeKind::Unspecified;
  return DateTime(ticks, kind);
}

std::int64_t DateTime::ToBinary() const {
  // FromBinary reads 1 as Utc and 2 as Local, so the enumerators' values must keep matching those
  // numbers.
  const auto kindBits = static_cast<std::uint64_t>(kind_) << kKindShift;
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(ticks_) | kindBits);
}

// One tick before the epoch gives -(10,000 / 10,000) = -1, and 10,001 ticks before it gives -2;
// plain division would give 0 and -1.
std::int64_t DateTime::UnixMilliseconds() const {
  const std::int64_t fromEpoch = ticks_ - kUnixEpochTicks;
  // Floor division, so instants before 1970 round towards the past like positive ones do.
  return fromEpoch >= 0 ? fromEpoch / 10'000 : -((-fromEpoch + 9'999) / 10'000);
}

DateTime::Civil DateTime::CivilDate() const {
  const year_month_day date{kFirstDay + days(ticks_ / kTicksPerDay)};
  return {static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
          static_cast<int>(static_cast<unsigned>(date.day()))};
}

int DateTime::Year() const { return CivilDate().year; }
int DateTime::Month() const { return CivilDate().month; }
int DateTime::Day() const { return CivilDate().day; }
// `%` and `/` group from the left, so the remainder is taken first. At 13:45:30 the day is 49,530
// seconds old, which holds 13 whole hours; the 2,730 seconds left over make minute 45.
int DateTime::Hour() const { return static_cast<int>(ticks_ % kTicksPerDay / (3'600 * kTicksPerSecond)); }
int DateTime::Minute() const { return static_cast<int>(ticks_ % (3'600 * kTicksPerSecond) / (60 * kTicksPerSecond)); }
int DateTime::Second() const { return static_cast<int>(ticks_ % (60 * kTicksPerSecond) / kTicksPerSecond); }
int DateTime::Millisecond() const { return static_cast<int>(ticks_ % kTicksPerSecond / 10'000); }

// Counts from 1: 1 January gives 1 and 1 February gives 32.
int DateTime::DayOfYear() const {
  const sys_days today = kFirstDay + days(ticks_ / kTicksPerDay);
  const sys_days newYear = sys_days(year_month_day(today).year() / 1 / 1);
  return static_cast<int>((today - newYear).count()) + 1;
}

// Sunday is 0 and Saturday 6; day 0 gives (0 + 1) % 7 = 1.
int DateTime::DayOfWeek() const {
  // 0001-01-01 was a Monday.
  return static_cast<int>((ticks_ / kTicksPerDay + 1) % 7);
}

DateTime DateTime::Date() const { return DateTime(ticks_ - ticks_ % kTicksPerDay, kind_); }

DateTime DateTime::AddTicks(Ticks span) const {
  const std::int64_t delta = span.count();
  // The limit is lowered by the delta instead of adding the delta to the ticks, so the test itself
  // cannot overflow.
  if (delta > 0 && ticks_ > kMaxTicks - delta) return DateTime(kMaxTicks, kind_);
  if (delta < 0 && ticks_ < -delta) return DateTime(0, kind_);
  return DateTime(ticks_ + delta, kind_);
}

DateTime DateTime::AddSeconds(double seconds) const {
  if (std::isnan(seconds)) return *this;
  const double ticks = std::round(seconds * static_cast<double>(kTicksPerSecond));
  // Range is tested while the value is still a double, since casting one too large for 64 bits is
  // undefined. Infinities end here too, and AddTicks then clamps the result to the first or last
  // instant.
  if (ticks >= static_cast<double>(kMaxTicks)) return AddTicks(Ticks(kMaxTicks));
  if (ticks <= -static_cast<double>(kMaxTicks)) return AddTicks(Ticks(-kMaxTicks));
  return AddTicks(Ticks(static_cast<std::int64_t>(ticks)));
}

// Zero padding to fixed widths makes text order match time order. Fractions of a second and the
// kind are dropped, so parsing the text back gives whole seconds and Unspecified.
std::string DateTime::ToSortableString() const {
  const Civil c = CivilDate();
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d", c.year, c.month, c.day, Hour(), Minute(),
                Second());
  return buffer;
}

// Accepts a date alone, meaning midnight, or a date and a full time split by `T` or a space. A
// fraction may follow the seconds, and a closing `Z` marks Utc; anything left over refuses the
// whole text.
std::optional<DateTime> DateTime::ParseSortable(std::string_view text) {
  std::size_t pos = 0;
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  if (!ReadDigits(text, pos, 4, y) || !Expect(text, pos, '-') || !ReadDigits(text, pos, 2, mo) ||
      !Expect(text, pos, '-') || !ReadDigits(text, pos, 2, d))
    return std::nullopt;
  std::int64_t fractionTicks = 0;
  if (pos < text.size() && (text[pos] == 'T' || text[pos] == ' ')) {
    ++pos;
    if (!ReadDigits(text, pos, 2, h) || !Expect(text, pos, ':') || !ReadDigits(text, pos, 2, mi) ||
        !Expect(text, pos, ':') || !ReadDigits(text, pos, 2, s))
      return std::nullopt;
    if (pos < text.size() && text[pos] == '.') {
      ++pos;
      std::int64_t scale = kTicksPerSecond / 10;
      std::size_t digits = 0;
      while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        // The seventh digit is worth one tick, so an eighth could not be represented and is
        // refused.
        if (++digits > 7) return std::nullopt;
        // For ".25" this adds 2 * 1,000,000 and then 5 * 100,000, giving 2,500,000 ticks or 250
        // ms.
        fractionTicks += (text[pos] - '0') * scale;
        scale /= 10;
        ++pos;
      }
      if (digits == 0) return std::nullopt;
    }
  }
  DateTimeKind kind = DateTimeKind::Unspecified;
  if (pos < text.size() && text[pos] == 'Z') {
    kind = DateTimeKind::Utc;
    ++pos;
  }
  if (pos != text.size()) return std::nullopt;
  // FromCalendar does the range checks, so hour 24 or second 60 fails here. It takes only whole
  // milliseconds, so the finer fraction is added afterwards as ticks.
  auto result = FromCalendar(y, mo, d, h, mi, s, 0, kind);
  if (!result) return std::nullopt;
  return result->AddTicks(Ticks(fractionTicks));
}

}  // namespace Engine
