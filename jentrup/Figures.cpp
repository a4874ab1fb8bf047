// Node figures of the legend.
#include "jentrup/Figures.h"

#include <cmath>

#include "jentrup/LineInfo.h"
#include "jentrup/Options.h"
#include "ui/CDC.h"

namespace {

// Half the width of a triangle or hexagon inscribed in a circle of radius 1; at R = 100 the
// corners lie 86 units to either side.
const double kCos30 = 0.86615;
// An ordinary RGB colour has a zero top byte, so this value cannot clash with one.
const COLORREF kNoFill = (COLORREF)-1;

// Pen of the outline and brush of the fill (hollow for no fill), selected for one shape.
class ShapeFrame {
 public:
  ShapeFrame(CDC* dc, COLORREF colour, COLORREF fill) : m_dc(dc) {
    m_pen.CreatePen(PS_SOLID, 1, colour);
    if (fill == kNoFill) {
      LOGBRUSH lb{BS_HOLLOW, 0, 0};
      m_brush.CreateBrushIndirect(&lb);
    } else {
      m_brush.CreateSolidBrush(fill);
    }
    // SelectObject hands back what was selected before, which the destructor needs to restore the
    // DC.
    m_oldPen = dc->SelectObject(&m_pen);
    m_oldBrush = dc->SelectObject(&m_brush);
  }
  // The body runs before m_pen and m_brush are destroyed, so neither is still selected in the DC
  // when its GDI object is deleted. Frames on one DC must therefore end in the reverse order of
  // their start, as block scope ensures.
  ~ShapeFrame() {
    m_dc->SelectObject(m_oldPen);
    m_dc->SelectObject(m_oldBrush);
  }

 private:
  CDC* m_dc;
  CPen m_pen;
  CBrush m_brush;
  CPen* m_oldPen;
  CBrush* m_oldBrush;
};

// Takes n points and asks the painter for n - 1 joined segments; fewer than two points make no
// line.
void ShapeLine(int n, const int* xs, const int* ys, COLORREF colour, int lineType, int width, CDC* dc) {
  CLineInfo* painter = GetLineInfo();
  if (!painter || n < 2) return;  // the lines need the process-wide painter
  painter->Line(dc, const_cast<int*>(xs), const_cast<int*>(ys), lineType, width, colour, n - 1);
}

void Line2(int x1, int y1, int x2, int y2, COLORREF colour, CDC* dc, int lineType = 0) {
  int xs[2] = {x1, x2}, ys[2] = {y1, y2};
  ShapeLine(2, xs, ys, colour, lineType, 0, dc);
}

// Three corners define the shape, and the fourth lies opposite p0: (0,0), (0,10), (20,0) give
// (20,10). Mode 1 draws just the triangle of the three, mode 2 adds both diagonals, other modes
// draw the plain parallelogram.
void ShapeQuad(POINT p0, POINT p1, POINT p2, COLORREF colour, COLORREF fill, int mode, CDC* dc) {
  ShapeFrame frame(dc, colour, fill);
  POINT p3{p1.x + p2.x - p0.x, p1.y + p2.y - p0.y};
  if (mode == 1) {
    POINT tri[3] = {p0, p1, p2};
    dc->Polygon(tri, 3);
    return;
  }
  // p3 goes between p1 and p2 so that the outline runs round the edge; in numeric order the sides
  // would cross.
  POINT quad[4] = {p0, p1, p3, p2};
  dc->Polygon(quad, 4);
  if (mode == 2) {
    dc->MoveTo(p0);
    dc->LineTo(p3);
    dc->MoveTo(p1);
    dc->LineTo(p2);
  }
}

void ShapeCircle(int x, int y, int r, COLORREF colour, COLORREF fill, CDC* dc) {
  ShapeFrame frame(dc, colour, fill);
  dc->Ellipse(x - r, y - r, x + r, y + r);
}

// Fills the half circle between the topmost and lowest point. Chord closes the arc with a straight
// line, here the vertical diameter.
void ShapeSector(int x, int y, int r, COLORREF colour, COLORREF fill, CDC* dc) {
  const double pi = 3.14159;
  // Flips the vertical offset where the viewport extent is not positive, so that the start point
  // stays on the same side on screen. A DC without an attribute DC cannot be asked and counts as
  // positive.
  double s = (!dc->m_hAttribDC || dc->GetViewportExt().cy > 0) ? r : -r;
  // At x = y = 50 and r = 10 the start is (50, 40) and the end (50, 60); adding 0.5 before the
  // cast rounds positive coordinates.
  int x3 = (int)(x + r * std::cos(90 * pi / 180) + 0.5), y3 = (int)(y - s * std::sin(90 * pi / 180) + 0.5);
  int x4 = (int)(x + r * std::cos(270 * pi / 180) + 0.5), y4 = (int)(y - s * std::sin(270 * pi / 180) + 0.5);
  ShapeFrame frame(dc, colour, fill);
  dc->Chord(x - r, y - r, x + r, y + r, x3, y3, x4, y4);
}

POINT Pt(int x, int y) { return POINT{x, y}; }

}  // namespace

