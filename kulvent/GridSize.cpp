// The grid's whole-table operations: sizing to contents or to the window, searching cells by
// state, sorting rows, and the comma-separated text file.
#include <algorithm>
#include <cstring>
#include <string>

#include "core/CFile.h"
#include "core/MessageBox.h"
#include "kulvent/GridCtrl.h"
#include "ui/ui.h"

// ------------------------------------------------------------------ sizing

CSize CGridCtrl::GetCellExtent(int nRow, int nCol, CDC* pDC) {
  LOGFONT lf = *GetItemFont(nRow, nCol);
  if (IsCellFixed(nRow, nCol)) lf.lfWeight = 600;
  CFont font;
  font.CreateFontIndirect(&lf);
  CFont* pOldFont = pDC->SelectObject(&font);
  CString text = GetItemText(nRow, nCol);
  CSize size = pDC->GetTextExtent(text);
  pDC->SelectObject(pOldFont);
  size.cx += 4 * m_nMargin;
  size.cy += 2 * m_nMargin;
  int cx = 0, cy = 0;
  if (m_pImageList && GetItemImage(nRow, nCol) >= 0 && m_pImageList->GetIconSize(&cx, &cy)) {
    size.cx += cx;
    size.cy = std::max((int)size.cy, cy);
  }
  return size;
}

BOOL CGridCtrl::AutoSizeColumn(int nCol) {
  if (nCol < 0 || nCol >= m_nCols || !GetSafeHwnd()) return FALSE;
  CDC* pDC = GetDC();
  if (!pDC) return FALSE;
  int width = 0;
  for (int r = 0; r < m_nRows; r++) width = std::max(width, (int)GetCellExtent(r, nCol, pDC).cx);
  m_arColWidths[nCol] = width;
  ReleaseDC(pDC);
  ResetScrollBars();
  return TRUE;
}

BOOL CGridCtrl::AutoSizeRow(int nRow) {
  if (nRow < 0 || nRow >= m_nRows || !GetSafeHwnd()) return FALSE;
  CDC* pDC = GetDC();
  if (!pDC) return FALSE;
  int height = 0;
  for (int c = 0; c < m_nCols; c++) height = std::max(height, (int)GetCellExtent(nRow, c, pDC).cy);
  m_arRowHeights[nRow] = height;
  ReleaseDC(pDC);
  ResetScrollBars();
  return TRUE;
}

void CGridCtrl::AutoSizeColumns() {
  for (int c = 0; c < m_nCols; c++) AutoSizeColumn(c);
}

void CGridCtrl::AutoSizeRows() {
  for (int r = 0; r < m_nRows; r++) AutoSizeRow(r);
}

void CGridCtrl::AutoSize() {
  if (!GetSafeHwnd()) return;
  CDC* pDC = GetDC();
  if (!pDC) return;
  std::fill(m_arColWidths.begin(), m_arColWidths.end(), 0);
  std::fill(m_arRowHeights.begin(), m_arRowHeights.end(), 0);
  for (int r = 0; r < m_nRows; r++) {
    for (int c = 0; c < m_nCols; c++) {
      CSize size = GetCellExtent(r, c, pDC);
      m_arColWidths[c] = std::max((int)m_arColWidths[c], (int)size.cx);
      m_arRowHeights[r] = std::max((int)m_arRowHeights[r], (int)size.cy);
    }
  }
  ReleaseDC(pDC);
  if (m_bAllowDraw) {
    ResetScrollBars();
    Invalidate();
  }
}

namespace {

// Spreads d pixels over the sizes: d / n each, the remainder one pixel at a time from the first.
void Spread(std::vector<UINT>& sizes, int d) {
  int n = (int)sizes.size();
  if (n == 0) return;
  // A size never goes below nothing (an unsigned size below 0 would become some four billion pixels).
  auto add = [](UINT& s, int by) { s = (UINT)std::max(0, (int)s + by); };
  for (UINT& s : sizes) add(s, d / n);
  int rest = d % n;
  for (int i = 0; i < (rest < 0 ? -rest : rest); i++) add(sizes[i], rest < 0 ? -1 : 1);
}

}  // namespace

void CGridCtrl::ExpandColumnsToFit() {
  if (m_nCols <= 0 || !GetSafeHwnd()) return;
  CRect rect;
  GetClientRect(rect);
  Spread(m_arColWidths, rect.Width() - (int)GetVirtualWidth());
  if (m_bAllowDraw) Invalidate();
}

void CGridCtrl::ExpandRowsToFit() {
  if (m_nRows <= 0 || !GetSafeHwnd()) return;
  CRect rect;
  GetClientRect(rect);
  Spread(m_arRowHeights, rect.Height() - (int)GetVirtualHeight());
  if (m_bAllowDraw) Invalidate();
}

