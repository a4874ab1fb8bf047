// The editor's polylines and polygons: their points, the band that a click hits, the longest
// segment's middle where equipment goes, and their drawing with the styled line painter.
#include <algorithm>
#include <cmath>

#include "jentrup/DrawLineInfo.h"
#include "jentrup/LineInfo.h"
#include "jentrup/Options.h"
#include "ravlet/Ravlet.h"
#include "ui/CDC.h"

// Keeps a polyline or polygon as a list of points in hundredths of a scheme unit, where m_nPoints
// says how many are in use and m_bOpen tells a line from a closed figure. AddPoint, InsertPoint
// and MoveHandleTo change the points, then bring the bounding box m_rcPos into step and mark the
// document modified. Picking tests a thin band around the segments and leaves the index of the one
// it hit in m_nAux1, where InsertPoint reads it, so the pick has to come first. ApplyFixedSettings
// chooses the line type code, ApplyLineType turns the code into pen, brush and style, and Draw
// uses the result.
IMPLEMENT_SERIAL(CDrawPoly, CDrawObj, 0)

bool ApplyDrawLineType(BYTE code, LOGPEN& pen, LOGBRUSH& brush, int& lineStyle, COLORREF& hatchBack,
                       BOOL& fill) {
  CDrawLineInfo* info = GetDrawLineInfo();
  sDrawLineSet s;
  s.CODOBJ = code;
  // With no line info or no record for the code, pen, brush and fill stay as the caller had them,
  // so the figure keeps its look.
  if (!info || !info->GetObjectA(&s)) return false;
  // DrawLinePenBrush takes a bool reference while fill is a BOOL, so a local carries the value and
  // is copied out after the call.
  bool filled = true;
  DrawLinePenBrush(s, pen, brush, lineStyle, hatchBack, filled);
  fill = filled;
  return true;
}

CDrawPoly::CDrawPoly() = default;

CDrawPoly::CDrawPoly(const CRect& position) : CDrawObj(position) {}

CDrawObj* CDrawPoly::Clone(CTroskDoc*) const {
  auto* c = new CDrawPoly(m_rcPos);
  *c = *this;
  // The resets have to follow the assignment, which copies the source's members. The copy has no
  // document until its caller gives it one.
  c->m_pDoc = nullptr;
  c->m_nWhatEq = 0;  // the equipment on a pipe is not copied
  return c;
}

void CDrawPoly::AssignFrom(const CDrawObj& other) {
  AssignSameKind(*this, other);
}

bool CDrawPoly::SameAs(const CDrawObj& other) const {
  const auto* p = dynamic_cast<const CDrawPoly*>(&other);
  return p && CDrawObj::SameAs(other) && m_nLineCode == p->m_nLineCode && m_bOpen == p->m_bOpen &&
         m_nPoints == p->m_nPoints && m_points == p->m_points && m_nFirstSymbol == p->m_nFirstSymbol &&
         m_nSecondSymbol == p->m_nSecondSymbol && m_nLineStyle == p->m_nLineStyle && m_bFill == p->m_bFill;
}

CPoint CDrawPoly::GetHandle(int n) const {
  // Handles count from 1, so handle 1 is m_points[0]; other numbers go to the base class.
  if (n < 1 || n > m_nPoints || size_t(n) > m_points.size()) return CDrawObj::GetHandle(n);
  return m_points[size_t(n - 1)];
}

CPoint CDrawPoly::GetBasePoint() const {
  if (m_points.empty()) return {0, 0};
  return {int(m_points[0].x / 100), int(m_points[0].y / 100)};
}

int CDrawPoly::GetPoints(double* xs, double* ys) const {
  // A row holds as many points as its reading takes back: a polyline grown past them by added
  // points gives its first ones (a polygon's ring still closes), never more than the buffers hold.
  const int n = std::min(m_nPoints, m_bOpen ? kMaxRowPoints : kMaxRowPoints - 1);
  for (int i = 0; i < n; ++i)
    xs[i] = m_points[size_t(i)].x / 100.0, ys[i] = m_points[size_t(i)].y / 100.0;
  if (m_bOpen || n == 0) return n;
  xs[n] = xs[0], ys[n] = ys[0];
  return n + 1;
}

