// Statements through the driver manager: parameters, conversions, rowsets, cursors, transactions,
// error codes (duplicates, locks held by another process) and bad input.
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "DriverTestSupport.h"
#include "db/DriverStatementAttributes.h"

using namespace drivertest;

namespace {

class StatementTest : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    CreateDb("net");
    ASSERT_TRUE(c.Open("DSN=net")) << c.error.message;
    ASSERT_EQ(
        c.Exec("CREATE TABLE pipe (id INTEGER PRIMARY KEY, name VARCHAR(50), len DOUBLE, laid DATETIME, "
               "active BIT, note LONGCHAR, shape LONGBINARY)"),
        SQL_SUCCESS)
        << c.error.message;
  }
  // The calculation base with its lnode, linked from the base of `c`.
  void LinkCalcLnode() {
    CreateDb("calc");
    {
      Connection calc;
      ASSERT_TRUE(calc.Open("DSN=calc")) << calc.error.message;
      ASSERT_EQ(calc.Exec("CREATE TABLE lnode (LNODE INTEGER PRIMARY KEY)"), SQL_SUCCESS);
    }
    ASSERT_EQ(c.Exec("INSERT INTO jet_link (NAME, SOURCEDB, SOURCETABLE) VALUES ('lnode', 'calc.mdb', 'lnode')"),
              SQL_SUCCESS)
        << c.error.message;
  }
  SQLHSTMT NewStmt() {
    SQLHSTMT st = nullptr;
    EXPECT_EQ(SQLAllocHandle(SQL_HANDLE_STMT, c.dbc, &st), SQL_SUCCESS);
    return st;
  }
  // Rows 1..n named p<i> of length 1.5 i, written in one transaction by a prepared statement.
  void Fill(int n) {
    SQLHSTMT st = NewStmt();
    ASSERT_EQ(SQLPrepare(st, (SQLCHAR*)"INSERT INTO pipe (id, name, len) VALUES (?, ?, ?)", SQL_NTS), SQL_SUCCESS);
    SQLINTEGER id = 0;
    char name[16];
    double len = 0;
    SQLLEN nameInd = SQL_NTS;
    SQLBindParameter(st, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &id, 0, nullptr);
    SQLBindParameter(st, 2, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 50, 0, name, sizeof name, &nameInd);
    SQLBindParameter(st, 3, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0, &len, 0, nullptr);
    SQLSetConnectAttr(c.dbc, SQL_ATTR_AUTOCOMMIT, (SQLPOINTER)SQL_AUTOCOMMIT_OFF, 0);
    for (id = 1; id <= n; ++id) {
      std::snprintf(name, sizeof name, "p%d", int(id));
      len = id * 1.5;
      ASSERT_EQ(SQLExecute(st), SQL_SUCCESS) << FirstDiag(SQL_HANDLE_STMT, st).message;
    }
    SQLEndTran(SQL_HANDLE_DBC, c.dbc, SQL_COMMIT);
    SQLSetConnectAttr(c.dbc, SQL_ATTR_AUTOCOMMIT, (SQLPOINTER)SQL_AUTOCOMMIT_ON, 0);
    SQLFreeHandle(SQL_HANDLE_STMT, st);
  }
  Connection c;
};

}  // namespace

TEST_F(StatementTest, ParametersOfEveryKindRoundTrip) {
  SQLHSTMT st = NewStmt();
  ASSERT_EQ(
      SQLPrepare(
          st, (SQLCHAR*)"INSERT INTO pipe (id, name, len, laid, active, note, shape) VALUES (?,?,?,?,?,?,?)",
          SQL_NTS),
      SQL_SUCCESS);
  SQLSMALLINT n = 0;
  ASSERT_EQ(SQLNumParams(st, &n), SQL_SUCCESS);
  EXPECT_EQ(n, 7);
  SQLINTEGER id = 5;
  const char* name = "Магистраль №1";
  double len = 12.25;
  SQL_TIMESTAMP_STRUCT laid = {2021, 3, 4, 5, 6, 7, 0};
  unsigned char active = 1;
  std::string note(5000, 'x');
  unsigned char shape[4] = {0, 1, 0xFE, 0xFF};
  SQLLEN ind[7] = {0, SQL_NTS, 0, 0, 0, SQL_NTS, 4};
  SQLBindParameter(st, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &id, 0, &ind[0]);
  SQLBindParameter(st, 2, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 50, 0, (SQLPOINTER)name, 0, &ind[1]);
  SQLBindParameter(st, 3, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0, &len, 0, &ind[2]);
  SQLBindParameter(st, 4, SQL_PARAM_INPUT, SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, 19, 0, &laid, 0,
                   &ind[3]);
  SQLBindParameter(st, 5, SQL_PARAM_INPUT, SQL_C_BIT, SQL_BIT, 0, 0, &active, 0, &ind[4]);
  SQLBindParameter(st, 6, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_LONGVARCHAR, 5000, 0, (SQLPOINTER)note.c_str(), 0,
                   &ind[5]);
  SQLBindParameter(st, 7, SQL_PARAM_INPUT, SQL_C_BINARY, SQL_LONGVARBINARY, 4, 0, shape, 4, &ind[6]);
  ASSERT_EQ(SQLExecute(st), SQL_SUCCESS) << FirstDiag(SQL_HANDLE_STMT, st).message;
  SQLLEN count = 0;
  SQLRowCount(st, &count);
  EXPECT_EQ(count, 1);
  // The same prepared statement again with a NULL and another key.
  id = 6;
  ind[2] = SQL_NULL_DATA;
  ASSERT_EQ(SQLExecute(st), SQL_SUCCESS) << FirstDiag(SQL_HANDLE_STMT, st).message;
  SQLFreeHandle(SQL_HANDLE_STMT, st);

  // A Yes/No value keeps -1 for true; dates are stored as text the dialect's functions read.
  EXPECT_EQ(c.Query("SELECT active, laid, length(note), hex(shape), len FROM pipe ORDER BY id"),
            (Rows{{"1", "2021-03-04 05:06:07", "5000", "0001FEFF", "12.25"},
                  {"1", "2021-03-04 05:06:07", "5000", "0001FEFF", "NULL"}}));
  EXPECT_EQ(c.Query("SELECT count(*) FROM pipe WHERE active = -1"), (Rows{{"2"}}));

  // Reading back with typed conversions.
  st = NewStmt();
  ASSERT_EQ(SQLExecDirect(st, (SQLCHAR*)"SELECT id, name, len, laid, active, shape FROM pipe WHERE id = 5",
                          SQL_NTS),
            SQL_SUCCESS);
  ASSERT_EQ(SQLFetch(st), SQL_SUCCESS);
  SQLINTEGER gotId = 0;
  SQLLEN i0 = 0;
  EXPECT_EQ(SQLGetData(st, 1, SQL_C_SLONG, &gotId, 0, &i0), SQL_SUCCESS);
  EXPECT_EQ(gotId, 5);
  SQLWCHAR wide[32] = {0};
  EXPECT_EQ(SQLGetData(st, 2, SQL_C_WCHAR, wide, sizeof wide, &i0), SQL_SUCCESS);
  EXPECT_EQ(i0, SQLLEN(13 * sizeof(SQLWCHAR)));
  EXPECT_EQ(wide[0], 0x041C);  // М
  double gotLen = 0;
  EXPECT_EQ(SQLGetData(st, 3, SQL_C_DOUBLE, &gotLen, 0, &i0), SQL_SUCCESS);
  EXPECT_DOUBLE_EQ(gotLen, 12.25);
  SQL_TIMESTAMP_STRUCT ts = {};
  EXPECT_EQ(SQLGetData(st, 4, SQL_C_TYPE_TIMESTAMP, &ts, 0, &i0), SQL_SUCCESS);
  EXPECT_EQ(ts.year, 2021);
  EXPECT_EQ(ts.day, 4);
  EXPECT_EQ(ts.second, 7);
  unsigned char bit = 0;
  EXPECT_EQ(SQLGetData(st, 5, SQL_C_BIT, &bit, 0, &i0), SQL_SUCCESS);
  EXPECT_EQ(bit, 1);
  EXPECT_EQ(SQLGetData(st, 5, SQL_C_BIT, &bit, 0, &i0), SQL_NO_DATA);  // a value is read once

  unsigned char blob[8] = {0};
  EXPECT_EQ(SQLGetData(st, 6, SQL_C_BINARY, blob, sizeof blob, &i0), SQL_SUCCESS);
  EXPECT_EQ(i0, 4);
  EXPECT_EQ(blob[3], 0xFF);
  // The Yes/No value read as a number is 1, as ODBC's bit type is.
  EXPECT_EQ(c.Query("SELECT active FROM pipe WHERE id = 5"), (Rows{{"1"}}));
  {
    // Bound as every number type of a rowset: 1 in each for true (stored -1), 0 for false, a null
    // indicator for null (an error without an indicator).
    ASSERT_EQ(c.Exec("UPDATE pipe SET active = 0 WHERE id = 6"), SQL_SUCCESS);
    ASSERT_EQ(c.Exec("INSERT INTO pipe (id, active) VALUES (7, NULL)"), SQL_SUCCESS);
    SQLHSTMT b = NewStmt();
    SQLINTEGER asLong = -7;
    short asShort = -7;
    unsigned char asByte = 7;
    float asFloat = -7;
    double asDouble = -7;
    SQLLEN bi[5] = {0};
    SQLBindCol(b, 1, SQL_C_SLONG, &asLong, 0, &bi[0]);
    SQLBindCol(b, 2, SQL_C_SSHORT, &asShort, 0, &bi[1]);
    SQLBindCol(b, 3, SQL_C_UTINYINT, &asByte, 0, &bi[2]);
    SQLBindCol(b, 4, SQL_C_FLOAT, &asFloat, 0, &bi[3]);
    SQLBindCol(b, 5, SQL_C_DOUBLE, &asDouble, 0, &bi[4]);
    ASSERT_EQ(SQLExecDirect(
                  b, (SQLCHAR*)"SELECT active, active, active, active, active FROM pipe ORDER BY id", SQL_NTS),
              SQL_SUCCESS);
    for (int want : {1, 0}) {
      SCOPED_TRACE(want);
      ASSERT_EQ(SQLFetch(b), SQL_SUCCESS);
      EXPECT_EQ(asLong, want);
      EXPECT_EQ(asShort, want);
      EXPECT_EQ(asByte, want);
      EXPECT_EQ(asFloat, float(want));
      EXPECT_EQ(asDouble, double(want));
      for (SQLLEN got : bi) EXPECT_GT(got, 0);
    }
    ASSERT_EQ(SQLFetch(b), SQL_SUCCESS);
    for (SQLLEN got : bi) EXPECT_EQ(got, SQL_NULL_DATA);
    EXPECT_EQ(SQLFetch(b), SQL_NO_DATA);
    SQLFreeHandle(SQL_HANDLE_STMT, b);
    b = NewStmt();
    SQLBindCol(b, 1, SQL_C_SLONG, &asLong, 0, nullptr);
    ASSERT_EQ(SQLExecDirect(b, (SQLCHAR*)"SELECT active FROM pipe WHERE id = 7", SQL_NTS), SQL_SUCCESS);
    EXPECT_EQ(SQLFetch(b), SQL_ERROR);
    EXPECT_EQ(FirstDiag(SQL_HANDLE_STMT, b).state, "22002");
    SQLFreeHandle(SQL_HANDLE_STMT, b);
    ASSERT_EQ(c.Exec("DELETE FROM pipe WHERE id = 7"), SQL_SUCCESS);
  }
  // Text that is not a number does not become one.
  SQLINTEGER bad = 0;
  EXPECT_EQ(SQLGetData(st, 2, SQL_C_SLONG, &bad, 0, &i0), SQL_ERROR);
  EXPECT_EQ(FirstDiag(SQL_HANDLE_STMT, st).state, "22018");
  SQLFreeHandle(SQL_HANDLE_STMT, st);
}

