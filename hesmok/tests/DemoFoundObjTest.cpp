// The search-result lists over the demo town, on both engines, with their real dialogs: the
// parameter search of one object (ParamSearch, ParSearchXY in list mode 0), of several objects
// (MultiParamSearch), a document run for its rows alone (OrderSearchData), the universal search
// object of the passport library (CallSearch, CallSearchNext, CallSearchTree) and the search over
// two bases sharing the documents base, whose list names each object's base.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DemoBasesTest.h"
#include "DemoDocumentRows.h"
#include "DemoSearchDocs.h"
#include "hesmok/DialRef.h"
#include "hesmok/DialSearchDoc.h"
#include "hesmok/DialVar.h"
#include "hesmok/FoundObjDlg.h"
#include "hesmok/Search.h"
#include "hesmok/Resource.h"
#include "hesmok/UnivDoc.h"
#include "semvolt/CurBases.h"
#include "semvolt/NameSqPl.h"
#include "system/Profile.h"
#include "testing/MessageBoxAnswerer.h"
#include "testing/UiModalActs.h"
#include "testing/UiTestApp.h"

using namespace demotest;

namespace {

std::string Text(const CString& s) {
  return std::string(static_cast<const char*>(s));
}

class DemoFoundObjTest : public DemoBasesTest {
 protected:
  void SetUp() override {
    DemoBasesTest::SetUp();
    if (HasFatalFailure()) return;
    Open();
  }
  // The search documents' list: the document of that title is chosen.
  static void ChooseDocument(ulm::testing::ModalActs& acts, const std::string& title) {
    acts.Then<CDialSearchDoc>([title](CDialSearchDoc& d) {
      int found = -1;
      for (int i = 0; i < d.m_lstDocs.GetCount(); ++i) {
        CString text;
        d.m_lstDocs.GetText(i, text);
        text.Trim();
        if (Text(text) == title) found = i;
      }
      ASSERT_GE(found, 0) << title;
      d.m_lstDocs.SetCurSel(found);
      ulm::testing::Click(d.GetDlgItem(3002)->m_hWnd);
    });
  }
  // The nodes-by-type document's parameter: the type typed and the query run.
  static void EnterType(ulm::testing::ModalActs& acts, const char* type) {
    acts.Then<CDialVar>([type](CDialVar& d) {
      d.m_arrEditReal[0].SetWindowText(type);
      ulm::testing::Click(d.GetDlgItem(3012)->m_hWnd);
    });
  }
  // The nodes of a type that have a screen object, in number order: number, name.
  demo::Rows NodesOfType(const std::string& types) {
    return Query(std::string("Ulm_Scr"),
                 "SELECT n.NUMNODE, n.NAMENODE FROM node n, scr s WHERE s.VIDOBJ = 3 AND s.NUM = n.NUMNODE AND "
                 "n.TYPENODE IN (" +
                     types + ") ORDER BY n.NUMNODE");
  }
  // The universal search object as the passport library fills it: the graphics base as the
  // documents base, the city base, rizire.ini's section Region and the lists.
  static void Ready(CUnivDoc& u, const std::string& lists) {
    u.m_pDocDb = GetCurDB(14);
    u.m_pCityDb = GetCurDB(3);
    u.m_strIniFile = "./rizire.ini";
    u.m_strIniSection = "Region";
    u.m_strDocLists = lists.c_str();
  }
  static std::string ListText(CListCtrl& list, int item, int column) { return Text(list.GetItemText(item, column)); }
};

}  // namespace

