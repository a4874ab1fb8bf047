// The common element base, placement of symbol points on a device, and the point, rectangle,
// ellipse and polyline elements.
#include "ostevan/Elements.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <tuple>

#include "ElementDraw.h"
#include "ui/CDC.h"

using namespace ostevan_detail;

// ---- escaping of texts in record fields

CString EscapeSymbolText(const CString& text) {
  // Commas and semicolons divide and end the symbol records, so they get a backslash. A backslash
  // is doubled only where reading back would mistake it for an escape: before a comma, a semicolon
  // or another backslash, or at the end, where the record's next separator would follow it. Thus
  // a,b becomes a\,b while a\b stays as it is.
  const char* s = text.GetString();
  int n = text.GetByteLength();
  std::string out;
  out.reserve(n);
  for (int i = 0; i < n; ++i) {
    char c = s[i];
    if (c == ',' || c == ';') {
      out += '\\';
    } else if (c == '\\') {
      char next = i + 1 < n ? s[i + 1] : '\0';
      if (next == '\0' || next == ',' || next == ';' || next == '\\') out += '\\';
    }
    out += c;
  }
  return CString(out.c_str());
}

// Reverses EscapeSymbolText. A backslash is dropped only before a comma, a semicolon or another
// backslash; before any other character, or as the last one, it is kept as text.
CString UnescapeSymbolText(const CString& text) {
  const char* s = text.GetString();
  int n = text.GetByteLength();
  std::string out;
  out.reserve(n);
  for (int i = 0; i < n; ++i) {
    // Stepping past the backslash copies the escaped character at once, so the second of two
    // backslashes is not taken for a new escape.
    if (s[i] == '\\' && i + 1 < n && (s[i + 1] == ',' || s[i + 1] == ';' || s[i + 1] == '\\')) ++i;
    out += s[i];
  }
  return CString(out.c_str());
}

// ---- drawing helpers

namespace ostevan_detail {

namespace {

// Pens and fill brushes kept for their descriptions: the symbols of a scheme draw with a few of
// them, many times. Never deleted (one may be selected in a context); past the limit a drawing makes
// its own.
constexpr size_t kMostKeptTools = 512;

// Returns the tool kept under the key, or makes and keeps one. Null means the map is full or the
// tool could not be created, and the caller must then make its own. Pens and brushes have separate
// maps, so the limit applies to each.
template <typename Tool>
Tool* KeptTool(std::map<std::tuple<int, int, COLORREF>, std::unique_ptr<Tool>>& kept, std::tuple<int, int, COLORREF> key,
               const std::function<std::unique_ptr<Tool>()>& make) {
  auto it = kept.find(key);
  if (it != kept.end()) return it->second.get();
  if (kept.size() >= kMostKeptTools) return nullptr;
  std::unique_ptr<Tool> tool = make();
  // A tool without a handle is not kept, so the next drawing with the same description tries
  // again.
  if (!tool || !tool->m_hObject) return nullptr;
  // The map holds pointers to the tools, so a returned tool keeps its address while the map grows.
  return kept.emplace(key, std::move(tool)).first->second.get();
}

// The map is allocated once and never freed, so no destructor deletes a pen while the program is
// shutting down.
CPen* KeptPen(int style, int width, COLORREF colour) {
  static auto* pens = new std::map<std::tuple<int, int, COLORREF>, std::unique_ptr<CPen>>;
  return KeptTool<CPen>(*pens, {style, width, colour}, [&] {
    auto pen = std::make_unique<CPen>();
    pen->CreatePen(style, width, colour);
    return pen;
  });
}

CBrush* KeptFill(int style, COLORREF colour) {
  static auto* brushes = new std::map<std::tuple<int, int, COLORREF>, std::unique_ptr<CBrush>>;
  // Styles from 6 up all give a solid brush in CFillBrush, so they share one key: styles 6 and 9
  // in the same colour use the same brush. The 0 only fills the key's width place.
  return KeptTool<CBrush>(*brushes, {style >= 6 ? 6 : style, 0, colour},
                          [&] { return std::unique_ptr<CBrush>(std::make_unique<CFillBrush>(style, colour)); });
}

}  // namespace

DrawFrame::DrawFrame(CDC* dc, int penStyle, int penWidth, COLORREF penColor) : m_dc(dc) {
  CPen* pen = KeptPen(penStyle, penWidth, penColor);
  if (!pen) {
    // The fallback pen is a member because it must live as long as it stays selected.
    m_pen.CreatePen(penStyle, penWidth, penColor);
    pen = &m_pen;
  }
  m_oldPen = dc->SelectObject(pen);
}

// The pen part is delegated to the other constructor; this one adds the brush and the background
// colour.
DrawFrame::DrawFrame(CDC* dc, int penStyle, int penWidth, COLORREF penColor, int fillStyle, COLORREF fill,
                     COLORREF back)
    : DrawFrame(dc, penStyle, penWidth, penColor) {
  CBrush* brush = KeptFill(fillStyle, fill);
  if (!brush) {
    m_brush = std::make_unique<CFillBrush>(fillStyle, fill);
    brush = m_brush.get();
  }
  m_oldBrush = dc->SelectObject(brush);
  m_hasBrush = true;
  // With an opaque background this colour shows between hatch lines and in the gaps of broken
  // pens. The destructor restores the pen and brush but leaves this colour set.
  dc->SetBkColor(back);
}

// The old objects go back before the members are destroyed, because a pen or brush must not be
// deleted while it is selected. A frame without a fill never touched the brush and leaves it
// alone.
DrawFrame::~DrawFrame() {
  m_dc->SelectObject(m_oldPen);
  if (m_hasBrush) m_dc->SelectObject(m_oldBrush);
}

}  // namespace ostevan_detail

