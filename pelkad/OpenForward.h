// How the library's readers open a recordset: read-only, forward-only, no key column.
#pragma once

#include "semvolt/DatabNet.h"

// The class's default statement under its filter and sort when sql is empty; 1 when open.
inline int OpenForward(CRecordNet& rs, CString sql = CString()) {
  return rs.OpenNet(sql, CRecordset::readOnly, CString(), CRecordset::forwardOnly);
}
