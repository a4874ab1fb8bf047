// The map's place search (32736) over the demo town, on both engines: the documents library's search
// of list LDFIND finds a node by its name, and the map shows the node's place, centred on it; a
// cancelled search leaves the map as it was. The search of a node by its parameters (32943) opens
// the node's sheet.
#include <cmath>
#include <string>

#include "DemoSqlite.h"
#include "LinkWindowTest.h"
#include "hesmok/DialSearchDoc.h"
#include "hesmok/DialVar.h"
#include "hesmok/FoundObjDlg.h"
#include "hesmok/Search.h"
#include "krenolt/KrenoltApp.h"
#include "krenolt/MapAreas.h"
#include "krenolt/MapEnv.h"
#include "krenolt/NodeSheet.h"
#include "semvolt/CurBases.h"
#include "testing/UiModalActs.h"
#include "testing/UiTestApp.h"

namespace {

class LinksSearchTest : public LinkWindowTest {};

}  // namespace

// 32736: the node typed by name is taken from the search's list and the map shown is centred on the
// centre of its screen object; Cancel in the parameter dialog goes back to the search documents,
// which a single document leaves at once: nothing is shown.
TEST_F(LinksSearchTest, ThePlaceSearchCentresTheMapOnTheNodeFound) {
  const auto node =
      demotest::Sql(File("network.mdb"),
                    "SELECT MIN(NUMNODE), NAMENODE FROM node WHERE NAMENODE IS NOT NULL GROUP BY "
                    "NAMENODE HAVING COUNT(*) = 1 ORDER BY 1 DESC");
  ASSERT_FALSE(node.empty());
  const auto centre = demotest::Sql(
      File("graphics.mdb"), "SELECT XCENTER, YCENTER FROM scr WHERE VIDOBJ = 3 AND NUM = " + node[0][0]);
  ASSERT_EQ(centre.size(), 1u);
  const double x = std::stod(centre[0][0]), y = std::stod(centre[0][1]);
  ulm::testing::ModalActs acts;
  acts.Then<CDialVar>([&](CDialVar& d) {
    d.m_arrEdit[0].SetWindowText(node[0][1].c_str());
    ulm::testing::Click(d.GetDlgItem(3012)->m_hWnd);
  });
  acts.Then<CDSelSea>([&](CDSelSea& d) { d.PostMessage(WM_COMMAND, 3004); });
  // The map windows open with the map's own template.
  app->m_pMapTemplate = m_tmpl;
  static CKrenoltView* shown;
  shown = nullptr;
  app->m_pfnShowMapArea = [](int buffer, double scale, double cx, double cy) -> CView* {
    return shown = ShowBufferArea(buffer, scale, cx, cy);
  };
  view->SendMessage(WM_COMMAND, 32736);
  EXPECT_EQ(acts.Pending(), 0u);
  EXPECT_EQ(app->m_PendingScr.number, std::stol(node[0][0]));
  ASSERT_NE(shown, nullptr);
  ulm::testing::PumpPending();
  CRect client;
  shown->GetClientRect(&client);
  const CPoint p = ClientOf(shown, x, y);
  EXPECT_LE(std::abs(p.x - client.CenterPoint().x), 2);
  EXPECT_LE(std::abs(p.y - client.CenterPoint().y), 2);
  EXPECT_EQ(boxes->Count(), 0u);
  // Cancelled: no map is shown.
  ulm::testing::ModalActs cancel;
  cancel.Then<CDialVar>([&](CDialVar& d) { ulm::testing::Click(d.GetDlgItem(IDCANCEL)->m_hWnd); });
  CKrenoltView* before = shown;
  shown = nullptr;
  before->SendMessage(WM_COMMAND, 32736);
  EXPECT_EQ(cancel.Pending(), 0u);
  EXPECT_EQ(shown, nullptr);
}

// 32943 in the nodes' edit mode: the documents library's parameter search over the list CLASGRNODE
// names (its default, the demo's list of node searches: two documents, so the list is shown); the
// node typed by name is taken from the result list and its property sheet opens on it.
TEST_F(LinksSearchTest, TheNodeSearchByParametersOpensTheSheetOfTheNodeChosen) {
  const auto node =
      demotest::Sql(File("network.mdb"),
                    "SELECT MIN(NUMNODE), NAMENODE FROM node WHERE NAMENODE IS NOT NULL GROUP BY "
                    "NAMENODE HAVING COUNT(*) = 1 ORDER BY 1");
  ASSERT_FALSE(node.empty());
  ulm::testing::ModalActs acts;
  acts.Then<CDialSearchDoc>([&](CDialSearchDoc& d) {
    EXPECT_EQ(d.m_lstDocs.GetCount(), 2);
    for (int i = 0; i < d.m_lstDocs.GetCount(); ++i) {
      CString text;
      d.m_lstDocs.GetText(i, text);
      if (text.Find("по наименованию") >= 0) d.m_lstDocs.SetCurSel(i);
    }
    ulm::testing::Click(d.GetDlgItem(3002)->m_hWnd);
  });
  acts.Then<CDialVar>([&](CDialVar& d) {
    d.m_arrEdit[0].SetWindowText(node[0][1].c_str());
    ulm::testing::Click(d.GetDlgItem(3012)->m_hWnd);
  });
  int listed = -1;
  acts.Then<CFoundObjDlg>([&](CFoundObjDlg& d) {
    listed = d.m_lstFound.GetItemCount();
    ulm::testing::Click(d.GetDlgItem(3004)->m_hWnd);
  });
  long sheetNode = -1;
  acts.Then<CSheetNode>([&](CSheetNode& s) {
    sheetNode = s.m_node.GetObjNum();
    ulm::testing::Click(s.GetDlgItem(IDCANCEL)->m_hWnd);
  });
  const bool input = MapEnv().graphicInput;
  MapEnv().graphicInput = true;
  view->m_editMode = 2;
  view->m_bToolBusy = 0;
  view->SendMessage(WM_COMMAND, 32943);
  ulm::testing::PumpPending();
  MapEnv().graphicInput = input;
  EXPECT_EQ(acts.Pending(), 0u);
  EXPECT_EQ(listed, 1);
  EXPECT_EQ(sheetNode, std::stol(node[0][0]));
}
