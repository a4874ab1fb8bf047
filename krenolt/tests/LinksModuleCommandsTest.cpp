// Commands of the map view for the pump-station analysis, site, heat-regulation-point and renaming
// libraries, on a map window over the demo town with stand-in libraries: what each is handed, and
// that a command reaching the view without the user's rights calls nothing.
#include "LinkWindowTest.h"
#include "krenolt/ModuleCommands.h"
#include "krenolt/OrderCommands.h"
#include "semvolt/NetObjects.h"

namespace {

class LinksModuleCommandsTest : public LinkWindowTest {
 protected:
  static std::string Name(long node) {
    CString name;
    GetNameNode(int(node), name);
    return name.GetString();
  }
};

}  // namespace

// The last marked pump station goes to the analysis with the person, regime, system and switching
// mode; without a pump station among the marked objects the user is told; with the base's switch
// off nothing happens.
TEST_F(LinksModuleCommandsTest, PumpStationAnalysisTakesTheLastMarkedStation) {
  CScrObj* station = NodeOfTopology(4);
  CScrObj* chamber = NodeOfTopology(2);
  ASSERT_NE(station, nullptr);
  ASSERT_NE(chamber, nullptr);
  EXPECT_TRUE(IsPumpStationNode(station));
  EXPECT_FALSE(IsPumpStationNode(chamber));
  app->PERSON = 3;
  app->m_Regime = 2;
  app->MODESW = 1;
  app->CWELMAR = 0;
  Mark(station);
  Mark(chamber);
  view->SendMessage(WM_COMMAND, 32862);
  EXPECT_EQ(Calls(), "");
  app->CWELMAR = 1;
  view->SendMessage(WM_COMMAND, 32862);
  EXPECT_EQ(Calls(), "Cwelmar " + std::to_string(station->m_NUM) + " \"" + Name(station->m_NUM) + "\" db 3 2 1 1\n");
  EXPECT_EQ(boxes->Count(), 0u);
  ClearMarkedList();
  Mark(chamber);
  view->SendMessage(WM_COMMAND, 32862);
  EXPECT_EQ(Calls(), "");
  ASSERT_EQ(boxes->Count(), 1u);
  EXPECT_TRUE(boxes->Shown("насосных станций"));
  // With the new structure elements a station of topology type 2 needs the pump flag too.
  app->NewStructElements = true;
  EXPECT_FALSE(IsPumpStationNode(chamber));
}

// The site command calls the library only for a user with both rights, whatever path the command
// came by; the selected branch's number is handed on.
TEST_F(LinksModuleCommandsTest, SiteCommandNeedsBothRightsWhenItRuns) {
  app->m_SiteHasResults = true;
  CScrObj* branch = First(VID_BRANCH, -1);
  ASSERT_NE(branch, nullptr);
  view->m_listSel.AddTail(branch);
  app->ISSW = TRUE;
  app->ISCORSITE = FALSE;
  view->SendMessage(WM_COMMAND, 33379);
  EXPECT_EQ(Calls(), "");
  app->ISCORSITE = TRUE;
  view->SendMessage(WM_COMMAND, 33379);
  EXPECT_EQ(Calls(), "Askuvel db db db db " + std::to_string(branch->m_NUM) + " 0 db 0 0 db\n");
}

// Heat regulation points: each selected regulator node is handed on with its type; with the
// library bound and no such node selected, the library gets -1 and 255.
TEST_F(LinksModuleCommandsTest, HeatRegulationPointsOfTheSelection) {
  app->HeatRegPoint = 1;
  CScrObj* chamber = NodeOfTopology(2);
  ASSERT_NE(chamber, nullptr);
  view->m_listSel.AddTail(chamber);
  view->SendMessage(WM_COMMAND, 33352);
  EXPECT_EQ(Calls(), "");  // nothing qualified and the library never bound
  CScrObj* regulator = NodeOfTopology(-1);
  ASSERT_NE(regulator, nullptr);
  view->m_listSel.AddTail(regulator);
  view->SendMessage(WM_COMMAND, 33352);
  EXPECT_EQ(Calls(), "Uvrelmo " + std::to_string(regulator->m_NUM) + " " + std::to_string(regulator->m_TYPE) + "\n");
  view->m_listSel.RemoveTail();
  view->SendMessage(WM_COMMAND, 33352);
  EXPECT_EQ(Calls(), "Uvrelmo -1 255\n");
  view->SendMessage(WM_COMMAND, 33461);
  EXPECT_EQ(Calls(), "CallOstrafel\n");
}

