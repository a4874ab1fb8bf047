// Device contexts on QPainter. Logical coordinates are mapped to device pixels here (mapping modes,
// window and viewport origins and extents), and the painter always draws in device pixels without
// antialiasing, so that one-pixel lines and raster operations come out exactly.
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPicture>
#include <QScreen>
#include <QTextLayout>
#include <QWidget>
#include <cmath>
#include <cstring>
#include <map>
#include <set>

#include "internal/GdiImpl.h"
#include "internal/HitTipsImpl.h"
#include "internal/KeptDrawing.h"
#include "internal/WndImpl.h"
#include "ui/CDC.h"
#include "ui/CWnd.h"

namespace ulm::ui {

namespace {

// Implements device contexts as DcState records whose address serves as the HDC; a set of the live
// ones lets a stale handle be recognised. Contexts of a window draw into a backing image, which is
// copied to the widget during its paint event. Shapes, lines and blits map their points and then
// make an Op, which brings the painter in line with the context's pen, brush, clip and raster
// operation; text sets the painter up by itself. Paths, printing calls, the handle-based functions
// and icon drawing are built on the same state. A context needs its device set before its painter
// begins.
std::set<DcState*>& liveDcs() {
  static std::set<DcState*> s;
  return s;
}

// Window backing images: what the window shows, kept so that client contexts can draw onto it
// (and raster operations can read it) outside painting.
struct Backing {
  // Contexts hold a pointer to this image. The map does not move its entries, so the pointer stays
  // good until the window's watcher erases the entry; a resize assigns a new picture to the same
  // object.
  QImage img;
  QRegion pendingShow;   // drawn by client contexts, not yet shown
  bool invalid = false;  // the window asked to be repainted (or was shown or resized)
  bool valid = false;    // the window's own painting has filled the image
};
std::map<HWND, Backing>& backings() {
  static auto* m = new std::map<HWND, Backing>;  // outlives the widgets destroyed at exit
  return *m;
}

// Showing or resizing a window makes its picture invalid, as invalidating it does.
class BackingWatcher : public QObject {
 public:
  explicit BackingWatcher(HWND h, QObject* parent) : QObject(parent), m_h(h) {}
  // The watcher is a child of the widget, so it goes when the widget goes and takes the backing
  // image with it.
  ~BackingWatcher() override { backings().erase(m_h); }
  bool eventFilter(QObject*, QEvent* e) override {
    QEvent::Type t = e->type();
    if (t == QEvent::Show || t == QEvent::Resize || t == QEvent::WindowStateChange) {
      // Looks the window up with find, not with [], so that an event does not create an entry. The
      // filter returns false below, and the widget still gets the event.
      auto it = backings().find(m_h);
      if (it != backings().end()) it->second.invalid = true;
    }
    return false;
  }

 private:
  HWND m_h;
};

constexpr double kPi = 3.14159265358979323846;

QPainter::CompositionMode RopMode(int rop) {
  switch (rop) {
    case R2_NOTMERGEPEN:
      return QPainter::RasterOp_NotSourceAndNotDestination;
    case R2_MASKNOTPEN:
      return QPainter::RasterOp_NotSourceAndDestination;
    case R2_NOTCOPYPEN:
      return QPainter::RasterOp_NotSource;
    case R2_MASKPENNOT:
      return QPainter::RasterOp_SourceAndNotDestination;
    case R2_NOT:
      return QPainter::RasterOp_NotDestination;
    case R2_XORPEN:
      return QPainter::RasterOp_SourceXorDestination;
    case R2_NOTMASKPEN:
      return QPainter::RasterOp_NotSourceOrNotDestination;
    case R2_MASKPEN:
      return QPainter::RasterOp_SourceAndDestination;
    case R2_NOTXORPEN:
      return QPainter::RasterOp_NotSourceXorDestination;
    case R2_MERGENOTPEN:
      return QPainter::RasterOp_NotSourceOrDestination;
    case R2_MERGEPENNOT:
      return QPainter::RasterOp_SourceOrNotDestination;
    case R2_MERGEPEN:
      return QPainter::RasterOp_SourceOrDestination;
    // R2_COPYPEN lands here, and so do R2_BLACK, R2_WHITE and R2_NOP: for the first two RopColor
    // replaces the colour, and for the last SetPen and SetBrush choose no pen and no brush.
    default:
      return QPainter::CompositionMode_SourceOver;
  }
}

// The 8x8 hatch tiles: set pixels are drawn in the brush colour, the others in the background
// colour (opaque mode) or left alone (transparent mode).
bool HatchBit(int hatch, int x, int y) {
  switch (hatch) {
    case HS_HORIZONTAL:
      return y == 7;
    case HS_VERTICAL:
      return x == 7;
    case HS_FDIAGONAL:
      return x == y;
    case HS_BDIAGONAL:
      // In row 0 this sets pixel 7 and in row 7 pixel 0, a line rising to the right; HS_FDIAGONAL
      // above falls to the right.
      return x == 7 - y;
    case HS_CROSS:
      return x == 7 || y == 7;
    case HS_DIAGCROSS:
      return x == y || x == 7 - y;
    default:
      return false;
  }
}

// The tiles last made are kept (per thread): the same tile image is handed out again, so the
// painter need not prepare a new pattern for every figure drawn with the same hatch.
QImage HatchTile(int hatch, COLORREF fg, COLORREF bg, bool opaque) {
  struct Kept {
    int hatch = -1;
    COLORREF fg = 0, bg = 0;
    bool opaque = false;
    QImage tile;
  };
  thread_local Kept kept[8];
  thread_local unsigned next = 0;
  // A transparent tile does not depend on the background colour, so the colour is set to 0 before
  // the search; otherwise equal tiles would take up several of the eight places.
  if (!opaque) bg = 0;
  for (const Kept& k : kept)
    if (k.hatch == hatch && k.fg == fg && k.bg == bg && k.opaque == opaque) return k.tile;
  QImage t(8, 8, QImage::Format_ARGB32);
  // The unset pixels of a transparent tile get alpha 0, so painting with the tile leaves what lies
  // under them.
  QRgb f = ToQColor(fg).rgb(), b = opaque ? ToQColor(bg).rgb() : qRgba(0, 0, 0, 0);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) t.setPixel(x, y, HatchBit(hatch, x, y) ? f : b);
  // The places are reused in turn, the oldest first. The copy returned shares its pixels with the
  // kept one, which is what lets the painter recognise the tile again.
  kept[next++ % 8] = {hatch, fg, bg, opaque, t};
  return t;
}

}  // namespace

DcState* StateOf(HDC h) {
  auto* s = reinterpret_cast<DcState*>(h);
  // The address is looked up before it is used as a pointer, so a handle of a deleted context
  // gives null instead of a read of freed memory.
  return (s && liveDcs().count(s)) ? s : nullptr;
}

void BeginPainter(DcState& s) {
  // A painter that begins anew has default settings, so the record of what was last applied is
  // void and the next Op sets up the whole painter. Without a device the painter stays inactive,
  // which Op reports through ok.
  s.applied.valid = false;
  if (!s.device) return;
  if (!s.painter.isActive()) s.painter.begin(s.device);
  s.painter.setRenderHint(QPainter::Antialiasing, false);
  s.painter.setRenderHint(QPainter::TextAntialiasing, true);
}

void EndPainter(DcState& s) {
  if (s.painter.isActive()) s.painter.end();
}

// Gives the window's backing image, bringing its size up to the widget's first. With create false
// a window that has none yields null. The first call also installs the watcher that later marks or
// drops the image.
QImage* BackingOf(HWND hWnd, bool create) {
  QWidget* w = Widget(hWnd);
  if (!w) return nullptr;
  auto it = backings().find(hWnd);
  // A window of zero width or height still gets a picture of at least one pixel, because a painter
  // cannot begin on an empty image.
  QSize sz = w->size().expandedTo(QSize(1, 1));
  if (it == backings().end()) {
    if (!create) return nullptr;
    it = backings().emplace(hWnd, Backing{}).first;
    w->installEventFilter(new BackingWatcher(hWnd, w));
  }
  Backing& b = it->second;
  if (b.img.size() != sz) {
    QImage n(sz, QImage::Format_RGB32);
    // After a resize the new area starts in the window colour and the old picture is kept at the
    // top left, so there is something to show until the window repaints.
    n.fill(ToQColor(::GetSysColor(COLOR_WINDOW)));
    if (!b.img.isNull()) {
      QPainter p(&n);
      p.drawImage(0, 0, b.img);
    }
    b.img = n;
  }
  return &b.img;
}

// ScrollWindow: the picture moves with the window's pixels; the part uncovered is painted anew.
void ScrollBacking(HWND hWnd, int dx, int dy, const RECT* lpRect) {
  auto it = backings().find(hWnd);
  if (it == backings().end()) return;
  Backing& b = it->second;
  // The corner form of QRect is inclusive, hence the minus one: a RECT from 0 to 100 covers pixels
  // 0 to 99.
  QRect area = lpRect
                   ? QRect(QPoint(lpRect->left, lpRect->top), QPoint(lpRect->right - 1, lpRect->bottom - 1))
                   : b.img.rect();
  area &= b.img.rect();
  if (!area.isEmpty()) {
    // The part is copied out first, because source and destination overlap in the same image. With
    // dx 10 the left ten columns keep their old pixels here.
    QImage part = b.img.copy(area);
    QPainter p(&b.img);
    p.setClipRect(area);
    p.drawImage(area.topLeft() + QPoint(dx, dy), part);
  }
  // The uncovered strip holds stale pixels, so the next paint must run the window's own painting
  // instead of merely showing the image.
  b.invalid = true;
}

void NoteInvalid(HWND hWnd) {
  auto it = backings().find(hWnd);
  if (it != backings().end()) it->second.invalid = true;
}

// Called first at each paint of a window. True means the picture has been copied to the widget and
// the paint is done; false lets the normal painting run, which fills the image again.
bool ShowBackingOnly(WndRec* rec, QPaintEvent* e) {
  if (!rec || !e) return false;
  auto it = backings().find(rec->h);
  if (it == backings().end()) return false;
  Backing& b = it->second;
  // The picture of the window is still good: show it (with what client contexts drew on it).
  bool only = !b.invalid && b.valid && rec->widget && b.img.size() == rec->widget->size();
  b.pendingShow = QRegion();
  // The flags are cleared after the decision has been taken from them. They are cleared for the
  // full paint too, since that paint answers the request.
  b.invalid = false;
  if (!only) return false;
  QPainter p(rec->widget.data());
  p.setClipRegion(e->region());
  p.drawImage(0, 0, b.img);
  return true;
}

QImage* ImageOf(CDC* pDC) {
  return pDC && pDC->m_pState ? pDC->m_pState->image : nullptr;
}

}  // namespace ulm::ui

using namespace ulm::ui;

// ---------------------------------------------------------------- mapping

namespace {

// Device point of a logical point.
inline QPointF MapF(const DcAttrs& a, double x, double y) {
  // Moves to the window origin, scales by viewport over window extent, then adds the viewport
  // origin. At 96 dpi in MM_LOMETRIC the extents are 254 and 96, so x 254 gives 96 pixels, and y
  // 254 gives -96 because the y extent is negative. The window extents must not be zero, which the
  // setters see to.
  double dx = (x - a.wOrg.x()) * a.vExt.width() / (double)a.wExt.width() + a.vOrg.x();
  double dy = (y - a.wOrg.y()) * a.vExt.height() / (double)a.wExt.height() + a.vOrg.y();
  return QPointF(dx, dy);
}
inline QPoint Map(const DcAttrs& a, int x, int y) {
  // In text mode one unit is one pixel, so whole-number arithmetic gives the result without the
  // detour through double.
  if (a.mapMode == MM_TEXT) return QPoint(x - a.wOrg.x() + a.vOrg.x(), y - a.wOrg.y() + a.vOrg.y());
  QPointF p = MapF(a, x, y);
  return QPoint((int)std::lround(p.x()), (int)std::lround(p.y()));
}
inline QPoint Unmap(const DcAttrs& a, int x, int y) {
  // The inverse of MapF, rounded, so a round trip need not return the same logical value: at 96
  // dpi in MM_LOMETRIC logical 1 maps to pixel 0, and pixel 0 maps back to 0. The viewport extents
  // are the divisors here and must not be zero.
  double lx = (x - a.vOrg.x()) * (double)a.wExt.width() / a.vExt.width() + a.wOrg.x();
  double ly = (y - a.vOrg.y()) * (double)a.wExt.height() / a.vExt.height() + a.wOrg.y();
  return QPoint((int)std::lround(lx), (int)std::lround(ly));
}
inline double ScaleX(const DcAttrs& a) {
  // The size of one logical unit in pixels without its direction; pen widths, radii and fonts use
  // it, while Map carries the sign.
  return std::fabs(a.vExt.width() / (double)a.wExt.width());
}
inline double ScaleY(const DcAttrs& a) {
  return std::fabs(a.vExt.height() / (double)a.wExt.height());
}

// A device rectangle of a logical box, normalized; right and bottom exclusive.
QRect MapBox(const DcAttrs& a, int x1, int y1, int x2, int y2) {
  // The corners are sorted after mapping, since an upward y axis or a box given backwards swaps
  // them. A box whose two x values map to the same pixel comes out with width 0.
  QPoint p1 = Map(a, x1, y1), p2 = Map(a, x2, y2);
  int l = std::min(p1.x(), p2.x()), r = std::max(p1.x(), p2.x());
  int t = std::min(p1.y(), p2.y()), b = std::max(p1.y(), p2.y());
  return QRect(l, t, r - l, b - t);
}

// The extents a fixed mapping mode has for a device of the given resolution.
void FixedExtents(DcAttrs& a, int dpiX, int dpiY) {
  int per = 0;  // logical units per inch
  switch (a.mapMode) {
    case MM_LOMETRIC:
      per = 254;
      break;
    case MM_HIMETRIC:
      per = 2540;
      break;
    case MM_LOENGLISH:
      per = 100;
      break;
    case MM_HIENGLISH:
      per = 1000;
      break;
    case MM_TWIPS:
      per = 1440;
      break;
    default:
      return;
  }
  // One inch is "per" logical units on one side and the resolution on the other. For MM_TWIPS at
  // 96 dpi that is 1440 to 96, or 15 units to a pixel. The minus makes y grow upward in the fixed
  // modes.
  a.wExt = QSize(per, per);
  a.vExt = QSize(dpiX, -dpiY);
}

}  // namespace

// ---------------------------------------------------------------- CDC basics

IMPLEMENT_DYNAMIC(CDC, CObject)
IMPLEMENT_DYNAMIC(CPaintDC, CDC)
IMPLEMENT_DYNAMIC(CClientDC, CDC)
IMPLEMENT_DYNAMIC(CWindowDC, CDC)
IMPLEMENT_DYNAMIC(CImageDC, CDC)

static CDC* DcFromHandleHook(HDC h) {
  return CDC::FromHandle(h);
}
extern ULM_EXPORT void AfxSetDCFromHandle(CDC* (*pfn)(HDC));
static bool PaintHookFn(WndRec* rec, QEvent* e) {
  return ShowBackingOnly(rec, static_cast<QPaintEvent*>(e));
}
// The value is of no interest: its initialiser runs when the library loads and installs the handle
// lookup and the three window hooks for painting, invalidating and scrolling.
static const int g_dcHookInstalled =
    (AfxSetDCFromHandle(&DcFromHandleHook), ulm::ui::PaintHook = &PaintHookFn,
     ulm::ui::InvalidateHook = &NoteInvalid, ulm::ui::ScrollHook = &ScrollBacking, 1);

CDC::CDC() = default;

CDC::~CDC() {
  DeleteDC();
}

void CDC::InitState() {
  // A derived context creates the state itself and fills in image, device and size before it calls
  // this; a bare state is made when there is none. The order matters, since the last line here
  // begins the painter on that device.
  if (!m_pState) m_pState = new DcState;
  m_pState->dc = this;
  liveDcs().insert(m_pState);
  // The handle is the address of the state and not of the CDC, so it remains the same when another
  // CDC object attaches to it.
  m_hDC = m_hAttribDC = reinterpret_cast<HDC>(m_pState);
  m_pState->a.pen = GetStockObject(BLACK_PEN);
  m_pState->a.brush = GetStockObject(WHITE_BRUSH);
  m_pState->a.font = GetStockObject(SYSTEM_FONT);
  BeginPainter(*m_pState);
}

CDC* CDC::FromHandle(HDC hDC) {
  DcState* s = StateOf(hDC);
  return s ? s->dc : nullptr;
}

// Fails when this object already has a state, which would otherwise be lost. The state's owner
// pointer moves to this object, so the former owner should have detached, or both would delete the
// same state.
BOOL CDC::Attach(HDC hDC) {
  DcState* s = StateOf(hDC);
  if (!s || m_pState) return FALSE;
  m_pState = s;
  s->dc = this;
  m_hDC = m_hAttribDC = hDC;
  return TRUE;
}

// The state stays alive and registered, so the handle can be attached elsewhere; deleting it is
// then up to the new owner.
HDC CDC::Detach() {
  HDC h = m_hDC;
  m_pState = nullptr;
  m_hDC = m_hAttribDC = nullptr;
  return h;
}

BOOL CDC::DeleteDC() {
  if (!m_pState) return FALSE;
  DcState* s = m_pState;
  // A print job left open is ended while its writer still exists, provided a page was started.
  // After an explicit EndDoc the writer is gone and this step is skipped.
  if (s->kind == kDcPrinter && s->writer && s->pageCount > 0) EndDoc();
  // The painter ends before the state goes, because the device it draws on may be the state's own
  // image.
  EndPainter(*s);
  // The bitmap is released for other contexts: SelectObject refuses one that is still marked as
  // selected elsewhere. The check of selectedIn leaves the mark of another context alone.
  if (auto* bm = dynamic_cast<BitmapObj*>(Obj(s->a.bitmap)); bm && bm->selectedIn == this)
    bm->selectedIn = nullptr;
  liveDcs().erase(s);
  delete s;
  m_pState = nullptr;
  m_hDC = m_hAttribDC = nullptr;
  return TRUE;
}

