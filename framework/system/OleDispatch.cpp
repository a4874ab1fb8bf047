/*
 * Connects a dispatch driver to a server library and passes calls through the three C functions it
 * exports. CreateDispatch drops any earlier connection, has FindServer open a library and keeps
 * the object with its Server record; InvokeHelper packs the variable arguments for the server. The
 * folder list is shared between drivers and locked, while a driver's own fields have no lock.
 */
#include "system/OleDispatch.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdarg>
#include <mutex>

#include "core/Utf8.h"
#include "system/Module.h"

namespace {

typedef void* (*PFN_Create)(const char*);
typedef int (*PFN_Invoke)(void*, long, unsigned short, int, const UlmDispArg*, UlmDispArg*);
typedef void (*PFN_Release)(void*);

// Owns one dlopen reference. Each connection has a record of its own, deleted together with that
// reference.
struct Server {
  void* dl = nullptr;
  PFN_Create create = nullptr;
  PFN_Invoke invoke = nullptr;
  PFN_Release release = nullptr;
};

std::mutex g_lock;
std::vector<std::string> g_folders;

// Returns a copy, so the file search and dlopen run without the lock.
std::vector<std::string> Folders() {
  std::lock_guard<std::mutex> lock(g_lock);
  if (!g_folders.empty()) return g_folders;
  std::vector<std::string> out{ulm::ProgramFolder()};
  if (out[0] != ulm::FrameworkFolder()) out.push_back(ulm::FrameworkFolder());
  return out;
}

// The server library of an identifier: "lib" + the identifier in lower case, '.' as '_', ".so".
Server* FindServer(const std::string& progId) {
  std::string name = ulm::utf8::Lower(progId);
  for (char& c : name)
    if (c == '.') c = '_';
  // Refuses a '/' among others, so an identifier cannot lead out of the searched folders.
  for (char c : name)
    if (!(isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return nullptr;
  for (std::string folder : Folders()) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    std::string file = folder + "lib" + name + ".so";
    struct stat st;
    if (stat(file.c_str(), &st) != 0) continue;
    void* dl = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!dl) continue;
    auto* s = new Server;
    s->dl = dl;
    s->create = reinterpret_cast<PFN_Create>(dlsym(dl, "UlmDispatchCreate"));
    s->invoke = reinterpret_cast<PFN_Invoke>(dlsym(dl, "UlmDispatchInvoke"));
    s->release = reinterpret_cast<PFN_Release>(dlsym(dl, "UlmDispatchRelease"));
    // A library lacking one of the functions is closed, and the search goes on in the next folder.
    if (s->create && s->invoke && s->release) return s;
    dlclose(dl);
    delete s;
  }
  return nullptr;
}

}  // namespace

namespace ulm {
void SetDispatchServerFolders(const std::vector<std::string>& folders) {
  std::lock_guard<std::mutex> lock(g_lock);
  g_folders = folders;
}
}  // namespace ulm

COleDispatchDriver::COleDispatchDriver() = default;

COleDispatchDriver::~COleDispatchDriver() {
  if (m_bAutoRelease) ReleaseDispatch();
}

BOOL COleDispatchDriver::CreateDispatch(LPCTSTR lpszProgID) {
  ReleaseDispatch();
  if (!lpszProgID) return FALSE;
  Server* s = FindServer(lpszProgID);
  if (!s) return FALSE;
  void* object = s->create(lpszProgID);
  if (!object) {
    dlclose(s->dl);
    delete s;
    return FALSE;
  }
  m_module = s;
  m_lpDispatch = object;
  return TRUE;
}

void COleDispatchDriver::ReleaseDispatch() {
  auto* s = static_cast<Server*>(m_module);
  // The object goes before dlclose, because the release function lives in that library. The fields
  // are cleared afterwards, so a second call does nothing.
  if (s && m_lpDispatch) s->release(m_lpDispatch);
  if (s) {
    dlclose(s->dl);
    delete s;
  }
  m_module = nullptr;
  m_lpDispatch = nullptr;
}

void COleDispatchDriver::InvokeHelper(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet,
                                      const BYTE* pbParamInfo, ...) {
  std::vector<UlmDispArg> args;
  va_list ap;
  va_start(ap, pbParamInfo);
  // Each byte tells which type to take next: VTS_I4 VTS_BSTR takes a long, then a pointer. A
  // mismatch with the passed arguments would misread those that follow.
  for (const BYTE* p = pbParamInfo; p && *p; ++p) {
    UlmDispArg a{VARTYPE(*p), 0, nullptr};
    if (*p == VT_BSTR)
      a.bstrVal = va_arg(ap, const char*);
    else
      a.lVal = *p == VT_BOOL ? long(va_arg(ap, BOOL)) : va_arg(ap, long);
    args.push_back(a);
  }
  va_end(ap);
  auto* s = static_cast<Server*>(m_module);
  if (!s || !m_lpDispatch) return;
  UlmDispArg result{vtRet, 0, nullptr};
  if (!s->invoke(m_lpDispatch, dwDispID, wFlags, int(args.size()), args.data(), &result) || !pvRet) return;
  // For other result types pvRet stays untouched.
  if (vtRet == VT_BOOL) *static_cast<BOOL*>(pvRet) = result.lVal != 0;
  if (vtRet == VT_I4) *static_cast<long*>(pvRet) = result.lVal;
}
