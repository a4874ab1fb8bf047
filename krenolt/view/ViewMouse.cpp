// The map view's mouse: zoom about a point and by the wheel, moving the centre, the mouse modes
// (roaming with the middle button, zoom rectangle and frame, centring, hand pan, arrow shift,
// measuring and space outlines), the left button that picks objects or hands the event to the
// editing tool, and the right button that ends the modes.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "krenolt/ImportDialog.h"
#include "krenolt/GraphSpaceView.h"
#include "krenolt/KrenoltApp.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/DigitizerInput.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/MapAreas.h"
#include "krenolt/MapEnv.h"
#include "krenolt/RasterUnderlay.h"
#include "krenolt/ScrTool.h"
#include "krenolt/Settings.h"
#include "krenolt/ViewDialogs.h"
#include "krenolt/ViewTasks.h"
#include "semvolt/Selection.h"
#include "ui/CDC.h"
#include "ui/CWinApp.h"
#include "ui/CommonControls.h"
#include "ui/Gdi.h"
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
  m_zoomRectDir = 0;
  if (m_rubberZoomState == 2) EndRubberZoom(4);
  if (factor < 1 && !IsAreaLoaded(zoom, m_centerX, m_centerY)) {
    // The window would show squares that are not loaded: the area is read anew about the centre.
    if (!allowNewArea) return;
    if (CKrenoltDoc* doc = GetDocument(); doc && !doc->IsSheetIndexDoc()) OpenAreaAt(zoom, m_centerX, m_centerY, false);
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
    return this;
  }
  return OpenAreaAt(m_zoom, cx, cy, true);
}

CKrenoltView* CKrenoltView::OpenAreaAt(double zoom, double cx, double cy, bool squaresHere) {
  // The application opens the area in a buffer of its own; without the application (a view of its
  // own) the document reads it anew.
  CKrenoltApp* app = GetKrenoltApp();
  CKrenoltDoc* doc = GetDocument();
  if (!app || !app->m_pMapTemplate || !doc) {
    RereadAt(zoom, cx, cy);
    return this;
  }
  int x0 = -1, xk = -1, y0 = -1, yk = -1;
  if (squaresHere) CalcSquaresForView(m_hWnd ? this : nullptr, zoom, cx, cy, x0, xk, y0, yk);
  if (squaresHere && app->m_ZoomNewWindow) return OpenBufferWindow(doc->m_nBufNum, zoom, cx, cy, x0, xk, y0, yk);
  return ShowMapArea(this, doc->m_nBufNum, !squaresHere && app->m_ZoomNewWindow, zoom, cx, cy, x0, xk, y0, yk);
}

// ---- mouse

namespace {

// The handle of the selected object under a logical point: 1 + the index of its point within four
// pixels, 0 for none.
int HandleAt(CKrenoltView* view, CScrObj* obj, CPoint p) {
  const int n = std::min<int>(obj->m_NUMPOINT, obj->GetPointCount());
  for (int i = 0; i < n; ++i) {
    double x, y;
    obj->GetPointMetres(i, x, y);
    if (std::abs(view->WorldToLogicalX(x) - p.x) <= 4 && std::abs(view->WorldToLogicalY(y) - p.y) <= 4) return i + 1;
  }
  return 0;
}

// Whether the points of an object can be dragged one at a time (lines, branches, edges, contours).
bool HandlesMove(const CScrObj* obj) {
  switch (obj->m_VIDOBJ) {
    case VID_BRANCH:
    case VID_LINE:
    case VID_EDGE:
    case VID_CONTOUR: return true;
    default: return false;
  }
}

bool MeasuringOrSpace(const CKrenoltView* v) {
  return v->m_bMeasureRoute || v->m_bMeasureDistance || (v->m_spaceKind >= 0 && v->m_spaceKind <= 3);
}

}  // namespace

int CKrenoltView::HitTestHandle(CScrObj* obj, CPoint logical) {
  return obj && HandlesMove(obj) ? HandleAt(this, obj, logical) : 0;
}

