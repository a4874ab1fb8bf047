// Writing through CRecordset: AddNew/Edit/Update/Delete with generated statements, texts with
// quotes and Cyrillic, nulls, tables without a key, rows changed by another connection, and
// transactions.
#include <sqlite3.h>

#include <cstring>
#include <vector>

#include "DbTestSupport.h"
#include "db/KeptStatements.h"

using namespace dbtest;

namespace {

template <typename F>
CDBException* CatchWrite(F&& f) {
  try {
    f();
  } catch (CDBException* e) {
    return e;
  }
  return nullptr;
}

// The value of one column of one row, read with a separate statement ("" for a null).
CString ValueOf(CDatabase& db, const char* sql) {
  CRecordset rs(&db);
  rs.Open(CRecordset::forwardOnly, sql, CRecordset::readOnly);
  CString v = "<no row>";
  if (!rs.IsEOF()) rs.GetFieldValue(static_cast<short>(0), v);
  return v;
}

}  // namespace

class RecordsetWrite : public DbTest {};

TEST_P(RecordsetWrite, AddEditDeleteAndReadBackQuotesAndCyrillic) {
  MakeNodes(2);
  const char* name1 = "O'Brien \"Ёжик\" – Тепловая камера; DROP TABLE node; --";
  const char* name2 = "Узел ‘2’ [x] ?";
  for (UINT type : {CRecordset::snapshot, CRecordset::dynaset}) {
    SCOPED_TRACE(type);
    CNodeSet rs(&m_db);
    rs.m_strSort = "NUMNODE";
    ASSERT_TRUE(rs.Open(type));
    rs.AddNew();
    rs.m_NUMNODE = 10;
    rs.m_NAME = name1;
    rs.m_KIND = 0;
    rs.m_HEAD = -2.25;
    rs.m_SIZ = 0.5f;
    rs.m_FLAG = TRUE;
    rs.m_NTYPE = 0;
    EXPECT_TRUE(rs.Update());
    EXPECT_EQ(rs.m_NUMNODE, 1);  // back on the row that was current before AddNew
    rs.Requery();
    rs.MoveLast();
    EXPECT_EQ(rs.m_NUMNODE, 10);
    EXPECT_EQ(rs.m_NAME, name1);
    EXPECT_EQ(rs.m_KIND, 0);
    EXPECT_FALSE(rs.IsFieldNull(&rs.m_NTYPE));  // a zero assigned is written as zero, not as null
    EXPECT_EQ(rs.m_NTYPE, 0);
    EXPECT_DOUBLE_EQ(rs.m_HEAD, -2.25);
    EXPECT_FLOAT_EQ(rs.m_SIZ, 0.5f);
    EXPECT_EQ(rs.m_FLAG, TRUE);

    rs.Edit();
    rs.m_NAME = name2;
    rs.m_KIND = 200;
    EXPECT_TRUE(rs.Update());
    EXPECT_EQ(rs.m_NAME, name2);
    rs.MoveFirst();
    rs.MoveLast();  // the kept row shows what was written
    EXPECT_EQ(rs.m_NAME, name2);
    EXPECT_EQ(ValueOf(m_db, "SELECT NAME FROM node WHERE NUMNODE = 10"), name2);
    EXPECT_EQ(ValueOf(m_db, "SELECT KIND FROM node WHERE NUMNODE = 10"), "200");
    EXPECT_EQ(ValueOf(m_db, "SELECT HEAD FROM node WHERE NUMNODE = 10").Left(5), "-2.25");

    rs.Delete();
    EXPECT_TRUE(rs.IsDeleted());
    rs.Requery();
    EXPECT_EQ(ValueOf(m_db, "SELECT COUNT(*) FROM node WHERE NUMNODE = 10"), "0");
    EXPECT_EQ(ValueOf(m_db, "SELECT COUNT(*) FROM node"), "2");
    rs.Close();
  }
}