namespace jentrup_figures {

// Writes a hexagon for kind 7 and an octagon for any other kind, starting at (X, Y - R), and
// returns the number of corners. out needs room for 8 points unless the kind is known to be 7.
int CirclePolygon(int kind, int X, int Y, int R, POINT* out) {
  if (kind == 7) {
    const double c = kCos30;
    POINT p[6] = {Pt(X, Y - R),
                  Pt((int)(X + c * R), (int)(Y - 0.5 * R)),
                  Pt((int)(X + c * R), (int)(Y + 0.5 * R)),
                  Pt(X, Y + R),
                  Pt((int)(X - c * R), (int)(Y + 0.5 * R)),
                  Pt((int)(X - c * R), (int)(Y - 0.5 * R))};
    for (int i = 0; i < 6; ++i) out[i] = p[i];
    return 6;
  }
  const double c = 0.707107;
  POINT p[8] = {Pt(X, Y - R),
                Pt((int)(X + c * R), (int)(Y - c * R)),
                Pt(X + R, Y),
                Pt((int)(X + c * R), (int)(Y + c * R)),
                Pt(X, Y + R),
                Pt((int)(X - c * R), (int)(Y + c * R)),
                Pt(X - R, Y),
                Pt((int)(X - c * R), (int)(Y - c * R))};
  for (int i = 0; i < 8; ++i) out[i] = p[i];
  return 8;
}

// p holds three corners as x, y pairs and then the scale of the inner figure. Corners (0,0),
// (0,10), (20,0) with scale 0.5 give the centre (10,5) and the inner corners (5,2), (5,7), (15,2),
// fractions cut off.
void ParalCorners(const double* p, POINT outer[3], POINT inner[3]) {
  for (int i = 0; i < 3; ++i) outer[i] = Pt((int)p[2 * i], (int)p[2 * i + 1]);
  double k = p[6];
  // The midpoint between the second and third corner is the centre of the parallelogram. For a
  // triangle it lies on the side joining them, so the inner triangle shares part of that side.
  double cx = (p[2] + p[4]) / 2.0, cy = (p[3] + p[5]) / 2.0;
  for (int i = 0; i < 3; ++i)
    inner[i] = Pt((int)(cx + (outer[i].x - cx) * k), (int)(cy + (outer[i].y - cy) * k));
}

// Finds the ends of a bar through the first point, at right angles to the line towards the second,
// reaching w to each side. Points (0,0) and (10,0) with w = 5 give (0,-5) and (0,5). If the points
// coincide there is no direction: the result is false and the outputs are not set.
bool PlugBar(const double* p, double& ax, double& ay, double& bx, double& by) {
  double x1 = p[0], y1 = p[1], x2 = p[2], y2 = p[3], w = p[4];
  double len = std::hypot(x1 - x2, y1 - y2);
  if (len == 0) return false;
  double f = w / len, a = (y1 - y2) * f, b = (x1 - x2) * f;
  ax = x1 - a;
  ay = y1 + b;
  bx = x1 + a;
  by = y1 - b;
  return true;
}

}  // namespace jentrup_figures

