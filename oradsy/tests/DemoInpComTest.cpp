// The passport commands over the demo town, on both engines: the command object's checks, the
// equipment kinds of nodes and branches, the input-form choice, the branch dialog, the site
// defaults of a branch, and a chamber's passport from the command to the written row.
#include <gtest/gtest.h>

#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DemoBasesTest.h"
#include "DemoGroupForms.h"
#include "DemoFormKinds.h"
#include "DemoForms.h"
#include "DemoPassportKinds.h"
#include "DemoSqlite.h"
#include "hesmok/FoundObjDlg.h"
#include "oradsy/InpCom.h"
#include "oradsy/InpDialogs.h"
#include "oradsy/InpPaspDlg.h"
#include "oradsy/Resource.h"
#include "semvolt/CurBases.h"
#include "system/Module.h"
#include "system/Profile.h"
#include "testing/UiModalActs.h"

using namespace demotest;
using ulm::testing::Click;
using ulm::testing::DoubleClick;
using ulm::testing::WhenShown;

namespace {

class DemoInpCom : public DemoBasesTest {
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
  long FirstNode(int type) {
    auto rows = Net("SELECT MIN(NUMNODE) FROM node WHERE TYPENODE=" + std::to_string(type));
    return rows.empty() || rows[0][0].empty() ? 0 : std::atol(rows[0][0].c_str());
  }
  // The levels and forms of one program under another code.
  void CopyLevels(int from, int to) {
    const std::string f = std::to_string(from), t = std::to_string(to);
    Exec(3,
         "INSERT INTO FORMLINE (CODPROGRAM, NLEVEL, NAMFORMLIN, MAYWRITE, CODDOC, [COUNT], MAYDELETE, "
         "TABLE_ID, INDEX_ID, MAYADD, NUMALG, FICTLEVEL) SELECT " +
             t +
             ", NLEVEL, NAMFORMLIN, MAYWRITE, CODDOC, [COUNT], MAYDELETE, TABLE_ID, INDEX_ID, MAYADD, "
             "NUMALG, FICTLEVEL FROM FORMLINE WHERE CODPROGRAM=" +
             f);
    Exec(3, "INSERT INTO formtit (CODPROGRAM, NLEVEL, NSUBLEVEL, CODFORM, NAMFORM, TYPFORM, Numalg) SELECT " +
                t +
                ", NLEVEL, NSUBLEVEL, CODFORM, NAMFORM, TYPFORM, Numalg FROM formtit WHERE CODPROGRAM=" + f);
  }
  std::string Box(size_t i) { return i < m_boxes->Count() ? m_boxes->Boxes()[i].text : std::string(); }
  LineFormShower saved = LineFormShow();
};

// The form step of the runs a command makes, scripted: each form shown records its program, special
// mode and first two keys (and the named values handed to it), then is written as an existing
// object's form when the next entry of g_inpWrites says so, with the marks g_inpSets sets besides.
std::vector<bool> g_inpWrites;
std::vector<std::function<void(CInpPaspDlg&)>> g_inpSets;
std::vector<std::string> g_inpRuns;    // program and first two keys of each form
std::vector<std::string> g_inpFields;  // field=value pairs handed to the last form
INT_PTR ScriptedInpForm(CInpPaspDlg& e) {
  std::string run = std::to_string(e.m_nCodProgram) + "/" + std::to_string(e.m_nWhatEq) + ":";
  for (int i = 0; i < 2 && !e.m_asKeyIn[i].IsEmpty(); ++i) run += std::string(e.m_asKeyIn[i]) + ",";
  const size_t n = g_inpRuns.size();
  g_inpRuns.push_back(run);
  g_inpFields.clear();
  for (int i = 0; i < e.m_asInField.GetSize() && i < e.m_asInValue.GetSize(); ++i)
    g_inpFields.push_back(std::string(e.m_asInField[i]) + "=" + std::string(e.m_asInValue[i]));
  e.m_nFormMode = 1;
  const bool writes = n < g_inpWrites.size() && g_inpWrites[n];
  e.m_bWritten = writes ? 1 : 0;
  if (n < g_inpSets.size() && g_inpSets[n]) g_inpSets[n](e);
  return writes ? IDOK : IDCANCEL;
}

// Runs act on each passport form that comes up (a visible active window with the finish button),
// `times` times at most.
void OnEachInpForm(std::function<void()> act, int times) {
  auto* timer = new QTimer;
  auto seen = std::make_shared<HWND>(nullptr);
  auto left = std::make_shared<int>(times);
  QObject::connect(timer, &QTimer::timeout, [timer, seen, left, act]() {
    CWnd* top = CWnd::GetActiveWindow();
    if (!top || !top->m_hWnd || !top->IsWindowVisible() || !top->GetDlgItem(IDC_OR_FIN)) return;
    if (top->m_hWnd == *seen) return;
    *seen = top->m_hWnd;
    if (--*left <= 0) {
      timer->stop();
      timer->deleteLater();
    }
    act();
  });
  timer->start(5);
}

// The root of the forms in a tree of choices: the forms offered, or the consumer forms; the new
// consumer's entry when it holds them.
HTREEITEM InpFormsRoot(CTreeCtrl* tree) {
  HTREEITEM found = nullptr;
  for (HTREEITEM r = tree->GetRootItem(); r; r = tree->GetNextSiblingItem(r)) {
    const std::string text = tree->GetItemText(r).str();
    if ((text == "Формы ввода" || text == "Формы потребителей") && tree->GetChildItem(r)) return r;
    if (text == "Потребители")
      for (HTREEITEM c = tree->GetChildItem(r); c; c = tree->GetNextSiblingItem(c))
        if (tree->GetItemText(c).str() == "Новый потребитель" && tree->GetChildItem(c)) found = c;
  }
  return found;
}

// While it lives, picks a form in every tree of choices that comes up (the form at `form`, 0 the
// first offered, down to its first level and form), as the user's clicks do; `shown` counts the
// trees.
class InpTreeChooser {
 public:
  // From the tree numbered cancelFrom (1 the first) on, the trees are left with Cancel.
  explicit InpTreeChooser(int form = 0, int cancelFrom = 0) : InpTreeChooser(form, cancelFrom, "") {}
  // Each tree answered by the next letter of the script: c the form chosen, x Cancel, b Back; the
  // trees past the script are left with Cancel.
  explicit InpTreeChooser(const std::string& script) : InpTreeChooser(0, 0, script.empty() ? "x" : script) {}