void CKrenoltView::SetSpacePointCount(int n) {
  m_nPoints = n;
  m_points.SetSize(n + 1);
}

double CKrenoltView::GetMeasureLength() const {
  double total = 0;
  for (int i = 2; i <= m_nPoints && i < m_points.GetSize(); ++i) {
    CKrenoltView* self = const_cast<CKrenoltView*>(this);
    double dx = self->ClientToWorldX(m_points[i].x) - self->ClientToWorldX(m_points[i - 1].x);
    double dy = self->ClientToWorldY(m_points[i].y) - self->ClientToWorldY(m_points[i - 1].y);
    total += std::hypot(dx, dy);
  }
  return total * MapEnv().mash;
}

void CKrenoltView::OnLButtonDown(UINT nFlags, CPoint point) {
  if (m_bMiddleRoam) return;
  if (nFlags & MK_RBUTTON) {
    OnMButtonDown(nFlags, point);
    if (m_bMiddleRoam) return;
  }
  if (m_rcVisible.left == -1) return;  // not zoomed yet
  if (ImportRefPointClick(this, point)) return;
  m_ptMouse = point;
  // Graphic input choosing sheets: of the digitizer's calibration or of a raster underlay.
  if (DigitizerTakesClick(this, point)) return;
  if (m_zoomRectDir != 0) {
    FinishZoomRect(true, nFlags, point);
    return;
  }
  if (m_zoomRectState == 1) {
    m_zoomRectState = 2;
    m_rcRubber.SetRectEmpty();
    {
      CClientDC dc(this);
      StartSelection(&dc, point, &m_rcRubber, 2);
    }
    SetCapture();
    CScrollView::OnLButtonDown(nFlags, point);
    return;
  }
  if (m_zoomRectState == 3) {
    ClearStatusText();
    m_zoomRectState = 0;
    m_rcRubber.NormalizeRect();
    EndRubberZoom(2);
    if (m_rcRubber.PtInRect(point)) ZoomToClientRect(m_rcRubber);
    return;
  }
  if (m_bCenterOnPoint) {
    if (CKrenoltApp* app = GetKrenoltApp()) app->SetStatusLock(0);
    m_bCenterOnPoint = 0;
    ShiftMapTo(ClientToWorldX(point.x), ClientToWorldY(point.y));
    return;
  }
  if (m_handPan == 1 || m_arrowShift == 1) {
    m_ptPress = m_ptRubber = point;
    if (m_handPan == 1) m_handPan = 2;
    if (m_arrowShift == 1) m_arrowShift = 2;
    SetCapture();
    return;
  }
  if (MeasuringOrSpace(this)) {
    const int n = m_nPoints + 1;
    SetSpacePointCount(n);
    m_points[n] = point;
    m_lastWorldX = ClientToWorldX(point.x);
    m_lastWorldY = ClientToWorldY(point.y);
    m_ptPress = m_ptRubber = point;
    m_measureTotal += m_measureSeg;
    m_measureSeg = 0;
    CString text;
    if (m_bMeasureRoute) {
      CString fmt;
      fmt.LoadString(IDS_VIEW_ROUTE_TOTAL);
      text.Format(fmt, m_measureTotal);
      ShowStatusText(text);
    }
    if (m_bMeasureDistance || m_spaceKind == 2) text.LoadString(IDS_VIEW_POINT_NEXT);
    if (n == 1 && m_spaceKind == 0) text.LoadString(IDS_VIEW_CIRCLE_FIRST);
    if (n == 1 && m_spaceKind == 1) text.LoadString(IDS_VIEW_RECT_FIRST);
    if (n == 2 && (m_spaceKind == 0 || m_spaceKind == 1 || m_spaceKind == 3)) {
      // The second press ends a circle or a rectangle: the space is stored and its objects selected.
      SelectInSpacePolygon(this);
      return;
    }
    ShowStatusText(text);
    return;
  }
  CPoint p = ClientToLogical(point);
  m_msgStored = {WM_LBUTTONDOWN, WPARAM(nFlags), MAKELPARAM(point.x, point.y)};
  if (m_bPendingClick) {
    // The object chosen in a pop-up menu stands for this press.
    m_bPendingClick = 0;
    if (m_pPendingObj) SelectObj(m_pPendingObj);
    m_pPendingObj = nullptr;
    CScrollView::OnLButtonDown(nFlags, point);
    return;
  }
  // While the digitizer is the input device its pen feeds the tools, not the mouse.
  const bool toTools = MapEnv().graphicInput && DigitizerRecord().GetDigMode() == 0;
  if (MapEnv().graphicInput && !toTools) {
    CScrollView::OnLButtonDown(nFlags, point);
    return;
  }
  if (toTools) {
    // The objects themselves are edited: a press on a handle of the one selected object drags it,
    // else the press picks when the tools are idle; then the mode's tool.
    if (m_bSelectAny) PrepareSelectAny(p.x, p.y, true);
    if (m_listSel.GetCount() == 1) {
      CScrObj* sel = m_listSel.GetHead();
      if (int h = HitTestHandle(sel, p)) {
        SetToolState(4);
        sel->SetMark(h);
      }
    }
    if (!m_bToolBusy && IsToolIdle()) SelectAtPoint(p.x, p.y, nullptr, 3);
    if (CScrTool* tool = GetCurTool()) tool->OnLButtonDown(this, nFlags, point);
    if (m_addBranchState == 2) {
      // A branch waited for its far node, which this press placed: it is drawn now.
      m_addBranchState = 0;
      RunAddBranchDialog(3, false);
    }
    return;
  }
  if (!(m_bSelectAny && !PrepareSelectAny(p.x, p.y, true))) SelectAtPoint(p.x, p.y, nullptr, 1);
  CScrollView::OnLButtonDown(nFlags, point);
}

