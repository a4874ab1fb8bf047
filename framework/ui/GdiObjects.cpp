// Drawing objects: handles of pens, brushes, fonts, bitmaps and regions, stock objects and the
// mapping of the Windows faces the system names onto the installed fonts.
#include <QBuffer>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QPainterPath>
#include <QPolygon>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <unordered_set>

#include "core/Path.h"
#include "internal/GdiImpl.h"
#include "res/Resources.h"
#include "ui/CDC.h"
#include "ui/CWnd.h"

// The face mapping of the window framework (App.cpp).
ULM_EXPORT const char* AfxMapFontFace(const char* face);

namespace ulm::ui {

namespace {
// Looked up at every drawing operation: hashed.
std::unordered_set<GdiObj*>& live() {
  static std::unordered_set<GdiObj*> s;
  return s;
}
// Framework objects standing for handles nobody owns (FromHandle): they live as long as the handle.
std::map<GdiObj*, std::unique_ptr<CGdiObject>>& temps() {
  static std::map<GdiObj*, std::unique_ptr<CGdiObject>> m;
  return m;
}
}  // namespace

namespace {
// Counts every handle made or freed (64 bits: it never comes round again).
uint64_t handleGeneration = 0;

// Handles lately found live, each with the generation it was found in: while no handle has been
// made or freed since, the same address still names that live object, so a drawing's repeated
// selections and set-up checks skip the hash lookup. One slot per address bits, overwritten freely.
struct FoundLive {
  GdiObj* object = nullptr;
  uint64_t generation = 0;
};
FoundLive foundLive[64];
}  // namespace

unsigned HandleGeneration() {
  return unsigned(handleGeneration);
}

// Turns a handle into its object, or into null when the handle is null or not live. The pointer is
// compared and looked up but not dereferenced, so a handle already freed can be passed in.
GdiObj* Obj(HGDIOBJ h) {
  auto* o = static_cast<GdiObj*>(h);
  if (!o) return nullptr;
  // Dropping the low 4 bits and keeping the next 6 picks the slot. 0x1000 and 0x1400 both give 0
  // and push each other out, which costs a lookup but gives no wrong answer, as the full address
  // is compared next.
  FoundLive& f = foundLive[(reinterpret_cast<uintptr_t>(o) >> 4) & 63];
  if (f.object == o && f.generation == handleGeneration) return o;
  if (!live().count(o)) return nullptr;
  f = {o, handleGeneration};
  return o;
}

// Makes a new object valid as a handle; until then Obj does not find it. The object must come from
// new, because FreeHandle deletes it.
HGDIOBJ NewHandle(GdiObj* o) {
  ++handleGeneration;
  live().insert(o);
  return o;
}

// Refuses stock objects and a bitmap still selected in a device context, so callers must cope with
// false. The owner is not looked at here: both DeleteObject forms settle that before calling.
static bool FreeHandle(HGDIOBJ h) {
  GdiObj* o = Obj(h);
  if (!o || o->stock) return false;
  if (o->type == OBJ_BITMAP && static_cast<BitmapObj*>(o)->selectedIn) return false;  // still in a DC
  // Moving the counter expires the slot that Obj filled just above; without it, a later lookup of
  // this address would return the deleted object.
  ++handleGeneration;
  live().erase(o);
  temps().erase(o);
  delete o;
  return true;
}

QColor ToQColor(COLORREF c) {
  return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}
COLORREF FromQColor(QRgb c) {
  return RGB(qRed(c), qGreen(c), qBlue(c));
}

// One mapping of faces for the whole window framework (dialogs use it too): the Windows faces the
// system names become the metric-compatible Liberation faces, anything else DejaVu Sans.
QString SubstituteFace(const char* face) {
  return QString::fromUtf8(::AfxMapFontFace(face));
}

// Builds the whole set on the first request and hands out the same objects from then on, so equal
// indices give equal handles. An index with no entry, such as 9, returns null.
static GdiObj* Stock(int n) {
  static std::map<int, GdiObj*> stock;
  static std::once_flag once;
  std::call_once(once, [] {
    auto brush = [](int i, UINT style, COLORREF c) {
      auto* b = new BrushObj;
      b->style = style;
      b->color = c;
      stock[i] = b;
    };
    brush(WHITE_BRUSH, BS_SOLID, RGB(255, 255, 255));
    brush(LTGRAY_BRUSH, BS_SOLID, RGB(192, 192, 192));
    brush(GRAY_BRUSH, BS_SOLID, RGB(128, 128, 128));
    brush(DKGRAY_BRUSH, BS_SOLID, RGB(64, 64, 64));
    brush(BLACK_BRUSH, BS_SOLID, RGB(0, 0, 0));
    brush(NULL_BRUSH, BS_NULL, 0);
    auto pen = [](int i, UINT style, COLORREF c) {
      auto* p = new PenObj;
      p->style = style;
      p->color = c;
      stock[i] = p;
    };
    pen(WHITE_PEN, PS_SOLID, RGB(255, 255, 255));
    pen(BLACK_PEN, PS_SOLID, 0);
    pen(NULL_PEN, PS_NULL, 0);
    auto font = [](int i, const char* face, int h, BYTE pitch) {
      auto* f = new FontObj;
      f->lf.lfHeight = h;
      f->lf.lfWeight = FW_NORMAL;
      f->lf.lfPitchAndFamily = pitch;
      strncpy(f->lf.lfFaceName, face, LF_FACESIZE - 1);
      stock[i] = f;
    };
    font(SYSTEM_FONT, "MS Sans Serif", -13, VARIABLE_PITCH);
    font(DEFAULT_GUI_FONT, "MS Sans Serif", -11, VARIABLE_PITCH);
    font(ANSI_VAR_FONT, "MS Sans Serif", -11, VARIABLE_PITCH);
    font(DEVICE_DEFAULT_FONT, "MS Sans Serif", -13, VARIABLE_PITCH);
    font(ANSI_FIXED_FONT, "Courier New", -13, FIXED_PITCH);
    font(OEM_FIXED_FONT, "Courier New", -13, FIXED_PITCH);
    font(SYSTEM_FIXED_FONT, "Courier New", -13, FIXED_PITCH);
    stock[DEFAULT_PALETTE] = new PalObj;
    for (auto& [i, o] : stock) {
      // This mark makes FreeHandle refuse the object and keeps Attach from recording an owner, so
      // many wrappers can hold it at once.
      o->stock = true;
      NewHandle(o);
    }
  });
  auto it = stock.find(n);
  return it == stock.end() ? nullptr : it->second;
}

}  // namespace ulm::ui

