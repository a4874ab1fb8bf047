// Paths: the shortest chain through several points (against known chains and a search of the
// test's own), and paths of the demo town built through the parameter dialog (against networkx
// on the same weights), carried to the other line and regime, listed, chosen and deleted.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <tuple>

#include "DemoCurBases.h"
#include "DialogAnswers.h"
#include "nostrel/Nostrel.h"
#include "nostrel/Paths.h"
#include "Checkers.h"
#include "ui/CWinApp.h"
#include "ui/CWnd.h"
#include "ui/Controls.h"
#include "ui/WinMessages.h"

namespace {

// A compact graph (nodes 1..n) from its edges, as the builder makes it.
struct Graph {
  long n = 0, m = 0;
  std::vector<long> start, adj;
  std::vector<double> w;
  Graph(long nodes, const std::vector<std::tuple<long, long, double>>& edges) : n(nodes), m(long(edges.size())) {
    std::vector<long> degree(size_t(n + 2), 0);
    for (auto& [a, b, x] : edges) ++degree[size_t(a)], ++degree[size_t(b)];
    start.assign(size_t(n + 2), 1);
    for (long v = 1; v <= n; ++v) start[size_t(v + 1)] = start[size_t(v)] + degree[size_t(v)];
    adj.assign(size_t(2 * m + 2), 0);
    w.assign(size_t(2 * m + 2), 0);
    std::vector<long> fill(start);
    for (auto& [a, b, x] : edges) {
      long j = fill[size_t(a)]++;
      adj[size_t(j)] = b, w[size_t(j)] = x;
      j = fill[size_t(b)]++;
      adj[size_t(j)] = a, w[size_t(j)] = x;
    }
  }
  long Multi(std::vector<long> points, std::vector<long>& nodes, std::vector<long>& half) const {
    points.insert(points.begin(), 0);
    return FindMultiPath(n, m, start, adj, w, points, nodes, half);
  }
};

std::vector<long> Tail(const std::vector<long>& v) {
  return std::vector<long>(v.begin() + 1, v.end());
}

TEST(PathSearchTest, ChainsPassThePointsInOrderOverTheCheapestEdges) {
  // 1-2-3-4 is the cheapest way from 1 to 4; 3-4 has a cheaper parallel edge; 5 hangs off 2.
  Graph g(5, {{1, 2, 1}, {2, 3, 1}, {1, 3, 5}, {3, 4, 1}, {3, 4, 0.5}, {2, 5, 1}, {5, 4, 3}});
  std::vector<long> nodes, half;
  ASSERT_EQ(g.Multi({1, 4}, nodes, half), 0);
  EXPECT_EQ(Tail(nodes), (std::vector<long>{1, 2, 3, 4}));
  ASSERT_EQ(half.size(), 4u);
  EXPECT_EQ(g.w[size_t(half[3])], 0.5);  // the cheaper of the two parallel edges
  // A point off the chain is visited: the search is re-aimed at it and goes on from there.
  ASSERT_EQ(g.Multi({1, 5, 4}, nodes, half), 0);
  EXPECT_EQ(Tail(nodes), (std::vector<long>{1, 2, 5, 2, 3, 4}));
  // A point already on the chain is passed where the chain passes it.
  ASSERT_EQ(g.Multi({1, 3, 4}, nodes, half), 0);
  EXPECT_EQ(Tail(nodes), (std::vector<long>{1, 2, 3, 4}));
  // Every half-edge joins its two chain nodes.
  ASSERT_EQ(g.Multi({4, 5, 1}, nodes, half), 0);
  for (size_t i = 1; i + 1 < nodes.size(); ++i) EXPECT_EQ(g.adj[size_t(half[i])], nodes[i + 1]);
}

TEST(PathSearchTest, ZeroWeightsAndFailures) {
  // Weights of 0 everywhere still give a chain (the search's infinity is a real one).
  Graph zero(3, {{1, 2, 0}, {2, 3, 0}});
  std::vector<long> nodes, half;
  ASSERT_EQ(zero.Multi({1, 3}, nodes, half), 0);
  EXPECT_EQ(Tail(nodes), (std::vector<long>{1, 2, 3}));
  Graph two(5, {{1, 2, 1}, {2, 3, 1}, {4, 5, 1}, {3, 1, 1}});
  struct Case {
    std::vector<long> points;
    long error;
    std::vector<long> chain;
  };
  for (const Case& c : std::vector<Case>{
           {{1, 1}, 2, {}},            // the source is the last point
           {{1, 2, 1}, 2, {}},         // ... also after a middle point
           {{1, 4}, 2, {}},            // another part of the graph
           {{0, 3}, 2, {}},            // the first point outside the graph
           {{1, 0, 3}, 0, {1, 3}},     // a middle point outside: the chain to the last is completed
       }) {
    SCOPED_TRACE(testing::PrintToString(c.points));
    EXPECT_EQ(two.Multi(c.points, nodes, half), c.error);
    if (!c.error) {
      EXPECT_EQ(Tail(nodes), c.chain);
    }
  }
}

// Two points of a random graph: the chain weighs what a search of the test's own finds.
TEST(PathSearchTest, TwoPointChainsAreShortestOnRandomGraphs) {
  std::mt19937 rnd(7);
  for (int round = 0; round < 40; ++round) {
    long n = 2 + long(rnd() % 30);
    std::vector<std::tuple<long, long, double>> edges;
    for (long v = 2; v <= n; ++v) edges.emplace_back(v, 1 + long(rnd() % (v - 1)), double(rnd() % 5));
    for (int extra = int(rnd() % 20); extra > 0; --extra)
      edges.emplace_back(1 + long(rnd() % n), 1 + long(rnd() % n), double(rnd() % 5));
    Graph g(n, edges);
    // Bellman-Ford from node 1.
    std::vector<double> d(size_t(n + 1), 1e300);
    d[1] = 0;
    for (long it = 0; it < n; ++it)
      for (auto& [a, b, x] : edges) {
        d[size_t(b)] = std::min(d[size_t(b)], d[size_t(a)] + x);
        d[size_t(a)] = std::min(d[size_t(a)], d[size_t(b)] + x);
      }
    std::vector<long> nodes, half;
    ASSERT_EQ(g.Multi({1, n}, nodes, half), 0);
    double sum = 0;
    for (size_t i = 1; i + 1 < nodes.size(); ++i) sum += g.w[size_t(half[i])];
    EXPECT_DOUBLE_EQ(sum, d[size_t(n)]) << "round " << round;
  }
}

// A host main window that counts the notification of a new path.
class HostWindow : public CWnd {
 public:
  int notified = 0;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == 0x2904) {
      ++notified;
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

void Click(HWND dlg, int id) {
  CWnd* w = CWnd::FromHandle(dlg);
  w->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)w->GetDlgItem(id)->m_hWnd);
}

