// Network recordsets of the calculation and small services over the network tables.
#include "nostrel/NetRecordsets.h"

#include "Calc.h"
#include "semvolt/CurBases.h"
#include "tolvar/StrFunc.h"
#include "tolvar/SysPred.h"

// Maps joined network tables to member variables and answers small questions about them. A
// recordset's constructor sets the column count and, where needed, filter and sort order;
// GetDefaultSQL supplies the tables, and DoFieldExchange binds the output columns first, then the
// parameters. These must agree: m_nFields has to equal the number of output RFX calls for the
// given system and options, and m_nParams the number of question marks in the filter. Optional
// columns are therefore probed with HasTableColumn before they are counted. The free functions
// hold the rules for source zones, source states and cascade loads.
CSource::CSource(CDatabNet* db, int system, int regime, bool join)
    : CRecordNet(db, ""), m_nSystem(system), m_nRegime(regime), m_bJoin(join), m_strCC(GetCC(system, regime)) {
  m_strSort = "source.NUMNODE";
  SetParams(-1);
  if (IsSystemKanal(system)) m_bIsnap = HasTableColumn(db, "source", "ISNAP");
  if (system == 2 || system == 4)
    m_nFields = 7 + (m_bIsnap ? 1 : 0);
  else if (system == 3)
    m_nFields = 8;
  else if (system == 5 || system == 9)
    m_nFields = 6;
  else if (IsSystemHeat(system))
    m_nFields = join ? 10 : 27;
  else
    m_nFields = 2;
  // SetParams empties m_strFilter, so this condition has to be set after the call above.
  if (IsSystemHeat(system) && join)
    m_strFilter = "(ledge" + m_strCC + ".FLAGB=14 OR ledge" + m_strCC + ".FLAGB=15)";
}

// -1 means no restriction. Filter, m_nParams and the parameter block of DoFieldExchange change
// together here, since a question mark without a bound value makes the query fail; the new setting
// takes effect at the next open or requery.
void CSource::SetParams(long lnode) {
  m_LNODEParam = lnode;
  if (lnode == -1) {
    m_strFilter.Empty();
    m_nParams = 0;
  } else {
    m_strFilter = "[LNODE]=?";
    m_nParams = 1;
  }
}

CString CSource::GetDefaultSQL() {
  if (!m_bJoin) return "source";
  if (!IsSystemHeat(m_nSystem)) return "source\nINNER JOIN lnode ON source.LNODE = lnode.LNODE";
  // Every %1!s! takes the same argument, the table suffix for this system and regime. A source is
  // found through the edge whose NBRANCH equals its NUMNODE; the suffixed lnode table supplies one
  // end of that edge and its alias lnode_1 the other, ALNODE.
  return FormatNumbered(
      "((source\nINNER JOIN ledge%1!s! ON source.NUMNODE=ledge%1!s!.NBRANCH)\nINNER JOIN lnode%1!s! ON "
      "ledge%1!s!.LNODE=lnode%1!s!.LNODE)\nINNER JOIN lnode%1!s! AS lnode_1 ON ledge%1!s!.ALNODE = lnode_1.LNODE",
      m_strCC.GetString());
}

