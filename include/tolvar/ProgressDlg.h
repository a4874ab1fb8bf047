// The modeless progress window of long operations: a bar, its percentage, a status line and an
// optional Cancel button. While shown it disables its owner; every change of the position keeps the
// interface alive (its own messages are dispatched when Cancel is allowed, otherwise it and its
// owner are repainted). A process-wide switch suppresses all progress windows.
#pragma once

#include "core/CString.h"
#include "ui/CDialog.h"
#include "ui/Controls.h"

#define IDD_PROGRESS 14333
#define IDC_PROGRESS_BAR 14334
#define IDC_PROGRESS_PERCENT 14335
#define IDC_PROGRESS_STATUS 14336
#define IDC_PROGRESS_BAR2 5000

class ULM_EXPORT CProgressDlg : public CDialog {
 public:
  // nIDTemplate 0: the common library's template 14333; nIDCaption: string of the title (0: none).
  explicit CProgressDlg(UINT nIDTemplate = 0, UINT nIDCaption = 0, bool bCancelEnabled = true);
  ~CProgressDlg() override;

  int Init(UINT nIDTemplate, UINT nIDCaption, bool bCancelEnabled);
  // Creates the (hidden) window owned by the top-level window above pParent; 1 on success.
  int Create(CWnd* pParent = nullptr);
  void Show(CString caption, CString status, int lower = 0, int upper = 100);
  void Hide();
  BOOL DestroyWindow() override;

  void SetStatus(CString text, int pos = -1);
  CString GetStatusText();
  void SetRange(int lower, int upper);
  int SetPos(int pos);
  int SetStep(int step);
  int OffsetPos(int delta);
  int StepIt();
  // 1 when Cancel was pressed since the last call.
  int CheckCancelButton();

  static bool SetIsProgressShow(bool show);
  static bool GetIsProgressShow();

  CProgressCtrl m_Progress;
  CProgressCtrl m_Progress2;
  bool m_bCancelEnabled;
  int m_nEndPause = 250;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void PumpMessages();
  int UpdatePercent(int pos);
  void DisableParent();
  void ReEnableParent();

  UINT m_nIDTemplate = IDD_PROGRESS;
  UINT m_nIDCaption = 0;
  int m_nLower = 0;
  int m_nUpper = 100;
  int m_nStep = 1;
  bool m_bCancel = false;
  bool m_bParentDisabled = false;
  bool m_bParentWasDisabled = false;
  HWND m_hOwner = nullptr;  // the owner's handle: the owner object may go before this dialog

 private:
  bool Exists() const;
  static bool s_bShow;
};
