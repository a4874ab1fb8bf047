// The graph of a pump station and its frame. The view draws in pixels with y up (isotropic, window
// origin at the client's height): a plot of 30 levels whose levels 0-18 carry the heads, 0-10 the
// powers and 10-30 the efficiencies, 21 flow columns, the station's curves, working point, range
// marks and the current point. The frame holds a tool bar with the state line and keeps its
// placement in section "Анализ режимов" of Fasq.ini.
#include <algorithm>

#include "cwelmar/Cwelmar.h"
#include "cwelmar/Resource.h"
#include "system/Profile.h"
#include "ui/CWinApp.h"

namespace {
const char* const kFasq = ".\\Fasq.ini";
const char* const kSection = "Анализ режимов";
// The optimisation pop-up of the graph's menu (the menu resource of the graph window).
constexpr UINT kOptimisationPopup = 3;

// Both helpers measure in the font selected at the moment of the call, so the caller must select
// the right font first.
int TextWidth(CDC* dc, const CString& s) {
  return dc->GetTextExtent(s).cx;
}
int TextHeight(CDC* dc, const CString& s) {
  return dc->GetTextExtent(s).cy;
}
}  // namespace

IMPLEMENT_DYNCREATE(CGrafView, CScrollView)

CGrafView::CGrafView() = default;
CGrafView::~CGrafView() = default;

void CGrafView::OnInitialUpdate() {
  CScrollView::OnInitialUpdate();
  // The same 450 by 300 is the smallest plot OnDraw lays out, so a smaller client area gets scroll
  // bars instead of a squeezed graph.
  SetScrollSizes(MM_TEXT, CSize(450, 300));
}

// Maps a flow linearly between the plot's sides, without clamping. With m_left 60, m_right 360,
// m_nQMin 0 and a span of 1000, a flow of 250 lands at 60 + 75 = 135. An empty span returns the
// left side, avoiding a division by zero.
int CGrafView::XOfFlow(double q) const {
  const CGrafDoc* doc = GetDocument();
  if (doc->m_fQSpan == 0) return m_left;
  return m_left + int((m_right - m_left) * (q - doc->m_nQMin) / doc->m_fQSpan);
}

// The factor 0.6 is 18 of the 30 levels. With m_low 40, m_high 340, m_nHMin 50 and a span of 100,
// a head of 100 gives 40 + 90 = 130, which is level 9. Heads above m_nHMax come out above level
// 18.
int CGrafView::YOfHead(double h) const {
  const CGrafDoc* doc = GetDocument();
  if (doc->m_fHSpan == 0) return m_low;
  return m_low + int((m_high - m_low) * 0.6 * (h - doc->m_nHMin) / doc->m_fHSpan);
}

// Reads the margins, so ComputeMargins must run first, and ComputeGridX after it. Room for the
// power and efficiency scales is kept on the right even when they are not drawn.
void CGrafView::SetPlot(int width, int, int high) {
  m_left = m_nMarginLeft;
  m_right = width - m_nMarginPower - m_nMarginEff;
  m_low = m_nMarginBottom;
  m_high = high;
}

// Sets each margin from the widest text measured plus a small gap. The result depends on the
// document's current fonts, so it is repeated for every drawing, on screen or paper.
void CGrafView::ComputeMargins(CDC* dc) {
  CGrafDoc* doc = GetDocument();
  const CCwelmarW& st = doc->m_station;
  CFont* old = dc->SelectObject(&doc->m_fontHorz);
  CString s;
  int w = TextWidth(dc, "H," + st.m_unitH.Sign);
  for (int j = 0; j <= 9; ++j) {
    s.Format("%4.1f", doc->m_nHMin + j * double(doc->m_nHMax - doc->m_nHMin) / 9);
    w = std::max(w, TextWidth(dc, s));
  }
  m_nMarginLeft = w + 7;
  w = TextWidth(dc, "N," + st.m_unitN.Sign);
  for (int j = 0; j <= 5; ++j) {
    s.Format("%4.1f", doc->m_nNMax - j * double(doc->m_nNMax - doc->m_nNMin) / 5);
    w = std::max(w, TextWidth(dc, s));
  }
  m_nMarginPower = w + 7;
  w = TextWidth(dc, "КПД,%");
  for (int v = 100; v >= 0; v -= 10) {
    s.Format("%d", v);
    w = std::max(w, TextWidth(dc, s));
  }
  m_nMarginEff = w + 5;
  // The flow labels are drawn turned, but GetTextExtent ignores the turn: their measured width is
  // the height they need below the plot.
  dc->SelectObject(&doc->m_fontVert);
  const int step = (doc->m_nQMax - doc->m_nQMin) / 21;
  int h = 0;
  for (int i = 1; i <= 20; ++i) {
    s.Format("%d", doc->m_nQMin + i * step);
    h = std::max(h, TextWidth(dc, s));
  }
  dc->SelectObject(&doc->m_fontHorz);
  // The horizontal flow caption shares this margin, so the larger of the two needs decides.
  h = std::max(h, TextHeight(dc, "Q," + st.m_unitQ.Sign));
  m_nMarginBottom = h + 15;
  m_nMarginTop = TextHeight(dc, "A");
  dc->SelectObject(old);
}

