/*
 * Copies its map out on Load and edits it in place on Apply, unless a scripted failure is set.
 */
#include "engine/prefs/MemoryPreferenceStorage.h"

#include "engine/core/Diagnostics.h"

namespace Engine {

PreferenceLoad MemoryPreferenceStorage::Load() {
  if (loadFailure_.empty()) return {stored_, {}};
  Diagnostics::Error("Preference store: reading failed (scripted failure): " + loadFailure_);
  PreferenceLoad load{{}, loadFailure_};
  for (const auto& [key, value] : stored_)
    if (!readable_ || readable_(key)) load.values.emplace(key, value);
  return load;
}

bool MemoryPreferenceStorage::Apply(const PreferenceChanges& changes) {
  // Counted before the scripted result is checked, so refused saves are included.
  ++applyCount_;
  if (!applySucceeds_) {
    Diagnostics::Error("Preference store: saving failed (scripted failure)");
    return false;
  }
  // Clearing comes first, so clearAll with one write leaves exactly that entry.
  if (changes.clearAll) stored_.clear();
  for (const auto& write : changes.writes) {
    if (write.value) {
      stored_.insert_or_assign(*write.key, *write.value);
    } else if (auto it = stored_.find(*write.key); it != stored_.end()) {
      stored_.erase(it);
    }
  }
  return true;
}

}  // namespace Engine
