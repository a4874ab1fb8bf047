// A thin layer over the ODBC C API for the demo-town generator and its tests: the driver and data
// sources of a working folder, connections, statements run from schema files, prepared inserts with
// bound parameters inside one transaction, and simple queries whose cells come back as text.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace demo {

// A cell to insert: NULL, a whole number, a real number or a text (UTF-8).
struct Value {
  enum Kind { Null, Int, Real, Text } kind = Null;
  int64_t i = 0;
  double d = 0;
  std::string s;
  Value() = default;
  Value(int v) : kind(Int), i(v) {}
  Value(long v) : kind(Int), i(v) {}
  Value(long long v) : kind(Int), i(v) {}
  Value(unsigned v) : kind(Int), i(v) {}
  Value(bool v) : kind(Int), i(v ? 1 : 0) {}
  Value(double v) : kind(Real), d(v) {}
  Value(const char* v) : kind(Text), s(v) {}
  Value(std::string v) : kind(Text), s(std::move(v)) {}
};

using Rows = std::vector<std::vector<std::string>>;

// A column as the driver's catalogue describes it.
struct ColumnInfo {
  std::string name;
  int sqlType = 0;  // ODBC SQL type code
  int size = 0;     // characters of a text column
  bool nullable = true;
};

// Registers the Access-compatible driver in odbcinst.ini of folder and points the driver manager
// of this process at folder/odbcinst.ini and folder/odbc.ini (ODBCSYSINI, ODBCINI).
bool PrepareOdbcFolder(const std::string& folder, const std::string& driverLibrary, std::string& error);

// Sets the description of a user data source.
bool SetDataSourceDescription(const std::string& dsn, const std::string& description);

extern const char* const kAccessDriver;

class Connection {
 public:
  Connection();
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  bool Open(const std::string& dsn);
  void Close();
  const std::string& Error() const { return m_error; }

  // Runs one statement; false with Error() on failure.
  bool Execute(const std::string& sql);
  // Runs the statements of a schema file: "--" comment lines are dropped, statements end at ';'.
  bool ExecuteScript(const std::string& text);
  bool Query(const std::string& sql, Rows& rows);
  // Names of the user tables as the driver's catalogue lists them.
  bool Tables(std::vector<std::string>& names);
  bool Columns(const std::string& table, std::vector<ColumnInfo>& columns);
  // The columns of the table's primary key in key order.
  bool PrimaryKey(const std::string& table, std::vector<std::string>& columns);

  bool Begin();
  bool Commit();
  bool Rollback();

  static std::string Diagnostics(short handleType, void* handle);
  void* Handle() const { return m_dbc; }

 private:
  void* m_env = nullptr;
  void* m_dbc = nullptr;
  bool m_connected = false;
  std::string m_error;
};

// A prepared "INSERT INTO table (columns) VALUES (?,...)" on a connection; Insert adds one row with
// its values bound as parameters. Several may be open on one connection.
class Inserter {
 public:
  Inserter(Connection& c, const std::string& table, const std::vector<std::string>& columns);
  ~Inserter();
  Inserter(const Inserter&) = delete;
  Inserter& operator=(const Inserter&) = delete;
  bool Ok() const { return m_stmt != nullptr; }
  bool Insert(const std::vector<Value>& row);
  const std::string& Error() const { return m_error; }

 private:
  void* m_stmt = nullptr;
  size_t m_columns = 0;
  std::string m_table;
  std::string m_error;
};

// Splits a schema text into its statements (comment lines dropped, blank statements skipped).
std::vector<std::string> SplitScript(const std::string& text);

// Inserts rows through one Inserter; the first failure throws std::runtime_error naming the table.
void InsertRows(Connection& c, const std::string& table, const std::vector<std::string>& columns,
                const std::vector<std::vector<Value>>& rows);

// Runs one statement; a failure throws std::runtime_error with the statement and the driver's message.
void RunOrThrow(Connection& c, const std::string& sql);
// Runs one query; a failure throws std::runtime_error with the statement and the driver's message.
Rows QueryOrThrow(Connection& c, const std::string& sql);
// A map coordinate or length as statement text, to the millimetre.
std::string MapNumber(double v);

}  // namespace demo