void CSource::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  bool prefix = m_bJoin;
  RFX_Long(pFX, prefix ? "[source].[NUMNODE]" : "[NUMNODE]", m_NUMNODE);
  RFX_Int(pFX, "[PRIOR]", m_PRIOR);
  switch (m_nSystem) {
    case 2:
    case 4:
      RFX_Single(pFX, "[FIXFLOW]", m_FIXFLOW);
      RFX_Single(pFX, "[FIXPRESS]", m_FIXPRESS);
      RFX_Long(pFX, prefix ? "[source].[LNODE]" : "[LNODE]", m_LNODE);
      RFX_Byte(pFX, "[WHATW]", m_WHATW);
      RFX_Single(pFX, "[CALCFLOW]", m_CALCFLOW);
      if (m_bIsnap) RFX_Bool(pFX, "[ISNAP]", m_ISNAP);
      break;
    case 3:
      RFX_Single(pFX, "[QWORK]", m_QWORK);
      RFX_Single(pFX, "[POUT]", m_POUT);
      RFX_Long(pFX, prefix ? "[source].[LNODE]" : "[LNODE]", m_LNODE);
      RFX_Byte(pFX, "[WHATOUT]", m_WHATOUT);
      RFX_Byte(pFX, "[STATEC]", m_STATEC);
      RFX_Single(pFX, "[CALCFLOW]", m_CALCFLOW);
      break;
    case 5:
    case 9:
      RFX_Single(pFX, "[VOLT]", m_VOLT);
      RFX_Long(pFX, prefix ? "[source].[LNODE]" : "[LNODE]", m_LNODE);
      RFX_Byte(pFX, "[STATEC]", m_STATEC);
      RFX_Single(pFX, "[CALCFLOW]", m_CALCFLOW);
      break;
    case 1:
      if (m_bJoin) {
        RFX_Single(pFX, "[lnode" + m_strCC + "].[HEAD]", m_HEAD);
        RFX_Single(pFX, "[lnode_1].[HEAD]", m_HEAD1);
        RFX_Single(pFX, "[lnode" + m_strCC + "].[LOAD]", m_LOAD);
        RFX_Single(pFX, "[lnode_1].[LOAD]", m_LOAD1);
        RFX_Single(pFX, "[ledge" + m_strCC + "].[FLOW]", m_FLOW);
        RFX_Int(pFX, "[ledge" + m_strCC + "].[FLAGB]", m_FLAGB);
      } else {
        float* values[] = {&m_GHFIX,   &m_HFIX,     &m_HFIXC,   &m_HINC,     &m_HINN,   &m_HMAXPST, &m_HMAXPSTC,
                           &m_HMINPST, &m_HMINPSTC, &m_HOUTC,   &m_HOUTN,    &m_QCALCC, &m_QCALCN,  &m_QFEEDC,
                           &m_QFEEDN,  &m_QMAXPST,  &m_QMAXPSTC, &m_QMINPST, &m_QMINPSTC, &m_QPOINT, &m_QPOINTC};
        const char* names[] = {"[GHFIX]",   "[HFIX]",     "[HFIXC]",   "[HINC]",     "[HINN]",   "[HMAXPST]",
                               "[HMAXPSTC]", "[HMINPST]",  "[HMINPSTC]", "[HOUTC]",   "[HOUTN]",  "[QCALCC]",
                               "[QCALCN]",  "[QFEEDC]",   "[QFEEDN]",  "[QMAXPST]",  "[QMAXPSTC]", "[QMINPST]",
                               "[QMINPSTC]", "[QPOINT]",  "[QPOINTC]"};
        // The arrays are paired by position, 21 entries in each: a column added to one needs its
        // partner at the same place in the other, and both the loop bound and the 27 in the
        // constructor grow with it.
        for (int i = 0; i < 21; ++i) RFX_Single(pFX, names[i], *values[i]);
        RFX_Byte(pFX, "[WHATK]", m_WHATK);
        RFX_Byte(pFX, "[WHATKC]", m_WHATKC);
      }
      RFX_Byte(pFX, "[STATEC]", m_STATEC);
      RFX_Byte(pFX, "[STATEN]", m_STATEN);
      break;
    default:
      break;
  }
  if (m_LNODEParam != -1) {
    pFX->SetFieldType(CFieldExchange::param);
    RFX_Long(pFX, "[LNODEParam]", m_LNODEParam);
  }
}

int SourceZone(int system, double value) {
  if (system == 3) {
    // The outlet pressure, a head in metres of water, in MPa.
    double p = value * 0.0098;
    return p <= 0.005 ? 3 : (p > 0.3 ? 1 : 2);
  }
  if (system == 5) return value < 300 ? 3 : (value >= 500 ? 1 : 2);
  if (IsSystemKanal(system)) return value != 0 ? 1 : 3;
  return 1;
}

