// The editor's drawing objects: the base that every kind shares and the text (free label and name
// label) in its nine-point frame.
#include <algorithm>
#include <cmath>
#include <vector>

#include "jentrup/LabelCaches.h"
#include "jentrup/Options.h"
#include "jentrup/TypeCaches.h"
#include "ravlet/Ravlet.h"
#include "ravlet/Resource.h"
#include "system/Profile.h"
#include "trosk/Viewer.h"
#include "ui/CDC.h"

// Holds, moves, hit-tests and compares the editor's drawing objects, and gives text a frame that
// can be turned and stretched. A plain object lives in m_rcPos alone, while text lives in
// m_points: the centre at index 0, corners at 1, 3, 5 and 7, and the middles of the sides at 2, 4,
// 6 and 8. Free functions reshape such a frame, and RecalcFrame then derives width, height, angle
// and m_rcPos from it, so it has to follow a change of shape. Drawing goes from the frame through
// FontSize to DrawFrameText. World y grows upwards, so the top of a rectangle is normally its
// larger y.
IMPLEMENT_DYNCREATE(CDrawObj, CObject)
IMPLEMENT_SERIAL(CDrawText, CDrawObj, 0)
IMPLEMENT_DYNCREATE(CDrawAsu, CDrawObj)

namespace {
// Turns the whole degrees of m_nAngle into radians for sin and cos.
constexpr double kDegree = 0.017453292519944444;
}

CDrawObj::CDrawObj() {
  m_pen.lopnStyle = PS_INSIDEFRAME;
  m_pen.lopnWidth = {1, 1};
  m_pen.lopnColor = RGB(0, 0, 0);
  m_brush.lbStyle = BS_SOLID;
  m_brush.lbColor = RGB(192, 192, 192);
  // Windows ignores the hatch of a solid brush; it is set so that no field stays undefined.
  m_brush.lbHatch = HS_HORIZONTAL;
}

CDrawObj::CDrawObj(const CRect& position) : CDrawObj() {
  m_rcPos = position;
}

void CDrawObj::Draw(CDC*, CTrosk*) {}

// The copy takes every field but belongs to no document, and the document passed in is not used.
CDrawObj* CDrawObj::Clone(CTroskDoc*) const {
  auto* c = new CDrawObj(m_rcPos);
  *c = *this;
  c->m_pDoc = nullptr;
  return c;
}

void CDrawObj::MoveBy(CPoint d) {
  m_rcPos.OffsetRect(d.x, d.y);
}

// Takes the edges in either order. The left edge and the larger y are inside, the right edge and
// the smaller y are outside: with left 0, right 10, top 20 and bottom 0, x runs from 0 to 9 and y
// from 1 to 20.
bool CDrawObj::Contains(CPoint p) const {
  CRect r = m_rcPos;
  const LONG low = std::min(r.top, r.bottom), high = std::max(r.top, r.bottom);
  return p.x >= std::min(r.left, r.right) && p.x < std::max(r.left, r.right) && p.y > low && p.y <= high;
}

// Each square is 7 by 7 around its handle. Because the pixels are inverted, drawing the same
// squares a second time removes them.
void CDrawObj::DrawTracker(CDC* dc, CTrosk* view) const {
  // Inverted squares show on any paper colour.
  for (int n = 1; n <= GetHandleCount(); ++n) {
    const CPoint h = GetHandle(n);
    const CPoint c = view->WorldToView(h.x, h.y);
    dc->PatBlt(c.x - 3, c.y - 3, 7, 7, DSTINVERT);
  }
}

// Handles are numbered clockwise from the top left corner, so n and n + 4 are opposite each other
// and share a cursor.
HCURSOR CDrawObj::GetHandleCursor(int n) const {
  switch (n) {
    case 1:
    case 5:
      return RavletCursor(RavletCursorKind::SizeNWSE);
    case 2:
    case 6:
      return RavletCursor(RavletCursorKind::SizeNS);
    case 3:
    case 7:
      return RavletCursor(RavletCursorKind::SizeNESW);
    case 4:
    case 8:
      return RavletCursor(RavletCursorKind::SizeWE);
    default:
      return RavletCursor(RavletCursorKind::Arrow);
  }
}

// In a horizontal frame point 1 has the smaller y and point 5 the larger, the reverse of the top
// and bottom of a plain rectangle, so the two diagonal cursors are swapped against
// CDrawObj::GetHandleCursor. Beyond 45 degrees the frame is nearer to vertical and each cursor
// changes to its counterpart; exactly 45 still counts as flat. Corners of a freely turned text
// (direction 2) rotate it.
HCURSOR FrameHandleCursor(int n, int angle, int direction) {
  const bool steep = (angle > 45 && angle < 135) || (angle > -135 && angle < -45);
  switch (n) {
    case 1:
    case 5:
      if (direction == 2) return RavletCursor(RavletCursorKind::Rotate);
      return RavletCursor(steep ? RavletCursorKind::SizeNWSE : RavletCursorKind::SizeNESW);
    case 3:
    case 7:
      if (direction == 2) return RavletCursor(RavletCursorKind::Rotate);
      return RavletCursor(steep ? RavletCursorKind::SizeNESW : RavletCursorKind::SizeNWSE);
    case 2:
    case 6:
      return RavletCursor(steep ? RavletCursorKind::SizeWE : RavletCursorKind::SizeNS);
    case 4:
    case 8:
      return RavletCursor(steep ? RavletCursorKind::SizeNS : RavletCursorKind::SizeWE);
    default:
      return RavletCursor(RavletCursorKind::Arrow);
  }
}

