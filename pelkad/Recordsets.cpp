// Recordsets of a node's inner structure and the reader of a node's scheme edges.
#include "pelkad/Recordsets.h"
#include "OpenForward.h"

namespace {

// Every recordset of the library starts as a snapshot with the given always-bound columns.
void Init(CRecordNet& rs, UINT fields) {
  rs.m_nDefaultType = CRecordset::snapshot;
  // MFC requires m_nFields to equal the number of output columns that DoFieldExchange binds, so a
  // fixed column added to a class below must also raise the number its constructor passes here.
  rs.m_nFields = fields;
}

// An optional column: its index in the table's columns, counted into the fields when present.
int Probe(CRecordNet& rs, const char* column) {
  const int at = rs.isField(column);
  if (at >= 0) ++rs.m_nFields;
  return at;
}

// Keeps the order in which values are first met; a repeated value leaves the list as it is.
void AddUnique(CArray<int, int>& list, int value) {
  for (INT_PTR i = 0; i < list.GetSize(); ++i)
    if (list[i] == value) return;
  list.Add(value);
}

}  // namespace

// ---- exits of a node

Qu_selin::Qu_selin(CDatabNet* db, CString table) : CRecordNet(db, table) {
  // NODE is joined three times: as the node of the exit, as NODE_1 for the branch's NUMNODE and as
  // NODE_2 for its ANUMNODE. The select list is kept in pieces because the optional NLINE belongs
  // in its middle, before BRANCH.NUMNODE.
  Init(*this, 8);
  m_nParams = 1;
  m_strFilter = "NODEXT.NUMNODE=?";
  m_strSort = "NODEXT.NBRANCH,NODEXT.NODEXT";
  m_strSelect =
      "SELECT NODE.NAMENODE, NODE.TYPENODE, NODE_1.NAMENODE, NODE_2.NAMENODE, NODEXT.NBRANCH, "
      "NODEXT.NODEXT, ";
  m_strNLinePart = "NODEXT.NLINE, ";
  m_strFromPart =
      "BRANCH.NUMNODE, BRANCH.NPARAL FROM (NODE AS NODE_1 INNER JOIN (BRANCH INNER JOIN NODE AS NODE_2 ON "
      "BRANCH.ANUMNODE=NODE_2.NUMNODE) ON NODE_1.NUMNODE=BRANCH.NUMNODE) INNER JOIN (NODE INNER JOIN NODEXT "
      "ON "
      "NODE.NUMNODE = NODEXT.NUMNODE) ON BRANCH.NBRANCH = NODEXT.NBRANCH ";
}

CString Qu_selin::GetDefaultSQL() {
  return "[selinstr4]";
}

// m_nNLineField has to be set before this call. The parts are appended to m_strSelect itself and
// NLINE is counted into m_nFields, so call it once per object: a second call would repeat the
// parts in the text.
CString Qu_selin::Statement() {
  if (m_nNLineField >= 0) {
    ++m_nFields;
    m_strSelect += m_strNLinePart;
  }
  m_strSelect += m_strFromPart;
  return m_strSelect;
}

void Qu_selin::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  // RFX binds columns by position, so these calls follow the order of the select list; the names
  // in brackets, such as NAMJOIN1, needn't match those in the statement.
  RFX_Text(pFX, "[NODE.NAMENODE]", m_NAMENODE, 255);
  RFX_Byte(pFX, "[TYPENODE]", m_TYPENODE);
  RFX_Text(pFX, "[NAMJOIN1]", m_NAMJOIN1, 255);
  RFX_Text(pFX, "[NAMJOIN2]", m_NAMJOIN2, 255);
  RFX_Long(pFX, "[NODEXT.NBRANCH]", m_NBRANCH);
  RFX_Byte(pFX, "[NODEXT]", m_NODEXT);
  if (m_nNLineField > -1) RFX_Int(pFX, "[NLINE]", m_NLINE);
  RFX_Long(pFX, "[BRANCH.NUMNODE]", m_BRANCHNUMNODE);
  RFX_Byte(pFX, "[NPARAL]", m_NPARAL);
  pFX->SetFieldType(CFieldExchange::param);
  RFX_Long(pFX, "[NODEXT.NUMNODE]", m_NUMNODEParam);
}

// ---- line types and levels