// The reference context is ignored, since the pictures here share one colour format. The one-pixel
// image is in place before InitState, which needs a device to begin its painter.
BOOL CDC::CreateCompatibleDC(CDC*) {
  if (m_pState) return FALSE;
  m_pState = new DcState;
  m_pState->kind = kDcMemory;
  // A new memory context holds a one-pixel monochrome bitmap until a bitmap is selected.
  m_pState->ownImage = std::make_unique<QImage>(1, 1, QImage::Format_RGB32);
  m_pState->ownImage->fill(Qt::black);
  m_pState->image = m_pState->ownImage.get();
  m_pState->device = m_pState->image;
  m_pState->devSize = QSize(1, 1);
  InitState();
  return TRUE;
}

// Makes a printer context; the driver and device names are not used and the output goes to the
// printer set-up. Registration is done here instead of in InitState, which would also choose the
// system font and begin the painter at once.
BOOL CDC::CreateDC(LPCTSTR, LPCTSTR, LPCTSTR lpszOutput, const void*) {
  if (m_pState) return FALSE;
  extern bool ulmCreatePrinterState(DcState & s, LPCTSTR output);
  m_pState = new DcState;
  if (!ulmCreatePrinterState(*m_pState, lpszOutput)) {
    // The state is not yet among the live ones at this point, so deleting it is enough.
    delete m_pState;
    m_pState = nullptr;
    return FALSE;
  }
  m_pState->dc = this;
  liveDcs().insert(m_pState);
  m_hDC = m_hAttribDC = reinterpret_cast<HDC>(m_pState);
  m_pState->a.pen = GetStockObject(BLACK_PEN);
  m_pState->a.brush = GetStockObject(WHITE_BRUSH);
  m_pState->a.font = GetStockObject(DEVICE_DEFAULT_FONT);
  return TRUE;
}

BOOL CDC::CreateIC(LPCTSTR d, LPCTSTR n, LPCTSTR o, const void* i) {
  return CreateDC(d, n, o, i);
}

BOOL CDC::IsPrinting() const {
  return m_pState && m_pState->printing;
}
void CDC::SetIsPrinting(BOOL b) {
  if (m_pState) m_pState->printing = b != 0;
}

CWnd* CDC::GetWindow() const {
  return m_pState && m_pState->hWnd ? CWnd::FromHandle(m_pState->hWnd) : nullptr;
}

int CDC::SaveDC() {
  if (!m_pState) return 0;
  // The copy takes in the objects, colours, mapping, clip and current position, all part of the
  // attributes; a path under construction is not saved. The result is the level to hand to
  // RestoreDC, starting at 1.
  m_pState->saved.push_back(m_pState->a);
  return (int)m_pState->saved.size();
}

BOOL CDC::RestoreDC(int nSavedDC) {
  if (!m_pState) return FALSE;
  auto& v = m_pState->saved;
  int n = (int)v.size();
  // A negative number counts from the newest level and a positive one names the level. With three
  // saved, -1 gives index 2 and 1 gives index 0; that level and the later ones are then dropped.
  int idx = nSavedDC < 0 ? n + nSavedDC : nSavedDC - 1;
  if (idx < 0 || idx >= n) return FALSE;
  // The image and the device still belong to the bitmap selected now, so its handle is carried
  // over the restored attributes; otherwise the next SelectObject would release the wrong bitmap.
  HGDIOBJ bitmap = m_pState->a.bitmap;
  // The clip comes back with the attributes, and Op notices a changed clip by this counter alone.
  m_pState->clipVersion++;
  m_pState->a = v[idx];
  m_pState->a.bitmap = bitmap;  // the selected bitmap stays
  v.resize(idx);
  return TRUE;
}

int CDC::GetDeviceCaps(int nIndex) const {
  if (!m_pState) return 0;
  const DcState& s = *m_pState;
  switch (nIndex) {
    case TECHNOLOGY:
      return s.kind == kDcPrinter ? DT_RASPRINTER : DT_RASDISPLAY;
    case HORZRES:
      return s.devSize.width();
    case VERTRES:
      return s.devSize.height();
    case HORZSIZE:
      // Pixels over dots per inch gives inches, and 25.4 turns them into millimetres: 1024 pixels
      // at 96 dpi are reported as 271.
      return (int)std::lround(s.devSize.width() * 25.4 / s.dpiX);
    case VERTSIZE:
      return (int)std::lround(s.devSize.height() * 25.4 / s.dpiY);
    case LOGPIXELSX:
      return s.dpiX;
    case LOGPIXELSY:
      return s.dpiY;
    case BITSPIXEL:
      return 24;
    case PLANES:
      return 1;
    case NUMCOLORS:
      return -1;
    case ASPECTX:
    case ASPECTY:
      return 36;
    case ASPECTXY:
      return 51;
    case RASTERCAPS:
      return RC_BITBLT | RC_STRETCHBLT;
    case SIZEPALETTE:
      return 0;
    case PHYSICALWIDTH:
      // Page size and printable size are the same here and the offsets below are 0, so code that
      // subtracts the unprintable margin gets no shift.
      return s.devSize.width();
    case PHYSICALHEIGHT:
      return s.devSize.height();
    case PHYSICALOFFSETX:
    case PHYSICALOFFSETY:
      return 0;
    default:
      return 0;
  }
}

// ---------------------------------------------------------------- mapping

int CDC::GetMapMode() const {
  return m_pState ? m_pState->a.mapMode : 0;
}

int CDC::SetMapMode(int nMapMode) {
  // 0 is no valid mode, so it serves as the failure result, and the mode stays as it was.
  if (!m_pState || nMapMode < MM_TEXT || nMapMode > MM_ANISOTROPIC) return 0;
  DcAttrs& a = m_pState->a;
  int old = a.mapMode;
  a.mapMode = nMapMode;
  if (nMapMode == MM_TEXT) {
    a.wExt = a.vExt = QSize(1, 1);
  } else if (nMapMode == MM_ISOTROPIC || nMapMode == MM_ANISOTROPIC) {
    // Switching from a fixed mode keeps its extents (as the platform does): the metric scale.
    if (old == MM_TEXT) a.wExt = a.vExt = QSize(1, 1);
  } else {
    // The fixed modes derive their scale from the resolution of this context, so one drawing has
    // the same physical size on screen and on paper. The origins are not touched by a change of
    // mode.
    FixedExtents(a, m_pState->dpiX, m_pState->dpiY);
  }
  return old;
}

CPoint CDC::GetViewportOrg() const {
  return m_pState ? CPoint(m_pState->a.vOrg.x(), m_pState->a.vOrg.y()) : CPoint();
}
CPoint CDC::SetViewportOrg(int x, int y) {
  CPoint old = GetViewportOrg();
  if (m_pState) m_pState->a.vOrg = QPoint(x, y);
  return old;
}
CPoint CDC::OffsetViewportOrg(int dx, int dy) {
  CPoint old = GetViewportOrg();
  return SetViewportOrg(old.x + dx, old.y + dy);
}
CPoint CDC::GetWindowOrg() const {
  return m_pState ? CPoint(m_pState->a.wOrg.x(), m_pState->a.wOrg.y()) : CPoint();
}
CPoint CDC::SetWindowOrg(int x, int y) {
  CPoint old = GetWindowOrg();
  if (m_pState) m_pState->a.wOrg = QPoint(x, y);
  return old;
}
CPoint CDC::OffsetWindowOrg(int dx, int dy) {
  CPoint old = GetWindowOrg();
  return SetWindowOrg(old.x + dx, old.y + dy);
}
CSize CDC::GetViewportExt() const {
  return m_pState ? CSize(m_pState->a.vExt.width(), m_pState->a.vExt.height()) : CSize();
}
CSize CDC::GetWindowExt() const {
  return m_pState ? CSize(m_pState->a.wExt.width(), m_pState->a.wExt.height()) : CSize();
}

// The isotropic mode shrinks the viewport extent so that a logical unit has the same size in x and y.
static void AdjustIsotropic(DcAttrs& a) {
  if (a.mapMode != MM_ISOTROPIC) return;
  // The larger scale is brought down to the smaller. With a window extent of 100 by 100 and a
  // viewport of 200 by 100 the scales are 2 and 1, so the viewport becomes 100 by 100. The sign is
  // kept, and with it the direction of the axis.
  double sx = std::fabs(a.vExt.width() / (double)a.wExt.width());
  double sy = std::fabs(a.vExt.height() / (double)a.wExt.height());
  if (sx > sy) {
    int w = (int)std::lround(std::fabs((double)a.wExt.width()) * sy);
    a.vExt.setWidth(a.vExt.width() < 0 ? -w : w);
  } else if (sy > sx) {
    int h = (int)std::lround(std::fabs((double)a.wExt.height()) * sx);
    a.vExt.setHeight(a.vExt.height() < 0 ? -h : h);
  }
  // Rounding may reach 0 with very unequal extents; one pixel is the least, because Unmap divides
  // by these values.
  if (a.vExt.width() == 0) a.vExt.setWidth(1);
  if (a.vExt.height() == 0) a.vExt.setHeight(1);
}

CSize CDC::SetViewportExt(int cx, int cy) {
  CSize old = GetViewportExt();
  if (!m_pState || cx == 0 || cy == 0) return CSize(0, 0);
  DcAttrs& a = m_pState->a;
  // In text mode and the fixed modes the extents belong to the mode: the call changes nothing and
  // reports the present ones. Zero is refused above, as it would make the mapping divide by zero.
  if (a.mapMode != MM_ISOTROPIC && a.mapMode != MM_ANISOTROPIC) return old;
  a.vExt = QSize(cx, cy);
  AdjustIsotropic(a);
  return old;
}
CSize CDC::SetWindowExt(int cx, int cy) {
  CSize old = GetWindowExt();
  if (!m_pState || cx == 0 || cy == 0) return CSize(0, 0);
  DcAttrs& a = m_pState->a;
  if (a.mapMode != MM_ISOTROPIC && a.mapMode != MM_ANISOTROPIC) return old;
  a.wExt = QSize(cx, cy);
  // In the isotropic mode this shrinks the stored viewport for good, so a later change starts from
  // the shrunk value. Set the window extent first and the viewport extent after it.
  AdjustIsotropic(a);
  return old;
}
CSize CDC::ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom) {
  CSize e = GetViewportExt();
  // The new extent goes through the setter, so the same limits hold: a fraction that rounds to 0
  // is refused and the extent stays.
  return SetViewportExt(MulDiv(e.cx, xNum, xDenom), MulDiv(e.cy, yNum, yDenom));
}
CSize CDC::ScaleWindowExt(int xNum, int xDenom, int yNum, int yDenom) {
  CSize e = GetWindowExt();
  return SetWindowExt(MulDiv(e.cx, xNum, xDenom), MulDiv(e.cy, yNum, yDenom));
}

void CDC::DPtoLP(LPPOINT p, int n) const {
  if (!m_pState || !p) return;
  for (int i = 0; i < n; ++i) {
    QPoint q = Unmap(m_pState->a, p[i].x, p[i].y);
    p[i].x = q.x(), p[i].y = q.y();
  }
}
void CDC::DPtoLP(LPRECT r) const {
  // A RECT is laid out like two points, left-top and right-bottom. They are converted one by one
  // and not sorted, so with an upward y axis top may end up larger than bottom.
  DPtoLP(reinterpret_cast<LPPOINT>(r), 2);
}
void CDC::DPtoLP(LPSIZE s) const {
  if (!m_pState || !s) return;
  const DcAttrs& a = m_pState->a;
  // A size has no position, so the extents count and the origins do not. A negative extent makes
  // the result negative.
  s->cx = (int)std::lround(s->cx * (double)a.wExt.width() / a.vExt.width());
  s->cy = (int)std::lround(s->cy * (double)a.wExt.height() / a.vExt.height());
}
void CDC::LPtoDP(LPPOINT p, int n) const {
  if (!m_pState || !p) return;
  for (int i = 0; i < n; ++i) {
    QPoint q = Map(m_pState->a, p[i].x, p[i].y);
    p[i].x = q.x(), p[i].y = q.y();
  }
}
void CDC::LPtoDP(LPRECT r) const {
  LPtoDP(reinterpret_cast<LPPOINT>(r), 2);
}
void CDC::LPtoDP(LPSIZE s) const {
  if (!m_pState || !s) return;
  const DcAttrs& a = m_pState->a;
  s->cx = (int)std::lround(s->cx * (double)a.vExt.width() / a.wExt.width());
  s->cy = (int)std::lround(s->cy * (double)a.vExt.height() / a.wExt.height());
}
void CDC::HIMETRICtoDP(LPSIZE s) const {
  if (!m_pState || !s) return;
  // Works from the resolution and ignores the mapping mode: 2540 hundredths of a millimetre are an
  // inch, so at 96 dpi a size of 2540 gives 96 pixels.
  s->cx = MulDiv(s->cx, m_pState->dpiX, 2540);
  s->cy = MulDiv(s->cy, m_pState->dpiY, 2540);
}
void CDC::DPtoHIMETRIC(LPSIZE s) const {
  if (!m_pState || !s) return;
  s->cx = MulDiv(s->cx, 2540, m_pState->dpiX);
  s->cy = MulDiv(s->cy, 2540, m_pState->dpiY);
}

// ---------------------------------------------------------------- objects

HGDIOBJ CDC::SelectObject(HGDIOBJ h) {
  // The type of the object decides which attribute it replaces, and the previous handle of that
  // kind is returned so that the caller can put it back. Nothing is sent to the painter for pens,
  // brushes and fonts; the next drawing call compares and applies them.
  GdiObj* o = Obj(h);
  if (!m_pState || !o) return nullptr;
  DcAttrs& a = m_pState->a;
  HGDIOBJ old = nullptr;
  switch (o->type) {
    case OBJ_PEN:
      old = a.pen, a.pen = h;
      break;
    case OBJ_BRUSH:
      old = a.brush, a.brush = h;
      break;
    case OBJ_FONT:
      old = a.font, a.font = h;
      break;
    case OBJ_BITMAP: {
      // Bitmaps go into memory contexts alone, because the selected bitmap becomes the surface
      // that is drawn on.
      if (m_pState->kind != kDcMemory) return nullptr;
      auto* bm = static_cast<BitmapObj*>(o);
      if (bm->selectedIn && bm->selectedIn != this) return nullptr;  // one context at a time
      old = a.bitmap;
      if (!old) {
        // The first selection hands out the context's initial one-pixel bitmap.
        static CBitmap* initial = nullptr;
        if (!initial) {
          initial = new CBitmap;
          initial->CreateBitmap(1, 1, 1, 1, nullptr);
        }
        old = initial->m_hObject;
      }
      // The old bitmap is unmarked before the new one is marked, so selecting the same bitmap
      // again leaves it correctly marked.
      if (auto* prev = dynamic_cast<BitmapObj*>(Obj(a.bitmap))) prev->selectedIn = nullptr;
      // The painter has to leave the old image before the device changes; it begins again below on
      // the new one, with its set-up record cleared.
      EndPainter(*m_pState);
      bm->selectedIn = this;
      a.bitmap = h;
      // Points into the bitmap object, so the bitmap must outlive its selection.
      m_pState->image = &bm->img;
      m_pState->device = &bm->img;
      m_pState->devSize = bm->img.size();
      BeginPainter(*m_pState);
      break;
    }
    case OBJ_REGION:
      // The clip takes a copy of the region, so there is no former object to hand back and the
      // result is null.
      SelectClipRgn(static_cast<CRgn*>(CGdiObject::FromHandle(h)));
      return nullptr;
    default:
      return nullptr;
  }
  return old;
}

CPen* CDC::SelectObject(CPen* p) {
  return static_cast<CPen*>(CGdiObject::FromHandle(SelectObject(p ? p->m_hObject : nullptr)));
}
CBrush* CDC::SelectObject(CBrush* p) {
  return static_cast<CBrush*>(CGdiObject::FromHandle(SelectObject(p ? p->m_hObject : nullptr)));
}
CFont* CDC::SelectObject(CFont* p) {
  return static_cast<CFont*>(CGdiObject::FromHandle(SelectObject(p ? p->m_hObject : nullptr)));
}
CBitmap* CDC::SelectObject(CBitmap* p) {
  return static_cast<CBitmap*>(CGdiObject::FromHandle(SelectObject(p ? p->m_hObject : nullptr)));
}
int CDC::SelectObject(CRgn* p) {
  return SelectClipRgn(p);
}
CGdiObject* CDC::SelectObject(CGdiObject* p) {
  return CGdiObject::FromHandle(SelectObject(p ? p->m_hObject : nullptr));
}
CGdiObject* CDC::SelectStockObject(int nIndex) {
  return CGdiObject::FromHandle(SelectObject(GetStockObject(nIndex)));
}
CPen* CDC::GetCurrentPen() const {
  return m_pState ? static_cast<CPen*>(CGdiObject::FromHandle(m_pState->a.pen)) : nullptr;
}
CBrush* CDC::GetCurrentBrush() const {
  return m_pState ? static_cast<CBrush*>(CGdiObject::FromHandle(m_pState->a.brush)) : nullptr;
}
CFont* CDC::GetCurrentFont() const {
  return m_pState ? static_cast<CFont*>(CGdiObject::FromHandle(m_pState->a.font)) : nullptr;
}
CBitmap* CDC::GetCurrentBitmap() const {
  return m_pState ? static_cast<CBitmap*>(CGdiObject::FromHandle(m_pState->a.bitmap)) : nullptr;
}

// ---------------------------------------------------------------- attributes

#define ULM_ATTR(Get, Set, Type, field)                  \
  Type CDC::Get() const {                                \
    return m_pState ? (Type)m_pState->a.field : (Type)0; \
  }                                                      \
  Type CDC::Set(Type v) {                                \
    if (!m_pState) return (Type)0;                       \
    Type old = (Type)m_pState->a.field;                  \
    m_pState->a.field = v;                               \
    return old;                                          \
  }
