// The graph documents' recordsets.
#include "dravik/Recordsets.h"

#include "db/CFieldExchange.h"

// ---- CPPSelMeas

CPPSelMeas::CPPSelMeas(CDatabNet* db) : CRecordNetNullZero(db, "SelMeas") {
  // Must equal the number of Bind calls in DoFieldExchange, here eight; a column added there needs
  // this count raised with it.
  m_nFields = 8;
}
CString CPPSelMeas::GetDefaultSQL() {
  return "[Selmeas]";
}
void CPPSelMeas::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  Bind(pFX, "[PERSON]", PERSON);
  Bind(pFX, "[TOBJECT]", TOBJECT);
  Bind(pFX, "[NUMNODE]", NUMNODE);
  Bind(pFX, "[TYPPAR]", TYPPAR);
  Bind(pFX, "[SIGNMEAS]", SIGNMEAS);
  Bind(pFX, "[CTRCAN]", CTRCAN);
  Bind(pFX, "[FMEMBER]", FMEMBER);
  Bind(pFX, "[FORM]", FORM);
}

// ---- CRVospPiezomNode

CRVospPiezomNode::CRVospPiezomNode(CDatabNet* db, CString table) : CRecordNetNullZero(db, table) {
  // The column is looked up in the table itself, so tables with and without NUMNODE can both be
  // read. An empty table name skips the lookup and leaves NUMNODE out.
  m_bNumNode = !table.IsEmpty() && isField("NUMNODE") != -1;
  // The count follows the same flag that DoFieldExchange tests, so the two can't disagree.
  m_nFields = m_bNumNode ? 8 : 7;
}
CString CRVospPiezomNode::GetDefaultSQL() {
  return "[VospPiezomNode]";
}
void CRVospPiezomNode::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  Bind(pFX, "[NUMPATH]", NUMPATH);
  Bind(pFX, "[PERSON]", PERSON);
  Bind(pFX, "[USEORDER]", USEORDER);
  Bind(pFX, "[HEAD]", HEAD);
  Bind(pFX, "[NAMENODE]", NAMENODE);
  Bind(pFX, "[GEOHNODE]", GEOHNODE);
  Bind(pFX, "[HKNOWN]", HKNOWN);
  // Bound only when the constructor found the column; asking for it in a table that lacks it would
  // make the query fail.
  if (m_bNumNode) Bind(pFX, "[NUMNODE]", NUMNODE);
}

// ---- CRVospPiezomBranch

CRVospPiezomBranch::CRVospPiezomBranch(CDatabNet* db, CString table, int kind)
    : CRecordNetNullZero(db, table), m_nKind(kind) {
  // Kind 5 adds MARKA to the seven common columns; DoFieldExchange repeats this test on m_nKind,
  // so change both together.
  m_nFields = kind == 5 ? 8 : 7;
}
CString CRVospPiezomBranch::GetDefaultSQL() {
  return "[VospPiezomBranch]";
}
void CRVospPiezomBranch::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  Bind(pFX, "[PERSON]", PERSON);
  Bind(pFX, "[NUMPATH]", NUMPATH);
  Bind(pFX, "[USEORDER]", USEORDER);
  Bind(pFX, "[FLAGB]", FLAGB);
  Bind(pFX, "[dflow]", dflow);
  Bind(pFX, "[DIAM]", DIAM);
  Bind(pFX, "[LENGTH]", LENGTH);
  if (m_nKind == 5) Bind(pFX, "[MARKA]", MARKA);
}

// ---- CRProfileNode

CRProfileNode::CRProfileNode(CDatabNet* db, int system) : CRecordNetNullZero(db, ""), m_nSystem(system) {
  // Systems 2 and 5 read GEOHNODE as a tenth column: system 5 gives 10, system 4 gives 9. The same
  // condition stands at the end of DoFieldExchange and must stay equal to this one.
  m_nFields = system == 2 || system == 5 ? 10 : 9;
}
CString CRProfileNode::GetDefaultSQL() {
  return "";
}
void CRProfileNode::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  Bind(pFX, "[PERSON]", PERSON);
  Bind(pFX, "[USEORDER]", USEORDER);
  Bind(pFX, "[NAMENODE]", NAMENODE);
  Bind(pFX, "[hgr]", hgr);
  Bind(pFX, "[dp]", dp);
  Bind(pFX, "[Cover]", Cover);
  Bind(pFX, "[Pmin]", Pmin);
  Bind(pFX, "[Pmax]", Pmax);
  Bind(pFX, "[NUMNODE]", NUMNODE);
  if (m_nSystem == 2 || m_nSystem == 5) Bind(pFX, "[GEOHNODE]", GEOHNODE);
}

// ---- CRProfileBranch

CRProfileBranch::CRProfileBranch(CDatabNet* db, int system, bool levels)
    : CRecordNetNullZero(db, "ProfileBranch"),
      m_nSystem(system),
      m_bLevels(levels || system == 2 || system == 4) {
  // Systems 2 and 4 turn the level columns on even when the caller passes levels as false: system
  // 4 then gives 9 fields, system 5 gives 5.
  m_nFields = m_bLevels ? 9 : 5;
}
CString CRProfileBranch::GetDefaultSQL() {
  return "[ProfileBranch]";
}
void CRProfileBranch::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  Bind(pFX, "[PERSON]", PERSON);
  Bind(pFX, "[USEORDER]", USEORDER);
  Bind(pFX, "[Diam]", Diam);
  Bind(pFX, "[LENGTH]", LENGTH);
  Bind(pFX, "[Material]", Material);
  // The five columns above are common to both forms; the four below bring the count to 9, so a
  // column needed in both forms belongs above this return.
  if (!m_bLevels) return;
  Bind(pFX, "[GEODH]", GEODH);
  Bind(pFX, "[GEODHA]", GEODHA);
  Bind(pFX, "[NUMNODE1]", NUMNODE1);
  Bind(pFX, "[NUMNODE2]", NUMNODE2);
}

// ---- CRSNode

CRSNode::CRSNode(CDatabNet* db) : CRecordNetNullZero(db, "") {
  m_nFields = 2;
}
CString CRSNode::GetDefaultSQL() {
  return "[SNode]";
}
void CRSNode::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  Bind(pFX, "[NUMNODE]", NUMNODE);
  Bind(pFX, "[snamenode]", snamenode);
}
