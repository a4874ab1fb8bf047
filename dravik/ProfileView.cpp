// The profile's view: the common graph (ground, wells, the pipe line, distances, names, title)
// with the rows of texts a profile adds: the covers at the wells and the sections' materials above
// the graph, and the names of the side nodes at the wells.
#include <algorithm>

#include "dravik/Dravik.h"
#include "dravik/Resource.h"
#include "ui/CDC.h"

IMPLEMENT_DYNCREATE(CProfileView, CPPView)

BEGIN_MESSAGE_MAP(CProfileView, CPPView)
ON_COMMAND(ID_DRAVIK_SETTINGS, OnGraphSettings)
ON_UPDATE_COMMAND_UI(ID_DRAVIK_REPORTS, OnUpdateReports)
END_MESSAGE_MAP()

// The trace's report list is offered at all times.
void CProfileView::OnUpdateReports(CCmdUI*) {}

CProfileView::CProfileView() {
  // The wells are filled with the window's colour.
  m_Brushes[0].CreateSolidBrush(::GetSysColor(COLOR_WINDOW));
}

double CProfileView::GetValue(int point, int curve, int kind) {
  CProfileDoc* d = PDoc();
  const PROFILEPOINT& p = d->m_Points[size_t(point)];
  if (curve >= d->m_nFirstCurve && curve <= d->m_nLastCurve)
    return kind == 0 ? p.Val[curve].Start : kind == 1 ? p.Val[curve].End : p.Val[curve].Extra;
  if (curve == 0) return d->GetGroundY(point);
  if (curve == 10) return p.House;
  return 0.0;
}

CString CProfileView::GetPointText(int point, int) {
  const PROFILEPOINT& p = PDoc()->m_Points[size_t(point)];
  if (!(p.Diam > NOVALUE)) return CString();
  return PDoc()->m_Meas[3].FormatValue(p.Diam);
}

void CProfileView::GetLineWidth(int point, float* w1, float* w2) {
  const PROFILEPOINT& p = PDoc()->m_Points[size_t(point)];
  if (w1) *w1 = float(p.Diam);
  if (w2) *w2 = float(p.Diam2);
}

void CProfileView::MeasureTop(CDC* dc) {
  CProfileDoc* d = PDoc();
  m_nTopStrip = 2;
  CFont* old = dc->SelectObject(&m_fontVert);
  for (const PROFILEPOINT& p : d->m_Points) {
    if (d->m_bCover && !d->m_UnderTable)
      m_nTopStrip = std::max(m_nTopStrip, int(dc->GetTextExtent(p.Cover).cx));
    if (d->m_bMath && !d->m_UnderTable)
      m_nTopStrip = std::max(m_nTopStrip, int(dc->GetTextExtent(p.Material).cx));
  }
  if (d->m_bTitle) {
    dc->SelectObject(&m_fontTable);
    m_nTopStrip += dc->GetTextExtent(d->m_sGraphName).cy;
  }
  dc->SelectObject(old);
  m_nTopStrip += 10;
}

void CProfileView::MeasureBottom(CDC* dc) {
  CProfileDoc* d = PDoc();
  m_nLeft = 100;
  m_nBottom = 8;
  CFont* old = dc->SelectObject(&m_fontVert);
  if (d->m_bDiam && !d->m_UnderTable)
    for (int i = 0; i < d->m_nPoints; ++i)
      m_nBottom = std::max(m_nBottom, int(dc->GetTextExtent(GetPointText(i, 1)).cx));
  dc->SelectObject(&m_fontNameVert);
  if (d->m_bName && !d->m_UnderTable)
    for (const PROFILEPOINT& p : d->m_Points)
      m_nBottom = std::max(m_nBottom, int(dc->GetTextExtent(p.Name).cx));
  dc->SelectObject(old);
  m_nBottom += 10;
  if (d->m_UnderTable) {
    m_nBottom += 250;
    m_nLeft += 200;
  }
}

void CProfileView::OnDraw(CDC* dc) {
  CProfileDoc* d = PDoc();
  CBrush* oldBrush = nullptr;
  if (!dc->IsPrinting() && m_Brushes[1].m_hObject) oldBrush = dc->SelectObject(&m_Brushes[1]);
  CPPView::OnDraw(dc);
  if (d->m_nPoints > 0 && m_nPointCount > 0) {
    if (d->m_bCover && !d->m_UnderTable) DrawCoverTexts(dc);
    if (d->m_bMath && !d->m_UnderTable) DrawMaterialTexts(dc);
    if (d->m_bNameSNode) DrawSideNames(dc);
  }
  if (oldBrush) dc->SelectObject(oldBrush);
}

// The turned texts read downward from where they start: a text of length len above the graph
// starts len above its foot, which stands 5 above the graph's top, so it lies in the band that
// MeasureTop made for it and never over the curves.
int CProfileView::TopBandY(int len) const {
  return m_nTop + 5 + len;
}

void CProfileView::DrawCoverTexts(CDC* dc) {
  CProfileDoc* d = PDoc();
  CFont* old = dc->SelectObject(&m_fontVert);
  dc->SetTextColor(d->m_Color[15]);
  for (int i = 0; i < m_nPointCount; ++i) {
    if (i > 0 && LabelsCrowd(i, i - 1)) continue;
    const CString& t = d->m_Points[size_t(i)].Cover;
    const int len = int(dc->GetTextExtent(t).cx);
    dc->TextOut(m_xPos[size_t(i)] - len - 5, TopBandY(len), t);
  }
  dc->SelectObject(old);
}

void CProfileView::DrawMaterialTexts(CDC* dc) {
  CProfileDoc* d = PDoc();
  CFont* old = dc->SelectObject(&m_fontVert);
  dc->SetTextColor(d->m_Color[15]);
  for (int i = 0; i < m_nPointCount; ++i) {
    if (i > 0 && LabelsCrowd(i, i - 1)) continue;
    const CString& t = d->m_Points[size_t(i)].Material;
    dc->TextOut(m_xPos[size_t(i)], TopBandY(int(dc->GetTextExtent(t).cx)), t);
    if (m_xPos[size_t(i)] > m_nScrollX + m_nVisibleWidth) break;
  }
  dc->SelectObject(old);
}

void CProfileView::DrawSideNames(CDC* dc) {
  CProfileDoc* d = PDoc();
  CFont* old = dc->SelectObject(&m_fontName);
  dc->SetTextColor(d->m_Color[15]);
  for (int i = 0; i < m_nPointCount; ++i) {
    if (i > 0 && LabelsCrowd(i, i - 1)) continue;
    const CString& text = d->m_Points[size_t(i)].SideNames;
    int drop = 0, from = 0;
    for (int at = text.Find('$'); at >= 0; at = text.Find('$', from)) {
      const CString name = text.Mid(from, at - from);
      from = at + 1;
      const CSize ext = dc->GetTextExtent(name);
      drop += 2 * int(ext.cy) / 3;
      dc->TextOut(m_xPos[size_t(i)] - ext.cx - 5, ValueToY(i, 10, 0) + 10 - drop, name);
    }
    if (m_xPos[size_t(i)] > m_nScrollX + m_nVisibleWidth) break;
  }
  dc->SelectObject(old);
}