// Each of these lines makes a getter and a setter. The setters take the value without a range
// check and return the old one; without a state both give 0. Attributes with a limited set of
// values have members written out below.
ULM_ATTR(GetBkColor, SetBkColor, COLORREF, bkColor)
ULM_ATTR(GetTextColor, SetTextColor, COLORREF, textColor)
ULM_ATTR(GetTextAlign, SetTextAlign, UINT, textAlign)
ULM_ATTR(GetTextCharacterExtra, SetTextCharacterExtra, int, charExtra)
ULM_ATTR(GetStretchBltMode, SetStretchBltMode, int, stretchMode)
#undef ULM_ATTR

int CDC::GetBkMode() const {
  return m_pState ? m_pState->a.bkMode : 0;
}
int CDC::SetBkMode(int m) {
  if (!m_pState || (m != OPAQUE && m != TRANSPARENT)) return 0;
  int old = m_pState->a.bkMode;
  m_pState->a.bkMode = m;
  return old;
}
int CDC::GetPolyFillMode() const {
  return m_pState ? m_pState->a.polyFill : 0;
}
int CDC::SetPolyFillMode(int m) {
  if (!m_pState || (m != ALTERNATE && m != WINDING)) return 0;
  int old = m_pState->a.polyFill;
  m_pState->a.polyFill = m;
  return old;
}
int CDC::GetROP2() const {
  return m_pState ? m_pState->a.rop2 : 0;
}
int CDC::SetROP2(int m) {
  // The valid operations start at 1, so a result of 0 means that the value was refused and the old
  // operation is still in force.
  if (!m_pState || m < R2_BLACK || m > R2_WHITE) return 0;
  int old = m_pState->a.rop2;
  m_pState->a.rop2 = m;
  return old;
}
int CDC::GetArcDirection() const {
  return m_pState ? m_pState->a.arcDir : 0;
}
int CDC::SetArcDirection(int d) {
  if (!m_pState || (d != AD_CLOCKWISE && d != AD_COUNTERCLOCKWISE)) return 0;
  int old = m_pState->a.arcDir;
  m_pState->a.arcDir = d;
  return old;
}
CPoint CDC::GetBrushOrg() const {
  return m_pState ? CPoint(m_pState->a.brushOrg.x(), m_pState->a.brushOrg.y()) : CPoint();
}
CPoint CDC::SetBrushOrg(int x, int y) {
  CPoint old = GetBrushOrg();
  // The origin is in device pixels and goes to the painter unmapped, so it does not follow a
  // change of the window or viewport origin.
  if (m_pState) m_pState->a.brushOrg = QPoint(x, y);
  return old;
}

// ---------------------------------------------------------------- clipping

static QRegion Effective(const DcState& s, bool* any) {
  *any = s.a.hasClip || s.hasBaseClip;
  // The base clip is the update region of a paint context. The program's own clip can narrow it
  // but not widen it, and resetting the clip returns to it.
  if (s.a.hasClip && s.hasBaseClip) return s.a.clip & s.baseClip;
  if (s.a.hasClip) return s.a.clip;
  // When neither clip exists this is an empty region, which by itself would mean "nothing
  // visible"; the flag tells the two cases apart.
  return s.baseClip;
}

int CDC::GetClipBox(LPRECT lpRect) const {
  if (!m_pState || !lpRect) return ERROR;
  bool any;
  QRegion r = Effective(*m_pState, &any);
  QRect dev = QRect(QPoint(0, 0), m_pState->devSize);
  QRect b = any ? r.boundingRect() & dev : dev;
  if (b.isEmpty()) {
    *lpRect = RECT{0, 0, 0, 0};
    return NULLREGION;
  }
  // QRect counts its right and bottom pixel as inside, so one is added to get the exclusive edge.
  // The corners are sorted because an upward y axis swaps them.
  QPoint p1 = Unmap(m_pState->a, b.left(), b.top()), p2 = Unmap(m_pState->a, b.right() + 1, b.bottom() + 1);
  *lpRect = RECT{std::min(p1.x(), p2.x()), std::min(p1.y(), p2.y()), std::max(p1.x(), p2.x()),
                 std::max(p1.y(), p2.y())};
  return any && r.rectCount() > 1 ? COMPLEXREGION : SIMPLEREGION;
}

int CDC::SelectClipRgn(CRgn* pRgn) {
  return SelectClipRgn(pRgn, RGN_COPY);
}

