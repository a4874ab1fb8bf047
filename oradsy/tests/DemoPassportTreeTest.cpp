// The tree of what to enter for an object, over the demo town on both engines: the levels a form
// shows and hides, the title line, a pump station's tree as a picture, a node's consumers, a heat
// branch's pipes, the objects a kind's search finds, and the bounds of its lists.
#include <gtest/gtest.h>

#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "DemoBasesTest.h"
#include "DemoFormKinds.h"
#include "DemoForms.h"
#include "DemoPassportKinds.h"
#include "DemoSqlite.h"
#include "oradsy/InpCom.h"
#include "oradsy/InpDialogs.h"
#include "oradsy/Resource.h"
#include "semvolt/CurBases.h"
#include "testing/UiImages.h"
#include "testing/UiTestApp.h"
#include "ui/CTreeCtrl.h"
#include "ui/CWinApp.h"

using namespace demotest;
using ulm::testing::WhenShown;

namespace {

class DemoPassportTree : public DemoBasesTest {
 protected:
  void SetUp() override {
    DemoBasesTest::SetUp();
    if (HasFatalFailure()) return;
    Open();
  }
  std::vector<std::vector<std::string>> Net(const std::string& sql) { return Sql(File("network.mdb"), sql); }
  void Exec(int base, const std::string& sql) {
    ASSERT_EQ(GetCurDB(base)->ExecuteSQLNet(sql.c_str()), 1) << sql;
  }
  long FirstNode(int type) {
    auto rows = Net("SELECT MIN(NUMNODE) FROM node WHERE TYPENODE=" + std::to_string(type));
    return rows.empty() || rows[0][0].empty() ? 0 : std::atol(rows[0][0].c_str());
  }
  // A program of `levels` levels, each with `forms` forms (sublevels) named "L<level>F<form>";
  // a level in `fict` is fictitious, a form's algorithm is `alg` for the second form of a level.
  void MakeProgram(int program, int typInp, int levels, int forms, int alg = 0, int fict = 0) {
    Exec(3, "INSERT INTO FORMINP (CODPROGRAM, NAMEINP, TYPINP) VALUES (" + std::to_string(program) +
                ", 'Форма " + std::to_string(program) + "', " + std::to_string(typInp) + ")");
    for (int l = 1; l <= levels; ++l) {
      Exec(3,
           "INSERT INTO FORMLINE (CODPROGRAM, NLEVEL, NAMFORMLIN, CODDOC, [COUNT], TABLE_ID, FICTLEVEL) "
           "VALUES (" +
               std::to_string(program) + ", " + std::to_string(l) + ", 'Уровень " + std::to_string(l) +
               "', 0, 0, 0, " + std::to_string(l == fict ? 1 : 0) + ")");
      for (int f = 1; f <= forms; ++f)
        Exec(3, "INSERT INTO formtit (CODPROGRAM, NLEVEL, NSUBLEVEL, CODFORM, NAMFORM, Numalg) VALUES (" +
                    std::to_string(program) + ", " + std::to_string(l) + ", " + std::to_string(f) + ", " +
                    std::to_string(program * 100 + l * 10 + f) + ", 'L" + std::to_string(l) + "F" +
                    std::to_string(f) + "', " + std::to_string(f == 2 ? alg : 0) + ")");
    }
  }
  std::string Box(size_t i) { return i < m_boxes->Count() ? m_boxes->Boxes()[i].text : std::string(); }
};

// The tree's items as "text" lines indented by their depth.
std::vector<std::string> TreeLines(CTreeCtrl& tree) {
  std::vector<std::string> lines;
  std::function<void(HTREEITEM, int)> walk = [&](HTREEITEM item, int depth) {
    for (; item; item = tree.GetNextSiblingItem(item)) {
      lines.push_back(std::string(size_t(depth), ' ') + tree.GetItemText(item).str());
      walk(tree.GetChildItem(item), depth + 1);
    }
  };
  walk(tree.GetRootItem(), 0);
  return lines;
}

// Shows the tree, lets `act` look at it and leaves it with Cancel when act says so.
INT_PTR ShowTree(CDialTree& t, std::function<bool()> act) {
  WhenShown(t, [&] {
    if (act()) t.SendMessage(WM_COMMAND, IDCANCEL);
  });
  return t.DoModal();
}

void OfferForm(CDialTree& t, BYTE program, BYTE typInp, const char* name) {
  t.m_sFormName[t.m_nForms] = name;
  t.m_nFormProgram[t.m_nForms] = program;
  t.m_nFormTypInp[t.m_nForms] = typInp;
  ++t.m_nForms;
}

void TreeBases(CDialTree& t) {
  t.m_pDbNet = GetCurDB(4);
  t.m_pDbForm = GetCurDB(3);
  t.m_pDbBase = GetCurDB(6);
}

// A consumer tree of a node: a blank consumer code and the node as the second key.
void ConsumerTree(CDialTree& t, const std::string& node) {
  TreeBases(t);
  t.m_nVidObj = 3;
  t.m_nTypInp = 5;
  t.m_nKeyCount = 2;
  t.m_sKeyVal[0] = " ";
  t.m_sKeyVal[1] = node.c_str();
}

// Which forms of a level are hidden, by input type, algorithm and the object's values.
TEST_F(DemoPassportTree, AFormIsHiddenByItsAlgorithmAndTheObjectsValues) {
  struct Case {
    BYTE typInp;
    int alg;
    std::function<void(CDialTree&)> set;
    bool hidden;
  };
  const Case cases[] = {
      {1, 9, [](CDialTree& t) { t.m_nTypReg = 3; }, true},  // a regulator of type 3
      {1, 9, [](CDialTree& t) { t.m_nTypReg = 4; }, false},
      {1, 41, [](CDialTree& t) { t.m_nCodOw = 2; }, true},
      {1, 30, [](CDialTree& t) { t.m_nProtect = 4; }, true},
      {1, 30, [](CDialTree& t) { t.m_nProtect = 2; }, false},
      {1, 5, [](CDialTree& t) { t.m_bOneCol = 1; }, true},
      {2, 12, [](CDialTree& t) { t.m_nCodHLay = 1; }, true},
      {2, 13, [](CDialTree& t) { t.m_nCodHLay = 2, t.m_nCodULay = 1; }, true},
      {2, 13, [](CDialTree& t) { t.m_nCodHLay = 2, t.m_nCodULay = 7; }, false},
      {2, 15, [](CDialTree& t) { t.m_nCodHLay = 2, t.m_nCodULay = 7; }, false},
      {2, 15, [](CDialTree& t) { t.m_nCodHLay = 1; }, true},
      {2, 16, [](CDialTree& t) { t.m_bIsGf = 1; }, true},
      {3, 5, [](CDialTree& t) { t.m_nCodPriv = 1; }, true},
      {5, 24, [](CDialTree& t) { t.m_nCodSysTh = 2; }, true},
      {5, 23, [](CDialTree& t) { t.m_bConsShort = 1; }, true},
      {5, 23, [](CDialTree&) {}, false},
      {13, 9, [](CDialTree& t) { t.m_nTypReg = 0; }, false},  // other input types hide nothing
  };
  for (const Case& c : cases) {
    CDialTree t;
    t.m_nTypReg = 9;
    c.set(t);
    EXPECT_EQ(t.IsFormHidden(c.typInp, c.alg), c.hidden) << int(c.typInp) << "/" << c.alg;
  }
}

// The levels of a program take a slot each, in order; a level that does not take part (an order's
// completion level without completion) keeps its slot empty and the next level its place; a
// fictitious level is not the first; more than twenty levels keep the first twenty with a message.
TEST_F(DemoPassportTree, TheLevelsOfAFormKeepTheirSlotsAndTheirBound) {
  MakeProgram(90, 13, 3, 1, 0, 1);
  CDialTree t;
  TreeBases(t);
  t.m_nTypInp = 13;
  t.m_nCodProgram = 90;
  t.m_nLevelTabl = 3;
  t.m_sLevelTabl[0] = "ORDERS";
  t.m_sLevelTabl[1] = "ORDERCOMPL";
  t.m_sLevelTabl[2] = "ORDCERT";
  t.m_bOrdCert = 1;
  t.LoadLevels();
  ASSERT_EQ(t.m_levels.size(), 3u);
  EXPECT_EQ(t.m_levels[0].fict, 1);
  EXPECT_TRUE(t.m_levels[1].name.IsEmpty());  // no completion: the slot stays empty
  EXPECT_EQ(std::string(t.m_levels[2].name), "Уровень 3");
  EXPECT_EQ(t.m_nFirstLevel, 3);
  EXPECT_EQ(t.m_nShownLevels, 2);  // the empty slot counts, the fictitious level does not

  MakeProgram(91, 1, 22, 1);
  t.m_nTypInp = 1;
  t.m_nCodProgram = 91;
  t.m_nLevelTabl = 0;
  t.m_nForms = 0;
  OfferForm(t, 91, 1, "Форма 91");
  t.LoadLevels();
  EXPECT_EQ(t.m_levels.size(), size_t(CDialTree::kMaxLevels));
  EXPECT_EQ(Box(0), "В форме 'Форма 91' больше 20 уровней: показаны первые.");
  m_boxes->Clear();
}

// A level with one offered form gives that form alone; hiding one of two forms makes the other the
// only one; a source level of algorithm 19 is left out when the intake kind cannot be read, and a
// node key that is no number is never pasted into the query.
TEST_F(DemoPassportTree, ALevelsFormsAreOfferedAsTheObjectAllows) {
  MakeProgram(92, 1, 2, 2, 9);
  CDialTree t;
  TreeBases(t);
  t.m_nTypInp = 1;
  t.m_nCodProgram = 92;
  t.LoadLevels();
  t.m_nLevel = 2;
  t.m_nSubLevel = 1;
  t.m_nTypReg = 4;
  int count = 0;
  ASSERT_TRUE(t.SelectLevel(&count));
  EXPECT_EQ(count, 2);
  EXPECT_EQ(t.m_nSingleForm, 0);
  EXPECT_EQ(t.m_nCodForm, 9221);
  t.m_nTypReg = 3;  // the form of algorithm 9 is hidden for a regulator below type 4
  ASSERT_TRUE(t.FillFormList());
  EXPECT_EQ(t.m_subs.size(), 1u);
  EXPECT_EQ(t.m_bSomeHidden, 1);
  ASSERT_TRUE(t.SelectLevel(&count));
  EXPECT_EQ(count, 1);
  EXPECT_EQ(t.m_nSingleForm, 9221);

  t.m_nKeyCount = 1;
  t.m_nNumAlg = 19;
  t.m_sKeyVal[0] = "1' OR '1'='1";
  EXPECT_TRUE(t.IsLevelUsed("source"));  // no number: no row, no query
  EXPECT_EQ(t.m_nTypeWattake, 0);
  t.m_sKeyVal[0].Format("%ld", FirstNode(1));
  EXPECT_FALSE(t.IsLevelUsed("source"));  // the town's sources have no intake kind to read
  EXPECT_NE(Box(0).find("TypeWattake"), std::string::npos);
  m_boxes->Clear();
}

// The title line: a consumer's by the short mode or the long one, a branch's pipe, the trail of the
// levels passed up to the level (at most the first at levels 1 and 2).
TEST_F(DemoPassportTree, TheTitleLineTellsTheObjectByItsInputType) {
  CDialTree t;
  t.m_sName = "Ввод 7";
  t.m_nTypInp = 5;
  t.m_sConsCode = "00012";
  t.m_bConsShort = 1;
  t.FormTitle("CONSUMER");
  EXPECT_EQ(std::string(t.m_sTitle), "Ввод 7  - 00012");
  t.m_bConsShort = 0;
  t.FormTitle("CONSUMER");
  EXPECT_EQ(std::string(t.m_sTitle), "Потребитель - 00012");
  t.m_sConsCode = "";
  t.m_nTrailCount = 1;
  t.m_sTrailField[0] = "[CODCONS]";
  t.m_sTrailVal[0] = "00034";
  t.FormTitle("CONSUMER");
  EXPECT_EQ(std::string(t.m_sTitle), "Потребитель - 00034");

  t.m_nTypInp = 2;
  t.m_nSystem = 1;
  t.m_nKeyCount = 2;
  t.m_sKeyVal[1] = "1";
  t.m_bWholeBranch = 0;
  t.FormTitle("BRANCH");
  EXPECT_EQ(std::string(t.m_sTitle), "Ввод 7  - подающий трубопровод");
  t.FormTitle("SITE");
  EXPECT_EQ(std::string(t.m_sTitle), "Ввод 7  ");

  t.m_nTypInp = 1;
  for (int i = 0; i < 6; ++i) {
    t.m_sTrailName[i] = ("N" + std::to_string(i)).c_str();
    t.m_sTrailVal[i] = i == 3 ? "" : std::to_string(i * 10).c_str();
  }
  t.m_nLevel = 5;
  t.FormTitle("node");
  EXPECT_EQ(std::string(t.m_sTitle), "Ввод 7  N0-0  N1-10  N2-20  N4-40  ");
  EXPECT_EQ(t.m_nTrailCount, 5);
  t.m_nLevel = 2;
  t.FormTitle("node");
  EXPECT_EQ(std::string(t.m_sTitle), "Ввод 7  N0-0  ");
}

// A pump station's passport tree: its kind's form with the station's levels, as a picture; a level
// chosen closes the tree with the program and level.
TEST_F(DemoPassportTree, APumpStationsTreeShowsItsFormsLevels) {
  const long station = FirstNode(6);
  ASSERT_GT(station, 0);
  CDialTree t;
  TreeBases(t);
  t.m_nVidObj = 3;
  t.m_nTypInp = 3;
  t.m_nWhatEq = demo::kKindPumpStation;
  t.m_bOneWhatEq = 1;
  t.m_sName = "Насосная";
  t.m_nKeyCount = 3;
  t.m_sKeyVal[0] = "3";
  t.m_sKeyVal[1].Format("%ld", station);
  OfferForm(t, demo::kPumpStationKindForm, 3, "Насосная станция");
  std::vector<std::string> lines;
  const std::string png = File("passport-tree.png");
  const INT_PTR r = ShowTree(t, [&] {
    lines = TreeLines(t.m_tree);
    t.UpdateWindow();
    EXPECT_TRUE(ulm::testing::GrabPng(t.m_hWnd, png));
    // The station's groups, as the user's click.
    HTREEITEM form = t.m_tree.GetChildItem(t.m_tree.GetRootItem());
    if (!form) return true;
    t.m_tree.SelectItem(t.m_tree.GetNextSiblingItem(t.m_tree.GetChildItem(form)));
    return false;
  });
  // The fictitious level of the station's node is not shown.
  EXPECT_EQ(lines, std::vector<std::string>(
                       {"Формы ввода", " Насосная станция", "  Станция", "  Группы", "  Насосы"}));
  EXPECT_EQ(ulm::testing::ComparePngWithReference(
                png, std::string(ULM_SOURCE_DIR) + "/docs/images/passport-tree.png"),
            "");
  EXPECT_EQ(r, IDOK);
  EXPECT_EQ(int(t.m_nCodProgram), demo::kPumpStationKindForm);
  EXPECT_EQ(int(t.m_nLevel), 3);
}

// A node's consumers stand under their root as "name code", with the new consumer and its forms
// last; a node without consumers offers only the new consumer, open, and no root of consumer
// forms; a consumer clicked becomes the first key and the dialog stays open.
TEST_F(DemoPassportTree, ANodesConsumersAreOfferedBesideTheNewConsumer) {
  const auto cons = Net("SELECT NUMNODE, CODCONS FROM consumer ORDER BY NUMNODE, CODCONS");
  ASSERT_FALSE(cons.empty());
  const std::string node = cons[0][0];
  const auto named = Net("SELECT NAMENODE FROM node WHERE NUMNODE=" + node);
  const auto codes = Net("SELECT CODCONS FROM consumer WHERE NUMNODE=" + node + " ORDER BY CODCONS");
  auto make = [&](CDialTree& t, const std::string& at) {
    ConsumerTree(t, at);
    OfferForm(t, demo::kConsumerForm, 5, "Потребитель");
  };
  CDialTree t;
  make(t, node);
  std::vector<std::string> lines;
  ShowTree(t, [&] {
    lines = TreeLines(t.m_tree);
    // The first consumer, as the user's click: the dialog stays open.
    t.m_tree.SelectItem(t.m_tree.GetChildItem(t.m_hConsRoot));
    return true;
  });
  std::vector<std::string> expected = {"Потребители"};
  for (const auto& c : codes) expected.push_back(" " + named[0][0] + " " + c[0]);
  expected.push_back(" Новый потребитель");
  expected.push_back("  Потребитель");
  expected.push_back("Формы потребителей");  // the form without rows of a blank code is the new consumer's
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(std::string(t.m_sKeyVal[0]), codes[0][0]);
  EXPECT_EQ(std::string(t.m_sConsCode), codes[0][0]);
  EXPECT_EQ(t.m_bCancelled, 1);

  const std::string empty = std::to_string(FirstNode(3));
  CDialTree n;
  make(n, empty);
  const INT_PTR r = ShowTree(n, [&] {
    lines = TreeLines(n.m_tree);
    n.m_tree.SelectItem(n.m_tree.GetChildItem(n.m_hNewCons));
    return false;
  });
  EXPECT_EQ(lines, std::vector<std::string>({"Потребители", " Новый потребитель", "  Потребитель"}));
  EXPECT_EQ(r, IDOK);  // the new consumer's form chosen
  EXPECT_EQ(std::string(n.m_sKeyVal[0]), " ");
  EXPECT_EQ(n.m_nKeyCount, 1);
  EXPECT_EQ(int(n.m_nWhatEq), 55);

  // A node key that is no number lists no consumers and pastes nothing.
  CDialTree q;
  make(q, "1' OR '1'='1");
  ShowTree(q, [&] {
    lines = TreeLines(q.m_tree);
    return true;
  });
  EXPECT_EQ(q.m_hConsRoot, nullptr);
}

// A heat branch laid with both pipes offers the whole branch and each pipe; a pipe clicked keys the
// input and titles it; a branch of one pipe offers none and is not whole.
TEST_F(DemoPassportTree, AHeatBranchsPipesAreOffered) {
  const auto b = Net("SELECT MIN(NBRANCH) FROM branch");
  const std::string branch = b[0][0];
  Exec(4, "UPDATE branch SET FLAGB=0 WHERE NBRANCH=" + branch);
  auto make = [&](CDialTree& t) {
    TreeBases(t);
    t.m_nVidObj = 0;
    t.m_nTypInp = 2;
    t.m_sName = "Участок";
    t.m_nKeyCount = 2;
    t.m_sKeyVal[0] = branch.c_str();
    t.m_sKeyVal[1] = "0";
    t.m_bWholeBranch = 1;
    OfferForm(t, demo::kBranchForm, 2, "Участок");
  };
  CDialTree t;
  make(t);
  std::vector<std::string> lines;
  CString title;
  ShowTree(t, [&] {
    lines = TreeLines(t.m_tree);
    t.m_tree.SelectItem(t.m_tree.GetNextSiblingItem(t.m_tree.GetChildItem(t.m_hPartsRoot)));
    t.m_editTitle.GetWindowText(title);
    return true;
  });
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 4),
            std::vector<std::string>({"Трубопроводы участка", " оба трубопровода", " подающий трубопровод",
                                      " обратный трубопровод"}));
  EXPECT_EQ(t.m_bWholeBranch, 0);
  EXPECT_EQ(std::string(t.m_sKeyVal[1]), "1");
  // The pipe alone: the form is given no site symbol.
  EXPECT_EQ(std::string(t.m_sKeyVal[2]), "0");
  EXPECT_EQ(std::string(title), "Участок  - подающий трубопровод");

  Exec(4, "UPDATE branch SET FLAGB=1 WHERE NBRANCH=" + branch);
  CDialTree one;
  make(one);
  ShowTree(one, [&] { return true; });
  EXPECT_EQ(one.m_hPartsRoot, nullptr);
  EXPECT_EQ(one.m_bWholeBranch, 0);
}

