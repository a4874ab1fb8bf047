// The passport form's life cycle on the demo town, on both engines: a branch's site opened as the map
// opens it (which pipes it writes) and the back step over a sublevel finished unseen.
#include <gtest/gtest.h>

#include <QTimer>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CommitRefusal.h"
#include "DemoBasesTest.h"
#include "DemoFieldRules.h"
#include "DemoFormBases.h"
#include "DemoPassportKinds.h"
#include "DemoForms.h"
#include "DemoSqlite.h"
#include "hesmok/FoundObjDlg.h"
#include "oradsy/InpCom.h"
#include "oradsy/InpDialogs.h"
#include "oradsy/InpPaspDlg.h"
#include "oradsy/Oradsy.h"
#include "oradsy/Resource.h"
#include "semvolt/CurBases.h"
#include "testing/UiModalActs.h"
#include "testing/UiTestApp.h"

using namespace demotest;
using ulm::testing::Click;

namespace {

// The program of the test: a site's channel columns without their rules, offered for branches.
constexpr int kSiteProgram = 46;

// What the form of the run knew of the branch's sides when it was shown.
struct SidesSeen {
  int symSite = -1, objNum = -1, whatEq = -1, tfb0 = -1, tfb1 = -1;
  std::string sideField;
};
SidesSeen g_seen;

INT_PTR ShowAndNote(CInpPaspDlg& e) {
  const INT_PTR result = RunPassportForm(e);
  g_seen = {e.m_nSymSite, e.m_nObjNum, e.m_nWhatEq, e.m_nTfbDir[0], e.m_nTfbDir[1], e.m_sSideField.str()};
  return result;
}

class DemoFormCycle : public DemoBasesTest {
 protected:
  void SetUp() override {
    DemoBasesTest::SetUp();
    if (HasFatalFailure()) return;
    Open();
  }
  void TearDown() override {
    LineFormShow() = saved;
    DemoBasesTest::TearDown();
  }
  std::vector<std::vector<std::string>> Net(const std::string& sql) { return Sql(File("network.mdb"), sql); }
  void Exec(int base, const std::string& sql) {
    ASSERT_EQ(GetCurDB(base)->ExecuteSQLNet(sql.c_str()), 1) << sql;
  }
  // The channel form of a site under its own program, of input type 2 for branches (object kind 0).
  void OfferSiteProgram() {
    const std::string p = std::to_string(kSiteProgram), from = std::to_string(demo::kSiteChannelForm);
    Exec(3, "INSERT INTO FORMINP (CODPROGRAM, NAMEINP, VIDOBJ, TYPINP) VALUES (" + p + ", 'Канал', 0, 2)");
    Exec(3,
         "INSERT INTO FORMLINE (CODPROGRAM, NLEVEL, NAMFORMLIN, MAYWRITE, CODDOC, [COUNT], MAYDELETE, "
         "TABLE_ID, INDEX_ID, MAYADD, NUMALG, FICTLEVEL) SELECT " +
             p +
             ", NLEVEL, NAMFORMLIN, MAYWRITE, CODDOC, [COUNT], MAYDELETE, TABLE_ID, INDEX_ID, MAYADD, NULL, "
             "FICTLEVEL FROM FORMLINE WHERE CODPROGRAM=" +
             from);
    Exec(3, "INSERT INTO formtit (CODPROGRAM, NLEVEL, NSUBLEVEL, CODFORM, NAMFORM, TYPFORM, Numalg) SELECT " + p +
                ", NLEVEL, NSUBLEVEL, CODFORM, NAMFORM, TYPFORM, NULL FROM formtit WHERE CODPROGRAM=" + from);
  }
  LineFormShower saved = LineFormShow();
};

// Answers each window of the run: the tree of forms picks the first form down to its form (the
// second tree is left with Cancel), the form takes `typed` in its column `col` and is finished.
class RunAnswers {
 public:
  RunAnswers(int col, const char* typed) : m_timer(new QTimer) {
    QObject::connect(m_timer, &QTimer::timeout, [this, col, typed]() {
      CWnd* top = CWnd::GetActiveWindow();
      if (!top || !top->m_hWnd || !top->IsWindowVisible() || top->m_hWnd == m_seen) return;
      if (auto* tree = static_cast<CTreeCtrl*>(top->GetDlgItem(IDC_OR_TREE))) {
        m_seen = top->m_hWnd;
        if (++trees > 1) {
          Click(top->GetDlgItem(IDCANCEL)->m_hWnd);
          return;
        }
        HTREEITEM forms = nullptr;
        for (HTREEITEM r = tree->GetRootItem(); r; r = tree->GetNextSiblingItem(r))
          if (tree->GetItemText(r).str() == "Формы ввода") forms = r;
        HTREEITEM item = forms ? tree->GetChildItem(forms) : nullptr;
        while (item && tree->GetChildItem(item)) item = tree->GetChildItem(item);
        if (item) tree->SelectItem(item);
        return;
      }
      auto* form = dynamic_cast<CInpPaspDlg*>(top);
      if (!form || !form->GetDlgItem(IDC_OR_FIN)) return;
      m_seen = top->m_hWnd;
      ++forms;
      CWnd* edit = form->GetDlgItem(form->ColCtrlId(col));
      if (edit) {
        edit->SetFocus();
        edit->SendMessage(EM_SETSEL, 0, -1);
        ulm::testing::TypeText(edit->m_hWnd, typed);
      }
      Click(form->GetDlgItem(IDC_OR_FIN)->m_hWnd);
    });
    m_timer->start(5);
  }
  ~RunAnswers() {
    m_timer->stop();
    delete m_timer;
  }
  int trees = 0, forms = 0;