// A bound text is read when its statement runs: a write run again with its buffer rewritten writes
// each run's text (Fill), and a reading cursor keeps the value it ran with while its rows are
// fetched after the caller's buffer changed.
TEST_F(StatementTest, ABoundTextIsTheValueOfItsOwnRun) {
  ASSERT_NO_FATAL_FAILURE(Fill(300));
  EXPECT_EQ(c.Query("SELECT name FROM pipe WHERE id IN (1, 300) ORDER BY id"), (Rows{{"p1"}, {"p300"}}));
  SQLHSTMT st = NewStmt();
  char name[16] = "p5";
  SQLLEN ind = SQL_NTS;
  SQLBindParameter(st, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 16, 0, name, sizeof name, &ind);
  ASSERT_EQ(SQLExecDirect(st, (SQLCHAR*)"SELECT id FROM pipe WHERE name <> ? ORDER BY id", SQL_NTS), SQL_SUCCESS)
      << FirstDiag(SQL_HANDLE_STMT, st).message;
  std::strcpy(name, "p250");
  std::vector<int> ids;
  while (SQLFetch(st) == SQL_SUCCESS) {
    SQLINTEGER id = 0;
    SQLLEN got = 0;
    ASSERT_EQ(SQLGetData(st, 1, SQL_C_SLONG, &id, 0, &got), SQL_SUCCESS);
    ids.push_back(int(id));
  }
  SQLFreeHandle(SQL_HANDLE_STMT, st);
  EXPECT_EQ(ids.size(), 299u);
  EXPECT_EQ(std::count(ids.begin(), ids.end(), 5), 0);
  EXPECT_EQ(std::count(ids.begin(), ids.end(), 250), 1);
}

TEST_F(StatementTest, ValuesSentAtExecutionTimeInPieces) {
  SQLHSTMT st = NewStmt();
  SQLINTEGER id = 7;
  SQLLEN idInd = 0, shapeInd = SQL_LEN_DATA_AT_EXEC(0), noteInd = SQL_DATA_AT_EXEC,
         nameInd = SQL_DATA_AT_EXEC;
  int shapeToken = 1, noteToken = 2, nameToken = 3;
  SQLBindParameter(st, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &id, 0, &idInd);
  SQLBindParameter(st, 2, SQL_PARAM_INPUT, SQL_C_BINARY, SQL_LONGVARBINARY, 0, 0, &shapeToken, 0, &shapeInd);
  SQLBindParameter(st, 3, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_LONGVARCHAR, 0, 0, &noteToken, 0, &noteInd);
  SQLBindParameter(st, 4, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 0, 0, &nameToken, 0, &nameInd);
  ASSERT_EQ(
      SQLExecDirect(st, (SQLCHAR*)"INSERT INTO pipe (id, shape, note, name) VALUES (?, ?, ?, ?)", SQL_NTS),
      SQL_NEED_DATA);
  SQLPOINTER token = nullptr;
  std::string blob(3000, '\0');
  for (size_t i = 0; i < blob.size(); ++i) blob[i] = char(i * 7);
  std::vector<int> asked;
  SQLRETURN rc;
  while ((rc = SQLParamData(st, &token)) == SQL_NEED_DATA) {
    int which = *static_cast<int*>(token);
    asked.push_back(which);
    if (which == 1) {
      for (size_t off = 0; off < blob.size(); off += 1000)
        ASSERT_EQ(SQLPutData(st, blob.data() + off, 1000), SQL_SUCCESS);
    } else if (which == 2) {
      ASSERT_EQ(SQLPutData(st, (SQLPOINTER) "Участок ", SQL_NTS), SQL_SUCCESS);
      ASSERT_EQ(SQLPutData(st, (SQLPOINTER) "№5", SQL_NTS), SQL_SUCCESS);
    } else {
      ASSERT_EQ(SQLPutData(st, nullptr, SQL_NULL_DATA), SQL_SUCCESS);
    }
  }
  EXPECT_EQ(rc, SQL_SUCCESS) << FirstDiag(SQL_HANDLE_STMT, st).message;
  EXPECT_EQ(asked, (std::vector<int>{1, 2, 3}));
  SQLFreeHandle(SQL_HANDLE_STMT, st);
  EXPECT_EQ(c.Query("SELECT length(shape), note, name IS NULL FROM pipe WHERE id = 7"),
            (Rows{{"3000", "Участок №5", "1"}}));
  st = NewStmt();
  ASSERT_EQ(SQLExecDirect(st, (SQLCHAR*)"SELECT shape FROM pipe WHERE id = 7", SQL_NTS), SQL_SUCCESS);
  ASSERT_EQ(SQLFetch(st), SQL_SUCCESS);
  std::string back(4000, 'x');
  SQLLEN len = 0;
  ASSERT_EQ(SQLGetData(st, 1, SQL_C_BINARY, back.data(), SQLLEN(back.size()), &len), SQL_SUCCESS);
  back.resize(size_t(len));
  EXPECT_EQ(back, blob);
  SQLFreeHandle(SQL_HANDLE_STMT, st);
}

// The record of statements (kept when the environment names a file) holds each statement as
// prepared and, for an execution with parameters, the values as the engine was given them, so that
// another engine can run the same; texts with tabs and line ends stay whole.
TEST_F(StatementTest, TheStatementRecordHoldsTheBoundValues) {
  std::string log = dir + "/statements.log";
  setenv("ULM_ACCESS_STATEMENT_LOG", log.c_str(), 1);
  const std::string plain = "SELECT id FROM pipe", bound = "SELECT id FROM pipe WHERE id = ? OR len > ? OR name = ? OR name = ?";
  c.Query(plain);
  c.Query(bound, {Param::I(3), Param::R(1.25), Param::T("a\tb\nc"), Param::N()});
  SQLHSTMT st = NewStmt();
  SQL_TIMESTAMP_STRUCT laid{2024, 2, 29, 13, 5, 0, 0};
  unsigned char yes = 1;
  SQLBindParameter(st, 1, SQL_PARAM_INPUT, SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, 19, 0, &laid, 0, nullptr);
  SQLBindParameter(st, 2, SQL_PARAM_INPUT, SQL_C_BIT, SQL_BIT, 0, 0, &yes, 0, nullptr);
  const std::string dated = "SELECT id FROM pipe WHERE laid = ? AND active = ?";
  ASSERT_EQ(SQLExecDirect(st, (SQLCHAR*)dated.c_str(), SQL_NTS), SQL_SUCCESS) << FirstDiag(SQL_HANDLE_STMT, st).message;
  SQLFreeHandle(SQL_HANDLE_STMT, st);
  unsetenv("ULM_ACCESS_STATEMENT_LOG");
  c.Query(plain);  // off again
  std::ifstream in(log, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto record = [](const std::string& sql) { return "net\t" + std::to_string(sql.size()) + "\t" + sql; };
  EXPECT_EQ(text, record(plain) + "\n" + record(bound) + "\n" + record(bound) +
                      "\t4\tI\t4\t1\t3\tD\t8\t4\t1.25\tT\t12\t5\ta\tb\nc\tN\t12\t0\t\n" + record(dated) + "\n" +
                      record(dated) + "\t2\tT\t93\t19\t2024-02-29 13:05:00\tI\t-7\t2\t-1\n");
}

// The stamp of a statement's column description (which lets a caller keep the columns it read):
// the same while the statement runs again with the same columns, another after another connection
// changed the table its SELECT * reads, and never one another statement had.
TEST_F(StatementTest, TheColumnsStampMovesOnlyWhenTheColumnsAreDescribedAnew) {
  ASSERT_EQ(c.Exec("INSERT INTO pipe (id, name) VALUES (1, 'a')"), SQL_SUCCESS);
  SQLHSTMT st = NewStmt();
  SQLINTEGER id = 1;
  SQLBindParameter(st, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &id, 0, nullptr);
  ASSERT_EQ(SQLPrepare(st, (SQLCHAR*)"SELECT * FROM pipe WHERE id = ?", SQL_NTS), SQL_SUCCESS);
  auto run = [&](SQLSMALLINT& cols) {
    long long stamp = -1;
    SQLINTEGER len = 0;
    EXPECT_EQ(SQLExecute(st), SQL_SUCCESS) << FirstDiag(SQL_HANDLE_STMT, st).message;
    EXPECT_EQ(SQLNumResultCols(st, &cols), SQL_SUCCESS);
    EXPECT_EQ(SQLGetStmtAttr(st, kUlmAttrColumnsStamp, &stamp, sizeof stamp, &len), SQL_SUCCESS);
    EXPECT_EQ(len, SQLINTEGER(sizeof stamp));
    SQLFreeStmt(st, SQL_CLOSE);
    return stamp;
  };
  SQLSMALLINT cols = 0;
  long long first = run(cols);
  EXPECT_GT(first, 0);
  EXPECT_EQ(cols, 7);
  id = 2;
  EXPECT_EQ(run(cols), first);
  SQLHSTMT second = NewStmt();
  ASSERT_EQ(SQLExecDirect(second, (SQLCHAR*)"SELECT * FROM pipe", SQL_NTS), SQL_SUCCESS);
  long long another = 0;
  EXPECT_EQ(SQLGetStmtAttr(second, kUlmAttrColumnsStamp, &another, sizeof another, nullptr), SQL_SUCCESS);
  EXPECT_GT(another, 0);
  EXPECT_NE(another, first);
  SQLFreeHandle(SQL_HANDLE_STMT, second);
  if (kOnServer) SQLFreeHandle(SQL_HANDLE_STMT, st);
  // The server refuses to run a statement prepared before another session changed its result's
  // columns.
  ULM_FILES_ONLY("a statement run again after another connection changed its table's columns");
  Connection other;
  ASSERT_TRUE(other.Open("DSN=net"));
  ASSERT_EQ(other.Exec("ALTER TABLE pipe ADD COLUMN extra INTEGER"), SQL_SUCCESS) << other.error.message;
  long long after = run(cols);
  EXPECT_EQ(cols, 8);
  EXPECT_GT(after, 0);
  EXPECT_NE(after, first);
  EXPECT_NE(after, another);
  SQLFreeHandle(SQL_HANDLE_STMT, st);
}

TEST_F(StatementTest, LongTextIsReadInPieces) {
  std::string note;
  for (int i = 0; i < 300; ++i) note += "труба ";
  ASSERT_EQ(c.Exec("INSERT INTO pipe (id, note) VALUES (1, ?)", {Param::T(note)}), SQL_SUCCESS);
  SQLHSTMT st = NewStmt();
  ASSERT_EQ(SQLExecDirect(st, (SQLCHAR*)"SELECT note, name FROM pipe", SQL_NTS), SQL_SUCCESS);
  ASSERT_EQ(SQLFetch(st), SQL_SUCCESS);
  std::string got;
  char piece[101];
  SQLLEN ind = 0;
  SQLRETURN rc;
  int calls = 0;
  while ((rc = SQLGetData(st, 1, SQL_C_CHAR, piece, sizeof piece, &ind)) != SQL_NO_DATA) {
    ASSERT_TRUE(SQL_SUCCEEDED(rc));
    if (rc == SQL_SUCCESS_WITH_INFO) {
      EXPECT_EQ(FirstDiag(SQL_HANDLE_STMT, st).state, "01004");
    }
    got += piece;
    ASSERT_LT(++calls, 100);
  }
  EXPECT_EQ(got, note);  // no character is cut in half between pieces
  // A NULL is reported once, then there is no more data.
  EXPECT_EQ(SQLGetData(st, 2, SQL_C_CHAR, piece, sizeof piece, &ind), SQL_SUCCESS);
  EXPECT_EQ(ind, SQL_NULL_DATA);
  EXPECT_EQ(SQLGetData(st, 2, SQL_C_CHAR, piece, sizeof piece, &ind), SQL_NO_DATA);
  SQLFreeHandle(SQL_HANDLE_STMT, st);
}

TEST_F(StatementTest, NumbersReadAsTextAreWhatPrintfPrints) {
  // Whole numbers as "%lld"; reals as "%.15g", or "%.17g" where 15 digits do not read back the same.
  const long long ids[] = {1, -1, 42, 1000000007, INT_MAX, INT_MIN + 1, -270};  // the column's 32 bits
  // clang-format off
  const double lens[] = {0.0, -2.5, 1.5, 0.1, 2.0 / 3, 1e15, 1e16, 123456789012345678.0, 1e-300, 1e300,
                         5e-324, -7.25, 100.0 / 3, 0.1 + 0.2, 1e21, 123.456, -1e-5, 1e-4, 99999.5, 1e100,
                         3.0e-7, 4503599627370497.0};
  // clang-format on
  for (size_t i = 0; i < std::size(lens); ++i) {
    const SQLINTEGER id = static_cast<SQLINTEGER>(i + 1);
    ASSERT_EQ(c.Exec("INSERT INTO pipe (id, len) VALUES (?, ?)", {Param::I(id), Param::R(lens[i])}),
              SQL_SUCCESS)
        << c.error.message;
  }
  for (long long id : ids) {
    if (id > static_cast<long long>(std::size(lens)) || id < 0) {
      ASSERT_EQ(c.Exec("INSERT INTO pipe (id) VALUES (" + std::to_string(id) + ")"), SQL_SUCCESS)
          << c.error.message;
    }
  }
  auto printed = [](const char* format, auto v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, v);
    return std::string(buf);
  };
  std::map<long long, std::string> wantId, wantLen;
  for (size_t i = 0; i < std::size(lens); ++i) {
    std::string text = printed("%.15g", lens[i]);
    if (std::strtod(text.c_str(), nullptr) != lens[i]) text = printed("%.17g", lens[i]);
    wantLen[static_cast<long long>(i + 1)] = text;
  }
  for (long long id : ids) wantId[id] = printed("%lld", id);
  for (size_t i = 0; i < std::size(lens); ++i)
    wantId[static_cast<long long>(i + 1)] = printed("%lld", (long long)(i + 1));
  // Through a bound text column (rows of a block) and through SQLGetData.
  for (bool bound : {true, false}) {
    SQLHSTMT st = NewStmt();
    ASSERT_EQ(SQLExecDirect(st, (SQLCHAR*)"SELECT id, len FROM pipe ORDER BY id", SQL_NTS), SQL_SUCCESS);
    char idText[64] = "", lenText[64] = "";
    SQLLEN idInd = 0, lenInd = 0;
    if (bound) {
      SQLBindCol(st, 1, SQL_C_CHAR, idText, sizeof idText, &idInd);
      SQLBindCol(st, 2, SQL_C_CHAR, lenText, sizeof lenText, &lenInd);
    }
    size_t rows = 0;
    while (SQLFetch(st) == SQL_SUCCESS) {
      if (!bound) {
        ASSERT_EQ(SQLGetData(st, 1, SQL_C_CHAR, idText, sizeof idText, &idInd), SQL_SUCCESS);
        ASSERT_EQ(SQLGetData(st, 2, SQL_C_CHAR, lenText, sizeof lenText, &lenInd), SQL_SUCCESS);
      }
      const long long id = std::strtoll(idText, nullptr, 10);
      ASSERT_TRUE(wantId.count(id)) << idText;
      EXPECT_EQ(idText, wantId[id]);
      EXPECT_EQ(idInd, static_cast<SQLLEN>(wantId[id].size()));
      if (wantLen.count(id)) {
        EXPECT_EQ(lenText, wantLen[id]) << "row " << id << (bound ? " bound" : " read");
        EXPECT_EQ(lenInd, static_cast<SQLLEN>(wantLen[id].size()));
      } else {
        EXPECT_EQ(lenInd, SQL_NULL_DATA);
      }
      ++rows;
    }
    EXPECT_EQ(rows, wantId.size());
    SQLFreeHandle(SQL_HANDLE_STMT, st);
  }
}

