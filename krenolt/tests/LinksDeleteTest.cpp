// Deletion of network objects on a map window over the demo town: a branch goes with its screen
// objects and lets go of the archive's break records; a failed deletion leaves the break records as
// they were, since they are changed in the deletion's transaction.
#include <algorithm>
#include <memory>
#include <vector>

#include "CommitRefusal.h"
#include "ViewFixture.h"
#include "krenolt/KrenoltApp.h"
#include "krenolt/NetDelete.h"
#include "krenolt/ScrTool.h"
#include "semvolt/NetObjects.h"
#include "testing/MessageBoxAnswerer.h"

namespace {

// Break records of branches in the archive base.
class BrkBran : public CRecordNet {
 public:
  explicit BrkBran(CDatabNet* db) : CRecordNet(db, "brk_bran") { m_nFields = 2; }
  CString GetDefaultSQL() override { return "[brk_bran]"; }
  void DoFieldExchange(CFieldExchange* pFX) override {
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Long(pFX, "[IDDAMAGE]", m_IDDAMAGE);
    RFX_Long(pFX, "[NBRANCH]", m_NBRANCH);
  }
  long m_IDDAMAGE = 0, m_NBRANCH = 0;
};

class LinksDeleteTest : public MapWindowTest {
 protected:
  void SetUp() override {
    MapWindowTest::SetUp();
    if (HasFatalFailure()) return;
    view = OpenZoomed(0.5);
    ASSERT_NE(view, nullptr);
    CWnd* main = AfxGetApp()->m_pMainWnd;
    app = std::make_unique<CKrenoltApp>();
    app->m_pMainWnd = main;
    app->SYSTEM = MapEnv().system;
    app->ArcBreak = true;
    boxes = std::make_unique<ulm::testing::MessageBoxAnswerer>(IDOK);
    arch = GetCurDB(CBS_ARCH);
    ASSERT_NE(arch, nullptr);
    ASSERT_GE(arch->isTable("brk_bran"), 0);
  }
  void TearDown() override {
    boxes.reset();
    MapWindowTest::TearDown();
    app.reset();
  }
  CScrObj* FirstBranch() {
    for (POSITION pos = view->GetDocument()->m_ObjList.GetHeadPosition(); pos;) {
      CScrObj* o = view->GetDocument()->m_ObjList.GetNext(pos);
      if (o->m_VIDOBJ == VID_BRANCH && o->m_NREG == GetCurBaseNum()) return o;
    }
    return nullptr;
  }
  void AddBreak(long id, long nbranch) {
    CString sql;
    sql.Format("INSERT INTO brk_bran (IDDAMAGE, NBRANCH) VALUES (%ld, %ld)", id, nbranch);
    ASSERT_EQ(arch->ExecuteSQLNet(sql), 1);
  }
  // The branch of a break record; -1 when it holds none, -2 when the record is missing.
  long BreakBranch(long id) {
    BrkBran rs(arch);
    rs.m_strFilter.Format("IDDAMAGE=%ld", id);
    if (sOpen(&rs, 1) != 1 || rs.IsEOF()) return -2;
    return rs.IsFieldNull(&rs.m_NBRANCH) ? -1 : rs.m_NBRANCH;
  }
  bool BranchExists(long nbranch) {
    long a = 0, b = 0;
    return GetBranchNodes(nbranch, a, b);
  }
  std::unique_ptr<CKrenoltApp> app;
  std::unique_ptr<ulm::testing::MessageBoxAnswerer> boxes;
  CDatabNet* arch = nullptr;
  CKrenoltView* view = nullptr;
};

}  // namespace

TEST_F(LinksDeleteTest, BranchGoesWithItsObjectsAndBreakRecords) {
  CScrObj* branch = FirstBranch();
  ASSERT_NE(branch, nullptr);
  const long number = branch->m_NUM;
  AddBreak(901, number);
  // Declined: nothing changes.
  boxes->Answer("Удалить участок", IDNO);
  EXPECT_FALSE(DeleteBranch(view, number));
  EXPECT_TRUE(BranchExists(number));
  EXPECT_EQ(BreakBranch(901), number);

  boxes.reset();  // one answerer at a time: the old one restores the handler it found
  boxes = std::make_unique<ulm::testing::MessageBoxAnswerer>(IDOK);
  boxes->Answer("Удалить участок", IDYES);
  ASSERT_TRUE(DeleteBranch(view, number)) << (boxes->Count() ? boxes->Boxes().back().text : std::string("no box"));
  EXPECT_FALSE(BranchExists(number));
  EXPECT_EQ(BreakBranch(901), -1);
  EXPECT_EQ(view->GetDocument()->FindScrObj(GetCurBaseNum(), VID_BRANCH, int(number)), nullptr);
  for (CDatabNet* db : {GetCurDB(CBS_NET), GetCurDB(CBS_SCR), arch}) EXPECT_FALSE(db->IsInTransaction());
}

