/*
 * Turns a property list held in memory into a flat map from key to text. ReadPropertyListText
 * checks the input, lets libplist parse it, then walks the root dictionary once and asks TextOf
 * for the text of each value; TextOf picks the conversion by node type and hands dates to DateText
 * and bytes to Base64. Keys, strings and the parsed tree are put under owning pointers as they
 * arrive, while the dictionary's value nodes stay owned by the root.
 */
#include "publisher/config/PropertyListText.h"

#include <plist/plist.h>

#include <charconv>
#include <cstdint>
#include <ctime>
#include <limits>
#include <memory>
#include <system_error>

namespace Tarnwick::HyperCasual {
namespace {

// Releases the whole tree below the node, so it belongs on a root only; a value taken from a
// dictionary is freed with its parent.
struct PlistFree {
  void operator()(plist_t node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<std::remove_pointer_t<plist_t>, PlistFree>;

struct CharsFree {
  void operator()(char* text) const { std::free(text); }
};
using CharsPtr = std::unique_ptr<char, CharsFree>;

// Three bytes become four digits, and a short last group is filled up with "=". The single byte 77
// gives the chunk 0x4D0000, whose first six-bit groups are 19 and 16, so the result is "TQ==".
std::string Base64(const char* data, std::uint64_t length) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::uint64_t i = 0; i < length; i += 3) {
    // The cast to an unsigned byte comes first because a plain char may be signed, and a byte
    // above 127 would then spread its sign bits over the chunk.
    std::uint32_t chunk = static_cast<std::uint8_t>(data[i]) << 16;
    if (i + 1 < length) chunk |= static_cast<std::uint8_t>(data[i + 1]) << 8;
    if (i + 2 < length) chunk |= static_cast<std::uint8_t>(data[i + 2]);
    out += kDigits[(chunk >> 18) & 63];
    out += kDigits[(chunk >> 12) & 63];
    out += i + 1 < length ? kDigits[(chunk >> 6) & 63] : '=';
    out += i + 2 < length ? kDigits[chunk & 63] : '=';
  }
  return out;
}

// Property-list dates count seconds from 2001-01-01 UTC.
std::string DateText(std::int32_t seconds, std::int32_t microseconds) {
  constexpr std::int64_t kEpochTo2001 = 978307200;
  const std::time_t time = static_cast<std::time_t>(kEpochTo2001 + seconds);
  std::tm parts{};
  gmtime_r(&time, &parts);
  char text[40];
  const std::size_t written = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &parts);
  std::string out(text, written);
  if (microseconds != 0) {
    char fraction[16];
    std::snprintf(fraction, sizeof fraction, ".%06d", microseconds < 0 ? -microseconds : microseconds);
    out += fraction;
  }
  return out + "Z";
}

std::optional<std::string> TextOf(plist_t node) {
  switch (plist_get_node_type(node)) {
    case PLIST_STRING:
    case PLIST_KEY: {
      char* raw = nullptr;
      plist_get_string_val(node, &raw);
      CharsPtr text(raw);
      return text ? std::string(text.get()) : std::string();
    }
    case PLIST_BOOLEAN: {
      std::uint8_t value = 0;
      plist_get_bool_val(node, &value);
      return std::string(value ? "true" : "false");
    }
    case PLIST_UINT: {
      // Negative integers are kept as their two's complement.
      std::uint64_t value = 0;
      plist_get_uint_val(node, &value);
      // A stored -1 arrives as 18446744073709551615, lies above the signed maximum and is written
      // as "-1".
      return value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                 ? std::to_string(static_cast<std::int64_t>(value))
                 : std::to_string(value);
    }
    case PLIST_REAL: {
      double value = 0;
      plist_get_real_val(node, &value);
      char text[32];
      const auto [end, error] = std::to_chars(text, text + sizeof text, value);
      if (error != std::errc()) return std::string();
      return std::string(text, end);
    }
    case PLIST_DATE: {
      std::int32_t seconds = 0;
      std::int32_t microseconds = 0;
      plist_get_date_val(node, &seconds, &microseconds);
      return DateText(seconds, microseconds);
    }
    case PLIST_DATA: {
      char* raw = nullptr;
      std::uint64_t length = 0;
      plist_get_data_val(node, &raw, &length);
      CharsPtr data(raw);
      return data ? Base64(data.get(), length) : std::string();
    }
    default:
      return std::nullopt;
  }
}

}  // namespace

std::optional<PropertyListValues> ReadPropertyListText(std::string_view text, std::string& error) {
  if (text.empty()) {
    error = "the text is empty";
    return std::nullopt;
  }
  // The parser takes a 32-bit length; without this check the cast below would cut a longer size
  // down and only part of the text would be read.
  if (text.size() > std::numeric_limits<std::uint32_t>::max()) {
    error = "the text is too long";
    return std::nullopt;
  }
  plist_t raw = nullptr;
  plist_from_memory(text.data(), static_cast<std::uint32_t>(text.size()), &raw);
  PlistPtr root(raw);
  if (!root) {
    error = "the text is no property list";
    return std::nullopt;
  }
  if (plist_get_node_type(root.get()) != PLIST_DICT) {
    error = "the root of the property list is no dictionary";
    return std::nullopt;
  }
  PropertyListValues values;
  plist_dict_iter iterator = nullptr;
  plist_dict_new_iter(root.get(), &iterator);
  for (;;) {
    char* rawKey = nullptr;
    plist_t value = nullptr;
    plist_dict_next_item(root.get(), iterator, &rawKey, &value);
    // libplist allocates a new key text on each turn, so it is owned here and freed even when the
    // value is skipped or the loop ends.
    CharsPtr key(rawKey);
    if (!key || !value) break;
    if (auto valueText = TextOf(value)) values.insert_or_assign(key.get(), std::move(*valueText));
  }
  std::free(iterator);
  return values;
}

}  // namespace Tarnwick::HyperCasual
