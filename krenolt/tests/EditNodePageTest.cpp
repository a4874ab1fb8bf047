// The node page of the node sheet on a demo-town copy, as the user works it: the node's neighbours,
// its buttons, the choice between a new and an existing node, its map square and its label's level.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "EditMapFixture.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/NodePage.h"
#include "krenolt/NodeSheet.h"
#include "semvolt/CurBases.h"
#include "semvolt/DrawTypes.h"
#include "semvolt/NetObjects.h"
#include "testing/UiTestApp.h"
#include "../res/edit.h"

// (Named in full: the tests are compiled together, and other files have an act of their own.)
using namespace demotest;
using edittest::EditMapFixture;
using ulm::testing::Click;
using ulm::testing::PumpPending;
using ulm::testing::WhenShown;

namespace {

class EditNodePageTest : public EditMapFixture {
 protected:
  void SetUp() override {
    EditMapFixture::SetUp();
    if (HasFatalFailure()) return;
    m_view = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
    ASSERT_NE(m_view, nullptr);
  }
  // A node on the map with at least `branches` branches.
  CScrObj* NodeWithBranches(int branches) {
    CKrenoltDoc* doc = m_view->GetDocument();
    for (POSITION pos = doc->m_ObjList.GetHeadPosition(); pos;) {
      CScrObj* o = doc->m_ObjList.GetNext(pos);
      if (o->m_VIDOBJ != VID_NODE || o->m_NREG != GetCurBaseNum() || o->m_NUM <= 0) continue;
      int ind = 0, degree = 0;
      if (GetNodeDegr(o->m_NUM, ind, degree) && degree >= branches)
        return o;
    }
    return nullptr;
  }
  // The names of a node's neighbours, one per branch joining them, sorted.
  std::vector<std::string> NeighbourNames(long node) {
    const std::string n = std::to_string(node);
    std::vector<std::string> names;
    for (auto& row : Sql(Net(), "SELECT x.NAMENODE FROM branch b, node x WHERE (b.NUMNODE = " + n +
                                    " AND x.NUMNODE = b.ANUMNODE) OR (b.ANUMNODE = " + n +
                                    " AND x.NUMNODE = b.NUMNODE)"))
      names.push_back(row[0]);
    std::sort(names.begin(), names.end());
    return names;
  }
  // The texts of the neighbour tree: the root's, then its children's sorted.
  static std::vector<std::string> TreeTexts(CParNode& page, std::string& root) {
    CTreeCtrl& tree = page.m_treeNeighbours;
    std::vector<std::string> texts;
    HTREEITEM r = tree.GetRootItem();
    root = r ? tree.GetItemText(r).GetString() : "";
    for (HTREEITEM c = r ? tree.GetChildItem(r) : nullptr; c; c = tree.GetNextSiblingItem(c))
      texts.push_back(tree.GetItemText(c).GetString());
    std::sort(texts.begin(), texts.end());
    return texts;
  }
  CKrenoltView* m_view = nullptr;
};

// The sheet of a node on the map shows the node's name over its neighbours, each once per branch
// joining them (a heating branch has two ends at each node: it counts once).
TEST_F(EditNodePageTest, TheNodesNeighboursAreShownOncePerBranch) {
  CScrObj* node = NodeWithBranches(2);
  ASSERT_NE(node, nullptr);
  m_view->SelectObj(node);
  CString stored;
  GetNameNode(node->m_NUM, stored);
  std::string root;
  std::vector<std::string> shown;
  edittest::g_act = [&](CWnd* w) {
    if (auto* sheet = dynamic_cast<CSheetNode*>(w))
      WhenShown(*sheet, [&, sheet] {
        shown = TreeTexts(sheet->m_node, root);
        Click(sheet->GetDlgItem(IDCANCEL)->m_hWnd);
      });
  };
  EXPECT_EQ(m_view->RunNodeSheet(3, 0), 0);
  PumpPending();
  EXPECT_EQ(root, stored.GetString());
  EXPECT_EQ(shown, NeighbourNames(node->m_NUM));
  EXPECT_GE(shown.size(), 2u);
}

}  // namespace
