// The map view: coordinates, zoom and scrolling, and the painting of a map window.
#include "krenolt/ImportDialog.h"
#include "krenolt/KrenoltView.h"

#include <algorithm>
#include <cmath>

#include "krenolt/ChildFrame.h"
#include "krenolt/KrenoltApp.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/MapEnv.h"
#include "krenolt/MapProgress.h"
#include "krenolt/RasterUnderlay.h"
#include "krenolt/DigitizerInput.h"
#include "krenolt/Settings.h"
#include "krenolt/MapOverlays.h"
#include "krenolt/NodeStructure.h"
#include "krenolt/VospResults.h"
#include "core/MessageBox.h"
#include "system/Profile.h"
#include "tolvar/WndFunc.h"
#include "ui/CDC.h"
#include "ui/Gdi.h"
#include "ui/Menu.h"
#include "ui/CommonControls.h"
#include "../res/view.h"
#include "../res/doc.h"
#include "../res/shell.h"

IMPLEMENT_DYNCREATE(CKrenoltView, CScrollView)

BEGIN_MESSAGE_MAP(CKrenoltView, CScrollView)
ON_WM_SIZE()
ON_COMMAND(ID_VIEW_ZOOM_SHEETS_COVER, OnZoomSheetsCover)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
ON_WM_MOUSEMOVE()
ON_WM_MOUSEWHEEL()
ON_WM_SETCURSOR()
ON_COMMAND(ID_VIEW_HAND_PAN, OnHandPan)
ON_UPDATE_COMMAND_UI(ID_VIEW_HAND_PAN, OnUpdateHandPan)
ON_COMMAND(ID_VIEW_WHEEL_ZOOM_IN, OnWheelZoomIn)
ON_COMMAND(ID_VIEW_WHEEL_ZOOM_OUT, OnWheelZoomOut)
// Printing (MapPrint.cpp).
ON_COMMAND_RANGE(ID_PRINT_KIND_SCREEN, ID_PRINT_KIND_REGION, OnPrintKindCommand)
ON_COMMAND_RANGE(ID_PRINT_KIND_BUFFER, ID_PRINT_KIND_BUFFER, OnPrintKindCommand)
ON_COMMAND_RANGE(ID_PRINT_KIND_SQUARES, ID_PRINT_KIND_SQUARES, OnPrintKindCommand)
ON_COMMAND_RANGE(ID_PREVIEW_KIND_SCREEN, ID_PREVIEW_KIND_REGION, OnPrintKindCommand)
ON_COMMAND_RANGE(ID_PREVIEW_KIND_BUFFER, ID_PREVIEW_KIND_BUFFER, OnPrintKindCommand)
ON_COMMAND_RANGE(ID_PREVIEW_KIND_SQUARES, ID_PREVIEW_KIND_SQUARES, OnPrintKindCommand)
ON_UPDATE_COMMAND_UI(ID_PRINT_KIND_REGION, OnUpdateKindRegion)
ON_UPDATE_COMMAND_UI(ID_PREVIEW_KIND_REGION, OnUpdateKindRegion)
ON_COMMAND_RANGE(ID_PAGE_LAYOUT_NONE, ID_PAGE_LAYOUT_LAST, OnShowPageLayout)
ON_UPDATE_COMMAND_UI_RANGE(ID_PAGE_LAYOUT_NONE, ID_PAGE_LAYOUT_LAST, OnUpdateShowPageLayout)
ON_COMMAND(ID_PREVIEW_FIRST_PAGE, OnPreviewFirstPage)
ON_COMMAND(ID_PREVIEW_LAST_PAGE, OnPreviewLastPage)
ON_COMMAND_EX(ID_PREVIEW_PRINT, OnPreviewPrint)
ON_COMMAND(ID_PRINT_PAGE_SETUP, OnPageSetup)
ON_MESSAGE(WM_PAGE_COUNT_REQUEST, OnPageCountRequest)
ON_COMMAND(ID_FILE_PRINT, CView::OnFilePrint)
ON_COMMAND(ID_FILE_PRINT_PREVIEW, CView::OnFilePrintPreview)

