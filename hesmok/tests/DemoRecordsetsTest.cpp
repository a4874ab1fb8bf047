// The all-text recordset and the document-table recordsets over the demo town, on both engines:
// columns found in the catalogue and read by name or position, the optional columns of older
// tables, the person's selection tables, and a stored query run with its parameters bound.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "DemoBasesTest.h"
#include "hesmok/DocRecordsets.h"
#include "hesmok/RUni.h"
#include "semvolt/CurBases.h"

using namespace demotest;

namespace {

class DemoRUniTest : public DemoBasesTest {
 protected:
  void SetUp() override {
    DemoBasesTest::SetUp();
    // A fatal assertion only leaves the function it stands in, so a failed base SetUp still
    // returns here. Without this test Open would run on a half-prepared fixture.
    if (HasFatalFailure()) return;
    Open();
    net = GetCurDB(CBS_NET);
    // A fatal failure in SetUp makes gtest skip the test body, so the tests use net without
    // checking it again.
    ASSERT_NE(net, nullptr);
  }
  // Runs a statement on a base through the driver.
  void Exec(CDatabNet* db, const std::string& sql) { ASSERT_EQ(db->ExecuteSQLNet(sql.c_str()), 1) << sql; }
  // Null until SetUp has opened the bases. The fixture borrows the pointer and does not free it.
  CDatabNet* net = nullptr;
};

using DemoRecordsetsTest = DemoRUniTest;

}  // namespace

TEST_F(DemoRUniTest, TheColumnsOfTheCatalogueAreReadByNameAndPlace) {
  // The expected rows are fetched apart from the recordset under test, in the same NUMNODE order,
  // so that rows can be compared by index.
  auto first = Query(Net, "SELECT NUMNODE, NAMENODE FROM node ORDER BY NUMNODE");
  ASSERT_FALSE(first.empty());
  CRUni set(net, "node");
  // The column list has to exist before OpenNet, since the fetched values are read back through
  // it.
  ASSERT_EQ(set.InitColTabl("node"), 1);
  EXPECT_EQ(set.FindTabl("node"), 0);
  EXPECT_EQ(set.FindField("[numnode]"), 1);
  CString type;
  EXPECT_EQ(set.FindType("[NAMENODE]", &type), 1);
  EXPECT_FALSE(type.IsEmpty());
  ASSERT_EQ(set.OpenNet("SELECT * FROM node ORDER BY NUMNODE", 4, "", 2), 1);
  ASSERT_FALSE(set.IsEOF());
  CString value = "kept";
  // Stored names carry square brackets, so the bare name finds nothing; a failed lookup returns 0
  // and leaves the caller's string as it was.
  EXPECT_EQ(set.FindValue("NUMNODE", &value), 0);
  EXPECT_EQ(value, "kept");
  for (const char* name : {"[NUMNODE]", "[numnode]"}) {
    ASSERT_EQ(set.FindValue(name, &value), 1) << name;
    EXPECT_EQ(std::string(value), first[0][0]);
  }
  CString name;
  ASSERT_EQ(set.CurValNam(0, &value, &name), 1);
  EXPECT_EQ(name, "[NUMNODE]");
  EXPECT_EQ(std::string(value), first[0][0]);
  const int count = static_cast<int>(set.m_lstField.GetCount());
  EXPECT_EQ(static_cast<int>(set.m_nFields), count);
  value = "x";
  // Positions run from 0 to count - 1, so count is the first one out of range. Unlike a failed
  // FindValue, CurValue empties the caller's string here.
  EXPECT_EQ(set.CurValue(count, &value), 0);
  EXPECT_EQ(value, "");
  // This lookup takes the bare column name, in either case, where FindField above was given
  // brackets.
  EXPECT_EQ(set.FindFieldRecordset("namenode"), 1);
  EXPECT_EQ(set.FindFieldRecordset("nosuch"), 0);
  set.MoveNext();
  ASSERT_EQ(set.FindValue("[NAMENODE]", &value), 1);
  EXPECT_EQ(std::string(value), first[1][1]);
  set.Close();
}

