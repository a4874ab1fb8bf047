// The core's column rules over the demo town, on both engines: the working values read from the
// object's row, the head text, the dependent columns, the order readers, the pipe assortment and
// the classifier columns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DemoBasesTest.h"
#include "DemoForms.h"
#include "DemoSqlite.h"
#include "oradsy/InpPaspDlg.h"
#include "oradsy/Resource.h"
#include "semvolt/CurBases.h"
#include "testing/UiTestApp.h"

using namespace demotest;
using ulm::testing::WhenShown;

namespace {

class DemoColRules : public DemoBasesTest {
 protected:
  void SetUp() override {
    DemoBasesTest::SetUp();
    if (HasFatalFailure()) return;
    Open();
    dlg.m_pDBNet = GetCurDB(CBS_NET);
    dlg.m_pDBCity = GetCurDB(CBS_CITY);
    dlg.m_pDBMain = GetCurDB(6);
    dlg.m_pDBMeta = GetCurDB(CBS_META);
  }
  void TearDown() override {
    dlg.FreeLists();
    DemoBasesTest::TearDown();
  }
  void ExecOn(int base, const CString& sql) { ASSERT_EQ(GetCurDB(base)->ExecuteSQLNet(sql), 1) << sql.str(); }
  // A shown column without a window: its field, data type, control kind and value.
  void Column(int k, const char* field, BYTE type, BYTE ctrl, const char* value, const char* format = "") {
    dlg.m_asColName[k] = field;
    dlg.m_abColType[k] = type;
    dlg.m_abColCtrl[k] = ctrl;
    dlg.m_asColVal[k] = value;
    dlg.m_asColFormat[k] = format;
    if (dlg.m_nColCount <= k) dlg.m_nColCount = k + 1;
  }
  CInpPaspDlg dlg;
};

}  // namespace

// The row's values reach the working members by input type and table; a column the row lacks
// leaves 0 for the byte and long reads and the member as it was for the texts.
TEST_F(DemoColRules, TheObjectsRowGivesTheWorkingValuesOfItsKind) {
  dlg.m_sTablLevel = "REGULAT";
  dlg.m_nTypInp = 1;
  dlg.m_aRegVal.WHEREBR = 9;
  dlg.SetFieldVal("REGULAT", "TYPREG", "3 ", 0);
  dlg.SetFieldVal("REGULAT", "NBRANCH", "17", 0);
  dlg.SetFieldVal("REGULAT", "NUMS2", "", 0);
  dlg.ReadObjRowVals();
  EXPECT_EQ(dlg.m_aRegVal.TYPREG, 3);
  EXPECT_EQ(dlg.m_aRegVal.WHEREBR, 0);  // no WHEREBR in the row
  EXPECT_EQ(dlg.m_aRegVal2, 17);
  EXPECT_EQ(dlg.m_asRuleText[CInpPaspDlg::kRulePrior], "1");  // an empty priority is the first

  dlg.FreeLists();
  dlg.m_sTablLevel = "OBJ34";
  dlg.m_nTypInp = 34;
  dlg.m_bHeatLay = 5;
  dlg.SetFieldVal("OBJ34", "NUMNODE", "42  ", 0);
  dlg.SetFieldVal("OBJ34", "NAMOBJ", "Узел O'Neil ", 0);
  dlg.ReadObjRowVals();
  EXPECT_EQ(dlg.m_asRuleText[CInpPaspDlg::kRuleNode34], "42");
  EXPECT_EQ(dlg.m_asRuleText[CInpPaspDlg::kRuleName34], "Узел O'Neil");
  EXPECT_EQ(dlg.m_bHeatLay, 0);  // no CODHLAY in the row

  dlg.FreeLists();
  dlg.m_sTablLevel = "NODE";
  dlg.m_nTypInp = 2;
  dlg.m_nSystem = 3;
  dlg.SetFieldVal("NODE", "CODOW", "0", 0);
  dlg.SetFieldVal("NODE", "CODFORMUSE", "4", 0);
  dlg.SetFieldVal("NODE", "NUMS2", "2 ", 0);
  dlg.ReadObjRowVals();
  EXPECT_EQ(dlg.m_abOwner[0], 1);  // 0 becomes 1
  EXPECT_EQ(dlg.m_abOwner[1], 4);
  EXPECT_EQ(dlg.m_bExpOrg, 1);
  EXPECT_EQ(dlg.m_asRuleText[CInpPaspDlg::kRulePrior], "2 ");  // read untrimmed
}

