// Recordsets of the map tables and the name lookups of nodes, branches, edges, outer nodes and
// areas that the writer, the cascade deletion and the map program use.
#include "semvolt/MapTables.h"

#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <string>

#include "res/resource.h"
#include "semvolt/CurBases.h"
#include "tolvar/StrFunc.h"
#include "tolvar/StringRc.h"

// Binds the map tables' columns to members and turns the keys of nodes, branches, edges, outer
// nodes, areas and list names into readable text. A constructor fixes the field count, a filter
// setter fixes the filter text together with its parameter count, and DoFieldExchange must bind
// exactly as many columns and parameters, in the same order. A name lookup stores its key first,
// then opens or requeries, and gives an empty string when that fails or no row is found. The
// outline decoders fill a point array that the caller has sized, and GetSQ gathers the square
// range of several objects through one recordset.
const char* const kInnerJoin = "\nINNER JOIN ";
const char* const kLeftJoin = "\nLEFT JOIN ";

namespace {
// Opens a lookup's recordset on its first use and only requeries it later (opened-flag protocol).
bool OpenOrRequery(CRecordNet& rs, int* opened) {
  // The caller's flag is not enough alone: if the recordset was closed in the meantime, the lookup
  // opens it again instead of requerying. With a null flag the open path is taken at each call.
  if (opened && *opened && rs.IsOpen()) return rs.RequeryNet() == 1;
  if (sOpen(&rs, 1) != 1) return false;
  // The flag is raised after a successful open, so a failed open is tried again by the next
  // lookup.
  if (opened) *opened = 1;
  return true;
}

// The default type is read when the recordset is opened, so this has to run before the open, which
// is why the constructors call it.
void Snapshot(CRecordNet& rs) {
  rs.m_nDefaultType = CRecordset::snapshot;
}
}  // namespace

// ---- scr

Tb_scr::Tb_scr(CDatabNet* db, CString table) : CRecordNet(db, table), m_strName(table) {
  Snapshot(*this);
  // A negative index means the table has no such column. Both outline columns are optional, and
  // the index decides later whether they are counted, bound and decoded.
  m_nXY = isField("XY");
  m_nXYB = isField("XYB");
  // Each comparison adds 0 or 1: a table with both outline columns gives 11, with one of them 10,
  // with neither 9. The sum has to equal the number of columns DoFieldExchange binds.
  m_nFields = 9 + (m_nXY >= 0) + (m_nXYB >= 0);
  // The size equals the limit given to RFX_Binary below; at the 8 bytes a point that DivXYB reads,
  // it is room for 5000 points.
  if (m_nXYB >= 0) m_XYB.SetSize(40000);
}

CString Tb_scr::GetDefaultSQL() {
  return m_strName.IsEmpty() ? CString("[scr]") : "[" + m_strName + "]";
}

void Tb_scr::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Byte(pFX, "[VIDOBJ]", m_VIDOBJ);
  RFX_Long(pFX, "[NUM]", m_NUM);
  RFX_Byte(pFX, "[DLEVEL]", m_DLEVEL);
  RFX_Int(pFX, "[TYPE]", m_TYPE);
  RFX_Text(pFX, "[NAME]", m_NAME, 255);
  RFX_Single(pFX, "[XCENTER]", m_XCENTER);
  RFX_Single(pFX, "[YCENTER]", m_YCENTER);
  RFX_Single(pFX, "[SIZEOBJ]", m_SIZEOBJ);
  RFX_Int(pFX, "[NUMPOINT]", m_NUMPOINT);
  // The optional columns come after the fixed nine, so the positions of those nine do not depend
  // on them.
  if (m_nXY >= 0) RFX_Text(pFX, "[XY]", m_XY, 125000);
  if (m_nXYB >= 0) RFX_Binary(pFX, "[XYB]", m_XYB, 40000);
  // Parameters are matched to the question marks by position, so the kind goes first and the
  // number second, as in the filter of SetParams.
  if (m_nParams == 2) {
    pFX->SetFieldType(CFieldExchange::param);
    RFX_Byte(pFX, "[VIDOBJ]", m_VIDOBJParam);
    RFX_Long(pFX, "[NUM]", m_NUMParam);
  }
}

