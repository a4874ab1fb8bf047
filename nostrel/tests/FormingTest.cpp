// Forming and connection of the demo town's calculation graph through the exported commands,
// found by name as the map program finds them.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <iterator>

#include "DemoCurBases.h"
#include "nostrel/Nostrel.h"
#include "system/Module.h"
#include "Checkers.h"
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
  // Calculation nodes labelled by their network node, kind and what the forming gives them: the
  // load of a load node, the head of a fixed-head node (a load node's head is a result).
  std::multiset<std::string> Nodes(const char* cc) {
    std::multiset<std::string> out;
    for (auto& r : Query(demotest::Calc, std::string("SELECT NUMNODE, FL, Round(LOAD, 4), Round(HEAD, 4) FROM lnode") + cc))
      out.insert(r[0] + "/" + r[1] + "/" + r[2] + "/" + (r[1] == "2" ? r[3] : ""));
    return out;
  }
  // Empties the network's objects, for a small network of the test's own.
  void ClearNetwork() {
    for (const char* table :
         {"site", "nodext", "branch", "edge", "valve", "resvalve", "source", "consumer", "pstation", "pump",
          "pgroup", "partpst", "stateqp", "regulat", "fixnode", "HeatRegPoint", "node"})
      ASSERT_TRUE(Db(demotest::Net).Execute(std::string("DELETE FROM ") + table)) << table;
  }
  // The rows of a line of three nodes: a source (1) holding head, node 2 of the given name and type
  // with its two sides, and a consumer node (3).
  //
  //   source 1 --branch 1-- node 2 --branch 2-- consumer node 3
  static std::vector<std::string> ThreeNodeLine(const char* name, int type, int head) {
    return {"INSERT INTO node (NUMNODE, NAMENODE, TYPENODE) VALUES (1, 'Водозабор', 1)",
            "INSERT INTO node (NUMNODE, NAMENODE, TYPENODE) VALUES (2, '" + std::string(name) + "', " +
                std::to_string(type) + ")",
            "INSERT INTO node (NUMNODE, NAMENODE, TYPENODE) VALUES (3, 'Ввод', 5)",
            "INSERT INTO branch (NBRANCH, NUMNODE, ANUMNODE) VALUES (1, 1, 2)",
            "INSERT INTO branch (NBRANCH, NUMNODE, ANUMNODE) VALUES (2, 2, 3)",
            "INSERT INTO nodext (NUMNODE, NODEXT, NBRANCH) VALUES (1, 1, 1)",
            "INSERT INTO nodext (NUMNODE, NODEXT, NBRANCH) VALUES (2, 1, 1)",
            "INSERT INTO nodext (NUMNODE, NODEXT, NBRANCH) VALUES (2, 2, 2)",
            "INSERT INTO nodext (NUMNODE, NODEXT, NBRANCH) VALUES (3, 1, 2)",
            "INSERT INTO source (NUMNODE, WHATW, FIXPRESS) VALUES (1, 2, " + std::to_string(head) + ")"};
  }
  // Runs the statements on the network base.
  void NetExec(const std::vector<std::string>& sqls) {
    for (const std::string& sql : sqls) ASSERT_TRUE(Db(demotest::Net).Execute(sql)) << sql;
  }
  // Sets a key of the city's network settings, replacing its line or adding one.
  void SetGengen(const std::string& key, const std::string& value) {
    std::ifstream in(town + "/city3/gengen.ini");
    std::string line, text;
    bool found = false;
    while (std::getline(in, line)) {
      if (line.rfind(key + "=", 0) == 0) {
        line = key + "=" + value;
        found = true;
      }
      text += line + "\n";
    }
    if (!found) text += key + "=" + value + "\n";
    std::ofstream(town + "/city3/gengen.ini") << text;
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
  // Both sources work in both regimes: edges 14 and 15 from each middle node.
  EXPECT_EQ(Count(demotest::Calc, "SELECT count(*) FROM ledge WHERE FLAGB=14"), 2);
  EXPECT_EQ(Count(demotest::Calc, "SELECT count(*) FROM ledgec WHERE FLAGB=14"), 2);
  EXPECT_EQ(Count(demotest::Calc, "SELECT count(*) FROM ledgec WHERE FLAGB=15"), 2);
  // The pump station pumps the supply line: its supply ends go to its inlet and outlet, its
  // return ends to a node of their own, so no calculation node of it joins the two lines.
  for (const char* cc : {"", "c"}) {
    std::string ln = *cc ? "LNODEC" : "LNODE";
    EXPECT_EQ(Count(demotest::Net, "SELECT count(*) FROM (SELECT x." + ln + " FROM nodext x INNER JOIN pstation p ON "
                                   "x.NUMNODE=p.NUMNODE GROUP BY x." + ln + " HAVING Min(x.NODEXT Mod 2)<>Max(x.NODEXT Mod 2))"),
              0)
        << cc;
    EXPECT_EQ(Count(demotest::Net, "SELECT count(DISTINCT x." + ln + ") FROM nodext x INNER JOIN pstation p ON "
                                   "x.NUMNODE=p.NUMNODE"),
              3)
        << cc;
  }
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
  // The components are the connected parts of the edges (parts of one node keep no number).
  for (const char* cc : {"", "c"}) {
    SCOPED_TRACE(cc);
    std::map<long, long> parent;
    std::function<long(long)> find = [&](long x) {
      auto it = parent.find(x);
      if (it == parent.end()) return parent[x] = x;
      return it->second == x ? x : it->second = find(it->second);
    };
    for (auto& e : Query(demotest::Calc, std::string("SELECT LNODE, ALNODE FROM ledge") + cc))
      parent[find(std::stol(e[0]))] = find(std::stol(e[1]));
    std::map<long, std::set<std::string>> byRoot;
    std::map<std::string, std::set<long>> byComp;
    for (auto& n : Query(demotest::Calc, std::string("SELECT LNODE, GLCOMP FROM lnode") + cc)) {
      long root = find(std::stol(n[0]));
      byRoot[root].insert(n[1]);
      byComp[n[1]].insert(root);
    }
    for (auto& [root, comps] : byRoot) EXPECT_EQ(comps.size(), 1u) << "part " << root;
    for (auto& [comp, roots] : byComp)
      if (!comp.empty()) {
        EXPECT_EQ(roots.size(), 1u) << "component " << comp;
      }
    // The same against networkx, with the numbering by source priority; then the edges of
    // branches, sources, pumps and regulators, the closed valves and the consumers' loads
    // against the network rows.
    for (const char* checker : {"check_components.py", "check_graph.py"}) {
      auto r = nostrel_test::RunChecker(checker, {town, cc});
      EXPECT_EQ(r.exitCode, 0) << checker << "\n" << r.output;
      EXPECT_EQ(r.output, "ok\n") << checker;
    }
  }
  // In the current regime the valves closed now separate their sides: more calculation nodes
  // stand alone or in parts of their own than in the nominal regime, where every valve is open.
  EXPECT_GT(Count(demotest::Calc, "SELECT count(*) FROM lnodec"), Count(demotest::Calc, "SELECT count(*) FROM lnode"));
  EXPECT_EQ(Count(demotest::Calc, "SELECT count(*) FROM glcomp WHERE GLCOMP>0"), 1);
  EXPECT_GT(Count(demotest::Calc, "SELECT count(*) FROM glcompc WHERE GLCOMP>0"), 1);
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
  // A valve at a chamber closes; a consumer's flow grows; a chamber becomes a branch point.
  auto valve = Query(demotest::Net,
                     "SELECT valve.NUMNODE, valve.NEDGE FROM valve INNER JOIN node ON valve.NUMNODE=node.NUMNODE "
                     "WHERE node.TYPENODE=3 AND valve.PERCOPN=100 ORDER BY valve.NEDGE");
  auto consumer = Query(demotest::Net, "SELECT NUMNODE, CODCONS FROM consumer WHERE GREAL>0 ORDER BY NUMNODE");
  ASSERT_FALSE(valve.empty());
  ASSERT_FALSE(consumer.empty());
  // The edits stay: the chamber whose valve the first case closed becomes a branch point, whose
  // ends join on each line whatever its valves.
  std::string chamber = valve[0][0];
  struct Case {
    const char* what;
    std::string numnode, edit;
  } cases[] = {
      {"valve closed", valve[0][0], "UPDATE valve SET PERCOPN=0, FROLLV=0 WHERE NEDGE=" + valve[0][1]},
      {"load changed", consumer[0][0], "UPDATE consumer SET GREAL=GREAL+7.5 WHERE CODCONS='" + consumer[0][1] + "'"},
      {"node type changed", chamber, "UPDATE node SET TYPENODE=4 WHERE NUMNODE=" + chamber},
  };
  // Both regimes: the current one numbers its own graph (lnodec, ledgec) apart from the nominal one.
  for (int regime : {1, 2})
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what + std::string(regime == 2 ? ", current regime" : ""));
    const char* cc = regime == 2 ? "c" : "";
    EXPECT_EQ(form(1, regime, true), 0);
    auto before = Nodes(cc);
    ASSERT_TRUE(Db(demotest::Net).Execute(c.edit));
    EXPECT_EQ(node(std::stol(c.numnode), 1, regime), 1);
    auto afterEdit = Edges(cc);
    auto nodesAfterEdit = Nodes(cc);
    // The edits stand after the nominal pass: the current regime forms the edited node again.
    if (regime == 1) EXPECT_NE(nodesAfterEdit, before) << "the edit did not reach the graph";
    EXPECT_EQ(form(1, regime, true), 0);
    // What only one of the two graphs holds.
    auto apart = [](const std::multiset<std::string>& a, const std::multiset<std::string>& b) {
      std::vector<std::string> out;
      std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
      return out;
    };
    auto fresh = Edges(cc);
    auto freshNodes = Nodes(cc);
    EXPECT_EQ(apart(afterEdit, fresh), std::vector<std::string>());
    EXPECT_EQ(apart(fresh, afterEdit), std::vector<std::string>());
    EXPECT_EQ(apart(nodesAfterEdit, freshNodes), std::vector<std::string>());
    EXPECT_EQ(apart(freshNodes, nodesAfterEdit), std::vector<std::string>());
  }
}

