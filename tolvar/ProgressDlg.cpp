/*
 * Runs a modeless progress window for long work done on the calling thread. SetPos, OffsetPos and
 * StepIt first let waiting messages through, then move the bar and rewrite the percent text.
 * Cancel only raises a flag, which the worker polls through CheckCancelButton. Create records the
 * owner's state, Show disables the owner, and hiding or destroying the window releases it again.
 * The static s_bShow governs both display and message pumping for all instances.
 */
#include "tolvar/ProgressDlg.h"

#include "system/SysInfo.h"
#include "tolvar/StrFunc.h"
#include "tolvar/WndFunc.h"

bool CProgressDlg::s_bShow = true;

CProgressDlg::CProgressDlg(UINT nIDTemplate, UINT nIDCaption, bool bCancelEnabled)
    : m_bCancelEnabled(bCancelEnabled) {
  Init(nIDTemplate, nIDCaption, bCancelEnabled);
}

CProgressDlg::~CProgressDlg() {
  // The owner is enabled while this window still exists; with a disabled owner, Windows would pass
  // activation to some other window.
  ReEnableParent();
  if (m_hWnd) CDialog::DestroyWindow();
}

int CProgressDlg::Init(UINT nIDTemplate, UINT nIDCaption, bool bCancelEnabled) {
  m_nIDTemplate = nIDTemplate ? nIDTemplate : IDD_PROGRESS;
  m_nIDCaption = nIDCaption;
  m_bCancelEnabled = bCancelEnabled;
  return 1;
}

bool CProgressDlg::Exists() const {
  return m_hWnd && ::IsWindow(m_hWnd);
}

int CProgressDlg::Create(CWnd* pParent) {
  m_pParentWnd = CWnd::GetSafeOwner(pParent);
  if (m_pParentWnd != pParent)
    TRACELONG("CProgressDlg::m_pParentWnd(" + GetWndText(m_pParentWnd) + ") != pParent(" +
              GetWndText(pParent) + ")\n");
  m_hOwner = m_pParentWnd ? m_pParentWnd->GetSafeHwnd() : nullptr;
  // Remembered so that ReEnableParent leaves an owner disabled if it already was so before this
  // dialog came.
  if (m_hOwner) m_bParentWasDisabled = !::IsWindowEnabled(m_hOwner);
  if (CDialog::Create(m_nIDTemplate, m_pParentWnd)) return 1;
  ReEnableParent();
  return 0;
}

void CProgressDlg::Show(CString caption, CString status, int lower, int upper) {
  if (!Exists()) return;
  if (CWnd* cancel = GetDlgItem(IDCANCEL)) cancel->EnableWindow(m_bCancelEnabled);
  if (m_hOwner && ::IsWindow(m_hOwner)) CenterWindow(CWnd::FromHandle(m_hOwner));
  if (s_bShow) {
    ShowWindow(SW_SHOW);
    DisableParent();
  }
  if (!caption.IsEmpty()) SetWindowText(caption);
  // The -1 leaves the bar alone, because the new range is set only on the next line.
  SetStatus(status, -1);
  SetRange(lower, upper);
  SetPos(lower);
}

void CProgressDlg::Hide() {
  ReEnableParent();
  if (Exists()) ShowWindow(SW_HIDE);
}

BOOL CProgressDlg::DestroyWindow() {
  ReEnableParent();
  return CDialog::DestroyWindow();
}

void CProgressDlg::SetStatus(CString text, int pos) {
  if (!Exists()) return;
  SetDlgItemText(IDC_PROGRESS_STATUS, text);
  if (pos != -1) SetPos(pos);
}

CString CProgressDlg::GetStatusText() {
  CString text;
  if (Exists()) GetDlgItemText(IDC_PROGRESS_STATUS, text);
  return text;
}

// The bounds are kept even before there is a window; OnInitDialog then applies them to the bar.
void CProgressDlg::SetRange(int lower, int upper) {
  m_nLower = lower;
  m_nUpper = upper;
  if (m_Progress.m_hWnd) m_Progress.SetRange32(lower, upper);
}

