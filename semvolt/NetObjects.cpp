// Recordsets of the network's objects and the questions the map asks about them.
#include "semvolt/NetObjects.h"

#include "semvolt/CurBases.h"
#include "semvolt/Descr.h"
#include "semvolt/MapTables.h"
#include "tolvar/StrFunc.h"
#include "ui/Controls.h"

namespace {
// The detour through double loses nothing, as it holds every 32-bit long exactly.
CString Num(long v) {
  return str(double(v), 0, 0);
}
bool Has(CDatabNet* db, const char* table, const char* column) {
  return TableHasColumn(db, table, column);
}
}  // namespace

// ---- node

CReNode::CReNode() : CRecordNet(GetCurDB(4), "node") {
  // The framework needs m_nFields to equal the number of columns exchanged in DoFieldExchange;
  // here that is the six handed to RFX_NodeColumns. The same rule binds the other recordsets
  // below.
  m_nFields = 6;
}
CString CReNode::GetDefaultSQL() {
  return "[node]";
}
void CReNode::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_NodeColumns(pFX, m_NUMNODE, m_NAMENODE, m_TYPENODE, m_INDNODE, m_SQX, m_SQY);
}

// ---- branch

CReBranch::CReBranch(long nbranch) : CRecordNet(GetCurDB(4), "branch") {
  SetFields();
  if (nbranch != -1) m_strFilter.Format("NBRANCH=%ld", nbranch);
}
// Records which optional columns the table has. A table with FLAGB alone of the three gives 6
// fields. DoFieldExchange tests the same flags, so a new optional column must be added in both
// places.
void CReBranch::SetFields() {
  m_hasFLAGB = isField("FLAGB") >= 0;
  m_hasNUMMAIN = isField("NUMMAIN") >= 0;
  m_hasQINNER = isField("QINNER") >= 0;
  m_nFields = 5 + m_hasFLAGB + m_hasNUMMAIN + m_hasQINNER;
}
CString CReBranch::GetDefaultSQL() {
  return "[branch]";
}
void CReBranch::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, "[NBRANCH]", m_NBRANCH);
  RFX_Long(pFX, "[NUMNODE]", m_NUMNODE);
  RFX_Long(pFX, "[ANUMNODE]", m_ANUMNODE);
  RFX_Byte(pFX, "[LOGM]", m_LOGM);
  RFX_Byte(pFX, "[NPARAL]", m_NPARAL);
  if (m_hasFLAGB) RFX_Byte(pFX, "[FLAGB]", m_FLAGB);
  if (m_hasNUMMAIN) RFX_Int(pFX, "[NUMMAIN]", m_NUMMAIN);
  if (m_hasQINNER) RFX_Int(pFX, "[QINNER]", m_QINNER);
}
// A branch touches the node with either end, so both columns are compared.
void CReBranch::SetNodeFilter(long numnode) {
  m_strFilter.Format("NUMNODE=%ld OR ANUMNODE=%ld", numnode, numnode);
}
// The two ends may be stored in either order, hence both combinations.
void CReBranch::SetNodesFilter(long numnode, long anumnode) {
  m_strFilter.Format("(NUMNODE=%ld AND ANUMNODE=%ld) OR (NUMNODE=%ld AND ANUMNODE=%ld)", numnode, anumnode, anumnode,
                     numnode);
}

// ---- outer nodes

