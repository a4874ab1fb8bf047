// The meta database object: properties of the database system, opening and closing, the one
// statement executor, and the native type names of the connection.
#include "tolvar/MetaDatabase.h"

#include <cstdlib>
#include <cstring>

#include "core/CFile.h"
#include "core/MessageBox.h"
#include "db/Odbc.h"
#include "tolvar/DbmsInfo.h"
#include "tolvar/MetaApp.h"
#include "tolvar/ProfileFunc.h"
#include "tolvar/StrFunc.h"
#include "tolvar/StringRc.h"
#include "res/resource.h"

namespace {

// A failed question gives an empty string. A value too long for the buffer still counts as success
// and comes back cut, since SQL_SUCCEEDED also accepts SQL_SUCCESS_WITH_INFO.
CString InfoText(SQLHDBC h, SQLUSMALLINT what) {
  char buf[100] = {0};
  SQLSMALLINT len = 0;
  if (!SQL_SUCCEEDED(SQLGetInfo(h, what, buf, 99, &len))) return CString();
  return CString(buf);
}

}  // namespace

// ODBC versions begin with two-digit groups, so "04.00.0000" is cut to "04.00" and read as 4.0.
double ODBPROP::GetVersion() const { return std::atof(m_strDBMSVer.Left(5).str().c_str()); }

bool ODBPROP::Init(void* hdbc) {
  m_hdbc = hdbc;
  SQLHDBC h = static_cast<SQLHDBC>(hdbc);
  CString user = InfoText(h, SQL_USER_NAME), name = InfoText(h, SQL_DBMS_NAME), ver = InfoText(h, SQL_DBMS_VER),
          quote = InfoText(h, SQL_IDENTIFIER_QUOTE_CHAR);
  SQLUSMALLINT maxLen = 0;
  SQLRETURN rcLen = SQLGetInfo(h, SQL_MAX_TABLE_NAME_LEN, &maxLen, sizeof maxLen, nullptr);
  SQLUINTEGER create = 0, rules = 0;
  SQLRETURN rcCreate = SQLGetInfo(h, SQL_CREATE_TABLE, &create, sizeof create, nullptr);
  SQLRETURN rcRules = SQLGetInfo(h, SQL_SQL92_FOREIGN_KEY_DELETE_RULE, &rules, sizeof rules, nullptr);
  // Only the name length is indispensable. Leaving here, before the assignments, keeps the earlier
  // properties except m_hdbc. A failed question about CREATE TABLE or delete rules merely turns
  // its flags off.
  if (rcLen != SQL_SUCCESS) return false;
  m_strUserName = user;
  m_strDBMSName = name;
  m_strDBMSVer = ver;
  m_strQuoteChar = quote.Left(1);
  // Name and version must be stored before this line, as GetVersion() reads m_strDBMSVer. An
  // ACCESS of version "04.00.0000" passes the test, one of "12.00.0000" does not.
  m_bJetDAO = upper(m_strDBMSName) == "ACCESS" && GetVersion() <= 4.0;
  SetDBMSTypeByName();
  m_nMaxTableNameLen = maxLen;
  bool c = rcCreate == SQL_SUCCESS, r = rcRules == SQL_SUCCESS;
  m_bColumnConstraint = c && IsContain(static_cast<long>(create), SQL_CT_COLUMN_CONSTRAINT);
  m_bColumnDefault = c && IsContain(static_cast<long>(create), SQL_CT_COLUMN_DEFAULT);
  m_bDeleteCascade = r && IsContain(static_cast<long>(rules), SQL_SFKD_CASCADE);
  m_bDeleteSetNull = r && IsContain(static_cast<long>(rules), SQL_SFKD_SET_NULL);
  m_bDeleteSetDefault = r && IsContain(static_cast<long>(rules), SQL_SFKD_SET_DEFAULT);
  m_bDeleteNoAction = r && IsContain(static_cast<long>(rules), SQL_SFKD_NO_ACTION);
  return true;
}

int ODBPROP::SetDBMSTypeByName() { return m_nDBMSType = ::GetDBMSType(m_strDBMSName); }

// Either filter alone is enough. Without one, the delete or the update rule must be 2 or 4: rules
// 1 and 4 pass, 1 and 3 do not.
bool ODBPROP::IsRelationPossible(CZerendRelationFields* rel) {
  if (!rel->m_strFiltr.IsEmpty() || !rel->m_strFiltr1.IsEmpty()) return true;
  auto rule = [](int v) { return v == 2 || v == 4; };
  return rule(rel->m_nOnDelete) || rule(rel->m_nOnUpdate);
}