TEST_F(StatementTest, RowsetsWithColumnAndRowBinding) {
  Fill(250);
  // Column-wise: arrays per column.
  SQLHSTMT st = NewStmt();
  constexpr int kRows = 100;
  SQLINTEGER ids[kRows];
  char names[kRows][16];
  double lens[kRows];
  SQLLEN idInd[kRows], nameInd[kRows], lenInd[kRows];
  SQLULEN fetched = 0;
  SQLUSMALLINT status[kRows];
  SQLSetStmtAttr(st, SQL_ATTR_ROW_ARRAY_SIZE, (SQLPOINTER)(SQLULEN)kRows, 0);
  SQLSetStmtAttr(st, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0);
  SQLSetStmtAttr(st, SQL_ATTR_ROW_STATUS_PTR, status, 0);
  ASSERT_EQ(SQLExecDirect(st, (SQLCHAR*)"SELECT id, name, len FROM pipe ORDER BY id", SQL_NTS), SQL_SUCCESS);
  SQLBindCol(st, 1, SQL_C_SLONG, ids, 0, idInd);
  SQLBindCol(st, 2, SQL_C_CHAR, names, sizeof names[0], nameInd);
  SQLBindCol(st, 3, SQL_C_DOUBLE, lens, 0, lenInd);
  std::vector<SQLULEN> sizes;
  int expected = 1;
  SQLRETURN rc;
  while ((rc = SQLFetch(st)) == SQL_SUCCESS) {
    sizes.push_back(fetched);
    for (SQLULEN i = 0; i < fetched; ++i, ++expected) {
      ASSERT_EQ(status[i], SQL_ROW_SUCCESS);
      ASSERT_EQ(ids[i], expected);
      ASSERT_EQ(std::string(names[i]), "p" + std::to_string(expected));
      ASSERT_EQ(nameInd[i], SQLLEN(std::string(names[i]).size()));
      ASSERT_DOUBLE_EQ(lens[i], expected * 1.5);
    }
  }
  EXPECT_EQ(rc, SQL_NO_DATA);
  EXPECT_EQ(sizes, (std::vector<SQLULEN>{100, 100, 50}));
  EXPECT_EQ(status[50], SQL_ROW_NOROW);
  SQLFreeHandle(SQL_HANDLE_STMT, st);

  // Row-wise: one structure per row.
  struct RowBuf {
    SQLINTEGER id;
    SQLLEN idInd;
    char name[8];
    SQLLEN nameInd;
  } rows[30];
  st = NewStmt();
  SQLSetStmtAttr(st, SQL_ATTR_ROW_BIND_TYPE, (SQLPOINTER)sizeof(RowBuf), 0);
  SQLSetStmtAttr(st, SQL_ATTR_ROW_ARRAY_SIZE, (SQLPOINTER)(SQLULEN)30, 0);
  SQLSetStmtAttr(st, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0);
  SQLBindCol(st, 1, SQL_C_SLONG, &rows[0].id, 0, &rows[0].idInd);
  SQLBindCol(st, 2, SQL_C_CHAR, rows[0].name, sizeof rows[0].name, &rows[0].nameInd);
  ASSERT_EQ(SQLExecDirect(st, (SQLCHAR*)"SELECT id, name FROM pipe WHERE id > 200 ORDER BY id", SQL_NTS),
            SQL_SUCCESS);
  ASSERT_EQ(SQLFetch(st), SQL_SUCCESS);
  EXPECT_EQ(fetched, 30u);
  EXPECT_EQ(rows[0].id, 201);
  EXPECT_EQ(rows[29].id, 230);
  EXPECT_STREQ(rows[29].name, "p230");
  ASSERT_EQ(SQLFetch(st), SQL_SUCCESS);
  EXPECT_EQ(fetched, 20u);
  EXPECT_EQ(rows[19].id, 250);
  EXPECT_EQ(SQLFetch(st), SQL_NO_DATA);
  SQLFreeHandle(SQL_HANDLE_STMT, st);

  // A text cut by a short bound buffer is marked per row, the rowset still arrives.
  st = NewStmt();
  char shortName[3];
  SQLLEN shortInd = 0;
  SQLBindCol(st, 1, SQL_C_CHAR, shortName, sizeof shortName, &shortInd);
  ASSERT_EQ(SQLExecDirect(st, (SQLCHAR*)"SELECT name FROM pipe WHERE id = 123", SQL_NTS), SQL_SUCCESS);
  EXPECT_EQ(SQLFetch(st), SQL_SUCCESS_WITH_INFO);
  EXPECT_STREQ(shortName, "p1");
  EXPECT_EQ(shortInd, 4);
  SQLFreeHandle(SQL_HANDLE_STMT, st);
}