// Gives the SQL expression whose result is the value SourceZone expects for the same system, so
// the thresholds live in one function. Without the ISNAP column the constant 0 puts every sewer
// source in zone 3.
CString SourceZoneSql(CDatabNet* db, int system) {
  if (system == 3) return "POUT";
  if (system == 5) return "VOLT";
  if (IsSystemKanal(system)) return HasTableColumn(db, "source", "ISNAP") ? "IIf(ISNAP<>0,1,0)" : "0";
  return "0";
}

// The SQL twin of CSource::GetSourceState; a change to the rule belongs in both. The query must
// name Null separately, since a Null FIXFLOW compared with 0 yields Null, not true.
CString SourceStateSql(int system, int regime) {
  if (IsSystemHeat(system)) return regime == 1 ? "STATEN" : "STATEC";
  // A water or sewer source of a fixed inflow of nothing is off.
  if (system == 2 || system == 4) return "IIf(WHATW=1 AND (FIXFLOW=0 OR FIXFLOW Is Null),0,1)";
  return "STATEC";
}

int CSource::GetSourceZone() const {
  if (m_nSystem == 3) return SourceZone(3, m_POUT);
  if (m_nSystem == 5) return SourceZone(5, m_VOLT);
  if (IsSystemKanal(m_nSystem)) return SourceZone(m_nSystem, m_ISNAP ? 1 : 0);
  return 1;
}

unsigned char CSource::GetSourceState() const {
  if (IsSystemHeat(m_nSystem)) return m_nRegime == 1 ? m_STATEN : m_STATEC;
  if (m_nSystem == 2 || m_nSystem == 4) return (m_WHATW == 1 && m_FIXFLOW == 0) ? 0 : 1;
  return m_STATEC;
}

float CSource::GetCalcFlow() const {
  return IsSystemHeat(m_nSystem) ? m_QCALCN : m_CALCFLOW;
}

CNodeCorresp::CNodeCorresp(CDatabNet* db) : CRecordNet(db, "") {
  m_bFict = HasTableColumn(db, "corresp", "FICT");
  m_nFields = 9 + (m_bFict ? 1 : 0);
}

CString CNodeCorresp::GetDefaultSQL() {
  return "corresp\nINNER JOIN node ON corresp.TYPENODE = NODE.TYPENODE";
}

void CNodeCorresp::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, "[node].[NUMNODE]", m_NUMNODE);
  RFX_Text(pFX, "[node].[NAMENODE]", m_NAMENODE);
  RFX_Byte(pFX, "[node].[TYPENODE]", m_TYPENODE);
  RFX_Byte(pFX, "[node].[INDNODE]", m_INDNODE);
  RFX_Byte(pFX, "[corresp].[TYPETOPO]", m_TYPETOPO);
  RFX_Byte(pFX, "[corresp].[STRUCT]", m_STRUCT);
  RFX_Byte(pFX, "[corresp].[INVALV]", m_INVALV);
  RFX_Byte(pFX, "[corresp].[CODTECH]", m_CODTECH);
  RFX_Bool(pFX, "[corresp].[PUMP]", m_PUMP);
  if (m_bFict) RFX_Bool(pFX, "[corresp].[FICT]", m_FICT);
}

// The mode is a set of bits: 1 adds the lnode table and LNODE, 2 adds node and NAMENODE. Mode 3
// thus reads 4 + 1 + 1 = 6 columns.
CFixNode::CFixNode(CDatabNet* db, int mode) : CRecordNet(db, ""), m_nMode(mode) {
  m_nFields = 4 + ((mode & 2) ? 1 : 0) + ((mode & 1) ? 1 : 0);
}

CString CFixNode::GetDefaultSQL() {
  CString sql = "[fixnode]";
  if (m_nMode & 2) sql = "(" + sql + "\nINNER JOIN node ON fixnode.NUMNODE=node.NUMNODE)";
  if (m_nMode & 1) sql = "(" + sql + "\nINNER JOIN lnode ON fixnode.NUMNODE=lnode.NUMNODE)";
  return sql;
}

