#pragma once
// The provider over the engine's key-value preference store. The store saves everything at once,
// so saving one key saves the whole store; a save the store could not write reports false.

#include <memory>

#include "engine/prefs/IPreferenceStore.h"
#include "framework/data/providers/KeysStoringDictionaryDataProvider.h"

namespace Halvorn::Data {

class PreferencesDataProvider : public KeysStoringDictionaryDataProvider {
 public:
  // The process's preference store, looked up at each use.
  PreferencesDataProvider() = default;
  explicit PreferencesDataProvider(std::shared_ptr<Engine::IPreferenceStore> store) : store_(std::move(store)) {}

  bool IsAvailable() const override { return true; }
  std::string ReadFailure() const override;
  void CanSave(Callback callback) override { Answer(callback, true); }

  std::string GetString(std::string_view key) override;
  void SetString(std::string_view key, std::string_view value) override;
  void DeleteKey(std::string_view key) override;
  void PersistAll(Callback callback) override;
  void PersistSelectedKeys(const std::vector<std::string>& keys, Callback callback) override;
  void PersistKey(std::string_view key, Callback callback) override;

 private:
  Engine::IPreferenceStore& Store() const;

  std::shared_ptr<Engine::IPreferenceStore> store_;
};

}  // namespace Halvorn::Data
