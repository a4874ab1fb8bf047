// The sheet-index window: its document (the covering rectangle of the town cut into sheets), its
// frame and its view (the grid of named cells, the open map windows, the search rectangle that the
// mouse moves and resizes, and the pick of the map window under a point).
#include "krenolt/SheetIndex.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <filesystem>

#include "core/MessageBox.h"
#include "krenolt/BufferList.h"
#include "krenolt/GbuFile.h"
#include "krenolt/ChildFrame.h"
#include "krenolt/GraphSpaceView.h"
#include "krenolt/IniFunc.h"
#include "krenolt/KrenoltApp.h"
#include "krenolt/MapAreas.h"
#include "krenolt/MapEnv.h"
#include "semvolt/CurBases.h"
#include "semvolt/GraphSpace.h"
#include "tolvar/MenuFunc.h"
#include "semvolt/NameSqPl.h"
#include "semvolt/Selection.h"
#include "tolvar/WndFunc.h"
#include "ui/CDC.h"
#include "ui/Gdi.h"
#include "ui/LogFont.h"
#include "ui/WinMessages.h"
#include "../res/doc.h"
#include "../res/shell.h"

namespace {
// Rounds to the nearest whole unit with halves away from zero, so 2.5 gives 3 and -2.5 gives -3.
int Nint(double v) { return int(std::lround(v)); }
// The count of squares along a sheet's side. It is held at 1 or more because OnNewDocument divides
// by it and takes remainders with it.
int SheetSide() { return std::max(1, MapEnv().coverSide); }
}  // namespace

// ---- document

IMPLEMENT_DYNCREATE(CRppDoc, CKrenoltDoc)

CRppDoc::CRppDoc() {
  m_bChanged = false;
  m_nBufNum = 1000;
  m_nOpenMode = 4;
}

// Ignores the title handed in and takes the caption from the resources, so SetDefaultTitle in
// OpenSheetIndex ends with the same text.
void CRppDoc::SetTitle(LPCTSTR) {
  CString t;
  t.LoadString(IDS_COVER_TITLE);
  CDocument::SetTitle(t);
}

// Runs when the cover opens and again from OnCoverSettings after a change. FALSE means the
// covering rectangle is empty; OpenSheetIndex then takes the frame down.
BOOL CRppDoc::OnNewDocument() {
  const MAPENV& e = MapEnv();
  LoadSave(true, e.fasqIni);
  int xmin = 0, xmax = 0, ymin = 0, ymax = 0;
  GetCoverRect(xmin, xmax, ymin, ymax);
  // The map's y grows upwards, so top holds the smallest y and bottom the largest. The conversions
  // in the view count from top as the lower edge.
  m_rcExtent = CRect(xmin, ymin, xmax, ymax);
  m_nExtentW = xmax - xmin;
  m_nExtentH = ymax - ymin;
  CalcIndexCellSize();
  const int sx = std::max(1, e.sizx), sy = std::max(1, e.sizy), n = SheetSide();
  // First counts squares, then turns them into sheets when the cover is cut by sheets. An extent
  // 3000 wide with squares of 250 gives 12; with 4 squares to a sheet side that becomes 3. The
  // result may be fractional.
  sheetsX = double(m_nExtentW) / sx;
  sheetsY = double(m_nExtentH) / sy;
  if (e.planshet) sheetsX /= n, sheetsY /= n;
  if (xmin >= xmax || ymin >= ymax) {
    AfxMessageBox(IDS_COVER_EMPTY);
    return FALSE;
  }
  // The step that the town's edges should fall on: a whole sheet or a single square. With squares
  // of 250 and 4 to a side the step is 1000, so an edge at 2500 leaves 500 and brings the message.
  // Opening goes on after it.
  const int ax = e.planshet ? n * sx : sx, ay = e.planshet ? n * sy : sy;
  if (xmin % ax || xmax % ax || ymin % ay || ymax % ay)
    AfxMessageBox(e.planshet ? IDS_COVER_NOT_ON_SHEETS : IDS_COVER_NOT_ON_SQUARES);
  // The range names its last square inclusively, hence the -1: edges 0 and 3000 with squares of
  // 250 give squares 0 to 11.
  SetSquareRange(xmin / sx, ymin / sy, xmax / sx - 1, ymax / sy - 1);
  SetMascPos(1.0, xmin, ymin);
  // OpenSheetIndex makes the frame before it calls this method, so a view can already be there to
  // take the scale from: client height over map height, divided by the screen factor.
  if (CKrenoltView* v = GetFirstView()) {
    CRect client;
    v->GetClientRect(&client);
    Masc = client.Height() / double(ymax - ymin) / e.screenFactor;
  }
  // The base class's loading is run when the town itself is to be drawn; otherwise the grid needs
  // no more than the values set above.
  if (DrawTown) return CKrenoltDoc::OnNewDocument();
  return TRUE;
}

// ---- frame

IMPLEMENT_DYNCREATE(CRppCh, CMDIChildWnd)

BEGIN_MESSAGE_MAP(CRppCh, CMDIChildWnd)
ON_WM_CREATE()
ON_COMMAND(ID_COVER_CLOSE, OnCloseCover)
END_MESSAGE_MAP()

int CRppCh::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CMDIChildWnd::OnCreate(lpCreateStruct) == -1) return -1;
  CKrenoltApp* app = GetKrenoltApp();
  // Without the application object the toolbar falls back to horizontal with small buttons.
  const bool horizontal = app ? app->HorzToolBar != 0 : true, large = app && app->LargToolBar;
  const DWORD style = WS_CHILD | WS_VISIBLE | CBRS_GRIPPER | (horizontal ? CBRS_ALIGN_TOP : CBRS_ALIGN_LEFT);
  if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT, style, CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR) ||
      !m_wndToolBar.LoadToolBar(large ? IDR_COVER_L : IDR_COVER))
    return -1;
  m_wndToolBar.SetBarStyle(m_wndToolBar.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC);
  m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
  // Docking has to be enabled on both the bar and the frame before DockControlBar can place the
  // bar.
  EnableDocking(CBRS_ALIGN_ANY);
  DockControlBar(&m_wndToolBar);
  return 0;
}

// The base call creates the window and so runs OnCreate. By the time AdaptMenu is reached the
// toolbar exists, and commands can be taken out of the menu and the toolbar together.
BOOL CRppCh::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
  if (!CMDIChildWnd::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext)) return FALSE;
  // An already loaded menu is used again; LoadMenu runs on the first call. m_hMenuShared is the
  // handle that MFC shows in the main window while this child is active.
  if (m_menu.GetSafeHmenu() || m_menu.LoadMenu(IDR_COVER)) m_hMenuShared = m_menu.GetSafeHmenu();
  AdaptMenu();
  return TRUE;
}