// Styles 0 to 5 are the hatch patterns of GDI; anything from 6 up means a solid fill.
CFillBrush::CFillBrush(int style, COLORREF color) {
  if (style >= 6)
    CreateSolidBrush(color);
  else
    CreateHatchBrush(style, color);
}

CFillBrush::~CFillBrush() { DeleteObject(); }

// ---- common base

CElementIE::CElementIE()
    : m_pNext(nullptr),
      m_pPoints(nullptr),
      m_crColor(0),
      m_crBack(0),
      m_crFill(0),
      m_crDraw1(0),
      m_crDraw2(0),
      m_crDraw3(0),
      m_byPenStyle(0),
      m_byFillStyle(0),
      m_byPenWidth(0) {}

CElementIE::~CElementIE() { delete[] m_pPoints; }

// Replaces the element's point array, which the element owns and its destructor frees; earlier
// points are lost. The points are zeroed because new leaves them unset.
void CElementIE::AllocPoints(int count) {
  delete[] m_pPoints;
  m_pPoints = new POINT[count];
  for (int i = 0; i < count; ++i) m_pPoints[i] = POINT{0, 0};
}

// Must run before ResolveColor in each drawing, otherwise the placeholders would resolve to the
// colours of the previous one.
void CElementIE::StoreColors(DWORD color1, DWORD color2, DWORD color3) {
  m_crDraw1 = color1;
  m_crDraw2 = color2;
  m_crDraw3 = color3;
}

void CElementIE::SetPen(BYTE penWidth, BYTE penStyle, DWORD color) {
  m_byPenWidth = penWidth;
  m_byPenStyle = penStyle;
  m_crColor = color;
}

void CElementIE::SetFill(BYTE fillStyle, DWORD back, DWORD fill) {
  m_byFillStyle = fillStyle;
  m_crBack = back;
  m_crFill = fill;
}

// A stored colour is either one of three placeholders, replaced by the matching colour of the
// current drawing, or a plain colour returned unchanged.
DWORD CElementIE::ResolveColor(DWORD value) const {
  if (value == SYMBOL_COLOR1) return m_crDraw1;
  if (value == SYMBOL_COLOR2) return m_crDraw2;
  if (value == SYMBOL_COLOR3) return m_crDraw3;
  return value;
}

// Placeholders are written as letters, so a saved symbol still takes its colours from the drawing.
// Other values are written as signed numbers; going through int makes 0xFFFFFFFF come out as -1
// even where long has 64 bits.
CString CElementIE::ColorToText(DWORD value) {
  if (value == SYMBOL_COLOR1) return "I";
  if (value == SYMBOL_COLOR2) return "D";
  if (value == SYMBOL_COLOR3) return "F";
  CString s;
  s.Format("%ld", (long)(int)value);
  return s;
}

// True when the context's vertical viewport extent is positive; the placing code then mirrors y
// around 100. Without a context or an attribute handle there is no flip.
bool CElementIE::FlipsY(CDC* dc) {
  return dc && dc->m_hAttribDC && dc->GetViewportExt().cy > 0;
}

