// Moving objects on a map window over the demo town: the receivers' positions move its vehicles,
// the display of all positions leaves marks and trace lines, and a positions table that cannot be
// read switches the display off.
#include <memory>
#include <string>
#include <vector>

#include "DemoSqlite.h"
#include "ViewFixture.h"
#include "krenolt/DynObjPage.h"
#include "krenolt/IniFunc.h"
#include "krenolt/KrenoltApp.h"
#include "krenolt/MovingObjects.h"
#include "krenolt/SetupSheet.h"
#include "krenolt/Settings.h"
#include "semvolt/CurBases.h"
#include "testing/MessageBoxAnswerer.h"
#include "testing/UiTestApp.h"
#include "../res/view.h"

namespace {

using demotest::Exec;
using ulm::testing::Click;

TEST(MovingLabels, ThePlaceSetsTheLabelBesideTheObject) {
  const CRect obj(0, 0, 100, 40), label(0, 0, 60, 20);  // centre (50, 20)
  struct Case {
    int place;
    CPoint at;
  } cases[] = {
      {4, CPoint(50, 20)},   // centred on the object
      {0, CPoint(-30, 50)},  // left and above (y grows upwards)
      {8, CPoint(130, -10)}, // right and below
      {1, CPoint(50, 50)},   // above
      {5, CPoint(130, 20)},  // right
  };
  for (const Case& c : cases) EXPECT_EQ(DynLabelPoint(obj, label, c.place), c.at) << c.place;
  EXPECT_EQ(DynFlagKey("TraceS", 3, 42), CString("TraceS-  3-     42"));
}

class ViewMovingTest : public MapWindowTest {
 protected:
  void SetUp() override {
    MapWindowTest::SetUp();
    if (HasFatalFailure()) return;
    // The demo's vehicles are icons of a moving type with receivers 101-103; the network base reaches
    // the positioning base's table of positions. The tests write positions of their own.
    auto rows = demotest::Sql(File("network.mdb"), "SELECT NUM, IDGPS FROM MoveObject ORDER BY IDGPS");
    ASSERT_EQ(rows.size(), 3u);
    m_vehicle = std::stoi(rows[0][0]);
    Exec(File("positions.mdb"), "DELETE FROM MoveObjectCurCoor");
    MapEnv().moveObj = true;
    MapEnv().hasDynObj = true;
    MapEnv().dynIconType = 1;
    MapEnv().dynLineType = 1;
    DynObjState() = FASQDYNOBJ();
    DynObjState().DynLive = false;  // the map personality writes nothing
  }
  void TearDown() override {
    DynObjState().CloseDynRecordsets();
    DynObjState() = FASQDYNOBJ();
    MapWindowTest::TearDown();
  }
  static std::string Time(long t) { return CTime(t).Format("%Y-%m-%d %H:%M:%S").GetString(); }
  void AddPosition(int receiver, long t, double x, double y) {
    Exec(File("positions.mdb"), "INSERT INTO MoveObjectCurCoor VALUES (" + std::to_string(receiver) + ", '" + Time(t) +
                                  "', " + std::to_string(x) + ", " + std::to_string(y) + ")");
  }
  CScrObj* Vehicle(CKrenoltView* v) { return v->GetDocument()->FindScrObj(GetCurBaseNum(), VID_ICON, m_vehicle); }
  int m_vehicle = 0;
};

TEST_F(ViewMovingTest, TheLastPositionMovesTheObjectUnlessItIsWithinAPixel) {
  CKrenoltView* v = OpenZoomed(1.0);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->GetDocument()->LoadMoveObjects(), 3);
  EXPECT_EQ(v->GetDocument()->m_DynList.GetCount(), 3);
  CScrObj* vehicle = Vehicle(v);
  ASSERT_NE(vehicle, nullptr);
  const CPoint start = vehicle->GetRefPoint();
  const CPoint turn = vehicle->m_XY[1], size = vehicle->m_XY[2];
  const long now = long(CTime::GetCurrentTime().GetTime());
  // An old position (beyond the ten days) does not count; the last one of the period does.
  AddPosition(101, now - 20 * 86400, 10, 10);
  AddPosition(101, now - 60, start.x / 1000.0 + 30, start.y / 1000.0 - 40);
  ASSERT_TRUE(v->RefreshDynObjects(false, -1, -1));
  EXPECT_EQ(vehicle->GetRefPoint(), CPoint(start.x + 30000, start.y - 40000));
  EXPECT_EQ(vehicle->m_COLOR, unsigned(now - 60));
  // An icon moves its place; its direction and size stay.
  EXPECT_EQ(vehicle->m_XY[1], turn);
  EXPECT_EQ(vehicle->m_XY[2], size);
  // Less than a pixel away (one metre at one pixel a metre is a pixel): not moved.
  AddPosition(101, now - 30, start.x / 1000.0 + 30.4, start.y / 1000.0 - 40);
  ASSERT_TRUE(v->RefreshDynObjects(false, -1, -1));
  EXPECT_EQ(vehicle->GetRefPoint(), CPoint(start.x + 30000, start.y - 40000));
  // With no limit of days an old position counts as well: another receiver's, however old.
  CScrObj* second = v->GetDocument()->m_DynList.GetAt(v->GetDocument()->m_DynList.FindIndex(1));
  const CPoint secondStart = second->GetRefPoint();
  AddPosition(int(second->m_CODE), now - 400 * 86400, secondStart.x / 1000.0 + 5, secondStart.y / 1000.0);
  ASSERT_TRUE(v->RefreshDynObjects(false, -1, -1));
  EXPECT_EQ(second->GetRefPoint(), secondStart);
  DynObjState().DynObjMaxPeriod = 0;
  ASSERT_TRUE(v->RefreshDynObjects(false, -1, -1));
  EXPECT_EQ(second->GetRefPoint(), CPoint(secondStart.x + 5000, secondStart.y));
}

