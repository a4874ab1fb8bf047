// The owner-drawn pickers of the graph settings: line style, line weight, mark type and colour,
// each row showing a sample as the graph draws it, in 0.1 mm units with y up.
#include <algorithm>

#include "dravik/Dravik.h"

CString LineStyleName(int code) {
  static const char* const kNames[] = {"Сплошная", "Штриховая", "Пунктирная", "Штрихпунктирная 1",
                                       "Штрихпунктирная 2"};
  if (code >= 0 && code < 5) return kNames[code];
  CString t;
  t.Format("Специальная %d", code);
  return t;
}

// The sample line runs from the left edge to x1 and the text starts at x2. With left 0 and right
// 600, a style row gets 190 and 240, a weight row 390 and 490: a weight's text is a short number,
// so its line can be longer.
void PickerSampleEnds(int left, int right, bool weight, int* x1, int* x2) {
  const int s = left + right;
  *x1 = weight ? 2 * s / 3 - 10 : s / 3 - 10;
  *x2 = weight ? 5 * s / 6 - 10 : 5 * s / 12 - 10;
}

void CPickerCombo::DrawItem(LPDRAWITEMSTRUCT dis) {
  // Windows sends itemID -1 for a list with no items. An item whose data is 255 keeps an empty
  // row.
  if (!dis || dis->itemID == UINT(-1) || dis->itemData == 255) return;
  CDC* dc = CDC::FromHandle(dis->hDC);
  if (!dc) return;
  const int saved = dc->SaveDC();
  dc->SetMapMode(MM_LOMETRIC);
  CRect r(dis->rcItem);
  dc->DPtoLP(&r);
  const COLORREF back = ::GetSysColor((dis->itemState & ODS_DISABLED) ? COLOR_BTNFACE : COLOR_WINDOW);
  const COLORREF frame = ::GetSysColor(COLOR_WINDOWFRAME);
  CBrush backBrush(back), frameBrush(frame);
  CPen pen(PS_SOLID, 1, frame);
  CPen* oldPen = dc->SelectObject(&pen);
  dc->SetBkColor(back);
  const bool selected = (dis->itemState & ODS_SELECTED) != 0;
  const bool whole = (dis->itemAction & ODA_DRAWENTIRE) != 0;
  const bool selection = (dis->itemAction & ODA_SELECT) != 0;
  // Losing the selection repaints the whole row, which is what erases the old frame; gaining it
  // only adds the frame over the sample already there.
  if (whole || (selection && !selected)) {
    dc->FillRect(&r, &backBrush);
    DrawSample(dc, r, int(dis->itemData));
  }
  if (selected && (whole || selection)) {
    CRect f(r);
    // With y up the top is greater than the bottom, and FrameRect draws nothing for such a
    // rectangle.
    f.NormalizeRect();
    dc->FrameRect(&f, &frameBrush);
  }
  // The local pen must leave the context before it is destroyed at the end of the function.
  dc->SelectObject(oldPen);
  dc->RestoreDC(saved);
}

void CLineTypeCombo::DrawSample(CDC* dc, const CRect& r, int code) {
  int x1 = 0, x2 = 0;
  PickerSampleEnds(r.left, r.right, false, &x1, &x2);
  const int middle = (r.top + r.bottom) / 2;
  CPPView::DrawLineOfType(dc, BYTE(code), 1, Colour(), r.left, middle, x1, middle);
  dc->TextOut(x2, r.top, LineStyleName(code));
}

void CLineWeightCombo::DrawSample(CDC* dc, const CRect& r, int code) {
  int x1 = 0, x2 = 0;
  PickerSampleEnds(r.left, r.right, true, &x1, &x2);
  const int middle = (r.top + r.bottom) / 2;
  // The weight in pixels as logical units.
  CSize w(code, 0);
  dc->DPtoLP(&w);
  // The lower bound keeps a weight of 0 visible, the upper one keeps the cast to BYTE from
  // wrapping.
  const BYTE width = BYTE(std::clamp(std::abs(int(w.cx)), 1, 255));
  CPPView::DrawLineOfType(dc, m_pStyle ? *m_pStyle : 0, width, Colour(), r.left, middle, x1, middle);
  CString t;
  t.Format("%d", code);
  dc->TextOut(x2, r.top, t);
}

void CMarkTypeCombo::DrawSample(CDC* dc, const CRect& r, int code) {
  // Code 0 needs no view, so its text is drawn before the view is tested.
  if (code == 0) {
    CRect t(r);
    dc->DrawText("(нет)", &t, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    return;
  }
  if (!m_pView) return;
  // Styles 0 to 4 are the simple GDI pen styles; a greater code, or no style pointer, gives a
  // solid pen.
  CPen pen((m_pStyle && *m_pStyle <= 4) ? *m_pStyle : PS_SOLID, m_pWeight ? *m_pWeight : 1, Colour());
  CPen* old = dc->SelectObject(&pen);
  m_pView->DrawMark(dc, (r.left + r.right) / 2, (r.top + r.bottom) / 2, BYTE(code), 36);
  dc->SelectObject(old);
}

void CColorSwatch::DrawItem(LPDRAWITEMSTRUCT dis) {
  if (!dis) return;
  CDC* dc = CDC::FromHandle(dis->hDC);
  if (!dc) return;
  CBrush brush(m_Color);
  CBrush* old = dc->SelectObject(&brush);
  CRect r(dis->rcItem);
  dc->Rectangle(&r);
  dc->SelectObject(old);
}
