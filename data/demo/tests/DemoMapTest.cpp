// The map records on the demo town: drawing types loaded into the caches, screen objects read in
// rowsets, valve states, the graphic structure writer and the names of a cascade deletion, each
// checked against the database files read with the SQLite library.
#include <unistd.h>

#include <cmath>
#include <map>
#include <tuple>

#include "DemoIconSymbols.h"
#include "../../../semvolt/tests/DialogAnswers.h"
#include "DemoBasesTest.h"
#include "DemoSqlite.h"
#include "semvolt/CurBases.h"
#include "semvolt/DrawTypes.h"
#include "semvolt/DynDel.h"
#include "semvolt/Grafstr.h"
#include "semvolt/MapTables.h"
#include "semvolt/NetObjects.h"
#include "semvolt/ScrQuery.h"
#include "testing/MessageBoxAnswerer.h"
#include "testing/UiTestApp.h"
#include "ui/Controls.h"

using namespace demotest;

namespace {

// Fixture for tests that compare two readings of the same demo bases: one through the program's
// record classes and caches, one through plain SQL on the files. The SQL side supplies the
// expected values, so the helpers here must not go through the classes under test.
class DemoMapTest : public DemoBasesTest {
 protected:
  // Takes the first column of the first row, so the statement has to yield a row with a number in
  // it; an aggregate such as count(*) does so even on an empty table.
  long SqlCount(const char* file, const std::string& sql) { return std::stol(Sql(File(file), sql)[0][0]); }
  // A count summed over the city bases of the region's networks.
  long CitiesCount(const std::string& sql) {
    long sum = 0;
    // The statement runs unchanged on each base of group 3, so the tables and columns it names
    // have to exist in all of them.
    for (const demo::DemoBase& b : demo::DemoBases())
      if (b.group == 3) sum += SqlCount(b.file, sql);
    return sum;
  }
  static int ListSize(const ListLevels& l) { return int(l.GetCount()); }

  // The objects of one square through CQueryScr in rowsets of the given size: kind, number,
  // name and the points (decoded from XYB or XY where the table has them).
  using Obj = std::tuple<int, long, std::string, std::vector<std::pair<double, double>>>;
  // Returns the objects in the order the recordset delivers them. The tests compare whole vectors,
  // so that order counts as much as the contents.
  std::vector<Obj> ReadSquare(CDatabNet* db, int sqx, int sqy, int rowset) {
    CQueryScr q(db, 4);
    // The rectangle holds square numbers, not coordinates. Equal corners stand for one square, so
    // the range includes both its ends.
    RECT r{sqx, sqy, sqx, sqy};
    q.m_strFilter = GetSQFilter(&r, false, false);
    DWORD options = CRecordset::readOnly;
    // A rowset of 1 leaves the size and the multi-row flag untouched, which exercises the plain
    // single-row path. Larger sizes have to be set before the open.
    if (rowset > 1) {
      q.SetRowsetSize(DWORD(rowset));
      options |= CRecordset::useMultiRowset;
    }
    // EXPECT is used because ASSERT returns without a value and would not compile in a function
    // that returns a vector. A failed open is therefore reported and the function goes on.
    EXPECT_EQ(q.OpenNet("", options, "", CRecordset::forwardOnly), 1) << q.m_blok.m_strError.str() << q.GetSQL().str();
    std::vector<Obj> out;
    for (; !q.IsEOF(); q.MoveNext()) {
      std::pair<double, double> pt{q.m_X, q.m_Y};
      // With a point table there is one row per point, so a row with the same kind and number as
      // the last object only adds its point. This needs the rows of an object to come one after
      // another. Without a point table a repeated object stays a second entry and makes the
      // comparison fail.
      if (!out.empty() && std::get<0>(out.back()) == q.m_VIDOBJ && std::get<1>(out.back()) == q.m_NUM &&
          q.HasPointTable()) {
        std::get<3>(out.back()).push_back(pt);
        continue;
      }
      std::vector<std::pair<double, double>> pts;
      if (q.HasPointTable()) {
        pts.push_back(pt);
      } else {
        // CPoint holds integers, so the outline is decoded at a scale of 1000 and divided again
        // afterwards: 12.345 travels as 12345. Digits beyond the thousandth are lost on this path,
        // unlike on the point table path.
        CArray<CPoint, CPoint&> p;
        p.SetSize(q.m_NUMPOINT);
        if (q.m_bHasXYB)
          DivXYB(1000.0, q.m_XYB, q.m_NUMPOINT, &p, false, q.m_NUM, q.m_VIDOBJ);
        else
          DivXY(1000.0, q.m_XY, q.m_NUMPOINT, &p, false, q.m_NUM, q.m_VIDOBJ);
        for (INT_PTR i = 0; i < p.GetSize(); ++i) pts.push_back({p[i].x / 1000.0, p[i].y / 1000.0});
      }
      out.emplace_back(q.m_VIDOBJ, q.m_NUM, q.m_NAME.str(), pts);
    }
    return out;
  }
  // The same objects read with the SQLite library.
  std::vector<Obj> ReadSquareDirect(int sqx, int sqy) {
    // The join gives one row per point, and ordering by kind, number and point number keeps an
    // object's points together and in sequence. The grouping below and the comparison with
    // ReadSquare both depend on it.
    auto rows = Sql(File("graphics.mdb"),
                    "SELECT s.VIDOBJ, s.NUM, s.NAME, x.X, x.Y FROM scrsq q JOIN scr s ON s.VIDOBJ = q.VIDOBJ AND s.NUM = "
                    "q.NUM JOIN scrxy x ON x.VIDOBJ = s.VIDOBJ AND x.NUM = s.NUM WHERE q.SQX = " +
                        std::to_string(sqx) + " AND q.SQY = " + std::to_string(sqy) +
                        " ORDER BY s.VIDOBJ, s.NUM, x.NPOINT");
    std::vector<Obj> out;
    for (auto& r : rows) {
      int kind = std::stoi(r[0]);
      long num = std::stol(r[1]);
      // The vectors are compared with ==, so the text has to be narrowed to float before it is
      // widened to double. 0.1 becomes 0.100000001490116 this way, and parsing straight to double
      // would differ in the last digits.
      std::pair<double, double> pt{float(std::stod(r[3])), float(std::stod(r[4]))};
      if (!out.empty() && std::get<0>(out.back()) == kind && std::get<1>(out.back()) == num) {
        std::get<3>(out.back()).push_back(pt);
        continue;
      }
      std::string name = r[2];
      // Names of these kinds are compared exactly as stored, blanks included. Names of the other
      // kinds are trimmed before the comparison.
      bool text = kind == 2 || kind == 5 || kind == 6 || (kind >= 8 && kind <= 12);
      if (!text) {
        CString t = name.c_str();
        name = t.Trim().str();
      }
      out.emplace_back(kind, num, name, std::vector<std::pair<double, double>>{pt});
    }
    return out;
  }
  // Ties on the number of objects are broken by the coordinates, so repeated calls on the same
  // data give the same square. At least one row in scrsq is required.
  std::pair<int, int> BusiestSquare() {
    auto r = Sql(File("graphics.mdb"),
                 "SELECT SQX, SQY FROM scrsq GROUP BY SQX, SQY ORDER BY count(*) DESC, SQX, SQY LIMIT 1");
    return {std::stoi(r[0][0]), std::stoi(r[0][1])};
  }
};

}  // namespace

