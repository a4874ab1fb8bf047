// Cascade deletion and key replacement along real meta relations of a generated region.
#include <string>

#include "DialogAnswers.h"
#include "RegionFixture.h"
#include "semvolt/CurBases.h"
#include "semvolt/DynDel.h"
#include "testing/MessageBoxAnswerer.h"
#include "testing/UiTestApp.h"
#include "ui/CWnd.h"

using namespace semvolt_test;
using ulm::testing::MessageBoxAnswerer;

namespace {

// The meta description (both forms on the same rows: BaseType 4 and NUMREG 12) and the tables of
// network base 12 it describes.
const char kMeta[] = R"(
INSERT INTO MetaTable (Table_ID, TableName, TableDescr, BaseType, NUMREG, ModeName) VALUES (1, 'NODE', 'Узлы', 4, 12, 3);
INSERT INTO MetaTable (Table_ID, TableName, TableDescr, BaseType, NUMREG, ModeName) VALUES (2, 'VALVE', 'Задвижки', 4, 12, NULL);
INSERT INTO MetaTable (Table_ID, TableName, TableDescr, BaseType, NUMREG, ModeName) VALUES (3, 'VALVEPART', 'Части', 4, 12, NULL);
INSERT INTO MetaTable (Table_ID, TableName, TableDescr, BaseType, NUMREG, ModeName) VALUES (4, 'PHOTO', 'Снимки', 4, 12, NULL);
INSERT INTO MetaTable (Table_ID, TableName, TableDescr, BaseType, NUMREG, ModeName) VALUES (5, 'NODELOCK', 'Запрет', 4, 12, NULL);
INSERT INTO MetaTable (Table_ID, TableName, TableDescr, BaseType, NUMREG, ModeName) VALUES (6, 'NODEDEF', 'По умолчанию', 4, 12, NULL);
INSERT INTO MetaTable (Table_ID, TableName, TableDescr, BaseType, NUMREG, ModeName) VALUES (7, 'NODEKEYONLY', 'Ключ', 4, 12, NULL);
INSERT INTO MetaTable (Table_ID, TableName, TableDescr, BaseType, NUMREG, ModeName) VALUES (8, 'MISSING', 'Нет', 4, 12, NULL);
INSERT INTO MetaTable (Table_ID, TableName, TableDescr, BaseType, NUMREG, ModeName) VALUES (9, 'TAG', 'Метки', 4, 12, NULL);
INSERT INTO MetaTable (Table_ID, TableName, TableDescr, BaseType, NUMREG, ModeName) VALUES (10, 'TAGITEM', 'Строки меток', 4, 12, NULL);
INSERT INTO MetaField (Table_ID, Field_ID, FieldName, FieldType, NUMREG) VALUES (1, 1, 'NUMNODE', 2, 12);
INSERT INTO MetaField (Table_ID, Field_ID, FieldName, FieldType, NUMREG) VALUES (1, 2, 'PARENT', 2, 12);
INSERT INTO MetaField (Table_ID, Field_ID, FieldName, FieldType, NUMREG) VALUES (2, 1, 'NVALVE', 2, 12);
INSERT INTO MetaField (Table_ID, Field_ID, FieldName, FieldType, NUMREG) VALUES (2, 2, 'NUMNODE', 2, 12);
INSERT INTO MetaField (Table_ID, Field_ID, FieldName, FieldType, NUMREG) VALUES (3, 1, 'NVALVE', 2, 12);
INSERT INTO MetaField (Table_ID, Field_ID, FieldName, FieldType, NUMREG) VALUES (3, 2, 'NPART', 2, 12);
INSERT INTO MetaField (Table_ID, Field_ID, FieldName, FieldType, NUMREG) VALUES (4, 1, 'NPHOTO', 2, 12);
INSERT INTO MetaField (Table_ID, Field_ID, FieldName, FieldType, NUMREG) VALUES (4, 2, 'NUMNODE', 2, 12);
INSERT INTO MetaField (Table_ID, Field_ID, FieldName, FieldType, NUMREG) VALUES (5, 1, 'NUMNODE', 2, 12);
INSERT INTO MetaField (Table_ID, Field_ID, FieldName, FieldType, DefaultValue, NUMREG) VALUES (6, 1, 'NUMNODE', 2, '0', 12);
INSERT INTO MetaField (Table_ID, Field_ID, FieldName, FieldType, NUMREG) VALUES (7, 1, 'NUMNODE', 2, 12);
INSERT INTO MetaField (Table_ID, Field_ID, FieldName, FieldType, NUMREG) VALUES (8, 1, 'NUMNODE', 2, 12);
INSERT INTO MetaField (Table_ID, Field_ID, FieldName, FieldType, NUMREG) VALUES (9, 1, 'TEXTKEY', 1, 12);
INSERT INTO MetaField (Table_ID, Field_ID, FieldName, FieldType, NUMREG) VALUES (10, 1, 'TEXTKEY', 1, 12);
INSERT INTO MetaIndex (Table_ID, Index_ID, IndexName, IsPrimary, NUMREG) VALUES (2, 1, 'PrimaryKey', 1, 12);
INSERT INTO MetaIndex (Table_ID, Index_ID, IndexName, IsPrimary, NUMREG) VALUES (4, 1, 'PrimaryKey', 1, 12);
INSERT INTO MetaIndex (Table_ID, Index_ID, IndexName, IsPrimary, NUMREG) VALUES (7, 1, 'PrimaryKey', 1, 12);
INSERT INTO MetaIndexField (Table_ID, Index_ID, FieldNumber, Field_ID, NUMREG) VALUES (2, 1, 1, 1, 12);
INSERT INTO MetaIndexField (Table_ID, Index_ID, FieldNumber, Field_ID, NUMREG) VALUES (4, 1, 1, 1, 12);
INSERT INTO MetaIndexField (Table_ID, Index_ID, FieldNumber, Field_ID, NUMREG) VALUES (7, 1, 1, 1, 12);
INSERT INTO MetaRelation (Relation_ID, Table_ID, ForeignTable_ID, OnDelete, Filtr, NUMREG) VALUES (1, 1, 2, 1, NULL, 12);
INSERT INTO MetaRelation (Relation_ID, Table_ID, ForeignTable_ID, OnDelete, Filtr, NUMREG) VALUES (2, 2, 3, 1, NULL, 12);
INSERT INTO MetaRelation (Relation_ID, Table_ID, ForeignTable_ID, OnDelete, Filtr, NUMREG) VALUES (3, 1, 4, 2, 'KIND=''a'' OR KIND=''b''', 12);
INSERT INTO MetaRelation (Relation_ID, Table_ID, ForeignTable_ID, OnDelete, Filtr, NUMREG) VALUES (4, 1, 5, 3, NULL, 12);
INSERT INTO MetaRelation (Relation_ID, Table_ID, ForeignTable_ID, OnDelete, Filtr, NUMREG) VALUES (5, 1, 6, 4, NULL, 12);
INSERT INTO MetaRelation (Relation_ID, Table_ID, ForeignTable_ID, OnDelete, Filtr, NUMREG) VALUES (6, 1, 7, 2, NULL, 12);
INSERT INTO MetaRelation (Relation_ID, Table_ID, ForeignTable_ID, OnDelete, Filtr, NUMREG) VALUES (7, 1, 8, 1, NULL, 12);
INSERT INTO MetaRelation (Relation_ID, Table_ID, ForeignTable_ID, OnDelete, Filtr, NUMREG) VALUES (8, 1, 1, 1, NULL, 12);
INSERT INTO MetaRelation (Relation_ID, Table_ID, ForeignTable_ID, OnDelete, Filtr, NUMREG) VALUES (9, 9, 10, 1, NULL, 12);
INSERT INTO MetaRelationField (Relation_ID, FieldNumber, Field_ID, ForeignField_ID, NUMREG) VALUES (1, 1, 1, 2, 12);
INSERT INTO MetaRelationField (Relation_ID, FieldNumber, Field_ID, ForeignField_ID, NUMREG) VALUES (2, 1, 1, 1, 12);
INSERT INTO MetaRelationField (Relation_ID, FieldNumber, Field_ID, ForeignField_ID, NUMREG) VALUES (3, 1, 1, 2, 12);
INSERT INTO MetaRelationField (Relation_ID, FieldNumber, Field_ID, ForeignField_ID, NUMREG) VALUES (4, 1, 1, 1, 12);
INSERT INTO MetaRelationField (Relation_ID, FieldNumber, Field_ID, ForeignField_ID, NUMREG) VALUES (5, 1, 1, 1, 12);
INSERT INTO MetaRelationField (Relation_ID, FieldNumber, Field_ID, ForeignField_ID, NUMREG) VALUES (6, 1, 1, 1, 12);
INSERT INTO MetaRelationField (Relation_ID, FieldNumber, Field_ID, ForeignField_ID, NUMREG) VALUES (7, 1, 1, 1, 12);
INSERT INTO MetaRelationField (Relation_ID, FieldNumber, Field_ID, ForeignField_ID, NUMREG) VALUES (8, 1, 1, 2, 12);
INSERT INTO MetaRelationField (Relation_ID, FieldNumber, Field_ID, ForeignField_ID, NUMREG) VALUES (9, 1, 1, 1, 12);
)";

