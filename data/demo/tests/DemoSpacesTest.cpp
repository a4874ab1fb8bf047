// Graphic spaces on the demo town: the object lists a refresh stores are compared with a search of
// every screen object read with the SQLite library; failed reads and writes keep the stored list.
#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "DemoBasesTest.h"
#include "DemoSqlite.h"
#include "semvolt/GraphSpace.h"
#include "ui/Controls.h"

using namespace demotest;

namespace {

using ObjList = std::vector<std::pair<int, long>>;  // (VIDOBJ, NUM), sorted

// Point location apart from the library: the winding number of the closed outline around the point,
// with a point on an edge counted as inside.
bool InPolygon(const std::vector<double>& xs, const std::vector<double>& ys, double x, double y) {
  int winding = 0;
  for (size_t i = 0; i + 1 < xs.size(); ++i) {
    long double ax = xs[i], ay = ys[i], bx = xs[i + 1], by = ys[i + 1];
    long double cross = (bx - ax) * (y - ay) - (by - ay) * (x - ax);
    if (cross == 0 && std::min(ax, bx) <= x && x <= std::max(ax, bx) && std::min(ay, by) <= y &&
        y <= std::max(ay, by))
      return true;
    if (ay <= y) {
      if (by > y && cross > 0) ++winding;
    } else if (by <= y && cross < 0) {
      --winding;
    }
  }
  return winding != 0;
}

class DemoSpacesTest : public DemoBasesTest {
 protected:
  // The bases with the drawing types loaded, as the map program has them.
  void OpenMap() {
    ASSERT_NO_FATAL_FAILURE(Open());
    CNPARAMS params;
    ReadAllCn(params);
  }
  // A space of squares of 250 m (the demo's), not yet read.
  static std::unique_ptr<GRAPHSPACE> Space(int person, int number) {
    auto g = std::make_unique<GRAPHSPACE>();
    g->SetPerson(person);
    g->SetNumSpace(number);
    g->SetSizXY(250, 250);
    return g;
  }

  ObjList Stored(int person, int space) {
    ObjList out;
    for (auto& r : Sql(File("graphics.mdb"), "SELECT VIDOBJ, NUM FROM spacelist WHERE PERSON = " +
                                                 std::to_string(person) + " AND NUMSPACE = " + std::to_string(space) +
                                                 " ORDER BY VIDOBJ, NUM"))
      out.emplace_back(std::stoi(r[0]), std::stol(r[1]));
    return out;
  }