 private:
  InpTreeChooser(int form, int cancelFrom, std::string script) : m_timer(new QTimer) {
    QObject::connect(m_timer, &QTimer::timeout, [this, form, cancelFrom, script]() {
      CWnd* top = CWnd::GetActiveWindow();
      if (!top || !top->m_hWnd || !top->IsWindowVisible()) return;
      auto* tree = static_cast<CTreeCtrl*>(top->GetDlgItem(IDC_OR_TREE));
      if (!tree || top->m_hWnd == m_seen) return;  // chosen already
      m_seen = top->m_hWnd;
      HTREEITEM root = InpFormsRoot(tree);
      if (texts.empty()) {
        CString caption;
        top->GetWindowText(caption);
        texts.push_back(caption.str());
        for (HTREEITEM f = root ? tree->GetChildItem(root) : nullptr; f; f = tree->GetNextSiblingItem(f)) {
          texts.push_back(tree->GetItemText(f).str());
          for (HTREEITEM l = tree->GetChildItem(f); l; l = tree->GetNextSiblingItem(l))
            texts.push_back(" " + tree->GetItemText(l).str());
        }
      }
      ++shown;
      const char act = script.empty() ? 'c' : size_t(shown) <= script.size() ? script[shown - 1] : 'x';
      if (act == 'b') {
        top->SendMessage(WM_COMMAND, IDC_OR_BACK);
        return;
      }
      if ((cancelFrom > 0 && shown >= cancelFrom) || !root || act == 'x') {
        Click(top->GetDlgItem(IDCANCEL)->m_hWnd);
        return;
      }
      HTREEITEM item = tree->GetChildItem(root);
      for (int i = 0; i < form && item; ++i) item = tree->GetNextSiblingItem(item);
      while (item && tree->GetChildItem(item)) item = tree->GetChildItem(item);
      if (item) tree->SelectItem(item);
    });
    m_timer->start(5);
  }

 public:
  ~InpTreeChooser() {
    m_timer->stop();
    delete m_timer;
  }
  int shown = 0;
  std::vector<std::string> texts;  // the first tree's caption, forms and their levels

 private:
  QTimer* m_timer;
  HWND m_seen = nullptr;
};

}  // namespace

// The command's checks in their order, and a copy carries every member.
TEST_F(DemoInpCom, TheCommandNamesTheFirstFieldMissingAndCopiesWhole) {
  struct Case {
    int kind;
    const char* name;
    long number;
    const char* message;  // empty: passes
  };
  const Case cases[] = {
      {255, "Камера 1", 5, "Отсутствует значение VidObj"},
      {3, "", 5, "Отсутствует значение NameNumNode"},
      {3, "Камера 1", 0, "Отсутствует значение NumNode"},
      {0, "", 0, ""},
      {3, "Камера 1", 5, ""},
  };
  for (const Case& c : cases) {
    CInpCom com;
    com.VidObj = BYTE(c.kind);
    com.NameNumNode = c.name;
    com.NumNode = c.number;
    EXPECT_EQ(com.ContrInpCom(), !*c.message) << c.kind << c.name;
    if (*c.message) {
      ASSERT_EQ(m_boxes->Count(), 1u);
      EXPECT_EQ(Box(0), c.message);
      EXPECT_TRUE(m_boxes->Boxes()[0].type & MB_ICONSTOP);
    } else {
      EXPECT_EQ(m_boxes->Count(), 0u);
    }
    m_boxes->Clear();
  }
  CInpCom a;
  EXPECT_EQ(a.DbNet, GetCurDB(4));
  EXPECT_EQ(a.DbTownNames, GetCurDB(1));
  EXPECT_EQ(a.VidObj, 255);
  a.GenPath = "g";
  a.NameNumNode = "n";
  a.VidObj = 0;
  a.CodTech = 7;
  a.TypeTopo = 5;
  a.UseCodTech = true;
  a.NumNode = 42;
  a.NamObj = "O'Neil";
  a.WhatEq = 10;
  a.SearchList = "222";
  a.SearchFlag = 3;
  a.SearchState = 4;
  a.DbMain = nullptr;
  CInpCom b(a), c;
  c = a;
  for (const CInpCom* x : {&b, &c}) {
    EXPECT_EQ(x->DbMain, nullptr);
    EXPECT_EQ(x->DbNet, a.DbNet);
    EXPECT_EQ(x->GenPath, "g");
    EXPECT_EQ(x->NameNumNode, "n");
    EXPECT_EQ(x->VidObj, 0);
    EXPECT_EQ(x->CodTech, 7);
    EXPECT_EQ(x->TypeTopo, 5);
    EXPECT_TRUE(x->UseCodTech);
    EXPECT_EQ(x->NumNode, 42);
    EXPECT_EQ(x->NamObj, "O'Neil");
    EXPECT_EQ(x->WhatEq, 10);
    EXPECT_EQ(x->SearchList, "222");
    EXPECT_EQ(x->SearchFlag, 3);
    EXPECT_EQ(x->SearchState, 4);
  }
}

