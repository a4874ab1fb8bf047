// The graphic elements of an equipment symbol: points, rectangles, ellipses, polylines, arcs, pies,
// chords and texts in symbol units (a 200 x 200 square whose centre is the insertion point), with
// their placement onto a device, their drawing, extent, record text and MapInfo output.
#pragma once

#include "core/CObject.h"
#include "core/CString.h"
#include "core/Geometry.h"
#include "ui/Gdi.h"

class CDC;
class CStdioFile;

// The brush of filled elements: styles 0-5 hatch with the colour, 6 and above paint it solid.
class ULM_EXPORT CFillBrush : public CBrush {
 public:
  CFillBrush(int style, COLORREF color);
  ~CFillBrush() override;
};

// Colour placeholders of a symbol: the first, second and third colour of the draw call.
enum : DWORD { SYMBOL_COLOR1 = (DWORD)-1, SYMBOL_COLOR2 = (DWORD)-2, SYMBOL_COLOR3 = (DWORD)-3 };

class ULM_EXPORT CElementIE : public CObject {
 public:
  CElementIE();
  ~CElementIE() override;
  CElementIE(const CElementIE&) = delete;
  CElementIE& operator=(const CElementIE&) = delete;

  virtual BOOL Test(DWORD arg) = 0;
  virtual int WriteToMif(CStdioFile* mif) = 0;
  virtual void Draw(CDC* dc, CPoint anchor, double scaleX, double scaleY, int angle, DWORD color1,
                    DWORD color2, DWORD color3) = 0;
  virtual void Draw(CDC* dc, CPoint anchor, double scale, int angle, DWORD color1, DWORD color2,
                    DWORD color3) = 0;
  virtual void Size(CRect* rect) = 0;
  virtual CString GetText() = 0;

  DWORD ResolveColor(DWORD value) const;
  static CString ColorToText(DWORD value);
  // The MapInfo colour number of a colour value (placeholders as red, green and silver).
  static long MifColor(DWORD value);
  static CPoint PlacePoint(CDC* dc, int x, int y, double scale, int ax, int ay, int angle);
  static CPoint PlacePoint(CDC* dc, int x, int y, double scaleX, double scaleY, int ax, int ay, int angle);
  static CRect PlaceBox(CDC* dc, int x1, int y1, int x2, int y2, double scale, int ax, int ay, int angle);
  static CRect PlaceBox(CDC* dc, int x1, int y1, int x2, int y2, double scaleX, double scaleY, int ax, int ay,
                        int angle);
  static void DrawEllipseOutline(CDC* dc, double rx, double ry, int cx, int cy, int angle);

  // Whether the device's y axis runs up (an attribute context with a positive viewport height).
  static bool FlipsY(CDC* dc);

  CElementIE* m_pNext;
  POINT* m_pPoints;
  DWORD m_crColor;
  DWORD m_crBack;
  DWORD m_crFill;
  COLORREF m_crDraw1;
  COLORREF m_crDraw2;
  COLORREF m_crDraw3;
  BYTE m_byPenStyle;
  BYTE m_byFillStyle;
  BYTE m_byPenWidth;

 protected:
  void StoreColors(DWORD color1, DWORD color2, DWORD color3);
  void AllocPoints(int count);
  void SetPen(BYTE penWidth, BYTE penStyle, DWORD color);
  void SetFill(BYTE fillStyle, DWORD back, DWORD fill);
  // The pen and brush clauses of a MapInfo object.
  void WriteMifPen(CStdioFile* mif) const;
  void WriteMifBrush(CStdioFile* mif) const;
};

class ULM_EXPORT CPointIE : public CElementIE {
 public:
  CPointIE();
  void Set(int x, int y, DWORD color);
  BOOL Test(DWORD arg) override;
  int WriteToMif(CStdioFile* mif) override;
  void Draw(CDC* dc, CPoint anchor, double scaleX, double scaleY, int angle, DWORD color1, DWORD color2,
            DWORD color3) override;
  void Draw(CDC* dc, CPoint anchor, double scale, int angle, DWORD color1, DWORD color2, DWORD color3) override;
  void Size(CRect* rect) override;
  CString GetText() override;
};

