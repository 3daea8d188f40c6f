#pragma once
// The values that cross the native bridge: call arguments (text, bool, integer, floating point, a
// small key-value bundle, a listener or a native object) and call results (none, bool, integer,
// floating point, text or a native object).

#include <concepts>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Engine {

class NativeListener;
class NativeObject;

// A value of a key-value bundle (event parameters, intent extras), one alternative per typed put of
// the platform's bundle: text, bool, 32- and 64-bit integers, single and double precision.
using NativeScalar = std::variant<std::string, bool, std::int32_t, std::int64_t, float, double>;
using NativeBundle = std::map<std::string, NativeScalar, std::less<>>;

class NativeArgument {
 public:
  using Value = std::variant<std::string, bool, std::int64_t, double, NativeBundle, std::shared_ptr<NativeListener>,
                             std::shared_ptr<NativeObject>>;

  NativeArgument(std::string text) : value_(std::move(text)) {}  // NOLINT: implicit on purpose, as the rest
  NativeArgument(std::string_view text) : value_(std::string(text)) {}
  NativeArgument(const char* text) : value_(std::string(text)) {}
  template <std::same_as<bool> T>
  NativeArgument(T flag) : value_(flag) {}
  template <std::integral T>
  requires(!std::same_as<T, bool>) NativeArgument(T number) : value_(static_cast<std::int64_t>(number)) {}
  template <std::floating_point T>
  NativeArgument(T number) : value_(static_cast<double>(number)) {}
  NativeArgument(NativeBundle bundle) : value_(std::move(bundle)) {}
  NativeArgument(std::shared_ptr<NativeListener> listener) : value_(std::move(listener)) {}
  NativeArgument(std::shared_ptr<NativeObject> object) : value_(std::move(object)) {}

  const Value& Get() const { return value_; }
  template <class T>
  const T* If() const {
    return std::get_if<T>(&value_);
  }

 private:
  Value value_;
};

using NativeArguments = std::vector<NativeArgument>;

class NativeResult {
 public:
  using Value = std::variant<std::monostate, bool, std::int64_t, double, std::string, std::shared_ptr<NativeObject>>;

  NativeResult() = default;
  NativeResult(std::string text) : value_(std::move(text)) {}  // NOLINT: implicit on purpose, as the rest
  NativeResult(const char* text) : value_(std::string(text)) {}
  template <std::same_as<bool> T>
  NativeResult(T flag) : value_(flag) {}
  template <std::integral T>
  requires(!std::same_as<T, bool>) NativeResult(T number) : value_(static_cast<std::int64_t>(number)) {}
  template <std::floating_point T>
  NativeResult(T number) : value_(static_cast<double>(number)) {}
  NativeResult(std::shared_ptr<NativeObject> object) : value_(std::move(object)) {}

  bool IsNone() const { return std::holds_alternative<std::monostate>(value_); }
  // The value when the call gave one of that kind, else the neutral value.
  bool AsBool() const { return std::holds_alternative<bool>(value_) && std::get<bool>(value_); }
  std::int64_t AsInteger() const {
    return std::holds_alternative<std::int64_t>(value_) ? std::get<std::int64_t>(value_) : 0;
  }
  // A floating-point result, or an integer one widened; 0 otherwise.
  double AsNumber() const {
    if (std::holds_alternative<double>(value_)) return std::get<double>(value_);
    return static_cast<double>(AsInteger());
  }
  std::string AsText() const {
    return std::holds_alternative<std::string>(value_) ? std::get<std::string>(value_) : std::string();
  }
  std::shared_ptr<NativeObject> AsObject() const {
    return std::holds_alternative<std::shared_ptr<NativeObject>>(value_)
               ? std::get<std::shared_ptr<NativeObject>>(value_)
               : nullptr;
  }
  const Value& Get() const { return value_; }

 private:
  Value value_;
};

}  // namespace Engine
