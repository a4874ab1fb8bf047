// The record list of a list level over the demo town, on both engines: a document's rows filtered
// by the level's keys (a key holding an apostrophe among them), its column kinds, the choices that
// end the list by themselves, the number offered to a new record, and the labels of a name entry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommitRefusal.h"
#include "DemoBasesTest.h"
#include "DemoSqlite.h"
#include "oradsy/DialNul.h"
#include "oradsy/Resource.h"
#include "semvolt/CurBases.h"

using namespace demotest;
using ulm::testing::Click;
using ulm::testing::WhenShown;

namespace {

constexpr int kNulDoc = 901;

class DemoRecordList : public DemoBasesTest {
 protected:
  void SetUp() override {
    DemoBasesTest::SetUp();
    if (HasFatalFailure()) return;
    Open();
    // A list of the consumers' accounts of a node: code, name, whether active, and its kind by a
    // technology classifier.
    Exec(4,
         "CREATE TABLE nulacct (NUMNODE INTEGER, CODCONS TEXT(20), NAMEACC TEXT(50), ACTIVE BIT, KIND BYTE, "
         "NACC "
         "INTEGER)");
    Exec(4, "INSERT INTO nulacct VALUES (5, 'O''Neil', 'Счёт О''Нила', 1, 3, 7)");
    Exec(4, "INSERT INTO nulacct VALUES (5, 'A1', 'Счёт А1', 0, 4, 12)");
    Exec(4, "INSERT INTO nulacct VALUES (6, 'B2', 'Счёт Б2', 1, 9, 2)");
    Exec(3, "INSERT INTO codtech (CODCLAS, CODSCLAS, NAME) VALUES (99, 3, 'Жилой')");
    Exec(3, "INSERT INTO descrdoc (CODDOC, NAMEDOC, QUERYDATA) VALUES (" + std::to_string(kNulDoc) +
                ", 'Счета ', ' nulacct ')");
    const char* cols[] = {
        "1, 'NACC', 'Номер', 8, 1, 1, NULL, NULL", "2, 'NAMEACC', 'Счёт', 20, 2, 1, NULL, NULL",
        "3, 'ACTIVE', 'Действует', 8, 4, 1, NULL, NULL", "4, 'KIND', 'Вид', 10, 5, 1, 99, 4"};
    for (const char* c : cols)
      Exec(3,
           "INSERT INTO DESCRCOL (CODDOC, NUMCOL, NAMSQLCOL, NAMECOL, WIDTHCOL, TYPDATA, SEE, ClassID, "
           "FieldType) VALUES (" +
               std::to_string(kNulDoc) + ", " + c + ")");
    // The bases opened again know the new table.
    Close();
    Open();
  }
  void Exec(int base, const std::string& sql) {
    ASSERT_EQ(GetCurDB(base)->ExecuteSQLNet(sql.c_str()), 1) << sql;
  }
  void SetUpList(CDialNul& d) {
    d.UseCurrentBases();
    d.m_nCodDoc = kNulDoc;
    d.m_nResKeyCount = 1;
    d.m_sResKeyName[0] = "NACC";
  }
  // The name list 7 of two names, 41 and 42, its document 902, and the labels of the names with
  // their screen objects in the town base: `labels` of name 41 (9000 on), one of name 42.
  void MakeNames(int labels) {
    Exec(4, "CREATE TABLE nulnames (NUMTPNAM INTEGER, NUMNAME INTEGER, NAME TEXT(50))");
    Exec(4, "INSERT INTO nulnames VALUES (7, 41, 'Садовая')");
    Exec(4, "INSERT INTO nulnames VALUES (7, 42, 'Лесная')");
    Exec(3, "INSERT INTO descrdoc (CODDOC, NAMEDOC, QUERYDATA) VALUES (902, 'Названия', 'nulnames')");
    for (const char* c : {"1, 'NUMTPNAM', 'Список', 4, 1, 1", "2, 'NUMNAME', 'Номер', 6, 1, 1",
                          "3, 'NAME', 'Название', 20, 1, 1"})
      Exec(3, std::string("INSERT INTO DESCRCOL (CODDOC, NUMCOL, NAMSQLCOL, NAMECOL, WIDTHCOL, TYPDATA, SEE) "
                          "VALUES (902, ") +
                  c + ")");
    Exec(6, "INSERT INTO tplistnm (NUMTPNAM, NAME, TYPSYS, TYPADR) VALUES (7, 'Улицы-надписи', 1, 0)");
    for (int i = 0; i <= labels; ++i) {
      const std::string script = std::to_string(9000 + i), name = i < labels ? "41" : "42";
      Exec(2,
           "INSERT INTO grafnamc (VIDOBJ, NUMSCRIPT, NUM, TYPNAM, NUMADD, NCOPY, NFIRST, NLAST) VALUES (2, " +
               script + ", " + name + ", 1, 7, 0, 1, 2)");
      Exec(2, "INSERT INTO scrc (VIDOBJ, NUM, DLEVEL, TYPE, NAME) VALUES (2, " + script + ", 1, 1, 'Садовая')");
    }
  }
  // The record list of that name list, deleting a name with its labels.
  void SetUpNameList(CDialNul& d) {
    SetUpList(d);
    d.m_nCodDoc = 902;
    d.m_nTypInp = 4;
    d.m_bMayDelete = 1;
    d.m_nResKeyCount = 2;
    d.m_sResKeyName[0] = "NUMTPNAM";
    d.m_sResKeyName[1] = "NUMNAME";
  }
  // Shows the list and deletes its first name; a list that stays open (the delete refused) is left
  // with Cancel.
  static INT_PTR DeleteFirstName(CDialNul& d, bool* stayed) {
    WhenShown(d, [&] {
      d.m_list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
      Click(d.GetDlgItem(IDC_OR_NUL_DELETE)->m_hWnd);
      *stayed = d.m_nNext != 1;  // a delete that goes through ends the list
      if (*stayed) Click(d.GetDlgItem(IDCANCEL)->m_hWnd);
    });
    return d.DoModal();
  }
  static std::vector<std::string> Rows(CDialNul& d) {
    std::vector<std::string> rows;
    for (int i = 0; i < d.m_list.GetItemCount(); ++i) {
      std::string row;
      for (int k = 0; k < 4; ++k) row += std::string(d.m_list.GetItemText(i, k)) + "|";
      rows.push_back(row);
    }
    return rows;
  }
};

}  // namespace