int CDC::SelectClipRgn(CRgn* pRgn, int nMode) {
  if (!m_pState) return ERROR;
  // Op compares this counter and not the regions, so code that changes the clip has to count it
  // up, or the painter goes on with the old clip.
  m_pState->clipVersion++;
  DcAttrs& a = m_pState->a;
  auto* r = pRgn ? dynamic_cast<RgnObj*>(Obj(pRgn->m_hObject)) : nullptr;
  if (!r) {
    // With RGN_COPY a null region removes the program's clip; the other modes need a region to
    // combine with and fail.
    if (nMode != RGN_COPY) return ERROR;
    a.hasClip = false;
    a.clip = QRegion();
    return SIMPLEREGION;
  }
  // Region coordinates are device units.
  QRegion cur = a.hasClip ? a.clip : QRegion(QRect(QPoint(0, 0), m_pState->devSize));
  switch (nMode) {
    case RGN_AND:
      a.clip = cur & r->rgn;
      break;
    case RGN_OR:
      a.clip = cur | r->rgn;
      break;
    case RGN_XOR:
      a.clip = cur ^ r->rgn;
      break;
    case RGN_DIFF:
      a.clip = cur - r->rgn;
      break;
    case RGN_COPY:
      a.clip = r->rgn;
      break;
    default:
      return ERROR;
  }
  a.hasClip = true;
  return a.clip.isEmpty() ? NULLREGION : a.clip.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

int CDC::ExcludeClipRect(int x1, int y1, int x2, int y2) {
  if (!m_pState) return ERROR;
  m_pState->clipVersion++;
  DcAttrs& a = m_pState->a;
  QRegion cur = a.hasClip ? a.clip : QRegion(QRect(QPoint(0, 0), m_pState->devSize));
  // The box is in logical units and is mapped now: a later change of the mapping does not move the
  // clip.
  a.clip = cur - QRegion(MapBox(a, x1, y1, x2, y2));
  a.hasClip = true;
  return a.clip.isEmpty() ? NULLREGION : a.clip.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

int CDC::IntersectClipRect(int x1, int y1, int x2, int y2) {
  if (!m_pState) return ERROR;
  m_pState->clipVersion++;
  DcAttrs& a = m_pState->a;
  QRegion cur = a.hasClip ? a.clip : QRegion(QRect(QPoint(0, 0), m_pState->devSize));
  a.clip = cur & QRegion(MapBox(a, x1, y1, x2, y2));
  a.hasClip = true;
  return a.clip.isEmpty() ? NULLREGION : a.clip.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

int CDC::OffsetClipRgn(int x, int y) {
  if (!m_pState) return ERROR;
  m_pState->clipVersion++;
  DcAttrs& a = m_pState->a;
  if (!a.hasClip) return SIMPLEREGION;
  // Subtracting the mapped origin cancels the origins and leaves the scaled distance. At 96 dpi in
  // MM_LOMETRIC an offset of 254 by 254 becomes 96 by -96 pixels.
  QPoint d = Map(a, x, y) - Map(a, 0, 0);
  a.clip.translate(d);
  return a.clip.isEmpty() ? NULLREGION : SIMPLEREGION;
}

BOOL CDC::PtVisible(int x, int y) const {
  if (!m_pState) return FALSE;
  bool any;
  QRegion r = Effective(*m_pState, &any);
  QPoint p = Map(m_pState->a, x, y);
  return any ? r.contains(p) : QRect(QPoint(0, 0), m_pState->devSize).contains(p);
}

BOOL CDC::RectVisible(LPCRECT lpRect) const {
  if (!m_pState || !lpRect) return FALSE;
  bool any;
  QRegion r = Effective(*m_pState, &any);
  QRect d = MapBox(m_pState->a, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
  // Tests the real region and not its bounding box, so a rectangle that lies in a gap of the
  // update region counts as hidden.
  return any ? r.intersects(d) : QRect(QPoint(0, 0), m_pState->devSize).intersects(d);
}

// ---------------------------------------------------------------- drawing set-up

namespace {

}  // namespace

DcState::Look DcState::Look::Of(GdiObj* o, HGDIOBJ h, int type) {
  Look l;
  l.object = o && o->type == type;
  if (!l.object) {
    // A missing object or one of another type is remembered by its raw handle. This covers the
    // small numbers used as system colour brushes, which have no object behind them.
    l.other = h;
  } else if (type == OBJ_PEN) {
    auto* p = static_cast<PenObj*>(o);
    l.style = p->style, l.width = p->width, l.color = p->color, l.ext = p->ext, l.dashes = p->dashes;
  } else {
    auto* b = static_cast<BrushObj*>(o);
    // The cache key identifies the pattern's pixels, so two patterns are compared without reading
    // them.
    l.style = b->style, l.color = b->color, l.hatch = b->hatch, l.pattern = b->pattern.cacheKey();
  }
  return l;
}

bool DcState::Look::Is(GdiObj* o, HGDIOBJ h, int type) const {
  if (!o || o->type != type) return !object && other == h;
  if (!object) return false;
  // Compares the same fields that Of stores. A field added to one must be added to the other, or a
  // changed pen or brush passes as unchanged and is drawn in its old form.
  if (type == OBJ_PEN) {
    auto* p = static_cast<PenObj*>(o);
    return style == p->style && width == p->width && color == p->color && ext == p->ext && dashes == p->dashes;
  }
  auto* b = static_cast<BrushObj*>(o);
  return style == b->style && color == b->color && hatch == b->hatch && pattern == b->pattern.cacheKey();
}

namespace {

// Prepares the painter for one operation: clip, raster operation, and the pen and brush of the
// context (or none).
struct Op {
  DcState& s;
  QPainter& p;
  bool ok;
  bool nullPen = false, nullBrush = false;
  // The effective width after scaling; drawing code uses it to choose between exact one-pixel
  // lines and the painter's wide strokes.
  int penWidth = 1;  // device pixels
  bool insideFrame = false;
  bool keep = false;  // the operation left the painter as set up (the next one may reuse it)
  // An operation that changed the composition mode, pen or clip for itself leaves keep false, and
  // the record is voided so that the next Op starts afresh. Set keep just where the painter is
  // left as it was set up.
  ~Op() {
    if (!keep) s.applied.valid = false;
  }
  // The state is bound to a reference before ok is worked out, so callers must have checked
  // m_pState already. Afterwards they test ok, which is false while the painter is not active.
  explicit Op(CDC* dc, bool usePen = true, bool useBrush = true)
      : s(*dc->m_pState), p(dc->m_pState->painter), ok(dc->m_pState && dc->m_pState->painter.isActive()) {
    if (!ok) return;
    DcState::Applied& ap = s.applied;
    double sx = ScaleX(s.a);
    // The quick test: equal handles prove equal objects as long as the handle generation is
    // unchanged too. The scale belongs to the test because it decides the width of the pen in
    // pixels.
    if (ap.valid && ap.clipVersion == s.clipVersion && ap.penH == s.a.pen && ap.brushH == s.a.brush &&
        ap.handles == HandleGeneration() && ap.usePen == usePen && ap.useBrush == useBrush &&
        ap.rop == s.a.rop2 && ap.bkMode == s.a.bkMode && ap.bk == s.a.bkColor && ap.brushOrg == s.a.brushOrg &&
        ap.sx == sx) {
      // The same handles as the last set-up (a polyline's segments): nothing to compare or set.
      nullPen = ap.nullPen;
      nullBrush = ap.nullBrush;
      penWidth = ap.penWidth;
      insideFrame = ap.insideFrame;
      return;
    }
    GdiObj* po = Obj(s.a.pen);
    GdiObj* bo = Obj(s.a.brush);
    if (ap.valid && ap.clipVersion == s.clipVersion) {
      // The painter holds an earlier operation's set-up: only what differs is set again (lines and
      // shapes drawn in turn switch the brush alone).
      const bool ropSame = ap.rop == s.a.rop2;
      const bool backSame = ap.bkMode == s.a.bkMode && ap.bk == s.a.bkColor;
      const bool restSame = ropSame && backSame && ap.brushOrg == s.a.brushOrg;
      // The raster operation counts for the pen as well as for the mode, since RopColor turns the
      // pen black or white for some operations.
      const bool penSame = ropSame && ap.usePen == usePen && ap.sx == sx && ap.pen.Is(po, s.a.pen, OBJ_PEN);
      // The background takes part for the brush because a hatch tile contains the background
      // colour.
      const bool brushSame =
          ropSame && backSame && ap.useBrush == useBrush && ap.brush.Is(bo, s.a.brush, OBJ_BRUSH);
      if (!restSame) SetupBack();
      if (penSame) {
        nullPen = ap.nullPen;
        penWidth = ap.penWidth;
        insideFrame = ap.insideFrame;
      } else {
        SetupPen(usePen);
      }
      if (brushSame)
        nullBrush = ap.nullBrush;
      else
        SetupBrush(useBrush);
      if (restSame && penSame && brushSame) {
        // Equal in content but reached through other handles: noting the new handles lets the next
        // operation pass the quick test.
        ap.penH = s.a.pen, ap.brushH = s.a.brush, ap.handles = HandleGeneration();
        return;
      }
    } else {
      Setup(usePen, useBrush);
    }
    // The painter now matches the context, and the record says with what. The looks are copies of
    // the fields, so a later change or deletion of the pen or brush shows up as a difference.
    ap.valid = true;
    ap.clipVersion = s.clipVersion;
    ap.rop = s.a.rop2;
    ap.bkMode = s.a.bkMode;
    ap.bk = s.a.bkColor;
    ap.brushOrg = s.a.brushOrg;
    ap.usePen = usePen;
    ap.useBrush = useBrush;
    ap.pen = DcState::Look::Of(po, s.a.pen, OBJ_PEN);
    ap.brush = DcState::Look::Of(bo, s.a.brush, OBJ_BRUSH);
    ap.sx = sx;
    ap.nullPen = nullPen;
    ap.nullBrush = nullBrush;
    ap.penWidth = penWidth;
    ap.insideFrame = insideFrame;
    ap.penH = s.a.pen, ap.brushH = s.a.brush, ap.handles = HandleGeneration();
  }

  void SetupBack() {
    // The mode, the brush origin and the background go together because they change together in
    // the comparison above.
    p.setCompositionMode(RopMode(s.a.rop2));
    p.setBrushOrigin(s.a.brushOrg);
    p.setBackgroundMode(s.a.bkMode == OPAQUE ? Qt::OpaqueMode : Qt::TransparentMode);
    p.setBackground(QBrush(ToQColor(s.a.bkColor)));
  }
  void SetupPen(bool usePen) {
    if (usePen)
      SetPen();
    else
      p.setPen(Qt::NoPen), nullPen = true;
  }
  void SetupBrush(bool useBrush) {
    if (useBrush)
      SetBrush();
    else
      p.setBrush(Qt::NoBrush), nullBrush = true;
  }

  void Setup(bool usePen, bool useBrush) {
    bool any;
    // The clip is set in this full set-up alone, which runs when the clip counter differs or the
    // record is void. Clipping is switched off explicitly, as the painter may still hold the clip
    // of an earlier operation.
    QRegion clip = Effective(s, &any);
    if (any)
      p.setClipRegion(clip);
    else
      p.setClipping(false);
    SetupBack();
    SetupPen(usePen);
    SetupBrush(useBrush);
  }

  QColor RopColor(COLORREF c) const {
    // For black and white RopMode falls back to plain drawing, so the colour itself has to give
    // the result, whatever the pen or brush says.
    if (s.a.rop2 == R2_BLACK) return Qt::black;
    if (s.a.rop2 == R2_WHITE) return Qt::white;
    if (s.a.rop2 == R2_NOT) return Qt::white;  // with "not destination" the source is ignored
    return ToQColor(c);
  }

  void SetPen() {
    GdiObj* o = Obj(s.a.pen);
    auto* pen = o && o->type == OBJ_PEN ? static_cast<PenObj*>(o) : nullptr;
    // A missing pen, a null pen and the operation that changes nothing end alike: no pen is set,
    // and nullPen tells the shapes to leave the outline out.
    if (!pen || (pen->style & PS_STYLE_MASK) == PS_NULL || s.a.rop2 == R2_NOP) {
      p.setPen(Qt::NoPen);
      nullPen = true;
      return;
    }
    // The painter's pen depends only on the pen, the scale and the raster operation.
    PenObj::Made& made = pen->made;
    const double sx = ScaleX(s.a);
    if (!made.valid || made.sx != sx || made.rop != s.a.rop2) {
      // MakePen leaves width and inside-frame flag in this Op; they are stored with the pen, since
      // a later hit skips MakePen and has to get them from there.
      made.pen = MakePen(pen);
      made.penWidth = penWidth;
      made.insideFrame = insideFrame;
      made.sx = sx;
      made.rop = s.a.rop2;
      made.valid = true;
    }
    penWidth = made.penWidth;
    insideFrame = made.insideFrame;
    p.setPen(made.pen);
  }

  // The painter's pen of a pen (not null); sets penWidth and insideFrame.
  QPen MakePen(const PenObj* pen) {
    UINT style = pen->style & PS_STYLE_MASK;
    // Extended pens say themselves whether they scale; old pens do so when wider than 1. Widths 0
    // and 1 therefore give one pixel at every scale, while width 10 in MM_LOMETRIC at 96 dpi gives
    // 3.78, rounded to 4.
    bool geometric = pen->ext ? (pen->style & PS_TYPE_MASK) == PS_GEOMETRIC : pen->width > 1;
    double w = geometric ? pen->width * ScaleX(s.a) : 1.0;
    int iw = std::max(1, (int)std::lround(w));
    penWidth = geometric ? iw : 1;
    insideFrame = style == PS_INSIDEFRAME;
    QPen qp(RopColor(pen->color));
    // Width 0 asks the painter for a pen of one device pixel.
    qp.setWidth(geometric && iw > 1 ? iw : 0);
    // Old-style pens wider than one pixel draw solid whatever their style.
    if (!pen->ext && pen->width > 1 && style != PS_NULL) style = PS_SOLID;
    QList<qreal> dash;
    switch (style) {
      case PS_DASH:
        // Lengths alternate between drawn and blank and are counted in pen widths by the painter,
        // which for a one-pixel pen means pixels: 18 on, 6 off.
        dash = {18, 6};
        break;
      case PS_DOT:
        dash = {3, 3};
        break;
      case PS_DASHDOT:
        dash = {9, 6, 3, 6};
        break;
      case PS_DASHDOTDOT:
        dash = {9, 3, 3, 3, 3, 3};
        break;
      case PS_ALTERNATE:
        dash = {1, 1};
        break;
      case PS_USERSTYLE:
        for (DWORD d : pen->dashes) {
          // A scaling pen gives its dashes in logical units, and the painter wants pen widths: a
          // dash of 20 at scale 1 with a width of 4 becomes 5. Very short dashes are raised to
          // half a width so that they do not vanish.
          double dev = geometric ? d * ScaleX(s.a) / iw : d;
          dash << std::max(dev, 0.5);
        }
        // The painter needs pairs of dash and gap, so an odd list repeats its last entry: a single
        // 5 becomes 5 on, 5 off.
        if (dash.size() % 2) dash << dash.back();
        break;
      default:
        break;
    }
    if (geometric) {
      if (style == PS_DASH || style == PS_DOT || style == PS_DASHDOT || style == PS_DASHDOTDOT) {
        // Geometric dashes scale with the width.
        for (auto& d : dash) d = d / 3.0;
      }
    }
    if (!dash.isEmpty()) qp.setDashPattern(dash);
    // Old-style wide pens keep round ends and joins; extended pens choose theirs through the style
    // bits below.
    Qt::PenCapStyle cap = Qt::RoundCap;
    Qt::PenJoinStyle join = Qt::RoundJoin;
    if (pen->ext) {
      switch (pen->style & PS_ENDCAP_MASK) {
        case PS_ENDCAP_SQUARE:
          cap = Qt::SquareCap;
          break;
        case PS_ENDCAP_FLAT:
          cap = Qt::FlatCap;
          break;
        default:
          cap = Qt::RoundCap;
          break;
      }
      switch (pen->style & PS_JOIN_MASK) {
        case PS_JOIN_BEVEL:
          join = Qt::BevelJoin;
          break;
        case PS_JOIN_MITER:
          join = Qt::MiterJoin;
          break;
        default:
          join = Qt::RoundJoin;
          break;
      }
    }
    // One-pixel lines are drawn inclusive up to the pixel before their end (Segment).
    if (!geometric || iw <= 1) cap = Qt::SquareCap, join = Qt::MiterJoin;
    qp.setCapStyle(cap);
    qp.setJoinStyle(join);
    return qp;
  }

  void SetBrush() {
    GdiObj* o = Obj(s.a.brush);
    auto* b = o && o->type == OBJ_BRUSH ? static_cast<BrushObj*>(o) : nullptr;
    // Handles below 0x100 are colour numbers plus one and not objects: 6 stands for system colour
    // 5. The offset keeps colour 0 apart from a null handle. The colour is read at each set-up, so
    // a change of the system colours takes effect.
    if (!b && s.a.brush && (uintptr_t)s.a.brush < 0x100) {
      // A system colour brush (GetSysColorBrush).
      p.setBrush(QBrush(ToQColor(::GetSysColor((int)(uintptr_t)s.a.brush - 1))));
      return;
    }
    if (!b || b->style == BS_NULL || s.a.rop2 == R2_NOP) {
      p.setBrush(Qt::NoBrush);
      nullBrush = true;
      return;
    }
    // The painter's brush depends only on the brush, the raster operation and, for a hatch, the
    // background: made again only when one of them changed (the same brush is then handed to the
    // painter, which takes it without further work).
    BrushObj::Made& made = b->made;
    const bool opaque = s.a.bkMode == OPAQUE;
    if (!made.valid || made.rop != s.a.rop2 ||
        (b->style == BS_HATCHED && (made.bk != s.a.bkColor || made.opaque != opaque))) {
      // The result is kept in the brush object and not in the context, so other contexts with the
      // same raster operation and background can use it too.
      made.brush = BrushOf(*b);
      made.rop = s.a.rop2;
      made.bk = s.a.bkColor;
      made.opaque = opaque;
      made.valid = true;
    }
    p.setBrush(made.brush);
  }

  QBrush BrushOf(const BrushObj& b) const {
    switch (b.style) {
      case BS_HATCHED: {
        QBrush br(HatchTile(b.hatch, b.color, s.a.bkColor, s.a.bkMode == OPAQUE));
        return br;
      }
      case BS_PATTERN: {
        // Monochrome patterns take the text and background colours; colour ones draw as they are.
        return QBrush(b.pattern);
      }
      default:
        return QBrush(RopColor(b.color));
    }
  }

  // The pixel box of a shape's outline for a device rectangle (right/bottom exclusive).
  QRect Inner(QRect r) const {
    if (insideFrame && penWidth > 1)
      r.adjust(penWidth / 2, penWidth / 2, -(penWidth - 1) / 2, -(penWidth - 1) / 2);
    return r;
  }
};

QPolygon MapPoly(const DcAttrs& a, const POINT* pts, int n) {
  QPolygon poly(n);
  for (int i = 0; i < n; ++i) poly[i] = Map(a, pts[i].x, pts[i].y);
  return poly;
}

// Draws a one-pixel segment without its last pixel, whatever its direction: the segment ends at the
// pixel before b on the line, drawn inclusive (the painter's own rule leaves out the pixel with the
// larger coordinate, which would differ by direction).
void Segment(QPainter& p, QPoint a, QPoint b) {
  // A segment without length has no pixel left once its last one is omitted, so nothing is drawn.
  if (a == b) return;
  int dx = b.x() - a.x(), dy = b.y() - a.y();
  QPoint e;
  // The longer direction is stepped by one pixel back from b, and the other coordinate follows the
  // slope. From (0,0) to (5,0) the end becomes (4,0), which draws pixels 0 to 4; from (0,0) to
  // (4,2) it becomes (3,2), as 1.5 rounds up.
  if (std::abs(dx) >= std::abs(dy)) {
    int x = b.x() - (dx > 0 ? 1 : -1);
    int y = a.y() + (int)std::lround((double)(x - a.x()) * dy / dx);
    e = QPoint(x, y);
  } else {
    int y = b.y() - (dy > 0 ? 1 : -1);
    int x = a.x() + (int)std::lround((double)(y - a.y()) * dx / dy);
    e = QPoint(x, y);
  }
  // A wide pen's short segment fills the pixels kept for its offset.
  if (p.pen().width() > 1 && DrawKeptSegment(p, a, e)) return;
  // When the single remaining pixel is the start itself, a point is drawn, since a line from a to
  // a has no direction.
  if (e == a) {
    p.drawPoint(a);
    return;
  }
  p.drawLine(a, e);
}

// The open path of a context, or null when no path bracket is open.
QPainterPath* OpenPath(CDC* dc) {
  return dc->m_pState && dc->m_pState->pathOpen ? &dc->m_pState->path : nullptr;
}

// Adds a run of lines to a path: it continues the figure when it starts where the figure ends.
void AddLines(QPainterPath& path, const QPolygon& poly) {
  if (poly.isEmpty()) return;
  // LineTo calls in a row thus extend one figure, which CloseFigure can close and a fill can use;
  // a jump starts a new one.
  if (path.elementCount() == 0 || path.currentPosition() != QPointF(poly[0])) path.moveTo(poly[0]);
  for (int i = 1; i < poly.size(); ++i) path.lineTo(poly[i]);
}

}  // namespace

// ---------------------------------------------------------------- lines

CPoint CDC::GetCurrentPosition() const {
  return m_pState ? CPoint(m_pState->a.cur.x(), m_pState->a.cur.y()) : CPoint();
}

CPoint CDC::MoveTo(int x, int y) {
  CPoint old = GetCurrentPosition();
  // The position is kept in logical units and mapped when it is used, so a change of mapping
  // between MoveTo and LineTo moves the starting pixel as well.
  if (m_pState) m_pState->a.cur = QPoint(x, y);
  if (QPainterPath* path = OpenPath(this)) path->moveTo(Map(m_pState->a, x, y));
  return old;
}

BOOL CDC::LineTo(int x, int y) {
  if (!m_pState) return FALSE;
  if (QPainterPath* path = OpenPath(this)) {
    QPolygon seg;
    seg << Map(m_pState->a, m_pState->a.cur.x(), m_pState->a.cur.y()) << Map(m_pState->a, x, y);
    AddLines(*path, seg);
    m_pState->a.cur = QPoint(x, y);
    return TRUE;
  }
  // No brush is asked for, since a line has no inside. Together with keep below this makes a run
  // of LineTo calls pass the quick test in Op.
  Op op(this, true, false);
  if (!op.ok) return FALSE;
  QPoint a = Map(m_pState->a, m_pState->a.cur.x(), m_pState->a.cur.y()), b = Map(m_pState->a, x, y);
  if (!op.nullPen) Segment(op.p, a, b);
  op.keep = true;
  // The position moves on even with a null pen, so the lines that follow start where they should.
  m_pState->a.cur = QPoint(x, y);
  return TRUE;
}

BOOL CDC::Polyline(const POINT* lpPoints, int nCount) {
  if (!m_pState || !lpPoints || nCount < 2) return FALSE;
  if (QPainterPath* path = OpenPath(this)) {
    AddLines(*path, MapPoly(m_pState->a, lpPoints, nCount));
    return TRUE;
  }
  Op op(this, true, false);
  if (!op.ok) return FALSE;
  // A null pen counts as success: there is nothing to draw, but nothing went wrong. The current
  // position is not touched here; PolylineTo does that.
  if (op.nullPen) return TRUE;
  QPolygon poly = MapPoly(m_pState->a, lpPoints, nCount);
  if (op.penWidth > 1) {
    // Wide lines go to the painter as a whole, so that it can draw the joins at the corners;
    // separate segments would show their caps instead.
    op.p.drawPolyline(poly);
  } else {
    // Segment by segment, each without its last pixel: a shared vertex is drawn once, so raster
    // operations such as XOR come out exactly.
    for (int i = 1; i < nCount; ++i) Segment(op.p, poly[i - 1], poly[i]);
  }
  op.keep = true;
  return TRUE;
}

BOOL CDC::PolylineTo(const POINT* lpPoints, int nCount) {
  if (!m_pState || !lpPoints || nCount < 1) return FALSE;
  std::vector<POINT> v;
  // The current position becomes the first point, after which Polyline does the work, path bracket
  // included. The last point then becomes the new position.
  v.push_back(POINT{m_pState->a.cur.x(), m_pState->a.cur.y()});
  v.insert(v.end(), lpPoints, lpPoints + nCount);
  BOOL r = Polyline(v.data(), (int)v.size());
  m_pState->a.cur = QPoint(lpPoints[nCount - 1].x, lpPoints[nCount - 1].y);
  return r;
}

BOOL CDC::PolyPolyline(const POINT* lpPoints, const DWORD* lpPolyPoints, int nCount) {
  if (!lpPoints || !lpPolyPoints) return FALSE;
  const POINT* p = lpPoints;
  for (int i = 0; i < nCount; ++i) {
    // A line with fewer than two points ends the call with FALSE; the ones before it are already
    // drawn and stay.
    if (!Polyline(p, (int)lpPolyPoints[i])) return FALSE;
    p += lpPolyPoints[i];
  }
  return TRUE;
}

BOOL CDC::PolyBezier(const POINT* lpPoints, int nCount) {
  // One start point and three more for each curve are needed, so 4, 7 or 10 points are accepted
  // and 5 or 6 are not. The loops take 7 points as two curves, starting at index 1 and 4.
  if (!m_pState || !lpPoints || nCount < 4 || (nCount - 1) % 3) return FALSE;
  QPainterPath* open = OpenPath(this);
  if (open) {
    QPointF first = Map(m_pState->a, lpPoints[0].x, lpPoints[0].y);
    if (open->elementCount() == 0 || open->currentPosition() != first) open->moveTo(first);
    for (int i = 1; i + 2 < nCount; i += 3)
      open->cubicTo(Map(m_pState->a, lpPoints[i].x, lpPoints[i].y),
                    Map(m_pState->a, lpPoints[i + 1].x, lpPoints[i + 1].y),
                    Map(m_pState->a, lpPoints[i + 2].x, lpPoints[i + 2].y));
    return TRUE;
  }
  Op op(this, true, false);
  if (!op.ok) return FALSE;
  QPainterPath path(Map(m_pState->a, lpPoints[0].x, lpPoints[0].y));
  for (int i = 1; i + 2 < nCount; i += 3) {
    path.cubicTo(Map(m_pState->a, lpPoints[i].x, lpPoints[i].y),
                 Map(m_pState->a, lpPoints[i + 1].x, lpPoints[i + 1].y),
                 Map(m_pState->a, lpPoints[i + 2].x, lpPoints[i + 2].y));
  }
  op.p.drawPath(path);
  return TRUE;
}

BOOL CDC::Polygon(const POINT* lpPoints, int nCount) {
  if (!m_pState || !lpPoints || nCount < 2) return FALSE;
  if (QPainterPath* path = OpenPath(this)) {
    path->addPolygon(QPolygonF(MapPoly(m_pState->a, lpPoints, nCount)));
    // Closing the figure gives the corner at the start a proper join when the path is stroked
    // later.
    path->closeSubpath();
    return TRUE;
  }
  Op op(this);
  if (!op.ok) return FALSE;
  const QPolygon poly = MapPoly(m_pState->a, lpPoints, nCount);
  // The rules differ where a figure crosses itself: alternate leaves the middle of a five-pointed
  // star empty, winding fills it.
  const Qt::FillRule rule = m_pState->a.polyFill == WINDING ? Qt::WindingFill : Qt::OddEvenFill;
  // A small figure (a symbol's) fills the pixels kept for its shape.
  if (!DrawKeptPolygon(op.p, poly.constData(), nCount, rule)) op.p.drawPolygon(poly, rule);
  op.keep = true;
  return TRUE;
}

BOOL CDC::PolyPolygon(const POINT* lpPoints, const int* lpPolyCounts, int nCount) {
  if (!m_pState || !lpPoints || !lpPolyCounts || nCount < 1) return FALSE;
  if (OpenPath(this)) {
    const POINT* p = lpPoints;
    for (int i = 0; i < nCount; ++i) {
      Polygon(p, lpPolyCounts[i]);
      p += lpPolyCounts[i];
    }
    return TRUE;
  }
  Op op(this);
  if (!op.ok) return FALSE;
  // The polygons go into one path and are filled together, so one lying inside another can cut a
  // hole into it; drawn one by one they would cover each other.
  QPainterPath path;
  path.setFillRule(m_pState->a.polyFill == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
  const POINT* p = lpPoints;
  for (int i = 0; i < nCount; ++i) {
    path.addPolygon(QPolygonF(MapPoly(m_pState->a, p, lpPolyCounts[i])));
    path.closeSubpath();
    p += lpPolyCounts[i];
  }
  op.p.drawPath(path);
  return TRUE;
}

// ---------------------------------------------------------------- paths

BOOL CDC::BeginPath() {
  if (!m_pState) return FALSE;
  // A path has two flags: open while figures are being added, ready once EndPath has closed the
  // bracket. A second BeginPath throws away what was there.
  m_pState->path = QPainterPath();
  m_pState->pathOpen = true;
  m_pState->pathReady = false;
  return TRUE;
}

BOOL CDC::EndPath() {
  if (!m_pState || !m_pState->pathOpen) return FALSE;
  m_pState->pathOpen = false;
  m_pState->pathReady = true;
  return TRUE;
}

BOOL CDC::AbortPath() {
  if (!m_pState) return FALSE;
  // Drops a finished path too, not just one still open.
  m_pState->pathOpen = m_pState->pathReady = false;
  m_pState->path = QPainterPath();
  return TRUE;
}

BOOL CDC::CloseFigure() {
  if (!m_pState || !m_pState->pathOpen || m_pState->path.elementCount() == 0) return FALSE;
  m_pState->path.closeSubpath();
  return TRUE;
}

namespace {
// Takes the finished path of a context (it is used up); false when there is none.
bool TakePath(CDC* dc, QPainterPath& out) {
  DcState* s = dc->m_pState;
  // A path can be used once: stroking, filling or clipping takes it away, and a second call fails
  // until a new bracket is finished. That holds also when the drawing that follows cannot be done.
  if (!s || !s->pathReady) return false;
  out = std::move(s->path);
  s->path = QPainterPath();
  s->pathReady = false;
  return true;
}
// The path with every figure closed, for filling by the context's polygon fill mode.
QPainterPath ClosedPath(const QPainterPath& path, int polyFill) {
  QPainterPath closed;
  closed.setFillRule(polyFill == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
  // The figures are taken as polygons, so curves have been turned into short straight pieces at
  // this point; closing each one lets an open figure be filled as the platform does.
  for (const QPolygonF& poly : path.toSubpathPolygons()) {
    closed.addPolygon(poly);
    closed.closeSubpath();
  }
  return closed;
}
}  // namespace

BOOL CDC::StrokePath() {
  QPainterPath path;
  if (!TakePath(this, path)) return FALSE;
  Op op(this, true, false);
  if (!op.ok) return FALSE;
  if (!op.nullPen) op.p.drawPath(path);
  return TRUE;
}

BOOL CDC::FillPath() {
  QPainterPath path;
  if (!TakePath(this, path)) return FALSE;
  Op op(this, false, true);
  if (!op.ok) return FALSE;
  if (!op.nullBrush) op.p.drawPath(ClosedPath(path, m_pState->a.polyFill));
  return TRUE;
}

BOOL CDC::StrokeAndFillPath() {
  QPainterPath path;
  if (!TakePath(this, path)) return FALSE;
  {
    // Fill and outline are two operations with their own set-up, one without a pen and one without
    // a brush. The inner scope ends the first before the second begins, so its clean-up cannot
    // void the record of the stroke.
    Op fill(this, false, true);
    if (!fill.ok) return FALSE;
    if (!fill.nullBrush) fill.p.drawPath(ClosedPath(path, m_pState->a.polyFill));
  }
  Op stroke(this, true, false);
  if (!stroke.nullPen) {
    // The outline closes the figures the fill closed.
    stroke.p.drawPath(ClosedPath(path, m_pState->a.polyFill));
  }
  return TRUE;
}

BOOL CDC::SelectClipPath(int nMode) {
  QPainterPath path;
  if (!TakePath(this, path)) return FALSE;
  // The pixels whose centres the closed path covers become the region.
  QPainterPath closed = ClosedPath(path, m_pState->a.polyFill);
  // One pixel is added on each side, so that the edge pixels touched by rounding still fall inside
  // the mask.
  QRect box = closed.boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1);
  QRegion rgn;
  if (!box.isEmpty()) {
    QImage mask(box.size(), QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    QPainter mp(&mask);
    // The mask is as small as the figure, so the drawing is shifted to its corner; the runs below
    // add box.left() and box.top() to return to device pixels.
    mp.translate(-box.left(), -box.top());
    mp.setPen(Qt::NoPen);
    mp.setBrush(Qt::black);
    mp.drawPath(closed);
    mp.end();
    // Runs of covered pixels, row by row.
    std::vector<QRect> runs;
    // The runs come out from top to bottom and from left to right, one pixel high and without
    // overlap, which is the order setRects relies on. Covered pixels 3 to 5 of a row give one
    // rectangle of width 3.
    for (int y = 0; y < mask.height(); ++y) {
      const QRgb* row = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
      for (int x = 0; x < mask.width();) {
        if (qAlpha(row[x]) < 128) {
          ++x;
          continue;
        }
        int x0 = x;
        while (x < mask.width() && qAlpha(row[x]) >= 128) ++x;
        runs.emplace_back(box.left() + x0, box.top() + y, x - x0, 1);
      }
    }
    rgn.setRects(runs.data(), (int)runs.size());
  }
  auto* obj = new RgnObj;
  obj->rgn = rgn;
  CRgn r;
  // The region object is handed to a local CRgn, which disposes of it at the end; the clip has
  // taken its own copy by then. An empty path gives an empty region, which with RGN_COPY hides
  // everything.
  r.Attach(NewHandle(obj));
  return SelectClipRgn(&r, nMode) != ERROR;
}

// ---------------------------------------------------------------- shapes

BOOL CDC::Rectangle(int x1, int y1, int x2, int y2) {
  if (!m_pState) return FALSE;
  if (QPainterPath* path = OpenPath(this)) {
    // The outline through the outer pixels of the box (right and bottom exclusive).
    QRect r = MapBox(m_pState->a, x1, y1, x2, y2);
    // Right and bottom are exclusive, and the outline runs through the last pixels inside them,
    // hence the minus one.
    path->addRect(QRectF(r.left(), r.top(), r.width() - 1, r.height() - 1));
    return TRUE;
  }
  Op op(this);
  if (!op.ok) return FALSE;
  QRect r = op.Inner(MapBox(m_pState->a, x1, y1, x2, y2));
  if (r.width() <= 0 || r.height() <= 0) return TRUE;
  // Pen and brush are changed in turn below and put back afterwards, because keep promises the
  // next operation an unchanged painter.
  QPen pen = op.p.pen();
  const QBrush brush = op.p.brush();
  if (!op.nullBrush) {
    // The inside first (not under a one-pixel frame, so raster operations touch each pixel once).
    op.p.setPen(Qt::NoPen);
    // Under a one-pixel frame the inside is a pixel smaller on each side: a 10 by 10 box fills 8
    // by 8 pixels and leaves 36 to the frame. A wide frame or a missing pen takes the full box.
    QRect in = op.nullPen || op.penWidth > 1 ? r : r.adjusted(1, 1, -1, -1);
    if (!op.nullPen && op.penWidth > 1) in = r;
    // Written straight into the picture where the painter would only copy or lay over its pixels.
    if (in.width() > 0 && in.height() > 0 && !FillKeptRect(op.p, in)) op.p.drawRect(in);
    op.p.setPen(pen);
  }
  if (!op.nullPen) {
    op.p.setBrush(Qt::NoBrush);
    if (op.penWidth > 1) {
      int w = op.penWidth;
      if (!DrawKeptFrame(op.p, r))
        op.p.drawRect(QRectF(r.left() + w / 2.0, r.top() + w / 2.0, r.width() - w, r.height() - w));
    } else {
      // Four edges, each pixel once.
      QPoint tl = r.topLeft(), br(r.right(), r.bottom());
      // A box one pixel wide or high has edges that coincide; drawing them as four lines would
      // touch pixels twice, and with XOR they would cancel out.
      if (r.width() == 1 || r.height() == 1) {
        op.p.fillRect(r, pen.color());
      } else {
        // The edges run round the box, and each leaves its last pixel to the next one's start:
        // four times 9 pixels for a box of 10 by 10, with no corner drawn twice.
        Segment(op.p, tl, QPoint(br.x(), tl.y()));
        Segment(op.p, QPoint(br.x(), tl.y()), br);
        Segment(op.p, br, QPoint(tl.x(), br.y()));
        Segment(op.p, QPoint(tl.x(), br.y()), tl);
      }
    }
    // The painter is left as the operation set it up, for the next one to reuse.
    op.p.setBrush(brush);
  }
  op.keep = true;
  return TRUE;
}

BOOL CDC::RoundRect(int x1, int y1, int x2, int y2, int x3, int y3) {
  if (!m_pState) return FALSE;
  if (QPainterPath* path = OpenPath(this)) {
    QRect r = MapBox(m_pState->a, x1, y1, x2, y2);
    path->addRoundedRect(QRectF(r.left(), r.top(), r.width() - 1, r.height() - 1),
                         x3 * ScaleX(m_pState->a) / 2.0, y3 * ScaleY(m_pState->a) / 2.0);
    return TRUE;
  }
  Op op(this);
  if (!op.ok) return FALSE;
  QRect r = op.Inner(MapBox(m_pState->a, x1, y1, x2, y2));
  // The arguments are the full width and height of the corner ellipse, and the painter wants
  // radii, hence the halves. They are scaled as sizes, without the sign of the axis.
  double rx = x3 * ScaleX(m_pState->a) / 2.0, ry = y3 * ScaleY(m_pState->a) / 2.0;
  op.p.drawRoundedRect(QRectF(r.left(), r.top(), r.width() - 1, r.height() - 1), rx, ry);
  return TRUE;
}

BOOL CDC::Ellipse(int x1, int y1, int x2, int y2) {
  if (!m_pState) return FALSE;
  if (QPainterPath* path = OpenPath(this)) {
    QRect r = MapBox(m_pState->a, x1, y1, x2, y2);
    path->addEllipse(QRectF(r.left(), r.top(), r.width() - 1, r.height() - 1));
    return TRUE;
  }
  Op op(this);
  if (!op.ok) return FALSE;
  QRect r = op.Inner(MapBox(m_pState->a, x1, y1, x2, y2));
  if (r.width() <= 0 || r.height() <= 0) return TRUE;
  // The painter's ellipse runs along this rectangle, so one pixel less in each direction keeps its
  // right and lower edge inside the exclusive bounds.
  op.p.drawEllipse(QRectF(r.left(), r.top(), r.width() - 1, r.height() - 1));
  return TRUE;
}

namespace {

// The angle (degrees, counter-clockwise on the device) at which the ray from the centre through
// point p meets the ellipse, expressed as the ellipse parameter the painter's arcs use.
double ParamAngle(const QRectF& box, QPointF p) {
  QPointF c = box.center();
  // The device's y axis points down and angles are counted counter-clockwise, so the y difference
  // is turned round.
  double dx = p.x() - c.x(), dy = c.y() - p.y();
  double a = box.width() / 2.0, b = box.height() / 2.0;
  if (a <= 0 || b <= 0) return 0;
  // Scaling by the other half axis turns the direction of the ray into the ellipse parameter. In a
  // box of 200 by 100 a ray at 45 degrees gives atan2(5000, 2500), about 63.4, and that parameter
  // lies on the ray. In a circle both are the same.
  double t = std::atan2(dy * a, dx * b);
  return t * 180.0 / kPi;
}

enum ArcKind { kArc, kPie, kChord };

BOOL DrawArcShape(CDC* dc, ArcKind kind, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  DcState* s = dc->m_pState;
  if (!s) return FALSE;
  // An arc is an open line and gets no brush; pie and chord are closed and filled.
  Op op(dc, true, kind != kArc);
  if (!op.ok) return FALSE;
  QRect r = op.Inner(MapBox(s->a, x1, y1, x2, y2));
  QRectF box(r.left(), r.top(), r.width() - 1, r.height() - 1);
  if (box.width() <= 0 || box.height() <= 0) return TRUE;
  // The rays start at the centre of the whole bounding box.
  QRectF full(r);
  // The two points give directions from the centre and need not lie on the ellipse.
  double a1 = ParamAngle(full, MapF(s->a, x3, y3)), a2 = ParamAngle(full, MapF(s->a, x4, y4));
  // The difference has the wrong sign for half of the cases, so it is turned into the drawing
  // direction. From 90 to 0 degrees it is -90: clockwise that stays, counter-clockwise it becomes
  // 270. Equal directions give 360, the full ellipse.
  double sweep = a2 - a1;
  // The direction is judged on the device, as the picture shows it.
  bool ccw = s->a.arcDir == AD_COUNTERCLOCKWISE;
  if (ccw) {
    while (sweep <= 0) sweep += 360;
  } else {
    while (sweep >= 0) sweep -= 360;
  }
  if (std::fabs(sweep) > 360) sweep = ccw ? sweep - 360 : sweep + 360;
  QPainterPath path;
  if (kind == kPie) {
    path.moveTo(box.center());
    path.arcTo(box, a1, sweep);
    path.closeSubpath();
  } else {
    // Starts the figure on the ellipse itself; without this arcTo would draw a line from the
    // origin of the path to the start of the arc.
    path.arcMoveTo(box, a1);
    path.arcTo(box, a1, sweep);
    if (kind == kChord) path.closeSubpath();
  }
  if (kind == kArc) op.p.setBrush(Qt::NoBrush);
  op.p.drawPath(path);
  return TRUE;
}

}  // namespace

BOOL CDC::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  return DrawArcShape(this, kArc, x1, y1, x2, y2, x3, y3, x4, y4);
}
BOOL CDC::ArcTo(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  BOOL r = DrawArcShape(this, kArc, x1, y1, x2, y2, x3, y3, x4, y4);
  if (m_pState) m_pState->a.cur = QPoint(x4, y4);
  return r;
}
BOOL CDC::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  return DrawArcShape(this, kPie, x1, y1, x2, y2, x3, y3, x4, y4);
}
BOOL CDC::Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  return DrawArcShape(this, kChord, x1, y1, x2, y2, x3, y3, x4, y4);
}
BOOL CDC::AngleArc(int x, int y, int nRadius, float fStartAngle, float fSweepAngle) {
  if (!m_pState) return FALSE;
  Op op(this, true, false);
  if (!op.ok) return FALSE;
  QPointF c = MapF(m_pState->a, x, y);
  double rx = nRadius * ScaleX(m_pState->a), ry = nRadius * ScaleY(m_pState->a);
  QRectF box(c.x() - rx, c.y() - ry, 2 * rx, 2 * ry);
  // The path begins at the current position, so arcTo first draws the line from there to the start
  // of the arc.
  QPainterPath path(MapF(m_pState->a, m_pState->a.cur.x(), m_pState->a.cur.y()));
  path.arcTo(box, fStartAngle, fSweepAngle);
  op.p.drawPath(path);
  QPointF e = path.currentPosition();
  // The end of the arc is known in pixels, while the current position is logical, so it is
  // converted back; the rounding may move it slightly.
  QPoint l = Unmap(m_pState->a, (int)std::lround(e.x()), (int)std::lround(e.y()));
  m_pState->a.cur = l;
  return TRUE;
}

// ---------------------------------------------------------------- filling

static QBrush BrushOfHandle(Op& op, HBRUSH h, bool* ok) {
  *ok = true;
  // The same convention as in SetBrush: numbers below 0x100 are system colours plus one. A null
  // handle is no colour and ends in the failure branch below, so nothing is filled.
  if (h && (uintptr_t)h < 0x100) return QBrush(ToQColor(::GetSysColor((int)(uintptr_t)h - 1)));
  auto* b = dynamic_cast<BrushObj*>(Obj(h));
  if (!b || b->style == BS_NULL) {
    *ok = false;
    return QBrush();
  }
  return op.BrushOf(*b);
}

void CDC::FillRect(LPCRECT lpRect, CBrush* pBrush) {
  if (!m_pState || !lpRect) return;
  Op op(this, false, false);
  if (!op.ok) return;
  // Fills ignore the raster operation of the context, so the mode set by Op is replaced. keep
  // stays false here, and the next operation sets its own mode again.
  op.p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  bool ok;
  QBrush b = BrushOfHandle(op, pBrush ? (HBRUSH)pBrush->m_hObject : nullptr, &ok);
  if (ok) op.p.fillRect(MapBox(m_pState->a, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom), b);
}

void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr) {
  if (!m_pState || !lpRect) return;
  Op op(this, false, false);
  if (!op.ok) return;
  op.p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  op.p.fillRect(MapBox(m_pState->a, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom), ToQColor(clr));
  // The platform leaves the background colour set to the fill colour.
  m_pState->a.bkColor = clr;
}
void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr) {
  // Width and height may be negative: the rectangle is sorted when it is mapped, which Draw3dRect
  // makes use of.
  RECT r{x, y, x + cx, y + cy};
  FillSolidRect(&r, clr);
}

void CDC::FrameRect(LPCRECT lpRect, CBrush* pBrush) {
  if (!lpRect) return;
  CRect r(lpRect);
  if (r.IsRectEmpty()) return;
  // The frame lies inside the rectangle and is one logical unit thick, so it grows with the
  // mapping scale. The side strips leave out the rows of the top and bottom strips, and no corner
  // is painted twice.
  FillRect(CRect(r.left, r.top, r.right, r.top + 1), pBrush);
  FillRect(CRect(r.left, r.bottom - 1, r.right, r.bottom), pBrush);
  FillRect(CRect(r.left, r.top + 1, r.left + 1, r.bottom - 1), pBrush);
  FillRect(CRect(r.right - 1, r.top + 1, r.right, r.bottom - 1), pBrush);
}

void CDC::InvertRect(LPCRECT lpRect) {
  if (!m_pState || !lpRect) return;
  Op op(this, false, false);
  if (!op.ok) return;
  op.p.setCompositionMode(QPainter::RasterOp_NotDestination);
  // The mode ignores the source, so the white has no effect; inverting the same rectangle again
  // restores the picture.
  op.p.fillRect(MapBox(m_pState->a, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom), Qt::white);
}

BOOL CDC::FillRgn(CRgn* pRgn, CBrush* pBrush) {
  auto* r = pRgn ? dynamic_cast<RgnObj*>(Obj(pRgn->m_hObject)) : nullptr;
  if (!m_pState || !r) return FALSE;
  Op op(this, false, false);
  if (!op.ok) return FALSE;
  bool ok;
  QBrush b = BrushOfHandle(op, pBrush ? (HBRUSH)pBrush->m_hObject : nullptr, &ok);
  // A null or empty brush is an error here, while FillRect silently draws nothing.
  if (!ok) return FALSE;
  op.p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  // Regions are read as logical units here and mapped piece by piece, whereas a clip region is
  // taken as device pixels. The plus one turns the inclusive edges of QRect into exclusive ones.
  for (const QRect& rc : r->rgn)
    op.p.fillRect(MapBox(m_pState->a, rc.left(), rc.top(), rc.right() + 1, rc.bottom() + 1), b);
  return TRUE;
}

BOOL CDC::PaintRgn(CRgn* pRgn) {
  return FillRgn(pRgn, GetCurrentBrush());
}

BOOL CDC::FrameRgn(CRgn* pRgn, CBrush* pBrush, int nWidth, int nHeight) {
  auto* r = pRgn ? dynamic_cast<RgnObj*>(Obj(pRgn->m_hObject)) : nullptr;
  if (!r) return FALSE;
  CRgn inner;
  // An empty region is created first so that there is an object whose content can be replaced
  // below.
  inner.CreateRectRgn(0, 0, 0, 0);
  auto* in = dynamic_cast<RgnObj*>(Obj(inner.m_hObject));
  // A pixel belongs to the inside if the region also holds the pixels nWidth to its left and right
  // and nHeight above and below it. What remains is the frame: a 10 by 10 square with widths of 1
  // keeps 8 by 8 inside and yields 36 frame pixels.
  QRegion shrunk = r->rgn;
  shrunk &= r->rgn.translated(nWidth, 0);
  shrunk &= r->rgn.translated(-nWidth, 0);
  shrunk &= r->rgn.translated(0, nHeight);
  shrunk &= r->rgn.translated(0, -nHeight);
  in->rgn = r->rgn - shrunk;
  return FillRgn(&inner, pBrush);
}

BOOL CDC::InvertRgn(CRgn* pRgn) {
  auto* r = pRgn ? dynamic_cast<RgnObj*>(Obj(pRgn->m_hObject)) : nullptr;
  if (!r) return FALSE;
  // The rectangles of a region do not overlap, so each pixel is inverted once.
  for (const QRect& rc : r->rgn) {
    RECT x{rc.left(), rc.top(), rc.right() + 1, rc.bottom() + 1};
    InvertRect(&x);
  }
  return TRUE;
}

void CDC::Draw3dRect(LPCRECT r, COLORREF tl, COLORREF br) {
  if (r) Draw3dRect(r->left, r->top, r->right - r->left, r->bottom - r->top, tl, br);
}
void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF tl, COLORREF br) {
  // FillSolidRect changes the background colour as a side effect, so the present one is saved and
  // put back at the end.
  COLORREF bk = GetBkColor();
  FillSolidRect(x, y, cx - 1, 1, tl);
  FillSolidRect(x, y, 1, cy - 1, tl);
  // The width of -1 reaches back from the right edge: with x 0 and cx 10 it fills column 9. The
  // light edges stop one pixel short, so the two far corners belong to the second colour.
  FillSolidRect(x + cx, y, -1, cy, br);
  FillSolidRect(x, y + cy, cx, -1, br);
  SetBkColor(bk);
}