// ParamSearch with two documents in its list: the nodes-by-type document is chosen, its type asked,
// and the result list (template 3133) shows the nodes of that type under the described headings; the
// second row taken gives its kind, number and name, and the chosen row's values are kept in the
// section SEARCH of the settings file.
TEST_F(DemoFoundObjTest, ParamSearchTakesTheChosenRowOfTheResultList) {
  const demo::Rows nodes = NodesOfType("4");
  ASSERT_GE(nodes.size(), 2u);
  ulm::testing::ModalActs acts;
  ChooseDocument(acts, "Узлы по типу");
  EnterType(acts, "4");
  CString caption, heading;
  int rows = -1, columns = -1;
  std::string secondName;
  acts.Then<CFoundObjDlg>([&](CFoundObjDlg& d) {
    d.GetWindowText(caption);
    rows = d.m_lstFound.GetItemCount();
    columns = 0;
    LVCOLUMN column = {};
    column.mask = LVCF_WIDTH;
    while (d.m_lstFound.GetColumn(columns, &column)) ++columns;
    secondName = ListText(d.m_lstFound, 1, 0);
    EXPECT_EQ(ListText(d.m_lstFound, 1, 1), "4");
    EXPECT_FALSE(d.GetDlgItem(3168)->IsWindowEnabled());
    d.m_lstFound.SetItemState(0, 0, LVIS_SELECTED);
    d.m_lstFound.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    ulm::testing::Click(d.GetDlgItem(3004)->m_hWnd);
  });
  BYTE kind = 0;
  long num = 0;
  CString name;
  int done = 0;
  const int result = ParamSearch("./Fasq.ini", "Nreg_10", std::to_string(demo::kNodeSearchList).c_str(), &kind, &num,
                                 &name, &done, 1);
  EXPECT_EQ(acts.Pending(), 0u);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(kind, 3);
  EXPECT_EQ(rows, int(nodes.size()));
  EXPECT_EQ(columns, 2);
  EXPECT_EQ(Text(caption), "Узлы по типу: найдено " + std::to_string(nodes.size()));
  EXPECT_EQ(num, std::stol(nodes[1][0]));
  EXPECT_EQ(Text(name), nodes[1][1]);
  EXPECT_EQ(secondName, nodes[1][1]);
  char kept[64] = "";
  GetPrivateProfileString("SEARCH", "NUM", "", kept, sizeof kept, "./Fasq.ini");
  EXPECT_EQ(std::string(kept), nodes[1][0]);
  GetPrivateProfileString("SEARCH", "TYPENODE", "", kept, sizeof kept, "./Fasq.ini");
  EXPECT_EQ(std::string(kept), "4");
}

// ParSearchXY in list mode 0: the place search's single document lists the node in the result list;
// the centre comes from the row and the base is left as the caller set it. Cancel in the list of a
// document chosen without the documents' list goes back to its parameters; Cancel there ends the
// search with the coordinates the search set at its start.
TEST_F(DemoFoundObjTest, ParSearchXYInListModeZeroUsesTheResultList) {
  auto rows = Query(std::string("Ulm_Scr"),
                    "SELECT MIN(n.NUMNODE), n.NAMENODE, MIN(s.XCENTER), MIN(s.YCENTER) FROM node n, scr s WHERE "
                    "s.VIDOBJ = 3 AND s.NUM = n.NUMNODE AND n.NAMENODE IS NOT NULL GROUP BY n.NAMENODE HAVING "
                    "COUNT(*) = 1 ORDER BY 1");
  ASSERT_FALSE(rows.empty());
  auto enterName = [&](ulm::testing::ModalActs& acts) {
    acts.Then<CDialVar>([&](CDialVar& d) {
      d.m_arrEdit[0].SetWindowText(rows[0][1].c_str());
      ulm::testing::Click(d.GetDlgItem(3012)->m_hWnd);
    });
  };
  ulm::testing::ModalActs acts;
  enterName(acts);
  acts.Then<CFoundObjDlg>([&](CFoundObjDlg& d) { ulm::testing::Click(d.GetDlgItem(3004)->m_hWnd); });
  BYTE kind = 0, code = 0;
  long num = 0;
  CString name;
  double x = 0, y = 0;
  int done = 0, base = -7;
  int result = ParSearchXY("./Fasq.ini", "Nreg_10", "44", &kind, &num, &name, &x, &y, 0, &code, &done, 1, base);
  EXPECT_EQ(acts.Pending(), 0u);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(num, std::stol(rows[0][0]));
  EXPECT_EQ(Text(name), rows[0][1]);
  EXPECT_DOUBLE_EQ(x, std::stod(rows[0][2]));
  EXPECT_DOUBLE_EQ(y, std::stod(rows[0][3]));
  EXPECT_EQ(base, -7);
  ulm::testing::ModalActs cancel;
  enterName(cancel);
  cancel.Then<CFoundObjDlg>([&](CFoundObjDlg& d) { ulm::testing::Click(d.GetDlgItem(IDCANCEL)->m_hWnd); });
  cancel.Then<CDialVar>([&](CDialVar& d) { ulm::testing::Click(d.GetDlgItem(IDCANCEL)->m_hWnd); });
  x = y = 0;
  result = ParSearchXY("./Fasq.ini", "Nreg_10", "44", &kind, &num, &name, &x, &y, 0, &code, &done, 1, base);
  EXPECT_EQ(cancel.Pending(), 0u);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(x, 1.0);
  EXPECT_EQ(y, 1.0);
}