bool CDrawPoly::RecalcBounds(CTrosk* view) {
  // The range ends at m_nPoints, not at the vector's size, so spare entries do not widen the box.
  // The max keeps a negative count from turning into a huge size_t.
  if (!BoundsOfPoints(m_rcPos, m_points, 0, size_t(std::max(0, m_nPoints)))) return false;
  if (view) view->Invalidate(FALSE);
  return true;
}

void CDrawPoly::AddPoint(const CPoint& pt, CTrosk* view, BOOL beforeLast) {
  // A point equal to the last one is dropped, so a repeated click adds no segment of zero length.
  if (m_nPoints > 0 && m_points[size_t(m_nPoints - 1)] == pt) return;
  if (m_points.size() <= size_t(m_nPoints)) m_points.resize(size_t(m_nPoints) + 1);
  // The last point stays last: A, B with C added becomes A, C, B. With fewer than two points the
  // new one is simply appended.
  if (beforeLast && m_nPoints >= 2) {
    m_points[size_t(m_nPoints)] = m_points[size_t(m_nPoints - 1)];
    m_points[size_t(m_nPoints - 1)] = pt;
  } else {
    m_points[size_t(m_nPoints)] = pt;
  }
  ++m_nPoints;
  // RecalcBounds redraws the view itself when it succeeds; this covers the case where it gives no
  // box.
  if (!RecalcBounds(view) && view) view->Invalidate(FALSE);
  if (m_pDoc) m_pDoc->SetModifiedFlag();
}

// GetPoints works in units and closes a polygon's ring, so the closing side competes too and the
// buffers need one place more than m_nPoints. For an open line (0,0), (30000,0), (30000,10000) the
// lengths are 300 and 100, and the result is (15000,0). Of equal lengths the first wins.
CPoint CDrawPoly::GetLongestSegmentMiddle() const {
  // Worked on the points directly: no fixed array to overrun.
  std::vector<double> xs(size_t(m_nPoints) + 1), ys(size_t(m_nPoints) + 1);
  const int n = m_nPoints > 0 ? GetPoints(xs.data(), ys.data()) : 0;
  int best = 1;
  double longest = 0;
  for (int i = 1; i < n; ++i) {
    const double d = std::hypot(xs[size_t(i)] - xs[size_t(i - 1)], ys[size_t(i)] - ys[size_t(i - 1)]);
    if (d > longest) longest = d, best = i;
  }
  if (n < 2) return n == 1 ? CPoint(int(xs[0] * 100), int(ys[0] * 100)) : CPoint(0, 0);
  return {int((xs[size_t(best)] + xs[size_t(best - 1)]) / 2 * 100),
          int((ys[size_t(best)] + ys[size_t(best - 1)]) / 2 * 100)};
}

// m_nAux1 is the index of the end point of the segment hit. With 2 in it the new point goes
// between m_points[1] and the old m_points[2]; the clamp keeps an outdated index within the points
// in use.
void CDrawPoly::InsertPoint(const CPoint& pt) {
  const int at = std::clamp(m_nAux1, 0, m_nPoints);
  m_points.insert(m_points.begin() + at, pt);
  ++m_nPoints;
  m_points.resize(size_t(m_nPoints));
  RecalcBounds(nullptr);
  if (m_pDoc) m_pDoc->SetModifiedFlag();
}

// Points coincide when they are within 100, one scheme unit, on both axes: (0,0) and (80,100)
// merge, (0,0) and (0,101) do not. The earlier point of a pair stays. A closed figure also
// compares its last point with its first, since its closing side joins them.
void CDrawPoly::RemoveCoincidentPoints() {
  const auto near = [](CPoint a, CPoint b) {
    return std::abs(a.x - b.x) <= 100 && std::abs(a.y - b.y) <= 100;
  };
  // One pass: the point that moves into a removed one's place is not compared again.
  for (int i = 1; i < m_nPoints; ++i) {
    if (near(m_points[size_t(i)], m_points[size_t(i - 1)])) {
      m_points.erase(m_points.begin() + i);
      --m_nPoints;
    }
  }
  if (!m_bOpen && m_nPoints > 1 && near(m_points[size_t(m_nPoints - 1)], m_points[0])) {
    m_points.erase(m_points.begin() + (m_nPoints - 1));
    --m_nPoints;
  }
  m_points.resize(size_t(m_nPoints));
  RecalcBounds(nullptr);
}

