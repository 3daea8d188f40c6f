/*
 * Moves string entries between a formatter's memory and a key-value store that subclasses supply.
 * Loading hands stored values to the formatter under bare keys; saving writes the formatter's
 * values back under profile keys, then has the subclass persist them and reports through the
 * callback. The formatter has to be set before either: without one, loads do nothing and saves
 * write no entries and report false.
 */
#include "framework/data/providers/DictionaryDataProvider.h"

#include "framework/core/logging/Log.h"

namespace Halvorn::Data {

std::string DictionaryDataProvider::CreateProfileString(std::string_view key, std::string_view profileIdentifier) {
  if (profileIdentifier.empty()) return std::string(key);
  std::string stored;
  // Profile "p1" and key "gold" give 2 + 1 + 4 = 7 characters, "p1#gold".
  stored.reserve(profileIdentifier.size() + 1 + key.size());
  stored.append(profileIdentifier).append(ProfileStringSeparator).append(key);
  return stored;
}

std::string DictionaryDataProvider::StripProfileString(std::string_view storedKey) const {
  if (profileIdentifier_.empty()) return std::string(storedKey);
  // With profile "p1" the prefix is 3 long, so "p1#gold" becomes "gold". Only the length is
  // checked, so callers pass keys of this profile.
  const std::size_t prefix = profileIdentifier_.size() + 1;
  return storedKey.size() < prefix ? std::string() : std::string(storedKey.substr(prefix));
}

bool DictionaryDataProvider::SetFormatterObject(std::shared_ptr<IFormatter> formatter) {
  // A formatter of another type leaves null here, so the previous formatter is dropped as well.
  formatter_ = std::dynamic_pointer_cast<IDictionaryProviderFormatter>(formatter);
  if (formatter_) return true;
  Log::Error("Invalid formatter type. Formatter has to implement IDictionaryProviderFormatter interface");
  return false;
}

void DictionaryDataProvider::Initialize(Callback callback) {
  Log::InfoFormat("Initialize Dictionary Data Provider with identifier '{0}' and profile '{1}'", dataIdentifier_,
                  profileIdentifier_);
  isInitialized_ = true;
  Answer(callback, true);
}

void DictionaryDataProvider::Initialize(bool, Callback callback) { Initialize(std::move(callback)); }

void DictionaryDataProvider::LoadAll() {
  if (!formatter_) return;
  StringMap entries;
  for (const auto& key : GetAllDataKeys()) entries.insert_or_assign(key, GetString(CreateProfileString(key)));
  formatter_->SetAllData(std::move(entries));
}

void DictionaryDataProvider::Load(std::string_view key) {
  if (formatter_) formatter_->SetData(key, GetString(CreateProfileString(key)));
}

bool DictionaryDataProvider::SetProfileString(std::string_view key, std::string_view value) {
  SetString(CreateProfileString(key), value);
  return true;
}

void DictionaryDataProvider::DeleteProfileKey(std::string_view key) { DeleteKey(CreateProfileString(key)); }

bool DictionaryDataProvider::WriteAllEntries() {
  if (!formatter_) return false;
  bool written = true;
  // The call stands left of && so that one refused entry does not keep later ones from being
  // written.
  for (const auto& [key, value] : formatter_->GetAllData()) written = SetProfileString(key, value) && written;
  // Removals come after the writes, so a key in both lists ends up deleted. Clearing the list
  // keeps the next save from deleting it again.
  for (const auto& key : formatter_->KeysToRemove()) DeleteProfileKey(key);
  formatter_->KeysToRemove().clear();
  return written;
}

bool DictionaryDataProvider::WriteSelectedEntries(const std::vector<std::string>& keys) {
  bool written = formatter_ != nullptr;
  for (const auto& key : keys) written = WriteEntry(key) && written;
  return written;
}

bool DictionaryDataProvider::WriteEntry(std::string_view key) {
  const std::string* value = formatter_ ? formatter_->GetData(key) : nullptr;
  if (!value) return false;
  return SetProfileString(key, *value);
}

void DictionaryDataProvider::SaveAll(Callback callback) {
  const bool written = WriteAllEntries();
  // Persisting goes ahead even after a refused entry, but the answer is then false. The lambda
  // holds copies, so it may run after this call returns.
  PersistAll([written, callback](bool ok) { Answer(callback, ok && written); });
}

void DictionaryDataProvider::SaveProperties(const std::vector<std::string>& keys, Callback callback) {
  const bool written = WriteSelectedEntries(keys);
  // The persist step works on exact store keys, so the profile prefix is added here.
  std::vector<std::string> stored;
  for (const auto& key : keys) stored.push_back(CreateProfileString(key));
  PersistSelectedKeys(stored, [written, callback](bool ok) { Answer(callback, ok && written); });
}

void DictionaryDataProvider::SaveProperty(std::string_view key, Callback callback) {
  const bool written = WriteEntry(key);
  PersistKey(CreateProfileString(key), [written, callback](bool ok) { Answer(callback, ok && written); });
}

void DictionaryDataProvider::DeleteAll(Callback callback) {
  for (const auto& key : GetAllDataKeys()) DeleteProfileKey(key);
  // The stored data is gone; entries kept in memory would otherwise be written back by the next save.
  if (formatter_) {
    formatter_->SetAllData({});
    formatter_->KeysToRemove().clear();
  }
  PersistAll(std::move(callback));
}

}  // namespace Halvorn::Data
