// The line tool's geometry under real clicks on a demo-town map: the turning regimes (segments
// alternate between the frame's axes), and the squaring of a closed outline.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "DemoSqlite.h"
#include "ViewFixture.h"
#include "testing/MessageBoxAnswerer.h"
#include "testing/UiTestApp.h"
#include "krenolt/BranchPage.h"
#include "krenolt/DigitizerInput.h"
#include "krenolt/EditCommands.h"
#include "krenolt/EditEnv.h"
#include "krenolt/Settings.h"
#include "krenolt/IniFunc.h"
#include "krenolt/LineTool.h"
#include "krenolt/NodeTool.h"
#include "testing/UiTestApp.h"
#include "tolvar/ProfileFunc.h"
#include "../res/pages.h"

using namespace demotest;
using ulm::testing::ClickAt;
using ulm::testing::DoubleClickAt;
using ulm::testing::PumpPending;

namespace {

class EditToolsTest : public MapWindowTest {
 protected:
  void SetUp() override {
    MapWindowTest::SetUp();
    if (HasFatalFailure()) return;
    StartGraphicInput(0);
    if (HasFatalFailure()) return;
    v = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
    ASSERT_NE(v, nullptr);
    v->ZoomTo(1.0 / v->GetScale(), v->GetCenterX(), v->GetCenterY(), true);
    PumpPending();
    // A town line type with a level the map shows.
    for (POSITION pos = RTpline.GetHeadPosition(); pos && type < 0;) {
      LEVELS* rec = RTpline.GetNext(pos);
      if (rec->VIDOBJ != VID_LINE) continue;
      for (int i = 0; i < rec->GetNumLevels(); ++i)
        if (v->GetDocument()->IsLevelOn(rec->GetLevelByNum(i))) {
          type = rec->TYPE;
          level = rec->GetLevelByNum(i);
          break;
        }
    }
    ASSERT_GE(type, 0);
  }
  CScrLineTool* StartLine(int typEq, double kd, double ikd, bool closed) {
    CScrLineTool* tool = GetScrLineTool();
    tool->FinishOperation(v);
    tool->SetToolParam(1, level, CString());
    tool->SetToolParam(2, VID_LINE, CString());
    tool->LoadTypeSettings(type, VID_LINE);
    tool->SetToolParam(6, 0, CString());
    tool->SetToolParam(5, closed ? 1 : 0, CString());
    tool->m_typEq = typEq;
    tool->m_kd = kd;
    tool->m_ikd = ikd;
    v->m_editMode = v->m_prevEditMode = 6;
    v->m_bToolBusy = 1;
    return tool;
  }
  // A line drawn with the busy line tool by two clicks and a double click; the object drawn.
  CScrObj* DrawLineByClicks() {
    CScrLineTool* tool = GetScrLineTool();
    for (const CPoint& p : {CPoint(200, 300), CPoint(330, 290)}) {
      ClickAt(v->m_hWnd, p.x, p.y);
      PumpPending();
    }
    CScrObj* obj = tool->m_pNewObj;
    if (!obj) return nullptr;
    DoubleClickAt(v->m_hWnd, 340, 180);
    PumpPending();
    return obj;
  }
  static double Dot(CPoint a, CPoint b, CPoint c, CPoint d) {
    return double(b.x - a.x) * (d.x - c.x) + double(b.y - a.y) * (d.y - c.y);
  }
  static double Len(CPoint a, CPoint b) { return std::hypot(double(b.x - a.x), double(b.y - a.y)); }
  CKrenoltView* v = nullptr;
  int type = -1, level = -1;
};

TEST_F(EditToolsTest, TurningRegimesAlternateTheSegmentsBetweenTheFramesAxes) {
  const CPoint clicks[] = {{200, 300}, {260, 230}, {340, 200}, {400, 140}};
  struct Case {
    int typEq;
    double kd, ikd;
    bool firstVertical;  // regime 2: the first segment's direction
  } cases[] = {{2, 0, 0, true}, {2, 0, 1, false}, {4, 0, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "regime " << c.typEq << " iKd " << c.ikd);
    CScrLineTool* tool = StartLine(c.typEq, c.kd, c.ikd, false);
    for (const CPoint& p : clicks) {
      ClickAt(v->m_hWnd, p.x, p.y);
      PumpPending();
    }
    CScrObj* obj = tool->m_pNewObj;
    ASSERT_NE(obj, nullptr);
    ASSERT_EQ(obj->GetPointCount(), 5);  // four fixed points and the one following the mouse
    const CPoint* q = &obj->m_XY[0];
    if (c.typEq == 2) {
      // Every corner lies on the axes: the segments alternate vertical and horizontal.
      for (int i = 1; i < 4; ++i) {
        const bool vertical = (i % 2 == 1) == c.firstVertical;
        EXPECT_NEAR(vertical ? q[i].x - q[i - 1].x : q[i].y - q[i - 1].y, 0, 1) << i;
      }
    } else {
      // The first segment stays as clicked; the next ones are square to it, every corner at the
      // point fixed before.
      EXPECT_EQ(q[1], ClientToMilli(v, clicks[1]));
      for (int i = 2; i < 4; ++i) EXPECT_NEAR(Dot(q[i - 2], q[i - 1], q[i - 1], q[i]) / (Len(q[i - 2], q[i - 1]) * Len(q[i - 1], q[i])), 0, 1e-4) << i;
    }
    tool->FinishOperation(v);
    // An abandoned line no longer holds the mouse for the view.
    EXPECT_NE(::GetCapture(), v->m_hWnd);
    v->m_bToolBusy = 0;
  }
}

TEST_F(EditToolsTest, AClosedOutlineIsSquaredAndWritten) {
  CScrLineTool* tool = StartLine(3, 0, 0, true);
  for (const CPoint& p : {CPoint(200, 300), CPoint(330, 290), CPoint(340, 180)}) {
    ClickAt(v->m_hWnd, p.x, p.y);
    PumpPending();
  }
  CScrObj* obj = tool->m_pNewObj;
  ASSERT_NE(obj, nullptr);
  DoubleClickAt(v->m_hWnd, 205, 190);
  PumpPending();
  EXPECT_EQ(tool->m_pNewObj, nullptr);
  EXPECT_FALSE(v->m_bToolBusy);
  // Closed, and every corner a right angle.
  const int n = obj->GetPointCount();
  ASSERT_GE(n, 5);
  EXPECT_EQ(obj->m_XY[0], obj->m_XY[n - 1]);
  EXPECT_TRUE(obj->IsClosed());
  for (int i = 1; i + 1 < n; ++i)
    EXPECT_NEAR(Dot(obj->m_XY[i - 1], obj->m_XY[i], obj->m_XY[i], obj->m_XY[i + 1]) /
                    (Len(obj->m_XY[i - 1], obj->m_XY[i]) * Len(obj->m_XY[i], obj->m_XY[i + 1])),
                0, 1e-3)
        << i;
  // The outline reached the town's screen tables with its points.
  ASSERT_GT(obj->m_NUM, 0);
  EXPECT_EQ(std::stol(Sql(File("town.mdb"), "SELECT count(*) FROM scrcxy WHERE VIDOBJ = 1 AND NUM = " +
                                                std::to_string(obj->m_NUM))[0][0]),
            n);
}

// A closed outline finished with fewer than three points outlines nothing: it is given up and
// nothing reaches the screen tables.
TEST_F(EditToolsTest, AClosedOutlineOfTwoPointsIsGivenUp) {
  auto rows = [&] {
    return std::stol(Sql(File("town.mdb"), "SELECT count(*) FROM scrc WHERE VIDOBJ = 1")[0][0]) +
           std::stol(Sql(File("graphics.mdb"), "SELECT count(*) FROM scr WHERE VIDOBJ = 1")[0][0]);
  };
  const long before = rows();
  const int objects = int(v->GetDocument()->m_ObjList.GetCount());
  CScrLineTool* tool = StartLine(0, 0, 0, true);
  ClickAt(v->m_hWnd, 200, 300);
  PumpPending();
  ASSERT_NE(tool->m_pNewObj, nullptr);
  DoubleClickAt(v->m_hWnd, 330, 290);
  PumpPending();
  EXPECT_EQ(tool->m_pNewObj, nullptr);
  EXPECT_FALSE(v->m_bToolBusy);
  EXPECT_TRUE(v->m_listSel.IsEmpty());
  EXPECT_EQ(int(v->GetDocument()->m_ObjList.GetCount()), objects);
  EXPECT_EQ(rows(), before);
}


// The command of a new line opens the line sheet; the type chosen there is the one the line tool
// then draws and writes, and a cancelled sheet leaves the tool idle.
// A line goes to the screen tables of the base its level belongs to: a street (level 1, the town's
// layer) to the town base's city table, a vehicle track (level 11, the network's layer) to the
// network's screen base; a fresh map reads each back.
TEST_F(EditToolsTest, ALineIsWrittenToTheScreenTableOfItsLevelsBaseAndReadBack) {
  struct Case {
    int type;
    const char* file;
    const char* table;
  } cases[] = {{1, "town.mdb", "scrc"}, {10, "graphics.mdb", "scr"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    v->m_bSelectAny = 1;
    v->m_editMode = 1;
    bool offered = false;
    WhenActive<CSheetLine>([&](CSheetLine& sheet) {
      CParLine& page = sheet.m_line;
      for (int i = 0; i < page.m_listTypes.GetCount(); ++i) {
        LEVELS* rec = page.m_listTypes.GetItemCorresp(POSITION(page.m_listTypes.GetItemData(i)));
        if (!rec || rec->TYPE != c.type) continue;
        page.m_listTypes.SetCurSel(i);
        page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_OBJ_TYPES, LBN_SELCHANGE), LPARAM(page.m_listTypes.m_hWnd));
        offered = true;
      }
      ulm::testing::Click(sheet.GetDlgItem(IDOK)->m_hWnd);
    });
    v->SendMessage(WM_COMMAND, 33312);
    PumpPending();
    ASSERT_TRUE(offered);
    CScrObj* obj = DrawLineByClicks();
    ASSERT_NE(obj, nullptr);
    ASSERT_GT(obj->m_NUM, 0);
    const std::string num = std::to_string(obj->m_NUM);
    EXPECT_EQ(Sql(File(c.file), std::string("SELECT TYPE FROM ") + c.table + " WHERE VIDOBJ = 1 AND NUM = " + num),
              (std::vector<std::vector<std::string>>{{std::to_string(c.type)}}));
    EXPECT_EQ(Sql(File(c.file), std::string("SELECT count(*) FROM ") + c.table + "xy WHERE VIDOBJ = 1 AND NUM = " +
                                    num)[0][0],
              std::to_string(obj->GetPointCount()));
    CKrenoltView* fresh = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
    ASSERT_NE(fresh, nullptr);
    CScrObj* again = fresh->GetDocument()->FindScrObj(obj->m_NREG, VID_LINE, obj->m_NUM);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->m_TYPE, c.type);
    EXPECT_EQ(again->GetPointCount(), obj->GetPointCount());
    fresh->GetParentFrame()->SendMessage(WM_CLOSE);
    PumpPending();
  }
}

