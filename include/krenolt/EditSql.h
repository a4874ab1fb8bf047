// Statements of map editing on the network and archive bases: whole numbers bound as parameters.
#pragma once

#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include "core/CString.h"
#include "semvolt/BasesTransaction.h"

class CDatabNet;
class CScrObj;

CString NumText(long v);
// Runs a statement whose '?' parameters are the given numbers, in the database's retry loop;
// rowsChanged, when given, receives the rows it changed (-1 when it did not run).
int ExecNumbers(CDatabNet* db, const CString& sql, std::initializer_list<long> values,
                long* rowsChanged = nullptr);
// The rows of a SELECT, each column read as text; false when it cannot be read.
bool ReadTextRows(CDatabNet* db, const CString& sql, int columns, std::vector<std::vector<CString>>& rows);
// The passport length of a branch: the sum of the sections of its first pipe (a heat branch's
// supply and return pipes each run the whole branch, so they are not added up); 0 when the branch
// has no sections or there is no section table. False when the sections cannot be read.
bool BranchPassportLength(CDatabNet* net, long branch, double& length);
// The length of a line on the map in metres: its polyline length (thousandths of a map unit)
// times the map's metres per map unit.
double MapLengthMetres(const CScrObj* line);
// Begins the transaction of one user operation on the network base (true inside one already);
// refused with message 24231 when it cannot begin.
bool BeginOperation(CDatabNet* db, int what);
// Begins the base in the transaction of one user operation, joining its caller's transaction;
// refused with message 24231 when it cannot begin.
bool BeginOperation(BasesTransaction& bases, CDatabNet* db, int what);
// Commits the transaction of one user operation; when a base refuses, every base is left as it was
// and outside any transaction, and message IDS_EDIT_NOT_COMMITTED says so.
bool CommitOperation(BasesTransaction& bases, int what);

// One transaction over the bases one edit writes, on one connection where the driver can: the
// edit's first base is begun, and every other base it writes is joined into that connection (its
// tables named, reached there under their own names), so that one commit covers every file; where
// the driver does not join (a server, another driver), the other base is begun on its own
// connection, as a transaction over several connections. While the edit runs, EditBase gives the
// connection that runs a base's tables; edits inside it (a deletion inside a merge) take the bases
// it began and joined. Rolled back unless committed.
class EditTransaction {
 public:
  EditTransaction();
  ~EditTransaction();
  EditTransaction(const EditTransaction&) = delete;
  EditTransaction& operator=(const EditTransaction&) = delete;
  // Begins a base of the edit (the connection an enclosing edit runs it on, if any): the first one
  // begun is the one other bases join into, a later one is begun on its own connection beside it.
  // True for a null base. With `what` >= 0 a base that cannot begin is refused with message 24231 (as
  // BeginOperation); with -1, a base that cannot transact is left outside any transaction.
  bool Begin(CDatabNet* db, int what);
  // Adds `other` to the edit: its tables named here (those it has; no names: every table, one whose
  // name the connection has under another name that TableName gives) are joined into the
  // connection of the base begun first, and are in that connection's table list (isTable) while
  // joined; names given that the connection reaches already through its links run there as they are. Where that cannot be (the driver does not join, or
  // the connection has a table or view of its own by a name given), `other` is begun on its own
  // connection (message and refusal as Begin). True for a null or same base.
  bool Join(CDatabNet* other, std::initializer_list<const char*> tables, int what);
  bool Join(CDatabNet* other, const std::vector<const char*>& tables, int what);
  // As Join, where those of the tables named in `renamable` that the connection has a table of its
  // own by are joined under another name (TableName gives it), not failing the join: for tables
  // that only statements asking TableName reach (a cascade deleter's).
  bool Join(CDatabNet* other, const std::vector<const char*>& tables, const std::vector<const char*>& renamable,
            int what);
  // As Join, except that where the tables cannot be joined `other` is left outside the edit, on its
  // own connection as it is (false then).
  bool Reach(CDatabNet* other, const std::vector<const char*>& tables);
  // Commits every base begun here (BasesTransaction::Commit); the joins end with it.
  bool Commit();
  // Runs `then` once what the edit wrote is committed: after this edit's commit where it began a
  // base of its own (or runs inside none), else after the commit of the edit it runs inside, which
  // commits its bases. Dropped when the edit, or that one, ends without committing.
  void AfterCommit(std::function<void()> then) { m_afterCommit.push_back(std::move(then)); }
  // The connection that runs `db`'s tables in this edit (or an enclosing one); db itself otherwise.
  CDatabNet* Base(CDatabNet* db) const;
  // The name `db`'s table has on that connection where it was joined under another name; empty
  // otherwise (its own name).
  CString TableName(CDatabNet* db, const CString& table) const;

 private:
  bool BeginOwn(CDatabNet* db, int what);
  bool JoinInto(CDatabNet* other, const std::vector<const char*>& tables,
                const std::vector<const char*>& renamable = {});
  void ShowJoined(CDatabNet* other, const std::vector<CString>& names, const std::vector<CString>& under);
  void Unjoin();

  BasesTransaction m_bases;
  std::vector<std::function<void()>> m_afterCommit;
  CDatabNet* m_into = nullptr;
  std::vector<std::pair<CDatabNet*, CDatabNet*>> m_routes;  // base -> connection that runs it
  struct Renamed {
    CDatabNet* base;
    CString table, name;
  };
  std::vector<Renamed> m_renamed;  // tables joined under another name
  INT_PTR m_shown = 0;  // the size of the table list of m_into before joined tables were added
  EditTransaction* m_outer;
};
// The connection that runs `db`'s tables in the edit under way: the one it was joined into, db
// itself outside an edit or where it keeps its own connection.
CDatabNet* EditBase(CDatabNet* db);
// The name `db`'s table has on the connection EditBase gives, where it was joined there under
// another name; empty otherwise.
CString EditTableName(CDatabNet* db, const CString& table);
// Runs `then` after the edit under way commits (EditTransaction::AfterCommit), at once outside one.
void AfterEditCommit(std::function<void()> then);