// PhotoKey is spliced in as the column type of PHOTO.NUMNODE, so one script serves both a nullable
// and a NOT NULL variant. The tables declare no foreign keys, so the database itself neither
// cascades nor refuses: dependent rows change only through DynDel. Node 1 owns valves 10 and 11
// with three parts, photos 100 and 101 and note x; node 2 owns valve 20 with one part, photo 102
// and note y; node 9 has nothing but a NODELOCK row.
std::string NetTables(const char* photoKey) {
  return std::string(R"(
CREATE TABLE NODE (NUMNODE LONG NOT NULL, NAME TEXT(50), PARENT LONG, CONSTRAINT PrimaryKey PRIMARY KEY (NUMNODE));
CREATE TABLE VALVE (NVALVE LONG NOT NULL, NUMNODE LONG, CONSTRAINT PrimaryKey PRIMARY KEY (NVALVE));
CREATE TABLE VALVEPART (NVALVE LONG NOT NULL, NPART LONG NOT NULL, CONSTRAINT PrimaryKey PRIMARY KEY (NVALVE, NPART));
CREATE TABLE PHOTO (NPHOTO LONG NOT NULL, NUMNODE )") +
         photoKey + R"(, KIND TEXT(5), CONSTRAINT PrimaryKey PRIMARY KEY (NPHOTO));
CREATE TABLE NODELOCK (NUMNODE LONG);
CREATE TABLE NODEDEF (NUMNODE LONG, NOTE TEXT(5));
CREATE TABLE NODEKEYONLY (NUMNODE LONG NOT NULL, CONSTRAINT PrimaryKey PRIMARY KEY (NUMNODE));
CREATE TABLE TAG (TEXTKEY TEXT(50) NOT NULL, CONSTRAINT PrimaryKey PRIMARY KEY (TEXTKEY));
CREATE TABLE TAGITEM (TEXTKEY TEXT(50), N LONG);
INSERT INTO NODE (NUMNODE, NAME) VALUES (1, 'A');
INSERT INTO NODE (NUMNODE, NAME) VALUES (2, 'B');
INSERT INTO NODE (NUMNODE, NAME, PARENT) VALUES (3, 'C', 1);
INSERT INTO NODE (NUMNODE, NAME) VALUES (9, 'L');
INSERT INTO VALVE (NVALVE, NUMNODE) VALUES (10, 1);
INSERT INTO VALVE (NVALVE, NUMNODE) VALUES (11, 1);
INSERT INTO VALVE (NVALVE, NUMNODE) VALUES (20, 2);
INSERT INTO VALVEPART (NVALVE, NPART) VALUES (10, 1);
INSERT INTO VALVEPART (NVALVE, NPART) VALUES (10, 2);
INSERT INTO VALVEPART (NVALVE, NPART) VALUES (11, 1);
INSERT INTO VALVEPART (NVALVE, NPART) VALUES (20, 1);
INSERT INTO PHOTO (NPHOTO, NUMNODE, KIND) VALUES (100, 1, 'a');
INSERT INTO PHOTO (NPHOTO, NUMNODE, KIND) VALUES (101, 1, 'z');
INSERT INTO PHOTO (NPHOTO, NUMNODE, KIND) VALUES (102, 2, 'b');
INSERT INTO NODELOCK (NUMNODE) VALUES (9);
INSERT INTO NODEDEF (NUMNODE, NOTE) VALUES (1, 'x');
INSERT INTO NODEDEF (NUMNODE, NOTE) VALUES (2, 'y');
INSERT INTO NODEKEYONLY (NUMNODE) VALUES (1);
INSERT INTO TAG (TEXTKEY) VALUES ('O''Brien');
INSERT INTO TAG (TEXTKEY) VALUES ('x'' OR ''1''=''1');
INSERT INTO TAGITEM (TEXTKEY, N) VALUES ('O''Brien', 1);
INSERT INTO TAGITEM (TEXTKEY, N) VALUES ('x'' OR ''1''=''1', 2);
INSERT INTO TAGITEM (TEXTKEY, N) VALUES ('other', 3);
)";
}

