// The system's Access statements (the dialect corpus) on a PostgreSQL data source and on a database
// file through the same driver: the same rows, under the same column names.
#include <gtest/gtest.h>

#include "../DialectCorpus.h"
#include "PgDriverSupport.h"

using drivertest::Param;
using drivertest::Rows;
using ulmjet::testing::DialectCase;

namespace {

class PgCorpus : public drivertest::PgAndFileTest, public ::testing::WithParamInterface<DialectCase> {};

// The rows of a statement with the names of its columns first.
Rows Named(drivertest::Connection& c, const std::string& sql, const std::vector<Param>& params, std::string& error) {
  SQLHSTMT st = nullptr;
  SQLAllocHandle(SQL_HANDLE_STMT, c.dbc, &st);
  Rows rows;
  if (!SQL_SUCCEEDED(c.Run(st, sql, params))) {
    error = drivertest::FirstDiag(SQL_HANDLE_STMT, st).message;
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    return rows;
  }
  SQLSMALLINT n = 0;
  SQLNumResultCols(st, &n);
  std::vector<std::string> names;
  for (SQLUSMALLINT i = 1; i <= n; ++i) {
    SQLCHAR name[128] = {0};
    SQLSMALLINT len = 0, type = 0, digits = 0, nullable = 0;
    SQLULEN size = 0;
    SQLDescribeCol(st, i, name, sizeof name, &len, &type, &size, &digits, &nullable);
    names.push_back(reinterpret_cast<char*>(name));
  }
  rows.push_back(names);
  for (auto& r : drivertest::Connection::ReadAll(st)) rows.push_back(r);
  SQLFreeHandle(SQL_HANDLE_STMT, st);
  return rows;
}

TEST_P(PgCorpus, GivesTheRowsOfTheDatabaseFile) {
  const DialectCase& c = GetParam();
  std::vector<Param> params;
  for (const auto& p : c.params) params.push_back(Param::T(p));
  for (const std::string& s : c.setup) {
    ASSERT_TRUE(SQL_SUCCEEDED(lite.Exec(s))) << s << ": " << lite.error.message;
    ASSERT_TRUE(SQL_SUCCEEDED(pg.Exec(s))) << s << ": " << pg.error.message;
  }
  std::string liteError, pgError;
  if (c.check.empty()) {
    Rows expected = Named(lite, c.statement, params, liteError);
    ASSERT_TRUE(liteError.empty()) << liteError;
    EXPECT_EQ(Named(pg, c.statement, params, pgError), expected) << c.statement << "\n" << pgError;
    return;
  }
  ASSERT_TRUE(SQL_SUCCEEDED(lite.Exec(c.statement, params))) << lite.error.message;
  ASSERT_TRUE(SQL_SUCCEEDED(pg.Exec(c.statement, params))) << c.statement << "\n" << pg.error.message;
  Rows expected = Named(lite, c.check, {}, liteError);
  ASSERT_TRUE(liteError.empty()) << liteError;
  EXPECT_EQ(Named(pg, c.check, {}, pgError), expected) << c.check << "\n" << pgError;
}

INSTANTIATE_TEST_SUITE_P(SystemStatements, PgCorpus, ::testing::ValuesIn(ulmjet::testing::kCases),
                         [](const ::testing::TestParamInfo<DialectCase>& i) { return std::string(i.param.name); });

}  // namespace
