// The list of remembered view positions of a map view and the number input of a zoom.
#include "krenolt/ViewDialogs.h"

#include <algorithm>
#include <cmath>

#include "krenolt/KrenoltApp.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/ViewTasks.h"
#include "semvolt/CurBases.h"
#include "ui/Controls.h"
#include "../res/shell.h"
#include "../res/view.h"

// ---- remembered view positions

BEGIN_MESSAGE_MAP(CUndoList, CDialog)
ON_LBN_SELCHANGE(IDC_HISTORY_LIST, OnSelChange)
ON_LBN_DBLCLK(IDC_HISTORY_LIST, OnGo)
ON_BN_CLICKED(IDC_HISTORY_GO, OnGo)
ON_BN_CLICKED(IDC_HISTORY_DELETE, OnDelete)
END_MESSAGE_MAP()

CUndoList::CUndoList(CWnd* view, CList<MASCPOS, const MASCPOS&>& list, POSITION current)
    : CDialog(IDD_VIEW_HISTORY, view), m_pView(view), m_list(list), m_pos(current) {}

// Each row carries the POSITION of its history entry as item data, so a row leads back to its
// entry whatever order the box shows.
BOOL CUndoList::OnInitDialog() {
  CDialog::OnInitDialog();
  auto* box = static_cast<CListBox*>(GetDlgItem(IDC_HISTORY_LIST));
  int stops[] = {50, 80, 110, 140};
  box->SetTabStops(4, stops);
  CString format;
  format.LoadString(IDS_HISTORY_LINE);
  for (POSITION pos = m_list.GetHeadPosition(); pos;) {
    POSITION at = pos;
    const MASCPOS& e = m_list.GetNext(pos);
    CString line;
    line.Format(format, FormatScaleText(e.zoom).GetString(), e.x, e.y);
    const int i = box->AddString(line);
    box->SetItemData(i, reinterpret_cast<DWORD_PTR>(at));
    if (at == m_pos) box->SetCurSel(i);
  }
  return TRUE;
}

POSITION CUndoList::SelectedPosition() const {
  auto* box = static_cast<CListBox*>(GetDlgItem(IDC_HISTORY_LIST));
  const int i = box->GetCurSel();
  return i < 0 ? nullptr : reinterpret_cast<POSITION>(box->GetItemData(i));
}

// With the at-once box ticked the view follows the selection while the list is still open. The
// message is sent, not posted, so the view has handled the position before a later delete can
// remove it.
void CUndoList::OnSelChange() {
  POSITION pos = SelectedPosition();
  if (!pos) return;
  m_pos = pos;
  if (IsDlgButtonChecked(IDC_HISTORY_AT_ONCE) && m_pView)
    m_pView->SendMessage(WM_VIEW_GO_HISTORY, reinterpret_cast<WPARAM>(pos), 0);
}

// The mark makes OnHistoryList apply the chosen position. A plain OK sets no mark, so without a
// deletion it leaves the view where it is.
void CUndoList::OnGo() {
  m_bModified = 1;
  OnOK();
}

// The last remaining entry cannot be deleted, so the history keeps at least one position and one
// of the two neighbours below exists.
void CUndoList::OnDelete() {
  auto* box = static_cast<CListBox*>(GetDlgItem(IDC_HISTORY_LIST));
  const int i = box->GetCurSel();
  if (m_list.GetCount() < 2 || i < 0) return;
  POSITION gone = reinterpret_cast<POSITION>(box->GetItemData(i));
  box->DeleteString(i);
  // DeleteString moves the later rows up, so the same index now names the following row. Of rows 0
  // to 2, deleting 1 selects 1 again, while deleting 2 leaves a count of 2 and selects 1.
  box->SetCurSel(i >= box->GetCount() ? i - 1 : i);
  // The current position moves to a neighbour of the one deleted: the one before, or the one
  // after when the first goes.
  POSITION next = gone, prev = gone;
  m_list.GetPrev(prev);
  m_list.GetNext(next);
  m_pos = prev ? prev : next;
  m_list.RemoveAt(gone);
  m_bModified = 1;
}

