// Production orders: the boule 0 of new order goods with the operations of its goods type, and a
// range of certificates numbered from one entered prefix, written all together or not at all.
#include <cstdlib>

#include "FormRows.h"
#include "FinishText.h"
#include "ServiceQueries.h"
#include "oradsy/InpPaspDlg.h"
#include "oradsy/Resource.h"

void CInpPaspDlg::SetOrdCertKeyVals() {
  CTableKey* key = FindTablKey("OrdCert");
  if (!key) return;
  for (int j = 0; j < key->m_nKey && j < kMaxKeys; ++j)
    if (!key->m_asKeyVal[j].IsEmpty()) SetFieldVal("OrdCert", key->m_asKeyField[j], key->m_asKeyVal[j], 1);
}

bool CInpPaspDlg::WrOrdCertRange(int first, int last) {
  m_bCertErr = FALSE;
  if (!m_pDBNet || !m_pDBNet->BeginTrans()) return false;
  // What a failed range leaves is what it found: the next attempt numbers from the same key.
  const CString firstKey = GetKeyVal("OrdCert", "CODORDCERT");
  const int tablesBefore = m_nTablWrite;
  // The whole range is one transaction: a certificate the base refuses leaves none of the range.
  bool ok = true;
  for (int n = first; ok && n <= last; ++n) {
    CString good;
    good.Format("%s-%d", m_asColVal[0].GetString(), n);
    SetOrdCertKeyVals();
    SetFieldVal("OrdCert", "NumGood", good, 1);
    if (!AddTablWrite("ORDCERT", m_nTablIdCur)) {
      ok = false;
      break;
    }
    if (!ContrValUnicKey(m_sTabl)) {
      m_bCertErr = TRUE;
      continue;
    }
    // Each certificate is a row of its own: inserted, never the one before updated.
    for (const CString& name : {CString("ORDCERT"), CString("OrdCert"), CString("ordcert")})
      if (POSITION pos = m_lstRowTabl.Find(name)) m_lstRowTabl.RemoveAt(pos);
    for (int i = 0; ok && i < m_nTablWrite; ++i) ok = WrTabl(i) == 1;
    if (!ok) break;
    CString next;
    next.Format("%d", std::atoi(GetKeyVal("OrdCert", "CODORDCERT")) + 1);
    SetKeyVal("OrdCert", "CODORDCERT", next);
  }
  if (ok) ok = oradsy::CommitQuietly(m_pDBNet);
  if (!ok) {
    oradsy::RollbackQuietly(m_pDBNet);
    SetKeyVal("OrdCert", "CODORDCERT", firstKey);
    m_nTablWrite = tablesBefore;
    m_nNumAlg = m_nNumAlg2;
    AfxMessageBox(oradsy::FinText(IDS_OR_WRITE_FAILED), MB_ICONSTOP);
    return false;
  }
  m_nTablWrite = 0;
  m_bWritten = 1;
  return !m_bCertErr;
}

bool CInpPaspDlg::WrOrdOp() {
  CString goods = GetKeyVal("ORDBOULE", "CODTGO"), boule = GetKeyVal("ORDBOULE", "CODORDBOULE");
  if (goods.IsEmpty()) goods = GetFieldVal("ORDBOULE", "CODTGO");
  if (boule.IsEmpty()) boule = GetFieldVal("ORDBOULE", "CODORDBOULE");
  CString g, b;
  if (!SqlNumber(goods, &g) || !SqlNumber(boule, &b)) return false;
  // The goods' type: goods without a row (or without a type) have no operations to copy, and their
  // boule is refused rather than written without them.
  CString typeText;
  if (!GetSqlStrDb(m_pDBNet, "SELECT CODTG AS [VALUE] FROM ORDGOODS WHERE CODTGO=" + g, &typeText)) return false;
  CString type;
  if (!SqlNumber(typeText.Trim(), &type)) return false;
  CString sql;
  sql.Format("SELECT NUMOP, CODOP FROM listoptg WHERE CODTG=%s", type.GetString());
  oradsy::Rows rows;
  if (!oradsy::ReadRows(m_pDBCity ? m_pDBCity : m_pDBNet, sql, 2, rows)) return false;
  int n = 0;
  for (const auto& r : rows) {
    CString insert;
    insert.Format("INSERT INTO ORDOP(CODTGO,CODORDBOULE,CODORDOP,NUMOP,CODOP) VALUES(%s,%s,%d,%ld,%ld)", g.GetString(),
                  b.GetString(), ++n, std::atol(r[0]), std::atol(r[1]));
    if (m_pDBNet->ExecuteSQLNet(insert) != 1) return false;
  }
  return true;
}

bool CInpPaspDlg::WrOrdBoule() {
  const CString goods = GetKeyVal("ORDGOODS", "CODTGO");
  CString g;
  if (!SqlNumber(goods, &g)) return false;
  SetFieldVal("ORDBOULE", "CODTGO", goods, 0);
  SetFieldVal("ORDBOULE", "CODORDBOULE", "0", 0);
  if (m_pDBNet->ExecuteSQLNet("INSERT INTO ORDBOULE(CODTGO,CODORDBOULE) VALUES(" + g + ",0)") != 1) return false;
  return WrOrdOp();
}
