// The graph window's commands on the demo town's station, through its real dialogs: the operating
// point entered and stored, the measured values imported by stored queries, the optimisation and
// its switching written back, the printed graph, the options and the regime tables.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>

#include "CommitRefusal.h"
#include "CwelmarFixture.h"
#include "cwelmar/Resource.h"
#include "system/Module.h"
#include "testing/ProgramPath.h"
#include "testing/RunProgram.h"
#include "testing/TempFolder.h"
#include "testing/TextFiles.h"

namespace {

class CwelmarDemo : public CwelmarFixture {
 protected:
  static double Number(const std::string& v) { return v.empty() ? 0.0 : std::stod(v); }
  // Runs a statement on the station's base through the system's own driver.
  void Sql(const CString& sql) {
    try {
      GetCurDB(4)->ExecuteSQL(sql);
    } catch (CDBException* e) {
      ADD_FAILURE() << sql.GetString() << ": " << e->m_strError.GetString();
      e->Delete();
    }
  }
  // Calculates the demo's regimes, so that the base holds results for the station's pump edges.
  void Calculate() {
    ulm::testing::ScopedEnvironment path("PATH", ulm::testing::ProgramSearchPath(ULM_BIN_DIR).c_str());
    HINSTANCE lib = LoadLibrary("Nostrel");
    ASSERT_NE(lib, nullptr);
    auto form = reinterpret_cast<int (*)(int, int, bool)>(GetProcAddress(lib, "VospraForm"));
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form(1, 0, true), 0);
    boxes->Clear();
  }
  std::string PartRow() {
    auto r =
        Query(demotest::Net, "SELECT HinpCur, HoutCur, QpstCur FROM partpst WHERE NUMPART=1 AND NUMNODE=" +
                                 std::to_string(station));
    char buf[96];
    std::snprintf(buf, sizeof buf, "%.1f %.1f %.1f", Number(r[0][0]), Number(r[0][1]), Number(r[0][2]));
    return buf;
  }
};

}  // namespace

// A station of one part: the analysis opens that part without asking, with the part's stored point
// and its running units in the state line.
TEST_F(CwelmarDemo, TheStationsOnlyPartOpensWithoutAChoice) {
  Sql("DELETE FROM partpst WHERE NUMPART=2");
  CGrafDoc* doc = OpenStation(0);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->m_nPart, 1);
  EXPECT_TRUE(doc->m_bOptPSt);
  EXPECT_TRUE(doc->m_bHarNet);
  EXPECT_NE(doc->GetTitle().Find("Подкачка подающей линии"), -1);
  EXPECT_FLOAT_EQ(doc->m_fPointHin, 160);
  EXPECT_FLOAT_EQ(doc->m_fPointHout, 185);
  EXPECT_FLOAT_EQ(doc->m_fPointQ, 900);
  auto* frame = dynamic_cast<CGrafFrame*>(graph->GetParentFrame());
  ASSERT_NE(frame, nullptr);
  CString state;
  frame->m_wndState.GetWindowText(state);
  auto running =
      Query(demotest::Net, "SELECT NAMOBJ FROM stateqp WHERE WHATEQ=10 AND STATEC IN (1, 4) AND NUMNODE=" +
                               std::to_string(station) + " ORDER BY NAMOBJ");
  ASSERT_EQ(running.size(), 1u);
  EXPECT_EQ(state, CString(("Работающие агрегаты: " + running[0][0]).c_str()));
  // The axes hold the working range.
  EXPECT_EQ(doc->m_nHMax, int(std::ceil(doc->m_station.HHigh)));
  EXPECT_EQ(doc->m_nQMax, int(std::ceil(doc->m_station.QLow)));
  EXPECT_EQ(boxes->Count(), 0u);
}

// A whole station (no parts) whose units are all stopped is not analysed: the message names it, and
// no window opens.
TEST_F(CwelmarDemo, AStationWithEveryUnitStoppedIsNamedInItsMessage) {
  Sql("DELETE FROM partpst");
  Sql("UPDATE stateqp SET STATEC=0 WHERE WHATEQ=10");
  EXPECT_EQ(OpenStation(0), nullptr);
  CString name;
  GetNameNode(int(station), name);
  ASSERT_FALSE(name.IsEmpty());
  EXPECT_TRUE(boxes->Shown("На станции '" + std::string(name.GetString()) + "' н/а выключены."));
}

// A confirmed point is kept in Fasq.ini for the node and in the part's row; a new inlet head moves
// the head curve with it, the same inlet moves nothing; an inlet not below the header is refused.
TEST_F(CwelmarDemo, AConfirmedPointIsStoredAndMovesTheHeadsWithTheInlet) {
  CGrafDoc* doc = OpenStation();
  ASSERT_NE(doc, nullptr);
  const float h0 = doc->m_station.HSt[0];
  Then<CPointDlg>([&](CPointDlg& dlg) {
    EXPECT_TRUE(dlg.GetDlgItem(IDC_CW_Q)->IsWindowVisible());  // optimisation mode shows the flow
    Type(dlg, IDC_CW_HIN, "170");
    Type(dlg, IDC_CW_HOUT, "170");
    Press(dlg, IDOK);  // refused: stays open
    Type(dlg, IDC_CW_HOUT, "190");
    Type(dlg, IDC_CW_Q, "800");
    Press(dlg, IDOK);
  });
  graph->GetParentFrame()->SendMessage(WM_COMMAND, ID_CW_POINT);
  ASSERT_TRUE(boxes->Shown("Напор в коллекторе ниже, чем подпор!"));
  EXPECT_EQ(FasqKey("NumNodeOld"), std::to_string(station));
  EXPECT_NEAR(std::stod(FasqKey("Давление на входе")), 170, 1e-4);
  EXPECT_NEAR(std::stod(FasqKey("Давление на выходе")), 190, 1e-4);
  EXPECT_NEAR(std::stod(FasqKey("Подача")), 800, 1e-4);
  EXPECT_EQ(PartRow(), "170.0 190.0 800.0");
  // The re-analysis measures the heads from the new inlet.
  EXPECT_NEAR(doc->m_station.HSt[0], h0 + 10, 1e-3);
  EXPECT_FLOAT_EQ(doc->m_fPointHout, 190);

  const float h1 = doc->m_station.HSt[0];
  Then<CPointDlg>([&](CPointDlg& dlg) {
    Type(dlg, IDC_CW_HOUT, "195");
    Press(dlg, IDOK);
  });
  graph->GetParentFrame()->SendMessage(WM_COMMAND, ID_CW_POINT);
  EXPECT_FLOAT_EQ(doc->m_station.HSt[0], h1);
  EXPECT_EQ(PartRow(), "170.0 195.0 800.0");
}