// Takes a command out of both the toolbar and the menu. The index is looked up again after each
// deletion because the buttons behind it move down; the loop ends when CommandToIndex gives -1.
void CRppCh::RemoveCommand(UINT command) {
  if (m_wndToolBar.GetSafeHwnd()) {
    int index;
    while ((index = m_wndToolBar.CommandToIndex(command)) >= 0) m_wndToolBar.GetToolBarCtrl().DeleteButton(index);
  }
  if (m_menu.GetSafeHmenu()) m_menu.DeleteMenu(command, MF_BYCOMMAND);
}

void CRppCh::AdaptMenu() {
  CKrenoltApp* app = GetKrenoltApp();
  // The application's values come first; the map settings stand in for them when there is no
  // application object.
  const bool gi = app ? app->m_bTavimor : MapEnv().graphicInput;
  const bool sheets = (app ? app->planshet : MapEnv().planshet) != 0;
  // Without the application object (a window of its own) the person's rights are not known: the
  // print commands stay.
  const bool mayPrint = app ? app->ISPRINT != 0 : true;
  // Naming needs graphic input and a cover cut by sheets at once, while finding a sheet needs just
  // the sheets.
  if (!(gi && sheets)) RemoveCommand(ID_COVER_NAMING);
  if (!sheets) RemoveCommand(ID_COVER_FIND_SHEET);
  if (gi || !mayPrint) {
    size_t n = 0;
    const UINT* group = PrintCommandGroup(n);
    for (size_t i = 0; i < n; ++i) RemoveCommand(group[i]);
  }
  RemoveCommand(33271);
  // Runs last, so that it works on the menu as the removals above have left it.
  if (m_menu.GetSafeHmenu()) CleanMenuSeparators(&m_menu);
}

void CRppCh::ActivateFrame(int nCmdShow) {
  // The frame's own adapted menu, not the document type's.
  if (m_menu.GetSafeHmenu()) m_hMenuShared = m_menu.GetSafeHmenu();
  // The cover fills the main window's client area.
  if (CMDIFrameWnd* main = GetMDIFrame())
    if (::IsWindow(main->m_hWndMDIClient)) {
      CRect r;
      ::GetClientRect(main->m_hWndMDIClient, &r);
      // The child is positioned in the coordinates of the MDI client window, so that window's
      // client rectangle can be used unchanged. Moving comes before the base call, which shows the
      // frame at its final size.
      MoveWindow(&r);
    }
  CMDIChildWnd::ActivateFrame(nCmdShow);
}

// Destroys the child window directly. This does not pass through the frame's OnClose, so MFC asks
// no question about saving.
void CRppCh::OnCloseCover() { MDIDestroy(); }

// Keeps to one cover per template: an existing document has its frame activated and its view
// returned. Otherwise the document, frame and view are built by hand in the order MFC uses. Null
// comes back when there is no template, when creation or OnNewDocument fails, or when no cover
// view is found.
CRppView* OpenSheetIndex(CDocTemplate* tmpl) {
  if (!tmpl) return nullptr;
  POSITION pos = tmpl->GetFirstDocPosition();
  if (CDocument* doc = pos ? tmpl->GetNextDoc(pos) : nullptr) {
    POSITION vp = doc->GetFirstViewPosition();
    CView* view = vp ? doc->GetNextView(vp) : nullptr;
    if (view)
      if (auto* frame = dynamic_cast<CMDIChildWnd*>(view->GetParentFrame())) frame->MDIActivate();
    return dynamic_cast<CRppView*>(view);
  }
  CDocument* doc = tmpl->CreateNewDocument();
  if (!doc) {
    AfxMessageBox(IDS_COVER_NOT_CREATED);
    return nullptr;
  }
  // If frame creation fails half way, the destroyed view would take an auto-deleting document with
  // it. With the flag off the pointer stays valid, and the delete below is the one that frees it.
  const BOOL autoDelete = doc->m_bAutoDelete;
  doc->m_bAutoDelete = FALSE;
  CFrameWnd* frame = tmpl->CreateNewFrame(doc, nullptr);
  doc->m_bAutoDelete = autoDelete;
  if (!frame) {
    AfxMessageBox(IDS_COVER_NOT_CREATED);
    delete doc;
    return nullptr;
  }
  tmpl->SetDefaultTitle(doc);
  if (!doc->OnNewDocument()) {
    // The document is not deleted here: destroying the frame destroys its view, and the document
    // goes with its last view now that m_bAutoDelete has its former value back.
    frame->DestroyWindow();
    return nullptr;
  }
  // Sends the views their OnInitialUpdate, where CalcSize reads the sheet counts, so it must
  // follow OnNewDocument. It also activates the frame.
  tmpl->InitialUpdateFrame(frame, doc, TRUE);
  POSITION vp = doc->GetFirstViewPosition();
  return vp ? dynamic_cast<CRppView*>(doc->GetNextView(vp)) : nullptr;
}

// ---- view

IMPLEMENT_DYNCREATE(CRppView, CKrenoltView)

BEGIN_MESSAGE_MAP(CRppView, CKrenoltView)
ON_WM_SIZE()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_RBUTTONDOWN()
ON_COMMAND(ID_COVER_ARM_PICK, OnArmPick)
ON_UPDATE_COMMAND_UI(ID_COVER_ARM_PICK, OnUpdateArmPick)
ON_UPDATE_COMMAND_UI(ID_COVER_ZOOM_TOWN, OnUpdateNeedsTown)
ON_UPDATE_COMMAND_UI(ID_LAYERS_LEVELS, OnUpdateNeedsTown)
ON_COMMAND(ID_COVER_NAMING, OnNamingMode)
ON_UPDATE_COMMAND_UI(ID_COVER_NAMING, OnUpdateNamingMode)
ON_COMMAND(ID_COVER_FIND_SHEET, OnFindSheet)
ON_COMMAND(ID_COVER_OPEN_BUFFER, OnOpenStoredBuffer)
ON_COMMAND(ID_COVER_SEARCH_AREA, OnSearchArea)
ON_COMMAND(ID_COVER_SEARCH_AREA_ASK, OnSearchAreaAsk)
ON_COMMAND(ID_COVER_OPEN_SEARCH, OnOpenSearch)
ON_COMMAND(ID_COVER_SEARCH_PLACE, OnSearchPlace)
ON_COMMAND(ID_COVER_DELETE_BUFFER, OnDeleteBuffer)
ON_COMMAND(ID_COVER_SETTINGS, OnCoverSettings)
ON_COMMAND(ID_COVER_SPACES, OnSpaces)
ON_UPDATE_COMMAND_UI(ID_COVER_SPACES, OnUpdateSpaces)
END_MESSAGE_MAP()

