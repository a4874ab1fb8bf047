// The equipment symbol of the editor: a catalogue symbol at its centre with its size coefficients,
// its turn and eight handles that follow its outline; coloured by its equipment's state. Also the
// small pieces the drawing objects share: the polygon hit test and the trimming of names.
#include <algorithm>
#include <cmath>

#include "ostevan/PrimitivArray.h"
#include "ravlet/InnerStruct.h"
#include "ravlet/Ravlet.h"
#include "system/Profile.h"
#include "trosk/Recordsets.h"
#include "trosk/Viewer.h"
#include "ui/CDC.h"

// Reading an object from a CArchive creates it through the default constructor and then calls
// Serialize, so that constructor has to stay. The schema number 0 is checked against the archive;
// a changed field order in Serialize goes unnoticed unless this number changes with it.
IMPLEMENT_SERIAL(CDrawPrimitiv, CDrawObj, 0)

namespace {

// Radians in one degree: multiplied in to turn nAngle into radians, divided out to turn an atan2
// result back into whole degrees.
constexpr double kPrimRadian = 0.017453292519944444;
// The crossings one horizontal line can have with an outline that are taken into account.
constexpr int kMaxCrossings = 100;

// Drops the fraction and holds a size coefficient within -1000..1000, so a long pull on a handle
// cannot blow the symbol up: 12.9 gives 12, 4200.0 gives 1000.
int ClampCoef(double v) {
  return std::clamp(int(std::trunc(v)), -1000, 1000);
}

}  // namespace

// Returns 0 for a point inside or on the border and 1 for outside, the reverse of a usual truth
// value. xs and ys must hold n + 1 entries with the first corner repeated at the end, since edge i
// runs to entry i + 1. For the square 0..10 and the point (5, 5) the crossings sort to 0 and 10,
// and 5 lies between them.
int PointInPolygon(double px, double py, int n, const double* xs, const double* ys) {
  if (n <= 0 || !xs || !ys) return 1;
  double cross[kMaxCrossings];
  int count = 0;
  for (int i = 0; i < n && count < kMaxCrossings; ++i) {
    const double y0 = ys[i], y1 = ys[i + 1];
    if (py < std::min(y0, y1) || py > std::max(y0, y1)) continue;
    // A level edge has no single crossing, and dividing by its zero height must be avoided, so its
    // starting x stands for it.
    cross[count++] = y1 == y0 ? xs[i] : xs[i] + (xs[i + 1] - xs[i]) / (y1 - y0) * (py - y0);
  }
  // Edges come in outline order; only after sorting do neighbouring crossings pair up as the entry
  // and exit of one inner stretch.
  std::sort(cross, cross + count);
  // An odd crossing left over has no partner and counts for nothing.
  for (int i = 0; i + 1 < count; i += 2)
    if (cross[i] <= px && px <= cross[i + 1]) return 0;
  return 1;
}

// Cuts blanks at the end only; leading blanks and tabs stay. "AB  " becomes "AB", but a text made
// of nothing but blanks comes back unchanged.
CString TrimTrailingBlanks(const CString& text) {
  int end = text.GetLength();
  while (end > 0 && text[end - 1] == ' ') --end;
  return end == 0 ? text : text.Left(end);
}

// Steps by screen width in pixels, upper limits included: 1024 falls in the 821..1070 step and
// gives 1.0. Draw multiplies both coefficients by it, while the handles are worked out without it.
double SymbolScreenFactor(int w) {
  if (w <= 660) return 0.625;
  if (w <= 820) return 0.8333333333333334;
  if (w <= 1070) return 1.0;
  if (w <= 1200) return 1.1111111111111112;
  if (w <= 1350) return 1.25;
  return 1.4285714285714286;
}

bool sPrimitivSet::operator==(const sPrimitivSet& o) const {
  // The recalculation mark says when the handles are worked out, not where the symbol is.
  return strSrcName == o.strSrcName && nCoefX == o.nCoefX && nCoefY == o.nCoefY && nAngle == o.nAngle &&
         nWhatEq == o.nWhatEq && bNecPipe == o.bNecPipe && bNecName == o.bNecName &&
         nCodEquip == o.nCodEquip && nCodTpEquip == o.nCodTpEquip && nNecCond == o.nNecCond &&
         nFCodNode == o.nFCodNode && nEntry == o.nEntry && nPoints == o.nPoints && dDistance == o.dDistance &&
         aPoints == o.aPoints;
}

CDrawPrimitiv::CDrawPrimitiv() = default;

CDrawPrimitiv::CDrawPrimitiv(const CRect& position) : CDrawObj(position) {}

// Copies everything, then clears what ties the copy to its source. Without a document, later edits
// of the copy mark no scheme as modified until one is set. The caller owns the new object.
CDrawObj* CDrawPrimitiv::Clone(CTroskDoc*) const {
  auto* c = new CDrawPrimitiv(m_rcPos);
  *c = *this;
  c->m_pDoc = nullptr;
  // The entry, the distance and the outer connection are the new object's own.
  c->m_prim.nEntry = 0;
  c->m_prim.dDistance = 0.0;
  c->m_nExtNumber = -1;
  return c;
}

