#pragma once
// Date-time text in the forms the invariant culture reads: the sortable and round-trip forms
// ("2024-01-05T10:00:00.5+02:00", a space for the "T", the time or the zone left out), the
// general forms "MM/dd/yyyy HH:mm:ss" (one-digit month, day and hour too, with "AM"/"PM"),
// "yyyy/MM/dd" and English month names ("5 January 2024", "Jan 5, 2024", "Fri, 05 Jan 2024
// 10:00:00 GMT"). A zone is "Z", "GMT", "UTC" or an offset "+hh:mm", "+hhmm" or "+hh".

#include <optional>
#include <string>
#include <string_view>

#include "engine/time/DateTime.h"

namespace Halvorn::Utility {

struct InvariantDateTime {
  // The clock reading as written, kind Unspecified.
  Engine::DateTime written;
  // Local time minus UTC of the written zone; empty when the text names none.
  std::optional<Engine::Ticks> offset;

  // Empty when the text is none of the forms or names a day that does not exist.
  static std::optional<InvariantDateTime> Parse(std::string_view text);

  // The value to store where a value of `storedKind` was: without a zone the clock reading as
  // written (kind Unspecified); with one the same instant, as local time (kind Local) when the
  // stored value was local, else as UTC.
  Engine::DateTime ToStoredKind(Engine::DateTimeKind storedKind) const;

  // The invariant culture's general form "MM/dd/yyyy HH:mm:ss", which Parse reads back.
  static std::string Format(Engine::DateTime value);
};

}  // namespace Halvorn::Utility
