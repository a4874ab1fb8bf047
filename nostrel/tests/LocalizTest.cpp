// Localisation of a damaged region on the demo town's heat network: the valves chosen cut the
// damage off from every source (checked by a search of its own over the graph), each of them is
// needed, and the consumers reported cut off are exactly those that lose every source.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "DemoCurBases.h"
#include "nostrel/Localiz.h"
#include "tolvar/ProgressDlg.h"

namespace {

class LocalizDemoTest : public demotest::DemoCurBasesTest {
 protected:
  // The heat branches with both lines (supply and return), in number order.
  std::vector<long> HeatPipes() {
    std::vector<long> out;
    for (auto& r : Query(demotest::Net, "SELECT NBRANCH FROM nodext GROUP BY NBRANCH HAVING count(*)=4 ORDER BY NBRANCH"))
      out.push_back(std::stol(r[0]));
    return out;
  }
  // Graph nodes reached from `from` over the branches not blocked.
  static std::vector<char> Reach(CLocaliz& g, const std::vector<long>& from, const std::vector<char>& blocked) {
    std::vector<std::vector<long>> adj(size_t(g.m_nNodes));
    for (long k = 0; k < g.m_nBranches; ++k) {
      long a, b;
      if (blocked[size_t(k)] || !g.GetBranchEnds(g.m_branches[size_t(k)], a, b, false)) continue;
      adj[size_t(a)].push_back(b);
      adj[size_t(b)].push_back(a);
    }
    std::vector<char> seen(size_t(g.m_nNodes), 0);
    std::vector<long> stack(from);
    for (long n : from) seen[size_t(n)] = 1;
    while (!stack.empty()) {
      long n = stack.back();
      stack.pop_back();
      for (long m : adj[size_t(n)])
        if (!seen[size_t(m)]) seen[size_t(m)] = 1, stack.push_back(m);
    }
    return seen;
  }
  static bool AnySource(const CLocaliz& g, const std::vector<char>& seen) {
    for (long s : g.m_sources)
      if (seen[size_t(s)]) return true;
    return false;
  }
  static long InnerEdgeIndex(const CLocaliz& g, long nedge) {
    for (long k = 0; k < g.m_nBranches; ++k)
      if (!g.m_branches[size_t(k)].IsLine() && g.m_branches[size_t(k)].object == nedge) return k;
    return -1;
  }
};

// Sources only, terminal consumers as feeds too, and the third phase with closed valves taken as open.
TEST_F(LocalizDemoTest, ChosenValvesCutTheDamagedPipeOffFromEveryFeed) {
  std::vector<long> pipes = HeatPipes();
  ASSERT_FALSE(pipes.empty());
  for (auto [consumerFeeds, openClosed] : {std::pair{false, false}, {true, false}, {false, true}}) {
  SCOPED_TRACE(std::string(consumerFeeds ? "consumer feeds" : "sources") + (openClosed ? ", open closed" : ""));
  int localised = 0;
  for (long pipe : pipes) {
    SCOPED_TRACE(pipe);
    CMMap<long, long> branches, edges;
    branches[pipe] = 0;
    CLocaliz run(nullptr, 1, 1, 1, consumerFeeds, openClosed, false, 0, &branches, &edges);
    long result = run.Run();
    m_boxes->Clear();
    if (result == -4) continue;  // a damage next to a source or without a valve on some path
    ASSERT_EQ(result, 1);
    ++localised;
    // The pristine graph, as before any cut.
    CMMap<long, long> branches2, edges2;
    branches2[pipe] = 0;
    CLocaliz g(nullptr, 1, 1, 1, false, false, false, 0, &branches2, &edges2);
    ASSERT_GT(g.BuildGraph(), 0);
    std::vector<char> closed(size_t(g.m_nBranches), 0);
    for (long k = 0; k < g.m_nBranches; ++k) closed[size_t(k)] = g.m_branches[size_t(k)].opening == 0;
    std::vector<long> damageEnds;
    long damagedNode = -1;
    std::vector<char> blocked = closed;
    POSITION pos = g.m_mapDamaged.GetStartPosition();
    EXPECT_EQ(g.m_mapDamaged.GetCount(), 2);  // supply and return line
    while (pos) {
      CString key;
      int index;
      g.m_mapDamaged.GetNextAssoc(pos, key, index);
      long a, b;
      ASSERT_TRUE(g.GetBranchEnds(g.m_branches[size_t(index)], a, b, false));
      damageEnds.push_back(a);
      damageEnds.push_back(b);
      blocked[size_t(index)] = 1;
      EXPECT_EQ(g.m_branches[size_t(index)].object, pipe);
      damagedNode = g.m_branches[size_t(index)].NUMNODE1;
    }
    std::vector<long> chosen;
    pos = run.m_mapCutOpen.GetStartPosition();
    while (pos) {
      long nedge, value;
      run.m_mapCutOpen.GetNextAssoc(pos, nedge, value);
      if (value <= 0) continue;
      long k = InnerEdgeIndex(g, nedge);
      ASSERT_GE(k, 0) << nedge;
      EXPECT_FALSE(closed[size_t(k)]) << "valve " << nedge << " was closed already";
      EXPECT_EQ(g.m_branches[size_t(k)].mark, 0) << "valve " << nedge << " is not to be used";
      blocked[size_t(k)] = 1;
      chosen.push_back(k);
    }
    EXPECT_EQ(run.m_nValvesToClose, long(chosen.size()));
    EXPECT_FALSE(chosen.empty());
    // With the chosen valves closed no feed reaches the damage.
    g.m_sources = run.m_feeds;
    EXPECT_FALSE(AnySource(g, Reach(g, damageEnds, blocked)));
    // Every chosen valve is needed: opened alone again, a feed reaches the damage through it.
    for (long k : chosen) {
      std::vector<char> without = blocked;
      without[size_t(k)] = 0;
      EXPECT_TRUE(AnySource(g, Reach(g, damageEnds, without))) << "valve " << g.m_branches[size_t(k)].object;
    }
    // With every valve open, the cuts of the third phase alone cut the damage off.
    if (openClosed) {
      std::vector<char> all(size_t(g.m_nBranches), 0);
      for (long d = 0; d < g.m_nBranches; ++d) all[size_t(d)] = blocked[size_t(d)] && g.m_branches[size_t(d)].IsLine();
      long cuts = 0;
      pos = run.m_mapCutOpenAll.GetStartPosition();
      while (pos) {
        long nedge, value;
        run.m_mapCutOpenAll.GetNextAssoc(pos, nedge, value);
        if (value <= 0) continue;
        all[size_t(InnerEdgeIndex(g, nedge))] = 1;
        ++cuts;
      }
      EXPECT_GT(cuts, 0);
      EXPECT_FALSE(AnySource(g, Reach(g, damageEnds, all)));
    }
    g.m_sources.resize(std::count_if(run.m_feeds.begin(), run.m_feeds.end(),
                                     [&](long f) { return g.m_nodes[size_t(f)].kind == 1 || g.m_nodes[size_t(f)].kind == 7; }));
    // The region holds the damaged pipe's nodes, and the consumers cut off are exactly those fed
    // before and not fed with the valves closed.
    EXPECT_TRUE(run.m_mapRegionNodes.HasKey(damagedNode));
    std::vector<char> fedBefore = Reach(g, g.m_sources, closed), fedAfter = Reach(g, g.m_sources, blocked);
    std::set<long> expected;
    for (long n = 0; n < g.m_nNodes; ++n)
      if (g.m_nodes[size_t(n)].kind == 5 && fedBefore[size_t(n)] && !fedAfter[size_t(n)])
        expected.insert(g.m_nodes[size_t(n)].NUMNODE);
    EXPECT_EQ(std::set<long>(run.m_cutOff.begin(), run.m_cutOff.end()), expected);
    // The closed phase bounds the region with closed valves only.
    pos = run.m_mapCutClosed.GetStartPosition();
    while (pos) {
      long nedge, value;
      run.m_mapCutClosed.GetNextAssoc(pos, nedge, value);
      long k = InnerEdgeIndex(g, nedge);
      ASSERT_GE(k, 0);
      bool chosenOne = std::find(chosen.begin(), chosen.end(), k) != chosen.end();
      EXPECT_TRUE(closed[size_t(k)] || chosenOne || value < 0) << nedge;
    }
    // The report names the damaged branch and every valve to close.
    std::ifstream in(run.m_strResPath.GetString());
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find(std::to_string(pipe)), std::string::npos);
    for (long k : chosen)
      EXPECT_NE(text.str().find(std::to_string(g.m_branches[size_t(k)].object)), std::string::npos);
    // The stored region: one header of this person and regime, the valves to close, the cut-off
    // consumers and the damaged lines.
    auto reg = Query(demotest::Net, "SELECT LOCALIZ, PERSON, REGIME, FLAGB, ISSOURCE FROM locreg");
    ASSERT_EQ(reg.size(), 1u);
    EXPECT_EQ(reg[0][1], "1");
    EXPECT_EQ(reg[0][2], "1");
    EXPECT_EQ(reg[0][4], consumerFeeds ? "0" : "1");
    std::string where = "FROM locobj WHERE LOCALIZ=" + reg[0][0] + " AND VIDOBJ=";
    std::set<long> stored4, stored247, chosenEdges;
    for (auto& r : Query(demotest::Net, "SELECT NUM " + where + "4")) stored4.insert(std::stol(r[0]));
    for (auto& r : Query(demotest::Net, "SELECT NUM " + where + "247")) stored247.insert(std::stol(r[0]));
    for (long k : chosen) chosenEdges.insert(g.m_branches[size_t(k)].object);
    EXPECT_EQ(stored4, chosenEdges);
    EXPECT_EQ(stored247, expected);
    EXPECT_EQ(Count(demotest::Net, "SELECT count(*) " + where + "100"), 2);
    EXPECT_EQ(Count(demotest::Net, "SELECT count(*) " + where + "3"), run.m_mapRegionNodes.GetCount());
    if (localised >= 4) break;
  }
  EXPECT_GE(localised, 1);
  }
}