// A deletion that fails (no such branch) is reported and rolls back the archive's change made for
// it; kinds outside 1 to 6 do nothing.
TEST_F(LinksDeleteTest, FailedDeletionLeavesTheBreakRecords) {
  AddBreak(902, 987654);
  EXPECT_FALSE(DeleteNetObject(1, 987654, view));
  EXPECT_EQ(boxes->Count(), 1u);
  EXPECT_EQ(BreakBranch(902), 987654);
  for (CDatabNet* db : {GetCurDB(CBS_NET), GetCurDB(CBS_SCR), arch}) EXPECT_FALSE(db->IsInTransaction());
  EXPECT_FALSE(DeleteNetObject(7, 1, view));
  EXPECT_FALSE(DeleteNetObject(0, 1, view));
  EXPECT_EQ(boxes->Count(), 1u);
}

// A node's deletion takes the node and its branches off the map, by the branches' own numbers: a
// branch elsewhere that bears the node's number stays.
TEST_F(LinksDeleteTest, ANodesDeletionTakesItsOwnBranchesOffTheMap) {
  CKrenoltDoc* doc = view->GetDocument();
  const int base = GetCurBaseNum();
  auto branchesOf = [&](long node) {
    std::vector<long> out;
    for (POSITION pos = doc->m_ObjList.GetHeadPosition(); pos;) {
      CScrObj* o = doc->m_ObjList.GetNext(pos);
      long a = 0, b = 0;
      if (o->m_VIDOBJ == VID_BRANCH && o->m_NREG == base && GetBranchNodes(o->m_NUM, a, b) &&
          (a == node || labs(b) == node))
        out.push_back(o->m_NUM);
    }
    return out;
  };
  // A node with branches on the map, and another branch on the map numbered as the node.
  long node = 0;
  std::vector<long> own;
  for (POSITION pos = doc->m_ObjList.GetHeadPosition(); pos && !node;) {
    CScrObj* o = doc->m_ObjList.GetNext(pos);
    if (o->m_VIDOBJ != VID_NODE || o->m_NREG != base) continue;
    CScrObj* same = doc->FindScrObj(base, VID_BRANCH, o->m_NUM);
    own = branchesOf(o->m_NUM);
    if (same && !own.empty() && std::find(own.begin(), own.end(), long(o->m_NUM)) == own.end()) node = o->m_NUM;
  }
  ASSERT_NE(node, 0);
  ASSERT_TRUE(DeleteNetObject(2, node, view)) << (boxes->Count() ? boxes->Boxes().back().text : std::string());
  EXPECT_EQ(doc->FindScrObj(base, VID_NODE, int(node)), nullptr);
  for (long b : own) EXPECT_EQ(doc->FindScrObj(base, VID_BRANCH, int(b)), nullptr) << b;
  EXPECT_NE(doc->FindScrObj(base, VID_BRANCH, int(node)), nullptr);
  EXPECT_TRUE(BranchExists(node));
}

// A branch deleted on the map leaves every list that pointed at its map object: the document's
// active selection and gathered objects, and the view's selection; none keeps the freed object.
TEST_F(LinksDeleteTest, ADeletedBranchLeavesTheDocumentsLists) {
  CKrenoltDoc* doc = view->GetDocument();
  CScrObj* branch = FirstBranch();
  ASSERT_NE(branch, nullptr);
  const long number = branch->m_NUM;
  doc->m_SelList.AddTail(branch);
  doc->m_LinkedList.AddTail(branch);
  view->m_listSel.AddTail(branch);
  boxes->Answer("Удалить участок", IDYES);
  ASSERT_TRUE(DeleteBranch(view, number));
  EXPECT_EQ(doc->FindScrObj(GetCurBaseNum(), VID_BRANCH, int(number)), nullptr);
  EXPECT_EQ(doc->m_SelList.Find(branch), nullptr);
  EXPECT_EQ(doc->m_LinkedList.Find(branch), nullptr);
  EXPECT_EQ(view->m_listSel.Find(branch), nullptr);
  // Clearing the map's marks walks the document's selection.
  doc->ClearMarks();
}

// Outside graphic input no map object is chosen for a branch's deletion, so the deletion inside it
// is handed the view: a deletion whose commit the network base refuses leaves the branch, its break
// record and its map object as they were.
TEST_F(LinksDeleteTest, ABranchWhoseDeletionIsNotCommittedStaysOnTheMap) {
  MapEnv().graphicInput = false;
  CKrenoltDoc* doc = view->GetDocument();
  CScrObj* branch = FirstBranch();
  ASSERT_NE(branch, nullptr);
  const long number = branch->m_NUM;
  AddBreak(903, number);
  demotest::RefuseCommits(File("network.mdb"), "branch", {"DELETE"});
  boxes->Answer("Удалить участок", IDYES);
  bool deleted = true;
  EXPECT_NO_THROW(deleted = DeleteBranch(view, number));
  demotest::AllowCommits(File("network.mdb"));
  EXPECT_FALSE(deleted);
  EXPECT_TRUE(BranchExists(number));
  EXPECT_EQ(BreakBranch(903), number);
  for (CDatabNet* db : {GetCurDB(CBS_NET), GetCurDB(CBS_SCR), arch}) EXPECT_FALSE(db->IsInTransaction());
  EXPECT_NE(doc->FindScrObj(GetCurBaseNum(), VID_BRANCH, int(number)), nullptr);
}