// Loads the caches twice, from the full city base and from a reduced one, and runs the same checks
// on both. The second pass shows that the reader copes with a missing table and missing columns
// without losing a type.
TEST_F(DemoMapTest, DrawingTypesLoadAsTheCityBaseHoldsThem) {
  ASSERT_NO_FATAL_FAILURE(Open());
  int cn = -1;
  ASSERT_TRUE(GetCnNum(GetCurBaseNum(), cn));
  CNPARAMS params;
  ASSERT_EQ(ReadAllCn(params), 1);
  // An ASSERT inside the lambda leaves the lambda, not the test, so the second part still runs
  // after a failure in the first. The trace text tells which of the two passes failed.
  auto check = [&](bool withTplev) {
    SCOPED_TRACE(withTplev ? "with tplev" : "without tplev");
    // The types of every network's city base (heat, water, gas, sewerage, electric).
    EXPECT_EQ(ListSize(RTpnode), CitiesCount("SELECT count(*) FROM corresp"));
    EXPECT_EQ(ListSize(RTpline), CitiesCount("SELECT count(*) FROM tpline"));
    // Rows with VIDOBJ of 13 and above are left out of the expected count, so the cache must not
    // hold them.
    EXPECT_EQ(ListSize(RTpname), CitiesCount("SELECT count(*) FROM tpname WHERE VIDOBJ < 13"));
    // Fonts are read for each network and, from the heat network's city base, for the town.
    EXPECT_EQ(ListSize(RTpfont), CitiesCount("SELECT count(*) FROM tpfont") +
                                     SqlCount("city.mdb", "SELECT count(*) FROM tpfont"));
    EXPECT_EQ(int(RTplistnm.GetCount()), SqlCount("main.mdb", "SELECT count(*) FROM tplistnm"));
    // Every node type is drawn on its own level, whichever way the levels are given.
    for (auto& r : Sql(File("city.mdb"), "SELECT TYPENODE, LEVMN FROM corresp")) {
      // The level has to be the same from either source: the single number in LEVMN. The tplev
      // member tells the sources apart, being 1 when the table was there and 0 when it was not.
      LEVELS* t = nullptr;
      ASSERT_TRUE(FindLevels(cn, 3, std::stoi(r[0]), t));
      EXPECT_EQ(t->levels, std::vector<int>{std::stoi(r[1])}) << r[0];
      EXPECT_EQ(t->tplev, withTplev ? 1 : 0);
    }
    // Symbols are found under their figure; the casing type is drawn with its two primitives.
    TPLINE line;
    EXPECT_TRUE(FindTpline(cn, 7, demo::SignFigure(2), line));
    EXPECT_EQ(line.NUMFIG, demo::SignFigure(2));
    TPLINE* casing = nullptr;
    ASSERT_TRUE(FindTplineP(cn, 0, 4, casing));
    EXPECT_EQ(casing->NUMFIG, 111);
    // The primitives are reached through the derived type. static_cast does not check the object,
    // so this holds only for a cache entry that was created as a TPLINELEV.
    TPLINELEV* lev = static_cast<TPLINELEV*>(casing);
    POSITION pos = lev->GetFirstPrim();
    ASSERT_NE(pos, nullptr);
    // GetNextPrim moves pos on, so the calls must stay in this order: figure 5, then figure 6,
    // then null as the sign that the list has ended.
    TPLINEPRIM* first = lev->GetNextPrim(pos);
    TPLINEPRIM* second = lev->GetNextPrim(pos);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->NUMFIG, 5);
    EXPECT_EQ(second->NUMFIG, 6);
    EXPECT_EQ(lev->GetNextPrim(pos), nullptr);
    EXPECT_EQ(params.m_bPrimitives, 1);
    // An uncached node type reads as the defaults.
    double size = 0;
    DWORD boum = 0, colour = 1, dash = 1;
    BYTE sub = 0, scr = 0;
    EXPECT_FALSE(FindCorrespDraw(cn, 200, &size, &boum, &colour, &dash, &sub, &scr));
    EXPECT_EQ(size, 10.0);
    EXPECT_EQ(boum, 0xFFFFFFu);
    EXPECT_EQ(sub, 3);
    EXPECT_EQ(scr, 6);
  };
  check(true);
  // A copy of the city base without tplev and without the optional columns.
  FreeCnDraw();
  DoneCurBases();
  // The bases were closed here directly, so the fixture's flag has to be brought in line before
  // Open is called again.
  m_open = false;
  Exec(File("city.mdb"),
       "DROP TABLE tplev; ALTER TABLE corresp DROP COLUMN NUMFIG; ALTER TABLE corresp DROP COLUMN FICT; "
       "ALTER TABLE tpline DROP COLUMN ISICON; ALTER TABLE tpline DROP COLUMN TYPNAM; "
       "ALTER TABLE tpfont DROP COLUMN CHARSET");
  ASSERT_NO_FATAL_FAILURE(Open());
  CNPARAMS again;
  ASSERT_EQ(ReadAllCn(again), 1);
  check(false);
  CORRESP c;
  // cn is still the number found before the bases were reopened, so the test relies on the network
  // getting the same number again.
  ASSERT_TRUE(FindCorresp(cn, 1, c));
  EXPECT_FALSE(c.IsNUMFIG());
  TPFONT f;
  ASSERT_TRUE(FindFont(cn, 1, f));
  // With the CHARSET column dropped, 204 cannot come from the base; it is the value the reader
  // falls back on.
  EXPECT_EQ(f.CHARSET, 204);
}

