// Transposed documents: the rows of the data query become the document's columns and the query's
// columns its rows, named by the side heading.
#include <algorithm>

#include "hesmok/DialDoc.h"

void CDialDoc::DescribeFixedColumn(int position) {
  CRECDCOL& c = *m_pRecCol;
  DCol& col = *m_pDCol++;
  col = DCol();
  col.colPos = position;
  col.colTitle = c.m_NAMECOL;
  col.colChars = c.m_WIDTHCOL;
  col.colAlign = c.m_TYPCENTR;
  col.colHidden = !c.m_SEE && m_bNoSeeAgr && c.m_NoSeeAgr ? 1 : 0;
  col.colReform = c.m_has[2] && c.m_TypeReform != 255 ? c.m_TypeReform : 0;
  col.colFormat = c.m_FORMAT;
  col.colTotalKind = c.m_TYPDATA != 2 && c.IsFieldNull(&c.m_TYPEAGR) ? 77 : c.m_TYPEAGR;
  col.colDataType = c.m_TYPDATA;
}

namespace {

void AddCell(CArray<Data, Data>* data, int row, int col, const CString& text) {
  Data cell;
  cell.cellRow = row;
  cell.cellCol = col;
  cell.cellText = text;
  data->Add(cell);
}

}  // namespace

int CDialDoc::FillTransRow(int nRow, BYTE nSide) {
  nSide = static_cast<BYTE>(nSide + m_nSideHeadCols);
  if (nRow == 1) {
    CRECDCOL& c = *m_pRecCol;
    int position = 0, skipped = 0, k = 0;
    for (; !c.IsEOF(); c.MoveNext()) {
      if (k != nSide) {
        ++k;
        if (!c.m_SEE) {
          ++position;
          ++skipped;
        } else if (m_nSideCols) {
          ++position;
          DescribeFixedColumn(position - skipped);
        }
        continue;
      }
      ++position;
      if (!c.m_SEE) {
        ++skipped;
        continue;
      }
      if (position - skipped > m_nMaxCol) {
        --position;
        break;
      }
      DescribeFixedColumn(position - skipped);
    }
    m_pListDoc->colCount = position - skipped;
  }
  // Every value is read as a number, in the format of the column it becomes; a data row past the
  // described columns has no column and writes no cells (the document's cells are taken by its counts).
  CString value;
  int i = 0;
  const bool placed = nRow + 1 <= m_pListDoc->colCount;
  for (; m_pRecData->CurValue(i, &value) == 1; ++i)
    if (placed) AddCell(m_pData, i + 1, nRow + 1, CrossNumberText(value, nRow - 1));
  if (nRow == 1) m_pListDoc->dataRowCount = i;
  return 1;
}

int CDialDoc::FillTransTable() {
  m_pListDoc->dataRowCount = 0;
  CRECDCOL& c = *m_pRecCol;
  int position = 0;
  BYTE lastType = 0;
  CString lastFormat;
  // The fixed columns too stay within the document's room of MaxCol columns.
  for (; !c.IsEOF() && position < m_nMaxCol; c.MoveNext()) {
    DescribeFixedColumn(++position);
    (m_pDCol - 1)->colTotalKind = 77;
    lastType = c.m_TYPDATA;
    lastFormat = c.m_FORMAT;
  }
  const int fixed = position;
  int f = 0;
  for (POSITION p = m_listDynCols.GetHeadPosition(); p;) {
    const CString s = m_listDynCols.GetNext(p);
    if (position + 1 > m_nMaxCol) break;
    ++position;
    // The dynamic column's own entries (with the usual single fixed column).
    const int e = std::clamp(position - 2, 0, 499);
    DCol& col = *m_pDCol++;
    col = DCol();
    col.colPos = position;
    col.colTitle = s;
    col.colChars = static_cast<BYTE>(std::clamp(m_nMinColWidth, 0, 255));
    col.colAlign = 3;
    col.colTotalKind = m_arrColTotalKind[e];
    col.colHidden = 0;
    col.colFormat = m_bColFormats ? m_arrColFormat[std::min(f++, 499)] : lastFormat;
    col.colReform = m_arrColReform[e];
    col.colDataType = m_bColDataTypes ? m_arrColDataType[e] : lastType;
  }
  m_pListDoc->colCount = position;
  // Cells for the described columns only: the document's cells are taken by its counts.
  const int described = position - fixed;
  CString previous, name;
  bool found = false, first = true;
  int j = 1;
  for (POSITION p = m_listDynCols.GetHeadPosition(); p && j <= described; ++j) {
    const CString s = m_listDynCols.GetNext(p);
    if (first || s != previous) {
      found = false;
      if (m_pRecData->RequeryNet() == 1)
        for (; !m_pRecData->IsEOF(); m_pRecData->MoveNext())
          if (m_pRecData->FindValue("[NAMECOL]", &name) == 1 && name == s) {
            found = true;
            break;
          }
    } else if (found) {
      // A repeated name takes the next row when that row has the name.
      m_pRecData->MoveNext();
      found = !m_pRecData->IsEOF() && m_pRecData->FindValue("[NAMECOL]", &name) == 1 && name == s;
    }
    first = false;
    previous = s;
    if (found)
      FillTransColumn(j);
    else
      FillTransEmptyColumn(j);
  }
  return 1;
}

void CDialDoc::FillTransColumn(int nCol) {
  CString value;
  int i = 1;
  for (; m_pRecData->CurValue(i, &value) == 1; ++i)
    AddCell(m_pData, i, nCol + 1, CrossNumberText(value, nCol - 1));
  if (nCol == 1) m_pListDoc->dataRowCount = i - 1;
}

void CDialDoc::FillTransEmptyColumn(int nCol) {
  if (m_pListDoc->dataRowCount == 0 && m_pRecData->RequeryNet() == 1)
    m_pListDoc->dataRowCount = std::max(0, static_cast<int>(m_pRecData->m_lstField.GetCount()) - 1);
  for (int r = 1; r <= m_pListDoc->dataRowCount; ++r) AddCell(m_pData, r, nCol + 1, "");
}

namespace {

// The side heading from the data query's column names, from column `from` on; the cells stop at the
// document's limit of side cells.
int SideHeadFromNames(CRECQDATA& data, ColHead*& cursor, LazyRecords<ColHead>* room, ListDoc& doc, int from,
                      int limit) {
  CString value, name;
  int made = 0;
  for (int i = from; data.CurValNam(i, &value, &name) == 1 && doc.sideHeadCount + made < limit; ++i, ++made) {
    MakeRecord(room, cursor);
    ColHead& cell = *cursor++;
    cell = ColHead();
    cell.sideRow = i + 1 - from;
    cell.sideCol = 1;
    cell.sideSpan = 1;
    // The name as the query reports it, without its brackets.
    cell.sideText = name.GetLength() >= 2 ? name.Mid(1, name.GetLength() - 2) : CString();
  }
  doc.sideHeadCount += made;
  return 1;
}

}  // namespace

int CDialDoc::FillSideHeadNames(int /*nDoc*/) {
  return SideHeadFromNames(*m_pRecData, m_pColHead, m_pSideRoom, *m_pListDoc, 0, m_nMaxColName);
}

int CDialDoc::FillTransSideHead(int /*nDoc*/) {
  return SideHeadFromNames(*m_pRecData, m_pColHead, m_pSideRoom, *m_pListDoc, 1, m_nMaxColName);
}
