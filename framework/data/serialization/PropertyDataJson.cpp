/*
 * Writes property records and maps of them as Json through the object mapping, and reads them back
 * with stricter checks than the mapping makes. Deserialize parses the text to a property tree and
 * hands a single record, or each child object of a map, to ReadRecord. That sends the earlier form
 * to a hand-written reader, and the present form through CheckRecord before it is mapped.
 * RegisterTypes supplies the record members that the mapping works with.
 */
#include "framework/data/serialization/PropertyDataJson.h"

#include <cmath>

#include "engine/core/TypeRegistry.h"
#include "engine/core/TypeText.h"
#include "framework/core/json/Json.h"
#include "framework/core/json/JsonDeserializer.h"
#include "framework/core/json/JsonProperty.h"
#include "framework/core/reflection/ReflectionUtility.h"
#include "framework/data/serialization/PropertyGraph.h"
#include "framework/data/serialization/SerializationError.h"

namespace Halvorn::Serialization {
namespace {

using Data::CapturedValue;
using Data::ValueTag;
using Json::JsonObjectType;
using Json::JsonProperty;

constexpr std::string_view kProperty = "property";
constexpr std::string_view kVersion = "version";
constexpr std::string_view kType = "core_InstanceType";
constexpr std::string_view kStoredValue = "storedValue";
// The value's key in the form earlier builds wrote.
constexpr std::string_view kValue = "value";

template <class T>
T ParseNumber(const std::string& text, std::string_view what) {
  T value{};
  // Text that the parser refuses must end in an error, or the zero-initialized value would pass
  // for stored data.
  if (!Engine::TypeText::Parse(text, value))
    throw SerializationError("Invalid " + std::string(what) + " '" + text + "'");
  return value;
}

// The form earlier builds wrote: the value under "value", date-times as their binary code.
CapturedValue ReadEarlierValue(const PropertyTree& property) {
  auto typeName = property.GetProperty(kType);
  if (!typeName || typeName->Value().empty()) throw SerializationError("Stored property has no type");
  const Engine::TypeInfo* type = Engine::Types::FindIncludingFormerNames(typeName->Value());
  const Data::PropertyValueKind* kind = type ? Data::PropertyValueKinds::ForType(*type) : nullptr;
  // A null kind covers two cases: a type name that resolves to nothing, and a known type that no
  // kind handles.
  if (!kind)
    throw SerializationError("Stored property type '" + typeName->Value() + "' is not a registered value type");
  CapturedValue value;
  value.kind = kind;
  auto raw = property.GetProperty(kValue);
  if (!raw) throw SerializationError("Stored property has no value");
  const std::string& text = raw->Value();
  // Only a JsonProperty can report a Json null; a property of another class counts as not null.
  const auto* json = dynamic_cast<const JsonProperty*>(raw.get());
  const bool isNull = json && json->IsJsonNull();
  switch (kind->Tag()) {
    case ValueTag::Bool:
      // Bools, ints and the 64-bit numbers of the default case share the integer field; the tag of
      // the kind tells them apart later.
      value.integer = ParseNumber<bool>(text, "bool");
      break;
    case ValueTag::Int:
      value.integer = ParseNumber<std::int32_t>(text, "int");
      break;
    case ValueTag::Float:
      value.number = ParseNumber<float>(text, "float");
      break;
    case ValueTag::String:
      // Of the kinds read here only the nullable date-time can record a null, through hasValue, so
      // a null string is refused.
      if (isNull) throw SerializationError("Stored string is null");
      value.text = text;
      break;
    case ValueTag::NullableDateTime:
      // A null stops here with hasValue false; otherwise the case runs on and parses the
      // date-time's code as a 64-bit integer.
      value.hasValue = !isNull;
      if (isNull) break;
      [[fallthrough]];
    default:
      value.integer = ParseNumber<std::int64_t>(text, "number");
  }
  return value;
}

Data::PropertyDataPtr ReadEarlierRecord(const PropertyTree& tree) {
  // Both members are optional in this form: a missing version stays 0, and a missing property
  // leaves the value without a kind, so that Restore sets no property.
  CapturedRecord record;
  if (auto version = tree.GetProperty(kVersion))
    record.version = ParseNumber<std::uint32_t>(version->Value(), "version");
  if (auto property = tree.GetPropertyTree(kProperty)) record.value = ReadEarlierValue(*property);
  return Restore(std::move(record));
}

bool IsEarlierForm(const PropertyTree& tree) {
  auto property = tree.GetPropertyTree(kProperty);
  // Both key tests count: a property that holds the old and the new key is read in the present
  // form. So is a record that has no property tree at all.
  return property && property->ContainsPropertyKey(kValue) && !property->ContainsPropertyKey(kStoredValue);
}

// The object mapping logs a value it cannot convert and keeps the field's default; stored data
// must never be taken for a default, so a record is checked before it is mapped.
void CheckRecord(const PropertyTree& tree) {
  // The parsed number is dropped; the call is made only for the exception it throws on bad text.
  if (auto version = tree.GetProperty(kVersion)) ParseNumber<std::uint32_t>(version->Value(), "version");
  auto property = tree.GetPropertyTree(kProperty);
  // An explicit Json null is a valid record without a property, while a missing member or a plain
  // value in its place is an error.
  if (!property) {
    auto value = tree.GetProperty(kProperty);
    const auto* json = value ? dynamic_cast<const JsonProperty*>(value.get()) : nullptr;
    if (!json || !json->IsJsonNull()) throw SerializationError("Stored record has no property");
    return;
  }
  auto typeName = property->GetProperty(kType);
  if (!typeName || typeName->Value().empty()) throw SerializationError("Stored property has no type");
  const Engine::TypeInfo* type =
      Utility::ReflectionUtility::ResolveType(typeName->Value(), Engine::Types::Of<ISmartProperty>());
  const Data::PropertyValueKind* kind = type ? Data::PropertyValueKinds::ForType(*type) : nullptr;
  if (!kind)
    throw SerializationError("Stored property type '" + typeName->Value() + "' is not a registered value type");
  auto value = property->GetProperty(kStoredValue);
  if (!value) throw SerializationError("Stored property has no value");
  const auto* json = dynamic_cast<const JsonProperty*>(value.get());
  if (json && json->IsJsonNull()) {
    // Only the nullable date-time may be null; for any other kind the mapping would be left with a
    // default.
    if (kind->Tag() != Data::ValueTag::NullableDateTime) throw SerializationError("Stored value is null");
    return;
  }
  // The value is converted once into a scratch instance that is then dropped. This brings a failed
  // conversion to light as an exception before the mapping, which would only log it, gets to work.
  const std::shared_ptr<void> slot = kind->ValueType().CreateInstance();
  if (!slot || !Json::JsonDeserializer::TryParseValueType(kind->ValueType(), value->Value(), slot.get(),
                                                          Json::JsonDeserializer::JsonTypeOf(*value)))
    throw SerializationError("Stored value '" + value->Value() + "' is not a " + kind->ValueType().DisplayName());
}

Data::PropertyDataPtr ReadRecord(const PropertyTreePtr& tree) {
  // The form is decided for each record, so one map may mix records of both forms.
  if (IsEarlierForm(*tree)) return ReadEarlierRecord(*tree);
  CheckRecord(*tree);
  auto record = Json::Json::DeserializeFromPropertyTree<Data::PropertyData>(tree);
  if (!record) throw SerializationError("Stored record could not be read");
  return record;
}

// Throws for a property whose type no kind stores, as the binary form does.
void CheckStorable(const Data::PropertyData& record) {
  // The captured value is thrown away, as only the exception matters. A record without a property
  // passes.
  CapturedValue value;
  CaptureValue(record, value);
}

PropertyTreePtr Parse(std::string_view json) {
  // Whatever standard exception the parser throws leaves as SerializationError, so that callers
  // have one type to catch.
  try {
    return Json::Json::GetPropertyTreeFromJson(json);
  } catch (const std::exception& exception) {
    throw SerializationError(exception.what());
  }
}

}  // namespace

std::string PropertyDataJson::Serialize(const Data::PropertyData& record) {
  CheckStorable(record);
  return Json::Json::SerializeToString(record);
}

std::string PropertyDataJson::Serialize(const Data::PropertyDataMap& map) {
  // The whole map is checked before any text is produced; null records have nothing to check.
  for (const auto& [key, record] : map)
    if (record) CheckStorable(*record);
  return Json::Json::SerializeToString(map);
}

template <>
Data::PropertyDataPtr PropertyDataJson::Deserialize<Data::PropertyDataPtr>(std::string_view json) {
  PropertyTreePtr tree = Parse(json);
  if (!tree) throw SerializationError("Stored record is null");
  return ReadRecord(tree);
}

template <>
Data::PropertyDataMap PropertyDataJson::Deserialize<Data::PropertyDataMap>(std::string_view json) {
  PropertyTreePtr tree = Parse(json);
  if (!tree) throw SerializationError("Stored map is null");
  Data::PropertyDataMap map;
  for (const auto& [key, child] : tree->PropertyTrees()) map[key] = ReadRecord(child);
  for (const auto& [key, property] : tree->Properties()) map[key] = nullptr;
  return map;
}

void PropertyDataJson::RegisterTypes() {
  // The member names are part of the stored format and must match kProperty and kVersion, which
  // the checks above look up; renaming one leaves existing data unreadable.
  Engine::Types::Register<Data::PropertyData>("Halvorn.Data.PropertyData")
      .Property("property", &Data::PropertyData::Property, &Data::PropertyData::SetProperty)
      .Property("version", &Data::PropertyData::Version, &Data::PropertyData::SetVersion);
}

}  // namespace Halvorn::Serialization
