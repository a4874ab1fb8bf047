// A transaction of the field rules on a base: the caller's when one is open, else one of its own
// that commits on Finish(true) and rolls back on failure or when left unfinished. A commit the base
// refuses is a failure like any other: rolled back, nothing thrown.
#pragma once

#include "ServiceQueries.h"
#include "semvolt/DatabNet.h"

class SiteTransaction {
 public:
  explicit SiteTransaction(CDatabNet* db) : m_db(db) {
    m_own = !db->IsInTransaction();
    m_ok = !m_own || db->BeginTrans() != FALSE;
  }
  bool Begun() const { return m_ok; }
  bool Finish(bool ok) {
    if (!m_own || !m_ok) return ok;
    m_own = false;
    if (ok && oradsy::CommitQuietly(m_db)) return true;
    oradsy::RollbackQuietly(m_db);
    return false;
  }
  ~SiteTransaction() {
    if (m_own && m_ok) oradsy::RollbackQuietly(m_db);
  }

 private:
  CDatabNet* m_db;
  bool m_own = false;
  bool m_ok = false;
};
