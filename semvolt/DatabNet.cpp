// The network database and the recordset base: every operation in the retry loop of the lock and
// error classifier.
#include "semvolt/DatabNet.h"
#include "semvolt/BoundValues.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <string>
#include <vector>

#include "db/KeptStatements.h"
#include "res/resource.h"
#include "tolvar/DbmsInfo.h"
#include "tolvar/OdbcApi.h"
#include "tolvar/StrFunc.h"

namespace {
// Read by CDatabNet::OpenNet, CRecordNet::OpenNet and sOpen at the moment of the call. A
// connection keeps the kind it was opened with, so the flag has to be set before the databases are
// opened.
bool g_isdynaset = false;

// The name as the catalogue lists it: upper case, without square brackets.
CString CatalogueName(CString name) {
  // Both sides of a comparison must pass through the same folding: "[Nodes]" and "nodes" both
  // become "NODES", the form in which ReadTableList and ReadColumnList store their names.
  name.Remove('[');
  name.Remove(']');
  name.MakeUpper();
  return name;
}

// True for the text of a statement (a SELECT or another statement, a call in braces, a bracketed
// subquery), false for a table or stored query name, bracketed or not. A statement has no catalogue
// entry, so its columns are never searched for.
bool IsStatementText(const CString& text) {
  const char* p = text;
  if (!p) return false;
  while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') ++p;
  // A bracketed name starts with '[' and matches neither this test nor a keyword below, so
  // "[Select]" counts as a name.
  if (*p == '{' || *p == '(') return true;
  static const char* const kWords[] = {"SELECT", "WITH", "TRANSFORM", "PARAMETERS", "INSERT", "UPDATE", "DELETE"};
  for (const char* word : kWords) {
    size_t n = strlen(word);
    if (strncasecmp(p, word, n) != 0) continue;
    // The comparison has matched n characters, so p[n] is at worst the closing zero. A bare
    // "SELECT" with nothing behind it therefore counts as a name.
    char after = p[n];
    // A name such as "SelectedRows" or a table called "Update" is not a statement.
    if (after == ' ' || after == '\t' || after == '\r' || after == '\n' || after == '*' || after == '(') return true;
  }
  return false;
}

// Runs op in the retry loop of dial. Returns 1 done, 0 error shown, -1 gave up, 3 duplicate
// counted (only when countDuplicates). onError runs for each exception before it is classified.
template <class Op, class OnError>
int RetryLoop(BlokDial& dial, CDatabNet* db, UINT operation, CString& lastState, CString& lastNative,
              int countDuplicates, Op op, OnError onError) {
  // op may run several times, so it must undo what an earlier attempt left behind: close a
  // recordset that is half open, cut back a result vector. It reports failure by false or by a
  // CDBException.
  dial.BeginOperation(operation);
  lastState.Empty();
  lastNative.Empty();
  for (;;) {
    try {
      // False without an exception ends the loop at once with 0: there is no error state to
      // classify, so no retry is tried.
      if (!op()) {
        dial.EndOperation();
        return 0;
      }
      dial.EndOperation();
      return 1;
    } catch (CDBException* e) {
      // The hook runs before TestBlok so that a statement text it puts into the dial is in place
      // when the error is classified.
      onError(e);
      int verdict = dial.TestBlok(db, countDuplicates, e);
      // Copied before the next attempt, so after a lock that was waited out the caller still finds
      // the state of the last exception next to the answer 1.
      lastState = dial.m_strState;
      lastNative = dial.m_strNative;
      // Framework exceptions live on the heap and are released by their own Delete; the hook and
      // TestBlok have to take what they need from e before this point.
      e->Delete();
      switch (verdict) {
        case BlokDial::LOCKED:
          // Continues the outer for loop, not the switch: op runs again under the same
          // BeginOperation, so the attempts count as one operation.
          continue;
        case BlokDial::GAVE_UP:
          dial.EndOperation();
          return -1;
        case BlokDial::DUPLICATE:
          dial.EndOperation();
          return 3;
        default:
          dial.EndOperation();
          return 0;
      }
    }
  }
}

// Shared by the operations that have nothing to add to the error before it is classified.
auto NoHook = [](CDBException*) {};

// A table's column list for a recordset: kept by the connection between recordsets of the same
// table while the driver's schema stamp holds (db/KeptStatements.h), else read through the
// catalogue. Only a table the base listed as its own is kept (not a link or a stored query).
void ColumnsOf(CDatabNet* db, const CString& table, CStringArray& names) {
  // Cleared rather than left alone, so a recordset initialised again with a SELECT does not keep
  // the columns of its former table.
  if (IsStatementText(table)) {
    names.RemoveAll();
    return;
  }
  const std::string key = CatalogueName(table).str();
  long long stamp = -1;
  // On a miss the stamp received here is the one the list is stored under below. If it stays at
  // -1, the list is read but not kept.
  if (AfxKeptColumnNames(db->m_hdbc, key, names, &stamp)) return;
  ReadColumnList((void*)db->m_hdbc, table, names);
  // isTable searches the lists that OpenNet filled, so on a connection whose lists are empty the
  // columns are read from the catalogue each time. An empty column list is not kept either, which
  // lets a later call try again.
  if (stamp >= 0 && names.GetSize() > 0 && db->isTable(table) >= 0)
    AfxKeepColumnNames(db->m_hdbc, key, names, stamp);
}
}  // namespace

