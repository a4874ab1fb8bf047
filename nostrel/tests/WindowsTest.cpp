// The settings dialog and the progress window of the calculation, offscreen on the demo town.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "../Calc.h"
#include "DemoCurBases.h"
#include "DialogAnswers.h"
#include "nostrel/Nostrel.h"
#include "testing/ProgramPath.h"
#include "testing/TempFolder.h"
#include "testing/Waits.h"
#include "tolvar/ProgressDlg.h"
#include "ui/CWinApp.h"
#include "ui/CWnd.h"
#include "ui/WinMessages.h"

namespace {

void SetAndLeave(HWND dlg, int id, const char* text) {
  CWnd* w = CWnd::FromHandle(dlg);
  w->SetDlgItemText(id, text);
  w->SendMessage(WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), (LPARAM)w->GetDlgItem(id)->m_hWnd);
}

void ClickControl(HWND dlg, int id) {
  CWnd* w = CWnd::FromHandle(dlg);
  w->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)w->GetDlgItem(id)->m_hWnd);
}

class NostrelWindowsTest : public demotest::DemoCurBasesTest {
 protected:
  // A calculation object for a command on the nominal heat regime, with its progress windows.
  void PrepareNominalRun(CMWinVospDlg& d, const char* command) {
    WINVOSPINFO info;
    info.strCommand = command;
    info.nSystem = 1;
    info.bUseCompar = true;
    ASSERT_TRUE(d.InitCalc(&info));
    ASSERT_TRUE(GetCompar(d.pNetDB, 1, d.m_compar));
    ASSERT_TRUE(d.ParseCommand(d.m_compar));
    d.nRegime = 1;
    d.m_strCC = "";
    d.CreateProgress();
  }
};

TEST_F(NostrelWindowsTest, SettingsLandInEveryRowOfCompar) {
  ASSERT_TRUE(Db(demotest::Net).Execute("INSERT INTO compar (DH, DQ, NIT, RESZERO) VALUES (1, 1, 1, 1)"));
  {
    semvolt_test::DialogAnswerer answer([&](HWND h) {
      SetAndLeave(h, 10736, "500");
      SetAndLeave(h, 10737, "0.02");
      SetAndLeave(h, 10738, "0.1");
      ClickControl(h, IDOK);
    });
    EXPECT_EQ(RunCalcSettings(nullptr), IDOK);
  }
  auto rows = Query(demotest::Net, "SELECT NIT, DH, DQ, RESZERO FROM compar");
  ASSERT_EQ(rows.size(), 2u);
  for (auto& r : rows) {
    EXPECT_EQ(r[0], "500");
    EXPECT_NEAR(std::stod(r[1]), 0.02, 1e-6);
    EXPECT_NEAR(std::stod(r[2]), 0.1, 1e-6);
    EXPECT_NEAR(std::stod(r[3]), 1e-8, 1e-14);  // shown in exponent form and read back
  }
  // The defaults button restores the standard values.
  {
    semvolt_test::DialogAnswerer answer([&](HWND h) {
      ClickControl(h, 10740);
      ClickControl(h, IDOK);
    });
    EXPECT_EQ(RunCalcSettings(nullptr), IDOK);
  }
  EXPECT_EQ(Count(demotest::Net, "SELECT count(*) FROM compar WHERE NIT=1000 AND DQ>0.49 AND DQ<0.51"), 2);
  // Cancel writes nothing.
  {
    semvolt_test::DialogAnswerer answer([&](HWND h) {
      SetAndLeave(h, 10736, "7");
      ClickControl(h, IDCANCEL);
    });
    EXPECT_EQ(RunCalcSettings(nullptr), IDCANCEL);
  }
  EXPECT_EQ(Count(demotest::Net, "SELECT count(*) FROM compar WHERE NIT=1000"), 2);
}

TEST_F(NostrelWindowsTest, CancelledFormingAnsweredYesLeavesTheGraphAsItWas) {
  ASSERT_EQ(VospraForm(1, 1, true), 0);
  long edges = Count(demotest::Calc, "SELECT count(*) FROM ledge");
  // A node edited since: the changed-nodes list stays with the graph it belongs to.
  ASSERT_EQ(AddGlcompNodeCh(GetCurDB(16), 1, 1, 1), 1);
  m_boxes->Answer("Прервать", IDYES);
  CMWinVospDlg d;
  PrepareNominalRun(d, "F1");
  if (HasFatalFailure()) return;
  ASSERT_TRUE(d.m_pProgress);
  // The user presses Cancel while the graph is formed.
  d.m_pProgress->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  EXPECT_FALSE(d.FormGraph(-1));
  EXPECT_EQ(m_boxes->Count(), 1u);
  m_boxes.reset();
  EXPECT_EQ(Count(demotest::Calc, "SELECT count(*) FROM ledge"), edges);
  EXPECT_EQ(Count(demotest::Calc, "SELECT count(*) FROM glcompnodech WHERE NUMNODE=1"), 1);
  // The forming log of a run without messages is gone.
  EXPECT_FALSE(std::filesystem::exists("Vospra/vospform_nom.pro"));
}