TEST_F(DemoMapTest, ScreenObjectsOfASquareInRowsetsOfOneAndAHundred) {
  ASSERT_NO_FATAL_FAILURE(Open());
  auto [sqx, sqy] = BusiestSquare();
  auto want = ReadSquareDirect(sqx, sqy);
  // More than 3 objects means more than 3 rows, so the rowset of 3 below has to be refilled at
  // least once. The points of one object can then fall into two rowsets, which the sizes 1 and 100
  // may not show.
  ASSERT_GT(want.size(), 3u);
  EXPECT_EQ(ReadSquare(GetCurDB(14), sqx, sqy, 1), want);
  EXPECT_EQ(ReadSquare(GetCurDB(14), sqx, sqy, 100), want);
  EXPECT_EQ(ReadSquare(GetCurDB(14), sqx, sqy, 3), want);
}

TEST_F(DemoMapTest, OutlinesInXYAndXYBRewrittenByTheWriter) {
  for (const char* column : {"XYB BLOB", "XY TEXT"}) {
    SCOPED_TRACE(column);
    // The column is added before the bases are opened, so the records and the writer find it from
    // the start.
    Exec(File("graphics.mdb"), std::string("ALTER TABLE scr ADD COLUMN ") + column);
    ASSERT_NO_FATAL_FAILURE(Open());
    auto [sqx, sqy] = BusiestSquare();
    // Read before anything is rewritten, so the expected outlines do not depend on the writer.
    auto want = ReadSquareDirect(sqx, sqy);
    {
      // Every object of the square is rewritten through the writer with its own points.
      Cgrafstr g(GetCurDB(14), "scr", 0, GetCurDB(4));
      ASSERT_EQ(g.m_nState, 0) << g.m_strError.str();
      // The list of objects is fetched in full before the first write, because the writes below
      // change the tables it is read from. The points are fetched object by object, each time just
      // before that object is written.
      auto rows = Sql(File("graphics.mdb"), "SELECT s.VIDOBJ, s.NUM, s.TYPE, s.DLEVEL, s.NAME, s.NUMPOINT FROM scr s "
                                            "JOIN scrsq q ON q.VIDOBJ = s.VIDOBJ AND q.NUM = s.NUM WHERE q.SQX = " +
                                                std::to_string(sqx) + " AND q.SQY = " + std::to_string(sqy));
      for (auto& r : rows) {
        g.VIDOBJ = BYTE(std::stoi(r[0]));
        g.NUM = std::stol(r[1]);
        g.TYPE = std::stoi(r[2]);
        g.DLEVEL = BYTE(std::stoi(r[3]));
        g.NAME = r[4].c_str();
        // With m_bDoubles set the outline is passed in m_x and m_y, in the same units as scrxy.
        // The creation test further down passes scaled integers in m_points instead.
        g.m_bDoubles = 1;
        g.m_bClosed = g.VIDOBJ == 15;
        g.m_nNodeForm = 6;
        g.m_dHalf = 5;
        g.m_nOperation = 1;
        // One writer serves all the objects of the loop, so without emptying the arrays the points
        // of the previous object would stay in front of the new ones.
        g.m_x.RemoveAll();
        g.m_y.RemoveAll();
        for (auto& p : Sql(File("graphics.mdb"), "SELECT X, Y FROM scrxy WHERE VIDOBJ = " + r[0] + " AND NUM = " + r[1] +
                                                     " ORDER BY NPOINT")) {
          g.m_x.Add(float(std::stod(p[0])));
          g.m_y.Add(float(std::stod(p[1])));
        }
        // The count is a separate member and is taken from the filled array, so that the two agree
        // when writgraf is called.
        g.NUMPOINT = int(g.m_x.GetSize());
        ASSERT_EQ(g.writgraf(), 0) << g.m_strError.str();
      }
    }
    // The order of the arguments matters: a is what was read back and b what is expected. For the
    // kinds without a kept name a must have an empty one, whatever b holds.
    auto near = [](const std::vector<Obj>& a, const std::vector<Obj>& b) {
      if (a.size() != b.size()) return false;
      for (size_t i = 0; i < a.size(); ++i) {
        // The writer keeps no name for branches, lines, nodes, edges and contours.
        int kind = std::get<0>(a[i]);
        bool named = !(kind == 0 || kind == 1 || kind == 3 || kind == 4 || kind == 15);
        if (kind != std::get<0>(b[i]) || std::get<1>(a[i]) != std::get<1>(b[i]) ||
            (named ? std::get<2>(a[i]) != std::get<2>(b[i]) : !std::get<2>(a[i]).empty()) ||
            std::get<3>(a[i]).size() != std::get<3>(b[i]).size())
          return false;
        // Coordinates may differ by up to 0.0015 because outlines in a column are decoded in
        // thousandths: an error of 0.001 passes, one of 0.002 does not.
        for (size_t k = 0; k < std::get<3>(a[i]).size(); ++k)
          if (std::fabs(std::get<3>(a[i])[k].first - std::get<3>(b[i])[k].first) > 0.0015 ||
              std::fabs(std::get<3>(a[i])[k].second - std::get<3>(b[i])[k].second) > 0.0015)
            return false;
      }
      return true;
    };
    EXPECT_TRUE(near(ReadSquare(GetCurDB(14), sqx, sqy, 1), want));
    EXPECT_TRUE(near(ReadSquare(GetCurDB(14), sqx, sqy, 100), want));
    DoneCurBases();
    m_open = false;
    // Cutting at the blank turns "XYB BLOB" into the bare column name "XYB". Dropping it lets the
    // next pass meet a table that has only its own column.
    Exec(File("graphics.mdb"), std::string("ALTER TABLE scr DROP COLUMN ") + std::string(column).substr(0, std::string(column).find(' ')));
  }
}

