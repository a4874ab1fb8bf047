// Editing handles of a selected screen object and the moves the editing tools make with the mouse:
// how many handles an object has, where each lies, which may be dragged and which cursor it shows,
// the tracker squares, the tool tip of lines, and the moves (whole object, one handle, a line end's
// rubber band, an arc figure's rubber circle). Every move draws in the NOT-XOR raster operation, so
// that drawing an image twice takes it away again.
#include <algorithm>
#include <cmath>

#include "core/Utf8.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/MapEnv.h"
#include "krenolt/ScrObj.h"
#include "semvolt/DrawTypes.h"
#include "semvolt/PlaneGeom.h"
#include "ui/CDC.h"
#include "ui/CWinApp.h"
#include "ui/WinMessages.h"
#include "../res/doc.h"

namespace {
// At this precision a half turn still comes out right: acos(-1) gives 180000.15 thousandths of a
// degree, which rounds to 180000.
constexpr double kPi = 3.14159;

// Halves go away from zero, so 2.5 becomes 3 and -2.5 becomes -3; shapes mirrored about zero round
// alike.
long Round(double v) { return std::lround(v); }

// The correspondence of a node's type; a type without one gets the default record (figure kind 6,
// no equipment symbol). `found` tells which.
CORRESP NodeCorresp(const SCROBJ& o, bool* found) {
  CORRESP c;
  bool f = FindCorresp(o.m_CNNUM, o.m_TYPE, c) != 0;
  if (!f) {
    // The record is built afresh, so nothing the failed lookup may have written into it survives.
    c = CORRESP();
    c.TYPESCR = 6;
    c.hasNUMFIG = 0;
  }
  if (found) *found = f;
  return c;
}

// Takes metres, while ToClient below takes thousandths of a metre; the two also end in different
// coordinate systems and must not be mixed in one drawing call.
CPoint Logical(CKrenoltView* v, double xm, double ym) { return CPoint(v->WorldToLogicalX(xm), v->WorldToLogicalY(ym)); }

// A point in thousandths of a metre to client coordinates of the view.
CPoint ToClient(CKrenoltView* v, int x, int y) { return CPoint(v->WorldToClientX(x / 1000.0), v->WorldToClientY(y / 1000.0)); }

// The distance of (x, y) from the line through (x1, y1) and (x2, y2); a base of length 0 counts as 1.
double DistFromLine(double x1, double y1, double x2, double y2, double x, double y) {
  // The cross product is the area of the parallelogram over the base, so dividing by the base
  // leaves the height. Line (0,0)-(10,0) and point (3,4) give 40 / 10 = 4. Coinciding base points
  // give 0, since the cross product is 0 too.
  double base = std::hypot(x2 - x1, y2 - y1);
  return std::fabs((x2 - x1) * (y - y1) - (y2 - y1) * (x - x1)) / (base > 0 ? base : 1.0);
}

// Mouse positions arrive in metres and are stored in whole thousandths: 12.3456 becomes 12346.
CPoint Target(double x, double y) { return CPoint(int(Round(1000 * x)), int(Round(1000 * y))); }

// Turns p about c by a radians, counterclockwise where y points up: (10,0) turned a quarter about
// (0,0) becomes (0,10).
CPoint Turn(CPoint p, CPoint c, double a) {
  double dx = p.x - c.x, dy = p.y - c.y;
  return CPoint(int(c.x + Round(std::cos(a) * dx - std::sin(a) * dy)), int(c.y + Round(std::sin(a) * dx + std::cos(a) * dy)));
}

// Sets the NOT-XOR raster operation for the life of one move step and restores the previous one.
struct XorScope {
  // May be null; the scope then does nothing at either end.
  CDC* dc;
  int old;
  explicit XorScope(CDC* d) : dc(d), old(d ? d->SetROP2(R2_NOTXORPEN) : 0) {}
  ~XorScope() {
    if (dc) dc->SetROP2(old);
  }
};
}  // namespace

// Adds to *angle, in thousandths of a degree, the signed turn about (x0,y0) that carries the first
// arm onto the second. Arms (10,0) and (0,10) about the origin add 90000, so 300000 becomes 390000
// and is brought back to 30000.
void AddRotationAngle(int x0, int y0, int x1, int y1, int x2, int y2, int* angle) {
  double ax = double(x1) - x0, ay = double(y1) - y0, bx = double(x2) - x0, by = double(y2) - y0;
  double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
  // An arm of length 0 has no direction: the angle stays.
  if (la == 0 || lb == 0) return;
  // Rounding can push the quotient just past 1 or -1, where acos would return NaN; the clamp
  // prevents that.
  double c = std::clamp((ax * bx + ay * by) / (la * lb), -1.0, 1.0);
  double theta = std::acos(c);
  // acos yields an angle without direction; the sign of the cross product tells which way the
  // second arm lies.
  if (ax * by - ay * bx < 0) theta = -theta;
  // fmod keeps the sign, so the stored angle lies between -360000 and 360000, both excluded:
  // -380000 becomes -20000, not 340000.
  double sum = *angle + Round(theta * 180 / kPi * 1000);
  *angle = int(Round(std::fmod(sum, 360000.0)));
}

