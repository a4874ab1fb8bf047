// Translation of the Access (Jet) SQL dialect into SQLite SQL, statement by statement.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "TableSchema.h"

namespace ulmjet {

// A dBase table named in a statement as [dBase III; database=<folder>].[<file>]: the driver loads
// the file into the temporary table tempName before it runs the statement.
// With database set, a table of another database file ([<path>.mdb].[table] or table IN '<path>'):
// folder holds the file's path and file the table's name; the driver copies it for the statement.
struct ExternalTable {
  std::string folder;
  std::string file;
  std::string tempName;
  bool database = false;
};

struct Translated {
  enum Kind {
    Plain,       // statements holds the SQLite text to run
    CreateProc,  // CREATE PROCEDURE / CREATE VIEW: store procName/procParams/procBody
    DropProc,    // DROP PROCEDURE / DROP VIEW procName
    Call,        // {CALL procName(?,...)} or {CALL procName}: run the stored query with callArgs parameters
    AlterKey,    // ALTER TABLE keyTable DROP CONSTRAINT keyName, or ADD CONSTRAINT keyName PRIMARY KEY /
                 // FOREIGN KEY (keySql): the driver builds the table anew with its keys changed
  };
  Kind kind = Plain;
  // SQLite statements, run in order as one unit (most Access statements give one).
  std::vector<std::string> statements;
  // Number of '?' parameters the statement takes, in order of appearance.
  int paramCount = 0;
  bool isSelect = false;
  // Stored queries.
  std::string procName;
  std::vector<std::string> procParams;      // parameter names in declaration order
  std::vector<std::string> procParamTypes;  // their Access type names
  std::string procBody;                     // the Access text of the query, stored as given
  bool isView = false;                      // CREATE VIEW rather than CREATE PROCEDURE
  int callArgs = 0;
  // Keys of an existing table.
  std::string keyTable, keyName;
  std::string keySql;       // the SQLite table constraint to add; empty when the key is dropped
  bool keyPrimary = false;  // the key added is the primary key
  std::vector<ExternalTable> externals;
  // SELECT ... INTO: the new table and the SELECT that fills it (the driver gives the new columns
  // the declared types of the columns they copy).
  std::string intoTable, intoSelect;
};

// Access index names belong to their table; SQLite index names to the database. An index x of
// table t is kept in SQLite as "t$x" (also the named UNIQUE constraints, so that ALTER TABLE ...
// DROP CONSTRAINT finds them); the catalogue shows the part after the last '$'.
std::string IndexStorageName(std::string_view table, std::string_view index);
std::string IndexAccessName(std::string_view storageName);

// The trigger that numbers a COUNTER column of a table (max + 1 for a row inserted without a value).
std::string CounterTriggerSql(const std::string& table, const std::string& column);
// On a server: the statement that makes a column copied from a COUNTER into a table made by
// SELECT ... INTO number on after the largest value it holds (left a plain number when it holds a
// Null, which a counter cannot).
std::string PgCopiedCounterSql(const std::string& table, const std::string& column);

// A column of a table, in the table's order; key: it belongs to the primary key and must be given a
// value (a COUNTER key numbers itself).
struct TableColumnKey {
  std::string name;
  bool key = false;
};
// The columns of a table named in a statement; empty for a table that is not known.
using TableKeys = std::function<std::vector<TableColumnKey>(const std::string& table)>;

// Translates one Access statement. namedParams: parameter names of a stored query whose body is
// being translated; each reference to one of them becomes the positional parameter of its index
// (?1, ?2 ...). Returns false with a message for malformed input.
bool Translate(std::string_view accessSql, const std::vector<std::string>& namedParams, Translated& out,
               std::string& error);

// As above, with the declared Access types of the named parameters (procParamTypes): since callers
// bind parameters as text, a reference to a number, Yes/No or date parameter is converted to its
// type, as Access gives a parameter its declared type. A PARAMETERS clause of the text declares
// names and types itself.
bool Translate(std::string_view accessSql, const std::vector<std::string>& namedParams,
               const std::vector<std::string>& namedParamTypes, Translated& out, std::string& error);

// For a name that links a table of another database file under another name (a view, whose rows
// have no row id): that table as the engine names it; empty for every other name.
using LinkSources = std::function<std::string(const std::string& name)>;

// As above; with keys, every value an INSERT or UPDATE gives a key column is checked: a key cannot
// hold Null, and an INSERT that leaves a key column out gives it Null (SQLite would number a
// whole-number key itself). With links, a joined UPDATE or DELETE of a link under another name
// changes the linked table itself.
bool Translate(std::string_view accessSql, const std::vector<std::string>& namedParams,
               const std::vector<std::string>& namedParamTypes, const TableKeys* keys, Translated& out,
               std::string& error, const LinkSources* links = nullptr);

// An UPDATE as the SELECT of what it names over the same tables: the target and the value of each
// assignment are select items (UPDATE t SET a = x, b = y WHERE c gives SELECT a, x, b, y FROM t
// WHERE c), so that an unknown target is found as any other unknown name. Empty for any other
// statement (and for malformed text).
std::string UpdateAsSelect(std::string_view accessSql);

// A count of the rows of one table or query, "SELECT Count(*) [AS alias] FROM name" (a ';' may end
// it): true, with the byte range of the name in the text; false for any other statement.
bool CountOverName(std::string_view accessSql, size_t& nameFrom, size_t& nameTo);
// A SELECT whose last clause is an ORDER BY outside parentheses, without that clause; empty when it
// has none, or when the order may choose its rows or the cut would change it (TOP, UNION, LIMIT, more
// statements, INTO). An ORDER BY in parentheses or in a text is no clause of the statement.
std::string WithoutTrailingOrder(std::string_view accessSql);

// Translates one plain Access statement into PostgreSQL's SQL (one statement in out.statements,
// parameters as $1, $2 ...). Returns false with a message: unsupported set when the statement is
// well formed but uses what this translation cannot yet express (it must then not run at all).
bool TranslatePg(std::string_view accessSql, Translated& out, std::string& error, bool& unsupported);
// The same with the named parameters of a stored query (bound by their place in the declaration),
// and the database's stored names when the server matches names only as written.
bool TranslatePg(std::string_view accessSql, const std::vector<std::string>& namedParams,
                 const std::vector<std::string>& namedParamTypes, Translated& out, std::string& error,
                 bool& unsupported, const StoredNames* names = nullptr);

}  // namespace ulmjet