namespace {
// Direction from the symbol's centre 100,100 to a point. The centre itself yields -90 degrees,
// which does no harm because its distance is 0.
double Phi(int x, int y) {
  if (x != 100) return std::atan2(double(y - 100), double(x - 100));
  return y > 100 ? kPi * 0.5 : kPi * -0.5;
}
}  // namespace

// Places a symbol point by mirroring it, taking its direction and distance from the centre
// 100,100, then turning, scaling and adding the anchor. Point 150,100 with scale 2, angle 0 and
// anchor 300,300 lands on 400,300; with scale -2 it is mirrored to x = 50 and lands on 200,300.
// The fraction is cut off, not rounded.
CPoint CElementIE::PlacePoint(CDC* dc, int x, int y, double s, int ax, int ay, int angle) {
  if (s < 0) {
    s = -s;
    if (x != 100) x = 200 - x;
  }
  if (FlipsY(dc)) y = 200 - y;
  double r = Radians(angle);
  double phi = Phi(x, y);
  double d = std::hypot(double(x - 100), double(y - 100)) * std::fabs(s);
  return CPoint((int)(std::cos(phi + r) * d + ax), (int)(std::sin(phi + r) * d + ay));
}

// Works like the overload with one scale but adds 0.5 before the fraction is cut.
CPoint CElementIE::PlacePoint(CDC* dc, int x, int y, double sx, double sy, int ax, int ay, int angle) {
  if (sx < 0) {
    sx = -sx;
    if (x != 100) x = 200 - x;
  }
  if (FlipsY(dc)) y = 200 - y;
  double r = Radians(angle);
  double phi = Phi(x, y);
  double len = std::hypot(double(x - 100), double(y - 100));
  // The scales act on the device axes after the turn. Point 150,100 with scales 2 and 1 at 90
  // degrees ends 50 units from the anchor along y, since only the vertical scale then counts.
  double dX = len * std::fabs(sx), dY = len * std::fabs(sy);
  return CPoint((int)(std::cos(phi + r) * dX + ax + 0.5), (int)(std::sin(phi + r) * dY + ay + 0.5));
}

// Only the box's centre is turned; the sides stay upright, and a caller that needs a turned figure
// must turn its outline. A box 20 wide at scale 1.5 gets a half width of 15, so the result is 30
// wide around the placed centre.
CRect CElementIE::PlaceBox(CDC* dc, int x1, int y1, int x2, int y2, double s, int ax, int ay, int angle) {
  int cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
  int w = (int)(std::fabs(s) * std::abs(x1 - x2) * 0.5);
  int h = (int)(std::fabs(s) * std::abs(y1 - y2) * 0.5);
  CPoint c = PlacePoint(dc, cx, cy, s, ax, ay, angle);
  return CRect(c.x - w, c.y - h, c.x + w, c.y + h);
}

CRect CElementIE::PlaceBox(CDC* dc, int x1, int y1, int x2, int y2, double sx, double sy, int ax, int ay,
                           int angle) {
  int cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
  int w = (int)(std::fabs(sx) * std::abs(x1 - x2) * 0.5);
  int h = (int)(std::abs(y1 - y2) * sy * 0.5);
  CPoint c = PlacePoint(dc, cx, cy, sx, sy, ax, ay, angle);
  return CRect(c.x - w, c.y - h, c.x + w, c.y + h);
}

// Approximates the ellipse by a closed polygon with a corner every 0.1 radian, which gives 63
// points for a full turn, well within the array. The polygon is filled with the brush selected at
// the time.
void CElementIE::DrawEllipseOutline(CDC* dc, double rx, double ry, int cx, int cy, int angle) {
  double th = -Radians(angle);
  double c = std::cos(th), s = std::sin(th);
  POINT pts[100];
  int n = 0;
  for (double t = 0; t < kPi + kPi && n < 100; t += 0.1, ++n) {
    double ct = std::cos(t), st = std::sin(t);
    pts[n].x = (int)(cx + rx * ct * c + ry * st * s);
    pts[n].y = (int)(cy - rx * ct * s + ry * st * c);
  }
  dc->Polygon(pts, n);
}

namespace {
// The rectangle can only grow, so whatever the caller starts with remains part of the result.
void Widen(CRect* rect, int x, int y) {
  if (x < rect->left) rect->left = x;
  if (x > rect->right) rect->right = x;
  if (y < rect->top) rect->top = y;
  if (y > rect->bottom) rect->bottom = y;
}
}  // namespace