CRppView::CRppView() = default;
// Defined here, where GRAPHSPACE is a complete type, as the unique_ptr elements of m_spaces need
// for deletion.
CRppView::~CRppView() = default;

// Gives null when the view has no document or one of another class.
CRppDoc* CRppView::GetCoverDoc() const { return dynamic_cast<CRppDoc*>(m_pDocument); }

void CRppView::OnInitialUpdate() {
  CKrenoltView::OnInitialUpdate();
  // Placeholder sizes: CScrollView needs a mapping mode before its first painting. PrepareOutput
  // puts in the real sizes.
  SetScrollSizes(MM_TEXT, CSize(100, 100));
  CalcSize();
}

// Refreshes the cover's logical size and the client size from the sheet counts. Without a document
// or a window the former values stay. logW and logH are at least 1, since the conversions divide
// by them.
void CRppView::CalcSize() {
  CRppDoc* doc = GetCoverDoc();
  if (!doc || !m_hWnd) return;
  long w = 0, h = 0, cw = 0, ch = 0;
  CalcHW(this, doc->IsOneScreen, doc->sheetsX, doc->sheetsY, doc->SQPoints, w, h, cw, ch);
  logW = std::max(1L, w), logH = std::max(1L, h);
  clientW = int(cw), clientH = int(ch);
}

// Sets up logical units of one device unit with y upwards: device row = logH + originY - y. With
// logH 600 and originY 0, y 600 lands on row 0 and y 0 on row 600. Other methods undo this by hand
// with logH - y.
void CRppView::PrepareOutput(CDC* dc) {
  dc->SetMapMode(MM_ANISOTROPIC);
  dc->SetWindowExt(1, 1);
  dc->SetViewportExt(1, -1);
  dc->SetWindowOrg(0, logH + originY);
  dc->SetViewportOrg(0, 0);
  if (dc->IsPrinting() || !m_hWnd) return;
  // The scroll page is 80% of the client area and a line a tenth of it. Printing has returned
  // above, so it leaves the scroll bars alone.
  SetScrollSizes(MM_TEXT, CSize(logW, logH), CSize(Nint(0.8 * clientW), Nint(0.8 * clientH)),
                 CSize(clientW / 10, clientH / 10));
  // A range of 0 to 0 hides the bar when the cover fits the window in that direction.
  SetScrollRange(SB_HORZ, 0, logW > clientW ? logW : 0, FALSE);
  SetScrollRange(SB_VERT, 0, logH > clientH ? logH : 0, FALSE);
}

// Conversions over the cover's logical area (when it fills the window).
double CRppView::ClientToWorldX(int x) {
  // A plain proportion over the extent, with no scroll offset; several screens go to the base
  // class. With an extent 3000 wide from 1000 and logW 600, pixel 300 gives 3000 * 300 / 600 +
  // 1000 = 2500.
  CRppDoc* d = GetCoverDoc();
  if (!d || d->IsMultiScreen()) return CKrenoltView::ClientToWorldX(x);
  return double(d->m_nExtentW) * x / std::max(1, logW) + d->m_rcExtent.left;
}
double CRppView::ClientToWorldY(int y) {
  CRppDoc* d = GetCoverDoc();
  if (!d || d->IsMultiScreen()) return CKrenoltView::ClientToWorldY(y);
  // Client rows run downwards, so the count starts from the largest y. With y from 0 to 2000 and
  // logH 500, row 125 gives 2000 - 500 = 1500.
  return d->m_rcExtent.bottom - double(d->m_nExtentH) * y / std::max(1, logH);
}
int CRppView::WorldToLogicalX(double x) {
  CRppDoc* d = GetCoverDoc();
  if (!d || d->IsMultiScreen()) return CKrenoltView::WorldToLogicalX(x);
  return Nint((x - d->m_rcExtent.left) / std::max(1, d->m_nExtentW) * logW);
}
int CRppView::WorldToLogicalY(double y) {
  CRppDoc* d = GetCoverDoc();
  if (!d || d->IsMultiScreen()) return CKrenoltView::WorldToLogicalY(y);
  // No flip here: logical y grows upwards like the map's, and top is the lowest y.
  return Nint((y - d->m_rcExtent.top) / std::max(1, d->m_nExtentH) * logH);
}
// Overwrites its argument with the map coordinate in thousandths and returns the same value, so a
// caller that still needs the logical one must keep a copy.
int CRppView::LogicalToWorldMilliX(int& v) {
  CRppDoc* d = GetCoverDoc();
  if (!d || d->IsMultiScreen()) return CKrenoltView::LogicalToWorldMilliX(v);
  v = Nint((double(d->m_nExtentW) * v / std::max(1, logW) + d->m_rcExtent.left) * 1000);
  return v;
}
int CRppView::LogicalToWorldMilliY(int& v) {
  CRppDoc* d = GetCoverDoc();
  if (!d || d->IsMultiScreen()) return CKrenoltView::LogicalToWorldMilliY(v);
  v = Nint((double(d->m_nExtentH) * v / std::max(1, logH) + d->m_rcExtent.top) * 1000);
  return v;
}

CPoint CRppView::MapPointToView(bool printing, double x, double y) {
  CRppDoc* d = GetCoverDoc();
  // WorldToOutputY gives an output row; the flip turns it into the y that PrepareOutput's mapping
  // takes back to that same row.
  if (printing) return CPoint(WorldToOutputX(x), logH - WorldToOutputY(y) + originY);
  const int w = std::max(1, d->m_nExtentW), h = std::max(1, d->m_nExtentH);
  const CPoint s = m_hWnd ? GetDeviceScrollPosition() : CPoint(0, 0);
  // Scrolling down by s.y moves the picture up, and y grows upwards, so the vertical offset is
  // added while the horizontal one is subtracted. MulDiv keeps a 64-bit product and rounds.
  return CPoint(MulDiv(int(x) - d->m_rcExtent.left, logW, w) - s.x, MulDiv(int(y) - d->m_rcExtent.top, logH, h) + s.y);
}

