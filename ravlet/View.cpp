// The scheme view of the editor: coordinates (world hundredths with y up, view pixels of the
// scroll area), the first update, drawing with the grid and the border, printing, and zoom by
// command, wheel and click.
#include <algorithm>
#include <cmath>

#include "ravlet/AsuResource.h"
#include "ravlet/Commands.h"
#include "ravlet/Ravlet.h"
#include "ravlet/SmallDialogs.h"
#include "res/CommandIds.h"
#include "ravlet/Resource.h"
#include "semvolt/PageSet.h"
#include "Texts.h"
#include "ui/CDC.h"
#include "ui/PrintDialog.h"

// Displays a scheme document in a scrolling window and turns mouse, keys and commands into
// zooming, selecting, dragging, placing and printing. Positions pass between client pixels and the
// scheme through Gloval, the document's ChartCoef times its scale, and through m_nScrollCy, the
// height from which y is flipped; both have to follow each change of scale. A left press goes to a
// pending paste first, then to the current tool or an armed zoom. The selection tool records
// objects for undo at the press, moves them in OnMouseMove and drops unchanged records in
// OnLButtonUp.
IMPLEMENT_DYNCREATE(CTrosk, CScrollView)

BEGIN_MESSAGE_MAP(CTrosk, CScrollView)
ON_COMMAND(ID_SUBSTRATE_CHOOSE, OnSubstrateChoose)
ON_UPDATE_COMMAND_UI(ID_SUBSTRATE_CHOOSE, OnUpdateSubstrateChoose)
ON_COMMAND(ID_SUBSTRATE_DELETE, OnSubstrateDelete)
ON_UPDATE_COMMAND_UI(ID_SUBSTRATE_DELETE, OnUpdateSubstrateDelete)
ON_COMMAND(ID_SUBSTRATE_SHOW, OnSubstrateShow)
ON_UPDATE_COMMAND_UI(ID_SUBSTRATE_SHOW, OnUpdateSubstrateShow)
ON_COMMAND(ID_DAMAGES, OnDamages)
ON_WM_CONTEXTMENU()
ON_UPDATE_COMMAND_UI(ID_DAMAGES, OnUpdateDamages)
ON_COMMAND(ID_EQUIP_DESCRIPTION, OnEquipDescription)
ON_UPDATE_COMMAND_UI(ID_EQUIP_DESCRIPTION, OnUpdateEquipDescription)
ON_COMMAND(ID_UNPASSPORTED_EQUIP, OnUnpassportedEquip)
ON_UPDATE_COMMAND_UI(ID_UNPASSPORTED_EQUIP, OnUpdateUnpassportedEquip)
ON_COMMAND(ID_ZOOM_IN, OnZoomIn)
ON_COMMAND(ID_ZOOM_OUT, OnZoomOut)
ON_UPDATE_COMMAND_UI(ID_ZOOM_IN, OnUpdateZoomIn)
ON_UPDATE_COMMAND_UI(ID_ZOOM_OUT, OnUpdateZoomOut)
ON_COMMAND(ID_GRID, OnGrid)
ON_UPDATE_COMMAND_UI(ID_GRID, OnUpdateGrid)
ON_COMMAND(ID_FILE_PRINT, CView::OnFilePrint)
ON_COMMAND(ID_FILE_PAGE_SETUP, OnFilePageSetup)
ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnFilePrintPreview)
ON_WM_MOUSEWHEEL()
ON_WM_LBUTTONDOWN()
ON_WM_RBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_COMMAND(ID_COORDINATES, OnCoordinates)
ON_UPDATE_COMMAND_UI(ID_COORDINATES, OnUpdateCoordinates)
ON_WM_LBUTTONUP()
ON_WM_KEYDOWN()
ON_COMMAND(ID_EDIT_CLEAR, OnEditClear)
ON_COMMAND(ID_EDIT_SELECT_ALL, OnSelectAll)
ON_UPDATE_COMMAND_UI(ID_EDIT_SELECT_ALL, OnUpdateSelectAll)
ON_COMMAND(ID_SELECT_PART, OnSelectPart)
ON_COMMAND(ID_EDIT_UNDO, OnEditUndo)
ON_COMMAND(ID_EDIT_REDO, OnEditRedo)
ON_COMMAND(ID_TOOL_TEXT, OnToolText)
ON_UPDATE_COMMAND_UI(ID_TOOL_TEXT, OnUpdateToolText)
ON_COMMAND(ID_TOOL_PRIMITIV, OnToolPrimitiv)
ON_UPDATE_COMMAND_UI(ID_TOOL_PRIMITIV, OnUpdateToolPrimitiv)
ON_COMMAND_RANGE(ID_TOOL_SELECT, ID_TOOL_SELECT, OnToolCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_TOOL_SELECT, ID_TOOL_SELECT, OnUpdateToolCommand)
ON_COMMAND_RANGE(ID_TOOL_SEGMENT, ID_TOOL_SEGMENT, OnToolCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_TOOL_SEGMENT, ID_TOOL_SEGMENT, OnUpdateToolCommand)
ON_COMMAND_RANGE(ID_TOOL_RECT, ID_TOOL_RECT, OnToolCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_TOOL_RECT, ID_TOOL_RECT, OnUpdateToolCommand)
ON_COMMAND_RANGE(ID_TOOL_PARALLELOGRAM, ID_TOOL_PARALLELOGRAM, OnToolCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_TOOL_PARALLELOGRAM, ID_TOOL_PARALLELOGRAM, OnUpdateToolCommand)
ON_COMMAND_RANGE(ID_TOOL_ROUND_RECT, ID_TOOL_ROUND_RECT, OnToolCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_TOOL_ROUND_RECT, ID_TOOL_ROUND_RECT, OnUpdateToolCommand)
ON_COMMAND_RANGE(ID_TOOL_ELLIPSE, ID_TOOL_ELLIPSE, OnToolCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_TOOL_ELLIPSE, ID_TOOL_ELLIPSE, OnUpdateToolCommand)
ON_COMMAND_RANGE(ID_TOOL_ARC, ID_TOOL_ARC, OnToolCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_TOOL_ARC, ID_TOOL_ARC, OnUpdateToolCommand)
ON_COMMAND_RANGE(ID_TOOL_POLYGON, ID_TOOL_POLYGON, OnToolCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_TOOL_POLYGON, ID_TOOL_POLYGON, OnUpdateToolCommand)
ON_COMMAND_RANGE(ID_TOOL_POLYLINE, ID_TOOL_POLYLINE, OnToolCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_TOOL_POLYLINE, ID_TOOL_POLYLINE, OnUpdateToolCommand)
ON_COMMAND_RANGE(ID_TOOL_ASU, ID_TOOL_ASU, OnToolCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_TOOL_ASU, ID_TOOL_ASU, OnUpdateToolCommand)
ON_COMMAND(ID_OBJECT_PROPERTIES, OnObjectProperties)
ON_UPDATE_COMMAND_UI(ID_OBJECT_PROPERTIES, OnUpdateObjectProperties)
ON_WM_LBUTTONDBLCLK()
ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
ON_COMMAND(ID_EDIT_CUT, OnEditCut)
ON_COMMAND(ID_EDIT_PASTE, OnEditPaste)
ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateEditCopy)
ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateEditCopy)
ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdateEditPaste)
ON_COMMAND(ID_COPY_PICTURE, OnCopyPicture)
ON_COMMAND(ID_PLACE_OUTER_NODES, OnPlaceExternalNodes)
ON_COMMAND(ID_PLACE_INNER_NODES, OnPlaceInternalNodes)
ON_COMMAND(ID_NEXT_INNER_NODE, OnPlaceInternalNodes)
ON_COMMAND(ID_NEXT_SUPPLY_NODE, OnNextSupplyNode)
ON_COMMAND(ID_NEXT_RETURN_NODE, OnNextReturnNode)
ON_UPDATE_COMMAND_UI(ID_PLACE_OUTER_NODES, OnUpdatePlaceNodes)
ON_UPDATE_COMMAND_UI(ID_PLACE_INNER_NODES, OnUpdatePlaceNodes)
ON_COMMAND(ID_BIND_NODE, OnBindNode)
ON_COMMAND(ID_INSERT_STRUCT_NODE, OnInsertStructNode)
ON_COMMAND(ID_REMOVE_STRUCT_NODE, OnRemoveStructNode)
ON_COMMAND(ID_OBJECT_TO_FRONT, OnObjectToFront)
ON_COMMAND(ID_OBJECT_TO_BACK, OnObjectToBack)
ON_COMMAND(ID_OBJECT_FORWARD, OnObjectForward)
ON_COMMAND(ID_OBJECT_BACKWARD, OnObjectBackward)
ON_UPDATE_COMMAND_UI(ID_OBJECT_TO_FRONT, OnUpdateSingleSelection)
ON_UPDATE_COMMAND_UI(ID_OBJECT_TO_BACK, OnUpdateSingleSelection)
ON_COMMAND(ID_ADD_POINT, OnAddPoint)
ON_COMMAND(ID_REMOVE_COINCIDENT, OnRemoveCoincidentPoints)
ON_COMMAND(ID_SEARCH_PRIMITIV, OnSearchOnScheme)
ON_UPDATE_COMMAND_UI(ID_SEARCH_PRIMITIV, OnUpdateSearchOnScheme)
ON_COMMAND(ID_SEARCH_TEXT, OnSearchTexts)
ON_UPDATE_COMMAND_UI(ID_SEARCH_TEXT, OnUpdateSearchTexts)
ON_COMMAND(ID_STRETCH_FRAME, OnStretchFrame)
ON_UPDATE_COMMAND_UI(ID_STRETCH_FRAME, OnUpdateStretchFrame)
ON_COMMAND(ID_ZOOM_IN_STEP, OnZoomInStep)
ON_COMMAND(ID_ZOOM_OUT_STEP, OnZoomOutStep)
ON_COMMAND(ID_WINDOW_REFRESH, OnRefresh)
ON_COMMAND(ID_APPLY_SETTINGS, OnApplySettings)
ON_COMMAND(ID_LEGEND, OnLegend)
ON_COMMAND(ID_GLOBAL_SETTINGS, OnGlobalSettings)
ON_COMMAND(ID_BIND_EDGE, OnBindEdge)
ON_COMMAND(ID_SELECT_ADJACENT_NODE, OnSelectAdjacentNode)
ON_COMMAND(ID_EDIT_PASTE_SCALED, OnEditPasteScaled)
ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE_SCALED, OnUpdateEditPaste)
END_MESSAGE_MAP()

