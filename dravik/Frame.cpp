// The graph frame's bars: the value scale with its level markers and their dragging, the legend's
// list and rows, and the places of the floating legend and properties bars kept in ./Fasq.ini.
#include <cmath>
#include <cstdio>
#include <vector>

#include "dravik/Dravik.h"
#include "dravik/Resource.h"
#include "res/Templates.h"
#include "system/Profile.h"
#include "ui/CDC.h"
#include "ui/CommonControls.h"
#include "ui/ToolBarRows.h"
#include "ui/CWinApp.h"

namespace {

// The leading "./" makes this a path in the current directory; the Windows profile functions look
// for a bare file name in the Windows directory.
const char* const kFasq = "./Fasq.ini";

// Builds an entry's name from the bar and the property: "Legend" and "X" give "ToolBar Legend X".
// ReadBarPlaces and WriteBarPlace both go through here, so a place is found again under the name
// it was stored by.
CString Key(const char* bar, const char* what) {
  CString k;
  k.Format("ToolBar %s %s", bar, what);
  return k;
}

}  // namespace

// ---------------------------------------------------------------- the value scale

void CScaleBar::AddMarker(float value, COLORREF colour, LPCTSTR name, LPCTSTR unit) {
  // The four arrays run in parallel: one index picks a marker's value, colour, name and unit, so
  // each call must add to all four.
  m_aValue.push_back(value);
  // A plain RGB colour is below 2 to the power 24, and a float holds such whole numbers exactly,
  // so the cast back in OnPaint gives the same colour.
  m_aColour.push_back(float(colour));
  m_aName.emplace_back(name ? name : "");
  m_aUnit.emplace_back(unit ? unit : "");
}

// The pairs go together with the markers because they hold marker indices, which would point at
// other markers once the list is filled anew.
void CScaleBar::ClearMarkers() {
  m_aValue.clear();
  m_aColour.clear();
  m_aName.clear();
  m_aUnit.clear();
  m_aUpper.clear();
  m_aLower.clear();
}

void CScaleBar::ShiftMarkers(float delta) {
  for (float& v : m_aValue) v += delta;
}

// An index out of range gives -1, which a marker may also hold as its value, so the result alone
// does not tell the two apart.
float CScaleBar::GetMarkerValue(int i) const {
  return i >= 0 && i < GetMarkerCount() ? m_aValue[size_t(i)] : -1.0f;
}

// Both arguments are indices in the order of the AddMarker calls, not values. DragTo skips a pair
// while either index has no marker.
void CScaleBar::AddMarkerPair(BYTE upper, BYTE lower) {
  m_aUpper.push_back(upper);
  m_aLower.push_back(lower);
}

// Maps a value linearly to the bar's units of 0.1 mm, with y growing upwards. With minY 100, range
// 50, height 500, bottom 200 and no extra or scroll, the value 120 gives 20 * 500 / 50 + 200 - 24
// = 376. Without a layout, or with a zero range that could not be divided by, the result is -1.
int CScaleBar::ValueToBarY(float v) const {
  const ScaleLayout& l = m_layout;
  if (!l.known || l.range == 0) return -1;
  return int(std::trunc((double(v) - l.minY) * l.height / l.range + l.bottom + l.extra - l.scroll - 24.0));
}

// The inverse of ValueToBarY, with the same terms and opposite signs; a change to one needs the
// same change in the other. The result is a whole number, as 0.5 is added before the fraction is
// cut: in the example above y 376 gives 200 * 50 / 500 + 100 + 0.5 = 120.5, so 120.
float CScaleBar::BarYToValue(int y) const {
  const ScaleLayout& l = m_layout;
  if (!l.known || l.height == 0) return float(l.minY);
  return float(
      std::trunc(double(y - l.bottom - l.extra + l.scroll + 24) * l.range / l.height + l.minY + 0.5));
}

// The knob of marker k is centred 20 * (k + 1) left of the right edge, where OnPaint draws it, and
// is hit up to 10 units away on both axes. With right at 200, marker 0 takes x from 170 to 190 and
// marker 1 from 150 to 170; at 170 the lower index wins. All arguments are in bar units, as ToBar
// gives them.
int CScaleBar::HitMarker(int x, int y, int right) const {
  for (int k = 0; k < GetMarkerCount(); ++k)
    if (std::abs(ValueToBarY(m_aValue[size_t(k)]) - y) < 11 && std::abs(right - 20 * (k + 1) - x) < 11)
      return k;
  return -1;
}

// Starts a drag when the bar allows it and a knob is hit. The drag position begins at the marker's
// own height and not at the cursor's, so a press alone does not make the marker jump.
bool CScaleBar::PressAt(int x, int y, int right) {
  if (!m_bMovable) return false;
  const int k = HitMarker(x, y, right);
  if (k < 0) return false;
  m_nDrag = k;
  m_fDragY = float(ValueToBarY(m_aValue[size_t(k)]));
  return true;
}