// r is the outer radius and k the inner one as a fraction of it. Later shapes paint over earlier
// ones, so the order of calls within a kind matters.
void Wgrcir(double x, double y, double r, double k, COLORREF colour, COLORREF fill, int kind, const char*,
            CDC* pDC) {
  int X = (int)x, Y = (int)y, R = (int)r;
  int R2 = (int)(R * k);
  const double c = kCos30;
  auto triangle = [&] {
    ShapeQuad(Pt(X, Y + R), Pt((int)(X - c * R), (int)(Y - 0.5 * R)), Pt((int)(X + c * R), (int)(Y - 0.5 * R)),
              colour, fill, 1, pDC);
  };
  switch (kind) {
    case 3:
      ShapeCircle(X, Y, R, colour, fill, pDC);
      // Drawn without a fill, so the fill of the outer circle stays visible inside.
      ShapeCircle(X, Y, R2, colour, kNoFill, pDC);
      break;
    case 10:
      ShapeCircle(X, Y, R, colour, kNoFill, pDC);
      ShapeSector(X, Y, R, colour, fill, pDC);
      break;
    case 4:
      ShapeCircle(X, Y, R, colour, kNoFill, pDC);
      triangle();
      // Joins the circle to the middle of the triangle's side. With R = 100 the line runs from
      // (-86, 50) to (-43, 25) relative to the centre, halfway between the corners (0, 100) and
      // (-86, -50); the next call mirrors it.
      Line2((int)(X - c * R), (int)(Y + 0.5 * R), (int)(X - c * 0.5 * R), (int)(Y + 0.25 * R), colour, pDC);
      Line2((int)(X + c * R), (int)(Y + 0.5 * R), (int)(X + c * 0.5 * R), (int)(Y + 0.25 * R), colour, pDC);
      break;
    case 5:
      ShapeCircle(X, Y, R, colour, kNoFill, pDC);
      triangle();
      break;
    case 6:
    case 7: {
      POINT pts[8];
      int n = jentrup_figures::CirclePolygon(kind, X, Y, R, pts);
      ShapeFrame frame(pDC, colour, fill);
      pDC->Polygon(pts, n);
      break;
    }
    case 8:
      ShapeCircle(X, Y, R, colour, fill, pDC);
      // Kinds 8 and 9 are opposites: here the core takes the outline colour, there the ring does
      // and the core takes the fill.
      if (k != 0) ShapeCircle(X, Y, R2, colour, colour, pDC);
      break;
    case 9:
      ShapeCircle(X, Y, R, colour, colour, pDC);
      if (k != 0) ShapeCircle(X, Y, R2, colour, fill, pDC);
      break;
    default:
      ShapeCircle(X, Y, R, colour, fill, pDC);
      if (k != 0) ShapeCircle(X, Y, R2, colour, kNoFill, pDC);
      Line2(X + R, Y, X - R, Y, colour, pDC);
      // Kind 1 adds an arrow head at the right end of the diameter; with R = 80 it runs from (60,
      // 10) over (80, 0) to (60, -10), relative to the centre.
      if (kind == 1) {
        int xs[3] = {(int)(X + 0.75 * R), X + R, (int)(X + 0.75 * R)};
        int ys[3] = {(int)(Y + 0.125 * R), Y, (int)(Y - 0.125 * R)};
        ShapeLine(3, xs, ys, colour, 0, 0, pDC);
      }
      break;
  }
}

// The order in p is x, y, inner fraction, radius, so the last two change places in the call.
void Circle(double* p, COLORREF colour, COLORREF fill, int kind, CDC* pDC) {
  Wgrcir(p[0], p[1], p[3], p[2], colour, fill, kind, "", pDC);
}