ON_WM_HSCROLL()
ON_WM_VSCROLL()
ON_WM_MBUTTONDOWN()
ON_WM_RBUTTONDOWN()
ON_WM_CONTEXTMENU()
ON_WM_TIMER()
ON_MESSAGE(WM_VIEW_GO_HISTORY, OnGoHistory)
ON_MESSAGE(WM_KR_RASTER_PLACE, OnRasterDialogMsg)
AFX_MSG_ENTRY(WM_VIEW_ANSWER_ONE, (void)_t; return 1;)
ON_COMMAND(ID_VIEW_CENTER_ON_POINT, OnCenterOnPoint)
ON_UPDATE_COMMAND_UI(ID_VIEW_CENTER_ON_POINT, OnUpdateCenterOnPoint)
ON_COMMAND(ID_VIEW_ZOOM_RECT, OnZoomRect)
ON_UPDATE_COMMAND_UI(ID_VIEW_ZOOM_RECT, OnUpdateZoomRect)
ON_COMMAND(ID_VIEW_ZOOM_IN, OnZoomIn)
ON_COMMAND(ID_VIEW_ZOOM_OUT, OnZoomOut)
ON_UPDATE_COMMAND_UI(ID_VIEW_ZOOM_IN, OnUpdateZoomIn)
ON_COMMAND(ID_VIEW_ARROW_SHIFT, OnArrowShift)
ON_UPDATE_COMMAND_UI(ID_VIEW_ARROW_SHIFT, OnUpdateArrowShift)
ON_COMMAND(ID_VIEW_HISTORY_BACK, OnHistoryBack)
ON_COMMAND(ID_VIEW_HISTORY_FORWARD, OnHistoryForward)
ON_COMMAND(ID_VIEW_HISTORY_LIST, OnHistoryList)
ON_COMMAND(ID_LAYERS_LEVELS, OnLayersLevels)
ON_UPDATE_COMMAND_UI(ID_VIEW_HISTORY_BACK, OnUpdateHistoryBack)
ON_UPDATE_COMMAND_UI(ID_VIEW_HISTORY_FORWARD, OnUpdateHistoryForward)
ON_COMMAND_RANGE(ID_VIEW_SCROLL_LEFT_END, ID_VIEW_SCROLL_DOWN_LINE, OnScrollCommand)
ON_COMMAND_EX(ID_VIEW_PASS_ON, OnPassOn)
ON_MESSAGE(WM_MENUCOMMAND, OnMenuCommandMsg)
ON_MESSAGE(WM_DIGITIZER_POINT, OnDigitizerPoint)

// Map editing (its handlers live with the editing tools and sheets).
ON_COMMAND(32990, OnNewNode)
ON_COMMAND(33462, OnNewNodeKeep)
ON_COMMAND(33002, OnNodeOnBranch)
ON_COMMAND(33010, OnNodeSheetKind5)

ON_NOTIFY_EX(TTN_NEEDTEXT, 0, OnToolTipNeedText)
END_MESSAGE_MAP()

CKrenoltView::CKrenoltView() {
  // An identity no object has, so that the first object under the cursor always differs.
  m_objTip.m_VIDOBJ = 0xFF;
  m_objTip.m_NUM = -1;
  // The edit mode the personality last worked in, and picking of any kind as its setting has it:
  // kind 1 never, 2 as last switched (IsSelAnyG), 3 and 4 always.
  LoadSaveEditMode(true, true);
  if (CKrenoltApp* app = GetKrenoltApp()) {
    switch (app->FLSelAny2) {
      case 2: m_bSelectAny = app->IsSelAnyG ? 1 : 0; break;
      case 3:
      case 4: m_bSelectAny = 1; break;
      default: m_bSelectAny = 0; break;
    }
  }
}

CKrenoltView::~CKrenoltView() {
  LoadSaveEditMode(false, true);
  FreeResultLabels(this);
  FreeNodeStructureView(this);
  FreeMapOverlays(this);
  StopDigitizerForView(this);
  if (m_objectsMenu) ::DestroyMenu(m_objectsMenu);
  delete m_pToolTip;
}

CKrenoltDoc* CKrenoltView::GetDocument() const { return DYNAMIC_DOWNCAST(CKrenoltDoc, m_pDocument); }

BOOL CKrenoltView::PreCreateWindow(CREATESTRUCT& cs) {
  cs.style |= WS_HSCROLL | WS_VSCROLL;
  return CScrollView::PreCreateWindow(cs);
}

// ---- coordinates

double CKrenoltView::ClientToWorldX(int x) { return (m_scrollX + x) / m_scale + m_originX; }
double CKrenoltView::ClientToWorldY(int y) { return (m_logicalHeight - m_scrollY - y) / m_scale + m_originY; }
int CKrenoltView::WorldToLogicalX(double x) { return int(m_scale * (x - m_originX)); }
int CKrenoltView::WorldToLogicalY(double y) { return int(m_scale * (y - m_originY)); }

int CKrenoltView::LogicalToWorldMilliX(int& v) {
  v = int((v / m_scale + m_originX) * 1000);
  return v;
}

int CKrenoltView::LogicalToWorldMilliY(int& v) {
  v = int((v / m_scale + m_originY) * 1000);
  return v;
}

int CKrenoltView::WorldToClientX(double x) { return WorldToLogicalX(x) - m_scrollX; }
int CKrenoltView::WorldToClientY(double y) { return m_logicalHeight - WorldToLogicalY(y) - m_scrollY; }
CPoint CKrenoltView::ClientToLogical(CPoint p) const { return CPoint(p.x + m_scrollX, m_logicalHeight - p.y - m_scrollY); }
CPoint CKrenoltView::LogicalToClient(CPoint p) const { return CPoint(p.x - m_scrollX, m_logicalHeight - p.y - m_scrollY); }
int CKrenoltView::WorldToOutputX(double x) const { return int(m_outScaleX * (x - m_outOriginX)); }
int CKrenoltView::WorldToOutputY(double y) const { return int(m_outScaleY * (m_outOriginY - y)); }

