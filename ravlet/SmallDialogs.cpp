// The zoom factor box, the choice dialogs and the start-up progress window of the scheme editor.
#include "ravlet/SmallDialogs.h"

#include <cstdlib>

#include "ravlet/Ravlet.h"
#include "ravlet/Resource.h"
#include "Texts.h"
#include "ui/CDC.h"
#include "ui/Gdi.h"

// Paints a progress bar with its own caption, takes a zoom factor in a modeless box and lets the
// user pick a list entry. The start-up window subclasses its progress control as CSplashProgress,
// so Step changes the caption and position that OnPaint then draws. The zoom box keeps its text in
// m_strText and uses m_bFilling to tell changes made by the code from typed ones. The list dialog
// leaves its result in m_nChoice.
BEGIN_MESSAGE_MAP(CSplashProgress, CProgressCtrl)
ON_WM_PAINT()
END_MESSAGE_MAP()

CString CSplashProgress::PercentText(int lo, int hi, int pos) {
  CString s = "0";
  // An empty range stays at 0%, which avoids a division by zero. The position is taken as counted
  // from 0: with the range 0 to 16, position 5 gives 500 / 16 = 31%.
  if (hi != lo) s.Format("%d", pos * 100 / (hi - lo));
  return s + "%";
}

void CSplashProgress::OnPaint() {
  CPaintDC dc(this);
  CRect r;
  GetClientRect(&r);
  dc.FillSolidRect(&r, RGB(192, 192, 192));
  int lo = 0, hi = 0;
  GetRange(lo, hi);
  const int pos = GetPos();
  const int half = r.Height() / 2;
  if (hi != lo) dc.FillSolidRect(CRect(r.left, r.top, r.left + r.Width() * pos / (hi - lo), r.top + half), RGB(0, 0, 125));
  CFont font;
  font.CreateFont(half * 3 / 4, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, RUSSIAN_CHARSET, 0, 0, 0, 0, "Curier");
  CFont* old = dc.SelectObject(&font);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(RGB(255, 255, 255));
  CRect top(r.left, r.top, r.right, r.top + half);
  dc.DrawText(PercentText(lo, hi, pos), &top, DT_CENTER | DT_TOP | DT_SINGLELINE);
  dc.SetTextColor(RGB(0, 0, 0));
  dc.TextOut(r.left, r.top + half, m_strCaption);
  // The font must leave the device context before it is destroyed at the end of this scope.
  dc.SelectObject(old);
}

// ---- Zoom factor

BEGIN_MESSAGE_MAP(CZoomFactorDlg, CDialog)
ON_EN_CHANGE(IDC_ZOOM_FACTOR, OnChangeFactor)
END_MESSAGE_MAP()

CZoomFactorDlg::CZoomFactorDlg() : CDialog(IDD_ZOOM_FACTOR) {}

BOOL CZoomFactorDlg::Create() {
  // Changes of the edit while the box is being made are not the user's.
  const CString text = m_strText;
  m_bFilling = true;
  const BOOL made = CDialog::Create(IDD_ZOOM_FACTOR, nullptr);
  m_strText = text;
  if (made) ShowFactor();
  m_bFilling = false;
  return made;
}

BOOL CZoomFactorDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetDlgItemText(IDC_ZOOM_CAPTION, m_bIncrease ? RavletText(IDS_ZOOM_ENLARGE, "Коэф. увеличения")
                                               : RavletText(IDS_ZOOM_REDUCE, "Коэф. уменьшения"));
  return TRUE;
}

void CZoomFactorDlg::ShowFactor() {
  // The factor the caller put is shown, not judged.
  const CString text = m_strText;
  const bool filling = m_bFilling;
  m_bFilling = true;
  SetDlgItemText(IDC_ZOOM_FACTOR, text);
  // The former state is put back rather than false, because Create calls this while its own
  // filling still runs.
  m_bFilling = filling;
  m_strText = text;
}

void CZoomFactorDlg::OnChangeFactor() {
  if (m_bFilling) return;
  GetDlgItemText(IDC_ZOOM_FACTOR, m_strText);
  // atof gives 0 for empty or non-numeric text too, so these also raise the message; m_strText
  // already holds the new text by then.
  if (std::atof(m_strText.GetString()) == 0)
    AfxMessageBox(RavletText(IDS_ZOOM_ZERO, "Введите ненулевое числовое выражение."), MB_ICONSTOP);
}

void CZoomFactorDlg::OnCancel() {
  // The box stays; the active view leaves the zoom as on a right click.
  CWinApp* app = AfxGetApp();
  auto* main = app ? dynamic_cast<CMDIFrameWnd*>(app->m_pMainWnd) : nullptr;
  CMDIChildWnd* child = main ? main->MDIGetActive() : nullptr;
  // Posted: the view's right click closes and deletes this box.
  if (CView* view = child ? child->GetActiveView() : nullptr) view->PostMessage(WM_RBUTTONDOWN, 0, 0);
}

// ---- Choice dialogs

CListChoiceDlg::CListChoiceDlg(const std::vector<CString>* items, CWnd* parent, UINT templateId, UINT listId)
    : CDialog(templateId, parent), m_pItems(items), m_nList(listId) {}

BOOL CListChoiceDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (!m_strTitle.IsEmpty()) SetWindowText(m_strTitle);
  auto* list = static_cast<CListBox*>(GetDlgItem(m_nList));
  if (list && m_pItems) {
    for (const CString& s : *m_pItems) list->AddString(s);
    if (!m_pItems->empty()) list->SetCurSel(0);
  }
  return TRUE;
}

void CListChoiceDlg::OnOK() {
  auto* list = static_cast<CListBox*>(GetDlgItem(m_nList));
  // With nothing selected the dialog still ends with IDOK and m_nChoice is -1, so callers must
  // test it. It is the list box's own index, equal to the one in m_pItems only if the box does not
  // sort.
  m_nChoice = list ? list->GetCurSel() : -1;
  if (m_nChoice < 0) m_nChoice = -1;
  EndDialog(IDOK);
}

// ---- Start-up window

CStartProgressDlg::CStartProgressDlg() : CDialog(IDD_START_PROGRESS) {}

BOOL CStartProgressDlg::Create() {
  return CDialog::Create(IDD_START_PROGRESS, nullptr);
}

BOOL CStartProgressDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // Subclassing routes the control's painting to CSplashProgress::OnPaint; it needs the control to
  // exist, so it comes after the window is made.
  m_progress.SubclassDlgItem(IDC_START_PROGRESS, this);
  SetDlgItemText(IDC_START_STEP, "");
  m_progress.SetRange(0, 16);
  m_progress.SetStep(1);
  m_progress.SetPos(0);
  return TRUE;
}

void CStartProgressDlg::Step(int n) {
  if (!m_nShow || !::IsWindow(m_progress.GetSafeHwnd())) return;
  if (n >= 1 && n <= 18) {
    m_progress.m_strCaption.LoadString(UINT(IDS_START_STEP_BASE + n));
    m_progress.Invalidate();
  }
  m_progress.StepIt();
}

void CStartProgressDlg::SetMenuName(const CString& text) {
  if (!m_nShow || !::IsWindow(GetSafeHwnd())) return;
  SetDlgItemText(IDC_START_STEP, text);
  if (CWnd* line = GetDlgItem(IDC_START_STEP)) {
    line->ShowWindow(SW_SHOW);
    // Paints the line at once instead of waiting for the message loop.
    line->UpdateWindow();
  }
}
