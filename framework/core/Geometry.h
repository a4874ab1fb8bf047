// Points, sizes and rectangles in the platform's integer coordinates.
#pragma once

#include "wintypes.h"

struct tagPOINT {
  LONG x;
  LONG y;
};
typedef tagPOINT POINT;
typedef POINT* LPPOINT;
struct tagSIZE {
  LONG cx;
  LONG cy;
};
typedef tagSIZE SIZE;
typedef SIZE* LPSIZE;
// The right and bottom edges lie just outside the rectangle, so width is right - left with no
// added 1.
struct tagRECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};
typedef tagRECT RECT;
typedef RECT* LPRECT;
typedef const RECT* LPCRECT;

class CPoint;
class CRect;

// Adds no data members to tagSIZE, and converts implicitly from a plain SIZE, so both kinds mix
// freely in the operators.
class CSize : public tagSIZE {
 public:
  CSize() { cx = cy = 0; }
  CSize(int x, int y) { cx = x, cy = y; }
  CSize(SIZE s) { cx = s.cx, cy = s.cy; }
  // Unpacks two signed 16-bit halves, the low one first. The cast to short keeps negative values:
  // 0xFFFE0003 gives cx 3 and cy -2.
  explicit CSize(DWORD dw) { cx = (short)LOWORD(dw), cy = (short)HIWORD(dw); }
  bool operator==(SIZE s) const { return cx == s.cx && cy == s.cy; }
  bool operator!=(SIZE s) const { return !(*this == s); }
  void operator+=(SIZE s) { cx += s.cx, cy += s.cy; }
  void operator-=(SIZE s) { cx -= s.cx, cy -= s.cy; }
  CSize operator+(SIZE s) const { return CSize(cx + s.cx, cy + s.cy); }
  CSize operator-(SIZE s) const { return CSize(cx - s.cx, cy - s.cy); }
  CSize operator-() const { return CSize(-cx, -cy); }
};

class CPoint : public tagPOINT {
 public:
  CPoint() { x = y = 0; }
  CPoint(int ix, int iy) { x = ix, y = iy; }
  CPoint(POINT p) { x = p.x, y = p.y; }
  CPoint(SIZE s) { x = s.cx, y = s.cy; }
  // Same packing as in CSize: x in the low word, y in the high word, both signed.
  explicit CPoint(DWORD dw) { x = (short)LOWORD(dw), y = (short)HIWORD(dw); }
  void Offset(int dx, int dy) { x += dx, y += dy; }
  void Offset(POINT p) { x += p.x, y += p.y; }
  void Offset(SIZE s) { x += s.cx, y += s.cy; }
  bool operator==(POINT p) const { return x == p.x && y == p.y; }
  bool operator!=(POINT p) const { return !(*this == p); }
  void operator+=(SIZE s) { x += s.cx, y += s.cy; }
  void operator-=(SIZE s) { x -= s.cx, y -= s.cy; }
  void operator+=(POINT p) { x += p.x, y += p.y; }
  void operator-=(POINT p) { x -= p.x, y -= p.y; }
  CPoint operator+(SIZE s) const { return CPoint(x + s.cx, y + s.cy); }
  CPoint operator-(SIZE s) const { return CPoint(x - s.cx, y - s.cy); }
  CPoint operator+(POINT p) const { return CPoint(x + p.x, y + p.y); }
  // The distance between two points is a size, not a point: (10, 8) - (4, 3) gives cx 6, cy 5.
  // Subtracting a SIZE instead moves the point and yields a CPoint.
  CSize operator-(POINT p) const { return CSize(x - p.x, y - p.y); }
  CPoint operator-() const { return CPoint(-x, -y); }
};

// A tagRECT with operations and no data of its own. Edges may be inverted, since neither the
// constructors nor the setters reorder them; call NormalizeRect where the order matters.
class CRect : public tagRECT {
 public:
  CRect() { left = top = right = bottom = 0; }
  CRect(int l, int t, int r, int b) { left = l, top = t, right = r, bottom = b; }
  CRect(const RECT& r) { left = r.left, top = r.top, right = r.right, bottom = r.bottom; }
  // Reads through the pointer at once, so r must not be null.
  CRect(LPCRECT r) { left = r->left, top = r->top, right = r->right, bottom = r->bottom; }
  CRect(POINT p, SIZE s) { left = p.x, top = p.y, right = p.x + s.cx, bottom = p.y + s.cy; }
  CRect(POINT tl, POINT br) { left = tl.x, top = tl.y, right = br.x, bottom = br.y; }

  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  CSize Size() const { return CSize(Width(), Height()); }
  // Views left and top as the x and y of a CPoint, so writing through the reference moves that
  // corner. This depends on the field order of tagRECT and on CPoint adding no data members.
  CPoint& TopLeft() { return *reinterpret_cast<CPoint*>(&left); }
  CPoint& BottomRight() { return *reinterpret_cast<CPoint*>(&right); }
  const CPoint& TopLeft() const { return *reinterpret_cast<const CPoint*>(&left); }
  const CPoint& BottomRight() const { return *reinterpret_cast<const CPoint*>(&right); }
  // Integer division drops the fraction toward zero: edges 0 and 5 give 2, edges -5 and 0 give -2.
  CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
  // Points at this object itself, so a function that takes an LPRECT writes straight into it.
  operator LPRECT() { return this; }
  operator LPCRECT() const { return this; }

