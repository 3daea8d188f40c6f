/*
 * Cuts a container's text into numbered entries and joins them again. Pushing replaces the whole
 * map through SetAllData, so chunks left over from a longer text are marked for deletion. Pulling
 * depends on the number at the end of each key and not on the map's order.
 */
#include "framework/data/formatters/StringContainerToDictionaryProviderFormatter.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "engine/core/Utf8.h"

namespace Halvorn::Data {
namespace {

// Bytes of `text` from `start` that hold at most `units` UTF-16 code units, never splitting a
// code point (stored values are counted in 16-bit units; our text is UTF-8).
std::size_t ChunkBytes(std::string_view text, std::size_t start, std::size_t units) {
  std::size_t position = start;
  std::size_t counted = 0;
  while (position < text.size()) {
    // A stray byte is kept as it is and counts as one unit.
    const Engine::Utf8Character character = Engine::DecodeUtf8At(text, position, Engine::Utf8Rule::PassThrough);
    const std::size_t width = Engine::Utf16Units(character);
    // With 2 units left, "a" followed by an emoji of two units gives 1 byte: 1 + 2 exceeds 2, so
    // the emoji starts the next chunk whole.
    if (counted + width > units) break;
    counted += width;
    position += character.length;
  }
  return position - start;
}

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

void StringContainerToDictionaryProviderFormatter::PushData(std::string_view data, std::string_view dataIdentifier) {
  // In ASCII text one byte is one unit, so chunks can be cut by size without decoding.
  const bool ascii = IsAscii(data);
  StringMap chunks;
  const std::string prefix = "chunk_" + std::string(dataIdentifier) + "_";
  std::size_t position = 0;
  // 300000 ASCII bytes give chunk 0 with 262139 bytes and chunk 1 with 37861. Empty text gives no
  // chunks at all.
  for (std::size_t index = 0; position < data.size(); ++index) {
    const std::size_t bytes =
        ascii ? std::min(MaxStringLength, data.size() - position) : ChunkBytes(data, position, MaxStringLength);
    chunks.emplace_hint(chunks.end(), prefix + std::to_string(index), std::string(data.substr(position, bytes)));
    position += bytes;
  }
  SetAllData(std::move(chunks));
}

std::string StringContainerToDictionaryProviderFormatter::PullData() const {
  std::vector<std::pair<unsigned long long, const std::string*>> ordered;
  std::size_t total = 0;
  for (const auto& [key, value] : cache_) {
    // The last underscore is used because the identifier may contain some itself. Keys without a
    // clean number after it are skipped.
    const auto separator = key.rfind('_');
    if (separator == std::string::npos) continue;
    unsigned long long number = 0;
    const char* first = key.data() + separator + 1;
    const char* last = key.data() + key.size();
    auto [end, error] = std::from_chars(first, last, number);
    if (error != std::errc() || end != last || first == last) continue;
    ordered.emplace_back(number, &value);
    total += value.size();
  }
  // The map sorts keys as text, which puts chunk 10 before chunk 2, so the numbers decide the
  // order.
  std::sort(ordered.begin(), ordered.end());
  std::string text;
  text.reserve(total);
  for (const auto& [number, value] : ordered) text += *value;
  return text;
}

}  // namespace Halvorn::Data