// MultiParamSearch: the sources and boilers (no parameter) are listed in the several-objects list
// (template 3534); both rows taken fill the three arrays in list order (the names
// array too, the rows having no second text).
TEST_F(DemoFoundObjTest, MultiParamSearchTakesEverySelectedRowInListOrder) {
  const demo::Rows nodes = NodesOfType("1, 2");
  ASSERT_GE(nodes.size(), 2u);
  ulm::testing::ModalActs acts;
  ChooseDocument(acts, "Источники и котельные");
  int rows = -1;
  acts.Then<CFoundMultiDlg>([&](CFoundMultiDlg& d) {
    rows = d.m_lstFound.GetItemCount();
    EXPECT_EQ(d.GetDlgItem(3143), nullptr);
    d.m_lstFound.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    d.m_lstFound.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    ulm::testing::Click(d.GetDlgItem(3004)->m_hWnd);
  });
  BYTE kind = 0;
  CArray<long, long> nums;
  CArray<CString, CString> names, texts;
  int spare = 77;
  const int result = MultiParamSearch("./Fasq.ini", "Nreg_10", std::to_string(demo::kNodeTreeSearchList).c_str(),
                                      &kind, &nums, &names, &texts, &spare, 1);
  EXPECT_EQ(acts.Pending(), 0u);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(spare, 77);
  EXPECT_EQ(rows, int(nodes.size()));
  ASSERT_EQ(nums.GetSize(), 2);
  ASSERT_EQ(names.GetSize(), 2);
  ASSERT_EQ(texts.GetSize(), 2);
  EXPECT_EQ(nums[0], std::stol(nodes[0][0]));
  EXPECT_EQ(nums[1], std::stol(nodes[1][0]));
  EXPECT_EQ(Text(names[1]), nodes[1][1]);
  EXPECT_EQ(Text(texts[0]), nodes[0][1]);
}

// OrderSearchData: the given document's query runs after its parameter dialog and its open result set
// is handed over; an empty result with the values left as they are gives 0 and nothing.
TEST_F(DemoFoundObjTest, OrderSearchDataHandsTheResultSetOver) {
  const demo::Rows nodes = NodesOfType("4");
  ulm::testing::ModalActs acts;
  EnterType(acts, "4");
  CRECQDATA* result = nullptr;
  ASSERT_EQ(OrderSearchData("./Fasq.ini", "Nreg_10", "Узлы по типу", demo::kNodesByTypeSearchDoc,
                            "qFindNodesByType", &result),
            1);
  ASSERT_NE(result, nullptr);
  int count = 0;
  for (result->RequeryNet(); !result->IsEOF(); result->MoveNext()) ++count;
  EXPECT_EQ(count, int(nodes.size()));
  result->Close();
  delete result;
  ulm::testing::ModalActs empty;
  EnterType(empty, "99");
  m_boxes->Answer("Изменить значения", IDNO);
  result = nullptr;
  EXPECT_EQ(OrderSearchData("./Fasq.ini", "Nreg_10", "Узлы по типу", demo::kNodesByTypeSearchDoc,
                            "qFindNodesByType", &result),
            0);
  EXPECT_EQ(result, nullptr);
  EXPECT_TRUE(m_boxes->Shown("Изменить значения"));
  m_boxes->Clear();
}

// The universal search object as the passport library calls it: CallSearch takes the first row with
// the wanted columns (the number from [num]) and the chosen row's columns in its two lists, and keeps
// the type entered; CallSearchNext runs the same document with that value unasked and takes the
// second row. Missing bases or lists are told and run nothing.
TEST_F(DemoFoundObjTest, TheUniversalSearchTakesARowAndRepeatsItsSearch) {
  const demo::Rows nodes = NodesOfType("4");
  ASSERT_GE(nodes.size(), 2u);
  CUnivDoc u;
  Ready(u, std::to_string(demo::kNodeTreeSearchList));
  u.m_nColCount = 2;
  u.m_astrColName[0] = "NUM";
  u.m_astrColName[1] = "TYPENODE";
  ulm::testing::ModalActs acts;
  ChooseDocument(acts, "Узлы по типу");
  EnterType(acts, "4");
  acts.Then<CFoundObjDlg>([&](CFoundObjDlg& d) {
    EXPECT_TRUE(d.GetDlgItem(3143)->IsWindowEnabled());
    ulm::testing::Click(d.GetDlgItem(3004)->m_hWnd);
  });
  ASSERT_EQ(u.CallSearch(), 1);
  EXPECT_EQ(acts.Pending(), 0u);
  EXPECT_EQ(u.m_nObjNum, std::stol(nodes[0][0]));
  EXPECT_EQ(Text(u.m_strObjName), nodes[0][1]);
  EXPECT_EQ(u.m_nValCount, 2);
  EXPECT_EQ(Text(u.m_astrColValue[0]), nodes[0][0]);
  EXPECT_EQ(Text(u.m_astrColValue[1]), "4");
  EXPECT_EQ(u.m_nDocCode, demo::kNodesByTypeSearchDoc);
  EXPECT_EQ(u.m_nParCount, 1);
  EXPECT_EQ(std::stod(Text(u.m_astrParValue[0])), 4.0);
  ASSERT_EQ(u.m_plstSecond->GetCount(), 3);
  EXPECT_EQ(Text(u.m_plstSecond->GetHead()), "NUM");
  EXPECT_EQ(Text(u.m_plstFirst->GetTail()), "4");
  ulm::testing::ModalActs next;
  next.Then<CFoundObjDlg>([&](CFoundObjDlg& d) {
    d.m_lstFound.SetItemState(0, 0, LVIS_SELECTED);
    d.m_lstFound.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    ulm::testing::Click(d.GetDlgItem(3004)->m_hWnd);
  });
  ASSERT_EQ(u.CallSearchNext(), 1);
  EXPECT_EQ(next.Pending(), 0u);
  EXPECT_EQ(u.m_nObjNum, std::stol(nodes[1][0]));
  EXPECT_EQ(u.m_nCurRow, 1);
  EXPECT_EQ(u.m_pResult, nullptr);
  // What the search cannot start without.
  CUnivDoc noBases;
  noBases.m_strDocLists = "45";
  m_boxes->Answer("CDatabNet", IDOK);
  EXPECT_EQ(noBases.CallSearch(), 0);
  CUnivDoc noLists;
  noLists.m_pDocDb = GetCurDB(14);
  noLists.m_pCityDb = GetCurDB(3);
  m_boxes->Answer("списки документов", IDOK);
  EXPECT_EQ(noLists.CallSearchTree(), 0);
  EXPECT_EQ(m_boxes->Count(), 2u);
  m_boxes->Clear();
}

