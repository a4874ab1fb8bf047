// The field rules' column machinery and table writing over the demo town, on both engines:
// one-value queries, skipped sublevels, the key filters of choice queries, the literals and
// statements of a table's write read back, numbered fields, a branch's missing pipe copied and
// the cadastral statements waiting for the write.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "DemoBasesTest.h"
#include "CommitRefusal.h"
#include "DemoFormBases.h"
#include "DemoFormKinds.h"
#include "DemoForms.h"
#include "DemoSiteForms.h"
#include "oradsy/InpCom.h"
#include "oradsy/InpDialogs.h"
#include "oradsy/InpPaspDlg.h"
#include "oradsy/Resource.h"
#include "semvolt/CurBases.h"
#include "testing/UiImages.h"
#include "testing/UiModalActs.h"
#include "testing/UiTestApp.h"

using namespace demotest;
using ulm::testing::Click;
using ulm::testing::WhenShown;

namespace {

class DemoFieldRules : public DemoBasesTest {
 protected:
  void SetUp() override {
    DemoBasesTest::SetUp();
    if (HasFatalFailure()) return;
    Open();
    dlg.m_pDBNet = GetCurDB(CBS_NET);
    dlg.m_pDBCity = GetCurDB(CBS_CITY);
    dlg.m_pDBMain = GetCurDB(6);
    dlg.m_pDBMeta = GetCurDB(CBS_META);
    dlg.m_nPerson = 7;
  }
  void TearDown() override {
    dlg.FreeLists();
    DemoBasesTest::TearDown();
  }
  void Exec(const CString& sql) { ASSERT_EQ(dlg.m_pDBNet->ExecuteSQLNet(sql), 1) << sql.str(); }
  // A heating branch whose second pipe has lost its rows, on a branch form opened on the first pipe.
  void HeatBranchWithItsFirstPipeOnly(const CString& branch) {
    Exec("DELETE FROM site WHERE NBRANCH=" + branch + " AND TFB=2");
    dlg.m_nTypInp = 2;
    dlg.m_nSystem = 1;
    dlg.m_nSymSite = 1;
    dlg.m_nObjNum = std::atoi(branch);
    dlg.m_asKeyValText[1] = "1";
  }
  using Rows = std::vector<std::vector<CString>>;
  // Every row of the statement as texts trimmed on the right.
  Rows Read(const CString& sql) {
    Rows rows;
    CRecordNet set(dlg.m_pDBNet, "");
    EXPECT_EQ(set.OpenNet(sql, CRecordset::readOnly, "", CRecordset::forwardOnly), 1) << sql.str();
    if (!set.IsOpen()) return rows;
    const short count = set.GetODBCFieldCount();
    for (; !set.IsEOF(); set.MoveNext()) {
      std::vector<CString> row;
      for (short i = 0; i < count; ++i) {
        CString v;
        set.GetFieldValueNet(i, v);
        v.TrimRight();
        row.push_back(v);
      }
      rows.push_back(row);
    }
    set.Close();
    return rows;
  }
  // A table of the form with a one-field number key.
  void KeyedTable(const char* table, const char* keyField, const char* keyValue) {
    auto* key = new CTableKey;
    key->m_sTabl = table;
    key->m_nKey = 1;
    key->m_asKeyField[0] = keyField;
    key->m_asKeyVal[0] = keyValue;
    key->m_abKeyType[0] = 2;
    dlg.m_listKey.AddTail(key);
  }
  CInpPaspDlg dlg;
};

}  // namespace

// One value of the first row: a low byte, no row as 0 (true for numbers, false for a text), a
// statement that does not open as -1.
TEST_F(DemoFieldRules, OneValueQueriesGiveTheFirstRowsValue) {
  Exec("CREATE TABLE ruleval (V INTEGER, T VARCHAR(20))");
  Exec("INSERT INTO ruleval (V, T) VALUES (300, 'O''Neil')");
  BYTE b = 9;
  EXPECT_TRUE(dlg.GetSqlByteDb(dlg.m_pDBNet, "SELECT V AS [VALUE] FROM ruleval", &b));
  EXPECT_EQ(b, 44);
  long n = 9;
  EXPECT_TRUE(dlg.GetSqlLong("SELECT V AS [VALUE] FROM ruleval WHERE V < 0", &n));
  EXPECT_EQ(n, 0);
  CString t = "x";
  EXPECT_FALSE(dlg.GetSqlStr("SELECT T AS [StrVALUE] FROM ruleval WHERE V < 0", &t));
  EXPECT_EQ(t, "");
  EXPECT_TRUE(dlg.GetSqlStr("SELECT T AS [StrVALUE] FROM ruleval", &t));
  EXPECT_EQ(t, "O'Neil");
  float f = 0;
  EXPECT_TRUE(dlg.GetSqlFloat(dlg.m_pDBNet, "SELECT V / 8.0 AS [VALUE] FROM ruleval", &f));
  EXPECT_FLOAT_EQ(f, 37.5f);
  EXPECT_EQ(dlg.GetSqlValue(dlg.m_pDBNet, "SELECT COUNT(*) AS [VALUE] FROM ruleval"), 1);
  dlg.m_pDBNet->m_blok.m_bQuiet = 1;
  EXPECT_EQ(dlg.GetSqlValue(dlg.m_pDBNet, "SELECT COUNT(*) AS [VALUE] FROM rulenone"), -1);
  dlg.m_pDBNet->m_blok.m_bQuiet = 0;
  m_boxes->Clear();

  // The object's row: a number with blanks, a word as 0, a missing column.
  dlg.m_sTablLevel = "NODE";
  dlg.SetFieldVal("NODE", "KOLOK", " 12 ", 0);
  dlg.SetFieldVal("NODE", "NAME", "word", 0);
  long v = 0;
  EXPECT_TRUE(dlg.ReadUniLong("KOLOK", &v));
  EXPECT_EQ(v, 12);
  EXPECT_TRUE(dlg.ReadUniLong("NAME", &v));
  EXPECT_EQ(v, 0);
  EXPECT_FALSE(dlg.ReadUniLong("NONE", &v));
}

// The skip table: each case the rule names, and the neighbouring state that shows the sublevel.
TEST_F(DemoFieldRules, SublevelsAreSkippedForTheObjectAtHand) {
  struct Case {
    BYTE typInp, alg;
    void (*set)(CInpPaspDlg&);
    int skipped;
  };
  const Case cases[] = {
      {1, 5, [](CInpPaspDlg& d) { d.m_bOneColForm = TRUE; }, 1},
      {1, 5, [](CInpPaspDlg&) {}, 0},
      {1, 9, [](CInpPaspDlg& d) { d.m_nTypReg = 3; }, 1},
      {1, 9, [](CInpPaspDlg& d) { d.m_nTypReg = 4; }, 0},
      {1, 41, [](CInpPaspDlg& d) { d.m_nCodOw = 2; }, 1},
      {1, 30, [](CInpPaspDlg& d) { d.m_nTypeKz = 4; }, 1},
      {1, 30, [](CInpPaspDlg& d) { d.m_nTypeKz = 2; }, 0},
      {2, 21, [](CInpPaspDlg& d) { d.m_nCodHLay = 1; }, 1},
      {2, 13, [](CInpPaspDlg& d) { d.m_nCodHLay = 2, d.m_nCodULay = 1; }, 1},
      {2, 14, [](CInpPaspDlg& d) { d.m_nCodHLay = 2, d.m_nCodULay = 2; }, 0},
      {2, 15, [](CInpPaspDlg& d) { d.m_nCodHLay = 2, d.m_nCodULay = 7; }, 0},
      {2, 15, [](CInpPaspDlg& d) { d.m_nCodHLay = 3, d.m_nCodULay = 7; }, 1},
      {2, 16, [](CInpPaspDlg& d) { d.m_bIsGF = TRUE; }, 1},
      {3, 5, [](CInpPaspDlg& d) { d.m_nCodPriv = 1; }, 1},
      {5, 24, [](CInpPaspDlg& d) { d.m_nCodSysTh = 2; }, 1},
      {5, 23, [](CInpPaspDlg& d) { d.m_bNodeCall = TRUE; }, 1},
      {4, 5, [](CInpPaspDlg& d) { d.m_bOneColForm = TRUE; }, 0},
  };
  for (const Case& c : cases) {
    CInpPaspDlg d;
    c.set(d);
    EXPECT_EQ(d.IsSubLevelSkipped(c.typInp, c.alg), c.skipped) << int(c.typInp) << "/" << int(c.alg);
  }
}

// A choice query's filter takes the level's keys it has columns for, numbers as numbers and texts
// quoted: a key holding ' and ; selects nothing and changes nothing. A first column NUM shifts the
// shown text and the value by one.
TEST_F(DemoFieldRules, ChoiceQueriesAreFilteredByTheirKeysQuoted) {
  Exec("CREATE TABLE rulechoice (NUM INTEGER, CODE VARCHAR(40), NAME VARCHAR(20), VAL INTEGER)");
  Exec("INSERT INTO rulechoice VALUES (5, 'a', 'Первый', 11)");
  Exec("INSERT INTO rulechoice VALUES (5, 'x''; DELETE FROM rulechoice', 'Второй', 12)");
  Exec("INSERT INTO rulechoice VALUES (6, 'a', 'Третий', 13)");
  COLDESCR c;
  c.QueryVar = "SELECT NUM, NAME, VAL, CODE FROM rulechoice";
  c.NumColQv = 2;
  dlg.m_aColLevel.Add(c);
  dlg.m_nColCount = 1;
  dlg.m_abColCtrl[0] = 4;
  dlg.m_nKeys = 2;
  dlg.m_asKeyField[0] = "NUM";
  dlg.m_asKeyField[1] = "CODE";
  dlg.m_asKeyVal[0] = "5";
  dlg.m_asKeyVal[1] = "x'; DELETE FROM rulechoice";
  const CString filter = dlg.ColQueryFilter(0);
  EXPECT_EQ(filter, "num=5 AND CODE='x''; DELETE FROM rulechoice'");
  ASSERT_TRUE(dlg.OpenColQueryFilter(0, filter));
  ASSERT_EQ(dlg.m_colQueryRows.size(), 1u);
  dlg.ColValFromQuery(0, " Второй ");
  EXPECT_EQ(dlg.m_asColVal[0], "12");
  EXPECT_EQ(Read("SELECT COUNT(*) FROM rulechoice")[0][0], "3");

  // A key of -1 is left out; without a column for the first key no filter is built.
  dlg.m_asKeyVal[1] = "-1";
  EXPECT_EQ(dlg.ColQueryFilter(0), "num=5");
  dlg.m_aColLevel[0].QueryVar = "SELECT NAME, VAL FROM rulechoice";
  EXPECT_EQ(dlg.ColQueryFilter(0), "");
  // A query with a PERSON column is the person's.
  Exec("CREATE TABLE ruleperson (PERSON INTEGER, NAME VARCHAR(20))");
  dlg.m_aColLevel[0].QueryVar = "SELECT NAME, PERSON FROM ruleperson";
  EXPECT_EQ(dlg.ColQueryFilter(0), "PERSON=7");
}

// Literals of each kind: texts as typed (apostrophes doubled), numbers only when numbers, codes by
// their meta type, dates as the driver's timestamps, the empty date and empty values as Null.
TEST_F(DemoFieldRules, ValuesBecomeLiteralsOfTheirKind) {
  dlg.m_nAllField = 2;
  dlg.m_asAllField[0] = "CODSTR";
  dlg.m_abAllFieldType[0] = 1;
  dlg.m_asAllField[1] = "CODNUM";
  dlg.m_abAllFieldType[1] = 2;
  struct Case {
    const char* field;
    const char* value;
    BYTE kind;
    const char* sql;
  };
  const Case cases[] = {
      {"NAME", "O'Neil", 1, "'O''Neil'"},
      {"NAME", "", 1, "''"},
      {"NOTE", "a'b", 9, "'a''b'"},
      {"LENGTH", "57.5", 2, "57.5"},
      {"LENGTH", "57,5", 2, "57.5"},
      {"LENGTH", "1e-08", 2, "1e-08"},
      {"LENGTH", "", 2, "0"},
      {"CODNUM", "", 5, "0"},
      {"CODNUM", "12", 5, "12"},
      {"CODSTR", "12", 5, "'12'"},
      {"NUMFLAT", "3a", 5, "'3a'"},
      {"DATSW", "", 3, "Null"},
      {"DATSW", "1800-01-01 00:00:00", 3, "Null"},
      {"DATSW", "2004-03-07 14:05:00", 3, "{ts '2004-03-07 14:05:00'}"},
      {"DATSW", "2004-03-07", 3, "{ts '2004-03-07 00:00:00'}"},
      {"OTHER", "", 6, "Null"},
  };
  for (const Case& c : cases) {
    CString sql;
    ASSERT_TRUE(dlg.FormValSql(c.field, c.value, c.kind, &sql)) << c.field << " " << c.value;
    EXPECT_EQ(sql, c.sql) << c.field << " " << c.value;
  }
  // A number kind that holds no number, and a date that is none, are refused with a message.
  for (const Case& c : {Case{"LENGTH", "1;DROP TABLE site", 2, ""}, Case{"CODNUM", "1 OR 1=1", 5, ""},
                        Case{"DATSW", "2004-13-07 14:05", 3, ""}, Case{"DATSW", "07.03.2004", 3, ""}}) {
    CString sql;
    EXPECT_FALSE(dlg.FormValSql(c.field, c.value, c.kind, &sql)) << c.value;
  }
  EXPECT_EQ(m_boxes->Count(), 4u);
  m_boxes->Clear();
}

// The statements of a new row and of its update run on the engine and are read back: a name with
// an apostrophe and a semicolon as typed, times after noon and just after midnight, years before
// 1950 and after 2030, the empty date as Null, the person and time stamps.
TEST_F(DemoFieldRules, WrittenRowsReadBackAsTyped) {
  Exec(
      "CREATE TABLE rulewrite (ID INTEGER NOT NULL, NAME VARCHAR(40), DAT DATETIME, AMOUNT REAL, CONTROLPERS "
      "INTEGER, "
      "CONTROLDATE DATETIME, CONSTRAINT PK_rulewrite PRIMARY KEY (ID))");
  KeyedTable("RULEWRITE", "ID", "1");
  dlg.m_nFormMode = 0;
  dlg.SetFieldVal("RULEWRITE", "ID", "1", 2);
  dlg.SetFieldVal("RULEWRITE", "NAME", "O'Neil; DELETE FROM rulewrite", 1);
  dlg.SetFieldVal("RULEWRITE", "DAT", "2025-03-07 14:05", 3);
  dlg.SetFieldVal("RULEWRITE", "AMOUNT", "57.5", 2);
  ASSERT_EQ(dlg.WrTabl(CString("RULEWRITE")), 1);
  EXPECT_EQ(dlg.m_strSql.Left(45), "INSERT INTO RULEWRITE(ID,NAME,DAT,AMOUNT,CONT");
  Exec(dlg.m_strSql);
  auto row = Read("SELECT NAME, DAT, AMOUNT, CONTROLPERS, CONTROLDATE FROM rulewrite WHERE ID=1");
  ASSERT_EQ(row.size(), 1u);
  EXPECT_EQ(row[0][0], "O'Neil; DELETE FROM rulewrite");
  EXPECT_EQ(row[0][1].Left(16), "2025-03-07 14:05");
  EXPECT_EQ(std::atof(row[0][2]), 57.5);
  EXPECT_EQ(row[0][3], "7");
  EXPECT_FALSE(row[0][4].IsEmpty());

  struct Case {
    const char* entered;
    const char* stored;  // empty: Null
  };
  dlg.m_nFormMode = 1;
  for (const Case& c :
       {Case{"2025-03-07 12:30", "2025-03-07 12:30"}, Case{"1925-06-01 00:30", "1925-06-01 00:30"},
        Case{"2031-12-31 23:59", "2031-12-31 23:59"}, Case{"1800-01-01 00:00", ""}}) {
    dlg.SetFieldVal("RULEWRITE", "DAT", c.entered, 3);
    ASSERT_EQ(dlg.WrTabl(CString("RULEWRITE")), 1);
    EXPECT_NE(dlg.m_strSql.Find("  WHERE ID=1"), -1) << dlg.m_strSql.str();
    Exec(dlg.m_strSql);
    row = Read("SELECT DAT, NAME FROM rulewrite WHERE ID=1");
    EXPECT_EQ(row[0][0].Left(16), c.stored) << c.entered;
    EXPECT_EQ(row[0][1], "O'Neil; DELETE FROM rulewrite");
  }
  // A table without values to write gives nothing.
  EXPECT_EQ(dlg.WrTabl(CString("OTHER")), 0);
  EXPECT_EQ(dlg.m_strSql, "");
}