// Every node type and the branches have kinds in SelListPaspEquip; a type without any gives the
// joined message, for a node from 4241 and for a branch from 4240, with the type placed by 4242.
TEST_F(DemoInpCom, TheEquipmentKindsOfAnObjectComeFromItsType) {
  for (int type = 1; type <= 7; ++type) {
    const long node = FirstNode(type);
    if (!node) continue;
    CDialEq eq;
    eq.m_pDbNet = GetCurDB(4);
    eq.m_nVidObj = 3;
    eq.m_nNum = node;
    ASSERT_EQ(eq.DoModal(), IDOK) << type;
    EXPECT_EQ(eq.m_nType, type);
    std::vector<int> kinds(eq.m_aWhatEq, eq.m_aWhatEq + eq.m_nKinds);
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), demo::kKindNode), kinds.end()) << type;
    if (type == 3) EXPECT_NE(std::find(kinds.begin(), kinds.end(), 1), kinds.end());   // the chamber's valves
    if (type == 6) EXPECT_NE(std::find(kinds.begin(), kinds.end(), 10), kinds.end());  // the station's pumps
  }
  const auto branch = Net("SELECT MIN(NBRANCH) FROM branch");
  CDialEq eq;
  eq.m_pDbNet = GetCurDB(4);
  eq.m_nVidObj = 0;
  eq.m_nNum = std::atol(branch[0][0].c_str());
  ASSERT_EQ(eq.DoModal(), IDOK);
  ASSERT_EQ(eq.m_nKinds, 1);
  EXPECT_EQ(eq.m_aWhatEq[0], demo::kKindBranch);

  Exec(4, "DELETE FROM paspequip WHERE VIDOBJ=0");
  CDialEq none;
  none.m_pDbNet = GetCurDB(4);
  none.m_nVidObj = 0;
  none.m_nNum = eq.m_nNum;
  EXPECT_EQ(none.DoModal(), IDCANCEL);
  ASSERT_EQ(m_boxes->Count(), 1u);
  EXPECT_EQ(Box(0),
            "У объекта этого вида нет оборудования с паспортом. Тип объекта: 0. Проверьте запрос "
            "SelListPaspEquip.");
  m_boxes->Clear();
  const long chamber = FirstNode(3);
  Exec(4, "UPDATE node SET TYPENODE=9 WHERE NUMNODE=" + std::to_string(chamber));
  CDialEq node;
  node.m_pDbNet = GetCurDB(4);
  node.m_nVidObj = 3;
  node.m_nNum = chamber;
  EXPECT_EQ(node.DoModal(), IDCANCEL);
  EXPECT_EQ(Box(0),
            "У узла нет оборудования с паспортом. Тип объекта: 9. Проверьте запрос SelListPaspEquip.");
  m_boxes->Clear();
  // A node that is not there: Cancel without a word.
  node.m_nNum = 99999999;
  EXPECT_EQ(node.DoModal(), IDCANCEL);
  EXPECT_EQ(m_boxes->Count(), 0u);
}

// More than fifty kinds of one type: the first fifty, and a message.
TEST_F(DemoInpCom, MoreThanFiftyKindsKeepTheFirstFiftyWithAMessage) {
  for (int k = 100; k < 160; ++k) {
    Exec(3, "INSERT INTO DESEQUIP (WHATEQ, NAMWHAT) VALUES (" + std::to_string(k) + ", 'Вид')");
    Exec(4, "INSERT INTO paspequip (VIDOBJ, TYPE, WHATEQ) VALUES (3, 4, " + std::to_string(k) + ")");
  }
  CDialEq eq;
  eq.m_pDbNet = GetCurDB(4);
  eq.m_nVidObj = 3;
  eq.m_nNum = FirstNode(4);
  ASSERT_EQ(eq.DoModal(), IDOK);
  EXPECT_EQ(eq.m_nKinds, 50);
  EXPECT_EQ(eq.m_nRows, 61);
  EXPECT_EQ(Box(0), "Видов оборудования 61: показаны первые 50.");
  m_boxes->Clear();
}

// The input forms: one fitting form is taken unseen, lookup mode collects every fitting form by
// input type and program, the list offers them by program and takes the chosen line; nothing
// chosen gives 4267 and the dialog stays; a pump-station form needs a pump station.
TEST_F(DemoInpCom, TheInputFormsAreTakenCollectedOrChosen) {
  CDialFormInp one;
  one.m_pDbForm = GetCurDB(3);
  one.m_pDbNet = GetCurDB(4);
  one.m_nVidObj = 3;
  one.m_nWhatEq = demo::kKindNode;
  one.m_nTypInp = 3;
  ASSERT_EQ(one.DoModal(), IDOK);
  EXPECT_EQ(one.m_nCount, 1);
  EXPECT_EQ(one.m_nCodProgram, demo::kNodeKindForm);
  EXPECT_EQ(one.m_sNameInp, "Узел");

  // Three forms of one kind: 40 (input type 3), 41 (type 5, pump stations only: algorithm 12), 42 (type 5).
  for (const char* row : {"40, 'Первая', 3, 3", "41, 'Насосная', 5, 12", "42, 'Вторая', 5, 0"})
    Exec(3,
         std::string("INSERT INTO FORMINP (CODPROGRAM, NAMEINP, TYPINP, Numalg, VIDOBJ, WHATEQ) VALUES (") +
             row + ", 3, 77)");
  auto setUp = [&](CDialFormInp& d, int typInp, long node) {
    d.m_pDbForm = GetCurDB(3);
    d.m_pDbNet = GetCurDB(4);
    d.m_nVidObj = 3;
    d.m_nWhatEq = 77;
    d.m_nNum = node;
    d.m_nTypInp = BYTE(typInp);
  };
  for (int station : {0, 1}) {
    Exec(3, "UPDATE FORMINP SET TYPINP=5 WHERE CODPROGRAM=40");
    CDialFormInp all;
    setUp(all, 5, station ? FirstNode(6) : FirstNode(3));
    all.m_bMulti = 1;
    ASSERT_EQ(all.DoModal(), IDOK);
    std::vector<int> programs(all.m_aCodProgram, all.m_aCodProgram + all.m_nCount);
    EXPECT_EQ(programs, station ? std::vector<int>({40, 41, 42}) : std::vector<int>({40, 42})) << station;
    EXPECT_EQ(all.m_nCodProgram, 40);
  }
  Exec(3, "UPDATE FORMINP SET TYPINP=3 WHERE CODPROGRAM=40");
  Exec(3, "UPDATE FORMINP SET TYPINP=3 WHERE CODPROGRAM=42");
  // A form without an algorithm number has algorithm 0.
  Exec(3, "UPDATE FORMINP SET Numalg=NULL WHERE CODPROGRAM=42");
  CDialFormInp sorted;
  setUp(sorted, 3, FirstNode(6));
  sorted.m_nTypInp = 3;
  Exec(3, "UPDATE FORMINP SET TYPINP=3 WHERE CODPROGRAM=41");
  sorted.m_bMulti = 1;
  ASSERT_EQ(sorted.DoModal(), IDOK);
  EXPECT_EQ(sorted.m_nCount, 3);
  EXPECT_EQ(std::vector<int>(sorted.m_aNumAlg, sorted.m_aNumAlg + sorted.m_nCount), std::vector<int>({3, 12, 0}));

  CDialFormInp list;
  setUp(list, 3, FirstNode(6));
  std::vector<std::string> lines;
  WhenShown(list, [&] {
    for (int i = 0; i < list.m_listForms.GetCount(); ++i) {
      CString s;
      list.m_listForms.GetText(i, s);
      lines.push_back(s.str());
    }
    Click(list.GetDlgItem(IDC_OR_CHOOSE)->m_hWnd);  // nothing selected: 4267, the dialog stays
    list.m_listForms.SetCurSel(2);
    Click(list.GetDlgItem(IDC_OR_CHOOSE)->m_hWnd);
  });
  ASSERT_EQ(list.DoModal(), IDOK);
  EXPECT_EQ(lines, std::vector<std::string>({"Первая", "Насосная", "Вторая"}));
  EXPECT_EQ(Box(0), "Выберите форму ввода в списке.");
  EXPECT_EQ(list.m_nCodProgram, 42);
  EXPECT_EQ(list.m_nNumAlg, 0);
  EXPECT_EQ(list.m_nCount, 0);
  m_boxes->Clear();

  // A form deleted by another user while the list is shown is not taken under the values of the
  // last row read for the list.
  CDialFormInp gone;
  setUp(gone, 3, FirstNode(6));
  WhenShown(gone, [&] {
    Exec(3, "DELETE FROM FORMINP WHERE CODPROGRAM=40");
    gone.m_listForms.SetCurSel(0);
    Click(gone.GetDlgItem(IDC_OR_CHOOSE)->m_hWnd);
  });
  EXPECT_EQ(gone.DoModal(), IDCANCEL);
  m_boxes->Clear();
}

