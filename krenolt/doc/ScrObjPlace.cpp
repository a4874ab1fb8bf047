// Placement and visibility of screen objects: bounding rectangles, the figure geometry that the
// drawing shares, the culling tests of the drawing's check pass.
#include <algorithm>
#include <cmath>

#include "krenolt/KrenoltDoc.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/MapEnv.h"
#include "krenolt/MapPrint.h"
#include "krenolt/ScrObj.h"
#include "krenolt/Symbols.h"
#include "semvolt/CurBases.h"
#include "semvolt/DrawTypes.h"
#include "semvolt/PageSet.h"
#include "tolvar/ProfileFunc.h"

namespace {
// Used for both directions of the degree and radian conversions below.
constexpr double kPi = 3.14159;

// Takes n points as x, y pairs and needs at least one, since the first pair seeds all four sides.
// Results are rounded to the nearest integer, so callers pass thousandths rather than metres.
CRect BoxOf(const double* xy, int n) {
  double l = xy[0], r = xy[0], t = xy[1], b = xy[1];
  for (int i = 1; i < n; ++i) {
    l = std::min(l, xy[2 * i]);
    r = std::max(r, xy[2 * i]);
    t = std::min(t, xy[2 * i + 1]);
    b = std::max(b, xy[2 * i + 1]);
  }
  return CRect(int(std::lround(l)), int(std::lround(t)), int(std::lround(r)), int(std::lround(b)));
}

// The document whose node map holds an edge's node.
CKrenoltDoc* DocOf(CKrenoltView* view) { return view ? view->GetDocument() : nullptr; }
}  // namespace

// Computes m_RECT in the thousandths that m_XY uses. SF_BOUNDS is set only on success, and
// IsInView relies on it. A failure leaves the flag and the rectangle as they were; a kind not
// handled here returns true without setting the flag.
bool CScrObj::SetPosition(CKrenoltView* view) {
  bool ok = true;
  switch (m_VIDOBJ) {
    case VID_BRANCH:
    case VID_LINE:
    case VID_CONTOUR:
      ok = PositionLine();
      break;
    case VID_NODE:
      ok = PositionNode(view);
      break;
    case VID_EDGE:
      ok = PositionEdge(view);
      break;
    case VID_ICON:
      ok = PositionSymbol(view);
      break;
    default:
      if (IsVidobjText(m_VIDOBJ))
        ok = PositionText(view);
      else
        return true;
  }
  if (ok) {
    m_FLAGS |= SF_BOUNDS;
    m_RECT.NormalizeRect();
  }
  return ok;
}

bool CScrObj::PositionLine() {
  // The smaller of count and array size guards the indexing, and zero points fail before m_XY[0]
  // is read.
  int n = std::min<int>(m_NUMPOINT, int(m_XY.GetSize()));
  if (n <= 0) return false;
  CRect r(m_XY[0].x, m_XY[0].y, m_XY[0].x, m_XY[0].y);
  for (int i = 1; i < n; ++i) {
    r.left = std::min<int>(r.left, m_XY[i].x);
    r.right = std::max<int>(r.right, m_XY[i].x);
    r.top = std::min<int>(r.top, m_XY[i].y);
    r.bottom = std::max<int>(r.bottom, m_XY[i].y);
  }
  m_RECT = r;
  return true;
}

bool CScrObj::PositionText(CKrenoltView* view) {
  if (m_XY.GetSize() < 2 || m_NUMPOINT < 2) return false;
  double f[22] = {0};
  double size = 0, scaled = 0;
  // With metres false the figure stays in thousandths, so its four corners go straight into the
  // box.
  if (!CalcFigure(false, view, f, &size, &scaled, nullptr)) return false;
  m_RECT = BoxOf(f, 4);
  return true;
}

