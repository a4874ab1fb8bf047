/*
 * Keeps one process-wide list of the live CDynLinkLibrary objects, guarded by a mutex.
 * Constructors add an object and the destructor removes it; ending a module deletes the objects
 * that carry its handle. AfxInitExtensionModule must fill the state before an object is built from
 * it, because the constructor copies the handles.
 */
#include "res/ExtensionModule.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

struct List {
  std::mutex lock;
  std::vector<CDynLinkLibrary*> entries;
};

// Never destroyed: entries of libraries may still go while the process ends.
List& TheList() {
  static List* list = new List;
  return *list;
}

void Add(CDynLinkLibrary* e) {
  std::lock_guard<std::mutex> g(TheList().lock);
  TheList().entries.push_back(e);
}

void Remove(CDynLinkLibrary* e) {
  std::lock_guard<std::mutex> g(TheList().lock);
  auto& v = TheList().entries;
  v.erase(std::remove(v.begin(), v.end(), e), v.end());
}

}  // namespace

// A repeated call succeeds but keeps the handles stored first, until AfxTermExtensionModule clears
// the flag.
BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE hModule) {
  if (!hModule) return FALSE;
  if (!state.bInitialized) {
    state.hModule = hModule;
    state.hResource = hModule;
    state.bInitialized = TRUE;
  }
  return TRUE;
}

void AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL bAll) {
  // Collected under the lock and deleted after it is released: each destructor takes the same
  // non-recursive mutex and erases from the vector being walked here.
  std::vector<CDynLinkLibrary*> gone;
  {
    std::lock_guard<std::mutex> g(TheList().lock);
    auto& v = TheList().entries;
    for (CDynLinkLibrary* e : v)
      if (e->m_hModule == state.hModule) gone.push_back(e);
  }
  for (CDynLinkLibrary* e : gone) delete e;  // the destructor takes it off the list
  state.bInitialized = FALSE;
}

// Objects still listed when their module ends are deleted there, so they must be created with new.
CDynLinkLibrary::CDynLinkLibrary(AFX_EXTENSION_MODULE& state, BOOL bSystem)
    : m_hModule(state.hModule), m_hResource(state.hResource), m_bSystem(bSystem) {
  Add(this);
}

CDynLinkLibrary::CDynLinkLibrary(HINSTANCE hModule, HINSTANCE hResource)
    : m_hModule(hModule), m_hResource(hResource), m_bSystem(FALSE) {
  Add(this);
}

CDynLinkLibrary::~CDynLinkLibrary() { Remove(this); }

namespace ulm::res {
int ExtensionLibraryCount() {
  std::lock_guard<std::mutex> g(TheList().lock);
  return static_cast<int>(TheList().entries.size());
}
}  // namespace ulm::res