  // Inverted edges count as empty too. IsRectNull is narrower: (5, 5, 5, 9) is empty but not null.
  BOOL IsRectEmpty() const { return left >= right || top >= bottom; }
  BOOL IsRectNull() const { return left == 0 && right == 0 && top == 0 && bottom == 0; }
  // Left and top are inside, right and bottom are not: (0, 0, 10, 10) contains (9, 9) but not (10,
  // 10).
  BOOL PtInRect(POINT p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  void SetRect(int l, int t, int r, int b) { left = l, top = t, right = r, bottom = b; }
  void SetRectEmpty() { left = top = right = bottom = 0; }
  void CopyRect(LPCRECT r) { *this = CRect(r); }
  BOOL EqualRect(LPCRECT r) const { return left == r->left && top == r->top && right == r->right && bottom == r->bottom; }
  // Moves both opposite edges, so the width grows by 2 * x: (10, 10, 20, 20) inflated by 2, 3
  // becomes (8, 7, 22, 23).
  void InflateRect(int x, int y) { left -= x, top -= y, right += x, bottom += y; }
  void InflateRect(SIZE s) { InflateRect(s.cx, s.cy); }
  void InflateRect(int l, int t, int r, int b) { left -= l, top -= t, right += r, bottom += b; }
  void DeflateRect(int x, int y) { InflateRect(-x, -y); }
  void DeflateRect(SIZE s) { InflateRect(-s.cx, -s.cy); }
  // Positive amounts move each edge inward; amounts larger than the rectangle leave the edges
  // inverted.
  void DeflateRect(int l, int t, int r, int b) { left += l, top += t, right -= r, bottom -= b; }
  void OffsetRect(int x, int y) { left += x, right += x, top += y, bottom += y; }
  void OffsetRect(POINT p) { OffsetRect(p.x, p.y); }
  void OffsetRect(SIZE s) { OffsetRect(s.cx, s.cy); }
  // Swaps each axis on its own: (30, 5, 10, 25) becomes (10, 5, 30, 25).
  void NormalizeRect() {
    if (left > right) {
      LONG t = left;
      left = right, right = t;
    }
    if (top > bottom) {
      LONG t = top;
      top = bottom, bottom = t;
    }
  }
  // Intersection; an empty result is set to all zeros and returns FALSE.
  BOOL IntersectRect(LPCRECT a, LPCRECT b) {
    // Built in a local first, because a or b may be this very object, as in operator&=. (0, 0, 10,
    // 10) and (5, 5, 20, 20) give (5, 5, 10, 10); rectangles that only share an edge give an empty
    // result.
    CRect r(ulm_max(a->left, b->left), ulm_max(a->top, b->top), ulm_min(a->right, b->right),
            ulm_min(a->bottom, b->bottom));
    if (r.IsRectEmpty()) {
      SetRectEmpty();
      return FALSE;
    }
    *this = r;
    return TRUE;
  }
  // Union of two rectangles; an empty one does not count.
  BOOL UnionRect(LPCRECT a, LPCRECT b) {
    // Copies guard against a or b being this object. Skipping empty inputs lets a default CRect
    // serve as the start value when rectangles are gathered with operator|=.
    CRect ra(a), rb(b);
    if (ra.IsRectEmpty()) {
      *this = rb;
    } else if (rb.IsRectEmpty()) {
      *this = ra;
    } else {
      *this = CRect(ulm_min(ra.left, rb.left), ulm_min(ra.top, rb.top), ulm_max(ra.right, rb.right),
                    ulm_max(ra.bottom, rb.bottom));
    }
    // Reached with an empty result when both inputs were empty; the edges are then cleared so they
    // carry no leftover position.
    if (IsRectEmpty()) {
      SetRectEmpty();
      return FALSE;
    }
    return TRUE;
  }
  // Compares edges, so two empty rectangles at different positions are unequal.
  bool operator==(const RECT& r) const { return EqualRect(&r); }
  bool operator!=(const RECT& r) const { return !EqualRect(&r); }
  void operator+=(POINT p) { OffsetRect(p); }
  void operator-=(POINT p) { OffsetRect(-p.x, -p.y); }
  void operator&=(const RECT& r) { IntersectRect(this, &r); }
  void operator|=(const RECT& r) { UnionRect(this, &r); }
  CRect operator+(POINT p) const {
    CRect r(*this);
    r.OffsetRect(p);
    return r;
  }
  CRect operator-(POINT p) const {
    CRect r(*this);
    r.OffsetRect(-p.x, -p.y);
    return r;
  }
  CRect operator&(const RECT& o) const {
    CRect r;
    r.IntersectRect(this, &o);
    return r;
  }
  CRect operator|(const RECT& o) const {
    CRect r;
    r.UnionRect(this, &o);
    return r;
  }
};
