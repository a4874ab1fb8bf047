// Inner edges of a structured node: the calculation edge kind of each record, short pipes, and the
// highest point numbers and counters the set keeps per line.
#include <gtest/gtest.h>

#include "nostrel/NodeEdgeSet.h"

namespace {

VOSPEDGE Edge(BYTE whateq, BYTE line, double res = 1, float regValue = 0, BYTE edgeKind = 0) {
  VOSPEDGE e;
  e.number = 7;
  e.pump = 70;
  e.whateq = whateq;
  e.line = line;
  e.res = res;
  e.regValue = regValue;
  e.edgeKind = edgeKind;
  return e;
}

TEST(NodeEdgeSetTest, EdgeKindsOfTheRecords) {
  struct Case {
    const char* what;
    int system;
    VOSPEDGE edge;
    int flagb;
    long objNum;
  } cases[] = {
      {"heat pipe, supply", 1, Edge(0, 1), 5, 7},
      {"heat pipe, return", 1, Edge(1, 2), 6, 7},
      {"heat pipe joining the lines", 1, Edge(0, 3), 7, 7},
      {"water pipe", 2, Edge(0, 1), 5, 7},
      {"water pipe keeps 5 whatever its line", 2, Edge(0, 2), 5, 7},
      {"regulator without a value is a pipe of its line", 1, Edge(41, 2, 1, -1, 13), 6, 7},
      {"regulator with zero value is a pipe", 1, Edge(41, 3, 1, 0, 13), 7, 7},
      {"regulator with a value", 1, Edge(41, 1, 1, 0.5f, 13), 13, 7},
      {"first pump half", 1, Edge(10, 1, 1, 0, 10), 10, 70},
      {"second pump half", 2, Edge(10, 1, 1, 0, 11), 11, 70},
      {"consumer connection", 1, Edge(132, 3), 3, 7},
      {"other equipment", 1, Edge(50, 1), 5, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.edge.GetFlagB(c.system), c.flagb);
    EXPECT_EQ(c.edge.GetObjNum(), c.objNum);
  }
}

TEST(NodeEdgeSetTest, ShortPipesAreZeroResistancePipesOffTheJoiningLine) {
  EXPECT_TRUE(Edge(0, 1, 0).IsShortPipe(1));
  EXPECT_TRUE(Edge(1, 2, 0).IsShortPipe(1));
  EXPECT_FALSE(Edge(0, 3, 0).IsShortPipe(1));  // joins supply and return: never merged
  EXPECT_TRUE(Edge(0, 3, 0).IsShortPipe(2));   // line 3 means nothing outside heat
  EXPECT_FALSE(Edge(0, 1, 0.2).IsShortPipe(1));
  EXPECT_FALSE(Edge(132, 1, 0).IsShortPipe(1));
  EXPECT_FALSE(Edge(41, 1, 0).IsShortPipe(1));
}

TEST(NodeEdgeSetTest, NoteEndsRaisesTheNumbersOfTheEndsLines) {
  CNodeEdgeSet set;
  // A joining heat edge between connection points 4 and 7: the even one is the return's.
  set.NoteEnds(1, false, false, 1, 4, 1, 7, 3);
  EXPECT_EQ(set.m_nMaxConn2, 4);
  EXPECT_EQ(set.m_nMaxConn1, 7);
  EXPECT_FALSE(set.HasCounted());
  // Inner points on the return line; a lower number never lowers the highest.
  set.NoteEnds(1, true, true, 2, 6, 1, 2, 2);
  EXPECT_EQ(set.m_nMaxInner2, 6);
  EXPECT_EQ(set.m_nMaxConn2, 4);
  EXPECT_EQ(set.m_nShort[1], 1);
  EXPECT_EQ(set.m_nCounted[1], 1);
  EXPECT_TRUE(set.HasCounted());
  // Outside heat every edge is on line 1, whatever line it names.
  set.NoteEnds(2, true, true, 2, 8, 2, 9, 3);
  EXPECT_EQ(set.m_nMaxInner1, 9);
  EXPECT_EQ(set.m_nMaxInner2, 6);
  EXPECT_EQ(set.m_nShort[0], 1);
  EXPECT_EQ(set.m_nCounted[0], 1);
  EXPECT_EQ(set.m_nCounted[2], 0);
}

TEST(NodeEdgeSetTest, ClearForgetsNumbersCountersAndRecords) {
  CNodeEdgeSet set;
  set.NoteEnds(1, true, true, 1, 3, 2, 5, 1);
  set.m_nPumps = 1;
  set.m_points[3] = 1;
  set.AddEdge(new VOSPEDGE(Edge(0, 1)));
  set.AddEdge(new VOSPEDGE(Edge(10, 1)));
  EXPECT_EQ(set.m_edges.GetCount(), 2);
  set.Clear();
  EXPECT_EQ(set.m_edges.GetCount(), 0);
  EXPECT_EQ(set.m_points.GetCount(), 0);
  EXPECT_EQ(set.m_nMaxConn1 + set.m_nMaxInner1 + set.m_nShort[0] + set.m_nCounted[0] + set.m_nPumps, 0);
  EXPECT_FALSE(set.HasCounted());
  // The set frees what it holds when it goes (checked by the sanitizers where they run).
  set.AddEdge(new VOSPEDGE(Edge(41, 2)));
}

}  // namespace
