// The styled line painter: polylines of the network's line styles on any device context. Styles
// 1-4 of width 1 are the platform's dashed pens; wider ones and the special lines (5-254) are
// drawn point by point after a pattern of up to three dashes and gaps, a special line with its
// symbol text in the first gap.
#pragma once

#include "core/CObject.h"
#include "core/CString.h"
#include "core/wintypes.h"

class CDC;
class CTPSpLineInfo;

class ULM_EXPORT CLineInfo : public CObject {
 public:
  CLineInfo();
  ~CLineInfo() override;
  void Line(CDC* pDC, int* xs, int* ys, int style, int width, COLORREF color, int nSegments);
  void LineTo(CDC* pDC, int x, int y, int style, int width, COLORREF color);
  // The line walker's call for one point of a patterned segment.
  static void LineDotProc(int x, int y, LPARAM self);

  struct Pattern {
    BYTE b[7] = {0, 0, 0, 0, 0, 0, 0};  // cumulative boundaries b1..b6 (index 0 unused)
    CString text;
  };

  CTPSpLineInfo* m_pTPSpLineInfo;
  BYTE m_nStep;
  BYTE* m_pPattern;
  CString m_strSymbol;
  CDC* m_pDC;
  int m_nWidth;
  COLORREF m_color;
  double m_dAngle;
  int m_nSlope;
  int m_nYDir;
  int m_nQuadrant;
  Pattern m_patterns[6];

 protected:
  void LineTo2(CDC* pDC, int x1, int y1, int x2, int y2, int plain);
  void Dot(int x, int y);
};
