// The set-up routine through the installer, connecting, and what the driver reports about itself.
#include <sqlite3.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include "DriverTestSupport.h"

using namespace drivertest;

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

TEST_F(DriverTest, AddConfigureAndRemoveDataSource) {
  std::string file = dir + "/Region.mdb";
  ASSERT_TRUE(Config(ODBC_ADD_DSN,
                     "DSN=region;DESCRIPTION=Town region;DBQ=" + file + ";CREATE_DB=" + file + " General"))
      << InstallerError();
  std::string ini = ReadFile(dir + "/odbc.ini");
  EXPECT_NE(ini.find("[region]"), std::string::npos) << ini;
  EXPECT_NE(ini.find("Town region"), std::string::npos);
  EXPECT_NE(ini.find("DBQ=" + file), std::string::npos);
  EXPECT_NE(ini.find(kDriver), std::string::npos);

  // The new file is a database with the driver's tables, in the rollback journal (a transaction
  // over several files commits all or none of them).
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT group_concat(name) FROM (SELECT name FROM sqlite_master ORDER BY name)", -1,
                     &st, nullptr);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
               "jet_link,jet_query,sqlite_autoindex_jet_link_1,sqlite_autoindex_jet_query_1");
  sqlite3_finalize(st);
  sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &st, nullptr);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "delete");
  sqlite3_finalize(st);
  // A file left in the write-ahead journal goes back to the rollback journal when the driver opens
  // it alone.
  ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);

  // Connecting by the data source name reads its attributes.
  {
    Connection c;
    ASSERT_TRUE(c.Open("DSN=region;UID=admin;PWD=secret")) << c.error.message;
    EXPECT_EQ(c.outConnect.find("secret"), std::string::npos);
    EXPECT_EQ(c.Exec("CREATE TABLE t (a INTEGER)"), SQL_SUCCESS) << c.error.message;
  }
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &st, nullptr);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "delete");
  sqlite3_finalize(st);
  sqlite3_close(db);
  EXPECT_EQ(ReadFile(dir + "/odbc.ini").find("secret"), std::string::npos);

  // Reconfiguring keeps the source and changes its attributes.
  ASSERT_TRUE(Config(ODBC_CONFIG_DSN, "DSN=region;DESCRIPTION=Renamed;DBQ=" + file)) << InstallerError();
  EXPECT_NE(ReadFile(dir + "/odbc.ini").find("Renamed"), std::string::npos);

  ASSERT_TRUE(Config(ODBC_REMOVE_DSN, "DSN=region")) << InstallerError();
  EXPECT_EQ(ReadFile(dir + "/odbc.ini").find("[region]"), std::string::npos);
  Connection gone;
  EXPECT_FALSE(gone.Open("DSN=region"));
}

TEST_F(DriverTest, CreateRefusesAnExistingFileAndReportsThroughTheInstaller) {
  std::string file = dir + "/a.mdb";
  ASSERT_TRUE(Config(ODBC_ADD_DSN, "CREATE_DB=" + file)) << InstallerError();
  {
    Connection c;
    ASSERT_TRUE(c.Open(FileConnect(file)));
    ASSERT_EQ(c.Exec("CREATE TABLE keep (a INTEGER)"), SQL_SUCCESS);
    ASSERT_EQ(c.Exec("INSERT INTO keep VALUES (7)"), SQL_SUCCESS);
  }
  EXPECT_FALSE(Config(ODBC_ADD_DSN, "CREATE_DB=" + file));
  EXPECT_NE(InstallerError().find("already exists"), std::string::npos);
  Connection c;
  ASSERT_TRUE(c.Open(FileConnect(file)));
  EXPECT_EQ(c.Query("SELECT a FROM keep"), (Rows{{"7"}}));

  // A folder that does not exist, and a data source without a name.
  EXPECT_FALSE(Config(ODBC_ADD_DSN, "CREATE_DB=" + dir + "/missing/b.mdb"));
  EXPECT_NE(InstallerError().find("Cannot create"), std::string::npos);
  EXPECT_FALSE(Config(ODBC_ADD_DSN, "DESCRIPTION=x"));
  EXPECT_FALSE(InstallerError().empty());
}

