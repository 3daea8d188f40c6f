/*
 * Holds one shared store in a function-local static and builds a memory-backed one on first use
 * when none is set.
 */
#include "engine/prefs/Preferences.h"

#include "engine/core/Diagnostics.h"
#include "engine/prefs/MemoryPreferenceStorage.h"
#include "engine/prefs/PreferenceStore.h"

namespace Engine {
namespace {

std::shared_ptr<IPreferenceStore>& Installed() {
  static std::shared_ptr<IPreferenceStore> store;
  return store;
}

}  // namespace

IPreferenceStore& Preferences::Store() {
  auto& store = Installed();
  if (!store) {
    Diagnostics::Warning("No preference store is installed; preferences are kept in memory only");
    // Installing the fallback keeps its values for later calls and stops the warning from
    // repeating until the store is reset.
    store = std::make_shared<PreferenceStore>(std::make_unique<MemoryPreferenceStorage>());
  }
  return *store;
}

void Preferences::SetStore(std::shared_ptr<IPreferenceStore> store) { Installed() = std::move(store); }

void Preferences::Reset() { Installed().reset(); }

}  // namespace Engine
