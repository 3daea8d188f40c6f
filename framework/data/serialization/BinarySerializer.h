#pragma once
// The compact binary form of property records, and its Base64 text form.
//
// Byte layout (all integers little-endian; "varint" is LEB128, 7 bits a byte, low bits first;
// "zigzag" maps signed n to (n << 1) ^ (n >> 63) before the varint; "text" is a varint byte count
// followed by that many UTF-8 bytes):
//
//   header   'H' 'D' 'B' 0x01                 magic and layout version
//   root     u8 1, varint count, count x (text mapKey, entry)    every record of a container
//            u8 2, entry                                           one record
//   entry    u8 0                             no record
//            u8 1, text key, text requestDataContainerKey, text loadingDataContainerKey,
//                  varint version, value
//   value    u8 tag, then by tag (the tags are stable and only ever added to):
//            0 none       no property object
//            1 bool       u8 0 or 1
//            2 int        zigzag (32-bit range)
//            3 float      4 bytes IEEE 754
//            4 string     text
//            5 date-time  8 bytes, the date-time's binary code (ticks and kind)
//            6 nullable date-time   u8 0 (null) or u8 1 and 8 bytes as for 5
//            7 enum       text full type name of the enumeration, zigzag value
//
// An enumeration's stored name resolves through the type registry, so a former name that the
// registry knows reads back as the type's present name; an unknown name, like any other
// malformed input, is a SerializationError, never a guess.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "framework/data/property/PropertyData.h"
#include "framework/data/serialization/PropertyGraph.h"

namespace Halvorn::Serialization {

class BinarySerializer {
 public:
  // Bytes are held in a std::string.
  using Bytes = std::string;
  // On the main thread: the Base64 text, or nullopt and the reason.
  using TextCallback = std::function<void(std::optional<std::string> text, std::string error)>;

  // Throw SerializationError for a value type that cannot be stored.
  static Bytes Serialize(const Data::PropertyDataMap& map);
  static Bytes Serialize(const Data::PropertyData& record);
  static Bytes Serialize(const CapturedGraph& graph);
  static std::string SerializeToString(const Data::PropertyDataMap& map);
  static std::string SerializeToString(const Data::PropertyData& record);

  // Captures the records before returning; a worker thread writes the bytes and the text, and the
  // callback runs through the main-thread queue. A capture failure throws at once.
  static void SerializeToStringAsync(const Data::PropertyDataMap& map, TextCallback callback);
  static void SerializeToStringAsync(const Data::PropertyData& record, TextCallback callback);

  // T is Data::PropertyDataMap or Data::PropertyDataPtr; the root must be of that shape. Throw
  // SerializationError for malformed bytes or text.
  template <class T>
  static T Deserialize(std::string_view bytes);
  template <class T>
  static T DeserializeString(std::string_view base64Text);

 private:
  static void StartWorker(CapturedGraph graph, TextCallback callback);
};

template <>
Data::PropertyDataMap BinarySerializer::Deserialize<Data::PropertyDataMap>(std::string_view bytes);
template <>
Data::PropertyDataPtr BinarySerializer::Deserialize<Data::PropertyDataPtr>(std::string_view bytes);

}  // namespace Halvorn::Serialization

#include "framework/data/serialization/Base64.h"
#include "framework/data/serialization/SerializationError.h"

template <class T>
T Halvorn::Serialization::BinarySerializer::DeserializeString(std::string_view base64Text) {
  if (base64Text.empty()) throw SerializationError("Value cannot be null. (Parameter 'input')");
  std::optional<std::string> bytes = DecodeBase64(base64Text);
  if (!bytes) throw SerializationError("The input is not a valid Base-64 string.");
  return Deserialize<T>(*bytes);
}
