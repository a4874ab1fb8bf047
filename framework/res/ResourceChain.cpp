// The chain of loaded language resource libraries, the look-ups along it, the text loader of
// CString::LoadString, and the loading of a module's language library.
#include <cctype>
#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/CString.h"
#include "core/MessageBox.h"
#include "res/ResourceLibrary.h"
#include "res/Resources.h"
#include "system/Module.h"

#if __has_include("system/Profile.h")
#include "system/Profile.h"
#define ULM_RES_HAVE_PROFILE 1
#else
// Fallback until the profile functions of the system layer are available: reads one key.
#include <fstream>

#include "core/Path.h"
#include "core/Utf8.h"
#define ULM_RES_HAVE_PROFILE 0
#endif

using ulm::res::ResourceLibrary;

namespace {

struct Loaded {
  std::unique_ptr<ResourceLibrary> lib;
  HINSTANCE handle = nullptr;  // the module loader's handle, once known
};

struct Chain {
  std::recursive_mutex lock;
  std::vector<std::unique_ptr<Loaded>> libs;  // in load order
  HINSTANCE resourceHandle = nullptr;
};

// Never destroyed: libraries may still be freed while the process ends.
Chain& TheChain() {
  static Chain* chain = new Chain;
  return *chain;
}

HINSTANCE AsHandle(const Loaded* l) {
  return reinterpret_cast<HINSTANCE>(l->lib.get());
}

void* OpenHook(const char* path) {
  std::unique_ptr<ResourceLibrary> lib = ResourceLibrary::Load(path ? path : "");
  if (!lib) return nullptr;
  auto entry = std::make_unique<Loaded>();
  entry->lib = std::move(lib);
  ResourceLibrary* obj = entry->lib.get();
  Chain& c = TheChain();
  std::lock_guard<std::recursive_mutex> g(c.lock);
  c.libs.push_back(std::move(entry));
  return obj;
}

void CloseHook(void* obj) {
  Chain& c = TheChain();
  std::unique_ptr<Loaded> gone;
  std::lock_guard<std::recursive_mutex> g(c.lock);
  auto it = std::find_if(c.libs.begin(), c.libs.end(), [&](const auto& l) { return l->lib.get() == obj; });
  if (it == c.libs.end()) return;
  if (c.resourceHandle && (c.resourceHandle == (*it)->handle || c.resourceHandle == AsHandle(it->get())))
    c.resourceHandle = nullptr;
  gone = std::move(*it);
  c.libs.erase(it);
}

// The library behind a handle: the module loader's handle of a language library, or the object
// itself. NULL when the handle is no language library.
Loaded* FromHandle(HINSTANCE h) {
  if (!h) return nullptr;
  Chain& c = TheChain();
  {
    std::lock_guard<std::recursive_mutex> g(c.lock);
    for (auto& l : c.libs)
      if (l->handle == h || AsHandle(l.get()) == h) return l.get();
  }
  // Asked outside our lock: the module loader calls our hooks under its own.
  void* obj = AfxGetResourceLibrary(h);
  if (!obj) return nullptr;
  std::lock_guard<std::recursive_mutex> g(c.lock);
  for (auto& l : c.libs) {
    if (l->lib.get() == obj) {
      l->handle = h;
      return l.get();
    }
  }
  return nullptr;
}

// The handle by which the module loader knows a library (found by its file name when not yet known).
HINSTANCE HandleOf(Loaded* l) {
  std::string path;
  {
    std::lock_guard<std::recursive_mutex> g(TheChain().lock);
    if (l->handle) return l->handle;
    path = l->lib->Path();
  }
  std::string base =
      path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
  HINSTANCE h = GetModuleHandle(base.c_str());
  void* obj = h ? AfxGetResourceLibrary(h) : nullptr;
  std::lock_guard<std::recursive_mutex> g(TheChain().lock);
  if (h && obj == l->lib.get()) {
    l->handle = h;
    return h;
  }
  return AsHandle(l);
}

// The first library, from hInst (or the resource handle) and then along the chain, for which
// found(lib) gives a result.
template <typename F>
auto Search(HINSTANCE hInst, F found, Loaded** where = nullptr)
    -> decltype(found(std::declval<ResourceLibrary&>())) {
  Chain& c = TheChain();
  if (!hInst) {
    std::lock_guard<std::recursive_mutex> g(c.lock);
    hInst = c.resourceHandle;
  }
  Loaded* first = FromHandle(hInst);
  std::lock_guard<std::recursive_mutex> g(c.lock);
  if (first && std::any_of(c.libs.begin(), c.libs.end(), [&](const auto& l) { return l.get() == first; })) {
    if (auto r = found(*first->lib)) {
      if (where) *where = first;
      return r;
    }
  }
  for (auto& l : c.libs) {
    if (l.get() == first) continue;
    if (auto r = found(*l->lib)) {
      if (where) *where = l.get();
      return r;
    }
  }
  return {};
}

bool StringLoader(UINT nID, std::string& out) {
  const std::string* s = Search(nullptr, [&](ResourceLibrary& lib) { return lib.String(nID); });
  if (!s) return false;
  out = *s;
  return true;
}

#if !ULM_RES_HAVE_PROFILE
// Key `key` of section `section` of an ini file, names compared without regard to case.
std::string ReadIniKey(const char* file, const char* section, const char* key, const char* def) {
  std::ifstream in(ulm::ResolvePath(file));
  std::string line, current;
  auto trim = [](std::string s) {
    size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
  };
  while (std::getline(in, line)) {
    line = trim(line);
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      current = ulm::utf8::Upper(trim(line.substr(1, line.size() - 2)));
      continue;
    }
    size_t eq = line.find('=');
    if (eq == std::string::npos || current != ulm::utf8::Upper(section)) continue;
    if (ulm::utf8::Upper(trim(line.substr(0, eq))) == ulm::utf8::Upper(key)) return trim(line.substr(eq + 1));
  }
  return def;
}
#endif