namespace ostevan_detail {
// Gives the other element sources access to Widen, which is local to this file.
void WidenRect(CRect* rect, int x, int y) { Widen(rect, x, y); }
}  // namespace ostevan_detail

// ---- point

CPointIE::CPointIE() { AllocPoints(1); }

void CPointIE::Set(int x, int y, DWORD color) {
  m_pPoints[0] = POINT{x, y};
  m_crColor = color;
}

BOOL CPointIE::Test(DWORD) { return TRUE; }

namespace {
// The dot's own pen and brush: solid in the element colour.
struct DotFrame {
  DotFrame(CDC* dc, COLORREF color) : m_dc(dc) {
    m_pen.CreatePen(PS_SOLID, 1, color);
    m_brush.CreateSolidBrush(color);
    m_oldPen = dc->SelectObject(&m_pen);
    m_oldBrush = dc->SelectObject(&m_brush);
  }
  // Runs before the pen and brush members are destroyed, so neither is still selected when it is
  // deleted.
  ~DotFrame() {
    m_dc->SelectObject(m_oldPen);
    m_dc->SelectObject(m_oldBrush);
  }
  CDC* m_dc;
  CPen m_pen;
  CBrush m_brush;
  CPen* m_oldPen;
  CBrush* m_oldBrush;
};
}  // namespace

void CPointIE::Draw(CDC* dc, CPoint anchor, double scale, int angle, DWORD color1, DWORD color2, DWORD color3) {
  StoreColors(color1, color2, color3);
  DotFrame frame(dc, ResolveColor(m_crColor));
  const POINT& p = m_pPoints[0];
  // The dot reaches 2 units to each side of its point and grows with the scale: at scale 3 it is
  // 12 units wide.
  CRect r = PlaceBox(dc, p.x - 2, p.y - 2, p.x + 2, p.y + 2, scale, anchor.x, anchor.y, angle);
  dc->Ellipse(&r);
}

void CPointIE::Draw(CDC* dc, CPoint anchor, double scaleX, double scaleY, int angle, DWORD color1, DWORD color2,
                    DWORD color3) {
  StoreColors(color1, color2, color3);
  DotFrame frame(dc, ResolveColor(m_crColor));
  const POINT& p = m_pPoints[0];
  CRect r = PlaceBox(dc, p.x - 2, p.y - 2, p.x + 2, p.y + 2, scaleX, scaleY, anchor.x, anchor.y, angle);
  // With equal scales the dot is a circle and turning changes nothing, so the plain ellipse call
  // is enough. Otherwise the outline has to be turned.
  if (scaleX == scaleY)
    dc->Ellipse(&r);
  else
    DrawEllipseOutline(dc, (r.right - r.left) * 0.5, (r.bottom - r.top) * 0.5, (r.left + r.right) / 2,
                       (r.top + r.bottom) / 2, angle);
}

// Uses the same 2 units around the point as Draw, so the size covers the dot and not only its
// centre.
void CPointIE::Size(CRect* rect) {
  const POINT& p = m_pPoints[0];
  Widen(rect, p.x - 2, p.y - 2);
  Widen(rect, p.x + 2, p.y + 2);
}

CString CPointIE::GetText() {
  CString s;
  s.Format("P,%d,%d,%s;", (int)m_pPoints[0].x, (int)m_pPoints[0].y, ColorToText(m_crColor).GetString());
  return s;
}

// ---- rectangle

CRectIE::CRectIE() { AllocPoints(4); }

// The corners run around the rectangle: x,y first, then down, across and back up. DrawPlaced and
// GetText depend on this order: corners 0 and 2 are opposite, as are 1 and 3, and the polygon
// needs neighbours in sequence.
void CRectIE::Set(int x, int y, int width, int height, BYTE penWidth, BYTE penStyle, BYTE fillStyle, DWORD color,
                  DWORD back, DWORD fill) {
  m_pPoints[0] = POINT{x, y};
  m_pPoints[1] = POINT{x, y + height};
  m_pPoints[2] = POINT{x + width, y + height};
  m_pPoints[3] = POINT{x + width, y};
  SetPen(penWidth, penStyle, color);
  SetFill(fillStyle, back, fill);
}

BOOL CRectIE::Test(DWORD) { return TRUE; }

