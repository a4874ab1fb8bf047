// The region catalogue of the base administration on the demo town: the meta description copied
// and deleted whole or not at all, the data-source entries, and the outside tools' launcher.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "FalsornDemo.h"
#include "falsorn/RegionTables.h"
#include "testing/RunProgram.h"
#include "testing/TempOdbc.h"

namespace falsorn_test {
namespace {

const char* const kMetaTables[] = {"MetaTable",      "MetaBlock",    "MetaField",        "MetaIndex",
                                   "MetaIndexField", "MetaRelation", "MetaRelationField"};

class RegionTablesTest : public FalsornDemoTest {
 protected:
  long MetaRows(const char* table, int numreg) {
    return std::stol(One("main.mdb", std::string("SELECT count(*) FROM ") + table +
                                         " WHERE NUMREG=" + std::to_string(numreg)));
  }
};

TEST_F(RegionTablesTest, TheMetaDescriptionIsCopiedAndDeletedWholeOrNotAtAll) {
  CDatabNet* main = GetCurDB(6);
  ASSERT_NE(main, nullptr);
  ASSERT_EQ(CopyMetaDescription(main, 90, 10), 1);
  for (const char* t : kMetaTables) EXPECT_EQ(MetaRows(t, 90), MetaRows(t, 10)) << t;
  EXPECT_GT(MetaRows("MetaField", 90), 100);
  ASSERT_EQ(DeleteMetaDescription(main, 90), 1);
  for (const char* t : kMetaTables) EXPECT_EQ(MetaRows(t, 90), 0) << t;

  // The last table of the copy cannot take rows: nothing of the copy stays; the deletion likewise
  // stops at its first table and leaves every row.
  demotest::Exec(File("main.mdb"), "ALTER TABLE MetaRelationField RENAME TO MetaRelationFieldOld");
  Close();
  Open();
  main = GetCurDB(6);
  EXPECT_NE(CopyMetaDescription(main, 91, 10), 1);
  for (const char* t : {"MetaTable", "MetaField", "MetaRelation"}) EXPECT_EQ(MetaRows(t, 91), 0) << t;
  EXPECT_NE(DeleteMetaDescription(main, 10), 1);
  EXPECT_GT(MetaRows("MetaTable", 10), 0);
  EXPECT_TRUE(m_boxes->Shown("MetaRelationField"));
  m_boxes->Clear();
}

TEST_F(RegionTablesTest, ASourceEntryTellsItsFileAndDescription) {
  HKEY key = OpenOdbcIniKey();
  ASSERT_NE(key, nullptr);
  CString dbq, descr;
  if (!demotest::OnServer()) {
    EXPECT_EQ(ReadSourceEntry(key, "Ulm_Net", &dbq, &descr), 0);
    EXPECT_EQ(FileNameOfPath(dbq), CString("network.mdb"));
  } else {
    EXPECT_EQ(ReadSourceEntry(key, "Ulm_Net", &dbq, &descr), 1);  // a schema, no file
  }
  EXPECT_EQ(ReadSourceEntry(key, "No_Such_Source", &dbq, &descr), -1);
  RegCloseKey(key);
  // A source whose file is gone still gives both values.
  std::ofstream(File("odbc.ini"), std::ios::app)
      << "\n[Gone]\nDriver=Microsoft Access Driver (*.mdb)\nDescription=Удалённая база\nDBQ="
      << File("gone.mdb") << "\n";
  ulm::testing::RereadOdbcFiles();
  key = OpenOdbcIniKey();
  EXPECT_EQ(ReadSourceEntry(key, "Gone", &dbq, &descr), 1);
  EXPECT_EQ(dbq, CString(File("gone.mdb").c_str()));
  EXPECT_EQ(descr, CString("Удалённая база"));
  RegCloseKey(key);
}

// A data source of the user's that no region names is never taken for a new base: the
// registration is refused, and its undo takes away the rows and the copied file but leaves that
// source as it was. A source the registrar made itself serves a second base (a town in the
// file of its names) and goes with the removal.
TEST_F(RegionTablesTest, ANewBaseIsNeverRegisteredOnAUsersDataSource) {
  namespace fs = std::filesystem;
  std::ofstream(File("odbc.ini"), std::ios::app)
      << "\n[Mine]\nDriver=Microsoft Access Driver (*.mdb)\nDescription=Моя база\nDBQ=" << File("network.mdb")
      << "\n";
  ulm::testing::RereadOdbcFiles();
  char main[50] = {};
  GetPrivateProfileString("MARNSHORT", "MARN", "", main, sizeof main, "./mnevo.ini");
  CBaseRegistrar reg(CBaseRegistrar::Clone);
  reg.m_pMainDb = GetCurDB(6);
  ASSERT_GE(reg.m_serv.initserv(main), 0);
  const int n = Highest() + 1;
  ASSERT_GT(n, 1);
  CBaseRegistrar::Row row;
  row.metaSource = GetCurRegNum(1);
  const std::string copy = m_folder.Path() + "/mine_copy.mdb";
  std::ofstream(copy) << "copied";
  EXPECT_NE(reg.RegisterBase("Mine", "Моя копия", copy.c_str(), n, 1, row), 1);
  EXPECT_TRUE(m_boxes->Shown("В системе уже есть источник ODBC с именем 'Mine'"));
  m_boxes->Clear();
  EXPECT_EQ(reg.RemoveBase(n, "Mine", copy.c_str(), 1), 1);
  EXPECT_FALSE(fs::exists(copy));
  EXPECT_EQ(One("main.mdb", "SELECT count(*) FROM nregion WHERE NUMREG = " + std::to_string(n)), "0");
  HKEY key = OpenOdbcIniKey();
  CString dbq, descr;
  EXPECT_NE(ReadSourceEntry(key, "Mine", &dbq, &descr), -1);  // on a server its file is no file
  EXPECT_EQ(dbq, CString(File("network.mdb").c_str()));
  RegCloseKey(key);

  std::ofstream(copy) << "copied";
  ASSERT_EQ(reg.RegisterBase("Mine_NEW", "Моя копия", copy.c_str(), n, 1, row), 1);
  ASSERT_EQ(reg.RegisterBase("Mine_NEW", "Мой город", copy.c_str(), n + 1, 2, row), 1);
  EXPECT_EQ(One("main.mdb", "SELECT count(*) FROM nregion WHERE PATH = 'Mine_NEW'"), "2");
  EXPECT_EQ(reg.RemoveBase(n + 1, "Mine_NEW", "", 2), 1);
  EXPECT_EQ(reg.RemoveBase(n, "Mine_NEW", copy.c_str(), 1), 1);
  key = OpenOdbcIniKey();
  EXPECT_EQ(ReadSourceEntry(key, "Mine_NEW", &dbq, &descr), -1);
  RegCloseKey(key);
  EXPECT_EQ(One("main.mdb", "SELECT count(*) FROM nregion WHERE PATH = 'Mine_NEW'"), "0");
}

TEST_F(RegionTablesTest, TheLauncherPassesAPathWholeAndNamesAToolThatFails) {
  namespace fs = std::filesystem;
  const std::string folder = m_folder.Path() + "/with blank";
  fs::create_directories(folder);
  const std::string file = folder + "/copy of city.mdb";
  if (!demotest::OnServer()) {
    fs::copy_file(File("city.mdb"), file);
    EXPECT_EQ(RunAndWait(CString(folder.c_str()), CString(("Compact.exe " + file).c_str())), 0);
    EXPECT_EQ(demotest::Sql(file, "PRAGMA integrity_check")[0][0], "ok");
  }
  EXPECT_NE(RunAndWait("", CString(("Compact.exe " + folder + "/none.mdb").c_str())), 0);
  EXPECT_TRUE(m_boxes->Shown("Compact.exe")) << (m_boxes->Count() ? m_boxes->Boxes()[0].text : "");
  EXPECT_NE(RunAndWait("", "NoSuchTool.exe /x"), 0);
  EXPECT_TRUE(m_boxes->Shown("NoSuchTool.exe"));
  m_boxes->Clear();
  // Several tools at once: all run to their end, and only the one that failed is named. A base is
  // compacted through its data source too (on a server, its schema).
  CStringArray lines;
  lines.Add(CString(("Compact.exe " + folder + "/none.mdb").c_str()));
  lines.Add("Compact.exe DSN=Ulm_City");
  if (!demotest::OnServer()) lines.Add(CString(("Compact.exe " + file).c_str()));
  EXPECT_NE(RunAllAndWait("", lines), 0);
  ASSERT_EQ(m_boxes->Count(), 1u);
  EXPECT_TRUE(m_boxes->Shown("Программа 'Compact.exe \"" + folder + "/none.mdb\"' завершилась с кодом 1"))
      << m_boxes->Boxes()[0].text;
  m_boxes->Clear();
  if (!demotest::OnServer()) {
    EXPECT_EQ(demotest::Sql(file, "PRAGMA integrity_check")[0][0], "ok");
  }
  lines.RemoveAt(0);
  EXPECT_EQ(RunAllAndWait("", lines), 0);
}

// The clone compacts its emptied bases in its own process, through the driver's set-up: a file
// keeps no free page (a name with blanks stays one name), a schema on a server is compacted through
// its server's entries, and a base that cannot be compacted is named with the driver's reason.
TEST_F(RegionTablesTest, ABaseIsCompactedInThisProcessAndOneThatCannotBeIsNamed) {
  namespace fs = std::filesystem;
  const CString driver = "Microsoft Access Driver (*.mdb)";
  const std::string folder = m_folder.Path() + "/with blank";
  fs::create_directories(folder);
  if (demotest::OnServer()) {
    EXPECT_TRUE(CompactBase(driver, "", ServerBaseOf("Ulm_City")));
    ServerBase none = ServerBaseOf("Ulm_City");
    none.schema = "nosuchschema";
    EXPECT_FALSE(CompactBase(driver, "", none));
    EXPECT_TRUE(m_boxes->Shown("БД 'nosuchschema' не сжата: "))
        << (m_boxes->Count() ? m_boxes->Boxes()[0].text : "");
  } else {
    const std::string file = folder + "/copy of city.mdb";
    fs::copy_file(File("city.mdb"), file);
    // Pages freed by a dropped table stay in the file until it is compacted.
    demotest::Exec(file,
                   "CREATE TABLE filler AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                   "WHERE i < 500) SELECT randomblob(2000) AS b FROM n");
    demotest::Exec(file, "DROP TABLE filler");
    ASSERT_NE(demotest::Sql(file, "PRAGMA freelist_count")[0][0], "0");
    EXPECT_TRUE(CompactBase(driver, file.c_str(), ServerBase()));
    EXPECT_EQ(demotest::Sql(file, "PRAGMA freelist_count")[0][0], "0");
    EXPECT_EQ(demotest::Sql(file, "PRAGMA integrity_check")[0][0], "ok");
  }
  EXPECT_EQ(m_boxes->Count(), demotest::OnServer() ? 1u : 0u);
  m_boxes->Clear();
  const std::string none = folder + "/none.mdb";
  EXPECT_FALSE(CompactBase(driver, none.c_str(), ServerBase()));
  ASSERT_EQ(m_boxes->Count(), 1u);
  EXPECT_TRUE(m_boxes->Shown("БД '" + none + "' не сжата: ")) << m_boxes->Boxes()[0].text;
  m_boxes->Clear();
}

}  // namespace
}  // namespace falsorn_test