TEST_F(NostrelWindowsTest, AnEmptyCommandLineShowsTheWindowWhoseButtonsRunTheSteps) {
  ASSERT_EQ(VospraForm(1, 1, true), 0);
  ASSERT_TRUE(Db(demotest::Calc).Execute("UPDATE glcomp SET CALC=0 WHERE GLCOMP=0"));
  // With regulation points the connect button numbers their zones too.
  auto end = Query(demotest::Net, "SELECT NUMNODE, NBRANCH FROM nodext ORDER BY NUMNODE, NBRANCH");
  ASSERT_FALSE(end.empty());
  ASSERT_TRUE(Db(demotest::Net).Execute("INSERT INTO HeatRegPoint (NUMPOINT, NUMNODE, NBRANCH) VALUES (1, " +
                                        end[0][0] + ", " + end[0][1] + ")"));
  DoneCurBases();
  {
    std::ifstream in(town + "/city3/gengen.ini");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t at = text.find("[GENGEN]\n");
    ASSERT_NE(at, std::string::npos);
    text.insert(at + 9, "IsHRPoint=1\n");
    std::ofstream(town + "/city3/gengen.ini", std::ios::trunc) << text;
  }
  OpenCurBases();
  ASSERT_EQ(Count(demotest::Calc, "SELECT count(*) FROM lnode WHERE NUMPOINT Is Not Null AND NUMPOINT<>0"), 0);
  CWinApp* app = AfxGetApp();
  ASSERT_NE(app, nullptr);
  std::string empty;
  char* old = app->m_lpCmdLine;
  app->m_lpCmdLine = empty.data();
  int shown = 0;
  {
    semvolt_test::DialogAnswerer answer([&](HWND h) {
      ++shown;
      ClickControl(h, 10702);  // connect the components of the chosen regime
      ClickControl(h, IDCANCEL);
    });
    EXPECT_EQ(VospraAnyApp(app, 1, true, "Верхнеозёрск"), IDCANCEL);
  }
  app->m_lpCmdLine = old;
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(Count(demotest::Calc, "SELECT CALC FROM glcomp WHERE GLCOMP=0"), 2);
  EXPECT_GT(Count(demotest::Calc, "SELECT count(*) FROM lnode WHERE NUMPOINT Is Not Null AND NUMPOINT<>0"), 0);
}

}  // namespace

