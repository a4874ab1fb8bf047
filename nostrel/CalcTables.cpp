// Recordsets and services of the calculation tables lnode, ledge, glcomp and glcompnodech.
#include "nostrel/CalcTables.h"

#include <set>

#include "Calc.h"
#include "core/MessageBox.h"
#include "tolvar/StrFunc.h"
#include "tolvar/SysPred.h"

namespace {
bool HasColumn(CDatabNet* db, const CString& table, const char* column) {
  return HasTableColumn(db, table, column);
}
}  // namespace

// ---- lnode

CLnode::CLnode(CDatabNet* db, int system, int regime, long numnode) : CRecordNet(db, "") {
  Init(db, system, regime, numnode);
}

// Prepares the recordset for one system and regime; the constructor does no more than call it.
// m_nFields has to equal the number of output columns bound in DoFieldExchange: seven fixed ones,
// two more with FLTT and one more with NUMPOINT, so a table having both gives 10. A new column
// needs a change in both methods.
void CLnode::Init(CDatabNet* db, int system, int regime, long numnode) {
  InitRecordNet(db, "");
  m_nSystem = system;
  m_nRegime = regime;
  m_strCC = GetCC(system, regime);
  m_strSort.Empty();
  m_nFields = 7;
  SetParam(numnode, -1);
  m_bNumpoint = m_bFltt = false;
  if (IsSystemHeat(system)) {
    CString table = "lnode" + m_strCC;
    // Only FLTT is looked up; TEMPER is taken to come with it, hence two fields for one test.
    if (HasColumn(db, table, "FLTT")) {
      m_bFltt = true;
      m_nFields += 2;
    }
    // Zones of regulation points exist only in a heat network's nominal regime, so the column is
    // not even looked for elsewhere.
    if (IsRegimeHeatNom(system, regime) && HasColumn(db, table, "NUMPOINT")) {
      m_bNumpoint = true;
      m_nFields += 1;
    }
  }
}

// Rebuilds the filter and the parameter count together; -1 leaves a condition out. SetParam(12,
// -1) gives "[NUMNODE]=?" with one parameter, and with both numbers given there are two. The
// filter is emptied first because the conditions are appended to it.
void CLnode::SetParam(int numnode, int lnode) {
  m_nParams = 0;
  m_strFilter.Empty();
  m_NumnodeParam = numnode;
  m_LnodeParam = lnode;
  if (numnode != -1) {
    AddAND("[NUMNODE]=?");
    ++m_nParams;
  }
  if (lnode != -1) {
    AddAND("[LNODE]=?");
    ++m_nParams;
  }
}

CString CLnode::GetDefaultSQL() {
  return "[lnode" + m_strCC + "]";
}

void CLnode::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, "[LNODE]", m_LNODE);
  RFX_Long(pFX, "[NUMNODE]", m_NUMNODE);
  RFX_Int(pFX, "[GLCOMP]", m_GLCOMP);
  RFX_Long(pFX, "[FL]", m_FL);
  RFX_Single(pFX, "[HEAD]", m_HEAD);
  RFX_Single(pFX, "[RES]", m_RES);
  RFX_Single(pFX, "[LOAD]", m_LOAD);
  if (m_bNumpoint) RFX_Int(pFX, "[NUMPOINT]", m_NUMPOINT);
  if (m_bFltt) {
    RFX_Byte(pFX, "[FLTT]", m_FLTT);
    RFX_Single(pFX, "[TEMPER]", m_TEMPER);
  }
  pFX->SetFieldType(CFieldExchange::param);
  // Parameters are matched to the question marks by position, not by name, so this order and these
  // tests must stay the same as in SetParam.
  if (m_NumnodeParam != -1) RFX_Long(pFX, "[NumnodeParam]", m_NumnodeParam);
  if (m_LnodeParam != -1) RFX_Long(pFX, "[LnodeParam]", m_LnodeParam);
}

// ---- ledge

CRLedge::CRLedge(CDatabNet* db, int sys, int reg) : CRecordNet(db, "") {
  system = sys;
  regime = reg;
  // Counts the columns bound in DoFieldExchange. Seven are common to all systems; system 3 adds
  // nine in place of the single RES, giving 16 against 8, and a multiline system adds NLINE.
  m_nFields = (sys == 3 ? 16 : 8) + (IsSystemMultiline(sys) ? 1 : 0);
  m_strTable = "[ledge" + GetCC(sys, reg) + "]";
  // GetDefaultSQL returns this member, so a derived class can read another table by replacing it
  // after this constructor has run.
  LEDGE::m_strSQL = m_strTable;
}

CString CRLedge::GetDefaultSQL() {
  return LEDGE::m_strSQL;
}

