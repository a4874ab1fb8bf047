// Arc, pie and chord elements: pieces of the ellipse in a box between two angles.
#include <algorithm>
#include <cmath>

#include "ElementDraw.h"
#include "ui/CDC.h"

using namespace ostevan_detail;

// Builds arcs, pies and chords from one shared base that holds the surrounding box in points 0 and
// 1 and two angles in whole degrees. Points 2 and 3 are derived: SetRadialPoints turns the angles
// into points on the rays, and the Draw methods call it before they read those points. A drawing
// stores its three colours first, since resolving the pen and fill colours reads them, then places
// the box and rays on the device. From there it goes either to the device's own arc, pie or chord
// call or to an outline sampled point by point, which can also be turned. The text records carry
// the box and angles but not the derived points.
CArcBaseIE::CArcBaseIE() : m_nStartAngle(0), m_nEndAngle(0) { AllocPoints(4); }

void CArcBaseIE::SetArc(const RECT* box, int start, int end, BYTE penWidth, BYTE penStyle, DWORD color) {
  m_pPoints[0] = POINT{box->left, box->top};
  m_pPoints[1] = POINT{box->right, box->bottom};
  m_nStartAngle = start;
  m_nEndAngle = end;
  SetPen(penWidth, penStyle, color);
}

// Puts points 2 and 3 100 units from the box's centre along the two angles. For a box from 50,50
// to 150,150 with angles 0 and 90 the centre is 100,100, so the points become 200,100 and 100,200.
// They give only directions and need not lie on the ellipse. When the start is not below the end,
// the factor is -100 and both points fall on the opposite side of the centre.
void CArcBaseIE::SetRadialPoints() {
  double a1 = Radians(m_nStartAngle), a2 = Radians(m_nEndAngle);
  const POINT* p = m_pPoints;
  // Taking the smaller coordinate plus half the distance gives the centre whichever way round the
  // box's corners were set.
  double cx = std::abs(p[0].x - p[1].x) * 0.5 + std::min(p[0].x, p[1].x);
  double cy = std::abs(p[0].y - p[1].y) * 0.5 + std::min(p[0].y, p[1].y);
  double k = m_nStartAngle < m_nEndAngle ? 100 : -100;
  m_pPoints[2] = POINT{(int)(cx + k * std::cos(a1) + 0.5), (int)(cy + k * std::sin(a1) + 0.5)};
  m_pPoints[3] = POINT{(int)(cx + k * std::cos(a2) + 0.5), (int)(cy + k * std::sin(a2) + 0.5)};
}

// Samples the ellipse every 0.1 radian into out and returns how many points were written, at most
// room. Angles 0 to 90 run from 0 to 1.5708 and give 16 points, the last at 1.5, so the curve may
// stop just short of the end angle. The stored angles are used directly, not points 2 and 3.
int CArcBaseIE::CurvePoints(double rx, double ry, int cx, int cy, int angle, POINT* out, int room) {
  double th = -Radians(angle);
  double c = std::cos(th), s = std::sin(th);
  double a1 = Radians(m_nStartAngle), a2 = Radians(m_nEndAngle);
  // Sorting the angles lets the loop run upwards whichever is larger; equal angles still give one
  // point.
  double t0 = std::min(a1, a2), t1 = std::max(a1, a2);
  int n = 0;
  for (double t = t0; t <= t1 && n < room; t += 0.1, ++n) {
    double ct = std::cos(t), st = std::sin(t);
    // Because th is the negated angle, these signs add the angle to each point's direction, the
    // same sense of turning as in PlacePoint.
    out[n].x = (int)(cx + rx * ct * c + ry * st * s);
    out[n].y = (int)(cy - rx * ct * s + ry * st * c);
  }
  return n;
}