class PathDemoTest : public demotest::DemoCurBasesTest {
 protected:
  void SetUp() override {
    DemoCurBasesTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(VospraForm(1, 0, true), 0);
    m_boxes->Clear();
    if (!AfxGetApp()) m_app = std::make_unique<CWinApp>("pathtest");
    m_host.CreateEx(0, nullptr, "host", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr);
    AfxGetApp()->m_pMainWnd = &m_host;
  }
  void TearDown() override {
    AfxGetApp()->m_pMainWnd = nullptr;
    m_host.DestroyWindow();
    DemoCurBasesTest::TearDown();
  }
  // Junction nodes (two branches, both lines) of the largest component of the nominal supply line,
  // in number order.
  std::vector<long> Junctions() {
    std::vector<long> out;
    for (auto& r : Query(demotest::Net,
                         "SELECT NUMNODE FROM nodext GROUP BY NUMNODE HAVING count(*)=4 ORDER BY NUMNODE"))
      out.push_back(std::stol(r[0]));
    std::map<long, std::vector<long>> byComp;
    for (long n : out) {
      auto c = Query(demotest::Calc, "SELECT GLCOMP FROM lnode WHERE NUMNODE=" + std::to_string(n) + " ORDER BY LNODE");
      if (!c.empty() && !c[0][0].empty()) byComp[std::stol(c[0][0])].push_back(n);
    }
    std::vector<long> best;
    for (auto& [g, nodes] : byComp)
      if (nodes.size() > best.size()) best = nodes;
    return best;
  }
  // Builds a path through the network nodes with the dialog answered by act (default: OK).
  bool Build(const std::vector<long>& nodes, unsigned char regime, unsigned char mode, long& number,
             std::function<void(HWND)> act = nullptr, unsigned char checkMode = 0, long person = 1) {
    CArray<unsigned char, unsigned char> kinds;
    CArray<long, long> numbers;
    for (long n : nodes) kinds.Add(3), numbers.Add(n);
    semvolt_test::DialogAnswerer answer(act ? act : [](HWND h) { Click(h, IDOK); });
    CString name;
    unsigned char show = 0, go = 0;
    return WPathVosp(1, regime, person, checkMode, mode, 1, &kinds, &numbers, &number, &name, &show, &go);
  }
  // Stored rows of one variant: (USEORDER, VIDOBJ, NUM) in order.
  demo::Rows Variant(const std::string& cc, long number, long step, long residue) {
    return Query(demotest::Calc, "SELECT USEORDER, VIDOBJ, NUM FROM pathobj" + cc + " WHERE NUMPATH=" +
                                     std::to_string(number) + " AND USEORDER>0 AND USEORDER Mod " + std::to_string(step) +
                                     "=" + std::to_string(residue) + " ORDER BY USEORDER, VIDOBJ DESC");
  }
  // The network node of a calculation node, and the branch and kind of a calculation edge.
  std::string NodeOf(const std::string& cc, const std::string& lnode) {
    auto r = Query(demotest::Calc, "SELECT NUMNODE FROM lnode" + cc + " WHERE LNODE=" + lnode);
    return r.empty() ? "?" : r[0][0];
  }
  std::string EdgeOf(const std::string& cc, const std::string& nledge) {
    auto r = Query(demotest::Calc, "SELECT NBRANCH, FLAGB FROM ledge" + cc + " WHERE NLEDGE=" + nledge);
    return r.empty() ? "?" : r[0][0] + "/" + r[0][1];
  }
  std::string Check(const std::string& cc, long number, int criterion, int line, const std::vector<long>& points) {
    std::vector<std::string> args = {town, cc, std::to_string(number), std::to_string(criterion),
                                     std::to_string(line)};
    for (long p : points) args.push_back(std::to_string(p));
    auto r = nostrel_test::RunChecker("check_path.py", args);
    return r.output;
  }
  std::unique_ptr<CWinApp> m_app;
  HostWindow m_host;
};

