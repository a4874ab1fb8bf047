// The geometry that puts the map's drawing of a chamber's inner edges into the chamber drawn on a
// scheme: the map frame of the chamber's symbol, turning, scaling, and the rules that keep supply
// and return pipes and outer and inner ends apart.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "ravlet/InnerStruct.h"

namespace {
constexpr double kPi = 3.14159265359;
}

// Returns how many numbers were read, stopping at max or at the first gap, so a caller can tell a
// full set from a partial one: "10;20 30;40" gives 4, "10;20 30" gives 3 and "10; 20" gives 1.
// Values past the count are left untouched.
int ParseMapXY(const CString& xy, double* values, int max) {
  // Points are "x;y" with one blank between points; a number is present when its text is.
  int n = 0;
  const char* at = xy.GetString();
  while (n < max) {
    while (*at == ' ') ++at;
    if (!*at || *at == ';') break;
    const char* end = at;
    while (*end && *end != ';' && *end != ' ') ++end;
    values[n++] = std::atof(CString(at, int(end - at)).GetString());
    at = end;
    if (n % 2 == 1) {
      // x must be followed by ";" and then y.
      if (*at != ';') break;
      ++at;
      if (!*at || *at == ' ') break;
    }
  }
  return n;
}

// The result is in degrees, for TurnPoint. A side AB that rises to the right is laid along the x
// axis: A (0,0) and B (1,1) give -45, which takes B to about (1.41, 0).
double TurningAngle(double xa, double ya, double xb, double yb, double xc, double yc) {
  const double ab = std::hypot(xb - xa, yb - ya);
  if (ab > 0) {
    if (xb == xa) return 90.0;
    return -(std::acos((xb - xa) / ab) * 180.0 / kPi);
  }
  // A and B together: the side from A to D.
  const double xd = xb + xc - xa, yd = yb + yc - ya;
  // With A and B equal, D falls on C, and the side is stood upright instead: C one right and one
  // up from A gives 45, which turns it to about (0, 1.41).
  const double ad = std::hypot(xd - xa, yd - ya);
  if (xd == xa || ad == 0) return 0.0;
  return -(std::acos((xd - xa) / ad) * 180.0 / kPi - 90.0);
}

// Turns about (xc, yc) by r degrees, counterclockwise where y grows upward: (1,0) about the origin
// by 90 becomes (0,1).
void TurnPoint(double x, double y, double xc, double yc, double r, double& ox, double& oy) {
  const double t = r * kPi / 180.0;
  ox = (x - xc) * std::cos(t) - (y - yc) * std::sin(t) + xc;
  oy = (x - xc) * std::sin(t) + (y - yc) * std::cos(t) + yc;
}

// Reads all six numbers of corners A, B and C, so the caller must have found every one. The sides
// are kept in whole hundredths of a map unit with the rest cut off, as MapEdgeEnds does for the
// edges.
CMapFrame ParallelogramFrame(const double* abc, double xc, double yc) {
  CMapFrame f;
  f.xc = xc, f.yc = yc, f.turned = true;
  f.angle = TurningAngle(abc[0], abc[1], abc[2], abc[3], abc[4], abc[5]);
  double xa, ya, xb, yb, xC, yC;
  TurnPoint(abc[0], abc[1], xc, yc, f.angle, xa, ya);
  TurnPoint(abc[2], abc[3], xc, yc, f.angle, xb, yb);
  TurnPoint(abc[4], abc[5], xc, yc, f.angle, xC, yC);
  f.left = long(xa * 100), f.right = long(xb * 100);
  if (ya >= yb)
    f.top = long(ya * 100), f.bottom = long(yC * 100);
  else
    f.top = long(yC * 100), f.bottom = long(ya * 100);
  return f;
}

// The box is always 4 map units square and unturned. A centre of (10,5) gives left 800, top 700,
// right 1200 and bottom 300; top is the larger because map y grows upward.
CMapFrame CircleFrame(double xc, double yc) {
  CMapFrame f;
  f.xc = xc, f.yc = yc;
  f.left = long((xc - 2) * 100), f.top = long((yc + 2) * 100);
  f.right = long((xc + 2) * 100), f.bottom = long((yc - 2) * 100);
  return f;
}