void CArcBaseIE::DrawArcOutline(CDC* dc, double rx, double ry, int cx, int cy, int angle) {
  // One turn and a step more covers any span; longer spans only retrace the curve.
  POINT pts[66];
  int n = CurvePoints(rx, ry, cx, cy, angle, pts, 66);
  if (n == 0) return;
  dc->MoveTo(pts[0]);
  for (int i = 0; i < n; ++i) dc->LineTo(pts[i]);
}

// The centre takes slot 0 and the curve follows, so the polygon's closing edges are the two
// straight sides of the slice. The 99 slots left for the curve span 9.8 radians, more than a full
// turn.
void CArcBaseIE::DrawPieOutline(CDC* dc, double rx, double ry, int cx, int cy, int angle) {
  POINT pts[100];
  pts[0] = POINT{cx, cy};
  int n = CurvePoints(rx, ry, cx, cy, angle, pts + 1, 99);
  dc->Polygon(pts, n + 1);
}

// Counts the whole box, not just the visible piece of the ellipse; the ray points are left out
// because they may lie far outside the figure.
void CArcBaseIE::Size(CRect* rect) {
  WidenRect(rect, m_pPoints[0].x, m_pPoints[0].y);
  WidenRect(rect, m_pPoints[1].x, m_pPoints[1].y);
}

// Places all four points for separate scales, so SetRadialPoints must have run before. Each point
// is mirrored, scaled around the symbol's centre 100,100, turned, and only then moved to the
// anchor. With a scale of 0.5, x = 150 gives 75 - 50 = 25 units from the anchor. w and h return
// the box's scaled size before turning, which the outline methods need because they turn the curve
// themselves.
void CArcBaseIE::PlaceFour(CDC* dc, CPoint anchor, double sx, double sy, int angle, POINT* d, double& w,
                           double& h) {
  double th = -Radians(angle);
  double c = std::cos(th), s = std::sin(th);
  double ax = std::fabs(sx), ay = std::fabs(sy);
  double hx = (ax * 200) * 0.5, hy = (ay * 200) * 0.5;
  POINT l[4];
  for (int i = 0; i < 4; ++i) {
    l[i] = m_pPoints[i];
    // Mirrors around x = 100, so 150 becomes 50.
    if (sx < 0 && l[i].x != 100) l[i].x = 200 - l[i].x;
    if (FlipsY(dc)) l[i].y = 200 - l[i].y;
    double u = l[i].x * ax - hx, v = l[i].y * ay - hy;
    d[i].x = (int)(u * c + v * s) + anchor.x;
    d[i].y = (int)(v * c - u * s) + anchor.y;
  }
  w = std::fabs((l[0].x - l[1].x) * sx);
  h = std::fabs((l[0].y - l[1].y) * sy);
  // Mirroring reverses the direction of the sweep; swapping the ray points keeps the same piece of
  // the ellipse selected.
  if (sx < 0) std::swap(d[2], d[3]);
}

CString CArcBaseIE::BoxAnglesText() const {
  CString s;
  s.Format("%d,%d,%d,%d,%d,%d", (int)m_pPoints[0].x, (int)m_pPoints[0].y, (int)m_pPoints[1].x,
           (int)m_pPoints[1].y, m_nStartAngle, m_nEndAngle);
  return s;
}

// ---- arc

void CArcIE::Set(const RECT* box, int start, int end, BYTE penWidth, BYTE penStyle, DWORD color) {
  SetArc(box, start, end, penWidth, penStyle, color);
}

BOOL CArcIE::Test(DWORD) { return TRUE; }

