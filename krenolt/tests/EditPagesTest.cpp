// The object sheets of lines, texts, icons, contours and the legend on a copy of the demo town,
// driven as the user drives them; the drawing settings pages and the split of a label; the lines
// of a branch on the branch page.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DemoSqlite.h"
#include "ViewFixture.h"
#include "krenolt/NodeSheet.h"
#include "krenolt/ObjSheets.h"
#include "krenolt/UstTp.h"
#include "semvolt/NetObjects.h"
#include "testing/UiTestApp.h"
#include "../res/pages.h"

using namespace demotest;
using ulm::testing::Click;
using ulm::testing::PumpPending;
using ulm::testing::WhenShown;

namespace {

std::function<void(CWnd*)> g_act;
void RunAct(CWnd* w) {
  if (g_act) g_act(w);
}

TEST(EditPages, ShapesFromThreePoints) {
  const int pts[6] = {0, 0, 10, 0, 0, 5};
  struct Case {
    bool triangle;
    int result;
    std::vector<int> shape;
  } cases[] = {
      {false, 4, {0, 0, 10, 0, 10, 5, 0, 5, 5, 2}},
      {true, 3, {0, 0, 10, 0, 0, 5, 0, 5, 3, 1}},
  };
  for (const Case& c : cases) {
    int shape[10] = {};
    EXPECT_EQ(MakeShapeFrom3Points(pts, c.triangle, shape), c.result);
    EXPECT_EQ(std::vector<int>(shape, shape + 10), c.shape);
  }
}

class EditPagesTest : public MapWindowTest {
 protected:
  void SetUp() override {
    MapWindowTest::SetUp();
    if (HasFatalFailure()) return;
    StartGraphicInput(1);
    if (HasFatalFailure()) return;
    g_pfnEditDialogRuns = RunAct;
    m_view = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
    ASSERT_NE(m_view, nullptr);
    m_doc = m_view->GetDocument();
  }
  void TearDown() override {
    g_pfnEditDialogRuns = nullptr;
    g_act = nullptr;
    FreeUstTp();
    MapWindowTest::TearDown();
  }
  std::string Town() { return File("town.mdb"); }
  long Count(const std::string& db, const std::string& sql) { return std::stol(Sql(db, sql)[0][0]); }
  // The first map objects of a kind and type, at most n.
  std::vector<CScrObj*> Objects(int kind, int type, size_t n, int minPoints = 0) {
    std::vector<CScrObj*> out;
    for (POSITION pos = m_doc->m_ObjList.GetHeadPosition(); pos && out.size() < n;) {
      CScrObj* o = m_doc->m_ObjList.GetNext(pos);
      if (o->m_VIDOBJ == kind && o->m_TYPE == type && o->GetPointCount() >= minPoints) out.push_back(o);
    }
    return out;
  }
  void Select(const std::vector<CScrObj*>& objs) {
    m_view->m_listSel.RemoveAll();
    for (CScrObj* o : objs) m_view->m_listSel.AddTail(o);
  }
  // Acts on the sheet when it shows, then presses a button of it.
  template <class Sheet>
  void OnSheet(std::function<void(Sheet*)> act, int button = IDOK) {
    g_act = [act, button](CWnd* w) {
      auto* sheet = dynamic_cast<Sheet*>(w);
      if (!sheet) return;
      WhenShown(*sheet, [sheet, act, button] {
        if (act) act(sheet);
        Click(sheet->GetDlgItem(button)->m_hWnd);
      });
    };
  }
  CKrenoltView* m_view = nullptr;
  CKrenoltDoc* m_doc = nullptr;
};

TEST_F(EditPagesTest, TheClosureRuleOfALineTypeOpensOrClosesTheSelectedLine) {
  auto buildings = Objects(VID_LINE, 2, 1, 5);
  ASSERT_EQ(buildings.size(), 1u);
  CScrObj* building = buildings[0];
  const int n = building->GetPointCount();
  ASSERT_EQ(building->m_XY[0], building->m_XY[n - 1]);
  TPLINE* type = nullptr;
  ASSERT_TRUE(FindTplineP(building->m_CNNUM, VID_LINE, building->m_TYPE, type));
  const std::string rows = "SELECT count(*) FROM scrcxy WHERE VIDOBJ = 1 AND NUM = " + std::to_string(building->m_NUM);
  ASSERT_EQ(Count(Town(), rows), n);
  // An always-open type takes the closing point away; an always-closed one puts it back.
  struct Case {
    int close;
    bool checked;
    int points;
  } cases[] = {{2, false, n - 1}, {1, true, n}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.close);
    type->CLOSE = BYTE(c.close);
    Select({building});
    int pages = 0;
    bool checked = !c.checked, enabled = true;
    OnSheet<CSheetLine>([&](CSheetLine* sheet) {
      pages = sheet->GetPageCount();
      checked = sheet->m_line.IsDlgButtonChecked(IDC_LINE_CLOSED) != 0;
      enabled = sheet->m_line.GetDlgItem(IDC_LINE_CLOSED)->IsWindowEnabled() != FALSE;
    });
    EXPECT_EQ(m_view->RunLineSheetMulti(VID_LINE, 0, building->m_NUM, 0, -1), 1);
    PumpPending();
    // The line page and the line settings page; the check follows the type and is not editable.
    EXPECT_EQ(pages, 2);
    EXPECT_EQ(checked, c.checked);
    EXPECT_FALSE(enabled);
    EXPECT_EQ(building->GetPointCount(), c.points);
    EXPECT_EQ(building->IsClosed(), c.checked);
    EXPECT_EQ(Count(Town(), rows), c.points);
  }
  CSheetLine branchSheet("", VID_BRANCH);
  EXPECT_EQ(branchSheet.GetPageCount(), 1);
}

