// A store that opens but cannot be read whole is never written over: whatever goes wrong with the
// file, the saved property is still in it after the run, every Save says no and why, and a start
// after the fault has gone reads everything again.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "engine/prefs/PreferenceStore.h"
#include "engine/prefs/SqlitePreferenceStorage.h"
#include "tests/support/CapturedDiagnostics.h"
#include "tests/support/CaseNames.h"
#include "tests/support/FaultySqliteFiles.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using Engine::SqlitePreferenceStorage;
using Halvorn::Testing::FaultySqliteFiles;

// 300 values of 200 characters are 60000 bytes, more than 14 pages of 4096, so the file has a
// middle page to damage well away from its first one.
constexpr int kFillers = 300;
const std::string kSavedKey = "saved";  // sorts after every filler key
const std::string kSavedValue = "the player's progress";

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Adding 1000 gives each number four digits, filler_1000 to filler_1299, so text order is also
// number order.
std::string FillerKey(int i) { return "filler_" + std::to_string(1000 + i); }

class UnreadableStore : public ::testing::Test {
 public:
  fs::path File() const { return folder_ / "preferences.sqlite"; }

  // Short waits keep the lock and retry cases quick. The named VFS sends the store's file access
  // through FaultySqliteFiles, without which an armed fault would not reach it.
  static SqlitePreferenceStorage::Options QuickOptions() {
    SqlitePreferenceStorage::Options options;
    options.busyTimeout = std::chrono::milliseconds(20);
    options.retryPause = std::chrono::milliseconds(1);
    options.vfsName = FaultySqliteFiles::Name;
    return options;
  }

  // The store is put together by hand here because the options have to be passed to its storage.
  std::unique_ptr<Engine::IPreferenceStore> Open(const fs::path& file) const {
    return std::make_unique<Engine::PreferenceStore>(std::make_unique<SqlitePreferenceStorage>(file, QuickOptions()));
  }
  std::unique_ptr<Engine::IPreferenceStore> Open() const { return Open(File()); }

  // The store closes on return, so a test can damage the file with no connection of this one open.
  // The return type must stay void for ASSERT_TRUE to compile.
  void Seed(const fs::path& file) const {
    auto store = Open(file);
    for (int i = 0; i < kFillers; ++i)
      store->SetString(FillerKey(i), std::string(200, static_cast<char>('a' + i % 26)));
    store->SetString(kSavedKey, kSavedValue);
    ASSERT_TRUE(store->Save());
  }

  // Everything Seed wrote is there.
  static void ExpectWhole(const Engine::IPreferenceStore& store) {
    EXPECT_FALSE(store.IsReadOnly()) << store.ReadOnlyReason();
    EXPECT_EQ(store.GetString(kSavedKey), kSavedValue);
    for (int i = 0; i < kFillers; ++i) ASSERT_TRUE(store.HasKey(FillerKey(i))) << FillerKey(i);
  }

  // The armed fault is static state, so it is cleared on both sides of a test, even one that
  // stopped at a failed assertion.
  void SetUp() override { FaultySqliteFiles::Disarm(); }
  void TearDown() override { FaultySqliteFiles::Disarm(); }

 protected:
  Halvorn::Testing::TempFolder folder_;
};

// One way for the store to go wrong, with what the faulty run is expected to report, still read
// and leave on disk.
struct Fault {
  std::string name;
  // Damages the store (Seed has run) and returns what undoes the damage; `hold` keeps anything
  // that must live through the faulty run.
  std::function<std::function<void()>(UnreadableStore&, std::shared_ptr<void>& hold)> inject;
  std::string cause;           // what the messages must name
  bool savedPropertyReadable;  // the faulty run still reads the saved property
  bool fileKeptAsItWas;        // byte for byte
  bool damagedCopyKept;
};

std::string CaseName(const Fault& c) { return c.name; }
void PrintTo(const Fault& c, std::ostream* os) { *os << c.name; }

class FaultAtOpenOrLoad : public UnreadableStore, public ::testing::WithParamInterface<Fault> {};

