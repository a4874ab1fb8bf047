// Passport and characteristic commands on a demo-town copy: the identification handed to the
// passport library (or the word that it is missing), the group passport of marked nodes by their
// topology, and the values of a node's stored characteristic query.
#include <gtest/gtest.h>

#include <QTimer>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DemoSqlite.h"
#include "ViewFixture.h"
#include "krenolt/EditEnv.h"
#include "krenolt/PassportCommands.h"
#include "krenolt/ScrTool.h"
#include "semvolt/CurBases.h"
#include "semvolt/DrawTypes.h"
#include "semvolt/NetObjects.h"
#include "testing/UiTestApp.h"
#include "ui/CTreeCtrl.h"

using namespace demotest;
using ulm::testing::MessageBoxAnswerer;

namespace {

struct PassportAsked {
  int kind = -1;
  long number = 0;
  CString name;
  std::vector<long> numbers;
};
PassportAsked g_passportAsked;

class EditPassportTest : public MapWindowTest {
 protected:
  void SetUp() override {
    MapWindowTest::SetUp();
    if (HasFatalFailure()) return;
    StartGraphicInput(1);
    ResetToolState();
    PassportLink() = PASSPORTLINK();
    g_passportAsked = PassportAsked();
    v = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
    ASSERT_NE(v, nullptr);
  }
  void TearDown() override {
    PassportLink() = PASSPORTLINK();
    ClearMarkedList();
    MapWindowTest::TearDown();
  }
  CScrObj* Node(int nth) {
    CKrenoltDoc* doc = v->GetDocument();
    for (POSITION pos = doc->m_ObjList.GetHeadPosition(); pos;) {
      CScrObj* o = doc->m_ObjList.GetNext(pos);
      if (o->m_VIDOBJ == VID_NODE && o->m_NUM > 0 && nth-- == 0) return o;
    }
    return nullptr;
  }
  CKrenoltView* v = nullptr;
};

TEST_F(EditPassportTest, TheSelectedObjectGoesToThePassportLibraryWhenThereIsOne) {
  CScrObj* node = Node(0);
  ASSERT_NE(node, nullptr);
  v->SelectObj(node);
  {
    // The commands start as the library's; an entry left empty says the command is missing.
    EXPECT_EQ(PassportLink().inpPasp, &LibraryInpPasp);
    EXPECT_EQ(PassportLink().inpConsum, &LibraryInpConsum);
    EXPECT_EQ(PassportLink().inpComVidobj, &InpComVidobj);
    EXPECT_EQ(PassportLink().groupInpPasp, &GroupInpPasp);
    PassportLink().inpConsum = nullptr;
    PassportLink().inpComVidobj = nullptr;
    MessageBoxAnswerer answers(IDOK);
    EXPECT_EQ(PassportOfSelection(v, -1), 0);
    EXPECT_TRUE(answers.Shown("паспорт"));
  }
  PassportLink().inpComVidobj = [](BYTE kind, BYTE, BYTE, long* number, BYTE, CString name) {
    g_passportAsked.kind = kind;
    g_passportAsked.number = *number;
    g_passportAsked.name = name;
    return 1;
  };
  PassportLink().inpConsum = [](CInpCom& o) {
    g_passportAsked.kind = 100 + o.VidObj;
    g_passportAsked.number = o.NumNode;
    return true;
  };
  BYTE topo = 0, tech = 0;
  ASSERT_TRUE(FindCorrespSp(node->m_CNNUM, node->m_TYPE, &topo, &tech));
  EXPECT_EQ(PassportOfSelection(v, -1), 1);
  CString name;
  GetNameNode(node->m_NUM, name);
  // A consumer node opens the consumer's passport instead.
  EXPECT_EQ(g_passportAsked.kind, topo == 5 ? 103 : 3);
  EXPECT_EQ(g_passportAsked.number, node->m_NUM);
  if (topo != 5) {
    EXPECT_EQ(g_passportAsked.name, name);
  }
  // A node missing from the network base: named, no passport.
  CScrObj ghost;
  ghost.CopyFrom(*node);
  ghost.m_NUM = 99999999;
  v->m_listSel.RemoveAll();
  v->m_listSel.AddTail(&ghost);
  g_passportAsked = PassportAsked();
  MessageBoxAnswerer answers(IDOK);
  EXPECT_EQ(PassportOfSelection(v, -1), 0);
  EXPECT_TRUE(answers.Shown("99999999"));
  EXPECT_EQ(g_passportAsked.kind, -1);
  v->m_listSel.RemoveAll();
  // One object selected, of the kind asked, of a kind with passports.
  EditEnv().DESEQUIP = false;
  v->SelectObj(node);
  EXPECT_FALSE(CanPassportSelection(v, VID_NODE));
}

// A heating branch goes to the library with its pipe as the second of its two numbers.
TEST_F(EditPassportTest, ABranchGoesWithItsPipe) {
  CScrObj* branch = nullptr;
  CKrenoltDoc* doc = v->GetDocument();
  for (POSITION pos = doc->m_ObjList.GetHeadPosition(); pos && !branch;) {
    CScrObj* o = doc->m_ObjList.GetNext(pos);
    if (o->m_VIDOBJ == VID_BRANCH && o->m_NUM > 0) branch = o;
  }
  ASSERT_NE(branch, nullptr);
  ASSERT_EQ(GetCurDB(4)->ExecuteSQLNet(
                ("UPDATE branch SET FLAGB=2 WHERE NBRANCH=" + std::to_string(branch->m_NUM)).c_str()),
            1);
  PassportLink().inpComVidobj = [](BYTE kind, BYTE, BYTE, long* numbers, BYTE count, CString) {
    g_passportAsked.kind = kind;
    for (int i = 0; i < count; ++i) g_passportAsked.numbers.push_back(numbers[i]);
    return 1;
  };
  v->SelectObj(branch);
  EXPECT_EQ(PassportOfSelection(v, -1), 1);
  EXPECT_EQ(g_passportAsked.kind, VID_BRANCH);
  EXPECT_EQ(g_passportAsked.numbers, std::vector<long>({branch->m_NUM, 2}));
}

// After a passport the characteristic labels of the object's kind take the texts their screen
// table holds: a node's labels that of the network's screen base, a town line's that of the town
// base (its own table name).
TEST_F(EditPassportTest, CharacteristicLabelsTakeTheirTextsFromTheirOwnScreenTable) {
  CKrenoltDoc* doc = v->GetDocument();
  CScrObj *node = nullptr, *line = nullptr;
  int group = -1, base = -1;
  for (POSITION pos = doc->m_ObjList.GetHeadPosition(); pos && !(line && node);) {
    CScrObj* o = doc->m_ObjList.GetNext(pos);
    BYTE adr = 0, topo = 0, tech = 0;
    if (!node && o->m_VIDOBJ == VID_NODE && o->m_NUM > 0 && FindCorrespSp(o->m_CNNUM, o->m_TYPE, &topo, &tech) &&
        topo != 5)
      node = o;
    if (line) continue;
    if (o->m_VIDOBJ == VID_LINE && o->m_NUM > 0 && GetNregTyp(o->m_DLEVEL, group, base) && group == 2 &&
        (!FindTplineModeadr(o->m_CNNUM, VID_LINE, o->m_TYPE, &adr) || adr == 0))
      line = o;
  }
  ASSERT_TRUE(node && line);
  PassportLink().inpComVidobj = [](BYTE, BYTE, BYTE, long*, BYTE, CString) { return 1; };
  struct Case {
    CScrObj* owner;
    int labelKind;
    long labelNum;
  } cases[] = {{node, 9, 99011}, {line, 11, 99012}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.labelKind);
    int g = -1, b = -1;
    ASSERT_TRUE(GetNregTyp(c.owner->m_DLEVEL, g, b));
    CDatabNet* screen = GetCurScrDB(g);
    ASSERT_NE(screen, nullptr);
    const std::string table = g == 2 ? "scrc" : "scr";
    ASSERT_EQ(screen->ExecuteSQLNet(("INSERT INTO " + table + " (VIDOBJ, NUM, NAME, NUMPOINT, TYPE, DLEVEL) VALUES (" +
                                     std::to_string(c.labelKind) + ", " + std::to_string(c.labelNum) +
                                     ", 'stored now', 3, 0, " + std::to_string(int(c.owner->m_DLEVEL)) + ")")
                                        .c_str()),
              1);
    auto* label = new CScrObj;
    label->m_VIDOBJ = BYTE(c.labelKind);
    label->m_NUM = int(c.labelNum);
    label->m_NREG = c.owner->m_NREG;
    label->m_CNNUM = c.owner->m_CNNUM;
    label->m_DLEVEL = c.owner->m_DLEVEL;
    label->m_NAME = "shown before";
    const CPoint at = c.owner->GetRefPoint();
    label->AddPoint(at.x, at.y);
    label->AddPoint(at.x + 20000, at.y);
    label->AddPoint(3000, 0);
    doc->AddScrObj(label);
    v->SelectObj(c.owner);
    MessageBoxAnswerer answers(IDOK);
    EXPECT_EQ(PassportOfSelection(v, -1), 1);
    EXPECT_EQ(label->m_NAME, "stored now");
  }
}

