// The map-object writer on a generated region's graphics tables: a new screen row and its outline
// points written by one writer for several objects hold each object's own values, an empty name
// and a level at its null mark stored as NULL, the coordinates as the single-precision values the
// recordsets keep.

#include "RegionFixture.h"
#include "semvolt/CurBases.h"
#include "semvolt/Grafstr.h"
#include "testing/MessageBoxAnswerer.h"
#include "testing/UiTestApp.h"

using namespace semvolt_test;

namespace {

// Sets the writer up for an edge object of two points (a fresh object, doubled lines at scale 100),
// as the node drawing writes a chamber's edges.
void StartEdge(Cgrafstr& w, long num, BYTE level, int type, double x1, double y1, double x2, double y2) {
  w.StartObject();
  w.VIDOBJ = 4;
  w.NUM = num;
  w.DLEVEL = level;
  w.TYPE = type;
  w.m_bDoubles = 1;
  w.m_nOperation = 5;
  w.m_dScale = 100.0;
  w.NUMPOINT = 2;
  w.m_x.SetSize(2);
  w.m_y.SetSize(2);
  w.m_x[0] = x1;
  w.m_y[0] = y1;
  w.m_x[1] = x2;
  w.m_y[1] = y2;
}

class GrafstrWriteTest : public FullRegionTest {
 protected:
  void SetUp() override {
    FullRegionTest::SetUp();
    if (IsSkipped()) return;
    ulm::testing::EnsureUiApp();
    Run("net12", SchemaText("graphics.sql"));
    SetCurBasesCommandLine("");
    ASSERT_EQ(InitCurBases2(0xFFFFFFFFUL, nullptr), 1);
  }
  void TearDown() override {
    DoneCurBases();
    SetCurBasesCommandLine(nullptr);
  }
  // The rows of a query on the base, each as its columns' texts.
  std::vector<std::vector<std::string>> Rows(const std::string& sql) {
    CRecordNet rs(GetCurDB(4), sql.c_str());
    EXPECT_EQ(sOpen(&rs, 1), 1) << sql;
    std::vector<std::vector<std::string>> out;
    for (; rs.IsOpen() && !rs.IsEOF(); rs.MoveNext()) {
      std::vector<std::string> row;
      for (short i = 0; i < rs.GetODBCFieldCount(); ++i) {
        CString text;
        rs.GetFieldValueNet(i, text);
        row.push_back(text.str());
      }
      out.push_back(row);
    }
    return out;
  }
};

}  // namespace

