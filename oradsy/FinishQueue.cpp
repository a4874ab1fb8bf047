// The queues of statements the finishing rules make: nothing a finishing decides changes a table
// before the form's write. Statements of the object's base run first inside the write's
// transaction (a refused write or a cancelled form leaves every table as it was); label statements
// of the graphics or town base run in a transaction of their own right after the commit.
#include <cstdlib>

#include "FinishText.h"
#include "ServiceQueries.h"
#include "oradsy/InpPaspDlg.h"
#include "oradsy/Resource.h"

namespace {

// Executes one statement with its values bound as texts; 1 done.
int RunBound(CDatabNet* db, const CString& sql, const CStringArray& values) {
  if (values.GetSize() == 0) return db->ExecuteSQLNet(sql);
  CArray<int, int> numbers;
  for (int i = 0; i < values.GetSize(); ++i) numbers.Add(0);
  return db->ExecuteBoundNet(sql, values, numbers);
}

}  // namespace

void CInpPaspDlg::QueueFinishSql(CString sql, std::initializer_list<CString> values) {
  CFinishSql s;
  s.sql = sql;
  for (const CString& v : values) s.values.Add(v);
  m_finishSql.push_back(s);
}

int CInpPaspDlg::RunFinishSql() {
  if (!m_pDBNet) return m_finishSql.empty() ? 1 : 0;
  for (const CFinishSql& s : m_finishSql)
    if (RunBound(m_pDBNet, s.sql, s.values) != 1) return 0;
  return 1;
}

void CInpPaspDlg::QueueLabelSql(CDatabNet* db, CString sql, std::initializer_list<CString> values) {
  CLabelSql s;
  s.db = db;
  s.sql = sql;
  for (const CString& v : values) s.values.Add(v);
  m_labelSql.push_back(s);
}

bool CInpPaspDlg::RunLabelSql() {
  if (m_labelSql.empty()) return true;
  // One transaction per base the labels lie in; every base rolls back when one statement fails.
  std::vector<CDatabNet*> bases;
  for (const CLabelSql& s : m_labelSql) {
    bool known = false;
    for (CDatabNet* b : bases) known = known || b == s.db;
    if (!known && s.db) bases.push_back(s.db);
  }
  bool ok = true;
  std::vector<CDatabNet*> open;
  // A base that throws (a refused commit, a lost connection) fails the labels like a refused
  // statement; every base begun here leaves its transaction.
  try {
    for (CDatabNet* b : bases) {
      if (!b->BeginTrans()) {
        ok = false;
        break;
      }
      open.push_back(b);
    }
    for (size_t i = 0; ok && i < m_labelSql.size(); ++i)
      ok = m_labelSql[i].db && RunBound(m_labelSql[i].db, m_labelSql[i].sql, m_labelSql[i].values) == 1;
  } catch (CException* e) {
    e->Delete();
    ok = false;
  }
  for (CDatabNet* b : open) {
    if (ok) ok = oradsy::CommitQuietly(b);
    if (!ok) oradsy::RollbackQuietly(b);
  }
  m_labelSql.clear();
  m_nLabelKept = 0;
  if (!ok) {
    AfxMessageBox(oradsy::FinText(IDS_OR_FIN_LABELS_FAILED), MB_ICONEXCLAMATION);
    return false;
  }
  // The labels now show the name as written: its ranges and text are the ones shown from here on.
  for (int i = 0; m_bLabelRangesNew && i < m_nLabels && i < kMaxLabels; ++i) {
    m_anLabelFirst[i] = m_anLabelFirstNew[i];
    m_anLabelLast[i] = m_anLabelLastNew[i];
  }
  m_bLabelRangesNew = 0;
  m_strNameOld = m_strName;
  m_nNumTpNamOld = m_nNumTpNam;
  return true;
}

void CInpPaspDlg::DropFinishQueue() {
  if (m_finishSql.size() > m_nFinishKept) m_finishSql.resize(m_nFinishKept);
  if (m_labelSql.size() > m_nLabelKept) m_labelSql.resize(m_nLabelKept);
}

void CInpPaspDlg::KeepFinishQueue() {
  m_nFinishKept = m_finishSql.size();
  m_nLabelKept = m_labelSql.size();
}

void CInpPaspDlg::ClearFinishQueue() {
  m_finishSql.clear();
  m_labelSql.clear();
  m_nFinishKept = m_nLabelKept = 0;
}
