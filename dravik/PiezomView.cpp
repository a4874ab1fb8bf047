// The piezometric graph's view: the curve values of its points, the bands above and below the
// graph, and what it draws over the common graph: the static-pressure line, the legend of the
// curves and the flow labels.
#include <algorithm>

#include "core/MessageBox.h"
#include "dravik/Dravik.h"
#include "dravik/Resource.h"
#include "tolvar/StringRc.h"
#include "ui/CDC.h"
#include "ui/CWinApp.h"

// Turns the document's points into label texts and strip heights and paints extra layers over the
// base view's graph. OnDraw first puts markers at the source's heads on an empty scale bar, then
// lets the base view draw and adds its own layers. Once the bar reports a change, AskSourceSwitch
// reads the markers into a record and hands it to the switching library; OnSourceSwitch then
// reloads the graph and empties the bar, so that the next draw sets fresh markers.
IMPLEMENT_DYNCREATE(CPiezomView, CPPView)

BEGIN_MESSAGE_MAP(CPiezomView, CPPView)
ON_WM_MOUSEMOVE()
ON_WM_DESTROY()
ON_COMMAND(ID_DRAVIK_SOURCE_SWITCH, OnSourceSwitch)
ON_UPDATE_COMMAND_UI(ID_DRAVIK_SOURCE_SWITCH, OnUpdateSourceSwitch)
ON_COMMAND(ID_DRAVIK_SETTINGS, OnGraphSettings)
END_MESSAGE_MAP()

CPiezomView::CPiezomView() {
  // Until the first layout measures them: the strips under and above the graph.
  m_nBottom = 300;
  m_nTopStrip = 60;
}

// kind picks the start (0), end (1) or extra (2) value; 4 to 6 mean the same three, so 5 reads
// End. What the curve range does not take falls through to the ground, house and diameter items,
// and the rest gives 0.0, not NOVALUE. point must be a valid index.
double CPiezomView::GetValue(int point, int curve, int kind) {
  CPiezomDoc* d = PDoc();
  const PIEZOMPOINT& p = d->m_Points[size_t(point)];
  if (kind >= 4) kind -= 4;
  if (curve >= d->m_nFirstCurve && curve <= d->m_nLastCurve && curve >= 0 && curve < 10 && kind <= 2)
    return kind == 0 ? p.Val[curve].Start : kind == 1 ? p.Val[curve].End : p.Val[curve].Extra;
  if (curve == 0) return d->GetGroundY(point);
  if (curve == 10) return p.House;
  if (curve == 16) return kind == 0 ? p.Diam1 : p.Diam2;
  return 0.0;
}

// In system 5 the stored text serves every kind; elsewhere only kind 2 has a text, made of the
// diameters above NOVALUE. The second diameter is written only in system 1.
CString CPiezomView::GetPointText(int point, int kind) {
  CPiezomDoc* d = PDoc();
  const PIEZOMPOINT& p = d->m_Points[size_t(point)];
  if (d->m_Req.SYSTEM == 5) return p.Text2;
  CString s;
  if (kind != 2) return s;
  if (p.Diam1 > NOVALUE) s = d->m_Meas[3].FormatValue(p.Diam1) + " ";
  if (d->m_Req.SYSTEM == 1 && p.Diam2 > NOVALUE) s += d->m_Meas[3].FormatValue(p.Diam2);
  return s;
}

CString CPiezomView::PointLabelText(int point, int curve, int kind) {
  CPiezomDoc* d = PDoc();
  const double v = GetValue(point, curve, kind);
  if (v == NOVALUE) return CString();
  MEASUNIT unit = d->m_Meas[1];
  if (d->m_intQ) unit.Form = ".0";
  const PIEZOMPOINT& p = d->m_Points[size_t(point)];
  if (curve == 0) return unit.FormatValue(p.Geoh);
  // The house line (item 10) keeps no curve values of its own: its level is written as it is.
  const int k = kind >= 4 ? kind - 4 : kind;
  // With m_IsFreeQ set, a curve's label shows the height above the point's ground instead of the
  // level GetValue gave.
  if (d->m_IsFreeQ && curve > 0 && curve < 10 && k <= 2 && p.Val[curve].MaxWith(NOVALUE, true) > NOVALUE) {
    const GRAPHVAL& g = p.Val[curve];
    return unit.FormatValue(d->HeightAboveGround(k == 0 ? g.Start : k == 1 ? g.End : g.Extra, point));
  }
  return unit.FormatValue(v);
}