TEST_F(DemoMapTest, ValvesTakeTheColoursOfTheirStates) {
  ASSERT_NO_FATAL_FAILURE(Open());
  std::map<long, long> want;
  // The state colours live in the city base, the valves and their states in the network base.
  std::map<std::string, long> colours;
  for (auto& r : Sql(File("city.mdb"), "SELECT STATE, COLOR FROM eqstate WHERE NECCOND = 1"))
    colours[r[0]] = std::stol(r[1]);
  // Only valves whose state has a colour are expected. The count test comes first because indexing
  // the map with an unknown state would insert it with colour 0.
  for (auto& r : Sql(File("network.mdb"), "SELECT v.NEDGE, s.STATEC FROM valve v JOIN stateqp s ON s.NUMNODE = "
                                          "v.NUMNODE AND s.NAMOBJ = v.NAMOBJ AND s.WHATEQ = 1"))
    if (colours.count(r[1])) want[std::stol(r[0])] = colours[r[1]];
  ASSERT_GT(want.size(), 10u);
  CSelState st(false, GetCurDB(4), 1, 0);
  ASSERT_EQ(sOpen(&st, 1), 1);
  std::map<long, long> got;
  long withoutEquipment = 0;
  for (; !st.IsEOF(); st.MoveNext()) {
    // An edge without equipment still yields a row, with WHATEQ null. Such rows are counted apart,
    // since their colour belongs to no valve, and compared below with the edges that are missing
    // from the valve table.
    if (st.IsFieldNull(&st.m_WHATEQ))
      ++withoutEquipment;
    else
      got[st.m_NEDGE] = st.m_COLOR;
  }
  EXPECT_EQ(got, want);
  EXPECT_EQ(withoutEquipment, SqlCount("network.mdb", "SELECT count(*) FROM edge WHERE NEDGE NOT IN (SELECT NEDGE FROM valve)"));
}

