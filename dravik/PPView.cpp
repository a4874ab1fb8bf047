// The graphs' common view and the piezometric view: the layout in 0.1 mm with y up and y = 0 at
// the bottom of the client area, the points' places along the path, the grid, ground, houses,
// curves with their marks, distances, names and the title; and the graph's frame.
#include <algorithm>
#include <cmath>

#include "dravik/Dravik.h"
#include "dravik/Resource.h"
#include "jentrup/LineInfo.h"
#include "jentrup/Options.h"
#include "ui/CDC.h"
#include "ui/CWinApp.h"

// The view paints a CPPDoc and handles zooming, picking a point and writing notes on the graph.
// Painting relies on a layout worked out beforehand: ResetPoints, OnSize and the zoom commands go
// through RecalcLayout to LayOut, which fixes the plot's size and then the points' x places in
// m_xPos. The drawing methods combine these with ValueToY, so x comes from the layout and y from
// the document's present range. When the document's number of points changes, ResetPoints has to
// run again, because the loops here count by m_nPointCount. OnDraw sets the painting order, from
// the frame at the back to the notes in front.
IMPLEMENT_DYNAMIC(CPPView, CScrollView)

BEGIN_MESSAGE_MAP(CPPView, CScrollView)
ON_WM_SIZE()
ON_WM_DESTROY()
ON_WM_LBUTTONDOWN()
ON_WM_RBUTTONDOWN()
ON_WM_SETCURSOR()
ON_COMMAND(ID_DRAVIK_ZOOM_IN, OnZoomIn)
ON_COMMAND(ID_DRAVIK_PLACE_NOTE, OnPlaceNote)
ON_COMMAND(IDC_DRAVIK_NOTE_OK, OnNoteOK)
ON_COMMAND(IDC_DRAVIK_NOTE_REMOVE, OnNoteRemove)
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_COMMAND(ID_DRAVIK_ZOOM_OUT, OnZoomOut)
ON_COMMAND(ID_DRAVIK_ZOOM_RESET, OnZoomReset)
ON_UPDATE_COMMAND_UI(ID_DRAVIK_ZOOM_OUT, OnUpdateZoomBack)
ON_UPDATE_COMMAND_UI(ID_DRAVIK_ZOOM_RESET, OnUpdateZoomBack)
ON_COMMAND(ID_DRAVIK_REPORTS, OnShowReports)
ON_COMMAND(ID_DRAVIK_EXPORT_BMP, OnExportBitmap)
ON_COMMAND(ID_DRAVIK_PAGE_SETUP, OnPageSetup)
ON_COMMAND(ID_DRAVIK_COPY, OnCopyToClipboard)
ON_COMMAND(ID_FILE_PRINT, OnFilePrintJob)
END_MESSAGE_MAP()

CPPView::CPPView() = default;
CPPView::~CPPView() = default;

// Pens are numbered like the document's items, 0 for the ground and 10 for the houses, and take
// the colours and weights the document holds at this moment.
void CPPView::OnInitialUpdate() {
  CScrollView::OnInitialUpdate();
  CPPDoc* d = Doc();
  m_Brushes[1].CreateSolidBrush(::GetSysColor(COLOR_WINDOW));
  m_Brushes[2].CreateSolidBrush(RGB(128, 128, 128));
  m_Pens[10].CreatePen(PS_SOLID, 1, d->m_Color[10]);
  // Windows pen styles used here run from 0 to 4; a higher line type gets a solid pen and can be
  // drawn in its own style only by the line library in DrawLineOfType.
  m_Pens[0].CreatePen(d->m_LineType[0] <= 4 ? d->m_LineType[0] : PS_SOLID, d->m_LineWeight[0], d->m_Color[0]);
  m_Pens[11].CreatePen(PS_SOLID, 1, d->m_Color[11]);
  // The width is in logical units, so 13 is 1.3 mm.
  m_Pens[12].CreatePen(PS_SOLID, 13, d->m_Color[12]);
  m_Pens[13].CreatePen(PS_DASH, 1, d->m_Color[13]);
  m_Pens[17].CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  for (int c = d->m_nFirstCurve; c <= d->m_nLastCurve && c < 20; ++c)
    if (c != 0 && c != 10)
      m_Pens[c].CreatePen(d->m_LineType[c] <= 4 ? d->m_LineType[c] : PS_SOLID, d->m_LineWeight[c],
                          d->m_Color[c]);
  // The fonts must exist before ResetPoints, as the layout measures text with them.
  CreateFonts();
  ResetPoints();
}

// Takes over the document's number of points and rebuilds the layout. The DC is set to MM_LOMETRIC
// first because RecalcLayout converts pixels with it.
void CPPView::ResetPoints() {
  m_nPointCount = Doc()->m_nPoints;
  m_xPos.assign(size_t(m_nPointCount), 0);
  CRect r;
  GetClientRect(&r);
  CClientDC dc(this);
  dc.SetMapMode(MM_LOMETRIC);
  RecalcLayout(&dc, r.Width(), r.Height());
}

// The document keeps font heights in pixels and the drawing needs 0.1 mm. At 96 pixels to the
// inch, -12 becomes about -32.
void CPPView::CreateFonts() {
  CPPDoc* d = Doc();
  CClientDC dc(this);
  dc.SetMapMode(MM_LOMETRIC);
  auto make = [&](CFont& font, LOGFONT lf, bool turned) {
    CSize s(0, lf.lfHeight);
    dc.DPtoLP(&s);
    // The sign is put back after the conversion because it has a meaning in Windows: a negative
    // height is that of the characters, a positive one that of the whole cell.
    lf.lfHeight = lf.lfHeight < 0 ? -std::abs(s.cy) : std::abs(s.cy);
    if (!turned) lf.lfEscapement = lf.lfOrientation = 0;
    // OnDraw calls CreateFonts for each painting, so the previous handle is freed before a new one
    // is attached.
    font.DeleteObject();
    font.CreateFontIndirect(&lf);
  };
  make(m_fontVert, d->m_lfVert, true);
  make(m_fontNameVert, d->m_lfName, true);
  make(m_fontName, d->m_lfName, false);
  make(m_fontTable, d->m_lfTable, false);
}

