// The map window's command table and its mouse modes on the demo town: edit-mode commands with
// their menu states, rows added from another file, measuring a route, roaming with the middle
// button, a press on a handle, and what the right button ends.
#include <cmath>
#include <memory>

#include "ViewFixture.h"
#include "krenolt/EditSheets.h"
#include "krenolt/KrenoltApp.h"
#include "krenolt/ObjSheets.h"
#include "krenolt/ScrTool.h"
#include "krenolt/ViewCommands.h"
#include "testing/UiTestApp.h"
#include "ui/Menu.h"
#include "../res/pages.h"
#include "../res/view.h"

namespace {

using ulm::testing::Click;
using ulm::testing::ClickAt;
using ulm::testing::MoveTo;
using ulm::testing::PressAt;
using ulm::testing::PumpPending;
using ulm::testing::ReleaseAt;
using ulm::testing::RightClickAt;

// Context menus the tests provoke are counted, never shown.
int g_menusShown = 0;
UINT CountMenu(CMenu*, int, int) {
  ++g_menusShown;
  return 0;
}

class ViewCommandTest : public MapWindowTest {
 protected:
  void SetUp() override {
    MapWindowTest::SetUp();
    g_menusShown = 0;
    AfxSetTrackPopupHandler(&CountMenu);
  }
  void TearDown() override {
    AfxSetTrackPopupHandler(nullptr);
    MapEnv().graphicInput = false;
    ResetToolState();
    MapWindowTest::TearDown();
  }
  struct State {
    bool enabled;
    int check;
  };
  State Update(CKrenoltView* v, UINT id) {
    CCmdUI ui;
    ui.m_nID = id;
    ui.DoUpdate(v, TRUE);
    return {ui.m_bEnabled != FALSE, ui.m_nCheck};
  }
};

TEST_F(ViewCommandTest, EditModeCommandsSwitchModesAndTwiceBackToSelection) {
  CKrenoltView* v = OpenZoomed(1.0);
  ASSERT_NE(v, nullptr);
  MapEnv().graphicInput = true;
  v->m_editMode = 1;
  // The two commands of one mode set the same mode; the second after the first ends editing.
  v->SendMessage(WM_COMMAND, 32810);
  EXPECT_EQ(v->m_editMode, 2);
  EXPECT_FALSE(Pane(0).IsEmpty());
  v->SendMessage(WM_COMMAND, 32906);
  EXPECT_EQ(v->m_editMode, 1);
  EXPECT_TRUE(Pane(0).IsEmpty());
  // The selection is dropped in the graphic-input personality, even when the mode stays.
  CScrObj* any = v->GetDocument()->m_ObjList.GetHead();
  v->SelectObj(any);
  ASSERT_EQ(v->m_listSel.GetCount(), 1);
  v->SendMessage(WM_COMMAND, 32817);
  EXPECT_EQ(v->m_editMode, 3);
  EXPECT_TRUE(v->m_listSel.IsEmpty());
  // Parameter searches store their mode without a status text or a drop of the selection.
  v->SelectObj(any);
  v->m_bSelectAny = 1;
  v->ShowStatusText("kept");
  // The text search's sheet is answered as cancelled.
  int asked = 0;
  static int* s_asked = nullptr;
  s_asked = &asked;
  EditSheets().text = [](CKrenoltView*, int, int, int, long, CString, CStringList*) { return ++*s_asked, 0; };
  v->SendMessage(WM_COMMAND, 33311);
  EditSheets() = EDITSHEETS();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(v->m_editMode, 7);
  EXPECT_EQ(v->m_listSel.GetCount(), 1);
  EXPECT_STREQ(Pane(0), "kept");
  v->DeselectAll(false);
}

// A new map window starts in the edit mode its personality last worked in and picks any kind as
// the setting's kind says; closing it keeps its mode for the next window.
TEST_F(ViewCommandTest, AMapWindowTakesTheStoredEditModeAndPickingOfAnyKind) {
  auto app = std::make_unique<CKrenoltApp>();
  app->m_pMainWnd = m_frame;
  ASSERT_EQ(GetKrenoltApp(), app.get());
  app->SelFind = 4;
  app->SelFindTavimor = 7;
  struct Case {
    int kind;
    bool stored, any;
  } cases[] = {{1, true, false}, {2, true, true}, {2, false, false}, {3, false, true}, {4, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " stored " << c.stored);
    app->FLSelAny2 = c.kind;
    app->IsSelAnyG = c.stored;
    CKrenoltView* v = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->m_editMode, 4);
    EXPECT_EQ(v->m_bSelectAny != 0, c.any);
    v->m_editMode = 3;
    AfxGetDocManager()->CloseAllDocuments(TRUE);
    EXPECT_EQ(app->SelFind, 3);
    app->SelFind = 4;
  }
  EXPECT_EQ(app->SelFindTavimor, 7);
  app.reset();
  ulm::testing::EnsureUiApp();
}

