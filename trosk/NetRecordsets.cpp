// The network tables that schemes show and edit around their node: nodes, branches and their
// pipe sections, equipment and its states, calculation parameters, the meta description, outer
// connections, the scheme templates.
#include "trosk/Recordsets.h"

#include "semvolt/Descr.h"

// ---- CSchemeNetRecord

CSchemeNetRecord::CSchemeNetRecord(CDatabNet* db, CString table, CString defaultSql)
    : CRecordNet(db, table), m_strDefaultSql(defaultSql) {
  // Classes derived from this one that open with the default type get a snapshot, whose set and
  // order of rows stay fixed until the next query.
  m_nDefaultType = snapshot;
}
// With no database the result is the bare ODBC prefix, which names no data source.
CString CSchemeNetRecord::GetDefaultConnect() {
  return m_pDatabase ? m_pDatabase->GetConnect() : CString("ODBC;");
}
CString CSchemeNetRecord::GetDefaultSQL() {
  return m_strDefaultSql;
}
// The database is tested first, so a recordset built without one reports its optional columns as
// absent. A negative index from isField means the table lacks the column. The derived constructors
// store the answer in a flag that also guards the binding.
bool CSchemeNetRecord::Has(const char* column) {
  return m_pDatabase && isField(column) >= 0;
}
// The total must equal the number of output columns that DoFieldExchange binds, or opening or
// fetching fails. CSite1 on a table with DIAM but neither TFB nor OUTD gets 1 + 1 = 2.
void CSchemeNetRecord::CountFields(int fixed, std::initializer_list<bool> optional) {
  m_nFields = fixed;
  for (bool b : optional) m_nFields += b ? 1 : 0;
}

// ---- CNode, CBranch, CSite1

CNode::CNode(CDatabNet* db) : CSchemeNetRecord(db, "Node", "[node]") {
  // These columns are bound without a check, so the table has to contain all four.
  m_nFields = 4;
}
// The framework runs this for binding, fetching and updating alike, so it must do nothing but
// exchange. The field type is set first because the RFX calls after it act according to that type.
void CNode::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, "[NUMNODE]", m_NUMNODE);
  RFX_Text(pFX, "[NAMENODE]", m_NAMENODE, 255);
  RFX_Byte(pFX, "[TYPENODE]", m_TYPENODE);
  RFX_Byte(pFX, "[INDNODE]", m_INDNODE);
}

CBranch::CBranch(CDatabNet* db) : CSchemeNetRecord(db, "BRANCH", "[branch]") {
  m_bFLAGB = Has("FLAGB");
  // NUMNODE and ANUMNODE are the two ends of the branch, which CNameExt joins to the node table
  // separately. With FLAGB the count is 5, without it 4.
  CountFields(4, {m_bFLAGB});
}
void CBranch::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, "[NBRANCH]", m_NBRANCH);
  RFX_Long(pFX, "[NUMNODE]", m_NUMNODE);
  RFX_Long(pFX, "[ANUMNODE]", m_ANUMNODE);
  RFX_Byte(pFX, "[NPARAL]", m_NPARAL);
  // The same flag decided the count, so a table without FLAGB is neither counted nor asked for it.
  if (m_bFLAGB) RFX_Byte(pFX, "[FLAGB]", m_FLAGB);
}

CSite1::CSite1(CDatabNet* db) : CSchemeNetRecord(db, "SITE", "[site]") {
  m_bTFB = Has("TFB");
  m_bDIAM = Has("DIAM");
  m_bOUTD = Has("OUTD");
  // Just the branch number is taken for granted, so the count runs from 1 to 4 with the columns
  // found.
  CountFields(1, {m_bTFB, m_bDIAM, m_bOUTD});
}
void CSite1::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, "[NBRANCH]", m_NBRANCH);
  if (m_bTFB) RFX_Byte(pFX, "[TFB]", m_TFB);
  if (m_bDIAM) RFX_Single(pFX, "[DIAM]", m_DIAM);
  if (m_bOUTD) RFX_Single(pFX, "[OUTD]", m_OUTD);
}

// ---- Equipment and its states