// A -1 in either argument removes the whole filter, even when the other argument is given:
// SetParams(3, -1) selects all rows, not those of kind 3.
void Tb_scr::SetParams(int vidobj, long num) {
  if (vidobj == -1 || num == -1) {
    m_strFilter.Empty();
    m_nParams = 0;
    return;
  }
  m_strFilter = "VIDOBJ=? AND NUM=?";
  m_nParams = 2;
  // The kind is stored in one byte, so values outside 0 to 255 wrap: 258 would select kind 2.
  m_VIDOBJParam = BYTE(vidobj);
  m_NUMParam = num;
}

// Sizes the array to the row's point count and decodes the outline into it. The binary column is
// preferred when the table has it. DivXYB returns 0 for a blob of the wrong length although the
// array already has its new size, so the result has to be checked, not the array.
int Tb_scr::DivXY(CArray<CPoint, CPoint&>* points) {
  points->SetSize(m_NUMPOINT, 1);
  if (m_nXYB >= 0) return ::DivXYB(1000.0, m_XYB, m_NUMPOINT, points, true, m_NUM, m_VIDOBJ);
  // The scope operator is needed because this member hides the free function of the same name.
  return ::DivXY(1000.0, m_XY, m_NUMPOINT, points, true, m_NUM, m_VIDOBJ);
}

// ---- scrsq

Tb_scrsq::Tb_scrsq(CDatabNet* db, CString table) : CRecordNet(db, table) {
  m_nFields = 4;
  SetNoParam();
}

void Tb_scrsq::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Byte(pFX, "[VIDOBJ]", m_VIDOBJ);
  RFX_Long(pFX, "[NUM]", m_NUM);
  RFX_Int(pFX, "[SQX]", m_SQX);
  RFX_Int(pFX, "[SQY]", m_SQY);
  if (m_nParams == 2) {
    pFX->SetFieldType(CFieldExchange::param);
    RFX_Byte(pFX, "[VIDOBJ]", m_VIDOBJParam);
    RFX_Long(pFX, "[NUM]", m_NUMParam);
  }
}

// Filter and parameter count are cleared together; a count of 2 left behind would make
// DoFieldExchange bind parameters that have no question mark.
void Tb_scrsq::SetNoParam() {
  m_strFilter.Empty();
  m_nParams = 0;
}

// Unlike Tb_scr::SetParams, -1 does not lift the filter here: it is bound as an ordinary number.
// GetSQ relies on this for its first open.
void Tb_scrsq::SetParams(int vidobj, long num) {
  m_strFilter = "VIDOBJ=? AND NUM=?";
  m_nParams = 2;
  m_VIDOBJParam = BYTE(vidobj);
  m_NUMParam = num;
}

// ---- scrxy

Tb_scrxy::Tb_scrxy(CDatabNet* db, CString table) : CRecordNet(db, table), m_strName(table) {
  Snapshot(*this);
  m_nFields = 5;
}

CString Tb_scrxy::GetDefaultSQL() {
  return m_strName.IsEmpty() ? CString("[scrxy]") : "[" + m_strName + "]";
}

void Tb_scrxy::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Byte(pFX, "[VIDOBJ]", m_VIDOBJ);
  RFX_Long(pFX, "[NUM]", m_NUM);
  RFX_Int(pFX, "[NPOINT]", m_NPOINT);
  RFX_Single(pFX, "[X]", m_X);
  RFX_Single(pFX, "[Y]", m_Y);
  // The parameters are bound when the count is 2; a filter on this table needs the kind before the
  // number.
  if (m_nParams == 2) {
    pFX->SetFieldType(CFieldExchange::param);
    RFX_Byte(pFX, "[VIDOBJ]", m_VIDOBJParam);
    RFX_Long(pFX, "[NUM]", m_NUMParam);
  }
}

// ---- grafpl, icon, arealine

Tb_grpl::Tb_grpl(CDatabNet* db, CString table) : CRecordNet(db, table), m_strName(table) {
  // The flag serves as a number below: a table with SQLINE has 3 + 1 = 4 fields, one without it 3,
  // matching the conditional binding in DoFieldExchange.
  m_hasSQLINE = isField("SQLINE") >= 0;
  m_nFields = 3 + m_hasSQLINE;
}

