/*
 * Expands a format text with items such as {0,-5:X2} into a result that holds the text or an
 * error. Format scans from left to right, copies literal characters and parses each item; AppendTo
 * then renders the chosen argument into a temporary string, which Format pads to the alignment.
 * Numeric arguments have their specifier parsed once and pass through FormatInteger or
 * FormatFloating. The first error ends the scan, and the result then still holds the text produced
 * up to that point.
 */
#include "framework/core/text/CompositeFormat.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "framework/core/text/NumberFormat.h"

namespace Halvorn {
namespace {

constexpr std::string_view kBadFormat = "Input string was not in a correct format.";
constexpr std::string_view kBadIndex =
    "Index (zero based) must be greater than or equal to zero and less than the size of the argument list.";
constexpr std::string_view kBadSpecifier = "Format specifier was invalid.";
// Keeps a hostile format ("{0,999999999}", "D999999999") from allocating without bound.
constexpr int kMaxNumber = 1000000;

struct Specifier {
  char letter = 0;     // upper-cased; 0 for the default form
  int precision = -1;  // -1 when not given
  bool lowerCase = false;
};

// Accepts an empty format, or one ASCII letter with a short number after it: "x" gives letter X
// with lowerCase set, "D5" gives D with precision 5. Which letters make sense is left to the
// formatting functions, which return false for those they do not know.
bool ParseSpecifier(std::string_view format, Specifier& spec) {
  if (format.empty()) return true;
  const char c = format[0];
  if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  spec.lowerCase = c >= 'a';
  spec.letter = static_cast<char>(spec.lowerCase ? c - 'a' + 'A' : c);
  if (format.size() == 1) return true;
  // One letter and at most three further characters, so the number stays small; AppendTo then
  // rejects a precision above 99, such as "N100".
  if (format.size() > 4) return false;
  int precision = 0;
  const auto* end = format.data() + format.size();
  auto [ptr, ec] = std::from_chars(format.data() + 1, end, precision);
  if (ec != std::errc() || ptr != end) return false;
  spec.precision = precision;
  return true;
}

// Inserts "," between groups of three digits in the integer part of `digits` (which may start with
// "-" and may have a "." fraction).
std::string Group(std::string_view digits) {
  std::size_t start = !digits.empty() && digits[0] == '-' ? 1 : 0;
  std::size_t point = digits.find('.');
  if (point == std::string_view::npos) point = digits.size();
  std::string out(digits.substr(0, start));
  for (std::size_t i = start; i < point; ++i) {
    // The distance to the point decides where a comma goes. For "-1234567.5" start is 1 and point
    // is 8, so commas precede positions 2 and 5, giving "-1,234,567.5". The test against start
    // keeps "123456" from beginning with a comma.
    if (i > start && (point - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  out += digits.substr(point);
  return out;
}

std::string Fixed(double v, int precision) {
  char buffer[400];
  auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, precision);
  if (ec != std::errc()) return {};
  return std::string(buffer, ptr);
}

// Takes the sign and magnitude for the decimal forms and the raw two's complement bits for
// hexadecimal. Returns false, with nothing appended, for a letter that integers do not support.
bool FormatInteger(std::string& out, bool negative, std::uint64_t magnitude, std::uint64_t bits, int width,
                   const Specifier& spec) {
  // Large enough for any 64-bit value, which needs at most 20 decimal or 16 hexadecimal digits, so
  // the conversions below cannot run out of room.
  char buffer[32];
  switch (spec.letter) {
    case 0:
    case 'G':
    case 'D': {
      auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, magnitude);
      (void)ec;
      std::string_view digits(buffer, static_cast<std::size_t>(ptr - buffer));
      if (negative) out += '-';
      // The precision counts digits without the sign: -7 with "D3" becomes "-007".
      if (spec.letter == 'D' && spec.precision > static_cast<int>(digits.size())) {
        out.append(static_cast<std::size_t>(spec.precision) - digits.size(), '0');
      }
      out += digits;
      return true;
    }
    case 'X': {
      std::uint64_t value = bits;
      // Cuts the sign-extended bits down to the argument's own width in bytes, so a one-byte -1
      // prints as "FF" and not as sixteen digits. Width 8 is left out because shifting a 64-bit
      // value by 64 is undefined.
      if (width < 8) value &= (std::uint64_t{1} << (width * 8)) - 1;
      auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, 16);
      (void)ec;
      std::string_view digits(buffer, static_cast<std::size_t>(ptr - buffer));
      if (spec.precision > static_cast<int>(digits.size())) {
        out.append(static_cast<std::size_t>(spec.precision) - digits.size(), '0');
      }
      for (char c : digits) out += spec.lowerCase ? c : static_cast<char>(c >= 'a' ? c - 'a' + 'A' : c);
      return true;
    }
    case 'F':
    case 'N': {
      auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, magnitude);
      (void)ec;
      std::string text = negative ? "-" : "";
      text.append(buffer, ptr);
      const int precision = spec.precision < 0 ? 2 : spec.precision;
      // An integer has no fraction, so zeros are enough: 1234 with "N" becomes "1234.00" and, once
      // grouped, "1,234.00".
      if (precision > 0) text += '.' + std::string(static_cast<std::size_t>(precision), '0');
      out += spec.letter == 'N' ? Group(text) : text;
      return true;
    }
    default:
      return false;
  }
}

bool FormatFloating(std::string& out, double v, bool single, const Specifier& spec) {
  switch (spec.letter) {
    case 0:
    case 'G':
    case 'R':
      // The value is carried as a double; casting it back picks the float overload, so a float is
      // not printed with the digits of its widened form. A given precision has no effect on these
      // forms.
      out += single ? FormatNumber(static_cast<float>(v)) : FormatNumber(v);
      return true;
    case 'F':
    case 'N': {
      // Infinities and NaN have no digits to round or group, so precision and grouping are skipped
      // for them.
      if (!std::isfinite(v)) {
        out += FormatNumber(v);
        return true;
      }
      std::string text = Fixed(v, spec.precision < 0 ? 2 : spec.precision);
      out += spec.letter == 'N' ? Group(text) : text;
      return true;
    }
    default:
      return false;
  }
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so a two-byte letter takes
// one column when Format pads the value.
std::size_t CodePoints(std::string_view text) {
  std::size_t n = 0;
  for (unsigned char c : text) n += (c & 0xC0) != 0x80 ? 1 : 0;
  return n;
}

}  // namespace

bool FormatArgument::AppendTo(std::string& out, std::string_view format, std::string& error) const {
  Specifier spec;
  const bool numeric =
      kind_ == Kind::Signed || kind_ == Kind::Unsigned || kind_ == Kind::Float || kind_ == Kind::Double;
  // Only numbers interpret the specifier; for other kinds the text after the colon is ignored
  // without an error.
  if (numeric && (!ParseSpecifier(format, spec) || spec.precision > 99)) {
    error = kBadSpecifier;
    return false;
  }
  switch (kind_) {
    case Kind::Null:
      return true;
    case Kind::Bool:
      out += value_.u ? "True" : "False";
      return true;
    case Kind::Char:
      out += static_cast<char>(value_.u);
      return true;
    case Kind::Signed: {
      const bool negative = value_.s < 0;
      // Negating in unsigned arithmetic also covers the smallest 64-bit value, whose magnitude, 2
      // to the power 63, does not fit the signed type.
      const std::uint64_t magnitude =
          negative ? std::uint64_t{0} - static_cast<std::uint64_t>(value_.s) : static_cast<std::uint64_t>(value_.s);
      if (!FormatInteger(out, negative, magnitude, static_cast<std::uint64_t>(value_.s), width_, spec)) break;
      return true;
    }
    case Kind::Unsigned:
      if (!FormatInteger(out, false, value_.u, value_.u, width_, spec)) break;
      return true;
    case Kind::Float:
    case Kind::Double:
      if (!FormatFloating(out, value_.d, kind_ == Kind::Float, spec)) break;
      return true;
    case Kind::Text:
      out.append(value_.text.data, value_.text.size);
      return true;
    case Kind::Custom:
      out += value_.custom.toString(value_.custom.object);
      return true;
  }
  // Reached through the breaks above, when the letter does not suit the kind of number.
  error = kBadSpecifier;
  return false;
}

FormatResult CompositeFormat::Format(std::string_view format, std::span<const FormatArgument> args) {
  FormatResult result;
  std::string& out = result.text;
  out.reserve(format.size() + 16 * args.size());
  const std::size_t n = format.size();
  std::size_t i = 0;
  auto fail = [&](std::string_view why) {
    result.error = why;
    return result;
  };
  auto skipSpaces = [&] {
    while (i < n && format[i] == ' ') ++i;
  };
  auto readNumber = [&](int& value) {
    if (i >= n || format[i] < '0' || format[i] > '9') return false;
    value = 0;
    while (i < n && format[i] >= '0' && format[i] <= '9') {
      value = value * 10 + (format[i] - '0');
      // Checked after each digit, so the value is below 1000000 before the next multiplication and
      // the int cannot overflow.
      if (value >= kMaxNumber) return false;
      ++i;
    }
    return true;
  };
  while (i < n) {
    const char c = format[i];
    // Outside an item a closing brace has to be doubled; a single one is an error.
    if (c == '}') {
      if (i + 1 < n && format[i + 1] == '}') {
        out += '}';
        i += 2;
        continue;
      }
      return fail(kBadFormat);
    }
    if (c != '{') {
      out += c;
      ++i;
      continue;
    }
    if (i + 1 < n && format[i + 1] == '{') {
      out += '{';
      i += 2;
      continue;
    }
    // From here on an item is parsed. For "{0,-5:X2}" and the integer 10, the index is 0, the
    // alignment 5 to the left and the specifier "X2"; the value "0A" then gets three spaces after
    // it.
    ++i;
    int index = 0;
    // The index has to follow the brace directly; spaces are skipped only after it.
    if (!readNumber(index)) return fail(kBadFormat);
    skipSpaces();
    int alignment = 0;
    bool leftAlign = false;
    if (i < n && format[i] == ',') {
      ++i;
      skipSpaces();
      if (i < n && format[i] == '-') {
        leftAlign = true;
        ++i;
      }
      if (!readNumber(alignment)) return fail(kBadFormat);
      skipSpaces();
    }
    std::string_view spec;
    if (i < n && format[i] == ':') {
      const std::size_t start = ++i;
      while (i < n && format[i] != '}' && format[i] != '{') ++i;
      // The specifier ends at the first brace of either kind. An opening brace then fails the
      // check below, so braces cannot be escaped inside a specifier.
      spec = format.substr(start, i - start);
    }
    if (i >= n || format[i] != '}') return fail(kBadFormat);
    ++i;
    // Checked only once the whole item is parsed, so a malformed item reports the format error
    // even if its index is also out of range.
    if (static_cast<std::size_t>(index) >= args.size()) return fail(kBadIndex);
    std::string value;
    std::string error;
    if (!args[static_cast<std::size_t>(index)].AppendTo(value, spec, error)) return fail(error);
    const std::size_t length = CodePoints(value);
    // The alignment is a minimum width: a longer value is kept whole and gets no padding. The
    // comparison comes first because the unsigned subtraction would wrap around.
    const std::size_t pad = static_cast<std::size_t>(alignment) > length ? alignment - length : 0;
    if (!leftAlign) out.append(pad, ' ');
    out += value;
    if (leftAlign) out.append(pad, ' ');
  }
  return result;
}

}  // namespace Halvorn
