// The exports the map calls without a dialog, on the demo town: a node's inner edges drawn on the
// map again (WrStStr) and a node's structure deleted (DelInstrN), each all or nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "DemoCurBases.h"
#include "pelkad/Pelkad.h"
#include "semvolt/CurBases.h"

namespace {

class PelkadExports : public demotest::DemoCurBasesTest {
 protected:
  int Redraw(long node, int countOnly) {
    return WrStStr(GetCurDB(4), GetCurDB(14), GetCurDB(3), GetCurDB(6), GetCurDB(0), CString(), node,
                   countOnly);
  }
  std::string EdgeList(long node) {
    std::string list;
    for (auto& r : Query(demotest::Net, "SELECT NEDGE FROM edge WHERE NUMNODE = " + std::to_string(node)))
      list += (list.empty() ? "" : ",") + r[0];
    return list;
  }
  // The rows a node's structure spans, counted table by table.
  std::string Counts(long node, const std::string& edges) {
    const std::string n = std::to_string(node);
    std::string out;
    for (const char* t : {"scr", "scrxy", "scrsq"})
      out += std::to_string(Count(demotest::Scr, std::string("SELECT count(*) FROM ") + t +
                                                     " WHERE VIDOBJ = 4 AND NUM IN (" + edges + ")")) +
             " ";
    out += std::to_string(Count(demotest::Net, "SELECT count(*) FROM edge WHERE NUMNODE = " + n)) + " ";
    out += std::to_string(Count(demotest::Net, "SELECT count(*) FROM valve WHERE NUMNODE = " + n)) + " ";
    out += std::to_string(
        Count(demotest::Net, "SELECT count(*) FROM stateqp WHERE VIDOBJ = 3 AND NUMNODE = " + n));
    return out;
  }
  // The point at a position of the rows a query gives (X, Y), none past them.
  std::vector<double> Point(const std::string& sql, size_t at = 0) {
    auto rows = Query(demotest::Scr, sql);
    if (rows.size() <= at) return {};
    return {std::stod(rows[at][0]), std::stod(rows[at][1])};
  }
};

// Every chamber's edges are drawn from the node's position to the second point of their exit's
// branch counted from the node; counting writes nothing; node types without inner drawing give 0
// and nodes without edges 2.
TEST_F(PelkadExports, EveryChambersEdgesAreDrawnFromTheNodeToTheirExits) {
  auto chambers =
      Query(demotest::Net,
            "SELECT DISTINCT edge.NUMNODE FROM edge INNER JOIN node ON node.NUMNODE = edge.NUMNODE "
            "WHERE node.TYPENODE = 3 ORDER BY edge.NUMNODE");
  ASSERT_GT(chambers.size(), 5u);
  const std::string before =
      Query(demotest::Scr, "SELECT count(*), sum(X), sum(Y) FROM scrxy WHERE VIDOBJ = 4")[0][0];
  for (auto& c : chambers) EXPECT_EQ(Redraw(std::stol(c[0]), 1), 0) << c[0];
  EXPECT_EQ(Query(demotest::Scr, "SELECT count(*), sum(X), sum(Y) FROM scrxy WHERE VIDOBJ = 4")[0][0],
            before);

  int checked = 0;
  for (auto& c : chambers) {
    const long node = std::stol(c[0]);
    ASSERT_EQ(Redraw(node, 0), 0) << node;
    const auto at = Point("SELECT X, Y FROM scrxy WHERE VIDOBJ = 3 AND NUM = " + c[0] + " ORDER BY NPOINT");
    ASSERT_EQ(at.size(), 2u);
    for (auto& e :
         Query(demotest::Net,
               "SELECT edge.NEDGE, edge.CODDISP1, edge.NNODE1, edge.CODDISP2, edge.NNODE2 FROM edge "
               "INNER JOIN valve ON valve.NEDGE = edge.NEDGE WHERE edge.NUMNODE = " +
                   c[0])) {
      SCOPED_TRACE(e[0]);
      const std::string exit = e[1] == "1" ? e[2] : e[4];
      auto branch =
          Query(demotest::Net,
                "SELECT nodext.NBRANCH, branch.NUMNODE FROM nodext INNER JOIN branch ON branch.NBRANCH = "
                "nodext.NBRANCH WHERE nodext.NUMNODE = " +
                    c[0] + " AND nodext.NODEXT = " + exit);
      ASSERT_EQ(branch.size(), 1u);
      const std::string order = branch[0][1] == c[0] ? "NPOINT" : "NPOINT DESC";
      const auto far = Point(
          "SELECT X, Y FROM scrxy WHERE VIDOBJ = 0 AND NUM = " + branch[0][0] + " ORDER BY " + order, 1);
      const auto p1 = Point("SELECT X, Y FROM scrxy WHERE VIDOBJ = 4 AND NUM = " + e[0] + " AND NPOINT = 1");
      const auto p2 = Point("SELECT X, Y FROM scrxy WHERE VIDOBJ = 4 AND NUM = " + e[0] + " AND NPOINT = 2");
      ASSERT_EQ(p1.size(), 2u);
      ASSERT_EQ(p2.size(), 2u);
      ASSERT_EQ(far.size(), 2u);
      for (int k = 0; k < 2; ++k) {
        EXPECT_NEAR(p1[k], at[k], 0.01);
        EXPECT_NEAR(p2[k], far[k], 0.01);
      }
      ++checked;
    }
  }
  EXPECT_GT(checked, 30);

  // The pump station's type has no inner drawing; a chamber without edges draws nothing.
  EXPECT_EQ(Redraw(79, 0), 0);
  auto bare =
      Query(demotest::Net,
            "SELECT NUMNODE FROM node WHERE TYPENODE = 3 AND NUMNODE NOT IN (SELECT NUMNODE FROM edge) "
            "ORDER BY NUMNODE");
  if (!bare.empty()) {
    EXPECT_EQ(Redraw(std::stol(bare[0][0]), 0), 2);
  }
}

// The export keeps the recordsets of one call for the next while its bases' tables stay as they
// were: a column that another connection takes away between two calls is no longer read, and the
// node is drawn as before.
TEST_F(PelkadExports, TheNextRedrawReadsTheTablesAsTheyAreNow) {
  const long node = 3;
  const std::string edges = EdgeList(node);
  ASSERT_FALSE(edges.empty());
  const std::string drawn = "SELECT NUM, NPOINT, X, Y FROM scrxy WHERE VIDOBJ = 4 AND NUM IN (" + edges +
                            ") ORDER BY NUM, NPOINT";
  ASSERT_EQ(Redraw(node, 0), 0);
  const auto before = Query(demotest::Scr, drawn);
  ASSERT_FALSE(before.empty());
  ASSERT_TRUE(Db(demotest::Net).Execute("ALTER TABLE valve DROP COLUMN RES"));
  EXPECT_EQ(Redraw(node, 0), 0);
  EXPECT_EQ(Query(demotest::Scr, drawn), before);
  EXPECT_EQ(Redraw(4, 0), 0);
}

// A chamber drawn whole (a rectangle) whose branches end at its centre, with no scheme: its inner
// points sit at the centre too, so every edge would be a line of no length; the writer refuses the
// first, and the chamber's objects stay as they were.
TEST_F(PelkadExports, AChamberWhoseEdgesWouldHaveNoLengthIsLeftAsItWas) {
  const long node = 3;
  const std::string edges = EdgeList(node);
  const auto at = Point("SELECT X, Y FROM scrxy WHERE VIDOBJ = 3 AND NUM = 3 ORDER BY NPOINT");
  ASSERT_EQ(at.size(), 2u);
  ASSERT_EQ(Count(demotest::Net, "SELECT count(*) FROM edgeged WHERE NUMNODE = 3"), 0);
  ASSERT_TRUE(Db(demotest::Net).Execute("UPDATE node SET TYPENODE = 8 WHERE NUMNODE = 3"));
  ASSERT_EQ(Query(demotest::City, "SELECT TYPESCR FROM corresp WHERE TYPENODE = 8")[0][0], "1");
  // The rectangle's second and third corners lie across its centre, where the branches end.
  ASSERT_TRUE(Db(demotest::Scr).Execute("DELETE FROM scrxy WHERE VIDOBJ = 3 AND NUM = 3"));
  const double corners[3][2] = {{-5, -5}, {5, -5}, {-5, 5}};
  for (int k = 0; k < 3; ++k) {
    char sql[200];
    std::snprintf(sql, sizeof sql, "INSERT INTO scrxy (VIDOBJ, NUM, NPOINT, X, Y) VALUES (3, 3, %d, %.6f, %.6f)",
                  k + 1, at[0] + corners[k][0], at[1] + corners[k][1]);
    ASSERT_TRUE(Db(demotest::Scr).Execute(sql));
  }
  const std::string drawn = "SELECT NUM, NPOINT, X, Y FROM scrxy WHERE VIDOBJ = 4 AND NUM IN (" + edges +
                            ") ORDER BY NUM, NPOINT";
  const auto before = Query(demotest::Scr, drawn);
  EXPECT_EQ(Redraw(node, 1), 0);
  EXPECT_EQ(Redraw(node, 0), 1);
  EXPECT_EQ(Query(demotest::Scr, drawn), before);
}

// A chamber whose points have no place is left as it was, counted or drawn (1): a branch of its
// exits keeps fewer points than the drawing takes from it (a chamber drawn by its edges takes the
// second from the node), or its node type is drawn neither whole nor as a figure (screen kind 4),
// so that its scheme of inner points has no box of exits to be scaled into.
TEST_F(PelkadExports, AChamberWhosePointsHaveNoPlaceIsLeftAsItWas) {
  const std::string branch =
      Query(demotest::Net, "SELECT NBRANCH FROM nodext WHERE NUMNODE = 3 ORDER BY NODEXT")[0][0];
  const struct {
    const char* what;
    long node;
    std::vector<std::pair<int, std::string>> changes;
  } cases[] = {
      {"a branch of one point",
       3,
       {{demotest::Scr, "DELETE FROM scrxy WHERE VIDOBJ = 0 AND NUM = " + branch + " AND NPOINT > 1"}}},
      {"a scheme without a box", 6, {{demotest::City, "UPDATE corresp SET TYPESCR = 4 WHERE TYPENODE = 3"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string edges = EdgeList(c.node);
    ASSERT_FALSE(edges.empty());
    ASSERT_EQ(Redraw(c.node, 0), 0);
    const std::string objects = Counts(c.node, edges);
    const std::string drawn = "SELECT NUM, NPOINT, X, Y FROM scrxy WHERE VIDOBJ = 4 AND NUM IN (" + edges +
                              ") ORDER BY NUM, NPOINT";
    const auto before = Query(demotest::Scr, drawn);
    for (const auto& [base, sql] : c.changes) ASSERT_TRUE(Db(base).Execute(sql)) << sql;
    EXPECT_EQ(Redraw(c.node, 1), 1);
    EXPECT_EQ(Redraw(c.node, 0), 1);
    EXPECT_EQ(Counts(c.node, edges), objects);
    EXPECT_EQ(Query(demotest::Scr, drawn), before);
  }
}

// A chamber drawn whole takes its inner points from its scheme, scaled into the box of its exits:
// the scheme's structure points count whether their yes is stored as the scheme editor and the demo
// write it (1) or as a bound yes is stored (-1), and both give the same lines, each inner end
// inside the box. The demo chamber's branches are moved apart at the node so that the box has room.
TEST_F(PelkadExports, ASchemesStructurePointsAreTakenWhateverTheirYesIsStoredAs) {
  const long node = 6;
  const std::string n = std::to_string(node);
  ASSERT_GT(Count(demotest::Net, "SELECT count(*) FROM scrged WHERE NUMNODE = " + n + " AND STRUCT = 1"), 0);
  const std::string type = Query(demotest::Net, "SELECT TYPENODE FROM node WHERE NUMNODE = " + n)[0][0];
  ASSERT_TRUE(Db(demotest::City).Execute("UPDATE corresp SET TYPESCR = 1 WHERE TYPENODE = " + type));
  const auto centre = Point("SELECT X, Y FROM scrxy WHERE VIDOBJ = 3 AND NUM = " + n + " ORDER BY NPOINT");
  ASSERT_EQ(centre.size(), 2u);
  // Drawn whole, the chamber is a rectangle about its centre (its second and third corners across it).
  ASSERT_TRUE(Db(demotest::Scr).Execute("DELETE FROM scrxy WHERE VIDOBJ = 3 AND NUM = " + n));
  const double corners[3][2] = {{-5, -5}, {5, -5}, {-5, 5}};
  for (int k = 0; k < 3; ++k) {
    char sql[200];
    std::snprintf(sql, sizeof sql, "INSERT INTO scrxy (VIDOBJ, NUM, NPOINT, X, Y) VALUES (3, %ld, %d, %.6f, %.6f)",
                  node, k + 1, centre[0] + corners[k][0], centre[1] + corners[k][1]);
    ASSERT_TRUE(Db(demotest::Scr).Execute(sql));
  }
  // The exits' box runs from 20 m left of and below the centre to 30 m right of and 10 m above it.
  const double shifts[3][2] = {{-20, 0}, {0, -20}, {30, 10}};
  auto branches = Query(demotest::Net,
                        "SELECT DISTINCT nodext.NBRANCH, branch.NUMNODE FROM nodext INNER JOIN branch ON "
                        "branch.NBRANCH = nodext.NBRANCH WHERE nodext.NUMNODE = " +
                            n + " ORDER BY nodext.NBRANCH");
  ASSERT_EQ(branches.size(), 3u);
  for (size_t b = 0; b < branches.size(); ++b) {
    const std::string end = branches[b][1] == n ? "(SELECT min(NPOINT)" : "(SELECT max(NPOINT)";
    char sql[400];
    std::snprintf(sql, sizeof sql,
                  "UPDATE scrxy SET X = %.6f, Y = %.6f WHERE VIDOBJ = 0 AND NUM = %s AND NPOINT = %s FROM scrxy "
                  "WHERE VIDOBJ = 0 AND NUM = %s)",
                  centre[0] + shifts[b][0], centre[1] + shifts[b][1], branches[b][0].c_str(), end.c_str(),
                  branches[b][0].c_str());
    ASSERT_TRUE(Db(demotest::Scr).Execute(sql)) << sql;
  }
  const std::string edges = EdgeList(node);
  const std::string drawn = "SELECT NUM, NPOINT, X, Y FROM scrxy WHERE VIDOBJ = 4 AND NUM IN (" + edges +
                            ") ORDER BY NUM, NPOINT";
  std::vector<std::vector<std::string>> lines;
  for (const char* yes : {"1", "-1"}) {
    SCOPED_TRACE(yes);
    ASSERT_TRUE(Db(demotest::Net).Execute(std::string("UPDATE scrged SET STRUCT = ") + yes +
                                          " WHERE NUMNODE = " + n + " AND STRUCT <> 0"));
    ASSERT_EQ(Redraw(node, 0), 0);
    const auto rows = Query(demotest::Scr, drawn);
    ASSERT_FALSE(rows.empty());
    if (lines.empty()) lines = rows;
    EXPECT_EQ(rows, lines);
  }
  // Each edge runs from its exit to an inner point inside the box of the exits, away from the
  // node's position (where inner points sit without a scheme).
  int inside = 0;
  for (auto& e : Query(demotest::Net, "SELECT NEDGE, CODDISP1, CODDISP2 FROM edge WHERE NUMNODE = " + n)) {
    if (e[1] != "1" || e[2] != "2") continue;
    const auto p = Point("SELECT X, Y FROM scrxy WHERE VIDOBJ = 4 AND NUM = " + e[0] + " AND NPOINT = 2");
    ASSERT_EQ(p.size(), 2u) << e[0];
    EXPECT_GE(p[0], centre[0] - 20.01) << e[0];
    EXPECT_LE(p[0], centre[0] + 30.01) << e[0];
    EXPECT_GE(p[1], centre[1] - 20.01) << e[0];
    EXPECT_LE(p[1], centre[1] + 10.01) << e[0];
    EXPECT_GT(std::fabs(p[0] - centre[0]), 1) << e[0];
    ++inside;
  }
  EXPECT_GT(inside, 0);
}

// A node's reads and writes are one transaction over the network, graphics and classifier bases,
// begun by the export and ended by it however the node ends (drawn, counted, a node type without
// inner drawing): no base is left in a transaction or locked, so another connection writes to
// each at once. A transaction its caller holds on a base is joined and left to the caller.
TEST_F(PelkadExports, ARedrawEndsTheTransactionItBeganAndLeavesTheCallersOwn) {
  const long node = 3;
  CDatabNet* const bases[] = {GetCurDB(4), GetCurDB(14), GetCurDB(3)};
  auto othersWrite = [&] {
    EXPECT_TRUE(Db(demotest::Net).Execute("UPDATE node SET NAMENODE = NAMENODE WHERE NUMNODE = 3"));
    EXPECT_TRUE(Db(demotest::Scr).Execute("UPDATE scr SET DLEVEL = DLEVEL WHERE VIDOBJ = 3 AND NUM = 3"));
    EXPECT_TRUE(Db(demotest::City).Execute("UPDATE corresp SET TNAMNODE = TNAMNODE"));
  };
  const std::string type = Query(demotest::Net, "SELECT TYPENODE FROM node WHERE NUMNODE = 3")[0][0];
  const struct {
    const char* what;
    int countOnly;
    const char* invalv;
  } cases[] = {{"drawn", 0, "1"}, {"counted", 1, "1"}, {"no inner drawing", 0, "0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(Db(demotest::City).Execute(std::string("UPDATE corresp SET INVALV = ") + c.invalv +
                                           " WHERE TYPENODE = " + type));
    EXPECT_EQ(Redraw(node, c.countOnly), 0);
    for (CDatabNet* db : bases) EXPECT_FALSE(db->IsInTransaction());
    othersWrite();
  }
  ASSERT_TRUE(GetCurDB(3)->BeginTrans());
  EXPECT_EQ(Redraw(node, 0), 0);
  EXPECT_TRUE(GetCurDB(3)->IsInTransaction());
  EXPECT_FALSE(GetCurDB(4)->IsInTransaction());
  EXPECT_FALSE(GetCurDB(14)->IsInTransaction());
  EXPECT_TRUE(GetCurDB(3)->CommitTrans());
  othersWrite();
}

// The readings that do not depend on the node (here the node's type, CORRESP) are kept from one
// call to the next only while the classifier base's rows stay as they were: a change by another
// connection and one by the export's own connection each have them read again, and the drawing
// follows (a node type without inner valves draws nothing).
TEST_F(PelkadExports, AKeptReadingIsReadAgainAfterAnyConnectionChangesItsTable) {
  const long node = 3;
  const std::string edges = EdgeList(node);
  ASSERT_FALSE(edges.empty());
  const std::string type = Query(demotest::Net, "SELECT TYPENODE FROM node WHERE NUMNODE = 3")[0][0];
  const std::string objects = "FROM scr WHERE VIDOBJ = 4 AND NUM IN (" + edges + ")";
  auto drawn = [&] { return Count(demotest::Scr, "SELECT count(*) " + objects); };
  // Drawn twice: the second call draws from what the first read and kept.
  for (int call = 0; call < 2; ++call) {
    ASSERT_TRUE(Db(demotest::Scr).Execute("DELETE " + objects));
    EXPECT_EQ(Redraw(node, 0), 0);
    EXPECT_GT(drawn(), 0) << call;
  }
  ASSERT_TRUE(Db(demotest::Scr).Execute("DELETE " + objects));
  ASSERT_TRUE(Db(demotest::City).Execute("UPDATE corresp SET INVALV = 0 WHERE TYPENODE = " + type));
  EXPECT_EQ(Redraw(node, 0), 0);
  EXPECT_EQ(drawn(), 0) << "another connection's change";
  GetCurDB(3)->ExecuteSQL(CString(("UPDATE corresp SET INVALV = 1 WHERE TYPENODE = " + type).c_str()));
  EXPECT_EQ(Redraw(node, 0), 0);
  EXPECT_GT(drawn(), 0) << "the export's own connection's change";
}

// Deleting a node's structure: its edges, their map objects, its valves and their states go; a
// valve with an equipment code of its own is taken off its edge and kept (a valve needs no edge).
TEST_F(PelkadExports, ANodesStructureGoesWholeOrNotAtAll) {
  // The node's valves as no scheme draws them (a drawn valve carries its symbol's codes).
  ASSERT_TRUE(Db(demotest::Net).Execute("UPDATE valve SET CODEQUIP = NULL, CODTPEQUIP = 0 WHERE NUMNODE = 3"));
  const long node = 3;
  const std::string edges = EdgeList(node);
  const std::string before = Counts(node, edges);
  ASSERT_FALSE(edges.empty());
  EXPECT_EQ(before.substr(0, 5), "6 12 ");
  const std::string last = edges.substr(edges.rfind(',') + 1);
  ASSERT_TRUE(Db(demotest::Net).Execute("UPDATE valve SET CODEQUIP = 7 WHERE NEDGE = " + last));
  // A valve with an identity of its own is taken off its edge and kept (a valve needs no edge);
  // the rest goes.
  EXPECT_EQ(DelInstrN(GetCurDB(4), GetCurDB(14), node), 0);
  EXPECT_EQ(Counts(node, edges), "0 0 0 0 1 1");
  EXPECT_EQ(Count(demotest::Net, "SELECT count(*) FROM valve WHERE NUMNODE = 3 AND NEDGE IS NULL AND CODEQUIP = 7"),
            1);
  // Another node keeps its structure.
  EXPECT_EQ(Count(demotest::Net, "SELECT count(*) FROM edge WHERE NUMNODE = 4"), 6);
  // A node without inner edges: nothing to do.
  EXPECT_EQ(DelInstrN(GetCurDB(4), GetCurDB(14), node), 0);
}

// The map objects of a redraw and of a removal are written through the network connection where
// the graphics base is joined into it for the edit. Once the export has ended, that connection
// names no table of the graphics base, neither in its table list nor in its catalogue, so a later
// statement or table list of the network base cannot reach the other base's tables.
TEST_F(PelkadExports, AfterAnEditTheNetworkConnectionNamesNoTableOfTheGraphicsBase) {
  CDatabNet* const net = GetCurDB(4);
  auto listed = [](const CStringArray& names) {
    std::string out = " ";
    for (INT_PTR i = 0; i < names.GetSize(); ++i) out += std::string(names[i]) + " ";
    return out;
  };
  const std::string before = listed(net->m_tableNames);
  ASSERT_LT(net->isTable("SCRSQ"), 0);
  const long node = 3;
  const std::string edges = EdgeList(node);
  const struct {
    const char* what;
    std::function<int()> edit;
    const char* counts;
  } cases[] = {{"redrawn", [&] { return Redraw(node, 0); }, "6 12 "},
               {"removed", [&] { return DelInstrN(net, GetCurDB(14), node); }, "0 0 0 "}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.edit(), 0);
    EXPECT_EQ(Counts(node, edges).substr(0, std::string(c.counts).size()), c.counts);
    EXPECT_EQ(listed(net->m_tableNames), before);
    CStringArray types, catalogue;
    ReadTableList(net, types, catalogue);
    EXPECT_EQ(listed(catalogue).find(" SCRSQ "), std::string::npos);
    for (CDatabNet* db : {net, GetCurDB(14)}) EXPECT_FALSE(db->IsInTransaction());
  }
}

}  // namespace