BOOL CPiezomView::HasMergedPoints(int point) {
  const CPiezomDoc* d = PDoc();
  return point >= 0 && point < int(d->m_Points.size()) && d->m_Points[size_t(point)].Merged != 0;
}

void CPiezomView::GetLineWidth(int point, float* w1, float* w2) {
  const PIEZOMPOINT& p = PDoc()->m_Points[size_t(point)];
  if (w1) *w1 = float(p.Diam1);
  if (w2) *w2 = float(p.Diam2);
}

// The flow labels stand upright, so the widest text sets the strip's height. With a widest flow
// text of 80 and a title 40 high, the strip grows from 2 to 80, then 120, and ends at 130 with the
// gap.
void CPiezomView::MeasureTop(CDC* dc) {
  CPiezomDoc* d = PDoc();
  m_nTopStrip = 2;
  CFont* old = dc->SelectObject(&m_fontTable);
  if (d->m_bQ)
    for (const PIEZOMPOINT& p : d->m_Points)
      for (double f : {p.Flow1, p.Flow2})
        if (f != NOVALUE)
          m_nTopStrip = std::max(m_nTopStrip, int(dc->GetTextExtent(d->m_Meas[0].FormatValue(f)).cx));
  if (d->m_bTitle) m_nTopStrip += dc->GetTextExtent(d->m_sGraphName).cy;
  dc->SelectObject(old);
  m_nTopStrip += 10;
}

// Upright texts again: the strip takes the longest one, not their sum. A diameter text of 70 and a
// name of 150 give 150, then 160 with the gap and 250 with a legend. With a table under the graph
// the names are not measured and a fixed 200 is added.
void CPiezomView::MeasureBottom(CDC* dc) {
  CPiezomDoc* d = PDoc();
  m_nBottom = 8;
  CFont* old = dc->SelectObject(&m_fontVert);
  if (d->m_bDiam)
    for (int i = 0; i < d->m_nPoints; ++i)
      m_nBottom = std::max(m_nBottom, int(dc->GetTextExtent(GetPointText(i, 2)).cx));
  dc->SelectObject(&m_fontNameVert);
  if (d->m_bName && !d->m_UnderTable)
    for (int i = 0; i < d->m_nPoints; ++i)
      m_nBottom = std::max(m_nBottom, int(dc->GetTextExtent(d->m_Points[size_t(i)].Name).cx));
  dc->SelectObject(old);
  m_nBottom += 10;
  if (d->m_GraphLegend) m_nBottom += 90;
  if (d->m_UnderTable) m_nBottom += 200;
}

void CPiezomView::OnDraw(CDC* dc) {
  CPiezomDoc* d = PDoc();
  ShowSourceMarkers();
  CBrush* oldBrush = nullptr;
  if (!dc->IsPrinting() && m_Brushes[1].m_hObject) oldBrush = dc->SelectObject(&m_Brushes[1]);
  CPPView::OnDraw(dc);
  // A zero range would be divided by in DrawStaticPressure, and without laid-out points there are
  // no positions to draw at.
  if (d->m_nPoints > 0 && d->m_RangeY != 0 && m_nPointCount > 0) {
    if (d->m_PressStat) DrawStaticPressure(dc);
    if (d->m_GraphLegend) DrawCurveLegend(dc);
    if (d->m_bQ) DrawFlowLabels(dc);
  }
  if (oldBrush) dc->SelectObject(oldBrush);
}