bool CScrObj::PositionNode(CKrenoltView* view) {
  CORRESP c;
  if (!FindCorresp(m_CNNUM, m_TYPE, c)) return false;
  double f[22] = {0};
  double size = 0, s = 0;
  if (!CalcFigure(false, view, f, &size, &s, nullptr)) return false;
  if (c.TYPESCR == 1) {
    if (m_XY.GetSize() < 3) return false;
    int n = IsFigTyp267(c.SUBTYPSC) ? 3 : 4;
    CRect r = BoxOf(f, n);
    // Corners 1 and 2 are opposite each other in the four-cornered walk 0, 1, 3, 2 that DistanceTo
    // uses, so their midpoint is the middle of such a figure. The box then grows to hold at least
    // the figure's size s on every side of that point.
    double mx = (f[2] + f[4]) / 2, my = (f[3] + f[5]) / 2;
    r.left = std::min<int>(r.left, int(std::lround(mx - s)));
    r.right = std::max<int>(r.right, int(std::lround(mx + s)));
    r.top = std::min<int>(r.top, int(std::lround(my - s)));
    r.bottom = std::max<int>(r.bottom, int(std::lround(my + s)));
    m_RECT = r;
    return true;
  }
  if (c.TYPESCR == 3 || c.TYPESCR == 4 || c.TYPESCR == 6) {
    double half = s;
    if (c.IsNUMFIG()) {
      // The fourth point's x holds the turn in thousandths of a degree: 45000 gives about 0.785
      // radians. Without that point the turn is 0.
      double theta = (m_XY.GetSize() >= 4 ? m_XY[3].x : 0) * kPi / 180 / 1000;
      if (MapEnv().graphicInput && view) half += 4 * view->GetScale();
      // Half the extent of a turned square. At 0 degrees the factor is 1.42 * 0.707, about 1; at
      // 45 degrees it is 1.42, the half diagonal.
      half = half * 1.42 * std::max(std::fabs(std::cos(theta - kPi / 4)), std::fabs(std::sin(theta - kPi / 4)));
    }
    m_RECT = CRect(int(std::lround(f[0] - half)), int(std::lround(f[1] - half)), int(std::lround(f[0] + half)),
                   int(std::lround(f[1] + half)));
    return true;
  }
  return false;
}

bool CScrObj::PositionEdge(CKrenoltView* view) {
  double f[22] = {0};
  double size = 0, s = 0;
  if (!CalcFigure(true, view, f, &size, &s, nullptr)) return false;
  double dx = f[2] - f[0], dy = f[3] - f[1];
  double L = std::hypot(dx, dy), a = std::atan2(dy, dx);
  // An edge with a sub code gets a band a quarter of its length to each side. For ends (0,0) and
  // (8,0), w is 2 and the corners are (0,-2), (8,-2), (8,2) and (0,2). Without a sub code the band
  // has no width.
  double w = GetSubCode() ? L / 4 : 0;
  double px = w * std::sin(a), py = -w * std::cos(a);
  double pts[8] = {f[0] + px, f[1] + py, f[2] + px, f[3] + py, f[2] - px, f[3] - py, f[0] - px, f[1] - py};
  // The figure was asked for in metres; it returns to thousandths before BoxOf rounds it, or the
  // fractions of a metre would be lost.
  for (double& v : pts) v *= 1000;
  m_RECT = BoxOf(pts, 4);
  return true;
}

bool CScrObj::PositionSymbol(CKrenoltView* view) {
  // Must come first: it writes points 3 to 10, which CalcFigure then reads for an icon. It reads
  // only points 0 to 2, so repeated calls do not accumulate.
  if (!CalcSymbolFrame()) return false;
  double f[22] = {0};
  double size = 0, s = 0;
  if (!CalcFigure(false, view, f, &size, &s, nullptr)) return false;
  double l = f[0], r = f[0], t = f[1], b = f[1];
  for (int i = 1; i < 4; ++i) {
    l = std::min(l, f[2 * i]);
    r = std::max(r, f[2 * i]);
    t = std::min(t, f[2 * i + 1]);
    b = std::max(b, f[2 * i + 1]);
  }
  m_RECT = CRect(int(l), int(t), int(r), int(b));
  return true;
}

