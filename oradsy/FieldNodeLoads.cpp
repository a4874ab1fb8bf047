// Field rules of node and equipment forms: the loads of a node's consumers, the load of the
// calculation hour, the next priority and measurement numbers, the equipment-state rows, the
// local loss of a site's diameter and the initial values of regulator columns.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "FormRows.h"
#include "hesmok/RUni.h"
#include "oradsy/InpPaspDlg.h"
#include "oradsy/Recordsets.h"
#include "oradsy/Resource.h"
#include "semvolt/CurBases.h"

namespace {

// A load turned into a current through the nominal voltage of its class (0 without a voltage).
double CurrentOf(double load, float volt) {
  return volt > 0 ? load * 1000.0 / (std::sqrt(3.0) * volt) : 0.0;
}

}  // namespace

bool CInpPaspDlg::ReadConsElVals() {
  if (m_nSystem == 3) m_bLoadsChanged = TRUE;
  m_fNodeRes = 0;
  m_fHKnown = 0;
  m_dLoadCalc = 0;
  const bool electric = m_nSystem == 5;
  auto voltOf = [&](const CString& code) {
    CString number;
    // The class code reaches the statement only as a number.
    if (!SqlNumber(code, &number)) number = "Null";
    // The voltage classes lie in the network base, else with the reference catalogues.
    CDatabNet* classes = m_pDBNet->isTable("cnvolt") >= 0 ? m_pDBNet : m_pDBMeta;
    return GetSqlFloat(classes, "SELECT VOLT AS [VALUE] FROM CNVOLT WHERE CODV=" + number, &m_fVolt);
  };
  if (m_nFormMode != 2) {
    const double load = std::atof(GetFieldVal("CONSUMER", electric ? "LOADEL" : "LOAD"));
    m_dLoadCalc = load;
    if (electric) {
      if (!voltOf(GetFieldVal("CONSUMER", "VOLTNOM"))) return false;
      // A current, as the stored consumers give theirs: none without a voltage (not the load).
      m_dLoadCalc = CurrentOf(load, m_fVolt);
    } else {
      m_fHKnown = static_cast<float>(std::atof(GetFieldVal("CONSUMER", "HKNOWN")));
    }
    if (m_nSystem == 2) {
      const double r = std::atof(GetFieldVal("CONSUMER", "RES"));
      m_fNodeRes = r > 0 ? static_cast<float>(1.0 / std::sqrt(r)) : 0.0f;
    }
  }
  if (!ReadConsQuery("CONSUMER")) return false;
  // The form's own stored row: by its order number at the node where that is a key, else by its
  // code (a consumer keyed by its code alone).
  CString ownField = "[NUMORDER]", own = GetKeyVal("CONSUMER", "NUMORDER");
  if (own.IsEmpty()) {
    ownField = "[CODCONS]";
    own = GetKeyVal("CONSUMER", "CODCONS");
  }
  own.TrimRight();
  float sum = static_cast<float>(m_dLoadCalc);
  for (; !m_pRecQuery->IsEOF(); m_pRecQuery->MoveNext()) {
    CString v;
    if (m_nFormMode == 1 && !own.IsEmpty() && m_pRecQuery->FindValue(ownField, &v) && v.TrimRight() == own) continue;
    CString text;
    m_pRecQuery->FindValue(electric ? "[LOADEL]" : "[LOAD]", &text);
    const double load = std::atof(text);
    if (electric) {
      m_pRecQuery->FindValue("[VOLTNOM]", &text);
      if (!voltOf(text.TrimRight())) {
        FreeQuery();
        return false;
      }
      if (m_fVolt > 0) m_dLoadCalc += CurrentOf(load, m_fVolt);
      continue;
    }
    sum += static_cast<float>(load);
    m_dLoadCalc = sum;
    if (m_pRecQuery->FindValue("[HKNOWN]", &text)) m_fHKnown = std::max(m_fHKnown, float(std::atof(text)));
    if (m_nSystem == 2 && m_pRecQuery->FindValue("[RES]", &text)) {
      const double r = std::atof(text);
      if (r > 0) m_fNodeRes += static_cast<float>(1.0 / std::sqrt(r));
    }
  }
  FreeQuery();
  if (m_nSystem == 2 && m_fNodeRes > 0) m_fNodeRes = 1.0f / (m_fNodeRes * m_fNodeRes);
  return true;
}