TEST_F(EditPassportTest, AGroupPassportTakesTheMarkedNodesOfItsTopology) {
  PassportLink().groupInpPasp = [](BYTE kind, BYTE, CArray<long, long>* numbers) {
    g_passportAsked.kind = kind;
    for (int i = 0; i < numbers->GetSize(); ++i) g_passportAsked.numbers.push_back((*numbers)[i]);
    return true;
  };
  std::vector<long> ofTopology2;
  for (int i = 0; i < 6; ++i) {
    CScrObj* n = Node(i);
    ASSERT_NE(n, nullptr);
    MarkObjectByNumber(true, true, n->m_NREG, VID_NODE, n->m_NUM, n->m_TYPE);
    CORRESP c;
    if (FindCorresp(n->m_CNNUM, n->m_TYPE, c) && c.TYPETOPO == 2) ofTopology2.push_back(n->m_NUM);
  }
  const int r = GroupPassportMarked(VID_NODE, 2);
  if (ofTopology2.empty()) {
    EXPECT_EQ(r, -1);
    EXPECT_EQ(g_passportAsked.kind, -1);
  } else {
    EXPECT_EQ(r, 1);
    EXPECT_EQ(g_passportAsked.numbers, ofTopology2);
  }
  // No marked branch: nothing runs.
  g_passportAsked = PassportAsked();
  EXPECT_EQ(GroupPassportMarked(VID_BRANCH, 0), -1);
  EXPECT_EQ(g_passportAsked.kind, -1);
}