// A state row of another object kind under a valve's node number and name (an edge numbered as the
// node, with a valve of the same name) colours nothing: each edge keeps its own valve's state.
TEST_F(DemoMapTest, AnotherKindsStateUnderTheValvesNumberLeavesTheEdgesColour) {
  // The valve is picked in state 1 so that the rows planted below in state 2 would show up as a
  // different colour. The two colours are checked to differ before the test relies on that.
  auto rows = Sql(File("network.mdb"), "SELECT v.NEDGE, v.NUMNODE, v.NAMOBJ, s.STATEC FROM valve v JOIN stateqp s ON "
                                       "s.NUMNODE = v.NUMNODE AND s.NAMOBJ = v.NAMOBJ AND s.WHATEQ = 1 AND "
                                       "s.VIDOBJ = 3 WHERE s.STATEC = 1 ORDER BY v.NEDGE");
  ASSERT_FALSE(rows.empty());
  const std::string edge = rows[0][0];
  std::map<std::string, long> colours;
  for (auto& r : Sql(File("city.mdb"), "SELECT STATE, COLOR FROM eqstate WHERE NECCOND = 1"))
    colours[r[0]] = std::stol(r[1]);
  ASSERT_TRUE(colours.count("1") && colours.count("2"));
  ASSERT_NE(colours["1"], colours["2"]);
  // The planted rows agree with the valve's own row in node number, WHATEQ and name, and differ in
  // VIDOBJ. A join that leaves VIDOBJ out would pick them up.
  for (const char* kind : {"4", "9"})
    Exec(File("network.mdb"), std::string("INSERT INTO stateqp (VIDOBJ, NUMNODE, WHATEQ, NAMOBJ, STATEC, STATEN) VALUES (") +
                                  kind + ", " + rows[0][1] + ", 1, '" + rows[0][2] + "', 2, 2)");
  ASSERT_NO_FATAL_FAILURE(Open());
  for (bool edgeStates : {false, true}) {
    CSelState st(edgeStates, GetCurDB(4), 1, 0);
    ASSERT_EQ(sOpen(&st, 1), 1) << st.m_blok.m_strError.str();
    std::vector<long> got;
    for (; !st.IsEOF(); st.MoveNext())
      if (std::to_string(st.m_NEDGE) == edge && !st.IsFieldNull(&st.m_WHATEQ)) got.push_back(st.m_COLOR);
    // Without edge states the edge must give exactly one row, so a duplicate fails as well as a
    // wrong colour. With edge states the number of rows is left open and just the planted colour
    // is ruled out.
    if (!edgeStates) EXPECT_EQ(got, std::vector<long>{colours["1"]});
    for (long c : got) EXPECT_NE(c, colours["2"]) << "edge states " << edgeStates;
  }
}

// One writer object is taken through creation, change, a refused change and deletion. The steps
// build on each other, since the number, the points and the operation stay in g from one call to
// the next.
TEST_F(DemoMapTest, WriterCreatesRewritesAndLeavesNothingBehind) {
  ASSERT_NO_FATAL_FAILURE(Open());
  std::string gfile = File("graphics.mdb");
  // coalesce turns the null of an empty table into 0, so the first line there would be expected to
  // get number 1.
  long before = SqlCount("graphics.mdb", "SELECT coalesce(max(NUMLINE), 0) FROM grafpl");
  Cgrafstr g(GetCurDB(14), "scr", 0, GetCurDB(4));
  ASSERT_EQ(g.m_nState, 0);
  g.VIDOBJ = 1;
  // The 0 asks for a new number, and writgraf puts the one it assigned back into NUM. That is why
  // the key for the queries can only be built after the first write.
  g.NUM = 0;
  g.TYPE = 1;
  g.DLEVEL = 10;
  g.m_nOperation = 5;
  g.m_dScale = 1000;
  // The points are whole numbers that m_dScale divides: 900000 / 1000 is stored as 900.0, as the
  // check of the fourth point shows.
  for (CPoint p : {CPoint(100000, 100000), CPoint(600000, 100000), CPoint(600000, 400000), CPoint(900000, 400000)})
    g.m_points.Add(p);
  g.NUMPOINT = 4;
  ASSERT_EQ(g.writgraf(), 0) << g.m_strError.str();
  EXPECT_EQ(g.NUM, before + 1);  // the next free line number
  std::string key = " WHERE VIDOBJ = 1 AND NUM = " + std::to_string(g.NUM);
  auto squares = [&] {
    std::set<std::string> s;
    for (auto& r : Sql(gfile, "SELECT SQX || ',' || SQY FROM scrsq" + key)) s.insert(r[0]);
    return s;
  };
  // The corners of the line fall into 0,0, 2,0, 2,1 and 3,1. Square 1,0 holds no corner, because X
  // goes from 100 straight to 600, so it is listed only if the writer also enters the squares
  // crossed between points.
  EXPECT_EQ(squares(), (std::set<std::string>{"0,0", "1,0", "2,0", "2,1", "3,1"}));
  EXPECT_EQ(Sql(gfile, "SELECT NPOINT, X, Y FROM scrxy" + key + " ORDER BY NPOINT")[3],
            (std::vector<std::string>{"4", "900.0", "400.0"}));
  EXPECT_EQ(SqlCount("graphics.mdb", "SELECT count(*) FROM grafpl WHERE NUMLINE = " + std::to_string(g.NUM)), 1);

  // Changed to fewer points: none of the old points or squares stays.
  g.m_points.SetSize(2);
  g.NUMPOINT = 2;
  g.m_nOperation = 1;
  ASSERT_EQ(g.writgraf(), 0) << g.m_strError.str();
  EXPECT_EQ(SqlCount("graphics.mdb", "SELECT count(*) FROM scrxy" + key), 2);
  EXPECT_EQ(squares(), (std::set<std::string>{"0,0", "1,0", "2,0"}));
  // The four-point outline is restored so that the refused write below has points and squares in
  // several rows to preserve.
  g.m_points.Add(CPoint(600000, 400000));
  g.m_points.Add(CPoint(900000, 400000));
  g.NUMPOINT = 4;
  ASSERT_EQ(g.writgraf(), 0);

  // Created again under the number of an object without part row (a branch): the old outline goes.
  {
    Cgrafstr b(GetCurDB(14), "scr", 0, GetCurDB(4));
    b.VIDOBJ = 0;
    // A number other than 0 is kept as given, which is checked after the second write.
    b.NUM = 99999;
    b.TYPE = 1;
    b.m_nOperation = 5;
    b.m_dScale = 1000;
    for (CPoint p : {CPoint(100000, 100000), CPoint(600000, 100000), CPoint(600000, 400000)}) b.m_points.Add(p);
    b.NUMPOINT = 3;
    ASSERT_EQ(b.writgraf(), 0) << b.m_strError.str();
    // The operation is still 5, so this is a second creation under the same number. Rows are
    // counted rather than gathered in a set, so that leftovers and duplicates both show: 2 points,
    // and the 3 squares from 0,0 to 2,0.
    b.m_points.SetSize(2);
    b.NUMPOINT = 2;
    ASSERT_EQ(b.writgraf(), 0) << b.m_strError.str();
    EXPECT_EQ(b.NUM, 99999);
    std::string branch = " WHERE VIDOBJ = 0 AND NUM = 99999";
    EXPECT_EQ(SqlCount("graphics.mdb", "SELECT count(*) FROM scr" + branch), 1);
    EXPECT_EQ(SqlCount("graphics.mdb", "SELECT count(*) FROM scrxy" + branch), 2);
    EXPECT_EQ(SqlCount("graphics.mdb", "SELECT count(*) FROM scrsq" + branch), 3);
  }

  // A write that fails midway leaves the object exactly as it was.
  auto snapshot = [&] {
    // The fixed order over the first three columns makes two snapshots comparable with ==. Rows of
    // the grafpl table are not part of it.
    std::vector<std::vector<std::string>> all;
    for (const char* t : {"scr", "scrxy", "scrsq"})
      for (auto& r : Sql(gfile, std::string("SELECT * FROM ") + t + key + " ORDER BY 1, 2, 3")) all.push_back(r);
    return all;
  };
  auto old = snapshot();
  RefuseWrites(gfile, "scrsq", "INSERT", "NEW.SQX > 20", "far square");
  // The new point lies at X = 6000, far beyond the 900 that falls into square 3, so the line
  // reaches squares the base now refuses to insert.
  g.m_points.Add(CPoint(6000000, 400000));
  g.NUMPOINT = 5;
  g.m_nOperation = 1;
  g.m_bQuiet = 1;
  // A refusal by the base comes back as result 8, with the base's own message in m_strError.
  EXPECT_EQ(g.writgraf(), 8);
  EXPECT_NE(g.m_strError.Find("far square"), -1) << g.m_strError.str();
  EXPECT_EQ(snapshot(), old);

  // Deleted: no row, point or square is left.
  g.m_nOperation = 4;
  ASSERT_EQ(g.writgraf(), 0) << g.m_strError.str();
  EXPECT_TRUE(snapshot().empty());
  EXPECT_EQ(SqlCount("graphics.mdb", "SELECT count(*) FROM grafpl WHERE NUMLINE = " + std::to_string(g.NUM)), 0);
}

