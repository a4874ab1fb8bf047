// Field rules of a consumer's load pages: the consumers of a street or a node, the load modes,
// the maxima against the actual loads, the hot-water scheme and the circulation load.
#include <cstdlib>

#include "oradsy/InpPaspDlg.h"
#include "oradsy/Resource.h"
#include "ui/CWinApp.h"

namespace {

// The text goes through m_sMess, so each warning replaces whatever message the dialog held there.
void Warn(CInpPaspDlg& d, UINT id) {
  d.m_sMess.LoadString(id);
  AfxMessageBox(d.m_sMess, MB_ICONEXCLAMATION);
}

}  // namespace

// Returns false only when the column is on the form but GetColVal fails, and *mode is then
// untouched. An absent column counts as success: the mode becomes 1, or stays as it was with
// keepWhenAbsent. Text that is not a number gives mode 0 through atoi.
bool CInpPaspDlg::ReadConsMode(CString field, BYTE* mode, bool keepWhenAbsent) {
  const int k = FindCol(field);
  if (k < 0) {
    if (!keepWhenAbsent) *mode = 1;
    return true;
  }
  // The same member carries list filters for other columns (a street or node condition), so it is
  // emptied before it goes into this read.
  m_strColFilter.Empty();
  if (!GetColVal(k, m_strColFilter)) return false;
  *mode = static_cast<BYTE>(std::atoi(m_asColVal[k]));
  return true;
}

void CInpPaspDlg::CheckConsMax(CString maxField, CString factField, float* max, float* fact) {
  // Compared and kept in the stored unit, as the row gave them (the two columns may be shown in
  // units of their own).
  *max = static_cast<float>(GetColStored(maxField));
  // Without the actual-load column the maximum is still stored, but nothing is compared and *fact
  // keeps its earlier value.
  if (FindCol(factField) < 0) return;
  *fact = static_cast<float>(GetColStored(factField));
  // Loads the enabling pass clears (a mode without load) are no entry of the user's to warn about.
  if (*max < *fact && !m_bKeepUseSel) Warn(*this, IDS_OR_MAX_BELOW_FACT);
}

// Refuses mode 3 while m_nCodHPost is 1 or 2 and m_nCodGivLoad is 2; returns true if it did. With
// previous 1 and 3 just chosen, *mode goes back to 1 and row 1 of the list is selected again.
bool CInpPaspDlg::RefuseGivenMode(int col, BYTE* mode, BYTE previous) {
  if (*mode != 3 || (m_nCodHPost != 1 && m_nCodHPost != 2) || m_nCodGivLoad != 2) return false;
  Warn(*this, IDS_OR_MODE_GIVEN);
  // The mode chosen before comes back, and the columns follow it again.
  *mode = previous;
  // The mode number doubles as the list index. The column's text is copied from the row that is
  // really selected, so it changes only if the selection took.
  if (col >= 0 && col < m_nColCount && m_aCombo[col].m_hWnd) {
    m_aCombo[col].SetCurSel(previous);
    const int sel = m_aCombo[col].GetCurSel();
    if (sel >= 0 && sel < m_asColItems[col].GetSize()) m_asColVal[col] = m_asColItems[col][sel];
  }
  // The caller has already run this pass for the refused mode, so it must run again for the
  // restored one.
  EnableByVals();
  return true;
}

// Mode 1 bases the circulation load on the actual hot-water load, mode 2 on the maximum; in other
// modes the earlier base stays.
void CInpPaspDlg::TakeHotWaterBase() {
  if (m_nModeHw == 1) m_fQhwBase = static_cast<float>(GetColStored("QHWFACT"));
  if (m_nModeHw == 2) m_fQhwBase = static_cast<float>(GetColStored("QHWMAX"));
}

