// The editor's drawing objects: the base that every kind shares and the text (free label and name
// label) in its nine-point frame.
#include <algorithm>
#include <cmath>

#include "jentrup/LabelCaches.h"
#include "jentrup/Options.h"
#include "jentrup/TypeCaches.h"
#include "ravlet/Ravlet.h"
#include "trosk/Viewer.h"
#include "ui/CDC.h"

IMPLEMENT_DYNCREATE(CDrawObj, CObject)
IMPLEMENT_DYNCREATE(CDrawText, CDrawObj)

namespace {
constexpr double kDegree = 0.017453292519944444;
}

CDrawObj::CDrawObj() {
  m_pen.lopnStyle = PS_INSIDEFRAME;
  m_pen.lopnWidth = {1, 1};
  m_pen.lopnColor = RGB(0, 0, 0);
  m_brush.lbStyle = BS_SOLID;
  m_brush.lbColor = RGB(192, 192, 192);
  m_brush.lbHatch = HS_HORIZONTAL;
}

CDrawObj::CDrawObj(const CRect& position) : CDrawObj() {
  m_rcPos = position;
}

void CDrawObj::Draw(CDC*, CTrosk*) {}

CDrawObj* CDrawObj::Clone(CTroskDoc*) const {
  auto* c = new CDrawObj(m_rcPos);
  *c = *this;
  c->m_pDoc = nullptr;
  return c;
}

void CDrawObj::MoveBy(CPoint d) {
  m_rcPos.OffsetRect(d.x, d.y);
}

bool CDrawObj::Contains(CPoint p) const {
  CRect r = m_rcPos;
  const LONG low = std::min(r.top, r.bottom), high = std::max(r.top, r.bottom);
  return p.x >= std::min(r.left, r.right) && p.x < std::max(r.left, r.right) && p.y > low && p.y <= high;
}

void CDrawObj::DrawTracker(CDC* dc, CTrosk* view) const {
  CBrush black;
  if (!black.CreateSolidBrush(RGB(0, 0, 0))) return;
  for (const CPoint& corner : {CPoint(m_rcPos.left, m_rcPos.top), CPoint(m_rcPos.right, m_rcPos.top),
                               CPoint(m_rcPos.right, m_rcPos.bottom), CPoint(m_rcPos.left, m_rcPos.bottom)}) {
    const CPoint c = view->WorldToView(corner.x, corner.y);
    dc->FillRect(CRect(c.x - 3, c.y - 3, c.x + 4, c.y + 4), &black);
  }
}

CDrawText::CDrawText() = default;

CDrawText::CDrawText(const CRect& position) : CDrawObj(position) {}

CDrawObj* CDrawText::Clone(CTroskDoc*) const {
  auto* c = new CDrawText(m_rcPos);
  *c = *this;
  c->m_pDoc = nullptr;
  return c;
}

void CDrawText::MoveBy(CPoint d) {
  CDrawObj::MoveBy(d);
  for (CPoint& p : m_points) p.Offset(d.x, d.y);
}

int CDrawText::GetFrameAngle(CPoint p1, CPoint p3, CPoint p7) {
  return trosk::CDrawObj::GetTextAngle(p1.x, p1.y, p3.x, p3.y, p7.x, p7.y);
}

void CDrawText::RecalcFrame() {
  if (m_points.size() < 9) return;
  const auto measure = [&](CPoint a, CPoint b) {
    const int dx = int((a.x - b.x) / 100), dy = int((a.y - b.y) / 100);
    return int(std::sqrt(double(dx) * dx + double(dy) * dy));
  };
  m_nWidth = measure(m_points[1], m_points[3]);
  m_nHeight = measure(m_points[1], m_points[7]);
  m_nAngle = GetFrameAngle(m_points[1], m_points[3], m_points[7]);
  CRect r(m_points[1], m_points[1]);
  for (const CPoint& p : m_points) {
    r.left = std::min(r.left, p.x);
    r.right = std::max(r.right, p.x);
    r.bottom = std::min(r.bottom, p.y);
    r.top = std::max(r.top, p.y);
  }
  m_rcPos = r;  // top holds the larger y
}