// ---- handle geometry

int CScrObj::GetHandleCount() {
  // Handles are numbered from 1 up to this count, and 0 means no handle.
  switch (m_VIDOBJ) {
    case VID_BRANCH:
    case VID_LINE:
    case VID_CONTOUR:
      return m_NUMPOINT;
    case VID_NODE: {
      CORRESP c = NodeCorresp(*this, nullptr);
      // Handles 1 to 3 are the figure's own points and 4 is derived from them; 5 and 6 exist for a
      // figure with a symbol and serve to turn it.
      if (c.TYPESCR == 1) return c.IsNUMFIG() ? 6 : 4;
      if (c.TYPESCR == 3) return 8;
      return 4;
    }
    case VID_EDGE:
      return 2;
    case VID_ICON:
      return 8;
    default:
      return IsVidobjText(m_VIDOBJ) ? 4 : 1;
  }
}

// Returns logical coordinates. A handle that does not exist gives (0,0), which a caller cannot
// tell from a handle lying there, so the number should come from GetHandleCount's range.
CPoint CScrObj::GetHandle(int n, CKrenoltView* view) {
  const CPoint none(0, 0);
  if (!view || n < 1) return none;
  if (m_VIDOBJ == VID_BRANCH || m_VIDOBJ == VID_LINE || m_VIDOBJ == VID_CONTOUR) {
    // The point count and the array length are separate values, so both are checked before
    // indexing.
    if (n > m_NUMPOINT || n > m_XY.GetSize()) return none;
    return Logical(view, m_XY[n - 1].x / 1000.0, m_XY[n - 1].y / 1000.0);
  }
  // Room for 11 points as x,y pairs in metres; fig(i) reads pair i, counted from 0, so handle n is
  // pair n - 1.
  double f[22] = {0};
  double size = 0, scaled = 0;
  if (!CalcFigure(true, view, f, &size, &scaled, nullptr)) return none;
  auto fig = [&](int i) { return Logical(view, f[2 * i], f[2 * i + 1]); };
  if (IsVidobjText(m_VIDOBJ)) return n <= 4 ? fig(n - 1) : none;
  if (m_VIDOBJ == VID_EDGE) return n <= 2 ? fig(n - 1) : none;
  if (m_VIDOBJ == VID_ICON) return n <= 8 ? fig(n - 1) : none;
  if (m_VIDOBJ != VID_NODE) return none;

  CORRESP c = NodeCorresp(*this, nullptr);
  CPoint ref = GetRefPoint();
  CPoint cl = Logical(view, ref.x / 1000.0, ref.y / 1000.0);
  // The figure parameter is an angle in thousandths of a degree: 90000 becomes about 1.5708
  // radians.
  const double a = GetFigParam(false) * kPi / 180 / 1000;
  const bool sym = c.IsNUMFIG();
  if (c.TYPESCR == 1) {
    if (n <= 3) return fig(n - 1);
    if (n == 4) {
      CPoint p0 = fig(0), p1 = fig(1), p2 = fig(2);
      // These figures are drawn as triangles and have no fourth corner, so the handle sits on the
      // side between the second and third points, two thirds of the way to the third: 0 and 100
      // give 67.
      if (IsFigTyp267(c.SUBTYPSC)) return CPoint(int(Round(0.33 * p1.x + 0.67 * p2.x)), int(Round(0.33 * p1.y + 0.67 * p2.y)));
      // The fourth corner of the parallelogram: (0,0), (10,0) and (0,5) give (10,5). DrawOutline
      // closes its frame through the same corner.
      return CPoint(p1.x + p2.x - p0.x, p1.y + p2.y - p0.y);
    }
    if (n == 5 || n == 6) {
      // Handles 5 and 6 lie at this distance on opposite sides of the reference point, on the axis
      // that turns with the figure.
      int d = int(Round(view->GetScale() * CalcSize(1) * 0.5));
      return Turn(CPoint(cl.x + (n == 5 ? -d : d), cl.y), cl, a);
    }
    return none;
  }
  if (c.TYPESCR != 3 && c.TYPESCR != 4 && c.TYPESCR != 6) return none;
  double R = view->GetScale() * scaled;
  double circle = 0;
  COLORREF colour = 0;
  // Where a mark circle at least as large surrounds the node, the handles move out to it.
  // GetMarkCircle divides by the scale, so multiplying by it again gives a logical length.
  if (MapEnv().tMarkNode == 1 && GetMarkCircle(view, &circle, &colour) && circle * view->GetScale() >= R)
    R = circle * view->GetScale();
  const int d = int(R);
  // The first four directions lie on the axes, the last four at the corners of the square around
  // the circle, so those handles are about 1.41 times as far out.
  static const int kAxes[8][2] = {{1, 0}, {0, -1}, {-1, 0}, {0, 1}, {1, 1}, {1, -1}, {-1, -1}, {-1, 1}};
  int k;
  if (c.TYPESCR == 3) {
    if (n > 8) return none;
    k = n - 1;
  } else {
    if (n > 4) return none;
    // Kinds 4 and 6 have just the corner handles: handle 1 takes entry 4, which is (1,1).
    k = n + 3;
  }
  CPoint h(cl.x + kAxes[k][0] * d, cl.y + kAxes[k][1] * d);
  return sym ? Turn(h, cl, a) : h;
}