// With a leakage mode the connection spreads the make-up water over the consumer links and the
// loads of their calculation nodes carry it. A consumer node formed alone keeps the leakage its
// links had, so its load stays what the connection gave it until the next connection spreads it.
TEST_F(NostrelDemoTest, AConsumerNodeFormedAloneKeepsItsLeakage) {
  auto form = Export<int (*)(int, int, bool)>("VospraForm");
  auto node = Export<int (*)(long, int, int)>("VospraNode");
  // Make-up of 50 times the consumers' loads less the water they take: every link gets a share.
  ASSERT_TRUE(Db(demotest::Net).Execute("UPDATE compar SET MODELEAK=2, KOEFLEAK=50"));
  EXPECT_EQ(form(1, 1, true), 0);
  std::string kinds;
  for (auto& t : Query(demotest::City, "SELECT TYPENODE FROM corresp WHERE TYPETOPO=5 AND (FICT Is Null OR FICT=0)"))
    kinds += (kinds.empty() ? "" : ",") + t[0];
  ASSERT_FALSE(kinds.empty());
  auto leaking = Query(demotest::Calc, "SELECT NUMNODE, QLEAK FROM comcons WHERE QLEAK>0 ORDER BY NUMNODE");
  std::string numnode;
  for (auto& r : leaking)
    if (numnode.empty() &&
        Count(demotest::Net, "SELECT count(*) FROM node WHERE NUMNODE=" + r[0] + " AND TYPENODE IN (" + kinds + ")") == 1)
      numnode = r[0];
  ASSERT_FALSE(numnode.empty()) << "no consumer node got leakage";
  const std::string leak = "SELECT Round(QLEAK, 6) FROM comcons WHERE NUMNODE=" + numnode + " ORDER BY NEDGE",
                    loads = "SELECT FL, Round(LOAD, 4) FROM lnode WHERE NUMNODE=" + numnode + " ORDER BY FL, LOAD";
  auto leakBefore = Query(demotest::Calc, leak);
  auto loadsBefore = Query(demotest::Calc, loads);
  EXPECT_EQ(node(std::stol(numnode), 1, 1), 1);
  EXPECT_EQ(Query(demotest::Calc, leak), leakBefore);
  EXPECT_EQ(Query(demotest::Calc, loads), loadsBefore);
}