// Moves only the drag position; the marker's value stays as it was until ReleaseDrag. The range
// limits come from the last TakeLayout, so that must run first.
void CScaleBar::DragTo(int y) {
  if (m_nDrag < 0) return;
  m_fDragY = float(y);
  const float v = BarYToValue(y);
  if (v > m_nMaxY) m_fDragY = float(ValueToBarY(float(m_nMaxY)));
  if (v < m_nMinY) m_fDragY = float(ValueToBarY(float(m_nMinY)));
  // A pair's lower marker stays below its upper one and the upper above the lower.
  for (size_t p = 0; p < m_aUpper.size() && p < m_aLower.size(); ++p) {
    // The pairs are checked after the range limits and may replace the position those set. If
    // several pairs hold the dragged marker back, the last of them in the list decides.
    const int upper = m_aUpper[p], lower = m_aLower[p];
    if (upper >= GetMarkerCount() || lower >= GetMarkerCount()) continue;
    // The comparison uses the other marker's stored value. Dragging a lower marker to 45 while its
    // upper one stands at 40 puts the drag position at the height of 40; equal values are allowed.
    if (m_nDrag == lower && m_aValue[size_t(upper)] < v)
      m_fDragY = float(ValueToBarY(m_aValue[size_t(upper)]));
    if (m_nDrag == upper && m_aValue[size_t(lower)] > v)
      m_fDragY = float(ValueToBarY(m_aValue[size_t(lower)]));
  }
}

// Turns the drag position into the marker's new value, which is therefore a whole number even if
// the old one had a fraction. It returns false when nothing was being dragged, and then m_bChanged
// is left alone.
bool CScaleBar::ReleaseDrag() {
  if (m_nDrag < 0) return false;
  m_aValue[size_t(m_nDrag)] = BarYToValue(int(m_fDragY));
  m_nDrag = -1;
  m_bChanged = 1;
  return true;
}

// The offset is added for display only and is not part of the stored value. An index without a
// marker gives an empty text.
CString CScaleBar::MarkerTip(int k) const {
  CString t;
  if (k >= 0 && k < GetMarkerCount())
    t.Format("%s = %.2f %s", m_aName[size_t(k)].GetString(), double(m_aValue[size_t(k)] + m_fOffset),
             m_aUnit[size_t(k)].GetString());
  return t;
}

// ---------------------------------------------------------------- the value scale's window

BEGIN_MESSAGE_MAP(CScaleBar, CToolBar)
ON_WM_PAINT()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_DESTROY()
ON_NOTIFY_EX_RANGE(TTN_NEEDTEXT, 0, 0xFFFFFFFF, OnToolTipText)
END_MESSAGE_MAP()

INT_PTR CScaleBar::OnToolHitTest(CPoint, TOOLINFO* pTI) const {
  // The value -1 means "no tool here" to MFC, so the general tool tip stays away while a marker is
  // dragged and the bar shows its own tip.
  if (m_nDrag >= 0 || !m_hWnd) return -1;
  if (pTI) {
    pTI->hwnd = m_hWnd;
    // The whole window is registered as one tool, known by its handle. The callback text makes the
    // tip control ask for the words by TTN_NEEDTEXT, which OnToolTipText answers.
    pTI->uId = reinterpret_cast<UINT_PTR>(m_hWnd);
    pTI->uFlags |= TTF_IDISHWND;
    pTI->lpszText = LPSTR_TEXTCALLBACK;
  }
  return GetDlgCtrlID();
}

BOOL CScaleBar::OnToolTipText(UINT, NMHDR* pNMHDR, LRESULT* pResult) {
  auto* info = reinterpret_cast<NMTTDISPINFO*>(pNMHDR);
  // Only tools known by a window handle are answered here; with the flag set, idFrom holds that
  // handle and the control's id is read from it. The id is also the number of the string shown.
  if (!info || !(info->uFlags & TTF_IDISHWND)) return FALSE;
  const int id = ::GetDlgCtrlID(reinterpret_cast<HWND>(info->hdr.idFrom));
  if (id <= 0) return FALSE;
  // The language library keeps its strings for the process's life.
  const char* text = AfxFindStringResource(nullptr, UINT(id));
  info->lpszText = const_cast<char*>(text ? text : "");
  if (pResult) *pResult = 0;
  return TRUE;
}

// The first call creates the tip window, later ones only change its text and move it, so it can
// follow the cursor without being built again. The position is in screen coordinates because the
// window is a popup.
void CScaleBar::ShowTip(CPoint screen, CSize size, const CString& text) {
  const CPoint at(screen.x + 20, screen.y - 10);
  if (!m_pTip) {
    auto* tip = new CStatic;
    if (!tip->CreateEx(WS_EX_TOPMOST, "STATIC", text, WS_POPUP | WS_BORDER | WS_VISIBLE, at.x, at.y, size.cx,
                       size.cy, m_hWnd, nullptr)) {
      // m_pTip is still null here, so a failed creation leaves no dead tip behind and the next
      // call tries again.
      delete tip;
      return;
    }
    m_pTip = tip;
    return;
  }
  m_pTip->SetWindowText(text);
  m_pTip->MoveWindow(at.x, at.y, size.cx, size.cy);
}

// The bar owns the tip object. The window may already be gone, hence the handle check, but the
// object must be deleted in either case.
void CScaleBar::HideTip() {
  if (!m_pTip) return;
  if (m_pTip->GetSafeHwnd()) m_pTip->DestroyWindow();
  delete m_pTip;
  m_pTip = nullptr;
}

void CScaleBar::OnDestroy() {
  // Windows destroys an owned popup together with its owner, but not the CStatic behind it;
  // HideTip frees that too.
  HideTip();
  CToolBar::OnDestroy();
}