// Returns whether the handle counts as movable and fills rect in either case: a square of side 8
// around a movable handle, of side 4 around another. Both are in logical units.
bool CScrObj::GetHandleRect(int n, CKrenoltView* view, CRect& rect) {
  bool movable = true;
  switch (m_VIDOBJ) {
    case VID_BRANCH:
      movable = n != 1 && n != m_NUMPOINT;
      break;
    case VID_NODE: {
      bool found = false;
      CORRESP c = NodeCorresp(*this, &found);
      // A type without a record keeps the larger square.
      if (!found) break;
      if (c.TYPESCR == 1)
        movable = n != 4 && n != 5;
      else if (c.TYPESCR == 3)
        movable = n < 5 || c.IsNUMFIG();
      else if (c.TYPESCR == 4 || c.TYPESCR == 6)
        movable = c.IsNUMFIG();
      break;
    }
    case VID_EDGE:
      movable = !IsEdgeNotInvalv();
      break;
    default:
      break;
  }
  CPoint p = GetHandle(n, view);
  const int h = movable ? 4 : 2;
  rect = CRect(p.x - h, p.y - h, p.x + h, p.y + h);
  return movable;
}

int CScrObj::HitTestHandle(int x, int y, CKrenoltView* view) {
  // Runs from the highest number down, so where squares overlap the later handle wins: on a closed
  // line whose ends coincide, the last point is hit, not the first. The edges of a square count as
  // inside.
  for (int n = GetHandleCount(); n >= 1; --n) {
    CRect r;
    GetHandleRect(n, view, r);
    if (x >= r.left && x <= r.right && y >= r.top && y <= r.bottom) return n;
  }
  return 0;
}

UINT CScrObj::GetHandleCursorId(int n, bool* standard) {
  constexpr UINT kArrow = 32512, kSizeAll = 32646, kUp = 32516;
  constexpr UINT kTurn = IDC_HANDLE_TURN, kSideX = IDC_HANDLE_SIDEX, kSideY = IDC_HANDLE_SIDEY;
  UINT id = kArrow;
  auto nodeSym = [&](const CORRESP& c) { return c.IsNUMFIG() ? kTurn : kArrow; };
  switch (m_VIDOBJ) {
    case VID_BRANCH:
      id = (n == 1 || n == m_NUMPOINT) ? kArrow : kSizeAll;
      break;
    case VID_LINE:
    case VID_CONTOUR:
      id = kSizeAll;
      break;
    case VID_NODE: {
      CORRESP c = NodeCorresp(*this, nullptr);
      if (c.TYPESCR == 1)
        id = (n == 1 || n == 2) ? kSizeAll : n == 3 ? kUp : n == 6 ? kTurn : kArrow;
      else if (c.TYPESCR == 3)
        id = n >= 1 && n <= 4 ? kSizeAll : nodeSym(c);
      else if (c.TYPESCR == 4 || c.TYPESCR == 6)
        id = nodeSym(c);
      break;
    }
    case VID_EDGE:
      id = IsEdgeNotInvalv() ? kArrow : kSizeAll;
      break;
    case VID_ICON:
      // The cursors follow what DragIconHandle does: 1 and 2 resize from a corner, 3 and 4 turn,
      // and 5 to 8 pull one side.
      id = (n == 1 || n == 2) ? kSizeAll : (n == 3 || n == 4) ? kTurn : (n == 5 || n == 7) ? kSideY
           : (n == 6 || n == 8)                                       ? kSideX
                                                                      : kArrow;
      break;
    default:
      if (IsVidobjText(m_VIDOBJ)) {
        // An x of -1000 in the third point marks a text whose height handles are fixed;
        // CanMoveHandle tests the same value.
        if (n == 3 || n == 4)
          id = (m_XY.GetSize() >= 3 && m_XY[2].x == -1000) ? kArrow : kUp;
        else
          id = kSizeAll;
      }
      break;
  }
  // Tells GetHandleCursor where to load from: these three are system cursors, the others come from
  // the program's resources.
  if (standard) *standard = id == kArrow || id == kSizeAll || id == kUp;
  return id;
}

HCURSOR CScrObj::GetHandleCursor(int n) {
  bool standard = true;
  UINT id = GetHandleCursorId(n, &standard);
  CWinApp* app = AfxGetApp();
  if (!app) return nullptr;
  return standard ? app->LoadStandardCursor(MAKEINTRESOURCE(id)) : app->LoadCursor(id);
}