int CProgressDlg::SetPos(int pos) {
  if (!Exists()) return 0;
  PumpMessages();
  if (!Exists()) return 0;  // Cancel's handler may have closed the window
  int previous = m_Progress.SetPos(pos);
  // Holds the thread for m_nEndPause milliseconds at the upper bound, so a visible window does not
  // vanish the moment the bar is full.
  if (pos == m_nUpper && IsWindowVisible() && m_nEndPause > 0) Sleep(static_cast<DWORD>(m_nEndPause));
  UpdatePercent(pos);
  return previous;
}

int CProgressDlg::SetStep(int step) {
  int previous = m_nStep;
  // Kept beside the control's own step because StepIt works out the new percentage from it.
  m_nStep = step;
  if (m_Progress.m_hWnd) m_Progress.SetStep(step);
  return previous;
}

int CProgressDlg::OffsetPos(int delta) {
  PumpMessages();
  if (!m_Progress.m_hWnd) return 0;
  int previous = m_Progress.OffsetPos(delta);
  UpdatePercent(previous + delta);
  return previous;
}

int CProgressDlg::StepIt() {
  PumpMessages();
  if (!m_Progress.m_hWnd) return 0;
  int previous = m_Progress.StepIt();
  // The control returns the position before the step: a previous 40 with step 10 shows the
  // percentage for 50.
  UpdatePercent(previous + m_nStep);
  return previous;
}

int CProgressDlg::CheckCancelButton() {
  PumpMessages();
  int pressed = m_bCancel ? 1 : 0;
  // Reading clears the flag, so one press is reported once.
  m_bCancel = false;
  return pressed;
}

bool CProgressDlg::SetIsProgressShow(bool show) {
  bool previous = s_bShow;
  s_bShow = show;
  return previous;
}

bool CProgressDlg::GetIsProgressShow() {
  return s_bShow;
}

void CProgressDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_PROGRESS_BAR, m_Progress);
  DDX_Control(pDX, IDC_PROGRESS_BAR2, m_Progress2);
}

BOOL CProgressDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The whole stored range: a 16-bit pair would cut bounds that SetRange took before the window.
  m_Progress.SetRange32(m_nLower, m_nUpper);
  m_Progress.SetStep(m_nStep);
  m_Progress.SetPos(m_nLower);
  CString caption;
  if (m_nIDCaption) caption.LoadString(m_nIDCaption);
  SetWindowText(caption);
  return TRUE;
}

// Empty so that Enter does not end the dialog during the work.
void CProgressDlg::OnOK() {}

void CProgressDlg::OnCancel() {
  m_bCancel = true;
}

void CProgressDlg::PumpMessages() {
  if (s_bShow)
    PumpDlgMessages(this, ::IsWindow(m_hOwner) ? CWnd::FromHandle(m_hOwner) : nullptr, m_bCancelEnabled);
}

int CProgressDlg::UpdatePercent(int pos) {
  // Equal bounds would divide by zero; the shown text then stays as it is.
  if (m_nUpper == m_nLower) return -1;
  // In 64 bits: positions of a long count would overflow when multiplied by 100.
  int p = static_cast<int>((static_cast<long long>(pos) - m_nLower) * 100 /
                           (static_cast<long long>(m_nUpper) - m_nLower));
  // A stepped bar starts over past its end, and the text follows: in a range of 0 to 100, position
  // 105 shows 5%, while exactly 100 stays 100%.
  if (p != 100) p %= 100;
  CString text;
  text.Format("%d%c", p, '%');
  if (Exists()) {
    CString now;
    GetDlgItemText(IDC_PROGRESS_PERCENT, now);
    if (now != text) SetDlgItemText(IDC_PROGRESS_PERCENT, text);
  }
  return p;
}

void CProgressDlg::DisableParent() {
  if (m_bParentDisabled) return;
  if (m_hOwner && ::IsWindow(m_hOwner)) ::EnableWindow(m_hOwner, FALSE);
  m_bParentDisabled = true;
}

// May be called repeatedly: the first call clears the flag, and later ones do nothing until
// DisableParent runs again.
void CProgressDlg::ReEnableParent() {
  if (m_bParentDisabled && !m_bParentWasDisabled && m_hOwner && ::IsWindow(m_hOwner))
    ::EnableWindow(m_hOwner, TRUE);
  m_bParentDisabled = false;
}