// More than twenty input forms offered: the first twenty, after a message.
TEST_F(DemoPassportTree, MoreThanTwentyFormsOfferTheFirstTwenty) {
  CString names[21];
  BYTE programs[21], types[21], algs[21] = {};
  for (int i = 0; i < 21; ++i) {
    names[i] = "Узел";
    programs[i] = BYTE(demo::kChamberForm);
    types[i] = 1;
  }
  CString keys[1];
  keys[0].Format("%ld", FirstNode(3));
  int trees = 0;
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [&]() {
    CWnd* top = CWnd::GetActiveWindow();
    if (!top || !top->IsWindowVisible() || !top->GetDlgItem(IDC_OR_TREE)) return;
    ++trees;
    top->SendMessage(WM_COMMAND, IDCANCEL);
  });
  timer->start(5);
  EXPECT_EQ(
      LineFormTree(keys, 1, "Камера", 0, 3, 0, 0, false, nullptr, nullptr, 21, names, programs, types, algs),
      0);
  timer->stop();
  delete timer;
  EXPECT_EQ(trees, 1);
  EXPECT_EQ(Box(0), "Форм ввода 21: предложены первые 20.");
  m_boxes->Clear();
}

// A node with more consumers than the tree holds offers the first 299 beside the new consumer, after
// a message; with 299 it offers them all without one.
TEST_F(DemoPassportTree, MoreConsumersThanTheTreeHoldsOfferTheFirst299) {
  const long node = FirstNode(3);
  ASSERT_GT(node, 0);
  const std::string n = std::to_string(node);
  for (int count : {299, 300}) {
    SCOPED_TRACE(count);
    Exec(4, "DELETE FROM consumer WHERE NUMNODE=" + n);
    for (int i = 0; i < count; ++i) {
      char code[16];
      std::snprintf(code, sizeof code, "G%04d", i);
      Exec(4, "INSERT INTO consumer (CODCONS, NUMNODE) VALUES ('" + std::string(code) + "', " + n + ")");
    }
    m_boxes->Clear();
    CDialTree t;
    ConsumerTree(t, n);
    ASSERT_TRUE(t.LoadConsumers());
    ASSERT_EQ(t.m_consumers.size(), 300u);
    EXPECT_EQ(std::string(t.m_consumers[298].second), "G0298");
    EXPECT_EQ(std::string(t.m_consumers[299].second), " ");  // the new consumer
    if (count == 300) {
      EXPECT_EQ(Box(0), "Потребителей узла 300: показаны первые 299.");
    } else {
      EXPECT_EQ(m_boxes->Count(), 0u);
    }
  }
  m_boxes->Clear();
}

}  // namespace