// Each weight criterion: the chain through three junctions weighs, leg by leg, what networkx finds
// on the same weights; the host hears of each new path once; the return line carries the same route.
TEST_F(PathDemoTest, PathsAreShortestChainsAndTheReturnLineFollowsTheSameRoute) {
  std::vector<long> j = Junctions();
  ASSERT_GE(j.size(), 6u);
  std::vector<long> points = {j.front(), j[j.size() / 2], j.back()};
  for (int criterion : {1, 2, 3}) {
    SCOPED_TRACE(criterion);
    long number = 0;
    int before = m_host.notified;
    ASSERT_TRUE(Build(points, 1, 1, number, [&](HWND h) {
      CWnd* w = CWnd::FromHandle(h);
      w->SendDlgItemMessage(10300, CB_SETCURSEL, criterion - 1, 0);
      w->SetDlgItemText(10303, ("Путь " + std::to_string(criterion)).c_str());
      Click(h, IDOK);
    }));
    EXPECT_EQ(m_host.notified, before + 1);
    EXPECT_EQ(Check("", number, criterion, 1, points), "ok\n");
    EXPECT_EQ(Count(demotest::Calc, "SELECT MODEPATH FROM pathname WHERE NUMPATH=" + std::to_string(number)), criterion);
    // The return variant: the same network nodes and branches, on the return line.
    auto supply = Variant("", number, 2, 1), ret = Variant("", number, 2, 0);
    ASSERT_EQ(supply.size(), ret.size());
    for (size_t i = 0; i < supply.size(); ++i) {
      EXPECT_EQ(std::stol(ret[i][0]), std::stol(supply[i][0]) + 1);
      ASSERT_EQ(ret[i][1], supply[i][1]);
      if (supply[i][1] == "3") {
        EXPECT_EQ(NodeOf("", ret[i][2]), NodeOf("", supply[i][2]));
        EXPECT_NE(ret[i][2], supply[i][2]);
      } else {
        std::string s = EdgeOf("", supply[i][2]), r = EdgeOf("", ret[i][2]);
        EXPECT_EQ(s.substr(0, s.find('/')) + "/2", r);
      }
    }
  }
}

// A current-regime path on the return line gives four variants: its own, the supply line and the
// two nominal lines, all over the same network nodes.
TEST_F(PathDemoTest, ACurrentRegimePathCarriesItsNominalVariants) {
  std::vector<long> j = Junctions();
  ASSERT_GE(j.size(), 2u);
  long number = 0;
  ASSERT_TRUE(Build({j.front(), j.back()}, 2, 2, number));
  EXPECT_EQ(Check("c", number, 1, 2, {j.front(), j.back()}), "ok\n");
  auto own = Variant("c", number, 4, 0);
  ASSERT_GT(own.size(), 2u);
  std::vector<std::string> route;
  for (auto& r : own)
    if (r[1] == "3") route.push_back(NodeOf("c", r[2]));
  for (auto [residue, cc] : {std::pair<long, std::string>{3, "c"}, {1, ""}, {2, ""}}) {
    SCOPED_TRACE(residue);
    std::vector<std::string> nodes;
    for (auto& r : Variant("c", number, 4, residue))
      if (r[1] == "3") nodes.push_back(NodeOf(cc, r[2]));
    EXPECT_EQ(nodes, route);
  }
  // A second transfer replaces its variant instead of adding to it.
  size_t rows = Query(demotest::Calc, "SELECT * FROM pathobjc WHERE NUMPATH=" + std::to_string(number)).size();
  EXPECT_EQ(MakeCorrespPath(1, 3, 2, number, 1, 1, 2, GetCurDB(4), nullptr), 0);
  EXPECT_EQ(Query(demotest::Calc, "SELECT * FROM pathobjc WHERE NUMPATH=" + std::to_string(number)).size(), rows);
  // Refused transfers change nothing.
  m_boxes->Clear();
  EXPECT_EQ(MakeCorrespPath(1, 4, 2, number, 1, 1, 2, GetCurDB(4), nullptr), 2);
  EXPECT_EQ(MakeCorrespPath(1, 2, 2, 0, 1, 1, 2, GetCurDB(4), nullptr), 7);
  EXPECT_EQ(MakeCorrespPath(2, 2, 1, number, 1, 1, 2, GetCurDB(4), nullptr), 10);
  EXPECT_EQ(m_boxes->Count(), 3u);
  m_boxes->Clear();
  EXPECT_EQ(Query(demotest::Calc, "SELECT * FROM pathobjc WHERE NUMPATH=" + std::to_string(number)).size(), rows);
}

// Traces run over the network's branches, tell the host nothing and have no line variants.
TEST_F(PathDemoTest, TracesRunOverTheNetworkGraph) {
  std::vector<long> j = Junctions();
  long number = 0;
  ASSERT_TRUE(Build({j.front(), j.back()}, 1, 11, number));
  EXPECT_EQ(m_host.notified, 0);
  auto rows = Query(demotest::Calc, "SELECT VIDOBJ, NUM FROM tracobj WHERE NUMPATH=" + std::to_string(number) +
                                        " ORDER BY USEORDER, VIDOBJ DESC");
  ASSERT_GE(rows.size(), 3u);
  EXPECT_EQ(rows.front()[1], std::to_string(j.front()));
  EXPECT_EQ(rows.back()[1], std::to_string(j.back()));
  for (size_t i = 1; i + 1 < rows.size(); i += 2) {
    ASSERT_EQ(rows[i][0], "0");
    auto b = Query(demotest::Net, "SELECT NUMNODE, ANUMNODE FROM branch WHERE NBRANCH=" + rows[i][1]);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(std::set<std::string>({b[0][0], b[0][1]}), std::set<std::string>({rows[i - 1][1], rows[i + 1][1]}));
  }
  // A heat trace on the supply line is numbered 1, 3, 5 ... like a nominal path.
  EXPECT_EQ(Count(demotest::Calc, "SELECT count(*) FROM tracobj WHERE USEORDER Mod 2 = 0"), 0);
  EXPECT_EQ(Count(demotest::Calc, "SELECT count(*) FROM pathobj"), 0);
}