void CPiezomView::DrawStaticPressure(CDC* dc) {
  CPiezomDoc* d = PDoc();
  const int n = std::min(m_nPointCount, int(d->m_Points.size()));
  auto level = [&](int i) {
    return double(d->m_StatPressVal) - (d->m_bFreeH ? d->m_Points[size_t(i)].Geoh : 0.0);
  };
  auto inside = [&](double v) { return v >= d->m_MinY && v <= d->m_MaxY; };
  // Scales a value into the plot: with MinY 20, a range of 40, a plot height of 400 and a bottom
  // strip of 100, the level 30 lands at 10 * 400 / 40 + 100 = 200.
  auto toY = [&](double v) { return int((v - d->m_MinY) * m_nPlotHeight / d->m_RangeY + m_nBottom); };
  for (int i = 0; i + 1 < n; ++i) {
    const double a = level(i), b = level(i + 1);
    if (!inside(a) || !inside(b)) continue;
    DrawLineOfType(dc, d->m_StatPressLineType, d->m_StatPressWidth, d->m_StatPressColor, m_xPos[size_t(i)],
                   toY(a), m_xPos[size_t(i + 1)], toY(b));
  }
}

void CPiezomView::DrawCurveLegend(CDC* dc) {
  CPiezomDoc* d = PDoc();
  CFont* oldFont = dc->SelectObject(&m_fontName);
  // x is the left edge of the next entry. Each one takes 50 for its mark, the width of its name
  // and a gap of 10: after a name 120 wide, x goes from 50 to 230.
  int x = 50;
  for (int k = d->m_nFirstCurve; k <= d->m_nLastCurve && k < 20; ++k) {
    if (d->m_bNoValues[k]) continue;
    CPen pen;
    pen.CreatePen(PS_SOLID, 1, d->m_Color[k]);
    CPen* oldPen = dc->SelectObject(&pen);
    DrawMark(dc, x + 20, 30, d->m_MarkType[k], 20);
    dc->SelectObject(oldPen);
    dc->SetTextColor(d->m_Color[k]);
    dc->TextOut(x + 50, 50, d->m_sItemName[k]);
    x += 50 + int(dc->GetTextExtent(d->m_sItemName[k]).cx) + 10;
  }
  if (d->m_PressStat) {
    DrawLineOfType(dc, d->m_StatPressLineType, d->m_StatPressWidth, d->m_StatPressColor, x, 30, x + 100, 30);
    dc->SetTextColor(d->m_StatPressColor);
    dc->TextOut(x + 110, 50, "Стат. давление");
  }
  dc->SelectObject(oldFont);
}

void CPiezomView::DrawFlowLabels(CDC* dc) {
  CPiezomDoc* d = PDoc();
  const int n = std::min(m_nPointCount, int(d->m_Points.size()));
  if (n < 2) return;
  CFont* old = dc->SelectObject(&m_fontVert);
  dc->SetTextColor(d->m_Color[15]);
  int last = 0;
  for (int i = 1; i < n; ++i) {
    const int x = m_xPos[size_t(i)];
    if (LabelsCrowd(i, last)) continue;
    last = i;
    const PIEZOMPOINT& p = d->m_Points[size_t(i)];
    if (p.Flow1 != NOVALUE) {
      const CString t = d->m_Meas[0].FormatValue(p.Flow1);
      // With the upright font the text's cy is its extent across the graph, so the first flow is
      // set to the left of the point's position and the second starts on it.
      dc->TextOut(x - int(dc->GetTextExtent(t).cy) - 10, m_nTop + 5, t);
    }
    if (d->m_Req.SYSTEM == 1 && p.Flow2 != NOVALUE)
      dc->TextOut(x, m_nTop + 5, d->m_Meas[0].FormatValue(p.Flow2));
  }
  dc->SelectObject(old);
}

