// Calculation parameters (compar), heads at branch ends for the map, components of nodes and
// branches, and the host program's code.
#include "nostrel/Compar.h"

#include <set>

#include "Calc.h"
#include "core/MessageBox.h"
#include "res/resource.h"
#include "tolvar/StrFunc.h"
#include "tolvar/SysPred.h"

// Finds out which optional columns the compar table has and fixes the field count to match
// DoFieldExchange. A missing FORMNCALCG leaves 4 and a missing WasCur leaves 1, so callers get
// usable values from a base without them. Four columns are common; system 2 binds three more, a
// heat network four or five, system 5 two, and FORMNCALCG adds one for any system. A heat network
// with both optional columns therefore has 4+5+1=10.
CReCompar::CReCompar(CDatabNet* db, unsigned char system) : CRecordNet(db, ""), m_nSystem(system) {
  m_bFormncalcg = HasTableColumn(db, "compar", "FORMNCALCG");
  m_bWasCur = HasTableColumn(db, "compar", "WasCur");
  if (!m_bFormncalcg) FORMNCALCG = 4;
  if (!m_bWasCur) WasCur = 1;
  m_nFields = 4;
  if (system == 2) m_nFields = 7;
  if (IsSystemHeat(system)) m_nFields += 4 + (m_bWasCur ? 1 : 0);
  if (system == 5) m_nFields += 2;
  if (m_bFormncalcg) m_nFields += 1;
}

CString CReCompar::GetDefaultSQL() {
  return "[compar]";
}

void CReCompar::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Single(pFX, "[DH]", DH);
  RFX_Single(pFX, "[DQ]", DQ);
  RFX_Int(pFX, "[NIT]", NIT);
  RFX_Double(pFX, "[RESZERO]", RESZERO);
  if (m_nSystem == 2) {
    RFX_Byte(pFX, "[HCALC]", HCALC);
    RFX_Byte(pFX, "[REGIME]", REGIME);
    RFX_Byte(pFX, "[TYPDAT]", TYPDAT);
  }
  if (IsSystemHeat(m_nSystem)) {
    RFX_Byte(pFX, "[HREGIME]", HREGIME);
    RFX_Single(pFX, "[CLEAK]", CLEAK);
    RFX_Single(pFX, "[KOEFLEAK]", KOEFLEAK);
    RFX_Byte(pFX, "[MODELEAK]", MODELEAK);
    if (m_bWasCur) RFX_Bool(pFX, "[WasCur]", m_bWasCurValue);
  }
  if (m_nSystem == 5) {
    // The electric network's EREGIME goes into the same member as system 2's REGIME, so callers
    // read the regime from one place.
    RFX_Byte(pFX, "[EREGIME]", REGIME);
    RFX_Byte(pFX, "[EREGIME2]", EREGIME2);
  }
  if (m_bFormncalcg) RFX_Byte(pFX, "[FORMNCALCG]", FORMNCALCG);
}

// Reads the first row of the parameters. On failure a message is shown, false is returned and the
// caller's structure is left as it was.
bool GetCompar(CDatabNet* db, int system, COMPAR& out) {
  if (!db || !IsTable(db, "compar", "TABLE")) {
    AfxMessageBox(NostrelText(IDS_NO_COMPAR), MB_OK);
    return false;
  }
  CReCompar rs(db, BYTE(system));
  if (sOpen(&rs, 1) != 1 || rs.IsEOF()) {
    // The recordset may have opened without holding a row, and then it still has to be closed.
    if (rs.IsOpen()) rs.Close();
    AfxMessageBox(NostrelText(IDS_NO_COMPAR_ROW), MB_OK);
    return false;
  }
  // The column is read into a separate flag and converted here, before the copy: true gives 1,
  // false and null give 0.
  if (rs.m_bWasCur) rs.WasCur = rs.IsFieldNull(&rs.m_bWasCurValue) ? 0 : (rs.m_bWasCurValue ? 1 : 0);
  // Copies only the parameter part, without the recordset around it.
  out = static_cast<const COMPAR&>(rs);
  rs.Close();
  return true;
}

// Writes back just these four values; the regime and leak settings are not saved here. There is no
// WHERE, so every row of compar is updated, and %g keeps six significant digits.
bool PutCompar(CDatabNet* db, const COMPAR& v) {
  CString sql;
  sql.Format("UPDATE [compar] SET [NIT]=%d, [DH]=%g, [DQ]=%g, [RESZERO]=%g", v.NIT, double(v.DH), double(v.DQ),
             v.RESZERO);
  return db && db->ExecuteSQLNet(sql) == 1;
}

// ---- heads at branch ends

CRANodeHead::CRANodeHead(CDatabNet* db, int system, int regime)
    : CRecordNet(db, ""), m_nSystem(system), m_nRegime(regime), m_strCC(GetCC(system, regime)) {
  m_nFields = 4;
  if (IsSystemHeat(system)) {
    // The parity test pairs each edge with the branch end of its own side: FLAGB 1 goes with an
    // odd NODEXT and FLAGB 2 with an even one. An edge with FLAGB 2 matches NODEXT 4, since both
    // leave 0, but not NODEXT 3.
    m_strFilter = FormatNumbered(
        "(ledge%1!s!.FLAGB=1 OR ledge%1!s!.FLAGB=2) AND ledge%1!s!.FLAGB Mod 2 = nodext.NODEXT Mod 2",
        m_strCC.GetString());
    // As in CLnode, finding FLTT is taken to mean that TEMPER is there too.
    m_bTemper = HasTableColumn(db, "lnode" + m_strCC, "FLTT");
    if (m_bTemper) ++m_nFields;
    m_strSort = FormatNumbered("[branch].[NBRANCH], ledge%1!s!.FLAGB", m_strCC.GetString());
  } else {
    m_strFilter = "(ledge.FLAGB=0)";
    if (IsSystemKanal(system)) m_strFilter += " AND [glcomp].[SEWTYPE]<>3";
  }
}

