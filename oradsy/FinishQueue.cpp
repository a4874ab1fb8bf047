// The queues of statements the finishing rules make: nothing a finishing decides changes a table
// before the form's write. Statements of the object's base run first inside the write's
// transaction (a refused write or a cancelled form leaves every table as it was); label statements
// of the graphics or town base (and edges of a calculation base the object's base does not reach)
// run in one transaction right after the commit.
#include <cctype>
#include <cstdlib>
#include <vector>

#include "FinishText.h"
#include "ServiceQueries.h"
#include "oradsy/InpPaspDlg.h"
#include "oradsy/Resource.h"
#include "semvolt/BasesTransaction.h"

namespace {

// Executes one statement with its values bound as texts; 1 done.
int RunBound(CDatabNet* db, const CString& sql, const CStringArray& values) {
  if (values.GetSize() == 0) return db->ExecuteSQLNet(sql);
  CArray<int, int> numbers;
  for (int i = 0; i < values.GetSize(); ++i) numbers.Add(0);
  return db->ExecuteBoundNet(sql, values, numbers);
}

// The table a queued statement writes: the name after UPDATE, INSERT INTO or DELETE FROM (the forms
// the finishing queues); empty for any other text.
CString WrittenTable(const CString& sql) {
  const char* p = sql.GetString();
  auto blanks = [&] {
    while (*p && std::isspace(static_cast<unsigned char>(*p))) ++p;
  };
  auto word = [&](const char* w) {
    blanks();
    size_t n = 0;
    while (w[n] && std::toupper(static_cast<unsigned char>(p[n])) == w[n]) ++n;
    if (w[n] || !std::isspace(static_cast<unsigned char>(p[n]))) return false;
    p += n;
    return true;
  };
  if (!word("UPDATE") && !(word("INSERT") && word("INTO")) && !(word("DELETE") && word("FROM"))) return {};
  blanks();
  const char* start = p;
  while (*p && (std::isalnum(static_cast<unsigned char>(*p)) || *p == '_')) ++p;
  return p > start && (!*p || std::isspace(static_cast<unsigned char>(*p))) ? CString(start, int(p - start))
                                                                              : CString();
}

}  // namespace

// Joins the tables the queued statements of `other` write into the transaction begun on `into`,
// before anything is written in it: false where the driver does not (a server, a name `into` has of
// its own, a statement whose table is not told), nothing then joined.
bool CInpPaspDlg::JoinLabelBase(CDatabNet* into, CDatabNet* other) {
  std::vector<CString> names;
  for (const CLabelSql& s : m_labelSql) {
    if (s.db != other) continue;
    const CString table = WrittenTable(s.sql);
    if (table.IsEmpty()) return false;
    bool known = false;
    for (const CString& n : names) known = known || n.CompareNoCase(table) == 0;
    if (!known) names.push_back(table);
  }
  if (names.empty()) return false;
  std::vector<const char*> texts;
  for (const CString& n : names) texts.push_back(n.GetString());
  return BasesTransaction::JoinBase(into, other, texts.data(), int(texts.size()));
}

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
  // The bases the statements lie in. Where the driver joins the tables a further base's statements
  // write into the first base's transaction (files), they run on the first base's connection: one
  // commit over both files, so that a process that dies in it leaves no base written without the
  // other. Otherwise (a server) that base has a transaction of its own and the bases commit one
  // after the other. Every base rolls back when one statement fails.
  std::vector<CDatabNet*> bases;
  for (const CLabelSql& s : m_labelSql) {
    bool known = false;
    for (CDatabNet* b : bases) known = known || b == s.db;
    if (!known && s.db) bases.push_back(s.db);
  }
  bool ok = true;
  std::vector<CDatabNet*> open;
  // The connection each base's statements run on, in the order of `bases`.
  std::vector<CDatabNet*> runOn;
  // A base that throws (a refused commit, a lost connection) fails the labels like a refused
  // statement; every base begun here leaves its transaction.
  try {
    for (CDatabNet* b : bases) {
      if (!open.empty() && JoinLabelBase(open.front(), b)) {
        runOn.push_back(open.front());
        continue;
      }
      if (!b->BeginTrans()) {
        ok = false;
        break;
      }
      open.push_back(b);
      runOn.push_back(b);
    }
    for (size_t i = 0; ok && i < m_labelSql.size(); ++i) {
      CDatabNet* db = nullptr;
      for (size_t b = 0; b < bases.size() && b < runOn.size(); ++b)
        if (bases[b] == m_labelSql[i].db) db = runOn[b];
      ok = db && RunBound(db, m_labelSql[i].sql, m_labelSql[i].values) == 1;
    }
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