// The tip of a moving object names the time of the position it shows.
TEST_F(ViewMovingTest, TheTipOfAMovingObjectNamesTheTimeOfItsPosition) {
  CKrenoltView* v = OpenZoomed(1.0);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->GetDocument()->LoadMoveObjects(), 3);
  CScrObj* vehicle = Vehicle(v);
  ASSERT_NE(vehicle, nullptr);
  const CPoint start = vehicle->GetRefPoint();
  const long t = long(CTime::GetCurrentTime().GetTime()) - 60;
  AddPosition(101, t, start.x / 1000.0 + 30, start.y / 1000.0 - 40);
  ASSERT_TRUE(v->RefreshDynObjects(false, -1, -1));
  const CPoint at = vehicle->GetRefPoint();
  v->ZoomTo(1.0, at.x / 1000.0, at.y / 1000.0, true);
  v->UpdateWindow();
  PumpPending();
  MapEnv().showToolTip = true;
  MapEnv().showToolTipShift = false;
  v->m_editMode = 8;
  const CPoint p(v->WorldToClientX(at.x / 1000.0), v->WorldToClientY(at.y / 1000.0));
  CScrObj* hit = nullptr;
  CString name, ident;
  ASSERT_EQ(v->_OnToolHitTest(p.x, p.y, &hit, &name, &ident), 1);
  ASSERT_EQ(hit, vehicle);
  EXPECT_NE(name.Find(" TIME=" + CTime(t).Format("%c")), -1) << name.GetString();
}

// A moving object gone to while its following runs is shown at its last position first (a found
// object that does not move is left where it is).
TEST_F(ViewMovingTest, AFoundMovingObjectIsShownAtItsLastPosition) {
  CKrenoltView* v = OpenZoomed(1.0);
  ASSERT_NE(v, nullptr);
  ASSERT_EQ(v->GetDocument()->LoadMoveObjects(), 3);
  CScrObj* vehicle = Vehicle(v);
  ASSERT_NE(vehicle, nullptr);
  const CPoint start = vehicle->GetRefPoint();
  auto app = std::make_unique<CKrenoltApp>();
  app->m_pMainWnd = m_frame;
  app->DynLive = false;
  app->DynFollowing = true;
  app->FindDynObjLastPos = 1;
  app->FindDynObjLastPosAll = 0;
  app->IsCenterAfterFind = 0;
  app->TypeMarkFind = 1;
  ulm::testing::MessageBoxAnswerer boxes(IDOK);
  const long now = long(CTime::GetCurrentTime().GetTime());
  auto goTo = [&](int mark) {
    app->m_PendingObj = true;
    app->m_PendingScr.kind = VID_ICON;
    app->m_PendingScr.number = m_vehicle;
    app->m_PendingScr.mark = mark;
    app->m_PendingScr.nPoints = 0;
    EXPECT_TRUE(v->GotoPendingObject());
  };
  AddPosition(101, now - 60, start.x / 1000.0 + 30, start.y / 1000.0 - 40);
  goTo(0);
  EXPECT_EQ(vehicle->GetRefPoint(), start);
  goTo(1);
  EXPECT_EQ(vehicle->GetRefPoint(), CPoint(start.x + 30000, start.y - 40000));
  app->CloseDynRecordsets();
  v->DeselectAll(false);
  app.reset();
  ulm::testing::EnsureUiApp();
}