bool GetIsDynaset() {
  return g_isdynaset;
}
void SetIsDynaset(bool value) {
  g_isdynaset = value;
}

void ReadColumnList(void* hdbc, CString table, CStringArray& names) {
  names.RemoveAll();
  table.Remove('[');
  table.Remove(']');
  // The output is already empty here, so a refused name and a table without columns look the same
  // to the caller.
  if (table.IsEmpty() || table.GetLength() > 128 || !hdbc || IsStatementText(table)) return;
  SQLHSTMT st = SQL_NULL_HSTMT;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, (SQLHDBC)hdbc, &st))) return;
  // A named copy keeps the buffer alive through the catalogue call; SQL_NTS tells the driver that
  // it ends with a zero.
  std::string t = table.str();
  if (SQLColumns(st, nullptr, 0, nullptr, 0, (SQLCHAR*)t.c_str(), SQL_NTS, nullptr, 0) == SQL_SUCCESS) {
    char name[129] = {};
    SQLLEN nameLen = 0;
    SQLSMALLINT type = 0;
    SQLLEN typeLen = 0;
    // In the result set that ODBC defines for SQLColumns, column 4 is the column name and column 5
    // its data type. The buffer takes 128 characters and the closing zero.
    SQLBindCol(st, 4, SQL_C_CHAR, name, sizeof name, &nameLen);
    SQLBindCol(st, 5, SQL_C_SSHORT, &type, 0, &typeLen);
    for (;;) {
      SQLRETURN rc = SQLFetch(st);
      if (!SQL_SUCCEEDED(rc)) break;
      // A null name is added as an empty string instead of being skipped, so the index of the
      // later columns stays equal to their row in the catalogue.
      CString n = nameLen == SQL_NULL_DATA ? CString() : CString(name);
      n.MakeUpper();
      names.Add(n);
    }
  }
  SQLFreeHandle(SQL_HANDLE_STMT, st);
}

// Fills two parallel arrays: types[i] belongs to names[i], which FindObject and SrcDescr::isTable
// rely on. Names are folded to upper case here, once, while types stay as the driver spells them.
void ReadTableList(CDatabase* db, CStringArray& types, CStringArray& names) {
  types.RemoveAll();
  names.RemoveAll();
  if (!db || !db->IsOpen()) return;
  for (CTables t((void*)db->m_hdbc, "", ""); !t.IsEOF(); t.MoveNext()) {
    CString n = t.m_strName;
    n.MakeUpper();
    names.Add(n);
    types.Add(t.m_strType);
  }
}

// ---------------------------------------------------------------------------------------------
// CDatabNet

CDatabNet::CDatabNet() : m_nDBMS(-1) {}

CDatabNet::~CDatabNet() {
  // An exception that leaves a destructor ends the program, so a failure while closing is dropped
  // here.
  try {
    if (IsOpen()) Close();
  } catch (CException* e) {
    e->Delete();
  }
}

void CDatabNet::ThrowDBException(RETCODE nRetCode, SQLHSTMT hstmt) {
  CDatabase::ThrowDBException(nRetCode, hstmt);
}

