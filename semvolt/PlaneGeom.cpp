// Plane geometry of the map's drawing and editing tools.
#include "semvolt/PlaneGeom.h"

#include <cmath>
#include <vector>

namespace {

const double kEps = 1e-8;

bool Between(double v, double a, double b) {
  double lo = a < b ? a : b, hi = a < b ? b : a;
  return v >= lo - kEps && v <= hi + kEps;
}

struct Pt {
  double x, y;
};

// Where the segment from m to q meets an outline given by its closed corner list.
int OutlineExit(const std::vector<Pt>& corners, Pt m, Pt q, CPoint* out) {
  size_t n = corners.size();
  for (size_t i = 0; i < n; ++i) {
    Pt a = corners[i], b = corners[(i + 1) % n];
    double x, y;
    if (crosline(a.x, a.y, b.x, b.y, m.x, m.y, q.x, q.y, &x, &y) == 0) {
      out->x = long(x);
      out->y = long(y);
      return 1;
    }
  }
  // q inside: the side line nearest to q. Side lines parallel to the line from the centre meet it
  // nowhere and are passed over, the first side as the others (a stand-in point at the origin
  // within 1000 would win over every side line farther than that, and outlines are in thousandths
  // of a map unit).
  double bx = 0, by = 0, best = -1;
  for (size_t i = 0; i < n; ++i) {
    Pt a = corners[i], b = corners[(i + 1) % n];
    double x, y;
    if (crosline(a.x, a.y, b.x, b.y, m.x, m.y, q.x, q.y, &x, &y) == 2) continue;
    double d = std::hypot(x - q.x, y - q.y);
    if (best < 0 || d < best) {
      best = d;
      bx = x;
      by = y;
    }
  }
  out->x = long(bx);
  out->y = long(by);
  return 2;
}

Pt P(CPoint p) {
  return {double(p.x), double(p.y)};
}

}  // namespace

int crosline(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4, double* x,
             double* y) {
  double px, py;
  if (x1 == x2 && x3 == x4) return 2;
  if (x1 == x2) {
    px = x1;
    py = y3 + (y4 - y3) * (x1 - x3) / (x4 - x3);
  } else if (x3 == x4) {
    px = x3;
    py = y1 + (y2 - y1) * (x3 - x1) / (x2 - x1);
  } else {
    double k1 = (y2 - y1) / (x2 - x1);
    double k2 = (y4 - y3) / (x4 - x3);
    if (k1 == k2) return 2;
    double b1 = (x2 * y1 - x1 * y2) / (x2 - x1);
    double b2 = (x4 * y3 - x3 * y4) / (x4 - x3);
    px = (b2 - b1) / (k1 - k2);
    py = (k2 * b1 - k1 * b2) / (k2 - k1);
  }
  *x = px;
  *y = py;
  if (!Between(px, x1, x2) || !Between(px, x3, x4)) return 1;
  // A horizontal segment holds the computed y by construction; a segment of zero length (a point)
  // is checked in y as well, so a point beside the other segment does not cross it.
  if ((y1 != y2 || x1 == x2) && !Between(py, y1, y2)) return 1;
  if ((y3 != y4 || x3 == x4) && !Between(py, y3, y4)) return 1;
  return 0;
}

int CPchfpar(CPoint a, CPoint b, CPoint c, CPoint q, CPoint* out) {
  Pt pa = P(a), pb = P(b), pc = P(c);
  Pt d = {pb.x + pc.x - pa.x, pb.y + pc.y - pa.y};
  Pt m = {(pb.x + pc.x) / 2, (pb.y + pc.y) / 2};
  return OutlineExit({pa, pb, d, pc}, m, P(q), out);
}

int CPchfthr(CPoint a, CPoint b, CPoint c, CPoint q, CPoint* out) {
  Pt pa = P(a), pb = P(b), pc = P(c);
  Pt m = {((pa.x + pb.x) / 2 + pc.x) / 2, ((pa.y + pb.y) / 2 + pc.y) / 2};
  return OutlineExit({pa, pb, pc}, m, P(q), out);
}

int ProectPerpPar(int clamp, int triangle, CPoint p1, CPoint p2, CPoint p3, CPoint q, CPoint& out, double scale) {
  Pt a1 = {p1.x / scale, p1.y / scale}, a2 = {p2.x / scale, p2.y / scale}, a3 = {p3.x / scale, p3.y / scale};
  Pt pq = {q.x / scale, q.y / scale};
  std::vector<Pt> v;
  if (triangle)
    v = {a1, a2, a3, a1};
  else
    v = {a1, a2, {a2.x + a3.x - a1.x, a2.y + a3.y - a1.y}, a3, a1};
  double best = -1;
  Pt bestPt = {0, 0};
  int bestCode = 0;
  for (size_t i = 0; i + 1 < v.size(); ++i) {
    Pt A = v[i + 1], B = v[i];
    double dx = B.x - A.x, dy = B.y - A.y;
    double len2 = dx * dx + dy * dy;
    Pt p = A;
    int code = -1;
    if (len2 != 0) {
      double t = (dx * (pq.x - A.x) + dy * (pq.y - A.y)) / len2;
      code = t < 0 ? -2 : t == 0 ? -1 : t < 1 ? 0 : t == 1 ? 1 : 2;
      p = {A.x + t * dx, A.y + t * dy};
      if (clamp && code == -2) p = A;
      if (clamp && code == 2) p = B;
    }
    double d = std::hypot(p.x - pq.x, p.y - pq.y);
    if (best < 0 || d < best) {
      best = d;
      bestPt = p;
      bestCode = code;
    }
  }
  out.x = long(bestPt.x * scale);
  out.y = long(bestPt.y * scale);
  return bestCode;
}