CReStateqp::CReStateqp(CDatabNet* db, bool flag)
    : CSchemeNetRecord(db, "stateqp", "[stateqp]"), m_bFlag(flag) {
  m_bSTATEN = Has("STATEN");
  // Eight columns are bound unconditionally, and STATEN makes nine where the table has it.
  CountFields(8, {m_bSTATEN});
}
void CReStateqp::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Byte(pFX, "[VIDOBJ]", m_VIDOBJ);
  RFX_Long(pFX, "[NUMNODE]", m_NUMNODE);
  RFX_Byte(pFX, "[WHATEQ]", m_WHATEQ);
  RFX_Text(pFX, "[NAMOBJ]", m_NAMOBJ, 255);
  RFX_Byte(pFX, "[STATEC]", m_STATEC);
  RFX_Byte(pFX, "[WHATPW]", m_WHATPW);
  RFX_Date(pFX, "[DATSW]", m_DATSW);
  RFX_Int(pFX, "[IDMEAS]", m_IDMEAS);
  if (m_bSTATEN) RFX_Byte(pFX, "[STATEN]", m_STATEN);
}

namespace {
// The columns pumps and valves of a node share: the node, the equipment's name, item and type, and
// whether it stands at an input.
void ExchangeEquipment(CFieldExchange* pFX, long& numnode, CString& name, int& codequip, BYTE& codtpequip,
                       BYTE& input) {
  // The caller sets the field type beforehand and includes these five columns in its own fixed
  // count: CPump adds two of its own to reach 7, CUniEquip adds one to reach 6. A column added
  // here must raise both counts.
  RFX_Long(pFX, "[NUMNODE]", numnode);
  RFX_Text(pFX, "[NAMOBJ]", name, 255);
  RFX_Int(pFX, "[CODEQUIP]", codequip);
  RFX_Byte(pFX, "[CODTPEQUIP]", codtpequip);
  RFX_Byte(pFX, "[INPUT]", input);
}
}  // namespace

CPump::CPump(CDatabNet* db) : CSchemeNetRecord(db, "PUMP", "[pump]") {
  m_bINPUTCODDISP = Has("INPUTCODDISP");
  m_bINPUTNNODE = Has("INPUTNNODE");
  // Both input columns are probed separately, so a table with one of them gives 8 and a table with
  // both gives 9.
  CountFields(7, {m_bINPUTCODDISP, m_bINPUTNNODE});
}
void CPump::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  ExchangeEquipment(pFX, m_NUMNODE, m_NAMOBJ, m_CODEQUIP, m_CODTPEQUIP, m_INPUT);
  RFX_Byte(pFX, "[NGROUP]", m_NGROUP);
  RFX_Byte(pFX, "[vidobj]", m_vidobj);
  if (m_bINPUTCODDISP) RFX_Byte(pFX, "[INPUTCODDISP]", m_INPUTCODDISP);
  if (m_bINPUTNNODE) RFX_Int(pFX, "[INPUTNNODE]", m_INPUTNNODE);
}

// The base receives an empty default SQL because GetDefaultSQL is overridden below to return the
// table name.
CUniEquip::CUniEquip(CDatabNet* db, CString table) : CSchemeNetRecord(db, table, "") {
  m_bINPUTCODDISP = Has("INPUTCODDISP");
  m_bINPUTNNODE = Has("INPUTNNODE");
  CountFields(6, {m_bINPUTCODDISP, m_bINPUTNNODE});
}
// Returning the name given to the constructor lets one class read different equipment tables,
// provided they share this column layout.
CString CUniEquip::GetDefaultSQL() {
  return m_strTable;
}
void CUniEquip::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  ExchangeEquipment(pFX, m_NUMNODE, m_NAMOBJ, m_CODEQUIP, m_CODTPEQUIP, m_INPUT);
  RFX_Byte(pFX, "[VIDOBJ]", m_VIDOBJ);
  if (m_bINPUTCODDISP) RFX_Byte(pFX, "[INPUTCODDISP]", m_INPUTCODDISP);
  if (m_bINPUTNNODE) RFX_Int(pFX, "[INPUTNNODE]", m_INPUTNNODE);
}