// The rectangle counterpart of MapPointToView. The result is normalized in y-up coordinates, so
// r.top is the edge that lies lower on the screen; the handle and drag code depends on this.
CRect CRppView::MapRectToView(bool printing, double x1, double y1, double x2, double y2) {
  CRppDoc* d = GetCoverDoc();
  const int w = std::max(1, d->m_nExtentW), h = std::max(1, d->m_nExtentH);
  const int xmin = d->m_rcExtent.left, ymin = d->m_rcExtent.top;
  CRect r;
  if (printing) {
    r = CRect(WorldToOutputX(x1), logH - WorldToOutputY(y1) + originY, WorldToOutputX(x2),
              logH - WorldToOutputY(y2) + originY);
  } else {
    CPoint s = m_hWnd ? GetDeviceScrollPosition() : CPoint(0, 0);
    // The extra unit at the right and at the lower edge matches the way OnDraw enlarges the grid
    // cells, so outlines meet the cell borders.
    r = CRect(MulDiv(int(x1) - xmin, logW, w) - s.x, MulDiv(int(y1) - ymin, logH, h) + s.y - 1,
              MulDiv(int(x2) - xmin, logW, w) + 1 - s.x, MulDiv(int(y2) - ymin, logH, h) + s.y);
  }
  r.NormalizeRect();
  return r;
}

// Turns a map point into square indexes. The fraction is cut off and negative coordinates count as
// 0: with squares of 250, x 760 gives 3 and x -40 gives 0. There is no upper limit.
bool CRppView::WorldToSquare(double x, double y, int& sqx, int& sqy) const {
  const MAPENV& e = MapEnv();
  sqx = std::max(0, int(x)) / std::max(1, e.sizx);
  sqy = std::max(0, int(y)) / std::max(1, e.sizy);
  return true;
}

// Takes square indexes even though it names a sheet. False means no name or one starting with '?',
// but the text stays in name, and OnMouseMove still shows it.
bool CRppView::GetSheetName(int sqx, int sqy, CString& name) const {
  name.Empty();
  if (CDatabNet* town = GetCurDB(2)) {
    CNameSqPl namer(town, GetCurDB(1));
    name = namer.NamePl(sqx, sqy);
  }
  return !name.IsEmpty() && name[0] != '?';
}

// Names the sheet or the square holding a map point, depending on how the cover is cut. Without a
// town database the name is empty and the result false.
bool CRppView::GetCellName(double x, double y, CString& name) const {
  int sqx, sqy;
  WorldToSquare(x, y, sqx, sqy);
  if (MapEnv().planshet) return GetSheetName(sqx, sqy, name);
  name.Empty();
  if (CDatabNet* town = GetCurDB(2)) {
    CNameSqPl namer(town, GetCurDB(1));
    name = namer.NameSq(sqx, sqy);
  }
  return !name.IsEmpty() && name[0] != '?';
}

// Turns the stored range of squares into view coordinates. The range includes its last square,
// hence the +1: squares 2 to 4 of 250 cover 500 to 1250. The result depends on scrolling and
// window size, so it is worked out again at each drawing and button release.
CRect CRppView::CalcSearchRect() {
  const MAPENV& e = MapEnv();
  m_search = MapRectToView(false, double(e.sqxbSearch) * e.sizx, double(e.sqybSearch) * e.sizy,
                           double(e.sqxeSearch + 1) * e.sizx, double(e.sqyeSearch + 1) * e.sizy);
  return m_search;
}

// Returns 1 to 8 for the handle under a client point, or 0. Numbering starts at the lower left
// corner on the screen and goes anticlockwise; OnMouseMove's cursors and edge tests use the same
// order.
int CRppView::HitSearchHandle(CPoint p) const {
  const CRect& r = m_search;
  const int mx = r.left + r.Width() / 2, my = r.top + r.Height() / 2;
  const CPoint h[8] = {{r.left, r.top}, {mx, r.top},       {r.right, r.top},   {r.right, my},
                       {r.right, r.bottom}, {mx, r.bottom}, {r.left, r.bottom}, {r.left, my}};
  // Handles are in view coordinates with y up; the point is a client point.
  CPoint v(p.x, logH - p.y);
  // The y comparisons are mirrored because of the flip. In client pixels both directions take the
  // 3 before the centre up to 2 after it.
  for (int i = 0; i < 8; ++i)
    if (v.x >= h[i].x - 3 && v.x < h[i].x + 3 && v.y > h[i].y - 3 && v.y <= h[i].y + 3) return i + 1;
  return 0;
}

// The inverse of the screen mapping: adds the scroll position, undoes the flip and cuts to whole
// map units. The product is 64-bit because an extent of 3000000 times 1000 pixels would not fit an
// int.
CPoint CRppView::ClientToMap(CPoint p) const {
  CRppDoc* d = GetCoverDoc();
  CPoint s = m_hWnd ? GetDeviceScrollPosition() : CPoint(0, 0);
  const int w = d->m_nExtentW, h = d->m_nExtentH;
  return CPoint(int((long long)w * (p.x + s.x) / std::max(1, logW) + d->m_rcExtent.left),
                int((long long)h * (logH - p.y - s.y) / std::max(1, logH) + d->m_rcExtent.top));
}

// Activates the first open map window whose extent holds the point, and failing that opens a
// stored buffer. Edges count as inside, so on a shared edge the first one found wins. False means
// nothing was found there.
bool CRppView::PickMapWindow(CPoint client) {
  CPoint m = ClientToMap(client);
  CKrenoltApp* app = GetKrenoltApp();
  CDocTemplate* tmpl = app ? app->m_pMapTemplate : nullptr;
  if (!tmpl) return false;
  for (POSITION pos = tmpl->GetFirstDocPosition(); pos;) {
    auto* doc = dynamic_cast<CKrenoltDoc*>(tmpl->GetNextDoc(pos));
    if (!doc || doc->m_nBufNum == 0) continue;
    CRect r = doc->m_rcExtent;
    r.NormalizeRect();
    if (m.x < r.left || m.x > r.right || m.y < r.top || m.y > r.bottom) continue;
    if (CKrenoltView* v = doc->GetFirstView())
      if (auto* frame = dynamic_cast<CMDIChildWnd*>(v->GetParentFrame())) frame->MDIActivate();
    return true;
  }
  // A stored buffer whose squares hold the point opens with its own view.
  const MAPENV& e = MapEnv();
  for (int n = 1; n <= e.maxBuffer; ++n) {
    CRect sq;
    // Buffers that are already open are refused here, so one cannot be opened a second time.
    if (!StoredBufferRange(n, sq)) continue;
    if (m.x < sq.left * e.sizx || m.x > (sq.right + 1) * e.sizx || m.y < sq.top * e.sizy ||
        m.y > (sq.bottom + 1) * e.sizy)
      continue;
    OpenBuffer(n, -1, -1, -1);
    return true;
  }
  return false;
}