// A point the base refuses (its commit refused) is reported and kept nowhere: the row and Fasq.ini
// keep the point they held, and the window shows that point again, as the next analysis reads it.
// For a part into its partpst row; for a whole station into the pstation row's optional columns.
TEST_F(CwelmarDemo, APointTheBaseRefusesIsReportedAndTheWindowShowsTheStoredOne) {
  const std::string ps = std::to_string(station);
  for (const bool whole : {false, true}) {
    SCOPED_TRACE(whole ? "whole station" : "part");
    const char* table = whole ? "pstation" : "partpst";
    if (whole) {
      Sql("DELETE FROM partpst");
      Sql(("UPDATE pstation SET HinpCur=160, HoutCur=185, QpstCur=900 WHERE NUMNODE=" + ps).c_str());
    }
    CGrafDoc* doc = OpenStation(whole ? 0 : 1);
    ASSERT_NE(doc, nullptr);
    ASSERT_FLOAT_EQ(doc->m_fPointHin, 160);
    const float h0 = doc->m_station.HSt[0];
    const std::string row =
        "SELECT HinpCur, HoutCur, QpstCur FROM " + std::string(table) + " WHERE NUMNODE=" + ps;
    const auto before = Query(demotest::Net, row);
    Then<CPointDlg>([&](CPointDlg& dlg) {
      Type(dlg, IDC_CW_HIN, "170");
      Type(dlg, IDC_CW_HOUT, "190");
      Type(dlg, IDC_CW_Q, "800");
      Press(dlg, IDOK);
    });
    std::string file;
    for (const demo::DemoBase& b : demo::DemoBases())
      if (b.number == demo::kHeatNetworkBase) file = town + "/" + b.file;
    demotest::RefuseCommits(file, table, {"UPDATE"});
    graph->GetParentFrame()->SendMessage(WM_COMMAND, ID_CW_POINT);
    demotest::AllowCommits(file);
    EXPECT_TRUE(boxes->Shown(LoadResString(IDS_CW_POINT_NOT_WRITTEN).GetString()));
    EXPECT_EQ(Query(demotest::Net, row), before);
    EXPECT_EQ(FasqKey("NumNodeOld"), "");
    EXPECT_FLOAT_EQ(doc->m_fPointHin, 160);
    EXPECT_FLOAT_EQ(doc->m_fPointHout, 185);
    EXPECT_FLOAT_EQ(doc->m_fPointQ, 900);
    EXPECT_FLOAT_EQ(doc->m_station.HinpCur, 160);
    EXPECT_NEAR(doc->m_station.HSt[0], h0, 1e-3);
    doc->OnCloseDocument();
    boxes->Clear();
  }
}

// A part deleted while its window is open is not analysed again without a word: the user is told
// that the part is no longer in the base.
TEST_F(CwelmarDemo, APartDeletedMeanwhileIsNamedWhenItIsAnalysedAgain) {
  CGrafDoc* doc = OpenStation();
  ASSERT_NE(doc, nullptr);
  Sql(("DELETE FROM partpst WHERE NUMPART=1 AND NUMNODE=" + std::to_string(station)).c_str());
  Then<CPointDlg>([&](CPointDlg& dlg) { Press(dlg, IDOK); });
  graph->GetParentFrame()->SendMessage(WM_COMMAND, ID_CW_POINT);
  EXPECT_TRUE(boxes->Shown("Отделение 1 станции не найдено в базе: анализ невозможен."));
}

// With measured values in use, a confirmed point gives the running speed-controlled unit the speed its
// measured power and head rise belong to (0.8 on the passport's curves, as the pump library's readers
// test it), and the window analyses the station with that speed: its units and characteristic are
// those of the base afterwards.
TEST_F(CwelmarDemo, ASpeedFoundFromTheMeasurementsIsTheOneTheWindowShows) {
  const std::string ps = std::to_string(station);
  Sql(("UPDATE pgroup SET TYPCONTR=2, RFACT=1450, Rmin=700 WHERE NGROUP=1 AND NUMNODE=" + ps).c_str());
  Sql(("UPDATE pump SET VALCONTR=1, PPGR=66.56 WHERE NGROUP=1 AND NUMNODE=" + ps).c_str());
  CGrafDoc* doc = OpenStation();
  ASSERT_NE(doc, nullptr);
  doc->m_bAsutp = true;
  // The head rise: the header head plus the collector's level less the unit's suction level.
  Then<CPointDlg>([&](CPointDlg& dlg) {
    Type(dlg, IDC_CW_HIN, "160");
    Type(dlg, IDC_CW_HOUT, "172.8");
    Press(dlg, IDOK);
  });
  graph->GetParentFrame()->SendMessage(WM_COMMAND, ID_CW_POINT);
  EXPECT_EQ(boxes->Count(), 0u);
  auto written = Query(demotest::Net,
                       "SELECT p.NAMOBJ, p.VALCONTR FROM pump p INNER JOIN stateqp s ON "
                       "s.NUMNODE=p.NUMNODE AND s.NAMOBJ=p.NAMOBJ WHERE s.WHATEQ=10 AND "
                       "s.STATEC IN (1, 4) AND p.NUMNODE=" +
                           ps);
  ASSERT_EQ(written.size(), 1u);
  EXPECT_NEAR(Number(written[0][1]), 0.8, 0.01);
  const CCwelmarW& shown = doc->m_station;
  for (int i = 0; i < shown.Pumps.GetSize(); ++i)
    if (shown.Pumps[i].NAMOBJ == written[0][0].c_str()) {
      EXPECT_NEAR(shown.Pumps[i].VALCONTR, Number(written[0][1]), 1e-5);
    }
  CCwelmarW fresh;
  fresh.m_strName = shown.m_strName;
  ASSERT_EQ(fresh.CreateIndirect(station, 1, true, 2, 1, GetCurDB(4), false), 1);
  EXPECT_FLOAT_EQ(shown.HHigh, fresh.HHigh);
  EXPECT_FLOAT_EQ(shown.QLow, fresh.QLow);
  EXPECT_FLOAT_EQ(shown.QSt[10], fresh.QSt[10]);
}

// An operating point below the pumps' axle (an inlet head down to -10 is a point of the station) is
// shown as it is by the point dialog, and confirming the dialog again keeps it.
TEST_F(CwelmarDemo, ANegativeInletHeadIsShownAndKeptByThePointDialog) {
  CGrafDoc* doc = OpenStation();
  ASSERT_NE(doc, nullptr);
  Then<CPointDlg>([&](CPointDlg& dlg) {
    Type(dlg, IDC_CW_HIN, "-5");
    Type(dlg, IDC_CW_HOUT, "20");
    Type(dlg, IDC_CW_Q, "800");
    Press(dlg, IDOK);
  });
  graph->GetParentFrame()->SendMessage(WM_COMMAND, ID_CW_POINT);
  ASSERT_EQ(PartRow(), "-5.0 20.0 800.0");
  CString shown;
  Then<CPointDlg>([&](CPointDlg& dlg) {
    dlg.GetDlgItemText(IDC_CW_HIN, shown);
    Press(dlg, IDOK);
  });
  graph->GetParentFrame()->SendMessage(WM_COMMAND, ID_CW_POINT);
  EXPECT_NEAR(std::atof(shown), -5, 1e-3) << shown.GetString();
  EXPECT_EQ(PartRow(), "-5.0 20.0 800.0");
  EXPECT_FLOAT_EQ(doc->m_fPointHin, -5);
}