// Takes a snapshot of the view's and document's geometry, on which the conversions between value
// and height rely. The paint and mouse handlers call it first, so scrolling or a new range is
// taken in. The old layout is cleared at the start, so without a graph view "known" stays false.
bool CScaleBar::TakeLayout() {
  m_layout = ScaleLayout();
  CPPView* view = m_pOwnerFrame ? dynamic_cast<CPPView*>(m_pOwnerFrame->GetActiveView()) : nullptr;
  CPPDoc* doc = view ? view->Doc() : nullptr;
  if (!doc) return false;
  m_layout.known = true;
  m_layout.bottom = view->m_nBottom;
  m_layout.extra = view->m_nExtraY;
  m_layout.height = view->m_nPlotHeight;
  // The sign of the scroll position is dropped, so the conversions can treat it as a distance:
  // ValueToBarY subtracts it and BarYToValue adds it.
  m_layout.scroll = std::abs(int(view->GetScrollPosition().y));
  m_layout.range = doc->m_RangeY;
  m_layout.minY = doc->m_MinY;
  m_nMaxY = doc->m_MaxY;
  m_nMinY = doc->m_MinY;
  return true;
}

// Sets units of 0.1 mm with y upwards and puts the client area's top at its own height, so the
// bottom edge is 0: in a bar 600 units high y runs from 600 down to 0.
void CScaleBar::PrepareBarDC(CDC* dc) const {
  dc->SetMapMode(MM_LOMETRIC);
  CRect c;
  GetClientRect(&c);
  dc->DPtoLP(&c);
  dc->SetWindowOrg(0, std::abs(c.Height()));
}

// Uses the same mapping as the painting, so a mouse point can be compared directly with the drawn
// knobs. The cast is needed because CClientDC takes a window that is not const.
CPoint CScaleBar::ToBar(CPoint client) const {
  CClientDC dc(const_cast<CScaleBar*>(this));
  PrepareBarDC(&dc);
  dc.DPtoLP(&client);
  return client;
}

// Picks 10, 5, 3 or 1 intervals so that labels of height cy fit into h. With cy 40 and h 200: 200
// / 11 = 18 is too small, so 5; 200 / 6 = 33 is too small, so 3; 200 / 4 = 50 is enough, and 3
// stays. A cy of zero or less gives 10.
int CScaleBar::IntervalCount(int h, int cy) {
  int n = 10;
  if (cy <= 0) return n;
  if (h / 11 < cy) n = 5;
  if (h / (n + 1) < cy) n = 3;
  if (h / (n + 1) < cy) n = 1;
  return n;
}

void CScaleBar::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  // The background is filled while the context still works in pixels, before PrepareBarDC changes
  // its units.
  dc.FillSolidRect(&client, ::GetSysColor(COLOR_3DFACE));
  if (!TakeLayout()) return;
  // The static cast holds because TakeLayout has just returned true, which it does only after
  // finding a CPPView as the active view.
  auto* view = static_cast<CPPView*>(m_pOwnerFrame->GetActiveView());
  CPPDoc* doc = view->Doc();
  const ScaleLayout& l = m_layout;
  PrepareBarDC(&dc);
  CRect lc = client;
  dc.DPtoLP(&lc);  // top: the height in 0.1 mm, bottom 0
  dc.SetBkMode(TRANSPARENT);
  auto* frame = dynamic_cast<CPPFrame*>(m_pOwnerFrame);
  CFont* oldFont =
      dc.SelectObject(frame && frame->m_fontMenuLo.m_hObject ? &frame->m_fontMenuLo : &view->m_fontTable);
  CString top;
  top.Format("%d", doc->m_MaxY);
  const int cy = int(dc.GetTextExtent(top).cy);
  // The scale's rectangle beside the plot, drawn sunken.
  CRect box(lc.left, std::min(int(lc.top), view->m_nTop + l.extra - 10) + 15, lc.right,
            std::max(l.bottom - cy - l.scroll + l.extra - 40, 0));
  CRect px = box;
  dc.LPtoDP(&px);
  px.NormalizeRect();
  {
    // The edge is drawn through a second context that is still in pixels, with the rectangle
    // converted to match, since Draw3dRect makes its lines one unit of the context thick.
    CClientDC pixels(this);
    pixels.Draw3dRect(&px, ::GetSysColor(COLOR_3DSHADOW), ::GetSysColor(COLOR_3DLIGHT));
  }
  const int h = std::abs(box.Height());
  const int n = IntervalCount(h, cy);
  double step = l.range / double(n);
  if (doc->m_bIsStepManual && doc->m_YStep > 0) {
    // A manual step sets the view's grid from the document's range and step, and replaces the step
    // worked out from the number of intervals.
    view->m_dGridSteps = (doc->m_MaxY - doc->m_MinY) / doc->m_YStep;
    step = doc->m_YStep;
  } else if (view->m_dGridSteps != n) {
    // The view's grid follows the scale's intervals.
    view->m_dGridSteps = n;
    // The view is repainted only when the count has changed; otherwise each painting of the bar
    // would paint the whole graph again.
    view->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  }
  CPen black;
  black.CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  CPen* oldPen = dc.SelectObject(&black);
  // No labels are drawn when even the chosen intervals are lower than a line of text. The step
  // must be above zero, or the loop below would not end.
  if (h / (n + 1) >= cy && l.range > 0 && step > 0) {
    for (double v = 0; v <= l.range; v += step) {
      // Here v counts from the bottom of the range, not from zero, so minY is missing from the
      // formula of ValueToBarY and is added back in the label.
      const int y = int(std::trunc(l.bottom + l.extra + l.height * v / l.range - l.scroll - 24.0)) + 5;
      dc.MoveTo(box.right - 15, y);
      dc.LineTo(box.right - 50, y);
      CString label;
      // Intervals below 1 need a decimal, or neighbouring labels would read alike: a range of 5 in
      // 10 intervals gives steps of 0.5.
      if (l.range / double(n) < 1.0)
        label.Format("%.1f", l.minY + v);
      else
        label.Format("%d", int(std::trunc(l.minY + v)));
      dc.TextOut(box.left + 15, y, label);
    }
  }
  // The markers: a line from the right edge and a knob, each further left than the one before.
  for (int k = 0; k < GetMarkerCount(); ++k) {
    // The dragged marker is drawn at the drag position, as its stored value does not change before
    // the button is released.
    const int y = k == m_nDrag ? int(m_fDragY) : ValueToBarY(m_aValue[size_t(k)]);
    CPen pen;
    pen.CreatePen(PS_SOLID, 5, COLORREF(m_aColour[size_t(k)]));
    dc.SelectObject(&pen);
    dc.MoveTo(box.right, y);
    dc.LineTo(box.right - 20 * k - 20, y);
    dc.Ellipse(box.right - 20 * k - 30, y - 10, box.right - 20 * k - 10, y + 10);
    // The marker's pen is destroyed at the end of this pass, and a GDI object must not be deleted
    // while a context has it selected, so the black pen takes its place first.
    dc.SelectObject(&black);
  }
  dc.SelectObject(oldPen);
  dc.SelectObject(oldFont);
}

