#include "Sync.h"

#include <fcntl.h>
#include <linux/futex.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <mutex>
#include <string>
#include <vector>

#include "Error.h"
#include "HandleTable.h"

// Every event and mutex of the user lives in one table in POSIX shared memory: a robust,
// process-shared mutex guards it, and a counter bumped on every change serves as a futex that
// waiters sleep on. One table for all objects makes waiting on several of them (any or all) a
// plain re-check under one lock. Each object records which processes hold handles to it (with the
// start time of the process, against reused process ids), so that objects of ended processes are
// dropped and a mutex whose owner ended is found abandoned.

namespace {

constexpr int kSlots = 512;
constexpr int kHolders = 32;
constexpr int kNameMax = MAX_PATH + 4;

enum : uint32_t { kFree = 0, kEvent = 1, kMutex = 2 };

struct Holder {
  int32_t pid;
  uint32_t count;
  uint64_t start;
};

struct Slot {
  uint32_t type;
  uint64_t serial;  // changes each time the slot is used for a new object
  char name[kNameMax];
  // Events.
  uint32_t signaled;
  uint32_t manual;
  uint32_t pulses;       // number of pulses so far
  uint32_t pulseTokens;  // waiters an automatic event's last pulse may still release
  // Mutexes.
  int32_t ownerPid;
  int32_t ownerTid;
  uint64_t ownerStart;
  uint32_t recursion;
  uint32_t abandoned;
  Holder holders[kHolders];
};

struct Table {
  pthread_mutex_t lock;
  uint32_t seq;  // futex word: bumped on every change that may satisfy a wait
  uint64_t nextSerial;
  Slot slots[kSlots];
};

Table* g_table = nullptr;
std::once_flag g_tableOnce;
std::string g_namespace;

// Start time of a process in clock ticks since boot, or 0 when it is not running (or a zombie).
uint64_t ProcessStart(pid_t pid) {
  char path[64];
  snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
  FILE* f = fopen(path, "re");
  if (!f) return 0;
  char buf[1024];
  size_t n = fread(buf, 1, sizeof buf - 1, f);
  fclose(f);
  buf[n] = '\0';
  const char* p = strrchr(buf, ')');
  if (!p) return 0;
  char state = 0;
  unsigned long long start = 0;
  // Fields after the name: state (3) ... starttime (22).
  if (sscanf(p + 1, " %c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %*u %*u %*d %*d %*d %*d %*d %*d %llu",
             &state, &start) != 2)
    return 0;
  if (state == 'Z' || state == 'X') return 0;
  return start ? start : 1;
}

pid_t MyPid() {
  return getpid();
}
pid_t MyTid() {
  return static_cast<pid_t>(syscall(SYS_gettid));
}
uint64_t MyStart() {
  // Read afresh after a fork: the child is another process.
  static thread_local pid_t cachedPid = 0;
  static thread_local uint64_t cached = 0;
  pid_t pid = MyPid();
  if (pid != cachedPid) {
    cached = ProcessStart(pid);
    cachedPid = pid;
  }
  return cached;
}

bool Alive(int32_t pid, uint64_t start) {
  return pid > 0 && ProcessStart(pid) == start;
}

std::string SanitizedNamespace() {
  const char* ns = getenv("ULM_OBJECT_NAMESPACE");
  std::string out;
  for (const char* p = ns ? ns : ""; *p && out.size() < 64; ++p)
    out += isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return out;
}

void OpenTable() {
  g_namespace = SanitizedNamespace();
  std::string name = "/ulmavet-objects-v1-" + std::to_string(getuid());
  if (!g_namespace.empty()) name += "-" + g_namespace;
  int fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return;
  // The first process to come sizes and initialises the table; the file lock keeps the others
  // out until it is done.
  flock(fd, LOCK_EX);
  struct stat st;
  bool fresh = fstat(fd, &st) == 0 && st.st_size == 0;
  if (fresh && ftruncate(fd, sizeof(Table)) != 0) {
    flock(fd, LOCK_UN);
    close(fd);
    return;
  }
  void* p = mmap(nullptr, sizeof(Table), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (p != MAP_FAILED) {
    Table* t = static_cast<Table*>(p);
    if (fresh) {
      pthread_mutexattr_t a;
      pthread_mutexattr_init(&a);
      pthread_mutexattr_setpshared(&a, PTHREAD_PROCESS_SHARED);
      pthread_mutexattr_setrobust(&a, PTHREAD_MUTEX_ROBUST);
      pthread_mutex_init(&t->lock, &a);
      pthread_mutexattr_destroy(&a);
      t->nextSerial = 1;
    }
    g_table = t;
  }
  flock(fd, LOCK_UN);
  close(fd);
}

Table* GetTable() {
  std::call_once(g_tableOnce, OpenTable);
  return g_table;
}

class TableLock {
 public:
  explicit TableLock(Table* t) : m_t(t) {
    int r = pthread_mutex_lock(&t->lock);
    // A process ended while holding the lock: the table is still usable.
    if (r == EOWNERDEAD) pthread_mutex_consistent(&t->lock);
  }
  ~TableLock() { pthread_mutex_unlock(&m_t->lock); }

 private:
  Table* m_t;
};

void Wake(Table* t) {
  __atomic_add_fetch(&t->seq, 1, __ATOMIC_SEQ_CST);
  syscall(SYS_futex, &t->seq, FUTEX_WAKE, INT_MAX, nullptr, nullptr, 0);
}

// Whether the owner of a mutex still runs: its process, and in it its thread.
bool OwnerAlive(const Slot& s) {
  if (!Alive(s.ownerPid, s.ownerStart)) return false;
  char path[64];
  snprintf(path, sizeof path, "/proc/%d/task/%d", static_cast<int>(s.ownerPid), static_cast<int>(s.ownerTid));
  return access(path, F_OK) == 0;
}

// Drops the holders of ended processes; a mutex owned by an ended process becomes abandoned. A slot
// left without holders is freed. Returns whether the slot is still in use.
bool Prune(Slot& s) {
  if (s.type == kFree) return false;
  uint32_t total = 0;
  for (Holder& h : s.holders) {
    if (h.pid && !Alive(h.pid, h.start)) h = Holder{};
    total += h.count;
  }
  if (s.type == kMutex && s.ownerPid && !OwnerAlive(s)) {
    s.ownerPid = 0;
    s.ownerTid = 0;
    s.recursion = 0;
    s.abandoned = 1;
  }
  if (total == 0) {
    s.type = kFree;
    return false;
  }
  return true;
}

bool AddHolder(Slot& s) {
  pid_t me = MyPid();
  for (Holder& h : s.holders)
    if (h.pid == me) {
      ++h.count;
      return true;
    }
  for (Holder& h : s.holders)
    if (!h.pid) {
      h = Holder{me, 1, MyStart()};
      return true;
    }
  return false;
}

// The handle's view of an object: its slot and the serial it had when the handle was made.
class SyncObject : public ulm::KernelObject {
 public:
  SyncObject(Kind k, int slot, uint64_t serial) : KernelObject(k), slot(slot), serial(serial) {}
  int slot;
  uint64_t serial;
};

// The slot of a handle, checked to still hold the same object; null (with the error set) if not.
Slot* SlotOf(Table* t, const std::shared_ptr<SyncObject>& o) {
  Slot& s = t->slots[o->slot];
  if (s.type == kFree || s.serial != o->serial) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return &s;
}

std::shared_ptr<SyncObject> SyncOf(HANDLE h, uint32_t type) {
  auto o = ulm::LookupHandleAs<SyncObject>(
      h, type == kEvent ? ulm::KernelObject::Kind::Event : ulm::KernelObject::Kind::Mutex);
  if (!o) SetLastError(ERROR_INVALID_HANDLE);
  return o;
}

HANDLE CreateObject(uint32_t type, LPCTSTR lpName, bool create, BOOL manual, BOOL initial, BOOL owner) {
  Table* t = GetTable();
  if (!t) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (lpName && strlen(lpName) >= static_cast<size_t>(kNameMax)) {
    SetLastError(ERROR_INVALID_NAME);
    return nullptr;
  }
  bool named = lpName && *lpName;
  if (!create && !named) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  ulm::KernelObject::Kind kind =
      type == kEvent ? ulm::KernelObject::Kind::Event : ulm::KernelObject::Kind::Mutex;
  TableLock lock(t);
  int freeSlot = -1;
  for (int i = 0; i < kSlots; ++i) {
    Slot& s = t->slots[i];
    if (!Prune(s)) {
      if (freeSlot < 0) freeSlot = i;
      continue;
    }
    if (!named || strcmp(s.name, lpName) != 0) continue;
    // An object of this name exists.
    if (s.type != type) {
      SetLastError(ERROR_INVALID_HANDLE);
      return nullptr;
    }
    if (!AddHolder(s)) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    HANDLE h = ulm::AddHandle(std::make_shared<SyncObject>(kind, i, s.serial));
    SetLastError(create ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return h;
  }
  if (!create) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  if (freeSlot < 0) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  Slot& s = t->slots[freeSlot];
  memset(&s, 0, sizeof s);
  s.type = type;
  s.serial = t->nextSerial++;
  if (named) strcpy(s.name, lpName);
  s.manual = manual ? 1 : 0;
  s.signaled = initial ? 1 : 0;
  if (type == kMutex && owner) {
    s.ownerPid = MyPid();
    s.ownerTid = MyTid();
    s.ownerStart = MyStart();
    s.recursion = 1;
  }
  AddHolder(s);
  HANDLE h = ulm::AddHandle(std::make_shared<SyncObject>(kind, freeSlot, s.serial));
  SetLastError(ERROR_SUCCESS);
  return h;
}

template <typename F>
BOOL ChangeEvent(HANDLE h, F change) {
  auto o = SyncOf(h, kEvent);
  Table* t = GetTable();
  if (!o || !t) return FALSE;
  TableLock lock(t);
  Slot* s = SlotOf(t, o);
  if (!s) return FALSE;
  change(*s);
  Wake(t);
  return TRUE;
}

uint64_t NowMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// One object of a wait.
struct WaitItem {
  std::shared_ptr<ulm::KernelObject> obj;
  std::shared_ptr<SyncObject> sync;  // events and mutexes
  uint32_t pulsesSeen = 0;
};

}  // namespace

namespace ulm {
const char* ObjectNamespace() {
  GetTable();
  return g_namespace.c_str();
}
}  // namespace ulm

HANDLE CreateEvent(LPSECURITY_ATTRIBUTES, BOOL bManualReset, BOOL bInitialState, LPCTSTR lpName) {
  return CreateObject(kEvent, lpName, true, bManualReset, bInitialState, FALSE);
}

HANDLE OpenEvent(DWORD, BOOL, LPCTSTR lpName) {
  return CreateObject(kEvent, lpName, false, 0, 0, 0);
}

BOOL SetEvent(HANDLE hEvent) {
  return ChangeEvent(hEvent, [](Slot& s) { s.signaled = 1; });
}

BOOL ResetEvent(HANDLE hEvent) {
  return ChangeEvent(hEvent, [](Slot& s) { s.signaled = 0; });
}

BOOL PulseEvent(HANDLE hEvent) {
  return ChangeEvent(hEvent, [](Slot& s) {
    // Waiters there are now see the pulse count change; the event itself stays reset.
    ++s.pulses;
    s.pulseTokens = s.manual ? UINT32_MAX : 1;
    s.signaled = 0;
  });
}

HANDLE CreateMutex(LPSECURITY_ATTRIBUTES, BOOL bInitialOwner, LPCTSTR lpName) {
  return CreateObject(kMutex, lpName, true, 0, 0, bInitialOwner);
}

HANDLE OpenMutex(DWORD, BOOL, LPCTSTR lpName) {
  return CreateObject(kMutex, lpName, false, 0, 0, 0);
}

BOOL ReleaseMutex(HANDLE hMutex) {
  auto o = SyncOf(hMutex, kMutex);
  Table* t = GetTable();
  if (!o || !t) return FALSE;
  TableLock lock(t);
  Slot* s = SlotOf(t, o);
  if (!s) return FALSE;
  if (s->ownerPid != MyPid() || s->ownerTid != MyTid() || s->recursion == 0) {
    SetLastError(ERROR_NOT_OWNER);
    return FALSE;
  }
  if (--s->recursion == 0) {
    s->ownerPid = 0;
    s->ownerTid = 0;
    Wake(t);
  }
  return TRUE;
}

BOOL CloseHandle(HANDLE hObject) {
  auto obj = ulm::LookupHandle(hObject);
  if (!obj) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (obj->kind() == ulm::KernelObject::Kind::Event || obj->kind() == ulm::KernelObject::Kind::Mutex) {
    auto o = std::static_pointer_cast<SyncObject>(obj);
    if (Table* t = GetTable()) {
      TableLock lock(t);
      Slot& s = t->slots[o->slot];
      if (s.type != kFree && s.serial == o->serial) {
        pid_t me = MyPid();
        for (Holder& h : s.holders)
          if (h.pid == me && h.count > 0 && --h.count == 0) h = Holder{};
        Prune(s);
      }
    }
  }
  ulm::RemoveHandle(hObject);
  return TRUE;
}

DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds) {
  return WaitForMultipleObjects(1, &hHandle, FALSE, dwMilliseconds);
}

DWORD WaitForMultipleObjects(DWORD nCount, const HANDLE* lpHandles, BOOL bWaitAll, DWORD dwMilliseconds) {
  if (nCount == 0 || nCount > MAXIMUM_WAIT_OBJECTS || !lpHandles) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  std::vector<WaitItem> items(nCount);
  bool poll = false;  // processes and mutexes are re-checked now and then: their ends wake no one
  bool shared = false;
  for (DWORD i = 0; i < nCount; ++i) {
    items[i].obj = ulm::LookupHandle(lpHandles[i]);
    if (!items[i].obj || items[i].obj->kind() == ulm::KernelObject::Kind::Find) {
      SetLastError(ERROR_INVALID_HANDLE);
      return WAIT_FAILED;
    }
    auto k = items[i].obj->kind();
    if (k == ulm::KernelObject::Kind::Event || k == ulm::KernelObject::Kind::Mutex) {
      items[i].sync = std::static_pointer_cast<SyncObject>(items[i].obj);
      shared = true;
    }
    if (k != ulm::KernelObject::Kind::Event) poll = true;
  }
  Table* t = shared ? GetTable() : nullptr;
  if (shared && !t) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
  }
  const pid_t me = MyPid(), tid = MyTid();
  const uint64_t deadline = dwMilliseconds == INFINITE ? UINT64_MAX : NowMs() + dwMilliseconds;
  bool first = true;
  for (;;) {
    uint32_t seq = 0;
    {
      std::unique_ptr<TableLock> lock;
      if (t) lock = std::make_unique<TableLock>(t);
      std::vector<bool> ready(nCount, false);
      for (DWORD i = 0; i < nCount; ++i) {
        WaitItem& w = items[i];
        if (!w.sync) {
          ready[i] = w.obj->PollSignaled();
          continue;
        }
        Slot* s = SlotOf(t, w.sync);
        if (!s) return WAIT_FAILED;
        if (s->type == kMutex) {
          if (s->ownerPid && !(s->ownerPid == me && s->ownerTid == tid) && !OwnerAlive(*s)) {
            s->ownerPid = 0;
            s->ownerTid = 0;
            s->recursion = 0;
            s->abandoned = 1;
          }
          ready[i] = s->ownerPid == 0 || (s->ownerPid == me && s->ownerTid == tid);
        } else {
          if (first) w.pulsesSeen = s->pulses;
          ready[i] = s->signaled || (s->pulses != w.pulsesSeen && s->pulseTokens > 0);
        }
      }
      first = false;
      // Takes what a satisfied wait takes: ownership of a mutex, the signal of an automatic event.
      auto take = [&](DWORD i) -> bool {
        WaitItem& w = items[i];
        if (!w.sync) return false;
        Slot& s = t->slots[w.sync->slot];
        if (s.type == kMutex) {
          s.ownerPid = me;
          s.ownerTid = tid;
          s.ownerStart = MyStart();
          ++s.recursion;
          bool abandoned = s.abandoned;
          s.abandoned = 0;
          return abandoned;
        }
        if (!s.signaled) {
          if (s.pulseTokens != UINT32_MAX) --s.pulseTokens;
        } else if (!s.manual) {
          s.signaled = 0;
        }
        return false;
      };
      if (bWaitAll) {
        bool all = true;
        for (DWORD i = 0; i < nCount; ++i) all = all && ready[i];
        if (all) {
          int abandonedAt = -1;
          for (DWORD i = 0; i < nCount; ++i)
            if (take(i) && abandonedAt < 0) abandonedAt = static_cast<int>(i);
          return abandonedAt >= 0 ? WAIT_ABANDONED_0 + abandonedAt : WAIT_OBJECT_0;
        }
      } else {
        for (DWORD i = 0; i < nCount; ++i)
          if (ready[i]) return take(i) ? WAIT_ABANDONED_0 + i : WAIT_OBJECT_0 + i;
      }
      if (t) seq = __atomic_load_n(&t->seq, __ATOMIC_SEQ_CST);
    }
    uint64_t now = NowMs();
    if (now >= deadline) return WAIT_TIMEOUT;
    uint64_t slice = deadline - now;
    if (poll && slice > 20) slice = 20;
    if (slice > 1000) slice = 1000;
    timespec ts{static_cast<time_t>(slice / 1000), static_cast<long>((slice % 1000) * 1000000)};
    if (t)
      syscall(SYS_futex, &t->seq, FUTEX_WAIT, seq, &ts, nullptr, 0);
    else
      nanosleep(&ts, nullptr);
  }
}

