// One-value queries, settings and transactions of the object services.
#include "ServiceQueries.h"

#include <cstdlib>

#include "FormRows.h"
#include "semvolt/CurBases.h"

namespace oradsy {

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
  CString text;
  if (!ValueText(db, sql, &text)) return false;
  *value = std::atof(text.GetString());
  return true;
}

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
  unsigned char system = 1;
  GetKeyValue(-1, "", "SYSTEM", static_cast<unsigned char>(1), system);
  return system;
}

int CurSetting(const char* name, int def) {
  int value = def;
  GetKeyValue(-1, "", name, def, value);
  return value;
}

OwnTransaction::OwnTransaction(CDatabNet* db) : m_db(db) {
  if (!db) return;
  m_own = !db->IsInTransaction() && db->CanTransact();
  m_ok = !m_own || db->BeginTrans() != FALSE;
  if (!m_ok) m_own = false;
}

bool OwnTransaction::Finish(bool ok) {
  if (!m_own) return ok;
  m_own = false;
  if (ok && m_db->CommitTrans()) return true;
  m_db->Rollback();
  return false;
}

OwnTransaction::~OwnTransaction() {
  if (m_own) m_db->Rollback();
}

}  // namespace oradsy