// Printed pages are set up by PreparePrintPage alone; what follows concerns the screen, where the
// base class applies the scroll position.
void CPPView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) {
  if (pDC->IsPrinting() && pInfo) {
    PreparePrintPage(pDC, pInfo);
    return;
  }
  pDC->SetMapMode(MM_LOMETRIC);
  CScrollView::OnPrepareDC(pDC, pInfo);
  CRect r;
  GetClientRect(&r);
  const CPoint scroll = GetScrollPosition();
  // y = 0 at the bottom edge of the client area (the scroll position moves the window).
  CRect lr = r;
  pDC->DPtoLP(&lr);
  // In this mapping mode y grows upward, so giving the top edge the height of the client area puts
  // 0 at its bottom. In a client area 150 mm high the top is 1500.
  pDC->SetWindowOrg(0, std::abs(lr.Height()));
  m_nVisibleWidth = std::abs(lr.Width());
  m_nScrollX = scroll.x;
}

// The DC must already be in MM_LOMETRIC. The converted height can come out negative as y points
// up, hence the absolute values.
void CPPView::RecalcLayout(CDC* dc, int cx, int cy) {
  CSize ext(cx, cy);
  dc->DPtoLP(&ext);
  ext.cx = std::abs(ext.cx);
  ext.cy = std::abs(ext.cy);
  LayOut(dc, ext, true);
}

// The order matters: the strips are measured first, the plot takes what they leave, and the x
// places need both the plot's width and the label gap. With screen false the scroll bars and the
// frame's bars are left alone.
void CPPView::LayOut(CDC* dc, CSize ext, bool screen) {
  MeasureTop(dc);
  MeasureBottom(dc);
  // The floor of 10 keeps the plot's height positive in a very low window.
  m_nPlotHeight = std::max(int(ext.cy) - m_nTopStrip - m_nBottom, 10);
  // Zoom stretches the width alone. A client width of 2000, a left margin of 150 and zoom 2 give
  // 4000 - 150 - 75 = 3775.
  m_nPlotWidth = m_nZoom * int(ext.cx) - m_nLeft - 75;
  m_nTop = m_nBottom + m_nPlotHeight;
  if (screen) SetScrollSizes(MM_LOMETRIC, CSize(m_nZoom * int(ext.cx), m_nTop + m_nTopStrip));
  CFont* old = dc->SelectObject(&m_fontNameVert);
  int a = dc->GetTextExtent("A").cy;
  dc->SelectObject(&m_fontVert);
  int b = dc->GetTextExtent("A").cy;
  dc->SelectObject(old);
  // The gap holds one line of each turned font side by side and 2 mm of air.
  m_nLabelGap = a + b + 20;
  CalcXPositions();
  if (!screen) return;
  if (auto* f = dynamic_cast<CPPFrame*>(GetParentFrame())) {
    f->m_nMaxY = Doc()->m_MaxY;
    f->UpdateBars();
  }
}

// Points are placed in proportion to the path's length and then pushed apart where labels would
// collide. Lengths 100 and 300 on a plot 2000 wide give 0, 500 and 2000 before the left margin is
// added.
void CPPView::CalcXPositions() {
  const int n = m_nPointCount;
  if (n == 0) return;
  CPPDoc* d = Doc();
  std::vector<double> run(size_t(n), 0.0);
  double total = 0;
  for (int i = 1; i < n; ++i) {
    double len = d->GetPoint(i)->Length;
    // A pipe of zero length counts as 1, so its two points do not share one place in the running
    // length.
    total += len == 0 ? 1.0 : len;
    run[size_t(i)] = total;
  }
  const double scale = total > 0 ? m_nPlotWidth / total : 0;
  m_xPos.assign(size_t(n), 0);
  for (int i = 1; i < n; ++i) m_xPos[size_t(i)] = int(scale * run[size_t(i)]);
  const int g = m_nLabelGap;
  // Spreading is tried only if the gaps fit into the plot at all; otherwise the places stay
  // proportional and the label methods leave out crowded texts.
  if ((n - 1) * g < m_nPlotWidth) {
    // The limit on passes ends the loop when the places cannot settle. A shortfall of 1, for
    // instance, halves to 0, which moves nothing but still reports a move.
    for (int pass = 0; pass < 100 * n; ++pass) {
      bool moved = false;
      for (int i = 1; i < n; ++i) {
        const int dist = m_xPos[size_t(i)] - m_xPos[size_t(i - 1)];
        if (dist >= g) continue;
        // The first and last points stay at the plot's edges, so their neighbours take the whole
        // shortfall. Between other points it is shared: a gap of 100 and a distance of 60 move
        // each point by 20.
        const int e = g - dist;
        if (i == 1)
          m_xPos[1] += e;
        else if (i == n - 1)
          m_xPos[size_t(n - 2)] -= e;
        else {
          m_xPos[size_t(i)] += e / 2;
          m_xPos[size_t(i - 1)] -= e / 2;
        }
        moved = true;
      }
      if (!moved) break;
    }
  }
  // The margin is added last because the steps above count from 0 at the plot's left edge.
  for (int& x : m_xPos) x += m_nLeft;
}

// With MinY 40, a range of 60, a plot height of 1200 and a bottom of 300, the value 70 lands at 30
// * 1200 / 60 + 300 = 900. NOVALUE is scaled like a number, so a caller that may meet it tests
// GetValue first, as DrawSegment does.
int CPPView::ValueToY(int point, int curve, int kind) {
  CPPDoc* d = Doc();
  if (d->m_RangeY == 0) return m_nBottom;
  return int((GetValue(point, curve, kind) - d->m_MinY) * m_nPlotHeight / d->m_RangeY + m_nBottom);
}

void CPPView::OnSize(UINT nType, int cx, int cy) {
  CScrollView::OnSize(nType, cx, cy);
  // A minimized window reports a size of 0, and the window can be sized before a document is
  // attached; neither can be laid out.
  if (cx == 0 || cy == 0 || !m_pDocument) return;
  CClientDC dc(this);
  dc.SetMapMode(MM_LOMETRIC);
  RecalcLayout(&dc, cx, cy);
  Invalidate(TRUE);
}

// Each point owns a strip one label gap wide, whatever the height of the click. A point at 500
// with a gap of 100 and a scroll of 200 answers to 250 through 350, in 0.1 mm from the client's
// left edge. Where strips overlap the first point wins, and -1 means no point.
int CPPView::PointAtClientX(int x) {
  CClientDC dc(this);
  dc.SetMapMode(MM_LOMETRIC);
  CPoint at(x, 0);
  dc.DPtoLP(&at);
  const int sx = GetScrollPosition().x, half = m_nLabelGap / 2;
  for (int i = 0; i < m_nPointCount && size_t(i) < m_xPos.size(); ++i)
    if (m_xPos[size_t(i)] - half - sx <= at.x && at.x <= m_xPos[size_t(i)] - sx + half) return i;
  return -1;
}

