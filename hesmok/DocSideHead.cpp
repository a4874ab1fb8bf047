// The header columns of a document: its leading shown columns become side-header cells that span
// the rows of equal values, nested so that a change in an outer column breaks every inner one.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

#include "Started.h"
#include "core/MessageBox.h"
#include "hesmok/ClassReports.h"
#include "hesmok/DialDoc.h"
#include "hesmok/DialRef.h"
#include "hesmok/Refer.h"
#include "hesmok/Resource.h"

namespace {

CString TrimmedRight(CString s) {
  s.TrimRight();
  return s;
}

}  // namespace

BOOL CDialDoc::CollectSideKeys(BYTE nSide) {
  m_arrSideKey.RemoveAll();
  CRECDCOL& c = *m_pRecCol;
  c.RequeryNet();
  const int rows = nSide + m_nSideHeadCols;
  int walked = 0;
  for (; walked < rows && !c.IsEOF(); c.MoveNext(), ++walked)
    if (walked >= m_nSideHeadCols && c.m_SEE && m_arrSideKey.GetSize() < kMaxSideKeys)
      m_arrSideKey.Add("[" + TrimmedRight(c.m_NAMSQLCOL) + "]");
  if (walked < rows) {
    m_strMsg.Format(HesmokString(IDS_HM_FEW_COLUMNS), m_nCodDoc);
    AfxMessageBox(m_strMsg + "NCOL_HEAD.", MB_ICONEXCLAMATION);
    return FALSE;
  }
  return TRUE;
}

BOOL CDialDoc::FindSideChange(BYTE nSide, BYTE* pFirst) {
  const int keys = std::min<int>(nSide, static_cast<int>(m_arrSideKey.GetSize()));
  BYTE first = nSide;
  for (int i = 0; i < keys; ++i) {
    if (m_pRecData->FindValue(m_arrSideKey[i], &m_arrSideCur[i]) != 1) return FALSE;
    if (first == nSide && m_arrSideCur[i] != m_arrSidePrev[i]) first = static_cast<BYTE>(i);
  }
  *pFirst = first;
  return TRUE;
}

void CDialDoc::StartHeadRows() {
  m_headRows.clear();
  m_bHeadRowsEnded = false;
}

bool CDialDoc::CollectHeadRows(int block) {
  if (m_bHeadRowsEnded) return true;
  if (m_pRecData->RequeryNet() != 1) return false;
  const int keys = static_cast<int>(m_arrSideKey.GetSize());
  for (; !m_pRecData->IsEOF(); m_pRecData->MoveNext()) {
    BYTE first = 0;
    // A header column the result lacks ends the header columns; the rows before it keep theirs.
    if (!FindSideChange(static_cast<BYTE>(keys), &first)) {
      m_bHeadRowsEnded = true;
      // The user is told which column the query lacks; the document is built without its cells.
      for (int k = 0; k < keys; ++k)
        if (!m_pRecData->FindField(m_arrSideKey[k])) {
          PutMessColNotInQuery(m_arrSideKey[k], m_strDocName);
          break;
        }
      break;
    }
    HeadRow row;
    row.block = block;
    row.values.assign(m_arrSideCur, m_arrSideCur + keys);
    for (int k = 0; k < keys; ++k) m_arrSidePrev[k] = m_arrSideCur[k];
    m_headRows.push_back(std::move(row));
  }
  // The rows are walked again for the cells.
  return m_pRecData->RequeryNet() == 1;
}

