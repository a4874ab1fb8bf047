// The node page's records on a copy of the demo town: a node named with a quote, the branch of the
// connecting mode with its parallel number, pipe flag and branch ends, and one operation that fails
// at its last write leaving none of its rows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "CommitRefusal.h"
#include "DemoSqlite.h"
#include "MapTownTest.h"
#include "krenolt/EditEnv.h"
#include "krenolt/NodePage.h"
#include "krenolt/NodeTool.h"
#include "semvolt/CurBases.h"
#include "semvolt/DrawTypes.h"
#include "testing/RunProgram.h"
#include "testing/Waits.h"
#include "tolvar/ProfileFunc.h"

using namespace demotest;

namespace {

class EditRecordsTest : public MapTownTest {
 protected:
  void SetUp() override {
    MapTownTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NE(LoadResDll("Krenolt"), nullptr);
    EditEnv() = EDITENV();
    MapEnv().system = 1;
  }
  std::string Net() { return File("network.mdb"); }
  long Count(const std::string& sql) { return std::stol(Sql(Net(), sql)[0][0]); }
  // Two chambers of the town joined by a branch already.
  void TwoJoinedNodes(long& a, long& b) {
    auto r = Sql(Net(), "SELECT b.NUMNODE, b.ANUMNODE FROM branch b JOIN node n1 ON n1.NUMNODE = b.NUMNODE "
                        "JOIN node n2 ON n2.NUMNODE = b.ANUMNODE WHERE n1.TYPENODE = 3 AND n2.TYPENODE = 3 "
                        "ORDER BY b.NBRANCH LIMIT 1");
    ASSERT_FALSE(r.empty());
    a = std::stol(r[0][0]);
    b = std::stol(r[0][1]);
  }
  void NewNodePage(CParNode& page, int mode, const char* name) {
    page.m_nMode = mode;
    page.m_nTypeReg = GetCurCnNum();
    page.m_nType = 3;
    page.m_nIndNode = 4;
    page.m_strName = name;
  }
};

TEST_F(EditRecordsTest, ANameWithAQuoteIsBoundAndTakenOnce) {
  const long nodes = Count("SELECT count(*) FROM node");
  CParNode page;
  NewNodePage(page, 1, "Камера 'Северная'");
  ASSERT_TRUE(page.WriteOperation());
  auto row = Sql(Net(), "SELECT NAMENODE, TYPENODE, INDNODE FROM node WHERE NUMNODE = " + std::to_string(page.m_nObjNum));
  ASSERT_EQ(row.size(), 1u);
  EXPECT_EQ(row[0][0], "Камера 'Северная'");
  EXPECT_EQ(row[0][1], "3");
  EXPECT_EQ(row[0][2], "4");
  long num = 0;
  EXPECT_EQ(FindNodeNumberByName("Камера 'Северная'", num), 1);
  EXPECT_EQ(num, page.m_nObjNum);
  // A second node of that name is refused with the name taken; nothing more is written.
  CParNode again;
  NewNodePage(again, 1, "Камера 'Северная'");
  m_boxes->SetDefaultAnswer(IDOK);
  EXPECT_FALSE(again.WriteOperation());
  EXPECT_EQ(Count("SELECT count(*) FROM node"), nodes + 1);
  ASSERT_FALSE(m_boxes->Boxes().empty());
  EXPECT_NE(m_boxes->Boxes().back().text.find("Северная"), std::string::npos);
  m_boxes.reset();
}

TEST_F(EditRecordsTest, ConnectingWritesTheBranchWithItsPipesAndFreeEnds) {
  long a = 0, b = 0;
  TwoJoinedNodes(a, b);
  struct Case {
    int flag;
    int supplyEnds, returnEnds;  // branch ends written at each node
  } cases[] = {{0, 1, 1}, {1, 1, 0}, {2, 0, 1}};
  int parallel = int(Count("SELECT max(NPARAL) FROM branch WHERE (NUMNODE = " + std::to_string(a) +
                           " AND ANUMNODE = " + std::to_string(b) + ") OR (NUMNODE = " + std::to_string(b) +
                           " AND ANUMNODE = " + std::to_string(a) + ")"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flag);
    // The free ends of b before: its odd and even numbers in use.
    const long oddBefore = Count("SELECT count(*) FROM nodext WHERE NUMNODE = " + std::to_string(b) + " AND NODEXT % 2 = 1");
    const long evenBefore = Count("SELECT count(*) FROM nodext WHERE NUMNODE = " + std::to_string(b) + " AND NODEXT % 2 = 0");
    CParNode page;
    page.m_nMode = 4;
    page.m_bOtherExists = true;
    page.m_bNew = false;
    page.m_nIndNode = 100;
    page.m_strName = "x";
    page.m_nObjNum = int(b);
    page.m_nOtherNode = int(a);
    page.m_nFlagB = c.flag;
    m_boxes->SetDefaultAnswer(IDYES);  // a parallel branch: go on
    ASSERT_TRUE(page.WriteOperation());
    ++parallel;
    const std::string nb = std::to_string(page.m_nNewBranch);
    auto row = Sql(Net(), "SELECT NUMNODE, ANUMNODE, NPARAL, FLAGB, LOGM FROM branch WHERE NBRANCH = " + nb);
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(row[0][0], std::to_string(a));
    EXPECT_EQ(row[0][1], std::to_string(b));
    EXPECT_EQ(row[0][2], std::to_string(parallel));
    EXPECT_EQ(row[0][3], std::to_string(c.flag));
    EXPECT_EQ(row[0][4], "0");
    for (long node : {a, b}) {
      const std::string n = std::to_string(node);
      EXPECT_EQ(Count("SELECT count(*) FROM nodext WHERE NBRANCH = " + nb + " AND NUMNODE = " + n + " AND NODEXT % 2 = 1"),
                c.supplyEnds);
      EXPECT_EQ(Count("SELECT count(*) FROM nodext WHERE NBRANCH = " + nb + " AND NUMNODE = " + n + " AND NODEXT % 2 = 0"),
                c.returnEnds);
    }
    // The new ends take the first free odd and even numbers: the ends before were 1, 3, ... and
    // 2, 4, ... without gaps in the demo town.
    if (c.supplyEnds) {
      EXPECT_EQ(Count("SELECT NODEXT FROM nodext WHERE NBRANCH = " + nb + " AND NUMNODE = " + std::to_string(b) +
                      " AND NODEXT % 2 = 1"),
                2 * oddBefore + 1);
    }
    if (c.returnEnds) {
      EXPECT_EQ(Count("SELECT NODEXT FROM nodext WHERE NBRANCH = " + nb + " AND NUMNODE = " + std::to_string(b) +
                      " AND NODEXT % 2 = 0"),
                2 * evenBefore + 2);
    }
  }
  m_boxes.reset();
}

// In a heat network a branch to a source or a consumer node has both pipes, whatever pipes were
// chosen for the page's branch (with MAIN the branch dialog still asks for the main line).
TEST_F(EditRecordsTest, ABranchToAConsumerHasBothPipesWhateverWasChosen) {
  EditEnv().MAIN = 1;
  auto r = Sql(Net(), "SELECT n.NUMNODE, n.TYPENODE FROM node n ORDER BY n.NUMNODE");
  long consumer = -1, chamber = -1;
  for (const auto& row : r) {
    BYTE topo = 0, codtech = 0;
    if (!FindCorrespSp(GetCurCnNum(), std::stoi(row[1]), &topo, &codtech)) continue;
    if (topo == 5 && consumer < 0) consumer = std::stol(row[0]);
    if (std::stoi(row[1]) == 3 && chamber < 0) chamber = std::stol(row[0]);
  }
  ASSERT_GT(consumer, 0);
  ASSERT_GT(chamber, 0);
  CParNode page;
  page.m_nMode = 4;
  page.m_bOtherExists = true;
  page.m_bNew = false;
  page.m_nIndNode = 100;
  page.m_strName = "x";
  page.m_nObjNum = int(consumer);
  page.m_nOtherNode = int(chamber);
  page.m_nFlagB = 1;  // the supply pipe only, chosen before
  m_boxes->SetDefaultAnswer(IDYES);
  ASSERT_TRUE(page.WriteOperation());
  const std::string nb = std::to_string(page.m_nNewBranch);
  EXPECT_EQ(Sql(Net(), "SELECT FLAGB FROM branch WHERE NBRANCH = " + nb)[0][0], "0");
  for (long node : {chamber, consumer}) {
    const std::string n = std::to_string(node);
    EXPECT_EQ(Count("SELECT count(*) FROM nodext WHERE NBRANCH = " + nb + " AND NUMNODE = " + n + " AND NODEXT % 2 = 1"), 1);
    EXPECT_EQ(Count("SELECT count(*) FROM nodext WHERE NBRANCH = " + nb + " AND NUMNODE = " + n + " AND NODEXT % 2 = 0"), 1);
  }
  m_boxes.reset();
}

// Outside a heat network a branch has one pipe: no pipe choice is asked, no FLAGB written, and each
// node gets one end, at the first gap in its numbers, whose line is the network's first (-1 in the
// contour system).
TEST_F(EditRecordsTest, OutsideAHeatNetworkANewBranchHasOneEndAtEachNodeInItsFirstGap) {
  long a = 0, b = 0;
  TwoJoinedNodes(a, b);
  const std::string na = std::to_string(a), nodeB = std::to_string(b);
  // Node b's end 2 moved away: its numbers are 1, 3, ... with a gap at 2.
  Exec(Net(), "UPDATE nodext SET NODEXT = 90 WHERE NUMNODE = " + nodeB + " AND NODEXT = 2");
  const long endA = Count("SELECT count(*) FROM nodext WHERE NUMNODE = " + na) + 1;
  struct Case {
    int system;
    const char* line;
  } cases[] = {{2, "1"}, {4, "1"}, {5, "1"}, {10, "-1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.system);
    MapEnv().system = c.system;
    CParNode page;
    page.m_nMode = 4;
    page.m_bOtherExists = true;
    page.m_bNew = false;
    page.m_nIndNode = 100;
    page.m_strName = "x";
    page.m_nObjNum = int(b);
    page.m_nOtherNode = int(a);
    m_boxes->SetDefaultAnswer(IDYES);  // a parallel branch: go on
    ASSERT_TRUE(page.WriteOperation());
    const std::string nb = std::to_string(page.m_nNewBranch);
    EXPECT_EQ(Sql(Net(), "SELECT FLAGB FROM branch WHERE NBRANCH = " + nb)[0][0], "");
    EXPECT_EQ(
        Sql(Net(), "SELECT NUMNODE, NODEXT, NLINE FROM nodext WHERE NBRANCH = " + nb +
                       " ORDER BY NUMNODE = " + nodeB),
        (std::vector<std::vector<std::string>>{{na, std::to_string(endA), c.line}, {nodeB, "2", c.line}}));
    // The next case finds the same gaps.
    Exec(Net(), "DELETE FROM nodext WHERE NBRANCH = " + nb);
    Exec(Net(), "DELETE FROM branch WHERE NBRANCH = " + nb);
  }
  m_boxes.reset();
}

TEST_F(EditRecordsTest, AFailureAtTheLastWriteLeavesNoneOfTheOperationsRows) {
  long a = 0, b = 0;
  TwoJoinedNodes(a, b);
  const long nodes = Count("SELECT count(*) FROM node"), branches = Count("SELECT count(*) FROM branch"),
             ends = Count("SELECT count(*) FROM nodext");
  // The new node's return end is the operation's last row.
  RefuseWrites(Net(), "nodext", "INSERT", "NEW.NUMNODE > (SELECT max(NUMNODE) - 1 FROM node) AND NEW.NODEXT = 2");
  CParNode page;
  NewNodePage(page, 4, "ТК-9001");
  page.m_nObjNum = int(a);
  page.m_nOtherNode = int(a);
  page.m_nFlagB = 0;
  const int before = page.m_nObjNum;
  m_boxes->SetDefaultAnswer(IDOK);
  EXPECT_FALSE(page.WriteOperation());
  EXPECT_EQ(Count("SELECT count(*) FROM node"), nodes);
  EXPECT_EQ(Count("SELECT count(*) FROM branch"), branches);
  EXPECT_EQ(Count("SELECT count(*) FROM nodext"), ends);
  EXPECT_EQ(page.m_nObjNum, before);
  EXPECT_EQ(page.m_nNewBranch, -1);
  // The database's error was shown.
  EXPECT_FALSE(m_boxes->Boxes().empty());
  m_boxes.reset();
  (void)b;
}

// An operation whose commit the base refuses fails without an exception: none of its rows stay,
// the base is left outside any transaction, the page keeps its numbers and the user is told.
TEST_F(EditRecordsTest, ARefusedCommitLeavesNoneOfTheOperationsRows) {
  long a = 0, b = 0;
  TwoJoinedNodes(a, b);
  const long nodes = Count("SELECT count(*) FROM node"), branches = Count("SELECT count(*) FROM branch");
  RefuseCommits(Net(), "branch", {"INSERT"});
  CParNode page;
  NewNodePage(page, 4, "ТК-9002");
  page.m_nObjNum = int(a);
  page.m_nOtherNode = int(a);
  page.m_nFlagB = 0;
  m_boxes->SetDefaultAnswer(IDOK);
  bool written = true;
  EXPECT_NO_THROW(written = page.WriteOperation());
  AllowCommits(Net());
  EXPECT_FALSE(written);
  EXPECT_FALSE(GetCurDB(4)->IsInTransaction());
  EXPECT_EQ(Count("SELECT count(*) FROM node"), nodes);
  EXPECT_EQ(Count("SELECT count(*) FROM branch"), branches);
  EXPECT_EQ(page.m_nObjNum, int(a));
  EXPECT_EQ(page.m_nNewBranch, -1);
  ASSERT_FALSE(m_boxes->Boxes().empty());
  EXPECT_NE(m_boxes->Boxes().back().text.find("не приняла"), std::string::npos);
  m_boxes.reset();
  (void)b;
}

// An existing node renamed on its page whose write the base refuses, or whose row another user
// removed meanwhile, is not reported as saved: the operation fails and the row stays as it was.
TEST_F(EditRecordsTest, AnEditedNodeNotSavedFailsTheOperation) {
  long a = 0, b = 0;
  TwoJoinedNodes(a, b);
  const std::string n = std::to_string(a);
  const std::string name = Sql(Net(), "SELECT NAMENODE FROM node WHERE NUMNODE = " + n)[0][0];
  for (bool gone : {false, true}) {
    SCOPED_TRACE(gone ? "row gone" : "write refused");
    long num = a;
    if (gone) {
      // A node of the page's number that no longer has a row.
      num = Count("SELECT max(NUMNODE) FROM node") + 10;
    } else {
      RefuseWrites(Net(), "node", "UPDATE");
    }
    CParNode page;
    page.m_nMode = 3;
    page.m_bNew = false;
    page.m_nTypeReg = GetCurCnNum();
    page.m_nType = page.m_nLoadedType = 3;
    page.m_nIndNode = page.m_nLoadedIndNode = 4;
    page.m_strLoadedName = name.c_str();
    page.m_strName = "ТК-9003";
    page.m_nObjNum = int(num);
    m_boxes->SetDefaultAnswer(IDOK);
    EXPECT_FALSE(page.WriteOperation());
    EXPECT_FALSE(GetCurDB(4)->IsInTransaction());
    EXPECT_EQ(Sql(Net(), "SELECT NAMENODE FROM node WHERE NUMNODE = " + n)[0][0], name);
    EXPECT_EQ(Count("SELECT count(*) FROM node WHERE NAMENODE = 'ТК-9003'"), 0);
    EXPECT_FALSE(m_boxes->Boxes().empty());
    AllowWrites(Net(), "node");
    m_boxes->Clear();
  }
  m_boxes.reset();
  (void)b;
}

TEST_F(EditRecordsTest, ANodeSetIntoABranchIsWrittenThenTheBranchCutWholeOrNotAtAll) {
  long a = 0, b = 0;
  TwoJoinedNodes(a, b);
  const std::string B = Sql(Net(), "SELECT NBRANCH FROM branch WHERE NUMNODE = " + std::to_string(a) +
                                       " AND ANUMNODE = " + std::to_string(b))[0][0];
  auto snapshot = [&] {
    return Sql(Net(),
               "SELECT (SELECT group_concat(NBRANCH || ':' || NUMNODE || ':' || ANUMNODE || ':' || NPARAL) "
               "FROM branch), "
               "(SELECT group_concat(NUMNODE || ':' || NBRANCH || ':' || NODEXT) FROM nodext)")[0];
  };
  const auto before = snapshot();
  const long nodes = Count("SELECT count(*) FROM node");
  // The page writes the node alone; the node tool cuts the branch at it afterwards.
  CParNode page;
  NewNodePage(page, 5, "ТК-9100");
  page.m_nSplitBranch = std::stol(B);
  ASSERT_TRUE(page.WriteOperation());
  EXPECT_EQ(Count("SELECT count(*) FROM node"), nodes + 1);
  EXPECT_EQ(snapshot(), before);
  CScrNodeTool tool;
  tool.SetToolParam(6, page.m_nObjNum, CString());
  tool.SetToolParam(10, std::stol(B), CString());
  // The new node's end on the new branch is the cut's last row.
  RefuseWrites(
      Net(), "nodext", "INSERT",
      "NEW.NBRANCH = (SELECT max(NBRANCH) FROM branch) AND NEW.NUMNODE = (SELECT max(NUMNODE) FROM node)");
  m_boxes->SetDefaultAnswer(IDOK);
  EXPECT_FALSE(tool.SplitBranchAtNode(nullptr));
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(tool.m_newBranch, 0);
  ASSERT_FALSE(m_boxes->Boxes().empty());
  EXPECT_NE(m_boxes->Boxes().back().text.find("refused by the test"), std::string::npos);
  // Without the refusal the cut and the ends are written together.
  AllowWrites(Net(), "nodext");
  ASSERT_TRUE(tool.SplitBranchAtNode(nullptr));
  const std::string n = std::to_string(page.m_nObjNum), nb = std::to_string(tool.m_newBranch);
  EXPECT_EQ(Sql(Net(), "SELECT ANUMNODE FROM branch WHERE NBRANCH = " + B)[0][0], n);
  EXPECT_EQ(Sql(Net(), "SELECT NUMNODE || ':' || ANUMNODE FROM branch WHERE NBRANCH = " + nb)[0][0],
            n + ":" + std::to_string(b));
  EXPECT_GE(Count("SELECT count(*) FROM nodext WHERE NUMNODE = " + n), 2);
  m_boxes.reset();
}

// Another user is writing a node under the number the new node takes, in a transaction it rolls back
// in the end (on a file that user holds the whole base, on a server the row's key): the lock window
// shows; released, the new node is written; given up, nothing is.
int g_lockShown = 0;
bool g_giveUp = false;
std::string g_release;
void AnswerLockWindow(BlokDial*, HWND h) {
  ++g_lockShown;
  if (g_giveUp)
    PostMessage(h, WM_COMMAND, IDOK, 0);
  else
    std::ofstream(g_release) << "go\n";
}

TEST_F(EditRecordsTest, ALockOfAnotherUserIsWaitedOutOrGivenUp) {
  for (bool giveUp : {false, true}) {
    SCOPED_TRACE(giveUp ? "given up" : "released");
    const std::string ready = File(giveUp ? "ready2" : "ready1");
    g_release = File(giveUp ? "release2" : "release1");
    const long nodes = Count("SELECT count(*) FROM node");
    const std::string key = std::to_string(Count("SELECT max(NUMNODE) FROM node") + 1);
    const std::string cmd = "'" + ulm::testing::BuiltProgram("semvolt_lockholder") +
                            "' Ulm_Net \"INSERT INTO node (NUMNODE, NAMENODE, TYPENODE, INDNODE, SQX, SQY) VALUES (" + key +
                            ", 'held', 3, 4, 0, 0)\" '" + ready + "' '" + g_release + "' rollback >/dev/null 2>&1 &";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    // The holder's wait ends with this case, whatever becomes of it.
    struct Release {
      ~Release() {
        if (!std::filesystem::exists(g_release)) std::ofstream(g_release) << "go\n";
      }
    } release;
    ASSERT_TRUE(ulm::testing::WaitUntil([&] { return std::filesystem::exists(ready); }));
    g_lockShown = 0;
    g_giveUp = giveUp;
    BlokDial::SetLockWindowObserver(&AnswerLockWindow);
    CParNode page;
    NewNodePage(page, 1, giveUp ? "ТК-7002" : "ТК-7001");
    m_boxes->SetDefaultAnswer(IDOK);
    EXPECT_EQ(page.WriteOperation(), !giveUp);
    BlokDial::SetLockWindowObserver(nullptr);
    EXPECT_EQ(g_lockShown, 1);
    std::ofstream(g_release) << "go\n";
    EXPECT_EQ(Count("SELECT count(*) FROM node"), nodes + (giveUp ? 0 : 1));
  }
  m_boxes.reset();
}

}  // namespace
