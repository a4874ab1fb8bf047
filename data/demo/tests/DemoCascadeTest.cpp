// The demo town's meta relations drive the database core's cascade deletion as the map program
// uses it: opened through the registry of current bases in the town's working folder.
#include "CommitRefusal.h"
#include "DemoBasesTest.h"
#include "semvolt/DynDel.h"

using namespace demotest;

namespace {

class DemoCascadeTest : public DemoBasesTest {
 protected:
  // The demo region opens without any message (the fixture fails on any box left unexpected).
  void SetUp() override {
    DemoBasesTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(Open());
  }
  long NetCount(const std::string& sql) { return Count(Net, sql); }
  static CArray<CString, CString> List(std::initializer_list<const char*> items) {
    CArray<CString, CString> a;
    for (const char* s : items) a.Add(s);
    return a;
  }
};

}  // namespace

TEST_F(DemoCascadeTest, DeletingAConsumersInputTakesItsBranchAndLeavesTheConsumer) {
  std::string node = Query(Net, "SELECT NUMNODE FROM consumer WHERE CODCONS = '00001'")[0][0];
  std::string branch = Query(Net, "SELECT NBRANCH FROM branch WHERE ANUMNODE = " + node)[0][0];
  auto keys = List({"NUMNODE"});
  DynDel del(false, 4, "node", &keys);
  ASSERT_EQ(del.m_strError, "");
  CArray<CString, CString> values;
  values.Add(node.c_str());
  ASSERT_EQ(del.DelNest(&values, 0), 0) << del.m_strError.str();
  EXPECT_EQ(NetCount("SELECT count(*) FROM node WHERE NUMNODE = " + node), 0);
  EXPECT_EQ(NetCount("SELECT count(*) FROM branch WHERE NBRANCH = " + branch), 0);
  EXPECT_EQ(NetCount("SELECT count(*) FROM site WHERE NBRANCH = " + branch), 0);
  EXPECT_EQ(NetCount("SELECT count(*) FROM nodext WHERE NBRANCH = " + branch), 0);
  // The consumer stays, without its node.
  EXPECT_EQ(NetCount("SELECT count(*) FROM consumer WHERE CODCONS = '00001' AND NUMNODE IS NULL"), 1);
}

TEST_F(DemoCascadeTest, DeletingThePumpStationTakesItsEquipment) {
  std::string node = Query(Net, "SELECT NUMNODE FROM pstation")[0][0];
  auto keys = List({"NUMNODE"});
  DynDel del(false, 4, "node", &keys);
  CArray<CString, CString> values;
  values.Add(node.c_str());
  ASSERT_EQ(del.DelNest(&values, 0), 0) << del.m_strError.str();
  for (const char* table : {"pump", "pgroup", "partpst", "pstation", "edge", "valve", "nodext"})
    EXPECT_EQ(NetCount(std::string("SELECT count(*) FROM ") + table + " WHERE NUMNODE = " + node), 0)
        << table;
  EXPECT_EQ(NetCount("SELECT count(*) FROM branch WHERE NUMNODE = " + node + " OR ANUMNODE = " + node), 0);
}

TEST_F(DemoCascadeTest, AnAddressInUseIsNotDeleted) {
  auto keys = List({"NUMAREA"});
  DynDel del(false, 4, "area", &keys);
  auto values = List({"1"});
  EXPECT_NE(del.DelNest(&values, 0), 0);
  EXPECT_EQ(del.m_written.GetSize(), 0);
  EXPECT_EQ(NetCount("SELECT count(*) FROM area WHERE NUMAREA = 1"), 1);
}

// Without a caller's transaction the deleter writes in its own: a commit the base refuses is a
// failed write, reported by its code and text, with every row kept and the base out of its
// transaction (not an exception past the caller).
TEST_F(DemoCascadeTest, ARefusedCommitOfItsOwnTransactionFailsTheRunAndKeepsTheRows) {
  std::string node = Query(Net, "SELECT NUMNODE FROM pstation")[0][0];
  const long pumps = NetCount("SELECT count(*) FROM pump WHERE NUMNODE = " + node);
  ASSERT_GT(pumps, 0);
  RefuseCommits(File("network.mdb"), "pump", {"DELETE", "UPDATE"});
  auto keys = List({"NUMNODE"});
  DynDel del(false, 4, "node", &keys);
  CArray<CString, CString> values;
  values.Add(node.c_str());
  int r = -1;
  EXPECT_NO_THROW(r = del.DelNest(&values, 0));
  EXPECT_EQ(r, 4);
  EXPECT_FALSE(del.m_strError.IsEmpty());
  EXPECT_FALSE(GetCurDB(4)->IsInTransaction());
  EXPECT_EQ(NetCount("SELECT count(*) FROM pump WHERE NUMNODE = " + node), pumps);
  EXPECT_EQ(NetCount("SELECT count(*) FROM node WHERE NUMNODE = " + node), 1);
  // A key replacement whose commit is refused likewise.
  const std::string free = Query(Net, "SELECT max(NUMNODE) + 1 FROM node")[0][0];
  CArray<CString, CString> now;
  now.Add(free.c_str());
  EXPECT_NO_THROW(r = del.RepNest(&values, &now, 0));
  EXPECT_EQ(r, 5);
  EXPECT_FALSE(GetCurDB(4)->IsInTransaction());
  EXPECT_EQ(NetCount("SELECT count(*) FROM pump WHERE NUMNODE = " + node), pumps);
  AllowCommits(File("network.mdb"));
  // The base writes again afterwards.
  EXPECT_EQ(del.DelNest(&values, 0), 0) << del.m_strError.str();
  EXPECT_EQ(NetCount("SELECT count(*) FROM pump WHERE NUMNODE = " + node), 0);
}