namespace {
ulm::ULM_INPUT_PENDING g_inputPending = nullptr;
}

namespace ulm {
ULM_INPUT_PENDING SetInputPendingCheck(ULM_INPUT_PENDING check) {
  ULM_INPUT_PENDING old = g_inputPending;
  g_inputPending = check;
  return old;
}
}  // namespace ulm

DWORD MsgWaitForMultipleObjects(DWORD nCount, const HANDLE* pHandles, BOOL fWaitAll, DWORD dwMilliseconds,
                                DWORD dwWakeMask) {
  if (nCount > MAXIMUM_WAIT_OBJECTS || (nCount && !pHandles)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  const uint64_t deadline = dwMilliseconds == INFINITE ? UINT64_MAX : NowMs() + dwMilliseconds;
  for (;;) {
    if (nCount) {
      DWORD r = WaitForMultipleObjects(nCount, pHandles, fWaitAll, 0);
      if (r != WAIT_TIMEOUT) return r;
    }
    if (g_inputPending && g_inputPending(dwWakeMask)) return WAIT_OBJECT_0 + nCount;
    uint64_t now = NowMs();
    if (now >= deadline) return WAIT_TIMEOUT;
    // Objects wake the wait at once; input is looked at every 10 ms.
    DWORD slice = static_cast<DWORD>(std::min<uint64_t>(deadline - now, 10));
    if (nCount) {
      DWORD r = WaitForMultipleObjects(nCount, pHandles, fWaitAll, slice);
      if (r != WAIT_TIMEOUT) return r;
    } else {
      timespec ts{0, static_cast<long>(slice) * 1000000L};
      nanosleep(&ts, nullptr);
    }
  }
}
