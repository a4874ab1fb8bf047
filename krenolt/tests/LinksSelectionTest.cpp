// The active selections of the documents library on the map, over the demo town: a map window that
// opens marks the objects the person's active selections find, each with the style its value has
// in DESSEL, and shows the marks; 32829 opens the selection dialog, whose run marks again; the path
// selection commands read back the values stored for their pair and hand them to the hydraulic
// library's path deletion.
#include <map>
#include <string>

#include "DemoDocumentRows.h"
#include "DemoSqlite.h"
#include "LinkWindowTest.h"
#include "hesmok/DialSel.h"
#include "hesmok/Select.h"
#include "krenolt/KrenoltApp.h"
#include "semvolt/CurBases.h"
#include "semvolt/NetObjects.h"
#include "system/Module.h"
#include "system/Profile.h"
#include "testing/UiImages.h"
#include "testing/UiTestApp.h"

namespace {

class LinksSelectionTest : public LinkWindowTest {
 protected:
  void SetUp() override {
    LinkWindowTest::SetUp();
    if (HasFatalFailure()) return;
    SetModuleLinkFolders({CString(ulm::FrameworkFolder())});
    WritePrivateProfileString("MarnShort", "PERSON", "2", "./mnevo.ini");
  }
  void ExecNet(const std::string& sql) { ASSERT_EQ(GetCurDB(CBS_NET)->ExecuteSQLNet(sql.c_str()), 1) << sql; }
  std::vector<std::vector<std::string>> NetRows(const std::string& sql) {
    return demotest::Sql(File("network.mdb"), sql);
  }
  // The style each node of the current base should carry: DESSEL's style of its type (types 1-3).
  std::map<long, int> ExpectedNodeMarks() {
    const std::map<int, int> styles = {{1, 2}, {2, 3}, {3, 4}};
    std::map<long, int> out;
    for (const auto& row : NetRows("SELECT NUMNODE, TYPENODE FROM node")) {
      const auto s = styles.find(std::stoi(row[1]));
      out[std::stol(row[0])] = s == styles.end() ? 0 : s->second;
    }
    return out;
  }
  // The marks of the nodes of the current base on a map; the count of nodes whose mark differs
  // from what their type gives.
  int WrongNodeMarks(CKrenoltView* v, const std::map<long, int>& expected, int* marked) {
    int wrong = 0;
    *marked = 0;
    for (POSITION pos = v->GetDocument()->m_ObjList.GetHeadPosition(); pos;) {
      CScrObj* o = v->GetDocument()->m_ObjList.GetNext(pos);
      if (o->m_VIDOBJ != VID_NODE || o->m_NREG != GetCurBaseNum()) continue;
      const auto e = expected.find(o->m_NUM);
      const int want = e == expected.end() ? 0 : e->second;
      if (o->GetMark() != want) ++wrong;
      if (o->GetMark() != 0) ++*marked;
    }
    return wrong;
  }
  const std::string kByType = std::to_string(demo::kSelNodesByTypeDoc);
};

}  // namespace

