/*
 * Writes property records as tagged binary data, reads them back, and offers a Base64 text form on
 * top. Live records and captured snapshots both pass through WriteRecord, so they share one
 * layout. ReadEntry and ReadValue take the fields in exactly the order in which WriteRecord and
 * WriteValue put them, so a change on one side needs its match on the other. The asynchronous
 * calls take a snapshot on the calling thread, encode it on a worker and hand the result to the
 * main-thread queue.
 */
#include "framework/data/serialization/BinarySerializer.h"

#include <exception>
#include <thread>

#include "engine/core/TypeRegistry.h"
#include "framework/core/threads/ThreadUtility.h"
#include "framework/data/serialization/BinaryWriter.h"

namespace Halvorn::Serialization {
namespace {

using namespace detail;
using Data::CapturedValue;
using Data::ValueTag;

constexpr std::string_view kHeader{"HDB\x01", 4};
constexpr std::uint8_t kRootMap = 1;
constexpr std::uint8_t kRootRecord = 2;

void WriteValue(std::string& out, const CapturedValue& value) {
  if (!value.kind) {
    out.push_back(static_cast<char>(ValueTag::None));
    return;
  }
  const ValueTag tag = value.kind->Tag();
  // The tag goes first because it alone tells ReadValue which bytes follow; no length is stored
  // for the value as a whole.
  out.push_back(static_cast<char>(tag));
  switch (tag) {
    case ValueTag::Bool:
      out.push_back(value.integer ? 1 : 0);
      break;
    case ValueTag::Int:
      // Zigzag keeps small negative numbers short: -3 becomes 5 and takes one byte, where a plain
      // 64-bit varint would take ten.
      WriteZigzag(out, value.integer);
      break;
    case ValueTag::Float:
      WriteFixed(out, value.number);
      break;
    case ValueTag::String:
      WriteText(out, value.text);
      break;
    case ValueTag::DateTime:
      // ReadValue takes this back as a std::int64_t, so the width of the field written here is
      // part of the stored layout.
      WriteFixed(out, value.integer);
      break;
    case ValueTag::NullableDateTime:
      out.push_back(value.hasValue ? 1 : 0);
      if (value.hasValue) WriteFixed(out, value.integer);
      break;
    case ValueTag::Enum:
      // All enumerations share one tag, so the type name is needed to find the right kind again.
      WriteText(out, value.kind->ValueType().FullName());
      WriteZigzag(out, value.integer);
      break;
    case ValueTag::None:
      break;
  }
}

void WriteRecord(std::string& out, std::string_view key, std::string_view request, std::string_view loading,
                 std::uint32_t version, const CapturedValue& value) {
  // Marks an entry that has a record; a missing one is a single 0 written by the caller.
  out.push_back(1);
  WriteText(out, key);
  WriteText(out, request);
  WriteText(out, loading);
  WriteVarint(out, version);
  WriteValue(out, value);
}

// The caller lends scratch so that one CapturedValue serves a whole map instead of a new one for
// each record.
void WriteLive(std::string& out, const Data::PropertyData& record, CapturedValue& scratch) {
  CaptureValue(record, scratch);
  WriteRecord(out, record.Key(), record.RequestDataContainerKey(), record.LoadingDataContainerKey(), record.Version(),
              scratch);
}

// The hint only sets the reserved space. A wrong estimate costs a reallocation or some memory and
// does not change the bytes.
std::string Begin(std::uint8_t root, std::size_t sizeHint) {
  std::string out;
  out.reserve(sizeHint);
  out.append(kHeader);
  out.push_back(static_cast<char>(root));
  return out;
}

const Data::PropertyValueKind* ReadEnumKind(ByteReader& in) {
  const std::string name = in.Text();
  const Engine::TypeInfo* type = Engine::Types::FindIncludingFormerNames(name);
  const Data::PropertyValueKind* kind = type ? Data::PropertyValueKinds::ForType(*type) : nullptr;
  // A registered type of another kind is refused too, since the number that follows is only
  // meaningful as an enumeration value.
  if (!kind || kind->Tag() != ValueTag::Enum)
    throw SerializationError("Stored value type '" + name + "' is not a registered enumeration");
  return kind;
}

CapturedValue ReadValue(ByteReader& in) {
  CapturedValue value;
  const auto tag = static_cast<ValueTag>(in.Byte());
  if (tag == ValueTag::None) return value;
  // Handled before the lookup by tag, because here the kind comes from the stored name and not
  // from the tag.
  if (tag == ValueTag::Enum) {
    value.kind = ReadEnumKind(in);
    value.integer = in.Zigzag();
    return value;
  }
  value.kind = Data::PropertyValueKinds::ForTag(tag);
  // Reading cannot go on past an unknown tag, as nothing says how many bytes its value takes.
  if (!value.kind) throw SerializationError("Unknown stored value tag " + std::to_string(static_cast<int>(tag)));
  switch (tag) {
    case ValueTag::Bool:
      value.integer = in.Byte() != 0;
      break;
    case ValueTag::Int: {
      value.integer = in.Zigzag();
      // The varint can carry 64 bits but the value may use only 32, so a stored 2147483648 is an
      // error here.
      if (value.integer < INT32_MIN || value.integer > INT32_MAX) throw SerializationError("Stored int out of range");
      break;
    }
    case ValueTag::Float:
      value.number = in.Fixed<float>();
      break;
    case ValueTag::String:
      value.text = in.Text();
      break;
    case ValueTag::DateTime:
      value.integer = in.Fixed<std::int64_t>();
      break;
    case ValueTag::NullableDateTime:
      value.hasValue = in.Byte() != 0;
      if (value.hasValue) value.integer = in.Fixed<std::int64_t>();
      break;
    default:
      break;
  }
  return value;
}

Data::PropertyDataPtr ReadEntry(ByteReader& in) {
  const std::uint8_t present = in.Byte();
  // A valid entry without a record, which the map form keeps as a null pointer under its key.
  if (present == 0) return nullptr;
  if (present != 1) throw SerializationError("Malformed record in stored data");
  CapturedRecord record;
  record.key = in.Text();
  record.requestDataContainerKey = in.Text();
  record.loadingDataContainerKey = in.Text();
  const std::uint64_t version = in.Varint();
  // Checked before narrowing; 4294967296 would otherwise turn into version 0.
  if (version > UINT32_MAX) throw SerializationError("Stored version out of range");
  record.version = static_cast<std::uint32_t>(version);
  record.value = ReadValue(in);
  return Restore(std::move(record));
}

void ReadHeader(ByteReader& in, std::uint8_t expectedRoot) {
  // The last header byte is the layout version, so data of another layout version fails here,
  // before any record is read.
  for (char c : kHeader)
    if (in.Byte() != static_cast<std::uint8_t>(c)) throw SerializationError("Stored data is not in the binary form");
  if (in.Byte() != expectedRoot) throw SerializationError("Stored data holds another kind of object");
}

void ExpectEnd(const ByteReader& in) {
  // Leftover bytes mean that the data was not read the way it was written, so the whole result is
  // refused.
  if (!in.AtEnd()) throw SerializationError("Stored data has bytes after its end");
}

}  // namespace

BinarySerializer::Bytes BinarySerializer::Serialize(const Data::PropertyDataMap& map) {
  std::string out = Begin(kRootMap, 16 + map.size() * 48);
  WriteVarint(out, map.size());
  CapturedValue scratch;
  for (const auto& [key, record] : map) {
    // The map key is stored apart from the record's own key, so an entry with a null record keeps
    // its place.
    WriteText(out, key);
    if (record)
      WriteLive(out, *record, scratch);
    else
      out.push_back(0);
  }
  return out;
}

BinarySerializer::Bytes BinarySerializer::Serialize(const Data::PropertyData& record) {
  std::string out = Begin(kRootRecord, 64);
  CapturedValue scratch;
  WriteLive(out, record, scratch);
  return out;
}

// The records, present and mapKeys of a graph run in parallel by index. A missing record still
// takes up an index, and mapKeys is read only for a map.
BinarySerializer::Bytes BinarySerializer::Serialize(const CapturedGraph& graph) {
  std::string out = Begin(graph.isMap ? kRootMap : kRootRecord, 16 + graph.records.size() * 48);
  if (graph.isMap) WriteVarint(out, graph.records.size());
  for (std::size_t i = 0; i < graph.records.size(); ++i) {
    if (graph.isMap) WriteText(out, graph.mapKeys[i]);
    const CapturedRecord& r = graph.records[i];
    if (graph.present[i])
      WriteRecord(out, r.key, r.requestDataContainerKey, r.loadingDataContainerKey, r.version, r.value);
    else
      out.push_back(0);
  }
  return out;
}

std::string BinarySerializer::SerializeToString(const Data::PropertyDataMap& map) {
  return EncodeBase64(Serialize(map));
}

std::string BinarySerializer::SerializeToString(const Data::PropertyData& record) {
  return EncodeBase64(Serialize(record));
}

void BinarySerializer::SerializeToStringAsync(const Data::PropertyDataMap& map, TextCallback callback) {
  // Refused before any work starts, as the worker would have no way to deliver its result.
  if (!callback) throw std::invalid_argument("Value cannot be null. (Parameter 'callback')");
  // The capture runs on the calling thread, so the worker reads the snapshot and not records that
  // may be changing.
  StartWorker(Capture(map), std::move(callback));
}

void BinarySerializer::SerializeToStringAsync(const Data::PropertyData& record, TextCallback callback) {
  if (!callback) throw std::invalid_argument("Value cannot be null. (Parameter 'callback')");
  StartWorker(Capture(record), std::move(callback));
}

// The detached thread owns the graph and the callback, and nothing waits for it.
void BinarySerializer::StartWorker(CapturedGraph graph, TextCallback callback) {
  // The worker only turns the snapshot into text; the result always comes back, failures included.
  std::thread([graph = std::move(graph), callback = std::move(callback)]() mutable {
    std::optional<std::string> text;
    std::string error;
    // An exception leaving a thread's function ends the process, so each one is turned into an
    // error text here, and text stays nullopt.
    try {
      text = EncodeBase64(Serialize(graph));
    } catch (const std::exception& exception) {
      error = exception.what();
    } catch (...) {
      error = "Unknown error while serializing";
    }
    Utility::ThreadUtility::ExecuteOnMainThread(
        [callback = std::move(callback), text = std::move(text), error = std::move(error)]() mutable {
          callback(std::move(text), std::move(error));
        });
  }).detach();
}

template <>
Data::PropertyDataMap BinarySerializer::Deserialize<Data::PropertyDataMap>(std::string_view bytes) {
  ByteReader in(bytes);
  ReadHeader(in, kRootMap);
  const std::uint64_t count = in.Varint();
  // Each entry takes at least two bytes, a key length and a marker, so a count above the total
  // size cannot be right and is refused before the loop.
  if (count > bytes.size()) throw SerializationError("Malformed record count in stored data");
  Data::PropertyDataMap map;
  for (std::uint64_t i = 0; i < count; ++i) {
    std::string key = in.Text();
    Data::PropertyDataPtr record = ReadEntry(in);
    // Serialize writes the keys in the map's own order, so the end is the fitting hint. Keys in
    // another order still find their place, and a repeated key keeps the later record.
    map.insert_or_assign(map.end(), std::move(key), std::move(record));
  }
  ExpectEnd(in);
  return map;
}

template <>
Data::PropertyDataPtr BinarySerializer::Deserialize<Data::PropertyDataPtr>(std::string_view bytes) {
  ByteReader in(bytes);
  ReadHeader(in, kRootRecord);
  // A root entry marked 0 gives a null pointer and no error, so callers have to be ready for null.
  Data::PropertyDataPtr record = ReadEntry(in);
  ExpectEnd(in);
  return record;
}

}  // namespace Halvorn::Serialization
