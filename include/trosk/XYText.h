// Reading the points of a stored XY text: groups of six decimal numbers (x and y of three points),
// the first five each ended by "," and the sixth by ";". What is whole is read; the text is told
// damaged when anything else is left, and a number the drawing cannot hold in whole hundredths of a
// unit is told apart, so that the caller can keep such a row as it is stored. The scheme viewer and
// the scheme editor read their rows alike through it.
#pragma once

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

namespace trosk {

struct XYTextRead {
  int wholeNumbers = 0;     // numbers read before the text stopped being whole
  bool damaged = false;     // the text is not made of whole groups only (blanks at its end do not count)
  bool outOfRange = false;  // a number read is no finite value or lies beyond the drawing's range
};

// Whether a coordinate in scheme units fits the drawing's whole hundredths (an int).
inline bool FitsHundredths(double v) {
  return std::isfinite(v) && std::fabs(v * 100.0) < 2147483647.0;
}

// Walks the text group by group: group(values, count) gets each group's six numbers (those past
// count, not read, are 0); a group cut short by damage comes with the numbers read of it. A number
// ends at its separator (a blank before the separator is allowed; an empty number is 0); the last
// number of the text may lack its ";" when nothing but blanks follows it.
template <class Group>
XYTextRead ReadXYText(const char* at, const char* stop, Group&& group) {
  XYTextRead r;
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  const auto onlyBlanks = [&](const char* p) {
    while (p < stop && blank(*p)) ++p;
    return p == stop;
  };
  // A text of blanks alone holds no point: damaged, not empty.
  if (at < stop && onlyBlanks(at)) r.damaged = true;
  while (at < stop && !onlyBlanks(at)) {
    double v[6] = {0, 0, 0, 0, 0, 0};
    int n = 0;
    for (; n < 6; ++n) {
      const char want = n < 5 ? ',' : ';';
      const char* sep = static_cast<const char*>(std::memchr(at, want, size_t(stop - at)));
      // The text's last number without its ";": whole when the rest is that number alone.
      const char* end = sep ? sep : (n == 5 ? stop : nullptr);
      if (!end) break;
      // The other separator inside means a number is missing.
      if (std::memchr(at, n < 5 ? ';' : ',', size_t(end - at))) break;
      double value = 0.0;
      const char* p = at;
      while (p < end && blank(*p)) ++p;
      if (p < end) {
        // The stored decimal point is '.' whatever the program's locale (a Russian desktop's
        // numbers take a comma); a '+' before a number is passed over. The number stops at its
        // separator or before: no copy is needed.
        if (*p == '+' && p + 1 < end && p[1] != '-') ++p;
        const std::from_chars_result read = std::from_chars(p, end, value);
        if (read.ptr == p) break;
        // Beyond a double's range: read, and told apart as beyond the drawing's.
        if (read.ec == std::errc::result_out_of_range) value = std::numeric_limits<double>::infinity();
        const char* past = read.ptr;
        while (past < end && blank(*past)) ++past;
        if (past != end) break;
      }
      if (!FitsHundredths(value)) r.outOfRange = true;
      v[n] = value;
      at = sep ? sep + 1 : stop;
      if (!sep) r.damaged = true;
    }
    r.wholeNumbers += n;
    if (n > 0) group(v, n);
    if (n < 6) {
      r.damaged = true;
      break;
    }
  }
  return r;
}

// How one row's XY text gives its object's points.
struct RowPoints {
  int numring = 0;       // the points the object takes (a polyline read in part: those read)
  bool damaged = false;  // told to the user; the row is kept as stored while the object is unchanged
  bool usable = false;   // every point the object takes is whole and within the drawing's range
};

// Reads the text's points into xs, ys (hundredths; only the first numring points, at most max) and
// hands each whole group to widen(values). dirty grows to the highest point written plus one. A
// damaged text gives an object only with every point it takes whole; a polyline (21) takes the
// points read up to the damage.
template <class Widen>
RowPoints ReadRowPoints(const char* at, const char* stop, int kind, int numring, double* xs, double* ys, int max,
                        int& dirty, Widen&& widen) {
  int group = 0;
  bool unfit = false;
  const XYTextRead read = ReadXYText(at, stop, [&](const double* v, int count) {
    for (int i = 0; i < 3 && 2 * i + 1 < count; ++i) {
      const int p = group * 3 + i;
      if (p >= numring || p >= max) continue;
      unfit = unfit || !FitsHundredths(v[2 * i]) || !FitsHundredths(v[2 * i + 1]);
      xs[p] = v[2 * i] * 100.0;
      ys[p] = v[2 * i + 1] * 100.0;
      if (p + 1 > dirty) dirty = p + 1;
    }
    // A group cut short gives no extent: its missing numbers are no coordinates.
    if (count == 6) widen(v);
    ++group;
  });
  RowPoints r;
  r.numring = numring;
  r.damaged = read.damaged || unfit;
  const int whole = read.wholeNumbers / 2;
  if (read.damaged && whole < numring && kind == 21) r.numring = whole;
  r.usable = !(read.damaged && whole < r.numring) && !unfit;
  return r;
}

}  // namespace trosk
