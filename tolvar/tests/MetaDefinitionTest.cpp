// The meta database on a real base: properties and type names against the driver's own answers,
// catalogue questions, and definition statements read back through the catalogue cursors. The
// same tests run on our Access-compatible driver and (in the postgres-labelled program) on
// PostgreSQL through psqlODBC.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "db/CRecordset.h"
#include "db/Odbc.h"

#include <odbcinst.h>
#include "testing/MessageBoxAnswerer.h"
#include "testing/TempFolder.h"
#include "testing/TempOdbc.h"
#include "testing/TempPostgres.h"
#include "tolvar/MetaApp.h"
#include "tolvar/MetaDatabase.h"
#include "tolvar/MetaRecordsets.h"
#include "tolvar/OdbcApi.h"
#include "tolvar/StrFunc.h"

using ulm::testing::TempOdbcEnvironment;
using ulm::testing::TempPostgresDatabase;

namespace {

#ifdef ULM_TOLVAR_TESTS_POSTGRES
// The tests branch on this with a plain if, so the code of both systems is compiled in both
// programs and has to stay valid in each.
constexpr bool kPostgres = true;
#else
constexpr bool kPostgres = false;
#endif

// A file that cannot be opened gives an empty string, not an error. For the schema that means no
// statements, and the trouble would show later, when the tests insert into MetaTable.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A base with the meta table list, two described tables joined by a key, an index and a foreign
// key, and a meta application whose meta base it is.
class MetaDefinition : public ulm::testing::TempFolderTest {
 protected:
  // Prepares a fresh base for each test: the ODBC environment first, then a PostgreSQL database or
  // two Access files, then the application and its database object, and last the tables. The
  // object is entered in the application as region 0 and as both meta and main base before it is
  // opened, so questions about described tables are answered from the same base that holds them.
  void SetUp() override {
    odbc = std::make_unique<TempOdbcEnvironment>();
    if (kPostgres) {
      std::string why = TempPostgresDatabase::Unavailable();
      // Skipping inside SetUp also keeps the test body from running, so the tests need no check of
      // db for a missing server.
      if (!why.empty()) GTEST_SKIP() << why;
      pg = std::make_unique<TempPostgresDatabase>();
      ASSERT_TRUE(pg->IsReady()) << pg->Error();
      connect = std::string("DRIVER={") + TempOdbcEnvironment::kPostgresDriver + "};";
      for (const auto& [key, value] : pg->DataSourceAttributes()) connect += key + "=" + value + ";";
      source = pg->Name();
    } else {
      for (const char* f : {"net.mdb", "src.mdb"}) {
        // The attributes are a list of strings, each ended by a null character, and an empty
        // string ends the list. That is why two nulls are appended: one for this string, one for
        // the list. The file src.mdb serves as the other base in the test of links.
        std::string attrs = "CREATE_DB=" + m_folder.File(f) + " General";
        attrs.push_back('\0');
        attrs.push_back('\0');
        ASSERT_TRUE(SQLConfigDataSource(nullptr, ODBC_ADD_DSN, TempOdbcEnvironment::kAccessDriver, attrs.data()));
      }
      connect = std::string("DRIVER={") + TempOdbcEnvironment::kAccessDriver + "};DBQ=" + m_folder.File("net.mdb") + ";";
    }
    app = std::make_unique<CZerendApp>(false);
    db = new CZerendDatabase(app.get(), 0, connect.c_str(), 0);
    db->m_nGroup = 0;
    app->m_mapRegDB[0] = db;
    app->m_pMetaDB = app->m_pMainDB = db;
    app->m_nMetaRegion = app->m_nMainRegion = 0;
    ASSERT_TRUE(db->Open());
    std::string meta = ReadFile(std::string(ULM_SOURCE_DIR) + "/data/schema/meta.sql");
    // Both programs create the meta tables from the same schema file; just the way it is cut into
    // statements and adapted differs.
    std::vector<std::string> statements =
        kPostgres ? ulm::testing::PostgresSchemaStatements(meta) : AccessStatements(meta);
    for (const std::string& s : statements) db->ExecuteSQL(s.c_str());
    // The order matters: node comes before branch, whose foreign key refers to it, and nodes 1 and
    // 2 exist before the pipes that name them. The tests rely on these values: table numbers 1 and
    // 2, base type 4, two rows in each table, and lengths 150.5 and 20 on either side of 100.
    const char* ddl[] = {
        "CREATE TABLE [node] ([NUMNODE] INTEGER NOT NULL, [NAME] VARCHAR(50), CONSTRAINT [pk_node] PRIMARY KEY ([NUMNODE]))",
        "CREATE TABLE [branch] ([NBRANCH] INTEGER NOT NULL, [NODE1] INTEGER, [L] DOUBLE PRECISION, "
        "CONSTRAINT [pk_branch] PRIMARY KEY ([NBRANCH]), "
        "CONSTRAINT [branch_node] FOREIGN KEY ([NODE1]) REFERENCES [node] ([NUMNODE]))",
        "CREATE INDEX [branch_l] ON [branch] ([L])",
        "INSERT INTO [node] VALUES (1, 'один')",
        "INSERT INTO [node] VALUES (2, 'два')",
        "INSERT INTO [branch] VALUES (10, 1, 150.5)",
        "INSERT INTO [branch] VALUES (11, 2, 20)",
        "INSERT INTO [MetaTable] ([Table_ID], [TableName], [IsTable], [TableType], [BaseType], [DefaultGen]) "
        "VALUES (1, 'node', 1, 1, 4, 1)",
        "INSERT INTO [MetaTable] ([Table_ID], [TableName], [IsTable], [TableType], [BaseType], [DefaultGen]) "
        "VALUES (2, 'branch', 1, 1, 4, 1)",
    };
    for (const char* s : ddl) Exec(s);
  }
  // The application goes while the folder, the server and the ODBC environment still exist, so its
  // connections are closed against a living base. After a skipped SetUp the pointer is empty and
  // this does nothing.
  void TearDown() override { app.reset(); }