 private:
  QTimer* m_timer;
  HWND m_seen = nullptr;
};

}  // namespace

// The passport of a heating branch by its kind, with the pipe the branch row gives: a branch with
// both pipes writes its site on both (the site symbol the branch dialog settles), a branch of the
// return pipe alone writes that pipe only. The form is given the branch and the pipe, not the site,
// so it writes a new site.
TEST_F(DemoFormCycle, ASitePassportFromTheMapWritesThePipesOfItsBranch) {
  const std::string b = Net("SELECT MIN(NBRANCH) FROM site")[0][0];
  OfferSiteProgram();
  LineFormShow() = &ShowAndNote;
  struct Case {
    int flagb;
    const char* typed;
    const char* pipes;  // the pipes whose new site holds the typed thickness
    int symSite, tfb0, tfb1;
  };
  for (const Case& c : {Case{0, "77", "1;2;", 1, 1, 2}, Case{2, "55", "2;", 0, 2, 0}}) {
    SCOPED_TRACE(c.flagb);
    Exec(4, "UPDATE branch SET FLAGB=" + std::to_string(c.flagb) + " WHERE NBRANCH=" + b);
    g_seen = SidesSeen();
    long numbers[2] = {std::atol(b.c_str()), c.flagb};
    {
      RunAnswers answers(4, c.typed);
      EXPECT_EQ(InpComVidobj(0, 0, 0, numbers, 2, "Участок"), 1);
      EXPECT_EQ(answers.forms, 1);
    }
    EXPECT_EQ(g_seen.symSite, c.symSite);
    EXPECT_EQ(g_seen.sideField, "TFB");
    EXPECT_EQ(g_seen.objNum, std::atol(b.c_str()));
    EXPECT_EQ(g_seen.whatEq, 0);
    EXPECT_EQ(g_seen.tfb0, c.tfb0);
    EXPECT_EQ(g_seen.tfb1, c.tfb1);
    std::string pipes;
    const auto rows = Net("SELECT TFB, NSITE FROM site WHERE NBRANCH=" + b + " AND THICKNESSC=" + c.typed +
                          " ORDER BY TFB");
    for (auto& r : rows) pipes += r[0] + ";";
    EXPECT_EQ(pipes, c.pipes);
    // Both pipes hold the same site.
    if (rows.size() == 2) EXPECT_EQ(rows[0][1], rows[1][1]);
  }
}