void CGrafView::ComputeGridX() {
  m_anX.assign(22, 0);
  for (int i = 0; i <= 21; ++i) m_anX[size_t(i)] = m_nMarginLeft + (m_right - m_left) * i / 21;
}

void CGrafView::DrawGrid(CDC* dc) {
  CGrafDoc* doc = GetDocument();
  CBrush window;
  // Rectangle fills its inside with this brush, so the grid has to be drawn before the labels and
  // curves, or it would cover them.
  window.CreateSolidBrush(GetSysColor(COLOR_WINDOW));
  CPen* oldPen = dc->SelectObject(&doc->m_pens[0]);
  CBrush* oldBrush = dc->SelectObject(&window);
  dc->Rectangle(m_left, m_low, m_right, m_high);
  for (int k = 1; k < 30; ++k) {
    int from = m_left, to = m_right;
    // Even levels up to 10 get ticks on both sides, for heads on the left and powers on the right.
    // Even levels 12 to 18 get only the left tick, since the power scale ends at 10.
    if (k <= 10 && k % 2 == 0) {
      from -= 5;
      to += 5;
    } else if (k > 10 && k <= 18 && k % 2 == 0) {
      from -= 5;
    } else if (k < 19 && k % 2 == 0) {
      continue;
    }
    dc->MoveTo(from, Level(k));
    dc->LineTo(to, Level(k));
  }
  if (doc->m_station.bPowerChar) {
    // The efficiency axis stands apart, beyond the power labels. Its eleven ticks from level 10 to
    // 30 match the labels 0 to 100 in steps of 10.
    const int x = m_right + m_nMarginPower;
    dc->MoveTo(x, Level(10));
    dc->LineTo(x, Level(30));
    for (int k = 10; k <= 30; k += 2) {
      dc->MoveTo(x, Level(k));
      dc->LineTo(x + 5, Level(k));
    }
  }
  for (int i = 1; i <= 20; ++i) {
    dc->MoveTo(m_anX[size_t(i)], m_low - 5);
    dc->LineTo(m_anX[size_t(i)], m_high);
  }
  // The window brush is local and must leave the context before it is destroyed.
  dc->SelectObject(oldBrush);
  dc->SelectObject(oldPen);
}

void CGrafView::TextAtLevel(CDC* dc, int x, int level, const CString& text) {
  // With y pointing up, TextOut still takes y as the top of the text, so half the height is added
  // to centre it on the level.
  dc->TextOut(x, Level(level) + TextHeight(dc, text) / 2, text);
}

