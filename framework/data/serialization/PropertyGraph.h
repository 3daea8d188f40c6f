#pragma once
// Plain snapshots of property records, taken on the main thread so that serialization can run
// elsewhere, and the way back from a snapshot to a new record with a live property.

#include <cstdint>
#include <string>
#include <vector>

#include "framework/data/property/PropertyData.h"
#include "framework/data/property/PropertyValueKind.h"

namespace Halvorn::Serialization {

struct CapturedRecord {
  std::string key;
  std::string requestDataContainerKey;
  std::string loadingDataContainerKey;
  std::uint32_t version = 0;
  Data::CapturedValue value;
};

// Either every record of a container, by property key, or one record (`isMap` false, one entry
// whose map key is empty). A null record is kept as an entry without a record.
struct CapturedGraph {
  bool isMap = true;
  std::vector<std::string> mapKeys;
  std::vector<CapturedRecord> records;
  std::vector<bool> present;
};

// Throws SerializationError for a property whose type no kind stores.
void CaptureValue(const Data::PropertyData& record, Data::CapturedValue& out);
CapturedGraph Capture(const Data::PropertyDataMap& map);
CapturedGraph Capture(const Data::PropertyData& record);
Data::PropertyDataPtr Restore(CapturedRecord&& record);

}  // namespace Halvorn::Serialization
