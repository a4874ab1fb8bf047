// Printing, print preview and the page grid of a map view: the area of each print kind, the page
// count and the page rectangles at the scale of the kind's page set-up, the output of one page (the
// drawing pass draws it), its captions, the job's slots and the preview's page navigation.
#include <algorithm>
#include <cmath>

#include "core/Utf8.h"
#include "krenolt/KrenoltApp.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/MapEnv.h"
#include "krenolt/MapPrint.h"
#include "krenolt/MapExport.h"
#include "krenolt/ModuleLinks.h"
#include "semvolt/DrawTypes.h"
#include "semvolt/NameSqPl.h"
#include "semvolt/PageSet.h"
#include "semvolt/CurBases.h"
#include "ui/CDC.h"
#include "ui/CWinApp.h"
#include "ui/DocView.h"
#include "ui/Gdi.h"
#include "ui/PrintDialog.h"
#include "ui/WinMessages.h"
#include "../res/doc.h"

// Turns a map view into printed, previewed or exported pages. StartPrintKind fixes the area of a
// print kind and starts the job, OnBeginPrinting fits the page set-up and counts the pages, and
// OnPrint works out the rectangle of each page and draws it at the printer's scale. The job's
// state lives in m_print of the view and in the shared print settings, so the area must be known
// before the count, and the count before a page rectangle. OnEndPrinting clears the job. The page
// grid on the screen runs the same steps without printing and keeps the rectangles.
FASQ_INI_PRINT& MapPrintSettings() {
  if (CKrenoltApp* app = GetKrenoltApp()) {
    FASQ_INI_PRINT& p = *app;
    // The application's settings count only once they have page sets; until then a static set of
    // five serves, whose address stays valid between calls.
    if (p.m_PageSets) return p;
  }
  static FASQ_INI_PRINT own;
  static PAGESETM sets[5];
  if (!own.m_PageSets) {
    own.m_PageSets = sets;
    own.m_PageSetCount = 5;
    for (int i = 0; i < 5; ++i) sets[i].m_nIndex = i;
  }
  return own;
}

// Without AskMasc the kinds share the first page set. With it kind 1 uses entry 0, and a kind
// outside 1 to m_PageSetCount, such as the 0 left after a job, gives null.
PAGESETM* GetPageSetOf(FASQ_INI_PRINT& p, int kind) {
  if (!p.m_PageSets) return nullptr;
  if (!p.AskMasc) return &p.m_PageSets[0];
  if (kind < 1 || kind > p.m_PageSetCount) return nullptr;
  return &p.m_PageSets[kind - 1];
}

void FitPageSet(PAGESETM* ps, double w, double h, double mash) {
  if (!ps || w <= 0 || h <= 0) return;
  if (mash <= 0) mash = 1.0;
  double width = ps->PrintWidth, height = ps->PrintHeight, scale = ps->PrintMasc;
  // WhatSet names the value that stays fixed: 0 the width, 1 the height, 2 the scale; the others
  // follow from the map's proportions. For a map of 1000 by 500 with mash 1 and a fixed PrintWidth
  // of 20000, the height becomes 10000 and the scale 1000 * 1 / 20000 * 1000 = 50. Fixing that
  // height or that scale leads back to the same three numbers.
  switch (ps->WhatSet) {
    case 0:
      height = ps->PrintWidth / (w / h);
      scale = w * mash / ps->PrintWidth * 1000;
      break;
    case 1:
      width = ps->PrintHeight / (h / w);
      scale = w * mash / width * 1000;
      break;
    case 2:
      width = w * mash / scale * 1000;
      height = width / (w / h);
      break;
    default:
      break;
  }
  ps->PrintWidth = int(width);
  ps->PrintHeight = int(height);
  ps->PrintMasc = scale;
  ps->m_dMapWidth = w;
  ps->m_dMapHeight = h;
}

unsigned PrintCommandOfKind(int kind) {
  switch (kind) {
    case 2: return ID_PRINT_KIND_REGION;
    case 3: return ID_PRINT_KIND_BUFFER;
    case 4: return ID_PRINT_KIND_SQUARES;
    case 5: return ID_PRINT_KIND_GRAPHREG;
    default: return ID_PRINT_KIND_SCREEN;
  }
}

namespace {
CString LoadText(UINT id) {
  CString s;
  s.LoadString(id);
  return s;
}

// The name of the map square under a world point (its sheet name, or its indexes).
CString SquareName(double x, double y) {
  const MAPENV& e = MapEnv();
  // Points below zero count as zero and a square size is at least 1, so the division is valid.
  // With squares of 500, x = 1250 falls in square 2.
  int sx = std::max(0, int(x)) / std::max(1, e.sizx), sy = std::max(0, int(y)) / std::max(1, e.sizy);
  CString n;
  if (CDatabNet* town = GetCurDB(2)) {
    CNameSqPl namer(town, GetCurDB(1));
    n = namer.NameSq(sx, sy);
    n.Trim();
  }
  // A sheet without a name, or one whose name starts with a question mark, is shown by its
  // indexes, such as 002,003.
  if (n.IsEmpty() || n[0] == '?') n.Format("%03d,%03d", sx, sy);
  return n;
}

// The printable size of a device in tenths of a millimetre.
void PrintableSize(CDC* dc, double& w, double& h) {
  double hr, vr, hs, vs, px, py;
  GetPrinterParams(dc, hr, vr, hs, vs, px, py);
  w = hs * 10, h = vs * 10;
}
}  // namespace

// ---- kinds and areas