CZerendDatabase::CZerendDatabase() = default;

CZerendDatabase::CZerendDatabase(CZerendApp* app, int region, CString connect, DWORD options) {
  InitDB(app, region, connect, options);
}

CZerendDatabase::~CZerendDatabase() = default;

// Only stores the settings; the connection is made by the first Open().
void CZerendDatabase::InitDB(CZerendApp* app, int region, CString connect, DWORD options) {
  m_pApp = app;
  m_nRegion = region;
  m_strOpenConnect = connect;
  m_dwOpenOptions = options;
}

bool CZerendDatabase::Open() {
  // This makes Open() cheap enough to stand at the head of other methods, and it also ends the
  // nested call made by GetFieldTypes() below.
  if (IsOpen()) return true;
  // Unless the caller forces the dialog, a connect string that is not sufficient fails instead of
  // prompting the user.
  if (!(m_dwOpenOptions & CDatabase::forceOdbcDialog)) m_dwOpenOptions |= CDatabase::noOdbcDialog;
  try {
    if (!OpenEx(m_strOpenConnect, m_dwOpenOptions)) return false;
  } catch (CDBException* e) {
    e->Delete();
    return false;
  }
  m_strDBName = GetDatabaseName();
  if (!ODBPROP::Init(m_hdbc)) return false;
  // This needs m_bJetDAO from Init. A database reported as "city" becomes "city.mdb", a name that
  // already has the ending stays.
  if (m_bJetDAO && lower(m_strDBName.Right(4)) != ".mdb") m_strDBName += ".mdb";
  GetFieldTypes();
  return true;
}

void CZerendDatabase::Close(bool odbc, bool /*dao*/) {
  // Only the odbc flag closes anything, so ReOpen(false, true) leaves a live connection as it is.
  if (odbc && IsOpen()) CDatabase::Close();
}

bool CZerendDatabase::ReOpen(bool odbc, bool dao) {
  Close(odbc, dao);
  return Open();
}

void CZerendDatabase::ExecuteSQL(CString sql, int /*useDAO*/, CStdioFile* log) {
  trim(sql);
  TRACELONG(sql + "\n");
  bool logging = log && log->m_hFile != CFile::hFileNull;
  // Time and statement are written before the run, so the log also shows a statement that fails.
  if (logging) {
    log->WriteString(strtime1() + "\n");
    log->WriteString(sql + ";\n");
  }
  try {
    CDatabase::ExecuteSQL(sql);
  } catch (CDBException* e) {
    if (logging) {
      log->WriteString(strtime1() + "\n");
      log->WriteString("  Error: " + e->m_strError);
    }
    // The same exception object goes on to the caller, who must Delete() it; deleting it here
    // would leave the caller a dead pointer.
    throw;
  }
}

bool CZerendDatabase::QuoteIdent(const CString& name, CString& quoted, bool showError) const {
  // Our Access-compatible driver quotes with brackets or its quote character, neither of which
  // can stand inside the name it closes; other drivers double their quote.
  if (IsAccessFile()) {
    // "a]b" cannot go in brackets and takes the quote character instead. A name holding both has
    // no quoted form: the result is false and quoted stays untouched.
    if (name.Find(']') < 0) {
      quoted = "[" + name + "]";
      return true;
    }
    if (!m_strQuoteChar.IsEmpty() && name.Find(m_strQuoteChar) < 0) {
      quoted = m_strQuoteChar + name + m_strQuoteChar;
      return true;
    }
    if (showError) AfxMessageBoxFE(IDS_META_BAD_NAME, name.GetString());
    return false;
  }
  quoted = QuoteName(name);
  return true;
}

