/*
 * Appends integers, text and raw fixed-size values to a string and reads them back through a
 * bounds-checked cursor. The bytes carry no type or field marks, so a reader must call the
 * matching methods in the order in which the values were written. Reads check the remaining length
 * first and throw SerializationError instead of running past the end.
 */
#pragma once
// Writes and reads the primitives of the compact binary form (see BinarySerializer.h).

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "framework/data/serialization/SerializationError.h"

namespace Halvorn::Serialization::detail {

inline void WriteVarint(std::string& out, std::uint64_t value) {
  // Seven bits go out per byte, lowest first, and the high bit says that more follow: 300 becomes
  // 0xAC 0x02.
  while (value >= 0x80) {
    out.push_back(static_cast<char>((value & 0x7F) | 0x80));
    value >>= 7;
  }
  out.push_back(static_cast<char>(value));
}

inline void WriteZigzag(std::string& out, std::int64_t value) {
  // Small magnitudes of either sign stay short: 0, -1, 1, -2 become 0, 1, 2, 3.
  WriteVarint(out, (static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63));
}

inline void WriteText(std::string& out, std::string_view text) {
  WriteVarint(out, text.size());
  out.append(text);
}

template <class T>
void WriteFixed(std::string& out, T value) {
  char bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  out.append(bytes, sizeof(T));  // the build targets little-endian machines only
}

class ByteReader {
 public:
  explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}

  bool AtEnd() const { return position_ == bytes_.size(); }

  std::uint8_t Byte() {
    Need(1);
    return static_cast<std::uint8_t>(bytes_[position_++]);
  }

  std::uint64_t Varint() {
    std::uint64_t value = 0;
    // Ten bytes at most, with shifts from 0 to 63; a tenth byte that still announces another is
    // malformed.
    for (int shift = 0; shift < 64; shift += 7) {
      const std::uint8_t byte = Byte();
      value |= std::uint64_t{byte & 0x7Fu} << shift;
      if ((byte & 0x80) == 0) return value;
    }
    throw SerializationError("Malformed number in stored data");
  }

  std::int64_t Zigzag() {
    const std::uint64_t raw = Varint();
    return static_cast<std::int64_t>(raw >> 1) ^ -static_cast<std::int64_t>(raw & 1);
  }

  std::string Text() {
    const std::uint64_t size = Varint();
    // Checked first because substr would silently clip a size that is too large.
    Need(size);
    std::string text(bytes_.substr(position_, size));
    position_ += size;
    return text;
  }

  template <class T>
  T Fixed() {
    Need(sizeof(T));
    T value;
    std::memcpy(&value, bytes_.data() + position_, sizeof(T));
    position_ += sizeof(T);
    return value;
  }

 private:
  void Need(std::uint64_t count) const {
    // Subtracting keeps a huge count from wrapping round, as position_ + count could.
    if (count > bytes_.size() - position_) throw SerializationError("Stored data ends too early");
  }

  std::string_view bytes_;
  std::size_t position_ = 0;
};

}  // namespace Halvorn::Serialization::detail