// While a note is being placed the click starts its box and selects nothing. Otherwise it sets the
// current point, and a click beside the points clears it with -1.
void CPPView::OnLButtonDown(UINT nFlags, CPoint point) {
  CScrollView::OnLButtonDown(nFlags, point);
  if (m_bPlacingNote) {
    // The drag of the note's box starts here.
    m_ptDragStart = m_ptLastCorner = point;
    m_bDragStarted = 1;
    // Capture makes the button's release arrive here even when the mouse has left the window.
    SetCapture();
    return;
  }
  CPPDoc* d = Doc();
  if (!d) return;
  d->m_nCurPoint = PointAtClientX(point.x);
  auto* frame = dynamic_cast<CPPFrame*>(GetParentFrame());
  if (!frame || !frame->m_wndNode.GetSafeHwnd()) return;
  // A miss does not open the node bar, but a bar already open is refreshed below so that it
  // follows the cleared selection.
  if (d->m_nCurPoint >= 0 && !CPPFrame::BarVisible(frame->m_wndNode)) frame->ShowBar(frame->m_wndNode, true);
  frame->m_wndNode.Refresh();
  frame->m_wndNode.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CPPView::OnRButtonDown(UINT nFlags, CPoint point) {
  // Stored before the base class handles the click, so that whatever the click sets off finds the
  // new point.
  m_nHitPoint = PointAtClientX(point.x);
  CScrollView::OnRButtonDown(nFlags, point);
}

BOOL CPPView::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  if (nHitTest != HTCLIENT) return CScrollView::OnSetCursor(pWnd, nHitTest, message);
  CPoint at;
  ::GetCursorPos(&at);
  ScreenToClient(&at);
  const bool cross = m_bPlacingNote || PointAtClientX(at.x) >= 0;
  ::SetCursor(::LoadCursor(nullptr, cross ? IDC_CROSS : IDC_ARROW));
  // TRUE stops further handling, which would put the class cursor back.
  return TRUE;
}

// This just arms the mode: OnLButtonDown starts the drag and OnLButtonUp ends it. It is refused
// while an editor is open, because its three controls are single members of the view.
void CPPView::OnPlaceNote() {
  if (m_bEditingNote) return;
  m_bPlacingNote = 1;
}