// Units whose factor is left empty show and take values as they are: the point dialog shows the
// stored point, and a confirmed one is stored as typed.
TEST_F(CwelmarDemo, AUnitWithoutAFactorShowsAndTakesValuesAsTheyAre) {
  Sql("UPDATE Selmeas SET CTRCAN=NULL WHERE PERSON=1 AND TOBJECT=0 AND NUMNODE=0 AND TYPPAR IN (1, 2)");
  CGrafDoc* doc = OpenStation();
  ASSERT_NE(doc, nullptr);
  CString shown;
  Then<CPointDlg>([&](CPointDlg& dlg) {
    dlg.GetDlgItemText(IDC_CW_HOUT, shown);
    Type(dlg, IDC_CW_HIN, "170");
    Type(dlg, IDC_CW_HOUT, "190");
    Type(dlg, IDC_CW_Q, "800");
    Press(dlg, IDOK);
  });
  graph->GetParentFrame()->SendMessage(WM_COMMAND, ID_CW_POINT);
  EXPECT_NEAR(std::atof(shown), 185, 1e-3);
  EXPECT_EQ(PartRow(), "170.0 190.0 800.0");
  EXPECT_FLOAT_EQ(doc->m_fPointHout, 190);
}

// The point taken from the calculation (the point dialog's "calculated" button): after the demo's
// regimes are calculated, the running unit's pump edges in the results of the analysed regime (the
// current one, of tables of its own) give the inlet head (their first nodes'), the outlet head (their
// last nodes') and the flow, read here straight from the results, and the point is stored as an
// entered one. The calculation takes most of the test's time (a few seconds
// on files, 15 to 60 on a loaded server).
TEST_F(CwelmarDemo, ThePointFromTheCalculationIsThePumpEdgesHeadsAndFlow) {
  ASSERT_NO_FATAL_FAILURE(Calculate());
  double hin = 0, hout = 0, q = 0;
  int inputs = 0, outputs = 0;
  for (auto& r :
       Query(demotest::Calc,
             "SELECT e.FLAGB, a.HEAD, b.HEAD, e.FLOW, e.NBRANCH FROM (ledgec e INNER JOIN lnodec a ON "
             "e.LNODE=a.LNODE) INNER JOIN lnodec b ON e.ALNODE=b.LNODE WHERE e.FLAGB=10 OR e.FLAGB=11")) {
    auto state = Query(demotest::Net, "SELECT STATEC FROM stateqp WHERE WHATEQ=10 AND IDMEAS=" + r[4] +
                                          " AND NUMNODE=" + std::to_string(station));
    if (state.empty() || (state[0][0] != "1" && state[0][0] != "4") || r[3].empty()) continue;
    if (r[0] == "10") {
      hin += std::stod(r[1]);
      ++inputs;
    } else {
      hout += std::stod(r[2]);
      q += std::stod(r[3]);
      ++outputs;
    }
  }
  ASSERT_GT(inputs, 0);
  ASSERT_GT(outputs, 0);
  hin /= inputs;
  hout /= outputs;

  CGrafDoc* doc = OpenStation();
  ASSERT_NE(doc, nullptr);
  Then<CPointDlg>([&](CPointDlg& dlg) {
    ASSERT_TRUE(dlg.GetDlgItem(IDC_CW_CALCULATED)->IsWindowVisible());  // the base is calculated
    Press(dlg, IDC_CW_CALCULATED);
  });
  graph->GetParentFrame()->SendMessage(WM_COMMAND, ID_CW_POINT);
  EXPECT_EQ(boxes->Count(), 0u);
  EXPECT_NEAR(doc->m_fPointHin, hin, 1e-3);
  EXPECT_NEAR(doc->m_fPointHout, hout, 1e-3);
  EXPECT_NEAR(doc->m_fPointQ, q, 1e-2);
  char want[96];
  std::snprintf(want, sizeof want, "%.1f %.1f %.1f", hin, hout, q);
  EXPECT_EQ(PartRow(), want);
  EXPECT_NEAR(std::stod(FasqKey("Давление на выходе")), hout, 1e-3);
}

// Results that cannot be read give no point: the "calculated" button then says why and stores
// nothing, neither in the part's row nor in Fasq.ini, and the point stays as it was.
TEST_F(CwelmarDemo, APointFromResultsThatCannotBeReadIsNotStored) {
  ASSERT_NO_FATAL_FAILURE(Calculate());
  // The server's views on the results hold the column there, so that it cannot be taken away.
  if (!Db(demotest::Calc).Execute("ALTER TABLE ledgec DROP COLUMN FLOW"))
    GTEST_SKIP() << Db(demotest::Calc).Error();
  CGrafDoc* doc = OpenStation();
  ASSERT_NE(doc, nullptr);
  const std::string before = PartRow();
  const float hin = doc->m_fPointHin, hout = doc->m_fPointHout, q = doc->m_fPointQ;
  Then<CPointDlg>([&](CPointDlg& dlg) { Press(dlg, IDC_CW_CALCULATED); });
  graph->GetParentFrame()->SendMessage(WM_COMMAND, ID_CW_POINT);
  EXPECT_GT(boxes->Count(), 0u);
  EXPECT_EQ(PartRow(), before);
  EXPECT_EQ(FasqKey("Подача"), "");
  EXPECT_EQ(FasqKey("NumNodeOld"), "");
  EXPECT_FLOAT_EQ(doc->m_fPointHin, hin);
  EXPECT_FLOAT_EQ(doc->m_fPointHout, hout);
  EXPECT_FLOAT_EQ(doc->m_fPointQ, q);
}

// Results that hold no point of the station (the base not yet calculated: no pump edge counted, every
// value 0) are an implausible point, as a typed one whose header head is not above the inlet head:
// message 5109, and nothing is stored in place of the station's point.
TEST_F(CwelmarDemo, ResultsWithoutAPointOfTheStationAreNotStoredAsItsPoint) {
  CGrafDoc* doc = OpenStation();
  ASSERT_NE(doc, nullptr);
  doc->m_bVospra = 1;
  const std::string before = PartRow();
  Then<CPointDlg>([&](CPointDlg& dlg) { Press(dlg, IDC_CW_CALCULATED); });
  graph->GetParentFrame()->SendMessage(WM_COMMAND, ID_CW_POINT);
  EXPECT_TRUE(boxes->Shown(LoadResString(IDS_CW_BAD_POINT).GetString()));
  EXPECT_EQ(PartRow(), before);
  EXPECT_EQ(FasqKey("NumNodeOld"), "");
}