TEST_F(EditPassportTest, ANodesCharacteristicQueryGivesItsValues) {
  CScrObj* node = Node(0);
  CScrObj* other = Node(1);
  ASSERT_TRUE(node && other);
  // The demo town's query of nodes (graphics base, over the linked node table): the name and the
  // ground level.
  const auto row = Sql(File("network.mdb"),
                       "SELECT NAMENODE, GEOHNODE FROM node WHERE NUMNODE = " + std::to_string(node->m_NUM));
  ASSERT_EQ(row.size(), 1u);
  char level[32];
  snprintf(level, sizeof level, "%.1f", std::stod(row[0][1]));
  EditEnv().NumSqlNode = 2;
  v->m_editMode = v->m_prevEditMode = 2;
  v->SelectObj(node);
  CStringList values;
  ASSERT_EQ(CharacteristicFromQuery(v, false, values), 1);
  ASSERT_EQ(values.GetCount(), 2);
  EXPECT_EQ(values.GetHead(), CString(row[0][0].c_str()));
  EXPECT_EQ(values.GetTail(), CString((std::string("Отм. ") + level).c_str()));
  EXPECT_EQ(v->m_editMode, 13);
  // A node without a row of its query (its network row gone): said so, nothing else.
  Sql(File("network.mdb"), "DELETE FROM node WHERE NUMNODE = " + std::to_string(other->m_NUM));
  v->m_editMode = 2;
  v->SelectObj(other);
  MessageBoxAnswerer answers(IDOK);
  EXPECT_EQ(CharacteristicFromQuery(v, false, values), 0);
  EXPECT_EQ(answers.Count(), 1u);
  EXPECT_EQ(v->m_editMode, 2);
}

