// The demo town's name masks: a new chamber name on the town's own mask takes the next free order
// number of its node table, read through the network base and the node types linked into it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "DemoCurBases.h"
#include "kulvent/NameMask.h"

using namespace demotest;

namespace {

class DemoNameMaskTest : public DemoTownFolderTest {};

}  // namespace

TEST_F(DemoNameMaskTest, NewChamberNameTakesTheNextFreeNumberOfTheTown) {
  EnterTown(IDCANCEL);
  const std::string mask = Query(City, "SELECT MASK FROM tpmask WHERE NUMMASK = 1")[0][0];
  ASSERT_EQ(mask, "ТК-@O04");
  // Every chamber, of the heat chambers' type and of the square and round chambers' types, is named
  // under the mask; the largest order number among them.
  const std::string prefix = "ТК-";
  int top = 0;
  for (auto& r : Query(Net, "SELECT n.NAMENODE FROM node n WHERE n.TYPENODE IN (3, 8, 9)")) {
    ASSERT_EQ(r[0].size(), prefix.size() + 4) << r[0];
    ASSERT_EQ(r[0].compare(0, prefix.size(), prefix), 0) << r[0];
    top = std::max(top, std::stoi(r[0].substr(prefix.size())));
  }
  ASSERT_GT(top, 0);
  auto name = [&](int n) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "ТК-%04d", n);
    return std::string(buf);
  };

  CDatabNet net;
  ASSERT_EQ(net.OpenNet("ODBC;DSN=Ulm_Net", 0), 1);
  EXPECT_EQ(GetNumOrderOfType(&net, 4, 4, prefix.c_str(), 1), top);
  CEditPattern edit;
  edit.m_pDatab = &net;
  edit.m_nNumMask = 1;
  CString out;
  EXPECT_EQ(edit.InitValueSys(mask.c_str(), out), 0);
  EXPECT_EQ(std::string(out), name(top + 1));
  // The next number held by a node of another type is skipped.
  ASSERT_TRUE(Db(Net).Execute("INSERT INTO node (NUMNODE, NAMENODE, TYPENODE) VALUES (90001, '" +
                              name(top + 1) + "', 4)"))
      << Db(Net).Error();
  EXPECT_EQ(edit.InitValueSys(mask.c_str(), out), 0);
  EXPECT_EQ(std::string(out), name(top + 2));
  net.Close();
  FailOnBoxes();
}
