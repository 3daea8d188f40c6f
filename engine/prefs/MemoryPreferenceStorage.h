#pragma once
// Storage that lives only in this process: for tests, and where no file can be opened. Its next
// results can be scripted so callers' failure paths can be exercised.

#include <functional>

#include "engine/prefs/PreferenceStorage.h"

namespace Engine {

class MemoryPreferenceStorage final : public IPreferenceStorage {
 public:
  MemoryPreferenceStorage() = default;
  explicit MemoryPreferenceStorage(PreferenceMap initial) : stored_(std::move(initial)) {}

  PreferenceLoad Load() override;
  bool Apply(const PreferenceChanges& changes) override;

  void SetApplyResult(bool succeeds) { applySucceeds_ = succeeds; }
  // Later loads report `failure` and give only the stored entries `readable` accepts (all when unset).
  void SetLoadFailure(std::string failure, std::function<bool(const std::string& key)> readable = {}) {
    loadFailure_ = std::move(failure);
    readable_ = std::move(readable);
  }
  const PreferenceMap& Stored() const { return stored_; }
  int ApplyCount() const { return applyCount_; }

 private:
  PreferenceMap stored_;
  bool applySucceeds_ = true;
  std::string loadFailure_;
  std::function<bool(const std::string&)> readable_;
  int applyCount_ = 0;
};

}  // namespace Engine