// A base whose edges have no component column (made before the column was kept) gets it from the
// forming and the connection, and every edge then carries its nodes' component: after a forming
// of the whole network, and after a forming of one node, which fills the edges already there.
TEST_F(NostrelDemoTest, EdgesWithoutAComponentColumnGetItAndTheirComponents) {
  auto form = Export<int (*)(int, int, bool)>("VospraForm");
  auto node = Export<int (*)(long, int, int)>("VospraNode");
  const char* unnumbered =
      "SELECT count(*) FROM ledge e INNER JOIN lnode l ON e.LNODE=l.LNODE WHERE l.GLCOMP Is Not Null AND "
      "(e.GLCOMP Is Null OR e.GLCOMP<>l.GLCOMP)";
  // On a server the network base's link to the table is a view of its columns, which keeps the
  // column from being dropped.
  if (demotest::OnServer()) GTEST_SKIP() << "a server base's link holds the column";
  ASSERT_TRUE(Db(demotest::Calc).Execute("ALTER TABLE ledge DROP COLUMN GLCOMP"));
  EXPECT_EQ(form(1, 1, true), 0);
  EXPECT_EQ(Count(demotest::Calc, unnumbered), 0);
  EXPECT_EQ(Count(demotest::Calc, "SELECT CALC FROM glcomp WHERE GLCOMP=0"), 2);
  auto consumer = Query(demotest::Net, "SELECT NUMNODE FROM consumer WHERE GREAL>0 ORDER BY NUMNODE");
  ASSERT_FALSE(consumer.empty());
  // The column again as an older base has it: without its index.
  ASSERT_TRUE(Db(demotest::Calc).Execute("DROP INDEX GLCOMP ON ledge"));
  ASSERT_TRUE(Db(demotest::Calc).Execute("ALTER TABLE ledge DROP COLUMN GLCOMP"));
  EXPECT_EQ(node(std::stol(consumer[0][0]), 1, 1), 1);
  EXPECT_EQ(Count(demotest::Calc, unnumbered), 0);
}

TEST_F(NostrelDemoTest, WorkingCopiesOnAndOffGiveOneGraph) {
  // The demo forms through the dBase working copies (IsDBF is on by default).
  EXPECT_EQ(VospraForm(1, 1, true), 0);
  auto withCopies = Edges("");
  auto sides = Query(demotest::Net, "SELECT nodext.NUMNODE, nodext.NODEXT, lnode.NUMNODE FROM nodext LEFT JOIN lnode "
                                    "ON nodext.LNODE=lnode.LNODE ORDER BY nodext.NUMNODE, nodext.NODEXT");
  long nodes = Count(demotest::Calc, "SELECT count(*) FROM lnode");
  // Every calculation node as stored, its component and its head (none at a load or regulated
  // node) among them.
  const char* kNodeRows =
      "SELECT NUMNODE, FL, GLCOMP, Round(HEAD, 4), Round(LOAD, 4), Round(RES, 4) FROM lnode "
      "ORDER BY NUMNODE, FL, LOAD, RES";
  auto nodeRows = Query(demotest::Calc, kNodeRows);
  // The copies as a dBase reader sees them, fields in the order laid out: the calculation nodes,
  // the node ends with their calculation node, and the second node-end copy, which the forming
  // leaves empty. A field with decimals is stored one character longer than declared (its point);
  // ten digits are read as 64-bit integers.
  long ends = Count(demotest::Net, "SELECT count(*) FROM nodext WHERE LNODE Is Not Null");
  struct Copy {
    const char* file;
    std::vector<const char*> fields;
    long rows;
  } copies[] = {
      {"LnCopt.dbf",
       {"LNODE: Integer64 (10.0)", "NUMNODE: Integer64 (10.0)", "GLCOMP: Integer (5.0)", "FL: Integer (5.0)",
        "HEAD: Real (20.5)", "LOAD: Real (20.5)", "RES: Real (20.5)"},
       nodes},
      {"NeCopt.dbf", {"NUMNODE: Integer64 (10.0)", "NODEXT: Integer (5.0)", "LNODE: Integer64 (10.0)"}, ends},
      {"NeCopt2.dbf", {"NUMNODE: Integer64 (10.0)", "NODEXT: Integer (5.0)", "LNODE: Integer64 (10.0)"}, 0},
  };
  for (const auto& c : copies) {
    SCOPED_TRACE(c.file);
    auto info = ulm::testing::RunProgram("/usr/bin/ogrinfo", {"-al", "-so", town + "/Vospra/" + c.file}, "", 60);
    EXPECT_EQ(info.exitCode, 0) << info.output;
    size_t at = 0;
    for (const char* field : c.fields) {  // in the order of the layout
      size_t found = info.output.find(field, at);
      EXPECT_NE(found, std::string::npos) << field << "\n" << info.output;
      if (found != std::string::npos) at = found;
    }
    EXPECT_NE(info.output.find("Feature Count: " + std::to_string(c.rows)), std::string::npos) << info.output;
  }
  // The same forming without the copies.
  DoneCurBases();
  SetGengen("IsDBF", "0");
  OpenCurBases();
  EXPECT_EQ(VospraForm(1, 1, true), 0);
  EXPECT_EQ(withCopies, Edges(""));
  EXPECT_EQ(nodeRows, Query(demotest::Calc, kNodeRows));
  EXPECT_EQ(sides, Query(demotest::Net, "SELECT nodext.NUMNODE, nodext.NODEXT, lnode.NUMNODE FROM nodext LEFT JOIN "
                                        "lnode ON nodext.LNODE=lnode.LNODE ORDER BY nodext.NUMNODE, nodext.NODEXT"));
}

