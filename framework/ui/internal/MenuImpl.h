// Menus behind their handles. Only framework sources include this header.
#pragma once

#include <vector>

#include "core/CString.h"
#include "ui/Menu.h"

class QMenu;

namespace ulm::ui {

struct MenuItem {
  UINT flags = 0;  // MF_* without MF_POPUP/MF_BYPOSITION
  UINT id = 0;
  CString text;
  HMENU sub = nullptr;
  HBITMAP bmpChecked = nullptr, bmpUnchecked = nullptr;
  ULONG_PTR data = 0;  // the program's value of an owner-drawn item
};

struct MenuData {
  bool popup = false;
  DWORD style = 0;         // MNS_* (MNS_NOTIFYBYPOS: choices arrive as WM_MENUCOMMAND)
  ULONG_PTR menuData = 0;  // the program's value of the menu (SetMenuInfo MIM_MENUDATA)
  std::vector<MenuItem> items;
  CMenu* owner = nullptr;
};

MenuData* MenuOf(HMENU h);
HMENU NewMenu(bool popup);
MenuItem* FindItem(HMENU h, UINT nPos, UINT nFlags, MenuData** pOwner, int* pIndex);
HMENU GetWindowMenu(HWND h);
void SetWindowMenu(HWND h, HMENU m);
void FillQMenu(QMenu* q, HMENU hMenu, HWND hWndOwner);

}  // namespace ulm::ui
