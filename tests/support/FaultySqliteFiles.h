/*
 * Registers a copy of SQLite's default VFS under its own name, with the open call replaced. Each
 * opened file is a small wrapper followed, in the same allocation, by the default layer's file
 * object, to which the I/O methods forward. Only the read method counts and fails calls. The
 * counters are one unsynchronized static set shared by all files opened through this layer, so
 * tests should use it from one thread at a time.
 */
#pragma once
// An SQLite file-system layer over the default one that fails reads of database files on command:
// from the k-th read on, for a given number of reads, each answers an I/O error. Opened by name
// ("faulty") through the storage's options; Arm sets the next faults and restarts the count.

#include <sqlite3.h>

#include <cstring>

namespace Halvorn::Testing {

class FaultySqliteFiles {
 public:
  static constexpr const char* Name = "faulty";

  // Reads number `firstFailingRead` (from 1) and the `failures - 1` after it fail; 0 disarms.
  static void Arm(int firstFailingRead, int failures) {
    // Registration happens here, so Arm or Disarm has to run once before a database is opened
    // under this name.
    Install();
    State().reads = 0;
    State().firstFailing = firstFailingRead;
    State().failures = failures;
  }
  static void Disarm() { Arm(0, 0); }
  // Reads of database files counted since the last Arm.
  static int Reads() { return State().reads; }

 private:
  struct Counters {
    sqlite3_vfs vfs{};
    sqlite3_vfs* inner = nullptr;
    int reads = 0;
    int firstFailing = 0;
    int failures = 0;
  };
  struct File {
    sqlite3_file base;  // first, so SQLite's pointer is ours
    sqlite3_file* inner;
    // True only for main database files; reads of journals, the write-ahead log and temporary
    // files neither count nor fail.
    bool counted;
  };

  // SQLite keeps the pointer to the registered vfs, so it lives in static storage at a fixed
  // address.
  static Counters& State() {
    static Counters counters;
    return counters;
  }
  static sqlite3_file* Inner(sqlite3_file* file) { return reinterpret_cast<File*>(file)->inner; }

  static void Install() {
    Counters& state = State();
    // A set inner pointer doubles as the mark that registration is done, so repeated calls do
    // nothing.
    if (state.inner) return;
    state.inner = sqlite3_vfs_find(nullptr);
    // Copying the whole structure keeps the default's other entries, such as delete and access,
    // working unchanged.
    state.vfs = *state.inner;
    state.vfs.zName = Name;
    // SQLite allocates this many bytes per file, so it must cover both objects: a 24-byte wrapper
    // and a 120-byte inner file would need 144.
    state.vfs.szOsFile = static_cast<int>(sizeof(File)) + state.inner->szOsFile;
    state.vfs.xOpen = Open;
    // The 0 keeps this layer from becoming the default, so databases opened without its name are
    // unaffected.
    sqlite3_vfs_register(&state.vfs, 0);
  }

  static int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* wrapper = reinterpret_cast<File*>(file);
    wrapper->inner = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + sizeof(File));
    wrapper->counted = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    const int rc = State().inner->xOpen(State().inner, name, wrapper->inner, flags, outFlags);
    // SQLite calls xClose whenever pMethods is set, even after a failed open. Mirroring the inner
    // file's state makes sure it is closed exactly when it needs to be.
    file->pMethods = wrapper->inner->pMethods ? &Methods() : nullptr;
    return rc;
  }

  static int Read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
    Counters& state = State();
    if (reinterpret_cast<File*>(file)->counted) {
      const int read = ++state.reads;
      // After Arm(3, 2), reads 3 and 4 fail and read 5 reaches the file again. Failed reads count
      // too, and disarmed reads are still counted.
      if (state.firstFailing > 0 && read >= state.firstFailing && read < state.firstFailing + state.failures)
        return SQLITE_IOERR_READ;
    }
    return Inner(file)->pMethods->xRead(Inner(file), buffer, amount, offset);
  }

  static const sqlite3_io_methods& Methods() {
    static const sqlite3_io_methods methods = [] {
      sqlite3_io_methods m;
      std::memset(&m, 0, sizeof m);
      // Version 3 tells SQLite that the shared-memory and fetch methods below exist, so the inner
      // file has to provide them as well.
      m.iVersion = 3;
      m.xClose = [](sqlite3_file* f) { return Inner(f)->pMethods->xClose(Inner(f)); };
      m.xRead = Read;
      m.xWrite = [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
        return Inner(f)->pMethods->xWrite(Inner(f), b, n, o);
      };
      m.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) { return Inner(f)->pMethods->xTruncate(Inner(f), size); };
      m.xSync = [](sqlite3_file* f, int flags) { return Inner(f)->pMethods->xSync(Inner(f), flags); };
      m.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) { return Inner(f)->pMethods->xFileSize(Inner(f), size); };
      m.xLock = [](sqlite3_file* f, int level) { return Inner(f)->pMethods->xLock(Inner(f), level); };
      m.xUnlock = [](sqlite3_file* f, int level) { return Inner(f)->pMethods->xUnlock(Inner(f), level); };
      m.xCheckReservedLock = [](sqlite3_file* f, int* out) {
        return Inner(f)->pMethods->xCheckReservedLock(Inner(f), out);
      };
      m.xFileControl = [](sqlite3_file* f, int op, void* arg) {
        return Inner(f)->pMethods->xFileControl(Inner(f), op, arg);
      };
      m.xSectorSize = [](sqlite3_file* f) { return Inner(f)->pMethods->xSectorSize(Inner(f)); };
      m.xDeviceCharacteristics = [](sqlite3_file* f) { return Inner(f)->pMethods->xDeviceCharacteristics(Inner(f)); };
      m.xShmMap = [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
        return Inner(f)->pMethods->xShmMap(Inner(f), page, size, extend, out);
      };
      m.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
        return Inner(f)->pMethods->xShmLock(Inner(f), offset, n, flags);
      };
      m.xShmBarrier = [](sqlite3_file* f) { Inner(f)->pMethods->xShmBarrier(Inner(f)); };
      m.xShmUnmap = [](sqlite3_file* f, int deleteFlag) { return Inner(f)->pMethods->xShmUnmap(Inner(f), deleteFlag); };
      // Pages obtained through this call bypass Read, so they are neither counted nor failed.
      m.xFetch = [](sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
        return Inner(f)->pMethods->xFetch(Inner(f), offset, amount, out);
      };
      m.xUnfetch = [](sqlite3_file* f, sqlite3_int64 offset, void* page) {
        return Inner(f)->pMethods->xUnfetch(Inner(f), offset, page);
      };
      return m;
    }();
    return methods;
  }
};

}  // namespace Halvorn::Testing
