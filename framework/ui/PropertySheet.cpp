// Property sheets and pages.
#include <QWidget>

#include "res/Templates.h"
#include "ui/CPropertySheet.h"
#include "ui/CWinApp.h"
#include "ui/internal/WndImpl.h"

using namespace ulm::ui;

namespace {

// Id 0 means no string: the result is empty and no resource is looked up.
CString StringOf(UINT nID) {
  CString s;
  if (nID) s.LoadString(nID);
  return s;
}

// Sizes are in dialog units. CreateSheet lays out its button row on the width of 50 set here, so a
// change to one needs the other.
ulm::res::ControlTemplate Button(int id, const char* text, int x, int y, DWORD style) {
  ulm::res::ControlTemplate c;
  c.className = "Button";
  c.id = id;
  c.text = text;
  c.x = x;
  c.y = y;
  c.cx = 50;
  c.cy = 14;
  c.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | style;
  return c;
}

}  // namespace

// ---------------------------------------------------------------- CPropertyPage

CPropertyPage::CPropertyPage() = default;

CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT nIDCaption) {
  Construct(nIDTemplate, nIDCaption);
}

CPropertyPage::CPropertyPage(LPCTSTR lpszTemplateName, UINT nIDCaption) : CDialog(lpszTemplateName) {
  if (nIDCaption) m_strCaption = StringOf(nIDCaption);
}

// The page takes itself out of the sheet, so m_pages keeps no pointer to a dead object. The
// sheet's destructor clears m_pSheet in turn, so either of the two may go first.
CPropertyPage::~CPropertyPage() {
  if (m_pSheet) m_pSheet->RemovePage(this);
}

void CPropertyPage::Construct(UINT nIDTemplate, UINT nIDCaption) {
  m_lpszTemplateName = MAKEINTRESOURCE(nIDTemplate);
  m_nIDHelp = nIDTemplate;
  if (nIDCaption) {
    m_strCaption = StringOf(nIDCaption);
    m_psp.dwFlags |= PSP_USETITLE;
  }
}

// The template is kept by address, so it has to outlive the page's use of it.
void CPropertyPage::ConstructIndirect(const ulm::res::DialogTemplate* pTemplate, LPCTSTR lpszCaption) {
  m_lpDialogTemplate = pTemplate;
  if (lpszCaption) {
    m_strCaption = lpszCaption;
    m_psp.dwFlags |= PSP_USETITLE;
  }
}

// A non-empty caption wins over the template's own; PSP_USETITLE is not consulted. With neither a
// caption nor a template the title is empty.
CString CPropertyPage::GetTitle() const {
  if (!m_strCaption.IsEmpty()) return m_strCaption;
  const ulm::res::DialogTemplate* t = FindTemplate();
  return t ? CString(t->caption.c_str()) : CString();
}

BOOL CPropertyPage::OnSetActive() {
  // The first activation has its data from OnInitDialog; later ones show the members again.
  if (m_bFirstSetActive)
    m_bFirstSetActive = FALSE;
  else
    UpdateData(FALSE);
  return TRUE;
}

// FALSE, when the dialog data fail validation, keeps the user on this page and also stops
// ApplyAll.
BOOL CPropertyPage::OnKillActive() {
  return UpdateData(TRUE);
}

// An override that returns FALSE stops ApplyAll at this page, and the sheet stays open.
BOOL CPropertyPage::OnApply() {
  OnOK();
  return TRUE;
}

void CPropertyPage::OnReset() {
  OnCancel();
}
BOOL CPropertyPage::OnQueryCancel() {
  return TRUE;
}

void CPropertyPage::OnOK() {
  // In a sheet the page's data were taken when it was left; alone it is an ordinary dialog.
  if (!m_pSheet) CDialog::OnOK();
}

void CPropertyPage::OnCancel() {
  if (!m_pSheet) CDialog::OnCancel();
}

