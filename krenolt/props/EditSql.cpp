// Bound statements of map editing.
#include "krenolt/EditSql.h"

#include <algorithm>
#include <cstdlib>

#include "krenolt/MapEnv.h"
#include "krenolt/ScrObj.h"
#include "semvolt/BasesTransaction.h"
#include "semvolt/DatabNet.h"
#include "tolvar/StringRc.h"
#include "../res/edit.h"

CString NumText(long v) {
  CString s;
  s.Format("%ld", v);
  return s;
}

int ExecNumbers(CDatabNet* db, const CString& sql, std::initializer_list<long> values, long* rowsChanged) {
  CStringArray v;
  CArray<int, int> asNumber;
  for (long x : values) {
    v.Add(NumText(x));
    asNumber.Add(1);
  }
  return db->ExecuteBoundNet(sql, v, asNumber, rowsChanged);
}

bool ReadTextRows(CDatabNet* db, const CString& sql, int columns, std::vector<std::vector<CString>>& rows) {
  CRecordNet rs(db, sql);
  if (rs.OpenNet(sql, 0, "", CRecordset::forwardOnly) != 1) return false;
  for (; !rs.IsEOF(); rs.MoveNext()) {
    std::vector<CString> row(static_cast<size_t>(columns));
    for (int i = 0; i < columns; ++i) rs.GetFieldValueNet(short(i), row[size_t(i)]);
    rows.push_back(row);
  }
  rs.Close();
  return true;
}

bool BranchPassportLength(CDatabNet* net, long branch, double& length) {
  length = 0;
  if (!net) return false;
  if (net->isTable("site") < 0) return true;
  const CString b = NumText(branch);
  std::vector<std::vector<CString>> rows;
  if (!ReadTextRows(net,
                    "SELECT sum(LENGTH) FROM site WHERE NBRANCH = " + b +
                        " AND TFB = (SELECT min(TFB) FROM site WHERE NBRANCH = " + b + ")",
                    1, rows))
    return false;
  if (!rows.empty() && !rows[0][0].IsEmpty()) length = atof(rows[0][0]);
  return true;
}

double MapLengthMetres(const CScrObj* line) {
  const double mash = MapEnv().mash > 0 ? MapEnv().mash : 1.0;
  return line ? line->GetLength() / 1000.0 * mash : 0;
}

bool BeginOperation(CDatabNet* db, int what) {
  if (!db) return false;
  if (db->IsInTransaction()) return true;
  if (!db->CanTransact() || !db->BeginTrans()) {
    AfxMessageBoxFE(24231, what);
    return false;
  }
  return true;
}

bool BeginOperation(BasesTransaction& bases, CDatabNet* db, int what) {
  if (!db) return false;
  return bases.Begin(db, [what](CDatabNet* d) { return BeginOperation(d, what); });
}

bool CommitOperation(BasesTransaction& bases, int what) {
  if (bases.Commit()) return true;
  AfxMessageBoxFE(IDS_EDIT_NOT_COMMITTED, what);
  return false;
}

namespace {

EditTransaction* g_edit = nullptr;  // the innermost edit under way

}  // namespace

EditTransaction::EditTransaction() : m_outer(g_edit) { g_edit = this; }

EditTransaction::~EditTransaction() {
  Unjoin();
  if (g_edit == this) g_edit = m_outer;
}

bool EditTransaction::BeginOwn(CDatabNet* db, int what) {
  if (what < 0) return !db->CanTransact() || m_bases.Begin(db);
  return m_bases.Begin(db, [what](CDatabNet* d) { return BeginOperation(d, what); });
}

bool EditTransaction::Begin(CDatabNet* db, int what) {
  if (!db) return true;
  db = Base(db);
  if (!m_into) m_into = db;
  return BeginOwn(db, what);
}

bool EditTransaction::Join(CDatabNet* other, std::initializer_list<const char*> tables, int what) {
  return Join(other, std::vector<const char*>(tables), what);
}

bool EditTransaction::Join(CDatabNet* other, const std::vector<const char*>& tables, int what) {
  if (!other) return true;
  if (!m_into) return Begin(other, what);
  return JoinInto(other, tables) || BeginOwn(other, what);
}

bool EditTransaction::Join(CDatabNet* other, const std::vector<const char*>& tables,
                           const std::vector<const char*>& renamable, int what) {
  if (!other) return true;
  if (!m_into) return Begin(other, what);
  return JoinInto(other, tables, renamable) || BeginOwn(other, what);
}

bool EditTransaction::Reach(CDatabNet* other, const std::vector<const char*>& tables) {
  return other && m_into && JoinInto(other, tables);
}