// A search that finds a moving object goes to its last position, with the time of that position,
// in the map personality; in graphic input, or without that setting, it goes to the place found.
TEST_F(ViewMovingTest, AFoundMovingObjectIsGoneToAtItsLastPositionWhenAsked) {
  CKrenoltView* v = OpenZoomed(1.0);
  ASSERT_NE(v, nullptr);
  const long now = long(CTime::GetCurrentTime().GetTime());
  AddPosition(101, now - 600, 1500.0, 2500.0);
  AddPosition(101, now - 60, 1234.5, 678.25);
  AddPosition(102, now - 30, 10.0, 20.0);
  static double shownX, shownY;
  struct Case {
    bool input;
    int lastPos;
    bool moved;
  } cases[] = {{false, 1, true}, {false, 0, false}, {true, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.input) + " " + std::to_string(c.lastPos));
    auto app = std::make_unique<CKrenoltApp>();
    app->m_pMainWnd = m_frame;
    app->m_bTavimor = c.input;
    app->m_bDynObj = 1;
    app->FindDynObjLastPos = c.lastPos;
    app->TypeMarkFind = 0;
    shownX = shownY = -1;
    app->m_pfnShowMapArea = [](int, double, double x, double y) -> CView* {
      shownX = x, shownY = y;
      return nullptr;
    };
    EXPECT_EQ(app->GotoFoundObject(1.0, 1, 100.0, 200.0, VID_ICON, m_vehicle, -1), 1);
    EXPECT_DOUBLE_EQ(shownX, c.moved ? 1234.5 : 100.0);
    EXPECT_DOUBLE_EQ(shownY, c.moved ? 678.25 : 200.0);
    EXPECT_EQ(app->m_PendingScr.x, c.moved ? 1234500 : 100000);
    EXPECT_EQ(app->m_PendingScr.mark, c.moved ? 1 : 0);
    EXPECT_EQ(long(app->m_PendingScr.colour), c.moved ? now - 60 : 0);
    app.reset();
    ulm::testing::EnsureUiApp();
  }
}

TEST_F(ViewMovingTest, AllPositionsLeaveAMarkEveryStepAndTracesAfterTheFirst) {
  CKrenoltView* v = OpenZoomed(1.0);
  ASSERT_NE(v, nullptr);
  CScrObj* vehicle = Vehicle(v);
  ASSERT_NE(vehicle, nullptr);
  const CPoint start = vehicle->GetRefPoint();
  // Twelve positions five seconds apart, ten metres each; marks every 20 seconds.
  const long t0 = long(CTime::GetCurrentTime().GetTime()) - 3600;
  DynObjState().DynObjBegTime = CTime(t0);
  DynObjState().DynObjEndTime = CTime(t0 + 600);
  for (int k = 1; k <= 12; ++k) AddPosition(101, t0 + 5 * k, start.x / 1000.0 + 10 * k, start.y / 1000.0);
  v->SendMessage(WM_COMMAND, ID_DYN_SHOW_ALL);
  EXPECT_TRUE(DynObjState().DynShowAll);
  EXPECT_FALSE(DynObjState().DynInterval);
  int marks = 0, traces = 0;
  for (POSITION pos = v->GetDocument()->m_TraceList.GetHeadPosition(); pos;) {
    CScrObj* o = v->GetDocument()->m_TraceList.GetNext(pos);
    if (o->m_VIDOBJ == VID_ICON) ++marks;
    if (o->m_VIDOBJ == VID_LINE) ++traces;
  }
  // Marks at 20, 40 and 60 seconds; after the reset the first comes without a trace line.
  EXPECT_EQ(marks, 3);
  EXPECT_EQ(traces, 2);
  EXPECT_EQ(vehicle->GetRefPoint(), CPoint(start.x + 120000, start.y));
  // Switched off, the marks and traces go.
  v->SendMessage(WM_COMMAND, ID_DYN_SHOW_ALL);
  EXPECT_TRUE(v->GetDocument()->m_TraceList.IsEmpty());
  // An object whose trace flag is off is left out of the display of all positions.
  vehicle->m_XY[DynFlagIndex(vehicle)].x = 0;
  v->SendMessage(WM_COMMAND, ID_DYN_SHOW_ALL);
  EXPECT_TRUE(v->GetDocument()->m_TraceList.IsEmpty());
  EXPECT_EQ(vehicle->GetRefPoint(), CPoint(start.x + 120000, start.y));
}