// Joins each branch to its edges and to the calculation node at its ANUMNODE end, which is where
// the head is taken. The suffix of the system and regime replaces every %1 mark, in the name of
// the node column of nodext as well.
CString CRANodeHead::GetDefaultSQL() {
  const char* J = "\nINNER JOIN ";
  CString sql = CString("((branch") + J + "ledge%1!s! ON branch.NBRANCH = ledge%1!s!.NBRANCH)" + J + "(nodext" + J +
                "lnode%1!s! ON nodext.LNODE%1!s! = lnode%1!s!.LNODE) ON (branch.ANUMNODE = nodext.NUMNODE) AND "
                "(branch.NBRANCH = nodext.NBRANCH)) ";
  // The component table is needed only for the sewer condition on SEWTYPE in the filter.
  if (IsSystemKanal(m_nSystem)) sql += CString(J) + "glcomp%1!s! ON lnode%1!s!.GLCOMP = glcomp%1!s!.GLCOMP";
  return FormatNumbered(sql, m_strCC.GetString());
}

void CRANodeHead::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, "[branch].[NBRANCH]", m_NBRANCH);
  RFX_Long(pFX, "[branch].[ANUMNODE]", m_ANUMNODE);
  RFX_Byte(pFX, "[ledge" + m_strCC + "].[FLAGB]", m_FLAGB);
  RFX_Single(pFX, "[HEAD]", m_HEAD);
  if (m_bTemper) RFX_Single(pFX, "[TEMPER]", m_TEMPER);
}

// ---- program code

namespace {
int g_program = -1;
}

// Returns the former code, so a caller can put it back afterwards; before the first call that is
// -1.
int SetProgram(int code) {
  int old = g_program;
  g_program = code;
  return old;
}

int GetProgram() {
  return g_program;
}

// ---- components of nodes and branches

int GetNodeGlcomp(CDatabNet* db, int system, int regime, long number, bool consumer) {
  // Returns the component of a network node or, for a consumer, of its calculation node, and -1
  // when there is no single answer. The first row gives the result, and a different component
  // matters only if its CALC is above 0. Rows 5 and 8 give 5 when 8 is not in use, and -1 when it
  // is.
  CString cc = GetCC(system, regime);
  CString gl = IsRegimeCurrent(system, regime) ? "glcompc" : "glcomp";
  QueryRows used, nodes;
  if (!ReadRows(db, "SELECT GLCOMP FROM " + gl + " WHERE CALC>0 AND GLCOMP>0", used)) return -1;
  std::set<long> inUse;
  for (auto& r : used) inUse.insert(AsLong(r[0]));
  CString filter = "NUMNODE=" + Num(number);
  if (consumer) {
    QueryRows cons;
    if (!ReadRows(db, "SELECT LNODE, LNODEC FROM comcons WHERE NUMNODE=" + Num(number), cons) || cons.empty())
      return -1;
    // The number of the calculation worked: LNODEC only for a heat network's second calculation.
    CString ln = IsRegimeCurrent(system, regime) ? cons[0][1] : cons[0][0];
    if (ln.IsEmpty()) return -1;
    filter = "LNODE=" + ln;
  }
  if (!ReadRows(db, "SELECT GLCOMP FROM lnode" + cc + " WHERE " + filter, nodes)) return -1;
  long result = -1;
  for (size_t i = 0; i < nodes.size(); ++i) {
    // One calculation node without a component, or in component 0, makes the whole answer -1,
    // whatever the other rows hold.
    if (nodes[i][0].IsEmpty() || AsLong(nodes[i][0]) == 0) return -1;
    long g = AsLong(nodes[i][0]);
    if (i == 0)
      result = g;
    else if (g != result && inUse.count(g))
      return -1;
  }
  return result;
}

// Gives a component only when all edges of the branch with FLAGB up to 2 agree on it. Edges in 3
// and 3 give 3; edges in 3 and 4, or one without a number beside a numbered one, give -1.
int GetBranchGlcomp(CDatabNet* db, int system, int regime, long nbranch) {
  QueryRows rows;
  CString sql = FormatNumbered("SELECT GLCOMP FROM ledge%1!s! WHERE FLAGB<=2 AND NBRANCH=%2!d! ORDER BY GLCOMP",
                               GetCC(system, regime).GetString(), int(nbranch));
  if (!ReadRows(db, sql, rows) || rows.empty()) return -1;
  for (auto& r : rows)
    if (r[0] != rows[0][0]) return -1;
  // All rows are equal at this point, so an empty first value means that no edge has a component.
  return rows[0][0].IsEmpty() ? -1 : int(AsLong(rows[0][0]));
}