bool CScrObj::CalcSymbolFrame() {
  // The outline (points 3 to 10) of the symbol's picture: the corners and the middles of the sides
  // of its inner rectangle, sized, turned and mirrored as the object says, in screen millimetres
  // about its place.
  if (m_XY.GetSize() < 3) return false;
  CRect outer, inner;
  // Without a picture (no catalogue, or a figure it does not hold) there is no outline.
  if (!GetPrimitivSizes(m_CNNUM, m_TYPE, &outer, &inner, false) || inner.IsRectEmpty() || outer.IsRectEmpty())
    return false;
  // The sides move in by half a unit: an inner rectangle from 0 to 10 is outlined from 0.5 to 9.5.
  const double il = inner.left + 0.5, it = inner.top + 0.5, ir = inner.right - 0.5, ib = inner.bottom - 0.5;
  const double xm = (il + ir) / 2, ym = (it + ib) / 2;
  const double pts[8][2] = {{il, it}, {ir, it}, {ir, ib}, {il, ib}, {xm, it}, {ir, ym}, {xm, ib}, {il, ym}};
  const double angle = m_XY[1].y / 1000.0;
  const double sizeX = m_XY[2].x / 1000.0;
  bool fixed = true;
  // A separate height is read only for a proportional picture that is not fixed; otherwise the
  // width serves for both.
  const double sizeY = IsPrimitivProportional(m_CNNUM, m_TYPE, &fixed) && !fixed ? m_XY[2].y / 1000.0 : sizeX;
  const double phi = kPi * angle / 180, cs = std::cos(phi), sn = std::sin(phi);
  const double cx = (inner.left + inner.right) / 2.0, cy = (inner.top + inner.bottom) / 2.0;
  // Together with the 0.01 below this makes the full outer width twice sizeX. With an outer width
  // of 100 and sizeX 5, an offset of 50 from the centre becomes 50 * 2 * 5 * 0.01 = 5.
  const double kx = outer.Width() ? 200.0 / outer.Width() : 0.0, ky = outer.Height() ? 200.0 / outer.Height() : 0.0;
  // A factor that is not positive is replaced by 1, as the points are divided by it.
  const double pixPerMm = MapEnv().screenFactor > 0 ? MapEnv().screenFactor : 1.0;
  // The array only grows, so longer ones keep their further points.
  if (m_XY.GetSize() < 11) m_XY.SetSize(11);
  const CPoint at = m_XY[0];
  for (int i = 0; i < 8; ++i) {
    const double dx = (pts[i][0] - cx) * kx * std::fabs(sizeX) * 0.01;
    const double dy = (pts[i][1] - cy) * ky * std::fabs(sizeY) * 0.01;
    double rx = dx * cs - dy * sn;
    const double ry = dx * sn + dy * cs;
    // The sizes entered as absolute values, so a negative sizeX acts only here, mirroring left to
    // right after the turn.
    if (sizeX < 0) rx = -rx;
    m_XY[3 + i] = CPoint(at.x + int(1000 * rx / pixPerMm), at.y + int(1000 * ry / pixPerMm));
  }
  return true;
}