TEST_F(StatementTest, SmallNumberTypesInRowsetsKeepTheirRangeChecks) {
  Fill(250);
  // Bytes, short integers and single-precision numbers in one rowset: a value out of the type's
  // range marks its row as failed, the other rows arrive.
  struct Case {
    const char* column;
    SQLSMALLINT cType;
    int firstBad;  // the first id whose value does not fit; 0 when all fit
  } cases[] = {{"id + 100", SQL_C_UTINYINT, 156}, {"id * 200 - 16000", SQL_C_SSHORT, 244}, {"len", SQL_C_FLOAT, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    SQLHSTMT st = NewStmt();
    constexpr int kRows = 250;
    union {
      unsigned char b[kRows];
      short sh[kRows];
      float f[kRows];
    } values;
    SQLLEN ind[kRows];
    SQLUSMALLINT status[kRows];
    SQLULEN fetched = 0;
    SQLSetStmtAttr(st, SQL_ATTR_ROW_ARRAY_SIZE, (SQLPOINTER)(SQLULEN)kRows, 0);
    SQLSetStmtAttr(st, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0);
    SQLSetStmtAttr(st, SQL_ATTR_ROW_STATUS_PTR, status, 0);
    std::string sql = std::string("SELECT ") + c.column + " FROM pipe ORDER BY id";
    ASSERT_EQ(SQLExecDirect(st, (SQLCHAR*)sql.c_str(), SQL_NTS), SQL_SUCCESS);
    SQLBindCol(st, 1, c.cType, &values, 0, ind);
    EXPECT_EQ(SQLFetch(st), c.firstBad ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS);
    ASSERT_EQ(fetched, SQLULEN(kRows));
    for (int i = 0; i < kRows; ++i) {
      int id = i + 1;
      if (c.firstBad && id >= c.firstBad) {
        EXPECT_EQ(status[i], SQL_ROW_ERROR) << id;
        continue;
      }
      ASSERT_EQ(status[i], SQL_ROW_SUCCESS) << id;
      switch (c.cType) {
        case SQL_C_UTINYINT:
          EXPECT_EQ(values.b[i], id + 100);
          EXPECT_EQ(ind[i], 1);
          break;
        case SQL_C_SSHORT:
          EXPECT_EQ(values.sh[i], id * 200 - 16000);
          EXPECT_EQ(ind[i], SQLLEN(sizeof(short)));
          break;
        default:
          EXPECT_EQ(values.f[i], float(id * 1.5));
          EXPECT_EQ(ind[i], SQLLEN(sizeof(float)));
      }
    }
    SQLFreeHandle(SQL_HANDLE_STMT, st);
  }
}

TEST_F(StatementTest, StaticCursorScrollsAndForwardOnlyDoesNot) {
  Fill(10);
  SQLHSTMT st = NewStmt();
  // Keyset and dynamic requests are served as static.
  EXPECT_EQ(SQLSetStmtAttr(st, SQL_ATTR_CURSOR_TYPE, (SQLPOINTER)SQL_CURSOR_KEYSET_DRIVEN, 0),
            SQL_SUCCESS_WITH_INFO);
  SQLULEN type = 0;
  SQLGetStmtAttr(st, SQL_ATTR_CURSOR_TYPE, &type, 0, nullptr);
  EXPECT_EQ(type, SQLULEN(SQL_CURSOR_STATIC));
  ASSERT_EQ(SQLExecDirect(st, (SQLCHAR*)"SELECT id FROM pipe ORDER BY id", SQL_NTS), SQL_SUCCESS);
  SQLLEN count = 0;
  SQLRowCount(st, &count);
  EXPECT_EQ(count, 10);
  SQLINTEGER id = 0;
  SQLLEN ind = 0;
  SQLBindCol(st, 1, SQL_C_SLONG, &id, 0, &ind);
  struct Step {
    SQLSMALLINT orientation;
    SQLLEN offset;
    SQLRETURN rc;
    SQLINTEGER id;
  } steps[] = {{SQL_FETCH_LAST, 0, SQL_SUCCESS, 10},     {SQL_FETCH_PRIOR, 0, SQL_SUCCESS, 9},
               {SQL_FETCH_ABSOLUTE, 3, SQL_SUCCESS, 3},  {SQL_FETCH_RELATIVE, 2, SQL_SUCCESS, 5},
               {SQL_FETCH_ABSOLUTE, -2, SQL_SUCCESS, 9}, {SQL_FETCH_NEXT, 0, SQL_SUCCESS, 10},
               {SQL_FETCH_NEXT, 0, SQL_NO_DATA, 10},     {SQL_FETCH_FIRST, 0, SQL_SUCCESS, 1},
               {SQL_FETCH_PRIOR, 0, SQL_NO_DATA, 1},     {SQL_FETCH_ABSOLUTE, 11, SQL_NO_DATA, 1}};
  for (const auto& s : steps) {
    SCOPED_TRACE(std::to_string(s.orientation) + "/" + std::to_string(s.offset));
    EXPECT_EQ(SQLFetchScroll(st, s.orientation, s.offset), s.rc);
    if (s.rc == SQL_SUCCESS) {
      EXPECT_EQ(id, s.id);
    }
  }
  SQLFreeHandle(SQL_HANDLE_STMT, st);

  // Forward-only refuses to go back.
  st = NewStmt();
  ASSERT_EQ(SQLExecDirect(st, (SQLCHAR*)"SELECT id FROM pipe", SQL_NTS), SQL_SUCCESS);
  ASSERT_EQ(SQLFetch(st), SQL_SUCCESS);
  EXPECT_EQ(SQLFetchScroll(st, SQL_FETCH_FIRST, 0), SQL_ERROR);
  SQLFreeHandle(SQL_HANDLE_STMT, st);

  // The ODBC 2 block fetch with its own rowset size.
  st = NewStmt();
  SQLSetStmtAttr(st, SQL_ROWSET_SIZE, (SQLPOINTER)(SQLULEN)4, 0);
  SQLSetStmtAttr(st, SQL_ATTR_CURSOR_TYPE, (SQLPOINTER)SQL_CURSOR_STATIC, 0);
  SQLINTEGER ids[4];
  SQLLEN inds[4];
  SQLBindCol(st, 1, SQL_C_SLONG, ids, 0, inds);
  ASSERT_EQ(SQLExecDirect(st, (SQLCHAR*)"SELECT id FROM pipe ORDER BY id", SQL_NTS), SQL_SUCCESS);
  SQLULEN got = 0;
  SQLUSMALLINT rowStatus[4];
  ASSERT_EQ(SQLExtendedFetch(st, SQL_FETCH_LAST, 0, &got, rowStatus), SQL_SUCCESS);
  EXPECT_EQ(got, 4u);
  EXPECT_EQ(ids[0], 7);
  EXPECT_EQ(ids[3], 10);
  SQLFreeHandle(SQL_HANDLE_STMT, st);
}

TEST_F(StatementTest, DescribesColumnsWithAccessTypes) {
  SQLHSTMT st = NewStmt();
  ASSERT_EQ(
      SQLPrepare(st, (SQLCHAR*)"SELECT id, name, len, laid, active, note, shape, 1 + 1 AS two FROM pipe",
                 SQL_NTS),
      SQL_SUCCESS);
  SQLSMALLINT cols = 0;
  ASSERT_EQ(SQLNumResultCols(st, &cols), SQL_SUCCESS);
  ASSERT_EQ(cols, 8);
  struct Expect {
    const char* name;
    SQLSMALLINT type;
    SQLULEN size;
  } expect[] = {{"id", SQL_INTEGER, 10},
                {"name", SQL_VARCHAR, 50},
                {"len", SQL_DOUBLE, 15},
                {"laid", SQL_TYPE_TIMESTAMP, 19},
                {"active", SQL_BIT, 1},
                {"note", SQL_LONGVARCHAR, 1073741823},
                {"shape", SQL_LONGVARBINARY, 1073741823},
                // A file does not know what an expression gives; a server does.
                {"two", kOnServer ? SQL_INTEGER : SQL_VARCHAR, kOnServer ? 10u : 255u}};
  for (SQLUSMALLINT i = 1; i <= cols; ++i) {
    char name[64];
    SQLSMALLINT nameLen = 0, type = 0, digits = 0, nullable = 0;
    SQLULEN size = 0;
    ASSERT_EQ(SQLDescribeCol(st, i, (SQLCHAR*)name, sizeof name, &nameLen, &type, &size, &digits, &nullable),
              SQL_SUCCESS);
    EXPECT_STREQ(name, expect[i - 1].name);
    EXPECT_EQ(type, expect[i - 1].type) << name;
    EXPECT_EQ(size, expect[i - 1].size) << name;
  }
  char typeName[32];
  SQLSMALLINT len = 0;
  ASSERT_EQ(SQLColAttribute(st, 5, SQL_DESC_TYPE_NAME, typeName, sizeof typeName, &len, nullptr),
            SQL_SUCCESS);
  EXPECT_STREQ(typeName, "BIT");
  SQLFreeHandle(SQL_HANDLE_STMT, st);

  // The ODBC 2 application sees the ODBC 2 date type code.
  Connection old(SQL_OV_ODBC2);
  ASSERT_TRUE(old.Open("DSN=net"));
  SQLHSTMT st2 = nullptr;
  SQLAllocHandle(SQL_HANDLE_STMT, old.dbc, &st2);
  ASSERT_EQ(SQLPrepare(st2, (SQLCHAR*)"SELECT laid FROM pipe", SQL_NTS), SQL_SUCCESS);
  SQLSMALLINT type = 0;
  SQLDescribeCol(st2, 1, nullptr, 0, nullptr, &type, nullptr, nullptr, nullptr);
  EXPECT_EQ(type, SQL_TIMESTAMP);
  SQLFreeHandle(SQL_HANDLE_STMT, st2);
}

TEST_F(StatementTest, TransactionsCommitAndRollBack) {
  ASSERT_EQ(SQLSetConnectAttr(c.dbc, SQL_ATTR_AUTOCOMMIT, (SQLPOINTER)SQL_AUTOCOMMIT_OFF, 0), SQL_SUCCESS);
  ASSERT_EQ(c.Exec("INSERT INTO pipe (id) VALUES (1)"), SQL_SUCCESS);
  ASSERT_EQ(SQLEndTran(SQL_HANDLE_DBC, c.dbc, SQL_ROLLBACK), SQL_SUCCESS);
  EXPECT_EQ(c.Query("SELECT count(*) FROM pipe"), (Rows{{"0"}}));
  ASSERT_EQ(c.Exec("INSERT INTO pipe (id) VALUES (2)"), SQL_SUCCESS);
  {
    // Another connection does not see uncommitted rows.
    Connection other;
    ASSERT_TRUE(other.Open("DSN=net"));
    EXPECT_EQ(other.Query("SELECT count(*) FROM pipe"), (Rows{{"0"}}));
  }
  ASSERT_EQ(SQLEndTran(SQL_HANDLE_DBC, c.dbc, SQL_COMMIT), SQL_SUCCESS);
  // A reading cursor stays open while rows are written and committed beside it.
  ASSERT_EQ(c.Exec("INSERT INTO pipe (id) VALUES (101), (102), (103), (104), (105)"), SQL_SUCCESS);
  ASSERT_EQ(SQLEndTran(SQL_HANDLE_DBC, c.dbc, SQL_COMMIT), SQL_SUCCESS);
  SQLHSTMT reader = NewStmt();
  ASSERT_EQ(SQLExecDirect(reader, (SQLCHAR*)"SELECT id FROM pipe WHERE id > 100 ORDER BY id", SQL_NTS),
            SQL_SUCCESS);
  SQLINTEGER id = 0;
  SQLLEN ind = 0;
  SQLBindCol(reader, 1, SQL_C_SLONG, &id, 0, &ind);
  int seen = 0;
  while (SQLFetch(reader) == SQL_SUCCESS) {
    ++seen;
    ASSERT_EQ(c.Exec("UPDATE pipe SET name = 'seen' WHERE id = ?", {Param::I(id)}), SQL_SUCCESS)
        << c.error.message;
    ASSERT_EQ(SQLEndTran(SQL_HANDLE_DBC, c.dbc, SQL_COMMIT), SQL_SUCCESS);
  }
  EXPECT_EQ(seen, 5);
  SQLFreeHandle(SQL_HANDLE_STMT, reader);
  ASSERT_EQ(c.Exec("DELETE FROM pipe WHERE name = 'seen'"), SQL_SUCCESS);
  ASSERT_EQ(SQLEndTran(SQL_HANDLE_DBC, c.dbc, SQL_COMMIT), SQL_SUCCESS);
  // Switching auto-commit back on commits what is pending.
  ASSERT_EQ(c.Exec("INSERT INTO pipe (id) VALUES (3)"), SQL_SUCCESS);
  ASSERT_EQ(SQLSetConnectAttr(c.dbc, SQL_ATTR_AUTOCOMMIT, (SQLPOINTER)SQL_AUTOCOMMIT_ON, 0), SQL_SUCCESS);
  Connection other;
  ASSERT_TRUE(other.Open("DSN=net"));
  EXPECT_EQ(other.Query("SELECT id FROM pipe ORDER BY id"), (Rows{{"2"}, {"3"}}));
}

#ifndef ULM_DRIVER_ON_POSTGRES
// A transaction the database took back by itself (here a trigger's rollback) is not committed by
// a later commit: the commit says so instead of answering success for rows that are gone.
TEST_F(StatementTest, ACommitOfATransactionTheDatabaseTookBackFails) {
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open((dir + "/net.mdb").c_str(), &raw), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(raw,
                         "CREATE TRIGGER no_bad BEFORE INSERT ON pipe WHEN NEW.name = 'bad' "
                         "BEGIN SELECT RAISE(ROLLBACK, 'refused'); END",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(raw);
  Connection w;
  ASSERT_TRUE(w.Open("DSN=net")) << w.error.message;
  ASSERT_EQ(SQLSetConnectAttr(w.dbc, SQL_ATTR_AUTOCOMMIT, (SQLPOINTER)SQL_AUTOCOMMIT_OFF, 0), SQL_SUCCESS);
  ASSERT_EQ(w.Exec("INSERT INTO pipe (id, name) VALUES (1, 'good')"), SQL_SUCCESS);
  EXPECT_EQ(w.Exec("INSERT INTO pipe (id, name) VALUES (2, 'bad')"), SQL_ERROR);
  EXPECT_EQ(SQLEndTran(SQL_HANDLE_DBC, w.dbc, SQL_COMMIT), SQL_ERROR);
  EXPECT_EQ(c.Query("SELECT count(*) FROM pipe"), (Rows{{"0"}}));
  // The connection goes on with a transaction of its own.
  ASSERT_EQ(w.Exec("INSERT INTO pipe (id, name) VALUES (3, 'good')"), SQL_SUCCESS);
  EXPECT_EQ(SQLEndTran(SQL_HANDLE_DBC, w.dbc, SQL_COMMIT), SQL_SUCCESS);
  EXPECT_EQ(c.Query("SELECT id FROM pipe"), (Rows{{"3"}}));
}
#endif

TEST_F(StatementTest, DuplicateKeyGivesTheAccessCode) {
  ASSERT_EQ(c.Exec("INSERT INTO pipe (id, name) VALUES (1, 'a')"), SQL_SUCCESS);
  ASSERT_EQ(c.Exec("CREATE UNIQUE INDEX byname ON pipe (name)"), SQL_SUCCESS);
  for (const char* sql :
       {"INSERT INTO pipe (id) VALUES (1)", "INSERT INTO pipe (id, name) VALUES (2, 'a')"}) {
    SCOPED_TRACE(sql);
    EXPECT_EQ(c.Exec(sql), SQL_ERROR);
    EXPECT_EQ(c.error.state, "23000");
    EXPECT_EQ(c.error.native, -1605);
  }
  // A NOT NULL violation is an integrity error too, but not a duplicate.
  ASSERT_EQ(c.Exec("CREATE TABLE req (a INTEGER NOT NULL)"), SQL_SUCCESS);
  EXPECT_EQ(c.Exec("INSERT INTO req VALUES (NULL)"), SQL_ERROR);
  EXPECT_EQ(c.error.state, "23000");
  EXPECT_NE(c.error.native, -1605);
}

TEST_F(StatementTest, BadInputGivesClearErrorsAndChangesNothing) {
  ASSERT_EQ(c.Exec("INSERT INTO pipe (id) VALUES (1)"), SQL_SUCCESS);
  struct Case {
    const char* sql;
    int params;
    const char* state;
  } cases[] = {
      // The driver manager gives an ODBC 3 application the ODBC 3 forms of the Access states.
      {"SELEC id FROM pipe", 0, "42000"},
      {"SELECT id FROM pipe WHERE", 0, "42000"},
      {"SELECT nosuchfunction(id) FROM pipe", 0, "42000"},
      {"SELECT id FROM nosuchtable", 0, "42S02"},
      {"SELECT nosuchcolumn FROM pipe", 0, "07002"},  // an unknown name is a parameter to Access
      {"INSERT INTO pipe (id, name) VALUES (?, ?)", 1, "07002"},
      {"DELETE FROM pipe; DROP TABLE pipe", 0, "42000"},
      {"", 0, "42000"},
      {"   ", 0, "42000"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.sql);
    std::vector<Param> params;
    for (int i = 0; i < k.params; ++i) params.push_back(Param::I(2));
    EXPECT_EQ(c.Exec(k.sql, params), SQL_ERROR);
    EXPECT_EQ(c.error.state, k.state) << c.error.message;
    EXPECT_EQ(c.error.message.rfind("[Ulmavet][ODBC Access driver] ", 0), 0u) << c.error.message;
  }
  // An indicator that is neither a length nor a known code is refused, not read as one.
  SQLHSTMT odd = NewStmt();
  SQLINTEGER v = 3;
  SQLLEN bogus = -77;
  SQLBindParameter(odd, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 10, 0, (SQLPOINTER) "x", 0, &bogus);
  EXPECT_EQ(SQLExecDirect(odd, (SQLCHAR*)"INSERT INTO pipe (id, name) VALUES (3, ?)", SQL_NTS), SQL_ERROR);
  SQLFreeHandle(SQL_HANDLE_STMT, odd);
  (void)v;
  EXPECT_EQ(c.Query("SELECT id FROM pipe"), (Rows{{"1"}}));

  // Fetching without a result, and a column out of range.
  SQLHSTMT st = NewStmt();
  EXPECT_EQ(SQLFetch(st), SQL_ERROR);
  ASSERT_EQ(SQLExecDirect(st, (SQLCHAR*)"SELECT id FROM pipe", SQL_NTS), SQL_SUCCESS);
  ASSERT_EQ(SQLFetch(st), SQL_SUCCESS);
  char buf[8];
  SQLLEN ind;
  EXPECT_EQ(SQLGetData(st, 9, SQL_C_CHAR, buf, sizeof buf, &ind), SQL_ERROR);
  EXPECT_EQ(FirstDiag(SQL_HANDLE_STMT, st).state, "07009");
  SQLFreeHandle(SQL_HANDLE_STMT, st);
}

// The lock code as a second process sees it while the first holds a write transaction, through an
// ODBC 2 application as the system is one, and the retry that succeeds once the lock is gone.
TEST_F(StatementTest, LockHeldByAnotherProcessComesBackAtOnce) {
  int toChild[2], toParent[2];
  ASSERT_EQ(pipe(toChild), 0);
  ASSERT_EQ(pipe(toParent), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    int ok = 0;
    {
      Connection w;
      if (w.Open("DSN=net") &&
          SQLSetConnectAttr(w.dbc, SQL_ATTR_AUTOCOMMIT, (SQLPOINTER)SQL_AUTOCOMMIT_OFF, 0) == SQL_SUCCESS &&
          w.Exec("INSERT INTO pipe (id) VALUES (100)") == SQL_SUCCESS)
        ok = 1;
      char b = char(ok);
      (void)!write(toParent[1], &b, 1);
      (void)!read(toChild[0], &b, 1);
      SQLEndTran(SQL_HANDLE_DBC, w.dbc, SQL_COMMIT);
    }
    _exit(0);
  }
  char b = 0;
  ASSERT_EQ(read(toParent[0], &b, 1), 1);
  ASSERT_EQ(b, 1);

  Connection r(SQL_OV_ODBC2);
  ASSERT_TRUE(r.Open("DSN=net"));
  SQLSetConnectAttr(r.dbc, SQL_ATTR_AUTOCOMMIT, (SQLPOINTER)SQL_AUTOCOMMIT_OFF, 0);
  SQLHSTMT st = nullptr;
  SQLAllocHandle(SQL_HANDLE_STMT, r.dbc, &st);
  EXPECT_EQ(SQLExecDirect(st, (SQLCHAR*)"INSERT INTO pipe (id) VALUES (200)", SQL_NTS), SQL_ERROR);
  SQLCHAR state[6] = {0}, msg[512] = {0};
  SQLINTEGER native = 0;
  SQLSMALLINT len = 0;
  ASSERT_EQ(SQLError(r.env, r.dbc, st, state, &native, msg, sizeof msg, &len), SQL_SUCCESS);
  EXPECT_STREQ((char*)state, "S1000");
  EXPECT_EQ(native, -1102);
  // Reading is not blocked by the writer.
  EXPECT_EQ(r.Query("SELECT count(*) FROM pipe"), (Rows{{"0"}}));

  b = 1;
  ASSERT_EQ(write(toChild[1], &b, 1), 1);
  int status = 0;
  waitpid(pid, &status, 0);
  // The system retries at once; now it goes through and sees the other process's row.
  EXPECT_EQ(SQLExecDirect(st, (SQLCHAR*)"INSERT INTO pipe (id) VALUES (200)", SQL_NTS), SQL_SUCCESS)
      << FirstDiag(SQL_HANDLE_STMT, st).message;
  EXPECT_EQ(SQLEndTran(SQL_HANDLE_DBC, r.dbc, SQL_COMMIT), SQL_SUCCESS);
  SQLFreeHandle(SQL_HANDLE_STMT, st);
  EXPECT_EQ(r.Query("SELECT id FROM pipe ORDER BY id"), (Rows{{"100"}, {"200"}}));
}

TEST_F(StatementTest, CommittedDataSurvivesAKilledProcess) {
  int toParent[2];
  ASSERT_EQ(pipe(toParent), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    Connection w;
    char b = 0;
    if (w.Open("DSN=net") && w.Exec("INSERT INTO pipe (id) VALUES (1)") == SQL_SUCCESS &&
        SQLSetConnectAttr(w.dbc, SQL_ATTR_AUTOCOMMIT, (SQLPOINTER)SQL_AUTOCOMMIT_OFF, 0) == SQL_SUCCESS &&
        w.Exec("INSERT INTO pipe (id) VALUES (2)") == SQL_SUCCESS)
      b = 1;
    (void)!write(toParent[1], &b, 1);
    for (;;) pause();
  }
  char b = 0;
  ASSERT_EQ(read(toParent[0], &b, 1), 1);
  ASSERT_EQ(b, 1);
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  Connection r;
  ASSERT_TRUE(r.Open("DSN=net"));
  EXPECT_EQ(r.Query("SELECT id FROM pipe"), (Rows{{"1"}}));
  EXPECT_EQ(r.Exec("INSERT INTO pipe (id) VALUES (3)"), SQL_SUCCESS) << r.error.message;
}

// A reading cursor keeps an old view of the file; a write beside it, after another connection
// has committed, must not fail as locked for ever, and the cursor goes on with its rows.
TEST_F(StatementTest, WriteBesideAnOpenCursorAfterAnotherConnectionCommitted) {
  Fill(5);
  SQLHSTMT reader = NewStmt();
  ASSERT_EQ(SQLExecDirect(reader, (SQLCHAR*)"SELECT id FROM pipe ORDER BY id", SQL_NTS), SQL_SUCCESS);
  ASSERT_EQ(SQLFetch(reader), SQL_SUCCESS);
  Connection other;
  ASSERT_TRUE(other.Open("DSN=net"));
  ASSERT_EQ(other.Exec("INSERT INTO pipe (id) VALUES (50)"), SQL_SUCCESS);
  SQLLEN count = 0;
  EXPECT_EQ(c.Exec("UPDATE pipe SET name = 'seen' WHERE id = 50", {}, &count), SQL_SUCCESS)
      << c.error.message;
  EXPECT_EQ(count, 1);
  SQLINTEGER id = 0;
  SQLLEN ind = 0;
  EXPECT_EQ(SQLGetData(reader, 1, SQL_C_SLONG, &id, 0, &ind), SQL_SUCCESS);
  EXPECT_EQ(id, 1);
  std::vector<SQLINTEGER> rest;
  while (SQLFetch(reader) == SQL_SUCCESS) {
    ASSERT_EQ(SQLGetData(reader, 1, SQL_C_SLONG, &id, 0, &ind), SQL_SUCCESS);
    rest.push_back(id);
  }
  EXPECT_EQ(rest, (std::vector<SQLINTEGER>{2, 3, 4, 5}));
  SQLFreeHandle(SQL_HANDLE_STMT, reader);
  EXPECT_EQ(other.Query("SELECT name FROM pipe WHERE id = 50"), (Rows{{"seen"}}));
}

#ifndef ULM_DRIVER_ON_POSTGRES
// In manual-commit mode on a file, statements that only read are no part of the transaction: once
// ended they hold nothing (a commit of another connection goes through beside them) and the next
// read sees that commit. The transaction begins at the first write and sees its own rows.
TEST_F(StatementTest, ReadsBeforeTheFirstWriteOfATransactionHoldNothing) {
  ASSERT_NO_FATAL_FAILURE(Fill(2));
  ASSERT_EQ(SQLSetConnectAttr(c.dbc, SQL_ATTR_AUTOCOMMIT, (SQLPOINTER)SQL_AUTOCOMMIT_OFF, 0), SQL_SUCCESS);
  EXPECT_EQ(c.Query("SELECT name FROM pipe WHERE id = 1"), (Rows{{"p1"}}));
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open((dir + "/net.mdb").c_str(), &raw), SQLITE_OK);
  // No wait at all: a lock held by the read would fail the commit at once.
  EXPECT_EQ(sqlite3_exec(raw, "UPDATE pipe SET name = 'q1' WHERE id = 1", nullptr, nullptr, nullptr), SQLITE_OK)
      << sqlite3_errmsg(raw);
  EXPECT_EQ(c.Query("SELECT name FROM pipe WHERE id = 1"), (Rows{{"q1"}}));
  ASSERT_EQ(c.Exec("UPDATE pipe SET name = 'r2' WHERE id = 2"), SQL_SUCCESS) << c.error.message;
  EXPECT_EQ(c.Query("SELECT name FROM pipe ORDER BY id"), (Rows{{"q1"}, {"r2"}}));
  // From the first write on the transaction holds the file: another writer meets the lock.
  EXPECT_EQ(sqlite3_exec(raw, "UPDATE pipe SET name = 'x' WHERE id = 1", nullptr, nullptr, nullptr), SQLITE_BUSY);
  ASSERT_EQ(SQLEndTran(SQL_HANDLE_DBC, c.dbc, SQL_COMMIT), SQL_SUCCESS);
  EXPECT_EQ(sqlite3_exec(raw, "UPDATE pipe SET name = 'x' WHERE id = 1", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(raw);
  EXPECT_EQ(c.Query("SELECT name FROM pipe ORDER BY id"), (Rows{{"x"}, {"r2"}}));
}

// A commit that meets a reader's lock past the busy wait fails with the lock code and leaves the
// transaction open: its rows are neither lost nor shown, and the commit goes through once the
// reader has ended. A rollback after it takes the rows back.
TEST_F(StatementTest, ACommitThatMeetsTheLockFailsAndKeepsTheTransaction) {
  ASSERT_NO_FATAL_FAILURE(Fill(3));
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open((dir + "/net.mdb").c_str(), &raw), SQLITE_OK);
  for (const bool commitAfter : {true, false}) {
    SCOPED_TRACE(commitAfter ? "committed after the reader" : "rolled back after the reader");
    ASSERT_EQ(SQLSetConnectAttr(c.dbc, SQL_ATTR_AUTOCOMMIT, (SQLPOINTER)SQL_AUTOCOMMIT_OFF, 0), SQL_SUCCESS);
    ASSERT_EQ(c.Exec("INSERT INTO pipe (id, name) VALUES (?, 'new')", {Param::I(commitAfter ? 10 : 11)}),
              SQL_SUCCESS)
        << c.error.message;
    // A reader the driver does not know, in the middle of its rows.
    sqlite3_stmt* reader = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(raw, "SELECT id FROM pipe ORDER BY id", -1, &reader, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(reader), SQLITE_ROW);
    EXPECT_EQ(SQLEndTran(SQL_HANDLE_DBC, c.dbc, SQL_COMMIT), SQL_ERROR);
    Diag d = FirstDiag(SQL_HANDLE_DBC, c.dbc);
    EXPECT_EQ(d.state, "HY000") << d.message;
    EXPECT_EQ(d.native, -1102) << d.message;
    int seen = 1;
    while (sqlite3_step(reader) == SQLITE_ROW) ++seen;
    EXPECT_EQ(seen, commitAfter ? 3 : 4);
    sqlite3_finalize(reader);
    // The transaction is still open and still the connection's own.
    EXPECT_EQ(c.Query("SELECT count(*) FROM pipe WHERE name = 'new'"), (Rows{{commitAfter ? "1" : "2"}}));
    ASSERT_EQ(SQLEndTran(SQL_HANDLE_DBC, c.dbc, commitAfter ? SQL_COMMIT : SQL_ROLLBACK), SQL_SUCCESS)
        << FirstDiag(SQL_HANDLE_DBC, c.dbc).message;
    ASSERT_EQ(SQLSetConnectAttr(c.dbc, SQL_ATTR_AUTOCOMMIT, (SQLPOINTER)SQL_AUTOCOMMIT_ON, 0), SQL_SUCCESS);
  }
  sqlite3_close(raw);
  Connection other;
  ASSERT_TRUE(other.Open("DSN=net")) << other.error.message;
  EXPECT_EQ(other.Query("SELECT id FROM pipe WHERE name = 'new'"), (Rows{{"10"}}));
}

// A commit in manual-commit mode beside a reading cursor of another connection: one of the same
// thread moves into memory (its rows as they were when it began) and the commit goes through; one
// opened on another thread is left alone, and the commit meets its lock.
TEST_F(StatementTest, ACommitBesideAnotherConnectionsCursorFreesOnlyThisThreadsCursor) {
  ASSERT_NO_FATAL_FAILURE(Fill(5));
  Connection writer;
  ASSERT_TRUE(writer.Open("DSN=net")) << writer.error.message;
  ASSERT_EQ(SQLSetConnectAttr(writer.dbc, SQL_ATTR_AUTOCOMMIT, (SQLPOINTER)SQL_AUTOCOMMIT_OFF, 0), SQL_SUCCESS);
  auto readRest = [](SQLHSTMT reader) {
    std::vector<SQLINTEGER> ids;
    SQLINTEGER id = 0;
    SQLLEN ind = 0;
    while (SQLFetch(reader) == SQL_SUCCESS && SQLGetData(reader, 1, SQL_C_SLONG, &id, 0, &ind) == SQL_SUCCESS)
      ids.push_back(id);
    return ids;
  };
  {
    SQLHSTMT reader = NewStmt();
    ASSERT_EQ(SQLExecDirect(reader, (SQLCHAR*)"SELECT id FROM pipe ORDER BY id", SQL_NTS), SQL_SUCCESS);
    ASSERT_EQ(SQLFetch(reader), SQL_SUCCESS);
    ASSERT_EQ(writer.Exec("INSERT INTO pipe (id) VALUES (50)"), SQL_SUCCESS) << writer.error.message;
    EXPECT_EQ(SQLEndTran(SQL_HANDLE_DBC, writer.dbc, SQL_COMMIT), SQL_SUCCESS)
        << FirstDiag(SQL_HANDLE_DBC, writer.dbc).message;
    EXPECT_EQ(readRest(reader), (std::vector<SQLINTEGER>{2, 3, 4, 5}));
    SQLFreeHandle(SQL_HANDLE_STMT, reader);
  }
  SQLHSTMT reader = NewStmt();
  std::thread([&] {
    ASSERT_EQ(SQLExecDirect(reader, (SQLCHAR*)"SELECT id FROM pipe ORDER BY id", SQL_NTS), SQL_SUCCESS);
    ASSERT_EQ(SQLFetch(reader), SQL_SUCCESS);
  }).join();
  ASSERT_EQ(writer.Exec("INSERT INTO pipe (id) VALUES (51)"), SQL_SUCCESS) << writer.error.message;
  EXPECT_EQ(SQLEndTran(SQL_HANDLE_DBC, writer.dbc, SQL_COMMIT), SQL_ERROR);
  EXPECT_EQ(FirstDiag(SQL_HANDLE_DBC, writer.dbc).native, -1102);
  EXPECT_EQ(readRest(reader), (std::vector<SQLINTEGER>{2, 3, 4, 5, 50}));
  SQLFreeHandle(SQL_HANDLE_STMT, reader);
  EXPECT_EQ(SQLEndTran(SQL_HANDLE_DBC, writer.dbc, SQL_COMMIT), SQL_SUCCESS)
      << FirstDiag(SQL_HANDLE_DBC, writer.dbc).message;
  EXPECT_EQ(c.Query("SELECT count(*) FROM pipe WHERE id >= 50"), (Rows{{"2"}}));
}

// A cursor that another connection's commit on this thread moves into memory reads on as it would
// have read live: no more rows than its SQL_ATTR_MAX_ROWS, its row number going on from where it
// was, forward only, and a row the engine fails to read further on an error rather than the end of
// the rows.
TEST_F(StatementTest, ACursorMovedIntoMemoryByACommitReadsOnAsItWouldHaveLive) {
  ASSERT_NO_FATAL_FAILURE(Fill(5));
  ASSERT_EQ(c.Exec("CREATE TABLE big (id INTEGER PRIMARY KEY, v INTEGER)"), SQL_SUCCESS) << c.error.message;
  for (const char* sql : {"INSERT INTO big VALUES (1, 1)", "INSERT INTO big VALUES (2, 2)", "INSERT INTO big VALUES (3, 0)",
                          "INSERT INTO big VALUES (4, 4)"})
    ASSERT_EQ(c.Exec(sql), SQL_SUCCESS) << sql << ": " << c.error.message;
  Connection writer;
  ASSERT_TRUE(writer.Open("DSN=net")) << writer.error.message;
  ASSERT_EQ(SQLSetConnectAttr(writer.dbc, SQL_ATTR_AUTOCOMMIT, (SQLPOINTER)SQL_AUTOCOMMIT_OFF, 0), SQL_SUCCESS);
  int nextId = 100;
  auto commitBeside = [&] {
    ASSERT_EQ(writer.Exec("INSERT INTO pipe (id) VALUES (?)", {Param::I(nextId++)}), SQL_SUCCESS)
        << writer.error.message;
    ASSERT_EQ(SQLEndTran(SQL_HANDLE_DBC, writer.dbc, SQL_COMMIT), SQL_SUCCESS)
        << FirstDiag(SQL_HANDLE_DBC, writer.dbc).message;
  };
  auto rowNumber = [](SQLHSTMT st) {
    SQLULEN n = 0;
    SQLGetStmtAttr(st, SQL_ATTR_ROW_NUMBER, &n, 0, nullptr);
    return n;
  };
  // Read live and after the move, the same statements give the same rows and row numbers.
  for (const bool moved : {false, true}) {
    SCOPED_TRACE(moved ? "moved into memory" : "live");
    SQLHSTMT st = NewStmt();
    ASSERT_EQ(SQLSetStmtAttr(st, SQL_ATTR_MAX_ROWS, (SQLPOINTER)3, 0), SQL_SUCCESS);
    ASSERT_EQ(SQLExecDirect(st, (SQLCHAR*)"SELECT id FROM pipe ORDER BY id", SQL_NTS), SQL_SUCCESS);
    ASSERT_EQ(SQLFetch(st), SQL_SUCCESS);
    ASSERT_EQ(SQLFetch(st), SQL_SUCCESS);
    EXPECT_EQ(rowNumber(st), 2u);
    if (moved) ASSERT_NO_FATAL_FAILURE(commitBeside());
    EXPECT_EQ(rowNumber(st), 2u);
    SQLINTEGER id = 0;
    SQLLEN ind = 0;
    std::vector<SQLINTEGER> rest;
    while (SQLFetch(st) == SQL_SUCCESS) {
      EXPECT_EQ(rowNumber(st), SQLULEN(3 + rest.size()));
      ASSERT_EQ(SQLGetData(st, 1, SQL_C_SLONG, &id, 0, &ind), SQL_SUCCESS);
      rest.push_back(id);
    }
    EXPECT_EQ(rest, (std::vector<SQLINTEGER>{3}));
    // Still a forward-only cursor: it does not scroll back to its first remaining row.
    EXPECT_EQ(SQLFetchScroll(st, SQL_FETCH_FIRST, 0), SQL_ERROR);
    SQLFreeHandle(SQL_HANDLE_STMT, st);

    // A whole division by the third row's zero: that row cannot be read.
    st = NewStmt();
    ASSERT_EQ(SQLExecDirect(st, (SQLCHAR*)"SELECT 10 \\ v FROM big ORDER BY id", SQL_NTS), SQL_SUCCESS)
        << FirstDiag(SQL_HANDLE_STMT, st).message;
    ASSERT_EQ(SQLFetch(st), SQL_SUCCESS);
    if (moved) ASSERT_NO_FATAL_FAILURE(commitBeside());
    EXPECT_EQ(SQLFetch(st), SQL_SUCCESS);
    EXPECT_EQ(SQLFetch(st), SQL_ERROR) << "the row that cannot be read ends the rows without an error";
    SQLFreeHandle(SQL_HANDLE_STMT, st);
  }
}

// A connection opened read-only in manual-commit mode whose write is refused holds nothing after
// it: another connection's commit goes through, and the read-only connection's next read sees it.
TEST_F(StatementTest, AWriteRefusedOnAReadOnlyConnectionHoldsNoLock) {
  ASSERT_NO_FATAL_FAILURE(Fill(2));
  Connection ro;
  ASSERT_TRUE(ro.Open("DSN=net;READONLY=1")) << ro.error.message;
  ASSERT_EQ(SQLSetConnectAttr(ro.dbc, SQL_ATTR_AUTOCOMMIT, (SQLPOINTER)SQL_AUTOCOMMIT_OFF, 0), SQL_SUCCESS);
  EXPECT_EQ(ro.Exec("UPDATE pipe SET name = 'ro' WHERE id = 1"), SQL_ERROR);
  EXPECT_EQ(ro.error.native, -3027) << ro.error.message;
  EXPECT_EQ(c.Exec("UPDATE pipe SET name = 'rw' WHERE id = 2"), SQL_SUCCESS) << c.error.native << " " << c.error.message;
  EXPECT_EQ(ro.Query("SELECT name FROM pipe ORDER BY id"), (Rows{{"p1"}, {"rw"}}));
  EXPECT_EQ(SQLEndTran(SQL_HANDLE_DBC, ro.dbc, SQL_COMMIT), SQL_SUCCESS);
}

// A write in auto-commit mode beside the connection's own reading cursor waits for another
// writer's lock within the busy time, as every other write does, instead of failing at once.
TEST_F(StatementTest, AnAutoCommitWriteBesideItsOwnCursorWaitsForAShortLock) {
  ASSERT_NO_FATAL_FAILURE(Fill(3));
  ASSERT_TRUE(Config(ODBC_ADD_DSN, "DSN=patient;DBQ=" + dir + "/net.mdb;BUSYTIMEOUT=20000")) << InstallerError();
  Connection p;
  ASSERT_TRUE(p.Open("DSN=patient")) << p.error.message;
  SQLHSTMT reader = nullptr;
  ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_STMT, p.dbc, &reader), SQL_SUCCESS);
  ASSERT_EQ(SQLExecDirect(reader, (SQLCHAR*)"SELECT id FROM pipe ORDER BY id", SQL_NTS), SQL_SUCCESS);
  ASSERT_EQ(SQLFetch(reader), SQL_SUCCESS);
  // Another writer holds the write lock for a moment, far shorter than the busy time.
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open((dir + "/net.mdb").c_str(), &raw), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  std::thread releaser([raw] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
  });
  EXPECT_EQ(p.Exec("UPDATE pipe SET name = 'w' WHERE id = 3"), SQL_SUCCESS) << p.error.native << " " << p.error.message;
  releaser.join();
  sqlite3_close(raw);
  int more = 0;
  while (SQLFetch(reader) == SQL_SUCCESS) ++more;
  EXPECT_EQ(more, 2);
  SQLFreeHandle(SQL_HANDLE_STMT, reader);
}

