// The small queries of the form: the universal query recordset the rules read column by column,
// consumer lookups, one-value counts and texts, the name check and the input forms of an object.
#include <cstdlib>

#include "oradsy/InpPaspDlg.h"
#include "oradsy/Recordsets.h"
#include "oradsy/Resource.h"

namespace {

bool OpenRead(CRecordNet& rs, const CString& sql = "") {
  return rs.OpenNet(sql, CRecordset::readOnly, "", CRecordset::forwardOnly) == 1;
}

// A node number for a filter: as it is when it reads as a whole number, else a quoted text. Values
// of columns whose type the form does not know are always quoted: both engines compare a quoted
// literal with a number column, a bare number with a text column only one does.
CString FilterValue(const CString& value) {
  CString v = value;
  v.Trim();
  char* end = nullptr;
  const std::string s = v.str();
  if (!s.empty()) {
    std::strtol(s.c_str(), &end, 10);
    if (end && *end == '\0') return v;
  }
  return CInpPaspDlg::SqlText(value);
}

// A new all-text recordset on a table or stored query, opened with its filter and sort; null
// when its columns cannot be bound or it does not open.
CRecUniText* OpenUni(CDatabNet* db, CString query, const CString& filter, const CString& sort) {
  query.Trim();
  auto* rs = new CRecUniText(db, query);
  rs->m_strSQL = query;
  if (!rs->InitColTabl(query)) {
    delete rs;
    return nullptr;
  }
  rs->Close();
  rs->m_strFilter = filter;
  rs->m_strSort = sort;
  if (!OpenRead(*rs)) {
    delete rs;
    return nullptr;
  }
  return rs;
}

}  // namespace

void CInpPaspDlg::FreeQuery() {
  delete m_pRecQuery;
  m_pRecQuery = nullptr;
  m_bQueryOpen = 0;
}

BOOL CInpPaspDlg::ReadConsQuery(CString query) {
  FreeQuery();
  CString filter;
  // A consumer keyed by its code: the consumers at its node, the one the form holds.
  if (m_sKeyField1 == "CODCONS")
    filter = "NUMNODE=" + FilterValue(m_strConsNode.IsEmpty() ? m_sNodeNum : m_strConsNode);
  else
    filter = m_sKeyField1 + "=" + SqlText(m_sKeyVal1);
  m_pRecQuery = OpenUni(m_pDBNet, query, filter, "");
  return m_pRecQuery != nullptr;
}

BOOL CInpPaspDlg::OpenQueryUni(CString query, CString filter, CString sort) {
  if (!m_bQueryOpen || !m_pRecQuery) {
    FreeQuery();
    m_pRecQuery = OpenUni(m_pDBNet, query, filter, sort);
    m_bQueryOpen = m_pRecQuery ? 1 : 0;
    return m_bQueryOpen;
  }
  m_pRecQuery->m_strFilter = filter;
  m_pRecQuery->m_strSort = sort;
  if (m_pRecQuery->RequeryNet() == 1) return TRUE;
  FreeQuery();
  return FALSE;
}

BOOL CInpPaspDlg::OpenQueryUni1(CString query) {
  FreeQuery();
  m_pRecQuery = OpenUni(m_pDBNet, query, "", "");
  return m_pRecQuery != nullptr;
}

CString CInpPaspDlg::ReadNodeBranches() {
  CString name;
  long other = 0;
  if (ReadBranchNodes(std::atol(m_sNodeNum), &other) && other != 0) ReadNodeName(other, name);
  return name;
}

BOOL CInpPaspDlg::ReadConsNode() {
  if (!m_pRecQuery) return FALSE;
  auto requery = [&](const CString& filter) {
    m_pRecQuery->m_strFilter = filter;
    if (m_pRecQuery->RequeryNet() == 1) return true;
    FreeQuery();
    return false;
  };
  if (!requery("CODCONS=" + SqlText(m_sCodCons))) return FALSE;
  CString node;
  if (!m_pRecQuery->IsEOF() && m_pRecQuery->FindValue("[NUMNODE]", &node)) m_strConsNode = node.Trim();
  if (m_strConsNode.IsEmpty()) return TRUE;
  if (!requery("NUMNODE=" + FilterValue(m_strConsNode))) return FALSE;
  CString& other = m_asPumpText[4];
  other = m_sCodCons;
  for (; !m_pRecQuery->IsEOF(); m_pRecQuery->MoveNext()) {
    CString code;
    m_pRecQuery->FindValue("[CODCONS]", &code);
    code.TrimRight();
    if (code != m_sCodCons) {
      other = code;
      break;
    }
  }
  m_bConsChanged = 1;
  return TRUE;
}

