// Every demo symbol at 8 angles and 2 scales (one scale; one per axis) drawn through the catalogue,
// against the same device calls, placed once beforehand, issued straight through the device context.
// Both runs draw into pictures of their own once more at the start; the number of pixels in which
// the pictures differ is reported (0: the straight run makes the catalogue's calls).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "DemoSymbols.h"
#include "ostevan/PrimitivArray.h"
#include "ui/CDC.h"
#include "ui/CWinApp.h"

namespace {

// The grid of Placements fits into this square: places run from 50 to 850 across and from 50 to
// 750 down. DifferingPixels compares all kSize * kSize pixels.
constexpr int kSize = 1000;
constexpr double kPi = 3.14159265359;
double Radians(int degrees) { return degrees * kPi * 0.005555555555555556; }

const COLORREF kColor1 = RGB(200, 0, 0), kColor2 = RGB(0, 0, 160), kColor3 = RGB(255, 255, 200);
const COLORREF kColor1b = RGB(0, 128, 0), kColor2b = RGB(0, 0, 0), kColor3b = RGB(220, 220, 255);

// One symbol draw of the run: figure, place, angle and whether it takes one scale per axis.
struct Placement {
  int numfig;
  CPoint at;
  int angle;
  bool twoScales;
};

// Gives 16 placements per figure number from 1 to figures, two per angle in steps of 45 degrees.
// The one-scale placement comes first, so the two-scale one is drawn over it at the same place.
std::vector<Placement> Placements(int figures) {
  std::vector<Placement> v;
  for (int n = 1; n <= figures; ++n)
    for (int a = 0; a < 8; ++a) {
      // Figures nine apart share a column: 1 and 10 both land at x = 150, 9 at x = 50. Pictures
      // therefore overlap, and both runs must draw in the same order for their pixels to match.
      CPoint at(50 + 100 * (n % 9), 50 + 100 * a);
      v.push_back({n, at, a * 45, false});
      v.push_back({n, at, a * 45, true});
    }
  return v;
}

// The scales 40, 30 and 15 and the colour sets are repeated in Placer's constructor. Change them
// in both places, or the straight run draws something else than the catalogue.
void DrawThroughCatalogue(CPrimitivArray& symbols, CDC* dc, const Placement& p) {
  if (p.twoScales)
    symbols.Draw(p.numfig, dc, p.at, 30.0, 15.0, p.angle, kColor1b, kColor2b, kColor3b);
  else
    symbols.Draw(p.numfig, dc, p.at, 40.0, p.angle, kColor1, kColor2, kColor3);
}

// One device call of an element with the pen, brush and text state it is made with.
struct Call {
  enum Kind { Dot, DotOutline, Rect, Polygon, Polyline, LineRun, Arc, Pie, Chord, Text, FittedText } kind;
  int penStyle = 0, penWidth = 0;
  COLORREF pen = 0;
  bool filled = false;
  int fillStyle = 0;
  COLORREF fill = 0, back = 0;
  std::vector<POINT> pts;
  // Meaning depends on kind: Dot and Rect hold a box in 0 to 3; Arc, Pie and Chord add the start
  // point in 4 and 5 and the end point in 6 and 7. The texts hold their position in 0 and 1, and
  // FittedText a draw flag in 2. Kinds made of points use pts instead.
  int v[8] = {};
  LOGFONT font{};
  CString text;
  COLORREF textColor = 0;
};

// Creates the font, pen or brush anew for the call and puts the old object back before the new one
// is destroyed, since a GDI object must not be deleted while it is selected.
void Issue(CDC* dc, const Call& c) {
  if (c.kind == Call::Text || c.kind == Call::FittedText) {
    CFont font;
    font.CreateFontIndirect(&c.font);
    dc->SetTextColor(c.textColor);
    CFont* old = dc->SelectObject(&font);
    dc->SetBkColor(c.back);
    if (c.kind == Call::Text) {
      // Plain text leaves the background mode transparent for the calls that follow it on this
      // context, while fitted text below restores both mode and alignment. The text and background
      // colours stay changed after either.
      dc->SetBkMode(TRANSPARENT);
      dc->TextOut(c.v[0], c.v[1], c.text);
    } else {
      UINT oldAlign = dc->SetTextAlign(TA_CENTER | TA_TOP);
      int oldMode = dc->SetBkMode(TRANSPARENT);
      // The flag is 0 when the fitted height came out as zero; the font and the text state are
      // still set up then, but no text goes out.
      if (c.v[2]) dc->TextOut(c.v[0], c.v[1], c.text);
      dc->SetBkMode(oldMode);
      dc->SetTextAlign(oldAlign);
    }
    dc->SelectObject(old);
    return;
  }
  CPen pen;
  pen.CreatePen(c.penStyle, c.penWidth, c.pen);
  CPen* oldPen = dc->SelectObject(&pen);
  std::unique_ptr<CBrush> brush;
  CBrush* oldBrush = nullptr;
  // A dot is filled with its pen colour, so it needs no fill fields. Arcs, polylines and line runs
  // get no brush, and oldBrush stays null for them.
  if (c.kind == Call::Dot || c.kind == Call::DotOutline) {
    brush = std::make_unique<CBrush>();
    brush->CreateSolidBrush(c.pen);
    oldBrush = dc->SelectObject(brush.get());
  } else if (c.filled) {
    brush = std::make_unique<CFillBrush>(c.fillStyle, c.fill);
    oldBrush = dc->SelectObject(brush.get());
    dc->SetBkColor(c.back);
  }
  const int* v = c.v;
  switch (c.kind) {
    case Call::Dot:
      dc->Ellipse(v[0], v[1], v[2], v[3]);
      break;
    case Call::Rect:
      dc->Rectangle(v[0], v[1], v[2], v[3]);
      break;
    case Call::DotOutline:
    case Call::Polygon:
      dc->Polygon(c.pts.data(), (int)c.pts.size());
      break;
    case Call::Polyline:
      dc->Polyline(c.pts.data(), (int)c.pts.size());
      break;
    case Call::LineRun:
      // Takes pts[0] without a check, so a line run must hold at least one point; PlaceArc drops
      // empty ones. The first LineTo goes to the starting point itself.
      dc->MoveTo(c.pts[0]);
      for (const POINT& p : c.pts) dc->LineTo(p);
      break;
    case Call::Arc:
      dc->Arc(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
      break;
    case Call::Pie:
      dc->Pie(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
      break;
    case Call::Chord:
      dc->Chord(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
      break;
    default:
      break;
  }
  dc->SelectObject(oldPen);
  if (oldBrush) dc->SelectObject(oldBrush);
}

// Places the elements of the symbols as the elements place themselves, once.
class Placer {
 public:
  // Turns percent into factors: 40 becomes 0.4 on both axes. With a scale per axis the screen
  // factors are multiplied in as well, so m_sx and m_sy may differ.
  Placer(CDC* dc, const Placement& p) : m_dc(dc), m_p(p) {
    if (p.twoScales) {
      m_sx = 30.0 * CPrimitiv::ScreenFactorX() * 0.01;
      m_sy = 15.0 * CPrimitiv::ScreenFactorY() * 0.01;
      m_c1 = kColor1b, m_c2 = kColor2b, m_c3 = kColor3b;
    } else {
      m_sx = m_sy = 40.0 * 0.01;
      m_c1 = kColor1, m_c2 = kColor2, m_c3 = kColor3;
    }
  }

  // The first cast that succeeds decides how the element is placed; an element of another type
  // adds no call. m_e is set beforehand because Framed reads the pen and fill from it.
  void Place(CElementIE* e, std::vector<Call>& out) {
    m_e = e;
    if (auto* x = dynamic_cast<CPointIE*>(e)) return PlacePoint(x, out);
    if (auto* x = dynamic_cast<CRectIE*>(e)) return PlaceRect(x, out);
    if (auto* x = dynamic_cast<CEllipseIE*>(e)) return PlaceEllipse(x, out);
    if (auto* x = dynamic_cast<CLLineIE*>(e)) return PlaceLine(x, true, out);
    if (auto* x = dynamic_cast<CFLineIE*>(e)) return PlaceLine(x, false, out);
    if (auto* x = dynamic_cast<CArcIE*>(e)) return PlaceArc(x, Call::Arc, out);
    if (auto* x = dynamic_cast<CPieIE*>(e)) return PlaceArc(x, Call::Pie, out);
    if (auto* x = dynamic_cast<CChordIE*>(e)) return PlaceArc(x, Call::Chord, out);
    if (auto* x = dynamic_cast<CTextIE*>(e)) return PlaceText(x, out);
    if (auto* x = dynamic_cast<CTextIE1*>(e)) return PlaceFittedText(x, out);
  }

 private:
  // Three marker values stand for the colours of the placement; other values pass through as the
  // colour itself.
  DWORD Colour(DWORD v) const {
    return v == SYMBOL_COLOR1 ? m_c1 : v == SYMBOL_COLOR2 ? m_c2 : v == SYMBOL_COLOR3 ? m_c3 : v;
  }
  // The fill fields are copied even for an unfilled call, where Issue ignores them. Needs m_e, so
  // it may be called only from within Place.
  Call Framed(Call::Kind kind, bool filled) const {
    Call c{kind};
    c.penStyle = m_e->m_byPenStyle;
    c.penWidth = m_e->m_byPenWidth;
    c.pen = Colour(m_e->m_crColor);
    c.filled = filled;
    c.fillStyle = m_e->m_byFillStyle;
    c.fill = Colour(m_e->m_crFill);
    c.back = Colour(m_e->m_crBack);
    return c;
  }
  CPoint Point(int x, int y) const {
    return m_p.twoScales ? CElementIE::PlacePoint(m_dc, x, y, m_sx, m_sy, m_p.at.x, m_p.at.y, m_p.angle)
                         : CElementIE::PlacePoint(m_dc, x, y, m_sx, m_p.at.x, m_p.at.y, m_p.angle);
  }
  CRect Box(int x1, int y1, int x2, int y2) const {
    return m_p.twoScales ? CElementIE::PlaceBox(m_dc, x1, y1, x2, y2, m_sx, m_sy, m_p.at.x, m_p.at.y, m_p.angle)
                         : CElementIE::PlaceBox(m_dc, x1, y1, x2, y2, m_sx, m_p.at.x, m_p.at.y, m_p.angle);
  }
  static void Set4(Call& c, const CRect& r) {
    c.v[0] = r.left, c.v[1] = r.top, c.v[2] = r.right, c.v[3] = r.bottom;
  }
  // Walks the ellipse in steps of 0.1 radian, which gives 63 points, well under the limit of 100,
  // and turns each point about the centre. At 90 degrees the first point of an ellipse with radii
  // 10 and 5 falls at about (cx, cy + 10).
  void EllipsePoints(Call& c, double rx, double ry, int cx, int cy) const {
    double th = -Radians(m_p.angle), co = std::cos(th), si = std::sin(th);
    int n = 0;
    for (double t = 0; t < kPi + kPi && n < 100; t += 0.1, ++n)
      c.pts.push_back({(int)(cx + rx * std::cos(t) * co + ry * std::sin(t) * si),
                       (int)(cy - rx * std::cos(t) * si + ry * std::sin(t) * co)});
  }
  // Starts from the smaller angle, so swapped start and end angles give the same points. The end
  // angle itself is not added: 0 to 90 degrees gives 16 points, the last at 1.5 radians or about
  // 86 degrees. A room of 66 reaches 6.5 radians, a little over a full turn.
  void CurvePoints(const CArcBaseIE* e, Call& c, double rx, double ry, int cx, int cy, int room) const {
    double th = -Radians(m_p.angle), co = std::cos(th), si = std::sin(th);
    double a1 = Radians(e->m_nStartAngle), a2 = Radians(e->m_nEndAngle);
    int n = 0;
    for (double t = std::min(a1, a2); t <= std::max(a1, a2) && n < room; t += 0.1, ++n)
      c.pts.push_back({(int)(cx + rx * std::cos(t) * co + ry * std::sin(t) * si),
                       (int)(cy - rx * std::cos(t) * si + ry * std::sin(t) * co)});
  }

  void PlacePoint(CPointIE* e, std::vector<Call>& out) {
    const POINT& p = e->m_pPoints[0];
    CRect r = Box(p.x - 2, p.y - 2, p.x + 2, p.y + 2);
    Call c{Call::Dot};
    c.penWidth = 1;
    c.pen = Colour(e->m_crColor);
    // With unequal scales the dot becomes a polygon of ellipse points; with equal ones its box, 4
    // units wide before scaling, goes to Ellipse directly.
    if (m_p.twoScales && m_sx != m_sy) {
      c.kind = Call::DotOutline;
      EllipsePoints(c, (r.right - r.left) * 0.5, (r.bottom - r.top) * 0.5, (r.left + r.right) / 2,
                    (r.top + r.bottom) / 2);
    } else {
      Set4(c, r);
    }
    out.push_back(std::move(c));
  }
  void PlaceRect(CRectIE* e, std::vector<Call>& out) {
    POINT q[4];
    for (int i = 0; i < 4; ++i) q[i] = Point(e->m_pPoints[i].x, e->m_pPoints[i].y);
    Call c = Framed(Call::Rect, true);
    int a = m_p.angle;
    // Rectangle draws only sides parallel to the axes, so it serves just the quarter turns, given
    // two opposite corners: 0 and 2, or 1 and 3 at 90 and 270 degrees. At the other angles, such
    // as 45, the four corners become a polygon.
    if (a == 0 || a == 360 || a == 180)
      c.v[0] = q[0].x, c.v[1] = q[0].y, c.v[2] = q[2].x, c.v[3] = q[2].y;
    else if (a == 90 || a == 270)
      c.v[0] = q[1].x, c.v[1] = q[1].y, c.v[2] = q[3].x, c.v[3] = q[3].y;
    else
      c.kind = Call::Polygon, c.pts.assign(q, q + 4);
    out.push_back(std::move(c));
  }
  void PlaceEllipse(CEllipseIE* e, std::vector<Call>& out) {
    const POINT* p = e->m_pPoints;
    CRect r = Box(p[0].x, p[0].y, p[1].x, p[1].y);
    // A polygon even at angle 0, since the points carry the turn and Ellipse could not.
    Call c = Framed(Call::Polygon, true);
    EllipsePoints(c, (r.right - r.left) * 0.5, (r.bottom - r.top) * 0.5, (r.left + r.right) / 2,
                  (r.top + r.bottom) / 2);
    out.push_back(std::move(c));
  }
  void PlaceLine(CLineIE* e, bool open, std::vector<Call>& out) {
    if (e->m_byCount == 0) return;
    double th = -Radians(m_p.angle), co = std::cos(th), si = std::sin(th);
    bool flip = CElementIE::FlipsY(m_dc);
    Call c = Framed(open ? Call::Polyline : Call::Polygon, !open);
    for (int i = 0; i < e->m_byCount; ++i) {
      int x = e->m_pPoints[i].x, y = e->m_pPoints[i].y;
      if (flip) y = 200 - y;
      // Scales about the middle of a field of 200 by 200: x = 150 at scale 0.4 gives 60 - 40 = 20
      // right of the place at angle 0.
      double u = x * m_sx - (m_sx * 200) * 0.5, v = y * m_sy - (m_sy * 200) * 0.5;
      // The offset is cut to an integer before the place is added, so -2.5 becomes -2.
      // EllipsePoints adds the centre first, where 50 - 2.5 becomes 47. Merging the two ways would
      // shift points by a pixel.
      c.pts.push_back({(int)(u * co + v * si) + m_p.at.x, (int)(v * co - u * si) + m_p.at.y});
    }
    out.push_back(std::move(c));
  }
  // The box corners and radial points of an arc, pie or chord placed with one scale per axis.
  void PlaceFour(CArcBaseIE* e, POINT* d, double& w, double& h) const {
    double th = -Radians(m_p.angle), co = std::cos(th), si = std::sin(th);
    for (int i = 0; i < 4; ++i) {
      POINT l = e->m_pPoints[i];
      if (CElementIE::FlipsY(m_dc)) l.y = 200 - l.y;
      double u = l.x * m_sx - m_sx * 100, v = l.y * m_sy - m_sy * 100;
      d[i] = {(int)(u * co + v * si) + m_p.at.x, (int)(v * co - u * si) + m_p.at.y};
    }
    // Sizes come from the element's own corners, not the placed ones: a turn by 90 degrees would
    // swap width and height there, and CurvePoints applies the turn itself.
    w = std::fabs((e->m_pPoints[0].x - e->m_pPoints[1].x) * m_sx);
    h = std::fabs((e->m_pPoints[0].y - e->m_pPoints[1].y) * m_sy);
  }
  void PlaceArc(CArcBaseIE* e, Call::Kind kind, std::vector<Call>& out) {
    // Must run before the points are read: entries 2 and 3 serve below as the start and end of the
    // curve.
    e->SetRadialPoints();
    const POINT* p = e->m_pPoints;
    Call c = Framed(kind, kind != Call::Arc);
    // A chord keeps its device call at every angle. Arcs keep theirs only at angle 0, pies only at
    // angle 0 with a scale per axis; otherwise they are walked as points.
    if (kind == Call::Chord) {
      Set4(c, Box(p[0].x, p[0].y, p[1].x, p[1].y));
      CPoint s = Point(p[2].x, p[2].y), en = Point(p[3].x, p[3].y);
      c.v[4] = s.x, c.v[5] = s.y, c.v[6] = en.x, c.v[7] = en.y;
    } else if (m_p.twoScales) {
      POINT d[4];
      double w, h;
      PlaceFour(e, d, w, h);
      if (m_p.angle == 0) {
        // Point i fills v[2i] and v[2i + 1], so d[2], the start point, lands in v[4] and v[5]
        // where Issue expects it.
        for (int i = 0; i < 4; ++i) c.v[2 * i] = d[i].x, c.v[2 * i + 1] = d[i].y;
      } else {
        c.kind = kind == Call::Arc ? Call::LineRun : Call::Polygon;
        int cx = (d[0].x + d[1].x) / 2, cy = (d[0].y + d[1].y) / 2;
        // With the centre as first point, the closing side of the polygon forms the pie's second
        // straight edge. The centre and the 99 curve points make 100 at most.
        if (kind == Call::Pie) c.pts.push_back({cx, cy});
        CurvePoints(e, c, w * 0.5, h * 0.5, cx, cy, kind == Call::Arc ? 66 : 99);
      }
    } else {
      CRect r = Box(p[0].x, p[0].y, p[1].x, p[1].y);
      int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
      if (kind == Call::Arc && m_p.angle == 0) {
        Set4(c, r);
        CPoint s = Point(p[2].x, p[2].y), en = Point(p[3].x, p[3].y);
        c.v[4] = s.x, c.v[5] = s.y, c.v[6] = en.x, c.v[7] = en.y;
      } else if (kind == Call::Arc) {
        c.kind = Call::LineRun;
        // The radii are halved as integers here, so a box 15 wide gives 7, while the pie below
        // uses 7.5.
        CurvePoints(e, c, double((r.right - r.left) / 2), double((r.bottom - r.top) / 2), cx, cy, 66);
      } else {
        c.kind = Call::Polygon;
        c.pts.push_back({cx, cy});
        CurvePoints(e, c, (r.right - r.left) * 0.5, (r.bottom - r.top) * 0.5, cx, cy, 99);
      }
    }
    if ((c.kind == Call::LineRun || c.kind == Call::Polygon) && c.pts.empty()) return;
    out.push_back(std::move(c));
  }
  void PlaceText(CTextIE* e, std::vector<Call>& out) {
    // Converts a height in points to pixels: 12 at 96 dots per inch gives 16. Without an attribute
    // context it stays 0, and GDI then picks a default font height.
    int px = m_dc->m_hAttribDC ? MulDiv(e->m_nHeight, m_dc->GetDeviceCaps(LOGPIXELSY), 72) : 0;
    Call c{Call::Text};
    CPoint at;
    if (m_p.twoScales) {
      // The anchor lies one text height further along y than the stored point, and that height is
      // added before the flip and the scaling.
      int x = e->m_pPoints[0].x, y = e->m_pPoints[0].y + e->m_nHeight;
      if (CElementIE::FlipsY(m_dc)) y = 200 - y;
      double dx = x * m_sx - 100 * m_sx, dy = y * m_sy - 100 * m_sy, r = -Radians(m_p.angle);
      at = CPoint((int)(std::cos(r) * dx + std::sin(r) * dy) + m_p.at.x,
                  (int)(std::cos(r) * dy - std::sin(r) * dx) + m_p.at.y);
    } else {
      at = CElementIE::PlacePoint(m_dc, e->m_pPoints[0].x, e->m_pPoints[0].y + e->m_nHeight, m_sx, m_p.at.x,
                                  m_p.at.y, m_p.angle);
    }
    c.v[0] = at.x, c.v[1] = at.y;
    c.font.lfHeight = (int)(-px * m_sy);
    // GDI counts these angles in tenths of a degree and anticlockwise, hence the factor and the
    // sign: 45 degrees becomes -450.
    c.font.lfEscapement = c.font.lfOrientation = -10 * m_p.angle;
    c.font.lfWeight = 400;
    c.font.lfCharSet = 204;
    std::strcpy(c.font.lfFaceName, "Curier New Cyr");
    c.text = e->m_strText;
    c.textColor = Colour(e->m_crColor);
    c.back = m_c3;
    out.push_back(std::move(c));
  }
  // Places nine points of the text's frame, takes the font size from distances between them and
  // the middle from their bounds, then shifts the anchor by an amount that depends on the font's
  // metrics.
  void PlaceFittedText(CTextIE1* e, std::vector<Call>& out) {
    double r = -Radians(m_p.angle), th = Radians(m_p.angle);
    POINT q[9];
    LONG minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (int i = 0; i < 9; ++i) {
      double dx = e->m_pPoints[i].x * m_sx - 100 * m_sx, dy = e->m_pPoints[i].y * m_sy - 100 * m_sy;
      q[i] = {(int)(std::cos(r) * dx + std::sin(r) * dy) + m_p.at.x, (int)(std::cos(r) * dy - std::sin(r) * dx) + m_p.at.y};
      if (i == 0 || q[i].x < minX) minX = q[i].x;
      if (i == 0 || q[i].x > maxX) maxX = q[i].x;
      if (i == 0 || q[i].y < minY) minY = q[i].y;
      if (i == 0 || q[i].y > maxY) maxY = q[i].y;
    }
    // Distances between placed points hold at any angle, apart from rounding, so the font keeps
    // its size when turned: points 1 and 7 give the height, 1 and 3 the width.
    int H = (int)std::hypot(double(q[1].x - q[7].x), double(q[1].y - q[7].y));
    int W = (int)std::hypot(double(q[1].x - q[3].x), double(q[1].y - q[3].y));
    int chars = e->m_strText.GetLength();
    Call c{Call::FittedText};
    LOGFONT& lf = c.font;
    lf.lfHeight = -H;
    // The average character width that fills the frame: 60 for 5 characters gives 12. An empty
    // text takes the whole width, which avoids dividing by zero.
    lf.lfWidth = chars ? W / chars : W;
    lf.lfEscapement = lf.lfOrientation = -10 * m_p.angle;
    // Together with the next line: style 1 is regular, 2 bold, 3 italic, and other values are both
    // bold and italic.
    lf.lfWeight = (e->m_byStyle == 1 || e->m_byStyle == 3) ? 400 : 700;
    lf.lfItalic = (e->m_byStyle == 1 || e->m_byStyle == 2) ? 0 : 1;
    lf.lfCharSet = e->m_byCharSet;
    lf.lfClipPrecision = 16;
    // Copies one byte less than the field holds; the structure starts zeroed, so a long name still
    // ends in a zero.
    std::strncpy(lf.lfFaceName, e->m_strFace.GetString(), sizeof lf.lfFaceName - 1);
    // The text's metrics, taken once here.
    CFont font;
    font.CreateFontIndirect(&lf);
    CFont* old = m_dc->SelectObject(&font);
    TEXTMETRIC tm;
    std::memset(&tm, 0, sizeof tm);
    bool metrics = m_dc->m_hAttribDC && m_dc->GetTextMetrics(&tm);
    // Deselected here, before the local font is destroyed at the end of the method.
    m_dc->SelectObject(old);
    int h = metrics ? (int)tm.tmHeight : 0;
    if (h == 0) h = 1;
    // Height over descent in whole numbers, kept at 1 or more because it divides below. With
    // height 32 and descent 7 it is 4, and H = 30 then gives d = 15 + 30 / 12 = 17.5.
    int q3 = (metrics && tm.tmDescent != 0) ? h / (int)tm.tmDescent : 1;
    if (q3 == 0) q3 = 1;
    double d = H / 2 + H / (3.0 * q3);
    c.v[0] = (minX + maxX) / 2 - (int)(d * std::sin(th));
    c.v[1] = (minY + maxY) / 2;
    // The limits differ by one: H = 10 counts with one scale but not with a scale per axis. It
    // matters only on a context that flips y, where it turns the shift the other way.
    bool above = m_p.twoScales ? H > 10 : H >= 10;
    c.v[1] += (CElementIE::FlipsY(m_dc) && above) ? -(int)(d * std::cos(th)) : (int)(d * std::cos(th));
    c.v[2] = H != 0;
    c.text = e->m_strText;
    c.textColor = Colour(e->m_crColor);
    c.back = m_c3;
    out.push_back(std::move(c));
  }

  CDC* m_dc;
  Placement m_p;
  CElementIE* m_e = nullptr;
  double m_sx, m_sy;
  COLORREF m_c1, m_c2, m_c3;
};

struct Run {
  CPrimitivArray catalogue;
  std::vector<std::unique_ptr<CPrimitiv>> symbols;  // the same symbols, for their elements
  std::vector<Placement> placements;
  std::vector<Call> calls;

  // Placing depends on the context's resolution, y direction and font metrics, so the calls suit
  // contexts set up like dc. The context itself is not kept.
  explicit Run(CDC* dc) {
    int figures = 0;
    CEquipInfo scaledApart;  // the symbols take a scale per axis
    scaledApart.PROPORTIONAL = 1;
    for (const demo::DemoSymbol& s : demo::DemoSymbols()) {
      catalogue.Add(s.numfig, s.text, scaledApart);
      symbols.push_back(std::make_unique<CPrimitiv>(s.numfig, s.text));
      // The highest figure number, not the count of symbols. A number in between without a symbol
      // still gets placements but adds no calls.
      figures = std::max(figures, s.numfig);
    }
    placements = Placements(figures);
    // Placements outside and elements in chain order inside keep the calls in drawing order, so
    // overlapping pictures cover each other as in the catalogue's run.
    for (const Placement& p : placements)
      for (const auto& s : symbols)
        if (s->m_nNumfig == p.numfig) {
          Placer placer(dc, p);
          for (CElementIE* e = s->m_pFirst; e; e = e->m_pNext) placer.Place(e, calls);
        }
  }
  void ThroughCatalogue(CDC* dc) {
    for (const Placement& p : placements) DrawThroughCatalogue(catalogue, dc, p);
  }
  void Straight(CDC* dc) {
    for (const Call& c : calls) Issue(dc, c);
  }
};

// Places the calls with one picture's context and issues them into the other; both start fresh
// with equal size, so a difference comes from the drawing.
int DifferingPixels() {
  CImageDC a(kSize, kSize), b(kSize, kSize);
  Run run(&a);
  run.ThroughCatalogue(&a);
  run.Straight(&b);
  int n = 0;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) n += a.GetPixel(x, y) != b.GetPixel(x, y);
  return n;
}

constexpr int kRepeats = 100;

void BM_SymbolsThroughCatalogue(benchmark::State& state) {
  AfxInitUserInterface();
  CImageDC dc(kSize, kSize);
  Run run(&dc);
  for (auto _ : state)
    for (int k = 0; k < kRepeats; ++k) run.ThroughCatalogue(&dc);
  // Items are symbol placements in both benchmarks, not device calls, so their rates compare
  // directly.
  state.SetItemsProcessed(state.iterations() * kRepeats * (int64_t)run.placements.size());
}
BENCHMARK(BM_SymbolsThroughCatalogue)->Unit(benchmark::kMillisecond);

void BM_SymbolCallsStraight(benchmark::State& state) {
  AfxInitUserInterface();
  // Stays outside the timed loop, as does building the Run, so neither the comparison nor the
  // placing counts in the measured time.
  state.counters["differing_pixels"] = DifferingPixels();
  CImageDC dc(kSize, kSize);
  Run run(&dc);
  for (auto _ : state)
    for (int k = 0; k < kRepeats; ++k) run.Straight(&dc);
  state.SetItemsProcessed(state.iterations() * kRepeats * (int64_t)run.placements.size());
  // Device calls in one pass over the placements, not multiplied by kRepeats.
  state.counters["calls"] = (double)run.calls.size();
}
BENCHMARK(BM_SymbolCallsStraight)->Unit(benchmark::kMillisecond);

}  // namespace