int CTrosk::s_nToolKind = 0;

namespace {
// Zoom clamps the document's scale to these bounds, and the zoom commands are greyed once a bound
// is reached.
constexpr double kMinScale = 0.25, kMaxScale = 10.0;
}

// Takes this window's own copies of the application's settings.
CTrosk::CTrosk() {
  // A new scheme window starts with the selection tool, whatever tool another window left current.
  s_nToolKind = 0;
  if (CRavletApp* app = GetRavletApp()) {
    KoefPlMI = app->m_dKoefPlMI;
    PrKoefPlMI = app->m_bKoefPlMI;
    // The rectangle carries print settings, not an area: left and bottom are margins in tenths of
    // a millimetre, right is the printed width in hundredths. So left 200 is 20 mm and right 18000
    // is 180 mm. The top is worked out later from the page's proportions.
    m_margins = CRect(app->m_nLeftMargin, 0, app->m_nPrintWidth, app->m_nBottomMargin);
    m_bGrid = app->m_bGrid;
    m_nPosCenter = app->m_nPosCenter;
  }
}

BOOL CTrosk::PreCreateWindow(CREATESTRUCT& cs) {
  // Without CS_DBLCLKS Windows sends the view no double-click messages. The class gets no
  // background brush, so the paper colour comes from the fill in OnDraw.
  if (!cs.lpszClass) cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS);
  return TRUE;
}

// Hundredths become scheme units, then pixels: x 50000 at Gloval 0.5 gives 250. The document's
// left edge is subtracted only while m_bUseOrigin is set, which OnDraw does for printing.
double CTrosk::WorldXToView(double x) const {
  const double origin = m_bUseOrigin && GetDocument() ? GetDocument()->m_dLeft : 0.0;
  return (x / 100.0 - origin) * Gloval;
}

// The result still grows upwards. The flip is left to the mapping that OnDraw sets up, so this
// value is no client coordinate.
double CTrosk::WorldYToView(double y) const {
  const double origin = m_bUseOrigin && GetDocument() ? GetDocument()->m_dTop : 0.0;
  return (y / 100.0 - origin) * Gloval;
}

CPoint CTrosk::WorldToView(double x, double y) const {
  return CPoint(int(WorldXToView(x)), int(WorldYToView(y)));
}

// Flips y by hand and takes off the scroll offset. With an area 1000 high, a vertical scroll of
// 200 and Gloval 0.5, world y 100000 is 500 pixels above the bottom and lands at client y 300.
CPoint CTrosk::WorldToClient(CPoint p) const {
  const CPoint s = GetDeviceScrollPosition();
  return CPoint(int(p.x / 100.0 * Gloval - s.x), int((m_nScrollCy - s.y) - p.y / 100.0 * Gloval));
}

// The inverse of WorldToClient: client y 300 from that example gives (1000 - 300 - 200) * 100 /
// 0.5 = 100000. It divides by Gloval, so the scale must have been set up before a mouse position
// is converted.
CPoint CTrosk::ClientToWorld(CPoint p) const {
  const CPoint s = GetDeviceScrollPosition();
  return CPoint(int((p.x + s.x) * 100 / Gloval), int((m_nScrollCy - p.y - s.y) * 100 / Gloval));
}

// The same conversion cut to whole scheme units. Callers multiply by 100 again so that things land
// on whole units: client x 100 at Gloval 1.5 without scroll gives 66, stored as 6600 and not 6666.
CPoint CTrosk::ClientToScheme(CPoint p) const {
  const CPoint s = GetDeviceScrollPosition();
  return CPoint(int((p.x + s.x) / Gloval), int((m_nScrollCy - p.y - s.y) / Gloval));
}

// Sizes the square scroll area from the document's scale, so the scale has to be stored before the
// call. It also renews m_nScrollCy, and a y computed with the old height does not fit the new
// area.
void CTrosk::SetScrollArea(bool halfPage) {
  CTroskDoc* doc = GetDocument();
  // A whole-number division: a width of 1920 gives 7, and at scale 0.8 the area is 7 * 0.8 * 1000
  // = 5600 pixels on a side.
  const int base = RavletScreenWidth() / 256;
  m_nScrollCx = m_nScrollCy = int(base * doc->m_dScale * 1000.0);
  CRect client;
  GetClientRect(&client);
  // A window taller than the area stretches it, so that the height used for flipping y is at least
  // that of the window.
  if (client.Height() > m_nScrollCy) m_nScrollCy = client.Height() + 2;
  const CSize total(m_nScrollCx, m_nScrollCy);
  // Half a page changes only how far a click in the scroll bar's shaft moves, not the size of the
  // area.
  const CSize page = halfPage ? CSize(m_nScrollCx / 2, m_nScrollCy / 2) : total;
  SetScrollSizes(MM_TEXT, total, page, CSize(std::max(1, m_nScrollCx / 100), std::max(1, m_nScrollCy / 100)));
}

