// The opening values of regulators, consumers, pump groups and sources: the object's stored
// values copied from its row into members when its form is built, for the enabling rules and for
// comparing an entry with what the object had.
#include <cstdlib>

#include "FormRows.h"
#include "oradsy/InpPaspDlg.h"

namespace {

// The unit factor of a parameter kind (1 where none is set).
float UnitFactor(const float* coefs, int typPar) {
  // Callers divide by the result, so a coefficient of 0 must come back as 1.
  return coefs[typPar] != 0.0f ? coefs[typPar] : 1.0f;
}

}  // namespace

// Order matters here. The members are cleared, then filled from the row as far as the form mode
// asks, then copied to the Old members. Mode 1 leaves current and old values equal. Mode 2 leaves
// the row's values only in the Old members and sets the current ones, except the branch, to -1.
void CInpPaspDlg::ReadRegulVals() {
  m_nWhereBr = m_nRegBranch = m_nModeReg = 0;
  m_nTypReg = 0;
  m_fRegVal = 0;
  m_dRegDiamFactor = 0;
  // The name ending in N is used only when the form has that column and lacks the plain one. With
  // both or neither, the plain name stands.
  m_strRegResCol = FindCol("RESREG") < 0 && FindCol("RESREGN") >= 0 ? "RESREGN" : "RESREG";
  m_strRegValCol = FindCol("REGVAL") < 0 && FindCol("REGVALN") >= 0 ? "REGVALN" : "REGVAL";
  CString v;
  if (m_bRowFound) {
    double d = 0;
    ReadUniDouble("DIAMREG", &d);
    // The factor is 100000 divided by the fourth power of the diameter: DIAMREG 10 gives 100000 /
    // 10000 = 10. A missing or zero diameter leaves the factor at 0 and avoids the division.
    d = d * d * d * d;
    if (d != 0) m_dRegDiamFactor = 100000.0 / d;
    // Stays -1 when NEDGE is missing or blank, which keeps that case apart from a stored edge 0.
    m_nRegEdge = -1;
    if (FindRowVal(m_sTablLevel, "NEDGE", &v) && !v.TrimRight().IsEmpty()) m_nRegEdge = std::atol(v);
  }
  // Cleared beforehand because ReadObjState leaves it alone when it has no filter or its query
  // fails.
  m_bStateRow = 0;
  if (m_nFormMode == 0 || m_nFormMode == 1) ReadObjState();
  // In mode 0 with a row found only the regulating value is read; type, mode and branch stay 0 as
  // set above.
  if (m_nFormMode == 1 || m_nFormMode == 2 || m_bRowFound) {
    if (m_nFormMode != 2) ReadUniFloat(m_strRegValCol, &m_fRegVal);
    if (m_nFormMode == 1 || m_nFormMode == 2) {
      long n = 0;
      ReadUniLong("TYPREG", &n);
      m_nTypReg = static_cast<int>(n);
      ReadUniLong("MODEREG", &m_nModeReg);
      ReadUniLong("WHEREBR", &m_nWhereBr);
      if (FindRowVal(m_sTablLevel, "NBRANCH", &v)) m_nRegBranch = std::atol(v.Trim());
      ReadUniDouble(m_strRegResCol, &m_dRegRes);
    }
    if (m_nFormMode == 2) ReadUniFloat(m_strRegValCol, &m_fRegVal);
  }
  // In mode 0 the Old members get -1 (the branch 0) whatever was read above, so no stored value
  // takes part in a comparison.
  if (m_nFormMode == 0) {
    m_nModeRegOld = m_nTypRegOld = m_nWhereBrOld = -1;
    m_nRegBranchOld = 0;
    m_fRegValOld = -1.0f;
    m_dRegResOld = -1.0;
    return;
  }
  // The copies must be taken before the mode 2 block below overwrites the current values.
  m_nModeRegOld = m_nModeReg;
  m_nTypRegOld = m_nTypReg;
  m_nWhereBrOld = m_nWhereBr;
  m_nRegBranchOld = m_nRegBranch;
  m_fRegValOld = m_fRegVal;
  m_dRegResOld = m_dRegRes;
  if (m_nFormMode == 2) {
    m_nModeReg = m_nWhereBr = -1;
    m_nTypReg = -1;
    m_fRegVal = -1.0f;
    m_dRegRes = -1.0;
  }
}