void CDrawPrimitiv::AssignFrom(const CDrawObj& other) {
  AssignSameKind(*this, other);
}

// An object of another class fails the cast and counts as different. Two symbols that differ only
// in their recalculation mark are equal, because the comparison of m_prim leaves it out.
bool CDrawPrimitiv::SameAs(const CDrawObj& other) const {
  const auto* p = dynamic_cast<const CDrawPrimitiv*>(&other);
  return p && CDrawObj::SameAs(other) && m_prim == p->m_prim && m_nExtNumber == p->m_nExtNumber &&
         m_nAux2 == p->m_nAux2 && m_clrAux == p->m_clrAux && m_bFill == p->m_bFill &&
         m_bOutline == p->m_bOutline;
}

// Refreshes the catalogue fields from m_nNumFig, so the figure number must be set first. nWhatEq
// is filled before the description table is asked, as it is the key there; with no row found
// nNecCond stays 0, and Serialize then writes no state mark.
void CDrawPrimitiv::TakeCatalogueData() {
  CPrimitivArray& cat = trosk::PrimitivArray();
  m_prim.nWhatEq = cat.GetWhateqEquip(m_nNumFig);
  m_prim.bNecName = cat.GetNecnamEquip(m_nNumFig);
  m_prim.bNecPipe = cat.GetNecpipeEquip(m_nNumFig);
  m_prim.nCodEquip = cat.GetNumfigCodequip(m_nNumFig);
  m_prim.nCodTpEquip = cat.GetNumfigCodTpequip(m_nNumFig);
  m_prim.nNecCond = 0;
  if (CRavletApp* app = GetRavletApp())
    if (app->m_pDesequip && app->m_pDesequip->GetInfo(m_prim.nWhatEq))
      m_prim.nNecCond = app->m_pDesequip->m_NECCOND;
}

// Points are kept in hundredths of a scheme unit, so the centre (12345, 6789) is given as (123,
// 67), with the fraction dropped.
CPoint CDrawPrimitiv::GetBasePoint() const {
  if (m_prim.aPoints.empty()) return {0, 0};
  return {int(m_prim.aPoints[0].x / 100.0), int(m_prim.aPoints[0].y / 100.0)};
}

// Packs the placement into three pairs: the centre in scheme units, then the angle with half the X
// coefficient, then 0 with half the Y one. Both arrays need room for three values. A proportional
// symbol reports its X coefficient for both directions, whatever nCoefY holds.
int CDrawPrimitiv::GetPoints(double* xs, double* ys) const {
  const int coefY = trosk::PrimitivArray().IsProportional(m_nNumFig) ? m_prim.nCoefX : m_prim.nCoefY;
  const CPoint c = m_prim.aPoints.empty() ? CPoint(0, 0) : m_prim.aPoints[0];
  xs[0] = c.x / 100.0, ys[0] = c.y / 100.0;
  xs[1] = m_prim.nAngle, ys[1] = m_prim.nCoefX * 0.5;
  xs[2] = 0.0, ys[2] = coefY * 0.5;
  return 3;
}

// nPoints is the count in use and the vector may be longer, so the next slot is reused before the
// vector grows. A point equal to the last one is dropped without marking the document.
void CDrawPrimitiv::AddPoint(const CPoint& pt, CTrosk* view) {
  if (m_prim.nPoints > 0 && size_t(m_prim.nPoints) <= m_prim.aPoints.size() &&
      m_prim.aPoints[size_t(m_prim.nPoints - 1)] == pt)
    return;
  if (m_prim.aPoints.size() <= size_t(m_prim.nPoints)) m_prim.aPoints.resize(size_t(m_prim.nPoints) + 1);
  m_prim.aPoints[size_t(m_prim.nPoints++)] = pt;
  // RecalcBounds repaints only when the bounds change; a new point inside the old bounds still
  // needs its own repaint.
  if (!RecalcBounds(view) && view) view->Invalidate(FALSE);
  if (m_pDoc) m_pDoc->SetModifiedFlag();
}

// Gives the symbol's box in catalogue coordinates, where (100, 100) is the centre; a number the
// catalogue does not know gets 90..110.
void CDrawPrimitiv::GetSymbolRect(int numfig, CRect* rect) {
  CRect r(90, 90, 110, 110);
  if (trosk::PrimitivArray().IsValid(numfig)) trosk::PrimitivArray().Size(numfig, &r);
  // A box under 20 is widened equally on both sides, which keeps its middle in place and the
  // handles apart: a height of 8 gains 6 above and 6 below.
  if (r.bottom - r.top < 20) {
    const int d = (20 - (r.bottom - r.top)) / 2;
    r.top -= d, r.bottom += d;
  }
  if (r.right - r.left < 20) {
    const int d = (20 - (r.right - r.left)) / 2;
    r.left -= d, r.right += d;
  }
  *rect = r;
}