TEST_P(RecordsetWrite, NullsOnAddAndEditAndUnchangedRows) {
  MakeNodes(1);
  CNodeSet rs(&m_db);
  ASSERT_TRUE(rs.Open(CRecordset::snapshot));
  // Fields left alone after AddNew stay null in the table.
  rs.AddNew();
  EXPECT_TRUE(rs.IsFieldNull(&rs.m_KIND));
  rs.m_NUMNODE = 2;
  rs.m_NAME = "два";
  EXPECT_TRUE(rs.IsFieldDirty(&rs.m_NAME));
  EXPECT_FALSE(rs.IsFieldDirty(&rs.m_KIND));
  ASSERT_TRUE(rs.Update());
  EXPECT_EQ(
      ValueOf(
          m_db,
          "SELECT COUNT(*) FROM node WHERE NUMNODE = 2 AND KIND IS NULL AND HEAD IS NULL AND NTYPE IS NULL"),
      "1");
  // SetFieldNull on an edit writes a null.
  rs.Edit();
  rs.SetFieldNull(&rs.m_NAME);
  rs.m_HEAD = 7.5;
  ASSERT_TRUE(rs.Update());
  EXPECT_EQ(ValueOf(m_db, "SELECT COUNT(*) FROM node WHERE NUMNODE = 1 AND NAME IS NULL AND HEAD = 7.5"),
            "1");
  // An edit that changes nothing writes nothing.
  rs.Edit();
  EXPECT_FALSE(rs.Update());
  // CancelUpdate restores the row as it was.
  rs.Edit();
  rs.m_NTYPE = 999;
  rs.CancelUpdate();
  EXPECT_EQ(rs.m_NTYPE, 10);
  EXPECT_EQ(ValueOf(m_db, "SELECT NTYPE FROM node WHERE NUMNODE = 1"), "10");
}

// Without a primary key the first unique index is the key, found through the catalogue also when
// the recordset names table and columns in another case: a row another user changed in a column
// that is not the key is still written (on every bound column it would no longer match).
TEST_P(RecordsetWrite, UniqueIndexIsTheKeyOfATableWithoutPrimaryKey) {
  Exec(m_db, "CREATE TABLE chamber (CODE INTEGER NOT NULL, NAME VARCHAR(20), NOTE VARCHAR(20))");
  Exec(m_db, "CREATE UNIQUE INDEX chamber_code ON chamber (CODE)");
  Exec(m_db, "INSERT INTO chamber (CODE, NAME, NOTE) VALUES (1, 'a', 'n1')");
  Exec(m_db, "INSERT INTO chamber (CODE, NAME, NOTE) VALUES (2, 'b', 'n2')");
  struct CChamber : CRecordset {
    using CRecordset::CRecordset;
    CString GetDefaultSQL() override { return "[CHAMBER]"; }
    void DoFieldExchange(CFieldExchange* pFX) override {
      pFX->SetFieldType(CFieldExchange::outputColumn);
      RFX_Long(pFX, "[Code]", m_code);
      RFX_Text(pFX, "[Name]", m_name, 20);
      RFX_Text(pFX, "[Note]", m_note, 20);
    }
    long m_code = 0;
    CString m_name, m_note;
  } rs(&m_db);
  rs.m_strSort = "[CODE]";
  ASSERT_TRUE(rs.Open(CRecordset::snapshot));
  ASSERT_EQ(rs.m_code, 1);
  CDatabase other;
  OpenSecond(other);
  Exec(other, "UPDATE chamber SET NOTE = 'other' WHERE CODE = 1");
  rs.Edit();
  rs.m_name = "mine";
  EXPECT_TRUE(rs.Update());
  EXPECT_EQ(ValueOf(m_db, "SELECT NAME FROM chamber WHERE CODE = 1"), "mine");
  EXPECT_EQ(ValueOf(m_db, "SELECT NOTE FROM chamber WHERE CODE = 1"), "other");
  EXPECT_EQ(ValueOf(m_db, "SELECT NAME FROM chamber WHERE CODE = 2"), "b");
  rs.MoveNext();
  rs.Delete();
  EXPECT_EQ(ValueOf(m_db, "SELECT COUNT(*) FROM chamber"), "1");
}

