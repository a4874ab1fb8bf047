// The map view's zoom commands: zoom in and out at once or by the next click with a rubber frame
// of the new window's size, zoom to a rectangle drawn with the mouse, the view history of zooms
// and centres with its back and forward steps, and the scroll commands and bars.
#include <cmath>

#include "core/MessageBox.h"
#include "krenolt/KrenoltApp.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/MapEnv.h"
#include "krenolt/MapProgress.h"
#include "semvolt/Selection.h"
#include "ui/CDC.h"
#include "ui/CWinApp.h"
#include "ui/Controls.h"
#include "../res/view.h"

namespace {

// At most this many views are remembered.
constexpr int kViewHistoryMax = 1000;

double ZoomFactorOf(const CKrenoltDoc* doc) {
  double k = doc ? doc->KoefPlMI : 1.0;
  return k == 0 ? 1.0 : k;
}

}  // namespace

// ---- zoom commands

void CKrenoltView::ZoomCommand(bool in) {
  CKrenoltDoc* doc = GetDocument();
  if (!doc) return;
  const double k = ZoomFactorOf(doc);
  if (!doc->PrPoint && !doc->PrKoefPlMI) {
    BeginWaitCursor();
    ZoomAtPoint(in ? k : 1 / k, -1, -1, true);
    EndWaitCursor();
    return;
  }
  // Armed for the next click: the first move shows the frame of the window the zoom will give.
  m_zoomRectDir = in ? 1 : 2;
  m_rubberZoomState = 1;
  UpdateZoomRubber(true, 0, 0);
  m_bMouseModePending = 1;
  SetCapture();
}

bool CKrenoltView::UpdateZoomRubber(bool init, int x, int y) {
  CKrenoltDoc* doc = GetDocument();
  const float f = float(ZoomFactorOf(doc));
  const bool changed = f != m_zoomRubberFactor;
  m_zoomRubberFactor = f;
  const int w = int(m_rcVisible.Width() / f), h = int(m_rcVisible.Height() / f);
  if (init) {
    m_rcRubber = CRect(0, 0, w, h);
  } else {
    (void)x;
    (void)y;
    CPoint c = m_rcRubber.CenterPoint();
    m_rcRubber = CRect(c.x - w / 2, c.y - h / 2, c.x + w / 2, c.y + h / 2);
  }
  return changed;
}

void CKrenoltView::EndRubberZoom(int mode) {
  if (mode == 4) m_rubberZoomState = 0;
  EndSelection(m_ptRubberEnd, &m_rcRubber);
  if (!m_hWnd) return;
  CClientDC dc(this);
  ClearSelection(&dc, &m_rcRubber, mode, 0, 0, 0);
}

void CKrenoltView::FinishZoomRect(bool apply, UINT, CPoint point) {
  CKrenoltDoc* doc = GetDocument();
  double factor = 1.0, tx = -1, ty = -1;
  if (!apply) m_zoomRectDir = 0;
  if (apply) {
    m_bMouseModePending = 0;
    factor = ZoomFactorOf(doc);
    if (m_zoomRectDir == 2) factor = factor <= 0 || factor >= 10000 ? 1.0 : 1 / factor;
    if (doc && doc->PrPoint) {
      tx = ClientToWorldX(point.x);
      ty = ClientToWorldY(point.y);
    }
  }
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  if (!apply) {
    // A cancelled zoom leaves no frame armed for the next mouse move, even one not shown yet.
    if (m_rubberZoomState == 2) EndRubberZoom(4);
    m_rubberZoomState = 0;
    return;
  }
  if (m_rubberZoomState == 2) EndRubberZoom(4);
  m_rubberZoomState = 0;
  BeginWaitCursor();
  ZoomAtPoint(factor, tx, ty, true);
  EndWaitCursor();
}

void CKrenoltView::ZoomToClientRect(CRect r) {
  r.NormalizeRect();
  if (r.Width() <= 0) return;
  const double factor = double(m_rcVisible.Width()) / r.Width();
  const double cx = ClientToWorldX(int(0.5 * (r.left + r.right)));
  const double cy = ClientToWorldY(int(0.5 * (r.top + r.bottom)));
  CKrenoltApp* app = GetKrenoltApp();
  CKrenoltDoc* doc = GetDocument();
  if (app && app->m_ZoomNewWindow && app->m_pfnShowMapArea && doc) {
    app->m_pfnShowMapArea(doc->m_nBufNum, m_zoom * factor, cx, cy);
    return;
  }
  ZoomTo(factor, cx, cy, true);
}

