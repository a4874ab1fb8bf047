/*
 * Window helpers: a file dialog that keeps the current folder, the screen's colour depth, window
 * transparency, and the tidying of menus and toolbars. Tidying leaves no doubled, leading or
 * trailing separator. For menus it works from the innermost pop-up outwards, and RemoveCmdUI runs
 * it after taking a command away, so gaps close at once.
 */
#include "tolvar/MenuFunc.h"

#include "system/FileSystem.h"
#include "system/Module.h"
#include "ui/CDC.h"
#include "ui/CommonDialogs.h"
#include "ui/DocView.h"
#include "ui/Menu.h"

int ChooseFile(CFileDialog& dlg) {
  // The dialog may change the current folder; the rest of the program relies on it.
  char folder[1001] = "";
  GetCurrentDirectory(sizeof folder - 1, folder);
  dlg.m_ofn.lpstrInitialDir = folder;
  int result = static_cast<int>(dlg.DoModal());
  SetCurrentDirectory(folder);
  // The pointer refers to this function's local buffer, while the dialog object belongs to the
  // caller and lives on.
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
    // The layered style has to be set first, because the attribute call fails on a window without
    // it.
    SetWindowLong(wnd, GWL_EXSTYLE, GetWindowLong(wnd, GWL_EXSTYLE) | WS_EX_LAYERED);
    return reinterpret_cast<SetLayered>(proc)(wnd, colorKey, alpha, 3);
  }
  SetWindowLong(wnd, GWL_EXSTYLE, GetWindowLong(wnd, GWL_EXSTYLE) & ~WS_EX_LAYERED);
  return 1;
}

namespace {

bool IsSeparator(CMenu* menu, int pos) {
  // A pop-up's state carries its item count in the high byte, which can look like the separator
  // flag: pop-ups are never separators.
  UINT state = menu->GetMenuState(static_cast<UINT>(pos), MF_BYPOSITION);
  return state != static_cast<UINT>(-1) && !(state & MF_POPUP) && (state & MFT_SEPARATOR) != 0;
}

}  // namespace

int GetMenuItemPos(CMenu* menu, int id) {
  if (!menu) return -1;
  int n = static_cast<int>(menu->GetMenuItemCount());
  for (int i = 0; i < n; ++i)
    if (static_cast<int>(menu->GetMenuItemID(i)) == id) return i;
  return -1;
}

int CleanMenuSeparatorsSimple(CMenu* menu) {
  if (!menu) return 0;
  // Of two neighbouring separators the first goes; then a leading and a trailing one.
  for (int i = 0; i + 1 < static_cast<int>(menu->GetMenuItemCount());) {
    // The index stays put after a removal, since the next item slides into its place; a run of
    // three thus shrinks to one.
    if (IsSeparator(menu, i) && IsSeparator(menu, i + 1))
      menu->RemoveMenu(static_cast<UINT>(i), MF_BYPOSITION);
    else
      ++i;
  }
  // Runs are already single here, so one removal at each end is enough. The count is read again
  // afterwards, as a menu holding just one separator is now empty.
  if (menu->GetMenuItemCount() > 0 && IsSeparator(menu, 0)) menu->RemoveMenu(0, MF_BYPOSITION);
  int n = static_cast<int>(menu->GetMenuItemCount());
  if (n > 0 && IsSeparator(menu, n - 1)) menu->RemoveMenu(static_cast<UINT>(n - 1), MF_BYPOSITION);
  return static_cast<int>(menu->GetMenuItemCount());
}

int CleanMenuSeparatorsR(CMenu* menu) {
  if (!menu) return 0;
  // Runs backwards so that a deletion does not shift the positions still to be visited.
  for (int i = static_cast<int>(menu->GetMenuItemCount()) - 1; i >= 0; --i) {
    // A pop-up has no command id and reports -1; ordinary items are passed over.
    if (menu->GetMenuItemID(i) != static_cast<UINT>(-1)) continue;
    CMenu* sub = menu->GetSubMenu(i);
    // A pop-up left with no items goes too, and this may empty its parent in turn. DeleteMenu also
    // destroys the pop-up's menu, where RemoveMenu would only detach it.
    if (sub && CleanMenuSeparatorsR(sub) == 0) menu->DeleteMenu(static_cast<UINT>(i), MF_BYPOSITION);
  }
  return CleanMenuSeparatorsSimple(menu);
}

int CleanMenuSeparators(CMenu* menu) {
  return CleanMenuSeparatorsR(menu);
}

int RemoveCmdUI(CCmdUI* cmdUI) {
  // An update aimed at something other than a menu, such as a toolbar button, carries no menu and
  // removes nothing.
  if (!cmdUI || !cmdUI->m_pMenu) return 0;
  CMenu* menu = cmdUI->m_pMenu;
  int removed = menu->RemoveMenu(cmdUI->m_nID, MF_BYCOMMAND);
  CleanMenuSeparators(menu);
  return removed;
}

int CleanToolbarSeparators(CToolBar* bar) {
  if (!bar) return 0;
  // Toolbar separators carry the id 0. The steps below follow those for menus.
  auto isSep = [bar](int i) { return bar->GetItemID(i) == 0; };
  for (int i = 0; i + 1 < bar->GetCount();) {
    if (isSep(i) && isSep(i + 1))
      bar->DeleteButton(i);
    else
      ++i;
  }
  if (bar->GetCount() > 0 && isSep(0)) bar->DeleteButton(0);
  if (bar->GetCount() > 0 && isSep(bar->GetCount() - 1)) bar->DeleteButton(bar->GetCount() - 1);
  return bar->GetCount();
}
