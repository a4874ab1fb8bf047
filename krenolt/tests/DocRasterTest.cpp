// The table rasterb of the demo town: numbering of placements (also when another program takes a
// number meanwhile), a failed write, updates, and the column DPI added to an older table.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "DemoBasesTest.h"
#include "DemoSqlite.h"
#include "krenolt/RasterB.h"
#include "semvolt/CurBases.h"
#include "testing/UiTestApp.h"
#include "ui/CDC.h"
#include "ui/Picture.h"

using namespace demotest;

namespace {

class DocRasterTest : public DemoBasesTest {
 protected:
  void SetUp() override {
    DemoBasesTest::SetUp();
    if (HasFatalFailure()) return;
    Open();
    // The placements numbered here are the tests' own: the demo town's is taken out.
    demotest::Exec(File("town.mdb"), "DELETE FROM rasterb");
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
  const std::string other = "INSERT INTO rasterb (RBID, BMPFILE) VALUES (3, 'other')";
  if (ServerSchemaOf(File("town.mdb")).empty())
    Exec(File("town.mdb"), "CREATE TRIGGER other BEFORE INSERT ON rasterb WHEN NEW.RBID = 3 AND NOT EXISTS (SELECT 1 "
                           "FROM rasterb WHERE RBID = 3) BEGIN " + other + "; END");
  else  // the server runs a trigger's own insert through the trigger again
    Exec(File("town.mdb"), "CREATE FUNCTION other() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF pg_trigger_depth() = 1 "
                           "AND NEW.RBID = 3 AND NOT EXISTS (SELECT 1 FROM rasterb WHERE RBID = 3) THEN " + other +
                           "; END IF; RETURN NEW; END $$; CREATE TRIGGER other BEFORE INSERT ON rasterb FOR EACH ROW "
                           "EXECUTE FUNCTION other()");
  EXPECT_EQ(InsertRasterB(&info), 4);
  // Updates: the map rectangle or the guides of a placement; a number without row writes nothing.
  EXPECT_EQ(WriteRasterB(GetCurDB(2), true, 1, 1, 2, 3, 4), 1);
  EXPECT_EQ(WriteRasterB(GetCurDB(2), false, 1, 10.7, 20, 30, 40), 1);
  EXPECT_EQ(Rows("SELECT XN, YK, XNPIC FROM rasterb WHERE RBID = 1")[0], (std::vector<std::string>{"1.0", "4.0", "10"}));
  EXPECT_EQ(WriteRasterB(GetCurDB(2), true, 99, 1, 2, 3, 4), 0);
}

TEST_F(DocRasterTest, AFailedWriteGivesNoNumber) {
  RefuseWrites(File("town.mdb"), "rasterb", "INSERT");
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

namespace {

// A scanned sheet with its guides drawn at known places: the guides put the sheet's corners where
// the map has them, and every pixel of the picture at its place between them.
TEST(DocRasterPlace, KnownGuidesGiveThePlacement) {
  ulm::testing::EnsureUiApp();
  auto dir = std::filesystem::temp_directory_path() / ("docraster-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::string png = (dir / "sheet.png").string();
  {
    CImageDC dc(400, 300);
    dc.FillSolidRect(0, 0, 400, 300, RGB(255, 255, 255));
    for (int x : {40, 360}) dc.FillSolidRect(x, 0, 1, 300, RGB(255, 0, 0));
    for (int y : {30, 270}) dc.FillSolidRect(0, y, 400, 1, RGB(255, 0, 0));
    ASSERT_TRUE(dc.SavePng(png.c_str()));
  }
  CPicture pic;
  ASSERT_EQ(LoadPictureFile(png.c_str(), pic), 0);
  // The guides found on the picture.
  std::vector<LONG> columns, rows;
  for (int x = 0; x < pic.GetPixelSize().cx; ++x)
    if (pic.GetPixel(x, 150) == RGB(255, 0, 0)) columns.push_back(x);
  for (int y = 0; y < pic.GetPixelSize().cy; ++y)
    if (pic.GetPixel(200, y) == RGB(255, 0, 0)) rows.push_back(y);
  ASSERT_EQ(columns, (std::vector<LONG>{40, 360}));
  ASSERT_EQ(rows, (std::vector<LONG>{30, 270}));
  RASTERB r;
  r.XN = 9750, r.XK = 10000, r.YN = 10750, r.YK = 10500;  // the picture's rows run from north to south
  r.XNPIC = columns[0], r.XKPIC = columns[1], r.YNPIC = rows[0], r.YKPIC = rows[1];
  EXPECT_DOUBLE_EQ(PictureToMapX(r, 40), 9750);
  EXPECT_DOUBLE_EQ(PictureToMapX(r, 360), 10000);
  EXPECT_DOUBLE_EQ(PictureToMapX(r, 200), 9875);
  EXPECT_DOUBLE_EQ(PictureToMapX(r, 0), 9750 - 40 * 250.0 / 320);
  EXPECT_DOUBLE_EQ(PictureToMapY(r, 270), 10500);
  EXPECT_DOUBLE_EQ(PictureToMapY(r, 0), 10750 + 30 * 250.0 / 240);
  // A frame wider than the picture gives a range wider than the picture.
  EXPECT_EQ(GuideRange(CSize(800, 300), CSize(400, 300)), CSize(800, 300));
  EXPECT_EQ(GuideRange(CSize(400, 600), CSize(400, 300)), CSize(400, 600));
  // The sheet's aspect kept: the second vertical guide follows the first.
  MoveGuideKeepingAspect(r, 0, 50, 320.0 / 240.0);
  EXPECT_EQ(r.XKPIC, 50 + 320);
  MoveGuideKeepingAspect(r, 3, 290, 320.0 / 240.0);
  EXPECT_EQ(r.XKPIC, 50 + LONG(260 * 320.0 / 240.0));
  std::filesystem::remove_all(dir);
}

}  // namespace