void CUndoList::OnOK() {
  if (POSITION pos = SelectedPosition()) m_pos = pos;
  CDialog::OnOK();
}

// The view's command: the list over the view's history; a position chosen is shown.
void CKrenoltView::OnHistoryList() {
  // The dialog works on the view's own list, not on a copy, so deletions stand even after Cancel.
  // The current position is therefore checked whatever DoModal returned.
  CUndoList dlg(this, m_listViewHistory, m_posViewHistory);
  const INT_PTR result = dlg.DoModal();
  // A deleted line may have been the view's current position: that one is gone from the list.
  bool kept = false;
  for (POSITION pos = m_listViewHistory.GetHeadPosition(); pos && !kept; m_listViewHistory.GetNext(pos))
    kept = pos == m_posViewHistory;
  if (!kept) m_posViewHistory = dlg.m_pos;
  if (result == IDOK && dlg.m_bModified) {
    m_posViewHistory = dlg.m_pos;
    ApplyViewHistory();
    Invalidate(TRUE);
  }
}

// ---- number input of a zoom

BEGIN_MESSAGE_MAP(CPLUS, CDialog)
ON_EN_CHANGE(IDC_PLUS_VALUE, OnChange)
END_MESSAGE_MAP()

CPLUS::CPLUS(CKrenoltView* view, BYTE kind, int value)
    : CDialog(IDD_ZOOM_INPUT, view), m_pView(view), m_bKind(kind), m_nValue(value) {
  // Creating the window here makes the box modeless. OnInitDialog runs inside this call, so the
  // kind and value it reads must already be set by the initialiser list.
  Create(IDD_ZOOM_INPUT, view);
}

CPLUS::~CPLUS() {
  if (GetSafeHwnd()) DestroyWindow();
}

BOOL CPLUS::OnInitDialog() {
  CDialog::OnInitDialog();
  CString title;
  title.LoadString(m_bKind ? IDS_ZOOM_INPUT_IN : IDS_ZOOM_INPUT_OUT);
  SetWindowText(title);
  m_edit.SubclassDlgItem(IDC_PLUS_VALUE, this);
  m_edit.SetFormat("5.2");
  m_edit.SetValue(m_nValue);
  return TRUE;
}

double CPLUS::GetInputValue() { return m_edit.GetSafeHwnd() ? m_edit.GetValue() : m_nValue; }

// A change notice can arrive before OnInitDialog has attached m_edit. It is ignored then, so the
// starting value survives.
void CPLUS::OnChange() {
  if (m_edit.GetSafeHwnd()) m_nValue = int(std::lround(m_edit.GetValue()));
}

void CPLUS::FinishAtCursor(bool apply) {
  if (!m_pView) return;
  CPoint p;
  ::GetCursorPos(&p);
  m_pView->ScreenToClient(&p);
  m_pView->FinishZoomRect(apply, 0, p);
}

// The base OnOK is not called, because its EndDialog would only hide a modeless window. The typed
// number goes into m_nValue before the view is told to finish.
void CPLUS::OnOK() {
  OnChange();
  FinishAtCursor(true);
}

void CPLUS::OnCancel() { FinishAtCursor(false); }

// ---- layers and levels

namespace {
// The four 16 x 16 pictures of the tree: an open eye or a dash, full colour for levels the window
// has read, grey for those it has not.
void AddLayerImages(CImageList& images) {
  // The picture number holds two flags: 0 and 1 are visible, 2 and 3 hidden, even numbers are read
  // levels and odd ones unread. SetItem decodes the numbers the same way, so this order must stay.
  for (int i = 0; i < 4; ++i) {
    const bool visible = i < 2, available = (i & 1) == 0;
    const DWORD ink = available ? (visible ? 0xFF1060C0u : 0xFF606060u) : 0xFFB0B0B0u;
    DWORD px[16 * 16];
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        bool on;
        if (visible) {
          // The eye is an elliptical ring with a round pupil. Pixel (7,7) has a squared distance
          // of 0.5 from the centre and falls in the pupil; pixel (0,0) has r of about 4.7 and
          // stays clear.
          const double dx = (x - 7.5) / 7.0, dy = (y - 7.5) / 4.0;
          const double r = dx * dx + dy * dy;
          on = (r <= 1.0 && r >= 0.55) || (x - 7.5) * (x - 7.5) + (y - 7.5) * (y - 7.5) <= 5.0;
        } else {
          on = y >= 7 && y <= 8 && x >= 2 && x <= 13;
        }
        px[y * 16 + x] = on ? ink : 0x00000000u;
      }
    images.AddPixels(px, 16, 16);
  }
}
}  // namespace