// Optimisation for a flow two units cannot deliver: the request dialog, the result with the three
// units, and their switching written to pump and stateqp; the re-analysis runs all three.
TEST_F(CwelmarDemo, AnOptimisedSwitchingIsWrittenAndAnalysedAgain) {
  CGrafDoc* doc = OpenStation();
  ASSERT_NE(doc, nullptr);
  std::vector<std::string> params;
  int groupColumns = 0;
  Then<COptRequestDlg>([&](COptRequestDlg& dlg) {
    Type(dlg, IDC_CW_Q, "2400");
    Type(dlg, IDC_CW_HIN, "160");
    Type(dlg, IDC_CW_HOUT, "180");
    Press(dlg, IDOK);
  });
  Then<COptResultDlg>([&](COptResultDlg& dlg) {
    auto* list = static_cast<CListCtrl*>(dlg.GetDlgItem(IDC_CW_PARAMS));
    for (int i = 0; i < list->GetItemCount(); ++i) params.push_back(list->GetItemText(i, 1).GetString());
    auto* groups = static_cast<CListCtrl*>(dlg.GetDlgItem(IDC_CW_GROUPS));
    LVCOLUMN col{};
    col.mask = LVCF_WIDTH;
    while (groups->GetColumn(groupColumns, &col)) ++groupColumns;
    Press(dlg, IDC_CW_WRITE);
  });
  graph->GetParentFrame()->SendMessage(WM_COMMAND, ID_CW_OPTIMIZE);
  EXPECT_EQ(doc->m_bOptOk, 1);
  EXPECT_EQ(doc->m_bOptTried, 1);
  ASSERT_EQ(params.size(), 7u);
  EXPECT_NEAR(std::stod(params[0]), 2400, 1e-3);
  EXPECT_EQ(params[2], "Н-1,Н-2,Н-3");
  EXPECT_EQ(groupColumns, 5);  // a switched group alone: no speed, no throttling columns
  const std::string ps = std::to_string(station);
  EXPECT_EQ(Query(demotest::Net,
                  "SELECT COUNT(*) FROM stateqp WHERE WHATEQ=10 AND STATEC=1 AND NUMNODE=" + ps)[0][0],
            "3");
  EXPECT_EQ(doc->m_station.WorkPumps, CString("Н-1,Н-2,Н-3"));
  auto* frame = dynamic_cast<CGrafFrame*>(graph->GetParentFrame());
  CString state;
  frame->m_wndState.GetWindowText(state);
  EXPECT_EQ(state, CString("Работающие агрегаты: Н-1,Н-2,Н-3"));
  EXPECT_EQ(boxes->Count(), 0u);
}

// A unit's format that is not "width.decimals" (a person's Selmeas row typed wrong) formats no
// value of its own: the result shows the flow and head in full, as a unit without a format does.
TEST_F(CwelmarDemo, AUnitsFormatThatIsNoWidthAndDecimalsShowsValuesInFull) {
  Sql("UPDATE Selmeas SET FORM='d' WHERE PERSON=1 AND TOBJECT=0 AND NUMNODE=0 AND TYPPAR=1");
  Sql("UPDATE Selmeas SET FORM='8.1s' WHERE PERSON=1 AND TOBJECT=0 AND NUMNODE=0 AND TYPPAR=2");
  CGrafDoc* doc = OpenStation();
  ASSERT_NE(doc, nullptr);
  std::vector<std::string> params;
  Then<COptRequestDlg>([&](COptRequestDlg& dlg) {
    Type(dlg, IDC_CW_Q, "2400");
    Type(dlg, IDC_CW_HIN, "160");
    Type(dlg, IDC_CW_HOUT, "180");
    Press(dlg, IDOK);
  });
  Then<COptResultDlg>([&](COptResultDlg& dlg) {
    auto* list = static_cast<CListCtrl*>(dlg.GetDlgItem(IDC_CW_PARAMS));
    for (int i = 0; i < list->GetItemCount(); ++i) params.push_back(list->GetItemText(i, 1).GetString());
    Press(dlg, IDCANCEL);
  });
  graph->GetParentFrame()->SendMessage(WM_COMMAND, ID_CW_OPTIMIZE);
  ASSERT_EQ(params.size(), 7u);
  EXPECT_EQ(params[0], "2400.000000");
  EXPECT_EQ(params[1], "180.000000");
}

// Two graph windows of the station: the switching written from the first window's optimisation
// shows its new running units in that window's state line; the window opened after it keeps its
// own until it is analysed again.
TEST_F(CwelmarDemo, ASwitchingShowsItsStateInItsOwnWindow) {
  CGrafDoc* first = OpenStation(1);
  ASSERT_NE(first, nullptr);
  auto* firstFrame = dynamic_cast<CGrafFrame*>(graph->GetParentFrame());
  ASSERT_NE(firstFrame, nullptr);
  ASSERT_NE(OpenStation(1), nullptr);
  auto* secondFrame = dynamic_cast<CGrafFrame*>(graph->GetParentFrame());
  ASSERT_NE(secondFrame, firstFrame);
  CString before;
  secondFrame->m_wndState.GetWindowText(before);
  Then<COptRequestDlg>([&](COptRequestDlg& dlg) {
    Type(dlg, IDC_CW_Q, "2400");
    Type(dlg, IDC_CW_HIN, "160");
    Type(dlg, IDC_CW_HOUT, "180");
    Press(dlg, IDOK);
  });
  Then<COptResultDlg>([&](COptResultDlg& dlg) { Press(dlg, IDC_CW_WRITE); });
  firstFrame->SendMessage(WM_COMMAND, ID_CW_OPTIMIZE);
  ASSERT_EQ(first->m_station.WorkPumps, CString("Н-1,Н-2,Н-3"));
  CString state, other;
  firstFrame->m_wndState.GetWindowText(state);
  secondFrame->m_wndState.GetWindowText(other);
  EXPECT_EQ(state, CString("Работающие агрегаты: Н-1,Н-2,Н-3"));
  EXPECT_EQ(other, before);
}

// A switching the base does not take (its commit refused) is reported, the units stay as the base
// holds them, and the result, found for the units it chose, is no longer offered.
TEST_F(CwelmarDemo, ASwitchingTheBaseRefusesIsReportedAndEndsTheResult) {
  CGrafDoc* doc = OpenStation();
  ASSERT_NE(doc, nullptr);
  CFrameWnd* frame = graph->GetParentFrame();
  std::string file;
  for (const demo::DemoBase& b : demo::DemoBases())
    if (b.number == demo::kHeatNetworkBase) file = town + "/" + b.file;
  const std::string running = "SELECT NAMOBJ FROM stateqp WHERE WHATEQ=10 AND STATEC IN (1, 4) AND NUMNODE=" +
                              std::to_string(station) + " ORDER BY NAMOBJ";
  const auto before = Query(demotest::Net, running);
  Then<COptRequestDlg>([&](COptRequestDlg& dlg) {
    Type(dlg, IDC_CW_Q, "2400");
    Press(dlg, IDOK);
  });
  Then<COptResultDlg>([&](COptResultDlg& dlg) { Press(dlg, IDC_CW_WRITE); });
  demotest::RefuseCommits(file, "stateqp", {"UPDATE"});
  frame->SendMessage(WM_COMMAND, ID_CW_OPTIMIZE);
  demotest::AllowCommits(file);
  EXPECT_TRUE(boxes->Shown(LoadResString(IDS_CW_SWITCH_NOT_WRITTEN).GetString()));
  EXPECT_EQ(Query(demotest::Net, running), before);
  EXPECT_EQ(doc->m_station.WorkPumps, CString("Н-1"));
  EXPECT_EQ(doc->m_bOptOk, 0);
  CCmdUI ui;
  ui.m_nID = ID_CW_OPTRESULT;
  ui.DoUpdate(frame, TRUE);
  EXPECT_FALSE(ui.m_bEnabled);
}

