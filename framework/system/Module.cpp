/*
 * Hands out handles for the program, its shared libraries and its resource libraries from one
 * table under one lock. LoadLibrary splits a name and picks LoadShared or LoadResource by its
 * extension; both search for a file, count another reference when that library already has a slot,
 * and otherwise append one through AddModule. Slot 0 belongs to the program and is made before any
 * other, so the searches for loaded libraries start at 1. FreeLibrary empties a slot when its
 * count reaches zero but keeps its place in the vector. Resource files open only after
 * AfxSetResourceLibraryHooks has installed an opener.
 */
#include "Module.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Error.h"
#include "core/Path.h"
#include "core/Utf8.h"

namespace {

enum class Kind { Program, Shared, Resource };

// Of the two pointers only the one that fits the kind is set: dl for the program and shared
// libraries, res for resource libraries. GetProcAddress relies on a null dl to refuse resource
// libraries.
struct Module {
  Kind kind;
  void* dl = nullptr;   // dlopen handle (program and shared libraries)
  void* res = nullptr;  // the resource layer's object (resource libraries)
  std::string path;     // full file name
  std::string stem;     // lower-case name without folder, "lib" prefix and extension
  int refs = 0;         // loads not yet freed
};

// Handles are slot numbers in this table turned into pointer-sized values. Slots are never reused,
// so a freed handle stays invalid instead of naming another library.
// Recursive: a library loaded by name may, from its static start-up inside dlopen, ask for its
// own handle or load its resource library on the same thread.
std::recursive_mutex g_lock;
// The vector may grow while a nested load runs inside dlopen. The modules are held by pointer, so
// a Module* stays good across that growth. A freed slot holds null, which each walk over the table
// has to skip.
std::vector<std::unique_ptr<Module>> g_modules;
ULM_RESLIB_OPEN g_resOpen = nullptr;
ULM_RESLIB_CLOSE g_resClose = nullptr;

// Slot 0 becomes 0x10000 and slot 2 becomes 0x10020, so no slot maps to the null handle.
constexpr uintptr_t kHandleBase = 0x10000;
constexpr uintptr_t kHandleStep = 0x10;

HINSTANCE ToHandle(size_t slot) {
  return reinterpret_cast<HINSTANCE>(kHandleBase + slot * kHandleStep);
}

// Turns a handle back into its module, or null when the value is below the base, off the step
// (0x10024) or beyond the table, or when the slot was freed. The caller must hold g_lock, and the
// pointer is good only while the slot is not emptied.
Module* FromHandle(HINSTANCE h) {
  uintptr_t v = reinterpret_cast<uintptr_t>(h);
  if (v < kHandleBase || (v - kHandleBase) % kHandleStep) return nullptr;
  size_t slot = (v - kHandleBase) / kHandleStep;
  return slot < g_modules.size() ? g_modules[slot].get() : nullptr;
}

bool IsFile(const std::string& p) {
  struct stat st;
  return stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A path that cannot be resolved comes back unchanged, so the result is not guaranteed to be
// absolute.
std::string RealPath(const std::string& p) {
  char buf[PATH_MAX];
  return realpath(p.c_str(), buf) ? std::string(buf) : p;
}

std::string FolderOf(const std::string& file) {
  size_t k = file.rfind('/');
  return k == std::string::npos ? std::string("./") : file.substr(0, k + 1);
}

// "Nostrel.dll", "libnostrel.so", "/x/Nostrel" -> "nostrel".
std::string StemOf(std::string_view name) {
  size_t k = name.find_last_of("/\\");
  if (k != std::string_view::npos) name.remove_prefix(k + 1);
  std::string s = ulm::utf8::Lower(name);
  size_t dot = s.rfind('.');
  // The "lib" prefix goes only together with a ".so" ending: "libnostrel.so" gives "nostrel", but
  // "libnostrel.dll" keeps its prefix. Unknown extensions stay part of the stem, and "lib.so"
  // gives "lib", not an empty name.
  bool so = false;
  if (dot != std::string::npos) {
    std::string ext = s.substr(dot + 1);
    so = ext == "so";
    if (so || ext == "dll" || ext == "exe") s.resize(dot);
  }
  if (so && s.size() > 3 && s.compare(0, 3, "lib") == 0) s.erase(0, 3);
  return s;
}

// The program's own slot (0), made on first use.
Module* ProgramModule() {
  if (g_modules.empty()) {
    auto m = std::make_unique<Module>();
    m->kind = Kind::Program;
    m->dl = dlopen(nullptr, RTLD_NOW);
    char buf[PATH_MAX];
    // readlink writes no terminating zero, so the string is built from the returned length. On
    // failure the path stays empty.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    m->path = n > 0 ? std::string(buf, n) : std::string();
    m->stem = StemOf(m->path);
    m->refs = 1;
    g_modules.push_back(std::move(m));
  }
  return g_modules[0].get();
}

HINSTANCE AddModule(std::unique_ptr<Module> m) {
  // Makes sure slot 0 is taken by the program first; without this the first library loaded would
  // get the program's handle.
  ProgramModule();
  g_modules.push_back(std::move(m));
  return ToHandle(g_modules.size() - 1);
}

HINSTANCE LoadShared(const std::string& name, const std::string& dir, const std::string& base) {
  // Candidate files: the name as the system writes it becomes lib<name>.so in lower case.
  std::string lib = base;
  std::string lower = ulm::utf8::Lower(base);
  // A name that already has the form lib*.so keeps its spelling; any other is rebuilt, so
  // "Nostrel.dll" becomes "libnostrel.so". The size test keeps the subtraction from going below
  // zero.
  if (!(lower.size() > 3 && lower.compare(lower.size() - 3, 3, ".so") == 0 &&
        lower.compare(0, 3, "lib") == 0))
    lib = "lib" + StemOf(base) + ".so";
  std::vector<std::string> files;
  // A given folder is the only one searched, first for the rebuilt name and then for the name as
  // written: "/x/Nostrel.dll" tries "/x/libnostrel.so", then "/x/Nostrel.dll".
  if (!dir.empty()) {
    files.push_back(ulm::ResolvePath(dir + lib));
    files.push_back(ulm::ResolvePath(dir + base));
  } else {
    files.push_back(ulm::ResolvePath(std::string(ulm::ProgramFolder()) + lib));
    files.push_back(ulm::ResolvePath(std::string(ulm::FrameworkFolder()) + lib));
  }
  void* dl = nullptr;
  std::string path;
  bool foundFile = false;
  for (const std::string& f : files) {
    if (!IsFile(f)) continue;
    // A file that exists but does not load does not end the search. It is remembered, because it
    // rules out the library path below and turns the final error into ERROR_BAD_EXE_FORMAT.
    foundFile = true;
    dl = dlopen(f.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (dl) {
      path = RealPath(f);
      break;
    }
  }
  if (!dl && !foundFile && dir.empty()) {
    // Along the library path.
    dl = dlopen(lib.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (dl) {
      char origin[PATH_MAX] = "";
      path = dlinfo(dl, RTLD_DI_ORIGIN, origin) == 0 ? std::string(origin) + "/" + lib : lib;
    }
  }
  if (!dl) {
    SetLastError(foundFile ? ERROR_BAD_EXE_FORMAT : ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  // The same library loaded again shares its slot.
  for (size_t i = 1; i < g_modules.size(); ++i) {
    // dlopen returns the same handle for a library it already holds, so comparing handles finds it
    // whatever name was used. The search comes after dlopen and thus also sees slots added by
    // nested loads. The extra dlopen reference is kept, since FreeLibrary calls dlclose once for
    // each counted load.
    Module* m = g_modules[i].get();
    if (m && m->kind == Kind::Shared && m->dl == dl) {
      ++m->refs;
      return ToHandle(i);
    }
  }
  auto m = std::make_unique<Module>();
  m->kind = Kind::Shared;
  m->dl = dl;
  m->path = path;
  // The stem comes from the name of the first load. Later loads under another name share the slot
  // and do not change it.
  m->stem = StemOf(name);
  m->refs = 1;
  return AddModule(std::move(m));
}

HINSTANCE LoadResource(const std::string& name, const std::string& dir) {
  std::vector<std::string> files;
  if (!dir.empty()) {
    files.push_back(ulm::ResolvePath(name));
  } else {
    files.push_back(ulm::ResolvePath(std::string(ulm::ProgramFolder()) + name));
    files.push_back(ulm::ResolvePath(name));
    files.push_back(ulm::ResolvePath(std::string(ulm::FrameworkFolder()) + name));
  }
  std::string path;
  for (const std::string& f : files)
    if (IsFile(f)) {
      // The first existing file decides; if the opener refuses it, later folders are not tried.
      // The resolved path is what the table is compared by, so a link and its target share one
      // slot.
      path = RealPath(f);
      break;
    }
  if (path.empty()) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  for (size_t i = 1; i < g_modules.size(); ++i) {
    Module* m = g_modules[i].get();
    if (m && m->kind == Kind::Resource && m->path == path) {
      ++m->refs;
      return ToHandle(i);
    }
  }
  // The opener runs with g_lock held. Without an installed hook the result is the same as for a
  // file the hook refuses.
  void* obj = g_resOpen ? g_resOpen(path.c_str()) : nullptr;
  if (!obj) {
    SetLastError(ERROR_BAD_EXE_FORMAT);
    return nullptr;
  }
  auto m = std::make_unique<Module>();
  m->kind = Kind::Resource;
  m->res = obj;
  m->path = path;
  // Unlike a shared library's stem, this one keeps the extension: "Semvolt.rus" is stored as
  // "semvolt.rus", which is what GetModuleHandle compares for this kind.
  m->stem = ulm::utf8::Lower(
      name.substr(name.find_last_of('/') == std::string::npos ? 0 : name.find_last_of('/') + 1));
  m->refs = 1;
  return AddModule(std::move(m));
}

}  // namespace

namespace ulm {

const char* ProgramFolder() {
  // Worked out once, on the first call; the returned pointer stays good because the string is
  // static.
  static const std::string folder = [] {
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? FolderOf(std::string(buf, n)) : std::string("./");
  }();
  return folder.c_str();
}

const char* FrameworkFolder() {
  static const std::string folder = [] {
    Dl_info info{};
    // dladdr names the file that contains this very function, and its links are resolved before
    // the folder is cut out. When that fails, the program's folder stands in.
    if (dladdr(reinterpret_cast<void*>(&FrameworkFolder), &info) && info.dli_fname)
      return FolderOf(RealPath(info.dli_fname));
    return std::string(ProgramFolder());
  }();
  return folder.c_str();
}

}  // namespace ulm

HINSTANCE LoadLibrary(LPCTSTR lpLibFileName) {
  if (!lpLibFileName || !*lpLibFileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::string name = ulm::NormalizeSeparators(lpLibFileName);
  size_t slash = name.rfind('/');
  std::string dir = slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
  // The dot is searched for in the last part only, so a folder such as "/x.y/" does not lend its
  // extension to "Nostrel".
  size_t dot = base.rfind('.');
  std::string ext = dot == std::string::npos ? std::string() : ulm::utf8::Lower(base.substr(dot + 1));
  std::lock_guard<std::recursive_mutex> lock(g_lock);
  if (ext.empty() || ext == "dll" || ext == "so") return LoadShared(name, dir, base);
  return LoadResource(name, dir);
}

HINSTANCE AfxLoadLibrary(LPCTSTR lpLibFileName) {
  return LoadLibrary(lpLibFileName);
}

BOOL FreeLibrary(HMODULE hLibModule) {
  void* closeRes = nullptr;
  ULM_RESLIB_CLOSE closer = nullptr;
  {
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    Module* m = FromHandle(hLibModule);
    if (!m || m->kind == Kind::Program || m->refs <= 0) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    // Each counted load took its own dlopen reference, so one is given back even when others
    // remain and the slot stays.
    if (m->kind == Kind::Shared) dlclose(m->dl);
    if (--m->refs > 0) return TRUE;
    if (m->kind == Kind::Resource) {
      closeRes = m->res;
      closer = g_resClose;
    }
    size_t slot = (reinterpret_cast<uintptr_t>(hLibModule) - kHandleBase) / kHandleStep;
    // Destroys the module, so m must not be used after this. The empty slot keeps the numbers of
    // later handles unchanged.
    g_modules[slot].reset();
  }
  // The resource layer may look at the table from its close hook: call it unlocked.
  if (closeRes && closer) closer(closeRes);
  return TRUE;
}

BOOL AfxFreeLibrary(HINSTANCE hInstLib) {
  return FreeLibrary(hInstLib);
}

FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName) {
  std::lock_guard<std::recursive_mutex> lock(g_lock);
  ProgramModule();
  Module* m = hModule ? FromHandle(hModule) : g_modules[0].get();
  if (!m) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // Look-up by ordinal number is not offered: only names.
  if (!lpProcName || reinterpret_cast<uintptr_t>(lpProcName) < 0x10000 || !m->dl) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  dlerror();
  // A symbol whose address is null is reported as not found, like a missing one.
  void* p = dlsym(m->dl, lpProcName);
  if (!p) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<FARPROC>(p);
}

HMODULE GetModuleHandle(LPCTSTR lpModuleName) {
  std::lock_guard<std::recursive_mutex> lock(g_lock);
  ProgramModule();
  if (!lpModuleName) return ToHandle(0);
  std::string name = ulm::NormalizeSeparators(lpModuleName);
  size_t slash = name.rfind('/');
  std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
  std::string stem = StemOf(base);
  std::string lowerBase = ulm::utf8::Lower(base);
  // Starts at slot 0, so the program is found by its own name too. A match adds no reference.
  for (size_t i = 0; i < g_modules.size(); ++i) {
    Module* m = g_modules[i].get();
    if (!m) continue;
    if (m->kind == Kind::Resource ? m->stem == lowerBase : m->stem == stem) return ToHandle(i);
  }
  // A library linked into the program is loaded without LoadLibrary: find it and give it a slot
  // that is never freed.
  std::string lib = "lib" + stem + ".so";
  // RTLD_NOLOAD gives a handle only for a library already in memory. The bare name is tried first,
  // then the full names in the program's and the framework's folders.
  void* dl = dlopen(lib.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (!dl) dl = dlopen((std::string(ulm::ProgramFolder()) + lib).c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (!dl) dl = dlopen((std::string(ulm::FrameworkFolder()) + lib).c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (!dl) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  auto m = std::make_unique<Module>();
  m->kind = Kind::Shared;
  m->dl = dl;
  char origin[PATH_MAX] = "";
  m->path = dlinfo(dl, RTLD_DI_ORIGIN, origin) == 0 ? std::string(origin) + "/" + lib : lib;
  m->stem = stem;
  // With no counted load FreeLibrary refuses this handle, until LoadShared finds the slot and
  // counts one.
  m->refs = 0;
  g_modules.push_back(std::move(m));
  return ToHandle(g_modules.size() - 1);
}

DWORD GetModuleFileName(HMODULE hModule, LPTSTR lpFilename, DWORD nSize) {
  std::string path;
  {
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    ProgramModule();
    Module* m = hModule ? FromHandle(hModule) : g_modules[0].get();
    if (!m) {
      SetLastError(ERROR_INVALID_HANDLE);
      return 0;
    }
    path = m->path;
  }
  if (!lpFilename || nSize == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // The terminating zero needs room too: a 10-byte path with nSize 10 is cut to 9 bytes and
  // returns 10, while nSize 11 takes it whole and also returns 10. A result equal to nSize
  // therefore means the name was cut.
  if (path.size() >= nSize) {
    memcpy(lpFilename, path.data(), nSize - 1);
    lpFilename[nSize - 1] = '\0';
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return nSize;
  }
  memcpy(lpFilename, path.c_str(), path.size() + 1);
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(path.size());
}

void AfxSetResourceLibraryHooks(ULM_RESLIB_OPEN pfnOpen, ULM_RESLIB_CLOSE pfnClose) {
  std::lock_guard<std::recursive_mutex> lock(g_lock);
  // FreeLibrary uses the close hook installed at the time of the free, not the one present when
  // the library was opened.
  g_resOpen = pfnOpen;
  g_resClose = pfnClose;
}

void* AfxGetResourceLibrary(HINSTANCE h) {
  std::lock_guard<std::recursive_mutex> lock(g_lock);
  // A null handle does not stand for the program here; it gives null, as a shared library's handle
  // does.
  Module* m = FromHandle(h);
  return m && m->kind == Kind::Resource ? m->res : nullptr;
}