TEST_F(EditPagesTest, SeveralTextsEditedTogetherAreEachWrittenWithTheChosenType) {
  auto labels = Objects(VID_LINENAME, 1, 3);
  ASSERT_EQ(labels.size(), 3u);
  // A second type of street names to choose.
  POSITION pos = nullptr;
  ASSERT_TRUE(FindTpname(labels[0]->m_CNNUM, VID_LINENAME, 1, &pos));
  auto* large = new TPNAMELEV(*static_cast<TPNAMELEV*>(RTpname.GetAt(pos)));
  large->TYPE = 2;
  large->name = "Название улицы крупно";
  RTpname.AddTail(large);
  Select(labels);
  CString shown;
  OnSheet<CSheetText>([&](CSheetText* sheet) {
    CParText& page = sheet->m_text;
    page.GetDlgItemText(IDC_TEXT_SAMPLE, shown);
    const int item = page.m_listTypes.FindStringExact(-1, "Название улицы крупно");
    page.m_listTypes.SetCurSel(item);
    page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TEXT_TYPES, LBN_SELCHANGE), LPARAM(page.m_listTypes.m_hWnd));
  });
  EXPECT_EQ(m_view->RunTextSheet(VID_LINENAME, 0, labels[0]->m_DLEVEL, 0, "", nullptr), 1);
  PumpPending();
  const char sep = LabelSeparator();
  EXPECT_EQ(std::string(shown), std::string(labels[0]->m_NAME) + sep + std::string(labels[1]->m_NAME) + sep +
                                    std::string(labels[2]->m_NAME));
  for (CScrObj* o : labels) {
    EXPECT_EQ(o->m_TYPE, 2);
    EXPECT_EQ(Sql(Town(), "SELECT TYPE FROM scrc WHERE VIDOBJ = 6 AND NUM = " + std::to_string(o->m_NUM))[0][0], "2");
  }
}

TEST_F(EditPagesTest, ANewContourOfOneTypeOpensNoSheetButARememberedIconTypeStillDoes) {
  int shown = 0;
  g_act = [&](CWnd* w) {
    ++shown;
    auto* sheet = dynamic_cast<CPropertySheet*>(w);
    WhenShown(*sheet, [sheet] { Click(sheet->GetDlgItem(IDCANCEL)->m_hWnd); });
  };
  EXPECT_EQ(m_view->RunContourSheet(true, 0), 1);
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(m_view->m_bToolBusy, 1);
  m_view->m_rememberedIconType = 1;
  m_view->m_rememberedIconLevel = 0;
  EXPECT_EQ(m_view->RunPrimSheet(true, 0), 0);
  PumpPending();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(m_view->m_bToolBusy, 0);
}

TEST_F(EditPagesTest, TheLegendHasAPageForEachKindWithTypes) {
  CSheetLegend sheet(m_view, m_doc);
  ASSERT_EQ(sheet.AddLegendPages(), 5);
  std::vector<std::string> captions;
  for (int i = 0; i < sheet.GetPageCount(); ++i) captions.push_back(std::string(sheet.GetPage(i)->GetTitle()));
  // Icons have no page while the icon switches are off.
  EXPECT_EQ(captions, (std::vector<std::string>{"Узлы", "Участки", "Линии", "Элементы структуры", "Надписи"}));
}