// A value copied into a caller's buffer is cut to the buffer and always ends.
TEST_F(DemoRUniTest, AValueCopiedIntoABufferKeepsToItsSize) {
  CRUni set(net, "node");
  CStringList columns;
  columns.AddTail("NAMENODE");
  // With a list supplied, just the listed columns are bound. The name goes in bare and is found
  // below as [NAMENODE], so the brackets are added on the way.
  ASSERT_EQ(set.InitColTabl("node", &columns), 1);
  ASSERT_EQ(set.OpenNet("SELECT NAMENODE FROM node WHERE NAMENODE IS NOT NULL ORDER BY NUMNODE", 4, "", 2),
            1);
  ASSERT_FALSE(set.IsEOF());
  CString whole;
  ASSERT_EQ(set.FindValue("[NAMENODE]", &whole), 1);
  // The name must be longer than three bytes, or a four-byte buffer would hold it whole and
  // nothing would be cut.
  ASSERT_GT(whole.GetLength(), 3);
  // The call is told of four bytes only; the fifth is a guard that must still be '#' afterwards.
  char small[5] = {'#', '#', '#', '#', '#'};
  ASSERT_EQ(set.FindValue("[NAMENODE]", small, 4), 1);
  EXPECT_EQ(small[4], '#');
  // The text is cut after its last whole character that fits.
  const std::string all(whole), cut(small);
  ASSERT_LE(cut.size(), 3u);
  EXPECT_EQ(all.compare(0, cut.size(), cut), 0) << cut;
  // In UTF-8 a byte of the form 10xxxxxx continues a character. If the first byte left out were
  // one, the cut would have split a letter: with two-byte Cyrillic letters, three bytes would end
  // in half of the second, so only two may be kept.
  EXPECT_NE(static_cast<unsigned char>(all[cut.size()]) & 0xC0, 0x80) << cut;
  // The lower bound stops an empty or overly short cut from passing: two bytes when the name
  // starts with a non-ASCII letter, three when it starts with an ASCII one.
  EXPECT_GE(cut.size(), all[0] & 0x80 ? 2u : 3u) << cut;
  char large[64];
  ASSERT_EQ(set.FindValue("[namenode]", large, sizeof large), 1);
  // The terminator takes one of the 64 bytes, which leaves room for 63 bytes of text.
  EXPECT_EQ(std::string(large), all.size() < 64 ? all : all.substr(0, 63));
  // Columns given by name carry no types.
  CString type = "kept";
  EXPECT_EQ(set.FindType("[NAMENODE]", &type), 0);
  EXPECT_EQ(type, "kept");
  set.Close();
}

TEST_F(DemoRUniTest, WritingAValueComparesTheStoredNamesInCapitals) {
  struct Case {
    const char* stored;
    const char* asked;
    int found;       // the CString form: stored names in capitals against the name as asked
    int foundExact;  // the char form: stored names as they are
  };
  // In the third row the stored [numnode] is raised to [NUMNODE] and equals the name asked, so the
  // CString form finds it while the exact form does not. In the fourth the raised name no longer
  // equals [numnode], so only the exact form succeeds.
  const Case cases[] = {{"[NUMNODE]", "[numnode]", 0, 0},
                        {"[NUMNODE]", "[NUMNODE]", 1, 1},
                        {"[numnode]", "[NUMNODE]", 1, 0},
                        {"[numnode]", "[numnode]", 0, 1}};
  for (const Case& c : cases) {
    CRUni set(net);
    CString stored = c.stored;
    set.AddTextField(stored);
    // The argument types choose the overload: CString arguments here, plain char pointers in the
    // next call.
    EXPECT_EQ(set.WriteValue(CString(c.asked), CString("5")), c.found) << c.stored << " " << c.asked;
    EXPECT_EQ(set.WriteValue(c.asked, "6"), c.foundExact) << c.stored << " " << c.asked;
    CString value;
    ASSERT_EQ(set.FindValue(stored, &value), 1);
    // The char write runs second, so "6" wins wherever it matched; "5" survives if only the
    // CString write matched, and the field stays empty if neither did.
    EXPECT_EQ(value, c.foundExact ? "6" : c.found ? "5" : "") << c.stored << " " << c.asked;
  }
}