// Rebuilds points 1..8 from the centre in point 0, the angle and the coefficients: 1-4 are the
// corners, 5-8 the middles of the top, right, bottom and left sides. MoveHandleTo and Intersects
// depend on this numbering.
int CDrawPrimitiv::RecalcHandles(CTrosk* view) {
  m_strName = TrimTrailingBlanks(m_strName);
  if (m_prim.aPoints.empty()) return 1;
  // Read once before the loop, because AddPoint raises nPoints. Testing the live count would
  // append one handle and then only overwrite slots, leaving nPoints at 2 instead of 9.
  const int n = m_prim.nPoints;
  CRect r;
  GetSymbolRect(m_nNumFig, &r);
  const int xm = (r.left + r.right) / 2, ym = (r.top + r.bottom) / 2;
  const CPoint pos[8] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom},
                         {xm, r.top},     {r.right, ym},    {xm, r.bottom},      {r.left, ym}};
  const CPoint c = m_prim.aPoints[0];
  // The 100 taken off here and added back below is the catalogue centre. With y turned over, the
  // catalogue's top lands at the larger scheme y.
  const int cx = int(c.x / 100.0 - 100), cy = int(c.y / 100.0 + 100);
  const double a = (m_prim.nAngle % 360) * kPrimRadian;
  // The coefficient is halved as a whole number and read as a percentage, so 200 means natural
  // size. With centre (50000, 30000), angle 0 and box 90..110, handle 1 becomes X = 490, Y = 310
  // and is stored as (49000, 31000).
  const double sx = std::abs(m_prim.nCoefX / 2) / 100.0;
  const double sy =
      trosk::PrimitivArray().IsProportional(m_nNumFig) ? sx : std::abs(m_prim.nCoefY / 2) / 100.0;
  for (int i = 1; i <= 8; ++i) {
    const double u = pos[i - 1].x - 100, v = pos[i - 1].y - 100;
    const int X = int(std::cos(a) * u * sx + std::sin(a) * v * sy + 100 + cx);
    const int Y = int(cy - (std::cos(a) * v * sy + std::sin(a) * (-u) * sx + 100));
    const CPoint h(X * 100, Y * 100);
    if (n == 1) {
      AddPoint(h, nullptr);
    } else {
      if (m_prim.aPoints.size() <= size_t(i)) m_prim.aPoints.resize(size_t(i) + 1);
      m_prim.aPoints[size_t(i)] = h;
    }
  }
  // Without a view the mark makes the next Draw work the handles out again, this time with a view
  // to repaint.
  if (view)
    RecalcBounds(view);
  else
    m_prim.bRecalc = 1;
  return 1;
}

// Works over at most count points from first, cut down to what the vector holds: 9 points asked
// for 12 give 9. False means either no points or an unchanged rectangle; position is written only
// when the result is true.
bool BoundsOfPoints(CRect& position, const std::vector<CPoint>& points, size_t first, size_t count) {
  count = std::min(count, points.size() > first ? points.size() - first : 0);
  if (count == 0) return false;
  CRect r(points[first], points[first]);
  for (size_t i = first + 1; i < first + count; ++i) {
    const CPoint p = points[i];
    r.left = std::min(r.left, p.x), r.right = std::max(r.right, p.x);
    r.top = std::min(r.top, p.y), r.bottom = std::max(r.bottom, p.y);
  }
  if (r == position) return false;
  position = r;
  return true;
}

// Covers the centre and the handles in use; a negative nPoints counts as none. Callers without a
// view only get the rectangle refreshed.
bool CDrawPrimitiv::RecalcBounds(CTrosk* view) {
  if (!BoundsOfPoints(m_rcPos, m_prim.aPoints, 0, size_t(std::max(0, m_prim.nPoints)))) return false;
  if (view) view->Invalidate(FALSE);
  return true;
}

// Number 0 is the centre and 1..8 are the handles; a number past the stored points is left to the
// base class.
CPoint CDrawPrimitiv::GetHandle(int n) const {
  if (n < 0 || size_t(n) >= m_prim.aPoints.size()) return CDrawObj::GetHandle(n);
  return m_prim.aPoints[size_t(n)];
}