// Returns the first type the driver lists for sqlType that has a fitting number of creation
// parameters, a sufficient size and, if asked, automatic numbering; "" means none. params is
// written only on success.
CString CZerendDatabase::GetFieldType(int sqlType, int minParams, int maxParams, int* params, int minSize,
                                      bool autoIncrement) {
  if (!Open()) return CString();
  SQLHSTMT h = SQL_NULL_HSTMT;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, m_hdbc, &h))) return CString();
  CString result;
  char typeName[101] = {0}, createParams[101] = {0};
  SQLINTEGER columnSize = 0;
  SQLSMALLINT autoInc = 0;
  SQLLEN indName = 0, indSize = 0, indParams = 0, indAuto = 0;
  if (SQL_SUCCEEDED(SQLGetTypeInfo(h, static_cast<SQLSMALLINT>(sqlType)))) {
    SQLBindCol(h, 1, SQL_C_CHAR, typeName, sizeof typeName, &indName);
    SQLBindCol(h, 3, SQL_C_SLONG, &columnSize, 0, &indSize);
    SQLBindCol(h, 6, SQL_C_CHAR, createParams, sizeof createParams, &indParams);
    SQLBindCol(h, 12, SQL_C_SSHORT, &autoInc, 0, &indAuto);
    for (;;) {
      // A NULL column leaves its bound buffer as it was, so values of the previous row must be
      // cleared before each fetch.
      createParams[0] = 0;
      autoInc = 0;
      columnSize = 0;
      SQLRETURN rc = SQLFetch(h);
      if (!SQL_SUCCEEDED(rc)) {
        if (rc != SQL_NO_DATA) {
          CString text;
          GetSQLError(h, text);
          TRACELONG(text + "\n");
        }
        break;
      }
      // Counts creation parameters by the comma: "precision,scale" gives 2, "length" gives 1, NULL
      // or empty text gives 0.
      int n = indParams == SQL_NULL_DATA || createParams[0] == 0 ? 0 : std::strchr(createParams, ',') ? 2 : 1;
      if (indAuto == SQL_NULL_DATA) autoInc = 0;
      if (indSize == SQL_NULL_DATA) columnSize = 0;
      if ((!autoIncrement || autoInc == 1) && minParams <= n && n <= maxParams && columnSize >= minSize) {
        result = typeName;
        if (params) *params = n;
        break;
      }
    }
  }
  SQLFreeHandle(SQL_HANDLE_STMT, h);
  return result;
}

void CZerendDatabase::GetFieldTypes() {
  if (!Open()) return;
  m_mapTypeNames.RemoveAll();
  CString varchar = GetFieldTypeS(SQL_VARCHAR), chr = GetFieldTypeS(SQL_CHAR);
  // Either character type stands in for the other, and varchar later serves as the last resort for
  // numbers and times.
  if (chr.IsEmpty()) chr = varchar;
  if (varchar.IsEmpty()) varchar = chr;
  m_mapTypeNames[SQL_VARCHAR] = varchar;
  m_mapTypeNames[SQL_CHAR] = chr;
  m_mapTypeNames[SQL_LONGVARCHAR] = GetFieldType0(SQL_LONGVARCHAR);
  m_mapTypeNames[SQL_LONGVARBINARY] = GetFieldType0(SQL_LONGVARBINARY);
  CString dbl = GetFieldType(SQL_DOUBLE, 0, 0, nullptr, 15, false);
  // Fallbacks run from the exact type to a wider one: double takes a float of 15 digits, and real
  // takes whatever was found for double.
  if (dbl.IsEmpty()) dbl = GetFieldType(SQL_FLOAT, 0, 0, nullptr, 15, false);
  CString real = GetFieldType(SQL_REAL, 0, 0, nullptr, 7, false);
  if (real.IsEmpty()) real = dbl;
  m_mapTypeNames[SQL_DOUBLE] = dbl;
  m_mapTypeNames[SQL_REAL] = real;
  int p = 0;
  CString numeric = GetFieldType(SQL_NUMERIC, 0, 2, &p, 19, false);
  if (numeric.IsEmpty()) numeric = GetFieldType(SQL_DECIMAL, 0, 2, &p, 19, false);
  if (numeric.IsEmpty()) {
    p = 0;
    // p is zeroed so that the loop below adds no precision to a substitute that takes none.
    numeric = dbl.IsEmpty() ? varchar + "(19)" : dbl;
  }
  static const struct {
    int code;
    const char* suffix;
  } small[] = {{SQL_BIT, "(1,0)"}, {SQL_TINYINT, "(3,0)"}, {SQL_SMALLINT, "(5,0)"}, {SQL_INTEGER, "(9,0)"}};
  for (const auto& s : small) {
    CString name = GetFieldType0(s.code);
    // When the driver has no small type of its own, the numeric type is used with a matching
    // precision: a type named NUMERIC with two parameters gives NUMERIC(5,0) for SQL_SMALLINT.
    // With fewer parameters the bare name is taken.
    if (name.IsEmpty()) name = p == 2 ? numeric + s.suffix : numeric;
    m_mapTypeNames[s.code] = name;
  }
  CString counter = GetFieldTypeI(SQL_INTEGER);
  // This must follow the loop, which fills the SQL_INTEGER entry used here.
  if (counter.IsEmpty()) counter = m_mapTypeNames[SQL_INTEGER];
  m_mapTypeNames[kSqlCounter] = counter;
  CString stamp = GetFieldType0(SQL_TIMESTAMP);
  // A driver of ODBC 3 may list its date and time type only under the newer code.
  if (stamp.IsEmpty()) stamp = GetFieldType0(SQL_TYPE_TIMESTAMP);
  if (stamp.IsEmpty()) stamp = varchar + "(25)";
  // Whichever code supplied the name, it is stored under SQL_TIMESTAMP, the key that field type 3
  // looks up.
  m_mapTypeNames[SQL_TIMESTAMP] = stamp;
}

