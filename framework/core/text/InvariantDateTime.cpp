/*
 * Reads date-time text by hand and writes the general form. Parse moves one Cursor through a date,
 * an optional time and an optional zone, and then requires the end of the text. The readers fill a
 * shared Fields and return false at the first thing that does not fit. They mostly check shape;
 * the calendar fields go to DateTime::FromCalendar, whose refusal makes Parse return nothing. The
 * zone stays apart from the clock reading until ToStoredKind combines them.
 */
#include "framework/core/text/InvariantDateTime.h"

#include <array>
#include <cctype>
#include <cstdio>

#include "engine/time/Time.h"

namespace Halvorn::Utility {
namespace {

using Engine::DateTime;
using Engine::Ticks;

// In calendar order, because callers turn the index from NameIndex into a month number by adding
// one.
constexpr std::array<std::string_view, 12> kMonths = {"january",   "february", "march",    "april",
                                                      "may",       "june",     "july",     "august",
                                                      "september", "october",  "november", "december"};
constexpr std::array<std::string_view, 7> kDays = {"sunday",   "monday", "tuesday", "wednesday",
                                                   "thursday", "friday", "saturday"};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The cast matters: std::tolower is undefined for negative values, which a plain char can hold for
// non-ASCII bytes.
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

// A full English name, or its first three letters (September also as "Sept").
template <std::size_t N>
int NameIndex(const std::array<std::string_view, N>& names, std::string_view word) {
  for (std::size_t i = 0; i < N; ++i) {
    if (EqualsIgnoringCase(word, names[i]) || EqualsIgnoringCase(word, names[i].substr(0, 3)))
      return static_cast<int>(i);
    if (word.size() == 4 && EqualsIgnoringCase(word, names[i].substr(0, 4)) && names[i] == "september")
      return static_cast<int>(i);
  }
  // An empty word matches no name, so text without a letter at this point also ends here.
  // ReadMonth's "+ 1" turns this into 0, its mark for no month.
  return -1;
}

// A read position over the caller's text. Words are views into that text, not copies. A reader
// that looks ahead saves Position and calls Rewind when the word belongs to a later step.
class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}

