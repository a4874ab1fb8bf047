// A stand-in of the orders library for the editor's tests: StartBrk appends its twelve arguments as
// one line to the file RAVLET_PENTROK_LOG names (a base as "db" or "null", the window as "wnd" or
// "null") and opens no window. Built beside the tests, never among the program's files.
#include <cstdio>
#include <cstdlib>

#include "krenolt/OrderCommands.h"

namespace {

const char* Ptr(const void* p, const char* what) {
  return p ? what : "null";
}

}  // namespace

extern "C" __attribute__((visibility("default"))) HWND StartBrk(CDatabNet* net, CDatabNet* city, CDatabNet* meta,
                                                                  CDatabNet* mainDb, CDatabNet* town, CWnd* wnd,
                                                                  int base, CString folder, int kind, long number,
                                                                  int numfig, CString name) {
  const char* file = std::getenv("RAVLET_PENTROK_LOG");
  if (!file) return nullptr;
  if (FILE* f = std::fopen(file, "a")) {
    std::fprintf(f, "%s %s %s %s %s %s %d %s %d %ld %d %s\n", Ptr(net, "db"), Ptr(city, "db"), Ptr(meta, "db"),
                 Ptr(mainDb, "db"), Ptr(town, "db"), Ptr(wnd, "wnd"), base, folder.GetString(), kind, number, numfig,
                 name.GetString());
    std::fclose(f);
  }
  return nullptr;
}