BOOL CInpPaspDlg::ReadDocQuery() {
  CString sql;
  sql.Format("SELECT QUERYDATA AS [StrVALUE] FROM DESCRDOC WHERE CODDOC=%d",
             m_nLevel == 1 ? m_nSpecWhat : m_nLevelDoc);
  CRecValStr rs(m_pDBCity, 0);
  if (!OpenRead(rs, sql)) return FALSE;
  if (!rs.IsEOF()) m_sNameSource = rs.m_StrVALUE.Trim();
  return TRUE;
}

BOOL CInpPaspDlg::GetNameSql() {
  CString source = m_sNameSource;
  source.Trim();
  if (source.IsEmpty() || CRecordNet(m_pDBNet, source).isField("NAME") < 0) return FALSE;
  CRecValStr rs(m_pDBNet, 0);
  if (!OpenRead(rs, "SELECT NAME AS [StrVALUE] FROM " + source + " WHERE " + m_sRowWhere)) return FALSE;
  if (!rs.IsEOF()) m_sNameRead = rs.m_StrVALUE.TrimRight();
  return TRUE;
}

BOOL CInpPaspDlg::CheckName() {
  if (m_nSpecWhat == 0 || m_nFormMode == 0) return TRUE;
  const bool run = m_nFormMode != 1 ||
                   (m_abEntry[kEntryName] && (m_nLevel == 1 || (m_nCodFormSel == 0 && m_nLevelDoc != 0)));
  if (!run) return TRUE;
  m_abEntry[kEntryName] = 0;
  if (!ReadDocQuery()) return FALSE;
  if (!GetNameSql()) AfxMessageBox(m_sNameSource + " отсутствует NAME", MB_ICONEXCLAMATION);
  return TRUE;
}

BOOL CInpPaspDlg::CountOrdop() {
  // The order-goods code is a number: any other text has no operations.
  CString code;
  if (!SqlNumber(m_asRuleText[kRuleCodTgo], &code)) return FALSE;
  CRecValLong rs(m_pDBNet);
  if (!OpenRead(rs, "SELECT COUNT(*) AS [VALUE] FROM ORDOP WHERE CODTGO=" + code)) return FALSE;
  return !rs.IsEOF() && rs.m_VALUE >= 1;
}

int CInpPaspDlg::LoadFormInpKind(BYTE objectKind, BYTE techCode) {
  CRecFormInp rs(m_pDBCity);
  if (m_nWhatEq == 0 && objectKind != 3)
    rs.m_strFilter.Format("(WHATEQ Is NULL OR WHATEQ=0)AND VIDOBJ=%d", objectKind);
  else if (m_nWhatEq == 0)
    rs.m_strFilter.Format("(WHATEQ Is NULL OR WHATEQ=0) AND VIDOBJ=3 AND  CODTECH=%d", techCode);
  else
    rs.m_strFilter.Format("TYPINP=%d AND WHATEQ=%d AND VIDOBJ=%d", m_nTypInp, m_nWhatEq, objectKind);
  rs.m_strSort = "CODPROGRAM";
  if (!OpenRead(rs)) {
    CDialog::OnCancel();
    return -1;
  }
  if (rs.IsEOF()) {
    m_sMess2.LoadString(IDS_OR_NO_INPUT_FORM);
    AfxMessageBox(m_sMess2, MB_ICONEXCLAMATION);
    rs.Close();
    CDialog::OnCancel();
    return -1;
  }
  int n = 0;
  m_anInpKindAll.clear();
  for (; !rs.IsEOF(); rs.MoveNext()) {
    m_anInpKindAll.push_back(rs.m_CODPROGRAM);
    if (n >= 5) continue;
    m_asInpKind[n] = rs.m_NAMEINP;
    m_asInpKind[n].TrimRight();
    m_abInpKind[n] = rs.m_CODPROGRAM;
    m_nTypInp = rs.m_TYPINP;
    ++n;
  }
  return n;
}
