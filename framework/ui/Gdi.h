// Drawing objects and their descriptions: pens, brushes, fonts, bitmaps, regions, the constants of
// drawing, and the plain handle functions the system calls on them.
#pragma once

#include "core/CObject.h"
#include "core/CString.h"
#include "core/Geometry.h"
#include "core/wintypes.h"
#include "ui/LogFont.h"

// Gives drawing objects two faces over one handle: plain functions that make, describe and free an
// HGDIOBJ, and CGdiObject classes that hold such a handle in m_hObject. A wrapper starts empty,
// takes a handle from a Create or Load method or from Attach, and gives it up through DeleteObject
// or Detach. CPen, CBrush, CFont, CBitmap and CRgn add creation and queries for their own kind and
// leave ownership to the base. FromHandle goes the other way, from a raw handle back to an object.
// Rectangle coordinates leave out the right and bottom edges.
class CDC;

// ---- Pens
#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_DASHDOT 3
#define PS_DASHDOTDOT 4
#define PS_NULL 5
#define PS_INSIDEFRAME 6
#define PS_USERSTYLE 7
#define PS_ALTERNATE 8
// A pen style packs four fields into one word, each cut out by its mask: dash pattern, end cap,
// join and type. PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_DASH is 0x10201, and masking with
// PS_STYLE_MASK gives back 1. Compare fields after masking, not the raw value.
#define PS_STYLE_MASK 0x0000000F
#define PS_ENDCAP_ROUND 0x00000000
#define PS_ENDCAP_SQUARE 0x00000100
#define PS_ENDCAP_FLAT 0x00000200
#define PS_ENDCAP_MASK 0x00000F00
#define PS_JOIN_ROUND 0x00000000
#define PS_JOIN_BEVEL 0x00001000
#define PS_JOIN_MITER 0x00002000
#define PS_JOIN_MASK 0x0000F000
// Being zero, this is the type of a style that names none, so a plain PS_DASH passed to the
// LOGBRUSH form of CPen::CreatePen is held to the cosmetic width of 1.
#define PS_COSMETIC 0x00000000
#define PS_GEOMETRIC 0x00010000
#define PS_TYPE_MASK 0x000F0000

// ---- Brushes
#define BS_SOLID 0
#define BS_NULL 1
#define BS_HOLLOW BS_NULL
#define BS_HATCHED 2
#define BS_PATTERN 3
#define HS_HORIZONTAL 0
#define HS_VERTICAL 1
#define HS_FDIAGONAL 2
#define HS_BDIAGONAL 3
#define HS_CROSS 4
#define HS_DIAGCROSS 5

// ---- Stock objects
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define DEFAULT_PALETTE 15
#define SYSTEM_FIXED_FONT 16
#define DEFAULT_GUI_FONT 17

// ---- Fonts
#define SYMBOL_CHARSET 2
#define OEM_CHARSET 255
#define OUT_DEFAULT_PRECIS 0
#define OUT_TT_PRECIS 4
#define OUT_TT_ONLY_PRECIS 7
#define CLIP_DEFAULT_PRECIS 0
#define CLIP_LH_ANGLES (1 << 4)
#define DEFAULT_QUALITY 0
#define DRAFT_QUALITY 1
#define PROOF_QUALITY 2
#define ANTIALIASED_QUALITY 4
// Pitch sits in the low two bits and family from bit 4 up, so one byte carries both: FIXED_PITCH |
// FF_MODERN is 1 + 48 = 49.
#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define FF_DONTCARE (0 << 4)
#define FF_ROMAN (1 << 4)
#define FF_SWISS (2 << 4)
#define FF_MODERN (3 << 4)

struct TEXTMETRIC {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  TCHAR tmFirstChar;
  TCHAR tmLastChar;
  TCHAR tmDefaultChar;
  TCHAR tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
};
typedef TEXTMETRIC* LPTEXTMETRIC;

