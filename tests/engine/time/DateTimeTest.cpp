/*
 * Checks DateTime's calendar fields, its Unix, binary and text forms, and arithmetic at the ends
 * of its range, then the clock that Time reads. Most tests run a table of values and share
 * nothing. The last one replaces the clock for the whole process and must reset it before it ends.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/time/DateTime.h"
#include "engine/time/Time.h"
#include "engine/time/WallClock.h"

namespace Engine {
namespace {

using namespace std::chrono_literals;

TEST(DateTime, CalendarFieldsRoundTrip) {
  struct Case {
    int y, mo, d, h, mi, s, ms;
    int dayOfYear, dayOfWeek;
  };
  // Days of the year count from 1 and weekdays from 0 for Sunday. 29 February is day 31 + 29 = 60,
  // and 7 March in a common year is day 31 + 28 + 7 = 66.
  const std::vector<Case> cases = {
      {1, 1, 1, 0, 0, 0, 0, 1, 1},            // first day, a Monday
      {1970, 1, 1, 0, 0, 0, 0, 1, 4},         // Thursday
      {2020, 2, 29, 12, 30, 15, 250, 60, 6},  // leap day, Saturday
      {2021, 3, 7, 9, 5, 2, 0, 66, 0},        // Sunday
      {2024, 12, 31, 23, 59, 59, 999, 366, 2},
      {9999, 12, 31, 23, 59, 59, 999, 365, 5},
  };
  for (const auto& c : cases) {
    const auto t = DateTime::FromCalendar(c.y, c.mo, c.d, c.h, c.mi, c.s, c.ms, DateTimeKind::Local);
    ASSERT_TRUE(t) << c.y << "-" << c.mo << "-" << c.d;
    EXPECT_EQ(t->Year(), c.y);
    EXPECT_EQ(t->Month(), c.mo);
    EXPECT_EQ(t->Day(), c.d);
    EXPECT_EQ(t->Hour(), c.h);
    EXPECT_EQ(t->Minute(), c.mi);
    EXPECT_EQ(t->Second(), c.s);
    EXPECT_EQ(t->Millisecond(), c.ms);
    EXPECT_EQ(t->DayOfYear(), c.dayOfYear);
    EXPECT_EQ(t->DayOfWeek(), c.dayOfWeek);
    EXPECT_EQ(t->Kind(), DateTimeKind::Local);
    EXPECT_EQ(t->Date(), *DateTime::FromCalendar(c.y, c.mo, c.d));
  }
}

TEST(DateTime, OutOfRangeFieldsGiveNoDate) {
  // 1900 had no 29 February, since a century year is a leap year only when 400 divides it.
  const std::vector<std::vector<int>> cases = {
      {2021, 2, 29}, {2021, 2, 30}, {1900, 2, 29},    {2021, 13, 1},       {2021, 0, 1},           {2021, 4, 31},
      {0, 1, 1},     {10000, 1, 1}, {2021, 1, 1, 24}, {2021, 1, 1, 0, 60}, {2021, 1, 1, 0, 0, 60},
  };
  for (const auto& c : cases) {
    // Rows may stop early; the fields they leave out count as zero, which is a valid time of day.
    auto field = [&](std::size_t i) { return i < c.size() ? c[i] : 0; };
    EXPECT_FALSE(DateTime::FromCalendar(field(0), field(1), field(2), field(3), field(4), field(5)))
        << field(0) << "-" << field(1) << "-" << field(2) << " " << field(3) << ":" << field(4) << ":" << field(5);
  }
}

TEST(DateTime, UnixTimeAndBinaryCode) {
  const DateTime epoch = DateTime::FromUnixMilliseconds(0);
  // Ticks are tenths of a microsecond from the start of year 1: 719,162 days up to 1970, times
  // 864,000,000,000 ticks a day.
  EXPECT_EQ(epoch.TicksCount(), 621'355'968'000'000'000);
  EXPECT_EQ(epoch.Kind(), DateTimeKind::Utc);
  // Times before 1970 are negative and must survive the round trip as well.
  EXPECT_EQ(DateTime::FromUnixMilliseconds(-1).UnixMilliseconds(), -1);
  EXPECT_EQ(DateTime::FromUnixMilliseconds(1'700'000'000'123).UnixMilliseconds(), 1'700'000'000'123);

  // UTC sets bit 62 above the ticks; the code reads back with its kind.
  EXPECT_EQ(epoch.ToBinary(), 621'355'968'000'000'000 | (std::int64_t{1} << 62));
  for (DateTimeKind kind : {DateTimeKind::Unspecified, DateTimeKind::Utc, DateTimeKind::Local}) {
    // The largest tick count shows that the ticks never reach the bits that hold the kind.
    const DateTime t(DateTime::kMaxTicks, kind);
    const DateTime back = DateTime::FromBinary(t.ToBinary());
    EXPECT_EQ(back, t);
    EXPECT_EQ(back.Kind(), kind);
  }
}

TEST(DateTime, ArithmeticSaturatesAtTheEndsOfTheRange) {
  const DateTime t = *DateTime::FromCalendar(2021, 12, 31, 23, 59, 30);
  // 30 + 45 seconds carries through minute, hour, day and month into the next year.
  EXPECT_EQ(t.AddSeconds(45).ToSortableString(), "2022-01-01T00:00:15");
  EXPECT_EQ((t - 90s).ToSortableString(), "2021-12-31T23:58:00");
  EXPECT_DOUBLE_EQ(TotalMinutes(t.AddSeconds(61) - t), 61.0 / 60.0);
  EXPECT_EQ(DateTime(0).AddSeconds(-1).TicksCount(), 0);
  EXPECT_EQ(DateTime(DateTime::kMaxTicks).AddTicks(Ticks(1)).TicksCount(), DateTime::kMaxTicks);
  // This is far beyond 64-bit ticks, and converting such a double to an integer is undefined in
  // C++, so the range has to be limited before the conversion.
  EXPECT_EQ(DateTime(5).AddSeconds(1e300).TicksCount(), DateTime::kMaxTicks);
  EXPECT_EQ(DateTime(-5).TicksCount(), 0);
}

TEST(DateTime, SortableTextRoundTripsAndRejectsMalformedText) {
  struct Case {
    const char* text;
    const char* expected;  // nullptr: rejected
    DateTimeKind kind = DateTimeKind::Unspecified;
  };
  // The separator may be T or a space, a date alone means midnight, and Z marks UTC. Eight
  // fraction digits are finer than a tick and are refused, as are missing seconds, unpadded fields
  // and numeric offsets.
  const std::vector<Case> cases = {
      {"2021-03-07T09:05:02", "2021-03-07T09:05:02"},
      {"2021-03-07 09:05:02", "2021-03-07T09:05:02"},
      {"2021-03-07", "2021-03-07T00:00:00"},
      {"2021-03-07T09:05:02.5Z", "2021-03-07T09:05:02", DateTimeKind::Utc},
      {"2021-03-07T09:05:02.12345678", nullptr},
      {"2021-02-30T00:00:00", nullptr},
      {"2021-3-7", nullptr},
      {"2021-03-07T09:05", nullptr},
      {"2021-03-07T09:05:02+01", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) {
    const auto t = DateTime::ParseSortable(c.text);
    if (!c.expected) {
      EXPECT_FALSE(t) << c.text;
      continue;
    }
    ASSERT_TRUE(t) << c.text;
    EXPECT_EQ(t->ToSortableString(), c.expected);
    EXPECT_EQ(t->Kind(), c.kind);
  }
  // The sortable text leaves out fractions, so the half second has to be checked through the
  // field.
  EXPECT_EQ(DateTime::ParseSortable("2021-03-07T09:05:02.5Z")->Millisecond(), 500);
}

TEST(WallClock, LocalTimeFollowsTheInjectedClock) {
  const DateTime utc = *DateTime::FromCalendar(2021, 3, 7, 23, 30, 0, 0, DateTimeKind::Utc);
  // With local time two hours ahead, 23:30 becomes 01:30 on the next day, so the offset must also
  // change the date.
  auto clock = std::make_shared<FixedWallClock>(utc, 2h);
  Time::SetWallClock(clock);
  EXPECT_EQ(Time::UtcNow(), utc);
  EXPECT_EQ(Time::UtcNow().Kind(), DateTimeKind::Utc);
  EXPECT_EQ(Time::Now().ToSortableString(), "2021-03-08T01:30:00");
  EXPECT_EQ(Time::Now().Kind(), DateTimeKind::Local);
  EXPECT_EQ(Time::LocalOffset(), Ticks(2h));
  EXPECT_EQ(Time::ToUniversal(Time::Now()), utc);
  // Time shares this clock object, so advancing it here changes what Time::UtcNow returns.
  clock->Advance(90s);
  EXPECT_EQ(Time::UtcNow().ToSortableString(), "2021-03-07T23:31:30");

  Time::Reset();
  const auto system = Time::UtcNow();
  EXPECT_GT(system.Year(), 2000);
  // Holds for whatever offset the machine has, since the same offset is added and then taken away.
  EXPECT_EQ(Time::ToUniversal(Time::ToLocal(system)), system);
}

}  // namespace
}  // namespace Engine
