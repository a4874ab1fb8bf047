// Small windows of the map program: the start window shown while the program starts, the about
// box, and the choice of a name of the town's name lists with its class.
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

// The choice of a name from the town's list of names (the list whose kind of address is 3) and,
// in heat networks, of a class; the caller sets the title and the flags and reads the choice.
class ULM_EXPORT VV_BRANCH : public CDialog {
 public:
  explicit VV_BRANCH(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override;

  int m_bShowNames = 0;
  int m_nName = -1;  // NUMNAME of the name chosen, -1 for none
  int m_nClass = 0;
  CString m_strTitle;
  BYTE m_bNoClass = 0;
  BYTE m_bShow = 1;  // 0: confirms itself as soon as it opens
  // The name chosen last in this process, which the next opening selects (-1: none yet).
  static int s_nLastName;
};