// The level chosen on a line page for a type is kept in the settings and offered first by the page
// of a map opened afresh (its view remembers nothing yet).
TEST_F(EditToolsTest, TheLevelChosenForATypeIsOfferedAgainAfterARestart) {
  // Streets may lie on two levels here (the town has one level per type).
  LEVELS* street = nullptr;
  ASSERT_TRUE(FindLevels(GetCurCnNum(), VID_LINE, 1, street));
  ASSERT_NE(street, nullptr);
  street->levels.push_back(2);
  street->levelCount = int(street->levels.size());
  auto choose = [this](CKrenoltView* view, int level) {
    int offered = -1;
    WhenActive<CSheetLine>([&](CSheetLine& sheet) {
      CParLine& page = sheet.m_line;
      for (int i = 0; i < page.m_listTypes.GetCount(); ++i) {
        LEVELS* rec = page.m_listTypes.GetItemCorresp(POSITION(page.m_listTypes.GetItemData(i)));
        if (!rec || rec->TYPE != 1) continue;
        page.m_listTypes.SetCurSel(i);
        page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_OBJ_TYPES, LBN_SELCHANGE), LPARAM(page.m_listTypes.m_hWnd));
      }
      CComboBox& levels = page.m_comboLevels;
      if (levels.GetCurSel() >= 0) offered = int(levels.GetItemData(levels.GetCurSel()));
      for (int i = 0; level >= 0 && i < levels.GetCount(); ++i)
        if (int(levels.GetItemData(i)) == level) levels.SetCurSel(i);
      ulm::testing::Click(sheet.GetDlgItem(level >= 0 ? IDOK : IDCANCEL)->m_hWnd);
    });
    view->m_bSelectAny = 1;
    view->m_editMode = 1;
    view->SendMessage(WM_COMMAND, 33312);
    PumpPending();
    view->m_bToolBusy = 0;
    return offered;
  };
  for (int level : {2, 1}) {
    SCOPED_TRACE(level);
    choose(v, level);
    EXPECT_EQ(GetIniInt("TAVIMOR", -1, "Obj1_Tp1_Level"), level);
    CKrenoltView* fresh = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(choose(fresh, -1), level);
    fresh->GetParentFrame()->SendMessage(WM_CLOSE);
    PumpPending();
  }
}

