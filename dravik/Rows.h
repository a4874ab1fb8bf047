// Rows of a query of the graph loaders: read forward-only, each cell a number or a text, with NULL
// told apart. Database errors reach the caller.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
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
// False when a chunk's statement does not open (its error was reported).
bool ReadRowsByKeys(CDatabNet* db, const char* select, const std::vector<int>& keys, std::map<int, Row>& rows);
// Calls each with the keys listed in chunks of a few hundred ("1,2,3"), none for no keys.
void ForKeyChunks(const std::vector<int>& keys, const std::function<void(const std::string&)>& each);

// Whether a path row of use order u belongs to the second calculation of a current-regime path:
// its four rows a position are the first calculation's supply and return, then the second's. A
// second node at a position, stored as -(100 * U + step), belongs to the calculation of U.
inline bool SecondCalcLine(int u) {
  if (u < 0) u = -u / 100;
  return u > 0 && ((u - 1) % 4 == 2 || (u - 1) % 4 == 3);
}

// The calculation node numbers of a path's node rows (pathobj, or pathobjc with second), split by
// the calculation each row belongs to: the two calculations number their nodes apart, so each
// number is looked up in its own table only.
void PathNodeKeys(CDatabNet* db, int path, bool second, std::vector<int>& first, std::vector<int>& secondCalc);

// The house levels of a path's nodes, read for the whole path with a few statements: a node's own
// consumer's building height, else the greatest of its neighbours' that are not on the path.
// first holds the path's nodes of the first calculation (lnode), secondCalc those of the second
// (lnodec).
class PathHouses {
 public:
  PathHouses(CDatabNet* db, const std::vector<int>& first, const std::vector<int>& secondCalc);
  // False when the node has no level (then *level is left, or NOVALUE where the base has no
  // consumers' table). secondCalc: lnode is a number of the second calculation.
  bool Level(int lnode, bool secondCalc, double* level) const;

 private:
  bool m_bNoConsumers = false;
  std::map<int, int> m_Node[2];            // calculation node of each calculation -> network node
  std::map<int, double> m_Build;           // network node -> its first consumer's building height
  std::map<int, std::set<int>> m_Near;     // network node -> its neighbours
  std::set<int> m_OnPath;                  // network nodes of the path
};

// sql formatted with one or two numbers.
CString Sql(const char* format, long a);
CString Sql(const char* format, long a, long b);

}  // namespace dravik