  // The statements of a schema file as our driver takes them.
  static std::vector<std::string> AccessStatements(const std::string& text) {
    std::vector<std::string> out;
    std::string cur;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
      // Comments are cut off before the line is searched for semicolons, so one inside a comment
      // ends no statement. Quotes are not looked at: the schema must not have "--" or ";" inside a
      // string. For example "a; -- x;" followed by "b;" gives two statements, a and b.
      size_t c = line.find("--");
      if (c != std::string::npos) line.resize(c);
      for (char ch : line) {
        if (ch == ';') {
          // Blank pieces, such as the one between two semicolons in a row, are dropped, because an
          // empty statement would be an error. Text after the last semicolon is not returned
          // either, so the last statement needs its own.
          if (cur.find_first_not_of(" \n\t") != std::string::npos) out.push_back(cur);
          cur.clear();
        } else {
          cur += ch;
        }
      }
      // getline removes the line end; putting it back keeps the last word of one line apart from
      // the first of the next.
      cur += '\n';
    }
    return out;
  }

  // The Access dialect writes DOUBLE PRECISION as DOUBLE.
  void Exec(const std::string& sql) {
    std::string s = sql;
    if (!kPostgres) {
      // The 16 is the length of "DOUBLE PRECISION". The replacement does not contain the searched
      // text, so the loop ends after the last occurrence.
      size_t p;
      while ((p = s.find("DOUBLE PRECISION")) != std::string::npos) s.replace(p, 16, "DOUBLE");
    }
    db->ExecuteSQL(s.c_str());
  }

  // Reads the first column of the first row as text and converts it. The query must therefore
  // return a row with a number, as count(*) does even for an empty table; stol throws on text that
  // is no number.
  long Count(const std::string& sql) {
    CRecordset rs(db);
    rs.Open(CRecordset::snapshot, sql.c_str(), CRecordset::readOnly);
    CString v;
    // The cast picks the overload that takes a column index; a bare 0 could also be read as a null
    // pointer for the one that takes a column name.
    rs.GetFieldValue(static_cast<short>(0), v);
    return std::stol(v.str());
  }

  std::set<std::string> Tables(int kinds) {
    CMStringTo<int> map;
    db->GetTables(map, kinds);
    std::set<std::string> out;
    for (POSITION pos = map.GetStartPosition(); pos;) {
      CString k;
      // Tables of the meta schema and the driver's own are left out, so that the set holds what a
      // test created. The comparison minds case and therefore counts on lower-case names in the
      // map.
      int v;
      map.GetNextAssoc(pos, k, v);
      if (k.Left(4) != "meta" && k.Left(4) != "jet_") out.insert(k.str());
    }
    return out;
  }