// A request no combination can meet is reported by the optimiser's message; the result command stays
// off.
TEST_F(CwelmarDemo, AFlowBeyondTheStationIsReported) {
  CGrafDoc* doc = OpenStation();
  ASSERT_NE(doc, nullptr);
  Then<COptRequestDlg>([&](COptRequestDlg& dlg) {
    Type(dlg, IDC_CW_Q, "90000");
    Press(dlg, IDOK);
  });
  graph->GetParentFrame()->SendMessage(WM_COMMAND, ID_CW_OPTIMIZE);
  EXPECT_EQ(doc->m_bOptOk, 0);
  EXPECT_EQ(doc->m_bOptTried, 1);
  ASSERT_EQ(boxes->Count(), 1u);
  EXPECT_EQ(boxes->Boxes().back().text, std::string(OptimizeMessage(-6).GetString()));
}

// The switchings an optimisation counts are those from the units' states in the base: an optimisation
// repeated after a result left unwritten counts the same switchings again, not none.
TEST_F(CwelmarDemo, ARepeatedOptimisationCountsTheSwitchingsFromTheBasesStates) {
  CGrafDoc* doc = OpenStation();
  ASSERT_NE(doc, nullptr);
  CFrameWnd* frame = graph->GetParentFrame();
  std::vector<std::string> running, switches;
  auto result = [&](COptResultDlg& dlg) {
    auto* list = static_cast<CListCtrl*>(dlg.GetDlgItem(IDC_CW_PARAMS));
    running.push_back(list->GetItemText(2, 1).GetString());
    switches.push_back(list->GetItemText(6, 1).GetString());
    Press(dlg, IDCANCEL);
  };
  Then<COptRequestDlg>([&](COptRequestDlg& dlg) {
    Type(dlg, IDC_CW_Q, "2400");
    Press(dlg, IDOK);
  });
  Then<COptResultDlg>(result);
  frame->SendMessage(WM_COMMAND, ID_CW_OPTIMIZE);
  Then<COptRequestDlg>([&](COptRequestDlg& dlg) { Press(dlg, IDOK); });
  Then<COptResultDlg>(result);
  frame->SendMessage(WM_COMMAND, ID_CW_OPTAGAIN);
  ASSERT_EQ(switches.size(), 2u);
  EXPECT_EQ(running[0], "Н-1,Н-2,Н-3");
  EXPECT_EQ(running[1], running[0]);
  EXPECT_EQ(switches[0], "2");  // Н-2 and Н-3 start
  EXPECT_EQ(switches[1], switches[0]);
  EXPECT_EQ(doc->m_station.WorkPumps, CString("Н-1"));
  EXPECT_EQ(boxes->Count(), 0u);
}

// An optimisation's result holds for the units' states it was found from: a point confirmed after
// it analyses the station again from the base, and the result (with the units it started) can no
// longer be shown or written; a new optimisation gives one again.
TEST_F(CwelmarDemo, AResultLeftUnwrittenEndsWhenTheStationIsAnalysedAgain) {
  CGrafDoc* doc = OpenStation();
  ASSERT_NE(doc, nullptr);
  CFrameWnd* frame = graph->GetParentFrame();
  auto resultOffered = [&] {
    CCmdUI ui;
    ui.m_nID = ID_CW_OPTRESULT;
    ui.DoUpdate(frame, TRUE);
    return ui.m_bEnabled != FALSE;
  };
  auto optimise = [&] {
    Then<COptRequestDlg>([&](COptRequestDlg& dlg) {
      Type(dlg, IDC_CW_Q, "2400");
      Press(dlg, IDOK);
    });
    Then<COptResultDlg>([&](COptResultDlg& dlg) { Press(dlg, IDCANCEL); });
    frame->SendMessage(WM_COMMAND, ID_CW_OPTIMIZE);
  };
  optimise();
  EXPECT_TRUE(resultOffered());
  Then<CPointDlg>([&](CPointDlg& dlg) { Press(dlg, IDOK); });
  frame->SendMessage(WM_COMMAND, ID_CW_POINT);
  EXPECT_FALSE(resultOffered());
  EXPECT_EQ(doc->m_station.WorkPumps, CString("Н-1"));
  optimise();
  EXPECT_TRUE(resultOffered());
  EXPECT_EQ(boxes->Count(), 0u);
}

// The measured values come in by the stored queries of CopyDataASU in their order: the second fails,
// so the first has run and the third has not; the station is analysed again all the same.
TEST_F(CwelmarDemo, ImportStopsAtTheFirstFailingQuery) {
  CGrafDoc* doc = OpenStation();
  ASSERT_NE(doc, nullptr);
  Sql("DELETE FROM CopyDataASU");
  Sql("CREATE PROCEDURE asu1 AS UPDATE pgroup SET ELP=11");
  Sql("CREATE PROCEDURE asu2 AS INSERT INTO CopyDataASU (NumQuery, NameQuery) VALUES (1, 'again')");
  Sql("CREATE PROCEDURE asu3 AS UPDATE pgroup SET UENG=33");
  Sql("INSERT INTO CopyDataASU (NumQuery, NameQuery, FlagDelete) VALUES (1, 'asu1', False)");
  Sql("INSERT INTO CopyDataASU (NumQuery, NameQuery, FlagDelete) VALUES (2, 'asu2', False)");
  Sql("INSERT INTO CopyDataASU (NumQuery, NameQuery, FlagDelete) VALUES (3, 'asu3', False)");
  Sql("INSERT INTO CopyDataASU (NumQuery, NameQuery, FlagDelete) VALUES (4, 'asu3', True)");
  doc->m_bAsutp = true;
  Then<CPointDlg>([&](CPointDlg& dlg) { Press(dlg, IDC_CW_MEASURED); });
  graph->GetParentFrame()->SendMessage(WM_COMMAND, ID_CW_POINT);
  ASSERT_EQ(boxes->Count(), 1u);
  EXPECT_EQ(boxes->Boxes().back().text.rfind("Ошибка при выполнении запроса 'asu2' - ", 0), 0u);
  auto g = Query(demotest::Net, "SELECT ELP, UENG FROM pgroup WHERE NUMNODE=" + std::to_string(station));
  EXPECT_EQ(Number(g[0][0]), 11);
  EXPECT_EQ(Number(g[0][1]), 380);
  EXPECT_EQ(doc->m_station.Groups[0].ELP, 11);  // analysed again
}

