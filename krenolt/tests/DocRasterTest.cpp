// The table rasterb of the demo town: numbering of placements (also when another program takes a
// number meanwhile), a failed write, updates, and the column DPI added to an older table.
#include <gtest/gtest.h>

#include "DemoBasesTest.h"
#include "DemoSqlite.h"
#include "krenolt/RasterB.h"
#include "semvolt/CurBases.h"

using namespace demotest;

namespace {

class DocRasterTest : public DemoBasesTest {
 protected:
  void SetUp() override {
    DemoBasesTest::SetUp();
    if (HasFatalFailure()) return;
    Open();
    info.database = GetCurDB(2);
    info.BMPFILE = "/data/sheets/лист 12.png";
    info.XN = 9750, info.XK = 10000, info.YN = 10500, info.YK = 10750;
    info.XNPIC = 100, info.XKPIC = 900, info.YNPIC = 80, info.YKPIC = 880;
    info.DPI = 96;
  }
  std::vector<std::vector<std::string>> Rows(const std::string& sql) { return Sql(File("town.mdb"), sql); }
  RASTERINFO info;
};

TEST_F(DocRasterTest, PlacementsAreNumberedOnAndWritten) {
  EXPECT_EQ(InsertRasterB(&info), 1);
  EXPECT_EQ(InsertRasterB(&info), 2);
  auto r = Rows("SELECT RBID, NUMREG, BMPFILE, XN, XKPIC, DPI FROM rasterb ORDER BY RBID");
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[1][1], std::to_string(GetCurBaseNum()));
  EXPECT_EQ(r[1][2], "/data/sheets/лист 12.png");
  EXPECT_EQ(r[1][4], "900");
  EXPECT_EQ(r[1][5], "96");
  // The largest number deleted: the next placement takes it again.
  Exec(File("town.mdb"), "DELETE FROM rasterb WHERE RBID = 2");
  EXPECT_EQ(InsertRasterB(&info), 2);
  // Another program takes number 3 between the look-up and the write: 4 is written.
  Exec(File("town.mdb"),
       "CREATE TRIGGER other BEFORE INSERT ON rasterb WHEN NEW.RBID = 3 AND NOT EXISTS (SELECT 1 FROM rasterb WHERE "
       "RBID = 3) BEGIN INSERT INTO rasterb (RBID, BMPFILE) VALUES (3, 'other'); END");
  EXPECT_EQ(InsertRasterB(&info), 4);
  // Updates: the map rectangle or the guides of a placement; a number without row writes nothing.
  EXPECT_EQ(WriteRasterB(GetCurDB(2), true, 1, 1, 2, 3, 4), 1);
  EXPECT_EQ(WriteRasterB(GetCurDB(2), false, 1, 10.7, 20, 30, 40), 1);
  EXPECT_EQ(Rows("SELECT XN, YK, XNPIC FROM rasterb WHERE RBID = 1")[0], (std::vector<std::string>{"1.0", "4.0", "10"}));
  EXPECT_EQ(WriteRasterB(GetCurDB(2), true, 99, 1, 2, 3, 4), 0);
}

TEST_F(DocRasterTest, AFailedWriteGivesNoNumber) {
  Exec(File("town.mdb"), "CREATE TRIGGER refuse BEFORE INSERT ON rasterb BEGIN SELECT RAISE(ABORT, 'read-only'); END");
  EXPECT_EQ(InsertRasterB(&info), -1);
  EXPECT_EQ(Rows("SELECT count(*) FROM rasterb")[0][0], "0");
}

TEST_F(DocRasterTest, AnOlderTableGetsItsDpiColumn) {
  Close();
  Exec(File("town.mdb"), "ALTER TABLE rasterb DROP COLUMN DPI");
  Exec(File("town.mdb"), "INSERT INTO rasterb (RBID, BMPFILE) VALUES (1, 'old.bmp')");
  Open();
  info.database = GetCurDB(2);
  {
    CRRasterB probe(GetCurDB(2));
    EXPECT_FALSE(probe.HasDPI());
  }
  EXPECT_EQ(UpgradeRasterTable(GetCurDB(2)), 1);
  EXPECT_EQ(Rows("SELECT DPI FROM rasterb WHERE RBID = 1")[0][0], "-1");
  EXPECT_EQ(UpgradeRasterTable(GetCurDB(2)), 1);
  info.DPI = 120;
  EXPECT_EQ(InsertRasterB(&info), 2);
  EXPECT_EQ(Rows("SELECT DPI FROM rasterb WHERE RBID = 2")[0][0], "120");
}

}  // namespace