// The result list's other ways out through the universal search: button 3143 goes back to the
// documents (Cancel there: 0, and the documents' list was left by Cancel, not by 3143); Cancel in the
// list ends the search with m_bFinish.
TEST_F(DemoFoundObjTest, TheResultListsBackAndCancelEndTheUniversalSearch) {
  CUnivDoc u;
  Ready(u, std::to_string(demo::kNodeTreeSearchList));
  u.m_nColCount = 1;
  u.m_astrColName[0] = "NUM";
  ulm::testing::ModalActs acts;
  ChooseDocument(acts, "Источники и котельные");
  acts.Then<CFoundObjDlg>([&](CFoundObjDlg& d) { ulm::testing::Click(d.GetDlgItem(3143)->m_hWnd); });
  acts.Then<CDialSearchDoc>([&](CDialSearchDoc& d) { ulm::testing::Click(d.GetDlgItem(IDCANCEL)->m_hWnd); });
  EXPECT_EQ(u.CallSearch(), 0);
  EXPECT_EQ(acts.Pending(), 0u);
  EXPECT_EQ(u.m_bDocOther, 0);
  ulm::testing::ModalActs cancel;
  ChooseDocument(cancel, "Источники и котельные");
  cancel.Then<CFoundObjDlg>([&](CFoundObjDlg& d) { ulm::testing::Click(d.GetDlgItem(IDCANCEL)->m_hWnd); });
  EXPECT_EQ(u.CallSearch(), 0);
  EXPECT_EQ(cancel.Pending(), 0u);
  EXPECT_EQ(u.m_bFinish, 1);
  EXPECT_EQ(u.m_bBack, 0);
  EXPECT_EQ(u.m_bGoOn, 0);
}

// A search kept to the map's area (the documents' box 3151 checked) names the area's first and last
// sheets in the result list's caption through the caller's sheet namer; without a namer, or outside
// the area, the caption tells only the document and the count.
TEST_F(DemoFoundObjTest, AnAreaSearchNamesItsSheetsInTheResultListsCaption) {
  WritePrivateProfileString("Region", "SQXBSEARCH", "0", "./rizire.ini");
  WritePrivateProfileString("Region", "SQYBSEARCH", "0", "./rizire.ini");
  WritePrivateProfileString("Region", "SQXESEARCH", "3", "./rizire.ini");
  WritePrivateProfileString("Region", "SQYESEARCH", "2", "./rizire.ini");
  CNameSqPl namer(GetCurDB(CBS_TOWN), GetCurDB(CBS_TOWNNAMES));
  const std::string first = Text(namer.NameSq(0, 0)), last = Text(namer.NameSq(3, 2));
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(last.empty());
  struct Case {
    bool namer, area;
    bool named;
  };
  for (const Case& c : {Case{true, true, true}, Case{false, true, false}, Case{true, false, false}}) {
    SCOPED_TRACE(std::to_string(c.namer) + std::to_string(c.area));
    CUnivDoc u;
    Ready(u, std::to_string(demo::kNodeTreeSearchList));
    if (c.namer) u.m_pNameSq = &namer;
    ulm::testing::ModalActs acts;
    acts.Then<CDialSearchDoc>([&](CDialSearchDoc& d) {
      for (int i = 0; i < d.m_lstDocs.GetCount(); ++i) {
        CString text;
        d.m_lstDocs.GetText(i, text);
        if (Text(text.Trim()) == "Источники и котельные") d.m_lstDocs.SetCurSel(i);
      }
      static_cast<CButton*>(d.GetDlgItem(IDC_HM_SEARCH_AREA))->SetCheck(c.area ? 1 : 0);
      ulm::testing::Click(d.GetDlgItem(3002)->m_hWnd);
    });
    CString caption;
    acts.Then<CFoundObjDlg>([&](CFoundObjDlg& d) {
      d.GetWindowText(caption);
      ulm::testing::Click(d.GetDlgItem(IDCANCEL)->m_hWnd);
    });
    EXPECT_EQ(u.CallSearch(), 0);
    EXPECT_EQ(acts.Pending(), 0u);
    const std::string sheets = ", листы " + first + " - " + last;
    const std::string text = Text(caption);
    EXPECT_EQ(text.find("Источники и котельные"), 0u) << text;
    EXPECT_EQ(text.size() >= sheets.size() && text.compare(text.size() - sheets.size(), sheets.size(), sheets) == 0,
              c.named)
        << text;
  }
}

