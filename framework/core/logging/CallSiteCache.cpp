/*
 * Claims table slots and publishes categories with atomic exchanges, so threads logging at the
 * same time need no lock.
 */
#include "framework/core/logging/CallSiteCache.h"

namespace Halvorn::FilteredLogger {

CallSiteCache::Entry CallSiteCache::table_[CallSiteCache::kSize];

CallSiteCache::Entry* CallSiteCache::FindOrAdd(const char* key) noexcept {
  std::size_t index = Hash(key);
  for (std::size_t probe = 0; probe < kMaxProbes; ++probe, index = (index + 1) & (kSize - 1)) {
    const char* expected = nullptr;
    // A failed exchange leaves the slot's present key in expected, so a slot just claimed by
    // another thread for the same function is accepted too.
    if (table_[index].key.compare_exchange_strong(expected, key, std::memory_order_acq_rel) || expected == key) {
      return &table_[index];
    }
  }
  return nullptr;
}

const LogCategories* CallSiteCache::Categories(Entry& entry, std::string_view qualifiedName) {
  // The separate flag tells "has no categories" from "not built yet", as the pointer is null in
  // both cases.
  if (entry.categoriesKnown.load(std::memory_order_acquire)) return entry.categories.load(std::memory_order_acquire);
  auto built = LogCategories::FromQualifiedName(qualifiedName);
  const LogCategories* expected = nullptr;
  const LogCategories* mine = built.get();
  if (mine && entry.categories.compare_exchange_strong(expected, mine, std::memory_order_acq_rel)) {
    (void)built.release();  // owned by the table from now on, which lives as long as the process
  } else if (mine) {
    mine = expected;  // another thread published the same categories first
  }
  // Set after the pointer, so a thread that sees the flag also sees the categories.
  entry.categoriesKnown.store(true, std::memory_order_release);
  return mine;
}

}  // namespace Halvorn::FilteredLogger