TEST_F(DriverTest, CompactInPlaceAndIntoAnotherFile) {
  std::string file = CreateDb("big");
  {
    Connection c;
    ASSERT_TRUE(c.Open("DSN=big"));
    ASSERT_EQ(c.Exec("CREATE TABLE t (id INTEGER PRIMARY KEY, pad TEXT)"), SQL_SUCCESS);
    ASSERT_EQ(c.Exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i < 2000) "
                     "INSERT INTO t SELECT i, hex(randomblob(200)) FROM n"),
              SQL_SUCCESS)
        << c.error.message;
    ASSERT_EQ(c.Exec("DELETE FROM t WHERE id > 10"), SQL_SUCCESS);
  }
  struct stat before, after;
  ASSERT_EQ(::stat(file.c_str(), &before), 0);
  // The form the system sends: the same name twice, here with a blank inside the folder name.
  std::string spaced = dir + "/with blank";
  std::filesystem::create_directory(spaced);
  std::string moved = spaced + "/big.mdb";
  std::filesystem::copy_file(file, moved);
  ASSERT_TRUE(Config(ODBC_ADD_DSN, "COMPACT_DB=" + moved + " " + moved)) << InstallerError();
  ASSERT_EQ(::stat(moved.c_str(), &after), 0);
  EXPECT_LT(after.st_size, before.st_size);

  // The database's reported name, without ".mdb", stands for its file.
  std::string reported = moved.substr(0, moved.size() - 4);
  ASSERT_TRUE(Config(ODBC_ADD_DSN, "COMPACT_DB=" + reported + " " + reported)) << InstallerError();
  EXPECT_FALSE(std::filesystem::exists(reported));
  {
    Connection byName;
    ASSERT_TRUE(byName.Open(FileConnect(reported))) << byName.error.message;
    EXPECT_EQ(byName.Query("SELECT count(*) FROM t"), (Rows{{"10"}}));
  }

  std::string copy = dir + "/copy.mdb";
  ASSERT_TRUE(Config(ODBC_ADD_DSN, "COMPACT_DB=" + file + " " + copy + " General")) << InstallerError();
  Connection c;
  ASSERT_TRUE(c.Open(FileConnect(copy)));
  EXPECT_EQ(c.Query("SELECT count(*) FROM t"), (Rows{{"10"}}));

  // A missing source, and a destination that exists, fail without touching anything.
  EXPECT_FALSE(Config(ODBC_ADD_DSN, "COMPACT_DB=" + dir + "/nothing.mdb " + copy));
  EXPECT_FALSE(InstallerError().empty());
  EXPECT_FALSE(Config(ODBC_ADD_DSN, "COMPACT_DB=" + file + " " + copy));
  EXPECT_NE(InstallerError().find("already exists"), std::string::npos);
  EXPECT_EQ(c.Query("SELECT count(*) FROM t"), (Rows{{"10"}}));
}