void CPiezomView::OnMouseMove(UINT nFlags, CPoint point) {
  CClientDC dc(this);
  auto arrow = [&](COLORREF colour) {
    CPen pen;
    pen.CreatePen(PS_SOLID, 1, colour);
    CPen* old = dc.SelectObject(&pen);
    dc.MoveTo(5, m_nArrowY);
    dc.LineTo(27, m_nArrowY);
    dc.MoveTo(5, m_nArrowY);
    dc.LineTo(20, m_nArrowY - 3);
    dc.MoveTo(5, m_nArrowY);
    dc.LineTo(20, m_nArrowY + 3);
    dc.SelectObject(old);
  };
  // The old arrow is painted over in white at its old height, so this must come before m_nArrowY
  // takes the new one. The arrow shows only while Ctrl is held.
  if (m_bArrowDrawn) arrow(RGB(255, 255, 255));
  m_nArrowY = point.y;
  m_bArrowDrawn = (nFlags & MK_CONTROL) != 0;
  if (m_bArrowDrawn) arrow(RGB(0, 100, 0));
  CPPView::OnMouseMove(nFlags, point);
}

// ---------------------------------------------------------------- the source's heads

CScaleBar* CPiezomView::ScaleBar() const {
  auto* frame = dynamic_cast<CPPFrame*>(GetParentFrame());
  return frame ? &frame->m_wndScale : nullptr;
}

// Runs at each draw but adds markers only to an empty bar, so dragged ones are not reset. The
// order of adding matters: SourceRecordOfMarkers reads them back by index, 0 to 2 for system 1 and
// 0 for systems 2 and 3.
void CPiezomView::ShowSourceMarkers() {
  CPiezomDoc* d = PDoc();
  CScaleBar* bar = ScaleBar();
  // A source the load did not read gives no markers: there are no heads of it to show or drag.
  if (!bar || !d->m_bShowSource || !d->m_bSourceKnown || bar->GetMarkerCount() > 0) return;
  const CString unit = d->m_Meas[1].Sign;
  switch (d->m_Req.SYSTEM) {
    case 1:
      bar->AddMarker(d->m_SourceHead[0], RGB(255, 0, 0), "Максимальный напор", unit);
      bar->AddMarker(d->m_SourceHead[1], RGB(0, 255, 0), "Минимальный напор", unit);
      bar->AddMarker(d->m_SourceHead[2], RGB(0, 0, 255), "Давление в точке подпитки", unit);
      bar->AddMarkerPair(0, 1);
      bar->AddMarkerPair(1, 2);
      break;
    case 2:
      bar->AddMarker(d->m_SourceHead[4], RGB(255, 0, 0), "Требуемое\\заданное давление", unit);
      break;
    case 3:
      bar->AddMarker(d->m_SourceHead[3], RGB(255, 0, 0), "Выходное давление", unit);
      break;
    default:
      break;
  }
  if (bar->GetMarkerCount() > 0 && bar->GetSafeHwnd())
    bar->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  bar->m_bMovable = d->m_bMovableSource ? 1 : 0;
  if (!d->m_bFreeH && d->m_IsFreeQ) bar->SetValueOffset(SourceTipOffset());
}

float CPiezomView::SourceTipOffset() const {
  const CPiezomDoc* d = PDoc();
  return !d->m_bFreeH && d->m_IsFreeQ ? -d->m_SourceGeoh : 0.0f;
}

