/*
 * Holds the sorted set of a container's keys in memory and mirrors it to one joined string in the
 * store. The set is read on first use; adding and removing keys marks it dirty, and SetKeys writes
 * it back. It does not remember which profile it was read for, so after the provider's profile
 * changes LoadKeys must run before the set is used again.
 */
#include "framework/data/providers/ProviderKeysCache.h"

#include "framework/core/logging/Log.h"
#include "framework/data/providers/DictionaryDataProvider.h"

namespace Halvorn::Data {

std::set<std::string, std::less<>>& ProviderKeysCache::Loaded() {
  if (!loaded_) LoadKeys();
  return keys_;
}

const std::set<std::string, std::less<>>& ProviderKeysCache::Keys() { return Loaded(); }

void ProviderKeysCache::LoadKeys() {
  // Changes not yet written by SetKeys are dropped, since the set is replaced by what is stored.
  isKeysDirty_ = false;
  keys_ = LoadProfileKeys(dictionaryDataProvider_.ProfileIdentifier());
  loaded_ = true;
}

std::set<std::string, std::less<>> ProviderKeysCache::LoadProfileKeys(std::string_view profileIdentifier) {
  std::set<std::string, std::less<>> keys;
  const std::string list = dictionaryDataProvider_.GetString(GetProfileMetadataKey(profileIdentifier));
  std::size_t start = 0;
  // For "a;b" the pieces are 0 to 1 and 2 to 3, then start becomes 4 and the loop ends. An empty
  // list makes one pass that adds nothing.
  while (start <= list.size()) {
    std::size_t end = list.find(MetaSeparator, start);
    if (end == std::string::npos) end = list.size();
    if (end > start) keys.emplace(list.substr(start, end - start));
    start = end + 1;
  }
  return keys;
}

std::string ProviderKeysCache::GetMetadataKey(std::string_view dataIdentifier) {
  return "dict_formatter_meta_" + std::string(dataIdentifier);
}

std::string ProviderKeysCache::GetProfileMetadataKey(std::string_view profileIdentifier,
                                                     std::string_view dataIdentifier) const {
  // The list's own key carries the profile prefix like an entry, so profiles keep separate lists.
  return DictionaryDataProvider::CreateProfileString(GetMetadataKey(dataIdentifier), profileIdentifier);
}

std::string ProviderKeysCache::GetProfileMetadataKey(std::string_view profileIdentifier) const {
  return GetProfileMetadataKey(profileIdentifier, dictionaryDataProvider_.DataIdentifier());
}

std::string ProviderKeysCache::GetProfileMetadataKey() const {
  return GetProfileMetadataKey(dictionaryDataProvider_.ProfileIdentifier());
}

bool ProviderKeysCache::AddNewKey(std::string_view key) {
  if (key.find(MetaSeparator) != std::string_view::npos) {
    Log::ErrorFormat("Key '{0}' contains ';', which the stored key list cannot hold. It is not saved.",
                     std::string(key));
    return false;
  }
  // Saving a key that is already listed leaves the flag alone, so the list is not rewritten.
  if (Loaded().emplace(key).second) isKeysDirty_ = true;
  return true;
}

void ProviderKeysCache::RemoveExistingKey(std::string_view key) {
  auto& keys = Loaded();
  if (auto it = keys.find(key); it != keys.end()) {
    keys.erase(it);
    isKeysDirty_ = true;
  }
  // An emptied list goes at once, without waiting for SetKeys, so that ProfileMetadataKeyExists
  // reports false from here on.
  if (keys.empty()) dictionaryDataProvider_.DeleteKey(GetProfileMetadataKey());
}

void ProviderKeysCache::RemoveUnusedKeys() {
  IDictionaryProviderFormatter* formatter = dictionaryDataProvider_.KeysFormatter();
  if (!formatter || formatter->KeysToRemove().empty()) return;
  auto& keys = Loaded();
  for (const auto& key : formatter->KeysToRemove()) keys.erase(key);
  isKeysDirty_ = true;
}

void ProviderKeysCache::SetKeys() {
  if (!isKeysDirty_) return;
  // An empty set is stored as no list at all, which is how an empty profile is recognised.
  if (Loaded().empty())
    dictionaryDataProvider_.DeleteKey(GetProfileMetadataKey());
  else
    dictionaryDataProvider_.SetString(GetProfileMetadataKey(), SerializeKeys());
  isKeysDirty_ = false;
}

std::string ProviderKeysCache::SerializeKeys() {
  std::string list;
  for (const auto& key : Loaded()) {
    if (!list.empty()) list.push_back(MetaSeparator);
    list += key;
  }
  return list;
}

bool ProviderKeysCache::ProfileMetadataKeyExists(std::string_view profileIdentifier) {
  return !dictionaryDataProvider_.GetString(GetProfileMetadataKey(profileIdentifier)).empty();
}

// Works from the stored list and leaves keys_ untouched, so it serves any profile; when it is the
// provider's current one, ClearKeys must follow.
void ProviderKeysCache::DeleteProfileKeys(std::string_view profileIdentifier) {
  for (const auto& key : LoadProfileKeys(profileIdentifier))
    dictionaryDataProvider_.DeleteKey(DictionaryDataProvider::CreateProfileString(key, profileIdentifier));
  dictionaryDataProvider_.DeleteKey(GetProfileMetadataKey(profileIdentifier));
}

void ProviderKeysCache::ClearKeys() {
  keys_.clear();
  loaded_ = true;
  isKeysDirty_ = false;
}

}  // namespace Halvorn::Data