// A line of the town's layer reads as many values of its query as the town's key table says.
TEST_F(EditPassportTest, ALineOfTheTownTakesTheTownsNumberOfQueryValues) {
  CScrObj* line = nullptr;
  int group = -1, base = -1;
  CKrenoltDoc* doc = v->GetDocument();
  for (POSITION pos = doc->m_ObjList.GetHeadPosition(); pos && !line;) {
    CScrObj* o = doc->m_ObjList.GetNext(pos);
    BYTE adr = 0;
    if (o->m_VIDOBJ == VID_LINE && o->m_NUM > 0 && GetNregTyp(o->m_DLEVEL, group, base) && group == 2 &&
        (!FindTplineModeadr(o->m_CNNUM, VID_LINE, o->m_TYPE, &adr) || adr != 1))
      line = o;
  }
  ASSERT_NE(line, nullptr);
  CDatabNet* screen = GetCurScrDB(group);
  ASSERT_NE(screen, nullptr);
  ASSERT_EQ(screen->ExecuteSQLNet("CREATE TABLE SelSqlLine (Num INTEGER, Name1 VARCHAR(50), Name2 VARCHAR(50))"), 1);
  ASSERT_EQ(screen->ExecuteSQLNet(
                ("INSERT INTO SelSqlLine VALUES (" + std::to_string(line->m_NUM) + ", 'first', 'second')").c_str()),
            1);
  EditEnv().NumSqlLine = 1;
  EditEnv().NumSqlLine_TOWN = 2;
  v->SelectObj(line);
  CStringList values;
  ASSERT_EQ(CharacteristicFromQuery(v, false, values), 1);
  ASSERT_EQ(values.GetCount(), 2);
  EXPECT_EQ(values.GetTail(), "second");
  // A characteristic label of the line asks the query of its line's type, not of its own type
  // (here one that keeps addresses, whose query the base does not have).
  CScrObj* other = nullptr;
  for (POSITION pos = doc->m_ObjList.GetHeadPosition(); pos && !other;) {
    CScrObj* o = doc->m_ObjList.GetNext(pos);
    if (o->m_VIDOBJ == VID_LINE && o->m_CNNUM == line->m_CNNUM && o->m_TYPE != line->m_TYPE) other = o;
  }
  ASSERT_NE(other, nullptr);
  TPLINE* addressed = nullptr;
  ASSERT_TRUE(FindTplineP(other->m_CNNUM, VID_LINE, other->m_TYPE, addressed));
  addressed->MODEADR = 1;
  ASSERT_EQ(screen->ExecuteSQLNet(("INSERT INTO grafnamc (VIDOBJ, NUMSCRIPT, NUM) VALUES (11, 99001, " +
                                   std::to_string(line->m_NUM) + ")")
                                      .c_str()),
            1);
  CScrObj label;
  label.CopyFrom(*line);
  label.m_VIDOBJ = 11;
  label.m_NUM = 99001;
  label.m_TYPE = other->m_TYPE;
  v->m_listSel.RemoveAll();
  v->m_listSel.AddTail(&label);
  values.RemoveAll();
  EXPECT_EQ(CharacteristicFromQuery(v, false, values), 1);
  EXPECT_EQ(values.GetCount(), 2);
  v->m_listSel.RemoveAll();
}