// The form's own write stamps a new row and an updated one with the person and the time, in a
// table that has the stamp columns; a table without them is written as ever.
TEST_F(DemoFieldRules, TheFormsWriteStampsItsRowsWithThePersonAndTheTime) {
  Exec("CREATE TABLE rulestamp (ID INTEGER NOT NULL, NAME VARCHAR(40), CONTROLPERS INTEGER, CONTROLDATE DATETIME, "
       "CONSTRAINT PK_rulestamp PRIMARY KEY (ID))");
  Exec("CREATE TABLE rulenostamp (ID INTEGER NOT NULL, NAME VARCHAR(40), CONSTRAINT PK_rulenostamp PRIMARY KEY (ID))");
  KeyedTable("RULESTAMP", "ID", "1");
  KeyedTable("RULENOSTAMP", "ID", "1");
  dlg.m_nFormMode = 0;
  dlg.m_asTablWrite[0] = "RULESTAMP";
  dlg.m_asTablWrite[1] = "RULENOSTAMP";
  dlg.m_nTablWrite = 2;
  for (const char* table : {"RULESTAMP", "RULENOSTAMP"}) {
    dlg.SetFieldVal(table, "ID", "1", 2);
    dlg.SetFieldVal(table, "NAME", "Новый", 1);
  }
  ASSERT_EQ(dlg.WriteTabl(), 1);
  auto row = Read("SELECT NAME, CONTROLPERS, CONTROLDATE FROM rulestamp WHERE ID=1");
  ASSERT_EQ(row.size(), 1u);
  EXPECT_EQ(row[0][0], "Новый");
  EXPECT_EQ(row[0][1], "7");
  EXPECT_FALSE(row[0][2].IsEmpty());
  EXPECT_EQ(Read("SELECT NAME FROM rulenostamp WHERE ID=1"), (Rows{{"Новый"}}));
  // Another person changes the row: the stamps are theirs and of now.
  Exec("UPDATE rulestamp SET CONTROLPERS=1, CONTROLDATE={ts '2001-01-01 00:00:00'} WHERE ID=1");
  dlg.m_nPerson = 8;
  dlg.m_nFormMode = 1;
  dlg.m_asTablWrite[0] = "RULESTAMP";
  dlg.m_nTablWrite = 1;
  dlg.SetFieldVal("RULESTAMP", "NAME", "Изменённый", 1);
  ASSERT_EQ(dlg.WriteTabl(), 1);
  row = Read("SELECT NAME, CONTROLPERS, CONTROLDATE FROM rulestamp WHERE ID=1");
  ASSERT_EQ(row.size(), 1u);
  EXPECT_EQ(row[0][0], "Изменённый");
  EXPECT_EQ(row[0][1], "8");
  EXPECT_NE(row[0][2].Left(4), "2001");
  EXPECT_FALSE(row[0][2].IsEmpty());
  EXPECT_EQ(m_boxes->Count(), 0u);
}
// A numbered field takes the next number among the rows of its filter: 1 in an empty set, the
// largest plus one otherwise; marking it twice keeps one entry.
TEST_F(DemoFieldRules, NumberedFieldsTakeTheNextNumberOfTheirRows) {
  Exec("CREATE TABLE rulenum (GRP INTEGER, NUMSTR INTEGER, NAME VARCHAR(20))");
  Exec("INSERT INTO rulenum VALUES (2, 8, 'b')");
  KeyedTable("RULENUM", "GRP", "1");
  dlg.m_nFormMode = 0;
  dlg.SetFieldVal("RULENUM", "GRP", "1", 2);
  dlg.SetFieldVal("RULENUM", "NAME", "a", 1);
  for (const char* expected : {"1", "2"}) {
    dlg.MarkTablWrite("NUMSTR", "GRP=1");
    dlg.MarkTablWrite("NUMSTR", "GRP=1");
    EXPECT_EQ(dlg.m_nNumFields, 1);
    ASSERT_EQ(dlg.WrTabl(CString("RULENUM")), 1);
    EXPECT_EQ(dlg.m_nNumFields, 0);
    Exec(dlg.m_strSql);
    EXPECT_EQ(dlg.GetFieldVal("RULENUM", "NUMSTR"), expected);
  }
  EXPECT_EQ(Read("SELECT MAX(NUMSTR) FROM rulenum WHERE GRP=1")[0][0], "2");
}

// A heating branch whose second pipe has no rows gets the first pipe's rows copied under TFB 2;
// with both pipes present nothing is missing and nothing is copied.
TEST_F(DemoFieldRules, ABranchWithOneSideCopiedGetsTheOther) {
  auto branches = Read("SELECT NBRANCH, COUNT(*) FROM site WHERE TFB=1 GROUP BY NBRANCH ORDER BY NBRANCH");
  ASSERT_FALSE(branches.empty());
  const CString branch = branches[0][0];
  const CString count = branches[0][1];
  HeatBranchWithItsFirstPipeOnly(branch);
  ASSERT_TRUE(dlg.CountSiteBranch());
  EXPECT_TRUE(dlg.m_bSiteFound);
  EXPECT_EQ(dlg.m_nFirstMissing, 2);
  EXPECT_EQ(dlg.m_nSiteRows[0], std::atoi(count));
  ASSERT_TRUE(dlg.CopySiteRows());
  EXPECT_EQ(dlg.m_nFormMode, 1);
  EXPECT_EQ(Read("SELECT COUNT(*) FROM site WHERE NBRANCH=" + branch + " AND TFB=2")[0][0], count);
  auto sides =
      Read("SELECT TFB, NSITE, DIAM, LENGTH FROM site WHERE NBRANCH=" + branch + " ORDER BY NSITE, TFB");
  for (size_t i = 0; i + 1 < sides.size(); i += 2) {
    EXPECT_EQ(sides[i][2], sides[i + 1][2]);
    EXPECT_EQ(sides[i][3], sides[i + 1][3]);
  }
  ASSERT_TRUE(dlg.CountSiteBranch());
  EXPECT_EQ(dlg.m_nFirstMissing, -1);
}

// A copy of a branch's pipe whose commit the base refuses fails without an exception: nothing is
// copied and the connection is out of its transaction.
TEST_F(DemoFieldRules, ABranchCopyWhoseCommitIsRefusedLeavesNothing) {
  auto branches = Read("SELECT NBRANCH FROM site WHERE TFB=1 GROUP BY NBRANCH ORDER BY NBRANCH");
  ASSERT_FALSE(branches.empty());
  const CString branch = branches[0][0];
  HeatBranchWithItsFirstPipeOnly(branch);
  RefuseCommits(File("network.mdb"), "site");
  ASSERT_TRUE(dlg.CountSiteBranch());
  bool copied = true;
  EXPECT_NO_THROW(copied = dlg.CopySiteRows());
  EXPECT_FALSE(copied);
  EXPECT_FALSE(dlg.m_pDBNet->IsInTransaction());
  AllowCommits(File("network.mdb"));
  EXPECT_EQ(Read("SELECT COUNT(*) FROM site WHERE NBRANCH=" + branch + " AND TFB=2")[0][0], "0");
}

// A cadastral number taken for a contour on its finished form: the number bound to this contour
// (and, for an existing contour, its row of the old number gone) is written as the user says Yes,
// in one transaction, before the form closes; No changes nothing, and a new contour takes no
// other row away. The finish closes the form on a binding, so nothing is left for a later write.
TEST_F(DemoFieldRules, ACadastralBindingIsWrittenWhenTheUserSaysYes) {
  Exec("CREATE TABLE rulecad (CODCADAST VARCHAR(30), IDCONTOUR INTEGER)");
  Exec("INSERT INTO rulecad VALUES ('77:01''; x', 0)");
  Exec("INSERT INTO rulecad VALUES ('77:00', 5)");
  Exec("INSERT INTO rulecad VALUES ('', 0)");
  Exec("INSERT INTO rulecad VALUES ('77:02', 9)");
  Exec("INSERT INTO rulecad VALUES ('77:03', 0)");
  auto rows = [&] {
    std::string s;
    for (const auto& r : Read("SELECT CODCADAST, IDCONTOUR FROM rulecad ORDER BY CODCADAST"))
      s += r[0].str() + "=" + r[1].str() + " ";
    return s;
  };
  const std::string before = rows();
  dlg.m_sTabl = "rulecad";
  dlg.m_nTypInp = 31;
  dlg.m_nSystem = 10;
  dlg.m_nNumAlg = 1;
  dlg.m_nColCount = 1;
  dlg.m_asColName[0] = "CODCADAST";
  dlg.m_bContourForm = TRUE;
  dlg.m_strIdContour = "5";
  auto finish = [&](BYTE mode, const char* value, const char* old, int answer) {
    dlg.m_nFormMode = mode;
    dlg.m_asColVal[0] = value;
    dlg.m_asColValOld[0] = old;
    m_boxes->SetDefaultAnswer(answer);
    EXPECT_EQ(dlg.SpecButFinForm("RULECAD"), 0);
    EXPECT_EQ(dlg.m_asPreWriteSql.GetSize(), 0);
    EXPECT_FALSE(dlg.m_pDBNet->IsInTransaction());
  };
  // No: nothing changes.
  finish(1, "77:01'; x", "77:00", IDNO);
  EXPECT_EQ(dlg.m_nCadastRes, 0);
  EXPECT_EQ(rows(), before);
  // A binding whose commit the base refuses leaves both rows as they were.
  RefuseCommits(File("network.mdb"), "rulecad");
  finish(1, "77:01'; x", "77:00", IDYES);
  AllowCommits(File("network.mdb"));
  EXPECT_EQ(rows(), before);
  m_boxes->Clear();
  // Yes on the contour's own form: its old number's row goes, the new number is bound to it.
  finish(1, "77:01'; x", "77:00", IDYES);
  EXPECT_EQ(dlg.m_nCadastRes, 1);
  EXPECT_EQ(dlg.m_nFormMode, 0);
  EXPECT_EQ(rows(), "=0 77:01'; x=5 77:02=9 77:03=0 ");
  // A new contour binds a free number, and one another contour holds, and removes no row of the
  // text it opened with.
  dlg.m_strIdContour = "6";
  finish(0, "77:03", "", IDYES);
  EXPECT_EQ(dlg.m_nCadastRes, 1);
  finish(0, "77:02", "", IDYES);
  EXPECT_EQ(dlg.m_nCadastRes, 1);
  EXPECT_EQ(rows(), "=0 77:01'; x=5 77:02=6 77:03=6 ");
  m_boxes->Clear();
}

namespace {

class DemoFieldLoads : public DemoFieldRules {
 protected:
  void ExecCity(const CString& sql) { ASSERT_EQ(dlg.m_pDBCity->ExecuteSQLNet(sql), 1) << sql.str(); }
  void ExecMain(const CString& sql) { ASSERT_EQ(dlg.m_pDBMain->ExecuteSQLNet(sql), 1) << sql.str(); }
  void Column(int k, const char* field, BYTE type, BYTE ctrl, const char* value, const char* format = "") {
    dlg.m_asColName[k] = field;
    dlg.m_abColType[k] = type;
    dlg.m_abColCtrl[k] = ctrl;
    dlg.m_asColVal[k] = value;
    dlg.m_asColFormat[k] = format;
    if (dlg.m_nColCount <= k) dlg.m_nColCount = k + 1;
  }
};

}  // namespace

// 100 people of a function with the norm 240 (an empty function is function 1, the town's
// dwelling house): the norm load, and for a new consumer the greatest load too.
TEST_F(DemoFieldLoads, TheNormLoadIsThePeopleTimesTheFunctionsNorm) {
  Column(0, "NUMINHAB", 2, 18, "100", "%.0f");
  Column(1, "CODFUNC", 5, 4, "");
  Column(2, "LOADNORM", 2, 18, "", "%.1f");
  Column(3, "LOADMAX", 2, 18, "5.0", "%.1f");
  dlg.m_nFormMode = 1;
  ASSERT_TRUE(dlg.CalcLoadNorm());
  EXPECT_FLOAT_EQ(dlg.m_fLoadNorm, 24000.0f);
  EXPECT_EQ(dlg.m_asColVal[2], "");
  dlg.m_asColVal[1] = "1";
  ASSERT_TRUE(dlg.ChngNumInhab());
  EXPECT_EQ(dlg.m_asColVal[2], "24000.0");
  EXPECT_EQ(dlg.m_asColVal[3], "5.0");
  dlg.m_nFormMode = 0;
  ASSERT_TRUE(dlg.ChngNumInhab());
  EXPECT_EQ(dlg.m_asColVal[3], "24000.0");
  // A function the table does not hold has no norm.
  dlg.m_asColVal[1] = "9";
  EXPECT_FALSE(dlg.ChngNumInhab());
  // A person who sees loads in thousands sees the norm load so (the finish multiplies it back).
  dlg.m_asColVal[1] = "1";
  dlg.m_anColUnit[2] = dlg.m_anColUnit[3] = 7;
  dlg.m_afMeasCoef[7] = 1000.0f;
  ASSERT_TRUE(dlg.ChngNumInhab());
  EXPECT_EQ(dlg.m_asColVal[2], "24.0");
  EXPECT_EQ(dlg.m_asColVal[3], "24.0");
}

// Water loads by the kind of supply with all factors 1: 100 people at the town's 240 (kind 2) give
// 1.0; on sewerage the sewer loads add the hot-water share, which the supply kind 1 (160, no hot
// water) forces to 0. A heat network derives nothing.
TEST_F(DemoFieldLoads, WaterAndSewerLoadsFollowTheKindOfSupply) {
  if (Read("SELECT COUNT(*) FROM compar")[0][0] == "0") Exec("INSERT INTO compar (REGIME) VALUES (1)");
  Exec("UPDATE compar SET alfMin=1, alfMax=1, betMin=1, betMax=1, Kmin=1, Kmax=1");
  Column(0, "KOLPEOPL", 2, 18, "100", "%.0f");
  Column(1, "SUPPL_WAT", 5, 4, "2");
  Column(2, "LOADMIN", 2, 18, "", "%.3f");
  Column(3, "LOADMAX", 2, 18, "", "%.3f");
  Column(4, "PARTHW", 2, 18, "0.5", "%.1f");
  Column(5, "SEWRMIN", 2, 18, "", "%.3f");
  Column(6, "SEWRMAX", 2, 18, "", "%.3f");
  dlg.m_nSystem = 1;
  EXPECT_FALSE(dlg.ChngSupplWat(0, ""));
  dlg.m_nSystem = 4;
  ASSERT_TRUE(dlg.ChngSupplWat(0, ""));
  EXPECT_EQ(dlg.m_asColVal[2], "1.000");
  EXPECT_EQ(dlg.m_asColVal[3], "1.000");
  EXPECT_EQ(dlg.m_asColVal[5], "1.500");
  EXPECT_EQ(dlg.m_asColVal[6], "1.500");
  dlg.m_asColVal[1] = "1";
  ASSERT_TRUE(dlg.ChngSupplWat(0, ""));
  EXPECT_EQ(dlg.m_asColVal[3], "0.667");
  EXPECT_EQ(dlg.m_asColVal[4], "0.0");
  EXPECT_EQ(dlg.m_asColVal[6], "0.667");
  // A person who sees these loads in litres (a thousandth of the stored unit) sees them so.
  for (int k : {2, 3, 5, 6}) dlg.m_anColUnit[k] = 8;
  dlg.m_afMeasCoef[8] = 0.001f;
  dlg.m_asColVal[1] = "2";
  dlg.m_asColVal[4] = "0.5";
  ASSERT_TRUE(dlg.ChngSupplWat(0, ""));
  EXPECT_EQ(dlg.m_asColVal[2], "1000.000");
  EXPECT_EQ(dlg.m_asColVal[3], "1000.000");
  EXPECT_EQ(dlg.m_asColVal[5], "1500.000");
  EXPECT_EQ(dlg.m_asColVal[6], "1500.000");
  // The first values the form converts itself: the stored loads.
  dlg.m_nFormMode = 0;
  dlg.m_nTypInp = 7;
  dlg.m_nNumAlg = 2;
  CString value;
  ASSERT_EQ(dlg.ChngCoord(3, "CONSUMER", "LOADMAX", &value), 1);
  EXPECT_EQ(value, "1.000");
  dlg.m_asColVal[3] = "1000.000";  // as the form shows that first value
  ASSERT_EQ(dlg.ChngCoord(6, "CONSUMER", "SEWRMAX", &value), 1);
  EXPECT_EQ(value, "1.500");
}

