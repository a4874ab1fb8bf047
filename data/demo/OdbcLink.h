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

// Registers the Access-compatible driver in odbcinst.ini of folder and points the driver manager
// of this process at folder/odbcinst.ini and folder/odbc.ini (ODBCSYSINI, ODBCINI).
bool PrepareOdbcFolder(const std::string& folder, const std::string& driverLibrary, std::string& error);

// Creates the database file and its user data source through the driver's set-up routine.
bool CreateDataSource(const std::string& dsn, const std::string& file, const std::string& description,
                      std::string& error);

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

  bool Begin();
  bool Commit();
  bool Rollback();

  // Prepares "INSERT INTO table (columns) VALUES (?,...)"; Insert then adds one row.
  bool PrepareInsert(const std::string& table, const std::vector<std::string>& columns);
  bool Insert(const std::vector<Value>& row);
  void EndInsert();

 private:
  std::string Diagnostics(short handleType, void* handle);
  void* m_env = nullptr;
  void* m_dbc = nullptr;
  void* m_insert = nullptr;
  size_t m_insertColumns = 0;
  std::string m_insertTable;
  bool m_connected = false;
  std::string m_error;
};

// Splits a schema text into its statements (comment lines dropped, blank statements skipped).
std::vector<std::string> SplitScript(const std::string& text);

}  // namespace demo
