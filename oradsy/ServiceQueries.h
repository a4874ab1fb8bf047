// One-value queries, settings and transactions of the object services.
#pragma once

#include <vector>

#include "core/CString.h"
#include "semvolt/DatabNet.h"

namespace oradsy {

// The first column of the first row as a number (0 without a row); false when the query does not
// open (the database core has said why).
bool ValueLong(CDatabNet* db, const CString& sql, long* value);
bool ValueDouble(CDatabNet* db, const CString& sql, double* value);
// The text of the first row (left alone without a row; *found tells).
bool ValueText(CDatabNet* db, const CString& sql, CString* value, bool* found = nullptr);

// The per-base settings of the current base ("SYSTEM", "VOSPRA", "MODERES").
BYTE CurSystem();
int CurSetting(const char* name, int def);
// How the current base keys its consumers ("KEYCONSUM"): 1 by the node number, 2 by the consumer's
// code, its tables by its node and order.
int CurKeyConsum();

// The end of a transaction whatever the base answers: a refused commit (a constraint checked at
// the end, a lost connection) gives false and leaves the transaction to be rolled back; a
// rollback that fails still leaves the connection out of its transaction. Neither throws.
bool CommitQuietly(CDatabNet* db);
void RollbackQuietly(CDatabNet* db);

// Joins the address base's tables an object's write or deletion changes (AREA, USEADR) into the
// transaction begun on the object's base, before anything is written in it: false where the driver
// does not (a server), nothing then joined. A table of the object's base under one of those names
// fails the join rather than taking the address rows.
bool JoinAddressTables(CDatabNet* net, CDatabNet* names);

// The caller's transaction when one is open on the base, else one of its own, rolled back unless
// finished with success.
class OwnTransaction {
 public:
  explicit OwnTransaction(CDatabNet* db);
  ~OwnTransaction();
  OwnTransaction(const OwnTransaction&) = delete;
  OwnTransaction& operator=(const OwnTransaction&) = delete;
  bool Begun() const { return m_ok; }
  bool Own() const { return m_own; }
  // Commits (own) or leaves to the caller; false when ok is false or the commit fails, which
  // rolls back.
  bool Finish(bool ok);

 private:
  CDatabNet* m_db;
  bool m_own = false;
  bool m_ok = false;
};

// One statement with '?' parameters prepared once on its base and run again and again with new
// values (reals first, then whole numbers, in the order of the marks). Run gives false when the
// statement could not be prepared or run: the caller then runs its text form, whose failure the
// database core reports (and whose lock it waits out).
class KeptStatement {
 public:
  KeptStatement() = default;
  ~KeptStatement();
  KeptStatement(const KeptStatement&) = delete;
  KeptStatement& operator=(const KeptStatement&) = delete;
  bool Run(CDatabNet* db, const CString& sql, const std::vector<double>& reals,
           const std::vector<long>& whole);

 private:
  void Free();
  CDatabNet* m_db = nullptr;
  CString m_sql;
  void* m_st = nullptr;
  // The values the statement's marks are bound to once, refilled for each run.
  std::vector<double> m_reals;
  std::vector<int> m_whole;
  std::vector<long long> m_lengths;
};

// The bulk run of site resistances over the sites the filter selects (every site when empty):
// 1 when every site was worked and written, 0 otherwise (nothing is then written). With graph
// false it writes the sites alone and leaves the calculation graph (edges and component marks) to
// a caller that forms it itself after its own commit. `edges`: the connection on which the
// caller's transaction reaches the calculation base's tables (null: the run finds it).
int SiteResistances(CDatabNet* net, CDatabNet* classifier, const CString& filter, bool graph,
                    CDatabNet* edges = nullptr);

}  // namespace oradsy