CPoint CDrawObj::GetHandle(int n) const {
  const CRect& r = m_rcPos;
  const LONG mx = (r.left + r.right) / 2, my = (r.top + r.bottom) / 2;
  switch (n) {
    case 1:
      return {r.left, r.top};
    case 2:
      return {mx, r.top};
    case 3:
      return {r.right, r.top};
    case 4:
      return {r.right, my};
    case 5:
      return {r.right, r.bottom};
    case 6:
      return {mx, r.bottom};
    case 7:
      return {r.left, r.bottom};
    // Handle 8, and also the answer for any number out of range.
    default:
      return {r.left, my};
  }
}

// Returns the handle's number, or 0 for none. The reach of 3 pixels each way matches the squares
// of DrawTracker; where handles of a small object overlap, the lowest number wins.
int CDrawObj::HitTestHandle(CPoint client, CTrosk* view) const {
  for (int n = 1; n <= GetHandleCount(); ++n) {
    const CPoint c = view->WorldToClient(GetHandle(n));
    if (std::abs(c.x - client.x) <= 3 && std::abs(c.y - client.y) <= 3) return n;
  }
  return 0;
}

// A corner moves two edges and a side handle one. Edges may be dragged past each other and are not
// put back in order here, which is why Contains and Intersects accept them either way round.
void CDrawObj::MoveHandleTo(int n, CPoint p) {
  CRect& r = m_rcPos;
  if (n == 1 || n == 7 || n == 8) r.left = p.x;
  if (n == 3 || n == 4 || n == 5) r.right = p.x;
  if (n == 1 || n == 2 || n == 3) r.top = p.y;
  if (n == 5 || n == 6 || n == 7) r.bottom = p.y;
}

// Works on normalized copies and counts touching edges, so a rectangle without width or height can
// still be hit, which an ordinary rectangle intersection would reject as empty.
bool CDrawObj::Intersects(const CRect& world) const {
  CRect a = world, b = m_rcPos;
  a.NormalizeRect();
  b.NormalizeRect();
  return std::max(a.left, b.left) <= std::min(a.right, b.right) &&
         std::max(a.top, b.top) <= std::min(a.bottom, b.bottom);
}

int CDrawObj::GetPoints(double*, double*) const {
  return 0;
}

// Keeps the present points as text beside the ring number; a kind whose GetPoints returns 0
// formats no points.
void CDrawObj::KeepStoredRow(int storedRing) {
  std::vector<double> xs(kMaxRowPoints), ys(kMaxRowPoints);
  const int n = std::min(GetPoints(xs.data(), ys.data()), kMaxRowPoints);
  m_nStoredRing = storedRing;
  m_strReadXY = CTroskDoc::FormatXY(xs.data(), ys.data(), n);
}

// The assignment would also bring over the other object's document, so this object's own is saved
// and put back.
void CDrawObj::AssignFrom(const CDrawObj& other) {
  CTroskDoc* doc = m_pDoc;
  *this = other;
  m_pDoc = doc;
}

// The runtime class comes first, so objects of different kinds are never the same. The document
// and the undo operation are left out: a detached copy can equal its original.
bool CDrawObj::SameAs(const CDrawObj& o) const {
  return GetRuntimeClass() == o.GetRuntimeClass() && m_bStored == o.m_bStored && m_rcPos == o.m_rcPos &&
         m_nIdObj == o.m_nIdObj && m_nCodObj == o.m_nCodObj && m_nNumFig == o.m_nNumFig &&
         m_nSxem == o.m_nSxem && m_bStruct == o.m_bStruct && m_nTypeInNode == o.m_nTypeInNode &&
         m_strName == o.m_strName && m_strOldName == o.m_strOldName && m_pen.lopnColor == o.m_pen.lopnColor &&
         m_pen.lopnStyle == o.m_pen.lopnStyle && m_pen.lopnWidth.x == o.m_pen.lopnWidth.x &&
         m_brush.lbColor == o.m_brush.lbColor && m_brush.lbStyle == o.m_brush.lbStyle && m_bNew == o.m_bNew;
}

// ---- The nine-point frame