// The page edits m_work, one byte per level, and the document's flags change only when
// ApplyToDocument or RestoreInitial writes them. m_init keeps the state found at opening, which
// Cancel and unticking the at-once box put back.
BEGIN_MESSAGE_MAP(CLeyDlg, CPPHelp)
ON_BN_CLICKED(IDC_LAYERS_SHOW, OnShow)
ON_BN_CLICKED(IDC_LAYERS_HIDE, OnHide)
ON_BN_CLICKED(IDC_LAYERS_AT_ONCE, OnAtOnce)
ON_NOTIFY(NM_DBLCLK, IDC_LAYERS_TREE, OnDblClk)
END_MESSAGE_MAP()

CLeyDlg::CLeyDlg(UINT helpId, CKrenoltView* view) : CPPHelp(IDD_LAYERS), m_pView(view) {
  (void)helpId;
  CKrenoltDoc* doc = view ? view->GetDocument() : nullptr;
  if (!doc) return;
  m_pLevelOn = doc->m_LevelOn;
  m_pLevelLoaded = doc->m_LevelLoaded;
  // The application's level range (read at start-up); without one, the registry's.
  int from = 0, to = -1;
  if (CKrenoltApp* app = GetKrenoltApp()) {
    from = app->m_LevelFrom;
    to = app->m_LevelTo;
  }
  // When no range can be had, the upper end of -1 makes the loops over the levels empty and
  // IsWorkingVisible false.
  if (to <= 0 && UstLevel(GetCurDB(CBS_MAIN), from, to) < 0) to = -1;
  m_nMin = std::max(0, from);
  // Level numbers stay below 1000 because tree items with data of 1000 or more stand for layers.
  m_nMax = std::min(999, to);
  for (int l = m_nMin; l <= m_nMax; ++l) {
    // Only a flag of exactly 1 counts as on. Index 0 belongs to m_nMin: in a range of 5 to 9,
    // level 7 sits at index 2.
    m_work.push_back(BYTE(m_pLevelOn[l] == 1));
    m_avail.push_back(BYTE(m_pLevelLoaded[l] == 1));
  }
  m_init = m_work;
}

bool CLeyDlg::IsWorkingVisible(int level) const {
  return level >= m_nMin && level <= m_nMax && m_work[level - m_nMin] != 0;
}

BOOL CLeyDlg::OnInitDialog() {
  CPPHelp::OnInitDialog();
  m_tree.SubclassDlgItem(IDC_LAYERS_TREE, this);
  m_images.Create(16, 16, ILC_COLOR32 | ILC_MASK, 4, 0);
  AddLayerImages(m_images);
  m_tree.SetImageList(&m_images, TVSIL_NORMAL);
  int own = -1, town = -1;
  GetTypsys(own, town, GetCurBaseNum());
  for (POSITION lp = GetLayHeadPosition(); lp;) {
    CNameLay* lay = GetNextLay(lp);
    const bool bold = lay->TYPSYS == own;
    bool anyVisible = false;
    for (POSITION vp = GetLevHeadPosition(); vp;) {
      CNameLev* lev = GetNextLev(vp);
      if (lev->CODLAY == lay->CODLAY && IsWorkingVisible(lev->DLEVEL)) anyVisible = true;
    }
    const int layImage = anyVisible ? ImageOf(true, true) : ImageOf(false, false);
    HTREEITEM item = m_tree.InsertItem(lay->NAMELAY, layImage, layImage);
    // The OR lifts a non-negative layer code out of the level range: 3 becomes 1003, but 8 becomes
    // 1000. The value only marks the row as a layer; the code cannot be read back from it.
    m_tree.SetItemData(item, DWORD_PTR(lay->CODLAY | 1000));
    if (bold) m_tree.SetItemState(item, TVIS_BOLD, TVIS_BOLD);
    for (POSITION vp = GetLevHeadPosition(); vp;) {
      CNameLev* lev = GetNextLev(vp);
      if (lev->CODLAY != lay->CODLAY || lev->DLEVEL < m_nMin || lev->DLEVEL > m_nMax) continue;
      const int image = ImageOf(IsWorkingVisible(lev->DLEVEL), m_avail[lev->DLEVEL - m_nMin] != 0);
      HTREEITEM sub = m_tree.InsertItem(lev->NAMELEV, image, image, item);
      m_tree.SetItemData(sub, DWORD_PTR(lev->DLEVEL));
      if (bold) m_tree.SetItemState(sub, TVIS_BOLD, TVIS_BOLD);
    }
    m_tree.Expand(item, TVE_EXPAND);
  }
  return TRUE;
}