// The unseen form that tells whether the object has its rows also gives the tree the object's
// values that decide the forms offered: a source's owner kind and hot-water system.
TEST_F(DemoPassportTree, TheObjectsRowGivesTheTreeItsDecidingValues) {
  const auto s = Net("SELECT MIN(NUMNODE) FROM source");
  ASSERT_FALSE(s.empty() || s[0][0].empty());
  const std::string node = s[0][0];
  Exec(4, "UPDATE source SET CODOW=2, CODSYSTH=2 WHERE NUMNODE=" + node);
  CDialTree t;
  TreeBases(t);
  t.m_nVidObj = 3;
  t.m_nTypInp = 3;
  t.m_nKeyCount = 1;
  t.m_sKeyVal[0] = node.c_str();
  OfferForm(t, demo::kSourceForm, 3, "Источник");
  OfferForm(t, demo::kChamberForm, 1, "Камера");
  ShowTree(t, [] { return true; });
  EXPECT_EQ(t.m_nCodOw, 2);
  EXPECT_EQ(t.m_nCodSysTh, 2);
}

// The tree's items carry the pictures of the language library by their kind: the forms root, a
// form, an ordinary level and a list level.
TEST_F(DemoPassportTree, TheItemsShowThePicturesOfTheirKind) {
  Exec(3, "INSERT INTO descrdoc (CODDOC, NAMEDOC, QUERYDATA) VALUES (4590, 'Давления', 'fixnode')");
  Exec(3, "UPDATE FORMLINE SET CODDOC=4590 WHERE NLEVEL=2 AND CODPROGRAM=" + std::to_string(demo::kNodeLevelsForm));
  CDialTree t;
  TreeBases(t);
  t.m_nVidObj = 3;
  t.m_nTypInp = 1;
  t.m_nKeyCount = 1;
  t.m_sKeyVal[0] = std::to_string(FirstNode(1)).c_str();
  OfferForm(t, demo::kNodeLevelsForm, 1, "Узел по уровням");
  std::vector<int> images;
  int count = 0;
  ShowTree(t, [&] {
    count = t.m_images.GetImageCount();
    HTREEITEM form = t.m_tree.GetChildItem(t.m_hFormsRoot);
    HTREEITEM first = form ? t.m_tree.GetChildItem(form) : nullptr;
    for (HTREEITEM item : {t.m_hFormsRoot, form, first, first ? t.m_tree.GetNextSiblingItem(first) : nullptr}) {
      int image = -1, selected = -1;
      if (item) t.m_tree.GetItemImage(item, image, selected);
      images.push_back(image);
    }
    return true;
  });
  EXPECT_EQ(count, 5);
  EXPECT_EQ(images, std::vector<int>({CDialTree::kImageForms, CDialTree::kImageForm, CDialTree::kImageLevel,
                                      CDialTree::kImageList}));
}