// Turns a drag into a new coefficient or angle and then rebuilds the handles; the handle does not
// simply take the pointer's place. The centre stays fixed, and all nine points must already exist.
void CDrawPrimitiv::MoveHandleTo(int n, CPoint pt) {
  if (m_prim.aPoints.size() < 9) return;
  const CPoint c = m_prim.aPoints[0];
  const CPoint h = GetHandle(n);
  const int a = int(std::atan2(double(pt.y) - c.y, double(pt.x) - c.x) / kPrimRadian);
  const double r = std::hypot(double(pt.x) - c.x, double(pt.y) - c.y) / 100;
  const double r0 = std::hypot(double(h.x) - c.x, double(h.y) - c.y) / 100;
  const bool proportional = trosk::PrimitivArray().IsProportional(m_nNumFig);
  // A zero distance to the pointer or to the handle changes nothing.
  if (r != 0 && r0 != 0) {
    // The top and bottom middles stretch Y, the corners turn the symbol, and the side middles
    // stretch X. On a proportional symbol 5 and 7 fall through to X as well. Pulling handle 6 from
    // distance 10 to 15 takes nCoefX from 200 to 300.
    if ((n == 5 || n == 7) && !proportional) {
      m_prim.nCoefY = ClampCoef(m_prim.nCoefY * r / r0);
    } else if (n < 5 || n > 8) {
      const int a0 = int(std::atan2(double(h.y) - c.y, double(h.x) - c.x) / kPrimRadian);
      // The handle's own bearing is taken off, so the symbol turns only by the pointer's travel:
      // angle 10, handle at 45, pointer at 75 gives 40. The remainder keeps its sign, so nAngle
      // can be negative.
      m_prim.nAngle = (m_prim.nAngle - a0 + a) % 360;
    } else {
      m_prim.nCoefX = ClampCoef(m_prim.nCoefX * r / r0);
    }
    RecalcHandles(nullptr);
  }
  // RecalcHandles without a view may leave the rectangle as it was, so the bounds are brought up
  // to date here.
  RecalcBounds(nullptr);
  if (m_pDoc) m_pDoc->SetModifiedFlag();
}

// Gives 1 for turning, 2 for a left-right pull and 3 for an up-down one. Near a quarter turn the
// side handles swap directions: at 90 degrees handle 5 moves sideways and gets 2. The negative
// ranges are needed because angles run from -359 to 359 after a turn.
int CDrawPrimitiv::GetHandleCursorKind(int n) const {
  const int a = m_prim.nAngle;
  const bool turned =
      (a > 45 && a < 135) || (a > -135 && a < -45) || (a > 225 && a < 315) || (a > -315 && a < -225);
  if (n >= 1 && n <= 4) return 1;
  if (n == 5 || n == 7) return turned ? 2 : 3;
  return turned ? 3 : 2;
}

HCURSOR CDrawPrimitiv::GetHandleCursor(int n) const {
  switch (GetHandleCursorKind(n)) {
    case 1:
      return RavletCursor(RavletCursorKind::Rotate);
    case 2:
      return RavletCursor(RavletCursorKind::SizeWE);
    default:
      return RavletCursor(RavletCursorKind::SizeNS);
  }
}

// Tests the turned outline rather than its bounding rectangle, in whole scheme units. It needs the
// centre and four corners; fewer points never match.
bool CDrawPrimitiv::Intersects(const CRect& world) const {
  if (m_prim.aPoints.size() < 5) return false;
  CRect r(world.left / 100, world.top / 100, world.right / 100, world.bottom / 100);
  r.NormalizeRect();
  double xs[5], ys[5];
  for (int i = 0; i < 5; ++i) {
    // Handles 1..4 in order, then handle 1 again, close the outline as PointInPolygon and the edge
    // test expect.
    const CPoint p = m_prim.aPoints[size_t(i == 4 ? 1 : i + 1)];
    xs[i] = int(p.x / 100), ys[i] = int(p.y / 100);
  }
  // Any corner of the rectangle inside the outline, any corner of the outline inside the
  // rectangle, or an edge of each crossing.
  for (CPoint p :
       {CPoint(r.left, r.top), CPoint(r.right, r.top), CPoint(r.right, r.bottom), CPoint(r.left, r.bottom)})
    if (PointInPolygon(p.x, p.y, 4, xs, ys) == 0) return true;
  for (int i = 0; i < 4; ++i)
    if (xs[i] >= r.left && xs[i] <= r.right && ys[i] >= r.top && ys[i] <= r.bottom) return true;
  // Catches a narrow rectangle laid right across the symbol, where neither shape holds a corner of
  // the other. Two segments cross when the ends of each lie on different sides of the other:
  // (0,0)-(10,10) against (0,10)-(10,0) gives -100 and 100, then 100 and -100.
  const auto crosses = [](double ax, double ay, double bx, double by, double cx, double cy, double dx,
                          double dy) {
    const auto side = [](double px, double py, double qx, double qy, double rx, double ry) {
      return (qx - px) * (ry - py) - (qy - py) * (rx - px);
    };
    const double d1 = side(cx, cy, dx, dy, ax, ay), d2 = side(cx, cy, dx, dy, bx, by);
    const double d3 = side(ax, ay, bx, by, cx, cy), d4 = side(ax, ay, bx, by, dx, dy);
    return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0));
  };
  const double rx[5] = {double(r.left), double(r.right), double(r.right), double(r.left), double(r.left)};
  const double ry[5] = {double(r.top), double(r.top), double(r.bottom), double(r.bottom), double(r.top)};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if (crosses(xs[i], ys[i], xs[i + 1], ys[i + 1], rx[j], ry[j], rx[j + 1], ry[j + 1])) return true;
  return false;
}