// Answers 1 when open, 0 for an error, -1 when the wait for a lock was given up. The source also
// serves as statement text, so that an error at this stage has something to name.
int CDatabNet::OpenNet(CString source, int readOnly) {
  m_blok.InitBlok(this);
  m_blok.m_strSource = source;
  m_blok.m_strStatement = source;
  int r = RetryLoop(
      m_blok, this, IDS_OP_OPEN_DB, m_strLastState, m_strLastNative, 0,
      [&]() -> bool {
        // Needed for the retry and for a second call on the same object: opening starts from a
        // closed connection.
        if (IsOpen()) Close();
        // Framework dynasets need a connection without the ODBC cursor library. OpenEx does not
        // load it unless asked, while the last argument of Open below asks for it.
        if (g_isdynaset) {
          // The caller's "ODBC;DSN=name" is a connect text already; a bare name becomes "DSN=name".
          CString connect = source.Left(5).CompareNoCase("ODBC;") == 0 ? source.Mid(5) : "DSN=" + source;
          return OpenEx(connect, readOnly ? static_cast<DWORD>(CDatabase::openReadOnly) : 0u) != FALSE;
        }
        return Open(source, FALSE, readOnly ? TRUE : FALSE, "ODBC;", TRUE) != FALSE;
      },
      NoHook);
  // On failure the table lists and m_nDBMS keep their former values; they describe this connection
  // only after the answer 1.
  if (r != 1) return r;
  // Read once per open. A table created later on this connection is not found by isTable until the
  // database is opened again.
  ReadTableList(this, m_tableTypes, m_tableNames);
  m_nDBMS = GetDBMSType((void*)m_hdbc);
  m_blok.InitBlok(this);
  return 1;
}

int CDatabNet::ExecuteSQLNet(CString sql) {
  // Set before the loop because the classifier takes the text of the failing statement from the
  // dial, not from the exception.
  m_blok.m_strStatement = sql;
  int r = RetryLoop(
      m_blok, this, IDS_OP_EXECUTE, m_strLastState, m_strLastNative, 0,
      [&]() -> bool {
        ExecuteSQL(sql);
        return true;
      },
      NoHook);
  return r;
}

// Runs a query with whole-number parameters and appends its rows to out, row by row: 3 rows of 2
// columns add 6 values, the first row's two first. A null reads as 0. Unless the answer is 1, out
// may hold part of the rows.
int ReadBoundWholes(CDatabNet* db, const CString& sql, const long* params, size_t n, int columns,
                    std::vector<long>& out) {
  db->m_blok.m_strStatement = sql;
  const std::string text = sql.str();
  const SQLHDBC hdbc = db->m_hdbc;
  const size_t before = out.size();
  return RetryLoop(
      db->m_blok, db, IDS_OP_EXECUTE, db->m_strLastState, db->m_strLastNative, 0,
      [&]() -> bool {
        // A lock can strike in the middle of the fetch. Cutting back to the old size drops the
        // rows of the broken attempt but leaves what the caller had in out.
        out.resize(before);
        long long generation = -1;
        SQLHSTMT st = AfxTakeKeptRead(hdbc, text, &generation);
        SQLRETURN rc = SQL_SUCCESS;
        // No kept statement for this text: allocate and prepare one. A kept one skips the prepare
        // and goes straight to binding.
        if (st == SQL_NULL_HSTMT) {
          rc = SQLAllocHandle(SQL_HANDLE_STMT, hdbc, &st);
          if (!SQL_SUCCEEDED(rc)) db->ThrowDBException(rc);
          rc = SQLPrepare(st, reinterpret_cast<SQLCHAR*>(const_cast<char*>(text.c_str())), SQL_NTS);
        }
        // The driver is handed the addresses of these elements and uses them at execute and fetch,
        // so the vectors get their final size here and must not grow afterwards. A negative column
        // count is taken as 0, since it would turn into a huge size.
        std::vector<SQLINTEGER> bound(n), values(size_t(std::max(columns, 0)));
        std::vector<SQLLEN> lengths(values.size());
        for (size_t i = 0; i < n && SQL_SUCCEEDED(rc); ++i) {
          // SQL_C_SLONG makes the driver read 32 bits, while a long can be wider; hence the copy
          // into SQLINTEGER instead of binding params directly.
          bound[i] = SQLINTEGER(params[i]);
          rc = SQLBindParameter(st, SQLUSMALLINT(i + 1), SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0,
                                &bound[i], 0, nullptr);
        }
        // From here each step runs only while rc is a success, so the first failure falls through
        // to the single check after the fetch loop.
        if (SQL_SUCCEEDED(rc)) rc = SQLExecute(st);
        for (size_t c = 0; c < values.size() && SQL_SUCCEEDED(rc); ++c)
          rc = SQLBindCol(st, SQLUSMALLINT(c + 1), SQL_C_SLONG, &values[c], 0, &lengths[c]);
        while (SQL_SUCCEEDED(rc)) {
          rc = SQLFetch(st);
          // SQL_NO_DATA is the normal end. It does not count as SQL_SUCCEEDED, so the check below
          // has to name it apart from the errors.
          if (rc == SQL_NO_DATA) break;
          for (size_t c = 0; c < values.size() && SQL_SUCCEEDED(rc); ++c)
            out.push_back(lengths[c] == SQL_NULL_DATA ? 0L : long(values[c]));
        }
        if (rc != SQL_NO_DATA && !SQL_SUCCEEDED(rc)) {
          try {
            // The exception is built from the diagnostics of st, so it must be thrown before the
            // handle is given back. The catch returns the statement marked as failed and passes
            // the exception on to the retry loop.
            db->ThrowDBException(rc, st);
          } catch (...) {
            AfxGiveBackKeptRead(hdbc, text, st, generation, false);
            throw;
          }
        }
        AfxGiveBackKeptRead(hdbc, text, st, generation, true);
        return true;
      },
      NoHook);
}

