// The tree control: items by handle, lazy children (the parent fills them when an item opens),
// images, bold items, label editing and its notifications.
#pragma once

#include "core/CString.h"
#include "ui/CWnd.h"

// Wraps a tree control in a thin class whose inline methods each turn into one TVM_ message sent
// to the window, with an item handle or a structure pointer in the LPARAM. Items are known only by
// HTREEITEM, a pointer to a type left incomplete here, so callers can store and compare handles
// but not look inside. Navigation goes through GetNextItem, selection through Select, and check
// boxes through the state bits of an item. The structures carry item data both ways, and their
// mask tells which members count.
struct _TREEITEM;
typedef _TREEITEM* HTREEITEM;

// These four are markers, not items, and must never be dereferenced. The negative numbers land at
// the top of the address range: as 32-bit values, TVI_ROOT is 0xFFFF0000 and TVI_SORT is
// 0xFFFF0003.
#define TVI_ROOT ((HTREEITEM)(ULONG_PTR)-0x10000)
#define TVI_FIRST ((HTREEITEM)(ULONG_PTR)-0x0FFFF)
#define TVI_LAST ((HTREEITEM)(ULONG_PTR)-0x0FFFE)
#define TVI_SORT ((HTREEITEM)(ULONG_PTR)-0x0FFFD)

// Bits for TVITEM::mask: a member whose bit is missing is neither read nor filled.
#define TVIF_TEXT 0x0001
#define TVIF_IMAGE 0x0002
#define TVIF_PARAM 0x0004
#define TVIF_STATE 0x0008
#define TVIF_HANDLE 0x0010
#define TVIF_SELECTEDIMAGE 0x0020
#define TVIF_CHILDREN 0x0040
#define TVIS_SELECTED 0x0002
#define TVIS_CUT 0x0004
#define TVIS_DROPHILITED 0x0008
#define TVIS_BOLD 0x0010
#define TVIS_EXPANDED 0x0020
#define TVIS_EXPANDEDONCE 0x0040
// As cChildren, leaves the question of whether the item has children to the parent, which answers
// TVN_GETDISPINFO.
#define I_CHILDRENCALLBACK (-1)
// State images: bits 12-15 of the state are the index in the state image list (TVSIL_STATE);
// with TVS_CHECKBOXES 1 is unchecked and 2 checked.
#define TVIS_STATEIMAGEMASK 0xF000
#define TVIS_OVERLAYMASK 0x0F00
// Index 2 gives 0x2000. The field has four bits, so 15 is the largest index; 16 would give
// 0x10000, outside TVIS_STATEIMAGEMASK.
#define INDEXTOSTATEIMAGEMASK(i) ((UINT)(i) << 12)
// In an answer to TVN_GETDISPINFO: the tree keeps what the parent gave.
#define TVIF_DI_SETITEM 0x1000
#ifndef LPSTR_TEXTCALLBACK
// A marker to be compared by address, never read as a string.
#define LPSTR_TEXTCALLBACK ((LPTSTR)(LONG_PTR)-1)
#endif

#define TVGN_ROOT 0x0000
#define TVGN_NEXT 0x0001
#define TVGN_PREVIOUS 0x0002
#define TVGN_PARENT 0x0003
#define TVGN_CHILD 0x0004
#define TVGN_FIRSTVISIBLE 0x0005
#define TVGN_NEXTVISIBLE 0x0006
#define TVGN_PREVIOUSVISIBLE 0x0007
#define TVGN_DROPHILITE 0x0008
#define TVGN_CARET 0x0009

#define TVE_COLLAPSE 0x0001
#define TVE_EXPAND 0x0002
// Equals TVE_COLLAPSE | TVE_EXPAND, so a test such as nCode & TVE_EXPAND is also true for a
// toggle; compare the whole action code instead.
#define TVE_TOGGLE 0x0003
#define TVE_COLLAPSERESET 0x8000

#define TVC_UNKNOWN 0x0000
#define TVC_BYMOUSE 0x0001
#define TVC_BYKEYBOARD 0x0002

#define TVS_HASBUTTONS 0x0001
#define TVS_HASLINES 0x0002
#define TVS_LINESATROOT 0x0004
#define TVS_EDITLABELS 0x0008
#define TVS_DISABLEDRAGDROP 0x0010
#define TVS_SHOWSELALWAYS 0x0020