struct LOGPEN {
  UINT lopnStyle;
  POINT lopnWidth;
  COLORREF lopnColor;
};
// What lbHatch means depends on lbStyle: for BS_HATCHED it is one of the HS_ indices, and for
// BS_SOLID CreateBrushIndirect passes it over.
struct LOGBRUSH {
  UINT lbStyle;
  COLORREF lbColor;
  ULONG_PTR lbHatch;
};
typedef LOGBRUSH* LPLOGBRUSH;

// Filled by GetObject from the stored image. bmBits comes back null, so pixels have to be fetched
// with GetBitmapBits.
struct BITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  LPVOID bmBits;
};

// ---- Regions
#define ERROR 0
// Results of the region functions. An empty region is a success with value 1 and only ERROR is
// zero, so testing for nonzero tells failure from emptiness.
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3
#define RGN_AND 1
#define RGN_OR 2
#define RGN_XOR 3
#define RGN_DIFF 4
#define RGN_COPY 5
#define ALTERNATE 1
#define WINDING 2

// The kinds of drawing objects (GetObjectType).
#define OBJ_PEN 1
#define OBJ_BRUSH 2
#define OBJ_DC 3
#define OBJ_PAL 5
#define OBJ_FONT 6
#define OBJ_BITMAP 7
#define OBJ_REGION 8
#define OBJ_MEMDC 10
// Reported for pens made from a LOGBRUSH; FromHandle still gives a CPen for them.
#define OBJ_EXTPEN 11

// Holds one handle without necessarily owning it: the object behind the handle records its owner,
// and only that owner frees it. An instance may therefore also hold a stock object or stand in for
// a handle made by the plain functions, and destroying it then leaves the handle alive. Attaching
// fails while another handle is still held, so call DeleteObject or Detach before reusing an
// instance.
class ULM_EXPORT CGdiObject : public CObject {
  DECLARE_DYNAMIC(CGdiObject)
 public:
  CGdiObject() = default;
  ~CGdiObject() override;
  // A copy would put one handle in two instances while the object behind it can record a single
  // owner, so copying is ruled out.
  CGdiObject(const CGdiObject&) = delete;
  CGdiObject& operator=(const CGdiObject&) = delete;

  // Null while empty. Assigning it directly skips the owner record that Attach sets, and the
  // destructor would then forget the handle rather than free it.
  HGDIOBJ m_hObject = nullptr;
  operator HGDIOBJ() const { return this ? m_hObject : nullptr; }
  HGDIOBJ GetSafeHandle() const { return this ? m_hObject : nullptr; }

  // The object of a handle: the one that owns it, or a framework object standing for it.
  static CGdiObject* FromHandle(HGDIOBJ hObject);
  BOOL Attach(HGDIOBJ hObject);
  HGDIOBJ Detach();
  BOOL DeleteObject();
  int GetObject(int nCount, LPVOID lpObject) const;
  UINT GetObjectType() const;
  BOOL CreateStockObject(int nIndex);
  BOOL UnrealizeObject() { return m_hObject != nullptr; }
};

class ULM_EXPORT CPen : public CGdiObject {
  DECLARE_DYNAMIC(CPen)
 public:
  CPen() = default;
  CPen(int nPenStyle, int nWidth, COLORREF crColor);
  // A refused combination, such as a cosmetic style with a width of 3, leaves the pen empty, and
  // m_hObject staying null is the sign of it.
  CPen(int nPenStyle, int nWidth, const LOGBRUSH* pLogBrush, int nStyleCount = 0,
       const DWORD* lpStyle = nullptr);
  // The downcast is unchecked, so the handle must really be a pen: the base FromHandle builds the
  // class that fits the handle's own type, and a brush handle would yield a CBrush seen as a CPen.
  // The same holds for the typed FromHandle of the classes below.
  static CPen* FromHandle(HPEN hPen) { return static_cast<CPen*>(CGdiObject::FromHandle(hPen)); }
  operator HPEN() const { return (HPEN)(this ? m_hObject : nullptr); }
  BOOL CreatePen(int nPenStyle, int nWidth, COLORREF crColor);
  // Geometric and cosmetic pens with caps, joins and user dash arrays (lengths in logical units).
  BOOL CreatePen(int nPenStyle, int nWidth, const LOGBRUSH* pLogBrush, int nStyleCount = 0,
                 const DWORD* lpStyle = nullptr);
  BOOL CreatePenIndirect(LOGPEN* lpLogPen);
  int GetLogPen(LOGPEN* pLogPen);
};