// ---- the view history

bool CKrenoltView::PushViewHistory() {
  const double k = MapEnv().wheelFactor > 1 ? MapEnv().wheelFactor : 1.1;
  if (m_zoom <= 0) return true;
  if (m_posViewHistory) {
    const MASCPOS& e = m_listViewHistory.GetAt(m_posViewHistory);
    if (e.zoom > 0 && std::fabs(std::log(m_zoom / e.zoom)) <= std::log(k) && std::fabs(m_centerX - e.x) <= 1.0 &&
        std::fabs(m_centerY - e.y) <= 1.0)
      return true;
  }
  MASCPOS e{m_zoom, m_centerX, m_centerY};
  m_posViewHistory = m_posViewHistory ? m_listViewHistory.InsertAfter(m_posViewHistory, e) : m_listViewHistory.AddTail(e);
  if (m_listViewHistory.GetCount() == kViewHistoryMax) {
    if (m_listViewHistory.GetHeadPosition() == m_posViewHistory) m_posViewHistory = nullptr;
    m_listViewHistory.RemoveHead();
    if (!m_posViewHistory) m_posViewHistory = m_listViewHistory.GetHeadPosition();
  }
  return true;
}

const MASCPOS* CKrenoltView::GetViewHistoryCurrent() const {
  return m_posViewHistory ? &m_listViewHistory.GetAt(m_posViewHistory) : nullptr;
}

void CKrenoltView::ApplyViewHistory() {
  if (!m_posViewHistory || m_scale <= 0) return;
  const MASCPOS e = m_listViewHistory.GetAt(m_posViewHistory);
  ZoomTo(MapEnv().screenFactor * e.zoom / m_scale, e.x, e.y, true);
}

bool CKrenoltView::ViewHistoryBack() {
  if (m_listViewHistory.GetCount() < 2 || !m_posViewHistory || m_posViewHistory == m_listViewHistory.GetHeadPosition())
    return false;
  m_listViewHistory.GetPrev(m_posViewHistory);
  ApplyViewHistory();
  return true;
}

bool CKrenoltView::ViewHistoryForward() {
  if (m_listViewHistory.GetCount() < 2 || !m_posViewHistory || m_posViewHistory == m_listViewHistory.GetTailPosition())
    return false;
  m_listViewHistory.GetNext(m_posViewHistory);
  ApplyViewHistory();
  return true;
}

void CKrenoltView::OnHistoryBack() { ViewHistoryBack(); }
void CKrenoltView::OnHistoryForward() { ViewHistoryForward(); }

void CKrenoltView::OnUpdateHistoryBack(CCmdUI* pCmdUI) {
  pCmdUI->Enable(m_listViewHistory.GetCount() > 1 && m_posViewHistory != m_listViewHistory.GetHeadPosition());
}

void CKrenoltView::OnUpdateHistoryForward(CCmdUI* pCmdUI) {
  pCmdUI->Enable(m_listViewHistory.GetCount() > 1 && m_posViewHistory != m_listViewHistory.GetTailPosition());
}

LRESULT CKrenoltView::OnGoHistory(WPARAM wParam, LPARAM) {
  // The entry is given by its position in the list (as the history list dialog hands it back).
  POSITION want = reinterpret_cast<POSITION>(wParam);
  for (POSITION pos = m_listViewHistory.GetHeadPosition(); pos; m_listViewHistory.GetNext(pos)) {
    if (pos != want) continue;
    m_posViewHistory = pos;
    ApplyViewHistory();
    Invalidate(TRUE);
    UpdateWindow();
    break;
  }
  return 1;
}

// ---- scrolling

void CKrenoltView::ScrollByCommand(int direction, int amount) {
  const bool horz = direction == 1 || direction == 2;
  const bool back = direction == 1 || direction == 3;
  UINT code = 0;
  switch (amount) {
    case 1: code = back ? SB_TOP : SB_BOTTOM; break;
    case 2: code = back ? SB_PAGEUP : SB_PAGEDOWN; break;
    default: code = back ? SB_LINEUP : SB_LINEDOWN; break;
  }
  PostMessage(horz ? WM_HSCROLL : WM_VSCROLL, MAKEWPARAM(code, 0), 0);
}