CReNodeExt::CReNodeExt(CDatabNet* db) : CRecordNet(db ? db : GetCurDB(4), "") {
  CDatabNet* net = GetCurDB(4);
  m_hasIDCONTOUR = Has(net, "nodext", "IDCONTOUR");
  m_hasNLINE = Has(net, "nodext", "NLINE");
  m_hasISFEED = Has(net, "nodext", "ISFEED");
  // IDCONTOUR stands for two fields, because NINCONTOUR is exchanged together with it.
  m_nFields = 3 + (m_hasIDCONTOUR ? 2 : 0) + m_hasNLINE + m_hasISFEED;
}
CString CReNodeExt::GetDefaultSQL() {
  return "[nodext]";
}
void CReNodeExt::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, "[NUMNODE]", m_NUMNODE);
  RFX_Long(pFX, "[NBRANCH]", m_NBRANCH);
  RFX_Byte(pFX, "[NODEXT]", m_NODEXT);
  if (m_hasIDCONTOUR) {
    RFX_Long(pFX, "[IDCONTOUR]", m_IDCONTOUR);
    RFX_Int(pFX, "[NINCONTOUR]", m_NINCONTOUR);
  }
  if (m_hasNLINE) RFX_Int(pFX, "[NLINE]", m_NLINE);
  if (m_hasISFEED) RFX_Bool(pFX, "[ISFEED]", m_ISFEED);
}
// One line argument serves both optional columns: a line of 3 stores NLINE 3 and ISFEED TRUE, a
// line of 0 stores 0 and FALSE. The fields are set after AddNew, which begins an empty record; the
// result is that of UpdateNet.
int CReNodeExt::AddRecord(long numnode, long nbranch, unsigned char nodext, long line) {
  AddNew();
  m_NUMNODE = numnode;
  m_NBRANCH = nbranch;
  m_NODEXT = nodext;
  if (m_hasNLINE) m_NLINE = int(line);
  if (m_hasISFEED) m_ISFEED = line ? TRUE : FALSE;
  return UpdateNet(0);
}
// Gives -2 both when the column is missing and when it is NULL. The flag is tested first, so
// IsFieldNull is asked only about a field that is exchanged.
long CReNodeExt::GetIDContour() {
  return !m_hasIDCONTOUR || IsFieldNull(&m_IDCONTOUR) ? -2 : m_IDCONTOUR;
}
int CReNodeExt::GetNInContour() {
  return !m_hasIDCONTOUR || IsFieldNull(&m_NINCONTOUR) ? -2 : m_NINCONTOUR;
}
// This and the next three setters change only the member and return its former value. To reach the
// table the call must stand between Edit or AddNew and the update.
long CReNodeExt::SetIDContour(long v) {
  long old = m_IDCONTOUR;
  m_IDCONTOUR = v;
  return old;
}
int CReNodeExt::SetNInContour(int v) {
  int old = m_NINCONTOUR;
  m_NINCONTOUR = v;
  return old;
}
int CReNodeExt::SetNLINE(int v) {
  int old = m_NLINE;
  m_NLINE = v;
  return old;
}
int CReNodeExt::SetISFEED(int v) {
  int old = m_ISFEED;
  m_ISFEED = v;
  return old;
}
// The flag matters for system 1 alone; system 10 gives -1 and all the rest give 1.
int CReNodeExt::GetNewCLF(int system, bool flag) {
  if (system == 1) return flag ? 1 : 0;
  if (system == 10) return -1;
  return 1;
}
// Changes the first matching record only. A failed open passes its code on, 0 means no such
// record, and otherwise the result of UpdateNet is returned. It needs a nodext table with
// IDCONTOUR and leaves the recordset open for the caller to close.
int CReNodeExt::EditContour(long numnode, long nbranch, long idcontour) {
  m_strFilter = "NUMNODE=" + Num(numnode) + " AND NBRANCH=" + Num(nbranch);
  // Opens followed by an edit pass 0 here; the read-only ones pass 1.
  int r = sOpen(this, 0);
  if (r != 1) return r;
  if (IsEOF()) return 0;
  Edit();
  m_IDCONTOUR = idcontour;
  // Marks the column as changed explicitly, so that it goes into the update whatever its former
  // value was.
  SetFieldDirty(&m_IDCONTOUR);
  return UpdateNet(0);
}

// ---- contours, symbols, schemes of nodes

CReContour::CReContour() : CRecordNet(GetCurDB(4), "contour") {
  m_nFields = 3;
}
CString CReContour::GetDefaultSQL() {
  return "[contour]";
}
void CReContour::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, "[IDCONTOUR]", m_IDCONTOUR);
  RFX_Text(pFX, "[NAMEPLOT]", m_NAMEPLOT, 255);
  RFX_Double(pFX, "[SQPLOT]", m_SQPLOT);
}

// A numicon of -1 selects all symbols. Otherwise the number is bound to the question mark in the
// filter, and m_nParams must match the parameters exchanged under CFieldExchange::param.
CReIcon::CReIcon(CDatabNet* db, bool ownTable, int numicon) : CRecordNet(db, ""), m_bOwn(ownTable) {
  m_nFields = 3;
  if (numicon != -1) {
    m_strFilter = "NUMICON=?";
    m_nParams = 1;
    m_NUMICONParam = numicon;
  }
}
CString CReIcon::GetDefaultSQL() {
  // The same three columns are read from either table, so only the name depends on the flag.
  return m_bOwn ? "[icon]" : "[iconc]";
}
void CReIcon::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Int(pFX, "[NUMICON]", m_NUMICON);
  RFX_Byte(pFX, "[TYPBLINE]", m_TYPBLINE);
  RFX_Text(pFX, "[NAMEICON]", m_NAMEICON, 255);
  if (m_nParams) {
    pFX->SetFieldType(CFieldExchange::param);
    RFX_Int(pFX, "[NUMICONParam]", m_NUMICONParam);
  }
}