using namespace ulm::ui;

// ---- Handle functions

HGDIOBJ GetStockObject(int nIndex) {
  return Stock(nIndex);
}

// An owned handle is freed through its CGdiObject so that m_hObject is cleared as well. This does
// not loop back, since the member calls FreeHandle itself. A stock object gives FALSE here,
// whereas the member version lets go of it and returns TRUE.
BOOL DeleteObject(HGDIOBJ hObject) {
  GdiObj* o = Obj(hObject);
  if (!o) return FALSE;
  if (o->owner) return o->owner->DeleteObject();
  return FreeHandle(hObject) ? TRUE : FALSE;
}

DWORD GetObjectType(HGDIOBJ hObject) {
  GdiObj* o = Obj(hObject);
  if (!o) return 0;
  // The type field stays OBJ_PEN for extended pens, so the switches in GetObject and FromHandle
  // treat both sorts alike.
  if (o->type == OBJ_PEN && static_cast<PenObj*>(o)->ext) return OBJ_EXTPEN;
  return (DWORD)o->type;
}

// With a null buffer, the answer for a kind that has a description is the size needed. Pens,
// brushes and bitmaps return 0 when nCount is too small, while fonts copy as many bytes as fit.
// Regions and palettes return 0, as does a dead handle.
int GetObject(HGDIOBJ hObject, int nCount, LPVOID lpObject) {
  GdiObj* o = Obj(hObject);
  if (!o) return 0;
  switch (o->type) {
    case OBJ_PEN: {
      auto* p = static_cast<PenObj*>(o);
      if (!lpObject) return sizeof(LOGPEN);
      if (nCount < (int)sizeof(LOGPEN)) return 0;
      LOGPEN lp{p->style, {p->width, 0}, p->color};
      memcpy(lpObject, &lp, sizeof lp);
      return sizeof lp;
    }
    case OBJ_BRUSH: {
      auto* b = static_cast<BrushObj*>(o);
      if (!lpObject) return sizeof(LOGBRUSH);
      if (nCount < (int)sizeof(LOGBRUSH)) return 0;
      LOGBRUSH lb{b->style, b->color, (ULONG_PTR)b->hatch};
      memcpy(lpObject, &lb, sizeof lb);
      return sizeof lb;
    }
    case OBJ_FONT: {
      if (!lpObject) return sizeof(LOGFONT);
      int n = ulm_min(nCount, (int)sizeof(LOGFONT));
      memcpy(lpObject, &static_cast<FontObj*>(o)->lf, n);
      return n;
    }
    case OBJ_BITMAP: {
      auto* b = static_cast<BitmapObj*>(o);
      if (!lpObject) return sizeof(BITMAP);
      if (nCount < (int)sizeof(BITMAP)) return 0;
      // Row length is rounded up to whole 16-bit words from the nominal depth: 10 pixels at 1 bit
      // give (10 + 15) / 16 * 2 = 2 bytes, and 5 pixels at 24 bits give 16.
      BITMAP bm{0, b->img.width(), b->img.height(), ((b->img.width() * b->bpp + 15) / 16) * 2,
                1, (WORD)b->bpp,   nullptr};
      memcpy(lpObject, &bm, sizeof bm);
      return sizeof bm;
    }
    default:
      return 0;
  }
}

