// The wait, progress and information windows other code of the library drives.
#include "oradsy/Oradsy.h"
#include "oradsy/ServiceResource.h"
#include "oradsy/Services.h"
#include "ui/CWinApp.h"

// ---- Wait

CDialWait::CDialWait(CWnd* pParent) : CDialog(IDD, pParent) {
  OradsyLoaded();
}

CDialWait::~CDialWait() {
  // The control is released from m_text first, while its window still exists; destroying the
  // dialog takes the control's window with it.
  if (m_text.m_hWnd) m_text.UnsubclassWindow();
  if (m_hWnd) CDialog::DestroyWindow();
}

BOOL CDialWait::CreateWait(LPCTSTR caption) {
  if (!CDialog::Create(IDD, nullptr)) return FALSE;
  if (caption) SetWindowText(caption);
  ulm::ui::ShowNow(m_hWnd);
  return TRUE;
}

void CDialWait::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_OR_WAIT_TEXT, m_text);
}

// ---- Progress

CDialProgress::CDialProgress(UINT captionId) : CDialog(IDD, nullptr) {
  OradsyLoaded();
  // The string is loaded only in OnInitDialog, so the id has to be settled before CreateProgress;
  // 0 selects the general caption.
  m_nCaptionId = captionId ? captionId : IDS_OR_PROGRESS;
}

CDialProgress::~CDialProgress() {
  if (m_hWnd) DestroyWindow();
}

BOOL CDialProgress::CreateProgress(CWnd* pParent) {
  m_pOwner = CWnd::GetSafeOwner(pParent);
  m_hOwner = m_pOwner ? m_pOwner->GetSafeHwnd() : nullptr;
  // Only an owner that is enabled now is disabled and remembered, so DestroyWindow never enables
  // one that was already disabled before this window came.
  if (m_hOwner && ::IsWindowEnabled(m_hOwner)) {
    ::EnableWindow(m_hOwner, FALSE);
    m_bOwnerDisabled = TRUE;
  }
  if (CDialog::Create(IDD, pParent)) return TRUE;
  // Without a window the destructor skips DestroyWindow, so the owner has to get its input back
  // here.
  if (m_bOwnerDisabled && ::IsWindow(m_hOwner)) ::EnableWindow(m_hOwner, TRUE);
  m_bOwnerDisabled = FALSE;
  return FALSE;
}

BOOL CDialProgress::DestroyWindow() {
  // The owner is enabled before this window goes, otherwise Windows could activate another
  // application's window. Clearing the flag makes a second call harmless to the owner.
  if (m_bOwnerDisabled && m_hOwner && ::IsWindow(m_hOwner)) ::EnableWindow(m_hOwner, TRUE);
  m_bOwnerDisabled = FALSE;
  if (m_bar.m_hWnd) m_bar.UnsubclassWindow();
  return m_hWnd ? CDialog::DestroyWindow() : FALSE;
}

void CDialProgress::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_OR_PROGRESS_BAR, m_bar);
}

BOOL CDialProgress::OnInitDialog() {
  CDialog::OnInitDialog();
  // Runs inside Create, so a range or step set earlier, while there was no bar, takes effect from
  // the members here.
  m_bar.SetRange(static_cast<short>(m_nLower), static_cast<short>(m_nUpper));
  m_bar.SetStep(m_nStep);
  m_bar.SetPos(m_nLower);
  CString caption;
  caption.LoadString(m_nCaptionId);
  SetWindowText(caption);
  return TRUE;
}

void CDialProgress::OnCancel() {
  // The press is only recorded and the window stays open; the running work learns of it through
  // CheckCancel and ends itself.
  m_bCancel = TRUE;
}

void CDialProgress::SetStatusText(const CString& text) {
  if (m_hWnd) SetDlgItemText(IDC_OR_PROGRESS_STATUS, text);
}

void CDialProgress::SetRange(int lower, int upper) {
  m_nLower = lower;
  m_nUpper = upper;
  if (m_bar.m_hWnd) m_bar.SetRange(static_cast<short>(lower), static_cast<short>(upper));
}

void CDialProgress::SetStep(int step) {
  m_nStep = step;
  if (m_bar.m_hWnd) m_bar.SetStep(step);
}

