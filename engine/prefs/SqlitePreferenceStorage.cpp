#include "engine/prefs/SqlitePreferenceStorage.h"

#include <sqlite3.h>

#include <cmath>
#include <limits>

#include "engine/core/Diagnostics.h"

namespace Engine {
namespace {

// The kind column keeps the value's type exact: SQLite would store a NaN float as NULL and gives
// no way to tell a 32-bit float from a whole number otherwise.
enum class Kind : int { String = 0, Int = 1, Float = 2 };

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS preferences ("
    "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID";

class Statement {
 public:
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  sqlite3_stmt* get() const { return stmt_; }
  explicit operator bool() const { return stmt_ != nullptr; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

int BindText(sqlite3_stmt* stmt, int index, const std::string& text) {
  return sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

int BindValue(sqlite3_stmt* stmt, const PreferenceValue& value) {
  if (const auto* text = std::get_if<std::string>(&value)) {
    sqlite3_bind_int(stmt, 2, static_cast<int>(Kind::String));
    return BindText(stmt, 3, *text);
  }
  if (const auto* number = std::get_if<std::int32_t>(&value)) {
    sqlite3_bind_int(stmt, 2, static_cast<int>(Kind::Int));
    return sqlite3_bind_int(stmt, 3, *number);
  }
  const float real = std::get<float>(value);
  sqlite3_bind_int(stmt, 2, static_cast<int>(Kind::Float));
  return std::isnan(real) ? sqlite3_bind_null(stmt, 3) : sqlite3_bind_double(stmt, 3, real);
}

std::optional<PreferenceValue> ReadValue(sqlite3_stmt* stmt) {
  switch (static_cast<Kind>(sqlite3_column_int(stmt, 1))) {
    case Kind::String: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
      return PreferenceValue(std::in_place_type<std::string>, text ? text : "",
                             static_cast<std::size_t>(sqlite3_column_bytes(stmt, 2)));
    }
    case Kind::Int:
      return PreferenceValue(static_cast<std::int32_t>(sqlite3_column_int(stmt, 2)));
    case Kind::Float:
      if (sqlite3_column_type(stmt, 2) == SQLITE_NULL) return PreferenceValue(std::numeric_limits<float>::quiet_NaN());
      return PreferenceValue(static_cast<float>(sqlite3_column_double(stmt, 2)));
  }
  return std::nullopt;
}

}  // namespace

SqlitePreferenceStorage::SqlitePreferenceStorage(const std::filesystem::path& file) : fileName_(file.string()) {
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(fileName_.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
    ReportError("cannot open");
    sqlite3_close(db_);
    db_ = nullptr;
    return;
  }
  sqlite3_busy_timeout(db_, 2000);
  // The schema statement is also the first read of the file, so a file that is not a database
  // fails here and is left untouched.
  if (!Execute("PRAGMA synchronous = FULL") || !Execute(kSchema)) {
    sqlite3_close(db_);
    db_ = nullptr;
  }
}

SqlitePreferenceStorage::~SqlitePreferenceStorage() { sqlite3_close(db_); }

void SqlitePreferenceStorage::ReportError(std::string_view what) const {
  std::string message = "Preference store '" + fileName_ + "': " + std::string(what);
  if (db_) message += ": " + std::string(sqlite3_errmsg(db_));
  Diagnostics::Error(message);
}

bool SqlitePreferenceStorage::Execute(const char* sql) {
  if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
  ReportError(sql);
  return false;
}

std::optional<PreferenceMap> SqlitePreferenceStorage::Load() {
  if (!db_) return std::nullopt;
  Statement select(db_, "SELECT key, kind, value FROM preferences");
  if (!select) {
    ReportError("cannot read");
    return std::nullopt;
  }
  PreferenceMap values;
  int skipped = 0;
  int rc;
  while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
    const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 0));
    auto value = ReadValue(select.get());
    if (!key || !value) {
      ++skipped;
      continue;
    }
    values.insert_or_assign(std::string(key, static_cast<std::size_t>(sqlite3_column_bytes(select.get(), 0))),
                            std::move(*value));
  }
  if (rc != SQLITE_DONE) {
    ReportError("cannot read");
    return std::nullopt;
  }
  if (skipped > 0) {
    Diagnostics::Error("Preference store '" + fileName_ + "': skipped " + std::to_string(skipped) +
                       " entries of unknown kind");
  }
  return values;
}

bool SqlitePreferenceStorage::Apply(const PreferenceChanges& changes) {
  if (!db_) {
    Diagnostics::Error("Preference store '" + fileName_ + "' is not open; nothing was saved");
    return false;
  }
  if (!Execute("BEGIN IMMEDIATE")) return false;
  if (ApplyInTransaction(changes) && Execute("COMMIT")) return true;
  sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  return false;
}

bool SqlitePreferenceStorage::ApplyInTransaction(const PreferenceChanges& changes) {
  if (changes.clearAll && !Execute("DELETE FROM preferences")) return false;
  Statement upsert(db_, "INSERT OR REPLACE INTO preferences (key, kind, value) VALUES (?1, ?2, ?3)");
  Statement remove(db_, "DELETE FROM preferences WHERE key = ?1");
  if (!upsert || !remove) {
    ReportError("cannot prepare the save");
    return false;
  }
  for (const auto& write : changes.writes) {
    sqlite3_stmt* stmt = write.value ? upsert.get() : remove.get();
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    int rc = BindText(stmt, 1, *write.key);
    if (rc == SQLITE_OK && write.value) rc = BindValue(stmt, *write.value);
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE) {
      ReportError("cannot save '" + *write.key + "'");
      return false;
    }
  }
  return true;
}

}  // namespace Engine