// Returns false only when the query fails. Having no key, no filter or another input type counts
// as success and leaves the state members as they were.
bool CInpPaspDlg::ReadObjState() {
  CString filter;
  if (m_nTypInp == 3) {
    // The creator's state filter, else the keys the form was opened with.
    filter = ObjStateFilter();
  } else if (m_nTypInp == 1) {
    // The object's key value reaches the filter as a number or a quoted text.
    if (m_sKeyField1.IsEmpty()) return true;
    filter = m_sKeyField1 + "=" + SqlValue(m_sKeyVal1, true);
  } else {
    return true;
  }
  if (filter.IsEmpty()) return true;
  oradsy::Rows rows;
  std::vector<CString> names;
  if (!oradsy::ReadRows(m_pDBNet, "SELECT * FROM STATEQP WHERE " + filter, 0, rows, &names)) return false;
  // SELECT * returns the columns in the table's own order, so they are found by name; -1 means the
  // table has no such column.
  auto column = [&](const char* name) {
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i] == name) return static_cast<int>(i);
    return -1;
  };
  const int staten = column("STATEN"), statec = column("STATEC");
  if (m_nTypInp == 3) {
    m_bStateRow = rows.empty() ? 0 : 1;
    if (!rows.empty()) {
      // Only the first row counts. System 1 prefers STATEN when the table has it, other systems
      // use STATEC, and with neither column the state is 0.
      const int at = m_nSystem == 1 && staten >= 0 ? staten : statec;
      m_nStateObj = at >= 0 ? static_cast<BYTE>(std::atoi(rows[0][at])) : 0;
    }
    return true;
  }
  // Ends as 1 only when there are rows and none has STATEC 1. Rows with 2 and 3 give 1, rows with
  // 2 and 1 give 0, and no rows give 0.
  m_bRegStateFixed = rows.empty() ? 0 : 1;
  for (const auto& r : rows) {
    m_bStateRow = 1;
    if (statec >= 0 && std::atoi(r[statec]) == 1) {
      m_bRegStateFixed = 0;
      break;
    }
  }
  return true;
}

// Most members are assigned only after a successful read, so a column the row lacks keeps the
// member's earlier value. What is read depends on m_nSystem.
void CInpPaspDlg::ReadConsVals() {
  CString v;
  auto text = [&](const char* field, CString* out) {
    if (!FindRowVal(m_sTablLevel, field, out)) return false;
    out->TrimRight();
    return true;
  };
  if (m_bRowFound) {
    if (text("CODCONS", &v)) {
      m_strCodConsOld = v;
      // Kept as read: the core's write sends what the user entered.
      if (IsFieldValRead("CONSUMER", "CODCONS")) SetFieldRead("CONSUMER", "CODCONS", v);
    }
    if (text("NUMORDER", &v)) {
      m_strNumOrder = v;
      SetKeyVal("CONSUMER", "NUMORDER", v);
    }
    if (text("NUMNODE", &v)) m_strConsNode = v;
  }
  BYTE b = 0;
  long n = 0;
  float f = 0;
  // Read into a local first, since the member may change only when the read succeeds.
  if (m_nSystem == 3 && ReadUniByte("CODFUNC", &b)) m_nCodFunc = b;
  if (m_nSystem == 2) {
    if (text("CODFUNC", &v)) m_strCodFunc = v;
    if (ReadUniLong("NUMINHAB", &n)) m_nNumInhab = static_cast<int>(n);
  }
  // Everything below belongs to system 1; systems 2 and 3 are finished here.
  if (m_nSystem != 1) return;
  if (m_bRowFound) {
    // The flag tells that the NAMCONN column was found, even when its text is blank.
    m_bNamConn = text("NAMCONN", &v) ? 1 : 0;
    if (m_bNamConn) m_strNodeName = v;
  }
  if (text("CODHIGH", &v)) m_strCodHigh = v;
  for (auto [field, member] : {std::pair<const char*, float*>{"VOLBUILD", &m_fVolBuild},
                               {"LOADHW", &m_fLoadHw},
                               {"LOADCIRC", &m_fLoadCirc},
                               {"QHWMAX", &m_fQhwMax},
                               {"QHWFACT", &m_fQhwFact}})
    if (ReadUniFloat(field, &f)) *member = f;
  if (ReadUniByte("CODFUNC", &b)) m_nCodFunc = b;
  if (ReadUniLong("YEARBULID", &n)) m_nYearBuild = n;
  if (ReadUniLong("NUMINHAB", &n)) m_nNumInhab = static_cast<int>(n);
  // A stored 0 is taken as code 3; other codes pass unchanged.
  if (ReadUniByte("CODHPOST", &b)) m_nCodHPost = b == 0 ? 3 : b;
  if (ReadUniByte("CODGIVLOAD", &b)) m_nCodGivLoad = b;
  // Code 4 is folded into 3, so the form never holds a 4 from the row.
  if (ReadUniByte("CODSCHHW", &b)) m_nCodSchHw = b == 4 ? 3 : b;
  if (ReadUniByte("CODSYSTH", &b)) m_nCodSysTh = b;
  if (ReadUniByte("CODSCHHWOP", &b)) m_nCodSchHwOp = b;
  if (ReadUniFloat("CLDCIRC", &f)) m_fCldCirc = f;
  if (ReadUniByte("CODSCHEM", &b)) m_nCodSchem = b;
  for (auto [field, member] : {std::pair<const char*, BYTE*>{"MODEV", &m_nModeV},
                               {"MODEC", &m_nModeC},
                               {"MODET", &m_nModeT},
                               {"MODEHW", &m_nModeHw},
                               {"MODEHEAT", &m_nModeHeat}})
    if (ReadUniByte(field, &b)) *member = b;
  if (ReadUniFloat("LOADH", &f)) m_fLoadH = f;
  if (ReadUniLong("SQBUILD", &n)) m_nSqBuild = n;
  if (ReadUniLong("NUMFLOOR", &n)) m_nNumFloor = n;
}

