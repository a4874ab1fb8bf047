// Steps of the form's write: what a table needs inside the write's transaction besides its own
// statement (a pump station's scheme mark, a source's change kind and equipment state), and the
// step after a source's deletion.
#include <cstdlib>

#include "FormRows.h"
#include "oradsy/InpPaspDlg.h"

namespace {


int Int(CInpPaspDlg& d, const char* table, const char* field) { return std::atoi(d.GetFieldVal(table, field)); }
float Real(CInpPaspDlg& d, const char* table, const char* field) {
  return static_cast<float>(std::atof(d.GetFieldVal(table, field)));
}

// The change kind of a source with a working mode (water: WHATW, FIXFLOW, FIXPRESS; system 3:
// WHATOUT, QWORK, POUT) as it was opened with (flowOld, pressOld) and as written.
BYTE WorkModeChange(bool existing, BYTE kind, BYTE what, BYTE whatOld, float flow, float flowOld, float press,
                    float pressOld) {
  if (existing) {
    if (flowOld == 0 && whatOld == 1) {
      if (flow != 0 || what != 1) kind = 2;
    } else if (flow == 0 && what == 1) {
      kind = 2;
    }
    if (kind == 0 && what != whatOld) kind = 4;
    if (kind == 0 && what == 1 && flow != flowOld) kind = 4;
    if (kind == 0 && what == 2 && press != pressOld) kind = 4;
    return kind;
  }
  if ((flow == 0 && what != 1) || (flow != 0 && what == 1)) kind = 1;
  return kind;
}

}  // namespace

BOOL CInpPaspDlg::SpecAlgWrTabl(CString table) {
  table.MakeUpper();
  const bool existing = m_nFormMode == 1;
  if (m_nTypInp == 15) {
    // An order: a boule inserted anew gets the operations of its goods type; new order goods get
    // their boule 0 with those operations. Each once, with the table whose key it takes.
    BYTE lineAlg = 0;
    for (int i = 0; i < m_nLevels && i < kMaxLevels; ++i)
      if (m_abLevel[i] == m_nLevel) lineAlg = m_abLevelAlg[i];
    if (table == "ORDBOULE" && m_nFormMode == 3 && m_nNumAlg2 == 4 && !WrOrdOp()) return FALSE;
    if (table == "ORDGOODS" && m_nFormMode == 0 && lineAlg == 8 && !WrOrdBoule()) return FALSE;
    return TRUE;
  }
  if (m_nTypInp != 1) return TRUE;
  if (table == "PUMP" && (m_nFormMode == 0 || m_nFormMode == 3) && m_nNumAlg == 11 && !WrCoordPstat()) return FALSE;
  if (table != "SOURCE" || m_nInpNumAlg != 6) return TRUE;
  if (m_nSystem != 3 && existing) {
    m_nSourceChange = 0;
    if (Int(*this, "SOURCE", "PRIOR") != m_nPriorOld) m_nSourceChange = 3;
  }
  switch (m_nSystem) {
    case 2:
      m_nWhat = static_cast<BYTE>(Int(*this, "SOURCE", "WHATW"));
      m_nSourceChange = WorkModeChange(existing, m_nSourceChange, m_nWhat, m_nWhatOld, Real(*this, "SOURCE", "FIXFLOW"),
                                       m_fFixFlowOld, Real(*this, "SOURCE", "FIXPRESS"), m_fFixPressOld);
      // A new source that takes no fixed flow: nothing to correct.
      if (!existing) {
        if (m_nFormMode == 0) m_nSourceChange = 1;
        if (Real(*this, "SOURCE", "FIXFLOW") == 0 && m_nWhat == 1) m_nSourceChange = 0;
      }
      break;
    case 5: {
      const int state = Int(*this, "SOURCE", "STATEC");
      if (existing) {
        if (state != m_nStateCOld) m_nSourceChange = 2;
        if (m_nSourceChange == 0 && Real(*this, "SOURCE", "VOLT") != m_fVoltOld) m_nSourceChange = 4;
      } else if (state == 1) {
        m_nSourceChange = 1;
      }
      break;
    }
    case 1: {
      const int state = Int(*this, "SOURCE", "STATEN");
      if (existing) {
        if (state != m_nStateNOld || state != m_nStateCOld) m_nSourceChange = 2;
        static const char* const pst[] = {"QMINPST", "QMAXPST", "HMINPST", "HMAXPST", "QPOINT", "HFIX", "WHATK"};
        for (int i = 0; i < 7 && m_nSourceChange == 0; ++i)
          if (Real(*this, "SOURCE", pst[i]) != m_fPstOld[i]) m_nSourceChange = 4;
      } else {
        if (state == 1) m_nSourceChange = 1;
        if (!InsStateQp(table)) return FALSE;
      }
      break;
    }
    case 3:
      m_nWhat = static_cast<BYTE>(Int(*this, "SOURCE", "WHATOUT"));
      if (existing) {
        if (FindCol("WHATOUT") >= 0)
          m_nSourceChange = WorkModeChange(true, m_nSourceChange, m_nWhat, m_nWhatOld, Real(*this, "SOURCE", "QWORK"),
                                           m_fQWorkOld, Real(*this, "SOURCE", "POUT"), m_fPOutOld);
      } else {
        m_nSourceChange = 3;
        const float work = Real(*this, "SOURCE", "QWORK");
        if ((work == 0 && m_nWhat != 1) || (work != 0 && m_nWhat == 1)) m_nSourceChange = 1;
      }
      break;
    default:
      break;
  }
  return TRUE;
}

