// Reference commands of a map window over the demo town: the marked objects of one kind identified
// as the records (number, code bytes, drawing type, name) the documents library is handed, the bound
// on their number and the commands' states; the class reports' arguments and the map's answer to the
// clearing of the active selection.
#include <chrono>
#include <thread>

#include "../res/view.h"
#include "DemoSqlite.h"
#include "LinkWindowTest.h"
#include "hesmok/Refer.h"
#include "krenolt/SchemeChoice.h"
#include "krenolt/SchemeCommands.h"
#include "krenolt/Settings.h"
#include "krenolt/ViewMenus.h"
#include "krenolt/ViewTasks.h"
#include "semvolt/CurBases.h"
#include "semvolt/DrawTypes.h"
#include "semvolt/MapTables.h"
#include "semvolt/NetObjects.h"
#include "system/Module.h"
#include "system/Profile.h"
#include "testing/RunProgram.h"
#include "testing/TextFiles.h"
#include "testing/UiImages.h"
#include "testing/UiTestApp.h"
#include "tolvar/StringRc.h"
#include "tolvar/SysPred.h"
#include "ui/CTreeCtrl.h"
#include "ylmask/HtmlViewer.h"

namespace {

class LinksReferTest : public LinkWindowTest {
 protected:
  // The record the stand-in logs for an object.
  static std::string Record(long number, int codtech, int typetopo, int type, const CString& name) {
    return " [" + std::to_string(number) + " " + std::to_string(codtech) + " " + std::to_string(typetopo) +
           " " + std::to_string(type) + " \"" + name.GetString() + "\"]";
  }
  std::string NodeRecord(CScrObj* o) {
    BYTE typetopo = 0, codtech = 0;
    EXPECT_EQ(FindCorrespSp(o->m_CNNUM, o->m_TYPE, &typetopo, &codtech), 1);
    CString name;
    EXPECT_EQ(GetNameNode(o->m_NUM, name), 1);
    return Record(o->m_NUM, codtech, typetopo, o->m_TYPE, name);
  }
  // The first object of a kind on the map, of any base (the streets are the town's).
  CScrObj* AnyOf(int kind) {
    for (POSITION pos = view->GetDocument()->m_ObjList.GetHeadPosition(); pos;)
      if (CScrObj* o = view->GetDocument()->m_ObjList.GetNext(pos); o->m_VIDOBJ == kind) return o;
    return nullptr;
  }
  bool Enabled(UINT id) {
    CCmdUI ui;
    ui.m_nID = id;
    ui.m_bEnabled = FALSE;  // as an item left disabled before
    ui.DoUpdate(view, TRUE);
    return ui.m_bEnabled != FALSE;
  }
  // The records of the table that the last identification filled.
  static std::string Records(int count) {
    std::string s;
    for (int i = 0; i < count; ++i) {
      const OBJ& o = ReferObjects()[i];
      s += Record(o.nObj, o.codTech, o.typeTopo, o.typeObj, o.text);
    }
    return s;
  }
};

CString NoName() {
  return CString(CStringRc(24234));
}

}  // namespace

// Two marked chambers are the reference sheet's records in the list's order with their names and
// their type's code bytes.
TEST_F(LinksReferTest, MarkedNodesAreIdentifiedAsRecords) {
  CScrObj* a = NodeOfTopology(2);
  CScrObj* b = nullptr;
  for (POSITION pos = view->GetDocument()->m_ObjList.GetHeadPosition(); pos && !b;) {
    CScrObj* o = view->GetDocument()->m_ObjList.GetNext(pos);
    if (o->m_VIDOBJ == VID_NODE && o != a && o->m_NREG == GetCurBaseNum() && o->m_TYPE != a->m_TYPE) b = o;
  }
  ASSERT_TRUE(a && b);
  Mark(b);
  Mark(a);
  BYTE kind = 99;
  ASSERT_EQ(IdentifyMarkedObjects(view, kind), 2);
  EXPECT_EQ(kind, VID_NODE);
  EXPECT_EQ(Records(2), NodeRecord(b) + NodeRecord(a));
  EXPECT_EQ(boxes->Count(), 0u);
}

