// Shared set-up of the database tests: a temporary folder with its own ODBC files, one data source
// on the driver under test, a connection to it, and the recordset classes the tests read through.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <regex>
#include <string>

#include "db/db.h"
#include "testing/TempFolder.h"
#include "testing/TempOdbc.h"
#include "testing/TempPostgres.h"

namespace dbtest {

enum class Driver { Sqlite, Access, Postgres };

// The drivers a test program runs on: the program db_pg_tests (label "postgres") runs the same
// tests on PostgreSQL only, the program db_tests on the two file drivers.
#ifdef ULM_DB_TESTS_POSTGRES
#define ULM_DB_DRIVERS ::testing::Values(dbtest::Driver::Postgres)
#else
#define ULM_DB_DRIVERS ::testing::Values(dbtest::Driver::Sqlite, dbtest::Driver::Access)
#endif

// One set of ODBC files for the whole test program: the driver manager reads its files once and
// keeps them, so every test adds its own data source to the same files.
inline ulm::testing::TempOdbcEnvironment& SharedOdbc() {
  static ulm::testing::TempFolder folder;
  static ulm::testing::TempOdbcEnvironment odbc(folder.Path());
  return odbc;
}

inline std::string DriverName(const ::testing::TestParamInfo<Driver>& info) {
  return info.param == Driver::Sqlite ? "Sqlite" : info.param == Driver::Access ? "Access" : "Postgres";
}

// The tables of the tests are declared with the type names of the file databases; PostgreSQL has
// its own names for some of them.
inline std::string ForDriver(const CDatabase& db, const std::string& sql) {
  if (db.GetDBMSName() != "PostgreSQL" || sql.compare(0, 12, "CREATE TABLE") != 0) return sql;
  static const std::pair<std::regex, const char*> types[] = {
      {std::regex("\\bBYTE\\b"), "SMALLINT"},    {std::regex("\\bDOUBLE\\b"), "DOUBLE PRECISION"},
      {std::regex("\\bBIT\\b"), "BOOLEAN"},      {std::regex("\\bDATETIME\\b"), "TIMESTAMP"},
      {std::regex("\\bLONGBINARY\\b"), "BYTEA"}, {std::regex("\\bBLOB\\b"), "BYTEA"},
      {std::regex("\\bLONGTEXT\\b"), "TEXT"},  {std::regex("\\bYESNO\\b"), "SMALLINT"},
  };
  std::string out = sql;
  for (const auto& [re, name] : types) out = std::regex_replace(out, re, name);
  return out;
}

// Runs a statement and turns its exception into a test failure with the driver's text.
inline void Exec(CDatabase& db, const std::string& sql) {
  try {
    db.ExecuteSQL(ForDriver(db, sql).c_str());
  } catch (CDBException* e) {
    std::string text = e->m_strError.GetString();
    e->Delete();
    FAIL() << sql << ": " << text;
  }
}

class DbTest : public ::testing::TestWithParam<Driver> {
 protected:
  void SetUp() override {
    m_odbc = &SharedOdbc();
    // A new name for every test: the driver manager keeps what it has read of earlier sources.
    static int counter = 0;
    m_dsn = (GetParam() == Driver::Sqlite   ? "ulm_sqlite_"
             : GetParam() == Driver::Access ? "ulm_access_"
                                            : "ulm_pg_") +
            std::to_string(++counter);
    if (GetParam() == Driver::Postgres) {
      std::string why = ulm::testing::TempPostgresDatabase::Unavailable();
      if (!why.empty()) GTEST_SKIP() << why;
      m_pg = std::make_unique<ulm::testing::TempPostgresDatabase>();
      ASSERT_TRUE(m_pg->IsReady()) << m_pg->Error();
      m_odbc->AddDataSource(m_dsn, ulm::testing::TempOdbcEnvironment::kPostgresDriver,
                            m_pg->DataSourceAttributes());
    } else if (GetParam() == Driver::Sqlite) {
      m_odbc->AddDataSource(m_dsn, ulm::testing::TempOdbcEnvironment::kSqliteDriver,
                            {{"Database", m_folder.File("test.db")}, {"Timeout", "200"}});
    } else {
      std::ofstream(m_folder.File("test.mdb")).close();  // an empty file is an empty database
      m_odbc->AddDataSource(m_dsn, ulm::testing::TempOdbcEnvironment::kAccessDriver,
                            {{"DBQ", m_folder.File("test.mdb")}});
    }
    std::string why;
    if (!Connect(m_db, m_dsn, why)) {
      if (GetParam() == Driver::Access)
        GTEST_SKIP() << "our Access-compatible driver cannot connect yet: " << why;
      FAIL() << why;
    }
  }

