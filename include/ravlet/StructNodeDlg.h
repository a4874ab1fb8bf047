// The dialog that binds a symbol to a chamber's structure: an outer node (one of the node's outer
// connections not yet on the scheme) or an inner one (a number not yet used).
#pragma once

#include "ui/CDialog.h"

class CTroskDoc;

class ULM_EXPORT CStructNodeDlg : public CDialog {
 public:
  explicit CStructNodeDlg(CWnd* pParent = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override;
  // The list of outer connections not placed, or the inner number proposed.
  void FillNodes();

  CTroskDoc* m_pDoc = nullptr;
  int m_nKind = 1;  // 1 outer, 2 inner
  int m_nNumber = 0;

 protected:
  afx_msg void OnInner();
  afx_msg void OnOuter();
  DECLARE_MESSAGE_MAP()
};