void CFixNode::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, (m_nMode & 1) ? "[fixnode].[NUMNODE]" : "[NUMNODE]", m_NUMNODE);
  RFX_Single(pFX, "[FIXPRESS]", m_FIXPRESS);
  RFX_Single(pFX, "[FIXFLOW]", m_FIXFLOW);
  RFX_Single(pFX, "[SQUARE]", m_SQUARE);
  if (m_nMode & 1) RFX_Long(pFX, "[LNODE]", m_LNODE);
  if (m_nMode & 2) RFX_Text(pFX, "[NAMENODE]", m_NAMENODE);
}

CString GetNodeName(long numnode) {
  QueryRows rows;
  CDatabNet* db = GetCurDB(4);
  if (!db || !ReadRows(db, "SELECT [NAMENODE] FROM [node] WHERE [NUMNODE]=" + Num(numnode), rows) || rows.empty())
    return "";
  return rows[0][0];
}

// Builds a condition for a WHERE clause: branches 3 and 7 give "NBRANCH In(3,7)" and the result 2.
// A failed query returns -1 and leaves the list as it was. The second argument is ignored.
int GetNodeBranchList(CDatabNet* db, unsigned char, long numnode, CString& list) {
  QueryRows rows;
  if (!ReadRows(db, "SELECT NBRANCH FROM nodext WHERE NUMNODE=" + Num(numnode), rows)) return -1;
  CString numbers;
  for (auto& r : rows) AddAND(numbers, r[0], ",");
  list = "NBRANCH In(" + numbers + ")";
  return int(rows.size());
}

CString GetCascadeColumn(int system) {
  if (IsSystemHeat(system)) return "QHCASCAD";
  if (system == 5) return "loadCASCAD";
  return "QCASCAD";
}

int SetCascadeLoad(CDatabNet* db, int system, CString codcons, float value) {
  // The consumer's code is a bound value: a code with a quote is a code, never part of the statement.
  CString column = GetCascadeColumn(system);
  CStringArray values;
  CArray<int, int> asNumber;
  values.Add(codcons);
  asNumber.Add(0);
  int r = db->ExecuteBoundNet("UPDATE [consumer] SET [" + column + "]=" + str(value, 0, 0) + " WHERE [CODCONS]=?",
                              values, asNumber);
  // The second statement copies the column just written, so it has to follow the first. System 5
  // fills LOADEL, system 3 LOAD, the others stop after the cascade column.
  CString target = system == 5 ? "LOADEL" : system == 3 ? "LOAD" : "";
  if (!target.IsEmpty())
    db->ExecuteBoundNet("UPDATE [consumer] SET [" + target + "]=[" + column + "] WHERE [CODCONS]=?", values,
                        asNumber);
  // The result reflects the first statement alone: 1 if exactly one consumer was updated,
  // otherwise 0.
  return r == 1 ? 1 : 0;
}

// Joins nodext to itself on the branch, so a row holds a node and the node at the branch's other
// end. Unequal NUMNODE stops an end from pairing with itself. For heat the two NODEXT must also
// have the same parity, so 1 pairs with 3 but not with 2 or 4; multiline systems compare NLINE
// too. Without a parameter a plain two-ended branch gives two rows, one from either side.
CNodBr::CNodBr(CDatabNet* db, int system, int regime, bool byNode, long value)
    : CRecordNet(db, ""), m_nSystem(system), m_nRegime(regime) {
  m_nFields = 7;
  m_strFixed = "[nodext].[NUMNODE]<>[nodext_1].[NUMNODE]";
  if (IsSystemHeat(system)) m_strFixed += " AND [nodext].[NODEXT] Mod 2 = [nodext_1].[NODEXT] Mod 2";
  if (IsSystemMultiline(system)) m_strFixed += " AND [nodext].[NLINE]=[nodext_1].[NLINE]";
  SetParam(byNode, value);
}

