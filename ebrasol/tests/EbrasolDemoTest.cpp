// The consumer editor on the demo town (on files and on a server): opened for a consumer node, the
// user restricts its heating load; the load, state and flow are written, the node's component is
// marked and calculated after the dialog; the changes' values and the silent recalculation.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <fstream>
#include <functional>
#include <map>
#include <set>

#include "CommitRefusal.h"
#include "DemoCurBases.h"
#include "DemoKinds.h"
#include "ebrasol/Ebrasol.h"
#include "ebrasol/Resource.h"
#include "ebrasol/Search.h"
#include "ebrasol/Splash.h"
#include "nostrel/Nostrel.h"
#include "ruvalk/Ruvalk.h"
#include "semvolt/CurBases.h"
#include "testing/ProgramPath.h"
#include "testing/RunProgram.h"
#include "testing/TempFolder.h"
#include "testing/UiImages.h"
#include "testing/UiTestApp.h"
#include "ui/DocView.h"
#include "ui/SystemMenu.h"

namespace {

using Acts = std::deque<std::function<bool(CEConsStateDlg&)>>;

Acts& Queue() {
  static Acts acts;
  return acts;
}

// Acts on the editor's own modal windows (the list of chosen consumers, the specific flows).
using ListActs = std::deque<std::function<void(CDialog&)>>;

ListActs& ListQueue() {
  static ListActs acts;
  return acts;
}

// Runs the queued acts, each once on the editor's dialog (or a modal window of its own) when it is
// up.
void RunActs(HWND, UINT, UINT_PTR, DWORD) {
  CWnd* active = CWnd::FromHandlePermanent(::GetActiveWindow());
  auto* other = dynamic_cast<CDialog*>(active);
  if (other && !dynamic_cast<CEConsStateDlg*>(active)) {
    if (ListQueue().empty() || !other->IsWindowVisible()) return;
    auto act = ListQueue().front();
    ListQueue().pop_front();
    act(*other);
    return;
  }
  if (Queue().empty()) return;
  auto* dlg = dynamic_cast<CEConsStateDlg*>(active);
  if (!dlg || !dlg->IsWindowVisible()) return;
  auto act = Queue().front();
  Queue().pop_front();
  if (!act(*dlg)) Queue().clear();
}

class EbrasolDemo : public demotest::DemoCurBasesTest {
 protected:
  void SetUp() override {
    m_path = std::make_unique<ulm::testing::ScopedEnvironment>(
        "PATH", ulm::testing::ProgramSearchPath(ULM_BIN_DIR).c_str());
    demotest::DemoTownTest::SetUp();
    if (HasFatalFailure()) return;
    // The consumer's own hot-water share (the demo's states and actual loads are there already).
    Exec(demotest::Net, "ALTER TABLE consumer ADD COLUMN CLOADLIN DOUBLE PRECISION");
    // The building's volume and year, which calculate a heating load, where a test asks for them.
    if (m_withVolume) {
      Exec(demotest::Net, "ALTER TABLE consumer ADD COLUMN VOLBUILD DOUBLE PRECISION");
      Exec(demotest::Net, "ALTER TABLE consumer ADD COLUMN YEARBUILD SMALLINT");
    }
    // The restriction ways and the modes of a heating load.
    Exec(demotest::City, "DELETE FROM codtech WHERE CODCLAS IN (3407, 93, 94, 95, 27)");
    const char* const rows[] = {"3407, 0, 'полная'",  "3407, 1, 'отключена'", "3407, 2, 'ограничена'",
                                "93, 0, 'нет'",       "93, 1, 'фактическая'", "93, 2, 'максимальная'",
                                "93, 3, 'расчетная'", "27, 1, 'ГВС'"};
    for (const char* r : rows)
      Exec(demotest::City, std::string("INSERT INTO codtech (CODCLAS, CODSCLAS, NAME) VALUES (") + r + ")");
    // A network base that does not link the kinds of the name lists, where a test asks for one.
    if (m_unlinkNameKinds) Exec(demotest::Net, "DELETE FROM jet_link WHERE NAME = 'tplistnm'");
    // Another network of the region made current, where a test asks for one.
    if (m_region) demotest::SetCurrentRegion(town, m_region);
    EnterTown(IDOK);
    if (HasFatalFailure()) return;
    OpenCurBases();
    if (HasFatalFailure()) return;
    net = GetCurDB(4);
    ASSERT_NE(net, nullptr);
    host = new CFrameWnd;
    ASSERT_TRUE(host->Create(nullptr, "host", WS_OVERLAPPEDWINDOW, CRect(0, 0, 100, 100)));
    ::SetTimer(host->m_hWnd, 1, 5, RunActs);
  }
  void TearDown() override {
    Queue().clear();
    ListQueue().clear();
    if (host) host->DestroyWindow();
    DemoCurBasesTest::TearDown();
    m_path.reset();
  }
  void Exec(int group, const std::string& sql) {
    ASSERT_TRUE(Db(group).Execute(sql)) << sql << Db(group).Error();
  }
  double Num(int group, const std::string& sql) {
    auto rows = Query(group, sql);
    return rows.empty() || rows[0].empty() || rows[0][0].empty() ? -1 : std::stod(rows[0][0]);
  }
  // Opens the editor as the map program does for a consumer node (kind 5) or a connection node;
  // every consumer of the node is picked in the list that comes first.
  void OpenForNode(long node, int kind = 5) {
    ListQueue().push_front([](CDialog& w) {
      auto* list = dynamic_cast<CEFoundListDlg*>(&w);
      ASSERT_NE(list, nullptr);
      Press(*list, IDC_EB_MARK_ALL);
      Press(*list, IDOK);
    });
    wchcons(GetCurDB(1), GetCurDB(3), net, node, kind, GetCurDB(6), 1, 0, GetCurDB(14));
  }
  // Opens the editor as the map program does for the whole town, and checks that every act ran.
  void OpenForTown() {
    wchcons(GetCurDB(1), GetCurDB(3), net, 0, 0, GetCurDB(6), 0, 0, GetCurDB(14));
    EXPECT_TRUE(Queue().empty());
  }
  // Forms the heat network's calculation in both variants (the editor reads its components).
  void FormHeatCalculation() {
    ASSERT_EQ(VospraForm(1, 1, true), 0);
    ASSERT_EQ(VospraForm(1, 2, true), 0);
  }
  static void Then(std::function<bool(CEConsStateDlg&)> act) { Queue().push_back(std::move(act)); }
  // An act on the editor's modal window of class D (fails the test on another window).
  template <class D>
  static void ThenIn(std::function<void(D&)> act) {
    ListQueue().push_back([act](CDialog& w) {
      auto* d = dynamic_cast<D*>(&w);
      ASSERT_NE(d, nullptr);
      act(*d);
    });
  }
  // Chooses the item of a list or combo by its text, telling the dialog as a user's choice does.
  static bool Choose(CEConsStateDlg& dlg, int id, const char* text) {
    CWnd* w = dlg.GetDlgItem(id);
    if (!w) return false;
    const bool combo = id == IDC_EB_COMP || id == IDC_EB_GROUP || id == IDC_EB_VALUE ||
                       id == IDC_EB_NETMODE || id == IDC_EB_DAYTYPE || id == IDC_EB_HOUR;
    const int item =
        int(w->SendMessage(combo ? CB_FINDSTRINGEXACT : LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(text)));
    if (item < 0) return false;
    w->SendMessage(combo ? CB_SETCURSEL : LB_SETCURSEL, item);
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(id, combo ? CBN_SELCHANGE : LBN_SELCHANGE), LPARAM(w->m_hWnd));
    return true;
  }
  static CString Text(CEConsStateDlg& dlg, int id) {
    CString s;
    dlg.GetDlgItem(id)->GetWindowText(s);
    return s;
  }
  static void Press(CDialog& dlg, int id) { ulm::testing::Click(dlg.GetDlgItem(id)->m_hWnd); }
  // Presses "Список отобранных потребителей" through the message queue: its modal list then runs
  // outside the timer of the acts, which fires again inside it.
  static void OpenChosenList(CEConsStateDlg& dlg) { Post(dlg, IDC_EB_CHOSEN, BN_CLICKED); }
  static void Post(CEConsStateDlg& dlg, int id, int code) {
    CWnd* control = dlg.GetDlgItem(id);
    EXPECT_TRUE(control->IsWindowEnabled());
    dlg.PostMessage(WM_COMMAND, MAKEWPARAM(id, code), LPARAM(control->m_hWnd));
  }
  // Chooses an item of the search list through the message queue: the search's modal windows run
  // outside the timer of the acts.
  static void ChooseLater(CEConsStateDlg& dlg, const char* text) {
    CWnd* w = dlg.GetDlgItem(IDC_EB_SEARCH);
    const int item = int(w->SendMessage(LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(text)));
    ASSERT_GE(item, 0) << text;
    w->SendMessage(LB_SETCURSEL, item);
    Post(dlg, IDC_EB_SEARCH, LBN_SELCHANGE);
  }
  // Types a text into the search's text input and presses "Найти".
  static void SearchFor(std::string text) {
    ThenIn<CETextSearchDlg>([text](CETextSearchDlg& d) {
      Type(d, IDC_EB_TS_EDIT, text.c_str());
      Press(d, IDOK);
    });
  }
  static std::set<std::string> Codes(CEConsStateDlg& dlg) {
    std::set<std::string> codes;
    for (const EConsumer& c : dlg.Selected()) codes.insert(c.codcons.GetString());
    return codes;
  }
  static void Type(CDialog& dlg, int id, const char* text) {
    CWnd* edit = dlg.GetDlgItem(id);
    edit->SetWindowText("");
    ulm::testing::TypeText(edit->m_hWnd, text);
  }
  // The consumer node of the calculation with one consumer, in mode 2 with its maximal heating load.
  long OneConsumerNode() {
    auto rows =
        Query(demotest::Net,
              "SELECT NUMNODE FROM consumer WHERE NUMNODE IS NOT NULL GROUP BY NUMNODE HAVING Count(*) = 1 "
              "ORDER BY NUMNODE");
    for (auto& r : rows)
      if (Num(demotest::Calc, "SELECT Count(*) FROM comcons WHERE NUMNODE = " + r[0]) > 0)
        return std::stol(r[0]);
    return 0;
  }

  std::unique_ptr<ulm::testing::ScopedEnvironment> m_path;
  int m_region = 0;
  bool m_unlinkNameKinds = false;
  bool m_withVolume = false;
  CDatabNet* net = nullptr;
  CFrameWnd* host = nullptr;
};

}  // namespace

// From a consumer node: the heating load restricted to 60 % of the maximum of mode 2, the state
// of the restricted row; the flow recomputed; the node's component marked and, after the dialog,
// calculated again with other heads, the other components untouched.
TEST_F(EbrasolDemo, RestrictingTheHeatingLoadOfAConsumerNodeRecalculatesItsComponent) {
  ASSERT_EQ(VospraForm(1, 1, true), 0);
  ASSERT_EQ(VospraForm(1, 2, true), 0);
  VospraCalcAutoAll(1);
  const long node = OneConsumerNode();
  ASSERT_NE(node, 0);
  const std::string n = std::to_string(node);
  Exec(demotest::Net,
       "UPDATE consumer SET MODEHEAT = 2, QHMAX = 2 * LOADH, LHSTATE = 0 WHERE NUMNODE = " + n);
  const double qhmax = Num(demotest::Net, "SELECT QHMAX FROM consumer WHERE NUMNODE = " + n);
  const std::string code = Query(demotest::Net, "SELECT CODCONS FROM consumer WHERE NUMNODE = " + n)[0][0];
  ASSERT_GT(qhmax, 0);
  const bool first = Num(demotest::Net, "SELECT HREGIME FROM compar") == 1;
  const std::string glcomp = first ? "glcomp" : "glcompc", lnode = first ? "lnode" : "lnodec",
                    link = first ? "LNODE" : "LNODEC";
  const std::string comp =
      Query(demotest::Calc, "SELECT " + lnode + ".GLCOMP FROM comcons INNER JOIN " + lnode + " ON comcons." +
                                link + " = " + lnode + ".LNODE WHERE comcons.NUMNODE = " + n)[0][0];
  const std::string heads = "SELECT Sum(HEAD) FROM " + lnode + " WHERE GLCOMP = " + comp;
  const std::string others = "SELECT Sum(HEAD) FROM " + lnode + " WHERE GLCOMP <> " + comp;
  const double headsBefore = Num(demotest::Calc, heads), othersBefore = Num(demotest::Calc, others);
  CString kind, prop, way, percent, marksWhileOpen;
  Then([&](CEConsStateDlg& dlg) {
    EXPECT_EQ(Text(dlg, IDC_EB_CHANGE), CString("Изменить"));
    EXPECT_EQ(Text(dlg, IDOK), CString("Выход"));
    if (!Choose(dlg, IDC_EB_KIND, "величины нагpузки") || !Choose(dlg, IDC_EB_PROP, "отопление") ||
        !Choose(dlg, IDC_EB_VALUE, "ограничена"))
      return false;
    percent = Text(dlg, IDC_EB_EDIT);  // the load is half its maximum now
    Type(dlg, IDC_EB_EDIT, "60");
    // The editor as the user sees it before the change (the picture of the documentation).
    dlg.UpdateWindow();
    ulm::testing::PumpPending();
    EXPECT_TRUE(ulm::testing::GrabPng(dlg.m_hWnd, "consumer-editor.png"));
    EXPECT_EQ(ulm::testing::ComparePngWithReference("consumer-editor.png",
                                                    ULM_SOURCE_DIR "/docs/images/consumer-editor.png"),
              "");
    Press(dlg, IDC_EB_CHANGE);
    return true;
  });
  Then([&](CEConsStateDlg& dlg) {
    EXPECT_EQ(Num(demotest::Calc, "SELECT CALC FROM " + glcomp + " WHERE GLCOMP = " + comp), 1);
    Press(dlg, IDOK);
    return true;
  });
  OpenForNode(node);
  EXPECT_TRUE(Queue().empty());
  EXPECT_EQ(percent.Trim(), CString("50.00"));
  EXPECT_NEAR(Num(demotest::Net, "SELECT LOADH FROM consumer WHERE NUMNODE = " + n), qhmax * 0.6,
              1e-6 * qhmax);
  EXPECT_EQ(Num(demotest::Net, "SELECT LHSTATE FROM consumer WHERE NUMNODE = " + n), 2);
  // The flow is the one the consumer-load library computes from the new load.
  CString key = code.c_str();
  CArray<float, float> flows, loads;
  ASSERT_EQ(CalcGVAL(net, GetCurDB(3), 1, &key, &flows, &loads), 1);
  EXPECT_NEAR(Num(demotest::Net, "SELECT GREAL FROM consumer WHERE NUMNODE = " + n), flows[0],
              1e-4 * (1 + flows[0]));
  // Calculated after the dialog: the component's heads moved, nothing else.
  EXPECT_EQ(Num(demotest::Calc, "SELECT CALC FROM " + glcomp + " WHERE GLCOMP = " + comp), 2);
  EXPECT_NE(Num(demotest::Calc, heads), headsBefore);
  EXPECT_NEAR(Num(demotest::Calc, others), othersBefore, 1e-9 * std::fabs(othersBefore));
}