// Names are found in capitals, Cyrillic and Latin-1 letters as well, and only whole names match.
TEST_F(DemoRUniTest, NamesAreFoundInCapitals) {
  struct Case {
    const char* stored;
    const char* asked;
    int found;
  };
  // The capital of ÿ lies outside Latin-1, so the fixed offset that serves é does not reach it.
  // The characters @ and ` differ by the same bit as a letter and its capital, so clearing that
  // bit blindly would match them wrongly. NUM and NUMNODE are tried both ways round to rule out
  // prefix matches.
  const Case cases[] = {
      {"[NumNode]", "[NUMNODE]", 1}, {"[высота]", "[ВЫСОТА]", 1}, {"[Высота]", "[высота]", 1},
      {"[nameé]", "[NAMEÉ]", 1},     {"[ÿ]", "[Ÿ]", 1},           {"[NUM]", "[NUMNODE]", 0},
      {"[NUMNODE]", "[NUM]", 0},     {"[A@]", "[a`]", 0},         {"[Aé]", "[Bé]", 0},
      {"[высота]", "[ВЫСОТЫ]", 0},   {"[a_b]", "[A_B]", 1},       {"[NUMNODE]", "[NUMNODE ]", 0}};
  for (const Case& c : cases) {
    CRUni set(net);
    CString stored = c.stored, type = "TEXT";
    set.AddTextField(stored, type);
    CString value = "kept", found = "kept";
    EXPECT_EQ(set.FindValue(CString(c.asked), &value), c.found) << c.stored << " " << c.asked;
    // Nothing has been opened, so a field that is found yields an empty string, while "kept" shows
    // that a miss wrote nothing.
    EXPECT_EQ(value, c.found ? "" : "kept") << c.stored << " " << c.asked;
    EXPECT_EQ(set.FindType(CString(c.asked), &found), c.found) << c.stored << " " << c.asked;
    EXPECT_EQ(found, c.found ? "TEXT" : "kept") << c.stored << " " << c.asked;
    CStringList list;
    list.AddTail(c.stored);
    EXPECT_EQ(set.FindList(&list, c.asked), c.found) << c.stored << " " << c.asked;
  }
}

TEST_F(DemoRUniTest, AMissingSourceIsNamedAndBindsNothing) {
  CRUni set(net);
  EXPECT_EQ(set.InitColTabl("nosuchquery"), 0);
  EXPECT_EQ(set.m_nFields, 0u);
  EXPECT_EQ(set.m_lstField.GetCount(), 0);
  ASSERT_EQ(m_boxes->Count(), 1u);
  // rfind with position 0 can match only at the start, so this checks that the message begins with
  // the quoted source name.
  EXPECT_EQ(m_boxes->Boxes()[0].text.rfind("'nosuchquery'", 0), 0u) << m_boxes->Boxes()[0].text;
  EXPECT_NE(m_boxes->Boxes()[0].text.find("ни таблицы"), std::string::npos);
  // Emptying the recorder lets the next count of 1 stand for the second failure alone.
  m_boxes->Clear();
  // A source that exists and no column names.
  CStringList none;
  EXPECT_EQ(set.InitColTabl("node", &none), 0);
  ASSERT_EQ(m_boxes->Count(), 1u);
  EXPECT_EQ(m_boxes->Boxes()[0].text.rfind("node:", 0), 0u) << m_boxes->Boxes()[0].text;
  m_boxes->Clear();
}

