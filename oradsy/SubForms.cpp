// Levels edited in a sub-form of their own instead of the form's columns: the object's address
// and a consumer's hourly load graph. The sub-form tells where the user goes next (the first
// sublevel, one step back, write and go on, cancel) and the form carries it out; a write that
// fails shows the address form again.
#include <cstdlib>

#include "FormRows.h"
#include "ivrendal/Ivrendal.h"
#include "oradsy/InpPaspDlg.h"
#include "oradsy/Resource.h"

namespace {

CString Text(UINT id) {
  CString s;
  s.LoadString(id);
  return s;
}

void EmptyLists(CInpPaspDlg& d) {
  for (CStringArray* a : {&d.m_arSubKeyField, &d.m_arSubKeyVal, &d.m_arSubOutField, &d.m_arSubOutVal,
                          &d.m_arSubAreaList, &d.m_arSubHours})
    a->RemoveAll();
}

}  // namespace

BYTE CInpPaspDlg::AddressKind(CString table) {
  return AddressKindOfTable(table);
}

bool CInpPaspDlg::IsSpecLevel() const {
  switch (m_nTypInp) {
    case 1:
    case 3:
    case 5:
    case 7:
    case 11:
    case 30:
    case 31:
      return m_nNumAlg == 13;
    case 6:
      return m_nNumAlg == 1;
    default:
      return false;
  }
}

bool CInpPaspDlg::RunAreaForm() {
  const CString table = m_sTabl;
  // The object's area number: its row's, else the value the form holds.
  oradsy::Rows rows;
  std::vector<CString> names;
  const CString filter = FormFilterTabl(table);
  if (!oradsy::ReadRows(m_pDBNet, "SELECT * FROM " + table + " WHERE " + (filter.IsEmpty() ? CString("1=0") : filter),
                        0, rows, &names))
    return false;
  int at = -1;
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == "NUMAREA") at = static_cast<int>(i);
  if (at < 0) {
    CString name = table;
    AfxMessageBox(name.TrimRight() + Text(IDS_OR_NO_AREA_FIELD) + "[NUMAREA]'", MB_ICONSTOP);
    return false;
  }
  CString area = rows.empty() ? CString() : rows[0][size_t(at)];
  area.TrimRight();
  if (area.IsEmpty()) area = GetFieldVal(table, "NUMAREA");
  EmptyLists(*this);
  m_arSubKeyField.Add("NUMAREA");
  m_arSubKeyVal.Add(area);
  m_areaStat.m_pDBNames = m_pDBNames;
  m_areaStat.m_pDBType = m_pDBMain;
  m_areaStat.m_pDBThird = m_pDBNet;
  m_areaStat.m_bFirst = m_bSpecLevelChanged;
  m_areaStat.m_bBack = m_bSpecRecalc;
  m_areaStat.m_bNextLabel = m_bSpecNextLevel;
  m_areaStat.m_bLast = m_bSpecLastLevel;
  m_areaStat.m_bCancel = 0;
  m_areaStat.m_nFormMode = m_nFormMode;
  m_areaStat.m_sCaption = m_sCaption;
  m_areaStat.m_pFormNames = &m_arSubKeyField;
  m_areaStat.m_pFormValues = &m_arSubKeyVal;
  m_areaStat.m_pResNames = &m_arSubOutField;
  m_areaStat.m_pResValues = &m_arSubOutVal;
  m_areaStat.m_pAddrArray = &m_arSubAreaList;
  m_areaStat.m_nKind = AddressKind(table);
  const bool ok = m_areaStat.AreaStatForm();
  m_bSpecFirst = m_areaStat.m_bFirst;
  m_bSpecBack = m_areaStat.m_bBack;
  m_bSpecWrite = m_areaStat.m_bLast;
  m_bSpecCancel = m_areaStat.m_bCancel;
  if (ok && m_bSpecWrite) {
    // The address rows the form entered go with the object's write (and back with it).
    m_bAddrWrite = m_areaStat.m_bRowsToWrite;
    if (m_arSubOutVal.GetSize() > 0) {
      // Entered, not read: the write takes it. An object left without an address ("NULL") has
      // no area number: the empty value is written as Null, never the text into the number column.
      const CString area = m_arSubOutVal[0].CompareNoCase("NULL") == 0 ? CString() : m_arSubOutVal[0];
      SetFieldVal(table, "NUMAREA", area, 2);
      m_sNumArea = area;
    }
  }
  return ok;
}

