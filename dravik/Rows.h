// Rows of a query of the graph loaders: read forward-only, each cell a number or a text, with NULL
// told apart. Database errors reach the caller.
#pragma once

#include <vector>

#include "core/CString.h"

class CDatabNet;

namespace dravik {

struct Cell {
  bool null = true;
  bool isText = false;  // a text column's value (else a number)
  double num = 0.0;
  CString text;
  double Num(double ifNull = 0.0) const { return null ? ifNull : num; }
  int Int(int ifNull = 0) const { return null ? ifNull : int(num); }
};
using Row = std::vector<Cell>;

// The rows of sql on db; false when the recordset does not open (its error was reported).
bool ReadRows(CDatabNet* db, const CString& sql, std::vector<Row>& rows, bool firstOnly = false,
              std::vector<CString>* names = nullptr);
// Adds rows to table of db, one bound insert each, the columns named by names: numbers as
// doubles, texts as texts, nulls as nulls. Database errors reach the caller.
void InsertRows(CDatabNet* db, const CString& table, const std::vector<CString>& names,
                const std::vector<Row>& rows);
// The index of the named column (any case) among names, -1 when it is not there.
int ColumnOf(const std::vector<CString>& names, const char* name);
// sql formatted with one or two numbers.
CString Sql(const char* format, long a);
CString Sql(const char* format, long a, long b);

}  // namespace dravik