// Turns a described field into a native type name and its parameters, using the map that
// GetFieldTypes() fills on opening. False means an unknown field type or number length.
bool CZerendDatabase::GetFieldType(int fieldType, int length, int kind, CString& name, CString& params) {
  params = "";
  long code = 0;
  switch (fieldType) {
    case 1:
      code = SQL_VARCHAR;
      params = "(" + str(length, 0, 0) + ")";
      break;
    case 2:
      // Length 4 is divided by kind: 0 is an integer, 1 a real, 2 a counter. The other lengths
      // ignore kind.
      if (length == 1)
        code = SQL_TINYINT;
      else if (length == 2)
        code = SQL_SMALLINT;
      else if (length == 4 && kind == 0)
        code = SQL_INTEGER;
      else if (length == 4 && kind == 1)
        code = SQL_REAL;
      else if (length == 4 && kind == 2)
        code = kSqlCounter;
      else if (length == 8)
        code = SQL_DOUBLE;
      else
        return false;
      break;
    case 3:
      code = SQL_TIMESTAMP;
      break;
    case 4:
    case 8:
      code = SQL_TINYINT;
      break;
    case 7:
      code = SQL_LONGVARCHAR;
      break;
    case 9:
      code = SQL_BIT;
      break;
    case 10:
      code = SQL_LONGVARBINARY;
      break;
    default:
      return false;
  }
  CString found;
  // A code without a map entry leaves name as the caller passed it, and the result is still true.
  if (m_mapTypeNames.Lookup(code, found)) name = found;
  return true;
}

bool GetFieldType(int sqlType, int size, int /*digits*/, int& fieldType, int& length, int& kind) {
  // The outputs are set first, so an unknown SQL type returns false with -1, 0 and 0.
  fieldType = -1;
  length = 0;
  kind = 0;
  switch (sqlType) {
    case SQL_VARCHAR:
    case SQL_CHAR:
    case SQL_WCHAR:
    case SQL_WVARCHAR:
    case SQL_WLONGVARCHAR:
      fieldType = 1;
      // For text, kind repeats the size: a VARCHAR of 50 gives type 1, length 50, kind 50.
      length = kind = size;
      return true;
    case SQL_LONGVARCHAR:
      fieldType = 7;
      return true;
    case SQL_BIT:
      fieldType = 9;
      return true;
    case SQL_TINYINT:
      fieldType = 2;
      length = 1;
      return true;
    case SQL_SMALLINT:
      fieldType = 2;
      length = 2;
      return true;
    case SQL_INTEGER:
      fieldType = 2;
      length = 4;
      return true;
    case SQL_NUMERIC:
    case SQL_DECIMAL:
    case SQL_REAL:
    case SQL_DOUBLE:
    case SQL_FLOAT:  // a double for drivers that name it so (psqlODBC to ODBC 2 applications)
      fieldType = 2;
      // All these numeric codes come out as length 4, kind 1, which the method above maps to
      // SQL_REAL, so the original code cannot be recovered from the result.
      length = 4;
      kind = 1;
      return true;
    case SQL_DATE:
    case SQL_TIME:
    case SQL_TIMESTAMP:
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
    case SQL_TYPE_TIMESTAMP:
      fieldType = 3;
      return true;
    default:
      return false;
  }
}