void CTrosk::OnInitialUpdate() {
  CScrollView::OnInitialUpdate();
  CTroskDoc* doc = GetDocument();
  if (!doc) return;
  // The reduction goes into the document's own scale, because Gloval and the scroll area below are
  // both computed from it.
  doc->m_dScale *= 0.8;
  // The starting bounds are inside out, so the first object replaces left and top, and coordinates
  // above zero replace right and bottom.
  long left = 100000, top = 100000, right = 0, bottom = 0;
  for (CDrawObj* o : doc->m_objects) {
    const CRect& r = o->m_rcPos;
    // A rectangle may be stored with its edges swapped, so both edges are compared for each bound.
    left = std::min<long>(left, std::min(r.left, r.right));
    right = std::max<long>(right, std::max(r.left, r.right));
    top = std::min<long>(top, std::min(r.top, r.bottom));
    bottom = std::max<long>(bottom, std::max(r.top, r.bottom));
  }
  // With no objects, or none starting left of 100000, a fixed region is shown instead. Its middle
  // is (38000 + 63000) / 2 = 50500, which is unit 505. The top needs no value, since only the
  // other three bounds are used for scrolling.
  if (doc->m_objects.empty() || left == 100000) {
    left = 38000;
    right = 63000;
    bottom = 59000;
  }
  // Gloval has to be set before the conversions below, and SetScrollArea has to run before
  // m_nScrollCy is read for the vertical position.
  Gloval = doc->ChartCoef * doc->m_dScale;
  m_dScale = doc->m_dScale;
  m_bStructure = doc->IsStructureScheme();
  // The wheel's factor from the slider: position 1 gives 1.01 and position 5 gives 4 * 0.05 + 1.01
  // = 1.21.
  if (CRavletApp* app = GetRavletApp()) m_dZoomStep = (app->m_nSliderPos - 1) * 0.05 + 1.01;
  SetScrollArea(false);
  const int screen = RavletScreenWidth();
  // The drawing's middle goes to the middle of a screen's width. World y grows upwards, so the
  // largest value, kept in bottom, is the upper edge, and that edge goes to the top of the window.
  const int x = int(WorldXToView(double((left + right) / 2)) - screen / 2);
  const int y = m_nScrollCy - int(WorldYToView(double(bottom)));
  ScrollToPosition(CPoint(std::max(0, x), std::max(0, y)));
}

void CTrosk::OnDraw(CDC* dc) {
  CTroskDoc* doc = GetDocument();
  if (!doc) return;
  // Read again at each drawing, because the scale belongs to the document and may have changed
  // since the last one.
  Gloval = doc->ChartCoef * doc->m_dScale;
  m_dScale = doc->m_dScale;
  // Must be set before the first WorldToView below: it decides whether the document's left and top
  // edges are subtracted. It keeps its value after printing until the next screen drawing clears
  // it.
  m_bUseOrigin = dc->IsPrinting();
  CRect clip;
  dc->GetClipBox(&clip);
  // The clip box of the first screen drawing is kept as the size of the visible part, for centring
  // when zooming. A negative left means that none has been taken yet.
  if (!m_bUseOrigin && m_refClient.left < 0) m_refClient = clip;
  CBrush paper;
  if (!paper.CreateSolidBrush(doc->m_clrPaper)) return;
  // Filled while the context still has the mapping in which the clip box was read; after the
  // mapping changes below, the same numbers would cover another area.
  if (!m_bUseOrigin) dc->FillRect(clip, &paper);
  CRect client;
  GetClientRect(&client);
  const auto corner = [&](double x, double y) {
    return WorldToView(std::trunc(x * 100), std::trunc(y * 100));
  };
  // A to D outline the page for the screen, moved one unit right and up. P to S outline the
  // document's extent for print, where subtracting the origin brings P to about zero.
  const CPoint A = corner(doc->m_dPageLeft + 1.0, doc->m_dPageTop + 1.0);
  const CPoint B = WorldToView(std::trunc((doc->m_dPageLeft + 1.0) * 100) + 1,
                               std::trunc((doc->m_dPageBottom + 1.0) * 100));
  const CPoint C = corner(doc->m_dPageRight + 1.0, doc->m_dPageBottom + 1.0);
  const CPoint D = corner(doc->m_dPageRight + 1.0, doc->m_dPageTop + 1.0);
  const CPoint P = WorldToView(std::trunc(doc->m_dLeft * 100), std::trunc(doc->m_dTop * 100));
  const CPoint Q = WorldToView(std::trunc(doc->m_dLeft * 100) + 1, std::trunc(doc->m_dBottom * 100));
  const CPoint R = WorldToView(std::trunc(doc->m_dRight * 100), std::trunc(doc->m_dBottom * 100));
  const CPoint S = WorldToView(std::trunc(doc->m_dRight * 100), std::trunc(doc->m_dTop * 100));
  // Windows honours the extents set below only in a scalable mode. In the isotropic one the window
  // extent has to come before the viewport extent, which is then adjusted to keep both axes at the
  // same scale.
  dc->SetMapMode(MM_ISOTROPIC);
  if (m_bUseOrigin) {
    // The printer's pixels per millimetre on each axis, with a reported size of zero taken as one.
    const double pmx = double(dc->GetDeviceCaps(HORZRES)) / std::max(1, dc->GetDeviceCaps(HORZSIZE));
    const double pmy = double(dc->GetDeviceCaps(VERTRES)) / std::max(1, dc->GetDeviceCaps(VERTSIZE));
    const int w = std::max(1, R.x - P.x), h = std::max(1, Q.y - P.y);
    // The width is cut to whole millimetres and the height follows the extent's proportions. A
    // width of 180 mm at 20 pixels per millimetre gives 3600; an extent of 600 by 400 then gives
    // 400 * 180 * 20 / 600 = 2400.
    const int vx = int((m_margins.right / 100) * pmx);
    const int hy = int(h * (m_margins.right / 100) * pmy / w);
    dc->SetWindowExt(w, h);
    dc->SetWindowOrg(P);
    // The negative height turns the axis, so that scheme y grows upwards on the sheet.
    dc->SetViewportExt(vx, -hy);
    dc->SetViewportOrg(int((m_margins.left / 10) * pmx), hy + int((m_margins.bottom / 10) * pmy));
  } else {
    // Equal extents with y negated keep one unit to one pixel. With the window origin at
    // m_nScrollCy, that height falls on the top of the scroll area, which matches WorldToClient
    // and ClientToWorld.
    const int cw = std::max(1, client.Width()), ch = std::max(1, client.Height());
    dc->SetWindowExt(cw, ch);
    dc->SetViewportExt(cw, -ch);
    dc->SetWindowOrg(0, m_nScrollCy);
    if (m_bGrid) DrawGrid(dc);
  }
  CPen border;
  if (border.CreatePen(PS_SOLID, 1, RGB(127, 0, 0))) {
    // The previous pen is kept and selected again below, because border is destroyed at the end of
    // this block and must not be selected in the context then.
    CPen* old = dc->SelectObject(&border);
    const CRavletApp* app = GetRavletApp();
    if (m_bUseOrigin) {
      // The printed frame depends on the application's setting and is drawn when there is no
      // application object. The page outline on the screen does not depend on it.
      if (!app || app->m_bFrameVisible) {
        dc->MoveTo(P);
        dc->LineTo(Q);
        dc->LineTo(R);
        dc->LineTo(S);
        dc->LineTo(P);
      }
    } else {
      dc->MoveTo(A);
      dc->LineTo(B);
      dc->LineTo(C);
      dc->LineTo(D);
      dc->LineTo(A);
    }
    dc->SelectObject(old);
  }
  doc->Draw(dc, this);
  // The handles of the selection come after the objects, so they lie on top, and are left out of a
  // print.
  if (!m_bUseOrigin)
    for (CDrawObj* o : m_selection) o->DrawTracker(dc, this);
}

BOOL CTrosk::IsSelected(const CObject* item) const {
  return std::find(m_selection.begin(), m_selection.end(), item) != m_selection.end();
}

// Draws in the context's logical pixels, where OnDraw has already set the mapping. Lines run from
// minus to plus the size of the scroll area on both axes.
void CTrosk::DrawGrid(CDC* dc) {
  CTroskDoc* doc = GetDocument();
  // The gaps of dashed and dotted lines are filled with the background colour when the background
  // mode is opaque, so it is made the paper's colour for the time of the drawing.
  const COLORREF oldBk = dc->SetBkColor(doc->m_clrPaper);
  const int W = m_nScrollCx, H = m_nScrollCy;
  // A grid in the paper's colour would be invisible, so it turns black and stays black for later
  // drawings.
  if (m_clrGrid == doc->m_clrPaper) m_clrGrid = 0;
  CPen dash, dot, solid;
  dash.CreatePen(PS_DASH, 1, m_clrGrid);
  CPen* old = dc->SelectObject(&dash);
  dc->MoveTo(0, -H);
  dc->LineTo(0, H);
  dc->MoveTo(-W, 0);
  dc->LineTo(W, 0);
  const CRavletApp* app = GetRavletApp();
  // A spacing of 50 at scale 0.8 gives a line every 40 pixels. A small product is cut to 0, and
  // the check below then skips the lines, since the loops could not advance and the start would
  // divide by zero.
  const int step = int((app ? app->m_nStepGrid : 50) * doc->m_dScale);
  if (step > 0) {
    dot.CreatePen(PS_DOT, 1, m_clrGrid);
    dc->SelectObject(&dot);
    // The start is a multiple of the step, so the lines stay aligned with zero: for a width of
    // 5610 and a step of 40 it is -5600. Zero itself is skipped because the dashed axis is already
    // there.
    for (int x = (-W / step) * step; x < W; x += step) {
      if (x == 0) continue;
      dc->MoveTo(x, -H);
      dc->LineTo(x, H);
    }
    for (int y = (-H / step) * step; y < H; y += step) {
      if (y == 0) continue;
      dc->MoveTo(-W, y);
      dc->LineTo(W, y);
    }
    solid.CreatePen(PS_SOLID, 1, m_clrGrid);
    dc->SelectObject(&solid);
    dc->MoveTo(-W, -H);
    dc->LineTo(W, -H);
    dc->LineTo(W, H);
    dc->LineTo(-W, H);
    dc->LineTo(-W, -H);
  }
  // Puts the caller's pen back before the three local pens are destroyed.
  dc->SelectObject(old);
  dc->SetBkColor(oldBk);
}