TEST_P(RecordsetWrite, TableWithoutKeyWritesOnlyAUniqueRow) {
  Exec(m_db, "CREATE TABLE pipe (A INTEGER, B VARCHAR(20))");
  Exec(m_db, "INSERT INTO pipe (A, B) VALUES (1, 'x')");
  Exec(m_db, "INSERT INTO pipe (A, B) VALUES (1, 'x')");
  Exec(m_db, "INSERT INTO pipe (A, B) VALUES (2, NULL)");
  struct CPipe : CRecordset {
    using CRecordset::CRecordset;
    CString GetDefaultSQL() override { return "pipe"; }
    void DoFieldExchange(CFieldExchange* pFX) override {
      pFX->SetFieldType(CFieldExchange::outputColumn);
      RFX_Int(pFX, "A", m_A);
      RFX_Text(pFX, "B", m_B, 20);
    }
    int m_A = 0;
    CString m_B;
  } rs(&m_db);
  rs.m_strSort = "A";
  ASSERT_TRUE(rs.Open(CRecordset::snapshot));
  // One of two equal rows cannot be told apart: an error, and both rows stay.
  rs.Edit();
  rs.m_B = "changed";
  CDBException* e = CatchWrite([&] { rs.Update(); });
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->m_nRetCode, AFX_SQL_ERROR_MULTIPLE_ROWS_AFFECTED);
  e->Delete();
  EXPECT_EQ(ValueOf(m_db, "SELECT COUNT(*) FROM pipe WHERE B = 'x'"), "2");
  // The same inside the program's own transaction: nothing is changed in it either.
  ASSERT_TRUE(m_db.BeginTrans());
  rs.Edit();
  rs.m_B = "changed";
  e = CatchWrite([&] { rs.Update(); });
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->m_nRetCode, AFX_SQL_ERROR_MULTIPLE_ROWS_AFFECTED);
  e->Delete();
  e = CatchWrite([&] { rs.Delete(); });
  ASSERT_NE(e, nullptr);
  e->Delete();
  EXPECT_EQ(ValueOf(m_db, "SELECT COUNT(*) FROM pipe WHERE B = 'x'"), "2");
  ASSERT_TRUE(m_db.CommitTrans());
  EXPECT_EQ(ValueOf(m_db, "SELECT COUNT(*) FROM pipe WHERE B = 'x'"), "2");
  // The unique row (with a null) is found and written.
  rs.MoveLast();
  EXPECT_EQ(rs.m_A, 2);
  rs.Edit();
  rs.m_B = "y";
  EXPECT_TRUE(rs.Update());
  EXPECT_EQ(ValueOf(m_db, "SELECT B FROM pipe WHERE A = 2"), "y");
  rs.Delete();
  EXPECT_EQ(ValueOf(m_db, "SELECT COUNT(*) FROM pipe"), "2");
}

// A truth value is true whatever non-zero number its writer stored: rows of a table without a key
// found by a true column stored as 1 (another writer) or -1 (this driver), and by a false one.
TEST_P(RecordsetWrite, TableWithoutKeyFindsTruthValuesStoredAsAnyNonZeroNumber) {
  Exec(m_db, "CREATE TABLE flagged (A INTEGER, F YESNO)");
  Exec(m_db, "INSERT INTO flagged (A, F) VALUES (1, 1)");
  Exec(m_db, "INSERT INTO flagged (A, F) VALUES (2, -1)");
  Exec(m_db, "INSERT INTO flagged (A, F) VALUES (3, 0)");
  struct CFlagged : CRecordset {
    using CRecordset::CRecordset;
    CString GetDefaultSQL() override { return "flagged"; }
    void DoFieldExchange(CFieldExchange* pFX) override {
      pFX->SetFieldType(CFieldExchange::outputColumn);
      RFX_Int(pFX, "A", m_A);
      RFX_Bool(pFX, "F", m_F);
    }
    int m_A = 0;
    BOOL m_F = FALSE;
  } rs(&m_db);
  rs.m_strSort = "A";
  ASSERT_TRUE(rs.Open(CRecordset::snapshot));
  for (int a = 1; a <= 3; ++a, rs.MoveNext()) {
    SCOPED_TRACE(a);
    ASSERT_EQ(rs.m_A, a);
    EXPECT_EQ(rs.m_F, a < 3 ? TRUE : FALSE);
    rs.Edit();
    rs.m_A = a * 10;
    EXPECT_TRUE(rs.Update());
  }
  EXPECT_EQ(ValueOf(m_db, "SELECT COUNT(*) FROM flagged WHERE A IN (10, 20, 30)"), "3");
}