TEST_F(EditToolsTest, TheNewLineCommandOpensTheLineSheetAndTheToolDrawsTheTypeChosen) {
  v->m_bSelectAny = 1;
  v->m_editMode = 1;
  int entries = 0, chosen = -1;
  WhenActive<CSheetLine>([&](CSheetLine& sheet) {
    CParLine& page = sheet.m_line;
    entries = page.m_listTypes.GetCount();
    // The second type offered (not the first, which the sheet starts on), taken as a click on it does.
    const int last = entries > 1 ? 1 : -1;
    if (last >= 0) {
      page.m_listTypes.SetCurSel(last);
      page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_OBJ_TYPES, LBN_SELCHANGE), LPARAM(page.m_listTypes.m_hWnd));
      if (LEVELS* rec = page.m_listTypes.GetItemCorresp(POSITION(page.m_listTypes.GetItemData(last))))
        chosen = rec->TYPE;
    }
    ulm::testing::Click(sheet.GetDlgItem(IDOK)->m_hWnd);
  });
  v->SendMessage(WM_COMMAND, 33312);
  PumpPending();
  ASSERT_GT(entries, 1);
  ASSERT_GE(chosen, 0);
  CScrLineTool* tool = GetScrLineTool();
  EXPECT_EQ(v->m_editMode, 6);
  EXPECT_TRUE(v->m_bToolBusy);
  EXPECT_EQ(tool->m_type, chosen);
  CScrObj* obj = DrawLineByClicks();
  ASSERT_NE(obj, nullptr);
  EXPECT_FALSE(v->m_bToolBusy);
  EXPECT_EQ(obj->m_TYPE, chosen);
  ASSERT_GT(obj->m_NUM, 0);
  // Written to the screen tables of the base its type's level belongs to.
  std::vector<std::vector<std::string>> rows;
  for (const char* base : {"town.mdb", "graphics.mdb", "network.mdb"}) {
    if (!HasTable(File(base), "scrc")) continue;
    auto found = Sql(File(base), "SELECT TYPE FROM scrc WHERE VIDOBJ = 1 AND NUM = " + std::to_string(obj->m_NUM));
    rows.insert(rows.end(), found.begin(), found.end());
  }
  EXPECT_EQ(rows, (std::vector<std::vector<std::string>>{{std::to_string(chosen)}}));

  // Cancelled: no tool at work.
  bool shown = false;
  WhenActive<CSheetLine>([&](CSheetLine& sheet) {
    shown = true;
    ulm::testing::Click(sheet.GetDlgItem(IDCANCEL)->m_hWnd);
  });
  v->m_editMode = 1;
  v->SendMessage(WM_COMMAND, 33312);
  PumpPending();
  EXPECT_TRUE(shown);
  EXPECT_FALSE(v->m_bToolBusy);
}

}  // namespace