CString Tb_grpl::GetDefaultSQL() {
  return m_strName.IsEmpty() ? CString("[grafpl]") : "[" + m_strName + "]";
}

void Tb_grpl::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, "[NUMLINE]", m_NUMLINE);
  RFX_Byte(pFX, "[TYPBLINE]", m_TYPBLINE);
  RFX_Bool(pFX, "[CLOSEPL]", m_CLOSEPL);
  if (m_hasSQLINE) RFX_Double(pFX, "[SQLINE]", m_SQLINE);
}

Tb_icon::Tb_icon(CDatabNet* db, CString table) : CRecordNet(db, table), m_strName(table) {
  Snapshot(*this);
  // The icon's name is optional; the test is made once here so that the count and the binding
  // cannot disagree.
  m_hasNAMEICON = isField("NAMEICON") >= 0;
  m_nFields = 2 + m_hasNAMEICON;
}

CString Tb_icon::GetDefaultSQL() {
  return m_strName.IsEmpty() ? CString("[icon]") : "[" + m_strName + "]";
}

void Tb_icon::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, "[NUMICON]", m_NUMICON);
  RFX_Byte(pFX, "[NUMFIG]", m_NUMFIG);
  if (m_hasNAMEICON) RFX_Text(pFX, "[NAMEICON]", m_NAMEICON, 255);
}

Tb_arln::Tb_arln(CDatabNet* db, CString table) : CRecordNet(db, table), m_strName(table) {
  Snapshot(*this);
  m_nFields = 2;
}

CString Tb_arln::GetDefaultSQL() {
  return m_strName.IsEmpty() ? CString("[arealine]") : "[" + m_strName + "]";
}

void Tb_arln::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, "[NUMLINE]", m_NUMLINE);
  RFX_Long(pFX, "[NUMAREA]", m_NUMAREA);
  // The constructor sets no filter. To select by line, the filter with its question mark,
  // m_nParams and m_NUMLINEParam have to be set together before the open.
  if (m_nParams >= 1) {
    pFX->SetFieldType(CFieldExchange::param);
    RFX_Long(pFX, "[NUMLINE]", m_NUMLINEParam);
  }
}

// ---- GRAFNAM

Tb_grfn::Tb_grfn(CDatabNet* db, CString table) : CRecordNet(db, table) {
  Snapshot(*this);
  m_nFields = 8;
  SetNoParam();
}

void Tb_grfn::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Byte(pFX, "[VIDOBJ]", m_VIDOBJ);
  RFX_Long(pFX, "[NUMSCRIPT]", m_NUMSCRIPT);
  RFX_Long(pFX, "[NUM]", m_NUM);
  RFX_Byte(pFX, "[TYPNAM]", m_TYPNAM);
  RFX_Byte(pFX, "[NUMADD]", m_NUMADD);
  RFX_Int(pFX, "[NCOPY]", m_NCOPY);
  RFX_Byte(pFX, "[NFIRST]", m_NFIRST);
  RFX_Byte(pFX, "[NLAST]", m_NLAST);
  // The mode tells which column the second parameter stands for, since both filters have two
  // parameters and share m_KeyParam.
  if (m_nParamMode) {
    pFX->SetFieldType(CFieldExchange::param);
    RFX_Byte(pFX, "[VIDOBJ]", m_VIDOBJParam);
    RFX_Long(pFX, m_nParamMode == 1 ? "[NUM]" : "[NUMSCRIPT]", m_KeyParam);
  }
}

void Tb_grfn::SetNoParam() {
  m_nParamMode = 0;
  m_nParams = 0;
  m_strFilter.Empty();
}

// Selects the names by object number; it replaces a filter set by SetNSCRParam, because the two
// share the key member and the mode.
void Tb_grfn::SetNUMParam(unsigned char vidobj, long num) {
  m_nParamMode = 1;
  m_nParams = 2;
  m_strFilter = "VIDOBJ=? AND NUM=?";
  m_VIDOBJParam = vidobj;
  m_KeyParam = num;
}