// What the dialog refuses, and a chain that only an excluded object allows.
TEST_F(PathDemoTest, RefusedBuildsWriteNothing) {
  std::vector<long> j = Junctions();
  long number = 0;
  auto paths = [&] { return Count(demotest::Calc, "SELECT count(*) FROM pathname") + Count(demotest::Calc, "SELECT count(*) FROM pathobj"); };
  // One node only.
  EXPECT_FALSE(Build({j.front()}, 1, 1, number));
  EXPECT_TRUE(m_boxes->Shown("не менее двух узлов"));
  m_boxes->Clear();
  // Check mode: a dead-end node's only neighbour unticked lies on every chain from it.
  std::set<long> junctions(j.begin(), j.end());
  long leaf = 0, neighbour = 0;
  for (auto& r : Query(demotest::Net, "SELECT x.NUMNODE, Min(b.NUMNODE), Min(b.ANUMNODE) FROM nodext AS x INNER JOIN branch AS "
                                      "b ON x.NBRANCH=b.NBRANCH GROUP BY x.NUMNODE HAVING count(*)=2 ORDER BY x.NUMNODE")) {
    long n = std::stol(r[0]), other = std::stol(r[1]) == n ? std::stol(r[2]) : std::stol(r[1]);
    if (junctions.count(other) && other != j.back()) {
      leaf = n, neighbour = other;
      break;
    }
  }
  ASSERT_GT(leaf, 0);
  // Every edge at the neighbour points at it: an edge touches an excluded node at either end (a
  // test of the start alone let the chain pass the node in and out over such edges).
  ASSERT_TRUE(Db(demotest::Calc).Execute("UPDATE ledge SET LNODE=ALNODE, ALNODE=LNODE WHERE LNODE IN (SELECT LNODE FROM "
                                         "lnode WHERE NUMNODE=" + std::to_string(neighbour) + ")"));
  EXPECT_FALSE(Build({leaf, neighbour, j.back()}, 1, 1, number, [](HWND h) {
    CWnd::FromHandle(h)->SendDlgItemMessage(10305, LB_ULM_SETCHECK, 1, 0);
    Click(h, IDOK);
  }, 1));
  EXPECT_TRUE(m_boxes->Shown("исключённый объект"));
  m_boxes->Clear();
  // With the neighbour ticked the same build goes through.
  ASSERT_TRUE(Build({leaf, neighbour, j.back()}, 1, 1, number, nullptr, 1));
  ASSERT_TRUE(Db(demotest::Calc).Execute("DELETE FROM pathname") && Db(demotest::Calc).Execute("DELETE FROM pathobj"));
  std::vector<long> three = {j.front(), j[j.size() / 2], j.back()};
  // Cancel.
  EXPECT_FALSE(Build(three, 1, 1, number, [](HWND h) { Click(h, IDCANCEL); }));
  EXPECT_EQ(paths(), 0);
  EXPECT_EQ(m_host.notified, 1);
}

// A name in use: Yes replaces the old path whole (its name and object rows), No keeps the dialog.
// The deletion dialog removes name and object rows together and keeps the protected path.
TEST_F(PathDemoTest, ReplacingAndDeletingPathsRemovesTheirObjectsToo) {
  std::vector<long> j = Junctions();
  long first = 0, second = 0, third = 0;
  auto named = [](const char* name) {
    return [name](HWND h) {
      CWnd::FromHandle(h)->SetDlgItemText(10303, name);
      Click(h, IDOK);
    };
  };
  ASSERT_TRUE(Build({j.front(), j.back()}, 1, 1, first, named("Магистраль 'А'")));
  // A second path of the person under the same name (as a copy of a compared path may come).
  ASSERT_TRUE(Db(demotest::Calc).Execute("INSERT INTO pathname (NUMPATH, NAMEPATH, MODEPATH, PERSON, flagb) VALUES "
                                         "(900, 'Магистраль ''А''', 1, 1, 1)"));
  ASSERT_TRUE(Db(demotest::Calc).Execute("INSERT INTO pathobj (NUMPATH, USEORDER, VIDOBJ, NUM) VALUES (900, 1, 3, 1)"));
  m_boxes->Answer("уже есть", IDYES);
  ASSERT_TRUE(Build({j[1], j.back()}, 1, 1, second, named("Магистраль 'А'")));
  EXPECT_TRUE(m_boxes->Shown("уже есть"));
  // The old path's objects went with its name: the number may come again, and then holds only the
  // new path's objects, one row per order code and kind, from its own first point.
  EXPECT_EQ(Count(demotest::Calc, "SELECT count(*) FROM pathname"), 1);
  EXPECT_EQ(Count(demotest::Calc, "SELECT count(*) FROM pathobj WHERE NUMPATH=900"), 0);
  EXPECT_EQ(Count(demotest::Calc, "SELECT count(*) FROM (SELECT USEORDER, VIDOBJ FROM pathobj GROUP BY USEORDER, "
                                  "VIDOBJ HAVING count(*) > 1)"),
            0);
  auto rows = Variant("", second, 2, 1);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(NodeOf("", rows.front()[2]), std::to_string(j[1]));
  ASSERT_TRUE(Build({j[2], j.back()}, 1, 1, third, named("Вторая")));
  // The latest path of the person.
  long num = 0;
  CString name;
  unsigned char flag = 0;
  ASSERT_TRUE(WPathExist(GetCurDB(4), 1, &num, &name, 1, 1, &flag, 1, 0));
  EXPECT_EQ(num, third);
  EXPECT_EQ(std::string(name.GetString()), "Вторая");
  EXPECT_EQ(flag, 1);
  EXPECT_FALSE(WPathExist(GetCurDB(4), 2, &num, &name, 1, 1, &flag, 1, 0));  // another person has none
  EXPECT_TRUE(m_boxes->Shown("путей нет"));
  m_boxes->Clear();
  // Everything selected and removed; the protected path stays (with a message); Cancel deletes nothing.
  auto removeAll = [](int end) {
    return [end](HWND h) {
      CWnd* w = CWnd::FromHandle(h);
      int n = int(w->SendDlgItemMessage(10306, LB_GETCOUNT, 0, 0));
      for (int i = 0; i < n; ++i) w->SendDlgItemMessage(10306, LB_SETSEL, TRUE, i);
      Click(h, 10307);
      Click(h, end);
    };
  };
  {
    semvolt_test::DialogAnswerer answer(removeAll(IDCANCEL));
    EXPECT_FALSE(WPathDel(GetCurDB(4), 1, third, -1, 1, 1, 1, 0));
  }
  EXPECT_EQ(Count(demotest::Calc, "SELECT count(*) FROM pathname"), 2);
  m_boxes->Clear();
  {
    semvolt_test::DialogAnswerer answer(removeAll(IDOK));
    EXPECT_TRUE(WPathDel(GetCurDB(4), 1, third, -1, 1, 1, 1, 0));
  }
  EXPECT_TRUE(m_boxes->Shown("Вторая"));
  m_boxes->Clear();
  EXPECT_EQ(Count(demotest::Calc, "SELECT count(*) FROM pathname WHERE NUMPATH=" + std::to_string(third)), 1);
  EXPECT_EQ(Count(demotest::Calc, "SELECT count(*) FROM pathname"), 1);
  EXPECT_EQ(Count(demotest::Calc, "SELECT count(*) FROM pathobj WHERE NUMPATH=" + std::to_string(second)), 0);
  EXPECT_GT(Count(demotest::Calc, "SELECT count(*) FROM pathobj WHERE NUMPATH=" + std::to_string(third)), 0);
}