TEST_F(DemoMapTest, DeletingAChamberListsItsRowsByName) {
  ASSERT_NO_FATAL_FAILURE(Open());
  // The chamber must have a valve, or the check of the valve names further down would pass without
  // comparing anything.
  auto chamber = Sql(File("network.mdb"),
                     "SELECT n.NUMNODE, n.NAMENODE FROM node n WHERE n.TYPENODE = 3 AND EXISTS (SELECT 1 FROM valve v "
                     "WHERE v.NUMNODE = n.NUMNODE) ORDER BY n.NUMNODE LIMIT 1")[0];
  CArray<CString, CString> keys;
  keys.Add("NUMNODE");
  DynDel del(false, 4, "node", &keys);
  ASSERT_EQ(del.m_strError, "");
  CArray<CString, CString> values;
  // Values go with the key columns by position, so this one belongs to NUMNODE.
  values.Add(chamber[0].c_str());
  std::vector<std::string> names;
  // The answerer has to exist before DelNest is called, since the dialog appears during that call.
  // It copies the names from column 1 of the list and then cancels.
  semvolt_test::DialogAnswerer dialogs([&](HWND h) {
    // FromHandlePermanent gives back the program's own window object, which lets dynamic_cast
    // recognise the dialog by its class. Windows of other classes are left alone.
    auto* dlg = dynamic_cast<Dlobj_dlg*>(CWnd::FromHandlePermanent(h));
    if (!dlg) return;
    for (int i = 0; i < dlg->m_list.GetItemCount(); ++i) names.push_back(dlg->m_list.GetItemText(i, 1).str());
    dlg->SendMessage(WM_COMMAND, IDCANCEL, 0);
  });
  // 7 is the result of a deletion cancelled in the dialog.
  EXPECT_EQ(del.DelNest(&values, 1), 7);
  std::set<std::string> listed(names.begin(), names.end());
  EXPECT_TRUE(listed.count(chamber[1])) << "the node by its name";
  // Branches are looked up from both ends, since the chamber may be either NUMNODE or ANUMNODE.
  // The name always puts the NUMNODE end first.
  for (auto& b : Sql(File("network.mdb"),
                     "SELECT a.NAMENODE || ' - ' || z.NAMENODE FROM branch b JOIN node a ON a.NUMNODE = b.NUMNODE JOIN "
                     "node z ON z.NUMNODE = b.ANUMNODE WHERE b.NUMNODE = " +
                         chamber[0] + " OR b.ANUMNODE = " + chamber[0]))
    EXPECT_TRUE(listed.count(b[0])) << b[0];
  for (auto& v : Sql(File("network.mdb"), "SELECT NAMOBJ FROM valve WHERE NUMNODE = " + chamber[0]))
    EXPECT_TRUE(listed.count(chamber[1] + " " + v[0])) << v[0];
  for (auto& n : names) EXPECT_FALSE(n.empty());
}