  // Members are destroyed in reverse order, so the application goes before the server and the
  // server before the ODBC environment. Keep this order when adding members.
  std::unique_ptr<TempOdbcEnvironment> odbc;
  std::unique_ptr<TempPostgresDatabase> pg;
  std::unique_ptr<CZerendApp> app;
  CZerendDatabase* db = nullptr;
  std::string connect, source;
};

}  // namespace

TEST_F(MetaDefinition, PropertiesAndTypeNamesAreTheDriversOwn) {
  char buf[128] = {0};
  SQLSMALLINT len = 0;
  SQLGetInfo(db->m_hdbc, SQL_DBMS_NAME, buf, sizeof buf, &len);
  EXPECT_EQ(db->m_strDBMSName, buf);
  SQLGetInfo(db->m_hdbc, SQL_DBMS_VER, buf, sizeof buf, &len);
  EXPECT_EQ(db->m_strDBMSVer, buf);
  SQLGetInfo(db->m_hdbc, SQL_IDENTIFIER_QUOTE_CHAR, buf, sizeof buf, &len);
  // Just the first character of the driver's answer is kept.
  EXPECT_EQ(db->m_strQuoteChar, CString(buf).Left(1));
  SQLUSMALLINT maxLen = 0;
  SQLGetInfo(db->m_hdbc, SQL_MAX_TABLE_NAME_LEN, &maxLen, sizeof maxLen, nullptr);
  EXPECT_EQ(db->m_nMaxTableNameLen, maxLen);
  SQLUINTEGER rules = 0;
  SQLGetInfo(db->m_hdbc, SQL_SQL92_FOREIGN_KEY_DELETE_RULE, &rules, sizeof rules, nullptr);
  // The driver answers with a set of bits, one for each delete rule it supports; the member
  // records whether the cascade bit is among them.
  EXPECT_EQ(db->m_bDeleteCascade, (rules & SQL_SFKD_CASCADE) != 0);
  EXPECT_EQ(db->m_bJetDAO, !kPostgres);
  EXPECT_EQ(db->GetDBMSType(), kPostgres ? 0 : 1);
  if (!kPostgres) {
    EXPECT_TRUE(db->m_strDBName.Right(4) == ".mdb");
  }

  // Each name of the map is the first fitting row of the driver's type list.
  auto first = [&](int sqlType, int minSize, int minParams, int maxParams, bool autoInc) {
    // Asks the driver for its rows of one SQL type and returns the name of the first that has a
    // suitable size and number of creation parameters and, if wanted, counts by itself. An empty
    // string means that no row fitted or the query failed.
    SQLHSTMT h;
    SQLAllocHandle(SQL_HANDLE_STMT, db->m_hdbc, &h);
    SQLGetTypeInfo(h, static_cast<SQLSMALLINT>(sqlType));
    std::string found;
    char name[101], params[101];
    SQLINTEGER size;
    SQLSMALLINT ai;
    SQLLEN i1, i2, i3, i4;
    // The column numbers are fixed by ODBC for SQLGetTypeInfo: 1 is the type name, 3 the largest
    // size, 6 the creation parameters and 12 the automatic numbering.
    SQLBindCol(h, 1, SQL_C_CHAR, name, sizeof name, &i1);
    SQLBindCol(h, 3, SQL_C_SLONG, &size, 0, &i2);
    SQLBindCol(h, 6, SQL_C_CHAR, params, sizeof params, &i3);
    SQLBindCol(h, 12, SQL_C_SSHORT, &ai, 0, &i4);
    while (found.empty() && SQL_SUCCEEDED(SQLFetch(h))) {
      // For a NULL the driver writes just the length indicator and leaves the buffer alone, so the
      // indicator is checked first; otherwise the text of the row before could be taken again.
      std::string p = i3 == SQL_NULL_DATA ? "" : params;
      // The parameters are counted by the comma: an empty text is 0, "length" is 1 and
      // "precision,scale" is 2.
      int n = p.empty() ? 0 : p.find(',') != std::string::npos ? 2 : 1;
      if ((!autoInc || (i4 != SQL_NULL_DATA && ai == 1)) && n >= minParams && n <= maxParams &&
          (i2 == SQL_NULL_DATA ? 0 : size) >= minSize)
        found = name;
    }
    SQLFreeHandle(SQL_HANDLE_STMT, h);
    return found;
  };
  // A variable text type must take exactly one parameter and hold at least 254 characters, which
  // passes over shorter types and those that take no length. The memo type below must take no
  // parameter at all.
  EXPECT_EQ(db->m_mapTypeNames[SQL_VARCHAR].str(), first(SQL_VARCHAR, 254, 1, 1, false));
  EXPECT_EQ(db->m_mapTypeNames[SQL_LONGVARCHAR].str(), first(SQL_LONGVARCHAR, 0, 0, 0, false));
  std::string stamp = first(SQL_TIMESTAMP, 0, 0, 0, false);
  // The type has one code in ODBC 2 and another in ODBC 3, and a driver may list it under either.
  if (stamp.empty()) stamp = first(SQL_TYPE_TIMESTAMP, 0, 0, 0, false);
  EXPECT_EQ(db->m_mapTypeNames[SQL_TIMESTAMP].str(), stamp);
  std::string counter = first(SQL_INTEGER, 0, 0, 0, true);
  // A driver without a self-numbering integer type gets the plain integer name for counters.
  EXPECT_EQ(db->m_mapTypeNames[kSqlCounter].str(), counter.empty() ? db->m_mapTypeNames[SQL_INTEGER].str() : counter);
  for (long code : {12L, 1L, -1L, -4L, 8L, 7L, -7L, -6L, 5L, 4L, -100L, 11L}) EXPECT_TRUE(db->m_mapTypeNames.HasKey(code));

  CString name, params;
  EXPECT_TRUE(db->GetFieldType(1, 50, 0, name, params));
  EXPECT_EQ(name, db->m_mapTypeNames[SQL_VARCHAR]);
  EXPECT_EQ(params, "(50)");
  EXPECT_TRUE(db->GetFieldType(2, 4, 2, name, params));
  EXPECT_EQ(name, db->m_mapTypeNames[kSqlCounter]);
  // The refused call below must leave its output alone: length 3 is no valid number length, and a
  // caller's earlier name has to survive.
  name = "unchanged";
  EXPECT_FALSE(db->GetFieldType(2, 3, 0, name, params));
  EXPECT_EQ(name, "unchanged");
}