// The rows of the level's keys, the key holding an apostrophe among them: the yes/no column in
// words, the classifier code by its name (none without a row); a key that is not a number where
// a number belongs opens nothing.
TEST_F(DemoRecordList, TheDocumentsRowsOfTheLevelsKeysAreListed) {
  struct Case {
    std::vector<std::pair<std::string, int>> keys;  // NUMNODE then CODCONS, with the quote flag
    std::vector<std::string> rows;
  };
  const std::vector<Case> cases = {
      {{{"5", 0}}, {"7|Счёт О'Нила|Да|Жилой|", "12|Счёт А1|Нет||"}},
      {{{"5", 0}, {"O'Neil", 1}}, {"7|Счёт О'Нила|Да|Жилой|"}},
      {{{"5", 0}, {"x' OR 'a'='a", 1}}, {}},
  };
  for (const Case& c : cases) {
    CDialNul d;
    SetUpList(d);
    d.m_bMayAdd = 1;  // an empty list then ends as a new record
    d.m_nKeyCount = int(c.keys.size());
    const char* names[] = {"NUMNODE", "CODCONS"};
    for (size_t i = 0; i < c.keys.size(); ++i) {
      d.m_sKeyName[i] = names[i];
      d.m_sKeyVal[i] = c.keys[i].first.c_str();
      d.m_nKeyQuote[i] = BYTE(c.keys[i].second);
    }
    std::vector<std::string> shown;
    std::vector<std::string> header;
    WhenShown(d, [&] {
      shown = Rows(d);
      Click(d.GetDlgItem(IDCANCEL)->m_hWnd);
    });
    const INT_PTR r = d.DoModal();
    if (c.rows.empty()) {
      EXPECT_EQ(r, IDOK) << c.keys.back().first;
      EXPECT_EQ(d.m_nMode, 3);
      EXPECT_EQ(d.m_nRows, 1);
    } else {
      EXPECT_EQ(r, IDCANCEL);
      EXPECT_EQ(shown, c.rows) << c.keys.back().first;
      EXPECT_EQ(d.m_nColCount, 4);
      EXPECT_EQ(std::string(d.m_sColTitle[3]), "Вид");
    }
  }
  // A number key given as text that is no number: a message, and the list closes.
  CDialNul bad;
  SetUpList(bad);
  bad.m_nKeyCount = 1;
  bad.m_sKeyName[0] = "NUMNODE";
  bad.m_sKeyVal[0] = "5 OR 1=1";
  EXPECT_EQ(bad.DoModal(), IDCANCEL);
  EXPECT_TRUE(m_boxes->Shown("не число"));
  m_boxes->Clear();
}