// Orders and breaks: each window is opened after the parameter blocks are registered, an open one
// is brought up instead; orders are closed for the first selected object, for at most 100
// selected objects, or for the view's graphic space; the order in work is ended once.
TEST_F(LinksModuleCommandsTest, OrdersAndBreaksThroughTheOrdersLibrary) {
  app->OrderP = true;
  app->PERSON = 9;
  const std::string base = std::to_string(GetCurBaseNum());
  view->SendMessage(WM_COMMAND, 32773);
  EXPECT_EQ(Calls(), "RegistrParamBrk db db\nStartOrder db db db db db db " + base + " folder\n");
  view->SendMessage(WM_COMMAND, 33269);  // nothing selected
  EXPECT_EQ(Calls(), "");
  CScrObj* branch = First(VID_BRANCH, -1);
  view->m_listSel.AddTail(branch);
  view->SendMessage(WM_COMMAND, 33269);
  EXPECT_EQ(Calls(), "RegistrParamBrk db db\nStartBrk db db db db db db " + base + " 0 " +
                         std::to_string(branch->m_NUM) + " -1 \"\"\n");
  // An open break window is brought up, not opened again.
  CFrameWnd* brk = new CFrameWnd;
  ASSERT_TRUE(brk->Create(nullptr, "breaks", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 100)));
  app->m_PentrokBrkWnd = brk->m_hWnd;
  view->SendMessage(WM_COMMAND, 33262);
  EXPECT_EQ(Calls(), "");
  EXPECT_TRUE(brk->IsWindowVisible());
  app->m_PentrokBrkWnd = nullptr;
  brk->DestroyWindow();

  app->m_PentrokFlagA = true;
  view->SendMessage(WM_COMMAND, 33037);
  EXPECT_EQ(Calls(), "CloseOrder 1 0/" + std::to_string(branch->m_NUM) + "\n");
  EXPECT_FALSE(app->m_PentrokFlagA);
  view->m_listSel.RemoveAll();
  app->m_PentrokFlagA = true;
  view->SendMessage(WM_COMMAND, 33037);  // empty selection: no call, the flag still cleared
  EXPECT_EQ(Calls(), "");
  EXPECT_FALSE(app->m_PentrokFlagA);

  std::string want = "CloseOrder 100";
  for (POSITION pos = view->GetDocument()->m_ObjList.GetHeadPosition(); pos && view->m_listSel.GetCount() < 150;) {
    CScrObj* o = view->GetDocument()->m_ObjList.GetNext(pos);
    if (view->m_listSel.GetCount() < 100) want += " " + std::to_string(o->m_VIDOBJ) + "/" + std::to_string(o->m_NUM);
    view->m_listSel.AddTail(o);
  }
  ASSERT_EQ(view->m_listSel.GetCount(), 150);
  app->m_PentrokFlagB = true;
  view->SendMessage(WM_COMMAND, 33317);
  EXPECT_EQ(Calls(), want + "\n");
  EXPECT_FALSE(app->m_PentrokFlagB);

  view->m_space.number = 4;
  view->SendMessage(WM_COMMAND, 33261);
  EXPECT_EQ(Calls(), "CloseOrder -1 9/4\n");

  app->m_PentrokValue = 5;
  EXPECT_EQ(EndOrderInWork(), 1);
  EXPECT_EQ(app->m_PentrokValue, -1);
  EXPECT_EQ(EndOrderInWork(), 1);
  EXPECT_EQ(Calls(), "CloseOrder -1 -1/-1\n");
}
