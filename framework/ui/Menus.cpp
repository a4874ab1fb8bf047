// Menus as data behind handles, shown through Qt when a menu bar or a pop-up is displayed, and
// accelerator tables.
#include <QAction>
#include <QCursor>
#include <QIcon>
#include <QLabel>
#include <QWidgetAction>
#include <QMenu>
#include <QPixmap>
#include <map>
#include <memory>
#include <set>

#include "internal/GdiImpl.h"
#include "internal/MenuImpl.h"
#include "internal/WndImpl.h"
#include "res/Resources.h"
#include "ui/CDC.h"
#include "ui/CWnd.h"
#include "ui/Gdi.h"
#include "ui/Menu.h"
#include "ui/SystemMenu.h"

namespace ulm::ui {

namespace {
// The tables live as long as the process: objects that free their menus while the process ends
// (document templates of libraries) find them whatever the order of the static destructors.
std::set<MenuData*>& liveMenus() {
  static auto* s = new std::set<MenuData*>;
  return *s;
}
// CMenu objects that FromHandle makes for menus no program object owns. They are keyed by menu, so
// FreeMenu can drop the wrapper together with its menu.
std::map<MenuData*, std::unique_ptr<CMenu>>& tempMenus() {
  static auto* m = new std::map<MenuData*, std::unique_ptr<CMenu>>;
  return *m;
}
// The entries only refer to menus and do not own them. DestroyMenu removes the ones that point at
// the menu it frees.
std::map<HWND, HMENU>& windowMenus() {
  static auto* m = new std::map<HWND, HMENU>;
  return *m;
}
// While this is set, TrackPopupMenu asks it for the chosen command instead of showing a Qt pop-up.
AFX_TRACKPOPUP_HANDLER g_trackHandler = nullptr;
}  // namespace

// A handle is the address of its MenuData. It is looked up in the live set before it is
// dereferenced, so null or the handle of a freed menu gives nullptr.
MenuData* MenuOf(HMENU h) {
  auto* m = reinterpret_cast<MenuData*>(h);
  return (m && liveMenus().count(m)) ? m : nullptr;
}

// The new menu belongs to whoever holds the handle until FreeMenu. No CMenu is tied to it until
// Attach or FromHandle.
HMENU NewMenu(bool popup) {
  auto* m = new MenuData;
  m->popup = popup;
  liveMenus().insert(m);
  return reinterpret_cast<HMENU>(m);
}

// Frees the whole tree, sub-menus first. A sub-menu handle that is already dead is skipped,
// because the recursive call fails its own MenuOf check.
void FreeMenu(HMENU h) {
  MenuData* m = MenuOf(h);
  if (!m) return;
  for (auto& it : m->items)
    if (it.sub) FreeMenu(it.sub);
  // The menu leaves the live set before its wrapper is erased: that erase runs ~CMenu, which then
  // finds the handle dead and does not try to destroy the menu again.
  liveMenus().erase(m);
  tempMenus().erase(m);
  delete m;
}

// The item of a menu (or of its pop-ups, by command) and the menu that holds it.
MenuItem* FindItem(HMENU h, UINT nPos, UINT nFlags, MenuData** pOwner, int* pIndex) {
  MenuData* m = MenuOf(h);
  if (!m) return nullptr;
  // A position counts in this menu alone; only a search by command goes down into sub-menus. With
  // 3 items, position 2 is the last and position 3 finds nothing.
  if (nFlags & MF_BYPOSITION) {
    if (nPos >= m->items.size()) return nullptr;
    if (pOwner) *pOwner = m;
    if (pIndex) *pIndex = (int)nPos;
    // The pointer leads into the items vector, so it holds only until that menu gains or loses an
    // item.
    return &m->items[nPos];
  }
  // Depth first, in item order: if command 7 is in the sub-menu of item 0 and also at item 1, the
  // one in the sub-menu is found. An item that opens a sub-menu does not match by its own id.
  for (size_t i = 0; i < m->items.size(); ++i) {
    MenuItem& it = m->items[i];
    if (!it.sub && !(it.flags & MF_SEPARATOR) && it.id == nPos) {
      if (pOwner) *pOwner = m;
      if (pIndex) *pIndex = (int)i;
      return &it;
    }
    if (it.sub) {
      if (MenuItem* f = FindItem(it.sub, nPos, nFlags, pOwner, pIndex)) return f;
    }
  }
  return nullptr;
}

HMENU GetWindowMenu(HWND h) {
  auto it = windowMenus().find(h);
  return it == windowMenus().end() ? nullptr : it->second;
}

// Null erases the entry rather than storing a null handle. The menu that was set before is not
// freed.
void SetWindowMenu(HWND h, HMENU m) {
  if (m)
    windowMenus()[h] = m;
  else
    windowMenus().erase(h);
}

// Fills a Qt menu with the items of a menu; chosen commands go to hWndOwner as WM_COMMAND. Each
// pop-up is offered to the owner's update handlers (WM_INITMENUPOPUP) before it shows.
// An owner-drawn item: measured and drawn by the owner window (WM_MEASUREITEM, WM_DRAWITEM) or
// else by the menu object, into a picture the pop-up shows in the item's place.
static void AddOwnerDrawnItem(QMenu* q, HMENU hMenu, MenuData* m, const MenuItem& it, HWND hWndOwner) {
  // Width and height start at 0, which is how a missing answer shows. If the window gives 120 by
  // 0, the menu object is asked as well; if the height is still 0, the item becomes 120 by 18.
  MEASUREITEMSTRUCT mis{ODT_MENU, 0, it.id, 0, 0, it.data};
  ::SendMessage(hWndOwner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
  if ((mis.itemWidth == 0 || mis.itemHeight == 0) && m->owner) m->owner->MeasureItem(&mis);
  int w = mis.itemWidth ? (int)mis.itemWidth : 80, h = mis.itemHeight ? (int)mis.itemHeight : 18;
  CImageDC dc(w, h);
  dc.FillSolidRect(0, 0, w, h, ::GetSysColor(COLOR_MENU));
  UINT state = 0;
  if (it.flags & (MF_GRAYED | MF_DISABLED)) state |= ODS_GRAYED | ODS_DISABLED;
  if (it.flags & MF_CHECKED) state |= ODS_CHECKED;
  // For a menu item the window field of the structure carries the menu's handle.
  DRAWITEMSTRUCT dis{ODT_MENU, 0,          it.id, ODA_DRAWENTIRE, state, reinterpret_cast<HWND>(hMenu),
                     dc.GetSafeHdc(), RECT{0, 0, w, h}, it.data};
  // A zero answer from the window means it did not draw, and the menu object gets its turn with
  // the same structure.
  if (!::SendMessage(hWndOwner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis)) && m->owner)
    m->owner->DrawItem(&dis);
  auto* wa = new QWidgetAction(q);
  auto* label = new QLabel;
  // A deep copy, as the label outlives dc, which ends with this function.
  label->setPixmap(QPixmap::fromImage(ImageOf(&dc)->copy()));
  wa->setDefaultWidget(label);
  wa->setData(QVariant::fromValue((qulonglong)it.data));
  wa->setEnabled(!(it.flags & (MF_GRAYED | MF_DISABLED)));
  q->addAction(wa);
  // The id is copied out because the handler runs long after this call, when the reference to the
  // item may no longer hold.
  UINT id = it.id;
  QObject::connect(wa, &QAction::triggered, wa, [id, hWndOwner] { ::PostMessage(hWndOwner, WM_COMMAND, id, 0); });
}

void FillQMenu(QMenu* q, HMENU hMenu, HWND hWndOwner) {
  // Sub-menus are filled again each time they are about to show; without clearing, their items
  // would pile up.
  q->clear();
  MenuData* m = MenuOf(hMenu);
  if (!m) return;
  for (size_t i = 0; i < m->items.size(); ++i) {
    const MenuItem& it = m->items[i];
    if (it.flags & MF_SEPARATOR) {
      q->addSeparator();
      continue;
    }
    QString text = QString::fromUtf8(it.text.GetString());
    // Tested before the owner-drawn flag, so an item with both a sub-menu and MF_OWNERDRAW shows
    // as an ordinary sub-menu with its text.
    if (it.sub) {
      QMenu* sub = q->addMenu(text);
      HMENU hs = it.sub;
      sub->setEnabled(!(it.flags & (MF_GRAYED | MF_DISABLED)));
      // The handler keeps the sub-menu's handle and the position by value, not the item, which may
      // move when the menu changes. The position goes in the low word of lParam: the pop-up at
      // item 2 is announced with 2.
      QObject::connect(sub, &QMenu::aboutToShow, sub, [sub, hs, hMenu, i, hWndOwner] {
        ::SendMessage(hWndOwner, WM_INITMENUPOPUP, (WPARAM)hs, MAKELPARAM((WORD)i, 0));
        // The fill comes after the message, so that what the update handlers changed (checks,
        // greying, texts, whole items) is what shows. If they destroyed the sub-menu, the pop-up
        // is left empty.
        FillQMenu(sub, hs, hWndOwner);
      });
      // Filled now too so that the menu shows its items before it is first opened.
      FillQMenu(sub, hs, hWndOwner);
      continue;
    }
    if (it.flags & MF_OWNERDRAW) {
      AddOwnerDrawnItem(q, hMenu, m, it, hWndOwner);
      continue;
    }
    QAction* a = q->addAction(text);
    a->setEnabled(!(it.flags & (MF_GRAYED | MF_DISABLED)));
    // The item's own check-mark pictures (SetMenuItemBitmaps) show as its icon.
    HBITMAP mark = (it.flags & MF_CHECKED) ? it.bmpChecked : it.bmpUnchecked;
    // An item checked while only its unchecked picture is set has no mark here and falls through
    // to Qt's own tick.
    if (auto* bm = dynamic_cast<BitmapObj*>(Obj(mark))) {
      a->setIcon(QIcon(QPixmap::fromImage(bm->img)));
    } else if (it.flags & MF_CHECKED) {
      // Qt keeps a check only on a checkable action. The lasting state is MF_CHECKED in the item's
      // flags; the action is just a picture of it, made anew at the next fill.
      a->setCheckable(true);
      a->setChecked(true);
    }
    UINT id = it.id;
    // Posted rather than sent, so the command runs from the message queue and not inside Qt's
    // signal.
    QObject::connect(a, &QAction::triggered, a,
                     [id, hWndOwner] { ::PostMessage(hWndOwner, WM_COMMAND, id, 0); });
  }
}

}  // namespace ulm::ui