class ULM_EXPORT CBrush : public CGdiObject {
  DECLARE_DYNAMIC(CBrush)
 public:
  CBrush() = default;
  explicit CBrush(COLORREF crColor);
  CBrush(int nIndex, COLORREF crColor);
  explicit CBrush(class CBitmap* pBitmap);
  static CBrush* FromHandle(HBRUSH hBrush) { return static_cast<CBrush*>(CGdiObject::FromHandle(hBrush)); }
  operator HBRUSH() const { return (HBRUSH)(this ? m_hObject : nullptr); }
  BOOL CreateSolidBrush(COLORREF crColor);
  BOOL CreateHatchBrush(int nIndex, COLORREF crColor);
  BOOL CreatePatternBrush(class CBitmap* pBitmap);
  BOOL CreateBrushIndirect(const LOGBRUSH* lpLogBrush);
  BOOL CreateSysColorBrush(int nIndex);
  int GetLogBrush(LOGBRUSH* pLogBrush);
};

class ULM_EXPORT CFont : public CGdiObject {
  DECLARE_DYNAMIC(CFont)
 public:
  static CFont* FromHandle(HFONT hFont) { return static_cast<CFont*>(CGdiObject::FromHandle(hFont)); }
  operator HFONT() const { return (HFONT)(this ? m_hObject : nullptr); }
  BOOL CreateFontIndirect(const LOGFONT* lpLogFont);
  BOOL CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                  BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                  BYTE nQuality, BYTE nPitchAndFamily, LPCTSTR lpszFacename);
  // Height in tenths of a point, converted through the device (the screen when pDC is null).
  BOOL CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC* pDC = nullptr);
  BOOL CreatePointFontIndirect(const LOGFONT* lpLogFont, CDC* pDC = nullptr);
  int GetLogFont(LOGFONT* pLogFont);
};

// Pixels are kept at 32 bits each whatever depth the source had; the nominal depth is remembered
// separately and goes into what GetBitmap reports.
class ULM_EXPORT CBitmap : public CGdiObject {
  DECLARE_DYNAMIC(CBitmap)
 public:
  static CBitmap* FromHandle(HBITMAP hBitmap) {
    return static_cast<CBitmap*>(CGdiObject::FromHandle(hBitmap));
  }
  operator HBITMAP() const { return (HBITMAP)(this ? m_hObject : nullptr); }
  BOOL CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits);
  BOOL CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight);
  // A bitmap resource of the loaded language libraries (BMP file data).
  BOOL LoadBitmap(UINT nIDResource);
  BOOL LoadBitmap(LPCTSTR lpszResourceName);
  // A device-independent bitmap file (.bmp) read from and written to disk.
  BOOL LoadDIBFile(LPCTSTR lpszPath);
  BOOL SaveDIBFile(LPCTSTR lpszPath) const;
  // Bitmap file data in memory (a BMP file image).
  BOOL LoadDIBData(const void* pData, size_t nSize);
  int GetBitmap(BITMAP* pBitMap);
  CSize GetBitmapDimension() const;
  DWORD GetBitmapBits(DWORD dwCount, LPVOID lpBits) const;
};