void CKrenoltView::WorldMilliRectToLogical(CRect& r) {
  r = CRect(WorldToLogicalX(r.left / 1000.0), WorldToLogicalY(r.top / 1000.0), WorldToLogicalX(r.right / 1000.0),
            WorldToLogicalY(r.bottom / 1000.0));
  r.NormalizeRect();
}

void CKrenoltView::WorldMilliRectToClient(CRect& r) {
  r = CRect(WorldToClientX(r.left / 1000.0), WorldToClientY(r.top / 1000.0), WorldToClientX(r.right / 1000.0),
            WorldToClientY(r.bottom / 1000.0));
  r.NormalizeRect();
}

void CKrenoltView::ClientRectToWorldMilli(CRect& r) {
  auto m = [](double w) { return int(w * 1000 + 0.5); };
  CRect o = r;
  r = CRect(m(ClientToWorldX(o.left)), m(ClientToWorldY(o.bottom)), m(ClientToWorldX(o.right)),
            m(ClientToWorldY(o.top)));
}

void CKrenoltView::LogicalRectToWorldMilli(CRect& r) {
  int l = r.left, t = r.top, rr = r.right, b = r.bottom;
  LogicalToWorldMilliX(l);
  LogicalToWorldMilliY(t);
  LogicalToWorldMilliX(rr);
  LogicalToWorldMilliY(b);
  r = CRect(l, t, rr, b);
}

// ---- zoom and scrolling

double CKrenoltView::SetZoom(double zoom) {
  double old = m_zoom;
  m_zoom = zoom;
  m_scale = zoom * MapEnv().screenFactor;
  MapEnv().currentZoom = zoom;
  if (CKrenoltDoc* doc = GetDocument()) doc->SetMascPos(zoom, m_centerX, m_centerY);
  return old;
}

bool CKrenoltView::InitFromDocument() {
  CKrenoltDoc* doc = GetDocument();
  if (!doc) return false;
  m_originX = doc->m_rcExtent.left;
  m_originY = doc->m_rcExtent.top;
  m_centerX = doc->XTek;
  m_centerY = doc->YTek;
  SetZoom(doc->Masc);
  return SetScrollSizesFromDoc();
}

bool CKrenoltView::SetScrollSizesFromDoc() {
  CKrenoltDoc* doc = GetDocument();
  if (!doc) return false;
  double s = m_scale == -1.0 ? MapEnv().screenFactor * doc->Masc : m_scale;
  long w = std::lround(doc->m_nExtentW * s), h = std::lround(doc->m_nExtentH * s);
  if (w < 1 || h < 1 || w > 0x7FFFFFFF / 2 || h > 0x7FFFFFFF / 2) return false;
  m_logicalWidth = int(w);
  m_logicalHeight = int(h);
  CRect client(0, 0, 0, 0);
  if (m_hWnd) GetClientRect(&client);
  CSize page(int(std::lround(client.Width() * 0.9)), int(std::lround(client.Height() * 0.9)));
  CSize line(client.Width() / 10, client.Height() / 10);
  if (doc->IsSheetIndexDoc()) return true;
  SetScrollSizes(MM_TEXT, CSize(m_logicalWidth, m_logicalHeight), page, line);
  if (m_hWnd) ScrollToDevicePosition(CPoint(m_scrollX, m_scrollY));
  return true;
}

void CKrenoltView::ZoomTo(double factor, double cx, double cy, bool setCentre) {
  if (factor <= 0) factor = 1.0;
  if (cx < 0 || cy < 0) setCentre = false;
  double oldX = m_centerX, oldY = m_centerY, oldZoom = m_zoom;
  if (setCentre) {
    m_centerX = cx;
    m_centerY = cy;
  }
  SetZoom(m_zoom * factor);
  if (!SetScrollSizesFromDoc()) {
    m_centerX = oldX;
    m_centerY = oldY;
    SetZoom(oldZoom);
    CString text;
    text.LoadString(IDS_VIEW_ZOOM_REFUSED);
    AfxMessageBox(text, MB_OKCANCEL);
    InvalidateView(TRUE);
    return;
  }
  CRect client(0, 0, 0, 0);
  if (m_hWnd) GetClientRect(&client);
  m_rcVisible = client;
  CKrenoltDoc* doc = GetDocument();
  double y1 = doc ? doc->m_rcExtent.bottom : m_originY;
  m_scrollX = std::max(0, int(m_scale * (m_centerX - m_originX) - client.Width() / 2));
  m_scrollY = std::max(0, int(m_scale * (y1 - m_centerY) - client.Height() / 2));
  if (m_hWnd) {
    ScrollToDevicePosition(CPoint(m_scrollX, m_scrollY));
    CPoint p = GetDeviceScrollPosition();
    m_scrollX = p.x;
    m_scrollY = p.y;
  }
  if (setCentre) UpdateCenterFromScroll();
  // The labels of moving objects keep their places beside the objects at the new scale.
  if (MapEnv().moveObj && factor != 1.0) {
    BeginWaitCursor();
    RedrawDynObjects();
    EndWaitCursor();
  }
  InvalidateView(FALSE);
  ShowScale();
}