void CArcIE::Draw(CDC* dc, CPoint anchor, double scale, int angle, DWORD color1, DWORD color2, DWORD color3) {
  StoreColors(color1, color2, color3);
  // Needs StoreColors to have run, since ResolveColor may return one of the colours stored there.
  DrawFrame frame(dc, m_byPenStyle, m_byPenWidth, ResolveColor(m_crColor));
  SetRadialPoints();
  const POINT* p = m_pPoints;
  POINT st = p[2], en = p[3];
  // A negative scale mirrors the symbol in PlacePoint, so start and end change places to keep the
  // same piece.
  if (scale < 0) std::swap(st, en);
  // The device's arc call takes only an upright box, so it serves the unturned case; any other
  // angle goes through the sampled outline.
  if (angle == 0) {
    CPoint e = PlacePoint(dc, en.x, en.y, scale, anchor.x, anchor.y, 0);
    CPoint s = PlacePoint(dc, st.x, st.y, scale, anchor.x, anchor.y, 0);
    CRect r = PlaceBox(dc, p[0].x, p[0].y, p[1].x, p[1].y, scale, anchor.x, anchor.y, 0);
    dc->Arc(&r, s, e);
  } else {
    CRect r = PlaceBox(dc, p[0].x, p[0].y, p[1].x, p[1].y, scale, anchor.x, anchor.y, angle);
    DrawArcOutline(dc, double((r.right - r.left) / 2), double((r.bottom - r.top) / 2), (r.left + r.right) / 2,
                   (r.top + r.bottom) / 2, angle);
  }
}

void CArcIE::Draw(CDC* dc, CPoint anchor, double scaleX, double scaleY, int angle, DWORD color1, DWORD color2,
                  DWORD color3) {
  StoreColors(color1, color2, color3);
  DrawFrame frame(dc, m_byPenStyle, m_byPenWidth, ResolveColor(m_crColor));
  SetRadialPoints();
  POINT d[4];
  double w, h;
  // PlaceFour has already swapped the ray points for a negative scaleX, so no swap is needed here.
  PlaceFour(dc, anchor, scaleX, scaleY, angle, d, w, h);
  if (angle == 0)
    dc->Arc(d[0].x, d[0].y, d[1].x, d[1].y, d[2].x, d[2].y, d[3].x, d[3].y);
  else
    DrawArcOutline(dc, w * 0.5, h * 0.5, (d[0].x + d[1].x) / 2, (d[0].y + d[1].y) / 2, angle);
}

CString CArcIE::GetText() {
  CString s;
  s.Format("A,%s,%d,%d,%s;", BoxAnglesText().GetString(), m_byPenWidth, m_byPenStyle,
           ColorToText(m_crColor).GetString());
  return s;
}

// ---- pie

void CPieIE::Set(const RECT* box, int start, int end, BYTE penWidth, BYTE penStyle, BYTE fillStyle, DWORD color,
                 DWORD back, DWORD fill) {
  SetArc(box, start, end, penWidth, penStyle, color);
  SetFill(fillStyle, back, fill);
}

BOOL CPieIE::Test(DWORD) { return TRUE; }

void CPieIE::Draw(CDC* dc, CPoint anchor, double scale, int angle, DWORD color1, DWORD color2, DWORD color3) {
  StoreColors(color1, color2, color3);
  DrawFrame frame(dc, m_byPenStyle, m_byPenWidth, ResolveColor(m_crColor), m_byFillStyle, ResolveColor(m_crFill),
                  ResolveColor(m_crBack));
  SetRadialPoints();
  const POINT* p = m_pPoints;
  CRect r = PlaceBox(dc, p[0].x, p[0].y, p[1].x, p[1].y, scale, anchor.x, anchor.y, angle);
  // Draws the sampled slice at angle 0 too, unlike the overload with two scales, so the ray points
  // play no part in this result.
  DrawPieOutline(dc, (r.right - r.left) * 0.5, (r.bottom - r.top) * 0.5, (r.left + r.right) / 2,
                 (r.top + r.bottom) / 2, angle);
}