// Rebuilds the filter from m_strFixed, so repeated calls replace the old condition instead of
// piling up. Sorting follows the chosen key even when -1 lifts the restriction.
void CNodBr::SetParam(bool byNode, long value) {
  m_bByNode = byNode;
  m_nParam = value;
  m_nParams = 0;
  m_strFilter = m_strFixed;
  if (value != -1) {
    m_nParams = 1;
    m_strFilter += byNode ? " AND [nodext].[NUMNODE]=?" : " AND [nodext].[NBRANCH]=?";
  }
  m_strSort = byNode ? "[nodext].[NUMNODE]" : "[nodext].[NBRANCH]";
}

// node and corresp hang on nodext_1, so m_FICT and m_TYPETOPO describe the far node m_ANUMNODE,
// not m_NUMNODE.
CString CNodBr::GetDefaultSQL() {
  return "([nodext]\nINNER JOIN [nodext] AS nodext_1 ON [nodext].[NBRANCH] = [nodext_1].[NBRANCH]) \nINNER JOIN "
         "([node]\nINNER JOIN [corresp] ON [node].[TYPENODE] = [corresp].[TYPENODE]) ON [nodext_1].[NUMNODE] = "
         "[node].[NUMNODE]";
}

void CNodBr::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, "[nodext].[NUMNODE]", m_NUMNODE);
  RFX_Long(pFX, "[nodext_1].[NUMNODE]", m_ANUMNODE);
  RFX_Long(pFX, "[nodext].[NBRANCH]", m_NBRANCH);
  RFX_Byte(pFX, "[nodext].[NODEXT]", m_NODEXT);
  RFX_Long(pFX, "[nodext].[LNODE" + GetCC(m_nSystem, m_nRegime) + "]", m_LNODE);
  RFX_Bool(pFX, "[FICT]", m_FICT);
  RFX_Byte(pFX, "[TYPETOPO]", m_TYPETOPO);
  if (m_nParam != -1) {
    pFX->SetFieldType(CFieldExchange::param);
    RFX_Long(pFX, "[NodeParam]", m_nParam);
  }
}

CEdgeSTr::CEdgeSTr(CDatabNet* db, int system, long numnode)
    : CRecordNet(db, ""), m_nSystem(system), m_NodeParam(numnode) {
  m_bRes = HasTableColumn(db, "valve", "RES");
  m_bRollv = HasTableColumn(db, "valve", "NUMROLLV");
  m_bMayLoc = HasTableColumn(db, "valve", "nomaybeloc");
  m_bWhateq = HasTableColumn(db, "edge", "WHATEQ");
  m_nFields = 9 + (m_bRes ? 1 : 0) + (IsSystemHeat(system) ? 4 : 0) + (m_bRollv ? 1 : 0) + (m_bMayLoc ? 1 : 0) +
              (m_bWhateq ? 1 : 0);
  if (numnode == -1) {
    m_strSort = "edge.NUMNODE, edge.NEDGE";
  } else {
    m_strFilter = "edge.NUMNODE=?";
    m_nParams = 1;
    m_strSort = "edge.NEDGE";
  }
}

// Left joins keep an edge that has no valve or node row; its columns from there are then null,
// which GetValveRes and GetValveOpening catch.
CString CEdgeSTr::GetDefaultSQL() {
  return "(edge\nLEFT JOIN valve ON edge.NEDGE = valve.NEDGE)\nLEFT JOIN node ON edge.NUMNODE=node.NUMNODE";
}

