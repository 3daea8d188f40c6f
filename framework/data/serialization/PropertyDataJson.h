#pragma once
// The Json form of property records. A record carries its live property, with the property's
// registered type name under "core_InstanceType" so that it reads back as the same type, and its
// format version; the key and the container keys are not written (whoever loads sets them):
//
//   {"version":0,"property":{"core_InstanceType":"Halvorn.SmartProperty`1[[System.Int32, System]]","value":5}}
//
// A map of records is an object keyed by property key. Type names resolve through the type
// registry (former names included); an unknown name or malformed text is a SerializationError.

#include <string>
#include <string_view>

#include "framework/data/property/PropertyData.h"

namespace Halvorn::Serialization {

class PropertyDataJson {
 public:
  static std::string Serialize(const Data::PropertyData& record);
  static std::string Serialize(const Data::PropertyDataMap& map);
  template <class T>
  static T Deserialize(std::string_view json);
};

template <>
Data::PropertyDataPtr PropertyDataJson::Deserialize<Data::PropertyDataPtr>(std::string_view json);
template <>
Data::PropertyDataMap PropertyDataJson::Deserialize<Data::PropertyDataMap>(std::string_view json);

}  // namespace Halvorn::Serialization
