/*
 * Keeps the string entries in one map and notes which keys have left it, so that the provider can
 * delete them from storage. Replacing all entries or deleting one key records removals, while
 * setting single or selected entries only adds or overwrites.
 */
#include "framework/data/formatters/DictionaryProviderFormatter.h"

namespace Halvorn::Data {

void DictionaryProviderFormatter::SetAllData(StringMap data) {
  // Must run before the swap below, while the old keys are still known.
  for (const auto& [key, value] : cache_)
    if (!data.count(key)) keysToRemove_.push_back(key);
  cache_ = std::move(data);
}

void DictionaryProviderFormatter::SetSelectedData(const StringMap& data) {
  for (const auto& [key, value] : data) cache_.insert_or_assign(key, value);
}

void DictionaryProviderFormatter::SetData(std::string_view key, std::string value) {
  cache_.insert_or_assign(std::string(key), std::move(value));
}

const std::string* DictionaryProviderFormatter::GetData(std::string_view key) const {
  auto it = cache_.find(key);
  return it == cache_.end() ? nullptr : &it->second;
}

void DictionaryContainerFormatter::DeleteKey(std::string_view key) {
  auto it = cache_.find(key);
  if (it == cache_.end()) return;
  // The key is copied before the erase, which destroys the entry that holds it. An unknown key is
  // not noted for removal.
  keysToRemove_.push_back(it->first);
  cache_.erase(it);
}

}  // namespace Halvorn::Data