// Each kind reads its name where it is kept; a line that is not an address line goes as a line
// without a name.
TEST_F(LinksReferTest, EachKindIsNamedFromItsOwnTable) {
  struct Case {
    int kind;
    int reported;
    std::function<CString(long)> name;
  };
  const Case cases[] = {
      {VID_BRANCH, 0,
       [](long n) {
         CReBranch b(n);
         EXPECT_EQ(sOpen(&b, 1), 1);
         CString first, second;
         GetNameNode(b.m_NUMNODE, first);
         GetNameNode(b.m_ANUMNODE, second);
         CString paral;
         paral.Format("  %d", b.m_NPARAL);
         return first + " -- " + second + paral;
       }},
      {VID_EDGE, 4,
       [](long n) {
         CString s;
         EXPECT_EQ(GetValveName(n, s), 1);
         return s;
       }},
      {VID_CONTOUR, 15,
       [](long n) {
         CReContour rs;
         rs.m_strFilter.Format("IDCONTOUR=%ld", n);
         EXPECT_EQ(sOpen(&rs, 1), 1);
         return rs.IsEOF() || rs.m_NAMEPLOT.IsEmpty() ? NoName() : rs.m_NAMEPLOT;
       }},
      {VID_LINE, 1, [](long) { return CString(" "); }},
      {VID_ICON, 7,
       [](long n) {
         CReIcon rs(GetCurDB(CBS_SCR), true, int(n));
         EXPECT_EQ(sOpen(&rs, 1), 1);
         EXPECT_FALSE(rs.IsEOF());
         return rs.m_NAMEICON;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    ClearMarkedList();
    // The demo has no contours on the map: one is marked by its number.
    if (c.kind == VID_CONTOUR)
      MarkObjectByNumber(true, true, GetCurBaseNum(), VID_CONTOUR, 2, 1);
    else if (CScrObj* shown = AnyOf(c.kind))
      Mark(shown);
    ASSERT_EQ(MarkedList().GetCount(), 1);
    auto* o = static_cast<CScrObj*>(MarkedList().GetHead());
    TPLINE line;
    ASSERT_EQ(FindTpline(o->m_CNNUM, o->m_VIDOBJ, o->m_TYPE, line), 1);
    BYTE kind = 99;
    ASSERT_EQ(IdentifyMarkedObjects(view, kind), 1);
    EXPECT_EQ(kind, c.reported);
    EXPECT_EQ(Records(1), Record(o->m_NUM, line.CODTECH, 0, o->m_TYPE, c.name(o->m_NUM)));
  }
  EXPECT_EQ(boxes->Count(), 0u);
}

// At most 255 objects are identified, the first ones of the list; an object whose type has no
// drawing type keeps no record and its place goes to the next; an object without a row keeps the
// default name.
TEST_F(LinksReferTest, TheTableHoldsTheFirst255ObjectsOfAKnownType) {
  CScrObj* node = NodeOfTopology(2);
  ASSERT_NE(node, nullptr);
  MarkObjectByNumber(true, true, GetCurBaseNum(), VID_NODE, 900001, 250);  // no such node type
  for (int i = 1; i <= 300; ++i)
    MarkObjectByNumber(true, true, GetCurBaseNum(), VID_NODE, 900001 + i, node->m_TYPE);
  BYTE kind = 99;
  ASSERT_EQ(IdentifyMarkedObjects(view, kind), kReferObjectsMax);
  EXPECT_EQ(kind, VID_NODE);
  const OBJ* table = ReferObjects();
  EXPECT_EQ(table[0].nObj, 900002);
  EXPECT_EQ(table[kReferObjectsMax - 1].nObj, 900001 + kReferObjectsMax);
  EXPECT_EQ(table[0].text, NoName());
}

// Several kinds marked: the kind is chosen in the dialog, and cancelling it builds nothing.
// Nothing marked: one message and nothing built.
TEST_F(LinksReferTest, TheKindIsChosenAndCancellingCallsNothing) {
  view->SendMessage(WM_COMMAND, 92);
  EXPECT_EQ(boxes->Count(), 1u);
  CScrObj* node = NodeOfTopology(2);
  CScrObj* branch = First(VID_BRANCH, -1);
  ASSERT_TRUE(node && branch);
  Mark(node);
  Mark(branch);
  int kinds = -1;
  WhenActive<CSelVidobjDlg>([&](CSelVidobjDlg& d) {
    kinds = static_cast<CListBox*>(d.GetDlgItem(IDC_SELVIDOBJ_LIST))->GetCount();
    d.EndDialog(IDCANCEL);
  });
  view->SendMessage(WM_COMMAND, 33476);
  EXPECT_EQ(kinds, 2);
  EXPECT_EQ(boxes->Count(), 1u);
}

// The priority reference is enabled when the marked objects give records and is otherwise left as
// it was, without messages or the kind choice; the context menu offers a node's references when the
// library finds priority associations of nodes.
TEST_F(LinksReferTest, StatesFollowTheMarkedObjectsAndTheLibrarysAnswers) {
  EXPECT_FALSE(Enabled(33477));
  CScrObj* node = NodeOfTopology(2);
  Mark(node);
  EXPECT_TRUE(Enabled(33477));
  Mark(First(VID_BRANCH, -1));
  EXPECT_FALSE(Enabled(33477));
  EXPECT_EQ(boxes->Count(), 0u);
  EXPECT_TRUE(app->IsFieldAssPriorCached(VID_NODE));
  const CONTEXTMENUKEYS keys = view->GatherContextMenuKeys(node);
  EXPECT_TRUE(keys.nodeReferences);
}

// A street made an address line (in the drawing types the map holds) and a building outline marked
// together are two kinds; lines that are not address lines go as lines without names, address lines
// by themselves (the demo's network base has no address-name query, so the default name).
TEST_F(LinksReferTest, AddressLinesAndOtherLinesAreTwoKinds) {
  CScrObj* street = nullptr;
  CScrObj* building = nullptr;
  for (POSITION pos = view->GetDocument()->m_ObjList.GetHeadPosition(); pos;) {
    CScrObj* o = view->GetDocument()->m_ObjList.GetNext(pos);
    if (o->m_VIDOBJ != VID_LINE) continue;
    if (o->m_TYPE == 1 && !street) street = o;
    if (o->m_TYPE == 2 && !building) building = o;
  }
  ASSERT_TRUE(street && building);
  TPLINE* type = nullptr;
  ASSERT_EQ(FindTplineP(street->m_CNNUM, VID_LINE, street->m_TYPE, type), 1);
  struct Restore {
    TPLINE* t;
    ~Restore() { t->MODEADR = 0; }
  } restore{type};
  type->MODEADR = 1;
  Mark(building);
  Mark(street);
  for (int chosen : {61, 1}) {
    SCOPED_TRACE(chosen);
    std::vector<int> offered;
    WhenActive<CSelVidobjDlg>([&](CSelVidobjDlg& d) {
      auto* list = static_cast<CListBox*>(d.GetDlgItem(IDC_SELVIDOBJ_LIST));
      for (int i = 0; i < list->GetCount(); ++i) offered.push_back(int(list->GetItemData(i)));
      for (int i = 0; i < list->GetCount(); ++i)
        if (int(list->GetItemData(i)) == chosen) list->SetCurSel(i);
      d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SELVIDOBJ_LIST, LBN_SELCHANGE), LPARAM(list->m_hWnd));
      CWnd* take = d.GetDlgItem(IDC_SELVIDOBJ_TAKE);
      if (take->IsWindowEnabled())
        ulm::testing::Click(take->m_hWnd);
      else
        d.EndDialog(IDCANCEL);  // the choice did not take: nothing to wait for
    });
    BYTE kind = 99;
    ASSERT_EQ(IdentifyMarkedObjects(view, kind), 1);
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(offered, (std::vector<int>{1, 61}));
    CScrObj* o = chosen == 61 ? building : street;
    EXPECT_EQ(Records(1), Record(o->m_NUM, 0, 0, o->m_TYPE, chosen == 61 ? " " : NoName()));
  }
}