// A new run replaces the person's own earlier region (of the same regime) only; a run with the
// person code -1 used to delete every person's regions.
TEST_F(LocalizDemoTest, ANewRunReplacesOnlyThePersonsOwnRegions) {
  std::vector<long> pipes = HeatPipes();
  auto run = [&](long person, long regime) {
    for (long pipe : pipes) {
      CMMap<long, long> branches, edges;
      branches[pipe] = 0;
      CLocaliz loc(nullptr, person, 1, regime, false, false, false, 0, &branches, &edges);
      long result = loc.Run();
      m_boxes->Clear();
      if (result == 1) return;
    }
    FAIL() << "no pipe localised";
  };
  run(1, 1);
  run(2, 1);
  run(-1, 1);
  run(1, 2);
  EXPECT_EQ(Count(demotest::Net, "SELECT count(*) FROM locreg"), 4);
  run(-1, 1);
  run(1, 1);
  auto rows = Query(demotest::Net, "SELECT PERSON, REGIME, LOCALIZ FROM locreg ORDER BY LOCALIZ");
  ASSERT_EQ(rows.size(), 4u);
  // The numbers keep growing over all persons; the replaced regions left no objects behind.
  EXPECT_EQ(rows[2][0], "-1");
  EXPECT_EQ(rows[3][0], "1");
  EXPECT_EQ(rows[3][1], "1");
  EXPECT_EQ(rows[3][2], "6");
  EXPECT_EQ(Count(demotest::Net, "SELECT count(*) FROM locobj WHERE LOCALIZ NOT IN (SELECT LOCALIZ FROM locreg)"), 0);
}

