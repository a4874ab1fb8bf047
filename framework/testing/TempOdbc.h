// A temporary ODBC environment for a test: the user data-source file odbc.ini in a folder, and the
// drivers registered in a driver file of the whole process (see UseOdbcFiles), named to the driver
// manager through ODBCSYSINI, ODBCINSTINI and ODBCINI for this process (and the programs it
// starts). The previous values come back when the object goes.
//
// Drivers registered: "SQLite3" (the stock SQLite ODBC driver) and "Microsoft Access Driver (*.mdb)"
// (our driver libulmaccess.so from the build, which is also its set-up library; also named
// "Microsoft Access Driver (*.mdb, *.accdb)"), and "PostgreSQL"
// (the psqlODBC driver, its single-byte library: texts pass through as UTF-8) when installed.
#pragma once

#include <map>
#include <string>

namespace ulm::testing {

// Points this process (and the programs it starts) at the user data-source file odbcIni and at the
// drivers below, registered in one folder made for the whole process and removed when it ends; the
// driver manager then reads both files afresh. The driver manager reads the folder of its driver
// file once per process and keeps what it read of the files until it next writes one, so a test
// that names a driver file of its own only sees it if it is the first of its process, and a later
// test would look for the drivers in a folder an earlier one removed. Returns the driver file.
std::string UseOdbcFiles(const std::string& odbcIni);
// Makes the driver manager of this process read its files afresh at their next use.
void RereadOdbcFiles();

class TempOdbcEnvironment {
 public:
  static constexpr const char* kSqliteDriver = "SQLite3";
  static constexpr const char* kAccessDriver = "Microsoft Access Driver (*.mdb)";
  // Our driver again, under the name a list file gives a first base with another extension.
  static constexpr const char* kAccessDriverAccdb = "Microsoft Access Driver (*.mdb, *.accdb)";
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
