// The demo town's meta relations drive the database core's cascade deletion as the map program
// uses it: opened through the registry of current bases in the town's working folder.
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