TEST_F(ViewMovingTest, PositionsThatCannotBeReadEndTheDisplay) {
  CKrenoltView* v = OpenZoomed(1.0);
  ASSERT_NE(v, nullptr);
  v->SendMessage(WM_COMMAND, ID_DYN_FOLLOWING);
  EXPECT_TRUE(DynObjState().DynFollowing);
  EXPECT_NE(DynObjState().DynTimerId, 0u);
  // On a server the network base's link to the table is a view, which goes with it; with files the
  // link stays and finds no table.
  demotest::DropTable(File("positions.mdb"), "MoveObjectCurCoor");
  DynObjState().CloseDynRecordsets();
  EXPECT_FALSE(v->RefreshDynObjects(false, -1, -1));
  EXPECT_FALSE(MapEnv().moveObj);
  EXPECT_EQ(DynObjState().DynTimerId, 0u);
  // Playback and live display take turns; playback starts at the beginning of the period.
  MapEnv().moveObj = true;
  DynObjState().DynObjBegTime = CTime(1000000);
  v->SendMessage(WM_COMMAND, ID_DYN_PLAYBACK);
  EXPECT_TRUE(DynObjState().DynPlay);
  EXPECT_FALSE(DynObjState().DynLive);
  EXPECT_EQ(DynObjState().DynPlayTime.GetTime(), 1000000);
  v->SendMessage(WM_COMMAND, ID_DYN_LIVE);
  EXPECT_TRUE(DynObjState().DynLive);
  EXPECT_FALSE(DynObjState().DynPlay);
  m_boxes->Clear();
}

// Following switched on with a long period refreshes first; positions that cannot be read then
// leave no timer behind, and a window whose timer still ticks after the display ended stops it.
TEST_F(ViewMovingTest, AFailedFirstRefreshStartsNoTimerAndLaterTicksStopTheirs) {
  CKrenoltView* v = OpenZoomed(1.0);
  ASSERT_NE(v, nullptr);
  demotest::DropTable(File("positions.mdb"), "MoveObjectCurCoor");
  DynObjState().CloseDynRecordsets();
  DynObjState().DynObjTimer = 5000;
  v->SendMessage(WM_COMMAND, ID_DYN_FOLLOWING);
  EXPECT_TRUE(DynObjState().DynFollowing);
  EXPECT_FALSE(MapEnv().moveObj);
  EXPECT_FALSE(v->m_bDynTimer);
  EXPECT_EQ(DynObjState().DynTimerId, 0u);
  // Another window's timer, started before the display ended, stops at its next tick unread.
  m_boxes->Clear();
  v->m_bDynTimer = true;
  v->OnDynTimer();
  EXPECT_FALSE(v->m_bDynTimer);
  EXPECT_EQ(m_boxes->Count(), 0u);
  m_boxes->Clear();
}

