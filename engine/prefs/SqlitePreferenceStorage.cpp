/*
 * Keeps preferences as rows of one SQLite table, read in a single pass at load and changed in one
 * transaction per batch. The constructor opens the file, retrying passing errors; if that fails,
 * the connection stays null and Load returns the recorded reason. Damage found while opening or
 * loading sets a flag and copies the file aside. From then on Apply refuses ordinary batches, and
 * a batch that clears everything replaces the file, provided the copy exists.
 */
#include "engine/prefs/SqlitePreferenceStorage.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <system_error>
#include <thread>

#include "engine/core/Diagnostics.h"
#include "engine/time/LocalTimeStamp.h"

namespace Engine {
namespace {

// The kind column keeps the value's type exact: SQLite would store a NaN float as NULL and gives
// no way to tell a 32-bit float from a whole number otherwise.
enum class Kind : int { String = 0, Int = 1, Float = 2 };

// The value column has no declared type, so SQLite stores what is bound without converting it.
// Without a rowid the table itself is ordered by key, which lets Load walk it from either end.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS preferences ("
    "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID";

// Owns one prepared statement. A failed prepare leaves the pointer null, which finalize accepts,
// so callers test the object before use. It must be destroyed before the connection closes,
// because sqlite3_close refuses while statements remain.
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
  // SQLITE_STATIC makes SQLite keep the pointer instead of a copy, so the text must stay alive and
  // unchanged until the statement has been stepped. Passing the size keeps embedded zero bytes.
  return sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

// Fills parameters 2 and 3 of the upsert; the caller binds the key as 1. A float widens to double
// without loss, so narrowing it again in ReadValue gives the same float.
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
      // The text is fetched before its byte count, since fetching may convert the column and
      // change its length. A NULL column gives a null pointer and a count of 0, hence an empty
      // string.
      return PreferenceValue(std::in_place_type<std::string>, text ? text : "",
                             static_cast<std::size_t>(sqlite3_column_bytes(stmt, 2)));
    }
    case Kind::Int:
      return PreferenceValue(static_cast<std::int32_t>(sqlite3_column_int(stmt, 2)));
    case Kind::Float:
      if (sqlite3_column_type(stmt, 2) == SQLITE_NULL) return PreferenceValue(std::numeric_limits<float>::quiet_NaN());
      return PreferenceValue(static_cast<float>(sqlite3_column_double(stmt, 2)));
  }
  // A kind outside the enum, such as 7, matches no case; ReadRows counts that row as skipped and
  // goes on.
  return std::nullopt;
}

// Reads rows of `select` into `values` (rows already there are kept); SQLITE_DONE when all were read.
int ReadRows(sqlite3* db, const char* select, PreferenceMap& values, int& skipped) {
  Statement statement(db, select);
  if (!statement) return sqlite3_extended_errcode(db);
  int rc;
  while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
    const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0));
    auto value = ReadValue(statement.get());
    if (!key || !value) {
      ++skipped;
      continue;
    }
    // emplace leaves an existing key alone, so a second pass over the table adds just what the
    // first did not reach.
    values.emplace(std::string(key, static_cast<std::size_t>(sqlite3_column_bytes(statement.get(), 0))),
                   std::move(*value));
  }
  return rc == SQLITE_DONE ? rc : sqlite3_extended_errcode(db);
}

// Extended result codes carry the primary code in their low byte: SQLITE_IOERR_READ is 266, and
// 266 & 0xFF is 10, SQLITE_IOERR.
bool IsTransient(int code) {
  const int primary = code & 0xFF;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_IOERR;
}

bool IsDamage(int code) {
  const int primary = code & 0xFF;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Resolves links in the folder part but leaves the file name as given. SQLITE_OPEN_NOFOLLOW
// rejects a link anywhere in the path, so a linked data folder would otherwise fail to open, while
// a link in place of the file itself is still refused.
std::string OpenPath(const std::filesystem::path& file) {
  std::error_code error;
  const auto folder = std::filesystem::weakly_canonical(file.has_parent_path() ? file.parent_path() : ".", error);
  return error ? file.string() : (folder / file.filename()).string();
}

// SQLite's own companions of a database file.
constexpr const char* kCompanionSuffixes[] = {"-journal", "-wal", "-shm"};

std::filesystem::path WithSuffix(const std::filesystem::path& file, const char* suffix) {
  return std::filesystem::path(file.string() + suffix);
}

}  // namespace