void CPropertyPage::SetModified(BOOL bChanged) {
  m_bModified = bChanged;
  if (m_pSheet) m_pSheet->PageModified(this, bChanged);
}

// Works on the live buttons, so it does nothing before the sheet's window exists.
void CPropertyPage::CancelToClose() {
  if (!m_pSheet || !m_pSheet->m_hWnd) return;
  m_pSheet->SetDlgItemText(IDOK, "Закрыть");
  if (CWnd* c = m_pSheet->GetDlgItem(IDCANCEL)) c->EnableWindow(FALSE);
}

// The link to the sheet is cut for the length of the call, because OnOK and OnCancel pass on to
// CDialog, which closes the dialog, only while m_pSheet is null. The page stays in the sheet's
// list meanwhile.
INT_PTR CPropertyPage::DoModal() {
  CPropertySheet* sheet = m_pSheet;
  m_pSheet = nullptr;
  INT_PTR r = CDialog::DoModal();
  m_pSheet = sheet;
  return r;
}

// ---------------------------------------------------------------- CPropertySheet

CPropertySheet::CPropertySheet() {
  m_psh.dwSize = sizeof(m_psh);
}

CPropertySheet::CPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage) {
  m_psh.dwSize = sizeof(m_psh);
  Construct(nIDCaption, pParentWnd, iSelectPage);
}

CPropertySheet::CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage) {
  m_psh.dwSize = sizeof(m_psh);
  Construct(pszCaption, pParentWnd, iSelectPage);
}

// Pages are not owned: they lose their back pointer but are not deleted.
CPropertySheet::~CPropertySheet() {
  if (m_hWnd) DestroyWindow();
  for (CPropertyPage* p : m_pages) p->m_pSheet = nullptr;
}

void CPropertySheet::Construct(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage) {
  Construct((LPCTSTR)StringOf(nIDCaption), pParentWnd, iSelectPage);
}

void CPropertySheet::Construct(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage) {
  m_strCaption = pszCaption ? pszCaption : "";
  // This points into m_strCaption's own buffer, so it must be set again after each change of the
  // string, as SetTitle also does.
  m_psh.pszCaption = m_strCaption;
  m_pParentWnd = pParentWnd;
  m_psh.nStartPage = iSelectPage;
}

// On a live sheet this adds just the tab; the page's window is made when ActivatePage first shows
// it. Tabs and m_pages must keep the same order, since one index serves both.
void CPropertySheet::AddPage(CPropertyPage* pPage) {
  if (!pPage) return;
  pPage->m_pSheet = this;
  m_pages.push_back(pPage);
  if (m_hWnd) {
    if (CTabCtrl* tab = GetTabControl()) tab->InsertItem(tab->GetItemCount(), pPage->GetTitle());
  }
}

// A page that is not in the sheet gives index -1, which the other overload ignores.
void CPropertySheet::RemovePage(CPropertyPage* pPage) {
  RemovePage(GetPageIndex(pPage));
}

void CPropertySheet::RemovePage(int nPage) {
  if (nPage < 0 || nPage >= (int)m_pages.size()) return;
  CPropertyPage* p = m_pages[nPage];
  if (p->m_hWnd) p->DestroyWindow();
  p->m_pSheet = nullptr;
  m_pages.erase(m_pages.begin() + nPage);
  if (m_hWnd) {
    if (CTabCtrl* tab = GetTabControl()) tab->DeleteItem(nPage);
    if (m_nActive == nPage) {
      // The next page slides into the same index, so without this reset ActivatePage would take it
      // for the current one and return early. With three pages, removing active page 1 shows the
      // new page 1; removing active page 2 gives min(2, 1) = 1.
      m_nActive = -1;
      if (!m_pages.empty()) ActivatePage(ulm_min(nPage, (int)m_pages.size() - 1), false);
    } else if (m_nActive > nPage) {
      // A page before the active one is gone, so the same active page now sits one index lower.
      --m_nActive;
    }
  }
}