// The share of draw from the supply line: "0,5" is one half; text that is no number and a share
// beyond 1 are refused with a message and write nothing.
TEST_F(EbrasolDemo, TheShareOfDrawTakesADecimalCommaAndRefusesOtherText) {
  ASSERT_EQ(VospraForm(1, 1, true), 0);
  ASSERT_EQ(VospraForm(1, 2, true), 0);
  const long node = OneConsumerNode();
  ASSERT_NE(node, 0);
  const std::string share = "SELECT CLOADLIN FROM consumer WHERE NUMNODE = " + std::to_string(node);
  Exec(demotest::Net, "UPDATE consumer SET CLOADLIN = 0.25");
  for (const char* text : {"x1", "1,5"}) {
    Then([&, text](CEConsStateDlg& dlg) {
      if (!Choose(dlg, IDC_EB_KIND, "доли отбора из подающей линии")) return false;
      Type(dlg, IDC_EB_EDIT, text);
      Press(dlg, IDC_EB_CHANGE);
      return true;
    });
  }
  Then([&](CEConsStateDlg& dlg) {
    EXPECT_EQ(Num(demotest::Net, share), 0.25);
    Type(dlg, IDC_EB_EDIT, "0,5");
    Press(dlg, IDC_EB_CHANGE);
    Press(dlg, IDOK);
    return true;
  });
  OpenForNode(node);
  EXPECT_TRUE(Queue().empty());
  EXPECT_EQ(Num(demotest::Net, share), 0.5);
  ASSERT_EQ(m_boxes->Count(), 2u);
  EXPECT_TRUE(m_boxes->Shown("Введите число"));
  EXPECT_TRUE(m_boxes->Shown("от 0 до 1"));
  m_boxes->Clear();
}

// A change whose commit the base refuses: the message, every consumer as it was, and the base out
// of the transaction, so the same change pressed again stands.
TEST_F(EbrasolDemo, AChangeWhoseCommitIsRefusedKeepsEveryConsumer) {
  FormHeatCalculation();
  if (HasFatalFailure()) return;
  Exec(demotest::Net, "UPDATE consumer SET COEFEL = 2.2");
  const std::string file = town + "/network.mdb";
  const std::string changed = "SELECT Count(*) FROM consumer WHERE NUMNODE IS NOT NULL AND COEFEL <> 2.2";
  double afterRefusal = -1;
  bool inTransaction = true;
  demotest::RefuseCommits(file, "consumer", {"UPDATE"});
  Then([&](CEConsStateDlg& dlg) {
    if (!Choose(dlg, IDC_EB_KIND, "коэффициента смешения элеваторов")) return false;
    Type(dlg, IDC_EB_EDIT, "3,5");
    Press(dlg, IDC_EB_CHANGE);
    afterRefusal = Num(demotest::Net, changed);
    inTransaction = net->IsInTransaction() != FALSE;
    demotest::AllowCommits(file);
    Press(dlg, IDC_EB_CHANGE);
    Press(dlg, IDOK);
    return true;
  });
  OpenForTown();
  EXPECT_EQ(afterRefusal, 0);
  EXPECT_FALSE(inTransaction);
  EXPECT_TRUE(m_boxes->Shown("ни один потребитель не изменён"));
  m_boxes->Clear();
  EXPECT_EQ(Num(demotest::Net, "SELECT Count(*) FROM consumer WHERE NUMNODE IS NOT NULL AND COEFEL <> 3.5"),
            0);
}

// A city base without the ways of restriction offers none: a change of the loads is refused with
// the message and writes nothing.
TEST_F(EbrasolDemo, WithoutWaysOfRestrictionALoadChangeIsRefused) {
  FormHeatCalculation();
  if (HasFatalFailure()) return;
  Exec(demotest::City, "DELETE FROM codtech WHERE CODCLAS = 3407");
  const std::string loads = "SELECT Sum(LOADH), Sum(LHSTATE), Sum(LOADHW), Sum(GREAL) FROM consumer";
  const auto before = Query(demotest::Net, loads);
  Then([&](CEConsStateDlg& dlg) {
    if (!Choose(dlg, IDC_EB_KIND, "величины нагpузки") || !Choose(dlg, IDC_EB_PROP, "отопление"))
      return false;
    Press(dlg, IDC_EB_CHANGE);
    Press(dlg, IDOK);
    return true;
  });
  OpenForTown();
  EXPECT_EQ(Query(demotest::Net, loads), before);
  EXPECT_TRUE(m_boxes->Shown("Отсутствует информация по Способу ограничения нагрузки"));
  m_boxes->Clear();
}

// "Все Нагрузки" restricted: the percentage is typed (no one load's share to show) and every kind's
// load becomes that share of its mode's base, in the restricted state.
TEST_F(EbrasolDemo, AllLoadsRestrictedTakeTheTypedPercentage) {
  FormHeatCalculation();
  if (HasFatalFailure()) return;
  Exec(demotest::Net,
       "UPDATE consumer SET MODEHEAT = 2, QHMAX = 3, LHSTATE = 0, MODEHW = 2, QHWMAX = 1, LHWSTATE = 0, "
       "CODSCHHW = 1, CODSYSTH = 1, MODEV = 2, QHVMAX = 0.5, LVSTATE = 0");
  bool enabled = false;
  CString shown;
  Then([&](CEConsStateDlg& dlg) {
    if (!Choose(dlg, IDC_EB_KIND, "величины нагpузки") || !Choose(dlg, IDC_EB_PROP, "Все Нагрузки") ||
        !Choose(dlg, IDC_EB_VALUE, "ограничена"))
      return false;
    enabled = dlg.GetDlgItem(IDC_EB_EDIT)->IsWindowEnabled() != FALSE;
    shown = Text(dlg, IDC_EB_EDIT);
    Type(dlg, IDC_EB_EDIT, "50");
    Press(dlg, IDC_EB_CHANGE);
    Press(dlg, IDOK);
    return true;
  });
  OpenForTown();
  EXPECT_TRUE(enabled);
  EXPECT_EQ(shown.Trim(), CString("0.00"));
  const double n = Num(demotest::Net, "SELECT Count(*) FROM consumer WHERE NUMNODE IS NOT NULL");
  ASSERT_GT(n, 0);
  EXPECT_EQ(Num(demotest::Net,
                "SELECT Count(*) FROM consumer WHERE NUMNODE IS NOT NULL AND ABS(LOADH - 1.5) < 1e-6 AND "
                "ABS(LOADHW - 0.5) < 1e-6 AND ABS(LOADV - 0.25) < 1e-6 AND LHSTATE = 2 AND LHWSTATE = 2 AND "
                "LVSTATE = 2"),
            n);
}

// A heating load in the calculated mode that cannot be calculated (the town's consumers have no
// building volume) is its own base: restricted to 60 % it keeps 60 % of itself, in the restricted
// state, and is shown as 100 % of itself before.
TEST_F(EbrasolDemo, ALoadThatCannotBeCalculatedIsRestrictedFromItself) {
  FormHeatCalculation();
  if (HasFatalFailure()) return;
  const long node = OneConsumerNode();
  ASSERT_NE(node, 0);
  const std::string n = std::to_string(node);
  Exec(demotest::Net, "UPDATE consumer SET MODEHEAT = 3, LOADH = 2, LHSTATE = 0 WHERE NUMNODE = " + n);
  CString percent;
  Then([&](CEConsStateDlg& dlg) {
    if (!Choose(dlg, IDC_EB_KIND, "величины нагpузки") || !Choose(dlg, IDC_EB_PROP, "отопление") ||
        !Choose(dlg, IDC_EB_VALUE, "ограничена"))
      return false;
    percent = Text(dlg, IDC_EB_EDIT);
    Type(dlg, IDC_EB_EDIT, "60");
    Press(dlg, IDC_EB_CHANGE);
    Press(dlg, IDOK);
    return true;
  });
  OpenForNode(node);
  EXPECT_TRUE(Queue().empty());
  EXPECT_EQ(percent.Trim(), CString("100.00"));
  EXPECT_NEAR(Num(demotest::Net, "SELECT LOADH FROM consumer WHERE NUMNODE = " + n), 1.2, 1e-6);
  EXPECT_EQ(Num(demotest::Net, "SELECT LHSTATE FROM consumer WHERE NUMNODE = " + n), 2);
}

// A load whose mode is not filled in keeps its value at full load (no mode says it is none) and is
// restricted from itself, where a mode of 0 ends the load.
TEST_F(EbrasolDemo, ALoadWithoutAModeKeepsItsValueAtFullLoad) {
  FormHeatCalculation();
  if (HasFatalFailure()) return;
  const long node = OneConsumerNode();
  ASSERT_NE(node, 0);
  const std::string n = std::to_string(node);
  const std::string heat = "SELECT LOADH, LHSTATE FROM consumer WHERE NUMNODE = " + n;
  Exec(demotest::Net, "UPDATE consumer SET MODEHEAT = NULL, LOADH = 2, LHSTATE = 0 WHERE NUMNODE = " + n);
  demo::Rows atFull;
  Then([&](CEConsStateDlg& dlg) {
    if (!Choose(dlg, IDC_EB_KIND, "величины нагpузки") || !Choose(dlg, IDC_EB_PROP, "отопление") ||
        !Choose(dlg, IDC_EB_VALUE, "полная"))
      return false;
    Press(dlg, IDC_EB_CHANGE);
    atFull = Query(demotest::Net, heat);
    if (!Choose(dlg, IDC_EB_VALUE, "ограничена")) return false;
    Type(dlg, IDC_EB_EDIT, "50");
    Press(dlg, IDC_EB_CHANGE);
    Press(dlg, IDOK);
    return true;
  });
  OpenForNode(node);
  EXPECT_TRUE(Queue().empty());
  ASSERT_EQ(atFull.size(), 1u);
  EXPECT_EQ(std::stod(atFull[0][0]), 2);
  EXPECT_EQ(atFull[0][1], "0");
  EXPECT_NEAR(Num(demotest::Net, "SELECT LOADH FROM consumer WHERE NUMNODE = " + n), 1, 1e-6);
  EXPECT_EQ(Num(demotest::Net, "SELECT LHSTATE FROM consumer WHERE NUMNODE = " + n), 2);
}

namespace {

// The editor on a consumer table with the buildings' volumes.
class EbrasolDemoVolume : public EbrasolDemo {
 protected:
  void SetUp() override {
    m_withVolume = true;
    EbrasolDemo::SetUp();
  }
};

}  // namespace

// A calculated heating load whose building volume is not filled in has nothing to be calculated
// from: at full load it keeps its value and state (the volume read as 0 gave a load of almost
// nothing).
TEST_F(EbrasolDemoVolume, ACalculatedLoadWithoutTheBuildingsVolumeKeepsItsValue) {
  FormHeatCalculation();
  if (HasFatalFailure()) return;
  const long node = OneConsumerNode();
  ASSERT_NE(node, 0);
  const std::string n = std::to_string(node);
  Exec(demotest::Net,
       "UPDATE consumer SET MODEHEAT = 3, LOADH = 2, LHSTATE = 0, VOLBUILD = NULL, YEARBUILD = 1970 "
       "WHERE NUMNODE = " + n);
  const std::string heat = "SELECT LOADH, LHSTATE FROM consumer WHERE NUMNODE = " + n;
  demo::Rows withoutVolume;
  // What the calculation of a building's heating load reads beside its volume.
  Exec(demotest::Net, "UPDATE compar SET TOUTTAIR = -25");
  Exec(demotest::Net, "DELETE FROM funccons WHERE CODFUNC = 0");
  Exec(demotest::Net, "INSERT INTO funccons (CODFUNC, NAMFUNC, THOUSE) VALUES (0, 'жилое', 18)");
  Then([&](CEConsStateDlg& dlg) {
    if (!Choose(dlg, IDC_EB_KIND, "величины нагpузки") || !Choose(dlg, IDC_EB_PROP, "отопление") ||
        !Choose(dlg, IDC_EB_VALUE, "полная"))
      return false;
    Press(dlg, IDC_EB_CHANGE);
    withoutVolume = Query(demotest::Net, heat);
    // With the volume the load is calculated.
    Exec(demotest::Net, "UPDATE consumer SET VOLBUILD = 5000 WHERE NUMNODE = " + n);
    Press(dlg, IDC_EB_CHANGE);
    Press(dlg, IDOK);
    return true;
  });
  OpenForNode(node);
  EXPECT_TRUE(Queue().empty());
  EXPECT_EQ(withoutVolume, (demo::Rows{{"2", "0"}}));
  const double calculated = Num(demotest::Net, "SELECT LOADH FROM consumer WHERE NUMNODE = " + n);
  EXPECT_GT(calculated, 0);
  EXPECT_NE(calculated, 2);
}