void CEdgeSTr::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, "[edge].[NUMNODE]", m_NUMNODE);
  RFX_Long(pFX, "[edge].[NEDGE]", m_NEDGE);
  RFX_Byte(pFX, "[edge].[CODDISP1]", m_CODDISP1);
  RFX_Int(pFX, "[edge].[NNODE1]", m_NNODE1);
  RFX_Byte(pFX, "[edge].[CODDISP2]", m_CODDISP2);
  RFX_Int(pFX, "[edge].[NNODE2]", m_NNODE2);
  RFX_Text(pFX, "[valve].[NAMOBJ]", m_NAMOBJ);
  RFX_Text(pFX, "[node].[NAMENODE]", m_NAMENODE);
  if (m_bRes) RFX_Single(pFX, "[valve].[res]", m_RES);
  RFX_Int(pFX, "[valve].[FROLLV]", m_FROLLV);
  if (m_bRollv) RFX_Int(pFX, "[valve].[NUMROLLV]", m_NUMROLLV);
  if (m_bMayLoc) RFX_Byte(pFX, "[valve].[nomaybeloc]", m_nomaybeloc);
  if (m_bWhateq) RFX_Byte(pFX, "[edge].[WHATEQ]", m_WHATEQ);
  if (IsSystemHeat(m_nSystem)) {
    RFX_Byte(pFX, "[edge].[FCODEDGE]", m_FCODEDGE);
    RFX_Single(pFX, "[edge].[DIAMEDGE]", m_DIAMEDGE);
    RFX_Int(pFX, "[valve].[PERCOPN]", m_PERCOPN);
    RFX_Single(pFX, "[valve].[RESN]", m_RESN);
  }
  if (m_NodeParam != -1) {
    pFX->SetFieldType(CFieldExchange::param);
    RFX_Long(pFX, "NodeParam", m_NodeParam);
  }
}

float CEdgeSTr::GetValveRes(int regime) const {
  if (!m_bRes) return 0;
  // A reference, not a copy: IsFieldNull looks the field up by the address of the bound member.
  const float& v = IsRegimeHeatNom(m_nSystem, regime) ? m_RESN : m_RES;
  return IsFieldNull(const_cast<float*>(&v)) ? 0.0f : v;
}

double CEdgeSTr::GetValveOpening(int regime) const {
  const int& v = IsRegimeHeatNom(m_nSystem, regime) ? m_PERCOPN : m_FROLLV;
  // The stored openings are whole numbers, so the caller can tell 0.1 from a real value and
  // recognise a missing one.
  return IsFieldNull(const_cast<int*>(&v)) ? 0.1 : double(v);
}

CRPut::CRPut(CDatabNet* db) : CRecordNet(db, "") { Init(db); }

void CRPut::Init(CDatabNet* db) {
  m_pDatabase = db;
  m_strFilter.Empty();
  m_strSort = "[HeatRegPoint].[NUMPOINT]";
  m_nParams = 0;
  m_nFields = 6;
}

CString CRPut::GetDefaultSQL() {
  return "[HeatRegPoint]\nINNER JOIN nodext ON [HeatRegPoint].NUMNODE=nodext.NUMNODE AND "
         "[HeatRegPoint].NBRANCH=nodext.NBRANCH";
}

void CRPut::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, "[HeatRegPoint].[NUMPOINT]", m_NUMPOINT);
  RFX_Text(pFX, "[HeatRegPoint].[NAMPOINT]", m_NAMPOINT);
  RFX_Long(pFX, "[HeatRegPoint].[NUMNODE]", m_NUMNODE);
  RFX_Long(pFX, "[nodext].[NBRANCH]", m_NBRANCH);
  RFX_Long(pFX, "[HeatRegPoint].[NBRANCH]", m_PointNBRANCH);
  RFX_Long(pFX, "[nodext].[LNODE]", m_LNODE);
}

// The filter keeps links whose graph nodes lie in components numbered up to maxGlcomp. With a
// limit of 3, a row with GLCOMP 2 and 4 is dropped. Heat tests a third node, lnode_ci, as well.
CRCascCalc::CRCascCalc(CDatabNet* db, int system, long maxGlcomp)
    : CRecordNet(db, ""), m_nSystem(system), m_nMaxGlcomp(maxGlcomp) {
  m_nFields = (system == 5 ? 11 : 8) + (IsSystemHeat(system) ? 5 : 0);
  m_strFilter = "[lnode_s].[GLCOMP]<=? AND [lnode_c].[GLCOMP]<=?";
  m_nParams = 2;
  if (IsSystemHeat(system)) {
    m_strFilter += " AND [lnode_ci].[GLCOMP]<=?";
    m_nParams = 3;
  }
}

