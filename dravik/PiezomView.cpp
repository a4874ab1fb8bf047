// The piezometric graph's view: the curve values of its points, the bands above and below the
// graph, and what it draws over the common graph: the static-pressure line, the legend of the
// curves and the flow labels.
#include <algorithm>

#include "dravik/Dravik.h"
#include "ui/CDC.h"

IMPLEMENT_DYNCREATE(CPiezomView, CPPView)

BEGIN_MESSAGE_MAP(CPiezomView, CPPView)
ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

CPiezomView::CPiezomView() {
  // Until the first layout measures them: the strips under and above the graph.
  m_nBottom = 300;
  m_nTopStrip = 60;
}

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
  CBrush* oldBrush = nullptr;
  if (!dc->IsPrinting() && m_Brushes[1].m_hObject) oldBrush = dc->SelectObject(&m_Brushes[1]);
  CPPView::OnDraw(dc);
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
    if (x - m_xPos[size_t(last)] + 5 < m_nLabelGap) continue;
    last = i;
    const PIEZOMPOINT& p = d->m_Points[size_t(i)];
    if (p.Flow1 != NOVALUE) {
      const CString t = d->m_Meas[0].FormatValue(p.Flow1);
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
  if (m_bArrowDrawn) arrow(RGB(255, 255, 255));
  m_nArrowY = point.y;
  m_bArrowDrawn = (nFlags & MK_CONTROL) != 0;
  if (m_bArrowDrawn) arrow(RGB(0, 100, 0));
  CPPView::OnMouseMove(nFlags, point);
}