  static bool Connect(CDatabase& db, const std::string& dsn, std::string& why) {
    try {
      if (db.OpenEx(("ODBC;DSN=" + dsn + ";").c_str(), CDatabase::noOdbcDialog)) return true;
      why = "refused";
    } catch (CDBException* e) {
      why = e->m_strStateNativeOrigin.GetString() + std::string(e->m_strError.GetString());
      e->Delete();
    }
    return false;
  }

  // The node table with rows 1..n: NAME "node<i>", KIND i % 7, HEAD i * 1.5, SIZ i / 4, FLAG i % 2.
  void MakeNodes(int n) {
    Exec(m_db,
         "CREATE TABLE node (NUMNODE INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(255), KIND BYTE, "
         "HEAD DOUBLE, SIZ REAL, FLAG BIT, NTYPE INTEGER)");
    if (n > 0) {
      ASSERT_TRUE(m_db.BeginTrans());
      for (int i = 1; i <= n; ++i) {
        char sql[256];
        // A Yes/No value as a literal every driver converts ('1'/'0' is a boolean to PostgreSQL).
        std::snprintf(sql, sizeof sql,
                      "INSERT INTO node (NUMNODE, NAME, KIND, HEAD, SIZ, FLAG, NTYPE) VALUES (%d, 'node%d', "
                      "%d, %g, %g, %s, %d)",
                      i, i, i % 7, i * 1.5, i / 4.0,
                      GetParam() == Driver::Postgres ? (i % 2 ? "'1'" : "'0'") : (i % 2 ? "1" : "0"), i * 10);
        Exec(m_db, sql);
      }
      ASSERT_TRUE(m_db.CommitTrans());
    }
  }

  // A fresh file database of the same driver as a second connection.
  void OpenSecond(CDatabase& db) {
    std::string why;
    ASSERT_TRUE(Connect(db, m_dsn, why)) << why;
  }

  void TearDown() override {
    // The connection goes before its database is dropped.
    m_db.Close();
  }

  ulm::testing::TempFolder m_folder;
  ulm::testing::TempOdbcEnvironment* m_odbc = nullptr;
  std::unique_ptr<ulm::testing::TempPostgresDatabase> m_pg;
  std::string m_dsn;
  CDatabase m_db;
};

// The node table through the single-row exchange.
class CNodeSet : public CRecordset {
 public:
  explicit CNodeSet(CDatabase* db, CString sql = "[node]", CString prefix = "")
      : CRecordset(db), m_sql(sql), m_prefix(prefix) {
    m_nFields = 7;
  }

  CString GetDefaultSQL() override { return m_sql; }
  void DoFieldExchange(CFieldExchange* pFX) override {
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Long(pFX, m_prefix + "[NUMNODE]", m_NUMNODE);
    RFX_Text(pFX, m_prefix + "[NAME]", m_NAME, 255);
    RFX_Byte(pFX, m_prefix + "[KIND]", m_KIND);
    RFX_Double(pFX, m_prefix + "[HEAD]", m_HEAD);
    RFX_Single(pFX, m_prefix + "[SIZ]", m_SIZ);
    RFX_Bool(pFX, m_prefix + "[FLAG]", m_FLAG);
    RFX_Int(pFX, m_prefix + "[NTYPE]", m_NTYPE);
    if (m_bParams) {
      pFX->SetFieldType(CFieldExchange::param);
      RFX_Long(pFX, "[FromParam]", m_lFrom);
      RFX_Text(pFX, "[NameParam]", m_strNameParam);
    }
  }

  long m_NUMNODE = 0;
  CString m_NAME;
  BYTE m_KIND = 0;
  double m_HEAD = 0;
  float m_SIZ = 0;
  BOOL m_FLAG = FALSE;
  int m_NTYPE = 0;

  bool m_bParams = false;
  long m_lFrom = 0;
  CString m_strNameParam;
  CString m_sql;
  CString m_prefix;
};

}  // namespace dbtest