// Goes the opposite way to the member GetFieldType: from an ODBC type and size to type, length and
// kind. Text returns its size both as length and as kind, the fractional number types all become
// type 2, length 4, kind 1, and a type with no description gives false with type -1.
TEST(MetaFieldTypes, FromOdbcTypesBackToTheDescription) {
  struct {
    int sql, size, type, len, kind;
    bool ok;
  } cases[] = {
      {SQL_VARCHAR, 40, 1, 40, 40, true}, {SQL_WVARCHAR, 7, 1, 7, 7, true}, {SQL_LONGVARCHAR, 0, 7, 0, 0, true},
      {SQL_BIT, 1, 9, 0, 0, true},        {SQL_TINYINT, 3, 2, 1, 0, true},  {SQL_SMALLINT, 5, 2, 2, 0, true},
      {SQL_INTEGER, 10, 2, 4, 0, true},   {SQL_DOUBLE, 15, 2, 4, 1, true},  {SQL_NUMERIC, 19, 2, 4, 1, true},
      {SQL_FLOAT, 17, 2, 4, 1, true},     {SQL_TIMESTAMP, 0, 3, 0, 0, true}, {SQL_BIGINT, 19, -1, 0, 0, false},
      {SQL_LONGVARBINARY, 0, -1, 0, 0, false},
  };
  for (const auto& c : cases) {
    int type = 0, len = 0, kind = 0;
    EXPECT_EQ(GetFieldType(c.sql, c.size, 0, type, len, kind), c.ok) << c.sql;
    EXPECT_EQ(type, c.type) << c.sql;
    EXPECT_EQ(len, c.len) << c.sql;
    EXPECT_EQ(kind, c.kind) << c.sql;
  }
}

