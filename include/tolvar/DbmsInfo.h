// The database system behind an ODBC connection, error texts of statements, and compaction of
// Access databases through the installer.
#pragma once

#include "core/CString.h"

// DBMS kinds: 1 Access, 2 SQL Server, 3 Oracle, 4 dBase, 0 other.
ULM_EXPORT CString GetDBMSName(void* hdbc);
ULM_EXPORT int GetDBMSType(CString name);
ULM_EXPORT int GetDBMSType(void* hdbc);
ULM_EXPORT CString GetCurUser(void* hdbc);
ULM_EXPORT short GetSQL_Keywords(void* hdbc, CString* keywords);
ULM_EXPORT bool GetSQLError(void* hstmt, CString& text);
ULM_EXPORT CString SQLError(void* hstmt);
ULM_EXPORT int CompactDBDriver(HWND parent, CString file, CString driver);
ULM_EXPORT int CompactDB(HWND parent, CString file);
ULM_EXPORT bool GetCRSA(CString file, unsigned long* size, long& reclaim);
