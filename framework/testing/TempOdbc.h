// A temporary ODBC environment for a test: the user data-source file odbc.ini in a folder and the
// driver file odbcsys/odbcinst.ini (with an empty system data-source file) beside it,
// named to the driver manager through ODBCSYSINI, ODBCINSTINI and ODBCINI for this process (and
// the programs it starts). The previous values come back when the object goes.
//
// Drivers registered: "SQLite3" (the stock SQLite ODBC driver) and "Microsoft Access Driver (*.mdb)"
// (our driver libulmaccess.so from the build, which is also its set-up library), and "PostgreSQL"
// (the psqlODBC driver, its single-byte library: texts pass through as UTF-8) when installed.
#pragma once

#include <map>
#include <string>

namespace ulm::testing {

class TempOdbcEnvironment {
 public:
  static constexpr const char* kSqliteDriver = "SQLite3";
  static constexpr const char* kAccessDriver = "Microsoft Access Driver (*.mdb)";
  static constexpr const char* kPostgresDriver = "PostgreSQL";

  // folder: where the files go; empty for the current folder.
  explicit TempOdbcEnvironment(const std::string& folder = std::string());
  ~TempOdbcEnvironment();
  TempOdbcEnvironment(const TempOdbcEnvironment&) = delete;
  TempOdbcEnvironment& operator=(const TempOdbcEnvironment&) = delete;

  const std::string& OdbcInstIni() const { return m_odbcinst; }
  const std::string& OdbcIni() const { return m_odbcini; }
  static std::string SqliteDriverPath();
  static std::string AccessDriverPath();
  static std::string PostgresDriverPath();

  // Adds (or replaces) a user data source in the data-source file.
  bool AddDataSource(const std::string& name, const std::string& driver,
                     const std::map<std::string, std::string>& attributes);

 private:
  std::string m_folder, m_odbcinst, m_odbcini;
  struct Saved {
    bool set = false;
    std::string value;
  };
  std::map<std::string, Saved> m_saved;
};

}  // namespace ulm::testing