BOOL CDialDoc::BuildHeadColumns(BYTE nHeadCols, int /*nDoc*/, int /*nPasses*/) {
  nHeadCols = std::min<BYTE>(nHeadCols, kMaxSideKeys);
  const int keys = static_cast<int>(m_arrSideKey.GetSize());
  // The description rows of the header columns: the shown ones among the first nHeadCols rows after
  // the side-heading rows, as the row writer takes them.
  std::vector<int> rows;
  {
    CRECDCOL& c = *m_pRecCol;
    c.RequeryNet();
    for (int r = 0; r < nHeadCols + m_nSideHeadCols && !c.IsEOF(); c.MoveNext(), ++r)
      if (r >= m_nSideHeadCols && c.m_SEE) rows.push_back(r);
  }
  int made = 0;
  const int count = static_cast<int>(m_headRows.size());
  for (int idx = 0; idx < keys && idx < static_cast<int>(rows.size()); ++idx) {
    // The description row of this column, for its kind, format and classifier.
    CRECDCOL& c = *m_pRecCol;
    c.RequeryNet();
    for (int r = 0; r < rows[idx] && !c.IsEOF(); ++r) c.MoveNext();
    const BYTE type = c.m_TYPDATA;
    const int unit = type == DOC_NUMBER ? c.m_TYPPAR : 0;
    const CString format = TrimmedRight(c.m_FORMAT);
    const bool classifier = type == DOC_CLASSCODE && c.m_has[0] && (c.m_FieldType == 4 || c.m_FieldType == 8);
    ColHead* cell = nullptr;
    // The row numbers run on across the blocks, as the rows were written.
    for (int row = 0; row < count; ++row) {
      const HeadRow& cur = m_headRows[static_cast<size_t>(row)];
      // A new cell where this or an outer column changes, in the last header column, and where a
      // block begins: no cell reaches over the edge of its base's rows.
      bool fresh = !cell || idx == keys - 1 || cur.block != m_headRows[static_cast<size_t>(row - 1)].block;
      for (int k = 0; !fresh && k <= idx; ++k)
        fresh = cur.values[static_cast<size_t>(k)] != m_headRows[static_cast<size_t>(row - 1)].values[static_cast<size_t>(k)];
      if (!fresh) {
        ++cell->sideSpan;
        continue;
      }
      // The array of the run holds MaxColName cells a document: the rest are left out.
      if (m_pListDoc->sideHeadCount + made >= m_nMaxColName) break;
      CString text = cur.values[static_cast<size_t>(idx)];
      if (type == DOC_NUMBER) {
        text.TrimRight();
        double v = atofP(text);
        if (m_bMeasures && unit > 0 && unit < 120 && m_arrMeasureFactor[unit] != 0)
          v /= m_arrMeasureFactor[unit];
        CString conversion = "%f";
        const int dot = format.Find('.');
        if (!format.IsEmpty() && format != "0.0" && dot >= 0)
          conversion.Format("%%%d.%df", std::atoi(format.Left(dot)),
                            std::min(std::atoi(format.Mid(dot + 1)), 30));
        text.Format(conversion, v);
        text.TrimLeft();
      } else if (type == DOC_DATE) {
        if (!text.IsEmpty()) text = FormatDateText(text, format);
      } else if (classifier && !text.IsEmpty()) {
        m_nCellClass = std::atoi(text);
        if (!(c.m_FieldType == 4 ? GetTechClassName(&text) : GetGlobClassName(&text))) return FALSE;
      }
      MakeRecord(m_pSideRoom, m_pColHead);
      cell = m_pColHead++;
      ++made;
      *cell = ColHead();
      cell->sideRow = row + 1;
      cell->sideCol = idx + (m_nSideHeadCols ? m_nSideHeadCols : 1);
      cell->sideSpan = 1;
      cell->sideText = text;
    }
  }
  m_pListDoc->sideHeadCount += made;
  m_headRows.clear();
  return TRUE;
}