// Selects by NUMSCRIPT instead of NUM. The new filter text has to be in place before the next open
// or requery.
void Tb_grfn::SetNSCRParam(unsigned char vidobj, long numscript) {
  m_nParamMode = 2;
  m_nParams = 2;
  m_strFilter = "VIDOBJ=? AND NUMSCRIPT=?";
  m_VIDOBJParam = vidobj;
  m_KeyParam = numscript;
}

// ---- node

Tb_node::Tb_node(CDatabNet* db, CString table) : CRecordNet(db, table) {
  Snapshot(*this);
  m_nFields = 6;
  m_nParams = 1;
  // The filter is set from the start, so m_NUMNODEParam has to hold a node number before the
  // recordset is opened.
  m_strFilter = "NUMNODE=?";
}

CString Tb_node::GetDefaultSQL() {
  return "[node]";
}

// Binds the six base columns of a node in a fixed order. Optional columns have to be bound after
// this call, and a recordset using it counts six fields for it.
void RFX_NodeColumns(CFieldExchange* pFX, long& num, CString& name, BYTE& type, BYTE& ind, int& sqx, int& sqy) {
  RFX_Long(pFX, "[NUMNODE]", num);
  RFX_Text(pFX, "[NAMENODE]", name, 255);
  RFX_Byte(pFX, "[TYPENODE]", type);
  RFX_Byte(pFX, "[INDNODE]", ind);
  RFX_Int(pFX, "[SQX]", sqx);
  RFX_Int(pFX, "[SQY]", sqy);
}

void Tb_node::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_NodeColumns(pFX, m_NUMNODE, m_NAMENODE, m_TYPENODE, m_INDNODE, m_SQX, m_SQY);
  if (m_nSOST >= 0) RFX_Byte(pFX, "[SOST]", m_SOST);
  if (m_nGEOHNODE >= 0) RFX_Single(pFX, "[GEOHNODE]", m_GEOHNODE);
  if (m_nParams >= 1) {
    pFX->SetFieldType(CFieldExchange::param);
    RFX_Long(pFX, "[NUMNODE]", m_NUMNODEParam);
  }
}

// Sets up the complete query state again, not just the key, so the lookup does not depend on a
// filter or field count that other use of the recordset left behind.
CString Tb_node::Namend(long numnode, int* opened) {
  // The name needs none of the optional columns; with both indexes negative DoFieldExchange binds
  // six columns, which agrees with the count set next.
  m_nSOST = m_nGEOHNODE = -1;
  m_nFields = 6;
  m_NUMNODEParam = numnode;
  m_nParams = 1;
  m_strFilter = "NUMNODE=?";
  if (!OpenOrRequery(*this, opened)) return CString();
  // A node that is not there has no name (not the name of the node looked up before).
  if (IsEOF()) return CString();
  return m_NAMENODE;
}

// ---- edge with its valve

Qu_edvl::Qu_edvl(CDatabNet* db) : CRecordNet(db, "") {
  Snapshot(*this);
  m_nFields = 8;
}

CString Qu_edvl::GetDefaultSQL() {
  // The inner join pairs edges with their valves and the outer one hangs them on the node. Left
  // joins keep an edge that has no valve, so its name can still be built from the node and the end
  // numbers.
  return CString("[node]") + kLeftJoin + "([edge]" + kLeftJoin +
         "[valve] ON [edge].[NEDGE] = [valve].[NEDGE]) ON [node].[NUMNODE]=[edge].[NUMNODE]";
}

void Qu_edvl::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, "[edge].[NEDGE]", m_NEDGE);
  RFX_Text(pFX, "[NAMOBJ]", m_NAMOBJ, 255);
  RFX_Int(pFX, "[CODEQUIP]", m_CODEQUIP);
  RFX_Text(pFX, "[NAMENODE]", m_NAMENODE, 255);
  RFX_Byte(pFX, "[CODDISP1]", m_CODDISP1);
  RFX_Int(pFX, "[NNODE1]", m_NNODE1);
  RFX_Byte(pFX, "[CODDISP2]", m_CODDISP2);
  RFX_Int(pFX, "[NNODE2]", m_NNODE2);
}