namespace {

// Node figures placed by clicks: a circle through three points is stored as its centre and radius
// (three points on one line keep the first as the centre, the second giving the radius); a figure
// whose type asks for a right angle has its third point on the perpendicular through the first.
TEST_F(EditToolsTest, NodeFiguresByClicksAreStoredInTheirForm) {
  CScrNodeTool* tool = GetScrNodeTool();
  CKrenoltDoc* doc = v->GetDocument();
  int nodeType = -1, nodeLevel = -1, nodeRegion = -1;
  for (POSITION pos = doc->m_ObjList.GetHeadPosition(); pos && nodeType < 0;)
    if (CScrObj* o = doc->m_ObjList.GetNext(pos); o->m_VIDOBJ == VID_NODE)
      nodeType = o->m_TYPE, nodeLevel = o->m_DLEVEL, nodeRegion = o->m_NREG;
  ASSERT_GE(nodeType, 0);
  struct Case {
    const char* what;
    int form, typVvod, vid;
    CPoint clicks[3];
  } cases[] = {
      {"circle through three points", 3, 1, 0, {{300, 200}, {250, 150}, {200, 200}}},
      {"three points on one line", 3, 1, 0, {{200, 200}, {240, 200}, {300, 200}}},
      {"right angle at the first point", 1, 0, 1, {{200, 250}, {300, 230}, {260, 150}}},
  };
  long num = 990001;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tool->FinishOperation(v);
    v->m_editMode = v->m_prevEditMode = 2;
    v->m_bToolBusy = 1;
    tool->SetToolParam(1, nodeLevel, CString());
    tool->SetToolParam(6, num, CString());
    tool->LoadTypeSettings(nodeType, VID_NODE);
    tool->m_labelLevel = -1;
    tool->TYPESCR = BYTE(c.form);
    tool->m_set.TypVvod = BYTE(c.typVvod);
    tool->m_set.PrimEx = 0;
    tool->m_set.Vid = BYTE(c.vid);
    tool->m_set.VvodPoint = 0;
    for (const CPoint& p : c.clicks) {
      ulm::testing::MoveTo(v->m_hWnd, p.x, p.y);
      ClickAt(v->m_hWnd, p.x, p.y);
      PumpPending();
    }
    CScrObj* node = doc->FindScrObj(nodeRegion, VID_NODE, int(num++));
    ASSERT_NE(node, nullptr);
    EXPECT_FALSE(v->m_bToolBusy);
    auto world = [&](CPoint p) { return std::make_pair(v->ClientToWorldX(p.x) * 1000, v->ClientToWorldY(p.y) * 1000); };
    const auto [ax, ay] = world(c.clicks[0]);
    const auto [bx, by] = world(c.clicks[1]);
    const auto [mx, my] = world(c.clicks[2]);
    EXPECT_EQ(node->GetPointCount(), c.form == 3 ? 2 : 3);
    if (node->GetPointCount() != (c.form == 3 ? 2 : 3)) continue;
    if (c.form == 3) {
      double cx = ax, cy = ay, r = std::hypot(bx - ax, by - ay);
      if (c.clicks[0].y != c.clicks[1].y) {
        // The points lie on a circle about the middle of the first and third clicks.
        cx = (ax + mx) / 2, cy = (ay + my) / 2, r = std::hypot(ax - cx, ay - cy);
      }
      EXPECT_NEAR(node->m_XY[0].x, cx, 2);
      EXPECT_NEAR(node->m_XY[0].y, cy, 2);
      EXPECT_NEAR(node->m_XY[1].x, r, 2);
      EXPECT_EQ(node->m_XY[1].y, 0);
    } else {
      const double ux = bx - ax, uy = by - ay, len = std::hypot(ux, uy);
      const double dist = std::fabs(ux * (my - ay) - uy * (mx - ax)) / len;
      const double wx = node->m_XY[2].x - node->m_XY[0].x, wy = node->m_XY[2].y - node->m_XY[0].y;
      EXPECT_NEAR((ux * wx + uy * wy) / len, 0, 2);
      EXPECT_NEAR(std::hypot(wx, wy), dist, 2);
    }
  }
}