BOOL CTrosk::OnPreparePrinting(CPrintInfo* info) {
  // One page of the scheme.
  info->SetMaxPage(1);
  return DoPreparePrinting(info);
}

void CTrosk::OnBeginPrinting(CDC*, CPrintInfo*) {
  // OnEndPrinting sets the scroll sizes again and then returns to this position.
  m_savedScroll = GetScrollPosition();
}

void CTrosk::OnPrint(CDC* dc, CPrintInfo*) {
  CTroskDoc* doc = GetDocument();
  const double pw = doc->m_dPageRight - doc->m_dPageLeft;
  // The printed height follows from the width and the page's proportions. A page without width
  // leaves the old value and avoids dividing by zero.
  if (pw > 0) m_margins.top = int((doc->m_dPageBottom - doc->m_dPageTop) * m_margins.right / pw);
  // All in millimetres. On paper 210 wide, a margin of 20 and a width of 200 plus 10 spare make
  // 230, which is too much, so the width becomes (210 - 20 - 10) / 200 * 20000 = 18000, or 180 mm.
  const int paper = dc->GetDeviceCaps(HORZSIZE);
  // A paper narrower than the margin and the width shrinks the printed width for later pages too.
  if (paper > 0 && m_margins.left / 10 + m_margins.right / 100 + 10 > paper && m_margins.right / 100 > 0)
    m_margins.right = int((paper - m_margins.left / 10 - 10.0) / (m_margins.right / 100) * m_margins.right);
  OnDraw(dc);
}

void CTrosk::OnFilePrintPreview() {
  // This runs for the preview command only; the print command is mapped straight to
  // CView::OnFilePrint and does not pass here.
  if (CTroskDoc* doc = GetDocument()) doc->FitExtentToObjects();
  CScrollView::OnFilePrintPreview();
}

void CTrosk::OnFilePageSetup() {
  CTroskDoc* doc = GetDocument();
  if (!doc) return;
  const double pw = doc->m_dPageRight - doc->m_dPageLeft;
  // The height is brought up to date first, so that the page setup gets a rectangle in the page's
  // proportions.
  if (pw > 0) m_margins.top = int(m_margins.right * (doc->m_dPageBottom - doc->m_dPageTop) / pw);
  CRavletApp* app = GetRavletApp();
  UstPageSet(&m_margins, app ? app->m_strIniPath : CString("Ravlet.ini"),
             RavletText(IDS_GLOBAL_SECTION, "Глобальные настройки"));
  if (!app) return;
  // Written back to the application, from which the constructor of the next scheme window takes
  // its margins. The height is not stored, because it is derived from the page.
  app->m_nLeftMargin = m_margins.left;
  app->m_nBottomMargin = m_margins.bottom;
  app->m_nPrintWidth = m_margins.right;
}

void CTrosk::OnEndPrinting(CDC*, CPrintInfo*) {
  // The sizes go first, since a scroll position is only meaningful within the current scroll
  // range. The redraw also clears the print origin through OnDraw.
  SetScrollArea(true);
  ScrollToPosition(m_savedScroll);
  Invalidate();
}

namespace {

// An object's reference point in whole scheme units: a symbol's centre, a polyline's and a
// parallelogram's first point, the middle of the other kinds' rectangles.
CPoint ReferencePoint(const CDrawObj& o) {
  if (const auto* p = dynamic_cast<const CDrawPrimitiv*>(&o)) return p->GetBasePoint();
  if (const auto* p = dynamic_cast<const CDrawPoly*>(&o)) return p->GetBasePoint();
  if (const auto* p = dynamic_cast<const CDrawRect*>(&o)) return p->GetBasePoint();
  if (const auto* p = dynamic_cast<const CDrawParallelogram*>(&o)) return p->GetBasePoint();
  // The rectangle is in hundredths and the result in whole units: edges 38000 and 63000 give 505.
  return {int((o.m_rcPos.left + o.m_rcPos.right) * 0.5 / 100), int((o.m_rcPos.top + o.m_rcPos.bottom) * 0.5 / 100)};
}

}  // namespace

// Changes the scale in the direction of m_nZoomDir, where 1 multiplies and any other value
// divides, then scrolls as m_nPosCenter asks. The caller sets the direction first and passes a
// factor above zero.
void CTrosk::Zoom(double factor) {
  CTroskDoc* doc = GetDocument();
  const int sw = RavletScreenWidth(), sh = std::max(1, GetSystemMetrics(SM_CYFULLSCREEN));
  const CPoint s = GetDeviceScrollPosition();
  // Until the first screen drawing has stored the visible size, the screen's size stands in for
  // it.
  const int visW = m_refClient.left >= 0 ? m_refClient.Width() : sw;
  const int visH = m_refClient.left >= 0 ? m_refClient.Height() : sh;
  const double G = Gloval;
  // The middle of the visible part and the point under the mouse are turned into scheme units with
  // the old Gloval and the old height, before SetScrollArea replaces that height. Units keep their
  // meaning across the change of scale; pixels do not.
  const double cX = (s.x + visW * 0.5) / G, cY = ((m_nScrollCy - s.y) - visH * 0.5) / G;
  const double mX = (m_lastMouse.x + s.x) / G, mY = (m_nScrollCy - m_lastMouse.y - s.y) / G;
  double scale = m_nZoomDir == 1 ? doc->m_dScale * factor : doc->m_dScale / factor;
  // A step past a bound ends on the bound: 9.5 times 1.21 gives 10.
  doc->m_dScale = std::clamp(scale, kMinScale, kMaxScale);
  SetScrollArea(false);
  const double G2 = doc->ChartCoef * doc->m_dScale;
  Gloval = G2;
  m_dScale = doc->m_dScale;
  double x = s.x, y = s.y;
  // The height of the new area, read after SetScrollArea, because the new y positions are measured
  // from it.
  const double H = m_nScrollCy;
  switch (m_nPosCenter) {
    // The middle of the whole scroll area, whatever was visible before.
    case 0:
      x = (m_nScrollCx - sw) * 0.5;
      y = (m_nScrollCy - sh) * 0.5;
      break;
    case 2:
      // Centred on the one selected object's reference point; otherwise as 1.
      if (m_selection.size() == 1) {
        const CPoint ref = ReferencePoint(*m_selection.front());
        x = G2 * ref.x - visW * 0.5;
        y = H - G2 * ref.y - visH * 0.5;
        break;
      }
      [[fallthrough]];
    case 1:
      // The old middle becomes the middle again. With a scroll of 1000, 800 pixels visible and
      // Gloval 0.5 the middle is unit 2800; at 0.6 the new scroll is 1680 - 400 = 1280.
      x = G2 * cX - visW * 0.5;
      y = H - G2 * cY - visH * 0.5;
      break;
    case 3:
      // Subtracting the mouse position instead of half the window keeps the same scheme point
      // under the pointer.
      x = G2 * mX - m_lastMouse.x;
      y = (H - G2 * mY) - m_lastMouse.y;
      break;
    // Other values keep the old scroll offset in pixels.
    default:
      break;
  }
  if (x < 0) x = 0;
  if (y < 0) y = m_nScrollCy;
  ScrollToPosition(CPoint(int(x), int(y)));
  Invalidate();
  // Ends the zoom state, so the next left press goes to the current tool again.
  m_nZoomDir = 0;
}

