// The process's table of kernel-object handles (events, mutexes, processes, file searches). A
// HANDLE is a number from this table, never a pointer, so a closed or forged handle is recognised
// and refused instead of being followed. Used by the framework's own sources only.
#pragma once

#include <memory>

#include "core/wintypes.h"

namespace ulm {

class KernelObject {
 public:
  enum class Kind { Event, Mutex, Process, Thread, Find, File };
  explicit KernelObject(Kind k) : m_kind(k) {}
  virtual ~KernelObject() = default;
  Kind kind() const { return m_kind; }
  // For objects kept in this process (processes): whether a wait on it is satisfied now. Named
  // events and mutexes are waited on through their shared table instead.
  virtual bool PollSignaled() { return false; }

 private:
  Kind m_kind;
};

// Enters an object and returns its new handle.
HANDLE AddHandle(std::shared_ptr<KernelObject> obj);
// The object of a handle, or null for a handle that is not open.
std::shared_ptr<KernelObject> LookupHandle(HANDLE h);
template <typename T>
std::shared_ptr<T> LookupHandleAs(HANDLE h, KernelObject::Kind kind) {
  auto obj = LookupHandle(h);
  return obj && obj->kind() == kind ? std::static_pointer_cast<T>(obj) : nullptr;
}
// Removes a handle; the object goes when nothing else holds it. False when it was not open.
bool RemoveHandle(HANDLE h);
// The descriptor of an open file handle (CreateFile), or -1.
int FileDescriptorOf(HANDLE h);

}  // namespace ulm
