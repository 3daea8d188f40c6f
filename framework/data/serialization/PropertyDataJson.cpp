#include "framework/data/serialization/PropertyDataJson.h"

#include <cmath>

#include "engine/core/TypeRegistry.h"
#include "engine/core/TypeText.h"
#include "framework/core/json/Json.h"
#include "framework/core/json/JsonProperty.h"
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
constexpr std::string_view kValue = "value";

void Add(PropertyTree& tree, std::string_view key, std::string value, JsonObjectType type) {
  tree.AddProperty(std::string(key), std::make_shared<JsonProperty>(std::move(value), type));
}

void AddValue(PropertyTree& tree, const CapturedValue& value) {
  switch (value.kind->Tag()) {
    case ValueTag::Bool: Add(tree, kValue, value.integer ? "true" : "false", JsonObjectType::Boolean); break;
    case ValueTag::Float: {
      // JSON has no literal for NaN and the infinities; they travel as text.
      const std::string text = Engine::TypeText::Format(value.number);
      const bool finite = std::isfinite(value.number);
      Add(tree, kValue, text, finite ? JsonObjectType::Number : JsonObjectType::String);
      break;
    }
    case ValueTag::String: Add(tree, kValue, value.text, JsonObjectType::String); break;
    case ValueTag::NullableDateTime:
      if (!value.hasValue) {
        Add(tree, kValue, "null", JsonObjectType::Null);
        break;
      }
      [[fallthrough]];
    default: Add(tree, kValue, Engine::TypeText::Format(static_cast<long long>(value.integer)), JsonObjectType::Number);
  }
}

PropertyTreePtr RecordTree(const Data::PropertyData& record) {
  auto tree = std::make_shared<PropertyTree>();
  CapturedValue value;
  CaptureValue(record, value);
  if (value.kind) {
    auto property = std::make_shared<PropertyTree>();
    Add(*property, kType, value.kind->PropertyType().FullName(), JsonObjectType::String);
    AddValue(*property, value);
    tree->AddPropertyTree(std::string(kProperty), property);
  } else {
    Add(*tree, kProperty, "null", JsonObjectType::Null);
  }
  Add(*tree, kVersion, std::to_string(record.Version()), JsonObjectType::Number);
  return tree;
}

template <class T>
T ParseNumber(const std::string& text, std::string_view what) {
  T value{};
  if (!Engine::TypeText::Parse(text, value)) throw SerializationError("Invalid " + std::string(what) + " '" + text + "'");
  return value;
}

CapturedValue ReadValue(const PropertyTree& property) {
  auto typeName = property.GetProperty(kType);
  if (!typeName || typeName->Value().empty()) throw SerializationError("Stored property has no type");
  const Engine::TypeInfo* type = Engine::Types::FindIncludingFormerNames(typeName->Value());
  const Data::PropertyValueKind* kind = type ? Data::PropertyValueKinds::ForType(*type) : nullptr;
  if (!kind) throw SerializationError("Stored property type '" + typeName->Value() + "' is not a registered value type");
  CapturedValue value;
  value.kind = kind;
  auto raw = property.GetProperty(kValue);
  if (!raw) throw SerializationError("Stored property has no value");
  const std::string& text = raw->Value();
  const auto* json = dynamic_cast<const JsonProperty*>(raw.get());
  const bool isNull = json && json->IsJsonNull();
  switch (kind->Tag()) {
    case ValueTag::Bool: value.integer = ParseNumber<bool>(text, "bool"); break;
    case ValueTag::Int: value.integer = ParseNumber<std::int32_t>(text, "int"); break;
    case ValueTag::Float: value.number = ParseNumber<float>(text, "float"); break;
    case ValueTag::String:
      if (isNull) throw SerializationError("Stored string is null");
      value.text = text;
      break;
    case ValueTag::NullableDateTime:
      value.hasValue = !isNull;
      if (isNull) break;
      [[fallthrough]];
    default: value.integer = ParseNumber<std::int64_t>(text, "number");
  }
  return value;
}

Data::PropertyDataPtr ReadRecord(const PropertyTree& tree) {
  CapturedRecord record;
  if (auto version = tree.GetProperty(kVersion)) record.version = ParseNumber<std::uint32_t>(version->Value(), "version");
  if (auto property = tree.GetPropertyTree(kProperty)) record.value = ReadValue(*property);
  else if (!tree.ContainsPropertyKey(kProperty)) throw SerializationError("Stored record has no property");
  return Restore(std::move(record));
}

PropertyTreePtr Parse(std::string_view json) {
  try {
    return Json::Json::GetPropertyTreeFromJson(json);
  } catch (const std::exception& exception) {
    throw SerializationError(exception.what());
  }
}

}  // namespace

std::string PropertyDataJson::Serialize(const Data::PropertyData& record) {
  return Json::Json::GetJsonFromPropertyTree(*RecordTree(record));
}

std::string PropertyDataJson::Serialize(const Data::PropertyDataMap& map) {
  PropertyTree root;
  for (const auto& [key, record] : map) {
    if (record) root.AddPropertyTree(key, RecordTree(*record));
    else Add(root, key, "null", JsonObjectType::Null);
  }
  return Json::Json::GetJsonFromPropertyTree(root);
}

template <>
Data::PropertyDataPtr PropertyDataJson::Deserialize<Data::PropertyDataPtr>(std::string_view json) {
  PropertyTreePtr tree = Parse(json);
  if (!tree) throw SerializationError("Stored record is null");
  return ReadRecord(*tree);
}

template <>
Data::PropertyDataMap PropertyDataJson::Deserialize<Data::PropertyDataMap>(std::string_view json) {
  PropertyTreePtr tree = Parse(json);
  if (!tree) throw SerializationError("Stored map is null");
  Data::PropertyDataMap map;
  for (const auto& [key, child] : tree->PropertyTrees()) map[key] = ReadRecord(*child);
  for (const auto& [key, property] : tree->Properties()) map[key] = nullptr;
  return map;
}

}  // namespace Halvorn::Serialization
