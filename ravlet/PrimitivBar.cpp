// The symbol palettes: made from the city base's scheme types and their symbol lists, placed from
// and saved to the editor's settings file, shown for the active scheme, drawn by the catalogue.
#include "ravlet/PrimitivBar.h"

#include <algorithm>

#include "core/CTime.h"
#include "ravlet/GlobalSettings.h"
#include "ravlet/Ravlet.h"
#include "semvolt/CurBases.h"
#include "system/Profile.h"
#include "trosk/Recordsets.h"
#include "trosk/Trosk.h"
#include "trosk/Viewer.h"
#include "ui/CDC.h"
#include "ostevan/PrimitivArray.h"

// Painting, tracking and clicks share the same figures: SymbolAt turns a point into a figure
// number, OnLButtonDown stores it in the application's choice, and OnPaint draws the button whose
// figure equals that choice as sunken.
BEGIN_MESSAGE_MAP(CPrimitivBar, CToolBar)
ON_WM_PAINT()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

namespace {

// A value outside the range becomes 0, not the nearest bound: with 0 to 10000, both 10001 and -1
// give 0, while 10000 itself is kept.
int Clamped(int v, int low, int high) {
  return v < low || v > high ? 0 : v;
}

CString IniPath() {
  CRavletApp* app = GetRavletApp();
  return app ? app->SettingsPath() : CString();
}

// The default comes back when the section or the key is missing, so a first start needs no file.
int ReadInt(const CString& section, const char* key, int def) {
  return int(GetPrivateProfileInt(section, key, def, IniPath()));
}

void WriteInt(const CString& section, const CString& key, int value) {
  CString text;
  text.Format("%d", value);
  WritePrivateProfileString(section, key, text, IniPath());
}

}  // namespace

// Palette 3 has the section "Primitiv-Bar3". The number is the palette's place in the creation
// order of CreatePrimitivBars, so a change of that order gives palettes each other's saved places.
CString CPrimitivBar::Section(int number) {
  CString s;
  s.Format("%s-Bar%d", "Primitiv", number);
  return s;
}

// Reads the figure numbers of scheme type m_nSxem in ascending order. False means the query failed
// or left no symbol; m_nButtons and the stored choice are then not touched. The city base must be
// open, which CreatePrimitivBars checks before it calls this.
bool CPrimitivBar::Fill() {
  m_numfigs.clear();
  CNumfigForTyptrosk set(GetCurDB(3));
  set.m_strFilter.Format("EQUIPUSN.TYPTROSK=%d", m_nSxem);
  set.m_strSort = "EQUIP.NUMFIG";
  if (set.OpenNet(set.m_strQuery, CRecordset::readOnly, CString(), CRecordset::forwardOnly) != 1) return false;
  for (; !set.IsEOF(); set.MoveNext()) {
    // Variant 1 takes structural symbols only; variant 0 takes every symbol of the type,
    // structural ones included.
    if (m_nVariant == 1 && !trosk::PrimitivArray().IsStruct(set.m_NUMFIG)) continue;
    // Symbols beyond kMaxSymbols are read but dropped.
    if (int(m_numfigs.size()) < kMaxSymbols) m_numfigs.push_back(set.m_NUMFIG);
  }
  set.Close();
  if (m_numfigs.empty()) return false;
  m_nButtons = int(m_numfigs.size());
  // The first symbol becomes the choice, so the type has one before any click. The pair holds
  // variant 0's choice in first and variant 1's in second.
  if (CRavletApp* app = GetRavletApp()) {
    auto& choice = app->m_primitivChoice[m_nSxem];
    (m_nVariant ? choice.second : choice.first) = m_numfigs.front();
  }
  return true;
}

