// Writing a configuration patch into live objects, so that a node handed out stays the same
// object across patches.

#include <algorithm>
#include <charconv>
#include <optional>
#include <vector>

#include "framework/core/config/Config.h"
#include "framework/core/config/ConfigNodeInterfaces.h"
#include "framework/core/json/JsonProperty.h"
#include "framework/core/json/JsonSerializationAttributes.h"
#include "framework/core/json/JsonSerializationTypes.h"
#include "framework/core/logging/Log.h"

namespace Halvorn::Config {

namespace {

using Engine::FieldInfo;
using Engine::TypeInfo;
using Engine::TypeKind;
using Serialization::Json::DeserializationArgs;
using Serialization::Json::JsonDeserializer;
using Serialization::Json::JsonObjectType;
namespace Mapping = Serialization::Json::detail;

bool IsNullText(std::string_view text) {
  return text.size() == 4 && (text[0] | 0x20) == 'n' && (text[1] | 0x20) == 'u' && (text[2] | 0x20) == 'l' &&
         (text[3] | 0x20) == 'l';
}

std::optional<std::size_t> IndexOf(std::string_view key) {
  std::size_t index = 0;
  const auto result = std::from_chars(key.data(), key.data() + key.size(), index);
  if (result.ec != std::errc() || result.ptr != key.data() + key.size()) return std::nullopt;
  return index;
}

// A value of the patch stored into a slot; one that does not convert is logged and the slot kept.
void StoreValue(void* slot, const TypeInfo& type, const PropertyTree::Property& property, std::string_view name) {
  if (IsNullText(property.Value())) {
    Mapping::SetNull(slot, type);
    return;
  }
  JsonDeserializer::ParseAndSetValue(slot, type, property, name);
}

// A subtree of the patch written into a slot: an empty pointer gets a newly mapped object, a held
// object is updated where it is.
void StoreTree(void* slot, const TypeInfo& type, const PropertyTreePtr& patch) {
  if (const Engine::PointerOps* pointer = type.Pointer()) {
    const Engine::ObjectRef held = pointer->Get(slot);
    if (!held.object || &pointer->Pointee() == &Engine::Types::Of<PropertyTree>()) {
      DeserializationArgs args;
      JsonDeserializer::Fill(slot, type, patch, args);
    } else {
      Config::UpdateContents(held.object, *held.type, *patch);
    }
    return;
  }
  if (!type.IsScalar()) Config::UpdateContents(slot, type, *patch);
}

// A bare JSON null removes the key from the tree (an undone patch's counter-patch holds one for
// each key the patch added): the field goes back to what a new object holds, as if the key had
// never been there.
bool IsRemoval(const PropertyTree::Property& property) {
  const auto* json = dynamic_cast<const Serialization::Json::JsonProperty*>(&property);
  return json && json->IsJsonNull();
}

void RestoreConstructorDefault(void* object, const TypeInfo& type, const FieldInfo& field) {
  const std::shared_ptr<void> fresh = type.CanCreate() ? type.CreateInstance() : nullptr;
  if (!fresh) {
    Mapping::AccessField(object, type, field, [&](void* slot) { Mapping::SetNull(slot, field.Type()); });
    return;
  }
  Mapping::AccessField(fresh.get(), type, field, [&](void* from) {
    Mapping::AccessField(object, type, field, [&](void* to) { field.Type().Copy(to, from); });
  });
}

const FieldInfo* FindField(const TypeInfo& type, std::string_view key) {
  for (const FieldInfo* field : type.AllFields(Engine::FieldOrder::DerivedFirst))
    if (field->Name() == key) return field;
  Log::ErrorFormat("Could not find field `{0}` for object of type <{1}>", key, type.DisplayName());
  return nullptr;
}

bool UpdateFields(void* object, const TypeInfo& type, const PropertyTree& patch) {
  // A changed concrete type cannot be written into the object that exists.
  if (patch.Properties().Contains(Serialization::Json::EncodedTypeKey)) return false;
  // Lambdas capture named references, not the loop's bindings: clang 14 cannot capture those.
  for (const auto& [key, sub] : patch.PropertyTrees()) {
    const auto& subtree = sub;
    if (const FieldInfo* field = FindField(type, key))
      Mapping::AccessField(object, type, *field, [&](void* slot) { StoreTree(slot, field->Type(), subtree); });
  }
  for (const auto& [key, property] : patch.Properties()) {
    const auto& value = *property;
    const FieldInfo* field = FindField(type, key);
    if (!field) continue;
    if (IsRemoval(value)) {
      RestoreConstructorDefault(object, type, *field);
      continue;
    }
    Mapping::AccessField(object, type, *field,
                         [&](void* slot) { StoreValue(slot, field->Type(), value, field->Name()); });
  }
  return true;
}

// The needed length is one more than the largest index the patch names; entries the patch removes
// need no room.
std::size_t NeededLength(const PropertyTree& patch) {
  std::size_t needed = 0;
  const auto consider = [&](std::string_view key) {
    if (const auto index = IndexOf(key)) needed = std::max(needed, *index + 1);
  };
  for (const auto& entry : patch.Properties())
    if (!IsRemoval(*entry.value)) consider(entry.key);
  for (const auto& entry : patch.PropertyTrees()) consider(entry.key);
  return needed;
}

template <class At>
void UpdateElements(const PropertyTree& patch, const TypeInfo& element, At at) {
  for (const auto& [key, sub] : patch.PropertyTrees()) {
    const auto index = IndexOf(key);
    if (void* slot = index ? at(*index) : nullptr) StoreTree(slot, element, sub);
  }
  for (const auto& [key, property] : patch.Properties()) {
    const auto index = IndexOf(key);
    if (IsRemoval(*property)) continue;
    if (void* slot = index ? at(*index) : nullptr) StoreValue(slot, element, *property, "array[" + key + "]");
  }
}

// The indices whose entries the patch removes, highest first, so that removing one leaves the
// others where they are.
std::vector<std::size_t> RemovedIndices(const PropertyTree& patch) {
  std::vector<std::size_t> indices;
  for (const auto& [key, property] : patch.Properties())
    if (const auto index = IndexOf(key); index && IsRemoval(*property)) indices.push_back(*index);
  std::sort(indices.rbegin(), indices.rend());
  return indices;
}

bool UpdateList(void* list, const Engine::ListOps& ops, const PropertyTree& patch) {
  const std::size_t needed = NeededLength(patch);
  if (needed > ops.Size(list)) ops.Resize(list, needed);
  UpdateElements(patch, ops.Element(), [&](std::size_t i) { return ops.At(list, i); });
  for (const std::size_t index : RemovedIndices(patch)) ops.Erase(list, index);
  return true;
}

bool UpdateArray(void* array, const Engine::ArrayOps& ops, const PropertyTree& patch) {
  if (ops.Rank() != 1) {
    Log::Error("Can't parse target sequential object to IList!");
    return false;
  }
  if (NeededLength(patch) > ops.Size(array)) {
    Log::Error("Dynamic expansion of arrays is not supported through reflection. Array will not be updated!");
    return false;
  }
  UpdateElements(patch, ops.Element(), [&](std::size_t i) { return ops.At(array, i); });
  return true;
}

bool UpdateDictionary(void* dictionary, const TypeInfo& type, const PropertyTree& patch) {
  const Engine::DictionaryOps& ops = *type.Dictionary();
  if (!Mapping::IsValidKeyType(ops.Key())) {
    Log::ErrorFormat(
        "Can't update contents in dictionary of type <{0}>. The key needs to be a string, enum, or a primitive",
        type.DisplayName());
    return false;
  }
  const auto keyOf = [&](const std::string& text) -> std::shared_ptr<void> {
    std::shared_ptr<void> key = ops.Key().CreateInstance();
    if (key && JsonDeserializer::TryParseValueType(ops.Key(), text, key.get(), JsonObjectType::String)) return key;
    Log::ErrorFormat("Can't parse and match type for field: {0} with value '{1}'", "key", text);
    return nullptr;
  };
  for (const auto& [key, sub] : patch.PropertyTrees()) {
    const std::shared_ptr<void> converted = keyOf(key);
    if (!converted) continue;
    if (void* existing = ops.Find(dictionary, converted.get())) {
      StoreTree(existing, ops.Value(), sub);
    } else {
      DeserializationArgs args;
      JsonDeserializer::Fill(ops.Insert(dictionary, converted.get()), ops.Value(), sub, args);
    }
  }
  for (const auto& [key, property] : patch.Properties()) {
    const std::shared_ptr<void> converted = keyOf(key);
    if (!converted) continue;
    if (IsRemoval(*property)) {
      ops.Erase(dictionary, converted.get());
    } else {
      StoreValue(ops.Insert(dictionary, converted.get()), ops.Value(), *property, "value");
    }
  }
  return true;
}

}  // namespace

bool Config::UpdateContents(void* target, const TypeInfo& type, const PropertyTree& patch) {
  if (!target) return false;
  if (const auto* controller = Mapping::As<IExternalUpdateController>(target, type))
    if (!controller->WantsExternalUpdates()) return false;
  bool applied = false;
  switch (type.Kind()) {
    case TypeKind::Pointer: {
      const Engine::ObjectRef held = type.Pointer()->Get(target);
      return held.object && UpdateContents(held.object, *held.type, patch);
    }
    case TypeKind::List:
      applied = UpdateList(target, *type.List(), patch);
      break;
    case TypeKind::Array:
      applied = UpdateArray(target, *type.Array(), patch);
      break;
    case TypeKind::Dictionary:
      applied = UpdateDictionary(target, type, patch);
      break;
    case TypeKind::Class:
    case TypeKind::Interface: {
      const Mapping::ListView list = Mapping::ListBaseOf(target, type);
      applied = list.ops && patch.HasSequentialLayout() ? UpdateList(list.list, *list.ops, patch)
                                                        : UpdateFields(target, type, patch);
      break;
    }
    default:
      return false;  // plain values are stored by their owner
  }
  if (!applied) return false;
  if (auto* notifier = Mapping::As<IExternalUpdateNotifier>(target, type)) notifier->NotifyUpdatedExternally();
  return true;
}

}  // namespace Halvorn::Config
