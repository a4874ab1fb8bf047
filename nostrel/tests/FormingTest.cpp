// Forming and connection of the demo town's calculation graph through the exported commands,
// found by name as the map program finds them.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <iterator>

#include "DemoCurBases.h"
#include "nostrel/Nostrel.h"
#include "system/Module.h"
#include "testing/RunProgram.h"
#include "../Calc.h"

namespace {

class NostrelDemoTest : public demotest::DemoCurBasesTest {
 protected:
  template <typename F>
  F Export(const char* name) {
    HINSTANCE lib = LoadLibrary("Nostrel");
    EXPECT_NE(lib, nullptr);
    auto f = reinterpret_cast<F>(GetProcAddress(lib, name));
    EXPECT_NE(f, nullptr) << name;
    return f;
  }
  // Edges labelled by their network nodes, branch (or object), kind, resistance and exponent.
  std::multiset<std::string> Edges(const char* cc) {
    std::multiset<std::string> out;
    for (auto& r : Query(demotest::Calc, std::string("SELECT l1.NUMNODE, l2.NUMNODE, e.NBRANCH, e.FLAGB, e.RES, "
                                                      "e.DEGR FROM (ledge") +
                                              cc + " e INNER JOIN lnode" + cc + " l1 ON e.LNODE=l1.LNODE) INNER "
                                              "JOIN lnode" + cc + " l2 ON e.ALNODE=l2.LNODE"))
      // Edges of pipes run from the smaller to the greater calculation node, which a one-node run
      // numbers anew: the two network nodes are taken in order.
      out.insert(std::min(r[0], r[1]) + "-" + std::max(r[0], r[1]) + "/" + r[2] + "/" + r[3] + "/" + r[4].substr(0, 6) + "/" + r[5]);
    return out;
  }
};

TEST_F(NostrelDemoTest, FormMakesBothRegimesAndConnectNumbersComponentsByPriority) {
  auto form = Export<int (*)(int, int, bool)>("VospraForm");
  EXPECT_EQ(form(1, 0, true), 0);  // a step ran: the command reports no "nothing to do"
  for (const char* cc : {"", "c"}) {
    SCOPED_TRACE(cc);
    // Every heat branch gives one supply edge between odd ends and one return edge between even ends.
    long branches = Count(demotest::Net, "SELECT count(*) FROM branch");
    EXPECT_EQ(Count(demotest::Calc, std::string("SELECT count(*) FROM ledge") + cc + " WHERE FLAGB=1"), branches);
    EXPECT_EQ(Count(demotest::Calc, std::string("SELECT count(*) FROM ledge") + cc + " WHERE FLAGB=2"), branches);
    // No pipe edge keeps a zero resistance.
    EXPECT_EQ(Count(demotest::Calc, std::string("SELECT count(*) FROM ledge") + cc +
                                        " WHERE FLAGB<=2 AND (RES Is Null OR RES=0)"),
              0);
    // The connection mark is set and the CHP's part carries its priority.
    EXPECT_EQ(Count(demotest::Calc, std::string("SELECT CALC FROM glcomp") + cc + " WHERE GLCOMP=0"), 2);
    EXPECT_EQ(Count(demotest::Calc, std::string("SELECT DISTINCT GLCOMP FROM lnode") + cc + " WHERE NUMNODE=1"), 1);
  }
  // The CHP's part is named after its sources.
  auto name = Query(demotest::Calc, "SELECT NAMECOMP FROM glcomp WHERE GLCOMP=1");
  ASSERT_FALSE(name.empty());
  EXPECT_NE(name[0][0].find(Query(demotest::Net, "SELECT NAMENODE FROM node WHERE NUMNODE=1")[0][0]),
            std::string::npos)
      << name[0][0];
  // Nominal: the boiler house works (edges 14 and 15 from its middle node); now it is off (one edge 15).
  EXPECT_EQ(Count(demotest::Calc, "SELECT count(*) FROM ledge WHERE FLAGB=14"), 2);
  EXPECT_EQ(Count(demotest::Calc, "SELECT count(*) FROM ledgec WHERE FLAGB=14"), 1);
  EXPECT_EQ(Count(demotest::Calc, "SELECT count(*) FROM ledgec WHERE FLAGB=15"), 2);
  // Pump pairs only for the pumps running in the regime.
  EXPECT_EQ(Count(demotest::Calc, "SELECT count(*) FROM ledge WHERE FLAGB=10"), 2);
  EXPECT_EQ(Count(demotest::Calc, "SELECT count(*) FROM ledgec WHERE FLAGB=10"), 1);
  // The regulator on its inner edge: one edge 13 per regime, its regulated node marked with the
  // edge's number.
  for (const char* cc : {"", "c"}) {
    auto reg = Query(demotest::Calc, std::string("SELECT NLEDGE, ALNODE FROM ledge") + cc + " WHERE FLAGB=13");
    ASSERT_EQ(reg.size(), 1u) << cc;
    EXPECT_EQ(Count(demotest::Calc, std::string("SELECT FL FROM lnode") + cc + " WHERE LNODE=" + reg[0][1]),
              -std::stol(reg[0][0]));
  }
  // Supply loads of the consumers' nodes equal their water flows.
  auto q = Query(demotest::Calc, "SELECT Sum(QWATERP) FROM comcons");
  auto l = Query(demotest::Calc,
                 "SELECT Sum(lnode.LOAD) FROM lnode INNER JOIN comcons ON lnode.LNODE=comcons.LNODE");
  ASSERT_FALSE(q.empty());
  ASSERT_FALSE(l.empty());
  EXPECT_NEAR(std::stod(q[0][0]), std::stod(l[0][0]), 0.01);
}

TEST_F(NostrelDemoTest, NodeCommandAfterAnEditGivesTheGraphOfAFreshForming) {
  auto form = Export<int (*)(int, int, bool)>("VospraForm");
  auto node = Export<int (*)(long, int, int)>("VospraNode");
  EXPECT_EQ(form(1, 1, true), 0);
  // A valve at a chamber closes.
  auto valve = Query(demotest::Net,
                     "SELECT valve.NUMNODE, valve.NEDGE FROM valve INNER JOIN node ON valve.NUMNODE=node.NUMNODE "
                     "WHERE node.TYPENODE=3 AND valve.PERCOPN=100 ORDER BY valve.NEDGE");
  ASSERT_FALSE(valve.empty());
  ASSERT_TRUE(Db(demotest::Net).Execute("UPDATE valve SET PERCOPN=0, FROLLV=0 WHERE NEDGE=" + valve[0][1]));
  EXPECT_EQ(node(std::stol(valve[0][0]), 1, 1), 1);
  auto afterEdit = Edges("");
  EXPECT_EQ(form(1, 1, true), 0);
  auto fresh = Edges("");
  std::vector<std::string> onlyEdit, onlyFresh;
  std::set_difference(afterEdit.begin(), afterEdit.end(), fresh.begin(), fresh.end(), std::back_inserter(onlyEdit));
  std::set_difference(fresh.begin(), fresh.end(), afterEdit.begin(), afterEdit.end(), std::back_inserter(onlyFresh));
  EXPECT_EQ(onlyEdit, std::vector<std::string>());
  EXPECT_EQ(onlyFresh, std::vector<std::string>());
}

TEST_F(NostrelDemoTest, WorkingCopiesOnAndOffGiveOneGraph) {
  // The demo forms through the dBase working copies (IsDBF is on by default).
  EXPECT_EQ(VospraForm(1, 1, true), 0);
  auto withCopies = Edges("");
  auto sides = Query(demotest::Net, "SELECT nodext.NUMNODE, nodext.NODEXT, lnode.NUMNODE FROM nodext LEFT JOIN lnode "
                                    "ON nodext.LNODE=lnode.LNODE ORDER BY nodext.NUMNODE, nodext.NODEXT");
  long nodes = Count(demotest::Calc, "SELECT count(*) FROM lnode");
  // The node copy as a dBase reader sees it.
  auto info = ulm::testing::RunProgram("/usr/bin/ogrinfo", {"-al", "-so", town + "/Vospra/LnCopt.dbf"}, "", 60);
  EXPECT_EQ(info.exitCode, 0) << info.output;
  for (const char* field : {"LNODE: Integer", "NUMNODE: Integer", "GLCOMP: Integer", "FL: Integer", "HEAD: Real",
                            "LOAD: Real", "RES: Real"})
    EXPECT_NE(info.output.find(field), std::string::npos) << field << "\n" << info.output;
  EXPECT_NE(info.output.find("Feature Count: " + std::to_string(nodes)), std::string::npos) << info.output;
  // The same forming without the copies.
  DoneCurBases();
  {
    std::ifstream in(town + "/city3/gengen.ini");
    std::stringstream text;
    text << in.rdbuf();
    std::ofstream out(town + "/city3/gengen.ini");
    out << text.str() << "IsDBF=0\n";
  }
  OpenCurBases();
  EXPECT_EQ(VospraForm(1, 1, true), 0);
  EXPECT_EQ(withCopies, Edges(""));
  EXPECT_EQ(sides, Query(demotest::Net, "SELECT nodext.NUMNODE, nodext.NODEXT, lnode.NUMNODE FROM nodext LEFT JOIN "
                                        "lnode ON nodext.LNODE=lnode.LNODE ORDER BY nodext.NUMNODE, nodext.NODEXT"));
}

TEST_F(NostrelDemoTest, AFailingStatementLeavesTheGraphAsItWas) {
  auto form = Export<int (*)(int, int, bool)>("VospraForm");
  EXPECT_EQ(form(1, 1, true), 0);
  auto before = Edges("");
  long nodes = Count(demotest::Calc, "SELECT count(*) FROM lnode");
  SetFailingStatement("INSERT INTO ledge(NBRANCH");
  EXPECT_EQ(form(1, 1, true), 0);
  SetFailingStatement(nullptr);
  // The failure was shown to the user; nothing else was.
  EXPECT_EQ(m_boxes->Boxes().size(), 1u);
  m_boxes.reset();
  EXPECT_EQ(before, Edges(""));
  EXPECT_EQ(Count(demotest::Calc, "SELECT count(*) FROM lnode"), nodes);
}

}  // namespace
