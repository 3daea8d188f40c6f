#pragma once
// What the registry knows about one C++ type: its names, kind, ancestors, field table, callable
// methods, attributes and the type-erased operations that serialization and loaders need.
// A TypeInfo lives as long as the program; its registration is written once, at start-up.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/ContainerOps.h"
#include "engine/core/FieldInfo.h"
#include "engine/core/MethodInfo.h"

namespace Engine {

enum class TypeKind {
  Bool,
  Char,
  Int8,
  UInt8,
  Int16,
  UInt16,
  Int32,
  UInt32,
  Int64,
  UInt64,
  Float,
  Double,
  String,
  Enum,
  Value,  // a user value type with a text form (dates and the like)
  List,
  Array,  // MultiArray: fixed-size, one or more dimensions
  Dictionary,
  Pointer,  // std::shared_ptr to a (usually polymorphic) object
  Class,
  Interface,
};

enum class FieldOrder { BaseFirst, DerivedFirst };

using UpcastFunction = void* (*)(void*);

struct BaseLink {
  const TypeInfo* type;
  UpcastFunction upcast;  // derived object -> base subobject, adjusting for multiple inheritance
  bool isInterface;
};

struct EnumValue {
  std::string name;
  std::int64_t value;
};

struct EnumTable {
  std::vector<EnumValue> values;
  bool flags = false;

  const EnumValue* FindName(std::string_view name) const;
  const EnumValue* FindValue(std::int64_t value) const;
  // A defined name; for flag enums the names of the set values joined by ", "; else the decimal.
  std::string ToText(std::int64_t value) const;
  // A defined name, a decimal number, or for flag enums names joined by commas.
  std::optional<std::int64_t> FromText(std::string_view text) const;
};

namespace detail {

struct TextConversion {
  std::function<std::string(const void*)> toText;
  std::function<bool(void*, std::string_view)> fromText;
  explicit operator bool() const { return toText && fromText; }
};

struct EnumAccess {
  std::int64_t (*get)(const void*) = nullptr;
  void (*set)(void*, std::int64_t) = nullptr;
};

// What follows from the C++ type itself.
struct TypeCore {
  std::type_index cppType = typeid(void);
  TypeKind kind = TypeKind::Class;
  bool abstract = false;
  bool builtin = false;
  std::string fullName;  // built-in scalars only
  std::string module;
  std::string genericDefinition;  // built-in containers, e.g. "System.Collections.Generic.List`1"
  std::vector<const TypeInfo*> genericArguments;
  std::function<std::shared_ptr<void>()> factory;
  void (*copy)(void* destination, const void* source) = nullptr;
  TextConversion text;
  EnumAccess enumAccess;
  std::shared_ptr<const ListOps> list;
  std::shared_ptr<const ArrayOps> array;
  std::shared_ptr<const DictionaryOps> dictionary;
  std::shared_ptr<const PointerOps> pointer;
};

struct AttributeEntry {
  std::type_index type;
  std::shared_ptr<const void> value;
};

// What a registration adds.
struct TypeRegistration {
  std::string fullName;
  std::string module;
  std::vector<std::string> formerNames;
  bool isInterface = false;
  bool markedAbstract = false;
  bool noFactory = false;
  std::function<std::shared_ptr<void>()> factory;
  TextConversion text;
  std::vector<const TypeInfo*> genericArguments;
  std::vector<BaseLink> bases;
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;
  std::vector<AttributeEntry> attributes;
  std::optional<EnumTable> enumTable;
};

}  // namespace detail

class TypeInfo {
 public:
  explicit TypeInfo(detail::TypeCore core) : core_(std::move(core)) {}
  TypeInfo(const TypeInfo&) = delete;
  TypeInfo& operator=(const TypeInfo&) = delete;