// The tree ends only the wait cursor it began itself: a command that shows it under its own wait
// cursor finds that cursor still running whether the tree closes by a click on a sublevel, by
// Back, by Cancel, or while it builds (an object kind without equipment kinds, after the message).
TEST_F(DemoPassportTree, TheTreeLeavesTheCallersWaitCursorRunning) {
  const long station = FirstNode(6);
  ASSERT_GT(station, 0);
  enum How { kSublevel, kBack, kCancel, kNoKinds };
  for (How how : {kSublevel, kBack, kCancel, kNoKinds}) {
    SCOPED_TRACE(int(how));
    CDialTree t;
    TreeBases(t);
    t.m_nVidObj = 3;
    t.m_nTypInp = 3;
    t.m_nWhatEq = demo::kKindPumpStation;
    t.m_bOneWhatEq = 1;
    t.m_nKeyCount = 3;
    t.m_sKeyVal[0] = "3";
    t.m_sKeyVal[1].Format("%ld", station);
    OfferForm(t, demo::kPumpStationKindForm, 3, "Насосная станция");
    if (how == kNoKinds) {
      t.m_nVidObj = 77;  // no object of this kind has equipment kinds
      t.m_bOneWhatEq = 0;
    }
    AfxGetApp()->BeginWaitCursor();
    const int waiting = AfxGetApp()->m_nWaitCursorCount;
    bool shown = false;
    if (how != kNoKinds)  // that tree is never shown
      WhenShown(t, [&] {
      shown = true;
      HTREEITEM form = t.m_tree.GetChildItem(t.m_tree.GetRootItem());
      if (how == kSublevel && form)
        t.m_tree.SelectItem(t.m_tree.GetNextSiblingItem(t.m_tree.GetChildItem(form)));
      else if (how == kBack)
        t.SendMessage(WM_COMMAND, IDC_OR_BACK);
      else
        t.SendMessage(WM_COMMAND, IDCANCEL);
    });
    const INT_PTR r = t.DoModal();
    EXPECT_EQ(AfxGetApp()->m_nWaitCursorCount, waiting);
    AfxGetApp()->EndWaitCursor();
    EXPECT_EQ(r, how == kSublevel ? IDOK : IDCANCEL);
    EXPECT_EQ(shown, how != kNoKinds);
    EXPECT_EQ(t.m_bBack, how == kBack ? 1 : 0);
    if (how == kNoKinds) {
      EXPECT_NE(Box(0), "");
      m_boxes->Clear();
    }
  }
}

