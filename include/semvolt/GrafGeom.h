// The geometry of a map object as the graphic structure writer keeps it: centre, size and the
// footprint of the figure, and the map squares its outline or footprint covers. Header-only (no
// database), so that the generator of the demo town writes the same cover as the writer.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace grafgeom {

struct Figure {
  // Inputs.
  int kind = 0;           // VIDOBJ
  int nodeForm = 0;       // node figure: 1 parallelogram, 3 circle, 4 bar, 6 square
  double half = 0;        // half size (node forms 4 and 6, edge equipment)
  double position = 0;    // edge equipment: position along the edge in half sizes
  bool inValve = false;   // edge: the equipment's code is an in-valve code
  bool closed = false;    // outline closed
  int nameLength = 0;     // characters of the label text (0: none)
  std::vector<double> x, y;
  // Outputs.
  double cx = 0, cy = 0, size = 0;
  std::vector<double> fx, fy;  // footprint
};

inline double Dist(double x0, double y0, double x1, double y1) {
  return std::hypot(x1 - x0, y1 - y0);
}

// Centre, size and footprint. 0 done, 1 too few or wrong points, 2 size below 1e-11.
inline int CalcSize(Figure& f) {
  std::vector<double>& x = f.x;
  const std::vector<double>& y = f.y;
  size_t n = x.size();
  f.fx.clear();
  f.fy.clear();
  auto foot = [&](double a, double b) {
    f.fx.push_back(a);
    f.fy.push_back(b);
  };
  int k = f.kind;
  if (k == 0 || k == 1 || k == 15) {
    if (f.closed) {
      if (n < 3) return 1;
      double sx = 0, sy = 0;
      for (size_t i = 0; i + 1 < n; ++i) {
        sx += x[i];
        sy += y[i];
      }
      f.cx = sx / double(n - 1);
      f.cy = sy / double(n - 1);
      double r = 0;
      for (size_t i = 0; i < n; ++i) r = std::max(r, Dist(f.cx, f.cy, x[i], y[i]));
      f.size = 2 * r;
    } else {
      if (n < 2) return 1;
      double len = 0;
      for (size_t i = 0; i + 1 < n; ++i) len += Dist(x[i], y[i], x[i + 1], y[i + 1]);
      f.size = len;
      double half = len / 2, run = 0;
      f.cx = x[0];
      f.cy = y[0];
      for (size_t i = 0; i + 1 < n; ++i) {
        double d = Dist(x[i], y[i], x[i + 1], y[i + 1]);
        if (run + d >= half && d > 0) {
          double t = (half - run) / d;
          f.cx = x[i] + (x[i + 1] - x[i]) * t;
          f.cy = y[i] + (y[i + 1] - y[i]) * t;
          break;
        }
        run += d;
      }
    }
  } else if (k == 3) {
    switch (f.nodeForm) {
      case 1: {
        if (n < 3) return 1;
        f.cx = (x[1] + x[2]) / 2;
        f.cy = (y[1] + y[2]) / 2;
        double x3 = x[1] + x[2] - x[0], y3 = y[1] + y[2] - y[0];
        double d30 = Dist(x[0], y[0], x3, y3), d21 = Dist(x[1], y[1], x[2], y[2]);
        f.size = d30 < d21 ? d21 : d30;
        foot(x[0], y[0]);
        foot(x[1], y[1]);
        foot(x3, y3);
        foot(x[2], y[2]);
        break;
      }
      case 3: {
        if (n < 2) return 1;
        double r = x[1];
        f.cx = x[0];
        f.cy = y[0];
        f.size = 2 * r;
        foot(x[0] - r, y[0] - r);
        foot(x[0] - r, y[0] + r);
        foot(x[0] + r, y[0] + r);
        foot(x[0] + r, y[0] - r);
        break;
      }
      case 4: {
        if (n < 2) return 1;
        double h = f.half;
        f.cx = x[0];
        f.cy = y[0];
        f.size = std::fabs(2 * h);
        double d = Dist(x[0], y[0], x[1], y[1]), t = 0, s = h;
        if (d > 0.0001) {
          t = (x[1] - x[0]) * h / d;
          s = (y[1] - y[0]) * h / d;
        }
        foot(x[0] - s, y[0] + t);
        foot(x[0] + s, y[0] - t);
        break;
      }
      case 6: {
        if (n < 1) return 1;
        double h = f.half;
        f.cx = x[0];
        f.cy = y[0];
        f.size = 2 * h;
        foot(x[0] - h, y[0] - h);
        foot(x[0] - h, y[0] + h);
        foot(x[0] + h, y[0] + h);
        foot(x[0] + h, y[0] - h);
        break;
      }
      default:
        break;
    }
  } else if (k == 4) {
    if (n != 2) return 1;
    double d = Dist(x[0], y[0], x[1], y[1]);
    if (f.inValve) {
      f.cx = (x[0] + x[1]) / 2;
      f.cy = (y[0] + y[1]) / 2;
      f.size = d;
      foot(x[0], y[0]);
      foot(x[1], y[1]);
    } else if (d > 1e-10) {
      double h = f.half;
      f.size = 2 * h;
      f.cx = x[0] + (x[1] - x[0]) * f.position * h / d;
      f.cy = y[0] + (y[1] - y[0]) * f.position * h / d;
      double vx = -(y[1] - y[0]) * h / d, vy = (x[1] - x[0]) * h / d;
      foot(f.cx + vx, f.cy + vy);
      foot(f.cx - vx, f.cy - vy);
    } else {
      f.size = 0;
    }
  } else if (k == 7) {
    if (n != 3) return 1;
    f.cx = x[0];
    f.cy = y[0];
    f.size = std::hypot(x[2], y[2]);
    foot(x[0], y[0]);
    foot(x[0], y[0]);
  } else if (k == 13 || k == 14 || k >= 16) {
    return 0;
  } else {
    if (n != 3) return 1;
    double L = Dist(x[0], y[0], x[1], y[1]);
    if (x[2] == -1 && f.nameLength > 0) x[2] = L / f.nameLength * 1.5;
    f.size = std::min(L, x[2]);
    if (L > 0.001) {
      double cxx = x[1] + f.size * (-(y[1] - y[0])) / L, cyy = y[1] + f.size * (x[1] - x[0]) / L;
      f.cx = (x[0] + cxx) / 2;
      f.cy = (y[0] + cyy) / 2;
      foot(x[0], y[0]);
      foot(x[1], y[1]);
      foot(cxx, cyy);
      foot(cxx + x[0] - x[1], cyy + y[0] - y[1]);
    } else {
      f.size = 0;
    }
  }
  return f.size < 1e-11 ? 2 : 0;
}