bool EditTransaction::JoinInto(CDatabNet* other, const std::vector<const char*>& tables,
                               const std::vector<const char*>& renamable) {
  CDatabNet* into = m_into;
  if (Base(other) != other || other == into) {
    m_routes.emplace_back(other, Base(other));
    return true;
  }
  if (!into->IsInTransaction()) return false;
  // The tables to join and the name each is joined under. No names: every table of the other base,
  // one whose name the connection has (a table, a query, a link of its own) under another name,
  // which only statements asking TableName reach. Names given: those the connection reaches
  // through its links already need no join; one it has of its own would hide the other base's: no
  // join then, unless the table may be joined under another name (a table the caller reaches only
  // through TableName, joined so also where a link of the connection has its name, which may reach
  // another base).
  std::vector<CString> names, under;
  std::vector<BasesTransaction::Renamed> renamed;
  if (tables.empty()) {
    BasesTransaction::EveryTable(into, other, names, under, renamed);
  } else {
    for (const char* t : tables) {
      if (other->isTable(t) < 0) continue;
      const bool renames =
          std::any_of(renamable.begin(), renamable.end(), [t](const char* r) { return !CString(r).CompareNoCase(t); });
      if (!BasesTransaction::HasName(into, t)) {
        names.emplace_back(t);
        under.emplace_back(t);
      } else if (renames) {
        names.emplace_back(t);
        under.push_back(BasesTransaction::FreeName(into, t, under));
        renamed.push_back({t, under.back()});
      } else if (into->isLinked(t) < 0) {
        return false;
      }
    }
    if (names.empty()) {
      m_routes.emplace_back(other, into);
      return true;
    }
  }
  std::vector<const char*> n, as;
  for (size_t k = 0; k < names.size(); ++k) {
    n.push_back(names[k].GetString());
    as.push_back(under[k].GetString());
  }
  if (!BasesTransaction::JoinBase(into, other, n.data(), int(n.size()), as.data())) return false;
  m_routes.emplace_back(other, into);
  for (const BasesTransaction::Renamed& r : renamed) m_renamed.push_back({other, r.table, r.name});
  ShowJoined(other, names, under);
  return true;
}

void EditTransaction::ShowJoined(CDatabNet* other, const std::vector<CString>& names, const std::vector<CString>& under) {
  // The joined tables are in the connection's table list while joined, so that what asks it
  // (isTable) finds them where its statements reach them.
  if (!m_shown) m_shown = m_into->m_tableNames.GetSize();
  auto add = [this](const CString& name) {
    const INT_PTR own = m_into->m_tableNames.GetSize();
    for (INT_PTR k = 0; k < own; ++k)
      if (m_into->m_tableNames[k].CompareNoCase(name) == 0) return;
    m_into->m_tableNames.Add(name);
    m_into->m_tableTypes.Add("TABLE");
  };
  for (size_t k = 0; k < names.size(); ++k) {
    // The list holds the catalogue's names, in upper case.
    CString name = under[k];
    name.MakeUpper();
    add(under[k].CompareNoCase(names[k]) ? name : other->m_tableNames[other->isTable(names[k])]);
  }
}

void EditTransaction::Unjoin() {
  m_routes.clear();
  m_renamed.clear();
  if (m_shown && m_into && m_into->m_tableNames.GetSize() > m_shown) {
    m_into->m_tableNames.SetSize(m_shown);
    m_into->m_tableTypes.SetSize(m_shown);
  }
  m_shown = 0;
}

bool EditTransaction::Commit() {
  Unjoin();
  const bool own = m_bases.BegunAny() || !m_outer;
  const bool ok = m_bases.Commit();
  std::vector<std::function<void()>> then;
  then.swap(m_afterCommit);
  if (ok && own)
    for (auto& f : then) f();
  else if (ok)
    for (auto& f : then) m_outer->m_afterCommit.push_back(std::move(f));
  return ok;
}

CDatabNet* EditTransaction::Base(CDatabNet* db) const {
  for (const EditTransaction* e = this; e; e = e->m_outer)
    for (const auto& [base, run] : e->m_routes)
      if (base == db) return run;
  return db;
}

CString EditTransaction::TableName(CDatabNet* db, const CString& table) const {
  // A base is joined once, by the edit that began its connection's transaction; an edit inside it
  // only follows that route.
  for (const EditTransaction* e = this; e; e = e->m_outer)
    for (const Renamed& r : e->m_renamed)
      if (r.base == db && !r.table.CompareNoCase(table)) return r.name;
  return CString();
}

CDatabNet* EditBase(CDatabNet* db) { return g_edit ? g_edit->Base(db) : db; }

void AfterEditCommit(std::function<void()> then) {
  if (g_edit)
    g_edit->AfterCommit(std::move(then));
  else
    then();
}

CString EditTableName(CDatabNet* db, const CString& table) {
  return g_edit ? g_edit->TableName(db, table) : CString();
}