namespace {

CPoint Mid(CPoint a, CPoint b) {
  // Integer halves are cut towards zero: 3 and 4 give 3, -3 and -4 give -3.
  return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

double Dist(CPoint a, CPoint b) {
  // Widened to double before subtracting, so that distant points cannot overflow an integer.
  return std::hypot(double(a.x) - b.x, double(a.y) - b.y);
}

// v moved away from m by the factor k of the side and corner drags.
CPoint Away(CPoint v, CPoint m, double k) {
  // With k = d0 / (d1 - d0) this equals m + (v - m) * d1 / d0. For v = 100, m = 0, d0 = 50 and d1
  // = 75, k is 2 and the result is (300 - 0) / 2 = 150.
  return {int((v.x * (k + 1) - m.x) / k), int((v.y * (k + 1) - m.y) / k)};
}

int Ring(int i) {
  // Wraps an index round the eight outer points and never yields the centre: 8 stays 8, 9 becomes
  // 1, 10 becomes 2.
  return (i - 1) % 8 + 1;
}

}  // namespace

// Turns the point about (cx, cy) first, then scales its distance from there by d2 / d1. A positive
// angle turns clockwise with y upwards: (10, 0) turned by 90 degrees about the origin goes to (0,
// -10). Equal distances skip the scaling, whose k would divide by zero.
CPoint RotateScalePoint(double x, double y, double cx, double cy, double a, double d1, double d2, bool rotate,
                        bool scale) {
  if (rotate) {
    const double dx = x - cx, dy = y - cy;
    x = std::trunc(dx * std::cos(a) + dy * std::sin(a) + cx);
    y = std::trunc(-dx * std::sin(a) + dy * std::cos(a) + cy);
  }
  if (scale && d2 != d1) {
    const double k = d1 / (d2 - d1);
    x = std::trunc((x * (k + 1) - cx) / k);
    y = std::trunc((y * (k + 1) - cy) / k);
  }
  return {int(x), int(y)};
}

// A side handle stretches the frame across that side; a corner scales it about the centre and,
// when turned is set, rotates it too. Fewer than nine points are left alone.
void MoveFrameHandle(std::vector<CPoint>& p, int n, CPoint pt, bool turned) {
  if (p.size() < 9) return;
  const CPoint c = p[0];
  if (n == 2 || n == 4 || n == 6 || n == 8) {
    double d0 = Dist(c, p[size_t(n)]);
    const double d1 = Dist(c, pt);
    // Nothing would change, and k below would divide by zero.
    if (d1 == d0) return;
    if (d0 == 0) d0 = 0.00001;
    const double k = d0 / (d1 - d0);
    switch (n) {
      case 2:
        // The two corners of the dragged side move away from the middles of the adjoining sides,
        // so the opposite side stays put. In a frame 100 high with the pointer 75 from the centre,
        // they go from 50 to 75 beyond those middles and the height becomes 125. The corners must
        // move before the middles are recomputed, and the centre comes last.
        p[1] = Away(p[1], p[8], k), p[3] = Away(p[3], p[4], k);
        p[8] = Mid(p[7], p[1]), p[4] = Mid(p[5], p[3]), p[0] = Mid(p[8], p[4]);
        break;
      case 4:
        p[3] = Away(p[3], p[2], k), p[5] = Away(p[5], p[6], k);
        p[6] = Mid(p[7], p[5]), p[2] = Mid(p[3], p[1]), p[0] = Mid(p[6], p[2]);
        break;
      case 6:
        p[5] = Away(p[5], p[4], k), p[7] = Away(p[7], p[8], k);
        p[8] = Mid(p[7], p[1]), p[4] = Mid(p[5], p[3]), p[0] = Mid(p[8], p[4]);
        break;
      default:
        p[7] = Away(p[7], p[6], k), p[1] = Away(p[1], p[2], k);
        p[6] = Mid(p[7], p[5]), p[2] = Mid(p[3], p[1]), p[0] = Mid(p[6], p[2]);
        break;
    }
    // The dragged handle is set halfway between its neighbouring corners, not at the pointer, so
    // it stays on its side. Ring(n + 7) is the point before n.
    p[size_t(n)] = Mid(p[size_t(Ring(n + 7))], p[size_t(Ring(n + 1))]);
    return;
  }
  if (n < 1 || n > 8) n = 1;
  const CPoint corner = p[size_t(n)];
  // The old corner, the pointer and the centre form a triangle with e as its base. Half the angle
  // at the centre comes from e / 2 and root, and a quarter of that is used per call: d0 = 100 and
  // e = 100 give 30 degrees, so a is 7.5. The absolute value keeps the square root defined when
  // the pointer is more than 2 * d0 away.
  const double d0 = Dist(c, corner), d1 = Dist(c, pt), e = Dist(corner, pt);
  const double root = std::sqrt(std::fabs(d0 * d0 - e * e / 4));
  double a = root == 0 ? 0 : std::atan2(e / 2, root) * 0.25;
  // The angle has no sign yet. RotateScalePoint turns clockwise for a positive one, so a
  // counterclockwise drag gets a minus: about the origin, a corner at (10, 0) pulled to (8, 6)
  // makes it negative.
  if (pt.x < c.x && c.x < corner.x) {
    if (pt.y > c.y) a = -a;
  } else if (pt.x > c.x && c.x > corner.x) {
    if (pt.y < c.y) a = -a;
  } else if (corner.x != pt.x) {
    if ((pt.x < c.x && corner.y > pt.y) || (pt.x > c.x && corner.y < pt.y)) a = -a;
  }
  p[size_t(n)] = pt;
  if (d1 != d0) {
    const double k = d0 / (d1 - d0);
    p[size_t(n)] = CPoint(int((pt.x * k + c.x) / (k + 1)), int((pt.y * k + c.y) / (k + 1)));
  }
  for (int i = 1; i <= 8; ++i)
    if (i != n)
      p[size_t(i)] = RotateScalePoint(p[size_t(i)].x, p[size_t(i)].y, c.x, c.y, a, d0, d1, turned, true);
  const CPoint next = p[size_t(Ring(n + 1))], after = p[size_t(Ring(n + 2))];
  // The dragged corner is rebuilt from the next two points, which keeps its side straight with the
  // handle in the middle: next (50, 0) and after (100, 0) give (0, 0). It therefore need not lie
  // under the pointer.
  p[size_t(n)] = CPoint(2 * next.x - after.x, 2 * next.y - after.y);
}

// Point 1 is the anchor and the lengths of sides 1-3 and 1-7 are kept; both are measured before
// any point is overwritten. Direction 2 is a free angle and changes nothing.
void ApplyFrameDirection(std::vector<CPoint>& p, int direction) {
  if (p.size() < 9 || (direction != 0 && direction != 1)) return;
  const double w = Dist(p[1], p[3]), h = Dist(p[1], p[7]);
  // From point 1 at (0, 0) with w = 100 and h = 40, point 3 goes to (100, 0), 5 to (100, 40), 7 to
  // (0, 40) and the centre to (50, 20). Later points are built from earlier ones, so the order
  // counts.
  if (direction == 0) {
    p[3] = CPoint(int(p[1].x + w), p[1].y);
    p[2] = CPoint((p[3].x + p[1].x) / 2, p[1].y);
    p[5] = CPoint(p[3].x, int(p[3].y + h));
    p[7] = CPoint(p[1].x, p[5].y);
    p[4] = CPoint(p[3].x, (p[5].y + p[3].y) / 2);
    p[6] = CPoint(p[2].x, p[5].y);
    p[8] = CPoint(p[1].x, p[4].y);
    p[0] = CPoint(p[2].x, p[4].y);
  } else {
    // The same frame set upright: point 3 goes to (0, 100), 5 to (-40, 100), 7 to (-40, 0) and the
    // centre to (-20, 50).
    p[3] = CPoint(p[1].x, int(p[1].y + w));
    p[2] = CPoint(p[1].x, (p[3].y + p[1].y) / 2);
    p[5] = CPoint(int(p[3].x - h), p[3].y);
    p[7] = CPoint(p[5].x, p[1].y);
    p[4] = CPoint((p[5].x + p[3].x) / 2, p[3].y);
    p[6] = CPoint(p[5].x, p[2].y);
    p[8] = CPoint(p[4].x, p[1].y);
    p[0] = CPoint(p[4].x, p[2].y);
  }
}

namespace {

// v moved away from m so that a side of length from becomes to long.
CPoint StretchPoint(CPoint v, CPoint m, double from, double to) {
  // A zero length would make k zero and the division below fail, so a tiny one stands in for it.
  // The caller has to rule out from == to.
  if (from == 0) from = 0.00001;
  const double k = from / (to - from);
  return {int((v.x * (k + 1) - m.x) / k), int((v.y * (k + 1) - m.y) / k)};
}

}  // namespace

// Side 1-3 stays and the far side moves. Only the ratio of the lengths counts, so they may be in
// the units of MeasureFrame while the points are a hundred times finer.
void StretchFrameHeight(std::vector<CPoint>& p, int from, int to) {
  if (p.size() < 9 || from == to) return;
  p[7] = StretchPoint(p[7], p[1], from, to);
  p[5] = StretchPoint(p[5], p[3], from, to);
  p[4] = Mid(p[5], p[3]), p[6] = Mid(p[7], p[5]), p[8] = Mid(p[7], p[1]), p[0] = Mid(p[6], p[2]);
}

// Here side 1-7 stays and points 3 and 5 move.
void StretchFrameWidth(std::vector<CPoint>& p, int from, int to) {
  if (p.size() < 9 || from == to) return;
  p[3] = StretchPoint(p[3], p[1], from, to);
  p[5] = StretchPoint(p[5], p[7], from, to);
  p[2] = Mid(p[3], p[1]), p[4] = Mid(p[5], p[3]), p[6] = Mid(p[7], p[5]), p[0] = Mid(p[6], p[2]);
}

// Sizes are in whole units of 100 point units. Each difference is cut before the root: (350, 450)
// becomes 3 and 4 and measures 5. An incomplete frame leaves both results untouched.
void MeasureFrame(const std::vector<CPoint>& p, int& width, int& height) {
  if (p.size() < 9) return;
  const auto measure = [](CPoint a, CPoint b) {
    const int dx = int((a.x - b.x) / 100), dy = int((a.y - b.y) / 100);
    return int(std::sqrt(double(dx) * dx + double(dy) * dy));
  };
  width = measure(p[1], p[3]);
  height = measure(p[1], p[7]);
}

CDrawText::CDrawText() = default;

CDrawText::CDrawText(const CRect& position) : CDrawObj(position) {}

CDrawObj* CDrawText::Clone(CTroskDoc*) const {
  auto* c = new CDrawText(m_rcPos);
  *c = *this;
  c->m_pDoc = nullptr;
  return c;
}

// Reading must follow the order and widths of writing exactly. The four locals only satisfy
// SerializeCommon, since text keeps no such settings.
void CDrawText::Serialize(CArchive& ar) {
  COLORREF aux = 0;
  int aux2 = 0;
  BOOL fill = FALSE, outline = TRUE;
  SerializeCommon(ar, fill, outline, aux, aux2);
  if (ar.IsStoring()) {
    ar << int32_t(m_nAngle) << int32_t(m_nHeight) << int32_t(m_nWidth) << m_strFontFace << BYTE(m_nFontStyle)
       << BYTE(m_nCharSet) << int32_t(m_points.size());
    for (const CPoint& p : m_points) ar << int32_t(p.x) << int32_t(p.y);
    ar << BYTE(m_nDirection);
    return;
  }
  int32_t angle = 0, height = 0, width = 0, count = 0;
  BYTE style = 0, charSet = 0, direction = 0;
  ar >> angle >> height >> width >> m_strFontFace >> style >> charSet >> count;
  // Checked before the points are allocated, so a damaged count raises an archive error instead of
  // asking for a huge block.
  if (count < 0 || count > 1000) AfxThrowArchiveException(CArchiveException::badIndex);
  m_points.assign(size_t(count), CPoint(0, 0));
  for (CPoint& p : m_points) {
    int32_t x = 0, y = 0;
    ar >> x >> y;
    p = CPoint(x, y);
  }
  ar >> direction;
  m_nAngle = angle, m_nHeight = height, m_nWidth = width;
  m_nFontStyle = style, m_nCharSet = charSet, m_nDirection = direction;
}

void CDrawText::Scale(double f) {
  m_rcPos = CRect(int(m_rcPos.left * f), int(m_rcPos.top * f), int(m_rcPos.right * f), int(m_rcPos.bottom * f));
  for (CPoint& p : m_points) p = CPoint(int(p.x * f), int(p.y * f));
  // With a full frame the rectangle is rebuilt from the scaled points; otherwise the rectangle
  // scaled above stands.
  if (m_points.size() >= 9) RecalcFrame();
}

// A shift changes neither size nor angle, so RecalcFrame is not needed.
void CDrawText::MoveBy(CPoint d) {
  CDrawObj::MoveBy(d);
  for (CPoint& p : m_points) p.Offset(d.x, d.y);
}

CPoint CDrawText::GetHandle(int n) const {
  if (m_points.size() < 9 || n < 1 || n > 8) return CDrawObj::GetHandle(n);
  return m_points[size_t(n)];
}

HCURSOR CDrawText::GetHandleCursor(int n) const {
  return FrameHandleCursor(n, m_nAngle, m_nDirection);
}

void CDrawText::MoveHandleTo(int n, CPoint world) {
  MoveFrameHandle(m_points, n, world, m_nDirection == 2);
  // A horizontal or vertical text stays square to its direction while its sides are dragged.
  if (n == 2 || n == 4 || n == 6 || n == 8) ApplyFrameDirection(m_points, m_nDirection);
  RecalcFrame();
}

// An object of another kind is ignored and this text stays as it was.
void CDrawText::AssignFrom(const CDrawObj& other) {
  if (const auto* t = dynamic_cast<const CDrawText*>(&other)) {
    CTroskDoc* doc = m_pDoc;
    *this = *t;
    m_pDoc = doc;
  }
}

bool CDrawText::SameAs(const CDrawObj& other) const {
  const auto* t = dynamic_cast<const CDrawText*>(&other);
  return t && CDrawObj::SameAs(other) && m_points == t->m_points && m_nAngle == t->m_nAngle &&
         m_nDirection == t->m_nDirection && m_strFontFace == t->m_strFontFace &&
         m_nFontStyle == t->m_nFontStyle && m_nCharSet == t->m_nCharSet && m_nHeight == t->m_nHeight &&
         m_nWidth == t->m_nWidth;
}

// Gives corners 1, 3 and 5 divided by 100, so 12345 becomes 123.45. The fourth corner follows from
// these three, as in FrameFromCorners.
int CDrawText::GetPoints(double* xs, double* ys) const {
  if (m_points.size() < 9) return 0;
  for (int i = 0; i < 3; ++i) {
    xs[i] = m_points[size_t(1 + 2 * i)].x / 100.0;
    ys[i] = m_points[size_t(1 + 2 * i)].y / 100.0;
  }
  return 3;
}

int CDrawText::GetFrameAngle(CPoint p1, CPoint p3, CPoint p7) {
  return trosk::CDrawObj::GetTextAngle(p1.x, p1.y, p3.x, p3.y, p7.x, p7.y);
}

void CDrawText::RecalcFrame() {
  if (m_points.size() < 9) return;
  MeasureFrame(m_points, m_nWidth, m_nHeight);
  m_nAngle = GetFrameAngle(m_points[1], m_points[3], m_points[7]);
  // Starts as an empty rectangle at point 1, so that every side begins from a real coordinate.
  CRect r(m_points[1], m_points[1]);
  for (const CPoint& p : m_points) {
    r.left = std::min(r.left, p.x);
    r.right = std::max(r.right, p.x);
    r.bottom = std::min(r.bottom, p.y);
    r.top = std::max(r.top, p.y);
  }
  m_rcPos = r;  // top holds the larger y
}

// Takes three successive corners. The diagonals of a parallelogram share their middle, which gives
// the fourth: (0, 0), (100, 0) and (100, 40) have the centre (50, 20) and so the last corner (0,
// 40).
std::vector<CPoint> FrameFromCorners(const double* xs, const double* ys) {
  const double ax = xs[0], ay = ys[0], bx = xs[1], by = ys[1], cx = xs[2], cy = ys[2];
  const double mx = (ax + cx) * 0.5, my = (ay + cy) * 0.5;
  const double dx = 2 * mx - bx, dy = 2 * my - by;
  const double pts[9][2] = {{mx, my},
                            {ax, ay},
                            {(ax + bx) * 0.5, (ay + by) * 0.5},
                            {bx, by},
                            {(bx + cx) * 0.5, (by + cy) * 0.5},
                            {cx, cy},
                            {(dx + cx) * 0.5, (dy + cy) * 0.5},
                            {dx, dy},
                            {(dx + ax) * 0.5, (dy + ay) * 0.5}};
  std::vector<CPoint> points;
  points.reserve(9);
  for (const auto& p : pts) points.emplace_back(int(p[0]), int(p[1]));
  return points;
}

// The coordinates are in the units of m_points, not divided as GetPoints gives them. Returns null
// for an empty name or a first side too short to matter; without a document the new text is added
// nowhere and the caller holds it.
CDrawText* CDrawText::CreateFromRecord(CTroskDoc* doc, int idobj, BYTE codobj, int numfig,
                                       const CString& name, const double* xs, const double* ys,
                                       BYTE typeinnode) {
  const double ax = xs[0], ay = ys[0], bx = xs[1], by = ys[1], cx = xs[2], cy = ys[2];
  if (name.IsEmpty()) return nullptr;
  // Both ends fall in the same whole unit: x of 120 and 180 at equal y both give 1.
  if (std::trunc(ax / 100) == std::trunc(bx / 100) && std::trunc(ay / 100) == std::trunc(by / 100))
    return nullptr;
  const int l = int(ax), t = int(ay);
  auto* text = new CDrawText(CRect(l, t, l + int(bx - ax), t + int(by - ay)));
  text->m_nTypeInNode = typeinnode;
  text->m_nCodObj = codobj;
  text->m_bStored = 1;
  text->m_nIdObj = idobj;
  text->m_nSxem = doc ? doc->m_nSxem : 0;
  text->m_nUndoOp = 1;
  text->m_strName = name;
  text->m_strOldName = name;
  text->m_nNumFig = numfig;
  // A free angle unless a side lies exactly along an axis. The vertical test comes last and wins
  // if both hold.
  text->m_nDirection = 2;
  if (by == ay || cx == bx) text->m_nDirection = 0;
  if (bx == ax || cy == by) text->m_nDirection = 1;
  text->m_points = FrameFromCorners(xs, ys);
  // Replaces the provisional rectangle given to the constructor with the real bounds of the frame.
  text->RecalcFrame();
  text->ApplyNameType();
  if (doc) doc->Add(text);
  return text;
}

// Looks up colour and font by kind and type, so m_nCodObj must be set first. An unknown type
// changes nothing, and an unknown font still leaves the new colour in place.
void CDrawText::ApplyNameType() {
  CTPNameInfo* names = GetTPNameInfo();
  if (!names) return;
  sTPNameSet s;
  s.VIDOBJ = BYTE(GetKind());
  s.TYPNAM = m_nCodObj;
  if (!names->GetObjectA(&s)) return;
  m_pen.lopnColor = s.ICOLTEXT;
  if (s.NUMFONT == 1) {
    m_strFontFace = "COURIER new cyr";
    m_nFontStyle = 3;
    m_nCharSet = 204;
    return;
  }
  if (CTPFontInfo* fonts = GetTPFontInfo()) {
    sTPFontSet f;
    f.NUMFONT = s.NUMFONT;
    if (fonts->GetObjectA(&f)) {
      m_strFontFace = f.NAMFONT;
      m_nFontStyle = f.FONTSTYLE;
      m_nCharSet = trosk::CDrawObj::GetFontCharset(s.NUMFONT);
    }
  }
}

// The factors depend on w, for which Draw passes the screen width. With w = 1024, z = 2, a frame
// 10 high and 50 wide and five characters, height is 10 * 2 * 4.5 = 90 and width 50 * 2 * 3.33 /
// 5, cut to 66.
void FrameFontSize(int frameHeight, int frameWidth, int length, double z, int w, int& height, int& width) {
  double fh = 4.5, fw = 3.33;
  if (w < 660)
    fh = 2.8, fw = 1.7;
  else if (w < 820)
    fh = 3.75, fw = 2.5;
  else if (w < 1044)
    fh = 4.5, fw = 3.33;
  else if (w < 1172)
    fh = 3.75, fw = 2.5;
  height = int(frameHeight * z * fh);
  // An empty text counts as one character (its width would divide by zero).
  width = int(frameWidth * z * fw / std::max(1, length));
}

void CDrawText::FontSize(double z, int w, int& height, int& width) const {
  FrameFontSize(m_nHeight, m_nWidth, m_strName.GetLength(), z, w, height, width);
}

void CDrawText::Draw(CDC* dc, CTrosk* view) {
  if (!view || m_points.size() < 9) return;
  m_nAngle = GetFrameAngle(m_points[1], m_points[3], m_points[7]);
  if (m_nDirection == 0) m_nAngle = 0;
  // The text is clipped to its rectangle: one wholly outside the part being painted draws nothing,
  // and is neither measured nor laid out.
  CRect clip(int(view->WorldXToView(m_rcPos.left)), int(view->WorldYToView(m_rcPos.top)),
             int(view->WorldXToView(m_rcPos.right)), int(view->WorldYToView(m_rcPos.bottom)));
  // The view may reverse the vertical order, and IntersectRect needs ordered edges.
  clip.NormalizeRect();
  CRect painted, common;
  // If the clip box cannot be had, the text is drawn anyway.
  if (dc->GetClipBox(&painted) != ERROR && !common.IntersectRect(&clip, &painted)) return;
  CGdiObject* oldBrush = dc->SelectStockObject(NULL_BRUSH);
  CGdiObject* oldPen = dc->SelectStockObject(NULL_PEN);
  int h = 0, w = 0;
  FontSize(view->m_dScale, RavletScreenWidth(), h, w);
  const bool upright = m_nFontStyle == 1 || m_nFontStyle == 3;
  // Fonts take tenths of a degree: an angle of 30 becomes -300.
  const int esc = m_nDirection == 0 ? 0 : -10 * m_nAngle;
  const COLORREF oldColour = dc->SetTextColor(m_pen.lopnColor);
  DrawFrameText(dc, view, m_points, clip, m_strName, h, w, esc, upright, m_nCharSet, m_strFontFace, m_nAngle);
  dc->SetTextColor(oldColour);
  dc->SelectObject(oldBrush);
  dc->SelectObject(oldPen);
}

void DrawFrameText(CDC* dc, CTrosk* view, const std::vector<CPoint>& points, const CRect& clip,
                   const CString& text, int h, int w, int esc, bool upright, BYTE charSet,
                   const CString& face, int angle) {
  CFont font;
  // Text that is not upright is made bold and italic. The face is cut to 31 characters because a
  // Windows font name holds 32 with its terminator.
  if (points.empty() ||
      !font.CreateFont(-h, w, esc, esc, upright ? 400 : 700, BYTE(!upright), 0, 0, charSet, 0,
                       CLIP_DEFAULT_PRECIS | CLIP_LH_ANGLES, 0, 0, face.Left(31).GetString()))
    return;
  CFont* old = dc->SelectObject(&font);
  TEXTMETRIC tm{};
  dc->GetTextMetrics(&tm);
  const int r = tm.tmDescent ? int(tm.tmHeight / tm.tmDescent) : 1;
  // TA_CENTER places the top of the line at the given point, so the text is shifted from the
  // frame's centre by about half its height plus a share for the descent. For h = 90 and r = 5
  // that is 6 + 45 = 51.
  const double d = h / (3.0 * std::max(1, r)) + h / 2;
  const int xc = int(view->WorldXToView(points[0].x)), yc = int(view->WorldYToView(points[0].y));
  const double a = angle * kDegree;
  const UINT oldAlign = dc->SetTextAlign(TA_CENTER);
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  // The shift runs at right angles to the text: only in y at 0 degrees, only towards smaller x at
  // 90.
  dc->ExtTextOut(xc - int(d * std::sin(a)), yc + int(d * std::cos(a)), ETO_CLIPPED, &clip, text, nullptr);
  dc->SetTextAlign(oldAlign);
  dc->SetBkMode(oldMode);
  // The font must be out of the context before its destructor deletes it.
  dc->SelectObject(old);
}

void CDrawText::ApplyFixedSettings() {
  int height = 10, charWidth = 10;
  FixedSizes(height, charWidth);
  CRavletApp* app = GetRavletApp();
  // Kind 24 has a fixed type of its own; without the application object there is none.
  const BYTE fixed = app ? (GetKind() == 24 ? app->m_nTypText : app->m_nTypText1) : 0;
  // Only a type that changes is a step of its own (no fixed type changes nothing).
  if (fixed != 0 && m_nCodObj != fixed) {
    // The undo record is pushed while the text still has its old type.
    if (!m_bNew && m_pDoc) {
      m_nUndoOp = 4;
      m_pDoc->PushUndo(this);
    }
    m_nCodObj = fixed;
  }
  ApplySizes(height, m_strName.GetLength() * charWidth);
}

// Sizes are in the units of MeasureFrame. Each stretch is followed by RecalcFrame, so the width is
// compared and stretched from a fresh measurement.
void CDrawText::ApplySizes(int height, int width) {
  if (m_points.size() < 9) return;
  if (m_nHeight != height) {
    StretchFrameHeight(m_points, m_nHeight, height);
    RecalcFrame();
  }
  if (m_nWidth != width) {
    StretchFrameWidth(m_points, m_nWidth, width);
    RecalcFrame();
  }
}

// Both sizes stay 10 unless the type is known and has a name. Otherwise they come from the ini
// file under a key such as VidObj24TypeName5.
void CDrawText::FixedSizes(int& height, int& charWidth) const {
  height = charWidth = 10;
  CTPNameInfo* names = GetTPNameInfo();
  sTPNameSet s;
  s.VIDOBJ = BYTE(GetKind());
  s.TYPNAM = m_nCodObj;
  if (!names || !names->GetObjectA(&s) || s.NAMNAM.IsEmpty()) return;
  CRavletApp* app = GetRavletApp();
  const CString ini = app ? app->m_strIniPath : CString("./Ravlet.ini");
  CString key;
  key.Format("VidObj%dTypeName%d", GetKind(), int(m_nCodObj));
  const bool free = GetKind() == 24;
  // The section names are matched against the ini file as written; changing one here makes its
  // settings fall back to 10.
  height = int(GetPrivateProfileInt(
      free ? "Фиксирование высоты надписей" : "Фиксирование высоты наименований", key, 10, ini));
  charWidth = int(GetPrivateProfileInt(
      free ? "Фиксирование ширины надписей" : "Фиксирование ширины наименований", key, 10, ini));
}

// Returns true once the changes are applied. After a cancelled new text this object no longer
// exists, so the caller must not touch it on false without knowing which case it was.
bool CDrawText::OnEditProperties(CTrosk* view) {
  CTroskDoc* doc = m_pDoc;
  CNamePropDlg dlg(view);
  dlg.m_strText = m_strName;
  // An empty text is framed as three characters; the text itself stays as it is until OK.
  const int shownLength = m_strName.IsEmpty() ? 3 : m_strName.GetLength();
  dlg.m_bSymbolName = BYTE(m_nNumFig & 0xFF) ? 1 : 0;
  dlg.m_nHeight = m_nHeight;
  // The dialog works with the width of one character, rounded down: 50 over three characters shows
  // 16.
  dlg.m_nWidth = m_nWidth / shownLength;
  dlg.m_bNew = m_bNew ? 1 : 0;
  dlg.m_nDirection = m_bNew ? 0 : m_nDirection;
  dlg.m_nNameType = m_nCodObj;
  dlg.m_nKind = BYTE(doc && doc->m_nVidObj == 36 ? 36 : GetKind());
  for (;;) {
    if (dlg.DoModal() != IDOK) {
      if (m_bNew && doc) {
        doc->DiscardNew(this);  // the object is gone with it, and its creation record
        return false;
      }
      return false;
    }
    // A label type the library does not know is asked again, when the kind has types at all. The
    // text takes the type only once it is known: a dialog cancelled after the refusal leaves the
    // text as it was.
    sTPNameSet s;
    s.VIDOBJ = BYTE(GetKind());
    s.TYPNAM = dlg.m_nNameType;
    CTPNameInfo* names = GetTPNameInfo();
    BYTE order[2 * 256 + 2];
    const bool known = !names || names->GetObjectA(&s) || names->GetSortOrder(order, BYTE(GetKind())) == 0;
    if (known) break;
    CString text;
    if (!text.LoadString(IDS_CHOOSE_NAME_TYPE)) text = "Выберите тип наименования";
    AfxMessageBox(text, MB_ICONEXCLAMATION);
  }
  if (dlg.m_nNameType != m_nCodObj && !m_bNew && doc) {
    m_nUndoOp = 4;
    doc->PushUndo(this);
  }
  m_nCodObj = dlg.m_nNameType;
  ApplyNameType();
  // The text: the frame lengthened or shortened along its direction by the new length.
  const int l0 = shownLength;
  const int l1 = dlg.m_strText.GetLength();
  m_strName = dlg.m_strText;
  if (l1 != l0 && m_points.size() >= 9) {
    // Measured width is brought back to point units and shared out per character: 50 wide with
    // five characters becoming eight gives 8 * 1000 = 8000. Points 1 and 7 stay, and 3 and 5 are
    // placed that far along the angle.
    const double w = l1 * (m_nWidth * 100.0 / l0), a = m_nAngle * kDegree;
    m_points[3] = CPoint(int(m_points[1].x + std::cos(a) * w), int(m_points[1].y + std::sin(a) * w));
    m_points[5] = CPoint(int(m_points[7].x + std::cos(a) * w), int(m_points[7].y + std::sin(a) * w));
    const auto mid = [](CPoint p, CPoint q) { return CPoint((p.x + q.x) / 2, (p.y + q.y) / 2); };
    m_points[2] = mid(m_points[3], m_points[1]);
    m_points[4] = mid(m_points[5], m_points[3]);
    m_points[6] = mid(m_points[7], m_points[5]);
    m_points[0] = mid(m_points[6], m_points[2]);
    RecalcFrame();
  }
  // Comes after the new text is stored, because the total width is the dialog's character width
  // times the new length.
  ApplySizes(dlg.m_nHeight, dlg.m_nWidth * std::max(1, m_strName.GetLength()));
  // Done last, since ApplyFrameDirection keeps the side lengths that the steps above have settled.
  if (dlg.m_nDirection != m_nDirection) {
    m_nDirection = BYTE(dlg.m_nDirection);
    ApplyFrameDirection(m_points, m_nDirection);
    RecalcFrame();
  }
  m_bNew = FALSE;
  if (doc) doc->SetModifiedFlag();
  return true;
}
