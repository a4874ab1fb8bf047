// The localisation entries: the dialog of a run on the demo town's heat network (name, line, work
// order, what it refuses) and the drained part of a small sewerage network of the test's own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../Calc.h"
#include "DemoCurBases.h"
#include "DialogAnswers.h"
#include "core/CTime.h"
#include "nostrel/Localiz.h"
#include "nostrel/Paths.h"
#include "testing/UiTestApp.h"
#include "Checkers.h"
#include "ui/CWnd.h"
#include "ui/WinMessages.h"

namespace {

void Click(HWND dlg, int id) {
  CWnd* w = CWnd::FromHandle(dlg);
  w->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)w->GetDlgItem(id)->m_hWnd);
}
void Select(HWND dlg, int id, int index) {
  CWnd* w = CWnd::FromHandle(dlg);
  w->SendDlgItemMessage(id, LB_SETCURSEL, index, 0);
  w->SendMessage(WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), (LPARAM)w->GetDlgItem(id)->m_hWnd);
}

class LocalizDialogTest : public demotest::DemoCurBasesTest {
 protected:
  // A heat pipe whose localisation ends (some of the demo's pipes lie next to a source).
  long LocalisablePipe() {
    for (auto& r : Query(demotest::Net, "SELECT NBRANCH FROM nodext GROUP BY NBRANCH HAVING count(*)=4 ORDER BY NBRANCH")) {
      CMMap<long, long> branches, edges;
      branches[std::stol(r[0])] = 0;
      CLocaliz run(nullptr, 99, 1, 1, false, false, false, 0, &branches, &edges);
      long result = run.Run();
      m_boxes->Clear();
      if (result == 1) {
        Db(demotest::Net).Execute("DELETE FROM locobj");
        Db(demotest::Net).Execute("DELETE FROM locreg");
        return std::stol(r[0]);
      }
    }
    return 0;
  }
};

// The dialog's name, line and options reach the stored region and the report.
TEST_F(LocalizDialogTest, TheDialogsChoicesAreStored) {
  long pipe = LocalisablePipe();
  ASSERT_GT(pipe, 0);
  CMMap<long, long> branches, edges;
  branches[pipe] = 0;
  std::string shownName;
  int lines = 0;
  bool ordersShown = true;
  {
    semvolt_test::DialogAnswerer answer([&](HWND h) {
      CWnd* w = CWnd::FromHandle(h);
      CString text;
      w->GetDlgItemText(10750, text);
      shownName = text.GetString();
      lines = int(w->SendDlgItemMessage(10743, LB_GETCOUNT, 0, 0));
      ordersShown = w->GetDlgItem(10726)->IsWindowVisible() != FALSE;
      w->SetDlgItemText(10750, "Авария 'на' магистрали");
      Select(h, 10743, 1);  // the supply line
      Click(h, IDOK);
    });
    EXPECT_EQ(Localiz(nullptr, 1, 1, 1, &branches, &edges), 1);
  }
  EXPECT_FALSE(ordersShown);  // the demo has no work orders
  EXPECT_EQ(lines, 4);
  // The default name is the damaged pipe's, by its end nodes.
  auto ends = Query(demotest::Net, "SELECT a.NAMENODE, b.NAMENODE FROM (branch INNER JOIN node AS a ON "
                                   "branch.NUMNODE=a.NUMNODE) INNER JOIN node AS b ON branch.ANUMNODE=b.NUMNODE WHERE "
                                   "NBRANCH=" + std::to_string(pipe));
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(shownName.rfind(ends[0][0] + " -- " + ends[0][1], 0), 0u) << shownName;
  EXPECT_TRUE(m_boxes->Shown("Закрыть задвижек"));
  m_boxes->Clear();
  auto rows = Query(demotest::Net, "SELECT NAMELOC, PERSON, FLAGB, REGIME, NUMORD, ISSOURCE FROM locreg");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0], "Авария 'на' магистрали");
  EXPECT_EQ(rows[0][1], "1");
  EXPECT_EQ(rows[0][2], "1");
  EXPECT_EQ(rows[0][3], "1");
  EXPECT_EQ(rows[0][4], "");  // no work order chosen
  EXPECT_EQ(rows[0][5], "1");
  // Only the supply line of the pipe is damaged.
  EXPECT_EQ(Column(demotest::Net, "SELECT FLAGB FROM locobj WHERE VIDOBJ=100"), std::set<std::string>({"1"}));
  EXPECT_TRUE(std::filesystem::exists("Vospra/Loc1_1.res"));
  // networkx on the graph of the run, before any cut: the valves stored cut every source off the
  // damaged supply line, and each of them is needed.
  {
    CMMap<long, long> b2, e2;
    b2[pipe] = 0;
    CLocaliz g(nullptr, 1, 1, 1, false, false, false, 1, &b2, &e2);
    ASSERT_GT(g.BuildGraph(), 0);
    std::string file = town + "/locgraph.txt";
    std::ofstream out(file);
    for (long s : g.m_sources) out << "S " << s << "\n";
    POSITION pos = g.m_mapDamaged.GetStartPosition();
    while (pos) {
      CString key;
      int index;
      g.m_mapDamaged.GetNextAssoc(pos, key, index);
      out << "D " << index << "\n";
    }
    for (long k = 0; k < g.m_nBranches; ++k) {
      const LOCBRANCH& b = g.m_branches[size_t(k)];
      long a, z;
      if (!g.GetBranchEnds(b, a, z, false)) continue;
      out << "B " << k << " " << a << " " << z << " " << b.object << " " << (b.IsLine() ? 1 : 0) << " " << b.opening
          << "\n";
    }
    out.close();
    auto r = nostrel_test::RunChecker("check_localiz.py",
                                      {town, file, std::to_string(Count(demotest::Net, "SELECT LOCALIZ FROM locreg"))});
    EXPECT_EQ(r.output, "ok\n");
  }
  // The person's latest region, and its deletion with its objects.
  long num = 0;
  CString found;
  unsigned char flag = 0;
  ASSERT_TRUE(WPathExist(GetCurDB(4), 1, &num, &found, 1, 1, &flag, 0, 1));
  EXPECT_EQ(std::string(found.GetString()), "Авария 'на' магистрали");
  EXPECT_EQ(flag, 1);
  {
    semvolt_test::DialogAnswerer answer([](HWND h) {
      CWnd::FromHandle(h)->SendDlgItemMessage(10306, LB_SETSEL, TRUE, 0);
      Click(h, 10307);
      Click(h, IDOK);
    });
    EXPECT_TRUE(WPathDel(GetCurDB(4), 1, -1, -1, 1, 1, 0, 1));
  }
  EXPECT_EQ(Count(demotest::Net, "SELECT count(*) FROM locreg"), 0);
  EXPECT_EQ(Count(demotest::Net, "SELECT count(*) FROM locobj"), 0);
}

