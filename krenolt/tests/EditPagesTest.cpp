// The object sheets of lines, texts, icons, contours and the legend on a copy of the demo town,
// driven as the user drives them; the drawing settings pages and the split of a label; the lines
// of a branch on the branch page.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DemoSqlite.h"
#include "ViewFixture.h"
#include "krenolt/EditCommands.h"
#include "krenolt/EditEnv.h"
#include "krenolt/EditSheets.h"
#include "krenolt/NodeStructure.h"
#include "krenolt/NodeSheet.h"
#include "krenolt/ObjSheets.h"
#include "krenolt/PrimTool.h"
#include "krenolt/TextTool.h"
#include "krenolt/Symbols.h"
#include "krenolt/IniFunc.h"
#include "krenolt/KrenoltApp.h"
#include "krenolt/UstTp.h"
#include "semvolt/CurBases.h"
#include "semvolt/DrawTypes.h"
#include "semvolt/NetObjects.h"
#include "system/Profile.h"
#include "tolvar/StringRc.h"
#include "testing/MessageBoxAnswerer.h"
#include "testing/UiTestApp.h"
#include "../res/pages.h"

using namespace demotest;
using ulm::testing::Click;
using ulm::testing::PumpPending;
using ulm::testing::WhenShown;

namespace {

// The reaction of the running test to a dialog about to open. The tests put lambdas here that
// refer to their own locals, so it must be replaced or cleared before those locals go.
std::function<void(CWnd*)> g_pageAct;
// The function given to the edit dialogs' hook. It forwards to g_pageAct, so a test changes its
// reaction without touching the hook; an empty g_pageAct is skipped, as calling an empty
// std::function throws.
void RunPageAct(CWnd* w) {
  if (g_pageAct) g_pageAct(w);
}

// The shape is five points as x, y pairs. For the rectangle the missing corner is (10 + 0, 0 + 5)
// = (10, 5), put third, and the last pair is the centre in whole numbers: 10 / 2 = 5, 5 / 2 = 2.
// For the triangle the third corner is repeated as the fourth, and the centre is (10 / 3, 5 / 3) =
// (3, 1). The result is the number of corners.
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

// Opens a map window on the demo copy and lets a test act on the sheets through g_pageAct. A test
// calls OnSheet first and then the view's Run...Sheet call, which comes back once the act has
// pressed a button; the locals filled by the act are checked after that.
class EditPagesTest : public MapWindowTest {
 protected:
  // A fatal failure in a called function ends that function alone, so HasFatalFailure is asked
  // after each step; going on would build the map window on a half-made fixture.
  void SetUp() override {
    MapWindowTest::SetUp();
    if (HasFatalFailure()) return;
    StartGraphicInput(1);
    if (HasFatalFailure()) return;
    g_pfnEditDialogRuns = RunPageAct;
    m_view = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
    ASSERT_NE(m_view, nullptr);
    m_doc = m_view->GetDocument();
  }
  // The hook and the act go first, since the act may still refer to locals of the finished test,
  // and a dialog opened during the base's teardown would call it. The application object goes
  // last, after the windows it may be tied to through m_pMainWnd.
  void TearDown() override {
    g_pfnEditDialogRuns = nullptr;
    g_pageAct = nullptr;
    EditSheets() = EDITSHEETS();
    FreeUstTp();
    MapWindowTest::TearDown();
    m_app.reset();
  }
  std::string Town() { return File("town.mdb"); }
  // Takes the first column of the first row, so the query must give at least one row with a number
  // in it, as count(*) does even when nothing matches.
  long Count(const std::string& db, const std::string& sql) { return std::stol(Sql(db, sql)[0][0]); }
  // The first map objects of a kind and type, at most n.
  std::vector<CScrObj*> Objects(int kind, int type, size_t n, int minPoints = 0) {
    std::vector<CScrObj*> out;
    // Stops as soon as n objects are found. The result can be shorter than n, which is why the
    // callers assert its size before indexing it; the pointers still belong to the document.
    for (POSITION pos = m_doc->m_ObjList.GetHeadPosition(); pos && out.size() < n;) {
      CScrObj* o = m_doc->m_ObjList.GetNext(pos);
      if (o->m_VIDOBJ == kind && o->m_TYPE == type && o->GetPointCount() >= minPoints) out.push_back(o);
    }
    return out;
  }
  // Fills the view's selection directly, without mouse clicks. The order given is kept, and the
  // text sheet's sample of several labels follows it.
  void Select(const std::vector<CScrObj*>& objs) {
    m_view->m_listSel.RemoveAll();
    for (CScrObj* o : objs) m_view->m_listSel.AddTail(o);
  }
  // Acts on the sheet when it shows, then presses a button of it.
  template <class Sheet>
  void OnSheet(std::function<void(Sheet*)> act, int button = IDOK) {
    // act and button are captured by value because this lambda runs after OnSheet has returned. It
    // stays in place for later sheets too, until another act is set.
    g_pageAct = [act, button](CWnd* w) {
      auto* sheet = dynamic_cast<Sheet*>(w);
      // Dialogs of another class are left alone, so a test that expects a second kind of dialog
      // has to set its own g_pageAct.
      if (!sheet) return;
      // The hook is called before the dialog's controls can be used, so the work waits until the
      // sheet is shown. The button press then ends the modal loop; without it the Run...Sheet call
      // would not come back.
      WhenShown(*sheet, [sheet, act, button] {
        if (act) act(sheet);
        Click(sheet->GetDlgItem(button)->m_hWnd);
      });
    };
  }
  CKrenoltView* m_view = nullptr;
  CKrenoltDoc* m_doc = nullptr;
  // The map program's application object, for the tests of its settings.
  std::unique_ptr<CKrenoltApp> m_app;
};

// The closed check of the line page is dictated by the type's CLOSE value, and OK carries it over
// to the points in memory and in the database alike.
TEST_F(EditPagesTest, TheClosureRuleOfALineTypeOpensOrClosesTheSelectedLine) {
  // Five points at least: a closed four-sided outline stores its first point again at the end,
  // which makes 4 + 1 = 5.
  auto buildings = Objects(VID_LINE, 2, 1, 5);
  ASSERT_EQ(buildings.size(), 1u);
  CScrObj* building = buildings[0];
  const int n = building->GetPointCount();
  ASSERT_EQ(building->m_XY[0], building->m_XY[n - 1]);
  TPLINE* type = nullptr;
  // This finds the type record itself, not a copy, so the CLOSE value written below is the one the
  // sheet reads.
  ASSERT_TRUE(FindTplineP(building->m_CNNUM, VID_LINE, building->m_TYPE, type));
  const std::string rows = "SELECT count(*) FROM scrcxy WHERE VIDOBJ = 1 AND NUM = " + std::to_string(building->m_NUM);
  ASSERT_EQ(Count(Town(), rows), n);
  // An always-open type takes the closing point away; an always-closed one puts it back.
  struct Case {
    int close;
    bool checked;
    // The order matters, as the second case starts from the open line the first one leaves. With n
    // = 5, CLOSE 2 takes the line to 4 points and CLOSE 1 brings it back to 5.
    int points;
  } cases[] = {{2, false, n - 1}, {1, true, n}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.close);
    type->CLOSE = BYTE(c.close);
    Select({building});
    int pages = 0;
    // Both start at the opposite of what is expected, so the checks fail if the act did not run at
    // all.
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
    // One row is stored per point, so the row count shows that the closing point was removed from
    // or added to the database as well.
    EXPECT_EQ(Count(Town(), rows), c.points);
  }
  CSheetLine branchSheet("", VID_BRANCH);
  EXPECT_EQ(branchSheet.GetPageCount(), 1);
}

