#pragma once
// What steers the mapping between typed objects and JSON beyond the field flags of the type
// registry (Engine::FieldFlags): marks a type carries as registration attributes, the reserved
// keys, and the interfaces an object implements (registered with Implements<>()) to take part.
//
//   Types::RegisterEnum<Mode>("Game.Mode").Attribute(SerializeToJsonAsString{})...;
//   Types::Register<Shape>("Game.Shape").Attribute(EncodeInstanceTypeToJson{})...;

#include <memory>
#include <string_view>

namespace Halvorn {
class PropertyTree;
}

namespace Halvorn::Serialization::Json {

// On an enumeration type: its values are written as names in quotes.
struct SerializeToJsonAsString {};
// On a type derived from a list: written as an object of its fields instead of as an array.
struct SerializeToJsonDirectly {};
// On a type: the concrete type of each written object is recorded.
struct EncodeInstanceTypeToJson {};

// The concrete type's name of an object, where the declared type does not say it.
inline constexpr const char* EncodedTypeKey = "core_InstanceType";
// The value of a generic-data entry.
inline constexpr const char* EncodedValueKey = "core_InstanceValue";

// An object that writes and reads its own tree instead of its fields.
class ICustomJsonSerialization {
 public:
  virtual ~ICustomJsonSerialization() = default;
  virtual std::shared_ptr<PropertyTree> Serialize() const = 0;
  virtual void Deserialize(const std::shared_ptr<PropertyTree>& propertyTree) = 0;
};

// Free-form data kept beside an object's typed fields, addressed by "/" paths.
class IGenericDataProvider {
 public:
  virtual ~IGenericDataProvider() = default;
  virtual std::shared_ptr<PropertyTree> GenericData() = 0;
  virtual void MarkDirty() = 0;
  virtual void UpdateIfDirty() = 0;
  virtual std::shared_ptr<PropertyTree> GetGenericData(std::string_view path) = 0;
  virtual std::shared_ptr<PropertyTree> GetOrCreateGenericData(std::string_view path) = 0;
};

}  // namespace Halvorn::Serialization::Json

namespace Halvorn {

// Called by the mapping once an object's fields have been filled from a tree.
class IDeserializationCallback {
 public:
  virtual ~IDeserializationCallback() = default;
  virtual void OnDeserialization(const void* sender) = 0;
};

}  // namespace Halvorn
