// Small windows that a map view opens: the list of remembered view positions and the number
// input shown at the cursor during a zoom.
#pragma once

#include "core/CList.h"
#include <vector>

#include "kulvent/EditCtrls.h"
#include "tolvar/PPHelp.h"
#include "ui/CTreeCtrl.h"
#include "ui/CommonControls.h"
#include "ui/CDialog.h"

struct MASCPOS;
class CKrenoltView;

// The view positions remembered by a map view, one line each; a line chosen becomes the current
// position (the view goes there at once when "go at once" is ticked); lines can be deleted. The
// caller reads the modified flag and the current position after the dialog closes.
class ULM_EXPORT CUndoList : public CDialog {
 public:
  CUndoList(CWnd* view, CList<MASCPOS, const MASCPOS&>& list, POSITION current);
  BOOL OnInitDialog() override;
  void OnOK() override;

  CWnd* m_pView;
  CList<MASCPOS, const MASCPOS&>& m_list;
  POSITION m_pos;
  BYTE m_bModified = 0;

 protected:
  POSITION SelectedPosition() const;
  afx_msg void OnSelChange();
  afx_msg void OnGo();
  afx_msg void OnDelete();
  DECLARE_MESSAGE_MAP()
};

// The modeless number input of a zoom, at the cursor: OK and Cancel hand the zoom back to the
// view, which closes the window.
class ULM_EXPORT CPLUS : public CDialog {
 public:
  CPLUS(CKrenoltView* view, BYTE kind, int value);
  ~CPLUS() override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  double GetInputValue();

  CKrenoltView* m_pView;
  BYTE m_bKind;
  int m_nValue;
  CEditReal m_edit;

 protected:
  void FinishAtCursor(bool apply);
  afx_msg void OnChange();
  DECLARE_MESSAGE_MAP()
};

// The layers-and-levels page of a map view: a tree of the layers and their levels, each with its
// visibility (and whether the window has read its objects); the caller applies the working
// visibility after OK, or at once when "apply at once" is ticked. Cancel restores what was shown.
class ULM_EXPORT CLeyDlg : public CPPHelp {
 public:
  CLeyDlg(UINT helpId, CKrenoltView* view);
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  // Images of the tree: visible or hidden, read or not read.
  static int ImageOf(bool visible, bool available) { return (visible ? 0 : 2) + (available ? 0 : 1); }
  // Sets an item visible (1), hidden (0) or toggles it (-1); a layer sets all of its levels.
  void SetItem(HTREEITEM item, int how);
  // Copies the working visibility of the levels read (all levels with all) into the document;
  // true when anything changed.
  bool ApplyToDocument(bool all);
  bool IsWorkingVisible(int level) const;

  CKrenoltView* m_pView;
  int* m_pLevelOn = nullptr;
  int* m_pLevelLoaded = nullptr;
  int m_nMin = 0, m_nMax = -1;
  std::vector<BYTE> m_work, m_avail, m_init;
  CTreeCtrl m_tree;
  CImageList m_images;

 protected:
  bool Redraw(bool changed);
  bool RestoreInitial();
  afx_msg void OnShow();
  afx_msg void OnHide();
  afx_msg void OnAtOnce();
  afx_msg void OnDblClk(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()
};

// The small square a map view puts under the cursor while the middle button pans the map: it holds
// the mouse, hands every move to the view and ends the panning at the next click.
class ULM_EXPORT CDMiddleButton : public CDialog {
 public:
  CDMiddleButton(CWnd* view, BYTE* panFlag);
  // Creates the square over the view's client point, takes the mouse and gives the focus back to
  // the view. The object deletes itself when its window goes.
  BOOL Start(CPoint point);
  BOOL OnInitDialog() override;

  CWnd* m_pView;
  BYTE* m_pPanFlag;

 protected:
  void PostNcDestroy() override;
  void EndPanning();
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnMButtonDown(UINT nFlags, CPoint point);
  DECLARE_MESSAGE_MAP()
};