// A row of a table without a key is written in a transaction of the recordset's own: when its
// commit meets another reader's lock of the file past the wait, the write fails with the lock
// codes, is taken back, and leaves the database outside a transaction; the retry goes through.
TEST_P(RecordsetWrite, AWriteWhoseOwnCommitMeetsALockIsTakenBack) {
  if (GetParam() != Driver::Access) GTEST_SKIP() << "a reader of the file is made for our driver's files";
  Exec(m_db, "CREATE TABLE loose (A INTEGER, B VARCHAR(10))");
  Exec(m_db, "INSERT INTO loose (A, B) VALUES (1, 'old')");
  struct CLoose : CRecordset {
    using CRecordset::CRecordset;
    CString GetDefaultSQL() override { return "loose"; }
    void DoFieldExchange(CFieldExchange* pFX) override {
      pFX->SetFieldType(CFieldExchange::outputColumn);
      RFX_Int(pFX, "A", m_A);
      RFX_Text(pFX, "B", m_B);
    }
    int m_A = 0;
    CString m_B;
  } rs(&m_db);
  ASSERT_TRUE(rs.Open(CRecordset::snapshot));
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(m_folder.File("test.mdb").c_str(), &raw), SQLITE_OK);
  sqlite3_stmt* reader = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(raw, "SELECT A FROM loose", -1, &reader, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(reader), SQLITE_ROW);
  rs.Edit();
  rs.m_B = "new";
  CDBException* e = CatchWrite([&] { rs.Update(); });
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->m_strStateNativeOrigin.Left(25), "State:S1000,Native:-1102,") << e->m_strStateNativeOrigin.GetString();
  e->Delete();
  EXPECT_FALSE(m_db.IsInTransaction());
  sqlite3_finalize(reader);
  sqlite3_close(raw);
  EXPECT_EQ(ValueOf(m_db, "SELECT B FROM loose"), "old");
  rs.Edit();
  rs.m_B = "new";
  EXPECT_TRUE(rs.Update());
  EXPECT_EQ(ValueOf(m_db, "SELECT B FROM loose"), "new");
}

TEST_P(RecordsetWrite, RowDeletedOrChangedByAnotherConnectionIsAnError) {
  MakeNodes(3);
  CDatabase other;
  OpenSecond(other);
  CNodeSet rs(&m_db);
  rs.m_strSort = "NUMNODE";
  ASSERT_TRUE(rs.Open(CRecordset::snapshot));
  rs.MoveNext();
  ASSERT_EQ(rs.m_NUMNODE, 2);
  rs.Edit();
  rs.m_NAME = "mine";
  Exec(other, "DELETE FROM node WHERE NUMNODE = 2");
  CDBException* e = CatchWrite([&] { rs.Update(); });
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->m_nRetCode, AFX_SQL_ERROR_NO_ROWS_AFFECTED);
  EXPECT_EQ(e->m_strStateNativeOrigin.Left(22), "State:01001,Native:0,O");
  e->Delete();
  EXPECT_EQ(ValueOf(m_db, "SELECT COUNT(*) FROM node"), "2");
  // A delete of a row that is gone is an error too.
  rs.MoveNext();
  Exec(other, "DELETE FROM node WHERE NUMNODE = 3");
  e = CatchWrite([&] { rs.Delete(); });
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->m_nRetCode, AFX_SQL_ERROR_NO_ROWS_AFFECTED);
  e->Delete();
}