// CallSearchTree in tree mode: both documents of the list are searched in turn, their result lists
// run unseen and collect the rows' names (the nodes of the type typed, then the sources and boilers);
// the titles are the documents'.
TEST_F(DemoFoundObjTest, TheTreeSearchCollectsTheNamesOfBothDocuments) {
  const demo::Rows typed = NodesOfType("4");
  const demo::Rows sources = NodesOfType("1, 2");
  CUnivDoc u;
  Ready(u, std::to_string(demo::kNodeTreeSearchList));
  u.m_bTree = 1;
  CArray<CString, CString> first, second;
  u.m_paTree1 = &first;
  u.m_paTree2 = &second;
  ulm::testing::ModalActs acts;
  EnterType(acts, "4");
  EXPECT_EQ(u.CallSearchTree(), 1);
  EXPECT_EQ(acts.Pending(), 0u);
  EXPECT_EQ(u.m_nDocCount, 2);
  EXPECT_EQ(Text(u.m_astrTreeTitle[0]), "Узлы по типу");
  EXPECT_EQ(Text(u.m_astrTreeTitle[1]), "Источники и котельные");
  ASSERT_EQ(first.GetSize(), int(typed.size()));
  ASSERT_EQ(second.GetSize(), int(sources.size()));
  EXPECT_EQ(Text(first[0]), typed[0][1]);
  EXPECT_EQ(Text(second[int(sources.size()) - 1]), sources.back()[1]);
}

// A document whose columns do not name its objects (no NAMOBJ or NAME) cannot serve the tree: told
// with its code, and the search does not go on.
TEST_F(DemoFoundObjTest, ATreeSearchNeedsANameColumn) {
  CUnivDoc u;
  Ready(u, "44");
  u.m_bTree = 1;
  CArray<CString, CString> names;
  u.m_paTree1 = &names;
  auto rows = Query(std::string("Ulm_Net"), "SELECT NAMENODE FROM node WHERE NAMENODE IS NOT NULL ORDER BY NUMNODE");
  ASSERT_FALSE(rows.empty());
  ulm::testing::ModalActs acts;
  acts.Then<CDialVar>([&](CDialVar& d) {
    d.m_arrEdit[0].SetWindowText(rows[0][0].c_str());
    ulm::testing::Click(d.GetDlgItem(3012)->m_hWnd);
  });
  m_boxes->Answer("NAMOBJ", IDOK);
  EXPECT_EQ(u.CallSearchTree(), 0);
  EXPECT_EQ(acts.Pending(), 0u);
  EXPECT_TRUE(m_boxes->Shown(std::to_string(demo::kFindNodeByNameDoc)));
  EXPECT_EQ(names.GetSize(), 0);
  m_boxes->Clear();
}

namespace {

// The demo's heat network with the water network's graphics base linked to it as a second base
// sharing the documents base: the searches of its region run in both graphics bases.
class DemoTwoBasesSearchTest : public DemoFoundObjTest {
 protected:
  void SetUp() override {
    DemoBasesTest::SetUp();
    if (HasFatalFailure()) return;
    demo::RunOrThrow(Db(std::string("Ulm_Main")),
                     "INSERT INTO reglink (NUMREG, NUMCNREG, TYPSYS, NOEDIT) VALUES (24, 10, 1, 0)");
    Open();
  }
};

}  // namespace