int CKrenoltView::SetPrintKind(int kind) {
  int old = m_print.kind;
  m_print.kind = kind;
  return old;
}

bool CKrenoltView::SetInPrint(bool on) {
  bool old = m_bInPrint != 0;
  m_bInPrint = on ? 1 : 0;
  return old;
}

bool CKrenoltView::CalcPrintArea(int kind) {
  if (kind < 0) kind = m_print.kind;
  // Both rectangles are cleared first, so a failed calculation does not leave the last job's page
  // behind. Areas are kept in thousandths of a world unit.
  m_print.area = m_print.pageRect = CRect(0, 0, 0, 0);
  CKrenoltDoc* doc = GetDocument();
  CRect a(0, 0, 0, 0);
  switch (kind) {
    case PRINT_SCREEN:
      if (m_hWnd) GetClientRect(&a);
      ClientRectToWorldMilli(a);
      break;
    case PRINT_REGION:
      if (CKrenoltApp* app = GetKrenoltApp()) app->GetSheetsRect(&a);
      a = CRect(a.left * 1000, a.top * 1000, a.right * 1000, a.bottom * 1000);
      break;
    case PRINT_BUFFER:
    case PRINT_GRAPHREG:
      if (doc) a = CRect(doc->m_rcExtent.left * 1000, doc->m_rcExtent.top * 1000, doc->m_rcExtent.right * 1000,
                         doc->m_rcExtent.bottom * 1000);
      break;
    case PRINT_SQUARES:
      if (doc) {
        const MAPENV& e = MapEnv();
        // The area of this kind is a single square at the extent's lowest x and y. CalcPageRect
        // steps from it to the other squares by column and row.
        int x = std::min(doc->m_rcExtent.left, doc->m_rcExtent.right);
        int y = std::min(doc->m_rcExtent.top, doc->m_rcExtent.bottom);
        a = CRect(x * 1000, y * 1000, (x + e.sizx) * 1000, (y + e.sizy) * 1000);
      }
      break;
    default:
      break;
  }
  // After this top is the smaller y and bottom the larger, an order that CalcPageRect relies on
  // when it hangs pages from a.bottom.
  a.NormalizeRect();
  m_print.area = a;
  if (a.Width() <= 0 || a.Height() <= 0) {
    AfxMessageBox(IDS_PRINT_EMPTY_AREA);
    return false;
  }
  return true;
}

bool CKrenoltView::PreparePrintArea(bool multi, int kind) {
  if (!multi) return CalcPrintArea(kind);
  // Page rectangles belong to a running job. Outside one this call succeeds and leaves the
  // rectangles as they are.
  if (!MapPrintSettings().m_PrintRun) return true;
  if (!CalcPageRect(kind)) return false;
  return SetPagePaintRect(kind);
}

void CKrenoltView::StartPrintKind(bool preview, int kind, bool exporting) {
  SetPrintKind(kind);
  if (exporting) {
    ExportMapPages(this, kind);
    return;
  }
  // An empty area stops the start before the in-print flag is set. Once set, the flag stays until
  // OnEndPrinting clears it.
  if (!PreparePrintArea(false, kind)) return;
  SetInPrint(true);
  if (preview) {
    OnFilePrintPreview();
  } else {
    OnFilePrint();
  }
}

// ---- pages

void CKrenoltView::GetPrintMargins(CDC* dc, double& leftPx, double& topPx, double& leftMm, double& topMm, int col,
                                   int row, PAGESETM* ps, bool withFrame) {
  FASQ_INI_PRINT& p = MapPrintSettings();
  // A negative column or row stands for the page now being printed. GetPageSpan passes real
  // indexes, because it measures sheets other than the current one.
  if (col < 0) col = m_print.col;
  if (row < 0) row = m_print.row;
  if (!ps) ps = GetPageSetOf(p, m_print.kind);
  leftMm = ps ? ps->LeftMargin / 10 : 0;
  topMm = ps ? ps->TopMargin / 10 : 0;
  const bool exporting = m_printMode > 0;
  // An export is always measured as a print in several pages with margin mode 0, whatever the
  // settings say. Printing by squares never is, since each page there stands alone.
  int multi = exporting ? 1 : (p.MultiPages && m_print.kind != PRINT_SQUARES) ? 1 : 0;
  unsigned char mode = exporting ? 0 : p.MultiPagesMargin;
  GetMargins(dc, leftPx, topPx, leftMm, topMm, withFrame ? ps : nullptr, col, row, multi, mode);
}

// Adds up what successive sheets hold. A negative n returns the number of sheets; otherwise the
// result is the place where sheet n starts, cut at the total. With a total of 50000, paper of 2000
// and a margin of 10 mm on each sheet, a step is (2000 - 100) * 10 = 19000: three sheets, starting
// at 0, 19000 and 38000, and n = 3 gives the end, 50000.
int CKrenoltView::GetPageSpan(CDC* dc, bool horizontal, PAGESETM* ps, int n) {
  FASQ_INI_PRINT& p = MapPrintSettings();
  if (!ps) return 0;
  const double total = horizontal ? ps->PrintWidth : ps->PrintHeight;
  const double paper = horizontal ? p.m_PaperWidth : p.m_PaperHeight;
  double covered = 0;
  int i = 0;
  while (covered <= total && (n < 0 || i < n)) {
    double lpx, tpx, lmm, tmm;
    GetPrintMargins(dc, lpx, tpx, lmm, tmm, horizontal ? i : 0, horizontal ? 0 : i, ps, false);
    double step = (paper - 10 * (horizontal ? lmm : tmm)) * 10;
    // A sheet that holds nothing of the map would never end the count.
    if (step <= 0) break;
    covered += step;
    ++i;
  }
  if (n < 0) return i;
  return int(std::min(covered, total));
}