TEST_P(RecordsetWrite, ReadOnlyAndForwardOnlyRecordsetsRefuseWrites) {
  MakeNodes(1);
  for (auto [type, options] : {std::pair<UINT, DWORD>{CRecordset::snapshot, CRecordset::readOnly},
                               {CRecordset::forwardOnly, CRecordset::none},
                               {CRecordset::snapshot, CRecordset::appendOnly}}) {
    CNodeSet rs(&m_db);
    ASSERT_TRUE(rs.Open(type, nullptr, options));
    CDBException* e = CatchWrite([&] { rs.Edit(); });
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->m_nRetCode, AFX_SQL_ERROR_RECORDSET_READONLY);
    e->Delete();
    e = CatchWrite([&] { rs.Delete(); });
    ASSERT_NE(e, nullptr);
    e->Delete();
  }
  EXPECT_EQ(ValueOf(m_db, "SELECT COUNT(*) FROM node"), "1");
}

TEST_P(RecordsetWrite, RolledBackTransactionLeavesNothing) {
  MakeNodes(1);
  ASSERT_TRUE(m_db.CanTransact());
  CNodeSet rs(&m_db);
  ASSERT_TRUE(rs.Open(CRecordset::snapshot, nullptr, CRecordset::appendOnly | CRecordset::optimizeBulkAdd));
  ASSERT_TRUE(m_db.BeginTrans());
  for (long n = 2; n <= 4; ++n) {
    rs.AddNew();
    rs.m_NUMNODE = n;
    rs.m_NAME = "временный";
    ASSERT_TRUE(rs.Update());
  }
  m_db.ExecuteSQL("UPDATE node SET NAME = 'changed' WHERE NUMNODE = 1");
  m_db.ExecuteSQL("DELETE FROM node WHERE NUMNODE = 1");
  EXPECT_EQ(ValueOf(m_db, "SELECT COUNT(*) FROM node"), "3");
  ASSERT_TRUE(m_db.Rollback());
  EXPECT_EQ(ValueOf(m_db, "SELECT COUNT(*) FROM node"), "1");
  EXPECT_EQ(ValueOf(m_db, "SELECT NAME FROM node"), "node1");
  // A committed one stays.
  ASSERT_TRUE(m_db.BeginTrans());
  m_db.ExecuteSQL("DELETE FROM node");
  ASSERT_TRUE(m_db.CommitTrans());
  EXPECT_EQ(ValueOf(m_db, "SELECT COUNT(*) FROM node"), "0");
}

// A write refused inside the program's transaction (a duplicate key, as the system counts them)
// fails alone: the writes before and after it in the same transaction are committed, and a commit
// never reports success for writes it did not keep.
TEST_P(RecordsetWrite, AFailedWriteInsideATransactionFailsAlone) {
  MakeNodes(2);
  CNodeSet rs(&m_db);
  ASSERT_TRUE(rs.Open(CRecordset::snapshot, nullptr, CRecordset::appendOnly));
  ASSERT_TRUE(m_db.BeginTrans());
  for (long n : {3L, 2L, 4L}) {
    rs.AddNew();
    rs.m_NUMNODE = n;
    rs.m_NAME = "в транзакции";
    CDBException* e = CatchWrite([&] { rs.Update(); });
    EXPECT_EQ(e != nullptr, n == 2) << n;
    if (e) {
      e->Delete();
      rs.CancelUpdate();
    }
  }
  CDBException* e = CatchWrite([&] { m_db.ExecuteSQL("INSERT INTO node (NUMNODE, NAME) VALUES (1, 'dup')"); });
  ASSERT_NE(e, nullptr);
  e->Delete();
  m_db.ExecuteSQL("UPDATE node SET NAME = 'after' WHERE NUMNODE = 1");
  ASSERT_TRUE(m_db.CommitTrans());
  EXPECT_EQ(ValueOf(m_db, "SELECT COUNT(*) FROM node"), "4");
  EXPECT_EQ(ValueOf(m_db, "SELECT NAME FROM node WHERE NUMNODE = 4"), "в транзакции");
  EXPECT_EQ(ValueOf(m_db, "SELECT NAME FROM node WHERE NUMNODE = 1"), "after");
}