Tb_tplev::Tb_tplev(CDatabNet* db, CString table) : CRecordNet(db, table) {
  Init(*this, 3);
  m_strFilter = "Vidobj=4";
}

CString Tb_tplev::GetDefaultSQL() {
  return "[tplev]";
}

void Tb_tplev::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Byte(pFX, "[vidobj]", m_vidobj);
  RFX_Int(pFX, "[type]", m_type);
  RFX_Int(pFX, "[dlevel]", m_dlevel);
}

Tb_tpln::Tb_tpln(CDatabNet* db, CString table) : CRecordNet(db, table) {
  Init(*this, 4);
  m_strFilter = "VIDOBJ=4";
}

CString Tb_tpln::GetDefaultSQL() {
  return "[TPLINE]";
}

void Tb_tpln::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Byte(pFX, "[VIDOBJ]", m_VIDOBJ);
  RFX_Byte(pFX, "[TYPBLINE]", m_TYPBLINE);
  RFX_Text(pFX, "[NAMTP]", m_NAMTP, 255);
  RFX_Single(pFX, "[SIZEVAL]", m_SIZEVAL);
  // The level columns are read just while m_nLevelTable is negative. The constructor counts four
  // fields, so with these two m_nFields has to be 6 when the recordset opens.
  if (m_nLevelTable < 0) {
    RFX_Byte(pFX, "[LEVMN]", m_LEVMN);
    RFX_Byte(pFX, "[LEVMX]", m_LEVMX);
  }
}

// ---- sites, correspondence, exits' table

CString ListFilter(const char* column) {
  // The first marker is written ahead of the loop, which therefore starts at 1: with a kListParams
  // of 3 and the column NBRANCH the text is "NBRANCH IN (?,?,?)". The number of markers doesn't
  // depend on the list, so m_nParams must equal kListParams, and a shorter list has to fill the
  // remaining slots with some value.
  CString filter = CString(column) + " IN (?";
  for (int i = 1; i < kListParams; ++i) filter += ",?";
  return filter + ")";
}

Tb_site::Tb_site(CDatabNet* db, CString table) : CRecordNet(db, table) {
  Init(*this, 1);
}

CString Tb_site::GetDefaultSQL() {
  return "[site]";
}

void Tb_site::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, "[NBRANCH]", m_NBRANCH);
  // The constructor counts NBRANCH alone, so m_nFields has to grow by one for each of these two
  // indexes that is set.
  if (m_nDiamField > -1) RFX_Single(pFX, "[DIAM]", m_DIAM);
  if (m_nTfbField > -1) RFX_Byte(pFX, "[TFB]", m_TFB);
  // One array element is bound per marker, and the second bound in the loop keeps the index below
  // kListParams.
  if (m_nParams > 0) {
    pFX->SetFieldType(CFieldExchange::param);
    for (int i = 0; i < int(m_nParams) && i < kListParams; ++i) RFX_Long(pFX, "[NBRANCH]", m_NBRANCHParam[i]);
  }
}

Tb_crrs::Tb_crrs(CDatabNet* db, CString table) : CRecordNet(db, table) {
  Init(*this, 9);
}

CString Tb_crrs::GetDefaultSQL() {
  return "[CORRESP]";
}

void Tb_crrs::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Byte(pFX, "[TYPENODE]", m_TYPENODE);
  RFX_Byte(pFX, "[TYPETOPO]", m_TYPETOPO);
  RFX_Byte(pFX, "[TYPESCR]", m_TYPESCR);
  RFX_Byte(pFX, "[SUBTYPSC]", m_SUBTYPSC);
  RFX_Byte(pFX, "[STRUCT]", m_STRUCT);
  RFX_Byte(pFX, "[INVALV]", m_INVALV);
  RFX_Byte(pFX, "[CODTECH]", m_CODTECH);
  RFX_Byte(pFX, "[PUMP]", m_PUMP);
  RFX_Double(pFX, "[SIZNODE]", m_SIZNODE);
  // With one parameter the rows of a single TYPENODE can be looked up; with none this section is
  // left out, and the statement must then have no marker.
  if (m_nParams == 1) {
    pFX->SetFieldType(CFieldExchange::param);
    RFX_Byte(pFX, "[TYPENODE]", m_TYPENODEParam);
  }
}

