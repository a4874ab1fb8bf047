// Regulators of the network as the calculation and the map read them.
#include "nostrel/Equipment.h"

#include <cmath>

#include "Calc.h"
#include "nostrel/CalcTables.h"
#include "res/resource.h"
#include "semvolt/CurBases.h"
#include "tolvar/StrFunc.h"
#include "tolvar/SysPred.h"

// Reads regulators, pumps with their groups and states, and pump stations from the network
// database through recordsets, and turns a pump's stored curve into two terms, A and B. The field
// count settled at construction must agree with the columns that field exchange later binds, so
// both depend on the same system, mode or column test. Regulators and pumps can be narrowed to one
// node and edge by a fresh query, or scanned forward in node order and tested at the current row.
// Both ways run through shared templates that need only NUMNODE, NEDGE and SetParam from the
// recordset. The curve terms are worked out on request from the loaded row.
CRegulat::CRegulat(CDatabNet* db, unsigned char system) : CRecordNet(db, "regulat") {
  Init(db, system);
}

void CRegulat::Init(CDatabNet* db, unsigned char system) {
  InitRecordNet(db, "regulat");
  m_nSystem = system;
  SetParam(-1, -1);
  m_bHasNedge = HasTableColumn(db, "regulat", "NEDGE");
  // Must equal the number of output columns DoFieldExchange binds: 13 fixed ones, 4 more for a
  // heat system and 4 more when the table has NEDGE. A heat system with NEDGE gives 21.
  m_nFields = 13 + (IsSystemHeat(system) ? 4 : 0) + (m_bHasNedge ? 4 : 0);
  m_strSort = "[NUMNODE]";
}

// Rebuilds the filter from nothing, so conditions of an earlier call do not pile up. A value of -1
// leaves its column unrestricted: SetParam(12, -1) gives one condition on NUMNODE and m_nParams =
// 1. The rows change only at the next open or requery.
void CRegulat::SetParam(int numnode, int nedge) {
  m_strFilter.Empty();
  m_nParams = 0;
  m_NumnodeParam = numnode;
  m_NEDGEParam = nedge;
  if (numnode != -1) {
    AddAND("[regulat].[NUMNODE]=?");
    ++m_nParams;
  }
  if (nedge != -1) {
    AddAND("[regulat].[NEDGE]=?");
    ++m_nParams;
  }
}

namespace {
// Sets the node and edge parameters of a recordset positioned by node and edge and reads its rows
// anew. A requery keeps the parameters bound at the opening: another count opens anew.
template <class R>
int ReNodeRows(R& rs, long numnode, long nedge) {
  // SetParam overwrites m_nParams, so the old count has to be saved first.
  int before = rs.m_nParams;
  rs.SetParam(numnode, nedge);
  if (rs.IsOpen()) {
    if (rs.m_nParams == before) return rs.RequeryNet();
    rs.Close();
  }
  // Reached by a recordset that was closed, or was closed just above because its count changed,
  // for example from node and edge (2) to node alone (1).
  return sOpen(&rs, 1);
}

// Moves a recordset sorted by node and edge forward to the rows of (numnode, nedge); nedge < 0
// asks for the node only. False at the end of the rows.
template <class R>
bool MoveToNodeEdge(R& rs, long numnode, long nedge) {
  // Opens on demand, so a scan can start without a separate open call.
  if (!rs.IsOpen() && sOpen(&rs, 1) != 1) return false;
  while (!rs.IsEOF()) {
    bool below = nedge < 0 ? rs.NUMNODE < numnode
                           : (rs.NUMNODE < numnode || (rs.NUMNODE == numnode && rs.NEDGE < nedge));
    // True means only that the row is not below the target. With rows for nodes 3 and 7, asking
    // for 5 stops at 7 and returns true, so the caller still needs IsHere. The scan does not go
    // back, so targets have to be asked for in ascending order.
    if (!below) return true;
    rs.MoveNext();
  }
  return false;
}

template <class R>
bool IsAtNodeEdge(R& rs, long numnode, long nedge) {
  // The end of rows is tested first, so fields are not compared without a current row. A negative
  // nedge accepts whatever edge the row has.
  return !rs.IsEOF() && rs.NUMNODE == numnode && (nedge < 0 || rs.NEDGE == nedge);
}
}  // namespace

