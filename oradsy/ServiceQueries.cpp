// One-value queries, settings and transactions of the object services.
#include "ServiceQueries.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "FormRows.h"
#include "semvolt/BasesTransaction.h"
#include "semvolt/CurBases.h"

namespace oradsy {

// *found is cleared before the query, so it is false after a failure as well as when no row came.
bool ValueText(CDatabNet* db, const CString& sql, CString* value, bool* found) {
  Rows rows;
  if (found) *found = false;
  if (!ReadRows(db, sql, 1, rows)) return false;
  if (!rows.empty()) {
    *value = rows[0][0];
    if (found) *found = true;
  }
  return true;
}

bool ValueDouble(CDatabNet* db, const CString& sql, double* value) {
  *value = 0;
  // Without a row the text stays empty, which atof turns into 0. A text that does not start with a
  // number also gives 0, and the decimal sign follows the C locale.
  CString text;
  if (!ValueText(db, sql, &text)) return false;
  *value = std::atof(text.GetString());
  return true;
}

// Goes through a double, so whole numbers are exact up to 2^53 and a fraction is cut off: "12.9"
// gives 12.
bool ValueLong(CDatabNet* db, const CString& sql, long* value) {
  double d = 0;
  if (!ValueDouble(db, sql, &d)) {
    *value = 0;
    return false;
  }
  *value = static_cast<long>(d);
  return true;
}

BYTE CurSystem() {
  // Starts at the default, so the result is defined even if the lookup leaves it alone.
  unsigned char system = 1;
  GetKeyValue(-1, "", "SYSTEM", static_cast<unsigned char>(1), system);
  return system;
}

int CurSetting(const char* name, int def) {
  int value = def;
  GetKeyValue(-1, "", name, def, value);
  return value;
}

int CurKeyConsum() {
  return CurSetting("KEYCONSUM", 1);
}

// A null base leaves both flags false, so Begun is false. If a transaction is already open, or the
// base cannot transact, nothing is begun here and Begun is true with Own false.
OwnTransaction::OwnTransaction(CDatabNet* db) : m_db(db) {
  if (!db) return;
  m_own = !db->IsInTransaction() && db->CanTransact();
  m_ok = !m_own || db->BeginTrans() != FALSE;
  // Nothing was begun, so the destructor must have nothing to roll back.
  if (!m_ok) m_own = false;
}

bool CommitQuietly(CDatabNet* db) {
  try {
    return db->CommitTrans() != FALSE;
  } catch (CException* e) {
    // These exceptions are thrown by pointer, and the catcher has to release them.
    e->Delete();
  } catch (...) {
  }
  return false;
}

void RollbackQuietly(CDatabNet* db) {
  // Does nothing outside a transaction, so it can follow a failed commit whatever state that left.
  if (!db || !db->IsInTransaction()) return;
  try {
    db->Rollback();
  } catch (CException* e) {
    e->Delete();
  } catch (...) {
  }
}

bool JoinAddressTables(CDatabNet* net, CDatabNet* names) {
  // One base serving both roles gives false before any join is tried.
  return net && names && net != names && BasesTransaction::JoinBase(net, names, {"AREA", "USEADR"});
}

bool OwnTransaction::Finish(bool ok) {
  if (!m_own) return ok;
  // Cleared first, so neither a second Finish nor the destructor ends the transaction again.
  m_own = false;
  if (ok && CommitQuietly(m_db)) return true;
  RollbackQuietly(m_db);
  return false;
}

OwnTransaction::~OwnTransaction() {
  // Covers the callers' early returns and exceptions before Finish.
  if (m_own) RollbackQuietly(m_db);
}

KeptStatement::~KeptStatement() {
  Free();
}

// Emptying the buffers with the handle makes the next Run bind its parameters anew. m_sql may
// stay, as it is compared only while a handle exists.
void KeptStatement::Free() {
  if (m_st) SQLFreeHandle(SQL_HANDLE_STMT, static_cast<SQLHSTMT>(m_st));
  m_st = nullptr;
  m_db = nullptr;
  m_reals.clear();
  m_whole.clear();
  m_lengths.clear();
}

// Prepares when the base or text changed, binds when the parameter counts changed, then only
// refills the values and executes.
bool KeptStatement::Run(CDatabNet* db, const CString& sql, const std::vector<double>& reals,
                        const std::vector<long>& whole) {
  if (!db || !db->IsOpen()) return false;
  if (m_st && (m_db != db || m_sql != sql)) Free();
  if (!m_st) {
    SQLHSTMT st = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, db->m_hdbc, &st))) return false;
    if (!SQL_SUCCEEDED(SQLPrepare(st, (SQLCHAR*)sql.GetString(), SQL_NTS))) {
      // Not yet stored in m_st, so Free would not reach this handle.
      SQLFreeHandle(SQL_HANDLE_STMT, st);
      return false;
    }
    m_st = st;
    m_db = db;
    m_sql = sql;
  }
  SQLHSTMT st = static_cast<SQLHSTMT>(m_st);
  // The buffers are int and long long but are handed to ODBC as SQLINTEGER and SQLLEN.
  static_assert(sizeof(SQLINTEGER) == sizeof(int) && sizeof(SQLLEN) == sizeof(long long));
  if (m_reals.size() != reals.size() || m_whole.size() != whole.size() ||
      m_lengths.size() != reals.size() + whole.size()) {
    // Bound once for this statement and these counts: the buffers do not move afterwards.
    m_reals.assign(reals.size(), 0);
    m_whole.assign(whole.size(), 0);
    m_lengths.assign(reals.size() + whole.size(), 0);
    SQLUSMALLINT n = 0;
    // By reference, because the driver keeps the element's address until execution; a loop copy
    // would be gone by then.
    for (double& v : m_reals)
      if (!SQL_SUCCEEDED(SQLBindParameter(st, ++n, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0, &v, 0,
                                          reinterpret_cast<SQLLEN*>(&m_lengths[n - 1])))) {
        Free();
        return false;
      }
    for (int& v : m_whole)
      if (!SQL_SUCCEEDED(SQLBindParameter(st, ++n, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &v, 0,
                                          reinterpret_cast<SQLLEN*>(&m_lengths[n - 1])))) {
        Free();
        return false;
      }
  }
  // Written in place: resizing the vectors here could move them away from the bound addresses.
  std::copy(reals.begin(), reals.end(), m_reals.begin());
  for (size_t i = 0; i < whole.size(); ++i) m_whole[i] = int(whole[i]);
  const SQLRETURN rc = SQLExecute(st);
  // Closes a cursor that would block the next execution, while the prepared text and the bindings
  // stay.
  SQLFreeStmt(st, SQL_CLOSE);
  // SQL_NO_DATA is what an UPDATE or DELETE that matched no row returns, so it counts as success.
  if (SQL_SUCCEEDED(rc) || rc == SQL_NO_DATA) return true;
  Free();  // prepared again next time (the base may have been reopened)
  return false;
}

}  // namespace oradsy