  // Every screen object of the network's graphics and of the town tested against the space: points
  // in thousandths as the map keeps them, town lines only where their line type has address mode 1.
  ObjList BruteForce(int person, int space) {
    std::string key = " WHERE Person = " + std::to_string(person) + " AND NumSpace = " + std::to_string(space);
    auto head = Sql(File("graphics.mdb"), "SELECT TypSpace, CRIT FROM desspace" + key);
    EXPECT_EQ(head.size(), 1u);
    if (head.size() != 1) return {};
    bool circle = std::stoi(head[0][0]) == 0;
    int crit = head[0][1].empty() ? 1 : std::stoi(head[0][1]);
    std::vector<double> xs, ys;
    for (auto& p : Sql(File("graphics.mdb"), "SELECT x, y FROM spacexy" + key + " ORDER BY NUMPOINT")) {
      xs.push_back(float(std::stod(p[0])));
      ys.push_back(float(std::stod(p[1])));
    }
    auto inside = [&](double x, double y) {
      if (circle) return std::hypot(x - xs[0], y - ys[0]) < std::hypot(xs[1] - xs[0], ys[1] - ys[0]);
      return InPolygon(xs, ys, x, y);
    };
    auto thousandths = [](const std::string& v) { return int(double(float(std::stod(v))) * 1000.0) / 1000.0; };
    std::set<int> addressed;
    for (auto& r : Sql(File("city.mdb"), "SELECT TYPBLINE FROM tpline WHERE VIDOBJ = 1 AND MODEADR = 1"))
      addressed.insert(std::stoi(r[0]));
    ObjList out;
    for (const char* suffix : {"", "c"}) {
      std::string scr = std::string("scr") + suffix;
      std::string kinds = *suffix ? "(1)" : "(0, 3, 4, 7, 15)";
      std::map<std::pair<int, long>, std::vector<std::pair<double, double>>> outlines;
      for (auto& p : Sql(File(*suffix ? "town.mdb" : "graphics.mdb"),
                         "SELECT VIDOBJ, NUM, X, Y FROM " + scr + "xy ORDER BY VIDOBJ, NUM, NPOINT"))
        outlines[{std::stoi(p[0]), std::stol(p[1])}].emplace_back(thousandths(p[2]), thousandths(p[3]));
      for (auto& r : Sql(File(*suffix ? "town.mdb" : "graphics.mdb"),
                         "SELECT VIDOBJ, NUM, TYPE, XCENTER, YCENTER FROM " + scr + " WHERE VIDOBJ IN " + kinds)) {
        int kind = std::stoi(r[0]);
        long num = std::stol(r[1]);
        bool in;
        if (crit != 1 && (kind == 0 || kind == 1 || kind == 15)) {
          auto& pts = outlines[{kind, num}];
          bool any = false, all = true;
          for (auto& [x, y] : pts) {
            if (inside(x, y))
              any = true;
            else
              all = false;
          }
          in = crit == 3 ? any : all;
        } else {
          in = inside(thousandths(r[3]), thousandths(r[4]));
        }
        if (in && kind == 1 && !addressed.count(std::stoi(r[2]))) in = false;
        if (in) out.emplace_back(kind, num);
      }
    }
    std::sort(out.begin(), out.end());
    return out;
  }

};

TEST_F(DemoSpacesTest, RefreshOfTheDemoSpacesEqualsASearchOfEveryObject) {
  // A third space of the test's own: a small circle at the start of a street.
  auto street = Sql(File("town.mdb"), "SELECT X, Y FROM scrcxy WHERE VIDOBJ = 1 ORDER BY NUM, NPOINT LIMIT 1")[0];
  double sx = std::stod(street[0]) + 3.3, sy = std::stod(street[1]) + 2.1;
  Exec(File("graphics.mdb"), "INSERT INTO desspace (Person, NumSpace, NameSpace, TypSpace, NUMPOINT, CRIT) "
                             "VALUES (1, 3, 'У начала улицы', 0, 2, 3); "
                             "INSERT INTO spacexy (Person, NumSpace, NUMPOINT, x, y) VALUES (1, 3, 1, " +
                                 std::to_string(sx) + ", " + std::to_string(sy) + "), (1, 3, 2, " +
                                 std::to_string(sx + 40) + ", " + std::to_string(sy) + ")");
  for (int addressed : {0, 1}) {
    SCOPED_TRACE(addressed ? "streets with address mode 1" : "streets with address mode 0");
    Exec(File("city.mdb"), "UPDATE tpline SET MODEADR = " + std::to_string(addressed) + " WHERE VIDOBJ = 1");
    ASSERT_NO_FATAL_FAILURE(OpenMap());
    std::set<int> kinds;
    for (int space : {1, 2, 3}) {
      SCOPED_TRACE("space " + std::to_string(space));
      ObjList want = BruteForce(1, space);
      EXPECT_EQ(RefreshGraphReg(1, space, 250, 250, nullptr), int(want.size()));
      EXPECT_EQ(Stored(1, space), want);
      for (auto& o : want) kinds.insert(o.first);
    }
    // The spaces find branches and nodes, and the town's lines (streets, buildings and quarters)
    // exactly when they carry addresses.
    EXPECT_TRUE(kinds.count(0) && kinds.count(3));
    EXPECT_EQ(kinds.count(1), size_t(addressed));
    Close();
  }
}

TEST_F(DemoSpacesTest, HeaderOutlineAndSquaresOfASpace) {
  // A circle through (0, 0) and (3, 4): radius 5, bounds -5 and 5 truncate to square 0.
  Exec(File("graphics.mdb"), "INSERT INTO desspace (Person, NumSpace, NameSpace, TypSpace, NUMPOINT, CRIT) "
                             "VALUES (2, 7, 'Круг', 0, 2, 3); "
                             "INSERT INTO spacexy (Person, NumSpace, NUMPOINT, x, y) VALUES (2, 7, 1, 0, 0), "
                             "(2, 7, 2, 3, 4)");
  ASSERT_NO_FATAL_FAILURE(OpenMap());
  GRAPHSPACE g;
  g.SetPerson(2);
  g.SetNumSpace(7);
  EXPECT_EQ(g.ReadSpacePoints(), -1) << "no square size";
  g.SetSizXY(250, 250);
  ASSERT_EQ(g.ReadSpacePoints(), 3);
  EXPECT_EQ(g.GetNumPoints(), 2);
  EXPECT_EQ(g.GetSpaceType(), 1);
  EXPECT_EQ(g.GetSpaceCrit(), 3);
  EXPECT_EQ(g.GetRectSQ(), CRect(0, 0, 0, 0));
  EXPECT_TRUE(IsPtInSpace(true, g.GetNumPoints(), g.m_x.GetData() + 1, g.m_y.GetData() + 1, 4.9, 0));
  EXPECT_FALSE(IsPtInSpace(true, g.GetNumPoints(), g.m_x.GetData() + 1, g.m_y.GetData() + 1, 5, 0));

  // The demo's polygon: its squares span its points' bounds.
  auto poly = Space(1, 1);
  auto pts = Sql(File("graphics.mdb"), "SELECT min(x), min(y), max(x), max(y), count(*) FROM spacexy WHERE "
                                       "Person = 1 AND NumSpace = 1");
  ASSERT_EQ(poly->ReadSpacePoints(), std::stoi(pts[0][4]) + 1);
  EXPECT_EQ(poly->GetSpaceType(), 3);
  EXPECT_EQ(poly->GetSpaceCrit(), 2);
  EXPECT_EQ(poly->GetRectSQ(), CRect(int(std::stod(pts[0][0])) / 250, int(std::stod(pts[0][1])) / 250,
                                    int(std::stod(pts[0][2])) / 250, int(std::stod(pts[0][3])) / 250));

  auto missing = Space(1, 99);
  EXPECT_EQ(missing->ReadSpacePoints(), 0);

  // Renaming: the row changes; a space that is not there is -1.
  EXPECT_EQ(ChangeSpaceName(2, 7, "Круг у начала координат"), 1);
  EXPECT_EQ(Sql(File("graphics.mdb"), "SELECT NameSpace FROM desspace WHERE Person = 2 AND NumSpace = 7")[0][0],
            "Круг у начала координат");
  EXPECT_EQ(ChangeSpaceName(2, 8, "Нет такого"), -1);
  Close();

  // Without the CRIT column every space takes the objects whose centre lies inside.
  Exec(File("graphics.mdb"), "ALTER TABLE desspace DROP COLUMN CRIT");
  ASSERT_NO_FATAL_FAILURE(OpenMap());
  auto plain = Space(1, 1);
  ASSERT_GT(plain->ReadSpacePoints(), 1);
  EXPECT_EQ(plain->GetSpaceCrit(), 1);
}

TEST_F(DemoSpacesTest, AWriteFailingMidwayKeepsTheOldList) {
  // An old list that the new one does not contain, and a trigger that stops the third new row.
  Exec(File("graphics.mdb"), "INSERT INTO spacelist (PERSON, NUMSPACE, VIDOBJ, NUM) VALUES (1, 1, 3, 999998), "
                             "(1, 1, 3, 999999)");
  ASSERT_NO_FATAL_FAILURE(OpenMap());
  ObjList old = Stored(1, 1);
  auto space = Space(1, 1);
  GRAPHSPACE& g = *space;
  ASSERT_GT(g.ReadSpacePoints(), 1);
  ASSERT_GT(g.ReadSpaceObjects(), 3);
  ASSERT_TRUE(g.IsListComplete());
  Close();
  demotest::RefuseWrites(
      File("graphics.mdb"), "spacelist", "INSERT",
      "(SELECT count(*) FROM spacelist WHERE PERSON = 1 AND NUMSPACE = 1) >= 2", "stopped");
  ASSERT_NO_FATAL_FAILURE(OpenMap());
  EXPECT_EQ(g.WriteSpaceObjects(), -1);
  EXPECT_EQ(Stored(1, 1), old);
  m_boxes->Clear();
  EXPECT_EQ(RefreshGraphReg(1, 1, 250, 250, nullptr), -1);
  EXPECT_EQ(Stored(1, 1), old);
  EXPECT_TRUE(m_boxes->Shown("Прежний список сохранён"));
  m_boxes->Clear();
  Close();

  // Without the trigger the same list is written whole, a progress bar stepping once per row and
  // hidden at the end; an empty list clears the stored one.
  demotest::AllowWrites(File("graphics.mdb"), "spacelist");
  ASSERT_NO_FATAL_FAILURE(OpenMap());
  CWnd host;
  ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 100, nullptr, nullptr));
  CProgressCtrl bar;
  ASSERT_TRUE(bar.Create(WS_CHILD, CRect(10, 10, 200, 30), &host, 70));
  g.SetProgress(&bar);
  EXPECT_EQ(g.WriteSpaceObjects(), g.GetNumObjects());
  EXPECT_EQ(bar.GetPos(), g.GetNumObjects());
  EXPECT_FALSE(bar.IsWindowVisible());
  g.SetProgress(nullptr);
  host.DestroyWindow();
  EXPECT_EQ(Stored(1, 1), BruteForce(1, 1));
  g.SetNumObjects(0);
  EXPECT_EQ(g.WriteSpaceObjects(), 0);
  EXPECT_TRUE(Stored(1, 1).empty());
}

