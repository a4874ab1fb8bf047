// Reading through CRecordset: open types and options on a table, a view and a stored query, the
// statement forms, filter and sort, parameters, values by column, nulls, rowsets, dynaset re-reads.
#include <cctype>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "DbTestSupport.h"

using namespace dbtest;

namespace {

// Collects keys from the current row up to the end and leaves the recordset at EOF. It does not
// rewind, so a second call returns an empty list unless a Requery or a move back comes between.
std::vector<long> ReadKeys(CNodeSet& rs) {
  std::vector<long> keys;
  while (!rs.IsEOF()) {
    keys.push_back(rs.m_NUMNODE);
    rs.MoveNext();
  }
  return keys;
}

// Runs the call and returns the exception it threw (null when none).
template <typename F>
CDBException* Catch(F&& f) {
  try {
    f();
  } catch (CDBException* e) {
    // The exception was thrown by pointer and now belongs to the caller, who ends it with
    // Delete(). Exceptions of other types pass straight through to the test.
    return e;
  }
  return nullptr;
}

// One way of opening, with what the recordset must then allow on a source that can be written.
// CheckOpenCases lowers the update and append expectations for a source that cannot.
struct OpenCase {
  UINT type;
  DWORD options;
  bool canUpdate, canAppend, canScroll;
};

// Forward-only is expected to refuse updates even without readOnly, and appendOnly allows new rows
// but no edits. The last row leaves the type to the class and expects a recordset that scrolls and
// updates.
const OpenCase kOpenCases[] = {
    {CRecordset::forwardOnly, CRecordset::none, false, false, false},
    {CRecordset::forwardOnly, CRecordset::readOnly | CRecordset::executeDirect, false, false, false},
    {CRecordset::snapshot, CRecordset::none, true, true, true},
    {CRecordset::snapshot, CRecordset::readOnly, false, false, true},
    {CRecordset::snapshot, CRecordset::appendOnly | CRecordset::optimizeBulkAdd, false, true, true},
    {CRecordset::snapshot, CRecordset::skipDeletedRecords | CRecordset::executeDirect, true, true, true},
    {CRecordset::dynaset, CRecordset::none, true, true, true},
    {CRecordset::dynaset, CRecordset::skipDeletedRecords, true, true, true},
    {CRecordset::dynamic, CRecordset::none, true, true, true},
    {CRecordset::dynamic, CRecordset::readOnly, false, false, true},
    {AFX_DB_USE_DEFAULT_TYPE, CRecordset::none, true, true, true},
};

// Opens in every type and option and checks the rows, the capabilities and the moves.
void CheckOpenCases(CDatabase& db, const CString& sql, bool writableSource) {
  for (const OpenCase& c : kOpenCases) {
    SCOPED_TRACE(::testing::Message() << sql.GetString() << " type " << c.type << " options " << c.options);
    CNodeSet rs(&db, sql);
    ASSERT_TRUE(rs.Open(c.type, nullptr, c.options));
    // For a view writableSource is false, so both the update and the append expectation become
    // false whatever the case says. Scrolling depends on the open type alone.
    EXPECT_EQ(rs.CanUpdate(), c.canUpdate && writableSource);
    EXPECT_EQ(rs.CanAppend(), c.canAppend && writableSource);
    EXPECT_EQ(rs.CanScroll(), c.canScroll);
    // Reads to EOF, so the backward moves below start from behind the last row and the record
    // count has seen all five.
    EXPECT_EQ(ReadKeys(rs), (std::vector<long>{1, 2, 3, 4, 5}));
    if (c.canScroll) {
      rs.MoveLast();
      EXPECT_EQ(rs.m_NUMNODE, 5);
      EXPECT_EQ(rs.GetRecordCount(), 5);
      rs.MovePrev();
      EXPECT_EQ(rs.m_NUMNODE, 4);
      rs.MoveFirst();
      EXPECT_EQ(rs.m_NUMNODE, 1);
      EXPECT_EQ(rs.m_NAME, "node1");
      // Absolute positions count from 1, so 3 is the row with key 3, and Move(-2) from there lands
      // on key 1. One more step back stands before the first row: BOF is set, EOF is not, and
      // MoveNext returns to key 1.
      rs.SetAbsolutePosition(3);
      EXPECT_EQ(rs.m_NUMNODE, 3);
      rs.Move(-2);
      EXPECT_EQ(rs.m_NUMNODE, 1);
      rs.MovePrev();
      EXPECT_TRUE(rs.IsBOF());
      EXPECT_FALSE(rs.IsEOF());
      rs.MoveNext();
      EXPECT_EQ(rs.m_NUMNODE, 1);
    } else {
      // A forward-only recordset must refuse to go back with its own error code rather than stay
      // silently where it is. The pointer is asserted first because the next check reads through
      // it.
      CDBException* e = Catch([&] { rs.MovePrev(); });
      ASSERT_NE(e, nullptr);
      EXPECT_EQ(e->m_nRetCode, AFX_SQL_ERROR_RECORDSET_FORWARD_ONLY);
      e->Delete();
    }
    rs.Close();
    EXPECT_FALSE(rs.IsOpen());
  }
}

}  // namespace

