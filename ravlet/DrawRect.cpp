// The editor's figures defined by a rectangle (rectangles, rounded rectangles, ellipses, segments,
// arcs, the background picture, the node's outline) and its parallelograms.
#include <algorithm>
#include <cmath>

#include "jentrup/LineInfo.h"
#include "jentrup/Options.h"
#include "ravlet/Ravlet.h"
#include "ui/CDC.h"

// Draws, picks, resizes and stores the figures that one rectangle defines, with m_nShape choosing
// the behaviour, and parallelograms kept as nine points. Coordinates are hundredths of a scheme
// unit, and the picking tests divide the box by 100. The sides of m_rcPos may be reversed, which
// gives a segment its direction, so code that needs an ordered box normalizes a copy. m_ptRound
// has two jobs: the rounding of a rounded rectangle, or one end of an arc whose other end is
// m_ptArcEnd. A rectangle with m_bScaleFrame set passes the drag of its handles on to the
// document's other figures. Drawing goes through FigureTools, which must outlive the GDI calls.
IMPLEMENT_SERIAL(CDrawRect, CDrawObj, 0)
IMPLEMENT_SERIAL(CDrawParallelogram, CDrawObj, 0)

namespace {

// Pen, brush and the hatch's background of one drawing, put back at the end.
class FigureTools {
 public:
  // Selects the tools for as long as the object lives. Width 0 is raised to 1 in a copy, so the
  // caller's pen stays as it was. If the pen or the brush cannot be created, nothing is selected,
  // ok gives false and the destructor has nothing to put back.
  FigureTools(CDC* dc, const LOGPEN& pen, const LOGBRUSH& brush, BOOL fill, BOOL outline, COLORREF hatchBack)
      : m_dc(dc) {
    LOGPEN p = pen;
    if (p.lopnWidth.x == 0) p.lopnWidth.x = 1;
    m_ok =
        m_brush.CreateBrushIndirect(&brush) && m_pen.CreatePen(int(p.lopnStyle), p.lopnWidth.x, p.lopnColor);
    if (!m_ok) return;
    m_oldBrush = fill ? dc->SelectObject(&m_brush) : dc->SelectStockObject(NULL_BRUSH);
    m_oldPen = outline ? dc->SelectObject(&m_pen) : dc->SelectStockObject(NULL_PEN);
    if (brush.lbStyle == BS_HATCHED && hatchBack != 0xFFFFFFFF) {
      m_hatched = true;
      m_oldBk = dc->SetBkColor(hatchBack);
      m_oldMode = dc->SetBkMode(OPAQUE);
    }
  }
  // This body runs before m_pen and m_brush are destroyed, so both are out of the DC when GDI
  // deletes them.
  ~FigureTools() {
    if (!m_ok) return;
    if (m_hatched) {
      m_dc->SetBkColor(m_oldBk);
      m_dc->SetBkMode(m_oldMode);
    }
    m_dc->SelectObject(m_oldBrush);
    m_dc->SelectObject(m_oldPen);
  }
  bool ok() const { return m_ok; }