void CGridCtrl::ExpandToFit() {
  ExpandColumnsToFit();
  ExpandRowsToFit();
  ExpandColumnsToFit();
}

// ------------------------------------------------------------------ search

CCellID CGridCtrl::GetNextItem(CCellID& cell, int nFlags) const {
  auto matches = [&](int row, int col) { return (GetItemState(row, col) & (UINT)(nFlags & 0xFF)) != 0; };
  if ((nFlags & GVNI_ALL) == GVNI_ALL) {
    int row = cell.row, col = cell.col + 1;
    if (row <= 0) row = m_nFixedRows;
    for (; row < m_nRows; row++) {
      if (col <= 0) col = m_nFixedCols;
      for (; col < m_nCols; col++)
        if (matches(row, col)) return CCellID(row, col);
      col = m_nFixedCols;
    }
  } else if ((nFlags & (GVNI_BELOW | GVNI_TORIGHT)) == (GVNI_BELOW | GVNI_TORIGHT)) {
    for (int row = cell.row; row < m_nRows; row++)
      for (int col = cell.col + 1; col < m_nCols; col++)
        if (matches(row, col)) return CCellID(row, col);
  } else if (nFlags & GVNI_ABOVE) {
    for (int row = cell.row - 1; row >= m_nFixedRows; row--)
      if (matches(row, cell.col)) return CCellID(row, cell.col);
  } else if (nFlags & GVNI_BELOW) {
    for (int row = cell.row + 1; row < m_nRows; row++)
      if (matches(row, cell.col)) return CCellID(row, cell.col);
  } else if (nFlags & GVNI_TOLEFT) {
    for (int col = cell.col - 1; col >= m_nFixedCols; col--)
      if (matches(cell.row, col)) return CCellID(cell.row, col);
  } else if (nFlags & GVNI_TORIGHT) {
    for (int col = cell.col + 1; col < m_nCols; col++)
      if (matches(cell.row, col)) return CCellID(cell.row, col);
  }
  return CCellID(-1, -1);
}

// ------------------------------------------------------------------ sorting

void CGridCtrl::SwapRows(int a, int b) {
  std::swap(m_RowData[a], m_RowData[b]);
  std::swap(m_arRowHeights[a], m_arRowHeights[b]);
}

BOOL CGridCtrl::SortTextItems(int nCol, BOOL bAscending) {
  ResetSelectedRange();
  return SortTextItems(nCol, bAscending, m_nFixedRows, -1);
}

BOOL CGridCtrl::SortTextItems(int nCol, BOOL bAscending, int low, int high) {
  if (nCol >= m_nCols) return FALSE;
  if (high == -1) high = m_nRows - 1;
  if (low >= high) return FALSE;
  // Texts compare by their characters' codes, as their bytes would, except that ё and Ё come right
  // after е and Е (by bytes they would follow я, away from their place in the alphabet).
  auto cmp = [](const CString& a, const CString& b) { return a.Collate(b); };
  CString midItem = GetItemText((low + high) / 2, nCol);
  int lo = low, hi = high;
  while (lo <= hi) {
    if (bAscending) {
      while (lo < high && cmp(GetItemText(lo, nCol), midItem) < 0) ++lo;
      while (hi > low && cmp(GetItemText(hi, nCol), midItem) > 0) --hi;
    } else {
      while (lo < high && cmp(GetItemText(lo, nCol), midItem) > 0) ++lo;
      while (hi > low && cmp(GetItemText(hi, nCol), midItem) < 0) --hi;
    }
    if (lo <= hi) {
      if (cmp(GetItemText(lo, nCol), GetItemText(hi, nCol)) != 0) SwapRows(lo, hi);
      ++lo;
      --hi;
    }
  }
  if (low < hi) SortTextItems(nCol, bAscending, low, hi);
  if (lo < high) SortTextItems(nCol, bAscending, lo, high);
  return TRUE;
}

BOOL CGridCtrl::SortItems(PFNLVCOMPARE pfnCompare, int nCol, BOOL bAscending, LPARAM data) {
  ResetSelectedRange();
  return SortItems(pfnCompare, nCol, bAscending, data, m_nFixedRows, -1);
}

BOOL CGridCtrl::SortItems(PFNLVCOMPARE pfnCompare, int nCol, BOOL bAscending, LPARAM data, int low, int high) {
  if (nCol >= m_nCols) return FALSE;
  if (high == -1) high = m_nRows - 1;
  if (low >= high) return FALSE;
  LPARAM midItem = GetItemData((low + high) / 2, nCol);
  int lo = low, hi = high;
  while (lo <= hi) {
    if (bAscending) {
      while (lo < high && pfnCompare(GetItemData(lo, nCol), midItem, data) < 0) ++lo;
      while (hi > low && pfnCompare(GetItemData(hi, nCol), midItem, data) > 0) --hi;
    } else {
      while (lo < high && pfnCompare(GetItemData(lo, nCol), midItem, data) > 0) ++lo;
      while (hi > low && pfnCompare(GetItemData(hi, nCol), midItem, data) < 0) --hi;
    }
    if (lo <= hi) {
      if (pfnCompare(GetItemData(lo, nCol), GetItemData(hi, nCol), data) != 0) SwapRows(lo, hi);
      ++lo;
      --hi;
    }
  }
  if (low < hi) SortItems(pfnCompare, nCol, bAscending, data, low, hi);
  if (lo < high) SortItems(pfnCompare, nCol, bAscending, data, lo, high);
  return TRUE;
}