// Applies the rule of one changed column, chosen by algorithm and upper-cased field name. FALSE
// means a value could not be read or CLOADLIN is out of range. A refused mode returns TRUE, since
// RefuseGivenMode has already put the form right.
BOOL CInpPaspDlg::ChngConsumer(int col, CString field) {
  field.MakeUpper();
  const BYTE alg = m_nNumAlg;
  if (col < 0 || col >= m_nColCount) return FALSE;
  if (alg == 1 && m_anColTablId[col] == 0 && col + 1 < m_nColCount && m_asColName[col + 1] == "CODCONS") {
    CWaitCursor wait;
    m_strColFilter.Empty();
    if (!GetColVal(col, m_strColFilter)) return FALSE;
    m_strColFilter = "STREET=" + SqlValue(m_asColVal[col], false);
    if (OpenColQueryFilter(col + 1, m_strColFilter)) FillComboCol(col + 1);
  }
  if (alg == 23 && field == "NUMNODE" && m_anColTablId[col] == 0) {
    CWaitCursor wait;
    m_strColFilter = m_strNodeColFilter;
    if (!GetColVal(col, m_strColFilter)) return FALSE;
    CString node;
    // A node that is not a number gets a condition no row can meet, so the consumer query finds
    // nothing instead of running with bad text.
    m_strConsFilter = SqlNumber(m_asColVal[col], &node) ? "NUMCON=" + node : CString("1=0");
    if (col + 1 < m_nColCount && OpenColQueryFilter(col + 1, m_strConsFilter)) {
      m_asColVal[col + 1] = m_strConsNode;
      FillComboCol(col + 1);
    }
  }
  if (alg == 11) {
    // Saved before ReadConsMode overwrites the member; it is the only copy RefuseGivenMode can
    // restore.
    const BYTE previous = m_nModeHeat;
    if (!ReadConsMode("MODEHEAT", &m_nModeHeat, false)) return FALSE;
    if (field == "MODEHEAT") {
      EnableByVals();
      if (RefuseGivenMode(col, &m_nModeHeat, previous)) return TRUE;
    }
    if (field == "QHMAX") CheckConsMax("QHMAX", "QHFACT", &m_fQhMax, &m_fQhFact);
  }
  if (alg == 12) {
    const BYTE previous = m_nModeHw;
    if (!ReadConsMode("MODEHW", &m_nModeHw, false)) return FALSE;
    if (field == "MODEHW") {
      EnableByVals();
      if (RefuseGivenMode(col, &m_nModeHw, previous)) return TRUE;
    }
    if (field == "QHWMAX") CheckConsMax("QHWMAX", "QHWFACT", &m_fQhwMax, &m_fQhwFact);
    TakeHotWaterBase();
    // Recomputes the circulation load only when the edited column is the one the base was just
    // taken from. With a base of 0.5 and m_fCLoadCirc of 0.2, LOADCIRC becomes 0.1.
    if (((field == "QHWFACT" && m_nModeHw == 1) || (field == "QHWMAX" && m_nModeHw == 2)) && m_nCodSysTh == 2 &&
        m_nCodSchHwOp == 2 && m_bHasCLoadCirc && m_fCLoadCirc != 0)
      SetColStored("LOADCIRC", m_fQhwBase * m_fCLoadCirc);
    if (field == "CODSCHHWOP" && m_nModeHw != 0) {
      m_strColFilter.Empty();
      if (!GetColVal(col, m_strColFilter)) return FALSE;
      m_nCodSchHwOp = static_cast<BYTE>(std::atoi(m_asColVal[col]));
      EnableConsScheme();
    }
    if (field == "CLDCIRC") {
      const float v = GetColFloat("CLDCIRC");
      // The counterpart of the rule above: the coefficient typed in CLDCIRC counts only when
      // m_bHasCLoadCirc is not set.
      if (m_nCodSysTh == 2 && m_nCodSchHwOp == 2 && m_nModeHw != 4 && !m_bHasCLoadCirc)
        SetColStored("LOADCIRC", v * m_fQhwBase);
    }
  }
  if (alg == 12 || alg == 20) {
    if (field == "CODSYSTH" && m_nModeHw != 0) {
      m_strColFilter.Empty();
      if (!GetColVal(col, m_strColFilter)) return FALSE;
      m_nCodSysTh = std::atoi(m_asColVal[col]);
      // Set before EnableConsScheme, which tests both codes.
      if (m_nCodSysTh == 1) m_nCodSchHwOp = 1;
      EnableConsScheme();
      // The scheme's own choice, where one stands (a closed list keeps the scheme just set).
      const int op = FindCol("CODSCHHWOP");
      if (op >= 0 && GetColVal(op, CString())) m_nCodSchHwOp = static_cast<BYTE>(std::atoi(m_asColVal[op]));
    }
    if (field == "CLOADLIN") {
      const float v = GetColFloat("CLOADLIN");
      if (v < 0 || v > 1) {
        Warn(*this, IDS_OR_CLOADLIN);
        return FALSE;
      }
    }
  }
  if (alg == 14) {
    if (!ReadConsMode("MODEV", &m_nModeV, false)) return FALSE;
    if (field == "MODEV") EnableByVals();
    if (field == "QHVMAX") CheckConsMax("QHVMAX", "QHVFACT", &m_fQhvMax, &m_fQhvFact);
  }
  if (alg == 15) {
    // Either mode column may be absent here, and its mode is then kept rather than reset to 1.
    if (!ReadConsMode("MODEC", &m_nModeC, true) || !ReadConsMode("MODET", &m_nModeT, true)) return FALSE;
    if (field == "MODEC" || field == "MODET") EnableByVals();
    if (field == "QHCMAX") CheckConsMax("QHCMAX", "QHCFACT", &m_fQhcMax, &m_fQhcFact);
    if (field == "QHTMAX") CheckConsMax("QHTMAX", "QHTFACT", &m_fQhtMax, &m_fQhtFact);
  }
  if (alg == 16 && field == "CODHPOST") {
    m_strColFilter.Empty();
    if (!GetColVal(col, m_strColFilter)) return FALSE;
    m_nCodHPost = static_cast<BYTE>(std::atoi(m_asColVal[col]));
    EnableByCodHPost();
  }
  return TRUE;
}