 private:
  CDC* m_dc;
  CBrush m_brush;
  CPen m_pen;
  CGdiObject* m_oldBrush = nullptr;
  CGdiObject* m_oldPen = nullptr;
  bool m_ok = false, m_hatched = false;
  COLORREF m_oldBk = 0;
  int m_oldMode = 0;
};

// Integer division cuts towards zero, so a middle can be half a hundredth off: 1 and 2 give 1.
CPoint Middle(CPoint a, CPoint b) {
  return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

}  // namespace

// ---- CDrawRect

CDrawRect::CDrawRect() = default;

CDrawRect::CDrawRect(const CRect& position) : CDrawObj(position) {}

// The table is in the order of m_nShape: a rectangle (0) is kind 32, a segment (3) is 31, an arc
// (4) is 35. A shape outside the table gives -1.
int CDrawRect::GetKind() const {
  static const int kinds[] = {32, 33, 34, 31, 35, 36, 37};
  return m_nShape >= 0 && m_nShape <= 6 ? kinds[m_nShape] : -1;
}

// A segment has its two ends. To the eight handles of the box a rounded rectangle adds 9 for its
// rounding, and an arc adds 9 and 10 for its ends.
int CDrawRect::GetHandleCount() const {
  switch (m_nShape) {
    case 3:
      return 2;
    case 1:
      return 9;
    case 4:
      return 10;
    default:
      return 8;
  }
}

CDrawObj* CDrawRect::Clone(CTroskDoc*) const {
  auto* c = new CDrawRect(m_rcPos);
  *c = *this;
  // This and the resets below follow the assignment, which would otherwise overwrite them with the
  // source's values.
  c->m_pDoc = nullptr;
  // The picture, its path, the scaling mark and the outline's form are the new object's own.
  c->m_picture.reset();
  c->m_strPicture.Empty();
  c->m_bScaleFrame = 0;
  c->m_nScrType = 0;
  return c;
}

void CDrawRect::AssignFrom(const CDrawObj& other) {
  AssignSameKind(*this, other);
}

bool CDrawRect::SameAs(const CDrawObj& other) const {
  const auto* r = dynamic_cast<const CDrawRect*>(&other);
  return r && CDrawObj::SameAs(other) && m_nShape == r->m_nShape && m_ptRound == r->m_ptRound &&
         m_ptArcEnd == r->m_ptArcEnd && m_nRole == r->m_nRole && m_bFill == r->m_bFill;
}

CPoint CDrawRect::GetBasePoint() const {
  return {int((m_rcPos.left + m_rcPos.right) * 0.5 / 100), int((m_rcPos.top + m_rcPos.bottom) * 0.5 / 100)};
}

// The buffers need room for four points. The count goes with the shape: 2 for the corners alone, 3
// for a rounded rectangle, 4 for an arc. The corners are given as stored, not normalized, so a
// segment keeps its direction.
int CDrawRect::GetPoints(double* xs, double* ys) const {
  xs[0] = m_rcPos.left / 100.0, ys[0] = m_rcPos.top / 100.0;
  xs[1] = m_rcPos.right / 100.0, ys[1] = m_rcPos.bottom / 100.0;
  if (m_nShape == 1) {
    xs[2] = m_ptRound.x, ys[2] = m_ptRound.y;
    return 3;
  }
  if (m_nShape == 4) {
    xs[2] = m_ptRound.x / 100.0, ys[2] = m_ptRound.y / 100.0;
    xs[3] = m_ptArcEnd.x / 100.0, ys[3] = m_ptArcEnd.y / 100.0;
    return 4;
  }
  return 2;
}

CPoint CDrawRect::GetHandle(int n) const {
  CRect r = m_rcPos;
  r.NormalizeRect();
  // A segment's second end is the corner that the base class numbers 5.
  if (m_nShape == 3 && n == 2) return CDrawObj::GetHandle(5);
  // The handle sits half the rounding in from the corner. With the right side at 10000 and
  // m_ptRound.x at 2000 it is at 9000, and MoveHandleTo turns 9000 back into 2000.
  if (m_nShape == 1 && n == 9) return {r.right - m_ptRound.x / 2, r.bottom - m_ptRound.y / 2};
  if (m_nShape == 4 && n == 9) return m_ptRound;
  if (m_nShape == 4 && n == 10) return m_ptArcEnd;
  return CDrawObj::GetHandle(n);
}

HCURSOR CDrawRect::GetHandleCursor(int n) const {
  if ((m_nShape == 1 && n == 9) || (m_nShape == 4 && (n == 9 || n == 10)))
    return RavletCursor(RavletCursorKind::SizeAll);
  if (m_nShape == 3 && n == 2) n = 5;
  // The y axis runs upwards, so with top less than bottom handle 1 (left, top) appears at the
  // lower left of the screen, and handles 1 and 5 lie on the NESW diagonal.
  if (m_nShape == 5) {
    switch (n) {
      case 1:
      case 5:
        return RavletCursor(RavletCursorKind::SizeNESW);
      case 3:
      case 7:
        return RavletCursor(RavletCursorKind::SizeNWSE);
      default:
        break;  // the sides and the arrow as every figure's
    }
  }
  return CDrawObj::GetHandleCursor(n);
}

// Kinds 31 to 35 take part, so pictures and node outlines are left out, and so is another stretch
// frame.
bool CDrawRect::IsStretchedByFrame(const CDrawObj* obj) {
  const int kind = obj->GetKind();
  const auto* rect = dynamic_cast<const CDrawRect*>(obj);
  return kind >= 31 && kind <= 35 && !(rect && rect->m_bScaleFrame);
}

void CDrawRect::StretchDrawing(int n, CPoint pt) {
  // The frame's side that handle n drags gives the factors; every figure grows by the same share of
  // its own size on the same side.
  const CRect f = m_rcPos;
  // Offsets are the old side minus the pointer, so a pull outwards on the right is negative. A
  // frame from 0 to 10000 with handle 4 pulled to 12000 gives dx = -2000 and sx = -0.2. A figure
  // 3000 wide with its right side at 5000 then gets that side at 5000 + 600 = 5600.
  LONG dx = f.left - pt.x, dy = 0;
  switch (n) {
    case 1: dx = f.left - pt.x, dy = f.top - pt.y; break;
    case 2: dx = 0, dy = f.top - pt.y; break;
    case 3: dx = f.right - pt.x, dy = f.top - pt.y; break;
    case 4: dx = f.right - pt.x, dy = 0; break;
    case 5: dx = f.right - pt.x, dy = f.bottom - pt.y; break;
    case 6: dx = 0, dy = f.bottom - pt.y; break;
    case 7: dx = f.left - pt.x, dy = f.bottom - pt.y; break;
    default: break;
  }
  // A side shorter than 500 counts as 500 with its sign kept, so a flat frame neither divides by
  // zero nor gives huge factors.
  const auto side = [](double v) { return v >= 0 && v < 500 ? 500.0 : v < 0 && v > -500 ? -500.0 : v; };
  const double sx = dx / side(double(f.right) - f.left), sy = dy / side(double(f.bottom) - f.top);
  const bool frameFlippedX = f.left > f.right, frameFlippedY = f.top > f.bottom;
  std::vector<CDrawObj*> objects{this};
  if (m_pDoc) objects = m_pDoc->m_objects;
  for (CDrawObj* o : objects) {
    if (o == this) {
      // The base method is named outright, because the frame's own MoveHandleTo would come back
      // here without end. The factors were taken from the old box, so moving the frame in the
      // middle of the loop does not change them.
      CDrawObj::MoveHandleTo(n, pt);
      continue;
    }
    if (!IsStretchedByFrame(o)) continue;
    // The figure is turned as the frame is, so that handle n names the same side of both; it is
    // turned back afterwards, so that a segment keeps its direction.
    CRect& r = o->m_rcPos;
    const bool swapX = frameFlippedX && !(r.left > r.right), swapY = frameFlippedY && !(r.top > r.bottom);
    if (swapX) std::swap(r.left, r.right);
    if (swapY) std::swap(r.top, r.bottom);
    const double w = double(r.right) - r.left, h = double(r.bottom) - r.top;
    // The base numbering is used on purpose: a segment's own GetHandle would turn 2 into corner 5.
    const CPoint from = o->CDrawObj::GetHandle(n);
    const CPoint to(LONG(from.x - w * sx), LONG(from.y - h * sy));
    // A segment's box takes the point on the sides handle n moves; the other figures move their handle.
    if (o->GetKind() == 31)
      o->CDrawObj::MoveHandleTo(n, to);
    else
      o->MoveHandleTo(n, to);
    if (swapX) std::swap(r.left, r.right);
    if (swapY) std::swap(r.top, r.bottom);
  }
  if (m_pDoc) m_pDoc->SetModifiedFlag();
}

// The order of the tests matters. A stretch frame hands the drag to the whole drawing before its
// shape is looked at, and a segment's handle 2 becomes 5 before the base class sees it. The
// normalized copy serves only for the limits, so m_rcPos keeps its direction.
void CDrawRect::MoveHandleTo(int n, CPoint pt) {
  if (m_bScaleFrame) {
    StretchDrawing(n, pt);
    return;
  }
  if (m_nShape == 3 && n == 2) n = 5;
  if (m_nShape == 5) {
    ResizePictureKeepingProportions(n, pt);
    return;
  }
  CRect r = m_rcPos;
  r.NormalizeRect();
  if (m_nShape == 4 && (n == 9 || n == 10)) {
    // An arc's end stays at least 1 inside the box. The inner max keeps the upper limit from
    // falling below the lower one in a very narrow box, which std::clamp does not allow.
    pt.x = std::clamp<LONG>(pt.x, r.left + 1, std::max<LONG>(r.left + 1, r.right - 1));
    pt.y = std::clamp<LONG>(pt.y, r.top + 1, std::max<LONG>(r.top + 1, r.bottom - 1));
    (n == 9 ? m_ptRound : m_ptArcEnd) = pt;
  } else if (m_nShape == 1 && n == 9) {
    // The rounding handle moves between the centre and the corner. In a box from 0 to 10000 a
    // pointer at 9000 gives a rounding of 2000, and one at the centre or beyond it gives 10000,
    // the full side.
    const LONG mx = (r.left + r.right) / 2, my = (r.top + r.bottom) / 2;
    pt.x = std::clamp<LONG>(pt.x, mx, std::max<LONG>(mx, r.right - 1));
    pt.y = std::clamp<LONG>(pt.y, my, std::max<LONG>(my, r.bottom - 1));
    m_ptRound = CPoint((r.right - pt.x) * 2, (r.bottom - pt.y) * 2);
  } else {
    CDrawObj::MoveHandleTo(n, pt);
  }
  if (m_pDoc) m_pDoc->SetModifiedFlag();
}

void CDrawRect::ResizePictureKeepingProportions(int n, CPoint pt) {
  // The picture grows or shrinks about its centre: the dragged side goes to the pointer, the
  // opposite side moves as far the other way, and the other extent follows the picture's width to
  // height ratio. The sides keep their order (the scheme's y axis runs upwards).
  const CSize pixels = m_picture && m_picture->IsLoaded() ? m_picture->GetPixelSize() : CSize(0, 0);
  CRect& r = m_rcPos;
  // Without a loaded picture there is no ratio to keep, and the box is resized freely.
  if (pixels.cx <= 0 || pixels.cy <= 0) {
    CDrawObj::MoveHandleTo(n, pt);
  } else {
    const double ratio = double(pixels.cx) / pixels.cy;
    const LONG cx = r.left + (r.right - r.left) / 2, cy = r.top + (r.bottom - r.top) / 2;
    const int signX = r.right >= r.left ? 1 : -1, signY = r.bottom >= r.top ? 1 : -1;
    // Handles 2 and 6 lead by the height, the others, corners included, by the width. A picture of
    // 400 by 200 pixels has the ratio 2: handle 4 at 3000 from the centre gives half sizes of 3000
    // across and 1500 up, and handle 2 at 1000 gives 2000 across and 1000 up.
    if (n == 2 || n == 6) {
      const LONG half = std::max<LONG>(100, std::abs(pt.y - cy));  // at least a unit
      const LONG halfW = LONG(half * ratio);
      r.top = cy - signY * half, r.bottom = cy + signY * half;
      r.left = cx - signX * halfW, r.right = cx + signX * halfW;
    } else {
      const LONG half = std::max<LONG>(100, std::abs(pt.x - cx));
      const LONG halfH = LONG(half / ratio);
      r.left = cx - signX * half, r.right = cx + signX * half;
      r.top = cy - signY * halfH, r.bottom = cy + signY * halfH;
    }
  }
  if (m_pDoc) m_pDoc->SetModifiedFlag();
}

void CDrawRect::ApplyFixedSettings() {
  // The figures only: a background picture, a chamber border and the stretch frame keep their own.
  const int kind = GetKind();
  CRavletApp* app = GetRavletApp();
  if (!app || kind < 31 || kind > 35 || m_bScaleFrame) return;
  // Segments and arcs take the fixed line type, the closed figures the fixed rectangle type; 0
  // leaves the figure's own code.
  const BYTE fixed = kind == 31 || kind == 35 ? app->m_nTypLine : app->m_nTypRect;
  if (fixed != 0) m_nCodObj = fixed;
}

void CDrawRect::MoveBy(CPoint d) {
  if (d.x == 0 && d.y == 0) return;
  CDrawObj::MoveBy(d);
  // An arc's ends are positions and move with the box, while the rounding of a rounded rectangle
  // is a size and stays.
  if (m_nShape == 4) {
    m_ptRound.Offset(d.x, d.y);
    m_ptArcEnd.Offset(d.x, d.y);
  }
  if (m_pDoc) m_pDoc->SetModifiedFlag();
}

bool CDrawRect::HitsPoint(CPoint world, int slack) const {
  if (m_nShape != 3) return CDrawObj::HitsPoint(world, slack);
  // A segment is picked by the band along its line, not by its box.
  return Intersects(PickRect(world, slack));
}

bool CDrawRect::Intersects(const CRect& world) const {
  CRect rc(world.left / 100, world.top / 100, world.right / 100, world.bottom / 100);
  rc.NormalizeRect();
  CRect box(m_rcPos.left / 100, m_rcPos.top / 100, m_rcPos.right / 100, m_rcPos.bottom / 100);
  box.NormalizeRect();
  // Touching edges count as meeting, so a probe of no area, as in a point pick, still works.
  const auto meets = [&](const CRect& b) {
    return std::max(rc.left, b.left) <= std::min(rc.right, b.right) &&
           std::max(rc.top, b.top) <= std::min(rc.bottom, b.bottom);
  };
  // A flat box is widened by 3 on both sides: a horizontal line of height 0 becomes 6 high and can
  // pass this first test.
  CRect wide = box;
  if (wide.Height() < 4) wide.InflateRect(0, 3);
  if (wide.Width() < 4) wide.InflateRect(3, 0);
  if (!meets(wide)) return false;
  switch (m_nShape) {
    case 1:
    case 2:
    case 4: {
      CRgn region;
      // GDI regions leave out their right and bottom edges, hence the + 1 on the box here and on
      // the probe below, where a point becomes a 1 by 1 rectangle. An arc is tested as its whole
      // ellipse.
      const bool made = m_nShape == 1
                            ? region.CreateRoundRectRgn(box.left, box.top, box.right + 1, box.bottom + 1,
                                                        m_ptRound.x, m_ptRound.y)
                            : region.CreateEllipticRgn(box.left, box.top, box.right + 1, box.bottom + 1);
      if (!made) return false;
      CRect probe = rc;
      probe.right += 1, probe.bottom += 1;
      return region.RectInRegion(probe) != FALSE;
    }
    case 3: {
      const int a = (m_pen.lopnWidth.x + 5) / 2, b = (m_pen.lopnWidth.y + 5) / 2;
      const int x1 = m_rcPos.left / 100, y1 = m_rcPos.top / 100, x2 = m_rcPos.right / 100,
                y2 = m_rcPos.bottom / 100;
      // The signs push the corners across the line whichever way it was drawn. From (0,0) to
      // (10,10) with a = b = 3, sa is 3 and sb is -3, which gives (-3,3), (3,-3), (13,7), (7,13).
      const int sa = x1 < x2 ? a : -a, sb = y1 >= y2 ? b : -b;
      const double xs[5] = {double(x1 - sa), double(x1 + sa), double(x2 + sa), double(x2 - sa),
                            double(x1 - sa)};
      const double ys[5] = {double(y1 - sb), double(y1 + sb), double(y2 + sb), double(y2 - sb),
                            double(y1 - sb)};
      CRgn band;
      POINT corners[4];
      for (int k = 0; k < 4; ++k) corners[k] = {int(xs[k]), int(ys[k])};
      CRect probe = rc;
      probe.right += 1, probe.bottom += 1;
      if (band.CreatePolygonRgn(corners, 4, ALTERNATE) && band.RectInRegion(probe)) return true;
      return PointInPolygon(rc.left, rc.top, 4, xs, ys) == 0;
    }
    default:
      // The other shapes are hit anywhere in their box, its inside included.
      return true;
  }
}

void CDrawRect::Scale(double f) {
  // Scaling is about the scheme's origin, so positions and sizes take the same factor. The casts
  // cut fractions towards zero.
  m_rcPos =
      CRect(int(m_rcPos.left * f), int(m_rcPos.top * f), int(m_rcPos.right * f), int(m_rcPos.bottom * f));
  m_ptRound = CPoint(int(m_ptRound.x * f), int(m_ptRound.y * f));
  m_ptArcEnd = CPoint(int(m_ptArcEnd.x * f), int(m_ptArcEnd.y * f));
}

void CDrawRect::ApplyLineType() {
  ApplyDrawLineType(BYTE(m_nCodObj), m_pen, m_brush, m_nLineStyle, m_clrHatchBk, m_bFill);
}

bool CDrawRect::ReloadPicture() {
  // The file is loaded into a new object first, so a failed load leaves the old picture in place.
  auto picture = std::make_shared<CPicture>();
  if (m_strPicture.IsEmpty() || !picture->Load(m_strPicture)) return false;
  m_picture = picture;
  return true;
}

void CDrawRect::Draw(CDC* dc, CTrosk* view) {
  if (!view) return;
  // Raised in the member as well, since the line painter below takes the width from m_pen and not
  // from the tools.
  if (m_pen.lopnWidth.x == 0) m_pen.lopnWidth.x = 1;
  FigureTools tools(dc, m_pen, m_brush, m_bFill, m_bOutline, m_clrHatchBk);
  if (!tools.ok()) return;
  const CRect r(int(view->WorldXToView(m_rcPos.left)), int(view->WorldYToView(m_rcPos.top)),
                int(view->WorldXToView(m_rcPos.right)), int(view->WorldYToView(m_rcPos.bottom)));
  int shape = m_nShape;
  // An ellipse that comes out flat at the current scale is drawn as a line; m_nShape itself does
  // not change.
  if (shape == 2 && (r.Width() == 0 || r.Height() == 0)) shape = 3;
  switch (shape) {
    case 0:
      dc->Rectangle(r);
      if (m_nRole == 26) {
        dc->MoveTo(r.left, r.top);
        dc->LineTo(r.right, r.bottom);
        dc->MoveTo(r.left, r.bottom);
        dc->LineTo(r.right, r.top);
      }
      break;
    case 1:
      dc->RoundRect(r, m_ptRound);
      break;
    case 2:
      dc->Ellipse(r);
      break;
    case 3: {
      const int oldMode = dc->SetBkMode(TRANSPARENT);
      dc->MoveTo(r.left, r.top);
      if (CLineInfo* lines = GetLineInfo())
        lines->LineTo(dc, r.right, r.bottom, m_nLineStyle, m_pen.lopnWidth.x, m_pen.lopnColor);
      else
        dc->LineTo(r.right, r.bottom);
      dc->SetBkMode(oldMode);
      break;
    }
    case 4:
      dc->Arc(r, CPoint(int(view->WorldXToView(m_ptRound.x)), int(view->WorldYToView(m_ptRound.y))),
              CPoint(int(view->WorldXToView(m_ptArcEnd.x)), int(view->WorldYToView(m_ptArcEnd.y))));
      break;
    case 5:
      // The document's m_bShowSubstrate can hide the picture; a picture without a document is
      // drawn regardless of it.
      if (m_picture && m_picture->IsLoaded() && (!m_pDoc || m_pDoc->m_bShowSubstrate)) {
        CRect p = r;
        p.NormalizeRect();
        m_picture->Render(dc, p.left, p.top, p.Width(), p.Height());
      }
      break;
    case 6:
      // Clone and loading set m_nScrType to 0, so a copied or loaded outline draws nothing until
      // its form is set again.
      if (m_nScrType == 1)
        dc->Rectangle(r);
      else if (m_nScrType == 3 || m_nScrType == 6)
        dc->Ellipse(r);
      break;
    default:
      break;
  }
}

void CDrawRect::Serialize(CArchive& ar) {
  COLORREF aux = 0;
  int aux2 = 0;
  SerializeCommon(ar, m_bFill, m_bOutline, aux, aux2, &m_clrHatchBk, &m_nLineStyle);
  if (ar.IsStoring()) {
    ar << static_cast<unsigned short>(m_nShape) << int32_t(m_ptRound.x) << int32_t(m_ptRound.y)
       << int32_t(m_ptArcEnd.x) << int32_t(m_ptArcEnd.y);
    return;
  }
  unsigned short shape = 0;
  int32_t rx = 0, ry = 0, ex = 0, ey = 0;
  ar >> shape >> rx >> ry >> ex >> ey;
  // A shape above 6 is kept as read: GetKind then gives -1 and Draw paints nothing.
  m_nShape = shape;
  m_ptRound = CPoint(rx, ry);
  m_ptArcEnd = CPoint(ex, ey);
  m_nScrType = 0;
}

// ---- CDrawParallelogram

CDrawParallelogram::CDrawParallelogram() = default;

CDrawParallelogram::CDrawParallelogram(const CRect& position) : CDrawObj(position) {}

CDrawObj* CDrawParallelogram::Clone(CTroskDoc*) const {
  auto* c = new CDrawParallelogram(m_rcPos);
  *c = *this;
  c->m_pDoc = nullptr;
  return c;
}

void CDrawParallelogram::AssignFrom(const CDrawObj& other) {
  AssignSameKind(*this, other);
}

bool CDrawParallelogram::SameAs(const CDrawObj& other) const {
  const auto* p = dynamic_cast<const CDrawParallelogram*>(&other);
  return p && CDrawObj::SameAs(other) && m_points == p->m_points && m_nAngle == p->m_nAngle &&
         m_bFill == p->m_bFill;
}

// The angle in whole degrees between the side and the direction of growing y, negative when the
// side runs towards smaller y. A side with dx 3, dy 4 gives acos(0.8) = 36.87, cut to 36; dx 3, dy
// -4 gives -143. The sign of dx makes no difference, and a side with equal y gives 0.
int CDrawParallelogram::SideAngle(int x1, int y1, int x3, int y3) {
  const double d = std::hypot(double(x3) - x1, double(y3) - y1);
  if (y3 == y1 || d == 0) return 0;
  double a = std::acos((y3 - y1) / d) * 180.0 / M_PI;
  if (y1 - y3 > 0) a = -a;
  return int(a);
}

// Index 0 is the centre, the odd indices are the corners and 2, 4, 6, 8 the middles of the sides.
// The fourth corner mirrors c3 through the centre: (0,0), (0,400), (600,400) give the centre
// (300,200) and c7 = (600,0).
void CDrawParallelogram::SetCorners(CPoint c1, CPoint c3, CPoint c5) {
  const CPoint centre = Middle(c1, c5);
  const CPoint c7(2 * centre.x - c3.x, 2 * centre.y - c3.y);
  m_points = {centre, c1, Middle(c1, c3), c3, Middle(c3, c5), c5, Middle(c5, c7), c7, Middle(c7, c1)};
  m_nAngle = SideAngle(c1.x, c1.y, c3.x, c3.y);
  RecalcBounds();
}

bool CDrawParallelogram::RecalcBounds() {
  return BoundsOfPoints(m_rcPos, m_points, 1, m_points.size());
}

CPoint CDrawParallelogram::GetBasePoint() const {
  if (m_points.empty()) return {0, 0};
  return {int(m_points[0].x / 100), int(m_points[0].y / 100)};
}

int CDrawParallelogram::GetPoints(double* xs, double* ys) const {
  if (m_points.size() < 9) return 0;
  // Gives corners 1, 3 and 5, the three from which SetCorners can rebuild the figure.
  for (int k = 0; k < 3; ++k) {
    const CPoint p = m_points[size_t(1 + 2 * k)];
    xs[k] = p.x / 100.0, ys[k] = p.y / 100.0;
  }
  return 3;
}

CPoint CDrawParallelogram::GetHandle(int n) const {
  if (m_points.size() < 9 || n < 1 || n > 8) return CDrawObj::GetHandle(n);
  return m_points[size_t(n)];
}

HCURSOR CDrawParallelogram::GetHandleCursor(int n) const {
  if (n < 1 || n > 8) return RavletCursor(RavletCursorKind::Arrow);
  // The odd handles are corners, which turn the figure; the even ones shift a side.
  return RavletCursor(n % 2 == 1 ? RavletCursorKind::Rotate : RavletCursorKind::SizeAll);
}

void CDrawParallelogram::MoveHandleTo(int n, CPoint pt) {
  if (m_points.size() < 9) return;
  auto& p = m_points;
  if (n == 2 || n == 4 || n == 6 || n == 8) {
    const CPoint d(pt.x - p[size_t(n)].x, pt.y - p[size_t(n)].y);
    const int a = n - 1, b = n == 8 ? 1 : n + 1;  // the side's two corners
    p[size_t(n)] = pt;
    p[size_t(a)].Offset(d.x, d.y);
    p[size_t(b)].Offset(d.x, d.y);
    // The moved corners put the middles of the two neighbouring sides out of place. Dragging 2
    // moves corners 1 and 3, so middles 4 and 8 are worked out again, while the opposite side from
    // 5 to 7 stays.
    if (n == 2 || n == 6) {
      p[4] = Middle(p[5], p[3]);
      p[8] = Middle(p[7], p[1]);
    } else {
      p[2] = Middle(p[3], p[1]);
      p[6] = Middle(p[7], p[5]);
    }
    p[0] = Middle(p[1], p[5]);
  } else {
    // A corner turns the figure about its centre by the angle the mouse turned it, keeping its size.
    if (n < 1 || n > 8) n = 1;
    const CPoint c = p[0], corner = p[size_t(n)];
    // The old direction minus the new one, both seen from the centre.
    const double a = std::atan2(double(corner.y) - c.y, double(corner.x) - c.x) -
                     std::atan2(double(pt.y) - c.y, double(pt.x) - c.x);
    // A pointer exactly on the centre gives no direction, so the figure is not turned.
    if (pt != c)
      for (size_t i = 1; i < 9; ++i) p[i] = RotateScalePoint(p[i].x, p[i].y, c.x, c.y, a, 1, 1, true, false);
  }
  m_nAngle = SideAngle(p[1].x, p[1].y, p[3].x, p[3].y);
  RecalcBounds();
  if (m_pDoc) m_pDoc->SetModifiedFlag();
}

void CDrawParallelogram::ApplyFixedSettings() {
  CRavletApp* app = GetRavletApp();
  if (app && app->m_nTypRect != 0) m_nCodObj = app->m_nTypRect;
}

void CDrawParallelogram::MoveBy(CPoint d) {
  if (d.x == 0 && d.y == 0) return;
  CDrawObj::MoveBy(d);
  for (CPoint& p : m_points) p.Offset(d.x, d.y);
}

void CDrawParallelogram::Scale(double f) {
  if (m_points.size() < 9) return;
  const auto scaled = [f](CPoint p) { return CPoint(int(p.x * f), int(p.y * f)); };
  // Taken before SetCorners, which rebuilds the whole of m_points from the other three corners.
  const CPoint c7(2 * m_points[0].x - m_points[3].x, 2 * m_points[0].y - m_points[3].y);
  SetCorners(scaled(m_points[1]), scaled(m_points[3]), scaled(m_points[5]));
  m_points[7] = scaled(c7);
}

void CDrawParallelogram::ApplyLineType() {
  ApplyDrawLineType(BYTE(m_nCodObj), m_pen, m_brush, m_nLineStyle, m_clrHatchBk, m_bFill);
}

void CDrawParallelogram::Draw(CDC* dc, CTrosk* view) {
  if (!view || m_points.size() < 9) return;
  // CreatePen makes a dotted or dash-dot pen solid when it is wider than 1, so the width is cut
  // before the tools are made.
  if (m_pen.lopnStyle > 1) m_pen.lopnWidth.x = 1;
  FigureTools tools(dc, m_pen, m_brush, m_bFill, m_bOutline, m_clrHatchBk);
  if (!tools.ok()) return;
  std::vector<POINT> pts;
  // The centre at index 0 is left out. The middles lie on the sides, so the eight points trace the
  // outline of the four corners.
  for (size_t i = 1; i < m_points.size(); ++i)
    pts.push_back({int(view->WorldXToView(m_points[i].x)), int(view->WorldYToView(m_points[i].y))});
  dc->Polygon(pts.data(), int(pts.size()));
}

void CDrawParallelogram::Serialize(CArchive& ar) {
  COLORREF aux = 0;
  int aux2 = 0;
  SerializeCommon(ar, m_bFill, m_bOutline, aux, aux2, &m_clrHatchBk, &m_nLineStyle);
  if (ar.IsStoring()) {
    ar << int32_t(m_points.size());
    for (const CPoint& p : m_points) ar << int32_t(p.x) << int32_t(p.y);
    ar << int32_t(m_nAngle);
    return;
  }
  int32_t n = 0;
  ar >> n;
  // Limits what a damaged archive can allocate. A count below 9 is accepted, which is why the
  // methods that index the corners test the size first.
  if (n < 0 || n > 1000) AfxThrowArchiveException(CArchiveException::badIndex);
  m_points.assign(size_t(n), CPoint(0, 0));
  for (CPoint& p : m_points) {
    int32_t x = 0, y = 0;
    ar >> x >> y;
    p = CPoint(x, y);
  }
  int32_t angle = 0;
  ar >> angle;
  m_nAngle = angle;
}