CPropertyPage* CPropertySheet::GetPage(int nPage) const {
  return (nPage >= 0 && nPage < (int)m_pages.size()) ? m_pages[nPage] : nullptr;
}

int CPropertySheet::GetPageIndex(CPropertyPage* pPage) const {
  for (size_t i = 0; i < m_pages.size(); ++i)
    if (m_pages[i] == pPage) return (int)i;
  return -1;
}

// Before the window exists, the active page is the one the sheet would start with.
CPropertyPage* CPropertySheet::GetActivePage() const {
  return GetPage(m_hWnd ? m_nActive : (int)m_psh.nStartPage);
}

CTabCtrl* CPropertySheet::GetTabControl() const {
  return static_cast<CTabCtrl*>(GetDlgItem(AFX_IDC_TAB_CONTROL));
}

void CPropertySheet::SetTitle(LPCTSTR lpszText, UINT) {
  m_strCaption = lpszText ? lpszText : "";
  m_psh.pszCaption = m_strCaption;
  if (m_hWnd) SetWindowText(m_strCaption);
}

// Without a window the index is just stored, unchecked; CreateSheet turns one out of range into 0.
BOOL CPropertySheet::SetActivePage(int nPage) {
  if (!m_hWnd) {
    m_psh.nStartPage = (UINT)nPage;
    return TRUE;
  }
  return ActivatePage(nPage, false);
}

BOOL CPropertySheet::SetActivePage(CPropertyPage* pPage) {
  return SetActivePage(GetPageIndex(pPage));
}

// Page windows are created here on first showing. m_nActive changes only after the new page has
// accepted, so on FALSE the old page is still current. bAsk is false where the old page has
// already been asked, as on a tab click, or is not to be asked.
BOOL CPropertySheet::ActivatePage(int nPage, bool bAsk) {
  if (nPage < 0 || nPage >= (int)m_pages.size()) return FALSE;
  CPropertyPage* old = GetPage(m_nActive);
  if (nPage == m_nActive) return TRUE;
  if (bAsk && old && old->m_hWnd && !old->OnKillActive()) return FALSE;
  CPropertyPage* page = m_pages[nPage];
  if (!page->m_hWnd) {
    const ulm::res::DialogTemplate* t = page->FindTemplate();
    if (!t) return FALSE;
    // A copy is altered, so the page's own template keeps its style for use as a separate dialog.
    ulm::res::DialogTemplate childT = *t;
    // The page becomes a borderless child of the sheet. WS_VISIBLE is removed so that it stays
    // hidden until OnSetActive has agreed.
    childT.style =
        (t->style & ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_MODALFRAME | WS_THICKFRAME)) |
        WS_CHILD | DS_CONTROL;
    childT.x = childT.y = 0;
    if (!page->CreateDlgIndirect(&childT, this, false)) return FALSE;
    page->MoveWindow(m_pageRect.left, m_pageRect.top, ulm_max((int)m_pageRect.Width(), 1),
                     ulm_max((int)m_pageRect.Height(), 1), FALSE);
  }
  // Asked before the old page is hidden, so a refusal leaves the old page on screen.
  if (!page->OnSetActive()) return FALSE;
  if (old && old->m_hWnd && old != page) old->ShowWindow(SW_HIDE);
  m_nActive = nPage;
  page->ShowWindow(SW_SHOWNA);
  if (CTabCtrl* tab = GetTabControl(); tab && tab->GetCurSel() != nPage) tab->SetCurSel(nPage);
  return TRUE;
}

// The state is worked out anew from all pages, not from the arguments: if two pages are modified
// and one is cleared, Apply stays enabled.
void CPropertySheet::PageModified(CPropertyPage*, BOOL) {
  if (!m_hWnd) return;
  BOOL any = FALSE;
  for (CPropertyPage* p : m_pages) any |= p->m_bModified;
  if (CWnd* apply = GetDlgItem(ID_APPLY_NOW)) apply->EnableWindow(any);
}

