// The demo town's network base on a server through our driver. Its stored queries: the schema made
// in a server database by mkregion, the tables the queries read copied there row by row, the
// queries stored there in their Access text, and each query read on both engines: the same column
// names, catalogue types and rows. Moving the town: ulmcopydb copies each base from its file into a
// schema of the server's database and from there into a new file, and every table has the same
// columns and rows after each move, with the stored queries and links running there.
#include <odbcinst.h>
#include <sql.h>
#include <sqlext.h>

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <tuple>

#include "../DemoTestSupport.h"
#include "testing/RunProgram.h"
#include "testing/TempOdbc.h"
#include "testing/TempPostgres.h"

using namespace demotest;
using ulm::testing::TempPostgresDatabase;

namespace {

// Whether a stored query reads rows of its own: a query with parameters reads nothing without their
// values, and an action query (an update, insert or delete, as the import queries of the pump
// stations are) reads no rows at all.
bool ReadsRows(const std::vector<std::string>& query) {
  const std::string& params = query[1];
  const std::string& text = query[2];
  if (!params.empty()) return false;
  size_t at = text.find_first_not_of(" \t\r\n(");
  std::string word;
  for (; at < text.size() && std::isalpha(static_cast<unsigned char>(text[at])); ++at)
    word += char(std::toupper(static_cast<unsigned char>(text[at])));
  return word != "UPDATE" && word != "INSERT" && word != "DELETE";
}

std::string Upper(std::string text) {
  for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The base's stored queries as NAME, PARAMS, SQLTEXT: those that read rows, or the others.
demo::Rows StoredQueries(demo::Connection& c, bool reading) {
  demo::Rows all;
  EXPECT_TRUE(c.Query("SELECT NAME, PARAMS, SQLTEXT FROM jet_query ORDER BY NAME", all)) << c.Error();
  std::erase_if(all, [&](const std::vector<std::string>& q) { return ReadsRows(q) != reading; });
  return all;
}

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
  static std::string RunCore(const std::string& folder, const std::string& tool, const std::string& sys = "",
                             const std::vector<std::string>& args = {}) {
    std::vector<std::string> all = {"ODBCSYSINI=" + (sys.empty() ? folder : sys), "ODBCINSTINI=odbcinst.ini",
                                    "ODBCINI=" + folder + "/odbc.ini", "QT_QPA_PLATFORM=offscreen",
                                    ulm::testing::BuiltProgram(tool)};
    all.insert(all.end(), args.begin(), args.end());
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
  // A query with parameters reads nothing without their values, an action query reads no rows: both
  // are left out.
  demo::Rows queries = StoredQueries(Db(Net), true);
  ASSERT_GE(queries.size(), 2u);
  // A query over a table the network base only links (the archive's damages) is left out: the base
  // made here holds the network's own tables (links move in TheTownMovesToAServerAndBackWithoutLoss).
  const std::regex read(R"(\b(?:FROM|JOIN)\s+\(*\s*\[?(\w+)\]?)", std::regex::icase);
  std::erase_if(queries, [&](const std::vector<std::string>& q) {
    for (std::sregex_iterator m(q[2].begin(), q[2].end(), read), end; m != end; ++m) {
      const std::string table = (*m)[1];
      if (table == "SELECT" || table == "select") continue;
      std::vector<demo::ColumnInfo> cols;
      if (!server.Columns(table, cols) || cols.empty()) return true;
    }
    return false;
  });
  ASSERT_GE(queries.size(), 2u);
  // The tables the queries read, with their rows.
  ASSERT_TRUE(server.Begin()) << server.Error();
  std::set<std::string> copied, tableColumns;
  for (const auto& q : queries)
    for (std::sregex_iterator m(q[2].begin(), q[2].end(), read), end; m != end; ++m) {
      std::string table = (*m)[1];
      if (table == "SELECT" || table == "select" || !copied.insert(table).second) continue;
      std::vector<demo::ColumnInfo> cols, serverCols;
      ASSERT_TRUE(Db(Net).Columns(table, cols)) << Db(Net).Error();
      ASSERT_TRUE(server.Columns(table, serverCols)) << server.Error();
      // The columns both bases have: the town's other schema files add columns the base made here
      // from the network's own schema lacks.
      std::set<std::string> onServer;
      for (const auto& c : serverCols) onServer.insert(Upper(c.name));
      std::vector<std::string> names;
      std::string list;
      for (const auto& c : cols) {
        if (!onServer.count(Upper(c.name))) continue;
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
      ASSERT_TRUE(server.Execute("CREATE VIEW [" + q[0] + "] AS " + q[2])) << q[2] << server.Error();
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

// The whole town moves base by base into schemas of the server, each named as its file so that the
// links between the bases find their sources there, and from there into new files of another
// folder: every table of every base has the same columns, types and rows after each move, and its
// stored queries and links read the same rows there.
TEST_F(DemoOnServer, TheTownMovesToAServerAndBackWithoutLoss) {
  std::string back = m_folder.Path() + "/back";
  ASSERT_EQ(::mkdir(back.c_str(), 0700), 0);
  const std::string driver = "Microsoft Access Driver (*.mdb)";
  for (const demo::DemoBase& b : demo::DemoBases()) {
    SCOPED_TRACE(b.file);
    std::string stem = std::string(b.file).substr(0, std::strlen(b.file) - 4), out;
    ASSERT_TRUE(pg->RunSql("CREATE SCHEMA " + stem, out)) << out;
    AddSource(std::string("Pg_") + b.dsn, stem);
    // The new file of the way back, made empty by the driver's set-up.
    std::string file = back + "/" + b.file;
    AddFileSource(std::string("Back_") + b.dsn, file);
    std::string attrs = "CREATE_DB=" + file + " General";
    attrs.push_back('\0');
    attrs.push_back('\0');
    ASSERT_TRUE(SQLConfigDataSource(nullptr, ODBC_ADD_DSN, driver.c_str(), attrs.data()));
    auto there = CopyDb(b.dsn, std::string("Pg_") + b.dsn);
    ASSERT_EQ(there.exitCode, 0) << there.output;
  }
  for (const demo::DemoBase& b : demo::DemoBases()) {
    auto home = CopyDb(std::string("Pg_") + b.dsn, std::string("Back_") + b.dsn);
    ASSERT_EQ(home.exitCode, 0) << b.file << ": " << home.output;
  }
  // A second copy into a database that has the tables is refused and changes nothing.
  auto again = CopyDb("Ulm_Net", "Pg_Ulm_Net");
  EXPECT_NE(again.exitCode, 0);
  EXPECT_NE(again.output.find("already has"), std::string::npos) << again.output;

  size_t queriesRead = 0, linksRead = 0;
  for (const demo::DemoBase& b : demo::DemoBases()) {
    SCOPED_TRACE(b.file);
    demo::Connection& home = Db(std::string(b.dsn));
    demo::Connection server, file;
    ASSERT_TRUE(server.Open(std::string("Pg_") + b.dsn)) << server.Error();
    ASSERT_TRUE(file.Open(std::string("Back_") + b.dsn)) << file.Error();
    std::vector<std::string> tables;
    ASSERT_TRUE(home.Tables(tables)) << home.Error();
    ASSERT_FALSE(tables.empty());
    for (const std::string& t : tables) {
      SCOPED_TRACE(t);
      auto columns = Described(home, t, true);
      EXPECT_EQ(Described(server, t, true), columns);
      EXPECT_EQ(Described(file, t, true), columns);
      demo::Rows rows = Sorted(home, "SELECT * FROM [" + t + "]");
      EXPECT_EQ(Sorted(server, "SELECT * FROM [" + t + "]"), rows);
      EXPECT_EQ(Sorted(file, "SELECT * FROM [" + t + "]"), rows);
    }
    // The stored queries and the links came along and read the same rows on the server and in the
    // new file.
    demo::Rows named = StoredQueries(home, true), links;
    queriesRead += named.size();
    ASSERT_TRUE(home.Query("SELECT NAME FROM jet_link", links)) << home.Error();
    linksRead += links.size();
    named.insert(named.end(), links.begin(), links.end());
    for (const auto& q : named) {
      SCOPED_TRACE(q[0]);
      demo::Rows rows = Sorted(home, "SELECT * FROM [" + q[0] + "]");
      EXPECT_EQ(Sorted(server, "SELECT * FROM [" + q[0] + "]"), rows);
      EXPECT_EQ(Sorted(file, "SELECT * FROM [" + q[0] + "]"), rows);
    }
  }
  EXPECT_GT(queriesRead, 0u);
  EXPECT_GT(linksRead, 0u);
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
      if (std::string(b.file) == schema + ".mdb") return Db(std::string(b.dsn));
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
  // A query with parameters reads nothing without their values, an action query reads no rows: they
  // are found by name on the server.
  demo::Rows queries = StoredQueries(Db(Net), true);
  ASSERT_FALSE(queries.empty());
  const demo::Rows others = StoredQueries(Db(Net), false);
  EXPECT_GE(others.size(), 4u);  // the document query with parameters and the import queries
  for (const auto& q : others) {
    demo::Rows there;
    ASSERT_TRUE(onServer("network").Query("SELECT NAME FROM jet_query WHERE NAME = '" + q[0] + "'", there));
    EXPECT_EQ(there.size(), 1u) << q[0];
  }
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

// One value bound to a statement's parameter as the driver's record holds it: its kind (N null,
// I integer, D double, T text, B bytes), the parameter's SQL type and its bytes.
struct LoggedValue {
  char kind = 'N';
  int sqlType = SQL_VARCHAR;
  std::string bytes;
  bool operator<(const LoggedValue& o) const {
    return std::tie(kind, sqlType, bytes) < std::tie(o.kind, o.sqlType, o.bytes);
  }
};

// A statement a program sent, from the driver's record: its data source, its text and, for an
// execution with parameters, the values bound to them.
struct Logged {
  std::string dsn, sql;
  bool executed = false;
  std::vector<LoggedValue> values;
  bool operator<(const Logged& o) const {
    return std::tie(dsn, sql, executed, values) < std::tie(o.dsn, o.sql, o.executed, o.values);
  }
};

std::vector<Logged> LoggedStatements(const std::string& log) {
  std::ifstream in(log, std::ios::binary);
  std::vector<Logged> out;
  std::string dsn;
  size_t length = 0;
  auto field = [&in](std::string& to) { return bool(std::getline(in, to, '\t')); };
  while (std::getline(in, dsn, '\t') && in >> length && in.get() == '\t') {
    Logged l;
    l.dsn = dsn;
    l.sql.assign(length, '\0');
    if (!in.read(l.sql.data(), std::streamsize(length))) break;
    if (in.get() == '\t') {  // an execution with its parameters' values
      l.executed = true;
      std::string count, kind, type, size;
      if (!field(count)) break;
      for (int k = std::stoi(count); k > 0; --k) {
        LoggedValue v;
        if (!field(kind) || !field(type) || !field(size) || kind.size() != 1) return out;
        v.kind = kind[0];
        v.sqlType = std::stoi(type);
        v.bytes.assign(std::stoul(size), '\0');
        if (!in.read(v.bytes.data(), std::streamsize(v.bytes.size()))) return out;
        l.values.push_back(std::move(v));
        if (k > 1 && in.get() != '\t') return out;
      }
      in.get();  // the line end
    }
    out.push_back(std::move(l));
  }
  return out;
}

// A result column as the driver describes it: its name, and its SQL type when it shows a column of
// a table (a computed column's type is the engine's guess: a file describes it as text).
struct ResultColumn {
  std::string name;
  int sqlType = 0;
  bool tableColumn = false;
};

// Runs a recorded statement with its recorded values bound as the program bound them; its columns,
// and its rows as text, sorted. False with the driver's message when it fails.
bool Replay(demo::Connection& c, const Logged& l, std::vector<ResultColumn>& columns, demo::Rows& rows,
            std::string& error) {
  rows.clear();
  columns.clear();
  SQLHSTMT st = nullptr;
  SQLAllocHandle(SQL_HANDLE_STMT, c.Handle(), &st);
  std::vector<SQLLEN> lengths(l.values.size());
  std::vector<long long> ints(l.values.size());
  std::vector<double> doubles(l.values.size());
  bool ok = SQL_SUCCEEDED(SQLPrepare(st, (SQLCHAR*)l.sql.c_str(), SQL_NTS));
  for (size_t i = 0; ok && i < l.values.size(); ++i) {
    const LoggedValue& v = l.values[i];
    SQLSMALLINT cType = SQL_C_CHAR;
    SQLPOINTER data = (SQLPOINTER)v.bytes.data();
    lengths[i] = SQLLEN(v.bytes.size());
    if (v.kind == 'N') lengths[i] = SQL_NULL_DATA;
    if (v.kind == 'B') cType = SQL_C_BINARY;
    if (v.kind == 'I') {
      ints[i] = std::stoll(v.bytes);
      cType = SQL_C_SBIGINT;
      data = &ints[i];
    }
    if (v.kind == 'D') {
      doubles[i] = std::stod(v.bytes);
      cType = SQL_C_DOUBLE;
      data = &doubles[i];
    }
    ok = SQL_SUCCEEDED(SQLBindParameter(st, SQLUSMALLINT(i + 1), SQL_PARAM_INPUT, cType, SQLSMALLINT(v.sqlType), 255,
                                        0, data, SQLLEN(v.bytes.size()), &lengths[i]));
  }
  ok = ok && SQL_SUCCEEDED(SQLExecute(st));
  if (!ok) error = demo::Connection::Diagnostics(SQL_HANDLE_STMT, st);
  SQLSMALLINT cols = 0;
  if (ok) SQLNumResultCols(st, &cols);
  for (SQLSMALLINT k = 1; k <= cols; ++k) {
    char name[256] = "", base[256] = "";
    SQLSMALLINT length = 0, type = 0, digits = 0, nullable = 0;
    SQLULEN size = 0;
    SQLDescribeCol(st, SQLUSMALLINT(k), (SQLCHAR*)name, sizeof name, &length, &type, &size, &digits, &nullable);
    SQLColAttribute(st, SQLUSMALLINT(k), SQL_DESC_BASE_TABLE_NAME, base, sizeof base, &length, nullptr);
    columns.push_back({name, type, base[0] != '\0'});
  }
  while (ok && cols > 0 && SQL_SUCCEEDED(SQLFetch(st))) {
    std::vector<std::string> row;
    for (SQLSMALLINT k = 1; k <= cols; ++k) {
      char buf[4096];
      SQLLEN ind = 0;
      if (!SQL_SUCCEEDED(SQLGetData(st, SQLUSMALLINT(k), SQL_C_CHAR, buf, sizeof buf, &ind)) || ind == SQL_NULL_DATA)
        row.emplace_back();
      else
        row.emplace_back(buf);
    }
    rows.push_back(std::move(row));
  }
  SQLFreeHandle(SQL_HANDLE_STMT, st);
  std::sort(rows.begin(), rows.end());
  return ok;
}

// The same rows, numbers within a thousandth (of the larger value, at least of 1) of each other.
bool Near(const demo::Rows& a, const demo::Rows& b) {
  if (a.size() != b.size()) return false;
  for (size_t r = 0; r < a.size(); ++r) {
    if (a[r].size() != b[r].size()) return false;
    for (size_t k = 0; k < a[r].size(); ++k) {
      if (a[r][k] == b[r][k]) continue;
      char *endA = nullptr, *endB = nullptr;
      double x = std::strtod(a[r][k].c_str(), &endA), y = std::strtod(b[r][k].c_str(), &endB);
      if (a[r][k].empty() || b[r][k].empty() || *endA || *endB ||
          std::fabs(x - y) > 1e-3 * std::max({1.0, std::fabs(x), std::fabs(y)}))
        return false;
    }
  }
  return true;
}

bool IsQuery(const std::string& sql) {
  std::string upper = sql;
  for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
  size_t start = upper.find_first_not_of(" \t\r\n");
  return start != std::string::npos && upper.compare(start, 6, "SELECT") == 0 &&
         upper.find(" INTO ") == std::string::npos;
}

}  // namespace

// A differential run over the statements the system's programs send: the database core opening
// every slot (lscurbases) and reading the map (lsmap, also a square by its name), the meta
// application starting (lsmeta) and the calculation forming and connecting its graph (vospra F, C)
// run on the town of files with the driver's record of statements on, and on the town made on the
// server; each prints the same on both. Every query they sent is then run on that base of both
// towns, those with parameters with the values the program bound, and gives the same rows, column
// names and types of table columns; a query that fails must fail on both.
TEST_F(DemoOnServer, TheQueriesTheProgramsSendGiveTheSameRowsOnBothEngines) {
  std::string serverTown = m_folder.Path() + "/pgtown";
  ASSERT_NO_FATAL_FAILURE(MakeServerTown(serverTown));
  std::string log = m_folder.Path() + "/statements.log";
  // A square by its name, as a user names it: the sheet's code and the square's letter.
  demo::Rows sheet = Query(Names, "SELECT CODPL FROM codcod ORDER BY CODPL");
  ASSERT_FALSE(sheet.empty());
  const std::vector<std::vector<std::string>> programs = {
      {"lscurbases"}, {"lsmap"}, {"lsmap", sheet[0][0] + "А"}, {"lsmeta"}, {"vospra", "F"}, {"vospra", "C"}};
  for (const auto& program : programs) {
    SCOPED_TRACE(program[0] + (program.size() > 1 ? " " + program[1] : ""));
    setenv("ULM_ACCESS_STATEMENT_LOG", log.c_str(), 1);
    std::string onFiles = RunCore(town, program[0], "", {program.begin() + 1, program.end()});
    unsetenv("ULM_ACCESS_STATEMENT_LOG");
    EXPECT_EQ(RunCore(serverTown, program[0], "", {program.begin() + 1, program.end()}), onFiles);
  }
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
  // Each query once; one with parameters with a few of the value sets it was run with (enough to
  // show a fault of its translation, few enough to keep the run short).
  std::set<Logged> queries;
  std::map<std::pair<std::string, std::string>, int> valueSets;
  size_t withValues = 0;
  for (Logged& l : LoggedStatements(log)) {
    if (!IsQuery(l.sql) || (!l.executed && l.sql.find('?') != std::string::npos)) continue;
    if (l.executed && ++valueSets[{l.dsn, l.sql}] > 3) continue;
    if (queries.insert(l).second && l.executed) ++withValues;
  }
  ASSERT_GE(queries.size(), 30u) << "the record holds too few of the programs' queries";
  EXPECT_GE(withValues, 5u) << "the record holds too few queries with parameters";
  // The calculation numbers its nodes, edges and components from reads ordered by key, so its edge
  // and component tables hold the same rows on both engines. The heads it writes into its nodes
  // agree to its tolerance, not to the last digit.
  const std::regex solved(R"(\bFROM\s+\[?lnodec?\]?(\s|$))", std::regex::icase);
  std::map<std::string, std::unique_ptr<demo::Connection>> file, server;
  for (const Logged& l : queries) {
    std::string values;
    for (const auto& v : l.values) values += std::string(" [") + v.kind + " " + v.bytes + "]";
    SCOPED_TRACE(l.dsn + ": " + l.sql + values);
    ASSERT_TRUE(schemaOf.count(l.dsn)) << "the server town has no data source " << l.dsn;
    auto& f = file[l.dsn];
    auto& p = server[l.dsn];
    if (!f) {
      f = std::make_unique<demo::Connection>();
      ASSERT_TRUE(f->Open(l.dsn)) << f->Error();
      AddSource("Pg_" + l.dsn, schemaOf[l.dsn]);
      p = std::make_unique<demo::Connection>();
      ASSERT_TRUE(p->Open("Pg_" + l.dsn)) << p->Error();
    }
    demo::Rows onFile, onServer;
    std::vector<ResultColumn> fileColumns, serverColumns;
    std::string fileError, serverError;
    bool fileRan = Replay(*f, l, fileColumns, onFile, fileError),
         serverRan = Replay(*p, l, serverColumns, onServer, serverError);
    EXPECT_EQ(serverRan, fileRan) << "file: " << fileError << "\nserver: " << serverError;
    if (std::regex_search(l.sql, solved))
      EXPECT_TRUE(Near(onServer, onFile)) << ::testing::PrintToString(onServer) << "\n"
                                          << ::testing::PrintToString(onFile);
    else
      EXPECT_EQ(onServer, onFile);
    ASSERT_EQ(serverColumns.size(), fileColumns.size());
    for (size_t k = 0; k < fileColumns.size(); ++k) {
      EXPECT_EQ(serverColumns[k].name, fileColumns[k].name);
      if (fileColumns[k].tableColumn && serverColumns[k].tableColumn) {
        EXPECT_EQ(serverColumns[k].sqlType, fileColumns[k].sqlType) << fileColumns[k].name;
      }
    }
  }
}