// The class reports of the view and the path reports hand the documents library the class and what
// the settings say of the last path; a path report asks the hydraulic library first whether there is
// a path, and without one reports nothing.
TEST_F(LinksReferTest, ClassAndPathReportsTakeTheSettingsArguments) {
  app->PERSON = 7;
  app->m_Regime = 1;
  app->OldVospPath = 1;
  app->ProfLast = 0;
  app->LocLastBr = 0;
  const CString kind = IsRegimeCurrent(1, 1) ? "c" : "e";
  struct Case {
    const char* className;
    int mode;
    CString table, idField, filter;
    bool other;
  };
  const Case cases[] = {
      {"LDREPORT", -2, "", "", "", true},
      {"LDASW", -2, "", "", "", true},
      {"LDPATH", -1, "pathnam" + kind, "NUMPATH", "PERSON=7", false},
      {"LDPR", -2, "", "", "", false},
      {"LDLOCREP", -2, "", "", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.className);
    const CLASSREPORTCALL call = ClassReportCall(c.className);
    EXPECT_EQ(call.mode, c.mode);
    EXPECT_EQ(call.table, c.table);
    EXPECT_EQ(call.idField, c.idField);
    EXPECT_EQ(call.filter, c.filter);
    EXPECT_EQ(call.other, c.other);
  }
  ASSERT_TRUE(app->LoadNostrel());  // its first binding's own calls are not looked at here
  Calls();
  ulm::testing::ScopedEnvironment noPath{"ULM_LINKMOD_PATH", "0"};
  view->SendMessage(WM_COMMAND, 32790);
  EXPECT_EQ(Calls(), "WPathExist db 7 1 1 0 1 0\n");
  EXPECT_EQ(boxes->Count(), 0u);
}