int CRegulat::ReNode(int numnode, int nedge) {
  return ReNodeRows(*this, numnode, nedge);
}

bool CRegulat::IsMoveTo(int numnode, int nedge) {
  return MoveToNodeEdge(*this, numnode, nedge);
}

bool CRegulat::IsHere(int numnode, int nedge) {
  return IsAtNodeEdge(*this, numnode, nedge);
}

CString CRegulat::GetDefaultSQL() {
  return "[regulat]";
}

void CRegulat::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Single(pFX, "[DIAMREG]", DIAMREG);
  RFX_Single(pFX, "[HRCALCC]", HRCALCC);
  RFX_Byte(pFX, "[MODEREG]", MODEREG);
  RFX_Long(pFX, "[NBRANCH]", NBRANCH);
  RFX_Byte(pFX, "[NGROUP]", NGROUP);
  RFX_Long(pFX, "[NUMNODE]", NUMNODE);
  RFX_Single(pFX, "[QRCALCC]", QRCALCC);
  RFX_Single(pFX, "[REGVAL]", REGVAL);
  RFX_Single(pFX, "[RESREG]", RESREG);
  RFX_Single(pFX, "[RESREGC]", RESREGC);
  RFX_Byte(pFX, "[TYPOBJREG]", TYPOBJREG);
  RFX_Byte(pFX, "[TYPREG]", TYPREG);
  RFX_Byte(pFX, "[WHEREBR]", WHEREBR);
  // These columns are bound only when NEDGE was found, because naming a column the table lacks
  // would make the query fail.
  if (m_bHasNedge) {
    RFX_Text(pFX, "[NAMOBJ]", NAMOBJ);
    RFX_Long(pFX, "[NEDGE]", NEDGE);
    RFX_Byte(pFX, "[INPUTCODDISP]", INPUTCODDISP);
    RFX_Int(pFX, "[INPUTNNODE]", INPUTNNODE);
  }
  if (IsSystemHeat(m_nSystem)) {
    RFX_Single(pFX, "[REGVALN]", REGVALN);
    RFX_Single(pFX, "[RESREGN]", RESREGN);
    RFX_Single(pFX, "[QRCALCN]", QRCALCN);
    RFX_Single(pFX, "[HRCALCN]", HRCALCN);
  }
  pFX->SetFieldType(CFieldExchange::param);
  // Parameters are matched to the question marks by position, so node comes before edge, as in
  // SetParam, and the same -1 tests decide which are bound.
  if (m_NumnodeParam != -1) RFX_Long(pFX, "[NumnodeParam]", m_NumnodeParam);
  if (m_NEDGEParam != -1) RFX_Long(pFX, "[NEDGEParam]", m_NEDGEParam);
}

void CRegulat::Move(long rows, WORD fetchType) {
  CRecordNet::Move(rows, fetchType);
  // Every positioned row has a usable NEDGE: -1 when the table has none or it is empty.
  if (!IsEOF() && (!m_bHasNedge || IsFieldNull(&NEDGE))) NEDGE = -1;
}

// Opens or releases a regulator recordset held by the caller. The object is stored in *regulat
// before opening, so it exists even when 0 is returned and a call with open = false is still
// needed to delete it. Opening overwrites the pointer without deleting an earlier object;
// releasing a null pointer returns 0.
extern "C" int GetRegulat(int system, CRegulat** regulat, bool open) {
  if (open) {
    *regulat = new CRegulat(GetCurDB(4), BYTE(system));
    return sOpen(*regulat, 1) == 1 ? 1 : 0;
  }
  if (!*regulat) return 0;
  (*regulat)->Close();
  delete *regulat;
  *regulat = nullptr;
  return 1;
}

