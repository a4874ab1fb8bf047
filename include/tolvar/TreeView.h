// A tree of database rows for modules that show hierarchies kept in tables: the tree view with
// typed item data (CTreeViewCtrl), the tree a module derives from, filled level by level and
// renumbered by drag and drop in one transaction (CTolvarTreeView), and its frame.
#pragma once

#include "core/CString.h"
#include "tolvar/AArray.h"
#include "ui/CTreeCtrl.h"
#include "ui/CommonControls.h"
#include "ui/DocView.h"
#include "ui/Menu.h"

class CDatabase;
class CTolvarRecordset;
class CTolvarTreeFrame;

// Commands of the tree and its frame.
#define ID_TREE_ADD 14200
#define ID_TREE_ADD_CHILD 14201
#define ID_TREE_DELETE 14202
#define ID_TREE_EDIT 14203
#define ID_TREE_RENAME 14204
#define ID_TREE_REFRESH 14208
#define ID_TREE_REREAD 14209
#define ID_TREE_CLOSE 14211
#define ID_TREE_ABOUT 14212
#define ID_TREE_IMPORT 14213
#define ID_TREE_EXPAN 14214

// Kinds of the database steps of a drop or a deletion (GetDDRecordset): 0 the rows of the item's
// parent (deletion; a drop's source parent, by srcPath), 1 the dragged row made a row of the
// target parent with number 0 (the derived class does it), 2 the source parent's rows, 3 the
// target parent's rows in descending order, 4 the target parent's row with number 0 (by dstPath).
inline bool IsDDRC_SET0(int kind) {
  return kind == 1;
}
inline bool IsDDRC_Asc(int kind) {
  return kind != 3;
}
inline bool IsDDRC_DragIDs(int kind) {
  return kind >= 0 && kind <= 2;
}

class ULM_EXPORT CTreeViewCtrl : public CTreeView {
  DECLARE_DYNCREATE(CTreeViewCtrl)
 public:
  CTreeViewCtrl();

  CTreeCtrl& m_tree;
  int m_n2 = 2;
  int m_n6 = 6;
  int m_nTypeMul = 16777216;  // item data = type * m_nTypeMul + code
  int m_n256 = 256;

  virtual int GetItemCode(long data) { return (int)(data & (m_nTypeMul - 1)); }
  virtual int GetItemNumber(HTREEITEM hItem) { return GetItemCode(hItem); }

  // The tree control's own operations.
  HTREEITEM GetNextItem(HTREEITEM h, UINT nCode) const { return Tree().GetNextItem(h, nCode); }
  HTREEITEM GetParentItem(HTREEITEM h) const { return Tree().GetParentItem(h); }
  HTREEITEM GetSelectedItem() const { return Tree().GetSelectedItem(); }
  CString GetItemText(HTREEITEM h) const { return Tree().GetItemText(h); }
  BOOL GetItemImage(HTREEITEM h, int& n, int& nSel) const { return Tree().GetItemImage(h, n, nSel); }
  DWORD_PTR GetItemData(HTREEITEM h) const { return Tree().GetItemData(h); }
  UINT GetItemState(HTREEITEM h, UINT nMask) const { return Tree().GetItemState(h, nMask); }
  BOOL GetCheck(HTREEITEM h) const { return Tree().GetCheck(h); }
  BOOL SetItemText(HTREEITEM h, LPCTSTR s) { return Tree().SetItemText(h, s); }
  BOOL SetItemImage(HTREEITEM h, int n, int nSel) { return Tree().SetItemImage(h, n, nSel); }
  BOOL SetItemData(HTREEITEM h, DWORD dw) { return Tree().SetItemData(h, dw); }
  BOOL SetItemState(HTREEITEM h, UINT nState, UINT nMask) { return Tree().SetItemState(h, nState, nMask); }
  BOOL ItemHasChildren(HTREEITEM h) const { return Tree().ItemHasChildren(h); }
  BOOL DeleteItem(HTREEITEM h) { return Tree().DeleteItem(h); }
  BOOL DeleteAllItems() { return Tree().DeleteAllItems(); }
  BOOL SelectItem(HTREEITEM h) { return Tree().SelectItem(h); }
  BOOL SelectDropTarget(HTREEITEM h) { return Tree().SelectDropTarget(h); }
  HTREEITEM GetNextSiblingItem(HTREEITEM h) const { return Tree().GetNextSiblingItem(h); }
  HTREEITEM GetChildItem(HTREEITEM h) const { return Tree().GetChildItem(h); }
  BOOL Expand(HTREEITEM h, UINT nCode) { return Tree().Expand(h, nCode); }
  HTREEITEM HitTest(CPoint pt, UINT* pFlags = nullptr) const { return Tree().HitTest(pt, pFlags); }

  // Typed item data.
  void SetItemData(HTREEITEM h, long type, long code);
  int GetItemType(HTREEITEM h);
  int GetItemType(long data) { return (int)(data / m_nTypeMul); }
  int GetItemCode(HTREEITEM h);
  int GetParentItemType(HTREEITEM h);
  int GetParentItemCode(HTREEITEM h);
  // nLevels up from h (TVI_ROOT for a negative count or above the top).
  HTREEITEM GetParentItem(HTREEITEM h, int nLevels);
  bool IsExpanded(HTREEITEM h);
  bool IsBold(HTREEITEM h);
  bool GetItemChildren(HTREEITEM h);
  // b: an empty placeholder child gives the item its expand button; not b: no children.
  void SetItemChildren(HTREEITEM h, bool b);
  void SetParentItemChildren(HTREEITEM h, bool b);
  void DeleteChildren(HTREEITEM h);
  void CollapseChildren(HTREEITEM h);
  // Opens (bReload: rereads the children) or closes an item.
  void Expan(HTREEITEM h, bool bExpand, bool bReload);
  HTREEITEM GetPrevItem(HTREEITEM h, bool bBack);
  // Scrolls so that h (or a neighbour of it) shows: a drag along the edges scrolls the tree.
  void Scroll(HTREEITEM h);
  void RedrawItem(HTREEITEM h);
  bool FindItemByCode(HTREEITEM hParent, int code, HTREEITEM& found);

