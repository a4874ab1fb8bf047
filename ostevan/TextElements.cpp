// Text elements of symbols: a text at a point with its height in points, and a text fitted into a
// box of the symbol.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "ElementDraw.h"
#include "ui/CDC.h"

using namespace ostevan_detail;

namespace {
const char* const kPointFace = "Curier New Cyr";
const char* const kBoxFace = "Courier New Cyr";

// Converts points to device pixels, 72 points to the inch: 12 points at 96 dpi give 16. Without an
// attribute context the result is 0.
int PixelHeight(CDC* dc, int points) {
  if (!dc->m_hAttribDC) return 0;
  return MulDiv(points, dc->GetDeviceCaps(LOGPIXELSY), 72);
}
}  // namespace

// ---- text at a point

CTextIE::CTextIE() : m_byParam(0), m_nHeight(0) { AllocPoints(1); }

void CTextIE::Set(int x, int y, int height, BYTE param, CString text, DWORD color) {
  // Relies on the one point allocated by the constructor.
  m_pPoints[0] = POINT{x, y};
  m_nHeight = height;
  m_byParam = param;
  m_strText = text;
  m_crColor = color;
}

BOOL CTextIE::Test(DWORD) { return TRUE; }

void CTextIE::DrawAt(CDC* dc, int height, int escapement, CPoint at) {
  CFont font;
  // Both callers pass a negative height for a positive scale, which GDI takes as the character
  // height without internal leading. The escapement is in tenths of a degree.
  font.CreateFont(height, 0, escapement, escapement, 400, 0, 0, 0, 204, 0, 0, 0, 0, kPointFace);
  dc->SetTextColor(ResolveColor(m_crColor));
  CFont* old = dc->SelectObject(&font);
  dc->SetBkColor(ResolveColor(m_crDraw3));
  dc->SetBkMode(TRANSPARENT);
  dc->TextOut(at.x, at.y, m_strText);
  // The font must be out of the context before it is deleted. The text colour, background colour
  // and background mode stay as set here.
  dc->SelectObject(old);
  font.DeleteObject();
}

void CTextIE::Draw(CDC* dc, CPoint anchor, double scale, int angle, DWORD color1, DWORD color2, DWORD color3) {
  StoreColors(color1, color2, color3);
  // The angle changes sign on a printer, for both the position and the slant of the text.
  int a = dc->IsPrinting() ? -angle : angle;
  int p = PixelHeight(dc, m_nHeight);
  CPoint at = PlacePoint(dc, m_pPoints[0].x, m_pPoints[0].y + m_nHeight, std::fabs(scale), anchor.x, anchor.y, a);
  DrawAt(dc, (int)(-p * scale), -10 * a, at);
}

void CTextIE::Draw(CDC* dc, CPoint anchor, double scaleX, double scaleY, int angle, DWORD color1, DWORD color2,
                   DWORD color3) {
  StoreColors(color1, color2, color3);
  int p = PixelHeight(dc, m_nHeight);
  int x = m_pPoints[0].x, y = m_pPoints[0].y + m_nHeight;
  // Mirrors the point about the centre line at 100, so 130 becomes 70. The letters themselves are
  // not mirrored.
  if (scaleX < 0 && x != 100) x = 200 - x;
  if (FlipsY(dc)) y = 200 - y;
  double kx = std::fabs(scaleX), ky = std::fabs(scaleY);
  // Offsets from the symbol centre after scaling: x = 130 with kx = 2 gives 60.
  double dx = x * kx - 100 * kx, dy = y * ky - 100 * ky;
  double r = -Radians(angle);
  CPoint at((int)(std::cos(r) * dx + std::sin(r) * dy) + anchor.x, (int)(std::cos(r) * dy - std::sin(r) * dx) + anchor.y);
  // The letter height follows scaleY alone; scaleX only moves the point.
  DrawAt(dc, (int)(-p * scaleY), -10 * angle, at);
}