// The offices a person may choose by the access level, the session's person deciding; a person
// with no office at level 3 is offered none. The town's office 1 is the main office of 2-4.
TEST_F(DemoFieldLoads, TheOfficeChoiceFollowsThePersonsAccess) {
  // The town's own users: the district users may choose the district offices.
  dlg.m_nPerson = 2;
  ASSERT_TRUE(dlg.ReadOffRights());
  EXPECT_EQ(dlg.m_nAccOf, 1);
  EXPECT_EQ(dlg.m_strColFilter, "MainOf <> 0");

  ExecMain("INSERT INTO person (PERSON, NAME, CODOFF, AccOf) VALUES (77, 'O''Neil', 2, 0)");
  dlg.m_nPerson = 77;
  struct Case {
    int accOf, office;
    const char* filter;
    int level;
  };
  for (const Case& c : {Case{0, 2, "", 0}, Case{1, 2, "MainOf <> 0", 1}, Case{2, 2, "MainOf=1", 2},
                        Case{2, 1, "CODOFF=1", 3}, Case{3, 0, "1=0", 3}, Case{3, 3, "CODOFF=3", 3}}) {
    CString sql;
    sql.Format("UPDATE person SET AccOf=%d, CODOFF=%d WHERE PERSON=77", c.accOf, c.office);
    ExecMain(sql);
    dlg.m_strColFilter.Empty();
    dlg.m_nAccOf = 3;
    ASSERT_TRUE(dlg.ReadOffRights());
    EXPECT_EQ(dlg.m_nAccOf, c.level) << c.accOf << "/" << c.office;
    EXPECT_EQ(dlg.m_strColFilter, c.filter) << c.accOf << "/" << c.office;
  }

  // A main office's code is a whole number of any size, not its low byte (300 read as 44).
  ExecCity("INSERT INTO OFFICE (CODOFF, MainOf, NAME) VALUES (301, 300, 'Участок района')");
  ExecMain("UPDATE person SET AccOf=2, CODOFF=301 WHERE PERSON=77");
  dlg.m_strColFilter.Empty();
  ASSERT_TRUE(dlg.ReadOffRights());
  EXPECT_EQ(dlg.m_nAccOf, 2);
  EXPECT_EQ(dlg.m_strColFilter, "MainOf=300");

  // Without the offices' main offices described (this copy of the town loses its office table):
  // the own office only, whatever the access level says.
  ExecMain("UPDATE person SET AccOf=0, CODOFF=4 WHERE PERSON=77");
  ExecCity("DROP TABLE OFFICE");
  dlg.m_strColFilter.Empty();
  ASSERT_TRUE(dlg.ReadOffRights());
  EXPECT_EQ(dlg.m_nAccOf, 3);
  EXPECT_EQ(dlg.m_strColFilter, "CODOFF=4");
}

// A balance site's number within its office: 1 in an office without sites, the next one
// otherwise, the number it had when its office is chosen again. The town's office 4 has no
// sites, office 2 has three.
TEST_F(DemoFieldLoads, ABalanceSiteIsNumberedWithinItsOffice) {
  Column(0, "CODOFF", 5, 4, "4");
  Column(1, "NUMSTR", 1, 1, "");
  dlg.m_nFormMode = 0;
  ASSERT_TRUE(dlg.ChngBalSite(0));
  EXPECT_EQ(dlg.m_asColVal[1], "4-1");
  EXPECT_EQ(dlg.m_nNumFields, 1);
  EXPECT_EQ(dlg.m_strNumFieldFilter[0], "CODOFF=4");
  dlg.m_asColVal[0] = "2";
  ASSERT_TRUE(dlg.ChngBalSite(0));
  EXPECT_EQ(dlg.m_asColVal[1], "2-4");
  EXPECT_EQ(dlg.GetFieldVal("BALSITE", "NUMSTR"), "4");
  dlg.m_nFormMode = 1;
  dlg.m_nCodOffOld = 2;
  dlg.m_nNumStrOld = 1;
  dlg.m_strNumStrOld = "9";
  ASSERT_TRUE(dlg.ChngBalSite(0));
  EXPECT_EQ(dlg.m_asColVal[1], "2-9");
  // Finished, the shown designation stores the site's number, never the text "2-9".
  dlg.m_nTypInp = 11;
  EXPECT_EQ(dlg.ButFinChannel("BALSITE", "NUMSTR", 1), 0);
  EXPECT_EQ(dlg.GetFieldVal("BALSITE", "NUMSTR"), "9");
  // An office code that is no number is refused.
  dlg.m_asColVal[0] = "2 OR 1=1";
  EXPECT_FALSE(dlg.ChngBalSite(0));
}


// The value a choice column gives a rule is its chosen entry's, on the form's own list whose
// entries show the query's first column (a name) and keep its column NUMCOLQV (the code after
// it), and on a list a rule chose an entry of: a node type shown as a name, chosen as a hand
// chooses it and by a rule, then no entry at all.
TEST_F(DemoFieldLoads, AChoiceColumnGivesTheValueOfTheEntryChosen) {
  Exec("CREATE TABLE ruletype (CODE INTEGER, NAME VARCHAR(20))");
  Exec("INSERT INTO ruletype VALUES (3, 'Камера')");
  Exec("INSERT INTO ruletype VALUES (4, 'Колодец')");
  ExecCity("UPDATE FORMCOL SET CODFORM=" + CString(std::to_string(demo::kChamberMainForm).c_str()) +
           ", NUMCOL=5, QUERYVAR='SELECT NAME, CODE FROM ruletype ORDER BY CODE', NUMCOLQV=2 WHERE CODFORM=" +
           CString(std::to_string(demo::kChamberStateForm).c_str()) + " AND NUMCOL=1");
  const auto chambers = Read("SELECT NUMNODE FROM node WHERE TYPENODE=3 ORDER BY NUMNODE");
  ASSERT_FALSE(chambers.empty());
  dlg.m_pDBNames = GetCurDB(1);
  dlg.m_nCodProgram = static_cast<BYTE>(demo::kChamberForm);
  dlg.m_sTabl = "node";
  dlg.m_asKeyField[0] = "NUMNODE";
  dlg.m_asKeyVal[0] = dlg.m_asKeyIn[0] = chambers[0][0];
  dlg.m_nKeys = 1;
  std::vector<std::string> seen;
  ulm::testing::WhenShown(dlg, [&] {
    const int k = dlg.FindCol("TYPENODE");
    if (k >= 0 && dlg.m_aCombo[k].m_hWnd) {
      CComboBox& combo = dlg.m_aCombo[k];
      auto take = [&] {
        CString text;
        if (combo.GetCurSel() >= 0) combo.GetLBText(combo.GetCurSel(), text);
        const int got = dlg.GetColVal(k, CString());
        seen.push_back(text.str() + "=" + dlg.m_asColVal[k].str() + "/" + std::to_string(got));
      };
      take();  // as the form opened
      combo.SetCurSel(1);
      dlg.SendMessage(WM_COMMAND, MAKEWPARAM(dlg.ColCtrlId(k), CBN_SELCHANGE), LPARAM(combo.m_hWnd));
      take();  // chosen by hand
      combo.SetCurSel(0);
      take();  // chosen by a rule
      combo.SetCurSel(-1);
      take();  // none chosen
    }
    dlg.EndDialog(IDCANCEL);
  });
  dlg.DoModal();
  EXPECT_EQ(seen, (std::vector<std::string>{"Камера=3/1", "Колодец=4/1", "Камера=3/1", "=3/0"}));
}
// The number shown when the office was chosen is drawn again by the form's write, inside its
// transaction: a site another user wrote meanwhile pushes it on.
TEST_F(DemoFieldLoads, ABalanceSitesNumberIsDrawnWhenItIsWritten) {
  // Office 5 has no balance site in the town.
  Exec("CREATE TABLE rulebal (ID INTEGER NOT NULL, CODOFF INTEGER, NUMSTR INTEGER, NAME VARCHAR(20))");
  Column(0, "CODOFF", 5, 4, "5");
  Column(1, "NUMSTR", 1, 1, "");
  dlg.m_nFormMode = 0;
  ASSERT_TRUE(dlg.ChngBalSite(0));
  EXPECT_EQ(dlg.m_asColVal[1], "5-1");
  KeyedTable("RULEBAL", "ID", "1");
  dlg.SetFieldVal("RULEBAL", "ID", "1", 2);
  dlg.SetFieldVal("RULEBAL", "CODOFF", "5", 2);
  dlg.SetFieldVal("RULEBAL", "NUMSTR", "5-1", 1);
  dlg.SetFieldVal("RULEBAL", "NAME", "O'Neil", 1);
  Exec("INSERT INTO rulebal VALUES (2, 5, 1, 'meanwhile')");
  Exec("INSERT INTO rulebal VALUES (3, 6, 7, 'other office')");
  dlg.m_asTablWrite[0] = "RULEBAL";
  dlg.m_nTablWrite = 1;
  // A statement a rule queued for the write runs with it.
  dlg.m_asPreWriteSql.Add("UPDATE rulebal SET NAME='bound' WHERE ID=3");
  ASSERT_EQ(dlg.WriteTabl(), 1);
  EXPECT_EQ(Read("SELECT NAME FROM rulebal WHERE ID=3")[0][0], "bound");
  EXPECT_EQ(dlg.m_asPreWriteSql.GetSize(), 0);
  auto row = Read("SELECT NUMSTR, NAME FROM rulebal WHERE ID=1");
  ASSERT_EQ(row.size(), 1u);
  EXPECT_EQ(row[0][0], "2");
  EXPECT_EQ(row[0][1], "O'Neil");
  EXPECT_EQ(dlg.m_nNumFields, 0);
}


// The office chosen last decides the number the write draws: a site moved on to another office
// before it is written is numbered within that office, and one taken back to the office it had
// keeps the number it had there.
TEST_F(DemoFieldLoads, ABalanceSiteIsNumberedWithinTheOfficeChosenLast) {
  Exec("CREATE TABLE rulebal (ID INTEGER NOT NULL, CODOFF INTEGER, NUMSTR INTEGER, NAME VARCHAR(20))");
  Exec("INSERT INTO rulebal VALUES (1, 5, 9, 'own')");
  Exec("INSERT INTO rulebal VALUES (2, 5, 1, 'neighbour')");
  Exec("INSERT INTO rulebal VALUES (3, 6, 7, 'other office')");
  Column(0, "CODOFF", 5, 4, "");
  Column(1, "NUMSTR", 1, 1, "");
  KeyedTable("RULEBAL", "ID", "4");
  dlg.m_asTablWrite[0] = "RULEBAL";
  dlg.m_nTablWrite = 1;
  auto choose = [&](const char* office) {
    dlg.m_asColVal[0] = office;
    ASSERT_TRUE(dlg.ChngBalSite(0));
    dlg.SetFieldVal("RULEBAL", "CODOFF", office, 2);
    dlg.SetFieldVal("RULEBAL", "NUMSTR", dlg.GetFieldVal("BALSITE", "NUMSTR"), 2);
  };
  // A new site: office 5 first, then 6.
  dlg.m_nFormMode = 0;
  dlg.SetFieldVal("RULEBAL", "ID", "4", 2);
  choose("5");
  choose("6");
  ASSERT_EQ(dlg.WriteTabl(), 1);
  EXPECT_EQ(Read("SELECT CODOFF, NUMSTR FROM rulebal WHERE ID=4"), (Rows{{"6", "8"}}));
  // The existing site 1 of office 5, number 9: office 6 chosen, then 5 again.
  dlg.FreeFieldVals();
  dlg.FindTablKey("RULEBAL")->m_asKeyVal[0] = "1";
  dlg.m_asTablWrite[0] = "RULEBAL";
  dlg.m_nTablWrite = 1;
  dlg.m_nFormMode = 1;
  dlg.m_nCodOffOld = 5;
  dlg.m_nNumStrOld = 1;
  dlg.m_strNumStrOld = "9";
  choose("6");
  choose("5");
  EXPECT_EQ(dlg.m_asColVal[1], "5-9");
  ASSERT_EQ(dlg.WriteTabl(), 1);
  EXPECT_EQ(Read("SELECT CODOFF, NUMSTR FROM rulebal WHERE ID=1"), (Rows{{"5", "9"}}));
  EXPECT_EQ(m_boxes->Count(), 0u);
}

