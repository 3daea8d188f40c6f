/*
 * Writes floating-point numbers as their shortest round-trip text. std::to_chars supplies the
 * digits and exponent in scientific form, and Format lays them out again as plain decimal or E
 * notation. The two overloads differ in type and in the exponent at which E notation begins.
 */
#include "framework/core/text/NumberFormat.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace Halvorn {

namespace {

template <typename T>
std::string Format(T value, int precision) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";

  // The shortest round-trip digits, as d.ddde±x.
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  const std::string_view scientific(buffer, static_cast<std::size_t>(result.ptr - buffer));
  const std::size_t e = scientific.find('e');
  const bool negative = scientific.front() == '-';
  std::string digits;
  // Collects the digits without sign or point, so 12.5, written as "1.25e+01", gives "125" with
  // exponent 1.
  for (char c : scientific.substr(negative ? 1 : 0, e - (negative ? 1 : 0))) {
    if (c != '.') digits += c;
  }
  int exponent = 0;
  std::string_view exponentText = scientific.substr(e + 1);
  if (exponentText.front() == '+') exponentText.remove_prefix(1);
  std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);

  std::string out = negative ? "-" : "";
  // With precision 15, 1e14 is written out in full and 1e15 becomes "1E+15"; 0.0001 stays plain
  // and 0.00001 becomes "1E-05".
  if (exponent < -4 || exponent >= precision) {
    out += digits.front();
    if (digits.size() > 1) out += "." + digits.substr(1);
    out += exponent < 0 ? "E-" : "E+";
    const int magnitude = std::abs(exponent);
    if (magnitude < 10) out += '0';
    out += std::to_string(magnitude);
  } else if (exponent < 0) {
    out += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  } else {
    const auto integerDigits = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= integerDigits) {
      // Zeros fill the places up to the point: digits "12" with exponent 3 give "1200".
      out += digits + std::string(integerDigits - digits.size(), '0');
    } else {
      out += digits.substr(0, integerDigits) + "." + digits.substr(integerDigits);
    }
  }
  return out;
}

}  // namespace

std::string FormatNumber(double value) { return Format(value, 15); }
std::string FormatNumber(float value) { return Format(value, 7); }

}  // namespace Halvorn
