// The search-document list dialog over the demo town, on both engines: a single search document
// taken at once, two lists read together with their search documents only, the choice remembered
// and preselected, a document named directly, the collecting mode and its bound, and the messages
// of lists without documents.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DemoBasesTest.h"
#include "DemoDocumentRows.h"
#include "hesmok/DialSearchDoc.h"
#include "semvolt/CurBases.h"
#include "system/Profile.h"
#include "testing/MessageBoxAnswerer.h"
#include "testing/UiTestApp.h"

using namespace demotest;

namespace {

class DemoSearchDocTest : public DemoBasesTest {
 protected:
  void SetUp() override {
    DemoBasesTest::SetUp();
    if (HasFatalFailure()) return;
    Open();
  }
  void Prepare(CDialSearchDoc& dlg, const char* lists) {
    dlg.m_pDocDb = GetCurDB(CBS_CITY);
    dlg.m_pCityDb = GetCurDB(CBS_CITY);
    dlg.m_strDocLists = lists;
    dlg.m_strIniFile = "./Fasq.ini";
  }
  void ExecCity(const std::string& sql) {
    ASSERT_EQ(GetCurDB(CBS_CITY)->ExecuteSQLNet(sql.c_str()), 1) << sql;
  }
  // A second search document in the list of the town's extent (its document is no search document).
  void SecondSearchDocument() {
    ExecCity(
        "INSERT INTO descrdoc (CODDOC, NAMEDOC, QUERYDATA, REPORT, SEARCH, REFER, DSELECT, VIDOBJ) VALUES "
        "(7192, 'Узлы по имени', 'qDocNodesByNumber', 0, 1, 0, 0, 3)");
    ExecCity("INSERT INTO listdocs (LISTDOC, NUMDOC, CODDOC) VALUES (229, 2, 7192)");
  }
};

std::vector<std::string> SearchEntries(CListBox& box) {
  std::vector<std::string> out;
  for (int i = 0; i < box.GetCount(); ++i) {
    CString s;
    box.GetText(i, s);
    out.push_back(std::string(s));
  }
  return out;
}

}  // namespace

// The list of the search squares holds one search document: it is taken without the list.
TEST_F(DemoSearchDocTest, ASingleSearchDocumentIsTakenAtOnce) {
  CDialSearchDoc dlg;
  Prepare(dlg, "228");
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.m_nDocCode, demo::kNodesInSquaresDoc);
  EXPECT_EQ(std::string(dlg.m_strTitle), "Узлы в квадратах поиска");
  EXPECT_EQ(std::string(dlg.m_strQuery), "qDocNodesInSquares");
  EXPECT_EQ(dlg.m_byVidObj, 3);
  EXPECT_EQ(dlg.m_nDocCount, 1);
  EXPECT_EQ(dlg.m_bSingleDoc, 1);
  EXPECT_EQ(dlg.m_bShown, 0);
}