// The head text: a branch's sides by the network system, a consumer's code, the level pairs.
TEST_F(DemoColRules, TheHeadTextNamesTheSidesTheConsumerAndTheLevelsPassed) {
  struct Case {
    BYTE typInp, system;
    int symSite;
    const char* side;
    int keyConsum;
    const char* codCons;
    const char* head;
  };
  const std::vector<Case> cases = {
      {2, 1, 1, "1", 1, "", "Уч. 5  - оба трубопровода"},
      {2, 1, 0, "1", 1, "", "Уч. 5  - подающий трубопровод"},
      {2, 1, 0, "2", 1, "", "Уч. 5  - обратный трубопровод"},
      {2, 9, 0, "3", 1, "", "Уч. 5  сторона 3"},
      {2, 5, 1, "3", 1, "", "Уч. 5  все стороны"},
      {5, 1, 0, "", 1, "K'1", "Уч. 5  - K'1"},
      {5, 1, 0, "", 2, "K'1", "Потребитель - K'1"},
      {1, 1, 0, "", 1, "", "Уч. 5  "},
  };
  for (const Case& c : cases) {
    dlg.m_sCaption = "Уч. 5";
    dlg.m_sTabl = "BRANCH";
    dlg.m_nTypInp = c.typInp;
    dlg.m_nSystem = c.system;
    dlg.m_nSymSite = c.symSite;
    dlg.m_asKeyIn[1] = c.side;
    dlg.m_nKeyConsum = c.keyConsum;
    dlg.m_sCodCons = c.codCons;
    dlg.m_nLevelDoc = 0;
    dlg.FormHeadText();
    EXPECT_EQ(dlg.m_sHeadText, c.head) << int(c.typInp) << " " << int(c.system) << " " << c.side;
  }
  // Level pairs: one below level 3, as many as the level from there; a pair with an empty text is
  // left out.
  dlg.m_nTypInp = 1;
  dlg.m_nLevelDoc = 7;
  dlg.m_sCaption.Empty();
  for (int i = 0; i < 4; ++i) {
    dlg.m_asLevelHeadName[i].Format("L%d", i + 1);
    dlg.m_asLevelHeadVal[i].Format("%d", 10 + i);
  }
  dlg.m_asLevelHeadVal[2].Empty();
  dlg.m_nLevel = 2;
  dlg.FormHeadText();
  EXPECT_EQ(dlg.m_sHeadText, "  L1-10 ");
  EXPECT_EQ(dlg.m_nLevelTexts, 1);
  dlg.m_nLevel = 4;
  dlg.FormHeadText();
  EXPECT_EQ(dlg.m_sHeadText, "  L1-10   L2-11   L4-13 ");
  EXPECT_EQ(dlg.m_nLevelTexts, 4);
}

// A valve's counters: the entered counts plus the stored ones go into KOLOK and KOLBACK; the
// consumer's load columns keep the consumer rule's answer as their error flag.
TEST_F(DemoColRules, DependentColumnsFollowTheChangedOne) {
  dlg.m_nTypInp = 16;
  Column(0, "KOLOKI", 2, 18, "3.9", "%.1f");
  Column(1, "KOLOK", 2, 18, "", "%.0f");
  Column(2, "KOLBACKI", 2, 18, "2", "%.0f");
  Column(3, "KOLBACK", 2, 18, "", "%.0f");
  dlg.m_anBack[0] = 5;
  dlg.m_anBack[1] = 10;
  dlg.ChngDepCols(0);
  EXPECT_EQ(dlg.m_asColVal[1], "13");
  EXPECT_EQ(dlg.m_asColVal[3], "");
  dlg.ChngDepCols(2);
  EXPECT_EQ(dlg.m_asColVal[3], "7");
  for (int k = 0; k < 4; ++k) EXPECT_EQ(dlg.m_anColIdx[k], -1);
}