// Back on the second sublevel of the first level whose first sublevel is finished unseen (an owner
// form of a node without its own owner kind): that sublevel counts as the first, so the back step
// quits the form (the quick exit is always on) instead of showing the same sublevel again.
TEST_F(DemoFormCycle, BackFromTheFirstShownSublevelQuitsTheForm) {
  Exec(3, "UPDATE formtit SET Numalg=41 WHERE NLEVEL=1 AND NSUBLEVEL=1 AND CODPROGRAM=" +
              std::to_string(demo::kNodeLevelsForm));
  const std::string nodes = Net("SELECT COUNT(*) FROM node")[0][0];
  CInpPaspDlg dlg;
  SetFormBases(dlg);
  dlg.m_nCodProgram = static_cast<BYTE>(demo::kNodeLevelsForm);
  dlg.m_sTabl = "node";
  dlg.m_asKeyField[0] = "NUMNODE";
  dlg.m_nCodOw = 2;
  int shows = 0, shownSub = -1, run = 0, actedRun = -1;
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [&]() {
    if (!dlg.m_hWnd || !dlg.IsWindowVisible() || actedRun == run) return;
    actedRun = run;
    // A second show means the back step went nowhere: leave.
    if (++shows > 1) {
      Click(dlg.GetDlgItem(IDCANCEL)->m_hWnd);
      return;
    }
    shownSub = dlg.m_nSubLevel;
    dlg.SendMessage(WM_COMMAND, IDC_OR_BACK);
  });
  timer->start(5);
  // The runs as the creator makes them, each counted.
  INT_PTR result = IDOK;
  for (; run < 20 && result == IDOK && !dlg.m_bStop && !dlg.m_bFormFail; ++run) result = dlg.DoModal();
  timer->stop();
  delete timer;
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(shownSub, 2);
  EXPECT_EQ(shows, 1);
  EXPECT_EQ(dlg.m_nLevel, 1);
  EXPECT_EQ(Net("SELECT COUNT(*) FROM node")[0][0], nodes);
  dlg.FreeLists();
}

