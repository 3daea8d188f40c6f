/*
 * Finds the one PropertyValueKind that handles a C++ type or a stored tag. Registration puts kinds
 * into a process-wide table that owns them by live property type and points to them by value type
 * and, for built-ins, by tag. Lookups by type take the table's mutex, while lookups by tag read
 * atomics without it. Kinds are never removed, so a returned pointer stays valid for the rest of
 * the process. RegisterBuiltins has to run before the built-in types can be found.
 */
#include "framework/data/property/PropertyValueKind.h"

#include <atomic>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace Halvorn::Data {
namespace {

struct KindTable {
  std::mutex mutex;
  std::unordered_map<std::type_index, std::unique_ptr<PropertyValueKind>> byPropertyType;
  std::unordered_map<std::type_index, const PropertyValueKind*> byValueType;
  // Built-in kinds by tag, written once at registration; read without the lock.
  std::atomic<const PropertyValueKind*> byTag[8] = {};
};

KindTable& Table() {
  static KindTable* table = new KindTable;  // outlives every static that holds a kind
  return *table;
}

template <class T>
void AddBuiltin() {
  PropertyValueKinds::RegisterPropertyType<T>();
  detail::AddValueKind(typeid(SmartProperty<T>), std::make_unique<detail::ValueKind<T>>());
}

}  // namespace

void detail::AddValueKind(std::type_index propertyType, std::unique_ptr<PropertyValueKind> kind) {
  KindTable& table = Table();
  std::lock_guard lock(table.mutex);
  // The first kind of a type stays. Replacing it would destroy an object that the other two
  // indexes and earlier callers still point to.
  if (table.byPropertyType.count(propertyType)) return;
  table.byValueType[kind->ValueType().CppType()] = kind.get();
  const auto tag = static_cast<std::size_t>(kind->Tag());
  // Enumerations share tag 7, so one slot could not tell them apart; they are found by type
  // instead.
  if (kind->Tag() != ValueTag::Enum && tag < std::size(table.byTag)) table.byTag[tag].store(kind.get());
  table.byPropertyType.emplace(propertyType, std::move(kind));
}

void PropertyValueKinds::RegisterBuiltins() {
  if (!Engine::Types::Of<ISmartProperty>().IsRegistered())
    Engine::Types::RegisterInterface<ISmartProperty>("Halvorn.ISmartProperty");
  if (!Engine::Types::Of<Engine::DateTime>().IsRegistered())
    Engine::Types::Register<Engine::DateTime>("System.DateTime").Module("System");
  if (!Engine::Types::Of<std::optional<Engine::DateTime>>().IsRegistered())
    Engine::Types::Register<std::optional<Engine::DateTime>>("System.Nullable`1")
        .Module("System")
        .GenericArguments<Engine::DateTime>()
        .TextForm(
            [](const std::optional<Engine::DateTime>& value) {
              return value ? value->ToSortableString() : std::string("null");
            },
            [](std::optional<Engine::DateTime>& value, std::string_view text) {
              if (text == "null" || text.empty()) {
                value.reset();
                return true;
              }
              // Text that does not parse returns false and leaves the value as it was.
              auto parsed = Engine::DateTime::ParseSortable(text);
              if (parsed) value = *parsed;
              return parsed.has_value();
            });
  AddBuiltin<bool>();
  AddBuiltin<std::int32_t>();
  AddBuiltin<float>();
  AddBuiltin<std::string>();
  AddBuiltin<Engine::DateTime>();
  AddBuiltin<std::optional<Engine::DateTime>>();
}

const PropertyValueKind* PropertyValueKinds::Of(const ISmartProperty& property) {
  KindTable& table = Table();
  std::lock_guard lock(table.mutex);
  // typeid sees the object's dynamic type, so the match is on the exact SmartProperty<T>, not on
  // the interface.
  auto it = table.byPropertyType.find(typeid(property));
  return it == table.byPropertyType.end() ? nullptr : it->second.get();
}

const PropertyValueKind* PropertyValueKinds::ForType(const Engine::TypeInfo& type) {
  KindTable& table = Table();
  std::lock_guard lock(table.mutex);
  if (auto it = table.byPropertyType.find(type.CppType()); it != table.byPropertyType.end()) return it->second.get();
  auto it = table.byValueType.find(type.CppType());
  return it == table.byValueType.end() ? nullptr : it->second;
}

const PropertyValueKind* PropertyValueKinds::ForTag(ValueTag tag) {
  const auto index = static_cast<std::size_t>(tag);
  // A tag of 8 or more would index past the table, so it yields null.
  if (tag == ValueTag::None || tag == ValueTag::Enum || index >= std::size(Table().byTag)) return nullptr;
  return Table().byTag[index].load();
}

}  // namespace Halvorn::Data
