// The registry: a per-user store of keys and values kept in the user's configuration folder
// (current_user.reg, local_machine.reg, classes_root.reg under registry/), reached by the same key
// paths as on the platform. Key paths and value names are compared without regard to case.
//
// The key "Software\ODBC\ODBC.INI" of the current user is the user's ODBC data sources: its subkeys
// are the sources of the file that ODBCINI names (else ~/.odbc.ini) with their attributes as
// string values, and "ODBC Data Sources" lists each source with its driver.
#pragma once

#include "core/wintypes.h"
#include "system/FileSystem.h"
#include "system/Sync.h"

typedef LONG LSTATUS;
typedef DWORD REGSAM;
typedef HKEY* PHKEY;

#define HKEY_CLASSES_ROOT ((HKEY)(uintptr_t)0x80000000u)
#define HKEY_CURRENT_USER ((HKEY)(uintptr_t)0x80000001u)
#define HKEY_LOCAL_MACHINE ((HKEY)(uintptr_t)0x80000002u)
#define HKEY_USERS ((HKEY)(uintptr_t)0x80000003u)

#define REG_NONE 0u
#define REG_SZ 1u
#define REG_EXPAND_SZ 2u
#define REG_BINARY 3u
#define REG_DWORD 4u
#define REG_MULTI_SZ 7u

#define REG_OPTION_NON_VOLATILE 0x00000000u
#define REG_CREATED_NEW_KEY 0x00000001u
#define REG_OPENED_EXISTING_KEY 0x00000002u

#define KEY_QUERY_VALUE 0x0001u
#define KEY_SET_VALUE 0x0002u
#define KEY_CREATE_SUB_KEY 0x0004u
#define KEY_ENUMERATE_SUB_KEYS 0x0008u
#define KEY_NOTIFY 0x0010u
#define KEY_READ 0x20019u
#define KEY_WRITE 0x20006u
#define KEY_EXECUTE KEY_READ
#define KEY_ALL_ACCESS 0xF003Fu

// Results are ERROR_SUCCESS or an error code (ERROR_FILE_NOT_FOUND for a missing key or value,
// ERROR_MORE_DATA for a short buffer, ERROR_NO_MORE_ITEMS past the end of an enumeration ...).
ULM_EXPORT LSTATUS RegOpenKeyEx(HKEY hKey, LPCTSTR lpSubKey, DWORD ulOptions, REGSAM samDesired,
                                PHKEY phkResult);
ULM_EXPORT LSTATUS RegOpenKey(HKEY hKey, LPCTSTR lpSubKey, PHKEY phkResult);
ULM_EXPORT LSTATUS RegCreateKeyEx(HKEY hKey, LPCTSTR lpSubKey, DWORD Reserved, LPTSTR lpClass,
                                  DWORD dwOptions, REGSAM samDesired,
                                  LPSECURITY_ATTRIBUTES lpSecurityAttributes, PHKEY phkResult,
                                  LPDWORD lpdwDisposition);
ULM_EXPORT LSTATUS RegCreateKey(HKEY hKey, LPCTSTR lpSubKey, PHKEY phkResult);
ULM_EXPORT LSTATUS RegCloseKey(HKEY hKey);
// Data sizes are in bytes; a string's size counts its terminating zero.
ULM_EXPORT LSTATUS RegQueryValueEx(HKEY hKey, LPCTSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType,
                                   LPBYTE lpData, LPDWORD lpcbData);
ULM_EXPORT LSTATUS RegSetValueEx(HKEY hKey, LPCTSTR lpValueName, DWORD Reserved, DWORD dwType,
                                 const BYTE* lpData, DWORD cbData);
ULM_EXPORT LSTATUS RegDeleteValue(HKEY hKey, LPCTSTR lpValueName);
// Deletes a key that has no subkeys (ERROR_ACCESS_DENIED when it has some).
ULM_EXPORT LSTATUS RegDeleteKey(HKEY hKey, LPCTSTR lpSubKey);
// Subkeys in order of their names; *lpcchName: the buffer's size in characters on entry, the
// name's length on return.
ULM_EXPORT LSTATUS RegEnumKeyEx(HKEY hKey, DWORD dwIndex, LPTSTR lpName, LPDWORD lpcchName,
                                LPDWORD lpReserved, LPTSTR lpClass, LPDWORD lpcchClass,
                                PFILETIME lpftLastWriteTime);
ULM_EXPORT LSTATUS RegEnumKey(HKEY hKey, DWORD dwIndex, LPTSTR lpName, DWORD cchName);
// Values in the order they were first set.
ULM_EXPORT LSTATUS RegEnumValue(HKEY hKey, DWORD dwIndex, LPTSTR lpValueName, LPDWORD lpcchValueName,
                                LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData);