// The part of a branch: a branch with one pipe ends unseen with that pipe; two pipes ask, silent
// mode takes the whole branch; OK without a line gives 4270; Back also cancels.
TEST_F(DemoInpCom, TheBranchDialogSettlesThePipe) {
  const auto b = Net("SELECT MIN(NBRANCH) FROM branch");
  const long branch = std::atol(b[0][0].c_str());
  auto make = [&](CDialBranch& d) {
    d.m_pDbNet = GetCurDB(4);
    d.m_nNumBranch = branch;
    d.m_nSystem = 1;
  };
  for (int flag : {1, 2}) {
    Exec(4, "UPDATE branch SET FLAGB=" + std::to_string(flag) + " WHERE NBRANCH=" + std::to_string(branch));
    CDialBranch d;
    make(d);
    ASSERT_EQ(d.DoModal(), IDOK);
    EXPECT_EQ(d.m_bAll, 0);
    EXPECT_EQ(d.m_nPipe, flag);
    EXPECT_EQ(d.m_bAsked, 0);
  }
  Exec(4, "UPDATE branch SET FLAGB=0 WHERE NBRANCH=" + std::to_string(branch));
  CDialBranch silent;
  make(silent);
  silent.m_bSilent = 1;
  ASSERT_EQ(silent.DoModal(), IDOK);
  EXPECT_EQ(silent.m_bAll, 1);
  EXPECT_EQ(silent.m_nPipe, 1);

  CDialBranch asked;
  make(asked);
  int lines = 0;
  WhenShown(asked, [&] {
    lines = asked.m_listChoice.GetCount();
    asked.m_listChoice.SetCurSel(-1);
    Click(asked.GetDlgItem(IDOK)->m_hWnd);  // 4270, stays
    asked.m_listChoice.SetCurSel(2);
    Click(asked.GetDlgItem(IDOK)->m_hWnd);
  });
  ASSERT_EQ(asked.DoModal(), IDOK);
  EXPECT_EQ(lines, 3);
  EXPECT_EQ(asked.m_bAll, 0);
  EXPECT_EQ(asked.m_nPipe, 2);
  EXPECT_EQ(asked.m_bAsked, 1);
  EXPECT_EQ(Box(0), "Выберите строку списка.");
  m_boxes->Clear();

  // A system without pipes or lines decides nothing: the results keep their defined start, the
  // whole branch on pipe 1.
  CDialBranch other;
  make(other);
  other.m_nSystem = 2;
  other.m_bSilent = 1;
  ASSERT_EQ(other.DoModal(), IDOK);
  EXPECT_EQ(other.m_bAll, 1);
  EXPECT_EQ(other.m_nPipe, 1);
  EXPECT_EQ(other.m_nLine, 0);

  CDialBranch back;
  make(back);
  WhenShown(back, [&] { Click(back.GetDlgItem(IDC_OR_BACK)->m_hWnd); });
  EXPECT_EQ(back.DoModal(), IDCANCEL);
  EXPECT_EQ(back.m_bBack, 1);
  EXPECT_EQ(back.m_bCancelled, 1);
  CDialBranch cancel;
  make(cancel);
  WhenShown(cancel, [&] { Click(cancel.GetDlgItem(IDCANCEL)->m_hWnd); });
  EXPECT_EQ(cancel.DoModal(), IDCANCEL);
  EXPECT_EQ(cancel.m_bBack, 0);
  EXPECT_EQ(cancel.m_bCancelled, 1);
}