// A choice whose first value chains it to the column before it (a second service of the first
// service, on a chamber's level of algorithm 52) opens with the entries of that first value only,
// its own value chosen among them.
TEST_F(DemoFieldLoads, AChainedChoiceOpensWithTheEntriesOfTheColumnBefore) {
  const auto chambers = Read("SELECT NUMNODE FROM node WHERE TYPENODE=3 ORDER BY NUMNODE");
  ASSERT_FALSE(chambers.empty());
  Exec("ALTER TABLE node ADD COLUMN NUMS1 INTEGER");
  Exec("ALTER TABLE node ADD COLUMN NUMS2 INTEGER");
  Exec("DELETE FROM serv2");
  Exec("DELETE FROM serv1");
  for (const char* row : {"(3, 'Служба 3')", "(4, 'Служба 4')"}) Exec(CString("INSERT INTO serv1 VALUES ") + row);
  for (const char* row : {"(14, 3, 'Участок 14')", "(15, 4, 'Участок 15')", "(16, 4, 'Участок 16')"})
    Exec(CString("INSERT INTO serv2 VALUES ") + row);
  Exec("UPDATE node SET NUMS1=4, NUMS2=16 WHERE NUMNODE=" + chambers[0][0]);
  CString sql;
  for (const auto& [id, name] : {std::pair<int, const char*>{901, "NUMS1"}, {902, "NUMS2"}}) {
    sql.Format(
        "INSERT INTO MetaField (Table_ID, Block_ID, Field_ID, FieldNumber, FieldName, FieldType, NUMREG) SELECT "
        "Table_ID, 0, %d, %d, '%s', 2, NUMREG FROM MetaTable WHERE NUMREG=%d AND TableName='node'",
        id, id, name, GetCurBaseNum());
    ExecMain(sql);
  }
  CString program, form;
  program.Format("%d", demo::kChamberForm);
  form.Format("%d", demo::kChamberMainForm);
  ExecCity("UPDATE formtit SET Numalg=52 WHERE CODPROGRAM=" + program + " AND NSUBLEVEL=1");
  sql.Format(
      "INSERT INTO FORMCOL (CODFORM, NUMCOL, TABLE_ID, FIELD_ID, NAMECOL, TYPECOL, TYPECNTRL, WIDTHCNTRL, "
      "NUMROWLIST, QUERYVAR, NUMCOLQV) SELECT %d, 5, TABLE_ID, 901, 'Служба', 5, 4, 20, 8, "
      "'SELECT NAMES1, NUMS1, NAMES1 AS SHOWN FROM serv1 ORDER BY NUMS1', 2 FROM FORMCOL WHERE CODFORM=%d AND "
      "NUMCOL=1",
      demo::kChamberMainForm, demo::kChamberMainForm);
  ExecCity(sql);
  sql.Format(
      "INSERT INTO FORMCOL (CODFORM, NUMCOL, TABLE_ID, FIELD_ID, NAMECOL, TYPECOL, TYPECNTRL, WIDTHCNTRL, "
      "NUMROWLIST, QUERYVAR, NUMCOLQV) SELECT %d, 6, TABLE_ID, 902, 'Участок службы', 5, 4, 20, 8, "
      "'SELECT NAMES2, NUMS2, NAMES2 AS SHOWN, NUMS1 FROM serv2 ORDER BY NUMS2', 2 FROM FORMCOL WHERE "
      "CODFORM=%d AND NUMCOL=1",
      demo::kChamberMainForm, demo::kChamberMainForm);
  ExecCity(sql);
  // The second services the shown form offers, the chosen one marked.
  auto offered = [&] {
    CInpPaspDlg form;
    form.m_pDBNet = dlg.m_pDBNet;
    form.m_pDBCity = dlg.m_pDBCity;
    form.m_pDBMain = dlg.m_pDBMain;
    form.m_pDBMeta = dlg.m_pDBMeta;
    form.m_nPerson = 7;
    form.m_pDBNames = GetCurDB(1);
    form.m_nCodProgram = static_cast<BYTE>(demo::kChamberForm);
    form.m_sTabl = "node";
    form.m_asKeyField[0] = "NUMNODE";
    form.m_asKeyVal[0] = form.m_asKeyIn[0] = chambers[0][0];
    form.m_nKeys = 1;
    std::string seen;
    ulm::testing::WhenShown(form, [&] {
      const int k = form.FindCol("NUMS2");
      if (k >= 0 && form.m_aCombo[k].m_hWnd) {
        CComboBox& combo = form.m_aCombo[k];
        for (int i = 0; i < combo.GetCount(); ++i) {
          CString text;
          combo.GetLBText(i, text);
          seen += (i == combo.GetCurSel() ? "*" : "") + text.str() + " ";
        }
      }
      form.EndDialog(IDCANCEL);
    });
    form.DoModal();
    form.FreeLists();
    return seen;
  };
  EXPECT_EQ(offered(), "Участок 15 *Участок 16 ");
  EXPECT_EQ(m_boxes->Count(), 0u);
  // A list whose query cannot take the chain (no first service in it) offers every entry, unsaid.
  sql.Format(
      "UPDATE FORMCOL SET QUERYVAR='SELECT NAMES2, NUMS2, NAMES2 AS SHOWN FROM serv2 ORDER BY NUMS2' WHERE "
      "CODFORM=%d AND NUMCOL=6",
      demo::kChamberMainForm);
  ExecCity(sql);
  EXPECT_EQ(offered(), "Участок 14 Участок 15 *Участок 16 ");
  EXPECT_EQ(m_boxes->Count(), 0u) << (m_boxes->Count() ? m_boxes->Boxes()[0].text : "");
  m_boxes->Clear();
}
// The consumers of a node: on system 2 three resistances of 4 combine to 1/1.5^2; on system 5 a
// load of 10 at 400 V is a current of 14.43; an edited consumer counts once, with its entered load.
TEST_F(DemoFieldLoads, TheConsumersOfANodeAddUp) {
  Exec("DELETE FROM consumer WHERE NUMNODE=90001");
  Exec(
      "INSERT INTO consumer (CODCONS, NUMNODE, NUMORDER, LOAD, RES, HKNOWN, LOADEL, VOLTNOM) VALUES "
      "('O''N-1', 90001, 1, 2, 4, 30, 10, 77)");
  Exec(
      "INSERT INTO consumer (CODCONS, NUMNODE, NUMORDER, LOAD, RES, HKNOWN, LOADEL, VOLTNOM) VALUES "
      "('O''N-2', 90001, 2, 3, 4, 45, 10, 77)");
  Exec("DELETE FROM cnvolt WHERE CODV=77");
  Exec("INSERT INTO cnvolt (CODV, VOLT) VALUES (77, 400)");
  dlg.m_sKeyField1 = "NUMNODE";
  dlg.m_sKeyVal1 = "90001";
  dlg.SetFieldVal("CONSUMER", "LOAD", "5", 2);
  dlg.SetFieldVal("CONSUMER", "RES", "4", 2);
  dlg.SetFieldVal("CONSUMER", "HKNOWN", "40", 2);
  dlg.SetFieldVal("CONSUMER", "LOADEL", "10", 2);
  dlg.SetFieldVal("CONSUMER", "VOLTNOM", "77", 2);
  dlg.m_nSystem = 2;
  dlg.m_nFormMode = 0;
  ASSERT_TRUE(dlg.ReadConsElVals());
  EXPECT_NEAR(dlg.m_fNodeRes, 0.444, 0.001);
  EXPECT_DOUBLE_EQ(dlg.m_dLoadCalc, 10.0);
  EXPECT_FLOAT_EQ(dlg.m_fHKnown, 45.0f);
  // The edited consumer 2: its stored row is left out for the entered one.
  KeyedTable("CONSUMER", "NUMORDER", "2");
  dlg.m_nFormMode = 1;
  ASSERT_TRUE(dlg.ReadConsElVals());
  EXPECT_DOUBLE_EQ(dlg.m_dLoadCalc, 7.0);
  dlg.m_nSystem = 5;
  dlg.m_nFormMode = 2;
  ASSERT_TRUE(dlg.ReadConsElVals());
  EXPECT_NEAR(dlg.m_dLoadCalc, 2 * 14.4338, 0.001);
  // A new consumer of a voltage class without a voltage adds no current (not its load).
  Exec("DELETE FROM cnvolt WHERE CODV=78");
  dlg.SetFieldVal("CONSUMER", "VOLTNOM", "78", 2);
  dlg.m_nFormMode = 0;
  ASSERT_TRUE(dlg.ReadConsElVals());
  EXPECT_NEAR(dlg.m_dLoadCalc, 2 * 14.4338, 0.001);
}


// A consumer form opened on the consumer's code, as the passport opens it: the consumers at its
// node are read by the node, its own stored row left out for the values entered on the form.
TEST_F(DemoFieldLoads, AnOpenedConsumerCountsOnceAmongItsNodesConsumers) {
  Exec("DELETE FROM consumer WHERE NUMNODE=90001");
  Exec("INSERT INTO consumer (CODCONS, NUMNODE, NUMORDER, LOAD, RES, HKNOWN) VALUES ('C-1', 90001, 1, 2, 4, 30)");
  Exec("INSERT INTO consumer (CODCONS, NUMNODE, NUMORDER, LOAD, RES, HKNOWN) VALUES ('C-2', 90001, 2, 3, 4, 45)");
  CInpPaspDlg e;
  SetFormBases(e);
  e.m_nCodProgram = BYTE(demo::kConsumerForm);
  e.m_nKeys = 1;
  e.m_asKeyField[0] = "CODCONS";
  e.m_asKeyVal[0] = "C-2";
  e.m_nNumReg = GetCurBaseNum();
  ASSERT_TRUE(e.LoadFormInp() && e.LoadFormDescr() && e.FormKeyList() &&
              e.GetTablName(e.m_nLevelTablId, &e.m_sTablLevel));
  ASSERT_EQ(e.OpenFormTabl(), 1);
  ASSERT_EQ(int(e.m_nFormMode), 1);
  e.m_nSystem = 2;
  e.SetFieldVal("CONSUMER", "LOAD", "5", 2);
  e.SetFieldVal("CONSUMER", "RES", "1", 2);
  e.SetFieldVal("CONSUMER", "HKNOWN", "40", 2);
  ASSERT_TRUE(e.ReadConsElVals());
  EXPECT_DOUBLE_EQ(e.m_dLoadCalc, 7.0);
  EXPECT_FLOAT_EQ(e.m_fHKnown, 40.0f);
  EXPECT_NEAR(e.m_fNodeRes, 1 / (1.5 * 1.5), 1e-4);
  EXPECT_EQ(m_boxes->Count(), 0u);
  e.FreeLists();
}
// The hourly load is the daily load times the graph's coefficient of the hour, the daily load
// itself without a row; an empty table's next priority is 1; regulator states by their value.
TEST_F(DemoFieldLoads, HourlyLoadsNextNumbersAndRegulatorStates) {
  Exec("DELETE FROM HG WHERE CODHG=3");
  Exec("INSERT INTO HG (CODHG, HOURG, COEFHG) VALUES (3, 10, 0.5)");
  dlg.SetFieldVal("CONSUMER", "LOADMSA", "8", 2);
  dlg.SetFieldVal("CONSUMER", "CODHGSA", "3", 2);
  dlg.m_nTypDat = 2;
  dlg.m_nHCalc = 10;
  ASSERT_TRUE(dlg.CalcHourLoad("CONSUMER"));
  EXPECT_FLOAT_EQ(dlg.m_fRegLoad, 4.0f);
  dlg.m_nHCalc = 11;
  ASSERT_TRUE(dlg.CalcHourLoad("CONSUMER"));
  EXPECT_FLOAT_EQ(dlg.m_fRegLoad, 8.0f);
  // A comparison without a day kind has no load columns to take: told, the load kept.
  dlg.m_nTypDat = 0;
  EXPECT_FALSE(dlg.CalcHourLoad("CONSUMER"));
  EXPECT_FLOAT_EQ(dlg.m_fRegLoad, 8.0f);
  EXPECT_EQ(m_boxes->Count(), 1u);
  m_boxes->Clear();

  Exec("CREATE TABLE ruleprior (PRIOR INTEGER)");
  dlg.m_sTablLevel = "ruleprior";
  long prior = 0;
  ASSERT_TRUE(dlg.GetNextPrior(&prior));
  EXPECT_EQ(prior, 1);
  Exec("INSERT INTO ruleprior VALUES (4)");
  ASSERT_TRUE(dlg.GetNextPrior(&prior));
  EXPECT_EQ(prior, 5);

  dlg.m_nNumAlg = 8;
  dlg.m_nFormMode = 1;
  struct Case {
    float regVal;
    const char* state;
  };
  for (const Case& c : {Case{2.5f, "1"}, Case{0.0f, "2"}, Case{-1.0f, "3"}}) {
    dlg.m_fRegVal = c.regVal;
    CString v;
    dlg.InitRegulVal("SOSTREG", 0, &v);
    EXPECT_EQ(v, c.state) << c.regVal;
  }
  dlg.m_nFormMode = 0;
  dlg.m_dRegDiamFactor = 100000.0 / std::pow(10.0, 4);
  dlg.m_asColFormat[1] = "%.2f";
  CString v = "x";
  dlg.InitRegulVal("RESREG", 1, &v);
  EXPECT_EQ(v, "10.00");
  dlg.InitRegulVal("TYPREG", 2, &v);
  EXPECT_EQ(v, "1");
}

// The local loss of a diameter is the last matching LOCLOSS row (a row without an upper bound
// matches from its lower one); a diameter that is no number reads nothing.
TEST_F(DemoFieldLoads, TheLocalLossIsTheLastMatchingRow) {
  CDatabNet* meta = dlg.m_pDBMeta;
  ASSERT_EQ(meta->ExecuteSQLNet("DELETE FROM LOCLOSS"), 1);
  ASSERT_EQ(meta->ExecuteSQLNet("INSERT INTO LOCLOSS VALUES (1, 0, 0, 50, 100, 0.1)"), 1);
  ASSERT_EQ(meta->ExecuteSQLNet("INSERT INTO LOCLOSS VALUES (2, 0, 0, 50, 0, 0.2)"), 1);
  ASSERT_EQ(meta->ExecuteSQLNet("INSERT INTO LOCLOSS VALUES (3, 0, 0, 200, 300, 0.3)"), 1);
  dlg.m_nSystem = 1;
  dlg.m_strDiam = "80";
  ASSERT_TRUE(dlg.ReadLocLoss());
  EXPECT_FLOAT_EQ(dlg.m_fLocLo, 0.2f);
  dlg.m_strDiam = "250";
  ASSERT_TRUE(dlg.ReadLocLoss());
  EXPECT_FLOAT_EQ(dlg.m_fLocLo, 0.3f);
  dlg.m_strDiam = "80 OR 1=1";
  EXPECT_FALSE(dlg.ReadLocLoss());
  dlg.m_nSystem = 2;
  EXPECT_FALSE(dlg.ReadLocLoss());
}

// An equipment-state row is added with the next measurement id and deleted by its filter.
TEST_F(DemoFieldLoads, EquipmentStateRowsComeAndGo) {
  Exec("DELETE FROM stateqp WHERE NUMNODE=90002");
  dlg.SetFieldVal("NODE", "NUMNODE", "90002", 2);
  dlg.SetFieldVal("NODE", "STATEN", "1", 2);
  dlg.SetFieldVal("NODE", "STATEC", "", 2);
  ASSERT_TRUE(dlg.InsStateQp("NODE"));
  const CString maxId = Read("SELECT MAX(IDMEAS) FROM stateqp")[0][0];
  auto row = Read("SELECT VIDOBJ, WHATEQ, STATEN, STATEC, WHATPW, IDMEAS FROM stateqp WHERE NUMNODE=90002");
  ASSERT_EQ(row.size(), 1u);
  EXPECT_EQ(row[0][0], "3");
  EXPECT_EQ(row[0][2], "1");
  EXPECT_EQ(row[0][3], "");
  EXPECT_EQ(row[0][4], "4");
  EXPECT_EQ(row[0][5], maxId);
  dlg.m_strStateFilter = "NUMNODE=90002";
  ASSERT_TRUE(dlg.DelStateQp(""));
  EXPECT_TRUE(Read("SELECT * FROM stateqp WHERE NUMNODE=90002").empty());
}

// The state rows of the object the form was opened on: an equipment form reads the state of its
// row, a regulator's form whether its state is fixed (rows, none of them in state 1).
TEST_F(DemoFieldLoads, TheObjectsStateRowsAreReadByItsKeys) {
  Exec("DELETE FROM stateqp WHERE NUMNODE=90003");
  Exec("INSERT INTO stateqp (VIDOBJ, NUMNODE, WHATEQ, NAMOBJ, STATEN, STATEC, IDMEAS) VALUES (3, 90003, 10, 'Р', 3, 3, 9901)");
  dlg.m_nKeys = 1;
  dlg.m_asKeyField[0] = "NUMNODE";
  dlg.m_asKeyVal[0] = "90003";
  dlg.m_nSystem = 2;
  dlg.m_nTypInp = 3;
  ASSERT_TRUE(dlg.ReadObjState());
  EXPECT_EQ(int(dlg.m_bStateRow), 1);
  EXPECT_EQ(int(dlg.m_nStateObj), 3);
  dlg.m_nTypInp = 1;
  dlg.m_sKeyField1 = "NUMNODE";
  dlg.m_sKeyVal1 = "90003";
  ASSERT_TRUE(dlg.ReadObjState());
  EXPECT_EQ(int(dlg.m_bRegStateFixed), 1);
  Exec("INSERT INTO stateqp (VIDOBJ, NUMNODE, WHATEQ, NAMOBJ, STATEN, STATEC, IDMEAS) VALUES (3, 90003, 11, 'Р2', 1, 1, 9902)");
  ASSERT_TRUE(dlg.ReadObjState());
  EXPECT_EQ(int(dlg.m_bRegStateFixed), 0);
  // The state rows go with the object's keys.
  ASSERT_TRUE(dlg.DelStateQp(""));
  EXPECT_TRUE(Read("SELECT * FROM stateqp WHERE NUMNODE=90003").empty());
  EXPECT_EQ(m_boxes->Count(), 0u);
}