namespace {

// The window's calculate button calculates the chosen regime with the solver.
CMWinVospDlg* g_watched = nullptr;
std::vector<std::string> g_titles;
int g_firstShown = 0;
ulm::testing::FileCounter g_looks;  // for the stand-in solver
// Looks at both progress windows while the solver runs; never presses Cancel.
bool WatchProgress() {
  g_looks.Bump();
  CString title;
  g_watched->m_pProgress2->GetWindowText(title);
  if (g_titles.empty() || g_titles.back() != title.GetString()) g_titles.push_back(title.GetString());
  if (g_watched->m_pProgress->IsWindowVisible()) ++g_firstShown;
  return false;
}

// While components are calculated one by one the second window counts them with the regime in its
// title, and the first window (the step's) stays as it was; both close with the run.
TEST_F(NostrelWindowsTest, TheSecondProgressWindowCountsTheComponents) {
  ulm::testing::TempFolder bin;
  ulm::testing::ScopedEnvironment path("PATH",
                                       ulm::testing::ProgramSearchPath(ULM_BIN_DIR, bin.Path()).c_str());
  ASSERT_EQ(VospraForm(1, 1, true), 0);
  ASSERT_TRUE(Db(demotest::Calc).Execute("UPDATE glcomp SET CALC=1 WHERE GLCOMP>0"));
  // From here a solver that is looked at while it runs: it waits for a look (at most a minute),
  // then solves.
  std::string solver = bin.Path() + "/vosp";
  g_looks = ulm::testing::FileCounter(bin.File("looks"));
  std::ofstream(solver) << "#!/bin/sh\n" << g_looks.WaitLines() << "exec " << ULM_BIN_DIR << "/vosp \"$@\"\n";
  chmod(solver.c_str(), 0755);
  long comps = Count(demotest::Calc, "SELECT count(*) FROM glcomp WHERE GLCOMP>0");
  CMWinVospDlg d;
  PrepareNominalRun(d, "G1");
  if (HasFatalFailure()) return;
  ASSERT_TRUE(d.m_pProgress && d.m_pProgress2);
  // Off, the first window ignores the steps; the second still shows.
  d.m_bProgressOff = true;
  d.ShowProgress("step", "", 0, 10);
  EXPECT_FALSE(d.m_pProgress->IsWindowVisible());
  d.ShowProgress2("components", "", 0, 10);
  EXPECT_TRUE(d.m_pProgress2->IsWindowVisible());
  d.HideProgress2();
  d.m_bProgressOff = false;
  g_watched = &d;
  g_titles.clear();
  g_firstShown = 0;
  SetSolverCancelCheck(&WatchProgress);
  EXPECT_TRUE(d.CalcComponents());
  SetSolverCancelCheck(nullptr);
  g_watched = nullptr;
  std::vector<std::string> expected;
  for (long i = 1; i <= comps; ++i)
    expected.push_back("Расчёт компонент " + std::to_string(i) + "/" + std::to_string(comps) + " - " +
                       d.GetRegimeTitle(-1).GetString());
  EXPECT_EQ(g_titles, expected);
  EXPECT_EQ(g_firstShown, 0);
  EXPECT_FALSE(d.m_pProgress2->IsWindowVisible());
  EXPECT_FALSE(d.m_bProgressOff);
}

// The calculation window's buttons run on one calculation object: a calculation cancelled with Yes
// leaves the next one whole, which calculates every marked component and not only the first.
TEST_F(NostrelWindowsTest, ACancelledCalculationLeavesTheNextOneWhole) {
  ulm::testing::ScopedEnvironment path("PATH", ulm::testing::ProgramSearchPath(ULM_BIN_DIR).c_str());
  ASSERT_EQ(VospraForm(1, 1, true), 0);
  ASSERT_TRUE(Db(demotest::Calc).Execute("UPDATE glcomp SET CALC=1 WHERE GLCOMP>0"));
  // A second marked component, without nodes: its attempt leaves its message.
  ASSERT_EQ(Count(demotest::Calc, "SELECT count(*) FROM glcomp WHERE GLCOMP=2"), 0);
  ASSERT_TRUE(Db(demotest::Calc).Execute("INSERT INTO glcomp (GLCOMP, CALC) VALUES (2, 1)"));
  CMWinVospDlg d;
  PrepareNominalRun(d, "G");
  d.m_bCancelled = true;  // as a confirmed Cancel of the solver left the object
  EXPECT_TRUE(d.CalcComponents());
  EXPECT_EQ(Count(demotest::Calc, "SELECT CALC FROM glcomp WHERE GLCOMP=1"), 2);
  EXPECT_GE(Count(demotest::Calc, "SELECT count(*) FROM vosppro WHERE GLCOMP=2"), 1);
}

TEST_F(NostrelWindowsTest, TheCalculateButtonCalculatesTheChosenRegime) {
  ulm::testing::ScopedEnvironment path("PATH", ulm::testing::ProgramSearchPath(ULM_BIN_DIR).c_str());
  ASSERT_EQ(VospraForm(1, 1, true), 0);
  ASSERT_TRUE(Db(demotest::Calc).Execute("UPDATE glcomp SET CALC=1 WHERE GLCOMP>0"));
  ASSERT_TRUE(Db(demotest::Calc).Execute("UPDATE lnode SET HEAD=Null WHERE FL=1"));
  CWinApp* app = AfxGetApp();
  ASSERT_NE(app, nullptr);
  std::string empty;
  char* old = app->m_lpCmdLine;
  app->m_lpCmdLine = empty.data();
  int shown = 0;
  {
    semvolt_test::DialogAnswerer answer([&](HWND h) {
      ++shown;
      ClickControl(h, 10703);  // calculate the nominal regime
      ClickControl(h, IDCANCEL);
    });
    EXPECT_EQ(VospraAnyApp(app, 1, true, "Верхнеозёрск"), IDCANCEL);
  }
  app->m_lpCmdLine = old;
  EXPECT_EQ(shown, 1);  // the calculation gave no message, so no error list came up
  EXPECT_EQ(Count(demotest::Calc, "SELECT count(*) FROM glcomp WHERE GLCOMP>0 AND CALC=2"), 1);
  EXPECT_EQ(Count(demotest::Calc, "SELECT count(*) FROM lnode WHERE HEAD Is Null"), 0);
}

}  // namespace
