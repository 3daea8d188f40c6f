/*
 * Answers questions about one C++ type from two layers: core_, fixed when the TypeInfo is built,
 * and reg_, filled in later by a registration. For names, generic arguments, factories and text
 * conversions reg_ goes first and core_ is the fallback. Searches for fields, methods and base
 * subobjects recurse through the registered bases, depth first and in registration order. Values
 * travel as untyped pointers, so callers must pass an object of exactly the described type.
 * Generic names are composed on demand, so they follow a later registration of their arguments.
 */
#include "engine/core/TypeInfo.h"

#include <algorithm>
#include <exception>

#include "engine/core/Diagnostics.h"
#include "engine/core/TypeText.h"

namespace Engine {

// The comparison is exact, including case, and the first match in table order wins. The result
// points into `values`, so changing that vector may invalidate it.
const EnumValue* EnumTable::FindName(std::string_view name) const {
  for (const auto& v : values)
    if (v.name == name) return &v;
  return nullptr;
}

// Several names may share a value; the earliest in the table is the one ToText prints.
const EnumValue* EnumTable::FindValue(std::int64_t value) const {
  for (const auto& v : values)
    if (v.value == value) return &v;
  return nullptr;
}

std::string EnumTable::ToText(std::int64_t value) const {
  if (const EnumValue* exact = FindValue(value)) return exact->name;
  if (flags && value != 0) {
    std::int64_t remaining = value;
    std::string text;
    for (const auto& v : values) {
      // Zero is skipped because its bits are contained in any value, so its name would join each
      // combination. An entry must fit entirely into the bits still unclaimed: with A=1, B=2, AB=3
      // and C=4, the value 7 gives "A, B, C", as AB no longer fits once A is taken out.
      if (v.value == 0 || (remaining & v.value) != v.value) continue;
      if (!text.empty()) text += ", ";
      text += v.name;
      remaining &= ~v.value;
    }
    // Leftover bits mean the names do not describe the value exactly, so the partial text is
    // dropped: with A=1 and B=2, the value 9 leaves 8 and comes out as "9".
    if (remaining == 0) return text;
  }
  return TypeText::Format(static_cast<long long>(value));
}

std::optional<std::int64_t> EnumTable::FromText(std::string_view text) const {
  text = TypeText::Trim(text);
  long long number = 0;
  // A number need not be in the table, so the decimal fallback of ToText can be read back.
  if (TypeText::Parse(text, number)) return number;
  if (const EnumValue* named = FindName(text)) return named->value;
  if (!flags || text.find(',') == std::string_view::npos) return std::nullopt;
  std::int64_t combined = 0;
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    const EnumValue* part = FindName(TypeText::Trim(text.substr(0, comma)));
    // One unknown part rejects the whole text, as does the empty part in "A,,B". Numbers are not
    // looked up here, only names.
    if (!part) return std::nullopt;
    combined |= part->value;
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
  }
  return combined;
}

const std::vector<const TypeInfo*>& TypeInfo::GenericArguments() const {
  // A registration that gives no arguments falls back to those of the C++ type.
  return registered_ && !reg_.genericArguments.empty() ? reg_.genericArguments : core_.genericArguments;
}

std::string TypeInfo::FullName() const {
  // A pointer type goes by the name of its pointee, so the two cannot be told apart by FullName.
  if (core_.pointer) return core_.pointer->Pointee().FullName();
  std::string name = registered_               ? reg_.fullName
                     : !core_.fullName.empty() ? core_.fullName
                     : core_.builtin           ? core_.genericDefinition
                                               : std::string();
  // Each argument gets its own brackets because its qualified name may contain a comma: definition
  // D with argument A from module M and argument B without a module gives "D[[A, M],[B]]".
  const auto& arguments = GenericArguments();
  if (name.empty() || arguments.empty()) return name;
  name += '[';
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string argument = arguments[i]->QualifiedName();
    if (argument.empty()) return {};  // an unnamed argument leaves the whole type unnamed
    name += i ? ",[" : "[";
    name += argument;
    name += ']';
  }
  name += ']';
  return name;
}