// A site's values from its row: a diameter with a fraction cut to 57 ("100" without one), the
// wall thickness 3.27 as "3.3", coefficients 0 as 1, number entry without a pipe id; then the
// assortment position, its first wall thickness and the roughness of material and state.
TEST_F(DemoFieldLoads, ASitesPipeIsReadAndLookedUpInTheAssortment) {
  dlg.m_sTablLevel = "SITE";
  dlg.m_nSystem = 1;
  dlg.SetFieldVal("SITE", "DIAM", "57.5", 0);
  dlg.SetFieldVal("SITE", "WPIPE", "3.27", 0);
  dlg.SetFieldVal("SITE", "KL", "0", 0);
  dlg.SetFieldVal("SITE", "KH", "2", 0);
  dlg.SetFieldVal("SITE", "CODMAT", "", 0);
  dlg.SetFieldVal("SITE", "NUMSF", "", 0);
  dlg.SetFieldVal("SITE", "RES", "0.25", 0);
  dlg.ReadSiteVals();
  EXPECT_EQ(dlg.m_strDiam, "57");
  EXPECT_EQ(dlg.m_strWPipe, "3.3");
  EXPECT_FLOAT_EQ(dlg.m_fKL, 1.0f);
  EXPECT_FLOAT_EQ(dlg.m_fKH, 2.0f);
  EXPECT_FLOAT_EQ(dlg.m_fKY, 1.0f);
  EXPECT_EQ(dlg.m_strCodMatP, "1");
  EXPECT_EQ(dlg.m_strNumSf, "1");
  EXPECT_EQ(dlg.m_nModeDefD, 2);
  EXPECT_FLOAT_EQ(dlg.m_fRes, 0.25f);
  dlg.FreeLists();
  dlg.SetFieldVal("SITE", "IDPIPE", "181 ", 0);
  dlg.ReadSiteVals();
  EXPECT_EQ(dlg.m_strDiam, "100");
  EXPECT_EQ(dlg.m_nModeDefD, 1);
  EXPECT_EQ(dlg.m_nIdPipe, 181);

  // The town's assortment: welded steel DN 100 is position 18 (outer diameter 114), its walls
  // 4.5 mm (pipe 181) and 6.8 mm (pipe 182); the roughness of new steel (DELEQB) 0.5 mm.
  dlg.m_strSubTypP = "2";
  ASSERT_EQ(dlg.ReadSortPipe(), 1);
  EXPECT_EQ(dlg.m_nIdSort, 18);
  EXPECT_EQ(dlg.m_strOutD, " 114.00");
  ASSERT_TRUE(dlg.ReadWPipeBySort());
  EXPECT_EQ(dlg.m_strWPipe, "4.5");
  EXPECT_EQ(dlg.m_strIdPipe, "181");
  // A position whose walls are not listed names no pipe (the site is then written with none),
  // not the pipe numbered 1 of whatever position that is.
  Exec("DELETE FROM wpipe WHERE IDSORT=18");
  ASSERT_TRUE(dlg.ReadWPipeBySort());
  EXPECT_EQ(dlg.m_strIdPipe, "");
  EXPECT_FLOAT_EQ(dlg.m_fPPipeNum, 0.0f);
  Exec("INSERT INTO wpipe (WPIPE, IDPIPE, IDSORT, PPIPE) VALUES (4.5, 181, 18, 1.6)");
  dlg.m_strSubTypP = "";
  dlg.m_nIdSort = 0;
  ASSERT_EQ(dlg.ReadSortByIdPipe(), 1);
  EXPECT_EQ(dlg.m_nIdSort, 18);
  EXPECT_EQ(dlg.m_strSubTypP, "2");
  // No pipe state is state 1; a material that is no number looks nothing up.
  ASSERT_EQ(dlg.ReadDelEqRange(), 1);
  EXPECT_EQ(dlg.m_strDelEq, "0.500");
  dlg.m_strCodMatP = "1 OR 1=1";
  EXPECT_EQ(dlg.ReadSortPipe(), 0);
  EXPECT_EQ(dlg.ReadDelEqRange(), 0);
}

// The person's input format replaces a number column's format when the person has settings of
// that parameter; a column without a format, or another person's settings, change nothing.
TEST_F(DemoFieldRules, ThePersonsInputFormatsReplaceTheColumnsFormats) {
  Exec(
      "INSERT INTO instmeas (PERSON, TOBJECT, NUMNODE, TYPPAR, TYPMEAS, FORMINP) VALUES (7, 0, 0, 5, 2, "
      "'10.3')");
  Exec(
      "INSERT INTO instmeas (PERSON, TOBJECT, NUMNODE, TYPPAR, TYPMEAS, FORMINP) VALUES (8, 0, 0, 6, 2, "
      "'12.4')");
  for (auto [format, typPar] : {std::pair<const char*, int>{"8.2", 5}, {"", 5}, {"8.2", 6}, {"8.2", 0}}) {
    COLDESCR c;
    c.Format = format;
    c.TypPar = typPar;
    c.TypeCol = 2;
    dlg.m_aColAll.Add(c);
  }
  ASSERT_TRUE(dlg.ReadPersonFormats());
  EXPECT_EQ(dlg.m_aColAll[0].Format, "10.3");
  EXPECT_EQ(dlg.m_aColAll[1].Format, "");
  EXPECT_EQ(dlg.m_aColAll[2].Format, "8.2");
  EXPECT_EQ(dlg.m_aColAll[3].Format, "8.2");
}

// On the shown chamber form: a number put into a number column is shown in its format and locked,
// cleared and locked, unlocked again; a text column and the column -1 are left alone.
TEST_F(DemoFieldRules, NumberColumnsAreSwitchedOnTheShownForm) {
  const auto chambers = Read("SELECT NUMNODE FROM node WHERE TYPENODE=3 ORDER BY NUMNODE");
  ASSERT_FALSE(chambers.empty());
  dlg.m_pDBNames = GetCurDB(1);
  dlg.m_nCodProgram = static_cast<BYTE>(demo::kChamberForm);
  dlg.m_sTabl = "node";
  dlg.m_asKeyField[0] = "NUMNODE";
  dlg.m_asKeyVal[0] = chambers[0][0];
  dlg.m_asKeyIn[0] = chambers[0][0];
  dlg.m_nKeys = 1;
  CString shown, cleared, name, nameAfter;
  bool lockedAfterSet = false, lockedAfterClear = false, enabledAgain = false;
  int height = -1;
  ulm::testing::WhenShown(dlg, [&] {
    height = dlg.FindCol("HEIGHT");
    if (height < 0) height = dlg.FindCol("GEOHNODE");
    const int nameCol = dlg.FindCol("NAMENODE");
    if (height < 0 || nameCol < 0) {
      dlg.EndDialog(IDCANCEL);
      return;
    }
    dlg.m_aEdit[nameCol].GetWindowText(name);
    dlg.SetNumColRO(nameCol, 5.0f);
    dlg.ClearNumCol(-1);
    dlg.m_aEdit[nameCol].GetWindowText(nameAfter);
    dlg.SetNumColRO(height, 7.9f);
    dlg.ColEdit(height).GetWindowText(shown);
    lockedAfterSet = !dlg.ColEdit(height).IsWindowEnabled();
    dlg.ClearNumCol(height);
    dlg.ColEdit(height).GetWindowText(cleared);
    lockedAfterClear = !dlg.ColEdit(height).IsWindowEnabled();
    dlg.EnableNumCol(height);
    enabledAgain = dlg.ColEdit(height).IsWindowEnabled() != FALSE;
    dlg.EndDialog(IDCANCEL);
  });
  dlg.DoModal();
  ASSERT_GE(height, 0);
  CString expected;
  expected.Format(dlg.m_asColFormat[height], 7.9f);
  EXPECT_EQ(shown, expected);
  EXPECT_TRUE(lockedAfterSet);
  EXPECT_EQ(cleared, "");
  EXPECT_TRUE(lockedAfterClear);
  EXPECT_TRUE(enabledAgain);
  EXPECT_EQ(nameAfter, name);
}


// A value a rule puts into a shown number column and then locks or unlocks is shown as it is,
// wherever the caret of the edit stood, and is not taken as typed: the column keeps its value
// text and the finish reads that number.
TEST_F(DemoFieldRules, ANumberColumnSwitchedByARuleKeepsTheValueItWasGiven) {
  const auto chambers = Read("SELECT NUMNODE FROM node WHERE TYPENODE=3 ORDER BY NUMNODE");
  ASSERT_FALSE(chambers.empty());
  dlg.m_pDBNames = GetCurDB(1);
  dlg.m_nCodProgram = static_cast<BYTE>(demo::kChamberForm);
  dlg.m_sTabl = "node";
  dlg.m_asKeyField[0] = "NUMNODE";
  dlg.m_asKeyVal[0] = dlg.m_asKeyIn[0] = chambers[0][0];
  dlg.m_nKeys = 1;
  std::vector<std::string> seen;
  ulm::testing::WhenShown(dlg, [&] {
    const int k = dlg.FindCol("GEOHNODE");
    if (k >= 0) {
      for (BOOL enable : {FALSE, TRUE}) {
        dlg.m_asColVal[k] = "1.234567";
        dlg.ColEdit(k).SetSel(-1);  // the caret behind the text, as after typing
        dlg.SetColText("GEOHNODE", enable);
        CString shown;
        dlg.ColEdit(k).GetWindowText(shown);
        seen.push_back(shown.str() + "|" + dlg.m_asColVal[k].str() + "|" + dlg.GetColNumber(k).str());
      }
    }
    dlg.EndDialog(IDCANCEL);
  });
  dlg.DoModal();
  EXPECT_EQ(seen, (std::vector<std::string>{"1.234567|1.234567|1.234567", "1.234567|1.234567|1.234567"}));
}
// Small rules: the contract of a chosen order operation goes into the field values; a new source's
// next priority is prepared (and marked for the write) with the one-column flag of its form; a
// material form is read by its number.
TEST_F(DemoFieldRules, SmallRulesOfChoicesSourcesAndMaterials) {
  Exec("CREATE TABLE ruleops (NAME VARCHAR(20), CODTGOP VARCHAR(20), CODCONTR VARCHAR(20))");
  Exec("INSERT INTO ruleops VALUES ('Первая', 'A1', 'C1')");
  Exec("INSERT INTO ruleops VALUES ('Вторая', 'B''2', 'C''2')");
  COLDESCR c;
  c.QueryVar = "SELECT NAME, CODTGOP, CODCONTR FROM ruleops";
  c.NumColQv = 2;
  dlg.m_aColLevel.Add(c);
  dlg.m_nColCount = 1;
  dlg.m_abColCtrl[0] = 4;
  dlg.m_asColName[0] = "CODTGOP";
  dlg.m_nTypInp = 15;
  dlg.m_nNumAlg = 7;
  dlg.m_sTabl = "ORDOP";
  ASSERT_TRUE(dlg.OpenColQueryFilter(0, ""));
  dlg.ColValFromQuery(0, "Вторая");
  EXPECT_EQ(dlg.m_asColVal[0], "B'2");
  EXPECT_EQ(dlg.GetFieldVal("ORDOP", "CODCONTR"), "C'2");

  const CString max = Read("SELECT MAX(PRIOR) FROM source")[0][0];
  COLDESCR one;
  one.CodForm = 44;
  dlg.m_aColAll.Add(one);
  dlg.m_nFormMode = 0;
  ASSERT_TRUE(dlg.PrepNewPrior(44));
  EXPECT_TRUE(dlg.m_bOneColForm);
  EXPECT_EQ(std::atol(dlg.GetFieldVal("SOURCE", "PRIOR")), std::atol(max) + 1);
  EXPECT_TRUE(dlg.FindTablWrite("PRIOR"));

  Exec("DELETE FROM ff WHERE NFORMMAT=9");
  Exec("INSERT INTO ff (NFORMMAT, NAMEFF, DEGR) VALUES (9, 'Форма O''Neil', 0.75)");
  dlg.m_strNFormMat = "9";
  ASSERT_TRUE(dlg.ReadMatForm());
  EXPECT_FLOAT_EQ(dlg.m_fSiteDegr, 0.75f);
  dlg.m_strNFormMat = "9 OR 1=1";
  EXPECT_FALSE(dlg.ReadMatForm());
}

// Opening values: a regulator with only REGVALN, DIAMREG 10, an empty NEDGE, a new regulator's
// opening values of -1; a state row with STATEC 1 leaves the state free; a consumer's CODHPOST 0
// reads as 3 and CODSCHHW 4 as 3; a pump's DFACT of 1 is "not given".
TEST_F(DemoFieldLoads, OpeningValuesAreCopiedFromTheObjectsRow) {
  Column(0, "REGVALN", 2, 18, "");
  dlg.m_sTablLevel = "REGULAT";
  dlg.SetFieldVal("REGULAT", "DIAMREG", "10", 0);
  dlg.SetFieldVal("REGULAT", "NEDGE", " ", 0);
  dlg.SetFieldVal("REGULAT", "REGVALN", "2.5", 0);
  dlg.SetFieldVal("REGULAT", "TYPREG", "4", 0);
  dlg.m_bRowFound = 1;
  dlg.m_nFormMode = 1;
  dlg.m_nTypInp = 1;
  dlg.m_sKeyField1 = "NUMNODE";
  dlg.m_sKeyVal1 = "90003";
  Exec("DELETE FROM stateqp WHERE NUMNODE=90003");
  Exec("INSERT INTO stateqp (VIDOBJ, NUMNODE, WHATEQ, NAMOBJ, STATEC) VALUES (1, 90003, 0, 'a', 2)");
  Exec("INSERT INTO stateqp (VIDOBJ, NUMNODE, WHATEQ, NAMOBJ, STATEC) VALUES (2, 90003, 0, 'b', 1)");
  dlg.ReadRegulVals();
  EXPECT_EQ(dlg.m_strRegValCol, "REGVALN");
  EXPECT_DOUBLE_EQ(dlg.m_dRegDiamFactor, 10.0);
  EXPECT_EQ(dlg.m_nRegEdge, -1);
  EXPECT_FLOAT_EQ(dlg.m_fRegVal, 2.5f);
  EXPECT_FLOAT_EQ(dlg.m_fRegValOld, 2.5f);
  EXPECT_EQ(dlg.m_nTypRegOld, 4);
  EXPECT_EQ(dlg.m_bStateRow, 1);
  EXPECT_EQ(dlg.m_bRegStateFixed, 0);
  dlg.m_nFormMode = 0;
  dlg.ReadRegulVals();
  EXPECT_EQ(dlg.m_nTypRegOld, -1);
  EXPECT_FLOAT_EQ(dlg.m_fRegValOld, -1.0f);

  dlg.FreeLists();
  dlg.m_sTablLevel = "CONSUMER";
  dlg.m_nSystem = 1;
  dlg.SetFieldVal("CONSUMER", "CODCONS", "O'N-1 ", 0);
  dlg.SetFieldVal("CONSUMER", "CODHPOST", "0", 0);
  dlg.SetFieldVal("CONSUMER", "CODSCHHW", "4", 0);
  dlg.SetFieldVal("CONSUMER", "MODEHEAT", "2", 0);
  dlg.ReadConsVals();
  EXPECT_EQ(dlg.m_strCodConsOld, "O'N-1");
  EXPECT_EQ(dlg.m_nCodHPost, 3);
  EXPECT_EQ(dlg.m_nCodSchHw, 3);
  EXPECT_EQ(dlg.m_nModeHeat, 2);

  dlg.FreeLists();
  dlg.m_sTablLevel = "PGROUP";
  dlg.SetFieldVal("PGROUP", "DFACT", "1", 0);
  dlg.SetFieldVal("PGROUP", "NLABEL", "12 ", 0);
  dlg.ReadPumpVals();
  EXPECT_EQ(dlg.m_bDFactOne, 1);
  EXPECT_EQ(dlg.m_strPumpLabel, "12");
}