// One OK on a sheet opened for three selected labels must change the type of all three, both in
// the objects and in their stored rows.
TEST_F(EditPagesTest, SeveralTextsEditedTogetherAreEachWrittenWithTheChosenType) {
  auto labels = Objects(VID_LINENAME, 1, 3);
  ASSERT_EQ(labels.size(), 3u);
  // A second type of street names to choose.
  POSITION pos = nullptr;
  ASSERT_TRUE(FindTpname(labels[0]->m_CNNUM, VID_LINENAME, 1, &pos));
  // The copy keeps the levels and the other settings of type 1, so the new type differs in number
  // and name alone and is valid wherever the old one was.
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
    // SetCurSel does not send LBN_SELCHANGE to the parent, so the notice is sent by hand; without
    // it the page would not learn of the new type.
    page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TEXT_TYPES, LBN_SELCHANGE), LPARAM(page.m_listTypes.m_hWnd));
  });
  EXPECT_EQ(m_view->RunTextSheet(VID_LINENAME, 0, labels[0]->m_DLEVEL, 0, "", nullptr), 1);
  PumpPending();
  const char sep = LabelSeparator();
  // The sample joins the names in selection order with the separator between them: labels A, B and
  // C with a separator of | would show A|B|C.
  EXPECT_EQ(std::string(shown), std::string(labels[0]->m_NAME) + sep + std::string(labels[1]->m_NAME) + sep +
                                    std::string(labels[2]->m_NAME));
  for (CScrObj* o : labels) {
    EXPECT_EQ(o->m_TYPE, 2);
    EXPECT_EQ(Sql(Town(), "SELECT TYPE FROM scrc WHERE VIDOBJ = 6 AND NUM = " + std::to_string(o->m_NUM))[0][0], "2");
  }
}

