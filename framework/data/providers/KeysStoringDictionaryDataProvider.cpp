/*
 * Keeps a stored list of a container's keys in step with its entries, so that the entries can be
 * found, checked for and deleted later. Each save drops the formatter's removed keys from the
 * cached list, writes the entries, puts the changed list into the store and only then persists.
 * SetProfileString and DeleteProfileKey update the same cached list as single entries change, and
 * GetAllDataKeys answers from it.
 */
#include "framework/data/providers/KeysStoringDictionaryDataProvider.h"

namespace Halvorn::Data {

void KeysStoringDictionaryDataProvider::SaveAll(Callback callback) {
  providerKeysCache_.RemoveUnusedKeys();
  // A false result here does not stop the save: what was written is still persisted, and the
  // callback then reports false.
  const bool written = WriteAllEntries();
  // Has to follow the writing, because SetProfileString can add keys to the list, and come before
  // the persist, which would otherwise store the old list.
  providerKeysCache_.SetKeys();
  PersistAll([written, callback](bool ok) { Answer(callback, ok && written); });
}

void KeysStoringDictionaryDataProvider::SaveProperties(const std::vector<std::string>& keys, Callback callback) {
  providerKeysCache_.RemoveUnusedKeys();
  const bool written = WriteSelectedEntries(keys);
  providerKeysCache_.SetKeys();
  std::vector<std::string> stored;
  // Callers pass bare keys, while persisting works on the prefixed keys of the store.
  for (const auto& key : keys) stored.push_back(CreateProfileString(key));
  PersistSelectedKeys(stored, [written, callback](bool ok) { Answer(callback, ok && written); });
}

void KeysStoringDictionaryDataProvider::SaveProperty(std::string_view key, Callback callback) {
  providerKeysCache_.RemoveUnusedKeys();
  const bool written = WriteEntry(key);
  providerKeysCache_.SetKeys();
  PersistKey(CreateProfileString(key), [written, callback](bool ok) { Answer(callback, ok && written); });
}

void KeysStoringDictionaryDataProvider::IsProfileEmpty(std::string_view profileIdentifier,
                                                       ProfileEmptyCallback callback) {
  // Judged by the stored key list alone; no entry is read.
  const bool empty = !providerKeysCache_.ProfileMetadataKeyExists(profileIdentifier);
  if (callback) callback(true, empty);
}

void KeysStoringDictionaryDataProvider::DeleteProfileData(std::string_view profileIdentifier, Callback callback) {
  providerKeysCache_.DeleteProfileKeys(profileIdentifier);
  if (profileIdentifier == DictionaryDataProvider::ProfileIdentifier()) {
    // This provider's own data went: what it holds in memory must not be written back later.
    providerKeysCache_.ClearKeys();
    if (Formatter()) {
      Formatter()->SetAllData({});
      // Removals still pending would make the next save mark the emptied list as changed.
      Formatter()->KeysToRemove().clear();
    }
  }
  Answer(callback, true);
}

bool KeysStoringDictionaryDataProvider::SetProfileString(std::string_view key, std::string_view value) {
  // A refused key must not reach the store, where no list would lead back to it.
  if (!providerKeysCache_.AddNewKey(key)) return false;
  return DictionaryDataProvider::SetProfileString(key, value);
}

void KeysStoringDictionaryDataProvider::DeleteProfileKey(std::string_view key) {
  providerKeysCache_.RemoveExistingKey(key);
  DictionaryDataProvider::DeleteProfileKey(key);
}

std::vector<std::string> KeysStoringDictionaryDataProvider::GetAllDataKeys() {
  const auto& keys = providerKeysCache_.Keys();
  return {keys.begin(), keys.end()};
}

}  // namespace Halvorn::Data