// Creates one column for each kind of description, reads the columns back through the catalogue
// and translates them again. Since the names come from the map of the connected driver, the round
// trip shows that map and translation agree on this system.
TEST_F(MetaDefinition, TablesMadeByTypeNamesReadBackAsDescribed) {
  // Columns made from meta field types with the database's own names read back to those types.
  struct {
    const char* column;
    int type, len, kind;
  } cols[] = {{"T", 1, 20, 0}, {"I", 2, 4, 0}, {"D", 2, 8, 0}, {"W", 3, 0, 0}, {"M", 7, 0, 0}};
  std::string sql = "CREATE TABLE [typed] (";
  for (const auto& c : cols) {
    CString name, params;
    ASSERT_TRUE(db->GetFieldType(c.type, c.len, c.kind, name, params));
    // The comma is decided by the last character: it is an opening bracket just before the first
    // column. A type such as VARCHAR(20) ends in a closing bracket, so later columns get their
    // comma.
    sql += std::string(sql.back() == '(' ? "" : ", ") + "[" + c.column + "] " + name.str() + params.str();
  }
  db->ExecuteSQL((sql + ")").c_str());
  CMStringTo<CZerendFields> fields;
  // The table was created as typed and is asked for in capitals, so the lookup must not depend on
  // case; the same goes for column "t" further down.
  EXPECT_EQ(db->GetFields("TYPED", &fields), 5);
  struct {
    const char* column;
    int type, len, kind;
  } back[] = {{"T", 1, 20, 20}, {"I", 2, 4, 0}, {"D", 2, 4, 1}, {"W", 3, 0, 0}, {"M", 7, 0, 0}};
  // Two descriptions come back changed. The text has its length 20 as kind too, and the number
  // made with length 8, kind 0 returns as length 4, kind 1, the form used for all fractional
  // numbers.
  for (const auto& b : back) {
    CZerendFields f;
    ASSERT_TRUE(fields.Lookup(b.column, f)) << b.column;
    int type = 0, len = 0, kind = 0;
    ASSERT_TRUE(GetFieldType(f.m_nType, f.m_nFieldLen, 0, type, len, kind)) << b.column << " " << f.m_nType;
    EXPECT_EQ(type, b.type) << b.column;
    EXPECT_EQ(len, b.len) << b.column;
    EXPECT_EQ(kind, b.kind) << b.column;
  }
  EXPECT_TRUE(db->IsField("typed", "t"));
  EXPECT_FALSE(db->IsField("typed", "x"));
}

TEST_F(MetaDefinition, CopyTableTakesTheFirstFreeUnderscoreNameAndKeepsRowsAndTypes) {
  // Occupies the first name the copy would try, so that it has to go on to the one with two
  // underscores.
  Exec("CREATE TABLE [_node] ([ID] INTEGER)");
  CString dst;
  // The result is no row count: the copy gives 2 and the rename below gives 1, although both
  // tables hold two rows.
  EXPECT_EQ(db->CopyTable("node", dst, false, false), 2);
  EXPECT_EQ(dst.CompareNoCase("__node"), 0);
  EXPECT_EQ(Count("SELECT count(*) FROM [__node] WHERE [NAME] = 'два'"), 1);
  CMStringTo<CZerendFields> a, b;
  db->GetFields("node", &a);
  db->GetFields("__node", &b);
  CZerendFields fa, fb;
  ASSERT_TRUE(a.Lookup("NAME", fa) && b.Lookup("NAME", fb));
  EXPECT_EQ(fa.m_nType, fb.m_nType);
  EXPECT_EQ(fa.m_nFieldLen, fb.m_nFieldLen);
  // With deletion the copy is a rename.
  EXPECT_EQ(db->CopyTable("__node", dst, true, false), 1);
  // The source already has two underscores and one more is added, which makes three.
  EXPECT_EQ(dst.CompareNoCase("___node"), 0);
  EXPECT_FALSE(db->IsTable("__node", "", nullptr, nullptr));
  EXPECT_EQ(Count("SELECT count(*) FROM [___node]"), 2);
  // A missing source runs nothing.
  EXPECT_EQ(db->CopyTable("nowhere", dst, false, false), 0);
}

TEST_F(MetaDefinition, NamesWithBlanksBracketsAndApostrophesAreQuoted) {
  // Answers message boxes in place of a user and counts them; the check at the end shows that none
  // of these names caused one.
  ulm::testing::MessageBoxAnswerer boxes(IDOK);
  for (const char* name : {"my pipes", "it's", "a]b"}) {
    CString q;
    // Statements written here need the quoted form, while CopyTable, IsTable and DeleteTable are
    // given the plain name and have to quote it themselves.
    ASSERT_TRUE(db->QuoteIdent(name, q)) << name;
    db->ExecuteSQL(("CREATE TABLE " + q + " (ID INTEGER)").str().c_str());
    db->ExecuteSQL(("INSERT INTO " + q + " VALUES (7)").str().c_str());
    CString dst;
    EXPECT_EQ(db->CopyTable(name, dst, true, false), 1) << name;
    EXPECT_EQ(dst, CString("_") + name);
    EXPECT_FALSE(db->IsTable(name, "", nullptr, nullptr)) << name;
    CString qd;
    db->QuoteIdent(dst, qd);
    // The value 7 written before the renaming proves that the row came along and not just the
    // table.
    EXPECT_EQ(Count(("SELECT count(*) FROM " + qd + " WHERE ID = 7").str()), 1) << name;
    EXPECT_TRUE(db->DeleteTable(dst, true, ""));
    EXPECT_FALSE(db->IsTable(dst, "", nullptr, nullptr));
  }
  // The node table is untouched by all of it.
  EXPECT_EQ(Count("SELECT count(*) FROM node"), 2);
  EXPECT_EQ(boxes.Count(), 0u);
}