// True for a buffer that has a name, is not open and has its file on disk. squares is filled just
// in that case, with the first and last square inclusive, so callers add 1 to reach the far edge.
bool CRppView::StoredBufferRange(int n, CRect& squares) {
  CString name;
  if (!GetBufName(n, name) || name.IsEmpty()) return false;
  if (CKrenoltApp* app = GetKrenoltApp())
    if (app->FindDocByNum(n)) return false;
  // With an error code, a failed disk query counts as a missing file instead of throwing into the
  // drawing or the click.
  std::error_code ec;
  if (!std::filesystem::exists(std::string((GetRegionGbuDir() + name).GetString()), ec)) return false;
  const CString section = GetNregBufSection(n);
  squares = CRect(GetIniInt(section, 1, "sq0_x"), GetIniInt(section, 1, "sq0_y"), GetIniInt(section, 1, "sqk_x"),
                  GetIniInt(section, 1, "sqk_y"));
  return true;
}

// Paints from the bottom layer up: cells, names, open windows, stored buffers, spaces, then the
// search rectangle. The sizes are settled first, because PrepareOutput and the conversions read
// logW, logH and the origin.
void CRppView::OnDraw(CDC* dc) {
  CRppDoc* doc = GetCoverDoc();
  if (!doc) return;
  CRect clip;
  dc->GetClipBox(&clip);
  m_nLabels = 0;
  if (clip.IsRectEmpty()) return;
  const bool printing = dc->IsPrinting() != 0;
  int oldBk = dc->SetBkMode(TRANSPARENT);
  CalcSize();
  originX = originY = 0;
  int printState = 0;
  if (printing) {
    // The page's output transform (the print scale, the page's part of the cover); the cover is
    // then laid out in the units it gives.
    if (!PreparePrintOutput(dc)) {
      dc->SetBkMode(oldBk);
      return;
    }
    // Saved after the page's transform is set and before PrepareOutput replaces the mapping, so
    // that RestoreDC at the end brings back the page's own.
    printState = dc->SaveDC();
    // The page rectangle is in thousandths of a map unit. Minimum and absolute value are taken
    // because an output axis may run either way.
    const CRect& pg = m_print.pageRect;
    const int x1 = WorldToOutputX(pg.left / 1000.0), x2 = WorldToOutputX(pg.right / 1000.0);
    const int y1 = WorldToOutputY(pg.top / 1000.0), y2 = WorldToOutputY(pg.bottom / 1000.0);
    originX = std::min(x1, x2), originY = std::min(y1, y2);
    logW = std::max(1, std::abs(x2 - x1)), logH = std::max(1, std::abs(y2 - y1));
  }
  double cellW = logW / std::max(1e-9, doc->sheetsX), cellH = logH / std::max(1e-9, doc->sheetsY);
  // When the cover is not fitted to one screen the cells are made square from their width, and the
  // size follows: logW 1200 with 4 by 2.5 sheets gives cells of 300 and logH 750. PrepareOutput
  // needs this logH.
  if (!doc->IsOneScreen) {
    cellH = cellW;
    logW = Nint(cellW * doc->sheetsX);
    logH = Nint(cellW * doc->sheetsY);
  }
  PrepareOutput(dc);
  CPoint s = (printing || !m_hWnd) ? CPoint(0, 0) : GetDeviceScrollPosition();
  CRect client(0, 0, clientW, clientH);
  if (m_hWnd && !printing) GetClientRect(&client);
  // The visible part in unscrolled cover coordinates, y upwards, so top is the lower limit. With
  // logH 1000, a client height of 400 and a scroll of 100 it runs from 500 to 900.
  const CRect visible = printing ? CRect(originX, 0, originX + logW, logH)
                                 : CRect(s.x, logH - client.Height() - s.y, s.x + client.Width(), logH - s.y);
  // The grid: named cells in the first colour, cells without a name in the second.
  CPen pen(PS_SOLID, 0, doc->SetkaColor);
  CPen* oldPen = dc->SelectObject(&pen);
  CGdiObject* oldBrush = dc->SelectStockObject(NULL_BRUSH);
  CBrush named(doc->BackColor1), unnamed(doc->BackColor2);
  ForEachCell(visible, cellW, cellH, [&](double x, double y, const CString& name) {
    dc->SelectObject(!name.IsEmpty() && name[0] != '?' ? &named : &unnamed);
    // GDI's Rectangle leaves out its far edges; the extra unit makes neighbouring cells share one
    // border line.
    dc->Rectangle(Nint(x - s.x), Nint(y + s.y), Nint(x + cellW - s.x + 1), Nint(y + s.y - cellH - 1));
  });
  // The pen and brushes are local objects, so they must be out of the device context before they
  // are destroyed.
  dc->SelectObject(oldPen);
  if (oldBrush) dc->SelectObject(oldBrush);
  m_nLabels = DrawCellNames(dc, s.x, s.y, visible, cellW, cellH);

  // Open map windows of stored buffers.
  if (CKrenoltApp* app = GetKrenoltApp())
    if (CDocTemplate* tmpl = app->m_pMapTemplate)
      for (POSITION pos = tmpl->GetFirstDocPosition(); pos;) {
        auto* d = dynamic_cast<CKrenoltDoc*>(tmpl->GetNextDoc(pos));
        if (!d || d->m_nBufNum == 0 || d->m_nBufNum > MapEnv().maxBuffer) continue;
        CRect r = MapRectToView(printing, d->m_rcExtent.left, d->m_rcExtent.top, d->m_rcExtent.right,
                                d->m_rcExtent.bottom);
        // A named buffer gets two passes with different dash patterns, so black shows through the
        // gaps of the coloured line. Open windows are red here, stored buffers below are green.
        if (IsBufferNamed(d->m_nBufNum)) {
          DrawRectBounds(dc, &r, RGB(0, 0, 0), 10, PS_DASH);
          DrawRectBounds(dc, &r, RGB(255, 0, 0), 10, PS_DASHDOT);
        } else {
          DrawRectBounds(dc, &r, RGB(255, 0, 0), 10, PS_SOLID);
        }
      }
  // Graphic buffers kept on disk and not open.
  for (int n = 1; n <= MapEnv().maxBuffer; ++n) {
    CRect sq;
    if (!StoredBufferRange(n, sq)) continue;
    const MAPENV& e = MapEnv();
    CRect r = MapRectToView(printing, double(sq.left) * e.sizx, double(sq.top) * e.sizy, double(sq.right + 1) * e.sizx,
                            double(sq.bottom + 1) * e.sizy);
    if (IsBufferNamed(n)) {
      DrawRectBounds(dc, &r, RGB(0, 0, 0), 6, PS_DASH);
      DrawRectBounds(dc, &r, RGB(0, 255, 0), 6, PS_DASHDOT);
    } else {
      DrawRectBounds(dc, &r, RGB(0, 255, 0), 6, PS_SOLID);
    }
  }
  // The person's graphic spaces.
  if (m_bSpaces)
    for (const auto& space : m_spaces) {
      // DrawSpaceOutline is not told which space to draw, so this load must come directly before
      // it for the same space.
      LoadSpaceOutline(this, *space);
      // Placed as the grid is: on a scrolled cover the outline moves with the cells.
      DrawSpaceOutline(this, dc, 2, RGB(255, 255, 0),
                       [&](double x, double y) { return MapPointToView(printing, x, y); });
    }
  // The search rectangle, with its handles while it is selected.
  CalcSearchRect();
  DrawRectBounds(dc, &m_search, RGB(0, 0, 255), 2, PS_SOLID);
  // The handles are 7 units square around their points. Inverting what lies beneath keeps them
  // visible on light and dark cells alike.
  if (m_track == 1 && !printing) {
    const CRect& r = m_search;
    const int mx = r.left + r.Width() / 2, my = r.top + r.Height() / 2;
    const CPoint h[8] = {{r.left, r.top}, {mx, r.top},       {r.right, r.top},   {r.right, my},
                         {r.right, r.bottom}, {mx, r.bottom}, {r.left, r.bottom}, {r.left, my}};
    for (const CPoint& p : h) dc->PatBlt(p.x - 3, p.y - 3, 7, 7, DSTINVERT);
  }
  dc->SetBkMode(oldBk);
  if (printing) {
    // The captions in the page's own mapping.
    dc->RestoreDC(printState);
    FinishPrintOutput(dc);
  }
}