// An object name is preferred; without one the two ends of the edge identify it. Node K1 gives "K1
// - 'V3'" when NAMOBJ is V3, and "K1 - [(1)12 - (2)15]" when it is empty and the ends are 12 and
// 15 with codes 1 and 2.
CString Qu_edvl::GetValveName() {
  CString text;
  if (m_NAMOBJ.IsEmpty())
    text.Format("%s - [(%d)%d - (%d)%d]", (const char*)m_NAMENODE, m_CODDISP1, m_NNODE1, m_CODDISP2, m_NNODE2);
  else
    text = m_NAMENODE + " - '" + m_NAMOBJ + "'";
  return text;
}

// Gives 1 with the name filled in, 0 when there is no such edge and -1 when the open fails; in the
// last two cases the caller's name keeps its old value.
int GetValveName(long nedge, CString& name) {
  Qu_edvl rs(GetCurDB(4));
  // NEDGE is in both edge and valve, so the filter has to name the table.
  rs.m_strFilter.Format("[edge].[NEDGE]=%ld", nedge);
  if (sOpen(&rs, 1) != 1) return -1;
  if (rs.IsEOF()) return 0;
  name = rs.GetValveName();
  return 1;
}

// ---- resvalve

Tb_resv::Tb_resv(CDatabNet* db, CString table) : CRecordNet(db, table) {
  Snapshot(*this);
  m_nFields = 3;
}

CString Tb_resv::GetDefaultSQL() {
  return "[resvalve]";
}

void Tb_resv::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Byte(pFX, "[CODTV]", m_CODTV);
  RFX_Byte(pFX, "[percentage]", m_percentage);
  RFX_Single(pFX, "[DZET]", m_DZET);
}

// ---- branch names

Qu_brnam::Qu_brnam(CDatabNet* db, CString table) : CRecordNet(db, table) {
  m_strTableOrSql.Empty();  // opened on its own join
  Snapshot(*this);
  m_nFields = 3;
  m_nParams = 1;
  m_strFilter = "NBRANCH=?";
}

CString Qu_brnam::GetDefaultSQL() {
  // A branch refers to the node table twice: NODE_1 is the node of BRANCH.NUMNODE and NODE that of
  // BRANCH.ANUMNODE. The joins are inner, so a branch lacking either node gives no row and
  // therefore an empty name.
  return CString("NODE") + kInnerJoin + "(NODE AS NODE_1" + kInnerJoin +
         "BRANCH ON NODE_1.NUMNODE = BRANCH.NUMNODE) ON NODE.NUMNODE = BRANCH.ANUMNODE";
}

void Qu_brnam::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  // The numbering of the members is crossed on purpose of the output: NODE, the ANUMNODE end,
  // fills m_NAME2, so the finished text runs from NUMNODE to ANUMNODE.
  RFX_Text(pFX, "[NODE].[NAMENODE]", m_NAME2, 255);
  RFX_Text(pFX, "[NODE_1].[NAMENODE]", m_NAME1, 255);
  RFX_Byte(pFX, "[NPARAL]", m_NPARAL);
  // The parameter is bound without a test, because the constructor's filter has its one question
  // mark from the start.
  pFX->SetFieldType(CFieldExchange::param);
  RFX_Long(pFX, "[NBRANCH]", m_NBRANCHParam);
}

CString Qu_brnam::FormatBranchName(int nbranch, int* opened) {
  m_NBRANCHParam = nbranch;
  if (!OpenOrRequery(*this, opened) || IsEOF()) return CString();
  CString text;
  text.Format("%s - %s", (const char*)m_NAME1, (const char*)m_NAME2);
  // The null test comes first because a null column leaves no meaningful count in the member. A
  // count of 1 or null gives "A - B"; a count of 2 adds the resource text and the 2.
  if (!IsFieldNull(&m_NPARAL) && m_NPARAL > 1) {
    CString withCount;
    withCount.Format("%s %s %d", (const char*)text, (const char*)CStringRc(IDS_BRANCH_PARAL), m_NPARAL);
    return withCount;
  }
  return text;
}

// ---- area addresses

Tb_argr::Tb_argr(CDatabNet* db, CString table) : CRecordNet(db, table) {
  Snapshot(*this);
  m_nFields = 3;
  m_nParams = 1;
  m_strFilter = "NUMAREA=?";
}