// ------------------------------------------------------------------ text files

namespace {

// A cell as a field of a comma-separated line: quoted when it holds a comma, a quote or a line break.
std::string Field(const CString& text) {
  std::string s = text.GetString();
  if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
  std::string q = "\"";
  for (char ch : s) {
    if (ch == '"') q += '"';
    q += ch;
  }
  return q + "\"";
}

// Splits a comma-separated text into lines of fields; quoted fields may hold commas, quotes and
// line breaks; "\r\n" ends a line as "\n" does.
std::vector<std::vector<std::string>> Parse(const std::string& text) {
  std::vector<std::vector<std::string>> lines;
  std::vector<std::string> line;
  std::string field;
  bool quoted = false, any = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char ch = text[i];
    if (quoted) {
      if (ch == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (ch == '"') {
        quoted = false;
      } else {
        field += ch;
      }
      continue;
    }
    if (ch == '"') {
      quoted = true;
      any = true;
    } else if (ch == ',') {
      line.push_back(field);
      field.clear();
      any = true;
    } else if (ch == '\n' || ch == '\r') {
      if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      line.push_back(field);
      lines.push_back(line);
      line.clear();
      field.clear();
      any = false;
    } else {
      field += ch;
      any = true;
    }
  }
  if (any || !field.empty()) {
    line.push_back(field);
    lines.push_back(line);
  }
  return lines;
}

}  // namespace

BOOL CGridCtrl::Save(LPCTSTR filename) {
  CFile file;
  CFileException error;
  if (!file.Open(filename, CFile::modeCreate | CFile::modeWrite, &error)) {
    error.ReportError();
    return FALSE;
  }
  try {
    auto writeRow = [&](int r) {
      std::string line;
      for (int c = 0; c < m_nCols; c++) {
        if (c) line += ',';
        line += Field(GetItemText(r, c));
      }
      line += '\n';
      file.Write(line.data(), (UINT)line.size());
    };
    // The headings first, then every row from row 0 on.
    if (m_nRows > 0) writeRow(0);
    for (int r = 0; r < m_nRows; r++) writeRow(r);
    file.Close();
  } catch (CFileException* e) {
    e->Delete();
    // What was written is only a part of the grid: it goes, so that it is never loaded as the whole.
    file.Abort();
    try {
      CFile::Remove(filename);
    } catch (CFileException* gone) {
      gone->Delete();
    }
    AfxMessageBox("Unable to save grid list");
    return FALSE;
  }
  return TRUE;
}

BOOL CGridCtrl::Load(LPCTSTR filename) {
  CFile file;
  CFileException error;
  if (!file.Open(filename, CFile::modeRead | CFile::shareDenyWrite, &error)) {
    error.ReportError();
    return FALSE;
  }
  std::string text;
  try {
    char buf[65536];
    for (UINT n; (n = file.Read(buf, sizeof buf)) > 0;) text.append(buf, n);
    file.Close();
  } catch (CFileException* e) {
    AfxMessageBox("Unable to load grid data");
    e->Delete();
    return FALSE;
  }
  DeleteAllItems();
  std::vector<std::vector<std::string>> lines = Parse(text);
  if (lines.empty()) return TRUE;
  for (const std::string& heading : lines[0]) InsertColumn(heading.c_str(), DT_CENTER | DT_VCENTER | DT_SINGLELINE, -1);
  // The second line repeats the headings as the first row when the file was written by Save.
  size_t first = lines.size() > 1 && lines[1] == lines[0] ? 2 : 1;
  for (size_t i = first; i < lines.size(); i++) {
    const std::vector<std::string>& fields = lines[i];
    // A line with more fields than headings widens the table (up to its last non-empty field), so
    // that no field of the file is lost.
    size_t used = fields.size();
    while (used > (size_t)m_nCols && fields[used - 1].empty()) --used;
    while ((size_t)m_nCols < used) InsertColumn("", DT_CENTER | DT_VCENTER | DT_SINGLELINE, -1);
    int row = InsertRow(fields.empty() ? "" : fields[0].c_str(), -1);
    for (size_t c = 1; c < used; c++) SetItemText(row, (int)c, fields[c].c_str());
  }
  AutoSizeColumns();
  return TRUE;
}