TEST_F(DemoRUniTest, TheDataSourcesOfTheMachineAreListedOnce) {
  CRUni set(net);
  set.sourcetest();
  std::set<std::string> listed;
  // insert reports false for a name already in the set, so a source listed twice fails here.
  for (POSITION pos = set.m_lstSource.GetHeadPosition(); pos;)
    EXPECT_TRUE(listed.insert(std::string(set.m_lstSource.GetNext(pos))).second);
  for (const demo::DemoBase& b : demo::DemoBases()) EXPECT_EQ(listed.count(b.dsn), 1u) << b.dsn;
}

// Descriptions of an older base bind only the columns it has.
TEST_F(DemoRecordsetsTest, OptionalColumnsAreBoundOnlyWhereTheTableHasThem) {
  CDatabNet* db = GetCurDB(CBS_ARCH);
  ASSERT_NE(db, nullptr);
  // The table must be absent, because the test creates it itself with just the older columns.
  ASSERT_EQ(db->isTable("descrdoc"), -1);
  Exec(db,
       "CREATE TABLE descrdoc (CODDOC SMALLINT, NAMEDOC TEXT(255), NCOL_HEAD BYTE, QUERYDATA TEXT(255), "
       "QUERYHEAD TEXT(255), REPORT BIT, SEARCH BIT, REFER BIT, DSELECT BIT, TYPETOPO BYTE, CODTECH BYTE, "
       "VIDOBJ BYTE, WHATEQ BYTE, TRANS BIT, ExistAgr BIT, MinWidCol BYTE, HFont BYTE, BreakPage BIT, "
       "CrossTab BIT)");
  Exec(db,
       "INSERT INTO descrdoc (CODDOC, NAMEDOC, NCOL_HEAD, QUERYDATA, REPORT, VIDOBJ, HFont, CrossTab) "
       "VALUES (7, 'Узлы', 2, 'qNodes', 1, 3, 12, 1)");
  {
    CRECDESCR rs(db);
    EXPECT_EQ(rs.m_nFields, 19u);
    rs.m_strFilter = "CODDOC=7";
    ASSERT_EQ(rs.OpenNet("", 4, "", 2), 1);
    ASSERT_FALSE(rs.IsEOF());
    EXPECT_EQ(rs.m_CODDOC, 7);
    EXPECT_EQ(rs.m_NAMEDOC, "Узлы");
    EXPECT_EQ(rs.m_NCOL_HEAD, 2);
    EXPECT_EQ(rs.m_QUERYDATA, "qNodes");
    EXPECT_TRUE(rs.m_REPORT);
    EXPECT_EQ(rs.m_VIDOBJ, 3);
    EXPECT_EQ(rs.m_HFont, 12);
    EXPECT_TRUE(rs.m_CrossTab);
    // The table has no such column yet, so the field is not bound and keeps its empty starting
    // value.
    EXPECT_EQ(rs.m_QueryTitle, "");
    rs.Close();
  }
  for (const char* column :
       {"ISREFPARAM BIT", "IsNumRec BIT", "NCol_SideHead BYTE", "QuerySideHead TEXT(255)",
        "QueryTitle TEXT(255)", "DLLNAME TEXT(255)", "FUNCNAME TEXT(255)", "ISGOTOSEL BYTE"})
    Exec(db, std::string("ALTER TABLE descrdoc ADD COLUMN ") + column);
  Exec(
      db,
      "UPDATE descrdoc SET NCol_SideHead = 1, QuerySideHead = 'qSide', QueryTitle = 'qTitle', ISGOTOSEL = 4");
  {
    // The columns are counted as the recordset is built, so a new one is needed after the table
    // changes: 19 columns plus the 8 added make 27.
    CRECDESCR rs(db);
    EXPECT_EQ(rs.m_nFields, 27u);
    ASSERT_EQ(rs.OpenNet("", 4, "", 2), 1);
    ASSERT_FALSE(rs.IsEOF());
    EXPECT_EQ(rs.m_NCol_SideHead, 1);
    EXPECT_EQ(rs.m_QuerySideHead, "qSide");
    EXPECT_EQ(rs.m_QueryTitle, "qTitle");
    EXPECT_EQ(rs.m_ISGOTOSEL, 4);
    rs.Close();
  }
  // The classifier pair of the columns needs both of its columns.
  Exec(
      db,
      "CREATE TABLE DESCRCOL (CODDOC SMALLINT, NUMCOL BYTE, NAMSQLCOL TEXT(255), NAMECOL TEXT(255), "
      "WIDTHCOL BYTE, TYPDATA BYTE, FORMAT TEXT(255), TYPCENTR BYTE, SEE BIT, TYPPAR SMALLINT, TYPEAGR BYTE, "
      "ClassID SMALLINT, TypeReform BYTE)");
  Exec(db,
       "INSERT INTO DESCRCOL (CODDOC, NUMCOL, NAMECOL, ClassID, TypeReform) VALUES (7, 1, 'Номер', 9, 1)");
  CRECDCOL cols(db);
  // The table has 13 columns, but ClassID lacks its partner and is left unbound, which gives 12.
  // That is why m_ClassID reads 0 below although the row stores 9.
  EXPECT_EQ(cols.m_nFields, 12u);
  EXPECT_FALSE(cols.m_has[0]);
  ASSERT_EQ(cols.OpenNet("", 4, "", 2), 1);
  ASSERT_FALSE(cols.IsEOF());
  EXPECT_EQ(cols.m_NAMECOL, "Номер");
  EXPECT_EQ(cols.m_TypeReform, 1);
  EXPECT_EQ(cols.m_ClassID, 0);
  cols.Close();
}

