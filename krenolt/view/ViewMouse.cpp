// The map view's mouse: zoom about a point and by the wheel, moving the centre, hand pan, and the
// left button that picks objects.
#include <cmath>

#include "krenolt/KrenoltApp.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/MapEnv.h"
#include "krenolt/ScrTool.h"
#include "ui/CWinApp.h"
#include "../res/view.h"

// ---- zoom about a point

bool CKrenoltView::IsAreaLoaded(double zoom, double cx, double cy) {
  CKrenoltDoc* doc = GetDocument();
  if (!doc) return true;
  int x0, xk, y0, yk;
  CalcSquaresForView(m_hWnd ? this : nullptr, zoom, cx, cy, x0, xk, y0, yk);
  return x0 >= doc->sq0_x && xk <= doc->sqk_x && y0 >= doc->sq0_y && yk <= doc->sqk_y;
}

void CKrenoltView::ZoomAt(double factor, double cx, double cy, bool allowNewArea) {
  if (cx == -1) cx = m_centerX;
  if (cy == -1) cy = m_centerY;
  double zoom = m_zoom * factor;
  if (factor < 1 && !IsAreaLoaded(zoom, m_centerX, m_centerY)) {
    // The window would show squares that are not loaded: the area is read anew about the centre.
    if (!allowNewArea) return;
    if (CKrenoltDoc* doc = GetDocument(); doc && !doc->IsSheetIndexDoc()) RereadAt(zoom, m_centerX, m_centerY);
    return;
  }
  ZoomTo(factor, cx, cy, true);
}

void CKrenoltView::ZoomAtPoint(double factor, double cx, double cy, bool allowNewArea) {
  ZoomAt(factor, cx, cy, allowNewArea);
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
}

void CKrenoltView::WheelZoomAt(bool in, CPoint p) {
  double k = MapEnv().wheelFactor;
  if (k <= 0) k = 1.1;
  double wx = ClientToWorldX(p.x), wy = ClientToWorldY(p.y);
  double cx = m_centerX, cy = m_centerY;
  // Zooming in the centre moves towards the cursor point by (K - 1) of the distance, zooming out
  // away from it by (1 - 1/K); a wheel zoom-out never opens a new area.
  double t = in ? 1 - k : 1 - 1 / k;
  ZoomAtPoint(in ? k : 1 / k, cx + (cx - wx) * t, cy + (cy - wy) * t, in);
}

CKrenoltView* CKrenoltView::ShiftMapTo(double cx, double cy) {
  if (IsAreaLoaded(m_zoom, cx, cy)) {
    ZoomTo(1.0, cx, cy, true);
  } else {
    RereadAt(m_zoom, cx, cy);
  }
  return this;
}

// ---- mouse

void CKrenoltView::OnLButtonDown(UINT nFlags, CPoint point) {
  if (m_bMiddleRoam) return;
  if (m_rcVisible.left == -1) return;  // not zoomed yet
  m_ptMouse = point;
  if (m_handPan == 1 || m_arrowShift == 1) {
    m_ptPress = m_ptRubber = point;
    if (m_handPan == 1) m_handPan = 2;
    if (m_arrowShift == 1) m_arrowShift = 2;
    SetCapture();
    return;
  }
  CPoint p = ClientToLogical(point);
  if (MapEnv().graphicInput) {
    // The objects themselves are edited: pick when the tools are idle, then the mode's tool.
    if (!m_bToolBusy && IsToolIdle()) SelectAtPoint(p.x, p.y, nullptr, 3);
    if (CScrTool* tool = GetCurTool()) tool->OnLButtonDown(this, nFlags, point);
    return;
  }
  SelectAtPoint(p.x, p.y, nullptr, 1);
  CScrollView::OnLButtonDown(nFlags, point);
}

void CKrenoltView::OnLButtonDblClk(UINT nFlags, CPoint point) {
  if (m_bMiddleRoam) return;
  CScrTool* tool = MapEnv().graphicInput && m_bToolBusy ? GetCurTool() : nullptr;
  if (tool) {
    if (tool->m_vidobj != VID_EDGE) tool->OnLButtonDblClk(this, nFlags, point);
    return;
  }
  CScrollView::OnLButtonDblClk(nFlags, point);
}

CScrTool* CKrenoltView::GetCurTool() const { return FindScrTool(m_editMode); }