// The fixture supplies m_db, and GetParam() tells which driver the test is running on.
class RecordsetRead : public DbTest {};

TEST_P(RecordsetRead, EveryOpenTypeAndOptionOnATable) {
  MakeNodes(5);
  // The brackets are part of the source text; the same cases run on an unbracketed name in the
  // view test.
  CheckOpenCases(m_db, "[node]", true);
}

TEST_P(RecordsetRead, EveryOpenTypeAndOptionOnAView) {
  MakeNodes(5);
  Exec(m_db, "CREATE VIEW vnode AS SELECT NUMNODE, NAME, KIND, HEAD, SIZ, FLAG, NTYPE FROM node");
  CheckOpenCases(m_db, "vnode", false);
  // A view whose name, taken as a catalogue pattern, also matches a table.
  Exec(m_db, "CREATE TABLE vxnode (NUMNODE INTEGER NOT NULL PRIMARY KEY)");
  // In a catalogue pattern the underscore stands for any one character, so v_node also matches
  // vxnode. If the lookup took that table for the source, the view would wrongly count as
  // updatable.
  Exec(m_db, "CREATE VIEW v_node AS SELECT NUMNODE, NAME, KIND, HEAD, SIZ, FLAG, NTYPE FROM node");
  CNodeSet rs(&m_db, "v_node");
  ASSERT_TRUE(rs.Open(CRecordset::snapshot));
  EXPECT_FALSE(rs.CanUpdate());
  // The view named in brackets and in another case than it was made with is still a view.
  CNodeSet upper(&m_db, "[VNODE]");
  // The open must succeed as well: a lookup that kept the brackets or compared case exactly would
  // not recognise the view, and CanUpdate could then come out true.
  ASSERT_TRUE(upper.Open(CRecordset::snapshot));
  EXPECT_FALSE(upper.CanUpdate());
}

TEST_P(RecordsetRead, StoredQueryCalledWithParameters) {
  if (GetParam() == Driver::Sqlite) GTEST_SKIP() << "SQLite has no stored queries";
  MakeNodes(5);
  if (GetParam() == Driver::Access)
    Exec(
        m_db,
        "CREATE PROCEDURE qFrom ([lim] LONG) AS SELECT NUMNODE, NAME, KIND, HEAD, SIZ, FLAG, NTYPE FROM node "
        "WHERE NUMNODE >= [lim] ORDER BY NUMNODE");
  else  // on PostgreSQL a function that returns rows plays the part of the stored query
    Exec(m_db,
         "CREATE FUNCTION qFrom(lim INTEGER) RETURNS SETOF node LANGUAGE sql AS 'SELECT NUMNODE, NAME, KIND, "
         "HEAD, SIZ, FLAG, NTYPE FROM node WHERE NUMNODE >= lim ORDER BY NUMNODE'");
  for (UINT type : {CRecordset::forwardOnly, CRecordset::snapshot, CRecordset::dynaset}) {
    // The stored query's one parameter; filter and sort are not added to a call.
    struct Call : CNodeSet {
      using CNodeSet::CNodeSet;
      // The base class describes the result columns first. Switching the field type to param makes
      // the next RFX call bind m_lFrom to the question mark instead of to another column.
      void DoFieldExchange(CFieldExchange* pFX) override {
        CNodeSet::DoFieldExchange(pFX);
        pFX->SetFieldType(CFieldExchange::param);
        RFX_Long(pFX, "[lim]", m_lFrom);
      }
    } call(&m_db, "{CALL qFrom(?)}");
    call.m_lFrom = 4;
    // No node has key 0, so if this filter were applied the read would come back empty instead of
    // giving 4 and 5.
    call.m_strFilter = "NUMNODE = 0";
    CDBException* e = Catch([&] { call.Open(type, nullptr, CRecordset::readOnly); });
    // The streamed text is evaluated only when the assertion fails, that is when e is not null, so
    // reading through e here is sound.
    ASSERT_EQ(e, nullptr) << e->m_strStateNativeOrigin.GetString() << e->m_strError.GetString();
    EXPECT_EQ(call.GetSQL(), "{CALL qFrom(?)}");
    EXPECT_FALSE(call.CanUpdate());
    EXPECT_EQ(ReadKeys(call), (std::vector<long>{4, 5}));
    // The parameter is taken from the member again at Requery, so a new value needs no new Open: 2
    // now gives the keys 2 to 5.
    call.m_lFrom = 2;
    call.Requery();
    EXPECT_EQ(ReadKeys(call), (std::vector<long>{2, 3, 4, 5}));
  }
}