// Two bases, the all-bases check box set: a document without parameters runs in the heat network's
// graphics base and then in the water network's; the list of the last pass holds the objects of both,
// each with its base's name, and the object taken from the second base comes with that base.
TEST_F(DemoTwoBasesSearchTest, ASearchOverTwoBasesListsBothWithTheirBaseNames) {
  auto heat = Query(std::string("Ulm_Scr"),
                    "SELECT MIN(n.NUMNODE) FROM node n, scr s WHERE s.VIDOBJ = 3 AND s.NUM = n.NUMNODE");
  auto water = Query(std::string("Ulm_WaterScr"), "SELECT NUM, XCENTER FROM scr WHERE VIDOBJ = 3 ORDER BY NUM");
  ASSERT_FALSE(heat.empty());
  ASSERT_FALSE(water.empty());
  const std::string heatNode = heat[0][0], waterNode = water[0][0];
  demo::RunOrThrow(Db(std::string("Ulm_Scr")),
                   "CREATE PROCEDURE qFindInBases AS SELECT n.NUMNODE AS num, n.NAMENODE, s.XCENTER, s.YCENTER "
                   "FROM node n, scr s WHERE s.VIDOBJ = 3 AND s.NUM = n.NUMNODE AND n.NUMNODE = " +
                       heatNode);
  demo::RunOrThrow(Db(std::string("Ulm_WaterScr")),
                   "CREATE PROCEDURE qFindInBases AS SELECT NUM AS num, NUM AS NAMENODE, XCENTER, YCENTER FROM scr "
                   "WHERE VIDOBJ = 3 AND NUM = " +
                       waterNode);
  auto exec = [](const std::string& sql) { ASSERT_EQ(GetCurDB(CBS_CITY)->ExecuteSQLNet(sql.c_str()), 1) << sql; };
  exec("INSERT INTO descrdoc (CODDOC, NAMEDOC, QUERYDATA, REPORT, SEARCH, REFER, DSELECT, VIDOBJ) VALUES "
       "(7194, 'Узлы двух баз', 'qFindInBases', 0, 1, 0, 0, 3)");
  exec("INSERT INTO DESCRCOL (CODDOC, NUMCOL, NAMSQLCOL, NAMECOL, WIDTHCOL, TYPDATA, SEE) VALUES "
       "(7194, 1, 'NAMENODE', 'Наименование', 20, 1, 1)");
  exec("INSERT INTO listdocs (LISTDOC, NUMDOC, CODDOC) VALUES (92, 1, 7194)");
  exec("INSERT INTO listdocs (LISTDOC, NUMDOC, CODDOC) VALUES (92, 2, 7123)");
  CAArray<int> bases;
  ASSERT_EQ(GetList14(GetCurBaseNum(), &bases), 2);
  ulm::testing::ModalActs acts;
  acts.Then<CDialSearchDoc>([&](CDialSearchDoc& d) {
    EXPECT_TRUE(d.GetDlgItem(3810)->IsWindowVisible());
    ulm::testing::Click(d.GetDlgItem(3810)->m_hWnd);
    for (int i = 0; i < d.m_lstDocs.GetCount(); ++i) {
      CString text;
      d.m_lstDocs.GetText(i, text);
      if (text.Find("двух баз") >= 0) d.m_lstDocs.SetCurSel(i);
    }
    ulm::testing::Click(d.GetDlgItem(3002)->m_hWnd);
  });
  int rows = -1;
  std::vector<std::string> baseNames;
  acts.Then<CDSelSea>([&](CDSelSea& d) {
    rows = d.m_listFound.GetItemCount();
    for (int i = 0; i < rows; ++i) baseNames.push_back(Text(d.m_listFound.GetItemText(i, 1)));
    d.m_listFound.SetItemState(0, 0, LVIS_SELECTED);
    d.m_listFound.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    ulm::testing::Click(d.GetDlgItem(3004)->m_hWnd);
  });
  BYTE kind = 0, code = 0;
  long num = 0;
  CString name;
  double x = 0, y = 0;
  int done = 0, base = -1;
  const int result =
      ParSearchXY("./Fasq.ini", "Nreg_10", "92", &kind, &num, &name, &x, &y, 1, &code, &done, 1, base);
  EXPECT_EQ(acts.Pending(), 0u);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(rows, 2);
  ASSERT_EQ(baseNames.size(), 2u);
  EXPECT_EQ(baseNames[0], "Графика тепловой сети Центрального района");
  EXPECT_EQ(baseNames[1], "Графика водопроводной сети");
  EXPECT_EQ(base, 24);
  EXPECT_EQ(num, std::stol(waterNode));
  EXPECT_DOUBLE_EQ(x, std::stod(water[0][1]));
}