// Every waiting message of the thread: the window's own dialog keys go to it, the rest are
// dispatched as the message loop would.
void CDialProgress::Pump() {
  MSG msg;
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    // The handle is tested for each message, since one dispatched before may have destroyed the
    // window.
    if (m_hWnd && ::IsWindow(m_hWnd) && ::IsDialogMessage(m_hWnd, &msg)) continue;
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
}

void CDialProgress::ShowPercent(int pos) {
  // An empty range would divide by zero below.
  if (m_nUpper <= m_nLower || !m_hWnd) return;
  int percent = (pos - m_nLower) * 100 / (m_nUpper - m_nLower);
  // Past the upper end the figure starts over: in a range of 0 to 250, position 50 gives 20, 250
  // stays 100, and 260 gives 104, shown as 4.
  if (percent != 100) percent %= 100;
  CString text, now;
  text.Format("%d%c", percent, '%');
  GetDlgItemText(IDC_OR_PROGRESS_PERCENT, now);
  // Many positions share one percent, so the text is set only when it differs, which spares
  // repainting.
  if (now != text) SetDlgItemText(IDC_OR_PROGRESS_PERCENT, text);
}

int CDialProgress::SetPos(int pos) {
  // Messages go first because a handler may close the window; the bar is therefore tested after
  // them.
  Pump();
  if (!m_bar.m_hWnd) return 0;
  const int old = m_bar.SetPos(pos);
  ShowPercent(pos);
  return old;
}

int CDialProgress::OffsetPos(int delta) {
  Pump();
  if (!m_bar.m_hWnd) return 0;
  const int old = m_bar.OffsetPos(delta);
  // The bar returns its position before the move, so the new one is worked out here.
  ShowPercent(old + delta);
  return old;
}

int CDialProgress::StepIt() {
  Pump();
  if (!m_bar.m_hWnd) return 0;
  const int old = m_bar.StepIt();
  ShowPercent(old + m_nStep);
  return old;
}

BOOL CDialProgress::CheckCancel() {
  // A click still waiting in the queue is handled first, so this call already reports it.
  Pump();
  const BOOL pressed = m_bCancel;
  // Each press is reported once; the caller has to act on the TRUE it gets.
  m_bCancel = FALSE;
  return pressed;
}

// ---- Information

CDialInfo::CDialInfo(CWnd* pParent) : CDialog(IDD, pParent) {
  OradsyLoaded();
}

CDialInfo::~CDialInfo() = default;

BOOL CDialInfo::OnInitDialog() {
  CDialog::OnInitDialog();
  const int ids[4] = {IDC_OR_INFO_VAL1, IDC_OR_INFO_VAL2, IDC_OR_INFO_VAL3, IDC_OR_INFO_VAL4};
  for (int i = 0; i < 4; ++i) SetDlgItemText(ids[i], m_asVal[i]);
  // For these kinds the fourth value also serves as the first line's label.
  if (m_nKind == 3 || m_nKind == 5) SetDlgItemText(IDC_OR_INFO_LABEL1, m_asVal[3]);
  if (m_nKind == 5) {
    CString a, b;
    a.LoadString(IDS_OR_INFO_LABEL_A);
    b.LoadString(IDS_OR_INFO_LABEL_B);
    SetDlgItemText(IDC_OR_INFO_LABEL3, a);
    SetDlgItemText(IDC_OR_INFO_LABEL2, b);
    SetDlgItemText(IDC_OR_INFO_LABEL4, "");
  }
  return TRUE;
}

BOOL CDialInfo::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == IDC_OR_INFO_OK && HIWORD(wParam) == BN_CLICKED) {
    EndDialog(1);
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

// ---- A consumer's computed values

CDialStateProt::CDialStateProt(CWnd* pParent) : CDialog(IDD, pParent) {
  OradsyLoaded();
}

CDialStateProt::~CDialStateProt() = default;

void CDialStateProt::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
}

BOOL CDialStateProt::OnInitDialog() {
  CDialog::OnInitDialog();
  // The ids stand in the order of m_sLine, index for index.
  static const int kLines[] = {IDC_OR_STATEPROT_LINE0, 4083, 4084, 4085, 4086};
  for (int i = 0; i < 5; ++i) SetDlgItemText(kLines[i], m_sLine[i]);
  return TRUE;
}

void CDialStateProt::OnCancel() {
  CDialog::OnCancel();
}

BOOL CDialStateProt::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == IDC_OR_STATEPROT_CLOSE && HIWORD(wParam) == BN_CLICKED) {
    CDialog::OnOK();
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}
