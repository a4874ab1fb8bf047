// Field rules' readers of the node connections (NODEXT) of a branch and of the object's node, and
// the object's query row on one key value.
#include "oradsy/InpPaspDlg.h"
#include "oradsy/Recordsets.h"

namespace {

// The connections the filter selects, read forward only; false when they cannot be read.
bool OpenNodExt(CRecNodExt& rs, const char* field, long number) {
  rs.m_strFilter.Format("%s=%ld", field, number);
  return rs.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) == 1;
}

}  // namespace

BYTE CInpPaspDlg::ReadNodExtBranch(long nbranch, float* geodh1, float* geodh2) {
  CRecNodExt rs(m_pDBNet, m_nSystem);
  if (!OpenNodExt(rs, "NBRANCH", nbranch)) return 0;
  *geodh1 = *geodh2 = 0;
  if (rs.IsEOF()) return 0;
  for (; !rs.IsEOF(); rs.MoveNext()) {
    if (*geodh1 == 0)
      *geodh1 = rs.m_GEODH;
    else
      *geodh2 = rs.m_GEODH;
  }
  return 1;
}

BYTE CInpPaspDlg::ReadNodExtNode(int* count, CArray<long, long>* nbranches) {
  CRecNodExt rs(m_pDBNet, m_nSystem);
  if (!OpenNodExt(rs, "NUMNODE", m_nObjNum)) return 0;
  *count = 0;
  nbranches->RemoveAll();
  if (rs.IsEOF()) return 0;
  for (; !rs.IsEOF(); rs.MoveNext()) nbranches->Add(rs.m_NBRANCH);
  *count = static_cast<int>(nbranches->GetSize());
  return 1;
}

void CInpPaspDlg::FreeObjQuery() {
  delete m_pRecObj;
  m_pRecObj = nullptr;
  m_strObjFilter.Empty();
}

BYTE CInpPaspDlg::OpenObjQuery(CString table, CString keyField, BYTE quoted, CString keyValue) {
  FreeObjQuery();
  CString key;
  if (quoted)
    key = SqlText(keyValue);
  else if (!SqlNumber(keyValue, &key))
    return 0;
  // The form's query helper opens it; its own query row stays as it was.
  CRecUniText* const kept = m_pRecQuery;
  const BYTE keptOpen = m_bQueryOpen;
  m_pRecQuery = nullptr;
  m_bQueryOpen = 0;
  const BOOL ok = OpenQueryUni(table, keyField + "=" + key, CString());
  m_pRecObj = ok ? m_pRecQuery : nullptr;
  if (!ok) FreeQuery();
  m_pRecQuery = kept;
  m_bQueryOpen = keptOpen;
  if (m_pRecObj) m_strObjFilter = keyField + "=" + key;
  return m_pRecObj ? 1 : 0;
}