// Opens the box for the factor without waiting for an answer. The view owns the dialog object, and
// a box still open is closed first, so there is one at most.
void CTrosk::ShowZoomBox() {
  CloseZoomBox();
  m_pZoomBox = new CZoomFactorDlg;
  // The text and the direction are set before Create, so that they are there when the window is
  // initialised.
  m_pZoomBox->m_strText.Format("%4.2f", KoefPlMI);
  m_pZoomBox->m_bIncrease = m_nZoomDir == 1 ? 1 : 0;
  if (!m_pZoomBox->Create()) {
    // A box that could not be created is dropped at once, and the null pointer lets
    // TakeZoomBoxFactor keep the current factor.
    delete m_pZoomBox;
    m_pZoomBox = nullptr;
    return;
  }
  m_pZoomBox->ShowWindow(SW_SHOW);
  // Creating and showing the box may take the keyboard from the view, so the focus is brought
  // back.
  SetFocus();
}

void CTrosk::TakeZoomBoxFactor() {
  if (!m_pZoomBox) return;
  // The stored text serves when the box's window is already gone; a live window is asked for what
  // its field holds now.
  CString text = m_pZoomBox->m_strText;
  if (::IsWindow(m_pZoomBox->GetSafeHwnd())) m_pZoomBox->GetDlgItemText(IDC_ZOOM_FACTOR, text);
  // A factor that is no number, or zero, keeps the one before (the box has said so).
  const double f = std::atof(text.GetString());
  if (f > 0) KoefPlMI = f;
  CloseZoomBox();
}

void CTrosk::CloseZoomBox() {
  if (!m_pZoomBox) return;
  // The window is destroyed before its object is deleted, and clearing the pointer makes a
  // repeated call do nothing.
  if (::IsWindow(m_pZoomBox->GetSafeHwnd())) m_pZoomBox->DestroyWindow();
  delete m_pZoomBox;
  m_pZoomBox = nullptr;
}

void CTrosk::OnZoomIn() {
  // In mode 3 the direction stays set after the return, and that is what sends the next left press
  // to the zooming end of OnLButtonDown. In the other modes Zoom runs at once and clears it.
  m_nZoomDir = 1;
  if (PrKoefPlMI) ShowZoomBox();
  if (m_nPosCenter == 3) return;  // the click zooms
  TakeZoomBoxFactor();
  Zoom(KoefPlMI);
}

void CTrosk::OnZoomOut() {
  // Direction 2 divides by the same factor: 1.25 takes scale 1.0 to 0.8.
  m_nZoomDir = 2;
  if (PrKoefPlMI) ShowZoomBox();
  if (m_nPosCenter == 3) return;
  TakeZoomBoxFactor();
  Zoom(KoefPlMI);
}

void CTrosk::OnUpdateZoomIn(CCmdUI* cmd) {
  // Greyed at the bound itself, where clamping would leave a further step without effect.
  cmd->Enable(GetDocument() && GetDocument()->m_dScale < kMaxScale);
}

void CTrosk::OnUpdateZoomOut(CCmdUI* cmd) {
  cmd->Enable(GetDocument() && GetDocument()->m_dScale > kMinScale);
}

void CTrosk::OnGrid() {
  m_bGrid = !m_bGrid;
  // No erasing is needed, because OnDraw fills the clip area with paper before it draws.
  Invalidate(FALSE);
}

void CTrosk::OnUpdateGrid(CCmdUI* cmd) {
  cmd->SetCheck(m_bGrid ? 1 : 0);
}

BOOL CTrosk::OnMouseWheel(UINT, short delta, CPoint) {
  CTroskDoc* doc = GetDocument();
  if (!doc) return FALSE;
  // Only the sign of delta counts, so a message is one step however far the wheel turned. The
  // direction it sets is cleared by Zoom, which also ends a click zoom that was waiting.
  if (delta >= 0) {
    if (doc->m_dScale > kMaxScale) return FALSE;
    m_nZoomDir = 1;
  } else {
    if (doc->m_dScale < kMinScale) return FALSE;
    m_nZoomDir = 2;
  }
  Zoom(m_dZoomStep);
  return FALSE;
}

// Without add the new object replaces the selection, and a null object then just empties it. An
// object is listed once at most, so a drag does not move it twice or record it twice. The list
// holds pointers to objects of the document and does not own them.
void CTrosk::Select(CDrawObj* obj, bool add) {
  if (!add) m_selection.clear();
  if (obj && !IsSelected(obj)) m_selection.push_back(obj);
}

void CTrosk::Deselect(CDrawObj* obj) {
  m_selection.erase(std::remove(m_selection.begin(), m_selection.end(), obj), m_selection.end());
}

void CTrosk::SelectWithinRect(CRect client, bool add) {
  client.NormalizeRect();
  // Client y grows downwards and world y upwards, so after the conversion the rectangle's top
  // value is larger than its bottom value.
  const CRect world(ClientToWorld(client.TopLeft()), ClientToWorld(client.BottomRight()));
  if (!add) m_selection.clear();
  if (CTroskDoc* doc = GetDocument())
    for (CDrawObj* o : doc->m_objects)
      if (o->Intersects(world)) Select(o, true);
}

namespace {

// The rubber band's focus rectangle, drawn or erased (it is drawn by inverting).
void FocusRect(CWnd* view, CPoint a, CPoint b) {
  CClientDC dc(view);
  CRect r(a, b);
  // A drag may go up or to the left, and DrawFocusRect needs the corners in order.
  r.NormalizeRect();
  dc.DrawFocusRect(&r);
}

}  // namespace

void CTrosk::SetStatusText(const CString& text, int pane) {
  auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
  // With another kind of main window, no status bar yet or a pane number past the last, the text
  // is dropped quietly.
  if (!frame || !::IsWindow(frame->m_wndStatusBar.GetSafeHwnd()) || pane >= frame->m_wndStatusBar.GetCount()) return;
  frame->m_wndStatusBar.SetPaneText(pane, text);
  // Painted at once, since paint messages wait behind other input and the coordinates would lag
  // during a quick mouse movement.
  frame->m_wndStatusBar.UpdateWindow();
}

CString CTrosk::CoordinatesText(CPoint client) const {
  const CPoint scroll = GetScrollPosition();
  const double g = Gloval != 0 ? Gloval : 1.0;
  CString text;
  // Shown in tens of scheme units, with y counted from the bottom of the scroll area. Client x 300
  // with scroll 700 at Gloval 0.5 is unit 2000 and reads 200.00.
  text.Format(" ( %8.2f , %8.2f )", (client.x + scroll.x) / g * 0.1, (m_nScrollCy - client.y - scroll.y) / g * 0.1);
  return text;
}

void CTrosk::OnCoordinates() {
  m_bShowCoordinates = !m_bShowCoordinates;
  // OnMouseMove stops writing the pane from now on, so the last position has to be blanked here.
  if (!m_bShowCoordinates) SetStatusText("", 1);
}

void CTrosk::OnUpdateCoordinates(CCmdUI* cmd) {
  cmd->SetCheck(m_bShowCoordinates ? 1 : 0);
}

// The first state that applies wins: placing something, an armed zoom, a drag in progress, then a
// handle under the pointer. It is called on each mouse move and also after a mode ends, when no
// move may follow.
void CTrosk::ShowToolCursor(CPoint point) {
  CTroskDoc* doc = GetDocument();
  RavletCursorKind kind = RavletCursorKind::Arrow;
  if (m_bPastePending || (m_nZoomDir == 0 && (s_nToolKind != 0 || (doc && doc->m_nPlaceMode != 0)))) {
    kind = RavletCursorKind::Cross;
  } else if (m_nZoomDir != 0) {
    kind = RavletCursorKind::Zoom;
  } else if (m_bDragging) {
    // A handle dragged keeps its cursor (the stretch frame's too); moves and rubber bands the arrow.
    if (m_nDragMode == 3 && !m_selection.empty()) {
      ::SetCursor(m_selection.front()->GetHandleCursor(m_nDragHandle));
      return;
    }
  } else if (m_selection.size() == 1) {
    // The same test as the press makes in OnLButtonDown, so the cursor announces the resize that a
    // press would start. Zero means that no handle was hit.
    if (const int n = m_selection.front()->HitTestHandle(point, this)) {
      ::SetCursor(m_selection.front()->GetHandleCursor(n));
      return;
    }
  }
  ::SetCursor(RavletCursor(kind));
}