TEST_F(DemoRecordsetsTest, ThePersonsSelectionTablesAndAComputedValue) {
  Exec(net, "INSERT INTO ACTSEL (PERSON, CODDOC) VALUES (2, 15)");
  CStringArray values;
  CArray<int, int> asNumber;
  for (const char* v : {"2", "15", "1", "O'Brien", "x"}) values.Add(v);
  // These flags run parallel to the values: 1 binds the value as a number, 0 as text. Binding also
  // lets the apostrophe in O'Brien through without doubling it.
  for (int n : {1, 1, 1, 0, 0}) asNumber.Add(n);
  ASSERT_EQ(net->ExecuteBoundNet(
                "INSERT INTO parsel (PERSON, CODDOC, NUMVAR, VALVAR, VALQUERY) VALUES (?, ?, ?, ?, ?)",
                values, asNumber),
            1);
  Exec(net,
       "INSERT INTO Selmeas (PERSON, TOBJECT, NUMNODE, TYPPAR, SIGNMEAS, CTRCAN, FMEMBER) "
       "VALUES (2, 3, 101, 4, 'м3/ч', 1.5, 2)");
  CRECACTSEL act(net);
  act.m_strFilter = "person=2";
  ASSERT_EQ(act.OpenNet("", 4, "", 2), 1);
  ASSERT_FALSE(act.IsEOF());
  EXPECT_EQ(act.m_coddoc, 15);
  act.Close();
  CRECPARSEL par(net);
  par.m_strFilter = "person=2 AND coddoc=15";
  ASSERT_EQ(par.OpenNet("", 4, "", 2), 1);
  ASSERT_FALSE(par.IsEOF());
  EXPECT_EQ(par.m_numvar, 1);
  EXPECT_EQ(par.m_valvar, "O'Brien");
  par.Close();
  CRECSELMEAS meas(net);
  meas.m_strFilter = "PERSON=2";
  ASSERT_EQ(meas.OpenNet("", 4, "", 2), 1);
  ASSERT_FALSE(meas.IsEOF());
  EXPECT_EQ(meas.m_NUMNODE, 101);
  EXPECT_EQ(meas.m_SIGNMEAS, "м3/ч");
  EXPECT_FLOAT_EQ(meas.m_CTRCAN, 1.5f);
  meas.Close();
  CRECVALUE count(net);
  ASSERT_EQ(count.OpenNet("SELECT Count(*) AS [VALUE] FROM node", 4, "", 2), 1);
  // An aggregate without grouping returns exactly one row, so the value can be read without an
  // end-of-set test.
  EXPECT_EQ(count.m_VALUE, Count(Net, "SELECT COUNT(*) FROM node"));
  count.Close();
}

