/*
 * Picks the fields for the object mapping by starting from all registered fields and dropping
 * those whose flags exclude them.
 */
#include "framework/core/json/JsonUtility.h"

namespace Halvorn::Serialization::Json {

std::vector<const Engine::FieldInfo*> JsonUtility::GetSerializableFields(const Engine::TypeInfo& type) {
  using Engine::FieldFlags;
  std::vector<const Engine::FieldInfo*> fields = type.AllFields(Engine::FieldOrder::DerivedFirst);
  std::erase_if(fields, [](const Engine::FieldInfo* field) {
    // Tested first, so DontSerialize wins over Serialize on the same field.
    if (field->Has(FieldFlags::DontSerialize)) return true;
    const bool hidden = field->Has(FieldFlags::NonPublic) || field->Has(FieldFlags::NotSerialized);
    return hidden && !field->Has(FieldFlags::Serialize);
  });
  return fields;
}

}  // namespace Halvorn::Serialization::Json