CROpri::CROpri(CDatabNet* db) : CRecordNet(db, "") {
  m_nFields = 3;
}
CString CROpri::GetDefaultSQL() {
  return "[oprino]";
}
void CROpri::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, "[NUMNODE]", m_NUMNODE);
  RFX_Byte(pFX, "[SXEM]", m_SXEM);
  RFX_Byte(pFX, "[COORD]", m_COORD);
}

// ---- valves, states, edges

CReValve::CReValve(CDatabNet* db) : CRecordNet(db, "valve") {
  SetFields(db);
}
// RES brings CODTV with it and RESN brings PERCOPN, so each adds two fields; DH and GCLC count
// only when both exist. A table with just RES and DIAMV as extras gives 4 + 1 + 2 = 7.
// DoFieldExchange has to follow the same pairs.
void CReValve::SetFields(CDatabNet* db) {
  m_nFields = 4;
  m_hasRES = Has(db, "valve", "res");
  m_hasRESN = Has(db, "valve", "resn");
  m_hasDIAMV = Has(db, "valve", "DIAMV");
  m_hasNUMROLLV = Has(db, "valve", "NUMROLLV");
  m_hasNomaybeloc = Has(db, "valve", "nomaybeloc");
  m_hasDHGCLC = Has(db, "valve", "DH") && Has(db, "valve", "GCLC");
  m_nFields += m_hasNUMROLLV + m_hasDIAMV + (m_hasRES ? 2 : 0) + (m_hasRESN ? 2 : 0) + m_hasNomaybeloc +
               (m_hasDHGCLC ? 2 : 0);
}
CString CReValve::GetDefaultSQL() {
  return "[valve]";
}
void CReValve::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, "[NUMNODE]", m_NUMNODE);
  RFX_Text(pFX, "[NAMOBJ]", m_NAMOBJ, 255);
  RFX_Long(pFX, "[NEDGE]", m_NEDGE);
  RFX_Int(pFX, "[FROLLV]", m_FROLLV);
  if (m_hasNUMROLLV) RFX_Int(pFX, "[NUMROLLV]", m_NUMROLLV);
  if (m_hasDIAMV) RFX_Single(pFX, "[DIAMV]", m_DIAMV);
  if (m_hasRES) {
    RFX_Single(pFX, "[RES]", m_RES);
    RFX_Int(pFX, "[CODTV]", m_CODTV);
  }
  if (m_hasRESN) {
    RFX_Single(pFX, "[RESN]", m_RESN);
    RFX_Int(pFX, "[PERCOPN]", m_PERCOPN);
  }
  if (m_hasNomaybeloc) RFX_Byte(pFX, "[nomaybeloc]", m_nomaybeloc);
  if (m_hasDHGCLC) {
    RFX_Single(pFX, "[DH]", m_DH);
    RFX_Single(pFX, "[GCLC]", m_GCLC);
  }
}

CReEqustate::CReEqustate(CDatabNet* db) : CRecordNet(db, "eqstate") {
  m_nFields = 4;
}
CString CReEqustate::GetDefaultSQL() {
  return "[eqstate]";
}
void CReEqustate::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Byte(pFX, "[NECCOND]", m_NECCOND);
  RFX_Byte(pFX, "[STATE]", m_STATE);
  RFX_Text(pFX, "[NSTATE]", m_NSTATE, 255);
  RFX_Long(pFX, "[COLOR]", m_COLOR);
}
// Returns 0 with the name set, or -1 with it untouched, both for a failed open and for no match.
// The recordset stays open between calls.
int CReEqustate::Rd(int neccond, int state, CString& name) {
  // A later call queries again, because the previous search may have stopped in the middle of the
  // records.
  if ((IsOpen() ? RequeryNet() : sOpen(this, 1)) != 1) return -1;
  for (; !IsEOF(); MoveNext())
    if (m_NECCOND == neccond && m_STATE == state) {
      name = m_NSTATE;
      return 0;
    }
  return -1;
}

