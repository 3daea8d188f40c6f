/*
 * Finds the list operations a type has itself or inherits from a class base, and decides which
 * types may be keys.
 */
#include "framework/core/JsonSerializationTypes.h"

namespace Halvorn::Serialization::Json::detail {

ListView ListBaseOf(void* object, const Engine::TypeInfo& type) {
  if (type.List()) return {type.List(), object};
  for (const Engine::BaseLink& base : type.Bases()) {
    if (base.isInterface) continue;
    // Each level upcasts the pointer, so the returned address fits the base owning the operations;
    // null stays null.
    ListView view = ListBaseOf(object ? base.upcast(object) : nullptr, *base.type);
    if (view.ops) return view;
  }
  return {};
}

bool IsValidKeyType(const Engine::TypeInfo& type) {
  using Engine::TypeKind;
  const TypeKind kind = type.Kind();
  return type.IsNumber() || kind == TypeKind::String || kind == TypeKind::Enum || kind == TypeKind::Bool ||
         kind == TypeKind::Char;
}

}  // namespace Halvorn::Serialization::Json::detail
