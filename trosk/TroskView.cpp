// The view of a scheme window: the scale in device units per scheme unit over the scheme square
// 0..1000 (y upward), the fit and centring of the scheme, zoom by wheel and scrolling, drawing.
#include <climits>
#include <algorithm>
#include <cmath>

#include "res/CommandIds.h"
#include "res/Resources.h"
#include "res/Templates.h"
#include "semvolt/CurBases.h"
#include "system/Profile.h"
#include "tolvar/StringRc.h"
#include "trosk/Resource.h"
#include "trosk/Viewer.h"
#include "ui/CDC.h"
#include "ui/CWinApp.h"
#include "ui/Controls.h"
#include "ui/Gdi.h"
#include "ui/WinMessages.h"

namespace trosk {

// Shows a scheme on a square page of 1000 * m_dScale pixels a side, scrolls and zooms it, and
// prints it. The first fit, centring and zooming each choose m_dScale and a scroll position and
// pass them through ApplyScale, whose page height the coordinate conversions then use to turn y
// upward. A click goes first to the current tool, which settles the selection, and then to the
// document for a break or a state change. The frame class places the window, makes its tool bar
// and tells the switching library when a switching window ends.
IMPLEMENT_DYNCREATE(CTrosk, CScrollView)

BEGIN_MESSAGE_MAP(CTrosk, CScrollView)
ON_WM_MOUSEWHEEL()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_COMMAND(ID_TROSK_CENTER, OnCenterCommand)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_TIMER()
ON_COMMAND(ID_TROSK_PLUS, OnPlus)
ON_UPDATE_COMMAND_UI(ID_TROSK_PLUS, OnUpdateEnabled)
ON_COMMAND(ID_TROSK_MINUS, OnMinus)
ON_UPDATE_COMMAND_UI(ID_TROSK_MINUS, OnUpdateEnabled)
ON_COMMAND(ID_TROSK_TO_BACK, OnObjectMovetoback)
ON_COMMAND(ID_TROSK_TO_FRONT, OnObjectMovetofront)
ON_COMMAND(ID_TROSK_COPY, OnCopy)
ON_UPDATE_COMMAND_UI(ID_TROSK_COPY, OnUpdateEnabled)
ON_UPDATE_COMMAND_UI(ID_TROSK_TO_BACK, OnUpdateObjectMovetoback)
ON_UPDATE_COMMAND_UI(ID_TROSK_TO_FRONT, OnUpdateObjectMovetoback)
ON_WM_MOUSEMOVE()
ON_COMMAND(ID_TROSK_COORDINATE, OnCoordinate)
ON_UPDATE_COMMAND_UI(ID_TROSK_COORDINATE, OnUpdateCoordinate)
ON_UPDATE_COMMAND_UI(ID_TROSK_CENTER, OnUpdateEnabled)
ON_COMMAND(ID_TROSK_REFFER, OnReffer)
ON_COMMAND(ID_TROSK_SETTINGS, OnTroskSettings)
ON_COMMAND(ID_TROSK_REFRESH, OnWindowRefresh)
ON_COMMAND(ID_FILE_PAGE_SETUP, OnFilePageSetup)
ON_COMMAND(ID_FILE_PRINT, CView::OnFilePrint)
ON_COMMAND(ID_FILE_PRINT_DIRECT, CView::OnFilePrint)
ON_COMMAND(ID_FILE_PRINT_PREVIEW, CView::OnFilePrintPreview)
END_MESSAGE_MAP()

CTrosk::CTrosk() {
  // The left and bottom values are tenths of a millimetre, as OnDraw divides them by 10: 150 is 15
  // mm. The right field holds no margin but the printed width in hundredths: 19000 is 190 mm.
  m_printMargins.left = int(GetPrivateProfileInt("GLOBAL", "LeftMargin", 150, "./fasq.ini"));
  m_printMargins.right = int(GetPrivateProfileInt("GLOBAL", "PrintWidth", 19000, "./fasq.ini"));
  m_printMargins.bottom = int(GetPrivateProfileInt("GLOBAL", "BottomMargin", 200, "./fasq.ini"));
  // The current shape is shared, so opening a window puts the other scheme windows back to
  // selecting too.
  CDrawTool::CurrentShape() = 0;
}

CTrosk::~CTrosk() {
  delete m_pZoomDlg;
  if (State().openWindows > 0) --State().openWindows;
}

// The scroll range is set before the position, because a position is limited by the range in
// force. At scale 0.8 the page is 800 pixels, a page step 200 and a line step 26. m_nScrollHeight
// must stay in step with m_dScale, since the conversions use both.
void CTrosk::ApplyScale(int h, int v) {
  m_nScrollWidth = m_nScrollHeight = int(1000 * m_dScale);
  const CSize total(m_nScrollWidth, m_nScrollHeight);
  SetScrollSizes(MM_TEXT, total, CSize(total.cx / 4, total.cy / 4), CSize(total.cx / 30, total.cy / 30));
  ScrollToDevicePosition(CPoint(h, v));
}

void CTrosk::OnInitialUpdate() {
  CScrollView::OnInitialUpdate();
  CRect client;
  GetClientRect(&client);
  const CRect& e = GetDocument()->m_objExtent;
  // When no object is placed the document leaves an extent with its right below its left, so w and
  // h come out negative and the test below catches it.
  const double w = e.right - e.left, h = e.bottom - e.top;
  // A scheme without placed objects has no extent to fit: scale 1.
  m_dScale = w > 0 && h > 0 ? std::min(client.Width() / (w * 1.1), client.Height() / (h * 1.1)) : 1.0;
  CString section;
  section.Format("Глобальные настройки_System_%d", GetSystem());
  // This becomes the mode of DoZoom for the wheel: which point of the scheme stays in place. The
  // settings are kept apart for each system number.
  m_nPosCenter = int(GetPrivateProfileInt(section, "PosCenter", 0, "./ravlet.ini"));
  // The clamp to 1..10 keeps the wheel's zoom factor between 1.1 and 1.64.
  m_nSliderPos = std::clamp(int(GetPrivateProfileInt(section, "SliderPos", 1, "./ravlet.ini")), 1, 10);
  m_nPrintRect = int(GetPrivateProfileInt(section, "PrintRect", 1, "./ravlet.ini"));
  const int size = int(1000 * m_dScale);
  ApplyScale(size / 2 - client.Width() / 2, size / 2 - client.Height() / 2);
  m_bSettingsRead = 1;
}

void CTrosk::OnCenterTrosk() {
  CRect client;
  GetClientRect(&client);
  const CRect& e = GetDocument()->m_objExtent;
  const float w = float(e.right - e.left), h = float(e.bottom - e.top);
  // The margin is 20 scheme units in all, so an extent of a single point still has a size to
  // divide by. The order of the edges is tested as well, which rejects the extent of a scheme with
  // nothing placed.
  if (w + 20 > 0 && h + 20 > 0 && e.right >= e.left && e.bottom >= e.top)
    m_dScale = std::min(float(client.Width()) / (w + 20), float(client.Height()) / (h + 20));
  else
    m_dScale = 1.0;  // no placed object
  // The middle of the extent in page pixels, less half the window. For an extent from 300 to 700
  // at scale 2 in a window 840 wide this is 500 * 2 - 420 = 580.
  const int hpos = int((e.left + e.Width() / 2) * m_dScale) - client.Width() / 2;
  // The extent's top is its smallest y (scheme y grows upward): its middle goes to the window's.
  const int vpos = int((1000 - e.top - e.Height() / 2) * m_dScale) - client.Height() / 2;
  ApplyScale(hpos, vpos);
  Invalidate(TRUE);
}

void CTrosk::OnCenterCommand() {
  OnCenterTrosk();
}

// Multiplies the scale by the factor and picks the new scroll position by mode; point is in client
// pixels and matters to modes 3 and 4 only. A scale out of range leaves the view as it was.
void CTrosk::DoZoom(CPoint point, double factor, DWORD mode) {
  const CPoint pos = GetDeviceScrollPosition();
  CRect client;
  GetClientRect(&client);
  const double before = m_dScale;
  m_dScale *= factor;
  // The scheme never becomes smaller than the window, nor larger than a page whose pixels (and the
  // positions scrolled to) an int counts.
  if (!(1000 * m_dScale <= double(INT_MAX) / 2) || 1000 * m_dScale < client.Height() ||
      1000 * m_dScale < client.Width()) {
    m_dScale = before;
    return;
  }
  const int size = int(1000 * m_dScale), W = client.Width(), H = client.Height();
  int h = pos.x, v = pos.y;
  // Mode 0 shows the middle of the page, 1 and 2 hold the window's middle, 3 holds the point under
  // the mouse, and 4 brings that point to the middle. With scroll 500, mouse at 100, a window 800
  // wide and factor 2, h is 1400 for mode 1, 1100 for mode 3 and 800 for mode 4. Other modes keep
  // the old scroll position.
  switch (mode) {
    case 0:
      h = size / 2 - W / 2, v = size / 2 - H / 2;
      break;
    case 1:
    case 2:
      h = int((pos.x + W / 2) * factor - W / 2), v = int((pos.y + H / 2) * factor - H / 2);
      break;
    case 3:
      h = int((pos.x + point.x) * factor - point.x), v = int((pos.y + point.y) * factor - point.y);
      break;
    case 4:
      h = int((pos.x + point.x) * factor - W / 2), v = int((pos.y + point.y) * factor - H / 2);
      break;
    default:
      break;
  }
  ApplyScale(h, v);
  Invalidate(TRUE);
}

BOOL CTrosk::OnMouseWheel(UINT, short delta, CPoint pt) {
  // The wheel message gives screen coordinates, while DoZoom reckons in client ones.
  ScreenToClient(&pt);
  double f = 1.1 + 0.06 * (m_nSliderPos - 1);
  // Turning the wheel away from the user shrinks the scheme, turning it back enlarges it. The
  // inverse factor makes one step each way cancel out; the size of delta is not used.
  if (delta > 0) f = 1 / f;
  DoZoom(pt, f, DWORD(m_nPosCenter));
  return TRUE;
}

void CTrosk::OnLButtonDown(UINT flags, CPoint point) {
  if (!m_bActive) return;
  LButtonDown(point);
  // The tool must run first, because Brk and Switch below work on the selection it leaves.
  if (CDrawTool* tool = CDrawTool::FindTool(CDrawTool::CurrentShape()))
    tool->OnLButtonDown(this, flags, point);
  // On the selection made: a break outside switching mode when the base registers breaks, the
  // switching library's state change in switching mode.
  CTroskDoc* doc = GetDocument();
  if (!doc) return;
  if (doc->m_nArcBreak && !doc->m_bSwitching)
    doc->Brk(this);
  else if (doc->m_bSwitching)
    doc->Switch(this);
}

void CTrosk::OnLButtonUp(UINT flags, CPoint point) {
  if (!m_bActive) return;
  // The tool is looked up afresh, and its OnLButtonUp resets the current shape, so the next press
  // starts with the selecting tool.
  if (CDrawTool* tool = CDrawTool::FindTool(CDrawTool::CurrentShape())) tool->OnLButtonUp(this, flags, point);
}

// Gives hundredths of a scheme unit, unlike the point version below, which gives whole units. At
// scale 2, page height 2000 and scroll (100,300), a corner at (50,200) becomes (7500,75000). As y
// turns over, a top above a bottom in the window comes out the larger number.
void CTrosk::ClientToDocMy(CRect& r) const {
  const CPoint pos = GetDeviceScrollPosition();
  r.left = int((r.left + pos.x) * 100 / m_dScale);
  r.right = int((r.right + pos.x) * 100 / m_dScale);
  r.top = int((m_nScrollHeight - pos.y - r.top) * 100 / m_dScale);
  r.bottom = int((m_nScrollHeight - pos.y - r.bottom) * 100 / m_dScale);
}

// Whole scheme units, as ObjectAt expects: the corner of the example above comes out as (75,750).
void CTrosk::ClientToDocMy(CPoint& p) const {
  const CPoint pos = GetDeviceScrollPosition();
  p.x = int((p.x + pos.x) / m_dScale);
  p.y = int((m_nScrollHeight - pos.y - p.y) / m_dScale);
}

// Takes hundredths, so it undoes the rectangle version of ClientToDocMy and not the point version:
// (7500,75000) goes back to (50,200).
void CTrosk::DocToClientMy(CPoint& p) const {
  const CPoint pos = GetDeviceScrollPosition();
  p.x = int(p.x / 100.0 * m_dScale - pos.x);
  p.y = int((m_nScrollHeight - pos.y) - p.y / 100.0 * m_dScale);
}

// The corners are converted one by one, so top and bottom may come out swapped; a caller that
// needs an ordered rectangle has to normalise it, as InvalObj does.
void CTrosk::DocToClientMy(CRect& r) const {
  CPoint a = r.TopLeft(), b = r.BottomRight();
  DocToClientMy(a);
  DocToClientMy(b);
  r = CRect(a, b);
}

namespace {

// Runs a conversion in the view's client context prepared for drawing.
template <class Convert>
void InPreparedDC(CTrosk* view, Convert convert) {
  CClientDC dc(view);
  // The mapping and scroll origin have to be in the context before the conversion; a fresh client
  // context counts plain window pixels.
  view->OnPrepareDC(&dc, nullptr);
  convert(dc);
}

}  // namespace

// Goes by the mapping OnPrepareDC sets, not by m_dScale, so its results are not interchangeable
// with those of ClientToDocMy.
void CTrosk::ClientToDoc(CPoint& p) {
  InPreparedDC(this, [&](CDC& dc) { dc.DPtoLP(&p); });
}

void CTrosk::ClientToDoc(CRect& r) {
  InPreparedDC(this, [&](CDC& dc) { dc.DPtoLP(&r); });
}

void CTrosk::DocToClient(CPoint& p) {
  InPreparedDC(this, [&](CDC& dc) { dc.LPtoDP(&p); });
}

void CTrosk::DocToClient(CRect& r) {
  InPreparedDC(this, [&](CDC& dc) { dc.LPtoDP(&r); });
  r.NormalizeRect();
}

void CTrosk::SetPageSize(CSize size) {
  CClientDC dc(this);
  // The size comes in hundredths of an inch: 850 on a screen of 96 dots an inch is 816 pixels.
  const CSize total(MulDiv(size.cx, dc.GetDeviceCaps(LOGPIXELSX), 100),
                    MulDiv(size.cy, dc.GetDeviceCaps(LOGPIXELSY), 100));
  SetScrollSizes(MM_TEXT, total);
  if (GetDocument()) GetDocument()->UpdateAllViews(nullptr, 0, nullptr);
}

BOOL CTrosk::OnScrollBy(CSize size, BOOL doScroll) {
  if (!CScrollView::OnScrollBy(size, doScroll)) return FALSE;
  // Paints the uncovered strip at once instead of waiting for the queue, so that the picture keeps
  // up with a dragged scroll bar.
  if (doScroll) UpdateWindow();
  return TRUE;
}

void CTrosk::InvalObj(CDrawObj* obj) {
  // An object may change before the view has a window; there is nothing to repaint then.
  if (!GetSafeHwnd()) return;
  CRect r = obj->m_position;
  DocToClientMy(r);
  r.NormalizeRect();
  // The extra 13 pixels take in what is drawn just outside the object's bounds, such as selection
  // marks. There is no erasing, since OnDraw fills the background itself.
  r.InflateRect(13, 13);
  InvalidateRect(r, FALSE);
}

// Hint 1 repaints the object passed, which must be a CDrawObj as the cast is not checked; hint 2
// repaints the selection; other hints, or 1 without an object, repaint the whole window.
void CTrosk::OnUpdate(CView*, LPARAM hint, CObject* obj) {
  if (hint == 1 && obj) {
    InvalObj(static_cast<CDrawObj*>(obj));
  } else if (hint == 2) {
    for (CDrawObj* o : m_selection) InvalObj(o);
  } else {
    Invalidate(FALSE);
  }
}

void CTrosk::OnActivateView(BOOL activate, CView* activated, CView* deactivated) {
  CScrollView::OnActivateView(activate, activated, deactivated);
  if (!activate)
    if (auto* frame = dynamic_cast<ChildTrosk*>(GetParentFrame()))
      frame->OnMDIActivate(FALSE, nullptr, frame);
  // Selection marks are drawn only in an active view, so a change either way has to repaint the
  // selected objects.
  if (m_bActive != activate) {
    if (activate) m_bActive = activate;
    OnUpdate(nullptr, 2, nullptr);
    m_bActive = activate;
  }
}

BOOL CTrosk::IsSelected(const CObject* item) const {
  return std::find(m_selection.begin(), m_selection.end(), item) != m_selection.end();
}

// False means nothing was there to add: a null object, used to clear, or one already selected.
// True does not prove a selection, as an object refused for its kind also gives true. Without add
// the old selection is gone in every case.
bool CTrosk::Select(CDrawObj* obj, bool add) {
  if (!add) {
    // Repainted before the list is emptied, because afterwards it is no longer known which objects
    // carried marks.
    for (CDrawObj* o : m_selection) InvalObj(o);
    m_selection.clear();
  }
  if (!obj || IsSelected(obj)) return false;
  // Only equipment symbols of a kind with states are selected.
  if (obj->GetVidobjged() != 25 || obj->m_nNeccond == 0) return true;
  m_selection.push_back(obj);
  InvalObj(obj);
  return true;
}

void CTrosk::OnDraw(CDC* dc) {
  CTroskDoc* doc = GetDocument();
  if (!doc) return;
  m_bPrinting = dc->IsPrinting();
  // The first screen drawing centres the scheme first, so that all of it is drawn at that scale.
  if (!m_bPrinting && m_bFitPending) {
    // Cleared before the call, since centring invalidates the window and the next paint would
    // otherwise centre again and undo the user's zoom or scroll.
    m_bFitPending = 0;
    OnCenterTrosk();
  }
  m_dSymbolScale = m_dScale / 4;
  CRect clip;
  // The clip is read and filled while the context still has the mapping it came with; after the
  // mapping changes below, the same numbers would mean another area.
  dc->GetClipBox(&clip);
  if (!m_bPrinting && m_firstClient.left == -1) m_firstClient = clip;
  CBrush paper;
  if (!paper.CreateSolidBrush(doc->GetPaperColor())) return;
  if (!m_bPrinting) dc->FillRect(clip, &paper);
  // On paper, coordinates count from the scheme's lower left corner, so that A below is (0,0); on
  // screen they count from the corner of the whole 0..1000 square.
  auto map = [&](double x, double y) {
    const double ox = m_bPrinting ? doc->m_dLeft0 : 0, oy = m_bPrinting ? doc->m_dBottom0 : 0;
    return CPoint(int((x - ox) * m_dScale), int((y - oy) * m_dScale));
  };
  doc->m_drawRect = CRect(map(doc->m_dLeft + 1, doc->m_dBottom + 1), map(doc->m_dRight + 1, doc->m_dTop + 1));
  const CPoint A = map(doc->m_dLeft0, doc->m_dBottom0), B = map(doc->m_dLeft0 + 0.01, doc->m_dTop0),
               C = map(doc->m_dRight0, doc->m_dTop0);
  // At least 1, because dy / dx is formed below and a window extent of 0 is not accepted.
  const int dx = std::max(1, int(C.x - A.x)), dy = std::max(1, int(B.y - A.y));
  // The mode comes first because extents are ignored in the fixed modes, and with this mode the
  // window extent has to be set before the viewport's.
  dc->SetMapMode(MM_ISOTROPIC);
  if (m_bPrinting) {
    // Printer dots in a millimetre, for each direction on its own.
    const double kx = double(dc->GetDeviceCaps(HORZRES)) / std::max(1, dc->GetDeviceCaps(HORZSIZE));
    const double ky = double(dc->GetDeviceCaps(VERTRES)) / std::max(1, dc->GetDeviceCaps(VERTSIZE));
    const int left = int((m_printMargins.left / 10) * kx), bottom = int((m_printMargins.bottom / 10) * ky);
    // The height follows from the printed width and the scheme's proportions: 190 mm at 12 dots a
    // millimetre is 2280 dots, and a scheme half as high as wide gets 1140.
    int width = int(m_printMargins.right * kx / 100), height = int(m_printMargins.right * ky * dy / dx / 100);
    // A scheme that would run off the page is fitted into it, its proportions kept.
    const int roomW = dc->GetDeviceCaps(HORZRES) - left, roomH = dc->GetDeviceCaps(VERTRES) - bottom;
    if (width > 0 && height > 0 && roomW > 0 && roomH > 0 && (width > roomW || height > roomH)) {
      const double f = std::min(double(roomW) / width, double(roomH) / height);
      width = int(width * f);
      height = int(height * f);
    }
    dc->SetWindowExt(dx, dy);
    dc->SetWindowOrg(A);
    // The negative height turns y upward; the origin below therefore lies at the bottom edge of
    // the picture, height + bottom dots down the page.
    dc->SetViewportExt(width, -height);
    dc->SetViewportOrg(left, height + bottom);
  } else {
    CRect client;
    GetClientRect(&client);
    const int cw = std::max(1, client.Width()), ch = std::max(1, client.Height());
    // Equal extents of opposite sign give one pixel for each unit with y upward, and the window
    // origin puts the page height at the top edge.
    dc->SetWindowExt(cw, ch);
    dc->SetViewportExt(cw, -ch);
    dc->SetWindowOrg(0, m_nScrollHeight);
  }
  if (m_bPrinting && m_nPrintRect) {
    CPen red;
    // A pen of width 0 is one dot wide under any mapping, and the hollow brush keeps the inside of
    // the frame clear.
    red.CreatePen(PS_SOLID, 0, RGB(255, 0, 0));
    CPen* oldPen = dc->SelectObject(&red);
    CGdiObject* oldBrush = dc->SelectStockObject(HOLLOW_BRUSH);
    dc->Rectangle(A.x, A.y, C.x, C.y - 1);
    // The old pen goes back before red is destroyed, as a pen still selected in a context cannot
    // be deleted.
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
  }
  // CTroskDoc::Draw leaves the raster out, so it is drawn here, and before the objects so that
  // they lie over it. Setting 1 shows both, 0 the raster alone, and other values the objects
  // alone.
  CDrawObj* raster = doc->GetRasterObj();
  if (doc->m_strPictureFile.IsEmpty()) {
    doc->Draw(dc, this);
  } else if (doc->m_nPictureSetting == 1) {
    if (raster) raster->Draw(dc);
    doc->Draw(dc, this);
  } else if (doc->m_nPictureSetting == 0) {
    if (raster) raster->Draw(dc);
  } else {
    doc->Draw(dc, this);
  }
  // A window opened for switching says so in the status bar, by whether the region's switching
  // goes by work orders; every other scheme window clears the note as it paints.
  SetStatusText("", 2);
  if (doc->m_bSwitching) {
    // The region number selects the section to read: region 7 reads MODESW from Nreg_7. An absent
    // value counts as 0 and gives the first note.
    const int region = int(GetPrivateProfileInt("Marnshort", "Nregion", 0, "./mnevo.ini"));
    CString section;
    section.Format("Nreg_%d", region);
    const UINT modesw = GetPrivateProfileInt(section, "MODESW", 0, "./Fasq.ini");
    SetStatusText(CStringRc(modesw == 0 ? IDS_TROSK_SWITCHING_NOTE : IDS_TROSK_SWITCHING_NOTE2), 1);
  } else {
    SetStatusText("", 1);
  }
}

void CTrosk::SetStatusText(const CString& text, int pane) {
  auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
  auto* bar = frame ? dynamic_cast<CStatusBar*>(frame->GetMessageBar()) : nullptr;
  // Without a live status bar, or with a pane number it does not have, the text is dropped
  // quietly, so painting does not depend on the main window's make-up.
  if (!bar || !::IsWindow(bar->GetSafeHwnd()) || pane < 0 || pane >= bar->GetCount()) return;
  bar->SetPaneText(pane, text.GetString());
}

// ---- ChildTrosk

IMPLEMENT_DYNCREATE(ChildTrosk, CMDIChildWnd)

BEGIN_MESSAGE_MAP(ChildTrosk, CMDIChildWnd)
ON_WM_CREATE()
ON_COMMAND(ID_TROSK_END_SWITCH, OnEndSwitch)
ON_UPDATE_COMMAND_UI(ID_TROSK_END_SWITCH, OnUpdateEndSwitch)
ON_WM_CLOSE()
END_MESSAGE_MAP()

namespace {
bool SwitchingFrame(ChildTrosk* frame) {
  auto* doc = dynamic_cast<CTroskDoc*>(frame->GetActiveDocument());
  return doc && doc->m_bSwitching;
}
// The entry stays null when the switching library or its function was not found, and nothing is
// called then.
void EndSwitching(bool switching) {
  if (switching && State().swChenR) reinterpret_cast<void (*)()>(State().swChenR)();
}
}  // namespace

void ChildTrosk::OnEndSwitch() {
  // Asked before the window goes, because destroying it also frees the frame and may free the
  // document. What follows uses only this local value and no member.
  const bool switching = SwitchingFrame(this);
  DestroyWindow();
  EndSwitching(switching);
}

void ChildTrosk::OnUpdateEndSwitch(CCmdUI* cmd) {
  cmd->Enable(SwitchingFrame(this));
}

void ChildTrosk::OnClose() {
  // Taken beforehand for the same reason as in OnEndSwitch: closing normally ends in the frame
  // being deleted.
  const bool switching = SwitchingFrame(this);
  CMDIChildWnd::OnClose();
  EndSwitching(switching);
}

ChildTrosk::ChildTrosk() = default;

// The frame's tool bar: the large one when the map's settings ask for it; a frame without its bar
// is not made.
int ChildTrosk::OnCreate(LPCREATESTRUCT cs) {
  if (CMDIChildWnd::OnCreate(cs) == -1) return -1;
  const bool large = GetPrivateProfileInt("Global", "LargToolBar", 0, "./Fasq.ini") != 0;
  if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER,
                             CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR) ||
      !m_wndToolBar.LoadToolBar(large ? IDR_TROSK_BAR2 : IDR_TROSK_BAR))
    return -1;
  m_wndToolBar.SetBarStyle(m_wndToolBar.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC);
  m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
  // Both the bar and the frame must allow docking before DockControlBar is called.
  EnableDocking(CBRS_ALIGN_ANY);
  DockControlBar(&m_wndToolBar);
  return 0;
}