// asNumber[i]: 0 (or past its end) binds values[i] as text, kBoundReal as a real number read from
// the text, any other value as a whole number.
int CDatabNet::ExecuteBoundNet(CString sql, const CStringArray& values, const CArray<int, int>& asNumber,
                               long* rowsChanged) {
  std::vector<AfxParamValue> bound(size_t(values.GetSize()));
  for (int i = 0; i < values.GetSize(); ++i) {
    // With values "A", "12", "7" and asNumber 0, 1 the first is bound as text, the second as the
    // whole number 12, and the third, past the end of asNumber, as text again. A whole number
    // without leading digits becomes 0.
    const int kind = i < asNumber.GetSize() ? asNumber[i] : 0;
    if (kind == kBoundReal)
      bound[size_t(i)] = AfxParamValue::Real(std::strtod(values[i].GetString(), nullptr));
    else if (kind)
      bound[size_t(i)] = AfxParamValue::Whole(atol(values[i]));
    else
      bound[size_t(i)] = AfxParamValue::Text(values[i].GetString(), values[i].str().size());
  }
  return ExecuteBoundValues(this, sql, bound.data(), bound.size(), rowsChanged);
}

// Binds the values in order to the markers of the statement and runs it. The text is the key of
// the kept statement, so values belong in the parameters: a value written into the text would make
// a new statement for each row.
int ExecuteBoundValues(CDatabNet* db, const CString& sql, const AfxParamValue* values, size_t n,
                       long* rowsChanged) {
  db->m_blok.m_strStatement = sql;
  const std::string text = sql.str();
  const SQLHDBC hdbc = db->m_hdbc;
  // -1 means that the number of rows is unknown; the caller finds it when the statement fails.
  if (rowsChanged) *rowsChanged = -1;
  return RetryLoop(
      db->m_blok, db, IDS_OP_EXECUTE, db->m_strLastState, db->m_strLastNative, 0,
      [&]() -> bool {
        // The statement is kept prepared by its text on the connection, its parameters bound to
        // buffers kept with it: a run of rows written with one text prepares, translates and binds
        // it once.
        SQLRETURN rc = SQL_SUCCESS;
        SQLHSTMT failed = SQL_NULL_HSTMT;
        SQLHSTMT st = AfxTakeKeptStatement(hdbc, text, &rc, &failed);
        if (st == SQL_NULL_HSTMT) {
          // Two kinds of failure: without a handle the error is looked up on the connection, with
          // one the diagnostics sit on that handle. In the second case the handle belongs to this
          // function, which frees it once the exception has been built.
          if (failed == SQL_NULL_HSTMT) db->ThrowDBException(rc);
          try {
            db->ThrowDBException(rc, failed);
          } catch (...) {
            SQLFreeHandle(SQL_HANDLE_STMT, failed);
            throw;
          }
        }
        rc = AfxBindKeptParameters(st, values, n);
        if (SQL_SUCCEEDED(rc)) rc = SQLExecute(st);
        // SQL_NO_DATA is how ODBC answers an update or delete that touched no row. It passes as
        // success and gives a row count of 0 below.
        if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) {
          try {
            db->ThrowDBException(rc, st);
          } catch (...) {
            AfxGiveBackKeptStatement(hdbc, text, st, false);
            throw;
          }
        }
        // Read while the statement is still held: after it is given back another operation could
        // run it and change the count.
        if (rowsChanged) {
          SQLLEN changed = 0;
          if (rc != SQL_NO_DATA && !SQL_SUCCEEDED(SQLRowCount(st, &changed))) changed = -1;
          *rowsChanged = long(changed);
        }
        AfxGiveBackKeptStatement(hdbc, text, st, true, true);
        return true;
      },
      NoHook);
}