TEST_P(FaultAtOpenOrLoad, LeavesTheSavedPropertyInPlaceAndRefusesEverySave) {
  const Fault& fault = GetParam();
  Seed(File());
  std::shared_ptr<void> hold;
  const std::function<void()> repair = fault.inject(*this, hold);
  // Read after the fault is in place: the file has to stay as the faulty run found it, damage
  // included, not as Seed wrote it.
  const std::string before = ReadAll(File());

  {
    Halvorn::Testing::CapturedDiagnostics diagnostics;
    auto store = Open();
    EXPECT_TRUE(store->IsReadOnly());
    EXPECT_NE(store->ReadOnlyReason().find(fault.cause), std::string::npos) << store->ReadOnlyReason();
    EXPECT_TRUE(diagnostics.Contains("could not be read whole")) << "said once, at the start";
    if (fault.savedPropertyReadable) {
      EXPECT_EQ(store->GetString(kSavedKey), kSavedValue);
    }
    // The saved key is overwritten in memory on purpose. If a Save went through, the check after
    // the repair would find this text instead of the saved value.
    store->SetString(kSavedKey, "defaults written over it");
    store->SetString("new", "value");
    EXPECT_FALSE(store->Save());
    EXPECT_FALSE(store->Save()) << "every Save refuses, not just the first";
    // Only messages that hold both "not saved" and the cause count, so the report made at the
    // start is left out and the two saves give 2.
    int refusals = 0;
    for (const auto& message : diagnostics.Messages(Engine::Severity::Error))
      if (message.find("not saved") != std::string::npos && message.find(fault.cause) != std::string::npos) ++refusals;
    EXPECT_EQ(refusals, 2);
  }
  if (fault.fileKeptAsItWas) {
    EXPECT_EQ(ReadAll(File()), before);
  }
  const fs::path dumps = folder_ / std::string(SqlitePreferenceStorage::DumpFolderName);
  if (fault.damagedCopyKept) {
    ASSERT_TRUE(fs::exists(dumps));
    // Exactly one copy: the refused saves must not add more.
    ASSERT_EQ(std::distance(fs::directory_iterator(dumps), fs::directory_iterator()), 1);
    EXPECT_EQ(ReadAll(fs::directory_iterator(dumps)->path()), before);
  }

  // The order matters: the injected errors stop, the held lock is let go, and only then is the
  // file put back and opened again. Opening sooner would meet the same fault.
  FaultySqliteFiles::Disarm();
  hold.reset();
  repair();
  ExpectWhole(*Open());
}