void CKrenoltView::UpdateCenterFromScroll() {
  CRect client(0, 0, 0, 0);
  if (m_hWnd) GetClientRect(&client);
  if (m_hWnd) {
    CPoint p = GetDeviceScrollPosition();
    m_scrollX = p.x;
    m_scrollY = p.y;
  }
  m_centerX = (client.Width() / 2 + m_scrollX) / m_scale + m_originX;
  m_centerY = (m_logicalHeight - client.Height() / 2 - m_scrollY) / m_scale + m_originY;
  if (CKrenoltDoc* doc = GetDocument()) doc->SetMascPos(m_zoom, m_centerX, m_centerY);
}

void CKrenoltView::ZoomToExtent() {
  CKrenoltDoc* doc = GetDocument();
  if (!doc) return;
  CRect client(0, 0, 0, 0);
  if (m_hWnd) GetClientRect(&client);
  if (client.Width() <= 0 || client.Height() <= 0 || doc->m_nExtentW <= 0 || doc->m_nExtentH <= 0) return;
  double sx = client.Width() / double(doc->m_nExtentW), sy = client.Height() / double(doc->m_nExtentH);
  double zoom = std::min(sx, sy) / MapEnv().screenFactor;
  m_originX = doc->m_rcExtent.left;
  m_originY = doc->m_rcExtent.top;
  m_centerX = (doc->m_rcExtent.left + doc->m_rcExtent.right) / 2.0;
  m_centerY = (doc->m_rcExtent.top + doc->m_rcExtent.bottom) / 2.0;
  SetZoom(zoom);
  ZoomTo(1.0, m_centerX, m_centerY, true);
}

void CKrenoltView::ZoomToExtentOf(int w, int h) {
  CKrenoltDoc* doc = GetDocument();
  if (!doc || w <= 0 || h <= 0) return;
  m_originX = doc->m_rcExtent.left;
  m_originY = doc->m_rcExtent.top;
  double s = std::min(w / double(doc->m_nExtentW), h / double(doc->m_nExtentH));
  SetZoom(s / MapEnv().screenFactor);
  SetScrollSizesFromDoc();
  m_scrollX = 0;
  m_scrollY = std::max(0, m_logicalHeight - h);
}

BOOL CKrenoltView::OnScrollBy(CSize sizeScroll, BOOL bDoScroll) {
  BOOL moved = CScrollView::OnScrollBy(sizeScroll, bDoScroll);
  if (moved) UpdateCenterFromScroll();
  return moved;
}

void CKrenoltView::OnSize(UINT nType, int cx, int cy) {
  CScrollView::OnSize(nType, cx, cy);
  // The first size the window is given is where it starts, not a resize.
  const bool changed = m_sizeCx >= 0 && (cx != m_sizeCx || cy != m_sizeCy);
  m_sizeCx = cx;
  m_sizeCy = cy;
  // A window grown beyond the whole picture would show bare paper beside it: the picture is fitted
  // again. The fit's own change of scroll bars resizes the client once more and is left alone.
  if (!changed || m_bFittingOnSize || m_logicalWidth <= 0 || m_logicalHeight <= 0) return;
  if (cx <= m_logicalWidth && cy <= m_logicalHeight) return;
  m_bFittingOnSize = true;
  SendMessage(WM_COMMAND, ID_VIEW_ZOOM_SHEETS_COVER, 0);
  m_bFittingOnSize = false;
}

void CKrenoltView::OnZoomSheetsCover() {
  ZoomToSheets(true);
}

void CKrenoltView::OnInitialUpdate() {
  m_rcVisible.left = -1;
  CreateToolTip();
  CKrenoltDoc* doc = GetDocument();
  if (!doc) return;
  InitFromDocument();
  if (doc->m_bFitOnShow) {
    doc->m_bFitOnShow = 0;
    ZoomToExtent();
  } else {
    ZoomTo(1.0, doc->XTek, doc->YTek, true);
  }
  UpdateDynObjTimer();
  StartTourIfAsked();
}

void CKrenoltView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
  if (bActivate && pActivateView == this && m_zoom > 0) SetZoom(m_zoom);
  CScrollView::OnActivateView(bActivate, pActivateView, pDeactiveView);
  // The panes name this window's region and show its document's hidden levels and selection.
  if (bActivate && pActivateView == this) ShowStatusInfo();
}

// ---- painting