TEST_P(RecordsetRead, StatementFormsWithFilterAndSort) {
  MakeNodes(5);
  // The source is handed to Open and the prefix to the constructor, where it qualifies the column
  // names. An empty table name marks the join, which has no single table to write to and so is not
  // updatable.
  struct Form {
    const char* source;
    const char* prefix;
    const char* sql;  // what the recordset runs
    const char* table;
    bool canUpdate;
  } forms[] = {
      {"[node]", "",
       "SELECT [NUMNODE], [NAME], [KIND], [HEAD], [SIZ], [FLAG], [NTYPE] FROM [node] WHERE NUMNODE > 2 ORDER "
       "BY NUMNODE DESC",
       "[node]", true},
      {"node", "",
       "SELECT [NUMNODE], [NAME], [KIND], [HEAD], [SIZ], [FLAG], [NTYPE] FROM node WHERE NUMNODE > 2 ORDER "
       "BY NUMNODE DESC",
       "node", true},
      {"SELECT NUMNODE, NAME, KIND, HEAD, SIZ, FLAG, NTYPE FROM node", "",
       "SELECT NUMNODE, NAME, KIND, HEAD, SIZ, FLAG, NTYPE FROM node WHERE NUMNODE > 2 ORDER BY NUMNODE DESC",
       "node", true},
      {"(node INNER JOIN node AS n2 ON node.NUMNODE = n2.NUMNODE)", "[node].",
       "SELECT [node].[NUMNODE], [node].[NAME], [node].[KIND], [node].[HEAD], [node].[SIZ], [node].[FLAG], "
       "[node].[NTYPE] FROM (node INNER JOIN node AS n2 ON node.NUMNODE = n2.NUMNODE) WHERE node.NUMNODE > 2 "
       "ORDER BY "
       "node.NUMNODE DESC",
       "", false},
  };
  for (const Form& f : forms) {
    SCOPED_TRACE(f.source);
    CNodeSet rs(&m_db, "", f.prefix);
    rs.m_strFilter = "NUMNODE > 2";
    rs.m_strSort = "NUMNODE DESC";
    // Both sides of the join have a NUMNODE column, so an unqualified name in the filter or the
    // sort would be ambiguous.
    if (std::string(f.source).find("JOIN") != std::string::npos) {
      rs.m_strFilter = "node.NUMNODE > 2";
      rs.m_strSort = "node.NUMNODE DESC";
    }
    ASSERT_TRUE(rs.Open(CRecordset::snapshot, f.source));
    // A bare table name is expanded into a SELECT with the exchange's column list, while a source
    // that is already a SELECT keeps its own list. In both cases the filter and the sort are
    // appended as WHERE and ORDER BY.
    EXPECT_EQ(rs.GetSQL(), f.sql);
    EXPECT_EQ(rs.GetTableName(), f.table);
    EXPECT_EQ(rs.CanUpdate(), f.canUpdate);
    EXPECT_EQ(ReadKeys(rs), (std::vector<long>{5, 4, 3}));
    // A changed filter and sort apply at the next requery.
    rs.m_strFilter = f.table[0] ? "NUMNODE < 3" : "node.NUMNODE < 3";
    // The first character of an empty table name is the terminating zero, so the join takes the
    // qualified names here too.
    rs.m_strSort = f.table[0] ? "NUMNODE" : "node.NUMNODE";
    rs.Requery();
    EXPECT_EQ(ReadKeys(rs), (std::vector<long>{1, 2}));
  }
}

TEST_P(RecordsetRead, ParametersAreBoundInOrderAndRebound) {
  MakeNodes(5);
  // Inside an SQL literal a doubled quote stands for one, so the stored name holds plain single
  // quotes.
  Exec(m_db, "UPDATE node SET NAME = 'Тепловая камера ''ТК-1''' WHERE NUMNODE = 4");
  CNodeSet rs(&m_db);
  rs.m_bParams = true;
  // Markers are matched by position: the first takes m_lFrom, the second m_strNameParam.
  rs.m_strFilter = "NUMNODE >= ? AND NAME <> ?";
  rs.m_lFrom = 3;
  // A bound value is data and not SQL text, so its quotes are not doubled. It equals the name of
  // row 4, which drops out: of the keys 3, 4 and 5 the read leaves 3 and 5.
  rs.m_strNameParam = "Тепловая камера 'ТК-1'";
  ASSERT_TRUE(rs.Open(CRecordset::forwardOnly, nullptr, CRecordset::readOnly));
  CString text;
  // Reading a value does not move the cursor, so ReadKeys below still begins with key 3.
  rs.GetFieldValue("NAME", text);  // a value by name on a forward-only read of bound columns
  EXPECT_EQ(text, "node3");
  EXPECT_EQ(ReadKeys(rs), (std::vector<long>{3, 5}));
  rs.m_lFrom = 5;
  rs.m_strNameParam = "x";
  // Both parameters changed while the filter text stayed the same. Key 5 alone passes the first
  // condition, and its name is not x.
  rs.Requery();
  EXPECT_EQ(ReadKeys(rs), (std::vector<long>{5}));
}