// A circle through three points is drawn as a rubber circle while its points are placed: with the
// third point at the mouse the window shows the circle through the three, and the completed node
// leaves nothing of it behind.
TEST_F(EditToolsTest, ACircleThroughThreePointsFollowsTheMouseAsACircle) {
  CScrNodeTool* tool = GetScrNodeTool();
  CKrenoltDoc* doc = v->GetDocument();
  int nodeType = -1, nodeLevel = -1, nodeRegion = -1;
  for (POSITION pos = doc->m_ObjList.GetHeadPosition(); pos && nodeType < 0;)
    if (CScrObj* o = doc->m_ObjList.GetNext(pos); o->m_VIDOBJ == VID_NODE)
      nodeType = o->m_TYPE, nodeLevel = o->m_DLEVEL, nodeRegion = o->m_NREG;
  ASSERT_GE(nodeType, 0);
  tool->FinishOperation(v);
  v->m_editMode = v->m_prevEditMode = 2;
  v->m_bToolBusy = 1;
  tool->SetToolParam(1, nodeLevel, CString());
  tool->SetToolParam(6, 990101, CString());
  tool->LoadTypeSettings(nodeType, VID_NODE);
  tool->m_labelLevel = -1;
  tool->TYPESCR = 3;
  tool->m_set.TypVvod = 1;
  tool->m_set.PrimEx = 0;
  tool->m_set.Vid = 0;
  v->UpdateWindow();
  PumpPending();
  // The circle about (250, 200) of radius 50 pixels.
  const CPoint clicks[3] = {{300, 200}, {200, 200}, {250, 250}};
  for (int i = 0; i < 2; ++i) {
    ulm::testing::MoveTo(v->m_hWnd, clicks[i].x, clicks[i].y);
    ClickAt(v->m_hWnd, clicks[i].x, clicks[i].y);
    PumpPending();
  }
  ulm::testing::MoveTo(v->m_hWnd, 240, 230);
  ulm::testing::MoveTo(v->m_hWnd, clicks[2].x, clicks[2].y);
  PumpPending();
  // The circle's lower half (the third point on it): shown over the map.
  auto fresh = Paint(v);
  int onCircle = 0, samples = 0;
  {
    CClientDC shown(v);
    for (int a = 20; a <= 160; a += 10, ++samples) {
      const double t = a * 3.14159265358979 / 180;
      bool hit = false;
      for (int dr = -1; dr <= 1 && !hit; ++dr) {
        const int x = int(std::lround(250 + (50 + dr) * std::cos(t))), y = int(std::lround(200 + (50 + dr) * std::sin(t)));
        hit = shown.GetPixel(x, y) != fresh->GetPixel(x, y);
      }
      onCircle += hit;
    }
  }
  EXPECT_GE(onCircle, samples / 2);
  ClickAt(v->m_hWnd, clicks[2].x, clicks[2].y);
  PumpPending();
  EXPECT_FALSE(v->m_bToolBusy);
  CScrObj* node = doc->FindScrObj(nodeRegion, VID_NODE, 990101);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->GetPointCount(), 2);
  EXPECT_LT(node->GetMark(), 2);
  v->UpdateWindow();
  PumpPending();
  EXPECT_EQ(DiffFromFreshPaint(v), 0);
}

// A node placed by its distances from two points: the clicks give point A, the first distance,
// point B and the second distance, the mouse chooses one of the two crossings and the last click
// sets the node there; circles that do not meet end the placement with no node.
TEST_F(EditToolsTest, ANodeIsPlacedByItsDistancesFromTwoPoints) {
  CScrNodeTool* tool = GetScrNodeTool();
  CKrenoltDoc* doc = v->GetDocument();
  int nodeType = -1, nodeLevel = -1, nodeRegion = -1;
  for (POSITION pos = doc->m_ObjList.GetHeadPosition(); pos && nodeType < 0;)
    if (CScrObj* o = doc->m_ObjList.GetNext(pos); o->m_VIDOBJ == VID_NODE)
      nodeType = o->m_TYPE, nodeLevel = o->m_DLEVEL, nodeRegion = o->m_NREG;
  ASSERT_GE(nodeType, 0);
  EditEnv().PrivNode = 1;
  struct Case {
    const char* what;
    CPoint clicks[4];  // A, the first distance's point, B, the second distance's point
    CPoint chosen;     // where the mouse chooses (and the node lands); (0, 0): no crossing
  } cases[] = {
      {"the upper crossing", {{200, 300}, {250, 300}, {280, 300}, {330, 300}}, {240, 270}},
      {"the lower crossing", {{200, 300}, {250, 300}, {280, 300}, {330, 300}}, {240, 330}},
      {"circles apart", {{200, 300}, {220, 300}, {280, 300}, {300, 300}}, {0, 0}},
  };
  long num = 990201;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tool->FinishOperation(v);
    v->m_editMode = v->m_prevEditMode = 2;
    v->m_bToolBusy = 1;
    tool->SetToolParam(1, nodeLevel, CString());
    tool->SetToolParam(6, num, CString());
    tool->LoadTypeSettings(nodeType, VID_NODE);
    tool->m_labelLevel = -1;
    tool->TYPESCR = 6;
    for (const CPoint& p : c.clicks) {
      ulm::testing::MoveTo(v->m_hWnd, p.x, p.y);
      ClickAt(v->m_hWnd, p.x, p.y);
      PumpPending();
    }
    CScrObj* node = doc->FindScrObj(nodeRegion, VID_NODE, int(num));
    if (c.chosen == CPoint(0, 0)) {
      EXPECT_FALSE(v->m_bToolBusy);
      EXPECT_EQ(node, nullptr);
      EXPECT_EQ(v->m_twoDistStep, 0);
      continue;
    }
    EXPECT_EQ(node, nullptr);  // no click reached the figure yet
    EXPECT_EQ(v->m_twoDistStep, 5);
    ulm::testing::MoveTo(v->m_hWnd, c.chosen.x + 1, c.chosen.y);
    ulm::testing::MoveTo(v->m_hWnd, c.chosen.x, c.chosen.y);
    // The last click is anywhere: the chosen crossing is where the node goes.
    ClickAt(v->m_hWnd, 400, 100);
    PumpPending();
    node = doc->FindScrObj(nodeRegion, VID_NODE, int(num++));
    ASSERT_NE(node, nullptr);
    EXPECT_FALSE(v->m_bToolBusy);
    EXPECT_EQ(v->m_twoDistStep, 0);
    const CPoint at = MilliToClient(v, node->m_XY[0]);
    EXPECT_NEAR(at.x, c.chosen.x, 1);
    EXPECT_NEAR(at.y, c.chosen.y, 1);
  }
  EditEnv().PrivNode = 0;
}