TEST_F(ViewCommandTest, MenuStatesOfEditModesFollowToolSpaceInputAndKeys) {
  CKrenoltView* v = OpenZoomed(1.0);
  ASSERT_NE(v, nullptr);
  struct Case {
    UINT id;
    int mode;
    bool busy;
    int space;
    bool enabled;
    int check;
  } cases[] = {
      {32810, 2, false, -1, true, 1},   // G and S
      {32810, 2, true, -1, true, 1},    // no T needed
      {32810, 3, false, 2, false, 0},   // a space outline being drawn
      {32906, 2, true, -1, false, 1},   // T
      {32819, 6, false, -1, true, 1},   // checked in modes 4 and 6
      {32908, 4, true, 3, true, 1},     // always enabled
      {32901, 8, false, -1, false, 1},  // needs the key Icon (none without the settings)
      {33340, 8, false, -1, true, 1},
      {32988, 12, true, -1, false, 0},  // checked only while no tool works
      {33290, 2, true, -1, false, 0},   // select-any: T
      {32991, 2, true, -1, false, 0},   // run by the passport commands, its state here: T
      {32991, 2, false, -1, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.id << " mode " << c.mode << " busy " << c.busy << " space " << c.space);
    v->m_editMode = c.mode;
    v->m_bToolBusy = c.busy;
    v->m_spaceKind = c.space;
    State s = Update(v, c.id);
    EXPECT_EQ(s.enabled, c.enabled);
    EXPECT_EQ(s.check, c.check);
  }
  v->m_bToolBusy = 0;
  v->m_spaceKind = -1;
  // Select-any in edit mode 1 changes nothing, not even the status bar.
  v->m_editMode = 1;
  v->ShowStatusText("before");
  v->SendMessage(WM_COMMAND, ID_VIEW_SELECT_ANY);
  EXPECT_EQ(v->m_bSelectAny, 0);
  EXPECT_STREQ(Pane(0), "before");
}

int g_ran = 0;
void RunTestRow(CKrenoltView*, UINT id) { g_ran = int(id); }
void UpdateTestRow(CKrenoltView*, CCmdUI* ui) { ui->SetCheck(1); }

TEST_F(ViewCommandTest, RowsAddedFromAnotherFileReachTheView) {
  static const ViewCommandRow rows[] = {{40001, 40002, &RunTestRow, &UpdateTestRow}};
  static const bool added = AddViewCommands(rows, 1);
  ASSERT_TRUE(added);
  CKrenoltView* v = OpenZoomed(1.0);
  ASSERT_NE(v, nullptr);
  // Through the frame, as a menu sends it.
  v->GetParentFrame()->SendMessage(WM_COMMAND, 40002);
  EXPECT_EQ(g_ran, 40002);
  EXPECT_EQ(Update(v, 40001).check, 1);
  EXPECT_FALSE(Update(v, 40003).enabled);
}

TEST_F(ViewCommandTest, TheLegendOpensWithoutApplyAndItsFiltersHoldOnEveryPage) {
  CKrenoltView* v = OpenZoomed(1.0);
  ASSERT_NE(v, nullptr);
  int pages = 0, allLevelsOnSecond = -1;
  bool apply = true;
  std::string title;
  WhenActive<CSheetLegend>([&](CSheetLegend& s) {
    pages = s.GetPageCount();
    apply = s.GetDlgItem(ID_APPLY_NOW) != nullptr;
    CString t;
    s.GetWindowText(t);
    title = t.GetString();
    // "All levels" cleared on the first page holds on the next one the user turns to.
    Click(s.GetActivePage()->GetDlgItem(IDC_LEGEND_ALL_LEVELS)->m_hWnd);
    s.ContinueModal();
    s.SetActivePage(1);
    s.ContinueModal();
    allLevelsOnSecond = int(s.GetActivePage()->IsDlgButtonChecked(IDC_LEGEND_ALL_LEVELS));
    Click(s.GetDlgItem(IDCANCEL)->m_hWnd);
  });
  v->SendMessage(WM_COMMAND, ID_VIEW_LEGEND);
  EXPECT_EQ(pages, 5);
  EXPECT_FALSE(apply);
  EXPECT_EQ(title, "Легенда");
  EXPECT_EQ(allLevelsOnSecond, 0);
}

