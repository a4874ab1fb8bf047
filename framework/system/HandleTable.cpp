#include "HandleTable.h"

#include <mutex>
#include <unordered_map>

namespace ulm {

namespace {
std::mutex g_lock;
std::unordered_map<uintptr_t, std::shared_ptr<KernelObject>> g_handles;
// Handle values are multiples of 4 that grow and are not reused, as the platform's are in practice.
uintptr_t g_next = 0x100;
}  // namespace

HANDLE AddHandle(std::shared_ptr<KernelObject> obj) {
  std::lock_guard<std::mutex> lock(g_lock);
  uintptr_t v = g_next;
  g_next += 4;
  g_handles.emplace(v, std::move(obj));
  return reinterpret_cast<HANDLE>(v);
}

std::shared_ptr<KernelObject> LookupHandle(HANDLE h) {
  std::lock_guard<std::mutex> lock(g_lock);
  auto it = g_handles.find(reinterpret_cast<uintptr_t>(h));
  return it == g_handles.end() ? nullptr : it->second;
}

bool RemoveHandle(HANDLE h) {
  std::shared_ptr<KernelObject> obj;  // released outside the lock: its destructor may take time
  std::lock_guard<std::mutex> lock(g_lock);
  auto it = g_handles.find(reinterpret_cast<uintptr_t>(h));
  if (it == g_handles.end()) return false;
  obj = std::move(it->second);
  g_handles.erase(it);
  return true;
}

}  // namespace ulm