// A row locked by another connection's transaction: the write fails with an exception whose text
// carries the driver's state and native code where the system's lock classifier looks for them.
TEST_P(RecordsetWrite, WriteToARowLockedByAnotherConnectionThrowsWithTheLockCodes) {
  MakeNodes(2);
  CDatabase other;
  OpenSecond(other);
  ASSERT_TRUE(other.BeginTrans());
  Exec(other, "UPDATE node SET NAME = 'held' WHERE NUMNODE = 1");
  // PostgreSQL waits for the lock rather than refusing the write: the query timeout ends the wait.
  if (GetParam() == Driver::Postgres) m_db.SetQueryTimeout(1);
  CNodeSet rs(&m_db);
  ASSERT_TRUE(rs.Open(CRecordset::snapshot));
  rs.Edit();
  rs.m_NAME = "mine";
  CDBException* e = CatchWrite([&] { rs.Update(); });
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->m_nRetCode, SQL_ERROR);
  if (GetParam() == Driver::Access) {
    const CString& s = e->m_strStateNativeOrigin;
    EXPECT_EQ(s.Left(25), "State:S1000,Native:-1102,") << s.GetString();
  }
  if (GetParam() == Driver::Postgres) {
    // The Access lock codes are not PostgreSQL's; the wait ends as a cancelled statement.
    EXPECT_EQ(e->m_strStateNativeOrigin.Left(12), "State:57014,") << e->m_strStateNativeOrigin.GetString();
  }
  e->Delete();
  ASSERT_TRUE(other.Rollback());
  // Once the lock is gone the same edit goes through.
  rs.Edit();
  rs.m_NAME = "mine";
  EXPECT_TRUE(rs.Update());
  EXPECT_EQ(ValueOf(m_db, "SELECT NAME FROM node WHERE NUMNODE = 1"), "mine");
}

// A duplicate key on AddNew: an exception with the duplicate state (and on our driver the Access
// code that the system counts), nothing written, and the recordset goes on working.
TEST_P(RecordsetWrite, DuplicateKeyOnAddNewThrowsAndWritesNothing) {
  MakeNodes(2);
  CNodeSet rs(&m_db);
  ASSERT_TRUE(rs.Open(CRecordset::snapshot, nullptr, CRecordset::appendOnly));
  rs.AddNew();
  rs.m_NUMNODE = 2;
  rs.m_NAME = "duplicate";
  CDBException* e = CatchWrite([&] { rs.Update(); });
  ASSERT_NE(e, nullptr);
  if (GetParam() == Driver::Access) {
    EXPECT_EQ(e->m_strStateNativeOrigin.Left(25), "State:23000,Native:-1605,");
  }
  e->Delete();
  EXPECT_EQ(ValueOf(m_db, "SELECT COUNT(*) FROM node WHERE NAME = 'duplicate'"), "0");
  rs.CancelUpdate();
  rs.AddNew();
  rs.m_NUMNODE = 3;
  EXPECT_TRUE(rs.Update());
  EXPECT_EQ(ValueOf(m_db, "SELECT COUNT(*) FROM node"), "3");
}