using namespace ulm::ui;

// ---- Plain functions

HMENU CreateMenu() {
  return NewMenu(false);
}
HMENU CreatePopupMenu() {
  return NewMenu(true);
}
BOOL DestroyMenu(HMENU hMenu) {
  if (!MenuOf(hMenu)) return FALSE;
  // One menu may be set on several windows. The whole table is gone through, or GetMenu would go
  // on returning the freed handle for some of them.
  for (auto it = windowMenus().begin(); it != windowMenus().end();) {
    if (it->second == hMenu)
      it = windowMenus().erase(it);
    else
      ++it;
  }
  FreeMenu(hMenu);
  return TRUE;
}
HMENU GetMenu(HWND hWnd) {
  return GetWindowMenu(hWnd);
}
// A null menu takes the window's menu off, while a dead handle is refused. The previous menu stays
// alive and is the caller's to destroy.
BOOL SetMenu(HWND hWnd, HMENU hMenu) {
  if (!IsWindow(hWnd)) return FALSE;
  if (hMenu && !MenuOf(hMenu)) return FALSE;
  SetWindowMenu(hWnd, hMenu);
  DrawMenuBar(hWnd);
  return TRUE;
}
HMENU GetSubMenu(HMENU hMenu, int nPos) {
  MenuData* m = MenuOf(hMenu);
  if (!m || nPos < 0 || nPos >= (int)m->items.size()) return nullptr;
  return m->items[nPos].sub;
}
int GetMenuItemCount(HMENU hMenu) {
  MenuData* m = MenuOf(hMenu);
  return m ? (int)m->items.size() : -1;
}
// A pop-up gives -1 as it has no command; a position out of range or a dead menu gives 0.
UINT GetMenuItemID(HMENU hMenu, int nPos) {
  MenuData* m = MenuOf(hMenu);
  if (!m || nPos < 0 || nPos >= (int)m->items.size()) return 0;
  if (m->items[nPos].sub) return (UINT)-1;
  return m->items[nPos].id;
}
UINT GetMenuState(HMENU hMenu, UINT uId, UINT uFlags) {
  MenuItem* it = FindItem(hMenu, uId, uFlags, nullptr, nullptr);
  if (!it) return (UINT)-1;
  UINT f = it->flags &
           (MF_CHECKED | MF_GRAYED | MF_DISABLED | MF_SEPARATOR | MF_MENUBREAK | MF_MENUBARBREAK | MF_BITMAP |
            MF_OWNERDRAW);
  // A pop-up also reports its item count from bit 8 up: a sub-menu of 3 items adds 0x300 to
  // MF_POPUP.
  if (it->sub) f |= MF_POPUP | ((UINT)GetMenuItemCount(it->sub) << 8);
  return f;
}
// uCheck carries two things at once: how uId is to be read (MF_BYPOSITION or by command) and the
// new check. The previous check is returned, or -1 if there is no such item.
DWORD CheckMenuItem(HMENU hMenu, UINT uId, UINT uCheck) {
  MenuItem* it = FindItem(hMenu, uId, uCheck, nullptr, nullptr);
  if (!it) return (DWORD)-1;
  DWORD old = it->flags & MF_CHECKED;
  it->flags = (it->flags & ~MF_CHECKED) | (uCheck & MF_CHECKED);
  return old;
}
// uEnable holds both the search mode and the new state. With neither MF_GRAYED nor MF_DISABLED in
// it the item is enabled. The old two bits are returned, so 0 means it was enabled and -1 that it
// was not found.
BOOL EnableMenuItem(HMENU hMenu, UINT uId, UINT uEnable) {
  MenuItem* it = FindItem(hMenu, uId, uEnable, nullptr, nullptr);
  if (!it) return -1;
  BOOL old = (BOOL)(it->flags & (MF_GRAYED | MF_DISABLED));
  it->flags = (it->flags & ~(MF_GRAYED | MF_DISABLED)) | (uEnable & (MF_GRAYED | MF_DISABLED));
  return old;
}