// A heating branch whose sites are on its supply pipe only, opened for a site of its supply pipe:
// the form asks whether the sites are copied to the return pipe. Yes copies every site there and
// ends the form unshown; No opens the form and copies nothing; a copy the base refuses is told,
// leaves the return pipe empty and ends the form too.
TEST_F(DemoFormCycle, ABranchWithSitesOnOnePipeOffersTheirCopyToTheOther) {
  const std::string b = Net("SELECT MIN(NBRANCH) FROM site WHERE TFB=1")[0][0];
  const std::string where = " FROM site WHERE NBRANCH=" + b;
  OfferSiteProgram();
  Exec(4, "DELETE" + where + " AND TFB=2");
  Exec(4, "UPDATE branch SET FLAGB=0 WHERE NBRANCH=" + b);
  const auto supply = Net("SELECT NSITE, DIAM, LENGTH" + where + " AND TFB=1 ORDER BY NSITE");
  ASSERT_FALSE(supply.empty());
  // The texts come from the library's language resources.
  ASSERT_TRUE(OradsyLoaded());
  auto text = [](UINT id) {
    CString s;
    s.LoadString(id);
    return s.str();
  };
  const std::string ask = text(IDS_OR_COPY_ASK), failed = text(IDS_OR_COPY_FAILED);
  ASSERT_FALSE(ask.empty() || failed.empty());
  // The form of a new site on the supply pipe, the run shown until it is cancelled; whether the
  // form was shown.
  auto run = [&](CInpPaspDlg& dlg) {
    SetFormBases(dlg);
    dlg.m_nCodProgram = static_cast<BYTE>(kSiteProgram);
    dlg.m_sTabl = "site";
    const char* keys[2][2] = {{"NBRANCH", b.c_str()}, {"TFB", "1"}};
    for (int i = 0; i < 2; ++i) {
      dlg.m_asKeyField[i] = keys[i][0];
      dlg.m_asKeyVal[i] = dlg.m_asKeyIn[i] = keys[i][1];
    }
    dlg.m_nKeys = 2;
    dlg.m_nPart = 2;
    bool shown = false;
    ulm::testing::WhenShown(dlg, [&] {
      shown = true;
      Click(dlg.GetDlgItem(IDCANCEL)->m_hWnd);
    });
    EXPECT_EQ(RunPassportForm(dlg), IDCANCEL);
    EXPECT_FALSE(GetCurDB(4)->IsInTransaction());
    dlg.FreeLists();
    return shown;
  };
  struct Case {
    int answer;
    bool refuse, shown;
    size_t copied;
  };
  for (const Case& c :
       {Case{IDNO, false, true, 0}, Case{IDYES, true, false, 0}, Case{IDYES, false, false, supply.size()}}) {
    SCOPED_TRACE(std::to_string(c.answer) + (c.refuse ? " refused" : ""));
    if (c.refuse) RefuseCommits(File("network.mdb"), "site");
    ulm::testing::MessageBoxAnswerer boxes(IDCANCEL);
    boxes.Answer(ask, c.answer).Answer(failed, IDOK);
    CInpPaspDlg dlg;
    EXPECT_EQ(run(dlg), c.shown);
    if (c.refuse) AllowCommits(File("network.mdb"));
    EXPECT_EQ(dlg.m_bSiteCopyEnd, c.answer == IDYES ? 1 : 0);
    ASSERT_GE(boxes.Count(), 1u);
    // The question names the empty pipe, then the pipe that has the sites.
    const std::string& question = boxes.Boxes()[0].text;
    EXPECT_NE(question.find(ask), std::string::npos) << question;
    EXPECT_LT(question.find(text(IDS_OR_COPY_RETURN)), question.find(text(IDS_OR_COPY_SUPPLY))) << question;
    EXPECT_EQ(boxes.Boxes()[0].type & 0xF, static_cast<UINT>(MB_YESNO));
    EXPECT_EQ(boxes.Shown(failed), c.refuse);
    const auto copied = Net("SELECT NSITE, DIAM, LENGTH" + where + " AND TFB=2 ORDER BY NSITE");
    EXPECT_EQ(copied.size(), c.copied);
    if (c.copied) EXPECT_EQ(copied, supply);
  }
  // With both pipes filled nothing is asked.
  ulm::testing::MessageBoxAnswerer boxes(IDCANCEL);
  CInpPaspDlg again;
  EXPECT_TRUE(run(again));
  EXPECT_EQ(boxes.Count(), 0u);
}

// A branch of a network of lines (lines 1 and 3 at its first node) whose sites are on line 1 only:
// the question names line 3, and Yes copies line 1's sites there, numbered on after the branch's
// last site.
TEST_F(DemoFormCycle, ABranchOfALinesNetworkOffersTheCopyToItsEmptyLine) {
  const std::string b = Net("SELECT MIN(NBRANCH) FROM nodext")[0][0];
  const std::string node = Net("SELECT MIN(NUMNODE) FROM nodext WHERE NBRANCH=" + b)[0][0];
  const std::string where = " FROM site WHERE NBRANCH=" + b;
  Exec(4, "DELETE FROM nodext WHERE NBRANCH=" + b + " AND NUMNODE=" + node);
  Exec(4, "INSERT INTO nodext (NUMNODE, NBRANCH, NODEXT, NLINE) VALUES (" + node + ", " + b + ", 91, 1)");
  Exec(4, "INSERT INTO nodext (NUMNODE, NBRANCH, NODEXT, NLINE) VALUES (" + node + ", " + b + ", 92, 3)");
  Exec(4, "DELETE" + where + " AND TFB=2");
  Exec(4, "UPDATE site SET NLINE=1 WHERE NBRANCH=" + b);
  OfferSiteProgram();
  const auto line1 = Net("SELECT DIAM, LENGTH" + where + " AND NLINE=1 ORDER BY NSITE");
  ASSERT_FALSE(line1.empty());
  const long last = std::atol(Net("SELECT MAX(NSITE)" + where)[0][0].c_str());
  ASSERT_TRUE(OradsyLoaded());
  CString ask, line;
  ask.LoadString(IDS_OR_COPY_ASK);
  line.LoadString(IDS_OR_COPY_LINE);
  CString question;
  question.Format(line, 3);
  question += ask;
  ulm::testing::MessageBoxAnswerer boxes(IDCANCEL);
  boxes.Answer(ask.str(), IDYES);
  CInpPaspDlg dlg;
  SetFormBases(dlg);
  dlg.m_nSystem = 5;
  dlg.m_nCodProgram = static_cast<BYTE>(kSiteProgram);
  dlg.m_sTabl = "site";
  dlg.m_asKeyField[0] = "NBRANCH";
  dlg.m_asKeyVal[0] = dlg.m_asKeyIn[0] = b.c_str();
  dlg.m_nKeys = 1;
  dlg.m_nPart = 2;
  bool shown = false;
  ulm::testing::WhenShown(dlg, [&] {
    shown = true;
    Click(dlg.GetDlgItem(IDCANCEL)->m_hWnd);
  });
  EXPECT_EQ(RunPassportForm(dlg), IDCANCEL);
  dlg.FreeLists();
  EXPECT_FALSE(shown);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, question.str());
  EXPECT_EQ(Net("SELECT DIAM, LENGTH" + where + " AND NLINE=3 ORDER BY NSITE"), line1);
  EXPECT_EQ(std::atol(Net("SELECT MIN(NSITE)" + where + " AND NLINE=3")[0][0].c_str()), last + 1);
}

