#pragma once
// How the object mapping and the configuration patcher look at registered types: dates, list
// bases of registered classes, and the interfaces an object may implement.

#include "engine/core/TypeRegistry.h"
#include "engine/time/DateTime.h"

namespace Halvorn::Serialization::Json::detail {

inline bool IsDateTime(const Engine::TypeInfo& type) { return &type == &Engine::Types::Of<Engine::DateTime>(); }

// The object seen as the interface I, when its registered type implements it; else null.
template <class I>
I* As(void* object, const Engine::TypeInfo& type) {
  return static_cast<I*>(type.Upcast(object, Engine::Types::Of<I>()));
}
template <class I>
const I* As(const void* object, const Engine::TypeInfo& type) {
  return As<I>(const_cast<void*>(object), type);
}

// A registered class that derives from a list: the list base and the object seen as it.
struct ListView {
  const Engine::ListOps* ops = nullptr;
  void* list = nullptr;
};
ListView ListBaseOf(void* object, const Engine::TypeInfo& type);

// Dictionary keys: text, enumerations, booleans, characters and numbers.
bool IsValidKeyType(const Engine::TypeInfo& type);

// "null" stored into a slot: pointers, text and containers become empty; value types keep theirs.
void SetNull(void* slot, const Engine::TypeInfo& type);

// Calls `use` with the field's value inside `object` (of `type`). A getter/setter property is
// read into a copy that is set back afterwards; a read-only one is skipped.
template <class F>
void AccessField(void* object, const Engine::TypeInfo& type, const Engine::FieldInfo& field, F&& use) {
  void* owner = type.Upcast(object, field.DeclaringType());
  if (void* address = field.Address(owner)) {
    use(address);
    return;
  }
  if (field.IsReadOnly()) return;
  const std::shared_ptr<void> copy = field.Type().CreateInstance();
  if (!copy || !field.Get(owner, copy.get())) return;
  use(copy.get());
  field.Set(owner, copy.get());
}

}  // namespace Halvorn::Serialization::Json::detail