int CKrenoltView::CalcPageCount(CPrintDialog* pd, CDC* dc, PAGESETM* ps, short* cols, short* rows) {
  FASQ_INI_PRINT& p = MapPrintSettings();
  CPrintDialog defaults(TRUE);
  if (!pd) {
    defaults.GetDefaults();
    pd = &defaults;
  }
  CDC own;
  if (!dc) {
    // Without a context from the caller, one is made for the measuring and deleted at the end; a
    // context passed in is left to its owner.
    own.Attach(pd->CreatePrinterDC());
    dc = &own;
  }
  *cols = *rows = 1;
  short w = 0, h = 0;
  GetPaperWH(pd, w, h);
  double pw, ph;
  PrintableSize(dc, pw, ph);
  double paperW = std::min<double>(w, pw), paperH = std::min<double>(h, ph);
  bool below = false;
  // Each caption below the map takes 50 tenths of a millimetre off the paper height, and 25 more
  // go once for the gap. Two captions turn 2970 into 2970 - 100 - 25 = 2845. The page number takes
  // its share even if the print turns out to have one page.
  for (bool on : {p.Scale && !p.ScaleUp, p.Square && !p.SquareUp, p.PageNumber && !p.PageNumberUp})
    if (on) paperH -= 50, below = true;
  if (below) paperH -= 25;
  // GetPageSpan and CalcPageRect read the paper size from the settings, so it must be stored
  // before the pages are counted.
  p.m_PaperWidth = short(paperW);
  p.m_PaperHeight = short(paperH);
  // This changes the caller's page set. The spans below need the fitted width and height, so the
  // fit comes first.
  FitPageSet(ps, m_print.area.Width() / 1000.0, m_print.area.Height() / 1000.0, MapEnv().mash);
  CKrenoltDoc* doc = GetDocument();
  if (m_print.kind == PRINT_SQUARES && doc) {
    *cols = short(std::abs(doc->m_rcExtent.Width()) / std::max(1, MapEnv().sizx));
    *rows = short(std::abs(doc->m_rcExtent.Height()) / std::max(1, MapEnv().sizy));
  } else if (p.MultiPages) {
    *cols = short(GetPageSpan(dc, true, ps, -1));
    *rows = short(GetPageSpan(dc, false, ps, -1));
  }
  if (own.GetSafeHdc()) own.DeleteDC();
  return *cols * *rows;
}

bool CKrenoltView::CalcPageRect(int kind) {
  if (kind < 0) kind = m_print.kind;
  FASQ_INI_PRINT& p = MapPrintSettings();
  const MAPENV& e = MapEnv();
  const int cols = std::max(1, m_print.cols);
  // Pages are numbered from 1, row by row: with 3 columns page 5 is column 1, row 1, both counted
  // from 0.
  m_print.col = (m_print.page - 1) % cols;
  m_print.row = (m_print.page - 1) / cols;
  const bool onePage = m_printMode > 0 && p.ExportOnePage;
  PAGESETM* ps = GetPageSetOf(p, m_print.kind);
  if (!ps) return true;
  const double printedW = ps->PrintWidth / 100, printedH = ps->PrintHeight / 100;
  double lpx, tpx, lmm, tmm;
  CDC* dc = p.GetPrintDC();
  GetPrintMargins(dc, lpx, tpx, lmm, tmm, -1, -1, nullptr, false);
  const double usableW = p.m_PaperWidth / 10.0 - lmm, usableH = p.m_PaperHeight / 10.0 - tmm;
  const CRect& a = m_print.area;
  // World units on a millimetre of paper: an area 1000 wide printed on 200 mm gives 5.
  const double kx = printedW > 0 ? a.Width() / 1000.0 / printedW : 0;
  const double ky = printedH > 0 ? a.Height() / 1000.0 / printedH : 0;
  double X0, X1, Y0, Y1;
  if (kind != PRINT_SQUARES) {
    // Spans are in hundredths of a millimetre, hence the 0.01: a sheet starting at 19000 with kx 5
    // begins 950 world units into the area.
    X0 = GetPageSpan(dc, true, ps, m_print.col) * kx * 0.01;
    X1 = GetPageSpan(dc, true, ps, m_print.col + 1) * kx * 0.01;
    Y0 = GetPageSpan(dc, false, ps, m_print.row) * ky * 0.01;
    Y1 = GetPageSpan(dc, false, ps, m_print.row + 1) * ky * 0.01;
  } else {
    X0 = double(m_print.col) * e.sizx;
    // A square larger than the sheet is cut to what the paper holds, unless the export puts it on
    // one page.
    X1 = X0 + (onePage ? e.sizx : std::min<double>(e.sizx, kx * usableW));
    // The minus sign makes rows of squares climb to larger y from the first square, whereas the
    // rows of the other kinds descend from the area's upper edge.
    Y0 = -(double(m_print.row) * e.sizy);
    Y1 = Y0 + (onePage ? e.sizy : std::min<double>(e.sizy, ky * usableH));
  }
  // Y was measured downwards from the upper edge, so it changes sign and Y1 gives the smaller
  // bound. The offset then ties the page to the area's left and largest y.
  CRect r(int(1000 * X0), int(-1000 * Y1), int(1000 * X1), int(-1000 * Y0));
  r.OffsetRect(a.left, a.bottom);
  m_print.pageRect = r;
  if (onePage && m_printMode != PRINT_SQUARES) m_print.pageRect = a;
  return true;
}

