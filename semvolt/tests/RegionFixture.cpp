/*
 * Builds the databases of a test by running the mkregion program, and lets the test add rows,
 * spoil a base or make its commits fail. The bases are files in the test's own folder; with
 * ULM_REGION_ON_POSTGRES each is a schema of one temporary database, named after the file without
 * its extension. MakeBases has to come first, since the other steps work on what it made, and it
 * may skip the test. FullRegionTest follows that order in SetUp: bases, rows that link them into a
 * region, then the ini files.
 */
#include "RegionFixture.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <sqlite3.h>

#include "testing/RunProgram.h"

namespace semvolt_test {

void RegionTest::MakeBases(const std::vector<std::string>& args) {
  // The tests give their network bases tables of their own: only the main-base, meta and city-code
  // schema files are used, not those of the network and map groups.
  std::filesystem::path schema = m_folder.File("schema");
  std::filesystem::create_directories(schema);
  // A second call finds these files in place already; without overwrite_existing the copy would
  // throw.
  for (const char* f : {"main.sql", "meta.sql", "city-codes.sql"})
    std::filesystem::copy_file(std::filesystem::path(ULM_SOURCE_DIR) / "data/schema" / f, schema / f,
                               std::filesystem::copy_options::overwrite_existing);
  std::vector<std::string> all = {"--schema", schema.string()};
#ifdef ULM_REGION_ON_POSTGRES
  // One database for the test; a second call adds bases to it.
  if (!m_pg) {
    using ulm::testing::TempPostgresDatabase;
    // The skip returns from this method alone, so a caller has to ask IsSkipped before it goes on.
    if (!TempPostgresDatabase::Unavailable().empty()) GTEST_SKIP() << TempPostgresDatabase::Unavailable();
    m_pg = std::make_unique<TempPostgresDatabase>();
    ASSERT_TRUE(m_pg->IsReady()) << m_pg->Error();
  }
  auto a = m_pg->DataSourceAttributes();
  setenv("PGUSER", a["Username"].c_str(), 1);  // a data source keeps no user
  all.insert(all.end(), {"--server", a["Servername"], "--port", a["Port"], "--database", a["Database"]});
#endif
  all.insert(all.end(), args.begin(), args.end());
  auto r = ulm::testing::RunProgram(ulm::testing::BuiltProgram("mkregion"), all, m_folder.Path());
  ASSERT_EQ(r.exitCode, 0) << r.output;
}

void RegionTest::Run(const std::string& dsn, const std::string& statements) {
  if (IsSkipped()) return;
  // The counter runs on through the whole process, so a later script does not overwrite an earlier
  // one in the same folder.
  static int n = 0;
  std::string name = "run" + std::to_string(++n) + ".sql";
  WriteFile(name, statements);
  auto r =
      ulm::testing::RunProgram(ulm::testing::BuiltProgram("mkregion"), {"--run", dsn, name}, m_folder.Path());
  ASSERT_EQ(r.exitCode, 0) << r.output;
}

// With garbage the file stays but cannot be read as a database; otherwise it is gone. On
// PostgreSQL there is no such difference, and the schema is dropped either way.
void RegionTest::SpoilBase(const std::string& file, bool garbage) {
#ifdef ULM_REGION_ON_POSTGRES
  (void)garbage;
  ASSERT_TRUE(m_pg);
  std::string schema = std::filesystem::path(file).stem().string(), out;
  ASSERT_TRUE(m_pg->RunSql("DROP SCHEMA \"" + schema + "\" CASCADE", out)) << out;
#else
  if (garbage)
    WriteFile(file, "not a database");
  else
    std::filesystem::remove(m_folder.File(file));
#endif
}

void RegionTest::WriteFile(const std::string& name, const std::string& text) {
  // Binary mode keeps the line ends as given. The stream is a temporary, so the file is closed,
  // and its text written out, when the statement ends.
  std::ofstream(m_folder.File(name), std::ios::binary) << text;
}

namespace {
// sqlite3_open creates a missing file, so a wrong name shows up as a failed statement and not as a
// failed open.
void ExecOnFile(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* err = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "") << ": " << sql;
  sqlite3_free(err);
  sqlite3_close(db);
}
}  // namespace