CDrawText* CDrawText::CreateFromRecord(CTroskDoc* doc, int idobj, BYTE codobj, int numfig,
                                       const CString& name, const double* xs, const double* ys,
                                       BYTE typeinnode) {
  const double ax = xs[0], ay = ys[0], bx = xs[1], by = ys[1], cx = xs[2], cy = ys[2];
  if (name.IsEmpty()) return nullptr;
  if (std::trunc(ax / 100) == std::trunc(bx / 100) && std::trunc(ay / 100) == std::trunc(by / 100))
    return nullptr;
  const int l = int(ax), t = int(ay);
  auto* text = new CDrawText(CRect(l, t, l + int(bx - ax), t + int(by - ay)));
  text->m_nTypeInNode = typeinnode;
  text->m_nCodObj = codobj;
  text->m_bStored = 1;
  text->m_nIdObj = idobj;
  text->m_nSxem = doc ? doc->m_nSxem : 0;
  text->m_nUndoOp = 1;
  text->m_strName = name;
  text->m_strOldName = name;
  text->m_nNumFig = numfig;
  text->m_nDirection = 2;
  if (by == ay || cx == bx) text->m_nDirection = 0;
  if (bx == ax || cy == by) text->m_nDirection = 1;
  const double mx = (ax + cx) * 0.5, my = (ay + cy) * 0.5;
  const double dx = 2 * mx - bx, dy = 2 * my - by;
  const double pts[9][2] = {{mx, my},
                            {ax, ay},
                            {(ax + bx) * 0.5, (ay + by) * 0.5},
                            {bx, by},
                            {(bx + cx) * 0.5, (by + cy) * 0.5},
                            {cx, cy},
                            {(dx + cx) * 0.5, (dy + cy) * 0.5},
                            {dx, dy},
                            {(dx + ax) * 0.5, (dy + ay) * 0.5}};
  for (const auto& p : pts) text->m_points.emplace_back(int(p[0]), int(p[1]));
  text->RecalcFrame();
  text->ApplyNameType();
  if (doc) doc->Add(text);
  return text;
}

void CDrawText::ApplyNameType() {
  CTPNameInfo* names = GetTPNameInfo();
  if (!names) return;
  sTPNameSet s;
  s.VIDOBJ = BYTE(GetKind());
  s.TYPNAM = m_nCodObj;
  if (!names->GetObjectA(&s)) return;
  m_pen.lopnColor = s.ICOLTEXT;
  if (s.NUMFONT == 1) {
    m_strFontFace = "COURIER new cyr";
    m_nFontStyle = 3;
    m_nCharSet = 204;
    return;
  }
  if (CTPFontInfo* fonts = GetTPFontInfo()) {
    sTPFontSet f;
    f.NUMFONT = s.NUMFONT;
    if (fonts->GetObjectA(&f)) {
      m_strFontFace = f.NAMFONT;
      m_nFontStyle = f.FONTSTYLE;
      m_nCharSet = trosk::CDrawObj::GetFontCharset(s.NUMFONT);
    }
  }
}

void CDrawText::FontSize(double z, int w, int& height, int& width) const {
  double fh = 4.5, fw = 3.33;
  if (w < 660)
    fh = 2.8, fw = 1.7;
  else if (w < 820)
    fh = 3.75, fw = 2.5;
  else if (w < 1044)
    fh = 4.5, fw = 3.33;
  else if (w < 1172)
    fh = 3.75, fw = 2.5;
  height = int(m_nHeight * z * fh);
  // An empty text counts as one character (its width would divide by zero).
  width = int(m_nWidth * z * fw / std::max(1, m_strName.GetLength()));
}

void CDrawText::Draw(CDC* dc, CTrosk* view) {
  if (!view || m_points.size() < 9) return;
  CBrush brush;
  CPen pen;
  if (!brush.CreateBrushIndirect(&m_brush) || !pen.CreatePenIndirect(&m_pen)) return;
  CGdiObject* oldBrush = dc->SelectStockObject(NULL_BRUSH);
  CGdiObject* oldPen = dc->SelectStockObject(NULL_PEN);
  m_nAngle = GetFrameAngle(m_points[1], m_points[3], m_points[7]);
  int h = 0, w = 0;
  FontSize(view->m_dScale, RavletScreenWidth(), h, w);
  const bool upright = m_nFontStyle == 1 || m_nFontStyle == 3;
  if (m_nDirection == 0) m_nAngle = 0;
  const int esc = m_nDirection == 0 ? 0 : -10 * m_nAngle;
  const COLORREF oldColour = dc->SetTextColor(m_pen.lopnColor);
  CRect clip(int(view->WorldXToView(m_rcPos.left)), int(view->WorldYToView(m_rcPos.top)),
             int(view->WorldXToView(m_rcPos.right)), int(view->WorldYToView(m_rcPos.bottom)));
  clip.NormalizeRect();
  CFont font;
  if (font.CreateFont(-h, w, esc, esc, upright ? 400 : 700, BYTE(!upright), 0, 0, m_nCharSet, 0,
                      CLIP_DEFAULT_PRECIS | CLIP_LH_ANGLES, 0, 0, m_strFontFace.Left(31).GetString())) {
    CFont* old = dc->SelectObject(&font);
    TEXTMETRIC tm{};
    dc->GetTextMetrics(&tm);
    const int r = tm.tmDescent ? int(tm.tmHeight / tm.tmDescent) : 1;
    const double d = h / (3.0 * std::max(1, r)) + h / 2;
    const int xc = int(view->WorldXToView(m_points[0].x)), yc = int(view->WorldYToView(m_points[0].y));
    const double a = m_nAngle * kDegree;
    const UINT oldAlign = dc->SetTextAlign(TA_CENTER);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    dc->ExtTextOut(xc - int(d * std::sin(a)), yc + int(d * std::cos(a)), ETO_CLIPPED, &clip, m_strName,
                   nullptr);
    dc->SetTextAlign(oldAlign);
    dc->SetBkMode(oldMode);
    dc->SelectObject(old);
  }
  dc->SetTextColor(oldColour);
  dc->SelectObject(oldBrush);
  dc->SelectObject(oldPen);
}