// Scales about the scheme's origin, so the centre moves as well as the size. Only the centre and
// coefficients are multiplied, since the handles are derived from them. Fractions are dropped: 151
// at 0.5 becomes 75.
void CDrawPrimitiv::Scale(double f) {
  if (!m_prim.aPoints.empty()) {
    CPoint& c = m_prim.aPoints[0];
    c = CPoint(int(c.x * f), int(c.y * f));
  }
  m_prim.nCoefX = int(m_prim.nCoefX * f);
  m_prim.nCoefY = int(m_prim.nCoefY * f);
  RecalcHandles(nullptr);
  RecalcBounds(nullptr);
}

void CDrawPrimitiv::ApplyFixedSettings() {
  CRavletApp* app = GetRavletApp();
  if (!app) return;
  CString key;
  key.Format("%d", m_nNumFig);
  // The current coefficient is the default, so a figure without an entry keeps its size; an entry
  // of 0 is ignored too. The handles wait for the next Draw through the recalculation mark.
  const int v = int(GetPrivateProfileInt("PrimitivsCoef_", key, m_prim.nCoefX, app->SettingsPath()));
  if (v != 0 && v != m_prim.nCoefX) {
    m_prim.nCoefX = v;
    m_prim.bRecalc = 1;
  }
}

void CDrawPrimitiv::MoveBy(CPoint d) {
  // Equipment bound to the structure is placed by its pipe, not by the user.
  if ((d.x == 0 && d.y == 0) || (m_bStruct && m_nTypeInNode == 0)) return;
  // The old centre is kept before the shift, because DragPipes finds the attached pipe end by its
  // nearness to it.
  const CPoint before = m_prim.aPoints.empty() ? CPoint(0, 0) : m_prim.aPoints[0];
  CDrawObj::MoveBy(d);
  for (CPoint& p : m_prim.aPoints) p.Offset(d.x, d.y);
  if (m_bStruct && m_nTypeInNode == 2 && m_pDoc)
    if (CDrawText* label = m_pDoc->FindNameLabel(m_strName, 2)) label->MoveBy(d);
  if (m_bStruct && m_nTypeInNode != 0 && m_pDoc && !m_prim.aPoints.empty()) DragPipes(before);
  if (m_pDoc) m_pDoc->SetModifiedFlag();
}

// Shifts the symbol as a whole. Unlike MoveBy it also moves equipment bound to the structure, and
// it drags no pipes and sets no modified flag, so CentreEquipmentOn can call it in the middle of
// DragPipes.
void CDrawPrimitiv::PlaceCentre(CPoint centre) {
  if (m_prim.aPoints.empty()) return;
  const CPoint d = centre - m_prim.aPoints[0];
  if (d.x == 0 && d.y == 0) return;
  CDrawObj::MoveBy(d);
  for (CPoint& p : m_prim.aPoints) p.Offset(d.x, d.y);
}

// Runs after the symbol has moved, with its former centre in before. The caller has checked that
// m_pDoc and the centre exist. An edge with scheme number 0 is taken on every scheme, others only
// on their own.
void CDrawPrimitiv::DragPipes(CPoint before) {
  const CPoint centre = m_prim.aPoints[0];
  for (const CInnerEdge& e : m_pDoc->m_innerEdges) {
    if (e.idObj == 0 || (e.sxem != 0 && e.sxem != m_pDoc->m_nSxem)) continue;
    auto* pipe = dynamic_cast<CDrawPoly*>(m_pDoc->FindObjectById(e.idObj));
    if (!pipe || pipe->m_nPoints < 1 || (pipe->m_nFirstSymbol != m_nIdObj && pipe->m_nSecondSymbol != m_nIdObj))
      continue;
    // The end that lay on the node (within ten scheme units) follows it; else the first.
    const CPoint last = pipe->GetHandle(pipe->m_nPoints);
    // With the old centre at x = 50000 and the pipe's last point at 50900, the gap is 9 units, so
    // the last point follows if y agrees too.
    const bool atLast = std::abs(last.x / 100 - before.x / 100) <= 10 && std::abs(last.y / 100 - before.y / 100) <= 10;
    pipe->MoveHandleTo(atLast ? pipe->m_nPoints : 1, centre);
    // The equipment standing on the pipe goes to the middle of its longest segment.
    if (!e.name.IsEmpty()) m_pDoc->CentreEquipmentOn(pipe, e.name);
  }
}

// Systems 5 and 9 look only for kind 80, the rest for 1, 10 and 41 in that order, stopping at the
// first hit. A hit whose m_nTypeInNode is not 0 is a node of the structure, not equipment on a
// pipe, and gives null.
CDrawPrimitiv* CTroskDoc::EquipmentNamedOnPipe(const CString& name) const {
  if (name.IsEmpty()) return nullptr;
  CRavletApp* app = GetRavletApp();
  const bool switches = app && (app->m_nSystem == 5 || app->m_nSystem == 9);
  static const int kOthers[] = {1, 10, 41};
  CDrawPrimitiv* equipment = switches ? FindSymbol(name, 80) : nullptr;
  if (!switches)
    for (int kind : kOthers)
      if (!equipment) equipment = FindSymbol(name, kind);
  return equipment && equipment->m_nTypeInNode == 0 ? equipment : nullptr;
}