TEST_P(RecordsetRead, ValuesByColumnNameIndexAndVariant) {
  MakeNodes(5);
  {
    // A statement without bound fields, read by column (as the maximum of a key is read).
    CRecordset rs(&m_db);
    // A plain CRecordset has no field exchange, so nothing is bound and the values are fetched
    // through GetFieldValue.
    ASSERT_TRUE(
        rs.Open(CRecordset::forwardOnly, "SELECT Max(NUMNODE) AS FuncF FROM node", CRecordset::readOnly));
    // An aggregate without GROUP BY gives exactly one row, so EOF here would mean the read itself
    // went wrong.
    ASSERT_FALSE(rs.IsEOF());
    CString text;
    // The cast picks the overload that takes an index; a bare 0 could equally be a null pointer to
    // a column name.
    rs.GetFieldValue(static_cast<short>(0), text);
    EXPECT_EQ(text, "5");
    rs.GetFieldValue("FuncF", text);
    EXPECT_EQ(text, "5");
    CODBCFieldInfo info;
    rs.GetODBCFieldInfo(static_cast<short>(0), info);
    EXPECT_EQ(info.m_strName.CompareNoCase("FuncF"), 0) << info.m_strName.GetString();  // PostgreSQL: funcf
    EXPECT_EQ(rs.GetODBCFieldCount(), 1);
  }
  CNodeSet rs(&m_db);
  rs.m_strFilter = "NUMNODE = 3";
  ASSERT_TRUE(rs.Open(CRecordset::snapshot));
  CString text;
  rs.GetFieldValue("NAME", text);
  EXPECT_EQ(text, "node3");
  // Column indexes count from 0 in the order of the exchange: NUMNODE, NAME, KIND, HEAD. Index 3
  // is therefore HEAD, which is 4.5 in row 3.
  rs.GetFieldValue(static_cast<short>(3), text);
  EXPECT_EQ(text, "4.5");
  CDBVariant v;
  // The requested C type decides which member of the variant is filled, so the type is asserted
  // before the value is read. SQL_C_SLONG gives m_lVal, SQL_C_CHAR a string behind m_pstring and
  // SQL_C_DOUBLE m_dblVal.
  rs.GetFieldValue("NUMNODE", v, SQL_C_SLONG);
  ASSERT_EQ(v.m_dwType, static_cast<DWORD>(DBVT_LONG));
  EXPECT_EQ(v.m_lVal, 3);
  // The column may be named in brackets, and the same variant is filled again with a value of
  // another type.
  rs.GetFieldValue("[NAME]", v, SQL_C_CHAR);
  ASSERT_EQ(v.m_dwType, static_cast<DWORD>(DBVT_STRING));
  EXPECT_EQ(*v.m_pstring, "node3");
  rs.GetFieldValue(static_cast<short>(3), v, SQL_C_DOUBLE);
  ASSERT_EQ(v.m_dwType, static_cast<DWORD>(DBVT_DOUBLE));
  EXPECT_DOUBLE_EQ(v.m_dblVal, 4.5);
  // An unknown column name has to raise an exception and not return an empty text, which would
  // look like a null.
  CDBException* e = Catch([&] { rs.GetFieldValue("NOSUCH", text); });
  ASSERT_NE(e, nullptr);
  e->Delete();
}