bool CScrObj::CanMoveHandle(int n) {
  // 0 is HitTestHandle's answer for a miss.
  if (n == 0) return false;
  switch (m_VIDOBJ) {
    case VID_BRANCH:
    case VID_LINE:
      return true;
    case VID_NODE: {
      CORRESP c = NodeCorresp(*this, nullptr);
      // Handle 4 is computed from the first three points, so it has no point of its own to drag.
      if (c.TYPESCR == 1) return n != 4;
      if (c.TYPESCR == 3) return true;
      if (c.TYPESCR == 4 || c.TYPESCR == 6) return c.IsNUMFIG();
      return false;
    }
    case VID_EDGE:
      return !IsEdgeNotInvalv();
    case VID_ICON:
      return true;
    case VID_CONTOUR:
      return false;
    default:
      if (IsVidobjText(m_VIDOBJ)) return n == 1 || n == 2 || !(m_XY.GetSize() >= 3 && m_XY[2].x == -1000);
      return false;
  }
}

// ---- mark circle and tracker

bool CScrObj::GetMarkCircle(CKrenoltView* view, double* radius, COLORREF* colour) {
  const MAPENV& e = MapEnv();
  double setting = 0;
  COLORREF c = e.colorMark;
  if (m_VIDOBJ == VID_NODE) {
    // The mark takes precedence over the selection colour. Selection colours run from 1 to 8 and
    // index entries 0 to 7.
    if (m_MARK != 0 && e.tMarkNode == 1)
      setting = e.radMark;
    else if (m_SELCOLOR >= 1 && m_SELCOLOR <= 8 && e.tSelNode == 1)
      setting = e.radSel, c = e.colorSel[0][m_SELCOLOR - 1];
    else
      return false;
  } else if (m_VIDOBJ == VID_ICON && m_MARK != 0 && e.tMarkPrim == 1) {
    setting = e.radMarkPrim;
  } else {
    return false;
  }
  // Both values are divisors below; on failure the outputs are left untouched.
  if (!view || view->GetScale() <= 0 || e.displayW <= 0) return false;
  // Dividing by the scale cancels the later multiplication, so the circle keeps its screen size at
  // any zoom. Setting 3 with 1920 pixels over a width of 480 is 12 pixels; at scale 2 the radius
  // is 6.
  if (radius) *radius = setting * (e.screenPixelsX / e.displayW) / view->GetScale();
  if (colour) *colour = c;
  return true;
}

void CScrObj::DrawTracker(CDC* dc, CKrenoltView* view) {
  const MAPENV& e = MapEnv();
  // Setting 2 selects tracker squares, while setting 1 selects the mark circle in GetMarkCircle.
  // Kinds without a case of their own are drawn unconditionally, except texts, which need graphic
  // input.
  switch (m_VIDOBJ) {
    case VID_BRANCH:
      if (e.tMarkBranch != 2) return;
      break;
    case VID_LINE:
      if (e.tMarkBuilding != 2) return;
      break;
    case VID_NODE:
      if (e.tMarkNode != 2) return;
      break;
    case VID_ICON:
      if (e.tMarkPrim != 2) return;
      break;
    case VID_EDGE:
      if (e.tMarkValve != 2) return;
      break;
    default:
      if (IsVidobjText(m_VIDOBJ) && !e.graphicInput) return;
      break;
  }
  const int count = GetHandleCount();
  for (int n = 1; n <= count; ++n) {
    CRect r;
    GetHandleRect(n, view, r);
    // The drawing pass maps logical units (y up) onto the window.
    dc->PatBlt(r.left, r.top, r.Width(), r.Height() + 1, BLACKNESS);
  }
}

CString CScrObj::GetPointTipText(CKrenoltView* view, CPoint pt) {
  if (m_VIDOBJ != VID_BRANCH && m_VIDOBJ != VID_LINE) return CString();
  CString text;
  text.Format(" POINTS=%d", int(m_NUMPOINT));
  // HitTestHandle compares in logical units, so the point has to be converted first.
  view->ScreenToLogical(pt);
  int h = HitTestHandle(pt.x, pt.y, view);
  CString tail;
  if (h)
    tail.Format(" POINT=%d", h);
  else
    tail.Format(" RIB=%u", GetCodeHigh());
  return text + tail;
}

// ---- outline while dragging