// joined must itself contain table. For table A joined with B, kind 1 gives "UPDATE A INNER JOIN B
// ON ... SET ...", the others "UPDATE A SET ... FROM A INNER JOIN B ON ...". The clauses go into
// the text as they are, so names that need brackets must bring them.
int CDatabNet::ExecuteJoinUpdate(CString table, CString joined, CString setClause, CString where) {
  CString sql = m_nDBMS == 1 ? "UPDATE " + joined + " SET " + setClause
                             : "UPDATE " + table + " SET " + setClause + " FROM " + joined;
  if (!where.IsEmpty()) sql += " WHERE " + where;
  TRACELONG(sql);
  return ExecuteSQLNet(sql);
}

// The same two dialects for deleting: "DELETE A.* FROM A INNER JOIN B ..." for kind 1, "DELETE
// FROM A FROM A INNER JOIN B ..." for the others. Rows go from table alone, not from the tables it
// is joined with.
int CDatabNet::ExecuteJoinDelete(CString table, CString joined, CString where) {
  CString sql =
      m_nDBMS == 1 ? "DELETE " + table + ".* FROM " + joined : "DELETE FROM " + table + " FROM " + joined;
  if (!where.IsEmpty()) sql += " WHERE " + where;
  TRACELONG(sql);
  return ExecuteSQLNet(sql);
}

// The answer is an index into the table lists, so 0 is a hit: test with >= 0, not for truth.
int CDatabNet::FindObject(CString name, const char* type) {
  name = CatalogueName(name);
  for (int i = 0; i < m_tableNames.GetSize(); ++i)
    if (m_tableTypes[i] == type && m_tableNames[i] == name) return i;
  return -1;
}

int CDatabNet::isTable(CString name) {
  return FindObject(name, "TABLE");
}

int CDatabNet::isQuery(CString name) {
  // Stored queries appear in the catalogue under several types, depending on the driver and the
  // query, so the three are tried in turn and the first hit wins.
  int i = FindObject(name, "VIEW");
  if (i < 0) i = FindObject(name, "PROCEDURE");
  if (i < 0) i = FindObject(name, "FUNCTION");
  return i;
}

int CDatabNet::isLinked(CString name) {
  return FindObject(name, "SYNONYM");
}

bool CDatabNet::GetStatFuncTable(CString func, CString table, CString field, long& value) {
  // Table and field are put in brackets here, so they must come without them. The recordset gets a
  // SELECT as its text, which ColumnsOf recognises, so no catalogue search is made for it.
  CRecordNet rs(this, "SELECT " + func + "([" + field + "]) AS FuncF FROM [" + table + "]");
  if (sOpen(&rs, 1) != 1) return false;
  // No row at all counts as 0 and as success. On the answer false, value is left as the caller had
  // it.
  if (rs.IsEOF()) {
    value = 0;
    rs.Close();
    return true;
  }
  CString text;
  // The cast picks the overload by index: a plain 0 would fit the column name pointer as well.
  if (rs.GetFieldValueNet((short)0, text) != 1) {
    rs.Close();
    return false;
  }
  // Text without leading digits reads as 0, so a result of 0 does not tell an empty table from a
  // real maximum of 0.
  value = atoi(text);
  rs.Close();
  return true;
}

