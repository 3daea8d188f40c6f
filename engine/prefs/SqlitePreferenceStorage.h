#pragma once
// Preference storage in one SQLite table. Each batch of changes is one transaction with full
// synchronisation, so a crash at any moment leaves the file at its last completed batch.
//
// A file that cannot be read whole is never written over: Load keeps what it could read and says
// why the rest could not be, and a damaged file is copied into the dump folder beside it as soon
// as the damage is found. Only a batch that clears everything replaces a damaged file (a fresh
// one takes its place, once its copy exists).

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/prefs/PreferenceStorage.h"

struct sqlite3;

namespace Engine {

class SqlitePreferenceStorage final : public IPreferenceStorage {
 public:
  // Where copies of damaged stores go, beside the store.
  static constexpr std::string_view DumpFolderName = "PreferenceStoreDump";

  struct Options {
    // How long one attempt waits for a lock another connection holds.
    std::chrono::milliseconds busyTimeout{2000};
    // Opening again after a transient failure (a lock, an I/O error), with a growing pause.
    int openAttempts = 3;
    std::chrono::milliseconds retryPause{100};
    // The SQLite file-system layer by registered name; empty: the default one.
    std::string vfsName;
  };

  // Opens or creates the file, never through a symbolic link at the file's own name. A file that
  // cannot be opened or is not a preference database is reported; Load then says so and Apply
  // fails, and the file is not touched.
  explicit SqlitePreferenceStorage(const std::filesystem::path& file) : SqlitePreferenceStorage(file, Options()) {}
  SqlitePreferenceStorage(const std::filesystem::path& file, Options options);
  ~SqlitePreferenceStorage() override;
  SqlitePreferenceStorage(const SqlitePreferenceStorage&) = delete;
  SqlitePreferenceStorage& operator=(const SqlitePreferenceStorage&) = delete;

  bool IsOpen() const { return db_ != nullptr; }
  // The copy of the damaged file that was kept; empty when none was needed or it failed.
  const std::filesystem::path& DamagedCopy() const { return damagedCopy_; }

  PreferenceLoad Load() override;
  bool Apply(const PreferenceChanges& changes) override;

 private:
  bool Open();
  bool OpenOnce(int& code);
  void Close();
  bool Execute(const char* sql);
  std::string Failure(int code, std::string_view detail) const;
  void ReportError(std::string_view what) const;
  void NoteDamage(int code);
  bool ReplaceDamagedFile();
  bool ApplyInTransaction(const PreferenceChanges& changes);

  std::filesystem::path file_;
  std::string fileName_;  // as given, for messages
  std::string openPath_;  // the folder resolved, so that only the file's own name is checked for a link
  Options options_;
  sqlite3* db_ = nullptr;
  std::string openFailure_;
  bool damaged_ = false;
  std::filesystem::path damagedCopy_;
};

}  // namespace Engine
