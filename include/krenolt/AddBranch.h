// The branches of a network node listed for the map: choosing a branch that has no map object yet
// (to draw it), and managing the node's branches (their line properties, deleting a branch from
// the network or its object from the map, reversing a branch's direction).
#pragma once

#include "core/CString.h"
#include "ui/CDialog.h"
#include "ui/WinMessages.h"

class CKrenoltView;
class CKrenoltDoc;
class CScrObj;


class CAddBr : public CDialog {
 public:
  // mode 1: branches without a map object whose other node is on the map; 3: those whose other
  // node is not; 2: every branch of the node, managed.
  CAddBr(CKrenoltView* view, int base, int node, int mode, CWnd* parent = nullptr);
  ~CAddBr() override;
  // The chosen branch and its nodes in the branch's own order.
  void GetChosenBranch(int& first, int& second, int& nbranch) const;
  int LoadBranches();
  // 1 + the items of the tree; 0 without the node, -1 when it cannot be read.
  int FillTree();
  // Takes the selected leaf as the chosen branch (with make, an object for it when it is not on
  // the map); false (after a message) without a leaf.
  bool TakeChosen(bool make);

  static constexpr int kMax = 50;
  int m_count = 0, m_changed = 0, m_chosen = -1, m_node = 0, m_otherNode = 0, m_nbranch = -1;
  BYTE m_dir = 0;
  int m_nreg = 0;
  CKrenoltDoc* m_pDoc = nullptr;
  CKrenoltView* m_pView = nullptr;
  int m_other[kMax] = {}, m_branch[kMax] = {};
  BYTE m_paral[kMax] = {}, m_reverse[kMax] = {};
  int m_mode = 1;
  CString m_nodeFilter;
  BYTE m_onMap = 0, m_inBase = 0;
  CScrObj* m_pObj = nullptr;
  bool m_ownObj = false;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnReverseBranch();
  afx_msg void OnBranchProperties();
  afx_msg void OnDeleteBranch();
  afx_msg void OnDeleteBranchObject();
  afx_msg void OnSelChanging(NMHDR* nm, LRESULT* result);
  afx_msg void OnSelChanged(NMHDR* nm, LRESULT* result);
  afx_msg void OnTreeDblClk(NMHDR* nm, LRESULT* result);
  DECLARE_MESSAGE_MAP()

 private:
  void ReleaseOwnObject();
  bool IsLeafSelected();
  // Deletes the chosen branch from the network, or with objectOnly its object from the map, then
  // lists the branches again (the dialog ends when none is left); the deletion's result, 0 when
  // nothing was deleted.
  int ActOnBranch(bool objectOnly);
};
