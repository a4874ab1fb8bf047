// The scheme view's smaller dialogs: the factor of a scaled paste, the two searches on the scheme
// and the legend of a scheme type's conventional signs.
#pragma once

#include <vector>

#include "ravlet/Ravlet.h"
#include "ui/Controls.h"

// The factor of a scaled paste (template 15511): accepted above 0 and at most 10.
class ULM_EXPORT CInsertScaleDlg : public CDialog {
 public:
  explicit CInsertScaleDlg(CWnd* pParent = nullptr);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  // 0 (said, the dialog stays) or out of range (the framework's range message) keeps it open.
  void OnOK() override;
  double m_dScale = 1.0;

 protected:
  afx_msg void OnChangeScale();
  DECLARE_MESSAGE_MAP()
};

// Symbols of the scheme by type, by name, inner or outer structural nodes (template 135).
class ULM_EXPORT CSearchPrimitivDlg : public CDialog {
 public:
  explicit CSearchPrimitivDlg(CWnd* pParent = nullptr);
  BOOL OnInitDialog() override;
  // The list for a mode (1 types, 2 names, 3 inner nodes, 4 outer nodes), the first entry chosen.
  void FillList(int mode);

  CTroskDoc* m_pDoc = nullptr;
  int m_nMode = 1;
  CString m_strResult;
  // The chosen type's figure number (a catalogue number may exceed a byte).
  int m_nNumFig = 0;
  std::vector<CString> m_names, m_types, m_inner, m_outer;
  std::vector<int> m_typeFigs;
  CListBox m_list;

 protected:
  afx_msg void OnMode(UINT id);
  afx_msg void OnSelChange();
  DECLARE_MESSAGE_MAP()
};

// Texts of the scheme: name labels, free labels or both (template 136).
class ULM_EXPORT CSearchTextDlg : public CDialog {
 public:
  explicit CSearchTextDlg(CWnd* pParent = nullptr);
  BOOL OnInitDialog() override;
  void FillList();

  CTroskDoc* m_pDoc = nullptr;
  CString m_strResult;
  BYTE m_bAll = 1, m_bNames = 0, m_bTexts = 0;
  std::vector<CString> m_nameLabels, m_freeLabels;
  CListBox m_list;

 protected:
  // "Текст", "Имя примитива", "Все тексты": the mode's flag alone set and the list filled.
  void OnMode(UINT id);
  afx_msg void OnTexts();
  afx_msg void OnNames();
  afx_msg void OnAll();
  afx_msg void OnSelChange();
  DECLARE_MESSAGE_MAP()
};

// The conventional signs of one scheme type (template 138): closed and open drawing lines, label
// types and the symbols allowed on it, one tab each.
class ULM_EXPORT CLegendDlg : public CDialog {
 public:
  explicit CLegendDlg(CWnd* pParent = nullptr);
  BOOL OnInitDialog() override;
  // The legend list emptied and filled for the selected type and tab (nothing without either).
  void Refill();
  void FillLegend(BYTE type, int tab);

  std::vector<CString> m_typeNames;
  std::vector<BYTE> m_typeCodes;
  CListBox m_types;
  CTabCtrl m_tab;
  CRavletSampleListBox m_list;

 protected:
  afx_msg void OnSelChangeType();
  afx_msg void OnSelChangeTab(NMHDR* hdr, LRESULT* result);
  DECLARE_MESSAGE_MAP()
};
