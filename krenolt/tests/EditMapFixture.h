// Test support: a map window of a demo-town copy in the graphic-input personality, whose editing
// sheets and dialogs are handed, as they open, to `g_act` (the test acts on the shown window).
#pragma once

#include <functional>
#include <string>

#include "DemoSqlite.h"
#include "ViewFixture.h"
#include "krenolt/NodeSheet.h"
#include "testing/UiTestApp.h"

namespace edittest {

inline std::function<void(CWnd*)> g_act;
inline void RunAct(CWnd* w) {
  if (g_act) g_act(w);
}

class EditMapFixture : public MapWindowTest {
 protected:
  void SetUp() override {
    MapWindowTest::SetUp();
    if (HasFatalFailure()) return;
    StartGraphicInput(1);
    if (HasFatalFailure()) return;
    g_pfnEditDialogRuns = RunAct;
  }
  void TearDown() override {
    g_pfnEditDialogRuns = nullptr;
    g_act = nullptr;
    MapWindowTest::TearDown();
  }
  // The node sheet, once shown: a click on the node type of that name, then OK.
  static void AcceptNodeSheetAs(CSheetNode* sheet, const char* type) {
    ulm::testing::WhenShown(*sheet, [sheet, type] {
      CListBox& types = sheet->m_node.m_listTypes;
      CRect r;
      types.GetItemRect(types.FindStringExact(-1, type), &r);
      ulm::testing::ClickAt(types.m_hWnd, r.CenterPoint().x, r.CenterPoint().y);
      ulm::testing::Click(sheet->GetDlgItem(IDOK)->m_hWnd);
    });
  }
  std::string Net() { return File("network.mdb"); }
  // The first value of a statement's first row as a number (-1, and a failure, when there is none).
  long Count(const std::string& file, const std::string& sql) {
    auto rows = demotest::Sql(file, sql);
    const bool none = rows.empty() || rows[0].empty() || rows[0][0].empty();
    EXPECT_FALSE(none) << sql;
    return none ? -1 : std::stol(rows[0][0]);
  }
};

}  // namespace edittest