TEST_F(LocalizDemoTest, SupplyLineAloneIsDamagedWhenChosen) {
  long pipe = HeatPipes().front();
  CMMap<long, long> branches, edges;
  branches[pipe] = 0;
  CLocaliz g(nullptr, 1, 1, 1, false, false, false, 1, &branches, &edges);
  ASSERT_GT(g.BuildGraph(), 0);
  ASSERT_EQ(g.m_mapDamaged.GetCount(), 1);
  EXPECT_TRUE(g.m_mapDamaged.HasKey((std::to_string(pipe) + "_1").c_str()));
}

// A damaged edge the graph does not hold is refused (it used to stand for graph branch 0), and
// a path to a source without anything that can close fails the run (it used to end as success).
TEST_F(LocalizDemoTest, UnknownEdgeAndNothingToCloseFailTheRun) {
  {
    CMMap<long, long> branches, edges;
    edges[987654] = 0;
    CLocaliz run(nullptr, 1, 1, 1, false, false, false, 0, &branches, &edges);
    EXPECT_EQ(run.Run(), -3);
    EXPECT_TRUE(m_boxes->Shown("987654"));
    EXPECT_EQ(run.m_mapCutOpen.GetCount(), 0);
    m_boxes->Clear();
  }
  // A branch at a source: the damaged end is itself a feed.
  auto rows = Query(demotest::Net,
                    "SELECT x.NBRANCH FROM nodext x INNER JOIN node n ON x.NUMNODE=n.NUMNODE INNER JOIN corresp c ON "
                    "n.TYPENODE=c.TYPENODE WHERE c.TYPETOPO=1 ORDER BY x.NBRANCH");
  ASSERT_FALSE(rows.empty());
  // The person's selection of an edge's document stays: the run stores nothing.
  ASSERT_TRUE(Db(demotest::City).Execute("INSERT INTO descrdoc (CODDOC, VIDOBJ) VALUES (504, 4)"));
  ASSERT_TRUE(Db(demotest::Net).Execute("INSERT INTO ACTSEL (PERSON, CODDOC) VALUES (1, 504)"));
  ASSERT_TRUE(Db(demotest::Net).Execute("INSERT INTO parsel (PERSON, CODDOC, NUMVAR, VALVAR) VALUES (1, 504, 1, 'x')"));
  CMMap<long, long> branches, edges;
  branches[std::stol(rows[0][0])] = 0;
  CLocaliz run(nullptr, 1, 1, 1, false, false, false, 0, &branches, &edges);
  EXPECT_EQ(run.Run(), -4);
  EXPECT_EQ(run.m_mapRegionNodes.GetCount(), 0);
  EXPECT_EQ(m_boxes->Count(), 1u);
  EXPECT_EQ(Count(demotest::Net, "SELECT count(*) FROM locreg"), 0);
  EXPECT_EQ(Count(demotest::Net, "SELECT count(*) FROM ACTSEL WHERE PERSON=1 AND CODDOC=504"), 1);
  EXPECT_EQ(Count(demotest::Net, "SELECT count(*) FROM parsel WHERE PERSON=1 AND CODDOC=504"), 1);
  m_boxes->Clear();
}