bool CDialDoc::ReadSideHeadBases() {
  m_arrBlockBase.RemoveAll();
  m_arrBlockSide.RemoveAll();
  CString query = m_strQuerySide;
  query.Trim();
  CRECQDATA side(m_pDbNet, 0, query);
  if (!side.InitColTabl(query)) return false;
  side.m_strSQL = SourceStatement(m_pDbNet, query);
  if (side.OpenNet(side.m_strSQL, 4, "", 2) != 1) return false;
  // The side columns are the first description rows.
  std::vector<CString> names;
  CRECDCOL& c = *m_pRecCol;
  c.RequeryNet();
  for (; static_cast<int>(names.size()) < m_nSideHeadCols && !c.IsEOF(); c.MoveNext())
    names.push_back("[" + TrimmedRight(c.m_NAMSQLCOL) + "]");
  if (static_cast<int>(names.size()) < m_nSideHeadCols) {
    m_strMsg.Format(HesmokString(IDS_HM_FEW_COLUMNS), m_nCodDoc);
    AfxMessageBox(m_strMsg + "NCol_SideHead", MB_ICONEXCLAMATION);
    return false;
  }
  bool basesLast = false;
  for (int col = 1; col <= m_nSideHeadCols; ++col) {
    const CString& name = names[col - 1];
    const bool numreg = name.CompareNoCase("[NUMREG]") == 0;
    if (side.RequeryNet() != 1) return false;
    for (int row = 1; !side.IsEOF(); side.MoveNext(), ++row) {
      CString value;
      if (side.FindValue(name, &value) != 1) {
        CString text;
        text.Format(HesmokString(IDS_HM_COLUMN_MISSING), name.GetString(), m_strDocName.GetString());
        AfxMessageBox(text, MB_ICONEXCLAMATION);
        return false;
      }
      if (numreg) {
        m_arrBlockBase.Add(std::atoi(value));
        basesLast = col == m_nSideHeadCols;
      } else {
        BlockSide cell;
        cell.block = row;
        cell.col = col;
        cell.text = TrimmedRight(value);
        m_arrBlockSide.Add(cell);
      }
    }
  }
  side.Close();
  if (m_arrBlockSide.GetSize() > m_nMaxColName) {
    AfxMessageBox(HesmokString(IDS_HM_HEAD_TOO_LARGE) + "  '" + m_strDocName + "'", MB_ICONEXCLAMATION);
    return false;
  }
  if (!basesLast) {
    AfxMessageBox(m_strDocName + HesmokString(IDS_HM_SIDE_NO_NUMREG), MB_ICONEXCLAMATION);
    return false;
  }
  m_pListDoc->sideHeadCount += static_cast<int>(m_arrBlockSide.GetSize());
  return true;
}

void CDialDoc::MergeBlockSides() {
  const int n = static_cast<int>(m_arrBlockSide.GetSize());
  for (int i = 0; i < n; ++i) {
    BlockSide& cell = m_arrBlockSide[i];
    const int b = cell.block - 1;
    cell.rows = b >= 0 && b < m_arrBlockRows.GetSize() ? m_arrBlockRows[b] : 0;
  }
  // The texts of each block by side column, to keep an inner column's cells within the outer ones.
  std::map<std::pair<int, int>, CString> texts;
  for (int i = 0; i < n; ++i) texts[{m_arrBlockSide[i].block, m_arrBlockSide[i].col}] = m_arrBlockSide[i].text;
  auto sameOuter = [&](int before, int block, int col) {
    for (int outer = 1; outer < col; ++outer) {
      const auto a = texts.find({before, outer}), b = texts.find({block, outer});
      if (a == texts.end() || b == texts.end() || a->second != b->second) return false;
    }
    return true;
  };
  // A run of equal texts in one side column becomes its first cell; a cell of an outer column that
  // begins also begins one in every inner column.
  for (int i = 0; i < n;) {
    int j = i + 1;
    for (; j < n && m_arrBlockSide[j].col == m_arrBlockSide[i].col &&
           m_arrBlockSide[j].text == m_arrBlockSide[i].text &&
           sameOuter(m_arrBlockSide[j - 1].block, m_arrBlockSide[j].block, m_arrBlockSide[j].col);
         ++j) {
      m_arrBlockSide[i].rows += m_arrBlockSide[j].rows;
      m_arrBlockSide[j].rows = 0;
    }
    i = j;
  }
  const int lastCol = n ? m_arrBlockSide[n - 1].col : 0;
  for (int col = 1; col <= lastCol; ++col) {
    int row = 1;
    for (int i = 0; i < n; ++i) {
      const BlockSide& cell = m_arrBlockSide[i];
      if (cell.col != col) continue;
      if (cell.rows == 0) {
        --m_pListDoc->sideHeadCount;
        continue;
      }
      MakeRecord(m_pSideRoom, m_pColHead);
      ColHead& out = *m_pColHead++;
      out = ColHead();
      out.sideRow = row;
      out.sideCol = col;
      out.sideSpan = cell.rows;
      out.sideText = cell.text;
      row += cell.rows;
    }
  }
}
