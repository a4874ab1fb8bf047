// The transaction of one map edit over several bases (EditTransaction, NetEditTransaction) on a copy
// of the demo town: the archive's break records and the graphics base's screen rows run on the
// network connection wherever it reaches them (its links, or the base joined by the driver), so one
// commit or one rollback covers every base; a base that cannot be reached so keeps a transaction of
// its own beside it, and an edit inside another takes the outer edit's connections.
#include "DemoCurBases.h"
#include "DemoSqlite.h"
#include "krenolt/EditSql.h"
#include "krenolt/NetDelete.h"

using namespace demotest;

namespace {

class EditTransactionTest : public DemoCurBasesTest {
 protected:
  void SetUp() override {
    DemoCurBasesTest::SetUp();
    if (HasFatalFailure()) return;
    net = GetCurDB(CBS_NET);
    arch = GetCurDB(CBS_ARCH);
    scr = GetCurDB(CBS_SCR);
    ASSERT_TRUE(net && arch && scr);
    ASSERT_NE(arch, net);
    ASSERT_NE(scr, net);
    // A break record and a screen row of the demo town's heat network, as they are in the files.
    ASSERT_EQ(ExecNumbers(arch, "INSERT INTO brk_bran (IDDAMAGE, NBRANCH) VALUES (?, ?)", {kBreak, 1}), 1);
    auto rows = Sql(File("graphics.mdb"), "SELECT VIDOBJ, NUM FROM scr ORDER BY VIDOBJ, NUM LIMIT 1");
    ASSERT_EQ(rows.size(), 1u);
    screenKey = "VIDOBJ = " + rows[0][0] + " AND NUM = " + rows[0][1];
  }
  std::string File(const char* name) { return town + "/" + name; }
  // What the files hold, read apart from the product's connections.
  std::string BreakBranch() {
    auto r = Sql(File("archive.mdb"), "SELECT NBRANCH FROM brk_bran WHERE IDDAMAGE = " + std::to_string(kBreak));
    return r.empty() ? "missing" : r[0][0];
  }
  std::string ScreenName() {
    auto r = Sql(File("graphics.mdb"), "SELECT NAME FROM scr WHERE " + screenKey);
    return r.empty() ? "missing" : r[0][0];
  }
  std::string NetworkNames() { return Sql(File("network.mdb"), "SELECT count(*) FROM node WHERE NAMENODE = 'edit'")[0][0]; }
  // One change to each of the three bases, each on the connection the edit runs that base on.
  void WriteAll() {
    ASSERT_EQ(ExecNumbers(EditBase(arch), "UPDATE brk_bran SET NBRANCH = ? WHERE IDDAMAGE = ?", {2, kBreak}), 1);
    ASSERT_EQ(EditBase(scr)->ExecuteSQLNet(("UPDATE scr SET NAME = 'edit' WHERE " + screenKey).c_str()), 1);
    ASSERT_EQ(net->ExecuteSQLNet("UPDATE node SET NAMENODE = 'edit' WHERE NUMNODE = (SELECT min(NUMNODE) FROM node)"),
              1);
  }