// Nothing marked closes the dialog at once; a name longer than the column and a missing line keep
// it open; Cancel stores nothing.
TEST_F(LocalizDialogTest, WhatTheDialogRefuses) {
  CMMap<long, long> none, edges;
  {
    semvolt_test::DialogAnswerer answer([](HWND h) { Click(h, IDCANCEL); });
    EXPECT_EQ(Localiz(nullptr, 1, 1, 1, &none, &edges), 0);
    EXPECT_EQ(answer.Seen(), 0);
  }
  long pipe = LocalisablePipe();
  CMMap<long, long> branches;
  branches[pipe] = 0;
  int step = 0, kept = 0;
  bool stayed = false;
  {
    semvolt_test::DialogAnswerer answer([&](HWND h) {
      if (step++ > 0) return;
      CWnd* w = CWnd::FromHandle(h);
      // The name field takes no more typing than the column holds.
      CWnd* name = w->GetDlgItem(10750);
      name->SetFocus();
      name->SendMessage(EM_SETSEL, 0, -1);
      ulm::testing::TypeText(name->m_hWnd, std::string(130, 'x').c_str());
      CString text;
      w->GetDlgItemText(10750, text);
      kept = text.GetLength();
      Select(h, 10743, -1);
      Click(h, IDOK);  // no line: the dialog stays without a word
      stayed = ::IsWindowVisible(h) != FALSE;
      Click(h, IDCANCEL);
    });
    EXPECT_EQ(Localiz(nullptr, 1, 1, 1, &branches, &edges), 0);
  }
  EXPECT_EQ(kept, 120);
  EXPECT_TRUE(stayed);
  EXPECT_EQ(Count(demotest::Net, "SELECT count(*) FROM locreg"), 0);
}