// Starting a contour goes straight to the tool when there is one type to choose from, while a new
// icon asks even though a type and level are remembered.
TEST_F(EditPagesTest, ANewContourOfOneTypeOpensNoSheetButARememberedIconTypeStillDoes) {
  int shown = 0;
  g_pageAct = [&](CWnd* w) {
    // Counted before the class is looked at, so a dialog of whatever kind would make the contour
    // check below fail.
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
  // Cancelling the icon sheet also clears the busy mark the contour left set a few lines above.
  EXPECT_EQ(m_view->m_bToolBusy, 0);
}

TEST_F(EditPagesTest, TheLegendHasAPageForEachKindWithTypes) {
  CSheetLegend sheet(m_view, m_doc);
  // The sheet is filled but not run: the pages and their titles can be read without a window.
  ASSERT_EQ(sheet.AddLegendPages(), 5);
  std::vector<std::string> captions;
  for (int i = 0; i < sheet.GetPageCount(); ++i) captions.push_back(std::string(sheet.GetPage(i)->GetTitle()));
  // Icons have no page while the icon switches are off.
  EXPECT_EQ(captions, (std::vector<std::string>{"Узлы", "Участки", "Линии", "Элементы структуры", "Надписи"}));
}

// Two nodes are put into contour 77 in the reverse of their number order, and one of them loses
// its name. The list must follow the stored order and fall back on the quoted number.
TEST_F(EditPagesTest, AContourListsItsNodesInOrderByNameOrNumber) {
  auto rows = Sql(File("network.mdb"), "SELECT NUMNODE FROM nodext WHERE NODEXT = 1 ORDER BY NUMNODE LIMIT 2");
  ASSERT_EQ(rows.size(), 2u);
  // The lower node number (i = 0) gets place 2 and the higher one (i = 1) place 1, so a list
  // sorted by node number would not pass.
  for (int i = 0; i < 2; ++i)
    Exec(File("network.mdb"), "UPDATE nodext SET IDCONTOUR = 77, NINCONTOUR = " + std::to_string(2 - i) +
                                  " WHERE NODEXT = 1 AND NUMNODE = " + rows[i][0]);
  Exec(File("network.mdb"), "UPDATE node SET NAMENODE = NULL WHERE NUMNODE = " + rows[0][0]);
  CString name;
  // The name is read for rows[1], the node that stands first in the contour; rows[0] has just had
  // its name set to NULL.
  GetNameNode(std::stoi(rows[1][0]), name);
  CSheetContour sheet("", m_view);
  sheet.m_contour.m_nMode = 0;
  sheet.m_contour.m_nObjNum = 77;
  sheet.m_contour.m_pDoc = m_doc;
  std::vector<std::string> items;
  // This has to be set up before DoModal, which does not return until the sheet is closed by the
  // Cancel pressed here.
  WhenShown(sheet, [&] {
    CTreeCtrl& tree = sheet.m_contour.m_treeNodes;
    for (HTREEITEM h = tree.GetRootItem(); h; h = tree.GetNextSiblingItem(h))
      items.push_back(std::string(tree.GetItemText(h)));
    Click(sheet.GetDlgItem(IDCANCEL)->m_hWnd);
  });
  sheet.DoModal();
  EXPECT_EQ(items, (std::vector<std::string>{"  1. " + std::string(name), "  2. '" + rows[0][0] + "'"}));
}

// Two rules of the label settings page: the explicit height cannot be switched on while the type's
// text height is 0.4, and a label splits at exactly one separator with its letters otherwise
// unchanged.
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
  g_pageAct = [&](CWnd* w) {
    auto* dlg = dynamic_cast<CRazdText*>(w);
    if (!dlg) return;
    WhenShown(*dlg, [&, dlg] {
      // The label is ABCD, so the extra X is refused as it is typed and the edit reads ABCD again;
      // no OK is needed for that.
      dlg->SetDlgItemText(IDC_SPLIT_EDIT, "ABXCD");
      CString t;
      dlg->GetDlgItemText(IDC_SPLIT_EDIT, t);
      typed.push_back(t);
      // The letters are right but there are two separators. That is refused at OK: the dialog
      // stays open and its text goes back to ABCD, which gives the second entry of typed.
      dlg->SetDlgItemText(IDC_SPLIT_EDIT, CString("A") + sep + "B" + sep + "CD");
      Click(dlg->GetDlgItem(IDOK)->m_hWnd);
      dlg->GetDlgItemText(IDC_SPLIT_EDIT, t);
      typed.push_back(t);
      dlg->SetDlgItemText(IDC_SPLIT_EDIT, split);
      Click(dlg->GetDlgItem(IDOK)->m_hWnd);
    });
  };
  // The refusals come as message boxes; answering them by default keeps the test from waiting on
  // them.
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
  // The part before the separator stays as the label's text and the part after it goes to the
  // second text.
  EXPECT_EQ(std::string(page.m_strText), "AB");
  EXPECT_EQ(std::string(page.m_strText2), "CD");
  size_t refusals = 0;
  // Counts the boxes that speak of the separator, one for the added letter and one for the two
  // separators; a message about the height would not be counted.
  for (const auto& b : m_boxes->Boxes()) refusals += b.text.find("знак разделения") != std::string::npos;
  EXPECT_EQ(refusals, 2u);
  m_boxes.reset();
}

// A mirrored icon is stored with a negative width. The page must show it as mirrored, show its
// height as positive, and keep the negative width when nothing but the angle is changed.
TEST_F(EditPagesTest, AMirroredIconShowsItsMirrorAndTakesTheAngleTyped) {
  // An icon placed by the icon tool, then turned into its mirror image.
  const int level = std::stoi(Sql(File("graphics.mdb"), "SELECT DLEVEL FROM scr WHERE VIDOBJ = 7")[0][0]);
  CScrPrimTool* tool = GetScrPrimTool();
  tool->SetToolParam(1, level, CString());
  tool->SetToolParam(8, 1, CString());
  tool->SetToolParam(4, 40000, CString());
  tool->SetToolParam(5, 40000, CString());
  tool->SetToolParam(9, 0, CString());
  // Mode 8 with the busy mark set stands for an icon sheet already confirmed, so the click on the
  // map below places the icon.
  m_view->m_editMode = m_view->m_prevEditMode = 8;
  m_view->m_bToolBusy = 1;
  ulm::testing::MoveTo(m_view->m_hWnd, 150, 150);
  ulm::testing::ClickAt(m_view->m_hWnd, 150, 150);
  PumpPending();
  // A newly placed object is at the end of the document's list; the kind is asserted in case the
  // click placed nothing.
  CScrObj* icon = m_doc->m_ObjList.GetTail();
  ASSERT_EQ(icon->m_VIDOBJ, VID_ICON);
  // The sign of the third point's x holds the mirror: 40000 becomes -40000 with the size
  // unchanged.
  icon->m_XY[2].x = -40000;
  Select({icon});
  bool mirrored = false, heightEditable = true;
  int lower = 0, upper = 0;
  double height = 0;
  OnSheet<CSheetPrim>([&](CSheetPrim* sheet) {
    CParPrim& page = sheet->m_prim;
    mirrored = page.IsDlgButtonChecked(IDC_ICON_MIRROR) != 0;
    // For a mirrored icon the spin runs from -10000 to 0, so stepping the width cannot carry it
    // over to the unmirrored side.
    page.m_spinX.GetRange32(lower, upper);
    heightEditable = page.GetDlgItem(IDC_ICON_SIZEY)->IsWindowEnabled() != FALSE;
    height = page.m_dSizeY;
    page.SetDlgItemText(IDC_ICON_ANGLE, "45");
  });
  EXPECT_EQ(m_view->RunPrimSheet(false, icon->m_NUM), 1);
  PumpPending();
  EXPECT_TRUE(mirrored);
  EXPECT_EQ(lower, -10000);
  EXPECT_EQ(upper, 0);
  // A proportional icon: the height follows the width, without its mirror.
  EXPECT_FALSE(heightEditable);
  // The page shows stored lengths divided by 1000: the width of -40000 gives a height of 40.0, its
  // sign dropped.
  EXPECT_DOUBLE_EQ(height, 40.0);
  // The angle is kept in the y of the second point in thousandths, 45 as 45000. The table counts
  // points from 1, so index 1 is NPOINT 2, and it holds the plain 45.0.
  EXPECT_EQ(icon->m_XY[1].y, 45000);
  EXPECT_EQ(icon->m_XY[2].x, -40000);
  EXPECT_EQ(Sql(File("graphics.mdb"), "SELECT Y FROM scrxy WHERE VIDOBJ = 7 AND NPOINT = 2 AND NUM = " +
                                          std::to_string(icon->m_NUM))[0][0],
            "45.0");
}