// Calls fn with the upper left corner of the cells near the visible part, column by column from
// the top down. The corner includes originX but not the scroll offset, which the callers apply.
void CRppView::ForEachCell(const CRect& visible, double cellW, double cellH,
                           const std::function<void(double, double, const CString&)>& fn) {
  CRppDoc* doc = GetCoverDoc();
  const double W = std::max(1, doc->m_nExtentW), H = std::max(1, doc->m_nExtentH);
  for (double x = originX; x <= originX + logW; x += cellW) {
    // Cells more than one cell outside the visible part are skipped before their name is looked up
    // in the database.
    if (x < visible.left - cellW || x > visible.right + cellW) continue;
    for (double y = logH; y >= 0; y -= cellH) {
      if (y < visible.top - cellH || y > visible.bottom + cellH) continue;
      CString name;
      // The name is asked for at the middle of the cell, away from borders where rounding could
      // pick a neighbour. With W 3000, logW 600 and cells of 150, the second column asks at 225 *
      // 5 = 1125, halfway between 750 and 1500.
      GetCellName((x - originX + cellW / 2) * W / logW + doc->m_rcExtent.left,
                  (y - cellH / 2) * H / logH + doc->m_rcExtent.top, name);
      fn(x, y, name);
    }
  }
}

// Writes the names into the cells and returns how many were written; cells lower than 16 units get
// none.
int CRppView::DrawCellNames(CDC* dc, int sx, int sy, const CRect& visible, double cellW, double cellH) {
  CRppDoc* doc = GetCoverDoc();
  if (cellH < 16) return 0;
  int fontH, margin;
  // Small cells keep a font of 16 centred in the height: cellH 40 gives a margin of 12. Larger
  // ones use a third for both, so 90 gives 30 and 30. The two rules meet at 48, where both give
  // 16.
  if (cellH < 48) {
    fontH = 16;
    margin = Nint((cellH - 16) * 0.5);
  } else {
    fontH = margin = Nint(cellH / 3);
  }
  CFont font;
  CFont* oldFont = nullptr;
  int lastLen = -1;
  COLORREF oldColor = dc->SetTextColor(doc->TextColor);
  int count = 0;
  ForEachCell(visible, cellW, cellH, [&](double x, double y, const CString& name) {
    if (name.IsEmpty() || name[0] == '?') return;
    // The font depends on the name's length, so it is rebuilt when that changes. The old one is
    // selected out first, since a font still in use by the device context must not be deleted.
    if (name.GetLength() != lastLen) {
      if (oldFont) dc->SelectObject(oldFont);
      font.DeleteObject();
      LOGFONT lf{};
      lf.lfHeight = -fontH;
      // Makes the name fill about 80% of the cell: 8 characters in a cell of 200 get a width of
      // 20. Starting 0.1 of the cell in leaves equal room on both sides.
      lf.lfWidth = Nint(0.8 * cellW / name.GetLength());
      lf.lfWeight = 700;
      lf.lfCharSet = 204;
      strncpy(lf.lfFaceName, "Courier New Cyr", LF_FACESIZE - 1);
      font.CreateFontIndirect(&lf);
      oldFont = dc->SelectObject(&font);
      lastLen = name.GetLength();
    }
    dc->TextOut(Nint(x + 0.1 * cellW - sx), Nint(y - margin) + sy, name);
    ++count;
  });
  if (oldFont) dc->SelectObject(oldFont);
  dc->SetTextColor(oldColor);
  return count;
}

// Calls CScrollView directly, passing over CKrenoltView's handler, and then refits the cover to
// the new client size.
void CRppView::OnSize(UINT nType, int cx, int cy) {
  CScrollView::OnSize(nType, cx, cy);
  CalcSize();
}

// The pen mode is its own inverse: drawing the same rectangle twice restores the picture, which
// OnMouseMove uses to move the outline without repainting. The client device context has y
// downwards, hence the flip.
void CRppView::DrawDragRect(const CRect& r) {
  CClientDC dc(this);
  int rop = dc.SetROP2(R2_NOTXORPEN);
  CGdiObject* oldBrush = dc.SelectStockObject(NULL_BRUSH);
  CPen pen(PS_SOLID, 0, RGB(0, 0, 0));
  CPen* oldPen = dc.SelectObject(&pen);
  dc.Rectangle(r.left, logH - r.top, r.right, logH - r.bottom);
  dc.SelectObject(oldPen);
  if (oldBrush) dc.SelectObject(oldBrush);
  dc.SetROP2(rop);
}