bool CDatabNet::GetMaxTable(CString table, CString field, long& value) {
  return GetStatFuncTable("Max", table, field, value);
}

bool CDatabNet::GetCountTable(CString table, CString field, long& value) {
  return GetStatFuncTable("Count", table, field, value);
}

// ---------------------------------------------------------------------------------------------
// CRecordNet

CRecordNet::CRecordNet() : CRecordset(nullptr), m_pSharedDb(nullptr), m_nNext(1) {}

CRecordNet::CRecordNet(CDatabNet* db, CString tableOrSql) : CRecordset(db), m_pSharedDb(nullptr), m_nNext(1) {
  InitRecordNet(db, tableOrSql);
}

CRecordNet::~CRecordNet() {
  // Inside the destructor Close is the one of this class, so a private connection from mode 2 is
  // freed as well.
  try {
    Close();
  } catch (CException* e) {
    e->Delete();
  }
}

// Can be called again to point the object at another table. Without an open database the column
// list is empty and isField answers -1 for every name.
void CRecordNet::InitRecordNet(CDatabNet* db, CString tableOrSql) {
  m_pDatabase = db;
  m_blok.InitBlok(db);
  m_strTableOrSql = tableOrSql;
  m_blok.m_strStatement = tableOrSql;
  if (db && db->IsOpen())
    ColumnsOf(db, tableOrSql, m_columns);
  else
    m_columns.RemoveAll();
  m_strLastState.Empty();
  m_strLastNative.Empty();
}

CDatabNet* CRecordNet::GetDatabNet() {
  // The cast is unchecked: m_pDatabase must have been set from a CDatabNet. A recordset made by
  // the default constructor therefore needs InitRecordNet, or a database assigned to it, before
  // its first operation.
  return static_cast<CDatabNet*>(m_pDatabase);
}

void CRecordNet::ThrowDBException(RETCODE nRetCode, SQLHSTMT hstmt) {
  CRecordset::ThrowDBException(nRetCode, hstmt);
}

int CRecordNet::OpenNet(CString sql, DWORD options, CString keyField, UINT openType) {
  // In dynaset mode the caller's snapshot turns into a dynaset; a forward-only request stays,
  // since such a reader does not scroll or edit.
  if (g_isdynaset && openType != CRecordset::forwardOnly) openType = CRecordset::dynaset;
  return OpenNet(sql, options, keyField, openType, 1);
}

// mode 0 opens as asked, 1 may change the open type, 2 may move the recordset to a private
// connection (see RemoveForwardOnlyIf). Besides the answers of the retry loop it can return -2,
// when a key field is given but no table is known.
int CRecordNet::OpenNet(CString sql, DWORD options, CString keyField, UINT openType, UINT mode) {
  // A private connection of an earlier open is given back first: every open starts on the shared
  // database.
  if (m_pSharedDb) CRecordNet::Close();
  // An empty sql means the table or query given at InitRecordNet. If that is empty too, a null
  // pointer is passed to Open below.
  CString text = !sql.IsEmpty() ? sql : m_strTableOrSql;
  m_strLastState.Empty();
  m_strLastNative.Empty();
  // The next number is found before the open, and a failure there leaves the recordset unopened.
  if (!keyField.IsEmpty()) {
    int r = GetNumNext(keyField);
    if (r != 1) return r;
  }
  // Must come before GetDatabNet: mode 2 replaces m_pDatabase, and the retry loop has to work with
  // the connection that the recordset really uses.
  RemoveForwardOnlyIf(mode, openType);
  CDatabNet* db = GetDatabNet();
  // Kept for RequeryNet, which may have to open the recordset again with the same text.
  m_strOpenedText = text;
  return RetryLoop(
      m_blok, db, IDS_OP_OPEN_RS, m_strLastState, m_strLastNative, 0,
      [&]() -> bool {
        if (IsOpen()) CRecordset::Close();
        return Open(openType, text.IsEmpty() ? nullptr : (LPCTSTR)text, options) != FALSE;
      },
      [&](CDBException*) {
        TRACE_("error CRecordNet::OpenNet()\n" + GetSQL() + "\n");
        if (m_blok.m_strStatement.IsEmpty()) m_blok.m_strStatement = "'" + GetSQL() + "'";
      });
}

