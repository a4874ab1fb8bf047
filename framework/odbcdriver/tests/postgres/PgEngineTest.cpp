// The PostgreSQL engine on a throw-away database of the test cluster: values and their kinds,
// errors as the Access states, reading beside other statements, units of work; and the driver's
// data sources on such a database.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "PgDriverSupport.h"
#include "DriverHandles.h"
#include "PgEngine.h"
#include "testing/TempPostgres.h"

using ulm::testing::TempPostgresDatabase;
using namespace ulmodbc;

namespace {

class PgEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TempPostgresDatabase::Unavailable().empty()) GTEST_SKIP() << TempPostgresDatabase::Unavailable();
    db = std::make_unique<TempPostgresDatabase>();
    ASSERT_TRUE(db->IsReady()) << db->Error();
    engine = Open();
    ASSERT_TRUE(engine);
  }

  PgTarget Target() const {
    auto a = db->DataSourceAttributes();
    PgTarget t;
    t.server = a["Servername"];
    t.port = a["Port"];
    t.database = a["Database"];
    t.user = a["Username"];
    t.busyTimeoutMs = 50;
    return t;
  }

  std::unique_ptr<Engine> Open(PgTarget t) {
    int rc = 0;
    std::string error;
    auto e = OpenPgEngine(t, rc, error);
    EXPECT_TRUE(e) << error;
    return e;
  }
  std::unique_ptr<Engine> Open() { return Open(Target()); }

  std::unique_ptr<EngineStatement> Prepare(Engine& e, const std::string& sql) {
    std::unique_ptr<EngineStatement> st;
    EXPECT_EQ(e.Prepare(sql, st), erc::Ok) << sql << ": " << e.ErrorMessage();
    return st;
  }

  // The ODBC state and native code the driver reports for an engine error.
  std::pair<std::string, int> Reported(Engine& e, int rc) {
    Env env;
    Dbc dbc(&env);
    Stmt stmt(&dbc);
    dbc.engine.reset(&e);  // lent for the call
    EngineError(&stmt, &dbc, rc);
    (void)dbc.engine.release();
    return {stmt.diag.at(0).state, int(stmt.diag.at(0).native)};
  }

  std::unique_ptr<TempPostgresDatabase> db;
  std::unique_ptr<Engine> engine;
};

TEST_F(PgEngineTest, ValuesComeBackWithTheirKinds) {
  ASSERT_EQ(engine->Exec("CREATE TABLE t (id integer PRIMARY KEY, len double precision, name varchar(30), "
                         "made timestamp, day date, pic bytea, yes boolean)"),
            erc::Ok);
  auto ins = Prepare(*engine, "INSERT INTO t VALUES ($1, $2, $3, $4, $5, $6, true)");
  ASSERT_EQ(ins->ParamCount(), 6);
  ins->BindInt(1, 7);
  ins->BindDouble(2, 0.1 + 0.2);
  std::string name = "Участок 'А'";
  ins->BindText(3, name.data(), name.size());
  ins->BindText(4, "2026-12-14 10:20:30", 19);
  ins->BindText(5, "2026-01-02", 10);
  const char pic[] = {'\0', '\x01', '\xff'};
  ins->BindBlob(6, pic, 3);
  EXPECT_EQ(ins->Step(), erc::Done) << engine->ErrorMessage();
  EXPECT_EQ(engine->Changes(), 1);

  auto sel = Prepare(*engine, "SELECT id, len, name, made, day, pic, yes, NULL::integer AS nothing FROM t");
  ASSERT_EQ(sel->ColumnCount(), 8);
  EXPECT_EQ(sel->Column(0).declType, "INTEGER");
  EXPECT_EQ(sel->Column(3).declType, "DATETIME");
  ASSERT_EQ(sel->Step(), erc::Row) << engine->ErrorMessage();
  EXPECT_EQ(sel->Value(0).type, kInteger);
  EXPECT_EQ(sel->Value(0).i, 7);
  EXPECT_EQ(sel->Value(1).d, 0.1 + 0.2);
  EngineValue v = sel->Value(2);
  EXPECT_EQ(std::string(v.p, v.n), name);
  v = sel->Value(3);
  EXPECT_EQ(std::string(v.p, v.n), "2026-12-14 10:20:30");
  v = sel->Value(4);
  EXPECT_EQ(std::string(v.p, v.n), "2026-01-02 00:00:00");
  v = sel->Value(5);
  ASSERT_EQ(v.type, kBlob);
  EXPECT_EQ(std::string(v.p, v.n), std::string(pic, 3));
  EXPECT_EQ(sel->Value(6).i, -1);  // Access's true
  EXPECT_EQ(sel->Value(7).type, kNull);
  EXPECT_EQ(sel->Step(), erc::Done);
}