// The site defaults of a branch: its map length and the inner-edge diameters at both ends; a form
// without site algorithms, and a branch without a map object, keep zeros.
TEST_F(DemoInpCom, TheSiteDefaultsOfABranchComeFromItsMapObjectAndEdges) {
  const auto b = Net("SELECT NBRANCH, NUMNODE, ANUMNODE FROM branch ORDER BY NBRANCH");
  ASSERT_FALSE(b.empty());
  const std::string nb = b[0][0], n1 = b[0][1], n2 = b[0][2];
  const auto x1 = Net("SELECT NODEXT FROM nodext WHERE NBRANCH=" + nb + " AND NUMNODE=" + n1);
  const auto x2 = Net("SELECT NODEXT FROM nodext WHERE NBRANCH=" + nb + " AND NUMNODE=" + n2);
  ASSERT_FALSE(x1.empty());
  ASSERT_FALSE(x2.empty());
  Exec(4, "DELETE FROM edge WHERE NUMNODE IN (" + n1 + "," + n2 + ")");
  Exec(4, "INSERT INTO edge (NUMNODE, NEDGE, CODDISP1, NNODE1, CODDISP2, NNODE2, DIAMEDGE) VALUES (" + n1 +
              ", 900001, 1, " + x1[0][0] + ", 0, 0, 0.3)");
  Exec(4, "INSERT INTO edge (NUMNODE, NEDGE, CODDISP1, NNODE1, CODDISP2, NNODE2, DIAMEDGE) VALUES (" + n2 +
              ", 900002, 0, 0, 1, " + x2[0][0] + ", 0.6)");
  Exec(3,
       "UPDATE formtit SET Numalg=1 WHERE CODPROGRAM=" + std::to_string(demo::kBranchForm) + " AND NLEVEL=2");
  const auto size = Sql(File("graphics.mdb"), "SELECT SIZEOBJ FROM scr WHERE VIDOBJ=0 AND NUM=" + nb);
  ASSERT_EQ(size.size(), 1u);
  CDialFormInp d;
  d.m_pDbForm = GetCurDB(3);
  d.m_pDbNet = GetCurDB(4);
  d.m_nNum = std::atol(nb.c_str());
  d.m_nCodProgram = demo::kBranchForm;
  d.CalcSiteDefaults();
  char len[32];
  std::snprintf(len, sizeof len, "%7.2f", std::strtod(size[0][0].c_str(), nullptr));
  EXPECT_EQ(d.m_sDefault[0], " 0.3");
  EXPECT_EQ(d.m_sDefault[1], " 0.6");
  EXPECT_EQ(std::string(d.m_sDefault[2]), len);
  d.m_nSystem = 5;  // lines: only the length
  d.CalcSiteDefaults();
  EXPECT_EQ(d.m_sDefault[0], " 0.0");
  EXPECT_EQ(std::string(d.m_sDefault[2]), len);
  d.m_nSystem = 1;
  d.m_nCodProgram = demo::kNodeKindForm;  // no site algorithm
  d.CalcSiteDefaults();
  EXPECT_EQ(d.m_sDefault[0], " 0.0");
  EXPECT_EQ(d.m_sDefault[2], "   0.00");
  d.m_nCodProgram = demo::kBranchForm;
  d.m_nNum = 99999999;  // no map object
  d.CalcSiteDefaults();
  EXPECT_EQ(d.m_sDefault[1], " 0.0");
  EXPECT_EQ(d.m_sDefault[2], "   0.00");
}

// The command's loop over its runs through the real tree, the form step scripted: a tree left with
// Cancel, or a form left unwritten, ends the passport (0, 10 after a write); the tree's Back (1, 11)
// runs the forms again; the object search leaving the run (2) goes back to the equipment step (two
// kinds: valve and node). A preset kind skips the equipment step and runs once.
TEST_F(DemoInpCom, TheFormResultsDecideWhetherThePassportGoesOn) {
  LineFormShow() = &ScriptedInpForm;
  const long chamber = FirstNode(3);
  const std::string node = std::to_string(chamber);
  const std::string run = std::to_string(demo::kNodeKindForm) + "/50:3," + node + ",";
  auto searchExit = [](CInpPaspDlg& e) { e.m_bSearchExit = 1; };
  struct Case {
    std::string trees;
    std::vector<bool> writes;
    bool searchFirst;
    bool preset;
    int forms, passes;
  };
  const Case cases[] = {
      {"x", {}, false, false, 0, 1},           {"c", {false}, false, false, 1, 1},
      {"cx", {true}, false, false, 1, 1},      {"cbc", {true, false}, false, false, 2, 1},
      {"cc", {false, false}, true, false, 2, 2},  // the search left: the equipment step again
      {"c", {false}, false, true, 1, 0},       {"cb", {true}, false, true, 1, 0},
      {"cx", {true}, false, true, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trees + (c.preset ? " preset" : ""));
    g_inpRuns.clear();
    g_inpWrites = c.writes;
    g_inpSets.clear();
    if (c.searchFirst) g_inpSets = {searchExit};
    CInpCom com;
    com.VidObj = 3;
    com.NumNode = chamber;
    com.NameNumNode = "Камера";
    if (c.preset) com.WhatEq = demo::kKindNode;
    {
      InpTreeChooser trees(c.trees);
      EXPECT_TRUE(com.CallInpPasp());
    }
    EXPECT_EQ(int(g_inpRuns.size()), c.forms);
    for (const auto& r : g_inpRuns) EXPECT_EQ(r, run);
    EXPECT_EQ(com.WhatEq, demo::kKindNode);
    EXPECT_EQ(com.TypeTopo, c.preset ? 1 : 0);
    // Each pass through the equipment step adds a blank and NamObj.
    EXPECT_EQ(com.NameNumNode, c.passes == 2 ? "Камера  " : "Камера ");
  }
  // No kind with forms: 4266.
  Exec(3, "DELETE FROM FORMINP WHERE WHATEQ=" + std::to_string(demo::kKindNode));
  g_inpRuns.clear();
  CInpCom com;
  com.VidObj = 3;
  com.NumNode = chamber;
  com.NameNumNode = "Камера";
  EXPECT_FALSE(com.CallInpPasp());
  EXPECT_TRUE(g_inpRuns.empty());
  EXPECT_EQ(Box(0), "Для этого объекта нет формы ввода.");
  m_boxes->Clear();
}

// A chamber's passport from the command: the tree offers the chamber's form with its levels, the
// form chosen shows the chamber, a new name typed and finished is written, and the tree shown again
// is left with Cancel.
TEST_F(DemoInpCom, AChambersPassportIsWrittenFromTheCommand) {
  const long chamber = FirstNode(3);
  const auto before = Net("SELECT NAMENODE FROM node WHERE NUMNODE=" + std::to_string(chamber));
  CInpCom com;
  com.VidObj = 3;
  com.NumNode = chamber;
  com.NameNumNode = before[0][0].c_str();
  int shows = 0;
  CString shownName;
  std::function<void()> act = [&] {
    ++shows;
    CWnd* top = CWnd::GetActiveWindow();
    ASSERT_NE(top, nullptr);
    CWnd* name = top->GetDlgItem(4107);  // the second column's edit
    ASSERT_NE(name, nullptr);
    name->GetWindowText(shownName);
    name->SetFocus();
    name->SendMessage(EM_SETSEL, 0, -1);
    ulm::testing::TypeText(name->m_hWnd, "Камера O'Neil");
    Click(top->GetDlgItem(IDC_OR_FIN)->m_hWnd);
  };
  OnEachInpForm(act, 1);
  InpTreeChooser trees(0, 2);
  EXPECT_TRUE(com.CallInpPasp());
  EXPECT_EQ(shows, 1);
  EXPECT_EQ(trees.shown, 2);
  // An equipment form's tree is captioned with the name of its first form.
  EXPECT_EQ(trees.texts, std::vector<std::string>({"Узел", "Узел", " Камера"}));
  EXPECT_EQ(std::string(shownName), before[0][0]);
  EXPECT_EQ(Net("SELECT NAMENODE FROM node WHERE NUMNODE=" + std::to_string(chamber))[0][0], "Камера O'Neil");
}

