// The styled line painter.
#include "jentrup/LineInfo.h"

#include <cmath>
#include <cstdlib>

#include "jentrup/TypeCaches.h"
#include "ui/CDC.h"

CLineInfo::CLineInfo()
    : m_pTPSpLineInfo(nullptr),
      m_nStep(0),
      m_pPattern(nullptr),
      m_pDC(nullptr),
      m_nWidth(0),
      m_color(0),
      m_dAngle(0),
      m_nSlope(-1),
      m_nYDir(1),
      m_nQuadrant(0) {
  static const BYTE builtIn[4][6] = {
      {14, 21, 34, 40, 40, 40}, {5, 9, 9, 9, 9, 9}, {4, 13, 16, 24, 29, 40}, {4, 10, 12, 17, 19, 24}};
  // The six values of a row go to b[1] to b[6], the positions that Line and Dot count from; row 0
  // belongs to style 1.
  for (int s = 1; s <= 4; ++s)
    for (int i = 0; i < 6; ++i) m_patterns[s].b[i + 1] = builtIn[s - 1][i];
  // Slot 5 holds the special line being drawn; it starts empty.
}

CLineInfo::~CLineInfo() {}

// Draws a polyline; xs and ys must hold nSegments + 1 points. Styles below 0 or from 255 up draw
// nothing. The step counter is reset once per call and not per segment, so a pattern runs on round
// the corners.
void CLineInfo::Line(CDC* pDC, int* xs, int* ys, int style, int width, COLORREF color, int nSegments) {
  m_nStep = 0;
  if (style < 0 || style >= 255) return;
  int slot = style;
  if (style > 4) {
    Pattern& p = m_patterns[5];
    sTPSpLineSet s;
    s.TYPOBJ = (BYTE)style;
    // The table gives single lengths, while Dot needs the running end of each dash and gap. LDASH1
    // 10, LGAP12 4 and LDASH2 6 become b[1] = 10, b[2] = 14 and b[3] = 20.
    if (m_pTPSpLineInfo && m_pTPSpLineInfo->GetObjectA(&s)) {
      p.b[1] = s.LDASH1;
      p.b[2] = (BYTE)(p.b[1] + s.LGAP12);
      p.b[3] = (BYTE)(p.b[2] + s.LDASH2);
      p.b[4] = (BYTE)(p.b[3] + s.LGAP23);
      p.b[5] = (BYTE)(p.b[4] + s.LDASH3);
      p.b[6] = (BYTE)(p.b[5] + s.LGAP31);
      p.text = s.SYMBOL;
    } else {
      // An unknown special line: an empty pattern, never the one drawn before.
      p = Pattern();
    }
    slot = 5;
  }
  m_pDC = pDC;
  m_nWidth = width;
  m_color = color;
  // Styles 0 to 4 are passed on as GDI pen styles. GDI shows its dashed pens as solid when they
  // are wider than 1, so wide dashed lines go to the pattern code below.
  if (slot == 0 || (slot <= 4 && width == 1)) {
    CPen pen;
    pen.CreatePen(slot, width, color);
    CPen* old = pDC->SelectObject(&pen);
    // The plain branch of LineTo2 draws from the current position, so the start has to be set
    // here. Dot moves the pen itself.
    pDC->MoveTo(xs[0], ys[0]);
    for (int i = 0; i < nSegments; ++i) LineTo2(pDC, xs[i], ys[i], xs[i + 1], ys[i + 1], 1);
    pDC->SelectObject(old);
    return;
  }
  CPen pen;
  pen.CreatePen(PS_SOLID, width, color);
  CPen* old = pDC->SelectObject(&pen);
  m_strSymbol = m_patterns[slot].text;
  BYTE buffer[7] = {0};
  for (int i = 1; i <= 6; ++i) {
    // Pattern ends are stored in device units but compared with steps along logical coordinates,
    // so each is converted first when there is an attribute DC.
    POINT p{m_patterns[slot].b[i], 0};
    if (pDC->m_hAttribDC) pDC->DPtoLP(&p, 1);
    buffer[i] = (BYTE)(p.x & 0xFF);
  }
  // Dot reads the converted ends through this pointer into a local array. It is good only during
  // the loop below and is cleared before the array goes out of scope.
  m_pPattern = buffer;
  int oldMode = pDC->SetBkMode(TRANSPARENT);
  m_pDC = pDC;
  m_nWidth = width;
  m_color = color;
  for (int i = 0; i < nSegments; ++i) LineTo2(pDC, xs[i], ys[i], xs[i + 1], ys[i + 1], 0);
  pDC->SetBkMode(oldMode);
  pDC->SelectObject(old);
  m_pPattern = nullptr;
}