TEST_F(PgEngineTest, ErrorsReachTheSystemAsAccessStates) {
  ASSERT_EQ(engine->Exec("CREATE TABLE parent (id integer PRIMARY KEY); "
                         "CREATE TABLE child (id integer PRIMARY KEY, p integer NOT NULL REFERENCES parent, "
                         "n integer CHECK (n > 0)); INSERT INTO parent VALUES (1); INSERT INTO child VALUES (1, 1, 1)"),
            erc::Ok)
      << engine->ErrorMessage();
  struct Case {
    const char* sql;
    const char* state;
    int native;
  } cases[] = {
      {"INSERT INTO parent VALUES (1)", "23000", -1605},
      {"INSERT INTO child VALUES (2, NULL, 1)", "23000", -3314},
      {"INSERT INTO child VALUES (2, 9, 1)", "23000", -3201},
      {"INSERT INTO child VALUES (2, 1, -5)", "23000", -3317},
      {"SELECT * FROM nosuchtable", "S0002", -1305},
      {"SELECT nosuchcolumn FROM parent", "07002", -3010},
      {"SELEC 1", "37000", -3500},
      {"CREATE TABLE parent (x integer)", "S0001", -1303},
  };
  for (const Case& c : cases) {
    int rc = engine->Exec(c.sql);
    ASSERT_NE(rc, erc::Ok) << c.sql;
    auto [state, native] = Reported(*engine, rc);
    EXPECT_EQ(state, c.state) << c.sql << ": " << engine->ErrorMessage();
    EXPECT_EQ(native, c.native) << c.sql << ": " << engine->ErrorMessage();
  }
  // The unknown name is told, for the count of parameters Access would ask for.
  std::unique_ptr<EngineStatement> st;
  EXPECT_NE(engine->Prepare("SELECT \"NoSuchField\" FROM parent", st), erc::Ok);
  EXPECT_EQ(engine->UnknownColumn(), "NoSuchField");
}

TEST_F(PgEngineTest, ALockHeldByAnotherSessionComesBackAsTheLockCode) {
  ASSERT_EQ(engine->Exec("CREATE TABLE t (id integer PRIMARY KEY, v integer); INSERT INTO t VALUES (1, 0)"), erc::Ok);
  auto other = Open();
  ASSERT_EQ(other->Exec("BEGIN; UPDATE t SET v = 1 WHERE id = 1"), erc::Ok);
  int rc = engine->Exec("UPDATE t SET v = 2 WHERE id = 1");
  EXPECT_EQ(erc::Primary(rc), erc::Busy) << engine->ErrorMessage();
  auto [state, native] = Reported(*engine, rc);
  EXPECT_EQ(state, "S1000");
  EXPECT_EQ(native, -1102);
  ASSERT_EQ(other->Exec("COMMIT"), erc::Ok);
  EXPECT_EQ(engine->Exec("UPDATE t SET v = 2 WHERE id = 1"), erc::Ok);
}