// The squares a polyline touches, without repetitions, in the order they were found.
class Cover {
 public:
  Cover(int width, int height, double scale) : m_w(width > 0 ? width : 250), m_h(height > 0 ? height : 250), m_scale(scale) {}
  std::vector<int> sx, sy;

  int Col(double x) const { return int(x) / m_w; }
  int Row(double y) const { return int(y) / m_h; }
  int Find(int x, int y) const {
    for (size_t i = 0; i < sx.size(); ++i)
      if (sx[i] == x && sy[i] == y) return int(i);
    return -1;
  }
  void AddSquare(int x, int y) {
    if (Find(x, y) < 0) {
      sx.push_back(x);
      sy.push_back(y);
    }
  }
  // A segment: its first square, and the squares on both sides of every square border it meets.
  void AddLine(double x1, double y1, double x2, double y2) {
    AddSquare(Col(x1), Row(y1));
    double minx = std::min(x1, x2), maxx = std::max(x1, x2), miny = std::min(y1, y2), maxy = std::max(y1, y2);
    int i0 = Col(minx), i1 = Col(maxx), j0 = Row(miny), j1 = Row(maxy);
    if (i0 == i1 && j0 == j1) return;
    if ((std::abs(i1 - i0) == 1 && j0 == j1) || (std::abs(j1 - j0) == 1 && i0 == i1)) {
      AddSquare(Col(x2), Row(y2));
      return;
    }
    double eps = m_scale > 0 ? 1 / m_scale : 0.01;
    int i = i0, j = j0;
    if (minx - double(i0) * m_w > eps) ++i;
    if (miny - double(j0) * m_h > eps) ++j;
    if (std::fabs(x2 - x1) > eps) {
      for (int k = i; k <= i1; ++k) {
        double y = y1 + (double(k) * m_w - x1) * (y2 - y1) / (x2 - x1);
        int r = Row(y);
        AddSquare(k - 1, r);
        AddSquare(k, r);
        // A border crossed at a square corner (within eps) touches the neighbouring row as well.
        if (std::fabs(y - double(r) * m_h) < eps) {
          AddSquare(k - 1, r - 1);
          AddSquare(k, r - 1);
        }
        if (std::fabs(y - double(r + 1) * m_h) < eps) {
          AddSquare(k - 1, r + 1);
          AddSquare(k, r + 1);
        }
      }
    }
    if (std::fabs(y2 - y1) > eps) {
      for (int k = j; k <= j1; ++k) {
        double x = x1 + (x2 - x1) / (y2 - y1) * (double(k) * m_h - y1);
        int c = Col(x);
        AddSquare(c, k - 1);
        AddSquare(c, k);
        if (std::fabs(x - double(c) * m_w) < eps) {
          AddSquare(c - 1, k - 1);
          AddSquare(c - 1, k);
        }
        if (std::fabs(x - double(c + 1) * m_w) < eps) {
          AddSquare(c + 1, k - 1);
          AddSquare(c + 1, k);
        }
      }
    }
  }
  void AddPolyline(const std::vector<double>& x, const std::vector<double>& y) {
    if (x.size() == 1) AddSquare(Col(x[0]), Row(y[0]));
    for (size_t i = 0; i + 1 < x.size(); ++i) AddLine(x[i], y[i], x[i + 1], y[i + 1]);
  }

 private:
  int m_w, m_h;
  double m_scale;
};

// The squares of a figure: its outline for branches, lines and contours, else its footprint.
inline void CoverFigure(const Figure& f, Cover& c) {
  if (f.kind == 0 || f.kind == 1 || f.kind == 15)
    c.AddPolyline(f.x, f.y);
  else
    c.AddPolyline(f.fx, f.fy);
}

}  // namespace grafgeom