#define TVM_GETITEMRECT (TV_FIRST + 4)
#define TVM_GETINDENT (TV_FIRST + 6)
#define TVM_SETIMAGELIST (TV_FIRST + 9)
#define TVM_SORTCHILDREN (TV_FIRST + 19)
#define TVM_ENSUREVISIBLE (TV_FIRST + 20)
#define TVM_SORTCHILDRENCB (TV_FIRST + 21)
#define TVM_HITTEST (TV_FIRST + 17)
#define TVM_GETVISIBLECOUNT (TV_FIRST + 16)
#define TVM_CREATEDRAGIMAGE (TV_FIRST + 18)

struct TVITEM {
  UINT mask;
  HTREEITEM hItem;
  UINT state;
  // Selects the bits of state that take part, so one flag can change without disturbing the
  // others.
  UINT stateMask;
  LPTSTR pszText;
  // Capacity of the pszText buffer in characters, needed when text is fetched.
  int cchTextMax;
  int iImage;
  int iSelectedImage;
  int cChildren;
  LPARAM lParam;
};
typedef TVITEM* LPTVITEM;
typedef TVITEM TV_ITEM;

struct TVINSERTSTRUCT {
  HTREEITEM hParent;
  // Either a sibling to insert behind or one of TVI_FIRST, TVI_LAST and TVI_SORT.
  HTREEITEM hInsertAfter;
  TVITEM item;
};
typedef TVINSERTSTRUCT TV_INSERTSTRUCT;

struct NMTREEVIEW {
  // Must stay the first member: WM_NOTIFY passes an NMHDR pointer, which the receiver casts to
  // this structure. The same holds for NMTVDISPINFO.
  NMHDR hdr;
  UINT action;
  TVITEM itemOld;
  TVITEM itemNew;
  POINT ptDrag;
};
typedef NMTREEVIEW* LPNMTREEVIEW;
typedef NMTREEVIEW NM_TREEVIEW;

struct NMTVDISPINFO {
  NMHDR hdr;
  TVITEM item;
};
typedef NMTVDISPINFO TV_DISPINFO;

// The first two arguments are the lParam values of the two items, not their handles; the third is
// TVSORTCB::lParam. A negative result puts the first item ahead.
typedef int (*PFNTVCOMPARE)(LPARAM, LPARAM, LPARAM);
struct TVSORTCB {
  HTREEITEM hParent;
  PFNTVCOMPARE lpfnCompare;
  LPARAM lParam;
};

class CImageList;
class CEdit;

class ULM_EXPORT CTreeCtrl : public CWnd {
  DECLARE_DYNAMIC(CTreeCtrl)

