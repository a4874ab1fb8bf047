// Small windows of the map program: the start window shown while the program starts, and the
// about box.
#pragma once

#include "tolvar/SmallCtrls.h"
#include "ui/CDialog.h"
#include "ui/Gdi.h"

// The modeless start window: the program's name, a progress bar and the step's text.
class ULM_EXPORT CStartDlg : public CDialog {
 public:
  explicit CStartDlg(bool graphicInput);
  ~CStartDlg() override;
  BOOL CreateStart(CWnd* parent);
  // Shows the percentage and (when not empty) the text; the percentage, or 0 without a window.
  int SetProgress(int percent, CString text);
  void SetTitleText(CString text);
  BOOL OnInitDialog() override;
  COLORREF m_background = RGB(250, 250, 250);
  CFont m_fontName, m_fontText, m_fontSmall;
  CBrush m_brush;

 protected:
  bool m_bInput;
};

// The about box: the program's version put into the version field's text.
class ULM_EXPORT CDAbout : public CDialog {
 public:
  CDAbout();
  BOOL OnInitDialog() override;
  CStaticLink m_link;
  CString m_strText;
};