Tb_nodext::Tb_nodext(CDatabNet* db, CString table) : CRecordNet(db, table) {
  Init(*this, 4);
}

// ---- the node's scheme

Tb_scrged::Tb_scrged(CDatabNet* db, CString table) : CRecordNet(db, table) {
  Init(*this, 12);
  m_nFCodNodeField = Probe(*this, "FCODNODE");
}

CString Tb_scrged::GetDefaultSQL() {
  return "[scrged]";
}

void Tb_scrged::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Byte(pFX, "[VIDOBJ]", m_VIDOBJ);
  RFX_Long(pFX, "[NUMNODE]", m_NUMNODE);
  RFX_Byte(pFX, "[SXEM]", m_SXEM);
  RFX_Int(pFX, "[IDOBJ]", m_IDOBJ);
  RFX_Byte(pFX, "[VIDOBJGED]", m_VIDOBJGED);
  RFX_Byte(pFX, "[CODOBJ]", m_CODOBJ);
  RFX_Int(pFX, "[NUMFIG]", m_NUMFIG);
  RFX_Byte(pFX, "[NUMRING]", m_NUMRING);
  RFX_Text(pFX, "[NAME]", m_NAME, 255);
  RFX_Text(pFX, "[XY]", m_XY, 255);
  RFX_Byte(pFX, "[TYPEINNODE]", m_TYPEINNODE);
  RFX_Bool(pFX, "[STRUCT]", m_STRUCT);
  if (m_nFCodNodeField > -1) RFX_Byte(pFX, "[FCODNODE]", m_FCODNODE);
}

Tb_edged::Tb_edged(CDatabNet* db, CString table) : CRecordNet(db, table) {
  Init(*this, 6);
  m_strSelect =
      "SELECT EdgeGed.NumNode, EdgeGed.NNode, EdgeGed.CodDisp, EdgeGed.IdObj, EdgeGed.BegEnd, scrged.NAME";
  m_strDiamPart = ", EdgeGed.DiamEdge";
  m_strWhatEqPart = ", EdgeGed.WHATEQ";
  // The node marker, the conditions and the order are part of the statement itself, so it needs no
  // m_strFilter or m_strSort. Ordering by IdObj and then BegEnd puts the two ends of an edge next
  // to each other, which LoadEdges relies on.
  m_strFromPart =
      " FROM EdgeGed INNER JOIN scrged ON (EdgeGed.NumNode = scrged.NUMNODE) AND (EdgeGed.IdObj = "
      "scrged.IDOBJ) "
      "WHERE ((scrged.VIDOBJ=3) AND (EdgeGed.NumNode=?))ORDER BY EdgeGed.NumNode, EdgeGed.IdObj, "
      "EdgeGed.BegEnd;";
  m_nDiamEdgeField = Probe(*this, "DIAMEDGE");
  m_nWhatEqField = Probe(*this, "WHATEQ");
  // The edges' ends name the objects of their own scheme (TYPETROSK is its scheme number; 0 where
  // the editor kept none): joined by node and object number alone, every other scheme of the node
  // with objects of those numbers would give each end again.
  if (Probe(*this, "TYPETROSK") > -1)
    m_strFromPart.Replace("(EdgeGed.IdObj = scrged.IDOBJ) ",
                          "(EdgeGed.IdObj = scrged.IDOBJ) AND ((EdgeGed.TYPETROSK = scrged.SXEM) OR "
                          "(EdgeGed.TYPETROSK = 0)) ");
  // DiamEdge goes before WHATEQ, as in DoFieldExchange, because binding goes by position. A column
  // the table lacks adds an empty string, so the statement doesn't name it.
  m_strSQL = m_strSelect + (m_nDiamEdgeField > -1 ? m_strDiamPart : CString()) +
             (m_nWhatEqField > -1 ? m_strWhatEqPart : CString()) + m_strFromPart;
}

CString Tb_edged::GetDefaultSQL() {
  return "[EdgeGed]";
}