// Works in the stored thousandths for fig and in metres for the sizes, and brings both to the
// requested unit at the end. fig needs room for 20 values, and both size pointers must be valid.
// Set *size beforehand, because the node figure of TYPESCR 1 reads it. For a kind not handled here
// it returns true and leaves the outputs untouched.
bool CScrObj::CalcFigure(bool metres, CKrenoltView* view, double* fig, double* size, double* scaledSize,
                         LEVELS* level) {
  if (!level && !FindLevels(m_CNNUM, m_VIDOBJ, m_TYPE, level)) level = nullptr;
  // Objects without a level record of their own kind are drawn with none (their size unscaled).
  const bool possible = !MapEnv().graphicInput && !IsNoRegion() && view;
  const double scale = view ? view->GetScale() : 1.0;
  // The alternative scale applies only with a view, outside graphic input, for an object with a
  // region, and when the level switches it on.
  bool apply = possible && level && level->alterOn;
  int nScaled = 0;
  int np = std::min<int>(m_NUMPOINT, int(m_XY.GetSize()));
  if (m_VIDOBJ == VID_NODE) {
    CORRESP c;
    if (!FindCorresp(m_CNNUM, m_TYPE, c) || np < 1) return false;
    fig[0] = m_XY[0].x;
    fig[1] = m_XY[0].y;
    switch (c.TYPESCR) {
      case 1: {
        if (np < 3) return false;
        fig[2] = m_XY[1].x, fig[3] = m_XY[1].y, fig[4] = m_XY[2].x, fig[5] = m_XY[2].y;
        bool three = IsFigTyp267(c.SUBTYPSC);
        double sz = *size * 1000;
        ScaleFigure(three, false, fig, apply, scale, scale, level, &sz, false, 0, 0);
        *size = sz / 1000;
        apply = false;  // the figure is scaled already
        nScaled = 8;
        break;
      }
      case 3:
        *size = np >= 2 ? std::fabs(m_XY[1].x / 1000.0) : 0;
        // nScaled counts the leading fig values that are coordinates or lengths; only these are
        // divided for metres.
        nScaled = 2;
        break;
      case 6:
        *size = IsNoRegion() ? 0.5 : std::fabs(c.SIZNODE);
        nScaled = 2;
        break;
      case 4:
        *size = IsNoRegion() ? 1.0 : std::fabs(c.SIZNODE);
        if (np >= 2) fig[2] = m_XY[1].x, fig[3] = m_XY[1].y;
        nScaled = 4;
        break;
      default:
        return false;
    }
    *scaledSize = apply && level ? level->ApplyAlterMash(*size, scale, scale) : *size;
    if (c.TYPESCR == 1) *scaledSize = *size;
  } else if (IsVidobjText(m_VIDOBJ)) {
    if (np < 2 && m_XY.GetSize() < 2) return false;
    double x0 = m_XY[0].x, y0 = m_XY[0].y, x1 = m_XY[1].x, y1 = m_XY[1].y;
    double a = std::atan2(y1 - y0, x1 - x0);
    // At least one character is assumed, so an empty name does not divide by zero.
    int n = std::max(1, m_NAME.GetLength());
    double cw = std::hypot(x1 - x0, y1 - y0) / n;
    // Without a third point the height is 1.5 times the character width. Four characters on a base
    // line of 4000 give a width of 1000 and a height of 1500.
    double ch = m_XY.GetSize() >= 3 && m_NUMPOINT >= 3 ? std::fabs(double(m_XY[2].x)) : 1.5 * cw;
    fig[0] = x0, fig[1] = y0, fig[2] = x1, fig[3] = y1;
    fig[4] = x1 - std::sin(a) * ch;
    fig[5] = y1 + std::cos(a) * ch;
    // Corner 3 is corner 0 plus the step from corner 1 to corner 2, which closes the
    // parallelogram.
    fig[6] = x0 - x1 + fig[4];
    fig[7] = y0 - y1 + fig[5];
    // A height of 0 is the distance of corner 0 from the frame's centre (half the base line; the
    // corners stay on it).
    double h = ch > 0 ? ch : std::hypot(x1 - x0, y1 - y0) / 2;
    if (apply && level && h > 0) {
      double h2 = 1000 * level->ApplyAlterMash(h / 1000, scale, scale);
      // Each corner moves away from the centre by the factor k. With k = 2 and a centre at 500, 0
      // becomes 2 * 0 - 500 = -500 and 1000 becomes 1500, so the text grows evenly about its
      // middle.
      double k = h2 / h, cx = (fig[0] + fig[2] + fig[4] + fig[6]) / 4, cy = (fig[1] + fig[3] + fig[5] + fig[7]) / 4;
      for (int i = 0; i < 4; ++i) {
        fig[2 * i] = k * fig[2 * i] + (1 - k) * cx;
        fig[2 * i + 1] = k * fig[2 * i + 1] + (1 - k) * cy;
      }
      // Under the alternative scale a character is two thirds as wide as it is high.
      cw = h2 * 2.0 / 3.0;
      h = h2;
    }
    fig[8] = cw;
    fig[9] = h;
    // The direction in tenths of a degree: a quarter turn gives 900. It lies past the ten values
    // counted in nScaled, so the metres conversion leaves it alone.
    fig[10] = a * 1800 / kPi;
    *size = std::hypot(cw, h) / 1000;
    *scaledSize = *size;
    apply = false;
    nScaled = 10;
  } else if (m_VIDOBJ == VID_ICON) {
    if (m_XY.GetSize() < 11) return false;
    // Copies the eight outline points as they stand; the alternative scale reaches only
    // *scaledSize.
    for (int i = 0; i < 8; ++i) fig[2 * i] = m_XY[3 + i].x, fig[2 * i + 1] = m_XY[3 + i].y;
    *size = std::hypot(double(m_XY[3].x) - m_XY[0].x, double(m_XY[3].y) - m_XY[0].y) / 1000;
    *scaledSize = apply && level ? level->ApplyAlterMash(*size, scale, scale) : *size;
    nScaled = 16;
  } else if (m_VIDOBJ == VID_EDGE) {
    if (np < 2) return false;
    double sizeval = 1.0;
    TPLINE t;
    if (FindTpline(m_CNNUM, VID_EDGE, m_TYPE, t)) sizeval = t.SIZEVAL;
    double kx = 1.0, ky = 1.0;
    EdgeSymbolFactors(*this, kx, ky);  // 1.0 without a region record: the figure stays computable
    // Sub code and parameter count only when a third point exists; otherwise both are 0.
    unsigned sub = np > 2 ? GetSubCode() : 0;
    double param = np > 2 ? m_XY[2].x / 1000.0 : 0;
    if (!CalcEdgeSymbol(*this, sub, param, sizeval, kx, ky, fig)) return false;
    *size = GetLength() / 1000;
    *scaledSize = *size;
    nScaled = 20;
  } else {
    return true;
  }
  if (metres) {
    for (int i = 0; i < nScaled; ++i) fig[i] /= 1000.0;
  } else {
    *size *= 1000;
    *scaledSize *= 1000;
  }
  return true;
}