// A node's own equipment form handed the node without the equipment's text: the user chooses the
// object in the search of the form's documents, and the form opens on the object chosen, its text
// in the caption; a search left stops the form unshown. Each run asks anew.
TEST_F(DemoFormCycle, AnEquipmentWithoutItsTextIsChosenInTheSearch) {
  Exec(3, "UPDATE FORMINP SET LDINP=" + std::to_string(demo::kNodeKindSearchList) +
              " WHERE CODPROGRAM=" + std::to_string(demo::kNodeKindForm));
  const std::string first = Net("SELECT MIN(NUMNODE) FROM node")[0][0];
  for (const bool choose : {true, false}) {
    SCOPED_TRACE(choose);
    CInpPaspDlg dlg;
    SetFormBases(dlg);
    dlg.m_nCodProgram = static_cast<BYTE>(demo::kNodeKindForm);
    dlg.m_nWhatEq = static_cast<BYTE>(demo::kKindNode);
    dlg.m_sTabl = "node";
    dlg.m_asKeyField[0] = "NUMNODE";
    dlg.m_nKeys = 1;
    dlg.m_nPart = 2;
    dlg.m_asKeyIn[0] = first.c_str();
    dlg.m_sCaption = "Узел";
    std::string listed;
    ulm::testing::ModalActs acts;
    acts.Then<CFoundObjDlg>([&](CFoundObjDlg& d) {
      listed = d.m_lstFound.GetItemText(0, 0).str();
      if (choose) {
        d.m_lstFound.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
        Click(d.GetDlgItem(3004)->m_hWnd);
      } else {
        Click(d.GetDlgItem(IDCANCEL)->m_hWnd);
      }
    });
    bool shown = false;
    std::string key, name;
    ulm::testing::WhenShown(dlg, [&] {
      shown = true;
      key = dlg.GetKeyVal("NODE", "NUMNODE").str();
      name = dlg.GetFieldVal("NODE", "NAMENODE").str();
      Click(dlg.GetDlgItem(IDCANCEL)->m_hWnd);
    });
    EXPECT_EQ(RunPassportForm(dlg), IDCANCEL);
    EXPECT_EQ(acts.Pending(), 0u);
    ASSERT_FALSE(listed.empty());
    EXPECT_EQ(dlg.m_bSearchKey, 1);
    EXPECT_EQ(shown, choose);
    EXPECT_EQ(dlg.m_bStopRules, 1);
    if (!choose) continue;
    // The list shows the node's name; the form takes its number.
    const auto chosen = Net("SELECT NUMNODE FROM node WHERE NAMENODE='" + listed + "'");
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(dlg.m_asKeyIn[1].str(), chosen[0][0]);
    EXPECT_EQ(dlg.m_sCaption.str(), "Узел " + chosen[0][0]);
    EXPECT_EQ(key, chosen[0][0]);
    EXPECT_EQ(name, listed);
    EXPECT_EQ(dlg.m_bRowFound, 1);
    // The text is there now: a later run of the same form asks nothing.
    dlg.m_bPrepare = 0;
    EXPECT_EQ(dlg.SearchEquipKey(), 1);
    EXPECT_EQ(dlg.m_bSearchKey, 0);
    dlg.FreeLists();
  }
}