// The outer figure has to come first, as the inner one is painted over it. A scale of 0 in p[6]
// leaves the inner figure out, and an unlisted kind draws nothing.
void Paral(double* p, COLORREF colour, COLORREF fill, int kind, CDC* pDC) {
  POINT o[3], in[3];
  jentrup_figures::ParalCorners(p, o, in);
  bool inner = p[6] != 0;
  switch (kind) {
    case 0: ShapeQuad(o[0], o[1], o[2], colour, fill, 0, pDC); if (inner) ShapeQuad(in[0], in[1], in[2], colour, fill, 0, pDC); break;
    case 1: ShapeQuad(o[0], o[1], o[2], colour, kNoFill, 0, pDC); ShapeQuad(o[0], o[1], o[2], colour, fill, 1, pDC); break;
    case 2: ShapeQuad(o[0], o[1], o[2], colour, fill, 1, pDC); if (inner) ShapeQuad(in[0], in[1], in[2], colour, fill, 1, pDC); break;
    case 3: ShapeQuad(o[0], o[1], o[2], colour, kNoFill, 0, pDC); break;
    case 4: ShapeQuad(o[0], o[1], o[2], colour, colour, 0, pDC); if (inner) ShapeQuad(in[0], in[1], in[2], colour, fill, 0, pDC); break;
    case 5: ShapeQuad(o[0], o[1], o[2], colour, fill, 0, pDC); if (inner) ShapeQuad(in[0], in[1], in[2], colour, colour, 0, pDC); break;
    case 6: ShapeQuad(o[0], o[1], o[2], colour, colour, 1, pDC); if (inner) ShapeQuad(in[0], in[1], in[2], colour, fill, 1, pDC); break;
    case 7: ShapeQuad(o[0], o[1], o[2], colour, fill, 1, pDC); if (inner) ShapeQuad(in[0], in[1], in[2], colour, colour, 1, pDC); break;
    case 8: ShapeQuad(o[0], o[1], o[2], colour, fill, 2, pDC); break;
    default: break;
  }
}

void Point(double* p, COLORREF colour, COLORREF fill, int kind, CDC* pDC) {
  int X = (int)p[0], Y = (int)p[1], R = (int)p[2];
  double x = p[0], y = p[1], r = p[2];
  // Three corners of the square round the point; ShapeQuad derives the fourth. For x = y = 10 and
  // r = 4 they are (6,14), (14,14), (6,6), and the fourth is (14,6). The closing 0 means no inner
  // figure.
  double square[7] = {x - r, y + r, x + r, y + r, x - r, y - r, 0};
  switch (kind) {
    case 0: ShapeCircle(X, Y, R, colour, fill, pDC); break;
    case 1: Paral(square, colour, fill, 0, pDC); break;
    // The square is hollow here, or it would cover the circle just drawn.
    case 2: ShapeCircle(X, Y, R, colour, fill, pDC); Paral(square, colour, kNoFill, 0, pDC); break;
    case 3: ShapeCircle(X, Y, R, colour, kNoFill, pDC); ShapeSector(X, Y, R, colour, fill, pDC); break;
    default: break;
  }
}

void Plug(double* p, COLORREF colour, COLORREF fill, int kind, CDC* pDC) {
  double ax, ay, bx, by;
  // This return also keeps len from being 0 in the divisions below.
  if (!jentrup_figures::PlugBar(p, ax, ay, bx, by)) return;
  double x1 = p[0], y1 = p[1], x2 = p[2], y2 = p[3];
  double len = std::hypot(x1 - x2, y1 - y2);
  switch (kind) {
    case 0:
    case 1:
      Line2((int)ax, (int)ay, (int)bx, (int)by, colour, pDC, kind);
      break;
    case 2: {
      Line2((int)ax, (int)ay, (int)bx, (int)by, colour, pDC, 1);
      int a2 = 2 * (int)((y1 - y2) * p[4] / len);
      Line2((int)ax - a2, (int)ay, (int)bx - a2, (int)by, colour, pDC, 1);
      break;
    }
    case 3:
    case 4: {
      // Kind 3 puts the tip at the second point, kind 4 at its mirror image through the first: x1
      // = 10 and x2 = 25 give -5.
      double qx = kind == 3 ? x2 : 2 * x1 - x2, qy = kind == 3 ? y2 : 2 * y1 - y2;
      double dx = kind == 3 ? 32 : -32, dy = kind == 3 ? 6 : -6;
      // t is the share of the way back from the tip to the first point at which the base of the
      // head lies, kept within 0.2 and 0.8. A len of 5 gives 0.4; a len of 40 gives 0.05, raised
      // to 0.2.
      double t = 2 / len;
      if (t < 0.2) t = 0.2;
      if (t > 0.8) t = 0.8;
      double mx = qx - (qx - x1) * t, my = qy - (qy - y1) * t;
      double g = 2 / len, c = (my - y1) * g, d = (mx - x1) * g;
      double tri[7] = {qx + dx, qy + dy, mx - c + dx, my + d + dy, mx + c + dx, my - d + dy, 0};
      Paral(tri, colour, fill, 2, pDC);
      break;
    }
    default:
      break;
  }
}