CReValveGed::CReValveGed(CDatabNet* db, CString table) : CSchemeNetRecord(db, table, "[valve]") {
  m_bFROLLV = Has("FROLLV");
  m_bPERCOPN = Has("PERCOPN");
  m_bRESN = Has("RESN");
  m_bRES = Has("RES");
  m_bCODTV = Has("CODTV");
  m_bNUMROLLV = Has("NUMROLLV");
  m_bDIAMV = Has("DIAMV");
  // The order of the flags here does not matter, just their number. Seven fixed columns and seven
  // optional ones give between 7 and 14.
  CountFields(7, {m_bFROLLV, m_bPERCOPN, m_bRESN, m_bRES, m_bCODTV, m_bNUMROLLV, m_bDIAMV});
}
// The shared equipment exchange does not fit here: INPUT is bound as a Boolean instead of a byte,
// and NEDGE and the optional columns stand between the common ones.
void CReValveGed::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, "[NUMNODE]", m_NUMNODE);
  RFX_Text(pFX, "[NAMOBJ]", m_NAMOBJ, 255);
  RFX_Long(pFX, "[NEDGE]", m_NEDGE);
  if (m_bFROLLV) RFX_Int(pFX, "[FROLLV]", m_FROLLV);
  if (m_bPERCOPN) RFX_Int(pFX, "[PERCOPN]", m_PERCOPN);
  if (m_bRESN) RFX_Double(pFX, "[RESN]", m_RESN);
  if (m_bRES) RFX_Double(pFX, "[RES]", m_RES);
  if (m_bCODTV) RFX_Byte(pFX, "[CODTV]", m_CODTV);
  RFX_Int(pFX, "[CODEQUIP]", m_CODEQUIP);
  RFX_Byte(pFX, "[CODTPEQUIP]", m_CODTPEQUIP);
  RFX_Bool(pFX, "[INPUT]", m_INPUT);
  if (m_bNUMROLLV) RFX_Int(pFX, "[NUMROLLV]", m_NUMROLLV);
  RFX_Byte(pFX, "[VIDOBJ]", m_VIDOBJ);
  if (m_bDIAMV) RFX_Single(pFX, "[DIAMV]", m_DIAMV);
}

// ---- Calculation parameters and the meta description

CComparGed::CComparGed(CDatabNet* db) : CSchemeNetRecord(db, "COMPAR", "[compar]") {
  m_nFields = 1;
}
void CComparGed::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Byte(pFX, "[HREGIME]", m_HREGIME);
}

CMetaTable::CMetaTable(CDatabNet* db) : CSchemeNetRecord(db, "MetaTable", "[MetaTable]") {
  m_nFields = 3;
}
// NUMREG and Table_ID appear here and in CMetaField too, so the rows of both tables can be matched
// on that pair.
void CMetaTable::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Int(pFX, "[NUMREG]", m_NUMREG);
  RFX_Int(pFX, "[Table_ID]", m_Table_ID);
  RFX_Text(pFX, "[TableName]", m_TableName, 255);
}

CMetaField::CMetaField(CDatabNet* db) : CSchemeNetRecord(db, "MetaField", "[MetaField]") {
  m_nFields = 5;
}
void CMetaField::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Int(pFX, "[NUMREG]", m_NUMREG);
  RFX_Int(pFX, "[Table_ID]", m_Table_ID);
  RFX_Text(pFX, "[FieldName]", m_FieldName, 255);
  // Both lengths are bound as bytes, so they can hold 0 to 255.
  RFX_Byte(pFX, "[FieldLen]", m_FieldLen);
  RFX_Byte(pFX, "[FieldMaxLen]", m_FieldMaxLen);
}

// ---- Outer connections, branch diameters, a node's valves

