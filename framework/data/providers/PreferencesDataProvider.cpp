/*
 * Passes the provider's string reads, writes and deletes straight to a preference store, either
 * the one given at construction or the process's own, and turns each kind of persist into a save
 * of that store.
 */
#include "framework/data/providers/PreferencesDataProvider.h"

#include "engine/prefs/Preferences.h"

namespace Halvorn::Data {

Engine::IPreferenceStore& PreferencesDataProvider::Store() const {
  return store_ ? *store_ : Engine::Preferences::Store();
}

std::string PreferencesDataProvider::ReadFailure() const { return Store().ReadOnlyReason(); }

// An empty string stands for a missing key, which the key cache takes as no list stored.
std::string PreferencesDataProvider::GetString(std::string_view key) { return Store().GetString(key, ""); }

void PreferencesDataProvider::SetString(std::string_view key, std::string_view value) { Store().SetString(key, value); }

void PreferencesDataProvider::DeleteKey(std::string_view key) { Store().DeleteKey(key); }

void PreferencesDataProvider::PersistAll(Callback callback) { Answer(callback, Store().Save()); }

void PreferencesDataProvider::PersistSelectedKeys(const std::vector<std::string>&, Callback callback) {
  PersistAll(std::move(callback));
}

void PreferencesDataProvider::PersistKey(std::string_view, Callback callback) { PersistAll(std::move(callback)); }

}  // namespace Halvorn::Data