TEST_F(GrafstrWriteTest, EachNewRowAndItsPointsHoldTheirObjectsValues) {
  Cgrafstr w(GetCurDB(4), "scr", 0, GetCurDB(4));
  ASSERT_EQ(w.m_nState, 0) << w.m_strError.str();
  w.m_bDoubles = 1;
  w.m_nOperation = 5;
  w.m_dScale = 100.0;
  w.m_nInvalv = 0;
  struct Case {
    int vidobj;
    long num;
    int level;
    int type;
    double x1, y1, x2, y2;
    float cx, cy;  // the centre the writer worked out
  } cases[] = {
      {4, 70001, 20, 3, 123.456, 78.9, 200.125, 80.3, 0, 0},
      {4, 70002, 255, 5, 10.1, 20.2, 30.3, 40.4, 0, 0},  // a level at the null mark is stored as NULL
      {0, 70003, 21, 1, 1000.7, 2000.3, 1500.9, 2500.1, 0, 0},
  };
  for (Case& c : cases) {
    w.VIDOBJ = BYTE(c.vidobj);
    w.NUM = c.num;
    w.DLEVEL = BYTE(c.level);
    w.TYPE = c.type;
    w.NAME = "ignored";  // a branch's and an edge's name is not kept
    w.NUMPOINT = 2;
    w.m_x.SetSize(2);
    w.m_y.SetSize(2);
    w.m_x[0] = c.x1;
    w.m_y[0] = c.y1;
    w.m_x[1] = c.x2;
    w.m_y[1] = c.y2;
    ASSERT_EQ(w.writgraf(), 0) << w.m_strError.str();
    c.cx = w.XCENTER;
    c.cy = w.YCENTER;
  }
  // Written again under the same number: one row, its points replaced.
  w.VIDOBJ = 4;
  w.NUM = 70001;
  w.DLEVEL = 20;
  w.TYPE = 3;
  cases[0].x2 = 210.5;
  w.m_x[0] = cases[0].x1;
  w.m_y[0] = cases[0].y1;
  w.m_x[1] = cases[0].x2;
  w.m_y[1] = cases[0].y2;
  ASSERT_EQ(w.writgraf(), 0) << w.m_strError.str();
  cases[0].cx = w.XCENTER;
  cases[0].cy = w.YCENTER;

  auto rows = Rows("SELECT VIDOBJ, NUM, TYPE, NUMPOINT FROM scr WHERE NUM > 70000 ORDER BY NUM");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(Rows("SELECT NUM FROM scr WHERE NUM > 70000 AND NAME IS NULL").size(), 3u);
  EXPECT_EQ(Rows("SELECT NUM, DLEVEL FROM scr WHERE NUM > 70000 AND DLEVEL IS NOT NULL ORDER BY NUM"),
            (std::vector<std::vector<std::string>>{{"70001", "20"}, {"70003", "21"}}));
  for (size_t i = 0; i < 3; ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(rows[i], (std::vector<std::string>{std::to_string(c.vidobj), std::to_string(c.num),
                                                 std::to_string(c.type), "2"}))
        << c.num;
    auto points = Rows("SELECT VIDOBJ, NPOINT, X, Y FROM scrxy WHERE NUM = " + std::to_string(c.num) +
                       " ORDER BY NPOINT");
    ASSERT_EQ(points.size(), 2u) << c.num;
    const double xs[] = {c.x1, c.x2}, ys[] = {c.y1, c.y2};
    for (size_t p = 0; p < 2; ++p) {
      EXPECT_EQ(points[p][0], std::to_string(c.vidobj));
      EXPECT_EQ(points[p][1], std::to_string(p + 1));
      EXPECT_EQ(float(std::stod(points[p][2])), float(xs[p])) << c.num << " point " << p + 1;
      EXPECT_EQ(float(std::stod(points[p][3])), float(ys[p])) << c.num << " point " << p + 1;
    }
    auto centre = Rows("SELECT XCENTER, YCENTER FROM scr WHERE NUM = " + std::to_string(c.num));
    ASSERT_EQ(centre.size(), 1u);
    EXPECT_EQ(float(std::stod(centre[0][0])), c.cx) << c.num;
    EXPECT_EQ(float(std::stod(centre[0][1])), c.cy) << c.num;
    EXPECT_FALSE(Rows("SELECT SQX FROM scrsq WHERE NUM = " + std::to_string(c.num)).empty()) << c.num;
  }
}

TEST_F(GrafstrWriteTest, AWriterKeptForARunWritesEachObjectAsANewOneWould) {
  Cgrafstr w(GetCurDB(4), "scr", 0, GetCurDB(4));
  ASSERT_EQ(w.m_nState, 0) << w.m_strError.str();
  // An edge drawn with its half-width and shift (a line across the pipe), as the node drawing
  // writes the edges of a chamber drawn with widths.
  auto edge = [&w](long num, double x2) {
    StartEdge(w, num, 20, 3, 100, 100, x2, 100);
    w.m_nInvalv = 3;
  };
  edge(70011, 300);
  w.m_dHalf = 2;
  w.m_dPosition = 3;
  ASSERT_EQ(w.writgraf(), 0) << w.m_strError.str();
  // The next object starts as in a new writer: without a width of its own it has no size, whatever
  // the last object had (a new writer refuses it the same way).
  w.CloseTables();
  edge(70012, 300);
  EXPECT_EQ(w.writgraf(), 202);
  Cgrafstr fresh(GetCurDB(4), "scr", 0, GetCurDB(4));
  fresh.VIDOBJ = 4;
  fresh.NUM = 70012;
  fresh.m_bDoubles = 1;
  fresh.m_nOperation = 5;
  fresh.m_nInvalv = 3;
  fresh.NUMPOINT = 2;
  fresh.m_x.Add(100);
  fresh.m_y.Add(100);
  fresh.m_x.Add(300);
  fresh.m_y.Add(100);
  EXPECT_EQ(fresh.writgraf(), 202);
  EXPECT_TRUE(Rows("SELECT NUM FROM scr WHERE NUM = 70012").empty());
  // With its tables closed between runs, a change and a deletion read through them again.
  edge(70011, 400);
  w.m_dHalf = 2;
  w.m_nOperation = 1;
  w.TYPE = 7;
  ASSERT_EQ(w.writgraf(), 0) << w.m_strError.str();
  EXPECT_EQ(Rows("SELECT TYPE, NUMPOINT FROM scr WHERE NUM = 70011"),
            (std::vector<std::vector<std::string>>{{"7", "2"}}));
  w.CloseTables();
  w.StartObject();
  w.VIDOBJ = 4;
  w.NUM = 70011;
  w.m_nOperation = 4;
  ASSERT_EQ(w.writgraf(), 0) << w.m_strError.str();
  EXPECT_TRUE(Rows("SELECT NUM FROM scr WHERE NUM = 70011").empty());
  EXPECT_TRUE(Rows("SELECT NUM FROM scrxy WHERE NUM = 70011").empty());
  EXPECT_TRUE(Rows("SELECT NUM FROM scrsq WHERE NUM = 70011").empty());
}