void CRLedge::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, "[NLEDGE]", m_NLEDGE);
  RFX_Long(pFX, "[NBRANCH]", m_NBRANCH);
  if (IsSystemMultiline(system)) RFX_Int(pFX, "[NLINE]", m_NLINE);
  RFX_Int(pFX, "[FLAGB]", m_FLAGB);
  RFX_Long(pFX, "[LNODE]", m_LNODE);
  RFX_Long(pFX, "[ALNODE]", m_ALNODE);
  if (system != 3) {
    RFX_Single(pFX, "[RES]", m_RES);
  } else {
    RFX_Single(pFX, "[RESL]", m_RESL);
    RFX_Single(pFX, "[RESM]", m_RESM);
    RFX_Single(pFX, "[RESH]", m_RESH);
    RFX_Single(pFX, "[RESFL]", m_RESFL);
    RFX_Single(pFX, "[RESFM]", m_RESFM);
    RFX_Single(pFX, "[RESFH]", m_RESFH);
    RFX_Single(pFX, "[QLEL]", m_QLEL);
    RFX_Single(pFX, "[QLEM]", m_QLEM);
    RFX_Single(pFX, "[QLEH]", m_QLEH);
  }
  RFX_Single(pFX, "[DEGR]", m_DEGR);
  RFX_Single(pFX, "[FLOW]", m_FLOW);
}

CLedge::CLedge(CDatabNet* db, int sys, int reg, bool copy) : CRLedge(db, sys, reg) {
  // The copy is read with the same field list, so ledgecop must have the columns that the ledge
  // table of this system and regime has.
  if (copy) LEDGE::m_strSQL = "[ledgecop]";
}

void CLedge::DoFieldExchange(CFieldExchange* pFX) {
  CRLedge::DoFieldExchange(pFX);
}

// ---- glcomp

CGlcomp::CGlcomp(CDatabNet* db, unsigned char system, unsigned char regime) : CRecordNet(db, "") {
  // System and regime have to be set before anything else here, because GetDefaultSQL and
  // m_GetHTColName choose the table and the type column by them.
  m_nSystem = system;
  m_nRegime = regime;
  SetParam(-1);
  CString table = GetDefaultSQL();
  m_bCalctt = HasColumn(db, table, "CALCTT");
  CString type = m_GetHTColName();
  if (!type.IsEmpty()) {
    // The name comes in brackets for the field exchange, while the column test gets it bare:
    // "[GASTYPE]" becomes "GASTYPE".
    CString bare = type.Mid(1, type.GetLength() - 2);
    m_bType = HasColumn(db, table, bare);
  }
  // GLCOMP, CALC and NAMECOMP are bound for every system; the two optional columns count only when
  // found, by the same flags that DoFieldExchange tests.
  m_nFields = 3 + (m_bCalctt ? 1 : 0) + (m_bType ? 1 : 0);
}

// -1 selects all components; any other number, 0 included, restricts the rows to that component
// through a bound parameter.
void CGlcomp::SetParam(int glcomp) {
  m_GLCOMPParam = glcomp;
  if (glcomp == -1) {
    m_strFilter.Empty();
    m_nParams = 0;
  } else {
    m_strFilter = "[GLCOMP]=?";
    m_nParams = 1;
  }
}

// Returns an empty string for a system without a type column, which makes the constructor skip the
// column test.
CString CGlcomp::m_GetHTColName() const {
  if (IsSystemKanal(m_nSystem)) return "[SEWTYPE]";
  if (m_nSystem == 5) return "[ELTYPE]";
  if (m_nSystem == 3) return "[GASTYPE]";
  return "";
}

CString CGlcomp::GetDefaultSQL() {
  return IsRegimeCurrent(m_nSystem, m_nRegime) ? "glcompc" : "glcomp";
}

void CGlcomp::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Int(pFX, "[GLCOMP]", m_GLCOMP);
  RFX_Byte(pFX, "[CALC]", m_CALC);
  if (m_bCalctt) RFX_Byte(pFX, "[CALCTT]", m_CALCTT);
  if (m_bType) RFX_Byte(pFX, m_GetHTColName(), m_TYPE);
  RFX_Text(pFX, "[NAMECOMP]", m_NAMECOMP);
  if (m_GLCOMPParam != -1) {
    pFX->SetFieldType(CFieldExchange::param);
    RFX_Int(pFX, "[GLCOMP]", m_GLCOMPParam);
  }
}

// An empty result covers a failed read and an unknown component as well as a component that has no
// name.
CString GetGlcompName(CDatabNet* db, unsigned char system, unsigned char regime, int glcomp) {
  QueryRows rows;
  CString sql = "SELECT NAMECOMP FROM " + CString(IsRegimeCurrent(system, regime) ? "glcompc" : "glcomp") +
                " WHERE GLCOMP=" + Num(glcomp);
  if (!ReadRows(db, sql, rows) || rows.empty()) return "";
  return rows[0][0];
}