// m_pSharedDb is set only while the recordset owns a private connection. The order matters: the
// recordset is closed on that connection first, then the shared pointer is put back, and the
// private database is deleted last.
void CRecordNet::Close() {
  if (IsOpen()) CRecordset::Close();
  if (m_pSharedDb) {
    CDatabNet* priv = GetDatabNet();
    m_pDatabase = m_pSharedDb;
    m_pSharedDb = nullptr;
    delete priv;
  }
}

int CRecordNet::RequeryNet() {
  // The framework closes a recordset whose requery fails: after a lock the next attempt opens it
  // again as it was opened, so that the wait goes on instead of failing on a closed recordset.
  const bool wasOpen = IsOpen() != FALSE;
  // Taken before the first attempt, because a failed requery can close the recordset and these two
  // values are needed to open it again.
  const UINT openType = GetOpenType();
  const DWORD options = GetOptions();
  return RetryLoop(
      m_blok, GetDatabNet(), IDS_OP_REQUERY, m_strLastState, m_strLastNative, 0,
      [&]() -> bool {
        if (wasOpen && !IsOpen())
          return Open(openType, m_strOpenedText.IsEmpty() ? nullptr : (LPCTSTR)m_strOpenedText, options) !=
                 FALSE;
        return Requery() != FALSE;
      },
      NoHook);
}

int CRecordNet::DeleteNet() {
  return RetryLoop(
      m_blok, GetDatabNet(), IDS_OP_DELETE, m_strLastState, m_strLastNative, 0,
      [&]() -> bool {
        Delete();
        return true;
      },
      NoHook);
}

// With countDuplicates 1 the dial starts from the next free number, and a duplicate key is not an
// error: the pending row is dropped, m_nNext takes the dial's number and the answer is 1. A caller
// that must know whether the row was written has to compare m_nNext.
int CRecordNet::UpdateNet(int countDuplicates) {
  if (countDuplicates == 1) m_blok.m_nDuplicates = m_nNext;
  CString message;
  int r = RetryLoop(
      m_blok, GetDatabNet(), IDS_OP_UPDATE, m_strLastState, m_strLastNative, countDuplicates,
      [&]() -> bool {
        // The framework answers FALSE when no field differs from the row: the row already holds
        // what was asked, which is no failure.
        Update();
        return true;
      },
      [&](CDBException* e) { message = e->m_strError; });
  if (r == 3) {
    // A counted duplicate: the row is not written, the next free number moves on.
    m_nNext = m_blok.m_nDuplicates;
    // Leaves add or edit mode, so that the next AddNew or move does not meet the rejected row.
    if (GetEditMode() != noMode) CancelUpdate();
    return 1;
  }
  // Puts back the text of the last exception, which the hook saved before the classifier ran.
  if (r != 1 && !message.IsEmpty()) m_blok.m_strError = message;
  return r;
}

int CRecordNet::GetFieldValueNet(const char* column, CString& value) {
  return RetryLoop(
      m_blok, GetDatabNet(), IDS_OP_FIELD, m_strLastState, m_strLastNative, 0,
      [&]() -> bool {
        GetFieldValue(column, value);
        return true;
      },
      NoHook);
}

int CRecordNet::GetFieldValueNet(short index, CString& value) {
  return RetryLoop(
      m_blok, GetDatabNet(), IDS_OP_FIELD, m_strLastState, m_strLastNative, 0,
      [&]() -> bool {
        GetFieldValue(index, value);
        return true;
      },
      NoHook);
}

// Answers the position in the column list or -1. A recordset built on a SELECT has an empty list,
// so -1 there says nothing about the columns of its result.
int CRecordNet::isField(CString name) {
  name = CatalogueName(name);
  for (int i = 0; i < m_columns.GetSize(); ++i)
    if (m_columns[i] == name) return i;
  return -1;
}

void CRecordNet::AddAND(CString condition) {
  ::AddAND(m_strFilter, condition);
}