// A negative how turns the row over, 0 hides it and other values show it. The read state is
// carried along: a hidden unread level with picture 3 turns over to picture 1.
void CLeyDlg::SetItem(HTREEITEM item, int how) {
  if (!item) return;
  int image = 0, selected = 0;
  m_tree.GetItemImage(item, image, selected);
  const bool visible = how < 0 ? image >= 2 : how != 0;
  const int next = ImageOf(visible, (image & 1) == 0);
  m_tree.SetItemImage(item, next, next);
  const int data = int(m_tree.GetItemData(item));
  if (data >= 1000) {
    // The layer hands down its resulting state rather than how, so levels that were mixed before
    // all end up alike.
    for (HTREEITEM sub = m_tree.GetChildItem(item); sub; sub = m_tree.GetNextSiblingItem(sub))
      SetItem(sub, visible ? 1 : 0);
    return;
  }
  if (data >= m_nMin && data <= m_nMax) m_work[data - m_nMin] = BYTE(visible);
}

// Unless all is set, levels the window has not read are skipped and keep the document's flag. The
// result tells whether a flag really changed, so Redraw repaints only when needed.
bool CLeyDlg::ApplyToDocument(bool all) {
  if (!m_pLevelOn) return false;
  bool changed = false;
  for (int l = m_nMin; l <= m_nMax; ++l) {
    if (!all && !m_avail[l - m_nMin]) continue;
    const int v = m_work[l - m_nMin];
    if (m_pLevelOn[l] != v) {
      m_pLevelOn[l] = v;
      changed = true;
    }
  }
  return changed;
}

bool CLeyDlg::RestoreInitial() {
  if (!m_pLevelOn) return false;
  bool changed = false;
  for (int l = m_nMin; l <= m_nMax; ++l)
    if (m_pLevelOn[l] != m_init[l - m_nMin]) {
      m_pLevelOn[l] = m_init[l - m_nMin];
      changed = true;
    }
  return changed;
}

bool CLeyDlg::Redraw(bool changed) {
  if (changed && m_pView && m_pView->GetSafeHwnd()) {
    m_pView->Invalidate(TRUE);
    m_pView->UpdateWindow();
  }
  return changed;
}

void CLeyDlg::OnShow() {
  SetItem(m_tree.GetSelectedItem(), 1);
  if (IsDlgButtonChecked(IDC_LAYERS_AT_ONCE)) Redraw(ApplyToDocument(false));
}

void CLeyDlg::OnHide() {
  SetItem(m_tree.GetSelectedItem(), 0);
  if (IsDlgButtonChecked(IDC_LAYERS_AT_ONCE)) Redraw(ApplyToDocument(false));
}

// The notice carries no point, so the cursor's is used, and a click beside the rows falls back to
// the selected one. Layer rows are left unchanged.
void CLeyDlg::OnDblClk(NMHDR*, LRESULT* pResult) {
  *pResult = 0;
  CPoint p;
  ::GetCursorPos(&p);
  m_tree.ScreenToClient(&p);
  HTREEITEM item = m_tree.HitTest(p);
  if (!item) item = m_tree.GetSelectedItem();
  if (!item || m_tree.GetItemData(item) >= 1000) return;
  SetItem(item, -1);
  if (IsDlgButtonChecked(IDC_LAYERS_AT_ONCE)) Redraw(ApplyToDocument(false));
}