void CScaleBar::OnLButtonDown(UINT, CPoint point) {
  if (!TakeLayout()) return;
  CRect c;
  GetClientRect(&c);
  const CPoint at = ToBar(point);
  const CPoint right = ToBar(CPoint(c.right, 0));
  if (!PressAt(at.x, at.y, right.x)) return;
  // With the mouse captured, moves and the release reach the bar even when the cursor leaves it,
  // so the drag can be brought to its end.
  SetCapture();
  // A new tip with the dragged marker's value.
  HideTip();
  CPoint screen = point;
  ClientToScreen(&screen);
  CString text;
  text.Format("%.2f", double(m_aValue[size_t(m_nDrag)]));
  ShowTip(screen, CSize(70, 20), text);
}

void CScaleBar::OnMouseMove(UINT, CPoint point) {
  if (!TakeLayout()) return;
  CPoint screen = point;
  ClientToScreen(&screen);
  if (m_nDrag < 0) {
    // Over a knob its marker's name, value and unit; elsewhere no tip.
    CRect c;
    GetClientRect(&c);
    const CPoint at = ToBar(point);
    const int k = HitMarker(at.x, at.y, ToBar(CPoint(c.right, 0)).x);
    // A tip already on screen is left as it is while the cursor stays over a knob, so it does not
    // flicker with each move.
    if (k >= 0 && !m_pTip)
      ShowTip(screen, CSize(100, 100), MarkerTip(k));
    else if (k < 0)
      HideTip();
    return;
  }
  DragTo(ToBar(point).y);
  Invalidate(TRUE);
  CString text;
  // The text is worked out from the drag position after DragTo has limited it, not from the
  // cursor, so it shows the value a release would store, plus the offset.
  text.Format("%.2f", double(BarYToValue(int(m_fDragY)) + m_fOffset));
  ShowTip(screen, CSize(100, 20), text);
}

void CScaleBar::OnLButtonUp(UINT, CPoint point) {
  if (m_nDrag < 0) return;
  if (TakeLayout()) DragTo(ToBar(point).y);
  ReleaseDrag();
  // The capture is given back only if this bar still holds it; another window may have taken it
  // meanwhile.
  if (GetCapture() == this) ReleaseCapture();
  Invalidate(TRUE);
  HideTip();
}

// ---------------------------------------------------------------- the legend

int CLListBox::AddItem(int nRow) {
  // The string is empty because DrawItem paints the row. The row number travels as item data and
  // is turned into a graph item only at drawing time. AddString reports failure by a negative
  // index, which is passed on.
  const int i = AddString("");
  if (i >= 0) SetItemData(i, DWORD_PTR(nRow));
  return i;
}

void CLListBox::MeasureItem(LPMEASUREITEMSTRUCT mis) {
  // Windows asks for the height of a fixed-height owner-drawn list once, at its creation, so
  // m_nItemHeight must have its value before Create.
  if (mis) mis->itemHeight = UINT(m_nItemHeight);
}

