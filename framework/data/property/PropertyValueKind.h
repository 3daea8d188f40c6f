#pragma once
// The value types a stored property may have, each with a stable tag in the stored forms: bool,
// 32-bit int, float, string, date-time, nullable date-time and registered enumerations (kept as
// their integer, with the enumeration's registered type name). A kind creates the live
// SmartProperty<T> for its type and copies values between it and a CapturedValue, the plain
// snapshot that serialization works on away from the live objects.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>

#include "engine/core/TypeRegistry.h"
#include "engine/time/DateTime.h"
#include "framework/core/SmartProperty.h"

namespace Engine {
// The text a date-time property shows in messages.
inline std::string ToString(const DateTime& value) { return value.ToSortableString(); }
}  // namespace Engine

namespace Halvorn::Data {

// Stored in the binary form: never renumber, only add.
enum class ValueTag : std::uint8_t {
  None = 0,  // no property object
  Bool = 1,
  Int = 2,
  Float = 3,
  String = 4,
  DateTime = 5,
  NullableDateTime = 6,
  Enum = 7,
};

class PropertyValueKind;

// A property value taken out of its live object. `integer` holds bools, ints, enums and the
// binary form of date-times; `number` floats; `text` strings; `hasValue` is false for a null
// nullable date-time.
struct CapturedValue {
  const PropertyValueKind* kind = nullptr;  // null: no property object
  std::int64_t integer = 0;
  float number = 0.0f;
  std::string text;
  bool hasValue = true;
};

class PropertyValueKind {
 public:
  virtual ~PropertyValueKind() = default;
  virtual ValueTag Tag() const = 0;
  // The value type T and the live property type SmartProperty<T>, both registered by name.
  virtual const Engine::TypeInfo& ValueType() const = 0;
  virtual const Engine::TypeInfo& PropertyType() const = 0;
  virtual std::shared_ptr<ISmartProperty> Create() const = 0;
  virtual void Capture(const ISmartProperty& property, CapturedValue& out) const = 0;
  // A new property holding the captured value.
  virtual std::shared_ptr<ISmartProperty> Restore(const CapturedValue& value) const = 0;
};

namespace detail {

template <class T>
constexpr ValueTag TagOf() {
  if constexpr (std::is_same_v<T, bool>)
    return ValueTag::Bool;
  else if constexpr (std::is_same_v<T, std::int32_t>)
    return ValueTag::Int;
  else if constexpr (std::is_same_v<T, float>)
    return ValueTag::Float;
  else if constexpr (std::is_same_v<T, std::string>)
    return ValueTag::String;
  else if constexpr (std::is_same_v<T, Engine::DateTime>)
    return ValueTag::DateTime;
  else if constexpr (std::is_same_v<T, std::optional<Engine::DateTime>>)
    return ValueTag::NullableDateTime;
  else if constexpr (std::is_enum_v<T>)
    return ValueTag::Enum;
  else
    static_assert(sizeof(T) == 0, "Stored properties hold bool, int, float, std::string, date-times or enums.");
}

template <class T>
class ValueKind final : public PropertyValueKind {
 public:
  ValueTag Tag() const override { return TagOf<T>(); }
  const Engine::TypeInfo& ValueType() const override { return Engine::Types::Of<T>(); }
  const Engine::TypeInfo& PropertyType() const override { return Engine::Types::Of<SmartProperty<T>>(); }
  std::shared_ptr<ISmartProperty> Create() const override { return std::make_shared<SmartProperty<T>>(); }

  void Capture(const ISmartProperty& property, CapturedValue& out) const override {
    const T& value = static_cast<const SmartProperty<T>&>(property).Value();
    out.kind = this;
    if constexpr (std::is_same_v<T, float>)
      out.number = value;
    else if constexpr (std::is_same_v<T, std::string>)
      out.text = value;
    else if constexpr (std::is_same_v<T, Engine::DateTime>)
      out.integer = value.ToBinary();
    else if constexpr (std::is_same_v<T, std::optional<Engine::DateTime>>) {
      out.hasValue = value.has_value();
      out.integer = value ? value->ToBinary() : 0;
    } else
      out.integer = static_cast<std::int64_t>(value);
  }

  std::shared_ptr<ISmartProperty> Restore(const CapturedValue& value) const override {
    return std::make_shared<SmartProperty<T>>(Value(value));
  }

 private:
  static T Value(const CapturedValue& value) {
    if constexpr (std::is_same_v<T, float>)
      return value.number;
    else if constexpr (std::is_same_v<T, std::string>)
      return value.text;
    else if constexpr (std::is_same_v<T, Engine::DateTime>)
      return Engine::DateTime::FromBinary(value.integer);
    else if constexpr (std::is_same_v<T, std::optional<Engine::DateTime>>) {
      return value.hasValue ? std::optional(Engine::DateTime::FromBinary(value.integer)) : std::nullopt;
    } else if constexpr (std::is_same_v<T, bool>)
      return value.integer != 0;
    else
      return static_cast<T>(value.integer);
  }
};

void AddValueKind(std::type_index propertyType, std::unique_ptr<PropertyValueKind> kind);

}  // namespace detail

class PropertyValueKinds {
 public:
  // The built-in kinds and their registry names; called by RegisterDataTypes.
  static void RegisterBuiltins();

  // Makes properties of a registered enumeration storable (its owner calls this once at start).
  template <class E>
  static void RegisterEnum() {
    static_assert(std::is_enum_v<E>);
    RegisterPropertyType<E>();
    detail::AddValueKind(typeid(SmartProperty<E>), std::make_unique<detail::ValueKind<E>>());
  }

  // The kind of a live property; null for a type no kind stores.
  static const PropertyValueKind* Of(const ISmartProperty& property);
  // The kind of a value type or live property type known to the registry; null when none.
  static const PropertyValueKind* ForType(const Engine::TypeInfo& type);
  static const PropertyValueKind* ForTag(ValueTag tag);

  // Registers SmartProperty<T> under its generic name, with its value as the mapped field
  // "storedValue", so that stored texts can name it and the object mapping can write and read it.
  template <class T>
  static void RegisterPropertyType() {
    Engine::Types::Register<SmartProperty<T>>("Halvorn.SmartProperty`1")
        .template Implements<ISmartProperty>()
        .template GenericArguments<T>()
        .Property("storedValue", &SmartProperty<T>::Value, &SmartProperty<T>::SetValue);
  }
};

}  // namespace Halvorn::Data