// Unticking puts the document back but leaves m_work as edited, so ticking the box again brings
// the edits back.
void CLeyDlg::OnAtOnce() {
  Redraw(IsDlgButtonChecked(IDC_LAYERS_AT_ONCE) ? ApplyToDocument(false) : RestoreInitial());
}

void CLeyDlg::OnOK() {
  m_images.DeleteImageList();
  CPPHelp::OnOK();
}

void CLeyDlg::OnCancel() {
  m_images.DeleteImageList();
  Redraw(RestoreInitial());
  CPPHelp::OnCancel();
}

// The view's command: the layers-and-levels page. After OK the document takes its working
// visibility, the buffer's settings keep it, and the objects are read again when a level is now
// shown that the window has not read.
void CKrenoltView::OnLayersLevels() {
  CString caption;
  caption.LoadString(IDS_LAYERS_CAPTION);
  CPropertySheet sheet(caption, this);
  CLeyDlg page(IDD_LAYERS, this);
  sheet.AddPage(&page);
  if (sheet.DoModal() != IDOK) return;
  ApplyLevelsPage(this, page);
}

// ---- the middle-button square

BEGIN_MESSAGE_MAP(CDMiddleButton, CDialog)
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_RBUTTONDOWN()
ON_WM_MBUTTONDOWN()
END_MESSAGE_MAP()

CDMiddleButton::CDMiddleButton(CWnd* view, BYTE* panFlag)
    : CDialog(IDD_MIDDLE_BUTTON, view), m_pView(view), m_pPanFlag(panFlag) {}

// The object must come from new, because it deletes itself: here when the start fails, otherwise
// in PostNcDestroy. After FALSE the caller must not touch it. A press at (200,150) gives a 10 by
// 10 square from (195,145).
BOOL CDMiddleButton::Start(CPoint point) {
  // Without a view or a flag there is nothing to serve (the window would close itself at once).
  if (!m_pView || !m_pPanFlag || !Create(IDD_MIDDLE_BUTTON, m_pView)) {
    delete this;
    return FALSE;
  }
  // The square sits over the press point, in the view's client area.
  MoveWindow(point.x - 5, point.y - 5, 10, 10);
  ShowWindow(SW_SHOW);
  // With the capture, moves and clicks outside the tiny square reach it too.
  SetCapture();
  m_pView->SetFocus();
  return TRUE;
}

BOOL CDMiddleButton::OnInitDialog() {
  CDialog::OnInitDialog();
  if (!m_pView || !m_pPanFlag) {
    DestroyWindow();
    return FALSE;
  }
  return TRUE;
}

void CDMiddleButton::PostNcDestroy() { delete this; }

// Moves are posted rather than sent, so some may still wait in the view's queue when panning ends.
void CDMiddleButton::OnMouseMove(UINT nFlags, CPoint point) {
  if (m_pView && m_pView->GetSafeHwnd()) m_pView->PostMessage(WM_MOUSEMOVE, nFlags, MAKELPARAM(point.x, point.y));
}

void CDMiddleButton::EndPanning() {
  // The view pointer is copied first, because no member may be read once DestroyWindow has deleted
  // the object.
  CWnd* view = m_pView;
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  DestroyWindow();  // deletes this
  if (!view || !view->GetSafeHwnd()) return;
  // Moves already posted for the view would pan on after the end: they are dropped.
  MSG msg;
  // The message range also takes in the left, right and middle button messages, so clicks queued
  // for the view are dropped as well.
  while (::PeekMessage(&msg, view->m_hWnd, WM_MOUSEMOVE, WM_MBUTTONDBLCLK, PM_REMOVE)) {
  }
  view->SendMessage(WM_MBUTTONDOWN, MK_RBUTTON, 0);
}

void CDMiddleButton::OnLButtonDown(UINT, CPoint) { EndPanning(); }
void CDMiddleButton::OnRButtonDown(UINT, CPoint) { EndPanning(); }
void CDMiddleButton::OnMButtonDown(UINT, CPoint) { EndPanning(); }
