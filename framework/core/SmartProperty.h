#pragma once
// An observable value: assigning a value that differs from the stored one calls the ValueChange()
// hook, then raises ValueChanged(new), ValueChangedFrom(new, previous) and the untyped
// ISmartProperty::ValueChanged(property), in that order. Assigning an equal value raises nothing.
// Main thread only.

#include <any>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/core/Event.h"
#include "framework/core/text/NumberFormat.h"

namespace Halvorn {

// The untyped view of a smart property. Its ValueChanged event carries the property itself; the
// typed SmartProperty<T> hides it behind its own typed ValueChanged, so callers reach this one only
// through an ISmartProperty reference.
class ISmartProperty : public Engine::EventSource<ISmartProperty> {
 public:
  virtual ~ISmartProperty() = default;

  // The value boxed; an empty optional reads as an empty std::any.
  virtual std::any BoxedValue() const = 0;
  // Throws std::bad_any_cast when the box does not hold the property's type; an empty box stands
  // for null and is accepted only where the type has a null (optional values).
  virtual void SetBoxedValue(const std::any& value) = 0;
  virtual std::string ToString() const = 0;

  Engine::Event<ISmartProperty, ISmartProperty&> ValueChanged;
};

namespace detail {

template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};

// The type's default equality, with NaN equal to NaN so that storing NaN twice is no change.
template <typename T>
bool SmartPropertyEquals(const T& a, const T& b) {
  if constexpr (std::is_floating_point_v<T>) {
    return a == b || (std::isnan(a) && std::isnan(b));
  } else if constexpr (IsOptional<T>::value) {
    if (a.has_value() != b.has_value()) return false;
    return !a.has_value() || SmartPropertyEquals(*a, *b);
  } else {
    return a == b;
  }
}

template <typename T>
std::string SmartPropertyText(const T& value) {
  if constexpr (IsOptional<T>::value) {
    return value.has_value() ? SmartPropertyText(*value) : std::string("null");
  } else if constexpr (std::is_same_v<T, bool>) {
    return value ? "True" : "False";
  } else if constexpr (std::is_floating_point_v<T>) {
    return FormatNumber(value);
  } else if constexpr (std::is_arithmetic_v<T>) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
  } else if constexpr (std::is_enum_v<T>) {
    return SmartPropertyText(static_cast<std::underlying_type_t<T>>(value));
  } else if constexpr (std::is_convertible_v<const T&, std::string>) {
    return std::string(value);
  } else {
    return ToString(value);  // found by argument-dependent lookup for the value's own type
  }
}

}  // namespace detail

template <typename T>
class SmartProperty : public ISmartProperty {
 public:
  SmartProperty() = default;
  explicit SmartProperty(T value) : storedValue_(std::move(value)) {}
  SmartProperty(const SmartProperty&) = delete;
  SmartProperty& operator=(const SmartProperty&) = delete;

  const T& Value() const { return storedValue_; }
  void SetValue(T value) {
    if (detail::SmartPropertyEquals(storedValue_, value)) return;
    T previous = std::exchange(storedValue_, std::move(value));
    SendUpdateEvent(previous);
  }

  // Framework-internal: stores without raising anything; false (and nothing stored) when equal.
  bool Update(T value) {
    if (detail::SmartPropertyEquals(storedValue_, value)) return false;
    storedValue_ = std::move(value);
    return true;
  }

  // Framework-internal: the change notification of a set, with the given previous value.
  void SendUpdateEvent(const T& previousValue) {
    ValueChange();
    ValueChanged.Raise(storedValue_);
    ValueChangedFrom.Raise(storedValue_, previousValue);
    Raise(ISmartProperty::ValueChanged, static_cast<ISmartProperty&>(*this));
  }

  operator const T&() const { return storedValue_; }  // NOLINT: implicit like the value itself

  // The value of a property that may be missing: the type's default when it is.
  static T ValueOrDefault(const SmartProperty* property) { return property ? property->storedValue_ : T{}; }

  std::any BoxedValue() const override {
    if constexpr (detail::IsOptional<T>::value) {
      return storedValue_.has_value() ? std::any(*storedValue_) : std::any();
    } else {
      return std::any(storedValue_);
    }
  }

  void SetBoxedValue(const std::any& value) override {
    if constexpr (detail::IsOptional<T>::value) {
      if (!value.has_value()) {
        SetValue(T{});
        return;
      }
      SetValue(T(std::any_cast<const typename T::value_type&>(value)));
    } else {
      SetValue(std::any_cast<const T&>(value));
    }
  }

  std::string ToString() const override { return detail::SmartPropertyText(storedValue_); }

  Engine::Event<SmartProperty, const T&> ValueChanged;
  Engine::Event<SmartProperty, const T&, const T&> ValueChangedFrom;

 protected:
  // Called first on every change, before any event.
  virtual void ValueChange() {}

  T storedValue_{};
};

}  // namespace Halvorn
