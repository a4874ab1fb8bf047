// Switching from a map window over the demo town through stand-in switching, consumer-editor and
// hydraulic libraries: the switching object list handed over, the user's rights checked when the
// command runs, the consumer editor for one marked consumer, and the reply.
#include "LinkWindowTest.h"
#include "krenolt/SwitchCommands.h"
#include "krenolt/VospResults.h"
#include "tolvar/StrFunc.h"
#include "semvolt/NetObjects.h"

namespace {

class LinksSwitchTest : public LinkWindowTest {
 protected:
  void SetUp() override {
    LinkWindowTest::SetUp();
    if (HasFatalFailure()) return;
    app->ISSW = app->ISMODSW = app->ISARHSW = TRUE;
  }
  void TearDown() override {
    SwitchObjects().RemoveAll();
    SwitchingActive() = 0;
    LinkWindowTest::TearDown();
  }
};

}  // namespace

// A regulator's set value goes over in thousandths, truncated.
TEST(SwitchCommands, RegulatorValuesInThousandths) {
  EXPECT_EQ(RegulatorValue(0.0125f), 12);
  EXPECT_EQ(RegulatorValue(2.5f), 2500);
  EXPECT_EQ(RegulatorValue(0.0f), 0);
  EXPECT_EQ(RegulatorValue(-0.0125f), -12);
}

// The marked chamber goes to the switching library as a switchable node with its topology type,
// in the mode chosen, while the switching period is open; a user without the mode's right calls
// nothing, whatever path the command came by.
TEST_F(LinksSwitchTest, MarkedNodeIsSwitchedOnlyWithTheModesRight) {
  CScrObj* chamber = NodeOfTopology(2);
  ASSERT_NE(chamber, nullptr);
  Mark(chamber);
  app->MODESW = 0;
  app->ISMODSW = FALSE;
  bool present = false, enabled = true;
  GetSwitchState(0, present, enabled);
  EXPECT_TRUE(present);
  EXPECT_FALSE(enabled);
  view->SendMessage(WM_COMMAND, 32786);
  EXPECT_EQ(Calls().find("SwChenN"), std::string::npos);

  app->ISMODSW = TRUE;
  GetSwitchState(0, present, enabled);
  EXPECT_TRUE(present && enabled);
  view->SendMessage(WM_COMMAND, 32786);
  CString name;
  GetNameNode(chamber->m_NUM, name);
  const std::string calls = Calls();
  EXPECT_NE(calls.find("SwChenN active=1 0 -1 [3 " + std::to_string(chamber->m_NUM) + " \"" + name.GetString() +
                       "\" 0 1 0 2]"),
            std::string::npos)
      << calls;
  EXPECT_EQ(SwitchingActive(), 0);  // the library ended the period
  EXPECT_GE(SwitchObjects().GetSize(), 1);  // kept for the reply
}

// One marked consumer opens the consumer editor (heat network, calculation on, the right to correct
// consumers), never the switching; in a sewerage network nothing happens.
TEST_F(LinksSwitchTest, OneMarkedConsumerOpensTheConsumerEditor) {
  CScrObj* consumer = NodeOfTopology(5);
  ASSERT_NE(consumer, nullptr);
  Mark(consumer);
  app->VOSPRA = true;
  app->ISCORCONS = TRUE;
  app->SYSTEM = 4;
  view->SendMessage(WM_COMMAND, 32786);
  EXPECT_EQ(Calls(), "");
  app->SYSTEM = 1;
  view->SendMessage(WM_COMMAND, 32786);
  EXPECT_EQ(Calls(), "wchcons db db db " + std::to_string(consumer->m_NUM) + " 5 db 1 0 db\n");
  app->ISCORCONS = FALSE;
  view->SendMessage(WM_COMMAND, 32786);
  EXPECT_EQ(Calls(), "");
}

// With nothing marked the command is enabled (for a user with the rights) and says so when run;
// the reply ends the order in work.
TEST_F(LinksSwitchTest, EmptyMarkedListAndTheReply) {
  bool present = false, enabled = false;
  GetSwitchState(0, present, enabled);
  EXPECT_TRUE(present && enabled);
  app->ISSW = FALSE;
  GetSwitchState(0, present, enabled);
  EXPECT_FALSE(enabled);
  app->ISSW = TRUE;
  view->SendMessage(WM_COMMAND, 32786);
  EXPECT_EQ(boxes->Count(), 1u);
  Calls();
  app->OrderP = true;
  app->m_PentrokValue = 4;
  GetSwitchState(0, present, enabled);
  EXPECT_FALSE(present);  // the user's switching gives way to the order in work
  EXPECT_EQ(OnSwitchReply(0, 0), 1);
  EXPECT_EQ(app->m_PentrokValue, -1);
  EXPECT_EQ(Calls(), "CloseOrder -1 -1/-1\n");
}

// The reply recolours the equipment of the switched nodes from the state query, except after a
// switching without recolouring (mode 2).
TEST_F(LinksSwitchTest, ReplyRecoloursTheSwitchedNodesEquipment) {
  CScrObj* edge = nullptr;
  long node = 0;
  for (POSITION pos = view->GetDocument()->m_ObjList.GetHeadPosition(); pos && !edge;) {
    CScrObj* o = view->GetDocument()->m_ObjList.GetNext(pos);
    if (o->m_VIDOBJ != VID_EDGE || o->m_NREG != GetCurBaseNum()) continue;
    CReEdge rs(GetCurDB(CBS_NET), 1);
    rs.m_strFilter.Format("NEDGE=%d", o->m_NUM);
    if (sOpen(&rs, 1) == 1 && !rs.IsEOF()) {
      edge = o;
      node = rs.m_NUMNODE;
    }
  }
  ASSERT_NE(edge, nullptr);
  USWITCHOBJ r;
  r.kind = VID_NODE;
  r.number = node;
  r.category = 1;
  SwitchObjects().Add(r);
  for (BYTE mode : {BYTE(2), BYTE(0)}) {
    SCOPED_TRACE(int(mode));
    ModuleRequest().MODESW = mode;
    edge->m_COLOR = 0x123456;
    EXPECT_EQ(OnSwitchReply(1, 0), 1);
    if (mode == 2)
      EXPECT_EQ(edge->m_COLOR, 0x123456u);
    else
      EXPECT_NE(edge->m_COLOR, 0x123456u);
  }
}