// Two lists read together offer their search documents only, in the lists' order; the one chosen
// last from this settings file is preselected; choosing another writes its code; check box 3810 is
// shown only when asked and 3151 is off without a direct document.
TEST_F(DemoSearchDocTest, TwoListsOfferTheirSearchDocumentsAndTheChoiceIsRemembered) {
  SecondSearchDocument();
  WritePrivateProfileString("DocSEARCH", "SelDocSEARCH", "7192", "./Fasq.ini");
  CDialSearchDoc dlg;
  Prepare(dlg, "228,229");
  dlg.m_bMultiBase = 1;
  std::vector<std::string> offered;
  int preselected = -1;
  bool areaOff = false, basesShown = false, leaveOff = false;
  ulm::testing::WhenShown(dlg, [&] {
    offered = SearchEntries(dlg.m_lstDocs);
    preselected = dlg.m_lstDocs.GetCurSel();
    areaOff = !dlg.GetDlgItem(3151)->IsWindowEnabled();
    basesShown = dlg.GetDlgItem(3810)->IsWindowVisible() != FALSE;
    leaveOff = !dlg.GetDlgItem(3143)->IsWindowEnabled();
    dlg.m_lstDocs.SetCurSel(0);
    ulm::testing::Click(dlg.GetDlgItem(3002)->m_hWnd);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(offered, (std::vector<std::string>{"Узлы в квадратах поиска", "Узлы по имени"}));
  EXPECT_EQ(preselected, 1);
  EXPECT_TRUE(areaOff);
  EXPECT_TRUE(basesShown);
  EXPECT_TRUE(leaveOff);
  EXPECT_EQ(dlg.m_nDocCode, demo::kNodesInSquaresDoc);
  EXPECT_EQ(dlg.m_nDocCount, 2);
  EXPECT_EQ(dlg.m_bShown, 1);
  EXPECT_EQ(GetPrivateProfileInt("DocSEARCH", "SelDocSEARCH", 0, "./Fasq.ini"),
            UINT(demo::kNodesInSquaresDoc));
}

// Two search documents of one name: the entry chosen is the document run, the second the second.
TEST_F(DemoSearchDocTest, TheChosenEntryOfTwoOfOneNameIsItsOwnDocument) {
  ExecCity(
      "INSERT INTO descrdoc (CODDOC, NAMEDOC, QUERYDATA, REPORT, SEARCH, REFER, DSELECT, VIDOBJ) VALUES "
      "(7193, 'Узлы в квадратах поиска', 'qDocNodesByNumber', 0, 1, 0, 0, 3)");
  ExecCity("INSERT INTO listdocs (LISTDOC, NUMDOC, CODDOC) VALUES (229, 2, 7193)");
  CDialSearchDoc dlg;
  Prepare(dlg, "228,229");
  ulm::testing::WhenShown(dlg, [&] {
    dlg.m_lstDocs.SetCurSel(1);
    ulm::testing::Click(dlg.GetDlgItem(3002)->m_hWnd);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.m_nDocCode, 7193);
  EXPECT_EQ(std::string(dlg.m_strQuery), "qDocNodesByNumber");
  EXPECT_EQ(GetPrivateProfileInt("DocSEARCH", "SelDocSEARCH", 0, "./Fasq.ini"), 7193u);
}

// Button 3143 leaves without a choice and says so; Cancel leaves without the mark.
TEST_F(DemoSearchDocTest, Button3143LeavesWithItsMark) {
  SecondSearchDocument();
  for (int button : {3143, IDCANCEL}) {
    CDialSearchDoc dlg;
    Prepare(dlg, "228,229");
    dlg.m_bEnable3143 = 1;
    ulm::testing::WhenShown(dlg, [&] { ulm::testing::Click(dlg.GetDlgItem(button)->m_hWnd); });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_bPressed3143, button == 3143 ? 1 : 0);
  }
}

// The collecting mode returns every candidate, at most ten: a list of eleven search documents gives
// the first ten.
TEST_F(DemoSearchDocTest, TheCollectingModeReturnsTheCandidatesUpToTen) {
  for (int k = 0; k < 11; ++k) {
    const std::string code = std::to_string(7300 + k);
    ExecCity(
        "INSERT INTO descrdoc (CODDOC, NAMEDOC, QUERYDATA, REPORT, SEARCH, REFER, DSELECT, VIDOBJ) VALUES (" +
        code + ", 'Поиск " + code + "', 'qDocNodesByNumber', 0, 1, 0, 0, 3)");
    ExecCity("INSERT INTO listdocs (LISTDOC, NUMDOC, CODDOC) VALUES (291, " + std::to_string(k + 1) + ", " +
             code + ")");
  }
  CDialSearchDoc dlg;
  Prepare(dlg, "291");
  dlg.m_bMultiSel = 1;
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.m_nDocCount, 10);
  for (int k = 0; k < 10; ++k) {
    EXPECT_EQ(dlg.m_anDocCodeN[k], 7300 + k);
    EXPECT_EQ(std::string(dlg.m_astrTitleN[k]), "Поиск " + std::to_string(7300 + k));
  }
}

// The lists of the base's setting LD_FNAL take the caller's document directly: its low byte is the
// code (300 gives 44).
TEST_F(DemoSearchDocTest, TheLowByteOfADirectDocumentIsTaken) {
  ExecCity(
      "INSERT INTO descrdoc (CODDOC, NAMEDOC, QUERYDATA, REPORT, SEARCH, REFER, DSELECT, VIDOBJ) VALUES "
      "(44, 'Поиск по адресу', 'qDocNodesByNumber', 0, 1, 0, 0, 3)");
  WritePrivateProfileString("GENGEN", "LD_FNAL", "292", File("city3/gengen.ini").c_str());
  Close();  // the base's settings are read when the bases open
  Open();
  CDialSearchDoc dlg;
  Prepare(dlg, "292");
  dlg.m_nResultMode = 300;
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.m_nDocCode, 44);
  EXPECT_EQ(std::string(dlg.m_strTitle), "Поиск по адресу");
}

// Lists without documents, lists without search documents and list numbers that are no whole numbers
// end with a message and Cancel.
TEST_F(DemoSearchDocTest, ListsWithoutSearchDocumentsAreToldAndLeft) {
  const struct {
    const char* lists;
    const char* told;
  } cases[] = {{"299", "нет документов: LISTDOC IN(299)"},
               {"222", "нет документов поиска"},
               {"222) OR (1=1", "нет документов: 222) OR (1=1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lists);
    ulm::testing::MessageBoxAnswerer boxes(IDOK);
    CDialSearchDoc dlg;
    Prepare(dlg, c.lists);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_TRUE(boxes.Shown(c.told)) << boxes.Boxes()[0].text;
  }
}