int IntersRectSeg(double left, double top, double right, double bottom, double ax, double ay, double bx, double by,
                  double* x1, double* y1, double* x2, double* y2) {
  const double cx[5] = {left, left, right, right, left};
  const double cy[5] = {bottom, top, top, bottom, bottom};
  int found = 0;
  double fx = 0, fy = 0;
  for (int i = 0; i < 4; ++i) {
    double x, y;
    if (crosline(cx[i], cy[i], cx[i + 1], cy[i + 1], ax, ay, bx, by, &x, &y) != 0) continue;
    // Through a corner the segment meets two sides in one point: one crossing, not two.
    if (found == 1 && std::fabs(x - fx) <= kEps && std::fabs(y - fy) <= kEps) continue;
    ++found;
    if (found == 1) {
      fx = x;
      fy = y;
      if (x1) *x1 = x;
      if (y1) *y1 = y;
    } else {
      if (x2) *x2 = x;
      if (y2) *y2 = y;
      return 2;
    }
  }
  auto inside = [&](double x, double y) { return left <= x && x <= right && bottom <= y && y <= top; };
  auto put = [&](double*& px, double*& py, double x, double y) {
    if (px) *px = x;
    if (py) *py = y;
  };
  if (found == 1) {
    if (inside(ax, ay)) {
      put(x2, y2, ax, ay);
      return 2;
    }
    if (inside(bx, by)) {
      put(x2, y2, bx, by);
      return 2;
    }
    return 1;
  }
  if (inside(ax, ay) && inside(bx, by)) {
    put(x1, y1, ax, ay);
    put(x2, y2, bx, by);
    return 2;
  }
  return 0;
}

void GetCircle(CPoint p1, CPoint p2, CPoint p3, double* cx, double* cy, double* r) {
  if (p1.y == p2.y) {
    if (p3.y == p1.y) return;
    CPoint t = p2;
    p2 = p3;
    p3 = t;
  }
  double x1 = p1.x, y1 = p1.y, x2 = p2.x, y2 = p2.y, x3 = p3.x, y3 = p3.y;
  double d = (x1 - x2) * (y3 - y2) - (x2 - x3) * (y2 - y1);
  if (d == 0) return;
  double x = ((y2 - y1) * (x3 * x3 - x2 * x2 + y3 * y3 - y2 * y2) - (y3 - y2) * (x2 * x2 + y2 * y2 - x1 * x1 - y1 * y1)) /
             (2 * d);
  double y = ((x2 * x2 + y2 * y2 - x1 * x1 - y1 * y1) / 2 + (x1 - x2) * x) / (y2 - y1);
  *cx = x;
  *cy = y;
  *r = std::hypot(x - x1, y - y1);
}

void perplg(double* x, double* y, double* ratio, double* form) {
  double dx = x[1] - x[0], dy = y[1] - y[0];
  if (std::fabs(dx) >= std::fabs(dy)) {
    *ratio = dx == 0 ? 0 : -dy / dx;
    *form = 1;
  } else {
    *ratio = dy == 0 ? 0 : -dx / dy;
    *form = -1;
  }
}

void dirtur(double* x, double* y, int i, double* p, double* q, double c, double s, double* r, double* t) {
  *r = c * (y[0] - y[i]) + s * (x[i] - x[0]);
  *t = s * (y[0] - y[i]) - c * (x[i] - x[0]);
  if (i % 2 != 0) {
    *t = *q;
    *p = *r;
  } else {
    *r = *p;
    *q = *t;
  }
}

void revtur(double* x, double* y, int i, double c, double s, double r, double t) {
  x[i] = x[0] + s * r - c * t;
  y[i] = y[0] - (c * r + s * t);
}

double hypotpt(POINT p) {
  return std::hypot(double(p.x), double(p.y));
}

double hypotpt(POINT a, POINT b) {
  return std::hypot(double(a.x - b.x), double(a.y - b.y));
}