TEST_P(RecordsetRead, NullsReadAsNullWithByte255) {
  MakeNodes(1);
  // Only the key is given, so the other columns of this row are null.
  Exec(m_db, "INSERT INTO node (NUMNODE) VALUES (2)");
  CNodeSet rs(&m_db);
  rs.m_strFilter = "NUMNODE = 2";
  ASSERT_TRUE(rs.Open(CRecordset::snapshot));
  ASSERT_FALSE(rs.IsEOF());
  EXPECT_FALSE(rs.IsFieldNull(&rs.m_NUMNODE));
  EXPECT_TRUE(rs.IsFieldNull(&rs.m_NAME));
  EXPECT_TRUE(rs.IsFieldNull(&rs.m_KIND));
  EXPECT_TRUE(rs.IsFieldNull(&rs.m_HEAD));
  EXPECT_TRUE(rs.IsFieldNull(&rs.m_FLAG));
  // A null leaves 255 in a BYTE member. That is also a possible stored value, so IsFieldNull is
  // what tells the two apart.
  EXPECT_EQ(rs.m_KIND, 255);
  EXPECT_EQ(rs.m_NAME, "");
  // Starts as non-empty so that the check below proves the call replaced the text with an empty
  // one.
  CString text = "x";
  rs.GetFieldValue("KIND", text);
  EXPECT_EQ(text, "");
  CDBVariant v;
  // A string cannot tell null from empty, but a variant can: it carries the type DBVT_NULL.
  rs.GetFieldValue("HEAD", v);
  EXPECT_EQ(v.m_dwType, static_cast<DWORD>(DBVT_NULL));
  // Moving to a row with values clears the null marks.
  rs.m_strFilter = "";
  rs.Requery();
  EXPECT_EQ(rs.m_NUMNODE, 1);
  EXPECT_FALSE(rs.IsFieldNull(&rs.m_KIND));
  EXPECT_EQ(rs.m_KIND, 1);
}

namespace {

// A class that completes its rows in Move, as the system's table classes replace nulls by defaults.
class CDefaultsSet : public CNodeSet {
 public:
  using CNodeSet::CNodeSet;
  // The base call comes first, since it fetches the row and sets the null marks examined here. At
  // EOF there is no row to complete, hence the IsEOF test before the field is looked at.
  void Move(long nRows, WORD wFetchType) override {
    CNodeSet::Move(nRows, wFetchType);
    ++m_nMoves;
    if (!IsEOF() && IsFieldNull(&m_KIND)) m_KIND = 11;
  }
  int m_nMoves = 0;
};

}  // namespace

TEST_P(RecordsetRead, OpenAndRequeryGoThroughTheVirtualMove) {
  // Starts from a table without rows, so the keys 1 and 2 are free and the null KIND is in the row
  // read first.
  MakeNodes(0);
  Exec(m_db, "INSERT INTO node (NUMNODE) VALUES (1)");
  Exec(m_db, "INSERT INTO node (NUMNODE, KIND) VALUES (2, 4)");
  CDefaultsSet rs(&m_db);
  ASSERT_TRUE(rs.Open(CRecordset::forwardOnly, nullptr, CRecordset::readOnly));
  EXPECT_EQ(rs.m_nMoves, 1);
  EXPECT_EQ(rs.m_KIND, 11);
  rs.MoveNext();
  EXPECT_EQ(rs.m_KIND, 4);
  rs.Requery();
  // One move by Open, one by MoveNext and one by Requery make three. If Requery fetched its first
  // row without the virtual Move, the count would stay at 2 and KIND would not become 11.
  EXPECT_EQ(rs.m_nMoves, 3);
  EXPECT_EQ(rs.m_KIND, 11);
}

namespace {

// The node table through rowsets.
class CNodeBulk : public CRecordset {
 public:
  using CRecordset::CRecordset;
  CString GetDefaultSQL() override { return "[node]"; }
  // Takes the place of DoFieldExchange when the recordset is opened with useMultiRowset. Each
  // column gets an array of values and an array of lengths, passed by address because the
  // framework allocates them.
  void DoBulkFieldExchange(CFieldExchange* pFX) override {
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Long_Bulk(pFX, "[NUMNODE]", &m_rgNum, &m_rgNumLen);
    // Each name takes a slot of 50 bytes in one flat buffer, so row r starts at byte r * 50. The
    // readers of m_rgName use the same 50 and must change together with it.
    RFX_Text_Bulk(pFX, "[NAME]", &m_rgName, &m_rgNameLen, 50);
    RFX_Byte_Bulk(pFX, "[KIND]", &m_rgKind, &m_rgKindLen);
    RFX_Double_Bulk(pFX, "[HEAD]", &m_rgHead, &m_rgHeadLen);
    RFX_Bool_Bulk(pFX, "[FLAG]", &m_rgFlag, &m_rgFlagLen);
  }
  // These arrays belong to the framework: they are filled by a fetch, indexed from 0 within the
  // rowset and released by Close, so nothing here may free them.
  long* m_rgNum = nullptr;
  long* m_rgNumLen = nullptr;
  char* m_rgName = nullptr;
  long* m_rgNameLen = nullptr;
  BYTE* m_rgKind = nullptr;
  long* m_rgKindLen = nullptr;
  double* m_rgHead = nullptr;
  long* m_rgHeadLen = nullptr;
  BOOL* m_rgFlag = nullptr;
  long* m_rgFlagLen = nullptr;
};

// Both ways of reading are reduced to this form and compared whole. The separate null flag keeps a
// null name from passing for an empty one.
struct Row {
  long num;
  std::string name;
  bool nameNull;
  int kind;
  double head;
  BOOL flag;
  bool operator==(const Row&) const = default;
};

}  // namespace