TEST_F(ViewCommandTest, ARouteIsMeasuredUntilTheRightButton) {
  CKrenoltView* v = OpenZoomed(1.0);
  ASSERT_NE(v, nullptr);
  MapEnv().mash = 2.0;
  v->m_handPan = 1;
  v->SendMessage(WM_COMMAND, ID_VIEW_MEASURE_ROUTE);
  EXPECT_EQ(v->m_bMeasureRoute, 1);
  EXPECT_EQ(v->m_handPan, 0);
  EXPECT_EQ(Update(v, ID_VIEW_MEASURE_ROUTE).check, 1);
  const CPoint pts[] = {{100, 100}, {200, 100}, {200, 180}};
  for (CPoint p : pts) {
    MoveTo(v->m_hWnd, p.x, p.y);
    ClickAt(v->m_hWnd, p.x, p.y);
  }
  EXPECT_EQ(v->m_nPoints, 3);
  MoveTo(v->m_hWnd, 260, 180);
  // The shown total: the legs so far and the one to the mouse, in map units times MASH.
  const double px = 1.0 / v->GetScale();
  EXPECT_NEAR(v->m_measureTotal + v->m_measureSeg, (100 + 80 + 60) * px * 2.0, 3 * px * 2.0);
  RightClickAt(v->m_hWnd, 260, 180);
  PumpPending();
  EXPECT_EQ(v->m_bMeasureRoute, 0);
  ASSERT_EQ(m_boxes->Count(), 1u);
  CString want;
  want.Format("%.2f", (100 + 80 + 60) * px * 2.0);
  EXPECT_NE(m_boxes->Boxes()[0].text.find(std::string(want).substr(0, want.GetLength() - 1)), std::string::npos)
      << m_boxes->Boxes()[0].text << " vs " << want;
  m_boxes->Clear();
  // The context menu that follows the click shows nothing and takes the flag.
  EXPECT_EQ(g_menusShown, 0);
  EXPECT_EQ(v->m_bMouseModePending, 0);
  MapEnv().mash = 1.0;
}

TEST_F(ViewCommandTest, OneDistanceWithTwoPointsShowsNothing) {
  CKrenoltView* v = OpenZoomed(1.0);
  ASSERT_NE(v, nullptr);
  v->SendMessage(WM_COMMAND, ID_VIEW_MEASURE_DISTANCE);
  ClickAt(v->m_hWnd, 100, 100);
  RightClickAt(v->m_hWnd, 150, 100);
  PumpPending();
  EXPECT_EQ(v->m_bMeasureDistance, 0);
  EXPECT_EQ(m_boxes->Count(), 0u);
}

TEST_F(ViewCommandTest, TheMiddleButtonRoamsWhileTheMouseIsHeldAway) {
  CKrenoltView* v = OpenZoomed(2.0);
  ASSERT_NE(v, nullptr);
  // Switched off by default: nothing happens.
  PressAt(v->m_hWnd, 300, 200, MK_MBUTTON);
  ReleaseAt(v->m_hWnd, 300, 200, MK_MBUTTON);
  EXPECT_EQ(v->m_bMiddleRoam, 0);
  MapEnv().noMiddle = false;
  PressAt(v->m_hWnd, 300, 200, MK_MBUTTON);
  ReleaseAt(v->m_hWnd, 300, 200, MK_MBUTTON);
  ASSERT_EQ(v->m_bMiddleRoam, 1);
  const CPoint s0(v->GetScrollPos(SB_HORZ), v->GetScrollPos(SB_VERT));
  // The moves reach the view through the square that holds the mouse.
  MoveTo(v->m_hWnd, 303, 202);  // within 5 pixels: still
  PumpPending();
  EXPECT_EQ(v->GetScrollPos(SB_HORZ), s0.x);
  MoveTo(v->m_hWnd, 320, 200);  // each move scrolls by the whole offset again
  PumpPending();
  EXPECT_EQ(v->GetScrollPos(SB_HORZ), s0.x + 20);
  MoveTo(v->m_hWnd, 321, 200);
  PumpPending();
  EXPECT_EQ(v->GetScrollPos(SB_HORZ), s0.x + 20 + 21);
  // A left press while roaming ends it and selects nothing.
  const int sel = int(v->m_listSel.GetCount());
  ClickAt(v->m_hWnd, 320, 200);
  EXPECT_EQ(int(v->m_listSel.GetCount()), sel);
  EXPECT_EQ(v->m_bMiddleRoam, 0);
  MapEnv().noMiddle = true;
}