class ULM_EXPORT CRectIE : public CElementIE {
 public:
  CRectIE();
  void Set(int x, int y, int width, int height, BYTE penWidth, BYTE penStyle, BYTE fillStyle, DWORD color,
           DWORD back, DWORD fill);
  BOOL Test(DWORD arg) override;
  int WriteToMif(CStdioFile* mif) override;
  void Draw(CDC* dc, CPoint anchor, double scaleX, double scaleY, int angle, DWORD color1, DWORD color2,
            DWORD color3) override;
  void Draw(CDC* dc, CPoint anchor, double scale, int angle, DWORD color1, DWORD color2, DWORD color3) override;
  void Size(CRect* rect) override;
  CString GetText() override;

 private:
  void DrawPlaced(CDC* dc, const POINT* placed, int angle);
};

class ULM_EXPORT CEllipseIE : public CElementIE {
 public:
  CEllipseIE();
  void Set(const RECT* box, BYTE penWidth, BYTE penStyle, BYTE fillStyle, DWORD color, DWORD back, DWORD fill);
  BOOL Test(DWORD arg) override;
  int WriteToMif(CStdioFile* mif) override;
  void Draw(CDC* dc, CPoint anchor, double scaleX, double scaleY, int angle, DWORD color1, DWORD color2,
            DWORD color3) override;
  void Draw(CDC* dc, CPoint anchor, double scale, int angle, DWORD color1, DWORD color2, DWORD color3) override;
  void Size(CRect* rect) override;
  CString GetText() override;

 private:
  void DrawBox(CDC* dc, const CRect& r, int angle);
};

// A list of up to 255 points: the first absolute, each further one stored absolute too.
class ULM_EXPORT CLineIE : public CElementIE {
 public:
  enum { MAX_POINTS = 255 };
  CLineIE();
  void Size(CRect* rect) override;
  virtual void DrawPoly(CDC* dc, BOOL open, CPoint anchor, double scale, int angle);
  virtual void DrawPoly(CDC* dc, BOOL open, CPoint anchor, double scaleX, double scaleY, int angle);
  // Adds a point as an offset from the last one (the first as it is); false when the list is full.
  bool AddPoint(int dx, int dy);
  bool AddAbsPoint(int x, int y);

  BYTE m_byCount;

 protected:
  // The point list of the record text: ",dx,dy" of every point after the first.
  CString OffsetsText() const;
  void DrawPlaced(CDC* dc, BOOL open, CPoint anchor, double sx, double sy, bool mirror, int angle);
};

class ULM_EXPORT CLLineIE : public CLineIE {
 public:
  void Set(BYTE penWidth, BYTE penStyle, DWORD color);
  BOOL Test(DWORD arg) override;
  int WriteToMif(CStdioFile* mif) override;
  void Draw(CDC* dc, CPoint anchor, double scaleX, double scaleY, int angle, DWORD color1, DWORD color2,
            DWORD color3) override;
  void Draw(CDC* dc, CPoint anchor, double scale, int angle, DWORD color1, DWORD color2, DWORD color3) override;
  CString GetText() override;
};

class ULM_EXPORT CFLineIE : public CLineIE {
 public:
  void Set(BYTE penWidth, BYTE penStyle, BYTE fillStyle, DWORD color, DWORD back, DWORD fill);
  BOOL Test(DWORD arg) override;
  int WriteToMif(CStdioFile* mif) override;
  void Draw(CDC* dc, CPoint anchor, double scaleX, double scaleY, int angle, DWORD color1, DWORD color2,
            DWORD color3) override;
  void Draw(CDC* dc, CPoint anchor, double scale, int angle, DWORD color1, DWORD color2, DWORD color3) override;
  CString GetText() override;
};

// A piece of the ellipse in the box P0-P1 from the start to the end angle (degrees); P2 and P3 are
// the radial points of the last draw.
class ULM_EXPORT CArcBaseIE : public CElementIE {
 public:
  CArcBaseIE();
  void Size(CRect* rect) override;
  void SetRadialPoints();
  void DrawArcOutline(CDC* dc, double rx, double ry, int cx, int cy, int angle);
  void DrawPieOutline(CDC* dc, double rx, double ry, int cx, int cy, int angle);

  int m_nStartAngle;
  int m_nEndAngle;

 protected:
  void SetArc(const RECT* box, int start, int end, BYTE penWidth, BYTE penStyle, DWORD color);
  // The record fields after the letter: box and angles.
  CString BoxAnglesText() const;
  // Places P0-P3 with the two-scale rotation of arcs and pies; w, h: the placed box size.
  void PlaceFour(CDC* dc, CPoint anchor, double sx, double sy, int angle, POINT* d, double& w, double& h);
  // The curve points from the smaller to the larger angle (at most 99) for the outlines.
  int CurvePoints(double rx, double ry, int cx, int cy, int angle, POINT* out, int room);
};

