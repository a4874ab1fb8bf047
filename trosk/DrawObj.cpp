// The scheme drawing object: kinds, points, bounds, handles, hit tests, drawing-line and label
// types, angles and the outline of equipment symbols.
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <tuple>

#include "jentrup/DrawLineInfo.h"
#include "jentrup/LabelCaches.h"
#include "jentrup/Options.h"
#include "jentrup/TypeCaches.h"
#include "ostevan/PrimitivArray.h"
#include "semvolt/CurBases.h"
#include "semvolt/DatabNet.h"
#include "tolvar/StringRc.h"
#include "trosk/Resource.h"
#include "trosk/Viewer.h"
#include "ui/CDC.h"
#include "ui/CWnd.h"
#include "ui/Picture.h"

namespace trosk {

namespace {
constexpr double kPi = 3.14159265359;
}

IMPLEMENT_DYNCREATE(CDrawObj, CObject)

void CDrawObj::Init() {
  // Defaults for an object whose line type can't be read: a solid grey fill and a black pen one
  // unit wide. ApplyDrawLineType leaves them as they are when there is no line type table.
  m_logbrush.lbStyle = BS_SOLID;
  m_logbrush.lbColor = 0xC0C0C0;
  m_logbrush.lbHatch = 0;
  m_logpen.lopnStyle = PS_INSIDEFRAME;
  m_logpen.lopnWidth.x = m_logpen.lopnWidth.y = 1;
  m_logpen.lopnColor = 0;
}

CDrawObj::CDrawObj() {
  Init();
}

CDrawObj::CDrawObj(const CRect& position) : m_position(position) {
  Init();
}

CDrawObj::~CDrawObj() {
  // The object owns its point array, which is why CopyFrom must never leave two objects holding
  // the same one.
  delete[] m_points;
}

CDrawObj* CDrawObj::CopyFrom(CDrawObj* src) {
  // The assignment below overwrites m_points with the source's pointer, so this object's own array
  // is remembered here to be freed afterwards.
  CPoint* own = m_points;
  *this = *src;  // every attribute; the points are copied below
  // Until the new array exists the pointer must not stay on the source's points, or both
  // destructors would free them.
  m_points = nullptr;
  delete[] own;
  // One spare element gives even an object without points an array; m_nAllocPoints counts it as
  // room.
  m_points = new CPoint[size_t(src->m_nPoints) + 1];
  for (int i = 0; i < src->m_nPoints; ++i) m_points[i] = src->m_points[i];
  m_nPoints = src->m_nPoints;
  m_nAllocPoints = src->m_nPoints + 1;
  return src;
}

void CDrawObj::Invalidate() {
  if (m_pDocument) m_pDocument->UpdateAllViews(nullptr, 1, this);
}

// Appends a point unless it repeats the last one (room grows by ten points); true when added.
bool CDrawObj::AppendPoint(const CPoint& pt) {
  // Only the point directly before is compared, so a closed outline may still end on its first
  // point: A, B, B, A is kept as A, B, A.
  if (m_nPoints > 0 && m_points[m_nPoints - 1] == pt) return false;
  if (m_nPoints == m_nAllocPoints) {
    CPoint* grown = new CPoint[size_t(m_nAllocPoints) + 10];
    for (int i = 0; i < m_nPoints; ++i) grown[i] = m_points[i];
    delete[] m_points;
    m_points = grown;
    m_nAllocPoints += 10;
  }
  m_points[m_nPoints++] = pt;
  return true;
}

void CDrawObj::AddPoint(const CPoint& pt, CTrosk* view) {
  if (!AppendPoint(pt)) return;
  // RecalcBounds already repaints the object when its bounds change; this call covers a new point
  // that falls inside the old bounds.
  if (!RecalcBounds(view) && view) view->InvalObj(this);
}

void CDrawObj::AddPoints(const CPoint* pts, int n) {
  if (n <= 0) return;
  // Room for every point at once, grown by tens as AppendPoint grows it point by point.
  if (m_nPoints + n > m_nAllocPoints) {
    // Room grows in steps of ten until all the new points fit: 3 points with room for 10, and 8
    // more to add, need 11 and get 20.
    int room = m_nAllocPoints;
    while (room < m_nPoints + n) room += 10;
    CPoint* grown = new CPoint[size_t(room)];
    std::copy(m_points, m_points + m_nPoints, grown);
    delete[] m_points;
    m_points = grown;
    m_nAllocPoints = room;
  }
  // A point repeating the one before it is left out, as AppendPoint leaves it. The bounds are those
  // of all points, whether taken after each point or once after the last.
  const int before = m_nPoints;
  for (int i = 0; i < n; ++i)
    if (m_nPoints == 0 || !(m_points[m_nPoints - 1] == pts[i])) m_points[m_nPoints++] = pts[i];
  // If every new point was a repeat, nothing changed and the bounds stay as they are.
  if (m_nPoints != before) RecalcBounds(nullptr);
}

BOOL CDrawObj::RecalcBounds(CTrosk* view) {
  if (m_nPoints == 0) return FALSE;
  CRect r(m_points[0].x, m_points[0].y, m_points[0].x, m_points[0].y);
  for (int i = 1; i < m_nPoints; ++i) {
    r.left = std::min(r.left, m_points[i].x);
    r.right = std::max(r.right, m_points[i].x);
    r.top = std::min(r.top, m_points[i].y);
    r.bottom = std::max(r.bottom, m_points[i].y);
  }
  if (r == m_position) return FALSE;
  // Both the old and the new bounds are repainted, the old ones first while m_position still holds
  // them; otherwise a shrinking object would leave traces behind.
  if (view) view->InvalObj(this);
  m_position = r;
  if (view) view->InvalObj(this);
  return TRUE;
}

int CDrawObj::GetHandleCount() const {
  switch (m_nKind) {
    case 0:
    case 1:
      return m_nPoints;
    case 2:
      return 6;
    case 8:
      return 9;
    case 10:
      return 10;
    case 11:
      return 2;
    default:
      return 8;
  }
}

CPoint CDrawObj::GetHandle(int n) const {
  // Handles of kinds 0 and 1 are the points themselves, counted from 1. A number out of range
  // gives the first point, and an object without points gives (0, 0).
  if (m_nKind <= 1) return m_nPoints ? m_points[n - 1 < m_nPoints && n >= 1 ? n - 1 : 0] : CPoint(0, 0);
  if (m_nKind == 2) return n - 1 < m_nPoints && n >= 1 ? m_points[n - 1] : CPoint(0, 0);
  // For these kinds the handle number is the point index itself: point 0 is skipped by callers
  // counting from 1, so handle 1 is the first corner of the outline.
  if (m_nKind == 3 || m_nKind == 4 || m_nKind == 6)
    return n < m_nPoints && n >= 0 ? m_points[n] : CPoint(0, 0);
  // A kind 11 object has two handles, its opposite corners; the second is number 5 in the order
  // used below.
  if (m_nKind == 11 && n == 2) n = 5;
  if (m_nKind == 8 && n == 9) {
    CRect r = m_position;
    r.NormalizeRect();
    // The ninth handle sets the rounding and lies half of it in from the corner: right 500, bottom
    // 300 and rounding 40 by 20 give (480, 290).
    return CPoint(r.right - m_ptRound.x / 2, r.bottom - m_ptRound.y / 2);
  }
  if (m_nKind == 10 && n == 9) return m_ptRound;
  if (m_nKind == 10 && n == 10) return m_ptArcEnd;
  const int xc = m_position.left + (m_position.right - m_position.left) / 2;
  const int yc = m_position.top + (m_position.bottom - m_position.top) / 2;
  // Handles 1 to 8 go round the box from the left/top corner through top, right and bottom to the
  // middle of the left side.
  switch (n) {
    case 1:
      return {m_position.left, m_position.top};
    case 2:
      return {xc, m_position.top};
    case 3:
      return {m_position.right, m_position.top};
    case 4:
      return {m_position.right, yc};
    case 5:
      return {m_position.right, m_position.bottom};
    case 6:
      return {xc, m_position.bottom};
    case 7:
      return {m_position.left, m_position.bottom};
    default:
      return {m_position.left, yc};
  }
}

CRect CDrawObj::GetHandleRect(int n, CTrosk* view) const {
  CPoint h = ToClient(view, GetHandle(n));
  if (view) view->DocToClient(h);
  // The rectangle reaches 3 units to each side of the handle. Its top is the larger y, as the
  // comparisons in HitTest expect.
  CRect r(h.x - 3, h.y + 3, h.x + 3, h.y - 3);
  if (view) view->ClientToDoc(r);
  return r;
}

// For a selected object the result is the number of the handle hit, from 1, and a view is
// required; otherwise it is 1 for a hit in the box and 0 for none.
int CDrawObj::HitTest(CPoint point, CTrosk* view, BOOL selected) const {
  if (!selected)
    return m_position.left <= point.x && point.x < m_position.right && m_position.bottom < point.y &&
                   point.y <= m_position.top
               ? 1
               : 0;
  if (!view) return 0;
  const CPoint pos = view->GetDeviceScrollPosition();
  // The cursor's row is turned into a height from the bottom of the scheme: height 1000, scroll
  // 100 and row 300 give 600.
  const double px = point.x + pos.x, py = view->m_nScrollHeight - point.y - pos.y;
  // Where handles overlap, the lowest number wins.
  for (int n = 1; n <= GetHandleCount(); ++n) {
    const CRect r = GetHandleRect(n, view);
    if (r.left <= px && px < r.right && r.bottom < py && py <= r.top) return n;
  }
  return 0;
}

BOOL CDrawObj::Intersects(const CRect& rect) {
  if (m_nKind == 3) {
    // Point 0 is the insertion point, so corners 1 to 4 need at least five points; a symbol
    // without text never intersects.
    if (m_strText.IsEmpty() || m_nPoints < 5) return FALSE;
    // The outline's corners 1 to 4 (in scheme units) against the rectangle.
    std::vector<POINT> poly;
    for (int i = 1; i <= 4; ++i) poly.push_back({m_points[i].x / 100, m_points[i].y / 100});
    CRect r = rect;
    r.NormalizeRect();
    // Each whole-number position in the rectangle is tested, and the max keeps at least one row
    // and one column when the rectangle is empty.
    for (int y = r.top; y <= std::max(r.top, r.bottom - 1); ++y)
      for (int x = r.left; x <= std::max(r.left, r.right - 1); ++x) {
        bool inside = false;
        for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
          // The inside test flips at every edge crossed to the right of the position; an odd
          // number of crossings means inside. The first condition also rules out level edges, so
          // the division below never has a zero divisor.
          if ((poly[i].y > y) != (poly[j].y > y) &&
              x < double(poly[j].x - poly[i].x) * (y - poly[i].y) / double(poly[j].y - poly[i].y) + poly[i].x)
            inside = !inside;
        }
        if (inside) return TRUE;
      }
    return FALSE;
  }
  if (m_nKind == 4) {
    CRect a(rect.left / 100, rect.top / 100, rect.right / 100, rect.bottom / 100);
    CRect b(m_position.left / 100, m_position.top / 100, m_position.right / 100, m_position.bottom / 100);
    a.NormalizeRect();
    b.NormalizeRect();
    // Rectangles that only touch don't count: 0 to 10 and 10 to 20 give 10 < 10, which is false.
    return std::max(a.left, b.left) < std::min(a.right, b.right) &&
           std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
  }
  return FALSE;
}