void CLListBox::DrawItem(LPDRAWITEMSTRUCT dis) {
  // An item number of -1 is sent for an empty list that has the focus; there is no row to draw
  // then.
  if (!dis || dis->itemID == UINT(-1) || !m_pFrame) return;
  CDC* dc = CDC::FromHandle(dis->hDC);
  auto* view = dynamic_cast<CPPView*>(m_pFrame->GetActiveView());
  auto* doc = view ? view->Doc() : nullptr;
  auto* frame = dynamic_cast<CPPFrame*>(m_pFrame);
  if (!dc || !doc) return;
  // The saved state is restored at the end, which also takes the view's pens, brushes and the font
  // out of the list's context.
  const int saved = dc->SaveDC();
  dc->SetMapMode(MM_LOMETRIC);
  dc->SetBkMode(TRANSPARENT);
  if (frame && frame->m_fontMenuLo.m_hObject) dc->SelectObject(&frame->m_fontMenuLo);
  if (view->m_Brushes[1].m_hObject) dc->SelectObject(&view->m_Brushes[1]);
  // y up from the row's bottom edge.
  const CRect device(dis->rcItem);
  dc->SetViewportOrg(device.left, device.bottom);
  dc->SetWindowOrg(0, 0);
  CSize size(device.Width(), device.Height());
  dc->DPtoLP(&size);
  const int right = std::abs(int(size.cx)), top = std::abs(int(size.cy));
  CRect text(0, top, right, 0);
  // The row is looked up in the document as it is now. If it no longer has such a row, the item is
  // -1 and none of the branches below draws.
  const int item = LegendItemOfRow(*doc, int(dis->itemData));
  dc->SetTextColor(RGB(0, 0, 0));
  if (item == 0) {
    dc->DrawText(doc->m_sItemName[0], &text, DT_WORDBREAK | DT_NOCLIP);
    if (view->m_Pens[0].m_hObject) dc->SelectObject(&view->m_Pens[0]);
    dc->MoveTo(0, 35);
    dc->LineTo(right, 35);
  } else if (item == 10) {
    dc->DrawText(doc->m_sItemName[10], &text, DT_WORDBREAK | DT_NOCLIP);
    dc->SetBkColor(doc->m_Color[10]);
    if (view->m_Brushes[0].m_hObject) dc->SelectObject(&view->m_Brushes[0]);
    if (view->m_Pens[10].m_hObject) dc->SelectObject(&view->m_Pens[10]);
    dc->Rectangle(right - 60, top - 25, right, 25);
    dc->SetBkColor(RGB(255, 255, 255));
  } else if (item > 0) {
    dc->DrawText(doc->GetItemText(item), &text, DT_WORDBREAK | DT_NOCLIP);
    if (view->m_Pens[item].m_hObject) dc->SelectObject(&view->m_Pens[item]);
    dc->MoveTo(0, 35);
    dc->LineTo(right, 35);
    view->DrawCurveMark(dc, right / 2, 35, item);
  }
  dc->RestoreDC(saved);
}

// Gives the row numbers for the list, which LegendItemOfRow turns back into items. Curves without
// values take no number. With the legend type set and curves 3 to 5, of which 4 has no values, the
// rows are 0, 1, 2 and 3.
std::vector<int> LegendRows(const CPPDoc& doc) {
  std::vector<int> rows;
  int counter = 0;
  if (doc.m_bLegendType) {
    if (doc.m_Req.SYSTEM != 5) {
      rows.push_back(0);
      rows.push_back(1);
    }
    // Curve rows start at 2 even when the two fixed rows are left out, so LegendItemOfRow need not
    // know about that case.
    counter = 2;
  }
  for (int c = doc.m_nFirstCurve; c <= doc.m_nLastCurve && c < 20; ++c)
    if (c >= 0 && !doc.m_bNoValues[c]) rows.push_back(counter++);
  return rows;
}

int LegendItemOfRow(const CPPDoc& doc, int row) {
  if (doc.m_bLegendType && row == 0) return 0;
  if (doc.m_bLegendType && row == 1) return 10;
  // Counts down over the curves that have values, skipping the same ones as LegendRows. In the
  // example there, row 3 gives position 1: curve 3 uses it up to 0, curve 4 is skipped, and curve
  // 5 is returned.
  int position = row - (doc.m_bLegendType ? 2 : 0);
  for (int c = doc.m_nFirstCurve; c <= doc.m_nLastCurve && c < 20; ++c) {
    if (c < 0 || doc.m_bNoValues[c]) continue;
    if (position-- == 0) return c;
  }
  return -1;
}

// ---------------------------------------------------------------- the bars' places

BarPlaces ReadBarPlaces(const CString& section) {
  BarPlaces b;
  auto read = [&](const char* bar, bool& shown, CPoint& at) {
    shown = GetPrivateProfileInt(section, Key(bar, "Visible"), 0, kFasq) != 0;
    at.x = int(GetPrivateProfileInt(section, Key(bar, "X"), 300, kFasq));
    at.y = int(GetPrivateProfileInt(section, Key(bar, "Y"), 300, kFasq));
    // One coordinate beyond 1200 resets both: a stored place of 1500, 200 becomes 300, 300.
    if (at.x > 1200 || at.y > 1200) at = CPoint(300, 300);
  };
  read("Legend", b.legendShown, b.legend);
  read("Properties", b.propsShown, b.props);
  return b;
}

void WriteBarPlace(const CString& section, const char* bar, bool visible, CPoint at) {
  WriteIniInt(section, Key(bar, "Visible"), visible ? 1 : 0, kFasq);
  // A hidden bar writes only its state, so the place stored while it was last visible is kept for
  // the next time.
  if (!visible) return;
  WriteIniInt(section, Key(bar, "X"), at.x, kFasq);
  WriteIniInt(section, Key(bar, "Y"), at.y, kFasq);
}

// ---------------------------------------------------------------- the text bars

BEGIN_MESSAGE_MAP(CTextBar, CToolBar)
ON_WM_PAINT()
END_MESSAGE_MAP()

void CTextBar::OnPaint() {
  // The text is brought up to date whenever the bar is painted, so invalidating a text bar is
  // enough to refresh it.
  Refresh();
  CToolBar::OnPaint();
}

