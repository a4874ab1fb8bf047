// Menus and accelerator tables: menu bars and pop-ups loaded from templates or built in code, changed
// by command or by position, checked, enabled and grayed by the update handlers of the commands.
#pragma once

#include "core/CString.h"
#include "core/Geometry.h"
#include "core/wintypes.h"
#include "res/WinStyles.h"
#include "ui/CCmdTarget.h"

class CWnd;
class CBitmap;

#define TPM_LEFTBUTTON 0x0000
#define TPM_RIGHTBUTTON 0x0002
#define TPM_LEFTALIGN 0x0000
#define TPM_CENTERALIGN 0x0004
#define TPM_RIGHTALIGN 0x0008
#define TPM_TOPALIGN 0x0000
#define TPM_VCENTERALIGN 0x0010
#define TPM_BOTTOMALIGN 0x0020
#define TPM_NONOTIFY 0x0080
#define TPM_RETURNCMD 0x0100

// Menu information: the style (MNS_NOTIFYBYPOS sends a choice as WM_MENUCOMMAND with the item's
// position in wParam and the menu in lParam) and the program's value of the menu.
#define MIM_STYLE 0x00000010
#define MIM_MENUDATA 0x00000008
#define MNS_NOTIFYBYPOS 0x08000000
#define WM_MENUCOMMAND 0x0126
struct MENUINFO {
  DWORD cbSize = sizeof(MENUINFO);
  DWORD fMask = 0;
  DWORD dwStyle = 0;
  UINT cyMax = 0;
  void* hbrBack = nullptr;
  DWORD dwContextHelpID = 0;
  ULONG_PTR dwMenuData = 0;
};
typedef MENUINFO* LPMENUINFO;
typedef const MENUINFO* LPCMENUINFO;
// Item information: the fields asked for by fMask (the item's value, its id, text and state).
#define MIIM_STATE 0x00000001
#define MIIM_ID 0x00000002
#define MIIM_DATA 0x00000020
#define MIIM_STRING 0x00000040
struct MENUITEMINFO {
  UINT cbSize = sizeof(MENUITEMINFO);
  UINT fMask = 0;
  UINT fType = 0;
  UINT fState = 0;
  UINT wID = 0;
  HMENU hSubMenu = nullptr;
  HBITMAP hbmpChecked = nullptr, hbmpUnchecked = nullptr;
  ULONG_PTR dwItemData = 0;
  LPTSTR dwTypeData = nullptr;
  UINT cch = 0;
  HBITMAP hbmpItem = nullptr;
};
typedef MENUITEMINFO* LPMENUITEMINFO;
typedef const MENUITEMINFO* LPCMENUITEMINFO;

class ULM_EXPORT CMenu {
 public:
  CMenu();
  virtual ~CMenu();
  CMenu(const CMenu&) = delete;
  CMenu& operator=(const CMenu&) = delete;
  // Owner-drawn items (MF_OWNERDRAW) the owner window does not measure or draw itself.
  virtual void MeasureItem(struct MEASUREITEMSTRUCT* lpMeasureItemStruct) {}
  virtual void DrawItem(struct DRAWITEMSTRUCT* lpDrawItemStruct) {}

  HMENU m_hMenu = nullptr;
  operator HMENU() const { return this ? m_hMenu : nullptr; }
  HMENU GetSafeHmenu() const { return this ? m_hMenu : nullptr; }
  static CMenu* FromHandle(HMENU hMenu);
  BOOL Attach(HMENU hMenu);
  HMENU Detach();

  BOOL CreateMenu();
  BOOL CreatePopupMenu();
  // A menu template of the loaded language libraries.
  BOOL LoadMenu(UINT nIDResource);
  BOOL LoadMenu(LPCTSTR lpszResourceName);
  BOOL DestroyMenu();

  BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
  BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
  BOOL ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
  // Removes an item; a pop-up item's menu is kept (RemoveMenu) or destroyed (DeleteMenu).
  BOOL RemoveMenu(UINT nPosition, UINT nFlags);
  BOOL DeleteMenu(UINT nPosition, UINT nFlags);
  UINT CheckMenuItem(UINT nIDCheckItem, UINT nCheck);
  BOOL CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags);
  UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable);
  BOOL SetMenuItemBitmaps(UINT nPosition, UINT nFlags, const CBitmap* pBmpUnchecked,
                          const CBitmap* pBmpChecked);
  BOOL SetDefaultItem(UINT uItem, BOOL fByPos = FALSE);

  UINT GetMenuItemCount() const;
  UINT GetMenuItemID(int nPos) const;
  // Flags of an item (MF_CHECKED, MF_GRAYED, MF_POPUP with the item count in the high byte ...);
  // (UINT)-1 when there is no such item.
  UINT GetMenuState(UINT nID, UINT nFlags) const;
  int GetMenuString(UINT nIDItem, LPTSTR lpString, int nMaxCount, UINT nFlags) const;
  int GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const;
  CMenu* GetSubMenu(int nPos) const;
  BOOL SetMenuInfo(LPCMENUINFO lpcmi);
  BOOL GetMenuInfo(LPMENUINFO lpcmi) const;
  BOOL SetMenuItemInfo(UINT uItem, LPMENUITEMINFO lpMenuItemInfo, BOOL fByPos = FALSE);
  BOOL GetMenuItemInfo(UINT uItem, LPMENUITEMINFO lpMenuItemInfo, BOOL fByPos = FALSE);

  // Shows the menu at a screen point and sends the chosen command to pWnd (or returns it with
  // TPM_RETURNCMD). Tests choose through AfxSetTrackPopupHandler.
  BOOL TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect = nullptr);
};

// Who answers a TrackPopupMenu: the default shows a real Qt menu; tests install a function that
// returns the command to choose (0: none).
typedef UINT (*AFX_TRACKPOPUP_HANDLER)(CMenu* pMenu, int x, int y);
ULM_EXPORT AFX_TRACKPOPUP_HANDLER AfxSetTrackPopupHandler(AFX_TRACKPOPUP_HANDLER pfn);

ULM_EXPORT HMENU CreateMenu();
ULM_EXPORT HMENU CreatePopupMenu();
ULM_EXPORT BOOL DestroyMenu(HMENU hMenu);
ULM_EXPORT HMENU GetMenu(HWND hWnd);
ULM_EXPORT BOOL SetMenu(HWND hWnd, HMENU hMenu);
ULM_EXPORT BOOL DrawMenuBar(HWND hWnd);
ULM_EXPORT HMENU GetSubMenu(HMENU hMenu, int nPos);
ULM_EXPORT int GetMenuItemCount(HMENU hMenu);
ULM_EXPORT UINT GetMenuItemID(HMENU hMenu, int nPos);
ULM_EXPORT UINT GetMenuState(HMENU hMenu, UINT uId, UINT uFlags);
ULM_EXPORT DWORD CheckMenuItem(HMENU hMenu, UINT uIDCheckItem, UINT uCheck);
ULM_EXPORT BOOL EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable);
ULM_EXPORT BOOL SetMenuInfo(HMENU hMenu, LPCMENUINFO lpcmi);
ULM_EXPORT BOOL GetMenuInfo(HMENU hMenu, LPMENUINFO lpcmi);
ULM_EXPORT BOOL SetMenuItemInfo(HMENU hMenu, UINT uItem, BOOL fByPosition, LPCMENUITEMINFO lpmii);
ULM_EXPORT BOOL GetMenuItemInfo(HMENU hMenu, UINT uItem, BOOL fByPosition, LPMENUITEMINFO lpmii);

// ---- Accelerators
struct ACCEL {
  BYTE fVirt;
  WORD key;
  WORD cmd;
};
ULM_EXPORT HACCEL LoadAccelerators(HINSTANCE hInstance, LPCTSTR lpTableName);
ULM_EXPORT HACCEL CreateAcceleratorTable(ACCEL* paccel, int cAccel);
ULM_EXPORT BOOL DestroyAcceleratorTable(HACCEL hAccel);
// Turns a key message into WM_COMMAND for hWnd when the table has the key; TRUE when it did.
ULM_EXPORT int TranslateAccelerator(HWND hWnd, HACCEL hAccTable, LPMSG lpMsg);

// The command-update object of one menu item.
class ULM_EXPORT CMenuCmdUI : public CCmdUI {
 public:
  void Enable(BOOL bOn = TRUE) override;
  void SetCheck(int nCheck = 1) override;
  void SetRadio(BOOL bOn = TRUE) override;
  void SetText(LPCTSTR lpszText) override;
};