CRect CKrenoltView::SetPaintRect(CRect r) {
  CRect old = m_rcPaint;
  r.NormalizeRect();
  m_rcPaint = r;
  return old;
}

CRect CKrenoltView::SetVisibleRect(CRect r) {
  CRect old = m_rcVisible;
  m_rcVisible = r;
  return old;
}

bool CKrenoltView::SetDrawingExtraList(bool b) {
  bool old = m_bDrawingExtraList != 0;
  m_bDrawingExtraList = b;
  return old;
}

void CKrenoltView::InvalidateView(BOOL erase) {
  if (m_hWnd) Invalidate(erase);
}

void CKrenoltView::InvalidateObj(CScrObj* obj, BOOL erase, BOOL invalidate) {
  if (!obj || !m_hWnd || !obj->SetPosition(this)) return;
  CRect r = obj->m_RECT;
  WorldMilliRectToLogical(r);
  r = CRect(r.left - m_rcVisible.left, m_rcVisible.bottom - r.bottom, r.right - m_rcVisible.left,
            m_rcVisible.bottom - r.top);
  r.NormalizeRect();
  r.InflateRect(MapEnv().graphicInput ? 5 : 1, MapEnv().graphicInput ? 5 : 1);
  if (invalidate)
    InvalidateRect(&r, erase);
  else
    ValidateRect(&r);
}

bool CKrenoltView::SetOutputTransform(CDC* dc) {
  CKrenoltDoc* doc = GetDocument();
  if (!doc) return false;
  if (!dc->IsPrinting() && m_printMode <= 0) {
    if (m_hWnd) GetClientRect(&m_rcOutput);
    m_outScaleX = m_outScaleY = m_scale;
    m_outOriginX = m_scrollX / m_scale + m_originX;
    m_outOriginY = doc->m_rcExtent.bottom - m_scrollY / m_scale;
    int horzRes = dc->GetDeviceCaps(HORZRES);
    if (horzRes > 0) m_outMmPerPixel = double(dc->GetDeviceCaps(HORZSIZE)) / horzRes;
    return true;
  }
  return false;
}

bool CKrenoltView::PreparePaintRect(CDC* dc, bool flip) {
  if (m_printMode > 0) return true;
  CRect clip;
  dc->GetClipBox(&clip);
  if (clip.IsRectEmpty()) return false;
  if (dc->IsPrinting()) return true;
  CKrenoltDoc* doc = GetDocument();
  if (flip || (doc && !doc->IsMultiScreen())) clip = CRect(clip.left, m_logicalHeight - clip.bottom, clip.right,
                                                          m_logicalHeight - clip.top);
  SetPaintRect(clip);
  return true;
}

void CKrenoltView::FillBackground(CDC* dc, bool) {
  if (dc->IsPrinting() && m_printMode <= 0 && !m_bInPrint) return;
  dc->FillSolidRect(&m_rcPaint, MapEnv().paperColor);
}

void CKrenoltView::DrawGrid(CDC* dc, CKrenoltDoc* doc, double x0, double y0, double x1, double y1) {
  const MAPENV& env = MapEnv();
  // While the digitizer is calibrated in graphic input the screen shows the sheets its clicks take,
  // in the cells the clicks snap to.
  const int digState = DigitizerRecord().GetDigState();
  const bool calibrating = env.graphicInput && (digState == 1 || digState == 2);
  const bool onPaper = dc->IsPrinting() || m_printMode > 0;
  if (!doc || !(onPaper ? env.printGrid : env.showGrid || calibrating)) return;
  // Whole steps and period; a step below one unit draws no grid (it would never end).
  double divisor = env.gridDivisor > 1 ? env.gridDivisor : 1.0;
  if (calibrating && !onPaper) {
    SHEETGRID cells;
    InitSheetGrid(cells);
    if (cells.divisor > 1) divisor = cells.divisor;
  }
  const int sx = int(env.sizx / divisor), sy = int(env.sizy / divisor), k = int(divisor);
  if (sx < 1 || sy < 1) return;
  double xs, xe, ys, ye;
  int ox = 0, oy = 0;
  if (!dc->IsPrinting() && m_printMode <= 0) {
    xs = doc->m_rcExtent.left;
    xe = doc->m_rcExtent.right;
    ys = doc->m_rcExtent.top;
    ye = doc->m_rcExtent.bottom;
  } else {
    // On paper the grid snaps to the steps: the last vertical line never lies beyond the area,
    // the last horizontal one may.
    xs = std::floor(x0 / sx) * sx;
    xe = std::floor(x1 / sx) * sx;
    ys = std::floor(y0 / sy) * sy;
    ye = std::ceil(y1 / sy) * sy;
    ox = int(x0) % sx;
    oy = int(y0) % sy;
  }
  const double S = m_scale;
  auto nearest = [](double v) { return int(std::lround(v)); };
  const bool paper = dc->IsPrinting() || m_printMode > 0;
  CPen solid(PS_SOLID, 1, RGB(0, 0, 0)), dotted(PS_DOT, 1, RGB(0, 0, 0));
  CPen* old = dc->SelectObject(&solid);
  const int oldRop = dc->SetROP2(m_printMode > 0 ? R2_COPYPEN : R2_NOTXORPEN);
  auto pen = [&](int i) { dc->SelectObject(k == 0 || i % k == 0 ? &solid : &dotted); };
  // The screen's logical units count from the extent's south-west corner; a page is drawn in its
  // output units.
  auto px = [&](double x) { return paper ? WorldToOutputX(x) : nearest(S * (x - xs)); };
  auto py = [&](double y) { return paper ? WorldToOutputY(y) : nearest(S * (y - ys)); };
  for (int i = 0;; ++i) {
    const double x = xs + double(i) * sx;
    if (x > xe) break;
    pen(i);
    dc->MoveTo(px(x - ox), py(ys));
    dc->LineTo(px(x - ox), py(ye));
  }
  for (int i = 0;; ++i) {
    const double y = ys + double(i) * sy;
    if (y > ye) break;
    pen(i);
    dc->MoveTo(px(xs), py(y - oy));
    dc->LineTo(px(xe), py(y - oy));
  }
  dc->SetROP2(oldRop);
  dc->SelectObject(old);
}