// The percentage shown for a restriction is the load's share of the base the change takes: of
// itself for a mode not filled in, of the maximum for mode 4 (both were shown as 0 %, which the
// change then took as the restriction, switching the load off).
TEST_F(EbrasolDemo, TheRestrictionShownIsTheShareOfTheBaseTheChangeTakes) {
  FormHeatCalculation();
  if (HasFatalFailure()) return;
  const long node = OneConsumerNode();
  ASSERT_NE(node, 0);
  const std::string n = std::to_string(node);
  const std::pair<const char*, const char*> cases[] = {{"NULL", "100.00"}, {"4", "50.00"}, {"2", "50.00"}};
  std::vector<std::string> shown;
  Then([&](CEConsStateDlg& dlg) {
    if (!Choose(dlg, IDC_EB_KIND, "величины нагpузки") || !Choose(dlg, IDC_EB_PROP, "отопление")) return false;
    for (const auto& [mode, percent] : cases) {
      Exec(demotest::Net, std::string("UPDATE consumer SET MODEHEAT = ") + mode +
                              ", LOADH = 1.5, QHMAX = 3, LHSTATE = 0 WHERE NUMNODE = " + n);
      if (!Choose(dlg, IDC_EB_VALUE, "полная") || !Choose(dlg, IDC_EB_VALUE, "ограничена")) return false;
      CString text = Text(dlg, IDC_EB_EDIT);
      shown.push_back(text.Trim().GetString());
    }
    Press(dlg, IDOK);
    return true;
  });
  OpenForNode(node);
  EXPECT_TRUE(Queue().empty());
  m_boxes->Clear();  // the calculation after the dialog finds nothing to calculate
  std::vector<std::string> expected;
  for (const auto& c : cases) expected.push_back(c.second);
  EXPECT_EQ(shown, expected);
}

// Over the whole town, "Все Нагрузки" at full load gives every consumer the loads of its modes
// (heating, hot water and ventilation in one statement); the closed hot-water scheme changes only
// the consumers of system 1; a change whose flows cannot be computed leaves every consumer as it
// was, and the selection as it was.
TEST_F(EbrasolDemo, LoadsOfTheWholeTownAllOrNothing) {
  ASSERT_EQ(VospraForm(1, 1, true), 0);
  ASSERT_EQ(VospraForm(1, 2, true), 0);
  Exec(demotest::City, "INSERT INTO codtech (CODCLAS, CODSCLAS, NAME) VALUES (27, 2, 'открытая')");
  Exec(demotest::Net,
       "UPDATE consumer SET MODEHEAT = 2, QHMAX = 3, LHSTATE = 2, MODEHW = 2, QHWMAX = 1, LHWSTATE = 2, "
       "CODSCHHW = 1, CODSYSTH = 2, MODEV = 2, QHVMAX = 0.5, LVSTATE = 2, LOADV = 0");
  const std::string closed =
      Query(demotest::Net, "SELECT Min(CODCONS) FROM consumer WHERE NUMNODE IS NOT NULL")[0][0];
  Exec(demotest::Net, "UPDATE consumer SET CODSYSTH = 1, QHWMAX = 7 WHERE CODCONS = '" + closed + "'");
  const std::string loads = "SELECT Sum(LOADH), Sum(LOADHW), Sum(LOADV), Sum(GREAL) FROM consumer";
  CString condBefore, condAfter;
  Then([&](CEConsStateDlg& dlg) {
    // The flow of one consumer cannot be computed (its specific-flow code is unknown): nothing
    // stays written.
    auto before = Query(demotest::Net, loads);
    const std::string spf =
        Query(demotest::Net, "SELECT CODSPF FROM consumer WHERE CODCONS = '" + closed + "'")[0][0];
    Exec(demotest::Net, "UPDATE consumer SET CODSPF = 99 WHERE CODCONS = '" + closed + "'");
    condBefore = dlg.m_strCond;
    if (!Choose(dlg, IDC_EB_KIND, "величины нагpузки") ||
        !Choose(dlg, IDC_EB_PROP, "ГВС по закрытой схеме") || !Choose(dlg, IDC_EB_VALUE, "отключена"))
      return false;
    Press(dlg, IDC_EB_CHANGE);
    condAfter = dlg.m_strCond;
    EXPECT_EQ(Query(demotest::Net, loads), before);
    Exec(demotest::Net, "UPDATE consumer SET CODSPF = " + spf + " WHERE CODCONS = '" + closed + "'");
    // Hot water of the closed scheme: only that consumer's load is switched off.
    Press(dlg, IDC_EB_CHANGE);
    EXPECT_EQ(Num(demotest::Net, "SELECT Count(*) FROM consumer WHERE LHWSTATE = 1"), 1);
    EXPECT_EQ(Num(demotest::Net, "SELECT LOADHW FROM consumer WHERE CODCONS = '" + closed + "'"), 0);
    if (!Choose(dlg, IDC_EB_PROP, "Все Нагрузки") || !Choose(dlg, IDC_EB_VALUE, "полная")) return false;
    Press(dlg, IDC_EB_CHANGE);
    Press(dlg, IDOK);
    return true;
  });
  wchcons(GetCurDB(1), GetCurDB(3), net, 0, 0, GetCurDB(6), 0, 0, GetCurDB(14));
  EXPECT_TRUE(Queue().empty());
  EXPECT_EQ(condAfter, condBefore);
  EXPECT_TRUE(m_boxes->Shown("ни один потребитель не изменён"));
  EXPECT_TRUE(m_boxes->Shown("Кода удельных расходов 99"));
  m_boxes->Clear();
  const double n = Num(demotest::Net, "SELECT Count(*) FROM consumer WHERE NUMNODE IS NOT NULL");
  ASSERT_GT(n, 1);
  EXPECT_EQ(Num(demotest::Net,
                "SELECT Count(*) FROM consumer WHERE NUMNODE IS NOT NULL AND LOADH = 3 AND "
                "LHSTATE = 0 AND LVSTATE = 0 AND LHWSTATE = 0 AND ABS(LOADV - 0.5) < 1e-6"),
            n);
  EXPECT_NEAR(Num(demotest::Net, "SELECT Sum(LOADHW) FROM consumer WHERE NUMNODE IS NOT NULL"), (n - 1) + 7,
              1e-6);
}

// With a command text nothing is shown: every consumer's flow is recomputed, the network
// calculated, and 0x2C5 (1, 0) waits in the thread's queue.
TEST_F(EbrasolDemo, TheSilentRecalculationShowsNothingAndTellsTheThread) {
  ASSERT_EQ(VospraForm(1, 1, true), 0);
  ASSERT_EQ(VospraForm(1, 2, true), 0);
  Exec(demotest::Net, "UPDATE specflow SET OTOPZ=20, GV_PAR=10, GV_O=10, VENT=0");
  Exec(demotest::Net, "UPDATE consumer SET CODSCHEM=1, CODSCHHW=1, LOADH=2, LOADHW=1");
  bool shown = false;
  Then([&](CEConsStateDlg& dlg) {
    shown = true;
    Press(dlg, IDOK);
    return true;
  });
  ulm::testing::PumpPending();
  ASSERT_EQ(::GetQueueStatus(0), 0u);
  wchconsex(GetCurDB(1), GetCurDB(3), net, 0, 0, GetCurDB(6), 0, 0, "пересчет", GetCurDB(14));
  EXPECT_FALSE(shown);
  // A message waits in the thread's queue (the pump dispatches it with no window to receive it).
  EXPECT_NE(::GetQueueStatus(0), 0u);
  EXPECT_EQ(Num(demotest::Net,
                "SELECT Count(*) FROM consumer WHERE NUMNODE IS NOT NULL AND ABS(GREAL - 50) > 1e-4"),
            0);
  EXPECT_GT(Num(demotest::Net, "SELECT Count(*) FROM consumer WHERE NUMNODE IS NOT NULL"), 0);
}

// A change of the heating mode: the mode is written for every chosen consumer; a switched-off load
// (state 1, the classifier's second row) becomes 0, and mode 3 without the building's volume
// leaves the load as it was.
TEST_F(EbrasolDemo, AModeChangeWritesTheModeAndTheLoadItGives) {
  ASSERT_EQ(VospraForm(1, 1, true), 0);
  ASSERT_EQ(VospraForm(1, 2, true), 0);
  const long node = OneConsumerNode();
  ASSERT_NE(node, 0);
  const std::string n = std::to_string(node);
  Exec(
      demotest::Net,
      "UPDATE consumer SET MODEHEAT = 2, LOADH = 4, QHMAX = 5, QHFACT = 3, LHSTATE = 0 WHERE NUMNODE = " + n);
  const std::string row = "SELECT MODEHEAT, LOADH FROM consumer WHERE NUMNODE = " + n;
  std::vector<std::string> afterActual, afterCalculated;
  Then([&](CEConsStateDlg& dlg) {
    if (!Choose(dlg, IDC_EB_KIND, "способа задания нагpузки") || !Choose(dlg, IDC_EB_PROP, "отопление") ||
        !Choose(dlg, IDC_EB_VALUE, "фактическая"))
      return false;
    Press(dlg, IDC_EB_CHANGE);
    afterActual = Query(demotest::Net, row)[0];
    if (!Choose(dlg, IDC_EB_VALUE, "расчетная")) return false;
    Press(dlg, IDC_EB_CHANGE);
    afterCalculated = Query(demotest::Net, row)[0];
    Press(dlg, IDOK);
    return true;
  });
  OpenForNode(node);
  EXPECT_TRUE(Queue().empty());
  ASSERT_EQ(afterActual.size(), 2u);
  EXPECT_EQ(afterActual[0], "1");
  EXPECT_EQ(std::stod(afterActual[1]), 3);
  ASSERT_EQ(afterCalculated.size(), 2u);
  EXPECT_EQ(afterCalculated[0], "3");
  EXPECT_EQ(std::stod(afterCalculated[1]), 3);
}

// The list of chosen consumers: every consumer of the group marked at first; those unmarked are
// left out of the change (a code with an apostrophe is kept as it is); the boxes are shown as left
// while the group stays; every box unmarked chooses no consumer. (About 15 s: the editor of the
// whole town and the calculation after it, as the other tests of the whole town.)
TEST_F(EbrasolDemo, TheListOfChosenConsumersLeavesOutTheUnmarked) {
  const auto codes =
      Query(demotest::Net, "SELECT CODCONS FROM consumer WHERE NUMNODE IS NOT NULL ORDER BY CODCONS");
  ASSERT_GE(codes.size(), 3u);
  Exec(demotest::Net, "UPDATE consumer SET CODCONS = 'Д''Арк' WHERE CODCONS = '" + codes[0][0] + "'");
  const std::set<CString> kept = {"Д'Арк", codes[2][0].c_str()};
  // A label names the consumer's code between blanks (first when the table has no names).
  auto Kept = [&](const CString& label) {
    for (const CString& k : kept)
      if (label.Left(k.GetLength() + 1) == k + " " || label.Find(" " + k + " ") >= 0) return true;
    return false;
  };
  std::vector<CString> listed;
  std::vector<int> shownAgain;
  std::set<CString> chosen, chosenAfterNone;
  size_t group = 0;
  Then([&](CEConsStateDlg& dlg) {
    if (!Choose(dlg, IDC_EB_GROUP, "Все абоненты")) return false;
    group = dlg.Selected().size();
    OpenChosenList(dlg);
    return true;
  });
  ThenIn<CEChosenListDlg>([&](CEChosenListDlg& list) {
    auto* ctl = static_cast<CListCtrl*>(list.GetDlgItem(IDC_EB_CHOSEN_LIST));
    for (int i = 0; i < ctl->GetItemCount(); ++i) {
      listed.push_back(ctl->GetItemText(i, 0));
      EXPECT_TRUE(ctl->GetCheck(i)) << i;
      ctl->SetCheck(i, Kept(ctl->GetItemText(i, 0)));
    }
    ulm::testing::Click(list.GetDlgItem(IDOK)->m_hWnd);
  });
  Then([&](CEConsStateDlg& dlg) {
    for (const EConsumer& c : dlg.Selected()) chosen.insert(c.codcons);
    OpenChosenList(dlg);
    return true;
  });
  ThenIn<CEChosenListDlg>([&](CEChosenListDlg& list) {
    auto* ctl = static_cast<CListCtrl*>(list.GetDlgItem(IDC_EB_CHOSEN_LIST));
    for (int i = 0; i < ctl->GetItemCount(); ++i) {
      shownAgain.push_back(ctl->GetCheck(i) ? 1 : 0);
      ctl->SetCheck(i, FALSE);
    }
    ulm::testing::Click(list.GetDlgItem(IDOK)->m_hWnd);
  });
  Then([&](CEConsStateDlg& dlg) {
    for (const EConsumer& c : dlg.Selected()) chosenAfterNone.insert(c.codcons);
    // A new grouping reads the group anew: every consumer chosen again.
    Choose(dlg, IDC_EB_GROUP, "Все абоненты");
    EXPECT_EQ(dlg.Selected().size(), group);
    Press(dlg, IDOK);
    return true;
  });
  wchcons(GetCurDB(1), GetCurDB(3), net, 0, 0, GetCurDB(6), 0, 0, GetCurDB(14));
  // Nothing changed: the calculation after the dialog finds nothing to calculate and says so.
  ASSERT_TRUE(m_boxes);
  for (auto& box : m_boxes->Boxes()) EXPECT_NE(box.text.find("компонент"), std::string::npos) << box.text;
  m_boxes->Clear();
  EXPECT_TRUE(Queue().empty());
  EXPECT_TRUE(ListQueue().empty());
  EXPECT_EQ(listed.size(), group);
  EXPECT_EQ(chosen, kept);
  ASSERT_EQ(shownAgain.size(), listed.size());
  for (size_t i = 0; i < listed.size(); ++i) {
    EXPECT_EQ(shownAgain[i], Kept(listed[i]) ? 1 : 0) << listed[i].GetString();
  }
  EXPECT_TRUE(chosenAfterNone.empty());
  // A consumer with an address is listed with its street and house.
  const auto addressed =
      Query(demotest::Net,
            "SELECT consumer.CODCONS, listname.NAME, area.ADDRESS FROM (consumer INNER JOIN area ON "
            "consumer.NUMAREA = area.NUMAREA) INNER JOIN listname ON area.STREET = listname.NUMNAME WHERE "
            "consumer.NUMNODE IS NOT NULL ORDER BY consumer.CODCONS");
  ASSERT_FALSE(addressed.empty());
  const CString code = addressed[0][0].c_str(), address = (addressed[0][1] + " " + addressed[0][2]).c_str();
  bool found = false;
  for (const CString& label : listed)
    found = found || (label.Find(code + " ") >= 0 && label.Find(address) >= 0);
  EXPECT_TRUE(found) << code.GetString() << " at " << address.GetString();
}