// A query of the import list whose switch-off flag was never set is not switched off: it runs.
TEST_F(CwelmarDemo, AnImportQueryWithoutItsFlagRuns) {
  CGrafDoc* doc = OpenStation();
  ASSERT_NE(doc, nullptr);
  Sql("DELETE FROM CopyDataASU");
  Sql("CREATE PROCEDURE asu1 AS UPDATE pgroup SET ELP=11");
  Sql("INSERT INTO CopyDataASU (NumQuery, NameQuery) VALUES (1, 'asu1')");
  doc->m_bAsutp = true;
  Then<CPointDlg>([&](CPointDlg& dlg) { Press(dlg, IDC_CW_MEASURED); });
  graph->GetParentFrame()->SendMessage(WM_COMMAND, ID_CW_POINT);
  EXPECT_EQ(boxes->Count(), 0u);
  auto g = Query(demotest::Net, "SELECT ELP FROM pgroup WHERE NUMNODE=" + std::to_string(station));
  EXPECT_EQ(Number(g[0][0]), 11);
  EXPECT_EQ(doc->m_station.Groups[0].ELP, 11);
}

// With measured values in use, a part whose flow another part corrects analyses that part first. When
// the correcting part cannot be analysed (the return-line part's units all stand in reserve), the
// analysis fails with that part's message, and the window's station is still its own part: its groups
// and running units, not the other part's, for the optimisation and the switching that follow.
TEST_F(CwelmarDemo, AFailedCorrectionByAnotherPartLeavesTheWindowItsOwnPart) {
  CGrafDoc* doc = OpenStation();
  ASSERT_NE(doc, nullptr);
  Sql(("UPDATE partpst SET NumPartQcor=2 WHERE NUMPART=1 AND NUMNODE=" + std::to_string(station)).c_str());
  doc->m_bAsutp = true;
  Then<CPointDlg>([&](CPointDlg& dlg) { Press(dlg, IDOK); });
  graph->GetParentFrame()->SendMessage(WM_COMMAND, ID_CW_POINT);
  EXPECT_TRUE(boxes->Shown("На отделении 'Подкачка обратной линии' н/а выключены."));
  const CCwelmarW& st = doc->m_station;
  ASSERT_EQ(st.Groups.GetSize(), 1);
  EXPECT_EQ(st.Groups[0].NGROUP, 1);
  EXPECT_EQ(st.WorkPumps, CString("Н-1"));
  EXPECT_EQ(st.NumPartQcor, 2);
}

// The demo's own import list: its two stored queries bring the process-control readings into the
// supply part's heads and flow and into the running units' power, head and current; the third row,
// switched off, does not run (it would empty the units' readings). The station is analysed again
// with the imported heads.
TEST_F(CwelmarDemo, TheDemosImportBringsTheStationsReadings) {
  CGrafDoc* doc = OpenStation();
  ASSERT_NE(doc, nullptr);
  doc->m_bAsutp = true;
  Then<CPointDlg>([&](CPointDlg& dlg) { Press(dlg, IDC_CW_MEASURED); });
  graph->GetParentFrame()->SendMessage(WM_COMMAND, ID_CW_POINT);
  EXPECT_EQ(boxes->Count(), 0u);
  const std::string ps = std::to_string(station);
  auto part =
      Query(demotest::Net, "SELECT HinpCur, HoutCur, QpstCur FROM partpst WHERE NUMPART=1 AND NUMNODE=" + ps);
  ASSERT_EQ(part.size(), 1u);
  EXPECT_EQ(Number(part[0][0]), 158.0);
  EXPECT_EQ(Number(part[0][1]), 186.5);
  EXPECT_EQ(Number(part[0][2]), 960.0);
  auto units = Query(demotest::Net, "SELECT NAMOBJ, PPGR, HPGR, IPGR FROM pump WHERE NUMNODE=" + ps +
                                        " AND NAMOBJ IN ('Н-1', 'Н-2') ORDER BY NAMOBJ");
  ASSERT_EQ(units.size(), 2u);
  EXPECT_EQ(std::vector<double>({Number(units[0][1]), Number(units[0][2]), Number(units[0][3])}),
            std::vector<double>({118.0, 27.5, 205.0}));
  EXPECT_EQ(std::vector<double>({Number(units[1][1]), Number(units[1][2]), Number(units[1][3])}),
            std::vector<double>({116.5, 27.0, 202.0}));
  EXPECT_EQ(Query(demotest::Net, "SELECT COUNT(*) FROM asuunit")[0][0], "2");
  EXPECT_FLOAT_EQ(doc->m_station.HoutCur, 186.5f);
  EXPECT_FLOAT_EQ(doc->m_station.QpstCur, 960.0f);
}

// A name in the import list is only ever the name of a stored query: text that would end the call
// and run statements of its own is refused with the query's message, and nothing else runs.
TEST_F(CwelmarDemo, AnImportNameIsNeverRunAsStatements) {
  CGrafDoc* doc = OpenStation();
  ASSERT_NE(doc, nullptr);
  Sql("DELETE FROM CopyDataASU");
  Sql("CREATE PROCEDURE asu1 AS UPDATE pgroup SET ELP=11");
  Sql("INSERT INTO CopyDataASU (NumQuery, NameQuery, FlagDelete) VALUES (1, 'x}; DELETE FROM pump; {CALL y', "
      "False)");
  Sql("INSERT INTO CopyDataASU (NumQuery, NameQuery, FlagDelete) VALUES (2, 'asu1', False)");
  const std::string before = Query(demotest::Net, "SELECT COUNT(*) FROM pump")[0][0];
  ASSERT_TRUE(doc->RunImportQueries());
  EXPECT_EQ(Query(demotest::Net, "SELECT COUNT(*) FROM pump")[0][0], before);
  ASSERT_EQ(boxes->Count(), 1u);
  EXPECT_EQ(
      boxes->Boxes().back().text.rfind("Ошибка при выполнении запроса 'x}; DELETE FROM pump; {CALL y' - ", 0),
      0u);
  EXPECT_EQ(Number(Query(demotest::Net, "SELECT ELP FROM pgroup")[0][0]), 0);
}

// The graph printed: one page whose header carries the title and the state line.
TEST_F(CwelmarDemo, ThePrintedGraphIsOnePageWithItsStateLine) {
  CGrafDoc* doc = OpenStation();
  ASSERT_NE(doc, nullptr);
  const std::string pdf = town + "/graph.pdf";
  CPrintInfo info;
  info.m_bDirect = TRUE;
  info.m_strOutputFile = pdf.c_str();
  ASSERT_TRUE(graph->DoPrint(&info));
  std::string pdfInfo = ulm::testing::RunProgram("pdfinfo", {pdf}).output;
  auto at = pdfInfo.find("Pages:");
  ASSERT_NE(at, std::string::npos) << pdfInfo;
  EXPECT_EQ(std::stoi(pdfInfo.substr(at + 6)), 1) << pdfInfo;
  std::string text = ulm::testing::RunProgram("pdftotext", {pdf, "-"}).output;
  EXPECT_NE(text.find("Работающие агрегаты: Н-1"), std::string::npos) << text;
  EXPECT_NE(text.find("Подкачка подающей линии"), std::string::npos) << text;
  // The screen fonts come back after printing.
  LOGFONT lf{};
  doc->m_fontHorz.GetLogFont(&lf);
  EXPECT_EQ(lf.lfHeight, doc->m_lfScreen.lfHeight);
}