void Overwrite(const fs::path& file, std::size_t offset, const std::string& bytes) {
  // Opening for both reading and writing keeps the contents; for writing alone it would empty the
  // file first.
  std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
  out.seekp(static_cast<std::streamoff>(offset));
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Keeps the bytes at `offset` so that the damage can be undone.
std::function<void()> Damage(const fs::path& file, std::size_t offset, const std::string& bytes) {
  // Must be read before the overwrite, or the undo would write the damage back.
  const std::string original = ReadAll(file).substr(offset, bytes.size());
  Overwrite(file, offset, bytes);
  // Captured by value, since the undo runs long after this call has returned.
  return [file, offset, original] { Overwrite(file, offset, original); };
}

const Fault kFaults[] = {
    {"DamagedPage",
     [](UnreadableStore& t, std::shared_ptr<void>&) {
       // The division drops any remainder, so the offset falls on a page boundary: with 21 pages,
       // 21 / 2 * 4096 = 40960, the start of the eleventh page.
       const std::size_t pages = fs::file_size(t.File()) / 4096;
       return Damage(t.File(), pages / 2 * 4096, std::string(4096, '\xA5'));
     },
     "is damaged", true, true, true},
    {"IoErrorDuringTheRead",
     [](UnreadableStore& t, std::shared_ptr<void>&) -> std::function<void()> {
       // Count a whole read first, then fail its last few reads in every attempt.
       FaultySqliteFiles::Arm(0, 0);
       // The store is dropped at once; it is opened only so that its reads are counted.
       t.Open();
       const int reads = FaultySqliteFiles::Reads();
       // The failures start near the end of the load: with 40 reads counted, the first argument is
       // 38. Opening works, and the read breaks off late.
       FaultySqliteFiles::Arm(reads - 2, 1000);
       // The file itself was not touched, so disarming is all the repair needed.
       return [] {};
     },
     "could not be read", false, true, false},
    {"IoErrorAtEveryOpenAttempt",
     [](UnreadableStore&, std::shared_ptr<void>&) -> std::function<void()> {
       FaultySqliteFiles::Arm(1, 1000);
       return [] {};
     },
     "could not be read", false, true, false},
    {"LockHeldPastTheBusyTimeOut",
     [](UnreadableStore& t, std::shared_ptr<void>& hold) -> std::function<void()> {
       sqlite3* other = nullptr;
       sqlite3_open(t.File().c_str(), &other);
       sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
       // The deleter ends the transaction and closes the connection. It stays with the pointer
       // when that is stored as void, so resetting `hold` in the test frees the lock.
       hold = std::shared_ptr<sqlite3>(other, [](sqlite3* db) {
         sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
         sqlite3_close(db);
       });
       return [] {};
     },
     "is locked by another program", false, true, false},
    {"NotADatabase",
     [](UnreadableStore& t, std::shared_ptr<void>&) {
       // Offset 0 holds the header by which SQLite knows its files. Only the length of this text
       // is replaced, and the undo puts those bytes back.
       return Damage(t.File(), 0, "this is no database header, but the player's file all the same");
     },
     "is not a preference store", false, true, true},
    {"SymbolicLinkAtTheStoresName",
     [](UnreadableStore& t, std::shared_ptr<void>&) -> std::function<void()> {
       const fs::path elsewhere = t.File().parent_path() / "elsewhere.sqlite";
       fs::rename(t.File(), elsewhere);
       fs::create_symlink(elsewhere, t.File());
       // Removing a symbolic link deletes the link and not its target, so the real file can then
       // move back to its own name.
       return [file = t.File(), elsewhere] {
         fs::remove(file);
         fs::rename(elsewhere, file);
       };
     },
     "is a symbolic link", false, true, false},
};

INSTANTIATE_TEST_SUITE_P(Faults, FaultAtOpenOrLoad, ::testing::ValuesIn(kFaults), Halvorn::Testing::NameOfCase{});

TEST_F(UnreadableStore, ATransientReadErrorAtOpenIsRetried) {
  Seed(File());
  // A single failed read, unlike the 1000 armed in the fault cases, so a later attempt gets
  // through and the store is neither read-only nor short of keys.
  FaultySqliteFiles::Arm(1, 1);
  auto store = Open();
  ExpectWhole(*store);
  store->SetString(kSavedKey, "newer");
  EXPECT_TRUE(store->Save());
}

TEST_F(UnreadableStore, OnlyAClearReplacesADamagedFileAndTheCopyStays) {
  Seed(File());
  const std::size_t pages = fs::file_size(File()) / 4096;
  // The returned undo is dropped on purpose: the damage stays.
  Damage(File(), pages / 2 * 4096, std::string(4096, '\xA5'));
  const std::string damaged = ReadAll(File());
  {
    Halvorn::Testing::CapturedDiagnostics diagnostics;
    auto store = Open();
    ASSERT_TRUE(store->IsReadOnly());
    // The clear lifts the read-only state, so the Save below may replace the damaged file.
    store->DeleteAll();
    store->SetString("fresh", "start");
    EXPECT_TRUE(store->Save());
  }
  auto store = Open();
  EXPECT_FALSE(store->IsReadOnly());
  EXPECT_EQ(store->GetString("fresh"), "start");
  EXPECT_FALSE(store->HasKey(kSavedKey));
  const fs::path dumps = folder_ / std::string(SqlitePreferenceStorage::DumpFolderName);
  ASSERT_TRUE(fs::exists(dumps));
  // The copy holds the damaged bytes even after the new store has been saved and opened again.
  EXPECT_EQ(ReadAll(fs::directory_iterator(dumps)->path()), damaged);
}

}  // namespace
