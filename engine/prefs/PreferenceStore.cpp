/*
 * Answers reads from an in-memory map and records the names of touched keys, so that Save can
 * build a batch from the current values. Setters and DeleteKey feed the changed set, DeleteAll
 * replaces it with a clear flag, and both are reset once the storage accepts a batch. A load
 * failure recorded by the constructor blocks saving until DeleteAll drops it.
 */
#include "engine/prefs/PreferenceStore.h"

#include <string>
#include <utility>

#include "engine/core/Diagnostics.h"

namespace Engine {

PreferenceStore::PreferenceStore(std::unique_ptr<IPreferenceStorage> storage) : storage_(std::move(storage)) {
  PreferenceLoad loaded = storage_->Load();
  values_ = std::move(loaded.values);
  if (loaded.Complete()) return;
  readOnlyReason_ = std::move(loaded.failure);
  Diagnostics::Error("The saved preferences could not be read whole (" + readOnlyReason_ + "). The " +
                     std::to_string(values_.size()) +
                     " entries that could be read are used, and nothing is saved during this run, so the saved "
                     "data stays as it is; the next start reads it again.");
}

// Null for a missing key and also for one of another type, since get_if yields null on a mismatch;
// the getters turn both into the default.
template <typename T>
const T* PreferenceStore::Find(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : std::get_if<T>(&it->second);
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
  const auto* value = Find<std::string>(key);
  return value ? *value : std::string(defaultValue);
}

std::int32_t PreferenceStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
  const auto* value = Find<std::int32_t>(key);
  return value ? *value : defaultValue;
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
  const auto* value = Find<float>(key);
  return value ? *value : defaultValue;
}

void PreferenceStore::Set(std::string_view key, PreferenceValue value) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    it = values_.emplace(std::string(key), std::move(value)).first;
  } else {
    it->second = std::move(value);
  }
  changed_.insert(it->first);
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
  Set(key, PreferenceValue(std::in_place_type<std::string>, value));
}
void PreferenceStore::SetInt(std::string_view key, std::int32_t value) { Set(key, value); }
void PreferenceStore::SetFloat(std::string_view key, float value) { Set(key, value); }

bool PreferenceStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void PreferenceStore::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  // The name is copied into the set before the erase destroys it; Save then finds it absent from
  // the map and sends a delete.
  changed_.emplace(it->first);
  values_.erase(it);
}

void PreferenceStore::DeleteAll() {
  values_.clear();
  // Earlier changes are void once everything is cleared; the next batch lists just the keys
  // changed after this point.
  changed_.clear();
  clearAll_ = true;
  // What could not be read is given up on purpose: the clear is what the next Save writes.
  readOnlyReason_.clear();
}

bool PreferenceStore::Save() {
  if (!readOnlyReason_.empty()) {
    Diagnostics::Error("The preferences were not saved: the store is read-only for this run (" + readOnlyReason_ + ")");
    return false;
  }
  if (!HasUnsavedChanges()) return true;
  PreferenceChanges changes;
  changes.clearAll = clearAll_;
  changes.writes.reserve(changed_.size());
  // Setting a to 1, then to 2, and deleting an existing b yields two writes: a with 2 and b with
  // null. The pointers refer into changed_ and values_, so neither may change until Apply returns.
  for (const std::string& key : changed_) {
    auto it = values_.find(key);
    changes.writes.push_back({&key, it == values_.end() ? nullptr : &it->second});
  }
  if (!storage_->Apply(changes)) return false;
  changed_.clear();
  clearAll_ = false;
  return true;
}

}  // namespace Engine