// Where the addresses cannot be read (a network base without the names' kinds), the list of the
// whole town says so once and lists every consumer by its code with no address, not once a row.
namespace {
class EbrasolDemoUnlinkedNameKinds : public EbrasolDemo {
 protected:
  EbrasolDemoUnlinkedNameKinds() { m_unlinkNameKinds = true; }
};
}  // namespace

TEST_F(EbrasolDemoUnlinkedNameKinds, TheListOfChosenConsumersSaysOnceThatTheAddressesCannotBeRead) {
  const size_t consumers = size_t(Num(demotest::Net, "SELECT Count(*) FROM consumer WHERE NUMNODE IS NOT NULL"));
  ASSERT_GE(consumers, 3u);
  std::vector<CString> listed;
  size_t boxesBefore = 0, boxesAfter = 0;
  Then([&](CEConsStateDlg& dlg) {
    if (!Choose(dlg, IDC_EB_GROUP, "Все абоненты")) return false;
    boxesBefore = m_boxes->Count();
    OpenChosenList(dlg);
    return true;
  });
  ThenIn<CEChosenListDlg>([&](CEChosenListDlg& list) {
    boxesAfter = m_boxes->Count();
    auto* ctl = static_cast<CListCtrl*>(list.GetDlgItem(IDC_EB_CHOSEN_LIST));
    for (int i = 0; i < ctl->GetItemCount(); ++i) listed.push_back(ctl->GetItemText(i, 0));
    ulm::testing::Click(list.GetDlgItem(IDOK)->m_hWnd);
  });
  Then([&](CEConsStateDlg& dlg) {
    Press(dlg, IDOK);
    return true;
  });
  OpenForTown();
  EXPECT_TRUE(ListQueue().empty());
  EXPECT_EQ(listed.size(), consumers);
  for (const CString& label : listed) EXPECT_GT(label.GetLength(), 1);  // the name and code stay
  EXPECT_EQ(boxesAfter, boxesBefore + 1);
  m_boxes->Clear();
}

// A code of the specific flows double-clicked: its table, a row per kind of load with two
// decimals (zeros as 0.00), under the code's name. (Opened with the splash window, whose closing
// press the dialog drops.)
TEST_F(EbrasolDemo, ADoubleClickedSpecificFlowCodeShowsItsFlows) {
  Exec(demotest::Net,
       "INSERT INTO specflow (CODSPF, NAMESPF, OTOPZ, OTOPN, OTOPP, GV_O, GV_PAR, GV_POS, GV_SM, GV_C, VENT, "
       "TECHZ, TECHO, COND) VALUES (77, 'Проба', 1.25, 0, 0, 0, 0, 0, 0.5, 0, 0, 0, 0, 0)");
  std::vector<std::pair<CString, CString>> rows;
  CString caption;
  bool splashShown = false, escapeTaken = false, splashClosed = false;
  std::vector<CString> systemMenu;
  UINT aboutId = 0;
  Then([&](CEConsStateDlg& dlg) {
    // Asked for by the entry point, the splash window shows; the Escape that closes it does not
    // reach the dialog.
    CESplashWnd::ShowSplash(&dlg);
    splashShown = CESplashWnd::Current() != nullptr;
    MSG escape{dlg.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0};
    escapeTaken = static_cast<CWnd&>(dlg).PreTranslateMessage(&escape) != FALSE;
    splashClosed = CESplashWnd::Current() == nullptr;
    // Alt+Space shows the system menu with the editor's "О программе..." at its foot.
    static std::vector<CString> sysItems;
    sysItems.clear();
    AFX_TRACKPOPUP_HANDLER old = AfxSetTrackPopupHandler([](CMenu* menu, int, int) -> UINT {
      for (UINT i = 0; i < menu->GetMenuItemCount(); ++i) {
        CString text;
        menu->GetMenuString(i, text, MF_BYPOSITION);
        sysItems.push_back(text);
      }
      return 0;
    });
    ulm::testing::PressChar(dlg.m_hWnd, " ");
    AfxSetTrackPopupHandler(old);
    systemMenu = sysItems;
    aboutId = GetSystemMenuOf(&dlg, FALSE)->GetMenuItemID(2);
    if (!Choose(dlg, IDC_EB_KIND, "удельных расходов") || !Choose(dlg, IDC_EB_PROP, "Проба")) return false;
    Post(dlg, IDC_EB_PROP, LBN_DBLCLK);
    return true;
  });
  ThenIn<CESpecFlowDlg>([&](CESpecFlowDlg& flows) {
    auto* ctl = static_cast<CListCtrl*>(flows.GetDlgItem(IDC_EB_SPECFLOW_LIST));
    for (int i = 0; i < ctl->GetItemCount(); ++i)
      rows.push_back({ctl->GetItemText(i, 0), ctl->GetItemText(i, 1)});
    flows.GetWindowText(caption);
    ulm::testing::Click(flows.GetDlgItem(IDOK)->m_hWnd);
  });
  // "О программе..." of the system menu: the about box.
  CString aboutCaption;
  std::vector<CString> aboutTexts;
  Then([&](CEConsStateDlg& dlg) {
    dlg.PostMessage(WM_SYSCOMMAND, IDM_EB_ABOUT, 0);
    return true;
  });
  ThenIn<CDialog>([&](CDialog& about) {
    about.GetWindowText(aboutCaption);
    for (CWnd* w = about.GetWindow(GW_CHILD); w; w = w->GetWindow(GW_HWNDNEXT)) {
      CString text;
      w->GetWindowText(text);
      aboutTexts.push_back(text);
    }
    Press(about, IDOK);
  });
  Then([&](CEConsStateDlg& dlg) {
    Press(dlg, IDOK);
    return true;
  });
  wchcons(GetCurDB(1), GetCurDB(3), net, 0, 0, GetCurDB(6), 0, 1, GetCurDB(14));
  CESplashWnd::EnableSplash(0);
  EXPECT_TRUE(splashShown);
  EXPECT_TRUE(escapeTaken);
  EXPECT_TRUE(splashClosed);
  ASSERT_TRUE(m_boxes);
  m_boxes->Clear();  // the calculation after the dialog finds nothing to calculate
  EXPECT_TRUE(Queue().empty());
  EXPECT_TRUE(ListQueue().empty());
  EXPECT_EQ(caption, CString("Проба"));
  EXPECT_EQ(systemMenu, (std::vector<CString>{"Закрыть\tAlt+F4", "", "&О программе..."}));
  EXPECT_EQ(aboutId, (UINT)IDM_EB_ABOUT);
  EXPECT_EQ(aboutCaption, CString("О программе"));
  EXPECT_EQ(aboutTexts, (std::vector<CString>{"Изменение состояния потребителей", "Версия 1.0", "OK"}));
  const std::vector<std::pair<CString, CString>> expected = {
      {"Код", "77"},
      {"Отопление (зависимая схема)", "1.25"},
      {"Отопление (независимая схема)", "0.00"},
      {"Отопление (насосная схема)", "0.00"},
      {"ГВС (открытая система)", "0.00"},
      {"ГВС (закрытая система, параллельная схема)", "0.00"},
      {"ГВС (закрытая система, последовательная схема)", "0.00"},
      {"ГВС (закрытая система, смешанная схема)", "0.50"},
      {"Циркуляция (открытая система)", "0.00"},
      {"Вентиляция", "0.00"},
      {"Технологические нужды (закрытая схема)", "0.00"},
      {"Технологические нужды (открытая схема)", "0.00"},
      {"Кондиционирование", "0.00"}};
  EXPECT_EQ(rows, expected);
}

// While the splash window shows, a real press closes it and goes no further: on the editor's own
// scroll bar (a press outside its client area: the editor does not scroll), a key (Escape does not
// close the editor), a press in the client area; once it is gone the same press on the bar scrolls.
TEST_F(EbrasolDemo, ARealPressClosesTheSplashAndGoesNoFurther) {
  bool barShown = false;
  std::vector<bool> closed;
  std::vector<int> scrolled;
  Then([&](CEConsStateDlg& dlg) {
    CRect full;
    dlg.GetWindowRect(&full);
    dlg.FitToScreen(full.Width() - 100, full.Height() - 100);
    CRect client;
    dlg.GetClientRect(&client);
    barShown = (dlg.GetStyle() & WS_VSCROLL) != 0;
    // The lower arrow of the vertical bar, right of the client area.
    const CPoint arrow(client.right + GetSystemMetrics(SM_CXVSCROLL) / 2, client.bottom - 4);
    auto press = [&](const std::function<void()>& act) {
      CESplashWnd::ShowSplash(&dlg);
      if (!CESplashWnd::Current()) return;
      act();
      closed.push_back(CESplashWnd::Current() == nullptr);
      scrolled.push_back(dlg.ScrollY());
    };
    auto onBar = [&] {
      ulm::testing::PressAt(dlg.m_hWnd, arrow.x, arrow.y);
      ulm::testing::ReleaseAt(dlg.m_hWnd, arrow.x, arrow.y);
    };
    press(onBar);
    press([&] { ulm::testing::PressKey(dlg.m_hWnd, VK_ESCAPE); });
    press([&] { ulm::testing::ClickAt(dlg.m_hWnd, 5, 5); });
    onBar();
    scrolled.push_back(dlg.ScrollY());
    Press(dlg, IDOK);
    return true;
  });
  wchcons(GetCurDB(1), GetCurDB(3), net, 0, 0, GetCurDB(6), 0, 1, GetCurDB(14));
  CESplashWnd::EnableSplash(0);
  ASSERT_TRUE(m_boxes);
  m_boxes->Clear();  // the calculation after the dialog finds nothing to calculate
  EXPECT_TRUE(Queue().empty());
  EXPECT_TRUE(barShown);
  EXPECT_EQ(closed, (std::vector<bool>{true, true, true}));
  ASSERT_EQ(scrolled.size(), 4u);
  EXPECT_EQ(scrolled[0], 0);
  EXPECT_EQ(scrolled[1], 0);
  EXPECT_EQ(scrolled[2], 0);
  EXPECT_GT(scrolled[3], 0);
}

// One consumer found by a part of its code, of its name or by its address: the typed text is
// taken as it is ("Д'Ар" finds "Д'Арк", `' OR ''='` finds nothing and chooses no consumer); a list
// closed without OK chooses its first consumer; the houses of a street are listed once each, at
// most 100, and the consumer of the chosen house is chosen.
TEST_F(EbrasolDemo, TheSearchesForOneConsumerTakeTheTypedTextAsItIs) {
  ASSERT_EQ(VospraForm(1, 1, true), 0);
  ASSERT_EQ(VospraForm(1, 2, true), 0);
  const auto first = Query(demotest::Net, "SELECT Min(CODCONS) FROM consumer WHERE NUMNODE IS NOT NULL");
  Exec(demotest::Net, "UPDATE consumer SET CODCONS = 'Д''Арк' WHERE CODCONS = '" + first[0][0] + "'");
  auto codeAt = [&](const std::string& address) {
    return Query(
        demotest::Net,
        "SELECT consumer.CODCONS FROM consumer INNER JOIN area ON consumer.NUMAREA = area.NUMAREA WHERE "
        "area.STREET = 5 AND area.ADDRESS = '" +
            address + "'")[0][0];
  };
  const std::string at7 = codeAt("7"), at3k2 = codeAt("3к2");
  std::vector<CString> listedByCode;
  int listedByInjection = -1, houses = -1;
  std::set<CString> housesOfLenina;
  CString addressHeading;
  std::set<std::string> byCode, byInjection, byName, byAddress, byNoHouse;
  Then([&](CEConsStateDlg& dlg) {
    if (!Choose(dlg, IDC_EB_GROUP, "Заданный абонент")) return false;
    ChooseLater(dlg, "коду");
    return true;
  });
  SearchFor("Д'Ар");
  ThenIn<CEFoundOneDlg>([&](CEFoundOneDlg& d) {
    auto* list = static_cast<CListCtrl*>(d.GetDlgItem(IDC_EB_FOUND_LIST));
    for (int i = 0; i < list->GetItemCount(); ++i) listedByCode.push_back(list->GetItemText(i, 1));
    list->SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    Press(d, IDOK);
  });
  Then([&](CEConsStateDlg& dlg) {
    byCode = Codes(dlg);
    ChooseLater(dlg, "коду");
    return true;
  });
  SearchFor("' OR ''='");
  ThenIn<CEFoundOneDlg>([&](CEFoundOneDlg& d) {
    listedByInjection = static_cast<CListCtrl*>(d.GetDlgItem(IDC_EB_FOUND_LIST))->GetItemCount();
    Press(d, IDOK);
  });
  Then([&](CEConsStateDlg& dlg) {
    byInjection = Codes(dlg);
    ChooseLater(dlg, "наименованию");
    return true;
  });
  SearchFor("Ленина, 7");
  ThenIn<CEFoundOneDlg>([&](CEFoundOneDlg& d) { d.SendMessage(WM_COMMAND, IDCANCEL); });
  Then([&](CEConsStateDlg& dlg) {
    byName = Codes(dlg);
    ChooseLater(dlg, "адресу");
    return true;
  });
  ThenIn<CEAdrSearchDlg>([&](CEAdrSearchDlg& d) {
    Type(d, IDC_EB_STREET, "Ленина");
    Type(d, IDC_EB_HOUSE, "3");
    Press(d, IDOK);
  });
  ThenIn<CEAdrResultDlg>([&](CEAdrResultDlg& d) {
    auto* list = static_cast<CListCtrl*>(d.GetDlgItem(IDC_EB_FOUND_LIST));
    for (int i = 0; i < list->GetItemCount(); ++i) {
      housesOfLenina.insert(list->GetItemText(i, 0) + "|" + list->GetItemText(i, 1));
      if (list->GetItemText(i, 1) == "3к2") list->SetItemState(i, LVIS_SELECTED, LVIS_SELECTED);
    }
    Press(d, IDOK);
  });
  ThenIn<CEFoundOneDlg>([&](CEFoundOneDlg& d) {
    addressHeading = d.m_strHeading;
    static_cast<CListCtrl*>(d.GetDlgItem(IDC_EB_FOUND_LIST))->SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    Press(d, IDOK);
  });
  Then([&](CEConsStateDlg& dlg) {
    byAddress = Codes(dlg);
    EXPECT_EQ(m_boxes->Count(), 2u);  // no consumer chosen, and so none to change
    ChooseLater(dlg, "адресу");
    return true;
  });
  ThenIn<CEAdrSearchDlg>([&](CEAdrSearchDlg& d) { Press(d, IDOK); });
  ThenIn<CEAdrResultDlg>([&](CEAdrResultDlg& d) {
    houses = static_cast<CListCtrl*>(d.GetDlgItem(IDC_EB_FOUND_LIST))->GetItemCount();
    Press(d, IDOK);  // no house chosen
  });
  Then([&](CEConsStateDlg& dlg) {
    byNoHouse = Codes(dlg);
    Press(dlg, IDOK);
    return true;
  });
  wchcons(GetCurDB(1), GetCurDB(3), net, 0, 0, GetCurDB(6), 0, 0, GetCurDB(14));
  EXPECT_TRUE(Queue().empty());
  EXPECT_TRUE(ListQueue().empty());
  EXPECT_EQ(listedByCode, std::vector<CString>{"Д'Арк"});
  EXPECT_EQ(byCode, std::set<std::string>{"Д'Арк"});
  EXPECT_EQ(listedByInjection, 0);
  EXPECT_TRUE(byInjection.empty());
  EXPECT_TRUE(m_boxes->Shown("Вы не выбрали абонента"));
  EXPECT_EQ(byName, std::set<std::string>{at7});
  EXPECT_EQ(housesOfLenina, (std::set<CString>{"улица Ленина|23", "улица Ленина|30к2", "улица Ленина|3к2"}));
  EXPECT_EQ(addressHeading, CString("Адрес: улица Ленина, 3к2"));
  EXPECT_EQ(byAddress, std::set<std::string>{at3k2});
  EXPECT_EQ(houses, 100);
  EXPECT_TRUE(m_boxes->Shown("больше 100"));
  EXPECT_TRUE(byNoHouse.empty());
  m_boxes->Clear();
}