TEST_P(RecordsetRead, BulkReadInRowsetsEqualsRowByRowRead) {
  // A multiple of the rowset size, so ten fetches of 100 are all full and the count can be checked
  // in each.
  MakeNodes(1000);
  Exec(m_db, "UPDATE node SET NAME = NULL WHERE NUMNODE = 500");
  Exec(m_db, "UPDATE node SET NAME = 'Насосная станция №7' WHERE NUMNODE = 501");

  std::vector<Row> single;
  {
    CNodeSet rs(&m_db);
    rs.m_strSort = "NUMNODE";
    ASSERT_TRUE(rs.Open(CRecordset::forwardOnly, nullptr, CRecordset::readOnly));
    while (!rs.IsEOF()) {
      // IsFieldNull returns BOOL, an int, and the comparison turns it into bool, because braces do
      // not allow the narrowing conversion.
      single.push_back({rs.m_NUMNODE, rs.m_NAME.GetString(), rs.IsFieldNull(&rs.m_NAME) != FALSE, rs.m_KIND,
                        rs.m_HEAD, rs.m_FLAG});
      rs.MoveNext();
    }
  }
  std::vector<Row> bulk;
  int rowsets = 0;
  {
    CNodeBulk rs(&m_db);
    rs.m_strSort = "NUMNODE";
    // Set before Open, so that the arrays are allocated for 100 rows from the start.
    rs.SetRowsetSize(100);
    ASSERT_TRUE(rs.Open(CRecordset::forwardOnly, nullptr, CRecordset::readOnly | CRecordset::useMultiRowset));
    EXPECT_EQ(rs.GetRowsetSize(), 100u);
    while (!rs.IsEOF()) {
      ++rowsets;
      EXPECT_EQ(rs.GetRowsFetched(), 100u);
      for (DWORD r = 0; r < rs.GetRowsFetched(); ++r) {
        // GetRowStatus counts rows from 1 while the arrays count from 0, hence r + 1.
        EXPECT_EQ(rs.GetRowStatus(static_cast<WORD>(r + 1)), SQL_ROW_SUCCESS);
        // The null mark is a negative length, so it has to be recognised before the length is used
        // to build a string.
        bool nameNull = rs.m_rgNameLen[r] == SQL_NULL_DATA;
        std::string name = nameNull ? std::string() : std::string(rs.m_rgName + r * 50, rs.m_rgNameLen[r]);
        bulk.push_back({rs.m_rgNum[r], name, nameNull, rs.m_rgKind[r], rs.m_rgHead[r], rs.m_rgFlag[r]});
      }
      // With rowsets a step of MoveNext goes on by a whole rowset, not by one row.
      rs.MoveNext();
    }
    rs.Close();
    EXPECT_EQ(rs.m_rgNum, nullptr);  // the framework's arrays are gone with the rowset
  }
  EXPECT_EQ(rowsets, 10);
  ASSERT_EQ(single.size(), 1000u);
  EXPECT_TRUE(single == bulk);
  // The rows are sorted by key from 1 and the vector counts from 0, so index 499 holds key 500.
  EXPECT_TRUE(single[499].nameNull);
  EXPECT_EQ(single[500].name, "Насосная станция №7");
}

namespace {

// A rowset read as single rows by the class's own Move, the way the map reads screen objects: the
// position within the fetched rowset starts at 0 of 1 fetched, so the first Move (made by Open)
// fetches the first rowset.
class CSteppedBulk : public CNodeBulk {
 public:
  using CNodeBulk::CNodeBulk;
  void Move(long nRows, WORD wFetchType) override {
    // Without a real rowset the current row is advanced by the base class alone.
    if (GetRowsetSize() < 2) {
      CNodeBulk::Move(nRows, wFetchType);
      return;
    }
    // With 250 rows in rowsets of 100, the first call fetches and stands on index 0, the next 99
    // calls only step to index 99, and the call after them fetches again. Between fetches nRows is
    // not looked at: a call advances by one row.
    if (++m_nRow >= m_nFetched) {
      m_nRow = 0;
      CNodeBulk::Move(nRows, wFetchType);
      // Read after the fetch, because the last rowset may be shorter: here it holds 50 rows, and
      // stepping must stop there and not at 100.
      m_nFetched = static_cast<int>(GetRowsFetched());
    }
    if (!IsEOF()) {
      m_num = m_rgNum[m_nRow];
      // A length below 1 covers both a null, whose mark is negative, and an empty name.
      m_name =
          m_rgNameLen[m_nRow] < 1 ? std::string() : std::string(m_rgName + m_nRow * 50, m_rgNameLen[m_nRow]);
    }
  }
  int m_nRow = 0;
  int m_nFetched = 1;
  long m_num = 0;
  std::string m_name;
};

}  // namespace