BOOL CInpPaspDlg::WrCoordPstat() {
  // The key of the station's node as a number only: the filters below are built from it.
  CString key = GetKeyVal(m_sTabl, "NUMNODE");
  if (key.Trim().IsEmpty()) key = GetFieldVal("PUMP", "NUMNODE");
  CString node;
  if (!SqlNumber(key, &node)) return FALSE;
  oradsy::Rows rows;
  if (!oradsy::ReadRows(m_pDBNet, "SELECT TYPENODE FROM NODE WHERE NUMNODE=" + node, 1, rows) || rows.empty())
    return FALSE;
  const int type = std::atoi(rows[0][0]);
  CString sql;
  sql.Format("SELECT TYPTROSK FROM TPDRAW WHERE VIDOBJ=3 AND TYPE=%d AND MAYPGROUP<>0", type);
  if (!oradsy::ReadRows(m_pDBNet, sql, 1, rows)) return FALSE;
  const int scheme = rows.empty() ? 0 : std::atoi(rows[0][0]);
  if (scheme == 0) return TRUE;
  sql.Format("SELECT COORD FROM OPRINO WHERE NUMNODE=%s AND SXEM=%d", node.GetString(), scheme);
  if (!oradsy::ReadRows(m_pDBNet, sql, 1, rows)) return FALSE;
  if (rows.empty() || std::atoi(rows[0][0]) == 1) return TRUE;
  sql.Format("UPDATE OPRINO SET COORD=1 WHERE NUMNODE=%s AND SXEM=%d", node.GetString(), scheme);
  return m_pDBNet->ExecuteSQLNet(sql) == 1;
}

BOOL CInpPaspDlg::ChngSourceCalc(CString table) {
  table.MakeUpper();
  m_nObjNum = std::atoi(m_asKeyValText[0]);
  m_strCurTabl = table;
  if (m_nTypInp != 1 || table != "SOURCE" || m_nInpNumAlg != 6) return TRUE;
  // The row a new heat source got (InsStateQp), by its whole key: the object's state filter of a
  // source is its node, which would take the states of every valve, regulator and pump there.
  CString key = GetKeyVal(table, "NUMNODE");
  if (key.Trim().IsEmpty()) key = m_asKeyValText[0];
  CString node;
  if (!SqlNumber(key, &node)) return FALSE;
  return m_pDBNet->ExecuteSQLNet("DELETE FROM STATEQP WHERE VIDOBJ=3 AND NUMNODE=" + node +
                                 " AND WHATEQ=0 AND NAMOBJ=''") == 1;
}
