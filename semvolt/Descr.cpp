// Catalogue descriptors of a database and of a table.
#include "semvolt/Descr.h"

#include "db/CDatabase.h"
#include "semvolt/DatabNet.h"

namespace {
CString Plain(CString name) {
  name.Remove('[');
  name.Remove(']');
  name.MakeUpper();
  return name;
}
}  // namespace

SrcDescr::SrcDescr(CDatabase* db) {
  // The lists are taken once, here: a table created later is not found until a new descriptor is
  // built.
  ReadTableList(db, m_types, m_names);
}
SrcDescr::~SrcDescr() = default;

int SrcDescr::isTable(CString name) {
  name = Plain(name);
  for (int i = 0; i < m_names.GetSize(); ++i)
    if (m_types[i] == "TABLE" && m_names[i] == name) return i;
  return -1;
}

TablDescr::TablDescr(CDatabase* db, CString table) {
  // With a null or closed database the list stays empty and isField answers -1.
  if (db && db->IsOpen()) ReadColumnList((void*)db->m_hdbc, table, m_columns);
}
TablDescr::~TablDescr() = default;

int TablDescr::isField(CString name) {
  name = Plain(name);
  for (int i = 0; i < m_columns.GetSize(); ++i)
    if (m_columns[i] == name) return i;
  return -1;
}

bool TableHasColumn(CDatabase* db, const CString& table, const CString& column) {
  if (!db || !db->IsOpen()) return false;
  // Reads the whole column list from the catalogue on each call; for several columns of one table,
  // keep one TablDescr.
  TablDescr d(db, table);
  return d.isField(column) >= 0;
}