// The previous handler is returned so that a caller can put it back. Passing null brings the Qt
// pop-up back.
AFX_TRACKPOPUP_HANDLER AfxSetTrackPopupHandler(AFX_TRACKPOPUP_HANDLER pfn) {
  AFX_TRACKPOPUP_HANDLER old = g_trackHandler;
  g_trackHandler = pfn;
  return old;
}

// ---- CMenu

CMenu::CMenu() = default;
// Only the object the menu names as its owner destroys it. Wrappers made by FromHandle are not
// owners, so the menu outlives them.
CMenu::~CMenu() {
  if (m_hMenu && MenuOf(m_hMenu) && MenuOf(m_hMenu)->owner == this) DestroyMenu();
}

// An attached menu gives its owner. For others one wrapper is made and given again on later calls;
// it belongs to the table, must not be deleted by the caller, and ends when the menu is attached
// or freed.
CMenu* CMenu::FromHandle(HMENU hMenu) {
  MenuData* m = MenuOf(hMenu);
  if (!m) return nullptr;
  if (m->owner) return m->owner;
  auto& t = tempMenus()[m];
  if (!t) {
    t = std::make_unique<CMenu>();
    t->m_hMenu = hMenu;
  }
  return t.get();
}

// Refuses a dead handle, and an object that already holds a menu. An earlier owner is simply
// replaced: it keeps its handle, but its destructor sees it no longer owns the menu and leaves it.
BOOL CMenu::Attach(HMENU hMenu) {
  MenuData* m = MenuOf(hMenu);
  if (!m || m_hMenu) return FALSE;
  if (auto it = tempMenus().find(m); it != tempMenus().end()) {
    // The wrapper gives up the handle before it is destroyed, so the menu now being attached is
    // out of its destructor's reach. Pointers got from FromHandle for this menu end here.
    it->second->m_hMenu = nullptr;
    tempMenus().erase(it);
  }
  m_hMenu = hMenu;
  m->owner = this;
  return TRUE;
}