 protected:
  CTreeCtrl& Tree() const { return GetTreeCtrl(); }
};

class ULM_EXPORT CTolvarTreeView : public CTreeViewCtrl {
  DECLARE_DYNCREATE(CTolvarTreeView)
 public:
  CTolvarTreeView();
  ~CTolvarTreeView() override;

  CTolvarTreeFrame* m_pFrame = nullptr;
  CImageList m_imageList;
  CImageList* m_pDragImage = nullptr;
  CMMap<long, int> m_mapImage;
  bool m_bExpan = false;  // a collapsed item under the mouse during a drag is opened
  bool m_bDragging = false;
  bool m_bMenu = false;
  bool m_bEditLabel = false;
  bool m_bMove = false;
  HTREEITEM m_hDragItem = nullptr;
  HTREEITEM m_hDropItem = nullptr;
  HTREEITEM m_hSrcParent = nullptr;
  HTREEITEM m_hDstParent = nullptr;
  HTREEITEM m_hCurItem = nullptr;
  int m_nImageSize = 20;
  CMenu m_menu;
  CString m_strOldLabel;
  int m_n0 = 0;

  // What a derived tree supplies.
  virtual HTREEITEM InsItem(CString text, int type, int code, HTREEITEM hParent, int a, int nImage,
                            bool bChildren, HTREEITEM hAfter, bool bBold);
  virtual CTolvarTreeFrame* GetFrame() { return nullptr; }
  virtual int GetDropNum(int nSrcNum);
  virtual void GetImageMap() {}
  virtual int GetImageNumber(int, int, int) { return 0; }
  // "Лажа" forbids deleting items of the type.
  virtual CString GetItemTypeName(int) { return "AAA"; }
  virtual int GetItemTypeMenu(int type) { return type; }
  virtual int FillTree(HTREEITEM, bool, bool) { return 0; }
  virtual int _FillTree(HTREEITEM hItem, bool bDelChildren, bool bDelItem);
  virtual bool IsDrag() { return false; }
  virtual bool IsDrop();
  virtual CDatabase* GetDD_DB() { return nullptr; }
  // Performs (kind 1) or opens the database step nKind of a drop or deletion; the recordset
  // given back belongs to the view, which closes and deletes it.
  virtual bool GetDDRecordset(int nKind, int nType, int* srcPath, int* dstPath, CTolvarRecordset*& rs);
  virtual bool MoveItem();
  virtual bool DoMoveItem();
  virtual bool AddItem(HTREEITEM& hItem, bool bChild, CString& text, int& type, int& code, bool& bChildren);
  virtual void EditItem(TVITEM* item);
  virtual bool EditItem(HTREEITEM hItem, CString& text, bool bNew);
  virtual bool DelItem(HTREEITEM hItem, bool& bRenumber);
  virtual void CreateItem(HTREEITEM, WORD) {}
  virtual void BindItem(HTREEITEM) {}
  virtual void CheckItem(HTREEITEM, bool) {}
  virtual bool LabelItem(TVITEM*) { return false; }
  virtual void Import() {}

  void Init();
  int RefreshTree() { return _FillTree(nullptr, true, false); }
  // mode -1: the stored option, 0 off, 1 on, 2 the opposite.
  void ToggleExpan(int mode);
  void FillTreeImage(int size);
  // Levels from h up to the top; codes (when given) receive their codes, top level first.
  int GetItemHier(HTREEITEM h, int* codes);
  void GetDDParents();
  bool AddItem(HTREEITEM hItem, bool bChild);
  // Deletes the item's rows and renumbers its siblings in the transaction of GetDD_DB; a failing
  // step undoes the whole deletion and leaves the tree as it was.
  bool DelItem(HTREEITEM hItem);
  void OnDelItem();

  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  // Path arrays hold at most this many levels.
  enum { kMaxLevels = 32 };

 protected:
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnItemExpanding(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnBeginDrag(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnBeginLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnRefreshTree();
  afx_msg void OnEditItemLabel();
  afx_msg void OnDummy() {}
  // The frame's status line (nothing without a frame).
  CString Msg(int nID);
  CString Msg(const CString& text);
  void EndDrag();
  DECLARE_MESSAGE_MAP()
};

class ULM_EXPORT CTolvarTreeFrame : public CFrameWnd {
 public:
  CTolvarTreeFrame();

  CTolvarTreeView* m_pView = nullptr;
  CStatusBar m_wndStatusBar;
  CToolBar m_wndToolBar;
  CSplitterWnd m_wndSplitter;
  CString m_sMsg;

  virtual bool Init();
  virtual CTolvarTreeView* GetTreeView() = 0;
  // Sets the text of the status line and returns the text it had.
  CString sbMsg(CString text);
  // The text of a string number, or the saved message for -1.
  CString sbMsg(int nID);
  void SoftRedraw();
  afx_msg void OnDummy() {}
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  DECLARE_MESSAGE_MAP()
};
