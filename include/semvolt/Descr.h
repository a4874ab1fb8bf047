// Catalogue descriptors: the tables of a database and the columns of a table, read once and asked
// many times, so that modules touch optional tables and columns of older databases only when present.
#pragma once

#include "core/CArray.h"
#include "core/CObject.h"
#include "core/CString.h"

class CDatabase;

class ULM_EXPORT SrcDescr {
 public:
  explicit SrcDescr(CDatabase* db);
  ~SrcDescr();
  // Index of name among the objects of type "TABLE", -1 when absent (case and brackets ignored).
  int isTable(CString name);

  CStringArray m_types;
  CStringArray m_names;
};

class ULM_EXPORT TablDescr : public CObject {
 public:
  TablDescr(CDatabase* db, CString table);
  ~TablDescr() override;
  // Index of name among the table's columns, -1 when absent.
  int isField(CString name);

  CStringArray m_columns;
};

// Whether an open database's table has a column (false for a closed or missing database).
ULM_EXPORT bool TableHasColumn(CDatabase* db, const CString& table, const CString& column);