HPEN CreatePen(int nPenStyle, int nWidth, COLORREF crColor) {
  auto* p = new PenObj;
  p->style = (UINT)nPenStyle;
  p->width = nWidth < 0 ? 0 : nWidth;
  p->color = crColor & 0xFFFFFF;
  return (HPEN)NewHandle(p);
}

HBRUSH CreateSolidBrush(COLORREF crColor) {
  auto* b = new BrushObj;
  b->color = crColor & 0xFFFFFF;
  return (HBRUSH)NewHandle(b);
}

HBRUSH CreateHatchBrush(int nIndex, COLORREF crColor) {
  if (nIndex < HS_HORIZONTAL || nIndex > HS_DIAGCROSS) return nullptr;
  auto* b = new BrushObj;
  b->style = BS_HATCHED;
  b->hatch = nIndex;
  b->color = crColor & 0xFFFFFF;
  return (HBRUSH)NewHandle(b);
}

HFONT CreateFontIndirect(const LOGFONT* lpLogFont) {
  if (!lpLogFont) return nullptr;
  auto* f = new FontObj;
  f->lf = *lpLogFont;
  // The caller's name may fill the whole array, so the last character is forced to zero before
  // anyone reads it as a string.
  f->lf.lfFaceName[LF_FACESIZE - 1] = 0;
  return (HFONT)NewHandle(f);
}

// Corners may come in either order. QRect's corner form includes its bottom right point, hence the
// - 1: (10, 20, 0, 0) becomes x 0 to 9 and y 0 to 19. Equal x or y values give an empty region
// with a valid handle.
HRGN CreateRectRgn(int x1, int y1, int x2, int y2) {
  auto* r = new RgnObj;
  r->rgn = QRegion(
      QRect(QPoint(ulm_min(x1, x2), ulm_min(y1, y2)), QPoint(ulm_max(x1, x2) - 1, ulm_max(y1, y2) - 1)));
  return (HRGN)NewHandle(r);
}

