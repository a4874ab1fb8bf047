/*
 * Questions an ODBC connection or statement about its product, user, reserved words and last
 * error, and has the Access driver compact a database file. The connection helpers turn a refused
 * query into an empty or blank result, so callers see no exception. Compaction goes through the
 * ODBC installer and needs no open connection.
 */
#include "tolvar/DbmsInfo.h"

#include "db/Odbc.h"

#include <odbcinst.h>

#include <vector>

#include "core/Path.h"
#include "system/CompactStats.h"
#include "tolvar/StrFunc.h"

CString GetDBMSName(void* hdbc) {
  char buf[1000] = "";
  SQLSMALLINT len = 0;
  if (SQLGetInfo(static_cast<SQLHDBC>(hdbc), SQL_DBMS_NAME, buf, sizeof buf, &len) != SQL_SUCCESS) return CString();
  return CString(buf);
}

// Matches a part of the name in any case, so "Microsoft SQL Server" gives 2. An unknown name gives
// 0, and so does the empty one GetDBMSName returns on failure.
int GetDBMSType(CString name) {
  name.MakeUpper();
  if (name.Find("ACCESS") >= 0) return 1;
  if (name.Find("SQL SERVER") >= 0) return 2;
  if (name.Find("ORACLE") >= 0) return 3;
  if (name.Find("DBASE") >= 0) return 4;
  return 0;
}

int GetDBMSType(void* hdbc) { return GetDBMSType(GetDBMSName(hdbc)); }

CString GetCurUser(void* hdbc) {
  char buf[99] = "";
  SQLSMALLINT len = 0;
  if (SQLGetInfo(static_cast<SQLHDBC>(hdbc), SQL_USER_NAME, buf, sizeof buf, &len) != SQL_SUCCESS) return CString();
  return CString(buf);
}

short GetSQL_Keywords(void* hdbc, CString* keywords) {
  SQLSMALLINT len = 0;
  SQLRETURN rc = SQLGetInfo(static_cast<SQLHDBC>(hdbc), SQL_KEYWORDS, nullptr, 0, &len);
  // The first call only measures. Of the three spare bytes one lies before the text and the rest
  // leave room for its end: a length of 10 gives 13 bytes, 12 of them offered to the driver.
  std::vector<char> buf(static_cast<size_t>(len > 0 ? len : 0) + 3, '\0');
  rc = SQLGetInfo(static_cast<SQLHDBC>(hdbc), SQL_KEYWORDS, buf.data() + 1, static_cast<SQLSMALLINT>(buf.size() - 1), &len);
  if (rc != SQL_SUCCESS) {
    if (keywords) *keywords = CString(std::string(buf.size(), ' '));
    return rc;
  }
  // With a comma at both ends, the first and last words can also be found as ",WORD,".
  if (keywords) *keywords = "," + CString(buf.data() + 1) + ",";
  return 0;
}

bool GetSQLError(void* hstmt, CString& text) {
  SQLCHAR state[6] = "";
  SQLINTEGER native = 0;
  SQLCHAR msg[1000] = "";
  SQLSMALLINT len = 0;
  SQLRETURN rc = SQLGetDiagRec(SQL_HANDLE_STMT, static_cast<SQLHSTMT>(hstmt), 1, state, &native, msg, sizeof msg, &len);
  text = (rc == SQL_SUCCESS) ? CString(reinterpret_cast<char*>(msg)) : CString();
  return rc == SQL_SUCCESS;
}

CString SQLError(void* hstmt) {
  SQLCHAR state[6] = "";
  SQLINTEGER native = 0;
  SQLCHAR msg[500] = "";
  SQLSMALLINT len = 0;
  SQLRETURN rc = SQLGetDiagRec(SQL_HANDLE_STMT, static_cast<SQLHSTMT>(hstmt), 1, state, &native, msg, sizeof msg, &len);
  // SQL_SUCCESS_WITH_INFO means the message was cut to the buffer; the shortened text is still
  // returned, after its five-character state.
  if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO) return CString();
  return CString(reinterpret_cast<char*>(state)) + CString(reinterpret_cast<char*>(msg));
}

int CompactDBDriver(HWND parent, CString file, CString driver) {
  // The attribute list is built to its exact length: "COMPACT_DB=<file> <file>" and two zeros.
  std::string attrs = "COMPACT_DB=" + file.str() + " " + file.str();
  // The installer reads a list of zero-ended strings closed by an empty one, hence the second
  // zero.
  attrs.push_back('\0');
  attrs.push_back('\0');
  return SQLConfigDataSource(reinterpret_cast<HWND>(parent), ODBC_ADD_DSN, driver, attrs.data()) ? 1 : 0;
}

int CompactDB(HWND parent, CString file) {
  int rc = CompactDBDriver(parent, file, "Microsoft Access Driver (*.mdb)");
  // Tried only after the first name fails: the newer driver is registered under a different name.
  if (!rc) rc = CompactDBDriver(parent, file, "Microsoft Access Driver (*.mdb, *.accdb)");
  return rc;
}

bool GetCRSA(CString file, unsigned long* size, long& reclaim) {
  // "base" becomes "base.mdb", while "BASE.MDB" stays as it is.
  if (lower(file.Right(4)) != ".mdb") file += ".mdb";
  if (size) {
    FILE* f = fopen(ulm::ResolvePath(file.str()).c_str(), "rb");
    if (!f) return false;
    fseek(f, 0, SEEK_END);
    *size = static_cast<unsigned long>(ftell(f)) & 0xFFFFFFFFul;
    fclose(f);
  }
  return ulm::GetCompactReclaimableSpace(file, reclaim);
}