// Makes the commit fail and not the insert: a row put into the table fires a trigger that adds
// child 1, whose parent does not exist, and the deferred foreign key is checked only at COMMIT.
// SQLite does this check only on connections with foreign_keys switched on.
void RegionTest::RefuseCommits(const std::string& file, const std::string& table) {
#ifdef ULM_REGION_ON_POSTGRES
  ASSERT_TRUE(m_pg);
  const std::string schema = "\"" + std::filesystem::path(file).stem().string() + "\".";
  std::string out;
  ASSERT_TRUE(m_pg->RunSql(
      "CREATE TABLE " + schema + "ulm_commit_parent (id integer PRIMARY KEY); CREATE TABLE " + schema +
          "ulm_commit_child (id integer REFERENCES " + schema +
          "ulm_commit_parent(id) DEFERRABLE INITIALLY DEFERRED); CREATE FUNCTION " + schema +
          "ulm_commit_refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN INSERT INTO " + schema +
          "ulm_commit_child VALUES (1); RETURN NULL; END $$; CREATE TRIGGER ulm_commit_refuse AFTER INSERT ON " +
          schema + table + " FOR EACH ROW EXECUTE FUNCTION " + schema + "ulm_commit_refuse()",
      out))
      << out;
#else
  ExecOnFile(m_folder.File(file),
             "CREATE TABLE ulm_commit_parent (id INTEGER PRIMARY KEY); CREATE TABLE ulm_commit_child (id INTEGER "
             "REFERENCES ulm_commit_parent(id) DEFERRABLE INITIALLY DEFERRED); CREATE TRIGGER ulm_commit_refuse "
             "AFTER INSERT ON " +
                 table + " BEGIN INSERT INTO ulm_commit_child VALUES (1); END;");
#endif
}

// Takes away the trigger but leaves the two helper tables, so RefuseCommits can be used once on a
// base. On PostgreSQL, CASCADE drops the trigger along with its function, so no table name is
// needed.
void RegionTest::AllowCommits(const std::string& file) {
#ifdef ULM_REGION_ON_POSTGRES
  ASSERT_TRUE(m_pg);
  std::string out;
  ASSERT_TRUE(m_pg->RunSql("DROP FUNCTION \"" + std::filesystem::path(file).stem().string() +
                               "\".ulm_commit_refuse() CASCADE",
                           out))
      << out;
#else
  ExecOnFile(m_folder.File(file), "DROP TRIGGER ulm_commit_refuse");
#endif
}