CReEdge::CReEdge(CDatabNet* db, unsigned char system) : CRecordNet(db ? db : GetCurDB(4), "edge"), m_nSystem(system) {
  // The column set follows from the system, not from a look at the table: systems 5 and 9 give 7
  // fields, system 1 gives 9 and the others 8. The conditions in DoFieldExchange must agree.
  m_nFields = 6 + 1 + ((system == 5 || system == 9) ? 0 : 1) + (system == 1 ? 1 : 0);
}
CString CReEdge::GetDefaultSQL() {
  return "[edge]";
}
void CReEdge::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, "[NEDGE]", m_NEDGE);
  RFX_Long(pFX, "[NUMNODE]", m_NUMNODE);
  RFX_Byte(pFX, "[CODDISP1]", m_CODDISP1);
  RFX_Int(pFX, "[NNODE1]", m_NNODE1);
  RFX_Byte(pFX, "[CODDISP2]", m_CODDISP2);
  RFX_Int(pFX, "[NNODE2]", m_NNODE2);
  if (m_nSystem != 5 && m_nSystem != 9) RFX_Single(pFX, "[DIAMEDGE]", m_DIAMEDGE);
  RFX_Byte(pFX, "[TPEDGE]", m_TPEDGE);
  if (m_nSystem == 1) RFX_Byte(pFX, "[FCODEDGE]", m_FCODEDGE);
}

// ---- classifiers, technology codes, branch names

CMetaGlNam::CMetaGlNam(CDatabNet* db) : CRecordNet(db, "") {
  m_nFields = 3;
  // Fixes the order in which ReadKlassif collects the values.
  m_strSort = "[ClassValueID]";
}
CString CMetaGlNam::GetDefaultSQL() {
  return "[MetaGlobNam]";
}
void CMetaGlNam::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Int(pFX, "[ClassID]", m_ClassID);
  RFX_Byte(pFX, "[ClassValueID]", m_ClassValueID);
  RFX_Text(pFX, "[ClassValue]", m_ClassValue, 255);
}
// Fills two parallel stores: the text at position i in m_values belongs to m_codes[i]. Nothing is
// cleared beforehand, so use a fresh object for each class. Returns 0 only if the open fails; a
// class without values still gives 1.
int CMetaGlNam::ReadKlassif(int classId) {
  m_strFilter.Format("ClassID=%d", classId);
  if (sOpen(this, 1) != 1) return 0;
  // Reading stops at 50 codes; further values of the class are left out.
  for (; !IsEOF() && m_nCodes < 50; MoveNext()) {
    m_values.AddTail(m_ClassValue);
    m_codes[m_nCodes++] = m_ClassValueID;
  }
  Close();
  return 1;
}

CCodTech::CCodTech(CDatabNet* db) : CRecordNet(db, "codtech") {
  m_nFields = 3;
}
CString CCodTech::GetDefaultSQL() {
  return "[codtech]";
}
void CCodTech::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Int(pFX, "[CODCLAS]", m_CODCLAS);
  RFX_Byte(pFX, "[CODSCLAS]", m_CODSCLAS);
  RFX_Text(pFX, "[NAME]", m_NAME, 255);
}

CNameBranch::CNameBranch(CDatabNet* db) : CRecordNet(db ? db : GetCurDB(4), "") {
  m_nFields = 4;
}
CString CNameBranch::GetDefaultSQL() {
  // The node table is joined twice, once for each end of the branch. With inner joins, a branch
  // whose end is missing from node yields no record.
  return CString("(branch") + kInnerJoin + "node AS node1 ON branch.NUMNODE=node1.NUMNODE)" + kInnerJoin +
         "node AS node2 ON branch.ANUMNODE=node2.NUMNODE";
}
void CNameBranch::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, "[NBRANCH]", m_NBRANCH);
  // Both aliases have a NAMENODE column, so the alias has to qualify it.
  RFX_Text(pFX, "[node1].[NAMENODE]", m_NAME1, 255);
  RFX_Text(pFX, "[node2].[NAMENODE]", m_NAME2, 255);
  RFX_Byte(pFX, "[NPARAL]", m_NPARAL);
}
// Names A and B with NPARAL 2 give "A -- B  2", or "B -- A  2" when reversed. A NULL NPARAL leaves
// the number off.
CString CNameBranch::GetBranchName(bool reverse) {
  CString text = reverse ? m_NAME2 + " -- " + m_NAME1 : m_NAME1 + " -- " + m_NAME2;
  if (!IsFieldNull(&m_NPARAL)) {
    CString count;
    count.Format("  %d", m_NPARAL);
    text += count;
  }
  return text;
}

