#pragma once
// Per-function memory of log call sites, so a message that no output would write is turned away
// with a few loads: no lookup by text, no allocation, no formatting. Each entry is keyed by the
// address of its function's signature text and holds the function's categories (built once) and,
// per severity, the lowest priority that some output would write, tagged with the configuration
// version it was computed for. Entries are never removed; a full table just stops caching.

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "framework/core/logging/LogCategories.h"

namespace Halvorn::FilteredLogger {

class CallSiteCache {
 public:
  // A decision word: version in the high bits, threshold in the low 33 (2^32 means "never").
  static constexpr int kThresholdBits = 33;
  static constexpr std::uint64_t kThresholdMask = (std::uint64_t{1} << kThresholdBits) - 1;
  static constexpr std::uint64_t kNever = std::uint64_t{1} << 32;
  static constexpr std::uint64_t kVersionMask = (std::uint64_t{1} << (64 - kThresholdBits)) - 1;

  struct Entry {
    std::atomic<const char*> key{nullptr};
    std::atomic<const LogCategories*> categories{nullptr};
    std::atomic<bool> categoriesKnown{false};
    std::atomic<std::uint64_t> decisions[3] = {};  // Info, Warning, Error
  };

  static Entry* Find(const char* key) noexcept {
    std::size_t index = Hash(key);
    for (std::size_t probe = 0; probe < kMaxProbes; ++probe, index = (index + 1) & (kSize - 1)) {
      const char* k = table_[index].key.load(std::memory_order_acquire);
      if (k == key) return &table_[index];
      if (k == nullptr) return nullptr;
    }
    return nullptr;
  }

  // Null only when the table is full around this key.
  static Entry* FindOrAdd(const char* key) noexcept;

  // The categories of the entry's function, built on first request; null when it has none.
  static const LogCategories* Categories(Entry& entry, std::string_view qualifiedName);

  static std::uint64_t Pack(std::uint64_t version, std::uint64_t threshold) {
    return ((version & kVersionMask) << kThresholdBits) | threshold;
  }
  static bool Matches(std::uint64_t word, std::uint64_t version) {
    return (word >> kThresholdBits) == (version & kVersionMask);
  }

 private:
  static constexpr std::size_t kSize = 4096;
  static constexpr std::size_t kMaxProbes = 16;

  static std::size_t Hash(const char* key) noexcept {
    const auto bits = reinterpret_cast<std::uintptr_t>(key);
    return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> 52) & (kSize - 1);
  }

  static Entry table_[kSize];
};

}  // namespace Halvorn::FilteredLogger