// A write's statement stays prepared on the connection for the next row of the same text. It
// writes into the table as it is now: after a rolled-back transaction, after another connection
// made the table again with its columns in another order, and after this connection did.
TEST_P(RecordsetWrite, KeptWriteStatementsWriteIntoTheTableAsItIsNow) {
  MakeNodes(1);
  const auto add = [&](long n, const char* name) {
    CNodeSet rs(&m_db);
    ASSERT_TRUE(rs.Open(CRecordset::snapshot, nullptr, CRecordset::appendOnly));
    rs.AddNew();
    rs.m_NUMNODE = n;
    rs.m_NAME = name;
    rs.m_KIND = BYTE(n);
    CDBException* e = CatchWrite([&] { rs.Update(); });
    ASSERT_EQ(e, nullptr) << n << ": " << e->m_strStateNativeOrigin.GetString() << e->m_strError.GetString();
  };
  add(2, "два");
  add(3, "три");
  ASSERT_TRUE(m_db.BeginTrans());
  add(4, "откат");
  ASSERT_TRUE(m_db.Rollback());
  add(5, "пять");
  EXPECT_EQ(ValueOf(m_db, "SELECT COUNT(*) FROM node"), "4");
  EXPECT_EQ(ValueOf(m_db, "SELECT COUNT(*) FROM node WHERE NUMNODE = 4"), "0");

  const char* again =
      "CREATE TABLE node (NTYPE INTEGER, FLAG BIT, SIZ REAL, HEAD DOUBLE, KIND BYTE, NAME VARCHAR(255), "
      "NUMNODE INTEGER NOT NULL PRIMARY KEY)";
  {
    CDatabase other;
    OpenSecond(other);
    Exec(other, "DROP TABLE node");
    Exec(other, again);
  }
  add(6, "шесть");
  EXPECT_EQ(ValueOf(m_db, "SELECT COUNT(*) FROM node"), "1");
  EXPECT_EQ(ValueOf(m_db, "SELECT NAME FROM node WHERE NUMNODE = 6"), "шесть");
  EXPECT_EQ(ValueOf(m_db, "SELECT KIND FROM node WHERE NUMNODE = 6"), "6");

  Exec(m_db, "DROP TABLE node");
  Exec(m_db, again);
  add(7, "семь");
  add(8, "восемь");
  EXPECT_EQ(ValueOf(m_db, "SELECT COUNT(*) FROM node"), "2");
  EXPECT_EQ(ValueOf(m_db, "SELECT NAME FROM node WHERE NUMNODE = 8"), "восемь");
  EXPECT_EQ(ValueOf(m_db, "SELECT KIND FROM node WHERE NUMNODE = 7"), "7");
}

// A kept statement is its caller's while taken: the same text taken again meanwhile gets a handle
// of its own, and forgetting the connection's kept statements leaves a taken one working; each
// goes back and the next run of the text still writes.
TEST_P(RecordsetWrite, AKeptStatementTakenTwiceOrForgottenWhileTakenStaysItsCallers) {
  MakeNodes(1);
  const std::string sql = "INSERT INTO node (NUMNODE, NAME) VALUES (?, ?)";
  const SQLHDBC hdbc = m_db.m_hdbc;
  const auto take = [&] {
    SQLRETURN rc = SQL_SUCCESS;
    SQLHSTMT h = AfxTakeKeptStatement(hdbc, sql, &rc, nullptr);
    EXPECT_TRUE(h != SQL_NULL_HSTMT) << rc;
    return h;
  };
  const auto run = [&](SQLHSTMT h, long n, const char* name) {
    const AfxParamValue v[2] = {AfxParamValue::Whole(n), AfxParamValue::Text(name, std::strlen(name))};
    return SQL_SUCCEEDED(AfxBindKeptParameters(h, v, 2)) && SQL_SUCCEEDED(SQLExecute(h));
  };
  SQLHSTMT first = take();
  ASSERT_TRUE(run(first, 2, "два"));
  AfxGiveBackKeptStatement(hdbc, sql, first, true, true);
  SQLHSTMT kept = take();
  SQLHSTMT second = take();
  EXPECT_NE(kept, second);
  ASSERT_TRUE(run(second, 3, "три"));
  AfxForgetKeptStatements(hdbc);
  ASSERT_TRUE(run(kept, 4, "четыре"));
  AfxGiveBackKeptStatement(hdbc, sql, second, true, true);
  AfxGiveBackKeptStatement(hdbc, sql, kept, true, true);
  SQLHSTMT next = take();
  ASSERT_TRUE(run(next, 5, "пять"));
  AfxGiveBackKeptStatement(hdbc, sql, next, true, true);
  EXPECT_EQ(ValueOf(m_db, "SELECT COUNT(*) FROM node"), "5");
  EXPECT_EQ(ValueOf(m_db, "SELECT NAME FROM node WHERE NUMNODE = 4"), "четыре");
  EXPECT_EQ(ValueOf(m_db, "SELECT NAME FROM node WHERE NUMNODE = 5"), "пять");
}

INSTANTIATE_TEST_SUITE_P(Drivers, RecordsetWrite, ULM_DB_DRIVERS, DriverName);