void CTrosk::OnMouseMove(UINT flags, CPoint point) {
  // Zoom needs this position to keep the point under the pointer in place, and OnCancelEdit to
  // choose the cursor.
  m_lastMouse = point;
  if (m_bShowCoordinates) SetStatusText(CoordinatesText(point), 1);
  ShowStructPrompt();
  ShowToolCursor(point);
  // A pending paste takes the move for its ghost, and neither the tool nor a drag sees it.
  if (m_bPastePending) {
    DrawGhost(point);
    return;
  }
  ToolMouseMove(flags, point);
  if (!m_bDragging) return;
  if (m_nDragMode == 1) {
    // The first call erases the band at its old corner and the second draws it at the new one.
    // Nothing is invalidated here, because a repaint in between would break this pairing.
    FocusRect(this, m_ptDown, m_ptLast);
    FocusRect(this, m_ptDown, point);
    m_ptLast = point;
    return;
  }
  const CPoint at = ClientToWorld(point);
  CTroskDoc* doc = GetDocument();
  if (m_nDragMode == 2) {
    // The step since the last move, not since the press, so m_dragLast must advance with each
    // applied step. At Gloval 0.5 one pixel is 200 hundredths.
    const CPoint d(at.x - m_dragLast.x, at.y - m_dragLast.y);
    // Without a step the document is not marked as changed.
    if (d.x == 0 && d.y == 0) return;
    // A background picture stays where it is while the rest of the selection moves.
    for (CDrawObj* o : m_selection)
      if (o->GetKind() != 36) o->MoveBy(d);
  } else if (m_nDragMode == 3 && m_nDragHandle != 0) {
    // A dragged handle lands on whole scheme units.
    const CPoint scheme = ClientToScheme(point);
    for (CDrawObj* o : m_selection) {
      auto* pipe = dynamic_cast<CDrawPoly*>(o);
      // A pipe of the structure keeps its ends on its nodes; an inner vertex moved takes the
      // equipment standing on the pipe to the middle of its longest segment.
      if (pipe && pipe->IsFixedEnd(m_nDragHandle)) continue;
      o->MoveHandleTo(m_nDragHandle, CPoint(scheme.x * 100, scheme.y * 100));
      if (pipe && pipe->m_bStruct) {
        // The pipe's name label keeps its place beside the equipment.
        const CPoint moved = doc->CentreEquipmentOn(pipe, pipe->m_strName);
        if (moved.x != 0 || moved.y != 0)
          if (CDrawText* label = doc->FindNameLabel(pipe->m_strName, 0)) label->MoveBy(moved);
      }
    }
  }
  m_dragLast = at;
  m_ptLast = point;
  doc->SetModifiedFlag();
  Invalidate(FALSE);
}

void CTrosk::OnLButtonUp(UINT flags, CPoint point) {
  // A release that ends no drag removes the stretch frame; a drag of one of its handles leaves it
  // in place.
  if (m_bStretchFrame && !m_bDragging) RemoveStretchFrame();
  if (ToolLButtonUp(flags, point)) return;
  if (!m_bDragging) return;
  ReleaseCapture();
  m_bDragging = false;
  if (m_nDragMode == 1) {
    // Erased at the corner where it was last drawn, which may differ from the point of release; at
    // any other corner a trace would stay.
    FocusRect(this, m_ptDown, m_ptLast);
    // Adding is right in both cases, because a press without Shift has already emptied the
    // selection.
    SelectWithinRect(CRect(m_ptDown, point), true);
  } else if (m_nDragMode == 2) {
    // A click, or a drag that came back to where it began, leaves no undo record behind.
    GetDocument()->PruneUnchanged(m_selection);
  } else if (m_nDragMode == 3) {
    // For the stretch frame the recorded objects are the figures it stretches, not the selected
    // frame, so they come from m_stretched.
    GetDocument()->PruneUnchanged(m_stretched);
    m_stretched.clear();
  }
  m_nDragMode = 0;
  Invalidate(FALSE);
}

// The groups are tried in order and the first match ends the search: Escape, plain arrows, plain
// Enter, the arrange keys, then the editing keys.
void CTrosk::OnKeyDown(UINT key, UINT, UINT) {
  const bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
  const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
  if (key == VK_ESCAPE) {
    OnCancelEdit();
    return;
  }
  if (!ctrl && !shift && (key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN)) {
    MovePointerByStep(key);
    return;
  }
  if (!ctrl && !shift && key == VK_RETURN) {
    ClickAtPointer();
    return;
  }
  // Zero means that the key is no arrange command. A combination claimed here does not reach the
  // editing keys below.
  if (const UINT command = ArrangeKeyCommand(key, ctrl, shift)) {
    SendMessage(WM_COMMAND, command, 0);
    return;
  }
  // In this chain Shift with Delete has to be tested before Delete alone, or cutting would turn
  // into plain removal.
  if ((ctrl && key == 'C') || (ctrl && key == VK_INSERT))
    OnEditCopy();
  else if ((ctrl && key == 'X') || (shift && key == VK_DELETE))
    OnEditCut();
  else if ((ctrl && key == 'V') || (shift && key == VK_INSERT))
    OnEditPaste();
  else if (key == VK_DELETE)
    OnEditClear();
  else if (ctrl && key == 'Z')
    OnEditUndo();
  else if (ctrl && key == 'Y')
    OnEditRedo();
  else if (ctrl && key == 'A')
    OnSelectAll();
}

void CTrosk::EndTextAndPlacementModes() {
  CTroskDoc* doc = GetDocument();
  if (!doc) return;
  // The neighbours' names and the diameters placed one after the other end with the tool.
  doc->m_bAdjacentMode = FALSE;
  doc->m_bDiameterMode = FALSE;
  // At zero a press of the symbol tool no longer takes the branch in OnLButtonDown that places
  // structural symbols.
  doc->m_nPlaceMode = 0;
}

void CTrosk::CloseUndoList() {
  CTroskDoc* doc = GetDocument();
  // Only the window is destroyed; the dialog object and the document's pointer to it stay. A
  // missing handle means that the window is already closed.
  if (doc && doc->m_pUndoListDlg && doc->m_pUndoListDlg->GetSafeHwnd()) doc->m_pUndoListDlg->DestroyWindow();
}

void CTrosk::OnCancelEdit() {
  // A pending paste ends by itself: nothing else is cancelled with it.
  if (m_bPastePending) {
    CancelPaste();
    return;
  }
  // Releases a capture taken by a tool. During a selection drag it is kept, since OnLButtonUp
  // still has to finish that drag.
  if (!m_bDragging && GetCapture() == this) ReleaseCapture();
  // Read before the modes end and compared afterwards, so that the pane is blanked only if a
  // prompt was there and has gone.
  const bool prompted = !StructPrompt().IsEmpty();
  CancelTool();
  EndTextAndPlacementModes();
  if (CTroskDoc* doc = GetDocument()) {
    // The choice of an adjacent structural node and of an edge's two nodes end too.
    doc->m_nAdjacentMode = 0;
    doc->m_nTwoNodeMode = 0;
    doc->m_bFirstNode = 0;
  }
  CloseUndoList();
  // The prompt of an ended mode does not stay behind in the status bar.
  if (prompted && StructPrompt().IsEmpty()) SetStatusText("", 0);
  if (m_bStretchFrame) RemoveStretchFrame();
  // No mouse movement follows the key, so the cursor is renewed for the last known position.
  ShowToolCursor(m_lastMouse);
}

void CTrosk::MovePointerByStep(UINT key) {
  CRavletApp* app = GetRavletApp();
  const int step = app ? app->m_nStepCursor : 3;
  CPoint p;
  if (!::GetCursorPos(&p)) return;
  // Screen pixels with y growing downwards, so Up subtracts. Moving the pointer makes Windows send
  // a mouse move, and the tools follow it as they follow the mouse.
  if (key == VK_LEFT) p.x -= step;
  if (key == VK_RIGHT) p.x += step;
  if (key == VK_UP) p.y -= step;
  if (key == VK_DOWN) p.y += step;
  ::SetCursorPos(p.x, p.y);
}

