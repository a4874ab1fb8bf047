// The graph on paper: strips of the printable width side by side along the path, the value scale
// printed at the left of the first page, grey printing, and the screen's layout afterwards.
#include <algorithm>
#include <cmath>

#include "dravik/Dravik.h"
#include "res/CommandIds.h"
#include "ui/CDC.h"

void CPPView::OnFilePrintJob() {
  m_bPrintJob = 1;
  CScrollView::OnFilePrint();
}

float CPPView::PrintScale() const {
  // A path shorter than a thousandth of the print width makes a scale of nothing: the smallest
  // step of the scale is taken instead of dividing by it.
  const float mash = Doc()->m_PrintMash;
  return mash > 0 ? mash : 1.2f;
}

int CPPView::PrintPageCount(int h) const {
  if (h <= 0) return 1;
  const CPPDoc* d = Doc();
  const double width = m_nZoom == 1 ? d->m_dPathLength * 100 / PrintScale() + m_nLeft + 75
                                    : m_nZoom * d->m_dPathLength * 110 / PrintScale() + m_nLeft + 75;
  return std::max(1, int(std::ceil(width * 0.1 / h)));
}

void CPPView::SwapGreyColours() {
  CPPDoc* d = Doc();
  for (int i = 0; i < 20; ++i) std::swap(d->m_Color[i], d->m_GreyColor[i]);
}

void CPPView::OnBeginPrinting(CDC* dc, CPrintInfo* info) {
  m_bPrintJob = info->m_bPreview ? 0 : 1;
  auto* frame = dynamic_cast<CPPFrame*>(GetParentFrame());
  if (frame) frame->ShowControlBar(&frame->m_wndScale, FALSE, FALSE);
  info->SetMaxPage(UINT(PrintPageCount(dc->GetDeviceCaps(HORZSIZE))));
  if (Doc()->m_IsGrey) SwapGreyColours();
  RefreshDrawingObjects();
  CScrollView::OnBeginPrinting(dc, info);
}

void CPPView::PreparePrintPage(CDC* dc, CPrintInfo* info) {
  CPPDoc* d = Doc();
  dc->SetMapMode(MM_LOMETRIC);
  const int h = dc->GetDeviceCaps(HORZSIZE);
  dc->SetWindowOrg(int(info->m_nCurPage - 1) * h * 10 - d->m_LeftMargin10 * 10,
                   d->m_BottomMargin10 * 10 + d->m_PrintSize * 10);
  const int length = int(std::trunc(d->m_dPathLength * 100 / PrintScale()));
  LayOut(dc, CSize(m_nLeft + length + 75, d->m_PrintSize * 10), false);
  m_nScrollX = 0;
  m_nVisibleWidth = m_nLeft + d->m_LeftMargin10 + length + 75;
}

void CPPView::ShiftPositions(BOOL bAdd) {
  const int k = bAdd ? m_nScaleWidth : -m_nScaleWidth;
  for (int& x : m_xPos) x += k;
}

void CPPView::DrawPrintScale(CDC* dc) {
  CPPDoc* d = Doc();
  CString top;
  top.Format("%5d", d->m_MaxY);
  const int k = int(dc->GetTextExtent(top).cx) + 30;
  m_nScaleWidth = k;
  m_nLeft += k;
  ShiftPositions(TRUE);
  CPen* old = dc->SelectObject(&m_Pens[12]);
  dc->MoveTo(k, m_nTop + 10);
  dc->LineTo(k, m_nBottom - 30);
  dc->SelectObject(old);
  if (d->m_RangeY <= 0) return;
  const double step = GridStep();
  if (step <= 0) return;
  const bool tenths = d->m_RangeY / (m_dGridSteps > 0 ? m_dGridSteps : 1.0) < 1.0;
  for (double v = 0; v <= d->m_RangeY; v += step) {
    const int y = int(std::trunc(m_nPlotHeight * v / d->m_RangeY + m_nBottom + m_nExtraY - 24.0)) + 15;
    dc->MoveTo(k - 10, y);
    dc->LineTo(k - 30, y);
    CString label;
    if (tenths)
      label.Format("%5.1f", d->m_MinY + v);
    else
      label.Format("%5d", int(std::trunc(d->m_MinY + v)));
    dc->TextOut(3, y, label);
  }
}

void CPPView::OnPrint(CDC* dc, CPrintInfo* info) {
  DrawPrintScale(dc);
  CScrollView::OnPrint(dc, info);
  ShiftPositions(FALSE);
  // The following pages are laid out from this margin (and the scale column again).
  m_nLeft = 85;
}

void CPPView::OnEndPrinting(CDC* dc, CPrintInfo* info) {
  if (auto* frame = dynamic_cast<CPPFrame*>(GetParentFrame()))
    frame->ShowControlBar(&frame->m_wndScale, TRUE, FALSE);
  m_bPrintJob = 0;
  if (Doc()->m_IsGrey) SwapGreyColours();
  RefreshDrawingObjects();
  CScrollView::OnEndPrinting(dc, info);
}

void CPPView::RefreshDrawingObjects() {
  CPPDoc* d = Doc();
  if (!m_Brushes[1].m_hObject) m_Brushes[1].CreateSolidBrush(::GetSysColor(COLOR_WINDOW));
  CreateFonts();
  for (int c = d->m_nFirstCurve; c <= d->m_nLastCurve && c < 20; ++c)
    if (c >= 0 && !m_Pens[c].m_hObject)
      m_Pens[c].CreatePen(d->m_LineType[c] <= 4 ? d->m_LineType[c] : PS_SOLID, d->m_LineWeight[c],
                          d->m_Color[c]);
  if (auto* frame = dynamic_cast<CPPFrame*>(GetParentFrame())) frame->m_nMaxY = d->m_MaxY;
  ResetPoints();
}