// A chamber clicked and its passport asked (33014): the passport library finds the node's kinds
// unseen and shows them in the tree (the node and, for this source node, the source); the node
// kind chosen is searched by its search document, which finds the node itself; chosen, it brings
// the kind's forms; the form chosen there shows the node, a new name typed and finished is
// written, and the tree shown again is left with Cancel.
TEST_F(EditPassportTest, AChambersPassportFromTheMapWritesItsForm) {
  CScrObj* chamber = nullptr;
  CKrenoltDoc* doc = v->GetDocument();
  for (POSITION pos = doc->m_ObjList.GetHeadPosition(); pos && !chamber;) {
    CScrObj* o = doc->m_ObjList.GetNext(pos);
    if (o->m_VIDOBJ == VID_NODE && o->m_TYPE == 3 && o->m_NUM > 0) chamber = o;
  }
  ASSERT_NE(chamber, nullptr);
  const std::string num = std::to_string(chamber->m_NUM);
  const auto before = Sql(File("network.mdb"), "SELECT NAMENODE FROM node WHERE NUMNODE = " + num);
  ASSERT_EQ(before.size(), 1u);
  v->SelectObj(chamber);
  // The command is offered where the library has kinds: the chamber's, not a type without any.
  EditEnv().DESEQUIP = true;
  EXPECT_TRUE(CanPassportSelection(v, VID_NODE));
  const short type = chamber->m_TYPE;
  chamber->m_TYPE = 99;
  EXPECT_FALSE(CanPassportSelection(v, VID_NODE));
  chamber->m_TYPE = type;
  int forms = 0, trees = 0;
  CString shownName;
  std::vector<std::string> offered, kinds;
  std::string foundName;
  HWND treeWnd = nullptr;
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [&]() {
    CWnd* top = CWnd::GetActiveWindow();
    if (!top || !top->m_hWnd || !top->IsWindowVisible()) return;
    if (auto* tree = static_cast<CTreeCtrl*>(top->GetDlgItem(4396))) {
      if (top->m_hWnd != treeWnd) {
        treeWnd = top->m_hWnd;
        if (++trees > 1) {
          ulm::testing::Click(top->GetDlgItem(IDCANCEL)->m_hWnd);
          return;
        }
      }
      if (trees > 1) return;
      // The equipment kinds come first; the forms of a kind follow once the object its search
      // found is chosen: the first kind is searched, then the object found under it chosen.
      HTREEITEM kindsRoot = tree->GetRootItem();
      HTREEITEM forms = nullptr;
      for (HTREEITEM r = kindsRoot ? tree->GetNextSiblingItem(kindsRoot) : nullptr; r; r = tree->GetNextSiblingItem(r))
        forms = r;
      HTREEITEM kind = kindsRoot ? tree->GetChildItem(kindsRoot) : nullptr;
      if (!kind) return;
      HTREEITEM group = tree->GetChildItem(kind);
      HTREEITEM found = group ? tree->GetChildItem(group) : nullptr;
      if (!forms) {
        tree->SelectItem(found ? found : kind);
        return;
      }
      for (HTREEITEM k = kind; k; k = tree->GetNextSiblingItem(k)) kinds.push_back(tree->GetItemText(k).str());
      if (found) foundName = tree->GetItemText(found).str();
      for (HTREEITEM f = tree->GetChildItem(forms); f; f = tree->GetNextSiblingItem(f))
        offered.push_back(tree->GetItemText(f).str());
      // The first form, down to its first level and form.
      HTREEITEM item = tree->GetChildItem(forms);
      while (item && tree->GetChildItem(item)) item = tree->GetChildItem(item);
      tree->SelectItem(item);
      return;
    }
    CWnd* name = top->GetDlgItem(4107);  // the form's second column (an edit): the node's name
    if (!name || forms > 0 || !top->GetDlgItem(4002)) return;
    ++forms;
    name->GetWindowText(shownName);
    name->SetFocus();
    name->SendMessage(EM_SETSEL, 0, -1);
    ulm::testing::TypeText(name->m_hWnd, "Камера O'Neil");
    ulm::testing::Click(top->GetDlgItem(4002)->m_hWnd);
  });
  timer->start(5);
  v->SendMessage(WM_COMMAND, 33014);
  timer->stop();
  delete timer;
  EXPECT_EQ(trees, 2);
  EXPECT_EQ(forms, 1);
  EXPECT_EQ(offered, std::vector<std::string>({"Узел"}));
  EXPECT_EQ(kinds, std::vector<std::string>({"Узел", "Источник"}));
  EXPECT_EQ(foundName, before[0][0]);
  EXPECT_EQ(std::string(shownName), before[0][0]);
  EXPECT_EQ(Sql(File("network.mdb"), "SELECT NAMENODE FROM node WHERE NUMNODE = " + num)[0][0],
            "Камера O'Neil");
}

// The map's group passport of regulator nodes (33466) with the passport library: the marked
// node's group form is shown once and its value written for the node.
TEST_F(EditPassportTest, AGroupPassportOfMarkedRegulatorsWritesTheirForm) {
  CScrObj* regulator = nullptr;
  CKrenoltDoc* doc = v->GetDocument();
  for (POSITION pos = doc->m_ObjList.GetHeadPosition(); pos && !regulator;) {
    CScrObj* o = doc->m_ObjList.GetNext(pos);
    CORRESP c;
    if (o->m_VIDOBJ == VID_NODE && o->m_NUM > 0 && FindCorresp(o->m_CNNUM, o->m_TYPE, c) && c.TYPETOPO == 2)
      regulator = o;
  }
  ASSERT_NE(regulator, nullptr);
  MarkObjectByNumber(true, true, regulator->m_NREG, VID_NODE, regulator->m_NUM, regulator->m_TYPE);
  int forms = 0;
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [&]() {
    CWnd* top = CWnd::GetActiveWindow();
    if (!top || !top->m_hWnd || !top->IsWindowVisible() || forms > 0 || !top->GetDlgItem(4002)) return;
    CWnd* index = top->GetDlgItem(4106);  // the group form's one column (an edit): the node's index
    if (!index) return;
    ++forms;
    index->SetFocus();
    index->SendMessage(EM_SETSEL, 0, -1);
    ulm::testing::TypeText(index->m_hWnd, "42");
    ulm::testing::Click(top->GetDlgItem(4002)->m_hWnd);
  });
  timer->start(5);
  EXPECT_EQ(GroupPassportMarked(VID_NODE, 2), 1);
  timer->stop();
  delete timer;
  EXPECT_EQ(forms, 1);
  EXPECT_EQ(Sql(File("network.mdb"),
                "SELECT INDNODE FROM node WHERE NUMNODE = " + std::to_string(regulator->m_NUM))[0][0],
            "42");
}
}  // namespace