// Two bases, all bases searched, a document with a parameter: the input cancelled for the second
// base starts the pass over, and the list of the second pass counts only what that pass found (the
// objects of the abandoned pass were counted again, and the caption gave more than the list holds).
TEST_F(DemoTwoBasesSearchTest, APassStartedOverCountsOnlyItsOwnObjects) {
  auto water = Query(std::string("Ulm_WaterScr"), "SELECT NUM FROM scr WHERE VIDOBJ = 3 ORDER BY NUM");
  ASSERT_FALSE(water.empty());
  demo::RunOrThrow(Db(std::string("Ulm_WaterScr")),
                   "CREATE PROCEDURE qFindNodesByType (typ DOUBLE) AS SELECT NUM AS num, NUM AS NAME, typ AS "
                   "TYPENODE, XCENTER, YCENTER FROM scr WHERE VIDOBJ = 3 AND NUM = " +
                       water[0][0]);
  const demo::Rows heat = NodesOfType("4");
  ASSERT_FALSE(heat.empty());
  ulm::testing::ModalActs acts;
  acts.Then<CDialSearchDoc>([&](CDialSearchDoc& d) {
    ulm::testing::Click(d.GetDlgItem(3810)->m_hWnd);
    for (int i = 0; i < d.m_lstDocs.GetCount(); ++i) {
      CString text;
      d.m_lstDocs.GetText(i, text);
      if (text.Find("Узлы по типу") >= 0) d.m_lstDocs.SetCurSel(i);
    }
    ulm::testing::Click(d.GetDlgItem(3002)->m_hWnd);
  });
  EnterType(acts, "4");
  acts.Then<CDialVar>([](CDialVar& d) { ulm::testing::Click(d.GetDlgItem(IDCANCEL)->m_hWnd); });
  EnterType(acts, "4");
  EnterType(acts, "4");
  int items = -1;
  std::string caption;
  acts.Then<CDSelSea>([&](CDSelSea& d) {
    items = d.m_listFound.GetItemCount();
    CString text;
    d.GetWindowText(text);
    caption = Text(text);
    d.m_listFound.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    ulm::testing::Click(d.GetDlgItem(3004)->m_hWnd);
  });
  BYTE kind = 0, code = 0;
  long num = 0;
  CString name;
  double x = 0, y = 0;
  int done = 0, base = -1;
  EXPECT_EQ(ParSearchXY("./Fasq.ini", "Nreg_10", std::to_string(demo::kNodeSearchList).c_str(), &kind, &num, &name,
                        &x, &y, 1, &code, &done, 1, base),
            1);
  EXPECT_EQ(acts.Pending(), 0u);
  const int expected = int(heat.size()) + 1;
  EXPECT_EQ(items, expected);
  EXPECT_NE(caption.find(": найдено " + std::to_string(expected)), std::string::npos) << caption;
  EXPECT_EQ(num, std::stol(heat[0][0]));
}

