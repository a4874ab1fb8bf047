// Services shared by the settings pages.
#include "krenolt/KrenoltApp.h"
#include "krenolt/SetupPages.h"
#include "ui/CDC.h"
#include "ui/CommonDialogs.h"
#include "ui/Gdi.h"

// Gives the settings pages their common handling of combo boxes, control states, colour choice and
// colour samples. Helpers that take a control id do nothing, or return -1, when the page has no
// such control. PickColour changes its argument only on confirmation.
CKrenoltApp& CSetupPage::App() const { return *GetKrenoltApp(); }

void CSetupPage::FillItems(int id, UINT strId) {
  auto* box = static_cast<CComboBox*>(GetDlgItem(id));
  CString items;
  if (!box || !items.LoadString(strId)) return;
  box->ResetContent();
  int start = 0;
  // "a\nb" gives two entries. The <= lets a closing newline add an empty last entry.
  while (start <= items.GetLength()) {
    int end = items.Find('\n', start);
    if (end < 0) end = items.GetLength();
    box->AddString(items.Mid(start, end - start));
    start = end + 1;
  }
}

void CSetupPage::Show(int id, bool show) {
  if (CWnd* w = GetDlgItem(id)) w->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CSetupPage::Enable(int id, bool enable) {
  if (CWnd* w = GetDlgItem(id)) w->EnableWindow(enable);
}

int CSetupPage::ComboData(int id) const {
  auto* box = static_cast<CComboBox*>(GetDlgItem(id));
  if (!box) return -1;
  int sel = box->GetCurSel();
  return sel < 0 ? -1 : static_cast<int>(box->GetItemData(sel));
}

bool CSetupPage::PickColour(COLORREF& colour) {
  CColorDialog dlg(colour, CC_FULLOPEN, this);
  if (dlg.DoModal() != IDOK) return false;
  colour = dlg.GetColor();
  return true;
}

// With m_bPage set the transfer is skipped, as MFC does it when a property page is left. Otherwise
// a field that fails its check gives false, and the calling OnOK stops before writing.
bool CSetupPage::TakeControls() { return m_bPage ? true : UpdateData(TRUE) != FALSE; }

void CSetupPage::DrawSwatch(CDC& dc, CWnd* page, int id, COLORREF colour) {
  CWnd* ctl = page->GetDlgItem(id);
  if (!ctl) return;
  CRect r;
  ctl->GetWindowRect(&r);
  page->ScreenToClient(&r);
  CPen pen(PS_SOLID, 1, colour);
  CBrush brush(colour);
  CPen* oldPen = dc.SelectObject(&pen);
  CBrush* oldBrush = dc.SelectObject(&brush);
  dc.Rectangle(r.left + 5, r.top + 12, r.right - 5, r.bottom - 5);
  dc.SelectObject(oldPen);
  dc.SelectObject(oldBrush);
}