// The person's active selection of nodes by type marks every node of the current base that a new map
// window shows with its type's style (another person's selection of branches marks nothing); the
// marks are drawn at the nodes. Without active selections a new window shows no marks.
TEST_F(LinksSelectionTest, AMapThatOpensMarksWhatTheActiveSelectionFinds) {
  ExecNet("INSERT INTO ACTSEL (PERSON, CODDOC) VALUES (2, " + kByType + ")");
  ExecNet("INSERT INTO ACTSEL (PERSON, CODDOC) VALUES (3, " + std::to_string(demo::kSelLongBranchesDoc) +
          ")");
  CKrenoltView* marked = OpenZoomed(0.5);
  ASSERT_NE(marked, nullptr);
  EXPECT_EQ(boxes->Count(), 0u);
  const auto expected = ExpectedNodeMarks();
  int count = 0;
  EXPECT_EQ(WrongNodeMarks(marked, expected, &count), 0);
  EXPECT_GT(count, 3);
  EXPECT_EQ(marked->GetDocument()->m_nSelActive, 1);
  for (POSITION pos = marked->GetDocument()->m_ObjList.GetHeadPosition(); pos;) {
    CScrObj* o = marked->GetDocument()->m_ObjList.GetNext(pos);
    if (o->m_VIDOBJ == VID_BRANCH) EXPECT_EQ(o->GetMark(), 0);
  }
  // The marks are drawn: pixels about the marked nodes differ from the same map without marks.
  auto withMarks = Paint(marked);
  ASSERT_TRUE(withMarks->SavePng(File("selection-map.png").c_str()));
  EXPECT_EQ(
      ulm::testing::ComparePngWithReference(
          File("selection-map.png"), std::string(ULM_SOURCE_DIR) + "/docs/images/hesmok-selection-map.png"),
      "");
  marked->GetDocument()->MarkSelected(nullptr);
  auto without = Paint(marked);
  int nodesDrawnOtherwise = 0, nodesSeen = 0;
  CRect client;
  marked->GetClientRect(&client);
  for (POSITION pos = marked->GetDocument()->m_ObjList.GetHeadPosition(); pos;) {
    CScrObj* o = marked->GetDocument()->m_ObjList.GetNext(pos);
    if (o->m_VIDOBJ != VID_NODE || o->m_NREG != GetCurBaseNum() || expected.count(o->m_NUM) == 0 ||
        expected.at(o->m_NUM) == 0)
      continue;
    const CPoint ref = o->GetRefPoint();
    const CPoint p = ClientOf(marked, ref.x / 1000.0, ref.y / 1000.0);
    if (!client.PtInRect(p)) continue;
    ++nodesSeen;
    bool differs = false;
    for (int dx = -4; dx <= 4 && !differs; ++dx)
      for (int dy = -4; dy <= 4 && !differs; ++dy)
        differs = withMarks->GetPixel(p.x + dx, p.y + dy) != without->GetPixel(p.x + dx, p.y + dy);
    nodesDrawnOtherwise += differs;
  }
  EXPECT_GT(nodesSeen, 0);
  EXPECT_EQ(nodesDrawnOtherwise, nodesSeen);
  // Without active selections nothing is marked.
  ExecNet("DELETE FROM ACTSEL WHERE PERSON = 2");
  CKrenoltView* plain = OpenZoomed(0.5);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(WrongNodeMarks(plain, {}, &count), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(plain->GetDocument()->m_nSelActive, 0);
}

// 32829 shows the selection dialog; a document added there and run marks its objects on the map, in
// the rows of ACTSEL too. Cancelled without a change, the dialog marks nothing.
TEST_F(LinksSelectionTest, TheRefreshCommandShowsTheDialogAndItsRunMarksTheMap) {
  bool shown = false;
  WhenActive<CDialSel>([&](CDialSel& d) {
    shown = true;
    ulm::testing::Click(d.GetDlgItem(IDCANCEL)->m_hWnd);
  });
  view->SendMessage(WM_COMMAND, 32829);
  EXPECT_TRUE(shown);
  int count = 0;
  EXPECT_EQ(WrongNodeMarks(view, {}, &count), 0);
  shown = false;
  WhenActive<CDialSel>([&](CDialSel& d) {
    shown = true;
    for (int i = 0; i < d.m_lstDocs.GetCount(); ++i) {
      CString s;
      d.m_lstDocs.GetText(i, s);
      s.TrimRight();
      if (s == "Узлы по типам (выборка)") d.m_lstDocs.SetCurSel(i);
    }
    ulm::testing::Click(d.GetDlgItem(3157)->m_hWnd);
    ulm::testing::Click(d.GetDlgItem(3155)->m_hWnd);
  });
  view->SendMessage(WM_COMMAND, 32829);
  EXPECT_TRUE(shown);
  EXPECT_EQ(NetRows("SELECT PERSON, CODDOC FROM ACTSEL"),
            (std::vector<std::vector<std::string>>{{"2", kByType}}));
  EXPECT_EQ(WrongNodeMarks(view, ExpectedNodeMarks(), &count), 0);
  EXPECT_GT(count, 3);
  EXPECT_EQ(view->GetDocument()->m_nSelActive, 1);
  EXPECT_EQ(boxes->Count(), 0u);
}

// The path selections read the pair's stored values back without a window, as 33035 (the path's,
// lists 25 and 26), 33327 (the trace's, 27) and 33432 (the local selection's, 77) run CSelect; it
// hands them out as the two values the map gives the path deletion, whose dialog the commands show.
TEST_F(LinksSelectionTest, ThePathSelectionsReadTheirPairsValuesBack) {
  auto execCity = [](const std::string& sql) {
    ASSERT_EQ(GetCurDB(CBS_CITY)->ExecuteSQLNet(sql.c_str()), 1) << sql;
  };
  const std::string branches = std::to_string(demo::kSelLongBranchesDoc);
  execCity("DELETE FROM listdocs WHERE LISTDOC IN (25, 27, 77)");
  for (int list : {25, 27, 77}) {
    execCity("INSERT INTO listdocs (LISTDOC, NUMDOC, CODDOC) VALUES (" + std::to_string(list) + ", 1, " +
             kByType + ")");
    execCity("INSERT INTO listdocs (LISTDOC, NUMDOC, CODDOC) VALUES (" + std::to_string(list) + ", 2, " +
             branches + ")");
  }
  ExecNet("INSERT INTO parsel (PERSON, CODDOC, NUMVAR, VALVAR) VALUES (2, " + kByType + ", 1, '17')");
  ExecNet("INSERT INTO parsel (PERSON, CODDOC, NUMVAR, VALVAR) VALUES (2, " + branches + ", 1, '23')");
  for (BYTE kind : {1, 2, 3}) {
    SCOPED_TRACE(int(kind));
    CSelect sel;
    sel.m_byNoAreaMode = kind;
    ASSERT_TRUE(sel.CallSelect());
    EXPECT_EQ(sel.m_nOut1, 17);
    EXPECT_EQ(sel.m_nOut2, 23);
    EXPECT_EQ(sel.m_arNum.GetSize(), 0);
  }
  // Without a rectangle or a kind, or a path without its number: refused with a message.
  CSelect noArea;
  EXPECT_FALSE(noArea.CallSelect());
  CSelect noPath;
  noPath.m_nSqxB = noPath.m_nSqyB = 0;
  noPath.m_nSqxE = noPath.m_nSqyE = 10;
  noPath.m_bPath = 1;
  EXPECT_FALSE(noPath.CallSelect());
  EXPECT_EQ(boxes->Count(), 2u);
  // The commands hand the pairs to the hydraulic library's deletion dialog, which lists the person's
  // paths; cancelled, it leaves the stored selections as they were.
  const auto before = NetRows("SELECT PERSON, CODDOC, VALVAR FROM parsel ORDER BY CODDOC");
  for (UINT id : {33035u, 33327u, 33432u}) {
    SCOPED_TRACE(id);
    bool deletion = false;
    WhenActive<CDialog>([&](CDialog& d) {
      deletion = d.GetDlgItem(10306) != nullptr;
      ulm::testing::Click(d.GetDlgItem(IDCANCEL)->m_hWnd);
    });
    view->SendMessage(WM_COMMAND, id);
    EXPECT_TRUE(deletion);
  }
  EXPECT_EQ(NetRows("SELECT PERSON, CODDOC, VALVAR FROM parsel ORDER BY CODDOC"), before);
}