// The entries by object kind: a branch's site form takes the pipe from the silent branch dialog
// (equipment code 22, the site defaults in the lists, the caller's second number set to 1), a site
// form of algorithm 28 is keyed by the branch alone, a surveying form of a node gets code 211.
TEST_F(DemoInpCom, TheEntryByObjectKindKeysABranchsSitesThroughItsPipe) {
  LineFormShow() = &ScriptedInpForm;
  InpTreeChooser chooser;
  const auto b = Net("SELECT MIN(NBRANCH) FROM branch");
  const std::string branch = b[0][0];
  Exec(4, "UPDATE branch SET FLAGB=0 WHERE NBRANCH=" + branch);
  Exec(3, "UPDATE FORMINP SET VIDOBJ=0 WHERE CODPROGRAM=" + std::to_string(demo::kBranchForm));
  long numbers[2] = {std::atol(branch.c_str()), 0};
  g_inpRuns.clear();
  g_inpWrites.clear();
  EXPECT_EQ(InpComVidobj(0, 0, 0, numbers, 2, "Участок"), 1);
  EXPECT_EQ(numbers[1], 1);
  EXPECT_EQ(g_inpRuns,
            std::vector<std::string>({std::to_string(demo::kBranchForm) + "/22:" + branch + ",1,"}));
  ASSERT_EQ(g_inpFields.size(), 3u);
  EXPECT_EQ(g_inpFields[0].substr(0, 6), "DIAM1=");
  EXPECT_EQ(g_inpFields[2].substr(0, 8), "LENSITE=");

  Exec(3, "UPDATE FORMINP SET Numalg=28 WHERE CODPROGRAM=" + std::to_string(demo::kBranchForm));
  g_inpRuns.clear();
  EXPECT_EQ(InpComVidobj(0, 0, 0, numbers, 2, "Участок"), 1);
  EXPECT_EQ(g_inpRuns, std::vector<std::string>({std::to_string(demo::kBranchForm) + "/0:" + branch + ","}));
  EXPECT_TRUE(g_inpFields.empty());

  Exec(3,
       "INSERT INTO FORMINP (CODPROGRAM, NAMEINP, VIDOBJ, TYPINP, CODTECH) VALUES (45, 'Геодезия узла', 3, "
       "1, 9)");
  CopyLevels(demo::kChamberForm, 45);
  long node = FirstNode(3);
  g_inpRuns.clear();
  EXPECT_EQ(InpComVidobj(3, 0, 9, &node, 1, "Камера"), 1);
  EXPECT_EQ(g_inpRuns, std::vector<std::string>({"45/211:" + std::to_string(node) + ","}));
}

// Line forms exist for a technology code also through rows without one; an object has passport
// rows when the first table of one of its forms has its row.
TEST_F(DemoInpCom, LineFormsAndPassportRowsAreTold) {
  EXPECT_EQ(IsInpLine(5), 0);
  Exec(3, "INSERT INTO FORMINP (CODPROGRAM, NAMEINP, VIDOBJ, TYPINP) VALUES (46, 'Линия', 1, 2)");
  EXPECT_EQ(IsInpLine(5), 1);
  Exec(3, "UPDATE FORMINP SET VIDOBJ=3, CODTECH=7 WHERE CODPROGRAM=" + std::to_string(demo::kChamberForm));
  long chamber = FirstNode(3), none = 99999999;
  EXPECT_TRUE(IsPaspObj(GetCurDB(4), GetCurDB(3), GetCurDB(6), 0, 3, 0, 7, &chamber, 1, ""));
  EXPECT_FALSE(IsPaspObj(GetCurDB(4), GetCurDB(3), GetCurDB(6), 0, 3, 0, 7, &none, 1, ""));
  // The chamber's rows in its sixth form: five source forms (no row for a chamber) come first.
  Exec(3, "UPDATE FORMINP SET CODTECH=8 WHERE CODPROGRAM=" + std::to_string(demo::kChamberForm));
  for (int p = 201; p <= 206; ++p) {
    const std::string code = std::to_string(p);
    Exec(3, "INSERT INTO FORMINP (CODPROGRAM, NAMEINP, VIDOBJ, TYPINP, CODTECH) VALUES (" + code + ", 'Форма " +
                code + "', 3, 1, 7)");
    CopyLevels(p < 206 ? demo::kSourceForm : demo::kChamberForm, p);
  }
  EXPECT_TRUE(IsPaspObj(GetCurDB(4), GetCurDB(3), GetCurDB(6), 0, 3, 0, 7, &chamber, 1, ""));
  EXPECT_EQ(m_boxes->Count(), 0u);
}

// The map and the scheme editor find every entry by name.
TEST_F(DemoInpCom, EveryEntryIsFoundByName) {
  HMODULE library = GetModuleHandle("Oradsy");
  ASSERT_NE(library, nullptr);
  for (const char* name :
       {"LineFormTree", "InpComVidobj", "GroupInpPasp", "CallLineForm", "IsInpLine", "IsPaspObj"})
    EXPECT_NE(GetProcAddress(library, name), nullptr) << name;
}