// The active page has not been left yet, so its data are taken first. Pages are then applied in
// order; if the third refuses, it is shown, and the first two stay applied.
BOOL CPropertySheet::ApplyAll() {
  CPropertyPage* active = GetPage(m_nActive);
  if (active && active->m_hWnd && !active->OnKillActive()) return FALSE;
  for (CPropertyPage* p : m_pages) {
    if (!p->m_hWnd) continue;  // a page never shown keeps its settings as they were
    if (!p->OnApply()) {
      SetActivePage(p);
      return FALSE;
    }
    p->m_bModified = FALSE;
  }
  PageModified(nullptr, FALSE);
  return TRUE;
}

void CPropertySheet::EndDialog(int nEndID) {
  // DoModal sets WF_CONTINUEMODAL before the sheet is built, so a call from OnInitDialog already
  // takes this branch. A modeless sheet is hidden, not destroyed.
  if (m_nFlags & (WF_MODALLOOP | WF_CONTINUEMODAL))
    EndModalLoop(nEndID);
  else if (m_hWnd) {
    m_nModalResult = nEndID;
    ShowWindow(SW_HIDE);
  }
}

// Goes through WM_COMMAND, so a derived sheet's handlers see it like a real click. TRUE means the
// button is known, not that the pages agreed.
BOOL CPropertySheet::PressButton(int nButton) {
  switch (nButton) {
    case PSBTN_OK:
      SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      return TRUE;
    case PSBTN_CANCEL:
      SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
      return TRUE;
    case PSBTN_APPLYNOW:
      SendMessage(WM_COMMAND, MAKEWPARAM(ID_APPLY_NOW, BN_CLICKED), 0);
      return TRUE;
  }
  return FALSE;
}

BOOL CPropertySheet::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The sheet's own buttons; a derived sheet's table still sees them first.
  if (CWnd::OnCommand(wParam, lParam)) return TRUE;
  if (HIWORD(wParam) != BN_CLICKED) return FALSE;
  switch (LOWORD(wParam)) {
    case IDOK:
      if (ApplyAll()) EndDialog(IDOK);
      return TRUE;
    case IDCANCEL: {
      // All pages are asked before any is reset, so one refusal leaves every page untouched.
      for (CPropertyPage* p : m_pages)
        if (p->m_hWnd && !p->OnQueryCancel()) return TRUE;
      for (CPropertyPage* p : m_pages)
        if (p->m_hWnd) p->OnReset();
      EndDialog(IDCANCEL);
      return TRUE;
    }
    case ID_APPLY_NOW:
      ApplyAll();
      return TRUE;
    case IDHELP:
      if (CPropertyPage* p = GetActivePage()) p->SendMessage(WM_COMMAND, MAKEWPARAM(ID_HELP, 0), 0);
      return TRUE;
  }
  return FALSE;
}

BOOL CPropertySheet::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  NMHDR* nm = reinterpret_cast<NMHDR*>(lParam);
  if (nm->idFrom == AFX_IDC_TAB_CONTROL) {
    // Sent before the tab changes: a TRUE result holds the selection where it is.
    if (nm->code == TCN_SELCHANGING) {
      // The page being left may refuse.
      CPropertyPage* old = GetPage(m_nActive);
      if (old && old->m_hWnd && !old->OnKillActive()) {
        *pResult = TRUE;
        return TRUE;
      }
      *pResult = FALSE;
    } else if (nm->code == TCN_SELCHANGE) {
      int sel = GetTabControl()->GetCurSel();
      // The control has already moved by now; on failure it is put back to the page still shown.
      if (!ActivatePage(sel, false)) GetTabControl()->SetCurSel(m_nActive);
    }
  }
  LRESULT derived = 0;
  BOOL handled = CWnd::OnNotify(wParam, lParam, &derived);
  // The answer to TCN_SELCHANGING was set above, and a derived handler's result must not replace
  // it.
  if (handled && nm->code != TCN_SELCHANGING) *pResult = derived;
  return TRUE;
}