// The characteristic's table: one row per working point with the heads, flows, powers, efficiencies
// and the network characteristic, in the declared code page.
TEST_F(CwelmarDemo, TheCharacteristicTableHoldsTheCurvesPoints) {
  CGrafDoc* doc = OpenStation();
  ASSERT_NE(doc, nullptr);
  graph->GetParentFrame()->SendMessage(WM_COMMAND, ID_CW_NETCHAR);
  ASSERT_TRUE(doc->m_bShowNetChar);
  graph->GetParentFrame()->SendMessage(WM_COMMAND, ID_CW_TABLE_CHAR);
  auto r = ulm::testing::RunProgram("python3", {ULM_SOURCE_DIR "/cwelmar/tests/read_table.py", "TableA.htm"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(r.output);
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line, "windows-1251");
  while (std::getline(lines, line)) {
    std::vector<std::string> cells;
    std::istringstream cs(line);
    std::string c;
    while (std::getline(cs, c, '\t')) cells.push_back(c);
    rows.push_back(cells);
  }
  const CCwelmarW& st = doc->m_station;
  ASSERT_EQ(int(rows.size()), st.nMain + 1);  // the header row and the points
  ASSERT_EQ(rows[0].size(), 5u);
  // Each cell is the member in the person's unit, to the last decimal of the unit's format.
  auto near = [](const std::string& cell, const MEASUNIT& unit, double v) {
    const CString& form = unit.Form;
    const int dot = form.Find('.');
    const double step = dot < 0 ? 2e-3 : std::pow(10.0, -std::atoi(form.Mid(dot + 1).GetString()));
    return std::fabs(std::stod(cell) - unit.ToDisplay(v)) <= 0.5 * step + 1e-6;
  };
  for (int i = 0; i < st.nMain; ++i) {
    const auto& row = rows[size_t(i) + 1];
    ASSERT_EQ(row.size(), 5u) << i;
    EXPECT_TRUE(near(row[0], st.m_unitH, st.HSt[i])) << i << " " << row[0];
    EXPECT_TRUE(near(row[1], st.m_unitQ, st.QSt[i])) << i << " " << row[1];
    EXPECT_TRUE(near(row[2], st.m_unitN, st.NSt[i])) << i << " " << row[2];
    EXPECT_TRUE(near(row[3], st.m_unitEff, st.EffSt[i])) << i << " " << row[3];
    EXPECT_TRUE(near(row[4], st.m_unitH, st.HNet[i])) << i << " " << row[4];
  }
  // The table is shown in a page window of the frame.
  EXPECT_NE(dynamic_cast<CGrafFrame*>(m_frame->MDIGetActive()), m_frame->MDIGetActive());
}

// The installed equipment's table: a row for each unit, group by group, with its group's pump model
// from the passports (each group's own) and its state; the whole station, all three groups.
TEST_F(CwelmarDemo, TheEquipmentTableNamesEachGroupsOwnPumpModel) {
  Sql("DELETE FROM partpst");
  CGrafDoc* doc = OpenStation(0);
  ASSERT_NE(doc, nullptr);
  graph->GetParentFrame()->SendMessage(WM_COMMAND, ID_CW_TABLE_EQUIP);
  auto r = ulm::testing::RunProgram("python3", {ULM_SOURCE_DIR "/cwelmar/tests/read_table.py", "TableA.htm"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(r.output);
  std::string line;
  std::getline(lines, line);
  while (std::getline(lines, line)) {
    std::vector<std::string> cells;
    std::istringstream cs(line);
    std::string c;
    while (std::getline(cs, c, '\t')) cells.push_back(c);
    rows.push_back(cells);
  }
  const auto want = Query(demotest::Net,
                          "SELECT pgroup.NGROUP, paspump.LABPUMP, pump.NAMOBJ FROM (pgroup INNER JOIN pump ON "
                          "pgroup.NUMNODE = pump.NUMNODE AND pgroup.NGROUP = pump.NGROUP) LEFT JOIN paspump ON "
                          "pgroup.NLABEL = paspump.NLABEL WHERE pgroup.NUMNODE=" +
                              std::to_string(station) + " ORDER BY pgroup.NGROUP, pump.NAMOBJ");
  ASSERT_EQ(doc->m_station.Groups.GetSize(), 3);
  ASSERT_EQ(rows.size(), want.size() + 1) << r.output;  // the header and a row a unit
  std::set<std::string> models;
  for (size_t i = 0; i < want.size(); ++i) {
    const auto& row = rows[i + 1];
    ASSERT_GE(row.size(), 3u) << i;
    EXPECT_EQ(row[0], want[i][0]) << i;
    EXPECT_EQ(row[1], want[i][1]) << i;
    EXPECT_EQ(row[2], want[i][2]) << i;
    models.insert(row[1]);
  }
  EXPECT_EQ(models.size(), 3u);  // three models, one a group
}

// The options: the whole flow range rescales the flow axis at once and is kept with the colours;
// the sheet has the setup page in optimisation mode, whose choice goes to mnevo.ini.
TEST_F(CwelmarDemo, OptionsRescaleAndAreKept) {
  CGrafDoc* doc = OpenStation();
  ASSERT_NE(doc, nullptr);
  ASSERT_EQ(doc->m_nQMax, int(std::ceil(doc->m_station.QLow)));
  int pages = 0, rows = 0;
  Then<COptionsSheet>([&](COptionsSheet& sheet) {
    pages = sheet.GetPageCount();
    CWnd* list = sheet.m_pageColor.GetDlgItem(IDC_CW_ROWS);
    rows = list ? int(list->SendMessage(LB_GETCOUNT)) : 0;
    // Row 5 is a font: its font button is on, its colour button off.
    static_cast<CListBox*>(list)->SetCurSel(5);
    sheet.m_pageColor.DrawSample();
    EXPECT_TRUE(sheet.m_pageColor.GetDlgItem(IDC_CW_FONT)->IsWindowEnabled());
    EXPECT_FALSE(sheet.m_pageColor.GetDlgItem(IDC_CW_COLOR)->IsWindowEnabled());
    Press(sheet.m_pageColor, IDC_CW_ALLQX);
    sheet.PressButton(PSBTN_OK);
  });
  graph->GetParentFrame()->SendMessage(WM_COMMAND, ID_CW_OPTIONS);
  EXPECT_EQ(pages, 2);
  EXPECT_EQ(rows, 8);  // with the network characteristic's row
  EXPECT_EQ(doc->m_bAllQx, 1);
  EXPECT_EQ(doc->m_nQMax, int(std::ceil(doc->m_station.QEnd)));
  EXPECT_EQ(FasqKey("AllQx"), "1");
  EXPECT_EQ(FasqKey("Цвет графика напора"), std::to_string(RGB(0, 128, 128)));
  char enter[16] = {};
  GetPrivateProfileString("Optimisation", "TypeEnter", "", enter, sizeof enter, "./mnevo.ini");
  EXPECT_EQ(std::string(enter), std::to_string(int(doc->m_station.TypeEnter)));
}

// The whole flow range taken in the options while the network characteristic is shown: the
// characteristic drawn over the whole range is the one through the current point at every point,
// not 0 beyond the working range.
TEST_F(CwelmarDemo, TheWholeRangeTakenInTheOptionsExtendsTheNetworkCharacteristic) {
  CGrafDoc* doc = OpenStation();
  ASSERT_NE(doc, nullptr);
  ASSERT_EQ(doc->m_bAllQx, 0);
  graph->GetParentFrame()->SendMessage(WM_COMMAND, ID_CW_NETCHAR);
  ASSERT_TRUE(doc->m_bShowNetChar && doc->m_bHarNet);
  Then<COptionsSheet>([&](COptionsSheet& sheet) {
    Press(sheet.m_pageColor, IDC_CW_ALLQX);
    sheet.PressButton(PSBTN_OK);
  });
  graph->GetParentFrame()->SendMessage(WM_COMMAND, ID_CW_OPTIONS);
  ASSERT_EQ(doc->m_bAllQx, 1);
  const CCwelmarW& st = doc->m_station;
  ASSERT_GT(st.nAll, st.nMain);
  ASSERT_EQ(doc->CurvePoints(), st.nAll);
  const double k = (doc->m_fPointHout - st.HS0) / std::pow(double(doc->m_fPointQ), double(st.PowNet));
  for (int i = 0; i < st.nAll; ++i)
    EXPECT_NEAR(st.HNet[i], st.HS0 + k * std::pow(double(st.QSt[i]), double(st.PowNet)), 1e-3) << i;
}

// The part choice offers at most 100 parts; cancelling it opens nothing.
TEST_F(CwelmarDemo, ThePartChoiceHoldsAHundredPartsAndItsCancelOpensNothing) {
  for (int p = 3; p <= 102; ++p) {
    CString sql;
    sql.Format("INSERT INTO partpst (NUMNODE, NUMPART, NAMEPART) VALUES (%ld, %d, 'Отделение %d')", station,
               p, p);
    Sql(sql);
  }
  int offered = 0;
  Then<CPartChoiceDlg>([&](CPartChoiceDlg& dlg) {
    offered = int(dlg.GetDlgItem(IDC_CW_PARTLIST)->SendMessage(LB_GETCOUNT));
    Press(dlg, IDCANCEL);
  });
  CString name;
  GetNameNode(int(station), name);
  EXPECT_EQ(Cwelmar(station, name, GetCurDB(4), 1, 2, 1, 0), 1);
  EXPECT_EQ(offered, 100);
  EXPECT_EQ(dynamic_cast<CGrafFrame*>(m_frame->MDIGetActive()), nullptr);
}

// With the Lithuanian language the tables are written in code page 1257; the current point's table
// has its two rows, the entered flow in optimisation mode. Two calls open two windows.
TEST_F(CwelmarDemo, TablesInLithuanianAreWrittenInCodePage1257) {
  // The library has started with its Russian texts; a window opened after the switch writes its
  // tables for Lithuanian.
  CGrafDoc* first = OpenStation();
  ASSERT_NE(first, nullptr);
  WritePrivateProfileString("MarnShort", "lang", "lit", "./mnevo.ini");
  CGrafDoc* doc = OpenStation();
  ASSERT_NE(doc, nullptr);
  EXPECT_NE(doc, first);
  EXPECT_EQ(first->m_nCodePage, 1251);
  EXPECT_EQ(doc->m_nCodePage, 1257);
  graph->GetParentFrame()->SendMessage(WM_COMMAND, ID_CW_TABLE_POINT);
  auto r = ulm::testing::RunProgram("python3", {ULM_SOURCE_DIR "/cwelmar/tests/read_table.py", "TableA.htm"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::istringstream lines(r.output);
  std::string line;
  std::vector<std::string> rows;
  while (std::getline(lines, line)) rows.push_back(line);
  ASSERT_EQ(rows.size(), 4u) << r.output;  // the charset, the header and two points
  EXPECT_EQ(rows[0], "windows-1257");
  // Row 0: the current point, its flow the entered one.
  std::istringstream cells(rows[2]);
  std::string name, flow, head;
  std::getline(cells, name, '\t');
  std::getline(cells, flow, '\t');
  std::getline(cells, head, '\t');
  EXPECT_NEAR(std::stod(flow), doc->m_fPointQ, 1e-3);
  EXPECT_NEAR(std::stod(head), doc->m_fPointHout, 1e-3);
}

// Outside the optimisation mode the first activation of a graph window greys the optimisation
// pop-up of the menu the graphs share and takes the network characteristic away, once: a graph of
// the optimisation mode changes nothing, and a later activation leaves the menu as it finds it.
TEST_F(CwelmarDemo, AGraphOutsideTheOptimisationModeGreysItsMenuOnce) {
  CGrafDoc* first = OpenStation();
  ASSERT_NE(first, nullptr);
  auto* frame1 = dynamic_cast<CGrafFrame*>(graph->GetParentFrame());
  ASSERT_NE(OpenStation(), nullptr);
  auto* frame2 = dynamic_cast<CGrafFrame*>(graph->GetParentFrame());
  ASSERT_TRUE(frame1 && frame2 && frame1 != frame2);
  CMenu* menu = m_frame->GetMenu();
  ASSERT_NE(menu, nullptr);
  CString popup;
  menu->GetMenuString(3, popup, MF_BYPOSITION);
  EXPECT_EQ(popup, CString("&Оптимизация"));
  EXPECT_EQ(menu->GetMenuState(3, MF_BYPOSITION) & MF_GRAYED, 0u);
  EXPECT_NE(menu->GetMenuState(ID_CW_NETCHAR, MF_BYCOMMAND), UINT(-1));

  frame1->m_bOptPSt = 0;  // as a base without the optimisation mode opens it
  m_frame->MDIActivate(frame1);
  menu = m_frame->GetMenu();
  EXPECT_EQ(menu->GetMenuState(3, MF_BYPOSITION) & MF_GRAYED, UINT(MF_GRAYED));
  EXPECT_EQ(menu->GetMenuState(ID_CW_NETCHAR, MF_BYCOMMAND), UINT(-1));
  EXPECT_EQ(menu->GetMenuState(ID_CW_SHOWPOINT, MF_BYCOMMAND) & MF_GRAYED, 0u);

  menu->EnableMenuItem(3, MF_BYPOSITION | MF_ENABLED);
  m_frame->MDIActivate(frame2);
  m_frame->MDIActivate(frame1);
  EXPECT_EQ(m_frame->GetMenu()->GetMenuState(3, MF_BYPOSITION) & MF_GRAYED, 0u);
}