// The choice of a path for a graph: listed rows, whole path numbers, Cancel, nothing chosen, and
// a comparison with a second base of the region.
TEST_F(PathDemoTest, ThePathChoiceGivesTheChosenPathWhole) {
  std::vector<long> j = Junctions();
  long number = 0;
  ASSERT_TRUE(Build({j.front(), j.back()}, 1, 1, number));
  // A path with a number above 16 bits and one without a criterion (not listed).
  ASSERT_TRUE(Db(demotest::Calc).Execute("UPDATE pathname SET NUMPATH=70001 WHERE NUMPATH=" + std::to_string(number)));
  ASSERT_TRUE(Db(demotest::Calc).Execute("UPDATE pathobj SET NUMPATH=70001 WHERE NUMPATH=" + std::to_string(number)));
  ASSERT_TRUE(Db(demotest::Calc).Execute("INSERT INTO pathname (NUMPATH, NAMEPATH, PERSON, flagb) VALUES (5, 'без критерия', 1, 2)"));
  CDatabNet* main = GetCurDB(6);
  CDatabNet* net = GetCurDB(4);
  int base = GetCurBaseNum();
  long chosen = -5;
  int line = -5;
  CString name, compName;
  CDatabNet comp;
  int listed = -1, bases = -1;
  auto choose = [&](bool compare) {
    return [&, compare](HWND h) {
      CWnd* w = CWnd::FromHandle(h);
      listed = int(w->SendDlgItemMessage(10721, LVM_GETITEMCOUNT, 0, 0));
      bases = int(w->SendDlgItemMessage(10319, CB_GETCOUNT, 0, 0));
      if (compare) {
        w->SendDlgItemMessage(10318, BM_SETCHECK, 1, 0);
        Click(h, 10318);
      }
      Click(h, IDOK);
    };
  };
  {
    semvolt_test::DialogAnswerer answer([](HWND h) { Click(h, IDCANCEL); });
    EXPECT_EQ(PiezomGetAndRun(main, net, true, 1, 1, 1, base, &chosen, nullptr, &name, &line, &comp, &compName), 0);
    EXPECT_EQ(chosen, -5);
  }
  {
    semvolt_test::DialogAnswerer answer(choose(false));
    EXPECT_EQ(PiezomGetAndRun(main, net, true, 1, 1, 1, base, &chosen, nullptr, &name, &line, &comp, &compName), 1);
  }
  EXPECT_EQ(listed, 1);
  EXPECT_EQ(chosen, 70001);
  EXPECT_EQ(line, 1);
  // Traces: no comparison is offered.
  bool compareShown = true;
  {
    semvolt_test::DialogAnswerer answer([&](HWND h) {
      compareShown = CWnd::FromHandle(h)->GetDlgItem(10318)->IsWindowVisible() != FALSE;
      Click(h, IDCANCEL);
    });
    EXPECT_EQ(PiezomGetAndRun(main, net, false, 1, 1, 1, base, &chosen, nullptr, &name, &line, &comp, &compName), 0);
  }
  EXPECT_FALSE(compareShown);
  // A person without paths: OK says so and the dialog stays until cancelled.
  {
    int step = 0;
    semvolt_test::DialogAnswerer answer([&](HWND h) {
      if (step++ == 0) Click(h, IDOK);
      Click(h, IDCANCEL);
    });
    EXPECT_EQ(PiezomGetAndRun(main, net, true, 1, 1, 7, base, &chosen, nullptr, &name, &line, &comp, &compName), 0);
  }
  EXPECT_TRUE(m_boxes->Shown("Выберите путь"));
  m_boxes->Clear();
  // A second network base of the region (here the calculation base, which holds the path tables):
  // the path is copied into it on both lines.
  std::string calcDsn;
  for (auto& r : Query(demotest::Main, "SELECT PATH FROM nregion WHERE GRUPREG=16 AND NUMREG=16")) calcDsn = r[0];
  ASSERT_FALSE(calcDsn.empty());
  // A base whose data source is missing is not offered; with no other, no comparison is offered.
  ASSERT_TRUE(Db(demotest::Main).Execute("INSERT INTO nregion (NUMREG, GRUPREG, NAMREG, PATH, TYPBASE, PARENT) VALUES "
                                         "(91, 4, 'Нет источника', 'Ulm_NoSuchSource', 3, " + std::to_string(base) + ")"));
  bool compareEnabled = true;
  {
    semvolt_test::DialogAnswerer answer([&](HWND h) {
      compareEnabled = CWnd::FromHandle(h)->GetDlgItem(10318)->IsWindowEnabled() != FALSE;
      Click(h, IDCANCEL);
    });
    EXPECT_EQ(PiezomGetAndRun(main, net, true, 1, 1, 1, base, &chosen, nullptr, &name, &line, &comp, &compName), 0);
  }
  EXPECT_FALSE(compareEnabled);
  ASSERT_TRUE(Db(demotest::Main).Execute("INSERT INTO nregion (NUMREG, GRUPREG, NAMREG, PATH, TYPBASE, PARENT) VALUES "
                                         "(90, 4, 'Вариант', '" + calcDsn + "', 3, " + std::to_string(base) + ")"));
  ASSERT_TRUE(Db(demotest::Calc).Execute("DELETE FROM pathobj WHERE USEORDER Mod 2 = 0"));
  {
    semvolt_test::DialogAnswerer answer(choose(true));
    EXPECT_EQ(PiezomGetAndRun(main, net, true, 1, 1, 1, base, &chosen, nullptr, &name, &line, &comp, &compName), 2);
  }
  EXPECT_EQ(bases, 1);
  EXPECT_TRUE(comp.IsOpen());
  comp.Close();
  EXPECT_EQ(std::string(compName.GetString()), "Вариант");
  EXPECT_EQ(Count(demotest::Calc, "SELECT count(*) FROM pathobj WHERE NUMPATH=70001 AND USEORDER Mod 2 = 0"),
            Count(demotest::Calc, "SELECT count(*) FROM pathobj WHERE NUMPATH=70001 AND USEORDER Mod 2 = 1"));
}