BOOL CPropertySheet::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) {
    // Ctrl+Tab moves between pages.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_TAB && GetKeyState(VK_CONTROL) < 0) {
      int n = GetPageCount();
      if (n > 1) {
        // Adding n - 1 steps back without going negative: with three pages, Shift on page 0 gives
        // (0 + 2) % 3 = 2, and forward from page 2 gives 3 % 3 = 0.
        int next = (m_nActive + (GetKeyState(VK_SHIFT) < 0 ? n - 1 : 1)) % n;
        // The keyboard route brings no TCN_SELCHANGING, so the old page is asked here.
        if (ActivatePage(next, true)) GetTabControl()->SetCurSel(next);
      }
      // The key is used up even if there is one page or the page refused to be left.
      return TRUE;
    }
    return DialogKey(m_hWnd, pMsg);
  }
  return FALSE;
}

BOOL CPropertySheet::OnInitDialog() {
  return TRUE;
}

// Fails before any window is made if there are no pages or one of them has no template.
BOOL CPropertySheet::CreateSheet(CWnd* pParentWnd, bool bModal) {
  if (m_pages.empty()) return FALSE;
  // The sheet's size: the largest page, the tab row and the button row, in the pages' units.
  auto t = std::make_shared<ulm::res::DialogTemplate>();
  int maxCx = 0, maxCy = 0;
  const ulm::res::DialogTemplate* first = nullptr;
  for (CPropertyPage* p : m_pages) {
    const ulm::res::DialogTemplate* pt = p->FindTemplate();
    if (!pt) return FALSE;
    // Dialog units depend on the font, so the sheet borrows the first page's font to measure in
    // the same units.
    if (!first) first = pt;
    maxCx = ulm_max(maxCx, pt->cx);
    maxCy = ulm_max(maxCy, pt->cy);
  }
  t->hasFont = first->hasFont;
  t->fontFace = first->fontFace;
  t->fontSize = first->fontSize;
  t->fontWeight = first->fontWeight;
  t->fontItalic = first->fontItalic;
  t->style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
  t->caption = m_strCaption.str();
  const int margin = 4, tabH = 14, gap = 6, btnH = 14;
  // For a largest page of 200 by 100 this gives 212 by 148 units.
  t->cx = maxCx + 2 * margin + 4;
  t->cy = margin + tabH + maxCy + 4 + gap + btnH + margin + 2;
  ulm::res::ControlTemplate tab;
  tab.className = "SysTabControl32";
  tab.id = AFX_IDC_TAB_CONTROL;
  tab.x = margin;
  tab.y = margin;
  tab.cx = maxCx + 4;
  tab.cy = tabH;
  tab.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP;
  t->controls.push_back(tab);
  // The frame the pages sit in, under the tab row.
  ulm::res::ControlTemplate pane;
  pane.className = "Static";
  pane.id = -1;
  pane.x = margin;
  pane.y = margin + tabH - 1;
  pane.cx = maxCx + 4;
  pane.cy = maxCy + 5;
  pane.style = WS_CHILD | WS_VISIBLE | SS_ETCHEDFRAME;
  t->controls.push_back(pane);
  std::vector<std::pair<int, const char*>> buttons = {{IDOK, "ОК"}, {IDCANCEL, "Отмена"}};
  if (!(m_psh.dwFlags & PSH_NOAPPLYNOW)) buttons.push_back({ID_APPLY_NOW, "Применить"});
  if (m_psh.dwFlags & PSH_HASHELP) buttons.push_back({IDHELP, "Справка"});
  // Right-aligns the row of 50-unit buttons with gaps of 4. In a sheet 212 wide, three buttons
  // start at 50, 104 and 158, and the last ends at 208, one margin from the edge.
  int x = t->cx - margin - (int)buttons.size() * 50 - ((int)buttons.size() - 1) * 4;
  int y = t->cy - margin - btnH;
  for (auto& [id, text] : buttons) {
    t->controls.push_back(Button(id, text, x, y, id == IDOK ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON));
    // Disabled until a page reports a change through SetModified.
    if (id == ID_APPLY_NOW) t->controls.back().style |= WS_DISABLED;
    x += 54;
  }
  m_template = t;
  // Pixels per dialog unit, used as x * bx / 4 and y * by / 8. At 6 and 13, a 200 by 100 page gets
  // the rectangle 9, 32, 309, 195.
  int bx = 6, by = 13;
  HWND h = BuildDialogWindow(this, t.get(), pParentWnd, bx, by, nullptr);
  if (!h) return FALSE;
  // The pages fill the area under the tab row.
  m_pageRect = CRect((margin + 2) * bx / 4, (margin + tabH + 2) * by / 8, (margin + 2 + maxCx) * bx / 4,
                     (margin + tabH + 2 + maxCy) * by / 8);
  if (QWidget* tw = Widget(::GetDlgItem(h, AFX_IDC_TAB_CONTROL))) {
    // The tab row may need more height than its template gives; the page area's top then moves
    // down so that pages do not cover it.
    tw->resize(tw->width(), ulm_max(tw->sizeHint().height(), tabH * by / 8));
    m_pageRect.top = ulm_max((int)m_pageRect.top, tw->y() + tw->height() + 2);
  }
  CTabCtrl* tabCtrl = GetTabControl();
  for (CPropertyPage* p : m_pages) tabCtrl->InsertItem(tabCtrl->GetItemCount(), p->GetTitle());
  int start = (int)m_psh.nStartPage;
  if (start < 0 || start >= (int)m_pages.size()) start = 0;
  // Cleared so that the start page goes through full activation, also when the same sheet object
  // is opened again.
  m_nActive = -1;
  // If the start page cannot be shown, the first page is tried.
  if (!ActivatePage(start, false)) ActivatePage(0, false);
  // Called after the start page is activated, so an override can reach that page's controls.
  OnInitDialog();
  // An override of OnInitDialog may have destroyed the window.
  if (!IsWindow(h)) return FALSE;
  if (CPropertyPage* p = GetActivePage())
    if (CWnd* f = p->GetNextDlgTabItem(nullptr)) f->SetFocus();
  return TRUE;
}

