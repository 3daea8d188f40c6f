/*
 * Opens a folder's preferences as a shared store that owns the SQLite storage behind it.
 */
#include <system_error>

#include "engine/core/Diagnostics.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/prefs/Preferences.h"
#include "engine/prefs/SqlitePreferenceStorage.h"

namespace Engine {

std::shared_ptr<IPreferenceStore> Preferences::OpenInFolder(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  // Execution carries on after a failure, so the caller still gets a store, never null.
  if (error) Diagnostics::Error("Cannot create the preference folder '" + folder.string() + "': " + error.message());
  return std::make_shared<PreferenceStore>(std::make_unique<SqlitePreferenceStorage>(folder / FileName));
}

}  // namespace Engine