static int RgnKind(const QRegion& r) {
  if (r.isEmpty()) return NULLREGION;
  return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// The target must already be a live region, and it may also be one of the sources, because each
// result is computed in full before it is assigned. dynamic_cast turns a null, dead or non-region
// handle into null and thus into ERROR; the second source is required except for RGN_COPY. An
// unknown mode leaves the target unchanged.
int CombineRgn(HRGN hrgnDest, HRGN hrgnSrc1, HRGN hrgnSrc2, int fnCombineMode) {
  auto* d = dynamic_cast<RgnObj*>(Obj(hrgnDest));
  auto* a = dynamic_cast<RgnObj*>(Obj(hrgnSrc1));
  auto* b = dynamic_cast<RgnObj*>(Obj(hrgnSrc2));
  if (!d || !a || (fnCombineMode != RGN_COPY && !b)) return ERROR;
  switch (fnCombineMode) {
    case RGN_AND:
      d->rgn = a->rgn & b->rgn;
      break;
    case RGN_OR:
      d->rgn = a->rgn | b->rgn;
      break;
    case RGN_XOR:
      d->rgn = a->rgn ^ b->rgn;
      break;
    case RGN_DIFF:
      d->rgn = a->rgn - b->rgn;
      break;
    case RGN_COPY:
      d->rgn = a->rgn;
      break;
    default:
      return ERROR;
  }
  return RgnKind(d->rgn);
}

// Multiplies in 64 bits so the product cannot overflow, then moves it half a divisor away from
// zero before the truncating division: for 95 * 96 / 720, 9120 + 360 = 9480 gives 13 where the
// exact value is 12.67. Returns -1 for a zero divisor or a result beyond 32 bits, which a caller
// cannot tell from a true -1.
int MulDiv(int nNumber, int nNumerator, int nDenominator) {
  if (nDenominator == 0) return -1;
  long long p = (long long)nNumber * nNumerator;
  // Rounded half away from zero, as the platform does.
  long long half = (nDenominator < 0 ? -(long long)nDenominator : nDenominator) / 2;
  long long q = ((p < 0) != (nDenominator < 0)) ? (p - ((p < 0) ? half : -half)) / nDenominator
                                                : (p + ((p < 0) ? -half : half)) / nDenominator;
  if (q > INT32_MAX || q < INT32_MIN) return -1;
  return (int)q;
}

// Integer line stepping: err weighs the steps still owed in x and y, and one round may move both.
// From (0, 0) to (3, 1), dx = 3, dy = 1 and err starts at 2; the calls are (0, 0), (1, 0) and (2,
// 1). Equal end points make no call and still return TRUE.
BOOL LineDDA(int x1, int y1, int x2, int y2, LINEDDAPROC lpLineFunc, LPARAM lpData) {
  if (!lpLineFunc) return FALSE;
  int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
  int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  int err = dx - dy;
  int x = x1, y = y1;
  while (x != x2 || y != y2) {
    lpLineFunc(x, y, lpData);
    int e2 = 2 * err;
    if (e2 > -dy) err -= dy, x += sx;
    if (e2 < dx) err += dx, y += sy;
  }
  return TRUE;
}

BOOL SetRect(LPRECT r, int l, int t, int rr, int b) {
  if (!r) return FALSE;
  *r = RECT{l, t, rr, b};
  return TRUE;
}
BOOL SetRectEmpty(LPRECT r) {
  return SetRect(r, 0, 0, 0, 0);
}
BOOL IsRectEmpty(const RECT* r) {
  return !r || r->right <= r->left || r->bottom <= r->top;
}
BOOL PtInRect(const RECT* r, POINT p) {
  return r && p.x >= r->left && p.x < r->right && p.y >= r->top && p.y < r->bottom;
}
BOOL InflateRect(LPRECT r, int dx, int dy) {
  if (!r) return FALSE;
  r->left -= dx, r->right += dx, r->top -= dy, r->bottom += dy;
  return TRUE;
}
BOOL OffsetRect(LPRECT r, int dx, int dy) {
  if (!r) return FALSE;
  r->left += dx, r->right += dx, r->top += dy, r->bottom += dy;
  return TRUE;
}
BOOL IntersectRect(LPRECT d, const RECT* a, const RECT* b) {
  if (!d || !a || !b) return FALSE;
  // Worked out in a local first, so d may be a or b. Rectangles that merely touch do not
  // intersect: right edge 10 against left edge 10 gives zero width, and d is cleared.
  RECT r{ulm_max(a->left, b->left), ulm_max(a->top, b->top), ulm_min(a->right, b->right),
         ulm_min(a->bottom, b->bottom)};
  if (r.right <= r.left || r.bottom <= r.top) {
    *d = RECT{0, 0, 0, 0};
    return FALSE;
  }
  *d = r;
  return TRUE;
}
BOOL UnionRect(LPRECT d, const RECT* a, const RECT* b) {
  if (!d || !a || !b) return FALSE;
  return static_cast<CRect*>(d)->UnionRect(a, b);
}
BOOL CopyRect(LPRECT d, const RECT* s) {
  if (!d || !s) return FALSE;
  *d = *s;
  return TRUE;
}
BOOL EqualRect(const RECT* a, const RECT* b) {
  return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

// ---- CGdiObject

IMPLEMENT_DYNAMIC(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)
IMPLEMENT_DYNAMIC(CPalette, CGdiObject)

CGdiObject::~CGdiObject() {
  DeleteObject();
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ hObject) {
  GdiObj* o = Obj(hObject);
  if (!o) return nullptr;
  if (o->owner) return o->owner;
  auto& t = temps()[o];
  if (!t) {
    switch (o->type) {
      case OBJ_PEN:
        t.reset(new CPen);
        break;
      case OBJ_BRUSH:
        t.reset(new CBrush);
        break;
      case OBJ_FONT:
        t.reset(new CFont);
        break;
      case OBJ_BITMAP:
        t.reset(new CBitmap);
        break;
      case OBJ_REGION:
        t.reset(new CRgn);
        break;
      case OBJ_PAL:
        t.reset(new CPalette);
        break;
      default:
        t.reset(new CGdiObject);
        break;
    }
    // A stand-in never owns its handle.
    t->m_hObject = hObject;
  }
  return t.get();
}

BOOL CGdiObject::Attach(HGDIOBJ hObject) {
  GdiObj* o = Obj(hObject);
  if (!o || m_hObject) return FALSE;
  if (auto it = temps().find(o); it != temps().end()) {
    it->second->m_hObject = nullptr;
    temps().erase(it);
  }
  m_hObject = hObject;
  if (!o->stock) o->owner = this;
  return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ h = m_hObject;
  // A wrapper that merely holds the handle must not clear the record of the real owner.
  if (GdiObj* o = Obj(h); o && o->owner == this) o->owner = nullptr;
  m_hObject = nullptr;
  return h;
}

// Only the recorded owner frees. An instance whose handle is already dead, or is not its own, just
// empties itself; the result is then TRUE for a stock object and FALSE otherwise.
BOOL CGdiObject::DeleteObject() {
  if (!m_hObject) return FALSE;
  GdiObj* o = Obj(m_hObject);
  if (!o) {
    m_hObject = nullptr;
    return FALSE;
  }
  if (o->owner != this) {
    // A stand-in or a stock object: forget the handle, keep the object.
    m_hObject = nullptr;
    return o->stock ? TRUE : FALSE;
  }
  o->owner = nullptr;
  HGDIOBJ h = m_hObject;
  // Freeing is refused for a bitmap still selected in a device context. Ownership is then put back
  // and the handle kept, so the call can be repeated once the bitmap is selected out.
  if (!FreeHandle(h)) {
    o->owner = this;
    return FALSE;
  }
  m_hObject = nullptr;
  return TRUE;
}

int CGdiObject::GetObject(int nCount, LPVOID lpObject) const {
  return ::GetObject(m_hObject, nCount, lpObject);
}
UINT CGdiObject::GetObjectType() const {
  return ::GetObjectType(m_hObject);
}
BOOL CGdiObject::CreateStockObject(int nIndex) {
  HGDIOBJ h = ::GetStockObject(nIndex);
  return h ? Attach(h) : FALSE;
}

// ---- CPen

CPen::CPen(int nPenStyle, int nWidth, COLORREF crColor) {
  CreatePen(nPenStyle, nWidth, crColor);
}
CPen::CPen(int nPenStyle, int nWidth, const LOGBRUSH* pLogBrush, int nStyleCount, const DWORD* lpStyle) {
  CreatePen(nPenStyle, nWidth, pLogBrush, nStyleCount, lpStyle);
}
BOOL CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor) {
  return Attach(::CreatePen(nPenStyle, nWidth, crColor));
}
BOOL CPen::CreatePen(int nPenStyle, int nWidth, const LOGBRUSH* pLogBrush, int nStyleCount,
                     const DWORD* lpStyle) {
  if (!pLogBrush) return FALSE;
  if ((nPenStyle & PS_STYLE_MASK) == PS_USERSTYLE && (nStyleCount <= 0 || !lpStyle || nStyleCount > 16))
    return FALSE;
  // A cosmetic pen is one pixel wide.
  if ((nPenStyle & PS_TYPE_MASK) == PS_COSMETIC && nWidth != 1) return FALSE;
  auto* p = new PenObj;
  p->style = (UINT)nPenStyle;
  p->width = nWidth;
  p->color = pLogBrush->lbColor & 0xFFFFFF;
  p->ext = true;
  // The lengths are copied, so the caller's array may go away after the call.
  if ((nPenStyle & PS_STYLE_MASK) == PS_USERSTYLE) p->dashes.assign(lpStyle, lpStyle + nStyleCount);
  return Attach(NewHandle(p));
}
BOOL CPen::CreatePenIndirect(LOGPEN* lp) {
  return lp ? CreatePen((int)lp->lopnStyle, lp->lopnWidth.x, lp->lopnColor) : FALSE;
}
int CPen::GetLogPen(LOGPEN* pLogPen) {
  return GetObject(sizeof(LOGPEN), pLogPen);
}

// ---- CBrush

CBrush::CBrush(COLORREF crColor) {
  CreateSolidBrush(crColor);
}
CBrush::CBrush(int nIndex, COLORREF crColor) {
  CreateHatchBrush(nIndex, crColor);
}
CBrush::CBrush(CBitmap* pBitmap) {
  CreatePatternBrush(pBitmap);
}
BOOL CBrush::CreateSolidBrush(COLORREF crColor) {
  return Attach(::CreateSolidBrush(crColor));
}
BOOL CBrush::CreateHatchBrush(int nIndex, COLORREF crColor) {
  return Attach(::CreateHatchBrush(nIndex, crColor));
}
BOOL CBrush::CreatePatternBrush(CBitmap* pBitmap) {
  auto* bm = pBitmap ? dynamic_cast<BitmapObj*>(Obj(pBitmap->m_hObject)) : nullptr;
  if (!bm) return FALSE;
  auto* b = new BrushObj;
  b->style = BS_PATTERN;
  // A deep copy, so drawing into the bitmap later, or deleting it, does not alter the brush.
  b->pattern = bm->img.copy();
  return Attach(NewHandle(b));
}
BOOL CBrush::CreateBrushIndirect(const LOGBRUSH* lb) {
  if (!lb) return FALSE;
  switch (lb->lbStyle) {
    case BS_SOLID:
      return CreateSolidBrush(lb->lbColor);
    case BS_HATCHED:
      return CreateHatchBrush((int)lb->lbHatch, lb->lbColor);
    case BS_NULL: {
      auto* b = new BrushObj;
      b->style = BS_NULL;
      return Attach(NewHandle(b));
    }
    default:
      return FALSE;
  }
}
BOOL CBrush::CreateSysColorBrush(int nIndex) {
  return CreateSolidBrush(::GetSysColor(nIndex));
}
int CBrush::GetLogBrush(LOGBRUSH* pLogBrush) {
  return GetObject(sizeof(LOGBRUSH), pLogBrush);
}

// ---- CFont

BOOL CFont::CreateFontIndirect(const LOGFONT* lpLogFont) {
  return Attach(::CreateFontIndirect(lpLogFont));
}
BOOL CFont::CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                       BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision,
                       BYTE nClipPrecision, BYTE nQuality, BYTE nPitchAndFamily, LPCTSTR lpszFacename) {
  LOGFONT lf{};
  lf.lfHeight = nHeight;
  lf.lfWidth = nWidth;
  lf.lfEscapement = nEscapement;
  lf.lfOrientation = nOrientation;
  lf.lfWeight = nWeight;
  lf.lfItalic = bItalic;
  lf.lfUnderline = bUnderline;
  lf.lfStrikeOut = cStrikeOut;
  lf.lfCharSet = nCharSet;
  lf.lfOutPrecision = nOutPrecision;
  lf.lfClipPrecision = nClipPrecision;
  lf.lfQuality = nQuality;
  lf.lfPitchAndFamily = nPitchAndFamily;
  // lf starts zeroed and at most LF_FACESIZE - 1 characters are copied, so a long name is cut and
  // still ends in a zero.
  if (lpszFacename) strncpy(lf.lfFaceName, lpszFacename, LF_FACESIZE - 1);
  return CreateFontIndirect(&lf);
}
BOOL CFont::CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC* pDC) {
  LOGFONT lf{};
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfHeight = nPointSize;
  lf.lfWeight = FW_NORMAL;
  if (lpszFaceName) strncpy(lf.lfFaceName, lpszFaceName, LF_FACESIZE - 1);
  return CreatePointFontIndirect(&lf, pDC);
}
// Expects lfHeight in tenths of a point. With no context, 120 gives MulDiv(96, 120, 720) = 16,
// stored as -16.
BOOL CFont::CreatePointFontIndirect(const LOGFONT* lpLogFont, CDC* pDC) {
  if (!lpLogFont) return FALSE;
  LOGFONT lf = *lpLogFont;
  // Tenths of a point to device pixels, then to logical units of the context.
  int dpi = pDC ? pDC->GetDeviceCaps(LOGPIXELSY) : 96;
  POINT pt{0, MulDiv(dpi, lf.lfHeight, 720)};
  // The origin is converted along with the height so that their difference keeps the scale and
  // loses any shift: results of -34 and -50 give 16.
  POINT org{0, 0};
  if (pDC) {
    pDC->DPtoLP(&pt);
    pDC->DPtoLP(&org);
  }
  // The absolute value covers mappings where y grows upward. The minus sign marks a character
  // height, which is what a point size measures, rather than a cell height.
  lf.lfHeight = -std::abs(pt.y - org.y);
  return CreateFontIndirect(&lf);
}
int CFont::GetLogFont(LOGFONT* pLogFont) {
  return GetObject(sizeof(LOGFONT), pLogFont);
}