  // Dotted full name; generic types carry their arguments ("List`1[[System.Int32, System]]").
  // Empty for a type that is known only as a C++ type (never registered).
  std::string FullName() const;
  std::string Module() const;
  // "FullName, Module", or the full name alone when there is no module.
  std::string QualifiedName() const;
  // The name to report in messages: the full name, else the C++ type name.
  std::string DisplayName() const;
  const std::vector<std::string>& FormerNames() const { return reg_.formerNames; }
  std::type_index CppType() const { return core_.cppType; }
  TypeKind Kind() const;
  bool IsRegistered() const { return registered_ || core_.builtin; }
  bool IsBuiltin() const { return core_.builtin; }
  bool IsAbstract() const { return core_.abstract || reg_.markedAbstract || reg_.isInterface; }
  bool IsInterface() const { return reg_.isInterface; }
  bool IsEnum() const { return core_.kind == TypeKind::Enum; }
  bool IsNumber() const;
  bool IsScalar() const;  // has a text form and no structure: bool, char, numbers, string, enum, value
  const std::vector<const TypeInfo*>& GenericArguments() const;

  // Direct bases and interfaces in registration order.
  const std::vector<BaseLink>& Bases() const { return reg_.bases; }
  // This type itself, or any registered ancestor or interface.
  bool IsAssignableTo(const TypeInfo& target) const;
  // `object` (of this type) seen as `target`; null when not assignable or `object` is null.
  void* Upcast(void* object, const TypeInfo& target) const;

  // Whether CreateInstance can succeed (concrete with a factory).
  bool CanCreate() const;
  // A new instance of this type (pointer to the object of this exact type); null, with the reason
  // reported, when abstract, without factory, or when the factory throws.
  std::shared_ptr<void> CreateInstance() const;
  // Copy-assigns; false when the type cannot be copied.
  bool Copy(void* destination, const void* source) const;

  // Fields declared by this type, in declaration order.
  const std::vector<FieldInfo>& Fields() const { return reg_.fields; }
  // Own and inherited fields; each ancestor contributes once.
  std::vector<const FieldInfo*> AllFields(FieldOrder order) const;
  // Own or inherited field by name, failing that by alias (most derived first). Null when none.
  const FieldInfo* FindField(std::string_view key) const;

  const std::vector<MethodInfo>& Methods() const { return reg_.methods; }
  // Own or inherited callable method by name; null when none.
  const MethodInfo* FindMethod(std::string_view name) const;
  // Finds the method, adjusts `object` (of this type) to its declaring type and calls it. False,
  // with an error naming the type and method, when there is no such method or the call fails.
  bool InvokeMethod(void* object, std::string_view name, const MethodArgument& argument = {}) const;

  // Type-level metadata attached at registration (own, not inherited).
  template <class A>
  const A* GetAttribute() const {
    for (const auto& entry : reg_.attributes)
      if (entry.type == typeid(A)) return static_cast<const A*>(entry.value.get());
    return nullptr;
  }
  template <class A>
  std::vector<const A*> GetAttributes() const {
    std::vector<const A*> result;
    for (const auto& entry : reg_.attributes)
      if (entry.type == typeid(A)) result.push_back(static_cast<const A*>(entry.value.get()));
    return result;
  }
  template <class A>
  bool HasAttribute() const {
    return GetAttribute<A>() != nullptr;
  }

  // Enumerations: the value table (empty until registered) and integer access.
  const EnumTable& EnumValues() const;
  std::int64_t GetEnumInteger(const void* value) const;
  void SetEnumInteger(void* value, std::int64_t integer) const;

  // Text form of scalar types (numbers locale-independent, floats shortest round-trip, enums by
  // name). ToText gives "" and FromText false, with an error reported, for types without one.
  bool HasTextForm() const;
  std::string ToText(const void* value) const;
  // Surrounding white space is ignored except for char and string.
  bool FromText(void* value, std::string_view text) const;

  const ListOps* List() const { return core_.list.get(); }
  const ArrayOps* Array() const { return core_.array.get(); }
  const DictionaryOps* Dictionary() const { return core_.dictionary.get(); }
  const PointerOps* Pointer() const { return core_.pointer.get(); }

 private:
  friend class Types;

  void CollectFields(FieldOrder order, std::vector<const TypeInfo*>& visited, std::vector<const FieldInfo*>& out) const;
  const MethodInfo* FindMethodIn(std::string_view name, void*& object) const;

  detail::TypeCore core_;
  detail::TypeRegistration reg_;
  bool registered_ = false;
};

}  // namespace Engine
