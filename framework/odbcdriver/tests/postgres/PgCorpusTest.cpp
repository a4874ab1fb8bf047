// The system's Access statements (the dialect corpus) on a PostgreSQL data source and on a database
// file through the same driver: the same rows, under the same column names and types.
#include <gtest/gtest.h>

#include "../DialectCorpus.h"
#include "PgDriverSupport.h"

using drivertest::Param;
using drivertest::Rows;
using ulmjet::testing::DialectCase;

namespace {

class PgCorpus : public drivertest::PgAndFileTest, public ::testing::WithParamInterface<DialectCase> {};

// The rows of a statement with the names of its columns first, then the SQL types of the columns
// that come from a table (empty for a computed one, whose type a file cannot know).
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
  std::vector<std::string> names, types;
  for (SQLUSMALLINT i = 1; i <= n; ++i) {
    SQLCHAR name[128] = {0}, base[128] = {0};
    SQLSMALLINT len = 0, type = 0, digits = 0, nullable = 0;
    SQLULEN size = 0;
    SQLDescribeCol(st, i, name, sizeof name, &len, &type, &size, &digits, &nullable);
    SQLColAttribute(st, i, SQL_DESC_BASE_TABLE_NAME, base, sizeof base, &len, nullptr);
    names.push_back(reinterpret_cast<char*>(name));
    types.push_back(base[0] ? std::to_string(type) : std::string());
  }
  rows.push_back(names);
  rows.push_back(types);
  for (auto& r : drivertest::Connection::ReadAll(st)) rows.push_back(r);
  SQLFreeHandle(SQL_HANDLE_STMT, st);
  return rows;
}

// The server's rows with the type of a column left out where the file shows none (a column the
// file computes, or a table column the server computes).
Rows TypedAsTheFile(Rows server, const Rows& file) {
  if (server.size() < 2 || file.size() < 2 || server[1].size() != file[1].size()) return server;
  for (size_t k = 0; k < server[1].size(); ++k)
    if (file[1][k].empty() || server[1][k].empty()) server[1][k] = file[1][k];
  return server;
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
    EXPECT_EQ(TypedAsTheFile(Named(pg, c.statement, params, pgError), expected), expected)
        << c.statement << "\n"
        << pgError;
    return;
  }
  ASSERT_TRUE(SQL_SUCCEEDED(lite.Exec(c.statement, params))) << lite.error.message;
  ASSERT_TRUE(SQL_SUCCEEDED(pg.Exec(c.statement, params))) << c.statement << "\n" << pg.error.message;
  Rows expected = Named(lite, c.check, {}, liteError);
  ASSERT_TRUE(liteError.empty()) << liteError;
  EXPECT_EQ(TypedAsTheFile(Named(pg, c.check, {}, pgError), expected), expected) << c.check << "\n" << pgError;
}

INSTANTIATE_TEST_SUITE_P(SystemStatements, PgCorpus, ::testing::ValuesIn(ulmjet::testing::kCases),
                         [](const ::testing::TestParamInfo<DialectCase>& i) { return std::string(i.param.name); });

}  // namespace
