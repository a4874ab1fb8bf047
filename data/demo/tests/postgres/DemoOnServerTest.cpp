// The demo town's network base on a server through our driver. Its stored queries: the schema made
// in a server database by mkregion, the tables the queries read copied there row by row, the
// queries stored there in their Access text, and each query read on both engines: the same column
// names, catalogue types and rows. Moving it: ulmcopydb copies the base from its file into a schema
// of the server's database and from there into a new file, and every table has the same columns
// and rows after each move, with the stored queries running there.
#include <odbcinst.h>
#include <sql.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>

#include "../DemoTestSupport.h"
#include "testing/RunProgram.h"
#include "testing/TempOdbc.h"
#include "testing/TempPostgres.h"

using namespace demotest;
using ulm::testing::TempPostgresDatabase;

namespace {

class DemoOnServer : public DemoTownTest {
 protected:
  void SetUp() override {
    std::string why = TempPostgresDatabase::Unavailable();
    if (!why.empty()) GTEST_SKIP() << why;
    DemoTownTest::SetUp();
    if (HasFatalFailure()) return;
    pg = std::make_unique<TempPostgresDatabase>();
    ASSERT_TRUE(pg->IsReady()) << pg->Error();
  }
  // A data source of our driver in the town's odbc.ini: the server's database (in a schema when
  // one is named), or a file.
  void AddSource(const std::string& name, const std::string& schema) {
    auto a = pg->DataSourceAttributes();
    std::ofstream ini(town + "/odbc.ini", std::ios::app);
    ini << "\n[" << name << "]\nDriver=" << ulm::testing::TempOdbcEnvironment::AccessDriverPath()
        << "\nServer=" << a["Servername"] << "\nPort=" << a["Port"] << "\nDatabase=" << a["Database"]
        << "\nUID=" << a["Username"] << "\n";
    if (!schema.empty()) ini << "Schema=" << schema << "\n";
  }
  void AddFileSource(const std::string& name, const std::string& file) {
    std::ofstream ini(town + "/odbc.ini", std::ios::app);
    ini << "\n[" << name << "]\nDriver=" << ulm::testing::TempOdbcEnvironment::AccessDriverPath() << "\nDBQ=" << file
        << "\n";
  }

  // Each column's name and type (with its size when asked, as type * 1000 + size).
  static std::vector<std::pair<std::string, int>> Described(demo::Connection& c, const std::string& name,
                                                            bool sizes = false) {
    std::vector<demo::ColumnInfo> cols;
    EXPECT_TRUE(c.Columns(name, cols)) << name << ": " << c.Error();
    std::vector<std::pair<std::string, int>> out;
    for (const auto& col : cols) out.emplace_back(col.name, sizes ? col.sqlType * 1000 + col.size : col.sqlType);
    return out;
  }
  static demo::Rows Sorted(demo::Connection& c, const std::string& sql) {
    demo::Rows rows;
    EXPECT_TRUE(c.Query(sql, rows)) << sql << ": " << c.Error();
    std::sort(rows.begin(), rows.end());
    return rows;
  }
  // The whole town made on the server by mkdemo (a schema per base) in the folder given.
  void MakeServerTown(const std::string& folder) {
    auto a = pg->DataSourceAttributes();
    setenv("PGUSER", a["Username"].c_str(), 1);  // a data source keeps no user
    auto made = RunMkdemo({"--out", folder, "--server", a["Servername"], "--port", a["Port"], "--database",
                           a["Database"]});
    ASSERT_EQ(made.exitCode, 0) << made.output;
    UseTown(town);
  }
  // A program of the database core, started as the system starts in a town's folder (the driver
  // manager's files from `sys`, the town's own when empty); its output.
  static std::string RunCore(const std::string& folder, const std::string& tool, const std::string& sys = "") {
    std::vector<std::string> all = {"ODBCSYSINI=" + (sys.empty() ? folder : sys), "ODBCINSTINI=odbcinst.ini",
                                    "ODBCINI=" + folder + "/odbc.ini", "QT_QPA_PLATFORM=offscreen",
                                    ulm::testing::BuiltProgram(tool)};
    auto r = ulm::testing::RunProgram("env", all, folder, 120);
    EXPECT_EQ(r.exitCode, 0) << tool << "\n" << r.output;
    return r.output;
  }
  static ulm::testing::ProgramResult CopyDb(const std::string& from, const std::string& to) {
    return ulm::testing::RunProgram(ulm::testing::BuiltProgram("ulmcopydb"), {from, to}, std::string(), 120);
  }

  std::unique_ptr<TempPostgresDatabase> pg;
};

}  // namespace

