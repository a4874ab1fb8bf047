// The map's place search (32736) over the demo town, on both engines: the documents library's search
// of list LDFIND finds a node by its name, and the map shows the node's place, centred on it; a
// cancelled search leaves the map as it was.
#include <cmath>
#include <string>

#include "DemoSqlite.h"
#include "LinkWindowTest.h"
#include "hesmok/DialVar.h"
#include "hesmok/Search.h"
#include "krenolt/KrenoltApp.h"
#include "krenolt/MapAreas.h"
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