void CLineInfo::LineTo(CDC* pDC, int x, int y, int style, int width, COLORREF color) {
  CPoint at = pDC->GetCurrentPosition();
  int xs[2] = {(int)at.x, x}, ys[2] = {(int)at.y, y};
  Line(pDC, xs, ys, style, width, color, 1);
}

// Draws one segment. The plain form leaves the dashes to the selected pen; the other works out the
// direction values that Dot needs to place the symbol, then walks the segment point by point.
void CLineInfo::LineTo2(CDC* pDC, int x1, int y1, int x2, int y2, int plain) {
  if (plain) {
    pDC->LineTo(x2, y2);
    return;
  }
  // The absolute differences keep the angle between 0 and a right angle; the real direction is
  // kept in m_nSlope and m_nQuadrant.
  m_dAngle = std::atan2(std::abs(y2 - y1), std::abs(x2 - x1));
  m_nYDir = pDC->m_hAttribDC && pDC->GetViewportExt().cy > 0 ? -1 : 1;
  m_nSlope = ((x2 > x1 && y2 > y1) || (x2 < x1 && y2 < y1)) ? 1 : -1;
  if (x2 >= x1 && y2 >= y1)
    m_nQuadrant = 0;
  else if (x2 <= x1 && y2 <= y1)
    m_nQuadrant = 1;
  else if (x2 >= x1 && y2 <= y1)
    m_nQuadrant = 2;
  else
    m_nQuadrant = 3;
  CFont font;
  CFont* oldFont = nullptr;
  COLORREF oldColor = 0;
  if (!m_strSymbol.IsEmpty()) {
    // Escapement is in tenths of a degree, and 570 is close to the 573 tenths in a radian. Taking
    // off 900 sets the symbol across the line: a horizontal segment has angle 0 and slope -1,
    // which gives 900, a quarter turn.
    int esc = (int)(m_dAngle * 570.0 - 900.0) * m_nSlope;
    font.CreateFont(-17, 0, esc, esc, 400, 0, 0, 0, 204, 0, 0, 0, 0, "Times New Roman");
    oldFont = pDC->SelectObject(&font);
    oldColor = pDC->SetTextColor(m_color);
  }
  // LineDDA calls back for each point except the last, and passes this object along so that the
  // static procedure can reach Dot.
  LineDDA(x1, y1, x2, y2, &CLineInfo::LineDotProc, (LPARAM)this);
  if (oldFont) {
    pDC->SelectObject(oldFont);
    pDC->SetTextColor(oldColor);
  }
}

void CLineInfo::LineDotProc(int x, int y, LPARAM self) { reinterpret_cast<CLineInfo*>(self)->Dot(x, y); }

// Handles one point of the walk. Steps up to b[1], from above b[2] to b[3] and from above b[4] to
// b[5] are drawn, the rest are gaps. The point past b[6] only resets the counter. With an empty
// pattern step 0 draws and step 1 resets, so every second point is dotted.
void CLineInfo::Dot(int x, int y) {
  const BYTE* b = m_pPattern;
  int c = m_nStep;
  if (c > b[6]) {
    m_nStep = 0;
    return;
  }
  if (c <= b[1] || (b[2] < c && c <= b[3]) || (b[4] < c && c <= b[5])) {
    m_pDC->MoveTo(x, y);
    m_pDC->LineTo(x + 1, y + 1);
  } else if (!m_strSymbol.IsEmpty() && c == (b[1] + b[2]) / 2) {
    // The symbol appears once a period, halfway through the first gap: ends 10 and 14 put it at
    // step 12. A first gap shorter than 2 has no such step, since its middle falls on the dash.
    CSize ext = m_pDC->GetTextExtent(m_strSymbol);
    double s = std::sin(m_dAngle), k = std::cos(m_dAngle);
    int d = m_nYDir, tx, ty;
    // TextOut takes a corner of the text, so half its width and height, turned by the line's
    // angle, are taken off to centre the symbol on the point.
    if (m_nQuadrant <= 1) {
      tx = x - (int)(s * ext.cx / 2 + k * ext.cy / 2 * d);
      ty = y - (int)(k * ext.cx / 2 - s * ext.cy / 2 * d);
    } else {
      tx = x + (int)(-s * ext.cx / 2 + k * ext.cy / 2 * d);
      ty = y - (int)(-k * ext.cx / 2 - s * ext.cy / 2 * d);
    }
    m_pDC->TextOut(tx, ty, m_strSymbol);
  }
  ++m_nStep;
}