// With icon names on, choosing an icon type gives the name page that type's name type (one of
// several label types of icon names) and a level of it.
TEST_F(EditPagesTest, AnIconsNamePageTakesTheNameTypeOfTheIconTypeChosen) {
  EditEnv().IconName = 1;
  LEVELS* icon = nullptr;
  // Icon type 10 may belong to either of the two region classes; the first one that has it is
  // kept.
  for (int cn : {GetCurCnNum(), GetCurTwnCnNum()})
    if (!icon) FindLevels(cn, VID_ICON, 10, icon);
  ASSERT_NE(icon, nullptr);
  ASSERT_GT(icon->GetNumLevels(), 0);
  // Two name types are added and the icon type is tied to the second, so a page that simply took
  // the first in the list would show 7 and fail.
  for (int type : {7, 8}) {
    auto* t = new TPNAMELEV;
    t->VIDOBJ = VID_ICONNAME;
    t->CN = icon->CN;
    t->TYPE = type;
    t->TYPSYS = icon->TYPSYS;
    t->name.Format("Название значка %d", type);
    // The name types take over the icon type's levels, so the level the page picks can be checked
    // against the icon's own at the end.
    t->levels = icon->levels;
    t->levelCount = icon->levelCount;
    RTpname.AddTail(t);
  }
  icon->hasTYPNAM = 1;
  icon->TYPNAM = 8;
  int nameType = -1, nameLevel = -1;
  OnSheet<CSheetPrim>(
      [&](CSheetPrim* sheet) {
        CParPrim& page = sheet->m_prim;
        CListCorresp& list = page.m_listTypes;
        for (int i = 0; i < list.GetCount(); ++i) {
          // The list's item data is a position in the type list, and the record is reached through
          // it; the row's index says nothing about the type number.
          LEVELS* rec = list.GetItemCorresp(POSITION(list.GetItemData(i)));
          if (rec && rec->TYPE == 10) list.SetCurSel(i);
        }
        page.SendMessage(WM_COMMAND, MAKEWPARAM(list.GetDlgCtrlID(), LBN_SELCHANGE), LPARAM(list.m_hWnd));
        // SendMessage returns after the page has handled the change, so the name page can be read
        // at once.
        nameType = sheet->m_name.GetType();
        nameLevel = sheet->m_name.m_nLevel;
      },
      IDCANCEL);
  m_view->RunPrimSheet(true, 0);
  PumpPending();
  EditEnv().IconName = 0;
  EXPECT_EQ(nameType, 8);
  EXPECT_TRUE(icon->IsLevel(nameLevel)) << nameLevel;
}

// The sheet of a new free text starts from the name list and type kept in the ini file, and on OK
// hands the chosen name's number and list to the document for the text that will be placed.
TEST_F(EditPagesTest, ANewFreeTextOpensOnTheListUsedLastAndTakesAName) {
  // District labels are named from the list of main-line names here.
  for (POSITION pos = RTpname.GetHeadPosition(); pos;) {
    auto* t = static_cast<TPNAMELEV*>(RTpname.GetNext(pos));
    if (t->VIDOBJ == VID_TEXT) t->NUMTPNAM = 3;
  }
  CString section;
  // The last choice is kept per base, in a section named after the base number: base 2 would use
  // Nreg_2. It has to be written before the sheet opens, as the sheet reads it to choose its list.
  section.Format("Nreg_%d", GetCurBaseNum());
  WriteIniInt(section, 3, "NUMTPNAMPREV");
  WriteIniInt(section, 1, "TYPEPREV");
  CString list, name;
  int number = 0;
  OnSheet<CSheetText>([&](CSheetText* sheet) {
    CParTextV2& page = sheet->m_freeText;
    page.m_listLists.GetText(page.m_listLists.GetCurSel(), list);
    page.m_comboNames.SetCurSel(0);
    page.m_comboNames.GetLBText(0, name);
    // The item data of a name is its number, which must reach m_nNameNum; the list it came from, 3
    // here, goes to m_nNameNumadd.
    number = int(page.m_comboNames.GetItemData(0));
    page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TEXT_NAMES, CBN_SELCHANGE), LPARAM(page.m_comboNames.m_hWnd));
  });
  EXPECT_EQ(m_view->RunTextSheet(VID_TEXT, 1, -1, 0, "", nullptr), 1);
  PumpPending();
  EXPECT_EQ(std::string(list), "Названия магистралей");
  EXPECT_FALSE(name.IsEmpty());
  EXPECT_EQ(m_doc->m_nNameNum, number);
  EXPECT_EQ(m_doc->m_nNameNumadd, 3);
  EXPECT_EQ(m_view->m_lastTextType, 1);
  EXPECT_EQ(GetIniInt(section, -1, "NUMTPNAMPREV"), 3);
}