namespace {
// The box of a drag from a to b, at least 50 wide and 20 high (pixels).
CRect NoteBox(CPoint a, CPoint b) {
  // The drag may run in either direction. From (200, 100) to (190, 95) the box starts at (190, 95)
  // and is widened to (240, 115).
  CRect r(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
  r.right = std::max(r.right, r.left + 50);
  r.bottom = std::max(r.bottom, r.top + 20);
  return r;
}
}  // namespace

void CPPView::OnMouseMove(UINT nFlags, CPoint point) {
  if (m_bPlacingNote && m_bDragStarted) {
    // The previous band is drawn over by the view, the new one drawn from the start to the mouse.
    CRect old(std::min(m_ptDragStart.x, m_ptLastCorner.x), std::min(m_ptDragStart.y, m_ptLastCorner.y),
              std::max(m_ptDragStart.x, m_ptLastCorner.x), std::max(m_ptDragStart.y, m_ptLastCorner.y));
    // The margin of 5 takes in the band's own outline, which would otherwise leave traces.
    old.InflateRect(5, 5);
    // Repainted at once, because a later painting would wipe out the new band drawn below.
    RedrawWindow(&old, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    CClientDC dc(this);
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* oldPen = dc.SelectObject(&pen);
    // The hollow brush keeps the graph visible inside the band.
    CBrush* oldBrush = static_cast<CBrush*>(dc.SelectStockObject(NULL_BRUSH));
    dc.Rectangle(std::min(m_ptDragStart.x, point.x), std::min(m_ptDragStart.y, point.y),
                 std::max(m_ptDragStart.x, point.x), std::max(m_ptDragStart.y, point.y));
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
    m_ptLastCorner = point;
  }
  CScrollView::OnMouseMove(nFlags, point);
}

// Turns the finished drag into an edit control with its two buttons below it. Both modes are
// cleared before the control is created, so a failed creation leaves the view ready for ordinary
// clicks.
void CPPView::OnLButtonUp(UINT nFlags, CPoint point) {
  CScrollView::OnLButtonUp(nFlags, point);
  if (!m_bPlacingNote || !m_bDragStarted) return;
  if (GetCapture() == this) ReleaseCapture();
  m_bDragStarted = 0;
  m_bPlacingNote = 0;
  const CRect r = NoteBox(m_ptDragStart, point);
  if (!m_noteEdit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_MULTILINE | ES_WANTRETURN, r, this,
                         IDC_DRAVIK_NOTE_EDIT))
    return;
  m_noteOk.Create("OK", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(r.left, r.bottom, r.left + 30, r.bottom + 20),
                  this, IDC_DRAVIK_NOTE_OK);
  m_noteRemove.Create("Удалить", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
                      CRect(r.left + 30, r.bottom, r.left + 90, r.bottom + 20), this, IDC_DRAVIK_NOTE_REMOVE);
  m_noteEdit.SetFocus();
  m_bEditingNote = 1;
}

// Each window is destroyed only if it exists, so the method can also be called when no editor is
// open.
void CPPView::DestroyNoteEditor() {
  for (CWnd* w : {static_cast<CWnd*>(&m_noteEdit), static_cast<CWnd*>(&m_noteOk), static_cast<CWnd*>(&m_noteRemove)})
    if (w->GetSafeHwnd()) w->DestroyWindow();
  m_bEditingNote = 0;
}

void CPPView::OnNoteOK() {
  if (!m_noteEdit.GetSafeHwnd()) return;
  GRAPHNOTE note;
  // Text and place are read before DestroyNoteEditor, which takes the window away.
  m_noteEdit.GetWindowText(note.Text);
  // The box as fractions of the client area, where the user drew it.
  CRect r, client;
  m_noteEdit.GetWindowRect(&r);
  ScreenToClient(&r);
  GetClientRect(&client);
  DestroyNoteEditor();
  // A client area without width or height would mean a division by zero; the note is then dropped.
  if (client.Width() > 0 && client.Height() > 0) {
    // Kept as a fraction, the note follows the window's size: an edge at pixel 200 of 800 is
    // stored as 0.25.
    note.Left = float(r.left) / float(client.Width());
    note.Right = float(r.right) / float(client.Width());
    note.Top = float(r.top) / float(client.Height());
    note.Bottom = float(r.bottom) / float(client.Height());
    m_Notes.push_back(note);
  }
  Invalidate(TRUE);
}

// Discards the text being edited; notes already accepted stay in m_Notes.
void CPPView::OnNoteRemove() {
  DestroyNoteEditor();
  Invalidate(TRUE);
}

// The stored fractions are applied to the whole layout, strips and margins included. Top is
// measured from above while y grows upward, so Top 0.2 in a height of 1500 gives y = 1200.
void CPPView::DrawNotes(CDC* dc) {
  if (m_Notes.empty()) return;
  CFont* old = dc->SelectObject(&m_fontName);
  const double W = m_nPlotWidth + m_nLeft + 75, H = m_nTop + m_nTopStrip;
  const double k = m_nScaleWidth;
  for (const GRAPHNOTE& n : m_Notes) {
    const int left = m_bPrintJob ? int((W - k) * n.Left + 2 * k) : int(W * n.Left);
    const CRect box(left, int((1 - n.Top) * H), int(W * n.Right), int((1 - n.Bottom) * H));
    int y = box.top;
    int from = 0;
    const int len = n.Text.GetLength();
    // The bound includes len, so text that ends in a line break still reaches its last, empty line
    // and the loop leaves through the break.
    while (from <= len) {
      int cr = n.Text.Find('\r', from);
      const CString line = n.Text.Mid(from, (cr < 0 ? len : cr) - from);
      dc->ExtTextOut(box.left, y, ETO_CLIPPED, &box, line, nullptr);
      // Lines follow each other at 4 mm, downward.
      y -= 40;
      if (cr < 0) break;
      from = cr + 1;
      // An edit control separates lines by a carriage return and a line feed; the second is
      // skipped so that it is not drawn at the start of the next line.
      if (from < len && n.Text[from] == '\n') ++from;
    }
  }
  dc->SelectObject(old);
}

void CPPView::ApplyZoom() {
  // The grid, the curves and the scale keep one origin whether a scroll bar shows or not.
  m_nExtraY = 0;
  // Setting the scroll sizes can repaint the window; with redrawing off the user sees just the
  // finished layout.
  SetRedraw(FALSE);
  CRect r;
  GetClientRect(&r);
  CClientDC dc(this);
  dc.SetMapMode(MM_LOMETRIC);
  RecalcLayout(&dc, r.Width(), r.Height());
  SetRedraw(TRUE);
  Invalidate(TRUE);
}

// The new zoom widens the plot, and the vertical range is then computed afresh unless the user has
// fixed it. The painting asked for by ApplyZoom comes later and already uses that range.
void CPPView::OnZoomIn() {
  ++m_nZoom;
  ApplyZoom();
  if (CPPDoc* d = Doc()) d->CalcAutoRangeY();
}

void CPPView::OnZoomOut() {
  // At zoom 1 the whole path fits the client's width, and this is the smallest step.
  if (m_nZoom <= 1) return;
  --m_nZoom;
  ApplyZoom();
}

void CPPView::OnZoomReset() {
  m_nZoom = 1;
  ApplyZoom();
}

void CPPView::OnUpdateZoomBack(CCmdUI* pCmdUI) {
  pCmdUI->Enable(m_nZoom != 1);
}

void CPPView::OnDestroy() {
  // Done ahead of the base class, while the view can still reach its document.
  if (CPPDoc* d = Doc()) d->DropTempTables();
  CScrollView::OnDestroy();
}

void CPPView::DrawStyledLine(CDC* dc, int item, int x0, int y0, int x1, int y1) {
  CPPDoc* d = Doc();
  DrawLineOfType(dc, d->m_LineType[item], d->m_LineWeight[item], d->m_Color[item], x0, y0, x1, y1,
                 &m_Pens[item]);
}

// The line library draws the line when there is one. Without it the given pen is used, or a
// temporary pen if that one has no handle.
void CPPView::DrawLineOfType(CDC* dc, BYTE type, BYTE width, COLORREF colour, int x0, int y0, int x1, int y1,
                             CPen* fallback) {
  int xs[2] = {x0, x1}, ys[2] = {y0, y1};
  if (CLineInfo* li = GetLineInfo()) {
    li->Line(dc, xs, ys, type, width, colour, 1);
    return;
  }
  CPen own;
  if (!fallback || !fallback->m_hObject) {
    own.CreatePen(type <= 4 ? type : PS_SOLID, width, colour);
    fallback = &own;
  }
  CPen* old = dc->SelectObject(fallback);
  dc->MoveTo(x0, y0);
  dc->LineTo(x1, y1);
  // The old pen goes back before the temporary one is destroyed at the end of the method.
  dc->SelectObject(old);
}

void CPPView::OnDraw(CDC* dc) {
  CPPDoc* d = Doc();
  CreateFonts();
  // Runs with the first painting only: the margins are taken over in tenths and the print page is
  // applied.
  if (!m_bInitDone) {
    m_bInitDone = 1;
    d->m_LeftMargin10 = d->m_LeftMargin / 10;
    d->m_BottomMargin10 = d->m_BottomMargin / 10;
    d->ApplyPrintPage();
  }
  // ValueToY and the grid divide by the range, and the x places need points.
  if (d->m_nPoints == 0 || d->m_RangeY == 0 || m_nPointCount == 0) return;
  // A range the user set keeps what lies beyond it off the bands of texts above and below.
  const int saved = d->m_bMash ? dc->SaveDC() : 0;
  // The rectangle runs from the larger y to the smaller, since y grows upward.
  if (saved) dc->IntersectClipRect(0, m_nTop + 5, m_nLeft + m_nPlotWidth + 75, m_nBottom - 5);
  dc->SetBkMode(TRANSPARENT);
  // The frame is a filled rectangle and would cover anything drawn before it.
  DrawFrameAndGrid(dc);
  if (d->m_bGround) {
    DrawGround(dc);
    if (d->m_PosInsc[0]) DrawCurveLabels(dc, 0);
  }
  if (d->m_bShow[10]) DrawHouses(dc);
  if (d->m_PosInsc[10]) DrawHouseLabels(dc);
  // A cable line's profile: its supports.
  if (!d->m_bPiezom && d->m_Req.SYSTEM == 5) DrawSupports(dc);
  // Curves come after the ground and the houses so that their lines stay visible over the bars.
  for (int c = d->m_nFirstCurve; c <= d->m_nLastCurve; ++c) {
    if (d->m_bShow[c] && !d->m_bNoValues[c]) DrawCurve(dc, c);
    if (d->m_PosInsc[c] && !d->m_bNoValues[c] && !d->m_UnderTable) DrawCurveLabels(dc, c);
  }
  if (d->m_bLong && !d->m_UnderTable) DrawDistances(dc);
  if (saved) {
    dc->RestoreDC(saved);
    // RestoreDC also brings back the background mode from before SaveDC, so it is set once more
    // for the texts that follow.
    dc->SetBkMode(TRANSPARENT);
  }
  if (d->m_bTitle) DrawTitle(dc);
  if (d->m_bDiam && !d->m_UnderTable) DrawBranchTexts(dc);
  if (d->m_bName && !d->m_UnderTable) DrawNodeNames(dc);
  if (d->m_bGeodNode) DrawGroundHeights(dc);
  if (d->m_UnderTable) DrawTable(dc);
  DrawNotes(dc);
}

// The table stands under the graph in place of the names, diameters and distances. Its eight rows
// are 30 apart: row 0 starts at y = 250 and row 7 at 40.
void CPPView::DrawTable(CDC* dc) {
  CPPDoc* d = Doc();
  CPen pen(PS_SOLID, 5, RGB(100, 100, 255));
  CPen* oldPen = dc->SelectObject(&pen);
  CFont* oldFont = dc->SelectObject(&m_fontName);
  dc->Rectangle(50, 0, m_nLeft + m_nPlotWidth, 250);
  dc->MoveTo(50, 0);
  dc->LineTo(50, 250);
  const CString level = " (" + d->m_Meas[1].Sign + ")";
  const CString titles[8] = {"Имя узла",     "Диаметр (" + d->m_Meas[3].Sign + ")",
                             "Расстояние" + level, "Покрытие",
                             "Материал",     "Трубопровод" + level,
                             "Земля" + level, "Колодец"};
  auto cell = [&](int left, int right, int row, const CString& text) {
    const int y = 250 - 30 * row;
    // The clipping keeps a long text from running into the next column.
    CRect clip(left, y, right, y - 100);
    dc->ExtTextOut(left, y, ETO_CLIPPED, &clip, text, nullptr);
  };
  const int first = m_xPos.empty() ? m_nLeft : m_xPos[0];
  for (int r = 0; r < 8; ++r) cell(55, first, r, titles[r]);
  // The columns are the points' property lines; the current point is the user's again afterwards.
  const int current = d->m_nCurPoint;
  std::vector<CString> lines;
  // A column reaches from one point to the next, so the last point has none.
  for (int j = 0; j + 1 < m_nPointCount; ++j) {
    dc->MoveTo(m_xPos[size_t(j)], 0);
    dc->LineTo(m_xPos[size_t(j)], 250);
    // GetPointTipLines takes its point from m_nCurPoint, so each column sets it in turn.
    d->m_nCurPoint = j;
    d->GetPointTipLines(lines);
    for (size_t k = 0; k < lines.size(); ++k) cell(m_xPos[size_t(j)], m_xPos[size_t(j + 1)], int(k), lines[k]);
  }
  d->m_nCurPoint = current;
  dc->SelectObject(oldFont);
  dc->SelectObject(oldPen);
}

CString CPPView::PointLabelText(int point, int curve, int kind) {
  const double v = GetValue(point, curve, kind);
  return v == NOVALUE ? CString() : Doc()->m_Meas[1].FormatValue(v);
}

// The text is turned, so its height ext.cy takes up width and its length ext.cx takes up height.
// Places 1 and 2 move the label to the left of the point, 2 and 4 move it down by its length, and
// another number leaves it to the right. With a text height of 40, place 1 starts it 10 - 60 = -50
// from the point.
void CPPView::DrawPointLabel(CDC* dc, int point, int curve, int kind) {
  CPPDoc* d = Doc();
  if (GetValue(point, curve, kind) == NOVALUE) return;
  CPoint pt = GetPointPos(point, curve, kind) + CPoint(10, 10);
  const CString text = PointLabelText(point, curve, kind);
  const CSize ext = dc->GetTextExtent(text);
  switch (d->m_PosInsc[curve]) {
    case 1:
      pt.x -= 20 + ext.cy;
      break;
    case 2:
      pt.x -= 20 + ext.cy;
      pt.y -= 20 + ext.cx;
      break;
    case 4:
      pt.y -= 20 + ext.cx;
      break;
    default:
      break;
  }
  dc->TextOut(pt.x, pt.y, text);
}

void CPPView::DrawCurveLabels(CDC* dc, int c) {
  CPPDoc* d = Doc();
  CFont* old = dc->SelectObject(&m_fontVert);
  dc->SetTextColor(d->m_Color[15]);
  int last = 0;
  for (int i = 0; i < m_nPointCount; ++i) {
    // Crowding is judged against the last point that got a label, not the last one visited, so
    // skipped points do not thin out the row further.
    if (i > 0 && LabelsCrowd(i, last)) continue;
    DrawPointLabel(dc, i, c, 0);
    // A second label at the same height would be printed over the first.
    if (ValueToY(i, c, 1) != ValueToY(i, c, 0)) DrawPointLabel(dc, i, c, 1);
    if (ValueToY(i, c, 2) != 0 && d->m_Ps) DrawPointLabel(dc, i, c, 2);
    last = i;
  }
  dc->SelectObject(old);
}

void CPPView::DrawHouseLabels(CDC* dc) {
  CPPDoc* d = Doc();
  CFont* old = dc->SelectObject(&m_fontVert);
  dc->SetTextColor(d->m_Color[15]);
  for (int i = 0; i < m_nPointCount; ++i) {
    // The distance to the previous point, drawn or not.
    if (i > 0 && LabelsCrowd(i, i - 1)) continue;
    if (d->HeightAboveGround(d->GetPoint(i)->House, i) > 0) DrawPointLabel(dc, i, 10, 0);
  }
  dc->SelectObject(old);
}

// Writes the text of each pipe under the graph, at the middle between its two points. The text
// belongs to the pipe that ends at point i, and the last pipe is labelled even when crowded.
void CPPView::DrawBranchTexts(CDC* dc) {
  CPPDoc* d = Doc();
  if (m_nPointCount < 2) return;
  CFont* old = dc->SelectObject(&m_fontVert);
  dc->SetTextColor(d->m_Color[15]);
  int last = 0;
  for (int i = 1; i < m_nPointCount; ++i) {
    if (i != m_nPointCount - 1 && LabelsCrowd(i, last)) continue;
    const CString text = GetPointText(i, 2);
    const int b = m_xPos[size_t(i)] - m_xPos[size_t(i - 1)];
    // An earlier round may have left the level font selected, and the test below needs the extent
    // in the turned one.
    dc->SelectObject(&m_fontVert);
    const CSize ext = dc->GetTextExtent(text);
    // Turned where the pipe is too short for the text level; the turned text reads downward from
    // where it starts, so it starts 5 under the graph's bottom.
    if (0.6 * b <= ext.cx) {
      dc->TextOut(m_xPos[size_t(i)] - b / 2, m_nBottom - 5, text);
    } else {
      dc->SelectObject(&m_fontName);
      const CSize level = dc->GetTextExtent(text);
      dc->TextOut(m_xPos[size_t(i)] - int(level.cx) / 2 - b / 2, m_nBottom - 10, text);
    }
    last = i;
  }
  dc->SelectObject(old);
}

void CPPView::DrawGroundHeights(CDC* dc) {
  CPPDoc* d = Doc();
  CFont* old = dc->SelectObject(&m_fontName);
  dc->SetTextColor(d->m_Color[0]);
  int last = 0;
  for (int i = 0; i < m_nPointCount; ++i) {
    // The two ends of the path keep their heights even when crowded.
    if (i > 0 && i < m_nPointCount - 1 && LabelsCrowd(i, last))
      continue;
    CString text;
    text.Format("%.0f", d->GetPoint(i)->Geoh);
    const CSize ext = dc->GetTextExtent(text);
    // The number stands 3.5 mm above the ground line, or above the plot's bottom when no ground is
    // drawn.
    const int y = (d->m_bGround ? ValueToY(i, 0, 0) : m_nBottom) + 35;
    dc->TextOut(m_xPos[size_t(i)] - int(ext.cy) / 2 + 1, y, text);
    last = i;
  }
  dc->SelectObject(old);
}

// The step is in units of the value. A manual step also sets the number of steps: 40 to 100 by 10
// gives 6. Without one the range is divided by m_dGridSteps, and 60 over 6 gives 10 again.
double CPPView::GridStep() {
  CPPDoc* d = Doc();
  if (d->m_bIsStepManual && d->m_YStep > 0) {
    m_dGridSteps = (d->m_MaxY - d->m_MinY) / d->m_YStep;
    return d->m_YStep;
  }
  return d->m_RangeY / (m_dGridSteps > 0 ? m_dGridSteps : 1.0);
}

void CPPView::DrawFrameAndGrid(CDC* dc) {
  CPPDoc* d = Doc();
  CPen* old = dc->SelectObject(&m_Pens[12]);
  dc->Rectangle(m_nLeft, m_nBottom, m_nLeft + m_nPlotWidth, m_nTop);
  if (d->m_bNet) {
    const double step = GridStep();
    dc->SelectObject(&m_Pens[13]);
    // A step of nothing would never reach the top: such a grid has no lines.
    if (step > 0)
      for (double v = 0.0; v <= d->m_RangeY; v += step) {
        // Here v counts from the lower limit of the range, so the first line lies on the plot's
        // bottom.
        int y = int(m_nPlotHeight * v / d->m_RangeY + m_nBottom + m_nExtraY);
        dc->MoveTo(m_nLeft, y);
        dc->LineTo(m_nLeft + m_nPlotWidth, y);
      }
    // The first and last points lie on the frame's sides and need no line of their own.
    for (int i = 1; i + 1 < m_nPointCount; ++i) {
      dc->MoveTo(m_xPos[size_t(i)], m_nBottom);
      dc->LineTo(m_xPos[size_t(i)], m_nTop);
    }
  }
  dc->SelectObject(old);
}

void CPPView::DrawGround(CDC* dc) {
  for (int i = 1; i < m_nPointCount; ++i)
    DrawStyledLine(dc, 0, m_xPos[size_t(i - 1)], ValueToY(i - 1, 0, 0), m_xPos[size_t(i)], ValueToY(i, 0, 0));
}

void CPPView::DrawHouses(CDC* dc) {
  CPPDoc* d = Doc();
  // Made at the first use and kept for later paintings; DrawSupports looks at the same brush.
  if (!m_Brushes[0].m_hObject) m_Brushes[0].CreateHatchBrush(HS_DIAGCROSS, RGB(0, 0, 0));
  dc->SetBkColor(d->m_Color[10]);
  CPen* oldPen = dc->SelectObject(&m_Pens[10]);
  CBrush* oldBrush = dc->SelectObject(&m_Brushes[0]);
  int w = d->m_MarkSize[10];
  // This is half the bar's width: the default mark size 36 gives a bar of 7.2 mm, and a size
  // outside 1 to 99 gives 6 mm.
  if (w > 99 || w < 1) w = 30;
  for (int i = 0; i < m_nPointCount; ++i) {
    if (d->HeightAboveGround(d->GetPoint(i)->House, i) == 0) continue;
    const int x = m_xPos[size_t(i)];
    dc->Rectangle(x - w, ValueToY(i, 10, 0), x + w, ValueToY(i, 0, 0));
  }
  dc->SelectObject(oldBrush);
  dc->SelectObject(oldPen);
}

// At each point the marks come after the segment that leaves it, so they lie over the line ends on
// both sides.
void CPPView::DrawCurve(CDC* dc, int c) {
  CPPDoc* d = Doc();
  CPen* old = dc->SelectObject(&m_Pens[c]);
  for (int i = 0; i < m_nPointCount; ++i) {
    if (d->m_Ps) DrawPointBar(dc, i, c);
    if (i < m_nPointCount - 1) DrawSegment(dc, i, c);
    DrawPointMarks(dc, i, c);
  }
  dc->SelectObject(old);
}

// Joins the point's third value to its second by an upright line and marks the third;
// DrawPointMarks marks the second.
void CPPView::DrawPointBar(CDC* dc, int i, int c) {
  if (GetValue(i, c, 2) == NOVALUE) return;
  DrawStyledLine(dc, c, m_xPos[size_t(i)], ValueToY(i, c, 2), m_xPos[size_t(i)], ValueToY(i, c, 1));
  CPoint p = GetPointPos(i, c, 2);
  DrawCurveMark(dc, p.x, p.y, c);
}

// Draws the curve from point i to the next point that has a value. It leaves by kind 1 and arrives
// by kind 0, each replaced by the other kind when unset, so a jump of value at a point shows as an
// upright step drawn by DrawPointMarks.
void CPPView::DrawSegment(CDC* dc, int i, int c) {
  CPPDoc* d = Doc();
  if (GetValue(i, c, 1) == NOVALUE && GetValue(i, c, 0) == NOVALUE) return;
  // With the double line the pipe's two walls: its width on the graph's scale of values.
  float w = 0;
  GetLineWidth(i + 1, &w, nullptr);
  int t = 0;
  if (d->m_bDoubleLine && w > NOVALUE) {
    if (dc->IsPrinting()) {
      t = d->m_PrintSize != 0 ? d->m_RangeY * 1000 / d->m_PrintSize : 0;
    } else {
      CRect r;
      GetClientRect(&r);
      t = r.top != r.bottom ? d->m_RangeY * 10000 / (r.top - r.bottom) : 0;
    }
  }
  // A t of 0 gives a width of 0 instead of a division by zero, and the two walls then fall on one
  // line.
  w = t != 0 ? float(w * 10.0 / t) : 0.0f;
  const int y0 = GetValue(i, c, 1) != NOVALUE ? ValueToY(i, c, 1) : ValueToY(i, c, 0);
  int j = i + 1;
  while (j < m_nPointCount && GetValue(j, c, 0) == NOVALUE && GetValue(j, c, 1) == NOVALUE) ++j;
  // No later point has a value, so the curve ends here.
  if (j >= m_nPointCount) return;
  // Unless m_bJoining is set, the line is left out when item 16 has no value at the far point;
  // curve 1 looks at its kind 0 and curve 2 at its kind 1.
  if (GetValue(j, 16, (c - 1) % 2) == NOVALUE && !d->m_bJoining) return;
  const int y1 = GetValue(j, c, 0) != NOVALUE ? ValueToY(j, c, 0) : ValueToY(j, c, 1);
  const int x0 = m_xPos[size_t(i)], x1 = m_xPos[size_t(j)];
  const int upper0 = int(y0 + 0.5 * w), lower0 = int(y0 - 0.5 * w);
  const int upper1 = int(y1 + 0.5 * w), lower1 = int(upper1 - w);
  if (!d->m_bPiezom && d->m_Req.SYSTEM == 5) {
    // An overhead span sags by its length squared times the sag factor.
    const double len = d->GetPoint(j)->Length;
    // A length of 100 and a factor of 0.5 give 10000 * 0.5 * 0.001 = 5.
    const int sag = int(len * len * d->m_SagFactor * 0.001);
    // A Bezier curve whose two control points coincide reaches three quarters of the way to them
    // at its middle. Placing them 1.33 sags down therefore lets the span hang by about one sag.
    const int mid = int(((upper0 + upper1) / 2 - sag) - 0.33 * sag);
    const POINT pts[4] = {{x0, upper0}, {(x0 + x1) / 2, mid}, {(x0 + x1) / 2, mid}, {x1, upper1}};
    dc->PolyBezier(pts, 4);
    return;
  }
  DrawStyledLine(dc, c, x0, upper0, x1, upper1);
  if (d->m_bDoubleLine) DrawStyledLine(dc, c, x0, lower0, x1, lower1);
}

void CPPView::DrawSupports(CDC* dc) {
  dc->SetBkColor(RGB(0, 0, 0));
  CPen* oldPen = dc->SelectObject(&m_Pens[17]);
  CBrush* oldBrush = dc->SelectObject(&m_Brushes[2]);
  for (int i = 0; i < m_nPointCount; ++i) {
    const int x = m_xPos[size_t(i)];
    // The support is 1.6 mm wide and reaches from the ground to the value of curve 2.
    CRect r(x - 8, ValueToY(i, 2, 1), x + 8, ValueToY(i, 0, 0));
    if (m_Brushes[0].m_hObject) dc->FillRect(&r, &m_Brushes[0]);
    dc->Rectangle(&r);
  }
  dc->SelectObject(oldBrush);
  dc->SelectObject(oldPen);
}

// Marks the point's two values. One set value gets one mark, two different ones are joined by an
// upright line and marked separately, and two at the same height share a mark.
void CPPView::DrawPointMarks(CDC* dc, int i, int c) {
  const bool s = GetValue(i, c, 0) != NOVALUE, e = GetValue(i, c, 1) != NOVALUE;
  const int ys = ValueToY(i, c, 0), ye = ValueToY(i, c, 1);
  if (ys != ye && s != e) {
    CPoint p = GetPointPos(i, c, s ? 0 : 1);
    DrawCurveMark(dc, p.x, p.y, c);
    return;
  }
  if (!s || !e) return;
  if (ys != ye) {
    int top = ye;
    // When the next point has the same x, the upright line runs on to that point's value.
    if (i + 1 < m_nPointCount && m_xPos[size_t(i + 1)] == m_xPos[size_t(i)]) top = ValueToY(i + 1, c, 1);
    DrawStyledLine(dc, c, m_xPos[size_t(i)], ys, m_xPos[size_t(i)], top);
    CPoint p = GetPointPos(i, c, 0);
    DrawCurveMark(dc, p.x, p.y, c, HasMergedPoints(i));
  }
  CPoint p = GetPointPos(i, c, 1);
  DrawCurveMark(dc, p.x, p.y, c, HasMergedPoints(i));
  CPPDoc* d = Doc();
  if (d->m_Signal) {
    // The value over the ground beyond the limits of its line: the supply's (odd curves) both
    // ways, the return's above.
    const double over = GetValue(i, c, 1) - GetValue(i, 0, 0);
    const bool beyond = c % 2 ? over > d->m_SignalDirMax || over < d->m_SignalDirMin : over > d->m_SignalInvMax;
    if (beyond) DrawLimitCross(dc, p.x, p.y, 40);
  }
  // Only curve 1 carries the names of the side nodes, so they are not repeated for each curve.
  if (d->m_AdjNodes && c == 1 && size_t(i) < d->m_SideNodes.size()) {
    const CPoint pt = GetPointPos(i, 1, 1);
    // The names stand to the right of the point; at the last point they go to the left, where
    // there is still room in the plot.
    const CRect box = i < m_nPointCount - 1 ? CRect(pt.x + 40, pt.y - 170, pt.x + 540, pt.y + 130)
                                            : CRect(pt.x - 540, pt.y - 170, pt.x - 40, pt.y + 130);
    DrawCallout(dc, pt, box, d->m_SideNodes[size_t(i)]);
  }
}

void CPPView::DrawLimitCross(CDC* dc, int x, int y, int size) {
  CPen red(PS_SOLID, 5, RGB(255, 0, 0));
  CPen* old = dc->SelectObject(&red);
  const int h = size / 2;
  dc->MoveTo(x - h, y - h);
  dc->LineTo(x + h, y + h);
  dc->MoveTo(x + h, y - h);
  dc->LineTo(x - h, y + h);
  dc->SelectObject(old);
}

// The box only positions the names: they start 20 inside the edge nearer to the point, on its
// right or left, and run downward without being clipped.
void CPPView::DrawCallout(CDC* dc, CPoint pt, const CRect& box, const std::vector<CString>& names) {
  CPen black(PS_SOLID, 4, RGB(0, 0, 0));
  CPen* oldPen = dc->SelectObject(&black);
  CFont* oldFont = dc->SelectObject(&m_fontName);
  int y = box.bottom - 5;  // y grows upward: the box's upper edge is its larger y
  for (const CString& name : names) {
    const CSize ext = dc->GetTextExtent(name);
    const int x = pt.x < box.left ? box.left + 20 : box.right - int(ext.cx) - 20;
    dc->TextOut(x, y, name);
    y -= 20 + int(ext.cy);
  }
  dc->SelectObject(oldFont);
  dc->SelectObject(oldPen);
}

// The shapes scale with s in whole numbers and are filled with the brush selected in the DC. For s
// = 36 the triangle of type 1 has its base from x - 24 to x + 24 at y - 12 and its tip at y + 18.
// An unknown type draws no shape, but the sign for merged points still appears.
void CPPView::DrawMark(CDC* dc, int x, int y, BYTE type, int s, BOOL bMerged) {
  // The colour of the pen the mark is drawn in (the filled parts of types 2 and 6).
  auto penColour = [&] {
    LOGPEN lp{};
    CPen* pen = dc->GetCurrentPen();
    if (pen && pen->m_hObject) pen->GetLogPen(&lp);
    return lp.lopnColor;
  };
  auto box = [&] {
    POINT pts[4] = {{x - 2 * s / 3, y + 5 * s / 6},
                    {x + 2 * s / 3, y + 5 * s / 6},
                    {x + 2 * s / 3, y - 5 * s / 6},
                    {x - 2 * s / 3, y - 5 * s / 6}};
    dc->Polygon(pts, 4);
  };
  switch (type) {
    case 1: {
      POINT pts[3] = {{x - 2 * s / 3, y - s / 3}, {x + 2 * s / 3, y - s / 3}, {x, y + s / 2}};
      dc->Polygon(pts, 3);
      break;
    }
    case 2:
      box();
      dc->FillSolidRect(x - 3 * s / 4, y - s / 2, 3 * s / 4, s, penColour());
      break;
    case 3:
      box();
      break;
    case 4: {
      POINT pts[6] = {{x - 2 * s / 3, y},         {x - s / 4, y + 5 * s / 6}, {x + s / 3, y + 5 * s / 6},
                      {x + 2 * s / 3, y},         {x + s / 3, y - 5 * s / 6}, {x - s / 3, y - 5 * s / 6}};
      dc->Polygon(pts, 6);
      break;
    }
    case 5:
      dc->Ellipse(x - s / 2, y - s / 2, x + s / 2, y + s / 2);
      break;
    case 6: {
      const int r = s / 2, inner = 2 * r / 3;
      CBrush fill(penColour());
      CBrush* previous = dc->SelectObject(&fill);
      dc->Ellipse(x - r, y - r, x + r, y + r);
      // The inner circle is painted with the previous brush over the filled disc, which leaves a
      // ring: for s = 36 the radii are 18 and 12. The switch also releases the local brush before
      // it is destroyed.
      dc->SelectObject(previous);
      dc->Ellipse(x - inner, y - inner, x + inner, y + inner);
      break;
    }
    default:
      break;
  }
  if (bMerged) DrawMergedSign(dc, x + 20, y + 20);
}

// Draws a small crossed square twice, first in grey and then in black 0.2 mm up and to the right,
// so that the grey looks like a shadow.
void CPPView::DrawMergedSign(CDC* dc, int x, int y) {
  CPen grey(PS_SOLID, 1, RGB(200, 200, 200)), black(PS_SOLID, 1, RGB(0, 0, 0));
  CPen* old = dc->SelectObject(&grey);
  for (int pass = 0; pass < 2; ++pass) {
    const int cx = x + 2 * pass, cy = y + 2 * pass;
    if (pass == 1) dc->SelectObject(&black);
    POINT square[5] = {{cx - 10, cy - 10}, {cx + 10, cy - 10}, {cx + 10, cy + 10}, {cx - 10, cy + 10}, {cx - 10, cy - 10}};
    dc->Polyline(square, 5);
    dc->MoveTo(cx, cy - 7);
    dc->LineTo(cx, cy + 7);
    dc->MoveTo(cx - 5, cy);
    dc->LineTo(cx + 7, cy);
  }
  dc->SelectObject(old);
}

void CPPView::DrawDistances(CDC* dc) {
  CPPDoc* d = Doc();
  CFont* old = dc->SelectObject(&m_fontVert);
  dc->SetTextColor(d->m_Color[15]);
  double dist = 0;
  int last = 0;
  for (int i = 1; i < m_nPointCount; ++i) {
    const double len = d->GetPoint(i)->Length;
    // Added up before the crowding test, so pipes whose label is left out still count. Lengths
    // 100, 50 and 200 read 100, 150 and 350 when accumulated, and as they are otherwise.
    dist = d->m_bAccumDist ? dist + len : len;
    if (i != m_nPointCount - 1 && LabelsCrowd(i, last)) continue;
    CString t;
    t.Format("%.1f", dist);
    const CSize ext = dc->GetTextExtent(t);
    // The turned text reads downward from where it starts: its foot stands 5 above the ground
    // (15 above the graph's bottom without it), so the text stays above the line it measures.
    const int y =
        (d->m_bGround || d->HeightAboveGround(d->GetPoint(i)->House, i) != 0.0 ? ValueToY(i, 0, 0) + 5
                                                                               : m_nBottom + 15) +
        int(ext.cx);
    // The label stands left of the point by its own line height, and by 20 more where there is a
    // house.
    const int x =
        m_xPos[size_t(i)] - ext.cy - (d->HeightAboveGround(d->GetPoint(i)->House, i) != 0.0 ? 25 : 5);
    dc->TextOut(x, y, t);
    last = i;
  }
  dc->SelectObject(old);
}

void CPPView::DrawTitle(CDC* dc) {
  CPPDoc* d = Doc();
  CFont* old = dc->SelectObject(&m_fontTable);
  dc->SetTextColor(d->m_Color[18]);
  dc->TextOut(m_nLeft, m_nTop + m_nTopStrip - 1, d->m_sGraphName);
  dc->SelectObject(old);
}

void CPPView::DrawNodeNames(CDC* dc) {
  CPPDoc* d = Doc();
  CFont* old = dc->SelectObject(&m_fontNameVert);
  dc->SetTextColor(d->m_Color[14]);
  int last = 0;
  for (int i = 0; i < m_nPointCount; ++i) {
    // The first and last nodes are named even when crowded, so both ends of the path can be
    // identified.
    if (i > 0 && i < m_nPointCount - 1 && LabelsCrowd(i, last))
      continue;
    // Read downward from 5 under the graph, the name lies in the band that MeasureBottom made.
    dc->TextOut(m_xPos[size_t(i)], m_nBottom - 5, d->GetPoint(i)->Name);
    last = i;
  }
  dc->SelectObject(old);
}

// ---------------------------------------------------------------- the frame

IMPLEMENT_DYNCREATE(CPPFrame, CMDIChildWnd)
