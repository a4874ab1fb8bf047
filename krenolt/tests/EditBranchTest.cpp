// The branch page on a copy of the demo town: the pipes of a branch changed through all their
// cases (branch ends at both nodes and pipe sections follow), the question about the end nodes'
// inner structures asked before anything is written, and the branch sheet driven on the map.
#include <gtest/gtest.h>

#include <functional>

#include "CommitRefusal.h"
#include "DemoSqlite.h"
#include "LinkModFixture.h"
#include "ViewFixture.h"
#include "krenolt/BranchPage.h"
#include "krenolt/EditEnv.h"
#include "krenolt/ModuleLinks.h"
#include "krenolt/NodeSheet.h"
#include "semvolt/CurBases.h"
#include "semvolt/DrawTypes.h"
#include "semvolt/ScrQuery.h"
#include "testing/UiTestApp.h"
#include "tolvar/ProfileFunc.h"
#include "../res/edit.h"

using namespace demotest;
using ulm::testing::Click;
using ulm::testing::ClickAt;
using ulm::testing::PumpPending;
using ulm::testing::WhenShown;

namespace {

std::function<void(CWnd*)> g_branchAct;
void RunBranchAct(CWnd* w) {
  if (g_branchAct) g_branchAct(w);
}

class EditBranchTest : public MapWindowTest, public LinkModCalls {
 protected:
  void SetUp() override {
    MapWindowTest::SetUp();
    if (HasFatalFailure()) return;
    StartGraphicInput(1);
    if (HasFatalFailure()) return;
    g_pfnEditDialogRuns = RunBranchAct;
  }
  void TearDown() override {
    SetModuleLinkFolders({});
    g_pfnEditDialogRuns = nullptr;
    g_branchAct = nullptr;
    MapWindowTest::TearDown();
  }
  std::string Net() { return File("network.mdb"); }
  long Count(const std::string& sql) { return std::stol(Sql(Net(), sql)[0][0]); }
  // A branch with both pipes between two chambers, with pipe sections of both pipes.
  void ChamberBranch(long& branch, long& a, long& b) {
    auto r = Sql(Net(), "SELECT b.NBRANCH, b.NUMNODE, b.ANUMNODE FROM branch b JOIN node n1 ON n1.NUMNODE = b.NUMNODE "
                        "JOIN node n2 ON n2.NUMNODE = b.ANUMNODE WHERE n1.TYPENODE = 3 AND n2.TYPENODE = 3 "
                        "AND b.FLAGB = 0 AND EXISTS (SELECT 1 FROM site s WHERE s.NBRANCH = b.NBRANCH AND s.TFB = 1) "
                        "AND EXISTS (SELECT 1 FROM site s WHERE s.NBRANCH = b.NBRANCH AND s.TFB = 2) "
                        "ORDER BY b.NBRANCH LIMIT 1");
    ASSERT_FALSE(r.empty());
    branch = std::stol(r[0][0]);
    a = std::stol(r[0][1]);
    b = std::stol(r[0][2]);
  }
  std::string Ends(long node, long branch, int parity) {
    return Sql(Net(), "SELECT count(*) || ':' || coalesce(CAST(min(ISFEED) AS TEXT), '-') FROM nodext "
                      "WHERE NUMNODE = " + std::to_string(node) + " AND NBRANCH = " + std::to_string(branch) +
                      " AND NODEXT % 2 = " + std::to_string(parity))[0][0];
  }
  long Sites(long branch, int tfb) {
    return Count("SELECT count(*) FROM site WHERE NBRANCH = " + std::to_string(branch) + " AND TFB = " + std::to_string(tfb));
  }
  // The branch ends of a node numbered without gaps: odd 1, 3, ... and even 2, 4, ...
  bool EndsInOrder(long node) {
    auto rows = Sql(Net(), "SELECT NODEXT FROM nodext WHERE NUMNODE = " + std::to_string(node) + " ORDER BY NODEXT");
    int odd = 1, even = 2;
    for (auto& r : rows) {
      const int e = std::stoi(r[0]);
      if (e != (e % 2 ? odd : even)) return false;
      (e % 2 ? odd : even) += 2;
    }
    return true;
  }
  // Chambers are nodes with an inner structure; node n has one edge of it.
  void StructureAt(long n) {
    Exec(Net(), "INSERT INTO edge (NEDGE, NUMNODE, CODDISP1, NNODE1, CODDISP2, NNODE2, TPEDGE) VALUES "
                "(900001, " + std::to_string(n) + ", 1, 1, 1, 2, 1)");
  }
};

TEST_F(EditBranchTest, ChangingThePipesCarriesIntoTheEndsAndSections) {
  long branch = 0, a = 0, b = 0;
  ChamberBranch(branch, a, b);
  const long supplySites = Sites(branch, 1);
  // From both pipes through every change the pipe flag allows; the sections of the supply pipe
  // go with it when it is dropped or turned into the return pipe.
  struct Case {
    int from, to;
    const char* supplyEnds;  // count:ISFEED of the branch's odd ends at each node (the town's own
                             // ends have no ISFEED)
    const char* returnEnds;
    long tfb1, tfb2;
  } cases[] = {
      {0, 1, "1:-", "0:-", supplySites, 0},  // return dropped: its ends and sections go
      {1, 2, "0:-", "1:0", 0, supplySites},  // supply becomes return
      {2, 0, "1:1", "1:0", 0, supplySites},  // a supply end added
      {0, 2, "0:-", "1:0", 0, supplySites},  // supply dropped
      {2, 1, "1:1", "0:-", supplySites, 0},  // return becomes supply
      {1, 0, "1:1", "1:0", supplySites, 0},  // a return end added
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + "->" + std::to_string(c.to));
    CParBranch page;
    page.m_nMode = 0;
    page.SetObjNum(int(branch));
    page.m_nNode = a;
    page.m_nANode = b;
    page.m_nFlagB = c.from;
    ASSERT_TRUE(page.WriteBranch(3, c.to));
    EXPECT_EQ(Sql(Net(), "SELECT FLAGB, LOGM FROM branch WHERE NBRANCH = " + std::to_string(branch))[0],
              (std::vector<std::string>{std::to_string(c.to), "3"}));
    for (long n : {a, b}) {
      EXPECT_EQ(Ends(n, branch, 1), c.supplyEnds);
      EXPECT_EQ(Ends(n, branch, 0), c.returnEnds);
      EXPECT_TRUE(EndsInOrder(n));
    }
    EXPECT_EQ(Sites(branch, 1), c.tfb1);
    EXPECT_EQ(Sites(branch, 2), c.tfb2);
  }
}