// A value wider than its field of the working copy (a source's fixed head beyond any pressure)
// leaves that node's record out of the copy: the forming fails after the writer's message and
// keeps the graph it had, instead of forming it without the node.
TEST_F(NostrelDemoTest, ANodeTheWorkingCopyRefusesFailsTheFormingAndKeepsTheGraph) {
  EXPECT_EQ(VospraForm(1, 1, true), 0);
  auto before = Edges("");
  auto nodesBefore = Nodes("");
  ASSERT_TRUE(Db(demotest::Net).Execute("UPDATE source SET HFIX=1E15 WHERE WHATK=2"));
  ASSERT_GT(Count(demotest::Net, "SELECT count(*) FROM source WHERE HFIX=1E15"), 0);
  EXPECT_EQ(VospraForm(1, 1, true), 0);
  EXPECT_FALSE(m_boxes->Boxes().empty());
  m_boxes.reset();
  EXPECT_EQ(before, Edges(""));
  EXPECT_EQ(nodesBefore, Nodes(""));
  m_boxes = std::make_unique<ulm::testing::MessageBoxAnswerer>(IDOK);
}

TEST_F(NostrelDemoTest, ThermalCalculationFixesSourceTemperaturesInItsOwnRegime) {
  DoneCurBases();
  SetGengen("VOSPRATT", "1");
  OpenCurBases();
  // Each regime alone: a source's fixed temperatures land in that regime's nodes and no other's.
  for (int regime : {1, 2}) {
    SCOPED_TRACE(regime);
    const std::string cc = regime == 2 ? "c" : "", other = regime == 2 ? "" : "c";
    EXPECT_TRUE(Db(demotest::Calc).Execute("UPDATE lnode" + other + " SET FLTT=0, TEMPER=Null"));
    EXPECT_EQ(VospraForm(1, regime, true), 0);
    // Working sources (every one of the demo's) have an inlet at 80 and an outlet at 30.
    long working = Count(demotest::Net, "SELECT count(*) FROM source WHERE STATEN<>0");
    if (regime == 2) working = Count(demotest::Net, "SELECT count(*) FROM source WHERE STATEC<>0");
    ASSERT_GT(working, 0);
    EXPECT_EQ(Count(demotest::Calc, "SELECT count(*) FROM lnode" + cc + " WHERE FLTT=1 AND TEMPER=80"), working);
    EXPECT_EQ(Count(demotest::Calc, "SELECT count(*) FROM lnode" + cc + " WHERE FLTT=1 AND TEMPER=30"), working);
    EXPECT_EQ(Count(demotest::Calc, "SELECT count(*) FROM lnode" + other + " WHERE FLTT=1"), 0);
  }
}

// A node edited since the last calculation stands on the changed-nodes list of the calculation
// base: a connection that keeps the calculated components (the one a stale connection mark asks
// for before a calculation) sets the component of that node to be calculated again.
TEST_F(NostrelDemoTest, AConnectionMarksTheComponentOfAChangedNodeForCalculation) {
  ASSERT_EQ(Export<int (*)(int, int, bool)>("VospraForm")(1, 1, true), 0);
  ASSERT_EQ(Count(demotest::Calc, "SELECT DISTINCT GLCOMP FROM lnode WHERE NUMNODE=1"), 1);
  ASSERT_TRUE(Db(demotest::Calc).Execute("UPDATE glcomp SET CALC=2 WHERE GLCOMP<>0"));
  ASSERT_TRUE(Db(demotest::Calc).Execute("UPDATE glcomp SET CALC=1 WHERE GLCOMP=0"));
  ASSERT_EQ(AddGlcompNodeCh(GetCurDB(16), 1, 1, 1), 1);
  CMWinVospDlg d;
  WINVOSPINFO info;
  info.strCommand = "C";
  info.nSystem = 1;
  info.bUseCompar = true;
  ASSERT_TRUE(d.InitCalc(&info));
  ASSERT_TRUE(GetCompar(d.pNetDB, 1, d.m_compar));
  ASSERT_TRUE(d.ParseCommand(d.m_compar));
  d.nRegime = 1;
  d.m_strCC = "";
  ASSERT_TRUE(d.ConnectComp(false, true, false));
  EXPECT_EQ(Count(demotest::Calc, "SELECT CALC FROM glcomp WHERE GLCOMP=0"), 2);
  EXPECT_EQ(Count(demotest::Calc, "SELECT CALC FROM glcomp WHERE GLCOMP=1"), 1);
}