void CPieIE::Draw(CDC* dc, CPoint anchor, double scaleX, double scaleY, int angle, DWORD color1, DWORD color2,
                  DWORD color3) {
  StoreColors(color1, color2, color3);
  DrawFrame frame(dc, m_byPenStyle, m_byPenWidth, ResolveColor(m_crColor), m_byFillStyle, ResolveColor(m_crFill),
                  ResolveColor(m_crBack));
  SetRadialPoints();
  POINT d[4];
  double w, h;
  PlaceFour(dc, anchor, scaleX, scaleY, angle, d, w, h);
  if (angle == 0)
    dc->Pie(d[0].x, d[0].y, d[1].x, d[1].y, d[2].x, d[2].y, d[3].x, d[3].y);
  else
    DrawPieOutline(dc, w * 0.5, h * 0.5, (d[0].x + d[1].x) / 2, (d[0].y + d[1].y) / 2, angle);
}

CString CPieIE::GetText() {
  CString s;
  // The order is box, angles, pen width, pen style, fill style, then the line, background and fill
  // colours; note that the fill colour comes after the background.
  s.Format("S,%s,%d,%d,%d,%s,%s,%s;", BoxAnglesText().GetString(), m_byPenWidth, m_byPenStyle, m_byFillStyle,
           ColorToText(m_crColor).GetString(), ColorToText(m_crBack).GetString(), ColorToText(m_crFill).GetString());
  return s;
}

// ---- chord

void CChordIE::Set(const RECT* box, int start, int end, BYTE penWidth, BYTE penStyle, BYTE fillStyle, DWORD color,
                   DWORD back, DWORD fill) {
  SetArc(box, start, end, penWidth, penStyle, color);
  SetFill(fillStyle, back, fill);
}

BOOL CChordIE::Test(DWORD) { return TRUE; }

// Opens the pen and brush frame itself, so both Draw overloads must store the colours before
// calling it. The frame ends with the call and puts the previous objects back.
void CChordIE::DrawPlaced(CDC* dc, CPoint s, CPoint e, const CRect& r) {
  DrawFrame frame(dc, m_byPenStyle, m_byPenWidth, ResolveColor(m_crColor), m_byFillStyle, ResolveColor(m_crFill),
                  ResolveColor(m_crBack));
  dc->Chord(&r, s, e);
}

void CChordIE::Draw(CDC* dc, CPoint anchor, double scale, int angle, DWORD color1, DWORD color2, DWORD color3) {
  StoreColors(color1, color2, color3);
  SetRadialPoints();
  const POINT* p = m_pPoints;
  POINT st = p[2], en = p[3];
  // The ends trade places under a mirroring scale, as in the arc.
  if (scale < 0) std::swap(st, en);
  CPoint e = PlacePoint(dc, en.x, en.y, scale, anchor.x, anchor.y, angle);
  CPoint s = PlacePoint(dc, st.x, st.y, scale, anchor.x, anchor.y, angle);
  DrawPlaced(dc, s, e, PlaceBox(dc, p[0].x, p[0].y, p[1].x, p[1].y, scale, anchor.x, anchor.y, angle));
}

void CChordIE::Draw(CDC* dc, CPoint anchor, double scaleX, double scaleY, int angle, DWORD color1, DWORD color2,
                    DWORD color3) {
  StoreColors(color1, color2, color3);
  SetRadialPoints();
  const POINT* p = m_pPoints;
  POINT st = p[2], en = p[3];
  if (scaleX < 0) std::swap(st, en);
  CPoint e = PlacePoint(dc, en.x, en.y, scaleX, scaleY, anchor.x, anchor.y, angle);
  CPoint s = PlacePoint(dc, st.x, st.y, scaleX, scaleY, anchor.x, anchor.y, angle);
  DrawPlaced(dc, s, e, PlaceBox(dc, p[0].x, p[0].y, p[1].x, p[1].y, scaleX, scaleY, anchor.x, anchor.y, angle));
}

CString CChordIE::GetText() {
  CString s;
  s.Format("C,%s,%d,%d,%d,%s,%s,%s;", BoxAnglesText().GetString(), m_byPenWidth, m_byPenStyle, m_byFillStyle,
           ColorToText(m_crColor).GetString(), ColorToText(m_crBack).GetString(), ColorToText(m_crFill).GetString());
  return s;
}