namespace {

CPPDoc* ActiveGraph(CFrameWnd* frame) {
  return frame ? dynamic_cast<CPPDoc*>(frame->GetActiveDocument()) : nullptr;
}

// Refresh runs from painting, so text that has not changed must be left alone; setting it would
// cause another repaint and scroll the edit back to its start.
void SetTextIfChanged(CWnd& w, const CString& text) {
  if (!w.GetSafeHwnd()) return;
  CString now;
  w.GetWindowText(now);
  if (now != text) w.SetWindowText(text);
}

}  // namespace

void CNodeBar::Refresh() {
  CPPDoc* doc = ActiveGraph(m_pOwnerFrame);
  if (!doc) return;
  // A current point outside the path is set to the first one in the document itself, not only for
  // this display.
  if (doc->m_nCurPoint < 0 || doc->m_nCurPoint >= doc->m_nPoints) doc->m_nCurPoint = 0;
  SetTextIfChanged(*this, doc->GetCurPointName());
  // A floating bar sits in a small frame with a caption of its own, which needs the same text as
  // the bar.
  if (m_pFloatFrame && ::IsWindow(m_pFloatFrame->m_hWnd)) SetTextIfChanged(*m_pFloatFrame, doc->GetCurPointName());
  SetTextIfChanged(m_edit, doc->GetPointHint());
}

void CPropertiesBar::Refresh() {
  CPPDoc* doc = ActiveGraph(m_pOwnerFrame);
  if (!doc) return;
  CString sections, length, text;
  sections.LoadString(IDS_DRAVIK_SEGMENTS);
  length.LoadString(IDS_DRAVIK_LENGTH);
  // The number of sections is one less than the number of points: 5 points make 4 sections.
  text.Format("%s - %d. %s - %.2f м.", sections.GetString(), int(doc->m_nPoints) - 1, length.GetString(),
              doc->m_dPathLength);
  SetTextIfChanged(m_edit, text);
}

// ---------------------------------------------------------------- the frame

IMPLEMENT_DYNCREATE(CPiezomFrame, CPPFrame)
IMPLEMENT_DYNCREATE(CProfileFrame, CPPFrame)

BEGIN_MESSAGE_MAP(CPPFrame, CMDIChildWnd)
ON_WM_CREATE()
ON_MESSAGE(WM_MDIACTIVATE, OnMDIActivateMsg)
ON_COMMAND(ID_DRAVIK_TOGGLE_LEGEND, OnToggleLegend)
ON_COMMAND(ID_DRAVIK_TOGGLE_NODE, OnToggleNode)
ON_COMMAND(ID_DRAVIK_TOGGLE_PROPS, OnToggleProperties)
ON_UPDATE_COMMAND_UI(ID_DRAVIK_TOGGLE_LEGEND, OnUpdateToggleLegend)
ON_UPDATE_COMMAND_UI(ID_DRAVIK_TOGGLE_NODE, OnUpdateToggleNode)
ON_UPDATE_COMMAND_UI(ID_DRAVIK_TOGGLE_PROPS, OnUpdateToggleProperties)
END_MESSAGE_MAP()

namespace {

// A hidden floating bar of one "button" whose place a control of the bar covers.
bool MakeFloatingBar(CPPFrame* frame, CToolBar& bar, DWORD align, UINT id, UINT buttonId, CSize button,
                     CSize image, const char* title) {
  if (!bar.CreateEx(frame, TBSTYLE_FLAT, WS_CHILD | align | CBRS_BORDER_RIGHT, CRect(0, 0, 0, 0), id))
    return false;
  // MFC wants a button at least 7 wider and 6 higher than its image; the sizes passed in this file
  // keep exactly that difference. The single button gives the bar its size, and the control laid
  // over it fills the image's area.
  bar.SetSizes(button, image);
  if (!bar.SetButtons(&buttonId, 1)) return false;
  bar.SetWindowText(title);
  return true;
}

}  // namespace