bool CKrenoltView::SetPagePaintRect(int kind) {
  CRect pg = m_print.pageRect, area = m_print.area;
  WorldMilliRectToLogical(pg);
  WorldMilliRectToLogical(area);
  if (kind >= 1 && kind <= 5)
    SetPaintRect(CRect(0, area.Height() - pg.Height(), pg.Width(), area.Height()));
  else
    SetPaintRect(pg);
  return true;
}

// ---- output of one page

bool CKrenoltView::PreparePrintOutput(CDC* dc) {
  if (m_printMode > 0 && !dc->IsPrinting()) return PrepareExportPageOutput(this, dc);
  FASQ_INI_PRINT& p = MapPrintSettings();
  // While exporting, the export's own kind picks the page set instead of the kind of the print
  // job.
  PAGESETM* ps = GetPageSetOf(p, m_printMode > 0 ? m_printMode : m_print.kind);
  if (!ps) return false;
  CRect area = m_print.area, page = m_print.pageRect;
  double mapW, mapH, sheetW, sheetH;
  if (!ps->GetMapSizeR(true, &area, mapW, mapH) || !ps->GetMapSizeR(false, &area, sheetW, sheetH)) return false;
  double lpx, tpx, lmm, tmm;
  GetPrintMargins(dc, lpx, tpx, lmm, tmm, -1, -1, nullptr, true);
  double hr, vr, hs, vs, fx, fy;
  GetPrinterParams(dc, hr, vr, hs, vs, fx, fy);
  m_print.pxPerMmX = fx, m_print.pxPerMmY = fy;
  CKrenoltDoc* doc = GetDocument();
  // FinishPrintOutput puts this origin back, so each successful call here needs that one after the
  // page is drawn.
  m_print.savedOriginX = m_originX, m_print.savedOriginY = m_originY;
  m_originX = page.left / 1000.0;
  // The page's largest y must land at the area's full height. For an area 1000 high and a page
  // from 200 to 600 the origin becomes 600 - 1000 = -400, and y = 600 lies 1000 above it.
  m_originY = page.bottom / 1000.0 - area.Height() / 1000.0;
  int w = std::max(1, int(std::lround(m_scale * area.Width() / 1000.0)));
  int h = std::max(1, int(std::lround(m_scale * area.Height() / 1000.0)));
  m_rcVisible = CRect(0, 0, w, h);
  int vx = int(std::lround(mapW * fx)), vy = int(std::lround(mapH * fy));
  // The viewport extent is held to 32000 and the window extent shrinks in the same ratio, which
  // keeps the scale: 64000 pixels over 10000 units become 32000 over 5000.
  if (vx > 32000) w = int(std::lround(double(w) * 32000 / vx)), vx = 32000;
  if (vy > 32000) h = int(std::lround(double(h) * 32000 / vy)), vy = 32000;
  int oy = int(std::lround(mapH * fy + tpx)), wy = 0;
  if (oy > 32000) {
    wy = int((32000 - oy) / (double(vy) / h));
    oy = 32000;
  }
  // The mode comes first, because GDI ignores extents set under a fixed mapping mode. Zero extents
  // are not valid either, hence the lower limit of 1 below.
  dc->SetMapMode(MM_ANISOTROPIC);
  dc->SetWindowExt(w, h);
  dc->SetViewportExt(std::max(1, vx), -std::max(1, vy));
  dc->SetViewportOrg(int(std::lround(lpx)), oy);
  dc->SetWindowOrg(0, wy);
  // Objects draw in the logical units of this mapping (y growing northwards).
  m_outScaleX = m_scale;
  m_outScaleY = -m_scale;
  m_outOriginX = m_originX;
  m_outOriginY = m_originY;
  m_outLineFactor = m_printLineFactor;
  // DrawPagePrintFrame loads its frame at this size, so this method has to run before it.
  m_print.sheetPxW = std::lround(sheetW * fx);
  m_print.sheetPxH = std::lround(std::fabs(sheetH * fy));
  CRect paint = m_rcPaint;
  // The clip holds the map to its page; neighbouring parts of the area would otherwise run into
  // the margins and captions.
  dc->IntersectClipRect(paint.left, paint.top, paint.right, paint.bottom);
  (void)doc;
  return true;
}

void CKrenoltView::FinishPrintOutput(CDC* dc) {
  FASQ_INI_PRINT& p = MapPrintSettings();
  if (p.Boundary) {
    // With the clip still set, a line on the very edge of the page could be cut off. The empty
    // brush keeps the rectangle from covering the map.
    dc->SelectClipRgn(nullptr);
    CPen pen(PS_DOT, 0, RGB(0, 0, 0));
    CPen* old = dc->SelectObject(&pen);
    CGdiObject* oldBrush = dc->SelectStockObject(NULL_BRUSH);
    dc->Rectangle(m_rcPaint);
    dc->SelectObject(old);
    if (oldBrush) dc->SelectObject(oldBrush);
  }
  const CRect& pg = m_print.pageRect;
  // The captions are drawn while the page's own origin is still in force; the view's origin
  // returns only afterwards.
  DrawPrintCaptions(dc, pg.left / 1000.0, pg.top / 1000.0, pg.right / 1000.0, pg.bottom / 1000.0);
  m_originX = m_print.savedOriginX;
  m_originY = m_print.savedOriginY;
}