void CRectIE::DrawPlaced(CDC* dc, const POINT* q, int angle) {
  DrawFrame frame(dc, m_byPenStyle, m_byPenWidth, ResolveColor(m_crColor), m_byFillStyle, ResolveColor(m_crFill),
                  ResolveColor(m_crBack));
  double a = angle;
  // At multiples of a quarter turn the sides are upright again and two opposite corners describe
  // the figure. After 90 degrees corner 1 has moved to where corner 0 was, so the other diagonal
  // is taken. Angles outside this list, such as 45 or -90, are drawn as a polygon.
  if (a == 0 || a == 360 || a == 180)
    dc->Rectangle(q[0].x, q[0].y, q[2].x, q[2].y);
  else if (a == 90 || a == 270)
    dc->Rectangle(q[1].x, q[1].y, q[3].x, q[3].y);
  else
    dc->Polygon(q, 4);
}

void CRectIE::Draw(CDC* dc, CPoint anchor, double scale, int angle, DWORD color1, DWORD color2, DWORD color3) {
  StoreColors(color1, color2, color3);
  POINT q[4];
  for (int i = 0; i < 4; ++i) q[i] = PlacePoint(dc, m_pPoints[i].x, m_pPoints[i].y, scale, anchor.x, anchor.y, angle);
  DrawPlaced(dc, q, angle);
}

void CRectIE::Draw(CDC* dc, CPoint anchor, double scaleX, double scaleY, int angle, DWORD color1, DWORD color2,
                   DWORD color3) {
  StoreColors(color1, color2, color3);
  POINT q[4];
  for (int i = 0; i < 4; ++i)
    q[i] = PlacePoint(dc, m_pPoints[i].x, m_pPoints[i].y, scaleX, scaleY, anchor.x, anchor.y, angle);
  DrawPlaced(dc, q, angle);
}

void CRectIE::Size(CRect* rect) {
  for (int i = 0; i < 4; ++i) Widen(rect, m_pPoints[i].x, m_pPoints[i].y);
}

// Works width and height back out of the corners. Set with 10,20 and size 30 by 40 stores 10,20,
// 10,60, 40,60 and 40,20, and the record begins again with R,10,20,30,40.
CString CRectIE::GetText() {
  CString s;
  s.Format("R,%d,%d,%d,%d,%d,%d,%d,%s,%s,%s;", (int)m_pPoints[0].x, (int)m_pPoints[0].y,
           (int)(m_pPoints[2].x - m_pPoints[1].x), (int)(m_pPoints[1].y - m_pPoints[0].y), m_byPenWidth,
           m_byPenStyle, m_byFillStyle, ColorToText(m_crColor).GetString(), ColorToText(m_crBack).GetString(),
           ColorToText(m_crFill).GetString());
  return s;
}

// ---- ellipse

CEllipseIE::CEllipseIE() { AllocPoints(2); }

void CEllipseIE::Set(const RECT* box, BYTE penWidth, BYTE penStyle, BYTE fillStyle, DWORD color, DWORD back,
                     DWORD fill) {
  m_pPoints[0] = POINT{box->left, box->top};
  m_pPoints[1] = POINT{box->right, box->bottom};
  SetPen(penWidth, penStyle, color);
  SetFill(fillStyle, back, fill);
}

BOOL CEllipseIE::Test(DWORD) { return TRUE; }

// Uses the sampled outline at every angle, 0 included. The box comes from PlaceBox with its centre
// already turned, so the angle here turns only the curve around that centre.
void CEllipseIE::DrawBox(CDC* dc, const CRect& r, int angle) {
  DrawFrame frame(dc, m_byPenStyle, m_byPenWidth, ResolveColor(m_crColor), m_byFillStyle, ResolveColor(m_crFill),
                  ResolveColor(m_crBack));
  DrawEllipseOutline(dc, (r.right - r.left) * 0.5, (r.bottom - r.top) * 0.5, (r.left + r.right) / 2,
                     (r.top + r.bottom) / 2, angle);
}

void CEllipseIE::Draw(CDC* dc, CPoint anchor, double scale, int angle, DWORD color1, DWORD color2, DWORD color3) {
  StoreColors(color1, color2, color3);
  const POINT* p = m_pPoints;
  DrawBox(dc, PlaceBox(dc, p[0].x, p[0].y, p[1].x, p[1].y, scale, anchor.x, anchor.y, angle), angle);
}