// A new chamber whose second sublevel is a regulator's (algorithm 9): for a regulator of type
// below 4 it is finished unseen and the chamber written after one shown form; type 4 shows both.
// The shown form is laid out by its widths: the short number beside its label, the wide name
// under its label.
TEST_F(DemoFieldRules, ASkippedSublevelIsFinishedUnseenAndTheColumnsAreLaidOut) {
  ASSERT_EQ(GetCurDB(CBS_CITY)->ExecuteSQLNet(
                "UPDATE formtit SET Numalg=9 WHERE CODPROGRAM=1 AND NLEVEL=1 AND NSUBLEVEL=2"),
            1);
  for (int typReg : {3, 4}) {
    const long next = std::atol(Read("SELECT MAX(NUMNODE) FROM node")[0][0]) + 1;
    CInpPaspDlg form;
    form.m_pDBNet = dlg.m_pDBNet;
    form.m_pDBCity = dlg.m_pDBCity;
    form.m_pDBMain = dlg.m_pDBMain;
    form.m_pDBMeta = dlg.m_pDBMeta;
    form.m_pDBNames = GetCurDB(1);
    form.m_nCodProgram = demo::kChamberForm;
    form.m_sTabl = "node";
    form.m_nTypReg = typReg;
    // The name is unique among nodes.
    const std::string name = "Камера с регулятором типа " + std::to_string(typReg);
    int runs = 0;
    CRect numberLabel, numberCtrl, nameLabel, nameCtrl;
    std::function<void()> act = [&] {
      if (++runs > 1) {
        Click(form.GetDlgItem(IDC_OR_FIN)->m_hWnd);
        return;
      }
      form.GetDlgItem(CInpPaspDlg::ColCaptionIdAt(0))->GetWindowRect(&numberLabel);
      form.GetDlgItem(form.ColCtrlId(0))->GetWindowRect(&numberCtrl);
      form.GetDlgItem(CInpPaspDlg::ColCaptionIdAt(1))->GetWindowRect(&nameLabel);
      form.GetDlgItem(form.ColCtrlId(1))->GetWindowRect(&nameCtrl);
      CWnd* edit = form.GetDlgItem(form.ColCtrlId(1));
      edit->SetFocus();
      edit->SendMessage(EM_SETSEL, 0, -1);
      ulm::testing::TypeText(edit->m_hWnd, name.c_str());
      // A second run is shown only for a regulator of type 4 (a run of type 3 that showed it would
      // wait there, and the test's time limit fails it).
      if (typReg >= 4) WhenShown(form, act);
      Click(form.GetDlgItem(IDC_OR_FIN)->m_hWnd);
    };
    WhenShown(form, act);
    EXPECT_EQ(RunPassportForm(form), IDOK) << typReg;
    EXPECT_EQ(runs, typReg < 4 ? 1 : 2) << typReg;
    CString where;
    where.Format("SELECT NAMENODE FROM node WHERE NUMNODE=%ld", next);
    const auto row = Read(where);
    ASSERT_EQ(row.size(), 1u) << typReg;
    EXPECT_EQ(row[0][0], name.c_str());
    // Beside: the label left of its control on the same row; above: the label's foot over the
    // control's top.
    EXPECT_LT(numberLabel.right, numberCtrl.left);
    EXPECT_LT(std::abs(numberLabel.top - numberCtrl.top), 8);
    EXPECT_LE(nameLabel.bottom, nameCtrl.top);
    EXPECT_GT(nameCtrl.Width(), numberCtrl.Width());
    form.FreeLists();
  }
}

// An existing regulator's form as it opens: its opening values come from its row before the
// columns take their first values, so its state shows open for a setting of 2.5 (not closed, as
// for a setting never read) and a change is measured against what it had.
TEST_F(DemoFieldLoads, ARegulatorsOpeningValuesAreReadAsItsFormOpens) {
  const char* fields[2] = {"SOSTREG", "REGVAL"};
  dlg.m_nFullTabl = 1;
  dlg.m_anFullTablId[0] = 901;
  dlg.m_asFullTablName[0] = "REGULAT";
  dlg.m_sTablLevel = "REGULAT";
  dlg.m_nColCount = 2;
  dlg.m_aColLevel.SetSize(2);
  for (int k = 0; k < 2; ++k) {
    dlg.m_aColLevel[k].TableId = 901;
    dlg.m_aColLevel[k].TypeCol = 1;
    dlg.m_asColName[k] = fields[k];
    dlg.m_abColCtrl[k] = 1;
  }
  dlg.m_nTypInp = 1;
  dlg.m_nNumAlg = dlg.m_nNumAlg2 = 8;
  dlg.m_nFormMode = 1;
  dlg.m_bRowFound = 1;
  dlg.m_bYesDefault = 0;
  dlg.SetFieldRead("REGULAT", "REGVAL", "2.5");
  dlg.SetFieldRead("REGULAT", "TYPREG", "3");
  dlg.SetFieldRead("REGULAT", "SOSTREG", "");
  EXPECT_TRUE(dlg.InitColVals());
  EXPECT_EQ(dlg.m_asColVal[0], "1");
  EXPECT_FLOAT_EQ(dlg.m_fRegValOld, 2.5f);
  EXPECT_EQ(dlg.m_nTypRegOld, 3);
  EXPECT_EQ(m_boxes->Count(), 0u);
}

// A data-present form whose first column is a check box of no field: the box shows whether the
// columns after it hold data, ticked for a name entered, clear for none.
TEST_F(DemoFieldLoads, TheDataPresentCheckBoxShowsTheDataFound) {
  dlg.m_nFullTabl = 1;
  dlg.m_anFullTablId[0] = 901;
  dlg.m_asFullTablName[0] = "CONSUMER";
  dlg.m_nColCount = 2;
  dlg.m_aColLevel.SetSize(2);
  dlg.m_aColLevel[0].TableId = 0;
  dlg.m_aColLevel[0].TypeCol = 4;
  dlg.m_abColType[0] = 4;
  dlg.m_abColCtrl[0] = 2;
  dlg.m_aColLevel[1].TableId = 901;
  dlg.m_aColLevel[1].TypeCol = 1;
  dlg.m_abColType[1] = 1;
  dlg.m_anColTablId[1] = 901;
  dlg.m_asColName[1] = "NAMCONS";
  dlg.m_abColCtrl[1] = 1;
  dlg.m_nTypInp = 5;
  dlg.m_nNumAlg = dlg.m_nNumAlg2 = 33;
  dlg.m_nFormMode = 1;
  dlg.m_bYesDefault = 0;
  for (const char* name : {"Дом", ""}) {
    dlg.FreeFieldVals();
    dlg.SetFieldRead("CONSUMER", "NAMCONS", name);
    EXPECT_TRUE(dlg.InitColVals());
    EXPECT_EQ(dlg.m_asColVal[0], *name ? "1" : "0") << name;
    EXPECT_EQ(bool(dlg.m_bEnableCheck), *name != 0) << name;
  }
}

// An existing object whose second service has no row: the first service's proposal fails, and the
// column takes the object's own value; the columns after it are filled as ever.
TEST_F(DemoFieldLoads, AFailedFirstValueLeavesTheColumnItsOwnValue) {
  Exec("DELETE FROM serv2 WHERE NUMS2=999");
  const char* fields[3] = {"NUMS1", "NUMS2", "NAMCONS"};
  dlg.m_nFullTabl = 1;
  dlg.m_anFullTablId[0] = 901;
  dlg.m_asFullTablName[0] = "CONSUMER";
  dlg.m_nColCount = 3;
  dlg.m_aColLevel.SetSize(3);
  for (int k = 0; k < 3; ++k) {
    dlg.m_aColLevel[k].TableId = 901;
    dlg.m_aColLevel[k].TypeCol = 1;
    dlg.m_asColName[k] = fields[k];
    dlg.m_abColCtrl[k] = 1;
  }
  dlg.m_nTypInp = 5;
  dlg.m_nNumAlg = dlg.m_nNumAlg2 = 52;
  dlg.m_nFormMode = 1;
  dlg.m_bYesDefault = 0;
  dlg.m_strNumS2 = "999";
  dlg.SetFieldRead("CONSUMER", "NUMS1", "3");
  dlg.SetFieldRead("CONSUMER", "NUMS2", "999");
  dlg.SetFieldRead("CONSUMER", "NAMCONS", "Дом");
  EXPECT_TRUE(dlg.InitColVals());
  EXPECT_EQ(dlg.m_asColVal[0], "3");
  EXPECT_EQ(dlg.m_asColVal[1], "999");
  EXPECT_EQ(dlg.m_asColVal[2], "Дом");
}

// The first values by form type: coordinates as degrees and minutes (the fraction dropped toward
// zero), an address without street or house as "1", a balance site's office and number kept as
// the form opened, a regulator's node from its branch's end, feeders and services from their
// tables; a column no rule serves gets the empty text.
TEST_F(DemoFieldLoads, TheFirstValuesOfAColumnFollowTheFormsType) {
  struct Case {
    BYTE typInp, alg, mode;
    const char* field;
    const char* want;
  };
  dlg.m_sTablLevel = "NODE";
  dlg.SetFieldVal("NODE", "XM", "37.5", 0);
  dlg.SetFieldVal("NODE", "YM", "-37.5", 0);
  Column(0, "XM", 2, 18, "");
  Column(1, "XMM", 2, 18, "");
  Column(2, "YM", 2, 18, "");
  Column(3, "YMM", 2, 18, "");
  const Case cases[] = {
      {1, 53, 1, "XM", "37"},
      {1, 53, 1, "XMM", "30.000"},
      {1, 53, 1, "YM", "-37"},
      {1, 53, 1, "YMM", "-30.000"},
      {1, 0, 1, "NAMENODE", ""},
      {30, 0, 0, "STREET", "1"},
      {30, 0, 0, "ADDRESS", "Лесная, 5"},
      {3, 0, 0, "DIAMV", "150"},
      {3, 0, 1, "DIAMV", ""},
  };
  dlg.m_strAddress = "Лесная, 5";
  dlg.m_strDiamV = "150";
  for (const Case& c : cases) {
    dlg.m_nTypInp = c.typInp;
    dlg.m_nNumAlg = c.alg;
    dlg.m_nFormMode = c.mode;
    CString value = "untouched";
    ASSERT_EQ(dlg.ChngCoord(dlg.FindCol(c.field), "NODE", c.field, &value), 1) << c.field;
    EXPECT_EQ(value.Trim(), c.want) << int(c.typInp) << " " << c.field;
  }
  // Without its minutes column a degree column is left to its other sources.
  dlg.m_nTypInp = 1;
  dlg.m_nNumAlg = 53;
  dlg.m_nColCount = 1;
  CString value;
  ASSERT_EQ(dlg.ChngCoord(0, "NODE", "XM", &value), 1);
  EXPECT_EQ(value, "");

  // A balance site's office and number as the form opened.
  dlg.m_sTablLevel = "BALSITE";
  dlg.SetFieldVal("BALSITE", "CODOFF", "7", 0);
  dlg.SetFieldVal("BALSITE", "NUMSTR", "12 ", 0);
  dlg.m_nTypInp = 11;
  dlg.m_nFormMode = 1;
  ASSERT_EQ(dlg.ChngCoord(0, "BALSITE", "NUMSTR", &value), 1);
  EXPECT_EQ(value, "");
  EXPECT_EQ(dlg.m_nCodOffOld, 7);
  EXPECT_EQ(dlg.m_strNumStrOld, "12");

  // A regulator of type 4 stands at an end of its branch: none without a branch.
  const auto branch = Read("SELECT NBRANCH, NUMNODE, ANUMNODE FROM branch ORDER BY NBRANCH");
  ASSERT_FALSE(branch.empty());
  dlg.m_nTypInp = 1;
  dlg.m_nNumAlg = 9;
  dlg.m_nTypReg = 4;
  dlg.m_nRegBranch = 0;
  ASSERT_EQ(dlg.ChngCoord(0, "REGULAT", "NUMNODE", &value), 1);
  EXPECT_EQ(value, "");
  dlg.m_nRegBranch = std::atol(branch[0][0]);
  for (long end : {1L, 2L}) {
    dlg.m_nWhereBr = end;
    ASSERT_EQ(dlg.ChngCoord(0, "REGULAT", "NUMNODE", &value), 1);
    EXPECT_EQ(value, branch[0][end]);
    EXPECT_EQ(dlg.m_strRegNode, branch[0][end]);
  }
  // An unknown branch fails the rule and leaves the value.
  dlg.m_nRegBranch = 99999999;
  value = "kept";
  EXPECT_EQ(dlg.ChngCoord(0, "REGULAT", "NUMNODE", &value), 0);
  EXPECT_EQ(value, "kept");

  // Feeders: a new object takes the first, an empty feeder table fails; services: the first of a
  // new object, that of the second service of an existing one (a second service holding ' and ;
  // finds none), the second service's choices filtered by the first.
  Exec("DELETE FROM feeder");
  dlg.m_nTypInp = 34;
  dlg.m_nNumAlg = 1;
  dlg.m_nFormMode = 0;
  Column(0, "NUMF", 5, 41, "");
  dlg.m_nColCount = 1;
  value = "kept";
  EXPECT_EQ(dlg.ChngCoord(0, "FEEDER", "NUMF", &value), 0);
  EXPECT_EQ(value, "kept");
  Exec("INSERT INTO feeder VALUES (4, 'Фидер 4')");
  ASSERT_EQ(dlg.ChngCoord(0, "FEEDER", "NUMF", &value), 1);
  EXPECT_EQ(value, "4");
  // An existing line's feeder is its node's, read through the node column's query, a stored
  // query's name or a statement alike.
  Exec("CREATE TABLE rulefeednode (NUMNODE INTEGER, NUMF INTEGER)");
  Exec("INSERT INTO rulefeednode VALUES (77, 6)");
  Column(1, "NUMNODE", 5, 41, "");
  dlg.m_aColLevel.SetSize(2);
  dlg.m_strArcNumNode = "77";
  dlg.m_nFormMode = 1;
  for (const char* query : {"rulefeednode", "SELECT NUMNODE, NUMF FROM rulefeednode"}) {
    dlg.m_aColLevel[1].QueryVar = query;
    value = "4";
    ASSERT_EQ(dlg.ChngCoord(0, "FEEDER", "NUMF", &value), 1) << query;
    EXPECT_EQ(value, "6") << query;
  }
  dlg.m_nFormMode = 0;
  dlg.m_nColCount = 1;
  Exec("DELETE FROM serv1");
  Exec("DELETE FROM serv2");
  Exec("INSERT INTO serv1 VALUES (3, 'Служба')");
  Exec("INSERT INTO serv2 VALUES (14, 5, 'Участок')");
  dlg.m_nTypInp = 2;
  dlg.m_nNumAlg = 52;
  Column(0, "NUMS1", 5, 41, "");
  Column(1, "NUMS2", 5, 41, "");
  ASSERT_EQ(dlg.ChngCoord(0, "SITE", "NUMS1", &value), 1);
  EXPECT_EQ(value, "3");
  dlg.m_nFormMode = 1;
  dlg.m_strNumS2 = "14";
  ASSERT_EQ(dlg.ChngCoord(0, "SITE", "NUMS1", &value), 1);
  EXPECT_EQ(value, "5");
  dlg.m_asColVal[0] = "5";
  ASSERT_EQ(dlg.ChngCoord(1, "SITE", "NUMS2", &value), 1);
  EXPECT_EQ(value, "14");
  EXPECT_EQ(dlg.m_strColFilter, "NUMS1=5");
  dlg.m_strNumS2 = "14'; DELETE FROM serv2";
  EXPECT_EQ(dlg.ChngCoord(0, "SITE", "NUMS1", &value), 0);
  EXPECT_EQ(Read("SELECT COUNT(*) FROM serv2")[0][0], "1");
  dlg.FreeLists();
}

// The wall-thickness list of a site: an empty column takes the first thickness, a stored one is
// chosen with its pipe and pressure; a choice is taken at the column's format; the position's
// outer diameter locks OUTD and, in assortment mode, the number column gives way to the list.
TEST_F(DemoFieldLoads, TheWallThicknessListOffersThePositionsThicknesses) {
  // The town's assortment: welded steel DN 100 is position 18 (outer diameter 114) with walls
  // 4.5 mm (pipe 181, 1.6 MPa) and 6.8 mm (pipe 182, 2.5 MPa); seamless DN 500 is position 12
  // with walls 7 and 10.5 mm.
  Column(0, "WPIPE", 5, 4, "");
  Column(1, "WPIPE", 2, 18, "", "%.2f");
  Column(2, "OUTD", 2, 18, "", "%.1f");
  dlg.m_nIdSort = 18;
  ASSERT_EQ(dlg.FillWPipeList(0), 1);
  EXPECT_EQ(dlg.m_strWPipe, "4.5");
  dlg.m_asColVal[0] = "6.8";
  ASSERT_EQ(dlg.FillWPipeList(0), 1);
  EXPECT_EQ(dlg.m_strIdPipe, "182");
  EXPECT_FLOAT_EQ(dlg.m_fPPipeNum, 2.5f);
  // The choice as the column's format prints it.
  COLDESCR c;
  c.Format = "3.1";
  dlg.m_aColLevel.Add(c);
  dlg.m_asColVal[0] = "4.5";
  dlg.m_strIdPipe.Empty();
  ASSERT_EQ(dlg.SelWPipe(0), 1);
  EXPECT_EQ(dlg.m_strIdPipe, "181");
  EXPECT_FLOAT_EQ(dlg.m_fPPipeNum, 1.6f);
  // A lookup of another position closes the list.
  dlg.m_nIdSort = 12;
  ASSERT_TRUE(dlg.ReadWPipeBySort());
  EXPECT_EQ(dlg.SelWPipe(0), 0);
  // The position of material 1, diameter 100, subtype 2: OUTD 114, the list alone on.
  dlg.m_strCodMatP = "1";
  dlg.m_strDiam = "100";
  dlg.m_strSubTypP = "2";
  dlg.m_nModeDefD = 1;
  dlg.m_asColVal[0] = "";
  ASSERT_EQ(dlg.ShowSortPipe(0), 1);
  EXPECT_EQ(dlg.m_asColVal[2], "114.0");
  EXPECT_EQ(dlg.m_asColVal[1], "4.50");
  EXPECT_EQ(dlg.m_abColQueryOpen[0], 1);
}

