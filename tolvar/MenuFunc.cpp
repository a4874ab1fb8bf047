#include "tolvar/MenuFunc.h"

#include "system/FileSystem.h"
#include "system/Module.h"
#include "ui/CDC.h"
#include "ui/CommonDialogs.h"

int ChooseFile(CFileDialog& dlg) {
  // The dialog may change the current folder; the rest of the program relies on it.
  char folder[1001] = "";
  GetCurrentDirectory(sizeof folder - 1, folder);
  dlg.m_ofn.lpstrInitialDir = folder;
  int result = static_cast<int>(dlg.DoModal());
  SetCurrentDirectory(folder);
  dlg.m_ofn.lpstrInitialDir = nullptr;
  return result;
}

int GetBPP() {
  HDC dc = ::GetDC(nullptr);
  int bits = ::GetDeviceCaps(dc, BITSPIXEL);
  ::ReleaseDC(nullptr, dc);
  return bits;
}

int SetWindowTransparentIf(HWND wnd, bool on, DWORD colorKey, BYTE alpha) {
  if (on) {
    typedef BOOL (*SetLayered)(HWND, DWORD, BYTE, DWORD);
    HMODULE user = GetModuleHandle("user32.dll");
    FARPROC proc = user ? GetProcAddress(user, "SetLayeredWindowAttributes") : nullptr;
    if (!proc) return -1;  // no layered windows on this system: the window stays as it is
    SetWindowLong(wnd, GWL_EXSTYLE, GetWindowLong(wnd, GWL_EXSTYLE) | WS_EX_LAYERED);
    return reinterpret_cast<SetLayered>(proc)(wnd, colorKey, alpha, 3);
  }
  SetWindowLong(wnd, GWL_EXSTYLE, GetWindowLong(wnd, GWL_EXSTYLE) & ~WS_EX_LAYERED);
  return 1;
}