void CScrObj::DrawOutline(CDC* dc, CKrenoltView* view) {
  // Guards against a point count larger than the array.
  const int np = std::min<int>(m_NUMPOINT, int(m_XY.GetSize()));
  if (np <= 0) return;
  auto pt = [&](int i) { return ToClient(view, m_XY[i].x, m_XY[i].y); };
  auto handleFrame = [&](int first, int count) {
    std::vector<POINT> p;
    // GetHandle answers in logical units, but the outline is drawn in client coordinates.
    for (int k = 0; k < count; ++k) p.push_back(view->LogicalToClient(GetHandle(first + k, view)));
    dc->Polygon(p.data(), int(p.size()));
  };
  const bool busy = view->m_bToolBusy != 0;
  switch (m_VIDOBJ) {
    case VID_BRANCH:
    case VID_LINE:
    case VID_CONTOUR: {
      std::vector<POINT> p;
      for (int i = 0; i < np; ++i) p.push_back(pt(i));
      // Polyline does not close a figure by itself, so the first point is repeated to draw the
      // last rib.
      if (IsClosed() && np > 1) p.push_back(p.front());
      dc->Polyline(p.data(), int(p.size()));
      return;
    }
    case VID_NODE: {
      double size = 0;
      DWORD c1 = 0, c2 = 0, c3 = 0;
      BYTE sub = 0, fig = 0;
      if (!FindCorrespDraw(m_CNNUM, m_TYPE, &size, &c1, &c2, &c3, &sub, &fig)) return;
      bool sym = NodeCorresp(*this, nullptr).IsNUMFIG();
      if (fig == 3 || fig == 4 || fig == 6) {
        // Kind 3 keeps its own radius in the x of its second point, 2500 meaning 2.5 m; kinds 4
        // and 6 take it from the type's record.
        double r = fig == 3 ? (np >= 2 ? m_XY[1].x / 1000.0 : 0) : fig == 4 ? std::fabs(size) : size;
        int rr = int(Round(view->GetScale() * r));
        CPoint c = pt(0);
        // Ellipse fills its interior with the current brush; the hollow brush leaves just the rim
        // to be combined with the picture.
        CGdiObject* oldBrush = dc->SelectStockObject(NULL_BRUSH);
        dc->Ellipse(c.x - rr, c.y - rr, c.x + rr, c.y + rr);
        if (oldBrush) dc->SelectObject(oldBrush);
        // Kind 3 shows the frame while one of its corner handles, 5 to 8, is marked, since those
        // are the ones that turn it.
        if (!busy && sym && (fig != 3 || m_MARK > 4)) {
          int first = fig == 3 ? 5 : 1;
          CPoint h[4];
          for (int k = 0; k < 4; ++k) h[k] = view->LogicalToClient(GetHandle(first + k, view));
          // The frame gets a peak showing which way the symbol points. It lies beyond the middle
          // of the side from the first to the fourth handle, by a tenth of the distance to the
          // opposite side: middles at 10 and -10 put it at 12.
          double mx = (h[0].x + h[3].x) / 2.0, my = (h[0].y + h[3].y) / 2.0;
          double ox = (h[1].x + h[2].x) / 2.0, oy = (h[1].y + h[2].y) / 2.0;
          POINT p[5] = {h[0], h[1], h[2], h[3],
                        {LONG(Round(mx + (mx - ox) / 10)), LONG(Round(my + (my - oy) / 10))}};
          // The fifth point closes the frame on the side from the first to the fourth handle.
          POINT poly[5] = {p[0], p[4], p[3], p[2], p[1]};
          dc->Polygon(poly, 5);
        }
      } else if (fig == 1) {
        if (np == 2) {
          CPoint a = pt(0), b = pt(1);
          dc->MoveTo(a);
          dc->LineTo(b);
        } else if (np >= 3 && m_XY[2] != m_XY[1]) {
          CPoint p0 = pt(0), p1 = pt(1), p2 = pt(2);
          if (IsFigTyp267(sub)) {
            POINT p[3] = {p0, p1, p2};
            dc->Polygon(p, 3);
          } else {
            POINT p[4] = {p0, p1, {p1.x + p2.x - p0.x, p1.y + p2.y - p0.y}, p2};
            dc->Polygon(p, 4);
          }
          if (!busy && sym) {
            dc->MoveTo(view->LogicalToClient(GetHandle(5, view)));
            dc->LineTo(view->LogicalToClient(GetHandle(6, view)));
          }
        }
      }
      return;
    }
    case VID_EDGE:
      if (!IsEdgeNotInvalv() && np >= 2) {
        dc->MoveTo(pt(0));
        dc->LineTo(pt(1));
      }
      return;
    default:
      if (!(IsVidobjText(m_VIDOBJ) || m_VIDOBJ == VID_ICON)) return;
      if (!busy) {
        handleFrame(1, 4);
        return;
      }
      if (np == 2) {
        dc->MoveTo(pt(0));
        dc->LineTo(pt(1));
        return;
      }
      // While a tool is busy the third point may hold the raw mouse position, but the figure
      // expects a height in its x. The height is put in for the drawing and the point then
      // restored, with SetPosition run after both changes. Base (0,0)-(1000,0) with the mouse at
      // (400,300) gives (300,0).
      if (np > 2 && m_XY.GetSize() > 2) {
        CPoint keep = m_XY[2];
        m_XY[2] = CPoint(int(DistFromLine(m_XY[0].x, m_XY[0].y, m_XY[1].x, m_XY[1].y, keep.x, keep.y)), 0);
        SetPosition(view);
        handleFrame(1, 4);
        m_XY[2] = keep;
        SetPosition(view);
      }
      return;
  }
}