TEST_F(PgEngineTest, ARowReadingGoesOnWhileOtherStatementsRun) {
  ASSERT_EQ(engine->Exec("CREATE TABLE t (id integer); INSERT INTO t SELECT generate_series(1, 5)"), erc::Ok);
  auto read = Prepare(*engine, "SELECT id FROM t ORDER BY id");
  ASSERT_EQ(read->Step(), erc::Row);
  EXPECT_EQ(read->Value(0).i, 1);
  // Another statement needs the connection: the reading keeps its current row and the rest.
  auto count = Prepare(*engine, "SELECT count(*) FROM t WHERE id > $1");
  count->BindInt(1, 2);
  ASSERT_EQ(count->Step(), erc::Row);
  EXPECT_EQ(count->Value(0).i, 3);
  EXPECT_EQ(read->Value(0).i, 1);
  ASSERT_EQ(engine->Exec("INSERT INTO t VALUES (6)"), erc::Ok);
  std::vector<long long> rest;
  while (read->Step() == erc::Row) rest.push_back(read->Value(0).i);
  EXPECT_EQ(rest, (std::vector<long long>{2, 3, 4, 5}));
  // Run again, it sees the new row; a reading closed early leaves the connection usable.
  read->Reset();
  ASSERT_EQ(read->Step(), erc::Row);
  read->Reset();
  EXPECT_EQ(engine->Exec("DELETE FROM t WHERE id = 6"), erc::Ok);
  EXPECT_EQ(engine->Changes(), 1);
}

TEST_F(PgEngineTest, AUnitOfWorkIsUndoneWholeInsideAndOutsideATransaction) {
  ASSERT_EQ(engine->Exec("CREATE TABLE t (id integer PRIMARY KEY)"), erc::Ok);
  auto count = [&] {
    auto st = Prepare(*engine, "SELECT count(*) FROM t");
    return st->Step() == erc::Row ? st->Value(0).i : -1;
  };
  // Outside a transaction the unit is one of its own.
  ASSERT_EQ(engine->Savepoint("u"), erc::Ok);
  EXPECT_FALSE(engine->Autocommit());
  ASSERT_EQ(engine->Exec("INSERT INTO t VALUES (1)"), erc::Ok);
  EXPECT_NE(engine->Exec("INSERT INTO t VALUES (1)"), erc::Ok);
  engine->RollbackTo("u");
  EXPECT_TRUE(engine->Autocommit());
  EXPECT_EQ(count(), 0);
  // Inside one, undoing the unit keeps the transaction and what it did before.
  ASSERT_EQ(engine->Exec("BEGIN; INSERT INTO t VALUES (2)"), erc::Ok);
  ASSERT_EQ(engine->Savepoint("u"), erc::Ok);
  ASSERT_EQ(engine->Exec("INSERT INTO t VALUES (3)"), erc::Ok);
  engine->RollbackTo("u");
  ASSERT_EQ(engine->Savepoint("u"), erc::Ok);
  ASSERT_EQ(engine->Exec("INSERT INTO t VALUES (4)"), erc::Ok);
  ASSERT_EQ(engine->Release("u"), erc::Ok);
  ASSERT_EQ(engine->Exec("COMMIT"), erc::Ok);
  EXPECT_EQ(count(), 2);
  // A transaction the server gave up after an error does not pass for committed.
  ASSERT_EQ(engine->Exec("BEGIN; INSERT INTO t VALUES (5)"), erc::Ok);
  EXPECT_NE(engine->Exec("INSERT INTO t VALUES (5)"), erc::Ok);
  EXPECT_NE(engine->Exec("COMMIT"), erc::Ok);
  EXPECT_TRUE(engine->Autocommit());
  EXPECT_EQ(count(), 2);
  EXPECT_TRUE(engine->HasObject("T", false));
  EXPECT_FALSE(engine->HasObject("t", true));
  auto cols = engine->TableColumns("T");
  ASSERT_EQ(cols.size(), 1u);
  EXPECT_TRUE(cols[0].key);
}