// What the rules keep of some columns as they are filled: material, entry mode, subtype and
// diameter (empty ones take those in hand); data present for the enable check: 0.0 is none, 0.5
// is data, the empty date is none; on the owner form the check is ticked unless an owner is filled.
TEST_F(DemoFieldLoads, SpecialColumnsSetWhatTheRulesKeep) {
  Column(0, "CODMAT", 5, 4, "3");
  Column(1, "MODEDEFD", 5, 4, "1");
  Column(2, "SUBTYPP", 5, 4, "");
  Column(3, "DIAM", 5, 4, "");
  dlg.m_strSubTypP = "2";
  dlg.m_strDiam = "150";
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(dlg.InitSpecCols(i, "SITE", dlg.m_asColName[i]));
  EXPECT_EQ(dlg.m_strCodMatP, "3");
  EXPECT_EQ(dlg.m_nModeDefD, 1);
  EXPECT_EQ(dlg.m_asColVal[2], "2");
  EXPECT_EQ(dlg.m_strSubTypPSel, "2");
  EXPECT_EQ(dlg.m_asColVal[3], "150");
  struct Case {
    BYTE type;
    const char* value;
    BOOL present;
  };
  const Case cases[] = {{2, "0.0", FALSE},
                        {2, "0.5", TRUE},
                        {2, "12", TRUE},
                        {3, "1800-01-01 00:00:00", FALSE},
                        {3, "2024-05-01 10:00:00", TRUE},
                        {4, "Нет", FALSE},
                        {4, "ДА", TRUE},
                        {1, "0", FALSE},
                        {1, "x", TRUE}};
  dlg.m_nTypInp = 1;
  dlg.m_nNumAlg = 21;
  dlg.m_nColCount = 2;
  dlg.m_anColTablId[0] = 0;
  for (const Case& c : cases) {
    Column(0, "FLAG", 4, 2, "0");
    Column(1, "VAL", c.type, 18, c.value);
    dlg.InitSpecCols(1, "NODE", "VAL");
    EXPECT_EQ(dlg.m_bEnableCheck, c.present) << c.value;
  }
  dlg.m_nTypInp = 2;
  dlg.m_nNumAlg = 22;
  Column(1, "INVNUMBER", 1, 1, "17");
  Column(2, "CODOWNER", 1, 1, "0.0");
  dlg.InitSpecCols(2, "SITE", "CODOWNER");
  EXPECT_TRUE(dlg.m_bEnableCheck);
  dlg.m_asColVal[2] = "5";
  dlg.InitSpecCols(2, "SITE", "CODOWNER");
  EXPECT_FALSE(dlg.m_bEnableCheck);
}

// Which columns of a form description get a control: a source's priority form hides PRIOR, a
// NoSee column is hidden, a site's length only shows for an existing site.
TEST_F(DemoFieldLoads, ColumnsAreShownByTheFormsTypeAndTheRowMode) {
  struct Case {
    BYTE typInp, alg, mode;
    const char* field;
    BOOL noSee;
    bool shown;
  };
  const Case cases[] = {
      {1, 5, 0, "PRIOR", 0, false},    {1, 4, 0, "PRIOR", 0, true},    {3, 1, 1, "NAMOBJ", 1, false},
      {2, 1, 0, "LENSITE", 0, false},  {2, 1, 1, "LENSITE", 0, true},  {31, 2, 0, "LENSITE", 0, false},
      {33, 2, 0, "LENSITE", 0, false}, {33, 1, 0, "LENSITE", 0, true}, {2, 3, 0, "LENSITE", 0, true},
  };
  for (const Case& c : cases) {
    dlg.m_nTypInp = c.typInp;
    dlg.m_nNumAlg = c.alg;
    dlg.m_nFormMode = c.mode;
    dlg.m_colCur.NoSee = c.noSee;
    EXPECT_EQ(dlg.IsColShown(c.field), c.shown) << int(c.typInp) << "/" << int(c.alg) << " " << c.field;
  }
}

// A column the form description hides (NoSee) gets no control and writes its default value; a
// shown one is left to its control.
TEST_F(DemoFieldLoads, AHiddenColumnWritesItsDefaultValue) {
  dlg.m_nNumReg = GetCurBaseNum();
  CString sql, table, field;
  sql.Format("SELECT Table_ID AS [StrVALUE] FROM MetaTable WHERE NUMREG=%d AND TableName='site'",
             dlg.m_nNumReg);
  ASSERT_TRUE(dlg.GetSqlStrDb(dlg.m_pDBMain, sql, &table));
  sql.Format(
      "SELECT Field_ID AS [StrVALUE] FROM MetaField WHERE NUMREG=%d AND Table_ID=%s AND "
      "FieldName='YEARBUILD'",
      dlg.m_nNumReg, table.Trim().GetString());
  ASSERT_TRUE(dlg.GetSqlStrDb(dlg.m_pDBMain, sql, &field));
  dlg.m_anFullTablId[0] = std::atoi(table);
  dlg.m_asFullTablName[0] = "SITE";
  dlg.m_nFullTabl = 1;
  COLDESCR c;
  c.TableId = std::atoi(table);
  c.FieldId = std::atoi(field.Trim());
  c.TypeCol = 2;
  c.DefValue = "1975 ";
  EXPECT_TRUE(dlg.ColShown(c));
  EXPECT_EQ(dlg.GetFieldVal("SITE", "YEARBUILD"), "");
  c.NoSee = TRUE;
  EXPECT_FALSE(dlg.ColShown(c));
  EXPECT_EQ(dlg.GetFieldVal("SITE", "YEARBUILD"), "1975");
  EXPECT_EQ(dlg.GetFieldValKind("SITE", "YEARBUILD"), 2);
  // A pump group's range entered by hand starts empty; taken from the passport of no label the
  // passport cannot be read and the sublevel stops with the values kept.
  dlg.m_nNumAlg = 7;
  Column(0, "CODCH", 5, 4, "1");
  Column(1, "QMIN", 2, 18, "50");
  Column(2, "QMAX", 2, 18, "100");
  dlg.InitSpecCols(0, "pgroup", "CODCH");
  EXPECT_EQ(dlg.m_asColVal[1], "");
  EXPECT_EQ(dlg.m_asColVal[2], "");
  dlg.m_asColVal[0] = "3";
  dlg.m_asColVal[1] = "50";
  EXPECT_FALSE(dlg.InitSpecCols(0, "PGROUP", "CODCH"));
  EXPECT_EQ(dlg.m_asColVal[1], "50");
}

// Whether a column's list is filled as the columns are built, and with which filter: by form type
// and algorithm; the values reaching a filter are numbers or nothing.
TEST_F(DemoFieldLoads, AColumnsListIsFilledNowOrLaterWithTheRulesFilter) {
  Exec(
      "CREATE TABLE rulelist (NUMNODE INTEGER, CODFUNC INTEGER, NUMAREA INTEGER, PERSON INTEGER, NAME "
      "VARCHAR(20))");
  Exec("INSERT INTO rulelist VALUES (5, 2, 9, 7, 'a')");
  Exec("INSERT INTO rulelist VALUES (6, 3, 9, 8, 'b')");
  struct Case {
    BYTE typInp, alg;
    const char* table;
    const char* field;
    bool filled;
    const char* filter;
  };
  dlg.m_strNode2 = "5";
  dlg.m_nCodFunc = 3;
  dlg.m_sNumArea = "9";
  const Case cases[] = {
      {1, 9, "REGULAT", "NBRANCH", false, ""},
      {1, 8, "REGULAT", "NBRANCH", true, ""},
      {2, 1, "SITE", "WPIPE", false, ""},
      {2, 2, "SITE", "DIAM", false, ""},
      {2, 3, "SITE", "DIAM", true, ""},
      {3, 1, "PUMP", "NGROUP", true, "NUMNODE=5"},
      {5, 16, "CONSUMER", "CODHIGH", false, ""},
      {5, 25, "CONSUMER", "COD", true, "CODFUNC=3"},
      {30, 2, "PEOPLE", "NUMFLAT", true, "NUMAREA=9"},
      {30, 1, "PEOPLE", "ADDRESS", false, ""},
  };
  for (const Case& c : cases) {
    dlg.m_nTypInp = c.typInp;
    dlg.m_nNumAlg = c.alg;
    dlg.m_bOpenColQuery = TRUE;
    ASSERT_TRUE(dlg.InitNewObjVals(c.table, c.field, 0));
    EXPECT_EQ(dlg.m_bOpenColQuery != FALSE, c.filled) << int(c.typInp) << "/" << int(c.alg) << " " << c.field;
    EXPECT_EQ(dlg.m_strColFilter, c.filter) << int(c.typInp) << "/" << int(c.alg) << " " << c.field;
  }
  // A second node that is no number selects nothing.
  dlg.m_nTypInp = 3;
  dlg.m_strNode2 = "5 OR 1=1";
  dlg.InitNewObjVals("PUMP", "NGROUP", 0);
  EXPECT_EQ(dlg.m_strColFilter, "1=0");
  // The person's own rows on an algorithm-54 form: the combo after a text edit, by this session's
  // person; the statement that fills the list carries the filter.
  dlg.m_nTypInp = 1;
  dlg.m_nNumAlg = 54;
  dlg.m_nPerson = 7;
  dlg.m_aColLevel.RemoveAll();
  COLDESCR first, second;
  second.QueryVar = "SELECT NUMNODE, NAME, PERSON FROM rulelist";
  second.NumColQv = 1;
  dlg.m_aColLevel.Add(first);
  dlg.m_aColLevel.Add(second);
  Column(0, "NAME", 1, 1, "");
  Column(1, "NUMNODE", 5, 41, "");
  dlg.m_anColTablId[0] = dlg.m_anColTablId[1] = 0;
  CString query;
  ASSERT_TRUE(dlg.ColListQuery(1, &query));
  EXPECT_EQ(dlg.m_strColQueryPerson, "PERSON=7");
  EXPECT_EQ(dlg.m_bColByPerson[1], 1);
  EXPECT_EQ(Read(query).size(), 1u) << query.str();
  // Algorithm 55: the choice after a free NUMNODE choice waits for it.
  dlg.m_nNumAlg = 55;
  Column(0, "NUMNODE", 5, 41, "");
  Column(1, "NAME", 5, 4, "");
  EXPECT_FALSE(dlg.ColListQuery(1, &query));
  EXPECT_TRUE(dlg.ColListQuery(0, &query));
}

// The person-dependent columns follow the space chosen: space 0 by the person alone, another by
// the person and the space; a space that is no number selects nothing; the one-value queries stay
// on the network base afterwards, also after a failure.
TEST_F(DemoFieldLoads, PersonDependentColumnsFollowTheSpaceChosen) {
  Exec("CREATE TABLE rulespace (NUMOBJ INTEGER, NAME VARCHAR(20), PERSON INTEGER, NumSpace INTEGER)");
  Exec("INSERT INTO rulespace VALUES (1, 'own 1', 7, 1)");
  Exec("INSERT INTO rulespace VALUES (2, 'own 2', 7, 2)");
  Exec("INSERT INTO rulespace VALUES (3, 'other', 8, 1)");
  dlg.m_nPerson = 7;
  dlg.m_aColLevel.RemoveAll();
  COLDESCR space, objects;
  objects.QueryVar = "SELECT NUMOBJ, NAME, PERSON, NumSpace FROM rulespace";
  objects.NumColQv = 1;
  dlg.m_aColLevel.Add(space);
  dlg.m_aColLevel.Add(objects);
  Column(0, "NUMS1", 5, 4, "0");
  Column(1, "NUMOBJ", 5, 41, "");
  dlg.m_bColByPerson[1] = 1;
  CDatabNet* const net = dlg.m_pDBNet;
  for (const char* value : {"0", "2", "2 OR 1=1"}) {
    dlg.m_asColVal[0] = value;
    ASSERT_TRUE(dlg.ChngPerson(0)) << value;
    std::vector<CString> items;
    for (auto row : dlg.m_colQueryRows) items.push_back(row[0].Trim());
    const std::vector<CString> expected = CString(value) == "0"   ? std::vector<CString>{"1", "2"}
                                          : CString(value) == "2" ? std::vector<CString>{"2"}
                                                                  : std::vector<CString>{};
    EXPECT_EQ(items, expected) << value;
    EXPECT_EQ(dlg.m_pDBNet, net);
  }
  dlg.m_aColLevel[1].QueryVar = "SELECT NUMOBJ FROM no_such_table";
  m_boxes->SetDefaultAnswer(IDOK);
  dlg.m_asColVal[0] = "1";
  EXPECT_FALSE(dlg.ChngPerson(0));
  EXPECT_EQ(dlg.m_pDBNet, net);
  m_boxes->Clear();
}

// A regulator's values are read from its own row before its table is written (form type 1); a
// key that is no number reads no row and leaves the values of a new regulator.
TEST_F(DemoFieldLoads, ARegulatorsSiteIsOpenedFromItsRow) {
  Exec("DELETE FROM regulat WHERE NUMNODE=90007 OR NEDGE=990007");
  Exec(
      "INSERT INTO regulat (NUMNODE, NEDGE, DIAMREG, REGVAL, TYPREG, MODEREG) VALUES (90007, 990007, 10, "
      "2.5, 4, 1)");
  dlg.m_nTypInp = 1;
  dlg.m_nFormMode = 1;
  dlg.m_sTablLevel = "NODE";
  KeyedTable("REGULAT", "NUMNODE", "90007");
  ASSERT_TRUE(dlg.OpenRegulSite("regulat"));
  EXPECT_DOUBLE_EQ(dlg.m_dRegDiamFactor, 10.0);
  EXPECT_FLOAT_EQ(dlg.m_fRegValOld, 2.5f);
  EXPECT_EQ(dlg.m_nTypRegOld, 4);
  EXPECT_EQ(dlg.m_nModeRegOld, 1);
  EXPECT_EQ(dlg.m_nRegEdge, 990007);
  EXPECT_EQ(dlg.m_sTablLevel, "NODE");
  EXPECT_TRUE(dlg.m_sObjFilter.IsEmpty());
  // Other tables and form types read nothing.
  dlg.m_nTypInp = 3;
  dlg.m_nTypRegOld = 0;
  EXPECT_TRUE(dlg.OpenRegulSite("REGULAT"));
  EXPECT_EQ(dlg.m_nTypRegOld, 0);
  dlg.m_nTypInp = 2;
  dlg.m_nInpNumAlg = 4;
  EXPECT_TRUE(dlg.OpenRegulSite("SITE"));
}

// A regulator deleted while the recalculation is on: its values are read from its row before the
// row goes (the recalculation after the deletion works from them).
TEST_F(DemoFieldLoads, ADeletedRegulatorsValuesAreReadBeforeItsRowGoes) {
  Exec("DELETE FROM regulat WHERE NUMNODE=90008 OR NEDGE=990008");
  Exec(
      "INSERT INTO regulat (NUMNODE, NEDGE, DIAMREG, REGVAL, TYPREG, MODEREG) VALUES (90008, 990008, 12, "
      "3.5, 2, 1)");
  dlg.m_pDBNames = GetCurDB(1);
  dlg.m_nTypInp = 1;
  dlg.m_nFormMode = 2;
  dlg.m_sTablLevel = "NODE";
  dlg.m_nVospra = 1;
  KeyedTable("REGULAT", "NUMNODE", "90008");
  ASSERT_TRUE(dlg.DelObject("REGULAT"));
  EXPECT_EQ(dlg.m_nTypRegOld, 2);
  EXPECT_FLOAT_EQ(dlg.m_fRegValOld, 3.5f);
  EXPECT_EQ(dlg.m_nRegEdge, 990008);
  EXPECT_TRUE(Read("SELECT NUMNODE FROM regulat WHERE NUMNODE=90008").empty());
}