// Installed when the library is loaded.
const bool g_installed = [] {
  AfxSetResourceLibraryHooks(&OpenHook, &CloseHook);
  AfxSetStringLoader(&StringLoader);
  return true;
}();

}  // namespace

HINSTANCE AfxGetResourceHandle() {
  std::lock_guard<std::recursive_mutex> g(TheChain().lock);
  return TheChain().resourceHandle;
}

void AfxSetResourceHandle(HINSTANCE hInstResource) {
  std::lock_guard<std::recursive_mutex> g(TheChain().lock);
  TheChain().resourceHandle = hInstResource;
}

HINSTANCE AfxFindResourceHandle(LPCTSTR lpszName, LPCTSTR lpszType) {
  uint32_t type = static_cast<uint32_t>(reinterpret_cast<ULONG_PTR>(lpszType));
  if (!lpszName || !IS_INTRESOURCE(lpszType)) return AfxGetResourceHandle();
  Loaded* where = nullptr;
  bool found = Search(
      nullptr, [&](ResourceLibrary& lib) { return lib.Has(lpszName, type); }, &where);
  if (!found || !where) return AfxGetResourceHandle();
  return HandleOf(where);
}

int LoadString(HINSTANCE hInstance, UINT uID, LPTSTR lpBuffer, int cchBufferMax) {
  if (!lpBuffer) return 0;
  const std::string* s = Search(hInstance, [&](ResourceLibrary& lib) { return lib.String(uID); });
  if (cchBufferMax == 0) {
    *reinterpret_cast<const char**>(lpBuffer) = s ? s->c_str() : nullptr;
    return s ? static_cast<int>(s->size()) : 0;
  }
  if (cchBufferMax < 0) return 0;
  if (!s) {
    lpBuffer[0] = '\0';
    return 0;
  }
  size_t n = std::min(s->size(), static_cast<size_t>(cchBufferMax - 1));
  // Never cut a character in two.
  while (n > 0 && n < s->size() && (static_cast<unsigned char>((*s)[n]) & 0xC0) == 0x80) --n;
  std::memcpy(lpBuffer, s->data(), n);
  lpBuffer[n] = '\0';
  return static_cast<int>(n);
}

const ulm::res::DialogTemplate* AfxFindDialogTemplate(HINSTANCE hInst, LPCTSTR lpszName) {
  return Search(hInst, [&](ResourceLibrary& lib) { return lib.Dialog(lpszName); });
}

const ulm::res::MenuTemplate* AfxFindMenuTemplate(HINSTANCE hInst, LPCTSTR lpszName) {
  return Search(hInst, [&](ResourceLibrary& lib) { return lib.Menu(lpszName); });
}

const ulm::res::AcceleratorTable* AfxFindAcceleratorTable(HINSTANCE hInst, LPCTSTR lpszName) {
  return Search(hInst, [&](ResourceLibrary& lib) { return lib.Accelerators(lpszName); });
}

const ulm::res::ToolBarTemplate* AfxFindToolBarTemplate(HINSTANCE hInst, LPCTSTR lpszName) {
  return Search(hInst, [&](ResourceLibrary& lib) { return lib.ToolBar(lpszName); });
}

const ulm::res::BinaryResource* AfxFindBinaryResource(HINSTANCE hInst, LPCTSTR lpszName, LPCTSTR lpszType) {
  if (!IS_INTRESOURCE(lpszType)) return nullptr;
  uint32_t type = static_cast<uint32_t>(reinterpret_cast<ULONG_PTR>(lpszType));
  return Search(hInst, [&](ResourceLibrary& lib) { return lib.Binary(lpszName, type); });
}

const char* AfxFindStringResource(HINSTANCE hInst, UINT nID) {
  const std::string* s = Search(hInst, [&](ResourceLibrary& lib) { return lib.String(nID); });
  return s ? s->c_str() : nullptr;
}

HINSTANCE AfxLoadLanguageLibrary(LPCTSTR lpszModule, LPCTSTR lpszMissingEnd) {
  char lang[128];
#if ULM_RES_HAVE_PROFILE
  GetPrivateProfileString("MarnShort", "Lang", "rus", lang, sizeof lang, ".\\mnevo.ini");
#else
  std::string value = ReadIniKey(".\\mnevo.ini", "MarnShort", "Lang", "rus");
  std::strncpy(lang, value.c_str(), sizeof lang - 1);
  lang[sizeof lang - 1] = '\0';
#endif
  // A key written with no value names no language: the default one is meant, as when it is missing.
  if (lang[0] == '\0') std::strcpy(lang, "rus");
  std::string name = std::string(lpszModule ? lpszModule : "") + "." + lang;
  // The language names a file beside the libraries: only letters and digits, never a path.
  bool plain = lang[0] != '\0';
  for (const char* p = lang; *p; ++p)
    plain = plain && std::isalnum(static_cast<unsigned char>(*p));
  HINSTANCE h = plain ? AfxLoadLibrary(name.c_str()) : nullptr;
  if (!h) {
    std::string text = "Resource dll '" + name + (lpszMissingEnd ? lpszMissingEnd : "");
    AfxMessageBox(text.c_str(), MB_OK);
    return nullptr;
  }
  // Record the handle the module loader gave, so that handle look-ups need not search for it.
  FromHandle(h);
  return h;
}

namespace ulm::res {
int ChainLength() {
  std::lock_guard<std::recursive_mutex> g(TheChain().lock);
  return static_cast<int>(TheChain().libs.size());
}
}  // namespace ulm::res
