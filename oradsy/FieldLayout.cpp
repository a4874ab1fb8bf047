// The layout of a passport form's columns: each column takes one row with its label beside its
// control or two rows with the label above, and the form must stay within its row limit. Label
// and control widths are in characters of the form's character unit.
#include <algorithm>
#include <cstdlib>

#include "oradsy/InpPaspDlg.h"
#include "oradsy/Resource.h"
#include "ui/CDC.h"
#include "ui/Gdi.h"
#include "ui/LogFont.h"

namespace {

// Edit-like columns: every TYPECOL but 4, 5, 7 and 8; combo-like: those four with a drop-down
// combo (TYPECNTRL 4).
bool EditLike(const CInpPaspDlg& d, int i) {
  const BYTE t = d.m_abColType[i];
  return t != 4 && t != 5 && t != 7 && t != 8;
}

bool ComboLike(const CInpPaspDlg& d, int i) {
  const BYTE t = d.m_abColType[i];
  return (t == 4 || t == 5 || t == 7 || t == 8) && d.m_nColCntrl[i] == 4;
}

// A column that is neither edit-like nor combo-like answers false here and in OneRow, and
// ToTwoRows and ToOneRow leave it alone. CountFormRows still gives it one row.
bool TwoRow(const CInpPaspDlg& d, int i) {
  return (EditLike(d, i) && d.m_bColLabelAbove[i]) || (ComboLike(d, i) && !d.m_bColLabelBeside[i]);
}

bool OneRow(const CInpPaspDlg& d, int i) {
  return (EditLike(d, i) && !d.m_bColLabelAbove[i]) || (ComboLike(d, i) && d.m_bColLabelBeside[i]);
}

void ToTwoRows(CInpPaspDlg& d, int i) {
  if (EditLike(d, i)) d.m_bColLabelAbove[i] = 1;
  if (ComboLike(d, i)) d.m_bColLabelBeside[i] = 0;
}

void ToOneRow(CInpPaspDlg& d, int i) {
  if (EditLike(d, i)) d.m_bColLabelAbove[i] = 0;
  if (ComboLike(d, i)) d.m_bColLabelBeside[i] = 1;
}

}  // namespace

void CInpPaspDlg::SetColFont() {
  CFont* font = GetFont();
  LOGFONT lf{};
  if (!font || !font->GetLogFont(&lf)) return;
  // The width follows from the height: a height of -12 gives 12 / 2 + 2 = 8. It becomes m_nCharW,
  // the unit by which LayoutCols turns the form width into characters.
  lf.lfWidth = std::abs(lf.lfHeight) / 2 + 2;
  // The window uses the font without owning it, so the object must outlive this call.
  static CFont columnFont;
  columnFont.DeleteObject();
  if (!columnFont.CreateFontIndirect(&lf)) return;
  if (m_hWnd) SetFont(&columnFont, TRUE);
  m_nCharW = lf.lfWidth;
}

int CInpPaspDlg::CalcTextWidth(CString text) {
  CFont font;
  if (!font.CreateFont(12, m_nCharW, 0, 0, FW_NORMAL, 0, 0, 0, RUSSIAN_CHARSET, 0, 0, 0, 0, "Arial"))
    return 0;
  CClientDC dc(m_hWnd ? this : nullptr);
  CFont* old = dc.SelectObject(&font);
  const CSize size = dc.GetTextExtent(text);
  // The former font goes back before the local one is destroyed, since a font should not be
  // deleted while selected into a device context.
  dc.SelectObject(old);
  return size.cx < 1 ? 0 : size.cx;
}

int CInpPaspDlg::CountFormRows(int n) {
  m_nListRows = 0;
  int twoRow = 0;
  for (int i = 0; i < n; ++i) {
    // A list takes half its rows, rounded up, and one more: 5 rows give 4. A later list column
    // replaces the figure of an earlier one.
    if (m_abColCtrl[i] == 5 || m_abColCtrl[i] == 41) m_nListRows = (m_nColListRows[i] + 1) / 2 + 1;
    if (TwoRow(*this, i)) ++twoRow;
  }
  // A two-row column counts as one and a half rows, rounded down over the sum: 10 columns with 4
  // of them two-row give 6 + 6 = 12. Moving one more column to two rows adds at most one row.
  return twoRow * 3 / 2 + n - twoRow + m_nListRows;
}