// A source deleted from its form takes its own equipment-state row with it, so that a source
// entered at the node again can write its row, and leaves the states of the node's other equipment.
TEST_F(DemoFieldLoads, ADeletedSourceTakesItsOwnStateRowOnly) {
  Exec("DELETE FROM stateqp WHERE NUMNODE=90009");
  Exec("DELETE FROM source WHERE NUMNODE=90009");
  Exec("INSERT INTO source (NUMNODE, PRIOR) VALUES (90009, 1)");
  Exec("INSERT INTO stateqp (VIDOBJ, NUMNODE, WHATEQ, NAMOBJ, STATEN, STATEC, WHATPW, IDMEAS) "
       "VALUES (3, 90009, 0, '', 1, 1, 4, 9911)");
  Exec("INSERT INTO stateqp (VIDOBJ, NUMNODE, WHATEQ, NAMOBJ, STATEN, STATEC, IDMEAS) "
       "VALUES (3, 90009, 10, 'Р', 1, 1, 9912)");
  dlg.m_pDBNames = GetCurDB(1);
  dlg.m_nTypInp = 1;
  dlg.m_nInpNumAlg = 6;
  dlg.m_nFormMode = 2;
  dlg.m_sTablLevel = "NODE";
  KeyedTable("SOURCE", "NUMNODE", "90009");
  ASSERT_TRUE(dlg.DelObject("SOURCE"));
  EXPECT_TRUE(Read("SELECT NUMNODE FROM source WHERE NUMNODE=90009").empty());
  auto left = Read("SELECT NAMOBJ FROM stateqp WHERE NUMNODE=90009");
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0][0], "Р");
  // The node's source entered again gets its state row.
  dlg.SetFieldVal("SOURCE", "NUMNODE", "90009", 2);
  dlg.SetFieldVal("SOURCE", "STATEN", "1", 2);
  dlg.SetFieldVal("SOURCE", "STATEC", "1", 2);
  EXPECT_TRUE(dlg.InsStateQp("SOURCE"));
}

namespace {

// A form whose first read of a numbered field's next number is stale: another user has written
// that number since.
class StaleFieldNumberDlg : public CInpPaspDlg {
 public:
  int reads = 0;
  bool NextNumField(CString table, int i, long* number) override {
    if (!CInpPaspDlg::NextNumField(table, i, number)) return false;
    if (reads++ == 0) --*number;
    return true;
  }
};

}  // namespace

// A numbered field whose number was taken between the read and the insert is written again under
// the next one, silently; an insert refused for another reason is not tried again and leaves
// nothing.
TEST_F(DemoFieldLoads, ANumberedFieldTakenMeanwhileIsWrittenUnderTheNextOne) {
  Exec("CREATE TABLE rulestale (ID INTEGER NOT NULL, CODOFF INTEGER, NUMSTR INTEGER, NAME VARCHAR(20))");
  Exec("CREATE UNIQUE INDEX rulestale_num ON rulestale (CODOFF, NUMSTR)");
  Exec("INSERT INTO rulestale VALUES (2, 5, 1, 'meanwhile')");
  auto prepare = [&](StaleFieldNumberDlg& form, const char* id, const char* name) {
    form.m_pDBNet = dlg.m_pDBNet;
    form.m_pDBMain = dlg.m_pDBMain;
    form.m_pDBCity = dlg.m_pDBCity;
    auto* key = new CTableKey;
    key->m_sTabl = "RULESTALE";
    key->m_nKey = 1;
    key->m_asKeyField[0] = "ID";
    key->m_asKeyVal[0] = id;
    key->m_abKeyType[0] = 2;
    form.m_listKey.AddTail(key);
    form.m_nFormMode = 0;
    form.SetFieldVal("RULESTALE", "ID", id, 2);
    form.SetFieldVal("RULESTALE", "CODOFF", "5", 2);
    form.SetFieldVal("RULESTALE", "NUMSTR", "", 2);
    form.SetFieldVal("RULESTALE", "NAME", name, 1);
    form.MarkTablWrite("NUMSTR", "CODOFF=5");
    form.m_asTablWrite[0] = "RULESTALE";
    form.m_nTablWrite = 1;
  };
  StaleFieldNumberDlg form;
  prepare(form, "1", "O'Neil");
  ASSERT_EQ(form.WriteTabl(), 1);
  EXPECT_EQ(form.reads, 2);
  EXPECT_EQ(m_boxes->Count(), 0u);
  auto rows = Read("SELECT ID, NUMSTR, NAME FROM rulestale ORDER BY ID");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], (std::vector<CString>{"1", "2", "O'Neil"}));
  EXPECT_EQ(rows[1], (std::vector<CString>{"2", "1", "meanwhile"}));
  form.FreeLists();
  // ID 1 is there: a new row under it is refused for its key, not for the number, and not tried
  // again.
  Exec("CREATE UNIQUE INDEX rulestale_id ON rulestale (ID)");
  StaleFieldNumberDlg again;
  m_boxes->SetDefaultAnswer(IDOK);
  prepare(again, "1", "twice");
  again.reads = 1;  // no stale read this time
  EXPECT_EQ(again.WriteTabl(), 0);
  EXPECT_EQ(again.reads, 2);
  EXPECT_GE(m_boxes->Count(), 1u);
  EXPECT_EQ(Read("SELECT COUNT(*) FROM rulestale")[0][0], "2");
  m_boxes->Clear();
  again.FreeLists();
}

// A branch of a network of lines with only line 1 present: lines 2 and 3 get its sites copied, on
// kinds 5 and 9 alike, numbered on after the branch's last site in their order (the site key is
// the branch, the side and the number, not the line), with their sizes as copied.
TEST_F(DemoFieldRules, ABranchOfOneLineIsCopiedToItsOtherLines) {
  auto branches = Read("SELECT NBRANCH, COUNT(*) FROM site WHERE TFB=1 GROUP BY NBRANCH ORDER BY NBRANCH");
  ASSERT_FALSE(branches.empty());
  const CString branch = branches[0][0];
  const CString count = branches[0][1];
  const CString where = " FROM site WHERE NBRANCH=" + branch;
  Exec("DELETE" + where + " AND TFB=2");
  Exec("UPDATE site SET NLINE=1 WHERE NBRANCH=" + branch);
  const auto line1 = Read("SELECT TFB, DIAM, LENGTH" + where + " AND NLINE=1 ORDER BY NSITE");
  for (int system : {5, 9}) {
    SCOPED_TRACE(system);
    Exec("DELETE" + where + " AND NLINE<>1");
    dlg.m_nFormMode = 0;
    dlg.m_nTypInp = 2;
    dlg.m_nSystem = system;
    dlg.m_nSymSite = 1;
    dlg.m_nLines = 3;
    dlg.m_nObjNum = std::atoi(branch);
    for (int i = 0; i < 3; ++i) dlg.m_nTfbDir[i] = i + 1;
    ASSERT_TRUE(dlg.CountSiteBranch());
    ASSERT_TRUE(dlg.m_bSiteFound);
    EXPECT_EQ(dlg.m_nSiteMissing[0], 0);
    EXPECT_EQ(dlg.m_nSiteMissing[1], 2);
    EXPECT_EQ(dlg.m_nSiteMissing[2], 3);
    ASSERT_TRUE(dlg.CopySiteRows());
    EXPECT_EQ(dlg.m_nFormMode, 1);
    long last = std::atol(Read("SELECT MAX(NSITE)" + where + " AND NLINE=1")[0][0]);
    for (int line : {2, 3}) {
      CString l;
      l.Format("%d", line);
      EXPECT_EQ(Read("SELECT TFB, DIAM, LENGTH" + where + " AND NLINE=" + l + " ORDER BY NSITE"), line1)
          << line;
      auto numbers = Read("SELECT MIN(NSITE), MAX(NSITE)" + where + " AND NLINE=" + l);
      EXPECT_EQ(std::atol(numbers[0][0]), last + 1) << line;
      last = std::atol(numbers[0][1]);
    }
    EXPECT_EQ(Read("SELECT COUNT(*), COUNT(DISTINCT NSITE)" + where),
              (Rows{{CString(std::to_string(3 * std::atol(count)).c_str()),
                     CString(std::to_string(3 * std::atol(count)).c_str())}}));
    ASSERT_TRUE(dlg.CountSiteBranch());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(dlg.m_nSiteMissing[i], 0) << i;
  }
}

// A copy of a branch's lines that the base refuses part-way leaves no row behind and no
// transaction open: here a unique mark that the copies keep is already taken on line 3, so line
// 2's copy goes in and line 3's is refused.
TEST_F(DemoFieldRules, ARefusedCopyOfABranchsPipesLeavesNothing) {
  auto branches = Read("SELECT NBRANCH, COUNT(*) FROM site WHERE TFB=1 GROUP BY NBRANCH ORDER BY NBRANCH");
  ASSERT_FALSE(branches.empty());
  const CString branch = branches[0][0];
  Exec("UPDATE site SET NLINE=1 WHERE NBRANCH=" + branch);
  Exec("ALTER TABLE site ADD COLUMN RULEMARK INTEGER");
  Exec("UPDATE site SET RULEMARK=NSITE WHERE NBRANCH=" + branch + " AND TFB=1");
  Exec("CREATE UNIQUE INDEX site_rulemark ON site (NLINE, RULEMARK)");
  Exec("INSERT INTO site (NBRANCH, TFB, NSITE, NLINE, RULEMARK) VALUES (999999, 1, 1, 3, 1)");
  const CString before = Read("SELECT COUNT(*) FROM site")[0][0];
  dlg.m_nTypInp = 2;
  dlg.m_nSystem = 5;
  dlg.m_nSymSite = 1;
  dlg.m_nLines = 3;
  dlg.m_nObjNum = std::atoi(branch);
  dlg.m_nTfbDir[0] = 1;
  dlg.m_nTfbDir[1] = 2;
  dlg.m_nTfbDir[2] = 3;
  ASSERT_TRUE(dlg.CountSiteBranch());
  ASSERT_TRUE(dlg.m_bSiteFound);
  EXPECT_EQ(dlg.m_nSiteMissing[1], 2);
  EXPECT_EQ(dlg.m_nSiteMissing[2], 3);
  m_boxes->SetDefaultAnswer(IDOK);
  EXPECT_FALSE(dlg.CopySiteRows());
  m_boxes->Clear();
  EXPECT_EQ(Read("SELECT COUNT(*) FROM site")[0][0], before);
  EXPECT_EQ(Read("SELECT COUNT(*) FROM site WHERE NBRANCH=" + branch + " AND NLINE<>1")[0][0], "0");
  // No transaction is left open: a change made now stays after the connection rolls back.
  Exec("UPDATE site SET NLINE=7 WHERE NBRANCH=" + branch);
  dlg.m_pDBNet->Rollback();
  EXPECT_EQ(Read("SELECT COUNT(*) FROM site WHERE NBRANCH=" + branch + " AND NLINE=7")[0][0],
            Read("SELECT COUNT(*) FROM site WHERE NBRANCH=" + branch)[0][0]);
}

// A source's priority form entered from a line form or from the equipment tree: the entry marks
// the form (the tree's with entry mode 1), and a new source's priority is prepared as its level
// loads, to be drawn again by the write.
TEST_F(DemoFieldRules, TheLineAndTreeEntriesPrepareANewSourcesPriority) {
  ASSERT_EQ(dlg.m_pDBCity->ExecuteSQLNet("UPDATE formtit SET Numalg=5 WHERE CODPROGRAM=" +
                                         CString(std::to_string(demo::kChpForm).c_str()) +
                                         " AND NLEVEL=1 AND NSUBLEVEL=1"),
            1);
  const long next = std::atol(Read("SELECT MAX(PRIOR) FROM source")[0][0]) + 1;
  for (bool tree : {false, true}) {
    SCOPED_TRACE(tree);
    BOOL entryLine = FALSE;
    int entryMode = -1;
    CString prior;
    bool marked = false;
    {
      ulm::testing::ModalActs acts;
      // Through the tree: its first form, down to its first level and form.
      if (tree)
        acts.Then<CDialTree>([](CDialTree& t) {
          HTREEITEM item = t.m_hFormsRoot ? t.m_tree.GetChildItem(t.m_hFormsRoot) : nullptr;
          while (item && t.m_tree.GetChildItem(item)) item = t.m_tree.GetChildItem(item);
          if (item)
            t.m_tree.SelectItem(item);
          else
            t.EndDialog(IDCANCEL);
        });
      acts.Then<CInpPaspDlg>([&](CInpPaspDlg& d) {
        entryLine = d.m_bEntryLine;
        entryMode = d.m_nEntryMode;
        prior = d.GetFieldVal("SOURCE", "PRIOR");
        marked = d.FindTablWrite("PRIOR") != 0;
        d.EndDialog(IDCANCEL);
      });
      CString keys[1];
      CString names[1] = {"ТЭЦ"};
      BYTE programs[1] = {BYTE(demo::kChpForm)}, types[1] = {1}, algs[1] = {0};
      if (tree)
        LineFormTree(keys, 0, "ТЭЦ", 0, 3, 0, 0, false, nullptr, nullptr, 1, names, programs, types, algs);
      else
        LineFormN(keys, 0, "ТЭЦ", demo::kChpForm, 0, 1, "ТЭЦ", nullptr, nullptr);
      EXPECT_EQ(acts.Pending(), 0u);
    }
    EXPECT_TRUE(entryLine);
    EXPECT_EQ(entryMode, tree ? 1 : 0);
    EXPECT_EQ(std::atol(prior), next);
    EXPECT_TRUE(marked);
  }
}

// The pipe level of a demo section as the user sees it, compared with docs/images/passport-site.png;
// its site's stored values read, the feeders and services the demo offers a new object.
TEST_F(DemoFieldRules, ASectionsPipeFormLooksAsItsPicture) {
  auto site = Read("SELECT NBRANCH, NSITE, DIAM, LENGTH FROM site WHERE TFB=1 ORDER BY NBRANCH, NSITE")[0];
  CInpPaspDlg form;
  form.m_pDBNet = dlg.m_pDBNet;
  form.m_pDBCity = dlg.m_pDBCity;
  form.m_pDBMain = dlg.m_pDBMain;
  form.m_pDBMeta = dlg.m_pDBMeta;
  form.m_pDBNames = GetCurDB(1);
  form.m_nCodProgram = demo::kSitePipeForm;
  form.m_sTabl = "site";
  const CString keys[3][2] = {{"NBRANCH", site[0]}, {"TFB", "1"}, {"NSITE", site[1]}};
  for (int i = 0; i < 3; ++i) {
    form.m_asKeyField[i] = keys[i][0];
    form.m_asKeyVal[i] = keys[i][1];
    form.m_asKeyIn[i] = keys[i][1];
  }
  form.m_nKeys = 3;
  form.m_sCaption = "Участок " + site[0];
  const std::string png = File("passport-site.png");
  bool saved = false;
  CString diam, length;
  WhenShown(form, [&] {
    ulm::testing::PumpPending();
    saved = ulm::testing::GrabPng(form.m_hWnd, png);
    diam = form.m_asColVal[form.FindCol("DIAM")];
    length = form.m_asColVal[form.FindCol("LENGTH")];
    Click(form.GetDlgItem(IDCANCEL)->m_hWnd);
  });
  EXPECT_EQ(RunPassportForm(form), IDCANCEL);
  EXPECT_EQ(form.m_nTypInp, 2);
  EXPECT_EQ(form.m_nNumAlg, 1);
  EXPECT_NEAR(std::atof(diam), std::atof(site[2]), 1e-3);
  EXPECT_NEAR(std::atof(length), std::atof(site[3]), 0.05);
  ASSERT_TRUE(saved);
  EXPECT_EQ(ulm::testing::ComparePngWithReference(png, ULM_SOURCE_DIR "/docs/images/passport-site.png"), "");
  EXPECT_EQ(m_boxes->Count(), 0u);
  form.FreeLists();
  EXPECT_EQ(Read("SELECT MIN(NUMF) FROM FEEDER")[0][0], "1");
  EXPECT_EQ(Read("SELECT COUNT(*) FROM SERV2 WHERE NUMS1=1")[0][0], "2");
}