  static constexpr long kBreak = 990001;
  CDatabNet* net = nullptr;
  CDatabNet* arch = nullptr;
  CDatabNet* scr = nullptr;
  std::string screenKey;
};

// The deletion's transaction: the archive's break records, linked into the network base, run on its
// connection on either engine; the graphics base is joined into it where the driver joins (its
// tables then in the network connection's table list until the edit ends), begun beside it where
// it does not. Committed, every base holds the edit; left without a commit, none does.
TEST_F(EditTransactionTest, TheDeletionsBasesCommitOrRollBackTogether) {
  for (bool commit : {false, true}) {
    SCOPED_TRACE(commit ? "committed" : "left");
    {
      NetEditTransaction edit;
      ASSERT_TRUE(edit.Begin());
      EXPECT_TRUE(net->IsInTransaction());
      EXPECT_EQ(EditBase(arch), net);
      EXPECT_FALSE(arch->IsInTransaction());
      // Our driver joins files; a server keeps each base on its own connection.
      const bool joined = EditBase(scr) == net;
      EXPECT_EQ(joined, !OnServer());
      if (joined) {
        EXPECT_FALSE(scr->IsInTransaction());
        EXPECT_GE(net->isTable("scrxy"), 0);
      } else {
        EXPECT_EQ(EditBase(scr), scr);
        EXPECT_TRUE(scr->IsInTransaction());
      }
      ASSERT_NO_FATAL_FAILURE(WriteAll());
      // Nothing is in the files before the commit.
      EXPECT_EQ(BreakBranch(), "1");
      EXPECT_EQ(NetworkNames(), "0");
      if (commit) {
        EXPECT_TRUE(edit.Commit());
      }
    }
    EXPECT_FALSE(net->IsInTransaction() || arch->IsInTransaction() || scr->IsInTransaction());
    EXPECT_EQ(EditBase(arch), arch);
    EXPECT_EQ(EditBase(scr), scr);
    EXPECT_LT(net->isTable("scrxy"), 0);
    EXPECT_EQ(BreakBranch(), commit ? "2" : "1");
    EXPECT_EQ(ScreenName() == "edit", commit);
    EXPECT_EQ(NetworkNames(), commit ? "1" : "0");
  }
}

// A name of the other base that the network base has as a table of its own would be hidden by the
// join: the other base keeps its own connection, begun in the edit and rolled back with it.
TEST_F(EditTransactionTest, ANameTheNetworkBaseHasOfItsOwnKeepsTheArchiveOnItsOwnConnection) {
  // The network base given a table named as one of the archive's.
  ASSERT_EQ(net->ExecuteSQLNet("CREATE TABLE arhsw (ID INTEGER)"), 1);
  ReadTableList(net, net->m_tableTypes, net->m_tableNames);
  ASSERT_GE(arch->isTable("arhsw"), 0);
  {
    EditTransaction edit;
    ASSERT_TRUE(edit.Begin(net, 2));
    ASSERT_TRUE(edit.Join(arch, {"brk_bran", "arhsw"}, 15));
    EXPECT_EQ(EditBase(arch), arch);
    EXPECT_TRUE(arch->IsInTransaction());
    ASSERT_EQ(ExecNumbers(EditBase(arch), "UPDATE brk_bran SET NBRANCH = ? WHERE IDDAMAGE = ?", {2, kBreak}), 1);
  }
  EXPECT_FALSE(arch->IsInTransaction());
  EXPECT_EQ(BreakBranch(), "1");
}

// An edit inside another (a node's deletion inside a merge) runs on the outer edit's connections:
// its commit leaves the outer edit's bases to the outer commit, and the outer rollback takes back
// what the inner edit wrote.
TEST_F(EditTransactionTest, AnEditInsideAnotherCommitsOnlyWithTheOuterOne) {
  for (bool commit : {false, true}) {
    SCOPED_TRACE(commit ? "committed" : "left");
    {
      NetEditTransaction outer;
      ASSERT_TRUE(outer.Begin());
      {
        EditTransaction inner;
        ASSERT_TRUE(inner.Begin(arch, 15));
        ASSERT_TRUE(inner.Join(scr, {"scr"}, 10));
        EXPECT_EQ(EditBase(arch), net);
        ASSERT_NO_FATAL_FAILURE(WriteAll());
        EXPECT_TRUE(inner.Commit());
      }
      EXPECT_TRUE(net->IsInTransaction());
      EXPECT_EQ(BreakBranch(), "1");
      if (commit) {
        EXPECT_TRUE(outer.Commit());
      }
    }
    EXPECT_EQ(BreakBranch(), commit ? "2" : "1");
    EXPECT_EQ(ScreenName() == "edit", commit);
    EXPECT_EQ(NetworkNames(), commit ? "1" : "0");
  }
}

// A table of the other base joined under another name (the graphics base's `arealine` into the
// town connection, which has one of its own) is reached under that name by the edit and by an edit
// inside it, and under no name once the edit ends.
TEST_F(EditTransactionTest, ATableJoinedUnderAnotherNameKeepsThatNameInAnInnerEdit) {
  if (OnServer()) GTEST_SKIP() << "a server keeps each base on its own connection";
  CDatabNet* town = GetCurDB(CBS_TOWN);
  ASSERT_TRUE(town);
  ASSERT_GE(town->isTable("arealine"), 0);
  ASSERT_GE(scr->isTable("arealine"), 0);
  {
    EditTransaction outer;
    ASSERT_TRUE(outer.Begin(town, -1));
    ASSERT_TRUE(outer.Join(scr, {"arealine"}, {"arealine"}, -1));
    ASSERT_EQ(EditBase(scr), town);
    const CString joined = EditTableName(scr, "arealine");
    EXPECT_EQ(joined, "arealine_joined1");
    EXPECT_GE(town->isTable(joined), 0);
    {
      EditTransaction inner;
      ASSERT_TRUE(inner.Begin(town, -1));
      ASSERT_TRUE(inner.Join(scr, {"arealine"}, {"arealine"}, -1));
      EXPECT_EQ(EditBase(scr), town);
      EXPECT_EQ(EditTableName(scr, "arealine"), joined);
    }
    EXPECT_EQ(EditTableName(scr, "arealine"), joined);
  }
  EXPECT_EQ(EditTableName(scr, "arealine"), "");
  EXPECT_LT(town->isTable("arealine_joined1"), 0);
}

// A deletion's edit joins every graphics table into the network connection: the graphics
// `arealine`, whose name the network base links to the town's table, is joined under another name
// (a cascade asking it reaches the graphics rows), the tables the network base has not under their
// own, and a statement by the plain name still reaches the town's.
TEST_F(EditTransactionTest, EveryTableJoinedTakesAnotherNameWhereTheConnectionHasTheName) {
  if (OnServer()) GTEST_SKIP() << "a server keeps each base on its own connection";
  ASSERT_GE(net->isLinked("arealine"), 0);
  ASSERT_LT(net->isTable("scrxy"), 0);
  const std::string townRows = Sql(File("town.mdb"), "SELECT count(*) FROM arealine")[0][0];
  const std::string graphicsRows = Sql(File("graphics.mdb"), "SELECT count(*) FROM arealine")[0][0];
  ASSERT_NE(townRows, graphicsRows);
  EditTransaction edit;
  ASSERT_TRUE(edit.Begin(net, -1));
  ASSERT_TRUE(edit.Join(scr, {}, -1));
  ASSERT_EQ(EditBase(scr), net);
  const CString joined = EditTableName(scr, "arealine");
  ASSERT_FALSE(joined.IsEmpty());
  EXPECT_EQ(EditTableName(scr, "scrxy"), "");
  EXPECT_GE(net->isTable("scrxy"), 0);
  auto count = [&](const CString& table) {
    std::vector<std::vector<CString>> rows;
    EXPECT_TRUE(ReadTextRows(net, "SELECT count(*) FROM " + table, 1, rows));
    return rows.empty() ? std::string() : std::string(rows[0][0].GetString());
  };
  EXPECT_EQ(count(joined), graphicsRows);
  EXPECT_EQ(count("arealine"), townRows);
}

}  // namespace