// Returns 1 with a and b set, 0 when the control value leaves no usable curve, and -1 for an
// unknown typcontr. In the last two cases a and b keep their old values.
int PumpCurveTerms(int typcontr, double hf, double sf, double bet, bool valueEmpty, double v, int state, float& a,
                   float& b) {
  switch (typcontr) {
    case 1:
      a = float(-hf);
      b = float(sf);
      return 1;
    case 2:
      // An empty value at state 1 counts as 1, which gives the same terms as type 1. In other
      // states v is used as passed.
      if (valueEmpty && state == 1) v = 1.0;
      if (v == 0) return 0;
      // Scales a by the square of v and b by v to the power 2 - bet. With hf = 40, sf = 0.01, bet
      // = 2 and v = 0.5, a is -10 and b stays 0.01.
      a = float(-(v * hf * v));
      b = float(sf * std::pow(v, 2 - bet));
      return 1;
    case 3:
      // The neutral value here is 0, since b is divided by 1 - v: sf = 0.01 with v = 0.2 gives
      // 0.0125, and with v = 0 leaves 0.01. A value of 1 is refused below because it would divide
      // by zero.
      if (valueEmpty && state == 1) v = 0.0;
      if (v == 1) return 0;
      a = float(-hf);
      b = float(sf / (1 - v));
      return 1;
    default:
      return -1;
  }
}

CPumpRes::CPumpRes(CDatabNet* db, unsigned char system, unsigned char regime) : CRecordNet(db, "") {
  Init(db, system, regime);
}

void CPumpRes::Init(CDatabNet* db, unsigned char system, unsigned char regime) {
  m_NumnodeParam = m_NEDGEParam = -1;
  m_pDatabase = db;
  m_nFields = 12;
  m_nSystem = system;
  m_nRegime = regime;
  m_bHasNedge = HasTableColumn(db, "pump", "NEDGE");
  if (m_bHasNedge) m_nFields = 15;
  m_strStateSuffix = IsRegimeHeatNom(system, regime) ? "N" : "C";
  // The state and the kind of equipment are those of stateqp (pump may carry columns of the same
  // names), so they are named with their table.
  CString state = "[stateqp].[STATE" + m_strStateSuffix + "]";
  // Kept apart from m_strFilter because SetParam starts each filter from this text. It must
  // therefore be built before the SetParam call that follows.
  m_strBaseFilter = "[stateqp].[WHATEQ]=10 AND (" + state + "=1 OR " + state + "=4)";
  SetParam(-1, -1);
  m_strSort = "[pump].[NUMNODE], [pgroup].[NGROUP], [pump].[NAMOBJ]";
}

void CPumpRes::SetParam(long numnode, long nedge) {
  m_nParams = 0;
  m_strFilter = m_strBaseFilter;
  m_NumnodeParam = numnode;
  m_NEDGEParam = nedge;
  if (numnode != -1) {
    AddAND("[pump].[NUMNODE]=?");
    ++m_nParams;
  }
  if (nedge != -1) {
    AddAND("[pump].[NEDGE]=?");
    ++m_nParams;
  }
}

int CPumpRes::ReNode(long numnode, long nedge) {
  return ReNodeRows(*this, numnode, nedge);
}

bool CPumpRes::IsMoveTo(long numnode, long nedge) {
  return MoveToNodeEdge(*this, numnode, nedge);
}

bool CPumpRes::IsHere(long numnode, long nedge) {
  return IsAtNodeEdge(*this, numnode, nedge);
}

// Fills A and B from the current row. An empty VALCONTR is reported but does not stop the work, as
// PumpCurveTerms may replace it; the field itself is unchanged because the value is passed by
// copy. An unknown control type shows an error and returns false, as an unusable value does.
bool CPumpRes::PG_BTC() {
  bool empty = IsFieldNull(&VALCONTR);
  if (empty)
    AddCalcMessage(-1, NostrelText(IDS_PUMP_NO_CONTROL, m_strStateSuffix.GetString(), int(NUMNODE), NAMOBJ.GetString()),
                   14, 254);
  int r = PumpCurveTerms(TYPCONTR, HF, SF, BET, empty, VALCONTR, STATE, A, B);
  if (r < 0) ShowCalcError("PG_BTC", TYPCONTR, -3.0);
  return r == 1;
}