// Used both when a palette is made and when the button size setting changes. Without an
// application the sizes fall back to 31 and 23.
void CPrimitivBar::ApplySizes() {
  CRavletApp* app = GetRavletApp();
  CSize button, image;
  PrimitivBarSizes(app ? app->m_nButtonSize : 31, app ? app->m_nButtonImageSize : 23, button, image);
  SetSizes(button, image);
  // The floating frame is fitted again around the resized buttons, at the bar's present top left
  // corner.
  if (m_pFloatFrame && ::IsWindow(m_pFloatFrame->m_hWnd)) {
    CRect r;
    GetWindowRect(&r);
    m_pFloatFrame->FitTo(r.TopLeft());
  }
  if (m_hWnd) Invalidate();
}

// Makes the window for a palette that Fill has already loaded: buttons first, then sizes, rows and
// the floating place. False means there is no window.
bool CPrimitivBar::CreatePalette(CMainFrame* frame, int number) {
  m_nNumber = number;
  m_cxLeftBorder = m_cxRightBorder = m_cyTopBorder = m_cyBottomBorder = 15;
  if (!CreateEx(frame, TBSTYLE_FLAT,
                WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_BORDER_BOTTOM | CBRS_TOOLTIPS | CBRS_FLYBY,
                CRect(15, 15, 15, 15), ID_PRIMITIV_BAR))
    return false;
  // The count never exceeds the number of loaded figures, so a button's index is also its index in
  // m_numfigs; OnPaint and SymbolAt rely on that.
  const int count = std::min(m_nButtons, kMaxButtons);
  std::vector<UINT> ids(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) ids[size_t(i)] = UINT(ID_PRIMITIV_FIRST + i);
  SetButtons(ids.data(), count);
  ApplySizes();
  SetWindowText(m_strCaption);
  // With 14 buttons the rows wrap after the 6th and the 12th; with 12 only after the 6th, because
  // the last button takes no wrap.
  m_nColumns = 6;
  // One button of a palette is down at a time; a row ends after every sixth.
  for (int i = 0; i < count; ++i)
    SetButtonStyle(i, TBBS_CHECKGROUP | ((i + 1) % m_nColumns == 0 && i + 1 < count ? TBBS_WRAPPED : 0));
  // The saved floating place; one far off the screen comes back to the top left corner.
  const CString section = Section(number);
  const int x = Clamped(ReadInt(section, "MRUFloatXPos", 0), 0, 10000);
  const int y = Clamped(ReadInt(section, "MRUFloatYPos", 0), 0, 10000);
  frame->FloatControlBar(this, CPoint(x, y), CBRS_ALIGN_TOP);
  // The value 2 in m_nShow is the wish left by ShowPrimitivBars when it was called with setWish.
  frame->ShowControlBar(this, m_nShow == 2, FALSE);
  frame->RecalcLayout();
  return true;
}

void CPrimitivBar::SaveState() const {
  // A palette that was never painted keeps its earlier saved section, since the return comes
  // before the section is erased.
  if (!m_nNumber || !m_nButtons || !m_bPainted || !m_hWnd) return;
  const CString section = Section(m_nNumber);
  // A null key removes the whole section, so no key of an earlier save stays behind.
  WritePrivateProfileString(section, nullptr, nullptr, IniPath());
  WriteInt(section, "BarID", ID_PRIMITIV_BAR);
  const bool visible = const_cast<CPrimitivBar*>(this)->IsWindowVisible() != FALSE;
  if (!visible) WriteInt(section, "Visible", 0);
  // A bar without a floating frame saves the corner 0, 0.
  CPoint at(0, 0);
  if (m_pFloatFrame && ::IsWindow(m_pFloatFrame->m_hWnd)) {
    CRect r;
    const_cast<CPrimitivBar*>(this)->GetWindowRect(&r);
    at = r.TopLeft();
    WriteInt(section, "Horz", 1);
    WriteInt(section, "Floating", 1);
  }
  // The two pairs have different ranges: a bar at x 2500 gets XPos 0 but MRUFloatXPos 2500.
  // CreatePalette reads back the MRUFloat pair.
  WriteInt(section, "XPos", Clamped(at.x, -3, 2000));
  WriteInt(section, "YPos", Clamped(at.y, -3, 2000));
  WriteInt(section, "Docking", 0);
  WriteInt(section, "MRUDockID", 0);
  WriteInt(section, "MRUDockLeftPos", 0);
  WriteInt(section, "MRUDockTopPos", 0);
  WriteInt(section, "MRUDockRightPos", 0);
  WriteInt(section, "MRUDockBottomPos", 0);
  WriteInt(section, "MRUFloatStyle", int(CBRS_ALIGN_TOP));
  WriteInt(section, "MRUFloatXPos", Clamped(at.x, 0, 10000));
  WriteInt(section, "MRUFloatYPos", Clamped(at.y, 0, 10000));
  WriteInt(section, "Visible", 1);
}