void CTextIE::Size(CRect* rect) {
  // Only the point and the height are measured. The text width is not included, as there is no
  // device context to measure it with. A negative height is covered by the min and max below.
  int x = m_pPoints[0].x, y = m_pPoints[0].y, y2 = y + m_nHeight;
  rect->left = std::min<LONG>(rect->left, x);
  rect->right = std::max<LONG>(rect->right, x);
  rect->top = std::min<LONG>(rect->top, std::min(y, y2));
  rect->bottom = std::max<LONG>(rect->bottom, std::max(y, y2));
}

CString CTextIE::GetText() {
  CString s;
  // Writes the fields in the order Create reads them. Escaping keeps separators inside the text
  // from splitting it, and the closing ';' is required, since the parser drops an unfinished
  // record.
  s.Format("I,%d,%d,%d,%d,%s,%s;", (int)m_pPoints[0].x, (int)m_pPoints[0].y, m_nHeight, m_byParam,
           EscapeSymbolText(m_strText).GetString(), ColorToText(m_crColor).GetString());
  return s;
}

// ---- text in a box

CTextIE1::CTextIE1() : m_strFace(kBoxFace), m_byCharSet(204), m_byStyle(1), m_nParam(1) { AllocPoints(9); }

// The unnamed number is not stored; m_nParam is set to 1, and that is what GetText writes.
void CTextIE1::Set(const RECT* box, int, CString text, DWORD color) {
  int x1 = box->left, y1 = box->top, x2 = box->right, y2 = box->bottom;
  int cx = (int)((x1 + x2) * 0.5), cy = (int)((y1 + y2) * 0.5);
  // The centre comes first, then the outline from (x1, y2) with corners at odd indexes and side
  // middles at even ones. DrawFitted, Size and GetText depend on this order.
  const POINT pts[9] = {{cx, cy}, {x1, y2}, {cx, y2}, {x2, y2}, {x2, cy}, {x2, y1}, {cx, y1}, {x1, y1}, {x1, cy}};
  std::memcpy(m_pPoints, pts, sizeof pts);
  m_crColor = color;
  m_strText = text;
  m_strFace = kBoxFace;
  m_byCharSet = 204;
  m_byStyle = 1;
  m_nParam = 1;
}

BOOL CTextIE1::Test(DWORD) { return TRUE; }

