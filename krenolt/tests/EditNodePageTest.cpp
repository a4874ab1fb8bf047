// The node page of the node sheet on a demo-town copy, as the user works it: the node's neighbours,
// its buttons, the choice between a new and an existing node, its map square and its label's level.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "EditMapFixture.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/NodePage.h"
#include "krenolt/NodeSheet.h"
#include "krenolt/NodeTool.h"
#include "krenolt/ScrTool.h"
#include "krenolt/AddBranch.h"
#include "krenolt/EditEnv.h"
#include "krenolt/EditSheets.h"
#include "krenolt/BranchPage.h"
#include "krenolt/PassportCommands.h"
#include "semvolt/DrawTypes.h"
#include "semvolt/CurBases.h"
#include "semvolt/DrawTypes.h"
#include "semvolt/NameSqPl.h"
#include "semvolt/NetObjects.h"
#include "testing/UiTestApp.h"
#include "tolvar/StringRc.h"
#include "../res/edit.h"
#include "../res/pages.h"

// (Named in full: the tests are compiled together, and other files have an act of their own.)
using namespace demotest;
using edittest::EditMapFixture;
using ulm::testing::Click;
using ulm::testing::ClickAt;
using ulm::testing::TypeText;
using ulm::testing::PumpPending;
using ulm::testing::WhenShown;