TEST_F(DemoMapTest, NetworkObjectsAndTheirQuestions) {
  ASSERT_NO_FATAL_FAILURE(Open());
  std::string net = File("network.mdb");
  // Parallel branches: a node without outer nodes gives a filter that is valid and selects nothing.
  int atNode = -1, between = -1, maxParal = -1;
  CString filter;
  // 999999 serves throughout this test as a node number that does not occur. The call still
  // succeeds, with a count of 0 and a filter that can be opened.
  ASSERT_TRUE(GetNPARAL(999999, 1, atNode, between, maxParal, filter));
  EXPECT_EQ(atNode, 0);
  CReBranch none;
  none.m_strFilter = filter;
  ASSERT_EQ(sOpen(&none, 1), 1) << filter.str();
  EXPECT_TRUE(none.IsEOF());
  // Two nodes joined by a branch, and two that are not joined.
  auto b = Sql(net, "SELECT NUMNODE, ANUMNODE, NBRANCH FROM branch ORDER BY NBRANCH LIMIT 1")[0];
  ASSERT_TRUE(GetNPARAL(std::stol(b[0]), std::stol(b[1]), atNode, between, maxParal, filter));
  // A branch can have several outer nodes at one node, so the expected figure counts distinct
  // branches and not rows.
  EXPECT_EQ(atNode, SqlCount("network.mdb", "SELECT count(DISTINCT NBRANCH) FROM nodext WHERE NUMNODE = " + b[0]));
  EXPECT_EQ(between, 1);
  EXPECT_EQ(filter, ("NBRANCH IN(" + b[2] + ")").c_str());
  ASSERT_TRUE(GetNPARAL(std::stol(b[0]), 999999, atNode, between, maxParal, filter));
  EXPECT_EQ(between, 0);
  // The same recordset is run again with the new filter, which shows that the filter also works in
  // a requery.
  none.m_strFilter = filter;
  ASSERT_EQ(none.RequeryNet(), 1) << filter.str();
  EXPECT_TRUE(none.IsEOF());

  // Degree: two outer nodes of one branch count once.
  int ind = -1, degree = -1;
  ASSERT_EQ(GetNodeDegr(std::stol(b[0]), ind, degree), 1);
  EXPECT_EQ(degree, atNode);
  EXPECT_EQ(GetNodeDegr(999999, ind, degree), 0);

  // Renumbering in the heat network: odd and even outer nodes closed up separately, never raised.
  std::string node = b[0];
  // Branch 1 gets outer nodes 1 and 2, branch 2 gets 5 and 8. The odd ones 1 and 5 become 1 and 3,
  // the even ones 2 and 8 become 2 and 4, so together they read 1 to 4.
  Exec(net, "DELETE FROM nodext WHERE NUMNODE = " + node + "; INSERT INTO nodext (NUMNODE, NBRANCH, NODEXT) VALUES (" +
                node + ", 1, 1), (" + node + ", 1, 2), (" + node + ", 2, 5), (" + node + ", 2, 8)");
  ASSERT_TRUE(RenumNodext(1, std::stol(node), GetCurDB(4)));
  std::vector<std::string> ext;
  for (auto& r : Sql(net, "SELECT NODEXT FROM nodext WHERE NUMNODE = " + node + " ORDER BY NODEXT")) ext.push_back(r[0]);
  EXPECT_EQ(ext, (std::vector<std::string>{"1", "2", "3", "4"}));

  CString name;
  ASSERT_TRUE(GetBranchName(std::stol(b[2]), name));
  auto names = Sql(net, "SELECT a.NAMENODE, z.NAMENODE, b.NPARAL FROM branch b JOIN node a ON a.NUMNODE = b.NUMNODE "
                        "JOIN node z ON z.NUMNODE = b.ANUMNODE WHERE b.NBRANCH = " + b[2])[0];
  EXPECT_EQ(name.str(), names[0] + " - " + names[1] + " (" + names[2] + ")");
  // The number of fields depends on the network given as the second argument, so the three objects
  // are checked without being opened.
  CReEdge heat(GetCurDB(4), 1), water(GetCurDB(4), 2), multi(GetCurDB(4), 5);
  EXPECT_EQ(heat.m_nFields, 9u);
  EXPECT_EQ(water.m_nFields, 8u);
  EXPECT_EQ(multi.m_nFields, 7u);
  CReIcon icons(GetCurDB(14), true, 1);
  ASSERT_EQ(sOpen(&icons, 1), 1);
  ASSERT_FALSE(icons.IsEOF());
  EXPECT_EQ(std::to_string(icons.m_TYPBLINE), Sql(File("graphics.mdb"), "SELECT TYPBLINE FROM icon WHERE NUMICON = 1")[0][0]);
}