// One row with automatic choice ends as Choose, taking its keys and values; an empty list where
// adding is allowed ends as a new record numbered 1, with rows the next after the largest; adding
// at level 4 names the level by the first column; an empty list without adding says so.
TEST_F(DemoRecordList, TheListEndsByItselfAsItsRowsAndRightsSay) {
  {
    CDialNul one;
    SetUpList(one);
    one.m_nKeyCount = 1;
    one.m_sKeyName[0] = "NUMNODE";
    one.m_sKeyVal[0] = "6";
    one.m_bAutoChoose = 1;
    EXPECT_EQ(one.DoModal(), IDOK);
    EXPECT_EQ(one.m_nMode, 1);
    EXPECT_EQ(one.m_bChosen, 1);
    EXPECT_EQ(one.m_nNext, 1);
    EXPECT_EQ(std::string(one.m_sResKeyVal[0]), "2");
    EXPECT_EQ(std::string(one.m_sLevelVal[1]), "Счёт Б2");
    EXPECT_EQ(std::string(one.m_sLevelTitle[3]), "Вид");
    EXPECT_EQ(std::string(one.m_sLevelVal[3]), "");  // code 9 has no classifier row
  }
  struct Case {
    const char* node;
    int level;
    const char* key;
    int titleAt;
  };
  for (const Case& c : {Case{"77", 1, "1", 0}, Case{"5", 4, "13", 3}}) {
    CDialNul add;
    SetUpList(add);
    add.m_nKeyCount = 1;
    add.m_sKeyName[0] = "NUMNODE";
    add.m_sKeyVal[0] = c.node;
    add.m_bMayAdd = 1;
    add.m_bNewKey = 1;
    add.m_nLevel = BYTE(c.level);
    add.m_nLevelCount = 5;
    if (std::string(c.node) == "5") WhenShown(add, [&] { Click(add.GetDlgItem(IDC_OR_NUL_ADD)->m_hWnd); });
    EXPECT_EQ(add.DoModal(), IDOK) << c.node;
    EXPECT_EQ(add.m_nMode, 3);
    EXPECT_EQ(std::string(add.m_sResKeyVal[0]), c.key) << c.node;
    EXPECT_EQ(std::string(add.m_sLevelTitle[c.titleAt]), "Номер") << c.node;
  }
  CDialNul none;
  SetUpList(none);
  none.m_nKeyCount = 1;
  none.m_sKeyName[0] = "NUMNODE";
  none.m_sKeyVal[0] = "77";
  EXPECT_EQ(none.DoModal(), IDCANCEL);
  EXPECT_EQ(none.m_bCancelled, 0);
  EXPECT_TRUE(m_boxes->Shown("Счета - в списке нет строк."));
  m_boxes->Clear();
}