void Tb_argr::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, "[NUMAREA]", m_NUMAREA);
  RFX_Int(pFX, "[STREET]", m_STREET);
  // With an explicit SELECT the columns are bound by position, so the order here has to follow the
  // list built in Namear; the names given here differ from those in that SQL.
  RFX_Text(pFX, "[GRAFNAME.NAME]", m_STREETNAME, 255);
  if (m_nDISTRICT >= 0) {
    RFX_Int(pFX, "[DISTRICT]", m_DISTRICT);
    RFX_Text(pFX, "[GRAFNAME_1.NAME]", m_DISTRICTNAME, 255);
  }
  if (m_nADDRESS >= 0) RFX_Text(pFX, "[ADDRESS]", m_ADDRESS, 255);
  pFX->SetFieldType(CFieldExchange::param);
  RFX_Long(pFX, "[NUMAREA]", m_NUMAREAParam);
}

// Builds "district street address" for one area. It has its own open path instead of OpenOrRequery
// because the SELECT list depends on the columns the table has.
CString Tb_argr::Namear(long numarea, int* opened) {
  m_NUMAREAParam = numarea;
  if (opened && *opened && IsOpen()) {
    if (RequeryNet() != 1) return CString();
  } else {
    // The optional columns are looked up just before an open; a requery keeps the indexes, as the
    // SQL of the open recordset was made with them.
    m_nDISTRICT = isField("DISTRICT");
    m_nADDRESS = isField("ADDRESS");
    // A district adds two columns, its number and its name, and an address adds one: the count is
    // 3, 4, 5 or 6.
    m_nFields = 3 + (m_nDISTRICT >= 0 ? 2 : 0) + (m_nADDRESS >= 0 ? 1 : 0);
    CString sql = "SELECT AREA.NUMAREA, AREA.STREET, LISTNAME.NAME";
    if (m_nDISTRICT >= 0) sql += ",AREA.DISTRICT, LISTNAME_1.NAME ";
    if (m_nADDRESS >= 0) sql += ", AREA.ADDRESS ";
    // Left joins keep an area whose street or district has no entry in the list. The first join
    // stands in parentheses so that the second can be attached to it.
    sql += " FROM (AREA LEFT JOIN LISTNAME ON AREA.STREET=LISTNAME.NUMNAME) ";
    if (m_nDISTRICT >= 0) sql += "LEFT JOIN LISTNAME AS LISTNAME_1 ON AREA.DISTRICT = LISTNAME_1.NUMNAME";
    if (OpenNet(sql, CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) return CString();
    if (opened) *opened = 1;
  }
  if (IsEOF()) return CString();
  CString text;
  // Absent columns are left out, but the spaces stay: without district and address the street Main
  // gives "Main " with a trailing space.
  if (m_nDISTRICT >= 0) text = m_DISTRICTNAME + " ";
  text += m_STREETNAME + " ";
  if (m_nADDRESS >= 0) text += m_ADDRESS;
  return text;
}

// ---- name list

Tb_listn::Tb_listn(CDatabNet* db, CString table) : CRecordNet(db, table) {
  Snapshot(*this);
  m_nFields = 3;
}

CString Tb_listn::GetDefaultSQL() {
  return "[listname]";
}

void Tb_listn::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, "[NUMNAME]", m_NUMNAME);
  RFX_Byte(pFX, "[TYPNAM]", m_TYPNAM);
  RFX_Text(pFX, "[NAME]", m_NAME, 255);
}

CString Tb_listn::Namels(int numname, int* opened) {
  // The number is written into the filter text instead of being bound, so m_nParams is not needed;
  // the requery has to work with the changed text.
  m_strFilter.Format("NUMNAME=%d", numname);
  if (!OpenOrRequery(*this, opened) || IsEOF()) return CString();
  return m_NAME;
}

// ---- edges and outer nodes

Qu_ednam::Qu_ednam(CDatabNet* db, CString table) : CRecordNet(db, table) {
  m_strTableOrSql.Empty();  // opened on its own join
  Snapshot(*this);
  m_nFields = 6;
  m_nParams = 1;
  m_strFilter = "NEDGE=?";
}