SqlitePreferenceStorage::SqlitePreferenceStorage(const std::filesystem::path& file, Options options)
    : file_(file), fileName_(file.string()), openPath_(OpenPath(file)), options_(std::move(options)) {
  Open();
}

SqlitePreferenceStorage::~SqlitePreferenceStorage() { Close(); }

void SqlitePreferenceStorage::Close() {
  sqlite3_close(db_);
  db_ = nullptr;
}

bool SqlitePreferenceStorage::Open() {
  // At least one attempt is made even when the option is zero or negative. The pause grows with
  // the attempt: with three attempts the waits are one retryPause and then two, and none follows
  // the last.
  const int attempts = std::max(1, options_.openAttempts);
  int code = SQLITE_OK;
  for (int attempt = 1; attempt <= attempts; ++attempt) {
    if (OpenOnce(code)) {
      openFailure_.clear();
      return true;
    }
    if (!IsTransient(code) || attempt == attempts) break;
    std::this_thread::sleep_for(options_.retryPause * attempt);
  }
  Diagnostics::Error("Preference store: " + openFailure_);
  NoteDamage(code);
  return false;
}

bool SqlitePreferenceStorage::OpenOnce(int& code) {
  // Without the link check a planted link would make the game write wherever it points.
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW;
  const char* vfs = options_.vfsName.empty() ? nullptr : options_.vfsName.c_str();
  const int rc = sqlite3_open_v2(openPath_.c_str(), &db_, flags, vfs);
  if (rc == SQLITE_OK) {
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, static_cast<int>(options_.busyTimeout.count()));
    // The schema statement is also the first read of the file, so a file that is not a database
    // fails here and is left untouched.
    if (Execute("PRAGMA synchronous = FULL") && Execute(kSchema)) return true;
  }
  // The code and message are read before Close, because both live in the connection. SQLite
  // usually hands back a connection even when opening fails, and it has to be closed all the same.
  code = db_ ? sqlite3_extended_errcode(db_) : rc;
  openFailure_ = Failure(code, db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
  Close();
  return false;
}

std::string SqlitePreferenceStorage::Failure(int code, std::string_view detail) const {
  const std::string file = "'" + fileName_ + "'";
  const std::string because = " (" + std::string(detail) + ")";
  // Tested on the full extended code, since masking would reduce it to the general cannot-open
  // code and lose the reason.
  if (code == SQLITE_CANTOPEN_SYMLINK) return file + " is a symbolic link, which is not followed";
  switch (code & 0xFF) {
    case SQLITE_CORRUPT:
      return file + " is damaged" + because;
    case SQLITE_NOTADB:
      return file + " is not a preference store" + because;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return file + " is locked by another program for longer than " + std::to_string(options_.busyTimeout.count()) +
             " ms" + because;
    case SQLITE_IOERR:
      return file + " could not be read" + because;
    default:
      return file + " cannot be used" + because;
  }
}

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

void SqlitePreferenceStorage::NoteDamage(int code) {
  if (!IsDamage(code) || damaged_) return;
  // Set before the copy is tried, so that a failed copy still stops ordinary saves from writing
  // into the file.
  damaged_ = true;
  std::error_code error;
  const auto folder = file_.parent_path() / DumpFolderName;
  std::filesystem::create_directories(folder, error);
  // For preferences.sqlite the copy is preferences_ plus the time stamp plus .sqlite; if that name
  // is taken, _2 and then _3 go before the extension.
  const std::string stem = (folder / (file_.stem().string() + "_" + LocalTimeStamp())).string();
  std::filesystem::path copy = stem + file_.extension().string();
  for (int counter = 2; std::filesystem::exists(copy, error); ++counter)
    copy = stem + "_" + std::to_string(counter) + file_.extension().string();
  if (!error) std::filesystem::copy_file(file_, copy, error);
  for (const char* suffix : kCompanionSuffixes) {
    if (error || !std::filesystem::exists(WithSuffix(file_, suffix))) continue;
    // Each companion takes the copy's name plus its own suffix, which is how SQLite pairs it with
    // a database.
    std::filesystem::copy_file(WithSuffix(file_, suffix), WithSuffix(copy, suffix), error);
  }
  if (error) {
    Diagnostics::Error("Preference store: the damaged file '" + fileName_ + "' could not be copied aside (" +
                       error.message() + "); it stays as it is");
    return;
  }
  damagedCopy_ = copy;
  Diagnostics::Error("Preference store: a copy of the damaged file '" + fileName_ + "' was kept at '" + copy.string() +
                     "'");
}