// A node's consumer tree offers the node's own forms under their root beside the consumers and the
// consumer forms: a node form clicked there is chosen, keyed by the node.
TEST_F(DemoPassportTree, ANodesOwnFormIsChosenBesideItsConsumers) {
  const auto cons = Net("SELECT NUMNODE FROM consumer ORDER BY NUMNODE");
  ASSERT_FALSE(cons.empty());
  const std::string node = cons[0][0];
  CDialTree t;
  ConsumerTree(t, node);
  t.m_nConsMode = 2;  // the node's forms are keyed by the second key value
  OfferForm(t, demo::kConsumerInputForm, 1, "Ввод потребителя");
  OfferForm(t, demo::kConsumerForm, 5, "Потребитель");
  std::vector<std::string> lines;
  const INT_PTR r = ShowTree(t, [&] {
    lines = TreeLines(t.m_tree);
    HTREEITEM root = t.m_tree.GetRootItem();
    while (root && t.m_tree.GetItemText(root) != "Формы узла") root = t.m_tree.GetNextSiblingItem(root);
    if (!root) return true;
    HTREEITEM form = t.m_tree.GetChildItem(root);
    // The form itself, or its first level where the form shows its levels.
    while (form && t.m_tree.ItemHasChildren(form)) form = t.m_tree.GetChildItem(form);
    if (!form) return true;
    t.m_tree.SelectItem(form);
    return (t.m_nFlags & WF_CONTINUEMODAL) != 0;  // still open: leave it
  });
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "Формы узла");
  EXPECT_EQ(r, IDOK);
  EXPECT_EQ(int(t.m_nCodProgram), int(demo::kConsumerInputForm));
  EXPECT_EQ(int(t.m_nTypInp), 1);
  EXPECT_EQ(std::string(t.m_sKeyVal[0]), node);
}