TEST_F(DemoOnServer, StoredQueriesGiveTheSameRowsOnBothEngines) {
  AddSource("Ulm_NetPg", "");
  auto made = ulm::testing::RunProgram(ulm::testing::BuiltProgram("mkregion"),
                                       {"--run", "Ulm_NetPg", std::string(ULM_SOURCE_DIR) + "/data/schema/network.sql",
                                        std::string(ULM_SOURCE_DIR) + "/data/schema/equipment.sql"},
                                       std::string(), 120);
  ASSERT_EQ(made.exitCode, 0) << made.output;
  demo::Connection server;
  ASSERT_TRUE(server.Open("Ulm_NetPg")) << server.Error();
  demo::Rows queries = Query(Net, "SELECT NAME, SQLTEXT FROM jet_query ORDER BY NAME");
  ASSERT_GE(queries.size(), 2u);
  // The tables the queries read, with their rows.
  ASSERT_TRUE(server.Begin()) << server.Error();
  std::set<std::string> copied, tableColumns;
  const std::regex from(R"(\bFROM\s+\[?(\w+)\]?)", std::regex::icase);
  for (const auto& q : queries)
    for (std::sregex_iterator m(q[1].begin(), q[1].end(), from), end; m != end; ++m) {
      std::string table = (*m)[1];
      if (!copied.insert(table).second) continue;
      std::vector<demo::ColumnInfo> cols;
      ASSERT_TRUE(Db(Net).Columns(table, cols)) << Db(Net).Error();
      std::vector<std::string> names;
      std::string list;
      for (const auto& c : cols) {
        names.push_back(c.name);
        tableColumns.insert(c.name);
        list += (list.empty() ? "[" : ", [") + c.name + "]";
      }
      ASSERT_TRUE(server.Execute("DELETE FROM [" + table + "]")) << server.Error();
      demo::Inserter out(server, table, names);
      ASSERT_TRUE(out.Ok()) << out.Error();
      for (const auto& row : Query(Net, "SELECT " + list + " FROM [" + table + "]")) {
        std::vector<demo::Value> values;
        for (const std::string& v : row) values.push_back(v.empty() ? demo::Value() : demo::Value(v));
        ASSERT_TRUE(out.Insert(values)) << table << ": " << out.Error();
      }
    }
  ASSERT_TRUE(server.Commit()) << server.Error();
  // Queries the schema does not make are stored on the server in their Access text.
  for (const auto& q : queries) {
    demo::Rows there;
    ASSERT_TRUE(server.Query("SELECT NAME FROM jet_query WHERE NAME = '" + q[0] + "'", there)) << server.Error();
    if (there.empty()) {
      ASSERT_TRUE(server.Execute("CREATE VIEW [" + q[0] + "] AS " + q[1])) << q[1] << server.Error();
    }
  }
  for (const auto& q : queries) {
    SCOPED_TRACE(q[0]);
    // A file describes a computed column as text (SQLite does not know what it computes); the
    // server describes it by what it computes. Every other column has one type on both.
    auto onServer = Described(server, q[0]), onFile = Described(Db(Net), q[0]);
    ASSERT_EQ(onServer.size(), onFile.size());
    for (size_t i = 0; i < onFile.size(); ++i) {
      EXPECT_EQ(onServer[i].first, onFile[i].first);
      if (onFile[i].second == SQL_VARCHAR && onServer[i].second != SQL_VARCHAR && !tableColumns.count(onFile[i].first))
        continue;
      EXPECT_EQ(onServer[i].second, onFile[i].second) << onFile[i].first;
    }
    demo::Rows rows = Sorted(server, "SELECT * FROM [" + q[0] + "]");
    EXPECT_FALSE(rows.empty());
    EXPECT_EQ(rows, Sorted(Db(Net), "SELECT * FROM [" + q[0] + "]"));
  }
}

