// Rows of a query of the graph loaders: read forward-only, each cell a number or a text, with NULL
// told apart. Database errors reach the caller.
#pragma once

#include <map>
#include <set>
#include <vector>

#include "core/CString.h"

class CDatabNet;

namespace dravik {

struct Cell {
  bool null = true;
  bool isText = false;  // a text column's value (else a number)
  double num = 0.0;
  CString text;  // a text column's value
  double Num(double ifNull = 0.0) const { return null ? ifNull : num; }
  // The value as text: a text column's as read, a number's written out ("%.17g"), NULL empty.
  CString Text() const;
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
// The rows of sql on db keyed by their last column (a whole number), without it; of several rows
// with one key the first is kept. False when the recordset does not open.
bool ReadRowsByKey(CDatabNet* db, const CString& sql, std::map<int, Row>& rows);

// The rows of select on db for keys, keyed by select's last column, as ReadRowsByKey; select holds
// one %s where a chunk of the keys is listed ("... WHERE key IN (%s)"). No keys, no statement.
void ReadRowsByKeys(CDatabNet* db, const char* select, const std::vector<int>& keys, std::map<int, Row>& rows);

// The house levels of a path's nodes, read for the whole path with a few statements: a node's own
// consumer's building height, else the greatest of its neighbours' that are not on the path.
// pathTable holds the path's rows; calc (lnode or lnodec) and calcPath (pathobj or pathobjc) are
// where a node's network node and the path's other nodes are looked up.
class PathHouses {
 public:
  PathHouses(CDatabNet* db, int path, const char* pathTable, const char* calc, const char* calcPath);
  // False when the node has no level (then *level is left, or NOVALUE where the base has no
  // consumers' table).
  bool Level(int lnode, double* level) const;

 private:
  bool m_bNoConsumers = false;
  std::map<int, int> m_Node;               // calculation node -> network node
  std::map<int, double> m_Build;           // network node -> its first consumer's building height
  std::map<int, std::set<int>> m_Near;     // network node -> its neighbours
  std::set<int> m_OnPath;                  // network nodes of the path
};

// sql formatted with one or two numbers.
CString Sql(const char* format, long a);
CString Sql(const char* format, long a, long b);

}  // namespace dravik