class ULM_EXPORT CArcIE : public CArcBaseIE {
 public:
  void Set(const RECT* box, int start, int end, BYTE penWidth, BYTE penStyle, DWORD color);
  BOOL Test(DWORD arg) override;
  int WriteToMif(CStdioFile* mif) override;
  void Draw(CDC* dc, CPoint anchor, double scaleX, double scaleY, int angle, DWORD color1, DWORD color2,
            DWORD color3) override;
  void Draw(CDC* dc, CPoint anchor, double scale, int angle, DWORD color1, DWORD color2, DWORD color3) override;
  CString GetText() override;
};

class ULM_EXPORT CPieIE : public CArcBaseIE {
 public:
  void Set(const RECT* box, int start, int end, BYTE penWidth, BYTE penStyle, BYTE fillStyle, DWORD color,
           DWORD back, DWORD fill);
  BOOL Test(DWORD arg) override;
  int WriteToMif(CStdioFile* mif) override;
  void Draw(CDC* dc, CPoint anchor, double scaleX, double scaleY, int angle, DWORD color1, DWORD color2,
            DWORD color3) override;
  void Draw(CDC* dc, CPoint anchor, double scale, int angle, DWORD color1, DWORD color2, DWORD color3) override;
  CString GetText() override;
};

class ULM_EXPORT CChordIE : public CArcBaseIE {
 public:
  void Set(const RECT* box, int start, int end, BYTE penWidth, BYTE penStyle, BYTE fillStyle, DWORD color,
           DWORD back, DWORD fill);
  BOOL Test(DWORD arg) override;
  int WriteToMif(CStdioFile* mif) override;
  void Draw(CDC* dc, CPoint anchor, double scaleX, double scaleY, int angle, DWORD color1, DWORD color2,
            DWORD color3) override;
  void Draw(CDC* dc, CPoint anchor, double scale, int angle, DWORD color1, DWORD color2, DWORD color3) override;
  CString GetText() override;

 private:
  void DrawPlaced(CDC* dc, CPoint start, CPoint end, const CRect& box);
};

// Text written at a point, its height in points.
class ULM_EXPORT CTextIE : public CElementIE {
 public:
  CTextIE();
  void Set(int x, int y, int height, BYTE param, CString text, DWORD color);
  BOOL Test(DWORD arg) override;
  int WriteToMif(CStdioFile* mif) override;
  void Draw(CDC* dc, CPoint anchor, double scaleX, double scaleY, int angle, DWORD color1, DWORD color2,
            DWORD color3) override;
  void Draw(CDC* dc, CPoint anchor, double scale, int angle, DWORD color1, DWORD color2, DWORD color3) override;
  void Size(CRect* rect) override;
  CString GetText() override;

  CString m_strText;
  BYTE m_byParam;
  int m_nHeight;

 private:
  void DrawAt(CDC* dc, int height, int escapement, CPoint at);
};

// Text fitted into a box: the font height is the box height, the character width the box width
// divided by the number of characters.
class ULM_EXPORT CTextIE1 : public CElementIE {
 public:
  CTextIE1();
  void Set(const RECT* box, int number, CString text, DWORD color);
  BOOL Test(DWORD arg) override;
  int WriteToMif(CStdioFile* mif) override;
  void Draw(CDC* dc, CPoint anchor, double scaleX, double scaleY, int angle, DWORD color1, DWORD color2,
            DWORD color3) override;
  void Draw(CDC* dc, CPoint anchor, double scale, int angle, DWORD color1, DWORD color2, DWORD color3) override;
  void Size(CRect* rect) override;
  CString GetText() override;

  CString m_strText;
  CString m_strFace;
  BYTE m_byCharSet;
  BYTE m_byStyle;
  int m_nParam;

 private:
  void DrawFitted(CDC* dc, CPoint anchor, double kx, double ky, int angle, bool strictAbove10);
};

// Symbol-text field texts: ',' ';' and a backslash before them are escaped with a backslash, so
// that any text reads back whole; texts without them are written as they are.
ULM_EXPORT CString EscapeSymbolText(const CString& text);
ULM_EXPORT CString UnescapeSymbolText(const CString& text);
