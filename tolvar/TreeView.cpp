// The tree of database rows: typed item data, lazy levels, commands, label editing, deletion and
// renumbering by drag and drop inside one transaction, and the tree's frame.
#include "tolvar/TreeView.h"

#include <cstring>
#include <functional>

#include "db/CDatabase.h"
#include "system/Profile.h"
#include "tolvar/MetaRecordsets.h"
#include "tolvar/ProfileFunc.h"
#include "tolvar/SmallCtrls.h"
#include "tolvar/StrFunc.h"
#include "tolvar/StringRc.h"
#include "tolvar/WndFunc.h"
#include "ui/CWinApp.h"

#ifndef HELP_FINDER
#define HELP_FINDER 0x000B
#endif

namespace {
const char kIni[] = ".\\mnevo.ini";
const char kSection[] = "TolvarTree";
// OnDelItem compares an item's type name with this text and stops without asking when they are
// equal, so a type with this name cannot be deleted from the menu or by key.
const char kNoDelete[] = "Лажа";

// Shows the wait cursor for as long as it lives.
struct Waiting {
  // The cursor is counted, not switched: nested objects, such as the one in OnItemExpanding around
  // the one in _FillTree, keep the wait cursor until the outermost ends.
  Waiting() { AfxGetApp()->DoWaitCursor(1); }
  ~Waiting() { AfxGetApp()->DoWaitCursor(-1); }
};

// Runs steps in a transaction of db (when there is an open one): committed when they succeed, rolled
// back when they answer false or throw (the exception is reported).
bool InTransaction(CDatabase* db, const std::function<bool()>& steps) {
  // Without an open database, or when BeginTrans refuses, the steps still run, but a failure then
  // has nothing to roll back.
  bool trans = db && db->IsOpen() && db->BeginTrans();
  bool ok = false;
  try {
    ok = steps();
  } catch (CException* e) {
    // MFC exceptions caught by pointer are freed with Delete(), not with the delete operator. The
    // failure becomes a false answer, so it takes the same rollback path below.
    e->ReportError();
    e->Delete();
    ok = false;
  }
  if (trans) {
    if (ok)
      db->CommitTrans();
    else
      db->Rollback();
  }
  return ok;
}

// The recordset of a step, closed and deleted when the step ends.
struct StepRecordset {
  // Owned here once GetDDRecordset has filled it in. As the object is local to the steps, every
  // early return closes the recordset before InTransaction commits or rolls back.
  CTolvarRecordset* rs = nullptr;
  ~StepRecordset() { Drop(); }
  // Clearing the pointer lets one object serve several steps in a row and keeps the destructor
  // from deleting twice.
  void Drop() {
    if (!rs) return;
    if (rs->IsOpen()) rs->Close();
    delete rs;
    rs = nullptr;
  }
};
}  // namespace

// ---------------------------------------------------------------- CTreeViewCtrl

IMPLEMENT_DYNCREATE(CTreeViewCtrl, CTreeView)

CTreeViewCtrl::CTreeViewCtrl() : m_tree(GetTreeCtrl()) {}

// Packs both numbers into the item's one data value. The "|" acts as an addition only while code
// is not negative and stays below m_nTypeMul, and m_nTypeMul is a power of two; a larger code
// would spill into the type. With a multiplier of 65536, for example, type 2 and code 5 would give
// 131077.
void CTreeViewCtrl::SetItemData(HTREEITEM h, long type, long code) {
  Tree().SetItemData(h, (DWORD_PTR)(type * (long)m_nTypeMul | code));
}

int CTreeViewCtrl::GetItemType(HTREEITEM h) {
  return h ? GetItemType((long)GetItemData(h)) : 0;
}

int CTreeViewCtrl::GetItemCode(HTREEITEM h) {
  return h ? GetItemCode((long)GetItemData(h)) : 0;
}

// Answers -1 when there is no item, but 0 for a top-level item, whose missing parent goes through
// GetItemType as null. GetParentItemCode keeps the same distinction.
int CTreeViewCtrl::GetParentItemType(HTREEITEM h) {
  return h ? GetItemType(GetParentItem(h)) : -1;
}

int CTreeViewCtrl::GetParentItemCode(HTREEITEM h) {
  return h ? GetItemCode(GetParentItem(h)) : -1;
}

// Climbs nLevels steps. From an item on the third level, 1 gives its parent, 2 its top-level
// ancestor and 3 TVI_ROOT; 0 gives the item itself and a negative number TVI_ROOT.
HTREEITEM CTreeViewCtrl::GetParentItem(HTREEITEM h, int nLevels) {
  if (nLevels < 0) return TVI_ROOT;
  for (int i = 0; i < nLevels; ++i) {
    if (!h || h == TVI_ROOT) return TVI_ROOT;
    h = GetParentItem(h);
    if (!h) return TVI_ROOT;
  }
  return h;
}