// A comparison base (here the water network's calculation base) holds paths of its own: under the
// chosen path's number another person's, and beside it a path of the same person and name built
// there. Both keep their rows whole; the copy takes the first number free in both tables and gives
// it to the caller, on both lines; a second comparison replaces that copy, and so does a comparison
// onto a copy of the older form under the path's number.
TEST_F(PathDemoTest, AComparisonKeepsTheComparedBasesOwnPathsAndGivesTheCopysNumber) {
  std::vector<long> j = Junctions();
  long number = 0;
  ASSERT_TRUE(Build({j.front(), j.back()}, 1, 1, number));
  const std::string n = std::to_string(number), n1 = std::to_string(number + 1);
  std::string pathName;
  for (auto& r : Query(demotest::Calc, "SELECT NAMEPATH FROM pathname WHERE NUMPATH=" + n)) pathName = r[0];
  ASSERT_FALSE(pathName.empty());
  std::string otherDsn;
  for (auto& r : Query(demotest::Main, "SELECT PATH FROM nregion WHERE NUMREG=26")) otherDsn = r[0];
  ASSERT_FALSE(otherDsn.empty());
  int base = GetCurBaseNum();
  ASSERT_TRUE(Db(demotest::Main).Execute("INSERT INTO nregion (NUMREG, GRUPREG, NAMREG, PATH, TYPBASE, PARENT) VALUES "
                                         "(93, 4, 'Другая база', '" + otherDsn + "', 3, " + std::to_string(base) + ")"));
  demo::Connection& other = Db(std::string("Ulm_WaterCalc"));
  for (const std::string& sql : std::vector<std::string>{
           "DELETE FROM pathobj", "DELETE FROM pathname",
        "INSERT INTO pathname (NUMPATH, NAMEPATH, MODEPATH, PERSON) VALUES (" + n + ", 'Чужой путь', 1, 2)",
        "INSERT INTO pathname (NUMPATH, NAMEPATH, MODEPATH, PERSON) VALUES (" + n1 + ", '" + pathName + "', 2, 1)"})
    ASSERT_TRUE(other.Execute(sql)) << sql;
  for (const auto& [path, vidobj, num, order] : std::vector<std::tuple<std::string, int, int, int>>{
           {n, 3, 11, 1}, {n, 3, 12, 2}, {n, 0, 13, 1}, {n, 0, 14, 2}, {n, 3, 15, 3}, {n, 3, 16, 4}, {n, 3, 17, -302},
           {n1, 3, 21, 1}, {n1, 3, 22, 2}})
    ASSERT_TRUE(other.Execute("INSERT INTO pathobj (NUMPATH, VIDOBJ, NUM, USEORDER) VALUES (" + path + ", " +
                              std::to_string(vidobj) + ", " + std::to_string(num) + ", " + std::to_string(order) + ")"));
  const std::string theirs = "SELECT NUMPATH, USEORDER, VIDOBJ, NUM FROM pathobj WHERE NUMPATH<=" + n1 +
                             " ORDER BY NUMPATH, USEORDER, VIDOBJ";
  const std::string names = "SELECT NUMPATH, NAMEPATH, MODEPATH, PERSON FROM pathname ORDER BY NUMPATH";
  const demo::Rows before = Query(std::string("Ulm_WaterCalc"), theirs);
  const demo::Rows ours = Query(demotest::Calc, "SELECT USEORDER, VIDOBJ, NUM FROM pathobj WHERE NUMPATH=" + n +
                                                    " ORDER BY USEORDER, VIDOBJ");
  ASSERT_GT(ours.size(), 4u);
  CDatabNet* main = GetCurDB(6);
  CDatabNet* net = GetCurDB(4);
  // The path chosen with the comparison box ticked: the choice's answer, the path and the copy's
  // number.
  auto compare = [&](long* chosen, int* copy) {
    int line = -5;
    CString name, compName;
    CDatabNet comp;
    semvolt_test::DialogAnswerer answer([&](HWND h) {
      CWnd::FromHandle(h)->SendDlgItemMessage(10318, BM_SETCHECK, 1, 0);
      Click(h, 10318);
      Click(h, IDOK);
    });
    const int r = PiezomGetAndRun(main, net, true, 1, 1, 1, base, chosen, copy, &name, &line, &comp, &compName);
    comp.Close();
    return r;
  };
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    long chosen = -5;
    int copy = -5;
    ASSERT_EQ(compare(&chosen, &copy), 2);
    EXPECT_EQ(chosen, number);
    EXPECT_EQ(copy, number + 2);
    // The base's own paths, their rows and names as they were.
    EXPECT_EQ(Query(std::string("Ulm_WaterCalc"), theirs), before);
    demo::Rows named = Query(std::string("Ulm_WaterCalc"), names);
    ASSERT_EQ(named.size(), 3u);
    EXPECT_EQ(named[0], (std::vector<std::string>{n, "Чужой путь", "1", "2"}));
    EXPECT_EQ(named[1], (std::vector<std::string>{n1, pathName, "2", "1"}));
    EXPECT_EQ(named[2], (std::vector<std::string>{std::to_string(number + 2), pathName, "", "1"}));
    // The copy: the path's rows of both lines under its number.
    EXPECT_EQ(Query(std::string("Ulm_WaterCalc"), "SELECT USEORDER, VIDOBJ, NUM FROM pathobj WHERE NUMPATH=" +
                                                      std::to_string(number + 2) + " ORDER BY USEORDER, VIDOBJ"),
              ours);
  }
  // A copy made before copies carried their path's name (the default name, no criterion, the same
  // person, the path's number) is this path's: the copy replaces it there.
  const std::string n2 = std::to_string(number + 2);
  for (const std::string& sql : std::vector<std::string>{
           "DELETE FROM pathobj WHERE NUMPATH=" + n2, "DELETE FROM pathname WHERE NUMPATH=" + n2,
           "UPDATE pathname SET NAMEPATH='Путь', MODEPATH=NULL, PERSON=1 WHERE NUMPATH=" + n})
    ASSERT_TRUE(other.Execute(sql)) << sql;
  {
    long chosen = -5;
    int copy = -5;
    ASSERT_EQ(compare(&chosen, &copy), 2);
    EXPECT_EQ(copy, number);
  }
  EXPECT_EQ(Query(std::string("Ulm_WaterCalc"),
                  "SELECT USEORDER, VIDOBJ, NUM FROM pathobj WHERE NUMPATH=" + n + " ORDER BY USEORDER, VIDOBJ"),
            ours);
  EXPECT_EQ(Count(std::string("Ulm_WaterCalc"), "SELECT count(*) FROM pathobj WHERE NUMPATH=" + n1), 2);
  EXPECT_EQ(Count(std::string("Ulm_WaterCalc"), "SELECT count(*) FROM pathname"), 2);
  EXPECT_EQ(m_boxes->Count(), 0u);
  // A copy the comparison base cannot take (its object table gone) is told, and the graph is
  // drawn without the comparison, where it was drawn along whatever that base held. A server
  // base's table cannot be dropped under its views: files only.
  if (demotest::OnServer()) return;
  ASSERT_TRUE(other.Execute("DROP TABLE pathobj"));
  {
    long chosen = -5;
    int copy = -5;
    EXPECT_EQ(compare(&chosen, &copy), 1);
  }
  EXPECT_TRUE(m_boxes->Shown("не перенесён в базу для сравнения"));
  m_boxes->Clear();
}

