// The place search over the demo town, on both engines, with its real dialogs: the list of the place
// search holds one search document, taken at once; its parameter is asked, its query runs on the
// current network base and the found node is taken from the search-select list with the centre of
// its screen object and its base. An empty result asks to change the values; the limit of found
// objects asks whether to stop; a single object is taken without the list when FINDONEDLG is 0.
#include <gtest/gtest.h>

#include <string>

#include "DemoBasesTest.h"
#include "DemoDocumentRows.h"
#include "hesmok/DialVar.h"
#include "hesmok/Search.h"
#include "semvolt/CurBases.h"
#include "system/Profile.h"
#include "testing/MessageBoxAnswerer.h"
#include "testing/UiModalActs.h"
#include "testing/UiTestApp.h"

using namespace demotest;

namespace {

class DemoSearchTest : public DemoBasesTest {
 protected:
  void SetUp() override {
    DemoBasesTest::SetUp();
    if (HasFatalFailure()) return;
    Open();
  }
  struct Outcome {
    int result = -1, done = 0, base = -1;
    BYTE kind = 0, code = 0;
    long num = 0;
    CString name;
    double x = 0, y = 0;
  };
  Outcome Search(const char* lists) {
    Outcome o;
    o.result = ParSearchXY("./Fasq.ini", "Nreg_1", lists, &o.kind, &o.num, &o.name, &o.x, &o.y, 1, &o.code,
                           &o.done, 1, o.base);
    return o;
  }
  // Types the name into the parameter dialog and runs it.
  static void EnterName(ulm::testing::ModalActs& acts, const std::string& name) {
    acts.Then<CDialVar>([name](CDialVar& d) {
      d.m_arrEdit[0].SetWindowText(name.c_str());
      ulm::testing::Click(d.GetDlgItem(3012)->m_hWnd);
    });
  }
  // A node whose name no other node has, with the centre of its screen object.
  void UniqueNode(std::string* name, long* num, double* x, double* y) {
    auto rows = Query(std::string("Ulm_Net"),
                      "SELECT MIN(NUMNODE), NAMENODE FROM node WHERE NAMENODE IS NOT NULL GROUP BY NAMENODE "
                      "HAVING COUNT(*) = 1 ORDER BY 1");
    ASSERT_FALSE(rows.empty());
    *num = std::stol(rows[0][0]);
    *name = rows[0][1];
    auto centre = Query(std::string("Ulm_Scr"),
                        "SELECT XCENTER, YCENTER FROM scr WHERE VIDOBJ = 3 AND NUM = " + rows[0][0]);
    ASSERT_EQ(centre.size(), 1u);
    *x = std::stod(centre[0][0]);
    *y = std::stod(centre[0][1]);
  }
};

}  // namespace

// The place search's list: the node typed by name is listed alone under the document's name and
// taken with its number, name, centre, kind and base (the graphics base it was found in).
TEST_F(DemoSearchTest, ANodeFoundByNameIsTakenWithItsCentreAndBase) {
  std::string name;
  long num = 0;
  double x = 0, y = 0;
  ASSERT_NO_FATAL_FAILURE(UniqueNode(&name, &num, &x, &y));
  ulm::testing::ModalActs acts;
  EnterName(acts, name);
  CString caption;
  int rows = -1;
  acts.Then<CDSelSea>([&](CDSelSea& d) {
    d.GetWindowText(caption);
    rows = d.m_listFound.GetItemCount();
    EXPECT_EQ(std::string(d.m_listFound.GetItemText(0, 0)), name);
    ulm::testing::Click(d.GetDlgItem(3004)->m_hWnd);
  });
  const Outcome o = Search("44");
  EXPECT_EQ(acts.Pending(), 0u);
  EXPECT_EQ(o.result, 1);
  EXPECT_EQ(o.done, 1);
  EXPECT_EQ(o.kind, 3);
  EXPECT_EQ(o.num, num);
  EXPECT_EQ(std::string(o.name), name);
  EXPECT_DOUBLE_EQ(o.x, x);
  EXPECT_DOUBLE_EQ(o.y, y);
  EXPECT_EQ(o.base, GetCurRegNum(14));
  EXPECT_EQ(rows, 1);
  EXPECT_EQ(std::string(caption), "Узел по наименованию: найдено 1");
}

// A described column without a width (NULL) is listed as narrow as one of width 0, the list's
// narrowest, not as wide as the 255 a NULL byte reads as.
TEST_F(DemoSearchTest, AColumnWithoutAWidthIsListedNarrow) {
  std::string name;
  long num = 0;
  double x = 0, y = 0;
  ASSERT_NO_FATAL_FAILURE(UniqueNode(&name, &num, &x, &y));
  std::vector<int> widths;
  for (const char* width : {"NULL", "0"}) {
    SCOPED_TRACE(width);
    const std::string sql = std::string("UPDATE DESCRCOL SET WIDTHCOL = ") + width + " WHERE CODDOC = 7123";
    ASSERT_EQ(GetCurDB(CBS_CITY)->ExecuteSQLNet(sql.c_str()), 1);
    ulm::testing::ModalActs acts;
    EnterName(acts, name);
    acts.Then<CDSelSea>([&](CDSelSea& d) {
      widths.push_back(d.m_listFound.GetColumnWidth(0));
      ulm::testing::Click(d.GetDlgItem(3004)->m_hWnd);
    });
    const Outcome o = Search("44");
    EXPECT_EQ(acts.Pending(), 0u);
    EXPECT_EQ(o.num, num);
  }
  ASSERT_EQ(widths.size(), 2u);
  EXPECT_EQ(widths[0], widths[1]);
  EXPECT_LT(widths[0], 100);
}

