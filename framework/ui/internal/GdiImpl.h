// The Qt side of drawing objects and device contexts. Only framework sources include this header.
#pragma once

#include <QFont>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <memory>
#include <vector>

#include "ui/CDC.h"
#include "ui/Gdi.h"

class QPdfWriter;
class QPaintEvent;
class QWidget;

namespace ulm::ui {

struct WndRec;

// A drawing object behind a handle.
struct GdiObj {
  explicit GdiObj(int t) : type(t) {}
  virtual ~GdiObj() = default;
  int type;                        // OBJ_*
  bool stock = false;              // stock objects are never deleted
  unsigned serial = NextSerial();  // tells apart objects that reuse an address
  static unsigned NextSerial() {
    static unsigned n = 0;
    return ++n;
  }
  CGdiObject* owner = nullptr;
};

struct PenObj : GdiObj {
  PenObj() : GdiObj(OBJ_PEN) {}
  UINT style = PS_SOLID;  // full style with type, caps and joins
  int width = 0;          // logical units
  COLORREF color = 0;
  std::vector<DWORD> dashes;
  bool ext = false;
  // The painter's pen made last from this pen (which never changes once made), for the scale and
  // raster operation it was made for.
  struct Made {
    bool valid = false;
    double sx = 0;
    int rop = 0;
    QPen pen;
    int penWidth = 1;
    bool insideFrame = false;
  } made;
};

struct BrushObj : GdiObj {
  BrushObj() : GdiObj(OBJ_BRUSH) {}
  UINT style = BS_SOLID;
  COLORREF color = 0;
  int hatch = 0;
  QImage pattern;
  // The painter's brush made last from this brush (which never changes once made), for the raster
  // operation and the background (a hatch's) it was made for.
  struct Made {
    bool valid = false;
    int rop = 0;
    COLORREF bk = 0;
    bool opaque = false;
    QBrush brush;
  } made;
};

struct FontObj : GdiObj {
  FontObj() : GdiObj(OBJ_FONT) {}
  LOGFONT lf{};
};

struct BitmapObj : GdiObj {
  BitmapObj() : GdiObj(OBJ_BITMAP) {}
  QImage img;
  int bpp = 24;
  CDC* selectedIn = nullptr;
};

struct RgnObj : GdiObj {
  RgnObj() : GdiObj(OBJ_REGION) {}
  QRegion rgn;
};

struct PalObj : GdiObj {
  PalObj() : GdiObj(OBJ_PAL) {}
};

GdiObj* Obj(HGDIOBJ h);
HGDIOBJ NewHandle(GdiObj* o);
// Changes whenever a handle is made or freed: while it stays, a handle names the same object.
unsigned HandleGeneration();
QColor ToQColor(COLORREF c);
COLORREF FromQColor(QRgb c);
// The Qt face that stands for a Windows face name of the system.
QString SubstituteFace(const char* face);

enum DcKind { kDcImage, kDcMemory, kDcWindow, kDcPrinter, kDcInfo };

struct DcAttrs {
  int mapMode = MM_TEXT;
  QPoint wOrg{0, 0}, vOrg{0, 0};
  QSize wExt{1, 1}, vExt{1, 1};
  HGDIOBJ pen = nullptr, brush = nullptr, font = nullptr, bitmap = nullptr;
  COLORREF bkColor = RGB(255, 255, 255), textColor = 0;
  int bkMode = OPAQUE, rop2 = R2_COPYPEN, polyFill = ALTERNATE, stretchMode = BLACKONWHITE, charExtra = 0;
  int arcDir = AD_COUNTERCLOCKWISE;
  UINT textAlign = TA_LEFT | TA_TOP;
  QPoint cur{0, 0};
  QPoint brushOrg{0, 0};
  bool hasClip = false;
  QRegion clip;  // device units
};

struct DcState {
  CDC* dc = nullptr;
  DcKind kind = kDcImage;
  bool printing = false;
  HWND hWnd = nullptr;
  QImage* image = nullptr;  // raster surface (own image, bitmap or window backing)
  QPaintDevice* device = nullptr;
  std::unique_ptr<QImage> ownImage;
  std::unique_ptr<QPdfWriter> writer;
  QPainter painter;
  QRegion baseClip;  // paint region of a paint context (device units)
  bool hasBaseClip = false;
  int dpiX = 96, dpiY = 96;
  QSize devSize{0, 0};  // device units
  int pageCount = 0;
  bool inPage = false;
  DcAttrs a;
  std::vector<DcAttrs> saved;
  // Painting of windows: the region to show when the context is done.
  QRegion dirty;
  // Contexts of the same window picture that stepped aside while this one draws (a client
  // context made during a paint); they take the picture back when this one is done.
  std::vector<DcState*> suspended;