TEST_F(DemoMapTest, LsmapListsAChambersSquareByName) {
  // The listing program runs as a process of its own on the town's files, so this test does not
  // open the bases itself.
  auto r = ulm::testing::RunProgram(ulm::testing::BuiltProgram("lsmap"), {}, town, 120);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  auto chamber = Sql(File("network.mdb"), "SELECT NAMENODE, SQX, SQY FROM node WHERE TYPENODE = 3 ORDER BY NUMNODE LIMIT 1")[0];
  EXPECT_NE(r.output.find("node"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find(chamber[0] + " - '"), std::string::npos) << r.output;  // its valves by node and name
  EXPECT_NE(r.output.find("Открыта"), std::string::npos) << r.output;
  // The square by its name: the covering sheet of 4 x 4 squares, then the square's letter, rows
  // of letters from the top of the sheet.
  int sqx = std::stoi(chamber[1]), sqy = std::stoi(chamber[2]);
  // A sheet starts at SQX, SQY and covers four squares each way. For column 6 a sheet starting at
  // 4 fits, as 4 <= 6 and 4 + 4 > 6. Exactly one sheet may cover the square.
  auto sheet = Sql(File("townnames.mdb"), "SELECT CODPL, SQX, SQY FROM codcod WHERE SQX <= " + chamber[1] +
                                              " AND SQX + 4 > " + chamber[1] + " AND SQY <= " + chamber[2] +
                                              " AND SQY + 4 > " + chamber[2]);
  ASSERT_EQ(sheet.size(), 1u);
  const std::u32string letters = U"АБВГДЕЖЗИКЛМНОПР";
  // Rows are counted from the top while SQY grows upwards, hence the 3 minus. An offset of 2
  // across and 1 up gives (3 - 1) * 4 + 2 = 10, the letter Л; the lower left square gives 12, the
  // letter Н.
  int cell = (3 - (sqy - std::stoi(sheet[0][2]))) * 4 + (sqx - std::stoi(sheet[0][1]));
  std::string name = sheet[0][0] + CString(wchar_t(letters[size_t(cell)])).str();
  EXPECT_NE(r.output.find("square " + name + " (sheet " + sheet[0][0] + ";"), std::string::npos) << r.output;
  long sheets = SqlCount("townnames.mdb", "SELECT count(*) FROM codcod");
  EXPECT_NE(r.output.find("map sheets: " + std::to_string(sheets)), std::string::npos) << r.output;
  // Named on the command line, the square lists the same objects.
  auto named = ulm::testing::RunProgram(ulm::testing::BuiltProgram("lsmap"), {name}, town, 120);
  ASSERT_EQ(named.exitCode, 0) << named.output;
  // Equal output also shows that the run without arguments chose this same square, the one of the
  // first chamber.
  EXPECT_EQ(named.output, r.output);
  auto unknown = ulm::testing::RunProgram(ulm::testing::BuiltProgram("lsmap"), {"9999Я"}, town, 120);
  EXPECT_EQ(unknown.exitCode, 2) << unknown.output;
  EXPECT_NE(unknown.output.find("no square is named 9999Я"), std::string::npos) << unknown.output;
}

TEST_F(DemoMapTest, LookupsOfNodesAndSquareRanges) {
  ASSERT_NO_FATAL_FAILURE(Open());
  // A node that is not there has no name, also right after a node that is.
  Tb_node node(GetCurDB(4), "NODE");
  // opened is passed on from call to call: the first call finds 0 and leaves 1. The second call
  // therefore works on a table already open, where the name of the previous node could linger.
  int opened = 0;
  auto first = Sql(File("network.mdb"), "SELECT NUMNODE, NAMENODE FROM node ORDER BY NUMNODE LIMIT 1")[0];
  EXPECT_EQ(node.Namend(std::stol(first[0]), &opened).str(), first[1]);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(node.Namend(999999, &opened), "");
  // The square range of objects takes every square of each, not only its first.
  auto longest = Sql(File("graphics.mdb"), "SELECT NUM, min(SQX), min(SQY), max(SQX), max(SQY) FROM scrsq WHERE "
                                           "VIDOBJ = 0 GROUP BY NUM ORDER BY count(*) DESC, NUM LIMIT 1")[0];
  // Kinds and numbers are parallel arrays, and the count passed to GetSQ says how many entries of
  // both are used.
  unsigned char kinds[1] = {0};
  long nums[1] = {std::stol(longest[0])};
  int x0 = -1, y0 = -1, x1 = -1, y1 = -1;
  ASSERT_EQ(GetSQ(GetCurDB(14), 1, kinds, nums, x0, y0, x1, y1), 1);
  EXPECT_EQ(std::to_string(x0) + "," + std::to_string(y0) + "," + std::to_string(x1) + "," + std::to_string(y1),
            longest[1] + "," + longest[2] + "," + longest[3] + "," + longest[4]);
  EXPECT_NE(x0 == x1 && y0 == y1, true) << "the branch spans several squares";
  // With a count of 0 the call returns 0 and must leave the results untouched; -7 is a mark that
  // no real square number would match.
  x0 = -7;
  EXPECT_EQ(GetSQ(GetCurDB(14), 0, kinds, nums, x0, y0, x1, y1), 0);
  EXPECT_EQ(x0, -7);
}