TEST_P(RecordsetRead, RowsetSteppedRowByRowInTheClassMoveSeesEveryRow) {
  // Not a multiple of 100, so the final rowset is only partly filled.
  MakeNodes(250);
  CSteppedBulk rs(&m_db);
  rs.m_strSort = "NUMNODE";
  rs.SetRowsetSize(100);
  ASSERT_TRUE(rs.Open(CRecordset::forwardOnly, nullptr, CRecordset::readOnly | CRecordset::useMultiRowset));
  std::vector<long> seen;
  while (!rs.IsEOF()) {
    seen.push_back(rs.m_num);
    EXPECT_EQ(rs.m_name, "node" + std::to_string(rs.m_num));
    rs.MoveNext();
  }
  ASSERT_EQ(seen.size(), 250u);
  for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], static_cast<long>(i + 1));
}

TEST_P(RecordsetRead, DynasetShowsRowsChangedAndDeletedByAnotherConnection) {
  MakeNodes(4);
  CDatabase other;
  OpenSecond(other);
  for (DWORD options :
       {static_cast<DWORD>(CRecordset::none), static_cast<DWORD>(CRecordset::skipDeletedRecords)}) {
    SCOPED_TRACE(options);
    CNodeSet rs(&m_db);
    ASSERT_TRUE(rs.Open(CRecordset::dynaset, nullptr, options));
    // The keys are discarded; the pass makes the dynaset take in its set of keys, so that a row
    // deleted later is met as a gap and does not simply go missing.
    ReadKeys(rs);  // every row read once
    // The first round has options 0 and deletes row 2, the second deletes row 3. The table keeps
    // its losses between rounds, so the second dynaset starts with 1, 3 and 4.
    Exec(other, options ? "DELETE FROM node WHERE NUMNODE = 3" : "DELETE FROM node WHERE NUMNODE = 2");
    Exec(other, "UPDATE node SET NAME = 'новое' WHERE NUMNODE = 4");
    rs.MoveFirst();
    EXPECT_EQ(rs.m_NUMNODE, 1);
    rs.MoveNext();
    if (options) {
      EXPECT_EQ(rs.m_NUMNODE, 4);  // 2 went in the first round, 3 is skipped
    } else {
      EXPECT_TRUE(rs.IsDeleted());
      rs.MoveNext();
      EXPECT_FALSE(rs.IsDeleted());
      EXPECT_EQ(rs.m_NUMNODE, 3);
      rs.MoveNext();
    }
    EXPECT_EQ(rs.m_NAME, "новое");
    // Puts the name back so that the update in the next round is again a visible change.
    Exec(other, "UPDATE node SET NAME = 'node4' WHERE NUMNODE = 4");
  }
}