BOOL CDC::DrawEdge(LPRECT lpRect, UINT nEdge, UINT nFlags) {
  if (!lpRect) return FALSE;
  CRect r(lpRect);
  COLORREF light = ::GetSysColor(COLOR_3DHIGHLIGHT), shadow = ::GetSysColor(COLOR_3DSHADOW);
  COLORREF dark = ::GetSysColor(COLOR_3DDKSHADOW), face = ::GetSysColor(COLOR_3DLIGHT);
  // The monochrome flag turns the four edge colours to black before they are handed out.
  if (nFlags & BF_MONO) light = shadow = dark = face = 0;
  auto band = [&](UINT outer, UINT inner) {
    (void)inner;
    COLORREF tl = 0, brc = 0;
    if (outer == BDR_RAISEDOUTER)
      tl = face, brc = dark;
    else if (outer == BDR_SUNKENOUTER)
      tl = shadow, brc = light;
    else if (outer == BDR_RAISEDINNER)
      tl = light, brc = shadow;
    else if (outer == BDR_SUNKENINNER)
      tl = dark, brc = face;
    COLORREF bk = GetBkColor();
    if (nFlags & BF_TOP) FillSolidRect(r.left, r.top, r.Width(), 1, tl);
    if (nFlags & BF_LEFT) FillSolidRect(r.left, r.top, 1, r.Height(), tl);
    if (nFlags & BF_BOTTOM) FillSolidRect(r.left, r.bottom - 1, r.Width(), 1, brc);
    if (nFlags & BF_RIGHT) FillSolidRect(r.right - 1, r.top, 1, r.Height(), brc);
    SetBkColor(bk);
    // The rectangle shrinks on the drawn sides, so the inner band lands inside the outer one. With
    // 0 to 20 and all sides, the outer band takes 0 and 19, the inner 1 and 18, and 2 to 18 is
    // left.
    if (nFlags & BF_TOP) r.top++;
    if (nFlags & BF_LEFT) r.left++;
    if (nFlags & BF_BOTTOM) r.bottom--;
    if (nFlags & BF_RIGHT) r.right--;
  };
  if (nEdge & (BDR_RAISEDOUTER | BDR_SUNKENOUTER)) band(nEdge & (BDR_RAISEDOUTER | BDR_SUNKENOUTER), 0);
  if (nEdge & (BDR_RAISEDINNER | BDR_SUNKENINNER)) band(nEdge & (BDR_RAISEDINNER | BDR_SUNKENINNER), 0);
  // The middle is what the bands have left over, so it has to come after them.
  if (nFlags & BF_MIDDLE) {
    COLORREF bk = GetBkColor();
    FillSolidRect(&r, ::GetSysColor(COLOR_3DFACE));
    SetBkColor(bk);
  }
  // Gives the caller the remaining inside, for placing the content of the framed field.
  if (nFlags & BF_ADJUST) *lpRect = r;
  return TRUE;
}