// ---- CBitmap

BOOL CBitmap::CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits) {
  if (nWidth <= 0 || nHeight <= 0) return FALSE;
  auto* b = new BitmapObj;
  b->img = QImage(nWidth, nHeight, QImage::Format_RGB32);
  b->bpp = (int)(nPlanes * nBitcount);
  b->img.fill(b->bpp == 1 ? Qt::black : Qt::black);
  if (lpBits && b->bpp == 1) {
    // Monochrome rows padded to 16 bits; set bits are white.
    int stride = ((nWidth + 15) / 16) * 2;
    // The leftmost pixel is the top bit of its byte: in a row 10 wide the stride is 2, and x = 9
    // is read from byte 1 with mask 0x40.
    auto* bits = static_cast<const BYTE*>(lpBits);
    for (int y = 0; y < nHeight; ++y)
      for (int x = 0; x < nWidth; ++x)
        if (bits[y * stride + x / 8] & (0x80 >> (x % 8))) b->img.setPixel(x, y, qRgb(255, 255, 255));
  } else if (lpBits && b->bpp == 32) {
    // RGB32 rows are 4 bytes a pixel with no padding, so one copy covers the image. lpBits must
    // hold width * height * 4 bytes.
    memcpy(b->img.bits(), lpBits, (size_t)nWidth * nHeight * 4);
  }
  return Attach(NewHandle(b));
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight) {
  if (nWidth <= 0 || nHeight <= 0) return FALSE;
  auto* b = new BitmapObj;
  b->img = QImage(nWidth, nHeight, QImage::Format_RGB32);
  if (b->img.isNull()) {
    delete b;
    return FALSE;
  }
  b->img.fill(Qt::black);
  return Attach(NewHandle(b));
}