namespace {

// Read at every paint, so that a changed setting takes effect with the next picture.
bool DrawAsBitmap() {
  const MAPENV& env = MapEnv();
  if (env.fasqIni.IsEmpty()) return env.isDrawAsBMP;
  return GetPrivateProfileInt("Global", "IsDrawAsBMP", env.isDrawAsBMP ? 1 : 0, env.fasqIni) != 0;
}

// The map drawn into a memory context with the window's mapping, so that every pixel of the bitmap
// is the client pixel at the same place, and copied onto the window in one block. The bitmap holds
// the client area: nothing beyond it is ever copied, and a view's whole logical size at a close zoom
// would take gigabytes. Progress steps dispatch no input meanwhile.
struct MapBitmapPaint {
  CDC memory;
  CBitmap picture;
  CBitmap* old = nullptr;
  CSize client{0, 0};  // the window's client area, in pixels
  bool noPump = false;
  bool Begin(CKrenoltView* view, CDC* dc);
  void End(CKrenoltView* view, CDC* dc);
};

bool MapBitmapPaint::Begin(CKrenoltView* view, CDC* dc) {
  // A view drawn into a picture without its window draws there directly.
  if (!view->m_hWnd) return false;
  CRect rc;
  view->GetClientRect(&rc);
  if (rc.Width() <= 0 || rc.Height() <= 0) return false;
  if (!memory.CreateCompatibleDC(dc)) return false;
  if (!picture.CreateCompatibleBitmap(dc, rc.Width(), rc.Height())) {
    memory.DeleteDC();
    return false;
  }
  old = memory.SelectObject(&picture);
  memory.SetBkMode(TRANSPARENT);
  memory.SetMapMode(dc->GetMapMode());
  memory.SetWindowExt(dc->GetWindowExt());
  memory.SetViewportExt(dc->GetViewportExt());
  memory.SetWindowOrg(dc->GetWindowOrg());
  memory.SetViewportOrg(dc->GetViewportOrg());
  noPump = MapProgress().SetNoPump(true);
  client = rc.Size();
  return true;
}

void MapBitmapPaint::End(CKrenoltView* view, CDC* dc) {
  MapProgress().SetNoPump(noPump);
  // The copy in the window's logical units: from the top of the scrolled picture, H logical units
  // down, the bitmap read in its own pixels from the scroll offset. A map smaller than the window
  // copies the client area all the same, so the paper beyond it is painted as when drawn directly.
  memory.SetMapMode(MM_TEXT);
  memory.SetWindowOrg(0, 0);
  memory.SetViewportOrg(0, 0);
  const int sx = view->m_scrollX, sy = view->m_scrollY, H = view->m_logicalHeight;
  const int W = std::max(view->m_logicalWidth, sx + client.cx), Hc = std::max(H, client.cy);
  dc->StretchBlt(0, H - sy, W, -Hc, &memory, -sx, 0, W, Hc, SRCCOPY);
  memory.SelectObject(old);
}

}  // namespace