// Each test gets its own region: Prepare fills the meta and network databases and opens them as
// current bases, and TearDown closes them. The tests then run DynDel on NODE or TAG and read the
// tables back as text through Rows.
class DynDelTest : public FullRegionTest {
 protected:
  // A nullable photo key lets OnDelete rule 2 write NULL into PHOTO.NUMNODE.
  void SetUp() override { Prepare("LONG"); }
  // Calls the base SetUp itself, so a SetUp override must call Prepare instead of the base, not in
  // addition to it.
  void Prepare(const char* photoKey) {
    FullRegionTest::SetUp();
    // A skip inside the base SetUp only returns from that function, so it has to be checked here
    // before the databases are touched.
    if (IsSkipped()) return;
    ulm::testing::EnsureUiApp();
    // Both scripts run before InitCurBases2, so the bases are opened with their tables and meta
    // rows already in place.
    Run("mainsrc", kMeta);
    Run("net12", NetTables(photoKey));
    SetCurBasesCommandLine("");
    // A fatal failure here returns only from Prepare, but since it happens during SetUp,
    // googletest does not run the test body.
    ASSERT_EQ(InitCurBases2(0xFFFFFFFFUL, nullptr), 1);
  }
  // Googletest calls this after a skipped or failed SetUp too, so it can run without InitCurBases2
  // having been reached.
  void TearDown() override {
    DoneCurBases();
    SetCurBasesCommandLine(nullptr);
  }
  // The rows of a query on the network base, as "a|b;" texts.
  std::string Rows(const char* sql) {
    // Row (20, 1) becomes "20|1;", a NULL field becomes empty text as in "100|;", and a result
    // without rows gives "". Queries returning more than one row need an ORDER BY for a stable
    // comparison.
    CRecordNet rs(GetCurDB(4), sql);
    // ASSERT_EQ cannot be used in a function that returns a value. The loop therefore tests IsOpen
    // as well, and a query that fails to open is reported here and yields "".
    EXPECT_EQ(sOpen(&rs, 1), 1) << sql;
    std::string out;
    for (; rs.IsOpen() && !rs.IsEOF(); rs.MoveNext()) {
      for (short i = 0; i < rs.GetODBCFieldCount(); ++i) {
        CString v;
        rs.GetFieldValueNet(i, v);
        out += (i ? "|" : "") + v.str();
      }
      out += ";";
    }
    return out;
  }
  // Builds the key name and key value lists for DynDel. Values are passed as text even for LONG
  // columns, and their number must match the number of key fields.
  static CArray<CString, CString> List(std::initializer_list<const char*> items) {
    CArray<CString, CString> a;
    for (const char* s : items) a.Add(s);
    return a;
  }
};