int CDrawObj::GetVidobjged() const {
  switch (m_nKind) {
    case 0:
    case 1:
      return 21;
    case 2:
      // Kind 2 is the one kind with two codes, chosen by m_nNumfig. Kinds without a code, such as
      // 6, give -1.
      return m_nNumfig < 1 ? 24 : 26;
    case 3:
      return 25;
    case 4:
      return 23;
    case 5:
      return 36;
    case 7:
      return 32;
    case 8:
      return 33;
    case 9:
      return 34;
    case 10:
      return 35;
    case 11:
      return 31;
    default:
      return -1;
  }
}

CTrosk* CDrawObj::GetView() const {
  if (!m_pDocument) return nullptr;
  POSITION pos = m_pDocument->GetFirstViewPosition();
  // Only the document's first view is looked at; if it is of another class the result is null, and
  // callers have to cope with that.
  return pos ? dynamic_cast<CTrosk*>(m_pDocument->GetNextView(pos)) : nullptr;
}

void CDrawObj::ApplyDrawLineType() {
  const CDrawLineInfo* info = GetDrawLineInfo();
  if (!info) return;  // no line types at all: the constructor's style
  // The line type read where the table keeps it (no copy of it and its name for every object).
  BYTE code = BYTE(m_nDrawType);
  // A type missing from the table is replaced by the first valid one, and m_nDrawType is changed
  // with it, so the object keeps the replacement.
  if (!info->IsValid(code)) {
    bool found = false;
    for (int other = 0; other < info->m_nCount && !found; ++other)
      if (info->IsValid(other)) {
        m_nDrawType = other;
        code = BYTE(other);
        found = info->IsValid(code) != 0;
      }
    if (!found) {
      // With no valid type at all the user is told and the pen and brush stay as they were.
      AfxMessageBox(CStringRc(IDS_TROSK_NO_LINE_TYPE), MB_ICONINFORMATION);
      return;
    }
  }
  const sDrawLineSet& s = info->m_slots[code];
  bool fill = true;
  DrawLinePenBrush(s, m_logpen, m_logbrush, m_nLineType, m_crHatchBack, fill);
  // DrawLinePenBrush reports through fill whether the type has a fill; m_bBrush then decides
  // between the brush and an empty one when drawing.
  m_bBrush = fill ? 1 : 0;
}

