// The column rules of the form core: the unique-key fields of a table, the caption's key field,
// and the loads a consumer's load modes give.
#include <cstdlib>

#include "FinishText.h"
#include "oradsy/InpPaspDlg.h"

BOOL CInpPaspDlg::IsUnicKeyField(CString table, CString field) {
  if (m_nTypInp == 9 || m_nFormMode == 1) return FALSE;
  CTableKey* key = FindTablKey(table);
  if (!key) return FALSE;
  field.MakeUpper();
  for (int k = 0; k < key->m_nUnicInd; ++k)
    if (key->m_abUnicIndFld[k] == 1 && key->m_asUnicIndFld[k * 10] == field) return TRUE;
  return FALSE;
}

void CInpPaspDlg::FindCaptionField(CString table) {
  CTableKey* key = FindTablKey(table);
  if (!key) return;
  for (int j = 0; j < key->m_nKey; ++j) {
    CString value = GetFieldVal(table, key->m_asKeyField[j]);
    value.TrimRight();
    if (!value.IsEmpty() && value == m_sCaption) {
      m_sCaption2 = key->m_asKeyField[j];
      return;
    }
  }
}

BOOL CInpPaspDlg::CalcLoadsMode(CString table) {
  struct Mode {
    const char* mode;
    const char* load;
    const char* max;
    const char* fact;
  };
  static const Mode modes[] = {{"MODEHEAT", "LOADH", "QHMAX", "QHFACT"},
                               {"MODEHW", "LOADHW", "QHWMAX", "QHWFACT"},
                               {"MODEV", "LOADV", "QHVMAX", "QHVFACT"}};
  for (int i = 0; i < m_nColCount; ++i) {
    if (m_asColName[i].Find("MODE") < 0 || m_asColVal[i] == "4") continue;
    const Mode* m = nullptr;
    for (const Mode& candidate : modes)
      if (m_asColName[i] == candidate.mode) m = &candidate;
    if (!m) continue;
    if (m_asColVal[i] == "0") {
      SetFieldVal(table, m->load, "0.0", 0);
      continue;
    }
    // The load comes from the actual load for mode 1, the greatest for mode 2, else the first column;
    // a form without that column leaves the load as it is.
    int source = m_asColVal[i] == "1" ? FindCol(m->fact) : m_asColVal[i] == "2" ? FindCol(m->max) : 0;
    if (source < 0) continue;
    const int unit = m_anColUnit[source];
    // A unit the unit table gives no coefficient counts as the base unit.
    const double coef =
        unit > 0 && unit < 120 && m_afMeasCoef[unit] != 0 ? oradsy::UnitFactor(m_afMeasCoef[unit]) : 1.0;
    SetFieldVal(table, m->load, oradsy::ExactNumber(std::atof(m_asColVal[source]) * coef), 0);
  }
  return TRUE;
}
