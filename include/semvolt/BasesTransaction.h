// One transaction over the several bases an edit writes: each base begun once before anything is
// written, a base already in its caller's transaction joined (the caller commits it), every base
// begun here committed together, and rolled back when the edit leaves without committing. Where our
// driver can, another base's tables are joined into one base's transaction (Join): one connection,
// one commit over both files.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "db/DriverAttributes.h"
#include "semvolt/DatabNet.h"

class BasesTransaction {
 public:
  BasesTransaction() = default;
  BasesTransaction(const BasesTransaction&) = delete;
  BasesTransaction& operator=(const BasesTransaction&) = delete;
  ~BasesTransaction() {
    for (CDatabNet* db : m_begun) RollbackQuietly(db);
  }
  // Begins the base with `begin` unless it is missing, in a transaction already or begun here;
  // false when it could not begin (those begun are rolled back on leaving).
  template <class BeginFn>
  bool Begin(CDatabNet* db, BeginFn begin) {
    if (!db || db->IsInTransaction() || std::find(m_begun.begin(), m_begun.end(), db) != m_begun.end())
      return true;
    if (!begin(db)) return false;
    m_begun.push_back(db);
    return true;
  }
  bool Begin(CDatabNet* db) {
    return Begin(db, [](CDatabNet* d) { return bool(d->BeginTrans()); });
  }
  // The connection on which the edit reaches `other`'s tables: `into` is begun (as Begin) and,
  // where the driver can join `other`'s tables (all of them, or those named) into `into`'s
  // transaction, `into` itself, `other` staying untouched; otherwise (a server, another driver, a
  // file that cannot be attached inside a transaction already begun, a name of `into` clashing)
  // `other` is begun as Begin does and returned. Null when `other` is null or a base could not
  // begin. The join ends with `into`'s transaction. Each base is begun with `begin` where given.
  template <class BeginFn>
  CDatabNet* Join(CDatabNet* into, CDatabNet* other, std::initializer_list<const char*> tables, BeginFn begin) {
    if (!other) return nullptr;
    if (into == other) return Begin(into, begin) ? into : nullptr;
    if (!Begin(into, begin)) return nullptr;
    if (into && JoinBase(into, other, tables)) return into;
    return Begin(other, begin) ? other : nullptr;
  }
  CDatabNet* Join(CDatabNet* into, CDatabNet* other, std::initializer_list<const char*> tables = {}) {
    return Join(into, other, tables, [](CDatabNet* d) { return bool(d->BeginTrans()); });
  }
  // A table of another base joined under another name: the table, and the name it is reached under.
  struct Renamed {
    CString table, name;
  };
  // Whether `into` has an object by the name: a table, a query or a link of its own (or a table
  // joined into it), which statements naming it reach.
  static bool HasName(CDatabNet* into, const CString& name) {
    return into->isTable(name) >= 0 || into->isQuery(name) >= 0 || into->isLinked(name) >= 0;
  }
  // The name another base's table is joined under where `into` has one of its own by the table's
  // name: `<table>_joined<n>`, the first that neither `into` nor `taken` has.
  static CString FreeName(CDatabNet* into, const CString& table, const std::vector<CString>& taken) {
    CString name;
    for (int n = 1;; ++n) {
      name.Format("%s_joined%d", table.GetString(), n);
      if (!HasName(into, name) &&
          std::none_of(taken.begin(), taken.end(), [&](const CString& t) { return !t.CompareNoCase(name); }))
        return name;
    }
  }
  // The names for joining every table of `other` into `into`: `tables` receives each table of
  // `other`, `names` the name it is reached under: its own, or, where `into` has an object of that
  // name (whose statements by the name would reach it instead of the joined table), one FreeName
  // gives, which `renamed` receives too.
  static void EveryTable(CDatabNet* into, CDatabNet* other, std::vector<CString>& tables, std::vector<CString>& names,
                         std::vector<Renamed>& renamed) {
    for (INT_PTR i = 0; i < other->m_tableNames.GetSize(); ++i) {
      const CString& table = other->m_tableNames[i];
      // The driver's own tables are no base's to join.
      CString upper = table;
      upper.MakeUpper();
      if (other->m_tableTypes[i] != "TABLE" || upper.Find("JET_") == 0 || upper.Find("SQLITE_") == 0) continue;
      tables.push_back(table);
      if (!HasName(into, table)) {
        names.push_back(table);
        continue;
      }
      names.push_back(FreeName(into, table, names));
      renamed.push_back({table, names.back()});
    }
  }
  // Joins every table of `other` into `into`'s transaction as EveryTable names them (the tables
  // joined under another name into `renamed`); otherwise as Join.
  CDatabNet* JoinEvery(CDatabNet* into, CDatabNet* other, std::vector<Renamed>& renamed) {
    if (!other) return nullptr;
    if (into == other) return Begin(into) ? into : nullptr;
    if (!Begin(into)) return nullptr;
    if (into) {
      std::vector<CString> tables, names;
      std::vector<Renamed> wanted;
      EveryTable(into, other, tables, names, wanted);
      std::vector<const char*> t, n;
      for (size_t k = 0; k < tables.size(); ++k) {
        t.push_back(tables[k].GetString());
        n.push_back(names[k].GetString());
      }
      if (JoinBase(into, other, t.data(), int(t.size()), n.data())) {
        renamed.insert(renamed.end(), wanted.begin(), wanted.end());
        return into;
      }
    }
    return Begin(other) ? other : nullptr;
  }