// Of the two pipes just the one of 150.5 is longer than 100, so the first query counts 1 and its
// replacement without a condition counts 2. That change shows that the second call really replaced
// the text. The semicolon at the end of the first statement is accepted, but one with nothing
// before it is refused.
TEST_F(MetaDefinition, StoredQueriesAreCreatedRunAndReplaced) {
  EXPECT_TRUE(db->CreateQuery("longpipes", "SELECT [NBRANCH], [L] FROM [branch] WHERE [L] > 100;", ""));
  EXPECT_TRUE(db->IsTable("longpipes", "VIEW", nullptr, nullptr));
  EXPECT_EQ(Count("SELECT count(*) FROM [longpipes]"), 1);
  EXPECT_TRUE(db->CreateQuery("longpipes", "SELECT [NBRANCH], [L] FROM [branch]", ""));
  EXPECT_EQ(Count("SELECT count(*) FROM [longpipes]"), 2);
  EXPECT_FALSE(db->CreateQuery("empty", "  ;", ""));
  EXPECT_TRUE(db->DeleteTable("longpipes", false, ""));
  EXPECT_FALSE(db->IsTable("longpipes", "", nullptr, nullptr));
  // Deleting what does not exist is a success, since the wanted state is already there.
  EXPECT_TRUE(db->DeleteTable("never_was", true, ""));
  std::set<std::string> left = Tables(0);
  EXPECT_EQ(left.count("longpipes"), 0u);
  EXPECT_EQ(left.count("node") + left.count("branch"), 2u);
}

TEST_F(MetaDefinition, IndexesAndForeignKeysAreReadAndDropped) {
  CMStringTo<CZerendIndexFields> indexes;
  // The two are the primary key and branch_l; the foreign key is not counted among the indexes.
  EXPECT_EQ(db->GetIndexes("branch", &indexes), 2);
  CZerendIndexFields l;
  ASSERT_TRUE(indexes.Lookup("branch_l", l));
  EXPECT_FALSE(l.m_bUnique);
  EXPECT_EQ(l.m_strFieldName.CompareNoCase("L"), 0);
  // The position of the column within its index, counted from 1.
  EXPECT_EQ(l.m_nFieldNumber, 1);

  CMStringTo<CString> relations;
  // The 2 is the number of branch in MetaTable, and -1 leaves the kind of base open. The value
  // names the referred table first, then the one that holds the key.
  EXPECT_EQ(db->GetRelations(-1, 2, relations), 1);
  CString value;
  ASSERT_TRUE(relations.Lookup("branch_node", value));
  EXPECT_EQ(value, "node->branch");
  // With neither a kind of base nor a table chosen, nothing is looked up and the result is 0.
  EXPECT_EQ(db->GetRelations(-1, -1, relations), 0);
  EXPECT_TRUE(db->IsRelation("branch_node", 2));
  EXPECT_FALSE(db->IsRelation("other", 2));
  EXPECT_EQ(db->GetRelations(4, -1, relations), 1);  // the described tables of a kind of base

  // A refused row goes in once the foreign key is gone.
  EXPECT_THROW(Exec("INSERT INTO [branch] VALUES (12, 99, 1)"), CDBException*);
  // Until here the row with node 99 was refused, as there is no such node. The same insertion is
  // repeated below and must now pass.
  EXPECT_TRUE(db->DeleteRelations(-1, 2));
  EXPECT_FALSE(db->IsRelation("branch_node", 2));
  Exec("INSERT INTO [branch] VALUES (12, 99, 1)");

  // The primary key goes together with the plain index, which is why the list is empty afterwards
  // and pipe number 12 can be inserted twice.
  EXPECT_TRUE(db->DeleteIndexes("branch"));
  EXPECT_EQ(db->GetIndexes("branch", &indexes), 0);
  EXPECT_TRUE(db->DeleteIndexes("no_such_table"));
  // Without its key a second row of the same number goes in.
  Exec("INSERT INTO [branch] VALUES (12, 1, 1)");
  // The key of node can go because branch_node, which referred to it, was dropped above;
  // PostgreSQL refuses to drop a key that is still referred to. A missing constraint in an
  // existing table counts as failure, a missing table does not.
  EXPECT_TRUE(db->DeleteConstraint("node", "pk_node"));
  EXPECT_FALSE(db->DeleteConstraint("node", "no_such_constraint"));
  EXPECT_TRUE(db->DeleteConstraint("no_such_table", "pk_node"));
}

