/*
 * Walks a cloned component's registered fields by reflection and swaps each reference to an
 * original for its clone. RemapClonedReferences starts from the component's dynamic type;
 * RemapRecord visits the fields, and RemapValue handles handles, bindings, lists and nested
 * records, the two recursing into each other. A reference whose original is absent from the map
 * stays as it was, so the map must be filled before the call.
 */
#include "engine/scene/CloneReferences.h"

#include "engine/core/TypeRegistry.h"
#include "engine/scene/EventBindings.h"
#include "engine/scene/SceneTypes.h"

namespace Engine {

namespace {

Object* Mapped(const CloneMap& clones, Object* original) {
  auto it = clones.find(original);
  return it == clones.end() ? nullptr : it->second;
}

void RemapValue(const TypeInfo& type, void* value, const CloneMap& clones, int depth);

// Each field and each list element adds a level: a list field sits at depth 1, its elements at 2
// and their fields at 3.
void RemapRecord(const TypeInfo& type, void* object, const CloneMap& clones, int depth) {
  for (const FieldInfo* field : type.AllFields(FieldOrder::BaseFirst)) {
    void* address = field->Address(type.Upcast(object, field->DeclaringType()));
    if (address) RemapValue(field->Type(), address, clones, depth + 1);
  }
}

void RemapValue(const TypeInfo& type, void* value, const CloneMap& clones, int depth) {
  if (depth > 32) return;  // registered records do not nest this deep unless they loop
  if (const HandleType* handle = type.GetAttribute<HandleType>()) {
    if (Object* clone = Mapped(clones, handle->get(value))) handle->assign(value, clone);
  } else if (&type == &Types::Of<EventBindings>()) {
    for (EventBinding& binding : static_cast<EventBindings*>(value)->Bindings()) {
      if (Object* clone = Mapped(clones, binding.target.Get())) binding.target = clone;
      if (Object* clone = Mapped(clones, binding.objectArgument.Get())) binding.objectArgument = clone;
    }
  } else if (const ListOps* list = type.List()) {
    for (std::size_t i = 0; i < list->Size(value); ++i)
      RemapValue(list->Element(), list->At(value, i), clones, depth + 1);
  } else if (type.Kind() == TypeKind::Class && type.IsRegistered()) {
    RemapRecord(type, value, clones, depth);
  }
}

}  // namespace

void RemapClonedReferences(Component& clone, const CloneMap& clones) {
  const TypeInfo* type = Types::Find(std::type_index(typeid(clone)));
  // The cast to void* yields the start of the most derived object, which is the address that
  // matches the type found through typeid.
  if (type && type->IsRegistered()) RemapRecord(*type, dynamic_cast<void*>(&clone), clones, 0);
}

}  // namespace Engine