// A stored query's places are filled by the slots in use that no flag leaves out, each as often as
// its repeat count says, then by the extra parameters.
TEST_F(DemoRecordsetsTest, AStoredQueryRunsWithItsSlotsInPlaceOrder) {
  Exec(
      net,
      "CREATE PROCEDURE hmNodesBetween (lo LONG, hi LONG, nm TEXT(50)) AS SELECT NUMNODE, NAMENODE FROM node "
      "WHERE NUMNODE >= lo AND NUMNODE <= hi AND NAMENODE <> nm ORDER BY NUMNODE");
  // The base's list of objects is read when it opens.
  ReadTableList(net, net->m_tableTypes, net->m_tableNames);
  // Nodes without a name are left out because the stored query's NAMENODE <> nm is not true for
  // null, so it would never return them.
  auto rows = Query(Net, "SELECT NUMNODE, NAMENODE FROM node WHERE NAMENODE IS NOT NULL ORDER BY NUMNODE");
  ASSERT_GT(rows.size(), 3u);
  const std::string number = rows[2][0];
  CRECQDATA q(net, 3, "hmNodesBetween");
  ASSERT_EQ(q.InitColTabl("hmNodesBetween"), 1);
  EXPECT_EQ(q.m_nFields, 2u);
  q.m_nParUsed = 3;
  q.m_strParName[0] = "lo";
  q.m_nParRepeat[0] = 1;
  q.m_bParOff[0] = 1;  // left out
  q.m_strParValue[0] = "0";
  // The slot's name does not decide its place: called lo, it fills both the lo and hi places
  // because its repeat count is 2.
  q.m_strParName[1] = "lo";
  q.m_nParRepeat[1] = 2;  // both bounds
  q.m_strParValue[1] = number.c_str();
  q.m_strParName[2] = "hi";
  q.m_nParRepeat[2] = 0;  // fills no place
  q.m_strParValue[2] = "999999";
  q.m_nExtraPar = 1;
  // The extra value comes last and so lands in nm, where a name that no node bears excludes
  // nothing.
  q.m_strExtraPar[0] = "no such name";
  // The slots give 0 (left out), 2 and 0 places, and the extra parameter gives 1. The total of 3
  // must equal the number of question marks in the call.
  EXPECT_EQ(q.BoundParamCount(), 3);
  q.m_strSQL = "{CALL hmNodesBetween(?,?,?)}";
  ASSERT_EQ(q.OpenNet(q.m_strSQL, 4, "", 2), 1);
  ASSERT_FALSE(q.IsEOF());
  CString value;
  ASSERT_EQ(q.FindValue("[NUMNODE]", &value), 1);
  EXPECT_EQ(std::string(value), number);
  ASSERT_EQ(q.FindValue("[NAMENODE]", &value), 1);
  EXPECT_EQ(std::string(value), rows[2][1]);
  q.MoveNext();
  // Both bounds hold the same node number, so a second row would mean that a value went to the
  // wrong place.
  EXPECT_TRUE(q.IsEOF());
  q.Close();
  // Without a parameter count nothing is bound, whatever the slots say.
  CRECQDATA plain(net);
  // By their repeat counts these two slots would fill two places, yet the statement below has
  // none.
  plain.m_nParUsed = 2;
  plain.m_nParRepeat[0] = plain.m_nParRepeat[1] = 1;
  CString column = "[VALUE]";
  plain.AddTextField(column);
  ASSERT_EQ(plain.OpenNet("SELECT Count(*) AS [VALUE] FROM node", 4, "", 2), 1);
  ASSERT_EQ(plain.FindValue("[VALUE]", &value), 1);
  EXPECT_EQ(std::stol(std::string(value)), Count(Net, "SELECT COUNT(*) FROM node"));
  plain.Close();
}