namespace {

class EditNodePageTest : public EditMapFixture {
 protected:
  void SetUp() override {
    EditMapFixture::SetUp();
    if (HasFatalFailure()) return;
    PassportLink() = PASSPORTLINK();
    m_view = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
    ASSERT_NE(m_view, nullptr);
  }
  void TearDown() override {
    PassportLink() = PASSPORTLINK();
    EditSheets() = EDITSHEETS();
    EditMapFixture::TearDown();
  }
  // The chamber type names its nodes as free text (the town's mask numbers them otherwise).
  static void FreeChamberNames() {
    POSITION tp = nullptr;
    ASSERT_TRUE(FindCorresp(GetCurCnNum(), 3, &tp));
    static_cast<CORRESPLEV*>(RTpnode.GetAt(tp))->mask.Empty();
  }
  // A chamber on the map with at least `branches` branches.
  CScrObj* ChamberWithBranches(int branches) {
    CKrenoltDoc* doc = m_view->GetDocument();
    for (POSITION pos = doc->m_ObjList.GetHeadPosition(); pos;) {
      CScrObj* o = doc->m_ObjList.GetNext(pos);
      if (o->m_VIDOBJ != VID_NODE || o->m_TYPE != 3 || o->m_NREG != GetCurBaseNum() || o->m_NUM <= 0) continue;
      int ind = 0, degree = 0;
      if (GetNodeDegr(o->m_NUM, ind, degree) && degree >= branches) return o;
    }
    return nullptr;
  }
  // Types a name into the page's name edit in place of the one shown.
  static void TypeName(CParNode& page, const char* name) {
    CWnd* edit = page.GetDlgItem(IDC_NODE_NAME);
    edit->SetFocus();
    edit->SendMessage(EM_SETSEL, 0, -1);
    edit->SendMessage(WM_CLEAR);
    TypeText(edit->m_hWnd, name);
  }
  // A node on the map with at least `branches` branches.
  CScrObj* NodeWithBranches(int branches) {
    CKrenoltDoc* doc = m_view->GetDocument();
    for (POSITION pos = doc->m_ObjList.GetHeadPosition(); pos;) {
      CScrObj* o = doc->m_ObjList.GetNext(pos);
      if (o->m_VIDOBJ != VID_NODE || o->m_NREG != GetCurBaseNum() || o->m_NUM <= 0) continue;
      int ind = 0, degree = 0;
      if (GetNodeDegr(o->m_NUM, ind, degree) && degree >= branches)
        return o;
    }
    return nullptr;
  }
  // The names of a node's neighbours, one per branch joining them, sorted.
  std::vector<std::string> NeighbourNames(long node) {
    const std::string n = std::to_string(node);
    std::vector<std::string> names;
    for (auto& row : Sql(Net(), "SELECT x.NAMENODE FROM branch b, node x WHERE (b.NUMNODE = " + n +
                                    " AND x.NUMNODE = b.ANUMNODE) OR (b.ANUMNODE = " + n +
                                    " AND x.NUMNODE = b.NUMNODE)"))
      names.push_back(row[0]);
    std::sort(names.begin(), names.end());
    return names;
  }
  // The texts of the neighbour tree: the root's, then its children's sorted.
  static std::vector<std::string> TreeTexts(CParNode& page, std::string& root) {
    CTreeCtrl& tree = page.m_treeNeighbours;
    std::vector<std::string> texts;
    HTREEITEM r = tree.GetRootItem();
    root = r ? tree.GetItemText(r).GetString() : "";
    for (HTREEITEM c = r ? tree.GetChildItem(r) : nullptr; c; c = tree.GetNextSiblingItem(c))
      texts.push_back(tree.GetItemText(c).GetString());
    std::sort(texts.begin(), texts.end());
    return texts;
  }
  CKrenoltView* m_view = nullptr;
};

// The sheet of a node on the map shows the node's name over its neighbours, each once per branch
// joining them (a heating branch has two ends at each node: it counts once).
TEST_F(EditNodePageTest, TheNodesNeighboursAreShownOncePerBranch) {
  CScrObj* node = NodeWithBranches(2);
  ASSERT_NE(node, nullptr);
  m_view->SelectObj(node);
  CString stored;
  GetNameNode(node->m_NUM, stored);
  std::string root;
  std::vector<std::string> shown;
  edittest::g_act = [&](CWnd* w) {
    if (auto* sheet = dynamic_cast<CSheetNode*>(w))
      WhenShown(*sheet, [&, sheet] {
        shown = TreeTexts(sheet->m_node, root);
        Click(sheet->GetDlgItem(IDCANCEL)->m_hWnd);
      });
  };
  EXPECT_EQ(m_view->RunNodeSheet(3, 0), 0);
  PumpPending();
  EXPECT_EQ(root, stored.GetString());
  EXPECT_EQ(shown, NeighbourNames(node->m_NUM));
  EXPECT_GE(shown.size(), 2u);
}

// The connect button of a node's sheet turns the sheet to connecting a new node to it: the name
// typed names the new node, OK writes it with the branch from the node, and the tool places it.
TEST_F(EditNodePageTest, TheConnectButtonJoinsANewNodeToTheNodeOnTheMap) {
  FreeChamberNames();
  CScrObj* node = ChamberWithBranches(1);
  ASSERT_NE(node, nullptr);
  const std::string num = std::to_string(node->m_NUM);
  Exec(Net(), "UPDATE node SET INDNODE = 8 WHERE NUMNODE = " + num);  // a free branch end
  m_view->SelectObj(node);
  bool enabled = false, pipes = false;
  CString title;
  edittest::g_act = [&](CWnd* w) {
    if (auto* sheet = dynamic_cast<CSheetNode*>(w))
      WhenShown(*sheet, [&, sheet] {
        CWnd* connect = sheet->m_node.GetDlgItem(IDC_NODE_CONNECT);
        enabled = connect->IsWindowEnabled();
        Click(connect->m_hWnd);
        sheet->GetWindowText(title);
        TypeName(sheet->m_node, "Камера Присоединённая");
        Click(sheet->GetDlgItem(IDOK)->m_hWnd);
      });
    else if (auto* dlg = dynamic_cast<CBranchParamsDlg*>(w))
      WhenShown(*dlg, [&, dlg] {
        pipes = true;
        Click(dlg->GetDlgItem(IDOK)->m_hWnd);
      });
  };
  EXPECT_EQ(m_view->RunNodeSheet(3, 0), 1);
  PumpPending();
  EXPECT_TRUE(enabled);
  EXPECT_TRUE(pipes);
  EXPECT_EQ(std::string(title.GetString()), std::string(CStringRc(24561).GetString()));
  auto rows = Sql(Net(), "SELECT NUMNODE, TYPENODE FROM node WHERE NAMENODE = 'Камера Присоединённая'");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][1], "3");
  EXPECT_EQ(Count(Net(), "SELECT count(*) FROM branch WHERE NUMNODE = " + num + " AND ANUMNODE = " + rows[0][0]), 1);
  // The node itself is as it was, and the new one waits for its place on the map.
  CString stored;
  GetNameNode(node->m_NUM, stored);
  EXPECT_NE(std::string(stored.GetString()), "Камера Присоединённая");
  EXPECT_EQ(m_view->m_editMode, 2);
  EXPECT_TRUE(m_view->m_bToolBusy);
}