// ---- free functions

int GetNameNode(int numnode, CString& name) {
  CReNode rs;
  rs.m_strFilter = "NUMNODE=" + Num(numnode);
  if (sOpen(&rs, 1) != 1) return -1;
  if (rs.IsEOF()) return 0;
  name = rs.m_NAMENODE;
  rs.Close();
  return 1;
}

// Takes the degree from nodext as the number of distinct branches at the node, with the return
// codes of GetNameNode. indnode may already be set when the second open fails and -1 comes back.
int GetNodeDegr(long numnode, int& indnode, int& degree) {
  CReNode node;
  node.m_strFilter.Format("NUMNODE=%ld", numnode);
  if (sOpen(&node, 1) != 1) return -1;
  if (node.IsEOF()) return 0;
  indnode = node.m_INDNODE;
  node.Close();
  CReNodeExt ext(GetCurDB(4));
  ext.m_strFilter.Format("NUMNODE=%ld", numnode);
  // Sorting brings the rows of one branch together, so comparing with the previous row is enough
  // to count it once.
  ext.m_strSort = "NBRANCH";
  if (sOpen(&ext, 1) != 1) return -1;
  degree = 0;
  // Starting from 0 leaves out leading rows with NBRANCH 0: the values 0, 4, 4, 7 give degree 2.
  long previous = 0;
  for (; !ext.IsEOF(); ext.MoveNext()) {
    if (ext.m_NBRANCH != previous) ++degree;
    previous = ext.m_NBRANCH;
  }
  return 1;
}

int EditNodextContour(long numnode, long nbranch, long idcontour) {
  CReNodeExt ext(GetCurDB(4));
  int r = ext.EditContour(numnode, nbranch, idcontour);
  ext.Close();
  return r;
}

namespace {
// Closes gaps in the NODEXT numbers of each node, or of one node unless numnode is -1. In system 1
// odd and even numbers form separate series: 1, 2, 5, 6 becomes 1, 2, 3, 6 in the odd pass and 1,
// 2, 3, 4 after the even one. Elsewhere 1, 3, 4 becomes 1, 2, 3.
bool RenumPass(int system, long numnode, CDatabNet* db, bool odd) {
  CReNodeExt rs(db);
  if (numnode != -1) rs.m_strFilter = "[NUMNODE]=" + Num(numnode);
  // The renumbering relies on this order: the nodes come in groups, and within a group the numbers
  // rise.
  rs.m_strSort = "[NUMNODE], [NODEXT]";
  if (sOpen(&rs, 0) != 1) return false;
  int start = odd ? 1 : 2, step = system == 1 ? 2 : 1;
  int expected = start;
  long previous = -1;
  bool first = true;
  for (; !rs.IsEOF(); rs.MoveNext()) {
    if (first || rs.m_NUMNODE != previous) expected = start;
    first = false;
    previous = rs.m_NUMNODE;
    // A row of the other series is passed over without using up a number.
    if (system == 1 && (rs.m_NODEXT % 2) != (expected % 2)) continue;
    // Numbers only move down. A row at or below the expected value keeps its number but still
    // advances the count.
    if (rs.m_NODEXT > expected) {
      rs.Edit();
      rs.m_NODEXT = BYTE(expected);
      if (rs.UpdateNet(0) != 1) return false;
    }
    expected += step;
  }
  return true;
}
}  // namespace

// Outside system 1 the first pass starts at 1 with step 1 and covers every number, so no second
// one is needed. A failed first pass skips the second.
bool RenumNodext(int system, long numnode, CDatabNet* db) {
  bool ok = RenumPass(system, numnode, db, true);
  if (ok && system == 1) ok = RenumPass(system, numnode, db, false);
  return ok;
}