void CGrafView::DrawLabels(CDC* dc) {
  CGrafDoc* doc = GetDocument();
  const CCwelmarW& st = doc->m_station;
  CFont* old = dc->SelectObject(&doc->m_fontVert);
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(doc->m_clr[5]);
  CString s;
  // Only the limits are converted, and the labels between are even steps in the displayed unit.
  // They agree with the curves, placed in internal units, as long as the conversion is linear.
  const double qlo = st.m_unitQ.ToDisplay(doc->m_nQMin), qhi = st.m_unitQ.ToDisplay(doc->m_nQMax);
  const double qs = (qhi - qlo) / 21;
  int widest = 0;
  for (int i = 1; i <= 20; ++i) {
    s.Format("%d", int(qlo + i * qs));
    widest = std::max(widest, TextWidth(dc, s));
  }
  widest += 5;
  for (int i = 1; i <= 20; ++i) {
    s.Format("%d", int(qlo + i * qs));
    // Start plus length is the same for every label: with widest at 35, lengths 20 and 30 start at
    // 17 and 7, both summing to 37.
    dc->TextOut(m_anX[size_t(i)] - (m_bPrinting ? 19 : 7), widest - TextWidth(dc, s) + 2, s);
  }
  dc->SelectObject(&doc->m_fontHorz);
  const double hlo = st.m_unitH.ToDisplay(doc->m_nHMin), hhi = st.m_unitH.ToDisplay(doc->m_nHMax);
  for (int k = 0; k <= 18; k += 2) {
    // For displayed limits 50 and 140 the step is 10, so level 6 reads 50 + 3 * 10 = 80.
    s.Format("%4.1f", hlo + (k / 2) * (hhi - hlo) / 9);
    TextAtLevel(dc, 2, k, s);
  }
  dc->SetTextColor(doc->m_clr[2]);
  TextAtLevel(dc, 2, 20, "H," + st.m_unitH.Sign);
  if (st.bPowerChar) {
    dc->SetTextColor(doc->m_clr[5]);
    const double nlo = st.m_unitN.ToDisplay(doc->m_nNMin), nhi = st.m_unitN.ToDisplay(doc->m_nNMax);
    // Counts down from the maximum at level 10 to the minimum at level 0: for 0 to 500, j = 2 puts
    // 300 at level 6.
    for (int j = 0; j <= 5; ++j) {
      s.Format("%d", int(nhi - j * (nhi - nlo) / 5));
      TextAtLevel(dc, m_right + 5, 10 - 2 * j, s);
    }
    dc->SetTextColor(doc->m_clr[3]);
    TextAtLevel(dc, m_right + 5, 12, "N," + st.m_unitN.Sign);
  }
  dc->SetTextColor(doc->m_clr[5]);
  TextAtLevel(dc, m_right + 5, -2, "Q," + st.m_unitQ.Sign);
  if (st.bPowerChar) {
    for (int v = 100, k = 30; v >= 0; v -= 10, k -= 2) {
      s.Format("%d", v);
      TextAtLevel(dc, m_right + m_nMarginPower + 5, k, s);
    }
    dc->SetTextColor(doc->m_clr[4]);
    TextAtLevel(dc, m_right + m_nMarginPower, 8, "КПД,%");
  }
  dc->SelectObject(old);
}

// The curve number selects both the data and the pen: 2 is head, 7 the network characteristic, 3
// power, and the default case efficiency. A new number needs a pen made in the document's
// CreateGdiObjects.
void CGrafView::DrawCurve(CDC* dc, int curve) {
  CGrafDoc* doc = GetDocument();
  const CCwelmarW& st = doc->m_station;
  const int n = (curve == 2 || curve == 7) ? doc->CurvePoints() : st.nMain;
  if (n <= 0) return;
  auto y = [&](int i) {
    switch (curve) {
      case 2:
        return YOfHead(st.HSt[i]);
      case 7:
        return YOfHead(st.HNet[i]);
      case 3:
        return doc->m_fNSpan == 0
                   ? m_low
                   : m_low + int((m_high - m_low) * (1.0 / 3) * (st.NSt[i] - doc->m_nNMin) / doc->m_fNSpan);
      default:
        // Efficiency is a fraction from 0 to 1 over the upper two thirds: 0.75 gives 0.5 + 1/3, or
        // level 25, halfway between the labels 70 and 80. Power above uses the lower third.
        return m_low + int((m_high - m_low) * (st.EffSt[i] * 2.0 / 3 + 1.0 / 3));
    }
  };
  std::vector<POINT> pts;
  // The first point is pinned to the left side whatever its flow, so the curve starts at the axis.
  pts.push_back({m_left, y(0)});
  for (int i = 1; i < n; ++i) pts.push_back({XOfFlow(st.QSt[i]), y(i)});
  CPen* old = dc->SelectObject(&doc->m_pens[curve]);
  dc->Polyline(pts.data(), int(pts.size()));
  dc->SelectObject(old);
}