// After this the caller answers for freeing the menu. The owner is cleared only if it is this
// object, since another CMenu may have attached the menu meanwhile.
HMENU CMenu::Detach() {
  HMENU h = m_hMenu;
  if (MenuData* m = MenuOf(h); m && m->owner == this) m->owner = nullptr;
  m_hMenu = nullptr;
  return h;
}

BOOL CMenu::CreateMenu() {
  return Attach(::CreateMenu());
}
BOOL CMenu::CreatePopupMenu() {
  return Attach(::CreatePopupMenu());
}

// Builds the tree recursively into h, which must be a live menu. Sub-menus get handles of their
// own, so freeing the top menu later frees them too.
static void BuildFromTemplate(HMENU h, const std::vector<ulm::res::MenuItemTemplate>& items) {
  MenuData* m = MenuOf(h);
  for (const auto& t : items) {
    MenuItem it;
    it.text = t.text.c_str();
    it.id = t.id;
    // MF_POPUP is not stored: a sub-menu handle in the item is what marks a pop-up, and
    // GetMenuState adds the flag back.
    it.flags = t.flags & ~(UINT)MF_POPUP;
    if (t.state & MFS_CHECKED) it.flags |= MF_CHECKED;
    // MFS_GRAYED is made of two bits, so the whole mask is compared; a state with just one of them
    // does not grey the item.
    if ((t.state & MFS_GRAYED) == MFS_GRAYED) it.flags |= MF_GRAYED;
    if (t.IsPopup()) {
      it.sub = NewMenu(true);
      BuildFromTemplate(it.sub, t.items);
    }
    m->items.push_back(std::move(it));
  }
}

BOOL CMenu::LoadMenu(UINT nIDResource) {
  return LoadMenu(MAKEINTRESOURCE(nIDResource));
}
BOOL CMenu::LoadMenu(LPCTSTR lpszResourceName) {
  // Checked before a menu is built, as Attach would refuse the new one at the end.
  if (m_hMenu) return FALSE;
  const ulm::res::MenuTemplate* t = AfxFindMenuTemplate(nullptr, lpszResourceName);
  if (!t) return FALSE;
  HMENU h = NewMenu(false);
  BuildFromTemplate(h, t->items);
  return Attach(h);
}

BOOL CMenu::DestroyMenu() {
  if (!m_hMenu) return FALSE;
  // Detached first, so this object is empty whatever the call below returns and can take a new
  // menu.
  HMENU h = Detach();
  return ::DestroyMenu(h);
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem) {
  MenuData* m = MenuOf(m_hMenu);
  if (!m) return FALSE;
  // The item count is the position just past the end. MF_BYPOSITION has to be added, or a count of
  // 4 would be looked up as command 4.
  return InsertMenu((UINT)m->items.size(), nFlags | MF_BYPOSITION, nIDNewItem, lpszNewItem);
}

// The meaning of the arguments depends on the flags: with MF_POPUP the id is a sub-menu handle,
// otherwise a command. MF_BYPOSITION belongs to the call and is not kept in the item.
static MenuItem MakeItem(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem) {
  MenuItem it;
  it.flags = nFlags & ~(UINT)(MF_BYPOSITION | MF_POPUP);
  if (nFlags & MF_POPUP)
    it.sub = reinterpret_cast<HMENU>(nIDNewItem);
  else
    it.id = (UINT)nIDNewItem;
  if (!(nFlags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW)) && lpszNewItem) it.text = lpszNewItem;
  // An owner-drawn item carries the program's value in place of a text.
  if (nFlags & MF_OWNERDRAW) it.data = reinterpret_cast<ULONG_PTR>(lpszNewItem);
  return it;
}

// On success a sub-menu passed in becomes part of this tree and is freed with it. The insertion
// moves items, so MenuItem pointers taken earlier from the menu that receives it no longer hold.
BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem) {
  MenuData* m = MenuOf(m_hMenu);
  if (!m) return FALSE;
  if ((nFlags & MF_POPUP) && !MenuOf(reinterpret_cast<HMENU>(nIDNewItem))) return FALSE;
  MenuItem it = MakeItem(nFlags, nIDNewItem, lpszNewItem);
  if (nFlags & MF_BYPOSITION) {
    // A position past the end (such as -1) appends.
    size_t pos = nPosition >= m->items.size() ? m->items.size() : nPosition;
    m->items.insert(m->items.begin() + (long)pos, std::move(it));
    return TRUE;
  }
  MenuData* owner = nullptr;
  int idx = 0;
  if (!FindItem(m_hMenu, nPosition, MF_BYCOMMAND, &owner, &idx)) {
    m->items.push_back(std::move(it));  // no such command: at the end, as the platform does
    return TRUE;
  }
  // By command, the item goes in front of the one found, in the menu that holds it, which may be a
  // sub-menu of this one.
  owner->items.insert(owner->items.begin() + idx, std::move(it));
  return TRUE;
}

