#pragma once
// The preference store over a storage: all values are held in memory, changes are remembered by
// key, and Save hands the storage exactly what changed since the last successful Save.

#include <memory>
#include <set>

#include "engine/prefs/IPreferenceStore.h"
#include "engine/prefs/PreferenceStorage.h"

namespace Engine {

class PreferenceStore final : public IPreferenceStore {
 public:
  // Loads the storage's values. A storage that cannot be read whole makes the store read-only
  // for the run (said once, here) with what could be read.
  explicit PreferenceStore(std::unique_ptr<IPreferenceStorage> storage);

  std::string GetString(std::string_view key, std::string_view defaultValue) const override;
  std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) const override;
  float GetFloat(std::string_view key, float defaultValue) const override;

  void SetString(std::string_view key, std::string_view value) override;
  void SetInt(std::string_view key, std::int32_t value) override;
  void SetFloat(std::string_view key, float value) override;

  bool HasKey(std::string_view key) const override;
  void DeleteKey(std::string_view key) override;
  void DeleteAll() override;

  bool Save() override;
  const std::string& ReadOnlyReason() const override { return readOnlyReason_; }

  bool HasUnsavedChanges() const { return clearAll_ || !changed_.empty(); }

 private:
  template <typename T>
  const T* Find(std::string_view key) const;
  void Set(std::string_view key, PreferenceValue value);

  std::unique_ptr<IPreferenceStorage> storage_;
  PreferenceMap values_;
  std::set<std::string, std::less<>> changed_;
  bool clearAll_ = false;
  std::string readOnlyReason_;
};

}  // namespace Engine