void CTrosk::ClickAtPointer() {
  CPoint p;
  if (!::GetCursorPos(&p)) return;
  // The pointer in the view's client coordinates, as a mouse click there gives them.
  ScreenToClient(&p);
  // Press and release at the same point run the same path as a real click, including the removal
  // of unchanged undo records.
  OnLButtonDown(MK_LBUTTON, p);
  OnLButtonUp(MK_LBUTTON, p);
}

void CTrosk::OnSelectAll() {
  CTroskDoc* doc = GetDocument();
  if (!doc) return;
  // Select skips objects already chosen, so those selected before do not appear twice.
  for (CDrawObj* o : doc->m_objects) Select(o, true);
  Invalidate(FALSE);
}


void CTrosk::OnSelectPart() {
  CTroskDoc* doc = GetDocument();
  if (!doc) return;
  if (m_selection.size() != 1) {
    AfxMessageBox(RavletText(IDS_NO_MARKED_OBJECT, "Нет отмеченного объекта."), MB_OK);
    return;
  }
  CDrawObj* border = m_selection.front();
  const int kind = border->GetKind();
  // The four kinds accepted as a boundary. Kind 21 is cast to CDrawPoly below without a check, so
  // that number must stay reserved for that class.
  if (kind != 21 && kind != 32 && kind != 33 && kind != 34) {
    AfxMessageBox(RavletText(IDS_NOT_A_BOUNDARY, "Данный объект не ограничивает область."), MB_OK);
    return;
  }
  for (CDrawObj* o : doc->m_objects) {
    // The reference point alone decides: a figure reaching over the border is taken if this point
    // is inside. For a point 505, 200 the rectangle test gets a square of one hundredth at 50500,
    // 20000.
    const CPoint ref = ReferencePoint(*o);
    // The point in the units each kind's test takes: whole units for a polyline's ring, hundredths
    // for a figure's rectangle.
    const bool inside = kind == 21 ? static_cast<CDrawPoly*>(border)->ContainsPoint(ref)
                                   : border->Intersects(CRect(ref.x * 100, ref.y * 100, ref.x * 100 + 1, ref.y * 100 + 1));
    if (inside) Select(o, true);
  }
  Invalidate(FALSE);
}

void CTrosk::OnUpdateSelectAll(CCmdUI* cmd) {
  CTroskDoc* doc = GetDocument();
  cmd->Enable(doc && !doc->m_objects.empty());
}

void CTrosk::OnEditClear() {
  RemoveSelection(true);
}

// The selection is first gathered into a list without repeats and then removed. With
// withDependents unset, just the selected objects go.
void CTrosk::RemoveSelection(bool withDependents) {
  CTroskDoc* doc = GetDocument();
  if (!doc || m_selection.empty()) return;
  // Removal changes only the document: the stored rows go with the save. A print frame's outer and
  // inner rectangles (roles 25 and 26) stay: the frame is written from them.
  // An equipment symbol takes its name label along, a node of the structure its pipes with the
  // equipment on them; each is an undo step of its own. The pipes' bindings stay in the document:
  // an undone removal finds them again, and the save writes only those whose pipe is drawn.
  std::vector<CDrawObj*> removed;
  for (CDrawObj* o : m_selection) {
    if (auto* r = dynamic_cast<CDrawRect*>(o); r && (r->m_nRole == 25 || r->m_nRole == 26)) continue;
    // An object can be reached twice, being both selected and dependent on another, and it must be
    // recorded and deleted once.
    if (std::find(removed.begin(), removed.end(), o) == removed.end()) removed.push_back(o);
    if (!withDependents) continue;
    for (CDrawObj* d : doc->RemovedWith(o))
      if (std::find(removed.begin(), removed.end(), d) == removed.end()) removed.push_back(d);
  }
  // Dependents first, so that one undo brings back the object the user removed.
  for (auto it = removed.rbegin(); it != removed.rend(); ++it) {
    CDrawObj* o = *it;
    // The operation code is set before PushUndo gets the object, and the record is made before
    // DeleteObject takes the object out of the document.
    o->m_nUndoOp = 2;
    doc->PushUndo(o);
    doc->DeleteObject(o);
  }
  // The list must not keep pointers to objects that have left the document.
  m_selection.clear();
  doc->SetModifiedFlag();
  Invalidate(FALSE);
}

void CTrosk::OnEditUndo() {
  // Undoing may take selected objects out of the document, so the selection is emptied before it
  // and not after.
  m_selection.clear();
  if (GetDocument()) GetDocument()->Undo();
  Invalidate(FALSE);
}

void CTrosk::OnEditRedo() {
  m_selection.clear();
  if (GetDocument()) GetDocument()->Redo();
  Invalidate(FALSE);
}

void CTrosk::OnToolText() {
  s_nToolKind = 9;
  // The placeholder tells PlaceText to ask for the text in the properties dialog.
  if (CTroskDoc* doc = GetDocument()) doc->m_strCurText = "???";
}

void CTrosk::OnUpdateToolText(CCmdUI* cmd) {
  cmd->SetCheck(s_nToolKind == 9);
}

// Places the document's current text at the click, records it for undo and makes it the only
// selection. The result is null without a document or when the properties dialog reports no
// success, and the caller then does not go on to a next text.
CDrawText* CTrosk::PlaceText(CPoint client) {
  CTroskDoc* doc = GetDocument();
  if (!doc) return nullptr;
  const CPoint scheme = ClientToScheme(client);
  const CPoint p(scheme.x * 100, scheme.y * 100);
  const CString t = doc->m_strCurText;
  // In hundredths: up to three characters take 1000, longer texts 333 each, so six characters take
  // 1998. This is a first frame, which the sizes set later may change.
  const int width = t.GetLength() <= 3 ? 1000 : 333 * t.GetLength();
  const CRect r(p.x, p.y, p.x + width, p.y + 1000);
  auto* text = new CDrawText(r);
  text->m_bStored = 0;
  text->m_nIdObj = doc->m_nLastIdObj + 1;
  text->m_nSxem = doc->m_nSxem;
  text->m_nUndoOp = 1;
  doc->Add(text);
  text->m_strName = t;
  text->m_nNumFig = doc->m_nNameMark;
  text->m_nAngle = 0;
  text->m_nDirection = 0;
  // Pushed once the text and its mark are filled in, but before the properties dialog can change
  // them.
  doc->PushUndo(text);
  Select(text, false);
  text->m_bNew = TRUE;
  const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  // The centre comes first, then the corners and the middles of the sides in one turn around the
  // rectangle, starting at left and top.
  text->m_points = {CPoint(cx, cy),         CPoint(r.left, r.top),    CPoint(cx, r.top),
                    CPoint(r.right, r.top), CPoint(r.right, cy),      CPoint(r.right, r.bottom),
                    CPoint(cx, r.bottom),   CPoint(r.left, r.bottom), CPoint(r.left, cy)};
  text->RecalcFrame();
  CRavletApp* app = GetRavletApp();
  // Kind 24 has a default type of its own; without an application object the type is 0.
  const BYTE defaultType = app ? (text->GetKind() == 24 ? app->m_nTypText : app->m_nTypText1) : 0;
  text->m_nCodObj = defaultType;
  text->ApplyNameType();
  Invalidate(FALSE);
  bool placed = true;
  if (t == "???") {
    placed = text->OnEditProperties(this);
  } else {
    int height = 10, charWidth = 10;
    // Ready text gets its height and character width here, the total width being that of one
    // character times the length. The dialog is skipped only if the type is not 0 and is still the
    // default after ApplyNameType; otherwise the user is asked.
    text->FixedSizes(height, charWidth);
    text->ApplySizes(height, charWidth * t.GetLength());
    if (text->m_nCodObj != 0 && text->m_nCodObj == defaultType)
      text->m_bNew = FALSE;
    else
      placed = text->OnEditProperties(this);
  }
  // Both settings serve one placement, so the next press asks for a text again unless someone sets
  // them in between.
  doc->m_strCurText = "???";
  doc->m_nNameMark = 0;
  doc->SetModifiedFlag();
  Invalidate(FALSE);
  return placed ? text : nullptr;
}