  // Whether a base was begun here (and is not yet committed or rolled back).
  bool BegunAny() const { return !m_begun.empty(); }
  // Commits every base begun here; false, with every base not yet committed rolled back, when one
  // refuses. No base commits while another one tells that its commit would be refused, so a refusal
  // the driver can foresee (a deferred constraint broken, a transaction the server gave up) leaves
  // every base as it was; only a refusal no base could foresee (the disk failing under the commit)
  // can leave the bases committed before it.
  bool Commit() {
    for (CDatabNet* db : m_begun)
      if (CommitRefused(db)) return false;
    bool ok = true;
    for (CDatabNet* db : m_begun) {
      if (ok) {
        try {
          ok = db->CommitTrans() != FALSE;
        } catch (CDBException* e) {
          e->Delete();
          ok = false;
        }
        if (ok) continue;
      }
      RollbackQuietly(db);
    }
    m_begun.clear();
    return ok;
  }

  // Whether the base's driver tells that a commit now would be refused; a driver that cannot tell
  // (not ours) is answered by its commit.
  static bool CommitRefused(CDatabNet* db) {
    long long refused = 0;
    SQLINTEGER length = 0;
    return SQL_SUCCEEDED(
               SQLGetConnectAttr(db->m_hdbc, kUlmAttrCommitRefused, &refused, sizeof refused, &length)) &&
           refused != 0;
  }
  // Asks the driver of `into` to join `other`'s tables (all of them, or those named) into `into`'s
  // transaction, begun by the caller; false where it does not (nothing is then joined).
  static bool JoinBase(CDatabNet* into, CDatabNet* other, std::initializer_list<const char*> tables) {
    return JoinBase(into, other, tables.size() ? tables.begin() : nullptr, int(tables.size()));
  }
  // The same with the names in an array (count 0: every table); `names`, where given, holds the
  // name each table is reached under on `into` (a null entry: its own).
  static bool JoinBase(CDatabNet* into, CDatabNet* other, const char* const* tables, int count,
                       const char* const* names = nullptr) {
    if (into->m_hdbc == SQL_NULL_HDBC || other->m_hdbc == SQL_NULL_HDBC || other->IsInTransaction()) return false;
    SQLHDBC known = SQL_NULL_HDBC;
    SQLINTEGER length = 0;
    if (!SQL_SUCCEEDED(SQLGetConnectAttr(other->m_hdbc, kUlmAttrJoinBase, &known, sizeof known, &length)) ||
        known == SQL_NULL_HDBC)
      return false;
    UlmJoinBase join{known, count > 0 ? tables : nullptr, count > 0 ? count : 0, count > 0 ? names : nullptr};
    return SQL_SUCCEEDED(SQLSetConnectAttr(into->m_hdbc, kUlmAttrJoinBase, &join, SQL_IS_POINTER));
  }

 private:
  static void RollbackQuietly(CDatabNet* db) {
    try {
      db->Rollback();
    } catch (CDBException* e) {
      e->Delete();
    }
  }

  std::vector<CDatabNet*> m_begun;
};