namespace {

// The map's group passports of the marked consumer nodes (33467) and of the marked branches (33468):
// the demo's group form of the kind is shown once, a value typed and finished, and every marked
// object of the kind gets it; objects of another kind that are marked keep theirs.
TEST_F(EditPassportTest, TheGroupPassportsOfConsumersAndBranchesWriteEveryMarkedObject) {
  struct Case {
    UINT command;
    int vidObj, topology;
    const char* value;
    std::string table, key, column;
  };
  const std::vector<Case> cases = {
      {33467, VID_NODE, 5, "123.5", "node", "NUMNODE", "GEOHNODE"},
      {33468, VID_BRANCH, 0, "77.5", "branch", "NBRANCH", "LENGTHB"},
  };
  CKrenoltDoc* doc = v->GetDocument();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    ClearMarkedList();
    std::vector<long> marked;
    long other = 0;
    for (POSITION pos = doc->m_ObjList.GetHeadPosition(); pos;) {
      CScrObj* o = doc->m_ObjList.GetNext(pos);
      if (o->m_NUM <= 0 || o->m_VIDOBJ != c.vidObj) continue;
      CORRESP corr;
      const bool fits = c.vidObj != VID_NODE || (FindCorresp(o->m_CNNUM, o->m_TYPE, corr) && corr.TYPETOPO == 5);
      if (fits && marked.size() < 3) {
        MarkObjectByNumber(true, true, o->m_NREG, o->m_VIDOBJ, o->m_NUM, o->m_TYPE);
        marked.push_back(o->m_NUM);
      } else if (!fits && other == 0) {
        MarkObjectByNumber(true, true, o->m_NREG, o->m_VIDOBJ, o->m_NUM, o->m_TYPE);
        other = o->m_NUM;
      }
    }
    ASSERT_GE(marked.size(), 2u);
    const std::string net = File("network.mdb");
    std::string otherBefore;
    if (other)
      otherBefore = Sql(net, "SELECT " + c.column + " FROM " + c.table + " WHERE " + c.key + " = " +
                                 std::to_string(other))[0][0];
    int forms = 0;
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [&]() {
      CWnd* top = CWnd::GetActiveWindow();
      if (!top || !top->m_hWnd || !top->IsWindowVisible() || forms > 0 || !top->GetDlgItem(4002)) return;
      CWnd* edit = top->GetDlgItem(4106);  // the group form's one column (an edit)
      if (!edit) return;
      ++forms;
      edit->SetFocus();
      edit->SendMessage(EM_SETSEL, 0, -1);
      ulm::testing::TypeText(edit->m_hWnd, c.value);
      ulm::testing::Click(top->GetDlgItem(4002)->m_hWnd);
    });
    timer->start(5);
    EditEnv().FormsGroup = true;
    v->SendMessage(WM_COMMAND, c.command);
    timer->stop();
    delete timer;
    EXPECT_EQ(forms, 1);
    for (long n : marked)
      EXPECT_NEAR(std::stod(Sql(net, "SELECT " + c.column + " FROM " + c.table + " WHERE " + c.key + " = " +
                                         std::to_string(n))[0][0]),
                  std::atof(c.value), 1e-3)
          << n;
    if (other)
      EXPECT_EQ(Sql(net, "SELECT " + c.column + " FROM " + c.table + " WHERE " + c.key + " = " +
                             std::to_string(other))[0][0],
                otherBefore);
  }
}

}  // namespace