void CDrawObj::ApplyLabelType() {
  CTPNameInfo* names = GetTPNameInfo();
  if (!names) return;
  sTPNameSet s;
  s.VIDOBJ = BYTE(GetVidobjged());
  s.TYPNAM = BYTE(m_nDrawType);
  if (!names->GetObjectA(&s)) return;
  // The text colour is stored in the pen, because Draw takes the colour of a text from there.
  m_logpen.lopnColor = s.ICOLTEXT;
  m_nCharSet = s.NUMFONT == 1 ? 204 : GetFontCharset(s.NUMFONT);
}

BYTE CDrawObj::GetFontCharset(BYTE numfont) {
  CDatabNet* city = GetCurDB(CBS_CITY);
  if (!city) return 204;
  CRecordNet fonts(city, "tpfont");
  // The column is checked first, so a table without CHARSET gives the default 204 instead of a
  // failing query. A missing database, row or value ends in the same default.
  if (fonts.isField("CHARSET") < 0) return 204;
  CString sql;
  sql.Format("SELECT CHARSET FROM tpfont WHERE NUMFONT=%d", numfont);
  if (fonts.OpenNet(sql, CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) return 204;
  BYTE charset = 204;
  CString value;
  if (!fonts.IsEOF() && fonts.GetFieldValueNet(short(0), value) && !value.IsEmpty())
    charset = BYTE(atoi(value));
  fonts.Close();
  return charset;
}

bool CDrawObj::LoadPicture() {
  // The file is loaded into a new picture, so a failed load keeps the old one. Objects copied by
  // CopyFrom share the picture through its pointer.
  auto picture = std::make_shared<CPicture>();
  if (!picture->Load(m_strPictureFile.GetString())) return false;
  m_picture = picture;
  return true;
}

int CDrawObj::GetLineAngle(int x1, int y1, int x2, int y2) {
  const double d = std::sqrt(double(x1 - x2) * (x1 - x2) + double(y1 - y2) * (y1 - y2));
  if (y1 == y2 || d == 0) return 0;
  // The angle is measured from the vertical axis, negative when the second point has the smaller
  // y, and cut to whole degrees. From (0, 0) to (3, 4) it is acos(0.8) = 36.87, giving 36; from
  // (0, 4) to (3, 0) it is -143.
  double a = std::acos((y2 - y1) / d) * 180.0 / kPi;
  if (y1 > y2) a = -a;
  return int(a);
}

int CDrawObj::GetTextAngle(int x1, int y1, int x2, int y2, int x3, int y3) {
  const double d = std::sqrt(double(x2 - x1) * (x2 - x1) + double(y2 - y1) * (y2 - y1));
  double a;
  if (d != 0) {
    if (x2 == x1) return 90;
    // Here the angle is measured from the horizontal axis, in the range up to 360: (0, 0) to (4,
    // 3) gives 36, and (0, 0) to (4, -3) gives 360 - 36.87, cut to 323.
    a = std::acos((x2 - x1) / d) * 180.0 / kPi;
    if (y1 > y2) a = 360 - a;
  } else {
    const double e = std::sqrt(double(x3 - x1) * (x3 - x1) + double(y3 - y1) * (y3 - y1));
    if (x3 == x1 || e == 0) return 0;
    // When the first two points coincide, the side to the third point stands in; it is square to
    // the missing one, hence the 90 taken off. A third point at (-3, 4) from (0, 0) gives 126.87 -
    // 90, cut to 36.
    a = std::acos((x3 - x1) / e) * 180.0 / kPi - 90;
    if (y1 > y3) a = 360 - a;
  }
  return int(a);
}

namespace {

// A symbol's frame corners turned and scaled about its middle (before its place is added), kept for
// the symbol's box, half size and angle; the store is emptied past 4,096 of them.
struct TurnKey {
  // Everything the turned corners depend on must be in this key and in its comparison; otherwise
  // symbols that differ would be given each other's corners.
  int left, top, right, bottom, half, angle;
  bool operator<(const TurnKey& o) const {
    return std::tie(left, top, right, bottom, half, angle) <
           std::tie(o.left, o.top, o.right, o.bottom, o.half, o.angle);
  }
};
using Turned = double[8][2];

template <typename Make>
const Turned& TurnedCorners(const CRect& box, int half, int angle, Make make) {
  static auto* kept = new std::map<TurnKey, std::array<std::array<double, 2>, 8>>;
  // The result is copied into one array per thread, so emptying the store can't spoil it, but the
  // next call on the thread overwrites it.
  thread_local Turned out;
  const TurnKey key{box.left, box.top, box.right, box.bottom, half, angle};
  auto it = kept->find(key);
  if (it == kept->end()) {
    make(out);
    // The store is emptied before the new entry goes in, so the iterator taken from emplace stays
    // valid.
    if (kept->size() >= 4096) kept->clear();
    std::array<std::array<double, 2>, 8> corners{};
    for (int k = 0; k < 8; ++k) corners[size_t(k)] = {out[k][0], out[k][1]};
    it = kept->emplace(key, corners).first;
  }
  for (int k = 0; k < 8; ++k) out[k][0] = it->second[size_t(k)][0], out[k][1] = it->second[size_t(k)][1];
  return out;
}

}  // namespace

int CDrawObj::RecalcSymbolFrame(CTrosk* view) {
  m_strText.TrimRight();
  CRect box(75, 75, 125, 125);
  PrimitivArray().Size(m_nNumfig, &box);
  auto widen = [](LONG& low, LONG& high) {
    // A very thin symbol is widened evenly about its middle to about 20 units: 96 to 104 lacks 12
    // and becomes 90 to 110.
    if (high - low < 20) {
      const LONG shortfall = 20 - (high - low);
      low -= shortfall / 2;
      high += shortfall / 2;
    }
  };
  widen(box.left, box.right);
  widen(box.top, box.bottom);
  const int xm = (box.left + box.right) / 2, ym = (box.top + box.bottom) / 2;
  // The four corners come first, then the middles of the sides. They become points 1 to 8, and
  // Intersects relies on corners being 1 to 4.
  const POINT corners[8] = {{box.left, box.top},    {box.right, box.top}, {box.right, box.bottom},
                            {box.left, box.bottom}, {xm, box.top},        {box.right, ym},
                            {xm, box.bottom},       {box.left, ym}};
  if (m_nPoints == 0) return 1;
  const CPoint p = m_points[0];
  // Points are in hundredths of a scheme unit, and a symbol's own middle is (100, 100). The 100
  // added to y0 is taken off again when the outline is placed.
  const int x0 = int(p.x / 100.0 - 100), y0 = int(p.y / 100.0 + 100);
  const int half = std::abs(m_nSizeX / 2);
  const bool onlyInsertion = m_nPoints == 1;
  // A drawing repeats the outline of a symbol made without a view: the outline is the one made last
  // when neither its inputs nor its points changed since.
  const int made = std::min(9, m_nPoints) - 1;
  // The points are compared as well as the inputs, so an outline moved or edited elsewhere is made
  // again.
  if (!onlyInsertion && m_frameMade.valid && m_frameMade.box == box && m_frameMade.at == p &&
      m_frameMade.half == half && m_frameMade.angle == m_nAngle &&
      std::equal(m_points + 1, m_points + 1 + made, m_frameMade.outline)) {
    if (!view)
      m_bFrameDirty = 1;
    else
      RecalcBounds(view);
    return 1;
  }
  // The corners turned and scaled about the symbol's middle depend only on its box, size and angle:
  // kept for them (a scheme's symbols share a few), the place added to them as before.
  const auto& turned = TurnedCorners(box, half, m_nAngle, [&](double (&out)[8][2]) {
    // The size is relative to 200: m_nSizeX of 200 gives half 100 and factor 1.
    const double f = half / 100.0;
    const double theta = m_nAngle * kPi / 180.0;
    for (int k = 0; k < 8; ++k) {
      const double px = corners[k].x, py = corners[k].y;
      double phi = px == 100 ? (py < 101 ? -kPi / 2 : kPi / 2) : std::atan2(py - 100, px - 100);
      const double r = std::hypot(px - 100, py - 100) * f;
      out[k][0] = std::cos(phi + theta) * r + 100;
      // Heights are squeezed to 0.8 after the turn, so a turned symbol's outline isn't a plain
      // rotation of its box.
      out[k][1] = std::sin(phi + theta) * 0.8 * r;
    }
  });
  // Each coordinate is rounded to a whole scheme unit and stored in hundredths. A symbol at
  // (30000, 20000) with box corner (75, 75), factor 1 and angle 0 gets 75 + 200 = 275 and -20 +
  // 200 = 180, stored as (27500, 18000).
  CPoint outline[8];
  for (int k = 0; k < 8; ++k)
    outline[k] = CPoint(int(turned[k][0] + x0 + 0.5) * 100, int(turned[k][1] + y0 - 100 + 0.5) * 100);
  m_frameMade = {true, box, p, half, m_nAngle, {}};
  std::copy(outline, outline + 8, m_frameMade.outline);
  // The first outline is appended, and AddPoints drops repeated corners, so a tiny symbol may end
  // up with fewer than nine points. Later outlines overwrite only the points that exist.
  if (onlyInsertion)
    AddPoints(outline, 8);
  else
    for (int k = 0; k + 1 < m_nPoints && k < 8; ++k) m_points[k + 1] = outline[k];
  // Without a view the bounds aren't recalculated; the flag makes Draw work out the outline again,
  // and Draw clears it after that call.
  if (!view)
    m_bFrameDirty = 1;
  else
    RecalcBounds(view);
  return 1;
}

}  // namespace trosk