// A process that died in the middle of a transaction leaves its rollback journal beside the file; a
// connection opened read-only afterwards opens the file with the transaction taken back, as a
// read-write one does.
TEST_F(StatementTest, AReadOnlyOpenAfterAWriterDiedInItsTransactionSeesTheOldRows) {
  ASSERT_NO_FATAL_FAILURE(Fill(2));
  const std::string file = dir + "/net.mdb";
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // A small page cache makes the transaction write the file before its commit.
    sqlite3* raw = nullptr;
    bool ok = sqlite3_open(file.c_str(), &raw) == SQLITE_OK &&
              sqlite3_exec(raw, "PRAGMA cache_size=2; BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    for (int i = 100; ok && i < 600; ++i)
      ok = sqlite3_exec(raw, ("INSERT INTO pipe (id, name) VALUES (" + std::to_string(i) + ", '" +
                              std::string(300, 'x') + "')")
                                 .c_str(),
                        nullptr, nullptr, nullptr) == SQLITE_OK;
    _exit(ok ? 0 : 2);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_EQ(access((file + "-journal").c_str(), F_OK), 0) << "the writer left no journal";
  Connection ro;
  EXPECT_TRUE(ro.Open("DSN=net;READONLY=1")) << ro.error.native << " " << ro.error.message;
  if (ro.connected) EXPECT_EQ(ro.Query("SELECT count(*) FROM pipe"), (Rows{{"2"}}));
  Connection rw;
  ASSERT_TRUE(rw.Open("DSN=net")) << rw.error.message;
  EXPECT_EQ(rw.Query("SELECT count(*) FROM pipe"), (Rows{{"2"}}));
}

// Opening a connection reads the schema and attaches the linked files: a lock held past the busy
// wait on the file or on a linked one fails the open with the lock code; once it is gone the open
// goes through. A table list that the lock kept from the file fails the same way, never showing
// too few tables.
TEST_F(StatementTest, AnOpenOrATableListThatMeetsALockReportsTheLockCode) {
  ASSERT_NO_FATAL_FAILURE(LinkCalcLnode());
  for (const char* locked : {"net.mdb", "calc.mdb"}) {
    SCOPED_TRACE(locked);
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open((dir + "/" + locked).c_str(), &raw), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    Connection blocked;
    EXPECT_FALSE(blocked.Open("DSN=net"));
    EXPECT_EQ(blocked.error.state, "HY000") << blocked.error.message;
    EXPECT_EQ(blocked.error.native, -1102) << blocked.error.message;
    EXPECT_NE(blocked.error.message.find(locked), std::string::npos) << blocked.error.message;
    if (std::string(locked) == "net.mdb") {
      SQLHSTMT tables = NewStmt();
      EXPECT_EQ(SQLTables(tables, nullptr, 0, nullptr, 0, nullptr, 0, (SQLCHAR*)"TABLE", SQL_NTS), SQL_ERROR);
      EXPECT_EQ(FirstDiag(SQL_HANDLE_STMT, tables).native, -1102);
      SQLFreeHandle(SQL_HANDLE_STMT, tables);
    }
    ASSERT_EQ(sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(raw);
    Connection opened;
    ASSERT_TRUE(opened.Open("DSN=net")) << opened.error.message;
    EXPECT_EQ(opened.Query("SELECT count(*) FROM lnode"), (Rows{{"0"}}));
  }
}
#endif

// A catalogue call that a lock kept from a file names that file with the lock code, as an open does:
// the table list and the columns of the base's own table (its file locked), the columns and indexes
// of a linked table (the linked file locked).
TEST_F(StatementTest, ACatalogueCallThatMeetsALockNamesTheLockedFile) {
  ULM_FILES_ONLY("a server's tables are no files that a lock keeps");
  ASSERT_NO_FATAL_FAILURE(LinkCalcLnode());
  struct Case {
    const char* locked;
    const char* what;
    std::function<SQLRETURN(SQLHSTMT)> call;
  };
  const std::vector<Case> cases = {
      {"net.mdb", "tables", [](SQLHSTMT st) { return SQLTables(st, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0); }},
      {"net.mdb", "columns of pipe",
       [](SQLHSTMT st) { return SQLColumns(st, nullptr, 0, nullptr, 0, (SQLCHAR*)"pipe", SQL_NTS, nullptr, 0); }},
      {"calc.mdb", "columns of lnode",
       [](SQLHSTMT st) { return SQLColumns(st, nullptr, 0, nullptr, 0, (SQLCHAR*)"lnode", SQL_NTS, nullptr, 0); }},
      {"calc.mdb", "indexes of lnode", [](SQLHSTMT st) {
         return SQLStatistics(st, nullptr, 0, nullptr, 0, (SQLCHAR*)"lnode", SQL_NTS, SQL_INDEX_ALL, 0);
       }}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.what) + ", " + k.locked + " locked");
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open((dir + "/" + k.locked).c_str(), &raw), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    SQLHSTMT st = NewStmt();
    EXPECT_EQ(k.call(st), SQL_ERROR);
    const Diag d = FirstDiag(SQL_HANDLE_STMT, st);
    EXPECT_EQ(d.native, -1102) << d.message;
    EXPECT_NE(d.message.find(k.locked), std::string::npos) << d.message;
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    ASSERT_EQ(sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(raw);
  }
}

// Dropping a table while another statement of the connection is reading is not a lock that a
// retry could ever get past: the reader's rows move into memory and the drop goes through.
TEST_F(StatementTest, DropBesideAnOpenCursor) {
  Fill(3);
  ASSERT_EQ(c.Exec("CREATE TABLE scratch (a INTEGER)"), SQL_SUCCESS);
  SQLHSTMT reader = NewStmt();
  ASSERT_EQ(SQLExecDirect(reader, (SQLCHAR*)"SELECT id FROM pipe ORDER BY id", SQL_NTS), SQL_SUCCESS);
  ASSERT_EQ(SQLFetch(reader), SQL_SUCCESS);
  EXPECT_EQ(c.Exec("DROP TABLE scratch"), SQL_SUCCESS) << c.error.message;
  int more = 0;
  while (SQLFetch(reader) == SQL_SUCCESS) ++more;
  EXPECT_EQ(more, 2);
  SQLFreeHandle(SQL_HANDLE_STMT, reader);
}

// The busy wait is an attribute of the data source: a longer one outlasts a short lock.
TEST_F(StatementTest, BusyWaitOfTheDataSourceOutlastsAShortLock) {
  ASSERT_TRUE(Config(ODBC_ADD_DSN, "DSN=patient;DBQ=" + dir + "/net.mdb;BUSYTIMEOUT=20000"))
      << InstallerError();
  int toParent[2];
  ASSERT_EQ(pipe(toParent), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    {
      Connection w;
      char b = 0;
      if (w.Open("DSN=net") &&
          SQLSetConnectAttr(w.dbc, SQL_ATTR_AUTOCOMMIT, (SQLPOINTER)SQL_AUTOCOMMIT_OFF, 0) == SQL_SUCCESS &&
          w.Exec("INSERT INTO pipe (id) VALUES (300)") == SQL_SUCCESS)
        b = 1;
      (void)!write(toParent[1], &b, 1);
      usleep(300000);
      SQLEndTran(SQL_HANDLE_DBC, w.dbc, SQL_COMMIT);
    }
    _exit(0);
  }
  char b = 0;
  ASSERT_EQ(read(toParent[0], &b, 1), 1);
  ASSERT_EQ(b, 1);
  Connection p;
  ASSERT_TRUE(p.Open("DSN=patient"));
  EXPECT_EQ(p.Exec("INSERT INTO pipe (id) VALUES (301)"), SQL_SUCCESS) << p.error.message;
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_EQ(p.Query("SELECT id FROM pipe ORDER BY id"), (Rows{{"300"}, {"301"}}));
}

// Several processes write one file at once, each retrying on the lock code as the system does (the
// open too: it reads the file while another process commits); every committed row arrives exactly
// once.
TEST_F(StatementTest, SeveralProcessesWriteOneFile) {
  constexpr int kProcs = 4, kRows = 40;
  std::vector<pid_t> pids;
  for (int p = 0; p < kProcs; ++p) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      int failures = 0;
      {
        Connection w(SQL_OV_ODBC2);
        // Opening reads the file too, and meets a writer's commit like any read: retried the same way.
        for (int attempt = 0; !w.Open("DSN=net"); ++attempt)
          if (w.error.native != -1102 || attempt > 2000) _exit(2);
        SQLSetConnectAttr(w.dbc, SQL_ATTR_AUTOCOMMIT, (SQLPOINTER)SQL_AUTOCOMMIT_OFF, 0);
        for (int i = 0; i < kRows; ++i) {
          SQLINTEGER id = 1000 * (p + 1) + i;
          for (int attempt = 0;; ++attempt) {
            SQLRETURN rc = w.Exec("INSERT INTO pipe (id, name) VALUES (?, 'w')", {Param::I(id)});
            if (rc == SQL_SUCCESS) rc = SQLEndTran(SQL_HANDLE_DBC, w.dbc, SQL_COMMIT);
            if (rc == SQL_SUCCESS) break;
            SQLEndTran(SQL_HANDLE_DBC, w.dbc, SQL_ROLLBACK);
            bool locked = w.error.state == "S1000" && w.error.native == -1102;
            if (!locked || attempt > 2000) {
              ++failures;
              break;
            }
          }
        }
      }
      _exit(failures == 0 ? 0 : 1);
    }
    pids.push_back(pid);
  }
  for (pid_t pid : pids) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  EXPECT_EQ(c.Query("SELECT count(*), count(DISTINCT id) FROM pipe WHERE name = 'w'"),
            (Rows{{std::to_string(kProcs * kRows), std::to_string(kProcs * kRows)}}));
}