// An address search closed with no house chosen chooses no consumer, also where consumers stand
// without an address (NUMAREA 0, as a write whose address could not be committed leaves them).
TEST_F(EbrasolDemo, AnAddressSearchWithoutAHouseChosenChoosesNoConsumerWithoutAnAddress) {
  FormHeatCalculation();
  const auto some = Query(demotest::Net, "SELECT Min(CODCONS) FROM consumer WHERE NUMNODE IS NOT NULL");
  Exec(demotest::Net, "UPDATE consumer SET NUMAREA = 0 WHERE CODCONS = '" + some[0][0] + "'");
  std::set<std::string> chosen = {"not read"};
  Then([&](CEConsStateDlg& dlg) {
    if (!Choose(dlg, IDC_EB_GROUP, "Заданный абонент")) return false;
    ChooseLater(dlg, "адресу");
    return true;
  });
  ThenIn<CEAdrSearchDlg>([&](CEAdrSearchDlg& d) {
    Type(d, IDC_EB_STREET, "Ленина");
    Press(d, IDOK);
  });
  ThenIn<CEAdrResultDlg>([&](CEAdrResultDlg& d) { Press(d, IDOK); });  // no house chosen
  Then([&](CEConsStateDlg& dlg) {
    chosen = Codes(dlg);
    Press(dlg, IDOK);
    return true;
  });
  OpenForTown();
  EXPECT_TRUE(ListQueue().empty());
  EXPECT_TRUE(chosen.empty());
  m_boxes->Clear();
}

// The groupings by a district, a building function, a year of building, a graphic space and a main
// line choose the consumers whose columns (or nodes) say so; a main line without consumers chooses
// none; the main line within a service district takes two choices; a part of a node's name lists
// the connection nodes, and the one chosen gives the consumers at the far ends of its branches.
TEST_F(EbrasolDemo, TheGroupingsChooseTheirConsumers) {
  ASSERT_EQ(VospraForm(1, 1, true), 0);
  ASSERT_EQ(VospraForm(1, 2, true), 0);
  for (const char* column : {"NREGADM INTEGER", "NREGSERV INTEGER", "CODFUNC INTEGER", "CODYEARIN INTEGER"})
    Exec(demotest::Net, std::string("ALTER TABLE consumer ADD COLUMN ") + column);
  // The town's districts (adm 2 "Заречный"), service districts (service 2 "Восточный ...") and
  // building functions (funccons 3 "Школа") given to the consumers.
  Exec(demotest::City,
       "INSERT INTO codtech (CODCLAS, CODSCLAS, NAME) VALUES (5196, 1, '2030'), (5196, 2, '2035')");
  Exec(demotest::Net, "UPDATE consumer SET NREGADM = 1, NREGSERV = 1, CODFUNC = 1, CODYEARIN = 1");
  Exec(demotest::Net, "UPDATE consumer SET NREGADM = 2 WHERE NUMAREA > 50");
  Exec(demotest::Net, "UPDATE consumer SET NREGSERV = 2 WHERE NUMAREA > 100");
  Exec(demotest::Net, "UPDATE consumer SET CODFUNC = 3 WHERE NUMAREA <= 10");
  Exec(demotest::Net, "UPDATE consumer SET CODYEARIN = 2 WHERE NUMAREA BETWEEN 20 AND 29");
  // A graphic space with three consumer nodes (and a branch of the same number, not a node).
  const auto nodes =
      Query(demotest::Net,
            "SELECT NUMNODE FROM consumer WHERE NUMNODE IS NOT NULL GROUP BY NUMNODE ORDER BY NUMNODE");
  ASSERT_GE(nodes.size(), 5u);
  for (size_t i = 0; i < 3; ++i)
    Exec(demotest::Scr,
         "INSERT INTO spacelist (PERSON, NUMSPACE, VIDOBJ, NUM) VALUES (1, 2, 3, " + nodes[i][0] + ")");
  Exec(demotest::Scr,
       "INSERT INTO spacelist (PERSON, NUMSPACE, VIDOBJ, NUM) VALUES (1, 2, 4, " + nodes[3][0] + ")");
  // A main line of the branches at two consumer nodes, part of it in service district 2; and a main
  // line without branches.
  Exec(demotest::Net,
       "INSERT INTO listname (NUMNAME, TYPNAM, NAME) VALUES (900, 3, 'Магистраль Северная'), (901, 3, "
       "'Магистраль пустая')");
  const std::string atNodes = "(" + nodes[3][0] + ", " + nodes[4][0] + ")";
  Exec(demotest::Net,
       "UPDATE branch SET NUMMAIN = 900 WHERE NUMNODE IN " + atNodes + " OR ANUMNODE IN " + atNodes);
  // Of the sections of the main line, only those at the second node are in service district 2.
  Exec(demotest::Net, "UPDATE site SET NREGSERV = 1");
  Exec(demotest::Net,
       "UPDATE site SET NREGSERV = 2 WHERE NBRANCH IN (SELECT NBRANCH FROM branch WHERE NUMNODE = " +
           nodes[4][0] + " OR ANUMNODE = " + nodes[4][0] + ")");
  auto codes = [&](const std::string& where) {
    return Column(demotest::Net, "SELECT CODCONS FROM consumer WHERE NUMNODE IS NOT NULL AND " + where);
  };
  // The connection node of the first consumer node: its name, and the consumers around it.
  const auto connection =
      Query(demotest::Net,
            "SELECT node.NUMNODE, node.NAMENODE FROM branch INNER JOIN node ON branch.NUMNODE = "
            "node.NUMNODE WHERE branch.ANUMNODE = " +
                nodes[0][0]);
  ASSERT_FALSE(connection.empty());
  const std::string around =
      "NUMNODE IN (SELECT NUMNODE FROM branch WHERE ANUMNODE = " + connection[0][0] +
      ") OR NUMNODE IN (SELECT ANUMNODE FROM branch WHERE NUMNODE = " + connection[0][0] + ")";
  struct Step {
    const char *grouping, *item;
    std::string where;
  };
  const std::vector<Step> steps = {
      {"Абоненты для заданного административного района", "Заречный", "NREGADM = 2"},
      {"Абоненты для заданного эксплутационного района", "Восточный эксплуатационный район", "NREGSERV = 2"},
      {"Абоненты заданного назначения", "Школа", "CODFUNC = 3"},
      {"Абоненты для заданного года перспективной застройки", "2035", "CODYEARIN = 2"},
      {"Абоненты по графической области", "Юго-западный район",
       "NUMNODE IN (" + nodes[0][0] + ", " + nodes[1][0] + ", " + nodes[2][0] + ")"},
      {"Абоненты для заданной магистpали", "Магистраль Северная",
       "NUMNODE IN (SELECT NUMNODE FROM branch WHERE NUMMAIN = 900) OR NUMNODE IN (SELECT ANUMNODE FROM "
       "branch "
       "WHERE NUMMAIN = 900)"},
      {"Абоненты для заданной магистpали", "Магистраль пустая", "1 = 0"}};
  std::vector<std::set<std::string>> chosen;
  std::set<std::string> byDistrictAndMain, byNode, all;
  std::vector<CString> nodesListed;
  Then([&](CEConsStateDlg& dlg) {
    for (const Step& s : steps) {
      EXPECT_TRUE(Choose(dlg, IDC_EB_GROUP, s.grouping)) << s.grouping;
      EXPECT_TRUE(Choose(dlg, IDC_EB_SEARCH, s.item)) << s.item;
      chosen.push_back(Codes(dlg));
    }
    // The main line within a service district: the district first, then the main line.
    EXPECT_TRUE(Choose(dlg, IDC_EB_GROUP, "Абоненты для заданной магистpали и экспл.района"));
    EXPECT_TRUE(Choose(dlg, IDC_EB_SEARCH, "Восточный эксплуатационный район"));
    EXPECT_TRUE(Choose(dlg, IDC_EB_SEARCH, "Магистраль Северная"));
    byDistrictAndMain = Codes(dlg);
    EXPECT_TRUE(Choose(dlg, IDC_EB_GROUP, "Абоненты по заданному узлу присоединения"));
    ChooseLater(dlg, "части имени узла");
    return true;
  });
  SearchFor(connection[0][1].c_str());
  ThenIn<CEFoundOneDlg>([&](CEFoundOneDlg& d) {
    auto* list = static_cast<CListCtrl*>(d.GetDlgItem(IDC_EB_FOUND_LIST));
    for (int i = 0; i < list->GetItemCount(); ++i) nodesListed.push_back(list->GetItemText(i, 0));
    list->SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    Press(d, IDOK);
  });
  Then([&](CEConsStateDlg& dlg) {
    byNode = Codes(dlg);
    Choose(dlg, IDC_EB_GROUP, "Все абоненты");
    all = Codes(dlg);
    Press(dlg, IDOK);
    return true;
  });
  wchcons(GetCurDB(1), GetCurDB(3), net, 0, 0, GetCurDB(6), 0, 0, GetCurDB(14));
  EXPECT_TRUE(Queue().empty());
  EXPECT_TRUE(ListQueue().empty());
  ASSERT_EQ(chosen.size(), steps.size());
  for (size_t i = 0; i < steps.size(); ++i) {
    EXPECT_EQ(chosen[i], codes(steps[i].where)) << steps[i].grouping << " / " << steps[i].item;
    if (steps[i].where != "1 = 0") {
      EXPECT_FALSE(chosen[i].empty()) << steps[i].item;
    }
  }
  EXPECT_EQ(byDistrictAndMain, codes("NUMNODE = " + nodes[4][0]));
  EXPECT_EQ(nodesListed, std::vector<CString>{connection[0][1].c_str()});
  EXPECT_EQ(byNode, codes(around));
  EXPECT_EQ(all, codes("1 = 1"));
  // The main line without consumers chose none (said), and the calculation found nothing to do.
  EXPECT_TRUE(m_boxes->Shown("Отсутствуют потребители"));
  m_boxes->Clear();
}