// Deleting a name entry of a name list with its labels: every label of the name goes, with its
// screen object, in one transaction (sixty of them here, more than the fifty a fixed table held);
// kept labels keep the name, and another name's labels stay.
TEST_F(DemoRecordList, ANamesLabelsGoWithItAllOfThem) {
  MakeNames(60);
  Close();
  Open();
  auto count = [&](const std::string& sql) { return Sql(File("town.mdb"), sql)[0][0]; };
  for (int answer : {IDNO, IDYES}) {
    ulm::testing::MessageBoxAnswerer answers(answer);
    CDialNul d;
    SetUpNameList(d);
    bool stayed = false;
    const INT_PTR r = DeleteFirstName(d, &stayed);
    EXPECT_TRUE(answers.Shown("надписи")) << answer;
    EXPECT_EQ(d.m_nLabelScript.size(), 60u) << answer;
    EXPECT_EQ(std::string(d.m_sName), "Садовая");
    if (answer == IDNO) {
      EXPECT_TRUE(stayed);
      EXPECT_EQ(r, IDCANCEL);
      EXPECT_EQ(count("SELECT COUNT(*) FROM grafnamc WHERE NUM=41"), "60");
    } else {
      EXPECT_EQ(r, IDOK);
      EXPECT_EQ(d.m_nMode, 2);
      EXPECT_EQ(count("SELECT COUNT(*) FROM grafnamc WHERE NUM=41"), "0");
      EXPECT_EQ(count("SELECT COUNT(*) FROM scrc WHERE VIDOBJ=2 AND NUM BETWEEN 9000 AND 9059"), "0");
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM grafnamc WHERE NUM=42"), "1");
    EXPECT_EQ(count("SELECT COUNT(*) FROM scrc WHERE VIDOBJ=2 AND NUM=9060"), "1");
  }
}

// A refused commit of a name's labels keeps them all with their screen objects, tells the user,
// leaves the town base out of its transaction and keeps the list open; the next delete, once the
// base commits, takes them.
TEST_F(DemoRecordList, ALabelDeletionTheBaseRefusesKeepsEveryLabel) {
  MakeNames(3);
  Close();
  Open();
  const std::string town = File("town.mdb");
  auto count = [&](const std::string& sql) { return Sql(town, sql)[0][0]; };
  RefuseCommits(town, "grafnamc", {"DELETE"});
  for (bool refused : {true, false}) {
    if (!refused) AllowCommits(town);
    ulm::testing::MessageBoxAnswerer answers(IDYES);
    CDialNul d;
    SetUpNameList(d);
    bool stayed = false;
    const INT_PTR r = DeleteFirstName(d, &stayed);
    EXPECT_FALSE(GetCurDB(2)->IsInTransaction()) << refused;
    EXPECT_EQ(stayed, refused);
    EXPECT_EQ(r, refused ? IDCANCEL : IDOK);
    EXPECT_EQ(answers.Shown("Надпись названия не удалена."), refused);
    EXPECT_EQ(count("SELECT COUNT(*) FROM grafnamc WHERE NUM=41"), refused ? "3" : "0");
    EXPECT_EQ(count("SELECT COUNT(*) FROM scrc WHERE VIDOBJ=2 AND NUM BETWEEN 9000 AND 9002"), refused ? "3" : "0");
  }
}

// A described column the document's query lacks keeps its header column empty: the values after
// it stay under their own titles, and the row taken keeps the columns the query has.
TEST_F(DemoRecordList, AColumnTheQueryLacksStaysEmptyUnderItsTitle) {
  Exec(3, "INSERT INTO descrdoc (CODDOC, NAMEDOC, QUERYDATA) VALUES (903, 'Счета', 'nulacct')");
  for (const char* c : {"1, 'NACC', 'Номер', 8, 1, 1", "2, 'NOSUCH', 'Нет в запросе', 8, 1, 1",
                        "3, 'NAMEACC', 'Счёт', 20, 2, 1"})
    Exec(3, std::string("INSERT INTO DESCRCOL (CODDOC, NUMCOL, NAMSQLCOL, NAMECOL, WIDTHCOL, TYPDATA, SEE) "
                        "VALUES (903, ") +
                c + ")");
  CDialNul d;
  SetUpList(d);
  d.m_nCodDoc = 903;
  d.m_nKeyCount = 1;
  d.m_sKeyName[0] = "NUMNODE";
  d.m_sKeyVal[0] = "5";
  std::vector<std::string> shown;
  WhenShown(d, [&] {
    shown = Rows(d);
    d.m_list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    Click(d.GetDlgItem(IDC_OR_NUL_CHOOSE)->m_hWnd);
  });
  EXPECT_EQ(d.DoModal(), IDOK);
  EXPECT_EQ(shown, std::vector<std::string>({"7||Счёт О'Нила||", "12||Счёт А1||"}));
  EXPECT_EQ(std::string(d.m_sResKeyVal[0]), "12");
  EXPECT_EQ(std::string(d.m_sLevelVal[1]), "Счёт А1");
  EXPECT_EQ(std::string(d.m_sLevelTitle[1]), "Счёт");
}

// A classifier column names a code by its own class row only: a code above 255 names nothing
// (it took the name of the code of its low byte), in the list and in the row taken.
TEST_F(DemoRecordList, AClassifierCodeNamesOnlyItsOwnRow) {
  Exec(4, "CREATE TABLE nulkinds (NUMNODE INTEGER, NACC INTEGER, KIND INTEGER, GKIND INTEGER)");
  Exec(4, "INSERT INTO nulkinds VALUES (5, 1, 3, 5)");
  Exec(4, "INSERT INTO nulkinds VALUES (5, 2, 259, 261)");
  Exec(0, "INSERT INTO MetaGlobNam (ClassID, ClassValueID, ClassValue) VALUES (77, 5, 'Пятый')");
  Exec(3, "INSERT INTO descrdoc (CODDOC, NAMEDOC, QUERYDATA) VALUES (904, 'Виды', 'nulkinds')");
  for (const char* c : {"1, 'NACC', 'Номер', 8, 1, 1, NULL, NULL", "2, 'KIND', 'Вид', 10, 5, 1, 99, 4",
                        "3, 'GKIND', 'Класс', 10, 5, 1, 77, 8"})
    Exec(3, std::string(
                "INSERT INTO DESCRCOL (CODDOC, NUMCOL, NAMSQLCOL, NAMECOL, WIDTHCOL, TYPDATA, SEE, ClassID, "
                "FieldType) VALUES (904, ") +
                c + ")");
  Close();
  Open();
  for (int row : {0, 1}) {
    CDialNul d;
    SetUpList(d);
    d.m_nCodDoc = 904;
    d.m_nKeyCount = 1;
    d.m_sKeyName[0] = "NUMNODE";
    d.m_sKeyVal[0] = "5";
    std::vector<std::string> shown;
    WhenShown(d, [&] {
      shown = Rows(d);
      d.m_list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
      Click(d.GetDlgItem(IDC_OR_NUL_CHOOSE)->m_hWnd);
    });
    EXPECT_EQ(d.DoModal(), IDOK);
    EXPECT_EQ(shown, std::vector<std::string>({"1|Жилой|Пятый||", "2||||"}));
    EXPECT_EQ(std::string(d.m_sLevelVal[1]), row == 0 ? "Жилой" : "") << row;
    EXPECT_EQ(std::string(d.m_sLevelVal[2]), row == 0 ? "Пятый" : "") << row;
  }
}

// A name whose labels are in the graphics base (none in the town's table) goes with them: the
// labels and their screen objects are deleted there after the question; another list's label of
// the same number stays.
TEST_F(DemoRecordList, ANamesLabelsOfTheGraphicsBaseGoWithIt) {
  MakeNames(0);
  for (int i = 0; i < 2; ++i) {
    const std::string script = std::to_string(9100 + i);
    Exec(14,
         "INSERT INTO grafnam (VIDOBJ, NUMSCRIPT, NUM, TYPNAM, NUMADD, NCOPY, NFIRST, NLAST) VALUES (2, " +
             script + ", 41, 1, 7, 0, 1, 2)");
    Exec(14, "INSERT INTO scr (VIDOBJ, NUM, DLEVEL, TYPE, NAME) VALUES (2, " + script + ", 1, 1, 'Садовая')");
  }
  Close();
  Open();
  const std::string graphics = File("graphics.mdb");
  auto count = [&](const std::string& sql) { return Sql(graphics, sql)[0][0]; };
  ulm::testing::MessageBoxAnswerer answers(IDYES);
  CDialNul d;
  SetUpNameList(d);
  bool stayed = false;
  EXPECT_EQ(DeleteFirstName(d, &stayed), IDOK);
  EXPECT_FALSE(stayed);
  EXPECT_TRUE(answers.Shown("надписи"));
  EXPECT_FALSE(answers.Shown("Надпись названия не удалена."));
  EXPECT_EQ(d.m_nLabelScript.size(), 2u);
  EXPECT_EQ(count("SELECT COUNT(*) FROM grafnam WHERE NUM=41 AND NUMADD=7"), "0");
  EXPECT_EQ(count("SELECT COUNT(*) FROM scr WHERE VIDOBJ=2 AND NUM BETWEEN 9100 AND 9101"), "0");
  EXPECT_EQ(count("SELECT COUNT(*) FROM grafnam WHERE NUM=41"), "1");
  EXPECT_FALSE(GetCurDB(14)->IsInTransaction());
  EXPECT_FALSE(GetCurDB(4)->IsInTransaction());
}
