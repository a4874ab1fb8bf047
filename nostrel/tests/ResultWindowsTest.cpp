// The error list and the reservoir filling run with the real solver, offscreen on the demo town.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "../Calc.h"
#include "../ResultWindows.h"
#include "DemoCurBases.h"
#include "DialogAnswers.h"
#include "nostrel/Nostrel.h"
#include "semvolt/CurBases.h"
#include "testing/ProgramPath.h"
#include "testing/RunProgram.h"
#include "ui/CDC.h"
#include "ui/WinMessages.h"

namespace {

// Fixture for the dialogs and the filling run. The demo databases come from the base fixture; this
// class adds the program search path and clears the step hook that a test may leave behind.
class ResultWindowsTest : public demotest::DemoCurBasesTest {
 protected:
  // The search path is put in place before the base setup runs and is dropped only after the base
  // teardown, so both of them and the test body see the same PATH.
  void SetUp() override {
    m_path = std::make_unique<ulm::testing::ScopedEnvironment>(
        "PATH", ulm::testing::ProgramSearchPath(ULM_BIN_DIR).c_str());
    DemoCurBasesTest::SetUp();
  }
  void TearDown() override {
    // The hook is a static pointer and outlives the test. Left set, a later filling run would call
    // a lambda whose calc pointer refers to a destroyed dialog.
    CMWinVospDlg::s_pfnFillStep = nullptr;
    DemoCurBasesTest::TearDown();
    m_path.reset();
  }
  std::unique_ptr<ulm::testing::ScopedEnvironment> m_path;
};

TEST_F(ResultWindowsTest, ErrorListShowsEachMessageWithItsComponent) {
  std::vector<CString> texts = {"Компонента 5: нет расчётных рёбер", "Общее сообщение", "Третье"};
  std::vector<int> comps = {5, -1, 12};
  std::vector<std::string> col0, col1;
  std::vector<long> data;
  CString caption;
  int width0 = 0;
  {
    // DoModal blocks, so the answerer must exist before it and does the reading from its callback.
    // Everything is copied into locals before IDCANCEL, because the controls are gone once the
    // dialog has closed.
    semvolt_test::DialogAnswerer answer([&](HWND h) {
      CWnd* w = CWnd::FromHandle(h);
      w->GetWindowText(caption);
      CListCtrl* list = static_cast<CListCtrl*>(w->GetDlgItem(10709));
      for (int i = 0; i < list->GetItemCount(); ++i) {
        col0.push_back(list->GetItemText(i, 0).GetString());
        col1.push_back(list->GetItemText(i, 1).GetString());
        data.push_back(long(list->GetItemData(i)));
      }
      width0 = list->GetColumnWidth(0);
      w->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    CErrDlg dlg(nullptr, texts, comps, "нормальный режим");
    dlg.DoModal();
  }
  EXPECT_EQ(std::string(caption.GetString()), "Сообщения расчёта - нормальный режим");
  // The component is padded to three characters, and -1, a message without a component, becomes
  // three blanks instead of a number.
  EXPECT_EQ(col0, (std::vector<std::string>{"  5", "   ", " 12"}));
  EXPECT_EQ(col1[1], "Общее сообщение");
  // Item data holds the message's position counted from 1, not its component number.
  EXPECT_EQ(data, (std::vector<long>{1, 2, 3}));
  // The width is 50 pixels at a screen width of 1024 and scales with the screen, cut to a whole
  // number: 1920 gives 50 * 1.875 = 93.75, so 93.
  EXPECT_EQ(width0, int(50 * (GetSystemMetrics(SM_CXSCREEN) / 1024.0)));
}

TEST_F(ResultWindowsTest, ShowErrorsEmptiesTheMessagesAndShowsNothingWithoutThem) {
  CMWinVospDlg d;
  WINVOSPINFO info;
  info.nSystem = 1;
  info.nRegime = 1;
  info.bUseCompar = true;
  ASSERT_TRUE(d.InitCalc(&info));
  int shown = 0;
  {
    semvolt_test::DialogAnswerer answer([&](HWND h) {
      ++shown;
      CWnd::FromHandle(h)->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    // With no messages no window may open, so the counter must still be 0 here. The second call
    // has one message and must open exactly one window, then leave the list empty.
    d.ShowErrors();
    EXPECT_EQ(shown, 0);
    d.m_messages.push_back({3, "текст", 1, 254});
    d.ShowErrors();
  }
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(d.m_messages.empty());
}

// The filling of the demo town's fixed-head nodes: the run solves the component step after step
// with the heads moved by the inflows, until the window is closed.
TEST_F(ResultWindowsTest, FillingMovesHeadsByInflowsUntilTheWindowIsClosed) {
  // The calculation has to run first: the node and component numbers used below are read from its
  // result tables.
  ASSERT_EQ(VospraForm(1, 1, true), 0);
  auto fixed = Query(demotest::Calc, "SELECT LNODE, NUMNODE, GLCOMP FROM lnode WHERE FL=2 ORDER BY LNODE");
  ASSERT_FALSE(fixed.empty());
  int comp = std::stoi(fixed[0][2]);
  // The area of 2 given here is the divisor in the head check further down.
  ASSERT_TRUE(Db(demotest::Net).Execute("INSERT INTO fixnode (NUMNODE, FIXPRESS, SQUARE) VALUES (" + fixed[0][1] +
                                        ", 80, 2)"));
  CMWinVospDlg d;
  WINVOSPINFO info;
  info.nSystem = 1;
  info.nRegime = 1;
  info.bUseCompar = true;
  ASSERT_TRUE(d.InitCalc(&info));
  ASSERT_TRUE(GetCompar(d.pNetDB, 1, d.m_compar));
  // CalcFillRes is called directly, so the test copies the iteration limit and the tolerances from
  // the comparison record itself.
  d.m_nIter = d.m_compar.NIT;
  d.m_dDH = d.m_compar.DH;
  d.m_dDQ = d.m_compar.DQ;
  // A lambda passed as a plain function pointer cannot capture, so what it shares with the test is
  // static. The vectors are cleared because statics keep their contents if the test is repeated in
  // one process.
  static std::vector<double> heads, inflows;
  static CMWinVospDlg* calc;
  static long target;
  heads.clear();
  inflows.clear();
  calc = &d;
  target = std::stol(fixed[0][0]);
  CMWinVospDlg::s_pfnFillStep = [](CDFillRes* wnd) {
    // The node's calculation nodes are shown, each its own reservoir.
    bool shown = false;
    for (auto& r : wnd->m_res) shown = shown || r.lnode == target;
    EXPECT_TRUE(shown);
    // nodeIndex turns the LNODE number into the position used by both value and load.
    long i = calc->m_arr.nodeIndex[size_t(target)];
    heads.push_back(calc->m_arr.value[size_t(i)]);
    inflows.push_back(calc->m_arr.load[size_t(i)]);
    if (wnd->StepNumber() == 3) wnd->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  };
  EXPECT_FALSE(d.CalcFillRes(comp, 50));
  ASSERT_EQ(heads.size(), 3u);  // the run ended at the step after the window closed
  // Each step moves the head by inflow / area × 0.05 with the inflow of the solve before it.
  bool moved = false;
  for (size_t k = 1; k < heads.size(); ++k) {
    // Head and inflow are recorded in the same hook call, so inflows[k] belongs to the move that
    // led to heads[k]. An inflow of 4 would raise the head by 4 / 2 * 0.05 = 0.1.
    EXPECT_NEAR(heads[k] - heads[k - 1], inflows[k] / 2 * 0.05, 1e-9) << k;
    // With zero inflows the check above would hold as 0 = 0, so at least one step must have a real
    // inflow.
    moved = moved || std::fabs(inflows[k]) > 1e-6;
  }
  EXPECT_TRUE(moved);
  // The results of the last solve are stored.
  EXPECT_EQ(Count(demotest::Calc, "SELECT CALC FROM glcomp WHERE GLCOMP=" + fixed[0][2]), 2);
}

TEST_F(ResultWindowsTest, FillWindowLaysOutReservoirsAndWrapsTheStepBar) {
  ASSERT_EQ(VospraForm(1, 1, true), 0);
  auto nodes = Query(demotest::Calc, "SELECT DISTINCT NUMNODE FROM lnode WHERE GLCOMP>0 ORDER BY NUMNODE");
  ASSERT_GE(nodes.size(), 2u);
  // The node with the lower number gets the smaller area, so ordering by area gives the reverse of
  // ordering by number and the two cannot be confused.
  ASSERT_TRUE(Db(demotest::Net).Execute("INSERT INTO fixnode (NUMNODE, FIXPRESS, SQUARE) VALUES (" + nodes[0][0] +
                                        ", 40, 10)"));
  ASSERT_TRUE(Db(demotest::Net).Execute("INSERT INTO fixnode (NUMNODE, FIXPRESS, SQUARE) VALUES (" + nodes[1][0] +
                                        ", 60, 30)"));
  CDFillRes wnd(-1, GetCurDB(4), -1, nullptr);
  ASSERT_TRUE(wnd.Build());
  // One column per calculation node of the two nodes; the larger area first, with the wider column.
  ASSERT_EQ(size_t(wnd.Count()), wnd.m_res.size());
  EXPECT_EQ(wnd.m_res.front().numnode, std::stol(nodes[1][0]));
  EXPECT_EQ(wnd.m_res.back().numnode, std::stol(nodes[0][0]));
  CRect a, b;
  wnd.m_res.front().bar->GetWindowRect(&a);
  wnd.m_res.back().bar->GetWindowRect(&b);
  // Widths follow the areas, 30 / 10 = 3; the tolerance allows for whole pixels.
  EXPECT_NEAR(double(a.Width()) / b.Width(), 3.0, 0.2);
  EXPECT_TRUE(wnd.SetLevel(std::stol(nodes[0][0]), 35.5));
  // The first column of the node moves.
  for (auto& r : wnd.m_res)
    if (r.numnode == std::stol(nodes[0][0])) {
      // The bar position is the level in hundredths: 35.5 becomes 3550. The loop stops at the
      // first match because only that column is expected to move.
      EXPECT_EQ(r.bar->GetPos(), 3550);
      break;
    }
  // A node without a column is reported by false.
  EXPECT_FALSE(wnd.SetLevel(-7, 1));
  for (int i = 0; i < 121; ++i) wnd.Step(1);
  EXPECT_EQ(wnd.StepNumber(), 121);
  // One step past 120 the bar stands at 1 again, while StepNumber and the text counter keep the
  // full total of 121.
  EXPECT_EQ(static_cast<CProgressCtrl*>(wnd.GetDlgItem(10724))->GetPos(), 1);
  CString counter;
  wnd.GetDlgItemText(10725, counter);
  EXPECT_EQ(std::string(counter.GetString()), "121");
}

}  // namespace