void CDC::DrawFocusRect(LPCRECT lpRect) {
  if (!m_pState || !lpRect) return;
  Op op(this, false, false);
  if (!op.ok) return;
  // A dotted frame by XOR, so that drawing it again removes it.
  op.p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  QRect r = MapBox(m_pState->a, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
  auto dot = [&](int x, int y) { op.p.fillRect(QRect(x, y, 1, 1), Qt::white); };
  // The dots take every second pixel. Where top and bottom are the same row the second dot is left
  // out, because XOR would remove the first.
  for (int x = r.left(); x <= r.right(); x += 2) {
    dot(x, r.top());
    if (r.bottom() != r.top()) dot(x, r.bottom());
  }
  // Starts two below the top and stops before the bottom row, so that the corner dots drawn above
  // are not hit again and erased.
  for (int y = r.top() + 2; y < r.bottom(); y += 2) {
    dot(r.left(), y);
    if (r.right() != r.left()) dot(r.right(), y);
  }
}

// ---------------------------------------------------------------- pixels and blocks

COLORREF CDC::SetPixel(int x, int y, COLORREF crColor) {
  if (!m_pState) return (COLORREF)-1;
  Op op(this, false, false);
  if (!op.ok) return (COLORREF)-1;
  op.p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  QPoint p = Map(m_pState->a, x, y);
  // Points outside the device report -1. A point hidden by the clip is not detected: nothing is
  // drawn, but the colour is returned.
  if (!QRect(QPoint(0, 0), m_pState->devSize).contains(p)) return (COLORREF)-1;
  op.p.fillRect(QRect(p, QSize(1, 1)), ToQColor(crColor));
  return crColor & 0xFFFFFF;
}

COLORREF CDC::GetPixel(int x, int y) const {
  // Reading needs a picture, so contexts without one, such as a printer whose image is null,
  // report -1, as does a point outside the picture.
  if (!m_pState || !m_pState->image) return (COLORREF)-1;
  QPoint p = Map(m_pState->a, x, y);
  if (!m_pState->image->rect().contains(p)) return (COLORREF)-1;
  return FromQColor(m_pState->image->pixel(p));
}

static bool RopOfBlt(DWORD rop, QPainter::CompositionMode* mode, int* special) {
  *special = 0;
  switch (rop) {
    case SRCCOPY:
      *mode = QPainter::CompositionMode_Source;
      return true;
    case SRCPAINT:
      *mode = QPainter::RasterOp_SourceOrDestination;
      return true;
    case SRCAND:
      *mode = QPainter::RasterOp_SourceAndDestination;
      return true;
    case SRCINVERT:
      *mode = QPainter::RasterOp_SourceXorDestination;
      return true;
    case SRCERASE:
      *mode = QPainter::RasterOp_SourceAndNotDestination;
      return true;
    case NOTSRCCOPY:
      *mode = QPainter::RasterOp_NotSource;
      return true;
    case NOTSRCERASE:
      *mode = QPainter::RasterOp_NotSourceAndNotDestination;
      return true;
    case MERGEPAINT:
      *mode = QPainter::RasterOp_NotSourceOrDestination;
      return true;
    default:
      // Operations not listed are refused, and StretchBlt then returns FALSE without having
      // touched the destination.
      return false;
  }
}

BOOL CDC::PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop) {
  if (!m_pState) return FALSE;
  Op op(this, false, true);
  if (!op.ok) return FALSE;
  QRect r = MapBox(m_pState->a, x, y, x + nWidth, y + nHeight);
  switch (dwRop) {
    case PATCOPY:
      // Drawn over and not copied, so the gaps of a transparent hatch leave the picture beneath
      // visible. The brush is the one Op has just set up.
      op.p.setCompositionMode(QPainter::CompositionMode_SourceOver);
      op.p.fillRect(r, op.p.brush());
      break;
    case PATINVERT:
      op.p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
      op.p.fillRect(r, op.p.brush());
      break;
    case DSTINVERT:
      op.p.setCompositionMode(QPainter::RasterOp_NotDestination);
      op.p.fillRect(r, Qt::white);
      break;
    case BLACKNESS:
      op.p.setCompositionMode(QPainter::CompositionMode_SourceOver);
      op.p.fillRect(r, Qt::black);
      break;
    case WHITENESS:
      op.p.setCompositionMode(QPainter::CompositionMode_SourceOver);
      op.p.fillRect(r, Qt::white);
      break;
    // What is listed above needs no source picture. Other codes fail here, also when they arrive
    // from BitBlt with a null source.
    default:
      return FALSE;
  }
  return TRUE;
}

BOOL CDC::BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop) {
  if (!pSrcDC) return PatBlt(x, y, nWidth, nHeight, dwRop);
  // The sizes are equal in logical units, but the two contexts may map them differently, so the
  // picture can still be scaled.
  return StretchBlt(x, y, nWidth, nHeight, pSrcDC, xSrc, ySrc, nWidth, nHeight, dwRop);
}

BOOL CDC::StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth,
                     int nSrcHeight, DWORD dwRop) {
  if (!m_pState) return FALSE;
  if (!pSrcDC || !pSrcDC->m_pState) return PatBlt(x, y, nWidth, nHeight, dwRop);
  QImage* src = pSrcDC->m_pState->image;
  if (!src) return FALSE;
  QPainter::CompositionMode mode;
  int special;
  // The code is checked before Op is made, so an unsupported one leaves the painter's set-up as it
  // was.
  if (!RopOfBlt(dwRop, &mode, &special)) return FALSE;
  Op op(this, false, false);
  if (!op.ok) return FALSE;
  // Both rectangles are logical in their contexts; negative extents mirror the picture.
  QPointF d1 = MapF(m_pState->a, x, y), d2 = MapF(m_pState->a, x + nWidth, y + nHeight);
  const DcAttrs& sa = pSrcDC->m_pState->a;
  QPointF s1 = MapF(sa, xSrc, ySrc), s2 = MapF(sa, xSrc + nSrcWidth, ySrc + nSrcHeight);
  // The picture is mirrored when just one of the two rectangles runs backwards. A destination from
  // 100 to 0 with a normal source flips; if the source runs backwards too, the two cancel out.
  bool flipX = (d2.x() < d1.x()) != (s2.x() < s1.x());
  bool flipY = (d2.y() < d1.y()) != (s2.y() < s1.y());
  QRect sr = QRectF(QPointF(std::min(s1.x(), s2.x()), std::min(s1.y(), s2.y())),
                    QPointF(std::max(s1.x(), s2.x()), std::max(s1.y(), s2.y())))
                 .toRect();
  QRect dr = QRectF(QPointF(std::min(d1.x(), d2.x()), std::min(d1.y(), d2.y())),
                    QPointF(std::max(d1.x(), d2.x()), std::max(d1.y(), d2.y())))
                 .toRect();
  if (sr.isEmpty() || dr.isEmpty()) return TRUE;
  // Only the part of the source inside its bitmap is copied, to the matching part of the
  // destination; the rest of the destination is left as it was.
  QRect inside = sr & src->rect();
  if (inside.isEmpty()) return TRUE;
  if (inside != sr) {
    // The part cut from the source is cut from the destination at the same scale. If 100 source
    // pixels begin at -20 and go to 200 pixels, 20 are missing at the left, so the destination
    // starts 40 further on and is 160 wide.
    double kx = dr.width() / (double)sr.width(), ky = dr.height() / (double)sr.height();
    double l = (inside.left() - sr.left()) * kx, r = (sr.right() - inside.right()) * kx;
    double t = (inside.top() - sr.top()) * ky, b = (sr.bottom() - inside.bottom()) * ky;
    // In a mirrored picture the left edge of the source appears at the right, so the margins
    // change sides.
    if (flipX) std::swap(l, r);
    if (flipY) std::swap(t, b);
    dr = QRectF(dr.left() + l, dr.top() + t, dr.width() - l - r, dr.height() - t - b).toRect();
    sr = inside;
    if (dr.isEmpty()) return TRUE;
  }
  // Works on a copy, so source and destination may be the same image and overlap.
  QImage part = src->copy(sr);
  if (flipX || flipY) part = part.mirrored(flipX, flipY);
  op.p.setCompositionMode(mode);
  // Smoothing is wanted for HALFTONE. It is switched off again below because Op does not set this
  // hint, and it would otherwise spill over into later pictures.
  op.p.setRenderHint(QPainter::SmoothPixmapTransform, m_pState->a.stretchMode == HALFTONE);
  op.p.drawImage(dr, part);
  op.p.setRenderHint(QPainter::SmoothPixmapTransform, false);
  return TRUE;
}

// ---------------------------------------------------------------- text

namespace {

// The Qt font of the selected font at the context's scale (pixel size in device units), kept
// with its ascent and descent until the font, the scale or the character spacing changes.
const DcState::FontCache& FontOfCached(DcState& s) {
  auto* f = dynamic_cast<FontObj*>(Obj(s.a.font));
  double sx = ScaleX(s.a), sy = ScaleY(s.a);
  LOGFONT lf{};
  if (f)
    lf = f->lf;
  else
    lf.lfHeight = -13;
  // Compares the fields that shape the font made below. Escapement is left out, since DrawTextAt
  // turns the painter and not the font.
  auto sameLook = [&](const LOGFONT& k) {
    return k.lfHeight == lf.lfHeight && k.lfWidth == lf.lfWidth && k.lfWeight == lf.lfWeight &&
           k.lfItalic == lf.lfItalic && k.lfUnderline == lf.lfUnderline && k.lfStrikeOut == lf.lfStrikeOut &&
           strncmp(k.lfFaceName, lf.lfFaceName, LF_FACESIZE) == 0;
  };
  for (const DcState::FontCache& c : s.fontCache)
    if (c.valid && c.none == !f && c.sx == sx && c.sy == sy && c.charExtra == s.a.charExtra && sameLook(c.lf))
      return c;
  // The places are reused in turn. The reference returned points into this array, so it holds
  // until enough other fonts have been asked for.
  DcState::FontCache& c = s.fontCache[s.nextFontCache++ % std::size(s.fontCache)];
  c.none = !f;
  c.lf = lf;
  QFont q(SubstituteFace(lf.lfFaceName));
  q.setStyleStrategy(QFont::PreferDefault);
  q.setHintingPreference(QFont::PreferNoHinting);
  // A negative height is the character height itself, scaled to pixels; 0 leaves the choice to us
  // and gives 16 pixels.
  double h = std::fabs((double)lf.lfHeight) * sy;
  if (lf.lfHeight == 0) h = 16;
  int px = std::max(1, (int)std::lround(h));
  q.setPixelSize(px);
  if (lf.lfHeight > 0) {
    // A positive height is the cell height (ascent + descent): the character height is smaller.
    QFontMetricsF m(q);
    double cell = m.ascent() + m.descent();
    // Measures the font at the cell height and scales down: if 20 pixels give an ascent and
    // descent of 24 together, the character height becomes 20 * 20 / 24, rounded to 17.
    if (cell > 0) px = std::max(1, (int)std::lround(h * px / cell));
    q.setPixelSize(px);
  }
  if (lf.lfWidth != 0) {
    QFontMetricsF m(q);
    double avg = m.averageCharWidth();
    double want = std::fabs((double)lf.lfWidth) * sx;
    // The stretch is a percentage of the natural width: an average of 6 where 9 is wanted gives
    // 150. The height has to be final by now, as the average depends on it.
    if (avg > 0) q.setStretch(std::clamp((int)std::lround(want * 100 / avg), 1, 4000));
  }
  q.setWeight(lf.lfWeight <= 0 ? QFont::Normal
                               : static_cast<QFont::Weight>(std::clamp((int)lf.lfWeight, 100, 900)));
  q.setItalic(lf.lfItalic != 0);
  q.setUnderline(lf.lfUnderline != 0);
  q.setStrikeOut(lf.lfStrikeOut != 0);
  // Without kerning a text is as wide as its characters measured one by one, which fits the widths
  // GetCharWidth reports.
  q.setKerning(false);
  // Extra spacing is given in logical units and belongs to the cache key, like the scale.
  if (s.a.charExtra) q.setLetterSpacing(QFont::AbsoluteSpacing, s.a.charExtra * sx);
  QFontMetricsF m(q);
  c.sx = sx;
  c.sy = sy;
  c.charExtra = s.a.charExtra;
  c.font = q;
  c.px = px;
  c.ascent = m.ascent();
  c.descent = m.descent();
  c.valid = true;
  return c;
}

QFont FontOf(DcState& s, double* pxOut = nullptr) {
  const DcState::FontCache& c = FontOfCached(s);
  if (pxOut) *pxOut = c.px;
  return c.font;
}

// The font's escapement in degrees counter-clockwise on the device. A font made with CLIP_LH_ANGLES
// turns with the logical coordinates: where the mapping mirrors one axis (y upward), the other way.
double Escapement(const DcState& s) {
  auto* f = dynamic_cast<FontObj*>(Obj(s.a.font));
  if (!f) return 0.0;
  // The font stores tenths of a degree, so 900 is a quarter turn.
  double esc = f->lf.lfEscapement / 10.0;
  if ((f->lf.lfClipPrecision & CLIP_LH_ANGLES) && s.a.mapMode != MM_TEXT) {
    // An axis is mirrored when its two extents differ in sign. In MM_LOMETRIC the y axis alone is,
    // so the angle is negated; with both axes mirrored the picture is merely turned and the angle
    // stays.
    const bool flipX = (s.a.vExt.width() < 0) != (s.a.wExt.width() < 0);
    const bool flipY = (s.a.vExt.height() < 0) != (s.a.wExt.height() < 0);
    if (flipX != flipY) esc = -esc;
  }
  return esc;
}

QString Text(LPCTSTR s, int n) {
  if (!s) return QString();
  // A negative count means up to the terminator. Otherwise the count is in bytes of UTF-8 and not
  // in characters: a letter of two bytes counts as 2.
  if (n < 0) return QString::fromUtf8(s);
  return QString::fromUtf8(s, n);
}

// Draws one line of text at a device point with the context's alignment and background.
void DrawTextAt(DcState& s, QPointF at, const QString& str, const QRect* opaqueRect, const QRect* clipRect,
                const int* dx = nullptr) {
  QPainter& p = s.painter;
  s.applied.valid = false;  // pen, clip and mode change here
  const DcState::FontCache& fc = FontOfCached(s);
  if (p.font() != fc.font) p.setFont(fc.font);
  UINT align = s.a.textAlign;
  // Measuring costs time, so it is done when the width has a use: alignment to the centre or
  // right, a background behind the text alone, or given advances.
  bool needWidth = (align & (TA_CENTER | TA_RIGHT)) || (s.a.bkMode == OPAQUE && !opaqueRect) || dx;
  const double esc = Escapement(s);
  const bool rotated = esc != 0;
  // The text's shaping, kept for its font (a map's or a scheme's labels are drawn again and again).
  const KeptText* kept = dx || rotated ? nullptr : KeptTextOf(fc.font, str);
  double width = 0;
  if (dx) {
    for (int i = 0; i < str.size(); ++i) width += dx[i] * ScaleX(s.a);
  } else if (needWidth) {
    width = kept ? KeptTextWidth(*kept) : QFontMetricsF(fc.font).horizontalAdvance(str);
  }
  // The offsets lead from the reference point to the left end of the baseline. With an ascent of
  // 12 and a descent of 3, top alignment puts the baseline 12 below the point and bottom alignment
  // 3 above it.
  double x0 = 0, y0 = 0;
  // TA_CENTER contains the bit of TA_RIGHT, so it is tested first and for equality; TA_BASELINE
  // and TA_BOTTOM are related in the same way below.
  if ((align & TA_CENTER) == TA_CENTER)
    x0 = -width / 2;
  else if (align & TA_RIGHT)
    x0 = -width;
  if ((align & TA_BASELINE) == TA_BASELINE)
    y0 = 0;
  else if (align & TA_BOTTOM)
    y0 = -fc.descent;
  else
    y0 = fc.ascent;
  bool any;
  QRegion clip = Effective(s, &any);
  if (clipRect && !any) {
    // The text's rectangle alone: the painter clips to it as to the region of that rectangle,
    // without a region made and handed over (a scheme's every label).
    p.setClipRect(*clipRect);
  } else {
    if (clipRect) {
      clip = any ? clip & QRegion(*clipRect) : QRegion(*clipRect);
      any = true;
    }
    if (any)
      p.setClipRegion(clip);
    else if (p.hasClipping())
      p.setClipping(false);
  }
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  // The given rectangle is filled before the painter turns, so it stays upright under rotated
  // text; the background of the text alone is filled afterwards and turns with it.
  if (opaqueRect) p.fillRect(*opaqueRect, ToQColor(s.a.bkColor));
  QPointF origin = at;
  if (rotated) {
    p.save();
    // The reference point becomes the origin, so the text turns about it. The angle is negated
    // because the painter turns clockwise for positive values.
    p.translate(at);
    p.rotate(-esc);
    origin = QPointF(0, 0);
  }
  if (s.a.bkMode == OPAQUE && !opaqueRect)
    p.fillRect(QRectF(origin.x() + x0, origin.y() + y0 - fc.ascent, width, fc.ascent + fc.descent),
               ToQColor(s.a.bkColor));
  p.setPen(ToQColor(s.a.textColor));
  p.setBackgroundMode(Qt::TransparentMode);
  if (dx) {
    double x = x0;
    // Each character is drawn by itself and the next one starts after the given advance, whatever
    // its natural width is.
    for (int i = 0; i < str.size(); ++i) {
      p.drawText(origin + QPointF(x, y0), QString(str[i]));
      x += dx[i] * ScaleX(s.a);
    }
  } else if (!kept || !DrawKeptText(p, origin + QPointF(x0, y0), *kept)) {
    p.drawText(origin + QPointF(x0, y0), str);
  }
  if (rotated) p.restore();
}

}  // namespace