std::string TypeInfo::Module() const {
  if (core_.pointer) return core_.pointer->Pointee().Module();
  return registered_ ? reg_.module : core_.module;
}

std::string TypeInfo::QualifiedName() const {
  std::string name = FullName();
  if (name.empty()) return name;
  std::string module = Module();
  return module.empty() ? name : name + ", " + module;
}

std::string TypeInfo::DisplayName() const {
  std::string name = FullName();
  return name.empty() ? std::string("<unregistered ") + core_.cppType.name() + ">" : name;
}

// A registration can override the C++ kind. The interface flag wins over everything, and a class
// given a text conversion becomes a value, which also makes it scalar for IsScalar.
TypeKind TypeInfo::Kind() const {
  if (reg_.isInterface) return TypeKind::Interface;
  if (core_.kind == TypeKind::Class && reg_.text) return TypeKind::Value;
  return core_.kind;
}

// Reads the C++ kind directly, so the overrides in Kind play no part. Bool, char and enums do not
// count as numbers.
bool TypeInfo::IsNumber() const {
  switch (core_.kind) {
    case TypeKind::Int8:
    case TypeKind::UInt8:
    case TypeKind::Int16:
    case TypeKind::UInt16:
    case TypeKind::Int32:
    case TypeKind::UInt32:
    case TypeKind::Int64:
    case TypeKind::UInt64:
    case TypeKind::Float:
    case TypeKind::Double:
      return true;
    default:
      return false;
  }
}

bool TypeInfo::IsScalar() const {
  const TypeKind kind = Kind();
  return kind != TypeKind::List && kind != TypeKind::Array && kind != TypeKind::Dictionary &&
         kind != TypeKind::Pointer && kind != TypeKind::Class && kind != TypeKind::Interface;
}

bool TypeInfo::IsAssignableTo(const TypeInfo& target) const {
  if (this == &target) return true;
  return std::any_of(reg_.bases.begin(), reg_.bases.end(),
                     [&](const BaseLink& base) { return base.type->IsAssignableTo(target); });
}

void* TypeInfo::Upcast(void* object, const TypeInfo& target) const {
  if (!object) return nullptr;
  if (this == &target) return object;
  // Each step applies one link's pointer adjustment and leaves the rest to the base type. When
  // several paths lead to `target`, the first in registration order decides which subobject is
  // returned.
  for (const auto& base : reg_.bases)
    if (base.type->IsAssignableTo(target)) return base.type->Upcast(base.upcast(object), target);
  return nullptr;
}

bool TypeInfo::CanCreate() const {
  // noFactory also rules out the factory in core_, not just a registered one.
  if (IsAbstract() || (registered_ && reg_.noFactory)) return false;
  return static_cast<bool>(reg_.factory ? reg_.factory : core_.factory);
}

std::shared_ptr<void> TypeInfo::CreateInstance() const {
  if (IsAbstract()) {
    Diagnostics::Error("Type '" + DisplayName() + "' is abstract and cannot be created");
    return nullptr;
  }
  if (!CanCreate()) {
    Diagnostics::Error("Type '" + DisplayName() + "' has no factory");
    return nullptr;
  }
  try {
    // An exception from the factory is reported below and turned into null, so callers need only
    // check the result.
    return reg_.factory ? reg_.factory() : core_.factory();
  } catch (...) {
    Diagnostics::ReportCurrentException("factory of '" + DisplayName() + "'");
    return nullptr;
  }
}

bool TypeInfo::Copy(void* destination, const void* source) const {
  if (!core_.copy) return false;
  core_.copy(destination, source);
  return true;
}

void TypeInfo::CollectFields(FieldOrder order, std::vector<const TypeInfo*>& visited,
                             std::vector<const FieldInfo*>& out) const {
  // A base reached twice contributes at its first visit only. If D derives from B and C, which
  // both derive from A, BaseFirst yields the fields of A, B, C, D and DerivedFirst those of D, B,
  // A, C.
  if (std::find(visited.begin(), visited.end(), this) != visited.end()) return;
  visited.push_back(this);
  auto addOwn = [&] {
    for (const auto& field : reg_.fields) out.push_back(&field);
  };
  if (order == FieldOrder::DerivedFirst) addOwn();
  for (const auto& base : reg_.bases) base.type->CollectFields(order, visited, out);
  if (order == FieldOrder::BaseFirst) addOwn();
}