void CGrafView::DrawPoint(CDC* dc) {
  CGrafDoc* doc = GetDocument();
  float q = doc->m_fPointQ;
  // Without m_bOptPSt the stored flow is replaced by the one the station gives at the outlet head;
  // the other three results are only needed for the call.
  if (!doc->m_bOptPSt) {
    float n = 0, eff = 0, nel = 0;
    doc->m_station.GetPoint(&q, doc->m_fPointHout, &n, &eff, &nel);
  }
  // A point may lie up to a fifth of the span past the right side: with a maximum and span of
  // 1000, anything over 1200 is not drawn.
  if (q > doc->m_nQMax + 0.2 * doc->m_fQSpan) return;
  // On paper the radius is 5/72 inch, so the mark keeps its size at any resolution: 41 pixels at
  // 600 dpi.
  const int r = m_bPrinting ? m_nLogPixelsY * 5 / 72 : 5;
  const int x = XOfFlow(q), yy = YOfHead(doc->m_fPointHout);
  CPen* oldPen = dc->SelectObject(&doc->m_pens[1]);
  CBrush* oldBrush = dc->SelectObject(&doc->m_brushes[1]);
  dc->Ellipse(x - r, yy - r, x + r, yy + r);
  dc->SelectObject(oldBrush);
  dc->SelectObject(oldPen);
}

void CGrafView::DrawCurves(CDC* dc) {
  CGrafDoc* doc = GetDocument();
  const CCwelmarW& st = doc->m_station;
  if (doc->m_bOptPSt && doc->m_bShowNetChar) {
    // The network characteristic stays below the head scale's top.
    CRect clip(m_left, m_low, m_right, Level(18));
    // Saving and restoring the context is what removes the clipping again, so the head curve and
    // marks that follow are not cut.
    dc->SaveDC();
    CRect dev = clip;
    // Clip regions are in device units, where y points down. The converted rectangle has top and
    // bottom swapped, hence NormalizeRect.
    dc->LPtoDP(&dev);
    dev.NormalizeRect();
    CRgn rgn;
    rgn.CreateRectRgnIndirect(&dev);
    dc->SelectClipRgn(&rgn);
    DrawCurve(dc, 7);
    dc->RestoreDC(-1);
  }
  DrawCurve(dc, 2);
  CPen* oldPen = dc->SelectObject(&doc->m_pens[2]);
  CBrush* oldBrush = dc->SelectObject(&doc->m_brushes[2]);
  const int rp = m_bPrinting ? m_nLogPixelsY * 5 / 72 : 5;
  int x = XOfFlow(st.QOpt), y = YOfHead(st.HOpt);
  dc->Ellipse(x - rp, y - rp, x + rp, y + rp);
  // The returned objects are dropped here because oldPen and oldBrush already hold the context's
  // original ones.
  dc->SelectObject(&doc->m_pens[1]);
  dc->SelectObject(&doc->m_brushes[1]);
  const int r = m_bPrinting ? m_nLogPixelsY * 10 / 72 : 10;
  for (auto [q, h] : {std::pair<float, float>{st.QZoneUp, st.HZoneUp}, {st.QZoneDown, st.HZoneDown}}) {
    x = XOfFlow(q);
    y = YOfHead(h);
    dc->MoveTo(x, y - r);
    dc->LineTo(x, y + r);
  }
  dc->SelectObject(oldBrush);
  dc->SelectObject(oldPen);
  if (st.bPowerChar) {
    DrawCurve(dc, 3);
    DrawCurve(dc, 4);
  }
  // Drawn last so that no curve covers the current point.
  if (doc->m_bShowPoint) DrawPoint(dc);
}

void CGrafView::OnDraw(CDC* dc) {
  CRect client;
  GetClientRect(&client);
  const int w = client.Width(), h = client.Height();
  m_bPrinting = false;
  // Done before the mapping changes, because the client rectangle is in device pixels.
  dc->FillSolidRect(&client, GetSysColor(COLOR_WINDOW));
  dc->SetMapMode(MM_ISOTROPIC);
  // In isotropic mode the window extent must be set before the viewport extent. The negative
  // height turns y upward: with the origin at h, y = 0 falls on the client's bottom edge and y = h
  // on its top.
  dc->SetWindowExt(w, h);
  dc->SetViewportExt(w, -h);
  dc->SetWindowOrg(0, h);
  ComputeMargins(dc);
  const int pw = std::max(w, 450), ph = std::max(h, 300);
  SetPlot(pw, ph, ph - m_nMarginTop);
  ComputeGridX();
  DrawGrid(dc);
  DrawLabels(dc);
  DrawCurves(dc);
}

