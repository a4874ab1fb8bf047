// The branches of a node on a copy of the demo town: the choose modes list the branches without a
// map object, the manage mode all of them in a tree, reversing a branch turns its row and its
// map object around, and the delete buttons take a branch out of the network or off the map.
#include "DemoSqlite.h"
#include "ViewFixture.h"
#include "krenolt/AddBranch.h"
#include "krenolt/NodeSheet.h"
#include "testing/MessageBoxAnswerer.h"
#include "testing/UiTestApp.h"
#include "tolvar/ProfileFunc.h"
#include "ui/CTreeCtrl.h"
#include "../res/doc.h"

using namespace demotest;

namespace {

class DocAddBranchTest : public MapWindowTest {
 protected:
  void SetUp() override {
    MapWindowTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NE(LoadResDll("Krenolt"), nullptr);
  }
  // The node with the most branches and its branches' rows (number, first node, second node).
  int BusyNode(std::vector<std::vector<std::string>>& branches) {
    auto r = Sql(File("network.mdb"),
                 "SELECT n, count(*) FROM (SELECT NUMNODE n FROM branch UNION ALL SELECT ANUMNODE n FROM branch) ends "
                 "GROUP BY n ORDER BY count(*) DESC LIMIT 1");
    const std::string node = r[0][0];
    branches = Sql(File("network.mdb"), "SELECT NBRANCH, NUMNODE, ANUMNODE FROM branch WHERE NUMNODE = " + node +
                                            " OR ANUMNODE = " + node + " ORDER BY NBRANCH");
    return std::stoi(node);
  }
};

TEST_F(DocAddBranchTest, ChooseModesListBranchesWithoutAMapObject) {
  std::vector<std::vector<std::string>> branches;
  const int node = BusyNode(branches);
  ASSERT_GT(branches.size(), 1u);
  // Every branch is drawn: nothing to choose.
  CKrenoltView* v = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(CAddBr(v, GetCurBaseNum(), node, 1, nullptr).m_count, 0);
  // One branch loses its screen object: the only one to choose, taken without the dialog.
  const std::string nb = branches[0][0];
  Exec(File("graphics.mdb"), "DELETE FROM scr WHERE VIDOBJ = 0 AND NUM = " + nb);
  CAddBr one(v, GetCurBaseNum(), node, 1, nullptr);
  ASSERT_EQ(one.m_count, 1);
  int first = 0, second = 0, nbranch = 0;
  one.GetChosenBranch(first, second, nbranch);
  EXPECT_EQ(nbranch, std::stoi(nb));
  // The branch's own order whichever end the node is.
  EXPECT_EQ(first, std::stoi(branches[0][1]));
  EXPECT_EQ(second, std::stoi(branches[0][2]));
  // Its other node is on the map: mode 3 lists nothing.
  EXPECT_EQ(CAddBr(v, GetCurBaseNum(), node, 3, nullptr).m_count, 0);
}

TEST_F(DocAddBranchTest, TheManageModeListsEveryBranchAndReversesOne) {
  std::vector<std::vector<std::string>> branches;
  const int node = BusyNode(branches);
  CKrenoltView* v = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
  ASSERT_NE(v, nullptr);
  CAddBr dlg(v, GetCurBaseNum(), node, 2, nullptr);
  EXPECT_EQ(dlg.m_count, int(branches.size()));
  const int nb = std::stoi(branches[0][0]);
  CScrObj* obj = v->GetDocument()->FindScrObj(GetCurBaseNum(), VID_BRANCH, nb);
  ASSERT_NE(obj, nullptr);
  const CPoint firstPoint = obj->m_XY[0];
  int items = -1;
  ulm::testing::WhenShown(dlg, [&] {
    auto* tree = static_cast<CTreeCtrl*>(dlg.GetDlgItem(IDC_ADDBR_TREE));
    HTREEITEM root = tree->GetRootItem();
    items = 0;
    for (HTREEITEM it = tree->GetChildItem(root); it; it = tree->GetNextSiblingItem(it)) {
      if (int(tree->GetItemData(it)) == 0) tree->SelectItem(it);
      ++items;
    }
    dlg.SendMessage(WM_COMMAND, IDC_ADDBR_REVERSE);
    dlg.SendMessage(WM_COMMAND, IDOK);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(items, int(branches.size()));
  auto row = Sql(File("network.mdb"), "SELECT NUMNODE, ANUMNODE FROM branch WHERE NBRANCH = " + branches[0][0]);
  EXPECT_EQ(row[0][0], branches[0][2]);
  EXPECT_EQ(row[0][1], branches[0][1]);
  EXPECT_EQ(obj->m_XY[obj->m_NUMPOINT - 1], firstPoint);
  // A branch that cannot be found on the map turns in the network only.
  EXPECT_EQ(v->GetDocument()->ReverseBranch(99999999), 0);
}

// A reversal whose map object cannot be written turns nothing: the branch's row, its map object and
// its screen rows stay as they were, no base is left in a transaction, and the user is told.
TEST_F(DocAddBranchTest, AReversalWhoseMapObjectIsRefusedTurnsNothing) {
  std::vector<std::vector<std::string>> branches;
  BusyNode(branches);
  CKrenoltView* v = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
  ASSERT_NE(v, nullptr);
  const int nb = std::stoi(branches[0][0]);
  CScrObj* obj = v->GetDocument()->FindScrObj(GetCurBaseNum(), VID_BRANCH, nb);
  ASSERT_NE(obj, nullptr);
  const CPoint firstPoint = obj->m_XY[0];
  const auto screenRows = Sql(File("graphics.mdb"), "SELECT NPOINT, X, Y FROM scrxy WHERE VIDOBJ = 0 AND NUM = " +
                                                        branches[0][0] + " ORDER BY NPOINT");
  RefuseWrites(File("graphics.mdb"), "scrxy", "INSERT");
  ulm::testing::MessageBoxAnswerer boxes(IDOK);
  EXPECT_EQ(v->GetDocument()->ReverseBranch(nb), -1);
  auto row = Sql(File("network.mdb"), "SELECT NUMNODE, ANUMNODE FROM branch WHERE NBRANCH = " + branches[0][0]);
  EXPECT_EQ(row[0][0], branches[0][1]);
  EXPECT_EQ(row[0][1], branches[0][2]);
  EXPECT_EQ(obj->m_XY[0], firstPoint);
  EXPECT_EQ(Sql(File("graphics.mdb"), "SELECT NPOINT, X, Y FROM scrxy WHERE VIDOBJ = 0 AND NUM = " + branches[0][0] +
                                          " ORDER BY NPOINT"),
            screenRows);
  EXPECT_FALSE(GetCurDB(4)->IsInTransaction());
  EXPECT_FALSE(GetCurScrDB(4)->IsInTransaction());
  EXPECT_GE(boxes.Count(), 1u);
}

CKrenoltView* g_propsView = nullptr;
long g_propsBranch = -1;

// The line sheet opened for a branch of the list: the branch object is selected while it runs.
void CancelLineSheet(CWnd* sheet) {
  g_propsBranch = g_propsView && !g_propsView->m_listSel.IsEmpty() ? g_propsView->m_listSel.GetHead()->m_NUM : -1;
  ulm::testing::WhenShown(*sheet, [sheet] { sheet->SendMessage(WM_COMMAND, IDCANCEL); });
}

TEST_F(DocAddBranchTest, PropertiesRunTheLineSheetOnTheChosenBranch) {
  std::vector<std::vector<std::string>> branches;
  const int node = BusyNode(branches);
  CKrenoltView* v = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
  ASSERT_NE(v, nullptr);
  g_propsView = v;
  g_pfnEditDialogRuns = CancelLineSheet;
  CAddBr dlg(v, GetCurBaseNum(), node, 2, nullptr);
  ulm::testing::WhenShown(dlg, [&] {
    auto* tree = static_cast<CTreeCtrl*>(dlg.GetDlgItem(IDC_ADDBR_TREE));
    for (HTREEITEM it = tree->GetChildItem(tree->GetRootItem()); it; it = tree->GetNextSiblingItem(it))
      if (int(tree->GetItemData(it)) == 1) tree->SelectItem(it);
    EXPECT_TRUE(dlg.GetDlgItem(IDC_ADDBR_PROPERTIES)->IsWindowEnabled());
    ulm::testing::Click(dlg.GetDlgItem(IDC_ADDBR_PROPERTIES)->m_hWnd);
    dlg.SendMessage(WM_COMMAND, IDOK);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  g_pfnEditDialogRuns = nullptr;
  int first = 0, second = 0, nbranch = 0;
  dlg.GetChosenBranch(first, second, nbranch);
  EXPECT_GT(nbranch, 0);
  EXPECT_EQ(g_propsBranch, nbranch);
  EXPECT_TRUE(v->m_listSel.IsEmpty());  // the selection there was before
}

// Selects the tree's leaf of entry k.
void SelectEntry(CAddBr& dlg, int k) {
  auto* tree = static_cast<CTreeCtrl*>(dlg.GetDlgItem(IDC_ADDBR_TREE));
  for (HTREEITEM it = tree->GetChildItem(tree->GetRootItem()); it; it = tree->GetNextSiblingItem(it))
    if (int(tree->GetItemData(it)) == k) tree->SelectItem(it);
}

int EntryOf(const CAddBr& dlg, int nbranch) {
  for (int k = 0; k < dlg.m_count; ++k)
    if (dlg.m_branch[k] == nbranch) return k;
  return -1;
}

TEST_F(DocAddBranchTest, DeleteButtonsTakeABranchOutOfTheNetworkOrOffTheMap) {
  StartGraphicInput(0);
  std::vector<std::vector<std::string>> branches;
  const int node = BusyNode(branches);
  ASSERT_GE(branches.size(), 3u);
  CKrenoltView* v = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
  ASSERT_NE(v, nullptr);
  CKrenoltDoc* doc = v->GetDocument();
  const int base = GetCurBaseNum();
  const std::string gone = branches[0][0], unmapped = branches[1][0], offDoc = branches[2][0];
  // One branch has its screen object in the graphics base but not in the document: the delete of
  // its map object works on an object the dialog makes.
  POSITION pos = nullptr;
  CScrObj* o = doc->FindScrObj(base, VID_BRANCH, std::stoi(offDoc), &pos);
  ASSERT_NE(o, nullptr);
  doc->RemoveScrObjAt(pos, v);
  o->Delete();
  auto scrRows = [&](const std::string& nb) {
    return Sql(File("graphics.mdb"), "SELECT count(*) FROM scr WHERE VIDOBJ = 0 AND NUM = " + nb)[0][0];
  };
  auto branchRows = [&](const std::string& nb) {
    return Sql(File("network.mdb"), "SELECT count(*) FROM branch WHERE NBRANCH = " + nb)[0][0];
  };
  ASSERT_EQ(scrRows(offDoc), "1");
  ASSERT_EQ(scrRows(gone), "1");

  ulm::testing::MessageBoxAnswerer boxes(IDNO);
  CAddBr dlg(v, base, node, 2, nullptr);
  const int count = dlg.m_count;
  int afterDeclined = -1, afterDelete = -1, afterObject = -1;
  bool objectButton = true, objectButtonOffDoc = false;
  ulm::testing::WhenShown(dlg, [&] {
    // Declined: the branch stays.
    SelectEntry(dlg, EntryOf(dlg, std::stoi(gone)));
    dlg.SendMessage(WM_COMMAND, IDC_ADDBR_DELETE);
    afterDeclined = dlg.m_count;
    EXPECT_TRUE(boxes.Shown("Удалить участок"));
    boxes.SetDefaultAnswer(IDYES);
    SelectEntry(dlg, EntryOf(dlg, std::stoi(gone)));
    dlg.SendMessage(WM_COMMAND, IDC_ADDBR_DELETE);
    afterDelete = dlg.m_count;
    boxes.SetDefaultAnswer(IDOK);
    // The branch whose screen object the base does not hold cannot lose it.
    Exec(File("graphics.mdb"), "DELETE FROM scr WHERE VIDOBJ = 0 AND NUM = " + unmapped);
    SelectEntry(dlg, EntryOf(dlg, std::stoi(unmapped)));
    objectButton = dlg.GetDlgItem(IDC_ADDBR_DELETE_OBJECT)->IsWindowEnabled();
    SelectEntry(dlg, EntryOf(dlg, std::stoi(offDoc)));
    objectButtonOffDoc = dlg.GetDlgItem(IDC_ADDBR_DELETE_OBJECT)->IsWindowEnabled();
    dlg.SendMessage(WM_COMMAND, IDC_ADDBR_DELETE_OBJECT);
    afterObject = dlg.m_count;
    dlg.SendMessage(WM_COMMAND, IDOK);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(afterDeclined, count);
  EXPECT_EQ(afterDelete, count - 1);
  EXPECT_EQ(dlg.m_changed, 1);
  EXPECT_EQ(branchRows(gone), "0");
  EXPECT_EQ(scrRows(gone), "0");  // its screen row went with it
  EXPECT_EQ(doc->FindScrObj(base, VID_BRANCH, std::stoi(gone)), nullptr);
  EXPECT_FALSE(objectButton);
  EXPECT_TRUE(objectButtonOffDoc);
  // Off the map only: the branch stays listed and in the network, its screen row goes.
  EXPECT_EQ(afterObject, count - 1);
  EXPECT_EQ(branchRows(offDoc), "1");
  EXPECT_EQ(scrRows(offDoc), "0");
  EXPECT_EQ(doc->FindScrObj(base, VID_BRANCH, std::stoi(offDoc)), nullptr);
  EXPECT_TRUE(v->m_listSel.IsEmpty());  // the selection there was before
}

}  // namespace