BOOL CBitmap::LoadDIBData(const void* pData, size_t nSize) {
  QImage img;
  if (!pData || !img.loadFromData(static_cast<const uchar*>(pData), (int)nSize, "BMP")) return FALSE;
  auto* b = new BitmapObj;
  // Qt decodes a 24-bit BMP into 32-bit pixels, so a depth of 32 is recorded as 24. An 8-bit file
  // keeps 8 in bpp although its pixels are widened on the next line.
  b->bpp = img.depth() == 32 ? 24 : img.depth();
  b->img = img.convertToFormat(QImage::Format_RGB32);
  return Attach(NewHandle(b));
}

BOOL CBitmap::LoadDIBFile(LPCTSTR lpszPath) {
  if (!lpszPath) return FALSE;
  std::string path = ulm::ResolvePath(lpszPath);
  QImageReader reader(QString::fromUtf8(path.c_str()), "BMP");
  QImage img = reader.read();
  if (img.isNull()) return FALSE;
  auto* b = new BitmapObj;
  b->bpp = img.depth() == 32 ? 24 : img.depth();
  b->img = img.convertToFormat(QImage::Format_RGB32);
  return Attach(NewHandle(b));
}

BOOL CBitmap::SaveDIBFile(LPCTSTR lpszPath) const {
  auto* b = dynamic_cast<BitmapObj*>(Obj(m_hObject));
  if (!b || !lpszPath) return FALSE;
  QImageWriter w(QString::fromUtf8(lpszPath), "BMP");
  return w.write(b->img.convertToFormat(QImage::Format_RGB888)) ? TRUE : FALSE;
}