// A node drawn again (the redraw command) with the placement by two distances on keeps its figure:
// the whole figure moves to the placed point, under the node's own number.
TEST_F(EditToolsTest, ANodeDrawnAgainByTwoDistancesKeepsItsFigure) {
  CKrenoltDoc* doc = v->GetDocument();
  CScrObj* node = nullptr;
  for (POSITION pos = doc->m_ObjList.GetHeadPosition(); pos;) {
    CScrObj* o = doc->m_ObjList.GetNext(pos);
    if (o->m_VIDOBJ != VID_NODE || o->GetPointCount() < 2 || o->m_NUM <= 0) continue;
    if (!node || o->GetPointCount() > node->GetPointCount()) node = o;
  }
  ASSERT_NE(node, nullptr);
  const int num = node->m_NUM, region = node->m_NREG;
  std::vector<CPoint> was;
  for (int i = 0; i < node->GetPointCount(); ++i) was.push_back(node->m_XY[i]);
  EditEnv().PrivNode = 1;
  GetScrNodeTool()->FinishOperation(v);
  v->m_editMode = v->m_prevEditMode = 2;
  v->SelectObj(node);
  ASSERT_TRUE(RedrawSelection(v));
  const int form = GetScrNodeTool()->TYPESCR;
  SCOPED_TRACE(form);
  for (const CPoint& p : {CPoint(200, 300), CPoint(250, 300), CPoint(280, 300), CPoint(330, 300)}) {
    ulm::testing::MoveTo(v->m_hWnd, p.x, p.y);
    ClickAt(v->m_hWnd, p.x, p.y);
    PumpPending();
  }
  ulm::testing::MoveTo(v->m_hWnd, 241, 270);
  ulm::testing::MoveTo(v->m_hWnd, 240, 270);
  ClickAt(v->m_hWnd, 400, 100);
  PumpPending();
  EditEnv().PrivNode = 0;
  CScrObj* again = doc->FindScrObj(region, VID_NODE, num);
  ASSERT_NE(again, nullptr);
  EXPECT_FALSE(v->m_bToolBusy);
  EXPECT_FALSE(v->m_bObjWorkValid);
  ASSERT_EQ(again->GetPointCount(), int(was.size()));
  const CPoint at = MilliToClient(v, again->m_XY[0]);
  EXPECT_NEAR(at.x, 240, 1);
  EXPECT_NEAR(at.y, 270, 1);
  // The figure's other points: moved with the first (form 1), or sizes kept as they were. A window
  // pixel is a metre here.
  for (size_t i = 1; i < was.size(); ++i) {
    if (form == 1) {
      EXPECT_NEAR(again->m_XY[i].x - again->m_XY[0].x, was[i].x - was[0].x, 2000) << i;
      EXPECT_NEAR(again->m_XY[i].y - again->m_XY[0].y, was[i].y - was[0].y, 2000) << i;
    } else {
      EXPECT_EQ(again->m_XY[i], was[i]) << i;
    }
  }
}

TEST_F(EditToolsTest, ANodesNameIsPlacedByItsFigure) {
  CScrNodeTool* tool = GetScrNodeTool();
  CKrenoltDoc* doc = v->GetDocument();
  struct Case {
    int figure;
    double size;      // SIZNODE (figure 6)
    int radiusMilli;  // second point's x (figure 3)
    int position;
    const char* text;
    double above;     // metres of the base line above the node (negative: below)
    double length;    // metres of the base line
  } cases[] = {
      {3, 7.0, 2000, 1, "ТК-1", 2.5, 4 * 2.0},        // circle: radius + 0.5 whatever the size
      {6, 2.0, 0, 1, "ТК-1", 2.5, 4 * 2.0},           // symbol: size + 0.5
      {6, 2.0, 0, 2, "ТК-1", -(2.5 + 3.0), 4 * 2.0},  // below: one text height more
      {4, 2.0, 0, 1, "А", 0.0, 2.0},                  // a point: on the node; one character
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "figure " << c.figure << " position " << c.position);
    tool->TYPESCR = BYTE(c.figure);
    tool->SIZNODE = c.size;
    tool->m_text = c.text;
    tool->m_labelLevel = -1;
    CScrObj node;
    node.m_VIDOBJ = VID_NODE;
    node.m_NUM = 99999;
    node.m_CNNUM = short(GetCurCnNum());
    node.AddPoint(1000000, 2000000);
    if (c.figure == 3) node.AddPoint(c.radiusMilli, 0);
    // Label settings of the type: the defaults, 3.0 high and 2.0 wide per character.
    CScrObj* label = tool->PlaceNodeName(v, &node, c.position, 1);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->m_VIDOBJ, VID_NODENAME);
    EXPECT_EQ(label->m_NAME, c.text);
    EXPECT_EQ(label->GetNameOwnerNum(), 99999);
    EXPECT_NEAR(label->m_XY[0].y - 2000000, c.above * 1000, 1);
    EXPECT_NEAR(label->m_XY[1].x - label->m_XY[0].x, c.length * 1000, 1);
    EXPECT_NEAR(label->m_XY[0].x, 1000000 - c.length * 500, 1);  // centred on the node
    EXPECT_EQ(label->m_XY[2].x, 3000);                            // the character height
    POSITION pos = nullptr;
    doc->FindScrObj(label->m_NREG, VID_NODENAME, 0, &pos);
    if (pos) {
      doc->RemoveScrObjAt(pos, v);
      label->Delete();
    }
    while (!doc->m_ChangeList.IsEmpty()) delete doc->m_ChangeList.RemoveHead();
  }
}