// The parameter dialog: one component is shown chosen and fixed; moving objects changes only the
// list; in check mode unticking objects until no component holds the rest says so.
TEST_F(PathDemoTest, TheParameterDialogShowsComponentsAndKeepsThePointOrder) {
  std::vector<long> j = Junctions();
  std::vector<long> points = {j.front(), j[j.size() / 2], j.back()};
  long number = 0;
  bool comboEnabled = true, labelShown = true;
  int comps = 0;
  std::vector<std::string> before, after;
  auto texts = [](HWND h) {
    std::vector<std::string> out;
    CListBox* list = static_cast<CListBox*>(CWnd::FromHandle(h)->GetDlgItem(10304));
    for (int i = 0; i < list->GetCount(); ++i) {
      CString t;
      list->GetText(i, t);
      out.push_back(t.GetString());
    }
    return out;
  };
  ASSERT_TRUE(Build(points, 1, 1, number, [&](HWND h) {
    CWnd* w = CWnd::FromHandle(h);
    comps = int(w->SendDlgItemMessage(10302, CB_GETCOUNT, 0, 0));
    comboEnabled = w->GetDlgItem(10302)->IsWindowEnabled() != FALSE;
    labelShown = w->GetDlgItem(10756)->IsWindowVisible() != FALSE;
    before = texts(h);
    w->SendDlgItemMessage(10304, LB_SETCURSEL, 2, 0);
    Click(h, 10751);  // the last object up
    after = texts(h);
    Click(h, IDOK);
  }));
  EXPECT_EQ(comps, 1);
  EXPECT_FALSE(comboEnabled);
  EXPECT_FALSE(labelShown);
  ASSERT_EQ(before.size(), 3u);
  EXPECT_EQ(after, (std::vector<std::string>{before[0], before[2], before[1]}));
  EXPECT_EQ(Check("", number, 1, 1, points), "ok\n");  // still through the points in the caller's order
  // A node outside the calculation graph: no component holds all ticked objects.
  long other = Count(demotest::Net, "SELECT Max(NUMNODE) FROM node") + 1;
  ASSERT_TRUE(Db(demotest::Net).Execute("INSERT INTO node (NUMNODE, NAMENODE, TYPENODE) VALUES (" +
                                        std::to_string(other) + ", 'Новый', 6)"));
  m_boxes->Clear();
  EXPECT_FALSE(Build({j.front(), other, j.back()}, 1, 1, number, [&](HWND h) {
    CWnd* w = CWnd::FromHandle(h);
    comps = int(w->SendDlgItemMessage(10302, CB_GETCOUNT, 0, 0));
    labelShown = w->GetDlgItem(10756)->IsWindowVisible() != FALSE;
    Click(h, IDOK);  // stops with the same message
    Click(h, IDCANCEL);
  }, 1));
  EXPECT_EQ(comps, 0);
  EXPECT_TRUE(labelShown);
  EXPECT_GE(m_boxes->Count(), 2u);
  EXPECT_TRUE(m_boxes->Shown("в одной компоненте"));
  m_boxes->Clear();
  // Nodes and branches as points (a kind without a message of its own): the node outside the
  // graph is told by the message of nodes, and the dialog ends.
  {
    CArray<unsigned char, unsigned char> kinds;
    CArray<long, long> numbers;
    for (long n : {j.front(), other, j.back()}) kinds.Add(3), numbers.Add(n);
    semvolt_test::DialogAnswerer answer([](HWND h) { Click(h, IDCANCEL); });
    CString name;
    unsigned char show = 0, go = 0;
    long num = 0;
    EXPECT_FALSE(WPathVosp(1, 1, 1, 0, 1, 3, &kinds, &numbers, &num, &name, &show, &go));
  }
  EXPECT_TRUE(m_boxes->Shown("Не для всех выбранных узлов найдены узлы подающего"));
  m_boxes->Clear();
}