void Tb_edged::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, "[NUMNODE]", m_NUMNODE);
  RFX_Int(pFX, "[NNode]", m_NNode);
  RFX_Byte(pFX, "[CodDisp]", m_CodDisp);
  RFX_Int(pFX, "[IdObj]", m_IdObj);
  RFX_Byte(pFX, "[BegEnd ]", m_BegEnd);
  RFX_Text(pFX, "[NAME]", m_NAME, 255);
  if (m_nDiamEdgeField > -1) RFX_Single(pFX, "[DiamEdge]", m_DiamEdge);
  if (m_nWhatEqField > -1) RFX_Byte(pFX, "[WHATEQ]", m_WHATEQ);
  if (m_nParams != 0) {
    pFX->SetFieldType(CFieldExchange::param);
    RFX_Long(pFX, "[NumNode]", m_NUMNODEParam);
  }
}

// LoadEdges appends to these lists and adds to the exit counts, so this has to run before it
// wherever the edges of an earlier load must not be mixed in.
void Tb_edged::ForgetEdges() {
  for (CArray<int, int>* list : {&m_aBegNNode, &m_aEndNNode, &m_aBegCodDisp, &m_aEndCodDisp, &m_aWhatEq,
                                 &m_aExitNodes, &m_aInnerNodes})
    list->RemoveAll();
  m_aDiam.RemoveAll();
  m_aName.RemoveAll();
  m_nInnerOdd = m_nInnerEven = m_nExitOdd = m_nExitEven = 0;
}

// An edge comes as two rows, its beginning (BegEnd 1) and then its end, folded into one position
// of the parallel arrays. The result is 1 once a beginning was read, and 0 when the open failed or
// there was none. A flagB of 0 or more splits the node counts by parity; a negative one puts them
// in the odd counters.
int Tb_edged::LoadEdges(long numNode, int flagB) {
  // The node is bound, so one prepared statement serves every node.
  m_nParams = 1;
  m_NUMNODEParam = numNode;
  if (OpenForward(*this, m_strSQL) != 1) return 0;
  int result = 0;
  for (; !IsEOF(); MoveNext()) {
    if (m_BegEnd == 1) {
      m_aName.Add(m_NAME);
      m_aBegNNode.Add(m_NNode);
      // Zeros hold the place of the end until its row comes, which keeps the arrays the same
      // length; an edge without an end row keeps the zeros.
      m_aEndNNode.Add(0);
      m_aBegCodDisp.Add(m_CodDisp);
      m_aEndCodDisp.Add(0);
      m_aDiam.Add(m_nDiamEdgeField > -1 ? m_DiamEdge : 0.0f);
      CString name = m_NAME;
      name.Trim();
      int kind = 0;
      // Without a WHATEQ column the kind comes from the name: a blank one gives 0, any other gives
      // 1 where DIAMEDGE exists and 80 where it doesn't. Trimming a copy leaves the stored name as
      // it was read.
      if (m_nWhatEqField > -1)
        kind = m_WHATEQ;
      else if (!name.IsEmpty())
        kind = m_nDiamEdgeField > -1 ? 1 : 80;
      m_aWhatEq.Add(kind);
      result = 1;
    } else if (m_aName.GetSize() > 0) {
      // An end belongs to the edge added last. One that comes before any beginning skips this
      // step, but its node is still listed below.
      m_aEndNNode[m_aEndNNode.GetSize() - 1] = m_NNode;
      m_aEndCodDisp[m_aEndCodDisp.GetSize() - 1] = m_CodDisp;
    }
    if (m_CodDisp == 1) {
      // The list takes a node once, but the counters go up per row: exit 4 on two ends gives one
      // entry in m_aExitNodes and, with a flagB of 0, adds 2 to m_nExitEven.
      AddUnique(m_aExitNodes, m_NNode);
      if (flagB > -1 && m_NNode % 2 == 0)
        ++m_nExitEven;
      else
        ++m_nExitOdd;
    } else {
      AddUnique(m_aInnerNodes, m_NNode);
    }
  }
  // Closing here leaves the recordset ready for the next LoadEdges, as OpenForward opens without
  // closing first.
  Close();
  if (flagB < 0) {
    m_nInnerOdd = int(m_aInnerNodes.GetSize());
  } else {
    // Inner nodes are counted from the finished list, so each counts once: 2, 3 and 5 give one
    // even and two odd. The list may still hold nodes of an earlier load, so the counters restart
    // from 0 to avoid counting those twice.
    m_nInnerOdd = m_nInnerEven = 0;
    for (INT_PTR i = 0; i < m_aInnerNodes.GetSize(); ++i)
      ++(m_aInnerNodes[i] % 2 == 0 ? m_nInnerEven : m_nInnerOdd);
  }
  return result;
}