  // What the set-up takes from a pen or brush: equal looks set the painter up alike, so that runs of
  // shapes each drawn with a pen and brush of their own but of the same colours are set up once.
  struct Look {
    bool object = false;      // a pen or brush object; else the handle stands for itself
    HGDIOBJ other = nullptr;  // the handle, when it is no pen or brush object (or none)
    UINT style = 0;
    int width = 0;
    COLORREF color = 0;
    int hatch = 0;
    qint64 pattern = 0;
    bool ext = false;
    std::vector<DWORD> dashes;
    static Look Of(GdiObj* o, HGDIOBJ h, int type);
    bool Is(GdiObj* o, HGDIOBJ h, int type) const;
  };
  // What a drawing operation last set the painter up with, so that runs of drawing with the same
  // objects do not set it again; whatever else changes the painter clears `valid`.
  struct Applied {
    bool valid = false;
    Look pen, brush;
    int rop = 0, bkMode = 0;
    COLORREF bk = 0;
    QPoint brushOrg;
    unsigned clipVersion = 0;
    double sx = 0;
    bool usePen = false, useBrush = false;
    bool nullPen = false, nullBrush = false, insideFrame = false;
    int penWidth = 1;
    // The handles set up with, while no handle was made or freed since (the objects behind them
    // never change, so the same handles need no look comparison).
    HGDIOBJ penH = nullptr, brushH = nullptr;
    unsigned handles = 0;
  } applied;
  unsigned clipVersion = 1;  // changes with every change of the clip
  // The path bracket: while open, lines and shapes add their outlines (device units) to the path
  // in place of drawing; after EndPath the path waits for a stroke, fill or clip.
  bool pathOpen = false, pathReady = false;
  QPainterPath path;
  // The Qt fonts of the fonts last selected, at the current scale: by what the Qt font is made of,
  // so that the many font objects of one look (a label's font made anew for each label) share one.
  struct FontCache {
    bool none = false;  // no font object selected: the default font
    LOGFONT lf{};       // the height, width, weight, style and face are the key
    double sx = 0, sy = 0;
    int charExtra = 0;
    QFont font;
    double px = 0, ascent = 0, descent = 0;
    bool valid = false;
  };
  FontCache fontCache[8];
  unsigned nextFontCache = 0;
};

DcState* StateOf(HDC h);
// (Re)starts the painter on the state's device with its clip and the framework's defaults.
void BeginPainter(DcState& s);
void EndPainter(DcState& s);

// Window painting: the backing image of a window and the Qt paint event being handled.
QImage* BackingOf(HWND hWnd, bool create);
// Called for each Qt paint event of a window before WM_PAINT; returns true when the event only
// shows what client contexts drew on the backing image (no WM_PAINT then).
bool ShowBackingOnly(WndRec* rec, QPaintEvent* e);
void NoteInvalid(HWND hWnd);

// Renders a CDC picture at a device's resolution (print preview, PDF pages).
QImage* ImageOf(CDC* pDC);

}  // namespace ulm::ui