TEST_F(DynDelTest, RelationTreeSkipsMissingTablesAndCycles) {
  auto keys = List({"NUMNODE"});
  // The meta rows carry both BaseType 4 and NUMREG 12, so selecting them by base type or by region
  // must give the same tree.
  for (bool byRegion : {false, true}) {
    DynDel del(byRegion, byRegion ? 12 : 4, "NODE", &keys);
    ASSERT_EQ(del.m_strError, "");
    // NODE, VALVE, VALVEPART, PHOTO, NODELOCK, NODEDEF, NODEKEYONLY: no MISSING, no NODE again.
    ASSERT_EQ(del.NodeCount(), 7) << byRegion;
    // The positions pin a level by level order: NODE at 0, its five direct dependents at 1 to 5,
    // then VALVEPART, reached through VALVE, at 6 with level 2.
    EXPECT_EQ(del.Node(6).table, "VALVEPART");
    EXPECT_EQ(del.Node(6).level, 2);
    EXPECT_EQ(del.Node(2).filter, "KIND='a' OR KIND='b'");
  }
  auto wrong = List({"NOSUCH"});
  // An unknown key field is reported through m_strError, as the constructor has no return value.
  // The object can still be called, and DelNest then answers 8.
  DynDel bad(false, 4, "NODE", &wrong);
  EXPECT_NE(bad.m_strError, "");
  auto values = List({"1"});
  EXPECT_EQ(bad.DelNest(&values, 0), 8);
}