// A number column's format reaches the formatter only as digits with at most one point: any other
// description leaves the value as the query gave it (a format such as "s" made the list read the
// number as a text and end the program).
TEST(FoundValueTextTest, ANumberIsFormattedOnlyByAPlainNumberFormat) {
  const struct {
    const char* format;
    const char* shown;
  } cases[] = {{"8.2", "3.14"}, {"", "3,14159"}, {"0.0", "3,14159"}, {"s", "3,14159"},
               {"10.2s", "3,14159"}, {"5.1%n", "3,14159"}, {"8,2", "3,14159"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    CString text = "3,14159";
    EXPECT_TRUE(FoundValueText(2, c.format, 0, 0, nullptr, text));
    EXPECT_EQ(Text(text), c.shown);
  }
}

// The goods-list mode: the choice takes every row's goods number whose issue date is empty, whatever
// the selection; an issued one is told with its number and left out.
TEST_F(DemoFoundObjTest, TheGoodsListTakesTheGoodsNotIssued) {
  auto nodes = Query(std::string("Ulm_Net"), "SELECT NUMNODE FROM node ORDER BY NUMNODE");
  ASSERT_GE(nodes.size(), 3u);
  const std::string a = nodes[0][0], b = nodes[1][0], c = nodes[2][0];
  demo::RunOrThrow(Db(std::string("Ulm_Scr")),
                   "CREATE PROCEDURE qFindGoods AS SELECT NUMNODE AS numgood, NAMENODE AS NAME, IIF(NUMNODE = " + b +
                       ", 'выдано', '') AS dateout FROM node WHERE NUMNODE IN (" + a + ", " + b + ", " + c +
                       ") ORDER BY NUMNODE");
  auto exec = [](const std::string& sql) { ASSERT_EQ(GetCurDB(CBS_CITY)->ExecuteSQLNet(sql.c_str()), 1) << sql; };
  exec("INSERT INTO descrdoc (CODDOC, NAMEDOC, QUERYDATA, REPORT, SEARCH, REFER, DSELECT, VIDOBJ) VALUES "
       "(7195, 'Изделия', 'qFindGoods', 0, 1, 0, 0, 3)");
  exec("INSERT INTO DESCRCOL (CODDOC, NUMCOL, NAMSQLCOL, NAMECOL, WIDTHCOL, TYPDATA, SEE) VALUES "
       "(7195, 1, 'NAME', 'Наименование', 20, 1, 1)");
  exec("INSERT INTO listdocs (LISTDOC, NUMDOC, CODDOC) VALUES (93, 1, 7195)");
  CUnivDoc u;
  Ready(u, "93");
  u.m_bMustChoose = 1;
  ulm::testing::ModalActs acts;
  acts.Then<CFoundObjDlg>([&](CFoundObjDlg& d) { ulm::testing::Click(d.GetDlgItem(3004)->m_hWnd); });
  m_boxes->Answer("уже выдано", IDOK);
  EXPECT_EQ(u.CallSearch(), 1);
  EXPECT_EQ(acts.Pending(), 0u);
  ASSERT_EQ(u.m_nValCount, 2);
  EXPECT_EQ(Text(u.m_astrColValue[0]), a);
  EXPECT_EQ(Text(u.m_astrColValue[1]), c);
  ASSERT_EQ(m_boxes->Count(), 1u);
  EXPECT_NE(m_boxes->Boxes()[0].text.find(b), std::string::npos);
  m_boxes->Clear();
}

// More rows than MAXFINDOBJECTS (100; the town has more nodes of type 3): the question comes when the
// hundredth row is read, Yes lists those hundred. Cancel in the list goes back to the parameters, and
// Cancel there back to the documents: Cancel ends the search with nothing.
TEST_F(DemoFoundObjTest, TheResultListAsksAtItsLimitAndCancelGoesBackStepByStep) {
  ASSERT_GT(NodesOfType("3").size(), 100u);
  ulm::testing::ModalActs acts;
  ChooseDocument(acts, "Узлы по типу");
  EnterType(acts, "3");
  int rows = -1;
  acts.Then<CFoundObjDlg>([&](CFoundObjDlg& d) {
    rows = d.m_lstFound.GetItemCount();
    ulm::testing::Click(d.GetDlgItem(IDCANCEL)->m_hWnd);
  });
  acts.Then<CDialVar>([&](CDialVar& d) { ulm::testing::Click(d.GetDlgItem(IDCANCEL)->m_hWnd); });
  acts.Then<CDialSearchDoc>([&](CDialSearchDoc& d) { ulm::testing::Click(d.GetDlgItem(IDCANCEL)->m_hWnd); });
  m_boxes->Answer("Найдено объектов: 100", IDYES);
  BYTE kind = 0;
  long num = -5;
  CString name;
  int done = 0;
  EXPECT_EQ(ParamSearch("./Fasq.ini", "Nreg_10", std::to_string(demo::kNodeSearchList).c_str(), &kind, &num, &name,
                        &done, 1),
            0);
  EXPECT_EQ(acts.Pending(), 0u);
  EXPECT_EQ(rows, 100);
  EXPECT_EQ(num, -5);
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(m_boxes->Shown("Найдено объектов: 100"));
  m_boxes->Clear();
}

// A found value in its column's type: a classifier code names only its own value (an empty value and
// a code beyond a byte name none, where they named the value of code 0 and of the low byte), a
// number keeps an empty value empty and takes only a plain format.
TEST_F(DemoFoundObjTest, FoundValuesShowTheirOwnClassAndNoNumberForAnEmptyValue) {
  for (const char* sql : {"INSERT INTO codtech (CODCLAS, CODSCLAS, NAME) VALUES (901, 0, 'Ноль')",
                          "INSERT INTO codtech (CODCLAS, CODSCLAS, NAME) VALUES (901, 44, 'Сорок четыре')"})
    ASSERT_EQ(GetCurDB(CBS_CITY)->ExecuteSQLNet(sql), 1) << sql;
  CDialRef* worker = new CDialRef;
  worker->m_pDbDoc = GetCurDB(CBS_CITY);
  worker->m_pDbMeta = GetCurDB(CBS_META);
  struct Case {
    BYTE type;
    const char* format;
    const char* value;
    const char* shown;
  };
  for (const Case& c : std::vector<Case>{{5, "", "44", "Сорок четыре"},
                                         {5, "", "300", ""},
                                         {5, "", "", ""},
                                         {5, "", "0", "Ноль"},
                                         {2, ".2", "3.14159", "3.14"},
                                         {2, "8.2 ", "3,5", "3.50"},
                                         {2, ".2", "", ""},
                                         {2, "0.0", " 7.25", "7.25"}}) {
    SCOPED_TRACE(std::string(c.format) + "|" + c.value);
    CString text = c.value;
    ASSERT_TRUE(FoundValueText(c.type, c.format, 901, 4, worker, text));
    text.TrimRight();
    EXPECT_EQ(Text(text), c.shown);
  }
  FreeClassWorker(worker);
}