void CTextIE1::DrawFitted(CDC* dc, CPoint anchor, double kx, double ky, int angle, bool strictAbove10) {
  double r = -Radians(angle), th = Radians(angle);
  POINT q[9];
  LONG minX = 0, maxX = 0, minY = 0, maxY = 0;
  for (int i = 0; i < 9; ++i) {
    // Scales each point about the centre 100 and then turns it: at 90 degrees an offset of (10, 0)
    // becomes (0, 10).
    double dx = m_pPoints[i].x * kx - 100 * kx, dy = m_pPoints[i].y * ky - 100 * ky;
    q[i].x = (int)(std::cos(r) * dx + std::sin(r) * dy) + anchor.x;
    q[i].y = (int)(std::cos(r) * dy - std::sin(r) * dx) + anchor.y;
    if (i == 0 || q[i].x < minX) minX = q[i].x;
    if (i == 0 || q[i].x > maxX) maxX = q[i].x;
    if (i == 0 || q[i].y < minY) minY = q[i].y;
    if (i == 0 || q[i].y > maxY) maxY = q[i].y;
  }
  // Sides are measured between turned corners, so height and width do not depend on the angle.
  int H = (int)std::hypot(double(q[1].x - q[7].x), double(q[1].y - q[7].y));
  int W = (int)std::hypot(double(q[1].x - q[3].x), double(q[1].y - q[3].y));
  int chars = m_strText.GetLength();
  // The width is shared out among the characters: 100 pixels for 8 give 12 each. An empty text
  // would otherwise divide by zero.
  int c = chars ? W / chars : W;

  LOGFONT lf;
  std::memset(&lf, 0, sizeof lf);
  lf.lfHeight = -H;
  lf.lfWidth = c;
  lf.lfEscapement = lf.lfOrientation = -10 * angle;
  // Together with the italic line: style 1 is plain, 2 bold, 3 italic, and other values are bold
  // italic.
  lf.lfWeight = (m_byStyle == 1 || m_byStyle == 3) ? 400 : 700;
  lf.lfItalic = (m_byStyle == 1 || m_byStyle == 2) ? 0 : 1;
  lf.lfCharSet = m_byCharSet;
  lf.lfClipPrecision = 16;
  // The structure was zeroed and the last byte is left alone, so a long face name still ends in
  // zero.
  std::strncpy(lf.lfFaceName, m_strFace.GetString(), sizeof lf.lfFaceName - 1);
  CFont font;
  font.CreateFontIndirect(&lf);

  dc->SetTextColor(ResolveColor(m_crColor));
  CFont* old = dc->SelectObject(&font);
  dc->SetBkColor(ResolveColor(m_crDraw3));
  TEXTMETRIC tm;
  std::memset(&tm, 0, sizeof tm);
  // Has to come after the font is selected, since the metrics describe the current font.
  bool metrics = dc->m_hAttribDC && dc->GetTextMetrics(&tm);
  UINT oldAlign = dc->SetTextAlign(TA_CENTER | TA_TOP);
  int oldMode = dc->SetBkMode(TRANSPARENT);
  int h = metrics ? (int)tm.tmHeight : 0;
  if (h == 0) h = 1;
  int q3 = (metrics && tm.tmDescent != 0) ? h / (int)tm.tmDescent : 1;
  // A descent greater than the height gives 0 here, which would divide by zero in the next step.
  if (q3 == 0) q3 = 1;
  // The shift from the box centre to the top of the text: H = 20, height 20 and descent 4 give q3
  // = 5 and d = 10 + 20 / 15, about 11.3.
  double d = H / 2 + H / (3.0 * q3);
  int X = (minX + maxX) / 2 - (int)(d * std::sin(th));
  int Y = (minY + maxY) / 2;
  // The overloads differ only at a height of exactly 10, which counts as above for one scale and
  // not for two.
  bool above = strictAbove10 ? H > 10 : H >= 10;
  if (FlipsY(dc) && above)
    Y -= (int)(d * std::cos(th));
  else
    Y += (int)(d * std::cos(th));
  // A font height of 0 makes GDI choose a default size, so a box without height draws nothing.
  if (H != 0) dc->TextOut(X, Y, m_strText);
  dc->SetBkMode(oldMode);
  dc->SetTextAlign(oldAlign);
  dc->SelectObject(old);
  font.DeleteObject();
}

void CTextIE1::Draw(CDC* dc, CPoint anchor, double scale, int angle, DWORD color1, DWORD color2, DWORD color3) {
  StoreColors(color1, color2, color3);
  // The sign is dropped, so a mirrored scale neither flips nor moves the box.
  double k = std::fabs(scale);
  DrawFitted(dc, anchor, k, k, angle, false);
}

void CTextIE1::Draw(CDC* dc, CPoint anchor, double scaleX, double scaleY, int angle, DWORD color1, DWORD color2,
                    DWORD color3) {
  StoreColors(color1, color2, color3);
  DrawFitted(dc, anchor, std::fabs(scaleX), std::fabs(scaleY), angle, true);
}

void CTextIE1::Size(CRect* rect) {
  // The four corners are enough, as the centre and side middles lie between them.
  for (int i : {1, 3, 5, 7}) WidenRect(rect, m_pPoints[i].x, m_pPoints[i].y);
}

CString CTextIE1::GetText() {
  CString s;
  // Points 7 and 3 are opposite corners, giving the left, top, right, bottom order that ReadBox
  // expects.
  s.Format("T,%d,%d,%d,%d,%d,%s,%s;", (int)m_pPoints[7].x, (int)m_pPoints[7].y, (int)m_pPoints[3].x,
           (int)m_pPoints[3].y, m_nParam, EscapeSymbolText(m_strText).GetString(), ColorToText(m_crColor).GetString());
  return s;
}