  bool AtEnd() const { return pos_ >= text_.size(); }
  // The '\0' at the end is neither digit nor letter, so callers can test the next character
  // without checking AtEnd first.
  char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }
  bool SkipSpaces() {
    const std::size_t start = pos_;
    while (!AtEnd() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
    return pos_ != start;
  }
  bool Take(char c) {
    if (Peek() != c) return false;
    ++pos_;
    return true;
  }
  // Digits as a number; `digits` receives how many were read (0 when none).
  int Number(std::size_t& digits, std::size_t maxDigits = 9) {
    int value = 0;
    digits = 0;
    while (!AtEnd() && IsDigit(text_[pos_]) && digits < maxDigits) {
      value = value * 10 + (text_[pos_] - '0');
      ++pos_;
      ++digits;
    }
    return value;
  }
  std::string_view Word() {
    const std::size_t start = pos_;
    while (!AtEnd() && IsLetter(text_[pos_])) ++pos_;
    return text_.substr(start, pos_ - start);
  }
  std::size_t Position() const { return pos_; }
  void Rewind(std::size_t pos) { pos_ = pos; }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

struct Fields {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  std::int64_t fractionTicks = 0;
  std::optional<Ticks> offset;
};

// Two-digit years as the invariant calendar reads them: up to 49 in this century, else the last.
int FullYear(int year, std::size_t digits) {
  // The count of written digits decides, not the value: "0049" stays year 49, while "49" becomes
  // 2049 and "50" becomes 1950.
  if (digits > 2) return year;
  return year + (year <= 49 ? 2000 : 1900);
}

bool ReadMonth(Cursor& in, int& month) {
  std::size_t digits = 0;
  const int number = in.Number(digits, 2);
  if (digits > 0) {
    month = number;
    return true;
  }
  month = NameIndex(kMonths, in.Word()) + 1;
  return month > 0;
}

// Numeric dates: y-M-d, y/M/d, y.M.d (a year of four digits first), else M/d/y; a month name in
// the middle makes it d-MMM-y.
bool ReadNumericDate(Cursor& in, Fields& f) {
  std::size_t firstDigits = 0;
  const int first = in.Number(firstDigits, 4);
  if (firstDigits == 0) return false;
  const char separator = in.Peek();
  if (separator == ' ') {  // "5 January 2024"
    in.SkipSpaces();
    f.month = NameIndex(kMonths, in.Word()) + 1;
    if (f.month == 0) return false;
    in.Take(',');
    in.SkipSpaces();
    std::size_t yearDigits = 0;
    const int year = in.Number(yearDigits, 4);
    f.year = FullYear(year, yearDigits);
    f.day = first;
    return yearDigits == 2 || yearDigits == 4;
  }
  if (separator != '-' && separator != '/' && separator != '.') return false;
  in.Take(separator);
  const bool monthIsWord = IsLetter(in.Peek());
  int second = 0;
  // The second separator must equal the first, so "2024-01/05" is refused.
  if (!ReadMonth(in, second) || !in.Take(separator)) return false;
  std::size_t thirdDigits = 0;
  const int third = in.Number(thirdDigits, 4);
  if (thirdDigits == 0) return false;
  // Year first: "2024-01-05" gives year 2024, month 1, day 5. A four-digit start with a month name
  // falls through and is refused by the last return.
  if (firstDigits == 4 && !monthIsWord) {
    f.year = first;
    f.month = second;
    f.day = third;
    return thirdDigits <= 2;
  }
  if (thirdDigits != 2 && thirdDigits != 4) return false;
  f.year = FullYear(third, thirdDigits);
  if (monthIsWord) {
    f.day = first;
    f.month = second;
  } else {
    // Month before day, as the invariant culture writes it: "01/05/2024" is January 5.
    f.month = first;
    f.day = second;
  }
  return firstDigits <= 2;
}

// "January 5, 2024" and "Jan 5 2024".
bool ReadNamedDate(Cursor& in, Fields& f) {
  f.month = NameIndex(kMonths, in.Word()) + 1;
  if (f.month == 0) return false;
  in.SkipSpaces();
  std::size_t dayDigits = 0;
  f.day = in.Number(dayDigits, 2);
  if (dayDigits == 0) return false;
  in.Take(',');
  in.SkipSpaces();
  std::size_t yearDigits = 0;
  const int year = in.Number(yearDigits, 4);
  f.year = FullYear(year, yearDigits);
  return yearDigits == 2 || yearDigits == 4;
}

bool ReadDate(Cursor& in, Fields& f) {
  // A leading day name ("Fri, ") says nothing the date does not.
  const std::size_t start = in.Position();
  if (IsLetter(in.Peek())) {
    const std::string_view word = in.Word();
    if (NameIndex(kDays, word) >= 0) {
      in.Take(',');
      in.SkipSpaces();
    } else {
      // Not a day name, so it may be a month, as in "Jan 5, 2024"; ReadNamedDate has to read the
      // word again.
      in.Rewind(start);
    }
  }
  return IsLetter(in.Peek()) ? ReadNamedDate(in, f) : ReadNumericDate(in, f);
}

bool ReadTwoDigits(Cursor& in, int& value) {
  std::size_t digits = 0;
  value = in.Number(digits, 2);
  return digits == 2;
}

// H:mm, H:mm:ss and a fraction of up to seven digits, then "AM"/"PM" for a 12-hour clock.
bool ReadTime(Cursor& in, Fields& f) {
  std::size_t hourDigits = 0;
  f.hour = in.Number(hourDigits, 2);
  if (hourDigits == 0 || !in.Take(':') || !ReadTwoDigits(in, f.minute)) return false;
  if (in.Take(':')) {
    if (!ReadTwoDigits(in, f.second)) return false;
    if (in.Take('.')) {
      // Each digit is worth a tenth of the one before it, beginning at a tenth of a second: ".25"
      // adds two tenths and five hundredths. Working in whole ticks avoids rounding.
      std::int64_t scale = DateTime::kTicksPerSecond / 10;
      std::size_t digits = 0;
      while (IsDigit(in.Peek())) {
        if (++digits > 7) return false;
        std::size_t one = 0;
        f.fractionTicks += in.Number(one, 1) * scale;
        scale /= 10;
      }
      if (digits == 0) return false;
    }
  }
  const std::size_t beforeDesignator = in.Position();
  in.SkipSpaces();
  const std::string_view designator = in.Word();
  const bool am = EqualsIgnoringCase(designator, "AM");
  const bool pm = EqualsIgnoringCase(designator, "PM");
  if (!am && !pm) {
    // The word may be a zone such as "GMT". Going back leaves it, and the spaces before it, for
    // Parse and ReadZone.
    in.Rewind(beforeDesignator);
    return true;
  }
  if (f.hour < 1 || f.hour > 12) return false;
  // The remainder maps 12 to 0 before the afternoon is added: 12 AM is 0, 12 PM is 12 and 3 PM is
  // 15.
  f.hour = f.hour % 12 + (pm ? 12 : 0);
  return true;
}

// "Z", "GMT", "UTC", or a sign and hh, hhmm or hh:mm (at most 14 hours).
bool ReadZone(Cursor& in, Fields& f) {
  const char sign = in.Peek();
  if (sign == '+' || sign == '-') {
    in.Take(sign);
    int hours = 0, minutes = 0;
    if (!ReadTwoDigits(in, hours)) return false;
    if (in.Take(':')) {
      // Minutes may follow without a colon: "+0230" reads 02 and then 30, while "+02" leaves them
      // at 0.
      if (!ReadTwoDigits(in, minutes)) return false;
    } else if (IsDigit(in.Peek()) && !ReadTwoDigits(in, minutes)) {
      return false;
    }
    if (hours > 14 || minutes > 59 || (hours == 14 && minutes > 0)) return false;
    const Ticks span = std::chrono::hours(hours) + std::chrono::minutes(minutes);
    f.offset = sign == '-' ? -span : span;
    return true;
  }
  const std::string_view word = in.Word();
  if (!EqualsIgnoringCase(word, "Z") && !EqualsIgnoringCase(word, "GMT") && !EqualsIgnoringCase(word, "UTC"))
    return false;
  f.offset = Ticks::zero();
  return true;
}

}  // namespace