TEST_F(NostrelDemoTest, AFailingStatementLeavesTheGraphAsItWas) {
  auto form = Export<int (*)(int, int, bool)>("VospraForm");
  EXPECT_EQ(form(1, 1, true), 0);
  auto before = Edges("");
  long nodes = Count(demotest::Calc, "SELECT count(*) FROM lnode");
  // A node edited since the graph was formed stands on the changed-nodes list, which belongs to
  // the graph: the failed forming keeps it.
  ASSERT_EQ(AddGlcompNodeCh(GetCurDB(16), 1, 1, 1), 1);
  SetFailingStatement("INSERT INTO ledge(NBRANCH");
  EXPECT_EQ(form(1, 1, true), 0);
  SetFailingStatement(nullptr);
  // The failure was shown to the user; nothing else was.
  EXPECT_EQ(m_boxes->Boxes().size(), 1u);
  m_boxes.reset();
  EXPECT_EQ(before, Edges(""));
  EXPECT_EQ(Count(demotest::Calc, "SELECT count(*) FROM lnode"), nodes);
  EXPECT_EQ(Column(demotest::Calc, "SELECT NUMNODE FROM glcompnodech"), std::set<std::string>{"1"});
  // The next forming replaces the graph and empties the list.
  m_boxes = std::make_unique<ulm::testing::MessageBoxAnswerer>(IDOK);
  EXPECT_EQ(form(1, 1, true), 0);
  EXPECT_EQ(Count(demotest::Calc, "SELECT count(*) FROM glcompnodech"), 0);
}

// A consumer node that is fictitious has no calculation node: its consumers hang on the nodes at
// the far ends of its branches. Forming it again after an edit (its load changed) marks the
// component of those nodes for calculation; the components themselves stay as they are.
TEST_F(NostrelDemoTest, FormingAFictitiousConsumerNodeMarksItsConsumersComponent) {
  ASSERT_TRUE(Db(demotest::City).Execute("UPDATE corresp SET FICT=1 WHERE TYPENODE=5"));
  auto form = Export<int (*)(int, int, bool)>("VospraForm");
  auto node = Export<int (*)(long, int, int)>("VospraNode");
  EXPECT_EQ(form(1, 1, true), 0);
  auto consumer = Query(demotest::Calc,
                        "SELECT comcons.NUMNODE, lnode.GLCOMP FROM comcons INNER JOIN lnode ON "
                        "comcons.LNODE=lnode.LNODE WHERE comcons.QWATERP>0 ORDER BY comcons.NUMNODE");
  ASSERT_FALSE(consumer.empty());
  const std::string numnode = consumer[0][0], comp = consumer[0][1];
  EXPECT_EQ(Count(demotest::Calc, "SELECT count(*) FROM lnode WHERE NUMNODE=" + numnode), 0);
  // Connected, and every component calculated.
  ASSERT_EQ(Count(demotest::Calc, "SELECT CALC FROM glcomp WHERE GLCOMP=0"), 2);
  ASSERT_TRUE(Db(demotest::Calc).Execute("UPDATE glcomp SET CALC=2"));
  ASSERT_TRUE(Db(demotest::Net).Execute("UPDATE consumer SET GREAL=GREAL+7.5 WHERE NUMNODE=" + numnode));
  EXPECT_EQ(node(std::stol(numnode), 1, 1), 1);
  EXPECT_EQ(Count(demotest::Calc, "SELECT CALC FROM glcomp WHERE GLCOMP=" + comp), 1);
  EXPECT_EQ(Count(demotest::Calc, "SELECT CALC FROM glcomp WHERE GLCOMP=0"), 2);
}

// A water network on the demo's bases: a source, a pump station whose regulator holds the head
// at the far end of the station's second branch (TYPREG 5), and a consumer at that end.
//
//   source 1 --branch 1-- station 2 --branch 2-- consumer 3
//
// The consumer's calculation node is the regulated node: it keeps the regulator's kind beside its
// consumer, whose load it still takes.
TEST_F(NostrelDemoTest, ARegulatedEndNodeKeepsItsKindBesideItsConsumer) {
  ClearNetwork();
  NetExec(ThreeNodeLine("Насосная", 6, 60));
  for (const char* sql : {
           "INSERT INTO pstation (NUMNODE, INPUT) VALUES (2, 1)",
           "INSERT INTO regulat (NUMNODE, NEDGE, NAMOBJ, TYPREG, TYPOBJREG, REGVAL, NBRANCH, WHEREBR) VALUES "
           "(2, 1, "
           "'РД', 5, 1, 40, 2, 2)",
           "INSERT INTO consumer (CODCONS, NUMNODE, LOAD, WHATK) VALUES ('1', 3, 5, 1)",
       })
    ASSERT_TRUE(Db(demotest::Net).Execute(sql)) << sql;
  CMWinVospDlg d;
  WINVOSPINFO info;
  info.strCommand = "F1";
  info.nSystem = 2;
  info.nRegime = 1;
  info.bUseCompar = true;
  ASSERT_TRUE(d.InitCalc(&info));
  ASSERT_TRUE(d.FormGraph(-1));
  auto reg = Query(demotest::Calc, "SELECT NLEDGE FROM ledge WHERE FLAGB=13");
  ASSERT_EQ(reg.size(), 1u);
  auto end = Query(demotest::Calc, "SELECT FL, LOAD FROM lnode WHERE NUMNODE=3");
  ASSERT_EQ(end.size(), 1u);
  EXPECT_EQ(end[0][0], "-" + reg[0][0]);
  EXPECT_EQ(std::stod(end[0][1]), 5);
}

