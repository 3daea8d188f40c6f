#pragma once
// The Json form of property records: the framework's object mapping of a record, its live
// property (with "core_InstanceType" naming the property's type and module, so that it reads back
// as the same type) and then its format version; the key and the container keys are not written
// (whoever loads sets them). Date-times are written in the sortable form.
//
//   {"property":{"core_InstanceType":"Halvorn.SmartProperty`1[[System.Int32, System]], Halvorn.Data",
//    "storedValue":5},"version":0}
//
// A map of records is an object keyed by property key. The form earlier builds wrote
// ({"version":0,"property":{"core_InstanceType":"...","value":5}}, date-times as their binary code)
// still reads. Type names resolve through the type registry (former names included); an unknown
// name, a missing value, a value that does not convert or malformed text is a SerializationError,
// so that unreadable data is never taken for a default.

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

  // Registers the record type with its mapped members; called by RegisterDataTypes.
  static void RegisterTypes();
};

template <>
Data::PropertyDataPtr PropertyDataJson::Deserialize<Data::PropertyDataPtr>(std::string_view json);
template <>
Data::PropertyDataMap PropertyDataJson::Deserialize<Data::PropertyDataMap>(std::string_view json);

}  // namespace Halvorn::Serialization