// The order's state: its need-completion flag, and whether its last operation is finished (the
// empty date 1970-01-01 does not count); the order-goods code is a number key.
TEST_F(DemoColRules, AnOrdersStateIsReadFromItsGoodsAndLastOperation) {
  ExecOn(CBS_NET, "CREATE TABLE operations (CODOP INTEGER, LAST INTEGER)");
  ExecOn(CBS_NET, "CREATE TABLE orderop (CODCONTR INTEGER, CODTGO INTEGER, CODOP INTEGER, DATfend TIMESTAMP)");
  // The demo's order goods 41 and 42 (NEEDCOMP 0 and 1), and two more.
  ExecOn(CBS_NET, "INSERT INTO ORDGOODS (CODTGO, NEEDCOMP) VALUES (51, 1)");
  ExecOn(CBS_NET, "INSERT INTO ORDGOODS (CODTGO, NEEDCOMP) VALUES (7, 0)");
  ExecOn(CBS_NET, "INSERT INTO operations (CODOP, LAST) VALUES (1, 0)");
  ExecOn(CBS_NET, "INSERT INTO operations (CODOP, LAST) VALUES (2, 1)");
  ExecOn(CBS_NET, "INSERT INTO orderop (CODCONTR, CODTGO, CODOP, DATfend) VALUES (1, 51, 2, '1970-01-01')");
  ExecOn(CBS_NET, "INSERT INTO orderop (CODCONTR, CODTGO, CODOP, DATfend) VALUES (1, 7, 1, '2024-03-01')");
  ExecOn(CBS_NET, "INSERT INTO orderop (CODCONTR, CODTGO, CODOP, DATfend) VALUES (2, 7, 2, '2024-03-02')");
  auto* key = new CTableKey;
  key->m_sTabl = "ORDGOODS";
  key->m_nKey = 1;
  key->m_asKeyField[0] = "CODTGO";
  key->m_abKeyType[0] = 0;
  dlg.m_listKey.AddTail(key);
  dlg.m_asKeyField[0] = "CODTGO";
  struct Case {
    const char* code;
    BYTE needComp, lastDone;
  };
  // A code that is no number selects nothing: the flags stay as they were, the last operation
  // is not done.
  for (const Case& c : std::vector<Case>{{"51", 1, 0}, {"7", 0, 1}, {"42", 1, 0}, {"7 OR 1=1", 9, 0}}) {
    dlg.m_abSrcFlag2[CInpPaspDlg::kOrdNeedComp] = 9;
    dlg.m_asKeyVal[0] = c.code;
    ASSERT_TRUE(dlg.ReadOrdGoods()) << c.code;
    EXPECT_EQ(dlg.m_abSrcFlag2[CInpPaspDlg::kOrdNeedComp], c.needComp) << c.code;
    EXPECT_EQ(dlg.m_abSrcFlag2[CInpPaspDlg::kOrdLastOpDone], c.lastDone) << c.code;
  }
}