// The order of the tests matters: objects without a region and print modes 3 and 5 pass even
// without bounds. After that an object whose SetPosition has not succeeded is out, and one with
// bounds but no view is in.
bool CScrObj::IsInView(CKrenoltView* view, bool visibleRect, double factor) const {
  if (IsNoRegion()) return true;
  if (view && view->GetPrintMode() > 0 && (view->GetPrintMode() == 3 || view->GetPrintMode() == 5)) return true;
  if (!(m_FLAGS & SF_BOUNDS)) return false;
  if (!view) return true;
  CRect r = visibleRect ? view->GetVisibleRect() : view->GetPaintRect();
  if (factor != 1.0) {
    // Half the change is taken from each side, keeping the centre. For a width of 1000, factor 0.5
    // removes 250 per side and leaves 500; factor 1.5 gives a negative amount, which widens it to
    // 1500.
    int dw = int(r.Width() * (1 - factor) / 2), dh = int(r.Height() * (1 - factor) / 2);
    r.DeflateRect(dw, dh);
  }
  view->LogicalRectToWorldMilli(r);
  // The conversion may swap the sides, and the intersection needs them in order.
  r.NormalizeRect();
  CRect obj = m_RECT, out;
  return IntersRect(&r, &obj, &out);
}

// True tells the check pass to leave the object out. Each early false keeps it, including when the
// limit is switched off or not positive.
bool CScrObj::IsTooSmall(CKrenoltView* view, CDC* dc) const {
  const MAPENV& env = MapEnv();
  if (!dc || IsNoRegion() || !view) return false;
  CKrenoltDoc* doc = DocOf(view);
  if (env.graphicInput && !m_INBLOCK && !(doc && doc->IsSheetIndexDoc())) return false;
  bool printing = view->IsPrinting();
  if (printing ? !(env.noPrintSmall && env.noPrintSmallSize > 0) : !(env.noDrawSmall && env.noDrawSmallSize > 0))
    return false;
  if (!env.graphicInput) {
    LEVELS* lev = nullptr;
    int kind = m_VIDOBJ, type = m_TYPE;
    if (m_VIDOBJ == VID_EDGE && doc) {
      // An edge is judged by the level of the node it refers to, if the document holds that node;
      // otherwise by its own kind and type.
      if (CScrObj* node = doc->FindNode(GetPoint2Y())) kind = VID_NODE, type = node->m_TYPE;
    }
    // Outside graphic input a missing level record counts as too small, whatever the size. A level
    // with the alternative scale is never dropped, since m_RECT does not settle its drawn size.
    if (!FindLevels(m_CNNUM, kind, type, lev) || !lev) return true;
    if (lev->alterOn) return false;
  }
  double w = std::abs(double(m_RECT.Width())), h = std::abs(double(m_RECT.Height()));
  if (printing) {
    // Its size on the paper: texts by their smaller side, other objects by their diagonal, over
    // the print area's width as the page set-up prints it (millimetres).
    const PAGESETM* ps = GetPageSetOf(MapPrintSettings(), view->m_print.kind);
    const double area = view->m_print.area.Width();
    if (!ps || area <= 0) return false;
    const double size = IsVidobjText(m_VIDOBJ) ? std::min(w, h) : std::hypot(w, h);
    // The object's share of the print area times the paper width. A size of 500 in an area of
    // 100000, with PrintWidth 20000, gives 0.005 * 200 = 1 millimetre.
    return size / area * double(ps->PrintWidth / 100) < env.noPrintSmallSize;
  }
  double radius = 0;
  COLORREF colour = 0;
  // An object with a mark circle stays, however small it is itself.
  if (const_cast<CScrObj*>(this)->GetMarkCircle(view, &radius, &colour)) return false;
  // The added 1 keeps the extent above zero for a single point. A rectangle of 3000 by 4000 at
  // scale 2 gives 5001 * 2 / 1000, about 10 pixels.
  double pixels = (std::hypot(h, w) + 1) * view->GetScale() / 1000;
  return pixels < env.noDrawSmallSize;
}