TEST_F(ViewCommandTest, APressOnAHandleOfTheSelectedObjectDragsIt) {
  CKrenoltView* v = OpenZoomed(2.0);
  ASSERT_NE(v, nullptr);
  MapEnv().graphicInput = true;
  v->m_editMode = 3;
  // A branch with a point inside the window.
  CKrenoltDoc* doc = v->GetDocument();
  CRect inner;
  v->GetClientRect(&inner);
  inner.DeflateRect(30, 30);
  CScrObj* branch = nullptr;
  CPoint at;
  for (POSITION pos = doc->m_ObjList.GetHeadPosition(); pos && !branch;) {
    CScrObj* o = doc->m_ObjList.GetNext(pos);
    if (o->m_VIDOBJ != VID_BRANCH || o->GetPointCount() < 2) continue;
    CPoint p(v->WorldToClientX(o->m_XY[1].x / 1000.0), v->WorldToClientY(o->m_XY[1].y / 1000.0));
    if (inner.PtInRect(p)) branch = o, at = p;
  }
  ASSERT_NE(branch, nullptr);
  v->SelectObj(branch);
  ASSERT_EQ(v->m_listSel.GetCount(), 1);
  ResetToolState();
  PressAt(v->m_hWnd, at.x + 1, at.y);
  EXPECT_EQ(GetToolState(), 4);
  EXPECT_EQ(branch->GetMark(), 2);  // the handle: its second point
  ReleaseAt(v->m_hWnd, at.x + 1, at.y);
  // Away from its points a press is no handle.
  ResetToolState();
  v->DeselectAll(false);
  v->SelectObj(branch);
  PressAt(v->m_hWnd, 5, 5);
  EXPECT_NE(GetToolState(), 4);
  ReleaseAt(v->m_hWnd, 5, 5);
  v->DeselectAll(false);
}

TEST_F(ViewCommandTest, TheRightButtonEndsTheMouseModesOneAtATime) {
  CKrenoltView* v = OpenZoomed(1.0);
  ASSERT_NE(v, nullptr);
  v->SendMessage(WM_COMMAND, ID_VIEW_MEASURE_AREA);
  v->SendMessage(WM_COMMAND, ID_VIEW_CENTER_ON_POINT);
  ASSERT_EQ(v->m_bMeasureArea, 1);
  ASSERT_EQ(v->m_bCenterOnPoint, 1);
  RightClickAt(v->m_hWnd, 100, 100);
  EXPECT_EQ(v->m_bCenterOnPoint, 0);
  EXPECT_EQ(v->m_bMeasureArea, 1);
  RightClickAt(v->m_hWnd, 100, 100);
  EXPECT_EQ(v->m_bMeasureArea, 0);
  EXPECT_EQ(g_menusShown, 0);
  EXPECT_EQ(v->m_bMouseModePending, 0);
  // Centre on a point: the press becomes the centre.
  v->SendMessage(WM_COMMAND, ID_VIEW_CENTER_ON_POINT);
  const double wx = v->ClientToWorldX(200), wy = v->ClientToWorldY(150);
  ClickAt(v->m_hWnd, 200, 150);
  PumpPending();
  EXPECT_EQ(v->m_bCenterOnPoint, 0);
  EXPECT_NEAR(v->GetCenterX(), wx, 1.5 / v->GetScale());
  EXPECT_NEAR(v->GetCenterY(), wy, 1.5 / v->GetScale());
}

TEST_F(ViewCommandTest, ArrowShiftMovesTheMapByTheArrowAndLeavesNoTrace) {
  CKrenoltView* v = OpenZoomed(2.0);
  ASSERT_NE(v, nullptr);
  v->SendMessage(WM_COMMAND, ID_VIEW_ARROW_SHIFT);
  ASSERT_EQ(v->m_arrowShift, 1);
  const double wx = v->ClientToWorldX(300), wy = v->ClientToWorldY(200);
  PressAt(v->m_hWnd, 300, 200);
  MoveTo(v->m_hWnd, 280, 190);
  MoveTo(v->m_hWnd, 250, 170);
  ReleaseAt(v->m_hWnd, 250, 170);
  PumpPending();
  EXPECT_EQ(v->m_arrowShift, 1);
  EXPECT_NEAR(v->ClientToWorldX(250), wx, 1.5 / v->GetScale());
  EXPECT_NEAR(v->ClientToWorldY(170), wy, 1.5 / v->GetScale());
  // Hand pan and arrow shift exclude each other.
  v->SendMessage(WM_COMMAND, ID_VIEW_HAND_PAN);
  EXPECT_EQ(v->m_arrowShift, 0);
  v->SendMessage(WM_COMMAND, ID_VIEW_ARROW_SHIFT);
  EXPECT_EQ(v->m_handPan, 0);
}

}  // namespace
