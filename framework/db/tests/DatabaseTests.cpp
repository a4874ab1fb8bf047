// CDatabase: the ways of opening, the connect text it keeps, statements, and the form of the
// exception texts that the lock and error classifier of the system parses.
#include <regex>

#include "DbTestSupport.h"
#include "core/MessageBox.h"

using namespace dbtest;

namespace {

// What the system's classifier takes out of m_strStateNativeOrigin: the state between "State:" and
// the first comma, the native code between "Native:" and the next comma.
void ParseLikeTheSystem(const CString& s, CString& state, CString& native) {
  state.Empty();
  native.Empty();
  int p = s.Find("State:");
  int c = s.Find(',');
  if (p >= 0 && c > p + 6) state = s.Mid(p + 6, c - p - 6);
  if (p < 0) c = 0;
  CString rest = s.IsEmpty() ? CString() : s.Mid(c + 1);
  int q = rest.Find("Native:");
  int d = rest.Find(',');
  if (q >= 0 && d > q + 7) native = rest.Mid(q + 7, d - q - 7);
}

std::string g_lastBox;
int RecordBox(HWND, const char* text, const char*, UINT) {
  g_lastBox = text;
  return IDOK;
}

}  // namespace

class Database : public DbTest {};

TEST_P(Database, OpenByNameOrConnectTextAndKeepTheConnectText) {
  // The name alone, and the connect text in place of the name, as the system's callers pass it.
  for (std::string dsn : {m_dsn, "ODBC;DSN=" + m_dsn}) {
    CDatabase db;
    ASSERT_TRUE(db.Open(dsn.c_str(), FALSE, FALSE, "ODBC;", TRUE));
    EXPECT_TRUE(db.IsOpen());
    EXPECT_EQ(db.GetConnect().Left(9 + static_cast<int>(m_dsn.size())), ("ODBC;DSN=" + m_dsn).c_str());
    EXPECT_FALSE(db.GetDatabaseName().IsEmpty());
    EXPECT_TRUE(db.CanUpdate());
    // The kept connect text opens the same database again (a private connection of a recordset).
    CDatabase again;
    ASSERT_TRUE(again.OpenEx(db.GetConnect(), CDatabase::openReadOnly));
    db.Close();
    EXPECT_FALSE(db.IsOpen());
  }
  // A connect text that wraps the system's connect text in "DSN=" still names the source.
  CDatabase wrapped;
  ASSERT_TRUE(wrapped.OpenEx(("DSN=ODBC;DSN=" + m_dsn + ";").c_str(), CDatabase::noOdbcDialog));
}

TEST_P(Database, ExecuteSqlRunsStatementsAndThrowsWithEveryRecord) {
  Exec(m_db, "CREATE TABLE t (A INTEGER NOT NULL PRIMARY KEY, B VARCHAR(10))");
  m_db.ExecuteSQL("INSERT INTO t (A, B) VALUES (1, 'a')");
  m_db.ExecuteSQL("UPDATE t SET B = 'b' WHERE A = 99");  // no row changed is not an error
  CDBException* e = nullptr;
  try {
    m_db.ExecuteSQL("INSERT INTO t (A, B) VALUES (1, 'dup')");
  } catch (CDBException* x) {
    e = x;
  }
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->m_nRetCode, SQL_ERROR);
  const std::string sno = e->m_strStateNativeOrigin.GetString();
  EXPECT_TRUE(
      std::regex_match(sno, std::regex("(State:[0-9A-Z]{5},Native:-?[0-9]+,Origin:(\\[[^\\]]*\\])*\n)+")))
      << sno;
  CString state, native;
  ParseLikeTheSystem(e->m_strStateNativeOrigin, state, native);
  EXPECT_EQ(state.GetLength(), 5);
  EXPECT_EQ(state, sno.substr(6, 5).c_str());
  EXPECT_FALSE(native.IsEmpty());
  EXPECT_EQ(e->m_strError.Find("State:"), -1);  // the texts without their labels
  EXPECT_FALSE(e->m_strError.IsEmpty());
  // ReportError shows the message text.
  ULM_MESSAGEBOX_HANDLER old = AfxSetMessageBoxHandler(RecordBox);
  g_lastBox.clear();
  e->ReportError();
  AfxSetMessageBoxHandler(old);
  EXPECT_EQ(g_lastBox, e->m_strError.GetString());
  char buf[8];
  EXPECT_TRUE(e->GetErrorMessage(buf, sizeof buf));
  EXPECT_EQ(std::string(buf), e->m_strError.Left(7).GetString());
  e->Delete();
}

// The system writes names in brackets and in any case; string literals that hold brackets, quotes
// or such names reach the table as written, on every driver.
TEST_P(Database, BracketedNamesInAnyCaseAndLiteralsLeftAsWritten) {
  Exec(m_db, "CREATE TABLE pipe (A INTEGER NOT NULL PRIMARY KEY, B VARCHAR(40))");
  const char* text = "a [B] '[c]' \"[d]\"";
  m_db.ExecuteSQL("INSERT INTO [PIPE] ([a], [B]) VALUES (1, 'a [B] ''[c]'' \"[d]\"')");
  CRecordset rs(&m_db);
  // Comments, brackets and quotes in them included, on the drivers whose dialect has them.
  const char* sql = GetParam() == dbtest::Driver::Access
                        ? "SELECT [b] FROM [Pipe]\nWHERE [A] = 1 AND [B] <> '[A]'"
                        : "SELECT [b] /* it's [B] */ FROM [Pipe] -- the pipe's\nWHERE [A] = 1 AND [B] <> '[A]'";
  ASSERT_TRUE(rs.Open(CRecordset::snapshot, sql, CRecordset::readOnly));
  ASSERT_FALSE(rs.IsEOF());
  CString value;
  rs.GetFieldValue(static_cast<short>(0), value);
  EXPECT_EQ(value, text);
}