// Returns how far the equipment moved; (0, 0) means nothing was found or it already stood there.
// The pipe must have its new shape first, as the longest segment may change.
CPoint CTroskDoc::CentreEquipmentOn(CDrawPoly* pipe, const CString& name) {
  if (!pipe) return CPoint(0, 0);
  CDrawPrimitiv* equipment = EquipmentNamedOnPipe(name);
  if (!equipment || equipment->m_prim.aPoints.empty()) return CPoint(0, 0);
  const CPoint before = equipment->m_prim.aPoints[0];
  equipment->PlaceCentre(pipe->GetLongestSegmentMiddle());
  return equipment->m_prim.aPoints[0] - before;
}

void CDrawPrimitiv::Draw(CDC* dc, CTrosk* view) {
  if (!view || m_prim.aPoints.empty()) return;
  CBrush brush;
  CPen pen;
  // Leaving here is possible only because nothing has been selected into dc yet; later exits would
  // have to restore both old objects.
  if (!brush.CreateBrushIndirect(&m_brush) || !pen.CreatePenIndirect(&m_pen)) return;
  CGdiObject* oldBrush = m_bFill ? dc->SelectObject(&brush) : dc->SelectStockObject(NULL_BRUSH);
  CGdiObject* oldPen = m_bOutline ? dc->SelectObject(&pen) : dc->SelectStockObject(NULL_PEN);
  // The mark is cleared after the recalculation, so handles changed without a view are settled
  // once and not on every paint.
  if (m_prim.bRecalc) {
    RecalcHandles(view);
    m_prim.bRecalc = 0;
  }
  const CPoint c0 = m_prim.aPoints[0];
  const CPoint c(int(view->WorldXToView(c0.x)), int(view->WorldYToView(c0.y)));
  const double k = SymbolScreenFactor(RavletScreenWidth());
  // Coefficient 200 at view scale 0.5 on a 1024-wide screen gives 100. The doubling below touches
  // the drawn size only; the handles keep the plain coefficients.
  double sX = m_prim.nCoefX * view->m_dScale * k, sY = m_prim.nCoefY * view->m_dScale * k;
  CPrimitivArray& cat = trosk::PrimitivArray();
  const int code = cat.GetNumfigCodequip(m_nNumFig);
  if (code == 25 || code == 98) sX *= 2, sY *= 2;
  COLORREF state = m_pen.lopnColor;
  // 255 means no state, and the symbol keeps its pen colour. It keeps it as well when the state
  // table has no row for this nNecCond and state.
  const int s = m_pDoc ? m_pDoc->GetEquipState(m_strName, m_prim.nWhatEq) : 255;
  CRavletApp* app = GetRavletApp();
  if (s != 255 && app && app->m_pEqstate && app->m_pEqstate->GetInfo(m_prim.nNecCond, BYTE(s)))
    state = COLORREF(app->m_pEqstate->m_COLOR);
  const COLORREF paper = m_pDoc ? m_pDoc->m_clrPaper : RGB(192, 192, 192);
  if (cat.IsProportional(m_nNumFig))
    cat.Draw(m_nNumFig, dc, c, sX, m_prim.nAngle, m_clrAux, state, paper);
  else
    cat.Draw(m_nNumFig, dc, c, sX, sY, m_prim.nAngle, m_clrAux, state, paper);
  // The old objects go back before the local brush and pen are destroyed, since GDI cannot delete
  // an object that is still selected.
  dc->SelectObject(oldBrush);
  dc->SelectObject(oldPen);
}

// ---- The archive form

namespace {

using ArWord = unsigned short;
using ArLong = int32_t;

// LoadState reads these fields back in exactly this order and width; a change to one needs the
// same change in the other. m_strNamObjOld is not written, and the reader sets it from the name.
void StoreState(CArchive& ar, const CEquipState& s) {
  ar << ArLong(s.m_nNumNode) << s.m_nWhatEq << s.m_strNamObj << s.m_nState << s.m_nStateRead << s.m_nValveFlag;
  ar << ArLong(s.m_nNumRollV) << ArLong(s.m_nOpen) << ArLong(s.m_nEdge) << ArLong(s.m_tSwitched);
  ar << s.m_dRes << s.m_dDiam << s.m_nCodTv << s.m_dResPrev;
}

void LoadState(CArchive& ar, CEquipState& s) {
  ArLong node = 0, rolls = 0, open = 0, edge = 0, switched = 0;
  ar >> node >> s.m_nWhatEq >> s.m_strNamObj >> s.m_nState >> s.m_nStateRead >> s.m_nValveFlag;
  ar >> rolls >> open >> edge >> switched;
  ar >> s.m_dRes >> s.m_dDiam >> s.m_nCodTv >> s.m_dResPrev;
  s.m_nNumNode = node, s.m_nNumRollV = rolls, s.m_nOpen = open, s.m_nEdge = edge, s.m_tSwitched = switched;
}

}  // namespace