// On a parallelogram the label's base line has the text's length, centred on the upper long side
// (position 1), one text height below the lower one (2), or half a height below the middle line (3),
// and runs along the side. Corners in metres from (1000, 2000); the text "ТК-1" is 8 m long, 3 m high.
TEST_F(EditToolsTest, ANodesNameOnAParallelogramFollowsItsSides) {
  CScrNodeTool* tool = GetScrNodeTool();
  CKrenoltDoc* doc = v->GetDocument();
  struct Case {
    const char* what;
    double corners[3][2];  // A, B, C
    int position;
    double t1[2], t2[2];  // the base line's ends
  } cases[] = {
      {"upper side", {{0, 0}, {10, 0}, {0, 4}}, 1, {1, 4}, {9, 4}},
      {"below the lower side", {{0, 0}, {10, 0}, {0, 4}}, 2, {1, -3}, {9, -3}},
      {"across the middle", {{0, 0}, {10, 0}, {0, 4}}, 3, {1, 0.5}, {9, 0.5}},
      {"long sides from A to C", {{0, 4}, {0, 0}, {10, 4}}, 1, {1, 4}, {9, 4}},
      {"tilted", {{0, 0}, {8, 6}, {-2.4, 3.2}}, 1, {-1.6, 3.8}, {4.8, 8.6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tool->TYPESCR = 1;
    tool->m_text = "ТК-1";
    tool->m_labelLevel = -1;
    CScrObj node;
    node.m_VIDOBJ = VID_NODE;
    node.m_NUM = 99999;
    node.m_CNNUM = short(GetCurCnNum());
    for (auto& p : c.corners) node.AddPoint(int(1000000 + p[0] * 1000), int(2000000 + p[1] * 1000));
    CScrObj* label = tool->PlaceNodeName(v, &node, c.position, 1);
    ASSERT_NE(label, nullptr);
    ASSERT_GE(label->GetPointCount(), 3);
    EXPECT_NEAR(label->m_XY[0].x, 1000000 + c.t1[0] * 1000, 2);
    EXPECT_NEAR(label->m_XY[0].y, 2000000 + c.t1[1] * 1000, 2);
    EXPECT_NEAR(label->m_XY[1].x, 1000000 + c.t2[0] * 1000, 2);
    EXPECT_NEAR(label->m_XY[1].y, 2000000 + c.t2[1] * 1000, 2);
    EXPECT_EQ(label->m_XY[2].x, 3000);
    POSITION pos = nullptr;
    doc->FindScrObj(label->m_NREG, VID_NODENAME, 0, &pos);
    if (pos) {
      doc->RemoveScrObjAt(pos, v);
      label->Delete();
    }
    while (!doc->m_ChangeList.IsEmpty()) delete doc->m_ChangeList.RemoveHead();
  }
}

// In the line edit mode a line follows the mouse whole (confirmed as NoLineMove asks) or by one of
// its handles, and is written.
TEST_F(EditToolsTest, ALineMovesWholeOrByAHandleAndIsWritten) {
  // A line of three points drawn and written first.
  StartLine(0, 0, 0, false);
  CScrObj* line = DrawLineByClicks();
  ASSERT_NE(line, nullptr);
  ASSERT_GT(line->m_NUM, 0);
  ASSERT_GE(line->GetPointCount(), 3);
  using ulm::testing::DragWithMouse;
  using ulm::testing::MessageBoxAnswerer;
  auto near = [](CPoint p, CPoint q) { return std::abs(p.x - q.x) <= 1 && std::abs(p.y - q.y) <= 1; };
  const long num = line->m_NUM;
  const bool own = line->m_NREG == GetCurBaseNum();
  auto stored = [&] {
    auto r = Sql(File(own ? "graphics.mdb" : "town.mdb"), std::string("SELECT X, Y FROM ") + (own ? "scrxy" : "scrcxy") +
                                                                 " WHERE VIDOBJ = 1 AND NUM = " + std::to_string(num) +
                                                                 " ORDER BY NPOINT");
    std::vector<CPoint> out;
    for (auto& p : r)
      out.emplace_back(int(std::lround(std::stod(p[0]) * 1000)), int(std::lround(std::stod(p[1]) * 1000)));
    return out;
  };
  // Zoomed so that the line's first segment is long on the screen.
  const CPoint a = line->m_XY[0], b = line->m_XY[1];
  const double len = std::hypot(double(b.x - a.x), double(b.y - a.y)) / 1000.0;
  ASSERT_GT(len, 0.5);
  v->ZoomTo(200.0 / len / v->GetScale(), (a.x + b.x) / 2000.0, (a.y + b.y) / 2000.0, true);
  PumpPending();
  auto client = [&](CPoint m) { return ClientOf(v, m.x / 1000.0, m.y / 1000.0); };
  struct Case {
    int noLineMove, answer;
    bool moved;
  } cases[] = {{2, IDNO, false}, {1, 0, false}, {2, IDYES, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "NoLineMove " << c.noLineMove << " answer " << c.answer);
    EditEnv().NoLineMove = c.noLineMove;
    v->DeselectAll(true);
    v->m_editMode = v->m_prevEditMode = 6;
    const std::vector<CPoint> before = stored();
    MessageBoxAnswerer answers(IDYES);
    answers.Answer("линию на новом месте", c.answer ? c.answer : IDYES);
    // Pressed on the middle of the first segment, away from the handles.
    const CPoint p0 = client(CPoint((line->m_XY[0].x + line->m_XY[1].x) / 2, (line->m_XY[0].y + line->m_XY[1].y) / 2));
    DragWithMouse(v->m_hWnd, p0.x, p0.y, p0.x + 30, p0.y - 20);
    PumpPending();
    EXPECT_EQ(answers.Shown("линию на новом месте"), c.noLineMove == 2);
    EXPECT_TRUE(IsToolIdle());
    const std::vector<CPoint> after = stored();
    ASSERT_EQ(after.size(), before.size());
    const CPoint d = ClientToMilli(v, CPoint(p0.x + 30, p0.y - 20)) - ClientToMilli(v, p0);
    for (size_t i = 0; i < after.size(); ++i) {
      const CPoint want = c.moved ? before[i] + d : before[i];
      EXPECT_NEAR(after[i].x, want.x, 2) << i;
      EXPECT_NEAR(after[i].y, want.y, 2) << i;
    }
  }
  // The line stays selected: its second point is dragged by its handle, the others stay.
  ASSERT_EQ(v->m_listSel.GetCount(), 1);
  ASSERT_EQ(v->m_listSel.GetHead(), line);
  const std::vector<CPoint> before = stored();
  const CPoint h = client(line->m_XY[1]);
  DragWithMouse(v->m_hWnd, h.x, h.y, h.x - 25, h.y + 15);
  PumpPending();
  EXPECT_TRUE(IsToolIdle());
  const std::vector<CPoint> after = stored();
  ASSERT_EQ(after.size(), before.size());
  const CPoint target = ClientToMilli(v, CPoint(h.x - 25, h.y + 15));
  EXPECT_NEAR(after[1].x, target.x, 2000.0 / v->GetScale());
  EXPECT_NEAR(after[1].y, target.y, 2000.0 / v->GetScale());
  EXPECT_FALSE(near(after[1], before[1]));
  for (size_t i = 0; i < after.size(); ++i)
    if (i != 1) EXPECT_TRUE(near(after[i], before[i])) << i;
}

// While the digitizer is the input device the mouse gives the tools nothing: its pen does.
TEST_F(EditToolsTest, WhileTheDigitizerIsTheInputTheMouseDrawsNothing) {
  CScrLineTool* tool = StartLine(0, 0, 0, false);
  DigitizerRecord().m_DigMode = 1;
  for (const CPoint& p : {CPoint(200, 300), CPoint(330, 290)}) {
    ClickAt(v->m_hWnd, p.x, p.y);
    PumpPending();
  }
  DoubleClickAt(v->m_hWnd, 340, 180);
  PumpPending();
  DigitizerRecord().m_DigMode = 0;
  EXPECT_EQ(tool->m_pNewObj, nullptr);
  EXPECT_TRUE(v->m_bToolBusy);
  // With the mouse as the input again the same clicks draw the line.
  CScrObj* obj = DrawLineByClicks();
  ASSERT_NE(obj, nullptr);
  EXPECT_EQ(obj->GetPointCount(), 3);
}

// While a line is drawn its segment to the mouse is measured in the status bar's second pane (the
// length in the map's scale); finishing the line empties that pane.
TEST_F(EditToolsTest, TheSegmentBeingDrawnIsMeasuredInTheSecondPane) {
  StartLine(0, 0, 0, false);
  ClickAt(v->m_hWnd, 200, 300);
  PumpPending();
  ulm::testing::MoveTo(v->m_hWnd, 300, 300);
  PumpPending();
  const double length = std::fabs(v->ClientToWorldX(300) - v->ClientToWorldX(200)) * MapEnv().mash;
  CString want;
  want.Format("%.2f", length);
  EXPECT_NE(Pane(1).Find(want), -1) << Pane(1).GetString();
  ClickAt(v->m_hWnd, 300, 300);
  PumpPending();
  DoubleClickAt(v->m_hWnd, 340, 180);
  PumpPending();
  EXPECT_TRUE(Pane(1).IsEmpty()) << Pane(1).GetString();
}

}  // namespace