TEST_F(DemoOnServer, TheNetworkBaseMovesToAServerAndBackWithoutLoss) {
  std::string out;
  ASSERT_TRUE(pg->RunSql("CREATE SCHEMA network", out)) << out;
  AddSource("Ulm_NetPg", "network");
  // The new file of the way back, made empty by the driver's set-up.
  std::string back = town + "/back.mdb";
  AddFileSource("Ulm_NetBack", back);
  std::string attrs = std::string("CREATE_DB=") + back + " General";
  attrs.push_back('\0');
  attrs.push_back('\0');
  std::string driver = "Microsoft Access Driver (*.mdb)";
  ASSERT_TRUE(SQLConfigDataSource(nullptr, ODBC_ADD_DSN, driver.c_str(), attrs.data()));

  auto there = CopyDb("Ulm_Net", "Ulm_NetPg");
  ASSERT_EQ(there.exitCode, 0) << there.output;
  auto home = CopyDb("Ulm_NetPg", "Ulm_NetBack");
  ASSERT_EQ(home.exitCode, 0) << home.output;
  // A second copy into a database that has the tables is refused and changes nothing.
  auto again = CopyDb("Ulm_Net", "Ulm_NetPg");
  EXPECT_NE(again.exitCode, 0);
  EXPECT_NE(again.output.find("already has"), std::string::npos) << again.output;

  demo::Connection server, file;
  ASSERT_TRUE(server.Open("Ulm_NetPg")) << server.Error();
  ASSERT_TRUE(file.Open("Ulm_NetBack")) << file.Error();
  std::vector<std::string> tables;
  ASSERT_TRUE(Db(Net).Tables(tables)) << Db(Net).Error();
  ASSERT_GT(tables.size(), 10u);
  for (const std::string& t : tables) {
    SCOPED_TRACE(t);
    auto columns = Described(Db(Net), t, true);
    EXPECT_EQ(Described(server, t, true), columns);
    EXPECT_EQ(Described(file, t, true), columns);
    demo::Rows rows = Sorted(Db(Net), "SELECT * FROM [" + t + "]");
    EXPECT_EQ(Sorted(server, "SELECT * FROM [" + t + "]"), rows);
    EXPECT_EQ(Sorted(file, "SELECT * FROM [" + t + "]"), rows);
  }
  // The stored queries came along and run on the server and on the new file.
  demo::Rows queries;
  ASSERT_TRUE(Db(Net).Query("SELECT NAME FROM jet_query", queries)) << Db(Net).Error();
  ASSERT_FALSE(queries.empty());
  for (const auto& q : queries) {
    SCOPED_TRACE(q[0]);
    demo::Rows rows = Sorted(Db(Net), "SELECT * FROM [" + q[0] + "]");
    EXPECT_FALSE(rows.empty());
    EXPECT_EQ(Sorted(server, "SELECT * FROM [" + q[0] + "]"), rows);
    EXPECT_EQ(Sorted(file, "SELECT * FROM [" + q[0] + "]"), rows);
  }
}

// The whole town made on the server by mkdemo (a schema per base) reads as the town of files: the
// database core opens every slot and reads the map the same way, and the key tables and the network
// base's stored queries hold the same rows.
TEST_F(DemoOnServer, TheTownMadeOnAServerReadsAsTheTownOfFiles) {
  auto a = pg->DataSourceAttributes();
  std::string serverTown = m_folder.Path() + "/pgtown";
  ASSERT_NO_FATAL_FAILURE(MakeServerTown(serverTown));
  // Its data sources name the server and a schema, never a file.
  std::ifstream iniFile(serverTown + "/odbc.ini");
  std::string ini((std::istreambuf_iterator<char>(iniFile)), std::istreambuf_iterator<char>());
  EXPECT_EQ(ini.find("DBQ"), std::string::npos) << ini;
  EXPECT_NE(ini.find("Schema=network"), std::string::npos) << ini;

  // The database core, as a program of the system starts, in each town's folder.
  std::string slots = RunCore(town, "lscurbases");
  EXPECT_NE(slots.find("slot  4: 10 "), std::string::npos) << slots;
  EXPECT_EQ(RunCore(serverTown, "lscurbases"), slots);
  std::string map = RunCore(town, "lsmap");
  EXPECT_NE(map.find("map sheets: "), std::string::npos) << map;
  EXPECT_EQ(RunCore(serverTown, "lsmap"), map);

  // Key tables of the bases, each read on both engines. The meta fields' Mandatory is left out: a
  // server cannot tell a key column declared NOT NULL from one made so by its key, and reports
  // both as the key makes them (not required), where a file keeps the declaration.
  struct Read {
    const char* schema;
    const char* table;
    const char* columns;
  };
  const Read tables[] = {
      {"main", "nregion", "*"},
      {"main", "reglink", "*"},
      {"meta", "MetaTable", "*"},
      {"meta", "MetaField",
       "Table_ID, Block_ID, Field_ID, FieldNumber, FieldName, FieldDescr, FieldType, FieldLen, FieldMaxLen, "
       "ClassID, DefaultValue, Condition, Comment, DefaultGen, NUMREG"},
      {"city", "corresp", "*"},
      {"townnames", "codcod", "*"},
      {"town", "scrc", "*"},
      {"network", "node", "*"},
      {"network", "branch", "*"},
      {"network", "site", "*"},
      {"network", "valve", "*"},
      {"network", "stateqp", "*"},
      {"network", "compar", "*"},
      {"graphics", "scr", "*"},
      {"graphics", "scrxy", "*"},
      {"archive", "arhsw", "*"},
      {"calc", "branch", "*"},  // a link into the network base
      {"positions", "MotorCoorArchiv", "*"}};
  std::map<std::string, std::unique_ptr<demo::Connection>> server;
  auto onServer = [&](const std::string& schema) -> demo::Connection& {
    auto& c = server[schema];
    if (!c) {
      AddSource("Pg_" + schema, schema);
      c = std::make_unique<demo::Connection>();
      EXPECT_TRUE(c->Open("Pg_" + schema)) << c->Error();
    }
    return *c;
  };
  auto fileDb = [&](const std::string& schema) -> demo::Connection& {
    for (const demo::DemoBase& b : demo::DemoBases())
      if (std::string(b.file) == schema + ".mdb") return Db(b.group);
    ADD_FAILURE() << "no base " << schema;
    return Db(Net);
  };
  for (const Read& t : tables) {
    SCOPED_TRACE(std::string(t.schema) + "." + t.table);
    std::string sql = std::string("SELECT ") + t.columns + " FROM [" + t.table + "]";
    demo::Rows rows = Sorted(fileDb(t.schema), sql);
    EXPECT_FALSE(rows.empty());
    EXPECT_EQ(Sorted(onServer(t.schema), sql), rows);
  }
  // The network base's stored queries, and a calculation table through its link.
  demo::Rows queries = Query(Net, "SELECT NAME FROM jet_query");
  ASSERT_FALSE(queries.empty());
  queries.push_back({"ledge"});
  for (const auto& q : queries) {
    SCOPED_TRACE(q[0]);
    EXPECT_EQ(Sorted(onServer("network"), "SELECT * FROM [" + q[0] + "]"),
              Sorted(Db(Net), "SELECT * FROM [" + q[0] + "]"));
  }
  // A second run into the same database is refused: its schemas are there.
  auto again = RunMkdemo({"--out", m_folder.Path() + "/pgtown2", "--server", a["Servername"], "--port", a["Port"],
                          "--database", a["Database"]});
  EXPECT_NE(again.exitCode, 0) << again.output;
  EXPECT_NE(again.output.find("already exists"), std::string::npos) << again.output;
}