// The sublevel's special-algorithm flag by the input type, the kind of network and the sublevel's
// algorithm; a sublevel without its row keeps the algorithm it had and so the flag.
TEST_F(DemoFormCycle, ASublevelsAlgorithmIsSpecialByItsInputTypeAndNetwork) {
  struct Case {
    int typInp, system, alg, special;
  };
  const Case cases[] = {{5, 1, 11, 1}, {5, 1, 20, 1}, {5, 1, 13, 0}, {2, 1, 3, 1}, {2, 1, 5, 1}, {2, 1, 4, 0},
                        {1, 1, 2, 0},  {1, 2, 2, 1},  {1, 5, 5, 1},  {1, 9, 5, 0},  {3, 1, 0, 0}};
  const std::string where = " WHERE NLEVEL=1 AND NSUBLEVEL=1 AND CODPROGRAM=" + std::to_string(demo::kChamberForm);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.typInp) + "/" + std::to_string(c.system) + "/" + std::to_string(c.alg));
    Exec(3, "UPDATE formtit SET Numalg=" + std::to_string(c.alg) + where);
    CInpPaspDlg dlg;
    SetFormBases(dlg);
    dlg.m_nCodProgram = static_cast<BYTE>(demo::kChamberForm);
    dlg.m_nLevel = dlg.m_nSubLevel = 1;
    dlg.m_nTypInp = static_cast<BYTE>(c.typInp);
    dlg.m_nSystem = static_cast<BYTE>(c.system);
    dlg.SelectSubLevel();
    EXPECT_EQ(dlg.m_nNumAlg, c.alg);
    EXPECT_EQ(dlg.m_bSpecAlg, c.special);
    dlg.m_nSubLevel = 9;
    dlg.SelectSubLevel();
    EXPECT_EQ(dlg.m_nCodForm, 0);
    EXPECT_EQ(dlg.m_bSpecAlg, c.special);
  }
}

// The sides of a branch's site without the map's entry: on a network of lines the branch's lines
// come from its connection at its first node, a site handed by the branch dialog (code 22) takes
// its line and symbol from the entry and one opened otherwise is meant for every line; a heating
// branch with both pipes takes the settings' symbol (1 by default), one of a single pipe none.
TEST_F(DemoFormCycle, ABranchGivesItsSiteTheSidesItHas) {
  const std::string b = Net("SELECT MIN(NBRANCH) FROM nodext")[0][0];
  const std::string node = Net("SELECT MIN(NUMNODE) FROM nodext WHERE NBRANCH=" + b)[0][0];
  // Lines 1 and 3 at the branch's first node.
  Exec(4, "DELETE FROM nodext WHERE NBRANCH=" + b + " AND NUMNODE=" + node);
  Exec(4, "INSERT INTO nodext (NUMNODE, NBRANCH, NODEXT, NLINE) VALUES (" + node + ", " + b + ", 91, 1)");
  Exec(4, "INSERT INTO nodext (NUMNODE, NBRANCH, NODEXT, NLINE) VALUES (" + node + ", " + b + ", 92, 3)");
  struct Case {
    int system, flagb, whatEq;
    const char* line;
    const char* symbol;
    int symSite, side;
    const char* field;
  };
  for (const Case& c : {Case{5, 0, 0, "1", "", 1, 0, "NLINE"}, Case{9, 0, 22, "3", "0", 0, 3, "NLINE"},
                        Case{5, 0, 22, "1", "1", 1, 1, "NLINE"}, Case{1, 0, 0, "1", "", 1, 0, "TFB"},
                        Case{1, 1, 0, "1", "", 0, 0, "TFB"}}) {
    SCOPED_TRACE(std::to_string(c.system) + "/" + std::to_string(c.flagb) + "/" + std::to_string(c.whatEq));
    Exec(4, "UPDATE branch SET FLAGB=" + std::to_string(c.flagb) + " WHERE NBRANCH=" + b);
    CInpPaspDlg dlg;
    dlg.m_pDBNet = GetCurDB(4);
    dlg.m_nTypInp = 2;
    dlg.m_nSystem = static_cast<BYTE>(c.system);
    dlg.m_nWhatEq = static_cast<BYTE>(c.whatEq);
    dlg.m_nPart = c.whatEq == 22 ? 1 : 2;
    dlg.m_asKeyIn[0] = b.c_str();
    dlg.m_asKeyIn[1] = c.line;
    dlg.m_asKeyIn[2] = c.symbol;
    dlg.TakeBranchSite();
    EXPECT_EQ(dlg.m_sSideField.str(), c.field);
    EXPECT_EQ(dlg.m_nObjNum, std::atol(b.c_str()));
    EXPECT_EQ(dlg.m_nSymSite, c.symSite);
    EXPECT_EQ(dlg.m_nWhatEq, 0);
    EXPECT_EQ(dlg.m_nPart, 2);
    if (c.system == 1) continue;
    EXPECT_EQ(dlg.m_nNodExtSide, c.side);
    ASSERT_EQ(dlg.m_nNodeSides, 2);
    EXPECT_EQ(dlg.m_abNodExtSide[0], 1);
    EXPECT_EQ(dlg.m_abNodExtSide[1], 3);
  }
}