BOOL CMenu::ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem) {
  MenuItem* it = FindItem(m_hMenu, nPosition, nFlags, nullptr, nullptr);
  if (!it) return FALSE;
  // Read before the item is overwritten, which would lose the handle. The item is replaced whole:
  // a check mark, data or check pictures stay only if the new values bring them. The old sub-menu
  // is freed unless the same handle is put back.
  HMENU oldSub = it->sub;
  *it = MakeItem(nFlags, nIDNewItem, lpszNewItem);
  if (oldSub && oldSub != it->sub) FreeMenu(oldSub);
  return TRUE;
}

// Takes the item out without freeing its sub-menu, whose handle stays valid and passes to the
// caller. DeleteMenu is the one that frees it.
BOOL CMenu::RemoveMenu(UINT nPosition, UINT nFlags) {
  MenuData* owner = nullptr;
  int idx = 0;
  if (!FindItem(m_hMenu, nPosition, nFlags, &owner, &idx)) return FALSE;
  owner->items.erase(owner->items.begin() + idx);
  return TRUE;
}

BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags) {
  MenuData* owner = nullptr;
  int idx = 0;
  MenuItem* it = FindItem(m_hMenu, nPosition, nFlags, &owner, &idx);
  if (!it) return FALSE;
  // Taken before the erase, after which the item pointer no longer leads to this item.
  HMENU sub = it->sub;
  owner->items.erase(owner->items.begin() + idx);
  if (sub) FreeMenu(sub);
  return TRUE;
}

UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck) {
  return ::CheckMenuItem(m_hMenu, nIDCheckItem, nCheck);
}
// Checks one item of a range and unchecks the rest: for 100 to 102 with 101 chosen, 100 and 102
// lose the mark and 101 gets it. Numbers with no item are passed over. The result is TRUE only if
// the chosen item was met.
BOOL CMenu::CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags) {
  MenuData* m = MenuOf(m_hMenu);
  if (!m) return FALSE;
  bool found = false;
  for (UINT i = nIDFirst; i <= nIDLast; ++i) {
    if (MenuItem* it = FindItem(m_hMenu, i, nFlags, nullptr, nullptr)) {
      it->flags = (it->flags & ~MF_CHECKED) | (i == nIDItem ? MF_CHECKED : 0);
      found = found || i == nIDItem;
    }
  }
  return found;
}
UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable) {
  return ::EnableMenuItem(m_hMenu, nIDEnableItem, nEnable);
}
// The item keeps the handles alone, which are looked up when the menu is filled, so the caller
// must keep the bitmaps for as long as the item uses them. Null for a picture removes it.
BOOL CMenu::SetMenuItemBitmaps(UINT nPosition, UINT nFlags, const CBitmap* pBmpUnchecked,
                               const CBitmap* pBmpChecked) {
  MenuItem* it = FindItem(m_hMenu, nPosition, nFlags, nullptr, nullptr);
  if (!it) return FALSE;
  it->bmpUnchecked = pBmpUnchecked ? (HBITMAP)pBmpUnchecked->m_hObject : nullptr;
  it->bmpChecked = pBmpChecked ? (HBITMAP)pBmpChecked->m_hObject : nullptr;
  return TRUE;
}
BOOL CMenu::SetDefaultItem(UINT uItem, BOOL fByPos) {
  MenuItem* it = FindItem(m_hMenu, uItem, fByPos ? MF_BYPOSITION : MF_BYCOMMAND, nullptr, nullptr);
  if (!it) return FALSE;
  it->flags |= MF_DEFAULT;
  return TRUE;
}
UINT CMenu::GetMenuItemCount() const {
  return (UINT)::GetMenuItemCount(m_hMenu);
}
UINT CMenu::GetMenuItemID(int nPos) const {
  return ::GetMenuItemID(m_hMenu, nPos);
}
UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const {
  return ::GetMenuState(m_hMenu, nID, nFlags);
}
int CMenu::GetMenuString(UINT nIDItem, LPTSTR lpString, int nMaxCount, UINT nFlags) const {
  MenuItem* it = FindItem(m_hMenu, nIDItem, nFlags, nullptr, nullptr);
  if (!it) return 0;
  // Without a buffer the full length in bytes is returned, not counting the ending zero, so a
  // caller can size its buffer first.
  if (!lpString || nMaxCount <= 0) return it->text.GetByteLength();
  // One byte is kept for the ending zero: "Open" into a buffer of 3 gives "Op" and returns 2.
  int n = ulm_min(nMaxCount - 1, it->text.GetByteLength());
  memcpy(lpString, it->text.GetString(), n);
  lpString[n] = 0;
  return n;
}
int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const {
  MenuItem* it = FindItem(m_hMenu, nIDItem, nFlags, nullptr, nullptr);
  rString = it ? it->text : CString();
  return rString.GetByteLength();
}
CMenu* CMenu::GetSubMenu(int nPos) const {
  return FromHandle(::GetSubMenu(m_hMenu, nPos));
}