// A free text confirmed with its check box set is remembered: the text mode's search then skips
// the sheet and hands the text tool the remembered level, type and kind with the name the search
// chose; a search that chooses no name (message 24577) or is left changes nothing. The memory is
// the free text's only (a street-name sheet starts with the box clear), and a sheet confirmed with
// the box cleared forgets it.
TEST_F(EditPagesTest, ARememberedFreeTextIsPlacedAgainWithTheNameTheSearchChooses) {
  for (POSITION pos = RTpname.GetHeadPosition(); pos;) {
    auto* t = static_cast<TPNAMELEV*>(RTpname.GetNext(pos));
    if (t->VIDOBJ == VID_TEXT) t->NUMTPNAM = 3;
  }
  CString section;
  section.Format("Nreg_%d", GetCurBaseNum());
  WriteIniInt(section, 3, "NUMTPNAMPREV");
  WriteIniInt(section, 1, "TYPEPREV");
  int level = -1;
  bool startedSet = true;
  OnSheet<CSheetText>([&](CSheetText* sheet) {
    CParTextV2& page = sheet->m_freeText;
    startedSet = page.IsDlgButtonChecked(IDC_OBJ_LEVEL_CHECK) != 0;
    page.m_comboNames.SetCurSel(0);
    page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TEXT_NAMES, CBN_SELCHANGE), LPARAM(page.m_comboNames.m_hWnd));
    // The level chosen by the page itself is noted here, to be compared with what the view
    // remembers and later with what the tool is given.
    level = int(page.m_comboLevels.GetItemData(page.m_comboLevels.GetCurSel()));
    Click(page.GetDlgItem(IDC_OBJ_LEVEL_CHECK)->m_hWnd);
  });
  ASSERT_EQ(m_view->RunTextSheet(VID_TEXT, 1, -1, 0, "", nullptr), 1);
  PumpPending();
  EXPECT_FALSE(startedSet);
  EXPECT_EQ(m_view->m_textRepeatKind, VID_TEXT);
  EXPECT_EQ(m_view->m_rememberedTextType, 1);
  EXPECT_EQ(m_view->m_rememberedTextLevel, level);
  ASSERT_GE(level, 0);

  auto labels = Objects(VID_LINENAME, 1, 1);
  ASSERT_EQ(labels.size(), 1u);
  Select(labels);
  bool otherSet = true;
  OnSheet<CSheetText>([&](CSheetText* sheet) { otherSet = sheet->m_text.IsDlgButtonChecked(IDC_OBJ_LEVEL_CHECK); },
                      IDCANCEL);
  // The sheet is cancelled, so besides starting with a clear box it must leave the remembered free
  // text as it was.
  EXPECT_EQ(m_view->RunTextSheet(VID_LINENAME, 0, labels[0]->m_DLEVEL, 0, "", nullptr), 0);
  PumpPending();
  EXPECT_FALSE(otherSet);
  EXPECT_EQ(m_view->m_textRepeatKind, VID_TEXT);
  // The street name is taken out of the selection again, so the searches below start with nothing
  // selected.
  m_view->m_listSel.RemoveAll();

  // The search as the documents library answers it: the row's name and name list in section SEARCH.
  struct Case {
    const char* what;
    bool answers;
    const char* name;  // null: the row has no name
    bool placed;
  } cases[] = {
      {"a name chosen", true, "Проспект Мира", true},
      {"a row without a name", true, nullptr, false},
      {"the search left", false, nullptr, false},
  };
  // The search function below captures nothing, so the current case reaches it through a static
  // pointer, set just before each search.
  static const Case* s_case = nullptr;
  EditSheets().paramSearch = [](CKrenoltView*, int kind, long& number) {
    if (!s_case->answers || kind != VID_TEXT) return false;
    number = 4321;
    // The name travels through the ini file, not through the arguments. The row without a name
    // writes nothing after an earlier case has written one, so this also shows whether a leftover
    // name would be taken by mistake.
    if (s_case->name) {
      WritePrivateProfileString("SEARCH", "NAME", s_case->name, GetKrenoltIniFile());
      WritePrivateProfileString("SEARCH", "TYPNAM", "3", GetKrenoltIniFile());
    }
    return true;
  };
  // A sheet of whatever kind opening during the three cases is a failure in itself.
  g_pageAct = [](CWnd*) { ADD_FAILURE() << "no sheet while a free text is remembered"; };
  ulm::testing::MessageBoxAnswerer boxes(IDOK);
  CScrTextTool* tool = GetScrTextTool();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boxes.Clear();
    m_view->m_editMode = 7;
    m_view->m_bToolBusy = 0;
    ASSERT_EQ(m_view->GetCurTool(), tool);
    // Marker values are put in the tool and the document before each case, so a search that must
    // change nothing can be told from one that writes zeros or empty text.
    tool->m_text = "прежний";
    tool->m_num = -5;
    tool->m_vidobj = 0;
    m_doc->m_nNameNum = 77;
    m_doc->m_nNameNumadd = 88;
    s_case = &c;
    ParamSearchInMode(m_view, true);
    // The message belongs to the middle case alone: the search answered but gave no name. Leaving
    // the search is silent.
    EXPECT_EQ(boxes.Shown(CStringRc(24577).GetString()), c.answers && !c.placed);
    EXPECT_EQ(m_view->m_bToolBusy != 0, c.placed);
    EXPECT_EQ(std::string(tool->m_text), c.placed ? c.name : "прежний");
    EXPECT_EQ(tool->m_num, c.placed ? 4321 : -5);
    EXPECT_EQ(tool->m_vidobj, c.placed ? VID_TEXT : 0);
    EXPECT_EQ(m_doc->m_nNameNum, c.placed ? 4321 : 77);
    EXPECT_EQ(m_doc->m_nNameNumadd, c.placed ? 3 : 88);
    if (c.placed) {
      EXPECT_EQ(tool->m_level, level);
      EXPECT_EQ(tool->m_type, 1);
      EXPECT_TRUE(tool->m_text2.IsEmpty());
    }
    // Ends the placing started by the first case, so the next one begins with a free tool.
    tool->FinishOperation(m_view);
  }
  EditSheets() = EDITSHEETS();

  // The box cleared forgets the free text; the search opens the sheet again.
  startedSet = false;
  OnSheet<CSheetText>([&](CSheetText* sheet) {
    CParTextV2& page = sheet->m_freeText;
    startedSet = page.IsDlgButtonChecked(IDC_OBJ_LEVEL_CHECK) != 0;
    page.m_comboNames.SetCurSel(0);
    page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TEXT_NAMES, CBN_SELCHANGE), LPARAM(page.m_comboNames.m_hWnd));
    // The box started set this time, so the same click clears it, and OK then resets the kind,
    // type and level to -1.
    Click(page.GetDlgItem(IDC_OBJ_LEVEL_CHECK)->m_hWnd);
  });
  ASSERT_EQ(m_view->RunTextSheet(VID_TEXT, 1, -1, 0, "", nullptr), 1);
  PumpPending();
  EXPECT_TRUE(startedSet);
  EXPECT_EQ(m_view->m_textRepeatKind, -1);
  EXPECT_EQ(m_view->m_rememberedTextType, -1);
  EXPECT_EQ(m_view->m_rememberedTextLevel, -1);
  int sheets = 0;
  OnSheet<CSheetText>([&](CSheetText*) { ++sheets; }, IDCANCEL);
  m_view->m_editMode = 7;
  m_view->m_bToolBusy = 0;
  // The same call that skipped the sheet in the cases above must now open it once; the act cancels
  // it.
  ParamSearchInMode(m_view, true);
  PumpPending();
  EXPECT_EQ(sheets, 1);
  tool->FinishOperation(m_view);
}