// A source and a consumer are linked by a shared codcons; comcons leads from the consumer's node
// to its graph node. Heat reaches the source's graph node through nodext, so one source can yield
// several rows, while other systems read LNODE from the source itself and need a cnvolt row for
// the consumer's voltage.
CString CRCascCalc::GetDefaultSQL() {
  const CString j = "\nINNER JOIN ";
  CString p = "(((node AS node_c" + j + "comcons ON node_c.NUMNODE=comcons.NUMNODE)" + j + "(source" + j +
              "consumer ON source.codcons = consumer.CODCONS) ON comcons.NUMNODE = consumer.NUMNODE)" + j +
              "lnode AS lnode_c ON comcons.LNODE = lnode_c.LNODE)";
  if (IsSystemHeat(m_nSystem))
    return "(((" + p + j + "lnode AS lnode_ci ON comcons.LNODEI = lnode_ci.LNODE)" + j +
           "nodext ON source.NUMNODE = nodext.NUMNODE)" + j + "lnode AS lnode_s ON nodext.LNODE = lnode_s.LNODE)";
  return "((" + p + j + "lnode AS lnode_s ON source.LNODE = lnode_s.LNODE)" + j +
         "cnvolt ON consumer.VOLTNOM = cnvolt.CODV)";
}

void CRCascCalc::DoFieldExchange(CFieldExchange* pFX) {
  bool heat = IsSystemHeat(m_nSystem);
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, "[lnode_s].[GLCOMP]", m_GLCOMPs);
  RFX_Long(pFX, "[lnode_c].[GLCOMP]", m_GLCOMPc);
  RFX_Long(pFX, "[lnode_s].[LNODE]", m_LNODEs);
  RFX_Long(pFX, "[lnode_c].[LNODE]", m_LNODEc);
  RFX_Long(pFX, "[lnode_s].[NUMNODE]", m_NUMNODEs);
  RFX_Long(pFX, "[lnode_c].[NUMNODE]", m_NUMNODEc);
  RFX_Text(pFX, "[node_c].[NAMENODE]", m_NAMENODE);
  RFX_Text(pFX, "[consumer].[CODCONS]", m_CODCONS);
  if (heat) {
    RFX_Int(pFX, "[nodext].[NODEXT]", m_NODEXT);
    RFX_Long(pFX, "[lnode_ci].[GLCOMP]", m_GLCOMPci);
    RFX_Long(pFX, "[lnode_ci].[LNODE]", m_LNODEci);
    RFX_Int(pFX, "[MODEHEAT]", m_MODEHEAT);
    RFX_Single(pFX, "[GREAL]", m_GREAL);
  }
  if (m_nSystem == 5) {
    RFX_Double(pFX, "[cnvolt].[VOLT]", m_VOLTc);
    RFX_Double(pFX, "[source].[VOLT]", m_VOLTs);
    // m_GREAL is shared: heat fills it from GREAL, system 5 from LOADEL.
    RFX_Single(pFX, "[consumer].[LOADEL]", m_GREAL);
  }
  // One limit is bound two or three times, since ODBC parameters are matched to the question marks
  // by position and can't be reused.
  pFX->SetFieldType(CFieldExchange::param);
  RFX_Long(pFX, "[lnode_s].[GLCOMP]", m_nMaxGlcomp);
  RFX_Long(pFX, "[lnode_c].[GLCOMP]", m_nMaxGlcomp);
  if (heat) RFX_Long(pFX, "[lnode_ci].[GLCOMP]", m_nMaxGlcomp);
}

// Heat rows with an even NODEXT give 0. For an odd one the result says whether the two consumer
// nodes share a component: 5 and 5 give 1, 5 and 6 give 2. Other systems give 1 without looking at
// the row.
int CRCascCalc::GetLinkKind() const {
  if (!IsSystemHeat(m_nSystem)) return 1;
  if (m_NODEXT % 2 == 0) return 0;
  return m_GLCOMPc == m_GLCOMPci ? 1 : 2;
}