// Opened for a connection node, the editor lists the consumers at the far ends of its branches
// under the node's name; those the user picks are changed, and a list closed without OK leaves the
// first of them by name.
TEST_F(EbrasolDemo, OpenedForAConnectionNodeTheUserPicksItsConsumers) {
  ASSERT_EQ(VospraForm(1, 1, true), 0);
  ASSERT_EQ(VospraForm(1, 2, true), 0);
  const auto nodes =
      Query(demotest::Net,
            "SELECT branch.NUMNODE FROM branch INNER JOIN consumer ON consumer.NUMNODE = "
            "branch.ANUMNODE GROUP BY branch.NUMNODE HAVING Count(*) >= 2 ORDER BY branch.NUMNODE");
  ASSERT_FALSE(nodes.empty());
  const std::string node = nodes[0][0];
  const std::string name = Query(demotest::Net, "SELECT NAMENODE FROM node WHERE NUMNODE = " + node)[0][0];
  const auto around = Query(demotest::Net,
                            "SELECT consumer.NAMCONS, consumer.CODCONS FROM consumer INNER JOIN branch ON "
                            "consumer.NUMNODE = branch.ANUMNODE WHERE branch.NUMNODE = " +
                                node);
  std::set<std::string> listed, picked, byCancel;
  CString caption, heading;
  std::string firstByName;
  for (auto& r : around) {
    CString upper = r[0].c_str();
    upper.MakeUpper();
    if (firstByName.empty() || std::string(upper.GetString()) < firstByName) firstByName = upper.GetString();
  }
  ThenIn<CEFoundListDlg>([&](CEFoundListDlg& d) {
    d.GetWindowText(caption);
    heading = d.m_strHeading;
    auto* list = static_cast<CListCtrl*>(d.GetDlgItem(IDC_EB_FOUND_LIST));
    for (int i = 0; i < list->GetItemCount(); ++i) {
      listed.insert(list->GetItemText(i, 1).GetString());
      if (i == 1) {
        list->SetItemState(i, LVIS_SELECTED, LVIS_SELECTED);
        picked.insert(list->GetItemText(i, 1).GetString());
      }
    }
    Press(d, IDOK);
  });
  std::set<std::string> chosen;
  Then([&](CEConsStateDlg& dlg) {
    chosen = Codes(dlg);
    Press(dlg, IDOK);
    return true;
  });
  wchcons(GetCurDB(1), GetCurDB(3), net, std::stol(node), 4, GetCurDB(6), 1, 0, GetCurDB(14));
  ThenIn<CEFoundListDlg>([&](CEFoundListDlg& d) { d.SendMessage(WM_COMMAND, IDCANCEL); });
  Then([&](CEConsStateDlg& dlg) {
    byCancel = Codes(dlg);
    Press(dlg, IDOK);
    return true;
  });
  wchcons(GetCurDB(1), GetCurDB(3), net, std::stol(node), 4, GetCurDB(6), 1, 0, GetCurDB(14));
  EXPECT_TRUE(Queue().empty());
  EXPECT_TRUE(ListQueue().empty());
  EXPECT_EQ(caption, CString("Выделен узел присоединения"));
  EXPECT_EQ(heading, CString(("Выбранный узел: " + name).c_str()));
  std::set<std::string> expected;
  for (auto& r : around) expected.insert(r[1]);
  EXPECT_EQ(listed, expected);
  EXPECT_EQ(listed.size(), 2u);
  EXPECT_EQ(picked.size(), 1u);
  EXPECT_EQ(chosen, picked);
  ASSERT_EQ(byCancel.size(), 1u);
  const std::string cancelled = *byCancel.begin();
  for (auto& r : around)
    if (r[1] == cancelled) {
      CString upper = r[0].c_str();
      upper.MakeUpper();
      EXPECT_EQ(std::string(upper.GetString()), firstByName);
    }
  if (m_boxes) m_boxes->Clear();  // the calculations after the dialogs find nothing to do
}

namespace {

// The editor on another network of the region: water (2), gas (3) or electric (5).
template <int System>
class EbrasolDemoOneLoad : public EbrasolDemo {
 protected:
  void SetUp() override {
    const demo::DemoKind* kind = demo::DemoKindOf(System);
    ASSERT_NE(kind, nullptr);
    m_region = kind->net;
    for (const demo::DemoBase& b : demo::DemoBases()) {
      if (b.number == kind->net) {
        dsn = b.dsn;
        netFile = b.file;
      }
      if (b.number == kind->calc) calc = b.dsn;
    }
    EbrasolDemo::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(VospraForm(System, 0, true), 0);
    m_boxes->Clear();
  }
  void Run(const std::string& sql) { ASSERT_TRUE(Db(dsn).Execute(sql)) << sql << Db(dsn).Error(); }
  double Value(const std::string& sql) {
    auto rows = Query(dsn, sql);
    return rows.empty() || rows[0].empty() || rows[0][0].empty() ? -1 : std::stod(rows[0][0]);
  }
  static bool Enabled(CEConsStateDlg& dlg, int id) { return dlg.GetDlgItem(id)->IsWindowEnabled() != FALSE; }
  static CString ComboText(CEConsStateDlg& dlg, int id) {
    auto* box = static_cast<CComboBox*>(dlg.GetDlgItem(id));
    CString text;
    if (box->GetCurSel() >= 0) box->GetLBText(box->GetCurSel(), text);
    return text;
  }
  // Every consumer: its code and what the change may have written.
  std::map<std::string, std::vector<std::string>> Rows(const std::string& columns) {
    std::map<std::string, std::vector<std::string>> out;
    for (auto& r : Query(dsn, "SELECT CODCONS, " + columns + " FROM consumer WHERE NUMNODE IS NOT NULL"))
      out[r[0]] = std::vector<std::string>(r.begin() + 1, r.end());
    return out;
  }
  static double Number(const std::string& text) { return text.empty() ? -1 : std::stod(text); }
  std::string dsn, calc, netFile;
};

using EbrasolDemoWater = EbrasolDemoOneLoad<2>;
using EbrasolDemoElectric = EbrasolDemoOneLoad<5>;
using EbrasolDemoGas = EbrasolDemoOneLoad<3>;

}  // namespace

// Water: the stored maximal regime shown; "Да", the minimal mode and "Изменить" set every
// consumer's load to its least one, write the regime and mark every component; the hourly mode on
// Saturday at 8 takes each consumer's graph; in that regime the grouping by the kind of graph
// chooses its consumers, restricted to half their hourly load.
TEST_F(EbrasolDemoWater, TheNetworkModeSetsTheLoadsAndTheRegimeOfTheWholeNetwork) {
  ASSERT_EQ(Value("SELECT REGIME FROM compar"), 2);
  const long components = Count(calc, "SELECT Count(*) FROM glcomp WHERE GLCOMP > 0 AND CALC = 2");
  ASSERT_GT(components, 0);
  // The hourly load of a consumer on Saturday at 8: its graph's share of its mean load.
  auto hourly = [&](const std::string& code) {
    return Value(
        "SELECT HG.COEFHG * consumer.LOADMSA FROM consumer INNER JOIN HG ON HG.CODHG = consumer.CODHGSA "
        "WHERE "
        "HG.HOURG = 8 AND consumer.CODCONS = '" +
        code + "'");
  };
  std::map<std::string, std::vector<std::string>> afterMinimal, afterHourly, afterRestricted;
  long markedAfterMinimal = -1;
  std::set<std::string> publicBuildings;
  Then([&](CEConsStateDlg& dlg) {
    EXPECT_EQ(Text(dlg, IDC_EB_KIND_LABEL), CString("Что задано"));
    EXPECT_EQ(Text(dlg, IDC_EB_COMP_LABEL), CString("Компонента"));
    EXPECT_EQ(static_cast<CListBox*>(dlg.GetDlgItem(IDC_EB_KIND))->GetCount(), 3);
    EXPECT_EQ(ComboText(dlg, IDC_EB_NETMODE), CString("Максимальный"));
    EXPECT_EQ(ComboText(dlg, IDC_EB_DAYTYPE), CString("Рабочий день"));
    EXPECT_EQ(ComboText(dlg, IDC_EB_HOUR), CString("12"));
    // The user first answers the question of the global settings.
    EXPECT_FALSE(Enabled(dlg, IDC_EB_GROUP));
    EXPECT_FALSE(Enabled(dlg, IDC_EB_NETMODE));
    EXPECT_TRUE(Enabled(dlg, IDC_EB_GLOBAL_YES));
    Press(dlg, IDC_EB_GLOBAL_YES);
    EXPECT_TRUE(Enabled(dlg, IDC_EB_NETMODE));
    EXPECT_FALSE(Enabled(dlg, IDC_EB_DAYTYPE));
    if (!Choose(dlg, IDC_EB_NETMODE, "Минимальный")) return false;
    EXPECT_FALSE(Enabled(dlg, IDC_EB_GLOBAL_YES));
    Press(dlg, IDC_EB_CHANGE);
    afterMinimal = Rows("LOAD, LOADMIN, LSTATE, WHATK");
    markedAfterMinimal = Count(calc, "SELECT Count(*) FROM glcomp WHERE GLCOMP > 0 AND CALC = 1");
    EXPECT_TRUE(Enabled(dlg, IDC_EB_GLOBAL_YES));
    // The hourly mode: the day type and hour are chosen, the grouping by graph offered.
    if (!Choose(dlg, IDC_EB_NETMODE, "По часовым графикам")) return false;
    EXPECT_TRUE(Enabled(dlg, IDC_EB_DAYTYPE));
    EXPECT_GE(static_cast<CComboBox*>(dlg.GetDlgItem(IDC_EB_GROUP))
                  ->FindStringExact(-1, "Абоненты по зад.типу час.графика для текущего типа дня"),
              0);
    if (!Choose(dlg, IDC_EB_DAYTYPE, "Суббота") || !Choose(dlg, IDC_EB_HOUR, "8")) return false;
    Press(dlg, IDC_EB_CHANGE);
    afterHourly = Rows("LOAD, CODHGSA");
    // In the stored regime the selection is the user's: the consumers of the public buildings'
    // graph, restricted to half their hourly load.
    Press(dlg, IDC_EB_GLOBAL_NO);
    EXPECT_TRUE(Enabled(dlg, IDC_EB_GROUP));
    EXPECT_FALSE(Enabled(dlg, IDC_EB_NETMODE));
    if (!Choose(dlg, IDC_EB_GROUP, "Абоненты по зад.типу час.графика для текущего типа дня") ||
        !Choose(dlg, IDC_EB_SEARCH, "Общественные здания"))
      return false;
    for (const EConsumer& c : dlg.Selected()) publicBuildings.insert(c.codcons.GetString());
    if (!Choose(dlg, IDC_EB_VALUE, "ограничена")) return false;
    EXPECT_EQ(Text(dlg, IDC_EB_EDIT), CString("100"));  // several consumers
    Type(dlg, IDC_EB_EDIT, "50");
    Press(dlg, IDC_EB_CHANGE);
    afterRestricted = Rows("LOAD, LSTATE");
    Press(dlg, IDOK);
    return true;
  });
  wchcons(GetCurDB(1), GetCurDB(3), net, 0, 0, GetCurDB(6), 0, 0, GetCurDB(14));
  EXPECT_TRUE(Queue().empty());
  // The minimal mode: every consumer's least load, full, the load set.
  ASSERT_FALSE(afterMinimal.empty());
  for (auto& [code, r] : afterMinimal) {
    EXPECT_EQ(r[0], r[1]) << code;
    EXPECT_EQ(r[2], "0") << code;
    EXPECT_EQ(r[3], "1") << code;
  }
  EXPECT_EQ(markedAfterMinimal, components);
  // The hourly mode: each consumer with a graph takes its load of the hour; the others keep theirs.
  size_t withGraph = 0;
  for (auto& [code, r] : afterHourly) {
    if (r[1].empty()) {
      EXPECT_EQ(r[0], afterMinimal[code][0]) << code;
      continue;
    }
    ++withGraph;
    EXPECT_NEAR(Number(r[0]), hourly(code), 1e-6 * (1 + hourly(code))) << code;
  }
  EXPECT_GT(withGraph, 0u);
  EXPECT_EQ(Value("SELECT REGIME FROM compar"), 3);
  EXPECT_EQ(Value("SELECT TYPDAT FROM compar"), 2);
  EXPECT_EQ(Value("SELECT HCALC FROM compar"), 8);
  // The public buildings' consumers at half their hourly load, restricted; the others as they were.
  ASSERT_FALSE(publicBuildings.empty());
  for (auto& [code, r] : afterRestricted) {
    const bool chosen = publicBuildings.count(code) > 0;
    EXPECT_EQ(chosen, afterHourly[code][1] == "2") << code;
    if (chosen) {
      EXPECT_NEAR(Number(r[0]), 0.5 * hourly(code), 1e-6 * (1 + hourly(code))) << code;
      EXPECT_EQ(r[1], "2") << code;
    } else {
      EXPECT_EQ(r[0], afterHourly[code][0]) << code;
    }
  }
  m_boxes->Clear();
}

// Electric: opened as stored (maximal), "Нет" lets the user choose the consumers of a nominal
// voltage and restrict them to half their maximal load; then in the minimal mode every consumer's
// load is its least one, their states as they were, and the regime is written.
TEST_F(EbrasolDemoElectric, TheConsumersOfAVoltageAreRestrictedAndAnotherModeChangesOnlyTheLoads) {
  ASSERT_EQ(Value("SELECT EREGIME FROM compar"), 2);
  const long voltage = Count(dsn, "SELECT Count(*) FROM consumer WHERE NUMNODE IS NOT NULL AND VOLTNOM = 1");
  ASSERT_GT(voltage, 0);
  std::map<std::string, std::vector<std::string>> before =
                                                      Rows("LOADEL, LOADMAXEL, LOADMINEL, VOLTNOM, ELSTATE"),
                                                  restricted, minimal;
  size_t chosen = 0;
  Then([&](CEConsStateDlg& dlg) {
    auto* kinds = static_cast<CListBox*>(dlg.GetDlgItem(IDC_EB_KIND));
    EXPECT_EQ(kinds->GetCount(), 1);
    EXPECT_FALSE(Enabled(dlg, IDC_EB_KIND));
    EXPECT_EQ(ComboText(dlg, IDC_EB_NETMODE), CString("Максимальный"));
    Press(dlg, IDC_EB_GLOBAL_NO);
    EXPECT_FALSE(Enabled(dlg, IDC_EB_KIND));
    if (!Choose(dlg, IDC_EB_GROUP, "Абоненты с заданным номинальным напряжением") ||
        !Choose(dlg, IDC_EB_SEARCH, "400 В"))
      return false;
    chosen = dlg.Selected().size();
    if (!Choose(dlg, IDC_EB_VALUE, "ограничена")) return false;
    Type(dlg, IDC_EB_EDIT, "50");
    Press(dlg, IDC_EB_CHANGE);
    restricted = Rows("LOADEL, ELSTATE, WHATK");
    Press(dlg, IDC_EB_GLOBAL_YES);
    if (!Choose(dlg, IDC_EB_NETMODE, "Минимальный")) return false;
    Press(dlg, IDC_EB_CHANGE);
    minimal = Rows("LOADEL, ELSTATE");
    Press(dlg, IDOK);
    return true;
  });
  wchcons(GetCurDB(1), GetCurDB(3), net, 0, 0, GetCurDB(6), 0, 0, GetCurDB(14));
  EXPECT_TRUE(Queue().empty());
  EXPECT_EQ(chosen, size_t(voltage));
  ASSERT_EQ(restricted.size(), before.size());
  for (auto& [code, r] : restricted) {
    const auto& b = before[code];
    if (b[3] == "1") {
      EXPECT_NEAR(Number(r[0]), 0.5 * Number(b[1]), 1e-6 * (1 + Number(b[1]))) << code;
      EXPECT_EQ(r[1], "2") << code;
      EXPECT_EQ(r[2], "1") << code;
    } else {
      EXPECT_EQ(r, std::vector<std::string>({b[0], b[4], r[2]})) << code;
    }
  }
  for (auto& [code, r] : minimal) {
    EXPECT_EQ(r[0], before[code][2]) << code;
    EXPECT_EQ(r[1], restricted[code][1]) << code;
  }
  EXPECT_EQ(Value("SELECT EREGIME FROM compar"), 1);
  m_boxes->Clear();
}

