// The scheme editor's small windows: the zoom factor box, the two choice dialogs, the start-up
// progress window and the progress bar with a caption it shows.
#pragma once

#include <vector>

#include "core/CString.h"
#include "ui/CDialog.h"
#include "ui/Controls.h"

// A progress bar that paints itself: the bar over the upper half, the percentage centred at the
// top, the caption from the middle down.
class ULM_EXPORT CSplashProgress : public CProgressCtrl {
 public:
  CString m_strCaption;
  // The percentage text of a range and position: "0" for an empty range.
  static CString PercentText(int lo, int hi, int pos);
  afx_msg void OnPaint();

 protected:
  DECLARE_MESSAGE_MAP()
};

// The caption-less box in which the zoom-in or zoom-out factor is typed (template 15510), made
// without a parent; Esc leaves it open and ends the active view's zoom as a right click does.
class ULM_EXPORT CZoomFactorDlg : public CDialog {
 public:
  CZoomFactorDlg();
  BOOL Create();
  BOOL OnInitDialog() override;
  void OnCancel() override;
  // Shows m_strText in the edit without judging it.
  void ShowFactor();
  BYTE m_bIncrease = 1;
  CString m_strText;

 private:
  bool m_bFilling = false;

 protected:
  afx_msg void OnChangeFactor();
  DECLARE_MESSAGE_MAP()
};

// One text chosen out of the caller's list (templates 15506 and 15507); m_nChoice -1 when none.
class ULM_EXPORT CListChoiceDlg : public CDialog {
 public:
  explicit CListChoiceDlg(const std::vector<CString>* items, CWnd* parent = nullptr, UINT templateId = 15507,
                          UINT listId = 15514);
  BOOL OnInitDialog() override;
  void OnOK() override;
  CString m_strTitle;
  const std::vector<CString>* m_pItems;
  int m_nChoice = -1;

 private:
  UINT m_nList;
};

// The choice of the kind of equipment to passport (template 15506, list 15515).
class ULM_EXPORT CEquipTypeChoiceDlg : public CListChoiceDlg {
 public:
  explicit CEquipTypeChoiceDlg(const std::vector<CString>* items, CWnd* parent = nullptr)
      : CListChoiceDlg(items, parent, 15506, 15515) {}
};

// The start-up window (template 15296) with its progress bar (0 to 16) and step captions.
class ULM_EXPORT CStartProgressDlg : public CDialog {
 public:
  CStartProgressDlg();
  BOOL Create();
  BOOL OnInitDialog() override;
  // Steps 1 to 18 show their caption (string 57875 + n); every step advances the bar; nothing
  // while Show is clear.
  void Step(int n);
  // The step line shows the text at once.
  void SetMenuName(const CString& text);
  int m_nShow = 1;
  CSplashProgress m_progress;
};