INT_PTR CPropertySheet::DoModal() {
  CWnd* owner = CWnd::GetSafeOwner(m_pParentWnd);
  HWND hOwner = ulm_SafeHwnd(owner);
  BOOL enableOwner = FALSE;
  // An owner that was already disabled is left alone here and is not enabled at the end either.
  if (hOwner && ::IsWindowEnabled(hOwner)) {
    ::EnableWindow(hOwner, FALSE);
    enableOwner = TRUE;
  }
  // This is what the caller gets if the sheet cannot be built.
  m_nModalResult = -1;
  m_nFlags |= WF_CONTINUEMODAL;
  if (CreateSheet(owner, true)) {
    if (m_nFlags & WF_CONTINUEMODAL) RunModalLoop(MLF_SHOWONIDLE);
    if (m_hWnd) ShowWindow(SW_HIDE);
  }
  m_nFlags &= ~WF_CONTINUEMODAL;
  // The owner is enabled before the sheet is destroyed, so that Windows can hand activation back
  // to it and not to another program's window.
  if (enableOwner) ::EnableWindow(hOwner, TRUE);
  if (m_hWnd) DestroyWindow();
  return m_nModalResult;
}

// The two style arguments are ignored. A null parent keeps the one given at construction.
BOOL CPropertySheet::Create(CWnd* pParentWnd, DWORD, DWORD) {
  m_bModeless = TRUE;
  if (pParentWnd) m_pParentWnd = pParentWnd;
  if (!CreateSheet(m_pParentWnd, false)) return FALSE;
  // The sheet's template has no WS_VISIBLE, so the window must be shown explicitly.
  ShowWindow(SW_SHOWNORMAL);
  return TRUE;
}
