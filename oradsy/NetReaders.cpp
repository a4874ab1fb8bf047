// Single facts of the network read by the form from its network base: the node across a branch,
// a node's name, the comparison coefficients, the branches at the form's node and a branch's
// direction flag; and the clearing of the INPUT mark of rows.
#include "oradsy/InpPaspDlg.h"
#include "oradsy/Recordsets.h"
#include "oradsy/Resource.h"

namespace {

bool OpenRead(CRecordNet& rs) {
  return rs.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) == 1;
}

bool Requery(CRecordNet& rs, const CString& filter) {
  rs.m_strFilter = filter;
  return rs.RequeryNet() == 1;
}

CString NodeFilter(const char* field, long node) {
  CString f;
  f.Format("%s=%ld", field, node);
  return f;
}

// The branches of the open recordset's rows, at most max.
BYTE CollectBranches(CRecBranch& rs, long* aBranch, BYTE* aFlagB, int max) {
  BYTE count = 0;
  for (; !rs.IsEOF() && count < max; rs.MoveNext(), ++count) {
    aBranch[count] = rs.m_NBRANCH;
    aFlagB[count] = rs.m_FLAGB;
  }
  return count;
}

}  // namespace

bool CInpPaspDlg::ReadBranchNodes(long nNode, long* pOther) {
  CRecBranch rs(m_pDBNet, m_nSystem);
  rs.m_strFilter = NodeFilter("NUMNODE", nNode);
  if (!OpenRead(rs)) return false;
  if (!rs.IsEOF()) {
    *pOther = rs.m_ANUMNODE;
    return true;
  }
  if (!Requery(rs, NodeFilter("ANUMNODE", nNode))) return false;
  *pOther = rs.IsEOF() ? 0 : rs.m_NUMNODE;
  return true;
}

bool CInpPaspDlg::ReadObjAdjNode(long* pNode) {
  CRecBranch rs(m_pDBNet, m_nSystem);
  rs.m_strFilter = NodeFilter("ANUMNODE", m_nObjNum);
  if (!OpenRead(rs)) return false;
  if (!rs.IsEOF()) {
    *pNode = rs.m_NUMNODE;
    return true;
  }
  if (!Requery(rs, NodeFilter("NUMNODE", m_nObjNum)) || rs.IsEOF()) return false;
  *pNode = rs.m_ANUMNODE;
  return true;
}

bool CInpPaspDlg::ReadNodeName(long nNode, CString& sName) {
  sName.Empty();
  CRecNode rs(m_pDBNet);
  rs.m_strFilter = NodeFilter("NUMNODE", nNode);
  if (!OpenRead(rs) || rs.IsEOF()) return false;
  sName = rs.m_NAMENODE;
  sName.TrimRight();
  return true;
}

bool CInpPaspDlg::ResetInputFlag(CString table, CString filter) {
  table.Trim();
  return m_pDBNet && m_pDBNet->ExecuteSQLNet("UPDATE " + table + " SET INPUT = 0 WHERE " + filter) == 1;
}

bool CInpPaspDlg::ReadComparHReg(float* pLoadLin, float* pLoadCirc) {
  *pLoadLin = 0;
  *pLoadCirc = 0;
  if (m_nVospra == 0) return true;
  CRecComparHReg rs(m_pDBNet);
  m_bHasCLoadLin = rs.m_bCLOADLIN;
  m_bHasCLoadCirc = rs.m_bCLOADCIRC;
  if (!OpenRead(rs) || rs.IsEOF()) return false;
  // A NULL reads as 0 (the framework's null of a real).
  if (rs.m_bCLOADLIN && !rs.IsFieldNull(&rs.m_CLOADLIN)) *pLoadLin = rs.m_CLOADLIN;
  if (rs.m_bCLOADCIRC && !rs.IsFieldNull(&rs.m_CLOADCIRC)) *pLoadCirc = rs.m_CLOADCIRC;
  m_aRuleVal.COEFEL = rs.IsFieldNull(&rs.m_COEFEL) ? 0.0f : rs.m_COEFEL;
  return true;
}

bool CInpPaspDlg::CheckBranchEnds(BYTE* pCount, long* aBranch, BYTE* aFlagB) {
  *pCount = 0;
  CRecBranch rs(m_pDBNet, m_nSystem);
  rs.m_strFilter = NodeFilter("ANUMNODE", m_nObjNum);
  if (!OpenRead(rs)) return false;
  if (rs.IsEOF() && !Requery(rs, NodeFilter("NUMNODE", m_nObjNum))) return false;
  if (!rs.IsEOF()) {
    *pCount = CollectBranches(rs, aBranch, aFlagB, kMaxCols);
    return true;
  }
  m_sMess2.LoadString(IDS_OR_NO_BRANCHES);
  AfxMessageBox(m_sMess2, MB_ICONEXCLAMATION | MB_OK);
  rs.Close();
  CDialog::OnCancel();
  return false;
}

bool CInpPaspDlg::ReadBranchRow(long nBranch, BYTE* pFlagB) {
  CRecBranch rs(m_pDBNet, m_nSystem);
  rs.m_strFilter = NodeFilter("NBRANCH", nBranch);
  if (!OpenRead(rs) || rs.IsEOF()) return false;
  *pFlagB = rs.m_FLAGB;
  return true;
}
