// One transaction over the several bases an edit writes: each base begun once before anything is
// written, a base already in its caller's transaction joined (the caller commits it), every base
// begun here committed together, and rolled back when the edit leaves without committing.
#pragma once

#include <algorithm>
#include <vector>

#include "semvolt/DatabNet.h"

class BasesTransaction {
 public:
  BasesTransaction() = default;
  BasesTransaction(const BasesTransaction&) = delete;
  BasesTransaction& operator=(const BasesTransaction&) = delete;
  ~BasesTransaction() {
    for (CDatabNet* db : m_begun) db->Rollback();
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
  bool Commit() {
    bool ok = true;
    for (CDatabNet* db : m_begun) ok = db->CommitTrans() && ok;
    m_begun.clear();
    return ok;
  }

 private:
  std::vector<CDatabNet*> m_begun;
};