// Edge ends must go through the same turn and the same hundredths as the frame, or
// PutEdgesIntoChamber would compare unlike coordinates.
void MapEdgeEnds(const CMapFrame& frame, const double* ab, long& x1, long& y1, long& x2, long& y2) {
  double p[4] = {ab[0], ab[1], ab[2], ab[3]};
  if (frame.turned) {
    TurnPoint(ab[0], ab[1], frame.xc, frame.yc, frame.angle, p[0], p[1]);
    TurnPoint(ab[2], ab[3], frame.xc, frame.yc, frame.angle, p[2], p[3]);
  }
  x1 = long(p[0] * 100), y1 = long(p[1] * 100), x2 = long(p[2] * 100), y2 = long(p[3] * 100);
}

CRect ChamberRect(const CRect* border) {
  if (!border) return CRect(400, 450, 600, 575);
  CRect r(border->left / 100, border->top / 100, border->right / 100, border->bottom / 100);
  // Tested after the division, so a border thinner than one unit can also fall back to the
  // default: 40010 and 40090 both become 400.
  if (r.right - r.left == 0 || r.bottom - r.top == 0) return CRect(400, 450, 600, 575);
  // Positions are later counted rightward from left, and the circle's radius is right minus left,
  // so left has to be the smaller.
  if (r.left > r.right) std::swap(r.left, r.right);
  return r;
}

bool PutEdgesIntoChamber(std::vector<CInnerEdge>& edges, const CRect& c, const CMapFrame& f, int form,
                         bool heat) {
  // A frame without width or height would make the scales below divide by zero. Parallelogram
  // corners A and B at one point end here too.
  if (f.right == f.left || f.bottom == f.top) return false;
  // Zero marks an end whose map points were not found. One such edge refuses the whole list,
  // before any record has been changed.
  for (const CInnerEdge& e : edges)
    if (e.x1 == 0 || e.y1 == 0 || e.x2 == 0 || e.y2 == 0) return false;
  const double sx = std::fabs(double(c.right - c.left) / double(f.right - f.left));
  const double sy = std::fabs(double(c.bottom - c.top) / double(f.bottom - f.top));
  const auto near = [&](long x, long y) {
    return std::labs(x - c.left) <= 20 || std::labs(c.right - x) <= 20 || std::labs(y - c.top) <= 20 ||
           std::labs(c.bottom - y) <= 20;
  };
  for (CInnerEdge& e : edges) {
    long* xs[2] = {&e.x1, &e.x2};
    long* ys[2] = {&e.y1, &e.y2};
    const BYTE codes[2] = {e.codDisp1, e.codDisp2};
    // Distances from the frame's left and top are scaled, which also turns upward map y into
    // downward drawing y. With frame 800..1200 by 700..300 and chamber 400..600 by 450..575, the
    // point (900,600) becomes (450,481).
    for (int k = 0; k < 2; ++k) {
      *xs[k] = long(std::fabs(double(f.left - *xs[k])) * sx + c.left);
      *ys[k] = long(std::fabs(double(f.top - *ys[k])) * sy + c.top);
    }
    // Return pipes' inner ends stand a little apart from the supply's.
    if (e.pipe != 1 && (form == 1 || heat))
      for (int k = 0; k < 2; ++k) {
        if (codes[k] != 2) continue;
        // Only a coordinate more than 20 from both sides is shifted, so the shift cannot carry it
        // over the border: with left at 400, 450 becomes 430 and 415 stays.
        if (std::labs(*xs[k] - c.left) > 20 && std::labs(c.right - *xs[k]) > 20) *xs[k] -= 20;
        if (std::labs(*ys[k] - c.top) > 20 && std::labs(c.bottom - *ys[k]) > 20) *ys[k] -= 20;
      }
    // An outer end belongs on the border, an inner one inside.
    if (e.codDisp1 != e.codDisp2) {
      const bool inside = !near(e.x1, e.y1);
      if ((e.codDisp1 == 1 && inside) || (e.codDisp1 == 2 && !inside)) {
        // Only the coordinates change places; the codes and node numbers stay, so codes[k] still
        // describes the end that xs[k] and ys[k] point to.
        std::swap(e.x1, e.x2);
        std::swap(e.y1, e.y2);
      }
    }
    if (form == 1) {
      for (int k = 0; k < 2; ++k) {
        *xs[k] = std::clamp<long>(*xs[k], std::min(c.left, c.right), std::max(c.left, c.right));
        if (*ys[k] < c.top) *ys[k] = c.top;
        if (*ys[k] > c.bottom) *ys[k] = c.bottom;
      }
    } else if (form == 3) {
      const long cx = (c.left + c.right) / 2, cy = (c.top + c.bottom) / 2;
      // The radius comes from the width alone. An outer end off the vertical centre line is moved
      // along its own ray to the circle: with centre (500,512) and R 100, (530,552) goes to about
      // (560,592). Inner ends keep their place.
      const double R = (c.right - c.left) * 0.5;
      for (int k = 0; k < 2; ++k) {
        if (codes[k] != 1) continue;
        double t = std::atan2(double(*ys[k] - cy), double(*xs[k] - cx));
        if (*xs[k] == cx) t = *ys[k] > cy ? 0.0 : kPi;
        *xs[k] = long(std::cos(t) * R + cx);
        *ys[k] = long(std::sin(t) * R + cy);
      }
    }
  }
  return true;
}