// Only the fields named in fMask are read; the others in the menu keep their values. GetMenuInfo
// follows the same rule when it writes.
BOOL SetMenuInfo(HMENU hMenu, LPCMENUINFO lpcmi) {
  MenuData* m = MenuOf(hMenu);
  if (!m || !lpcmi) return FALSE;
  if (lpcmi->fMask & MIM_STYLE) m->style = lpcmi->dwStyle;
  if (lpcmi->fMask & MIM_MENUDATA) m->menuData = lpcmi->dwMenuData;
  return TRUE;
}
BOOL GetMenuInfo(HMENU hMenu, LPMENUINFO lpcmi) {
  MenuData* m = MenuOf(hMenu);
  if (!m || !lpcmi) return FALSE;
  if (lpcmi->fMask & MIM_STYLE) lpcmi->dwStyle = m->style;
  if (lpcmi->fMask & MIM_MENUDATA) lpcmi->dwMenuData = m->menuData;
  return TRUE;
}
BOOL SetMenuItemInfo(HMENU hMenu, UINT uItem, BOOL fByPosition, LPCMENUITEMINFO lpmii) {
  MenuItem* it = lpmii ? FindItem(hMenu, uItem, fByPosition ? MF_BYPOSITION : MF_BYCOMMAND, nullptr, nullptr) : nullptr;
  if (!it) return FALSE;
  if (lpmii->fMask & MIIM_DATA) it->data = lpmii->dwItemData;
  if (lpmii->fMask & MIIM_ID) it->id = lpmii->wID;
  if ((lpmii->fMask & MIIM_STRING) && lpmii->dwTypeData) it->text = lpmii->dwTypeData;
  // The three state bits are replaced together, so a state of 0 unchecks and enables the item;
  // flags such as MF_SEPARATOR stay.
  if (lpmii->fMask & MIIM_STATE) it->flags = (it->flags & ~UINT(MF_CHECKED | MF_GRAYED | MF_DISABLED)) | lpmii->fState;
  return TRUE;
}
BOOL GetMenuItemInfo(HMENU hMenu, UINT uItem, BOOL fByPosition, LPMENUITEMINFO lpmii) {
  MenuItem* it = lpmii ? FindItem(hMenu, uItem, fByPosition ? MF_BYPOSITION : MF_BYCOMMAND, nullptr, nullptr) : nullptr;
  if (!it) return FALSE;
  if (lpmii->fMask & MIIM_DATA) lpmii->dwItemData = it->data;
  if (lpmii->fMask & MIIM_ID) lpmii->wID = it->id;
  if (lpmii->fMask & MIIM_STATE) lpmii->fState = it->flags & (MF_CHECKED | MF_GRAYED | MF_DISABLED);
  if ((lpmii->fMask & MIIM_STRING) && lpmii->dwTypeData && lpmii->cch > 0) {
    // cch counts the ending zero: with cch 4, "Paste" comes back as "Pas".
    UINT n = ulm_min(lpmii->cch - 1, (UINT)it->text.GetByteLength());
    memcpy(lpmii->dwTypeData, it->text.GetString(), n);
    lpmii->dwTypeData[n] = 0;
  }
  return TRUE;
}
BOOL CMenu::SetMenuInfo(LPCMENUINFO lpcmi) { return ::SetMenuInfo(m_hMenu, lpcmi); }
BOOL CMenu::GetMenuInfo(LPMENUINFO lpcmi) const { return ::GetMenuInfo(m_hMenu, lpcmi); }
BOOL CMenu::SetMenuItemInfo(UINT uItem, LPMENUITEMINFO lpMenuItemInfo, BOOL fByPos) {
  return ::SetMenuItemInfo(m_hMenu, uItem, fByPos, lpMenuItemInfo);
}
BOOL CMenu::GetMenuItemInfo(UINT uItem, LPMENUITEMINFO lpMenuItemInfo, BOOL fByPos) {
  return ::GetMenuItemInfo(m_hMenu, uItem, fByPos, lpMenuItemInfo);
}