TEST_F(MetaDefinition, LinksRemoveOnlyLinksAndNeverReplaceLocalTables) {
  if (kPostgres) {
    // No links on this system: the statement fails with its message and nothing changes.
    ulm::testing::MessageBoxAnswerer boxes(IDOK);
    // A second database object with its own region number but the same connection text: the
    // refusal has to compare the bases, not the objects.
    CZerendDatabase other(app.get(), 1, connect.c_str(), 0);
    ASSERT_TRUE(other.Open());
    EXPECT_FALSE(db->CreateSynonym("node", &other));  // the same base is never linked to itself
    // Reports success because there is no link of that name; the local table stays, as the row
    // count shows.
    EXPECT_TRUE(db->DeleteSynonym("node"));
    EXPECT_EQ(Count("SELECT count(*) FROM node"), 2);
    return;
  }
  std::string src = m_folder.File("src.mdb");
  CZerendDatabase other(app.get(), 1,
                        (std::string("DRIVER={") + TempOdbcEnvironment::kAccessDriver + "};DBQ=" + src + ";").c_str(), 0);
  ASSERT_TRUE(other.Open());
  other.ExecuteSQL("CREATE TABLE valve (NUM INTEGER PRIMARY KEY, KIND VARCHAR(20))");
  other.ExecuteSQL("INSERT INTO valve VALUES (1, 'задвижка')");
  // Has the same name as a local table of the first base, for the attempt below to link over it.
  other.ExecuteSQL("CREATE TABLE node (NUMNODE INTEGER PRIMARY KEY)");

  ulm::testing::MessageBoxAnswerer boxes(IDOK);
  EXPECT_TRUE(db->CreateSynonym("valve", &other));
  db->ReOpen(true, true);  // links are attached when a connection opens
  CString type;
  EXPECT_TRUE(db->IsTableDAO("valve", "", &type));
  EXPECT_EQ(type, "SYNONYM");
  // A link is found when no type is asked for, but not when just real tables are wanted.
  EXPECT_FALSE(db->IsTableDAO("valve", "TABLE", nullptr));
  EXPECT_EQ(Count("SELECT count(*) FROM valve WHERE KIND = 'задвижка'"), 1);
  // A local table of the name is neither replaced by a link nor dropped as one.
  EXPECT_FALSE(db->CreateSynonym("node", &other));
  // The one message belongs to the refused link for node; creating the link for valve showed none.
  EXPECT_EQ(boxes.Count(), 1u);
  EXPECT_TRUE(db->DeleteSynonym("node"));
  EXPECT_EQ(Count("SELECT count(*) FROM node"), 2);
  // Dropping the link leaves its source with its rows.
  EXPECT_TRUE(db->DeleteTable("valve", true, ""));
  EXPECT_FALSE(db->IsTable("valve", "", nullptr, nullptr));
  // Reads through the other connection, because the link in the first base is gone and just the
  // source can show that its row is still there.
  CRecordset rs(&other);
  rs.Open(CRecordset::snapshot, "SELECT count(*) FROM valve", CRecordset::readOnly);
  CString n;
  rs.GetFieldValue(static_cast<short>(0), n);
  EXPECT_EQ(n, "1");
  // A base is never linked to itself.
  EXPECT_FALSE(db->CreateSynonym("node", db));
}

namespace {

// A base whose catalogue goes on listing a name however often it is dropped.
class CStubbornDatabase : public CZerendDatabase {
 public:
  using CZerendDatabase::CZerendDatabase;
  // Replaces the check that DeleteTable makes after dropping. For "ghost" the answer is always
  // yes, and the calls are counted; other names go to the real catalogue, so the rest of the class
  // works as usual.
  bool IsTable(CString name, CString types, CString* owner, CString* type) override {
    if (name != "ghost") return CZerendDatabase::IsTable(name, types, owner, type);
    if (type) *type = "TABLE";
    ++lookups;
    return true;
  }
  int lookups = 0;
};

}  // namespace