BOOL CBitmap::LoadBitmap(UINT nIDResource) {
  return LoadBitmap(MAKEINTRESOURCE(nIDResource));
}
BOOL CBitmap::LoadBitmap(LPCTSTR lpszResourceName) {
  // Checked first so that an instance already in use fails before a resource is searched for and
  // decoded.
  if (m_hObject) return FALSE;
  const ulm::res::BinaryResource* b = AfxFindBinaryResource(nullptr, lpszResourceName, RT_BITMAP);
  return b ? LoadDIBData(b->data.data(), b->data.size()) : FALSE;
}

int CBitmap::GetBitmap(BITMAP* pBitMap) {
  return GetObject(sizeof(BITMAP), pBitMap);
}
CSize CBitmap::GetBitmapDimension() const {
  auto* b = dynamic_cast<BitmapObj*>(Obj(m_hObject));
  return b ? CSize(b->img.width(), b->img.height()) : CSize(0, 0);
}
// Copies the stored rows, top row first, at 4 bytes a pixel and not at the depth GetBitmap
// reports: a 24-bit bitmap 10 wide is reported with 30-byte rows but stored with 40. Returns the
// number of bytes copied, at most dwCount.
DWORD CBitmap::GetBitmapBits(DWORD dwCount, LPVOID lpBits) const {
  auto* b = dynamic_cast<BitmapObj*>(Obj(m_hObject));
  if (!b || !lpBits) return 0;
  DWORD n = ulm_min(dwCount, (DWORD)b->img.sizeInBytes());
  memcpy(lpBits, b->img.constBits(), n);
  return n;
}

// ---- CRgn

static RgnObj* RgnOf(const CRgn* r) {
  return r ? dynamic_cast<RgnObj*>(Obj(r->m_hObject)) : nullptr;
}