// The branches and passport buttons save a renamed node first, then open the node's branch list
// and its passport.
TEST_F(EditNodePageTest, TheBranchesAndPassportButtonsActOnTheSavedNode) {
  FreeChamberNames();
  EditEnv().DESEQUIP = true;
  CScrObj* node = ChamberWithBranches(1);
  ASSERT_NE(node, nullptr);
  const std::string num = std::to_string(node->m_NUM);
  m_view->SelectObj(node);
  static long s_passport = -1;
  s_passport = -1;
  PassportLink().inpPasp = [](CInpCom& o) {
    s_passport = o.NumNode;
    return true;
  };
  int listed = -1;
  std::string savedFirst;
  bool passportEnabled = false;
  edittest::g_act = [&](CWnd* w) {
    if (auto* sheet = dynamic_cast<CSheetNode*>(w))
      WhenShown(*sheet, [&, sheet] {
        TypeName(sheet->m_node, "Камера Западная");
        Click(sheet->m_node.GetDlgItem(IDC_NODE_BRANCHES)->m_hWnd);
        savedFirst = Sql(Net(), "SELECT NAMENODE FROM node WHERE NUMNODE = " + num)[0][0];
        CWnd* passport = sheet->m_node.GetDlgItem(IDC_NODE_PASSPORT);
        passportEnabled = passport->IsWindowEnabled();
        Click(passport->m_hWnd);
        Click(sheet->GetDlgItem(IDOK)->m_hWnd);
      });
    else if (auto* dlg = dynamic_cast<CAddBr*>(w))
      WhenShown(*dlg, [&, dlg] {
        listed = dlg->m_node;
        Click(dlg->GetDlgItem(IDCANCEL)->m_hWnd);
      });
  };
  EXPECT_EQ(m_view->RunNodeSheet(3, 0), 1);
  PumpPending();
  EXPECT_EQ(listed, node->m_NUM);
  EXPECT_EQ(savedFirst, "Камера Западная");
  EXPECT_TRUE(passportEnabled);
  EXPECT_EQ(s_passport, node->m_NUM);
  EXPECT_EQ(Sql(Net(), "SELECT NAMENODE FROM node WHERE NUMNODE = " + num)[0][0], "Камера Западная");
}

// The existing-node check box of a connecting sheet takes the node the parameter search chooses:
// the branch joins the two stored nodes and no node is made; the node connected from is refused
// (24483) and the page goes back to a new node.
TEST_F(EditNodePageTest, AnExistingNodeChosenBySearchIsJoinedAndTheNodeItselfIsRefused) {
  FreeChamberNames();
  CScrObj* node = ChamberWithBranches(1);
  ASSERT_NE(node, nullptr);
  const std::string a = std::to_string(node->m_NUM);
  const std::string b = Sql(Net(), "SELECT min(NUMNODE) FROM node WHERE TYPENODE = 3 AND NUMNODE <> " + a +
                                       " AND NUMNODE NOT IN (SELECT ANUMNODE FROM branch WHERE NUMNODE = " + a +
                                       ") AND NUMNODE NOT IN (SELECT NUMNODE FROM branch WHERE ANUMNODE = " + a + ")")[0][0];
  ASSERT_FALSE(b.empty());
  Exec(Net(), "UPDATE node SET INDNODE = 8 WHERE NUMNODE = " + b);  // a free branch end
  CString nameB;
  GetNameNode(std::stoi(b), nameB);
  static long s_chosen = 0;
  EditSheets().paramSearch = [](CKrenoltView*, int kind, long& n) {
    n = s_chosen;
    return kind == VID_NODE;
  };
  m_boxes->SetDefaultAnswer(IDYES);
  const long nodes = Count(Net(), "SELECT count(*) FROM node");
  for (const std::string& chosen : {a, b}) {
    SCOPED_TRACE(chosen);
    s_chosen = std::stol(chosen);
    m_boxes->Clear();
    m_view->DeselectAll(false);
    m_view->SelectObj(node);
    bool backToNew = false;
    std::string shownName;
    edittest::g_act = [&](CWnd* w) {
      if (auto* sheet = dynamic_cast<CSheetNode*>(w))
        WhenShown(*sheet, [&, sheet] {
          CParNode& page = sheet->m_node;
          Click(page.GetDlgItem(IDC_NODE_EXISTING)->m_hWnd);
          CString text;
          page.GetDlgItemText(IDC_NODE_NAME, text);
          shownName = text.GetString();
          backToNew = page.IsDlgButtonChecked(IDC_NODE_NEW) == BST_CHECKED && page.m_bNew;
          Click(sheet->GetDlgItem(backToNew ? IDCANCEL : IDOK)->m_hWnd);
        });
      else if (auto* dlg = dynamic_cast<CBranchParamsDlg*>(w))
        WhenShown(*dlg, [dlg] { Click(dlg->GetDlgItem(IDOK)->m_hWnd); });
      else if (auto* lines = dynamic_cast<CSheetLine*>(w))
        WhenShown(*lines, [lines] { Click(lines->GetDlgItem(IDCANCEL)->m_hWnd); });
    };
    m_view->RunNodeSheet(4, 0);
    PumpPending();
    if (chosen == a) {
      EXPECT_TRUE(backToNew);
      EXPECT_TRUE(m_boxes->Shown(CStringRc(24483).GetString()));
    } else {
      EXPECT_FALSE(backToNew);
      EXPECT_EQ(shownName, nameB.GetString());
    }
  }
  EXPECT_EQ(Count(Net(), "SELECT count(*) FROM node"), nodes);
  EXPECT_EQ(Count(Net(), "SELECT count(*) FROM branch WHERE NUMNODE = " + a + " AND ANUMNODE = " + b), 1);
}

