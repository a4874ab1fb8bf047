// The property page from which settings pages and object property pages derive: it runs inside a
// property sheet or alone as a modal dialog, and gives context help for the control under the
// mouse from the help file shared by all pages.
#pragma once

#include "core/CString.h"
#include "ui/CPropertySheet.h"

class ULM_EXPORT CPPHelp : public CPropertyPage {
 public:
  // bAsPage: the page lives in a property sheet; false: it is shown alone (DoModal).
  explicit CPPHelp(UINT nIDTemplate, bool bAsPage = true, UINT nIDCaption = 0);
  ~CPPHelp() override;

  // The base name (without ".chm") of the help file of all pages; returns the previous one.
  static CString SetHelpFile(CString name);
  static CString m_HelpFile;

  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;

  CRect GetInitialRect() const { return m_rcInitial; }
  // Brings the page back to the size it had when created, keeping its left and top edges.
  void Adjust();
  bool IsAdjusted() const { return m_bAdjusted; }
  bool IsPage() const { return m_bPage; }
  LRESULT OnSetFont(WPARAM, LPARAM) { return 1; }

 protected:
  void OnOK() override;
  void OnCancel() override;
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);

  bool m_bPage;
  CRect m_rcInitial;
  bool m_bAdjusted = false;

  DECLARE_MESSAGE_MAP()
};