// While the switching library keeps its period open, the map's editing commands are disabled and
// no other switching starts.
TEST_F(LinksSwitchTest, AnOpenSwitchingPeriodDisablesEditing) {
  auto enabled = [&](UINT id) {
    CCmdUI ui;
    ui.m_nID = id;
    ui.m_bEnabled = FALSE;
    ui.DoUpdate(view, TRUE);
    return ui.m_bEnabled != FALSE;
  };
  ASSERT_TRUE(enabled(32817));  // the branch edit mode
  CScrObj* chamber = NodeOfTopology(2);
  ASSERT_NE(chamber, nullptr);
  Mark(chamber);
  app->MODESW = 0;
  ulm::testing::ScopedEnvironment open("ULM_LINKMOD_SWITCH_OPEN", "1");
  view->SendMessage(WM_COMMAND, 32786);
  ASSERT_NE(Calls().find("SwChenN active=1"), std::string::npos);
  EXPECT_EQ(app->m_SwitchSessionOpen, 1);
  EXPECT_FALSE(enabled(32817));
  bool present = false, on = true;
  GetSwitchState(0, present, on);
  EXPECT_FALSE(on);
  view->SendMessage(WM_COMMAND, 32786);
  EXPECT_EQ(Calls().find("SwChenN"), std::string::npos);
  app->m_SwitchSessionOpen = 0;  // the library ends the period
  EXPECT_TRUE(enabled(32817));
}

// The switching of the order in work runs in the order's mode, and the module request record keeps
// that mode while the period is open, though the commands' states refresh the record meanwhile.
TEST_F(LinksSwitchTest, TheOrdersModeStaysInTheRequestWhileItsPeriodIsOpen) {
  CScrObj* chamber = NodeOfTopology(2);
  ASSERT_NE(chamber, nullptr);
  Mark(chamber);
  app->MODESW = 2;
  app->m_PentrokValue = 5;
  app->m_PentrokValueSet = 1;
  ulm::testing::ScopedEnvironment open("ULM_LINKMOD_SWITCH_OPEN", "1");
  RunSwitching(view, 1);
  ASSERT_NE(Calls().find("SwChenN active=1 1 5"), std::string::npos);
  bool present = false, enabled = false;
  GetSwitchState(1, present, enabled);
  EXPECT_EQ(ModuleRequest().MODESW, 1);
  app->m_SwitchSessionOpen = 0;
  GetSwitchState(0, present, enabled);
  EXPECT_EQ(ModuleRequest().MODESW, 2);
  app->m_PentrokValue = -1;
}

// The reply rebuilds the result labels each view shows: temperature labels shown alone stay
// temperature labels, and flows stay on beside them.
TEST_F(LinksSwitchTest, ReplyRebuildsTheResultLabelsTheViewShows) {
  app->VOSPRATT = true;
  app->TempWithH = 0;
  // Heads and temperatures at both lines' calculation nodes of every branch end.
  const CString cc = GetCC(MapEnv().system, MapEnv().regime);
  CDatabNet* net = GetCurDB(CBS_NET);
  for (const CString& sql :
       {"DELETE FROM ledge" + cc, "DELETE FROM lnode" + cc, "UPDATE nodext SET LNODE" + cc + " = NUMNODE * 20 + NODEXT",
        "INSERT INTO lnode" + cc + " (LNODE, NUMNODE, HEAD, FLTT, TEMPER) SELECT NUMNODE * 20 + NODEXT, NUMNODE, "
        "40 + NODEXT, 1, 70.5 FROM nodext",
        "INSERT INTO ledge" + cc + " (NLEDGE, NBRANCH, FLAGB, LNODE, ALNODE, FLOW) SELECT NBRANCH * 2, NBRANCH, 1, "
        "0, 0, 1.5 FROM branch",
        "INSERT INTO ledge" + cc + " (NLEDGE, NBRANCH, FLAGB, LNODE, ALNODE, FLOW) SELECT NBRANCH * 2 + 1, NBRANCH, "
        "2, 0, 0, 1.5 FROM branch"})
    ASSERT_EQ(net->ExecuteSQLNet(sql), 1) << sql.GetString();
  const int temperatures = ShowNodeHeads(view, false);
  ASSERT_GT(temperatures, 0);
  ASSERT_GE(ShowBranchFlows(view), 0);
  USWITCHOBJ r;
  r.kind = VID_NODE;
  r.number = 1;
  r.category = 1;
  SwitchObjects().Add(r);
  ModuleRequest().MODESW = 0;
  EXPECT_EQ(OnSwitchReply(1, 0), 1);
  EXPECT_TRUE(view->m_bShowHeads0);
  EXPECT_FALSE(view->m_bShowHeads);
  EXPECT_TRUE(view->m_bShowFlows);
  const VOSPLABELS& labels = ResultLabels(view);
  ASSERT_EQ(labels.nodeLabels.GetCount(), temperatures);
  EXPECT_EQ(labels.nodeLabels.GetHead()->m_NAME, CString("70.5"));
  ShowNodeHeads(view, false);
  ShowBranchFlows(view);
}