// A read opened again with the same text runs the statement the connection kept prepared: it reads
// the rows and the columns as they are now, whichever connection changed them.
TEST_P(RecordsetRead, ReadOpenedAgainSeesWhatEitherConnectionChanged) {
  MakeNodes(3);
  CDatabase other;
  OpenSecond(other);
  // The filter and the sort are the same in every call, so the statement text repeats for a given
  // open type while the parameter values differ.
  auto keysFrom = [&](long from, UINT type) {
    CNodeSet rs(&m_db);
    rs.m_bParams = true;
    rs.m_strFilter = "NUMNODE >= ? AND NAME <> ?";
    rs.m_strSort = "NUMNODE";
    rs.m_lFrom = from;
    rs.m_strNameParam = "x";
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and this lambda
    // returns a pair.
    EXPECT_TRUE(rs.Open(type, nullptr, type == CRecordset::forwardOnly ? CRecordset::readOnly : CRecordset::none));
    std::vector<long> keys;
    std::string names;
    while (!rs.IsEOF()) {
      keys.push_back(rs.m_NUMNODE);
      names += rs.m_NAME.GetString() + std::string(";");
      rs.MoveNext();
    }
    return std::make_pair(keys, names);
  };
  for (UINT type : {static_cast<UINT>(CRecordset::forwardOnly), static_cast<UINT>(CRecordset::snapshot)}) {
    SCOPED_TRACE(type);
    EXPECT_EQ(keysFrom(2, type).first, (std::vector<long>{2, 3}));
    // Same text, other parameter: getting key 1 as well shows that the value was bound anew and
    // not left over from the previous call.
    EXPECT_EQ(keysFrom(1, type).first, (std::vector<long>{1, 2, 3}));
  }
  // Rows written by the other connection, then by this one.
  Exec(other, "INSERT INTO node (NUMNODE, NAME) VALUES (4, 'четвёртый')");
  Exec(other, "UPDATE node SET NAME = 'первый' WHERE NUMNODE = 1");
  EXPECT_EQ(keysFrom(1, CRecordset::forwardOnly), std::make_pair(std::vector<long>{1, 2, 3, 4},
                                                                 std::string("первый;node2;node3;четвёртый;")));
  Exec(m_db, "DELETE FROM node WHERE NUMNODE = 2");
  EXPECT_EQ(keysFrom(1, CRecordset::snapshot).first, (std::vector<long>{1, 3, 4}));

  // A requery of an open recordset sees the other connection's rows too.
  {
    CNodeSet rs(&m_db);
    rs.m_strSort = "NUMNODE";
    ASSERT_TRUE(rs.Open(CRecordset::snapshot));
    EXPECT_EQ(ReadKeys(rs), (std::vector<long>{1, 3, 4}));
    Exec(other, "INSERT INTO node (NUMNODE, NAME) VALUES (5, 'node5')");
    // The recordset already stands at EOF; Requery runs the read again and positions it on the
    // first row.
    rs.Requery();
    EXPECT_EQ(ReadKeys(rs), (std::vector<long>{1, 3, 4, 5}));
  }

  // Columns: every column of the table, read again after the other connection added one, and after
  // it made the table anew with other columns. (The stock SQLite driver itself expands the columns
  // of a schema it read before another connection changed it.)
  if (GetParam() == Driver::Sqlite) return;
  auto columns = [&]() {
    CRecordset rs(&m_db);
    // With SELECT * the column list comes from the table and not from the text, so a reused
    // statement must not keep the old list.
    EXPECT_TRUE(rs.Open(CRecordset::forwardOnly, "SELECT * FROM node WHERE NUMNODE = 3", CRecordset::readOnly));
    std::string names;
    for (short i = 0; i < rs.GetODBCFieldCount(); ++i) {
      CODBCFieldInfo info;
      rs.GetODBCFieldInfo(i, info);
      CString value;
      rs.GetFieldValue(i, value);
      std::string name = info.m_strName.GetString();
      // PostgreSQL folds unquoted names to lower case, so names are raised to one case before
      // comparing. The cast is needed because toupper is undefined for negative values.
      for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      names += name + "=" + value.GetString() + ";";
    }
    return names;
  };
  // The first 20 characters are exactly the key and the name; the remaining columns are not
  // compared.
  EXPECT_EQ(columns().substr(0, 20), "NUMNODE=3;NAME=node3");
  Exec(other, "ALTER TABLE node ADD COLUMN EXTRA INTEGER");
  Exec(other, "UPDATE node SET EXTRA = 7 WHERE NUMNODE = 3");
  std::string withExtra = columns();
  EXPECT_NE(withExtra.find("EXTRA=7;"), std::string::npos) << withExtra;
  Exec(other, "DROP TABLE node");
  Exec(other, "CREATE TABLE node (NUMNODE INTEGER NOT NULL PRIMARY KEY, LABEL VARCHAR(20))");
  Exec(other, "INSERT INTO node (NUMNODE, LABEL) VALUES (3, 'новая')");
  // The statement text is the same as before the table was dropped. Comparing the whole string
  // shows that the new column is read and that none of the former ones is left.
  EXPECT_EQ(columns(), "NUMNODE=3;LABEL=новая;");
}

TEST_P(RecordsetRead, OpenOfAMissingTableThrowsAndLeavesTheRecordsetClosed) {
  // Failures of the driver go through the class's ThrowDBException.
  struct CCounting : CNodeSet {
    using CNodeSet::CNodeSet;
    // Counts the call and then passes it on, since it is the base method that builds and throws
    // the exception.
    void ThrowDBException(RETCODE nRetCode, SQLHSTMT hstmt) override {
      ++m_nThrown;
      CNodeSet::ThrowDBException(nRetCode, hstmt);
    }
    int m_nThrown = 0;
  } rs(&m_db, "[nosuchtable]");
  CDBException* e = Catch([&] { rs.Open(CRecordset::snapshot); });
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->m_nRetCode, SQL_ERROR);
  EXPECT_FALSE(e->m_strError.IsEmpty());
  // The whole text must consist of one or more lines, each with a five-character state, a native
  // code that may be negative, and an origin of bracketed parts, possibly none.
  EXPECT_TRUE(std::regex_match(e->m_strStateNativeOrigin.GetString(),
                               std::regex("(State:[0-9A-Z]{5},Native:-?[0-9]+,Origin:(\\[[^\\]]*\\])*\n)+")))
      << e->m_strStateNativeOrigin.GetString();
  e->Delete();
  EXPECT_FALSE(rs.IsOpen());
  // Exactly one call: the failure is reported once and not raised again while Open cleans up.
  EXPECT_EQ(rs.m_nThrown, 1);
}

INSTANTIATE_TEST_SUITE_P(Drivers, RecordsetRead, ULM_DB_DRIVERS, DriverName);
