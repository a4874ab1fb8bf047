// Tables of the main base read through their recordsets, optional columns of older databases, and
// the catalogue descriptors.
#include <fstream>

#include "RegionFixture.h"
#include "semvolt/Descr.h"
#include "semvolt/RegionTables.h"
#include "testing/MessageBoxAnswerer.h"
#include "testing/RunProgram.h"

using namespace semvolt_test;

namespace {

// Checks how the table recordsets read two kinds of database, each made anew for every test. SetUp
// makes a main base from the schema files and an older base whose link and person tables are
// written out by hand with fewer columns, then opens a connection to each. The tests build
// recordsets and descriptors on these connections and compare columns the table has with columns
// it lacks. The last test uses no fixture: it starts a separate program in a folder of its own.
class RegionTablesTest : public RegionTest {
 protected:
  void SetUp() override {
    // mkregion runs a schema file when one of its groups is asked for, so this base gets the files
    // serving group 0, group 6 or both.
    MakeBases({"mainsrc:main.mdb:0,6"});
    // An older base: tables without the optional columns.
    MakeBases({"old:old.mdb:1"});
    // These names must not be among the tables group 1 already creates, or the statements fail.
    // ACCESS 7 and ACCESS0 3 differ so that a test can tell which column was read.
    Run("old",
        "CREATE TABLE reglink (NUMREG LONG, NUMCNREG LONG, NUMTWREG LONG, TYPSYS BYTE, UPPER LONG);"
        "CREATE TABLE citylink (NUMREG LONG, NUMCNREG LONG, NUMGRREG LONG, TYPSYS BYTE, XMIN LONG, YMIN "
        "LONG);"
        "CREATE TABLE person (PERSON LONG, NAME TEXT(50), SURNAME TEXT(50), PATRONYM TEXT(50), PAROL "
        "TEXT(50),"
        " ACCESS BYTE, ACCESS0 BYTE, ISSW BIT);"
        "INSERT INTO reglink (NUMREG, NUMCNREG, NUMTWREG, TYPSYS, UPPER) VALUES (12, 3, 10, 2, 5);"
        "INSERT INTO citylink (NUMREG, NUMCNREG, NUMGRREG, TYPSYS, XMIN, YMIN) VALUES (10, 3, 11, 1, 0, 0);"
        "INSERT INTO person (PERSON, NAME, ACCESS, ACCESS0, ISSW) VALUES (1, 'Пётр', 7, 3, 0);"
        "CREATE VIEW NODE AS SELECT * FROM reglink;");
    // A failed ASSERT in SetUp makes the framework skip the test body, so no test works on a
    // closed connection.
    ASSERT_EQ(m_main.OpenNet("ODBC;DSN=mainsrc", 0), 1);
    ASSERT_EQ(m_old.OpenNet("ODBC;DSN=old", 0), 1);
  }
  // Members of the derived class are destroyed before the fixture's folder and ODBC environment,
  // which the connections depend on.
  CDatabNet m_main, m_old;
};

TEST_F(RegionTablesTest, OptionalLinkColumnsBoundOnlyWhenPresent) {
  CRegLink reg(&m_old, false);
  // Four basic columns and UPPER make 5. The count is already right before sOpen, so the columns
  // are looked up when the recordset is built.
  EXPECT_EQ(reg.m_nFields, 5u);  // UPPER present, the rest absent
  ASSERT_EQ(sOpen(&reg, 1), 1);
  ASSERT_FALSE(reg.IsEOF());
  EXPECT_EQ(reg.m_UPPER, 5);
  EXPECT_EQ(reg.m_NUMREG9, -1);
  EXPECT_EQ(reg.m_NUMARCHREG, -1);
  EXPECT_EQ(reg.m_NOEDIT, 0);
  CRegLink city(&m_old, true);
  EXPECT_EQ(city.m_nFields, 4u);  // XMIN and YMIN without XMAX: no cover
  ASSERT_EQ(sOpen(&city, 1), 1);
  // With true the recordset reads citylink, where the same member takes NUMGRREG, here 11.
  EXPECT_EQ(city.m_NUMTWREG, 11);
  // The row stores 0, so -1 shows that the column was not bound at all.
  EXPECT_EQ(city.m_XMIN, -1);
  CRegLink full(&m_main, true);
  EXPECT_EQ(full.m_nFields, 8u);
  CRegLink fullReg(&m_main, false);
  EXPECT_EQ(fullReg.m_nFields, 10u);
}

TEST_F(RegionTablesTest, PersonRightsAndAccessColumn) {
  WriteFile("mnevo.ini", "[MARNSHORT]\nPerson=1\n");
  SPERSON p;
  EXPECT_EQ(ReadCurPerson(&m_old, &p), 1);
  EXPECT_EQ(p.NAME, "Пётр");
  EXPECT_EQ(p.ACCESS, 3);  // ACCESS0 wins over ACCESS
  EXPECT_FALSE(p.ISSW);
  EXPECT_TRUE(p.ISPRINT);  // a column the table lacks reads as granted
  EXPECT_FALSE(p.hasNUMREG);
  EXPECT_EQ(p.NUMREG, -1);
  // The person number is read from the file on each call, so rewriting it is enough to ask for
  // person 5, who has no row.
  WriteFile("mnevo.ini", "[MARNSHORT]\nPerson=5\n");
  ulm::testing::MessageBoxAnswerer boxes;
  EXPECT_EQ(ReadCurPerson(&m_old, &p), 0);
  EXPECT_EQ(boxes.Count(), 1u);
  // An unknown person gets no print right, unlike a known one whose table lacks the column.
  EXPECT_FALSE(p.ISPRINT);
  EXPECT_EQ(p.ACCESS, 100);
  EXPECT_EQ(p.requested, 5);
  SPERSON current;
  EXPECT_EQ(GetCurPerson(&current), 0);
}

TEST_F(RegionTablesTest, RegionTextAndMenu) {
  Run("mainsrc",
      "INSERT INTO nregion (NUMREG, GRUPREG, NAMREG, PATH) VALUES (5, 4, 'Центр', 'net5');"
      "INSERT INTO nregion (NUMREG, GRUPREG, NAMREG, PATH) VALUES (6, 4, 'Юг', '');"
      "INSERT INTO itemmenu (CODMENU, CODITEM, NAMEITEM, NUMITEM) VALUES (1, 2, 'Карта', 2);"
      "INSERT INTO itemmenu (CODMENU, CODITEM, NAMEITEM, NUMITEM) VALUES (1, 3, 'Схема', 1);"
      "INSERT INTO itemmenu (CODMENU, CODITEM, NAMEITEM, NUMITEM) VALUES (0, 1, 'Сети', 1);");
  CNreg rs(&m_main);
  ASSERT_EQ(sOpen(&rs, 1), 1);
  EXPECT_EQ(rs.GetRegText(), "5. Центр. [net5]");
  EXPECT_EQ(rs.m_TYPBASE, 1);  // null type: own base
  EXPECT_EQ(rs.m_PARENT, -1);
  rs.MoveNext();
  // An empty path drops the brackets but keeps the blank after the name.
  EXPECT_EQ(rs.GetRegText(), "6. Юг. ");
  CString root;
  EXPECT_TRUE(GetItemMenu0(&m_main, root));
  EXPECT_EQ(root, "Сети");
  SITEMMENU items[5];
  EXPECT_EQ(GetItemMenu(&m_main, 5, items), 3);
  // The order follows NUMITEM: by CODITEM, 2 before 3, the two names would be swapped.
  EXPECT_EQ(items[1].NAMEITEM, "Схема");
  EXPECT_EQ(items[2].NAMEITEM, "Карта");
  // The second argument is the room in the array and limits the result.
  EXPECT_EQ(GetItemMenu(&m_main, 1, items), 1);
  ulm::testing::MessageBoxAnswerer boxes;
  EXPECT_EQ(GetItemMenu(&m_old, 5, items), -1);
}

TEST_F(RegionTablesTest, CatalogueDescriptors) {
  SrcDescr src(&m_old);
  EXPECT_GE(src.isTable("[reglink]"), 0);
  EXPECT_EQ(src.isTable("NODE"), -1);  // a view
  TablDescr reglink(&m_main, "[reglink]");
  EXPECT_GE(reglink.isField("UPPER"), 0);
  // Letter case and brackets do not matter. The check before this one rules out that both look-ups
  // agree only by returning -1.
  EXPECT_EQ(reglink.isField("upper"), reglink.isField("[UPPER]"));
  TablDescr tooLong(&m_main, CString('r', 129));
  EXPECT_EQ(tooLong.m_columns.GetSize(), 0);
  CDatabNet closed;
  SrcDescr none(&closed);
  EXPECT_EQ(none.m_names.GetSize(), 0);
}

}  // namespace

namespace {

// The library loads the language library that mnevo.ini names when a program starts.
TEST(LanguageLibraryTest, LanguageOfMnevoIni) {
  ulm::testing::TempFolder folder;
  // The unnamed stream closes at the end of the statement, so the text is on disk before the
  // program starts.
  std::ofstream(folder.File("mnevo.ini")) << "[MARNSHORT]\nLang=eng\n";
  auto r = ulm::testing::RunProgram(ulm::testing::BuiltProgram("lscurbases"), {}, folder.Path());
  EXPECT_NE(r.output.find("Resource dll 'Semvolt.eng' was not found."), std::string::npos) << r.output;
  // The program ends with its own failure, not an abort on a missing text.
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_NE(r.output.find("InitCurBases2 failed: 0"), std::string::npos) << r.output;
  // Opening the stream empties the file first, so the Lang line is gone and the run must get past
  // the language step to another failure code.
  std::ofstream(folder.File("mnevo.ini")) << "[MARNSHORT]\nMarn=\n";
  r = ulm::testing::RunProgram(ulm::testing::BuiltProgram("lscurbases"), {}, folder.Path());
  EXPECT_EQ(r.output.find("was not found"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("InitCurBases2 failed: -6"), std::string::npos) << r.output;
}

}  // namespace
