// The drawing settings pages of a sheet: how lines of a type carry their equipment sign, how a
// node type's figure is entered, how a label type's characters are sized and split. Every change is
// written at once into the program's record of the type (and marked changed for the settings
// save); the object page beside them hands over the type chosen.
#pragma once

#include "ui/CDialog.h"
#include "ui/CPropertySheet.h"

class CUstTpLine;
class CUstTpNode;
class CUstTpName;

class ULM_EXPORT CUstLine : public CPropertyPage {
 public:
  CUstLine();
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  afx_msg void OnEqChanged();
  afx_msg void OnDirChanged();
  afx_msg void OnPaint();
  CUstTpLine* Record() const;

  int m_nRegion;
  BYTE m_nKind = 1;
  int m_nMode = 0;
  int m_bLineClosed = 0;
  int m_nType = -1;
  CString m_strTypeName;
  // The segment of an existing line that carries the sign (object coordinates).
  CPoint m_seg[2]{{0, 0}, {0, 0}};
  CComboBox m_comboDir, m_comboEq;

 protected:
  void ShowDirection();
  DECLARE_MESSAGE_MAP()
};

class ULM_EXPORT CUstNode : public CPropertyPage {
 public:
  CUstNode();
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  afx_msg void OnTakeFigure();
  afx_msg void OnPrimEx();
  afx_msg void OnAutoChanged();
  afx_msg void OnVvodSizesChanged();
  afx_msg void OnVvodPointChanged();
  afx_msg void OnVvodCircleChanged();
  afx_msg void OnVidChanged();
  afx_msg void OnRadiusChanged();
  CUstTpNode* Record() const;

  int m_nMode = 0;
  CString m_strTypeName;
  int m_nType = -1;
  CPoint m_pts[3]{{0, 0}, {0, 0}, {0, 0}};
  int m_nAngle = 0, m_nAngleAtOpen = 0;
  BYTE m_figure = 0;

 protected:
  void EnableControls();
  bool m_bFilling = false;
  DECLARE_MESSAGE_MAP()
};

class ULM_EXPORT CUstText : public CPropertyPage {
 public:
  CUstText();
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  void OnOK() override {}
  void OnReset() override {}
  afx_msg void OnTakeHeight();
  afx_msg void OnTakeWidth();
  afx_msg void OnApplyHeight();
  afx_msg void OnApplyWidth();
  afx_msg void OnSplit();
  afx_msg void OnSplitModeChanged();
  afx_msg void OnDirectChanged();
  afx_msg void OnFirstChanged();
  afx_msg void OnHeightChanged();
  afx_msg void OnWidthChanged();
  afx_msg void OnResetButton() { OnReset(); }
  CUstTpName* Record() const;
  // The text without its separator characters, shown as the sample.
  void RefreshSample();

  int m_nMode = 0;
  CString m_strTypeName;
  int m_nType = -1;
  double m_dObjHeight = 0, m_dObjWidth = 0;
  int m_nRegion = -1;
  int m_nKind = -1;
  int m_bTextChanged = 0;
  CString m_strText, m_strPlain, m_strText2;

 protected:
  // A check of a size is kept only when its edit holds at least 0.5.
  void ValidateCheck(int checkId, int editId);
  void RefreshFirst();
  bool m_bFilling = false;
  DECLARE_MESSAGE_MAP()
};

// Splits a label text at one place: only separator characters may be typed into it.
class ULM_EXPORT CRazdText : public CDialog {
 public:
  CRazdText(CString plain, int mode, CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnTextChanged();
  // The text without separators; the separators counted and whether one stands first.
  static CString Clean(const CString& text, int* count, bool* first);

  CString m_strPlain;
  int m_nMode;
  CString m_strText;

 protected:
  bool m_bResetting = true;  // until the dialog has put its text in
  DECLARE_MESSAGE_MAP()
};

// The separator character of split label texts (the setting TitleRazd).
ULM_EXPORT char LabelSeparator();