// Returns 0 when nothing is chosen for the type. It uses find rather than the index operator, so
// asking does not add an empty entry to the map.
int CPrimitivBar::Current() const {
  CRavletApp* app = GetRavletApp();
  if (!app) return 0;
  const auto it = app->m_primitivChoice.find(m_nSxem);
  if (it == app->m_primitivChoice.end()) return 0;
  return m_nVariant ? it->second.second : it->second.first;
}

// Returns 0 for a point off the buttons; the callers take 0 as "no symbol".
int CPrimitivBar::SymbolAt(CPoint point) const {
  const int i = HitTest(point);
  return i >= 0 && i < int(m_numfigs.size()) ? m_numfigs[size_t(i)] : 0;
}

void CPrimitivBar::OnPaint() {
  CPaintDC dc(this);
  // Allows SaveState to write this palette's place.
  m_bPainted = true;
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
  const int current = Current();
  CPrimitivArray& cat = trosk::PrimitivArray();
  for (int i = 0; i < GetCount(); ++i) {
    CRect r;
    GetItemRect(i, &r);
    const int numfig = m_numfigs[size_t(i)];
    // The sunken edge follows the stored choice and not the button's own state, so a choice set by
    // Fill shows as well.
    const bool down = numfig == current;
    CRect edge = r;
    dc.DrawEdge(&edge, down ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    // A figure the catalogue does not know keeps its empty button, so the indices of the others do
    // not shift.
    if (!cat.IsValid(numfig)) continue;
    // The symbol leaves 5 pixels of the button's width free: a button 31 wide gives 26, and
    // equipment codes 25 and 98 double that to 52.
    double scale = r.Width() - 5;
    const int code = cat.GetNumfigCodequip(numfig);
    if (code == 25 || code == 98) scale *= 2;
    cat.Draw(numfig, &dc, r.CenterPoint(), scale, 0, RGB(0, 0, 0), RGB(0, 255, 0), RGB(192, 192, 192));
  }
}

void CPrimitivBar::OnMouseMove(UINT flags, CPoint point) {
  // The bar's own handling comes first: it would put the button command's (empty) prompt over the
  // symbol's name.
  CToolBar::OnMouseMove(flags, point);
  if (auto* frame = dynamic_cast<CMainFrame*>(m_pDockSite)) {
    // Off the buttons the number is 0 and the pane is cleared.
    const int numfig = SymbolAt(point);
    if (::IsWindow(frame->m_wndStatusBar.GetSafeHwnd()))
      frame->m_wndStatusBar.SetPaneText(0, numfig ? trosk::PrimitivArray().GetNumfigName(numfig) : CString());
  }
}

// The choice is stored before the bar's own handling, so a repaint during that handling already
// finds the new symbol. A click between buttons leaves the choice alone.
void CPrimitivBar::OnLButtonDown(UINT flags, CPoint point) {
  if (const int numfig = SymbolAt(point)) {
    if (CRavletApp* app = GetRavletApp()) {
      auto& choice = app->m_primitivChoice[m_nSxem];
      (m_nVariant ? choice.second : choice.first) = numfig;
    }
  }
  CToolBar::OnLButtonDown(flags, point);
}

// Rebuilds the palettes from the scheme types, two for each type: variant 0 with all symbols and
// variant 1 with structural ones. The application's list owns the bars, so the old ones are
// deleted first.
int CreatePrimitivBars(CMainFrame* frame) {
  CRavletApp* app = GetRavletApp();
  if (!app || !GetCurDB(3)) return 1;
  for (CPrimitivBar* bar : app->m_listTypeBars) delete bar;
  app->m_listTypeBars.clear();
  CTpDraw types(GetCurDB(3));
  if (types.OpenNet(types.m_strQuery, CRecordset::readOnly, CString(), CRecordset::forwardOnly) != 1) return 1;
  int counter = 0, previous = 0;
  for (; !types.IsEOF(); types.MoveNext()) {
    const int type = types.m_TYPTROSK;
    // Neighbouring rows of one type give one pair of palettes. Since previous starts at 0, a
    // leading row of type 0 is passed over.
    if (type == previous) continue;
    previous = type;
    for (int variant = 0; variant < 2; ++variant) {
      auto* bar = new CPrimitivBar;
      bar->m_strCaption = types.m_NAMSCHEM + " ";
      bar->m_nSxem = type;
      bar->m_bMaySwitch = types.m_MAYSWITCH;
      bar->m_bMayEdge = types.m_MAYEDGE;
      bar->m_bMayPGroup = types.m_MAYPGROUP;
      bar->m_nVariant = variant;
      const bool filled = bar->Fill();
      // An empty structural palette is dropped, while an empty variant 0 stays in the list without
      // a window; the functions below test m_nButtons and m_hWnd for that reason.
      if (!filled && variant == 1) {
        delete bar;
        continue;
      }
      app->m_listTypeBars.push_back(bar);
      // A palette whose window cannot be made keeps its number and stays hidden.
      if (filled) bar->CreatePalette(frame, ++counter);
    }
  }
  types.Close();
  return 1;
}

void SavePrimitivBars() {
  CRavletApp* app = GetRavletApp();
  if (!app) return;
  for (CPrimitivBar* bar : app->m_listTypeBars) {
    // The same test stands in SaveState; here it keeps palettes that would save nothing out of the
    // log.
    if (!bar->m_nButtons || !bar->m_bPainted) continue;
    const CString head = "CMainFrame::OnClose Сохранение настроек панели примитивов " + bar->m_strCaption;
    DebugRavlet(head + "  Begin " + CTime::GetCurrentTime().Format("%H:%M:%S"));
    bar->SaveState();
    DebugRavlet(head + "  End " + CTime::GetCurrentTime().Format("%H:%M:%S"));
  }
}

// Shows the palette that matches the document's scheme type and placing mode and hides the others.
// A non-zero m_nPlaceMode asks for the structural variant.
void ShowPrimitivBars(CFrameWnd* frame, CTroskDoc* doc, bool setWish) {
  CRavletApp* app = GetRavletApp();
  if (!app || !frame || !doc) return;
  const bool structure = doc->m_nPlaceMode != 0;
  for (CPrimitivBar* bar : app->m_listTypeBars) {
    const bool show = bar->m_nSxem == doc->m_nSxem && (bar->m_nVariant == 1) == structure;
    // The wish is noted even for a palette without a window: 2 for shown, 1 for hidden.
    if (setWish) bar->m_nShow = show ? 2 : 1;
    if (!bar->m_nButtons || !bar->m_hWnd) continue;
    // Only a change is applied: the frame's paint asks for this on every paint.
    if ((bar->IsWindowVisible() != FALSE) != show) frame->ShowControlBar(bar, show, FALSE);
  }
}

void ResizePrimitivBars() {
  CRavletApp* app = GetRavletApp();
  if (!app) return;
  for (CPrimitivBar* bar : app->m_listTypeBars)
    if (bar->m_nButtons && bar->m_hWnd) bar->ApplySizes();
}