// The root has no state of its own and its level is always on display, so null and TVI_ROOT count
// as open.
bool CTreeViewCtrl::IsExpanded(HTREEITEM h) {
  if (!h || h == TVI_ROOT) return true;
  return (GetItemState(h, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
}

bool CTreeViewCtrl::IsBold(HTREEITEM h) {
  return (GetItemState(h, TVIS_BOLD) & TVIS_BOLD) != 0;
}

// The structure starts zeroed, so a failed GetItem answers false. A placeholder counts as a child
// here.
bool CTreeViewCtrl::GetItemChildren(HTREEITEM h) {
  TVITEM item{};
  item.mask = TVIF_CHILDREN | TVIF_HANDLE;
  item.hItem = h;
  Tree().GetItem(&item);
  return item.cChildren != 0;
}

// With true, adds an empty placeholder child, which gives the item its expand button before any
// row is read; it does not look for children already there. With false, removes all the children.
void CTreeViewCtrl::SetItemChildren(HTREEITEM h, bool b) {
  if (b)
    Tree().InsertItem("", h, TVI_LAST);
  else
    DeleteChildren(h);
}

// An open parent already shows its real rows, so it is left alone; a closed one just gains or
// loses its expand button.
void CTreeViewCtrl::SetParentItemChildren(HTREEITEM h, bool b) {
  HTREEITEM parent = h ? GetParentItem(h) : nullptr;
  if (parent && !IsExpanded(parent)) SetItemChildren(parent, b);
}

void CTreeViewCtrl::DeleteChildren(HTREEITEM h) {
  if (!h || h == TVI_ROOT) {
    DeleteAllItems();
    return;
  }
  // The first child is fetched anew on each pass because the deleted handle is no longer valid.
  // The break prevents an endless loop if the control refuses a deletion.
  while (HTREEITEM child = GetChildItem(h)) {
    if (!DeleteItem(child)) break;
  }
}

void CTreeViewCtrl::CollapseChildren(HTREEITEM h) {
  for (HTREEITEM c = GetChildItem(h && h != TVI_ROOT ? h : nullptr); c; c = GetNextSiblingItem(c))
    Expan(c, false, true);
}

// Opens or closes an item. The TVIS_EXPANDEDONCE flag decides whether opening sends
// TVN_ITEMEXPANDING: with bReload it is cleared, so OnItemExpanding reads the rows again; without
// bReload it is set, so the item opens with the children it has.
void CTreeViewCtrl::Expan(HTREEITEM h, bool bExpand, bool bReload) {
  if (!h || h == TVI_ROOT) return;
  SetItemState(h, bReload ? 0 : TVIS_EXPANDEDONCE, TVIS_EXPANDEDONCE);
  if (!bExpand) {
    Expand(h, TVE_COLLAPSE);
    return;
  }
  // An item that is already open, or has no children, would not open afresh. It is first collapsed
  // with its children dropped; when there was nothing to collapse, a placeholder is added and the
  // collapse repeated.
  if (bReload && (IsExpanded(h) || !ItemHasChildren(h))) {
    if (!Expand(h, TVE_COLLAPSE | TVE_COLLAPSERESET)) {
      SetItemChildren(h, true);
      Expand(h, TVE_COLLAPSE | TVE_COLLAPSERESET);
    }
  }
  // The control opens only an item with children: a placeholder stands for the rows to come.
  if (!GetChildItem(h)) SetItemChildren(h, true);
  Expand(h, TVE_EXPAND);
}

// Finds the neighbouring displayed row: the one above with bBack, otherwise the one below. With A
// open over A1 and A2, followed by B, going back from B descends into A and gives A2; going
// forward from A2 finds no sibling, climbs to A and gives B. Null means the end of the tree.
HTREEITEM CTreeViewCtrl::GetPrevItem(HTREEITEM h, bool bBack) {
  if (!h) return nullptr;
  if (bBack) {
    HTREEITEM prev = GetNextItem(h, TVGN_PREVIOUS);
    if (!prev) return GetParentItem(h);
    while (IsExpanded(prev) && GetChildItem(prev)) {
      HTREEITEM last = GetChildItem(prev);
      for (HTREEITEM n = last; n; n = GetNextSiblingItem(n)) last = n;
      prev = last;
    }
    return prev;
  }
  if (IsExpanded(h) && GetChildItem(h)) return GetChildItem(h);
  for (HTREEITEM a = h; a; a = GetParentItem(a)) {
    if (HTREEITEM next = GetNextSiblingItem(a)) return next;
  }
  return nullptr;
}

// TVM_ENSUREVISIBLE answers nonzero when it had to scroll. If the item was in view already, the
// row below and then the row above are tried, so a drag held at the edge of the window scrolls on
// by a row.
void CTreeViewCtrl::Scroll(HTREEITEM h) {
  if (!h) return;
  if (Tree().SendMessage(TVM_ENSUREVISIBLE, 0, (LPARAM)h)) return;
  if (HTREEITEM n = GetPrevItem(h, false); n && Tree().SendMessage(TVM_ENSUREVISIBLE, 0, (LPARAM)n)) return;
  if (HTREEITEM p = GetPrevItem(h, true)) Tree().SendMessage(TVM_ENSUREVISIBLE, 0, (LPARAM)p);
}

void CTreeViewCtrl::RedrawItem(HTREEITEM h) {
  CRect rc;
  // The rectangle cannot be had for an item that is out of view, and then there is nothing to
  // repaint.
  if (Tree().GetItemRect(h, &rc, FALSE))
    RedrawWindow(&rc, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

// Looks at direct children and compares codes without their types. Null and TVI_ROOT both stand
// for the top level. When nothing matches, found is null.
bool CTreeViewCtrl::FindItemByCode(HTREEITEM hParent, int code, HTREEITEM& found) {
  found = nullptr;
  for (HTREEITEM c = GetChildItem(hParent == TVI_ROOT ? nullptr : hParent); c; c = GetNextSiblingItem(c)) {
    if (GetItemCode(c) == code) {
      found = c;
      return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------- CTolvarTreeView

IMPLEMENT_DYNCREATE(CTolvarTreeView, CTreeViewCtrl)

BEGIN_MESSAGE_MAP(CTolvarTreeView, CTreeViewCtrl)
ON_WM_LBUTTONDBLCLK()
ON_WM_LBUTTONDOWN()
ON_WM_RBUTTONDOWN()
ON_WM_RBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_KEYUP()
ON_NOTIFY_REFLECT(TVN_ITEMEXPANDING, OnItemExpanding)
ON_NOTIFY_REFLECT(TVN_BEGINDRAG, OnBeginDrag)
ON_NOTIFY_REFLECT(TVN_BEGINLABELEDIT, OnBeginLabelEdit)
ON_NOTIFY_REFLECT(TVN_ENDLABELEDIT, OnEndLabelEdit)
ON_COMMAND(ID_TREE_DELETE, OnDelItem)
ON_COMMAND(ID_TREE_RENAME, OnEditItemLabel)
ON_COMMAND(ID_TREE_REFRESH, OnRefreshTree)
// Handlers that keep the menu items enabled; OnCommand does the work.
ON_COMMAND(ID_TREE_ADD, OnDummy)
ON_COMMAND(ID_TREE_ADD_CHILD, OnDummy)
ON_COMMAND(ID_TREE_EDIT, OnDummy)
ON_COMMAND(ID_TREE_REREAD, OnDummy)
ON_COMMAND(ID_TREE_CLOSE, OnDummy)
ON_COMMAND(ID_TREE_ABOUT, OnDummy)
ON_COMMAND(ID_TREE_IMPORT, OnDummy)
ON_COMMAND(ID_TREE_EXPAN, OnDummy)
END_MESSAGE_MAP()

CTolvarTreeView::CTolvarTreeView() {
  // Buttons and lines down to the top level, labels editable in place.
  m_dwDefaultStyle |= TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_EDITLABELS;
}

CTolvarTreeView::~CTolvarTreeView() {
  // The view owns the drag image; this covers a view destroyed in the middle of a drag. After a
  // normal drag EndDrag has already set the pointer to null.
  delete m_pDragImage;
}

// Shows a text in the status bar and returns the one it replaced, so that a caller can put it back
// after long work, as _FillTree does. Without a frame it does nothing.
CString CTolvarTreeView::Msg(int nID) {
  return m_pFrame ? m_pFrame->sbMsg(nID) : CString();
}

CString CTolvarTreeView::Msg(const CString& text) {
  return m_pFrame ? m_pFrame->sbMsg(text) : CString();
}

// The order matters: Msg and ToggleExpan need the frame, ToggleExpan(-1) copies the option just
// read to the menu, and InsItem needs the image numbers from FillTreeImage before the first rows
// arrive.
void CTolvarTreeView::Init() {
  m_pFrame = GetFrame();
  m_menu.DestroyMenu();
  m_menu.LoadMenu("IDM_CONTEXT");
  m_bExpan = GetPrivateProfileInt(kSection, "EXPAN", 0, kIni) != 0;
  ToggleExpan(-1);
  FillTreeImage(20);
  _FillTree(nullptr, true, false);
}

// Sets the option that lets a drag open closed items: 0 off, 1 on, 2 flips it, and -1 changes
// nothing but still brings the menu check in line. Without a frame menu the option stays as it
// was.
void CTolvarTreeView::ToggleExpan(int mode) {
  CMenu* menu = m_pFrame ? m_pFrame->GetMenu() : nullptr;
  if (!menu) return;
  switch (mode) {
    case -1:
      break;
    case 0:
      m_bExpan = false;
      break;
    case 1:
      m_bExpan = true;
      break;
    case 2:
      m_bExpan = !m_bExpan;
      break;
  }
  bool checked = (menu->GetMenuState(ID_TREE_EXPAN, MF_BYCOMMAND) & MF_CHECKED) != 0;
  if (checked != m_bExpan) {
    menu->CheckMenuItem(ID_TREE_EXPAN, MF_BYCOMMAND | (m_bExpan ? MF_CHECKED : MF_UNCHECKED));
    // Reached when the check mark had to change, so a repeated setting does not write the file
    // again. Init reads the key as "EXPAN"; profile key names ignore case.
    WPPS(kSection, "Expan", str(m_bExpan ? 1 : 0, 0, 0), kIni);
  }
}

// GetImageMap supplies a map whose keys are used here as icon resource numbers. The loop replaces
// each value with an index in the image list, which InsItem then looks up.
void CTolvarTreeView::FillTreeImage(int size) {
  GetImageMap();
  m_nImageSize = size;
  m_imageList.DeleteImageList();
  m_imageList.Create(size, size, ILC_COLOR24 | ILC_MASK, 0, 1);
  m_imageList.SetBkColor(CLR_NONE);
  int index = 0;
  for (POSITION pos = m_mapImage.GetStartPosition(); pos;) {
    long key = 0;
    int value = 0;
    m_mapImage.GetNextAssoc(pos, key, value);
    HICON icon = AfxGetApp()->LoadIcon((UINT)key);
    // The index advances when an icon was really added, so the numbers stay in step with the list
    // even if some icon is missing.
    if (icon && m_imageList.Add(icon) >= 0)
      m_mapImage[key] = index++;
    else
      m_mapImage[key] = index;
  }
  Tree().SetImageList(&m_imageList, TVSIL_NORMAL);
}

// Adds an item or, when hParent and hAfter are the same handle, rewrites that existing item in
// place. Either way its data are set again and bChildren decides between a placeholder and no
// children.
HTREEITEM CTolvarTreeView::InsItem(CString text, int type, int code, HTREEITEM hParent, int a, int nImage,
                                   bool bChildren, HTREEITEM hAfter, bool bBold) {
  int key = GetImageNumber(type, a, nImage);
  int image = nImage;
  int found = 0;
  // If the map has no entry for the key, nImage itself is used as the index.
  if (m_mapImage.Lookup(key, found)) image = found;
  HTREEITEM item = nullptr;
  if (hParent == hAfter) {
    item = hParent;
    SetItemText(item, text);
    SetItemImage(item, image, image);
  } else {
    item = Tree().InsertItem(text, image, image, hParent, hAfter);
  }
  if (!item) return nullptr;
  SetItemData(item, (long)type, (long)code);
  SetItemChildren(item, bChildren);
  if (bBold) SetItemState(item, TVIS_BOLD, TVIS_BOLD);
  return item;
}

// Calls FillTree with the preparation it needs: TVI_ROOT becomes null, old rows are removed first,
// and the wait cursor and a message are shown meanwhile. For the top level the whole tree is
// cleared, whatever the flags say. Handles to removed items are dead afterwards, so callers search
// again by code.
int CTolvarTreeView::_FillTree(HTREEITEM hItem, bool bDelChildren, bool bDelItem) {
  if (hItem == TVI_ROOT) hItem = nullptr;
  CString old = Msg(14301);
  Waiting wait;
  if (!hItem)
    DeleteAllItems();
  else if (bDelChildren)
    DeleteChildren(hItem);
  int n = FillTree(hItem, bDelChildren, bDelItem);
  // The old item goes after its replacement has been read, and stays if no row came back.
  if (bDelItem && n >= 1 && hItem) DeleteItem(hItem);
  Msg(old);
  return n;
}

// Writes the codes on the path from the top level down to h and returns the depth. For an item
// with code 7 under 3 under 1 it returns 3 and fills codes with 1, 3, 7. The climb runs upwards,
// so the depth is counted first and the array filled from its end; codes must have room for that
// many numbers, or be null.
int CTolvarTreeView::GetItemHier(HTREEITEM h, int* codes) {
  int n = 0;
  for (HTREEITEM a = h; a && a != TVI_ROOT; a = GetParentItem(a)) ++n;
  if (codes) {
    int i = n;
    for (HTREEITEM a = h; a && a != TVI_ROOT && i > 0; a = GetParentItem(a)) codes[--i] = GetItemCode(a);
  }
  return n;
}

// An item dropped on one of its own type becomes its sibling, so the parent is shared; dropped on
// another type it becomes a child of that item. IsDrop and GetDropNum rely on these two parents
// being up to date.
void CTolvarTreeView::GetDDParents() {
  m_hSrcParent = GetParentItem(m_hDragItem);
  if (!m_hDropItem)
    m_hDstParent = nullptr;
  else if (GetItemType(m_hDropItem) != GetItemType(m_hDragItem))
    m_hDstParent = m_hDropItem;
  else
    m_hDstParent = GetParentItem(m_hDropItem);
}

// Tells whether the drop is allowed; GetDDParents must have run for the current drop item. The
// target must have the dragged type or the type one less, that of a parent.
bool CTolvarTreeView::IsDrop() {
  if (!m_hDropItem || !m_hDragItem) return false;
  int dragType = GetItemType(m_hDragItem), dropType = GetItemType(m_hDropItem);
  if (dropType != dragType && dropType != dragType - 1) return false;
  if (!m_bMove) return true;
  if (m_hDstParent != m_hSrcParent) return true;
  int code = GetItemCode(m_hDragItem);
  // Dropping on the own parent means going to the first place, which changes nothing for code 0 or
  // 1.
  if (m_hDropItem == m_hSrcParent) return !(code == 0 || code == 1);
  int c = GetItemCode(m_hDropItem);
  // Refuses a move that would leave the order as it is. For code 4, dropping on 4 itself or on 3,
  // just before it, is refused; 2 and 5 are accepted.
  return !(c <= code && code <= c + 1);
}

// Gives the number the dropped row will have. On a parent it is 1, otherwise the place after the
// drop item. Moving down within one parent, the gap left by the source closes first, so the place
// is one lower: 2 moved onto 5 gets 5, 5 moved onto 2 gets 3, and a copy of 2 onto 5 gets 6.
int CTolvarTreeView::GetDropNum(int nSrcNum) {
  if (GetItemType(m_hDragItem) != GetItemType(m_hDropItem)) return 1;
  int n = GetItemNumber(m_hDropItem);
  if (m_bMove && m_hSrcParent == m_hDstParent && nSrcNum <= n) return n;
  return n + 1;
}

// Prepares one step of a drop or deletion; this base answer refuses it. DelItem asks for step 0,
// DoMoveItem for 1 to 4: the drop itself, the rows at the source, the rows at the destination, and
// the row to be numbered. The caller closes and deletes the recordset it gets.
bool CTolvarTreeView::GetDDRecordset(int, int, int*, int*, CTolvarRecordset*& rs) {
  rs = nullptr;
  return false;
}

// Carries out an accepted drop and reads both levels again. The answer is true even when the steps
// were rolled back; the rows read afterwards show the real outcome.
bool CTolvarTreeView::MoveItem() {
  HTREEITEM src = m_hSrcParent, dst = m_hDstParent;
  CollapseChildren(src);
  if (dst != src) CollapseChildren(dst);
  Invalidate();
  UpdateWindow();
  // A step that throws fails the drop, as a step that answers false does.
  InTransaction(GetDD_DB(), [this] { return DoMoveItem(); });
  // Refilling deletes the items behind these handles, so they are cleared first.
  m_hDragItem = m_hDropItem = nullptr;
  _FillTree(src, true, false);
  if (dst != src) _FillTree(dst, true, false);
  return true;
}

// The database part of a drop, run inside MoveItem's transaction: any false answer undoes all the
// steps. For a move of row 2 onto 5 in a level of five, the rest close up to 1 to 4, nothing lies
// at or beyond place 5, and the row is numbered 5.
bool CTolvarTreeView::DoMoveItem() {
  int s = GetItemNumber(m_hDragItem);
  int d = GetDropNum(s);
  int type = GetItemType(m_hDragItem);
  int S[kMaxLevels + 1] = {0}, D[kMaxLevels + 1] = {0};
  int nS = GetItemHier(m_hDragItem, S);
  GetItemHier(m_hDropItem, D);
  if (nS < 1 || nS > kMaxLevels) return false;
  StepRecordset step;
  // Step 1 may leave the recordset null; the later steps treat null as a failure.
  if (!GetDDRecordset(1, type, S, D, step.rs)) return false;
  step.Drop();
  // In the last place of the path, -1 stands instead of a single row's code for the steps that
  // walk a whole level.
  S[nS - 1] = -1;
  if (m_bMove) {
    if (!GetDDRecordset(2, type, S, D, step.rs) || !step.rs) return false;
    int last = s - 1;
    // Closes the gap left by row s. With s = 2 and rows 1, 3, 4, 5, last starts at 1, and 3, 4, 5
    // become 2, 3, 4. The test against last leaves a number that already follows on alone, and it
    // needs the rows in ascending order.
    for (; !step.rs->IsEOF(); step.rs->MoveNext()) {
      int n = step.rs->GetNumber();
      if (n > s && n > last + 1) {
        step.rs->Edit();
        step.rs->SetNumber(n - 1);
        if (step.rs->UpdateTC() != 1) return false;
        last = n - 1;
      }
    }
    step.Drop();
  }
  // The depth of the source is used on purpose: the drop item may be the parent, whose own path is
  // one shorter.
  D[nS - 1] = -1;
  if (!GetDDRecordset(3, type, S, D, step.rs) || !step.rs) return false;
  // Makes room at place d: with d = 3, rows 1, 2, 3, 4 become 1, 2, 4, 5.
  for (; !step.rs->IsEOF(); step.rs->MoveNext()) {
    int n = step.rs->GetNumber();
    if (n >= d) {
      step.rs->Edit();
      step.rs->SetNumber(n + 1);
      if (step.rs->UpdateTC() != 1) return false;
    }
  }
  // Asked before Drop, which deletes the recordset.
  bool numbered = step.rs->IsNumber();
  step.Drop();
  if (numbered) {
    // With 0 in the last place step 4 asks for the row that is to get number d; no row there is a
    // failure.
    D[nS - 1] = 0;
    if (!GetDDRecordset(4, type, S, D, step.rs) || !step.rs || step.rs->IsEOF()) return false;
    step.rs->Edit();
    step.rs->SetNumber(d);
    if (step.rs->UpdateTC() != 1) return false;
  }
  return true;
}

// The overloads with extra parameters are the hooks that the two-argument ones call. This base
// version refuses, so AddItem stops before it touches the tree.
bool CTolvarTreeView::AddItem(HTREEITEM&, bool, CString&, int&, int&, bool&) {
  return false;
}

void CTolvarTreeView::EditItem(TVITEM*) {}

bool CTolvarTreeView::EditItem(HTREEITEM, CString&, bool) {
  return false;
}

bool CTolvarTreeView::DelItem(HTREEITEM, bool&) {
  return false;
}

// Adds a row through the hook, shows it and lets the user edit it. A child goes first under hItem,
// a sibling right after it, and without an item the row goes to the end of the top level.
bool CTolvarTreeView::AddItem(HTREEITEM hItem, bool bChild) {
  CString text;
  int type = 0, code = 0;
  bool bChildren = false;
  if (!AddItem(hItem, bChild, text, type, code, bChildren)) return false;
  HTREEITEM parent = TVI_ROOT, after = TVI_LAST;
  if (bChild) {
    parent = hItem ? hItem : TVI_ROOT;
    after = TVI_FIRST;
  } else if (hItem) {
    HTREEITEM p = GetParentItem(hItem);
    parent = p ? p : TVI_ROOT;
    after = hItem;
  }
  HTREEITEM item = nullptr;
  // Opening a closed parent reads its rows from the database, the new one included, so the item is
  // looked up by code; inserting it as well would show it twice.
  if (parent != TVI_ROOT && !IsExpanded(parent)) {
    Expan(parent, true, true);
    FindItemByCode(parent, code, item);
  } else {
    item = InsItem(text, type, code, parent, 0, 0, false, after, false);
  }
  if (!item) return false;
  SelectItem(item);
  m_hCurItem = item;
  if (EditItem(item, text, true)) {
    // The refill deletes the item, so it waits while a label is being edited, and the item is
    // found again by code afterwards.
    if (!m_bEditLabel) {
      _FillTree(parent, true, false);
      HTREEITEM again = nullptr;
      if (FindItemByCode(parent, code, again)) {
        SelectItem(again);
        m_hCurItem = again;
      }
    }
    return true;
  }
  // An edit that was refused takes the new row back out of the database and the tree.
  DelItem(item);
  return false;
}

// Deletes a row and, if the hook asks for it, renumbers its siblings, all in one transaction; the
// tree changes after that has succeeded.
bool CTolvarTreeView::DelItem(HTREEITEM hItem) {
  if (!hItem) return false;
  HTREEITEM parent = GetParentItem(hItem);
  int code = GetItemCode(hItem), type = GetItemType(hItem);
  int path[kMaxLevels + 1] = {0};
  int n = GetItemHier(hItem, path);
  if (n < 1 || n > kMaxLevels) return false;
  path[n - 1] = -1;
  bool bRenumber = false;
  bool ok = InTransaction(GetDD_DB(), [&] {
    if (!DelItem(hItem, bRenumber)) return false;
    StepRecordset step;
    // No recordset for step 0 is not a failure: the hook's own work is then the whole deletion.
    if (!GetDDRecordset(0, type, path, nullptr, step.rs) || !step.rs) return true;
    for (; !step.rs->IsEOF(); step.rs->MoveNext()) {
      if (step.rs->GetID() == code) {
        step.rs->Delete();
      } else if (bRenumber) {
        int number = step.rs->GetNumber();
        // The code serves as the deleted row's number. Deleting 3 from rows 1 to 5 turns 4 and 5
        // into 3 and 4; negative numbers are left alone.
        if (number >= 0 && number > code) {
          step.rs->Edit();
          step.rs->SetNumber(number - 1);
          if (step.rs->UpdateTC() != 1) return false;
        }
      }
    }
    return true;
  });
  if (!ok) return false;
  // Renumbering touches the siblings too, so their level is read again; otherwise removing the one
  // item is enough.
  if (bRenumber)
    _FillTree(parent, true, false);
  else
    DeleteItem(hItem);
  return true;
}

void CTolvarTreeView::OnDelItem() {
  if (m_bEditLabel || !m_hCurItem) return;
  HTREEITEM item = m_hCurItem;
  HTREEITEM parent = GetParentItem(item);
  CString name = GetItemTypeName(GetItemType(item));
  if (name == kNoDelete) return;
  CString text = name + "\n'" + GetItemText(item) + "'\n\n" + CStringRc(14109);
  CString caption = CString(AfxGetAppName()) + " — " + CStringRc(14108);
  // The second button, No, is the default, so pressing Enter by reflex does not delete.
  if (MessageBox(text, caption, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES) return;
  if (!DelItem(item)) return;
  // The old handle died with the item.
  m_hCurItem = GetSelectedItem();
  if (parent && !GetChildItem(parent)) SetItemChildren(parent, false);
}

void CTolvarTreeView::OnRefreshTree() {
  RefreshTree();
}

void CTolvarTreeView::OnEditItemLabel() {
  if (m_hCurItem) Tree().EditLabel(m_hCurItem);
}

// Commands work on m_hCurItem, which the frame sets to the selected item before passing a command
// on. TRUE stops the frame from handling the command a second time.
BOOL CTolvarTreeView::OnCommand(WPARAM wParam, LPARAM lParam) {
  UINT id = LOWORD(wParam);
  HTREEITEM cur = m_hCurItem;
  switch (id) {
    case ID_TREE_ADD:
      AddItem(cur, false);
      return TRUE;
    case ID_TREE_ADD_CHILD:
      if (cur) AddItem(cur, true);
      return TRUE;
    case ID_TREE_DELETE:
      OnDelItem();
      return TRUE;
    case ID_TREE_EDIT:
      if (cur) {
        CString text;
        if (EditItem(cur, text, false) && !m_bEditLabel) _FillTree(cur, true, true);
      }
      return TRUE;
    case ID_TREE_RENAME:
      OnEditItemLabel();
      return TRUE;
    case ID_TREE_REFRESH:
      RefreshTree();
      return TRUE;
    case ID_TREE_REREAD:
      if (cur) _FillTree(cur, true, true);
      return TRUE;
    case ID_TREE_IMPORT:
      Import();
      return TRUE;
    case ID_TREE_EXPAN:
      ToggleExpan(2);
      return TRUE;
    default:
      return CWnd::OnCommand(wParam, lParam);
  }
}

void CTolvarTreeView::OnLButtonDblClk(UINT nFlags, CPoint point) {
  if (m_bEditLabel) return;
  HTREEITEM h = HitTest(point);
  m_hCurItem = h;
  // An item with children opens or closes as usual; a leaf has nothing to open, so the double
  // click edits it.
  if (h && ItemHasChildren(h))
    CTreeViewCtrl::OnLButtonDblClk(nFlags, point);
  else if (h)
    SendMessage(WM_COMMAND, ID_TREE_EDIT, 0);
}

void CTolvarTreeView::OnLButtonDown(UINT nFlags, CPoint point) {
  // A click on the item whose label is being edited is not passed to the control.
  if (m_bEditLabel && HitTest(point) == GetSelectedItem()) return;
  m_hCurItem = GetSelectedItem();
  CTreeViewCtrl::OnLButtonDown(nFlags, point);
}

// Nothing is passed on: the control's own handling of the press waits in a loop for the release,
// which OnRButtonUp needs for the menu.
void CTolvarTreeView::OnRButtonDown(UINT, CPoint) {}

void CTolvarTreeView::OnRButtonUp(UINT, CPoint point) {
  // TrackPopupMenu runs its own message loop, so another right click can arrive while the menu is
  // open; m_bMenu turns it away.
  if (m_bMenu || m_bEditLabel) return;
  HTREEITEM h = HitTest(point);
  if (h) SelectItem(h);
  m_hCurItem = h;
  CMenu* sub = m_menu.GetSafeHmenu() ? m_menu.GetSubMenu(GetItemTypeMenu(h ? GetItemType(h) : 0)) : nullptr;
  if (!sub) return;
  CPoint at = point;
  ClientToScreen(&at);
  // The frame is the preferred target because its OnCommand refreshes the current item before
  // handing the command to the view.
  CWnd* target = m_pFrame ? (CWnd*)m_pFrame : (CWnd*)GetParentFrame();
  m_bMenu = true;
  sub->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x + 1, at.y + 1, target ? target : this);
  m_bMenu = false;
}

void CTolvarTreeView::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (nChar == VK_DELETE && !m_bEditLabel) {
    m_hCurItem = GetSelectedItem();
    OnDelItem();
    return;
  }
  CTreeViewCtrl::OnKeyUp(nChar, nRepCnt, nFlags);
}

// Keeps levels lazy: opening replaces the placeholder or old rows with fresh ones, closing drops
// the rows, puts a placeholder back and clears the flag so that the next opening notifies again.
void CTolvarTreeView::OnItemExpanding(NMHDR* pNMHDR, LRESULT* pResult) {
  auto* nm = reinterpret_cast<NMTREEVIEW*>(pNMHDR);
  HTREEITEM h = nm->itemNew.hItem;
  *pResult = 0;
  if (!h) return;
  // The action tells opening from closing (the item's state may already show the change).
  bool collapsing = (nm->action & 3) == TVE_COLLAPSE;
  DeleteChildren(h);
  if (collapsing) {
    SetItemState(h, 0, TVIS_EXPANDEDONCE);
    SetItemChildren(h, true);
  } else {
    Waiting wait;
    _FillTree(h, true, false);
    SelectItem(h);
  }
}

void CTolvarTreeView::OnBeginDrag(NMHDR* pNMHDR, LRESULT* pResult) {
  auto* nm = reinterpret_cast<NMTREEVIEW*>(pNMHDR);
  // Starting with the drop item equal to the dragged one makes a move released at once a drop on
  // itself, which IsDrop refuses.
  m_hDragItem = m_hDropItem = nm->itemNew.hItem;
  SelectItem(m_hDragItem);
  m_bDragging = false;
  if (IsDrag()) {
    m_bDragging = true;
    m_bMove = (GetKeyState(VK_CONTROL) & 0x8000) == 0;
    // Shows the drag message and keeps the text it replaced, which sbMsg(-1) puts back at the end
    // of the drag.
    if (m_pFrame) m_pFrame->m_sMsg = Msg(14302);
    delete m_pDragImage;
    m_pDragImage = Tree().CreateDragImage(m_hDragItem);
    SelectItem(nullptr);
    if (m_pDragImage) {
      m_pDragImage->BeginDrag(0, CPoint(0, 0));
      CImageList::DragEnter(this, CPoint(nm->ptDrag.x + 200, nm->ptDrag.y + 20));
    }
    // With the mouse captured, the release reaches OnLButtonUp even outside the window.
    SetCapture();
  }
  *pResult = m_bDragging;
}

void CTolvarTreeView::OnMouseMove(UINT nFlags, CPoint point) {
  if (m_bDragging) {
    // Ctrl is read again on each mouse move, so the user can switch between move and copy during
    // the drag.
    m_bMove = (nFlags & MK_CONTROL) == 0;
    // The image is hidden while the tree repaints its highlight or scrolls, and shown again at the
    // end; otherwise it would leave traces.
    if (m_pDragImage) CImageList::DragShowNolock(FALSE);
    m_hDropItem = HitTest(point);
    SelectDropTarget(m_hDropItem);
    if (m_hDropItem) {
      Scroll(m_hDropItem);
      GetDDParents();
      // With the option on, a closed item that would become the new parent opens under the cursor,
      // so that a place among its children can be chosen.
      if (m_hDstParent == m_hDropItem && m_hDstParent != m_hSrcParent &&
          GetItemHier(m_hDragItem, nullptr) > GetItemHier(m_hDropItem, nullptr) && !IsExpanded(m_hDropItem) &&
          ItemHasChildren(m_hDropItem) && m_bExpan)
        Expan(m_hDropItem, true, true);
    } else {
      SelectItem(nullptr);
    }
    if (!IsDrop())
      ::SetCursor(::LoadCursor(nullptr, IDC_NO));
    else if (m_bMove)
      ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    else
      ::SetCursor(AfxGetApp()->LoadCursor("IDP_COPY"));
    if (m_pDragImage) {
      CImageList::DragMove(CPoint(point.x + 200, point.y + 20));
      CImageList::DragShowNolock(TRUE);
    }
  }
  CTreeViewCtrl::OnMouseMove(nFlags, point);
}

// Takes the image and the capture away but leaves m_hDropItem and m_bMove, which OnLButtonUp still
// needs to carry out the drop.
void CTolvarTreeView::EndDrag() {
  if (m_pDragImage) {
    CImageList::DragLeave(this);
    CImageList::EndDrag();
    delete m_pDragImage;
    m_pDragImage = nullptr;
  }
  ReleaseCapture();
  m_bDragging = false;
  SelectDropTarget(nullptr);
}

void CTolvarTreeView::OnLButtonUp(UINT nFlags, CPoint point) {
  if (!m_bDragging) {
    CTreeViewCtrl::OnLButtonUp(nFlags, point);
    return;
  }
  Waiting wait;
  // The drag is ended before the drop, so the image no longer lies over the window while MoveItem
  // repaints it.
  EndDrag();
  if (m_hDropItem) {
    SelectItem(m_hDropItem);
    GetDDParents();
    if (IsDrop()) {
      CString old = Msg(14303);
      MoveItem();
      Msg(old);
    }
  }
  // Cleared last, because IsDrop and DoMoveItem choose between move and copy by it.
  m_bMove = false;
  if (m_pFrame) m_pFrame->sbMsg(-1);
}

void CTolvarTreeView::OnBeginLabelEdit(NMHDR* pNMHDR, LRESULT* pResult) {
  auto* nm = reinterpret_cast<NMTVDISPINFO*>(pNMHDR);
  // A result of 1 forbids the editing: when one is already under way, or when LabelItem objects.
  if (m_bEditLabel || LabelItem(&nm->item)) {
    *pResult = 1;
    return;
  }
  m_strOldLabel = GetItemText(nm->item.hItem);
  SetCapture();
  m_bEditLabel = true;
  *pResult = 0;
}

void CTolvarTreeView::OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult) {
  auto* nm = reinterpret_cast<NMTVDISPINFO*>(pNMHDR);
  *pResult = 0;
  // Without a matching OnBeginLabelEdit there is neither a capture to release nor an old label to
  // restore.
  if (!m_bEditLabel) return;
  ReleaseCapture();
  m_bEditLabel = false;
  // The text is null when the edit was cancelled, and the old label goes back. Otherwise EditItem
  // gets the new text and the row is read again, so the tree shows what the database holds.
  if (nm->item.pszText) {
    EditItem(&nm->item);
    _FillTree(nm->item.hItem, false, true);
  } else {
    SetItemText(nm->item.hItem, m_strOldLabel);
  }
}

// ---------------------------------------------------------------- CTolvarTreeFrame

BEGIN_MESSAGE_MAP(CTolvarTreeFrame, CFrameWnd)
ON_WM_CREATE()
END_MESSAGE_MAP()

CTolvarTreeFrame::CTolvarTreeFrame() = default;

// A result of -1 makes the window's creation fail. A missing status bar does not: sbMsg checks for
// its window.
int CTolvarTreeFrame::OnCreate(LPCREATESTRUCT lpcs) {
  if (CFrameWnd::OnCreate(lpcs) == -1) return -1;
  static const UINT indicators[] = {ID_SEPARATOR};
  if (m_wndStatusBar.Create(this)) m_wndStatusBar.SetIndicators(indicators, 1);
  return 0;
}

bool CTolvarTreeFrame::Init() {
  m_pView = GetTreeView();
  sbMsg(14300);
  return true;
}

CString CTolvarTreeFrame::sbMsg(CString text) {
  if (!m_wndStatusBar.GetSafeHwnd()) return CString();
  CString old = m_wndStatusBar.GetPaneText(0);
  m_wndStatusBar.SetPaneText(0, text, TRUE);
  // Painted at once, because the caller usually starts long work in which no paint message would
  // be handled.
  m_wndStatusBar.UpdateWindow();
  return old;
}

// The number -1 means the text saved in m_sMsg when the drag began.
CString CTolvarTreeFrame::sbMsg(int nID) {
  return sbMsg(nID == -1 ? m_sMsg : CString(CStringRc(nID)));
}

void CTolvarTreeFrame::SoftRedraw() {
  ::SoftRedraw(this);
}

// Brings the view's current item in line with the selection, then offers the command to the view
// before the default handling.
BOOL CTolvarTreeFrame::OnCommand(WPARAM wParam, LPARAM lParam) {
  UINT id = LOWORD(wParam);
  if (m_pView) m_pView->m_hCurItem = m_pView->GetSelectedItem();
  switch (id) {
    case ID_HELP:
      AfxGetApp()->WinHelp(0, HELP_FINDER);
      return TRUE;
    case ID_TREE_CLOSE:
      DestroyWindow();
      return TRUE;
    case ID_TREE_ABOUT: {
      CAboutDlg about(this);
      return TRUE;
    }
    default:
      if (m_pView && m_pView->OnCommand(wParam, lParam)) return TRUE;
      return CFrameWnd::OnCommand(wParam, lParam);
  }
}