// The run shows its progress window while it works (the caption of a localisation, the status of
// the step) and closes it when it ends, whether it succeeded or failed.
CLocaliz* g_running = nullptr;
std::vector<std::string> g_seen;
int NoteProgress(HWND, const char*, const char*, UINT) {
  CString caption, status;
  if (g_running && g_running->m_pProgress && g_running->m_pProgress->IsWindowVisible()) {
    g_running->m_pProgress->GetWindowText(caption);
    status = g_running->m_pProgress->GetStatusText();
  }
  g_seen.push_back(std::string(caption.GetString()) + "|" + status.GetString());
  return IDOK;
}

TEST_F(LocalizDemoTest, TheProgressWindowShowsTheStepAndGoesWithTheRun) {
  auto previous = AfxSetMessageBoxHandler(NoteProgress);
  int localised = 0;
  for (long pipe : HeatPipes()) {
    CMMap<long, long> branches, edges;
    branches[pipe] = 0;
    CLocaliz run(nullptr, 1, 1, 1, false, false, false, 0, &branches, &edges);
    g_running = &run;
    g_seen.clear();
    long result = run.Run();
    g_running = nullptr;
    EXPECT_EQ(run.m_pProgress, nullptr);
    ASSERT_FALSE(g_seen.empty());
    if (result != 1) continue;
    // The summary comes after the region was stored.
    EXPECT_EQ(g_seen.back(), "Локализация повреждения|Запись района отключения");
    ++localised;
  }
  EXPECT_GT(localised, 0);
  // The failing run of an unknown edge closes the window as well.
  CMMap<long, long> branches, edges;
  edges[987654] = 0;
  CLocaliz run(nullptr, 1, 1, 1, false, false, false, 0, &branches, &edges);
  g_running = &run;
  g_seen.clear();
  EXPECT_EQ(run.Run(), -3);
  g_running = nullptr;
  EXPECT_EQ(run.m_pProgress, nullptr);
  ASSERT_EQ(g_seen.size(), 1u);
  EXPECT_EQ(g_seen[0], "Локализация повреждения|Построение графа сети");
  AfxSetMessageBoxHandler(previous);
}