BOOL CDC::TextOut(int x, int y, LPCTSTR lpszString, int nCount) {
  // A count of -1 survives the trip through UINT, as ExtTextOut converts it back to int, and so
  // still means the whole string.
  return ExtTextOut(x, y, 0, nullptr, lpszString, (UINT)nCount, nullptr);
}

BOOL CDC::ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCTSTR lpszString, UINT nCount,
                     int* lpDxWidths) {
  if (!m_pState || !m_pState->painter.isActive()) return FALSE;
  DcState& s = *m_pState;
  QString str = Text(lpszString, (int)nCount);
  // With TA_UPDATECP the text starts at the current position and x and y are ignored; the position
  // then moves on by the width of the text, so that calls can be strung together.
  bool update = (s.a.textAlign & TA_UPDATECP) != 0;
  QPoint at = update ? Map(s.a, s.a.cur.x(), s.a.cur.y()) : Map(s.a, x, y);
  QRect rc;
  if (lpRect) rc = MapBox(s.a, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
  std::vector<int> dx;
  // One advance for each UTF-16 unit of the decoded text is read, so the array must have that many
  // entries; for plain ASCII this is the count of bytes.
  if (lpDxWidths) dx.assign(lpDxWidths, lpDxWidths + str.size());
  DrawTextAt(s, at, str, (nOptions & ETO_OPAQUE) && lpRect ? &rc : nullptr,
             (nOptions & ETO_CLIPPED) && lpRect ? &rc : nullptr, lpDxWidths ? dx.data() : nullptr);
  if (update) {
    CSize e = GetTextExtent(lpszString, (int)nCount);
    s.a.cur.rx() += e.cx;
  }
  return TRUE;
}

CSize CDC::GetTextExtent(LPCTSTR lpszString, int nCount) const {
  if (!m_pState) return CSize(0, 0);
  QFont f = FontOf(*m_pState);
  QFontMetricsF m(f);
  QString str = Text(lpszString, nCount);
  // The height is rounded up to whole pixels before it is scaled back. The 0.01 taken off there
  // absorbs noise: 15.004 gives 15 and not 16, while 15.3 gives 16.
  double w = m.horizontalAdvance(str), h = m.ascent() + m.descent();
  // Device units back to logical ones.
  return CSize((int)std::lround(w / ScaleX(m_pState->a)),
               (int)std::lround(std::ceil(h - 0.01) / ScaleY(m_pState->a)));
}

BOOL CDC::GetTextExtentExPoint(LPCTSTR lpszString, int nCount, int nMaxExtent, int* lpnFit, int* alpDx,
                               LPSIZE lpSize) const {
  if (!m_pState) return FALSE;
  QString str = Text(lpszString, nCount);
  QFontMetricsF m(FontOf(*m_pState));
  int fit = 0;
  double sx = ScaleX(m_pState->a);
  for (int i = 1; i <= str.size(); ++i) {
    // Measures the beginning of the text up to each character, so the entries are running totals
    // from the start and not single widths. With totals of 7, 14 and 21 and a limit of 15 the fit
    // is 2.
    int w = (int)std::lround(m.horizontalAdvance(str.left(i)) / sx);
    if (alpDx) alpDx[i - 1] = w;
    if (w <= nMaxExtent) fit = i;
  }
  if (lpnFit) *lpnFit = fit;
  if (lpSize) *lpSize = GetTextExtent(lpszString, nCount);
  return TRUE;
}

BOOL CDC::GetTextMetrics(LPTEXTMETRIC tm) const {
  if (!m_pState || !tm) return FALSE;
  double px = 0;
  QFont f = FontOf(*m_pState, &px);
  QFontMetricsF m(f);
  double sy = ScaleY(m_pState->a), sx = ScaleX(m_pState->a);
  memset(tm, 0, sizeof *tm);
  // Rounded up to whole pixels first and converted afterwards; the height is the sum of the two
  // converted values, so ascent plus descent always equals it.
  int asc = (int)std::ceil(m.ascent() - 0.01), desc = (int)std::ceil(m.descent() - 0.01);
  tm->tmAscent = (LONG)std::lround(asc / sy);
  tm->tmDescent = (LONG)std::lround(desc / sy);
  tm->tmHeight = tm->tmAscent + tm->tmDescent;
  // The part of the height beyond the character size: with a height of 15 and a font of 13 pixels
  // at scale 1 it is 2. It does not go below zero.
  tm->tmInternalLeading = std::max(0L, (long)tm->tmHeight - (long)std::lround(px / sy));
  tm->tmExternalLeading = (LONG)std::lround(std::max(0.0, m.leading()) / sy);
  tm->tmAveCharWidth = (LONG)std::lround(m.averageCharWidth() / sx);
  tm->tmMaxCharWidth = (LONG)std::lround(m.maxWidth() / sx);
  tm->tmWeight = f.weight();
  tm->tmItalic = f.italic();
  tm->tmUnderlined = f.underline();
  tm->tmStruckOut = f.strikeOut();
  tm->tmFirstChar = 0x20;
  tm->tmLastChar = (TCHAR)0x7e;
  tm->tmDefaultChar = '?';
  tm->tmBreakChar = ' ';
  tm->tmDigitizedAspectX = tm->tmDigitizedAspectY = m_pState->dpiX;
  QFontInfo info(f);
  tm->tmPitchAndFamily = info.fixedPitch() ? 0 : 1;  // the platform's bit means variable pitch
  auto* fo = dynamic_cast<FontObj*>(Obj(m_pState->a.font));
  tm->tmCharSet = fo ? fo->lf.lfCharSet : DEFAULT_CHARSET;
  return TRUE;
}

int CDC::GetTextFace(int nCount, LPTSTR lpszFacename) const {
  auto* fo = m_pState ? dynamic_cast<FontObj*>(Obj(m_pState->a.font)) : nullptr;
  if (!fo || !lpszFacename || nCount <= 0) return 0;
  // The name is the one the program asked for, not that of the face substituted for it. strncpy
  // adds no terminator when it fills the buffer, hence the line after it.
  strncpy(lpszFacename, fo->lf.lfFaceName, nCount - 1);
  lpszFacename[nCount - 1] = 0;
  return (int)strlen(lpszFacename);
}
int CDC::GetTextFace(CString& rString) const {
  char buf[LF_FACESIZE] = {0};
  int n = GetTextFace(LF_FACESIZE, buf);
  rString = buf;
  return n;
}

BOOL CDC::GetCharWidth(UINT nFirstChar, UINT nLastChar, int* lpBuffer) const {
  if (!m_pState || !lpBuffer || nLastChar < nFirstChar) return FALSE;
  QFontMetricsF m(FontOf(*m_pState));
  // Both ends of the range count, so the buffer needs nLastChar - nFirstChar + 1 entries. The
  // codes are taken as UTF-16 units and not as bytes of UTF-8.
  for (UINT c = nFirstChar; c <= nLastChar; ++c)
    lpBuffer[c - nFirstChar] =
        (int)std::lround(m.horizontalAdvance(QChar((char16_t)c)) / ScaleX(m_pState->a));
  return TRUE;
}

namespace {
// Splits a line at tabs and places each piece at the next tab stop (logical units).
int NextTab(int x, int origin, int nTabs, const int* tabs, int defTab) {
  int rel = x - origin;
  if (nTabs <= 0 || !tabs) {
    // Goes to the next multiple beyond the present place: with stops every 48, x 50 gives 96, and
    // x 48 gives 96 too, so a tab always moves on.
    return origin + (rel / defTab + 1) * defTab;
  }
  // A single stop is not a position but a distance that repeats along the line.
  if (nTabs == 1) {
    int t = std::abs(tabs[0]);
    if (t <= 0) t = defTab;
    return origin + (rel / t + 1) * t;
  }
  for (int i = 0; i < nTabs; ++i)
    if (std::abs(tabs[i]) > rel) return origin + std::abs(tabs[i]);
  // Beyond the last stop a tab moves by one unit, which keeps the pieces in order.
  return x + 1;
}
}  // namespace

CSize CDC::TabbedTextOut(int x, int y, LPCTSTR lpszString, int nCount, int nTabPositions,
                         int* lpnTabStopPositions, int nTabOrigin) {
  if (!m_pState) return CSize(0, 0);
  QString str = Text(lpszString, nCount);
  TEXTMETRIC tm;
  GetTextMetrics(&tm);
  // Without given stops a tab is eight average characters. The minimum of 1 protects the division
  // in NextTab when the scale makes the average round to 0.
  int defTab = std::max(1, (int)tm.tmAveCharWidth * 8);
  int cx = x;
  UINT align = m_pState->a.textAlign;
  // The pieces are laid from left to right, so centre and right alignment are taken out while they
  // are drawn; the vertical alignment stays. The old value is put back after the loop.
  m_pState->a.textAlign = (align & ~(TA_CENTER | TA_RIGHT)) | TA_LEFT;
  const QStringList parts = str.split(QLatin1Char('\t'));
  for (int i = 0; i < parts.size(); ++i) {
    // TextOut counts bytes, so each piece is encoded again and its byte length handed on.
    QByteArray u = parts[i].toUtf8();
    if (!u.isEmpty()) TextOut(cx, y, u.constData(), (int)u.size());
    cx += GetTextExtent(u.constData(), (int)u.size()).cx;
    if (i + 1 < parts.size()) cx = NextTab(cx, nTabOrigin, nTabPositions, lpnTabStopPositions, defTab);
  }
  m_pState->a.textAlign = align;
  return CSize(cx - x, tm.tmHeight);
}

CSize CDC::GetTabbedTextExtent(LPCTSTR lpszString, int nCount, int nTabPositions,
                               int* lpnTabStopPositions) const {
  if (!m_pState) return CSize(0, 0);
  QString str = Text(lpszString, nCount);
  TEXTMETRIC tm;
  GetTextMetrics(&tm);
  int defTab = std::max(1, (int)tm.tmAveCharWidth * 8);
  int cx = 0;
  const QStringList parts = str.split(QLatin1Char('\t'));
  for (int i = 0; i < parts.size(); ++i) {
    QByteArray u = parts[i].toUtf8();
    cx += GetTextExtent(u.constData(), (int)u.size()).cx;
    // Follows the same steps as TabbedTextOut with the line starting at 0, so both agree when the
    // tab origin there is the start of the text.
    if (i + 1 < parts.size()) cx = NextTab(cx, 0, nTabPositions, lpnTabStopPositions, defTab);
  }
  return CSize(cx, tm.tmHeight);
}

int CDC::DrawText(LPCTSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat) {
  if (!m_pState || !lpRect || !lpszString) return 0;
  DcState& s = *m_pState;
  s.applied.valid = false;  // clip, font and pen change here
  QString str = Text(lpszString, nCount);
  if (!(nFormat & DT_NOPREFIX)) {
    // "&x" underlines x on the platform; here the ampersand goes and "&&" stays one.
    QString out;
    for (int i = 0; i < str.size(); ++i) {
      // The character after the mark is added unseen, which is how "&&" leaves one ampersand and
      // "A&B" becomes "AB". A mark at the very end has nothing after it and stays.
      if (str[i] == QLatin1Char('&') && i + 1 < str.size()) {
        ++i;
      }
      out += str[i];
    }
    str = out;
  }
  QFont f = FontOf(s);
  QFontMetricsF m(f);
  double sx = ScaleX(s.a), sy = ScaleY(s.a);
  QRect box = MapBox(s.a, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
  // Ascent and descent are rounded up separately, so that lines are a whole number of pixels apart
  // and the baseline below uses the same rounding.
  double lineH = std::ceil(m.ascent() - 0.01) + std::ceil(m.descent() - 0.01);
  if (nFormat & DT_EXTERNALLEADING) lineH += std::max(0.0, m.leading());
  // Lines: by line breaks unless single line; long lines wrap at word breaks when asked.
  QStringList lines;
  if (nFormat & DT_SINGLELINE) {
    QString one = str;
    one.replace(QLatin1Char('\n'), QLatin1Char(' ')).remove(QLatin1Char('\r'));
    lines << one;
  } else {
    QString t = str;
    t.remove(QLatin1Char('\r'));
    for (const QString& para : t.split(QLatin1Char('\n'))) {
      if (!(nFormat & DT_WORDBREAK)) {
        lines << para;
        continue;
      }
      QString cur;
      const QStringList words = para.split(QLatin1Char(' '));
      for (const QString& w : words) {
        QString cand = cur.isEmpty() ? w : cur + QLatin1Char(' ') + w;
        // Words are added while the line fits, and the one that does not starts the next line. A
        // word wider than the box stands alone and is not broken, as the test needs something in
        // cur.
        if (!cur.isEmpty() && m.horizontalAdvance(cand) > box.width()) {
          lines << cur;
          cur = w;
        } else {
          cur = cand;
        }
      }
      lines << cur;
    }
  }
  if (nFormat & DT_END_ELLIPSIS) {
    for (QString& l : lines)
      if (m.horizontalAdvance(l) > box.width()) l = m.elidedText(l, Qt::ElideRight, box.width());
  }
  double maxW = 0;
  for (const QString& l : lines) maxW = std::max(maxW, m.horizontalAdvance(l));
  int totalH = (int)std::lround(lineH * lines.size());
  // Measures and returns without drawing; the width of the box has been used for wrapping by then,
  // so it must be set beforehand when word breaks are wanted.
  if (nFormat & DT_CALCRECT) {
    // The rectangle grows or shrinks to the text (its left and top stay).
    int w = (int)std::ceil(maxW - 0.01);
    if ((nFormat & DT_WORDBREAK) && !(nFormat & DT_SINGLELINE) && lines.size() > 1) w = std::max(w, 0);
    lpRect->right = lpRect->left + (int)std::lround(w / sx) * (lpRect->right >= lpRect->left ? 1 : -1);
    if (lpRect->right < lpRect->left) lpRect->right = lpRect->left + (int)std::lround(w / sx);
    int hl = (int)std::lround(totalH / sy);
    // With an upward y axis the lower edge has the smaller value, so the height is subtracted: in
    // MM_LOMETRIC a top of 0 and a height of 40 give a bottom of -40.
    lpRect->bottom = s.a.vExt.height() * s.a.wExt.height() < 0 ? lpRect->top - hl : lpRect->top + hl;
    return hl;
  }
  double y = box.top();
  // Vertical placement applies to single lines; text of several lines starts at the top whatever
  // the flags say.
  if (nFormat & DT_SINGLELINE) {
    if (nFormat & DT_VCENTER)
      y = box.top() + (box.height() - lineH) / 2.0;
    else if (nFormat & DT_BOTTOM)
      y = box.bottom() + 1 - lineH;
  }
  QPainter& p = s.painter;
  bool any;
  QRegion clip = Effective(s, &any);
  if (!(nFormat & DT_NOCLIP)) {
    // The box narrows the clip of the context and does not replace it, so text stays inside the
    // update region even where the box is larger.
    clip = any ? clip & QRegion(box) : QRegion(box);
    any = true;
  }
  if (any)
    p.setClipRegion(clip);
  else
    p.setClipping(false);
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  p.setFont(f);
  p.setPen(ToQColor(s.a.textColor));
  p.setBackgroundMode(Qt::TransparentMode);
  for (const QString& l : lines) {
    double w = m.horizontalAdvance(l);
    double x = box.left();
    if (nFormat & DT_CENTER)
      x = box.left() + (box.width() - w) / 2.0;
    else if (nFormat & DT_RIGHT)
      x = box.right() + 1 - w;
    if (s.a.bkMode == OPAQUE) p.fillRect(QRectF(x, y, w, lineH), ToQColor(s.a.bkColor));
    // The text alignment of the context plays no part here, as the flags place each line. The left
    // end is moved to a whole pixel, and the baseline lies one rounded ascent below the top of the
    // line.
    p.drawText(QPointF(std::floor(x), y + std::ceil(m.ascent() - 0.01)), l);
    y += lineH;
  }
  return (int)std::lround(totalH / sy);
}

// ---------------------------------------------------------------- printing entry points

int CDC::StartDoc(LPCTSTR) {
  if (!m_pState || m_pState->kind != kDcPrinter) return -1;
  // Starting over at 0 matters to DeleteDC, which ends an open job by itself when pages have been
  // counted.
  m_pState->pageCount = 0;
  return 1;
}
int CDC::StartPage() {
  if (!m_pState || m_pState->kind != kDcPrinter) return -1;
  extern void ulmPrinterStartPage(DcState & s);
  ulmPrinterStartPage(*m_pState);
  return 1;
}
int CDC::EndPage() {
  // A page has to be open. Clearing the flag is all that happens here; the painter and the writer
  // go on to the next page.
  if (!m_pState || m_pState->kind != kDcPrinter || !m_pState->inPage) return -1;
  m_pState->inPage = false;
  return 1;
}
int CDC::EndDoc() {
  if (!m_pState || m_pState->kind != kDcPrinter) return -1;
  // The painter lets go of the writer before the writer is destroyed, and the device pointer is
  // cleared afterwards so that no painter can begin on it again.
  EndPainter(*m_pState);
  m_pState->writer.reset();
  m_pState->device = nullptr;
  return 1;
}
int CDC::AbortDoc() {
  return EndDoc();
}

// ---------------------------------------------------------------- the contexts of windows

CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->GetSafeHwnd() : nullptr) {
  memset(&m_ps, 0, sizeof m_ps);
  m_pState = new DcState;
  m_pState->kind = kDcWindow;
  m_pState->hWnd = m_hWnd;
  WndRec* rec = Lookup(m_hWnd);
  QImage* img = BackingOf(m_hWnd, true);
  QRegion region;
  // During a paint event the event's region is what has to be painted; outside one, as when a
  // program paints by itself, the whole window is taken.
  if (rec && rec->hook && rec->hook->m_pending && rec->hook->m_pending->type() == QEvent::Paint) {
    region = static_cast<QPaintEvent*>(rec->hook->m_pending)->region();
  } else if (img) {
    region = QRegion(img->rect());
  }
  if (img) {
    m_pState->image = img;
    m_pState->device = img;
    m_pState->devSize = img->size();
    // The update region limits the drawing as the base clip, which the program cannot widen, and
    // is also remembered as the part to copy to the widget at the end.
    m_pState->baseClip = region;
    m_pState->hasBaseClip = true;
    m_pState->dirty = region;
  }
  // Comes after image, device and size, because it begins the painter on them.
  InitState();
  if (img) {
    // The background of the window's class, then WM_ERASEBKGND for windows that paint their own.
    m_pState->painter.setClipRegion(region);
    m_pState->painter.fillRect(img->rect(), ToQColor(::GetSysColor(COLOR_WINDOW)));
    // A window that handles the message returns non-zero and fErase becomes 0; otherwise fErase
    // tells the program that the background is left to it.
    m_ps.fErase = !::SendMessage(m_hWnd, WM_ERASEBKGND, (WPARAM)m_hDC, 0);
  }
  m_ps.hdc = m_hDC;
  QRect b = region.boundingRect();
  m_ps.rcPaint = RECT{b.left(), b.top(), b.right() + 1, b.bottom() + 1};
}

CPaintDC::~CPaintDC() {
  DcState* s = m_pState;
  if (s) {
    // Ends the painter first, so that the finished image can be drawn to the widget by another
    // one.
    EndPainter(*s);
    WndRec* rec = Lookup(m_hWnd);
    QImage* img = BackingOf(m_hWnd, false);
    bool inPaint = rec && rec->hook && rec->hook->m_pending && rec->hook->m_pending->type() == QEvent::Paint;
    if (img && rec && rec->widget) {
      // A widget can be painted during its paint event alone. There the dirty part is copied at
      // once and the image marked valid; at other times an update is requested, and the paint it
      // causes shows the image.
      if (inPaint) {
        QPainter p(rec->widget.data());
        p.setClipRegion(s->dirty);
        p.drawImage(0, 0, *img);
        backings()[m_hWnd].valid = true;
      } else {
        backings()[m_hWnd].pendingShow |= s->dirty;
        rec->widget->update(s->dirty);
      }
    }
  }
  DeleteDC();
}

CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->GetSafeHwnd() : nullptr) {
  m_pState = new DcState;
  m_pState->kind = kDcWindow;
  m_pState->hWnd = m_hWnd;
  QImage* img = m_hWnd ? BackingOf(m_hWnd, true) : nullptr;
  if (img) {
    // A picture has one painter at a time: a paint of the window under way steps aside while this
    // context draws (what it drew stays; it goes on drawing after this one is done).
    for (DcState* other : liveDcs())
      if (other != m_pState && other->image == img && other->painter.isActive()) {
        // The interrupted contexts are noted so that the destructor can start their painters
        // again.
        EndPainter(*other);
        m_pState->suspended.push_back(other);
      }
    m_pState->image = img;
    m_pState->device = img;
    m_pState->devSize = img->size();
  } else {
    // The desktop: an off-screen surface of the screen's size.
    QSize sz(1024, 768);
    if (auto* scr = QGuiApplication::primaryScreen()) sz = scr->size();
    m_pState->ownImage = std::make_unique<QImage>(sz, QImage::Format_RGB32);
    m_pState->ownImage->fill(Qt::white);
    m_pState->image = m_pState->ownImage.get();
    m_pState->device = m_pState->image;
    m_pState->devSize = sz;
  }
  InitState();
}