TEST_F(MetaDefinition, ADropThatLeavesTheNameCountsAsAFailureAndTheUserEndsIt) {
  Exec("CREATE TABLE [ghost] ([ID] INTEGER)");
  CStubbornDatabase stubborn(app.get(), 5, connect.c_str(), 0);
  // Cancel is the answer that ends the attempts.
  ulm::testing::MessageBoxAnswerer boxes(IDCANCEL);
  EXPECT_FALSE(stubborn.DeleteTable("ghost", true, ""));
  EXPECT_EQ(boxes.Count(), 1u);  // asked once, after ten failed rounds
  // Ten rounds need at least one lookup each, and the upper bound allows two. More than 20 would
  // mean that the attempts went on after the user had cancelled.
  EXPECT_GE(stubborn.lookups, 10);
  EXPECT_LE(stubborn.lookups, 20);
}

TEST_F(MetaDefinition, AQueryTheDatabaseRefusesLeavesTheStoredOneInPlace) {
  ASSERT_TRUE(db->CreateQuery("longpipes", "SELECT [NBRANCH], [L] FROM [branch] WHERE [L] > 100", ""));
  ulm::testing::MessageBoxAnswerer boxes(IDOK);
  // The first two texts are empty once the semicolon is removed and are turned down without a
  // message. The third is a proper statement that the database itself refuses, so the old query
  // must outlast a failed replacement.
  for (const char* text : {";", " ; ", "SELECT [nothing] FROM [nowhere]"}) {
    EXPECT_FALSE(db->CreateQuery("longpipes", text, "")) << text;
    ASSERT_TRUE(db->IsTable("longpipes", "", nullptr, nullptr)) << text;
    EXPECT_EQ(Count("SELECT count(*) FROM [longpipes]"), 1) << text;
  }
  EXPECT_EQ(boxes.Count(), 1u);  // the refused statement only
  // The connection is back in its own commits: a later query is stored for good.
  EXPECT_TRUE(db->CreateQuery("shortpipes", "SELECT [NBRANCH] FROM [branch] WHERE [L] < 100", ""));
  // Work that was not committed would be lost with the old connection, so finding the query after
  // reopening proves that it was stored.
  ASSERT_TRUE(db->ReOpen(true, true));
  EXPECT_EQ(Count("SELECT count(*) FROM [shortpipes]"), 1);
}

TEST_F(MetaDefinition, UniqueIndexesThatAreNoConstraintsAreDroppedToo) {
  // Makes the three cases that need different handling: a primary key, which is dropped as a
  // constraint, a unique index that belongs to no constraint, and a plain index over two columns.
  Exec("CREATE TABLE [t2] ([ID] INTEGER NOT NULL, [NAME] VARCHAR(20), CONSTRAINT [pk_t2] PRIMARY KEY ([ID]))");
  Exec("CREATE UNIQUE INDEX [t2_name] ON [t2] ([NAME])");
  Exec("CREATE INDEX [t2_both] ON [t2] ([NAME], [ID])");
  CMStringTo<CZerendIndexFields> indexes;
  // An index over two columns is one entry, so three indexes give 3 and not 4.
  ASSERT_EQ(db->GetIndexes("t2", &indexes), 3);
  ulm::testing::MessageBoxAnswerer boxes(IDOK);
  EXPECT_TRUE(db->DeleteIndexes("t2"));
  EXPECT_EQ(db->GetIndexes("t2", &indexes), 0);
  // No message may appear, so the right statement has to be chosen for each index; trying one and
  // falling back after an error would show up here.
  EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(MetaDefinition, CopyOfANameOfUnderscoresAtTheLimitFindsNoFreeName) {
  // A driver may report 0 when the limit is unknown; the name below would then be empty and the
  // test would prove nothing.
  ASSERT_GT(db->m_nMaxTableNameLen, 0);
  std::string name(static_cast<size_t>(db->m_nMaxTableNameLen), '_');
  // The server names each table's array type "_" + the name: such a table cannot be made there.
  if (kPostgres) GTEST_SKIP() << "no table of underscores only on this server";
  Exec("CREATE TABLE [" + name + "] ([ID] INTEGER)");
  CString dst;
  // A free name is sought by adding underscores in front, and this name already has the full
  // length, so no longer one is allowed and nothing is copied.
  EXPECT_EQ(db->CopyTable(name.c_str(), dst, false, false), 0);
}