std::optional<InvariantDateTime> InvariantDateTime::Parse(std::string_view text) {
  Cursor in(text);
  in.SkipSpaces();
  Fields f;
  if (!ReadDate(in, f)) return std::nullopt;
  const bool isoSeparator = in.Take('T');
  if (isoSeparator && !IsDigit(in.Peek())) return std::nullopt;  // a "T" needs a time after it
  // SkipSpaces comes first in the condition because it must run even after a "T". A time is read
  // only when a space or "T" precedes it and a digit follows; otherwise what remains is left to
  // ReadZone, as in "2024-01-05 GMT".
  if ((in.SkipSpaces() || isoSeparator) && IsDigit(in.Peek()) && !ReadTime(in, f)) return std::nullopt;
  in.SkipSpaces();
  if (!in.AtEnd() && !ReadZone(in, f)) return std::nullopt;
  in.SkipSpaces();
  if (!in.AtEnd()) return std::nullopt;
  const std::optional<DateTime> day = DateTime::FromCalendar(f.year, f.month, f.day, f.hour, f.minute, f.second);
  if (!day) return std::nullopt;
  return InvariantDateTime{day->AddTicks(Ticks(f.fractionTicks)), f.offset};
}

std::string InvariantDateTime::Format(Engine::DateTime value) {
  // The form takes 19 characters plus the terminator. Fractions of a second and the kind are not
  // written.
  char text[24];
  std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d:%02d", value.Month(), value.Day(), value.Year(),
                value.Hour(), value.Minute(), value.Second());
  return text;
}

Engine::DateTime InvariantDateTime::ToStoredKind(Engine::DateTimeKind storedKind) const {
  if (!offset) return written;
  // The offset is local time minus UTC, so subtracting it gives UTC: 10:00 at +02:00 is 08:00 UTC.
  const DateTime utc = DateTime(written.TicksCount(), Engine::DateTimeKind::Utc) - *offset;
  return storedKind == Engine::DateTimeKind::Local ? Engine::Time::ToLocal(utc) : utc;
}

}  // namespace Halvorn::Utility