TEST_F(DriverTest, ConnectionStringsAndBadFiles) {
  std::string file = CreateDb("main");
  // DBQ with backslashes and another case of the name, Driver in braces.
  std::string odd = file;
  for (auto& ch : odd)
    if (ch == '/') ch = '\\';
  odd.replace(odd.size() - 8, 4, "MAIN");
  Connection byFile;
  EXPECT_TRUE(byFile.Open(std::string("Driver={") + kDriver + "};DBQ=" + odd)) << byFile.error.message;

  // SQLConnect by data source name, with a user and password that the file does not use.
  {
    SQLHENV env = nullptr;
    SQLHDBC dbc = nullptr;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, (SQLPOINTER)SQL_OV_ODBC2, 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    EXPECT_EQ(SQLConnect(dbc, (SQLCHAR*)"main", SQL_NTS, (SQLCHAR*)"admin", SQL_NTS, (SQLCHAR*)"pw", SQL_NTS),
              SQL_SUCCESS)
        << FirstDiag(SQL_HANDLE_DBC, dbc).message;
    char name[64] = {0};
    EXPECT_EQ(SQLGetInfo(dbc, SQL_DATABASE_NAME, name, sizeof name, nullptr), SQL_SUCCESS);
    EXPECT_EQ(std::string(name), file.substr(0, file.size() - 4));  // the file without ".mdb"
    SQLDisconnect(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
  }

  Connection missing;
  EXPECT_FALSE(missing.Open(FileConnect(dir + "/none.mdb")));
  EXPECT_NE(missing.error.message.find("none.mdb"), std::string::npos);
  EXPECT_EQ(missing.error.message.rfind("[Ulmavet][ODBC Access driver]", 0), 0u) << missing.error.message;

  std::string junk = dir + "/junk.mdb";
  std::ofstream(junk) << "this is not a database at all, just some text that is long enough to fill a header";
  Connection notDb;
  EXPECT_FALSE(notDb.Open(FileConnect(junk)));
  EXPECT_FALSE(notDb.error.state.empty());

  // Read-only by attribute: reading works, writing is refused with a clear error.
  {
    Connection w;
    ASSERT_TRUE(w.Open("DSN=main"));
    ASSERT_EQ(w.Exec("CREATE TABLE t (a INTEGER)"), SQL_SUCCESS);
  }
  Connection ro;
  ASSERT_TRUE(ro.Open("DSN=main;READONLY=1"));
  EXPECT_EQ(ro.Query("SELECT count(*) FROM t"), (Rows{{"0"}}));
  EXPECT_EQ(ro.Exec("INSERT INTO t VALUES (1)"), SQL_ERROR);
  EXPECT_NE(ro.error.message.find("read-only"), std::string::npos) << ro.error.message;
}

TEST_F(DriverTest, ReadOnlyFileRefusesWrites) {
  std::string file = CreateDb("ro");
  {
    Connection w;
    ASSERT_TRUE(w.Open("DSN=ro"));
    ASSERT_EQ(w.Exec("CREATE TABLE t (a INTEGER)"), SQL_SUCCESS);
    ASSERT_EQ(w.Exec("INSERT INTO t VALUES (1)"), SQL_SUCCESS);
  }
  // Permissions do not bind the super-user; an immutable file binds everyone.
  bool root = geteuid() == 0;
  if (root) {
    if (system(("chattr +i '" + file + "' 2>/dev/null").c_str()) != 0)
      GTEST_SKIP() << "no way to make a read-only file";
  } else {
    chmod(file.c_str(), 0444);
  }
  struct Restore {
    std::string file;
    bool root;
    ~Restore() {
      if (root)
        (void)!system(("chattr -i '" + file + "'").c_str());
      else
        chmod(file.c_str(), 0644);
    }
  } restore{file, root};
  {
    Connection c;
    if (c.Open("DSN=ro")) {
      EXPECT_EQ(c.Query("SELECT count(*) FROM t"), (Rows{{"1"}}));
      EXPECT_EQ(c.Exec("INSERT INTO t VALUES (2)"), SQL_ERROR);
      EXPECT_NE(c.error.message.find("read-only"), std::string::npos) << c.error.message;
    } else {
      EXPECT_FALSE(c.error.state.empty());
    }
  }
}

TEST_F(DriverTest, InformationTheSystemReads) {
  CreateDb("info");
  Connection c;
  ASSERT_TRUE(c.Open("DSN=info"));
  auto text = [&](SQLUSMALLINT type) {
    char buf[2000] = {0};
    SQLSMALLINT len = 0;
    EXPECT_EQ(SQLGetInfo(c.dbc, type, buf, sizeof buf, &len), SQL_SUCCESS) << type;
    return std::string(buf);
  };
  EXPECT_EQ(text(SQL_DBMS_NAME), "ACCESS");
  EXPECT_EQ(text(SQL_DBMS_VER), "04.00.0000");
  EXPECT_EQ(text(SQL_IDENTIFIER_QUOTE_CHAR).size(), 1u);
  EXPECT_FALSE(text(SQL_USER_NAME).empty());
  std::string keywords = text(SQL_KEYWORDS);
  EXPECT_NE(("," + keywords + ",").find(",DISTINCTROW,"), std::string::npos);
  // The keyword list's length can be asked without a buffer.
  SQLSMALLINT len = 0;
  EXPECT_EQ(SQLGetInfo(c.dbc, SQL_KEYWORDS, nullptr, 0, &len), SQL_SUCCESS);
  EXPECT_EQ(size_t(len), keywords.size());

  SQLUSMALLINT maxName = 0;
  EXPECT_EQ(SQLGetInfo(c.dbc, SQL_MAX_TABLE_NAME_LEN, &maxName, sizeof maxName, nullptr), SQL_SUCCESS);
  EXPECT_EQ(maxName, 64);
  SQLUINTEGER bits = 0;
  EXPECT_EQ(SQLGetInfo(c.dbc, SQL_CREATE_TABLE, &bits, sizeof bits, nullptr), SQL_SUCCESS);
  EXPECT_EQ(bits & (SQL_CT_COLUMN_CONSTRAINT | SQL_CT_COLUMN_DEFAULT),
            SQLUINTEGER(SQL_CT_COLUMN_CONSTRAINT | SQL_CT_COLUMN_DEFAULT));
  EXPECT_EQ(SQLGetInfo(c.dbc, SQL_SQL92_FOREIGN_KEY_DELETE_RULE, &bits, sizeof bits, nullptr), SQL_SUCCESS);
  EXPECT_TRUE(bits & SQL_SFKD_CASCADE);

  // The text SQLite runs for an Access statement.
  char native[256] = {0};
  SQLINTEGER nativeLen = 0;
  ASSERT_EQ(SQLNativeSql(c.dbc, (SQLCHAR*)"SELECT [a]![b] FROM [a] WHERE [b] Is Not Null", SQL_NTS,
                         (SQLCHAR*)native, sizeof native, &nativeLen),
            SQL_SUCCESS);
  EXPECT_EQ(std::string(native).find('['), std::string::npos) << native;
  EXPECT_EQ(std::string(native).find('!'), std::string::npos) << native;

  // A short buffer cuts the text and says so.
  char small[3];
  EXPECT_EQ(SQLGetInfo(c.dbc, SQL_DBMS_NAME, small, sizeof small, &len), SQL_SUCCESS_WITH_INFO);
  EXPECT_STREQ(small, "AC");
  EXPECT_EQ(len, 6);
}

// A process killed while it registers a data source leaves the data-source file as it was, whole;
// a registration that ends leaves the new file whole, also where the file is a link to another.
TEST_F(DriverTest, AKilledRegistrationLeavesTheDataSourceFileWhole) {
  const std::string file = dir + "/Region.mdb";
  ASSERT_TRUE(Config(ODBC_ADD_DSN, "DSN=first;DESCRIPTION=First;DBQ=" + file + ";CREATE_DB=" + file + " General"))
      << InstallerError();
  // The user's file lives elsewhere; odbc.ini is a link to it.
  const std::string real = dir + "/home-odbc.ini";
  ASSERT_EQ(rename((dir + "/odbc.ini").c_str(), real.c_str()), 0);
  ASSERT_EQ(symlink(real.c_str(), (dir + "/odbc.ini").c_str()), 0);
  const std::string before = ReadFile(real);
  ASSERT_NE(before.find("[first]"), std::string::npos) << before;

  struct Case {
    const char* point;
    WORD request;
    const char* attrs;
  };
  for (const Case& k : {Case{"odbcini-attribute", ODBC_ADD_DSN, "DSN=second;DESCRIPTION=Second;DBQ=b.mdb"},
                        Case{"odbcini-attribute:2", ODBC_CONFIG_DSN, "DSN=first;DESCRIPTION=Changed;DBQ=c.mdb"},
                        Case{"odbcini-before-replace", ODBC_ADD_DSN, "DSN=second;DBQ=b.mdb"},
                        Case{"odbcini-before-replace", ODBC_REMOVE_DSN, "DSN=first"}}) {
    SCOPED_TRACE(k.point);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      setenv("ULM_KILL_AT", k.point, 1);
      Config(k.request, k.attrs);
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the point was not reached";
    EXPECT_EQ(ReadFile(real), before);
  }
  // A registration that ends replaces the file the link names and takes away the copies that the
  // killed ones left beside it.
  ASSERT_TRUE(Config(ODBC_ADD_DSN, "DSN=second;DESCRIPTION=Second;DBQ=b.mdb")) << InstallerError();
  struct stat st;
  ASSERT_EQ(lstat((dir + "/odbc.ini").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  const std::string after = ReadFile(real);
  EXPECT_EQ(after.compare(0, before.size(), before), 0) << after;
  EXPECT_NE(after.find("[second]\nDriver=" + std::string(kDriver) + "\nDescription=Second\nDBQ=b.mdb"),
            std::string::npos)
      << after;
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    files += entry.path().filename().string().rfind("home-odbc.ini", 0) == 0;
  EXPECT_EQ(files, 1);
  ASSERT_TRUE(Config(ODBC_REMOVE_DSN, "DSN=second")) << InstallerError();
  EXPECT_EQ(ReadFile(real), before);
  Connection c;
  EXPECT_TRUE(c.Open("DSN=first")) << c.error.message;
}