bool GetMaxLnode(CDatabNet* db, int system, int regime, long& result) {
  // Zeroed first, so the caller finds 0 even when there is no connection and the function returns
  // false.
  result = 0;
  return db && db->GetMaxTable("lnode" + GetCC(system, regime), "LNODE", result);
}

bool GetCountLedge(CDatabNet* db, int system, int regime, long& result) {
  result = 0;
  return db && db->GetCountTable("ledge" + GetCC(system, regime), "NLEDGE", result);
}

// ---- changed nodes

namespace {
CString NodeChTable(unsigned char system, unsigned char regime) {
  return "glcompnodech" + GetCC(system, regime);
}
}  // namespace

// Returns 0 when the table is already there, 1 when it has just been created and -1 on failure.
// ClearGlcompNodeCh depends on the difference between 0 and 1.
int CreateGlcompNodeCh(CDatabNet* db, unsigned char system, unsigned char regime) {
  CString table = NodeChTable(system, regime);
  if (IsTable(db, table, "TABLE")) return 0;
  return db->ExecuteSQLNet("CREATE TABLE " + table + "(NUMNODE LONG);") == 1 ? 1 : -1;
}

int ClearGlcompNodeCh(CDatabNet* db, unsigned char system, unsigned char regime) {
  int r = CreateGlcompNodeCh(db, system, regime);
  if (r == -1) return -1;
  // A table created a moment ago is empty, so there is nothing to delete.
  if (r == 1) return 0;
  return db->ExecuteSQLNet("DELETE FROM " + NodeChTable(system, regime)) == 1 ? 1 : -1;
}

// Creates the table on first use. The column has no unique key and no check is made, so a node
// added twice gives two rows; ResetChangedGlcomp reads distinct components and is not affected.
int AddGlcompNodeCh(CDatabNet* db, unsigned char system, unsigned char regime, long numnode) {
  if (!db || CreateGlcompNodeCh(db, system, regime) == -1) return -1;
  return db->ExecuteSQLNet("INSERT INTO " + NodeChTable(system, regime) + " (NUMNODE) VALUES (" + Num(numnode) +
                           ")") == 1
             ? 1
             : -1;
}

// Puts components that hold changed nodes from CALC=2 back to CALC=1 and returns how many were
// updated, or -1 when a read fails. If the changed nodes lie in components 4 and 7 while 4 and 9
// have CALC=2, only 4 is updated and the result is 1. The list of changed nodes is left as it is.
int ResetChangedGlcomp(CDatabNet* db, unsigned char system, unsigned char regime) {
  CString table = NodeChTable(system, regime), cc = GetCC(system, regime);
  if (!IsTable(db, table, "TABLE")) return 0;
  QueryRows rows;
  if (!ReadRows(db,
                "SELECT DISTINCT lnode" + cc + ".GLCOMP FROM " + table + "\nINNER JOIN lnode" + cc + " ON " + table +
                    ".NUMNODE=lnode" + cc + ".NUMNODE",
                rows))
    return -1;
  std::set<long> comps;
  // A node not yet given a component has a null number and marks nothing.
  for (auto& r : rows)
    if (!r[0].IsEmpty()) comps.insert(AsLong(r[0]));
  QueryRows marked;
  CString gl = IsRegimeCurrent(system, regime) ? "glcompc" : "glcomp";
  // Component 0 is left out because the connection step keeps its CALC at 2.
  if (!ReadRows(db, "SELECT GLCOMP FROM " + gl + " WHERE GLCOMP<>0 AND CALC=2", marked)) return -1;
  int count = 0;
  for (auto& r : marked) {
    long g = AsLong(r[0]);
    if (!comps.count(g)) continue;
    // A failed update ends the loop, and the count returned covers the rows updated before it.
    if (db->ExecuteSQLNet("UPDATE " + gl + " SET CALC=1 WHERE GLCOMP=" + Num(g)) != 1) break;
    ++count;
  }
  return count;
}

// The value -3 means that a number is absent. With a=5 and b=-3 the text "X" becomes "Nostrel Err
// X(5)"; when a is -3, b is ignored too.
CString CalcErrorText(CString text, double a, double b) {
  CString out = "Nostrel Err " + text;
  if (a != -3) {
    out += "(" + str(a, 0, 0);
    if (b != -3) out += "," + str(b, 0, 0);
    out += ")";
  }
  return out;
}

void ShowCalcError(CString text, double a, double b) {
  AfxMessageBox(CalcErrorText(text, a, b), MB_ICONEXCLAMATION);
}