std::vector<const FieldInfo*> TypeInfo::AllFields(FieldOrder order) const {
  std::vector<const TypeInfo*> visited;
  std::vector<const FieldInfo*> fields;
  CollectFields(order, visited, fields);
  return fields;
}

const FieldInfo* TypeInfo::FindField(std::string_view key) const {
  const auto fields = AllFields(FieldOrder::DerivedFirst);
  for (const FieldInfo* field : fields)
    if (field->Name() == key) return field;
  // Aliases wait for a second pass so that a real name anywhere in the ancestry beats an alias,
  // even one on a more derived type.
  for (const FieldInfo* field : fields)
    if (field->HasAlias(key)) return field;
  return nullptr;
}

// On success `object` is moved on to the subobject of the type that declares the method; on
// failure it is left alone. Null is accepted and stays null, which lets FindMethod search without
// an instance.
const MethodInfo* TypeInfo::FindMethodIn(std::string_view name, void*& object) const {
  for (const auto& method : reg_.methods)
    if (method.Name() == name) return &method;
  for (const auto& base : reg_.bases) {
    void* sub = object ? base.upcast(object) : nullptr;
    if (const MethodInfo* method = base.type->FindMethodIn(name, sub)) {
      object = sub;
      return method;
    }
  }
  return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view name) const {
  void* none = nullptr;
  return FindMethodIn(name, none);
}

bool TypeInfo::InvokeMethod(void* object, std::string_view name, const MethodArgument& argument) const {
  void* owner = object;
  const MethodInfo* method = FindMethodIn(name, owner);
  if (!method) {
    Diagnostics::Error("Type '" + DisplayName() + "' has no callable method '" + std::string(name) + "'");
    return false;
  }
  // Tested after the search, so an unknown method is the error reported even when the object is
  // null too.
  if (!owner) {
    Diagnostics::Error("Method '" + std::string(name) + "' of '" + DisplayName() + "' called without an object");
    return false;
  }
  return method->Invoke(owner, argument);
}

const EnumTable& TypeInfo::EnumValues() const {
  // A shared empty table lets this return a reference for types that have none.
  static const EnumTable empty;
  return reg_.enumTable ? *reg_.enumTable : empty;
}

std::int64_t TypeInfo::GetEnumInteger(const void* value) const {
  return core_.enumAccess.get ? core_.enumAccess.get(value) : 0;
}

void TypeInfo::SetEnumInteger(void* value, std::int64_t integer) const {
  if (core_.enumAccess.set) core_.enumAccess.set(value, integer);
}

bool TypeInfo::HasTextForm() const { return IsEnum() || reg_.text || core_.text; }

std::string TypeInfo::ToText(const void* value) const {
  if (IsEnum()) return EnumValues().ToText(GetEnumInteger(value));
  // A conversion counts only when both directions are set, so a registered one with a single
  // direction falls back to core_.
  const auto& text = reg_.text ? reg_.text : core_.text;
  if (!text) {
    Diagnostics::Error("Type '" + DisplayName() + "' has no text form");
    return {};
  }
  return text.toText(value);
}

bool TypeInfo::FromText(void* value, std::string_view text) const {
  if (IsEnum()) {
    auto integer = EnumValues().FromText(text);
    // Unrecognised text leaves `value` as it was and returns false without a report.
    if (integer) SetEnumInteger(value, *integer);
    return integer.has_value();
  }
  const auto& conversion = reg_.text ? reg_.text : core_.text;
  if (!conversion) {
    Diagnostics::Error("Type '" + DisplayName() + "' has no text form");
    return false;
  }
  return conversion.fromText(value, text);
}

}  // namespace Engine