// With map sheets the node's square is typed by its name: a name no square has is refused (24502,
// the square shown again), a square's name gives the new node that square.
TEST_F(EditNodePageTest, ANewNodesSquareIsTakenByItsSheetName) {
  FreeChamberNames();
  EditEnv().planshet = 1;
  CNameSqPl namer(GetCurDB(2), GetCurDB(1));
  ASSERT_GT(CNameSqPl::m_listCodcod.GetCount(), 0);
  const int tx = CNameSqPl::m_listCodcod.GetHead()->SQX + 1, ty = CNameSqPl::m_listCodcod.GetHead()->SQY + 2;
  const CString target = namer.NameSq(tx, ty);
  int px = -1, py = -1;
  ASSERT_TRUE(namer.SqName(target, &px, &py));
  ASSERT_EQ(px, tx);
  ASSERT_EQ(py, ty);
  std::string before, afterBad;
  bool byName = false;
  edittest::g_act = [&](CWnd* w) {
    if (auto* sheet = dynamic_cast<CSheetNode*>(w))
      WhenShown(*sheet, [&, sheet] {
        CParNode& page = sheet->m_node;
        CListBox& types = page.m_listTypes;
        CRect r;
        types.GetItemRect(types.FindStringExact(-1, "Тепловая камера"), &r);
        ClickAt(types.m_hWnd, r.CenterPoint().x, r.CenterPoint().y);
        CWnd* square = page.GetDlgItem(IDC_NODE_SQNAME);
        byName = square->IsWindowVisible() && !page.GetDlgItem(IDC_NODE_SQX)->IsWindowVisible();
        CString text;
        square->GetWindowText(text);
        before = text.GetString();
        for (const char* typed : {"ZZZZ??", target.GetString()}) {
          square->SetFocus();
          square->SetWindowText(typed);
          page.GetDlgItem(IDC_NODE_NAME)->SetFocus();
          if (afterBad.empty()) {
            square->GetWindowText(text);
            afterBad = text.GetString();
          }
        }
        TypeName(page, "Камера Листовая");
        Click(sheet->GetDlgItem(IDOK)->m_hWnd);
      });
  };
  EXPECT_EQ(m_view->RunNodeSheet(1, 0), 1);
  PumpPending();
  EXPECT_TRUE(byName);
  EXPECT_TRUE(m_boxes->Shown("ZZZZ??"));
  EXPECT_EQ(afterBad, before);
  EXPECT_EQ(Sql(Net(), "SELECT SQX, SQY FROM node WHERE NAMENODE = 'Камера Листовая'"),
            (std::vector<std::vector<std::string>>{{std::to_string(tx), std::to_string(ty)}}));
  // Only the bad name was refused (the naming's own words on it, then the page's).
  for (auto& b : m_boxes->Boxes()) EXPECT_EQ(b.text.find(target.GetString()), std::string::npos) << b.text;
  m_boxes->Clear();
}

