// Recordsets of the type tables on a base of our own: optional columns bound when present.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "jentrup/TypeTables.h"
#include "testing/RunProgram.h"
#include "testing/TempFolder.h"
#include "testing/TempOdbc.h"
#include "testing/UiTestApp.h"

namespace {

// Checks how the recordsets of the type tables adapt their bound columns to the table they are
// given, and how rows arrive through sOpen. The fixture writes a small schema into a temporary
// folder, has the mkregion program build a base from it and opens that base by file. Most column
// checks only construct a recordset and look at its field count and flags; the reading test first
// adds rows with a second run of mkregion. The last test leaves this base aside and reads the
// graphics base of the demo town.
class TypeTables : public ::testing::Test {
 protected:
  void SetUp() override {
    ulm::testing::EnsureUiApp();
    std::filesystem::create_directories(m_folder.File("schema"));
    // The stream is a temporary, closed at the end of this statement, so the file is complete on
    // disk before mkregion reads it.
    std::ofstream(m_folder.File("schema/t.sql"))
        << "-- groups: 3\n"
           "CREATE TABLE tpfont (NUMFONT BYTE NOT NULL, NAMFONT VARCHAR(255), FONTSTYLE BYTE);\n"
           "CREATE TABLE tpfont2 (NUMFONT BYTE NOT NULL, NAMFONT VARCHAR(255), FONTSTYLE BYTE, CHARSET BYTE);\n"
           "CREATE TABLE TPFONT3 (NUMFONT BYTE, NAMFONT VARCHAR(255), FONTSTYLE BYTE, CHARSET BYTE);\n"
           "CREATE TABLE corresp (TYPENODE BYTE, TNAMNODE VARCHAR(255), LEVMN BYTE, NUMFIG INTEGER);\n"
           "CREATE TABLE desequip (WHATEQ BYTE, NAMWHAT VARCHAR(255), DATANAME VARCHAR(255), NUMSYMB BYTE,"
           " NECCOND BYTE, INSTRUCT BYTE);\n"
           "CREATE TABLE typtrosk (NAMSCHEM VARCHAR(255), TYPTROSK BYTE, VIDOBJ BYTE);\n"
           "CREATE TABLE tplineprim (VIDOBJ BYTE, TYPE BYTE, USEORDER BYTE, NUMFIG INTEGER, SIZX REAL, SIZY REAL,"
           " STEP REAL);\n";
    auto r = ulm::testing::RunProgram(ulm::testing::BuiltProgram("mkregion"),
                                      {"--schema", m_folder.File("schema"), "city:city.mdb:3"}, m_folder.Path());
    // A failed ASSERT in SetUp keeps the test body from running, so no test works on a base that
    // was not built. The program's output goes into the failure message.
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // By file, not by data source: the driver manager keeps the data sources of the first test's
    // folder for the rest of the process.
    ASSERT_EQ(m_db.OpenNet(("ODBC;DRIVER={Microsoft Access Driver (*.mdb)};DBQ=" + m_folder.File("city.mdb")).c_str(), 0),
              1);
  }
  // Runs SQL on the base through mkregion rather than through m_db. Each call overwrites rows.sql.
  // A failed ASSERT in here leaves only this helper, and the calling test goes on.
  void Rows(const std::string& sql) {
    std::ofstream(m_folder.File("rows.sql")) << sql;
    auto r = ulm::testing::RunProgram(ulm::testing::BuiltProgram("mkregion"), {"--run", "city", "rows.sql"},
                                      m_folder.Path());
    ASSERT_EQ(r.exitCode, 0) << r.output;
  }
  // The order of these three members matters: the ODBC environment is set up from the folder's
  // path, and destruction runs backwards, so the database object goes first and the folder last.
  ulm::testing::TempFolder m_folder;
  ulm::testing::TempOdbcEnvironment m_odbc{m_folder.Path()};
  CDatabNet m_db;
};

TEST_F(TypeTables, OptionalColumnsFollowTheNamedTable) {
  CTPFont without(&m_db, "tpfont");
  EXPECT_EQ(without.m_nFields, 3u);
  EXPECT_EQ(without.m_bCHARSET, 0);
  // Brackets and upper case do not hinder the match: the table was created as tpfont2, and its
  // CHARSET column is still found, which makes four fields instead of three.
  CTPFont with(&m_db, "[TPFONT2]");
  EXPECT_EQ(with.m_nFields, 4u);
  EXPECT_EQ(with.m_bCHARSET, 1);
  // Without a column-list name no optional column is present, and the default source is read.
  CTPFont plain(&m_db, "");
  EXPECT_EQ(plain.m_nFields, 3u);
  EXPECT_STREQ(plain.GetDefaultSQL(), "[TPFONT]");

  CCorresp corresp(&m_db, "corresp");
  // Two of the six optional columns are in the table, so 23 fields are bound in any case and 25 in
  // all. The recordset is not opened here; the table itself has just four columns.
  EXPECT_EQ(corresp.m_nFields, 25u);  // LEVMN and NUMFIG of the six
  // Columns that are not in the table keep the value set at construction, here 255.
  EXPECT_EQ(corresp.m_EL, 255);
  EXPECT_EQ(corresp.m_FICT, 255);
  EXPECT_TRUE(corresp.m_bNUMFIG && corresp.m_bLEVMN && !corresp.m_bGOTOREG);

  CDesEquip kinds(&m_db);  // stored as INSTRUCT, looked up as InStruct
  EXPECT_EQ(kinds.m_bINSTRUCT, 1);
  EXPECT_EQ(kinds.m_bForDamage, 0);
  CTypTroskTable schemes(&m_db);
  EXPECT_EQ(schemes.m_bRASTERPATH, 0);
  EXPECT_TRUE(schemes.m_RASTERPATH.IsEmpty());
  CScrExist exist(&m_db);
  EXPECT_EQ(exist.m_nFields, 2u);
}

TEST_F(TypeTables, RowsReadThroughTheOpener) {
  Rows("INSERT INTO tpfont2 VALUES (1, 'Arial', 2, 204);"
       "INSERT INTO tpfont2 VALUES (2, 'Courier New', 1, 0);"
       "INSERT INTO tplineprim VALUES (7, 1, 1, 300, 1.5, 2.5, 10);");
  CTPFont fonts(&m_db, "tpfont2");
  // Set before opening, since the checks below rely on Arial, number 1, being the first row.
  fonts.m_strSort = "NUMFONT";
  ASSERT_EQ(sOpen(&fonts, 1), 1);
  ASSERT_FALSE(fonts.IsEOF());
  EXPECT_EQ(fonts.m_NUMFONT, 1);
  EXPECT_STREQ(fonts.m_NAMFONT, "Arial");
  // The fourth column is read because the recordset was built with the name of a table that has
  // it; the plain tpfont has none.
  EXPECT_EQ(fonts.m_CHARSET, 204);
  fonts.MoveNext();
  EXPECT_EQ(fonts.m_FONTSTYLE, 1);
  fonts.Close();
  // The line primitives read their own table whatever name is passed.
  CTPLinePrim prim(&m_db, "whatever");
  ASSERT_EQ(sOpen(&prim, 1), 1);
  ASSERT_FALSE(prim.IsEOF());
  EXPECT_EQ(prim.m_NUMFIG, 300);
  EXPECT_FLOAT_EQ(prim.m_SIZY, 2.5f);
}

}  // namespace

#include "DemoTestSupport.h"

namespace {

class ScreenTypes : public demotest::DemoTownTest {};

TEST_F(ScreenTypes, ExistingKindsAndTypesOfTheGraphicsBase) {
  ulm::testing::EnsureUiApp();
  CDatabNet scr;
  ASSERT_EQ(scr.OpenNet("ODBC;DSN=Ulm_Scr", 0), 1);
  CScrExist exist(&scr);
  ASSERT_EQ(sOpen(&exist, 1), 1);
  int rows = 0;
  for (; !exist.IsEOF(); exist.MoveNext()) ++rows;
  exist.Close();
  // The recordset must yield one row for each distinct pair of VIDOBJ and TYPE, however many rows
  // of scr share the pair.
  EXPECT_EQ(rows, Count(demotest::Scr, "SELECT COUNT(*) FROM (SELECT DISTINCT VIDOBJ, TYPE FROM scr)"));
  // Keeps the comparison above from passing on an empty table, where both counts would be 0.
  EXPECT_GT(rows, 3);
  scr.Close();
}

}  // namespace