// Reads from the source tree, so it also finds schemas that MakeBases does not copy. A file that
// cannot be opened gives an empty text and no error.
std::string RegionTest::SchemaText(const char* file) {
  std::ifstream in(std::filesystem::path(ULM_SOURCE_DIR) / "data/schema" / file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace semvolt_test

namespace semvolt_test {

void FullRegionTest::SetUp() {
  // An argument names the data source, its file and its groups. The source returns as PATH and the
  // groups as GRUPREG in the rows below: town10 with 2,1 serves regions 10 and 11.
  MakeBases({"mainsrc:main.mdb:0,6", "city3:city.mdb:3", "town10:town.mdb:2,1", "net12:net12.mdb:4",
             "net13:net13.mdb:4"});
  if (IsSkipped()) return;  // no server for the bases: the test is skipped, nothing more is made
  // The link rows refer to regions by NUMREG: networks 12 and 13 belong to city 3 and town 10,
  // while 40 and 50 hang on network 12. A changed number has to be changed in the links too.
  Run("mainsrc",
      "INSERT INTO nregion (NUMREG, GRUPREG, NAMREG, PATH) VALUES (1, 6, 'Главная', 'mainsrc');"
      "INSERT INTO nregion (NUMREG, GRUPREG, NAMREG, PATH) VALUES (2, 0, 'Описания', 'mainsrc');"
      "INSERT INTO nregion (NUMREG, GRUPREG, NAMREG, PATH) VALUES (3, 3, 'Город', 'city3');"
      "INSERT INTO nregion (NUMREG, GRUPREG, NAMREG, PATH) VALUES (10, 2, 'Центр', 'town10');"
      "INSERT INTO nregion (NUMREG, GRUPREG, NAMREG, PATH) VALUES (11, 1, 'Названия', 'town10');"
      "INSERT INTO nregion (NUMREG, GRUPREG, NAMREG, PATH, TYPBASE) VALUES (12, 4, 'Теплосеть', 'net12', 1);"
      "INSERT INTO nregion (NUMREG, GRUPREG, NAMREG, PATH, TYPBASE, PARENT) VALUES (13, 4, 'Вариант', "
      "'net13', 2, 12);"
      "INSERT INTO nregion (NUMREG, GRUPREG, NAMREG, PATH) VALUES (40, 14, 'Графика', 'net12');"
      "INSERT INTO nregion (NUMREG, GRUPREG, NAMREG, PATH) VALUES (50, 16, 'Расчёт', 'net12');"
      "INSERT INTO citylink (NUMREG, NUMCNREG, NUMGRREG, TYPSYS) VALUES (10, 3, 11, 1);"
      "INSERT INTO reglink (NUMREG, NUMCNREG, NUMTWREG, TYPSYS) VALUES (12, 3, 10, 2);"
      "INSERT INTO reglink (NUMREG, NUMCNREG, NUMTWREG, TYPSYS) VALUES (13, 3, 10, 2);"
      "INSERT INTO reglink (NUMREG, NUMCNREG, TYPSYS) VALUES (40, 12, 2);"
      "INSERT INTO reglink (NUMREG, NUMCNREG, TYPSYS) VALUES (50, 12, 2);"
      "INSERT INTO layer (CODLAY, NAMELAY, TYPSYS) VALUES (1, 'Город', 1);"
      "INSERT INTO layer (CODLAY, NAMELAY, TYPSYS) VALUES (2, 'Тепло', 2);"
      "INSERT INTO sublay (CODLAY, NAMELEV, DLEVEL) VALUES (1, 'Здания', 5);"
      "INSERT INTO sublay (CODLAY, NAMELEV, DLEVEL) VALUES (2, 'Трубы', 20);"
      "INSERT INTO sublay (CODLAY, NAMELEV, DLEVEL) VALUES (2, 'Узлы', 21);"
      "INSERT INTO person (PERSON, NAME, ACCESS0, ISSW, ISPRINT) VALUES (1, 'Иван', 1, 1, 0);"
      "INSERT INTO itemmenu (CODMENU, CODITEM, NAMEITEM, NUMITEM) VALUES (0, 1, 'Сети', 1);"
      "INSERT INTO itemmenu (CODMENU, CODITEM, NAMEITEM, NUMITEM) VALUES (1, 2, 'Карта', 1);");
  // The folder comes first because an ofstream creates no directories; mnevo.ini points to it
  // through CnCn3.
  std::filesystem::create_directories(m_folder.File("cn3"));
  WriteFile("cn3/gengen.ini", "[Main]\nSYSTEM=2\nIcon=1\n[Misc]\nTIMER=30\nWORD=abc\nEMPTY=  \n");
  WriteFile("cn3/plsize.ini", "[Size]\nNumSqlBl=7\nXMin=10\n");
  WriteMnevo();
}

// Replaces the whole file, so a test can call it again with other settings. The extra text follows
// the last key: lines without a section header of their own fall under MARNSHORT.
void FullRegionTest::WriteMnevo(const std::string& extra) {
  WriteFile("mnevo.ini",
            "[MARNSHORT]\nMarn=mainsrc\nNregion=12\nCnCn3=" + m_folder.File("cn3") + "\n" + extra);
}

}  // namespace semvolt_test
