// MapInfo interchange output of symbol elements, in the symbol's own units as stored.
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "ElementDraw.h"
#include "core/CFile.h"

using namespace ostevan_detail;

namespace {
void Line(CStdioFile* mif, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Line(CStdioFile* mif, const char* format, ...) {
  va_list args;
  va_start(args, format);
  CString s;
  s.FormatV(format, args);
  va_end(args);
  mif->WriteString(s.GetString());
}

// A point of the ellipse in the box p0-p1 at a whole-degree angle, about the ellipse's centre.
POINT EllipsePoint(const POINT& p0, const POINT& p1, int degrees) {
  double rx = std::abs(p0.x - p1.x) * 0.5, ry = std::abs(p0.y - p1.y) * 0.5;
  double cx = (p0.x + p1.x) * 0.5, cy = (p0.y + p1.y) * 0.5;
  double a = Radians(degrees);
  return POINT{(int)(cx + std::cos(a) * rx), (int)(cy + std::sin(a) * ry)};
}
}  // namespace

long CElementIE::MifColor(DWORD value) {
  if (value == SYMBOL_COLOR1) value = RGB(255, 0, 0);
  else if (value == SYMBOL_COLOR2) value = RGB(0, 255, 0);
  else if (value == SYMBOL_COLOR3) value = RGB(192, 192, 192);
  long r = value & 0xFF, g = (value >> 8) & 0xFF, b = (value >> 16) & 0xFF, top = (value >> 24) & 0xFF;
  return r * 65536 + (g + top) * 256 + b;
}

void CElementIE::WriteMifPen(CStdioFile* mif) const {
  Line(mif, "\t PEN (%d, %d, %ld) \n", m_byPenWidth, m_byPenStyle, MifColor(m_crColor));
}

void CElementIE::WriteMifBrush(CStdioFile* mif) const {
  Line(mif, "\t BRUSH (3, %ld, %ld) \n", MifColor(m_crBack), MifColor(m_crFill));
}

int CPointIE::WriteToMif(CStdioFile* mif) {
  const POINT& p = m_pPoints[0];
  Line(mif, "ELLIPSE %d %d %d %d \n", (int)p.x - 2, (int)p.y - 2, (int)p.x + 2, (int)p.y + 2);
  WriteMifPen(mif);
  WriteMifBrush(mif);
  return 1;
}

int CRectIE::WriteToMif(CStdioFile* mif) {
  Line(mif, "RECT %d %d %d %d \n", (int)m_pPoints[0].x, (int)m_pPoints[0].y, (int)m_pPoints[2].x,
       (int)m_pPoints[2].y);
  WriteMifPen(mif);
  WriteMifBrush(mif);
  return 1;
}

int CEllipseIE::WriteToMif(CStdioFile* mif) {
  Line(mif, "ELLIPSE %d %d %d %d \n", (int)m_pPoints[0].x, (int)m_pPoints[0].y, (int)m_pPoints[1].x,
       (int)m_pPoints[1].y);
  WriteMifPen(mif);
  WriteMifBrush(mif);
  return 1;
}

int CArcIE::WriteToMif(CStdioFile* mif) {
  if (m_nStartAngle < 0) m_nStartAngle += 360;
  if (m_nEndAngle < 0) m_nEndAngle += 360;
  Line(mif, "ARC %d %d %d %d \n", (int)m_pPoints[0].x, (int)m_pPoints[0].y, (int)m_pPoints[1].x,
       (int)m_pPoints[1].y);
  Line(mif, "\t %d %d \n", m_nStartAngle, m_nEndAngle);
  WriteMifPen(mif);
  return 1;
}

int CPieIE::WriteToMif(CStdioFile* mif) {
  // The curve from the start angle upward one degree at a time; a polyline needs two points, so
  // a curve shorter than that runs from the start to the end point.
  int n = std::abs(m_nEndAngle - m_nStartAngle);
  Line(mif, "PLINE \n");
  if (n < 2) {
    Line(mif, "\t %d \n", 2);
    for (int a : {m_nStartAngle, m_nEndAngle}) {
      POINT p = EllipsePoint(m_pPoints[0], m_pPoints[1], a);
      Line(mif, "\t %d %d \n", (int)p.x, (int)p.y);
    }
  } else {
    Line(mif, "\t %d \n", n);
    for (int k = 0; k < n; ++k) {
      POINT p = EllipsePoint(m_pPoints[0], m_pPoints[1], m_nStartAngle + k);
      Line(mif, "\t %d %d \n", (int)p.x, (int)p.y);
    }
  }
  WriteMifPen(mif);
  WriteMifBrush(mif);
  return 1;
}

int CChordIE::WriteToMif(CStdioFile* mif) {
  POINT a = EllipsePoint(m_pPoints[0], m_pPoints[1], m_nStartAngle);
  POINT b = EllipsePoint(m_pPoints[0], m_pPoints[1], m_nEndAngle);
  Line(mif, "LINE %d %d %d %d \n", (int)a.x, (int)a.y, (int)b.x, (int)b.y);
  WriteMifPen(mif);
  return 1;
}

// The points of a polyline: a reader of the file refuses a polyline or region of fewer than two
// points and every object after it, so a polyline of one point is written as that point twice.
static void WriteMifPoints(CStdioFile* mif, const POINT* points, int count) {
  Line(mif, "\t %d \n", count < 2 ? 2 : count);
  for (int i = 0; i < count; ++i) Line(mif, "\t %d %d \n", (int)points[i].x, (int)points[i].y);
  if (count == 1) Line(mif, "\t %d %d \n", (int)points[0].x, (int)points[0].y);
}

// A polyline whose record gave no point writes an empty object, so that its data row keeps its
// place beside the objects.
int CLLineIE::WriteToMif(CStdioFile* mif) {
  if (m_byCount == 0) {
    Line(mif, "NONE \n");
    return 1;
  }
  Line(mif, "PLINE \n");
  WriteMifPoints(mif, m_pPoints, m_byCount);
  WriteMifPen(mif);
  return 1;
}

int CFLineIE::WriteToMif(CStdioFile* mif) {
  if (m_byCount == 0) {
    Line(mif, "NONE \n");
    return 1;
  }
  Line(mif, "REGION 1 \n");
  WriteMifPoints(mif, m_pPoints, m_byCount);
  WriteMifPen(mif);
  WriteMifBrush(mif);
  return 1;
}

// A text at a point has no MapInfo object of its own; it writes an empty object so that the data
// row written for it keeps its place beside the objects.
int CTextIE::WriteToMif(CStdioFile* mif) {
  Line(mif, "NONE \n");
  return 1;
}

int CTextIE1::WriteToMif(CStdioFile* mif) {
  CString text = m_strText;
  text.Replace("\"", "\"\"");
  Line(mif, "TEXT \"%s\" \n", text.GetString());
  Line(mif, "\t %d %d %d %d \n", (int)m_pPoints[7].x, (int)m_pPoints[7].y, (int)m_pPoints[3].x,
       (int)m_pPoints[3].y);
  Line(mif, "\t FONT (\"%s\", %d,0 ,%ld) \n", m_strFace.GetString(), (m_byStyle == 1 || m_byStyle == 3) ? 0 : 1,
       MifColor(m_crColor));
  Line(mif, "ANGLE 0 \n");
  return 1;
}