bool CInpPaspDlg::RunHourGraphForm(bool* written) {
  CEntHG graph;
  graph.m_strName = m_sCaption;
  graph.m_pDb = graph.m_pDb2 = m_pDBNet;
  graph.m_bRead = m_nFormMode == 1 ? 1 : 0;
  graph.m_bStart = m_bSpecLevelChanged;
  graph.m_bBack = m_bSpecRecalc;
  graph.m_bDone = m_bSpecNextLevel;
  graph.m_bDone2 = m_bSpecLastLevel;
  EmptyLists(*this);
  m_arSubKeyField.Add("CODHG");
  m_arSubKeyVal.Add(GetKeyVal("HGSORT", "CODHG"));
  graph.m_pKeyNames = &m_arSubKeyField;
  graph.m_pKeyValues = &m_arSubKeyVal;
  graph.m_pOutNames = &m_arSubOutField;
  graph.m_pOutValues = &m_arSubOutVal;
  graph.m_pWrite = &m_arSubHours;
  if (!graph.StatForm()) return false;
  m_bSpecFirst = graph.m_bStart;
  m_bSpecBack = graph.m_bBack;
  m_bSpecWrite = graph.m_bDone2;
  m_bSpecCancel = graph.m_bCancelled;
  // The graph's hours are written after the form's tables.
  m_bWrSiteLR = graph.m_bWritePending;
  if (m_bSpecWrite && graph.m_bWritePending)
    for (int i = 0; i < m_arSubOutVal.GetSize() && i < m_arSubOutField.GetSize(); ++i)
      SetFieldVal(m_sTabl, m_arSubOutField[i], m_arSubOutVal[i], 2);
  *written = graph.m_bWritePending != 0;
  return true;
}

BOOL CInpPaspDlg::RunSpecForm() {
  m_bSpecLevelChanged = m_bSpecRecalc = m_bSpecNextLevel = m_bSpecLastLevel = 0;
  m_bSpecFirst = m_bSpecBack = m_bSpecWrite = m_bSpecCancel = 0;
  m_bSubFormCancel = 0;
  if (m_nNumAlg2 == 13 && m_bBackStep) m_bAddrWrite = 0;
  // On the form's first showing Back is offered, as on the columns: from there it closes the form.
  if (m_nQuickExit) m_bSpecRecalc = 1;
  const bool firstSub = m_nSubLevel == m_abSubLevel[0];
  const bool lastSub = m_nSubLevel == m_abSubLevel[m_nSubLevels - 1];
  const bool lastLevel = m_nLevel == m_abLevel[m_nLevels - 1];
  if (m_nFormMode == 1 && m_nKeyCount == 0) {
    m_bSpecLastLevel = 1;
  } else {
    if (!firstSub) m_bSpecLevelChanged = m_bSpecRecalc = 1;
    if (lastSub && lastLevel)
      m_bSpecLastLevel = 1;
    else
      m_bSpecNextLevel = 1;
  }
  for (int shown = 0; shown < 100; ++shown) {
    if (m_nTypInp == 6) {
      bool written = false;
      if (!RunHourGraphForm(&written)) {
        CDialog::OnCancel();
        return FALSE;
      }
      if (!written && !m_bSpecFirst && !m_bSpecBack && !m_bSpecCancel) {
        CalcAfterWrTabl(m_sTabl);
        CDialog::OnCancel();
        return FALSE;
      }
    } else {
      if (!RunAreaForm()) {
        if (m_bSpecCancel) m_bSubFormCancel = 1;
        CDialog::OnCancel();
        return FALSE;
      }
    }
    const int r = EndSpecForm();
    if (r == 2) return TRUE;
    if (r == 3 && m_nTypInp == 6) {
      CDialog::OnCancel();
      return FALSE;
    }
    // A failed write: the address is entered again.
  }
  CDialog::OnCancel();
  return FALSE;
}

int CInpPaspDlg::EndSpecForm() {
  if (m_bSpecFirst) {
    OnButFirst();
    return 2;
  }
  if (m_bSpecBack) {
    OnButBack();
    return 2;
  }
  const bool lastSub = m_nSubLevel == m_abSubLevel[m_nSubLevels - 1];
  const bool lastLevel = m_nLevel == m_abLevel[m_nLevels - 1];
  auto write = [&] {
    AddTablWrite(m_sTabl, m_nTablIdCur);
    if (!WriteTabl()) return 3;
    CDialog::OnCancel();
    return 2;
  };
  if (m_bSpecWrite) {
    if (m_nFormMode == 1 && m_nKeyCount == 0) return write();
    const int lev = LevelIndex();
    const bool otherTable = lev >= 0 && lev + 1 < m_nLevels &&
                            m_anLevelTabl[lev + 1] != m_anLevelTabl[lev];
    if (!(lastSub && lastLevel) && !(lastSub && m_bWriteAtLevelEnd && otherTable)) {
      if (!lastLevel && m_nFormMode != 3)
        NextLevel();
      else if (lastSub)
        CDialog::OnCancel();
      else
        NextLevel();
      return 2;
    }
    return write();
  }
  if (m_bSpecCancel) {
    m_bSubFormCancel = 1;
    OnCancel();
  }
  return 2;
}