BOOL ChildTrosk::PreCreateWindow(CREATESTRUCT& cs) {
  // The structure keeps only a pointer to the text, so the name in State must stay unchanged until
  // the window is made.
  if (!State().className.IsEmpty()) cs.lpszClass = State().className.GetString();
  return CMDIChildWnd::PreCreateWindow(cs);
}

void ChildTrosk::ActivateFrame(int nCmdShow) {
  // The small icon of the scheme windows, from the language library.
  if (HINSTANCE res = AfxFindResourceHandle(MAKEINTRESOURCE(IDR_TROSK), RT_ICON))
    SetIcon(::LoadIcon(res, MAKEINTRESOURCE(IDR_TROSK)), FALSE);
  // A scheme opened while the active window of the program is maximised is maximised as well.
  BOOL maximised = FALSE;
  CMDIFrameWnd* main = GetMDIFrame();
  // Asked before the base call, since this frame becomes the active one there and the state of the
  // previous window could no longer be read.
  CMDIChildWnd* active = main ? main->MDIGetActive(&maximised) : nullptr;
  const bool followMaximised = active && active != this && maximised && !m_bMaximized;
  // Done on the first activation only, so that a window the user has moved stays put. A screen
  // 1920 wide gives a window of 960 by 720.
  if (!m_bPlaced) {
    m_bPlaced = true;
    const int w = GetSystemMetrics(SM_CXFULLSCREEN);
    MoveWindow(m_nCascadeX, m_nCascadeY, w / 2, w * 3 / 8);
  }
  CMDIChildWnd::ActivateFrame(nCmdShow);
  // Comes after the placing above, so that restoring the window brings back that size.
  if (followMaximised) MDIMaximize();
}

}  // namespace trosk