// A new node's label takes the level chosen for the node when the label's type has it (not the
// label type's first shown level).
TEST_F(EditNodePageTest, ANewNodesLabelTakesTheLevelChosenForTheNode) {
  FreeChamberNames();
  int labelKind = 0;
  ASSERT_TRUE(FindCorrespTypnam(GetCurCnNum(), 3, &labelKind));
  ASSERT_GT(labelKind, 0);
  LEVELS* labels = nullptr;
  ASSERT_TRUE(FindLevels(GetCurCnNum(), VID_NODENAME, labelKind, labels));
  ASSERT_NE(labels, nullptr);
  std::vector<int> labelLevels;
  for (int i = 0; i < labels->GetNumLevels(); ++i) labelLevels.push_back(labels->GetLevelByNum(i));
  ASSERT_FALSE(labelLevels.empty());
  // The label's type gets a level of the chamber beside its own (after them).
  LEVELS* chambers = nullptr;
  ASSERT_TRUE(FindLevels(GetCurCnNum(), VID_NODE, 3, chambers));
  int shared = -1;
  for (int i = 0; i < chambers->GetNumLevels() && shared < 0; ++i) {
    const int l = chambers->GetLevelByNum(i);
    if (l != labelLevels[0] && m_view->GetDocument()->IsLevelOn(l)) shared = l;
  }
  ASSERT_GE(shared, 0);
  const auto savedLevels = labels->levels;
  const int savedCount = labels->levelCount;
  if (std::find(labelLevels.begin(), labelLevels.end(), shared) == labelLevels.end()) {
    labels->levels.push_back(shared);
    labels->levelCount = int(labels->levels.size());
    labelLevels.push_back(shared);
  }
  int chosen = -1;
  edittest::g_act = [&](CWnd* w) {
    if (auto* sheet = dynamic_cast<CSheetNode*>(w))
      WhenShown(*sheet, [&, sheet] {
        CParNode& page = sheet->m_node;
        CListBox& types = page.m_listTypes;
        CRect r;
        types.GetItemRect(types.FindStringExact(-1, "Тепловая камера"), &r);
        ClickAt(types.m_hWnd, r.CenterPoint().x, r.CenterPoint().y);
        // A level of the node that its label's type has too, other than the label type's first.
        CComboBox& levels = page.m_comboLevels;
        for (int i = 0; i < levels.GetCount() && chosen < 0; ++i) {
          const int l = int(levels.GetItemData(i));
          if (l != labelLevels[0] &&
              std::find(labelLevels.begin(), labelLevels.end(), l) != labelLevels.end()) {
            levels.SetCurSel(i);
            chosen = l;
          }
        }
        TypeName(page, "Камера Уровневая");
        Click(sheet->GetDlgItem(IDOK)->m_hWnd);
      });
  };
  EXPECT_EQ(m_view->RunNodeSheet(1, 0), 1);
  PumpPending();
  labels->levels = savedLevels;
  labels->levelCount = savedCount;
  ASSERT_GE(chosen, 0);
  EXPECT_EQ(GetScrNodeTool()->m_labelLevel, chosen);
}