// A new chamber whose second and last sublevel is finished unseen: its first sublevel's button
// says the form is finished there, and finishing it writes the chamber.
TEST_F(DemoFormCycle, TheSublevelBeforeALastOneFinishedUnseenFinishesTheForm) {
  Exec(3, "UPDATE formtit SET Numalg=41 WHERE NLEVEL=1 AND NSUBLEVEL=2 AND CODPROGRAM=" +
              std::to_string(demo::kChamberForm));
  const long nodes = std::atol(Net("SELECT COUNT(*) FROM node")[0][0].c_str());
  CInpPaspDlg dlg;
  SetFormBases(dlg);
  dlg.m_nCodProgram = static_cast<BYTE>(demo::kChamberForm);
  dlg.m_sTabl = "node";
  dlg.m_asKeyField[0] = "NUMNODE";
  dlg.m_nCodOw = 2;
  CString caption, finish;
  finish.LoadString(IDS_OR_FINISH);
  ulm::testing::WhenShown(dlg, [&] {
    dlg.GetDlgItem(IDC_OR_FIN)->GetWindowText(caption);
    CWnd* name = dlg.GetDlgItem(dlg.ColCtrlId(1));
    if (name) {
      name->SetFocus();
      ulm::testing::TypeText(name->m_hWnd, "Камера у моста");
    }
    Click(dlg.GetDlgItem(IDC_OR_FIN)->m_hWnd);
  });
  EXPECT_EQ(RunPassportForm(dlg), IDOK);
  EXPECT_EQ(caption, finish);
  EXPECT_EQ(std::atol(Net("SELECT COUNT(*) FROM node")[0][0].c_str()), nodes + 1);
  dlg.FreeLists();
}

// The form works for the kind of network its base is set for (a base of lines here), not always
// as for a heating network.
TEST_F(DemoFormCycle, TheFormTakesItsBasesKindOfNetwork) {
  {
    CInpPaspDlg heat;
    EXPECT_EQ(heat.m_nSystem, 1);
  }
  Close();
  const std::string path = town + "/city3/gengen.ini";
  std::stringstream text;
  text << std::ifstream(path).rdbuf();
  std::string s = text.str();
  const size_t at = s.find("SYSTEM=1");
  ASSERT_NE(at, std::string::npos);
  s.replace(at, 8, "SYSTEM=5");
  std::ofstream(path, std::ios::trunc) << s;
  Open();
  CInpPaspDlg lines;
  EXPECT_EQ(lines.m_nSystem, 5);
}