// Works on the branch page's data without showing the page. The last line of a branch cannot be
// deleted, and a new line gets one end at each of its two nodes, numbered after the highest end
// that node has.
TEST_F(EditPagesTest, ABranchGainsALineWithAnEndAtEachNodeAndKeepsItsLastOne) {
  const std::string net = File("network.mdb");
  auto r = Sql(net, "SELECT NBRANCH, NUMNODE, ANUMNODE FROM branch ORDER BY NBRANCH LIMIT 1");
  ASSERT_FALSE(r.empty());
  const long branch = std::stol(r[0][0]), a = std::stol(r[0][1]), b = std::stol(r[0][2]);
  // A branch of one line.
  Exec(net, "UPDATE nodext SET NLINE = 1 WHERE NBRANCH = " + r[0][0]);
  auto highest = [&](long node) {
    return std::stol(Sql(net, "SELECT max(NODEXT) FROM nodext WHERE NUMNODE = " + std::to_string(node))[0][0]);
  };
  // Read before AddLine, since the new ends raise the maximum. If node a has ends up to 3, its new
  // end must be 4.
  const long endA = highest(a), endB = highest(b);
  CParBranch page;
  page.SetObjNum(int(branch));
  page.m_nNode = a;
  page.m_nANode = b;
  ASSERT_EQ(page.FillLines(), 1);
  m_boxes->SetDefaultAnswer(IDOK);
  // The branch has this one line, so the call reports failure and gives its reason in a message
  // box.
  EXPECT_FALSE(page.DeleteLine(1));
  ASSERT_EQ(m_boxes->Boxes().size(), 1u);
  EXPECT_NE(m_boxes->Boxes()[0].text.find("одна линия"), std::string::npos);
  EXPECT_TRUE(page.AddLine());
  // NUMNODE = b is 0 for the first node and 1 for the second, so the row of a comes first
  // whichever number is smaller.
  EXPECT_EQ(Sql(net, "SELECT NUMNODE, NODEXT FROM nodext WHERE NLINE = 2 AND NBRANCH = " + std::to_string(branch) +
                         " ORDER BY NUMNODE = " + std::to_string(b)),
            (std::vector<std::vector<std::string>>{{std::to_string(a), std::to_string(endA + 1)},
                                                   {std::to_string(b), std::to_string(endB + 1)}}));
  EXPECT_EQ(page.m_nLines, 2);
  m_boxes.reset();
}