namespace {

// Moves a point of the record by amount: an inner one along both axes, an outer one across the
// record's main direction.
void MoveEnd(CInnerEdge& e, bool start, long amount, int kind) {
  long& x = start ? e.x1 : e.x2;
  long& y = start ? e.y1 : e.y2;
  // Main direction is judged from both ends as they stand before the move, and a tie counts as
  // horizontal. A record from (100,100) to (300,150) therefore has its outer end moved in y.
  if (kind == 2) {
    x += amount, y += amount;
  } else if (std::labs(e.x1 - e.x2) >= std::labs(e.y1 - e.y2)) {
    y += amount;
  } else {
    x += amount;
  }
}

}  // namespace

// Works in place and depends on record order: A is the record that moves, and it can move again
// for each later record of another pipe that meets the test. Inner points are handled before outer
// ones.
void SeparatePipePoints(std::vector<CInnerEdge>& edges) {
  for (int kind : {2, 1}) {
    const auto has = [kind](const CInnerEdge& e) { return e.codDisp1 == kind || e.codDisp2 == kind; };
    for (size_t a = 0; a < edges.size(); ++a) {
      if (!has(edges[a])) continue;
      for (size_t b = a + 1; b < edges.size(); ++b) {
        CInnerEdge& A = edges[a];
        const CInnerEdge& B = edges[b];
        if (!has(B) || B.pipe == A.pipe) continue;
        for (int end = 1; end <= 2; ++end) {
          const bool start = end == 1;
          const BYTE code = start ? A.codDisp1 : A.codDisp2;
          const long x = start ? A.x1 : A.x2, y = start ? A.y1 : A.y2;
          if (code != kind || !(x - B.x1 < 5 && y - B.y1 < 5)) continue;
          const long amount = start ? 15 : 10;
          const long number = start ? A.nNode1 : A.nNode2;
          // The same point in the later records of other edges moves with it.
          for (size_t c = a + 1; c < edges.size(); ++c) {
            CInnerEdge& C = edges[c];
            // Records sharing A's edge number are passed over, A itself among them; A's own end is
            // moved once, after this loop.
            if (C.nEdge == A.nEdge) continue;
            if (C.codDisp1 == code && C.nNode1 == number) MoveEnd(C, true, amount, kind);
            if (C.codDisp2 == code && C.nNode2 == number) MoveEnd(C, false, amount, kind);
          }
          MoveEnd(A, start, amount, kind);
        }
      }
    }
  }
}

// The order of the two pipes does not matter: (1,2) and (2,1) both give 3. Any pair with a code
// other than 1 or 2 gives 0.
BYTE PairPipeFlag(BYTE pipe1, BYTE pipe2) {
  if (pipe1 == 1 && pipe2 == 1) return 1;
  if (pipe1 == 2 && pipe2 == 2) return 2;
  if ((pipe1 == 1 && pipe2 == 2) || (pipe1 == 2 && pipe2 == 1)) return 3;
  return 0;
}