// ---- moves

// Draws the object for a move step: the drawing's visibility flags of the last paint do not apply.
void CScrObj::DrawForMove(CDC* dc, CKrenoltView* view) {
  SetVisible(true);
  SetDrawnThisPass(false);
  Draw(dc, view, false);
}

// One move step: draw at the old place to erase, shift the points, draw at the new place. The
// erasing works only if the same image was drawn before, so the first step needs an image already
// on screen.
void CScrObj::MoveTo(CDC* dc, CKrenoltView* view, bool xorOutline, double x, double y, bool fromRefPoint) {
  const bool redraw = !IsVidobjText(m_VIDOBJ);
  int oldRop = 0;
  if (xorOutline) {
    oldRop = dc->SetROP2(R2_NOTXORPEN);
    DrawOutline(dc, view);
  }
  if (redraw) DrawForMove(dc, view);

  // With last at -1 nothing moves; a kind without a case below, such as a branch, stays where it
  // is.
  int first = 0, last = -1;  // the points that move
  const int np = std::min<int>(m_NUMPOINT, int(m_XY.GetSize()));
  switch (m_VIDOBJ) {
    case VID_LINE:
      last = np - 1;
      break;
    case VID_ICON:
      // Just the centre moves; the next two points hold the angle and the size, which a shift
      // would spoil.
      last = 0;
      break;
    case VID_NODE: {
      CORRESP c = NodeCorresp(*this, nullptr);
      // Kind 1 has three real corners. The other kinds move by their centre alone, because a
      // second point holds a radius, not a place.
      if (c.TYPESCR == 1) last = 2;
      else if (c.TYPESCR == 3 || c.TYPESCR == 4 || c.TYPESCR == 6) last = 0;
      break;
    }
    case VID_EDGE:
      last = IsEdgeNotInvalv() ? 0 : 1;
      break;
    default:
      // The two base-line points move; the third holds the height.
      if (IsVidobjText(m_VIDOBJ)) last = 1;
      break;
  }
  CPoint t = Target(x, y);
  CPoint origin;
  if (fromRefPoint) {
    origin = GetRefPoint();
  } else {
    CPoint a = view->m_ptAnchor;
    origin = CPoint(int(Round(view->ClientToWorldX(a.x) * 1000)), int(Round(view->ClientToWorldY(a.y) * 1000)));
  }
  const int dx = t.x - origin.x, dy = t.y - origin.y;
  for (int i = first; i <= last && i < m_XY.GetSize(); ++i) {
    // Shifting from the saved points keeps steps from adding up. With a saved x of 5000 and the
    // anchor at 2000, a target of 2300 gives 5300 and a following 2500 gives 5500. The saved
    // points must therefore hold the positions from the start of the move.
    CPoint s = i < m_XYSAVE.GetSize() ? m_XYSAVE[i] : m_XY[i];
    m_XY[i] = CPoint(s.x + dx, s.y + dy);
  }
  SetPosition(view);
  if (redraw) DrawForMove(dc, view);
  if (xorOutline) {
    DrawOutline(dc, view);
    dc->SetROP2(oldRop);
  }
}