// Inner joins drop a pump that has no group or no state row. Group numbers and pump names are
// matched together with NUMNODE, and the group's curve data repeats on the row of each of its
// pumps.
CString CPumpRes::GetDefaultSQL() {
  const char* ij = "\nINNER JOIN ";
  return CString("([pgroup]") + ij +
         "[pump] ON [pgroup].[NGROUP]=[pump].[NGROUP] AND [pgroup].[NUMNODE] = [pump].[NUMNODE])" + ij +
         "[stateqp] ON ([pump].[NAMOBJ] = [stateqp].[NAMOBJ]) AND ([pump].[NUMNODE] = [stateqp].[NUMNODE])";
}

void CPumpRes::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, "[pgroup].[NUMNODE]", NUMNODE);
  RFX_Int(pFX, "[pgroup].[NGROUP]", NGROUP);
  RFX_Text(pFX, "[pump].[NAMOBJ]", NAMOBJ);
  RFX_Int(pFX, "[stateqp].[IDMEAS]", IDMEAS);
  RFX_Int(pFX, "[stateqp].[STATE" + m_strStateSuffix + "]", STATE);
  if (m_bHasNedge) {
    RFX_Long(pFX, "[pump].[NEDGE]", NEDGE);
    RFX_Byte(pFX, "[INPUTCODDISP]", INPUTCODDISP);
    RFX_Int(pFX, "[INPUTNNODE]", INPUTNNODE);
  }
  RFX_Single(pFX, "[pgroup].[HF]", HF);
  RFX_Single(pFX, "[pgroup].[SF]", SF);
  RFX_Single(pFX, "[pgroup].[BET]", BET);
  RFX_Single(pFX, "[pgroup].[QMIN]", QMIN);
  RFX_Single(pFX, "[pgroup].[QMAX]", QMAX);
  RFX_Int(pFX, "[pgroup].[TYPCONTR]", TYPCONTR);
  // The suffix differs from that of STATE: the column is VALCONTRN when IsRegimeHeatNom holds and
  // plain VALCONTR otherwise, with no C.
  RFX_Single(pFX, CString("[pump].[VALCONTR") + (IsRegimeHeatNom(m_nSystem, m_nRegime) ? "N" : "") + "]", VALCONTR);
  pFX->SetFieldType(CFieldExchange::param);
  if (m_NumnodeParam != -1) RFX_Long(pFX, "[NumnodeParam]", m_NumnodeParam);
  if (m_NEDGEParam != -1) RFX_Long(pFX, "[NEDGEParam]", m_NEDGEParam);
}

CPstationCalc::CPstationCalc(CDatabNet* db, int system, int regime, int mode)
    : CRecordNet(db, ""), m_nSystem(system), m_nRegime(regime), m_nMode(mode), m_strCC(GetCC(system, regime)) {
  m_strSort = "pstation.NUMNODE";
  // Has to come before the mode branches, because it resets m_strFilter and would wipe the FLAGB
  // condition set for mode 2.
  SetNumnodeParam(-1);
  m_nFields = 7 + (IsSystemHeat(system) ? 4 : 0);
  if (mode == 1) {
    m_strSort += ", lnode" + m_strCC + ".LNODE";
    m_nFields += 2;
  } else if (mode == 2) {
    m_strFilter = "ledge" + m_strCC + ".FLAGB In(10,11,13)";
    m_strSort += ", ledge" + m_strCC + ".FLAGB";
    m_nFields += 4;
  } else if (mode == 4) {
    m_nFields += 3;
  }
}

void CPstationCalc::SetNumnodeParam(long numnode) {
  m_NumnodeParam = numnode;
  m_nParams = numnode != -1 ? 1 : 0;
  // Named with its table: in the joined modes NUMNODE stands in two tables.
  m_strFilter = numnode != -1 ? "[pstation].[NUMNODE]=?" : "";
}