void CKrenoltView::DrawPrintCaptions(CDC* dc, double x0, double y0, double x1, double y1) {
  FASQ_INI_PRINT& p = MapPrintSettings();
  const MAPENV& e = MapEnv();
  TPNAME type;
  type.NAMFONT = "Arial";
  type.CHARSET = 204;
  type.ICOLOUR = 0;
  if (p.SquareCenter && e.sizx > 0 && e.sizy > 0) {
    int old = dc->SetBkMode(TRANSPARENT);
    // The loops start at the grid line at or before the page edge, so a square that is partly on
    // the page gets its name too: 1250 with squares of 500 starts at 1000.
    for (int x = int(x0) / e.sizx * e.sizx; x < x1; x += e.sizx)
      for (int y = int(y0) / e.sizy * e.sizy; y < y1; y += e.sizy) {
        CString name = SquareName(x, y);
        // Letters take 0.7 of the square's height, and 0.8 of its width is shared between them: a
        // name of 4 letters in a square 1000 wide gets 200 each.
        int ch = int(0.7 * m_scale * e.sizy), cw = int(0.8 * m_scale * e.sizx / std::max(1, name.GetLength()));
        DrawFittedText(dc, WorldToLogicalX(x + 0.1 * e.sizx), WorldToLogicalY(y + 0.85 * e.sizy), name, ch, cw, 0,
                       type);
      }
    dc->SetBkMode(old);
  }
  // The captions stand outside the map rectangle and would be clipped away.
  dc->SelectClipRgn(nullptr);
  const bool pageCaption = p.PageNumber && m_print.pages > 1 && !m_print.header.IsEmpty();
  CSize we = dc->GetWindowExt(), ve = dc->GetViewportExt();
  double py = m_print.pxPerMmY > 0 ? m_print.pxPerMmY : 1;
  // Five millimetres in logical units: a window extent of 1000 over a viewport of 2000 at 12
  // pixels a millimetre gives 0.5 * 12 * 5 = 30.
  const int h = int(std::fabs(double(we.cy) / (ve.cy ? ve.cy : 1)) * py * 5.0);
  const int w = int(0.6 * h);
  if (h <= 0) return;
  const int x = m_rcPaint.left + w / 2;
  const int nAbove = (p.Scale && p.ScaleUp) + (p.Square && p.SquareUp) + (pageCaption && p.PageNumberUp);
  // Captions below hang under the map's lower edge; captions above stand over its upper edge.
  const double belowStart = m_rcPaint.top, aboveStart = m_rcPaint.bottom + nAbove * 1.5 * h;
  int belowLine = 0, aboveLine = 0;
  // Each caption moves its own side one line down, 1.5 letter heights. With h = 30 and two
  // captions above, they start 90 and 45 over the upper edge, so the order of the calls is the
  // order from top to bottom.
  auto put = [&](bool up, const CString& text) {
    double start = up ? aboveStart : belowStart;
    int& line = up ? aboveLine : belowLine;
    DrawFittedText(dc, x, int(start + line * 1.5 * h), text, h, w, 0, type);
    --line;
  };
  if (p.Scale) {
    PAGESETM* ps = GetPageSetOf(p, m_print.kind);
    double width = ps && ps->PrintWidth ? ps->PrintWidth : 1;
    // Metres in a centimetre of paper: the whole print's width against the whole area, so that a
    // page of a print in pages shows the print's scale, not its share of the width.
    double span = m_print.area.Width() > 0 ? m_print.area.Width() / 1000.0 : x1 - x0;
    // For a span of 1000, mash 1 and a width of 20000 this gives 50 metres in a centimetre; the
    // second number, 50 * 100 = 5000, is the ratio of the scale.
    double d = span * (e.mash > 0 ? e.mash : 1.0) / width * 1000;
    CString t;
    t.Format(LoadText(IDS_CAPTION_SCALE), d, d * 100);
    t.Trim();
    put(p.ScaleUp != 0, t);
  }
  if (p.Square) {
    // The far corner is moved in by 1, because a page ending at exactly 1000 with squares of 500
    // would otherwise name square 2 instead of square 1.
    CString s1 = SquareName(x0, y0), s2 = SquareName(x1 - 1.0, y1 - 1.0);
    CString t = s1 == s2 ? LoadText(e.planshet ? IDS_CAPTION_SHEET : IDS_CAPTION_SQUARE) + " " + s1
                         : LoadText(e.planshet ? IDS_CAPTION_SHEETS : IDS_CAPTION_SQUARES) + " " + s1 + " - " + s2;
    put(p.SquareUp != 0, t);
  }
  if (pageCaption) put(p.PageNumberUp != 0, m_print.header);
}

void CKrenoltView::BeginPageDeviceUnits(CDC* dc) {
  double lpx, tpx, lmm, tmm;
  GetPrintMargins(dc, lpx, tpx, lmm, tmm, -1, -1, nullptr, false);
  // The old mapping is kept in a single set of fields, so calls cannot be nested and
  // EndPageDeviceUnits must follow. Equal extents of 1 make one unit one pixel, counted from the
  // margins.
  m_print.vpOrg = dc->SetViewportOrg(int(lpx), int(tpx));
  m_print.winOrg = dc->SetWindowOrg(0, 0);
  m_print.vpExt = dc->SetViewportExt(1, 1);
  m_print.winExt = dc->SetWindowExt(1, 1);
  dc->SelectClipRgn(nullptr);
}