// Moves the handle given by GetMark to (x, y), in metres. The old image is erased before a point
// changes, since afterwards it could no longer be reproduced.
void CScrObj::DragHandle(CDC* dc, CKrenoltView* view, double x, double y) {
  const bool redraw = !IsVidobjText(m_VIDOBJ);
  {
    XorScope xs(dc);
    DrawOutline(dc, view);
    if (redraw) DrawForMove(dc, view);
  }
  const CPoint t = Target(x, y);
  const int n = GetMark();
  const int np = int(m_XY.GetSize());
  auto setPoint = [&](int i, CPoint p) {
    if (i >= 0 && i < np) m_XY[i] = p;
  };
  switch (m_VIDOBJ) {
    case VID_BRANCH:
      if (n >= 1 && n <= m_NUMPOINT) setPoint(n - 1, t);
      break;
    case VID_LINE:
      if (n >= 1 && n <= m_NUMPOINT) {
        setPoint(n - 1, t);
        // A closed line stores its joint twice, so both copies move together: of 5 points, handle
        // 1 also sets index 4 and handle 5 also sets index 0.
        if (IsClosed() && (n == 1 || n == m_NUMPOINT)) setPoint(m_NUMPOINT - n, t);
      }
      break;
    case VID_NODE: {
      CORRESP c = NodeCorresp(*this, nullptr);
      bool turn = false;
      if (c.TYPESCR == 1) {
        if (n >= 1 && n <= 3)
          setPoint(n - 1, t);
        else if (n == 5 || n == 6)
          turn = true;
      } else if (c.TYPESCR == 3) {
        // The corner handles turn the figure when the code's high part is 2; otherwise the drag
        // sets the radius to the mouse's distance from the centre, so an offset of (3000,4000)
        // gives 5000.
        if (GetCodeHigh() == 2 && n > 4)
          turn = true;
        else if (np >= 2)
          m_XY[1].x = int(Round(std::hypot(double(t.x) - m_XY[0].x, double(t.y) - m_XY[0].y)));
      } else if (c.TYPESCR == 4 || c.TYPESCR == 6) {
        turn = true;
      }
      if (turn && c.IsNUMFIG()) {
        CPoint ref = GetRefPoint();
        // The handle still lies at the old angle, so the turn from it to the mouse is what must be
        // added. It is brought from logical units to thousandths of a metre to match the other two
        // points.
        CPoint h = GetHandle(n, view);
        int hx = h.x, hy = h.y;
        view->LogicalToWorldMilliX(hx);
        view->LogicalToWorldMilliY(hy);
        h = CPoint(hx, hy);
        int angle = int(GetFigParam(false));
        AddRotationAngle(ref.x, ref.y, h.x, h.y, t.x, t.y, &angle);
        SetFigParam(angle, false);
        view->m_bNodeTurned = 1;
      }
      break;
    }
    case VID_EDGE:
      if (!IsEdgeNotInvalv() && n >= 1 && n <= 2) setPoint(n - 1, t);
      break;
    case VID_ICON:
      DragIconHandle(n, t);
      break;
    default:
      if (IsVidobjText(m_VIDOBJ)) {
        // Stores the raw mouse position; DrawOutline converts it to a height while the tool is
        // busy.
        if (n == 5) {
          setPoint(2, t);
        } else if (n == 1 || n == 2) {
          setPoint(n - 1, t);
        } else if ((n == 3 || n == 4) && np >= 3) {
          // The height is the mouse's distance from the base line, rounded up and at least 1. Base
          // (0,0)-(1000,0) with the mouse at (400,-300) gives 300, so the side of the line does
          // not matter.
          double ux = double(m_XY[1].x) - m_XY[0].x, uy = double(m_XY[1].y) - m_XY[0].y;
          double tx = double(t.x) - m_XY[0].x, ty = double(t.y) - m_XY[0].y;
          double lu = std::hypot(ux, uy);
          // Base-line points that coincide give no direction: the height stays.
          if (lu > 0) m_XY[2].x = std::max(1, int(std::ceil(std::fabs((tx * uy - ty * ux) / lu))));
        }
      }
      break;
  }
  // A second scope, open to the end of the method, so that the new image is drawn in the mode that
  // lets the next step erase it.
  XorScope xs(dc);
  SetPosition(view);
  if (redraw) DrawForMove(dc, view);
  DrawOutline(dc, view);
}

void CScrObj::DragIconHandle(int n, CPoint t) {
  // An icon's points are the centre, the angle in the second point's y, the size, and then its
  // eight handles, 11 in all.
  if (m_XY.GetSize() < 11) return;
  const CPoint O = m_XY[0];
  // Handle k is stored at index k + 2: handle 1 at 3, handle 8 at 10.
  auto M = [&](int k) { return m_XY[k + 2]; };
  if (n == 3 || n == 4) {
    int a = m_XY[1].y;
    AddRotationAngle(O.x, O.y, M(n).x, M(n).y, t.x, t.y, &a);
    m_XY[1].y = a;
    return;
  }
  if (n < 1 || n > 8) return;
  auto len = [](CPoint a, CPoint b) { return std::hypot(double(a.x) - b.x, double(a.y) - b.y); };
  // Half the present extents between opposite handles; the new size is the old one times the ratio
  // of new to old extent.
  const double a68 = len(M(6), M(8)) / 2, a57 = len(M(5), M(7)) / 2;
  // Opposite handles that coincide give no extent to measure against: nothing changes.
  if (a68 == 0 || a57 == 0) return;
  const bool proportional = true;  // the symbol library's proportion flag; pictures keep theirs by default
  const CPoint S = m_XY[2];
  double dU, dV;
  CPoint R;
  const bool corner = n == 1 || n == 2;
  if (corner) {
    // The vectors run from handles 5 and 6 to the centre, along the icon's own axes, so the
    // mouse's distance from each axis is right for a turned icon too. The lower limit of 1 avoids
    // dividing by zero.
    double ux = double(O.x) - M(5).x, uy = double(O.y) - M(5).y, vx = double(O.x) - M(6).x, vy = double(O.y) - M(6).y;
    double lu = std::max(1.0, std::hypot(ux, uy)), lv = std::max(1.0, std::hypot(vx, vy));
    double tx = double(t.x) - O.x, ty = double(t.y) - O.y;
    dU = std::fabs(uy * tx - ux * ty) / lu;
    dV = std::fabs(vy * tx - vx * ty) / lv;
  } else {
    // R is the opposite handle, which stays put while a side is pulled; the new half extent is
    // half the distance from it to the mouse.
    R = n == 5 ? M(7) : n == 6 ? M(8) : n == 7 ? M(5) : M(6);
    dU = dV = len(t, R) / 2;
    // The extent across the pull keeps its present value, which makes its ratio 1.
    if (n == 5 || n == 7) dU = a68;
    if (n == 6 || n == 8) dV = a57;
  }
  // With a57 at 2000, a size of 4000 and the mouse 6000 from the opposite handle, dV is 3000 and Y
  // becomes 6000. Neither side can shrink below 1000.
  double X = std::max(1000.0, std::fabs(dU / a68) * S.x), Y = std::max(1000.0, std::fabs(dV / a57) * S.y);
  int sx, sy;
  if (corner) {
    if (proportional) {
      // The larger side wins and both become equal: 3000 and 5000 give 5000 for each.
      if (X <= Y) X = Y;
      sx = sy = int(Round(X));
    } else {
      sx = int(Round(X)), sy = int(Round(Y));
    }
  } else if (n == 5 || n == 7) {
    sy = int(Round(Y));
    sx = proportional ? sy : int(Round(X));
  } else {
    sx = int(Round(X));
    sy = proportional ? sx : int(Round(Y));
  }
  m_XY[2] = CPoint(sx, sy);
  // A corner changes the size alone; a pulled side also sets the angle and centre below.
  if (corner) return;
  // The line from the fixed handle to the mouse gives the new angle, corrected by the direction in
  // which each handle lies on an unturned icon. Handle 6 needs no correction; handle 8 pulled
  // straight left gives a half turn, less a half turn, hence 0.
  double th = std::atan2(double(t.y) - R.y, double(t.x) - R.x);
  if (n == 5) th += kPi / 2;
  if (n == 7) th += kPi / 2 - kPi;
  if (n == 8) th -= kPi;
  m_XY[1].y = int(Round(th * 180 / kPi * 1000));
  // Centring halfway between the mouse and R is what keeps the opposite handle in place.
  m_XY[0] = CPoint(int(Round((R.x + double(t.x)) / 2)), int(Round((R.y + double(t.y)) / 2)));
}