// Two settings pages in one sheet. The node page refuses explicit sizes until a radius exists, and
// the choices made on both pages reach the shared type records and then the ini file.
TEST_F(EditPagesTest, TheSettingsPagesStoreIntoTheTypeRecordsAndRefuseMissingSizes) {
  CUstTpNode* circle = FindUstTpNode(GetCurCnNum(), VID_NODE, 7);
  circle->Radius = 0;
  circle->PrimEx = 0;
  CUstTpLine* street = FindUstTpLine(GetCurTwnCnNum(), VID_LINE, 1);
  CPropertySheet sheet("");
  CUstNode node;
  node.m_nType = 7;
  node.m_nMode = 3;
  // The figure on the map from which the take button reads the radius: 2500 in map units becomes
  // 2.5.
  node.m_pts[1] = CPoint(2500, 0);
  CUstLine line;
  line.m_nType = 1;
  line.m_bLineClosed = 1;
  sheet.AddPage(&node);
  sheet.AddPage(&line);
  m_boxes->SetDefaultAnswer(IDOK);
  int refusedPrimEx = -1;
  bool radiusEditable = false, directionShown = false;
  // Selects an entry and sends the CBN_SELCHANGE that SetCurSel leaves out; the page reacts to the
  // notice, not to the selection.
  auto choose = [](CWnd* page, int id, int index) {
    static_cast<CComboBox*>(page->GetDlgItem(id))->SetCurSel(index);
    page->SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), LPARAM(page->GetDlgItem(id)->m_hWnd));
  };
  WhenShown(sheet, [&] {
    // A circle without a radius cannot take explicit sizes; the figure on the map gives one.
    Click(node.GetDlgItem(IDC_UN_PRIMEX)->m_hWnd);
    // Read between the two clicks, because the second one succeeds and sets the same field to 1.
    refusedPrimEx = circle->PrimEx;
    Click(node.GetDlgItem(IDC_UN_TAKE)->m_hWnd);
    Click(node.GetDlgItem(IDC_UN_PRIMEX)->m_hWnd);
    radiusEditable = node.GetDlgItem(IDC_UN_RADIUS)->IsWindowEnabled() != FALSE;
    // A property page's window is made when the page is first shown, so the line page must be
    // active before its controls are used.
    sheet.SetActivePage(1);
    choose(&line, IDC_UL_EQ, 2);
    directionShown = line.GetDlgItem(IDC_UL_DIR)->IsWindowVisible() != FALSE;
    choose(&line, IDC_UL_DIR, 3);
    Click(sheet.GetDlgItem(IDOK)->m_hWnd);
  });
  sheet.DoModal();
  EXPECT_EQ(refusedPrimEx, 0);
  ASSERT_EQ(m_boxes->Boxes().size(), 1u);
  EXPECT_DOUBLE_EQ(circle->Radius, 2.5);
  EXPECT_EQ(circle->PrimEx, 1);
  EXPECT_TRUE(radiusEditable);
  EXPECT_TRUE(directionShown);
  // The falling diagonal: run and rise of equal size.
  EXPECT_EQ(street->TypEq, 2);
  EXPECT_EQ(street->TypDir, 3);
  EXPECT_DOUBLE_EQ(street->Kd, 1.0);
  EXPECT_DOUBLE_EQ(street->iKd, 1.0);
  // At least the circle and the street records have changed; saving writes both.
  EXPECT_GE(SaveChangedUstTp(), 2);
  EXPECT_EQ(GetIniInt("Tavimor", -1, street->KeyPrefix() + "TypDir"), 3);
  m_boxes.reset();
}