void CRppView::OnMouseMove(UINT, CPoint point) {
  CPoint s = GetDeviceScrollPosition();
  CPoint m = ClientToMap(point);
  int sqx, sqy;
  WorldToSquare(m.x, m.y, sqx, sqy);
  // The name is looked up when the mouse enters another square, not at each move, which spares the
  // database.
  if (CPoint(sqx, sqy) != m_lastSquare) {
    bool named = GetSheetName(sqx, sqy, m_cellText);
    // An unnamed sheet can still be told by its square indexes, for example " (12-7)" after
    // whatever text came back.
    if (MapEnv().planshet && !named) {
      CString place;
      place.Format(" (%d-%d)", sqx, sqy);
      m_cellText += place;
    }
    m_lastSquare = CPoint(sqx, sqy);
    if (CKrenoltApp* app = GetKrenoltApp()) app->ShowStatusText(m_cellText, 1);
  }
  (void)s;
  const CPoint d = point - m_last;
  if (m_track == 1 && HitSearchHandle(point)) {
    // Listed in the order of the handles. Handle 1 is the lower left corner on the screen, so it
    // takes the diagonal that runs from lower left to upper right.
    static const LPCTSTR cursors[8] = {IDC_SIZENESW, IDC_SIZENS, IDC_SIZENWSE, IDC_SIZEWE,
                                       IDC_SIZENESW, IDC_SIZENS, IDC_SIZENWSE, IDC_SIZEWE};
    ::SetCursor(AfxGetApp()->LoadStandardCursor(cursors[HitSearchHandle(point) - 1]));
    return;
  }
  if (m_track == 2 && (d.x || d.y)) {
    DrawDragRect(m_drag);
    // Client y grows downwards and the rectangle's upwards, so the vertical step changes sign.
    m_drag.OffsetRect(d.x, -d.y);
    DrawDragRect(m_drag);
  } else if (m_track == 3 && (d.x || d.y)) {
    DrawDragRect(m_drag);
    // A corner handle moves two edges, a middle one a single edge. Dragging handle 1 by 10 right
    // and 5 up, with d.y -5, adds 10 to left and 5 to top, which is the lower edge. Edges may
    // cross here; StoreSearchRange puts the range in order.
    const int h = m_handle;
    if (h == 1 || h == 7 || h == 8) m_drag.left += d.x;
    if (h == 3 || h == 4 || h == 5) m_drag.right += d.x;
    if (h == 1 || h == 2 || h == 3) m_drag.top -= d.y;
    if (h == 5 || h == 6 || h == 7) m_drag.bottom -= d.y;
    DrawDragRect(m_drag);
  }
  if (m_track) m_last = point;
}

// m_track holds the state of the search rectangle: 0 not selected, 1 selected with handles, 2
// being moved, 3 being resized. Naming mode takes the click before anything else; then come a
// handle, the inside of the rectangle and an armed pick.
void CRppView::OnLButtonDown(UINT, CPoint point) {
  m_last = point;
  if (m_naming) {
    // The exact map point of the click names the cell under it.
    CRppDoc* d = GetCoverDoc();
    CPoint s = GetDeviceScrollPosition();
    double x = double(d->m_nExtentW) * (point.x + s.x) / std::max(1, logW) + d->m_rcExtent.left;
    double y = double(d->m_nExtentH) * (logH - point.y - s.y) / std::max(1, logH) + d->m_rcExtent.top;
    CEdNameCodCod dlg(this, x, y, false);
    // After OK the mode stays on for the next cell; leaving the dialog any other way ends it.
    if (dlg.DoModal() == IDOK) {
      InvalidateView(TRUE);
    } else {
      m_naming = false;
      if (CKrenoltApp* app = GetKrenoltApp()) app->RestoreStatusText(false);
    }
    return;
  }
  // Kept so that OnLButtonUp can repaint the place the rectangle has left.
  m_previous = m_search;
  // Handles are tested before the inside, because they overlap it and would otherwise start a
  // move.
  if (m_track == 1)
    if (int h = HitSearchHandle(point)) {
      m_drag = m_search;
      m_track = 3;
      m_handle = h;
      return;
    }
  if ((m_track == 0 || m_track == 1) && !m_pickArmed) {
    // Flipping swaps the edges: the rectangle's bottom, its larger y, becomes the top in client
    // rows, which gives PtInRect an ordered rectangle.
    CRect inClient(m_search.left, logH - m_search.bottom, m_search.right, logH - m_search.top);
    if (inClient.PtInRect(point)) {
      m_drag = m_search;
      m_track = 2;
    } else {
      m_track = 0;
    }
  }
  if (m_pickArmed) {
    // An armed pick lasts for one click, whether or not a window is found.
    m_pickArmed = 0;
    PickMapWindow(point);
  }
  InvalidateView(FALSE);
}

// Takes a rectangle in view coordinates, undoes the scroll offset of MapRectToView, snaps it to
// whole squares and keeps it in the map settings and the ini file.
void CRppView::StoreSearchRange(const CRect& r) {
  CRppDoc* d = GetCoverDoc();
  MAPENV& e = MapEnv();
  CPoint s = GetDeviceScrollPosition();
  const long long w = d->m_nExtentW, h = d->m_nExtentH;
  const int L = std::max(1, logW), H = std::max(1, logH);
  int x1 = int(w * (r.left + s.x) / L + d->m_rcExtent.left), x2 = int(w * (r.right + s.x) / L + d->m_rcExtent.left);
  int y1 = int(h * (r.top - s.y) / H + d->m_rcExtent.top), y2 = int(h * (r.bottom - s.y) / H + d->m_rcExtent.top);
  const int sx = std::max(1, e.sizx), sy = std::max(1, e.sizy);
  // Adding half a square rounds each edge to the nearest border; the far one then steps back to
  // its last square. With squares of 250, edges 610 and 1240 give (735 / 250) = 2 and (1365 / 250)
  // - 1 = 4.
  int xb = (x1 + sx / 2) / sx, xe = (x2 + sx / 2) / sx - 1, yb = (y1 + sy / 2) / sy, ye = (y2 + sy / 2) / sy - 1;
  // The ends come out reversed when an edge was dragged past its opposite or the width rounds to
  // nothing. The swap keeps first no greater than last, as CalcSearchRect expects.
  if (xb > xe) std::swap(xb, xe);
  if (yb > ye) std::swap(yb, ye);
  e.sqxbSearch = xb, e.sqxeSearch = xe, e.sqybSearch = yb, e.sqyeSearch = ye;
  CKrenoltApp* app = GetKrenoltApp();
  const CString section = GetNregSection();
  int keep[4] = {};
  // The stored values are compared through these pointers. Without the application the local ones
  // are set one above the new values, for example 3 against 2, so they count as changed.
  int* f[4] = {app ? &app->SQXBSEARCH : &keep[0], app ? &app->SQXESEARCH : &keep[1],
               app ? &app->SQYBSEARCH : &keep[2], app ? &app->SQYESEARCH : &keep[3]};
  // Without the application every value is written (nothing is known of the stored ones).
  if (!app) keep[0] = xb + 1, keep[1] = xe + 1, keep[2] = yb + 1, keep[3] = ye + 1;
  UpdateIniInt(section, xb, f[0], "SQXBSEARCH");
  UpdateIniInt(section, xe, f[1], "SQXESEARCH");
  UpdateIniInt(section, yb, f[2], "SQYBSEARCH");
  UpdateIniInt(section, ye, f[3], "SQYESEARCH");
}

