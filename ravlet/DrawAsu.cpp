// The process-control window of a scheme (a filled frame with the placeholder of its value) and the
// undo records of the drawing objects.
#include <algorithm>
#include <cmath>

#include "ravlet/AsuDialog.h"
#include "ravlet/Ravlet.h"
#include "ui/CDC.h"

CDrawAsu::CDrawAsu() {
  m_strName = m_strInitText;
}

// The rectangle reaches only the base class; m_points stays as it is until a frame is built or
// AddPoint is called.
CDrawAsu::CDrawAsu(const CRect& position) : CDrawObj(position) {
  m_strName = m_strInitText;
}

// The assignment copies every member, the document pointer included, so the pointer is cleared
// afterwards and the copy belongs to no document. The caller owns the result.
CDrawObj* CDrawAsu::Clone(CTroskDoc*) const {
  auto* c = new CDrawAsu(m_rcPos);
  *c = *this;
  c->m_pDoc = nullptr;
  return c;
}

CDrawAsu* CDrawAsu::CreateFromRecord(CTroskDoc* doc, int idobj, BYTE codobj, int numfig, const CString& name,
                                     const double* xs, const double* ys) {
  const double ax = xs[0], ay = ys[0], bx = xs[1], by = ys[1], cx = xs[2], cy = ys[2];
  // Rejects a record whose first two corners fall in the same cell of 100 units on both axes. For
  // example, x 1210 and 1290 both give 12, and y 500 and 540 both give 5, so nothing is allocated
  // or added to the document.
  if (std::trunc(ax / 100) == std::trunc(bx / 100) && std::trunc(ay / 100) == std::trunc(by / 100))
    return nullptr;
  auto* w = new CDrawAsu(CRect(int(ax), int(ay), int(ax), int(ay)));
  w->m_nTypeInNode = 0;
  w->m_bStored = 1;
  w->m_nIdObj = idobj;
  if (const CParamAsuSet* p = doc ? doc->FindAsuParam(idobj) : nullptr) {
    w->m_pen.lopnColor = p->m_crText;
    w->m_clrAux = p->m_crBack;
    w->m_strFontFace = "COURIER new cyr";
    w->m_nFontStyle = 3;
    w->m_nCharSet = 204;
  }
  w->m_nDirection = 2;
  // Direction 0 has a horizontal first side, 1 a vertical one, and 2 is a freely turned frame.
  // Corners (0,0), (300,0), (300,100) give 0; (0,0), (0,300), (100,300) give 1. When both tests
  // hold, 1 wins because it is set last.
  if (by == ay || cx == bx) w->m_nDirection = 0;
  if (bx == ax || cy == by) w->m_nDirection = 1;
  w->m_pen.lopnWidth.x = w->m_pen.lopnWidth.y = 1;
  w->m_nNumFig = numfig;
  if (doc) doc->Add(w);
  w->m_bNew = FALSE;
  w->m_strName = w->m_strOldName = name;
  w->m_nCodObj = codobj;
  // The angle, size and bounds below are all derived from these nine points, so the points must be
  // set first.
  w->m_points = FrameFromCorners(xs, ys);
  w->m_nPoints = 9;
  w->m_nAngle = CDrawText::GetFrameAngle(w->m_points[1], w->m_points[3], w->m_points[7]);
  MeasureFrame(w->m_points, w->m_nWidth, w->m_nHeight);
  w->RecalcBounds();
  // The window shows the placeholder of its parameter's format until a value is read.
  w->m_strInitText = w->m_strName = doc ? doc->GetAsuValueMask(idobj) : CString("???");
  if (doc) w->m_nSxem = doc->m_nSxem;
  return w;
}

// The base call does not touch m_points, so the frame points are shifted here by the same offset.
void CDrawAsu::MoveBy(CPoint d) {
  CDrawObj::MoveBy(d);
  for (CPoint& p : m_points) p.Offset(d.x, d.y);
}

// Handles 1 to 8 are the frame points of the same index; odd indexes are the corners. Point 0 is
// not a handle, and an incomplete frame falls back to the base class.
CPoint CDrawAsu::GetHandle(int n) const {
  if (m_points.size() < 9 || n < 1 || n > 8) return CDrawObj::GetHandle(n);
  return m_points[size_t(n)];
}

HCURSOR CDrawAsu::GetHandleCursor(int n) const {
  return FrameHandleCursor(n, m_nAngle, m_nDirection);
}

// A point equal to the last one is dropped, without marking the document modified.
void CDrawAsu::AddPoint(CPoint p) {
  if (!m_points.empty() && m_points.back() == p) return;
  m_points.push_back(p);
  ++m_nPoints;
  RecalcBounds();
  if (m_pDoc) m_pDoc->SetModifiedFlag();
}

