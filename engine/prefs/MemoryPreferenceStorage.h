#pragma once
// Storage that lives only in this process: for tests, and where no file can be opened. Its next
// results can be scripted so callers' failure paths can be exercised.

#include "engine/prefs/PreferenceStorage.h"

namespace Engine {

class MemoryPreferenceStorage final : public IPreferenceStorage {
 public:
  MemoryPreferenceStorage() = default;
  explicit MemoryPreferenceStorage(PreferenceMap initial) : stored_(std::move(initial)) {}

  std::optional<PreferenceMap> Load() override { return stored_; }
  bool Apply(const PreferenceChanges& changes) override;

  void SetApplyResult(bool succeeds) { applySucceeds_ = succeeds; }
  const PreferenceMap& Stored() const { return stored_; }
  int ApplyCount() const { return applyCount_; }

 private:
  PreferenceMap stored_;
  bool applySucceeds_ = true;
  int applyCount_ = 0;
};

}  // namespace Engine