// Deleting node 1 exercises rules 1, 2 and 4 together: valves 10 and 11 go with their parts, a
// photo loses its node and a note gets the default. Node 2's rows act as the control group.
TEST_F(DynDelTest, DeletesAlongRulesDeepestFirst) {
  auto keys = List({"NUMNODE"});
  DynDel del(false, 4, "NODE", &keys);
  auto values = List({"1"});
  ASSERT_EQ(del.DelNest(&values, 0), 0) << del.m_strError;
  EXPECT_EQ(Rows("SELECT NUMNODE FROM NODE ORDER BY NUMNODE"),
            "2;3;9;");  // node 3 points at 1 only by PARENT
  EXPECT_EQ(Rows("SELECT NVALVE FROM VALVE"), "20;");
  EXPECT_EQ(Rows("SELECT NVALVE, NPART FROM VALVEPART"), "20|1;");
  // Rule 2 with an OR filter: only photo 100 loses its node; 102 of node 2 is untouched.
  EXPECT_EQ(Rows("SELECT NPHOTO, NUMNODE FROM PHOTO ORDER BY NPHOTO"), "100|;101|1;102|2;");
  // The 0 comes from the DefaultValue of NODEDEF.NUMNODE in the meta description, not from the
  // table definition.
  EXPECT_EQ(Rows("SELECT NUMNODE, NOTE FROM NODEDEF ORDER BY NOTE"), "0|x;2|y;");  // rule 4: default
  // NUMNODE is the only column here and also the primary key, so rule 2 has no column it may set
  // to NULL and the row stays.
  EXPECT_EQ(Rows("SELECT NUMNODE FROM NODEKEYONLY"), "1;");  // nothing to set: no statement
  ASSERT_GE(del.m_written.GetSize(), 4);
  // The 22 characters include the space after the table name, so the whole name is compared. Parts
  // must go first because they are found through their valves, and the node goes last.
  EXPECT_EQ(del.m_written[0].Left(22), "DELETE FROM VALVEPART ");
  // The question mark shows that the key value is bound as a parameter rather than written into
  // the statement.
  EXPECT_EQ(del.m_written[del.m_written.GetSize() - 1], "DELETE FROM NODE WHERE NUMNODE=?;");
  for (int i = 0; i < del.m_written.GetSize(); ++i) EXPECT_EQ(del.m_written[i].Find("NODEKEYONLY"), -1);
  // The same deleter serves the next object.
  auto two = List({"2"});
  ASSERT_EQ(del.DelNest(&two, 0), 0);
  EXPECT_EQ(Rows("SELECT NUMNODE FROM NODE ORDER BY NUMNODE"), "3;9;");
  auto gone = List({"2"});
  // Node 2 was deleted just above, so the object is no longer found: code 6.
  EXPECT_EQ(del.DelNest(&gone, 0), 6);
  auto count = List({"1", "2"});
  // Two values for a single key field give code 1. Neither node exists by now, so getting 1 and
  // not 6 shows that the count mismatch takes precedence.
  EXPECT_EQ(del.DelNest(&count, 0), 1);
}