CClientDC::~CClientDC() {
  DcState* s = m_pState;
  if (s && s->image && !s->ownImage) {
    // Its own painter has to end before the suspended ones begin again on the same image. A
    // context deleted in the meantime is skipped, and the others set up their pen and clip afresh
    // because beginning voids the record.
    EndPainter(*s);
    for (DcState* other : s->suspended)
      if (liveDcs().count(other)) BeginPainter(*other);
    if (WndRec* rec = Lookup(m_hWnd); rec && rec->widget) {
      // Shown at the next paint of the window, which only copies the backing image.
      QRegion all(s->image->rect());
      backings()[m_hWnd].pendingShow |= all;
      rec->widget->update();
    }
  }
  DeleteDC();
}

CWindowDC::CWindowDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->GetSafeHwnd() : nullptr) {
  m_pState = new DcState;
  m_pState->kind = kDcWindow;
  m_pState->hWnd = m_hWnd;
  QImage* img = m_hWnd ? BackingOf(m_hWnd, true) : nullptr;
  if (!img) {
    // Without a window there is a one-pixel image to draw into, so that drawing calls work and
    // their result is simply dropped. The destructor knows this case by ownImage and shows
    // nothing.
    m_pState->ownImage = std::make_unique<QImage>(1, 1, QImage::Format_RGB32);
    img = m_pState->ownImage.get();
  }
  m_pState->image = img;
  m_pState->device = img;
  // The surface is the same backing image a client context uses, so the size and the origin are
  // those of the client area.
  m_pState->devSize = img->size();
  InitState();
}

CWindowDC::~CWindowDC() {
  DcState* s = m_pState;
  if (s && !s->ownImage) {
    EndPainter(*s);
    if (WndRec* rec = Lookup(m_hWnd); rec && rec->widget) {
      backings()[m_hWnd].pendingShow |= QRegion(s->image->rect());
      rec->widget->update();
    }
  }
  DeleteDC();
}

CImageDC::CImageDC(int cx, int cy, int nDpi) {
  m_pState = new DcState;
  m_pState->kind = kDcImage;
  // A size of 0 or less becomes one pixel, since the painter needs an image to begin on.
  m_pState->ownImage = std::make_unique<QImage>(std::max(1, cx), std::max(1, cy), QImage::Format_RGB32);
  m_pState->ownImage->fill(Qt::white);
  m_pState->image = m_pState->ownImage.get();
  m_pState->device = m_pState->image;
  m_pState->devSize = m_pState->image->size();
  // The resolution scales the fixed mapping modes: at 192 dpi an inch in MM_LOENGLISH, 100 units,
  // covers 192 pixels.
  m_pState->dpiX = m_pState->dpiY = nDpi;
  InitState();
}

CImageDC::~CImageDC() {
  DeleteDC();
}

BOOL CImageDC::SavePng(LPCTSTR lpszPath) const {
  if (!m_pState || !m_pState->image || !lpszPath) return FALSE;
  // The painter ends so that the image is complete when it is written, and begins again
  // afterwards. Pen, clip and mapping are kept in the state and not in the painter, so drawing can
  // go on after saving.
  const_cast<DcState*>(m_pState)->painter.end();
  bool ok = m_pState->image->save(QString::fromUtf8(lpszPath), "PNG");
  BeginPainter(*const_cast<DcState*>(m_pState));
  return ok ? TRUE : FALSE;
}

// ---------------------------------------------------------------- plain functions

HDC GetDC(HWND hWnd) {
  // The object is made on the heap and just its handle is returned; ReleaseDC finds it by that
  // handle and deletes it, which is also what brings the drawing to the screen. Each GetDC
  // therefore needs its ReleaseDC.
  auto* dc = new CClientDC(CWnd::FromHandle(hWnd));
  return dc->m_hDC;
}
int ReleaseDC(HWND, HDC hDC) {
  CDC* dc = CDC::FromHandle(hDC);
  if (!dc) return 0;
  delete dc;
  return 1;
}
HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint) {
  auto* dc = new CPaintDC(CWnd::FromHandle(hWnd));
  // The structure carries the handle by which EndPaint finds the context again, so the caller has
  // to keep it unchanged until then.
  if (lpPaint) *lpPaint = dc->m_ps;
  return dc->m_hDC;
}
BOOL EndPaint(HWND, const PAINTSTRUCT* lpPaint) {
  CDC* dc = lpPaint ? CDC::FromHandle(lpPaint->hdc) : nullptr;
  if (!dc) return FALSE;
  // Deleting the context runs the destructor of CPaintDC, which copies the picture to the widget.
  delete dc;
  return TRUE;
}
int FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr) {
  CDC* dc = CDC::FromHandle(hDC);
  if (!dc) return 0;
  CBrush tmp;
  // A small number stands for a system colour plus one and has no brush object; for it a temporary
  // brush is made below, which lives until the fill is done. A null handle fills nothing and
  // returns 0.
  CBrush* b = hbr && (uintptr_t)hbr >= 0x100 ? CBrush::FromHandle(hbr) : nullptr;
  if (!b) {
    if (!hbr) return 0;
    tmp.CreateSolidBrush(::GetSysColor((int)(uintptr_t)hbr - 1));
    b = &tmp;
  }
  dc->FillRect(lprc, b);
  return 1;
}
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h) {
  CDC* dc = CDC::FromHandle(hdc);
  return dc ? dc->SelectObject(h) : nullptr;
}
int SetBkMode(HDC hdc, int mode) {
  CDC* dc = CDC::FromHandle(hdc);
  return dc ? dc->SetBkMode(mode) : 0;
}
COLORREF SetTextColor(HDC hdc, COLORREF color) {
  CDC* dc = CDC::FromHandle(hdc);
  return dc ? dc->SetTextColor(color) : (COLORREF)-1;
}
int GetDeviceCaps(HDC hdc, int index) {
  CDC* dc = CDC::FromHandle(hdc);
  return dc ? dc->GetDeviceCaps(index) : 0;
}

// ---- The window's own contexts

CDC* CWnd::GetDC() {
  return CDC::FromHandle(::GetDC(m_hWnd));
}
CDC* CWnd::GetWindowDC() {
  auto* dc = new CWindowDC(this);
  return dc;
}
int CWnd::ReleaseDC(CDC* pDC) {
  // Deletes the object behind the pointer, which must not be used afterwards; contexts from GetDC
  // and GetWindowDC are both given back this way.
  return pDC ? ::ReleaseDC(m_hWnd, pDC->m_hDC) : 0;
}
CDC* CWnd::BeginPaint(PAINTSTRUCT* lpPaint) {
  return CDC::FromHandle(::BeginPaint(m_hWnd, lpPaint));
}
void CWnd::EndPaint(const PAINTSTRUCT* lpPaint) {
  ::EndPaint(m_hWnd, lpPaint);
}

// ---------------------------------------------------------------- icons

#include <QApplication>
#include <QBuffer>
#include <QImageReader>
#include <QStyle>

#include "res/Templates.h"
#include "ui/CommonControls.h"

namespace {
// The picture of an icon handle at about cx by cy pixels (the nearest image of the icon file).
QImage IconImage(HICON hIcon, int cx, int cy) {
  if (!hIcon) return QImage();
  // Three sources are tried in order: icons made at run time, icon resources, and the standard
  // icons of the style. A resource with the number of a standard icon therefore comes before it.
  if (ulm::ui::IsMadeIcon(hIcon)) return ulm::ui::PixmapOfIcon(hIcon).toImage();
  uintptr_t id = reinterpret_cast<uintptr_t>(hIcon);
  if (const ulm::res::BinaryResource* r =
          AfxFindBinaryResource(nullptr, reinterpret_cast<LPCTSTR>(hIcon), RT_ICON)) {
    QByteArray bytes(reinterpret_cast<const char*>(r->data.data()), (qsizetype)r->data.size());
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadOnly);
    QImageReader reader(&buf, "ico");
    QImage best;
    int want = std::max(cx, cy), bestDiff = 1 << 30;
    // At least one attempt is made even if the reader cannot tell the number of images. The first
    // image is read without a jump, as the reader already stands there.
    for (int i = 0, n = std::max(1, reader.imageCount()); i < n; ++i) {
      if (i > 0 && !reader.jumpToImage(i)) break;
      QImage img = reader.read();
      if (img.isNull()) continue;
      int diff = std::abs(std::max(img.width(), img.height()) - want);
      // The smaller difference wins and the earlier image in a tie: with sizes of 16, 32 and 48
      // and a wish for 40, the 32 is taken.
      if (diff < bestDiff) best = img, bestDiff = diff;
    }
    return best;
  }
  // The standard icons, from the platform's style.
  if (id >= 32512 && id <= 32516 && qobject_cast<QApplication*>(QCoreApplication::instance())) {
    QStyle::StandardPixmap sp = id == 32513   ? QStyle::SP_MessageBoxCritical
                                : id == 32514 ? QStyle::SP_MessageBoxQuestion
                                : id == 32515 ? QStyle::SP_MessageBoxWarning
                                : id == 32516 ? QStyle::SP_MessageBoxInformation
                                              : QStyle::SP_DesktopIcon;
    return QApplication::style()->standardIcon(sp).pixmap(std::max(cx, 1), std::max(cy, 1)).toImage();
  }
  return QImage();
}
}  // namespace

BOOL CDC::DrawIconEx(int x, int y, HICON hIcon, int cx, int cy) {
  if (!m_pState) return FALSE;
  // Without a given size the image nearest to 32 pixels is looked for, and below it is drawn at
  // its own size, which may differ from 32.
  QImage img = IconImage(hIcon, cx > 0 ? cx : 32, cy > 0 ? cy : 32);
  if (img.isNull()) return FALSE;
  Op op(this, false, false);  // the context's clip
  if (!op.ok) return FALSE;
  QPoint at = Map(m_pState->a, x, y);
  // Position and size are treated differently: the corner is mapped from logical units, while
  // width and height are device pixels and do not scale.
  QSize size(cx > 0 ? cx : img.width(), cy > 0 ? cy : img.height());
  op.p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  op.p.drawImage(QRect(at, size), img);
  return TRUE;
}

BOOL CDC::DrawIcon(int x, int y, HICON hIcon) {
  return DrawIconEx(x, y, hIcon, 0, 0);
}

namespace ulm::ui {
QPixmap ImageListPixmap(HIMAGELIST h, int index);  // CommonControls.cpp
}

BOOL CImageList::Draw(CDC* pDC, int nImage, POINT pt, UINT) {
  QPixmap pm = ulm::ui::ImageListPixmap(m_hImageList, nImage);
  if (!pDC || !pDC->m_pState || pm.isNull()) return FALSE;
  Op op(pDC, false, false);  // the context's clip
  if (!op.ok) return FALSE;
  op.p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  // The place is mapped and the picture keeps its pixel size. The drawing style passed by the
  // caller is not used.
  op.p.drawPixmap(Map(pDC->m_pState->a, pt.x, pt.y), pm);
  return TRUE;
}

BOOL DrawIconEx(HDC hdc, int xLeft, int yTop, HICON hIcon, int cxWidth, int cyWidth, UINT, HBRUSH, UINT) {
  CDC* dc = CDC::FromHandle(hdc);
  // The frame number, the background brush and the flags have no effect here; position, icon and
  // size are passed on.
  return dc && dc->DrawIconEx(xLeft, yTop, hIcon, cxWidth, cyWidth);
}

BOOL DrawIcon(HDC hDC, int X, int Y, HICON hIcon) {
  CDC* dc = CDC::FromHandle(hDC);
  return dc && dc->DrawIcon(X, Y, hIcon);
}