// Builds a text such as "A - B (2)" from the end nodes and NPARAL. Any failed query or missing
// record returns false and leaves name unchanged.
bool GetBranchName(long nbranch, CString& name) {
  CReBranch br(nbranch);
  if (sOpen(&br, 1) != 1 || br.IsEOF()) return false;
  long a = br.m_NUMNODE, b = br.m_ANUMNODE;
  int paral = br.m_NPARAL;
  CReNode node;
  node.m_strFilter.Format("Numnode=%ld", a);
  if (sOpen(&node, 1) != 1 || node.IsEOF()) return false;
  // Copied before the same recordset is queried for the other end, which overwrites its fields.
  CString first = node.m_NAMENODE;
  node.m_strFilter.Format("Numnode=%ld", b);
  if (node.RequeryNet() != 1 || node.IsEOF()) return false;
  name = first + " - " + node.m_NAMENODE + " (" + Num(paral) + ")";
  return true;
}

// Counts the distinct branches at numnode and those of them that reach anumnode, and finds the
// highest NPARAL between the two. filter ends as an SQL condition for the connecting branches,
// ready for another query.
bool GetNPARAL(long numnode, long anumnode, int& nAtNode, int& nBetween, int& maxParal, CString& filter) {
  // An empty list still gives a filter that is valid SQL and selects nothing.
  auto close = [](CString& f, int count) { f += count ? ")" : "NULL)"; };
  CReNodeExt ext(GetCurDB(4));
  ext.m_strFilter.Format("NUMNODE=%ld", numnode);
  ext.m_strSort = "NBRANCH";
  if (sOpen(&ext, 1) != 1) return false;
  filter = "NBRANCH IN(";
  nAtNode = 0;
  long previous = -1;
  for (; !ext.IsEOF(); ext.MoveNext()) {
    // Rows of one branch are adjacent through the sort: 4, 4, 7 gives "NBRANCH IN(4,7)" and
    // nAtNode 2.
    if (ext.m_NBRANCH == previous) continue;
    if (nAtNode) filter += ",";
    filter += Num(ext.m_NBRANCH);
    ++nAtNode;
    previous = ext.m_NBRANCH;
  }
  close(filter, nAtNode);
  nBetween = maxParal = 0;
  // No second query is needed without branches; filter is then "NBRANCH IN(NULL)" and the other
  // two counts are 0.
  if (nAtNode == 0) return true;
  // The first list is used as a query before filter is begun anew for the result. It fetches the
  // rows at both ends of these branches.
  ext.m_strFilter = filter;
  if (ext.RequeryNet() != 1) return false;
  filter = "NBRANCH IN(";
  long remembered = -1;
  for (; !ext.IsEOF(); ext.MoveNext()) {
    if (ext.m_NBRANCH == remembered) {
      remembered = -1;
    } else if (ext.m_NUMNODE == anumnode) {
      if (nBetween) filter += ",";
      filter += Num(ext.m_NBRANCH);
      ++nBetween;
      remembered = ext.m_NBRANCH;
    }
  }
  ext.Close();
  close(filter, nBetween);
  CReBranch br;
  // The highest NPARAL comes from the branch table itself, in either direction, and stays 0 if no
  // branch joins the nodes.
  br.SetNodesFilter(numnode, anumnode);
  if (sOpen(&br, 1) != 1) return false;
  for (; !br.IsEOF(); br.MoveNext())
    if (br.m_NPARAL > maxParal) maxParal = br.m_NPARAL;
  return true;
}

namespace {
template <class Box>
int FillClass(Box* box, int classId, int selCode) {
  CMetaGlNam names(GetCurDB(0));
  if (!names.ReadKlassif(classId)) return -1;
  box->ResetContent();
  if (names.m_nCodes == 0) {
    box->AddString("Err MetaGlobNam->" + Num(classId));
    return 0;
  }
  int i = 0, selected = -1;
  for (POSITION pos = names.m_values.GetHeadPosition(); pos; ++i) {
    int item = box->AddString(names.m_values.GetNext(pos));
    // The code is attached at the place AddString reports, which in a sorted box need not be i. It
    // can later be read back from the chosen item.
    box->SetItemData(item, DWORD_PTR(names.m_codes[i]));
    if (names.m_codes[i] == selCode) selected = item;
  }
  // A selCode that is not in the class leaves nothing selected.
  if (selected >= 0) box->SetCurSel(selected);
  return names.m_nCodes;
}
}  // namespace

int FillClassCombo(CComboBox* box, int classId, int selCode) {
  return FillClass(box, classId, selCode);
}

int FillClassCombo(CListBox* box, int classId, int selCode) {
  return FillClass(box, classId, selCode);
}