// The calculation's command L opens the localisation of a damage on its branch.
TEST_F(LocalizDialogTest, CommandLLocalisesItsBranch) {
  long pipe = LocalisablePipe();
  ASSERT_GT(pipe, 0);
  for (int ok : {0, 1}) {
    semvolt_test::DialogAnswerer answer([&](HWND h) {
      if (ok) Select(h, 10743, 1);
      Click(h, ok ? IDOK : IDCANCEL);
    });
    CMWinVospDlg d;
    WINVOSPINFO info;
    info.strCommand = ("L" + std::to_string(pipe)).c_str();
    info.nSystem = 1;
    info.nRegime = 1;
    info.nPerson = 1;
    info.bUseCompar = true;
    EXPECT_EQ(d.Run(&info), 0);
    EXPECT_EQ(answer.Seen(), 1);
    m_boxes->Clear();
    EXPECT_EQ(Count(demotest::Net, "SELECT count(*) FROM locreg"), ok);
  }
  EXPECT_EQ(Column(demotest::Net, "SELECT FLAGB FROM locobj WHERE VIDOBJ=100"), std::set<std::string>({"1"}));
}

// With work orders OK waits for an order; the year's field chooses the orders listed; the chosen
// order is stored with the region.
TEST_F(LocalizDialogTest, AWorkOrderIsChosenFromTheOpenOrdersOfAYear) {
  long pipe = LocalisablePipe();
  ASSERT_GT(pipe, 0);
  ASSERT_TRUE(Db(demotest::Net).Execute(
      "CREATE TABLE ordall (CODORD INTEGER, COMMENTI VARCHAR(100), STATEORD INTEGER, YY INTEGER)"));
  int year = CTime::GetCurrentTime().GetYear();
  std::string y = std::to_string(year);
  for (const std::string& values : {"11, 'Ремонт', 2, " + y, "12, 'Закрыт', 5, " + y, "13, 'Новый', 1, " + y,
                                    "14, 'Замена', 4, " + y, std::string("21, 'Старый', 3, 2001")})
    ASSERT_TRUE(Db(demotest::Net).Execute("INSERT INTO ordall VALUES (" + values + ")"));
  CMMap<long, long> branches, edges;
  branches[pipe] = 0;
  bool okBefore = false, okAfterCheck = true, okAfterChoice = false;
  int thisYear = 0, thatYear = 0;
  {
    semvolt_test::DialogAnswerer answer([&](HWND h) {
      CWnd* w = CWnd::FromHandle(h);
      okBefore = w->GetDlgItem(IDOK)->IsWindowEnabled() != FALSE;
      w->SendDlgItemMessage(10726, BM_SETCHECK, 1, 0);
      Click(h, 10726);
      okAfterCheck = w->GetDlgItem(IDOK)->IsWindowEnabled() != FALSE;
      thisYear = int(w->SendDlgItemMessage(10728, LB_GETCOUNT, 0, 0));
      w->SetDlgItemText(10727, "2001");
      w->SendMessage(WM_COMMAND, MAKEWPARAM(10727, EN_KILLFOCUS), (LPARAM)w->GetDlgItem(10727)->m_hWnd);
      thatYear = int(w->SendDlgItemMessage(10728, LB_GETCOUNT, 0, 0));
      Select(h, 10728, 0);
      okAfterChoice = w->GetDlgItem(IDOK)->IsWindowEnabled() != FALSE;
      Click(h, IDOK);
    });
    EXPECT_EQ(Localiz(nullptr, 1, 1, 1, &branches, &edges), 1);
  }
  m_boxes->Clear();
  EXPECT_TRUE(okBefore);
  EXPECT_FALSE(okAfterCheck);
  EXPECT_EQ(thisYear, 2);
  EXPECT_EQ(thatYear, 1);
  EXPECT_TRUE(okAfterChoice);
  EXPECT_EQ(Count(demotest::Net, "SELECT NUMORD FROM locreg"), 21);
  // An order chosen and the box then cleared: the region belongs to no order.
  {
    semvolt_test::DialogAnswerer answer([&](HWND h) {
      CWnd* w = CWnd::FromHandle(h);
      w->SendDlgItemMessage(10726, BM_SETCHECK, 1, 0);
      Click(h, 10726);
      Select(h, 10728, 0);
      w->SendDlgItemMessage(10726, BM_SETCHECK, 0, 0);
      Click(h, 10726);
      Click(h, IDOK);
    });
    EXPECT_EQ(Localiz(nullptr, 1, 1, 1, &branches, &edges), 1);
  }
  m_boxes->Clear();
  EXPECT_EQ(Count(demotest::Net, "SELECT count(*) FROM locreg WHERE NUMORD IS NULL"), 1);
  EXPECT_EQ(Count(demotest::Net, "SELECT count(*) FROM locreg"), 1);
}