// A default-constructed region has no handle, which differs from an empty area: CombineRgn and
// CopyRgn fail on it as a target. Make it first, for example with CreateRectRgn(0, 0, 0, 0).
class ULM_EXPORT CRgn : public CGdiObject {
  DECLARE_DYNAMIC(CRgn)
 public:
  static CRgn* FromHandle(HRGN hRgn) { return static_cast<CRgn*>(CGdiObject::FromHandle(hRgn)); }
  operator HRGN() const { return (HRGN)(this ? m_hObject : nullptr); }
  BOOL CreateRectRgn(int x1, int y1, int x2, int y2);
  BOOL CreateRectRgnIndirect(LPCRECT lpRect);
  BOOL CreateEllipticRgn(int x1, int y1, int x2, int y2);
  BOOL CreateEllipticRgnIndirect(LPCRECT lpRect);
  BOOL CreatePolygonRgn(const POINT* lpPoints, int nCount, int nMode);
  BOOL CreatePolyPolygonRgn(const POINT* lpPoints, const int* lpPolyCounts, int nCount, int nPolyFillMode);
  BOOL CreateRoundRectRgn(int x1, int y1, int x2, int y2, int x3, int y3);
  // Combines two regions into this one (which must exist); returns the kind of the result.
  int CombineRgn(const CRgn* pRgn1, const CRgn* pRgn2, int nCombineMode);
  int CopyRgn(const CRgn* pRgnSrc);
  BOOL EqualRgn(const CRgn* pRgn) const;
  int OffsetRgn(int x, int y);
  int OffsetRgn(POINT point) { return OffsetRgn(point.x, point.y); }
  int GetRgnBox(LPRECT lpRect) const;
  BOOL PtInRegion(int x, int y) const;
  BOOL PtInRegion(POINT point) const { return PtInRegion(point.x, point.y); }
  BOOL RectInRegion(LPCRECT lpRect) const;
  void SetRectRgn(int x1, int y1, int x2, int y2);
};

// Has no creating methods of its own; a palette comes through CreateStockObject(DEFAULT_PALETTE),
// Attach or CGdiObject::FromHandle.
class ULM_EXPORT CPalette : public CGdiObject {
  DECLARE_DYNAMIC(CPalette)
 public:
  operator HPALETTE() const { return (HPALETTE)(this ? m_hObject : nullptr); }
};

// ---- Plain handle functions
ULM_EXPORT HGDIOBJ GetStockObject(int nIndex);
ULM_EXPORT BOOL DeleteObject(HGDIOBJ hObject);
ULM_EXPORT int GetObject(HGDIOBJ hObject, int nCount, LPVOID lpObject);
inline int GetObjectA(HGDIOBJ hObject, int nCount, LPVOID lpObject) {
  return GetObject(hObject, nCount, lpObject);
}
ULM_EXPORT DWORD GetObjectType(HGDIOBJ hObject);
ULM_EXPORT HPEN CreatePen(int nPenStyle, int nWidth, COLORREF crColor);
ULM_EXPORT HBRUSH CreateSolidBrush(COLORREF crColor);
ULM_EXPORT HBRUSH CreateHatchBrush(int nIndex, COLORREF crColor);
ULM_EXPORT HFONT CreateFontIndirect(const LOGFONT* lpLogFont);
ULM_EXPORT HRGN CreateRectRgn(int x1, int y1, int x2, int y2);
ULM_EXPORT int CombineRgn(HRGN hrgnDest, HRGN hrgnSrc1, HRGN hrgnSrc2, int fnCombineMode);
ULM_EXPORT int MulDiv(int nNumber, int nNumerator, int nDenominator);
typedef void (*LINEDDAPROC)(int x, int y, LPARAM lpData);
// Calls lpLineFunc for each point of the line from (x1, y1) up to (not including) (x2, y2).
ULM_EXPORT BOOL LineDDA(int x1, int y1, int x2, int y2, LINEDDAPROC lpLineFunc, LPARAM lpData);

// Rectangle helpers of the platform.
ULM_EXPORT BOOL SetRect(LPRECT lprc, int xLeft, int yTop, int xRight, int yBottom);
ULM_EXPORT BOOL SetRectEmpty(LPRECT lprc);
ULM_EXPORT BOOL IsRectEmpty(const RECT* lprc);
ULM_EXPORT BOOL PtInRect(const RECT* lprc, POINT pt);
ULM_EXPORT BOOL InflateRect(LPRECT lprc, int dx, int dy);
ULM_EXPORT BOOL OffsetRect(LPRECT lprc, int dx, int dy);
ULM_EXPORT BOOL IntersectRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2);
ULM_EXPORT BOOL UnionRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2);
ULM_EXPORT BOOL CopyRect(LPRECT lprcDst, const RECT* lprcSrc);
ULM_EXPORT BOOL EqualRect(const RECT* lprc1, const RECT* lprc2);