CString Qu_ednam::GetDefaultSQL() {
  return CString("node") + kInnerJoin + "edge ON node.NUMNODE = edge.NUMNODE";
}

void Qu_ednam::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Text(pFX, "[node].[NAMENODE]", m_NAMENODE, 255);
  RFX_Long(pFX, "[node].[NUMNODE]", m_NUMNODE);
  RFX_Byte(pFX, "[CODDISP1]", m_CODDISP1);
  RFX_Int(pFX, "[NNODE1]", m_NNODE1);
  RFX_Byte(pFX, "[CODDISP2]", m_CODDISP2);
  RFX_Int(pFX, "[NNODE2]", m_NNODE2);
  pFX->SetFieldType(CFieldExchange::param);
  RFX_Long(pFX, "[NEDGE]", m_NEDGEParam);
}

CString Qu_ednam::ReadEdge(int nedge, int* opened, int* numnode, int* nnode1, int* coddisp1, int* nnode2,
                           int* coddisp2) {
  // The outputs are written after a row was found, so on an empty result they keep their former
  // values. The five pointers are written without a null test; opened alone may be null.
  m_NEDGEParam = nedge;
  if (!OpenOrRequery(*this, opened) || IsEOF()) return CString();
  *numnode = int(m_NUMNODE);
  *nnode1 = m_NNODE1;
  *coddisp1 = m_CODDISP1;
  *nnode2 = m_NNODE2;
  *coddisp2 = m_CODDISP2;
  return m_NAMENODE;
}

Qu_edext::Qu_edext(CDatabNet* db, CString table) : CRecordNet(db, table) {
  m_strTableOrSql.Empty();  // opened on its own join
  m_nFields = 4;
  m_nParams = 2;
  // Question marks are filled in this order: the node first, then the outer node's number, as
  // bound in DoFieldExchange.
  m_strFilter = "NODEXT.NUMNODE=? AND NODEXT.NODEXT=?";
}

CString Qu_edext::GetDefaultSQL() {
  // Joins the outer node to its branch and the branch to both of its end nodes: NODE is the
  // NUMNODE end, NODE_1 the ANUMNODE end.
  return CString("NODE") + kInnerJoin + "((BRANCH" + kInnerJoin + "NODE AS NODE_1 ON BRANCH.ANUMNODE = NODE_1.NUMNODE)" +
         kInnerJoin + "NODEXT ON BRANCH.NBRANCH=NODEXT.NBRANCH) ON NODE.NUMNODE=BRANCH.NUMNODE";
}

void Qu_edext::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, "[NODEXT].[NUMNODE]", m_EXTNUMNODE);
  RFX_Long(pFX, "[branch].[NUMNODE]", m_BRNUMNODE);
  RFX_Text(pFX, "[NODE_1].[NAMENODE]", m_NAME1, 255);
  RFX_Text(pFX, "[NODE].[NAMENODE]", m_NAME, 255);
  pFX->SetFieldType(CFieldExchange::param);
  RFX_Long(pFX, "[NODEXT.NUMNODE]", m_NUMNODEParam);
  RFX_Int(pFX, "[NODEXT.NODEXT]", m_NODEXTParam);
}

// Any mode other than 1 gives the plain number and touches neither the database nor the opened
// flag.
CString Qu_edext::GetExtNodeName(int numnode, int nodext, int mode, int* opened) {
  if (mode != 1) {
    CString text;
    text.Format("%d", nodext);
    return text;
  }
  m_NUMNODEParam = numnode;
  m_NODEXTParam = nodext;
  if (!OpenOrRequery(*this, opened) || IsEOF()) return CString();
  // The outer node is named after the opposite end of its branch. For a branch with NUMNODE 10 and
  // ANUMNODE 20, an outer node at 10 gets the name of node 20, and one at 20 gets the name of node
  // 10.
  return m_EXTNUMNODE == m_BRNUMNODE ? m_NAME1 : m_NAME;
}

// ---- outline decoders and square ranges