int CKrenoltView::ModeObjectKind(int mode) {
  switch (mode) {
    case 2: return VID_NODE;
    case 3: return VID_BRANCH;
    case 7: return VID_TEXT;
    case 8: return VID_ICON;
    case 9: return VID_NODENAME;
    case 10: return VID_EDGE;
    case 11: return VID_LINENAME;
    case 12: return VID_ICONNAME;
    case 13: return 9;
    case 14: return 10;
    case 15: return 11;
    case 17: return 12;
    default: return -1;
  }
}

void CKrenoltView::OnMouseMove(UINT nFlags, CPoint point) {
  if (m_handPan == 2 && (nFlags & MK_LBUTTON)) {
    CSize d(m_ptPress.x - point.x, m_ptPress.y - point.y);
    OnScrollBy(d, TRUE);
    m_ptPress = point;
    return;
  }
  m_ptMouse = point;
  if (MapEnv().graphicInput) {
    // An object of another kind than the edit mode's left first in the selection is dropped.
    int kind = ModeObjectKind(m_editMode);
    if (!m_listSel.IsEmpty() && kind >= 0 && m_listSel.GetHead()->m_VIDOBJ != kind) {
      CScrObj* obj = m_listSel.RemoveHead();
      obj->SetMark(0);
      InvalidateObj(obj, TRUE, TRUE);
    } else if (CScrTool* tool = GetCurTool()) {
      tool->OnMouseMove(this, nFlags, point);
      return;
    }
  }
  CScrollView::OnMouseMove(nFlags, point);
}

void CKrenoltView::OnLButtonUp(UINT nFlags, CPoint point) {
  if (m_bMiddleRoam) return;
  if (m_arrowShift == 2) {
    // The map moves so that the point under the press lies under the release point.
    m_arrowShift = 1;
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    ShiftMapTo(ClientToWorldX(m_ptPress.x) + m_centerX - ClientToWorldX(point.x),
               ClientToWorldY(m_ptPress.y) + m_centerY - ClientToWorldY(point.y));
    return;
  }
  if (m_handPan == 2) {
    m_handPan = 1;
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    return;
  }
  if (MapEnv().graphicInput) {
    if (CScrTool* tool = GetCurTool()) {
      tool->OnLButtonUp(this, nFlags, point);
      return;
    }
  }
  CScrollView::OnLButtonUp(nFlags, point);
}

BOOL CKrenoltView::OnMouseWheel(UINT, short zDelta, CPoint pt) {
  if (zDelta == 0) return FALSE;
  int d = MapEnv().wheelDir != 0 ? zDelta : -zDelta;
  CPoint p = pt;
  ScreenToClient(&p);
  // A turn away from the user (positive) zooms out, once per message whatever its size.
  WheelZoomAt(d < 0, p);
  return FALSE;
}

BOOL CKrenoltView::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  if (m_handPan) {
    ::SetCursor(AfxGetApp()->LoadStandardCursor(IDC_SIZEALL));
    return TRUE;
  }
  return CScrollView::OnSetCursor(pWnd, nHitTest, message);
}

// ---- commands

void CKrenoltView::OnHandPan() {
  m_handPan = m_handPan ? 0 : 1;
  if (m_handPan) m_arrowShift = 0;
}

void CKrenoltView::OnUpdateHandPan(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_handPan != 0); }

void CKrenoltView::OnWheelZoomIn() {
  CPoint p;
  ::GetCursorPos(&p);
  ScreenToClient(&p);
  WheelZoomAt(true, p);
}

void CKrenoltView::OnWheelZoomOut() {
  CPoint p;
  ::GetCursorPos(&p);
  ScreenToClient(&p);
  WheelZoomAt(false, p);
}

// ---- the scale

CString FormatScaleText(double zoom) {
  const MAPENV& env = MapEnv();
  double u = env.scaleUnit != 0 ? env.scaleUnit : 1.0;
  if (zoom < 0) zoom = env.currentZoom;
  double n = zoom > 0 ? env.mash * 10 / zoom / u : -1;
  CString fmt, text;
  if (n >= 1) {
    fmt = "1:%" + env.scaleFormat + env.scaleSign;
    text.Format(fmt, n);
  } else if (n >= 1e-7) {
    fmt = "%" + env.scaleFormat + ":1" + env.scaleSign;
    text.Format(fmt, 1 / n);
  } else {
    text = "\\infty";
  }
  return text;
}

void CKrenoltView::ShowScale() {
  if (CKrenoltApp* app = GetKrenoltApp()) app->ShowStatusText(FormatScaleText(m_zoom), 3);
}
