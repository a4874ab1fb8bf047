// Small reusable windows of the common library: a progress bar that pauses at its end, a combo box
// that mirrors the tabs of a property sheet, a static control that behaves as a hyperlink, and the
// about box of the tree frame.
#pragma once

#include "core/CString.h"
#include "ui/CDialog.h"
#include "ui/CPropertySheet.h"
#include "ui/Controls.h"
#include "ui/Gdi.h"

// A progress bar that pauses briefly when it reaches the end of its range.
class ULM_EXPORT CTolvarProgress : public CProgressCtrl {
 public:
  CTolvarProgress() = default;
  int SetPos(int pos);
  int StepIt();
  int m_nEndPause = 500;  // milliseconds
};

// A combo box listing the tabs of a property sheet; choosing an item activates that page.
class ULM_EXPORT CPSComboBox : public CComboBox {
 public:
  explicit CPSComboBox(CPropertySheet* pSheet = nullptr) { Init(pSheet); }
  void Init(CPropertySheet* pSheet) { m_pSheet = pSheet; }
  // Lists the tabs of the sheet, selects the active one; returns the number of tabs.
  int Fill();

 protected:
  afx_msg void OnSelchange();
  CPropertySheet* m_pSheet = nullptr;
  DECLARE_MESSAGE_MAP()
};

// A static control that opens its link (or, with no link, its own text) with the desktop when
// clicked, and shows the hand cursor while the mouse is over it.
class ULM_EXPORT CStaticLink : public CStatic {
 public:
  CStaticLink() = default;
  ~CStaticLink() override;

  COLORREF m_colorUnvisited = RGB(0, 0, 255);
  COLORREF m_colorVisited = RGB(128, 0, 128);
  COLORREF m_colorHover = RGB(255, 0, 0);
  bool m_bVisited = false;
  bool m_bOverControl = false;
  CString m_link;

  // The colour the text is drawn in now: hover, else visited, else unvisited.
  COLORREF GetTextColor() const;
  // Colours the control's text (underlined, in the link's colour, transparent background) and
  // returns the hollow brush; null for a static that is not text.
  HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
  CFont m_font;

 protected:
  void PreSubclassWindow() override;
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnClicked();
  DECLARE_MESSAGE_MAP()
};

// The about box: the template "IDD_ABOUT" of a language library, run modally by the constructor.
class ULM_EXPORT CAboutDlg : public CDialog {
 public:
  explicit CAboutDlg(CWnd* pParent = nullptr, bool bRun = true);
};