PreferenceLoad SqlitePreferenceStorage::Load() {
  if (!db_) return {{}, openFailure_};
  PreferenceLoad load;
  int skipped = 0;
  const int rc = ReadRows(db_, "SELECT key, kind, value FROM preferences ORDER BY key", load.values, skipped);
  if (rc != SQLITE_DONE) {
    // The message is taken now because the second read replaces the connection's last error.
    load.failure = Failure(rc, sqlite3_errmsg(db_));
    // Rows beyond the spot that failed may still be readable from the other end.
    ReadRows(db_, "SELECT key, kind, value FROM preferences ORDER BY key DESC", load.values, skipped);
    Diagnostics::Error("Preference store: " + load.failure);
    NoteDamage(rc);
  }
  // Skipped entries do not set failure, so the load still counts as complete and saving stays
  // possible; their rows remain in the table until their key is written or everything is cleared.
  if (skipped > 0) {
    Diagnostics::Error("Preference store '" + fileName_ + "': skipped " + std::to_string(skipped) +
                       " entries of unknown kind");
  }
  return load;
}

bool SqlitePreferenceStorage::ReplaceDamagedFile() {
  if (damagedCopy_.empty()) {
    Diagnostics::Error("Preference store: the damaged file '" + fileName_ +
                       "' has no copy, so it is not replaced; nothing was saved");
    return false;
  }
  // The connection is closed before its file is removed. The companions go too, since a leftover
  // journal could be played back into the new database.
  Close();
  std::error_code error;
  std::filesystem::remove(file_, error);
  for (const char* suffix : kCompanionSuffixes) std::filesystem::remove(WithSuffix(file_, suffix), error);
  // Lowered before reopening, because NoteDamage returns early while it is set and would miss
  // damage found by this Open.
  damaged_ = false;
  if (!Open()) return false;
  Diagnostics::Info("Preference store: '" + fileName_ + "' was cleared and starts anew; the damaged file is kept at '" +
                    damagedCopy_.string() + "'");
  return true;
}

bool SqlitePreferenceStorage::Apply(const PreferenceChanges& changes) {
  if (damaged_) {
    // Only a clear gives up on what the damaged file holds; anything else would write into it.
    if (!changes.clearAll) {
      Diagnostics::Error("Preference store '" + fileName_ + "' is damaged; nothing was saved");
      return false;
    }
    if (!ReplaceDamagedFile()) return false;
  }
  // Checked after the damage branch: damage found while opening leaves no connection, and
  // ReplaceDamagedFile is what brings one back.
  if (!db_) {
    Diagnostics::Error("Preference store '" + fileName_ + "' is not open; nothing was saved");
    return false;
  }
  // IMMEDIATE takes the write lock at the start, so waiting for another writer happens here and
  // not halfway through the batch.
  if (!Execute("BEGIN IMMEDIATE")) return false;
  if (ApplyInTransaction(changes) && Execute("COMMIT")) return true;
  // Also needed after a failed COMMIT, which can leave the transaction open and make the next
  // BEGIN fail. The result is ignored, since SQLite may already have rolled back by itself.
  sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  return false;
}

// Runs between BEGIN and COMMIT and leaves undoing to the caller. Both statements are finalized on
// return, before the transaction ends.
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
    // A statement that has been stepped must be reset before it accepts new bindings; clearing
    // them drops the pointers to the previous write's text.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    int rc = BindText(stmt, 1, *write.key);
    if (rc == SQLITE_OK && write.value) rc = BindValue(stmt, *write.value);
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
    // A bind error skips the step and lands here as well, because its code is not SQLITE_DONE.
    // Deleting a key that has no row still ends in SQLITE_DONE and counts as success.
    if (rc != SQLITE_DONE) {
      ReportError("cannot save '" + *write.key + "'");
      return false;
    }
  }
  return true;
}

}  // namespace Engine