void CKrenoltView::OnScrollCommand(UINT nID) {
  struct Row {
    UINT id;
    int direction, amount;
  };
  static const Row rows[] = {{ID_VIEW_SCROLL_LEFT_END, 1, 1},   {ID_VIEW_SCROLL_RIGHT_END, 2, 1},
                             {ID_VIEW_SCROLL_UP_END, 3, 1},     {ID_VIEW_SCROLL_DOWN_END, 4, 1},
                             {ID_VIEW_SCROLL_LEFT_PAGE, 1, 2},  {ID_VIEW_SCROLL_RIGHT_PAGE, 2, 2},
                             {ID_VIEW_SCROLL_UP_PAGE, 3, 2},    {ID_VIEW_SCROLL_DOWN_PAGE, 4, 2},
                             {ID_VIEW_SCROLL_LEFT_LINE, 1, 3},  {ID_VIEW_SCROLL_RIGHT_LINE, 2, 3},
                             {ID_VIEW_SCROLL_UP_LINE, 3, 3},    {ID_VIEW_SCROLL_DOWN_LINE, 4, 3}};
  for (const Row& r : rows)
    if (r.id == nID) ScrollByCommand(r.direction, r.amount);
}

bool CKrenoltView::TrackPosition(int bar, UINT& code, int& pos) {
  // The message carries 16 bits of the position: while the thumb moves the bar's own 32-bit
  // tracking position is taken instead, so that pictures wider than 32767 pixels scroll to their
  // end. The final position after the drag is the same tracking position.
  if (code != SB_THUMBTRACK && code != SB_THUMBPOSITION) return true;
  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  si.fMask = SIF_ALL;
  if (!GetScrollInfo(bar, &si, SIF_ALL)) return false;
  pos = si.nTrackPos;
  return true;
}

void CKrenoltView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  int pos = int(short(nPos));
  if (!TrackPosition(SB_HORZ, nSBCode, pos)) return;
  if (nSBCode == SB_THUMBTRACK || nSBCode == SB_THUMBPOSITION) {
    OnScrollBy(CSize(pos - GetScrollPos(SB_HORZ), 0));
    return;
  }
  CScrollView::OnHScroll(nSBCode, nPos, pScrollBar);
}

void CKrenoltView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  int pos = int(short(nPos));
  if (!TrackPosition(SB_VERT, nSBCode, pos)) return;
  if (nSBCode == SB_THUMBTRACK || nSBCode == SB_THUMBPOSITION) {
    OnScrollBy(CSize(0, pos - GetScrollPos(SB_VERT)));
    return;
  }
  CScrollView::OnVScroll(nSBCode, nPos, pScrollBar);
}

// ---- mode commands

void CKrenoltView::OnCenterOnPoint() {
  m_bCenterOnPoint = !m_bCenterOnPoint;
  if (CKrenoltApp* app = GetKrenoltApp()) app->SetStatusLock(0);
  if (m_bCenterOnPoint) {
    ShowStatusTextId(IDS_VIEW_CENTER_HINT);
    m_bMouseModePending = 1;
  } else {
    ClearStatusText();
  }
}

void CKrenoltView::OnUpdateCenterOnPoint(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_bCenterOnPoint != 0); }

void CKrenoltView::OnZoomRect() {
  m_zoomRectState = 1;
  ShowStatusTextId(IDS_VIEW_ZOOM_RECT_HINT);
}

void CKrenoltView::OnUpdateZoomRect(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_zoomRectState != 0); }
void CKrenoltView::OnZoomIn() { ZoomCommand(true); }
void CKrenoltView::OnZoomOut() { ZoomCommand(false); }
void CKrenoltView::OnUpdateZoomIn(CCmdUI* pCmdUI) {
  pCmdUI->Enable(TRUE);
  pCmdUI->SetCheck(m_zoomRectDir == 1);
}

void CKrenoltView::OnArrowShift() {
  m_arrowShift = m_arrowShift ? 0 : 1;
  if (m_arrowShift) m_handPan = 0;
}

void CKrenoltView::OnUpdateArrowShift(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_arrowShift != 0); }

// ---- the status bar

void CKrenoltView::ShowStatusText(CString text, int pane, int flash) {
  ShowMapStatusText(text, pane, flash);
}

void CKrenoltView::ShowStatusTextId(int stringId, int pane, int flash) {
  CString text;
  text.LoadString(UINT(stringId));
  ShowStatusText(text, pane, flash);
}

void CKrenoltView::ClearStatusText() {
  RestoreMapStatusText();
}