CPoint CScrObj::TrackEndPoint(CDC* dc, CKrenoltView* view, double x, double y) {
  const int np = std::min<int>(m_NUMPOINT, int(m_XY.GetSize()));
  if (np < 2) return CPoint(0, 0);
  // The code's high part picks the end that follows the mouse: 0 the first point, another value
  // the last.
  const bool first = GetCodeHigh() == 0;
  const int end = first ? 0 : np - 1, nb = first ? 1 : np - 2;
  // Coordinates of exactly (0, 0) ask for the present position without moving or drawing.
  if (!(x == 0.0 && y == 0.0)) {
    XorScope xs(dc);
    // Reads the points at the time of the call, so the first call erases the old segment and the
    // second draws the new one.
    auto segment = [&] {
      dc->MoveTo(ToClient(view, m_XY[end].x, m_XY[end].y));
      dc->LineTo(ToClient(view, m_XY[nb].x, m_XY[nb].y));
    };
    segment();
    m_XY[end] = Target(x, y);
    segment();
  }
  // The answer is in whole metres: 12600 gives 13.
  return CPoint(int(Round(m_XY[end].x / 1000.0)), int(Round(m_XY[end].y / 1000.0)));
}

void CScrObj::TrackArc(CDC* dc, CKrenoltView* view, double x, double y) {
  const int mark = GetMark();
  if (mark < 2 || mark > 5 || m_XY.GetSize() < 2) return;
  const CPoint t = Target(x, y);
  XorScope xs(dc);
  auto circle = [&] {
    double cx = 0, cy = 0, r = -1;
    // Marks 2 and 4 take the first two points as a diameter; 3 and 5 use the circle through three
    // points.
    if (mark == 2 || mark == 4) {
      cx = (m_XY[0].x + m_XY[1].x) / 2;
      cy = (m_XY[0].y + m_XY[1].y) / 2;
      r = std::hypot(cx - m_XY[0].x, cy - m_XY[0].y);
    } else if (m_XY.GetSize() >= 3) {
      GetCircle(m_XY[0], m_XY[1], m_XY[2], &cx, &cy, &r);
    }
    // Three points on one line have no circle: nothing is drawn for them.
    if (r < 0) return;
    int rr = int(Round(view->GetScale() * r / 1000));
    CPoint c = ToClient(view, int(Round(cx)), int(Round(cy)));
    dc->Ellipse(c.x - rr, c.y + rr, c.x + rr, c.y - rr);
  };
  circle();
  // Marks 4 and 5 toggle the circle once and leave the points alone; 2 and 3 erase it, move a
  // point and draw it again.
  if (mark == 4 || mark == 5) return;
  // Mark 2 moves the second point and mark 3 the third.
  if (mark - 1 < m_XY.GetSize()) m_XY[mark - 1] = t;
  circle();
}