// A node given a type of another topology on its sheet has its branch lines ended at it again
// (a line's end put off the node comes back to it). A label the new type asks for would be made
// through the text sheet, stood in for here.
TEST_F(EditNodePageTest, ANodeOfAnotherTopologyHasItsBranchLinesEndedAtItAgain) {
  POSITION tp = nullptr;
  ASSERT_TRUE(FindCorresp(GetCurCnNum(), 3, &tp));
  auto* chamber = static_cast<CORRESPLEV*>(RTpnode.GetAt(tp));
  chamber->mask.Empty();
  chamber->TYPETOPO = 11;  // its nodes may take any type of the list
  CScrObj* node = ChamberWithBranches(1);
  ASSERT_NE(node, nullptr);
  // A line of the node's branches whose end at the node is put a little off it.
  CKrenoltDoc* doc = m_view->GetDocument();
  CScrObj* line = nullptr;
  int end = -1;
  for (POSITION pos = doc->m_ObjList.GetHeadPosition(); pos && !line;) {
    CScrObj* o = doc->m_ObjList.GetNext(pos);
    if (o->m_VIDOBJ != VID_BRANCH || o->m_NREG != node->m_NREG || o->GetPointCount() < 2) continue;
    long n1 = 0, n2 = 0;
    if (!GetBranchNodes(o->m_NUM, n1, n2) || (n1 != node->m_NUM && n2 != node->m_NUM)) continue;
    for (int i : {0, o->GetPointCount() - 1})
      if (o->m_XY[i] == node->m_XY[0]) line = o, end = i;
  }
  ASSERT_NE(line, nullptr);
  line->m_XY[end].x += 20;
  m_view->SelectObj(node);
  int chosenTopo = -1, chosenForm = -1;
  EditSheets().text = [](CKrenoltView*, int, int, int, long, CString, CStringList*) { return 0; };
  edittest::g_act = [&](CWnd* w) {
    if (auto* sheet = dynamic_cast<CSheetNode*>(w))
      WhenShown(*sheet, [&, sheet] {
        // A point-figure type of another topology than the chamber's.
        CListCorresp& types = sheet->m_node.m_listTypes;
        for (int i = 0; i < types.GetCount() && chosenTopo < 0; ++i) {
          auto* rec = static_cast<CORRESPLEV*>(types.GetItemCorresp(POSITION(types.GetItemData(i))));
          if (rec->TYPE == 3 || rec->TYPESCR != 6 || rec->TYPETOPO == 11) continue;
          chosenTopo = rec->TYPETOPO, chosenForm = rec->TYPESCR;
          CRect r;
          types.GetItemRect(i, &r);
          ClickAt(types.m_hWnd, r.CenterPoint().x, r.CenterPoint().y);
        }
        Click(sheet->GetDlgItem(IDOK)->m_hWnd);
      });
  };
  m_boxes->SetDefaultAnswer(IDYES);
  EXPECT_EQ(m_view->RunNodeSheet(3, 0), 1);
  PumpPending();
  ASSERT_GE(chosenTopo, 0);
  EXPECT_EQ(chosenForm, 6);
  EXPECT_NE(node->m_TYPE, 3);
  EXPECT_EQ(line->m_XY[end], node->m_XY[0]);
  m_boxes->Clear();
}

// The figure parameter of a node drawn by an equipment symbol (its angle), changed on the sheet's
// settings page, is given to the node's figure and written with it.
TEST_F(EditNodePageTest, TheSymbolAngleOfTheSettingsPageTurnsTheNode) {
  POSITION tp = nullptr;
  ASSERT_TRUE(FindCorresp(GetCurCnNum(), 3, &tp));
  auto* chamber = static_cast<CORRESPLEV*>(RTpnode.GetAt(tp));
  chamber->mask.Empty();
  chamber->hasNUMFIG = 1;  // the chamber is drawn by a symbol of the equipment library
  if (chamber->NUMFIG <= 0) chamber->NUMFIG = 1;
  CScrObj* node = ChamberWithBranches(0);
  ASSERT_NE(node, nullptr);
  m_view->SelectObj(node);
  bool enabled = false;
  edittest::g_act = [&](CWnd* w) {
    if (auto* sheet = dynamic_cast<CSheetNode*>(w))
      WhenShown(*sheet, [&, sheet] {
        sheet->SetActivePage(&sheet->m_ustNode);
        CWnd* angle = sheet->m_ustNode.GetDlgItem(IDC_UN_ANGLE);
        enabled = angle->IsWindowEnabled();
        angle->SetWindowText("45");
        Click(sheet->GetDlgItem(IDOK)->m_hWnd);
      });
  };
  m_boxes->SetDefaultAnswer(IDYES);
  EXPECT_EQ(m_view->RunNodeSheet(3, 0), 1);
  PumpPending();
  EXPECT_TRUE(enabled);
  EXPECT_EQ(node->GetFigParam(true), 45.0);
  auto rows = Sql(File("graphics.mdb"), "SELECT X FROM scrxy WHERE VIDOBJ = 3 AND NUM = " +
                                          std::to_string(node->m_NUM) + " AND NPOINT = 4");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_DOUBLE_EQ(std::stod(rows[0][0]), 45.0);
  m_boxes->Clear();
}

}  // namespace