TEST_F(EditBranchTest, AFailedEndWriteLeavesTheBranchRowAsItWas) {
  long branch = 0, a = 0, b = 0;
  ChamberBranch(branch, a, b);
  RefuseWrites(Net(), "nodext", "DELETE", "OLD.NUMNODE = " + std::to_string(b));
  const long ends = Count("SELECT count(*) FROM nodext"), sites = Count("SELECT count(*) FROM site");
  m_boxes->SetDefaultAnswer(IDOK);
  CParBranch page;
  page.m_nMode = 0;
  page.SetObjNum(int(branch));
  page.m_nNode = a;
  page.m_nANode = b;
  page.m_nFlagB = 0;
  EXPECT_FALSE(page.WriteBranch(3, 1));
  EXPECT_EQ(Sql(Net(), "SELECT FLAGB FROM branch WHERE NBRANCH = " + std::to_string(branch))[0][0], "0");
  EXPECT_EQ(Count("SELECT count(*) FROM nodext"), ends);
  EXPECT_EQ(Count("SELECT count(*) FROM site"), sites);
  m_boxes.reset();
}

// A change of the branch or a new line whose commit the base refuses fails without an exception:
// the rows stay as they were, the base is left outside any transaction and the user is told.
TEST_F(EditBranchTest, ARefusedCommitLeavesTheBranchAndItsEndsAsTheyWere) {
  long branch = 0, a = 0, b = 0;
  ChamberBranch(branch, a, b);
  const std::string row = "SELECT FLAGB, LOGM FROM branch WHERE NBRANCH = " + std::to_string(branch);
  const auto before = Sql(Net(), row);
  const long ends = Count("SELECT count(*) FROM nodext"), sites = Count("SELECT count(*) FROM site");
  m_boxes->SetDefaultAnswer(IDOK);
  struct Case {
    const char* table;
    const char* event;
  } cases[] = {{"branch", "UPDATE"}, {"nodext", "INSERT"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    CParBranch page;
    page.m_nMode = 0;
    page.SetObjNum(int(branch));
    page.m_nNode = a;
    page.m_nANode = b;
    page.m_nFlagB = 0;
    RefuseCommits(Net(), c.table, {c.event});
    const size_t shown = m_boxes->Boxes().size();
    bool written = true;
    EXPECT_NO_THROW(written = std::string(c.table) == "branch" ? page.WriteBranch(3, 1) : page.AddLine());
    AllowCommits(Net());
    EXPECT_FALSE(written);
    EXPECT_FALSE(GetCurDB(4)->IsInTransaction());
    EXPECT_EQ(Sql(Net(), row), before);
    EXPECT_EQ(Count("SELECT count(*) FROM nodext"), ends);
    EXPECT_EQ(Count("SELECT count(*) FROM site"), sites);
    ASSERT_GT(m_boxes->Boxes().size(), shown);
    EXPECT_NE(m_boxes->Boxes().back().text.find("не приняла"), std::string::npos);
  }
  m_boxes.reset();
}

// A network base without pipe sections and without inner structure edges: the pipes still change
// at the branch ends, and no structure is asked about or looked for.
TEST_F(EditBranchTest, WithoutSectionsOrStructureEdgesThePipesChangeAtTheEnds) {
  long branch = 0, a = 0, b = 0;
  ChamberBranch(branch, a, b);
  // The bases read their table lists when opened.
  Close();
  Exec(Net(), "DROP TABLE site");
  Exec(Net(), "DROP TABLE edge");
  Open();
  for (auto [from, to] : {std::pair{0, 1}, std::pair{1, 2}}) {  // a pipe dropped, then the other taken
    SCOPED_TRACE(std::to_string(from) + "->" + std::to_string(to));
    CParBranch page;
    page.m_nMode = 0;
    page.SetObjNum(int(branch));
    page.m_nNode = a;
    page.m_nANode = b;
    page.m_nFlagB = from;
    ASSERT_TRUE(page.WriteBranch(3, to));
    EXPECT_EQ(Sql(Net(), "SELECT FLAGB FROM branch WHERE NBRANCH = " + std::to_string(branch))[0][0], std::to_string(to));
    for (long n : {a, b}) EXPECT_EQ(Ends(n, branch, to == 1 ? 0 : 1), "0:-");
  }
  CKrenoltView* v = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
  ASSERT_NE(v, nullptr);
  bool had1 = true, had2 = true;
  EXPECT_EQ(v->AskDeleteNodesStructure(true, a, &had1, b, &had2), 1);
}

TEST_F(EditBranchTest, AnEndAtASourceOrAConsumerKeepsBothPipes) {
  auto r = Sql(Net(), "SELECT b.NUMNODE, b.ANUMNODE FROM branch b JOIN node n ON n.NUMNODE = b.ANUMNODE "
                      "WHERE n.TYPENODE = 5 LIMIT 1");
  ASSERT_FALSE(r.empty());
  CParBranch page;
  page.m_nNode = std::stol(r[0][0]);
  page.m_nANode = std::stol(r[0][1]);
  page.m_nFlagB = 2;
  ASSERT_TRUE(page.ReadFlagRules());
  EXPECT_FALSE(page.m_bFlagEditable);
  EXPECT_EQ(page.m_nFlagB, 0);
}

// The end nodes' structures are asked about before anything is written; agreed, the structure
// library removes them before the branch changes.
TEST_F(EditBranchTest, TheSheetAsksAboutStructuresBeforeWritingAndWritesWhatOkSays) {
  long branch = 0, a = 0, b = 0;
  ChamberBranch(branch, a, b);
  StructureAt(b);
  SetModuleLinkFolders({ModFolder("full")});
  const std::string removal = "DelInstrN db db " + std::to_string(b);
  CKrenoltView* v = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
  ASSERT_NE(v, nullptr);
  CScrObj* line = v->GetDocument()->FindScrObj(GetCurBaseNum(), VID_BRANCH, int(branch));
  ASSERT_NE(line, nullptr);
  v->m_listSel.RemoveAll();
  v->m_listSel.AddTail(line);
  const long ends = Count("SELECT count(*) FROM nodext"), sites = Count("SELECT count(*) FROM site");
  // The supply pipe alone is chosen in the sheet and OK clicked.
  std::vector<std::string> offered;
  bool comboEnabled = false;
  g_branchAct = [&](CWnd* w) {
    auto* sheet = dynamic_cast<CSheetLine*>(w);
    if (!sheet) return;
    WhenShown(*sheet, [&, sheet] {
      CComboBox& flags = sheet->m_branch.m_comboFlagB;
      offered.clear();
      for (int i = 0; i < flags.GetCount(); ++i) {
        CString t;
        flags.GetLBText(i, t);
        offered.push_back(t.GetString());
      }
      comboEnabled = flags.IsWindowEnabled();
      flags.SetCurSel(flags.FindStringExact(-1, "Только подающий"));
      Click(sheet->GetDlgItem(IDOK)->m_hWnd);
    });
  };
  // Declined: nothing of the branch changes.
  m_boxes->SetDefaultAnswer(IDCANCEL);
  EXPECT_EQ(v->RunLineSheet(0, 0, 0, 0), 0);
  PumpPending();
  EXPECT_EQ(offered, (std::vector<std::string>{"Подающий и обратный", "Только подающий", "Только обратный"}));
  EXPECT_TRUE(comboEnabled);
  ASSERT_FALSE(m_boxes->Boxes().empty());
  EXPECT_NE(m_boxes->Boxes().back().text.find("структура"), std::string::npos);
  EXPECT_EQ(Sql(Net(), "SELECT FLAGB FROM branch WHERE NBRANCH = " + std::to_string(branch))[0][0], "0");
  EXPECT_EQ(Count("SELECT count(*) FROM nodext"), ends);
  EXPECT_EQ(Count("SELECT count(*) FROM site"), sites);
  EXPECT_EQ(Calls().find("DelInstrN"), std::string::npos) << Calls();
  // Agreed: the structure goes, and the branch carries the supply pipe only, at both ends.
  m_boxes->SetDefaultAnswer(IDOK);
  EXPECT_EQ(v->RunLineSheet(0, 0, 0, 0), 1);
  PumpPending();
  EXPECT_NE(Calls().find(removal), std::string::npos) << Calls();
  EXPECT_EQ(Sql(Net(), "SELECT FLAGB FROM branch WHERE NBRANCH = " + std::to_string(branch))[0][0], "1");
  for (long n : {a, b}) EXPECT_EQ(Ends(n, branch, 0), "0:-");
  EXPECT_EQ(Sites(branch, 2), 0);
  m_boxes.reset();
}

// A branch object given a level of another base than its own on its sheet keeps its level
// (message 24269): its row would go to that base's screen table.
TEST_F(EditBranchTest, ABranchObjectKeepsItsLevelWhenTheLevelChosenLiesOnAnotherBase) {
  long branch = 0, a = 0, b = 0;
  ChamberBranch(branch, a, b);
  CKrenoltView* v = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
  ASSERT_NE(v, nullptr);
  CKrenoltDoc* doc = v->GetDocument();
  CScrObj* line = doc->FindScrObj(GetCurBaseNum(), VID_BRANCH, int(branch));
  ASSERT_NE(line, nullptr);
  // A level the map shows on another base: a line of the town's.
  int g1 = 0, n1 = 0, g2 = 0, n2 = 0, other = -1;
  ASSERT_TRUE(GetNregTyp(line->m_DLEVEL, g1, n1));
  for (POSITION pos = doc->m_ObjList.GetHeadPosition(); pos && other < 0;) {
    CScrObj* o = doc->m_ObjList.GetNext(pos);
    if (o->m_VIDOBJ == VID_LINE && doc->IsLevelOn(o->m_DLEVEL) && GetNregTyp(o->m_DLEVEL, g2, n2) && n2 != n1)
      other = o->m_DLEVEL;
  }
  ASSERT_GE(other, 0);
  // The branch type offers that level too.
  LEVELS* type = nullptr;
  ASSERT_TRUE(FindLevels(line->m_CNNUM, VID_BRANCH, line->m_TYPE, type));
  type->levels.push_back(other);
  ++type->levelCount;
  const int level = line->m_DLEVEL;
  v->m_listSel.RemoveAll();
  v->m_listSel.AddTail(line);
  bool offered = false;
  g_branchAct = [&](CWnd* w) {
    auto* sheet = dynamic_cast<CSheetLine*>(w);
    if (!sheet) return;
    WhenShown(*sheet, [&, sheet] {
      CComboBox& levels = sheet->m_branch.m_comboLevels;
      for (int i = 0; i < levels.GetCount(); ++i)
        if (int(levels.GetItemData(i)) == other) levels.SetCurSel(i), offered = true;
      Click(sheet->GetDlgItem(IDOK)->m_hWnd);
    });
  };
  m_boxes->SetDefaultAnswer(IDOK);
  m_boxes->Clear();
  EXPECT_EQ(v->RunLineSheet(0, 0, 0, 0), 1);
  PumpPending();
  ASSERT_TRUE(offered);
  EXPECT_EQ(line->m_DLEVEL, level);
  ASSERT_FALSE(m_boxes->Boxes().empty());
  EXPECT_EQ(Sql(File("graphics.mdb"), "SELECT DLEVEL FROM scr WHERE VIDOBJ = 0 AND NUM = " + std::to_string(branch))[0][0],
            std::to_string(level));
  m_boxes.reset();
}

// In a network of several lines the branch sheet lists the branch's lines and has no pipes: no pipe
// choice shown, nothing asked, and OK writes the branch's type without touching its ends or sections.
TEST_F(EditBranchTest, InANetworkOfSeveralLinesTheSheetListsTheLinesAndHasNoPipes) {
  long branch = 0, a = 0, b = 0;
  ChamberBranch(branch, a, b);
  MapEnv().system = 5;
  for (auto& r : Sql(Net(), "SELECT NUMNODE, NODEXT FROM nodext WHERE NBRANCH = " + std::to_string(branch)))
    Exec(Net(), "UPDATE nodext SET NLINE = " + std::to_string(2 - std::stol(r[1]) % 2) +
                    " WHERE NUMNODE = " + r[0] + " AND NODEXT = " + r[1]);
  CKrenoltView* v = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
  ASSERT_NE(v, nullptr);
  CScrObj* line = v->GetDocument()->FindScrObj(GetCurBaseNum(), VID_BRANCH, int(branch));
  ASSERT_NE(line, nullptr);
  v->m_listSel.RemoveAll();
  v->m_listSel.AddTail(line);
  const std::string ends = Sql(Net(),
                               "SELECT group_concat(NUMNODE || ':' || NODEXT || ':' || NLINE) FROM (SELECT * "
                               "FROM nodext WHERE NBRANCH = " +
                                   std::to_string(branch) + " ORDER BY NUMNODE, NODEXT) AS e")[0][0];
  const long sites = Count("SELECT count(*) FROM site");
  bool pipesShown = true;
  std::vector<std::string> lines;
  g_branchAct = [&](CWnd* w) {
    auto* sheet = dynamic_cast<CSheetLine*>(w);
    if (!sheet) return;
    WhenShown(*sheet, [&, sheet] {
      pipesShown = sheet->m_branch.m_comboFlagB.IsWindowVisible();
      CListBox& list = sheet->m_branch.m_listLines;
      for (int i = 0; i < list.GetCount(); ++i) {
        CString t;
        list.GetText(i, t);
        lines.push_back(t.GetString());
      }
      Click(sheet->GetDlgItem(IDOK)->m_hWnd);
    });
  };
  m_boxes->Clear();
  EXPECT_EQ(v->RunLineSheet(0, 0, 0, 0), 1);
  PumpPending();
  EXPECT_FALSE(pipesShown);
  EXPECT_EQ(lines, (std::vector<std::string>{"1", "2"}));
  EXPECT_TRUE(m_boxes->Boxes().empty());
  EXPECT_EQ(Sql(Net(), "SELECT FLAGB FROM branch WHERE NBRANCH = " + std::to_string(branch))[0][0], "0");
  EXPECT_EQ(Sql(Net(),
                "SELECT group_concat(NUMNODE || ':' || NODEXT || ':' || NLINE) FROM (SELECT * FROM nodext "
                "WHERE NBRANCH = " +
                    std::to_string(branch) + " ORDER BY NUMNODE, NODEXT) AS e")[0][0],
            ends);
  EXPECT_EQ(Count("SELECT count(*) FROM site"), sites);
  m_boxes.reset();
}

// The question about the structures at a branch's ends: only chambers with recorded inner edges
// are named; declined nothing goes, agreed (or not asked) the library removes each structure, and
// a removal the library refuses is shown and fails the question.
TEST_F(EditBranchTest, EndStructuresAreRemovedOnlyWhenAgreedAndTheRemovalWorks) {
  long branch = 0, a = 0, b = 0;
  ChamberBranch(branch, a, b);
  Exec(Net(), "DELETE FROM edge WHERE NUMNODE IN (" + std::to_string(a) + ", " + std::to_string(b) + ")");
  auto consumer = Sql(Net(), "SELECT NUMNODE FROM node WHERE TYPENODE = 5 LIMIT 1");
  ASSERT_FALSE(consumer.empty());
  const long c = std::stol(consumer[0][0]);
  CKrenoltView* v = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
  ASSERT_NE(v, nullptr);
  SetModuleLinkFolders({ModFolder("full")});
  const std::string removal = "DelInstrN db db ";
  bool had1 = true, had2 = true;
  // Chambers without inner edges, and a consumer even with an edge, have nothing to remove.
  m_boxes->Clear();
  EXPECT_EQ(v->AskDeleteNodesStructure(true, a, &had1, b, &had2), 1);
  Exec(Net(), "INSERT INTO edge (NEDGE, NUMNODE, CODDISP1, NNODE1, CODDISP2, NNODE2, TPEDGE) VALUES (900002, " +
                  std::to_string(c) + ", 1, 1, 1, 2, 1)");
  EXPECT_EQ(v->AskDeleteNodesStructure(true, c, &had1, a, &had2), 1);
  EXPECT_FALSE(had1 || had2);
  EXPECT_TRUE(m_boxes->Boxes().empty());
  EXPECT_EQ(Calls().find(removal), std::string::npos) << Calls();

  StructureAt(b);
  m_boxes->SetDefaultAnswer(IDCANCEL);
  EXPECT_EQ(v->AskDeleteNodesStructure(true, a, &had1, b, &had2), -2);
  ASSERT_EQ(m_boxes->Boxes().size(), 1u);
  const std::string name = Sql(Net(), "SELECT NAMENODE FROM node WHERE NUMNODE = " + std::to_string(b))[0][0];
  EXPECT_NE(m_boxes->Boxes()[0].text.find("'" + name + "'"), std::string::npos);
  EXPECT_EQ(Calls().find(removal), std::string::npos) << Calls();

  m_boxes->SetDefaultAnswer(IDOK);
  EXPECT_EQ(v->AskDeleteNodesStructure(true, a, &had1, b, &had2), 1);
  EXPECT_FALSE(had1);
  EXPECT_TRUE(had2);
  EXPECT_NE(Calls().find(removal + std::to_string(b)), std::string::npos) << Calls();
  EXPECT_EQ(Calls().find(removal + std::to_string(a)), std::string::npos) << Calls();

  // Not asked: removed at once; refused by the library: shown with its code, and a failure.
  m_boxes->Clear();
  EXPECT_EQ(v->AskDeleteNodesStructure(false, b, &had1, a, &had2), 1);
  EXPECT_TRUE(m_boxes->Boxes().empty());
  ulm::testing::ScopedEnvironment refuse("ULM_LINKMOD_DELETE", "7");
  EXPECT_EQ(v->AskDeleteNodesStructure(false, b, &had1, a, &had2), -1);
  ASSERT_EQ(m_boxes->Boxes().size(), 1u);
  EXPECT_NE(m_boxes->Boxes()[0].text.find(std::to_string(b)), std::string::npos);
  m_boxes.reset();
}

}  // namespace