int CPPFrame::OnCreate(LPCREATESTRUCT cs) {
  // A result of -1 from here or below makes Windows give up creating the frame.
  if (CMDIChildWnd::OnCreate(cs) == -1) return -1;
  // The menu font of the system, and the same in 0.1 mm units.
  NONCLIENTMETRICS ncm{};
  ncm.cbSize = sizeof ncm;
  ::SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0);
  m_fontMenu.CreateFontIndirect(&ncm.lfMenuFont);
  {
    LOGFONT lo = ncm.lfMenuFont;
    CClientDC dc(this);
    dc.SetMapMode(MM_LOMETRIC);
    CSize h(0, lo.lfHeight);
    dc.DPtoLP(&h);
    // The sign is kept because it has a meaning: a negative height is that of the characters, a
    // positive one that of the whole cell. At 96 dots per inch, -12 pixels become about -32 units.
    lo.lfHeight = lo.lfHeight < 0 ? -std::abs(int(h.cy)) : std::abs(int(h.cy));
    m_fontMenuLo.CreateFontIndirect(&lo);
  }
  // The commands' tool bar, small or large as the map's settings ask, docked at the top.
  const bool large = GetPrivateProfileInt("GLOBAL", "LargToolBar", 0, kFasq) != 0;
  // The frame must allow docking before a bar can be docked or floated in it.
  EnableDocking(CBRS_ALIGN_ANY);
  if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT | TBSTYLE_TRANSPARENT,
                             WS_CHILD | WS_VISIBLE | CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT | CBRS_BORDER_3D |
                                 CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY,
                             CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR) ||
      !m_wndToolBar.LoadToolBar(large ? IDR_DRAVIK_BAR_LARGE : IDR_DRAVIK_BAR))
    return -1;
  m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
  DockControlBar(&m_wndToolBar, AFX_IDW_DOCKBAR_TOP);
  if (!m_wndScale.CreateEx(
          this, TBSTYLE_FLAT,
          WS_CHILD | WS_VISIBLE | CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT | CBRS_TOOLTIPS | CBRS_FLYBY,
          CRect(0, 0, 0, 0), ID_DRAVIK_SCALE_BAR))
    return -1;
  m_wndScale.m_pOwnerFrame = this;
  EnableToolTips(&m_wndScale, TRUE);
  // Wide enough for a label of four digits until the first layout measures the range's.
  m_wndScale.SetSizes(CSize(67, 46), CSize(60, 40));

  // The legend: a list of the graph's lines.
  m_wndLegend.m_nItems = 1;
  if (!MakeFloatingBar(this, m_wndLegend, CBRS_ALIGN_LEFT, ID_DRAVIK_LEGEND_BAR, ID_DRAVIK_TOGGLE_LEGEND,
                       CSize(207, 406), CSize(200, 400), "Легенда"))
    return -1;
  CRect r(3, 3, 203, 403);
  if (!m_wndLegend.m_list.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_OWNERDRAWFIXED | LBS_NOINTEGRALHEIGHT, r,
                                 &m_wndLegend, ID_DRAVIK_BAR_CONTROL))
    return -1;
  m_wndLegend.m_list.ModifyStyleEx(0, WS_EX_CLIENTEDGE);
  // DrawItem reaches the view and document through this pointer and draws nothing without it.
  m_wndLegend.m_list.m_pFrame = this;

  // The node bar and the properties bar: a read-only text each.
  struct TextBar {
    CTextBar& bar;
    DWORD align;
    CSize button, image;
    UINT buttonId;
    const char* title;
  } texts[] = {{m_wndNode, CBRS_ALIGN_LEFT, CSize(350, 156), CSize(343, 150), ID_DRAVIK_TOGGLE_NODE, "Узел"},
               {m_wndProps, CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM, CSize(350, 76), CSize(343, 70),
                ID_DRAVIK_TOGGLE_PROPS, "Свойства"}};
  for (TextBar& t : texts) {
    t.bar.m_pOwnerFrame = this;
    if (!MakeFloatingBar(this, t.bar, t.align, ID_DRAVIK_TEXT_BAR, t.buttonId, t.button, t.image, t.title))
      return -1;
    CRect e(3, 3, 3 + t.image.cx, 3 + t.image.cy);
    if (!t.bar.m_edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_READONLY, e,
                             &t.bar, ID_DRAVIK_BAR_CONTROL))
      return -1;
    // The controls use the font without owning it, so it is a member of the frame and lives as
    // long as they do.
    t.bar.m_edit.SetFont(&m_fontMenu);
  }
  m_bNodeShown = 0;
  // The node bar has no stored place and starts hidden at a fixed one. The legend and properties
  // bars are floated in RestoreBars, since their places depend on the document's section.
  FloatControlBar(&m_wndNode, CPoint(300, 300), CBRS_ALIGN_LEFT);
  ShowControlBar(&m_wndNode, FALSE, FALSE);
  return 0;
}

bool CPPFrame::BarVisible(CControlBar& bar) {
  return bar.GetSafeHwnd() && bar.IsWindowVisible();
}

void CPPFrame::ShowBar(CControlBar& bar, bool show) {
  if (!bar.GetSafeHwnd()) return;
  ShowControlBar(&bar, show ? TRUE : FALSE, FALSE);
  if (show) bar.Invalidate();
}

// Gives the fallback for a bar that is not floating, as only a floating one has a small frame to
// take a place from.
CPoint CPPFrame::FloatPlace(CControlBar& bar, CPoint fallback) {
  if (!bar.m_pFloatFrame || !::IsWindow(bar.m_pFloatFrame->m_hWnd)) return fallback;
  // Where the bar was floated: the small frame's client origin.
  CPoint at(0, 0);
  bar.m_pFloatFrame->ClientToScreen(&at);
  return at;
}

void CPPFrame::RestoreBars(CPPDoc* doc) {
  if (!doc) return;
  const BarPlaces places = ReadBarPlaces(doc->GetIniSection());
  m_bLegendShown = places.legendShown ? 1 : 0;
  m_bPropsShown = places.propsShown ? 1 : 0;
  if (m_wndLegend.GetSafeHwnd()) {
    // The legend shows at the next activation, which comes when the entry point shows the frame.
    FloatControlBar(&m_wndLegend, places.legend, CBRS_ALIGN_LEFT);
    ShowBar(m_wndLegend, false);
  }
  if (m_wndProps.GetSafeHwnd()) {
    FloatControlBar(&m_wndProps, places.props, CBRS_ALIGN_LEFT);
    ShowBar(m_wndProps, m_bPropsShown != 0);
  }
}