// ---- pumps and regulators

namespace {

// The writers' keys: by node and name, and by edge.
void EquipmentKeys(CStringArray& names, CStringArray& values, CStringArray& edgeNames,
                   CStringArray& edgeValues) {
  names.Add("NUMNODE");
  names.Add("NAMOBJ");
  values.SetSize(2);
  edgeNames.Add("NEDGE");
  edgeValues.SetSize(1);
}

// The columns a pump and a regulator read after their own: the edge and its input where the table
// has them, with states (mode 4) the state of now joined from stateqp and, where `stateN` says so,
// the nominal one; then the table and the keys of the equipment.
template <class T, class StateN>
void EdgeAndStateColumns(T& rs, const char* table, StateN stateN) {
  const CString t = table;
  rs.m_nNEdgeField = rs.isField("NEDGE");
  if (rs.m_nNEdgeField > -1) {
    // NEDGE answers for all three columns, as the presence of the two inputs isn't tested
    // separately; hence the 3.
    rs.m_nFields += 3;
    rs.m_strSelect += ", " + t + ".NEDGE, " + t + ".INPUTCODDISP, " + t + ".INPUTNNODE";
  }
  rs.m_bStates = rs.m_nMode == 4 && rs.m_nNEdgeField > -1;
  if (rs.m_bStates) {
    ++rs.m_nFields;
    rs.m_strSelect += ", stateqp.STATEC";
    rs.m_bStateN = stateN();
    if (rs.m_bStateN) {
      ++rs.m_nFields;
      rs.m_strSelect += ", stateqp.STATEN";
    }
  }
  CString upper = t;
  upper.MakeUpper();
  rs.m_strSelect += " FROM " + upper;
  // The inner join returns just the equipment that has a stateqp row matching in name, node and
  // VIDOBJ; without states, equipment lacking such a row is read as well.
  if (rs.m_bStates)
    rs.m_strSelect += " INNER JOIN stateqp ON (" + t + ".NAMOBJ = stateqp.NAMOBJ) AND (" + t +
                      ".NUMNODE = stateqp.NUMNODE) AND (" + t + ".VIDOBJ = stateqp.VIDOBJ)";
  EquipmentKeys(rs.m_aKeyNames, rs.m_aKeyValues, rs.m_aEdgeKeyNames, rs.m_aEdgeKeyValues);
}

// The calls repeat the order in which EdgeAndStateColumns appended the columns. This has to come
// last in DoFieldExchange, since it may switch the exchange to parameters, and a column call after
// that would be taken for a parameter.
template <class T>
void ExchangeEdgeAndStates(CFieldExchange* pFX, T& rs) {
  if (rs.m_nNEdgeField > -1) {
    RFX_Long(pFX, "[NEDGE]", rs.m_NEDGE);
    RFX_Byte(pFX, "[INPUTCODDISP]", rs.m_INPUTCODDISP);
    RFX_Int(pFX, "[INPUTNNODE]", rs.m_INPUTNNODE);
  }
  if (rs.m_bStates) RFX_Byte(pFX, "[STATEC]", rs.m_STATEC);
  if (rs.m_bStateN) RFX_Byte(pFX, "[STATEN]", rs.m_STATEN);
  // The readers' look-up by node (1) and the writer's by node and name (2).
  if (rs.m_nParams == 1 || rs.m_nParams == 2) {
    pFX->SetFieldType(CFieldExchange::param);
    RFX_Long(pFX, "[NUMNODE]", rs.m_NUMNODEParam);
    if (rs.m_nParams == 2) RFX_Text(pFX, "[NAMOBJ]", rs.m_NAMOBJParam, 255);
  }
}

}  // namespace

Tb_pump::Tb_pump(CDatabNet* db, CString table, int mode) : CRecordNet(db, table), m_nMode(mode) {
  Init(*this, 6);
  m_strSelect = "SELECT pump.NUMNODE, pump.NAMOBJ, pump.VIDOBJ, pump.CODEQUIP, pump.INPUT, pump.VALCONTR";
  // VALCONTRN has to be probed and appended before EdgeAndStateColumns runs: its column stands
  // ahead of the edge's, and the lambda reads the index found here to decide on STATEN.
  m_nValContrNField = Probe(*this, "VALCONTRN");
  if (m_nValContrNField > -1) m_strSelect += ", pump.VALCONTRN";
  EdgeAndStateColumns(*this, "pump", [this] { return m_nValContrNField > -1; });
}