void CKrenoltView::OnDraw(CDC* dc) {
  CKrenoltDoc* doc = GetDocument();
  if (!doc) return;
  if (bool(dc->IsPrinting()) != bool(m_bInPrint)) return;
  // A view drawn into a picture without its window: the scroll view's preparation done here.
  if (!m_hWnd && !dc->IsPrinting()) dc->SetViewportOrg(-m_scrollX, -m_scrollY);
  if (!PreparePaintRect(dc, true)) return;
  int oldBk = dc->SetBkMode(TRANSPARENT);
  if (!dc->IsPrinting() && m_printMode <= 0) {
    CPoint sp = m_hWnd ? GetDeviceScrollPosition() : CPoint(m_scrollX, m_scrollY);
    m_scrollX = sp.x;
    m_scrollY = sp.y;

    CRect client(0, 0, 0, 0);
    if (m_hWnd)
      GetClientRect(&client);
    else
      dc->GetClipBox(&client);  // a view drawn into a picture without its window
    int w = client.Width(), h = client.Height(), H = m_logicalHeight;
    m_rcVisible = doc->IsSheetIndexDoc() ? CRect(0, H - h, w, H) : CRect(m_scrollX, H - m_scrollY - h, m_scrollX + w, H - m_scrollY);
    dc->SetMapMode(MM_ANISOTROPIC);
    dc->SetWindowExt(w > 0 ? w : 1, h > 0 ? h : 1);
    dc->SetViewportExt(w > 0 ? w : 1, h > 0 ? -h : -1);
    dc->SetWindowOrg(0, H);
  } else if (!PreparePrintOutput(dc)) {
    dc->SetBkMode(oldBk);
    return;
  }
  const bool paper = dc->IsPrinting() || m_printMode > 0;
  // On the screen the map may be finished in a bitmap and shown in one copy.
  MapBitmapPaint bitmap;
  CDC* const window = dc;
  if (!paper && DrawAsBitmap() && bitmap.Begin(this, dc)) dc = &bitmap.memory;
  m_bLastAsBitmap = dc != window;
  FillBackground(dc, false);
  if (!paper) SetOutputTransform(dc);
  if (paper) DrawPagePrintFrame(dc);
  if (!doc->IsSheetIndexDoc()) {
    // The scanned map lies under everything else.
    const int w = paper ? dc->GetDeviceCaps(HORZRES) : m_rcVisible.Width();
    const int h = paper ? dc->GetDeviceCaps(VERTRES) : m_rcVisible.Height();
    DrawRasters(dc, w, h, m_scrollX, m_scrollY);
  }
  doc->ClearVisChecked(this);
  const int n = int(doc->m_ObjList.GetCount());
  bool progress = n >= 5000 && MapProgress().ShowProgress(true, n);
  int found = doc->DrawAllLists(dc, this, true);
  if (progress) MapProgress().ShowProgress(false, -1);
  progress = found >= 1000 && MapProgress().ShowProgress(true, found);
  m_nLastDrawn = doc->DrawAllLists(dc, this, false);
  DrawMapOverlays(this, dc);
  DrawResultLabels(this, dc);
  if (dc != window) {
    dc = window;
    bitmap.End(this, dc);
    PreparePaintRect(dc, true);
  }
  if (!paper) DrawImportedObjects(this, dc);
  if (progress) MapProgress().ShowProgress(false, -1);
  if (!doc->IsSheetIndexDoc()) {
    const CRect& page = m_print.pageRect;
    if (paper)
      DrawGrid(dc, doc, page.left / 1000.0, page.top / 1000.0, page.right / 1000.0, page.bottom / 1000.0);
    else
      DrawGrid(dc, doc, 0, 0, 0, 0);
  }
  if (paper) {
    FinishPrintOutput(dc);
  } else {
    DrawPageLayout(dc);
    if (m_twoDistStep >= 2) DrawDistanceCircles(false, 0, 0);
    DrawDigCursorAfterPaint(this);
  }
  dc->SetBkMode(oldBk);
  if (!dc->IsPrinting() && m_printMode <= 0 && m_hWnd) PushViewHistory();
}

// ---- map windows and areas

void CalcSquaresForView(CWnd* wnd, double masc, double x, double y, int& sq0x, int& sqkx, int& sq0y, int& sqky) {
  const MAPENV& env = MapEnv();
  int w = env.screenPixelsX, h = env.screenPixelsX * 3 / 4;
  if (wnd && ::IsWindow(wnd->m_hWnd)) {
    CRect r;
    wnd->GetClientRect(&r);
    w = r.Width();
    h = r.Height();
  }
  double s = env.screenFactor * masc;
  // Without a scale or a square size no square can be named: the first square alone.
  if (!(s > 0) || env.sizx <= 0 || env.sizy <= 0) {
    sq0x = sqkx = sq0y = sqky = 0;
    return;
  }
  double hw = w * 0.5 / s, hh = h * 0.5 / s;
  sq0x = std::max(0, int((x - hw - 0.1) / env.sizx));
  sqkx = int((x + hw + 0.1) / env.sizx);
  sq0y = std::max(0, int((y - hh - 0.1) / env.sizy));
  sqky = int((y + hh + 0.1) / env.sizy);
}