BOOL CGrafView::OnPreparePrinting(CPrintInfo* pInfo) {
  // Set before DoPreparePrinting, which uses the page range for the print dialog.
  pInfo->SetMaxPage(1);
  return DoPreparePrinting(pInfo);
}

// Puts printer-sized fonts into the document's shared m_fontHorz and m_fontVert, which the drawing
// methods use. They stay there until OnEndPrinting.
void CGrafView::OnBeginPrinting(CDC* dc, CPrintInfo* pInfo) {
  CGrafDoc* doc = GetDocument();
  LOGFONT lf = doc->m_lfPrint;
  // Turns points into printer pixels: a height of -10 at 600 dpi gives 6000 / 72 = 83. The
  // positive sign makes GDI read it as cell height.
  lf.lfHeight = dc->GetDeviceCaps(LOGPIXELSY) * doc->m_lfPrint.lfHeight / -72;
  doc->m_fontHorz.DeleteObject();
  doc->m_fontVert.DeleteObject();
  doc->m_fontHorz.CreateFontIndirect(&lf);
  lf.lfEscapement = lf.lfOrientation = kVerticalEscapement;
  doc->m_fontVert.CreateFontIndirect(&lf);
  CScrollView::OnBeginPrinting(dc, pInfo);
}

void CGrafView::OnPrint(CDC* dc, CPrintInfo*) {
  CGrafDoc* doc = GetDocument();
  const int w = dc->GetDeviceCaps(HORZRES), h = dc->GetDeviceCaps(VERTRES);
  // Both fields must be set before any drawing, since mark sizes and label offsets depend on them.
  m_bPrinting = true;
  m_nLogPixelsY = dc->GetDeviceCaps(LOGPIXELSY);
  dc->SetMapMode(MM_ISOTROPIC);
  dc->SetWindowExt(w, h);
  dc->SetViewportExt(w, -h);
  dc->SetWindowOrg(0, h);
  ComputeMargins(dc);
  // Three text heights are kept free above the plot for the title and the state line. With a page
  // height of 3000 and a text height of 83, m_high is 2751, the title starts at 2922 and the state
  // line at 2839.
  SetPlot(w, h, h - 3 * m_nMarginTop);
  ComputeGridX();
  CFont* old = dc->SelectObject(&doc->m_fontHorz);
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(doc->m_clr[5]);
  dc->TextOut(5, m_high + 2 * m_nMarginTop + 5, doc->GetTitle());
  dc->TextOut(5, m_high + m_nMarginTop + 5, doc->StateText());
  dc->SelectObject(old);
  DrawGrid(dc);
  DrawLabels(dc);
  DrawCurves(dc);
  m_bPrinting = false;
}

void CGrafView::OnEndPrinting(CDC* dc, CPrintInfo* pInfo) {
  // Without this the window would go on drawing with the printer's fonts.
  GetDocument()->CreateScreenFonts();
  CScrollView::OnEndPrinting(dc, pInfo);
}

// ---------------------------------------------------------------- the frame

CGrafFrame*& LastGrafFrame() {
  static CGrafFrame* frame = nullptr;
  return frame;
}

// Returns the first graph frame among the document's views, or null for a null document or none
// found; callers must check.
CGrafFrame* GrafFrameOf(CDocument* doc) {
  if (!doc) return nullptr;
  for (POSITION pos = doc->GetFirstViewPosition(); pos;)
    if (CView* view = doc->GetNextView(pos))
      if (auto* frame = dynamic_cast<CGrafFrame*>(view->GetParentFrame())) return frame;
  return nullptr;
}

IMPLEMENT_DYNCREATE(CGrafFrame, CMDIChildWnd)