// A screen smaller than the dialog: the window is fitted to it and scrolled to show the buttons at
// its foot; the dialog carries its icon.
TEST_F(EbrasolDemo, TheWindowFitsASmallScreenAndScrollsToItsFoot) {
  ASSERT_EQ(VospraForm(1, 1, true), 0);
  ASSERT_EQ(VospraForm(1, 2, true), 0);
  const long node = OneConsumerNode();
  ASSERT_NE(node, 0);
  CRect full, fitted, button, client;
  std::vector<int> positions;
  bool icon = false;
  Then([&](CEConsStateDlg& dlg) {
    icon = dlg.GetIcon(TRUE) != nullptr && dlg.GetIcon(FALSE) != nullptr;
    dlg.GetWindowRect(&full);
    dlg.FitToScreen(full.Width() - 100, full.Height() - 100);
    dlg.GetWindowRect(&fitted);
    auto scroll = [&](UINT code, int pos = 0) {
      dlg.SendMessage(WM_VSCROLL, MAKEWPARAM(code, pos), 0);
      positions.push_back(dlg.ScrollY());
    };
    scroll(SB_LINEDOWN);
    scroll(SB_PAGEDOWN);
    scroll(SB_LINEUP);
    scroll(SB_THUMBPOSITION, 30000);  // past the end: the end
    scroll(SB_LINEDOWN);
    dlg.GetDlgItem(IDC_EB_CHANGE)->GetWindowRect(&button);
    dlg.GetClientRect(&client);
    dlg.ClientToScreen(&client);
    scroll(SB_PAGEUP);
    scroll(SB_THUMBTRACK, 0);
    Press(dlg, IDOK);
    return true;
  });
  OpenForNode(node);
  EXPECT_TRUE(Queue().empty());
  EXPECT_TRUE(icon);
  // (The window system may add its frame's few pixels.)
  EXPECT_NEAR(fitted.Height(), full.Height() - 120, 8);
  EXPECT_NEAR(fitted.Width(), full.Width() - 220, 8);
  ASSERT_EQ(positions.size(), 7u);
  EXPECT_GT(positions[0], 0);
  EXPECT_GT(positions[1], positions[0]);
  EXPECT_LT(positions[2], positions[1]);
  EXPECT_GT(positions[3], positions[1]);
  EXPECT_EQ(positions[4], positions[3]);  // nothing below the end
  EXPECT_LT(positions[5], positions[4]);
  EXPECT_EQ(positions[6], 0);
  // At the end the foot of the dialog, with "Изменить", is in the window.
  EXPECT_LE(button.bottom, client.bottom);
  EXPECT_GE(button.top, client.top);
  m_boxes->Clear();  // the calculation after the dialog finds nothing to calculate
}

// Gas: the modes are the city base's class 22; without ways of restriction the editor says so and
// still changes the regime: every consumer's load becomes its summer load, the regime is written.
TEST_F(EbrasolDemoGas, TheSummerModeWithoutWaysOfRestrictionTakesTheSummerLoads) {
  Run("UPDATE consumer SET QWINTER = LOAD, QSUMMER = LOAD * 0.25");
  const demo::DemoKind* gas = demo::DemoKindOf(3);
  std::string city;
  for (const demo::DemoBase& b : demo::DemoBases())
    if (b.number == gas->city) city = b.dsn;
  ASSERT_TRUE(Db(city).Execute("DELETE FROM codtech WHERE CODCLAS = 3407"));
  ASSERT_EQ(Value("SELECT GREGIME FROM compar"), 1);
  CString shownMode;
  long others = -1;
  Then([&](CEConsStateDlg& dlg) {
    shownMode = ComboText(dlg, IDC_EB_NETMODE);
    Press(dlg, IDC_EB_GLOBAL_YES);
    EXPECT_FALSE(Enabled(dlg, IDC_EB_DAYTYPE));
    if (!Choose(dlg, IDC_EB_NETMODE, "Летний")) return false;
    Press(dlg, IDC_EB_CHANGE);
    // (The calculation after the dialog gives the regulator station's consumer the flow behind it.)
    others =
        Count(dsn, "SELECT Count(*) FROM consumer WHERE NUMNODE IS NOT NULL AND ABS(LOAD - QSUMMER) > 1e-9");
    Press(dlg, IDOK);
    return true;
  });
  wchcons(GetCurDB(1), GetCurDB(3), net, 0, 0, GetCurDB(6), 0, 0, GetCurDB(14));
  EXPECT_TRUE(Queue().empty());
  EXPECT_EQ(shownMode, CString("Зимний"));
  EXPECT_TRUE(m_boxes->Shown("Отсутствует информация по Способу ограничения нагрузки"));
  m_boxes->Clear();
  EXPECT_EQ(Value("SELECT GREGIME FROM compar"), 2);
  // The gas network has no day type or hour of calculation: what its row holds there stays.
  EXPECT_EQ(Count(dsn, "SELECT Count(*) FROM compar WHERE HCALC IS NULL AND TYPDAT IS NULL"), 1);
  EXPECT_GT(Count(dsn, "SELECT Count(*) FROM consumer WHERE NUMNODE IS NOT NULL"), 0);
  EXPECT_EQ(others, 0);
}

// A name found 5100 times: the list holds the first 5000 after the message, and closed without a
// choice the first of them is chosen.
TEST_F(EbrasolDemo, ASearchListsAtMost5000Consumers) {
  const std::string node =
      Query(demotest::Net, "SELECT Min(NUMNODE) FROM consumer WHERE NUMNODE IS NOT NULL")[0][0];
  std::vector<std::vector<demo::Value>> rows;
  for (int i = 1; i <= 5100; ++i) {
    char code[16];
    snprintf(code, sizeof code, "М%04d", i);
    rows.push_back({code, std::stol(node), 100 + i, std::string("Многоквартирный дом ") + code});
  }
  ASSERT_NO_THROW(
      demo::InsertRows(Db(demotest::Net), "consumer", {"CODCONS", "NUMNODE", "NUMORDER", "NAMCONS"}, rows));
  int listed = -1;
  std::set<std::string> chosen;
  Then([&](CEConsStateDlg& dlg) {
    if (!Choose(dlg, IDC_EB_GROUP, "Заданный абонент")) return false;
    ChooseLater(dlg, "наименованию");
    return true;
  });
  SearchFor("Многоквартирный");
  ThenIn<CEFoundOneDlg>([&](CEFoundOneDlg& d) {
    listed = static_cast<CListCtrl*>(d.GetDlgItem(IDC_EB_FOUND_LIST))->GetItemCount();
    d.SendMessage(WM_COMMAND, IDCANCEL);
  });
  Then([&](CEConsStateDlg& dlg) {
    chosen = Codes(dlg);
    Press(dlg, IDOK);
    return true;
  });
  wchcons(GetCurDB(1), GetCurDB(3), net, 0, 0, GetCurDB(6), 0, 0, GetCurDB(14));
  EXPECT_TRUE(Queue().empty());
  EXPECT_TRUE(ListQueue().empty());
  EXPECT_EQ(listed, 5000);
  EXPECT_TRUE(m_boxes->Shown("больше 5000"));
  m_boxes->Clear();
  EXPECT_EQ(chosen, (std::set<std::string>{"М0001"}));
}

// Electric, with feeders: the grouping by feeder chooses the consumers at the ends of the lines of
// its sub-feeders; a feeder without lines says so and leaves the choice as it was.
TEST_F(EbrasolDemoElectric, TheGroupingByFeederChoosesTheConsumersOfItsLines) {
  for (const char* sql :
       {"CREATE TABLE CodFeeder (NUMF INTEGER)",
        "CREATE TABLE CodSubFeeder (NUMSF INTEGER, NUMF INTEGER)",
        "ALTER TABLE site ADD COLUMN NUMSF INTEGER", "INSERT INTO feeder (NUMF, NAMF) VALUES (1, 'Фидер 1')",
        "INSERT INTO feeder (NUMF, NAMF) VALUES (2, 'Фидер 2')",
        "INSERT INTO feeder (NUMF, NAMF) VALUES (3, 'Фидер 3')", "INSERT INTO CodFeeder (NUMF) VALUES (1)",
        "INSERT INTO CodFeeder (NUMF) VALUES (2)", "INSERT INTO CodSubFeeder (NUMSF, NUMF) VALUES (1, 1)",
        "INSERT INTO CodSubFeeder (NUMSF, NUMF) VALUES (2, 2)"})
    Run(sql);
  // The service cables: the first half on the first feeder, the others on the second.
  const auto cables =
      Query(dsn, "SELECT NBRANCH, NUMNODE, ANUMNODE FROM branch WHERE TYPBLINE = 3 ORDER BY NBRANCH");
  ASSERT_GT(cables.size(), 2u);
  const std::string middle = cables[cables.size() / 2][0];
  Run("UPDATE site SET NUMSF = 1 WHERE NBRANCH IN (SELECT NBRANCH FROM branch WHERE TYPBLINE = 3 AND NBRANCH "
      "< " +
      middle + ")");
  Run("UPDATE site SET NUMSF = 2 WHERE NBRANCH IN (SELECT NBRANCH FROM branch WHERE TYPBLINE = 3 AND NBRANCH "
      ">= " +
      middle + ")");
  std::set<std::string> ends, expected;
  for (auto& c : cables)
    if (std::stol(c[0]) < std::stol(middle)) ends.insert({c[1], c[2]});
  for (auto& r : Query(dsn, "SELECT CODCONS, NUMNODE FROM consumer WHERE NUMNODE IS NOT NULL"))
    if (ends.count(r[1])) expected.insert(r[0]);
  ASSERT_FALSE(expected.empty());
  std::set<std::string> first, afterNone;
  Then([&](CEConsStateDlg& dlg) {
    Press(dlg, IDC_EB_GLOBAL_NO);
    if (!Choose(dlg, IDC_EB_GROUP, "Абоненты с заданным фидером") || !Choose(dlg, IDC_EB_SEARCH, "Фидер 1"))
      return false;
    first = Codes(dlg);
    if (!Choose(dlg, IDC_EB_SEARCH, "Фидер 3")) return false;
    afterNone = Codes(dlg);
    Press(dlg, IDOK);
    return true;
  });
  wchcons(GetCurDB(1), GetCurDB(3), net, 0, 0, GetCurDB(6), 0, 0, GetCurDB(14));
  EXPECT_TRUE(Queue().empty());
  EXPECT_EQ(first, expected);
  EXPECT_EQ(afterNone, expected);
  EXPECT_TRUE(m_boxes->Shown("Не найдены записи"));
  m_boxes->Clear();
}

// Water without the table of the kinds of hourly graph: the hourly mode says so and leaves the day
// type and hour, and the grouping by graph, out of reach.
// Hourly graphs that cannot be read stop the hourly mode with a message: no load and no regime is
// written.
TEST_F(EbrasolDemoWater, UnreadableHourlyGraphsStopTheChangeWithAMessage) {
  const auto before = Rows("LOAD");
  Run("DROP TABLE HG");
  Then([&](CEConsStateDlg& dlg) {
    Press(dlg, IDC_EB_GLOBAL_YES);
    if (!Choose(dlg, IDC_EB_NETMODE, "По часовым графикам") || !Choose(dlg, IDC_EB_DAYTYPE, "Суббота") ||
        !Choose(dlg, IDC_EB_HOUR, "8"))
      return false;
    Press(dlg, IDC_EB_CHANGE);
    Press(dlg, IDOK);
    return true;
  });
  wchcons(GetCurDB(1), GetCurDB(3), net, 0, 0, GetCurDB(6), 0, 0, GetCurDB(14));
  EXPECT_TRUE(Queue().empty());
  EXPECT_EQ(Rows("LOAD"), before);
  EXPECT_EQ(Value("SELECT REGIME FROM compar"), 2);
  bool said = false;
  for (auto& box : m_boxes->Boxes())
    said = said || box.text == "Изменение не записано: ни один потребитель не изменён.";
  EXPECT_TRUE(said);
  m_boxes->Clear();
}

// The minimal and maximal regimes of a network of one load take each consumer's least or greatest
// load as the load the calculation draws (water: LOAD; electric: LOADEL), and the components wait
// for their calculation.
TEST_F(EbrasolDemoWater, TheMinimalAndMaximalRegimesTakeTheirLoads) {
  Run("UPDATE consumer SET LOADMIN = 1.5, LOADMAX = 4.5, LOAD = 0");
  for (auto [mode, load] : {std::pair{1, 1.5}, {2, 4.5}}) {
    ASSERT_EQ(ChngRegim(net, BYTE(mode), 2), 1);
    for (auto& [code, r] : Rows("LOAD")) EXPECT_NEAR(Number(r[0]), load, 1e-6) << mode << " " << code;
    EXPECT_EQ(Count(calc, "SELECT Count(*) FROM glcomp WHERE GLCOMP > 0 AND CALC > 1"), 0) << mode;
  }
  m_boxes->Clear();
}

TEST_F(EbrasolDemoElectric, TheMinimalAndMaximalRegimesTakeTheirLoads) {
  Run("UPDATE consumer SET LOADMINEL = 2.5, LOADMAXEL = 7.5, LOADEL = 0");
  for (auto [mode, load] : {std::pair{1, 2.5}, {2, 7.5}}) {
    ASSERT_EQ(ChngRegim(net, BYTE(mode), 5), 1);
    for (auto& [code, r] : Rows("LOADEL")) EXPECT_NEAR(Number(r[0]), load, 1e-6) << mode << " " << code;
  }
  m_boxes->Clear();
}

