#pragma once
// Composite formatting with numbered placeholders: "{index[,alignment][:format]}", "{{" and "}}"
// for literal braces. Numbers are written independent of the machine's locale. A malformed format
// is reported as an error, never thrown.
//
// Supported format strings: integers take D/d[n] (minimum digits), X/x[n] (hexadecimal, negative
// values in two's complement of their own width), N/n[n] (grouped, n decimals, default 2),
// F/f[n] (fixed, default 2) and G/g; floating-point values take F, N, G and R (shortest text that
// reads back the same, in the framework's number form; also the default). Text, characters, booleans and other values
// ignore it.

#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace Halvorn {

namespace detail {
template <typename T>
concept HasMemberToString = requires(const T& v) {
  { v.ToString() } -> std::convertible_to<std::string>;
};
template <typename T>
concept HasFreeToString = requires(const T& v) {
  { ToString(v) } -> std::convertible_to<std::string>;
};
}  // namespace detail

// One argument of a composite format. Holds text and custom objects by reference: it must not
// outlive the value it was made from (it lives for one formatting call).
class FormatArgument {
 public:
  FormatArgument() = default;
  FormatArgument(std::nullptr_t) {}  // NOLINT: implicit, like every argument form
  // Exactly bool: pointers and lambdas must not turn into one.
  template <std::same_as<bool> B>
  FormatArgument(B v) : kind_(Kind::Bool) {  // NOLINT
    value_.u = v ? 1 : 0;
  }
  FormatArgument(char v) : kind_(Kind::Char) { value_.u = static_cast<unsigned char>(v); }  // NOLINT
  template <std::signed_integral T>
  requires(!std::is_same_v<T, char> && !std::is_same_v<T, bool>) FormatArgument(T v)
      : kind_(Kind::Signed), width_(sizeof(T)) {  // NOLINT
    value_.s = v;
  }
  template <std::unsigned_integral T>
  requires(!std::is_same_v<T, char> && !std::is_same_v<T, bool>) FormatArgument(T v)
      : kind_(Kind::Unsigned), width_(sizeof(T)) {  // NOLINT
    value_.u = v;
  }
  FormatArgument(float v) : kind_(Kind::Float) { value_.d = v; }                                  // NOLINT
  FormatArgument(double v) : kind_(Kind::Double) { value_.d = v; }                                // NOLINT
  FormatArgument(std::string_view v) : kind_(Kind::Text) { value_.text = {v.data(), v.size()}; }  // NOLINT
  FormatArgument(const std::string& v) : FormatArgument(std::string_view(v)) {}                   // NOLINT
  FormatArgument(const char* v) : kind_(v ? Kind::Text : Kind::Null) {                            // NOLINT
    if (v) value_.text = {v, std::char_traits<char>::length(v)};
  }
  // Any other value with a ToString(), as a member or found beside its type.
  template <typename T>
  requires(!std::is_arithmetic_v<T> && !std::is_convertible_v<const T&, std::string_view> &&
           (detail::HasMemberToString<T> || detail::HasFreeToString<T>)) FormatArgument(const T& v)
      : kind_(Kind::Custom) {  // NOLINT
    value_.custom = {&v, &CallToString<T>};
  }

  // Appends the value in `format`; false with `error` set when the format does not apply.
  bool AppendTo(std::string& out, std::string_view format, std::string& error) const;

 private:
  enum class Kind : std::uint8_t { Null, Bool, Char, Signed, Unsigned, Float, Double, Text, Custom };

  template <typename T>
  static std::string CallToString(const void* object) {
    const T& v = *static_cast<const T*>(object);
    if constexpr (detail::HasMemberToString<T>) {
      return std::string(v.ToString());
    } else {
      return std::string(ToString(v));
    }
  }

  Kind kind_ = Kind::Null;
  std::uint8_t width_ = 0;  // bytes of the integer type, for two's-complement hexadecimal
  struct TextValue {
    const char* data;
    std::size_t size;
  };
  struct CustomValue {
    const void* object;
    std::string (*toString)(const void*);
  };
  union {
    std::int64_t s;
    std::uint64_t u;
    double d;
    TextValue text;
    CustomValue custom;
  } value_{};
};

template <typename T>
concept FormatArgumentType = std::constructible_from<FormatArgument, const T&>;

struct FormatResult {
  std::string text;
  std::string error;  // empty on success
  bool Ok() const { return error.empty(); }
};

class CompositeFormat {
 public:
  // Fills `format`'s placeholders from `args`. On a malformed format the result carries an error
  // and the text formatted so far.
  static FormatResult Format(std::string_view format, std::span<const FormatArgument> args);
};

}  // namespace Halvorn