BOOL CRgn::CreateRectRgn(int x1, int y1, int x2, int y2) {
  return Attach(::CreateRectRgn(x1, y1, x2, y2));
}
BOOL CRgn::CreateRectRgnIndirect(LPCRECT r) {
  return r ? CreateRectRgn(r->left, r->top, r->right, r->bottom) : FALSE;
}
BOOL CRgn::CreateEllipticRgn(int x1, int y1, int x2, int y2) {
  auto* r = new RgnObj;
  r->rgn = QRegion(
      QRect(QPoint(ulm_min(x1, x2), ulm_min(y1, y2)), QPoint(ulm_max(x1, x2) - 1, ulm_max(y1, y2) - 1)),
      QRegion::Ellipse);
  return Attach(NewHandle(r));
}
BOOL CRgn::CreateEllipticRgnIndirect(LPCRECT r) {
  return r ? CreateEllipticRgn(r->left, r->top, r->right, r->bottom) : FALSE;
}
BOOL CRgn::CreatePolygonRgn(const POINT* lpPoints, int nCount, int nMode) {
  int n = nCount;
  return CreatePolyPolygonRgn(lpPoints, &n, 1, nMode);
}
// lpPoints holds the polygons back to back: with counts {4, 3} the second one starts at point 4,
// so the array needs 7 points.
BOOL CRgn::CreatePolyPolygonRgn(const POINT* lpPoints, const int* lpPolyCounts, int nCount,
                                int nPolyFillMode) {
  if (!lpPoints || !lpPolyCounts || nCount <= 0) return FALSE;
  auto* r = new RgnObj;
  const POINT* p = lpPoints;
  for (int i = 0; i < nCount; ++i) {
    QPolygon poly;
    for (int k = 0; k < lpPolyCounts[i]; ++k) poly << QPoint(p[k].x, p[k].y);
    p += lpPolyCounts[i];
    QRegion part(poly, nPolyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    // WINDING merges the polygons and ALTERNATE cancels where they overlap, so a small square
    // inside a large one leaves a hole under ALTERNATE and disappears under WINDING.
    r->rgn = nPolyFillMode == WINDING ? (r->rgn | part) : (r->rgn ^ part);
  }
  return Attach(NewHandle(r));
}
BOOL CRgn::CreateRoundRectRgn(int x1, int y1, int x2, int y2, int x3, int y3) {
  QPainterPath path;
  // x3 and y3 are the full width and height of the corner ellipse, while addRoundedRect wants
  // radii: x3 = 10 gives 5.
  path.addRoundedRect(QRectF(x1, y1, x2 - x1, y2 - y1), x3 / 2.0, y3 / 2.0);
  auto* r = new RgnObj;
  r->rgn = QRegion(path.toFillPolygon().toPolygon());
  return Attach(NewHandle(r));
}
int CRgn::CombineRgn(const CRgn* pRgn1, const CRgn* pRgn2, int nCombineMode) {
  return ::CombineRgn((HRGN)m_hObject, pRgn1 ? (HRGN)pRgn1->m_hObject : nullptr,
                      pRgn2 ? (HRGN)pRgn2->m_hObject : nullptr, nCombineMode);
}
int CRgn::CopyRgn(const CRgn* pRgnSrc) {
  return CombineRgn(pRgnSrc, nullptr, RGN_COPY);
}
BOOL CRgn::EqualRgn(const CRgn* pRgn) const {
  auto *a = RgnOf(this), *b = RgnOf(pRgn);
  return a && b && a->rgn == b->rgn;
}
int CRgn::OffsetRgn(int x, int y) {
  auto* r = RgnOf(this);
  if (!r) return ERROR;
  r->rgn.translate(x, y);
  return RgnKind(r->rgn);
}
int CRgn::GetRgnBox(LPRECT lpRect) const {
  auto* r = RgnOf(this);
  if (!r || !lpRect) return ERROR;
  // Qt's right and bottom lie inside the box, so 1 is added to return to the platform's form: a
  // region made by CreateRectRgn(0, 0, 10, 20) comes back as the same four numbers.
  QRect b = r->rgn.boundingRect();
  *lpRect = r->rgn.isEmpty() ? RECT{0, 0, 0, 0} : RECT{b.left(), b.top(), b.right() + 1, b.bottom() + 1};
  return RgnKind(r->rgn);
}
BOOL CRgn::PtInRegion(int x, int y) const {
  auto* r = RgnOf(this);
  return r && r->rgn.contains(QPoint(x, y));
}
// Any overlap is enough; the rectangle need not lie wholly inside. Its edges must be in order, as
// they are not sorted here.
BOOL CRgn::RectInRegion(LPCRECT lpRect) const {
  auto* r = RgnOf(this);
  return r && lpRect &&
         r->rgn.intersects(
             QRect(QPoint(lpRect->left, lpRect->top), QPoint(lpRect->right - 1, lpRect->bottom - 1)));
}
// Replaces the area of an existing region and does nothing without one. Unlike CreateRectRgn it
// does not sort the corners, so x1 and y1 must be the smaller ones.
void CRgn::SetRectRgn(int x1, int y1, int x2, int y2) {
  if (auto* r = RgnOf(this)) r->rgn = QRegion(QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1)));
}