CNameExt::CNameExt(CDatabNet* db) : CSchemeNetRecord(db, "NameNodeExt", "[branch],[node],[nodext]") {
  m_bNLine = false;
  // NLINE belongs to NODEXT and not to the name passed to the base, so that table is described
  // directly instead of through Has. Without a database the flag stays false.
  if (db) {
    TablDescr nodext(db, "NODEXT");
    m_bNLine = nodext.isField("NLINE") >= 0;
  }
  // The node table is joined twice, once for each end of the branch. A branch with NUMNODE 5 and
  // ANUMNODE 9 yields Numnode1 = 5 and Numnode2 = 9 with their names. The inner joins drop a
  // NODEXT row whose branch or either end node is missing.
  m_strQuery =
      "SELECT NODEXT.NUMNODE, NODE.NAMENODE AS Namenode1, NODE_1.NAMENODE AS Namenode2, NODE.NUMNODE AS "
      "Numnode1, NODE_1.NUMNODE AS Numnode2, NODEXT.NODEXT, BRANCH.NPARAL AS NPARAL";
  // The optional column goes at the end of the select list, matching its place as the last one in
  // DoFieldExchange.
  if (m_bNLine) m_strQuery += ", NODEXT.NLINE AS NLINE";
  m_strQuery +=
      "  FROM (NODE INNER JOIN (NODE AS NODE_1 INNER JOIN BRANCH ON NODE_1.NUMNODE = BRANCH.ANUMNODE) ON "
      "NODE.NUMNODE = BRANCH.NUMNODE) INNER JOIN NODEXT ON BRANCH.NBRANCH = NODEXT.NBRANCH ";
  CountFields(7, {m_bNLine});
}
void CNameExt::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  // This number comes from the NODEXT row itself, while the two ends of the branch arrive in
  // m_Numnode1 and m_Numnode2.
  RFX_Long(pFX, "[NUMNODE]", m_NUMNODE);
  RFX_Text(pFX, "[Namenode1]", m_Namenode1, 255);
  RFX_Text(pFX, "[Namenode2]", m_Namenode2, 255);
  RFX_Long(pFX, "[Numnode1]", m_Numnode1);
  RFX_Long(pFX, "[Numnode2]", m_Numnode2);
  RFX_Byte(pFX, "[NODEXT]", m_NODEXT);
  RFX_Byte(pFX, "[NPARAL]", m_NPARAL);
  if (m_bNLine) RFX_Byte(pFX, "[NLINE]", m_NLINE);
}

CDiamBranch::CDiamBranch(CDatabNet* db) : CSchemeNetRecord(db, "SITE", "[branch],[site]") {
  // The default SQL names two tables without a join condition, so the filter has to tie them by
  // branch number. A plain product of 3 branches and 4 sections would give 12 rows.
  m_nFields = 4;
}
void CDiamBranch::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  // The table prefix is needed because both tables have an NBRANCH column, and the bare name would
  // be ambiguous.
  RFX_Long(pFX, "[branch].[NBRANCH]", m_NBRANCH);
  RFX_Long(pFX, "[branch].[NUMNODE]", m_NUMNODE);
  RFX_Long(pFX, "[branch].[ANUMNODE]", m_ANUMNODE);
  RFX_Single(pFX, "[site].[DIAM]", m_DIAM);
}

CValveNode::CValveNode(CDatabNet* db) : CSchemeNetRecord(db, "", "[SelValveNode]") {
  m_nFields = 6;
  // This must match the single column bound after the switch to param below.
  m_nParams = 1;
}
void CValveNode::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, "[NUMNODE]", m_NUMNODE);
  RFX_Text(pFX, "[NAMOBJ]", m_NAMOBJ, 255);
  RFX_Long(pFX, "[num]", m_num);
  RFX_Long(pFX, "[nparal]", m_nparal);
  RFX_Text(pFX, "[namenode]", m_namenode, 255);
  RFX_Single(pFX, "[diam]", m_diam);
  // From here on the exchange binds query parameters. The node to look for has its own member, so
  // fetching rows into m_NUMNODE does not overwrite it. Set m_NUMNODEParam before opening or
  // requerying.
  pFX->SetFieldType(CFieldExchange::param);
  RFX_Long(pFX, "[NUMNODE]", m_NUMNODEParam);
}

// ---- CTroskTemplate

CTroskTemplate::CTroskTemplate(CDatabNet* db) : CSchemeNetRecord(db, "TroskTemplate", "[TroskTemplate]") {
  m_nFields = 7;
}
void CTroskTemplate::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, "[NUMTEMPLATE]", m_NUMTEMPLATE);
  RFX_Int(pFX, "[IDOBJTEMPL]", m_IDOBJTEMPL);
  RFX_Byte(pFX, "[VIDOBJTEMPL]", m_VIDOBJTEMPL);
  RFX_Byte(pFX, "[CODOBJ]", m_CODOBJ);
  RFX_Text(pFX, "[TEXT]", m_TEXT, 255);
  RFX_Int(pFX, "[NUMRING]", m_NUMRING);
  // The explicit limit replaces the usual 255 characters of a text exchange, which a long
  // coordinate text would exceed.
  RFX_Text(pFX, "[XY]", m_XY, 50000);
}
