// The two dialogs of a site's local resistances: the choice of a compensator (local loss) of a
// class whose diameter range holds the site's diameter, and the grid in which the user types how
// many resistances of each kind the site has (drawn in the user's label font).
#pragma once

#include <utility>
#include <vector>

#include "core/CArray.h"
#include "core/CString.h"
#include "semvolt/DatabNet.h"
#include "ui/CDialog.h"
#include "ui/Controls.h"
#include "ui/Gdi.h"

class CGridCtrl;

class ULM_EXPORT CDialLocRes : public CDialog {
 public:
  enum { IDD = 4362 };
  explicit CDialLocRes(CWnd* pParent = nullptr);
  ~CDialLocRes() override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* pDX) override;
  // The LOCLOSS rows of the class m_nClass whose diameter range holds m_sDiam; a message when
  // there are none.
  void FillList();

  CString m_asClass[5];  // combo entries: entry i is class i + 1
  CString m_asType[5];   // type t (TCOMP) shows m_asType[t - 1]
  CString m_sDiam;       // the site's diameter
  BYTE m_nClassCount = 0;
  BYTE m_nClass = 1;           // chosen class, 1-based
  float m_fCoef = 0;           // LOCLO of the chosen row
  int m_nCode = 0;             // in: the code to preselect; out: CODLL of the chosen row
  int m_nRowSel = 0;           // list row selected on opening
  CDatabNet* m_pDB = nullptr;  // the classifier base (the region's slot 0 when not set)
  CListCtrl m_list;
  CComboBox m_combo;

 protected:
  afx_msg void OnCloseUpClass();
  afx_msg void OnDblClkList(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnClickList(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

 private:
  std::vector<std::pair<int, float>> m_rows;  // per list row: CODLL, LOCLO
};

class ULM_EXPORT CDialFont : public CDialog {
 public:
  enum { IDD = 4363 };
  explicit CDialFont(CWnd* pParent = nullptr);
  ~CDialFont() override;
  BOOL OnInitDialog() override;
  void OnOK() override;  // Enter does not close the dialog
  void OnCancel() override;
  void DoDataExchange(CDataExchange* pDX) override;

  int m_nRows = 0;  // entries, the last of which stays empty; after opening the grid's row count
  int m_nCols = 3;
  CString m_sCaption;
  CString m_asHead[3];
  CString m_sWork;
  CArray<int, int>* m_pCounts = nullptr;  // in: the counts shown; out: the counts typed
  CStringArray* m_pNames = nullptr;
  CStringArray* m_pTexts1 = nullptr;
  BYTE m_bCompact = 0;
  int m_nLabelW = 0;
  CButton m_btnCancel;
  CButton m_btnFin;
  CGridCtrl* m_pGrid = nullptr;
  int m_nSelRow = 0;
  int m_nSelCol = 0;

 protected:
  afx_msg void OnFinish();
  afx_msg void OnChooseFont();
  afx_msg void OnGridSelChanged(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

 private:
  void FreeGrid();
  CFont m_font;
};