void CPPFrame::UpdateBars() {
  auto* doc = dynamic_cast<CPPDoc*>(GetActiveDocument());
  if (!doc) return;
  auto* view = dynamic_cast<CPPView*>(GetActiveView());
  if (!view) return;
  if (m_wndScale.GetSafeHwnd()) {
    // The scale is as wide as its top label.
    CString text;
    text.Format(doc->m_RangeY / (view->m_dGridSteps > 0 ? view->m_dGridSteps : 1.0) < 1.0 ? "%.1d" : "%.0d",
                m_nMaxY);
    CClientDC dc(this);
    dc.SetMapMode(MM_LOMETRIC);
    CFont* old = dc.SelectObject(m_fontMenuLo.m_hObject ? &m_fontMenuLo : &view->m_fontTable);
    // The 30 units added are a margin of 3 mm beside the label; the width is then converted to
    // pixels, which SetSizes expects.
    CSize w(int(dc.GetTextExtent(text).cx) + 30, 0);
    dc.SelectObject(old);
    dc.LPtoDP(&w);
    const int cx = std::abs(int(w.cx));
    // The layout is worked out again only when the width differs, not at each update.
    if (m_wndScale.m_sizeImage.cx != cx) {
      m_wndScale.SetSizes(CSize(cx + 7, 46), CSize(cx, 40));
      RecalcLayout();
    }
  }
  const std::vector<int> rows = LegendRows(*doc);
  // This is the last row number plus one, not the number of rows: without the two fixed rows, rows
  // 2 and 3 give 4.
  m_wndLegend.m_nItems = BYTE(rows.empty() ? 0 : rows.back() + 1);
  if (m_wndLegend.m_list.GetSafeHwnd()) {
    m_wndLegend.m_list.ResetContent();
    for (int r : rows) m_wndLegend.m_list.AddItem(r);
  }
  if (m_wndLegend.GetSafeHwnd()) {
    // Three rows, or the next larger the bar can take, and drawn again.
    CRect rows3;
    m_wndLegend.SendMessage(TB_SETROWS, MAKEWPARAM(3, TRUE), reinterpret_cast<LPARAM>(&rows3));
    m_wndLegend.Invalidate();
  }
}

void CPPFrame::ActivateBars(bool active) {
  if (!active) {
    // The visibility must be read before the bars are hidden, as these flags are what brings them
    // back at the next activation. Floating bars lie outside the child frame and would otherwise
    // stay on screen over another graph.
    m_bLegendShown = BarVisible(m_wndLegend) ? 1 : 0;
    m_bNodeShown = BarVisible(m_wndNode) ? 1 : 0;
    m_bPropsShown = BarVisible(m_wndProps) ? 1 : 0;
    ShowBar(m_wndLegend, false);
    ShowBar(m_wndNode, false);
    ShowBar(m_wndProps, false);
    return;
  }
  ShowBar(m_wndLegend, m_bLegendShown != 0);
  ShowBar(m_wndNode, m_bNodeShown != 0);
  ShowBar(m_wndProps, m_bPropsShown != 0);
}

LRESULT CPPFrame::OnMDIActivateMsg(WPARAM wParam, LPARAM lParam) {
  // Windows sends this message to both child frames involved, with the one losing activation in
  // wParam and the one gaining it in lParam, so each compares them with its own handle.
  const HWND activated = reinterpret_cast<HWND>(lParam), deactivated = reinterpret_cast<HWND>(wParam);
  if (deactivated == m_hWnd && activated != m_hWnd)
    ActivateBars(false);
  else if (activated == m_hWnd)
    ActivateBars(true);
  return 0;
}

void CPPFrame::OnToggleLegend() {
  // The toggles go by what is on screen; the flags are brought into line when the frame is
  // deactivated.
  ShowBar(m_wndLegend, !BarVisible(m_wndLegend));
}
void CPPFrame::OnToggleNode() {
  ShowBar(m_wndNode, !BarVisible(m_wndNode));
}
void CPPFrame::OnToggleProperties() {
  ShowBar(m_wndProps, !BarVisible(m_wndProps));
}
void CPPFrame::OnUpdateToggleLegend(CCmdUI* pCmdUI) {
  pCmdUI->SetCheck(BarVisible(m_wndLegend) ? 1 : 0);
}
void CPPFrame::OnUpdateToggleNode(CCmdUI* pCmdUI) {
  pCmdUI->SetCheck(BarVisible(m_wndNode) ? 1 : 0);
}
void CPPFrame::OnUpdateToggleProperties(CCmdUI* pCmdUI) {
  pCmdUI->SetCheck(BarVisible(m_wndProps) ? 1 : 0);
}

void CPPFrame::SaveBars(CPPDoc* doc) {
  if (!doc) return;
  // The stored places are read first to serve as fallbacks, so a visible bar that is docked writes
  // back its old place.
  const BarPlaces stored = ReadBarPlaces(doc->GetIniSection());
  WriteBarPlace(doc->GetIniSection(), "Legend", BarVisible(m_wndLegend), FloatPlace(m_wndLegend, stored.legend));
  WriteBarPlace(doc->GetIniSection(), "Properties", BarVisible(m_wndProps),
                FloatPlace(m_wndProps, stored.props));
}

BOOL CPPFrame::DestroyWindow() {
  // Saving comes before the base call because the bars' visibility and places are read from their
  // windows, which are destroyed with the frame.
  if (auto* doc = dynamic_cast<CPPDoc*>(GetActiveDocument())) SaveBars(doc);
  return CMDIChildWnd::DestroyWindow();
}
