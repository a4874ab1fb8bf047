// Field rules of address columns (the houses of a street, the flats of a house's area, the street
// state, an area's street and address) and the further values a special combo column takes from
// the chosen row of its query.
#include <cstdlib>

#include "FormRows.h"
#include "oradsy/InpPaspDlg.h"

// Reads from the row that ColValFromQuery left in m_colQueryRow when it matched a shown text.
// FALSE means no row is chosen or the query has no such column, and *value then keeps what it had.
BOOL CInpPaspDlg::ChosenRowValue(CString column, CString* value) {
  column.MakeUpper();
  if (m_colQueryRow < 0 || size_t(m_colQueryRow) >= m_colQueryRows.size()) return FALSE;
  for (size_t i = 0; i < m_colQueryNames.size(); ++i)
    if (m_colQueryNames[i] == column && i < m_colQueryRows[m_colQueryRow].size()) {
      *value = m_colQueryRows[m_colQueryRow][i];
      value->Trim();
      return TRUE;
    }
  return FALSE;
}

// Here col is the house column and the street stands just before it, so col must be at least 1.
// TRUE means that a house is selected afterwards.
BOOL CInpPaspDlg::ChngStreet(int col) {
  m_strColFilter.Empty();
  if (col < 1 || col >= m_nColCount) return FALSE;
  BeginWaitCursor();
  BOOL ok = GetColVal(col - 1, CString()) != 0;
  if (ok) {
    m_strColFilter = "STREET=" + SqlValue(m_asColVal[col - 1], true);
    // The filter gets a copy of its own because ColValsFromQuery empties m_strColFilter and later
    // reopens the address query with the street's filter.
    m_strStreetFilter = m_strColFilter;
    ok = OpenColQueryFilter(col, m_strColFilter);
  }
  if (ok) {
    FillComboCol(col);
    // With a window, FillComboCol falls back to the first entry, so any listed house counts.
    // Without one, m_nComboSel stays -1 unless the column's old value is among the rows.
    ok = m_aCombo[col].m_hWnd ? m_aCombo[col].GetCurSel() >= 0 : m_nComboSel >= 0;
  }
  EndWaitCursor();
  return ok;
}

BOOL CInpPaspDlg::ChngNumFlat(int col) {
  // An address column with no NUMFLAT right after it has no flats to list, which counts as
  // success.
  if (col < 0 || col + 1 >= m_nColCount || m_asColName[col + 1] != "NUMFLAT") return TRUE;
  BeginWaitCursor();
  const int sel = m_aCombo[col].m_hWnd ? m_aCombo[col].GetCurSel() : -1;
  BOOL ok = FALSE;
  if (sel >= 0) {
    // This has to come before the filter is built: on form type 30 it puts the NUMAREA of the
    // chosen address into m_sNumArea.
    ColValsFromQuery(col, sel);
    m_strColFilter = "NUMAREA=" + SqlValue(m_sNumArea, true);
    ok = OpenColQueryFilter(col + 1, m_strColFilter);
    if (ok) {
      FillComboCol(col + 1);
      ok = m_aCombo[col + 1].m_hWnd ? m_aCombo[col + 1].GetCurSel() >= 0 : m_nComboSel >= 0;
    }
  } else {
    if (m_aCombo[col + 1].m_hWnd) {
      m_aCombo[col + 1].ResetContent();
      m_aCombo[col + 1].EnableWindow(FALSE);
    }
    SetFieldVal(m_sTabl, "NUMAREA", "1", 0);
  }
  EndWaitCursor();
  return ok;
}

// An area that is not found still gives TRUE and leaves m_strStreet and m_strAddress as they were;
// FALSE stands for no names base, an area that is no number, or a failed read.
BOOL CInpPaspDlg::ReadArea(CString area) {
  CString number;
  if (!m_pDBNames || !SqlNumber(area, &number)) return FALSE;
  oradsy::Rows rows;
  if (!oradsy::ReadRows(m_pDBNames, "SELECT STREET, ADDRESS FROM AREA WHERE NUMAREA=" + number, 2, rows))
    return FALSE;
  if (!rows.empty()) {
    m_strStreet.Format("%ld", std::atol(rows[0][0]));
    m_strAddress = rows[0][1];
  }
  return TRUE;
}