// Returns true only if the rectangle changed. World y grows upwards here, so bottom takes the
// smallest y and top the largest.
bool CDrawAsu::RecalcBounds() {
  if (m_points.empty()) return false;
  CRect r(m_points[0], m_points[0]);
  for (const CPoint& p : m_points) {
    r.left = std::min(r.left, p.x);
    r.right = std::max(r.right, p.x);
    r.bottom = std::min(r.bottom, p.y);
    r.top = std::max(r.top, p.y);
  }
  if (r == m_rcPos) return false;
  m_rcPos = r;
  return true;
}

void CDrawAsu::ApplyDirection() {
  // A freely turned frame (direction 2) has no axis to be aligned with and is left alone.
  if (m_nDirection > 1 || m_points.size() < 9) return;
  ApplyFrameDirection(m_points, m_nDirection);
  RecalcBounds();
  MeasureFrame(m_points, m_nWidth, m_nHeight);
  m_nAngle = CDrawText::GetFrameAngle(m_points[1], m_points[3], m_points[7]);
}

void CDrawAsu::MoveHandleTo(int n, CPoint world) {
  if (m_points.size() < 9) return;
  // The last argument is true only for a freely turned frame. Angle, size and bounds are derived
  // again afterwards, since the points have moved.
  MoveFrameHandle(m_points, n, world, m_nDirection == 2);
  m_nAngle = CDrawText::GetFrameAngle(m_points[1], m_points[3], m_points[7]);
  MeasureFrame(m_points, m_nWidth, m_nHeight);
  RecalcBounds();
  if (m_pDoc) m_pDoc->SetModifiedFlag();
}

// Writes three corners, points 1, 3 and 5, and returns their count, or 0 with the arrays untouched
// if the frame is incomplete.
int CDrawAsu::GetPoints(double* xs, double* ys) const {
  if (m_points.size() < 9) return 0;
  // The corners to the hundredth the frame keeps, as a text's are.
  for (int i = 0; i < 3; ++i) {
    xs[i] = m_points[size_t(1 + 2 * i)].x / 100.0;
    ys[i] = m_points[size_t(1 + 2 * i)].y / 100.0;
  }
  // Makes the sides of an aligned frame exactly horizontal or vertical, because CreateFromRecord
  // recognises the direction by exact comparison. In direction 0, a second corner at y 2.01 takes
  // the first corner's 2.00.
  if (m_nDirection == 0) {
    ys[1] = ys[0];
    xs[2] = xs[1];
  } else if (m_nDirection == 1) {
    xs[1] = xs[0];
    ys[2] = ys[1];
  }
  return 3;
}

void CDrawAsu::FontSize(double z, int w, int& height, int& width) const {
  FrameFontSize(m_nHeight, m_nWidth, m_strName.GetLength(), z, w, height, width);
}

int CDrawAsu::CharWidth() const {
  // A window read from an archive or a clipboard may carry no sample text: it counts as one
  // character rather than dividing by zero.
  return m_nWidth / std::max(1, m_strInitText.GetLength());
}

void CDrawAsu::ApplyFixedSettings() {
  ApplyFixedSettings(AsuSampleSize(true), AsuSampleSize(false),
                     m_pDoc ? m_pDoc->GetAsuValueMask(m_nIdObj) : m_strInitText);
}

// Fits the frame to the text: three characters at a charWidth of 40 make a target width of 120. A
// dimension that already matches is not stretched.
void CDrawAsu::ApplyFixedSettings(int height, int charWidth, const CString& text) {
  if (m_points.size() < 9) return;
  m_strName = text;
  const int target = text.GetLength() * charWidth;
  // Height goes first, and the frame is measured again before the width is compared, so the second
  // stretch starts from current figures.
  if (m_nHeight != height) {
    StretchFrameHeight(m_points, m_nHeight, height);
    RecalcBounds();
    MeasureFrame(m_points, m_nWidth, m_nHeight);
    m_nAngle = CDrawText::GetFrameAngle(m_points[1], m_points[3], m_points[7]);
  }
  if (m_nWidth != target) {
    StretchFrameWidth(m_points, m_nWidth, target);
    RecalcBounds();
    MeasureFrame(m_points, m_nWidth, m_nHeight);
    m_nAngle = CDrawText::GetFrameAngle(m_points[1], m_points[3], m_points[7]);
  }
}

