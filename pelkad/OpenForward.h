// How the library's readers open a recordset: read-only, forward-only, no key column.
#pragma once

#include "semvolt/DatabNet.h"

// The class's default statement under its filter and sort when sql is empty; 1 when open.
inline int OpenForward(CRecordNet& rs, CString sql = CString()) {
  return rs.OpenNet(sql, CRecordset::readOnly, CString(), CRecordset::forwardOnly);
}

// Opens it afresh as OpenForward does, closing it first where it is open: the same statement under
// new parameter values. 1 when open.
inline int OpenForwardAgain(CRecordNet& rs) {
  if (rs.IsOpen()) rs.Close();
  return OpenForward(rs);
}

// Runs the recordset's statement (sql, or the class's default when empty) again under its current
// filter and parameters. Parameters are bound when a recordset opens, so a writer that changes
// their count opens it afresh with the options and type it had; 1 when open.
inline int ReopenNet(CRecordNet& rs, CString sql = CString()) {
  const DWORD options = rs.GetOptions();
  const UINT type = rs.GetOpenType();
  if (rs.IsOpen()) rs.CRecordset::Close();
  return rs.OpenNet(sql, options, CString(), type);
}

// Stores the row being added or edited. An edited row is written whole, so that a change that
// leaves every value as it was still counts as written.
inline int StoreRowNet(CRecordNet& rs, int countDuplicates = 0) {
  if (rs.GetEditMode() == CRecordset::edit) rs.SetFieldDirty(nullptr);
  return rs.UpdateNet(countDuplicates);
}