BEGIN_MESSAGE_MAP(CGrafFrame, CMDIChildWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_MESSAGE(WM_MDIACTIVATE, OnMDIActivate)
END_MESSAGE_MAP()

CGrafFrame::CGrafFrame() {
  LastGrafFrame() = this;
}

CGrafFrame::~CGrafFrame() {
  // Cleared only if this frame is still the recorded one: closing an older window leaves the newer
  // one recorded, while closing the newest leaves null, not the older frame.
  if (LastGrafFrame() == this) LastGrafFrame() = nullptr;
}

BOOL CGrafFrame::PreCreateWindow(CREATESTRUCT& cs) {
  // These are the values OnDestroy saved, relative to the parent's client area; the defaults serve
  // when a key is absent.
  cs.x = int(GetPrivateProfileInt(kSection, "x", 0, kFasq));
  cs.y = int(GetPrivateProfileInt(kSection, "y", 0, kFasq));
  cs.cx = int(GetPrivateProfileInt(kSection, "cx", 450, kFasq));
  cs.cy = int(GetPrivateProfileInt(kSection, "cy", 350, kFasq));
  return CMDIChildWnd::PreCreateWindow(cs);
}

int CGrafFrame::OnCreate(LPCREATESTRUCT lpcs) {
  // Returning -1 from here on makes the window's creation fail.
  if (CMDIChildWnd::OnCreate(lpcs) == -1) return -1;
  if (!m_wndToolBar.CreateEx(
          this, TBSTYLE_FLAT,
          WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC,
          CRect(0, 0, 0, 0)) ||
      !m_wndToolBar.LoadToolBar(IDR_CW_GRAPH))
    return -1;
  // The separator at index 8 holds the state line.
  m_wndToolBar.SetButtonInfo(8, 0, TBBS_SEPARATOR, 500);
  m_wndToolBar.SetWindowText("График");
  // Both the bar and the frame must allow docking before DockControlBar is called.
  m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
  EnableDocking(CBRS_ALIGN_ANY);
  DockControlBar(&m_wndToolBar);
  return 0;
}

void CGrafFrame::SetStateText(const CString& text) {
  CRect r;
  m_wndToolBar.GetItemRect(8, &r);
  const CString line = LoadResString(IDS_CW_STATE) + ": " + text;
  // The line is created at the first call, over the toolbar's wide separator; later calls only
  // change its text.
  if (::IsWindow(m_wndState.m_hWnd)) {
    m_wndState.SetWindowText(line);
    return;
  }
  r.DeflateRect(2, 4);
  m_wndState.Create(line, WS_CHILD | WS_VISIBLE, r, &m_wndToolBar, 0xFFFF);
}

// Outside the optimisation mode the graph's menu offers no optimisation: the first activation of a
// graph window greys the optimisation pop-up of the main window's menu (the menu the graphs share)
// and takes away the network characteristic, once for the process.
LRESULT CGrafFrame::OnMDIActivate(WPARAM, LPARAM) {
  static bool menuAdjusted = false;
  if (menuAdjusted || m_bOptPSt) return 0;
  CWnd* main = AfxGetMainWnd();
  CMenu* menu = main ? main->GetMenu() : nullptr;
  // Leaves menuAdjusted false, so a later activation tries again.
  if (!menu) return 0;
  // The framework's menu bar holds no item of a maximised child before the pop-ups: the optimisation
  // pop-up is the fourth item either way.
  menu->EnableMenuItem(kOptimisationPopup, MF_BYPOSITION | MF_GRAYED);
  menu->DeleteMenu(ID_CW_NETCHAR, MF_BYCOMMAND);
  // A changed menu bar is not repainted by itself.
  main->DrawMenuBar();
  menuAdjusted = true;
  return 0;
}

void CGrafFrame::OnDestroy() {
  CRect r;
  GetWindowRect(&r);
  // GetWindowRect gives screen coordinates, but a child is created in its parent's: with the
  // parent's client area at 100, 80 and the window at 130, 100, the saved position is 30, 20.
  if (CWnd* parent = GetParent()) parent->ScreenToClient(&r);
  CString v;
  v.Format("%d", int(r.left));
  WritePrivateProfileString(kSection, "x", v, kFasq);
  v.Format("%d", int(r.top));
  WritePrivateProfileString(kSection, "y", v, kFasq);
  v.Format("%d", r.Width());
  WritePrivateProfileString(kSection, "cx", v, kFasq);
  v.Format("%d", r.Height());
  WritePrivateProfileString(kSection, "cy", v, kFasq);
  CMDIChildWnd::OnDestroy();
}