// Besides painting, this updates m_nAngle and may replace an empty m_strName, so the object can
// change while it is drawn.
void CDrawAsu::Draw(CDC* dc, CTrosk* view) {
  if (!view || m_points.size() < 9) return;
  CBrush brush, back;
  CPen pen;
  if (!brush.CreateBrushIndirect(&m_brush) || !pen.CreatePenIndirect(&m_pen)) return;
  CGdiObject* oldBrush = m_bFill ? dc->SelectObject(&brush) : dc->SelectStockObject(NULL_BRUSH);
  CGdiObject* oldPen = m_bOutline ? dc->SelectObject(&pen) : dc->SelectStockObject(NULL_PEN);
  POINT corners[4];
  for (int i = 0; i < 4; ++i) {
    const CPoint& p = m_points[size_t(1 + 2 * i)];
    corners[i] = {int(view->WorldXToView(p.x)), int(view->WorldYToView(p.y))};
  }
  // The background brush is selected only for the polygon and then swapped out; the outline comes
  // from the pen chosen above.
  if (back.CreateSolidBrush(m_clrAux)) {
    CGdiObject* previous = dc->SelectObject(&back);
    dc->Polygon(corners, 4);
    dc->SelectObject(previous);
  }
  m_nAngle = CDrawText::GetFrameAngle(m_points[1], m_points[3], m_points[7]);
  // FontSize divides the frame among the characters of m_strName, so an empty name is replaced by
  // three spaces first.
  if (m_strName.IsEmpty()) m_strName = "   ";
  int h = 0, w = 0;
  FontSize(view->m_dScale, RavletScreenWidth(), h, w);
  const bool upright = m_nFontStyle == 1 || m_nFontStyle == 3;
  if (m_nDirection == 0) m_nAngle = 0;
  // Escapement counts tenths of a degree, so an angle of 30 gives -300; direction 0 is drawn
  // level.
  const int esc = m_nDirection == 0 ? 0 : -10 * m_nAngle;
  const COLORREF oldColour = dc->SetTextColor(m_pen.lopnColor);
  CRect clip(int(view->WorldXToView(m_rcPos.left)), int(view->WorldYToView(m_rcPos.top)),
             int(view->WorldXToView(m_rcPos.right)), int(view->WorldYToView(m_rcPos.bottom)));
  // The bounds hold the larger y as top, so the converted edges may come out in either order and
  // are sorted here.
  clip.NormalizeRect();
  DrawFrameText(dc, view, m_points, clip, m_strName, h, w, esc, upright, m_nCharSet, m_strFontFace, m_nAngle);
  dc->SetTextColor(oldColour);
  // The previous objects go back before the local brush and pen are destroyed, as GDI objects must
  // not be deleted while selected.
  dc->SelectObject(oldBrush);
  dc->SelectObject(oldPen);
}

// Takes over everything but the document pointer, which is kept because an undo copy made by Clone
// has none. An object of another type is ignored.
void CDrawAsu::AssignFrom(const CDrawObj& other) {
  if (const auto* a = dynamic_cast<const CDrawAsu*>(&other)) {
    CTroskDoc* doc = m_pDoc;
    *this = *a;
    m_pDoc = doc;
  }
}

// The cast gives null for another type, which ends the comparison before any member is read.
bool CDrawAsu::SameAs(const CDrawObj& other) const {
  const auto* a = dynamic_cast<const CDrawAsu*>(&other);
  return a && CDrawObj::SameAs(other) && m_points == a->m_points && m_nAngle == a->m_nAngle &&
         m_nDirection == a->m_nDirection && m_strFontFace == a->m_strFontFace &&
         m_nFontStyle == a->m_nFontStyle && m_nCharSet == a->m_nCharSet &&
         m_strInitText == a->m_strInitText && m_nHeight == a->m_nHeight && m_nWidth == a->m_nWidth &&
         m_clrAux == a->m_clrAux;
}

// ---- Undo records

namespace {

// The object as it is: a copy's clone leaves out what a copy makes its own (a symbol's distance,
// input end and outer connection, a pipe's equipment kind, a picture and its file), which an undo
// record and the object it makes again keep. An embedded object's clone copies its item.
CDrawObj* ExactCopy(const CDrawObj& obj) {
  CDrawObj* copy = obj.Clone(nullptr);
  if (copy) copy->AssignFrom(obj);
  return copy;
}

}  // namespace

// The record owns its copy and deletes it in the destructor, so later edits to the object do not
// reach it.
CUndoRedoInfo::CUndoRedoInfo(const CDrawObj& obj) : m_nKind(obj.GetKind()), m_pCopy(ExactCopy(obj)) {}

CUndoRedoInfo::~CUndoRedoInfo() {
  delete m_pCopy;
}

bool CUndoRedoInfo::IsSameAs(const CDrawObj& obj) const {
  return m_nKind == obj.GetKind() && m_pCopy->SameAs(obj);
}

bool CUndoRedoInfo::CanRecreate(int kind) {
  // -1: a linked or embedded object, made again with a copy of its item.
  return kind == -1 || kind == 21 || kind == 23 || kind == 24 || kind == 25 || kind == 26 || (kind >= 30 && kind <= 35);
}

// With an existing object, the saved state is written into it and the same pointer is returned.
// With null, a new object is made if the kind allows it, otherwise null is returned. The record
// hands out a fresh copy and keeps its own, so it can be restored more than once.
CDrawObj* CUndoRedoInfo::Restore(CDrawObj* obj) const {
  if (!obj) {
    if (!CanRecreate(m_nKind)) return nullptr;
    return ExactCopy(*m_pCopy);
  }
  obj->AssignFrom(*m_pCopy);
  return obj;
}