// A name no node has: the empty result asks to change the values; No ends the search with the
// coordinates the search set at its start. With FINDONEDLG 0 a single node is taken without the list.
TEST_F(DemoSearchTest, AnEmptyResultAsksAndASingleNodeIsTakenAtOnceWhenSoSet) {
  {
    ulm::testing::ModalActs acts;
    EnterName(acts, "нет такого узла");
    m_boxes->Answer("Изменить значения", IDNO);
    const Outcome o = Search("44");
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(o.done, 1);
    EXPECT_EQ(o.x, 1.0);
    EXPECT_EQ(o.y, 1.0);
    EXPECT_EQ(m_boxes->Count(), 1u);
    m_boxes->Clear();
  }
  std::string name;
  long num = 0;
  double x = 0, y = 0;
  ASSERT_NO_FATAL_FAILURE(UniqueNode(&name, &num, &x, &y));
  WritePrivateProfileString("GLOBAL", "FINDONEDLG", "0", "./Fasq.ini");
  ulm::testing::ModalActs acts;
  EnterName(acts, name);
  const Outcome o = Search("44");
  EXPECT_EQ(acts.Pending(), 0u);
  EXPECT_EQ(o.result, 1);
  EXPECT_EQ(o.num, num);
  EXPECT_DOUBLE_EQ(o.x, x);
}

// A search document without parameters over the nodes by number, whose rows have no centre: the
// limit of found objects asks as soon as it is reached; Yes lists the objects read so far, numbered
// by the numnode column, and each missing centre column is told once. No ends the search.
TEST_F(DemoSearchTest, TheLimitOfFoundObjectsAsksWhetherToStop) {
  auto exec = [](const std::string& sql) {
    ASSERT_EQ(GetCurDB(CBS_CITY)->ExecuteSQLNet(sql.c_str()), 1) << sql;
  };
  demo::RunOrThrow(
      Db(std::string("Ulm_Scr")),
      "CREATE PROCEDURE qFindAllNodes AS SELECT NUMNODE AS numnode, NAMENODE FROM node ORDER BY NUMNODE");
  exec(
      "INSERT INTO descrdoc (CODDOC, NAMEDOC, QUERYDATA, REPORT, SEARCH, REFER, DSELECT, VIDOBJ) VALUES "
      "(7193, 'Узлы по номерам', 'qFindAllNodes', 0, 1, 0, 0, 3)");
  exec(
      "INSERT INTO DESCRCOL (CODDOC, NUMCOL, NAMSQLCOL, NAMECOL, WIDTHCOL, TYPDATA, SEE) VALUES "
      "(7193, 1, 'NAMENODE', 'Наименование', 20, 1, 1)");
  exec("INSERT INTO listdocs (LISTDOC, NUMDOC, CODDOC) VALUES (91, 1, 7193)");
  WritePrivateProfileString("GLOBAL", "MAXFINDOBJECTS", "3", "./Fasq.ini");
  auto first = Query(std::string("Ulm_Net"), "SELECT NUMNODE FROM node ORDER BY NUMNODE");
  ASSERT_GT(first.size(), 3u);
  m_boxes->Answer("Найдено объектов: 3", IDYES);
  m_boxes->Answer("CENTER", IDOK);
  ulm::testing::ModalActs acts;
  int rows = -1;
  acts.Then<CDSelSea>([&](CDSelSea& d) {
    rows = d.m_listFound.GetItemCount();
    d.m_listFound.SetItemState(0, 0, LVIS_SELECTED);
    d.m_listFound.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    d.PostMessage(WM_COMMAND, 3004);
  });
  Outcome o = Search("91");
  EXPECT_EQ(acts.Pending(), 0u);
  EXPECT_EQ(rows, 3);
  EXPECT_EQ(o.result, 1);
  EXPECT_EQ(o.num, std::stol(first[2][0]));
  EXPECT_EQ(o.x, 0.0);
  ASSERT_EQ(m_boxes->Count(), 3u);
  EXPECT_NE(m_boxes->Boxes()[0].text.find("XCENTER"), std::string::npos);
  EXPECT_NE(m_boxes->Boxes()[1].text.find("YCENTER"), std::string::npos);
  EXPECT_NE(m_boxes->Boxes()[2].text.find("Найдено объектов: 3"), std::string::npos);
  m_boxes->Clear();
  WritePrivateProfileString("GLOBAL", "MAXFINDOBJECTS", "2", "./Fasq.ini");
  m_boxes->Answer("Найдено объектов: 2", IDNO);
  o = Search("91");
  EXPECT_EQ(o.result, 0);
  EXPECT_TRUE(m_boxes->Shown("Найдено объектов: 2"));
  m_boxes->Clear();
}
