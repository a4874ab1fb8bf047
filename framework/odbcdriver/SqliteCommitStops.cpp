// Stopping points inside a commit for crash tests: with ULM_KILL_AT=commit-files[:N] the driver's
// connections reach their files through a thin layer over the system's file layer that passes the
// point `commit-files` at every write, sync, truncation and removal a commit makes, so that a test
// can kill the process between the files of a transaction over several of them. Without that
// setting nothing of this is installed.
#include <sqlite3.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

#include "SqliteEngine.h"
#include "system/KillPoint.h"

namespace ulmodbc {

namespace {

// Wraps SQLite's default file layer in a second one, registered as the new default. Each open file
// is a StopFile with the real file behind it, and the calls that change a file pass Stop before
// being forwarded, while the rest go straight through. Stop acts only while the calling thread
// holds a CommitScope, which SqliteEngine::Exec creates around COMMIT and RELEASE.
// InstallCommitStops has to run before a connection is opened, as OpenDatabase does.
constexpr const char* kPoint = "commit-files";
// Per thread, so one connection's commit does not arm the writes of another thread; a count rather
// than a flag, so scopes may nest.
thread_local int tCommitting = 0;

sqlite3_vfs* gReal = nullptr;
sqlite3_vfs gVfs;
sqlite3_io_methods gMethods;

// `base` must stay first: SQLite knows only the sqlite3_file pointer, and Real casts it back to
// this struct.
struct StopFile {
  sqlite3_file base;
  sqlite3_file* real;  // the system layer's file, right after this one
};

sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<StopFile*>(f)->real; }

// Called before the real operation, so a process killed here leaves that operation undone and the
// earlier ones made.
void Stop() {
  if (tCommitting) ulm::KillPoint(kPoint);
}

int Close(sqlite3_file* f) {
  int rc = Real(f)->pMethods ? Real(f)->pMethods->xClose(Real(f)) : SQLITE_OK;
  f->pMethods = nullptr;
  return rc;
}
int Read(sqlite3_file* f, void* p, int n, sqlite3_int64 o) { return Real(f)->pMethods->xRead(Real(f), p, n, o); }
int Write(sqlite3_file* f, const void* p, int n, sqlite3_int64 o) {
  Stop();
  return Real(f)->pMethods->xWrite(Real(f), p, n, o);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
  Stop();
  return Real(f)->pMethods->xTruncate(Real(f), size);
}
int Sync(sqlite3_file* f, int flags) {
  Stop();
  return Real(f)->pMethods->xSync(Real(f), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
int Lock(sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
int Unlock(sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); }
int CheckReservedLock(sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); }
int FileControl(sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); }
int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int DeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
int ShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
  return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
  return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
int ShmUnmap(sqlite3_file* f, int remove) { return Real(f)->pMethods->xShmUnmap(Real(f), remove); }
int Fetch(sqlite3_file* f, sqlite3_int64 o, int n, void** out) {
  return Real(f)->pMethods->xFetch(Real(f), o, n, out);
}
int Unfetch(sqlite3_file* f, sqlite3_int64 o, void* p) { return Real(f)->pMethods->xUnfetch(Real(f), o, p); }

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
  StopFile* s = reinterpret_cast<StopFile*>(f);
  s->real = reinterpret_cast<sqlite3_file*>(s + 1);
  int rc = gReal->xOpen(gReal, name, s->real, flags, outFlags);
  // SQLite calls xClose whenever pMethods is set, even after a failed open, so this mirrors what
  // the real layer left.
  f->pMethods = s->real->pMethods ? &gMethods : nullptr;
  return rc;
}
// With a rollback journal in DELETE mode, removing the journal is what commits; a kill just before
// it leaves a transaction to roll back.
int Delete(sqlite3_vfs*, const char* name, int syncDir) {
  Stop();
  return gReal->xDelete(gReal, name, syncDir);
}
int Access(sqlite3_vfs*, const char* name, int flags, int* out) { return gReal->xAccess(gReal, name, flags, out); }
int FullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
  return gReal->xFullPathname(gReal, name, n, out);
}

void Install() {
  gReal = sqlite3_vfs_find(nullptr);
  gMethods = sqlite3_io_methods{3,         Close,    Read,   Write,        Truncate,  Sync,
                                FileSize,  Lock,     Unlock, CheckReservedLock,     FileControl,
                                SectorSize, DeviceCharacteristics, ShmMap, ShmLock, ShmBarrier,
                                ShmUnmap,  Fetch,    Unfetch};
  // Entries not replaced below remain the system's own functions.
  gVfs = *gReal;
  gVfs.pNext = nullptr;
  gVfs.zName = "ulm-commit-stops";
  // SQLite allocates this many bytes per file: with a 16-byte StopFile and a real size of 120, 136
  // bytes, the real file starting at 16.
  gVfs.szOsFile = int(sizeof(StopFile)) + gReal->szOsFile;
  gVfs.xOpen = Open;
  gVfs.xDelete = Delete;
  gVfs.xAccess = Access;
  gVfs.xFullPathname = FullPathname;
  sqlite3_vfs_register(&gVfs, 1);
}

}  // namespace

void InstallCommitStops() {
  const char* at = std::getenv("ULM_KILL_AT");
  const size_t n = std::strlen(kPoint);
  // "commit-files" and "commit-files:3" pass; "commit-files2" does not.
  if (!at || std::strncmp(at, kPoint, n) != 0 || (at[n] && at[n] != ':')) return;
  static std::once_flag once;
  // A second Install would find gVfs as the default and make it its own gReal, so calls would
  // recurse without end.
  std::call_once(once, Install);
}

// Must be destroyed on the thread that created it, since the count is thread-local.
CommitScope::CommitScope() { ++tCommitting; }
CommitScope::~CommitScope() { --tCommitting; }

}  // namespace ulmodbc
