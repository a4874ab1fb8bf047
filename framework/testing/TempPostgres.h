// A throw-away PostgreSQL database for a test, on the cluster that scripts/test starts for the
// whole run (scripts/pg-cluster): its socket folder comes in ULM_PG_SOCKET. The database is made
// empty when the object is made and dropped when it goes; the data-source attributes it gives name
// it for the psqlODBC driver registered by TempOdbcEnvironment.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace ulm::testing {

// The statements of a schema file (data/schema, written in the Access dialect) as PostgreSQL takes
// them: comments dropped, one statement per element, the Access column types replaced (LONG INTEGER,
// TEXT(n) VARCHAR(n), MEMO TEXT, BYTE and BIT SMALLINT (Yes/No kept as a number compared with 0),
// DOUBLE DOUBLE PRECISION, DATETIME TIMESTAMP).
std::vector<std::string> PostgresSchemaStatements(const std::string& schemaText);

class TempPostgresDatabase {
 public:
  // Why the tests on PostgreSQL cannot run here; empty when they can (the cluster's socket folder
  // is given and the psqlODBC driver is installed).
  static std::string Unavailable();
  // The folder of the cluster's socket (ULM_PG_SOCKET); empty when none is given.
  static std::string SocketFolder();
  // The folder of the PostgreSQL programs (pg_ctl, psql): along PATH, else the newest
  // /usr/lib/postgresql/<version>/bin; empty when not installed.
  static std::string BinFolder();

  // An empty database, or a copy of the database `templateDatabase` of the cluster (which no
  // session may be connected to while it is copied).
  explicit TempPostgresDatabase(const std::string& templateDatabase = std::string());
  ~TempPostgresDatabase();
  TempPostgresDatabase(const TempPostgresDatabase&) = delete;
  TempPostgresDatabase& operator=(const TempPostgresDatabase&) = delete;

  // Whether the database was made; Error() tells why not.
  bool IsReady() const { return m_ready; }
  const std::string& Error() const { return m_error; }
  const std::string& Name() const { return m_name; }
  // Drops the database and makes it again under the same name as it was made (sessions still on it
  // are ended); false, with Error(), when it could not be made again.
  bool Renew();

  // The attributes of an ODBC data source on this database (without Driver=).
  std::map<std::string, std::string> DataSourceAttributes() const;

  // Runs SQL on the database given (this one when empty): its rows (values between '|', a line each),
  // or the error text.
  bool RunSql(const std::string& sql, std::string& output, const std::string& database = std::string()) const;

 private:
  bool Make();

  std::string m_name, m_template;
  bool m_ready = false;
  std::string m_error;
};

}  // namespace ulm::testing