// Relation 4 has rule 3, and node 9 is the only node with a NODELOCK row, so it alone is refused.
// The empty m_written shows that the refusal came before any statement, not through a rollback.
TEST_F(DynDelTest, RestrictingRuleRefusesBeforeWriting) {
  auto keys = List({"NUMNODE"});
  DynDel del(true, 12, "NODE", &keys);
  auto values = List({"9"});
  EXPECT_EQ(del.DelNest(&values, 0), 2);
  EXPECT_EQ(del.m_written.GetSize(), 0);
  EXPECT_EQ(Rows("SELECT NUMNODE FROM NODELOCK"), "9;");
  EXPECT_EQ(Rows("SELECT NUMNODE FROM NODE WHERE NUMNODE=9"), "9;");
}

TEST_F(DynDelTest, TextKeysWithQuotesAreBound) {
  auto keys = List({"TEXTKEY"});
  DynDel del(false, 4, "TAG", &keys);
  // This is the stored key once the doubled quotes of the script are read. Pasted between quotes
  // it would give TEXTKEY='x' OR '1'='1', which is true for every row, so the surviving O'Brien
  // row proves that it was compared as one value.
  auto evil = List({"x' OR '1'='1"});
  ASSERT_EQ(del.DelNest(&evil, 0), 0) << del.m_strError;
  EXPECT_EQ(Rows("SELECT TEXTKEY FROM TAG"), "O'Brien;");
  EXPECT_EQ(Rows("SELECT N FROM TAGITEM ORDER BY N"), "1;3;");
  auto obrien = List({"O'Brien"});
  ASSERT_EQ(del.DelNest(&obrien, 0), 0) << del.m_strError;
  EXPECT_EQ(Rows("SELECT TEXTKEY FROM TAG"), "");
  // Row 3 belongs to the key "other", which has no TAG row, so it must outlast both deletions.
  EXPECT_EQ(Rows("SELECT N FROM TAGITEM"), "3;");
}

TEST_F(DynDelTest, ConfirmationListCancelledChangesNothing) {
  auto keys = List({"NUMNODE"});
  DynDel del(false, 4, "NODE", &keys);
  auto values = List({"1"});
  // The callback captures answer and rows by reference, so changing answer later changes the reply
  // to the next dialog. Both are declared before the answerer and so outlive it.
  int answer = IDCANCEL;
  std::vector<std::string> rows;
  DialogAnswerer dialogs([&](HWND h) {
    auto* dlg = dynamic_cast<Dlobj_dlg*>(CWnd::FromHandlePermanent(h));
    // The answerer reports whatever window becomes active, so anything but the confirmation list
    // is ignored.
    if (!dlg) return;
    rows.clear();
    for (int i = 0; i < dlg->m_list.GetItemCount(); ++i)
      rows.push_back((dlg->m_list.GetItemText(i, 0) + " - " + dlg->m_list.GetItemText(i, 1)).str());
    // Sends the command that the OK or Cancel button would send, which ends the modal loop DelNest
    // is waiting in.
    dlg->SendMessage(WM_COMMAND, answer, 0);
  });
  // The second argument 1 asks for the confirmation list, and 7 reports that it was cancelled.
  EXPECT_EQ(del.DelNest(&values, 1), 7);
  // The list names only the node, by its TableDescr and key, although valves 10 and 11 would be
  // deleted with it.
  EXPECT_EQ(rows, (std::vector<std::string>{"Узлы - 1"}));
  EXPECT_EQ(Rows("SELECT NVALVE FROM VALVE ORDER BY NVALVE"), "10;11;20;");
  answer = IDOK;
  // The cancelled call leaves the deleter usable, so the same object and values now go through.
  EXPECT_EQ(del.DelNest(&values, 1), 0);
  EXPECT_EQ(Rows("SELECT NVALVE FROM VALVE"), "20;");
}