TEST_F(PgEngineTest, TheSchemaOfTheDataSourceHoldsItsTables) {
  ASSERT_EQ(engine->Exec("CREATE SCHEMA \"Region 1\"; CREATE TABLE \"Region 1\".node (id integer)"), erc::Ok);
  PgTarget t = Target();
  t.schema = "Region 1";
  auto region = Open(t);
  ASSERT_TRUE(region);
  EXPECT_TRUE(region->HasObject("node", false));
  EXPECT_FALSE(engine->HasObject("node", false));
  // A schema that is not there is an error, never the server's default one.
  t.schema = "nowhere";
  int rc = 0;
  std::string error;
  EXPECT_FALSE(OpenPgEngine(t, rc, error));
  EXPECT_NE(error.find("nowhere"), std::string::npos) << error;
}

// The driver on such a database: it opens, answers as Access does, keeps no password, and runs
// nothing it cannot translate for the server.
using drivertest::PgDriverTest;

TEST_F(PgDriverTest, ADataSourceOnTheServerOpensAndKeepsNoPassword) {
  ASSERT_TRUE(Config(ODBC_ADD_DSN, "DSN=region;" + attrs + ";SCHEMA=public;UID=" + user + ";PWD=secret"))
      << InstallerError();
  std::ifstream ini(dir + "/odbc.ini");
  std::string text((std::istreambuf_iterator<char>(ini)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("Database"), std::string::npos) << text;
  EXPECT_EQ(text.find("secret"), std::string::npos) << text;

  drivertest::Connection c;
  ASSERT_TRUE(c.Open("DSN=region;UID=" + user + ";PWD=secret")) << c.error.message;
  EXPECT_EQ(c.outConnect.find("secret"), std::string::npos) << c.outConnect;
  EXPECT_NE(c.outConnect.find("DATABASE=" + db->Name()), std::string::npos) << c.outConnect;
  char name[64] = {0};
  SQLSMALLINT len = 0;
  ASSERT_TRUE(SQL_SUCCEEDED(SQLGetInfo(c.dbc, SQL_DBMS_NAME, name, sizeof name, &len)));
  EXPECT_STREQ(name, "ACCESS");

  // A plain statement runs; what the server's translation cannot express is refused with the
  // driver's message, never sent in SQLite's words.
  EXPECT_EQ(c.Query("SELECT 1"), (drivertest::Rows{{"1"}}));
  EXPECT_EQ(c.Exec("SELECT StrConv('a', 3)"), SQL_ERROR);
  EXPECT_EQ(c.error.state, "HY000");
  EXPECT_EQ(c.error.native, -3251);
  EXPECT_NE(c.error.message.find("[Ulmavet][ODBC Access driver]"), std::string::npos);
}

TEST_F(PgDriverTest, AMissingDatabaseOrSchemaIsAConnectionError) {
  for (std::string extra : {std::string(";DATABASE=nosuchdb"), std::string(";SCHEMA=nosuchschema")}) {
    drivertest::Connection c;
    std::string a = attrs;
    if (extra.rfind(";DATABASE", 0) == 0) a = a.substr(0, a.find(";DATABASE="));
    EXPECT_FALSE(c.Open(std::string("Driver={") + drivertest::kDriver + "};" + a + extra + ";UID=" + user)) << extra;
    EXPECT_EQ(c.error.state, "08001") << extra;
    EXPECT_NE(c.error.message.find(extra.substr(extra.find('=') + 1)), std::string::npos) << c.error.message;
  }
}

}  // namespace

TEST_F(PgDriverTest, IsqlRunsTheSystemsStatementsOnAServerDataSource) {
  if (system("command -v isql >/dev/null 2>&1") != 0) GTEST_SKIP() << "isql is not installed";
  ASSERT_TRUE(Config(ODBC_ADD_DSN, "DSN=region;DESCRIPTION=Region on the server;" + attrs + ";UID=" + user))
      << InstallerError();
  // The user comes from isql's command line (SQLConnect), the password from the user's own files.
  drivertest::CheckIsqlScripts(dir, "region " + user);
}