TEST_F(GrafstrWriteTest, ABatchLeavesTheRowsTheObjectsWrittenOneByOneLeave) {
  CDatabNet* graphics = GetCurDB(4);
  Cgrafstr w(graphics, "scr", 0, graphics);
  ASSERT_EQ(w.m_nState, 0) << w.m_strError.str();
  // Edges of a chamber; more of them than one statement takes, of different lengths (one square
  // or several), one written twice in the batch (the second one holds, as written one by one).
  const long first = 71001, count = 37;
  auto edge = [&w](long num, double length) {
    const double x = 100 + num % 7;
    StartEdge(w, num, BYTE(20 + num % 3), int(num % 5), x, 200, x + length, 200 + length / 2);
  };
  auto lengthOf = [](long num, bool second) { return second ? 40.0 + double(num % 4) * 900 : 30.0 + double(num % 3) * 500; };
  auto writeAll = [&](bool second) {
    for (long n = first; n < first + count; ++n) {
      edge(n, lengthOf(n, second));
      ASSERT_EQ(w.writgraf(), 0) << n << " " << w.m_strError.str();
    }
  };
  auto all = [&] {
    const std::string mine = " WHERE NUM >= 71001 AND NUM < 72000";
    auto rows = Rows("SELECT * FROM scr" + mine + " ORDER BY VIDOBJ, NUM");
    auto points = Rows("SELECT * FROM scrxy" + mine + " ORDER BY VIDOBJ, NUM, NPOINT");
    auto squares = Rows("SELECT * FROM scrsq" + mine + " ORDER BY VIDOBJ, NUM, SQX, SQY");
    rows.insert(rows.end(), points.begin(), points.end());
    rows.insert(rows.end(), squares.begin(), squares.end());
    return rows;
  };
  // One by one: the first drawing, then the second over it.
  writeAll(false);
  const auto expected = all();
  ASSERT_GT(Rows("SELECT NUM FROM scrsq WHERE NUM >= 71001 AND NUM < 72000").size(), size_t(2 * count));
  writeAll(true);
  ASSERT_NE(all(), expected);
  // The first drawing again as one batch in the caller's transaction, over the second's rows.
  ASSERT_TRUE(graphics->BeginTrans());
  w.BeginBatch();
  edge(first + 5, 2000);
  ASSERT_EQ(w.writgraf(), 0) << w.m_strError.str();
  writeAll(false);
  ASSERT_EQ(w.EndBatch(), 0) << w.m_strError.str();
  ASSERT_TRUE(graphics->CommitTrans());
  EXPECT_EQ(all(), expected);

  // Objects dropped from a batch are not written by a later one.
  writeAll(true);
  const auto second = all();
  ASSERT_TRUE(graphics->BeginTrans());
  w.BeginBatch();
  edge(first, 10);
  ASSERT_EQ(w.writgraf(), 0) << w.m_strError.str();
  w.DropBatch();
  ASSERT_EQ(w.EndBatch(), 0);
  ASSERT_TRUE(graphics->CommitTrans());
  EXPECT_EQ(all(), second);

  // Outside a transaction each object is written at once.
  w.BeginBatch();
  edge(first, lengthOf(first, false));
  ASSERT_EQ(w.writgraf(), 0) << w.m_strError.str();
  EXPECT_EQ(Rows("SELECT NUM FROM scrsq WHERE NUM = 71001").size(),
            size_t(std::count_if(expected.begin(), expected.end(), [](const std::vector<std::string>& r) {
              return r.size() == 4 && r[1] == "71001";
            })));
  ASSERT_EQ(w.EndBatch(), 0);
}

