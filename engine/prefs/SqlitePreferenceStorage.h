#pragma once
// Preference storage in one SQLite table. Each batch of changes is one transaction with full
// synchronisation, so a crash at any moment leaves the file at its last completed batch.

#include <filesystem>
#include <memory>
#include <string>

#include "engine/prefs/PreferenceStorage.h"

struct sqlite3;

namespace Engine {

class SqlitePreferenceStorage final : public IPreferenceStorage {
 public:
  // Opens or creates the file. A file that cannot be opened or is not a preference database is
  // reported; the storage then fails every Load and Apply and never touches the file.
  explicit SqlitePreferenceStorage(const std::filesystem::path& file);
  ~SqlitePreferenceStorage() override;
  SqlitePreferenceStorage(const SqlitePreferenceStorage&) = delete;
  SqlitePreferenceStorage& operator=(const SqlitePreferenceStorage&) = delete;

  bool IsOpen() const { return db_ != nullptr; }

  std::optional<PreferenceMap> Load() override;
  bool Apply(const PreferenceChanges& changes) override;

 private:
  bool Execute(const char* sql);
  void ReportError(std::string_view what) const;
  bool ApplyInTransaction(const PreferenceChanges& changes);

  std::string fileName_;
  sqlite3* db_ = nullptr;
};

}  // namespace Engine