void CEllipseIE::Draw(CDC* dc, CPoint anchor, double scaleX, double scaleY, int angle, DWORD color1, DWORD color2,
                      DWORD color3) {
  StoreColors(color1, color2, color3);
  const POINT* p = m_pPoints;
  DrawBox(dc, PlaceBox(dc, p[0].x, p[0].y, p[1].x, p[1].y, scaleX, scaleY, anchor.x, anchor.y, angle), angle);
}

void CEllipseIE::Size(CRect* rect) {
  Widen(rect, m_pPoints[0].x, m_pPoints[0].y);
  Widen(rect, m_pPoints[1].x, m_pPoints[1].y);
}

CString CEllipseIE::GetText() {
  CString s;
  s.Format("E,%d,%d,%d,%d,%d,%d,%d,%s,%s,%s;", (int)m_pPoints[0].x, (int)m_pPoints[0].y, (int)m_pPoints[1].x,
           (int)m_pPoints[1].y, m_byPenWidth, m_byPenStyle, m_byFillStyle, ColorToText(m_crColor).GetString(),
           ColorToText(m_crBack).GetString(), ColorToText(m_crFill).GetString());
  return s;
}

// ---- polylines

CLineIE::CLineIE() : m_byCount(0) { AllocPoints(1); }

// The first point is taken as a position, each later one as an offset from the point before:
// adding 10,10 and then 5,0 stores 10,10 and 15,10. Returns false and changes nothing once
// MAX_POINTS is reached, the size of the array DrawPlaced works with.
bool CLineIE::AddPoint(int dx, int dy) {
  if (m_byCount >= MAX_POINTS) return false;
  // Room for the new point and one spare zero point after it.
  POINT* pts = new POINT[m_byCount + 2];
  if (m_byCount) std::memcpy(pts, m_pPoints, sizeof(POINT) * m_byCount);
  if (m_byCount == 0)
    pts[0] = POINT{dx, dy};
  else
    pts[m_byCount] = POINT{m_pPoints[m_byCount - 1].x + dx, m_pPoints[m_byCount - 1].y + dy};
  pts[m_byCount + 1] = POINT{0, 0};
  // The old array may go only now, because the copy and the offset above still read it.
  delete[] m_pPoints;
  m_pPoints = pts;
  ++m_byCount;
  return true;
}

// Turns a position into the offset AddPoint expects. The differences are worked out before the
// call, so last is no longer needed when AddPoint frees the array it refers to.
bool CLineIE::AddAbsPoint(int x, int y) {
  if (m_byCount == 0) return AddPoint(x, y);
  const POINT& last = m_pPoints[m_byCount - 1];
  return AddPoint(x - last.x, y - last.y);
}

void CLineIE::Size(CRect* rect) {
  for (int i = 0; i < m_byCount; ++i) Widen(rect, m_pPoints[i].x, m_pPoints[i].y);
}

// Expects scales without sign, with mirroring passed separately. Each point is scaled around the
// symbol's centre first and turned afterwards, so unequal scales follow the symbol's own axes.
void CLineIE::DrawPlaced(CDC* dc, BOOL open, CPoint anchor, double sx, double sy, bool mirror, int angle) {
  int n = m_byCount;
  if (n == 0) return;
  double th = -Radians(angle);
  double c = std::cos(th), s = std::sin(th);
  POINT placed[MAX_POINTS];
  for (int i = 0; i < n; ++i) {
    int x = m_pPoints[i].x, y = m_pPoints[i].y;
    if (mirror && x != 100) x = 200 - x;
    if (FlipsY(dc)) y = 200 - y;
    double u = x * sx - (sx * 200) * 0.5, v = y * sy - (sy * 200) * 0.5;
    // The fraction is cut before the anchor is added, so the figure keeps the same shape wherever
    // it is placed.
    placed[i].x = (int)(u * c + v * s) + anchor.x;
    placed[i].y = (int)(v * c - u * s) + anchor.y;
  }
  // An open line is neither closed nor filled; the polygon joins the last point to the first and
  // uses the selected brush.
  if (open)
    dc->Polyline(placed, n);
  else
    dc->Polygon(placed, n);
}

void CLineIE::DrawPoly(CDC* dc, BOOL open, CPoint anchor, double scale, int angle) {
  DrawPlaced(dc, open, anchor, std::fabs(scale), std::fabs(scale), scale < 0, angle);
}

