// The chooser of the current base: the network bases the current user may open whose data source
// exists; the pick is written to mnevo.ini for the next start.
#pragma once

#include <map>

#include "semvolt/CurBases.h"
#include "ui/CDialog.h"
#include "ui/Controls.h"

class ULM_EXPORT CDCurBaseChoose : public CDialog {
 public:
  CDCurBaseChoose(CDatabNet* mainDb, int base, int graphics, unsigned long flags, unsigned long* outFlags,
                  CWnd* parent = nullptr);
  ~CDCurBaseChoose() override;

  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;

  CDatabNet* m_pMainDb;
  int m_nBase;
  int m_nGraphics;
  bool m_bIncludeCurrent, m_bShowCheck, m_bAutoConfirm, m_bCheckState;
  unsigned long* m_pOutFlags;
  int m_nPersonBase = -1, m_nPersonGraphics = -1;
  // Whether the bases need the tree of network and graphics bases (a graphics base in another
  // data source); the list is shown in either case.
  bool m_bTree = false;
  std::map<int, REGION> m_regions;
  int m_nSort = 0;
  CListCtrl m_list;
  CButton m_check;

  afx_msg void OnDblClk(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  // Sorting by a column as a click on its header does.
  void SortByColumn(int column);
  DECLARE_MESSAGE_MAP()

 private:
  void Confirm();
  bool ReadTree();
  int BuildList();
  void Layout();
};