TEST_F(GrafstrWriteTest, ABatchOverOldRowsLeavesWhatDeletingAndInsertingThemLeaves) {
  // A column the writer does not name, and tables of another family without keys, which the base
  // cannot write a row over: their batches delete and insert.
  Run("net12",
      "ALTER TABLE scr ADD COLUMN EXTRA LONG;\n"
      "CREATE TABLE scrT (VIDOBJ BYTE, NUM INTEGER, DLEVEL BYTE, TYPE INTEGER, NAME VARCHAR(255), XCENTER REAL,"
      " YCENTER REAL, SIZEOBJ REAL, NUMPOINT INTEGER);\n"
      "CREATE TABLE scrTxy (VIDOBJ BYTE, NUM INTEGER, NPOINT INTEGER, X REAL, Y REAL);\n"
      "CREATE TABLE scrTsq (VIDOBJ BYTE, NUM INTEGER, SQX INTEGER, SQY INTEGER);\n");
  DoneCurBases();
  ASSERT_EQ(InitCurBases2(0xFFFFFFFFUL, nullptr), 1);
  CDatabNet* graphics = GetCurDB(4);
  for (const std::string table : {"scr", "scrT"}) {
    SCOPED_TRACE(table);
    Cgrafstr w(graphics, table.c_str(), 0, graphics);
    ASSERT_EQ(w.m_nState, 0) << w.m_strError.str();
    const long first = 73001;
    // The first drawing: branches of three points, some long enough to cover several squares; the
    // second: two points each, other lengths, and one object more.
    auto draw = [&](long num, bool second) {
      const double length = second ? 40.0 + double(num % 3) * 700 : 30.0 + double(num % 4) * 600;
      StartEdge(w, num, 20, int(num % 5), 100 + num % 7, 200, 100 + num % 7 + length, 200 + length / 2);
      w.VIDOBJ = 0;
      if (!second) {
        w.NUMPOINT = 3;
        w.m_x.SetSize(3);
        w.m_y.SetSize(3);
        w.m_x[2] = w.m_x[1] + length;
        w.m_y[2] = 200;
      }
    };
    auto drawAll = [&](bool second) {
      for (long n = first; n < first + (second ? 21 : 20); ++n) {
        draw(n, second);
        ASSERT_EQ(w.writgraf(), 0) << n << " " << w.m_strError.str();
      }
    };
    auto all = [&] {
      const std::string mine = " WHERE VIDOBJ = 0 AND NUM >= 73001 AND NUM < 74000";
      auto rows = Rows("SELECT * FROM " + table + mine + " ORDER BY NUM");
      for (const char* part : {"xy", "sq"}) {
        auto more = Rows("SELECT * FROM " + table + part + mine + " ORDER BY 1, 2, 3, 4");
        rows.insert(rows.end(), more.begin(), more.end());
      }
      return rows;
    };
    auto markExtra = [&] {
      if (table == "scr") ASSERT_EQ(graphics->ExecuteSQLNet("UPDATE scr SET EXTRA = 5 WHERE VIDOBJ = 0"), 1);
    };
    // One by one, each object's rows deleted and inserted.
    drawAll(false);
    markExtra();
    drawAll(true);
    const auto expected = all();
    ASSERT_EQ(Rows("SELECT NUM FROM " + table + "xy WHERE VIDOBJ = 0 AND NPOINT = 3 AND NUM >= 73001").size(), 0u);
    // The same over the first drawing as one batch in the caller's transaction.
    drawAll(false);
    markExtra();
    ASSERT_NE(all(), expected);
    ASSERT_TRUE(graphics->BeginTrans());
    w.BeginBatch();
    drawAll(true);
    ASSERT_EQ(w.EndBatch(), 0) << w.m_strError.str();
    ASSERT_TRUE(graphics->CommitTrans());
    EXPECT_EQ(all(), expected);
  }
}

TEST_F(GrafstrWriteTest, ANewNumberRefusedByAnotherUniqueKeyFailsAtOnceWithItsMessage) {
  // One figure per symbol: the second symbol's row duplicates that key, not its number, so no
  // further number is tried; the refusal is shown and nothing of the symbol is written.
  Run("net12", "CREATE UNIQUE INDEX onefigure ON icon (NUMFIG)");
  Cgrafstr w(GetCurDB(4), "scr", 0, GetCurDB(4));
  ASSERT_EQ(w.m_nState, 0) << w.m_strError.str();
  auto symbol = [&](double x) {
    StartEdge(w, 0, 20, 3, x, x, 0, 0);
    w.VIDOBJ = 7;
    w.NUMPOINT = 3;
    w.m_x.SetSize(3);
    w.m_y.SetSize(3);
    w.m_x[2] = 3;
    w.m_y[2] = 4;
  };
  symbol(1);
  ASSERT_EQ(w.writgraf(), 0) << w.m_strError.str();
  symbol(5);
  ulm::testing::MessageBoxAnswerer boxes;
  EXPECT_NE(w.writgraf(), 0);
  EXPECT_GE(boxes.Count(), 1u);
  EXPECT_EQ(Rows("SELECT Count(*) FROM icon"), (std::vector<std::vector<std::string>>{{"1"}}));
  EXPECT_EQ(Rows("SELECT Count(*) FROM scr WHERE VIDOBJ=7"), (std::vector<std::vector<std::string>>{{"1"}}));
}