BOOL CInpPaspDlg::ChngStateStreet(int col) {
  if (!GetColVal(col, CString())) return FALSE;
  const BYTE code = static_cast<BYTE>(std::atoi(m_asColVal[col]));
  const int state = FindCol("STATESTREET");
  if (state >= 0 && m_abColCtrl[state] == 4) EnableComboCol("STATESTREET", code != 3);
  return TRUE;
}

BYTE CInpPaspDlg::ColValsFromQuery(int col, int sel) {
  m_strColFilter.Empty();
  if (col < 0 || col >= m_nColCount) return 0;
  const CString field = m_asColName[col];
  CString text;
  if (sel >= 0 && m_aCombo[col].m_hWnd) m_aCombo[col].GetLBText(sel, text);
  CString v;
  switch (m_nTypInp) {
    case 34:
      if (m_nNumAlg == 1 && field == "NUMNODE") m_strNodeText = text;
      return 0;
    case 1:
      if (field != "NBRANCH" || (m_nTypReg != 4 && m_nTypReg != 5)) return 0;
      // The three steps depend on their order: the query is opened for this column,
      // ColValFromQuery marks the row whose text was chosen, and ChosenRowValue reads a further
      // column of that row.
      if (!OpenColQueryFilter(col, "NUMNODE=" + SqlValue(m_strChosenNode, true))) return 0;
      ColValFromQuery(col, text);
      if (!ChosenRowValue("WHEREBR", &v)) return 0;
      SetFieldVal(m_sTabl, "WHEREBR", v, 0);
      m_nWhereBr = std::atol(v);
      return 1;
    case 2:
      if (field == "WPIPE" && SelWPipe(col)) return 1;
      // With no list entry selected, the text in the combo's edit part is itself the diameter.
      if (field == "DIAM" && m_abColType[col] == 5 && m_abColCtrl[col] == 41 && sel == -1) {
        if (m_aCombo[col].m_hWnd) m_aCombo[col].GetWindowText(m_asColVal[col]);
        m_strDiam = m_asColVal[col];
        return 1;
      }
      return 0;
    case 5:
      if (m_nNumAlg != 23 || col < 1 || m_anColTablId[col - 1] != 0) return 0;
      m_strColFilter = m_strConsFilter;
      return m_nFormMode == 1 && !m_bConsNodeChanged ? 1 : 0;
    case 30:
      if (m_nNumAlg != 1 || field != "ADDRESS") return 0;
      if (!OpenColQueryFilter(col, m_strStreetFilter) || sel < 0) return 0;
      ColValFromQuery(col, text);
      if (!ChosenRowValue("NUMAREA", &v)) return 0;
      SetFieldVal(m_sTabl, "NUMAREA", v, 0);
      m_sNumArea = v;
      return 1;
    default:
      return 0;
  }
}

// Returns 1 once the dependent query has opened, even if it gave no rows; the dependent combo is
// then empty and disabled.
BYTE CInpPaspDlg::ChngComboDep(int col, CString keyField, CString depField) {
  BeginWaitCursor();
  BYTE ok = 0;
  const int dep = FindCol(depField);
  if (GetColVal(col, CString()) && dep >= 0 &&
      OpenColQueryFilter(dep, keyField + "=" + SqlValue(m_asColVal[col], true))) {
    FillComboCol(dep);
    if (m_aCombo[dep].m_hWnd && m_aCombo[dep].GetCurSel() < 0) {
      m_aCombo[dep].ResetContent();
      m_aCombo[dep].EnableWindow(FALSE);
    }
    ok = 1;
  }
  EndWaitCursor();
  return ok;
}