 public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  HTREEITEM InsertItem(TVINSERTSTRUCT* lpInsertStruct) {
    return (HTREEITEM)SendMessage(TVM_INSERTITEM, 0, (LPARAM)lpInsertStruct);
  }
  HTREEITEM InsertItem(LPCTSTR lpszItem, HTREEITEM hParent = TVI_ROOT, HTREEITEM hInsertAfter = TVI_LAST);
  HTREEITEM InsertItem(LPCTSTR lpszItem, int nImage, int nSelectedImage, HTREEITEM hParent = TVI_ROOT,
                       HTREEITEM hInsertAfter = TVI_LAST);
  HTREEITEM InsertItem(UINT nMask, LPCTSTR lpszItem, int nImage, int nSelectedImage, UINT nState,
                       UINT nStateMask, LPARAM lParam, HTREEITEM hParent, HTREEITEM hInsertAfter);
  BOOL DeleteItem(HTREEITEM hItem) { return (BOOL)SendMessage(TVM_DELETEITEM, 0, (LPARAM)hItem); }
  BOOL DeleteAllItems() { return DeleteItem(TVI_ROOT); }
  BOOL Expand(HTREEITEM hItem, UINT nCode) { return (BOOL)SendMessage(TVM_EXPAND, nCode, (LPARAM)hItem); }
  // The const methods call the global ::SendMessage with m_hWnd, because CWnd::SendMessage is not
  // const.
  UINT GetCount() const { return (UINT)::SendMessage(m_hWnd, TVM_GETCOUNT, 0, 0); }
  HTREEITEM GetNextItem(HTREEITEM hItem, UINT nCode) const {
    return (HTREEITEM)::SendMessage(m_hWnd, TVM_GETNEXTITEM, nCode, (LPARAM)hItem);
  }
  HTREEITEM GetChildItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_CHILD); }
  HTREEITEM GetNextSiblingItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_NEXT); }
  HTREEITEM GetPrevSiblingItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_PREVIOUS); }
  HTREEITEM GetParentItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_PARENT); }
  // The root, caret, drop target and first visible item belong to the whole tree, so no starting
  // item is given.
  HTREEITEM GetRootItem() const { return GetNextItem(nullptr, TVGN_ROOT); }
  HTREEITEM GetSelectedItem() const { return GetNextItem(nullptr, TVGN_CARET); }
  HTREEITEM GetDropHilightItem() const { return GetNextItem(nullptr, TVGN_DROPHILITE); }
  HTREEITEM GetFirstVisibleItem() const { return GetNextItem(nullptr, TVGN_FIRSTVISIBLE); }
  HTREEITEM GetNextVisibleItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_NEXTVISIBLE); }
  BOOL Select(HTREEITEM hItem, UINT nCode) { return (BOOL)SendMessage(TVM_SELECTITEM, nCode, (LPARAM)hItem); }
  BOOL SelectItem(HTREEITEM hItem) { return Select(hItem, TVGN_CARET); }
  BOOL SelectDropTarget(HTREEITEM hItem) { return Select(hItem, TVGN_DROPHILITE); }
  // The caller sets mask and hItem first, and for text also pszText and cchTextMax.
  BOOL GetItem(TVITEM* pItem) const { return (BOOL)::SendMessage(m_hWnd, TVM_GETITEM, 0, (LPARAM)pItem); }
  BOOL SetItem(TVITEM* pItem) { return (BOOL)SendMessage(TVM_SETITEM, 0, (LPARAM)pItem); }
  CString GetItemText(HTREEITEM hItem) const;
  BOOL SetItemText(HTREEITEM hItem, LPCTSTR lpszItem);
  DWORD_PTR GetItemData(HTREEITEM hItem) const;
  BOOL SetItemData(HTREEITEM hItem, DWORD_PTR dwData);
  UINT GetItemState(HTREEITEM hItem, UINT nStateMask) const;
  // Check boxes of a TVS_CHECKBOXES tree (the state image 2 when checked, 1 when not).
  BOOL GetCheck(HTREEITEM hItem) const { return (GetItemState(hItem, TVIS_STATEIMAGEMASK) >> 12) == 2; }
  // Writes 0x2000 or 0x1000 under the mask 0xF000, so flags such as TVIS_BOLD (0x0010) keep their
  // value. Unchecking stores image 1, not 0, since image 0 means no box at all.
  BOOL SetCheck(HTREEITEM hItem, BOOL fCheck = TRUE) {
    return SetItemState(hItem, INDEXTOSTATEIMAGEMASK(fCheck ? 2 : 1), TVIS_STATEIMAGEMASK);
  }
  BOOL SetItemState(HTREEITEM hItem, UINT nState, UINT nStateMask);
  BOOL GetItemImage(HTREEITEM hItem, int& nImage, int& nSelectedImage) const;
  BOOL SetItemImage(HTREEITEM hItem, int nImage, int nSelectedImage);
  BOOL ItemHasChildren(HTREEITEM hItem) const;
  BOOL EnsureVisible(HTREEITEM hItem) { return (BOOL)SendMessage(TVM_ENSUREVISIBLE, 0, (LPARAM)hItem); }
  BOOL SortChildren(HTREEITEM hItem) { return (BOOL)SendMessage(TVM_SORTCHILDREN, 0, (LPARAM)hItem); }
  BOOL SortChildrenCB(TVSORTCB* pSort) { return (BOOL)SendMessage(TVM_SORTCHILDRENCB, 0, (LPARAM)pSort); }
  BOOL GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL bTextOnly) const;
  CEdit* EditLabel(HTREEITEM hItem);
  HTREEITEM HitTest(CPoint pt, UINT* pFlags = nullptr) const;
  CImageList* SetImageList(CImageList* pImageList, int nImageListType);
  // The picture of an item as a new image list of one image (the caller deletes it).
  CImageList* CreateDragImage(HTREEITEM hItem);
};

#define TVSIL_NORMAL 0
#define TVSIL_STATE 2
// Combines three bits (0x0040, 0x0004 and 0x0002), so test the flags from HitTest with &;
// comparing with == would miss a hit that reports only one of them.
#define TVHT_ONITEM 0x0046
#define TVHT_NOWHERE 0x0001