// Clearing the active selection: the map's selection marks and count go only when the library says
// it cleared the selections.
TEST_F(LinksReferTest, TheActiveSelectionGoesWhenTheLibraryClearedIt) {
  CKrenoltDoc* doc = view->GetDocument();
  CScrObj* o = doc->m_ObjList.GetHead();
  for (int answer : {0, 1}) {
    SCOPED_TRACE(answer);
    doc->m_nSelActive = 1;
    o->SetMark(3);
    EXPECT_TRUE(Enabled(33337));
    ActiveSelectionDeleted(view, answer);
    EXPECT_EQ(doc->m_nSelActive, answer ? 0 : 1);
    EXPECT_EQ(o->GetMark(), answer ? 0 : 3);
  }
  EXPECT_FALSE(Enabled(33337));
  EXPECT_EQ(boxes->Count(), 0u);
}

// The map program's document commands with the documents library, which the program links: the report list
// opened by the class report command builds a chosen document into its page, the clearing of the active
// selection takes the current person's rows only, the priority look-up reads the network base, and the
// reference commands write the marked objects' reference pages and open their associated files.

namespace {

// Acts once on the first active window of a caption (a modal loop of the library runs it).
std::function<bool(CWnd*)>& LinksDocCaptionAction() {
  static std::function<bool(CWnd*)> action;
  return action;
}
void LinksDocWatchCaption(HWND h, UINT, UINT_PTR id, DWORD) {
  if (!LinksDocCaptionAction()) return;
  CWnd* w = CWnd::GetActiveWindow();
  if (w && LinksDocCaptionAction()(w)) {
    LinksDocCaptionAction() = nullptr;
    ::KillTimer(h, id);
  }
}

HTREEITEM LinksDocTreeItem(CTreeCtrl& tree, HTREEITEM parent, const char* text) {
  for (HTREEITEM it = parent ? tree.GetChildItem(parent) : tree.GetRootItem(); it;
       it = tree.GetNextSiblingItem(it))
    if (tree.GetItemText(it) == text) return it;
  return nullptr;
}

class LinksDocumentsTest : public LinkWindowTest {
 protected:
  void SetUp() override {
    LinkWindowTest::SetUp();
    if (HasFatalFailure()) return;
    SetModuleLinkFolders({CString(ulm::FrameworkFolder())});
  }
  void TearDown() override {
    LinksDocCaptionAction() = nullptr;
    if (m_frame) ::KillTimer(m_frame->m_hWnd, kCaptionTimer);
    LinkWindowTest::TearDown();
  }
  void WhenCaption(const char* caption, std::function<void(CWnd*)> act) {
    const std::string wanted = caption;
    LinksDocCaptionAction() = [wanted, act](CWnd* w) {
      CString title;
      w->GetWindowText(title);
      if (std::string(title) != wanted || !w->IsWindowVisible()) return false;
      act(w);
      return true;
    };
    ::SetTimer(m_frame->m_hWnd, kCaptionTimer, 5, LinksDocWatchCaption);
  }
  void ExecNet(const std::string& sql) { ASSERT_EQ(GetCurDB(CBS_NET)->ExecuteSQLNet(sql.c_str()), 1) << sql; }
  std::vector<std::vector<std::string>> NetRows(const std::string& sql) {
    return demotest::Sql(File("network.mdb"), sql);
  }
  static constexpr UINT_PTR kCaptionTimer = 4712;
};

}  // namespace