// The mode picks the joined tables and has to stay in step with the field count and the columns
// bound in DoFieldExchange. In modes 1, 2 and 4 a station without matching rows disappears, and
// one with several matches yields several rows.
CString CPstationCalc::GetDefaultSQL() {
  const char* ij = "\nINNER JOIN ";
  const char* cc = m_strCC.GetString();
  switch (m_nMode) {
    case 1:
      return FormatNumbered(CString("[pstation]") + ij + "lnode%1!s! ON pstation.NUMNODE=lnode%1!s!.NUMNODE", cc);
    case 2:
      return FormatNumbered(CString("[pstation]") + ij + "(lnode%1!s!" + ij +
                                "ledge%1!s! ON lnode%1!s!.LNODE = ledge%1!s!.LNODE) ON pstation.NUMNODE=lnode%1!s!.NUMNODE",
                            cc);
    case 4:
      return CString("[pstation]") + ij + "nodext ON pstation.NUMNODE=nodext.NUMNODE";
    default:
      return "[pstation]";
  }
}

void CPstationCalc::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  CString p = m_nMode == 0 ? "" : "pstation.";
  bool heat = IsSystemHeat(m_nSystem);
  RFX_Long(pFX, p + "[NUMNODE]", NUMNODE);
  RFX_Byte(pFX, p + "[TYPPST]", TYPPST);
  RFX_Single(pFX, p + "[QCALCC]", QCALCC);
  if (heat) RFX_Single(pFX, p + "[QCALCN]", QCALCN);
  RFX_Single(pFX, p + "[HRCALCC]", HRCALCC);
  RFX_Long(pFX, p + "[INPUT]", INPUT);
  RFX_Single(pFX, p + "[HCALCC]", HCALCC);
  RFX_Single(pFX, p + "[HINC]", HINC);
  if (heat) {
    RFX_Single(pFX, p + "[HINN]", HINN);
    RFX_Single(pFX, p + "[HRCALCN]", HRCALCN);
    RFX_Single(pFX, p + "[HCALCN]", HCALCN);
  }
  // The extra columns exist only in the join of the same mode. LNODE comes from the calculation
  // node table in mode 1 and from nodext in mode 4, while mode 2 leaves it unread.
  if (m_nMode == 1) {
    RFX_Long(pFX, "lnode" + m_strCC + ".LNODE", LNODE);
    RFX_Single(pFX, "lnode" + m_strCC + ".HEAD", HEAD);
  } else if (m_nMode == 2) {
    RFX_Long(pFX, "ledge" + m_strCC + ".NLEDGE", NLEDGE);
    RFX_Long(pFX, "ledge" + m_strCC + ".NBRANCH", NBRANCH);
    RFX_Int(pFX, "ledge" + m_strCC + ".FLAGB", FLAGB);
    RFX_Single(pFX, "ledge" + m_strCC + ".FLOW", FLOW);
  } else if (m_nMode == 4) {
    RFX_Long(pFX, "nodext.NBRANCH", NBRANCH);
    RFX_Int(pFX, "nodext.NODEXT", NODEXT);
    RFX_Long(pFX, "[nodext].[LNODE" + m_strCC + "]", LNODE);
  }
  pFX->SetFieldType(CFieldExchange::param);
  if (m_NumnodeParam != -1) RFX_Long(pFX, "[NumnodeParam]", m_NumnodeParam);
}

// The count matches the seven columns bound in DoFieldExchange. No filter or sort is set here, so
// callers should not count on a row order.
CPumpCalc::CPumpCalc(CDatabNet* db) : CRecordNet(db, "pump") {
  m_nFields = 7;
}

CString CPumpCalc::GetDefaultSQL() {
  return "[pump]";
}

// All columns are bound without a test, so unlike the optional NEDGE group above, each must exist
// in the pump table.
void CPumpCalc::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, "[NUMNODE]", NUMNODE);
  RFX_Text(pFX, "[NAMOBJ]", NAMOBJ);
  RFX_Int(pFX, "[CODEQUIP]", CODEQUIP);
  RFX_Byte(pFX, "[CODTPEQUIP]", CODTPEQUIP);
  RFX_Byte(pFX, "[INPUT]", INPUT);
  RFX_Byte(pFX, "[NGROUP]", NGROUP);
  RFX_Byte(pFX, "[vidobj]", vidobj);
}
