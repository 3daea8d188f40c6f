/*
 * Copies live property records into plain snapshots and builds new records from them. A value
 * passes through the PropertyValueKind found for its property, which captures it on the way out
 * and recreates a property on the way back. The graph's three vectors run in parallel, one entry
 * per record.
 */
#include "framework/data/serialization/PropertyGraph.h"

#include "framework/data/serialization/SerializationError.h"

namespace Halvorn::Serialization {

void CaptureValue(const Data::PropertyData& record, Data::CapturedValue& out) {
  const auto& property = record.Property();
  if (!property) {
    // Clears whatever a reused out still held; the value then has no kind, which Restore takes as
    // no property.
    out = {};
    return;
  }
  const Data::PropertyValueKind* kind = Data::PropertyValueKinds::Of(*property);
  if (!kind) throw SerializationError("Property '" + record.Key() + "' has a value type that cannot be stored");
  kind->Capture(*property, out);
}

namespace {

CapturedRecord CaptureRecord(const Data::PropertyData& record) {
  CapturedRecord captured{
      record.Key(), record.RequestDataContainerKey(), record.LoadingDataContainerKey(), record.Version(), {}};
  CaptureValue(record, captured.value);
  return captured;
}

}  // namespace

CapturedGraph Capture(const Data::PropertyDataMap& map) {
  CapturedGraph graph;
  graph.mapKeys.reserve(map.size());
  graph.records.reserve(map.size());
  graph.present.reserve(map.size());
  for (const auto& [key, record] : map) {
    graph.mapKeys.push_back(key);
    graph.present.push_back(record != nullptr);
    // A null record still fills a slot, so that one index fits all three vectors.
    graph.records.push_back(record ? CaptureRecord(*record) : CapturedRecord{});
  }
  return graph;
}

CapturedGraph Capture(const Data::PropertyData& record) {
  CapturedGraph graph;
  graph.isMap = false;
  graph.mapKeys.emplace_back();
  graph.present.push_back(true);
  graph.records.push_back(CaptureRecord(record));
  return graph;
}

Data::PropertyDataPtr Restore(CapturedRecord&& record) {
  auto data = std::make_shared<Data::PropertyData>();
  // The strings are moved out, so the snapshot is spent after this call.
  data->SetKey(std::move(record.key));
  data->SetRequestDataContainerKey(std::move(record.requestDataContainerKey));
  data->SetLoadingDataContainerKey(std::move(record.loadingDataContainerKey));
  data->SetVersion(record.version);
  if (record.value.kind) data->SetProperty(record.value.kind->Restore(record.value));
  return data;
}

}  // namespace Halvorn::Serialization