// Starts with every label beside its control, moves columns that are too wide to two rows, then
// spends rows left under 12 on further wide ones. FitColRows at the end takes rows back if the
// form has become too high. The label and control widths must be set beforehand.
void CInpPaspDlg::LayoutCols(int n) {
  bool allEdit = true;
  for (int i = 0; i < n; ++i) {
    m_bColLabelBeside[i] = ComboLike(*this, i) ? 1 : 0;
    m_bColLabelAbove[i] = 0;
    if (!EditLike(*this, i)) allEdit = false;
  }
  // Eleven or more columns, all edit-like, stay at one row each; this path leaves m_nRowAdjust
  // untouched.
  if (allEdit && n >= 11) return;
  const int cw = m_nCharW > 0 ? m_nCharW : 1;
  const int formChars = m_nFormWidth / cw;
  int widestLabel = 0, widestCtrl = 0, widestCheck = 0;
  int narrowLabel = 0, narrowCtrl = 0;
  bool first = true;
  for (int i = 0; i < n; ++i) {
    if (m_abColCtrl[i] == 2) widestCheck = std::max(widestCheck, m_nColLabelWidth[i]);
    if (!EditLike(*this, i) && !ComboLike(*this, i)) continue;
    widestLabel = std::max(widestLabel, m_nColLabelWidth[i]);
    widestCtrl = std::max(widestCtrl, m_nColWidth[i]);
    narrowLabel = first ? m_nColLabelWidth[i] : std::min(narrowLabel, m_nColLabelWidth[i]);
    narrowCtrl = first ? m_nColWidth[i] : std::min(narrowCtrl, m_nColWidth[i]);
    first = false;
  }
  bool mark = true;
  if (n == 1) {
    // This test is in pixels with five gaps, unlike the marking below, which counts characters. A
    // single combo that does not fit goes on to the marking.
    const bool fits = widestLabel * cw + widestCtrl * cw + 5 * m_nGap < m_nFormWidth;
    if (!fits && EditLike(*this, 0)) {
      m_bColLabelAbove[0] = 1;
      return;
    }
    if (fits) mark = false;
  }
  if (mark) {
    bool marked[kMaxCols] = {};
    for (int i = 0; i < n; ++i) {
      if ((m_nNumAlg == 27 && i > 0 && m_abColCtrl[i - 1] == 20) || m_abColType[i] == 9) {
        marked[i] = true;
        continue;
      }
      if (!EditLike(*this, i) && !ComboLike(*this, i)) continue;
      const int w = m_nColLabelWidth[i] + m_nColWidth[i];
      if (w + 10 <= formChars) continue;
      marked[i] = true;
      if (n >= 9) continue;
      for (int j = 0; j < n; ++j) {
        if (marked[j]) continue;
        const int wj = m_nColLabelWidth[j] + m_nColWidth[j];
        // A column too wide for one row takes others of similar width with it, so that they look
        // alike. On a form of 60 characters a column of 51 is too wide, and those from 46 up
        // follow. With nine or more columns this is skipped to save rows.
        if (wj + 5 >= w || wj + 15 > formChars) marked[j] = true;
      }
    }
    // Edit columns of fairly even width that fit side by side stay on one row, whatever was
    // marked.
    const bool keep = allEdit && n < 9 && widestLabel < 2 * narrowLabel && widestCtrl < 2 * narrowCtrl &&
                      widestLabel + widestCtrl < formChars;
    if (!keep)
      for (int i = 0; i < n; ++i)
        if (marked[i]) ToTwoRows(*this, i);
  }
  m_nRowAdjust = 0;
  if (2 * widestCheck < formChars && CountFormRows(n) < 12) {
    int lMax = 0, cMax = 0, lMin = 0, cMin = 0, wMax = 0;
    bool any = false;
    for (int i = 0; i < n; ++i) {
      if (TwoRow(*this, i)) wMax = std::max(wMax, std::max(m_nColLabelWidth[i], m_nColWidth[i]));
      if (!OneRow(*this, i)) continue;
      lMax = std::max(lMax, m_nColLabelWidth[i]);
      cMax = std::max(cMax, m_nColWidth[i]);
      lMin = any ? std::min(lMin, m_nColLabelWidth[i]) : m_nColLabelWidth[i];
      cMin = any ? std::min(cMin, m_nColWidth[i]) : m_nColWidth[i];
      any = true;
    }
    // One-row columns are spread only when the widest two-row column is narrower than the label
    // and control space of the one-row ones. With a shortest label of 10, an edit label moves from
    // 30 on and a combo label from 26 on.
    if (wMax > 0 && wMax < lMax + cMax)
      for (int i = 0; i < n; ++i) {
        if (!OneRow(*this, i)) continue;
        const int l = m_nColLabelWidth[i], c = m_nColWidth[i];
        if ((EditLike(*this, i) && (l >= 3 * lMin || c >= 3 * cMin)) ||
            (ComboLike(*this, i) && (l * 2 > 5 * lMin || c * 2 > 5 * cMin)))
          ToTwoRows(*this, i);
      }
    if (CountFormRows(n) < 12) {
      int wideCombos = 0;
      for (int i = 0; i < n; ++i)
        if (ComboLike(*this, i) && TwoRow(*this, i) && m_nColWidth[i] > 20) ++wideCombos;
      if (wideCombos > 1)
        for (int i = 0; i < n && CountFormRows(n) < 12; ++i)
          if (ComboLike(*this, i) && OneRow(*this, i) && m_nColWidth[i] > 20) ToTwoRows(*this, i);
    }
    if (CountFormRows(n) < 12) {
      // Starting at 40 caps the minima. With a shortest label of 12, a label of 24 moves its
      // column to two rows; a width of 19 or less does not count.
      int lMin2 = 40, cMin2 = 40;
      for (int i = 0; i < n; ++i)
        if (OneRow(*this, i)) {
          lMin2 = std::min(lMin2, m_nColLabelWidth[i]);
          cMin2 = std::min(cMin2, m_nColWidth[i]);
        }
      for (int i = 0; i < n && CountFormRows(n) < 12; ++i) {
        if (!OneRow(*this, i)) continue;
        const int l = m_nColLabelWidth[i], c = m_nColWidth[i];
        if ((l > 19 && l >= 2 * lMin2) || (c > 19 && c >= 2 * cMin2)) ToTwoRows(*this, i);
      }
    }
  }
  FitColRows(n, nullptr);
}