TEST_F(ViewMovingTest, TheSettingsPageStoresWhatWasChosenAndRedrawsAllPositionsForNewTraceFlags) {
  CKrenoltView* v = OpenZoomed(1.0);
  ASSERT_NE(v, nullptr);
  CKrenoltDoc* doc = v->GetDocument();
  CScrObj* node = Vehicle(v);
  ASSERT_NE(node, nullptr);
  CScrObj* second = doc->m_DynList.GetAt(doc->m_DynList.FindIndex(1));
  const CPoint start = node->GetRefPoint();
  const long t0 = long(CTime::GetCurrentTime().GetTime()) - 3600;
  DynObjState().DynObjBegTime = CTime(t0);
  DynObjState().DynObjEndTime = CTime(t0 + 600);
  for (int k = 1; k <= 8; ++k) AddPosition(101, t0 + 5 * k, start.x / 1000.0 + 10 * k, start.y / 1000.0);
  v->SendMessage(WM_COMMAND, ID_DYN_SHOW_ALL);
  ASSERT_FALSE(doc->m_TraceList.IsEmpty());
  const int placeBefore = DynObjState().DynObjTextPlace;

  // Cancel keeps everything as it was.
  WhenActive<CSetupDynobjP>([&](CSetupDynobjP& p) {
    p.SetDlgItemText(IDC_DYN_TIMER, "7000");
    Click(p.GetDlgItem(IDCANCEL)->m_hWnd);
  });
  v->SendMessage(WM_COMMAND, ID_DYN_SETTINGS);
  EXPECT_EQ(DynObjState().DynObjTimer, FASQDYNOBJ().DynObjTimer);
  EXPECT_EQ(GetGlobalInt(-1, "DynObjTimer"), -1);

  std::vector<std::string> items;
  std::vector<int> checks;
  int followShown = -1;
  const CTime begin(2026, 3, 14, 10, 20, 30);
  WhenActive<CSetupDynobjP>([&](CSetupDynobjP& p) {
    for (int i = 0; i < p.m_traces.GetCount(); ++i) {
      CString t;
      p.m_traces.GetText(i, t);
      items.push_back(t.GetString());
      checks.push_back(p.m_traces.GetCheck(i));
      if (p.m_traces.GetItemDataPtr(i) == node) p.m_traces.SetCheck(i, 0);
    }
    followShown = p.m_follow.GetCurSel();
    for (int i = 0; i < p.m_follow.GetCount(); ++i)
      if (p.m_follow.GetItemDataPtr(i) == second) p.m_follow.SetCurSel(i);
    p.SetDlgItemText(IDC_DYN_TIMER, "2500.7");
    p.SetDlgItemText(IDC_DYN_STEP, "30");
    p.SetDlgItemText(IDC_DYN_MAX_PERIOD, "0");
    p.m_begin.SetTime(&begin);
    Click(p.GetDlgItem(IDC_DYN_PLACE + 8)->m_hWnd);
    Click(p.GetDlgItem(IDOK)->m_hWnd);
  });
  v->SendMessage(WM_COMMAND, ID_DYN_SETTINGS);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(checks, (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(followShown, 0);  // nobody followed yet
  const FASQDYNOBJ& s = DynObjState();
  EXPECT_EQ(s.DynObjTimer, 2500);
  EXPECT_EQ(GetGlobalInt(-1, "DynObjTimer"), 2500);
  EXPECT_EQ(s.DynObjStepTime, 30);
  EXPECT_EQ(s.DynObjMaxPeriod, 0);
  EXPECT_EQ(GetGlobalInt(-1, "DynObjMaxPeriod"), 0);
  EXPECT_EQ(s.DynObjBegTime.GetTime(), begin.GetTime());
  EXPECT_EQ(GetGlobalInt(-1, "DynObjBegTime"), int(begin.GetTime()));
  EXPECT_EQ(s.DynPlayTime.GetTime(), begin.GetTime());
  EXPECT_NE(placeBefore, 8);
  EXPECT_EQ(s.DynObjTextPlace, 8);
  // The flags in the objects and in the settings file.
  EXPECT_EQ(node->m_XY[DynFlagIndex(node)].x, 0);
  EXPECT_EQ(GetGlobalInt(-1, DynFlagKey("TraceS", node->m_VIDOBJ, node->m_NUM)), 0);
  EXPECT_EQ(second->m_XY[DynFlagIndex(second)].y, 1);
  EXPECT_EQ(GetGlobalInt(-1, DynFlagKey("Follow", second->m_VIDOBJ, second->m_NUM)), 1);
  EXPECT_EQ(GetGlobalInt(-1, DynFlagKey("Follow", node->m_VIDOBJ, node->m_NUM)), -1);  // unchanged: not written
  // All positions were shown again: the only object with positions leaves no trace now.
  EXPECT_TRUE(s.DynShowAll);
  EXPECT_TRUE(doc->m_TraceList.IsEmpty());
}

TEST_F(ViewMovingTest, TheSettingsSheetCarriesTheMovingObjectsPage) {
  ASSERT_NE(CSetupPrSh::s_pfnDynObjPage, nullptr);
  std::unique_ptr<CPropertyPage> page(CSetupPrSh::s_pfnDynObjPage(nullptr));
  EXPECT_NE(dynamic_cast<CSetupDynobjP*>(page.get()), nullptr);
}

}  // namespace