int DivXY(double factor, const CString& text, int count, CArray<CPoint, CPoint&>* points, bool trace, long num,
          long vidobj) {
  // The text holds "x;y" items separated by spaces. With factor 1000 and count 2, "1.5;2 3;4.25"
  // gives the points (1500, 2000) and (3000, 4250).
  const char* p = text;
  for (int i = 0; i < count; ++i) {
    while (*p == ' ') ++p;
    // The last expected item takes the rest of the text, so a missing separator is normal there;
    // earlier it means the text has fewer items than the count, which is traced.
    const char* end = (i + 1 < count) ? strchr(p, ' ') : nullptr;
    std::string item = end ? std::string(p, size_t(end - p)) : std::string(p);
    if (!end && i + 1 < count && trace) {
      CString t;
      t.Format("DivXY: %d points, item %d, kind %ld, number %ld: %s", count, i, vidobj, num, (const char*)text);
      TRACELONG(t);
    }
    size_t semi = item.find(';');
    // An item without a semicolon leaves its point unchanged and still uses up its index, so the
    // points after it keep their places.
    if (semi != std::string::npos && i < points->GetSize()) {
      // strtod stops at the semicolon, so x is read without cutting the item. The scaled values
      // are then truncated toward zero: 1234.5 becomes 1234.
      double x = strtod(item.c_str(), nullptr), y = strtod(item.c_str() + semi + 1, nullptr);
      (*points)[i] = CPoint(int(x * factor), int(y * factor));
    }
    if (!end) {
      // At the end of the text the pointer stays on the terminator; the remaining rounds see empty
      // items and write no points.
      p += strlen(p);
    } else {
      p = end + 1;
    }
  }
  return count;
}

int DivXYB(double, CByteArray& bytes, int count, CArray<CPoint, CPoint&>* points, bool, long, long) {
  // The blob has to hold exactly 8 bytes a point, so 3 points need 24; this also keeps the reads
  // below inside the array. The coordinates are stored as finished integers, which is why the
  // factor is not used.
  if (count < 0 || bytes.GetSize() != INT_PTR(count) * 8) return 0;
  const BYTE* b = bytes.GetData();
  // Puts a signed 32-bit value together from its lowest byte upward, independent of alignment and
  // of the machine's byte order: E8 03 00 00 gives 1000 and FF FF FF FF gives -1.
  auto le = [&](size_t at) {
    uint32_t v = uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
    return int32_t(v);
  };
  for (int i = 0; i < count && i < points->GetSize(); ++i)
    (*points)[i] = CPoint(le(size_t(i) * 8), le(size_t(i) * 8 + 4));
  return count;
}

// Finds the smallest rectangle of squares holding all the given objects. It returns 1 with the
// range, 0 when no square was found, leaving the outputs unchanged, and -1 on a database failure,
// when the outputs may already be partly filled.
int GetSQ(CDatabNet* db, int n, const unsigned char* vidobj, const long* num, int& minSqx, int& minSqy, int& maxSqx,
          int& maxSqy) {
  if (n <= 0) return 0;
  Tb_scrsq rs(db, "scrsq");
  // The filter has to be in place before the open: it fixes the two parameters that the loop then
  // changes for each requery, and it keeps the open from selecting the whole table.
  rs.SetParams(255, -1);
  if (sOpen(&rs, 1) != 1) return -1;
  bool found = false;
  for (int i = 0; i < n; ++i) {
    rs.SetParams(vidobj[i], num[i]);
    if (rs.RequeryNet() != 1) return -1;
    // Every square of the object counts, not only the first.
    for (; !rs.IsEOF(); rs.MoveNext()) {
      // The first square found sets both ends of the range, so the caller's starting values do not
      // matter. Squares (3, 5) and (4, 2) give a minimum of (3, 2) and a maximum of (4, 5).
      if (!found) {
        minSqx = maxSqx = rs.m_SQX;
        minSqy = maxSqy = rs.m_SQY;
        found = true;
        continue;
      }
      if (rs.m_SQX < minSqx) minSqx = rs.m_SQX;
      if (rs.m_SQY < minSqy) minSqy = rs.m_SQY;
      if (rs.m_SQX > maxSqx) maxSqx = rs.m_SQX;
      if (rs.m_SQY > maxSqy) maxSqy = rs.m_SQY;
    }
  }
  return found ? 1 : 0;
}