// 32831 opens the report list of the library; a document added from its tree and built becomes its
// page, whose first row is the longest branch read from the network base. No message on the way.
TEST_F(LinksDocumentsTest, TheReportListOfTheMapBuildsTheChosenDocument) {
  std::filesystem::remove_all(File("Doc"));
  bool shown = false;
  WhenCaption("Списки документов", [&](CWnd* d) {
    shown = true;
    auto* tree = dynamic_cast<CTreeCtrl*>(CWnd::FromHandlePermanent(d->GetDlgItem(3144)->m_hWnd));
    HTREEITEM list = tree ? LinksDocTreeItem(*tree, nullptr, "Акты обследования участков") : nullptr;
    HTREEITEM doc = list ? LinksDocTreeItem(*tree, list, "Длинные участки") : nullptr;
    if (!doc) {
      ulm::testing::Click(d->GetDlgItem(IDCANCEL)->m_hWnd);
      return;
    }
    tree->SelectItem(doc);
    ulm::testing::Click(d->GetDlgItem(3168)->m_hWnd);
    ulm::testing::Click(d->GetDlgItem(3136)->m_hWnd);
  });
  view->SendMessage(WM_COMMAND, 32831);
  EXPECT_TRUE(shown);
  EXPECT_EQ(boxes->Count(), 0u);
  ASSERT_TRUE(std::filesystem::exists(File("Doc/DD7102/Doc.Htm")));
  const std::string page = ulm::testing::ReadTextFile(File("Doc/DD7102/Doc.Htm"));
  auto first = NetRows("SELECT NBRANCH FROM branch WHERE LENGTHB > 100 ORDER BY LENGTHB DESC, NBRANCH");
  ASSERT_FALSE(first.empty());
  EXPECT_NE(page.find(">" + first[0][0] + "<"), std::string::npos);
}

// 33337 clears the current person's active selections and their values through the library; another
// person's rows stay, and the map forgets its active selection.
TEST_F(LinksDocumentsTest, ClearingTheActiveSelectionTakesTheCurrentPersonsRowsOnly) {
  WritePrivateProfileString("MarnShort", "PERSON", "2", "./mnevo.ini");
  for (int person : {2, 3}) {
    ExecNet("INSERT INTO ACTSEL (PERSON, CODDOC) VALUES (" + std::to_string(person) + ", 7101)");
    ExecNet("INSERT INTO parsel (PERSON, CODDOC, NUMVAR, VALVAR) VALUES (" + std::to_string(person) +
            ", 7101, 1, 'x')");
  }
  CKrenoltDoc* doc = view->GetDocument();
  doc->m_nSelActive = 1;
  view->SendMessage(WM_COMMAND, 33337);
  EXPECT_EQ(boxes->Count(), 0u);
  EXPECT_EQ(doc->m_nSelActive, 0);
  using Rows = std::vector<std::vector<std::string>>;
  EXPECT_EQ(NetRows("SELECT PERSON FROM ACTSEL ORDER BY PERSON"), (Rows{{"3"}}));
  EXPECT_EQ(NetRows("SELECT PERSON, VALVAR FROM parsel ORDER BY PERSON"), (Rows{{"3", "x"}}));
}