namespace {

// Angle of a direction pair from the x axis, folded into 0 .. pi/2.
double PairAngle(double ratio, double form) {
  if (form > 0) return std::atan(std::fabs(ratio));
  if (ratio != 0) return std::atan(1 / std::fabs(ratio));
  return 1.5707965;
}

// The vector of a direction pair.
void PairVector(double ratio, double form, double& vx, double& vy) {
  if (form > 0) {
    vx = 1;
    vy = ratio;
  } else {
    vx = ratio;
    vy = 1;
  }
}

// Squares the closed outline xs, ys (last point equal to the first) along the direction.
int Square(std::vector<double>& xs, std::vector<double>& ys, double ratio, double form) {
  const double kShort = 0.4;
  size_t n = xs.size();
  if (n > 98) return -2;
  // Thinning: the distinct points, without the first point of a run of short sides.
  std::vector<double> px, py;
  px.push_back(xs[0]);
  py.push_back(ys[0]);
  bool previousLong = true;
  for (size_t i = 1; i + 1 < n; ++i) {
    double side = std::hypot(xs[i] - xs[i - 1], ys[i] - ys[i - 1]);
    bool isLong = side > kShort;
    if (!isLong && previousLong) {
      previousLong = isLong;
      continue;
    }
    previousLong = isLong;
    px.push_back(xs[i]);
    py.push_back(ys[i]);
  }
  size_t sides = px.size();
  if (sides < 2 || sides % 2 != 0) return -1;
  // The longest remaining side comes first.
  size_t longest = 0;
  double longestLen = -1;
  for (size_t i = 0; i < sides; ++i) {
    size_t j = (i + 1) % sides;
    double len = std::hypot(px[j] - px[i], py[j] - py[i]);
    if (len > longestLen) {
      longestLen = len;
      longest = i;
    }
  }
  std::vector<double> x(sides + 1), y(sides + 1);
  for (size_t i = 0; i < sides; ++i) {
    x[i] = px[(i + longest) % sides];
    y[i] = py[(i + longest) % sides];
  }
  x[sides] = x[0];
  y[sides] = y[0];
  // Turn the direction when the first side is nearer to its perpendicular.
  double vx, vy;
  PairVector(ratio, form, vx, vy);
  double diff = std::fabs(std::atan2(y[1] - y[0], x[1] - x[0]) - std::atan2(vy, vx));
  diff = std::fmod(diff, M_PI);
  if (diff > M_PI / 2) diff = M_PI - diff;
  if (std::fabs(diff - 1.570795) < diff) PairVector(-ratio, -form, vx, vy);
  double len = std::sqrt(vx * vx + vy * vy);
  double c = vx / len, s = vy / len;
  // Local frame: X along the direction, Y across it.
  std::vector<double> lx(sides + 1), ly(sides + 1);
  for (size_t i = 0; i <= sides; ++i) {
    double dx = x[i] - x[0], dy = y[i] - y[0];
    lx[i] = c * dx + s * dy;
    ly[i] = -s * dx + c * dy;
  }
  lx[0] = ly[0] = 0;
  for (size_t odd = 1; odd < sides; odd += 2) {
    size_t even = odd + 1;
    ly[odd] = ly[odd - 1];
    double mean = (lx[odd] + lx[even]) / 2;
    lx[odd] = lx[even] = mean;
    if (even < sides) ly[even] = ly[even + 1] = (ly[even] + ly[even + 1]) / 2;
  }
  lx[sides - 1] = 0;
  for (size_t i = 1; i < sides; ++i) {
    x[i] = x[0] + c * lx[i] - s * ly[i];
    y[i] = y[0] + s * lx[i] + c * ly[i];
  }
  x[sides] = x[0];
  y[sides] = y[0];
  xs = x;
  ys = y;
  return 0;
}

}  // namespace

int dirangl(int* n, double* x, double* y, int mode, double ratio, double form) {
  int count = *n;
  if (count < 2) return -1;
  std::vector<double> xs(x, x + count), ys(y, y + count);
  int longest = 0;
  double longestLen = -1;
  for (int i = 0; i + 1 < count; ++i) {
    double len = std::hypot(xs[i + 1] - xs[i], ys[i + 1] - ys[i]);
    if (len > longestLen) {
      longestLen = len;
      longest = i;
    }
  }
  double sideX[2] = {xs[longest], xs[longest + 1]};
  double sideY[2] = {ys[longest + 1], ys[longest]};  // reversed: the side's own direction
  double sideRatio, sideForm;
  perplg(sideX, sideY, &sideRatio, &sideForm);
  if (mode == 3) {
    ratio = sideRatio;
    form = sideForm;
  } else {
    double side = PairAngle(sideRatio, sideForm);
    if (std::fabs(PairAngle(-ratio, -form) - side) < std::fabs(PairAngle(ratio, form) - side)) {
      ratio = -ratio;
      form = -form;
    }
  }
  int result = Square(xs, ys, ratio, form);
  if (result != 0) return result;
  *n = int(xs.size());
  for (int i = 0; i < *n; ++i) {
    x[i] = xs[i];
    y[i] = ys[i];
  }
  return 0;
}