TEST_F(StatementTest, DiagnosticFieldsAndCursorCalls) {
  Fill(3);
  SQLHSTMT st = NewStmt();
  ASSERT_EQ(SQLExecDirect(st, (SQLCHAR*)"INSERT INTO pipe (id) VALUES (1)", SQL_NTS), SQL_ERROR);
  SQLINTEGER records = 0, native = 0;
  char state[6] = {0}, text[512] = {0};
  SQLSMALLINT len = 0;
  EXPECT_EQ(SQLGetDiagField(SQL_HANDLE_STMT, st, 0, SQL_DIAG_NUMBER, &records, 0, nullptr), SQL_SUCCESS);
  EXPECT_EQ(records, 1);
  EXPECT_EQ(SQLGetDiagField(SQL_HANDLE_STMT, st, 1, SQL_DIAG_SQLSTATE, state, sizeof state, &len),
            SQL_SUCCESS);
  EXPECT_STREQ(state, "23000");
  EXPECT_EQ(SQLGetDiagField(SQL_HANDLE_STMT, st, 1, SQL_DIAG_NATIVE, &native, 0, nullptr), SQL_SUCCESS);
  EXPECT_EQ(native, -1605);
  EXPECT_EQ(SQLGetDiagField(SQL_HANDLE_STMT, st, 1, SQL_DIAG_MESSAGE_TEXT, text, sizeof text, &len),
            SQL_SUCCESS);
  EXPECT_EQ(std::string(text).rfind("[Ulmavet][ODBC Access driver]", 0), 0u) << text;
  EXPECT_EQ(
      SQLGetDiagRec(SQL_HANDLE_STMT, st, 2, (SQLCHAR*)state, &native, (SQLCHAR*)text, sizeof text, &len),
      SQL_NO_DATA);

  // Closing a cursor, asking for more results, unbinding.
  ASSERT_EQ(SQLExecDirect(st, (SQLCHAR*)"SELECT id FROM pipe ORDER BY id", SQL_NTS), SQL_SUCCESS);
  SQLINTEGER id = 0;
  SQLLEN ind = 0;
  SQLBindCol(st, 1, SQL_C_SLONG, &id, 0, &ind);
  ASSERT_EQ(SQLFetch(st), SQL_SUCCESS);
  EXPECT_EQ(SQLMoreResults(st), SQL_NO_DATA);
  EXPECT_EQ(SQLFetch(st), SQL_ERROR);  // no cursor any more
  ASSERT_EQ(SQLExecDirect(st, (SQLCHAR*)"SELECT id FROM pipe ORDER BY id", SQL_NTS), SQL_SUCCESS);
  ASSERT_EQ(SQLCloseCursor(st), SQL_SUCCESS);
  EXPECT_EQ(SQLCloseCursor(st), SQL_ERROR);
  EXPECT_EQ(SQLFreeStmt(st, SQL_UNBIND), SQL_SUCCESS);
  id = -5;
  ASSERT_EQ(SQLExecDirect(st, (SQLCHAR*)"SELECT id FROM pipe ORDER BY id", SQL_NTS), SQL_SUCCESS);
  ASSERT_EQ(SQLFetch(st), SQL_SUCCESS);
  EXPECT_EQ(id, -5);  // unbound: the buffer is left alone
  SQLFreeHandle(SQL_HANDLE_STMT, st);
}