// Returns once the choice is made or the menu dismissed. The choice comes from the handler or from
// Qt, and is then either returned or posted to the owner.
BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT) {
  if (!MenuOf(m_hMenu)) return FALSE;
  HWND hOwner = pWnd ? pWnd->GetSafeHwnd() : nullptr;
  // Sent before the menu is read, so that changes made by the owner's update handlers are in what
  // is shown.
  if (hOwner && !(nFlags & TPM_NONOTIFY)) ::SendMessage(hOwner, WM_INITMENUPOPUP, (WPARAM)m_hMenu, 0);
  UINT chosen = 0;
  HMENU chosenMenu = m_hMenu;
  // -1 stands for no item located; the notification by position below is then skipped.
  int chosenPos = -1;
  if (g_trackHandler) {
    chosen = g_trackHandler(this, x, y);
    // The handler names a command: its first item in the menu (or a sub-menu) is the one chosen.
    std::function<bool(HMENU)> find = [&](HMENU h) {
      MenuData* m = MenuOf(h);
      for (int k = 0; m && k < (int)m->items.size(); ++k) {
        const MenuItem& it = m->items[k];
        if (it.sub ? find(it.sub) : (!(it.flags & MF_SEPARATOR) && it.id == chosen)) {
          // Set only at the level where the item lies. The outer calls just pass the success up
          // and must not put the position of the parent pop-up over it.
          if (!it.sub) chosenMenu = h, chosenPos = k;
          return true;
        }
      }
      return false;
    };
    if (chosen) find(m_hMenu);
  } else {
    QMenu q;
    FillQMenu(&q, m_hMenu, nullptr);
    struct Where {
      UINT id;
      HMENU menu;
      int pos;
    };
    std::map<QAction*, Where> ids;
    // Commands are read back from the chosen action instead of being posted.
    std::function<void(QMenu*, HMENU)> collect = [&](QMenu* qm, HMENU h) {
      MenuData* m = MenuOf(h);
      int k = 0;
      // FillQMenu adds one action per item, separators included, so the action and the item at the
      // same index belong together. This is why k moves on for separators too.
      for (QAction* a : qm->actions()) {
        if (k >= (int)m->items.size()) break;
        const int pos = k;
        const MenuItem& it = m->items[k++];
        if (it.sub && a->menu())
          collect(a->menu(), it.sub);
        else if (!(it.flags & MF_SEPARATOR))
          ids[a] = {it.id, h, pos};
      }
    };
    collect(&q, m_hMenu);
    // Cuts the handlers FillQMenu connected, since the choice is taken from exec's result here and
    // reported below.
    for (auto& [a, w] : ids) QObject::disconnect(a, &QAction::triggered, nullptr, nullptr);
    // Blocks until the pop-up closes; a dismissed menu gives null and leaves chosen at 0.
    QAction* a = q.exec(QPoint(x, y));
    if (a && ids.count(a)) {
      chosen = ids[a].id;
      chosenMenu = ids[a].menu;
      chosenPos = ids[a].pos;
    }
  }
  // Comes before both notifications: the caller gets the command, or 0 for none, and nothing is
  // posted.
  if (nFlags & TPM_RETURNCMD) return (BOOL)chosen;
  // A menu that notifies by position names the item and its menu instead of the command.
  MenuData* from = MenuOf(chosenMenu);
  // The style looked at is that of the menu holding the item, not of the top one. Choosing the
  // third item of such a sub-menu posts 2 with the sub-menu's handle. The menu is looked up again
  // because it may have been freed while the pop-up was open.
  if (chosenPos >= 0 && hOwner && from && (from->style & MNS_NOTIFYBYPOS)) {
    ::PostMessage(hOwner, WM_MENUCOMMAND, (WPARAM)chosenPos, (LPARAM)chosenMenu);
    return TRUE;
  }
  if (chosen && hOwner) ::PostMessage(hOwner, WM_COMMAND, chosen, 0);
  return TRUE;
}

// ---- Command update of menu items