CKrenoltView* CreateMapWindow(CDocTemplate* tmpl, int mode, int bufNum, int srcBuf, double masc, double x, double y,
                              int sq0x, int sqkx, int sq0y, int sqky) {
  if (!tmpl) return nullptr;
  auto* doc = DYNAMIC_DOWNCAST(CKrenoltDoc, tmpl->CreateNewDocument());
  if (!doc) {
    AfxMessageBox("Не удалось создать документ карты.");
    return nullptr;
  }
  BOOL autoDelete = doc->m_bAutoDelete;
  doc->m_bAutoDelete = FALSE;
  CFrameWnd* frame = tmpl->CreateNewFrame(doc, nullptr);
  doc->m_bAutoDelete = autoDelete;
  if (!frame) {
    AfxMessageBox("Не удалось создать окно карты.");
    delete doc;
    return nullptr;
  }
  frame->ShowWindow(SW_HIDE);
  tmpl->SetDefaultTitle(doc);
  doc->m_nBufNum = bufNum;
  doc->m_nSrcBufNum = srcBuf;
  doc->m_nOpenMode = mode;
  if (mode == 1 || mode == 2) {
    doc->SetMascPos(masc, x, y);
    doc->m_bFitOnShow = 0;
  }
  if (mode == 2) {
    doc->sq0_x = sq0x;
    doc->sqk_x = sqkx;
    doc->sq0_y = sq0y;
    doc->sqk_y = sqky;
  }
  if (!doc->OnNewDocument()) {
    frame->DestroyWindow();
    return nullptr;
  }
  tmpl->InitialUpdateFrame(frame, doc, TRUE);
  CKrenoltView* view = doc->GetFirstView();
  if (view) view->ZoomTo(1.0, -1, -1, false);
  frame->ShowWindow(SW_SHOW);
  frame->UpdateWindow();
  doc->m_bFitOnShow = 0;
  // The person's active selections mark their objects in the new window.
  doc->RefreshSelection(false);
  return view;
}

CKrenoltView* CreateMapWindow(CDocTemplate* tmpl, int bufNum) {
  return CreateMapWindow(tmpl, 3, bufNum, -1, -1, -1, -1, -1, -1, -1, -1);
}

void CKrenoltView::ZoomToSheets(bool cover) {
  CKrenoltDoc* doc = GetDocument();
  if (!doc || m_bInPrint || !m_hWnd) return;
  const MAPENV& env = MapEnv();
  double W = double(doc->sqk_x - doc->sq0_x + 1) * env.sizx, H = double(doc->sqk_y - doc->sq0_y + 1) * env.sizy;
  if (W <= 0 || H <= 0) return;
  // The client area left once the scroll bars the fitted picture needs are taken off.
  long pw = 0, ph = 0, clientW = 0, clientH = 0;
  CalcHW(this, false, W, H, 0, pw, ph, clientW, clientH);
  const double cw = clientW, ch = clientH;
  if (cw <= 0 || ch <= 0) return;
  double zx = cw / W / env.screenFactor, zy = ch / H / env.screenFactor;
  // Proportions within 1 % of the window's: both sides take the fitted picture's scale, so that a
  // bar's width does not make "whole" and "cover" differ.
  if (std::fabs(zx / zy - 1.0) < 0.01) {
    zx = double(pw) / W / env.screenFactor;
    zy = double(ph) / H / env.screenFactor;
  }
  double zoom = (W / H <= cw / ch) ? (cover ? zx : zy) : (cover ? zy : zx);
  m_centerX = double(int((doc->sq0_x + doc->sqk_x + 1) * env.sizx) / 2);
  m_centerY = double(int((doc->sq0_y + doc->sqk_y + 1) * env.sizy) / 2);
  SetZoom(zoom);
  ZoomTo(1.0, m_centerX, m_centerY, true);
}

void CKrenoltView::ReloadView() {
  CKrenoltDoc* doc = GetDocument();
  // Edits left from the graphic-input personality are written before the marks' entries go.
  if (doc && !doc->IsSheetIndexDoc() && !MapEnv().graphicInput) {
    MapEnv().graphicInput = true;
    doc->FlushGraphChanges();
    MapEnv().graphicInput = false;
  }
  // The mode goes into the copy of the personality left and comes from the one now running.
  LoadSaveEditMode(false, false);
  LoadSaveEditMode(true, true);
  CKrenoltApp* app = GetKrenoltApp();
  if (auto* frame = dynamic_cast<CChildFrame*>(GetParentFrame()); frame && app)
    frame->RebuildBars(app->LargToolBar ? 1 : 0, true);
  DeselectAll(true);
  // Each overlay that is on is switched off by its own command: its labels are of the old data.
  if (m_bShowFlows) ShowBranchFlows(this);
  if (m_bShowHeads) ShowNodeHeads(this, true);
  if (m_bShowHeads0) ShowNodeHeads(this, false);
  InvalidateView(TRUE);
}

void CKrenoltView::RereadAt(double masc, double x, double y) {
  CKrenoltDoc* doc = GetDocument();
  if (!doc) return;
  doc->XTek = m_centerX = x;
  doc->YTek = m_centerY = y;
  SetZoom(masc);
  doc->Masc = masc;
  doc->ReadRegionObjs();
  InitFromDocument();
  ZoomTo(1.0, x, y, true);
  InvalidateView(TRUE);
}