// Moving node 2 to 5 must carry along valve 20 and photo 102, which hold the node number. Valve
// parts refer to NVALVE, which does not change, so they stay as they are.
TEST_F(DynDelTest, ReplacesKeyInDependentRows) {
  auto keys = List({"NUMNODE"});
  DynDel del(false, 4, "NODE", &keys);
  auto oldKey = List({"2"});
  auto taken = List({"1"});
  EXPECT_EQ(del.RepNest(&oldKey, &taken, 0), 2);  // the new key exists already
  EXPECT_EQ(Rows("SELECT NUMNODE FROM NODE ORDER BY NUMNODE"), "1;2;3;9;");
  auto newKey = List({"5"});
  ASSERT_EQ(del.RepNest(&oldKey, &newKey, 0), 0) << del.m_strError;
  EXPECT_EQ(Rows("SELECT NUMNODE FROM NODE ORDER BY NUMNODE"), "1;3;5;9;");
  EXPECT_EQ(Rows("SELECT NVALVE, NUMNODE FROM VALVE ORDER BY NVALVE"), "10|1;11|1;20|5;");
  EXPECT_EQ(Rows("SELECT NPHOTO, NUMNODE FROM PHOTO ORDER BY NPHOTO"), "100|1;101|1;102|5;");
  EXPECT_EQ(Rows("SELECT NVALVE, NPART FROM VALVEPART WHERE NVALVE=20"), "20|1;");
  auto absent = List({"77"});
  auto other = List({"78"});
  EXPECT_EQ(del.RepNest(&absent, &other, 0), 6);
  auto two = List({"1", "2"});
  // Node 2 has already become 5, yet the result is 1 and not 6: as in DelNest, a wrong number of
  // values is reported ahead of a missing object.
  EXPECT_EQ(del.RepNest(&oldKey, &two, 0), 1);
}

// Differs from the base fixture in one column: PHOTO.NUMNODE is NOT NULL, so rule 2 fails on photo
// 100 in the middle of a deletion.
class DynDelFailureTest : public DynDelTest {
 protected:
  // Goes straight to Prepare, since DynDelTest::SetUp would already create the tables with the
  // nullable column.
  void SetUp() override { Prepare("LONG NOT NULL"); }
};

TEST_F(DynDelFailureTest, FailedStatementLeavesNothingHalfWritten) {
  auto keys = List({"NUMNODE"});
  DynDel del(false, 4, "NODE", &keys);
  auto values = List({"1"});
  // The failing statement shows a message box. The answerer must exist before DelNest is called,
  // or the modal box would wait for a user.
  MessageBoxAnswerer boxes;
  // Setting the photo's node to NULL fails after the valve parts were deleted: all of it goes back.
  EXPECT_EQ(del.DelNest(&values, 0), 5);
  EXPECT_EQ(boxes.Count(), 1u);
  // VALVEPART is the first table written, so its four rows being present again shows that the
  // rollback reaches back to the start of the call.
  EXPECT_EQ(Rows("SELECT NVALVE, NPART FROM VALVEPART ORDER BY NVALVE, NPART"), "10|1;10|2;11|1;20|1;");
  EXPECT_EQ(Rows("SELECT NUMNODE FROM NODE WHERE NUMNODE=1"), "1;");
}

}  // namespace