CString Tb_pump::GetDefaultSQL() {
  return "[PUMP]";
}

void Tb_pump::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, "[NUMNODE]", m_NUMNODE);
  RFX_Text(pFX, "[NAMOBJ]", m_NAMOBJ, 255);
  RFX_Byte(pFX, "[VIDOBJ]", m_VIDOBJ);
  RFX_Int(pFX, "[CODEQUIP]", m_CODEQUIP);
  RFX_Byte(pFX, "[INPUT]", m_INPUT);
  RFX_Single(pFX, "[VALCONTR]", m_VALCONTR);
  if (m_nValContrNField > -1) RFX_Single(pFX, "[VALCONTRN]", m_VALCONTRN);
  ExchangeEdgeAndStates(pFX, *this);
}

Tb_regul::Tb_regul(CDatabNet* db, CString table, int mode) : CRecordNet(db, table), m_nMode(mode) {
  Init(*this, 5);
  m_strSelect = "SELECT regulat.NUMNODE, regulat.NAMOBJ, regulat.VIDOBJ, regulat.CODEQUIP, regulat.INPUT";
  EdgeAndStateColumns(*this, "regulat", [this] {
    // REGVALN just decides whether STATEN is read and isn't selected itself, so isField is used
    // instead of Probe, which would raise m_nFields. The lambda runs only with states, so outside
    // mode 4 this index isn't set here.
    m_nRegValNField = isField("REGVALN");
    return m_nRegValNField > -1;
  });
}

CString Tb_regul::GetDefaultSQL() {
  return "[REGULAT]";
}

void Tb_regul::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, "[NUMNODE]", m_NUMNODE);
  RFX_Text(pFX, "[NAMOBJ]", m_NAMOBJ, 255);
  RFX_Byte(pFX, "[VIDOBJ]", m_VIDOBJ);
  RFX_Int(pFX, "[CODEQUIP]", m_CODEQUIP);
  RFX_Byte(pFX, "[INPUT]", m_INPUT);
  ExchangeEdgeAndStates(pFX, *this);
}

// ---- valves, states, edges

Tb_valv::Tb_valv(CDatabNet* db, CString table) : CRecordNet(db, table) {
  Init(*this, 7);
  // The indexes also tell COutval which columns it may set; a negative one keeps its column out of
  // the exchange. With all of them present m_nFields is 7 + 7 = 14.
  m_nResField = Probe(*this, "RES");
  m_nResNField = Probe(*this, "RESN");
  m_nCodTvField = Probe(*this, "CODTV");
  m_nPercOpnField = Probe(*this, "PERCOPN");
  m_nVidObjField = Probe(*this, "VIDOBJ");
  m_nNumRollVField = Probe(*this, "NUMROLLV");
  m_nDiamVField = Probe(*this, "DIAMV");
}

CString Tb_valv::GetDefaultSQL() {
  return "[valve]";
}

void Tb_valv::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, "[NUMNODE]", m_NUMNODE);
  RFX_Int(pFX, "[FROLLV]", m_FROLLV);
  RFX_Text(pFX, "[NAMOBJ]", m_NAMOBJ, 255);
  RFX_Long(pFX, "[CODEQUIP]", m_CODEQUIP);
  RFX_Byte(pFX, "[CODTPEQUIP]", m_CODTPEQUIP);
  RFX_Bool(pFX, "[INPUT]", m_INPUT);
  RFX_Long(pFX, "[NEDGE]", m_NEDGE);
  if (m_nNumRollVField > -1) RFX_Int(pFX, "[NUMROLLV]", m_NUMROLLV);
  if (m_nDiamVField > -1) RFX_Single(pFX, "[DIAMV]", m_DIAMV);
  if (m_nResField > -1) RFX_Single(pFX, "[RES]", m_RES);
  if (m_nResNField > -1) RFX_Single(pFX, "[RESN]", m_RESN);
  if (m_nPercOpnField > -1) RFX_Int(pFX, "[PERCOPN]", m_PERCOPN);
  if (m_nCodTvField > -1) RFX_Int(pFX, "[CODTV]", m_CODTV);
  if (m_nVidObjField > -1) RFX_Byte(pFX, "[VIDOBJ]", m_VIDOBJ);
  // One parameter looks up by node, two by node and name; the markers of the filter must stand in
  // this order.
  if (m_nParams != 0) {
    pFX->SetFieldType(CFieldExchange::param);
    RFX_Long(pFX, "[NUMNODE]", m_NUMNODEParam);
    if (m_nParams > 1) RFX_Text(pFX, "[NAMOBJ]", m_NAMOBJParam, 255);
  }
}

