/*
 * Answers questions about registered types from their runtime descriptions: which list a class
 * derives from, which kinds can be keys, and how a slot is emptied.
 */
#include "framework/core/json/JsonSerializationTypes.h"

namespace Halvorn::Serialization::Json::detail {

ListView ListBaseOf(void* object, const Engine::TypeInfo& type) {
  if (type.List()) return {type.List(), object};
  // Searches depth first, and the first list found wins. Each upcast adjusts the pointer for that
  // base; a null object still yields the list operations.
  for (const Engine::BaseLink& base : type.Bases()) {
    if (base.isInterface) continue;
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

void SetNull(void* slot, const Engine::TypeInfo& type) {
  using Engine::TypeKind;
  switch (type.Kind()) {
    case TypeKind::Pointer:
      type.Pointer()->Reset(slot);
      break;
    case TypeKind::String:
      static_cast<std::string*>(slot)->clear();
      break;
    case TypeKind::List:
      type.List()->Clear(slot);
      break;
    case TypeKind::Array:
      // The rank stays and each dimension becomes 0, so rank 2 gives {0, 0}.
      type.Array()->Reshape(slot, std::vector<std::size_t>(type.Array()->Rank(), 0));
      break;
    case TypeKind::Dictionary:
      type.Dictionary()->Clear(slot);
      break;
    default:
      break;
  }
}

}  // namespace Halvorn::Serialization::Json::detail