// The tree keeps its size per input type in rizire.ini and restores it; Enter does not close it.
TEST_F(DemoInpCom, TheTreeKeepsItsSizePerInputTypeAndIgnoresEnter) {
  auto make = [&](CDialTree& t, int typInp) {
    t.m_pDbForm = GetCurDB(3);
    t.m_nTypInp = BYTE(typInp);
    t.m_nForms = 1;
    t.m_sFormName[0] = "Узел";
    t.m_nFormProgram[0] = demo::kNodeKindForm;
    t.m_nFormTypInp[0] = 3;
  };
  CDialTree first;
  make(first, 3);
  int cx = 0, cy = 0;
  WhenShown(first, [&] {
    ulm::testing::PressKey(first.m_tree.m_hWnd, VK_RETURN);
    ulm::testing::PumpPending();
    EXPECT_TRUE(first.IsWindowVisible());
    CRect r;
    first.GetWindowRect(&r);
    first.MoveWindow(r.left, r.top, r.Width() + 40, r.Height() + 30);
    ulm::testing::PumpPending();
    CRect c;
    first.GetClientRect(&c);
    cx = c.Width();
    cy = c.Height();
    Click(first.GetDlgItem(IDCANCEL)->m_hWnd);
  });
  EXPECT_EQ(first.DoModal(), IDCANCEL);
  EXPECT_EQ(first.m_bCancelled, 1);
  EXPECT_EQ(int(GetPrivateProfileInt("SETUP", "DialTreeRight3", 0, "./rizire.ini")), cx);
  EXPECT_EQ(int(GetPrivateProfileInt("SETUP", "DialTreeBottom3", 0, "./rizire.ini")), cy);
  EXPECT_EQ(int(GetPrivateProfileInt("SETUP", "DialTreeRight1", 0, "./rizire.ini")), 0);
  for (int typInp : {3, 1}) {
    CDialTree again;
    make(again, typInp);
    int ax = 0, ay = 0;
    WhenShown(again, [&] {
      CRect c;
      again.GetClientRect(&c);
      ax = c.Width();
      ay = c.Height();
      Click(again.GetDlgItem(IDCANCEL)->m_hWnd);
    });
    again.DoModal();
    if (typInp == 3) {
      EXPECT_EQ(ax, cx);
      EXPECT_EQ(ay, cy);
    } else {
      EXPECT_LT(ax, cx);  // the node dialog keeps the template's size
    }
  }
}

// The consumer's passport: with KEYCONSUM 1 the forms are keyed by the node number; with 2 by the
// node's first consumer code (trailing blanks removed) and the node, or a blank code when the node
// has no consumer; a surveying form of input type 1 gets code 111 and the node alone.
TEST_F(DemoInpCom, AConsumersPassportIsKeyedByItsKeySetting) {
  LineFormShow() = &ScriptedInpForm;
  InpTreeChooser chooser;
  Exec(3, "UPDATE FORMINP SET VIDOBJ=3, CODTECH=4 WHERE CODPROGRAM=" + std::to_string(demo::kConsumerForm));
  const auto cons = Net("SELECT NUMNODE, CODCONS FROM consumer ORDER BY NUMNODE, CODCONS");
  ASSERT_FALSE(cons.empty());
  const std::string node = cons[0][0];
  const auto first = Net("SELECT CODCONS FROM consumer WHERE NUMNODE=" + node);
  Exec(4, "UPDATE consumer SET CODCONS='" + first[0][0] + "  ' WHERE CODCONS='" + first[0][0] + "'");
  const std::string form = std::to_string(demo::kConsumerForm);
  // The map's consumer command on a node; the runs it made.
  auto consumerRuns = [&](long at) {
    g_inpRuns.clear();
    g_inpWrites.clear();
    CInpCom com;
    com.VidObj = 3;
    com.NumNode = at;
    com.NameNumNode = "Ввод";
    com.CodTech = 4;
    EXPECT_TRUE(com.CallInpConsum());
    return g_inpRuns;
  };
  // With search lists (LISTDOC 222) no consumer key is looked up: the node with a blank code.
  ASSERT_GT(CountSearchLists(GetCurDB(3)), 0);
  EXPECT_EQ(consumerRuns(std::atol(node.c_str())), std::vector<std::string>({form + "/55: ,"}));
  Exec(3, "DELETE FROM namlistd WHERE LISTDOC=222");
  struct Case {
    int keyConsum;
    long node;
    std::string run;
  };
  const long without = FirstNode(3);
  const Case cases[] = {
      {1, std::atol(node.c_str()), form + "/55:" + node + ","},
      {2, std::atol(node.c_str()), form + "/55:" + first[0][0] + ","},  // key count 1: the code
      {2, without, form + "/55: ,"},
  };
  for (const Case& c : cases) {
    WritePrivateProfileString("GENGEN", "KEYCONSUM", std::to_string(c.keyConsum).c_str(),
                              File("city3/gengen.ini").c_str());
    Close();
    Open();
    EXPECT_EQ(consumerRuns(c.node), std::vector<std::string>({c.run})) << c.keyConsum;
  }
  Exec(3,
       "INSERT INTO FORMINP (CODPROGRAM, NAMEINP, VIDOBJ, TYPINP, CODTECH) VALUES (47, 'Геодезия ввода', 3, "
       "1, 4)");
  CopyLevels(demo::kChamberForm, 47);
  Exec(3, "UPDATE FORMINP SET TYPINP=1, VIDOBJ=NULL WHERE CODPROGRAM=" + form);
  EXPECT_EQ(consumerRuns(std::atol(node.c_str())), std::vector<std::string>({"47/111:" + node + ","}));
}