void CKrenoltView::DrawPagePrintFrame(CDC* dc) {
  if (!dc->IsPrinting()) return;
  PAGESETM* ps = GetPageSetOf(MapPrintSettings(), m_print.kind);
  if (!ps || !ps->m_frame.IsFrame() || !ModuleLinks().LoadTrosk(false)) return;
  void** procs = ModuleLinks().m_Trosk.m_proc;
  // The frame is loaded once a job, at the size of its first page's sheet.
  if (!m_print.frameLoaded) {
    LinkProc<PFN_InitPrintFrame>(procs, TP_InitPrintFrame)(ps->m_frame.NUMFRAME, m_print.sheetPxW,
                                                            m_print.sheetPxH);
    m_print.frameLoaded = true;
  }
  BeginPageDeviceUnits(dc);
  LinkProc<PFN_DrawPrintFrame>(procs, TP_DrawPrintFrame)(dc);
  EndPageDeviceUnits(dc);
}

void CKrenoltView::EndPageDeviceUnits(CDC* dc) {
  dc->SetWindowExt(m_print.winExt);
  dc->SetViewportExt(m_print.vpExt);
  dc->SetWindowOrg(m_print.winOrg);
  dc->SetViewportOrg(m_print.vpOrg);
  // The clip rectangle is in logical units, so it is set again only after the page's mapping is
  // back.
  dc->IntersectClipRect(m_rcPaint.left, m_rcPaint.top, m_rcPaint.right, m_rcPaint.bottom);
}

// ---- the job

BOOL CKrenoltView::OnPreparePrinting(CPrintInfo* info) {
  if (!DoPreparePrinting(info)) {
    // A refused or cancelled job never reaches OnBeginPrinting, so the clean-up is called here;
    // otherwise the in-print flag would stay set.
    OnEndPrinting(nullptr, info);
    return FALSE;
  }
  return TRUE;
}

void CKrenoltView::OnBeginPrinting(CDC* dc, CPrintInfo* info) {
  FASQ_INI_PRINT& p = MapPrintSettings();
  // PreparePrintArea works out page rectangles only while this flag is set.
  p.m_PrintRun = 1;
  p.SetPrintDC(dc);
  m_print.savedScrollX = m_scrollX, m_print.savedScrollY = m_scrollY;
  PAGESETM* ps = GetPageSetOf(p, m_print.kind);
  // CalcPageCount changes the page set it gets, so it works on a copy. Only the fitted width,
  // height and scale go back, not the map size it also writes.
  PAGESETM copy = ps ? *ps : PAGESETM();
  short cols = 1, rows = 1;
  CalcPageCount(info ? info->m_pPD : nullptr, dc, &copy, &cols, &rows);
  if (ps) {
    // The job prints at the fitted set-up.
    ps->PrintWidth = copy.PrintWidth, ps->PrintHeight = copy.PrintHeight, ps->PrintMasc = copy.PrintMasc;
  }
  if (m_printMode > 0 && p.ExportOnePage && m_printMode != PRINT_SQUARES) cols = rows = 1;
  // Extents smaller than one square can give a count of 0; CalcPageRect and the job need at least
  // one page.
  m_print.cols = std::max<short>(1, cols);
  m_print.rows = std::max<short>(1, rows);
  m_print.pages = m_print.cols * m_print.rows;
  if (info) info->SetMaxPage(UINT(m_print.pages));
  m_print.frameLoaded = false;
  // The preview's measuring context does not outlive this call.
  if (info && info->m_bPreview) p.SetPrintDC(nullptr);
}

// Device pixels for one world unit: 200 mm at 12 pixels a millimetre for an area 1000 wide gives
// 2.4. A result of 0 makes OnPrint keep the view's scale.
double CKrenoltView::GetPrintScale(CDC* dc) {
  PAGESETM* ps = GetPageSetOf(MapPrintSettings(), m_printMode > 0 ? m_printMode : m_print.kind);
  CRect area = m_print.area;
  double w, h, hr, vr, hs, vs, fx, fy;
  if (!ps || area.Width() <= 0 || !ps->GetMapSizeR(true, &area, w, h)) return 0;
  GetPrinterParams(dc, hr, vr, hs, vs, fx, fy);
  return w * fx / (area.Width() / 1000.0);
}

void CKrenoltView::OnPrint(CDC* dc, CPrintInfo* info) {
  FASQ_INI_PRINT& p = MapPrintSettings();
  // The page is measured on the context it is drawn on (a preview page is one of its own).
  p.SetPrintDC(dc);
  // CalcPageRect derives the column and row from this number, so it is set before the page is
  // prepared.
  m_print.page = info ? int(info->m_nCurPage) : 1;
  // A page is drawn in device pixels: the map keeps the precision of the paper.
  const double screenScale = m_scale, printScale = GetPrintScale(dc);
  // The scale must change before PreparePrintArea, whose paint rectangle is in logical units. It
  // is put back below even when the preparation fails.
  if (printScale > 0) m_scale = printScale;
  if (PreparePrintArea(true, m_print.kind)) {
    if (m_print.pages > 1) {
      m_print.header.FormatMessage(LoadText(IDS_PRINT_PAGE_HEADER).GetString(), m_print.col + 1, m_print.row + 1,
                                   m_print.cols, m_print.rows, m_print.page, m_print.pages);
      OnDraw(dc);
      if (CKrenoltApp* app = GetKrenoltApp()) app->ShowStatusText(m_print.header, 0);
    } else {
      // DrawPrintCaptions leaves out the page number when the header is empty, so text from an
      // earlier job must not remain.
      m_print.header.Empty();
      OnDraw(dc);
    }
  }
  m_scale = screenScale;
  if (info && info->m_bPreview) p.SetPrintDC(nullptr);
}

