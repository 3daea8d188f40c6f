#pragma once
// Fills registered objects from property trees by their mapped fields
// (JsonUtility::GetSerializableFields). A tree naming "core_InstanceType" creates that type when it
// is registered and derives from the declared one (else the declared type is used and the error
// logged); an object held by value is always of its declared type. Keys that match no field are
// ignored; fields without a key keep their constructor defaults; a value that does not convert is
// logged and leaves the field as it was. A missing tree or type is a programming error
// (Exceptions::Throw). Any thread, one object at a time.

#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/TypeRegistry.h"
#include "framework/core/json/JsonProperty.h"
#include "framework/core/json/PropertyTree.h"

namespace Halvorn::Serialization::Json {

struct DeserializationArgs {
  std::unordered_map<const Engine::TypeInfo*, std::vector<const Engine::FieldInfo*>> fieldCache;

  const std::vector<const Engine::FieldInfo*>& FieldsOf(const Engine::TypeInfo& type);
};

// A new object and the registered type it was created as.
struct DeserializedObject {
  std::shared_ptr<void> object;
  const Engine::TypeInfo* type = nullptr;

  explicit operator bool() const { return object != nullptr; }
  // The object seen as T; null when empty or not a T.
  template <class T>
  std::shared_ptr<T> As() const {
    if (!object) return nullptr;
    void* adjusted = type->Upcast(object.get(), Engine::Types::Of<T>());
    return adjusted ? std::shared_ptr<T>(object, static_cast<T*>(adjusted)) : nullptr;
  }
};

class JsonDeserializer {
 public:
  // A new object of `type` (or of the tree's recorded instance type) filled from `tree`. A request
  // for PropertyTree gives the tree itself.
  static DeserializedObject DeserializeFromPropertyTree(const Engine::TypeInfo* type, const PropertyTreePtr& tree,
                                                        DeserializationArgs& args);

  // Fills `object`, which is of exactly `type`, in place: fields found in the tree are replaced,
  // the others kept. Containers are emptied first.
  static void Fill(void* object, const Engine::TypeInfo& type, const PropertyTreePtr& tree, DeserializationArgs& args);

  // The mapped field named `key`, failing that the one aliased so; null when none.
  static const Engine::FieldInfo* GetFieldForKey(const Engine::TypeInfo& type, std::string_view key,
                                                 DeserializationArgs& args);

  // Stores the property's value into `slot` (of `type`): "null" empties pointers, text and
  // containers; a value that does not convert is logged, naming `name`, and `slot` is kept.
  static void ParseAndSetValue(void* slot, const Engine::TypeInfo& type, const PropertyTree::Property& property,
                               std::string_view name);

  // Converts `text` into `value` (a live object of `type`); false, leaving `value` as it was, when
  // it does not convert. Booleans ignore case, numbers take the invariant notation, enumerations a
  // number or a defined name, dates the sortable form, a char one character or (from a JSON number,
  // or a longer text) its character code.
  static bool TryParseValueType(const Engine::TypeInfo& type, std::string_view text, void* value,
                                JsonObjectType jsonType);

  // The kind of JSON value a property came from: String unless it was read from JSON text.
  static JsonObjectType JsonTypeOf(const PropertyTree::Property& property);
};

}  // namespace Halvorn::Serialization::Json