int CRecordNet::GetNumNext(CString keyField) {
  // A SELECT cannot serve here: the text is used as a table name in front of the key field and
  // after FROM.
  CString table = m_strTableOrSql.IsEmpty() ? GetDefaultSQL() : m_strTableOrSql;
  if (table.IsEmpty()) return -2;
  CString sql = "SELECT Max(" + table + "." + keyField + ") AS " + keyField + " FROM " + table + ";";
  CDatabNet* db = GetDatabNet();
  // The query's own text names it in its message only: later failures name the recordset's text.
  struct KeepStatement {
    CString& text;
    CString kept;
    // Runs on each way out of the function, including the early returns after a failure whose hook
    // has replaced the statement text.
    ~KeepStatement() { text = kept; }
  } keep{m_blok.m_strStatement, m_blok.m_strStatement};
  // Built without a database and given one afterwards, so no column list is read for a query of a
  // single value.
  CRecordNet tmp;
  tmp.m_pDatabase = db;
  tmp.m_blok.InitBlok(db);
  m_blok.BeginOperation(IDS_OP_NEXTNUM);
  int r = RetryLoop(
      m_blok, db, IDS_OP_NEXTNUM, m_strLastState, m_strLastNative, 0,
      [&]() -> bool {
        if (tmp.IsOpen()) tmp.CRecordset::Close();
        // Opened directly, not through OpenNet, so neither the dynaset flag nor
        // RemoveForwardOnlyIf touches this read.
        return tmp.Open(CRecordset::forwardOnly, sql, CRecordset::readOnly) != FALSE;
      },
      [&](CDBException*) { m_blok.m_strStatement = "'" + sql + "'"; });
  if (r != 1) return r;
  if (tmp.IsEOF()) {
    m_nNext = 1;
  } else {
    CString text;
    r = RetryLoop(
        m_blok, db, IDS_OP_NEXTNUM, m_strLastState, m_strLastNative, 0,
        [&]() -> bool {
          tmp.GetFieldValue(keyField, text);
          return true;
        },
        [&](CDBException*) { m_blok.m_strStatement = table + "." + keyField; });
    if (r != 1) return r;
    // A maximum of 41 gives 42. On an empty table Max yields a null, and text without digits reads
    // as 0, so numbering starts at 1.
    m_nNext = strtol(text, nullptr, 10) + 1;
  }
  tmp.CRecordset::Close();
  return 1;
}

// Acts only for database kind 2 and a recordset with bound fields; an open type of (UINT)-1 is
// left alone. The answer tells whether openType was changed, so it is false in mode 2 even when
// the connection was swapped.
bool CRecordNet::RemoveForwardOnlyIf(UINT mode, UINT& openType) {
  CDatabNet* db = GetDatabNet();
  if (!db || db->m_nDBMS != 2 || m_nFields == 0 || openType == (UINT)-1 || mode == 0) return false;
  if (mode == 1) {
    UINT before = openType;
    // Clears the bit of value 2 and sets the bit of value 1, so each of the types 0 to 3 ends as
    // 1: 2 becomes 0 and then 1, 3 becomes 1.
    openType = (openType & ~2u) | 1u;
    return openType != before;
  }
  if (mode == 2) {
    if (IsOpen()) CRecordset::Close();
    CDatabNet* priv = new CDatabNet;
    // If the private connection cannot be opened, the recordset stays on the shared one and the
    // open goes on there.
    if (priv->OpenNet(db->GetConnect(), 1) != 1) {
      delete priv;
      return false;
    }
    // Marks the new connection as owned by this recordset until Close. m_pSharedDb must be null on
    // entry, which OpenNet ensures by closing first; otherwise the earlier private connection
    // would be lost.
    m_pSharedDb = db;
    m_pDatabase = priv;
  }
  return false;
}

// Success is exactly 1. Failures include -1, so the answer must be compared with 1 and not tested
// for truth. The empty sql makes OpenNet use the text given at construction.
int sOpen(CRecordNet* rs, int kind) {
  UINT type = GetIsDynaset() ? CRecordset::dynaset : CRecordset::snapshot;
  switch (kind) {
    case 1:
      return rs->OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly);
    case 2:
      return rs->OpenNet("", CRecordset::appendOnly | CRecordset::optimizeBulkAdd, "", type);
    default:
      return rs->OpenNet("", CRecordset::none, "", type);
  }
}