// Writes the markers' values back into the document's heads as well as into the record. In system
// 1 the supply and return pressures are given over the make-up pressure: with no shift or ground
// and a factor of 1, markers at 80, 40 and 30 give 50, 10 and a pressure of 30.
SWSOURCEREC SourceRecordOfMarkers(CPiezomDoc& d, const CScaleBar& bar) {
  SWSOURCEREC rec;
  rec.node = d.m_SourceNode;
  // A head's pressure in the pressure unit, over the ground while the heads are free ones.
  const MEASUNIT& m = d.m_Meas[2];
  auto pressure = [&](float head) {
    const double ground = d.m_bFreeHApplied ? d.m_SourceGeoh : 0.0;
    return float((head - ground - m.Shift) * m.Factor);
  };
  switch (d.m_Req.SYSTEM) {
    case 1: {
      for (int i = 0; i < 3; ++i) d.m_SourceHead[i] = bar.GetMarkerValue(i);
      const float supply = pressure(d.m_SourceHead[0]), back = pressure(d.m_SourceHead[1]),
                  makeUp = pressure(d.m_SourceHead[2]);
      rec.supplyOverMakeUp = supply - makeUp;
      rec.returnOverMakeUp = back - makeUp;
      rec.pressure = makeUp;
      break;
    }
    case 2:
      d.m_SourceHead[4] = bar.GetMarkerValue(0);
      rec.pressure = pressure(d.m_SourceHead[4]);
      break;
    case 3:
      d.m_SourceHead[3] = bar.GetMarkerValue(0);
      rec.pressure = pressure(d.m_SourceHead[3]);
      break;
    default:
      break;
  }
  return rec;
}

// Returns 1 only when the library has taken the new heads, and 0 when nothing changed, the person
// declined, or the library was missing or failed.
int CPiezomView::AskSourceSwitch() {
  CScaleBar* bar = ScaleBar();
  if (!bar || !bar->m_bChanged) return 0;
  if (AfxMessageBox(CStringRc(IDS_DRAVIK_SWITCH_ASK), MB_YESNO | MB_ICONQUESTION) != IDYES) return 0;
  // Without the switching library, or when it refuses, nothing was carried over: the graph keeps
  // its dragged markers and is not loaded again.
  if (const int code = BindSwitchLink()) {
    CString text;
    text.Format(CStringRc(IDS_DRAVIK_SWITCH_MISSING).GetString(), code);
    AfxMessageBox(text, MB_ICONSTOP);
    return 0;
  }
  CPiezomDoc* d = PDoc();
  SWSOURCEREC rec = SourceRecordOfMarkers(*d, *bar);
  USWITCHLIST items;
  SWITCHITEM item;
  item.kind = 3;
  item.number = d->m_SourceNode;
  item.name = "---";
  item.scheme = 0;
  item.category = 4;
  item.value = 1;
  item.typetopo = 0;
  items.Add(item);
  int one = 1;
  if (const int result = SwitchLink().SwChenN()(1, &d->m_Req, &items, &one, &rec)) {
    CString text;
    text.Format(CStringRc(IDS_DRAVIK_SWITCH_FAILED).GetString(), result);
    AfxMessageBox(text, MB_ICONSTOP);
    return 0;
  }
  return 1;
}

void CPiezomView::OnSourceSwitch() {
  if (AskSourceSwitch() != 1) return;
  CWinApp* app = AfxGetApp();
  if (app) app->BeginWaitCursor();
  CPiezomDoc* d = PDoc();
  d->m_bFreeHApplied = false;
  d->LoadGraph(d->m_pDB, d->m_pDBComp);
  ResetPoints();
  if (CScaleBar* bar = ScaleBar()) {
    // The bar must be empty before RedrawWindow, which draws at once: ShowSourceMarkers then adds
    // markers at the reloaded heads. With m_bChanged cleared, the command is greyed and closing
    // the view does not ask again.
    bar->ClearMarkers();
    bar->m_bChanged = 0;
    if (bar->GetSafeHwnd()) bar->Invalidate(TRUE);
  }
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  if (app) app->EndWaitCursor();
}

void CPiezomView::OnUpdateSourceSwitch(CCmdUI* pCmdUI) {
  CScaleBar* bar = ScaleBar();
  pCmdUI->Enable(bar && bar->m_bChanged);
}

// The question comes before the base's handling, while the view can still reach the bar through
// its parent frame. The answer is not used: there is no graph left to load again.
void CPiezomView::OnDestroy() {
  AskSourceSwitch();
  CPPView::OnDestroy();
}