void CRppView::OnLButtonUp(UINT, CPoint) {
  if (m_track == 2 || m_track == 3) {
    // The rectangle stays selected after a drag, so its handles are drawn again.
    m_track = 1;
    StoreSearchRange(m_drag);
  }
  CRect drag(m_drag.left, logH - m_drag.bottom, m_drag.right, logH - m_drag.top);
  CRect prev(m_previous.left, logH - m_previous.bottom, m_previous.right, logH - m_previous.top);
  // Must follow StoreSearchRange: it gives the rectangle snapped to squares, which can differ from
  // the dragged outline. Both are repainted, along with the place where the drag began.
  CalcSearchRect();
  CRect now(m_search.left, logH - m_search.bottom, m_search.right, logH - m_search.top);
  InvalRectBounds(this, &drag, 0, 10);
  InvalRectBounds(this, &now, 0, 10);
  InvalRectBounds(this, &prev, 0, 10);
}

void CRppView::OnRButtonDown(UINT flags, CPoint point) {
  // A right click drops the selection; the handles go at the next repaint.
  m_track = 0;
  CScrollView::OnRButtonDown(flags, point);
}

void CRppView::OnArmPick() { m_pickArmed = 1; }
void CRppView::OnUpdateArmPick(CCmdUI* ui) { ui->SetCheck(m_pickArmed != 0); }
void CRppView::OnUpdateNeedsTown(CCmdUI* ui) {
  CRppDoc* d = GetCoverDoc();
  ui->Enable(d && d->DrawTown);
}

void CRppView::OnNamingMode() {
  m_naming = !m_naming;
  CKrenoltApp* app = GetKrenoltApp();
  if (!app) return;
  if (m_naming)
    app->ShowStatusText(UINT(IDS_COVER_NAMING), 0);
  else
    app->RestoreStatusText(false);
}

void CRppView::OnUpdateNamingMode(CCmdUI* ui) { ui->SetCheck(m_naming); }

void CRppView::OnFindSheet() {
  // The same dialog as a naming click opens, but with -1 for both coordinates, since no map point
  // was clicked.
  CEdNameCodCod dlg(this, -1, -1, true);
  dlg.DoModal();
}

void CRppView::OnOpenStoredBuffer() {
  OpenChosenBuffer(0, "");
  Invalidate(TRUE);
}

void CRppView::OnSearchArea() {
  OpenSearchArea(2);
  Invalidate(TRUE);
}

void CRppView::OnSearchAreaAsk() {
  OpenSearchArea(3);
  Invalidate(TRUE);
}

void CRppView::OnOpenSearch() {
  CRect client;
  GetClientRect(&client);
  // Both scroll bars' thicknesses are taken off the client size that is passed on.
  ShowSearchRange(this, client.Width() - GetSystemMetrics(SM_CXVSCROLL),
                  client.Height() - GetSystemMetrics(SM_CYHSCROLL));
}

void CRppView::OnSearchPlace() {
  if (CKrenoltApp* app = GetKrenoltApp()) app->SearchPlace(1.0, -1);
}

void CRppView::OnDeleteBuffer() {
  if (DeleteChosenBuffer()) Invalidate(TRUE);
}

void CRppView::OnCoverSettings() {
  CRppDoc* doc = GetCoverDoc();
  if (!doc) return;
  CDCoverProp dlg(false, doc, this);
  if (dlg.DoModal() != IDOK) return;
  // Saving comes first because OnNewDocument reads the settings back from the same ini file.
  doc->LoadSave(false, MapEnv().fasqIni);
  if (doc->m_bChanged) {
    // The town under the grid changed: the document is built again from the database.
    std::error_code ec;
    const CString file = doc->GetBufFilePath();
    // The error code is not looked at, so a file that is already gone does not stop the rebuild.
    if (!file.IsEmpty()) std::filesystem::remove(std::string(file.GetString()), ec);
    // The old objects go before OnNewDocument fills the document again, so the two sets do not
    // mix.
    doc->ReleaseAllObjects();
    doc->OnNewDocument();
    doc->m_bChanged = false;
  }
  Invalidate(TRUE);
}

// Loads the current person's spaces in order of their number. The list is cleared first, so a
// failure leaves it empty; having no spaces is still a success.
bool CRppView::ReadSpaces() {
  m_spaces.clear();
  CDatabNet* db = GetCurDB(14);
  if (!db) return false;
  CDesSpace rs(db);
  rs.m_strFilter.Format("[PERSON]=%d", CurrentPersonCode());
  rs.m_strSort = "[NUMSPACE]";
  if (sOpen(&rs, 1) != 1) return false;
  for (; !rs.IsEOF(); rs.MoveNext()) {
    auto space = std::make_unique<GRAPHSPACE>();
    space->SetPerson(rs.m_Person);
    space->SetSizXY(MapEnv().sizx, MapEnv().sizy);
    space->SetNumSpace(rs.m_NumSpace);
    m_spaces.push_back(std::move(space));
  }
  rs.Close();
  // The points are read in a second pass, after the recordset of spaces has been closed.
  for (auto& space : m_spaces) space->ReadSpacePoints();
  return true;
}

// Switching on reads the spaces afresh from the database and switching off frees them. If reading
// fails the flag goes back, so the menu shows no check mark.
void CRppView::OnSpaces() {
  m_bSpaces = !m_bSpaces;
  if (!m_bSpaces)
    m_spaces.clear();
  else if (!ReadSpaces())
    m_bSpaces = false;
  Invalidate(TRUE);
}

void CRppView::OnUpdateSpaces(CCmdUI* ui) { ui->SetCheck(m_bSpaces); }