TEST_F(EbrasolDemoWater, WithoutHgsortTheHourlyModeOffersNoDayTypeOrHour) {
  Run("DROP TABLE HGsort");
  bool dayType = true, hour = true;
  int grouping = 0;
  Then([&](CEConsStateDlg& dlg) {
    Press(dlg, IDC_EB_GLOBAL_YES);
    if (!Choose(dlg, IDC_EB_NETMODE, "По часовым графикам")) return false;
    dayType = Enabled(dlg, IDC_EB_DAYTYPE);
    hour = Enabled(dlg, IDC_EB_HOUR);
    grouping = static_cast<CComboBox*>(dlg.GetDlgItem(IDC_EB_GROUP))
                   ->FindStringExact(-1, "Абоненты по зад.типу час.графика для текущего типа дня");
    Press(dlg, IDOK);
    return true;
  });
  wchcons(GetCurDB(1), GetCurDB(3), net, 0, 0, GetCurDB(6), 0, 0, GetCurDB(14));
  EXPECT_TRUE(Queue().empty());
  EXPECT_FALSE(dayType);
  EXPECT_FALSE(hour);
  EXPECT_LT(grouping, 0);
  EXPECT_TRUE(m_boxes->Shown("Отсутствует таблица HGSORT"));
  m_boxes->Clear();
}

// Opened for a consumer node that is in no working component, or whose consumers have left it,
// the editor says so and ends before any consumer is shown; the calculation still runs after it
// and no consumer is changed.
TEST_F(EbrasolDemo, ANodeWithoutItsComponentOrItsConsumersEndsTheEditorWithItsMessage) {
  ASSERT_EQ(VospraForm(1, 1, true), 0);
  ASSERT_EQ(VospraForm(1, 2, true), 0);
  struct Case {
    const char* what;
    int group;
    const char* sql;
    const char* message;
  };
  const Case cases[] = {
      {"no component", demotest::Calc, "DELETE FROM comcons WHERE NUMNODE = ",
       "не принадлежит ни одной рабочей компоненте"},
      {"no consumers", demotest::Net, "UPDATE consumer SET NUMNODE = NULL WHERE NUMNODE = ",
       "Не описаны реальные потребители"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const long node = OneConsumerNode();
    ASSERT_NE(node, 0);
    const std::string n = std::to_string(node);
    const auto before = Query(demotest::Net, "SELECT CODCONS, LOADH, GREAL, LHSTATE FROM consumer ORDER BY CODCONS");
    Exec(c.group, c.sql + n);
    bool shown = false;
    Then([&](CEConsStateDlg&) {
      shown = true;
      return false;
    });
    wchcons(GetCurDB(1), GetCurDB(3), net, node, 5, GetCurDB(6), 1, 0, GetCurDB(14));
    EXPECT_FALSE(shown);
    Queue().clear();
    EXPECT_TRUE(ListQueue().empty());
    EXPECT_TRUE(m_boxes->Shown(c.message));
    m_boxes->Clear();
    if (c.group == demotest::Calc)
      EXPECT_EQ(Query(demotest::Net, "SELECT CODCONS, LOADH, GREAL, LHSTATE FROM consumer ORDER BY CODCONS"),
                before);
  }
}

// A search left without a choice (its text input or its address input cancelled) leaves the group
// as it was: a consumer taken out in the list of chosen consumers stays out of the next change.
TEST_F(EbrasolDemo, ASearchLeftWithoutAChoiceKeepsTheConsumersTakenOutOfTheGroup) {
  const std::string code =
      Query(demotest::Net, "SELECT Min(CODCONS) FROM consumer WHERE NUMNODE IS NOT NULL")[0][0];
  std::set<std::string> found, unmarked, afterText, afterAddress;
  Then([&](CEConsStateDlg& dlg) {
    if (!Choose(dlg, IDC_EB_GROUP, "Заданный абонент")) return false;
    ChooseLater(dlg, "коду");
    return true;
  });
  SearchFor(code);
  ThenIn<CEFoundOneDlg>([&](CEFoundOneDlg& d) {
    static_cast<CListCtrl*>(d.GetDlgItem(IDC_EB_FOUND_LIST))->SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    Press(d, IDOK);
  });
  Then([&](CEConsStateDlg& dlg) {
    found = Codes(dlg);
    OpenChosenList(dlg);
    return true;
  });
  ThenIn<CEChosenListDlg>([&](CEChosenListDlg& list) {
    auto* ctl = static_cast<CListCtrl*>(list.GetDlgItem(IDC_EB_CHOSEN_LIST));
    for (int i = 0; i < ctl->GetItemCount(); ++i) ctl->SetCheck(i, FALSE);
    Press(list, IDOK);
  });
  Then([&](CEConsStateDlg& dlg) {
    unmarked = Codes(dlg);
    ChooseLater(dlg, "коду");
    return true;
  });
  ThenIn<CETextSearchDlg>([](CETextSearchDlg& d) { d.SendMessage(WM_COMMAND, IDCANCEL); });
  Then([&](CEConsStateDlg& dlg) {
    afterText = Codes(dlg);
    ChooseLater(dlg, "адресу");
    return true;
  });
  ThenIn<CEAdrSearchDlg>([](CEAdrSearchDlg& d) { d.SendMessage(WM_COMMAND, IDCANCEL); });
  Then([&](CEConsStateDlg& dlg) {
    afterAddress = Codes(dlg);
    Press(dlg, IDOK);
    return true;
  });
  wchcons(GetCurDB(1), GetCurDB(3), net, 0, 0, GetCurDB(6), 0, 0, GetCurDB(14));
  EXPECT_TRUE(Queue().empty());
  EXPECT_TRUE(ListQueue().empty());
  for (auto& box : m_boxes->Boxes()) EXPECT_NE(box.text.find("компонент"), std::string::npos) << box.text;
  m_boxes->Clear();
  EXPECT_EQ(found, std::set<std::string>{code});
  EXPECT_TRUE(unmarked.empty());
  EXPECT_TRUE(afterText.empty());
  EXPECT_TRUE(afterAddress.empty());
}

// While the circulation coefficient is being changed, the edit shows the common coefficient of the
// consumers chosen now: 1 for several, the one consumer's own once a search has chosen it, 1 again
// for the whole town.
TEST_F(EbrasolDemo, TheCirculationCoefficientShownFollowsTheConsumersChosen) {
  const std::string code =
      Query(demotest::Net, "SELECT Min(CODCONS) FROM consumer WHERE NUMNODE IS NOT NULL")[0][0];
  Exec(demotest::Net, "UPDATE consumer SET KOEFCIRC = 1.5 WHERE CODCONS = '" + code + "'");
  CString several, one, all;
  Then([&](CEConsStateDlg& dlg) {
    if (!Choose(dlg, IDC_EB_KIND, "коэффициента изменения нагрузки циркуляции")) return false;
    several = Text(dlg, IDC_EB_EDIT);
    if (!Choose(dlg, IDC_EB_GROUP, "Заданный абонент")) return false;
    ChooseLater(dlg, "коду");
    return true;
  });
  SearchFor(code);
  ThenIn<CEFoundOneDlg>([&](CEFoundOneDlg& d) {
    static_cast<CListCtrl*>(d.GetDlgItem(IDC_EB_FOUND_LIST))->SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    Press(d, IDOK);
  });
  Then([&](CEConsStateDlg& dlg) {
    one = Text(dlg, IDC_EB_EDIT);
    Choose(dlg, IDC_EB_GROUP, "Все абоненты");
    all = Text(dlg, IDC_EB_EDIT);
    Press(dlg, IDOK);
    return true;
  });
  wchcons(GetCurDB(1), GetCurDB(3), net, 0, 0, GetCurDB(6), 0, 0, GetCurDB(14));
  EXPECT_TRUE(Queue().empty());
  EXPECT_TRUE(ListQueue().empty());
  for (auto& box : m_boxes->Boxes()) EXPECT_NE(box.text.find("компонент"), std::string::npos) << box.text;
  m_boxes->Clear();
  EXPECT_EQ(several.Trim(), CString("1.00"));
  EXPECT_EQ(one.Trim(), CString("1.50"));
  EXPECT_EQ(all.Trim(), CString("1.00"));
}

// In the second calculation (a heat regime other than 1) the components offered are the working
// ones of glcompc, a component chooses the consumers its lnodec rows reach through comcons.LNODEC,
// and a consumer node opens on its own component of those tables.
TEST_F(EbrasolDemo, InTheSecondCalculationTheComponentsAndConsumersAreThoseOfItsTables) {
  ASSERT_EQ(VospraForm(1, 1, true), 0);
  ASSERT_EQ(VospraForm(1, 2, true), 0);
  Exec(demotest::Net, "UPDATE compar SET HREGIME = 2");
  // The second tables numbered apart from the first: their nodes and components, and their names.
  for (auto& r : Query(demotest::Calc, "SELECT GLCOMP, NAMECOMP FROM glcompc WHERE GLCOMP > 0"))
    Exec(demotest::Calc, "UPDATE glcompc SET NAMECOMP = 'c" + r[1] + "' WHERE GLCOMP = " + r[0]);
  for (const char* sql : {"UPDATE lnodec SET LNODE = LNODE + 1000, GLCOMP = GLCOMP + 100 WHERE GLCOMP > 0",
                          "UPDATE comcons SET LNODEC = LNODEC + 1000",
                          "UPDATE glcompc SET GLCOMP = GLCOMP + 100 WHERE GLCOMP > 0"})
    Exec(demotest::Calc, sql);
  const auto comps = Query(demotest::Net, "SELECT GLCOMP, NAMECOMP FROM glcompc WHERE GLCOMP > 0 AND CALC = 2");
  ASSERT_FALSE(comps.empty());
  auto consumersOf = [&](const std::string& glcomp) {
    std::set<std::string> codes;
    for (auto& r : Query(demotest::Net,
                         "SELECT CODCONS FROM consumer WHERE NUMNODE IN (SELECT comcons.NUMNODE FROM comcons INNER "
                         "JOIN lnodec ON lnodec.LNODE = comcons.LNODEC WHERE lnodec.GLCOMP = " +
                             glcomp + ")"))
      codes.insert(r[0]);
    return codes;
  };
  std::map<std::string, std::set<std::string>> chosenByName;
  int items = -1;
  auto comboItems = [](CEConsStateDlg& dlg) {
    auto* box = static_cast<CComboBox*>(dlg.GetDlgItem(IDC_EB_COMP));
    std::vector<CString> texts(size_t(box->GetCount()));
    for (int i = 0; i < box->GetCount(); ++i) box->GetLBText(i, texts[size_t(i)]);
    return texts;
  };
  Then([&](CEConsStateDlg& dlg) {
    const auto texts = comboItems(dlg);
    items = int(texts.size());
    auto* box = static_cast<CComboBox*>(dlg.GetDlgItem(IDC_EB_COMP));
    for (int i = 0; i + 1 < int(texts.size()); ++i) {
      box->SetCurSel(i);
      dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_EB_COMP, CBN_SELCHANGE), LPARAM(box->m_hWnd));
      chosenByName[texts[size_t(i)].GetString()] = Codes(dlg);
    }
    Press(dlg, IDOK);
    return true;
  });
  wchcons(GetCurDB(1), GetCurDB(3), net, 0, 0, GetCurDB(6), 0, 0, GetCurDB(14));
  EXPECT_TRUE(Queue().empty());
  EXPECT_EQ(items, int(comps.size()) + 1);
  for (auto& c : comps) {
    ASSERT_TRUE(chosenByName.count(c[1])) << c[1];
    EXPECT_EQ(chosenByName[c[1]], consumersOf(c[0])) << c[1];
  }
  // A consumer node: its own component of the second tables, then the whole town.
  const long node = OneConsumerNode();
  ASSERT_NE(node, 0);
  const auto own = Query(demotest::Net,
                         "SELECT glcompc.NAMECOMP FROM (glcompc INNER JOIN lnodec ON glcompc.GLCOMP = lnodec.GLCOMP) "
                         "INNER JOIN comcons ON lnodec.LNODE = comcons.LNODEC WHERE comcons.NUMNODE = " +
                             std::to_string(node));
  ASSERT_EQ(own.size(), 1u);
  std::vector<CString> forNode;
  Then([&](CEConsStateDlg& dlg) {
    forNode = comboItems(dlg);
    Press(dlg, IDOK);
    return true;
  });
  OpenForNode(node);
  EXPECT_TRUE(Queue().empty());
  EXPECT_EQ(forNode, (std::vector<CString>{own[0][0].c_str(), "Весь город"}));
  if (m_boxes) m_boxes->Clear();  // the calculations after the dialogs find nothing to do
}

// A regime change whose commit the base refuses: the message, the loads and the stored regime as
// they were, and the base out of the transaction.
TEST_F(EbrasolDemoWater, ARegimeChangeWhoseCommitIsRefusedKeepsTheLoadsAndTheRegime) {
  const auto before = Rows("LOAD");
  const std::string file = town + "/" + netFile;
  demotest::RefuseCommits(file, "compar", {"UPDATE"});
  bool inTransaction = true;
  Then([&](CEConsStateDlg& dlg) {
    Press(dlg, IDC_EB_GLOBAL_YES);
    if (!Choose(dlg, IDC_EB_NETMODE, "Минимальный")) return false;
    Press(dlg, IDC_EB_CHANGE);
    inTransaction = net->IsInTransaction() != FALSE;
    Press(dlg, IDOK);
    return true;
  });
  OpenForTown();
  demotest::AllowCommits(file);
  EXPECT_FALSE(inTransaction);
  EXPECT_EQ(Rows("LOAD"), before);
  EXPECT_EQ(Value("SELECT REGIME FROM compar"), 2);
  EXPECT_TRUE(m_boxes->Shown("ни один потребитель не изменён"));
  m_boxes->Clear();
}