// The assortment by material alone when the diameter is 0, by both otherwise; a SUBTYPP text the
// assortment lacks becomes its first row's; an empty assortment of a built form says so; a
// material that is not a code selects nothing.
TEST_F(DemoColRules, ThePipeAssortmentFollowsMaterialAndDiameter) {
  // An assortment of its own in place of the town's.
  ExecOn(CBS_NET, "DROP VIEW gosttr");
  ExecOn(CBS_NET,
         "CREATE TABLE gosttr (CODMATP INTEGER, DIAM INTEGER, NAME VARCHAR(40), SUBTYPP VARCHAR(10))");
  ExecOn(CBS_NET, "INSERT INTO gosttr VALUES (1, 100, 'Сталь 100', 'A1')");
  ExecOn(CBS_NET, "INSERT INTO gosttr VALUES (1, 150, 'Сталь 150', 'B2')");
  ExecOn(CBS_NET, "INSERT INTO gosttr VALUES (2, 150, 'Чугун 150', 'C3')");
  dlg.m_sMatPipe = "1";
  dlg.m_sDiamText = "0";
  dlg.m_asPipeText[0] = "B2";
  ASSERT_TRUE(dlg.ChngMatPipe(-1));
  EXPECT_EQ(dlg.m_sPipeFilter, "CODMATP=1");
  EXPECT_EQ(dlg.m_assortRows.size(), 2u);
  EXPECT_EQ(dlg.m_asPipeText[0], "B2");
  EXPECT_EQ(dlg.m_nAssortState, 0);

  dlg.m_sMatPipe = "2";
  dlg.m_sDiamText = "150";
  dlg.m_bEndCreatForm = 1;
  ASSERT_TRUE(dlg.ChngMatPipe(-1));
  EXPECT_EQ(dlg.m_sPipeFilter, "CODMATP=2 AND DIAM=150");
  EXPECT_EQ(dlg.m_asPipeText[0], "C3");
  EXPECT_EQ(dlg.m_asPipeText[1], "C3");
  EXPECT_EQ(dlg.m_nAssortState, 1);
  dlg.SetSubTypP();
  EXPECT_EQ(dlg.GetFieldVal(dlg.m_sTabl, "SUBTYPP"), "C3");

  dlg.m_sMatPipe = "1 OR 1=1";
  EXPECT_FALSE(dlg.ChngMatPipe(-1));
  EXPECT_EQ(dlg.m_nAssortState, -1);
  ASSERT_EQ(m_boxes->Count(), 1u);
  EXPECT_EQ(m_boxes->Boxes()[0].text, "В сортаменте нет труб этого материала и диаметра.");
  m_boxes->Clear();
}

// Classifier columns: the codtech and MetaGlobNam texts of the column's class in code order, its
// stored code selected; the chosen text back to its code (a simple combo's text is the code); a
// consumer's mode column records its code.
TEST_F(DemoColRules, ClassifierColumnsShowTheTextsOfTheirClassAndKeepTheCode) {
  Column(0, "CODTFB", 5, 4, "2");
  dlg.m_anColClass[0] = 1;
  ASSERT_EQ(dlg.FillComboCodTech(0), 1);
  ASSERT_EQ(dlg.m_abColItems[0], 2);
  EXPECT_EQ(dlg.m_nComboSel, 1);
  dlg.ColValCodTech(0, "  Трубопровод подающий");
  EXPECT_EQ(dlg.m_asColVal[0], "1");
  dlg.ColValCodTech(0, "Нет такого");
  EXPECT_EQ(dlg.m_asColVal[0], "");

  Column(1, "PURPOSE", 5, 41, "");
  dlg.m_nCodClas = 3;
  ASSERT_EQ(dlg.FillListGlobNam(1), 1);
  ASSERT_EQ(dlg.m_globNamRows.size(), 6u);
  EXPECT_EQ(dlg.m_globNamRows[0].second, "Жилой дом");
  dlg.ColValGlobNam(1, "2");
  EXPECT_EQ(dlg.m_asColVal[1], "2");
  dlg.ColValGlobNam(1, "02");
  EXPECT_EQ(dlg.m_asColVal[1], "");

  // A new consumer's heat mode without a value records the class's first code.
  dlg.m_nSystem = 1;
  dlg.m_nTypInp = 5;
  dlg.m_nFormMode = 0;
  dlg.m_nNumAlg = 11;
  Column(2, "MODEHEAT", 5, 4, "");
  dlg.m_anColClass[2] = 1;
  dlg.m_nModeHeat = 9;
  ASSERT_EQ(dlg.FillComboCodTech(2), 1);
  EXPECT_EQ(dlg.m_nModeHeat, 1);

  dlg.m_nCodClas = 99;
  EXPECT_FALSE(dlg.OpenGlobNamClass());
  ASSERT_EQ(m_boxes->Count(), 1u);
  EXPECT_EQ(m_boxes->Boxes()[0].text, "MetaGlobNam отсутствует запись с CODCLAS=99");
  m_boxes->Clear();
}