void CLineIE::DrawPoly(CDC* dc, BOOL open, CPoint anchor, double scaleX, double scaleY, int angle) {
  DrawPlaced(dc, open, anchor, std::fabs(scaleX), std::fabs(scaleY), scaleX < 0, angle);
}

// Starts at the second point because GetText writes the first one as a position. Every pair brings
// its own leading comma, so a line of one point adds nothing. These are the offsets AddPoint
// takes.
CString CLineIE::OffsetsText() const {
  CString s;
  for (int i = 1; i < m_byCount; ++i)
    s.AppendFormat(",%d,%d", (int)(m_pPoints[i].x - m_pPoints[i - 1].x), (int)(m_pPoints[i].y - m_pPoints[i - 1].y));
  return s;
}

void CLLineIE::Set(BYTE penWidth, BYTE penStyle, DWORD color) { SetPen(penWidth, penStyle, color); }

BOOL CLLineIE::Test(DWORD) { return TRUE; }

void CLLineIE::Draw(CDC* dc, CPoint anchor, double scale, int angle, DWORD color1, DWORD color2, DWORD color3) {
  StoreColors(color1, color2, color3);
  DrawFrame frame(dc, m_byPenStyle, m_byPenWidth, ResolveColor(m_crColor));
  // An open line has no background colour of its own, so the drawing's third colour serves for the
  // gaps of a broken pen.
  dc->SetBkColor(ResolveColor(m_crDraw3));
  DrawPoly(dc, TRUE, anchor, scale, angle);
}

void CLLineIE::Draw(CDC* dc, CPoint anchor, double scaleX, double scaleY, int angle, DWORD color1, DWORD color2,
                    DWORD color3) {
  StoreColors(color1, color2, color3);
  DrawFrame frame(dc, m_byPenStyle, m_byPenWidth, ResolveColor(m_crColor));
  dc->SetBkColor(ResolveColor(m_crDraw3));
  DrawPoly(dc, TRUE, anchor, scaleX, scaleY, angle);
}

// Points 10,10 and 15,10 with pen width 1, style 0 and the first placeholder colour give
// L,10,10,1,0,I,5,0; as the record. Reading point 0 is valid even for an empty line, because the
// constructor allocates one zero point.
CString CLLineIE::GetText() {
  CString s;
  s.Format("L,%d,%d,%d,%d,%s", (int)m_pPoints[0].x, (int)m_pPoints[0].y, m_byPenWidth, m_byPenStyle,
           ColorToText(m_crColor).GetString());
  return s + OffsetsText() + ";";
}

void CFLineIE::Set(BYTE penWidth, BYTE penStyle, BYTE fillStyle, DWORD color, DWORD back, DWORD fill) {
  SetPen(penWidth, penStyle, color);
  SetFill(fillStyle, back, fill);
}

BOOL CFLineIE::Test(DWORD) { return TRUE; }

void CFLineIE::Draw(CDC* dc, CPoint anchor, double scale, int angle, DWORD color1, DWORD color2, DWORD color3) {
  StoreColors(color1, color2, color3);
  DrawFrame frame(dc, m_byPenStyle, m_byPenWidth, ResolveColor(m_crColor), m_byFillStyle, ResolveColor(m_crFill),
                  ResolveColor(m_crBack));
  // FALSE closes the figure, so the brush selected by the frame fills it.
  DrawPoly(dc, FALSE, anchor, scale, angle);
}

void CFLineIE::Draw(CDC* dc, CPoint anchor, double scaleX, double scaleY, int angle, DWORD color1, DWORD color2,
                    DWORD color3) {
  StoreColors(color1, color2, color3);
  DrawFrame frame(dc, m_byPenStyle, m_byPenWidth, ResolveColor(m_crColor), m_byFillStyle, ResolveColor(m_crFill),
                  ResolveColor(m_crBack));
  DrawPoly(dc, FALSE, anchor, scaleX, scaleY, angle);
}

CString CFLineIE::GetText() {
  CString s;
  s.Format("F,%d,%d,%d,%d,%d,%s,%s,%s", (int)m_pPoints[0].x, (int)m_pPoints[0].y, m_byPenWidth, m_byPenStyle,
           m_byFillStyle, ColorToText(m_crColor).GetString(), ColorToText(m_crBack).GetString(),
           ColorToText(m_crFill).GetString());
  // The offsets follow the three colours and run up to the closing semicolon; the record holds no
  // point count.
  return s + OffsetsText() + ";";
}