// The point is in whole units here, not hundredths: HitsPoint divides before it calls.
bool CDrawPoly::ContainsPoint(CPoint world) const {
  std::vector<double> xs(size_t(m_nPoints) + 10), ys(size_t(m_nPoints) + 10);
  if (m_nPoints == 0) return false;
  // Every point in use, the ring closed back to the first whichever kind it is.
  for (int i = 0; i < m_nPoints; ++i)
    xs[size_t(i)] = m_points[size_t(i)].x / 100.0, ys[size_t(i)] = m_points[size_t(i)].y / 100.0;
  xs[size_t(m_nPoints)] = xs[0], ys[size_t(m_nPoints)] = ys[0];
  return PointInPolygon(world.x, world.y, m_nPoints, xs.data(), ys.data()) == 0;
}

bool CDrawPoly::Intersects(const CRect& world) const {
  CRect r(world.left / 100, world.top / 100, world.right / 100, world.bottom / 100);
  r.NormalizeRect();
  // Half sizes of the pick band: a pen of width 1 gives 3, so thin lines can still be picked.
  const int w = (m_pen.lopnWidth.x + 5) / 2, h = (m_pen.lopnWidth.y + 5) / 2;
  for (int i = 1; i < m_nPoints; ++i) {
    CPoint p(m_points[size_t(i - 1)].x / 100, m_points[size_t(i - 1)].y / 100);
    CPoint q(m_points[size_t(i)].x / 100, m_points[size_t(i)].y / 100);
    if (p.x > q.x) std::swap(p, q);
    // The sign turns the band's offset across the segment, since an offset along it would leave
    // the band without width. From (0,0) to (10,10) with w = h = 3, s is -1 and the corners are
    // (-3,3), (3,-3), (13,7), (7,13).
    const int s = q.y < p.y ? 1 : -1;
    const double xs[5] = {double(p.x - w), double(p.x + w), double(q.x + w), double(q.x - w),
                          double(p.x - w)};
    const double ys[5] = {double(p.y - s * h), double(p.y + s * h), double(q.y + s * h), double(q.y - s * h),
                          double(p.y - s * h)};
    // Stored before the test, so that after a hit it names the segment hit; a miss leaves the last
    // index tried.
    m_nAux1 = i;
    CRgn band;
    POINT corners[4];
    for (int k = 0; k < 4; ++k) corners[k] = {int(xs[k]), int(ys[k])};
    if (band.CreatePolygonRgn(corners, 4, ALTERNATE) && band.RectInRegion(r)) return true;
    // A rectangle of no area (a point pick) is tested as a point.
    if (PointInPolygon(r.left, r.top, 4, xs, ys) == 0) return true;
  }
  return false;
}

bool CDrawPoly::HitsPoint(CPoint world, int slack) const {
  if (Intersects(PickRect(world, slack))) return true;
  // A polygon is picked within its outline too, as it is seen; an open polyline only on its line.
  return !m_bOpen && m_nPoints > 2 && ContainsPoint(CPoint(world.x / 100, world.y / 100));
}

void CDrawPoly::MoveHandleTo(int n, CPoint pt) {
  if (n < 1 || n > m_nPoints || m_points[size_t(n - 1)] == pt) return;
  m_points[size_t(n - 1)] = pt;
  RecalcBounds(nullptr);
  if (m_pDoc) m_pDoc->SetModifiedFlag();
}

void CDrawPoly::MoveBy(CPoint d) {
  // A polyline bound to the structure stays where it is.
  if (m_bStruct || (d.x == 0 && d.y == 0)) return;
  CDrawObj::MoveBy(d);
  for (CPoint& p : m_points) p.Offset(d.x, d.y);
  if (m_pDoc) m_pDoc->SetModifiedFlag();
}

void CDrawPoly::Scale(double f) {
  for (int i = 0; i < m_nPoints; ++i) {
    CPoint& p = m_points[size_t(i)];
    p = CPoint(int(p.x * f), int(p.y * f));
  }
  RecalcBounds(nullptr);
}

void CDrawPoly::ApplyLineType() {
  ApplyDrawLineType(BYTE(m_nCodObj), m_pen, m_brush, m_nLineStyle, m_clrHatchBk, m_bFill);
}

