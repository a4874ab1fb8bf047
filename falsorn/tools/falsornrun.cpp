// A thin host of the base-administration library, as the shell would load it: opens the current
// bases of the folder it runs in, loads the library by name and calls one of its exports by name:
//   falsornrun Metkalu | DlgClonBas | DlgModBas | dFalsorn | dCorBase
// Messages go to the standard error and are answered with their default button (No for questions).
// Exit code 0 when the export ran (for DlgClonBas and DlgModBas: when it answered 1), 1 when the
// bases or the library cannot be had, 2 for a bad command line.
#include <cstdio>
#include <string>

#include "core/MessageBox.h"
#include "falsorn/Falsorn.h"
#include "semvolt/CurBases.h"
#include "system/Module.h"
#include "testing/UiTestApp.h"
#include "ui/CWinApp.h"

namespace {
int PrintMessage(HWND, const char* text, const char*, UINT type) {
  std::fprintf(stderr, "%s\n", text);
  UINT buttons = type & 0x0F;
  return buttons == MB_YESNO || buttons == MB_YESNOCANCEL ? IDNO : IDOK;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: falsornrun Metkalu|DlgClonBas|DlgModBas|dFalsorn|dCorBase\n");
    return 2;
  }
  const std::string name = argv[1];
  AfxSetMessageBoxHandler(PrintMessage);
  ulm::testing::EnsureUiApp();
  SetCurBasesCommandLine("");
  if (InitCurBases2(0xFFFFFFFFUL & ~1UL, nullptr) != 1) {
    std::fprintf(stderr, "falsornrun: the current bases cannot be opened\n");
    return 1;
  }
  HINSTANCE lib = LoadLibrary("Falsorn");
  FARPROC proc = lib ? GetProcAddress(lib, name.c_str()) : nullptr;
  if (!proc) {
    std::fprintf(stderr, "falsornrun: the library has no export %s\n", name.c_str());
    DoneCurBases();
    return 1;
  }
  int result = 0;
  if (name == "Metkalu" || name == "dCorBase") {
    reinterpret_cast<void (*)(CDatabNet*)>(proc)(GetCurDB(6));
  } else if (name == "dFalsorn") {
    reinterpret_cast<void (*)(CDatabNet*, CDatabNet*)>(proc)(GetCurDB(6), GetCurDB(0));
  } else if (name == "DlgClonBas" || name == "DlgModBas") {
    result = reinterpret_cast<int (*)()>(proc)() == 1 ? 0 : 1;
  } else {
    std::fprintf(stderr, "falsornrun: %s is not called this way\n", name.c_str());
    result = 2;
  }
  DoneCurBases();
  return result;
}