// Stores or loads the fields that all drawing kinds share, ahead of each kind's own. The fill,
// outline and colours come in by reference because the derived class holds them. A kind without a
// hatch background or line style passes null; -1 and 0 are then written, so the record keeps one
// layout.
void CDrawObj::SerializeCommon(CArchive& ar, BOOL& fill, BOOL& outline, COLORREF& aux, int& aux2,
                               COLORREF* hatchBack, int* lineStyle) {
  if (ar.IsStoring()) {
    ar << ArWord(m_bStored) << ArLong(m_nCodObj) << ArLong(m_nIdObj) << ArWord(fill) << ArWord(m_bNew)
       << ArWord(outline) << ArWord(m_bStruct) << ArLong(aux) << ArLong(hatchBack ? ArLong(*hatchBack) : -1)
       << ArWord(m_nTypeInNode);
    ar << ArLong(m_brush.lbStyle) << ArLong(m_brush.lbColor) << ArLong(m_brush.lbHatch);
    ar << ArLong(m_pen.lopnStyle) << ArLong(m_pen.lopnWidth.x) << ArLong(m_pen.lopnWidth.y)
       << ArLong(m_pen.lopnColor);
    ar << ArLong(aux2) << ArLong(0) << ArLong(m_nNumFig);
    ar << ArLong(m_rcPos.left) << ArLong(m_rcPos.top) << ArLong(m_rcPos.right) << ArLong(m_rcPos.bottom);
    ar << ArLong(lineStyle ? *lineStyle : 0) << ArWord(m_nSxem) << m_strName << ArLong(m_nUndoOp);
    return;
  }
  // An archive without a scheme document leaves m_pDoc null; the object then keeps its stored
  // number below.
  auto* doc = dynamic_cast<CTroskDoc*>(ar.m_pDocument);
  m_pDoc = doc;
  ArWord stored = 0, fillWord = 0, isNew = 0, outlineWord = 0, structural = 0, typeInNode = 0, sxem = 0;
  ArLong codObj = 0, idObj = 0, auxColour = 0, hatchBk = 0, aux2Read = 0, aux1 = 0, numFig = 0, styleRead = 0;
  ArLong undoOp = 0, bs = 0, bc = 0, bh = 0, ps = 0, pwx = 0, pwy = 0, pc = 0, l = 0, t = 0, r = 0, b = 0;
  ar >> stored >> codObj >> idObj >> fillWord >> isNew >> outlineWord >> structural >> auxColour >> hatchBk >>
      typeInNode;
  ar >> bs >> bc >> bh >> ps >> pwx >> pwy >> pc >> aux2Read >> aux1 >> numFig >> l >> t >> r >> b >>
      styleRead >> sxem;
  ar >> m_strName >> undoOp;
  // An object read from an archive has no rows yet and takes the document's next number.
  m_bStored = 0;
  m_nCodObj = BYTE(codObj);
  fill = fillWord, m_bNew = isNew, outline = outlineWord, m_bStruct = structural;
  aux = COLORREF(auxColour);
  m_nTypeInNode = BYTE(typeInNode);
  // A pasted figure draws with its type's line style and lays the hatch on its background colour.
  if (hatchBack) *hatchBack = COLORREF(hatchBk);
  if (lineStyle) *lineStyle = int(styleRead);
  m_brush.lbStyle = UINT(bs), m_brush.lbColor = COLORREF(bc), m_brush.lbHatch = ULONG_PTR(bh);
  m_pen.lopnStyle = UINT(ps), m_pen.lopnWidth = {pwx, pwy}, m_pen.lopnColor = COLORREF(pc);
  aux2 = aux2Read, m_nNumFig = numFig;
  m_rcPos = CRect(l, t, r, b);
  m_nSxem = BYTE(sxem);
  m_nUndoOp = undoOp;
  // The counter is raised first, so after 41 the object gets 42 and does not clash with its source
  // when pasted into the same scheme.
  m_nIdObj = doc ? ++doc->m_nLastIdObj : idObj;
}

