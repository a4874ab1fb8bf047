// Field rules of a regulator (its type, mode, state, diameter and value), of a branch choice
// refilled for the node chosen before it, and of a source's operation kind.
#include <cstdlib>

#include "oradsy/InpPaspDlg.h"
#include "oradsy/Resource.h"

namespace {

void Refuse(CInpPaspDlg& d, UINT id) {
  d.m_sMess.LoadString(id);
  AfxMessageBox(d.m_sMess, MB_ICONEXCLAMATION);
}

// Gives -1 for a column out of range, a column without a list window, or a list with nothing
// chosen, so callers that add 1 get 0 for "no choice".
int ComboSel(CInpPaspDlg& d, int col) {
  if (col < 0 || col >= d.m_nColCount || !d.m_aCombo[col].m_hWnd) return -1;
  return d.m_aCombo[col].GetCurSel();
}

}  // namespace

// Each block answers one field name, compared in capitals; FALSE means the entry was refused or
// could not be read, TRUE that it stands.
BOOL CInpPaspDlg::ChngTypReg(int col, CString field) {
  field.MakeUpper();
  if (field == "TYPREG") {
    m_nTypReg = ComboSel(*this, col) + 1;
    // The value's caption names the unit of the type chosen.
    const int k = FindCol(m_strRegValCol);
    if (k >= 0) {
      const CString label = RegValCaption(k, m_nTypReg);
      m_asColCaption[k] = label;
      if (m_aStatic[k].m_hWnd) m_aStatic[k].SetWindowText(label);
    }
  }
  if (field == "MODEREG") {
    m_strColFilter.Empty();
    if (!GetColVal(col, m_strColFilter)) return FALSE;
    m_nModeReg = std::atoi(m_asColVal[col]);
    // With the state fixed, mode 2 allows only state 2: the list is moved to index 1, its second
    // entry, and the value column is brought in line at once.
    if (m_nModeReg == 2 && m_bRegStateFixed) {
      const int st = FindCol("SOSTREG");
      if (st >= 0 && m_aCombo[st].m_hWnd) m_aCombo[st].SetCurSel(1);
      m_nStateObj = 2;
      ApplySostReg();
    }
  }
  if (field == "SOSTREG") {
    m_nStateObj = static_cast<BYTE>(ComboSel(*this, col) + 1);
    if (m_bRegStateFixed && m_nModeReg == 2 && m_nStateObj != 2) {
      Refuse(*this, IDS_OR_REG_STATE);
      return FALSE;
    }
    ApplySostReg();
  }
  if (field == "DIAMREG") {
    const float d = static_cast<float>(GetColStored("DIAMREG"));
    // Refused before the division below, which needs a nonzero diameter.
    if (d <= 0) {
      Refuse(*this, IDS_OR_REG_DIAM);
      return FALSE;
    }
    // The fourth power in single precision, as the stored factor always was.
    const float square = d * d;
    const float fourth = square * square;
    // A stored diameter of 10 gives 100000 / 10000 = 10; the column then shows that factor divided
    // by its own unit factor.
    m_dRegDiamFactor = 100000.0 / fourth;
    SetColDouble(m_strRegResCol, m_dRegDiamFactor / ColUnitFactor(FindCol(m_strRegResCol)));
    m_bRegResEntered = 0;
  }
  if (!m_strRegValCol.IsEmpty() && field == CString(m_strRegValCol).MakeUpper()) {
    const float v = GetColFloat(field);
    if (m_bRegValNeeded && v <= 0) {
      Refuse(*this, IDS_OR_REG_VALUE);
      return FALSE;
    }
  }
  return TRUE;
}

// Derives the regulator value from the state: 2 stands for 0, 3 for -1, and both close the column.
// State 1 requires a positive entry, so an old value of 0 or -1, which only marks a state, is
// replaced by 1.
void CInpPaspDlg::ApplySostReg() {
  m_bRegValNeeded = m_nStateObj == 1 ? 1 : 0;
  if (m_nStateObj == 2) m_fRegVal = 0;
  if (m_nStateObj == 3) m_fRegVal = -1;
  if (m_nStateObj == 1 && (m_fRegValOld == 0 || m_fRegValOld == -1)) m_fRegVal = 1;
  const int k = FindCol(m_strRegValCol);
  if (k < 0) return;
  SetColStored(m_strRegValCol, m_fRegVal);
  if (m_nStateObj == 2 || m_nStateObj == 3)
    ClearNumCol(k);
  else
    EnableNumCol(k);
}

BOOL CInpPaspDlg::ChngNumNode(int col) {
  if (col < 0 || col >= m_nColCount) return FALSE;
  CComboBox& combo = m_aCombo[col];
  if (combo.m_hWnd) combo.ResetContent();
  m_asColItems[col].RemoveAll();
  if (m_strChosenNode.IsEmpty()) return TRUE;
  // A node text that is no number selects nothing.
  CString node;
  if (!SqlNumber(m_strChosenNode, &node) || !OpenColQueryFilter(col, "NUMNODE=" + node)) return FALSE;
  if (m_colQueryRows.empty()) {
    m_abColQueryOpen[col] = 0;
    m_colQueryNames.clear();
    return FALSE;
  }
  // NumColQv counts from 1, so 3 reads row[2]; 0 gives -1 and falls back to the first column.
  const int qv = col < m_aColLevel.GetSize() ? m_aColLevel[col].NumColQv - 1 : 0;
  CString wanted = m_asColVal[col];
  wanted.Trim();
  wanted.MakeUpper();
  int chosen = -1;
  int index = 0;
  for (const auto& row : m_colQueryRows) {
    // A skipped row does not advance index, which keeps it in step with the entries added.
    if (row.empty()) continue;
    CString name = row[0];
    name.TrimRight();
    CString value = qv >= 0 && size_t(qv) < row.size() ? row[qv] : row[0];
    value.Trim();
    if (combo.m_hWnd) combo.AddString(name);
    m_asColItems[col].Add(value);
    CString upper = name;
    upper.MakeUpper();
    // The earlier text is matched against the shown name, ignoring case, and the first match wins;
    // without one, -1 leaves the list unselected.
    if (chosen < 0 && upper == wanted) chosen = index;
    ++index;
  }
  if (combo.m_hWnd) combo.SetCurSel(chosen);
  return TRUE;
}

// Any selection other than the first two entries leaves m_nWhat as it was.
void CInpPaspDlg::ChngSelFlag(int col, CString) {
  const int sel = ComboSel(*this, col);
  if (sel == 0) m_nWhat = 1;
  if (sel == 1) m_nWhat = 2;
}