// A pump or a regulator on an inner edge works from its input, whichever end of the edge that is;
// an input that is neither end is told and the node is not formed. A water chamber between a
// reservoir (side 1) and a consumer (side 2) holds the one inner edge, drawn from side 2 to side 1.
TEST_F(NostrelDemoTest, InnerEquipmentRunsFromItsInput) {
  struct Case {
    const char* what;
    int whateq;
    const char* inputKind;  // of the equipment's input: a side (1) or a point (2)
    const char* inputNumber;
    int fromSide;  // the side its edge leaves from; 0: the node refused
  } cases[] = {
      {"pump, input at the edge's second end", 10, "1", "1", 1},
      {"pump, input at the edge's first end", 10, "1", "2", 2},
      {"pump, input not recorded", 10, "Null", "Null", 2},
      {"pump, input at neither end", 10, "2", "5", 0},
      {"regulator, input at the edge's second end", 41, "1", "1", 1},
      {"regulator, input at neither end", 41, "2", "5", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearNetwork();
    const std::string in = std::string(c.inputKind) + ", " + c.inputNumber;
    std::vector<std::string> sqls = ThreeNodeLine("Камера", 7, 20);
    sqls.push_back("INSERT INTO consumer (CODCONS, NUMNODE, LOAD, WHATK) VALUES ('1', 3, 5, 1)");
    sqls.push_back("INSERT INTO edge (NEDGE, NUMNODE, CODDISP1, NNODE1, CODDISP2, NNODE2, WHATEQ, FCODEDGE) VALUES "
                   "(21, 2, 1, 2, 1, 1, " + std::to_string(c.whateq) + ", 1)");
    if (c.whateq == 10) {
      sqls.push_back("INSERT INTO pgroup (NUMNODE, NGROUP, HF, SF, BET, TYPCONTR) VALUES (2, 1, 40, 0.001, 2, 1)");
      sqls.push_back("INSERT INTO pump (NUMNODE, NUMPUMP, NGROUP, NAMOBJ, NEDGE, INPUTCODDISP, INPUTNNODE) VALUES "
                     "(2, 1, 1, 'Н1', 21, " + in + ")");
      sqls.push_back("INSERT INTO stateqp (VIDOBJ, NUMNODE, WHATEQ, NAMOBJ, STATEC, STATEN, IDMEAS) VALUES (9, 2, "
                     "10, 'Н1', 1, 1, 7)");
    } else {
      sqls.push_back("INSERT INTO regulat (NUMNODE, NEDGE, NAMOBJ, TYPREG, TYPOBJREG, REGVAL, INPUTCODDISP, "
                     "INPUTNNODE) VALUES (2, 21, 'РД', 3, 1, 5, " + in + ")");
    }
    for (const std::string& sql : sqls) ASSERT_TRUE(Db(demotest::Net).Execute(sql)) << sql;
    CMWinVospDlg d;
    WINVOSPINFO info;
    info.strCommand = "F1";
    info.nSystem = 2;
    info.nRegime = 1;
    info.bUseCompar = true;
    ASSERT_TRUE(d.InitCalc(&info));
    d.m_bNewStructElements = true;  // as the town's settings give it to a command
    ASSERT_TRUE(d.FormGraph(-1));
    auto edge = Query(demotest::Calc, std::string("SELECT LNODE FROM ledge WHERE FLAGB=") +
                                          (c.whateq == 10 ? "10" : "13"));
    auto sides = Query(demotest::Net, "SELECT LNODE FROM nodext WHERE NUMNODE=2 ORDER BY NODEXT");
    ASSERT_EQ(sides.size(), 2u);
    std::string told;
    for (auto& m : d.m_log) told += std::string(m.text.GetString()) + "\n";
    if (c.fromSide == 0) {
      EXPECT_TRUE(edge.empty());
      EXPECT_EQ(sides[0][0], "");
      EXPECT_NE(told.find("вход не на конце внутреннего ребра 21"), std::string::npos) << told;
    } else {
      ASSERT_EQ(edge.size(), 1u) << told;
      EXPECT_EQ(edge[0][0], sides[size_t(c.fromSide - 1)][0]);
    }
  }
}

// A regulator that holds the end of a branch elsewhere in the network (types 4 and 5): a run of
// its node alone, after an edit, holds that end as a fresh forming does, and so does a run of the
// far end's node; and once the regulator
// holds its own outlet instead, the far end is a load node again, as a fresh forming makes it,
// not held by an edge that went.
TEST_F(NostrelDemoTest, ANodesRunHoldsTheFarEndItsRegulatorHoldsAndLetsItGo) {
  ClearNetwork();
  for (const char* sql : {
           "INSERT INTO node (NUMNODE, NAMENODE, TYPENODE) VALUES (1, 'Водозабор', 1)",
           "INSERT INTO node (NUMNODE, NAMENODE, TYPENODE) VALUES (2, 'Насосная', 6)",
           "INSERT INTO node (NUMNODE, NAMENODE, TYPENODE) VALUES (3, 'Ввод', 5)",
           "INSERT INTO node (NUMNODE, NAMENODE, TYPENODE) VALUES (4, 'Ввод 2', 5)",
           "INSERT INTO branch (NBRANCH, NUMNODE, ANUMNODE) VALUES (1, 1, 2)",
           "INSERT INTO branch (NBRANCH, NUMNODE, ANUMNODE) VALUES (2, 2, 3)",
           "INSERT INTO branch (NBRANCH, NUMNODE, ANUMNODE) VALUES (3, 3, 4)",
           "INSERT INTO nodext (NUMNODE, NODEXT, NBRANCH) VALUES (1, 1, 1)",
           "INSERT INTO nodext (NUMNODE, NODEXT, NBRANCH) VALUES (2, 1, 1)",
           "INSERT INTO nodext (NUMNODE, NODEXT, NBRANCH) VALUES (2, 2, 2)",
           "INSERT INTO nodext (NUMNODE, NODEXT, NBRANCH) VALUES (3, 1, 2)",
           "INSERT INTO nodext (NUMNODE, NODEXT, NBRANCH) VALUES (3, 2, 3)",
           "INSERT INTO nodext (NUMNODE, NODEXT, NBRANCH) VALUES (4, 1, 3)",
           "INSERT INTO source (NUMNODE, WHATW, FIXPRESS) VALUES (1, 2, 60)",
           "INSERT INTO pstation (NUMNODE, INPUT) VALUES (2, 1)",
           "INSERT INTO regulat (NUMNODE, NEDGE, NAMOBJ, TYPREG, TYPOBJREG, REGVAL, NBRANCH, WHEREBR) VALUES "
           "(2, 1, 'РД', 5, 1, 40, 3, 2)",
           "INSERT INTO consumer (CODCONS, NUMNODE, LOAD, WHATK) VALUES ('1', 4, 5, 1)",
       })
    ASSERT_TRUE(Db(demotest::Net).Execute(sql)) << sql;
  auto form = [&](long node) {
    CMWinVospDlg d;
    WINVOSPINFO info;
    info.strCommand = node < 0 ? "F1" : "D" + Num(node);
    info.nSystem = 2;
    info.nRegime = 1;
    info.bUseCompar = true;
    return d.InitCalc(&info) && d.FormGraph(node);
  };
  auto farKind = [&] {
    auto r = Query(demotest::Calc, "SELECT FL FROM lnode WHERE NUMNODE=4");
    return r.size() == 1u ? r[0][0] : std::string("rows: ") + std::to_string(r.size());
  };
  auto regEdge = [&] {
    auto r = Query(demotest::Calc, "SELECT NLEDGE FROM ledge WHERE FLAGB=13");
    return r.size() == 1u ? r[0][0] : std::string("rows: ") + std::to_string(r.size());
  };
  ASSERT_TRUE(form(-1));
  EXPECT_EQ(farKind(), "-" + regEdge());
  // A run of the far end's node alone keeps it held by the regulator of the other node.
  ASSERT_TRUE(Db(demotest::Net).Execute("UPDATE consumer SET LOAD=6"));
  ASSERT_TRUE(form(4));
  EXPECT_EQ(farKind(), "-" + regEdge()) << "a run of the far end's node";
  ASSERT_TRUE(Db(demotest::Net).Execute("UPDATE regulat SET REGVAL=45"));
  ASSERT_TRUE(form(2));
  EXPECT_EQ(farKind(), "-" + regEdge()) << "a run of the regulator's node";
  ASSERT_TRUE(Db(demotest::Net).Execute("UPDATE regulat SET TYPREG=2"));
  ASSERT_TRUE(form(2));
  EXPECT_EQ(farKind(), "1") << "a run of the regulator's node";
  ASSERT_TRUE(form(-1));
  EXPECT_EQ(farKind(), "1") << "a fresh forming";
}

// With the consumer loads kept by inner edge (NewStructElements 2), a consumer hung on a consumer
// connection inside a chamber is carried by the calculation node of the connection's first end:
// its load reaches the graph, in a whole forming and in a run of the chamber alone.
TEST_F(NostrelDemoTest, AConsumerOnAnInnerConnectionIsCarriedByItsFirstEnd) {
  SetGengen("NewStructElements", "2");
  DoneCurBases();  // the settings are read when the bases are opened
  OpenCurBases();
  ClearNetwork();
  NetExec(ThreeNodeLine("Камера", 7, 20));
  for (const char* sql : {
           // The chamber's sides meet at its point 1; a consumer connection leads from it to point 2.
           "INSERT INTO edge (NEDGE, NUMNODE, CODDISP1, NNODE1, CODDISP2, NNODE2, WHATEQ, FCODEDGE) VALUES (21, 2, 1, "
           "1, 2, 1, 1, 1)",
           "INSERT INTO edge (NEDGE, NUMNODE, CODDISP1, NNODE1, CODDISP2, NNODE2, WHATEQ, FCODEDGE) VALUES (22, 2, 2, "
           "1, 1, 2, 1, 1)",
           "INSERT INTO edge (NEDGE, NUMNODE, CODDISP1, NNODE1, CODDISP2, NNODE2, WHATEQ, FCODEDGE) VALUES (23, 2, 2, "
           "1, 2, 2, 132, 1)",
           "INSERT INTO consumer (CODCONS, NUMNODE, NEDGE, LOAD, WHATK) VALUES ('1', 3, Null, 5, 1)",
           "INSERT INTO consumer (CODCONS, NUMNODE, NEDGE, LOAD, WHATK) VALUES ('2', 2, 23, 7, 1)",
       })
    ASSERT_TRUE(Db(demotest::Net).Execute(sql)) << sql;
  for (long node : {-1L, 2L}) {
    SCOPED_TRACE(node < 0 ? "whole network" : "the chamber alone");
    CMWinVospDlg d;
    WINVOSPINFO info;
    info.strCommand = node < 0 ? "F1" : "D2";
    info.nSystem = 2;
    info.nRegime = 1;
    info.bUseCompar = true;
    ASSERT_TRUE(d.InitCalc(&info));
    d.m_bNewStructElements = true;
    ASSERT_TRUE(d.FormGraph(node));
    auto side = Query(demotest::Net, "SELECT LNODE FROM nodext WHERE NUMNODE=2 AND NODEXT=1");
    auto row = Query(demotest::Calc, "SELECT LNODE FROM comcons WHERE NUMNODE=2 AND NEDGE=23");
    ASSERT_EQ(side.size(), 1u);
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(row[0][0], side[0][0]);
    auto load = Query(demotest::Calc, "SELECT LOAD FROM lnode WHERE LNODE=" + (side[0][0].empty() ? "0" : side[0][0]));
    ASSERT_EQ(load.size(), 1u);
    EXPECT_EQ(load[0][0].empty() ? -1.0 : std::stod(load[0][0]), 7.0);
  }
}

// What the forming corrects or leaves out inside a node is told: a valve of positions fully open
// with a resistance, a valve of negative resistance, a pump whose output is its input's node, a
// regulator of an unknown type (with its node's name).
TEST_F(NostrelDemoTest, TheInnerStructuresCorrectionsAreTold) {
  ClearNetwork();
  NetExec(ThreeNodeLine("Камера", 7, 20));
  for (const char* sql : {
           "INSERT INTO edge (NEDGE, NUMNODE, CODDISP1, NNODE1, CODDISP2, NNODE2, WHATEQ, FCODEDGE) VALUES (21, 2, 1, "
           "1, 2, 1, 1, 1)",
           "INSERT INTO edge (NEDGE, NUMNODE, CODDISP1, NNODE1, CODDISP2, NNODE2, WHATEQ, FCODEDGE) VALUES (22, 2, 2, "
           "1, 1, 2, 1, 1)",
           "INSERT INTO valve (NUMNODE, NAMOBJ, NEDGE, FROLLV, RES) VALUES (2, 'З1', 22, 1, -1)",
           "INSERT INTO edge (NEDGE, NUMNODE, CODDISP1, NNODE1, CODDISP2, NNODE2, WHATEQ, FCODEDGE) VALUES (23, 2, 2, "
           "1, 1, 2, 1, 1)",
           "INSERT INTO valve (NUMNODE, NAMOBJ, NEDGE, FROLLV, NUMROLLV, RES) VALUES (2, 'З2', 23, 5, 5, 2)",
           "INSERT INTO edge (NEDGE, NUMNODE, CODDISP1, NNODE1, CODDISP2, NNODE2, WHATEQ, FCODEDGE) VALUES (24, 2, 1, "
           "1, 2, 1, 10, 1)",
           "INSERT INTO pgroup (NUMNODE, NGROUP, HF, SF, BET, TYPCONTR) VALUES (2, 1, 40, 0.001, 2, 1)",
           "INSERT INTO pump (NUMNODE, NUMPUMP, NGROUP, NAMOBJ, NEDGE, INPUTCODDISP, INPUTNNODE) VALUES (2, 1, 1, "
           "'Н1', 24, 1, 1)",
           "INSERT INTO stateqp (VIDOBJ, NUMNODE, WHATEQ, NAMOBJ, STATEC, STATEN, IDMEAS) VALUES (9, 2, 10, 'Н1', 1, "
           "1, 7)",
           "INSERT INTO edge (NEDGE, NUMNODE, CODDISP1, NNODE1, CODDISP2, NNODE2, WHATEQ, FCODEDGE) VALUES (25, 2, 2, "
           "1, 2, 2, 41, 1)",
           "INSERT INTO regulat (NUMNODE, NEDGE, NAMOBJ, TYPREG, TYPOBJREG, REGVAL, INPUTCODDISP, INPUTNNODE) VALUES "
           "(2, 25, 'РД', 9, 1, 5, 2, 1)",
       })
    ASSERT_TRUE(Db(demotest::Net).Execute(sql)) << sql;
  CMWinVospDlg d;
  WINVOSPINFO info;
  info.strCommand = "F1";
  info.nSystem = 2;
  info.nRegime = 1;
  info.bUseCompar = true;
  ASSERT_TRUE(d.InitCalc(&info));
  d.m_bNewStructElements = true;
  ASSERT_TRUE(d.FormGraph(-1));
  std::string told;
  for (auto& m : d.m_log) told += std::to_string(m.type) + " " + m.text.GetString() + "\n";
  for (const char* text : {"5 Задвижка З2 узла Камера: сопротивление исправлено",
                           "40 Задвижка З1 узла Камера: отрицательное сопротивление",
                           "42 Насос Н1 узла Камера: вход и выход в одном расчётном узле",
                           "41 Регулятор узла Камера (2): неизвестный тип"})
    EXPECT_NE(told.find(text), std::string::npos) << text << "\n" << told;
  // The corrected valve joins its ends; the one of negative resistance forms nothing.
  EXPECT_EQ(Count(demotest::Calc, "SELECT count(*) FROM ledge WHERE NBRANCH IN (22, 23)"), 0);
  auto sides = Query(demotest::Net, "SELECT LNODE FROM nodext WHERE NUMNODE=2 ORDER BY NODEXT");
  ASSERT_EQ(sides.size(), 2u);
  EXPECT_EQ(sides[0][0], sides[1][0]);
}

// A node whose sides stay apart has one calculation node per side, in a heat network too (its
// count of branches gives two sides each), and none left over without a side.
TEST_F(NostrelDemoTest, ANodeWhoseSidesStayApartHasOneCalculationNodePerSide) {
  auto node = Query(demotest::Net,
                    "SELECT NUMNODE FROM node WHERE INDNODE>=2 AND TYPENODE=4 ORDER BY NUMNODE");
  ASSERT_FALSE(node.empty());
  const std::string n = node[0][0];
  ASSERT_TRUE(Db(demotest::City).Execute(
      "INSERT INTO corresp (VIDOBJ, TYPENODE, TNAMNODE, TYPETOPO, FICT) VALUES (3, 903, 'sides apart', 3, 0)"));
  ASSERT_TRUE(Db(demotest::Net).Execute("UPDATE node SET TYPENODE=903 WHERE NUMNODE=" + n));
  CMWinVospDlg d;
  WINVOSPINFO info;
  info.strCommand = "F1";
  info.nSystem = 1;
  info.nRegime = 1;
  info.bUseCompar = true;
  ASSERT_TRUE(d.InitCalc(&info));
  ASSERT_TRUE(d.FormGraph(-1));
  long sides = Count(demotest::Net, "SELECT count(*) FROM nodext WHERE NUMNODE=" + n);
  EXPECT_GE(sides, 4);
  EXPECT_EQ(Count(demotest::Calc, "SELECT count(*) FROM lnode WHERE NUMNODE=" + n), sides);
  EXPECT_EQ(Count(demotest::Net, "SELECT count(DISTINCT LNODE) FROM nodext WHERE NUMNODE=" + n), sides);
}

}  // namespace