void CKrenoltView::OnLButtonDblClk(UINT nFlags, CPoint point) {
  if (m_bMiddleRoam) return;
  CScrTool* tool = MapEnv().graphicInput && m_bToolBusy && DigitizerRecord().GetDigMode() == 0 ? GetCurTool() : nullptr;
  if (tool) {
    if (tool->m_vidobj != VID_EDGE) tool->OnLButtonDblClk(this, nFlags, point);
    return;
  }
  CScrollView::OnLButtonDblClk(nFlags, point);
}

void CKrenoltView::OnMButtonDown(UINT nFlags, CPoint point) {
  if (MapEnv().noMiddle) return;
  if (m_bMiddleRoam) {
    m_bMiddleRoam = 0;
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    ClearStatusText();
    if (!(nFlags & MK_RBUTTON)) m_bMouseModePending = 0;
    return;
  }
  if (m_bToolBusy) return;
  // Roaming: while the mouse is held away from the press point the map keeps moving by the
  // offset; the next middle press ends it.
  m_bMouseModePending = 1;
  m_bMiddleRoam = 1;
  ShowStatusTextId(IDS_VIEW_ROAMING, 0, 1);
  m_roamScrollX = m_scrollX;
  m_roamScrollY = m_scrollY;
  m_ptRoam = point;
  (new CDMiddleButton(this, &m_bMiddleRoam))->Start(point);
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
  if (m_bMiddleRoam) {
    CPoint c;
    ::GetCursorPos(&c);
    ScreenToClient(&c);
    CSize d(c.x - m_ptRoam.x, c.y - m_ptRoam.y);
    if (std::abs(d.cx) >= 5 || std::abs(d.cy) >= 5) OnScrollBy(d, TRUE);
    CScrollView::OnMouseMove(nFlags, point);
    return;
  }
  if (m_bShowSheetName) ShowSheetName(this, ClientToWorldX(point.x), ClientToWorldY(point.y), true);
  if (m_zoomRectState == 3) {
    CRect r = m_rcRubber;
    r.NormalizeRect();
    if (r.PtInRect(point)) {
      CScrollView::OnMouseMove(nFlags, point);
      return;
    }
  }
  if (m_arrowShift == 2) {
    CClientDC dc(this);
    int oldRop = dc.SetROP2(R2_NOTXORPEN);
    CPen pen(PS_SOLID, 5, RGB(0, 0, 0));
    CPen* oldPen = dc.SelectObject(&pen);
    DrawArrow(m_ptPress.x, m_ptPress.y, m_ptRubber.x, m_ptRubber.y, &dc);
    m_ptRubber = point;
    DrawArrow(m_ptPress.x, m_ptPress.y, m_ptRubber.x, m_ptRubber.y, &dc);
    dc.SelectObject(oldPen);
    dc.SetROP2(oldRop);
  }
  if (m_handPan == 2 && (nFlags & MK_LBUTTON)) {
    CSize d(m_ptPress.x - point.x, m_ptPress.y - point.y);
    OnScrollBy(d, TRUE);
    m_ptPress = point;
    return;
  }
  if (m_zoomRectState == 2) {
    ShowStatusTextId(IDS_VIEW_ZOOM_RECT_DRAG);
    CClientDC dc(this);
    CRect vis(0, 0, m_rcVisible.Width(), m_rcVisible.Height());
    UpdateSelection(&dc, point, &m_rcRubber, 2, vis);
  }
  if (m_rubberZoomState == 1 || m_rubberZoomState == 2) {
    CKrenoltDoc* doc = GetDocument();
    CPoint q = point;
    if (doc && !doc->PrPoint) {
      CRect client;
      GetClientRect(&client);
      q = client.CenterPoint();
    }
    CClientDC dc(this);
    if (m_rubberZoomState == 1) {
      StartSelection(&dc, q, &m_rcRubber, 4);
      m_rubberZoomState = 2;
    } else {
      CRect old = m_rcRubber;
      if (UpdateZoomRubber(false, q.x, q.y)) {
        ClearSelection(&dc, &old, 4, 0, 0, 0);
        ClearSelection(&dc, &m_rcRubber, 4, 0, 0, 0);
      }
      UpdateSelection(&dc, q, &m_rcRubber, 4, m_rcVisible);
    }
  }
  if (MeasuringOrSpace(this)) {
    CString text;
    if (m_nPoints >= 1) {
      const double wx = ClientToWorldX(point.x), wy = ClientToWorldY(point.y);
      CClientDC dc(this);
      int oldRop = dc.SetROP2(R2_NOTXORPEN);
      CGdiObject* oldBrush = dc.SelectStockObject(HOLLOW_BRUSH);
      const CPoint p1 = m_points[1];
      auto circle = [&](CPoint through) {
        int r = int(std::hypot(double(through.y - p1.y), double(through.x - p1.x)));
        dc.Ellipse(p1.x - r, p1.y + r, p1.x + r, p1.y - r);
      };
      auto rect = [&](CPoint c) {
        dc.MoveTo(p1);
        dc.LineTo(p1.x, c.y);
        dc.LineTo(c);
        dc.LineTo(c.x, p1.y);
        dc.LineTo(p1);
      };
      if (m_spaceKind == 0) {
        circle(m_ptRubber);
        m_ptRubber = point;
        circle(m_ptRubber);
        text.LoadString(IDS_VIEW_CIRCLE_FIRST);
      } else if (m_spaceKind == 1) {
        rect(m_ptRubber);
        m_ptRubber = point;
        rect(m_ptRubber);
        text.LoadString(IDS_VIEW_RECT_FIRST);
      } else if (m_bMeasureRoute || m_bMeasureDistance || m_spaceKind == 2) {
        dc.MoveTo(m_ptPress);
        dc.LineTo(m_ptRubber);
        m_ptRubber = point;
        dc.MoveTo(m_ptPress);
        dc.LineTo(m_ptRubber);
        if (m_bMeasureRoute) {
          m_measureSeg = std::hypot(wy - m_lastWorldY, wx - m_lastWorldX) * MapEnv().mash;
          CString next;
          next.LoadString(IDS_VIEW_POINT_NEXT);
          text.Format("(%.2f) %s", m_measureTotal + m_measureSeg, static_cast<const char*>(next));
        }
        if (m_bMeasureDistance || m_spaceKind == 2) text.LoadString(IDS_VIEW_LINE_NEXT);
      }
      if (oldBrush) dc.SelectObject(oldBrush);
      dc.SetROP2(oldRop);
    } else {
      if (m_spaceKind == 0) text.LoadString(IDS_VIEW_CIRCLE_START);
      if (m_spaceKind == 1) text.LoadString(IDS_VIEW_RECT_START);
      if (m_bMeasureDistance || m_spaceKind == 2) text.LoadString(IDS_VIEW_DIST_FIRST);
      if (m_bMeasureRoute) text.LoadString(IDS_VIEW_ROUTE_FIRST);
    }
    CKrenoltApp* app = GetKrenoltApp();
    if (app) app->SetStatusLock(0);
    ShowStatusText(text);
    if (app) app->SetStatusLock(-1);
  }
  m_ptMouse = point;
  if (m_pToolTip && _OnToolHitTest(point.x, point.y, nullptr, nullptr, nullptr) == -1) m_pToolTip->Pop();
  if (CKrenoltApp* app = GetKrenoltApp(); app && app->GetStatusLock() > 0) app->RestoreStatusText(false);
  if (MapEnv().graphicInput) {
    // An object of another kind than the edit mode's left first in the selection is dropped.
    int kind = ModeObjectKind(m_editMode);
    if (!m_listSel.IsEmpty() && kind >= 0 && m_listSel.GetHead()->m_VIDOBJ != kind) {
      CScrObj* obj = m_listSel.RemoveHead();
      obj->SetMark(0);
      InvalidateObj(obj, TRUE, TRUE);
    } else if (CScrTool* tool = DigitizerRecord().GetDigMode() == 0 ? GetCurTool() : nullptr) {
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
  if (m_zoomRectState == 2) {
    m_rcRubber.NormalizeRect();
    if (m_rcRubber.IsRectEmpty()) {
      m_zoomRectState = 0;
      ClearStatusText();
      if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    } else {
      m_zoomRectState = 3;
      if (::GetCapture() == m_hWnd) ::ReleaseCapture();
      ShowStatusTextId(IDS_VIEW_ZOOM_RECT_DRAWN);
    }
    m_ptRubberEnd = point;
  }
  if (MapEnv().graphicInput && DigitizerRecord().GetDigMode() == 0) {
    if (m_bSelectAny) {
      CPoint p = ClientToLogical(point);
      PrepareSelectAny(p.x, p.y, false);
    }
    if (CScrTool* tool = GetCurTool()) {
      tool->OnLButtonUp(this, nFlags, point);
      return;
    }
  }
  CScrollView::OnLButtonUp(nFlags, point);
}

void CKrenoltView::OnRButtonDown(UINT nFlags, CPoint point) {
  if (m_bMiddleRoam) return;
  if (nFlags & MK_LBUTTON) {
    OnMButtonDown(nFlags, point);
    if (m_bMiddleRoam) return;
  }
  CKrenoltApp* app = GetKrenoltApp();
  if (m_rubberZoomState != 0 || m_zoomRectDir != 0) {
    FinishZoomRect(false, nFlags, point);
  } else if (m_zoomRectState == 3 || m_zoomRectState == 2) {
    m_rcRubber.NormalizeRect();
    EndRubberZoom(2);
    m_zoomRectState = 0;
  } else if (!m_bMeasureRoute) {
    if (!m_bMeasureDistance && !(m_spaceKind >= 0 && m_spaceKind <= 3)) {
      if (m_spaceKind == 4) {
        m_spaceKind = -1;
      } else if (m_bCenterOnPoint) {
        m_bCenterOnPoint = 0;
        if (app) app->SetStatusLock(0);
        ClearStatusText();
      } else if (m_bMeasureArea) {
        m_bMeasureArea = 0;
        m_bMouseModePending = 1;
      } else if (m_bMeasureLength) {
        m_bMeasureLength = 0;
        m_bMouseModePending = 1;
      } else if (MapEnv().graphicInput && DigitizerRecord().GetDigMode() == 0) {
        // The edit step ends as its command ends it (a line being drawn is finished, an object
        // not begun is dropped) and the pending changes are written.
        SendMessage(WM_COMMAND, 33013);
        if (CKrenoltDoc* doc = GetDocument()) doc->FlushGraphChanges();
      }
    } else {
      const int n = m_nPoints + 1;
      SetSpacePointCount(n);
      m_points[n] = point;
      m_lastWorldX = ClientToWorldX(point.x);
      m_lastWorldY = ClientToWorldY(point.y);
      if (m_spaceKind == 0 || m_spaceKind == 1 || (m_spaceKind == 2 && n < 3)) {
        // A circle or rectangle not finished by its second press, or a polygon of fewer than
        // three points, is given up: nothing is stored.
        m_spaceKind = -1;
        m_bMouseModePending = 1;
        InvalidateView(TRUE);
      } else if (m_spaceKind >= 2 && m_spaceKind <= 3) {
        // A polygon closes with the click; its outline is stored as the new graphic space.
        SelectInSpacePolygon(this);
        m_spaceKind = -1;
        m_bMouseModePending = 1;
        InvalidateView(TRUE);
      } else {
        if (n > 2) {
          CString fmt, text, caption;
          fmt.LoadString(IDS_VIEW_DISTANCE_RESULT);
          caption.LoadString(IDS_VIEW_DISTANCE_CAPTION);
          text.Format(fmt, GetMeasureLength());
          MessageBox(text, caption, MB_ICONINFORMATION);
        }
        m_bMeasureDistance = 0;
        m_bMouseModePending = 1;
        InvalidateView(TRUE);
      }
    }
  } else if (m_nPoints >= 1) {
    // The route's last leg reaches the click.
    const double last = std::hypot(ClientToWorldY(point.y) - m_lastWorldY, ClientToWorldX(point.x) - m_lastWorldX);
    CString fmt, text, caption;
    fmt.LoadString(IDS_VIEW_ROUTE_TOTAL);
    caption.LoadString(IDS_VIEW_ROUTE_CAPTION);
    text.Format(fmt, m_measureTotal + last * MapEnv().mash);
    MessageBox(text, caption, MB_ICONINFORMATION);
    m_bMeasureRoute = 0;
    m_bMouseModePending = 1;
    InvalidateView(TRUE);
  } else {
    m_bMeasureRoute = 0;
  }
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  ClearStatusText();
  CScrollView::OnRButtonDown(nFlags, point);
}

void CKrenoltView::DrawArrow(int x0, int y0, int x1, int y1, CDC* dc) {
  dc->MoveTo(x0, y0);
  dc->LineTo(x1, y1);
  const double L = std::hypot(double(x1 - x0), double(y1 - y0));
  if (L == 0) return;
  double t = std::clamp(2 / L, 0.2, 0.8);
  const double bx = x1 - (x1 - x0) * t, by = y1 - (y1 - y0) * t;
  const double s = 20 / L;
  dc->MoveTo(int(bx - (by - y0) * s), int(by + (bx - x0) * s));
  dc->LineTo(x1, y1);
  dc->LineTo(int(bx + (by - y0) * s), int(by - (bx - x0) * s));
}

BOOL CKrenoltView::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) {
  if (zDelta == 0) return FALSE;
  // With Shift the wheel scales a shown raster underlay in graphic input.
  if ((nFlags & MK_SHIFT) && RasterWheel(this, zDelta)) return FALSE;
  int d = MapEnv().wheelDir != 0 ? zDelta : -zDelta;
  CPoint p = pt;
  ScreenToClient(&p);
  // A turn away from the user (positive) zooms out, once per message whatever its size.
  WheelZoomAt(d < 0, p);
  return FALSE;
}

BOOL CKrenoltView::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  if (m_bMeasureRoute || m_bMeasureDistance) {
    ::SetCursor(AfxGetApp()->LoadStandardCursor(IDC_CROSS));
    return TRUE;
  }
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
  ShowStatusText(FormatScaleText(m_zoom), 3, 0);
}
