// The header columns of a document: its leading shown columns become side-header cells that span
// the rows of equal values, nested so that a change in an outer column breaks every inner one.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Started.h"
#include "core/MessageBox.h"
#include "hesmok/ClassReports.h"
#include "hesmok/DialDoc.h"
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

BOOL CDialDoc::BuildHeadColumns(BYTE nHeadCols, int /*nDoc*/, int /*nPasses*/) {
  nHeadCols = std::min<BYTE>(nHeadCols, kMaxSideKeys);
  if (!CollectSideKeys(nHeadCols)) return FALSE;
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
  const BYTE none = static_cast<BYTE>(keys);
  int made = 0;
  bool ended = false;
  for (int idx = 0; idx < keys && !ended; ++idx) {
    // The description row of this column, for its kind, format and classifier.
    CRECDCOL& c = *m_pRecCol;
    c.RequeryNet();
    for (int r = 0; r < rows[idx] && !c.IsEOF(); ++r) c.MoveNext();
    const BYTE type = c.m_TYPDATA;
    const int unit = type == DOC_NUMBER ? c.m_TYPPAR : 0;
    const CString format = TrimmedRight(c.m_FORMAT);
    const bool classifier = type == DOC_CLASSCODE && c.m_has[0] && (c.m_FieldType == 4 || c.m_FieldType == 8);
    for (int k = 0; k < keys; ++k) m_arrSidePrev[k].Empty();
    if (m_pRecData->RequeryNet() != 1) break;
    ColHead* cell = nullptr;
    CString previous;
    for (int row = 1; !m_pRecData->IsEOF(); m_pRecData->MoveNext(), ++row) {
      BYTE first = none;
      CString value;
      if (!FindSideChange(none, &first)) {
        ended = true;
        break;
      }
      value = m_arrSideCur[idx];
      const bool fresh = !cell || first <= idx || idx == keys - 1 || value != previous;
      previous = value;
      for (int k = 0; k < keys; ++k) m_arrSidePrev[k] = m_arrSideCur[k];
      if (!fresh) {
        ++cell->sideSpan;
        continue;
      }
      // The array of the run holds MaxColName cells a document: the rest are left out.
      if (m_pListDoc->sideHeadCount + made >= m_nMaxColName) {
        ended = true;
        break;
      }
      CString text = value;
      if (type == DOC_NUMBER) {
        text.TrimRight();
        double v = std::atof(text);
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
        if (!text.IsEmpty()) text = FormatDbDate(text, format);
      } else if (classifier && !text.IsEmpty()) {
        m_nCellClass = static_cast<BYTE>(std::atoi(text));
        if (!(c.m_FieldType == 4 ? GetTechClassName(&text) : GetGlobClassName(&text))) return FALSE;
      }
      cell = m_pColHead++;
      ++made;
      *cell = ColHead();
      cell->sideRow = row;
      cell->sideCol = idx + (m_nSideHeadCols ? m_nSideHeadCols : 1);
      cell->sideSpan = 1;
      cell->sideText = text;
    }
  }
  m_pListDoc->sideHeadCount += made;
  return TRUE;
}