void CKrenoltView::OnEndPrinting(CDC*, CPrintInfo*) {
  FASQ_INI_PRINT& p = MapPrintSettings();
  p.m_PrintRun = 0;
  p.SetPrintDC(nullptr);
  SetInPrint(false);
  // A saved position of 0, 0 means there is nothing to restore; ShowPageLayout relies on this when
  // it zeroes both values.
  if (m_hWnd && (m_print.savedScrollX || m_print.savedScrollY)) ScrollToPosition(CPoint(m_print.savedScrollX, m_print.savedScrollY));
  if (m_print.kind == PRINT_GRAPHREG && m_hWnd) PostMessage(WM_COMMAND, ID_GRAPHSPACE_CLEAR);
  // The kind is cleared last because the test above still needs it.
  m_print.kind = 0;
  if (m_hWnd) InvalidateView(TRUE);
}

// ---- page grid on the screen

void CKrenoltView::ClearPageLayout() {
  if (m_hWnd) InvalidateView(TRUE);
  m_print.grid.clear();
}

void CKrenoltView::ShowPageLayout(int index) {
  ClearPageLayout();
  m_print.layout = index;
  if (index == 0) {
    // Removing the grid ends the temporary job through the usual clean-up, which also resets the
    // print kind.
    OnEndPrinting(nullptr, nullptr);
    return;
  }
  SetPrintKind(index);
  if (!CalcPrintArea(index)) return;
  CPrintInfo info;
  // In MFC a direct job skips the print dialog, so the grid appears without a question.
  info.m_bDirect = TRUE;
  if (!OnPreparePrinting(&info)) return;
  CPrintDialog pd(TRUE);
  pd.GetDefaults();
  CDC dc;
  dc.Attach(pd.CreatePrinterDC());
  info.m_pPD = &pd;
  OnBeginPrinting(&dc, &info);
  for (int page = 1; page <= m_print.pages; ++page) {
    m_print.page = page;
    CalcPageRect(index);
    PRINTPAGE pp;
    pp.page = page, pp.col = m_print.col, pp.row = m_print.row, pp.rect = m_print.pageRect;
    m_print.grid.push_back(pp);
  }
  // The temporary job's context goes with it: nothing may draw through it later. It printed
  // nothing, so its end later (the grid removed or rebuilt) leaves the view where it is then.
  FASQ_INI_PRINT& p = MapPrintSettings();
  p.m_PrintRun = 0;
  p.SetPrintDC(nullptr);
  m_print.savedScrollX = m_print.savedScrollY = 0;
  dc.DeleteDC();
  if (m_hWnd) InvalidateView(TRUE);
}

bool CKrenoltView::DrawPageLayout(CDC* dc) {
  if (dc->IsPrinting() || m_print.layout == 0 || m_print.grid.empty()) return false;
  int oldMode = dc->SetBkMode(OPAQUE);
  COLORREF oldBk = dc->SetBkColor(MapEnv().paperColor), oldText = dc->SetTextColor(RGB(0, 0, 0));
  CFont font;
  CFont* oldFont = nullptr;
  for (const PRINTPAGE& pp : m_print.grid) {
    CRect r = pp.rect;
    WorldMilliRectToLogical(r);
    r.NormalizeRect();
    r.InflateRect(1, 1);
    // The font is made once, from the width of the first page, and serves the whole grid.
    if (!font.GetSafeHandle()) {
      font.CreatePointFont(std::max(10, r.Width()), "Courier New", dc);
      oldFont = dc->SelectObject(&font);
    }
    // Neighbouring pages alternate between two edge styles like a chessboard, which keeps them
    // apart where their borders meet.
    dc->DrawEdge(&r, (pp.col + pp.row) % 2 == 0 ? EDGE_ETCHED : EDGE_BUMP, BF_RECT);
    CPoint c = r.CenterPoint();
    CString num, place;
    num.Format("%d", pp.page);
    place.Format("%dx%d", pp.col + 1, pp.row + 1);
    CSize ext = dc->GetTextExtent(num);
    dc->TextOut(c.x - ext.cx / 2, c.y + std::abs(ext.cy), num);
    ext = dc->GetTextExtent(place);
    dc->TextOut(c.x - ext.cx / 2, c.y, place);
  }
  // The font has to leave the context before its object is destroyed at the end of the function.
  if (oldFont) dc->SelectObject(oldFont);
  dc->SetBkMode(oldMode);
  dc->SetBkColor(oldBk);
  dc->SetTextColor(oldText);
  return true;
}

void CKrenoltView::GotoPreviewPage(int n) {
  CPreviewView* pv = CPreviewView::GetActive();
  // The active preview may belong to another view, whose pages must not be turned from here.
  if (!pv || pv->m_pPrintView != this || n < 1 || n > m_print.pages) return;
  int cur = int(pv->GetCurrentPage());
  UINT cmd = n > cur ? AFX_ID_PREVIEW_NEXT : AFX_ID_PREVIEW_PREV;
  // The preview moves one page for each command: from page 3 to 7 four commands for the next page
  // are sent.
  for (int i = std::abs(n - cur); i > 0; --i) pv->SendMessage(WM_COMMAND, cmd);
}

// ---- commands

