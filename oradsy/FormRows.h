// Reading rows of a SELECT as texts, for the form's readers. The form reads through the database
// core only: the library is loaded by name (LoadLibrary) from the calculation's cascade, and a
// library that starts its own libraries from a static initialiser would wait on the loader there.
#pragma once

#include <initializer_list>
#include <vector>

#include "core/CString.h"
#include "semvolt/DatabNet.h"

namespace oradsy {

using Rows = std::vector<std::vector<CString>>;

// Every row of the statement, its first `columns` columns as texts trimmed on the right (all of
// them when columns is 0, their names in `names` in capitals); false when it cannot be opened
// (the database core has said why).
bool ReadRows(CDatabNet* db, const CString& sql, int columns, Rows& rows,
              std::vector<CString>* names = nullptr);

// A query text (in parentheses, named q) or a stored query's name as the source of an outer SELECT.
CString QuerySource(CString query);

// Whether a date text stands for no date: nothing, or the year 1800 a date control shows for none.
inline bool IsEmptyDate(CString text) {
  text.Trim();
  return text.IsEmpty() || text.Left(4) == "1800";
}

}  // namespace oradsy