// The connection keeps prepared statements, translations and column lists between statements:
// what they give stays what the database holds after another connection's writes and definitions,
// the connection's own definitions and a rolled-back transaction.
// A count over a stored query that sorts reads its rows without the sort; what the order chooses
// (TOP), an order in parentheses or in a text, and a query defined again are counted as they stand.
TEST_F(StatementTest, ACountOverASortedQueryCountsItsRows) {
  ASSERT_NO_FATAL_FAILURE(Fill(3));
  const char* defs[] = {
      "CREATE PROCEDURE sorted AS SELECT id, name FROM pipe ORDER BY name DESC",
      "CREATE PROCEDURE firstTwo AS SELECT TOP 2 id FROM pipe ORDER BY id DESC",
      "CREATE PROCEDURE lastOne AS SELECT id FROM pipe WHERE id IN (SELECT TOP 1 id FROM pipe ORDER BY id "
      "DESC)",
      "CREATE PROCEDURE quoted AS SELECT id FROM pipe WHERE name <> ' ORDER BY id' ORDER BY id",
  };
  for (const char* def : defs) ASSERT_EQ(c.Exec(def), SQL_SUCCESS) << def << ": " << c.error.message;
  const std::pair<const char*, const char*> counts[] = {
      {"SELECT Count(*) AS [VALUE] FROM sorted", "3"}, {"SELECT Count(*) FROM [sorted];", "3"},
      {"SELECT Count(*) AS n FROM firstTwo", "2"},     {"SELECT Count(*) AS n FROM lastOne", "1"},
      {"SELECT Count(*) AS n FROM quoted", "3"},
  };
  for (int pass = 0; pass < 2; ++pass)
    for (const auto& [sql, n] : counts) EXPECT_EQ(c.Query(sql), (Rows{{n}})) << sql;
  // The query itself keeps its order.
  EXPECT_EQ(c.Query("SELECT id FROM sorted"), (Rows{{"3"}, {"2"}, {"1"}}));
  // Defined again, and rows added by another connection: counted as they are now.
  ASSERT_EQ(c.Exec("DROP PROCEDURE sorted"), SQL_SUCCESS) << c.error.message;
  ASSERT_EQ(c.Exec("CREATE PROCEDURE sorted AS SELECT id FROM pipe WHERE id > 1 ORDER BY id"), SQL_SUCCESS)
      << c.error.message;
  EXPECT_EQ(c.Query("SELECT Count(*) AS [VALUE] FROM sorted"), (Rows{{"2"}}));
  Connection other;
  ASSERT_TRUE(other.Open("DSN=net")) << other.error.message;
  ASSERT_EQ(other.Exec("INSERT INTO pipe (id, name) VALUES (7, 'p7')"), SQL_SUCCESS) << other.error.message;
  EXPECT_EQ(c.Query("SELECT Count(*) AS [VALUE] FROM sorted"), (Rows{{"3"}}));
}