Tb_steq::Tb_steq(CDatabNet* db, CString table) : CRecordNet(db, table) {
  Init(*this, 8);
  m_nNEdgeField = Probe(*this, "NEDGE");
  m_nStateNField = Probe(*this, "STATEN");
}

CString Tb_steq::GetDefaultSQL() {
  return "[STATEQP]";
}

void Tb_steq::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, "[NUMNODE]", m_NUMNODE);
  RFX_Byte(pFX, "[WHATEQ]", m_WHATEQ);
  RFX_Text(pFX, "[NAMOBJ]", m_NAMOBJ, 255);
  RFX_Byte(pFX, "[STATEC]", m_STATEC);
  RFX_Byte(pFX, "[VIDOBJ]", m_VIDOBJ);
  RFX_Byte(pFX, "[WHATPW]", m_WHATPW);
  RFX_Text(pFX, "[DATSW]", m_DATSW, 255);
  RFX_Long(pFX, "[IDMEAS]", m_IDMEAS);
  if (m_nStateNField > -1) RFX_Byte(pFX, "[STATEN]", m_STATEN);
  if (m_nNEdgeField > -1) RFX_Long(pFX, "[NEDGE]", m_NEDGE);
  // The parameters build on one another: 1 binds the node, 2 adds the name and 3 adds WHATEQ, so a
  // filter needs its markers in that order.
  if (m_nParams >= 1) {
    pFX->SetFieldType(CFieldExchange::param);
    RFX_Long(pFX, "[NUMNODE]", m_NUMNODEParam);
    if (m_nParams >= 2) RFX_Text(pFX, "[NAMOBJ]", m_NAMOBJParam, 255);
    if (m_nParams >= 3) RFX_Byte(pFX, "[WHATEQ]", m_WHATEQParam);
  }
}

Tb_edge::Tb_edge(CDatabNet* db, CString table) : CRecordNet(db, table) {
  Init(*this, 7);
  // Each optional column found is added to the seven fixed ones, so a table with DIAMEDGE alone
  // gives 8. ChangeEdgeOnly tests the first two indexes before it sets their columns.
  m_nFCodEdgeField = Probe(*this, "FCODEDGE");
  m_nDiamEdgeField = Probe(*this, "DIAMEDGE");
  m_nWhatEqField = Probe(*this, "WHATEQ");
}

CString Tb_edge::GetDefaultSQL() {
  return "[edge]";
}

void Tb_edge::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Byte(pFX, "[TPEDGE]", m_TPEDGE);
  RFX_Long(pFX, "[NUMNODE]", m_NUMNODE);
  RFX_Long(pFX, "[NEDGE]", m_NEDGE);
  RFX_Byte(pFX, "[CODDISP1]", m_CODDISP1);
  RFX_Int(pFX, "[NNODE1]", m_NNODE1);
  RFX_Byte(pFX, "[CODDISP2]", m_CODDISP2);
  RFX_Int(pFX, "[NNODE2]", m_NNODE2);
  if (m_nDiamEdgeField > -1) RFX_Single(pFX, "[DIAMEDGE]", m_DIAMEDGE);
  if (m_nFCodEdgeField > -1) RFX_Byte(pFX, "[FCODEDGE]", m_FCODEDGE);
  if (m_nWhatEqField > -1) RFX_Byte(pFX, "[WHATEQ]", m_WHATEQ);
  // The parameter is the edge number that ChangeEdgeOnly sets for its filter. With m_nParams at 0,
  // as in the first open by COutval's constructor, nothing is bound.
  if (m_nParams != 0) {
    pFX->SetFieldType(CFieldExchange::param);
    RFX_Long(pFX, "[NEDGE]", m_NEDGEParam);
  }
}
