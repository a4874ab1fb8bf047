// The highlight settings of a selection: for each selection state of an object kind, the colour (or
// line type) the map program marks its objects with, as the map's settings file keeps them per
// screen region, beside the selection's parameters. It only reads.
#pragma once

#include "core/CString.h"
#include "hesmok/DocResult.h"
#include "ui/CDialog.h"
#include "ui/Controls.h"

class ULM_EXPORT CDialSelStyle : public CDialog {
 public:
  enum { IDD = 3511, kRows = 8 };
  explicit CDialSelStyle(CWnd* pParent = nullptr);

  // Set by the caller.
  ParQ* m_pParams = nullptr;
  int m_nParams = 0;
  BYTE m_byKind = 0;
  CString m_strCaption;
  BYTE m_nStates = 0;
  CString m_strStateNames[kRows];
  BYTE m_byStateCodes[kRows] = {};

  // Read from the settings.
  CString m_strPrefix;
  int m_nColors[kRows] = {};
  int m_nTypes[kRows] = {};
  CString m_strTypeNames[kRows];

  CListCtrl m_lstParams;

  // The label control of a row.
  static int LabelId(int row);

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override {}
  afx_msg void OnClose();
  afx_msg void OnPaint();
  DECLARE_MESSAGE_MAP()
};