// The reference commands on the real library. 92 on two marked nodes that fit one reference
// document each builds it at once: a page per node, read by a script as a reader reads it, its values
// those of the node's row read apart from the program; shown, each page is a window of the viewer.
// The context menu's look-up finds the priorities of the network base's associations.
TEST_F(LinksDocumentsTest, MarkedNodesGetAReferencePageEach) {
  EXPECT_TRUE(app->IsFieldAssPriorCached(VID_NODE));
  EXPECT_TRUE(app->IsFieldAssPriorCached(VID_BRANCH));
  CScrObj* a = NodeOfTopology(6);
  CScrObj* b = NodeOfTopology(5);
  ASSERT_TRUE(a && b);
  Mark(a);
  Mark(b);
  app->SHOWHTML = 10;
  view->SendMessage(WM_COMMAND, 92);
  EXPECT_EQ(boxes->Count(), 0u);
  for (CScrObj* o : {a, b}) {
    const std::string page = File(("Ref" + std::to_string(o->m_NUM) + ".html").c_str());
    ASSERT_TRUE(std::filesystem::exists(page)) << page;
    const auto read = ulm::testing::RunProgram(
        "/usr/bin/python3", {std::string(ULM_SOURCE_DIR) + "/hesmok/tests/read_refer.py", page});
    ASSERT_EQ(read.exitCode, 0) << read.output;
    const auto r = NetRows("SELECT NAMENODE, TYPENODE, GEOHNODE, SQX, SQY FROM node WHERE NUMNODE = " +
                           std::to_string(o->m_NUM));
    ASSERT_EQ(r.size(), 1u);
    char height[64];
    std::snprintf(height, sizeof height, "%.2f", std::atof(r[0][2].c_str()));
    EXPECT_EQ(read.output, "# Справка по узлу: " + r[0][0] + "\nНаименование\t" + r[0][0] + "\nТип\t" +
                               r[0][1] + "\nОтметка, м\t" + height + "\nСтолбец квадрата\t" + r[0][3] +
                               "\nСтрока квадрата\t" + r[0][4] + "\n");
  }
  // Shown: the viewer's window of the first node's page.
  ClearMarkedList();
  Mark(a);
  app->SHOWHTML = 1;
  view->SendMessage(WM_COMMAND, 92);
  EXPECT_EQ(boxes->Count(), 0u);
  CString name;
  ASSERT_EQ(GetNameNode(a->m_NUM, name), 1);
  CWnd* frame = nullptr;
  for (POSITION pos = HtmlDocTemplate() ? HtmlDocTemplate()->GetFirstDocPosition() : nullptr;
       pos && !frame;) {
    CDocument* doc = HtmlDocTemplate()->GetNextDoc(pos);
    POSITION v = doc->GetFirstViewPosition();
    if (CView* page = v ? doc->GetNextView(v) : nullptr; page && doc->GetTitle() == name)
      frame = page->GetParentFrame();
  }
  ASSERT_NE(frame, nullptr);
  frame->MoveWindow(0, 0, 560, 300);
  ulm::testing::PumpPending();
  ASSERT_TRUE(ulm::testing::GrabPng(frame->m_hWnd, folder.File("reference.png")));
  EXPECT_EQ(
      ulm::testing::ComparePngWithReference(
          folder.File("reference.png"), std::string(ULM_SOURCE_DIR) + "/docs/images/hesmok-reference.png"),
      "");
  frame->SendMessage(WM_CLOSE);
}

// 33476 on a boiler house with one associated document offers its file, copied into Ref, and opens
// it after a yes; 33477 on the power plant opens the document marked first.
TEST_F(LinksDocumentsTest, AssociatedReferencesOpenTheirFiles) {
  const std::string bin = folder.File("bin"), opened = folder.File("opened.txt");
  std::filesystem::create_directories(bin);
  {
    std::ofstream script(bin + "/xdg-open");
    script << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" << opened << ".part\"\nmv \"" << opened << ".part\" \""
           << opened << "\"\n";
  }
  std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
  ulm::testing::ScopedEnvironment path{
      "PATH", (bin + ":" + std::string(getenv("PATH") ? getenv("PATH") : "")).c_str()};
  auto node = [&](long number) -> CScrObj* {
    for (POSITION pos = view->GetDocument()->m_ObjList.GetHeadPosition(); pos;)
      if (CScrObj* o = view->GetDocument()->m_ObjList.GetNext(pos);
          o->m_VIDOBJ == VID_NODE && o->m_NUM == number && o->m_NREG == GetCurBaseNum())
        return o;
    return nullptr;
  };
  auto waitOpened = [&] {
    for (int i = 0; i < 2000 && !std::filesystem::exists(opened); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::string text = std::filesystem::exists(opened) ? ulm::testing::ReadTextFile(opened) : std::string();
    std::filesystem::remove(opened);
    return text;
  };
  boxes->Answer("Открыть связанный файл", IDYES);
  ASSERT_NE(node(2), nullptr);
  Mark(node(2));
  view->SendMessage(WM_COMMAND, 33476);
  EXPECT_TRUE(boxes->Shown("Открыть связанный файл"));
  EXPECT_NE(waitOpened().find("/Ref/FileAss1.txt"), std::string::npos);
  EXPECT_EQ(ulm::testing::ReadTextFile(File("Ref/FileAss1.txt")),
            ulm::testing::ReadTextFile(File("assdocs/kot2.txt")));
  ClearMarkedList();
  ASSERT_NE(node(1), nullptr);
  Mark(node(1));
  view->SendMessage(WM_COMMAND, 33477);
  EXPECT_NE(waitOpened().find("/Ref/FileAss1.txt"), std::string::npos);
  EXPECT_EQ(ulm::testing::ReadTextFile(File("Ref/FileAss1.txt")),
            ulm::testing::ReadTextFile(File("assdocs/tec1-scheme.txt")));
  EXPECT_EQ(boxes->Count(), 2u);
}