// A small sewerage network of the test's own, draining towards an outfall:
//
//   C1 -1-> A -3-> B -5-> O        E -6-> D
//   C2 -2-> A      C3 -4-> B
//
// with branch 3 damaged, the part above it (A with C1 and C2) drains through it: the connections of
// its terminal consumers are cut, and nothing else.
class KanalZTest : public demotest::DemoCurBasesTest {
 protected:
  void SetUp() override {
    DemoCurBasesTest::SetUp();
    if (HasFatalFailure()) return;
    for (const char* table : {"locobj", "locreg", "site", "nodext", "branch", "edge", "valve", "resvalve", "source",
                              "consumer", "pstation", "pump", "pgroup", "partpst", "stateqp", "regulat", "fixnode",
                              "HeatRegPoint", "oprino", "node"})
      ASSERT_TRUE(Db(demotest::Net).Execute(std::string("DELETE FROM ") + table)) << table;
    // Node types of the demo: 1 a source (here the outfall), 5 a consumer, 6 a simple node.
    for (auto [n, type] : std::vector<std::pair<int, int>>{{1, 1}, {2, 6}, {3, 6}, {4, 5}, {5, 5}, {6, 5}, {7, 6}, {8, 5}})
      ASSERT_TRUE(Db(demotest::Net).Execute("INSERT INTO node (NUMNODE, NAMENODE, TYPENODE) VALUES (" + std::to_string(n) +
                                            ", 'К-" + std::to_string(n) + "', " + std::to_string(type) + ")"));
    AddBranch(1, 4, 2);
    AddBranch(2, 5, 2);
    AddBranch(3, 2, 3);
    AddBranch(4, 6, 3);
    AddBranch(5, 3, 1);
    AddBranch(6, 8, 7);
    ASSERT_TRUE(Db(demotest::Net).Execute("INSERT INTO source (NUMNODE) VALUES (1)"));
  }
  void AddBranch(int nbranch, int from, int to) {
    ASSERT_TRUE(Db(demotest::Net).Execute("INSERT INTO branch (NBRANCH, NUMNODE, ANUMNODE) VALUES (" +
                                          std::to_string(nbranch) + ", " + std::to_string(from) + ", " +
                                          std::to_string(to) + ")"));
    for (int node : {from, to}) {
      int ext = int(Count(demotest::Net, "SELECT count(*) FROM nodext WHERE NUMNODE=" + std::to_string(node))) + 1;
      ASSERT_TRUE(Db(demotest::Net).Execute("INSERT INTO nodext (NUMNODE, NODEXT, NBRANCH) VALUES (" +
                                            std::to_string(node) + ", " + std::to_string(ext) + ", " +
                                            std::to_string(nbranch) + ")"));
    }
  }
  long Run(long damaged) {
    CMMap<long, long> branches;
    branches[damaged] = 0;
    return KanalZ(nullptr, 1, 1, &branches);  // the system given is not used
  }
};

TEST_F(KanalZTest, ThePartDrainingThroughTheDamageLosesItsConsumersConnections) {
  EXPECT_EQ(Run(3), 1);
  EXPECT_EQ(m_boxes->Count(), 0u);
  EXPECT_EQ(Column(demotest::Net, "SELECT NUM FROM locobj WHERE VIDOBJ=4"), std::set<std::string>({"1", "2"}));
  EXPECT_EQ(Column(demotest::Net, "SELECT NUM FROM locobj WHERE VIDOBJ=100"), std::set<std::string>({"3"}));
  EXPECT_EQ(Column(demotest::Net, "SELECT NUM FROM locobj WHERE VIDOBJ=3"), std::set<std::string>({"2"}));
  auto reg = Query(demotest::Net, "SELECT PERSON, ISSOURCE FROM locreg");
  ASSERT_EQ(reg.size(), 1u);
  EXPECT_EQ(reg[0][0], "1");
  EXPECT_EQ(reg[0][1], "0");  // terminal consumers were feeds too
  // The cut connections are no part of the region, which is the node above the damage alone.
  EXPECT_EQ(Count(demotest::Net, "SELECT count(*) FROM locobj WHERE VIDOBJ=0"), 0);
}

TEST_F(KanalZTest, ADamageFedFromBothSidesOrFromNeitherIsRefused) {
  // A second way from A to the outfall: both ends of 3 drain away.
  AddBranch(7, 2, 1);
  EXPECT_EQ(Run(3), -2);
  EXPECT_EQ(m_boxes->Count(), 1u);
  m_boxes->Clear();
  // The isolated pair drains nowhere.
  EXPECT_EQ(Run(6), -3);
  EXPECT_EQ(m_boxes->Count(), 1u);
  m_boxes->Clear();
  EXPECT_EQ(Count(demotest::Net, "SELECT count(*) FROM locreg"), 0);
}

}  // namespace