TEST_F(StatementTest, KeptStatementsNeverGiveStaleResults) {
  ASSERT_NO_FATAL_FAILURE(Fill(3));
  Connection other;
  ASSERT_TRUE(other.Open("DSN=net")) << other.error.message;
  const std::string byId = "SELECT name FROM pipe WHERE id = 2";
  auto columnCount = [&](Connection& on) {
    SQLHSTMT st = nullptr;
    SQLAllocHandle(SQL_HANDLE_STMT, on.dbc, &st);
    int n = 0;
    if (SQL_SUCCEEDED(SQLColumns(st, nullptr, 0, nullptr, 0, (SQLCHAR*)"pipe", SQL_NTS, nullptr, 0)))
      while (SQL_SUCCEEDED(SQLFetch(st))) ++n;
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    return n;
  };
  auto starWidth = [&] {
    Rows rows = c.Query("SELECT * FROM pipe WHERE id = 2");
    return rows.size() == 1 ? int(rows[0].size()) : -1;
  };
  EXPECT_EQ(c.Query(byId), (Rows{{"p2"}}));
  EXPECT_EQ(c.Query(byId), (Rows{{"p2"}}));
  // Another connection's write.
  ASSERT_EQ(other.Exec("UPDATE pipe SET name = 'q2' WHERE id = 2"), SQL_SUCCESS) << other.error.message;
  EXPECT_EQ(c.Query(byId), (Rows{{"q2"}}));
  // A definition through the connection, then one through another connection.
  EXPECT_EQ(starWidth(), 7);
  EXPECT_EQ(columnCount(c), 7);
  ASSERT_EQ(c.Exec("ALTER TABLE pipe ADD COLUMN depth DOUBLE"), SQL_SUCCESS) << c.error.message;
  EXPECT_EQ(starWidth(), 8);
  EXPECT_EQ(columnCount(c), 8);
  ASSERT_EQ(other.Exec("ALTER TABLE pipe ADD COLUMN width DOUBLE"), SQL_SUCCESS) << other.error.message;
  EXPECT_EQ(starWidth(), 9);
  EXPECT_EQ(columnCount(c), 9);
  EXPECT_EQ(c.Query("SELECT width FROM pipe WHERE id = 2"), (Rows{{"NULL"}}));
  // A rolled-back transaction: its row and its table are gone for the statements kept meanwhile.
  ASSERT_EQ(SQLSetConnectAttr(c.dbc, SQL_ATTR_AUTOCOMMIT, (SQLPOINTER)SQL_AUTOCOMMIT_OFF, 0), SQL_SUCCESS);
  ASSERT_EQ(c.Exec("INSERT INTO pipe (id, name) VALUES (7, 'p7')"), SQL_SUCCESS) << c.error.message;
  ASSERT_EQ(c.Exec("CREATE TABLE extra (n INTEGER)"), SQL_SUCCESS) << c.error.message;
  ASSERT_EQ(c.Exec("INSERT INTO extra (n) VALUES (1)"), SQL_SUCCESS) << c.error.message;
  EXPECT_EQ(c.Query("SELECT name FROM pipe WHERE id = 7"), (Rows{{"p7"}}));
  EXPECT_EQ(c.Query("SELECT n FROM extra"), (Rows{{"1"}}));
  ASSERT_EQ(SQLEndTran(SQL_HANDLE_DBC, c.dbc, SQL_ROLLBACK), SQL_SUCCESS);
  ASSERT_EQ(SQLSetConnectAttr(c.dbc, SQL_ATTR_AUTOCOMMIT, (SQLPOINTER)SQL_AUTOCOMMIT_ON, 0), SQL_SUCCESS);
  EXPECT_EQ(c.Query("SELECT name FROM pipe WHERE id = 7"), (Rows{}));
  EXPECT_NE(c.Exec("SELECT n FROM extra"), SQL_SUCCESS);
  EXPECT_EQ(c.error.state, "42S02") << c.error.message;
  // Made again by another connection, the table is found with its own rows.
  ASSERT_EQ(other.Exec("CREATE TABLE extra (n INTEGER)"), SQL_SUCCESS) << other.error.message;
  ASSERT_EQ(other.Exec("INSERT INTO extra (n) VALUES (5)"), SQL_SUCCESS) << other.error.message;
  EXPECT_EQ(c.Query("SELECT n FROM extra"), (Rows{{"5"}}));
}