void CMenuCmdUI::Enable(BOOL bOn) {
  // The state is recorded even when there is no menu; with one, m_nIndex is the item's position in
  // it.
  m_bEnabled = bOn;
  m_bEnableChanged = TRUE;
  if (m_pMenu)
    m_pMenu->EnableMenuItem(m_nIndex, MF_BYPOSITION | (bOn ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
}
void CMenuCmdUI::SetCheck(int nCheck) {
  m_nCheck = nCheck;
  if (m_pMenu) m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (nCheck ? MF_CHECKED : MF_UNCHECKED));
}
void CMenuCmdUI::SetRadio(BOOL bOn) {
  SetCheck(bOn ? 1 : 0);
}
void CMenuCmdUI::SetText(LPCTSTR lpszText) {
  m_strText = lpszText ? lpszText : "";
  m_bTextChanged = TRUE;
  if (m_pMenu) {
    // Only the text is written, straight into the item. ModifyMenu would replace the whole item,
    // with its state and sub-menu.
    MenuItem* it = FindItem(m_pMenu->m_hMenu, m_nIndex, MF_BYPOSITION, nullptr, nullptr);
    if (it) it->text = m_strText;
  }
}

// ---- Accelerators

namespace {
struct AccelData {
  std::vector<ACCEL> entries;
};
// The same rule as for menus: a handle is dereferenced only after it is found in this set.
std::set<AccelData*>& liveAccels() {
  static auto* s = new std::set<AccelData*>;  // as long as the process, as the menus' tables
  return *s;
}
}  // namespace

HACCEL CreateAcceleratorTable(ACCEL* paccel, int cAccel) {
  if (!paccel || cAccel <= 0) return nullptr;
  auto* a = new AccelData;
  // The entries are copied, so the caller's array may go away after the call; LoadAccelerators
  // relies on this with its local vector.
  a->entries.assign(paccel, paccel + cAccel);
  liveAccels().insert(a);
  return reinterpret_cast<HACCEL>(a);
}

HACCEL LoadAccelerators(HINSTANCE hInstance, LPCTSTR lpTableName) {
  const ulm::res::AcceleratorTable* t = AfxFindAcceleratorTable(hInstance, lpTableName);
  if (!t || t->entries.empty()) return nullptr;
  std::vector<ACCEL> v;
  for (const auto& e : t->entries) v.push_back(ACCEL{e.fVirt, e.key, e.cmd});
  return CreateAcceleratorTable(v.data(), (int)v.size());
}

BOOL DestroyAcceleratorTable(HACCEL hAccel) {
  auto* a = reinterpret_cast<AccelData*>(hAccel);
  if (!a || !liveAccels().count(a)) return FALSE;
  liveAccels().erase(a);
  delete a;
  return TRUE;
}

int TranslateAccelerator(HWND hWnd, HACCEL hAccTable, LPMSG lpMsg) {
  auto* a = reinterpret_cast<AccelData*>(hAccTable);
  if (!a || !liveAccels().count(a) || !lpMsg) return 0;
  UINT msg = lpMsg->message;
  if (msg != WM_KEYDOWN && msg != WM_SYSKEYDOWN && msg != WM_CHAR) return 0;
  // GetKeyState gives a negative value while the key is down.
  bool ctrl = GetKeyState(VK_CONTROL) < 0, shift = GetKeyState(VK_SHIFT) < 0, alt = GetKeyState(VK_MENU) < 0;
  for (const ACCEL& e : a->entries) {
    bool virt = (e.fVirt & FVIRTKEY) != 0;
    // Virtual-key entries answer key-down messages and character entries answer WM_CHAR, so one
    // key press is not matched against the wrong kind.
    if (virt && msg == WM_CHAR) continue;
    if (!virt && msg != WM_CHAR) continue;
    if (e.key != (WORD)lpMsg->wParam) continue;
    // Modifiers must agree exactly, pressed and not pressed: an entry for Ctrl+S does not fire on
    // Ctrl+Shift+S. Character entries skip this test, as the character itself already reflects
    // Shift.
    if (virt && (((e.fVirt & FCONTROL) != 0) != ctrl || ((e.fVirt & FSHIFT) != 0) != shift ||
                 ((e.fVirt & FALT) != 0) != alt))
      continue;
    ::SendMessage(hWnd, WM_COMMAND, MAKEWPARAM(e.cmd, 1), 0);
    // The command was sent, not posted, so its handler has finished by now. The 1 in the high word
    // marks it as coming from an accelerator, and the result tells the caller that the message is
    // used up. The first matching entry wins.
    return 1;
  }
  return 0;
}

// ---- The window's menu bar

namespace {
std::map<HWND, HMENU>& systemMenus() {
  static auto* m = new std::map<HWND, HMENU>;
  return *m;
}
}  // namespace

// The menu is made at the first request and kept for the window, so items the program adds stay.
// With bRevert it is thrown away and null returned; the next plain request builds a fresh one.
HMENU GetSystemMenu(HWND hWnd, BOOL bRevert) {
  if (!hWnd || !::IsWindow(hWnd)) return nullptr;
  auto& menus = systemMenus();
  auto it = menus.find(hWnd);
  // An entry whose menu was destroyed elsewhere is dropped as well, or its dead handle would be
  // handed out.
  if (it != menus.end() && (bRevert || !MenuOf(it->second))) {
    if (MenuOf(it->second)) FreeMenu(it->second);
    menus.erase(it);
    it = menus.end();
  }
  if (bRevert) return nullptr;
  if (it != menus.end()) return it->second;
  HMENU m = CreatePopupMenu();
  // FromHandle lends a wrapper that does not own the menu, so the menu lives on in the table.
  CMenu::FromHandle(m)->AppendMenu(MF_STRING, SC_CLOSE, "Закрыть\tAlt+F4");
  menus[hWnd] = m;
  return m;
}

// Shows only a menu that GetSystemMenu has already made for the window; otherwise it returns
// FALSE, as it does when the user dismisses the menu.
BOOL ShowSystemMenu(HWND hWnd) {
  auto it = systemMenus().find(hWnd);
  if (it == systemMenus().end() || !MenuOf(it->second) || !::IsWindow(hWnd)) return FALSE;
  CRect r;
  ::GetWindowRect(hWnd, &r);
  CWnd* wnd = CWnd::FromHandle(hWnd);
  // TPM_RETURNCMD keeps the choice from being posted as WM_COMMAND; it is sent below as
  // WM_SYSCOMMAND.
  const UINT chosen = (UINT)CMenu::FromHandle(it->second)->TrackPopupMenu(TPM_RETURNCMD, r.left, r.top, wnd);
  if (!chosen) return FALSE;
  ::SendMessage(hWnd, WM_SYSCOMMAND, chosen, 0);
  return TRUE;
}

// Gives null for no window and also with bRevert, since the reset returns no handle to wrap.
CMenu* GetSystemMenuOf(CWnd* pWnd, BOOL bRevert) {
  return pWnd ? CMenu::FromHandle(::GetSystemMenu(pWnd->GetSafeHwnd(), bRevert)) : nullptr;
}

CMenu* CWnd::GetMenu() const {
  return CMenu::FromHandle(::GetMenu(m_hWnd));
}
// Only the handle is passed on: pMenu still owns the menu, and destroying pMenu takes the menu off
// the window through DestroyMenu.
BOOL CWnd::SetMenu(CMenu* pMenu) {
  return ::SetMenu(m_hWnd, pMenu ? pMenu->m_hMenu : nullptr);
}
void CWnd::DrawMenuBar() {
  ::DrawMenuBar(m_hWnd);
}