// After a stored region the documents of list 77 become the person's selection, with the person's
// code as their parameter; the person's earlier selections of branches, nodes and edges go, those
// of other kinds and other persons stay.
TEST_F(LocalizDemoTest, TheListsDocumentsBecomeThePersonsSelection) {
  // List 77 is the test's own (the demo town's holds selection documents).
  ASSERT_TRUE(Db(demotest::City).Execute("DELETE FROM listdocs WHERE LISTDOC = 77"));
  for (const char* sql : {"INSERT INTO descrdoc (CODDOC, VIDOBJ) VALUES (501, 0)",
                          "INSERT INTO descrdoc (CODDOC, VIDOBJ) VALUES (502, 3)",
                          "INSERT INTO descrdoc (CODDOC, VIDOBJ) VALUES (503, 9)",
                          "INSERT INTO descrdoc (CODDOC, VIDOBJ) VALUES (504, 4)",
                          "INSERT INTO listdocs (LISTDOC, NUMDOC, CODDOC) VALUES (77, 1, 502)",
                          "INSERT INTO listdocs (LISTDOC, NUMDOC, CODDOC) VALUES (77, 2, 503)",
                          "INSERT INTO listdocs (LISTDOC, NUMDOC, CODDOC) VALUES (78, 1, 501)"})
    ASSERT_TRUE(Db(demotest::City).Execute(sql)) << sql;
  for (const char* sql : {"INSERT INTO ACTSEL (PERSON, CODDOC) VALUES (5, 504)",
                          "INSERT INTO parsel (PERSON, CODDOC, NUMVAR, VALVAR) VALUES (5, 504, 1, 'x')",
                          "INSERT INTO ACTSEL (PERSON, CODDOC) VALUES (5, 503)",
                          "INSERT INTO parsel (PERSON, CODDOC, NUMVAR, VALVAR) VALUES (5, 503, 1, 'old')",
                          "INSERT INTO ACTSEL (PERSON, CODDOC) VALUES (6, 504)"})
    ASSERT_TRUE(Db(demotest::Net).Execute(sql)) << sql;
  bool stored = false;
  for (long pipe : HeatPipes()) {
    CMMap<long, long> branches, edges;
    branches[pipe] = 0;
    CLocaliz run(nullptr, 5, 1, 1, false, false, false, 0, &branches, &edges);
    long result = run.Run();
    m_boxes->Clear();
    if (result == 1) {
      stored = true;
      break;
    }
  }
  ASSERT_TRUE(stored);
  using Rows = std::vector<std::vector<std::string>>;
  EXPECT_EQ(Query(demotest::Net, "SELECT PERSON, CODDOC FROM ACTSEL ORDER BY PERSON, CODDOC"),
            (Rows{{"5", "502"}, {"5", "503"}, {"6", "504"}}));
  EXPECT_EQ(Query(demotest::Net, "SELECT PERSON, CODDOC, NUMVAR, VALVAR FROM parsel ORDER BY PERSON, CODDOC"),
            (Rows{{"5", "502", "1", "5"}, {"5", "503", "1", "5"}}));
}

}  // namespace
