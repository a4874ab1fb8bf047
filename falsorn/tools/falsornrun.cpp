// A thin host of the base-administration library, as the shell would load it: opens the current
// bases of the folder it runs in, loads the library by name and calls one of its exports by name:
//   falsornrun Metkalu | DlgClonBas | DlgModBas | dFalsorn [picture.png] | dCorBase
// With a picture file the menu editor's first window is written into it and the editor is left.
// Messages go to the standard error and are answered with their default button (No for questions).
// Exit code 0 when the export ran (for DlgClonBas and DlgModBas: when it answered 1), 1 when the
// bases or the library cannot be had, 2 for a bad command line.
#include <cstdio>
#include <string>

#include "../res/resource.h"
#include "core/MessageBox.h"
#include "falsorn/Falsorn.h"
#include "semvolt/CurBases.h"
#include "system/Module.h"
#include "testing/UiImages.h"
#include "testing/UiTestApp.h"
#include "ui/CTreeCtrl.h"
#include "ui/CWinApp.h"
#include "ui/CWnd.h"

namespace {
int PrintMessage(HWND, const char* text, const char*, UINT type) {
  std::fprintf(stderr, "%s\n", text);
  UINT buttons = type & 0x0F;
  return buttons == MB_YESNO || buttons == MB_YESNOCANCEL ? IDNO : IDOK;
}

std::string g_picture;
CWnd* g_timerWnd = nullptr;

// Once the editor's window is up: its picture, then the editor's own exit command.
void Snap(HWND, UINT, UINT_PTR, DWORD) {
  HWND active = ::GetActiveWindow();
  if (!active || active == g_timerWnd->m_hWnd || !::IsWindowVisible(active)) return;
  g_timerWnd->KillTimer(1);
  // The menu bar's first item opened, as the user sees the menu.
  if (HWND tree = ::GetDlgItem(active, IDC_MENU_TREE)) {
    LPARAM root = ::SendMessage(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0);
    ::SendMessage(tree, TVM_EXPAND, TVE_EXPAND, root);
  }
  ulm::testing::PumpPending();
  if (!ulm::testing::GrabPng(active, g_picture))
    std::fprintf(stderr, "falsornrun: %s not written\n", g_picture.c_str());
  ::PostMessage(active, WM_COMMAND, MAKEWPARAM(ID_FILE_EXIT_EDITOR, 0), 0);
}
}  // namespace

int main(int argc, char** argv) {
  const std::string name = argc > 1 ? argv[1] : "";
  if (argc != 2 && !(argc == 3 && name == "dFalsorn")) {
    std::fprintf(stderr, "usage: falsornrun Metkalu|DlgClonBas|DlgModBas|dFalsorn [picture.png]|dCorBase\n");
    return 2;
  }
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
    if (argc == 3) {
      g_picture = argv[2];
      g_timerWnd = new CWnd;
      g_timerWnd->CreateEx(0, nullptr, "falsornrun", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr);
      g_timerWnd->SetTimer(1, 50, &Snap);
    }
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