// Where the edges before and after a node reach different calculation nodes of the network node on
// the other line, both are kept, the second under -(100 * U + step); a repeated transfer replaces
// them instead of adding to them (a second node of the supply line has an even code, which the
// plain remainder of the code would count to the return line).
TEST_F(PathDemoTest, ASecondNodeOfAPositionIsKeptBesideTheFirst) {
  std::vector<long> j = Junctions();
  long number = 0;
  ASSERT_TRUE(Build({j.front(), j.back()}, 1, 2, number));  // on the return line
  auto source = Variant("", number, 2, 0);
  ASSERT_GE(source.size(), 5u);
  size_t k = source.size() / 2;
  k -= k % 2;  // a node row: node, edge, node ...
  ASSERT_EQ(source[k][1], "3");
  long u = std::stol(source[k][0]) - 1;  // the position on the supply line
  std::string node = NodeOf("", source[k][2]);
  std::string after = EdgeOf("", source[k + 1][2]);
  after = after.substr(0, after.find('/'));
  std::string first = Variant("", number, 2, 1)[k][2];
  // The supply connection of the node on the branch after it gets a calculation node of its own.
  long x = Count(demotest::Calc, "SELECT Max(LNODE) FROM lnode") + 1;
  ASSERT_TRUE(Db(demotest::Calc).Execute("INSERT INTO lnode (LNODE, NUMNODE, GLCOMP) SELECT " + std::to_string(x) +
                                         ", NUMNODE, GLCOMP FROM lnode WHERE LNODE=" + first));
  ASSERT_TRUE(Db(demotest::Net).Execute("UPDATE nodext SET LNODE=" + std::to_string(x) + " WHERE NUMNODE=" + node +
                                        " AND NBRANCH=" + after + " AND NODEXT Mod 2 = 1"));
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_EQ(MakeCorrespPath(1, 2, 1, number, 1, 1, 2, GetCurDB(4), nullptr), 0);
    EXPECT_EQ(Column(demotest::Calc, "SELECT NUM FROM pathobj WHERE VIDOBJ=3 AND NUMPATH=" + std::to_string(number) +
                                         " AND USEORDER=" + std::to_string(u)),
              std::set<std::string>({first}));
    EXPECT_EQ(Column(demotest::Calc, "SELECT NUM FROM pathobj WHERE NUMPATH=" + std::to_string(number) +
                                         " AND USEORDER=" + std::to_string(-(100 * u + 2))),
              std::set<std::string>({std::to_string(x)}));
    EXPECT_EQ(Count(demotest::Calc, "SELECT count(*) FROM pathobj WHERE USEORDER<0"), 1);
  }
  // The return line, the path as built, is left as it was.
  EXPECT_EQ(Variant("", number, 2, 0), source);
}

}  // namespace