bool CInpPaspDlg::CalcHourLoad(CString table) {
  static const char* const loads[] = {"LOADMWO", "LOADMSA", "LOADMSU", "LOADMNR"};
  static const char* const graphs[] = {"CODHGWO", "CODHGSA", "CODHGSU", "CODHGNR"};
  // The day kind names the load and graph columns; another kind has none: told, not passed over.
  if (m_nTypDat < 1 || m_nTypDat > 4) {
    CString text;
    text.LoadString(IDS_OR_NO_DAY_KIND);
    AfxMessageBox(text, MB_ICONEXCLAMATION);
    return false;
  }
  const double daily = std::atof(GetFieldVal(table, loads[m_nTypDat - 1]));
  const int graph = std::atoi(GetFieldVal(table, graphs[m_nTypDat - 1]));
  CString sql;
  sql.Format("SELECT COEFHG AS [VALUE] FROM HG WHERE CODHG=%d AND HOURG=%d ", graph, int(m_nHCalc));
  CString coef;
  if (!GetSqlStrDb(m_pDBNet, sql, &coef)) return false;
  m_fRegLoad = static_cast<float>(daily * (coef.IsEmpty() ? 1.0 : std::atof(coef)));
  return true;
}

bool CInpPaspDlg::GetNextPrior(long* prior) {
  *prior = 0;
  const long max = GetSqlValue(m_pDBNet, "SELECT MAX(PRIOR) AS [VALUE] FROM " + m_sTablLevel);
  if (max < 0) return false;
  *prior = max + 1;
  return true;
}

bool CInpPaspDlg::GetNextIdMeas(CString* text) {
  const long max = GetSqlValue(m_pDBNet, "SELECT MAX(IDMEAS) AS [VALUE] FROM STATEQP");
  if (max < 0) return false;
  text->Format("%ld", max + 1);
  return true;
}

bool CInpPaspDlg::InsStateQp(CString table) {
  CString idMeas;
  if (!GetNextIdMeas(&idMeas)) return false;
  auto number = [&](const char* field) { return SqlValue(GetFieldVal(table, field), true); };
  CString node = number("NUMNODE"), staten = number("STATEN"), statec = number("STATEC");
  // Values that are no numbers go in as quoted texts and the engine refuses them; none is spliced.
  m_strSql = "INSERT INTO STATEQP (VIDOBJ,NUMNODE,WHATEQ,NAMOBJ,STATEN,STATEC,WHATPW,IDMEAS) VALUES(3," +
             node + ",0,''," + (GetFieldVal(table, "STATEN").IsEmpty() ? CString("Null") : staten) + "," +
             (GetFieldVal(table, "STATEC").IsEmpty() ? CString("Null") : statec) + ",4," + idMeas + ")";
  return m_pDBNet->ExecuteSQLNet(m_strSql) == 1;
}

bool CInpPaspDlg::DelStateQp(CString) {
  // The creator's state filter, else the keys the form was opened with; without either nothing
  // is deleted.
  const CString filter = ObjStateFilter();
  if (filter.IsEmpty()) return false;
  m_strSql = "\tDELETE FROM STATEQP WHERE " + filter;
  return m_pDBNet->ExecuteSQLNet(m_strSql) == 1;
}

bool CInpPaspDlg::ReadLocLoss() {
  if (m_nSystem != 1) return false;
  int locPot = 0;
  GetKeyValue(-1, "GENGEN", "LOCPOT", 0, locPot);
  if (locPot != 0) return false;
  CString diam;
  if (!SqlNumber(m_strDiam, &diam)) return false;
  oradsy::Rows rows;
  const CString sql = "SELECT LOCLO FROM LOCLOSS WHERE KNET=0 AND DIAMI <= " + diam +
                      " AND (DIAMA >= " + diam + " AND DIAMA > 0 OR DIAMA=0) ORDER BY CODLL";
  if (!oradsy::ReadRows(m_pDBMeta, sql, 1, rows)) return false;
  for (const auto& r : rows) m_fLocLo = static_cast<float>(std::atof(r[0]));
  return true;
}

void CInpPaspDlg::InitRegulVal(CString field, int col, CString* value) {
  if (m_nNumAlg != 8) return;
  const bool isNew = m_nFormMode == 0;
  if (field == "SOSTREG") {
    if (isNew && m_bStateRow == 1) {
      value->Format("%d", int(m_nStateObj));
      return;
    }
    m_nStateObj = m_fRegVal > 0.0f ? 1 : m_fRegVal == 0.0f ? 2 : 3;
    value->Format("%d", int(m_nStateObj));
    return;
  }
  if (!isNew) return;
  if (field == "TYPREG") *value = "1";
  if (field == "MODEREG") *value = "2";
  if (field == "RESREG") {
    const CString format =
        col >= 0 && col < kMaxCols && !m_asColFormat[col].IsEmpty() ? m_asColFormat[col] : "%g";
    value->Format(format, m_dRegDiamFactor);
  }
}