TEST_F(DemoSpacesTest, AFailedReadOfABaseKeepsTheOldList) {
  Exec(File("graphics.mdb"), "INSERT INTO spacelist (PERSON, NUMSPACE, VIDOBJ, NUM) VALUES (1, 2, 3, 999999)");
  // The town's screen objects cannot be read.
  Exec(File("town.mdb"), "ALTER TABLE scrcsq RENAME TO scrcsq_gone");
  ASSERT_NO_FATAL_FAILURE(OpenMap());
  auto space = Space(1, 2);
  GRAPHSPACE& g = *space;
  ASSERT_GT(g.ReadSpacePoints(), 1);
  EXPECT_EQ(g.ReadSpaceObjects(false, 2), -1);
  EXPECT_EQ(g.GetNumObjects(), 0);
  g.ReadSpaceObjects();
  EXPECT_FALSE(g.IsListComplete());
  m_boxes->Clear();
  EXPECT_EQ(RefreshGraphReg(1, 2, 250, 250, nullptr), -1);
  EXPECT_EQ(Stored(1, 2), (ObjList{{3, 999999}}));
  EXPECT_TRUE(m_boxes->Shown("Прежний список сохранён"));
  // A space without an outline is not searched either.
  m_boxes->Clear();
  EXPECT_EQ(RefreshGraphReg(1, 42, 250, 250, nullptr), -1);
  EXPECT_TRUE(m_boxes->Shown("Прежний список сохранён"));
  m_boxes->Clear();
  Close();

  // Outline points that cannot be read: the base fails once, not once per object.
  Exec(File("town.mdb"), "ALTER TABLE scrcsq_gone RENAME TO scrcsq");
  Exec(File("graphics.mdb"), "ALTER TABLE scrxy RENAME TO scrxy_gone");
  ASSERT_NO_FATAL_FAILURE(OpenMap());
  auto all = Space(1, 1);
  ASSERT_GT(all->ReadSpacePoints(), 1);
  ASSERT_EQ(all->GetSpaceCrit(), 2);
  EXPECT_GT(all->ReadSpaceObjects(true, 2), -1);
  EXPECT_EQ(all->ReadSpaceObjects(false, 4), -1);
  EXPECT_EQ(all->GetNumObjects(), 0);
  EXPECT_EQ(m_boxes->Count(), 1u);
  m_boxes->Clear();
}

}  // namespace