// The group input of marked objects: the regulator nodes' group form is shown once, for the first
// node, and its value is written for every marked node that has its row (a number without one is
// left out, other nodes keep theirs, and each node keeps its other values); a kind without group
// forms says so; a branch group settles its first branch's pipe and runs its form.
TEST_F(DemoInpCom, AGroupInputWritesEveryMarkedObjectThatHasItsRow) {
  // The town's regulator node, and a branch point made one.
  Exec(4, "UPDATE node SET TYPENODE=7 WHERE NUMNODE=" + std::to_string(FirstNode(4)));
  const auto regulators = Net("SELECT NUMNODE FROM node WHERE TYPENODE=7 ORDER BY NUMNODE");
  ASSERT_GE(regulators.size(), 2u);
  // Each node's own ground level: the first node's, read by the form, is not written onto the others.
  for (size_t i = 0; i < regulators.size(); ++i)
    Exec(4, "UPDATE node SET GEOHNODE=" + std::to_string(101 + i) + " WHERE NUMNODE=" + regulators[i][0]);
  const long chamber = FirstNode(3);
  const auto chamberBefore = Net("SELECT INDNODE FROM node WHERE NUMNODE=" + std::to_string(chamber));
  CArray<long, long> numbers;
  for (const auto& r : regulators) numbers.Add(std::atol(r[0].c_str()));
  numbers.Add(99999999);
  int shows = 0;
  CString caption;
  OnEachInpForm(
      [&] {
        ++shows;
        CWnd* top = CWnd::GetActiveWindow();
        ASSERT_NE(top, nullptr);
        top->GetWindowText(caption);
        CWnd* index = nullptr;
        for (int i = 0; i < 12 && !index; ++i) {
          CWnd* label = top->GetDlgItem(CInpPaspDlg::ColCaptionIdAt(i));
          CString text;
          if (label) label->GetWindowText(text);
          auto* form = dynamic_cast<CInpPaspDlg*>(top);
          if (text == "Индекс" && form) index = form->ColWnd(i);
        }
        ASSERT_NE(index, nullptr);
        index->SetFocus();
        index->SendMessage(EM_SETSEL, 0, -1);
        ulm::testing::TypeText(index->m_hWnd, "77");
        Click(top->GetDlgItem(IDC_OR_FIN)->m_hWnd);
      },
      1);
  EXPECT_TRUE(GroupInpPasp(3, 2, &numbers));
  EXPECT_EQ(shows, 1);
  EXPECT_NE(std::string(caption).find("Индексы регуляторных узлов"), std::string::npos) << caption.str();
  for (size_t i = 0; i < regulators.size(); ++i) {
    const std::string& n = regulators[i][0];
    EXPECT_EQ(Net("SELECT INDNODE FROM node WHERE NUMNODE=" + n)[0][0], "77") << n;
    EXPECT_EQ(std::atof(Net("SELECT GEOHNODE FROM node WHERE NUMNODE=" + n)[0][0].c_str()), 101.0 + i) << n;
  }
  EXPECT_EQ(Net("SELECT INDNODE FROM node WHERE NUMNODE=" + std::to_string(chamber)), chamberBefore);
  EXPECT_TRUE(Net("SELECT NUMNODE FROM node WHERE NUMNODE=99999999").empty());

  // Branch points (topology kind 4) have no group form.
  m_boxes->Clear();
  EXPECT_FALSE(GroupInpPasp(3, 4, &numbers));
  EXPECT_EQ(Box(0), "Для этого объекта нет формы ввода.");
  m_boxes->Clear();
}

// The demo's group forms of consumer nodes and of branches: each is shown once, for the first object,
// and its value goes to every object of the group; a branch group settles its first branch's pipe
// without asking. The group choice starts from no object of its own: number 0, system 1, and a form
// that needs a pump station is not offered then.
TEST_F(DemoInpCom, TheGroupFormsOfConsumerNodesAndBranchesWriteEveryObject) {
  CDialFormInp fresh;
  EXPECT_EQ(fresh.m_nNum, 0);
  EXPECT_EQ(int(fresh.m_nSystem), 1);
  // A second group form of consumer nodes that needs a pump station (and has no levels): left out.
  Exec(3,
       "INSERT INTO FORMINP (CODPROGRAM, NAMEINP, VIDOBJ, TYPINP, TYPETOPO, SPACEFIND, ONLYGR, Numalg) VALUES "
       "(48, 'Насосы вводов', 3, 1, 5, 1, 1, 12)");
  struct Case {
    BYTE vidObj, typeTopo;
    std::string objects, value, check;
  };
  const std::vector<Case> cases = {
      {3, 5, "SELECT NUMNODE FROM node WHERE TYPENODE=5 ORDER BY NUMNODE", "123.45",
       "SELECT COUNT(*) FROM node WHERE TYPENODE=5 AND ABS(GEOHNODE-123.45)<0.001"},
      {0, 0, "SELECT NBRANCH FROM branch ORDER BY NBRANCH", "77.5",
       "SELECT COUNT(*) FROM branch WHERE ABS(LENGTHB-77.5)<0.001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.vidObj));
    const auto objects = Net(c.objects);
    ASSERT_GE(objects.size(), 2u);
    CArray<long, long> numbers;
    for (size_t i = 0; i < 3 && i < objects.size(); ++i) numbers.Add(std::atol(objects[i][0].c_str()));
    int shows = 0;
    OnEachInpForm(
        [&] {
          ++shows;
          CWnd* top = CWnd::GetActiveWindow();
          ASSERT_NE(top, nullptr);
          CWnd* edit = top->GetDlgItem(4106);  // the first column's edit
          ASSERT_NE(edit, nullptr);
          edit->SetFocus();
          edit->SendMessage(EM_SETSEL, 0, -1);
          ulm::testing::TypeText(edit->m_hWnd, c.value.c_str());
          Click(top->GetDlgItem(IDC_OR_FIN)->m_hWnd);
        },
        1);
    EXPECT_TRUE(GroupInpPasp(c.vidObj, c.typeTopo, &numbers));
    EXPECT_EQ(shows, 1);
    EXPECT_EQ(Net(c.check)[0][0], std::to_string(numbers.GetSize()));
  }
  EXPECT_EQ(m_boxes->Count(), 0u) << Box(0);
}

// The command's search through a list of search documents (the demo's source kind list): kept to
// the number given, the object chosen in the result list gives its consumer code; a result list
// left gives nothing and leaves the text as it was.
TEST_F(DemoInpCom, TheCommandsSearchGivesTheConsumerCodeOfTheObjectChosen) {
  const long source = FirstNode(1);
  ASSERT_NE(source, 0);
  Exec(4, "UPDATE source SET CODCONS='К-7' WHERE NUMNODE=" + std::to_string(source));
  for (const bool choose : {true, false}) {
    SCOPED_TRACE(choose);
    CInpCom com;
    com.SearchList = std::to_string(demo::kSourceKindSearchList).c_str();
    com.SearchFlag = 0;
    com.SearchState = 9;
    int rows = -1;
    ulm::testing::ModalActs acts;
    acts.Then<CFoundObjDlg>([&](CFoundObjDlg& d) {
      rows = d.m_lstFound.GetItemCount();
      if (choose) {
        d.m_lstFound.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
        Click(d.GetDlgItem(3004)->m_hWnd);
      } else {
        Click(d.GetDlgItem(IDCANCEL)->m_hWnd);
      }
    });
    CString found = "прежнее";
    int count = -1;
    EXPECT_EQ(com.FormCallSearch(source, found, count), choose);
    EXPECT_EQ(acts.Pending(), 0u);
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(int(com.SearchState), 0);
    EXPECT_EQ(std::string(found), choose ? "К-7" : "прежнее");
  }
}