// Sets the scheme columns by m_nCodSysTh, then settles the circulation load from m_fQhwBase, which
// must therefore be up to date before the call. A load exists only for system 2 with scheme 2 and
// a hot-water mode other than 4; every other combination zeroes it.
BOOL CInpPaspDlg::EnableConsScheme() {
  if (m_nCodSysTh == 1) {
    EnableComboCol("CODSCHHWOP", FALSE);
    SetColText("CLOADLIN", FALSE);
    EnableComboCol("CODSCHHW", TRUE);
  } else if (m_nCodSysTh == 2) {
    EnableComboCol("CODSCHHWOP", TRUE);
    SetColText("CLOADLIN", TRUE);
    EnableComboCol("CODSCHHW", FALSE);
  }
  if (m_nCodSysTh == 2 && m_nCodSchHwOp == 2 && m_nModeHw != 4) {
    if (!m_bHasCLoadCirc) {
      SetColText("LOADCIRC", TRUE);
      SetColText("CLDCIRC", TRUE);
      SetColStored("LOADCIRC", m_fQhwBase * m_fCldCirc);
    } else if (m_fCLoadCirc == 0) {
      SetColText("LOADCIRC", TRUE);
      // A zero coefficient leaves LOADCIRC open for entry. Only a new row is given a starting
      // value, a fifth of the base (0.5 gives 0.1); otherwise the value already there is not
      // overwritten.
      if (m_nFormMode == 0) SetColStored("LOADCIRC", m_fQhwBase * 0.2f);
    } else {
      SetColText("LOADCIRC", FALSE);
      SetColStored("LOADCIRC", m_fQhwBase * m_fCLoadCirc);
    }
    return TRUE;
  }
  // No circulation load.
  m_fLoadCirc = 0;
  // The member, the CONSUMER field and the shown columns are zeroed together so that they agree;
  // the field is set even when the form shows neither column.
  SetFieldVal("CONSUMER", "LOADCIRC", "0.0", 0);
  for (const char* f : {"LOADCIRC", "CLDCIRC"}) {
    const int k = FindCol(f);
    if (k < 0) continue;
    m_asColVal[k] = "0.0";
    SetColText(f, FALSE);
  }
  return TRUE;
}