// The type list draws before each type's name a sample of the type in its own colours, inside the
// square of its row; without pictures the rows are as high as the text and carry no sample.
TEST_F(EditPagesTest, TheTypeListShowsASampleOfEachTypeInItsSquare) {
  // What one opening of the line sheet shows: the row height, the sample size (0 when there are no
  // pictures), the expected colour of each row and the pixels of the list.
  struct Grab {
    int itemHeight = 0, pict = 0, width = 0, height = 0;
    std::vector<COLORREF> colours, pixels;
  };
  auto grab = [&](Grab& g) {
    OnSheet<CSheetLine>(
        [&g](CSheetLine* sheet) {
          CListCorresp& list = sheet->m_line.m_listTypes;
          g.itemHeight = list.m_nItemHeight;
          g.pict = list.m_bPictures ? list.m_nPictSize : 0;
          for (int i = 0; i < list.GetCount(); ++i) {
            LEVELS* rec = list.GetItemCorresp(POSITION(list.GetItemData(i)));
            TPLINE t;
            // The top byte is cut off so that the colour compares equal to a grabbed pixel. White
            // marks a row whose type was not found; it is skipped later along with truly white
            // types, which cannot be told from the background.
            g.colours.push_back(rec && FindTpline(rec->CN, VID_LINE, rec->TYPE, t) ? COLORREF(t.ICOLBOUM) & 0xFFFFFF
                                                                                   : COLORREF(0xFFFFFF));
          }
          g.pixels = ulm::testing::GrabClientPixels(list.m_hWnd, &g.width, &g.height);
        },
        IDCANCEL);
    EXPECT_EQ(m_view->RunLineSheetMulti(VID_LINE, 1, 0, 0, -1), 0);
    PumpPending();
  };
  // Pixels of a colour in a rectangle of the grabbed list.
  auto count = [](const Grab& g, COLORREF c, int x0, int y0, int x1, int y1) {
    int n = 0;
    // The rectangle is cut to the grabbed area, as the list may hold more rows than fit in its
    // window; pixels are stored row by row.
    for (int y = y0; y < std::min(y1, g.height); ++y)
      for (int x = x0; x < std::min(x1, g.width); ++x) n += g.pixels[size_t(y) * size_t(g.width) + size_t(x)] == c;
    return n;
  };
  Grab with;
  grab(with);
  ASSERT_GT(with.colours.size(), 1u);
  ASSERT_EQ(with.pict, 20);
  EXPECT_EQ(with.itemHeight, 20);
  int samples = 0;
  for (size_t i = 0; i < with.colours.size(); ++i) {
    // With rows 20 high, row 3 covers y from 60 to 79. A row that does not fit wholly in the
    // window is passed over.
    const int top = int(i) * with.itemHeight;
    if (with.colours[i] == 0xFFFFFF || top + with.itemHeight > with.height) continue;
    SCOPED_TRACE(i);
    ++samples;
    // A few pixels are enough, since a sample may be a thin line; a full square is not required.
    EXPECT_GE(count(with, with.colours[i], 0, top, with.pict, top + with.itemHeight), 5);
  }
  EXPECT_GT(samples, 0);

  // The application object is made after the first grab, so that grab shows the default sizes and
  // this one the sizes set here.
  m_app = std::make_unique<CKrenoltApp>();
  m_app->m_pMainWnd = m_frame;
  m_app->TypeListPictSize = 0;
  m_app->TypeListFontSize = 12;
  Grab without;
  grab(without);
  // With no pictures the row height comes from the font: size 12 gives rows of 16 instead of 20.
  EXPECT_EQ(without.itemHeight, 16);
  EXPECT_EQ(without.pict, 0);
  for (size_t i = 0; i < without.colours.size(); ++i)
    if (without.colours[i] != 0xFFFFFF && without.colours[i] != 0) {
      // Looks where the sample would have stood, the first 20 pixels of the row. Black types are
      // left out because the name's own text now begins there.
      const int top = int(i) * without.itemHeight;
      EXPECT_EQ(count(without, without.colours[i], 0, top, 20, top + without.itemHeight), 0) << i;
    }
}

// Choosing an icon type for a new icon must set its size from the picture's extent and the map
// scale, and the list must draw the picture itself in the row's square.
TEST_F(EditPagesTest, ANewIconIsAsLargeAsItsPictureAndTheTypeListShowsThePictures) {
  // The vehicles' icon type: a picture wider than high, keeping its proportions.
  int type = -1, region = -1, item = -1, itemHeight = 0, pict = 0, width = 0, height = 0;
  double sizeX = 0, sizeY = 0, scale = 0;
  bool proportional = false;
  std::vector<COLORREF> pixels;
  OnSheet<CSheetPrim>(
      [&](CSheetPrim* sheet) {
        CParPrim& page = sheet->m_prim;
        CListCorresp& list = page.m_listTypes;
        itemHeight = list.m_nItemHeight;
        pict = list.m_bPictures ? list.m_nPictSize : 0;
        for (int i = 0; i < list.GetCount(); ++i) {
          LEVELS* rec = list.GetItemCorresp(POSITION(list.GetItemData(i)));
          if (rec && rec->TYPE == 10) item = i;
        }
        // The user picks the vehicles' type.
        if (item >= 0) {
          list.SetCurSel(item);
          page.SendMessage(WM_COMMAND, MAKEWPARAM(list.GetDlgCtrlID(), LBN_SELCHANGE), LPARAM(list.m_hWnd));
          // Scrolls the row into view so that its picture is among the grabbed pixels.
          list.SetTopIndex(item);
        }
        type = page.m_nIconType, region = page.m_nTypeReg;
        sizeX = page.m_dSizeX, sizeY = page.m_dSizeY, scale = page.m_dScale;
        proportional = page.m_bProportional;
        // From here item is the row's place in the window, not in the list: entry 12 with entry 9
        // on top is at row 3. The list may not scroll far enough to put the entry itself on top.
        item -= item >= 0 ? list.GetTopIndex() : 0;
        pixels = ulm::testing::GrabClientPixels(list.m_hWnd, &width, &height);
      },
      IDCANCEL);
  m_view->RunPrimSheet(true, 0);
  PumpPending();
  ASSERT_EQ(type, 10);
  CRect outer, inner;
  ASSERT_TRUE(GetPrimitivSizes(region, type, &outer, &inner));
  ASSERT_TRUE(proportional);
  // As many hundredths of the screen as the picture's extent takes at the map's scale; the smaller
  // of the two, as the picture keeps its proportions.
  const double w = MapEnv().displayW * 100 / (inner.Width() * scale), h = MapEnv().displayW * 100 / (inner.Height() * scale);
  // The picture is wider than high and the extent is the divisor, so the width gives the smaller
  // figure: an extent of 40 by 20 makes w half of h. Both sizes then take w.
  EXPECT_GT(h, w);
  EXPECT_DOUBLE_EQ(sizeX, w);
  EXPECT_DOUBLE_EQ(sizeY, w);
  // The entry's square shows the picture in the type's colour (red).
  ASSERT_GE(item, 0);
  ASSERT_EQ(pict, 20);
  // A COLORREF keeps red in its lowest byte, so pure red is 0x0000FF.
  int red = 0;
  for (int y = item * itemHeight; y < std::min((item + 1) * itemHeight, height); ++y)
    for (int x = 0; x < std::min(pict, width); ++x) red += pixels[size_t(y) * size_t(width) + size_t(x)] == 0x0000FF;
  EXPECT_GE(red, 5);
  DeletePrimitivArrays();
}

}  // namespace