void CKrenoltView::OnPrintKindCommand(UINT id) {
  switch (id) {
    case ID_PRINT_KIND_SCREEN: StartPrintKind(false, PRINT_SCREEN, false); break;
    case ID_PRINT_KIND_REGION: StartPrintKind(false, PRINT_REGION, false); break;
    case ID_PRINT_KIND_BUFFER: StartPrintKind(false, PRINT_BUFFER, false); break;
    case ID_PRINT_KIND_SQUARES: StartPrintKind(false, PRINT_SQUARES, false); break;
    case ID_PREVIEW_KIND_SCREEN: StartPrintKind(true, PRINT_SCREEN, false); break;
    case ID_PREVIEW_KIND_REGION: StartPrintKind(true, PRINT_REGION, false); break;
    case ID_PREVIEW_KIND_BUFFER: StartPrintKind(true, PRINT_BUFFER, false); break;
    case ID_PREVIEW_KIND_SQUARES: StartPrintKind(true, PRINT_SQUARES, false); break;
    default: break;
  }
}

void CKrenoltView::OnUpdateKindRegion(CCmdUI* ui) {
  CRect s(0, 0, 0, 0);
  if (CKrenoltApp* app = GetKrenoltApp()) app->GetSheetsRect(&s);
  CKrenoltDoc* doc = GetDocument();
  CRect ext = doc ? doc->m_rcExtent : CRect(0, 0, 0, 0), both;
  ext.NormalizeRect();
  s.NormalizeRect();
  both.IntersectRect(&ext, &s);
  // The command is available only when the sheets lie wholly within the document's extent: then
  // the intersection equals the sheets' rectangle. Both are normalised first, as rectangle
  // intersection requires.
  ui->Enable(!s.IsRectEmpty() && both == s);
}

void CKrenoltView::OnShowPageLayout(UINT id) {
  int index = int(id) - ID_PAGE_LAYOUT_NONE;
  if (index == m_print.layout) return;
  ShowPageLayout(index);
}

void CKrenoltView::OnUpdateShowPageLayout(CCmdUI* ui) {
  int index = int(ui->m_nID) - ID_PAGE_LAYOUT_NONE;
  ui->SetCheck(index == m_print.layout);
  // The grid for this kind follows the same condition as printing it.
  if (ui->m_nID == ID_PAGE_LAYOUT_NONE + PRINT_REGION) OnUpdateKindRegion(ui);
}

void CKrenoltView::OnPreviewFirstPage() { GotoPreviewPage(1); }
void CKrenoltView::OnPreviewLastPage() { GotoPreviewPage(m_print.pages); }

BOOL CKrenoltView::OnPreviewPrint(UINT) {
  // The kind is remembered because OnEndPrinting sets it to 0 when the preview's job ends. The
  // print command is posted, not sent, so it runs after this handler has returned.
  int kind = m_print.kind;
  if (CPreviewView* pv = CPreviewView::GetActive()) pv->Close();
  InvalidateView(TRUE);
  SetPrintKind(kind);
  PostMessage(WM_COMMAND, PrintCommandOfKind(kind));
  return TRUE;
}

LRESULT CKrenoltView::OnPageCountRequest(WPARAM requester, LPARAM record) {
  auto* ps = reinterpret_cast<PAGESETM*>(record);
  auto* wnd = reinterpret_cast<CWnd*>(requester);
  if (!ps) return 1;
  // The index counts from 0 and the kinds from 1, the reverse of the step in GetPageSetOf.
  SetPrintKind(ps->m_nIndex + 1);
  CPrintDialog pd(TRUE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE | PD_NOSELECTION);
  {
    CWaitCursor wait;
    pd.GetDefaults();
  }
  // CalcPageCount fits the page set to m_print.area, so the area is replaced for the count and put
  // back afterwards.
  CRect keep = m_print.area;
  // The page set-up is fitted to the kind's area, which the page set-up command stored in it.
  if (ps->m_dMapWidth > 0 && ps->m_dMapHeight > 0)
    m_print.area = CRect(0, 0, int(ps->m_dMapWidth * 1000), int(ps->m_dMapHeight * 1000));
  short cols = 1, rows = 1;
  CalcPageCount(&pd, nullptr, ps, &cols, &rows);
  m_print.area = keep;
  // The answer goes back as a message whose number the page set carries, with the columns and rows
  // as its parameters. The requesting window is checked first, since it may no longer exist.
  if (wnd && ::IsWindow(wnd->GetSafeHwnd())) wnd->SendMessage(UINT(ps->m_nPartnerMessage), WPARAM(cols), LPARAM(rows));
  return 1;
}

void CKrenoltView::OnPageSetup() {
  FASQ_INI_PRINT& p = MapPrintSettings();
  if (!p.m_PageSets) return;
  const int old = m_print.kind;
  for (int i = 0; i < p.m_PageSetCount; ++i) {
    PAGESETM& ps = p.m_PageSets[i];
    // When a kind has no area at present, its page set keeps the map size it had before.
    if (CalcPrintArea(i + 1)) {
      ps.m_dMapWidth = m_print.area.Width() / 1000.0;
      ps.m_dMapHeight = m_print.area.Height() / 1000.0;
    }
    // These fields let the page set-up ask this view for a page count; OnPageCountRequest reads
    // the index and the map size from the same record.
    ps.m_pPartner = this;
    ps.m_nPartnerMessage = WM_PAGE_COUNT_REQUEST;
    ps.m_nIndex = i;
  }
  m_print.kind = old;
  // Without AskMasc one page set serves each kind, so only the first is offered.
  UstPageSet2(p.AskMasc ? p.m_PageSetCount : 1, p.m_PageSets, p.m_PageSetChoice);
  if (m_print.layout) {
    // The grid is rebuilt for the changed set-up. The index is copied first because removing the
    // grid sets m_print.layout to 0.
    int layout = m_print.layout;
    ShowPageLayout(0);
    ShowPageLayout(layout);
  }
}