TEST_F(EditPagesTest, AContourListsItsNodesInOrderByNameOrNumber) {
  auto rows = Sql(File("network.mdb"), "SELECT NUMNODE FROM nodext WHERE NODEXT = 1 ORDER BY NUMNODE LIMIT 2");
  ASSERT_EQ(rows.size(), 2u);
  for (int i = 0; i < 2; ++i)
    Exec(File("network.mdb"), "UPDATE nodext SET IDCONTOUR = 77, NINCONTOUR = " + std::to_string(2 - i) +
                                  " WHERE NODEXT = 1 AND NUMNODE = " + rows[i][0]);
  Exec(File("network.mdb"), "UPDATE node SET NAMENODE = NULL WHERE NUMNODE = " + rows[0][0]);
  CString name;
  GetNameNode(std::stoi(rows[1][0]), name);
  CSheetContour sheet("", m_view);
  sheet.m_contour.m_nMode = 0;
  sheet.m_contour.m_nObjNum = 77;
  sheet.m_contour.m_pDoc = m_doc;
  std::vector<std::string> items;
  WhenShown(sheet, [&] {
    CTreeCtrl& tree = sheet.m_contour.m_treeNodes;
    for (HTREEITEM h = tree.GetRootItem(); h; h = tree.GetNextSiblingItem(h))
      items.push_back(std::string(tree.GetItemText(h)));
    Click(sheet.GetDlgItem(IDCANCEL)->m_hWnd);
  });
  sheet.DoModal();
  EXPECT_EQ(items, (std::vector<std::string>{"  1. " + std::string(name), "  2. '" + rows[0][0] + "'"}));
}

TEST_F(EditPagesTest, LabelSizesAndTheSplitOfALabelKeepTheirRules) {
  CUstTpName* rec = FindUstTpName(GetCurCnNum(), VID_LINENAME, 1);
  rec->TextH = 0.4;
  rec->PrimTextH = 0;
  rec->SpRazd = 2;
  CPropertySheet sheet("");
  CUstText page;
  page.m_nRegion = GetCurCnNum();
  page.m_nKind = VID_LINENAME;
  page.m_nType = 1;
  page.m_nMode = 1;
  page.m_strText = "ABCD";
  sheet.AddPage(&page);
  const char sep = LabelSeparator();
  const CString split = CString("AB") + sep + "CD";
  std::vector<CString> typed;
  // The split dialog: a letter typed in is refused, two separators are refused at OK, one is taken.
  g_act = [&](CWnd* w) {
    auto* dlg = dynamic_cast<CRazdText*>(w);
    if (!dlg) return;
    WhenShown(*dlg, [&, dlg] {
      dlg->SetDlgItemText(IDC_SPLIT_EDIT, "ABXCD");
      CString t;
      dlg->GetDlgItemText(IDC_SPLIT_EDIT, t);
      typed.push_back(t);
      dlg->SetDlgItemText(IDC_SPLIT_EDIT, CString("A") + sep + "B" + sep + "CD");
      Click(dlg->GetDlgItem(IDOK)->m_hWnd);
      dlg->GetDlgItemText(IDC_SPLIT_EDIT, t);
      typed.push_back(t);
      dlg->SetDlgItemText(IDC_SPLIT_EDIT, split);
      Click(dlg->GetDlgItem(IDOK)->m_hWnd);
    });
  };
  m_boxes->SetDefaultAnswer(IDOK);
  bool heightChecked = true;
  WhenShown(sheet, [&] {
    Click(page.GetDlgItem(IDC_UT_APPLY_H)->m_hWnd);
    heightChecked = page.IsDlgButtonChecked(IDC_UT_APPLY_H) != 0;
    Click(page.GetDlgItem(IDC_UT_SPLIT)->m_hWnd);
    PumpPending();
    Click(sheet.GetDlgItem(IDOK)->m_hWnd);
  });
  sheet.DoModal();
  EXPECT_FALSE(heightChecked);
  EXPECT_EQ(rec->PrimTextH, 0);
  EXPECT_EQ(typed, (std::vector<CString>{"ABCD", "ABCD"}));
  EXPECT_EQ(std::string(page.m_strText), "AB");
  EXPECT_EQ(std::string(page.m_strText2), "CD");
  size_t refusals = 0;
  for (const auto& b : m_boxes->Boxes()) refusals += b.text.find("знак разделения") != std::string::npos;
  EXPECT_EQ(refusals, 2u);
  m_boxes.reset();
}

}  // namespace