// Tries the trimmed name, then "~V1", "2~V1", "4~V1" and so on for a taken "V1". Names clash only
// within one equipment kind, or within one figure number when the kind is 255.
CString CDrawPrimitiv::UniqueName(const CTroskDoc& doc, const CString& name, int whatEq, int numfig,
                                  int maxLength) {
  CString base = name;
  base.Trim();
  const auto taken = [&](const CString& candidate) {
    for (CDrawObj* o : doc.m_objects)
      if (auto* p = dynamic_cast<CDrawPrimitiv*>(o)) {
        CString n = p->m_strName;
        n.Trim();
        if (n == candidate && (whatEq == 255 ? p->m_nNumFig == numfig : p->m_prim.nWhatEq == whatEq))
          return true;
      }
    return false;
  };
  // Each candidate is cut before it is tested, so the name checked is the name given. The mark
  // stands in front to survive the cut: with a limit of 4, "V123" becomes "~V12", then "2~V1". A
  // limit of 0 or less cuts nothing.
  const auto cut = [&](const CString& c) { return maxLength > 0 ? c.Left(maxLength) : c; };
  if (!taken(cut(base))) return cut(base);
  if (!taken(cut("~" + base))) return cut("~" + base);
  for (int k = 2; k < 100000; k += 2) {
    CString c;
    c.Format("%d~%s", k, base.GetString());
    if (!taken(cut(c))) return cut(c);
  }
  return cut(base);
}

void CDrawPrimitiv::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    SerializeCommon(ar, m_bFill, m_bOutline, m_clrAux, m_nAux2);
    ar << ArLong(m_prim.nCodEquip) << ArLong(m_prim.nCodTpEquip) << ArLong(m_prim.nAngle)
       << ArWord(m_prim.bRecalc) << ArLong(m_prim.nCoefX) << ArLong(m_prim.nCoefY) << ArLong(m_prim.nPoints);
    for (int i = 0; i < m_prim.nPoints; ++i) {
      // Exactly nPoints pairs must follow the count, so a vector shorter than that is filled up
      // with zeros.
      const CPoint p = size_t(i) < m_prim.aPoints.size() ? m_prim.aPoints[size_t(i)] : CPoint(0, 0);
      ar << ArLong(p.x) << ArLong(p.y);
    }
    ar << m_prim.nNecCond << ArWord(m_prim.bNecName) << ArWord(m_prim.bNecPipe) << m_prim.nWhatEq
       << m_prim.nFCodNode;
    if (m_prim.nNecCond != 0) {
      // A mark tells whether the state record follows: a document without one writes none.
      const CEquipState* s = m_pDoc ? m_pDoc->FindState(m_strName, m_prim.nWhatEq) : nullptr;
      ar << BYTE(s ? 1 : 0);
      if (s) StoreState(ar, *s);
    }
    return;
  }
  SerializeCommon(ar, m_bFill, m_bOutline, m_clrAux, m_nAux2);
  auto* doc = m_pDoc;
  ArWord recalc = 0;
  ArLong codEquip = 0, codTp = 0, angle = 0, coefX = 0, coefY = 0, points = 0;
  ar >> codEquip >> codTp >> angle >> recalc >> coefX >> coefY >> points;
  m_prim.nCodEquip = codEquip, m_prim.nCodTpEquip = codTp, m_prim.nAngle = angle, m_prim.bRecalc = recalc;
  m_prim.nCoefX = coefX, m_prim.nCoefY = coefY;
  // The count comes from the archive, so it is checked before the vector is sized by it; a damaged
  // value ends the load with an exception.
  if (points < 0 || points > 1000) AfxThrowArchiveException(CArchiveException::badIndex);
  m_prim.nPoints = points;
  m_prim.aPoints.assign(size_t(points), CPoint(0, 0));
  for (CPoint& p : m_prim.aPoints) {
    ArLong x = 0, y = 0;
    ar >> x >> y;
    p = CPoint(x, y);
  }
  ArWord necName = 0, necPipe = 0;
  ar >> m_prim.nNecCond >> necName >> necPipe >> m_prim.nWhatEq >> m_prim.nFCodNode;
  m_prim.bNecName = necName, m_prim.bNecPipe = necPipe;
  // The source's name is kept before the new one replaces it. This has to come ahead of the state
  // record, which is filed under the new name.
  if (m_prim.bNecName && doc) {
    m_prim.strSrcName = m_strName;
    m_strName = UniqueName(*doc, m_strName, m_prim.nWhatEq, m_nNumFig, doc->GetMaxNameLength(m_prim.nWhatEq));
  }
  if (m_prim.nNecCond != 0) {
    BYTE present = 0;
    ar >> present;
    if (present) {
      // The record is read even when there is no document or the scheme already has a state under
      // that name; skipping it would leave the archive standing in the middle of the object.
      CEquipState s(GetModeCond());
      LoadState(ar, s);
      s.m_strNamObj = s.m_strNamObjOld = TrimTrailingBlanks(m_strName);
      // The record belongs to the receiving scheme's object (under the source's object number the
      // scheme would never find it).
      if (doc) s.m_nNumNode = doc->m_nNumNode;
      if (doc && !doc->FindState(m_strName, s.m_nWhatEq)) doc->m_equipStates.push_back(s);
    }
    m_bStruct = FALSE;
  }
  // An outer structural node pasted becomes plain equipment.
  if (m_nTypeInNode == 1) {
    // The number replaces any name worked out above: m_nAux2 of 17 gives "17".
    m_strName.Format("%d", m_nAux2);
    m_bStruct = FALSE;
    m_nTypeInNode = 0;
  }
}