void CInpPaspDlg::ReadPumpVals() {
  CString v;
  if (FindRowVal(m_sTablLevel, "NLABEL", &v)) m_strNLabel = m_strPumpLabel = v.TrimRight();
  ReadUniFloat("DFACT", &m_fDFact);
  // Tested on the stored value, before the division: with a coefficient of 0.001 a stored 1
  // becomes 1000 and the test would fail.
  m_bDFactOne = m_fDFact == 1.0f;
  // Dividing turns the stored value into the unit shown, so a stored 0.5 with a coefficient of
  // 0.001 gives 500.
  m_fDFact /= UnitFactor(m_afMeasCoef, 26);
  ReadUniFloat("RFACT", &m_fRFact);
  ReadUniFloat("ELP", &m_fElp);
  m_fElp /= UnitFactor(m_afMeasCoef, 3);
  if (FindRowVal(m_sTablLevel, "CODCH", &v)) m_strPasPump = v.TrimRight();
  ReadUniByte("TYPCONTR", &m_nTypContr);
  ReadUniFloat("QMIN", &m_fQMin);
  ReadUniFloat("QMAX", &m_fQMax);
  ReadUniFloat("HF", &m_fHF);
  ReadUniFloat("SF", &m_fSF);
}

// Fills the values an entry is later compared with. The flow and the WHAT code are zeroed first
// and stay 0 when the early return is taken; the other Old members then keep what they held.
void CInpPaspDlg::ReadSourceVals() {
  m_fFixFlowOld = 0;
  m_nWhatOld = 0;
  if (!(m_nFormMode == 1 || (m_nFormMode == 0 && m_bRowFound))) return;
  CString v;
  BYTE b = 0;
  if (FindRowVal(m_sTablLevel, "PRIOR", &v)) m_nPriorOld = std::atoi(v);
  switch (m_nSystem) {
    case 3:
      // Current and old value start equal, so a difference later means the user changed it.
      if (FindRowVal(m_sTablLevel, "WHATOUT", &v)) m_nWhatOld = m_nWhat = static_cast<BYTE>(std::atoi(v));
      ReadUniFloat("QWORK", &m_fQWorkOld);
      ReadUniFloat("POUT", &m_fPOutOld);
      break;
    case 2:
      if (ReadUniByte("TYPEWATTAKE", &b)) m_nTypeWatTake = b;
      if (FindRowVal(m_sTablLevel, "WHATW", &v)) m_nWhatOld = m_nWhat = static_cast<BYTE>(std::atoi(v));
      ReadUniFloat("FIXFLOW", &m_fFixFlowOld);
      ReadUniFloat("FIXPRESS", &m_fFixPressOld);
      break;
    case 1: {
      ReadUniByte("STATEN", &m_nStateNOld);
      ReadUniByte("STATEC", &m_nStateCOld);
      // The position in this list is the index in m_fPstOld, so the order must not change without
      // its readers, and the loop bound must match the list's length.
      static const char* const pst[] = {"QMINPST", "QMAXPST", "HMINPST", "HMAXPST",
                                        "QPOINT",  "HFIX",    "WHATK"};
      for (int i = 0; i < 7; ++i) ReadUniFloat(pst[i], &m_fPstOld[i]);
      break;
    }
    case 5:
      ReadUniByte("STATEC", &m_nStateCOld);
      ReadUniFloat("VOLT", &m_fVoltOld);
      break;
    default:
      break;
  }
}

// Returns FALSE only when a needed read fails; a table that has no rule here is left alone and
// gives TRUE.
BOOL CInpPaspDlg::OpenRegulSite(CString table) {
  table.MakeUpper();
  if (m_nTypInp == 1 && table == "REGULAT") {
    // The regulator's row read on its key, its values taken as the level's own; the row is not
    // kept open.
    const CString level = m_sTablLevel;
    // A negative result is a failed read. Otherwise the result serves as the row-found flag, so a
    // missing row still goes on to ReadRegulVals, which then sets its defaults.
    const int found = LoadTablRow(table);
    if (found < 0) return FALSE;
    // ReadRegulVals looks fields up through m_sTablLevel and m_bRowFound, so both are switched to
    // the regulator for the call and put back afterwards.
    m_sTablLevel = table;
    const int rowFound = m_bRowFound;
    m_bRowFound = found;
    ReadRegulVals();
    m_sTablLevel = level;
    m_bRowFound = rowFound;
    m_sObjFilter.Empty();
  }
  if (m_nTypInp == 2 && table == "SITE" && m_nInpNumAlg == 4 && !ReadSiteLedge()) return FALSE;
  return TRUE;
}
