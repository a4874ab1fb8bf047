// Waiting for the lock of a database file. In the rollback journal a commit needs every other
// connection's read of its files to end: a reading cursor of another connection of this same
// thread would hold it until the wait runs out (that thread cannot go on reading while it waits),
// so its remaining rows are moved into memory first. Otherwise the wait steps up like SQLite's own
// until the connection's busy time is spent, and the lock code comes back.
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "DriverHandles.h"
#include "SqliteEngine.h"

namespace ulmodbc {

namespace {

// The live cursors of the process and the thread each was opened on.
std::mutex gCursorsLock;
std::vector<std::pair<Stmt*, std::thread::id>> gCursors;
std::atomic<size_t> gCursorCount{0};

struct LockWait {
  sqlite3* db;
  int timeoutMs;
};

// Whether two connections have a database file in common.
bool ShareAFile(sqlite3* a, sqlite3* b) {
  for (int i = 0; const char* name = sqlite3_db_name(a, i); ++i) {
    const char* file = sqlite3_db_filename(a, name);
    if (!file || !*file) continue;
    for (int j = 0; const char* other = sqlite3_db_name(b, j); ++j) {
      const char* otherFile = sqlite3_db_filename(b, other);
      if (otherFile && std::string_view(file) == otherFile) return true;
    }
  }
  return false;
}

// Moves the rows of the live cursors of other connections of this thread that read a file of db
// into memory; whether there was any.
bool FreeReadersOfThisThread(sqlite3* db) {
  if (gCursorCount.load(std::memory_order_relaxed) == 0) return false;
  std::vector<Stmt*> readers;
  {
    std::lock_guard<std::mutex> g(gCursorsLock);
    const std::thread::id me = std::this_thread::get_id();
    for (const auto& [s, thread] : gCursors)
      if (thread == me && s->dbc->db && s->dbc->db != db && ShareAFile(s->dbc->db, db)) readers.push_back(s);
  }
  bool freed = false;
  for (Stmt* s : readers) {
    if (s->hasResult && !s->cached && s->main) {
      DetachLiveCursor(s);
      freed = true;
    }
    ForgetLiveCursor(s);
  }
  return freed;
}

int WaitForLock(void* arg, int count) {
  const LockWait* w = static_cast<const LockWait*>(arg);
  // Only a connection that is writing waits for readers to go.
  if (sqlite3_txn_state(w->db, nullptr) == SQLITE_TXN_WRITE && FreeReadersOfThisThread(w->db)) return 1;
  static constexpr int kDelays[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
  constexpr int kSteps = int(sizeof kDelays / sizeof kDelays[0]);
  int waited = 0;
  for (int i = 0; i < std::min(count, kSteps); ++i) waited += kDelays[i];
  if (count > kSteps) waited += (count - kSteps) * kDelays[kSteps - 1];
  int delay = kDelays[std::min(count, kSteps - 1)];
  if (waited >= w->timeoutMs) return 0;
  delay = std::min(delay, w->timeoutMs - waited);
  sqlite3_sleep(delay);
  return 1;
}

void FreeLockWait(void* arg) { delete static_cast<LockWait*>(arg); }

void NoValue(sqlite3_context* ctx, int, sqlite3_value**) { sqlite3_result_null(ctx); }

}  // namespace

void InstallLockWait(sqlite3* db, int timeoutMs) {
  auto* w = new LockWait{db, timeoutMs};
  // The waiting state lives as long as the connection: a function of no use otherwise owns it.
  if (sqlite3_create_function_v2(db, "ulm_lock_wait", 0, SQLITE_UTF8, w, NoValue, nullptr, nullptr, FreeLockWait) !=
      SQLITE_OK) {
    sqlite3_busy_timeout(db, timeoutMs);
    return;
  }
  sqlite3_busy_handler(db, WaitForLock, w);
}

void NoteLiveCursor(Stmt* s) {
  std::lock_guard<std::mutex> g(gCursorsLock);
  for (const auto& entry : gCursors)
    if (entry.first == s) return;
  gCursors.emplace_back(s, std::this_thread::get_id());
  gCursorCount.store(gCursors.size(), std::memory_order_relaxed);
}

void ForgetLiveCursor(Stmt* s) {
  if (gCursorCount.load(std::memory_order_relaxed) == 0) return;
  std::lock_guard<std::mutex> g(gCursorsLock);
  gCursors.erase(std::remove_if(gCursors.begin(), gCursors.end(), [s](const auto& e) { return e.first == s; }),
                 gCursors.end());
  gCursorCount.store(gCursors.size(), std::memory_order_relaxed);
}

}  // namespace ulmodbc
