// One transaction over the bases an edit of a node's structure writes: each base begun once
// before anything is written, a base already in its caller's transaction joined (the caller
// commits it), every base begun here committed together, and rolled back when the edit leaves
// without committing.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "semvolt/DatabNet.h"

class StructTransaction {
 public:
  StructTransaction() = default;
  StructTransaction(const StructTransaction&) = delete;
  StructTransaction& operator=(const StructTransaction&) = delete;
  ~StructTransaction() {
    for (CDatabNet* db : m_begun) db->Rollback();
  }
  // False when a base could not begin (those begun are rolled back on leaving).
  bool Begin(std::initializer_list<CDatabNet*> bases) {
    for (CDatabNet* db : bases) {
      if (!db || db->IsInTransaction() || std::find(m_begun.begin(), m_begun.end(), db) != m_begun.end())
        continue;
      if (!db->BeginTrans()) return false;
      m_begun.push_back(db);
    }
    return true;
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