// Routes a press by state. While m_nZoomDir is 0 it goes to structural placement, the current tool
// or the selection tool, and each of these returns; the code after them runs only for an armed
// zoom.
void CTrosk::OnLButtonDown(UINT flags, CPoint point) {
  m_lastMouse = point;
  if (m_bPastePending) {
    PlacePaste(flags, point);
    return;
  }
  // A press of a tool closes the undo history list: what it lists is about to change.
  if (m_nZoomDir == 0) CloseUndoList();
  if (m_nZoomDir == 0 && s_nToolKind == 11 && GetDocument() && GetDocument()->m_nPlaceMode != 0) {
    // Structural symbols one after the other: each placed leads to the next.
    CTroskDoc* doc = GetDocument();
    const CPoint scheme = ClientToScheme(point);
    const int mode = doc->m_nPlaceMode;
    // The inner symbol to be placed takes the prepared number, so this has to precede
    // PlaceStructNode.
    if (mode == 2) doc->m_nCurInner = doc->m_nNextPoint;
    doc->PlaceStructNode(scheme.x * 100, scheme.y * 100);
    Invalidate(FALSE);
    // Mode 1 goes on with outer nodes. Otherwise, with step numbering, an odd current number leads
    // to the next supply node and an even one to the next return node.
    if (mode == 1)
      OnPlaceExternalNodes();
    else if (doc->m_bStepNumbering)
      doc->m_nCurInner % 2 == 1 ? OnNextSupplyNode() : OnNextReturnNode();
    else
      OnPlaceInternalNodes();
    return;
  }
  // The tool sees the press before the text, symbol and selection branches, and they are skipped
  // if it reports the press as handled.
  if (m_nZoomDir == 0 && ToolLButtonDown(flags, point)) return;
  if (m_nZoomDir == 0 && s_nToolKind == 10) {
    PlaceAsuWindow(point);
    return;
  }
  if (m_nZoomDir == 0 && s_nToolKind == 9) {
    // Read before PlaceText, which resets the mark to 0.
    const bool symbolsName = GetDocument() && GetDocument()->m_nNameMark != 0;
    CDrawText* placed = PlaceText(point);
    // With AllNew the tool stays for the next label (the symbol tool comes back after a symbol's
    // name); else the selection tool comes back.
    CRavletApp* app = GetRavletApp();
    if (!app || app->m_bAllNew == 0)
      s_nToolKind = 0;
    else if (symbolsName)
      s_nToolKind = 11;
    // Placing the neighbours' names or the diameters arms the tool with the next text.
    if (placed && GetDocument()) GetDocument()->AfterTextPlaced();
    return;
  }
  if (m_nZoomDir == 0 && s_nToolKind == 11) {
    PlacePrimitiv(point);
    // The dialog may have asked for the symbol's name to be placed next (the text tool).
    CRavletApp* app = GetRavletApp();
    if (s_nToolKind != 9 && (!app || app->m_bAllNew == 0)) s_nToolKind = 0;
    return;
  }
  if (m_nZoomDir == 0) {
    // The selection tool: a handle of the one selected object resizes it, an object is selected
    // and moved (with Shift added to or taken from the selection; Ctrl copies nothing), an empty
    // place starts a rubber band. Each object about to change is recorded for undo.
    CTroskDoc* doc = GetDocument();
    if (!doc) return;
    const CPoint at = ClientToWorld(point);
    const bool shift = (flags & MK_SHIFT) != 0;
    m_nDragMode = 0;
    // Binding a line or drawing a pipe from a symbol: the press picks a structural symbol (before
    // any handle: the line's ends lie on the symbols' centres).
    if (StructModePress(at)) return;
    if (m_selection.size() == 1)
      if (int n = m_selection[0]->HitTestHandle(point, this)) {
        m_nDragMode = 3;
        m_nDragHandle = n;
        m_stretched.clear();
        auto* frame = dynamic_cast<CDrawRect*>(m_selection[0]);
        if (frame && frame->m_bScaleFrame) {
          // The scaling frame is never saved: the figures it stretches are recorded instead.
          for (CDrawObj* o : doc->m_objects)
            if (CDrawRect::IsStretchedByFrame(o)) m_stretched.push_back(o);
        } else {
          m_stretched.push_back(m_selection[0]);
        }
        // Recorded at the press, before the first movement, so that an undo returns to the shape
        // before the drag.
        for (CDrawObj* o : m_stretched) {
          o->m_nUndoOp = 8;
          doc->PushUndo(o);
        }
      }
    if (m_nDragMode == 0) {
      if (CDrawObj* hit = doc->ObjectAt(at, PickSlack())) {
        m_nDragMode = 2;
        if (!IsSelected(hit))
          Select(hit, shift);
        else if (shift)
          Deselect(hit);
        // Whatever is still selected after the Shift rules will move, so all of it is recorded,
        // not just the object that was hit.
        for (CDrawObj* o : m_selection) {
          o->m_nUndoOp = 9;
          doc->PushUndo(o);
        }
      } else {
        if (!shift) m_selection.clear();
        m_nDragMode = 1;
        // The repaint is forced before the first band is drawn. A later one would paint over it,
        // and the inverting call meant to erase it would leave a mark.
        Invalidate(FALSE);
        UpdateWindow();
        FocusRect(this, point, point);
      }
    }
    m_ptDown = m_ptLast = point;
    m_dragLast = at;
    m_bDragging = true;
    // With the mouse captured, moves and the release arrive even outside the window, so a drag
    // does not stay open.
    SetCapture();
    if (m_nDragMode != 1) Invalidate(FALSE);
    return;
  }
  // The factor typed in the box is taken at the moment of the click, and the box closes.
  TakeZoomBoxFactor();
  CTroskDoc* doc = GetDocument();
  const CPoint s = GetDeviceScrollPosition();
  // The clicked point in scheme units, computed with the old scale and height, which both change
  // below.
  const double wX = (point.x + s.x) / Gloval, wY = (m_nScrollCy - point.y - s.y) / Gloval;
  // With a factor of 1.5 a scale of 8 would become 12, above the bound, so it stays 8; the zoom
  // still ends.
  const double scale = m_nZoomDir == 1 ? doc->m_dScale * KoefPlMI : doc->m_dScale / KoefPlMI;
  // A click zoom beyond the limits is refused, not limited.
  if (scale <= kMaxScale && scale >= kMinScale) doc->m_dScale = scale;
  SetScrollArea(true);
  Gloval = doc->ChartCoef * doc->m_dScale;
  m_dScale = doc->m_dScale;
  if (m_nPosCenter == 3) {
    const int visW = m_refClient.left >= 0 ? m_refClient.Width() : RavletScreenWidth();
    const int visH = m_refClient.left >= 0 ? m_refClient.Height() : GetSystemMetrics(SM_CYFULLSCREEN);
    // The clicked point goes to the middle of the visible part, whereas Zoom in the same mode
    // keeps it under the pointer.
    double x = Gloval * wX - visW * 0.5, y = m_nScrollCy - Gloval * wY - visH * 0.5;
    if (x < 0) x = 0;
    if (y < 0) y = m_nScrollCy;
    ScrollToPosition(CPoint(int(x), int(y)));
  }
  Invalidate();
  m_nZoomDir = 0;
  ShowToolCursor(point);
}

void CTrosk::OnRButtonDown(UINT flags, CPoint point) {
  // A right click that ends a pending paste does nothing else: the tool, the modes and the
  // stretch frame stay.
  if (m_bPastePending) {
    CancelPaste();
    ShowToolCursor(point);
    return;
  }
  m_nZoomDir = 0;
  // The box closes without its text being read, so the factor stays as it was.
  CloseZoomBox();
  // Taken before the modes end, as in OnCancelEdit, to tell whether a prompt has to be blanked.
  const bool prompted = !StructPrompt().IsEmpty();
  // The placement of structural symbols and of the neighbours' names or diameters ends.
  EndTextAndPlacementModes();
  if (m_bStretchFrame) RemoveStretchFrame();
  // The tool's right button; the selection tool comes back after it, whichever tool it was.
  ToolRButtonDown(flags, point);
  s_nToolKind = 0;
  if (prompted && StructPrompt().IsEmpty()) SetStatusText("", 0);
  Invalidate();
  ShowToolCursor(point);
}
