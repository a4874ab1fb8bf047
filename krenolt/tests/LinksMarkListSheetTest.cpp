// The marked-lists sheet on a map window over the demo town, by real clicks: the two lists of a
// page, copying and removing between them, what OK writes to the map's marks and to the stored
// list, and which pages the sheet has.
#include "LinkWindowTest.h"
#include "krenolt/IniFunc.h"
#include "krenolt/MarkListSheet.h"
#include "semvolt/NetObjects.h"
#include "testing/UiTestApp.h"
#include "../res/links.h"

namespace {

using ulm::testing::Click;
using ulm::testing::ClickAt;

class LinksMarkListSheetTest : public LinkWindowTest {
 protected:
  void SetUp() override {
    LinkWindowTest::SetUp();
    if (HasFatalFailure()) return;
    app->PERSON = 7;
    SetKrenoltIniFile(folder.File("Fasq.ini").c_str());
  }
  void TearDown() override {
    LinkWindowTest::TearDown();
    SetKrenoltIniFile("Fasq.ini");
  }
  // The numbers of the first objects of a kind of the current base.
  std::vector<long> Numbers(int kind, int count) {
    std::vector<long> out;
    for (POSITION pos = view->GetDocument()->m_ObjList.GetHeadPosition(); pos && int(out.size()) < count;) {
      CScrObj* o = view->GetDocument()->m_ObjList.GetNext(pos);
      if (o->m_VIDOBJ == kind && o->m_NREG == GetCurBaseNum() &&
          std::find(out.begin(), out.end(), long(o->m_NUM)) == out.end())
        out.push_back(o->m_NUM);
    }
    return out;
  }
  void Mark(int kind, long number) { MarkObjectByNumber(true, true, GetCurBaseNum(), kind, int(number), -1); }
  std::vector<long> Marked(int kind) {
    std::vector<long> out;
    for (POSITION pos = MarkedList().GetHeadPosition(); pos;) {
      auto* o = static_cast<CScrObj*>(MarkedList().GetNext(pos));
      if (o->m_VIDOBJ == kind) out.push_back(o->m_NUM);
    }
    return out;
  }
  static std::vector<std::string> Texts(CListBox& box) {
    std::vector<std::string> out;
    for (int i = 0; i < box.GetCount(); ++i) {
      CString s;
      box.GetText(i, s);
      out.push_back(s.GetString());
    }
    return out;
  }
  static void ClickRow(CListBox& box, int row, UINT keys = 0) {
    CRect r;
    box.GetItemRect(row, &r);
    if (keys) {
      ulm::testing::PressAt(box.m_hWnd, r.left + 5, r.CenterPoint().y, MK_LBUTTON, keys);
      ulm::testing::ReleaseAt(box.m_hWnd, r.left + 5, r.CenterPoint().y, MK_LBUTTON, keys);
    } else {
      ClickAt(box.m_hWnd, r.left + 5, r.CenterPoint().y);
    }
  }
  static CString BranchName(long nbranch) {
    CNameBranch rs(GetCurDB(CBS_NET));
    rs.m_strFilter.Format("NBRANCH=%ld", nbranch);
    if (sOpen(&rs, 1) != 1 || rs.IsEOF()) return "";
    return rs.GetBranchName(false);
  }
};

// The branches page: a stored number whose branch is gone is not shown but written back; copying
// adds each branch once; removing from either list acts on the rows chosen; OK writes the marks
// and the stored list and keeps the sheet's height.
TEST_F(LinksMarkListSheetTest, BranchesAreCopiedAndRemovedBetweenTheLists) {
  const std::vector<long> b = Numbers(VID_BRANCH, 3);
  ASSERT_EQ(b.size(), 3u);
  Mark(VID_BRANCH, b[0]);
  Mark(VID_BRANCH, b[1]);
  Mark(VID_NODE, Numbers(VID_NODE, 1).at(0));
  ASSERT_TRUE(WriteListMark(7, VID_BRANCH, {b[1], 999999, b[2]}));
  view->m_editMode = 3;
  std::vector<std::string> marked, stored, afterCopy, afterRemove, captions;
  int kind = -1;
  WhenActive<CPrShMList>([&](CPrShMList& sheet) {
    auto* page = static_cast<CPrPgMList*>(sheet.GetActivePage());
    kind = page->m_nKind;
    marked = Texts(page->m_list[1]);
    stored = Texts(page->m_list[0]);
    ClickRow(page->m_list[1], 0);  // b0 on the map
    ClickRow(page->m_list[1], 1, MK_CONTROL);  // and b1, already stored
    for (UINT id : {IDC_MARKLIST_REMOVE, IDC_MARKLIST_COPY, IDC_MARKLIST_ALL}) {
      CString t;
      page->GetDlgItemText(id, t);
      captions.push_back(t.GetString());
    }
    Click(page->GetDlgItem(IDC_MARKLIST_COPY)->m_hWnd);
    afterCopy = Texts(page->m_list[0]);
    ClickRow(page->m_list[0], 0);  // b1 out of the stored list
    Click(page->GetDlgItem(IDC_MARKLIST_REMOVE)->m_hWnd);
    ClickRow(page->m_list[0], 1);  // then b0, now at the second row
    Click(page->GetDlgItem(IDC_MARKLIST_REMOVE)->m_hWnd);
    afterRemove = Texts(page->m_list[0]);
    ClickRow(page->m_list[1], 1);  // b1 off the map
    Click(page->GetDlgItem(IDC_MARKLIST_REMOVE)->m_hWnd);
    Click(sheet.GetDlgItem(IDOK)->m_hWnd);
  });
  view->SendMessage(WM_COMMAND, 32826);
  EXPECT_EQ(kind, int(VID_BRANCH));
  const std::string n0 = BranchName(b[0]).GetString(), n1 = BranchName(b[1]).GetString(),
                    n2 = BranchName(b[2]).GetString();
  EXPECT_EQ(marked, (std::vector<std::string>{n0, n1}));
  EXPECT_EQ(stored, (std::vector<std::string>{n1, n2}));
  EXPECT_EQ(captions, (std::vector<std::string>{"<- Удалить", "Копировать->", "<- Все"}));
  EXPECT_EQ(afterCopy, (std::vector<std::string>{n1, n2, n0}));
  EXPECT_EQ(afterRemove, (std::vector<std::string>{n2}));
  std::vector<long> read;
  ASSERT_TRUE(ReadListMark(7, VID_BRANCH, read));
  EXPECT_EQ(read, (std::vector<long>{999999, b[2]}));
  EXPECT_EQ(Marked(VID_BRANCH), (std::vector<long>{b[0]}));
  EXPECT_EQ(Marked(VID_NODE).size(), 1u);  // other kinds keep their marks
  EXPECT_GE(app->PrShMListHeight, CPrShMList::kMinHeight);
  EXPECT_EQ(GetGlobalInt(-1, "PrShMListHeight"), app->PrShMListHeight);
}

// Cancel writes nothing and keeps the stored height.
TEST_F(LinksMarkListSheetTest, CancelChangesNothing) {
  const std::vector<long> b = Numbers(VID_BRANCH, 1);
  Mark(VID_BRANCH, b.at(0));
  app->PrShMListHeight = 123;
  view->m_editMode = 3;
  WhenActive<CPrShMList>([&](CPrShMList& sheet) {
    auto* page = static_cast<CPrPgMList*>(sheet.GetActivePage());
    ClickRow(page->m_list[1], 0);
    Click(page->GetDlgItem(IDC_MARKLIST_COPY)->m_hWnd);
    Click(page->GetDlgItem(IDC_MARKLIST_REMOVE)->m_hWnd);
    Click(sheet.GetDlgItem(IDCANCEL)->m_hWnd);
  });
  view->SendMessage(WM_COMMAND, 32826);
  std::vector<long> read;
  ASSERT_TRUE(ReadListMark(7, VID_BRANCH, read));
  EXPECT_TRUE(read.empty());
  EXPECT_EQ(Marked(VID_BRANCH), b);
  EXPECT_EQ(app->PrShMListHeight, 123);
}

// The nodes page marks nodes with their type and name from the node table; a node that is gone
// is not marked again. An empty stored list deletes the person's rows of that kind.
TEST_F(LinksMarkListSheetTest, NodesAreMarkedWithTheirTypeAndName) {
  const long n = Numbers(VID_NODE, 1).at(0);
  MarkedList().AddTail(new CScrObj);  // a mark of another kind first
  static_cast<CScrObj*>(MarkedList().GetHead())->m_VIDOBJ = VID_EDGE;
  static_cast<CScrObj*>(MarkedList().GetHead())->m_NUMPOINT = -1;
  Mark(VID_NODE, n);
  Mark(VID_NODE, 987654);
  ASSERT_TRUE(WriteListMark(7, VID_NODE, {n}));
  view->m_editMode = 2;
  WhenActive<CPrShMList>([&](CPrShMList& sheet) {
    auto* page = static_cast<CPrPgMList*>(sheet.GetActivePage());
    ClickRow(page->m_list[0], 0);
    Click(page->GetDlgItem(IDC_MARKLIST_REMOVE)->m_hWnd);
    Click(sheet.GetDlgItem(IDOK)->m_hWnd);
  });
  view->SendMessage(WM_COMMAND, 32826);
  ASSERT_EQ(Marked(VID_NODE), (std::vector<long>{n}));
  CReNode node;
  node.m_strFilter.Format("NUMNODE=%ld", n);
  ASSERT_EQ(sOpen(&node, 1), 1);
  ASSERT_FALSE(node.IsEOF());
  auto* o = static_cast<CScrObj*>(MarkedList().GetTail());
  EXPECT_EQ(o->m_TYPE, node.m_TYPENODE);
  EXPECT_EQ(o->m_NAME, node.m_NAMENODE);
  EXPECT_EQ(o->m_CNNUM, GetCurCnNum());
  EXPECT_EQ(Marked(VID_EDGE).size(), 1u);
  std::vector<long> read;
  ASSERT_TRUE(ReadListMark(7, VID_NODE, read));
  EXPECT_TRUE(read.empty());
}

// Lines and edges have pages only when they are loaded; the start page is the page of the edit
// mode's kind when the sheet has it, else the first.
TEST_F(LinksMarkListSheetTest, PagesAndStartPage) {
  struct Case {
    bool lines, edges;
    int mode;
    int pages, kind;
  };
  const Case cases[] = {{false, false, 4, 2, VID_NODE}, {true, false, 4, 3, VID_LINE},
                        {false, true, 5, 3, VID_EDGE},  {false, true, 4, 3, VID_NODE},
                        {true, true, 5, 4, VID_EDGE},   {true, true, 3, 4, VID_BRANCH},
                        {true, true, 7, 4, VID_NODE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    MARKLISTPAGES pages;
    pages.lines = c.lines;
    pages.edges = c.edges;
    CPrShMList sheet(view, c.mode, pages);
    int count = -1, kind = -1;
    WhenActive<CPrShMList>([&](CPrShMList& s) {
      count = s.GetPageCount();
      kind = static_cast<CPrPgMList*>(s.GetActivePage())->m_nKind;
      Click(s.GetDlgItem(IDCANCEL)->m_hWnd);
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(count, c.pages);
    EXPECT_EQ(kind, c.kind);
  }
}

// Address names of the town's lines by the address level, through the network base's stored
// queries NameArea and NameAreaD of the demo town, each piece trimmed on the right.
TEST_F(LinksMarkListSheetTest, AddressNamesByLevel) {
  // Every line of the town base with an address area; its address and the names of its street
  // and district read table by table.
  demo::Rows lines = Query(2, "SELECT NUMLINE, NUMAREA FROM arealine ORDER BY NUMLINE");
  ASSERT_FALSE(lines.empty());
  auto trimmed = [](std::string t) {
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
  };
  auto listName = [&](const std::string& number) {
    demo::Rows r = Query(4, "SELECT NAME FROM listname WHERE NUMNAME = " + number);
    return r.size() == 1 ? trimmed(r[0][0]) : std::string("?");
  };
  for (BYTE level : {BYTE(1), BYTE(2), BYTE(3)}) {
    app->LevAdr = level;
    CMarkNames names(VID_LINE);
    ASSERT_TRUE(names.IsOpen()) << int(level);
    for (const auto& line : lines) {
      demo::Rows area = Query(4, "SELECT ADDRESS, STREET, DISTRICT FROM area WHERE NUMAREA = " + line[1]);
      ASSERT_EQ(area.size(), 1u);
      std::string address = trimmed(area[0][0]), street = listName(area[0][1]), district = listName(area[0][2]);
      std::string expected = level == 1   ? street + " " + address
                             : level == 2 ? district + " " + street + " " + address
                                          : address;
      CString name;
      EXPECT_TRUE(names.Find(std::stol(line[0]), name)) << line[0];
      EXPECT_EQ(std::string(name), expected) << "line " << line[0] << ", level " << int(level);
    }
    // A street line has no address.
    CString none;
    EXPECT_FALSE(names.Find(1, none)) << std::string(none);
  }
}

}  // namespace