// Blanks that line up bracketed names in a statement ("[MetaTable  ].[TableName]") are no part
// of the names on a driver that takes its own quotes in place of the brackets.
TEST_P(Database, BlanksInsideBracketsLineUpNames) {
  if (GetParam() != dbtest::Driver::Postgres) GTEST_SKIP() << "brackets reach this driver as written";
  Exec(m_db, "CREATE TABLE pipe (A INTEGER NOT NULL PRIMARY KEY, B VARCHAR(40))");
  m_db.ExecuteSQL("INSERT INTO [PIPE  ] ([ a], [B ]) VALUES (1, '[x ]')");
  EXPECT_EQ(m_db.NativeSQL("SELECT [Pipe  ].[B ] FROM [ pipe ] WHERE [B] <> '[B ]'"),
            "SELECT \"pipe\".\"b\" FROM \"pipe\" WHERE \"b\" <> '[B ]'");
  CRecordset rs(&m_db);
  ASSERT_TRUE(rs.Open(CRecordset::snapshot, "SELECT [pipe  ].[B ] FROM [pipe  ] WHERE [A   ] = 1",
                      CRecordset::readOnly));
  ASSERT_FALSE(rs.IsEOF());
  CString value;
  rs.GetFieldValue(static_cast<short>(0), value);
  EXPECT_EQ(value, "[x ]");
}

namespace {

// A recordset that opens its own connection from its default connect text.
class COwnConnect : public CNodeSet {
 public:
  COwnConnect(const std::string& dsn) : CNodeSet(nullptr), m_connect(("ODBC;DSN=" + dsn + ";").c_str()) {}
  CString GetDefaultConnect() override { return m_connect; }
  CString m_connect;
};

}  // namespace

TEST_P(Database, RecordsetsWithoutADatabaseAndOnAClosedOrReadOnlyOne) {
  MakeNodes(2);
  {
    COwnConnect rs(m_dsn);
    ASSERT_TRUE(rs.Open(CRecordset::snapshot));
    ASSERT_NE(rs.m_pDatabase, nullptr);
    EXPECT_TRUE(rs.m_pDatabase->IsOpen());
    EXPECT_EQ(rs.m_NUMNODE, 1);
  }
  {
    // Closing the database closes its recordsets.
    CNodeSet rs(&m_db);
    ASSERT_TRUE(rs.Open(CRecordset::snapshot));
    m_db.Close();
    EXPECT_FALSE(rs.IsOpen());
  }
  {
    // A recordset may outlive its database object once the database has closed it.
    auto db = std::make_unique<CDatabase>();
    ASSERT_TRUE(db->Open(m_dsn.c_str()));
    CNodeSet rs(db.get());
    ASSERT_TRUE(rs.Open(CRecordset::snapshot));
    db.reset();
    EXPECT_FALSE(rs.IsOpen());
  }
  CDatabase ro;
  ASSERT_TRUE(ro.Open(m_dsn.c_str(), FALSE, TRUE));
  EXPECT_FALSE(ro.CanUpdate());
  CNodeSet rs(&ro);
  ASSERT_TRUE(rs.Open(CRecordset::snapshot));
  EXPECT_FALSE(rs.CanUpdate());
  EXPECT_FALSE(rs.CanAppend());
}

INSTANTIATE_TEST_SUITE_P(Drivers, Database, ULM_DB_DRIVERS, DriverName);

// The exact text of a failure that the driver manager reports, in a data-source file without the
// source asked for.
TEST(DatabaseErrors, MissingDataSourceGivesTheStateNativeOriginLine) {
  SharedOdbc();
  CDatabase db;
  CDBException* e = nullptr;
  try {
    db.Open("no_such_source");
  } catch (CDBException* x) {
    e = x;
  }
  ASSERT_NE(e, nullptr);
  EXPECT_FALSE(db.IsOpen());
  EXPECT_EQ(e->m_nRetCode, SQL_ERROR);
  EXPECT_EQ(e->m_strStateNativeOrigin, "State:IM002,Native:0,Origin:[unixODBC][Driver Manager]\n");
  EXPECT_EQ(e->m_strError, "Data source name not found and no default driver specified");
  CString state, native;
  ParseLikeTheSystem(e->m_strStateNativeOrigin, state, native);
  EXPECT_EQ(state, "IM002");
  EXPECT_EQ(native, "0");
  e->Delete();
}

TEST(DatabaseErrors, FrameworkFailuresUseTheSameForm) {
  CDatabase db;
  CDBException* e = nullptr;
  try {
    db.ExecuteSQL("SELECT 1");
  } catch (CDBException* x) {
    e = x;
  }
  ASSERT_NE(e, nullptr);
  CString state, native;
  ParseLikeTheSystem(e->m_strStateNativeOrigin, state, native);
  EXPECT_EQ(state, "08003");
  EXPECT_EQ(native, "0");
  e->Delete();
}

TEST(DatabaseErrors, StatesAreWrittenInTheirOdbc2Form) {
  const std::pair<const char*, const char*> cases[] = {
      {"HY000", "S1000"}, {"HY010", "S1010"}, {"42S02", "S0002"}, {"42S22", "S0022"}, {"42000", "37000"},
      {"23000", "23000"}, {"01001", "01001"}, {"IM002", "IM002"}, {"", ""},
  };
  for (const auto& [odbc3, odbc2] : cases) EXPECT_EQ(AfxOdbc2State(odbc3), odbc2) << odbc3;
}