namespace {

// The statements programs sent, from the driver's record of them: each with its data source.
std::vector<std::pair<std::string, std::string>> LoggedStatements(const std::string& log) {
  std::ifstream in(log, std::ios::binary);
  std::vector<std::pair<std::string, std::string>> out;
  std::string dsn;
  size_t length = 0;
  while (std::getline(in, dsn, '\t') && in >> length && in.get() == '\t') {
    std::string sql(length, '\0');
    if (!in.read(sql.data(), std::streamsize(length))) break;
    in.get();  // the line end
    out.emplace_back(dsn, sql);
  }
  return out;
}

}  // namespace

// A differential run over the statements the database core sends: the core opens every slot and
// reads the map of the town of files with the driver's record of statements on; every query
// without parameters it sent is then run on that base of both towns and gives the same rows.
TEST_F(DemoOnServer, TheQueriesTheCoreSendsGiveTheSameRowsOnBothEngines) {
  std::string serverTown = m_folder.Path() + "/pgtown";
  ASSERT_NO_FATAL_FAILURE(MakeServerTown(serverTown));
  std::string log = m_folder.Path() + "/statements.log";
  setenv("ULM_ACCESS_STATEMENT_LOG", log.c_str(), 1);
  RunCore(town, "lscurbases");
  RunCore(town, "lsmap");
  unsetenv("ULM_ACCESS_STATEMENT_LOG");
  // The schema of each data source of the server town.
  std::map<std::string, std::string> schemaOf;
  {
    std::ifstream ini(serverTown + "/odbc.ini");
    std::string line, section;
    while (std::getline(ini, line)) {
      if (line.size() > 2 && line.front() == '[') section = line.substr(1, line.find(']') - 1);
      if (line.rfind("Schema=", 0) == 0) schemaOf[section] = line.substr(7);
    }
  }
  std::set<std::pair<std::string, std::string>> queries;
  for (const auto& [dsn, sql] : LoggedStatements(log)) {
    std::string upper = sql;
    for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    if (upper.rfind("SELECT", 0) == 0 && upper.find('?') == std::string::npos && upper.find(" INTO ") == std::string::npos)
      queries.emplace(dsn, sql);
  }
  ASSERT_GE(queries.size(), 10u) << "the record holds too few of the core's queries";
  std::map<std::string, std::unique_ptr<demo::Connection>> file, server;
  for (const auto& [dsn, sql] : queries) {
    SCOPED_TRACE(dsn + ": " + sql);
    ASSERT_TRUE(schemaOf.count(dsn)) << "the server town has no data source " << dsn;
    auto& f = file[dsn];
    auto& p = server[dsn];
    if (!f) {
      f = std::make_unique<demo::Connection>();
      ASSERT_TRUE(f->Open(dsn)) << f->Error();
      AddSource("Pg_" + dsn, schemaOf[dsn]);
      p = std::make_unique<demo::Connection>();
      ASSERT_TRUE(p->Open("Pg_" + dsn)) << p->Error();
    }
    EXPECT_EQ(Sorted(*p, sql), Sorted(*f, sql));
  }
}
