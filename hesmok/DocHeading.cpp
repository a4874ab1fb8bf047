// The multi-level column heading of a document, read from its heading query: one query row per
// document column, each ordinary column one level of the heading from the top down, equal
// neighbours of a level merged into one cell that never crosses a cell of the level above; a few
// reserved columns carry per-column formats, divisors, total kinds, reform codes, data types and the
// names of dynamic columns.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "CrossColumns.h"
#include "Started.h"
#include "core/MessageBox.h"
#include "hesmok/DialDoc.h"
#include "hesmok/Refer.h"
#include "hesmok/Resource.h"

namespace {

bool IsReservedHeadColumn(const CString& name) {
  for (const char* r :
       {"[CTRCAN]", "[FORM]", "[NAMECOL]", "[TYPEAGR]", "[TYPEREFORM]", "[TYPDATA]", "[FMEMBER]"})
    if (name.CompareNoCase(r) == 0) return true;
  return false;
}

}  // namespace

int CDialDoc::BuildHeading(CString strQuery, int /*nDocIndex*/) {
  strQuery.Trim();
  CRECQCALL head(m_pDbNet, 0, strQuery);
  if (!OpenHeadQuery(head, m_pDbNet, strQuery,
                     HeadParams{std::min(m_nHeadParams, static_cast<int>(kMaxHeadParams)),
                                m_arrHeadParamPlaces, m_arrHeadParamCode, m_arrHeadParamValue}))
    return 0;

  const bool hasReform = head.FindField("[TYPEREFORM]") == 1, hasAgr = head.FindField("[TYPEAGR]") == 1,
             hasType = head.FindField("[TYPDATA]") == 1;
  int levels = 0;
  CString value, name;
  for (int c = 0; head.CurValNam(c, &value, &name); ++c)
    if (!IsReservedHeadColumn(name)) ++levels;
  const int lastLevel = levels - 1;

  // Cells are written at the document's free RowHead entries; the cursor ends on the next free one.
  RowHead* const first = m_pRowHead;
  int cells = 0, level = -1;
  std::vector<int> above;  // the first columns of the cells of the level above, but its first
  auto tooLarge = [&] {
    AfxMessageBox(HesmokString(IDS_HM_HEAD_TOO_LARGE) + "  '" + m_strDocName + "'", MB_ICONEXCLAMATION);
    m_pRowHead = first;
    return 0;
  };
  for (int c = 0;; ++c) {
    if (head.RequeryNet() != 1) {
      m_pRowHead = first;
      return 0;
    }
    if (head.IsEOF()) break;
    if (!head.CurValNam(c, &value, &name)) break;
    const bool levelColumn = !IsReservedHeadColumn(name);
    if (levelColumn) ++level;
    RowHead* cell = nullptr;
    CString previous = "$";
    std::vector<int> boundaries;
    int r = 0, k = 0;
    for (; !head.IsEOF(); head.MoveNext(), ++r) {
      if (r >= kMaxHeadRows) return tooLarge();
      if (c == 0) {
        if (!hasAgr) m_arrColTotalKind[r] = 0;
        if (!hasReform) m_arrColReform[r] = 0;
        if (!hasType) m_arrColDataType[r] = DOC_NUMBER;
      }
      head.CurValNam(c, &value, &name);
      const int n = r + 1;  // the document column of this row
      if (levelColumn) {
        if (level == lastLevel) previous = "$";
        if (level > 0 && value == previous && std::find(above.begin(), above.end(), n) != above.end())
          previous = "$";
        if (value != previous || !cell) {
          if (cell) boundaries.push_back(cell->headFirstCol + cell->headSpan);
          if (cells >= m_nMaxRowName) return tooLarge();
          MakeRecord(m_pHeadRoom, m_pRowHead);
          cell = m_pRowHead++;
          ++cells;
          previous = value;
          *cell = RowHead();
          cell->headLevel = level + 1;
          cell->headFirstCol = n;
          cell->headSpan = 1;
          cell->headText = value;
        } else {
          ++cell->headSpan;
        }
      } else if (name.CompareNoCase("[CTRCAN]") == 0) {
        // Either decimal separator, as every number the queries give.
        m_arrColDivisor[k++] = static_cast<float>(atofP(value));
      } else if (name.CompareNoCase("[FORM]") == 0) {
        value.TrimRight();
        m_arrColFormat[k++] = value;
        m_bColFormats = 1;
      } else if (name.CompareNoCase("[NAMECOL]") == 0) {
        m_listDynCols.AddTail(value);
        ++m_nDynCols;
      } else if (name.CompareNoCase("[TYPEAGR]") == 0) {
        m_arrColTotalKind[r] = static_cast<BYTE>(std::atoi(value));
      } else if (name.CompareNoCase("[TYPEREFORM]") == 0) {
        m_arrColReform[r] = static_cast<BYTE>(std::atoi(value));
      } else if (name.CompareNoCase("[TYPDATA]") == 0) {
        m_arrColDataType[r] = static_cast<BYTE>(std::atoi(value));
        m_bColDataTypes = 1;
      }
    }
    if (levelColumn && level < lastLevel) above = boundaries;
  }
  m_pListDoc->upperHeadCount = cells;
  const bool hasForm = head.FindField("[FORM]") == 1;
  head.Close();
  // A transposed document prints in the heading's formats and has a named column per data row.
  if (m_bTrans) {
    auto refuse = [&](const CString& text) {
      m_pRowHead = first;
      m_pListDoc->upperHeadCount = 0;
      AfxMessageBox(text, MB_ICONEXCLAMATION);
      return 0;
    };
    if (!hasForm) return refuse(HesmokString(IDS_HM_TRANS_NO_FORM) + "'" + m_strDocName + "'");
    m_nTransRows = 0;
    if (m_pRecData->RequeryNet() != 1)
      return refuse("'" + m_strDocName + "'" + HesmokString(IDS_HM_NOT_BUILT));
    for (; !m_pRecData->IsEOF(); m_pRecData->MoveNext()) ++m_nTransRows;
    if (m_nTransRows > m_nDynCols) return refuse(HesmokString(IDS_HM_TRANS_MANY_ROWS) + m_strDocName + "'");
    if (m_nDynCols == 0) return refuse(HesmokString(IDS_HM_TRANS_NO_NAMES) + m_strDocName + "'");
    if (m_pRecData->RequeryNet() != 1) return 0;
  }
  // A cross table's dynamic columns print in the heading's formats.
  if (m_bCrossTab && m_nDynCols && !m_bColFormats) {
    m_pRowHead = first;
    m_pListDoc->upperHeadCount = 0;
    AfxMessageBox(HesmokString(IDS_HM_CROSS_NO_FORM) + "'" + m_strDocName + "'", MB_ICONEXCLAMATION);
    return 0;
  }
  return 1;
}