// Brings two-row columns back to one row until the form is within its limit and returns the row
// count. The order, when given, must hold n column indexes and sets which columns are tried first;
// without it they go by position.
int CInpPaspDlg::FitColRows(int n, const int* order) {
  int limit = 12;
  if (m_nTypInp == 2 && m_nNumAlg == 2)
    for (int i = 0; i < n; ++i)
      if (m_abColCtrl[i] == 41 && m_asColName[i] == "DIAM") limit = 16;
  int rows = CountFormRows(n);
  if (rows <= limit) return rows;
  auto at = [&](int k) { return order ? order[k] : k; };
  int wideLabel = 0, wideCtrl = 0;
  for (int k = 0; k < n; ++k) {
    const int i = at(k);
    if (!TwoRow(*this, i)) continue;
    wideLabel = std::max(wideLabel, m_nColLabelWidth[i]);
    wideCtrl = std::max(wideCtrl, m_nColWidth[i]);
  }
  const int wide = wideLabel + wideCtrl;
  bool blocked = false;
  for (int pass = 0; pass < n && rows > limit; ++pass) {
    int found = -1;
    for (int k = 0; k < n && !blocked; ++k) {
      const int i = at(k);
      if (!TwoRow(*this, i)) continue;
      const int l = m_nColLabelWidth[i], c = m_nColWidth[i];
      if (c >= wideCtrl - 5 || l >= wideLabel - 5) {
        // From the first of the widest columns on, no column qualifies any more.
        blocked = true;
        break;
      }
      // Only a column with label and control of comparable width goes back: 10 beside 29
      // qualifies, 10 beside 30 does not.
      if (l + c < wide && std::max(l, c) < 3 * std::min(l, c)) {
        found = i;
        break;
      }
    }
    if (found >= 0) {
      ToOneRow(*this, found);
      --m_nRowAdjust;
      // Columns whose total width is within 5 of the widest pair follow at once. The scan restarts
      // after each change and ends because every turn leaves one two-row column fewer.
      for (bool again = true; again;) {
        again = false;
        for (int i = 0; i < n; ++i) {
          const int w = m_nColLabelWidth[i] + m_nColWidth[i];
          if (TwoRow(*this, i) && w >= wide - 5 && w <= wide + 5 && m_nColWidth[i] < wideCtrl) {
            ToOneRow(*this, i);
            --m_nRowAdjust;
            again = true;
            break;
          }
        }
      }
    }
    rows = CountFormRows(n);
  }
  // The last resort puts all columns on one row. The result can still exceed the limit when the
  // columns and list rows alone are too many.
  if (rows > limit) {
    for (int i = 0; i < n; ++i) ToOneRow(*this, i);
    rows = CountFormRows(n);
  }
  return rows;
}