void CDrawPoly::ApplyFixedSettings() {
  CRavletApp* app = GetRavletApp();
  if (!app) return;
  const BYTE fixed = m_bOpen ? app->m_nTypLine : app->m_nTypPolyLine;
  // A fixed type of 0 means that none is set, and the figure keeps its own code.
  if (fixed != 0) m_nCodObj = fixed;
}

void CDrawPoly::Draw(CDC* dc, CTrosk* view) {
  if (!view || m_nPoints == 0) return;
  CBrush brush;
  CPen pen;
  if (!brush.CreateBrushIndirect(&m_brush) || !pen.CreatePenIndirect(&m_pen)) return;
  if (!m_bOpen && m_pen.lopnStyle > 1) m_pen.lopnWidth.x = 1;
  CGdiObject* oldBrush = m_bFill ? dc->SelectObject(&brush) : dc->SelectStockObject(NULL_BRUSH);
  CGdiObject* oldPen = m_bOutline ? dc->SelectObject(&pen) : dc->SelectStockObject(NULL_PEN);
  std::vector<POINT> pts(static_cast<size_t>(m_nPoints));
  for (int i = 0; i < m_nPoints; ++i)
    pts[size_t(i)] = {int(view->WorldXToView(m_points[size_t(i)].x)),
                      int(view->WorldYToView(m_points[size_t(i)].y))};
  if (!m_bOpen) {
    const bool hatched = m_brush.lbStyle == BS_HATCHED && m_clrHatchBk != 0xFFFFFFFF;
    // A hatch shows its background colour in OPAQUE mode only. 0xFFFFFFFF stands for no
    // background, and then the DC is left alone.
    const COLORREF oldBk = hatched ? dc->SetBkColor(m_clrHatchBk) : 0;
    const int oldMode = hatched ? dc->SetBkMode(OPAQUE) : 0;
    dc->Polygon(pts.data(), m_nPoints);
    if (hatched) {
      dc->SetBkColor(oldBk);
      dc->SetBkMode(oldMode);
    }
  } else {
    dc->MoveTo(pts[0]);
    CLineInfo* lines = GetLineInfo();
    for (const POINT& p : pts) {
      // Transparent mode keeps the gaps of a broken line from being filled with the background
      // colour.
      const int oldMode = dc->SetBkMode(TRANSPARENT);
      if (lines)
        lines->LineTo(dc, p.x, p.y, m_nLineStyle, m_pen.lopnWidth.x, m_pen.lopnColor);
      else
        dc->LineTo(p);
      dc->SetBkMode(oldMode);
    }
  }
  // The old tools go back before brush and pen are destroyed, since a GDI object must not be
  // deleted while it is selected.
  dc->SelectObject(oldBrush);
  dc->SelectObject(oldPen);
}

void CDrawPoly::Serialize(CArchive& ar) {
  COLORREF aux = 0;
  int aux2 = 0;
  SerializeCommon(ar, m_bFill, m_bOutline, aux, aux2, &m_clrHatchBk, &m_nLineStyle);
  if (ar.IsStoring()) {
    ar << m_nLineCode << static_cast<unsigned short>(m_bOpen) << int32_t(m_nPoints);
    for (int i = 0; i < m_nPoints; ++i)
      ar << int32_t(m_points[size_t(i)].x) << int32_t(m_points[size_t(i)].y);
    ar << int32_t(m_nFirstSymbol) << int32_t(m_nSecondSymbol);
    return;
  }
  unsigned short open = 0;
  int32_t n = 0;
  ar >> m_nLineCode >> open >> n;
  // The count is checked before it sizes the vector, so a damaged archive ends in an exception and
  // not in a huge allocation.
  if (n < 0 || n > 1000000) AfxThrowArchiveException(CArchiveException::badIndex);
  m_bOpen = open != 0;
  m_nPoints = n;
  m_points.assign(size_t(n), CPoint(0, 0));
  for (CPoint& p : m_points) {
    int32_t x = 0, y = 0;
    ar >> x >> y;
    p = CPoint(x, y);
  }
  int32_t first = 0, second = 0;
  ar >> first >> second;
  m_nFirstSymbol = first, m_nSecondSymbol = second;
  // A pasted polyline is never bound to the structure.
  m_bStruct = FALSE;
  m_strName.Empty();
}
